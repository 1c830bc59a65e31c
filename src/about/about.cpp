#include "about/about.h"

#include "platform/layout.h"
#include "startup/program.h"

namespace orvak {

namespace {
constexpr FormSpec kSpec{.name = "About",
                         .caption = "About Orvak Screen Saver",
                         .client_width = 5805,
                         .client_height = 4170,
                         .back = {255, 224, 192},
                         .style = FormStyle::FixedDialog};
}  // namespace

About::About(Program& program) : program_(program) {}
About::~About() = default;

void About::Show() {
    form_ = program_.platform().toolkit.CreateForm(kSpec, *this);
    form_->Show();
}

void About::Activate() {
    if (form_) form_->Activate();
}

bool About::IsOpen() const { return form_ && form_->IsOpen(); }

Form& About::form() { return *form_; }

void About::OnEvent(const Event&) {}

}  // namespace orvak
