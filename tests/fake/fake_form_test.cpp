// The fake is as strict as the seam: asking a form for a control it does not have, of another
// kind, or after the form has closed is a programming error, and the fake aborts on it as the
// real backends do, so that no core test passes over a mistyped name.
#include <gtest/gtest.h>

#include <array>

#include "fake_platform.h"

namespace orvak::fake {
namespace {

struct NoHandlers final : FormEvents {
    void OnEvent(const Event&) override {}
};

// clang-format off
constexpr std::array kControls{
    ControlSpec{.kind = ControlKind::Label, .name = "Label1"},
    ControlSpec{.kind = ControlKind::ComboBox, .name = "Combo1"},
};
// clang-format on
constexpr FormSpec kForm{.name = "Test", .caption = "Test", .controls = kControls};

TEST(FakeFormDeathTest, AnUnknownControlTheWrongKindOrAClosedFormAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FakePlatform p;
    NoHandlers events;
    auto form = p.toolkit.CreateForm(kForm, events);
    form->label("Label1").SetText("known");
    form->list("Combo1").AddItem("a combo box answers as a list");
    EXPECT_DEATH(form->label("Label2"),
                 "form Test has no label Label2: it has no control of that name");
    EXPECT_DEATH(form->button("Label1"), "form Test has no button Label1: Label1 is a label");
    form->Close();
    EXPECT_DEATH(form->label("Label1"), "form Test has no label Label1: it has closed");
}

}  // namespace
}  // namespace orvak::fake
