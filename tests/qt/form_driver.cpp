// The form contract suite (tests/contract) on the Linux backend: forms on Qt's offscreen
// platform, driven with QTest's keys and mouse.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <utility>
#include <vector>

#include "contract/form_driver.h"
#include "contract/planned_runner.h"
#include "form_support.h"
#include "platform/qt/controls.h"
#include "platform/qt/form.h"
#include "platform/qt/media/picture_loader.h"
#include "platform/qt/media/unique_fd.h"
#include "platform/qt/text.h"
#include "platform/qt/toolkit.h"

namespace orvak::test {
namespace {

using qt::QtForm;
using qt::test::Widget;

// Carries out the suite's abstract steps on real widgets: forms come from one toolkit, controls
// are found by object name, and input is sent to them as Qt events. A test makes a form, shows it
// so that it becomes the active window, acts on it, and then reads back focus, geometry or picture
// colour. Pictures made here are real files, and the plan for decoding each one is kept in a map
// shared with the toolkit's picture runner. The forms belong to the driver and go before the
// toolkit that made them.
class QtFormDriver final : public FormDriver {
public:
    ~QtFormDriver() override {
        forms_.clear();
        // Deferred deletions are otherwise left to an event loop, and none runs here any more.
        // They are delivered now, while the toolkit still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::optional<std::string> Lacks(Need) override { return std::nullopt; }
    Form& Make(const FormSpec& spec, FormEvents& events) override {
        forms_.push_back(toolkit_.CreateForm(spec, events));
        // The reference stays good when the vector grows: only the pointers move, not the forms.
        return *forms_.back();
    }
    void Show(Form& form) override {
        form.Show();
        // Qt has a focus widget only in an active window, and Press and Focused depend on it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Widget(form)));
    }
    int OpenForms() override { return static_cast<int>(toolkit_.OpenForms().size()); }
    void Pass(int ms) override { QTest::qWait(ms); }
    bool WaitFor(const std::function<bool()>& done) override { return qt::test::WaitFor(done); }

    int Run() override { return toolkit_.Run(); }
    void ShowAMessage() override {
        qt::QtToolkit::ModalScope modal(toolkit_);
        QTest::qWait(200);
    }
    void Press(Form& form, Key key) override {
        // The key goes to whatever has the focus in the application, which need not lie in `form`;
        // the form's own widget gets it only when nothing has the focus.
        QWidget* to = QApplication::focusWidget();
        if (!to) to = Widget(form);
        switch (key) {
            case Key::Tab: QTest::keyClick(to, ::Qt::Key_Tab); break;
            case Key::BackTab: QTest::keyClick(to, ::Qt::Key_Tab, ::Qt::ShiftModifier); break;
            case Key::Escape: QTest::keyClick(to, ::Qt::Key_Escape); break;
            case Key::Enter: QTest::keyClick(to, ::Qt::Key_Return); break;
            case Key::Up: QTest::keyClick(to, ::Qt::Key_Up); break;
            case Key::Down: QTest::keyClick(to, ::Qt::Key_Down); break;
            case Key::Right: QTest::keyClick(to, ::Qt::Key_Right); break;
        }
    }
    void Click(Form& form, std::string_view control) override {
        const auto [w, at] = Target(W(form, control));
        QTest::mouseClick(w, ::Qt::LeftButton, {}, at);
    }
    void RightClick(Form& form, std::string_view control) override {
        QTest::mouseClick(W(form, control), ::Qt::RightButton, {}, QPoint(5, 5));
    }
    void PressAndLeave(Form& form, std::string_view control) override {
        QWidget* w = W(form, control);
        QTest::mousePress(w, ::Qt::LeftButton, {}, QPoint(5, 5));
        // The release goes to the widget that was pressed, at a point 20 pixels past its right
        // edge, as Qt delivers it while the button is held.
        QTest::mouseRelease(w, ::Qt::LeftButton, {}, QPoint(w->width() + 20, 5));
    }
    void DoubleClick(Form& form, std::string_view control) override {
        const auto [w, at] = Target(W(form, control));
        QTest::mouseClick(w, ::Qt::LeftButton, {}, at);
        QTest::mousePress(w, ::Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), ::Qt::LeftButton,
                          ::Qt::LeftButton, ::Qt::NoModifier);
        QApplication::sendEvent(w, &twice);
        QTest::mouseRelease(w, ::Qt::LeftButton, {}, at);
    }
    void Type(Form& form, std::string_view combo, std::string_view text) override {
        QLineEdit* edit = static_cast<QComboBox*>(W(form, combo))->lineEdit();
        edit->setFocus();
        // Puts the cursor at the end and drops any selection, so the keys add to the text and do
        // not replace it.
        edit->end(false);
        QTest::keyClicks(edit, qt::ToQ(text));
    }
    void CloseFromWindowManager(Form& form) override {
        if (QWidget* w = Widget(form)) w->windowHandle()->close();
        QTest::qWait(20);
    }
    std::string Focused(Form& form) override {
        QWidget* top = Widget(form);
        // The focus may lie deep inside a control, such as the line edit of a combo box, so this
        // climbs to the form's direct child. Its name is cut at the bracket: "Image1(5)" gives
        // "Image1". With the focus on the form itself, in another form or nowhere, the result is
        // empty.
        for (QWidget* w = QApplication::focusWidget(); w && w != top; w = w->parentWidget())
            if (w->parentWidget() == top) return w->objectName().section('(', 0, 0).toStdString();
        return {};
    }
    void Focus(Form& form, std::string_view control) override { W(form, control)->setFocus(); }
    double TwipsPerPixel() override { return toolkit_.TwipsPerPixelX(); }
    PixelRect Place(Form& form, std::string_view control, int index) override {
        std::string name(control);
        // A negative index means a control without one; "Image1" with 5 becomes "Image1(5)".
        if (index >= 0) name += "(" + std::to_string(index) + ")";
        const QRect r = W(form, name)->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    PixelRect Screen() override {
        const QRect r = QGuiApplication::primaryScreen()->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    PixelRect Bounds(Form& form) override {
        const QRect r = Widget(form)->frameGeometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    void Reveal(Form& form, std::string_view control, bool shown) override {
        W(form, control)->setVisible(shown);
    }
    std::string MakePicture(std::string_view name, Color colour, int decode_ms,
                            bool fails) override {
        const QString path = pictures_.filePath(qt::ToQ(name));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(QColor(colour.r, colour.g, colour.b));
        EXPECT_TRUE(picture.save(path, "BMP"));
        const std::string file = path.toStdString();
        const std::lock_guard guard(*plans_lock_);
        (*plans_)[qt::PictureKey(qt::OpenRegularFile(file))] = {decode_ms, fails};
        return file;
    }
    std::string MakeRefusedPicture(std::string_view name) override {
        // A bitmap whose header claims 60000 x 60000 pixels and nothing behind it: 14 GB if it
        // were decoded.
        const QString path = pictures_.filePath(qt::ToQ(name));
        QImage picture(1, 1, QImage::Format_RGB32);
        EXPECT_TRUE(picture.save(path, "BMP"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // In a BMP, width and height are two little-endian 32-bit numbers from byte 18 on: 60 EA
        // 00 00 is 0xEA60, 60000. The length 8 is given because the zero bytes would otherwise end
        // the string.
        file.seek(18);
        file.write(QByteArray("\x60\xea\x00\x00\x60\xea\x00\x00", 8));
        return path.toStdString();
    }
    std::optional<Color> Shows(Form& form, std::string_view image, int index) override {
        QWidget* w = W(form, std::string(image) + "(" + std::to_string(index) + ")");
        if (!w || w->isHidden() || w->width() < 1 || w->height() < 1) return std::nullopt;
        const QImage& picture = static_cast<qt::ImageView*>(w)->picture;
        if (picture.isNull()) return std::nullopt;
        // Reads the picture the view holds, not the screen. One pixel is enough for a picture of a
        // single colour: for 8 x 8 it is (4, 4).
        const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                     static_cast<std::uint8_t>(c.blue())};
    }
    int PictureDeadlineMs() override {
        return static_cast<int>(ContractPictureSettings().deadline.count());
    }

private:
    // Where the user clicks a control: an option button on its round mark, a list on its first
    // entry, anything else in its middle.
    static std::pair<QWidget*, QPoint> Target(QWidget* w) {
        if (w->inherits("QRadioButton")) return {w, QPoint(6, w->height() / 2)};
        if (auto* list = qobject_cast<QListWidget*>(w); list && list->count() > 0)
            return {list->viewport(), list->visualItemRect(list->item(0)).center()};
        return {w, w->rect().center()};
    }
    static QWidget* W(Form& form, std::string_view name) {
        QWidget* w = Widget(form)->findChild<QWidget*>(qt::ToQ(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The plans and their lock come before the toolkit because members are initialised in this
    // order and the toolkit's runner is given both.
    std::shared_ptr<PlannedRunner::Plans> plans_ = std::make_shared<PlannedRunner::Plans>();
    std::shared_ptr<std::mutex> plans_lock_ = std::make_shared<std::mutex>();
    qt::QtToolkit toolkit_{nullptr,
                           {},
                           ContractPictureSettings(),
                           std::make_unique<PlannedRunner>(std::make_unique<qt::QtPictureRunner>(),
                                                           plans_, plans_lock_)};
    QTemporaryDir pictures_;
    std::vector<std::unique_ptr<Form>> forms_;
};

}  // namespace

std::unique_ptr<FormDriver> MakeFormDriver() { return std::make_unique<QtFormDriver>(); }

}  // namespace orvak::test
