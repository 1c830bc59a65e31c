/*
 * Describes a window of fixed texts as constant data. Two small helpers turn a name, a box and a
 * text into a label entry, the control table collects these entries with one button, and the form
 * entry refers to the table. ReadMe::Show hands the result to Build, and ReadMe::OnEvent knows the
 * button only by its name Command1, so a new name here needs the same change there.
 */
#include "about/readme_layout.h"

#include <string_view>

namespace orvak {

namespace {

// Shared by the form and its labels, so that a label's box does not stand out from the window
// behind it.
constexpr Color kBack{255, 224, 192};
constexpr Color kFace{255, 192, 128};

// Fields not named here, such as the index and the font, keep the defaults of ControlSpec. The
// name and text are views and not copies, so they must outlive the table; the string literals
// passed below do.
constexpr ControlSpec Text(std::string_view name, int left, int top, int width, int height,
                           std::string_view text) {
    return {.kind = ControlKind::Label,
            .name = name,
            .caption = text,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .back = kBack};
}

// Starts from Text, so a heading differs from a plain label in its bold font alone and follows any
// later change to the common fields.
constexpr ControlSpec Heading(std::string_view name, int left, int top, int width, int height,
                              std::string_view text) {
    ControlSpec c = Text(name, left, top, width, height, text);
    c.font.bold = true;
    return c;
}

// The blanks inside the texts belong to them (Label4 ends in one, Label8 and Label15 hold runs
// of them).
constexpr ControlSpec kControls[] = {
    Heading("Label1", 600, 240, 2295, 255, "Introduction"),
    Text("Label2", 600, 600, 10095, 375,
         "This screen saver displays Pictures and plays music randomly."),
    Heading("Label3", 600, 1080, 1575, 375, "Installation"),
    Text("Label4", 600, 1440, 9255, 255,
         "Step 1: Unzip the zipped file \"Orvak-ss.zip\". This will create 2 files and 1 folder. "),
    Text("Label5", 840, 1800, 3255, 375, "1. Orvak Screen Saver.scr"),
    Text("Label6", 840, 2160, 2055, 375, "2. ReadMe.doc"),
    Text("Label7", 840, 2520, 2055, 375, "3. Folder \"orvak\""),
    Text("Label8", 600, 2880, 10095, 495,
         "Copy all the files and folder to Windows folder - X:\\Windows  (eg C:\\Windows) where X "
         "is the drive where your OS is installed"),
    Heading("Label9", 600, 3360, 2295, 375, "Starting the Screen Saver"),
    Text("Label10", 600, 3720, 9975, 615,
         "Right click on Desktop, select \"Properties\" then \"Screen Saver\", in the list you "
         "will find \"Orvak Screen Saver\". Select it and then click on \"OK\""),
    Heading("Label11", 600, 4320, 1695, 375, "Key Features"),
    Text("Label12", 600, 4800, 10095, 375,
         "1. This screen saver displays Pictures and plays music randomly."),
    Text("Label13", 600, 5160, 10095, 375,
         "2. You can place your own Picture files to \"Pictures\" folder, these files will be "
         "randomly picked."),
    Text("Label14", 600, 5520, 10095, 375,
         "3. You can place your own music files (mid/midi, mp3, wav - Including mp3!!!) to "
         "\"midi\" folder, these files will be randomly picked"),
    Text("Label15", 600, 5880, 10095, 375,
         "4. You can divide the screen into 1x1, 2x2.    .   .10x10"),
    Text("Label16", 600, 6240, 10095, 255, "5. You can set the timer from 1 sec to 5 sec"),
    {.kind = ControlKind::Button,
     .name = "Command1",
     .caption = "OK",
     .left = 5040,
     .top = 6720,
     .width = 1095,
     .height = 495,
     .back = kFace,
     .tab_index = 0},
};

// The client area has to hold the outermost boxes: the widest labels end at 600 + 10095 = 10695 of
// 10845, and the button ends at 6720 + 495 = 7215 of 7425.
constexpr FormSpec kLayout{.name = "ReadMe",
                           .caption = "Read Me",
                           .client_width = 10845,
                           .client_height = 7425,
                           .back = kBack,
                           .style = FormStyle::Sizable,
                           .placement = FormPlacement::PlatformDefault,
                           .controls = kControls};

}  // namespace

const FormSpec& ReadMeLayout() { return kLayout; }

}  // namespace orvak
