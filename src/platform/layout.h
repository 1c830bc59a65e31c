// Layout tables: a form and its controls, written once as data and built by every backend.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/types.h"

namespace orvak {

enum class ControlKind {
    Label,         // static text, wraps within its box
    Button,        // push button
    OptionButton,  // radio button; the option buttons of one form form one group
    DropDownList,  // drop-down list, choice only
    ComboBox,      // drop-down list with an edit field; its text is empty until a choice
    ListBox,       // list of texts, one selection
    Image,         // shows a picture stretched to its own box, proportions not kept
    Shape,         // outline of a rounded rectangle, not a control that takes input
    FileList,      // hidden listing of a folder's files (never drawn)
    AudioPlayer,   // hidden audio player (never drawn)
    Timer,         // window timer (never drawn)
};

struct Font {
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    // Empty: "MS Sans Serif" where the system has it, else the closest sans-serif.
    std::string_view face = {};
};

struct ControlSpec {
    ControlKind kind = ControlKind::Label;
    std::string_view name;
    int index = -1;  // place in a control array (Image1(0) ... Image1(102)); -1 for a lone control
    std::string_view caption = {};
    // Place and size in twips within the client area (the show window's images: see Image).
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    std::optional<Color> fore = {};  // text colour; nullopt: the system's default
    std::optional<Color> back = {};  // background or face colour; nullopt: the form's or default
    Font font = {};
    int tab_index = -1;       // place in the focus order; -1: never takes the focus
    bool is_default = false;  // the form's default button
    bool is_cancel = false;   // the form's cancel button: Esc clicks it
    std::span<const std::string_view> items = {};  // initial items of lists and combo boxes
    int border_pixels = 1;                         // Shape: outline width, pixels at 96 dpi
    int interval_ms = 0;                           // Timer: initial interval, 0 = stopped
};

enum class FormStyle {
    FixedDialog,  // fixed single border, title bar without buttons
    Sizable,      // ordinary resizable frame with minimise, maximise and close buttons
    ShowWindow,   // no border, no title bar, no taskbar button, maximised on the primary monitor
};

enum class FormPlacement { CenterScreen, PlatformDefault };

// A colour of the system's scheme rather than a fixed one.
enum class SystemColor { None, MenuText };

struct FormSpec {
    std::string_view name;
    std::string_view caption;
    int client_width = 0, client_height = 0;  // twips
    Color back = {};
    SystemColor back_system = SystemColor::None;  // when set, used instead of `back`
    FormStyle style = FormStyle::FixedDialog;
    FormPlacement placement = FormPlacement::CenterScreen;
    std::span<const ControlSpec> controls = {};
};

}  // namespace orvak
