// The Windows program file: "Orvak Screen Saver.scr".
#include "platform/win32/win.h"
#include <objbase.h>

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

// COM, apartment-threaded, for the picture decoder and the player, for the life of the program.
class ComApartment {
public:
    ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    DeclareDpiAware();
    ComApartment com;
    int code = 0;
    {
        orvak::win32::Win32Platform platform(instance);
        orvak::Program program(platform.platform());
        code = program.Run();
    }
    return code;
}
