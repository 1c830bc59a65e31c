// The fake's services: settings, registry, desktop and the program's facts, each keeping what
// it was asked for the tests to read.
#include "fake_platform.h"

#include "platform/text.h"

namespace orvak::fake {

namespace {
// Folds the ASCII case of all three names, so lookups ignore it. The 0x1f separator keeps "ab" +
// "c" apart from "a" + "bc", provided no name contains that character. Get and Put must both build
// their keys here.
std::string StoreKey(std::string_view a, std::string_view s, std::string_view k) {
    return text::LowerAscii(a) + '\x1f' + text::LowerAscii(s) + '\x1f' + text::LowerAscii(k);
}
}  // namespace

std::string FakeSettingsStore::Read(std::string_view a, std::string_view s, std::string_view k,
                                    std::string_view fallback) {
    // An empty stored value is still returned; the fallback serves only an absent one.
    auto v = Get(a, s, k);
    return v ? *v : std::string(fallback);
}

bool FakeSettingsStore::WriteAll(std::string_view a, std::string_view s,
                                 std::span<const SettingsValue> values) {
    // Snapshots for the rollback. The writes counter is left out of it and keeps counting refused
    // calls.
    const auto earlier_values = values_;
    const std::size_t earlier_keys = written_keys.size();
    for (const SettingsValue& v : values) {
        // Numbered from 0 across calls, not per call. With refuse_from_write at 2, a first call
        // with three values stores numbers 0 and 1, is refused at 2 and undoes both; writes is
        // then 3, so the next call fails at its first value.
        const int n = writes++;
        if (refuse_from_write >= 0 && n >= refuse_from_write) {
            values_ = earlier_values;
            written_keys.resize(earlier_keys);
            return false;
        }
        // Put itself touches neither writes nor written_keys, so a test can seed values without
        // disturbing either.
        Put(a, s, v.key, v.value);
        written_keys.emplace_back(v.key);
    }
    return true;
}

std::optional<std::string> FakeSettingsStore::Get(std::string_view a, std::string_view s,
                                                  std::string_view k) const {
    auto it = values_.find(StoreKey(a, s, k));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FakeSettingsStore::Put(std::string_view a, std::string_view s, std::string_view k,
                            std::string_view value) {
    values_[StoreKey(a, s, k)] = std::string(value);
}

namespace {
// The root's number leads the key, so the same path under two roots stays separate.
std::string RegKey(RegistryRoot root, std::string_view key, std::string_view name) {
    return std::to_string(static_cast<std::uint32_t>(root)) + '\x1f' + text::LowerAscii(key) +
           '\x1f' + text::LowerAscii(name);
}
}  // namespace

std::optional<RegistryValue> FakeRegistry::Query(RegistryRoot root, std::string_view key,
                                                 std::string_view name) {
    // Logged before the lookup, so misses show too, in the caller's spelling and without the root.
    queries.push_back(std::string(key) + "\\" + std::string(name));
    auto it = values_.find(RegKey(root, key, name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FakeRegistry::Set(RegistryRoot root, std::string_view key, std::string_view name,
                       RegistryValue value) {
    values_[RegKey(root, key, name)] = std::move(value);
}

void FakeRegistry::SetString(RegistryRoot root, std::string_view key, std::string_view name,
                             std::string_view text, bool with_nul) {
    // The bytes are copied without a terminator: "ab" gives two bytes, or three once with_nul adds
    // the zero.
    RegistryValue v{.type = RegistryType::Sz, .data = {text.begin(), text.end()}};
    if (with_nul) v.data.push_back(0);
    Set(root, key, name, std::move(v));
}

void FakeRegistry::SetDword(RegistryRoot root, std::string_view key, std::string_view name,
                            std::uint32_t n) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    RegistryValue v{
        .type = RegistryType::Dword,
        .data = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                 static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)}};
    Set(root, key, name, std::move(v));
}

std::optional<PixelRect> FakeDesktop::ClientRectOf(WindowHandle window) {
    auto it = host_windows.find(window);
    if (it == host_windows.end()) return std::nullopt;
    return it->second;
}

bool FakeDesktop::TopLevelWindowExists(std::string_view title) {
    if (other_top_level_titles.count(std::string(title))) return true;
    // The toolkit's own forms count only while open, shown and not embedded, and the caption must
    // match exactly, case included.
    for (FakeForm* f : toolkit.forms)
        if (f->open && f->shown && f->embedded_in == 0 && f->caption == title) return true;
    return false;
}

void FakeDesktop::SetScreenSaverRunning(bool running) {
    running_flag = running;
    calls.push_back(running ? "running 1" : "running 0");
}

void FakeDesktop::ShowPointer(bool show) {
    pointer_count += show ? 1 : -1;
    calls.push_back(show ? "pointer +" : "pointer -");
}

std::optional<bool> FakeDesktop::VerifyScreenSaverPassword(WindowHandle owner) {
    // No prompt at all is nullopt, distinct from a refusal, and leaves no trace in the logs.
    if (!has_password_prompt) return std::nullopt;
    calls.push_back("password");
    password_owners.push_back(owner);
    // Runs before the answers are looked at, so the callback can still queue the one this prompt
    // returns.
    if (during_prompt) during_prompt();
    if (password_answers.empty()) return false;
    const bool answer = password_answers.front();
    password_answers.pop_front();
    return answer;
}

bool FakeDesktop::ChangeScreenSaverPassword(WindowHandle owner) {
    if (!has_change_password) return false;
    change_password_owners.push_back(owner);
    return true;
}

void FakeDesktop::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    messages.push_back(Message{std::string(text), std::string(caption), icon});
}

bool FakeDesktop::StartProgram(std::string_view path) {
    // Only successful starts are recorded; the path must match exactly.
    if (!startable_programs.count(std::string(path))) return false;
    started_programs.emplace_back(path);
    return true;
}

void FakeDesktop::OpenAddress(std::string_view address, WindowHandle owner) {
    opened_addresses.emplace_back(address);
    // Kept in step with opened_addresses: the same index is the same call.
    address_owners.push_back(owner);
}

MediaFolders FakeProgramFacts::Media() {
    if (media) return *media;
    // With the default facts the first folder is C:\Saver\orvak\Pictures.
    const std::string beside = folder + separator + "orvak" + separator;
    return {beside + "Pictures", beside + "Music"};
}

}  // namespace orvak::fake
