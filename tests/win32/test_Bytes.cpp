// test_Bytes.cpp - little-endian fields and the bounds-checked cursor.
#include <gtest/gtest.h>

#include <vector>

#include "win32/Bytes.h"

TEST(Bytes, LoadsAndStoresAreLittleEndianOnEveryHost)
{
    uint8_t b[4] = {};
    // Checking single bytes pins the layout; a store and load that shared a wrong order would
    // still pass the round trip.
    pl_PutLe32(b, 0x11223344u);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    EXPECT_EQ(pl_Le32(b), 0x11223344u);
    pl_PutLe16(b, 0xA1B2);
    EXPECT_EQ(b[0], 0xB2);
    EXPECT_EQ(pl_Le16(b), 0xA1B2);
    // The same two bytes, B2 then A1, read high byte first.
    EXPECT_EQ(pl_Be16(b), 0xB2A1);
    std::vector<uint8_t> out;
    pl_AppendLe16(out, 0x0102);
    pl_AppendLe32(out, 0xFFFFFFFEu);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(Bytes, CursorReadsInOrderAndStopsAtTheEnd)
{
    const uint8_t data[] = {1, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 9};
    pl_ByteCursor c(data, sizeof data);
    EXPECT_EQ(c.u8(), 1);
    EXPECT_EQ(c.u16(), 0x1234);
    EXPECT_EQ(c.s32(), -1);
    EXPECT_TRUE(c.need(1));
    // One byte remains here. need() only asks: its false answer leaves ok() true and the position
    // unmoved.
    EXPECT_FALSE(c.need(2));
    EXPECT_EQ(c.left(), 1u);
    EXPECT_TRUE(c.ok());
    // A field that is not all there reads as 0, and the failure sticks.
    EXPECT_EQ(c.u16(), 0);
    EXPECT_FALSE(c.ok());
    // The failed two-byte read also gives up the byte that was left, so the u8() below gets 0, not
    // 9.
    EXPECT_EQ(c.left(), 0u);
    EXPECT_EQ(c.u8(), 0);
    EXPECT_FALSE(c.ok());
}

TEST(Bytes, CursorSkipTakeAndSeekAreChecked)
{
    const uint8_t data[6] = {0, 1, 2, 3, 4, 5};
    pl_ByteCursor c(data, sizeof data);
    EXPECT_TRUE(c.skip(2));
    const uint8_t* p = c.take(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(c.at(), 5u);
    EXPECT_EQ(c.take(2), nullptr); // only one byte left
    EXPECT_FALSE(c.ok());

    pl_ByteCursor d(data, sizeof data);
    // Offset 6 equals the size: a valid end position with nothing to read. Offset 7 fails.
    EXPECT_TRUE(d.seek(6));
    EXPECT_FALSE(d.need(1));
    EXPECT_TRUE(d.ok());
    EXPECT_FALSE(d.seek(7));
    EXPECT_FALSE(d.ok());

    // Sizes near the top of size_t do not wrap the check.
    pl_ByteCursor e(data, sizeof data);
    // Moves to offset 1, where 1 + SIZE_MAX would wrap to 0 and seem to fit.
    e.u8();
    EXPECT_FALSE(e.need(SIZE_MAX));
    EXPECT_FALSE(e.skip(SIZE_MAX));

    // A null buffer counts as empty whatever length is given.
    pl_ByteCursor none(nullptr, 100);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.u32(), 0u);
    EXPECT_FALSE(none.ok());
}
