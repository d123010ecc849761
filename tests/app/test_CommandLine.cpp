// The player's command line: options without regard to case, the user file with its case, "%20",
// options after the file, the "-joinhost" and "-size" forms, and what stood in place of a user file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/PlenwickApp.h"

namespace
{
struct Case
{
    const char* text;
    const char* userFile;
    bool play, windowed, joinHost, sizeGiven, noSound, embedded;
    const char* hostAddress;
    const char* playerName;
};

TEST(CommandLine, Cases)
{
    const Case cases[] = {
        // "-window" behind the file is ignored; "%20" becomes a blank.
        {"-play c:/scenes/my%20scene.tvx -window", "c:/scenes/my scene.tvx", true, false, false, false, false,
         false, "", ""},
        {"-window c:/scenes/My Scene.TVX", "c:/scenes/My Scene.TVX", false, true, false, false, false, false,
         "", ""},
        {"-joinhost,10.0.0.5,Ann", "", false, false, true, false, false, false, "10.0.0.5", "Ann"},
        {"-joinhost 10.0", "", false, false, true, false, false, false, "", ""},
        {"-JoinHost,192.168.1.20,Bob -window", "", false, true, true, false, false, false, "192.168.1.20",
         "Bob"},
        {"-SIZE,0,0,640,480 demo.tvx", "demo.tvx", false, false, false, true, false, false, "", ""},
        {"-size,1,2,3 x.qkd", "x.qkd", false, false, false, false, false, false, "", ""},
        {"-NoSound -ActiveX,\"Host Title\" a.qkd", "a.qkd", false, false, false, false, true, true, "", ""},
        {"\"/home/me/My Files/Game.tvx\"", "/home/me/My Files/Game.tvx", false, false, false, false, false,
         false, "", ""},
        {"   -play   ", "", true, false, false, false, false, false, "", ""},
        {"readme.txt", "", false, false, false, false, false, false, "", ""},
    };
    for (const Case& c : cases)
    {
        const vn_CommandLine o = qk_ParseCommandLine(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(o.userFile, c.userFile);
        EXPECT_EQ(o.play, c.play);
        EXPECT_EQ(o.windowed, c.windowed);
        EXPECT_EQ(o.joinHost, c.joinHost);
        EXPECT_EQ(o.reconnectPending, c.joinHost);
        EXPECT_EQ(o.sizeGiven, c.sizeGiven);
        EXPECT_EQ(o.noSound, c.noSound);
        EXPECT_EQ(o.embedded, c.embedded);
        EXPECT_EQ(o.hostAddress, c.hostAddress);
        EXPECT_EQ(o.playerName, c.playerName);
    }
}

TEST(CommandLine, SizeAndHostTitle)
{
    vn_CommandLine o = qk_ParseCommandLine("-size,0,0,640,480 -activex,\"My Host\" scene.tvx");
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.size[2], 640);
    EXPECT_EQ(o.size[3], 480);
    EXPECT_EQ(o.hostTitle, "My Host");
    // No closing quote: no title.
    o = qk_ParseCommandLine("-activex,\"Open");
    EXPECT_TRUE(o.embedded);
    EXPECT_EQ(o.hostTitle, "");
    // Only the first 1,023 characters are read.
    o = qk_ParseCommandLine("-play " + std::string(1100, 'a') + ".tvx");
    EXPECT_EQ(o.userFile, "");
}
} // namespace

namespace
{
// What stood in place of a user file is kept whole (quotes taken off), and the message says what
// it is and what the viewer expects.
TEST(CommandLine, WhatWasGivenInPlaceOfAUserFile)
{
    EXPECT_EQ(qk_ParseCommandLine("-window scenes/Hall.scn").notUserFile, "scenes/Hall.scn");
    EXPECT_EQ(qk_ParseCommandLine("\"/home/me/My Scenes\"  ").notUserFile, "/home/me/My Scenes");
    EXPECT_EQ(qk_ParseCommandLine("-play demo.tvx").notUserFile, "");
    EXPECT_EQ(qk_ParseCommandLine("-joinhost,10.0.0.5,Ann").notUserFile, "");

    const std::string folder = testing::TempDir() + "vn-cmdline-folder.tvx";
    mkdir(folder.c_str(), 0700);
    const struct
    {
        std::string given;
        const char* says;
    } cases[] = {
        {folder, "is a folder, not a user file."},
        {"missing/Hall.scn", "is a scene file, not a user file."},
        {"missing/Hall", "no file of that name exists."},
    };
    for (const auto& c : cases)
    {
        const std::string text = qk_NotAUserFileText(c.given);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.rfind("(" + c.given + ") ", 0), 0u);
        EXPECT_NE(text.find(c.says), std::string::npos);
        EXPECT_NE(text.find("a .tvx or .qkd file"), std::string::npos);
    }
    rmdir(folder.c_str());
}
} // namespace
