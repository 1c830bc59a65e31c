/*
 * Describes the About box as constant data: its controls, their places and colours, and the form
 * that holds them. About::Show builds the window from AboutLayout, and About::OnEvent compares
 * control names with the ones spelled here, so a control renamed on one side only stops
 * responding. WebAddress hands out the same text that Label1 shows.
 */
#include "about/about_layout.h"

#include "about/about_frames.h"

#ifndef ORVAK_WEB_ADDRESS
#error "ORVAK_WEB_ADDRESS names the maker's web page; the build defines it"
#endif

namespace orvak {

namespace {

// Used both as the caption of Label1 and as the address its click opens, so the two cannot differ.
// The build has to define the macro as a string literal.
constexpr std::string_view kWebAddress = ORVAK_WEB_ADDRESS;

constexpr Color kBlack{0, 0, 0};
// The same values as the two strand colours in about_frames.cpp, which keeps its own copies; a
// change here does not reach the animation.
constexpr Color kPeach{255, 192, 128};
constexpr Color kLink{128, 128, 255};

// The pieces join into one string without line breaks, so each piece but the last ends in a blank
// to keep the words apart.
constexpr std::string_view kDisclaimer =
    "This program comes as it is, without any warranty. You use it at your own risk. You are "
    "responsible for the rights to the pictures and music that you place in its folders. The "
    "makers accept no liability for any loss or damage that its use may cause.";

// The seven animation frames lie on top of one another; all show until the first tick.
constexpr ControlSpec Frame(int index) {
    // The box has the proportions of a frame: 315 / 21 and 1125 / 75 are both 15, so the stretched
    // picture is not distorted. A new frame size needs a new box.
    return {.kind = ControlKind::Image,
            .name = "Image1",
            .index = index,
            .left = 360,
            .top = 720,
            .width = 315,
            .height = 1125};
}

// clang-format off
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::Label, .name = "lblTitle", .caption = "Orvak Screen Saver", .left = 2040,
     .top = 600, .width = 1845, .height = 480, .fore = kPeach, .back = kBlack},
    {.kind = ControlKind::Label, .name = "lblVersion", .caption = kVersionText, .left = 2160,
     .top = 1320, .width = 1605, .height = 225, .fore = kPeach, .back = kBlack},
    {.kind = ControlKind::Label, .name = "lblDisclaimer", .caption = kDisclaimer, .left = 240,
     .top = 2040, .width = 4095, .height = 1545, .fore = kPeach, .back = kBlack},
    {.kind = ControlKind::Label, .name = "Label1", .caption = kWebAddress, .left = 840,
     .top = 3480, .width = 2175, .height = 375, .fore = kLink, .back = kBlack},
    Frame(0), Frame(1), Frame(2), Frame(3), Frame(4), Frame(5), Frame(6),
    {.kind = ControlKind::Button, .name = "CmdOK", .caption = "OK", .left = 4440, .top = 1560,
     .width = 1215, .height = 495, .back = kPeach, .tab_index = 0},
    {.kind = ControlKind::Button, .name = "CmdSysInfo", .caption = "System Info", .left = 4440,
     .top = 2400, .width = 1215, .height = 495, .back = kPeach, .tab_index = 1},
    {.kind = ControlKind::Button, .name = "Command1", .caption = "Read Me", .left = 4440,
     .top = 3240, .width = 1215, .height = 495, .back = kPeach, .tab_index = 2},
    {.kind = ControlKind::Timer, .name = "Timer1", .visible = false, .interval_ms = 50},
};
// clang-format on

constexpr FormSpec kLayout{.name = "About",
                           .caption = "About Orvak Screen Saver",
                           .client_width = 5805,
                           .client_height = 4170,
                           .back = kBlack,  // what the menu text colour usually is
                           .back_system = SystemColor::MenuText,
                           .style = FormStyle::Sizable,
                           .placement = FormPlacement::CenterScreen,
                           .controls = kControls};

}  // namespace

std::string_view WebAddress() { return kWebAddress; }

// The reference is to a constant of static lifetime, so callers may keep it.
const FormSpec& AboutLayout() { return kLayout; }

}  // namespace orvak
