// The settings store over the real registry (Wine's advapi32), and the program's settings
// through it.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "platform/win32/handles.h"
#include "platform/win32/registry.h"
#include "platform/win32/settings_store.h"
#include "platform/win32/text.h"
#include "startup/settings.h"

namespace orvak::win32 {
namespace {

// Gives each test an application name that no earlier run has used, so that a default value really
// means nothing is stored.
std::wstring UniqueName(const wchar_t* prefix) {
    return prefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64());
}

// Answers with fixed facts; only the file stem varies. The settings functions get the stem alone,
// yet have to arrive at the same registry key as the fixture, whose application name is the stem
// plus ".scr".
class NamedProgram final : public ProgramFacts {
public:
    explicit NamedProgram(std::string stem) : stem_(std::move(stem)) {}
    std::string CommandLine() override { return {}; }
    std::string ProgramFolder() override { return "C:\\Saver"; }
    std::string ProgramFileStem() override { return stem_; }
    char PathSeparator() override { return '\\'; }
    bool AnotherInstanceRunning() override { return false; }
    std::optional<HostedShow> Hosted() override { return std::nullopt; }
    MediaFolders Media() override {
        return {"C:\\Saver\\orvak\\Pictures", "C:\\Saver\\orvak\\Music"};
    }
    bool CaseSensitiveNames() override { return false; }

private:
    std::string stem_;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    // Each initialiser uses the one before it: the stem "Orvak Test 812-90500" gives the
    // application "Orvak Test 812-90500.scr", which ends the key path. Members are initialised in
    // the order of their declaration, so that order must stay stem_, app_, app_key_.
    SettingsStoreTest()
        : stem_(Narrow(UniqueName(L"Orvak Test "))),
          app_(stem_ + ".scr"),
          app_key_(L"Software\\VB and VBA Program Settings\\" + Widen(app_)) {}
    // Runs after a failed ASSERT too, since the fixture is destroyed either way. If the test
    // stored nothing there is no key, and the error is of no interest.
    ~SettingsStoreTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, app_key_.c_str()); }

    // The REG_SZ as it lies in the registry, read without the store.
    std::optional<std::wstring> Stored(const wchar_t* name) {
        OwnedKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (app_key_ + L"\\Settings").c_str(), 0, KEY_QUERY_VALUE,
                          key.put()) != ERROR_SUCCESS)
            return std::nullopt;
        wchar_t data[64] = {};
        // Offers 126 of the 128 bytes, so the last unit stays zero and ends the string even if it
        // was stored without a NUL. A longer value makes the query fail and counts as not stored.
        DWORD size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data),
                             &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return std::nullopt;
        return std::wstring(data);
    }

    // reg.exe, as a user or an installer would put values there.
    void RegAdd(const wchar_t* name, const wchar_t* data) {
        // The key is quoted because its path contains spaces; name and data are not, so they must
        // be free of them. /f overwrites without a prompt, which nobody would answer. The string
        // is not const because CreateProcessW may write into its command line.
        std::wstring command = L"reg.exe add \"HKCU\\" + app_key_ + L"\\Settings\" /v " + name +
                               L" /t REG_SZ /d " + data + L" /f";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                                   CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process));
        // The caller reads the values right after this returns, and the exit code means nothing
        // until the process has ended.
        WaitForSingleObject(process.hProcess, INFINITE);
        // Starts as a failure, so that a GetExitCodeProcess that sets nothing is not taken for
        // success.
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        // Both handles belong to the caller of CreateProcessW. They are closed before the
        // ASSERT_EQ, which returns from the function when it fails.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_EQ(code, 0u);
    }

    std::string stem_;
    std::string app_;
    std::wstring app_key_;
    RegistrySettingsStore store_;
};

TEST_F(SettingsStoreTest, WritesRegSzUnderThePerUserSettingsKeyAndReadsItBack) {
    EXPECT_EQ(store_.Read(app_, "Settings", "Screen_Divide", "10"), "10");  // nothing stored yet
    ASSERT_TRUE(store_.Write(app_, "Settings", "Screen_Divide", "2"));
    ASSERT_TRUE(store_.Write(app_, "Settings", "Screen_Divide", "-1"));  // replaces
    EXPECT_EQ(Stored(L"Screen_Divide"), L"-1");
    EXPECT_EQ(store_.Read(app_, "Settings", "Screen_Divide", "10"), "-1");
    EXPECT_EQ(store_.Read(app_, "Settings", "Music", "1"), "1");  // a key never written
    // The same value name under another section must not be found.
    EXPECT_EQ(store_.Read(app_, "Other", "Screen_Divide", "x"), "x");
}

TEST_F(SettingsStoreTest, NamesMatchWithoutRegardToCase) {
    ASSERT_TRUE(store_.Write(app_, "Settings", "time", "3"));
    EXPECT_EQ(store_.Read(app_, "Settings", "Time", "0"), "3");
    // Application, section and value name all differ in case from what was written. The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    std::string shouted = app_;
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(store_.Read(shouted, "SETTINGS", "TIME", "0"), "3");
}

TEST_F(SettingsStoreTest, ValuesPutWithRegAddReachReadSettings) {
    RegAdd(L"Screen_Divide", L"4");
    RegAdd(L"MUSIC", L"0");
    RegAdd(L"time", L"2");
    SubMain state;
    // Differs from the 4 in the registry, so a reader that fell back to the default would be
    // noticed.
    state.DefaultScreenDivide = 10;
    NamedProgram program(stem_);
    ASSERT_TRUE(ReadSettings(state, store_, program));
    EXPECT_EQ(state.Settings.ScreenDivide, 4);
    EXPECT_EQ(state.Settings.Music, 0);
    EXPECT_EQ(state.Settings.Time, 2);
    EXPECT_FALSE(state.Settings.RandomGrid);
}

TEST_F(SettingsStoreTest, SaveSettingsLeavesTextsThatReadSettingsGivesBack) {
    SubMain saved;
    saved.Settings = {.ScreenDivide = 2, .Music = 0, .Time = 3};
    NamedProgram program(stem_);
    ASSERT_TRUE(SaveSettings(saved, store_, program));
    EXPECT_EQ(Stored(L"Screen_Divide"), L"2");
    EXPECT_EQ(Stored(L"Music"), L"0");
    EXPECT_EQ(Stored(L"time"), L"3");
    // A fresh state with another default: the 2, 0 and 3 below can only have come through the
    // store.
    SubMain read;
    read.DefaultScreenDivide = 10;
    ASSERT_TRUE(ReadSettings(read, store_, program));
    EXPECT_EQ(read.Settings.ScreenDivide, 2);
    EXPECT_EQ(read.Settings.Music, 0);
    EXPECT_EQ(read.Settings.Time, 3);
}

TEST_F(SettingsStoreTest, ARefusedValuePutsBackTheValuesWrittenBeforeIt) {
    // Before: Screen_Divide a string, Music a number, time absent.
    ASSERT_TRUE(store_.Write(app_, "Settings", "Screen_Divide", "4"));
    // Stays open for the whole test, to plant a value of another type and to look at the results
    // without the store.
    OwnedKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (app_key_ + L"\\Settings").c_str(), 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()),
              ERROR_SUCCESS);
    const DWORD seven = 7;
    ASSERT_EQ(RegSetValueExW(key.get(), L"Music", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&seven), sizeof seven),
              ERROR_SUCCESS);

    // The registry refuses a value name longer than 16383 characters.
    const std::string too_long(20000, 'k');
    // The refused name stands last, so four writes have to be undone. "time" and "TIME" are one
    // value to the registry: undoing must end with it absent, not with the "3" that the second
    // write replaced.
    const SettingsValue values[] = {
        {"Screen_Divide", "2"}, {"Music", "0"}, {"time", "3"}, {"TIME", "5"}, {too_long, "x"}};
    EXPECT_FALSE(store_.WriteAll(app_, "Settings", values));

    EXPECT_EQ(Stored(L"Screen_Divide"), L"4");
    // Type and bytes both have to return: the 7 as a REG_DWORD, not as a string "7".
    const auto music = QueryRawValue(key.get(), L"Music");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(music->Data, (std::vector<std::uint8_t>{7, 0, 0, 0}));
    // With no buffers given the query only tells whether the value exists.
    EXPECT_EQ(RegQueryValueExW(key.get(), L"time", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(store_.Read(app_, "Settings", "Time", "none"), "none");

    // Without the refused value the same write goes in whole.
    EXPECT_TRUE(store_.WriteAll(app_, "Settings", std::span(values).first(4)));
    EXPECT_EQ(Stored(L"Screen_Divide"), L"2");
    EXPECT_EQ(Stored(L"Music"), L"0");
    EXPECT_EQ(Stored(L"time"), L"5");
}

}  // namespace
}  // namespace orvak::win32
