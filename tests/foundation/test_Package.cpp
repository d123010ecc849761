// Package files: layout on disk, adding, reading, names, deleting, compacting, damaged files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/Package.h"
#include "tests/foundation/test_PackageData.h"

namespace fs = std::filesystem;

namespace
{
// Copies the four bytes because fields after an odd-length name are not aligned. The caller must
// ensure that at + 4 lies within the string.
uint32_t Word(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Overwrites four bytes in place, so the length and all other offsets of the package stay as they
// were.
void SetWord(std::string& bytes, size_t at, uint32_t v)
{
    memcpy(bytes.data() + at, &v, 4);
}

// A package with two entries, for the damage cases.
std::string TwoEntryPackage(const char* path)
{
    CPackage p;
    EXPECT_TRUE(p.Open(path, true));
    EXPECT_TRUE(p.AddEntry("a.txt", "alpha", 5, 1));
    const std::string text = SceneText(3000);
    EXPECT_TRUE(p.AddEntry("b.tvs", text.data(), int32_t(text.size()), 2));
    // The file is read back only after Close, so the bytes returned include the finished header
    // and directory.
    EXPECT_TRUE(p.Close());
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST_F(PackageTest, NewPackageClosedEmptyIsABareHeader)
{
    CPackage p;
    ASSERT_TRUE(p.Open("new.tvx", true));
    p.Close();
    const std::string bytes = Read("new.tvx");
    // The header is five words. Later tests show the second as the entry count, the third as the
    // directory offset and the fourth as the package flags. With no entries the directory offset
    // equals the file size, 20.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(Word(bytes, 0), 138u);
    EXPECT_EQ(Word(bytes, 4), 0u);
    EXPECT_EQ(Word(bytes, 8), 20u);
    EXPECT_EQ(Word(bytes, 12), 0u);
    EXPECT_EQ(Word(bytes, 16), 0u);
}

TEST_F(PackageTest, EntriesReadBackFromFileAndMemory)
{
    const struct
    {
        const char* name;
        std::string data;
        // Whether the entry is expected to be held compressed, which is checked through a nonzero
        // storedSize.
        bool coded;
    } cases[] = {
        {"one.bin", "x", false},
        {"three.txt", "abc", false},
        {"text.tvs", SceneText(50000), true},
        {"edge.tvs", SceneText(16384), true},
        {"noise.bmp", Noise(20000), false},           // would save under 3%: stored as it is
        {"music.OGG", std::string(5000, 'm'), false}, // never coded
    };
    {
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        // Without this flag Entry would search the disk instead of the package.
        p.readFromPackage = true;
        int tag = 10;
        for (const auto& c : cases)
            ASSERT_TRUE(p.AddEntry(c.name, c.data.data(), int32_t(c.data.size()), tag++));
        for (const auto& c : cases) // readable while still open for writing
            EXPECT_TRUE(Entry(p, c.name) == c.data) << c.name;
        ASSERT_TRUE(p.Close());
    }
    // The first pass reads through the file, the second from a copy of its bytes in memory; both
    // must give the same answers.
    for (int fromMemory = 0; fromMemory < 2; ++fromMemory)
    {
        CPackage p;
        p.readFromPackage = true;
        if (fromMemory)
            ASSERT_TRUE(p.OpenMemory(qk_ReadWholeFile("p.tvx")));
        else
            ASSERT_TRUE(p.Open("p.tvx", false));
        EXPECT_EQ(p.entryCount, 6);
        int tag = 10;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(Entry(p, c.name) == c.data);
            EXPECT_EQ(p.GetEntrySize(c.name), int32_t(c.data.size()));
            EXPECT_EQ(p.GetEntryTag(c.name), tag++);
            // A storedSize of 0 marks data kept as it is, not an empty entry; the real length is
            // then the entry size.
            EXPECT_EQ(p.FindEntry(c.name)->storedSize != 0, c.coded);
            EXPECT_TRUE(p.HasFile(c.name));
        }
        EXPECT_EQ(p.GetEntrySize("missing"), -1);
        EXPECT_EQ(p.GetEntryTag("missing"), -1);
        EXPECT_EQ(Entry(p, "missing"), "<null>");
        EXPECT_FALSE(p.AddEntry("more.txt", "m", 1, 0)); // not open for writing
    }
}

TEST_F(PackageTest, StoreUncompressedFlag)
{
    CPackage p;
    ASSERT_TRUE(p.Open("p.tvx", true));
    // The flag acts when an entry is added, so it must be set before AddEntry.
    p.storeUncompressed = true;
    const std::string text = SceneText(4000);
    ASSERT_TRUE(p.AddEntry("t.tvs", text.data(), int32_t(text.size()), 0));
    EXPECT_EQ(p.FindEntry("t.tvs")->storedSize, 0);
    // The directory begins right after the data: 20 header bytes plus 4000 raw bytes give 4020.
    EXPECT_EQ(p.directoryOffset, 20u + 4000u);
    p.readFromPackage = true;
    EXPECT_EQ(Entry(p, "t.tvs"), text);
}

TEST_F(PackageTest, NamesAreCutSanitisedAndFoundWithoutCase)
{
    CPackage p;
    ASSERT_TRUE(p.Open("p.tvx", true));
    // The folders are cut at the last separator, byte E4 becomes a plain "a" and byte DC becomes
    // "_", while the space is kept. The result, "Bar _.bmp", has 9 characters.
    ASSERT_TRUE(p.AddEntry("C:\\Data\\B\xe4r \xdc.bmp", "img", 3, 0));
    ASSERT_TRUE(p.AddEntry("/home/user/Zed.txt", "z", 1, 0));
    ASSERT_EQ(p.Entries().size(), 2u);
    EXPECT_EQ(p.Entries()[0].name, "Bar _.bmp");
    EXPECT_EQ(p.Entries()[0].nameLength, 9);
    EXPECT_EQ(p.Entries()[1].name, "Zed.txt");
    // Lookups cut folders and ignore case too, but the whole name must match: "bar" alone finds
    // nothing.
    for (const char* look : {"bar _.BMP", "other\\BAR _.bmp", "x/y/bar _.bmp", "ZED.TXT"})
        EXPECT_NE(p.FindEntry(look), nullptr) << look;
    EXPECT_EQ(p.FindEntry("bar"), nullptr);
    EXPECT_EQ(p.FindEntry(""), nullptr);
    p.Close();
    // Stored names are scrambled: every byte of the stored name is 0x80 or above.
    const std::string bytes = Read("p.tvx");
    const uint32_t dir = Word(bytes, 8);
    // A record has 32 fixed bytes, with the name length at offset 4, and the name follows
    // directly. So the loop below reads the name from dir + 32.
    ASSERT_EQ(Word(bytes, dir + 4), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_GE(uint8_t(bytes[dir + 32 + i]), 0x80);
}

TEST_F(PackageTest, AddRefusals)
{
    CPackage closed;
    EXPECT_FALSE(closed.AddEntry("a.txt", "a", 1, 0));
    CPackage p;
    ASSERT_TRUE(p.Open("p.tvx", true));
    EXPECT_FALSE(p.AddEntry(nullptr, "a", 1, 0));
    EXPECT_FALSE(p.AddEntry("", "a", 1, 0));
    // Cutting the folder leaves an empty name, which is refused like "" itself.
    EXPECT_FALSE(p.AddEntry("folder\\", "a", 1, 0));
    EXPECT_FALSE(p.AddEntry("a.txt", "a", 0, 0));
    EXPECT_FALSE(p.AddEntry("a.txt", "a", -5, 0));
    EXPECT_FALSE(p.AddEntry(std::string(260, 'n').c_str(), "a", 1, 0)); // longer than the writer stores
    // 259 characters is the longest name accepted, one less than the refused name above.
    EXPECT_TRUE(p.AddEntry(std::string(259, 'n').c_str(), "a", 1, 0));
    // The refused calls left no record behind; only the 259-character name counts.
    EXPECT_EQ(p.entryCount, 1);
    CPackage memory;
    p.Close();
    ASSERT_TRUE(memory.OpenMemory(qk_ReadWholeFile("p.tvx")));
    // A package opened from memory can be read but not extended.
    EXPECT_FALSE(memory.AddEntry("b.txt", "b", 1, 0));
}

TEST_F(PackageTest, DeletedRecordStaysWithoutItsName)
{
    {
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        ASSERT_TRUE(p.AddEntry("keep.txt", "keep", 4, 1));
        ASSERT_TRUE(p.AddEntry("gone.txt", "gone", 4, 2));
        EXPECT_FALSE(p.DeleteEntry("missing.txt"));
        ASSERT_TRUE(p.DeleteEntry("GONE.txt"));
        EXPECT_EQ(p.FindEntry("gone.txt"), nullptr);
        // Deleting hides the name at once and marks the package, but the record still counts
        // towards entryCount until compaction.
        EXPECT_EQ(p.packageFlags & VN_PACKAGE_HAS_DELETED, VN_PACKAGE_HAS_DELETED);
        ASSERT_TRUE(p.Close());
    }
    const std::string bytes = Read("p.tvx");
    EXPECT_EQ(Word(bytes, 4), 2u);
    EXPECT_EQ(Word(bytes, 12), 1u);
    const uint32_t dir = Word(bytes, 8);
    // The deleted record sorts first (empty name): 32 bytes, name length 0, flag bit 0.
    EXPECT_EQ(Word(bytes, dir + 4), 0u);
    // Within a record, offset 28 holds the flags and offset 24 the tag, so the deleted record
    // still carries its tag 2.
    EXPECT_EQ(Word(bytes, dir + 28), 1u);
    EXPECT_EQ(Word(bytes, dir + 24), 2u);
    // The deleted record takes 32 bytes without a name; the other takes 32 plus the 8 characters
    // of "keep.txt".
    EXPECT_EQ(bytes.size(), dir + 32 + 32 + 8u);
    CPackage p;
    p.readFromPackage = true;
    ASSERT_TRUE(p.Open("p.tvx", false));
    EXPECT_EQ(p.entryCount, 2);
    EXPECT_EQ(Entry(p, "gone.txt"), "<null>");
    EXPECT_EQ(Entry(p, "keep.txt"), "keep");
}

TEST_F(PackageTest, CompactionReplacesTheFileAtomically)
{
    const std::string big = SceneText(40000);
    {
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        ASSERT_TRUE(p.AddEntry("first.tvs", big.data(), int32_t(big.size()), 1));
        // The temporary string lives until the end of the full expression, so its pointer stays
        // valid throughout AddEntry.
        ASSERT_TRUE(p.AddEntry("drop.bin", Noise(30000).data(), 30000, 2));
        ASSERT_TRUE(p.AddEntry("last.bin", "tail", 4, 3));
        p.packageFlags |= VN_PACKAGE_SPLASH | VN_PACKAGE_NO_CODE_WARNING;
        // With no deleted record Compact returns false, so a false result does not by itself mean
        // that the file was harmed.
        EXPECT_FALSE(p.Compact()); // nothing deleted yet
        ASSERT_TRUE(p.DeleteEntry("drop.bin"));
        ASSERT_TRUE(p.Close());
    }
    const std::string before = Read("p.tvx");
    // A second name for the old file: compaction must neither truncate nor rewrite it in place.
    ASSERT_EQ(link("p.tvx", "old-link.tvx"), 0);
    CPackage p;
    ASSERT_TRUE(p.Open("p.tvx", true));
    ASSERT_TRUE(p.Compact());
    EXPECT_TRUE(p.IsOpen());
    EXPECT_TRUE(p.IsForWriting());
    // The hard link still names the old file's data. Unchanged bytes here show that p.tvx became a
    // new file instead of being overwritten.
    EXPECT_EQ(Read("old-link.tvx"), before);
    EXPECT_EQ(p.entryCount, 2);
    // Compaction clears the deleted mark and keeps the other flags.
    EXPECT_EQ(p.packageFlags, VN_PACKAGE_SPLASH | VN_PACKAGE_NO_CODE_WARNING);
    p.readFromPackage = true;
    EXPECT_TRUE(Entry(p, "first.tvs") == big);
    EXPECT_EQ(Entry(p, "last.bin"), "tail");
    EXPECT_EQ(p.GetEntryTag("last.bin"), 3);
    // The object must go on working with the replacement file: this entry has to be found when the
    // package is opened again.
    ASSERT_TRUE(p.AddEntry("after.txt", "more", 4, 4));
    ASSERT_TRUE(p.Close());
    // Dropping drop.bin frees about 30,000 bytes, while after.txt adds only 4 data bytes, a
    // 32-byte record and a 9-byte name, so 29,000 leaves a margin.
    EXPECT_LT(Read("p.tvx").size(), before.size() - 29000);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator("."))
        files += e.path().filename() != "Debug.out";
    // The two files are p.tvx and old-link.tvx; the log is not counted.
    EXPECT_EQ(files, 2);
    CPackage again;
    again.readFromPackage = true;
    ASSERT_TRUE(again.Open("p.tvx", false));
    EXPECT_EQ(Entry(again, "after.txt"), "more");
    EXPECT_EQ(Entry(again, "drop.bin"), "<null>");
}

TEST_F(PackageTest, DamagedDirectoryFailsAndLeavesTheFileAlone)
{
    const std::string good = TwoEntryPackage("good.tvx");
    const uint32_t dir = Word(good, 8);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"name length 513",
         [&]
         {
             std::string b = good;
             SetWord(b, dir + 4, 513);
             return b;
         }()},
        {"name length negative",
         [&]
         {
             std::string b = good;
             // Read as a signed 32-bit number this is -1.
             SetWord(b, dir + 4, 0xFFFFFFFFu);
             return b;
         }()},
        {"name past the end",
         [&]
         {
             std::string b = good;
             // The second record starts at dir + 32 plus the first name's length, and its own name
             // length lies 4 bytes further, hence 36. With "a.txt" that is dir + 41. The file ends
             // 5 name bytes after that record's fixed part, so 400 runs past it.
             SetWord(b, dir + 36 + Word(good, dir + 4), 400);
             return b;
         }()},
        {"count past the file",
         [&]
         {
             std::string b = good;
             SetWord(b, 4, 1000000);
             return b;
         }()},
        {"count negative",
         [&]
         {
             std::string b = good;
             SetWord(b, 4, 0x80000000u);
             return b;
         }()},
        {"directory past the end",
         [&]
         {
             std::string b = good;
             // An offset equal to the file size is valid, as in an empty package, so the first
             // wrong value is one more.
             SetWord(b, 8, uint32_t(good.size() + 1));
             return b;
         }()},
        {"directory inside the header",
         [&]
         {
             std::string b = good;
             // Offset 4 falls within the 20 header bytes, where no directory can start.
             SetWord(b, 8, 4);
             return b;
         }()},
        {"header cut", good.substr(0, 12)},
        {"last record cut", good.substr(0, good.size() - 3)},
    };
    // Both extensions are tried because Close removes an empty .qki package. A damaged one also
    // shows entryCount 0, yet must neither be removed nor rewritten.
    for (const auto& c : cases)
        for (const char* path : {"bad.tvx", "bad.qki"})
            for (bool forWriting : {false, true})
            {
                SCOPED_TRACE(testing::Message() << c.what << " " << path << " writing " << forWriting);
                Write(path, c.bytes);
                CPackage p;
                EXPECT_FALSE(p.Open(path, forWriting));
                EXPECT_FALSE(p.IsOpen());
                EXPECT_EQ(p.entryCount, 0);
                p.Close();
                EXPECT_EQ(Read(path), c.bytes);
                EXPECT_NE(LogText().find(std::string("Damaged package: (") + path + ")"), std::string::npos);
                // The log is removed so that the next round cannot pass on a line written by this
                // one.
                fs::remove("Debug.out");
                CPackage m;
                EXPECT_FALSE(m.OpenMemory(qk_ReadWholeFile(path)));
            }
}

TEST_F(PackageTest, DamagedEntryDataGiveNullAndALogLine)
{
    const std::string good = TwoEntryPackage("good.tvx");
    const uint32_t dir = Word(good, 8);
    // Records sort a.txt, b.tvs; b.tvs is coded.
    const size_t b = dir + 32 + 5;
    // The block cases below need coded data; if the text were stored as it is, they would change
    // plain content instead.
    ASSERT_NE(Word(good, b + 16), 0u);
    const uint32_t bData = Word(good, b + 8);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"stored size past the file",
         [&]
         {
             std::string s = good;
             SetWord(s, b + 16, 1u << 30);
             return s;
         }()},
        {"data offset past the file",
         [&]
         {
             std::string s = good;
             SetWord(s, b + 8, 1u << 30);
             return s;
         }()},
        {"unpacked size negative",
         [&]
         {
             std::string s = good;
             SetWord(s, b + 12, 0xFFFFFF00u);
             return s;
         }()},
        {"unpacked size beyond any coding",
         [&]
         {
             std::string s = good;
             SetWord(s, b + 12, 0x7FFFFFFFu);
             return s;
         }()},
        {"unpacked size too big",
         [&]
         {
             std::string s = good;
             // Only one byte more than the blocks yield, so the mismatch shows only when the data
             // is unpacked.
             SetWord(s, b + 12, Word(good, b + 12) + 1);
             return s;
         }()},
        {"block length 0",
         [&]
         {
             std::string s = good;
             // Coded data opens with a two-byte block length, so both bytes are cleared to make it
             // 0.
             s[bData] = 0;
             s[bData + 1] = 0;
             return s;
         }()},
        {"block length past stored",
         [&]
         {
             std::string s = good;
             // The second byte is the high one, so the length becomes at least 0x7F00 = 32,512,
             // far more than 3000 characters of scene text take when coded.
             s[bData + 1] = char(0x7F);
             return s;
         }()},
    };
    for (const auto& c : cases)
        for (int fromMemory = 0; fromMemory < 2; ++fromMemory)
        {
            SCOPED_TRACE(testing::Message() << c.what << " memory " << fromMemory);
            Write("bad.tvx", c.bytes);
            CPackage p;
            p.readFromPackage = true;
            // The directory itself is still well formed, so opening succeeds and the damage comes
            // to light only when the entry is read.
            ASSERT_TRUE(fromMemory ? p.OpenMemory(qk_ReadWholeFile("bad.tvx")) : p.Open("bad.tvx", false));
            EXPECT_EQ(Entry(p, "b.tvs"), "<null>");
            // Damage to one entry must not keep its neighbours from being read.
            EXPECT_EQ(Entry(p, "a.txt"), "alpha");
            EXPECT_NE(LogText().find("Damaged package entry: (b.tvs)"), std::string::npos);
            fs::remove("Debug.out");
        }
}

TEST_F(PackageTest, EmptyFileOpenedForWritingBecomesAPackage)
{
    Write("empty.tvx", "");
    CPackage p;
    // An empty file has no header, so it cannot be opened for reading; opening for writing treats
    // it as a new package.
    EXPECT_FALSE(p.Open("empty.tvx", false));
    ASSERT_TRUE(p.Open("empty.tvx", true));
    ASSERT_TRUE(p.AddEntry("a.txt", "a", 1, 0));
    ASSERT_TRUE(p.Close());
    EXPECT_EQ(Word(Read("empty.tvx"), 4), 1u);
}

TEST_F(PackageTest, OpenMissingFile)
{
    CPackage p;
    EXPECT_FALSE(p.Open("missing.tvx", false));
    // A failed open for reading must not create the file.
    EXPECT_FALSE(fs::exists("missing.tvx"));
    EXPECT_NE(LogText().find("Can't find file: (missing.tvx)"), std::string::npos);
    // Opening for writing creates the package file but not the folders leading to it.
    EXPECT_FALSE(p.Open("no/such/folder/p.tvx", true));
    EXPECT_FALSE(p.Open(nullptr, false));
    fs::create_directory("folder.tvx");
    EXPECT_FALSE(p.Open("folder.tvx", false));
    EXPECT_FALSE(p.Open("folder.tvx", true));
}

TEST_F(PackageTest, EmptyCachePackageLeavesNoFile)
{
    {
        CPackage p;
        // There is no call to Close: the destructor at the end of the scope finishes the file, and
        // here removes it. The upper-case extension is recognised too.
        ASSERT_TRUE(p.Open("Scene.QKI", true));
    }
    EXPECT_FALSE(fs::exists("Scene.QKI"));
    {
        CPackage p;
        ASSERT_TRUE(p.Open("Scene.qki", true));
        // A single entry is enough for the cache package to stay on disk.
        ASSERT_TRUE(p.AddEntry("img", "pixels", 6, 1));
    }
    EXPECT_TRUE(fs::exists("Scene.qki"));
    {
        CPackage p;
        ASSERT_TRUE(p.Open("plain.tvx", true));
    }
    EXPECT_TRUE(fs::exists("plain.tvx"));
}

TEST_F(PackageTest, PackageModeDecidesWhereReadsGo)
{
    Write("disk.txt", "on disk");
    CPackage p;
    ASSERT_TRUE(p.Open("p.tvx", true));
    ASSERT_TRUE(p.AddEntry("inner.txt", "inside", 6, 0));
    // Neither flag: reads go to the disk along the search lists.
    EXPECT_EQ(Entry(p, "disk.txt"), "on disk");
    EXPECT_EQ(Entry(p, "inner.txt"), "<null>");
    EXPECT_TRUE(p.HasFile("disk.txt"));
    EXPECT_FALSE(p.HasFile("inner.txt"));
    // This application-wide flag sends reads to the package just as readFromPackage does. The
    // switch is exclusive: once set, disk.txt is no longer found on disk.
    qk_App().player.userFileOpen = true;
    EXPECT_EQ(Entry(p, "inner.txt"), "inside");
    EXPECT_EQ(Entry(p, "disk.txt"), "<null>");
    EXPECT_TRUE(p.HasFile("inner.txt"));
    EXPECT_FALSE(p.HasFile("disk.txt"));
}

TEST_F(PackageTest, SizeLimit)
{
    CPackage p;
    // A limit of 0 refuses both opening for writing and adding, while -1 means no limit.
    p.sizeLimit = 0;
    EXPECT_FALSE(p.Open("p.tvx", true));
    p.sizeLimit = -1;
    ASSERT_TRUE(p.Open("p.tvx", true));
    p.sizeLimit = 0;
    EXPECT_FALSE(p.AddEntry("a.txt", "a", 1, 0));
    // Over a positive limit the deleted space is reclaimed first.
    p.sizeLimit = -1;
    ASSERT_TRUE(p.AddEntry("old.bin", Noise(5000).data(), 5000, 0));
    ASSERT_TRUE(p.DeleteEntry("old.bin"));
    p.sizeLimit = 1000;
    // old.bin's 5000 bytes already exceed the limit of 1000, so AddEntry has to compact first.
    // What remains is the 20-byte header and 1 data byte, which puts the directory at 21.
    ASSERT_TRUE(p.AddEntry("new.txt", "n", 1, 0));
    EXPECT_EQ(p.packageFlags & VN_PACKAGE_HAS_DELETED, 0u);
    EXPECT_EQ(p.entryCount, 1);
    EXPECT_LT(p.directoryOffset, 100u);
}

TEST_F(PackageTest, ContainsScriptFindsPlugInsByName)
{
    const struct
    {
        const char* name;
        bool script;
    } cases[] = {
        {"tool.DLL", true}, {"code.lsp", true}, {"engine.so", true}, {"image.bmp", false}, {"dll", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        ASSERT_TRUE(p.AddEntry("a.bmp", "a", 1, 0));
        ASSERT_TRUE(p.AddEntry(c.name, "x", 1, 0));
        EXPECT_EQ(p.ContainsScript(), c.script);
        ASSERT_TRUE(p.DeleteEntry(c.name));
        // A deleted plug-in no longer counts, even though its record is still in the package.
        EXPECT_FALSE(p.ContainsScript());
        p.Close();
        // Opening an existing file for writing keeps its entries, so each case starts without one.
        fs::remove("p.tvx");
    }
}

TEST_F(PackageTest, ContainsScriptScansScenesAndTheGameDescription)
{
    // The explicit length is needed because the data holds a zero byte: 2 bytes, 9 letters, a
    // newline, "Y" and 2 more bytes make 15.
    const std::string mesh("\x01\x02LISPSTART\nY\x00\x05", 15);
    // The number on a mesh line such as CkA or CkI is a count of bytes to jump over: "CkI,4" skips
    // "abcd", and the LISPSTART after it is found. A count that is negative or runs past the text
    // gives false even if LISPSTART follows. In the cut-line cases, 10,511 filler characters leave
    // "Y,SceneBegin" at the start of a line, while 10,512 leave a "w" before it.
    const struct
    {
        const char* what;
        const char* name;
        std::string text;
        bool script;
    } cases[] = {
        {"script block", "scene.tvs", "VER,138\nOBJECT,Box\n  \nLISPSTART\n(print 1)\nLISPEND\n", true},
        {"short form", "scene.TVS", "A,138\nY\n(print 1)\nZ\n", true},
        {"comment and mesh line", "scene.tvs", "; LISPSTART\nCkB,3\n", false},
        {"script inside a mesh block", "scene.tvs",
         "CkA," + std::to_string(mesh.size()) + "\n" + mesh + "\nX,1\n", false},
        {"script after a mesh block", "scene.tvs", "CkI,4\nabcd\nLISPSTART\n", true},
        {"mesh block past the end", "scene.tvs", "CkA,999999\nLISPSTART\n", false},
        {"negative mesh block", "scene.tvs", "CkC,-5\nLISPSTART\n", false},
        // Any entry may be read as a scene: a root scene with the "scn" extension, an External
        // Ref's file of whatever name.
        {"script in a scn scene", "Root.scn", "VER,138\nY,SceneBegin\n(print 1)\nZ\n", true},
        {"script in another kind of file", "notes.txt", "LISPSTART\n", true},
        {"text without script", "notes.txt", "VER,138\nH,12,Box\n", false},
        {"shared object under another name", "engine.plg",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0",
                     8),
         true},
        // The reader's line cut: a Lisp line that begins after 10,511 characters.
        {"script after a cut line", "scene.tvs", std::string(10511, 'w') + "Y,SceneBegin\n(print 1)\nZ\n",
         true},
        {"script inside a cut line", "scene.tvs", std::string(10512, 'w') + "Y,SceneBegin\n", false},
        {"plug-in named by the description", "Game.des", "ROOT,x\nDLL,engine.bin\n", true},
        {"description without a plug-in", "game.des", "ROOT,x\nDESC,no code\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        // The length comes from the string's size, since some cases contain zero bytes.
        ASSERT_TRUE(p.AddEntry(c.name, c.text.data(), int32_t(c.text.size()), 0));
        ASSERT_TRUE(p.AddEntry("other.bmp", "bm", 2, 0));
        EXPECT_EQ(p.ContainsScript(), c.script);
        p.Close();
        fs::remove("p.tvx");
    }
    // The log is not removed between these cases, so the line from the 999999 case is still there
    // after the loop.
    EXPECT_NE(LogText().find("a block of 999999 bytes does not fit"), std::string::npos);
}
