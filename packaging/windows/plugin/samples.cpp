/*
 * Puts the sample files into the media folders and later tells them from the user's own by a
 * record of their SHA-256 hashes. InstallSamples reads the earlier record, compares each sample
 * with what stands at its place, and writes the new record last. RemoveSamples deletes what still
 * matches the record and then the record itself, so a CountUserFiles after it counts every entry
 * left. RemoveUserFiles does not look at the record: it deletes the media kinds' folders with all
 * they hold. Links are removed or passed over as links, so that nothing behind them is touched.
 */
#include "samples.h"

#include "platform/win32/win.h"

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwctype>
#include <utility>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"

namespace orvak::setup {

namespace {

using win32::Narrow;
using win32::Owned;
using win32::OwnedHandle;

// These two give the BCrypt calls the one-argument shape that Owned is given below; their status
// is dropped, as nothing could be done about it while cleaning up.
void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm) { BCryptCloseAlgorithmProvider(algorithm, 0); }
void DestroyHash(BCRYPT_HASH_HANDLE hash) { BCryptDestroyHash(hash); }
using OwnedAlgorithm = Owned<BCRYPT_ALG_HANDLE, CloseAlgorithm>;
using OwnedHash = Owned<BCRYPT_HASH_HANDLE, DestroyHash>;

// A folder listing from FindFirstFileExW, closed with FindClose.
class Listing {
public:
    explicit Listing(const std::wstring& folder)
        : find_(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry_,
                                 FindExSearchNameMatch, nullptr, 0)) {}
    ~Listing() {
        if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
    }
    // A copy would close the same search handle a second time.
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // Calls `visit` with each entry but "." and "..".
    template <typename Visit>
    void ForEach(Visit visit) {
        // A folder that can't be listed looks like an empty one: `visit` is not called and the
        // caller is not told.
        if (find_ == INVALID_HANDLE_VALUE) return;
        // The constructor's search has already filled in the first entry, so it is visited before
        // the next is asked for. Each step overwrites `entry_`; a visitor must copy what it wants
        // to keep.
        do {
            const std::wstring_view name = entry_.cFileName;
            if (name != L"." && name != L"..") visit(entry_);
        } while (FindNextFileW(find_, &entry_));
    }

private:
    // Must stay declared before `find_`: members are initialised in this order, and clearing the
    // entry after the search began would wipe the first result.
    WIN32_FIND_DATAW entry_{};
    HANDLE find_;
};

std::wstring Join(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    path += L'\\';
    path += name;
    return path;
}

// Compares without regard to case and without any locale's rules, as Windows does with file names:
// "Song.mid" and "SONG.MID" are one file.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// An exact match, case included. ParseRecord relies on it to keep a record's paths inside the
// known media folders.
bool IsKind(std::wstring_view kind) {
    return std::find(std::begin(kMediaKinds), std::end(kMediaKinds), kind) != std::end(kMediaKinds);
}

// Windows takes such a name for a device even with an extension or blanks before the dot: "con
// .txt" is cut to "con", then compared as "CON".
bool IsDeviceName(std::wstring_view name) {
    std::wstring base(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (auto& c : base) c = static_cast<wchar_t>(std::towupper(c));
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (base == device) return true;
    // "com1.mid" gives "COM1" and is a device; "COM10" has five characters and is not.
    if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0))
        return false;
    const wchar_t digit = base[3];
    // Windows counts the superscript digits one, two and three as port numbers too.
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' ||
           digit == L'\u00b3';
}

bool IsLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The UTF-16 form of well-formed UTF-8; nullopt for any ill-formed byte.
std::optional<std::wstring> WidenExact(std::string_view utf8) {
    // MultiByteToWideChar refuses a length of zero, so the empty text is answered before it.
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    // The first call measures and checks. With MB_ERR_INVALID_CHARS it gives 0 for ill-formed
    // bytes instead of replacing them, so that no altered name gets through.
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), units);
    return wide;
}

enum class EntryKind { Missing, Folder, Link, File };

EntryKind EntryAt(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Any failure to read the attributes ends here, not just an absent file.
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
    // Tested before the folder attribute, because a junction carries both and would otherwise be
    // walked into as a folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
}

// The file itself, never what a link points to, opened so that nobody writes to it while it is
// open; empty unless it is a regular file on a disk.
OwnedHandle OpenRegularFile(const std::wstring& path, DWORD access) {
    // Sharing for reading alone also keeps others from deleting or renaming the file, so what is
    // hashed through this handle is what DeleteOpened deletes. The open fails while another
    // program holds the file for writing. The reparse flag covers the last part of the path only;
    // links among its folders are still followed.
    const HANDLE file =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    // Owned from here on, so that the refusals below close the handle.
    OwnedHandle owned(file);
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return {};
    return owned;
}

// Reading is for the hash, DELETE for marking the file deleted, and the attribute right for
// clearing read-only first.
constexpr DWORD kExamineAndDelete = GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES;

// Gives 64 lowercase hex digits, the form IsLowerHex accepts. Any failure gives nullopt, which
// equals no recorded hash, so an unreadable file is never taken for an unchanged sample. Reading
// starts at the handle's current position, so the handle must be freshly opened.
std::optional<std::string> Sha256Of(HANDLE file) {
    OwnedAlgorithm algorithm;
    // Declared after the algorithm, so that it is destroyed before the provider it was made from
    // is closed.
    OwnedHash hash;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
        !BCRYPT_SUCCESS(BCryptCreateHash(algorithm.get(), hash.put(), nullptr, 0, nullptr, 0, 0)))
        return std::nullopt;
    std::array<unsigned char, 64 * 1024> buffer;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            return std::nullopt;
        // A read that succeeds with no bytes is the end of the file.
        if (read == 0) break;
        if (!BCRYPT_SUCCESS(BCryptHashData(hash.get(), buffer.data(), read, 0)))
            return std::nullopt;
    }
    std::array<unsigned char, 32> digest{};
    if (!BCRYPT_SUCCESS(
            BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
        return std::nullopt;
    std::string hex;
    for (unsigned char byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// Deletes the very file that `file` holds open (with DELETE access), read-only or not.
bool DeleteOpened(HANDLE file) {
    // Windows refuses to mark a read-only file for deletion, so that attribute goes first. If
    // clearing it fails, the deletion below fails and reports it.
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        // Zero means "leave the attributes as they are" to this call; a file that was read-only
        // and nothing else would stay so.
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    }
    // This only marks the file: its name is free again once the last handle to it is closed.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

std::wstring RecordPath(const std::wstring& media) { return Join(media, kRecordName); }

// A missing, linked, unreadable or oversized record reads as an empty one. No file is then known
// as a sample, so RemoveSamples deletes none and CountUserFiles counts them all.
Record ReadRecord(const std::wstring& media) {
    OwnedHandle file = OpenRegularFile(RecordPath(media), GENERIC_READ);
    if (!file) return {};
    LARGE_INTEGER size{};
    // A record of thousands of samples is a few hundred kilobytes.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 16 * 1024 * 1024) return {};
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!text.empty() &&
        !ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr))
        return {};
    text.resize(read);
    return ParseRecord(text);
}

// Written beside and then moved over the old one, so that a record is never half written.
bool WriteRecord(const std::wstring& media, const Record& record) {
    const std::wstring path = RecordPath(media);
    // In the same folder, hence on the same volume, so that the move below is a rename and not a
    // copy.
    const std::wstring next = path + L".new";
    const std::string text = FormatRecord(record);
    {
        const HANDLE created = CreateFileW(next.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE) return false;
        // The inner block closes this handle before the move; opened without sharing, it would
        // block the rename. The flush puts the bytes on the disk before the old record is
        // replaced.
        OwnedHandle file(created);
        DWORD written = 0;
        if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) ||
            written != text.size() || !FlushFileBuffers(file.get()))
            return false;
    }
    return MoveFileExW(next.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// The result points into `record` and holds until that is changed or destroyed. The kind must
// match exactly, the name in any case.
const RecordedSample* Find(const Record& record, std::wstring_view kind, std::wstring_view name) {
    for (const auto& sample : record)
        if (sample.kind == kind && SameName(sample.name, name)) return &sample;
    return nullptr;
}

// Removes a link itself, whether it stands for a folder or a file.
bool RemoveLink(const std::wstring& path) {
    // The first call removes a link to a folder and fails on a link to a file, which the second
    // then removes.
    return RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str());
}

// A media folder of its own: made when missing, and made anew where a link or junction stands.
bool EnsureFolder(const std::wstring& path) {
    switch (EntryAt(path)) {
        case EntryKind::Folder: return true;
        case EntryKind::File: return false;
        // Left in place, the link would lead the samples into whatever folder it points to.
        case EntryKind::Link:
            if (!RemoveLink(path)) return false;
            break;
        case EntryKind::Missing: break;
    }
    // Makes the last folder of the path alone; the one above it must exist.
    return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

// Deletes what `folder` holds and then the folder, never following a link. The number of
// entries that could not be deleted.
int RemoveTree(const std::wstring& folder) {
    int failed = 0;
    // The listing is a temporary, gone at the end of this statement, so its search handle no
    // longer holds the folder when RemoveDirectoryW is called.
    Listing(folder).ForEach([&](const WIN32_FIND_DATAW& entry) {
        const std::wstring path = Join(folder, entry.cFileName);
        // Must come before the folder test, or the walk would go through a junction and delete
        // what lies behind it.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            if (!RemoveLink(path)) ++failed;
        } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            failed += RemoveTree(path);
        } else {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(path.c_str())) ++failed;
        }
    });
    // A folder that is not empty can't be removed and counts as well: one stuck file in a
    // subfolder gives 3, for the file, the subfolder and this folder.
    if (!RemoveDirectoryW(folder.c_str())) ++failed;
    return failed;
}

std::wstring Count(int n, std::wstring_view one, std::wstring_view many) {
    return std::to_wstring(n) + L" " + std::wstring(n == 1 ? one : many);
}

}  // namespace

// Whether `name` stays one file directly in its folder: a separator would lead elsewhere and a
// colon would name a stream.
bool IsPlainFileName(std::wstring_view name) {
    if (name.empty() || name.size() > 255) return false;
    for (wchar_t c : name)
        if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            return false;
    // Windows drops a dot or blank at the end, so the name would reach another file. This also
    // refuses "." and "..".
    if (name.back() == L'.' || name.back() == L' ') return false;
    return !IsDeviceName(name);
}

// One line for each sample: 64 hex digits, two blanks, kind, backslash, name. ParseRecord depends
// on these widths.
std::string FormatRecord(const Record& record) {
    std::string text;
    for (const auto& sample : record)
        text += sample.sha256 + "  " + Narrow(sample.kind) + "\\" + Narrow(sample.name) + "\r\n";
    return text;
}

// A line that fails a check is dropped and the rest still count. The last line needs no line end.
Record ParseRecord(std::string_view text) {
    Record record;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // 64 digits, two blanks and at least one character of path make 67.
        if (line.size() < 67 || line.substr(64, 2) != "  ") continue;
        const std::string_view hash = line.substr(0, 64);
        const std::string_view path = line.substr(66);
        // Cut at the first backslash; a further one stays in the name, where IsPlainFileName
        // refuses it.
        const std::size_t separator = path.find('\\');
        if (!IsLowerHex(hash) || separator == std::string_view::npos) continue;
        const auto kind = WidenExact(path.substr(0, separator));
        const auto name = WidenExact(path.substr(separator + 1));
        if (!kind || !name || !IsKind(*kind) || !IsPlainFileName(*name)) continue;
        // Of two lines for one file, names compared without case, the first counts.
        if (Find(record, *kind, *name)) continue;
        record.push_back({*kind, *name, std::string(hash)});
    }
    return record;
}

std::optional<std::string> FileSha256(const std::wstring& path) {
    OwnedHandle file = OpenRegularFile(path, GENERIC_READ);
    if (!file) return std::nullopt;
    return Sha256Of(file.get());
}

// Say the record holds hash A and the new sample has hash B. A file with A is replaced, one with B
// is already there, and one with anything else is the user's and stays. A failure returns before
// the record is written; a second run then finds the samples copied so far and records them as
// already there.
Outcome InstallSamples(const std::wstring& from, const std::wstring& media) {
    const Record earlier = ReadRecord(media);
    Record now;
    int copied = 0, there = 0, replaced = 0, theirs = 0;
    for (std::wstring_view kind : kMediaKinds) {
        const std::wstring source = Join(from, kind);
        const std::wstring target = Join(media, kind);
        if (!EnsureFolder(target)) return {false, L"could not make the folder " + target};
        // A visitor can't stop the listing, so after a failure the remaining entries are passed
        // over and the check after the listing returns it.
        Outcome failure;
        Listing(source).ForEach([&](const WIN32_FIND_DATAW& entry) {
            const std::wstring name = entry.cFileName;
            if (!failure.ok || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                !IsPlainFileName(name))
                return;
            const std::wstring sample = Join(source, name);
            const std::wstring path = Join(target, name);
            const auto hash = FileSha256(sample);
            if (!hash) {
                failure = {false, L"could not read the sample " + sample};
                return;
            }
            const RecordedSample recorded{std::wstring(kind), name, *hash};
            const EntryKind found = EntryAt(path);
            if (found == EntryKind::Missing) {
                // TRUE makes the copy fail rather than overwrite a file that appeared since
                // EntryAt looked.
                if (!CopyFileW(sample.c_str(), path.c_str(), TRUE)) {
                    failure = {false, L"could not copy the sample to " + path};
                    return;
                }
                now.push_back(recorded);
                ++copied;
                return;
            }
            // A folder or link gets no handle and so no hash, and falls through to the user's
            // files. For a file, this one handle serves both the hash and the deletion, so it
            // can't change in between.
            OwnedHandle file =
                found == EntryKind::File ? OpenRegularFile(path, kExamineAndDelete) : OwnedHandle();
            const auto content = file ? Sha256Of(file.get()) : std::nullopt;
            const RecordedSample* before = Find(earlier, kind, name);
            // The same bytes count as the sample whoever put them there, so the file is recorded
            // and RemoveSamples will take it out.
            if (content == *hash) {
                now.push_back(recorded);
                ++there;
            } else if (content && before && before->sha256 == *content &&
                       DeleteOpened(file.get())) {
                // Closing the handle completes the deletion; until then the name is taken and the
                // copy would fail.
                file.reset();
                if (!CopyFileW(sample.c_str(), path.c_str(), TRUE)) {
                    failure = {false, L"could not copy the sample to " + path};
                    return;
                }
                now.push_back(recorded);
                ++replaced;
            } else {
                ++theirs;
            }
        });
        if (!failure.ok) return failure;
    }
    for (const auto& sample : earlier) {
        // What is left are samples no longer delivered and those not replaced above. They stay
        // recorded while their content is unchanged, so that RemoveSamples can still find them.
        if (Find(now, sample.kind, sample.name)) continue;
        if (FileSha256(Join(Join(media, sample.kind), sample.name)) == sample.sha256)
            now.push_back(sample);
    }
    if (!WriteRecord(media, now)) return {false, L"could not write " + RecordPath(media)};
    return {true, L"samples: " + Count(copied, L"copied", L"copied") + L", " +
                      Count(there, L"already there", L"already there") + L", " +
                      Count(replaced, L"replaced by its newer version",
                            L"replaced by their newer versions") +
                      L", " +
                      Count(theirs, L"file of the user's under a sample's name left as it is",
                            L"files of the user's under samples' names left as they are")};
}

Outcome RemoveSamples(const std::wstring& media) {
    int removed = 0, changed = 0;
    for (const auto& sample : ReadRecord(media)) {
        const std::wstring folder = Join(media, sample.kind);
        // Opening a file guards against a link at the end of the path alone, so a linked folder is
        // passed over here.
        if (EntryAt(folder) != EntryKind::Folder) continue;
        OwnedHandle file = OpenRegularFile(Join(folder, sample.name), kExamineAndDelete);
        // Files that are gone or can't be opened appear in neither count.
        if (!file) continue;
        // The file disappears when `file` closes at the end of this round.
        if (Sha256Of(file.get()) == sample.sha256 && DeleteOpened(file.get())) {
            ++removed;
        } else {
            ++changed;
        }
    }
    // Deleted last, since it is what tells the samples apart. An already missing record is no
    // failure.
    const std::wstring record = RecordPath(media);
    if (!DeleteFileW(record.c_str()) && EntryAt(record) != EntryKind::Missing)
        return {false, L"could not delete " + record};
    return {true, L"samples: " + Count(removed, L"removed", L"removed") + L", " +
                      Count(changed, L"changed one kept", L"changed ones kept")};
}

int CountUserFiles(const std::wstring& media) {
    const Record record = ReadRecord(media);
    int count = 0;
    for (std::wstring_view kind : kMediaKinds) {
        const std::wstring folder = Join(media, kind);
        switch (EntryAt(folder)) {
            case EntryKind::Missing: break;
            case EntryKind::Link:
            // Something else in the folder's place counts as one entry, whatever a link leads to.
            case EntryKind::File: ++count; break;
            case EntryKind::Folder:
                Listing(folder).ForEach([&](const WIN32_FIND_DATAW& entry) {
                    // A subfolder has no hash and so counts as one, however much it holds. With
                    // ten recorded samples, one of them edited, and two files added, the answer is
                    // 3.
                    const RecordedSample* sample = Find(record, kind, entry.cFileName);
                    if (!sample || FileSha256(Join(folder, entry.cFileName)) != sample->sha256)
                        ++count;
                });
                break;
        }
    }
    return count;
}

Outcome RemoveUserFiles(const std::wstring& media) {
    int failed = 0;
    for (std::wstring_view kind : kMediaKinds) {
        const std::wstring folder = Join(media, kind);
        switch (EntryAt(folder)) {
            case EntryKind::Missing: break;
            case EntryKind::Link:
                // Takes away the link alone; the folder it points to keeps its files.
                if (!RemoveLink(folder)) ++failed;
                break;
            case EntryKind::File:
                if (!DeleteFileW(folder.c_str())) ++failed;
                break;
            // Samples still in the folder go with it. The record and `media` itself are left.
            case EntryKind::Folder: failed += RemoveTree(folder); break;
        }
    }
    if (failed > 0) return {false, Count(failed, L"file", L"files") + L" could not be deleted"};
    return {true, L"the pictures and music of the user's deleted"};
}

}  // namespace orvak::setup
