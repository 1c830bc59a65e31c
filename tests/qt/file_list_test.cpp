// The listing of a media folder: plain files only, in name order.
#include <unistd.h>

#include <filesystem>

#include "platform/qt/file_list.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

class FolderListingTest : public TempHomeTest {
protected:
    void Touch(const std::string& name) { WriteFile(home + "/" + name, "x"); }
};

TEST_F(FolderListingTest, OnlyTheFoldersOwnVisibleFilesInNameOrder) {
    for (const char* name :
         {"b.jpg", "A.jpg", "a.jpg", "c.JPG", ".hidden.jpg", "_first.bmp", "Z9.gif"})
        Touch(name);
    std::filesystem::create_directories(home + "/sub.jpg");
    WriteFile(home + "/sub.jpg/inside.jpg", "x");
    ASSERT_EQ(::symlink((home + "/b.jpg").c_str(), (home + "/link.gif").c_str()), 0);
    ASSERT_EQ(::symlink((home + "/gone").c_str(), (home + "/dangling.gif").c_str()), 0);
    ASSERT_EQ(::symlink((home + "/sub.jpg").c_str(), (home + "/dirlink.jpg").c_str()), 0);

    FolderListing listing;
    listing.SetPath(home);
    std::vector<std::string> names;
    for (int i = 0; i < listing.Count(); ++i) names.push_back(listing.Name(i).value_or("?"));
    EXPECT_EQ(names, (std::vector<std::string>{"_first.bmp", "A.jpg", "a.jpg", "b.jpg", "c.JPG",
                                               "link.gif", "Z9.gif"}));
}

// A name that is not UTF-8 (Latin-1 from an old camera card, a stray byte) is the file's name
// all the same: it is given with its own bytes, by which the file opens.
TEST_F(FolderListingTest, ANameThatIsNotUtf8IsGivenWithItsOwnBytes) {
    Touch("ok.jpg");
    Touch("bad\xff.jpg");
    Touch("caf\xe9.jpg");
    FolderListing listing;
    listing.SetPath(home);
    ASSERT_EQ(listing.Count(), 3);
    EXPECT_EQ(listing.Name(0), "bad\xff.jpg");  // "bad\xff" sorts before "caf" and "ok"
    EXPECT_EQ(listing.Name(1), "caf\xe9.jpg");
    EXPECT_EQ(listing.Name(2), "ok.jpg");
    EXPECT_EQ(listing.Name(3), std::nullopt);
}

TEST_F(FolderListingTest, AMissingFolderListsNothingAndANewPathReplacesTheList) {
    Touch("one.jpg");
    FolderListing listing;
    listing.SetPath(home);
    EXPECT_EQ(listing.Count(), 1);
    listing.SetPath(home + "/missing");
    EXPECT_EQ(listing.Count(), 0);
}

}  // namespace
}  // namespace orvak::qt::test
