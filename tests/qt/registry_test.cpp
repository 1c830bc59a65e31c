// The registry file of the Linux build, read as the program reads it.
#include <sys/stat.h>

#include <filesystem>

#include "platform/qt/registry.h"
#include "startup/registry_reader.h"
#include "startup/settings.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

// Registry files written into a temporary home are looked up again through FileRegistry, and a new
// one is built for each lookup so that it meets the file as the test left it. Lookups through
// ReadRegistryValue show the text the program gets, with "Not Found" where there is none to use;
// direct calls of Query show the stored type and bytes. A second fixture puts stub programs on a
// made-up PATH to test the one value that an installed tool can supply, and the last test covers
// where the file is looked for.
class FileRegistryTest : public TempHomeTest {
protected:
    std::string Path() const { return home + "/orvak-registry.ini"; }
    std::string Read(std::string_view key, std::string_view name,
                     RegistryRoot root = RegistryRoot::CurrentUser) {
        // The PATH names a folder that is not there, so no tool of the host can answer in place of
        // the file.
        FileRegistry registry(Path(), TableEnvironment({{"PATH", home + "/no-such-bin"}}));
        return ReadRegistryValue(registry, root, key, name);
    }
};

TEST_F(FileRegistryTest, TypedValuesReadAsTheProgramReadsThem) {
    WriteFile(Path(),
              "; values of the test\n"
              "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
              "ScreenSaveUsePassword=sz:1\n"
              "Empty=sz:\n"
              "Blanks=sz: two  \n"
              "NoNul=hex(1):31,32\n"
              "Zero=dword:00000000\n"
              "One=dword:00000001\n"
              "Thousand=dword:000003e8\n"
              "Largest=dword:ffffffff\n"
              "Binary=hex:01,00,00,00\n"
              "NoBytes=hex(1):\n"
              "\"Quoted Name\"=sz:q\n"
              "Broken=dword:xyz\n");
    // A dword comes back in decimal, padded with zeros to three digits and cut after the third: 1
    // gives 001, 0x3e8 is 1000 and gives 100, 0xffffffff is 4294967295 and gives 429. Other types
    // lose their last byte as if it were the NUL, so the four bytes of Binary give three.
    struct Case {
        std::string_view name;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"ScreenSaveUsePassword", "1"},
        {"screensaveusepassword", "1"},  // names without regard to case
        {"Empty", ""},
        {"Blanks", " two  "},
        {"NoNul", "1"},  // stored without its NUL: the last character goes
        {"Zero", "000"},
        {"One", "001"},
        {"Thousand", "100"},
        {"Largest", "429"},
        {"Binary", std::string("\x01\x00\x00", 3)},  // only REG_DWORD reads as a number
        {"NoBytes", "Not Found"},
        {"Quoted Name", "q"},
        {"Broken", "Not Found"},
        {"Missing", "Not Found"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(Read("Control Panel\\Desktop", c.name), c.expected);
    }
    EXPECT_EQ(Read("CONTROL PANEL\\desktop", "ScreenSaveUsePassword"), "1");
    // The same value name under another key, or under the same key of another root, is a different
    // value.
    EXPECT_EQ(Read("Control Panel\\Mouse", "ScreenSaveUsePassword"), "Not Found");
    EXPECT_EQ(Read("Control Panel\\Desktop", "ScreenSaveUsePassword", RegistryRoot::LocalMachine),
              "Not Found");
}

TEST_F(FileRegistryTest, RootsHaveShortNamesAndLongValuesComeWhole) {
    // With its NUL this makes 2048 bytes, the most that ReadRegistryValue takes.
    const std::string just_fits(2047, 'a');
    const std::string too_long(2048, 'b');
    WriteFile(Path(), "[HKCU\\Long]\nFits=sz:" + just_fits + "\nTooLong=sz:" + too_long + "\n");
    EXPECT_EQ(Read("Long", "Fits"), just_fits);
    EXPECT_EQ(Read("Long", "TooLong"), "Not Found");  // 2049 bytes with the NUL
    // Asked directly, the registry gives the long value whole, so the limit belongs to
    // ReadRegistryValue and not to the file.
    FileRegistry registry(Path(), TableEnvironment({}));
    const auto value = registry.Query(RegistryRoot::CurrentUser, "Long", "TooLong");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, RegistryType::Sz);
    EXPECT_EQ(value->data.size(), 2049u);
    // The line in the file holds no NUL; the registry adds it to an sz value.
    EXPECT_EQ(value->data.back(), 0);
}

TEST_F(FileRegistryTest, NoFileMeansNoValues) {
    EXPECT_EQ(Read("Control Panel\\Desktop", "ScreenSaveUsePassword"), "Not Found");
}

class SystemInformationToolTest : public TempHomeTest {
protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        bin = home + "/bin";
        std::filesystem::create_directories(bin);
    }
    // The mode decides whether the stub counts as a tool; chmod sets it exactly, whatever the
    // umask is.
    void Tool(const std::string& name, mode_t mode) {
        WriteFile(bin + "/" + name, "#!/bin/sh\n");
        ::chmod((bin + "/" + name).c_str(), mode);
    }
    // Without text no file is written, and only the PATH can give an answer. The stubs lie in its
    // second folder, so the search has to go on past the first.
    std::optional<RegistryValue> Query(const std::string& registry_text = "") {
        if (!registry_text.empty()) WriteFile(home + "/reg.ini", registry_text);
        FileRegistry registry(home + "/reg.ini", TableEnvironment({{"PATH", "/nowhere:" + bin}}));
        return registry.Query(RegistryRoot::LocalMachine,
                              "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH");
    }
    // Keeps the closing NUL, which the expected strings therefore carry too.
    static std::string Text(const RegistryValue& v) {
        return std::string(v.data.begin(), v.data.end());
    }
    std::string bin;
};

TEST_F(SystemInformationToolTest, AToolOnThePathIsNamedByItsFullPath) {
    EXPECT_FALSE(Query().has_value());
    Tool("hardinfo", 0644);  // not executable: no tool
    EXPECT_FALSE(Query().has_value());
    // The hardinfo that cannot be run is still there and must not end the search for other tools.
    Tool("gnome-system-monitor", 0755);
    auto value = Query();
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, RegistryType::Sz);
    EXPECT_EQ(Text(*value), bin + "/gnome-system-monitor" + std::string(1, '\0'));
    // The other key the About box asks for has no answer of its own.
    FileRegistry registry(home + "/reg.ini", TableEnvironment({{"PATH", bin}}));
    // The tool is still on this PATH, so it is the key that makes the difference.
    EXPECT_FALSE(registry.Query(RegistryRoot::LocalMachine,
                                "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO"));
}

// An executable tool is on the PATH as well, so the answer shows which source wins.
TEST_F(SystemInformationToolTest, TheFileComesFirst) {
    Tool("hardinfo", 0755);
    const auto value =
        Query("[HKLM\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\nPATH=sz:/opt/info\n");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(Text(*value), std::string("/opt/info") + '\0');
}

// The first two cases also set a variable of lower rank, to show that it is passed over.
// ORVAK_REGISTRY_FILE is the file itself, while the other two name folders to which the file name
// is added.
TEST(RegistryFilePath, FromTheEnvironment) {
    EXPECT_EQ(RegistryFilePath(
                  TableEnvironment({{"ORVAK_REGISTRY_FILE", "/r.ini"}, {"XDG_CONFIG_HOME", "/c"}})),
              "/r.ini");
    EXPECT_EQ(RegistryFilePath(TableEnvironment({{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}})),
              "/c/orvak-registry.ini");
    EXPECT_EQ(RegistryFilePath(TableEnvironment({{"HOME", "/h"}})),
              "/h/.config/orvak-registry.ini");
}

}  // namespace
}  // namespace orvak::qt::test
