// The real program file, started as the desktop starts it.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "test_support.h"

namespace orvak::win32 {
namespace {

// The program file, started with an argument text; ended when the test is over.
class Started {
public:
    explicit Started(const std::wstring& arguments) {
        const std::wstring program = testing::WinePath(ORVAK_PROGRAM_FILE);
        std::wstring command_line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
            process_.reset(process.hProcess);
            CloseHandle(process.hThread);
            id_ = process.dwProcessId;
        }
    }
    ~Started() {
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 1);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool running() const { return static_cast<bool>(process_); }
    // A top-level window of this process with that class and title, waiting for it to come.
    HWND WaitForWindow(const wchar_t* window_class, const wchar_t* title) const {
        for (int i = 0; i < 500; ++i) {
            for (HWND w = FindWindowW(window_class, title); w; w = FindWindowExW(nullptr, w, window_class, title)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == id_) return w;
            }
            Sleep(20);
        }
        return nullptr;
    }
    // The exit code once it has ended; nullopt while it still runs after `limit_ms`.
    std::optional<DWORD> WaitForExit(DWORD limit_ms = 10000) const {
        if (WaitForSingleObject(process_.get(), limit_ms) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }

private:
    OwnedHandle process_;
    DWORD id_ = 0;
};

// The message text of a message box: its static control that holds text.
std::wstring MessageText(HWND box) {
    std::wstring found;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM out) -> BOOL {
            wchar_t window_class[16] = {};
            GetClassNameW(child, window_class, 16);
            if (lstrcmpiW(window_class, L"Static") != 0) return TRUE;
            wchar_t text[512] = {};
            if (GetWindowTextW(child, text, 512) <= 0) return TRUE;
            *reinterpret_cast<std::wstring*>(out) = text;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(Program, AnUnknownCommandLineIsReportedAsDeliveredAndTheProgramEnds) {
    struct Case {
        const wchar_t* arguments;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"/x", L"Unknown command-line arguments: [/x]"},
        {L"/ s  ", L"Unknown command-line arguments: [/ s  ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        Started program(c.arguments);
        ASSERT_TRUE(program.running());
        HWND box = program.WaitForWindow(L"#32770", L"Orvak Screen Saver");
        ASSERT_TRUE(box) << "no message box captioned with the program's title";
        EXPECT_EQ(MessageText(box), c.message);
        EXPECT_FALSE(program.WaitForExit(0).has_value()) << "the program waits for the answer";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    }
}

TEST(Program, APreviewWithoutAHostWindowEndsAtOnce) {
    Started program(L"/p");
    ASSERT_TRUE(program.running());
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace orvak::win32
