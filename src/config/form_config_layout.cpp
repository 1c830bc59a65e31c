/*
 * Describes the settings dialog as constant data: a flat table of controls and the form entry that
 * refers to it. FormConfig::Show builds the window from it, and Load then fills what has no
 * content here: the folder lines, the counts, the notes and the two file lists. FormConfig finds
 * its controls and tells their events apart by the name strings used here. A name changed on one
 * side only makes a lookup abort the program, or leaves a click without effect.
 */
#include "config/form_config_layout.h"

#include <string_view>

namespace orvak {

namespace {

// Text colour of the title, the two panel headings and the two folder lines.
constexpr Color kBlue{0, 0, 255};
// Serves both as the text colour of two labels and as the background of the two file lists, whose
// entries are yellow.
constexpr Color kBlack{0, 0, 0};
constexpr Color kYellow{255, 255, 0};

// The order is part of the meaning: FormConfig turns a selected item into a setting by adding its
// position to the first value of the setting's row, and does the reverse when the dialog opens.
// "3x3" at position 2 therefore stands for first + 2, and "Random" at position 10 for first + 10.
// An item put in between would shift the meaning of those after it, and a position past the row's
// last value counts as no selection.
constexpr std::string_view kGridItems[] = {"1x1", "2x2", "3x3", "4x4",   "5x5",   "6x6",
                                           "7x7", "8x8", "9x9", "10x10", "Random"};
// Position gives the value here too, but Combo2 has an edit field, and FormConfig reads its text
// before it looks at the selection. Each item must therefore stay in the form that reading
// accepts, a number alone or followed by "Sec". "4 Sec" yields first + 4 - 1, the same value as
// position 3. Text in another form is not matched to the selected item, and the setting then stays
// as it was.
constexpr std::string_view kSecondsItems[] = {"1 Sec", "2 Sec", "3 Sec", "4 Sec", "5 Sec"};

// Only the weight is set; the size and the rest keep the defaults of Font.
constexpr Font kBold{.bold = true};
// Used for the two notes on where to put files, whose size Load sets to 6 when the dialog opens.
constexpr Font kItalic{.italic = true};

// Gives an outline only: the controls inside a frame are separate entries placed relative to the
// form, so moving a frame does not move them. Shape2 encloses the other four, running from 120 to
// 120 + 12135 = 12255 across and from 600 to 600 + 6735 = 7335 down, which leaves the row of
// buttons at 7440 below it. The border is given in pixels, unlike the position and size.
constexpr ControlSpec Frame(std::string_view name, int left, int top, int width, int height) {
    return {.kind = ControlKind::Shape,
            .name = name,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .fore = kConfigAccent,
            .border_pixels = 6};
}

// clang-format off
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::Label, .name = "Label9", .caption = "Orvak Screen Saver        ",
     .left = 4440, .top = 120, .width = 4095, .height = 495, .fore = kBlue, .back = kConfigBack,
     .font = {.points = 18}},
    Frame("Shape2", 120, 600, 12135, 6735),
    Frame("Shape3", 360, 960, 3135, 2775),
    Frame("Shape1", 360, 4080, 3135, 2295),
    Frame("Shape4", 3720, 720, 8295, 3135),
    Frame("Shape5", 3720, 3960, 8295, 3255),

    // The display panel.
    {.kind = ControlKind::Label, .name = "Label17", .caption = "Display Information",
     .left = 720, .top = 1200, .width = 2415, .height = 375, .fore = kBlue, .back = kConfigBack,
     .font = kBold},
    {.kind = ControlKind::Label, .name = "Label12", .caption = "Divide Screen Into", .left = 600,
     .top = 1920, .width = 1815, .height = 495, .fore = kBlack, .back = kConfigBack},
    {.kind = ControlKind::DropDownList, .name = "Combo1", .left = 600, .top = 2280,
     .width = 2655, .height = 315, .tab_index = 8, .items = kGridItems},
    {.kind = ControlKind::Label, .name = "Label14", .caption = "Display Image for ", .left = 600,
     .top = 2880, .width = 1575, .height = 375, .fore = kBlack, .back = kConfigBack},
    {.kind = ControlKind::ComboBox, .name = "Combo2", .left = 2160, .top = 2880, .width = 1095,
     .height = 315, .tab_index = 11, .items = kSecondsItems},

    // The music panel.
    {.kind = ControlKind::Label, .name = "Label13", .caption = "Music", .left = 720, .top = 4320,
     .width = 1575, .height = 495, .fore = kBlue, .back = kConfigBack, .font = kBold},
    {.kind = ControlKind::OptionButton, .name = "Option1", .caption = "On", .left = 600,
     .top = 4920, .width = 975, .height = 495, .back = kConfigBack, .tab_index = 4},
    {.kind = ControlKind::OptionButton, .name = "Option2", .caption = "Off", .left = 600,
     .top = 5520, .width = 1095, .height = 495, .back = kConfigBack, .tab_index = 5},
    {.kind = ControlKind::Button, .name = "Command3", .caption = "Test Music", .left = 1800,
     .top = 5160, .width = 975, .height = 495, .tab_index = 6},
    {.kind = ControlKind::Button, .name = "Command4", .caption = "Stop", .left = 2880,
     .top = 5160, .width = 495, .height = 495, .tab_index = 7},

    // The pictures panel.
    {.kind = ControlKind::ListBox, .name = "List1", .left = 4080, .top = 960, .width = 3495,
     .height = 2205, .fore = kYellow, .back = kBlack, .tab_index = 1},
    {.kind = ControlKind::Label, .name = "Label10", .left = 7920, .top = 960, .width = 3975,
     .height = 495, .fore = kBlue, .back = kConfigBack, .font = kBold},
    {.kind = ControlKind::Image, .name = "Image1", .left = 8880, .top = 1320, .width = 1695,
     .height = 1335},
    // Label3 also takes the no-music message: its box is all of the free space between the
    // list, the preview, the count and the picture note, so that the message (with a folder of
    // some 50 characters) can be read whole in three lines. The count stands level with it.
    {.kind = ControlKind::Label, .name = "Label3", .caption = "Number of jpg/jpeg/gif/bmp files:",
     .left = 7680, .top = 2655, .width = 3300, .height = 585, .back = kConfigBack},
    {.kind = ControlKind::Label, .name = "Label4", .left = 11040, .top = 2655, .width = 615,
     .height = 375, .back = kConfigBack, .font = kBold},
    {.kind = ControlKind::Label, .name = "Label15", .left = 3960, .top = 3240, .width = 7815,
     .height = 495, .back = kConfigBack, .font = kItalic},

    // The music files panel.
    {.kind = ControlKind::ListBox, .name = "List2", .left = 4080, .top = 4200, .width = 3495,
     .height = 2400, .fore = kYellow, .back = kBlack, .tab_index = 2},
    {.kind = ControlKind::Label, .name = "Label11", .left = 7920, .top = 4200, .width = 3975,
     .height = 495, .fore = kBlue, .back = kConfigBack, .font = kBold},
    {.kind = ControlKind::Label, .name = "Label6",
     .caption = "Number of midi/mid/mp3/wav files in the directory:", .left = 7920, .top = 5040,
     .width = 3855, .height = 375, .back = kConfigBack},
    {.kind = ControlKind::Label, .name = "Label8", .left = 11160, .top = 5400, .width = 615,
     .height = 495, .back = kConfigBack, .font = kBold},
    {.kind = ControlKind::Label, .name = "Label16", .left = 3960, .top = 6720, .width = 7935,
     .height = 375, .back = kConfigBack, .font = kItalic},

    // The buttons along the bottom.
    {.kind = ControlKind::Button, .name = "Command2", .caption = "OK", .left = 4920, .top = 7440,
     .width = 1095, .height = 375, .back = kConfigAccent, .tab_index = 3},
    {.kind = ControlKind::Button, .name = "Command5", .caption = "Cancel", .left = 6240,
     .top = 7440, .width = 1095, .height = 375, .back = kConfigAccent, .tab_index = 9},
    {.kind = ControlKind::Button, .name = "Command6", .caption = "About", .left = 10800,
     .top = 7440, .width = 1095, .height = 375, .back = kConfigAccent, .tab_index = 10},

    // Hidden: the default and cancel buttons, the folder listings, the player and the poll.
    {.kind = ControlKind::Button, .name = "CmdOK", .caption = "OK", .left = 6240, .top = 2640,
     .width = 1095, .height = 375, .visible = false, .is_default = true},
    {.kind = ControlKind::Button, .name = "CmdCancel", .caption = "Cancel", .left = 6240,
     .top = 3000, .width = 1095, .height = 375, .visible = false, .is_cancel = true},
    {.kind = ControlKind::FileList, .name = "File1", .left = 720, .top = 6600, .width = 2775,
     .height = 480, .visible = false},
    {.kind = ControlKind::FileList, .name = "File2", .left = 2520, .top = 6000, .width = 1215,
     .height = 480, .visible = false},
    {.kind = ControlKind::AudioPlayer, .name = "MediaPlayer1", .left = 8880, .top = 6360,
     .width = 1215, .height = 615, .visible = false},
    {.kind = ControlKind::Timer, .name = "Timer1", .visible = false, .interval_ms = 100},
};
// clang-format on

constexpr FormSpec kLayout{.name = "FormConfig",
                           .caption = "Orvak Screen Saver Options",
                           .client_width = 12465,
                           .client_height = 7965,
                           .back = kConfigBack,
                           .style = FormStyle::FixedDialog,
                           .placement = FormPlacement::CenterScreen,
                           .controls = kControls};

}  // namespace

// Gives the same static object on each call, so the reference stays valid for the whole run. The
// 100 ms of Timer1 in it equals kPollMs in FormConfig, which sets the interval to 0 while the
// player rests and goes back to kPollMs after waking it.
const FormSpec& FormConfigLayout() { return kLayout; }

}  // namespace orvak
