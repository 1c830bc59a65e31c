// The desktop's delays from any KDE configuration file: a value read is one line, Plasma's
// delays from any pair of files are whole seconds of a day at most, and the wait they give keeps
// within the chosen one and a second.
#include <chrono>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "linux_program/desktop_delay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvak::fuzz::Require;
    using namespace std::chrono_literals;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The input split once: the first part the locker's settings, the rest the power profiles.
    const std::size_t cut = text.find('\0');
    const std::string locker = text.substr(0, cut);
    const std::string profiles = cut == std::string::npos ? std::string() : text.substr(cut + 1);

    for (const auto& [group, key] :
         {std::pair{"Daemon", "Timeout"}, std::pair{"AC][DPMSControl", "idleTime"}})
        if (const auto value = orvak::linux_program::KConfigValue(text, group, key))
            Require(value->find('\n') == std::string::npos, "a value is one line");

    const auto delays =
        orvak::linux_program::PlasmaDelays({locker, profiles}, std::vector<std::string>{profiles});
    for (const auto& delay : delays)
        Require(delay.after >= 1s && delay.after <= 24h, "a delay is a second to a day");
    const auto wait = orvak::linux_program::ChooseWait(600s, delays);
    Require(wait.wait >= 1s && wait.wait <= 600s, "the wait keeps within the chosen one");
    if (wait.first)
        Require(wait.wait < wait.first->after || wait.first->after <= 1s,
                "the show comes before the desktop's delay");
    return 0;
}
