// The memory callbacks of the Ogg reader against Python's io.BytesIO over the same 100 bytes: the
// same places after each seek that lands inside the file, the same bytes read; targets past
// the end, which BytesIO allows, are refused and leave the place.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/SoundMemory.h"

namespace
{
struct Op
{
    char kind; // 's' seek, 'r' read
    long long a;
    long long b;
};

TEST(SoundMemory, SeeksAndReadsMatchBytesIO)
{
    const std::vector<Op> ops = {{'s', 10, SEEK_SET}, {'r', 4, 3},           {'s', -5, SEEK_CUR},
                                 {'s', 0, SEEK_END},  {'r', 1, 8},           {'s', -1, SEEK_END},
                                 {'r', 3, 1},         {'s', -100, SEEK_END}, {'r', 7, 20},
                                 {'s', 37, SEEK_CUR}, {'r', 0, 5},           {'s', 95, SEEK_SET},
                                 {'r', 2, 10}};
    // Python gives, per operation, the place after it and the count read (items).
    std::ostringstream script;
    script << "import io\nb=io.BytesIO(bytes(range(100)))\n";
    for (const Op& op : ops)
        if (op.kind == 's')
            // A place past the end is left again, as ours refuses to go there.
            script << "p=b.tell();b.seek(" << op.a << "," << op.b << ");print(b.tell(),0)\n"
                   << "if b.tell()>100: b.seek(p)\n";
        else
            script << "d=b.read(" << op.a * op.b << ");print(b.tell(),"
                   << (op.a ? "len(d)//" + std::to_string(op.a) : "0") << ")\n";
    FILE* p = popen(("/usr/bin/python3 -c '" + script.str() + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::pair<long, long>> python;
    for (long tell = 0, count = 0; fscanf(p, "%ld %ld", &tell, &count) == 2;)
        python.emplace_back(tell, count);
    pclose(p);
    ASSERT_EQ(python.size(), ops.size());

    uint8_t bytes[100];
    for (int i = 0; i < 100; ++i)
        bytes[i] = uint8_t(i);
    vn_SoundMemory memory{bytes, sizeof bytes, 0};
    for (size_t i = 0; i < ops.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Op& op = ops[i];
        if (op.kind == 's')
        {
            long before = SoundMemoryTell(&memory);
            int result = SoundMemorySeek(&memory, op.a, int(op.b));
            // Python's place is where the seek lands; ours refuses what lies past the end.
            if (python[i].first <= 100)
            {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(SoundMemoryTell(&memory), python[i].first);
            }
            else
            {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(SoundMemoryTell(&memory), before);
            }
        }
        else
        {
            uint8_t out[256] = {};
            long start = SoundMemoryTell(&memory);
            size_t items = SoundMemoryRead(out, size_t(op.a), size_t(op.b), &memory);
            EXPECT_EQ(long(items), python[i].second);
            EXPECT_EQ(SoundMemoryTell(&memory), python[i].first);
            for (size_t k = 0; k < items * size_t(op.a); ++k)
                EXPECT_EQ(out[k], uint8_t(start + long(k)));
        }
    }
    // SEEK_SET to a negative place and an unknown origin.
    EXPECT_EQ(SoundMemorySeek(&memory, -1, SEEK_SET), -1);
    memory.position = 40;
    EXPECT_EQ(SoundMemorySeek(&memory, 5, 7), 0);
    EXPECT_EQ(SoundMemoryTell(&memory), 40);
    // A product of item size and count past the address space reads what remains.
    uint8_t sink[100];
    EXPECT_EQ(SoundMemoryRead(sink, 2, SIZE_MAX, &memory), 30u);
}
} // namespace
