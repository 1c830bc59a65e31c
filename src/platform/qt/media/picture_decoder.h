// Pictures for the Qt backend, decoded at the size they are shown.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class QIODevice;

namespace orvak::qt {

// How many of a file's first bytes the header is looked for in (a JPEG's frame header may come
// after large metadata segments).
inline constexpr std::size_t kHeaderBytes = 256 * 1024;

// Qt's own limit on an image that its readers allocate, in MiB: the decode budget
// (picture_header.h), so that both say the same.
int AllocationLimitMiB();
// Sets Qt's readers' limit to AllocationLimitMiB(). Once per process, before any decode.
void LimitReaderAllocations();

// Whether a picture file may be decoded for a box of `box` device pixels, from its first bytes
// (up to kHeaderBytes): false when they are not the start of a JPEG, GIF or BMP, or when its
// decode would take more memory than the budget allows.
bool WorthDecoding(std::span<const std::uint8_t> head, QSize box);
// The most memory its decode takes, for a picture that WorthDecoding lets through; nullopt for
// one that it refuses.
std::optional<std::uint64_t> DecodeCost(std::span<const std::uint8_t> head, QSize box);

// Reads a JPEG, GIF (its first frame) or BMP picture from `device` (open for reading, at any
// position; it is read from its start) straight at `box` (the reader's scaled read, so a large
// photo never sits in memory at full size), turned upright by its EXIF orientation and
// stretched to exactly box.width() x box.height(), proportions not kept. Any bytes at all may
// come: a picture that WorthDecoding refuses, a damaged or cut file, give a null image, and an
// RLE bitmap is drawn by picture::DecodeRleBitmap, never by Qt's reader. Null also for an
// empty box. Safe on any thread.
QImage DecodePicture(QIODevice& device, QSize box);

// The same for a file named by the bytes of its path (not necessarily UTF-8).
QImage DecodePicture(std::string_view path, QSize box);

// The first bytes of a device (up to kHeaderBytes), read from its start; the device is left at
// its start.
std::vector<std::uint8_t> ReadHead(QIODevice& device);

}  // namespace orvak::qt
