#!/usr/bin/env python3
"""Media files made to hold the show up, and what each may cost it.

Each file is small on disk or sparse (gigabytes that take a few kilobytes), made where the test
wants it. Both builds' tests and benchmarks take the files and their limits from here:

    hostile_files.py list                 the names of the files, one a line
    hostile_files.py limits NAME          NAME's line of the table, its fields parted by tabs:
                                            kind outcome gap_ms memory_mib cpu_percent file what
    hostile_files.py make NAME FOLDER     writes NAME's file into FOLDER, prints its path

kind: "picture" (it goes into the pictures folder) or "music" (into the music folder, the
music on). outcome: "refused" (the show goes on without it), "shows" (it shows in a tile; the
pictures folder holds it alone) or "plays" (it is heard). The limits are what the show with the
file may cost beyond the same show with a small sample tune instead: the longest turn of its
event loop (how long a key could wait), the peak memory it adds, and its processes' CPU over the
run as a share of one core. They are bounds for a fault, far above what the show costs; the
benchmarks measure the costs themselves.
"""

import math
import os
import struct
import subprocess
import sys

MIB = 1 << 20

# --- MIDI ------------------------------------------------------------------------------------


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(events):
    body = events + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def midi(tracks, fmt=1, division=480):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


TEMPO_120 = b"\x00\xff\x51\x03\x07\xa1\x20"


def dense_midi(path):
    # One track of note-on and note-off pairs of one key, all at the same instant: 1.9 MiB of
    # events that a synthesizer must render in one go.
    pair = b"\x00\x3c\x00\x00\x3c\x40"  # running status: off, then on again
    pairs = (19 * MIB // 10) // len(pair)
    events = TEMPO_120 + b"\x00\x90\x3c\x40" + pair * pairs + b"\x00\x3c\x00"
    write(path, midi([track(events)], fmt=0))


def long_midi(path):
    # A long piece of ordinary density, 3 MiB: a tempo track and sixteen tracks, each a chord of
    # three notes every sixteenth at 120 beats a minute, as real multi-track pieces are written
    # (running status, note-offs as note-ons of velocity 0). It plays for about eleven minutes.
    tracks = [track(TEMPO_120)]
    per_track = 3 * MIB // 16
    for channel in range(16):
        events = bytearray(b"\x00" + bytes([0xC0 | channel, channel * 7 % 128]))
        step = 0
        while len(events) + 19 < per_track:
            key = 40 + (step * 5 + channel * 3) % 40
            events += bytes([0, 0x90 | channel, key, 80, 0, key + 4, 80, 0, key + 7, 80])
            events += vlq(120) + bytes([key, 0, 0, key + 4, 0, 0, key + 7, 0])
            step += 1
        tracks.append(track(bytes(events)))
    write(path, midi(tracks))


# --- WAV -------------------------------------------------------------------------------------


def tone(seconds, rate=22050):
    samples = int(seconds * rate)
    return b"".join(
        struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / rate))) for i in range(samples)
    ), rate


def wave_behind(path, chunks, chunk_bytes, riff_size=None):
    # A WAV whose sound comes after `chunks` metadata chunks of `chunk_bytes` each, their
    # contents left as holes of the file.
    sound, rate = tone(3)
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(b"RIFF\0\0\0\0WAVE" + fmt)
        for _ in range(chunks):
            f.write(b"LIST" + struct.pack("<I", chunk_bytes))
            f.seek(chunk_bytes, os.SEEK_CUR)
        f.write(b"data" + struct.pack("<I", len(sound)) + sound)
        size = f.tell() - 8
        f.seek(4)
        f.write(struct.pack("<I", min(size, 0xFFFFFFFF) if riff_size is None else riff_size))


def wave_slow(path):
    # Three seconds of a tone, its format saying one sample a second: six hours of sound that a
    # player would convert to its device's rate.
    sound, _ = tone(3)
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 1, 2, 2, 16)
    write(path, b"RIFF" + struct.pack("<I", 4 + len(fmt) + 8 + len(sound)) + b"WAVE" + fmt
          + b"data" + struct.pack("<I", len(sound)) + sound)


def wave_chunks(path):
    wave_behind(path, 997, 16 * MIB, riff_size=0xFFFFFFFF)


def wave_metadata(path):
    wave_behind(path, 1, 15 * MIB)


# --- MP3 -------------------------------------------------------------------------------------


def mp3_behind_tag(path, tag_bytes):
    # The sample MP3's frames behind an ID3v2 tag of `tag_bytes` in all: one private frame whose
    # contents are left as holes of the file, as a cover picture's place would be.
    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples",
                          "Music", "swell.mp3")
    with open(sample, "rb") as f:
        frames = f.read()
    if frames[:3] == b"ID3":
        frames = frames[10 + sum(b << (21 - 7 * i) for i, b in enumerate(frames[6:10])):]
    size = tag_bytes - 10
    synchsafe = bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))
    with open(path, "wb") as f:
        f.write(b"ID3\x03\x00\x00" + synchsafe)
        f.write(b"PRIV" + struct.pack(">I", size - 10) + b"\x00\x00" + b"orvak\x00")
        f.seek(tag_bytes)
        f.write(frames)


def mp3_tag(path):
    mp3_behind_tag(path, 250 * MIB)


def mp3_cover(path):
    mp3_behind_tag(path, 12 * MIB)


# --- Pictures --------------------------------------------------------------------------------


def small_jpeg(rgb=(30, 210, 210), width=16, height=12):
    ppm = b"P6 %d %d 255\n" % (width, height) + bytes(rgb) * (width * height)
    return subprocess.run(["cjpeg", "-quality", "90"], input=ppm, capture_output=True,
                          check=True).stdout


def jpeg_comments(path):
    # 4,096 comment segments of 64 KiB before a small frame: 256 MiB, nearly all of it holes
    # (a block of the disk for each segment's marker).
    frame = small_jpeg()
    segment = 2 + 0xFFFF
    with open(path, "wb") as f:
        f.write(b"\xff\xd8")
        for i in range(4096):
            f.seek(2 + i * segment)
            f.write(b"\xff\xfe\xff\xff")
        f.seek(2 + 4096 * segment)
        f.write(frame[2:])


def jpeg_fill(path):
    # 24 MiB of fill bytes before the markers of a small frame.
    frame = small_jpeg()
    with open(path, "wb") as f:
        f.write(b"\xff\xd8")
        block = b"\xff" * MIB
        for _ in range(24):
            f.write(block)
        f.write(frame[2:])


def gif_sub_blocks(path):
    # A 1 x 1 GIF whose second frame is coded in 2.1 million sub-blocks of one byte.
    head = (b"GIF89a" + struct.pack("<HH", 1, 1) + b"\x80\x00\x00" + b"\xff\x00\x00\x00\x00\x00"
            + b"\x2c" + struct.pack("<HHHH", 0, 0, 1, 1) + b"\x00\x02\x02\x44\x01\x00")
    with open(path, "wb") as f:
        f.write(head + b"\x2c" + struct.pack("<HHHH", 0, 0, 1, 1) + b"\x00\x02")
        f.write(b"\x01\x44" * 2_100_000)
        f.write(b"\x00\x3b")


def photo_35mp(path):
    # A camera's 35-megapixel photo saved as a progressive JPEG without chroma subsampling.
    width, height = 7216, 4856
    row = bytes((30, 210, 210)) * width
    ppm = b"P6 %d %d 255\n" % (width, height) + row * height
    jpeg = subprocess.run(["cjpeg", "-quality", "90", "-progressive", "-sample", "1x1"],
                          input=ppm, capture_output=True, check=True).stdout
    write(path, jpeg)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


# The table. The colour of the pictures that show is (30, 210, 210).
# name: kind, outcome, gap_ms, memory_mib, cpu_percent, file, what, make
TABLE = {
    "dense_midi": ("music", "refused", 250, 64, 25, "dense.mid",
                   "a MIDI file of 1.9 MiB, 330,000 notes of one key at one instant", dense_midi),
    "long_midi": ("music", "plays", 250, 80, 50, "long piece.mid",
                  "a MIDI piece of 3 MiB in seventeen tracks, eleven minutes long", long_midi),
    "wave_chunks": ("music", "refused", 250, 64, 25, "chunks.wav",
                    "a WAV behind 997 metadata chunks of 16 MiB (16 GiB, sparse)", wave_chunks),
    "wave_metadata": ("music", "plays", 250, 64, 25, "tagged.wav",
                      "a WAV behind 15 MiB of metadata (sparse)", wave_metadata),
    "wave_slow": ("music", "refused", 250, 64, 25, "slow.wav",
                  "a WAV of three seconds of sound whose format says one sample a second",
                  wave_slow),
    "mp3_tag": ("music", "refused", 250, 64, 25, "tagged.mp3",
                "an MP3 behind an ID3 tag of 250 MiB (sparse)", mp3_tag),
    "mp3_cover": ("music", "plays", 250, 64, 25, "cover.mp3",
                  "an MP3 behind an ID3 tag of 12 MiB, as a large cover picture (sparse)",
                  mp3_cover),
    "jpeg_comments": ("picture", "refused", 250, 32, 25, "comments.jpg",
                      "a JPEG behind 4,096 comments of 64 KiB (256 MiB, sparse)", jpeg_comments),
    "jpeg_fill": ("picture", "refused", 250, 32, 25, "fill.jpg",
                  "a JPEG behind 24 MiB of fill bytes", jpeg_fill),
    "gif_sub_blocks": ("picture", "refused", 250, 32, 25, "sub-blocks.gif",
                       "a GIF whose second frame is 2.1 million one-byte sub-blocks",
                       gif_sub_blocks),
    "photo_35mp": ("picture", "shows", 250, 300, 400, "camera 35 MP.jpg",
                   "a 35-megapixel progressive JPEG without chroma subsampling", photo_35mp),
}


def main(argv):
    if len(argv) == 2 and argv[1] == "list":
        print("\n".join(TABLE))
        return 0
    if len(argv) == 3 and argv[1] == "limits" and argv[2] in TABLE:
        kind, outcome, gap, memory, cpu, name, what, _ = TABLE[argv[2]]
        print("\t".join(str(field) for field in (kind, outcome, gap, memory, cpu, name, what)))
        return 0
    if len(argv) == 4 and argv[1] == "make" and argv[2] in TABLE:
        row = TABLE[argv[2]]
        path = os.path.join(argv[3], row[5])
        row[7](path)
        print(path)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
