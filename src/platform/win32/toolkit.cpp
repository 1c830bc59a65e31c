#include "platform/win32/toolkit.h"

#include <cwchar>

#include "platform/win32/controls.h"
#include "platform/win32/events.h"
#include "platform/win32/handles.h"
#include "platform/win32/media/picture_decoder.h"

namespace orvak::win32 {

namespace {

bool FaceExists(const wchar_t* face) {
    ScreenDc screen;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(
        screen.get(), &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found_flag) -> int {
            *reinterpret_cast<bool*>(found_flag) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::wstring ChooseDefaultFace() {
    // Its successors on Windows, then sans-serifs of the same proportions found elsewhere.
    for (const wchar_t* face : {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma", L"Arial",
                                L"Liberation Sans", L"DejaVu Sans"})
        if (FaceExists(face)) return face;
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    return gui.lfFaceName;
}

}  // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance, int icon_resource,
                           media::PictureQueueSettings pictures,
                           std::unique_ptr<media::PictureRunner> runner)
    : instance_(instance),
      default_face_(ChooseDefaultFace()),
      pictures_(pictures, runner ? std::move(runner) : WicPictureRunner(pictures)) {
    // What the picture decoder can do is found out while the program starts, not at the
    // first picture, which is loaded on the event loop.
    WicDecoder();
    if (icon_resource) {
        large_icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon_resource),
                                                    IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), 0));
        small_icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon_resource),
                                                    IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                    GetSystemMetrics(SM_CYSMICON), 0));
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(instance_, kImageClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ImageProc;
        wc.hInstance = instance_;
        wc.hCursor = nullptr;
        wc.lpszClassName = kImageClass;
        RegisterClassExW(&wc);
    }
}

Win32Toolkit::~Win32Toolkit() {
    if (large_icon_) DestroyIcon(large_icon_);
    if (small_icon_) DestroyIcon(small_icon_);
}

std::unique_ptr<Form> Win32Toolkit::CreateForm(const FormSpec& spec, FormEvents& events) {
    return std::make_unique<forms::FormCore>(spec, events, pictures_, [&](forms::FormCore& core) {
        return std::make_unique<Win32Form>(*this, spec, core);
    });
}

void Win32Toolkit::FormOpened(HWND hwnd, Win32Form& form) { forms_[hwnd] = &form; }

void Win32Toolkit::FormClosed(HWND hwnd) {
    if (forms_.erase(hwnd) && forms_.empty() && running_) PostQuitMessage(0);
}

bool Win32Toolkit::TranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    for (HWND h = msg.hwnd; h; h = GetAncestor(h, GA_PARENT)) {
        const auto found = forms_.find(h);
        if (found != forms_.end()) return found->second->TranslateKey(msg);
    }
    return false;
}

void Win32Toolkit::Handle(const MSG& msg) {
    if (TranslateKey(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int Win32Toolkit::Run() {
    if (forms_.empty()) return 0;
    running_ = true;
    MSG msg;
    int code = 0;
    while (!forms_.empty()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            code = static_cast<int>(msg.wParam);
            break;
        }
        if (got < 0) break;
        Handle(msg);
    }
    running_ = false;
    return code;
}

void Win32Toolkit::ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        Handle(msg);
    }
}

}  // namespace orvak::win32
