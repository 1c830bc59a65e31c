// Pictures loaded off the event loop, as a user's show meets them: the contract of
// Image::LoadPicture (platform/form.h) on the Linux backend. The Windows build's
// tests/win32/form_pictures_test.cpp holds the same cases.
#include <QImage>
#include <QWidget>

#include "form_support.h"
#include "contract/form_tables.h"

namespace orvak::qt::test {
namespace {

using namespace orvak::test::tables;

class ShowFormPictures : public FormTest {};

// Refused from their headers at once: the image goes on showing what it showed.
TEST_F(ShowFormPictures, WhatCannotBeOpenedOrWouldNotFitTheBudgetIsRefusedAtOnce) {
    const std::string red = home + "/red.bmp";
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(red)));
    // A progressive JPEG's frame header claiming 30000 x 30000: its coefficients alone would
    // take 2.6 GB. A GIF's screen of 65535 x 65535.
    const std::string bomb = home + "/bomb.jpg", gif = home + "/huge.gif";
    WriteFile(bomb, std::string("\xFF\xD8\xFF\xC2\x00\x11\x08\x75\x30\x75\x30\x03"
                                "\x01\x22\x00\x02\x11\x00\x03\x11\x00",
                                21));
    WriteFile(gif, std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13));

    Recorder events;
    Form& form = Make(kDialog, events);
    form.Show();
    Image& image = form.image("Image1", 0);
    QWidget* view = W(form, "Image1(0)");
    const auto middle = [&] {
        return view->grab().toImage().pixelColor(view->width() / 2, view->height() / 2);
    };
    ASSERT_TRUE(image.LoadPicture(red));
    ASSERT_TRUE(WaitFor([&] { return middle() == QColor(Qt::red); }));
    EXPECT_FALSE(image.LoadPicture(bomb));
    EXPECT_FALSE(image.LoadPicture(gif));
    EXPECT_FALSE(image.LoadPicture(red + ".missing"));
    EXPECT_FALSE(image.LoadPicture(home));  // a folder
    QTest::qWait(50);
    EXPECT_EQ(middle(), QColor(Qt::red));
    EXPECT_TRUE(image.HasPicture());
}

// A picture still on its way when its image is cleared, loaded again or given pixels never shows:
// pictures come in the order they were asked for, so once a later one has come, the earlier one
// is past.
TEST_F(ShowFormPictures, APendingPictureGoesWithTheImagesNextLoadSetPixelsOrClear) {
    const std::string red = home + "/red.bmp", green = home + "/green.bmp";
    for (const auto& [path, colour] : {std::pair{red, Qt::red}, std::pair{green, Qt::green}}) {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    }
    Recorder events;
    Form& form = Make(kShow, events);
    form.Show();
    Image& first = form.image("Image1", 0);
    Image& second = form.image("Image1", 1);
    second.Move(0, 0);
    second.Resize(50, 50);
    second.SetVisible(true);
    QWidget* first_view = W(form, "Image1(0)");
    QWidget* second_view = W(form, "Image1(1)");
    const auto first_shows = [&] { return first_view->grab().toImage().pixelColor(50, 50); };
    const auto second_shows = [&](QColor colour) {
        return WaitFor([&] { return second_view->grab().toImage().pixelColor(25, 25) == colour; });
    };

    // Cleared while on its way: it never shows, though a later picture of another image came.
    ASSERT_TRUE(first.LoadPicture(red));
    first.ClearPicture();
    EXPECT_FALSE(first.HasPicture());
    ASSERT_TRUE(second.LoadPicture(green));
    ASSERT_TRUE(second_shows(QColor(Qt::green)));
    QTest::qWait(20);
    EXPECT_EQ(first_shows(), QColor(Qt::black));
    EXPECT_FALSE(first.HasPicture());

    // A later load of the same image: only the last one appears.
    ASSERT_TRUE(first.LoadPicture(red));
    ASSERT_TRUE(first.LoadPicture(green));
    ASSERT_TRUE(WaitFor([&] { return first_shows() == QColor(Qt::green); }));

    // Given pixels while a load is on its way: the pixels stay.
    ASSERT_TRUE(first.LoadPicture(red));
    const Color white[] = {{255, 255, 255}};
    first.SetPixels(1, 1, white);
    ASSERT_TRUE(second.LoadPicture(red));
    ASSERT_TRUE(second_shows(QColor(Qt::red)));
    QTest::qWait(20);
    EXPECT_EQ(first_shows(), QColor(Qt::white));
}

// Pictures on their way when their form closes are thrown away, and closing does not wait for
// them: PictureLoaderTest.AfterCloseNothingIsDeliveredAndCloseDoesNotWaitForTheDecode and
// PictureLoaderTest.AResultQueuedBeforeCloseIsThrownAway (tests/qt/media/picture_loader_test.cpp).
// ShowFormPictures.AClosedFormThrowsAwayThePicturesItWaitedFor

}  // namespace
}  // namespace orvak::qt::test
