// A file's bytes, read where they lie. The readers of src/media walk a file by its own lengths
// and seek past what they do not need, so that a header far into a file costs a few small reads
// and no file is ever read whole into memory to be judged. Each backend implements it over its
// files (POSIX pread, Win32 ReadFile, a Qt device); tests and fuzzers over bytes in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvak::media {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to into.size() bytes from `offset` on, into `into`; the number read, which is fewer only
    // at the end of the file (0 from there on) or when the file cannot be read.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    // The file's length in bytes; 0 when it cannot be known.
    virtual std::uint64_t Size() = 0;
};

// Bytes held in memory, as a source.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t n =
            std::min<std::size_t>(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
        return n;
    }
    std::uint64_t Size() override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace orvak::media
