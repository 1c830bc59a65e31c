// Everything the program needs of the platform, in one place.
#pragma once

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/program_facts.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"

namespace orvak {

struct Platform {
    Toolkit& toolkit;
    Clock& clock;
    SettingsStore& settings;
    Registry& registry;
    ProgramFacts& facts;
    Desktop& desktop;
};

}  // namespace orvak
