// Joining a point when no memory can be had: Join answers 4 and the
// emitter's lists are left exactly as they were.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include "AllocationCounter.h"

namespace {

using Vantrix::ForceLink;

int links(const ForceLink* head) {
    int count = 0;
    for (; head; head = head->next) ++count;
    return count;
}

TEST(JoinAllocationTest, NoMemoryForTheLinkIsRefusedAndChangesNothing) {
    Vantrix::Emitter e;
    Vantrix::GravityPoint earth;
    Vantrix::ChargePoint charge;
    ASSERT_EQ(Vantrix::Join(&e, &earth, nullptr), 0);
    const ForceLink* gravityHead = e.gravityHead;
    const ForceLink* gravityIter = e.gravityIter;
    const ForceLink* gravityNew = e.gravityNew;

    VantrixTest::failAllocationNumber(1);
    const int gravityJoin = Vantrix::Join(&e, &earth, nullptr);
    VantrixTest::failAllocationNumber(1);
    const int chargeJoin = Vantrix::Join(&e, nullptr, &charge);
    VantrixTest::failAllocationNumber(0);

    EXPECT_EQ(gravityJoin, 4);
    EXPECT_EQ(chargeJoin, 4);
    EXPECT_EQ(e.gravityHead, gravityHead);
    EXPECT_EQ(e.gravityIter, gravityIter);
    EXPECT_EQ(e.gravityNew, gravityNew);
    EXPECT_EQ(links(e.gravityHead), 1);
    EXPECT_EQ(e.chargeHead, nullptr);
    EXPECT_EQ(e.chargeIter, nullptr);
    EXPECT_EQ(e.chargeNew, nullptr);

    // With memory again, the joins go through.
    EXPECT_EQ(Vantrix::Join(&e, &earth, nullptr), 0);
    EXPECT_EQ(Vantrix::Join(&e, nullptr, &charge), 0);
    EXPECT_EQ(links(e.gravityHead), 2);
    EXPECT_EQ(links(e.chargeHead), 1);
}

}  // namespace
