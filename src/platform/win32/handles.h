// Owners of Win32 handles: each closes its handle with the one function that closes it.
#pragma once

#include "platform/win32/win.h"

#include <utility>

namespace orvak::win32 {

template <typename H, auto Close, H Empty = H{}>
class Owned {
public:
    Owned() = default;
    explicit Owned(H handle) : handle_(handle) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Empty)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Empty);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    H get() const { return handle_; }
    explicit operator bool() const { return handle_ != Empty; }
    void reset(H handle = Empty) {
        if (handle_ != Empty) Close(handle_);
        handle_ = handle;
    }
    // For functions that write a handle through a pointer; closes what was held.
    H* put() {
        reset();
        return &handle_;
    }

private:
    H handle_ = Empty;
};

inline void CloseKey(HKEY key) { RegCloseKey(key); }
inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }
inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void ReleaseModule(HMODULE module) { FreeLibrary(module); }
inline void DeleteMemoryDc(HDC dc) { DeleteDC(dc); }

using OwnedKey = Owned<HKEY, CloseKey>;
using OwnedHandle = Owned<HANDLE, CloseKernelHandle>;
using OwnedModule = Owned<HMODULE, ReleaseModule>;
using OwnedFont = Owned<HFONT, DeleteGdiObject>;
using OwnedBrush = Owned<HBRUSH, DeleteGdiObject>;
using OwnedPen = Owned<HPEN, DeleteGdiObject>;
using OwnedBitmap = Owned<HBITMAP, DeleteGdiObject>;
using OwnedMemoryDc = Owned<HDC, DeleteMemoryDc>;

// The screen's device context for as long as the object lives.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(dc_, previous_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A library loaded at run time from the program's own folder or the system's, never from the
// current folder or the PATH (where anybody may have put a file of that name).
inline OwnedModule LoadTrustedLibrary(const wchar_t* name) {
    return OwnedModule(LoadLibraryExW(
        name, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// A function of a DLL looked up at run time, as the pointer type F.
template <typename F>
F ProcAddress(HMODULE module, const char* name) {
    // Through a generic function pointer: GetProcAddress's own type does not match F.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace orvak::win32
