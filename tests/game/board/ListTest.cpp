// The game's growable list: a level's source columns and the board's piece lists.
#include "board/List.h"

#include <gtest/gtest.h>

namespace {

TEST(ListTest, GrowsByEightAndKeepsWhatItHeld) {
    List<int> list;
    EXPECT_EQ(list.getCapacity(), 8);
    // The ninth add finds all 8 slots taken, so the capacity goes from 8 to 16.
    for (int i = 0; i < 9; ++i) {
        list.add(i * 10);
    }
    EXPECT_EQ(list.getCount(), 9);
    EXPECT_EQ(list.getCapacity(), 16);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(list[i], i * 10);
    }

    // Growth adds eight rather than doubling: the third add takes a capacity of 2 to 10, not 4.
    List<int> small(2);
    small.add(1);
    small.add(2);
    small.add(3);
    EXPECT_EQ(small.getCapacity(), 10);
    // A requested capacity of zero falls back to the default of 8.
    EXPECT_EQ(List<int*>(0).getCapacity(), 8);
}

TEST(ListTest, ReserveGrowsToExactlyTheSizeAskedAndNeverShrinks) {
    List<int> list;
    list.add(5);
    list.reserve(32);
    EXPECT_EQ(list.getCapacity(), 32);
    list.reserve(10);
    EXPECT_EQ(list.getCapacity(), 32);
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(list[0], 5);
}

TEST(ListTest, RemovingShiftsTheLaterElementsDown) {
    List<int> list;
    for (int i = 1; i <= 4; ++i) {
        list.add(i);
    }
    // The argument is an index, not a value: 1 removes the 2 and leaves 1, 3, 4.
    list.removeAt(1);
    ASSERT_EQ(list.getCount(), 3);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 3);
    EXPECT_EQ(list[2], 4);
    EXPECT_TRUE(list.contains(4));
    EXPECT_FALSE(list.contains(2));
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getCapacity(), 8);
}

TEST(ListTest, IndexingOutsideTheCountAborts) {
    List<int> list;
    list.add(1);
    // Index 1 lies within the capacity of 8 but equals the count, so the bound must be the count.
    EXPECT_DEATH(list[1], "");
    EXPECT_DEATH(list[-1], "");
    EXPECT_DEATH(list.removeAt(3), "");
}

} // namespace
