// The media scan: name endings, what a listing holds, the limit of 1001 names, the messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "show/media_scan.h"

namespace orvak {
namespace {

TEST(MediaScan, FiltersAcceptOnlyTheirEndingsWhateverTheCase) {
    struct Case {
        const char* name;
        bool picture, music;
        // clang-format off
    } cases[] = {
        {"Sunset.JPG", true, false},  {"map.Jpeg", true, false},   {"logo.gif", true, false},
        {"scan.bmp", true, false},    {"xjpg", true, false},       {"jpg", true, false},
        {"pg", false, false},         {"notes.txt", false, false}, {"photo.jpg.bak", false, false},
        {"image.png", false, false},  {"theme.MIDI", false, true}, {"tune.mid", false, true},
        {"beep.wav", false, true},    {"song.mp3", false, true},   {"song.mp4", false, false},
        {"clip.wma", false, false},   {"", false, false},          {"jpeg", true, false},
        {"a.jpg ", false, false},     // the ending is the last characters, blanks included
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptsName(MediaFilter::Pictures, c.name), c.picture) << c.name;
        EXPECT_EQ(AcceptsName(MediaFilter::Music, c.name), c.music) << c.name;
    }
}

struct Scan {
    Scan() { listing.toolkit = &p.toolkit; }
    int Run(MediaFilter filter = MediaFilter::Pictures) {
        return ScanMediaFolder(listing, "C:\\Saver\\orvak\\Pictures", filter, names, list);
    }
    void Add(fake::FakeEntry e) { p.files.Add("C:\\Saver\\orvak\\Pictures", std::move(e)); }
    fake::FakePlatform p;
    fake::FakeFileList listing;
    fake::FakeList list;
    std::array<std::string, kMaxMediaNames> names;
};

TEST(MediaScan, KeepsListedFilesInNameOrderWithTheirOwnCase) {
    Scan s;
    s.Add({.name = "zebra.gif"});
    s.Add({.name = "Sunset.JPG"});
    s.Add({.name = "hidden.jpg", .hidden = true});
    s.Add({.name = "system.bmp", .system = true});
    s.Add({.name = "holiday.jpg", .folder = true});
    s.Add({.name = "notes.txt"});
    s.Add({.name = "garbled.jpg", .unreadable_name = true});
    s.Add({.name = "apple.bmp"});
    s.names[3] = "left over";
    EXPECT_EQ(s.Run(), 3);
    const std::vector<std::string> expected{"apple.bmp", "Sunset.JPG", "zebra.gif"};
    EXPECT_EQ(s.list.items, expected);
    EXPECT_EQ(std::vector<std::string>(s.names.begin(), s.names.begin() + 3), expected);
    EXPECT_EQ(s.names[3], "left over") << "entries past the count keep what they held";
}

// The limit is on the names kept, not on the entries looked at: names that other files precede
// in name order are found however many those are.
TEST(MediaScan, KeepsAtMostTheFirst1001AcceptedNamesInNameOrder) {
    struct Case {
        int others;    // not accepted, sorting before every accepted name
        int accepted;  // accepted, in name order after them
        int kept;
    } cases[] = {{1200, 300, 300}, {0, 1000, 1000}, {0, 1001, 1001}, {5, 1200, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.others) + " others, " + std::to_string(c.accepted));
        Scan s;
        for (int i = 0; i < c.others; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "a%04d.txt", i);
            s.Add({.name = name});
        }
        for (int i = 0; i < c.accepted; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "m%04d.%s", i, i % 2 ? "wav" : "mp3");
            s.Add({.name = name});
        }
        const int count = s.Run(MediaFilter::Music);
        EXPECT_EQ(count, c.kept);
        ASSERT_EQ(static_cast<int>(s.list.items.size()), c.kept);
        EXPECT_EQ(s.list.items.front(), "m0000.mp3");
        char last[32];
        std::snprintf(last, sizeof last, "m%04d.%s", c.kept - 1, (c.kept - 1) % 2 ? "wav" : "mp3");
        EXPECT_EQ(s.list.items.back(), last);
        EXPECT_EQ(s.names[static_cast<std::size_t>(c.kept - 1)], last);
    }
}

TEST(MediaScan, AMissingFolderFindsNothing) {
    Scan s;
    s.names[0] = "earlier";
    EXPECT_EQ(ScanMediaFolder(s.listing, "C:\\nowhere", MediaFilter::Pictures, s.names, s.list), 0);
    EXPECT_TRUE(s.list.items.empty());
    EXPECT_EQ(s.names[0], "earlier");
}

TEST(MediaScan, EmptyFolderMessagesNameTheFolders) {
    fake::FakeProgramFacts facts;
    facts.folder = "D:\\Tools\\Saver";
    // Where names ignore case the pictures folder keeps the spelling the program always gave it.
    EXPECT_EQ(NoPicturesMessage(facts),
              "No Picture files present in the directory D:\\Tools\\Saver\\orvak\\pictures !!!");
    EXPECT_EQ(NoMusicMessage(facts),
              "No sound files present in the directory D:\\Tools\\Saver\\orvak\\Music !!!");
    // Where case matters a user who makes the folder the message names gets the folder read.
    facts.folder = "/opt/orvak";
    facts.separator = '/';
    facts.case_sensitive = true;
    EXPECT_EQ(NoPicturesMessage(facts),
              "No Picture files present in the directory /opt/orvak/orvak/Pictures !!!");
    facts.media = MediaFolders{"/home/ann/Bilder/Orvak", "/home/ann/Musik/Orvak"};
    EXPECT_EQ(NoPicturesMessage(facts),
              "No Picture files present in the directory /home/ann/Bilder/Orvak !!!");
    EXPECT_EQ(NoMusicMessage(facts),
              "No sound files present in the directory /home/ann/Musik/Orvak !!!");
}

}  // namespace
}  // namespace orvak
