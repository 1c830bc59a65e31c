// The desktop services that reach past the program's own windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/desktop.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "platform/win32/window_handle.h"
#include "test_support.h"

namespace orvak::win32 {
namespace {

constexpr FormSpec kOwner{.name = "TestOwner",
                          .caption = "Running Screen Saver",
                          .client_width = 3000,
                          .client_height = 2000,
                          .style = FormStyle::ShowWindow};

TEST(Desktop, ThePasswordPromptIsLoadedFromBesideTheProgramAndItsLow16BitsAnswer) {
    Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    testing::Recorder events;
    auto owner = toolkit.CreateForm(kOwner, events);
    Win32Desktop desktop;
    struct Case {
        const wchar_t* answer;
        bool accepted;
    };
    const Case cases[] = {{L"1", true}, {L"0", false}, {L"65536", false}, {L"65537", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.answer));
        SetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_ANSWER", c.answer);
        SetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_OWNER", nullptr);
        EXPECT_EQ(desktop.VerifyScreenSaverPassword(owner->Handle()),
                  std::optional<bool>(c.accepted));
        wchar_t given[32] = {};
        GetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_OWNER", given, 32);
        EXPECT_EQ(given, std::to_wstring(reinterpret_cast<LONG_PTR>(NativeWindow(*owner))))
            << "the prompt's owner";
    }
}

TEST(Desktop, WindowsOfAnyProcessAreFoundByTitleAndMeasured) {
    Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    testing::Recorder events;
    Win32Desktop desktop;
    EXPECT_FALSE(desktop.TopLevelWindowExists("Running Screen Saver"));
    auto owner = toolkit.CreateForm(kOwner, events);
    EXPECT_TRUE(desktop.TopLevelWindowExists("Running Screen Saver"));
    EXPECT_EQ(desktop.ClientRectOf(owner->Handle()), (PixelRect{0, 0, 200, 133}));
    HWND window = NativeWindow(*owner);
    owner->Close();
    EXPECT_EQ(desktop.ClientRectOf(HandleOf(window)), std::nullopt);
    EXPECT_EQ(desktop.ClientRectOf(0), std::nullopt);
    EXPECT_FALSE(desktop.TopLevelWindowExists("Running Screen Saver"));
}

TEST(Desktop, TheVirtualScreenHoldsThePrimaryMonitor) {
    Win32Desktop desktop;
    EXPECT_GE(desktop.MonitorCount(), 1);
    const PixelRect screen = desktop.VirtualScreen();
    EXPECT_LE(screen.left, 0);
    EXPECT_LE(screen.top, 0);
    EXPECT_GE(screen.left + screen.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(screen.top + screen.height, GetSystemMetrics(SM_CYSCREEN));
}

TEST(Desktop, FilesExistAndFoldersAreNoFiles) {
    Win32Desktop desktop;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.resize(folder.find_last_of(L'\\'));
    EXPECT_TRUE(desktop.FileExists(Narrow(self)));
    EXPECT_FALSE(desktop.FileExists(Narrow(folder)));
    EXPECT_FALSE(desktop.FileExists(Narrow(folder + L"\\no such file.exe")));
    EXPECT_FALSE(desktop.StartProgram(Narrow(folder + L"\\no such file.exe")));
}

}  // namespace
}  // namespace orvak::win32
