#include "show/form_display_layout.h"

#include <array>
#include <cstddef>

namespace orvak {

namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kYellow{255, 255, 0};
constexpr Font kMessageFont{.points = 13.5};

constexpr std::size_t kControlCount = kDisplayImages + 8;

constexpr std::array<ControlSpec, kControlCount> MakeControls() {
    std::array<ControlSpec, kControlCount> c{};
    std::size_t n = 0;
    // clang-format off
    // The tiles: placed and sized in pixels by the show itself, hidden until filled.
    for (int i = 0; i < kDisplayImages; ++i)
        c[n++] = ControlSpec{.kind = ControlKind::Image, .name = "Image1", .index = i,
                             .visible = false};
    c[n++] = ControlSpec{.kind = ControlKind::Timer, .name = "Timer1"};
    c[n++] = ControlSpec{.kind = ControlKind::Timer, .name = "Timer2", .interval_ms = 10};
    c[n++] = ControlSpec{.kind = ControlKind::Label, .name = "Label2", .left = 1200, .top = 6120,
                         .width = 13095, .height = 855, .visible = false, .fore = kYellow,
                         .back = kBlack, .font = kMessageFont};
    c[n++] = ControlSpec{.kind = ControlKind::Label, .name = "Label3", .left = 1200, .top = 7080,
                         .width = 13455, .height = 735, .visible = false, .fore = kYellow,
                         .back = kBlack, .font = kMessageFont};
    c[n++] = ControlSpec{.kind = ControlKind::ListBox, .name = "List1", .visible = false};
    c[n++] = ControlSpec{.kind = ControlKind::ListBox, .name = "List2", .visible = false};
    c[n++] = ControlSpec{.kind = ControlKind::FileList, .name = "File1", .visible = false};
    c[n++] = ControlSpec{.kind = ControlKind::AudioPlayer, .name = "MediaPlayer1", .visible = false};
    // clang-format on
    return c;
}

constexpr std::array<ControlSpec, kControlCount> kControls = MakeControls();

constexpr FormSpec kLayout{.name = "FormDisplay",
                           .caption = "",
                           .client_width = 15360,
                           .client_height = 11520,
                           .back = kBlack,
                           .style = FormStyle::ShowWindow,
                           .controls = kControls};

}  // namespace

const FormSpec& FormDisplayLayout() { return kLayout; }

}  // namespace orvak
