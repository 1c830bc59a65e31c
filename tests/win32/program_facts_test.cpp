// The program facts of the running file, and the argument text it takes from its full command
// line.
#include <gtest/gtest.h>

#include "platform/win32/program_facts.h"
#include "platform/win32/text.h"
#include "show/media_scan.h"

namespace orvak::win32 {
namespace {

TEST(ArgumentsOf, TheTextAfterTheProgramsPathQuotedOrNot) {
    struct Case {
        const wchar_t* line;
        const wchar_t* arguments;
    };
    // clang-format off
    const Case cases[] = {
        {L"\"C:\\Windows\\Orvak Screen Saver.scr\" /s", L"/s"},
        {L"\"C:\\Windows\\Orvak Screen Saver.scr\" /p 1234", L"/p 1234"},
        {L"\"C:\\Windows\\Orvak Screen Saver.scr\"", L""},
        {L"\"C:\\Windows\\Orvak Screen Saver.scr\"/c:42", L"/c:42"},
        {L"C:\\WINDOWS\\ORVAKS~1.SCR /c:1234", L"/c:1234"},
        {L"C:\\WINDOWS\\ORVAKS~1.SCR", L""},
        // Blanks inside and after the arguments are the user's and are kept.
        {L"saver.scr  / s ", L"/ s "},
        {L"saver.scr\t/x\t", L"/x\t"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        EXPECT_EQ(ArgumentsOf(c.line), c.arguments);
    }
}

TEST(ProgramFacts, FolderAndStemOfTheRunningFile) {
    Win32ProgramFacts facts;
    const std::string folder = facts.ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_EQ(facts.ProgramFileStem(), "orvak_win32_tests");
    EXPECT_EQ(facts.PathSeparator(), '\\');
    EXPECT_FALSE(facts.Hosted().has_value());
}

// The media folders are always beside the program file, and names ignore letter case, so the
// no-pictures message keeps its lower-case "pictures".
TEST(ProgramFacts, MediaFoldersBesideTheProgramFile) {
    Win32ProgramFacts facts;
    const std::string folder = facts.ProgramFolder();
    const MediaFolders media = facts.Media();
    EXPECT_EQ(media.Pictures, folder + "\\orvak\\Pictures");
    EXPECT_EQ(media.Music, folder + "\\orvak\\Music");
    EXPECT_FALSE(facts.CaseSensitiveNames());
    EXPECT_EQ(NoPicturesMessage(facts),
              "No Picture files present in the directory " + folder + "\\orvak\\pictures !!!");
}

TEST(ProgramFacts, ALaterInstanceOfTheSameProgramSeesTheFirst) {
    Win32ProgramFacts first;
    Win32ProgramFacts second;
    EXPECT_TRUE(second.AnotherInstanceRunning());
}

}  // namespace
}  // namespace orvak::win32
