// The game description "Game.des": from a package, from the disk, defaults, long fields.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/GameDescription.h"
#include "foundation/Package.h"
#include "tests/foundation/test_PackageData.h"

namespace
{
// Receives what the reader writes. The 8 extra bytes behind each text act as a guard zone that
// reveals a write past VN_GAME_TEXT.
struct Outputs
{
    char root[VN_GAME_TEXT + 8];
    char plugIn[VN_GAME_TEXT + 8];
    char description[VN_GAME_TEXT + 8];
    BOOL flags[7];
    Outputs()
    {
        memset(root, '#', sizeof root);
        memset(plugIn, '#', sizeof plugIn);
        memset(description, '#', sizeof description);
        // 77 is neither TRUE nor FALSE, so a flag the reader never set can be told from one it
        // set.
        for (BOOL& f : flags)
            f = 77;
    }
    bool Read(CPackage* package)
    {
        // No sizes are passed: the reader has to keep to VN_GAME_TEXT bytes per text by itself.
        return qk_ReadGameDescription(package, root, plugIn, description, &flags[0], &flags[1], &flags[2],
                                      &flags[3], &flags[4], &flags[5], &flags[6]);
    }
    std::vector<BOOL> Flags() const { return std::vector<BOOL>(flags, flags + 7); }
};

class GameDescriptionTest : public PackageTest
{
protected:
    // A package holding "Game.des" with this text.
    void MakePackage(const std::string& text)
    {
        // The package is written and closed here, so that a test can open it again for reading
        // under the same name. A failed ASSERT leaves this helper but not the calling test.
        CPackage p;
        ASSERT_TRUE(p.Open("game.tvx", true));
        ASSERT_TRUE(p.AddEntry("Game.des", text.data(), int32_t(text.size()), 0));
        ASSERT_TRUE(p.Close());
    }
};
} // namespace

TEST_F(GameDescriptionTest, FieldsFromThePackage)
{
    // Comment lines, blank lines and unknown keys are skipped, and both line ends and the case of
    // a key are tolerated. "rootdir" and "DESCRIPTION" work here just as "ROOT" and "DESC" do in
    // the tests below.
    MakePackage("; a comment\r\n\r\nrootdir,Games\\Demo\r\nDLL,demo.bin\r\nDESCRIPTION,A small demo\r\n"
                "CFG,0,1,0,1,0,1,1\r\nNAME,ignored\r\n");
    CPackage p;
    p.readFromPackage = true;
    ASSERT_TRUE(p.Open("game.tvx", false));
    Outputs o;
    ASSERT_TRUE(o.Read(&p));
    EXPECT_STREQ(o.root, "Games\\Demo");
    EXPECT_STREQ(o.plugIn, "demo.bin");
    EXPECT_STREQ(o.description, "A small demo");
    EXPECT_EQ(o.Flags(), (std::vector<BOOL>{0, 1, 0, 1, 0, 1, 1}));
}

TEST_F(GameDescriptionTest, DefaultsWithoutLines)
{
    MakePackage("DESC,only a description\n");
    CPackage p;
    p.readFromPackage = true;
    ASSERT_TRUE(p.Open("game.tvx", false));
    Outputs o;
    ASSERT_TRUE(o.Read(&p));
    EXPECT_STREQ(o.root, "");
    EXPECT_STREQ(o.plugIn, "");
    // Without a CFG line the first five flags are on and the last two off. The texts without a
    // line become empty strings, so no '#' filling is left.
    EXPECT_EQ(o.Flags(), (std::vector<BOOL>{1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(GameDescriptionTest, LongFieldsAreCutToTheOutputs)
{
    // 505 characters are well over the 255 that fit beside the zero. The DLL text is one longer
    // still, to try a second length.
    const std::string longText(505, 'w');
    MakePackage("ROOT," + longText + "\nDLL," + longText + "x\nDESC," + longText + "\n");
    CPackage p;
    p.readFromPackage = true;
    ASSERT_TRUE(p.Open("game.tvx", false));
    Outputs o;
    ASSERT_TRUE(o.Read(&p));
    for (const char* text : {o.root, o.plugIn, o.description})
    {
        EXPECT_EQ(strlen(text), VN_GAME_TEXT - 1);
        for (size_t i = VN_GAME_TEXT; i < VN_GAME_TEXT + 8; ++i)
            EXPECT_EQ(text[i], '#'); // nothing written past the 256 bytes
    }
}

TEST_F(GameDescriptionTest, FallsBackToTheFileOnDisk)
{
    Write("Game.des", "DLL,from-disk.so\n");
    CPackage p;
    p.readFromPackage = true;
    ASSERT_TRUE(p.Open("empty.tvx", true)); // a package without the entry
    Outputs o;
    ASSERT_TRUE(o.Read(&p));
    EXPECT_STREQ(o.plugIn, "from-disk.so");
    // A null package is allowed and leads straight to the file on disk.
    Outputs none;
    ASSERT_TRUE(none.Read(nullptr));
    EXPECT_STREQ(none.plugIn, "from-disk.so");
}

TEST_F(GameDescriptionTest, MissingEverywhere)
{
    CPackage p;
    p.readFromPackage = true;
    ASSERT_TRUE(p.Open("empty.tvx", true));
    Outputs o;
    // When neither source has the file, the call fails before it writes defaults, so a caller
    // keeps its earlier values.
    EXPECT_FALSE(o.Read(&p));
    EXPECT_EQ(o.root[0], '#'); // untouched
    EXPECT_EQ(o.flags[0], 77);
    EXPECT_NE(LogText().find("Can't find file (Game.des)."), std::string::npos);
}
