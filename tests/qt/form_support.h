// What the tests of forms share: a recorder of a form's events and a fixture that makes forms
// on a toolkit without sound.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/form.h"
#include "platform/qt/toolkit.h"
#include "test_support.h"

namespace orvak::qt::test {

// "Click Command2", "Click Image1(5)", "MouseMove 105,57", "Unload"...
inline std::string Describe(const Event& e) {
    static const char* const kNames[] = {"Click",    "DblClick",  "KeyDown",
                                         "KeyPress", "MouseDown", "MouseMove",
                                         "Timer",    "Unload",    "PictureDone"};
    std::string s = kNames[static_cast<int>(e.kind)];
    if (!e.control.empty()) s += " " + std::string(e.control);
    if (e.index >= 0) s += "(" + std::to_string(e.index) + ")";
    if (e.kind == EventKind::MouseMove)
        s += " " + std::to_string(static_cast<int>(e.x)) + "," +
             std::to_string(static_cast<int>(e.y));
    return s;
}

using Log = std::vector<std::string>;

struct Recorder final : FormEvents {
    void OnEvent(const Event& e) override {
        log.push_back(Describe(e));
        if (then) then(e);
    }
    Log log;
    std::function<void(const Event&)> then;
};

// Runs the event loop until `done` holds or five seconds have passed.
inline bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QTest::qWait(5);
    return done();
}

class FormTest : public TempHomeTest {
protected:
    void TearDown() override {
        forms_.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QtForm& Make(const FormSpec& spec, Recorder& events) {
        forms_.push_back(toolkit.CreateForm(spec, events));
        return static_cast<QtForm&>(*forms_.back());
    }
    // The widget of a control, by its name ("Command2", "Image1(5)").
    template <typename T = QWidget>
    static T* W(QtForm& form, const char* name) {
        T* w = form.widget()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void ShowActive(QtForm& form) {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.widget()));
    }
    QtToolkit toolkit{nullptr};
    std::vector<std::unique_ptr<Form>> forms_;
};

}  // namespace orvak::qt::test
