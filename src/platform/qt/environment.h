// The process environment as the Linux backend reads it, replaceable in tests.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvak::qt {

// Gives the value of an environment variable, nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The environment of this process.
Environment SystemEnvironment();
// A fixed table (tests).
Environment TableEnvironment(std::map<std::string, std::string> table);

// The value of `name` when it is an absolute path; nullopt when it is unset, empty or relative
// (as the XDG base directories take theirs).
std::optional<std::string> AbsolutePathVariable(const Environment& env, const std::string& name);

// ${XDG_CONFIG_HOME:-$HOME/.config}; an empty or relative XDG_CONFIG_HOME counts as unset.
std::string ConfigHome(const Environment& env);

// Where the program keeps its locks when the session has no runtime folder:
// ${XDG_CACHE_HOME:-$HOME/.cache}/orvak-screensaver (a folder of the user's alone, as
// own_file.h's OpenPrivateLock makes and checks it); empty when neither is an absolute path.
// A home may be shared by several machines, so the names in it carry LockHostName().
std::string LockFolderWithoutRuntime(const Environment& env);
// This machine's name, with '/' written '_', for a file name.
std::string LockHostName();

// The path of the program `name` in the first folder of the list `path_list` (as PATH writes
// it: folders parted by ':'; empty ones are passed over) that holds it as an executable plain
// file; nullopt when none does.
std::optional<std::string> FindOnPath(std::string_view path_list, std::string_view name);

}  // namespace orvak::qt
