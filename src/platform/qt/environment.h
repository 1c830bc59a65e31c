// The process environment as the Linux backend reads it, replaceable in tests.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orvak::qt {

// Gives the value of an environment variable, nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The environment of this process.
Environment SystemEnvironment();
// A fixed table (tests).
Environment TableEnvironment(std::map<std::string, std::string> table);

// ${XDG_CONFIG_HOME:-$HOME/.config}; an empty or relative XDG_CONFIG_HOME counts as unset.
std::string ConfigHome(const Environment& env);

}  // namespace orvak::qt
