// The start-up module: the state the windows share for the life of the process, and the plain
// procedures of start-up (command line, settings, registry reader).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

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

// "<program file name without extension>.scr": the application name in the settings store.
std::string ApplicationName(ProgramFacts& facts);
// Program folder + separator + "orvak" + separator + leaf.
std::string MediaFolder(ProgramFacts& facts, std::string_view leaf);

// Reads the three settings into state.Settings (grid, music, seconds, in that order) with
// state.DefaultScreenDivide as the grid default. false on a conversion failure: reading stops
// at that key, the fields from it on and RandomGrid keep what they held.
bool ReadSettings(SubMain& state, SettingsStore& store, ProgramFacts& facts);
// Writes grid, music and seconds in that order; false at the first write the store refuses.
bool SaveSettings(const SubMain& state, SettingsStore& store, ProgramFacts& facts);
// A stored setting's text as a 16-bit number: a decimal number with blanks around it allowed,
// rounded half to even. nullopt when it is no number or falls outside -32768..32767.
std::optional<std::int16_t> ConvertSettingText(std::string_view text);

// One registry value as text, or "Not Found" for every failure (2048-byte buffer rules).
std::string ReadRegistryValue(Registry& registry, RegistryRoot root, std::string_view key_path,
                              std::string_view value_name);
// The number that a text begins with after leading blanks, 0 when it begins with none.
long long LeadingNumber(std::string_view text);

// The decimal number a text ends with (after trimming blanks); nullopt without a digit at the
// end or when it does not fit a signed 32-bit integer.
std::optional<WindowHandle> ParseWindowHandle(std::string_view text);

// Blanks at both ends removed, letters A-Z upper-cased.
std::string NormaliseCommandLine(std::string_view command_line);

enum class RunMode { Settings, FullScreen, Preview, ChangePassword, Unrecognised };
RunMode ModeOf(std::string_view normalised_command_line);

}  // namespace orvak
