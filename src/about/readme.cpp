#include "about/readme.h"

#include "platform/layout.h"
#include "startup/program.h"

namespace orvak {

namespace {
constexpr FormSpec kSpec{.name = "ReadMe",
                         .caption = "Read Me",
                         .client_width = 10845,
                         .client_height = 7425,
                         .back = {255, 224, 192},
                         .style = FormStyle::FixedDialog};
}  // namespace

ReadMe::ReadMe(Program& program) : program_(program) {}
ReadMe::~ReadMe() = default;

void ReadMe::Show() {
    form_ = program_.platform().toolkit.CreateForm(kSpec, *this);
    form_->Show();
}

void ReadMe::Activate() {
    if (form_) form_->Activate();
}

bool ReadMe::IsOpen() const { return form_ && form_->IsOpen(); }

Form& ReadMe::form() { return *form_; }

void ReadMe::OnEvent(const Event&) {}

}  // namespace orvak
