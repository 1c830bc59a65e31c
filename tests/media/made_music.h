// Music files the tests make: standard MIDI files of chosen shapes (real pieces of ordinary
// density, and the dense ones that cost a synthesizer seconds), and the pieces of WAVs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvak::test {

inline std::string Big16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline std::string Big32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
inline std::string Little32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// A MIDI variable-length number.
inline std::string Vlq(std::uint32_t v) {
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), static_cast<char>((v & 0x7F) | 0x80));
    return out;
}

// An event: its delta time, then its bytes.
inline std::string Ev(std::uint32_t delta, std::initializer_list<int> bytes) {
    std::string out = Vlq(delta);
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}
inline std::string Tempo(std::uint32_t delta, std::uint32_t micros_per_quarter) {
    return Ev(delta, {0xFF, 0x51, 0x03, static_cast<int>(micros_per_quarter >> 16 & 0xFF),
                      static_cast<int>(micros_per_quarter >> 8 & 0xFF),
                      static_cast<int>(micros_per_quarter & 0xFF)});
}

// A track chunk of `events` and an end of track.
inline std::string MidiTrack(const std::string& events) {
    const std::string body = events + Ev(0, {0xFF, 0x2F, 0x00});
    return "MTrk" + Big32(static_cast<std::uint32_t>(body.size())) + body;
}

// A standard MIDI file of these track chunks (and anything else put between them).
inline std::string MidiFile(const std::vector<std::string>& chunks, int division = 480,
                            int format = 1, int tracks = -1) {
    std::string out = "MThd" + Big32(6) + Big16(static_cast<unsigned>(format)) +
                      Big16(static_cast<unsigned>(tracks < 0 ? chunks.size() : tracks)) +
                      Big16(static_cast<unsigned>(division));
    for (const std::string& c : chunks) out += c;
    return out;
}

// A long piece of ordinary density, of about `bytes`: sixteen tracks, each a chord of three
// notes every sixteenth at 120 beats a minute (480 ticks a beat) with a tempo track first; its
// events are three bytes each, as most real files' are (running status, note-offs as note-ons
// of velocity 0). 3 MiB of it play for about eleven minutes.
inline std::string OrdinaryMidi(std::size_t bytes) {
    std::vector<std::string> tracks{MidiTrack(Tempo(0, 500000))};
    for (int channel = 0; channel < 16; ++channel) {
        std::string events = Ev(0, {0xC0 | channel, channel * 7 % 128});
        for (int step = 0; events.size() + 19 < bytes / 16; ++step) {
            const int key = 40 + (step * 5 + channel * 3) % 40;
            events +=
                Ev(0, {0x90 | channel, key, 80}) + Ev(0, {key + 4, 80}) + Ev(0, {key + 7, 80});
            events += Ev(120, {key, 0}) + Ev(0, {key + 4, 0}) + Ev(0, {key + 7, 0});
        }
        tracks.push_back(MidiTrack(events));
    }
    return MidiFile(tracks);
}

// `pairs` note-on and note-off pairs of one key, `ticks` apart (0: all at the same instant),
// each event three bytes.
inline std::string NotePairEvents(std::size_t pairs, std::uint32_t ticks) {
    std::string events = Ev(0, {0x90, 60, 64});
    events.reserve(pairs * 6 + 8);
    for (std::size_t i = 1; i < pairs; ++i) events += Ev(ticks, {60, 0}) + Ev(ticks, {60, 64});
    return events + Ev(ticks, {60, 0});
}

// A file of one track of them, at `division` ticks a beat and `tempo` microseconds a beat.
inline std::string NotePairs(std::size_t pairs, std::uint32_t ticks, int division = 480,
                             std::uint32_t tempo = 500000) {
    return MidiFile({MidiTrack(Tempo(0, tempo) + NotePairEvents(pairs, ticks))}, division, 0);
}

// Tracks of `notes` notes that all start at `at_tick`, dealt out to `tracks` tracks, on the
// sixteen channels; each track's notes end a beat later.
inline std::vector<std::string> NotesAtOnceTracks(int notes, int tracks = 1,
                                                  std::uint32_t at_tick = 0) {
    std::vector<std::string> chunks;
    for (int t = 0; t < tracks; ++t) {
        std::string on, off;
        for (int i = t; i < notes; i += tracks) {
            const int channel = i % 16, key = 20 + i / 16 % 100;
            on += Ev(on.empty() ? at_tick : 0, {0x90 | channel, key, 90});
            off += Ev(off.empty() ? 480 : 0, {0x80 | channel, key, 0});
        }
        chunks.push_back(MidiTrack(on + off));
    }
    return chunks;
}
inline std::string NotesAtOnce(int notes, int tracks = 1) {
    return MidiFile(NotesAtOnceTracks(notes, tracks), 480, tracks == 1 ? 0 : 1);
}

}  // namespace orvak::test
