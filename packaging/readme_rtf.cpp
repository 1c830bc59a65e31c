/*
 * Turns a form's visible labels into one RTF text in memory. ReadMeRtf sorts the labels, writes
 * the header and then a paragraph for each, with indent and spacing worked out from the labels'
 * places. Title and captions pass through RtfText, which decodes UTF-8 with NextCodePoint and
 * gives back plain ASCII.
 */
#include "readme_rtf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orvak {

namespace {

// The next code point of `text` from `at` (which it moves on); a byte that starts no valid
// UTF-8 sequence stands for U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    int length = first < 0x80           ? 1
                 : (first >> 5) == 0x6  ? 2
                 : (first >> 4) == 0xE  ? 3
                 : (first >> 3) == 0x1E ? 4
                                        : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return U'\uFFFD';
    }
    // The mask keeps the first byte's payload: for C3 A9 it is 0x1F, leaving 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? first : first & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Moves on by one byte, so that the byte that broke the sequence is read again as a
            // possible start.
            ++at;
            return U'\uFFFD';
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

constexpr int kHeadingRoom = 120;  // twips

void AppendUnit(std::string& out, std::uint16_t unit) {
    out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
}

}  // namespace

std::string RtfText(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, at);
        if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // RTF readers skip a bare line break, so a blank keeps the words on both sides apart.
            out += ' ';
        } else if (c < 0x10000) {
            AppendUnit(out, static_cast<std::uint16_t>(c));
        } else {
            // A surrogate pair: U+1F600 gives v = 0xF600, then the units 0xD83D and 0xDE00.
            const char32_t v = c - 0x10000;
            AppendUnit(out, static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            AppendUnit(out, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

std::string ReadMeRtf(const FormSpec& form) {
    std::vector<const ControlSpec*> labels;
    for (const ControlSpec& c : form.controls)
        if (c.kind == ControlKind::Label && c.visible) labels.push_back(&c);
    std::stable_sort(labels.begin(), labels.end(), [](const ControlSpec* a, const ControlSpec* b) {
        return a->top != b->top ? a->top < b->top : a->left < b->left;
    });
    int margin = 0;
    if (!labels.empty())
        margin = (*std::min_element(labels.begin(), labels.end(), [](auto* a, auto* b) {
                     return a->left < b->left;
                 }))->left;

    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 MS Sans Serif;}}\n"
        "{\\info{\\title " +
        RtfText(form.caption) + "}}\n";
    int bottom = 0;  // of the label before, in twips
    // With the last label ending at 400 and the next starting at 480, the space is 80, or 120 for
    // a heading; overlapping labels get 0.
    for (const ControlSpec* c : labels) {
        // A heading keeps a little room above it even where the box before reaches down to it.
        const int before = std::max(c->font.bold && bottom > 0 ? kHeadingRoom : 0, c->top - bottom);
        // \fs counts half points: 8.25 points become 16.5, rounded to 17.
        const long half_points = std::lround(c->font.points * 2);
        rtf += "{\\pard\\plain\\f0\\fs" + std::to_string(half_points) + "\\li" +
               std::to_string(c->left - margin) + "\\sb" + std::to_string(before);
        // The blank ends the control word; without it a caption's first letters or digits would be
        // read as part of it.
        rtf += c->font.bold ? "\\b " : " ";
        rtf += RtfText(c->caption) + "\\par}\n";
        bottom = c->top + c->height;
    }
    return rtf + "}\n";
}

}  // namespace orvak
