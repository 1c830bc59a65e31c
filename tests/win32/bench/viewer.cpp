// The image viewers of the Windows benchmark (win32_bench viewer-window): the least an image
// viewer does under Wine, as the wakeup benchmark's floors for a show at one second a picture.
#include "viewer.h"

#include <windows.h>
#include <objbase.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/media/picture_decoder.h"

namespace {

// The image viewer: each second the next photo of the folder, decoded at the window's size
// with the program's own WIC decoder (one factory for the thread's life, as a viewer keeps
// it) and drawn with one BitBlt. A key ends it, as the bare window.
// With a worker, the timer hands the next photo to a thread of its own, which decodes it and
// posts it back (WM_APP), so that the window thread never waits for a decode: the least a
// viewer that stays responsive does.
struct Viewer {
    std::vector<std::wstring> photos;
    std::size_t next = 0;
    orvak::win32::OwnedBitmap bitmap;
    int width = 0, height = 0;
    bool on_worker = false;
    HWND window = nullptr;
    std::mutex mutex;
    std::condition_variable asked;
    std::wstring wanted;  // the photo for the worker, empty for none
    int box_width = 0, box_height = 0;
    std::optional<orvak::win32::DecodedPicture> decoded;  // the worker's result

    void Decode() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        orvak::win32::BeginDecodingThread();
        for (;;) {
            std::wstring photo;
            int w = 0, h = 0;
            {
                std::unique_lock lock(mutex);
                asked.wait(lock, [&] { return !wanted.empty(); });
                photo = std::exchange(wanted, std::wstring());
                w = box_width;
                h = box_height;
            }
            auto picture = orvak::win32::DecodePicture(photo, w, h);
            {
                const std::lock_guard lock(mutex);
                decoded = std::move(picture);
            }
            PostMessageW(window, WM_APP, 0, 0);
        }
    }
    void Show(const orvak::win32::DecodedPicture& picture) {
        bitmap = orvak::win32::BitmapOf(picture);
        width = picture.width;
        height = picture.height;
        InvalidateRect(window, nullptr, FALSE);
    }
};

LRESULT CALLBACK ViewerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* viewer = reinterpret_cast<Viewer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_KEYDOWN:
            ShowWindow(hwnd, SW_HIDE);
            DestroyWindow(hwnd);
            PostQuitMessage(0);
            return 0;
        case WM_TIMER: {
            if (!viewer || viewer->photos.empty()) return 0;
            RECT client{};
            GetClientRect(hwnd, &client);
            const std::wstring& photo = viewer->photos[viewer->next++ % viewer->photos.size()];
            if (viewer->on_worker) {
                {
                    const std::lock_guard lock(viewer->mutex);
                    viewer->wanted = photo;
                    viewer->box_width = client.right;
                    viewer->box_height = client.bottom;
                }
                viewer->asked.notify_one();
            } else if (auto picture =
                           orvak::win32::DecodePicture(photo, client.right, client.bottom)) {
                viewer->Show(*picture);
            }
            return 0;
        }
        case WM_APP: {
            std::optional<orvak::win32::DecodedPicture> picture;
            if (viewer) {
                const std::lock_guard lock(viewer->mutex);
                picture = std::exchange(viewer->decoded, std::nullopt);
            }
            if (picture) viewer->Show(*picture);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (viewer && viewer->bitmap) {
                HDC memory = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(memory, viewer->bitmap.get());
                BitBlt(dc, 0, 0, viewer->width, viewer->height, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
            } else {
                FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}  // namespace

int EndWithTheLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

int ViewerWindow(const std::wstring& folder, bool on_worker) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    orvak::win32::BeginDecodingThread();
    Viewer viewer;
    viewer.on_worker = on_worker;
    WIN32_FIND_DATAW found{};
    if (HANDLE search = FindFirstFileW((folder + L"\\*.jpg").c_str(), &found);
        search != INVALID_HANDLE_VALUE) {
        do viewer.photos.push_back(folder + L"\\" + found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvakBenchViewer";
    RegisterClassW(&wc);
    HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"Viewer", WS_POPUP,
                        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                        nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&viewer));
    viewer.window = window;
    if (on_worker) std::thread([&viewer] { viewer.Decode(); }).detach();  // ends with the process
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetTimer(window, 1, 1000, nullptr);
    return EndWithTheLoop();
}
