#include "config/form_config.h"

#include "platform/layout.h"
#include "startup/program.h"

namespace orvak {

namespace {
constexpr FormSpec kSpec{.name = "FormConfig",
                         .caption = "Orvak Screen Saver Options",
                         .client_width = 12465,
                         .client_height = 7965,
                         .back = {255, 224, 192},
                         .style = FormStyle::FixedDialog};
}  // namespace

FormConfig::FormConfig(Program& program) : program_(program) {}
FormConfig::~FormConfig() = default;

void FormConfig::Show() {
    form_ = program_.platform().toolkit.CreateForm(kSpec, *this);
    form_->Show();
}

void FormConfig::Activate() {
    if (form_) form_->Activate();
}

bool FormConfig::IsOpen() const { return form_ && form_->IsOpen(); }

Form& FormConfig::form() { return *form_; }

void FormConfig::OnEvent(const Event&) {}

}  // namespace orvak
