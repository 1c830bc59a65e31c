#include "platform/qt/platform.h"

#include <alsa/asoundlib.h>

#include <iostream>

#include "platform/qt/media/audio_player.h"
#include "platform/qt/media/picture_decoder.h"
#include "platform/qt/music_lock.h"
#include "platform/qt/x11.h"

namespace orvak::qt {

namespace {

// ALSA's own messages (a dozen lines when there is no sound card) say nothing a user of the
// program can act on: the program says it once instead (main).
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<SdlAudio> OpenAudio(bool wanted) {
    if (!wanted) return nullptr;
    snd_lib_error_set_handler(QuietAlsa);
    return std::make_unique<SdlAudio>();
}

std::optional<WindowHandle> X11Root() {
    const auto root = x11::RootWindow();
    if (!root) return std::nullopt;
    return static_cast<WindowHandle>(*root);
}

}  // namespace

QtPlatform::QtPlatform(std::vector<std::string> args) : QtPlatform(std::move(args), Options{}) {}

QtPlatform::QtPlatform(std::vector<std::string> args, Options options)
    : audio_(OpenAudio(options.audio)),
      toolkit_(audio_.get(), audio_ ? MusicLockPath(options.env) : std::string()),
      settings_(ConfigHome(options.env),
                [](const std::string& why) { std::cerr << why << std::endl; }),
      registry_(RegistryFilePath(options.env), options.env),
      facts_(std::move(args), options.env, X11Root,
             options.executable.empty() ? OwnExecutablePath() : options.executable),
      desktop_(toolkit_),
      platform_{toolkit_, clock_, settings_, registry_, facts_, desktop_} {
    LimitReaderAllocations();
}

QtPlatform::~QtPlatform() = default;

bool QtPlatform::sound() const { return audio_ && audio_->available(); }

}  // namespace orvak::qt
