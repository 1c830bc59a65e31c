/*
 * Turns a desktop's configuration into a list of delays and derives from the shortest one the wait
 * that is used. For Plasma the texts of each configuration file are loaded with the user's first,
 * keys are looked up across them in that order, and values are checked before they become a delay.
 * ChooseWait takes such a list from whichever desktop it came, and DescribeWait words its result.
 * Nothing is kept between calls, so a changed setting shows only when the files are read again.
 */
#include "linux_program/desktop_delay.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>

#include "platform/qt/own_file.h"

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A '\r' is taken off only at the end, where a CRLF line leaves it once the text is split at
    // '\n'.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A group's header or a key without the flags KConfig allows after it ("[$i]", "[$e]").
std::string_view WithoutFlags(std::string_view text) {
    // Each round cuts one flag group off the end, so "Timeout[$i][$e]" becomes "Timeout[$i]" and
    // then "Timeout". A plain "[Daemon]" also ends in "]" but has no "[$", and is returned whole.
    for (;;) {
        text = Trim(text);
        if (!text.ends_with("]")) return text;
        const std::size_t open = text.rfind("[$");
        if (open == std::string_view::npos) return text;
        text = text.substr(0, open);
    }
}

std::optional<long long> WholeNumber(std::string_view text) {
    text = Trim(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to fill the whole text: "5 min" and "5.5" stop early and are refused, as is a
    // value too large for long long.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// nullopt means neither true nor false, which leaves the default to the caller.
std::optional<bool> Truth(std::string_view text) {
    text = Trim(text);
    if (text == "true" || text == "on" || text == "yes" || text == "1") return true;
    if (text == "false" || text == "off" || text == "no" || text == "0") return false;
    return std::nullopt;
}

// The first of the texts (the most important first) that has `key` in `group`.
std::optional<std::string> Cascaded(const std::vector<std::string>& texts, std::string_view group,
                                    std::string_view key) {
    // A key that is present with an empty value counts as found and hides the same key in later
    // texts.
    for (const std::string& text : texts)
        if (auto value = KConfigValue(text, group, key)) return value;
    return std::nullopt;
}

// Delays longer than a day are taken for none: no show waits that long.
constexpr long long kLongest = 24 * 3600;

// Compares whole names between colons: "ubuntu:GNOME" has GNOME in its second round, while
// "GNOME-Classic" alone does not match it.
bool IsListed(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (list.substr(0, colon) == name) return true;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return false;
}

// The user's file and each system one, the user's first; nullopt when none is there.
std::optional<std::vector<std::string>> ConfigFiles(const qt::Environment& env,
                                                    const std::string& name) {
    std::vector<std::string> folders{qt::ConfigHome(env)};
    const std::string dirs = env("XDG_CONFIG_DIRS").value_or("");
    std::string_view rest = dirs.empty() ? std::string_view("/etc/xdg") : std::string_view(dirs);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (dir.starts_with('/')) folders.emplace_back(dir);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    // Stays nullopt until a file has been read, so that "no file at all" differs from "a file
    // without the key"; PlasmaDelays treats the two differently for the profiles.
    std::optional<std::vector<std::string>> texts;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        constexpr std::size_t kLargest = std::size_t{1} << 20;
        const qt::OwnFileRead read = qt::ReadOwnFile(AT_FDCWD, folder + "/" + name, kLargest, true);
        if (read.state != qt::OwnFileRead::State::Read) continue;
        if (!texts) texts.emplace();
        texts->push_back(read.text);
    }
    return texts;
}

}  // namespace

SessionDesktop FindSessionDesktop(const qt::Environment& env,
                                  const std::function<bool(const char*)>& on_bus) {
    // A variable that is set and not empty settles the matter: the bus is not asked, even when the
    // names in it are unknown here.
    if (const auto current = env("XDG_CURRENT_DESKTOP"); current && !current->empty()) {
        if (IsListed(*current, "GNOME")) return SessionDesktop::Gnome;
        if (IsListed(*current, "KDE")) return SessionDesktop::Plasma;
        return SessionDesktop::Other;
    }
    if (on_bus("org.gnome.Mutter.IdleMonitor") || on_bus("org.gnome.Shell"))
        return SessionDesktop::Gnome;
    if (on_bus("org.kde.KWin") || on_bus("org.kde.ksmserver")) return SessionDesktop::Plasma;
    return SessionDesktop::Other;
}

std::optional<std::string> KConfigValue(std::string_view text, std::string_view group,
                                        std::string_view key) {
    std::optional<std::string> value;
    bool in_group = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack its '\n'. Adding 1 to npos would wrap to 0, remove nothing and
        // loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view header = WithoutFlags(line);
            // Only the outer brackets are taken off, so "[AC][DPMSControl]" compares as
            // "AC][DPMSControl". The size check keeps a lone "[" from underflowing the length.
            in_group = header.size() >= 2 && header.back() == ']' &&
                       header.substr(1, header.size() - 2) == group;
            continue;
        }
        if (!in_group) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // The scan goes on after a match, so a later line overwrites an earlier one, also when the
        // group is opened a second time. The split is at the first '=', which lets a value contain
        // more of them.
        if (WithoutFlags(line.substr(0, eq)) == key) value = std::string(Trim(line.substr(eq + 1)));
    }
    return value;
}

std::vector<DesktopDelay> PlasmaDelays(const std::vector<std::string>& kscreenlockerrc,
                                       const std::optional<std::vector<std::string>>& profiles) {
    std::vector<DesktopDelay> delays;
    // The default stands in twice: for a key that is missing and for a value that cannot be read.
    const bool autolock =
        Truth(Cascaded(kscreenlockerrc, "Daemon", "Autolock").value_or("true")).value_or(true);
    const long long minutes =
        WholeNumber(Cascaded(kscreenlockerrc, "Daemon", "Timeout").value_or("5")).value_or(5);
    // The limit is compared in minutes, before any conversion: 1440 passes, 1441 adds no delay,
    // and neither does 0 or a negative number.
    if (autolock && minutes > 0 && minutes <= kLongest / 60)
        delays.push_back({std::chrono::minutes(minutes), "KDE Plasma locks the screen",
                          "\"Lock screen automatically\" in System Settings, Screen Locking"});
    // Without profiles PowerDevil writes its own at its first start: on mains power the screen
    // goes off after 10 minutes.
    const std::optional<std::string> off =
        profiles ? Cascaded(*profiles, "AC][DPMSControl", "idleTime") : std::string("600");
    // Profiles that exist but lack idleTime leave `off` empty, and then no screen-off delay is
    // added; the 600 applies only without profiles.
    if (const auto seconds = off ? WholeNumber(*off) : std::nullopt;
        seconds && *seconds > 0 && *seconds <= kLongest)
        delays.push_back({std::chrono::seconds(*seconds), "KDE Plasma turns the screen off",
                          "\"Switch off after\" in System Settings, Energy Saving, Screen "
                          "Energy Saving"});
    return delays;
}

std::vector<DesktopDelay> ReadPlasmaDelays(const qt::Environment& env) {
    // A missing kscreenlockerrc becomes an empty list, which yields the locker's defaults. The
    // profiles keep their nullopt, because PlasmaDelays needs it to choose the 600 seconds.
    return PlasmaDelays(ConfigFiles(env, "kscreenlockerrc").value_or(std::vector<std::string>{}),
                        ConfigFiles(env, "powermanagementprofilesrc"));
}

std::chrono::seconds LatestStartBefore(std::chrono::seconds delay) {
    // The two rules meet at 300 s, where both give 120. Above it the first wins (600 s gives 420),
    // below it the second (120 s gives 48, as the first is negative). For 2 s the integer division
    // gives 0, and the last term lifts it to 1 s.
    return std::max({delay - 180s, delay * 2 / 5, 1s});
}

WaitInEffect ChooseWait(std::chrono::seconds chosen, const std::vector<DesktopDelay>& delays) {
    WaitInEffect effect{chosen, chosen, std::nullopt};
    // The strict comparison keeps the earlier entry when two delays are equal.
    for (const DesktopDelay& delay : delays)
        if (!effect.first || delay.after < effect.first->after) effect.first = delay;
    // The wait is only ever shortened: with a delay of 300 s a chosen 600 s becomes 120 s, while a
    // chosen 60 s stays.
    if (effect.first) effect.wait = std::min(chosen, LatestStartBefore(effect.first->after));
    return effect;
}

std::string Duration(std::chrono::seconds time) {
    const long long s = time.count();
    // Only whole minutes are written as minutes: 90 gives "90 s" and 3600 gives "60 minutes".
    if (s >= 60 && s % 60 == 0) return std::to_string(s / 60) + (s == 60 ? " minute" : " minutes");
    return std::to_string(s) + " s";
}

std::string DescribeWait(const WaitInEffect& wait) {
    std::string text = "the show after " + Duration(wait.wait) + " of rest";
    if (!wait.first) return text;
    const DesktopDelay& first = *wait.first;
    // The desktop's delay is named even when it changes nothing; the advice to raise it comes only
    // when the wait was shortened.
    if (!wait.shortened())
        return text + " (" + first.what + " after " + Duration(first.after) + ")";
    return text + ", not " + Duration(wait.chosen) + ": " + first.what + " after " +
           Duration(first.after) + " of rest; for a longer show raise " + first.raise;
}

}  // namespace orvak::linux_program
