// What the Linux backend's tests of forms share: the contract suite's recorder of a form's
// events (tests/contract) and a fixture that makes forms on a toolkit without sound.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contract/form_driver.h"
#include "platform/qt/form.h"
#include "platform/qt/toolkit.h"
#include "test_support.h"

namespace orvak::qt::test {

using orvak::test::Describe;
using orvak::test::Log;
using orvak::test::Recorder;

// Runs the event loop until `done` holds or five seconds have passed.
inline bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QTest::qWait(5);
    return done();
}

// The top-level widget of a form of the Qt toolkit; null once it has closed.
inline QWidget* Widget(Form& form) { return QtForm::Of(form).widget(); }

class FormTest : public TempHomeTest {
protected:
    void TearDown() override {
        forms_.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Form& Make(const FormSpec& spec, Recorder& events) {
        forms_.push_back(toolkit.CreateForm(spec, events));
        return *forms_.back();
    }
    // The widget of a control, by its name ("Command2", "Image1(5)").
    template <typename T = QWidget>
    static T* W(Form& form, const char* name) {
        T* w = Widget(form)->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void ShowActive(Form& form) {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(form)));
    }
    QtToolkit toolkit{nullptr};
    std::vector<std::unique_ptr<Form>> forms_;
};

}  // namespace orvak::qt::test
