// Each thread's generator keeps the contract of the C library's rand().
#include "DemoRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(RandGenerator, GivesTheSequenceOfTheCLibrary)
{
    // Seeds include 0 and 3000000000, which exceeds INT32_MAX, so the generator must match rand()
    // across the unsigned seed range.
    for (unsigned seed : {1u, 0u, 12345u, 1700000000u, 3000000000u}) {
        SCOPED_TRACE(seed);
        TRandGenerator g;
        g.Seed(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(g.Rand(), std::rand()) << "draw " << i;
    }
}

TEST(RandGenerator, NeverSeededStartsAsSeededWithOne)
{
    // Before any srand, rand() acts as if seeded with 1, so a fresh generator must give that same
    // sequence.
    TRandGenerator fresh;
    std::srand(1);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(fresh.Rand(), std::rand()) << "draw " << i;
}
