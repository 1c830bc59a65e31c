/*
 * Builds a window from a constant layout each time it is shown and closes it on a click of
 * Command1.
 */
#include "about/readme.h"

#include "about/readme_layout.h"

namespace orvak {

ReadMe::ReadMe(WindowContext& context) : ProgramWindow(context) {}
ReadMe::~ReadMe() = default;

void ReadMe::Show() {
    Build(ReadMeLayout());
    form_->Show();
}

void ReadMe::OnEvent(const Event& event) {
    if (event.kind == EventKind::Click && event.control == "Command1") form_->Close();
}

}  // namespace orvak
