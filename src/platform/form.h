// Live forms and controls, built by a backend from a layout table.
//
// Every call is made on the program's only thread. Texts are UTF-8. Unless stated otherwise,
// setting a control's state from the program raises no event; only the user's actions and the
// timers do. A control operation that the native toolkit fails throws PlatformError (types.h);
// asking for a control the form does not have is a programming error (see Form).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio_player.h"
#include "platform/file_list.h"
#include "platform/layout.h"
#include "platform/types.h"

namespace orvak {

enum class EventKind {
    Click,        // a button, an option button, a label, a list's selection changed by the user
                  // (mouse or keys), or the form itself (a press and release over it)
    DblClick,     // a list entry or a label double-clicked: the first press and release of the
                  // double-click gave its Click, the second gives this in place of a second Click;
                  // a list's entry is selected first. A button has none: each press of a
                  // double-click on it is a Click.
    KeyDown,      // any key, also those that give no character; on the form
    KeyPress,     // a key that gives a character, after its KeyDown; on the form
    MouseDown,    // any mouse button, over the form or any of its controls
    MouseMove,    // the pointer moved over the form or any of its controls; x, y in form pixels
    Timer,        // a timer's interval has passed
    Unload,       // the form is closing: last event before its controls go
    PictureDone,  // an image's load has ended: its picture is shown, or it failed (see Image)
};

// An event as the backend delivers it. `control` points into the backend's own copy of the
// control's name and is valid only during OnEvent: a handler that keeps it copies it.
struct Event {
    EventKind kind = EventKind::Click;
    std::string_view control = {};  // empty for events of the form itself
    int index = -1;                 // control array index, -1 for a lone control
    double x = 0, y = 0;            // MouseMove only: pointer position in client pixels
};

class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void OnEvent(const Event& event) = 0;
};

class Label {
public:
    virtual ~Label() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string Text() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() = 0;
    virtual void SetFontSize(double points) = 0;
};

class Button {
public:
    virtual ~Button() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() = 0;
};

class OptionButton {
public:
    virtual ~OptionButton() = default;
    // Choosing one clears the others of the form.
    virtual void SetChosen(bool chosen) = 0;
    virtual bool Chosen() = 0;
};

// ListBox, DropDownList and ComboBox.
class ListControl {
public:
    virtual ~ListControl() = default;
    virtual void AddItem(std::string_view text) = 0;
    virtual int Count() = 0;
    virtual std::string Item(int index) = 0;  // empty outside 0..Count()-1
    // The selected entry, -1 when none. SetSelectedIndex(-1) clears the selection.
    virtual int SelectedIndex() = 0;
    virtual void SetSelectedIndex(int index) = 0;
    // ComboBox: the edit field's text (the item's text once one is chosen); lists: the
    // selected item's text or empty.
    virtual std::string Text() = 0;
};

class Image {
public:
    virtual ~Image() = default;
    // Place and size in pixels of the client area, fractional. The backend covers the pixels
    // from round(left) to round(left + width), so tiles side by side leave no gap.
    virtual void Move(double left, double top) = 0;
    virtual void Resize(double width, double height) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() = 0;
    // Loads the picture file (JPEG, GIF's first frame, BMP; upright by its EXIF orientation) at
    // the image's present size in device pixels, off the event loop, and shows it stretched over
    // the box as soon as it is decoded. Returns at once: false when the image has no size (a box
    // of no pixels: there is nothing to decode the picture for, and no PictureDone comes), the
    // file cannot be opened, is refused before decoding (see the budget below) or has failed
    // before in this run; true when the load was taken on. Every load taken on ends in one
    // PictureDone event of the image (control and index name it), delivered by the event loop
    // once the picture is shown,
    // or once the load has failed: the picture did not decode, or was not decoded within 10 s of
    // the LoadPicture. A failed load leaves the image showing what it showed before; a picture
    // that comes after its load has failed is thrown away. A file that did not decode is
    // refused at once for the rest of the run (false); one that only passed the deadline is
    // refused while its decode goes on, and taken on again once it has decoded after all.
    // Order, per form: pictures appear, and their PictureDone events come, in the order their
    // loads were asked for; no load takes another's place. The forms of the process share a few
    // decodes at once (one fewer than the processors, 1 to 4), their memory summed within one
    // limit. A later LoadPicture, SetPixels or ClearPicture of the same image, and the form's
    // closing, drop what is pending for that image: neither its picture nor its PictureDone
    // comes.
    // What the show relies on: a PictureDone comes only for a load LoadPicture took on (true),
    // exactly once, after LoadPicture has returned and from the event loop; an image's
    // PictureDone is always that of its latest load. A handler still counts only the one it
    // waits for, and waits a bounded time: a PictureDone of an image it has stopped waiting for
    // may come, and changes nothing.
    // Budget: a picture whose decode would need more than 256 MiB at any stage (the full frame
    // of a decode at full size, a progressive JPEG's coefficients) is refused from its header,
    // before anything is decoded.
    virtual bool LoadPicture(std::string_view path) = 0;
    // Shows a picture that the program made itself: width x height colours, row by row from the
    // top, each row from the left, stretched over the box as a loaded picture is.
    virtual void SetPixels(int width, int height, std::span<const Color> pixels) = 0;
    // Lets go of the picture: the image shows nothing and the form's background shows through.
    virtual void ClearPicture() = 0;
    // True once a picture is shown, or while a load of it is pending.
    virtual bool HasPicture() = 0;
};

class Shape {
public:
    virtual ~Shape() = default;
    virtual void SetVisible(bool visible) = 0;
};

class Timer {
public:
    virtual ~Timer() = default;
    // Starts the countdown anew from now; 0 stops the timer.
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() = 0;
};

enum class WindowState { Normal, Maximized };

class Form {
public:
    virtual ~Form() = default;

    // Controls by name (and index for arrays). Asking for a name that the layout does not hold,
    // or of another kind, or for a control of a closed form, is a programming error: every
    // backend, the tests' fake included, aborts.
    virtual Label& label(std::string_view name) = 0;
    virtual Button& button(std::string_view name) = 0;
    virtual OptionButton& option(std::string_view name) = 0;
    virtual ListControl& list(std::string_view name) = 0;
    virtual Image& image(std::string_view name, int index) = 0;
    Image& image(std::string_view name) { return image(name, -1); }
    virtual Shape& shape(std::string_view name) = 0;
    virtual FileList& file_list(std::string_view name) = 0;
    virtual AudioPlayer& player(std::string_view name) = 0;
    virtual Timer& timer(std::string_view name) = 0;

    virtual void SetCaption(std::string_view caption) = 0;
    // Shows the form without blocking: as designed (centred, maximised...) the first time.
    virtual void Show() = 0;
    // Brings an open form to the front and gives it the focus.
    virtual void Activate() = 0;
    virtual void SetWindowState(WindowState state) = 0;
    // Outer place and size in pixels of the virtual screen.
    virtual void SetOuterBounds(const PixelRect& bounds) = 0;
    // Puts the window above every window that is not topmost, and keeps it there.
    virtual void MakeTopmost() = 0;
    // Makes the form a child of another program's window, covering (0, 0, width, height) of
    // its client area, and shows it without activating it. The form follows the host: it
    // closes (Unload) when the host window disappears; a backend that cannot learn of resizes
    // may follow them by polling a few times a second.
    virtual void EmbedInto(WindowHandle parent, int width, int height) = 0;
    // Client size in pixels.
    virtual double ClientWidth() = 0;
    virtual double ClientHeight() = 0;
    virtual WindowHandle Handle() = 0;

    // Closes the form: delivers Unload, then lets go of the native window and its controls.
    // After Close no control of the form may be used. Closing a closed form does nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
};

}  // namespace orvak
