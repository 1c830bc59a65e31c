#include "show/form_display.h"

#include <cmath>
#include <string>

#include "show/form_display_layout.h"
#include "show/media_scan.h"
#include "show/tile_order.h"
#include "startup/program.h"

namespace orvak {

namespace {

constexpr int kClearedPause = 500;  // ms of black between two passes
constexpr int kClearedImages = 102;  // Image1(102) never receives a picture
constexpr std::int16_t kCountLimit = 32767;

// Runs one step of the load handling on its own: a step that fails is skipped.
template <class Step>
void Guarded(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

void CountUp(std::int16_t& count) {
    if (count < kCountLimit) ++count;
}

}  // namespace

FormDisplay::FormDisplay(Program& program) : program_(program) {}

FormDisplay::~FormDisplay() {
    if (form_ && form_->IsOpen()) form_->Close();
}

void FormDisplay::Load() {
    form_ = program_.platform().toolkit.CreateForm(FormDisplayLayout(), *this);
    LoadHandling();
}

Form& FormDisplay::form() { return *form_; }

void FormDisplay::OnEvent(const Event& event) {
    switch (event.kind) {
        case EventKind::Timer:
            if (event.control == "Timer1") Tick();
            else if (event.control == "Timer2") Placement();
            break;
        case EventKind::KeyDown:
        case EventKind::KeyPress:
        case EventKind::MouseDown:
        case EventKind::Click: HandleUserInput(); break;
        case EventKind::MouseMove: MouseMoved(event.x, event.y); break;
        case EventKind::Unload: CleanUp(); break;
        case EventKind::DblClick: break;
    }
}

void FormDisplay::Reseed() {
    program_.random().Reseed(program_.platform().clock.SecondsSinceMidnight());
}

int FormDisplay::PictureCount() { return form_->list("List1").Count(); }

int FormDisplay::Pace() const { return (program_.state().Settings.Time + 1) * 1000; }

// --- load handling ------------------------------------------------------------------------

void FormDisplay::LoadHandling() {
    SubMain& s = program_.state();
    Platform& p = program_.platform();

    Reseed();
    s.DefaultScreenDivide = 10;
    ResolveSettings();
    form_->timer("Timer1").SetInterval(Pace());
    placement_count_ = 0;
    if (!s.PreviewMode) {
        PrepareFullScreen();
    } else {
        s.MusicAllowed = false;
    }
    s.TileIndex = 0;
    for (int i = 0; i < kDisplayImages; ++i) form_->image("Image1", i).SetVisible(false);
    Reseed();

    Guarded([&] { s.TickCount = 0; });
    Guarded([&] {
        s.PicturesFolder = MediaFolder(p.facts, "Pictures");
        ScanMediaFolder(form_->file_list("File1"), s.PicturesFolder, MediaFilter::Pictures,
                        s.PictureNames, form_->list("List1"));
    });
    Guarded([&] {
        if (PictureCount() != 0) return;
        Label& message = form_->label("Label2");
        message.SetText(NoPicturesMessage(p.facts));
        message.SetVisible(true);
    });
    Guarded([&] {
        s.MusicFolder = MediaFolder(p.facts, "Music");
        ScanMediaFolder(form_->file_list("File1"), s.MusicFolder, MediaFilter::Music,
                        s.MusicNames, form_->list("List2"));
    });
    Guarded([&] {
        if (form_->list("List2").Count() != 0) return;
        Label& message = form_->label("Label3");
        message.SetText(NoMusicMessage(p.facts));
        message.SetVisible(true);
    });
    Guarded([&] { ShuffleTiles(s, program_.random()); });
    Guarded([&] { ComputeTileSize(s, form_->ClientWidth(), form_->ClientHeight()); });
    Guarded([&] { s.FirstPick = PickIndex(program_.random().Next(), PictureCount()); });
    Guarded([&] { CheckMusic(); });
}

// The settings as the show can use them. The store's defaults stand in for whatever the store
// cannot give: a field that a failed read never reached, a grid choice outside 0..10 and a
// pace outside 1..5 seconds. A Random grid (stored, or standing in) becomes 1 x 1 .. 9 x 9 for
// this run only; nothing goes back to the store.
void FormDisplay::ResolveSettings() {
    SubMain& s = program_.state();
    Platform& p = program_.platform();
    SaverSettings& set = s.Settings;
    set.ScreenDivide = s.DefaultScreenDivide;
    set.Music = 1;
    set.Time = 0;
    ReadSettings(s, p.settings, p.facts);
    if (set.RandomGrid || GridSize(set.ScreenDivide) == 0) {
        Reseed();
        set.ScreenDivide = static_cast<std::int16_t>(PickIndex(program_.random().Next(), 9));
    }
    if (set.Time < 0 || set.Time > 4) set.Time = 0;
}

// --- placement and tick -------------------------------------------------------------------

void FormDisplay::Placement() {
    if (placement_count_ == 0) {
        SubMain& s = program_.state();
        ComputeTileSize(s, form_->ClientWidth(), form_->ClientHeight());
        const TileRect r = TileRectOf(s, 0);
        form_->image("Image1", 0).Move(r.left, r.top);
        form_->timer("Timer2").SetInterval(0);
    }
    CountUp(placement_count_);
}

void FormDisplay::Tick() {
    SubMain& s = program_.state();
    Reseed();
    const int pictures = PictureCount();
    if (pictures != 0) {
        const int n = GridSize(s.Settings.ScreenDivide);
        int next_interval = Pace();
        if (s.TileIndex < n * n) {
            FillTile(s.TileIndex, pictures, s.TickCount == 0);
        } else {
            StartNewPass();
            next_interval = kClearedPause;
        }
        form_->timer("Timer1").SetInterval(next_interval);
    }
    ++s.TileIndex;
    if (s.TickCount > 0) Guarded([&] { CheckMusic(); });
    CountUp(s.TickCount);
}

void FormDisplay::FillTile(int step, int picture_count, bool first_tick) {
    SubMain& s = program_.state();
    Image& tile = form_->image("Image1", step);
    const TileRect r = TileRectOf(s, step);
    tile.Move(r.left, r.top);
    tile.SetVisible(true);
    s.PicturePick = PickIndex(program_.random().Next(), picture_count);
    if (first_tick) {
        ComputeTileSize(s, form_->ClientWidth(), form_->ClientHeight());
        const TileRect size = TileRectOf(s, 0);
        for (int i = 0; i < kDisplayImages; ++i)
            form_->image("Image1", i).Resize(size.width, size.height);
    }
    const int pick = first_tick ? s.FirstPick : s.PicturePick;
    const std::string path = s.PicturesFolder + program_.platform().facts.PathSeparator() +
                             s.PictureNames[static_cast<std::size_t>(pick)];
    // A picture that has gone since the scan, or does not decode, leaves its tile black.
    bool loaded = false;
    try {
        loaded = tile.LoadPicture(path);
    } catch (...) {
    }
    if (!loaded) tile.ClearPicture();
}

void FormDisplay::StartNewPass() {
    SubMain& s = program_.state();
    s.TileIndex = -1;
    for (int i = 0; i < kClearedImages; ++i) form_->image("Image1", i).ClearPicture();
    ShuffleTiles(s, program_.random());
}

// --- music --------------------------------------------------------------------------------

void FormDisplay::CheckMusic() {
    SubMain& s = program_.state();
    if (s.Settings.Music != 1 || !s.MusicAllowed) return;
    AudioPlayer& player = form_->player("MediaPlayer1");
    // A state that cannot be read counts as nothing playing.
    const auto state = player.PlayState();
    if (state && *state != 0 && *state != 6) return;
    const int found = form_->list("List2").Count();
    if (found == 0) return;
    const int pick = PickIndex(program_.random().Next(), found);
    player.Open(s.MusicFolder + program_.platform().facts.PathSeparator() +
                s.MusicNames[static_cast<std::size_t>(pick)]);
}

// --- input watch and exit -----------------------------------------------------------------

void FormDisplay::PrepareFullScreen() {
    SubMain& s = program_.state();
    Platform& p = program_.platform();
    start_stamp_ = static_cast<float>(p.clock.SecondsSinceMidnight());
    s.MusicAllowed = true;
    // A host that owns the window also owns the input, the pointer and the locking.
    if (s.HostOwnsInput) return;
    password_required_ =
        LeadingNumber(ReadRegistryValue(p.registry, RegistryRoot::CurrentUser,
                                        "Control Panel\\Desktop", "ScreenSaveUsePassword")) != 0;
    p.desktop.SetScreenSaverRunning(true);
    p.desktop.ShowPointer(false);
}

void FormDisplay::MouseMoved(double x, double y) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const bool unset = last_mouse_x_ == 0.0f && last_mouse_y_ == 0.0f;
    if (unset || (std::fabs(last_mouse_x_ - fx) <= 1.0f && std::fabs(last_mouse_y_ - fy) <= 1.0f)) {
        last_mouse_x_ = fx;
        last_mouse_y_ = fy;
        return;
    }
    HandleUserInput();
}

void FormDisplay::HandleUserInput() {
    SubMain& s = program_.state();
    Platform& p = program_.platform();
    if (s.PreviewMode || s.HostOwnsInput) return;
    const auto now = static_cast<float>(p.clock.SecondsSinceMidnight());
    if (now >= start_stamp_ && now < start_stamp_ + 0.5f) return;
    if (!password_required_) {
        form_->Close();
        return;
    }
    p.desktop.ShowPointer(true);
    const std::optional<bool> accepted = p.desktop.VerifyScreenSaverPassword(*form_);
    if (!accepted) {
        // No prompt on this system: the input ends the show as if no password were required.
        p.desktop.ShowPointer(false);
        form_->Close();
        return;
    }
    if (*accepted) form_->Close();
    p.desktop.ShowPointer(false);
    start_stamp_ = 100.0f;
}

void FormDisplay::CleanUp() {
    const SubMain& s = program_.state();
    if (s.PreviewMode || s.HostOwnsInput) return;
    Platform& p = program_.platform();
    p.desktop.ShowPointer(true);
    p.desktop.SetScreenSaverRunning(false);
}

}  // namespace orvak
