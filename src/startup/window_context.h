// What a window of the program may reach: the platform, the shared state, the generator, and
// the other windows it opens. The windows get this narrow context, not the whole program, so
// nothing in the window folders depends on start-up's Program.
#pragma once

#include "platform/platform.h"
#include "startup/random.h"
#include "startup/sub_main.h"

namespace orvak {

// The windows that another window opens. Each is open once at a time: asking again while it is
// open brings it to the front.
class Windows {
public:
    virtual void ShowConfig() = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowReadMe() = 0;

protected:
    ~Windows() = default;
};

struct WindowContext {
    Platform& platform;
    SubMain& state;
    RandomSource& random;
    Windows& windows;
};

}  // namespace orvak
