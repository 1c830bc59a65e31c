#include "fake_platform.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvak::fake {

double FakeClock::SecondsSinceMidnight() {
    return std::fmod(start_seconds + static_cast<double>(now_ms) / 1000.0, 86400.0);
}

// --- controls ---

void FakeOption::SetChosen(bool c) {
    if (c && form)
        for (FakeOption* o : form->options) o->chosen = false;
    chosen = c;
}

std::string FakeList::Item(int i) {
    if (i < 0 || i >= Count()) return {};
    return items[static_cast<std::size_t>(i)];
}

void FakeList::SetSelectedIndex(int i) {
    if (fail_reads) throw PlatformError("list unreadable");
    selected = (i >= 0 && i < Count()) ? i : -1;
    edit_text = selected >= 0 ? items[static_cast<std::size_t>(selected)] : std::string();
}

std::string FakeList::Text() {
    if (fail_reads) throw PlatformError("list unreadable");
    if (editable) return edit_text;
    return Item(selected);
}

bool FakeImage::LoadPicture(std::string_view path) {
    const std::string file(path);
    const FakeEntry* e = toolkit->files.File(file);
    const auto late = toolkit->late_pictures.find(file);
    const bool decoding =
        late != toolkit->late_pictures.end() && late->second > toolkit->clock.now_ms;
    if (!e || e->damaged || e->hidden || toolkit->failed_pictures.count(file) || decoding) {
        toolkit->picture_log.push_back("!" + file);
        return false;
    }
    toolkit->picture_log.push_back(file);
    FakeToolkit::PendingPicture load;
    load.ticket = pending_ticket = ++toolkit->timer_sequence;
    if (e->load_never_ends) return true;
    load.order = load.ticket;
    load.image = this;
    load.path = file;
    load.width = width;
    load.height = height;
    const bool in_time = e->decode_ms <= toolkit->decode_deadline_ms;
    load.decodes = in_time && !e->decode_fails;
    load.due_ms = toolkit->clock.now_ms + (in_time ? e->decode_ms : toolkit->decode_deadline_ms);
    if (!in_time && !e->decode_fails) load.late_end_ms = toolkit->clock.now_ms + e->decode_ms;
    // After the form's earlier loads.
    for (const auto& other : toolkit->pending_pictures)
        if (other.image->form == form) load.due_ms = std::max(load.due_ms, other.due_ms);
    if (load.decodes && load.due_ms == toolkit->clock.now_ms) {
        picture = file;
        loaded_width = width;
        loaded_height = height;
    }
    toolkit->pending_pictures.push_back(std::move(load));
    return true;
}

void FakeFileList::SetPath(std::string_view folder) {
    names.clear();
    if (toolkit->listing_throws.count(std::string(folder)))
        throw PlatformError("folder listing failed");
    const auto* entries = toolkit->files.Folder(std::string(folder));
    if (!entries) return;
    std::vector<const FakeEntry*> listed;
    for (const auto& e : *entries)
        if (!e.hidden && !e.system && !e.folder) listed.push_back(&e);
    std::stable_sort(listed.begin(), listed.end(), [](const FakeEntry* a, const FakeEntry* b) {
        return text::LowerAscii(a->name) < text::LowerAscii(b->name);
    });
    for (const FakeEntry* e : listed)
        names.push_back(e->unreadable_name ? std::nullopt : std::optional<std::string>(e->name));
}

std::optional<std::string> FakeFileList::Name(int i) {
    ++name_reads;
    if (i < 0 || i >= Count()) return std::nullopt;
    return names[static_cast<std::size_t>(i)];
}

bool FakePlayer::Open(std::string_view path) {
    opened.emplace_back(path);
    if (toolkit->player_open_fails) {
        state = play_state::kStopped;
        return false;
    }
    const FakeEntry* e = toolkit->files.File(std::string(path));
    if (!e || e->damaged) {
        state = play_state::kStopped;
        return false;
    }
    state = play_state::kPlaying;
    return true;
}

void FakePlayer::Stop() {
    ++stops;
    state = play_state::kStopped;
}

std::optional<int> FakePlayer::PlayState() {
    if (toolkit->player_state_unreadable) return std::nullopt;
    return state;
}

void FakeTimer::SetInterval(int ms) {
    interval = ms < 0 ? 0 : ms;
    due_ms = toolkit->clock.now_ms + interval;
    order = ++toolkit->timer_sequence;
}

// --- forms ---

namespace {
template <class T>
std::unique_ptr<void, void (*)(void*)> Own(T* p) {
    return {p, [](void* q) { delete static_cast<T*>(q); }};
}
}  // namespace

FakeForm::FakeForm(FakeToolkit& tk, const FormSpec& s, FormEvents& ev)
    : spec(s), toolkit(tk), events(ev), caption(s.caption), lookup_(s.name) {
    handle = tk.next_handle++;
    if (s.style == FormStyle::ShowWindow) {
        client_width = tk.screen.primary_width;
        client_height = tk.screen.primary_height;
    } else {
        client_width = s.client_width / 15.0;
        client_height = s.client_height / 15.0;
    }
    for (const ControlSpec& c : s.controls) {
        const auto key = std::make_pair(std::string(c.name), c.index);
        kinds[key] = c.kind;
        switch (c.kind) {
            case ControlKind::Label: {
                auto* p = new FakeLabel;
                p->text = c.caption;
                p->visible = c.visible;
                p->points = c.font.points;
                controls.emplace(key, Own(p));
                break;
            }
            case ControlKind::Button: {
                auto* p = new FakeButton;
                p->enabled = c.enabled;
                p->visible = c.visible;
                controls.emplace(key, Own(p));
                break;
            }
            case ControlKind::OptionButton: {
                auto* p = new FakeOption;
                p->form = this;
                options.push_back(p);
                controls.emplace(key, Own(p));
                break;
            }
            case ControlKind::DropDownList:
            case ControlKind::ComboBox:
            case ControlKind::ListBox: {
                auto* p = new FakeList;
                p->editable = c.kind == ControlKind::ComboBox;
                for (auto item : c.items) p->items.emplace_back(item);
                controls.emplace(key, Own(p));
                break;
            }
            case ControlKind::Image: {
                auto* p = new FakeImage;
                p->toolkit = &tk;
                p->form = this;
                p->name = c.name;
                p->index = c.index;
                p->visible = c.visible;
                p->left = c.left / 15.0;
                p->top = c.top / 15.0;
                p->width = c.width / 15.0;
                p->height = c.height / 15.0;
                controls.emplace(key, Own(p));
                break;
            }
            case ControlKind::Shape: controls.emplace(key, Own(new FakeShape)); break;
            case ControlKind::FileList: {
                auto* p = new FakeFileList;
                p->toolkit = &tk;
                controls.emplace(key, Own(p));
                break;
            }
            case ControlKind::AudioPlayer: {
                auto* p = new FakePlayer;
                p->toolkit = &tk;
                tk.players.push_back(p);
                controls.emplace(key, Own(p));
                break;
            }
            case ControlKind::Timer: {
                auto* p = new FakeTimer;
                p->toolkit = &tk;
                p->form = this;
                p->name = c.name;
                p->SetInterval(c.interval_ms);
                controls.emplace(key, Own(p));
                break;
            }
        }
        lookup_.Add(c, controls.at(key).get());
    }
    tk.forms.push_back(this);
}

FakeForm::~FakeForm() {
    std::erase_if(toolkit.pending_pictures,
                  [this](const FakeToolkit::PendingPicture& p) { return p.image->form == this; });
    for (auto& [key, kind] : kinds) {
        if (kind == ControlKind::AudioPlayer) {
            auto* p = static_cast<FakePlayer*>(controls.at(key).get());
            std::erase(toolkit.players, p);
        }
    }
    std::erase(toolkit.forms, this);
}

// A programming error of the program (the form has no such control, or not of that kind, or it
// has closed) aborts, as on the real backends, so that a core test meets the same end as the
// program would.
void* FakeForm::Find(std::string_view name, int index, ControlKind kind) {
    return lookup_.Get(name, index, kind);
}

Label& FakeForm::label(std::string_view n) { return Lbl(n); }
Button& FakeForm::button(std::string_view n) { return Btn(n); }
OptionButton& FakeForm::option(std::string_view n) { return Opt(n); }
ListControl& FakeForm::list(std::string_view n) { return List(n); }
Image& FakeForm::image(std::string_view n, int i) { return Img(n, i); }
Shape& FakeForm::shape(std::string_view n) {
    return *static_cast<FakeShape*>(Find(n, -1, ControlKind::Shape));
}
FileList& FakeForm::file_list(std::string_view n) {
    return *static_cast<FakeFileList*>(Find(n, -1, ControlKind::FileList));
}
AudioPlayer& FakeForm::player(std::string_view n) { return Player(n); }
Timer& FakeForm::timer(std::string_view n) { return Tmr(n); }

FakeLabel& FakeForm::Lbl(std::string_view n) {
    return *static_cast<FakeLabel*>(Find(n, -1, ControlKind::Label));
}
FakeButton& FakeForm::Btn(std::string_view n) {
    return *static_cast<FakeButton*>(Find(n, -1, ControlKind::Button));
}
FakeOption& FakeForm::Opt(std::string_view n) {
    return *static_cast<FakeOption*>(Find(n, -1, ControlKind::OptionButton));
}
FakeList& FakeForm::List(std::string_view n) {
    return *static_cast<FakeList*>(Find(n, -1, ControlKind::ListBox));
}
FakeImage& FakeForm::Img(std::string_view n, int i) {
    return *static_cast<FakeImage*>(Find(n, i, ControlKind::Image));
}
FakePlayer& FakeForm::Player(std::string_view n) {
    return *static_cast<FakePlayer*>(Find(n, -1, ControlKind::AudioPlayer));
}
FakeTimer& FakeForm::Tmr(std::string_view n) {
    return *static_cast<FakeTimer*>(Find(n, -1, ControlKind::Timer));
}

const ControlSpec* FakeForm::SpecOf(std::string_view name, int index) const {
    for (const ControlSpec& c : spec.controls)
        if (c.name == name && c.index == index) return &c;
    return nullptr;
}

void FakeForm::Show() {
    if (!shown && !focus_) focus_ = form_rules::FirstFocus(States());
    shown = true;
}

std::vector<form_rules::ControlState> FakeForm::States() {
    std::vector<form_rules::ControlState> states;
    for (const ControlSpec& c : spec.controls) {
        form_rules::ControlState now = form_rules::StateOf(c);
        const auto key = std::make_pair(std::string(c.name), c.index);
        void* control = controls.at(key).get();
        if (c.kind == ControlKind::Button) {
            now.enabled = static_cast<FakeButton*>(control)->enabled;
            now.visible = static_cast<FakeButton*>(control)->visible;
        }
        if (c.kind == ControlKind::OptionButton)
            now.chosen = static_cast<FakeOption*>(control)->chosen;
        states.push_back(now);
    }
    return states;
}

void FakeForm::SetOuterBounds(const PixelRect& b) {
    outer = b;
    client_width = b.width;
    client_height = b.height;
}

void FakeForm::EmbedInto(WindowHandle parent, int width, int height) {
    embedded_in = parent;
    shown = true;
    client_width = width;
    client_height = height;
}

void FakeForm::Close() {
    // Closing again from the form's own Unload handler does nothing.
    if (!open || closing_) return;
    closing_ = true;
    events.OnEvent(Event{.kind = EventKind::Unload});
    open = false;
    lookup_.Close();
    shown = false;
    for (auto& [key, kind] : kinds) {
        if (kind == ControlKind::AudioPlayer) {
            auto* p = static_cast<FakePlayer*>(controls.at(key).get());
            p->destroyed = true;
            p->state = 0;
        }
        if (kind == ControlKind::Timer)
            static_cast<FakeTimer*>(controls.at(key).get())->interval = 0;
    }
}

// --- toolkit ---

std::unique_ptr<Form> FakeToolkit::CreateForm(const FormSpec& spec, FormEvents& events) {
    auto form = std::make_unique<FakeForm>(*this, spec, events);
    if (on_create) on_create(*form);
    return form;
}

void FakeToolkit::Advance(std::int64_t ms) {
    const std::int64_t end = clock.now_ms + ms;
    for (;;) {
        FakeTimer* next = nullptr;
        for (FakeForm* f : forms) {
            if (!f->open) continue;
            for (auto& [key, kind] : f->kinds) {
                if (kind != ControlKind::Timer) continue;
                auto* t = static_cast<FakeTimer*>(f->controls.at(key).get());
                if (t->interval <= 0 || t->due_ms > end) continue;
                if (!next || t->due_ms < next->due_ms ||
                    (t->due_ms == next->due_ms && t->order < next->order))
                    next = t;
            }
        }
        // A picture whose decode ends first, or with the timer but asked for before it was set.
        auto picture = pending_pictures.end();
        for (auto it = pending_pictures.begin(); it != pending_pictures.end(); ++it) {
            if (it->due_ms > end) continue;
            if (picture == pending_pictures.end() || it->due_ms < picture->due_ms ||
                (it->due_ms == picture->due_ms && it->order < picture->order))
                picture = it;
        }
        if (picture != pending_pictures.end() &&
            (!next || picture->due_ms < next->due_ms ||
             (picture->due_ms == next->due_ms && picture->order < next->order))) {
            const PendingPicture load = *picture;
            pending_pictures.erase(picture);
            clock.now_ms = load.due_ms;
            FakeImage& image = *load.image;
            if (load.late_end_ms >= 0)
                late_pictures[load.path] = load.late_end_ms;
            else if (!load.decodes)
                failed_pictures.insert(load.path);
            if (image.pending_ticket != load.ticket || !image.form->open) continue;
            image.pending_ticket = 0;
            if (load.decodes) {
                image.picture = load.path;
                image.loaded_width = load.width;
                image.loaded_height = load.height;
            }
            image.form->Send(
                Event{.kind = EventKind::PictureDone, .control = image.name, .index = image.index});
            continue;
        }
        if (!next) break;
        clock.now_ms = next->due_ms;
        // A periodic timer: the next countdown starts now, unless the handler sets another.
        next->due_ms = clock.now_ms + next->interval;
        next->order = ++timer_sequence;
        next->form->Send(Event{.kind = EventKind::Timer, .control = next->name});
    }
    clock.now_ms = end;
}

std::vector<std::string> FakeToolkit::ArmedTimers() const {
    std::vector<std::string> armed;
    for (FakeForm* f : forms) {
        if (!f->open) continue;
        for (const ControlSpec& c : f->spec.controls) {
            if (c.kind != ControlKind::Timer) continue;
            const auto* t =
                static_cast<FakeTimer*>(f->controls.at({std::string(c.name), c.index}).get());
            if (t->interval > 0) armed.push_back(std::string(f->spec.name) + "." + t->name);
        }
    }
    return armed;
}

std::vector<FakeForm*> FakeToolkit::OpenForms() const {
    std::vector<FakeForm*> out;
    for (FakeForm* f : forms)
        if (f->open) out.push_back(f);
    return out;
}

FakeForm* FakeToolkit::FindOpen(std::string_view spec_name) const {
    for (FakeForm* f : forms)
        if (f->open && f->spec.name == spec_name) return f;
    return nullptr;
}

FakePlatform::FakePlatform() = default;

}  // namespace orvak::fake
