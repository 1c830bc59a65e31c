// The installer's record of its samples (packaging/windows/plugin/samples.h) on real folders:
// which names and lines it accepts, and what an install over an earlier one, over the zip's
// copy and an uninstall do with the user's files. (Wine makes no links or junctions, so the
// guards against them are not exercised here.)
#include "samples.h"

#include "platform/win32/win.h"

#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orvak::setup {
namespace {

using win32::Narrow;
using win32::Widen;

// Lower-case hex digests that FileSha256 must return for a file holding "abc" and for an empty
// one. kAbc also serves below as a well-formed hash in record lines.
constexpr char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr char kEmpty[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Gives each test its own folder tree under the temp folder: from_ plays the installer's folder of
// samples, media_ the user's media folder. The kind folders exist under from_ only, so a test that
// puts files under media_ before any install has to create them first.
class SamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests and simultaneous runs out of each other's
        // folders.
        root_ = std::wstring(temp) + L"orvak-samples-" + std::to_wstring(GetCurrentProcessId()) +
                L"-" + Widen(test->name());
        // Results of the calls below are not checked, so files left under the same name by a run
        // that never reached TearDown would otherwise slip into this test.
        Wipe(root_);
        // Parents come before their children, since CreateDirectoryW makes only the last folder of
        // a path; the empty entry makes root_ itself.
        for (auto folder : {L"", L"\\from", L"\\from\\Pictures", L"\\from\\Music", L"\\orvak"})
            CreateDirectoryW((root_ + folder).c_str(), nullptr);
        from_ = root_ + L"\\from";
        media_ = root_ + L"\\orvak";
    }
    void TearDown() override { Wipe(root_); }

    // Works depth first, because RemoveDirectoryW takes only an empty folder. A folder that
    // doesn't exist is no error: the search finds nothing and the removal fails unnoticed, which
    // SetUp relies on.
    static void Wipe(const std::wstring& folder) {
        WIN32_FIND_DATAW entry;
        const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                // Following these two entries would recurse into the same folder without end, or
                // climb out of it.
                if (name == L"." || name == L"..") continue;
                const std::wstring path = folder + L"\\" + name;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    Wipe(path);
                } else {
                    // DeleteFileW refuses a read-only file, and two of the tests mark files
                    // read-only.
                    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(path.c_str());
                }
            } while (FindNextFileW(find, &entry));
            // The search has to be closed before the removal, as its open handle would keep the
            // folder in existence and the parent from being empty.
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }

    // Binary mode keeps the bytes as given, so hashes and the record's line ends stay exact. The
    // temporary stream closes at the end of the statement, so the content is on disk before the
    // next call looks at it.
    static void Write(const std::wstring& path, const std::string& content) {
        std::ofstream(std::filesystem::path(path), std::ios::binary) << content;
    }
    // A missing file reads as an empty string, so comparing with a non-empty text also proves that
    // the file is there.
    static std::string Read(const std::wstring& path) {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // True for a folder as well as for a file.
    static bool Exists(const std::wstring& path) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    static std::string Sha(const std::string& content) {
        // The hash of a content, through a file of it.
        static int n = 0;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const std::wstring path = std::wstring(temp) + L"orvak-sha-" + std::to_wstring(++n);
        Write(path, content);
        // Expected hashes come from the function under test itself; the fixed digests in
        // HashesAFileAndNothingThatIsNoFile are what anchor it.
        const auto sha = FileSha256(path);
        DeleteFileW(path.c_str());
        return sha.value_or("");
    }

    // The sample `name` of a kind with that content, in the installer's own folder.
    void Sample(const std::wstring& kind, const std::wstring& name, const std::string& content) {
        Write(from_ + L"\\" + kind + L"\\" + name, content);
    }
    std::wstring Media(const std::wstring& kind, const std::wstring& name) const {
        return media_ + L"\\" + kind + L"\\" + name;
    }
    // Goes through ParseRecord, so a line that it refuses doesn't show here, and a missing record
    // looks like an empty one.
    Record OnDisk() const { return ParseRecord(Read(media_ + L"\\samples.sha256")); }

    std::wstring root_, from_, media_;
};

TEST_F(SamplesTest, HashesAFileAndNothingThatIsNoFile) {
    Write(root_ + L"\\abc", "abc");
    Write(root_ + L"\\empty", "");
    EXPECT_EQ(FileSha256(root_ + L"\\abc"), kAbc);
    EXPECT_EQ(FileSha256(root_ + L"\\empty"), kEmpty);
    // Past one read's worth: the same bytes in two files give one hash, one byte more another.
    const std::string big(200 * 1024 + 7, 'x');
    // The length is 204,807 bytes, an odd number, so a reader with an even-sized buffer ends on a
    // partly filled one.
    Write(root_ + L"\\big1", big);
    Write(root_ + L"\\big2", big);
    Write(root_ + L"\\big3", big + "x");
    EXPECT_EQ(FileSha256(root_ + L"\\big1"), FileSha256(root_ + L"\\big2"));
    EXPECT_NE(FileSha256(root_ + L"\\big1"), FileSha256(root_ + L"\\big3"));
    EXPECT_EQ(FileSha256(root_ + L"\\from"), std::nullopt) << "a folder";
    EXPECT_EQ(FileSha256(root_ + L"\\missing"), std::nullopt);
}

TEST(SampleNames, OnlyANameOfOneFileInItsFolderIsPlain) {
    // Near misses that must pass: dots inside or in front, letters beyond ASCII, and names that
    // merely begin like a device, such as COM10 or console.
    for (const wchar_t* name :
         {L"rings.jpg", L"little tune.mid", L"Sunburst.JPG", L"a..b.gif",
          L"\u00e9t\u00e9 \u65e5\u672c.jpg", L"COM10.jpg", L"console.jpg", L"nul1", L".hidden.jpg"})
        EXPECT_TRUE(IsPlainFileName(name)) << Narrow(name);
    // Names that could lead elsewhere than to one file in the folder: separators, drive and stream
    // colons, wildcards, and a trailing dot or blank, which Win32 strips. Device names are refused
    // in any case and with an extension, even with a blank before the dot.
    for (const wchar_t* name :
         {L"",          L".",       L"..",           L"..\\win.ini", L"a\\b.jpg",
          L"a/b.jpg",   L"C:x.jpg", L"x.jpg:stream", L"*.jpg",       L"a?.jpg",
          L"\"a\".jpg", L"<a>.jpg", L"a|b",          L"tab\t.jpg",   L"trailing.",
          L"trailing ", L"CON",     L"con.jpg",      L"Nul",         L"NUL .txt",
          L"COM1.jpg",  L"lpt9",    L"COM\u00b9",    L"CONIN$",      L"conout$.jpg"})
        EXPECT_FALSE(IsPlainFileName(name)) << Narrow(name);
    // Both sides of the limit: 255 characters pass, 256 don't.
    EXPECT_TRUE(IsPlainFileName(std::wstring(255, L'a')));
    EXPECT_FALSE(IsPlainFileName(std::wstring(256, L'a')));
}

TEST(SampleRecord, KeepsOnlyTheLinesItWrites) {
    const std::string hash(64, 'a');
    const Record written{{L"Pictures", L"rings.jpg", hash},
                         {L"Music", L"\u00e9t\u00e9 \u65e5\u672c.mid", kAbc}};
    const std::string text = FormatRecord(written);
    // 64 hex digits, 2 blanks, 9 characters of "Pictures\", 9 of the name and 2 of the line end
    // make 86.
    EXPECT_EQ(text.substr(0, 86), hash + "  Pictures\\rings.jpg\r\n");
    // The round trip also covers a name beyond ASCII, and the order of the entries.
    EXPECT_EQ(ParseRecord(text), written);

    struct Case {
        const char* what;
        std::string line;
    };
    const Case refused[] = {
        {"a folder above the media folder", hash + "  ..\\victim.jpg"},
        {"a path out of the media folder", hash + "  Pictures\\..\\..\\victim.jpg"},
        {"a folder inside it", hash + "  Pictures\\sub\\x.jpg"},
        {"an absolute path", hash + "  Pictures\\C:\\Windows\\win.ini"},
        {"another kind", hash + "  System32\\x.dll"},
        {"a kind in other letters", hash + "  pictures\\x.jpg"},
        {"no kind", hash + "  x.jpg"},
        {"a device", hash + "  Music\\CON"},
        {"a short hash", hash.substr(1) + "  Pictures\\x.jpg"},
        {"capital hex", std::string(64, 'A') + "  Pictures\\x.jpg"},
        {"no hex", std::string(64, 'g') + "  Pictures\\x.jpg"},
        {"one blank", hash + " Pictures\\x.jpg"},
        {"bad UTF-8", hash + "  Pictures\\\xC0\xAF.jpg"},
        {"nothing", ""},
    };
    // Each line is parsed alone, so an empty record means that this very line was dropped.
    for (const auto& c : refused)
        EXPECT_TRUE(ParseRecord(c.line + "\r\n").empty()) << c.what << ": " << c.line;

    // Line ends of either kind, and a name read once whatever its letters.
    const Record read = ParseRecord(hash + "  Music\\a.mid\n" + std::string(kAbc) +
                                    "  Music\\A.MID\r\n" + hash + "  Pictures\\a.mid");
    // Music\A.MID repeats Music\a.mid, so the first line wins and kAbc is gone. The same name
    // under Pictures is a different sample, and its line counts although no line end follows it.
    EXPECT_EQ(read, (Record{{L"Music", L"a.mid", hash}, {L"Pictures", L"a.mid", hash}}));
}

// Starts with neither kind folders nor a record under media_, so the install has to make both.
TEST_F(SamplesTest, AFreshInstallCopiesAndRecordsEverySample) {
    Sample(L"Pictures", L"rings.jpg", "rings");
    Sample(L"Pictures", L"tide.bmp", "tide");
    Sample(L"Music", L"little tune.mid", "tune");
    const Outcome outcome = InstallSamples(from_, media_);
    ASSERT_TRUE(outcome.ok) << Narrow(outcome.message);
    EXPECT_EQ(Read(Media(L"Pictures", L"rings.jpg")), "rings");
    EXPECT_EQ(Read(Media(L"Music", L"little tune.mid")), "tune");
    Record record = OnDisk();
    // Sorted by name, so the test doesn't depend on the order in which the install records the
    // samples.
    std::sort(record.begin(), record.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(record, (Record{{L"Music", L"little tune.mid", Sha("tune")},
                              {L"Pictures", L"rings.jpg", Sha("rings")},
                              {L"Pictures", L"tide.bmp", Sha("tide")}}));
}

// What an install finds under the samples' names, and what becomes of it.
TEST_F(SamplesTest, AnInstallOverAnEarlierOneReplacesOnlyWhatIsStillAsInstalled) {
    // The samples as shipped now. What happens to each depends on three things: this content, the
    // file already in the media folder, and the hash in the earlier record.
    Sample(L"Pictures", L"updated.jpg", "new version");
    Sample(L"Pictures", L"changed.jpg", "sample");
    Sample(L"Pictures", L"zip copy.jpg", "zip");
    Sample(L"Music", L"missing.mid", "tune");
    for (auto kind : {L"\\Pictures", L"\\Music"})
        CreateDirectoryW((media_ + kind).c_str(), nullptr);
    // What the user's folder holds before the install; missing.mid is left out on purpose, and so
    // has to be copied.
    Write(Media(L"Pictures", L"updated.jpg"), "old version");
    Write(Media(L"Pictures", L"changed.jpg"), "the user's photo");
    Write(Media(L"Pictures", L"zip copy.jpg"), "zip");
    Write(Media(L"Pictures", L"dropped kept.jpg"), "an older sample");
    Write(Media(L"Pictures", L"dropped changed.jpg"), "the user's");
    Write(Media(L"Pictures", L"mine.jpg"), "the user's own");
    // The earlier record. updated.jpg and dropped kept.jpg still match their hashes; changed.jpg
    // and dropped changed.jpg don't, so they now belong to the user. zip copy.jpg and mine.jpg
    // have no line at all.
    Write(media_ + L"\\samples.sha256",
          FormatRecord({{L"Pictures", L"updated.jpg", Sha("old version")},
                        {L"Pictures", L"changed.jpg", Sha("sample")},
                        {L"Pictures", L"dropped kept.jpg", Sha("an older sample")},
                        {L"Pictures", L"dropped changed.jpg", Sha("the older one")}}));

    ASSERT_TRUE(InstallSamples(from_, media_).ok);

    struct Expected {
        const wchar_t* kind;
        const wchar_t* name;
        const char* content;
        bool recorded;
    };
    // A file equal to the shipped sample is taken into the record even if no install put it there,
    // as with zip copy.jpg. A sample no longer shipped keeps its file, and keeps its line only
    // while unchanged.
    for (const auto& e : std::initializer_list<Expected>{
             {L"Pictures", L"updated.jpg", "new version", true},
             {L"Pictures", L"changed.jpg", "the user's photo", false},
             {L"Pictures", L"zip copy.jpg", "zip", true},
             {L"Music", L"missing.mid", "tune", true},
             {L"Pictures", L"dropped kept.jpg", "an older sample", true},
             {L"Pictures", L"dropped changed.jpg", "the user's", false},
             {L"Pictures", L"mine.jpg", "the user's own", false},
         }) {
        EXPECT_EQ(Read(Media(e.kind, e.name)), e.content) << Narrow(e.name);
        const Record record = OnDisk();
        // Recorded means with the hash of the content expected on disk: a line for updated.jpg
        // that still had the old version's hash would not count.
        const bool recorded = std::any_of(record.begin(), record.end(), [&](const auto& s) {
            return s.kind == e.kind && s.name == e.name && s.sha256 == Sha(e.content);
        });
        EXPECT_EQ(recorded, e.recorded) << Narrow(e.name);
    }
}

TEST_F(SamplesTest, TheUninstallRemovesTheUnchangedSamplesAndNothingElse) {
    Sample(L"Pictures", L"rings.jpg", "rings");
    Sample(L"Pictures", L"tide.bmp", "tide");
    Sample(L"Music", L"tune.mid", "tune");
    ASSERT_TRUE(InstallSamples(from_, media_).ok);
    // Written after the install, so the recorded hash no longer fits and the file passes to the
    // user.
    Write(Media(L"Pictures", L"rings.jpg"), "the user's photo under a sample's name");
    Write(Media(L"Music", L"my song.wav"), "the user's song");
    // The content is unchanged, so this is still the installer's file, and the attribute must not
    // stop its removal.
    SetFileAttributesW(Media(L"Pictures", L"tide.bmp").c_str(), FILE_ATTRIBUTE_READONLY);
    // rings.jpg and my song.wav; tide.bmp and tune.mid still match their recorded hashes and are
    // not counted.
    EXPECT_EQ(CountUserFiles(media_), 2);

    const Outcome outcome = RemoveSamples(media_);
    ASSERT_TRUE(outcome.ok) << Narrow(outcome.message);
    EXPECT_FALSE(Exists(Media(L"Pictures", L"tide.bmp"))) << "read-only, and still as installed";
    EXPECT_FALSE(Exists(Media(L"Music", L"tune.mid")));
    EXPECT_EQ(Read(Media(L"Pictures", L"rings.jpg")), "the user's photo under a sample's name");
    EXPECT_EQ(Read(Media(L"Music", L"my song.wav")), "the user's song");
    EXPECT_FALSE(Exists(media_ + L"\\samples.sha256"));
    EXPECT_EQ(CountUserFiles(media_), 2) << "without a record every file is the user's";
}

TEST_F(SamplesTest, NoLineOfTheRecordReachesOutOfTheMediaFolders) {
    // Files with the recorded content beside and above the media folders.
    CreateDirectoryW((media_ + L"\\Pictures").c_str(), nullptr);
    CreateDirectoryW((media_ + L"\\Pictures\\sub").c_str(), nullptr);
    // The victims hold the very content whose hash the lines carry, so a matching hash can't be
    // what spares them: only refusing the line can.
    for (const std::wstring& victim : {root_ + L"\\victim.jpg", media_ + L"\\victim.jpg",
                                       media_ + L"\\Pictures\\sub\\victim.jpg"})
        Write(victim, "abc");
    const std::string hash = kAbc;
    // From Pictures, one step up names the victim in media_ and two steps the one in root_. The
    // other lines try a parent folder as the kind, a subfolder, and an absolute path as the name.
    Write(media_ + L"\\samples.sha256",
          hash + "  Pictures\\..\\victim.jpg\r\n" + hash + "  Pictures\\..\\..\\victim.jpg\r\n" +
              hash + "  ..\\victim.jpg\r\n" + hash + "  Pictures\\sub\\victim.jpg\r\n" + hash +
              "  Pictures\\" + Narrow(root_) + "\\victim.jpg\r\n");
    // Refused lines are passed over and don't make the uninstall fail.
    ASSERT_TRUE(RemoveSamples(media_).ok);
    EXPECT_EQ(Read(root_ + L"\\victim.jpg"), "abc");
    EXPECT_EQ(Read(media_ + L"\\victim.jpg"), "abc");
    EXPECT_EQ(Read(media_ + L"\\Pictures\\sub\\victim.jpg"), "abc");
}

TEST_F(SamplesTest, TheUsersFilesGoOnlyWhenAskedToGo) {
    Sample(L"Pictures", L"rings.jpg", "rings");
    ASSERT_TRUE(InstallSamples(from_, media_).ok);
    Write(Media(L"Pictures", L"mine.jpg"), "mine");
    CreateDirectoryW(Media(L"Music", L"album").c_str(), nullptr);
    Write(Media(L"Music", L"album") + L"\\song.mp3", "song");
    SetFileAttributesW(Media(L"Pictures", L"mine.jpg").c_str(), FILE_ATTRIBUTE_READONLY);
    // mine.jpg and album: the folder counts once, whatever it holds, and rings.jpg is still the
    // installer's.
    EXPECT_EQ(CountUserFiles(media_), 2) << "a file and a folder";

    // The uninstall proper comes first and leaves the user's files; only the separate call after
    // it deletes them.
    ASSERT_TRUE(RemoveSamples(media_).ok);
    const Outcome outcome = RemoveUserFiles(media_);
    ASSERT_TRUE(outcome.ok) << Narrow(outcome.message);
    // The kind folders go as well, which takes emptying album and deleting the read-only mine.jpg
    // first.
    EXPECT_FALSE(Exists(media_ + L"\\Pictures"));
    EXPECT_FALSE(Exists(media_ + L"\\Music"));
    // Counting also works once the kind folders are gone, and gives 0.
    EXPECT_EQ(CountUserFiles(media_), 0);
}

}  // namespace
}  // namespace orvak::setup
