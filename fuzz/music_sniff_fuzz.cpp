// The music readers on any bytes: no crash, no read past the file, and what is refused as over
// the music budget stays refused with more bytes after it (a file is judged by what comes first,
// so that no tail can let through what its chunks, tracks and events already refused). A file
// refused as damaged may be mended by what follows (a track cut short), so only the bounds are
// held to that.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "media/music_sniff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvak::media;
    const std::span<const std::uint8_t> bytes(data, size);
    static_cast<void>(LooksPlayable(bytes.first(std::min(size, kMusicHeadBytes))));
    MemorySource file(bytes);
    const MusicCost cost = JudgeMusicCost(file);
    if (cost == MusicCost::kTooLarge || cost == MusicCost::kTooDense ||
        cost == MusicCost::kTooManyParts) {
        std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
        longer.insert(longer.end(), 4096, 0x5A);
        MemorySource tail(longer);
        orvak::fuzz::Require(!WithinMusicBudget(tail), "refused with more bytes after it");
    }
    return 0;
}
