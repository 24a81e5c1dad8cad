// The logic both hosts share: the scaled window placement and the arguments the application gets.

#include "host_arguments.h"
#include "window_geometry.h"

#include <gtest/gtest.h>

using namespace merivo::host;

TEST(WindowGeometry, MainWindowScalesWithTheMonitorDpiCutTowardZero) {
    const struct {
        std::uint32_t dpi;
        WindowRect expected;
    } cases[] = {
        {96, {10, 10, 1280, 720}},   {120, {12, 12, 1600, 900}}, {144, {15, 15, 1920, 1080}},
        {192, {20, 20, 2560, 1440}}, {100, {10, 10, 1333, 750}}, // 10.41… and 1333.3… are cut, not rounded
        {0, {10, 10, 1280, 720}},                                // a monitor without a DPI counts as 100 %
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleToPhysical(mainWindowOrigin, mainWindowSize, c.dpi), c.expected) << c.dpi;
}

TEST(WindowGeometry, NegativeOriginsAreCutTowardZero) {
    // A monitor left of or above the primary one has negative coordinates.
    EXPECT_EQ(scaleToPhysical({-10, -7}, {100, 100}, 120), (WindowRect{-12, -8, 125, 125}));
}

TEST(HostArguments, ProgramPathIsSkippedAndTheRestKeptInOrder) {
    const char* withArguments[] = {"/opt/merivo/tavrel", "--x", "a b", ""};
    EXPECT_EQ(argumentsAfterProgram(4, withArguments, utf8OrEmpty), (std::vector<std::string>{"--x", "a b", ""}));

    const char* programOnly[] = {"tavrel"};
    EXPECT_TRUE(argumentsAfterProgram(1, programOnly, utf8OrEmpty).empty());
    EXPECT_TRUE(argumentsAfterProgram(0, static_cast<const char**>(nullptr), utf8OrEmpty).empty());
}

TEST(HostArguments, ArgumentsThatAreNotUtf8BecomeEmpty) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"Čakovec, Zürich, 東京, 🏗", true},
        {"\xC3", false},             // cut-off sequence
        {"\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},     // UTF-16 surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"caf\xE9", false},          // Latin-1
        {"\x80", false},             // stray continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(utf8OrEmpty(c.text), c.valid ? c.text : std::string()) << c.text;
    }
    const char* arguments[] = {"tavrel", "ok", "caf\xE9", "last"};
    EXPECT_EQ(argumentsAfterProgram(4, arguments, utf8OrEmpty), (std::vector<std::string>{"ok", "", "last"}));
}
