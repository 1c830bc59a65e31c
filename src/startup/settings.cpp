#include "startup/settings.h"

#include <array>
#include <vector>

#include "platform/text.h"
#include "startup/settings_table.h"

namespace orvak {

namespace {
constexpr std::string_view kSection = "Settings";
}  // namespace

std::string ApplicationName(ProgramFacts& facts) { return facts.ProgramFileStem() + ".scr"; }

std::optional<std::int16_t> ConvertSettingText(std::string_view text) {
    text = text::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Whole part, then an optional fraction; at least one digit in all.
    std::size_t i = 0;
    long long whole = 0;
    int whole_digits = 0;
    while (i < text.size() && text::IsDigit(text[i])) {
        if (whole < 1000000) whole = whole * 10 + (text[i] - '0');  // beyond any 16-bit value
        ++i;
        ++whole_digits;
    }
    // The fraction matters only for rounding: below, at or above one half, and whether
    // anything at all follows the half.
    int fraction_vs_half = -1;  // -1 below a half (or none), 0 exactly a half, 1 above
    int fraction_digits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < text.size() && text::IsDigit(text[i])) ++i;
        fraction_digits = static_cast<int>(i - start);
        if (fraction_digits > 0) {
            const std::string_view f = text.substr(start, i - start);
            if (f[0] > '5') {
                fraction_vs_half = 1;
            } else if (f[0] == '5') {
                fraction_vs_half = 0;
                for (std::size_t k = 1; k < f.size(); ++k)
                    if (f[k] != '0') fraction_vs_half = 1;
            }
        }
    }
    if (i != text.size() || whole_digits + fraction_digits == 0) return std::nullopt;
    long long value = whole;
    if (fraction_vs_half > 0 || (fraction_vs_half == 0 && (whole % 2) == 1)) ++value;
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

bool ReadSettings(SubMain& state, SettingsStore& store, ProgramFacts& facts) {
    std::array<std::string, kSettings.size()> absent_texts;
    std::array<SettingsValue, kSettings.size()> keys;
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        absent_texts[i] = std::to_string(kSettings[i].absent.In(state).value_or(0));
        keys[i] = {kSettings[i].read_key, absent_texts[i]};
    }
    const std::vector<std::string> texts = store.ReadAll(ApplicationName(facts), kSection, keys);
    if (texts.size() != keys.size()) return false;
    // In the rows' order: a text that does not convert ends the reading there.
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        const auto value = ConvertSettingText(texts[i]);
        if (!value) return false;
        state.Settings.*kSettings[i].field = *value;
    }
    NoteRandomChoice(state.Settings);
    return true;
}

bool SaveSettings(const SubMain& state, SettingsStore& store, ProgramFacts& facts) {
    std::array<std::string, kSettings.size()> texts;
    std::array<SettingsValue, kSettings.size()> values;
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        texts[i] = std::to_string(state.Settings.*kSettings[i].field);
        values[i] = {kSettings[i].write_key, texts[i]};
    }
    return store.WriteAll(ApplicationName(facts), kSection, values);
}

}  // namespace orvak
