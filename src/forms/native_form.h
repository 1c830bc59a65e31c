// What a backend does for a form: the native hooks under the one implementation of Form
// (form_core.h), as a driver fills a table of operations. A backend makes the native window and
// the native control of each layout row, shows, moves and changes them when asked, draws what
// its images are given, and reports the user's raw input to the FormCore above it. Everything a
// form decides (which control a name means, focus and the dialog keys, the option group, the
// double-click, each image's loads, timers' intervals, the close order) is the core's; a native
// form decides nothing of it.
//
// Every hook is called on the event loop's thread, on an open form, for a row the table has and
// of the kind the hook is for (a label's text, a list's items...). A hook that the native toolkit
// fails throws PlatformError (platform/types.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "media/picture_queue.h"
#include "platform/audio_player.h"
#include "platform/file_list.h"
#include "platform/form.h"
#include "platform/layout.h"
#include "platform/types.h"

namespace orvak::forms {

// A control's row: its place in the form's table (FormSpec::controls).
using Row = std::size_t;

// The keys of a dialog, as the native layer hears them over the form.
enum class DialogKey { Tab, BackTab, Escape, Enter, Up, Down, Left, Right };

// A picture the native layer has taken on for one of its images: decoded away from the event
// loop, shown on it.
struct PictureJob {
    std::string key;  // names the file and its content, for the picture queue
    // Reads the picture's header, on a thread of the picture queue's runner: the most memory
    // its decode takes, or nothing when the budget refuses it (the load then ends as one that
    // did not decode). Without it, `bytes` is that memory.
    std::function<std::optional<std::uint64_t>()> measure;
    std::uint64_t bytes = 0;
    // Decodes, on a thread of the picture queue's runner: true when the picture decoded. Holds
    // what it needs (the open file) and lets go of it when it goes.
    std::function<bool()> decode;
    // On the event loop, after a decode that gave true and only then: the image shows the
    // picture over its box.
    std::function<void()> show;
};

class NativeForm {
public:
    virtual ~NativeForm() = default;

    // Building: the native control of each row, in the table's order, then Built once. A
    // control of the table starts as the table says (its caption, items, colours, font, place,
    // shown or hidden, enabled or not).
    virtual void MakeControl(Row row, const ControlSpec& spec) = 0;
    virtual void Built() {}
    // The controls that are never drawn.
    virtual std::unique_ptr<AudioPlayer> MakePlayer(Row row) = 0;
    virtual std::unique_ptr<FileList> MakeFileList(Row row) = 0;

    // The window (form.h says what each does).
    virtual void SetCaption(std::string_view caption) = 0;
    // Shows the window; `first`: for the first time, as designed.
    virtual void Show(bool first) = 0;
    virtual void Activate() = 0;
    virtual void SetWindowState(WindowState state) = 0;
    virtual void SetOuterBounds(const PixelRect& bounds) = 0;
    virtual void MakeTopmost() = 0;
    virtual void EmbedInto(WindowHandle parent, int width, int height) = 0;
    virtual double ClientWidth() = 0;
    virtual double ClientHeight() = 0;
    virtual WindowHandle Handle() = 0;
    // Closing: the window off the screen at once, before the form's Unload ...
    virtual void Hide() = 0;
    // ... and after it: the window and its controls let go of (timers stopped, nothing more
    // reported). Also when the form goes without closing. The last hook called.
    virtual void Release() = 0;

    // Focus: the control of the row takes the keyboard focus; the row that holds it now.
    virtual void Focus(Row row) = 0;
    virtual std::optional<Row> Focused() = 0;

    // Labels, buttons, option buttons and lists as they are now on screen. Visible and Enabled
    // are the control's own: hidden by the program or the table, not by its window's state.
    virtual void SetVisible(Row row, bool visible) = 0;
    virtual bool Visible(Row row) = 0;
    virtual void SetEnabled(Row row, bool enabled) = 0;
    virtual bool Enabled(Row row) = 0;
    virtual void SetFontSize(Row row, double points) = 0;
    // A label's text, and a list's as ListControl::Text gives it.
    virtual void SetText(Row row, std::string_view text) = 0;
    virtual std::string Text(Row row) = 0;
    // One option button alone: the core keeps the group.
    virtual void SetChosen(Row row, bool chosen) = 0;
    virtual bool Chosen(Row row) = 0;
    virtual void AddItem(Row row, std::string_view text) = 0;
    virtual int Count(Row row) = 0;
    virtual std::string Item(Row row, int index) = 0;  // 0..Count-1
    virtual int SelectedIndex(Row row) = 0;
    virtual void SetSelectedIndex(Row row, int index) = 0;  // -1 (none) .. Count-1

    // The table's twips in the form's pixels (those of Image::Move): the screen's twips per
    // device pixel.
    virtual double TwipsPerPixelX() = 0;
    virtual double TwipsPerPixelY() = 0;

    // Images. The place in pixels of the client area, fractional (form.h, Image::Move); shown
    // or hidden (an image without a picture shows nothing either way).
    virtual void PlaceImage(Row row, double left, double top, double width, double height) = 0;
    virtual void ShowImage(Row row, bool visible) = 0;
    // The device pixels the image's box covers now, as its picture is drawn (width, height).
    virtual std::pair<int, int> PictureBox(Row row) = 0;
    // The picture file named by the bytes of `path`, for a box of width x height device pixels:
    // nullopt when it cannot be opened. Nothing of it is read here, on the event loop: its
    // header is the job's to read (`measure`), away from it.
    virtual std::optional<PictureJob> AdmitPicture(Row row, std::string_view path, int width,
                                                   int height) = 0;
    // Told when the picture queue refused a load that AdmitPicture took on: its picture failed
    // before in this run.
    virtual void Refused(Row, std::string_view /*path*/) {}
    // A picture the program made (width, height > 0; width x height colours), and none.
    virtual void SetPixels(Row row, int width, int height, std::span<const Color> pixels) = 0;
    virtual void ClearPicture(Row row) = 0;

    // Timers: every `milliseconds` from now until stopped, each time reported by TimerFired
    // (unless a modal dialog of the program is up).
    virtual void StartTimer(Row row, int milliseconds) = 0;
    virtual void StopTimer(Row row) = 0;

    // The way back to the event loop for the form's pictures.
    virtual media::LoopWaker& PictureWaker() = 0;
};

}  // namespace orvak::forms
