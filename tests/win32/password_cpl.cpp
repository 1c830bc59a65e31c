// A stand-in for the desktop's screen saver password library, password.cpl: VerifyScreenSavePwd
// answers from a list instead of asking, and writes down each time it was asked. Placed beside a
// program, it is the one the program loads.
//
//   ORVAK_TEST_PASSWORD_ANSWERS   the answers in turn, comma-separated: each "accept" (1),
//                                 "refuse" (0) or a decimal number returned as it is, as in
//                                 "refuse,accept" or "1,0,65536,65537"; a call beyond the list
//                                 refuses
//   ORVAK_TEST_PASSWORD_LOG       the file that gets one line a call:
//                                 <answer> owner=<owner window's handle> title=<its title>
//
// Which call this is comes from the number of lines already in the log, so the library keeps
// no state of its own (the program loads it afresh for each prompt). Without a log every call
// takes the first answer.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring Environment(const wchar_t* name) {
    std::wstring value(2048, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::vector<std::wstring> Answers() {
    std::vector<std::wstring> answers;
    const std::wstring list = Environment(L"ORVAK_TEST_PASSWORD_ANSWERS");
    if (list.empty()) return answers;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(L',', start), list.size());
        answers.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return answers;
}

// The lines the log holds so far: the calls before this one.
std::size_t LinesIn(const std::wstring& log) {
    HANDLE file = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    std::size_t lines = 0;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        for (DWORD i = 0; i < got; ++i) lines += buffer[i] == '\n';
    CloseHandle(file);
    return lines;
}

void Append(const std::wstring& log, const std::string& line) {
    HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    const std::wstring log = Environment(L"ORVAK_TEST_PASSWORD_LOG");
    const std::vector<std::wstring> answers = Answers();
    const std::size_t asked = log.empty() ? 0 : LinesIn(log);
    const std::wstring answer = asked < answers.size() ? answers[asked] : L"refuse";

    if (!log.empty()) {
        wchar_t title[256] = {};
        GetWindowTextW(owner, title, 256);
        Append(log, Utf8(answer) + " owner=" +
                        std::to_string(static_cast<long long>(reinterpret_cast<LONG_PTR>(owner))) +
                        " title=" + Utf8(title) + "\n");
    }
    if (answer == L"accept") return TRUE;
    if (answer == L"refuse") return FALSE;
    return static_cast<BOOL>(std::wcstol(answer.c_str(), nullptr, 10));
}
