#include "media/music_sniff.h"

#include <cstring>

namespace orvak::media {

namespace {

bool StartsWith(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

std::uint32_t Little32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

// The chunks of a RIFF WAVE up to its format chunk, which must be whole (16 bytes at least).
// A file that goes on past `head` with no format chunk yet is given the benefit of the doubt.
bool WaveWithFormat(std::span<const std::uint8_t> head) {
    const bool whole_file = head.size() < kMusicHeadBytes;
    std::size_t at = 12;
    while (at + 8 <= head.size()) {
        const std::uint32_t size = Little32(head, at + 4);
        if (StartsWith(head, at, "fmt ")) return size >= 16 && (at + 8 + 16 <= head.size());
        at += 8 + std::size_t{size} + (size % 2);
    }
    return !whole_file && at >= head.size();
}

// An MPEG audio frame header: 11 bits of sync, a version and a layer that exist, a bit rate
// that is not the forbidden one and a sampling rate that exists.
bool FrameHeaderAt(std::span<const std::uint8_t> b, std::size_t at) {
    if (at + 4 > b.size() || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) return false;
    const int version = (b[at + 1] >> 3) & 3, layer = (b[at + 1] >> 1) & 3;
    const int bitrate = b[at + 2] >> 4, rate = (b[at + 2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

}  // namespace

bool WithinMusicBudget(ByteSource& file) {
    std::uint8_t head[12] = {};
    const std::span<const std::uint8_t> b(head, file.ReadAt(0, head));
    const std::uint64_t size = file.Size();
    if (StartsWith(b, 0, "MThd") || (StartsWith(b, 0, "RIFF") && StartsWith(b, 8, "RMID")))
        return size <= kMaxMidiBytes;
    if (!StartsWith(b, 0, "RIFF") || !StartsWith(b, 8, "WAVE")) return true;
    std::uint64_t at = 12;
    for (int chunks = 0;; ++chunks) {
        std::uint8_t chunk[8];
        if (file.ReadAt(at, chunk) < sizeof chunk) return true;
        if (chunks == kMaxWaveChunks) return false;
        const std::uint32_t length = Little32(chunk, 4);
        if (!StartsWith(chunk, 0, "data") && length > kMaxWaveChunkBytes) return false;
        at += 8 + std::uint64_t{length} + (length % 2);
    }
}

bool LooksPlayable(std::span<const std::uint8_t> head) {
    if (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WAVE")) return WaveWithFormat(head);
    if (StartsWith(head, 0, "MThd")) return head.size() >= 14;
    if (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "RMID")) return true;
    if (StartsWith(head, 0, "ID3")) return head.size() >= 10;
    for (std::size_t at = 0; at + 4 <= head.size(); ++at)
        if (FrameHeaderAt(head, at)) return true;
    return false;
}

}  // namespace orvak::media
