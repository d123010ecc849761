// The C runtime generator: the published sequence, and one state per thread.
#include <gtest/gtest.h>

#include <thread>

#include "win32/CRuntime.h"

TEST(CRuntimeRand, SequenceAfterSeedOne)
{
    crt_srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(crt_rand(), value);
}

TEST(CRuntimeRand, EachThreadStartsAsAfterSeedOne)
{
    crt_srand(12345);
    crt_rand();
    int first = -1;
    std::thread worker([&] { first = crt_rand(); });
    worker.join();
    EXPECT_EQ(first, 41);
}
