#include "platform/qt/environment.h"

#include <sys/stat.h>
#include <unistd.h>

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

std::optional<std::string> AbsolutePathVariable(const Environment& env, const std::string& name) {
    auto value = env(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return value;
}

std::string ConfigHome(const Environment& env) {
    if (auto xdg = AbsolutePathVariable(env, "XDG_CONFIG_HOME")) return *xdg;
    return env("HOME").value_or("") + "/.config";
}

std::string LockFolderWithoutRuntime(const Environment& env) {
    if (const auto cache = AbsolutePathVariable(env, "XDG_CACHE_HOME"))
        return *cache + "/orvak-screensaver";
    if (const auto home = AbsolutePathVariable(env, "HOME"))
        return *home + "/.cache/orvak-screensaver";
    return {};
}

std::string LockHostName() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string name = host;
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

std::optional<std::string> FindOnPath(std::string_view path_list, std::string_view name) {
    while (true) {
        const std::size_t colon = path_list.find(':');
        if (const std::string_view dir = path_list.substr(0, colon); !dir.empty()) {
            std::string candidate(dir);
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            struct stat st {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        path_list.remove_prefix(colon + 1);
    }
}

}  // namespace orvak::qt
