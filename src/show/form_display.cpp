#include "show/form_display.h"

#include "platform/layout.h"
#include "startup/program.h"

namespace orvak {

namespace {
constexpr FormSpec kDisplaySpec{.name = "FormDisplay",
                                .caption = "",
                                .client_width = 15360,
                                .client_height = 11520,
                                .back = {0, 0, 0},
                                .style = FormStyle::ShowWindow};
}  // namespace

FormDisplay::FormDisplay(Program& program) : program_(program) {}
FormDisplay::~FormDisplay() = default;

void FormDisplay::Load() { form_ = program_.platform().toolkit.CreateForm(kDisplaySpec, *this); }

Form& FormDisplay::form() { return *form_; }

void FormDisplay::OnEvent(const Event& event) {
    if (event.kind == EventKind::KeyDown && !program_.state().PreviewMode) form_->Close();
}

}  // namespace orvak
