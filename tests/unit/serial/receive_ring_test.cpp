#include "serial/receive_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace serial {
namespace {

TEST(ReceiveRing, EmptyRingGivesNothing) {
    ReceiveRing ring;
    EXPECT_FALSE(ring.ready());
    EXPECT_EQ(ring.get(), -1);
    EXPECT_EQ(ring.overruns(), 0u);
}

// One slot tells full from empty: 4095 unread bytes fit, the next ones are
// dropped and counted while the unread ones stay as they came.
TEST(ReceiveRing, FullRingKeepsTheUnreadAndCountsTheRest) {
    ReceiveRing ring;
    for (int i = 0; i < 4096 + 10; ++i) ring.put(static_cast<std::uint8_t>(i % 251));
    EXPECT_EQ(ring.overruns(), 11u);
    for (int i = 0; i < 4095; ++i) ASSERT_EQ(ring.get(), i % 251) << i;
    EXPECT_EQ(ring.get(), -1);
    // Room again after reading.
    ring.put(0xAB);
    EXPECT_TRUE(ring.ready());
    EXPECT_EQ(ring.get(), 0xAB);
    EXPECT_EQ(ring.overruns(), 11u);
}

// Reading as it arrives, through many laps of the ring: nothing lost, in order.
TEST(ReceiveRing, LapsKeepOrder) {
    ReceiveRing ring;
    std::vector<int> got;
    int next = 0;
    for (int lap = 0; lap < 40; ++lap) {
        for (int i = 0; i < 1000; ++i) ring.put(static_cast<std::uint8_t>((next++) & 0xFF));
        for (int b = ring.get(); b >= 0; b = ring.get()) got.push_back(b);
    }
    ASSERT_EQ(got.size(), 40000u);
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], i & 0xFF) << i;
    EXPECT_EQ(ring.overruns(), 0u);
}

TEST(ReceiveRing, ResetEmptiesAndClearsTheCount) {
    ReceiveRing ring;
    for (int i = 0; i < 5000; ++i) ring.put(1);
    ring.reset();
    EXPECT_EQ(ring.get(), -1);
    EXPECT_EQ(ring.overruns(), 0u);
}

}  // namespace
}  // namespace serial
