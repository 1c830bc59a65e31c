// Pictures for the Qt backend, decoded at the size they are shown.
#pragma once

#include <QImage>
#include <QSize>

#include "media/picture_header.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/qt/media/unique_fd.h"

class QIODevice;

namespace orvak::qt {

// Qt's own limit on an image that its readers allocate, in MiB: the decode budget
// (picture_header.h), so that both say the same.
int AllocationLimitMiB();
// Sets Qt's readers' limit to AllocationLimitMiB(). Once per process, before any decode.
void LimitReaderAllocations();

// Whether a picture file may be decoded for a box of `box` device pixels, from its header (read
// where it lies, however far into the file): false when the file is not a JPEG, GIF or BMP, ends
// before its header, or when its decode would take more memory than the budget allows.
bool WorthDecoding(picture::ByteSource& file, QSize box);
// The same for a file held in memory.
bool WorthDecoding(std::span<const std::uint8_t> file, QSize box);
// The most memory its decode takes, for a picture that WorthDecoding lets through; nullopt for
// one that it refuses.
std::optional<std::uint64_t> DecodeCost(picture::ByteSource& file, QSize box);

// A device's bytes read where they lie (a seek, then a read); the device is left wherever the
// last read ended.
class DeviceSource final : public picture::ByteSource {
public:
    explicit DeviceSource(QIODevice& device) : device_(device) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override;
    std::uint64_t Size() override;

private:
    QIODevice& device_;
};

// The picture file named by the bytes of `path`, open for its decode at `box` device pixels,
// with the most memory that decode takes (DecodeCost); an empty `file` when it cannot be opened
// as a regular file or its header is refused (not a picture, or a decode over the memory
// budget).
struct AdmittedPicture {
    UniqueFd file;
    std::uint64_t bytes = 0;
};
AdmittedPicture AdmitPicture(std::string_view path, QSize box);

// Reads a JPEG, GIF (its first frame) or BMP picture from `device` (open for reading, at any
// position; it is read from its start) straight at `box` (the reader's scaled read, so a large
// photo never sits in memory at full size), turned upright by its EXIF orientation and
// stretched to exactly box.width() x box.height(), proportions not kept. Any bytes at all may
// come: a picture that WorthDecoding refuses, a JPEG of more scans than an encoder makes
// (picture::TooManyScans), a GIF whose frames together are over the budget
// (picture::GifFramesOverBudget), a damaged or cut file, give a null image, and an RLE bitmap is
// drawn by picture::DrawRleBitmap, never by Qt's reader. Null also for an empty box. Safe on any
// thread.
QImage DecodePicture(QIODevice& device, QSize box);

// The same for a file named by the bytes of its path (not necessarily UTF-8).
QImage DecodePicture(std::string_view path, QSize box);

}  // namespace orvak::qt
