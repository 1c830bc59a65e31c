// The form contract suite (tests/contract) on the fake: forms in virtual time, the user's keys
// and clicks as the fake's own actions.
#include <map>
#include <memory>
#include <vector>

#include "contract/form_driver.h"
#include "fake_platform.h"

namespace orvak::test {
namespace {

using fake::FakeForm;

// Turns each step of the contract suite into a direct call on the fake toolkit or on a FakeForm's
// records. What the fake cannot do is declared in Lacks, and the matching actions here are empty
// or return an empty rectangle.
class FakeFormDriver final : public FormDriver {
public:
    // The text is the reason a need is not met; nullopt means that the fake meets it.
    std::optional<std::string> Lacks(Need need) override {
        if (need == Need::WindowManager)
            return "the fake has no window manager: its forms close through Form::Close alone";
        if (need == Need::EventLoop)
            return "the fake has no event loop: Run returns at once, and time passes only as a "
                   "test moves it on";
        if (need == Need::Modal)
            return "the fake's message boxes are answered at once: no time passes while one is up";
        if (need == Need::Pixels)
            return "the fake places no windows: its controls keep their table's twips";
        return std::nullopt;
    }
    Form& Make(const FormSpec& spec, FormEvents& events) override {
        // The driver owns the form until it is destroyed itself. The returned reference stays good
        // when the vector grows, since only the pointers move.
        forms_.push_back(platform_.toolkit.CreateForm(spec, events));
        return *forms_.back();
    }
    void Show(Form& form) override { form.Show(); }
    int OpenForms() override { return static_cast<int>(platform_.toolkit.OpenForms().size()); }
    void Pass(int ms) override { platform_.toolkit.Advance(ms); }
    // Moves virtual time in steps of 1 ms, up to 5000. The condition is tested before each step,
    // so one that already holds costs no time, and once more at the end so that the last step
    // counts.
    bool WaitFor(const std::function<bool()>& done) override {
        for (int ms = 0; ms < 5000 && !done(); ++ms) platform_.toolkit.Advance(1);
        return done();
    }
    int Run() override { return platform_.toolkit.Run(); }
    void ShowAMessage() override {}
    void Press(Form& form, Key key) override {
        FakeForm& f = Fake(form);
        switch (key) {
            case Key::Tab: f.PressTab(true); break;
            case Key::BackTab: f.PressTab(false); break;
            case Key::Escape: f.PressEsc(); break;
            case Key::Enter: f.PressEnter(); break;
            case Key::Up: f.PressArrow(false); break;
            case Key::Down:
            case Key::Right: f.PressArrow(true); break;
        }
    }
    void Click(Form& form, std::string_view control) override { Fake(form).UserClick(control); }
    // Neither is a click of the control's: the fake's forms see nothing of them.
    void RightClick(Form&, std::string_view) override {}
    void PressAndLeave(Form&, std::string_view) override {}
    void DoubleClick(Form& form, std::string_view control) override {
        Fake(form).UserDoubleClick(control);
    }
    // Typed text is appended and drops the selection, since the result need not be an item: with
    // "5" chosen, typing "0" leaves "50" and index -1. An editable list then answers Text from
    // edit_text.
    void Type(Form& form, std::string_view combo, std::string_view text) override {
        fake::FakeList& list = Fake(form).List(combo);
        list.edit_text += text;
        list.selected = -1;
    }
    void CloseFromWindowManager(Form&) override {}
    std::string Focused(Form& form) override { return Fake(form).FocusedName(); }
    void Focus(Form& form, std::string_view control) override { Fake(form).FocusOn(control); }
    // 1440 twips to the inch at 96 pixels to the inch; FakeForm divides its table's sizes by the
    // same 15.
    double TwipsPerPixel() override { return 15.0; }
    PixelRect Place(Form&, std::string_view, int) override { return {}; }
    PixelRect Screen() override {
        return {0, 0, platform_.toolkit.screen.primary_width,
                platform_.toolkit.screen.primary_height};
    }
    // A form has outer bounds only once SetOuterBounds has run; until then the rectangle is empty.
    PixelRect Bounds(Form& form) override { return Fake(form).outer.value_or(PixelRect{}); }
    void Reveal(Form& form, std::string_view control, bool shown) override {
        Fake(form).Btn(control).visible = shown;
    }
    std::string MakePicture(std::string_view name, Color colour, int decode_ms,
                            bool fails) override {
        platform_.files.Add(
            kFolder, {.name = std::string(name), .decode_ms = decode_ms, .decode_fails = fails});
        // This full path links the steps: FakeFiles::File splits it back into folder and name, the
        // finished load stores it as the image's picture, and Shows looks the colour up by it.
        const std::string path = std::string(kFolder) + "\\" + std::string(name);
        colours_[path] = colour;
        return path;
    }
    // The file exists, so AdmitPicture accepts it and the refusal comes only when the job measures
    // it. No colour is recorded for it.
    std::string MakeRefusedPicture(std::string_view name) override {
        platform_.files.Add(kFolder, {.name = std::string(name), .header_refused = true});
        return std::string(kFolder) + "\\" + std::string(name);
    }
    std::optional<Color> Shows(Form& form, std::string_view image, int index) override {
        const fake::FakeImage& shown = Fake(form).Img(image, index);
        // A hidden image, or one less than a pixel wide or high, shows nothing even with a picture
        // loaded.
        if (!shown.visible || shown.width < 1 || shown.height < 1) return std::nullopt;
        // Pixels set directly have no file to look up, so the middle one answers. They are stored
        // row by row: for 4 x 4 the index is 2 * 4 + 2 = 10.
        if (!shown.pixels.empty())
            return shown.pixels[static_cast<std::size_t>(shown.pixels_height / 2) *
                                    static_cast<std::size_t>(shown.pixels_width) +
                                static_cast<std::size_t>(shown.pixels_width / 2)];
        const auto colour = colours_.find(shown.picture);
        if (colour == colours_.end()) return std::nullopt;
        return colour->second;
    }
    int PictureDeadlineMs() override { return 10'000; }

private:
    FakeForm& Fake(Form& form) { return platform_.toolkit.FakeOf(form); }
    // No trailing separator, because the paths are built by adding one and File looks the folder
    // up without it.
    static constexpr const char* kFolder = "C:\\Pictures";
    // Declared before forms_ so that it is destroyed after them: a FakeForm's destructor still
    // takes itself out of the toolkit's lists.
    fake::FakePlatform platform_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::map<std::string, Color> colours_;  // of each picture file made
};

}  // namespace

std::unique_ptr<FormDriver> MakeFormDriver() { return std::make_unique<FakeFormDriver>(); }

}  // namespace orvak::test
