#include "platform/qt/environment.h"

#include <cstdlib>
#include <utility>

namespace orvak::qt {

Environment SystemEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

Environment TableEnvironment(std::map<std::string, std::string> table) {
    return [table = std::move(table)](const std::string& name) -> std::optional<std::string> {
        const auto it = table.find(name);
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
}

std::string ConfigHome(const Environment& env) {
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') return *xdg;
    return env("HOME").value_or("") + "/.config";
}

}  // namespace orvak::qt
