#include "about/readme.h"

#include "about/readme_layout.h"
#include "startup/program.h"

namespace orvak {

ReadMe::ReadMe(Program& program) : ProgramWindow(program) {}
ReadMe::~ReadMe() = default;

void ReadMe::Show() {
    Build(ReadMeLayout());
    form_->Show();
}

void ReadMe::OnEvent(const Event& event) {
    if (event.kind == EventKind::Click && event.control == "Command1") form_->Close();
}

}  // namespace orvak
