// One step of a sequence whose steps do not depend on one another.
#pragma once

#include <new>

#include "platform/types.h"

namespace orvak {

// Runs the step; a step that meets a failure the platform can raise at run time (PlatformError,
// or memory running out) is passed over and leaves what it had not yet set as it was. Anything
// else, a programming error above all, is not caught.
template <class Step>
void Guarded(Step&& step) {
    try {
        step();
    } catch (const PlatformError&) {
    } catch (const std::bad_alloc&) {}
}

}  // namespace orvak
