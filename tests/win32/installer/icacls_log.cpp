// A stand-in for the system's icacls.exe in the installer's tests: Wine's own does nothing, so
// this one records how it was called. It appends its command line as it was given (one UTF-8
// line) to the file named by ORVAK_ICACLS_LOG and exits with ORVAK_ICACLS_EXIT (0 without it).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../e2e/helpers/helper_support.h"

int wmain() {
    wchar_t log_name[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ORVAK_ICACLS_LOG", log_name, MAX_PATH) == 0) return 2;
    FILE* log = _wfopen(log_name, L"ab");
    if (!log) return 2;
    const std::string line = orvak::test::Narrow(GetCommandLineW()) + "\n";
    std::fwrite(line.data(), 1, line.size(), log);
    std::fclose(log);
    wchar_t code[16] = {};
    if (GetEnvironmentVariableW(L"ORVAK_ICACLS_EXIT", code, 16) == 0) return 0;
    return _wtoi(code);
}
