#include "about/readme.h"

#include "about/readme_layout.h"
#include "startup/program.h"

namespace orvak {

ReadMe::ReadMe(Program& program) : program_(program) {}
ReadMe::~ReadMe() = default;

void ReadMe::Show() {
    form_ = program_.platform().toolkit.CreateForm(ReadMeLayout(), *this);
    form_->Show();
}

void ReadMe::Activate() {
    if (form_) form_->Activate();
}

bool ReadMe::IsOpen() const { return form_ && form_->IsOpen(); }

Form& ReadMe::form() { return *form_; }

void ReadMe::OnEvent(const Event& event) {
    if (event.kind == EventKind::Click && event.control == "Command1") form_->Close();
}

}  // namespace orvak
