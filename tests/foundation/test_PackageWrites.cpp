// Package writes that never lose data: every write or sync of add, replace, delete and compact
// failing or killed in turn, names that round-trip byte for byte, and records that reach into the
// header or directory.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "foundation/Package.h"
#include "tests/foundation/test_PackageData.h"

namespace fs = std::filesystem;

namespace
{
using Contents = std::map<std::string, std::string>;

// What a reader finds in the package, or {"<unopenable>"}.
Contents ReadAll(const char* path)
{
    CPackage p;
    p.readFromPackage = true;
    if (!p.Open(path, false)) return {{"<unopenable>", ""}};
    Contents found;
    for (const vn_PackageEntry& e : p.Entries())
    {
        if (e.flags & VN_ENTRY_DELETED) continue;
        vn_FileBuffer* b = p.ReadRecord(e);
        found[e.name] = b ? std::string(reinterpret_cast<const char*>(b->data), b->size) : "<damaged>";
        qk_FreeFileBuffer(&b);
    }
    return found;
}

struct WriteCase
{
    const char* what;
    // Runs the change on a package open for writing; false when the change itself failed.
    std::function<bool(CPackage&)> change;
    Contents after;
};

const std::string kLong = SceneText(50000, 3);
const std::string kNoise = Noise(20000, 9);

// The starting package: two entries, one of them deleted again so compaction has work.
void MakeStart()
{
    fs::remove("p.tvx");
    CPackage p;
    ASSERT_TRUE(p.Open("p.tvx", true));
    ASSERT_TRUE(p.AddEntry("a.txt", "alpha", 5, 1));
    ASSERT_TRUE(p.AddEntry("b.tvs", kLong.data(), int32_t(kLong.size()), 2));
    ASSERT_TRUE(p.AddEntry("gone.bin", kNoise.data(), int32_t(kNoise.size()), 3));
    ASSERT_TRUE(p.DeleteEntry("gone.bin"));
    ASSERT_TRUE(p.Close());
}

const Contents kBefore = {{"a.txt", "alpha"}, {"b.tvs", kLong}};

std::vector<WriteCase> Cases()
{
    return {
        {"add",
         [](CPackage& p) { return p.AddEntry("c.bin", kNoise.data(), int32_t(kNoise.size()), 4); },
         {{"a.txt", "alpha"}, {"b.tvs", kLong}, {"c.bin", kNoise}}},
        {"replace",
         [](CPackage& p) { return p.DeleteEntry("b.tvs") && p.AddEntry("b.tvs", "beta", 4, 5); },
         {{"a.txt", "alpha"}, {"b.tvs", "beta"}}},
        {"delete", [](CPackage& p) { return p.DeleteEntry("a.txt"); }, {{"b.tvs", kLong}}},
        {"compact", [](CPackage& p) { return p.Compact(); }, kBefore},
    };
}

// Runs one change the way the package tool does: written on success, discarded on failure.
bool RunChange(const WriteCase& c)
{
    CPackage p;
    if (!p.Open("p.tvx", true)) return false;
    if (!c.change(p))
    {
        p.Discard();
        return false;
    }
    return p.Close();
}

int g_failAt = -1;
bool FailAt(int index)
{
    return index != g_failAt;
}
bool ExitAt(int index)
{
    if (index == g_failAt) _exit(0);
    return true;
}

int FilesHere()
{
    int n = 0;
    for (const auto& e : fs::directory_iterator("."))
        n += e.path().filename() != "Debug.out";
    return n;
}
} // namespace

class PackageWrites : public PackageTest
{
protected:
    void TearDown() override
    {
        CPackage::writeHook = nullptr;
        PackageTest::TearDown();
    }
};

// A write or sync that fails at any point leaves the file byte for byte as it was.
TEST_F(PackageWrites, AFailedWriteLeavesTheFileAsItWas)
{
    for (const WriteCase& c : Cases())
    {
        for (g_failAt = 0;; ++g_failAt)
        {
            SCOPED_TRACE(std::string(c.what) + " failing at write " + std::to_string(g_failAt));
            MakeStart();
            const std::string before = Read("p.tvx");
            CPackage::writeCount = 0;
            CPackage::writeHook = FailAt;
            const bool done = RunChange(c);
            CPackage::writeHook = nullptr;
            if (done)
            {
                EXPECT_TRUE(ReadAll("p.tvx") == c.after);
                break; // the change needs fewer writes than this
            }
            EXPECT_TRUE(Read("p.tvx") == before);
            EXPECT_EQ(FilesHere(), 1);
            ASSERT_LT(g_failAt, 20);
        }
    }
}

// A process killed at any write leaves a package that opens with the old or the new contents,
// and no temporary file beside it.
TEST_F(PackageWrites, AKilledWriterLeavesTheOldOrTheNewPackage)
{
    for (const WriteCase& c : Cases())
    {
        for (g_failAt = 0;; ++g_failAt)
        {
            SCOPED_TRACE(std::string(c.what) + " killed at write " + std::to_string(g_failAt));
            MakeStart();
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                CPackage::writeCount = 0;
                CPackage::writeHook = ExitAt;
                _exit(RunChange(c) ? 7 : 8);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const Contents now = ReadAll("p.tvx");
            EXPECT_TRUE(now == kBefore || now == c.after) << now.size() << " entries";
            if (HasFailure()) return; // one report is enough: the contents are large
            EXPECT_EQ(FilesHere(), 1);
            if (WEXITSTATUS(status) == 7)
            {
                EXPECT_TRUE(now == c.after);
                break;
            }
            ASSERT_LT(g_failAt, 20);
        }
    }
}

// Names come back exactly as they were read, whatever the rewrite: control bytes, a zero byte,
// separators, the longest name the writer takes.
TEST_F(PackageWrites, NamesRoundTripThroughARewrite)
{
    const std::vector<std::string> names = {std::string("ctl\x01\x14", 5),
                                            std::string("zero\0inside", 11),
                                            std::string("zero", 4),
                                            "dir/x.txt",
                                            "back\\slash.txt",
                                            std::string("hi\x15\x7f\x94", 6),
                                            std::string(259, 'n')};
    // Built by hand as another writer could have: uncompressed entries, names stored with the
    // key wherever the reader takes it off.
    std::string file(20, '\0');
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < names.size(); ++i)
    {
        offsets.push_back(uint32_t(file.size()));
        file += "data" + std::to_string(i);
    }
    const uint32_t dir = uint32_t(file.size());
    auto put = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    for (size_t i = 0; i < names.size(); ++i)
    {
        put(0);
        put(uint32_t(names[i].size()));
        put(offsets[i]);
        put(uint32_t(5));
        put(0);
        put(0);
        put(uint32_t(i));
        put(0);
        for (unsigned char c : names[i])
            file += char(c < 0x15 ? c : uint8_t(c + CPackage::kNameKey));
    }
    uint32_t header[5] = {138, uint32_t(names.size()), dir, 0, 0};
    memcpy(file.data(), header, sizeof header);
    Write("p.tvx", file);

    auto check = [&](const char* when)
    {
        SCOPED_TRACE(when);
        CPackage p;
        p.readFromPackage = true;
        ASSERT_TRUE(p.Open("p.tvx", false));
        for (size_t i = 0; i < names.size(); ++i)
        {
            const vn_PackageEntry* e = p.FindEntryByFullName(names[i]);
            ASSERT_NE(e, nullptr) << i;
            EXPECT_TRUE(e->name == names[i]) << i;
            EXPECT_EQ(e->tag, int32_t(i));
        }
        // The whole length decides: "zero" is not "zero\0inside".
        EXPECT_EQ(p.FindEntryByFullName("zero")->tag, 2);
    };
    check("as built");
    {
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        EXPECT_FALSE(p.DeleteEntry("missing.txt"));
        ASSERT_TRUE(p.AddEntry("new.txt", "new", 3, 99));
        ASSERT_TRUE(p.Close());
    }
    check("after a rewrite");
    // A failing delete changes nothing on disk, not even a zero-length file.
    const std::string before = Read("p.tvx");
    {
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        EXPECT_FALSE(p.DeleteEntry("missing.txt"));
        ASSERT_TRUE(p.Close());
    }
    EXPECT_TRUE(Read("p.tvx") == before);
    Write("empty.tvx", "");
    {
        CPackage p;
        ASSERT_TRUE(p.Open("empty.tvx", true));
        EXPECT_FALSE(p.DeleteEntry("missing.txt"));
        p.Discard();
    }
    EXPECT_EQ(fs::file_size("empty.tvx"), 0u);
}

// Stored bytes that reach into the header or the directory are damage, the other entries read.
TEST_F(PackageWrites, EntriesOverlappingTheHeaderOrDirectoryAreDamaged)
{
    {
        CPackage p;
        ASSERT_TRUE(p.Open("p.tvx", true));
        ASSERT_TRUE(p.AddEntry("a.txt", "alpha", 5, 1));
        ASSERT_TRUE(p.AddEntry("b.txt", "bravo", 5, 2));
        ASSERT_TRUE(p.Close());
    }
    const std::string good = Read("p.tvx");
    uint32_t dir = 0;
    memcpy(&dir, good.data() + 8, 4);
    for (uint32_t offset : {4u, dir - 2, dir + 8})
    {
        SCOPED_TRACE(offset);
        std::string bad = good;
        // The first record is a.txt's (names sort): point its data elsewhere.
        memcpy(bad.data() + dir + 8, &offset, 4);
        Write("p.tvx", bad);
        CPackage p;
        p.readFromPackage = true;
        ASSERT_TRUE(p.Open("p.tvx", false));
        EXPECT_TRUE(p.IsRecordDamaged(*p.FindEntry("a.txt")));
        EXPECT_EQ(Entry(p, "a.txt"), "<null>");
        EXPECT_EQ(Entry(p, "b.txt"), "bravo");
    }
    EXPECT_NE(LogText().find("Damaged package entry: (a.txt)"), std::string::npos);
}

// A link planted where the player writes a package (a scene's state or cache package) is not
// followed: the open fails and the link's target is untouched.
TEST_F(PackageWrites, ALinkInAWrittenPackagesPlaceIsNotFollowed)
{
    MakeStart();
    const std::string before = Read("p.tvx");
    ASSERT_EQ(symlink("p.tvx", "state.qki"), 0);
    ASSERT_EQ(symlink("p.tvx", "other.tvx"), 0);
    for (const char* link : {"state.qki", "other.tvx"})
    {
        CPackage p;
        EXPECT_FALSE(p.Open(link, true)) << link;
        EXPECT_TRUE(Read("p.tvx") == before);
    }
    // A cache package is not read through a link either; other packages may be.
    CPackage p;
    p.readFromPackage = true;
    EXPECT_FALSE(p.Open("state.qki", false));
    EXPECT_TRUE(p.Open("other.tvx", false));
}
