// Packages checked against the independent Python codec (tests/oracle/package_codec.py), both
// ways: what we write it reads (and codes the same way), what it writes we read.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <sstream>
#include <vector>

#include "foundation/Package.h"
#include "tests/foundation/test_PackageData.h"

// POSIX leaves this declaration to the program. Passing environ on gives the oracle the test's own
// environment.
extern char** environ;

namespace
{
// Runs the oracle with these arguments; its exit status.
int RunOracle(std::vector<std::string> args)
{
    // posix_spawn does not search PATH, so the interpreter is named in full. The child starts in
    // the test's current directory, which is why callers can pass relative file names.
    args.insert(args.begin(),
                {"/usr/bin/python3", std::string(VN_SOURCE_DIR) + "/tests/oracle/package_codec.py"});
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn
    // has returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A failed spawn and a child ended by a signal both give -1, which can't be confused with an
    // exit status of 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tag must be unique within the list: entries come back sorted by name, and the first test
// finds the item behind an entry by its tag.
struct Item
{
    std::string name;
    std::string data;
    int tag;
    bool raw;
};

// The sizes around the block edges, coded and raw, and the worked examples.
std::vector<Item> Items()
{
    std::vector<Item> items;
    int tag = 100;
    // Sizes 16,383 to 16,385 lie on both sides of a full block.
    for (size_t size : {1, 3, 16383, 16384, 16385, 50000})
    {
        items.push_back(
            {"text" + std::to_string(size) + ".tvs", SceneText(size, unsigned(size)), tag++, false});
        // Raw items hold text that would code well, so it is the flag, not the data, that keeps
        // them uncompressed. The noise items are the opposite case: coding is on but gains
        // nothing.
        items.push_back({"Raw" + std::to_string(size) + ".bin", SceneText(size, 3), tag++, true});
        items.push_back({"noise" + std::to_string(size) + ".bmp", Noise(size, uint32_t(size)), tag++, false});
    }
    // Negative tags check that the sign survives the file and the listing.
    items.push_back({"fifteen.txt", std::string(15, 'a'), -1, false});
    items.push_back({"five-thousand.txt", std::string(5000, 'x'), -2, false});
    items.push_back({"block.txt", std::string(16384, 'z'), -3, false});
    items.push_back({"Track.OGG", std::string(3000, 'o'), 7, false});
    items.push_back({"C:\\Data\\B\xe4r \xdc.bmp", "image bytes", 8, false});
    items.push_back({"gone.txt", "deleted later", 9, false});
    // These 49,000 bytes change character inside blocks, not at their edges: text turns to noise
    // at 20,000, in the second block, and noise to zeros at 40,000, in the third.
    items.push_back({"mixed.tvs", SceneText(20000) + Noise(20000) + std::string(9000, '\0'), 10, false});
    return items;
}

} // namespace

class PackageOracleTest : public PackageTest
{
protected:
    // The oracle's listing, by its first field.
    static std::map<std::string, std::vector<std::string>> ReadListing(const std::string& path)
    {
        std::map<std::string, std::vector<std::string>> rows;
        std::istringstream in(Read(path));
        std::string line;
        while (std::getline(in, line))
        {
            std::vector<std::string> fields;
            std::istringstream f(line);
            std::string field;
            // getline yields no field after a trailing tab, so a row whose last column, the name,
            // is empty comes out one field shorter.
            while (std::getline(f, field, '\t'))
                fields.push_back(field);
            if (!fields.empty()) rows[fields[0]] = fields;
        }
        return rows;
    }
};

TEST_F(PackageOracleTest, PythonReadsWhatWeWrite)
{
    const std::vector<Item> items = Items();
    {
        CPackage p;
        ASSERT_TRUE(p.Open("ours.tvx", true));
        for (const Item& it : items)
        {
            // The setting belongs to the package, not to the call, so it is set again before every
            // add.
            p.storeUncompressed = it.raw;
            ASSERT_TRUE(p.AddEntry(it.name.c_str(), it.data.data(), int32_t(it.data.size()), it.tag));
        }
        // Deleting leaves the record in place with a flag, so the counts checked below still
        // include this entry.
        ASSERT_TRUE(p.DeleteEntry("gone.txt"));
        ASSERT_TRUE(p.Close());
    }
    ASSERT_EQ(RunOracle({"read", "ours.tvx", "out"}), 0);
    // Rows are keyed by "header" or by the entry's index in decimal. A missing row makes at()
    // throw, which fails the test.
    const auto rows = ReadListing("out/listing.txt");
    ASSERT_EQ(rows.count("header"), 1u);
    EXPECT_EQ(rows.at("header")[1], "138");
    EXPECT_EQ(rows.at("header")[2], std::to_string(items.size()));
    EXPECT_EQ(rows.at("header")[4], "1");

    CPackage p;
    ASSERT_TRUE(p.Open("ours.tvx", false));
    ASSERT_EQ(p.Entries().size(), items.size());
    for (size_t i = 0; i < p.Entries().size(); ++i)
    {
        const vn_PackageEntry& e = p.Entries()[i];
        SCOPED_TRACE(e.name);
        const auto& row = rows.at(std::to_string(i));
        ASSERT_GE(row.size(), 6u);
        // A deleted entry has no name, so its row has six fields and row[6] would be out of range.
        const std::string name = row.size() > 6 ? row[6] : "";
        EXPECT_EQ(row[1], std::to_string(e.flags));
        EXPECT_EQ(row[2], std::to_string(e.unpackedSize));
        EXPECT_EQ(row[3], std::to_string(e.storedSize));
        EXPECT_EQ(row[4], std::to_string(e.tag));
        EXPECT_EQ(row[5], std::to_string(e.dataOffset));
        if (e.flags & VN_ENTRY_DELETED)
        {
            EXPECT_EQ(name, "");
            EXPECT_EQ(i, 0u); // an empty name sorts first
            continue;
        }
        EXPECT_EQ(name, e.name);
        const auto it =
            std::find_if(items.begin(), items.end(), [&](const Item& x) { return x.tag == e.tag; });
        ASSERT_NE(it, items.end());
        // EXPECT_TRUE keeps a mismatch from printing contents of up to 50,000 bytes.
        EXPECT_TRUE(Read("out/" + std::to_string(i) + ".bin") == it->data);
    }
    // This must find the item added as C:\Data\B\xe4r \xdc.bmp, though the folder is left out, the
    // case differs and plain characters stand for its two non-ASCII bytes.
    EXPECT_NE(p.FindEntry("bar _.BMP"), nullptr);
}

TEST_F(PackageOracleTest, WeReadWhatPythonWrites)
{
    std::vector<Item> items = Items();
    items.push_back({"empty.dat", "", 11, false});
    std::string plan;
    // A plan line has five tab-separated columns: the command, the entry name, the file with its
    // data, the tag and the raw flag. Names therefore must not contain a tab or a line break.
    for (size_t i = 0; i < items.size(); ++i)
    {
        const std::string file = "in" + std::to_string(i);
        Write(file, items[i].data);
        plan += "add\t" + items[i].name + "\t" + file + "\t" + std::to_string(items[i].tag) + "\t" +
                (items[i].raw ? "1" : "0") + "\n";
    }
    plan += "delete\tgone.txt\n";
    Write("plan.txt", plan);
    ASSERT_EQ(RunOracle({"write", "theirs.tvx", "plan.txt"}), 0);

    // The same checks run on the package opened from disk and from memory, so both ways must give
    // the same entries.
    for (int fromMemory = 0; fromMemory < 2; ++fromMemory)
    {
        CPackage p;
        p.readFromPackage = true;
        ASSERT_TRUE(fromMemory ? p.OpenMemory(qk_ReadWholeFile("theirs.tvx")) : p.Open("theirs.tvx", false));
        EXPECT_EQ(p.entryCount, int32_t(items.size()));
        EXPECT_EQ(p.packageFlags, VN_PACKAGE_HAS_DELETED);
        for (const Item& it : items)
        {
            SCOPED_TRACE(it.name);
            if (it.name == "gone.txt")
            {
                EXPECT_EQ(p.FindEntry("gone.txt"), nullptr);
                continue;
            }
            // For empty.dat this needs a readable entry of no bytes: Entry would return "<null>"
            // if the read failed.
            EXPECT_TRUE(Entry(p, it.name.c_str()) == it.data);
            EXPECT_EQ(p.GetEntryTag(it.name.c_str()), it.tag);
        }
    }

    // The same adds made by us give the same file, byte for byte (the empty entry aside, which
    // we refuse).
    items.pop_back();
    // The plan is rebuilt without empty.dat. That was the last item, so the others keep their
    // index and the in0, in1 and later files written above still match.
    plan.clear();
    CPackage ours;
    ASSERT_TRUE(ours.Open("ours.tvx", true));
    for (size_t i = 0; i < items.size(); ++i)
    {
        ours.storeUncompressed = items[i].raw;
        ASSERT_TRUE(ours.AddEntry(items[i].name.c_str(), items[i].data.data(), int32_t(items[i].data.size()),
                                  items[i].tag));
        plan += "add\t" + items[i].name + "\tin" + std::to_string(i) + "\t" + std::to_string(items[i].tag) +
                "\t" + (items[i].raw ? "1" : "0") + "\n";
    }
    // The refused add must leave no trace, since the whole file is compared below.
    EXPECT_FALSE(ours.AddEntry("empty.dat", "", 0, 11));
    ASSERT_TRUE(ours.DeleteEntry("gone.txt"));
    ASSERT_TRUE(ours.Close());
    // The delete comes after the adds, as it did in our package; the byte comparison depends on
    // both sides doing the same steps in the same order.
    Write("plan2.txt", plan + "delete\tgone.txt\n");
    ASSERT_EQ(RunOracle({"write", "theirs2.tvx", "plan2.txt"}), 0);
    EXPECT_TRUE(Read("ours.tvx") == Read("theirs2.tvx"));
}

TEST_F(PackageOracleTest, OracleSelfTest)
{
    // No package of ours is involved, so a failure here points to the oracle or to running it.
    EXPECT_EQ(RunOracle({"selftest"}), 0);
}
