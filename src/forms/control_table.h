// The controls of one form by name and index, as every backend (the tests' fake included) looks
// them up for Form's accessors: the lookup, the kind check and the one message a programming
// error of the caller aborts with. Plain C++; the backends keep owning their controls.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/form_rules.h"
#include "platform/layout.h"

namespace orvak::forms {

// What Form's accessor for `kind` calls a control: "label", "option button", "list" (for each
// of the three list kinds)...
constexpr std::string_view KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return "label";
        case ControlKind::Button: return "button";
        case ControlKind::OptionButton: return "option button";
        case ControlKind::DropDownList:
        case ControlKind::ComboBox:
        case ControlKind::ListBox: return "list";
        case ControlKind::Image: return "image";
        case ControlKind::Shape: return "shape";
        case ControlKind::FileList: return "file list";
        case ControlKind::AudioPlayer: return "audio player";
        case ControlKind::Timer: return "timer";
    }
    return "control";
}

// Ends the program on a programming error of the form's caller, with one line on standard
// error in the one format of every backend:
//   form FormTest has no image Image1(5): it has no control of that name
//   form FormTest has no label Command1: Command1 is a button
//   form FormTest has no list List1: it has closed
[[noreturn]] inline void NoSuchControl(std::string_view form, ControlKind asked,
                                       std::string_view name, int index, std::string_view why) {
    std::string line = "form " + std::string(form) + " has no " + std::string(KindName(asked)) +
                       " " + std::string(name);
    if (index >= 0) line += "(" + std::to_string(index) + ")";
    line += ": " + std::string(why) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

// `Base` is the backend's type of control (void for controls of unrelated types).
template <typename Base>
class ControlTable {
public:
    explicit ControlTable(std::string_view form) : form_(form) {}

    void Add(std::string_view name, int index, ControlKind kind, Base* control) {
        entries_.push_back({std::string(name), index, kind, control});
    }
    void Add(const ControlSpec& spec, Base* control) {
        Add(spec.name, spec.index, spec.kind, control);
    }
    // Once the form has closed (its Unload is the last its handlers see of its controls), every
    // lookup aborts.
    void Close() { closed_ = true; }

    // The control `name` (`index`, -1 for a lone control) for the accessor of kind `asked`;
    // aborts when the form has closed, holds no such control, or holds it of another kind.
    // `actual`, when given, gets the control's own kind.
    Base* Get(std::string_view name, int index, ControlKind asked,
              ControlKind* actual = nullptr) const {
        if (closed_) NoSuchControl(form_, asked, name, index, "it has closed");
        for (const Entry& e : entries_) {
            if (e.name != name || e.index != index) continue;
            if (!form_rules::Answers(asked, e.kind))
                NoSuchControl(
                    form_, asked, name, index,
                    std::string(name) + " is " + Article(e.kind) + std::string(KindName(e.kind)));
            if (actual) *actual = e.kind;
            return e.control;
        }
        NoSuchControl(form_, asked, name, index, "it has no control of that name");
    }
    // The same, as the backend's own type of that kind of control.
    template <typename T = Base>
    T& Find(std::string_view name, int index, ControlKind asked,
            ControlKind* actual = nullptr) const {
        return *static_cast<T*>(Get(name, index, asked, actual));
    }

private:
    struct Entry {
        std::string name;
        int index;
        ControlKind kind;
        Base* control;
    };
    static std::string Article(ControlKind kind) {
        return kind == ControlKind::OptionButton || kind == ControlKind::Image ||
                       kind == ControlKind::AudioPlayer
                   ? "an "
                   : "a ";
    }

    std::string form_;
    std::vector<Entry> entries_;
    bool closed_ = false;
};

}  // namespace orvak::forms
