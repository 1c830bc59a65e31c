// A stand-in for the desktop's screen saver password library: VerifyScreenSavePwd answers from
// a list instead of asking, and writes down each time it was asked.
//
//   ORVAK_TEST_PASSWORD_ANSWERS   the answers in turn, comma-separated: "refuse,accept"
//                                 (a call beyond the list refuses)
//   ORVAK_TEST_PASSWORD_LOG       the file that gets one line a call:
//                                 <answer> owner=<owner window's title>
// Which call this is comes from the number of lines already in the log, so the library keeps
// no state of its own.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Environment(const char* name) {
    char value[2048] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::string Narrow(const wchar_t* text) {
    char out[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out - 1, nullptr, nullptr);
    return out;
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    const std::string log_path = Environment("ORVAK_TEST_PASSWORD_LOG");
    std::vector<std::string> answers;
    std::stringstream list(Environment("ORVAK_TEST_PASSWORD_ANSWERS"));
    for (std::string answer; std::getline(list, answer, ',');) answers.push_back(answer);

    std::size_t asked = 0;
    {
        std::ifstream log(log_path);
        for (std::string line; std::getline(log, line);) ++asked;
    }
    const std::string answer = asked < answers.size() ? answers[asked] : "refuse";

    wchar_t title[256] = {};
    GetWindowTextW(owner, title, 256);
    std::ofstream(log_path, std::ios::app | std::ios::binary)
        << answer << " owner=" << Narrow(title) << "\n";
    return answer == "accept";
}
