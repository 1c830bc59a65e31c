/*
 * Builds the form from its spec, with this window receiving its events.
 */
#include "startup/program_window.h"

#include "startup/program.h"

namespace orvak {

void ProgramWindow::Build(const FormSpec& spec) {
    form_ = program_.platform().toolkit.CreateForm(spec, *this);
}

}  // namespace orvak
