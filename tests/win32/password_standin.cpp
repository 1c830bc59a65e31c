// A stand-in for the desktop's password.cpl: VerifyScreenSavePwd answers what the variable
// ORVAK_TEST_PASSWORD_ANSWER holds (a decimal number) and leaves the owner window it was given
// in ORVAK_TEST_PASSWORD_OWNER. Placed beside a program, it is the one the program loads.
#include <windows.h>

#include <cwchar>

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    wchar_t text[32] = {};
    std::swprintf(text, 32, L"%lld", static_cast<long long>(reinterpret_cast<LONG_PTR>(owner)));
    SetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_OWNER", text);
    wchar_t answer[32] = {};
    if (!GetEnvironmentVariableW(L"ORVAK_TEST_PASSWORD_ANSWER", answer, 32)) return FALSE;
    return static_cast<BOOL>(std::wcstol(answer, nullptr, 10));
}
