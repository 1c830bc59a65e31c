// The media scan: name endings, what a listing holds, the 1001-entry limit, the messages.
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

TEST(MediaScan, ExaminesAtMostTheFirst1001EntriesOfTheListing) {
    struct Case {
        int entries;
        int examined;
    } cases[] = {{1000, 1000}, {1001, 1001}, {1200, 1001}};
    for (const Case& c : cases) {
        Scan s;
        // In name order the accepted files sit at both ends: "a.mp3" first, "z.mp3" last.
        s.Add({.name = "a.mp3"});
        for (int i = 1; i < c.entries - 1; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "m%04d.%s", i, i % 2 ? "wav" : "txt");
            s.Add({.name = name});
        }
        s.Add({.name = "z.mp3"});
        const int count = s.Run(MediaFilter::Music);
        EXPECT_EQ(s.listing.name_reads, c.examined) << c.entries;
        EXPECT_EQ(s.list.items.front(), "a.mp3");
        const bool last_seen = c.entries <= 1001;
        EXPECT_EQ(s.list.items.back() == "z.mp3", last_seen) << c.entries;
        EXPECT_EQ(count, static_cast<int>(s.list.items.size()));
        EXPECT_LE(count, kMaxMediaNames);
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
    EXPECT_EQ(NoPicturesMessage(facts),
              "No Picture files present in the directory D:\\Tools\\Saver\\orvak\\pictures !!!");
    EXPECT_EQ(NoMusicMessage(facts),
              "No sound files present in the directory D:\\Tools\\Saver\\orvak\\Music !!!");
    facts.folder = "/opt/orvak";
    facts.separator = '/';
    EXPECT_EQ(NoPicturesMessage(facts),
              "No Picture files present in the directory /opt/orvak/orvak/pictures !!!");
}

}  // namespace
}  // namespace orvak
