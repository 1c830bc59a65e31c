// Facts about the running program, from the process itself.
#pragma once

#include "platform/win32/win.h"

#include <string>
#include <string_view>

#include "platform/program_facts.h"
#include "platform/win32/handles.h"

namespace orvak::win32 {

// The argument text of a full command line: what follows the program's path (quoted or not)
// and the blanks after it, exactly as delivered otherwise.
std::wstring ArgumentsOf(std::wstring_view command_line);

// The long form of a path whose folders or file may be written in their 8.3 short names
// ("C:\\PROGRA~1\\ORVAKS~1.SCR"); the path as it is when it names nothing.
std::wstring LongPathOf(const std::wstring& path);

// The program file's full path in its long form (GetModuleFileNameW of the process, which
// gives the path it was started by): the same however the desktop named the program.
std::wstring ModulePath();

class Win32ProgramFacts final : public ProgramFacts {
public:
    // Creates the named mutex that marks this program's instances; it is held until the
    // object goes.
    Win32ProgramFacts();

    std::string CommandLine() override;
    std::string ProgramFolder() override;
    std::string ProgramFileStem() override;
    char PathSeparator() override { return '\\'; }
    // Always the folders beside the program file: program folder + "\orvak\Pictures" and
    // "\orvak\Music".
    MediaFolders Media() override;
    bool CaseSensitiveNames() override { return false; }
    bool AnotherInstanceRunning() override { return another_instance_; }
    std::optional<HostedShow> Hosted() override { return std::nullopt; }

private:
    OwnedHandle instance_mutex_;
    bool another_instance_ = false;
};

}  // namespace orvak::win32
