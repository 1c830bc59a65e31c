// The Windows backend's process-wide objects, made once in main.
#pragma once

#include "platform/win32/win.h"

#include "platform/platform.h"
#include "platform/win32/clock.h"
#include "platform/win32/desktop.h"
#include "platform/win32/program_facts.h"
#include "platform/win32/registry.h"
#include "platform/win32/settings_store.h"
#include "platform/win32/toolkit.h"

namespace orvak::win32 {

// The resources of the program file.
inline constexpr int kIconResource = 100;
inline constexpr int kDescriptionString = 1;

// Owns the Windows backend's objects and the Platform built over them. Deleting the copy
// operations also leaves the class without implicit moves, so the object and its members stay
// where they were constructed.
class Win32Platform {
public:
    explicit Win32Platform(HINSTANCE instance, int icon_resource = kIconResource)
        : toolkit_(instance, icon_resource), desktop_(toolkit_), platform_{toolkit_,  clock_,
                                                                           settings_, registry_,
                                                                           facts_,    desktop_} {}
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    Platform& platform() { return platform_; }
    Win32Toolkit& toolkit() { return toolkit_; }

private:
    // Members are constructed in this order, whatever the initialiser list says: toolkit_ must
    // stand before desktop_, which takes it, and platform_ must come last because it is built from
    // the other six. Destruction runs in reverse, so platform_ goes first.
    Win32Toolkit toolkit_;
    Win32Clock clock_;
    RegistrySettingsStore settings_;
    Win32Registry registry_;
    Win32ProgramFacts facts_;
    Win32Desktop desktop_;
    Platform platform_;
};

}  // namespace orvak::win32
