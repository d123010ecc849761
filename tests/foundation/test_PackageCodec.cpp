// The block coder: the worked examples item by item, damaged blocks, and round trips.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/Package.h"
#include "tests/foundation/test_PackageData.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// A raw block is one marker byte plus the input, so "ab" takes 3 of the 8 bytes allotted here; the
// buffer is then cut to the length the coder returned.
Bytes Code(const std::string& in)
{
    Bytes out(in.size() + 6);
    const int L =
        CPackage::CompressBlock(reinterpret_cast<const uint8_t*>(in.data()), int(in.size()), out.data());
    out.resize(size_t(L));
    return out;
}

// The decoder's result goes to made and the bytes are returned. A refused block gives -1 in made
// and an empty string, so a caller must look at made to tell damage from a block that holds
// nothing.
std::string Decode(const Bytes& block, size_t capacity, int* made)
{
    std::string out(capacity, '\0');
    *made = CPackage::DecompressBlock(block.data(), int(block.size()), reinterpret_cast<uint8_t*>(out.data()),
                                      0, capacity);
    out.resize(*made > 0 ? size_t(*made) : 0);
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Times(const Bytes& b, int n)
{
    Bytes all;
    for (int i = 0; i < n; ++i)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}
} // namespace

TEST(PackageCodec, WorkedExamplesItemByItem)
{
    const Bytes run4095z = {0x00, 0x0F, 0xEF, 'z'};
    const std::string noise = Noise(1000);
    // After 0x40 come 16-bit control words, high byte first, used from the top bit down: 0 is a
    // literal, 1 a reference or a run. A reference is a 12-bit distance and four bits of length
    // minus 3, so 0x00 0x1B is distance 1 and length 11 + 3 = 14. Distance 0 marks a run, whose
    // next 12 bits are its length minus 16: 0xFEF + 16 = 4,095 and 0x379 + 16 = 905.
    const struct
    {
        std::string in;
        Bytes block;
    } cases[] = {
        // A literal, then a reference of distance 1 and length 14.
        {std::string(15, 'a'), {0x40, 0x40, 0x00, 'a', 0x00, 0x1B}},
        // Sixteen equal bytes are one run.
        {std::string(16, 'q'), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 'q'}},
        // Runs of 4,095 and 905.
        {std::string(5000, 'x'), {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 'x', 0x00, 0x03, 0x79, 'x'}},
        // Four runs of 4,095, a literal, a reference of distance 1 and length 3.
        {std::string(16384, 'z'), Cat({{0x40, 0xF4, 0x00}, Times(run4095z, 4), {'z', 0x00, 0x10}})},
        // Bytes that would not code shorter are stored raw.
        {noise, Cat({{0x80}, Bytes(noise.begin(), noise.end())})},
        // Too short to code.
        {"ab", {0x80, 'a', 'b'}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in.size());
        EXPECT_EQ(Code(c.in), c.block);
        int made = 0;
        EXPECT_EQ(Decode(c.block, c.in.size(), &made), c.in);
        EXPECT_EQ(made, int(c.in.size()));
    }
}

TEST(PackageCodec, SeventeenItemsTakeASecondControlWord)
{
    // 17 distinct bytes: 16 literals, then a new control word for the 17th.
    std::string in;
    // The last 13 characters repeat the first 13 at distance 17 and become one reference, the 18th
    // item. The 16 literals fill block[3] to block[18], which puts the second control word at
    // block[19].
    for (int i = 0; i < 30; ++i)
        in += char('A' + i % 17);
    const Bytes block = Code(in);
    ASSERT_EQ(block[0], 0x40);
    EXPECT_EQ(block[1], 0x00);
    EXPECT_EQ(block[2], 0x00);
    EXPECT_EQ(block[19], 0x40); // second control word, high byte first: a literal, then a reference
    EXPECT_EQ(block[20], 0x00);
    EXPECT_EQ(block[21], 'Q');
    int made = 0;
    EXPECT_EQ(Decode(block, in.size(), &made), in);
}

TEST(PackageCodec, DamagedBlocksAreRefused)
{
    // The first reference goes back 2 bytes before there is any output. The second would bring the
    // output to 1 + 18 = 19 bytes against a capacity of 10. The cut-off cases end inside an item
    // or halfway through the second control word, so the input's end needs checking as much as the
    // output's.
    const struct
    {
        const char* what;
        Bytes block;
        size_t capacity;
    } cases[] = {
        {"reference before the start", {0x40, 0x80, 0x00, 0x00, 0x20}, 64},
        {"reference past the capacity", {0x40, 0x40, 0x00, 'a', 0x00, 0x1F}, 10},
        {"run past the capacity", {0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF, 'x'}, 4000},
        {"run cut off", {0x40, 0x80, 0x00, 0x00, 0x0F}, 8000},
        {"reference cut off", {0x40, 0x40, 0x00, 'a', 0x00}, 64},
        {"control word cut off", Cat({{0x40, 0x00, 0x00}, Bytes(16, 'a'), {0x00}}), 64},
        {"raw past the capacity", {0x80, 'a', 'b', 'c'}, 2},
        {"literal past the capacity", {0x40, 0x00, 0x00, 'a', 'b', 'c'}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        int made = 0;
        Decode(c.block, c.capacity, &made);
        EXPECT_EQ(made, -1);
    }
    // The same faults where a whole group can be decoded without per-item checks.
    {
        // Distance 5 with no output yet is the fault. The 100 bytes behind it and the 4,096 bytes
        // of room keep the ends of both buffers far off, so the distance has to be checked for its
        // own sake.
        Bytes block = Cat({{0x40, 0x80, 0x00, 0x00, 0x50}, Bytes(100, 'f')});
        int made = 0;
        Decode(block, 4096, &made);
        EXPECT_EQ(made, -1);
        const std::string text = SceneText(16384);
        const Bytes coded = Code(text);
        ASSERT_EQ(coded[0], 0x40);
        // The block decodes to 16,384 bytes, so a capacity of text.size() - 1 is one byte short
        // and would expose an off-by-one in the check.
        for (size_t capacity : {size_t(0), size_t(100), size_t(8000), text.size() - 1})
        {
            Decode(coded, capacity, &made);
            EXPECT_EQ(made, -1) << capacity;
        }
    }
    // A coded block of three bytes or fewer yields nothing.
    int made = 0;
    EXPECT_EQ(Decode({0x40, 0x00, 0x00}, 8, &made), "");
    EXPECT_EQ(made, 0);
}

TEST(PackageCodec, DamagedEntriesAreRefused)
{
    // The block follows its own length, two bytes with the low one first: 0x06 0x00 announces the
    // six bytes after it.
    const Bytes good = {0x06, 0x00, 0x40, 0x40, 0x00, 'a', 0x00, 0x1B}; // 15 x 'a'
    uint8_t out[32];
    EXPECT_TRUE(CPackage::DecompressEntry(good.data(), good.size(), out, 15));
    // The unpacked size must match exactly, so the good bytes fail for 16 as well as for 14. A
    // length of 9 with six bytes left must not be followed past the stored size.
    const struct
    {
        const char* what;
        Bytes stored;
        size_t unpacked;
    } cases[] = {
        {"shorter than its size", good, 16},
        {"longer than its size", good, 14},
        {"block length 0", {0x00, 0x00, 0x40}, 15},
        {"block passes the stored size", {0x09, 0x00, 0x40, 0x40, 0x00, 'a', 0x00, 0x1B}, 15},
        {"length word cut off", {0x06}, 15},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CPackage::DecompressEntry(c.stored.data(), c.stored.size(), out, c.unpacked));
    }
}

TEST(PackageCodec, RoundTripsAcrossBlockEdges)
{
    // The sizes straddle the coder's limits: 16 equal bytes make the shortest run above, 4,095 the
    // longest, and 16,384 bytes fill a block. 50,000 bytes need four blocks, 3 x 16,384 + 848.
    for (size_t size : {1, 2, 3, 15, 16, 17, 300, 4095, 4096, 16383, 16384, 16385, 50000})
        for (int kind = 0; kind < 4; ++kind)
        {
            SCOPED_TRACE(testing::Message() << size << " kind " << kind);
            std::string in = kind == 0   ? SceneText(size)
                             : kind == 1 ? Noise(size)
                             : kind == 2 ? std::string(size, '\0')
                                         : SceneText(size / 2) + Noise(size - size / 2);
            std::vector<uint8_t> work(CPackage::EntryWorkSize(size));
            const size_t stored =
                CPackage::CompressEntry(reinterpret_cast<const uint8_t*>(in.data()), size, work.data());
            ASSERT_LE(stored, work.size());
            // The filler is not zero because kind 2 is all zeros: output the decoder failed to
            // write would otherwise still compare equal.
            std::string out(size, '\x55');
            ASSERT_TRUE(
                CPackage::DecompressEntry(work.data(), stored, reinterpret_cast<uint8_t*>(out.data()), size));
            EXPECT_EQ(out, in);
        }
}
