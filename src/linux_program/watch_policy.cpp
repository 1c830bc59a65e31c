/*
 * Turns the settings' text into a wait and decides when a show may start. WatchPolicy does nothing
 * itself: it is told of rest, input, retries and ended shows, and answers with an Action for the
 * caller to carry out. Every start goes through Try, which needs a resting session, no show
 * running and an armed policy.
 */
#include "linux_program/watch_policy.h"

#include <charconv>
#include <filesystem>

namespace orvak::linux_program {

namespace {

std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: " 15 " gives 15, while "15m", "" and a number too large
    // for int give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
    if (value < low || value > high) return {};
    return value;
}

}  // namespace

// Drops the folders and the last extension: "/opt/saver.bin" becomes "saver.scr".
std::string SettingsAppOf(const std::string& program) {
    const std::string stem = std::filesystem::path(program).stem().string();
    return (stem.empty() ? std::string("orvak-screensaver") : stem) + ".scr";
}

std::optional<int> ParseWatchMinutes(std::string_view text) {
    return WholeNumber(text, 1, kWatchMinutesMax);
}

// An ORVAK_WATCH_SECONDS out of range or not a number is passed over, and the settings decide.
std::chrono::seconds WatchWait(SettingsStore& store, std::string_view app,
                               const qt::Environment& env) {
    if (const auto seconds = env("ORVAK_WATCH_SECONDS"))
        if (const auto value = WholeNumber(*seconds, 1, kWatchMinutesMax * 60))
            return std::chrono::seconds(*value);
    const auto minutes = ParseWatchMinutes(store.Read(app, kWatchSection, kWatchMinutesKey, ""));
    return std::chrono::minutes(minutes.value_or(kWatchMinutesDefault));
}

WatchPolicy::Action WatchPolicy::Try(const std::optional<std::string>& blocked) {
    if (!idle_ || showing_ || !armed_) return Action::None;
    // A blocked try leaves armed_ set, so a later Retry can still start the show.
    if (blocked) {
        blocked_by_ = *blocked;
        return Action::TryLater;
    }
    blocked_by_.clear();
    showing_ = true;
    // Disarmed at the start, so that a show that ends by itself does not come back before Active.
    armed_ = false;
    return Action::StartShow;
}

WatchPolicy::Action WatchPolicy::Idle(const std::optional<std::string>& blocked) {
    idle_ = true;
    return Try(blocked);
}

void WatchPolicy::Active() {
    idle_ = false;
    armed_ = true;
    deaths_ = 0;
    blocked_by_.clear();
}

WatchPolicy::Action WatchPolicy::Retry(const std::optional<std::string>& blocked) {
    return Try(blocked);
}

WatchPolicy::Action WatchPolicy::ShowEnded(Ending ending,
                                           const std::optional<std::string>& blocked) {
    showing_ = false;
    if (ending == Ending::Ended) {
        deaths_ = 0;
        return Action::None;
    }
    ++deaths_;
    if (!idle_) return Action::None;  // input came: the next rest brings the show
    // Deaths 1 to 3 each bring a restart, the fourth gives up. armed_ then stays false, so Idle
    // and Retry answer None until input.
    if (deaths_ > kRestarts) return Action::GiveUp;
    armed_ = true;
    return Try(blocked);
}

}  // namespace orvak::linux_program
