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
#include "form_support.h"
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
        AddMedia();
        platform_ = std::make_unique<QtPlatform>(
            std::vector<std::string>{"/c"},
            QtPlatform::Options{.env = SystemEnvironment(),
                                .audio = WithSound(),
                                .executable = home + "/saver/orvak-screensaver"});
        program_ = std::make_unique<Program>(platform_->platform());
        program_->Main();
        ASSERT_NE(program_->config(), nullptr);
        dialog = Widget(program_->config()->form());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    // More pictures and music, before the dialog opens and scans its folders.
    virtual void AddMedia() {}
    virtual bool WithSound() { return false; }
    std::string Pictures() const { return home + "/saver/orvak/Pictures"; }
    std::string Music() const { return home + "/saver/orvak/Music"; }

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
    // The preview's picture is decoded off the event loop: it shows a moment later.
    EXPECT_TRUE(WaitFor([&] { return Preview() == QColor(Qt::red); }));
    EXPECT_EQ(Preview(), QColor(Qt::red));

    auto* list = W<QListWidget>("List1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(WaitFor([&] { return Preview() == QColor(Qt::green); }));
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
    dialog = Widget(program_->config()->form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    Choose("Combo1", 4);
    QTest::keyClick(W("Combo1"), Qt::Key_Return);  // the default button is hidden: nothing
    EXPECT_TRUE(Open());
    QTest::keyClick(W("Combo1"), Qt::Key_Escape);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Stored(), "");
}

// A picture whose header claims more than a decode may take leaves the preview as it was.
class QtDialogBombTest : public QtDialogTest {
    void AddMedia() override {
        WriteFile(Pictures() + "/c bomb.jpg",
                  std::string("\xFF\xD8\xFF\xC2\x00\x11\x08\x75\x30\x75\x30\x03"
                              "\x01\x22\x00\x02\x11\x00\x03\x11\x00",
                              21));
    }
};

TEST_F(QtDialogBombTest, APreviewOverTheMemoryBudgetKeepsThePictureBefore) {
    auto* list = W<QListWidget>("List1");
    ASSERT_EQ(list->count(), 3);
    ASSERT_TRUE(WaitFor([&] { return Preview() == QColor(Qt::red); }));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(WaitFor([&] { return Preview() == QColor(Qt::green); }));
    QTest::keyClick(list, Qt::Key_Down);  // the bomb: its header is read off the event loop
    QTest::qWait(100);
    EXPECT_EQ(Preview(), QColor(Qt::green));
}

// A mono 16-bit WAV of a 440 Hz square wave, two seconds.
std::string Wav() {
    const std::uint32_t rate = 22050, samples = rate * 2;
    std::string out = "RIFF";
    const auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16((i / 25) % 2 != 0 ? 0x2000 : 0xE000);
    return out;
}

// Names written in Latin-1 (not UTF-8) are listed, shown with U+FFFD for what is not UTF-8,
// previewed and played, by the bytes of the name.
class QtDialogLatin1Test : public QtDialogTest {
    void AddMedia() override {
        Picture(Pictures() + "/c caf\xe9.bmp", Qt::blue);
        WriteFile(Music() + "/m\xfasica.wav", Wav());
    }
    bool WithSound() override { return true; }
};

TEST_F(QtDialogLatin1Test, ANameThatIsNotUtf8IsListedPreviewedAndPlayed) {
    auto* pictures = W<QListWidget>("List1");
    ASSERT_EQ(pictures->count(), 3);
    EXPECT_EQ(pictures->item(2)->text(), QString::fromUtf8("c caf\uFFFD.bmp"));
    QTest::mouseClick(pictures->viewport(), Qt::LeftButton, {},
                      pictures->visualItemRect(pictures->item(2)).center());
    EXPECT_TRUE(WaitFor([&] { return Preview() == QColor(Qt::blue); }));

    auto* music = W<QListWidget>("List2");
    ASSERT_EQ(music->count(), 1);
    EXPECT_EQ(music->item(0)->text(), QString::fromUtf8("m\uFFFDsica.wav"));
    music->setCurrentRow(0);
    Click("Command3");  // Test Music
    // The play-state poll enables Stop while the file plays.
    EXPECT_TRUE(WaitFor([&] { return W("Command4")->isEnabled(); }));
}

}  // namespace
}  // namespace orvak::qt::test
