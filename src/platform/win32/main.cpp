// The Windows program file: "Orvak Screen Saver.scr".
#include "platform/win32/win.h"
#include <objbase.h>

#include <cstdio>

#include "platform/win32/handles.h"
#include "platform/win32/platform.h"
#include "startup/program.h"

namespace {

// Real pixels everywhere, also on monitors whose scale differs from the primary one's. The
// manifest says the same; this covers a program file started without it.
void DeclareDpiAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        if (auto set =
                orvak::win32::ProcAddress<SetContext>(user32, "SetProcessDpiAwarenessContext")) {
            // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
            if (set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)))) return;
        }
    }
    SetProcessDPIAware();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    DeclareDpiAware();
    // COM, apartment-threaded, for the forms and the player on this thread, for the life of
    // the process.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    orvak::win32::Win32Platform platform(instance);
    orvak::Program program(platform.platform());
    const int code = program.Run();
    // Once the last window has closed the process ends at once: nothing waits for a picture
    // still being decoded, a player's graph or the objects' teardown. The settings are in the
    // registry already; only the C runtime's buffers are left to write out. TerminateProcess
    // rather than ExitProcess: no library's detach handling is needed, and under Wine a worker
    // inside the JPEG decoder would hold an ExitProcess up for half a second, until the server
    // kills the process.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    return code;
}
