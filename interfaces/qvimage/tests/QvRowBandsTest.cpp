// Bands of rows cover every row exactly once, however many threads share them and whoever else calls meanwhile.
#include "qvimage/QvRowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// How often each of `rows` rows was handed to a band.
std::vector<int> RowVisits(int rows, int threads)
{
    // Atomic counters, because bands on several threads touch the vector at once; they are copied
    // into plain ints on return.
    std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
    QvForRowBands(rows, threads, [&](int first, int last) {
        // Each band handed out must be non-empty.
        EXPECT_LT(first, last);
        for (int row = first; row < last; ++row)
            ++visits[static_cast<size_t>(row)];
    });
    return std::vector<int>(visits.begin(), visits.end());
}

}  // namespace

TEST(RowBands, EveryRowIsHandedToOneBandOnce)
{
    // Zero rows must give no call at all; more threads than kQvBandMaxThreads are clamped.
    for (int rows : {0, 1, 2, 7, 100, 1001})
        for (int threads : {0, 1, 2, 3, kQvBandMaxThreads, kQvBandMaxThreads + 5})
            EXPECT_EQ(RowVisits(rows, threads), std::vector<int>(static_cast<size_t>(rows), 1))
                << rows << " rows, " << threads << " threads";
}

TEST(RowBands, CallsFromSeveralThreadsAtOnceEachCoverTheirRows)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    // Three callers with 97, 98 and 99 rows at once: while one uses the kept threads, the others
    // run their bands themselves, yet each must cover exactly its own rows.
    for (int c = 0; c < 3; ++c)
        callers.emplace_back([&wrong, c] {
            for (int i = 0; i < 50; ++i)
                if (RowVisits(97 + c, 3) != std::vector<int>(static_cast<size_t>(97 + c), 1))
                    ++wrong;
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(RowBands, SmallWorkStaysOnTheCallingThreadUnlessThreadsAreAskedFor)
{
    // With threads 0, one pixel below the split size stays on the caller.
    EXPECT_EQ(QvBandThreads(kQvBandSplitPixels - 1, 512, 0), 1);
    EXPECT_EQ(QvBandThreads(100, 10, 3), 3);
    // Two rows allow no more than two threads.
    EXPECT_EQ(QvBandThreads(100, 2, 3), 2);
    EXPECT_EQ(QvBandThreads(1 << 30, 1, 0), 1);
    EXPECT_EQ(QvBandThreads(1 << 30, 1000, kQvBandMaxThreads + 5), kQvBandMaxThreads);
    // Only an upper bound, since the cores the process may use vary.
    EXPECT_LE(QvBandThreads(1 << 30, 1000, 0), kQvBandMaxThreads);
}
