// The window toolkit: builds forms and runs the event loop.
#pragma once

#include <memory>

#include "platform/form.h"
#include "platform/layout.h"

namespace orvak {

class Toolkit {
public:
    virtual ~Toolkit() = default;
    // Builds the form and its controls from the table, hidden. Events go to `events`, which
    // must outlive the form. Timers of the table with an interval start counting now.
    virtual std::unique_ptr<Form> CreateForm(const FormSpec& spec, FormEvents& events) = 0;
    // Delivers events one at a time until no form is open any more; returns at once when none
    // is. Returns the process exit code.
    virtual int Run() = 0;
};

}  // namespace orvak
