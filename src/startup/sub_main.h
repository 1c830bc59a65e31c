// The start-up module's shared state: what the windows share for the life of the process. The
// procedures of start-up live beside it: command_line.h, settings.h, registry_reader.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvak {

inline constexpr std::string_view kProgramTitle = "Orvak Screen Saver";
inline constexpr std::string_view kRunningTitle = "Running Screen Saver";
inline constexpr std::string_view kPreviewTitle = "Preview Screen Saver";
inline constexpr int kMaxMediaNames = 1001;
inline constexpr int kTileSlots = 103;

struct SaverSettings {
    std::int16_t ScreenDivide = 0;  // 0..9: grids 1x1..10x10; 10: Random
    std::int16_t Music = 0;         // 1 on, anything else off
    std::int16_t Time = 0;          // 0..4: 1..5 seconds per picture
    bool RandomGrid = false;
};

struct TileOrder {
    std::array<int, kTileSlots> Order{};
    std::array<int, kTileSlots> Column{};
    std::array<int, kTileSlots> Row{};
};

// The shared values of SubMain. One per program instance; no globals.
struct SubMain {
    SaverSettings Settings;
    std::int16_t DefaultScreenDivide = 0;
    bool PreviewMode = false;
    bool MusicAllowed = false;
    // A host owns the show's window and watches the input (see HostedShow): the show runs in
    // full but neither watches input nor touches the pointer or the running flag.
    bool HostOwnsInput = false;

    std::string PicturesFolder;
    std::string MusicFolder;
    std::array<std::string, kMaxMediaNames> PictureNames;
    std::array<std::string, kMaxMediaNames> MusicNames;

    TileOrder Tiles;
    double TileWidth = 0;
    double TileHeight = 0;

    int TileIndex = 0;
    std::int16_t TickCount = 0;
    int FirstPick = 0;
    int PicturePick = 0;
};

}  // namespace orvak
