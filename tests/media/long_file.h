// A file of up to gigabytes for the readers that walk a file, made of a few runs of bytes, each
// repeated, and never held whole: its bytes are made as they are read. It counts what is read of
// it, which is the work a walk does beside the blocks it looks at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "media/byte_source.h"
#include "picture_bytes.h"

namespace orvak::test_files {

class LongFile final : public media::ByteSource {
public:
    // `bytes` (not empty), `times` times over, after what is there.
    LongFile& Then(const picture_bytes::Bytes& bytes, std::uint64_t times = 1) {
        runs_.push_back({bytes, times, size_});
        size_ += bytes.size() * times;
        return *this;
    }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t got = 0;
        while (got < into.size() && offset + got < size_) {
            const std::uint64_t at = offset + got;
            const auto run =
                std::upper_bound(runs_.begin(), runs_.end(), at,
                                 [](std::uint64_t a, const Run& r) { return a < r.from; }) -
                1;
            const std::uint64_t into_run = at - run->from;
            const std::uint64_t run_end = run->from + run->bytes.size() * run->times;
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(into.size() - got, run_end - at));
            for (std::size_t i = 0; i < n; ++i)
                into[got + i] = run->bytes[(into_run + i) % run->bytes.size()];
            got += n;
        }
        read_ += got;
        return got;
    }
    std::uint64_t Size() override { return size_; }

    // The bytes read of it so far.
    std::uint64_t BytesRead() const { return read_; }

private:
    struct Run {
        picture_bytes::Bytes bytes;
        std::uint64_t times, from;
    };
    std::vector<Run> runs_;
    std::uint64_t size_ = 0, read_ = 0;
};

}  // namespace orvak::test_files
