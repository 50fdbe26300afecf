/*
 * Pins the numeric values of several icon kinds, the names that become bitmap file names under a
 * given folder, and how a set of kinds answers membership, removal and comparison.
 */
#include <gtest/gtest.h>

#include "styleview/model/ScheduleIcons.h"

TEST(ScheduleIconsTest, KindsKeepTheirOrderAndNameTheirBitmaps) {
  EXPECT_EQ(siRankA, 3);
  EXPECT_EQ(siMemo, 7);
  EXPECT_EQ(siAlarm, 9);
  EXPECT_EQ(std::string(ScheduleIconNames[siNone]), "None");
  EXPECT_EQ(std::string(ScheduleIconNames[siOriginal]), "Original");
  EXPECT_EQ(ScheduleIconFileName("/data/Icon/", siRankC), "/data/Icon/RankC.bmp");
  TScheduleIcons set{siTodo, siOriginal};
  EXPECT_TRUE(set.Contains(siOriginal));
  EXPECT_FALSE(set.Contains(siNone));
  set.Exclude(siOriginal);
  EXPECT_EQ(set, TScheduleIcons{siTodo});
  EXPECT_TRUE(AllScheduleIcons().Contains(siOriginal));
}
