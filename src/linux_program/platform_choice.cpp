#include "linux_program/platform_choice.h"

namespace orvak::linux_program {

namespace {

bool Named(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

std::optional<std::string> ChooseQtPlatform(const std::vector<std::string>& args,
                                            const qt::Environment& env) {
    if (env("QT_QPA_PLATFORM")) return std::nullopt;
    for (const std::string& arg : args)
        if (arg == "-platform" || arg == "--platform") return std::nullopt;
    if (!Named(env("DISPLAY"))) return std::nullopt;
    if (Named(env("WAYLAND_DISPLAY"))) return "xcb;wayland";
    return "xcb";
}

QtArguments::QtArguments(int argc, char** argv, const std::optional<std::string>& platform) {
    for (int i = 0; i < argc; ++i) {
        strings_.emplace_back(argv[i]);
        if (i == 0 && platform) {
            strings_.emplace_back("-platform");
            strings_.push_back(*platform);
        }
    }
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
    argc_ = static_cast<int>(strings_.size());
}

}  // namespace orvak::linux_program
