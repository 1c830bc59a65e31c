// The desktop services that reach past the program's own windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "platform/win32/window_handle.h"
#include "test_support.h"

namespace orvak::win32 {
namespace {

// Runs Win32Desktop against real windows, monitors and files, with a fresh toolkit and desktop
// object in each test. This form supplies the title that the window lookups search for and the
// owner that the password prompt receives. The password test hands its answers over through
// environment variables and reads a log file back to see which window each call named.
constexpr FormSpec kOwner{.name = "TestOwner",
                          .caption = "Running Screen Saver",
                          .client_width = 3000,
                          .client_height = 2000,
                          .style = FormStyle::ShowWindow};

// The answers that the stand-in password.cpl beside the test program gives in turn, and the
// log it keeps of the calls (see password_cpl.cpp); both go with the object.
class PasswordAnswers {
public:
    explicit PasswordAnswers(const std::wstring& answers) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id and tick count keep runs from reading each other's log lines.
        log_ = std::wstring(temp) + L"orvak-password-" + std::to_wstring(GetCurrentProcessId()) +
               L"-" + std::to_wstring(GetTickCount64()) + L".log";
        // These variables belong to the whole process, so a second object alive at the same time
        // would replace this one's answers and log.
        SetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_ANSWERS", answers.c_str());
        SetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_LOG", log_.c_str());
    }
    ~PasswordAnswers() {
        SetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_ANSWERS", nullptr);
        SetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_LOG", nullptr);
        DeleteFileW(log_.c_str());
    }
    // A copy's destructor would delete the log and unset the variables while the original still
    // needed them.
    PasswordAnswers(const PasswordAnswers&) = delete;
    PasswordAnswers& operator=(const PasswordAnswers&) = delete;

    // The log's lines so far: <answer> owner=<owner window's handle> title=<its title>.
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        // If no log exists yet, the stream fails to open and the result is an empty list.
        std::ifstream log{std::filesystem::path(log_)};
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }

private:
    std::wstring log_;
};

TEST(Desktop, ThePasswordPromptIsLoadedFromBesideTheProgramAndItsLow16BitsAnswer) {
    Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    testing::Recorder events;
    auto owner = toolkit.CreateForm(kOwner, events);
    Win32Desktop desktop(toolkit);
    struct Case {
        const char* answer;
        bool accepted;
    };
    // 65536 is 0x10000, whose low 16 bits are 0, so it refuses; 65537 is 0x10001, whose low bits
    // are 1, so it accepts.
    const Case cases[] = {{"1", true}, {"0", false}, {"65536", false}, {"65537", true}};
    // Must list the same values in the same order as the cases, since each prompt takes the next
    // one.
    PasswordAnswers answers(L"1,0,65536,65537");
    const std::string asked_by =
        " owner=" + std::to_string(reinterpret_cast<LONG_PTR>(NativeWindow(*owner))) +
        " title=Running Screen Saver";
    std::size_t calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(desktop.VerifyScreenSaverPassword(owner->Handle()),
                  std::optional<bool>(c.accepted));
        const auto log = answers.Calls();
        // Exactly one new line per prompt; the assertion also stops the test before back() could
        // touch an empty list.
        ASSERT_EQ(log.size(), ++calls);
        EXPECT_EQ(log.back(), c.answer + asked_by) << "the prompt's owner";
    }
}

TEST(Desktop, WindowsOfAnyProcessAreFoundByTitleAndMeasured) {
    Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    testing::Recorder events;
    Win32Desktop desktop(toolkit);
    // Fails if any other window on the desktop already has this title.
    EXPECT_FALSE(desktop.TopLevelWindowExists("Running Screen Saver"));
    auto owner = toolkit.CreateForm(kOwner, events);
    EXPECT_TRUE(desktop.TopLevelWindowExists("Running Screen Saver"));
    // Fifteen form units make a pixel here: 3000 / 15 is 200, and 2000 / 15 is 133.3, cut to 133.
    EXPECT_EQ(desktop.ClientRectOf(owner->Handle()), (PixelRect{0, 0, 200, 133}));
    // Taken before Close so that the handle of a destroyed window can be queried afterwards.
    HWND window = NativeWindow(*owner);
    owner->Close();
    EXPECT_EQ(desktop.ClientRectOf(HandleOf(window)), std::nullopt);
    EXPECT_EQ(desktop.ClientRectOf(0), std::nullopt);
    EXPECT_FALSE(desktop.TopLevelWindowExists("Running Screen Saver"));
}

TEST(Desktop, TheVirtualScreenHoldsThePrimaryMonitor) {
    Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    Win32Desktop desktop(toolkit);
    EXPECT_GE(desktop.MonitorCount(), 1);
    const PixelRect screen = desktop.VirtualScreen();
    // The primary monitor starts at 0,0, so a 1920-pixel-wide monitor to its left makes this
    // -1920.
    EXPECT_LE(screen.left, 0);
    EXPECT_LE(screen.top, 0);
    EXPECT_GE(screen.left + screen.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(screen.top + screen.height, GetSystemMetrics(SM_CYSCREEN));
}

TEST(Desktop, FilesExistAndFoldersAreNoFiles) {
    Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    Win32Desktop desktop(toolkit);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    // Cuts the last backslash too, leaving the folder's bare path.
    folder.resize(folder.find_last_of(L'\\'));
    EXPECT_TRUE(desktop.FileExists(Narrow(self)));
    EXPECT_FALSE(desktop.FileExists(Narrow(folder)));
    EXPECT_FALSE(desktop.FileExists(Narrow(folder + L"\\no such file.exe")));
    EXPECT_FALSE(desktop.StartProgram(Narrow(folder + L"\\no such file.exe")));
}

}  // namespace
}  // namespace orvak::win32
