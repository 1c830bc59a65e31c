#include "platform/qt/platform.h"

#include "platform/qt/media/audio_player.h"
#include "platform/qt/media/picture_decoder.h"
#include "platform/qt/x11.h"

namespace orvak::qt {

namespace {

std::optional<WindowHandle> X11Root() {
    const auto root = x11::RootWindow();
    if (!root) return std::nullopt;
    return static_cast<WindowHandle>(*root);
}

}  // namespace

QtPlatform::QtPlatform(std::vector<std::string> args) : QtPlatform(std::move(args), Options{}) {}

QtPlatform::QtPlatform(std::vector<std::string> args, Options options)
    : audio_(options.audio ? std::make_unique<SdlAudio>() : nullptr),
      toolkit_(audio_.get()),
      settings_(ConfigHome(options.env)),
      registry_(RegistryFilePath(options.env), options.env),
      facts_(std::move(args), options.env, X11Root,
             options.executable.empty() ? OwnExecutablePath() : options.executable),
      desktop_(toolkit_),
      platform_{toolkit_, clock_, settings_, registry_, facts_, desktop_} {
    LimitReaderAllocations();
}

QtPlatform::~QtPlatform() = default;

}  // namespace orvak::qt
