/*
 * Works out the program's path, name, folder and arguments from the process, and detects a second
 * running instance. The folder, file stem and mutex name all start from ModulePath, which asks for
 * the path afresh at each call and passes it through LongPathOf. The mutex is created once, in the
 * constructor, and its outcome kept.
 */
#include "platform/win32/program_facts.h"

#include <cwctype>

#include "platform/text.h"
#include "platform/win32/text.h"

namespace orvak::win32 {

namespace {

// The program's blanks (platform/text.h) among UTF-16 units.
constexpr bool IsBlank(wchar_t c) { return c < 0x80 && text::IsBlank(static_cast<char>(c)); }

}  // namespace

// For example, "C:\a b\x.scr" in quotes followed by two blanks and /s gives /s.
std::wstring ArgumentsOf(std::wstring_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == L'"') {
        const std::size_t close = line.find(L'"', i + 1);
        // A quote that is never closed makes the whole line the path, leaving no arguments.
        i = close == std::wstring_view::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !IsBlank(line[i])) ++i;
    }
    // Only the blanks before the arguments go: those after them are the user's.
    while (i < line.size() && IsBlank(line[i])) ++i;
    return std::wstring(line.substr(i));
}

std::wstring LongPathOf(const std::wstring& path) {
    // With no buffer the call returns the size including the terminating NUL; the second call
    // returns the length without it. So n >= size below means the path grew in between, and the
    // path is returned as given.
    const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return path;
    std::wstring long_path(size, L'\0');
    const DWORD n = GetLongPathNameW(path.c_str(), long_path.data(), size);
    if (n == 0 || n >= size) return path;
    long_path.resize(n);
    return long_path;
}

std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut and n equals the buffer size, so the buffer doubles:
        // 260, 520, 1040. A failure gives 0, which ends the loop with an empty path.
        if (n < path.size()) {
            path.resize(n);
            return LongPathOf(path);
        }
        path.resize(path.size() * 2);
    }
}

namespace {

std::wstring_view FileNameOf(std::wstring_view path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// One name per program file: its path, lower-cased, with the separators a kernel object name
// may not hold replaced.
std::wstring InstanceMutexName() {
    std::wstring path = ModulePath();
    // Mutex names are case-sensitive but Windows paths normally are not: C:\A.scr and c:\a.scr
    // must both become c:|a.scr.
    for (auto& c : path) {
        if (c == L'\\' || c == L'/') c = L'|';
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return L"Local\\Orvak Screen Saver instance " + path;
}

}  // namespace

Win32ProgramFacts::Win32ProgramFacts() {
    // The mutex is created unowned, since its existence alone is the mark. When the name already
    // exists the call still succeeds and only the last error tells, so nothing that changes that
    // error may come before the next line.
    instance_mutex_.reset(CreateMutexW(nullptr, FALSE, InstanceMutexName().c_str()));
    another_instance_ = instance_mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string Win32ProgramFacts::CommandLine() { return Narrow(ArgumentsOf(GetCommandLineW())); }

std::string Win32ProgramFacts::ProgramFolder() {
    const std::wstring path = ModulePath();
    const auto slash = path.find_last_of(L"\\/");
    return Narrow(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
}

MediaFolders Win32ProgramFacts::Media() {
    const std::string beside = ProgramFolder() + "\\orvak\\";
    return {beside + "Pictures", beside + "Music"};
}

std::string Win32ProgramFacts::ProgramFileStem() {
    const std::wstring path = ModulePath();  // the name below is a view into it
    std::wstring_view name = FileNameOf(path);
    // Only the last extension goes: a.b.scr gives a.b.
    if (const auto dot = name.find_last_of(L'.'); dot != std::wstring_view::npos)
        name = name.substr(0, dot);
    return Narrow(name);
}

}  // namespace orvak::win32
