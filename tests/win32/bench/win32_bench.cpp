// The Windows build's benchmark under Wine (run by hand through run-bench.sh, not by ctest).
//
//   win32_bench show PROGRAM PRESSES     the full-screen show of PROGRAM (a copy beside its
//                                        media, its settings stored), ended by a key PRESSES
//                                        times at a random moment: for each, key to process
//                                        gone and key to window hidden, and the longest stall
//                                        of its event loop while it ran
//   win32_bench bare PRESSES             the same for a bare full-screen window that ends
//                                        with its process on a key: Wine's own floor
//   win32_bench bare-window              that bare window itself
//   win32_bench viewer-window FOLDER [worker]
//                                        the least an image viewer does under Wine: a
//                                        full-screen window that decodes the next photo of
//                                        FOLDER at the screen's size every second, on its
//                                        window thread (with `worker`, on a thread of its own
//                                        that posts it back), and draws it (the wakeup
//                                        benchmark's floors for a show at 1 s a picture)
//   win32_bench scan FOLDER              the media scan of FOLDER into a hidden list and a
//                                        shown one of a form not shown yet, as the show and
//                                        the dialog make it while they load
//   win32_bench clear                    the end of a pass over a full 10 x 10 grid on the
//                                        whole screen: every tile cleared at once
//   win32_bench wic PICTURE              what WIC does with the file unguarded, against what
//                                        AdmitPicture decides for it
//   win32_bench open MUSIC-FILE          how long AudioPlayer::Open holds its caller
//   win32_bench preview PROGRAM STEPS    the settings dialog: the picture list walked with
//                                        the Down key STEPS times, the time each key takes
//                                        to move the selection
//
// A stall is measured from outside: a thread sends the program's window an empty message
// every few milliseconds and times how long the answer takes.
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/form.h"
#include "platform/win32/media/audio_player.h"
#include "platform/win32/media/picture_decoder.h"
#include "platform/win32/toolkit.h"
#include "show/media_scan.h"
#include "viewer.h"
#include "../e2e/helpers/helper_support.h"
#include "../e2e/helpers/stall_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Summary {
    double median = 0, worst = 0;
};
Summary Summarise(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

// A visible top-level window with this title, of this process.
HWND FindShown(DWORD process, const wchar_t* title) {
    for (HWND w = FindWindowW(nullptr, title); w; w = FindWindowExW(nullptr, w, nullptr, title)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

using orvak::test::StallProbe;

void PressSpace() {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_SPACE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

struct Run {
    double gone_ms = -1, hidden_ms = -1, stall_ms = -1;
    DWORD exit_code = 0;
};

// Starts the command line, waits for its window, lets it run for a random moment while the
// probe watches it, presses a key and times the end.
Run PressAndTime(std::wstring command_line, std::mt19937& random) {
    Run run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return run;
    CloseHandle(process.hThread);
    HWND window = nullptr;
    for (int i = 0; i < 1500 && !window; ++i) {
        Sleep(20);
        window = FindShown(process.dwProcessId, L"Running Screen Saver");
    }
    if (window) {
        // Past the half second in which input is ignored, then anywhere in the next pictures.
        Sleep(1000);
        StallProbe probe(window);
        Sleep(std::uniform_int_distribution<DWORD>(2000, 6000)(random));
        run.stall_ms = probe.Stop();
        const auto pressed = Clock::now();
        PressSpace();
        while (IsWindowVisible(window) && Ms(Clock::now() - pressed) < 10000) Sleep(0);
        run.hidden_ms = Ms(Clock::now() - pressed);
        if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0)
            run.gone_ms = Ms(Clock::now() - pressed);
        GetExitCodeProcess(process.hProcess, &run.exit_code);
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return run;
}

int Show(const std::wstring& command_line, int presses) {
    std::mt19937 random(std::random_device{}());
    std::vector<double> gone, hidden, stalls;
    for (int i = 0; i < presses; ++i) {
        const Run run = PressAndTime(command_line, random);
        std::printf(
            "  press %d: gone %.0f ms, hidden %.0f ms, longest stall %.0f ms, exit code "
            "%lu\n",
            i + 1, run.gone_ms, run.hidden_ms, run.stall_ms, run.exit_code);
        std::fflush(stdout);
        if (run.gone_ms < 0) return 1;
        gone.push_back(run.gone_ms);
        hidden.push_back(run.hidden_ms);
        stalls.push_back(run.stall_ms);
    }
    const Summary g = Summarise(gone), h = Summarise(hidden), s = Summarise(stalls);
    std::printf(
        "key to gone: median %.0f ms, worst %.0f ms; key to hidden: median %.0f ms, "
        "worst %.0f ms; longest stall: median %.0f ms, worst %.0f ms\n",
        g.median, g.worst, h.median, h.worst, s.median, s.worst);
    return 0;
}

// The floor: a bare full-screen window whose process ends the way the program's does.
int BareWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_KEYDOWN) {
            ShowWindow(hwnd, SW_HIDE);
            DestroyWindow(hwnd);
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"OrvakBenchBare";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(
        WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"Running Screen Saver", WS_POPUP,
        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
        nullptr, wc.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return EndWithTheLoop();
}

// A form with one hidden list, one shown list and a file list, as the scans use them.
constexpr orvak::ControlSpec kScanControls[] = {
    {.kind = orvak::ControlKind::ListBox,
     .name = "Hidden",
     .width = 3000,
     .height = 3000,
     .visible = false},
    {.kind = orvak::ControlKind::ListBox,
     .name = "Shown",
     .left = 3000,
     .width = 3000,
     .height = 3000},
    {.kind = orvak::ControlKind::FileList, .name = "File1"},
};
constexpr orvak::FormSpec kScanForm{.name = "BenchScan",
                                    .caption = "Scan",
                                    .client_width = 6000,
                                    .client_height = 3000,
                                    .style = orvak::FormStyle::FixedDialog,
                                    .controls = kScanControls};

struct NoEvents final : orvak::FormEvents {
    void OnEvent(const orvak::Event&) override {}
};

int Scan(const std::string& folder) {
    orvak::win32::Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    NoEvents events;
    // Not shown yet, as the show window and the dialog are while their load handling scans.
    auto form = toolkit.CreateForm(kScanForm, events);
    auto names = std::make_unique<std::array<std::string, orvak::kMaxMediaNames>>();
    for (const char* list : {"Hidden", "Shown"}) {
        std::vector<double> times, listing_times;
        int found = 0;
        for (int run = 0; run < 5; ++run) {
            auto& target = form->list(list);
            while (target.Count() > 0) {
                // Emptied between runs: a fresh form would do the same.
                SendMessageW(orvak::win32::NativeControl(*form, list), LB_RESETCONTENT, 0, 0);
            }
            const auto start = Clock::now();
            found = orvak::ScanMediaFolder(form->file_list("File1"), folder,
                                           orvak::MediaFilter::Pictures, *names, target);
            times.push_back(Ms(Clock::now() - start));
            const auto listing = Clock::now();
            form->file_list("File1").SetPath(folder);
            listing_times.push_back(Ms(Clock::now() - listing));
            toolkit.ProcessPendingMessages();
        }
        const Summary s = Summarise(times), l = Summarise(listing_times);
        std::printf(
            "scan into the %s list: %d names, median %.1f ms, worst %.1f ms (the folder's "
            "listing alone: median %.1f ms)\n",
            list[0] == 'H' ? "hidden" : "shown", found, s.median, s.worst, l.median);
    }
    return 0;
}

// A show window of 10 x 10 tiles over the screen, each showing a picture of its size.
constexpr auto kGridControls = [] {
    std::array<orvak::ControlSpec, 100> tiles{};
    for (int i = 0; i < 100; ++i)
        tiles[static_cast<std::size_t>(i)] = {
            .kind = orvak::ControlKind::Image, .name = "Image1", .index = i};
    return tiles;
}();
constexpr orvak::FormSpec kGridForm{.name = "BenchGrid",
                                    .caption = "Grid",
                                    .client_width = 15360,
                                    .client_height = 11520,
                                    .style = orvak::FormStyle::ShowWindow,
                                    .controls = kGridControls};

// The end of a pass over a full 10 x 10 grid: every tile's picture cleared at once.
int Clear() {
    orvak::win32::Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    NoEvents events;
    auto form = toolkit.CreateForm(kGridForm, events);
    form->Show();
    const double w = form->ClientWidth() / 10, h = form->ClientHeight() / 10;
    std::vector<orvak::Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                     orvak::Color{200, 120, 40});
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        for (int i = 0; i < 100; ++i) {
            orvak::Image& tile = form->image("Image1", i);
            tile.Move(w * (i % 10), h * (i / 10));
            tile.Resize(w, h);
            tile.SetVisible(true);
            tile.SetPixels(static_cast<int>(w), static_cast<int>(h), pixels);
        }
        for (int i = 0; i < 20; ++i) {
            toolkit.ProcessPendingMessages();
            Sleep(10);
        }
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) form->image("Image1", i).ClearPicture();
        times.push_back(Ms(Clock::now() - start));
        toolkit.ProcessPendingMessages();
    }
    const Summary s = Summarise(times);
    std::printf("clearing a full 10 x 10 grid: median %.1f ms, worst %.1f ms\n", s.median, s.worst);
    return 0;
}

// What WIC itself does with a picture file when nothing refuses it first: the decoder opened
// and its first frame taken (where Wine's JPEG decoder decodes the whole picture), timed, with
// the process's peak memory; and whether AdmitPicture lets it through for a full screen.
int Wic(const std::wstring& path) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const bool admitted = orvak::win32::AdmitPicture(path, 1920, 1080);
    std::printf("AdmitPicture for 1920 x 1080: %s (the JPEG decoder %s while it decodes)\n",
                admitted ? "admitted" : "refused",
                orvak::win32::WicDecoder().scales_jpeg ? "scales" : "does not scale");
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
        return 1;
    const auto start = Clock::now();
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    HRESULT result = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                        WICDecodeMetadataCacheOnDemand, &decoder);
    if (SUCCEEDED(result)) result = decoder->GetFrame(0, &frame);
    const double ms = Ms(Clock::now() - start);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf(
        "WIC unguarded: open and first frame 0x%08lx in %.0f ms, peak working set %zu MiB\n",
        static_cast<unsigned long>(result), ms, memory.PeakWorkingSetSize >> 20);
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    factory->Release();
    return 0;
}

std::size_t PeakWorkingSetMiB() {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return memory.PeakWorkingSetSize >> 20;
}

int Open(const std::string& file) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto player = orvak::win32::CreateDirectShowPlayer();
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        player->Open(file);
        times.push_back(Ms(Clock::now() - start));
        for (int i = 0; i < 100 && player->PlayState() == orvak::play_state::kWaiting; ++i)
            Sleep(20);
        std::printf("  open %d: %.1f ms, then state %d\n", run + 1, times.back(),
                    player->PlayState().value_or(-1));
        player->Stop();
    }
    const Summary s = Summarise(times);
    std::printf("Open holds its caller: median %.1f ms, worst %.1f ms; peak working set %zu MiB\n",
                s.median, s.worst, PeakWorkingSetMiB());
    return 0;
}

// The decoder's way with one picture file for a full-screen tile: shown or refused, timed, with
// the process's peak memory.
int Decode(const std::wstring& path) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::size_t idle = PeakWorkingSetMiB();
    const auto start = Clock::now();
    const bool shown = orvak::win32::DecodePicture(path, 1920, 1080).has_value();
    std::printf(
        "DecodePicture for 1920 x 1080: %s in %.0f ms, peak working set %zu MiB (%zu "
        "before)\n",
        shown ? "shown" : "refused", Ms(Clock::now() - start), PeakWorkingSetMiB(), idle);
    return 0;
}

// The settings dialog's picture list, walked with the Down key: how long each key takes to
// move the selection (the list answers the question only once the key has been handled).
int Preview(std::wstring command_line, int steps) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 1;
    CloseHandle(process.hThread);
    HWND dialog = nullptr;
    for (int i = 0; i < 1500 && !dialog; ++i) {
        Sleep(20);
        dialog = FindShown(process.dwProcessId, L"Orvak Screen Saver Options");
    }
    // The picture list: the list box with the photos in it (the music list is empty).
    HWND list = nullptr;
    for (HWND child = dialog ? FindWindowExW(dialog, nullptr, L"ListBox", nullptr) : nullptr;
         child && !list; child = FindWindowExW(dialog, child, L"ListBox", nullptr))
        if (SendMessageW(child, LB_GETCOUNT, 0, 0) > 1) list = child;
    if (!list) return 1;
    Sleep(2000);
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        const LRESULT before = SendMessageW(list, LB_GETCURSEL, 0, 0);
        const auto start = Clock::now();
        PostMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(list, WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001u));
        while (SendMessageW(list, LB_GETCURSEL, 0, 0) == before && Ms(Clock::now() - start) < 10000)
            Sleep(0);
        times.push_back(Ms(Clock::now() - start));
        Sleep(30);
    }
    const Summary s = Summarise(times);
    std::printf("Down key to the list's new selection: median %.1f ms, worst %.1f ms\n", s.median,
                s.worst);
    Sleep(3000);
    TerminateProcess(process.hProcess, 0);
    CloseHandle(process.hProcess);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring what = argc > 1 ? argv[1] : L"";
    const auto narrow = [](const wchar_t* text) {
        std::string out;
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(std::max(size, 1)) - 1);
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
        return out;
    };
    if (what == L"bare-window") return BareWindow();
    if (what == L"viewer-window" && (argc == 3 || argc == 4))
        return ViewerWindow(argv[2], argc == 4 && std::wstring(argv[3]) == L"worker");
    if (what == L"show" && argc == 4)
        return Show(L"\"" + std::wstring(argv[2]) + L"\" /s", _wtoi(argv[3]));
    if (what == L"bare" && argc == 3) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        return Show(L"\"" + std::wstring(self) + L"\" bare-window", _wtoi(argv[2]));
    }
    if (what == L"scan" && argc == 3) return Scan(narrow(argv[2]));
    if (what == L"clear") return Clear();
    if (what == L"wic" && argc == 3) return Wic(argv[2]);
    if (what == L"open" && argc == 3) return Open(narrow(argv[2]));
    if (what == L"decode" && argc == 3) return Decode(argv[2]);
    if (what == L"preview" && argc == 4)
        return Preview(L"\"" + std::wstring(argv[2]) + L"\" /c", _wtoi(argv[3]));
    std::fprintf(stderr,
                 "usage: win32_bench show PROGRAM PRESSES | bare PRESSES | bare-window | "
                 "viewer-window FOLDER | scan FOLDER | "
                 "open MUSIC-FILE | decode PICTURE | preview PROGRAM STEPS\n");
    return 2;
}
