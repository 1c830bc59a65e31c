/*
 * Reads a registry value and hands it on as UTF-8 text. The data is first split into one code per
 * character, then checked for length, padded, turned into digits if it is a number, shortened by
 * one and encoded again. Lengths are counted in characters, not in UTF-8 bytes. LeadingNumber
 * stands apart and takes a number from the front of a text.
 */
#include "startup/registry_reader.h"

#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace orvak {

namespace {

// The characters of a value as the narrow interface would give them, one code per character.
std::vector<char32_t> CharactersOf(const RegistryValue& value) {
    std::vector<char32_t> out;
    const auto& d = value.data;
    if (!IsStringType(value.type)) {
        for (std::uint8_t b : d) out.push_back(b);
        return out;
    }
    for (std::size_t i = 0; i < d.size();) {
        const std::uint8_t b = d[i];
        // The lead byte tells how many continuation bytes must follow; 0x80 to 0xBF cannot lead
        // and so stand for themselves.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        bool whole = extra > 0;
        for (int k = 1; whole && k <= extra; ++k)
            whole = i + k < d.size() && (d[i + k] & 0xC0) == 0x80;
        if (!whole) {  // a lone byte stands for itself
            out.push_back(b);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three more
        // bytes. C3 A9 becomes 0xE9.
        char32_t c = static_cast<char32_t>(b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (d[i + k] & 0x3F);
        out.push_back(c);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ReadRegistryValue(Registry& registry, RegistryRoot root, std::string_view key_path,
                              std::string_view value_name) {
    static constexpr std::size_t kBufferSize = 2048;
    static constexpr const char* kNotFound = "Not Found";
    const auto value = registry.Query(root, key_path, value_name);
    if (!value) return kNotFound;
    // The buffer holds 2048 blanks before the query; the data lands at its start.
    std::vector<char32_t> buffer = CharactersOf(*value);
    const std::size_t byte_count = buffer.size();
    if (byte_count == 0 || byte_count > kBufferSize) return kNotFound;
    // The padding lets the number branch read four entries even when fewer bytes were stored.
    buffer.resize(kBufferSize, U' ');

    std::vector<char32_t> text;
    if (value->type == RegistryType::Dword) {
        std::uint32_t n = 0;
        // The lowest byte comes first in the data, so folding starts at the last: 2C 01 00 00
        // gives 300.
        for (int i = 3; i >= 0; --i) n = (n << 8) | (static_cast<std::uint32_t>(buffer[i]) & 0xFF);
        std::string digits = std::to_string(n);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        for (char c : digits) text.push_back(static_cast<char32_t>(c));
    } else {
        text = buffer;
    }
    // The last character is dropped, which for a string stored with its terminating null is that
    // null. Four bytes leave room for three digits, so the number 7 comes out as 007.
    const std::size_t keep = byte_count - 1;
    if (text.size() > keep) text.resize(keep);
    std::string out;
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

long long LeadingNumber(std::string_view text) {
    while (!text.empty() && text::IsBlank(text.front())) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long n = 0;
    for (char c : text) {
        if (!text::IsDigit(c)) break;
        // Once n reaches 10^12 further digits are skipped, so it cannot overflow. "-12abc" gives
        // -12.
        if (n < 1000000000000LL) n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

}  // namespace orvak
