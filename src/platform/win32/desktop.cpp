/*
 * Answers the program's questions about the desktop around its windows and acts on it, mostly
 * through one or two direct Win32 calls. The calls that bring up a dialog, namely the two password
 * functions and the message box, first put a ModalScope on the shared toolkit; while the toolkit
 * is modal, the forms drop their WM_TIMER messages. Text comes in narrow and is widened for the W
 * functions.
 */
#include "platform/win32/desktop.h"

#include "platform/win32/win.h"
#include <shellapi.h>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "platform/win32/window_handle.h"

namespace orvak::win32 {

int Win32Desktop::MonitorCount() { return GetSystemMetrics(SM_CMONITORS); }

// The origin is negative when a monitor lies left of or above the primary one: a 1920-pixel-wide
// monitor directly to its left gives x = -1920.
PixelRect Win32Desktop::VirtualScreen() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

double Win32Desktop::TwipsPerPixelX() { return TwipsPerPixel(LOGPIXELSX); }
double Win32Desktop::TwipsPerPixelY() { return TwipsPerPixel(LOGPIXELSY); }

std::optional<PixelRect> Win32Desktop::ClientRectOf(WindowHandle window) {
    const HWND hwnd = HwndOf(window);
    RECT rect{};
    if (!hwnd || !IsWindow(hwnd) || !GetClientRect(hwnd, &rect)) return std::nullopt;
    return PixelRect{0, 0, static_cast<int>(rect.right), static_cast<int>(rect.bottom)};
}

bool Win32Desktop::TopLevelWindowExists(std::string_view title) {
    return FindWindowW(nullptr, Widen(title).c_str()) != nullptr;
}

void Win32Desktop::SetScreenSaverRunning(bool running) {
    UINT previous = 0;
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &previous, 0);
}

// ShowCursor counts rather than sets: each call moves the count by one and the pointer shows while
// it is 0 or more, so two hides need two shows.
void Win32Desktop::ShowPointer(bool show) { ShowCursor(show ? TRUE : FALSE); }

std::optional<bool> Win32Desktop::VerifyScreenSaverPassword(WindowHandle owner) {
    using Verify = BOOL(WINAPI*)(HWND);
    const OwnedModule library = LoadTrustedLibrary(L"password.cpl");
    if (!library) return std::nullopt;
    const auto verify = ProcAddress<Verify>(library.get(), "VerifyScreenSavePwd");
    if (!verify) return std::nullopt;
    Win32Toolkit::ModalScope modal(toolkit_);
    const BOOL answer = verify(HwndOf(owner));
    // Only the low 16 bits decide: 0x00010000 counts as false, 0x00000001 as true.
    return (static_cast<unsigned>(answer) & 0xFFFFu) != 0;
}

bool Win32Desktop::ChangeScreenSaverPassword(WindowHandle owner) {
    using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
    const OwnedModule library = LoadTrustedLibrary(L"mpr.dll");
    if (!library) return false;
    const auto change = ProcAddress<Change>(library.get(), "PwdChangePasswordA");
    if (!change) return false;
    Win32Toolkit::ModalScope modal(toolkit_);
    change("SCRSAVE", HwndOf(owner), 0, 0);
    return true;
}

void Win32Desktop::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    // Task-modal: the program's windows wait for the answer, as its handler does.
    UINT type = MB_OK | MB_TASKMODAL;
    if (icon == MessageIcon::Critical) type |= MB_ICONERROR;
    if (icon == MessageIcon::Information) type |= MB_ICONINFORMATION;
    Win32Toolkit::ModalScope modal(toolkit_);
    MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(), type);
}

bool Win32Desktop::StartProgram(std::string_view path) {
    const std::wstring program = Widen(path);
    // CreateProcessW may write into the command line, so it gets a buffer of its own; the quotes
    // keep a path with spaces together as the first argument.
    std::wstring command_line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return false;
    // Closing both handles does not end the new program; it runs on without being waited for.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool Win32Desktop::FileExists(std::string_view path) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Win32Desktop::OpenAddress(std::string_view address, WindowHandle owner) {
    ShellExecuteW(HwndOf(owner), L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// ExitProcess does not unwind the stack, so destructors of the callers' locals do not run.
void Win32Desktop::EndProcessNow() { ExitProcess(0); }

}  // namespace orvak::win32
