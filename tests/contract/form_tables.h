// The layout tables of the forms that the form contract suite (form_contract_test.cpp) and the
// Linux backend's own form tests build: a dialog with one control of every kind, a shown
// default button, stacked controls, an ordinary frame, and a show window.
#pragma once

#include <string_view>

#include "platform/layout.h"

namespace orvak::test::tables {

// Tables of constants describe whole forms: an array holds one row per control, and a form
// description after it gives the window's name, size and style and takes that array as its
// controls. A test hands a form description to a backend's driver, which makes the form, and then
// finds controls by name, with an index where two rows share a name, as the two Image1 rows do.
// Row order carries meaning, since it settles which control lies over another. Each array must
// stand before the form that uses it, and changing a shared value changes every form built on it.
constexpr std::string_view kItems[] = {"one", "two", "three"};
// The parts are red, green and blue in that order, so {255, 255, 0} is yellow. These colours are
// shared: yellow on black is both the dialog's List1 and the show window's Label2, and black is
// also the background of the show window itself. A test that tells a control from its background
// by colour depends on the two staying different, so check both forms before changing a value
// here.
constexpr Color kYellow{255, 255, 0}, kBlack{0, 0, 0}, kBlue{0, 0, 255};

// clang-format off
constexpr ControlSpec kDialogControls[] = {
    {.kind = ControlKind::Label, .name = "Title", .caption = "Hello there", .left = 600, .top = 240,
     .width = 2295, .height = 255, .fore = kBlue, .font = {.points = 18, .bold = true}},
    {.kind = ControlKind::Button, .name = "Command1", .caption = "First", .left = 600, .top = 2280,
     .width = 2655, .height = 315, .tab_index = 3},
    {.kind = ControlKind::Button, .name = "Command2", .caption = "Second", .left = 600, .top = 3000,
     .width = 1095, .height = 375, .back = Color{255, 192, 128}, .tab_index = 1},
    {.kind = ControlKind::Button, .name = "Hidden0", .caption = "Hidden", .visible = false, .tab_index = 0},
    {.kind = ControlKind::ListBox, .name = "List1", .left = 4080, .top = 960, .width = 3495, .height = 2205,
     .fore = kYellow, .back = kBlack, .tab_index = 2, .items = kItems},
    {.kind = ControlKind::Button, .name = "CmdOK", .caption = "OK", .visible = false, .is_default = true},
    {.kind = ControlKind::Button, .name = "CmdCancel", .caption = "Cancel", .visible = false, .is_cancel = true},
    {.kind = ControlKind::OptionButton, .name = "Option1", .caption = "On", .left = 600, .top = 4920,
     .width = 975, .height = 495, .tab_index = 4},
    {.kind = ControlKind::OptionButton, .name = "Option2", .caption = "Off", .left = 600, .top = 5520,
     .width = 1095, .height = 495, .tab_index = 5},
    {.kind = ControlKind::DropDownList, .name = "Combo1", .left = 8000, .top = 4000, .width = 2655, .height = 315,
     .tab_index = 6, .items = kItems},
    {.kind = ControlKind::ComboBox, .name = "Combo2", .left = 8000, .top = 5000, .width = 1095, .height = 315,
     .tab_index = 7, .items = kItems},
    {.kind = ControlKind::Image, .name = "Image1", .index = 0, .left = 8880, .top = 1320, .width = 1695, .height = 1335},
    {.kind = ControlKind::Image, .name = "Image1", .index = 1, .left = 0, .top = 0, .width = 0, .height = 0},
    {.kind = ControlKind::Shape, .name = "Shape1", .left = 120, .top = 600, .width = 12135, .height = 6735,
     .fore = Color{255, 192, 128}, .border_pixels = 6},
    {.kind = ControlKind::Timer, .name = "Timer1"},
    {.kind = ControlKind::FileList, .name = "File1", .visible = false},
    {.kind = ControlKind::AudioPlayer, .name = "MediaPlayer1", .visible = false},
};
// clang-format on
constexpr FormSpec kDialog{.name = "FormTest",
                           .caption = "A test",
                           .client_width = 12465,
                           .client_height = 7965,
                           .back = {255, 224, 192},
                           .style = FormStyle::FixedDialog,
                           .controls = kDialogControls};

// clang-format off
constexpr ControlSpec kDefaultControls[] = {
    {.kind = ControlKind::ListBox, .name = "List1", .width = 2000, .height = 2000, .tab_index = 0, .items = kItems},
    {.kind = ControlKind::Button, .name = "Go", .caption = "Go", .top = 2500, .width = 1000, .height = 400,
     .tab_index = 1, .is_default = true},
};
// clang-format on
constexpr FormSpec kVisibleDefault{.name = "FormDefault",
                                   .caption = "",
                                   .client_width = 4000,
                                   .client_height = 4000,
                                   .controls = kDefaultControls};

// A button, a label over it later in the table, and another label over that one's right half.
// clang-format off
constexpr ControlSpec kLayerControls[] = {
    {.kind = ControlKind::Button, .name = "Front", .caption = "Front", .width = 1500, .height = 600},
    {.kind = ControlKind::Label, .name = "Back", .caption = "Back", .width = 3000, .height = 600},
    {.kind = ControlKind::Label, .name = "Over", .caption = "Over", .left = 1500, .width = 1500, .height = 600},
};
// clang-format on
constexpr FormSpec kLayers{.name = "FormLayers",
                           .caption = "",
                           .client_width = 4000,
                           .client_height = 2000,
                           .controls = kLayerControls};
// This form takes the same control rows as kLayers and has the same client size, so apart from the
// name only the style differs, and a difference in behaviour between the two comes from the window
// being sizable. An edit to kLayerControls reaches both forms. The rows span 0 to 1500 for Front,
// 0 to 3000 for Back and 1500 to 3000 for Over, so a point at 500 across lies in Front and Back,
// one at 2000 in Back and Over, and one at 3500 in no control.
constexpr FormSpec kSizable{.name = "FormSizable",
                            .caption = "",
                            .client_width = 4000,
                            .client_height = 2000,
                            .style = FormStyle::Sizable,
                            .controls = kLayerControls};

// clang-format off
constexpr ControlSpec kShowControls[] = {
    {.kind = ControlKind::Image, .name = "Image1", .index = 0, .left = 1500, .top = 750, .width = 1500, .height = 1500},
    {.kind = ControlKind::Image, .name = "Image1", .index = 1},
    {.kind = ControlKind::Label, .name = "Label2", .caption = "message", .left = 1200, .top = 6120, .width = 13095,
     .height = 855, .fore = kYellow, .back = kBlack},
    {.kind = ControlKind::Timer, .name = "Timer1"},
};
// clang-format on
constexpr FormSpec kShow{.name = "FormShow",
                         .caption = "",
                         .client_width = 15360,
                         .client_height = 11520,
                         .back = kBlack,
                         .style = FormStyle::ShowWindow,
                         .controls = kShowControls};

}  // namespace orvak::test::tables
