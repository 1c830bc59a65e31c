#include "media/music_sniff.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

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

std::uint32_t Big32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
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

// --- WAV ---------------------------------------------------------------------------------------

// Every chunk header from the first after "WAVE" on, each chunk passed over by its length.
MusicCost WaveCost(ByteSource& file) {
    std::uint64_t at = 12, metadata = 0;
    for (int chunks = 0;; ++chunks) {
        std::uint8_t chunk[8];
        if (file.ReadAt(at, chunk) < sizeof chunk) return MusicCost::kWithin;
        if (chunks == kMaxWaveChunks) return MusicCost::kTooManyParts;
        const std::uint32_t length = Little32(chunk, 4);
        if (!StartsWith(chunk, 0, "data")) {
            metadata += length;
            if (metadata > kMaxWaveMetadataBytes) return MusicCost::kTooLarge;
        }
        // Its format, channels and rate: a rate too low to be sound would be made into
        // thousands of the device's samples for each of its own.
        std::uint8_t format[8];
        if (StartsWith(chunk, 0, "fmt ") && length >= sizeof format &&
            file.ReadAt(at + 8, format) == sizeof format && Little32(format, 4) < kMinWaveRate)
            return MusicCost::kTooLarge;
        at += 8 + std::uint64_t{length} + (length % 2);
    }
}

// --- MP3 ---------------------------------------------------------------------------------------

// The ID3v2 tags at the start of the file, one after another, each passed over by the size in its
// header. A header that is no tag's (a size that is not written seven bits a byte) ends the walk:
// what follows is the player's to read.
MusicCost Mp3TagCost(ByteSource& file) {
    std::uint64_t at = 0, tags = 0;
    for (int count = 0;; ++count) {
        std::uint8_t head[10];
        if (file.ReadAt(at, head) < sizeof head || !StartsWith(head, 0, "ID3"))
            return MusicCost::kWithin;
        if ((head[6] | head[7] | head[8] | head[9]) & 0x80) return MusicCost::kWithin;
        if (count == kMaxMp3Tags) return MusicCost::kTooManyParts;
        const std::uint64_t size =
            (std::uint64_t{head[6]} << 21) | (head[7] << 14) | (head[8] << 7) | head[9];
        const bool footer = head[3] >= 4 && (head[5] & 0x10) != 0;
        const std::uint64_t length = sizeof head + size + (footer ? sizeof head : 0);
        tags += length;
        if (tags > kMaxMp3TagBytes) return MusicCost::kTooLarge;
        at += length;
    }
}

// --- MIDI --------------------------------------------------------------------------------------

// The bytes of one track, read where they lie a buffer at a time. It ends at the track's length
// or at the end of the file, whichever comes first; a byte handed back is read again first.
class TrackBytes {
public:
    TrackBytes(ByteSource& file, std::uint64_t from, std::uint64_t end, std::uint64_t file_end,
               std::span<std::uint8_t> buffer)
        : file_(file),
          buffer_(buffer),
          next_(from),
          end_(end),
          limit_(std::min(end, file_end)),
          loaded_at_(from) {}

    // The next byte, or -1 at the end.
    int Next() {
        if (back_ >= 0) return std::exchange(back_, -1);
        if (next_ >= limit_) return -1;
        if (next_ >= loaded_at_ + loaded_) {
            const auto want =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), limit_ - next_));
            loaded_at_ = next_;
            loaded_ = file_.ReadAt(next_, buffer_.first(want));
            if (loaded_ == 0) {
                limit_ = next_;  // unreadable from here: as if the file ended
                return -1;
            }
        }
        return buffer_[static_cast<std::size_t>(next_++ - loaded_at_)];
    }
    void Back(int byte) { back_ = byte; }
    // Passes over `count` bytes; false when they are not all there.
    bool Skip(std::uint64_t count) {
        if (count > limit_ - next_) return false;
        next_ += count;
        return true;
    }
    // At the track's own end (not just the file's).
    bool AtTrackEnd() const { return back_ < 0 && next_ >= end_; }

private:
    ByteSource& file_;
    std::span<std::uint8_t> buffer_;
    std::uint64_t next_, end_, limit_;
    std::uint64_t loaded_at_;
    std::size_t loaded_ = 0;
    int back_ = -1;
};

// A MIDI variable-length number as the synthesizer reads it: at most four bytes; -1 when it is
// longer or cut short.
std::int64_t VariableLength(TrackBytes& in) {
    std::int64_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = in.Next();
        if (c < 0) return -1;
        value = (value << 7) | (c & 0x7F);
        if ((c & 0x80) == 0) return value;
    }
    return -1;
}

// The synthesizer keeps a tune's place in ticks of 31 bits: past that, every later event of the
// track would sound at once.
constexpr std::uint64_t kMaxMidiTick = std::numeric_limits<std::int32_t>::max();

// One track as the walk goes through it: the tick of its next event, and its running status.
struct Track {
    TrackBytes in;
    std::uint64_t tick = 0;
    int running = -1;
    bool ended = false;
};

// What a walk through a MIDI file's tracks has met so far, with the bounds it keeps.
class MidiWalk {
public:
    MidiWalk(std::uint64_t file_bytes, int division)
        : fixed_(kMidiCopies * file_bytes),
          division_(division),
          event_times_(kMaxMidiEventsPerWindow),
          note_times_(kMaxMidiNoteOnsPerWindow) {}

    std::uint64_t fixed_bytes() const { return fixed_; }

    // Reads the track's next delta time; kWithin also when the track has ended.
    MusicCost NextDelta(Track& t) {
        if (t.ended || t.in.AtTrackEnd()) {
            t.ended = true;
            return MusicCost::kWithin;
        }
        const std::int64_t delta = VariableLength(t.in);
        if (delta < 0) return MusicCost::kDamaged;
        t.tick += static_cast<std::uint64_t>(delta);
        return t.tick > kMaxMidiTick ? MusicCost::kDamaged : MusicCost::kWithin;
    }

    // The event that comes next in the track, at its tick, read and counted; the synthesizer's
    // way: running status carries on after any event, a SysEx and a meta event too.
    MusicCost Event(Track& t) {
        int status = t.in.Next();
        if (status < 0) return MusicCost::kDamaged;
        if ((status & 0x80) == 0) {
            if (t.running < 0) return MusicCost::kDamaged;
            t.in.Back(status);
            status = t.running;
        }
        t.running = status;
        std::uint64_t data = 0;
        bool note_on = false;
        if (status == 0xF0) {
            const std::int64_t length = VariableLength(t.in);
            if (length < 0 || !t.in.Skip(static_cast<std::uint64_t>(length)))
                return MusicCost::kDamaged;
            data = static_cast<std::uint64_t>(length) + 16;
        } else if (status == 0xFF) {
            const MusicCost meta = Meta(t, data);
            if (meta != MusicCost::kWithin) return meta;
        } else if (status > 0xF0) {
            return MusicCost::kDamaged;  // no other system message belongs in a file
        } else {
            const int kind = status & 0xF0;
            const int first = t.in.Next();
            const int second = kind == 0xC0 || kind == 0xD0 ? 0 : t.in.Next();
            if (first < 0 || second < 0) return MusicCost::kDamaged;
            note_on = kind == 0x90 && second != 0;
        }
        return Count(TimeAt(t.tick), note_on, data);
    }

private:
    // A meta event: its type, its length and its data, passed over but for a tempo's.
    MusicCost Meta(Track& t, std::uint64_t& data) {
        const int type = t.in.Next();
        const std::int64_t length = VariableLength(t.in);
        if (type < 0 || length < 0) return MusicCost::kDamaged;
        // The lengths the synthesizer insists on; it gives up on a file with any other.
        const auto needs = [length](std::int64_t wanted) { return length == wanted; };
        if ((type == 0x2F && !needs(0)) || (type == 0x51 && !needs(3)) ||
            (type == 0x54 && !needs(5)) || (type == 0x58 && !needs(4)) ||
            (type == 0x59 && !needs(2)))
            return MusicCost::kDamaged;
        if (type == 0x51) {
            std::uint32_t tempo = 0;
            for (int i = 0; i < 3; ++i) {
                const int c = t.in.Next();
                if (c < 0) return MusicCost::kDamaged;
                tempo = tempo << 8 | static_cast<std::uint32_t>(c);
            }
            SetTempo(t.tick, tempo);
            return MusicCost::kWithin;
        }
        if (!t.in.Skip(static_cast<std::uint64_t>(length))) return MusicCost::kDamaged;
        if (type == 0x01 || type == 0x05) data = static_cast<std::uint64_t>(length) + 16;
        if (type == 0x2F) t.ended = true;
        return MusicCost::kWithin;
    }

    // Microseconds from the start to `tick`, by the tempo changes met so far (every track's: the
    // walk meets them in the order they sound).
    double TimeAt(std::uint64_t tick) const {
        return base_micros_ + static_cast<double>(tick - base_tick_) * micros_per_tick_;
    }
    void SetTempo(std::uint64_t tick, std::uint32_t micros_per_quarter) {
        base_micros_ = TimeAt(tick);
        base_tick_ = tick;
        micros_per_tick_ = std::max(1.0, static_cast<double>(micros_per_quarter)) / division_;
    }

    // One more event at `micros`: what it adds to the memory, and to its window.
    MusicCost Count(double micros, bool note_on, std::uint64_t data) {
        held_ += kMidiEventBytes + data;
        if (held_ > kMusicBudget - fixed_) return MusicCost::kTooLarge;
        if (Crowded(event_times_, events_, micros)) return MusicCost::kTooDense;
        if (note_on && Crowded(note_times_, notes_, micros)) return MusicCost::kTooDense;
        return MusicCost::kWithin;
    }
    // Whether the event at `micros` comes less than a window after the one `times.size()` events
    // before it; `times` holds the times of the last events, `count` counts them all.
    static bool Crowded(std::vector<double>& times, std::uint64_t& count, double micros) {
        double& oldest = times[count % times.size()];
        const bool crowded =
            count >= times.size() && micros - oldest < static_cast<double>(kMidiWindowMicros);
        oldest = micros;
        ++count;
        return crowded;
    }

    const std::uint64_t fixed_;
    const double division_;
    std::uint64_t held_ = 0;
    std::uint64_t base_tick_ = 0;
    double base_micros_ = 0;
    double micros_per_tick_ = 500'000.0 / division_;  // 120 beats a minute until told
    std::vector<double> event_times_, note_times_;
    std::uint64_t events_ = 0, notes_ = 0;
};

// How many bytes of a track are read at a time.
constexpr std::size_t kTrackBufferBytes = 2048;

// The standard MIDI file in [begin, end) of `file`, whose bytes in all the player holds.
MusicCost MidiCost(ByteSource& file, std::uint64_t begin, std::uint64_t end) {
    if (kMidiCopies * file.Size() > kMusicBudget) return MusicCost::kTooLarge;
    std::uint8_t header[14];
    if (end - begin < sizeof header || file.ReadAt(begin, header) < sizeof header)
        return MusicCost::kDamaged;
    const std::span<const std::uint8_t> h(header);
    const int format = h[8] << 8 | h[9];
    const int tracks = h[10] << 8 | h[11];
    const int division = h[12] << 8 | h[13];
    // The synthesizer reads a header of six bytes, plays formats 0 to 2, and no SMPTE time.
    if (Big32(h, 4) != 6 || format > 2 || (division & 0x8000) != 0 || division == 0 || tracks == 0)
        return MusicCost::kDamaged;
    if (tracks > kMaxMidiTracks) return MusicCost::kTooManyParts;

    // The tracks' places; chunks of other kinds between them are passed over.
    std::vector<std::uint8_t> buffers(static_cast<std::size_t>(tracks) * kTrackBufferBytes);
    std::vector<Track> walked;
    walked.reserve(static_cast<std::size_t>(tracks));
    std::uint64_t at = begin + sizeof header;
    for (int chunks = 0; static_cast<int>(walked.size()) < tracks; ++chunks) {
        if (chunks == kMaxMidiChunks) return MusicCost::kTooManyParts;
        std::uint8_t chunk[8];
        if (at > end || end - at < sizeof chunk || file.ReadAt(at, chunk) < sizeof chunk)
            return MusicCost::kDamaged;
        const std::uint64_t from = at + sizeof chunk, length = Big32(chunk, 4);
        if (StartsWith(chunk, 0, "MTrk")) {
            const std::span<std::uint8_t> buffer(buffers.data() + walked.size() * kTrackBufferBytes,
                                                 kTrackBufferBytes);
            walked.push_back({TrackBytes(file, from, from + length, end, buffer)});
        }
        at = from + length;
    }

    // Every track's events in the order they sound: the track whose next event comes first
    // goes on, by a heap of the tracks on their way ordered by that event's tick.
    MidiWalk walk(file.Size(), division);
    std::vector<std::size_t> due;
    const auto later = [&walked](std::size_t a, std::size_t b) {
        return walked[a].tick > walked[b].tick;
    };
    for (std::size_t i = 0; i < walked.size(); ++i) {
        if (const MusicCost c = walk.NextDelta(walked[i]); c != MusicCost::kWithin) return c;
        if (!walked[i].ended) due.push_back(i);
    }
    std::make_heap(due.begin(), due.end(), later);
    while (!due.empty()) {
        std::pop_heap(due.begin(), due.end(), later);
        const std::size_t i = due.back();
        due.pop_back();
        Track& t = walked[i];
        for (;;) {
            if (const MusicCost c = walk.Event(t); c != MusicCost::kWithin) return c;
            if (const MusicCost c = walk.NextDelta(t); c != MusicCost::kWithin) return c;
            if (t.ended) break;
            // On with the same track while its next event comes no later than any other's.
            if (due.empty() || t.tick <= walked[due.front()].tick) continue;
            due.push_back(i);
            std::push_heap(due.begin(), due.end(), later);
            break;
        }
    }
    return MusicCost::kWithin;
}

// The standard MIDI file in the "data" chunk of a RIFF RMID file.
MusicCost RmidCost(ByteSource& file) {
    std::uint64_t at = 12;
    for (int chunks = 0; chunks < kMaxMidiChunks; ++chunks) {
        std::uint8_t chunk[8];
        if (file.ReadAt(at, chunk) < sizeof chunk) return MusicCost::kDamaged;
        const std::uint32_t length = Little32(chunk, 4);
        if (StartsWith(chunk, 0, "data"))
            return MidiCost(file, at + 8, std::min(at + 8 + length, file.Size()));
        at += 8 + std::uint64_t{length} + (length % 2);
    }
    return MusicCost::kTooManyParts;
}

}  // namespace

MusicCost JudgeMusicCost(ByteSource& file) {
    std::uint8_t head[12] = {};
    const std::span<const std::uint8_t> b(head, file.ReadAt(0, head));
    if (StartsWith(b, 0, "MThd")) return MidiCost(file, 0, file.Size());
    if (StartsWith(b, 0, "ID3")) return Mp3TagCost(file);
    if (!StartsWith(b, 0, "RIFF")) return MusicCost::kWithin;
    if (StartsWith(b, 8, "RMID")) return RmidCost(file);
    if (StartsWith(b, 8, "WAVE")) return WaveCost(file);
    return MusicCost::kWithin;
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
