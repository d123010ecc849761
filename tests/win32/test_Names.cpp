// test_Names.cpp - case-folded comparison and file-name extensions.
#include <gtest/gtest.h>

#include "win32/Names.h"

namespace
{
// Runs tables of names through the case-folded comparison and the extension functions. Sign
// reduces a result to -1, 0 or 1, because the tests rely on its sign and not its size, and each
// pair is also compared the other way round, which must flip the sign.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

TEST(Names, CompareFoldsAsciiToLowerCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Scene.TVS", "scene.tvs", 0},
        {"abc", "ABD", -1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"_", "A", -1},       // folded to 'a', so '_' (0x5F) sorts first, as packages store it
        {"\xc4", "\xe4", -1}, // the code page's upper half does not fold
        {"\xe4", "a", 1},     // and compares unsigned
        {nullptr, nullptr, 0},
        {nullptr, "", -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Sign(pl_CompareNoCase(c.a, c.b)), c.sign)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
        EXPECT_EQ(Sign(pl_CompareNoCase(c.b, c.a)), -c.sign);
    }
}

TEST(Names, LengthFormStopsAfterLengthOrAtTheEnd)
{
    EXPECT_EQ(pl_CompareNoCase("rootdir", "ROOT", 4), 0);
    // "roo" ends where ROOT still has its fourth letter, and within the length an end counts as a
    // difference.
    EXPECT_NE(pl_CompareNoCase("roo", "ROOT", 4), 0);
    EXPECT_EQ(pl_CompareNoCase("abc", "ABC", 10), 0);
    EXPECT_EQ(pl_CompareNoCase("x", "y", 0), 0);
    // The seventh place decides: the end of the first name sorts before the D.
    EXPECT_LT(pl_CompareNoCase("LISPEN", "LISPEND", 7), 0);
}

TEST(Names, ExtensionIsTheFileParts)
{
    struct Case
    {
        const char* name;
        const char* extension;
    };
    // Only a dot after the last separator, of either kind, starts an extension, and the last such
    // dot wins.
    const Case cases[] = {
        {"a.BMP", "BMP"},   {"a.bmp.x", "x"},    {"abmp", ""}, {"dir.d\\file", ""},
        {"dir.d/file", ""}, {"d\\f.avi", "avi"}, {"f.", ""},   {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(pl_FileExtension(c.name), c.extension) << (c.name ? c.name : "null");
    EXPECT_TRUE(qk_HasExtension("a.BMP", "bmp"));
    EXPECT_TRUE(qk_HasExtension("folder.x/pic.Jpeg", "JPEG"));
    EXPECT_FALSE(qk_HasExtension("folder.bmp/pic", "bmp"));
    EXPECT_FALSE(qk_HasExtension("abmp", "bmp"));
    // No dot and a dot with nothing after it differ here, though pl_FileExtension gives an empty
    // text for both.
    EXPECT_FALSE(qk_HasExtension("a", ""));
    EXPECT_TRUE(qk_HasExtension("a.", ""));
    EXPECT_FALSE(qk_HasExtension(nullptr, "bmp"));
    EXPECT_FALSE(qk_HasExtension("a.bmp", nullptr));
}
