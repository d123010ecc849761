// File-name texts: extensions, numbered names, asset tags and name checks.
#include <gtest/gtest.h>

#include <string>

#include "foundation/AppContext.h"
#include "foundation/FileNames.h"
#include "win32/Names.h"

// The digits before the first dot are the number, and a lone digit is padded to two: "shot5.bmp"
// gives "shot06.bmp". A name without a number gets "01". The first character stays part of the
// name, so "5" becomes "501", not "06".
TEST(FileNames, IncrementNameNumber)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"shot5.bmp", "shot06.bmp"}, {"shot09.bmp", "shot10.bmp"}, {"pic", "pic01"},
        {"a1234567", "a1234568"},    {"img0099", "img100"},        {"5", "501"},
        {"x.tar.gz", "x01.tar.gz"},  {"12345", "12346"},
    };
    for (const auto& c : cases)
    {
        char name[64];
        snprintf(name, sizeof name, "%s", c.in);
        EXPECT_TRUE(qk_IncrementNameNumber(name, sizeof name));
        EXPECT_STREQ(name, c.out) << c.in;
    }
    char tight[6] = "pic";
    EXPECT_TRUE(qk_IncrementNameNumber(tight, sizeof tight)); // "pic01" and its zero fit exactly
    EXPECT_STREQ(tight, "pic01");
    // Five bytes hold "pic" but not "pic01" with its zero. The call must then refuse and leave the
    // name as it was, not store a cut one.
    char tighter[5] = "pic";
    EXPECT_FALSE(qk_IncrementNameNumber(tighter, sizeof tighter));
    EXPECT_STREQ(tighter, "pic");
}

// A dot in a folder name is no extension, as "c:\\a.b\\file" shows, and just the last extension is
// replaced. The new one may come with or without its dot; an empty one strips the old.
TEST(FileNames, SetFileExtension)
{
    const struct
    {
        const char* in;
        const char* ext;
        const char* out;
    } cases[] = {
        {"c:\\a.b\\file", "tvx", "c:\\a.b\\file.tvx"},
        {"file.txt", "", "file"},
        {"file.txt", ".bmp", "file.bmp"},
        {"file.txt", "bmp", "file.bmp"},
        {"dir.d/file", "x", "dir.d/file.x"},
        {"a.b.c", "d", "a.b.d"},
    };
    for (const auto& c : cases)
    {
        char name[64];
        snprintf(name, sizeof name, "%s", c.in);
        EXPECT_TRUE(qk_SetFileExtension(name, sizeof name, c.ext));
        EXPECT_STREQ(name, c.out) << c.in;
    }
    // "abc.longext" needs 12 bytes with its zero, so 8 are too few and the buffer stays unchanged.
    char small[8] = "abc.d";
    EXPECT_FALSE(qk_SetFileExtension(small, sizeof small, "longext"));
    EXPECT_STREQ(small, "abc.d");
}

TEST(FileNames, HasExtension)
{
    EXPECT_TRUE(qk_HasExtension("a.BMP", "bmp"));
    EXPECT_FALSE(qk_HasExtension("abmp", "bmp"));
    EXPECT_FALSE(qk_HasExtension("a.bmp.x", "bmp"));
    EXPECT_TRUE(qk_HasKindExtension("x.JPEG", VN_KIND_IMAGES));
    EXPECT_FALSE(qk_HasKindExtension("x.wav", VN_KIND_IMAGES));
    EXPECT_TRUE(qk_HasKindExtension("x.x", VN_KIND_MESHES));
    EXPECT_TRUE(qk_HasKindExtension("anything", VN_KIND_PLUGINS));
}

TEST(FileNames, MakeAppFileName)
{
    // The settings are shared by the whole process, so the old name is put back at the end.
    const std::string saved = qk_App().settings.exeBaseName;
    qk_App().settings.exeBaseName = "VantrelViewer";
    // The first letter keeps its case while the rest of the name and the extension become lower
    // case.
    EXPECT_STREQ(qk_MakeAppFileName("CFG"), "Vantrelviewer.cfg");
    qk_App().settings.exeBaseName = "3dview";
    EXPECT_STREQ(qk_MakeAppFileName("cfg"), "3dview.cfg");
    qk_App().settings.exeBaseName = saved;
}

// A tag counts when it is known and followed by a space. Otherwise the whole text is the name and
// the kind is 4, which "(IM)" also yields, so 4 alone doesn't prove that a tag was found.
TEST(FileNames, SplitAssetTag)
{
    const struct
    {
        const char* in;
        const char* name;
        int kind;
    } cases[] = {
        {"(Snd) boom.wav", "boom.wav", 1},
        {"(Bmp) a.bmp", "a.bmp", 0},
        {"(Tex) a", "a", 0},
        {"(Msc) m.mid", "m.mid", 1},
        {"(Scn) s", "s", 2},
        {"(Tvs) s", "s", 2},
        {"(IM) i", "i", 4},
        {"(SC) c", "c", 5},
        {"(Xyz) a.bmp", "(Xyz) a.bmp", 4},
        {"(Snd)boom.wav", "(Snd)boom.wav", 4},
        {"plain.bmp", "plain.bmp", 4},
    };
    for (const auto& c : cases)
    {
        char name[64];
        EXPECT_EQ(qk_SplitAssetTag(name, sizeof name, c.in), c.kind) << c.in;
        EXPECT_STREQ(name, c.name) << c.in;
    }
    // Eight bytes keep seven characters and the zero. Unlike the extension calls, this one cuts
    // the name and still returns the kind.
    char name[8];
    EXPECT_EQ(qk_SplitAssetTag(name, sizeof name, "(Snd) a-long-name.wav"), 1);
    EXPECT_STREQ(name, "a-long-");
    EXPECT_EQ(qk_SplitAssetTag(nullptr, 0, "x"), 4);
}

TEST(FileNames, InvalidNameChars)
{
    EXPECT_FALSE(qk_HasInvalidNameChars("a name"));
    EXPECT_TRUE(qk_HasInvalidNameChars("a.name"));
    EXPECT_FALSE(qk_HasInvalidNameChars(""));
    EXPECT_FALSE(qk_HasInvalidNameChars(nullptr));
    EXPECT_FALSE(qk_HasInvalidNameChars("}{[]#$+=-_<>"));
    // Each character is tested as a string of its own, so one bad character can't hide behind
    // another. The failure text prints its number because some have no visible form.
    for (const char c : std::string("~`',\\/().\"^@!&*;:?|%\t\x7e\x7f\xe4"))
        EXPECT_TRUE(qk_HasInvalidNameChars(std::string(1, c).c_str())) << int(c);
}

TEST(FileNames, SanitizeName)
{
    // Accented Latin-1 letters become their base letters, and control characters become
    // underscores. With false the dot survives.
    char name[] = "B\xe4r\tx\xf6\xfc\x7f.y";
    EXPECT_TRUE(qk_SanitizeName(name, false));
    EXPECT_STREQ(name, "Bar_xou_.y");
    // With true, punctuation is replaced one for one: ")/" gives two underscores, so the length
    // stays the same. Spaces are kept.
    char punct[] = "a.b(c)/d e";
    EXPECT_TRUE(qk_SanitizeName(punct, true));
    EXPECT_STREQ(punct, "a_b_c__d e");
    char empty[] = "";
    EXPECT_FALSE(qk_SanitizeName(empty, true));
    EXPECT_FALSE(qk_SanitizeName(nullptr, true));
}
