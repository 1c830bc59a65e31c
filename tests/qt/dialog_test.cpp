// The settings dialog as the user meets it on the Linux backend.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include "config/form_config.h"
#include "platform/qt/form.h"
#include "platform/qt/platform.h"
#include "startup/program.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

class QtDialogTest : public TempHomeTest {
protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        const std::string pictures = home + "/saver/orvak/Pictures";
        std::filesystem::create_directories(pictures);
        std::filesystem::create_directories(home + "/saver/orvak/Music");
        Picture(pictures + "/a.bmp", Qt::red);
        Picture(pictures + "/b.bmp", Qt::green);
        platform_ = std::make_unique<QtPlatform>(
            std::vector<std::string>{"/c"},
            QtPlatform::Options{.env = SystemEnvironment(),
                                .audio = false,
                                .executable = home + "/saver/orvak-screensaver"});
        program_ = std::make_unique<Program>(platform_->platform());
        program_->Main();
        ASSERT_NE(program_->config(), nullptr);
        dialog = static_cast<QtForm&>(program_->config()->form()).widget();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    void TearDown() override {
        program_.reset();
        platform_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Picture(const std::string& path, Qt::GlobalColor color) {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
    }
    template <typename T = QWidget>
    T* W(const char* name) {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QColor Preview() {
        QWidget* image = W("Image1");
        return image->grab().toImage().pixelColor(image->width() / 2, image->height() / 2);
    }
    void Click(const char* name) {
        QTest::mouseClick(W(name), Qt::LeftButton, {}, QPoint(6, W(name)->height() / 2));
    }
    // Moves a box's choice with the arrow keys, as a user would.
    void Choose(const char* box, int index) {
        auto* combo = W<QComboBox>(box);
        combo->setFocus();
        while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
    }
    std::string Stored() const { return ReadFile(home + "/orvak-screensaver.scr/settings.ini"); }
    bool Open() const { return program_->config() && program_->config()->IsOpen(); }

    QWidget* dialog = nullptr;
    std::unique_ptr<QtPlatform> platform_;
    std::unique_ptr<Program> program_;
};

TEST_F(QtDialogTest, OpensWithTheStoresDefaultsAndTheFirstPictureShown) {
    EXPECT_EQ(dialog->windowTitle(), "Orvak Screen Saver Options");
    EXPECT_EQ(W<QComboBox>("Combo1")->currentText(), "Random");
    EXPECT_EQ(W<QComboBox>("Combo2")->currentText(), "1 Sec");
    EXPECT_TRUE(W<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(W<QListWidget>("List1")->count(), 2);
    EXPECT_EQ(QApplication::focusWidget(), W("List1"));
    EXPECT_EQ(Preview(), QColor(Qt::red));

    auto* list = W<QListWidget>("List1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Preview(), QColor(Qt::green));
}

// With no music the message in Label3 names the whole folder: it fits its box, and the box
// leaves the pictures panel's heading and the count alone.
TEST_F(QtDialogTest, NoMusicMessageCanBeReadWhole) {
    auto* message = W<QLabel>("Label3");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text().toStdString(),
              "No sound files present in the directory " + home + "/saver/orvak/Music !!!");
    EXPECT_LE(message->heightForWidth(message->width()), message->height())
        << message->width() << " x " << message->height();
    EXPECT_FALSE(message->geometry().intersects(W("Label10")->geometry()));
    EXPECT_FALSE(message->geometry().intersects(W("Label4")->geometry()));
    EXPECT_FALSE(message->geometry().intersects(W("Image1")->geometry()));
    EXPECT_FALSE(message->geometry().intersects(W("List1")->geometry()));
}

TEST_F(QtDialogTest, OkStoresTheChoices) {
    Choose("Combo1", 2);  // 3x3
    Choose("Combo2", 3);  // 4 Sec
    Click("Option2");     // Off
    Click("Command2");
    EXPECT_FALSE(Open());
    EXPECT_EQ(Stored(), "[Settings]\nScreen_Divide=2\nMusic=0\ntime=3\n");
}

TEST_F(QtDialogTest, CancelAndEscStoreNothing) {
    Choose("Combo1", 2);
    Click("Option2");
    Click("Command5");
    EXPECT_FALSE(Open());
    EXPECT_EQ(Stored(), "");

    program_->ShowConfig();
    dialog = static_cast<QtForm&>(program_->config()->form()).widget();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    Choose("Combo1", 4);
    QTest::keyClick(W("Combo1"), Qt::Key_Return);  // the default button is hidden: nothing
    EXPECT_TRUE(Open());
    QTest::keyClick(W("Combo1"), Qt::Key_Escape);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Stored(), "");
}

}  // namespace
}  // namespace orvak::qt::test
