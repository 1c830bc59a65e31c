// Reads the installer's wizard as a user sees it, for the scripts that walk it by keys:
//
//   wizard_page.exe wait <seconds> <title> <text>...
//       waits until a shown top-level window titled <title> (with a final '*': whose title
//       starts with the rest) shows every <text>, each within the text of the window or of a
//       shown window inside it, and reports it:
//         window <left> <top> <width> <height>        the whole window on the screen
//         control <class> <check> <focus> <text>      each shown window inside it; <check> is
//                                                     1 or 0 for a check box, - for the rest;
//                                                     <focus> 1 for the one with the focus
//       or "not-found" (exit 1) when none does within the wait
//   wizard_page.exe close <title>
//       asks every shown top-level window so titled to close, as its close box does
//
// Line breaks within a text are reported as blanks.
#include <cstdlib>
#include <string>
#include <vector>

#include "helper_support.h"

using namespace orvak::test;

namespace {

// The whole text, however long (a page's paragraphs are).
std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    for (auto& c : text)
        if (c == L'\r' || c == L'\n') c = L' ';
    return text;
}

bool TitleMatches(HWND window, const std::wstring& wanted) {
    const std::wstring title = TextOf(window);
    if (!wanted.empty() && wanted.back() == L'*')
        return title.compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) == 0;
    return title == wanted;
}

std::vector<HWND> TopLevelWindows(const std::wstring& title) {
    struct Search {
        const std::wstring* title;
        std::vector<HWND> found;
    } search{&title, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && TitleMatches(window, *s->title))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> ShownWindowsInside(HWND window) {
    std::vector<HWND> inside;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            if (IsWindowVisible(child))
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&inside));
    return inside;
}

bool Shows(HWND window, const std::vector<std::wstring>& texts) {
    std::wstring all = TextOf(window);
    for (HWND child : ShownWindowsInside(window)) all += L"\n" + TextOf(child);
    for (const auto& text : texts)
        if (all.find(text) == std::wstring::npos) return false;
    return true;
}

HWND Focused(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                              : nullptr;
}

const char* CheckOf(HWND control) {
    if (WindowClass(control) != L"Button") return "-";
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    if (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX) return "-";
    return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0";
}

int Wait(DWORD limit_ms, const std::wstring& title, const std::vector<std::wstring>& texts) {
    HWND page = nullptr;
    PumpUntil(
        [&] {
            for (HWND window : TopLevelWindows(title))
                if (Shows(window, texts)) {
                    page = window;
                    return true;
                }
            return false;
        },
        limit_ms);
    if (!page) {
        Report("not-found");
        return 1;
    }
    RECT r{};
    GetWindowRect(page, &r);
    Report("window %ld %ld %ld %ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
    const HWND focus = Focused(page);
    for (HWND control : ShownWindowsInside(page))
        Report("control %s %s %d %s", Narrow(WindowClass(control)).c_str(), CheckOf(control),
               control == focus ? 1 : 0, Narrow(TextOf(control)).c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    BinaryReports();
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"wait" && argc >= 4) {
        std::vector<std::wstring> texts(argv + 4, argv + argc);
        return Wait(static_cast<DWORD>(_wtoi(argv[2])) * 1000u, argv[3], texts);
    }
    if (mode == L"close" && argc == 3) {
        int closed = 0;
        for (HWND window : TopLevelWindows(argv[2])) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            ++closed;
        }
        Report("closed %d", closed);
        return 0;
    }
    Report("usage: wizard_page wait <seconds> <title> <text>... | close <title>");
    return 2;
}
