#include <gtest/gtest.h>

#include "NewOrderNumbers.h"

using Cells = NewOrderNumbers::Cells;
using Positions = std::vector<int>;

TEST(NewOrderNumbers, ANumberIsNewWhenNoCellShowedItAtThePreviousSuccessfulRefresh) {
  const struct {
    const char* name;
    std::vector<Cells> refreshes;  // successful refreshes, in order
    Positions lastIsNew;           // what the last one announces
    // clang-format off
  } cases[] = {
      {"the first refresh announces nothing", {{"1", "2", "----", "----"}}, {}},
      {"one joins", {{"1", "----", "----", "----"}, {"1", "2", "----", "----"}}, {1}},
      {"moving to another cell is not new", {{"1", "2", "3", "----"}, {"2", "3", "----", "----"}}, {}},
      {"moving while another joins", {{"1", "2", "----", "----"}, {"2", "5", "----", "----"}}, {1}},
      {"leaves and returns", {{"1", "2", "----", "----"}, {"2", "----", "----", "----"}, {"1", "2", "----", "----"}}, {0}},
      {"the same new number in two cells", {{"1", "----", "----", "----"}, {"1", "7", "7", "----"}}, {1, 2}},
      {"empty and the no-order text are never new", {{"1", "----", "----", "----"}, {"1", "", "", "----"}}, {}},
      {"all four new", {{"----", "----", "----", "----"}, {"1", "2", "3", "4"}}, {0, 1, 2, 3}},
      {"the oldest of a full panel leaves: the no-order text is not new",
       {{"1", "2", "3", "4"}, {"2", "3", "4", "----"}},
       {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewOrderNumbers numbers("----");
    Positions fresh;
    for (const auto& cells : c.refreshes) fresh = numbers.Refreshed(cells);
    EXPECT_EQ(fresh, c.lastIsNew);
  }
}

// A failed refresh is never given to it: the numbers shown before it still count as shown.
TEST(NewOrderNumbers, AFailedRefreshBetweenForgetsNothing) {
  NewOrderNumbers numbers("----");
  numbers.Refreshed({"1", "2", "----", "----"});
  // ... a refresh fails here: the cells keep "1" and "2" ...
  EXPECT_EQ(numbers.Refreshed({"1", "2", "3", "----"}), Positions{2});
}
