// Finding the place after the last rows read among the rows of a new run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/row_place.h"

namespace {

using Row = std::vector<int>;

bool same(int a, int b) { return a == b; }

TEST(RowPlaceTest, FindsTheRowAfterTheLastRowsReadByKeyOrByValues) {
  // Rows are (id, name, group); the key is column 0 where one is given.
  const std::vector<Row> given = {{7, 1, 0}, {8, 1, 0}, {9, 1, 0}, {10, 1, 0}};
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::size_t> key;
    std::ptrdiff_t expected;  // where the place was
    std::ptrdiff_t place;
  };
  const Case cases[] = {
      {"nothing moved", {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}}, {0}, 2, 2},
      // The row after the deleted last row keeps two of its three values:
      // by key it is not the last row changed.
      {"last row deleted, by key", {{8, 1, 0}, {9, 1, 0}, {11, 1, 0}, {12, 1, 0}}, {0}, 3, 2},
      {"last row deleted, by values", {{8, 1, 0}, {9, 1, 0}, {11, 1, 0}, {12, 1, 0}}, {}, 3, 3},
      {"last row changed, by key", {{9, 1, 0}, {10, 2, 5}, {11, 1, 0}}, {0}, 2, 2},
      {"last rows moved far, by key", {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {7, 1, 0}, {11, 1, 0}}, {0}, 0, 4},
      {"none there", {{1, 1, 0}, {2, 1, 0}}, {0}, 2, -1},
      // A key seen twice tells nothing: the values do.
      {"key seen twice", {{10, 2, 2}, {10, 1, 0}, {11, 1, 0}}, {0}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dac::PlaceAfter(given, c.rows, same, c.key, c.expected), c.place);
  }
}

// The rows kept are the last ones read one after another, oldest first; a
// row that does not follow them starts them anew.
TEST(RowPlaceTest, KeepsTheLastRowsReadInTheirOrder) {
  using Text = std::vector<std::string>;
  std::vector<Text> kept;
  std::ptrdiff_t keptAt = -1;
  for (int at = 0; at < 7; ++at)
    dac::KeepPlaceRow(kept, keptAt, Text{"row " + std::to_string(at), std::string(40, char('a' + at))}, at);
  ASSERT_EQ(kept.size(), dac::kPlaceRows);
  EXPECT_EQ(keptAt, 6);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const int at = 7 - static_cast<int>(dac::kPlaceRows) + static_cast<int>(i);
    EXPECT_EQ(kept[i], (Text{"row " + std::to_string(at), std::string(40, char('a' + at))}));
  }
  // Read again at another place: only the new row.
  dac::KeepPlaceRow(kept, keptAt, Text{"row 20", "t"}, 20);
  EXPECT_EQ(kept, (std::vector<Text>{{"row 20", "t"}}));
  EXPECT_EQ(keptAt, 20);
  dac::KeepPlaceRow(kept, keptAt, Text{"row 21"}, 21);
  EXPECT_EQ(kept, (std::vector<Text>{{"row 20", "t"}, {"row 21"}}));
}

TEST(RowPlaceTest, RowsAlikeInEveryValueAreMatchedNearestWhereThePlaceWas) {
  const std::vector<Row> given = {{1, 0}, {1, 0}};
  std::vector<Row> rows(40, Row{1, 0});
  rows[0] = {2, 0};
  for (const std::ptrdiff_t expected : {2, 20, 39, 40}) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(dac::PlaceAfter(given, rows, same, {}, expected), expected);
  }
}

// Rows alike in every value around the place, rows put before it since: the
// count of rows alike before the last row read picks the row it stood on;
// where that count is not known or not seen, the place is kept by position
// and said to be unsure.
TEST(RowPlaceTest, RowsAlikeInEveryValueAreToldApartByHowManyStoodBeforeThePlace) {
  const Row x = {1, 0}, y = {2, 0}, c = {3, 0}, a = {4, 0};
  const std::vector<Row> given = {x, x, x, x};
  // As read: y, then ten x, then c; the last row read was the seventh x
  // (six alike before it), the place after it at 8.
  std::vector<Row> run(10, x);
  auto rowsOf = [&](std::vector<Row> before, bool withY) {
    if (withY) before.push_back(y);
    before.insert(before.end(), run.begin(), run.end());
    before.push_back(c);
    return before;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::ptrdiff_t alike;
    std::ptrdiff_t expected;
    std::ptrdiff_t place;
    bool unsure;
  };
  const Case cases[] = {
      {"nothing moved", rowsOf({}, true), 6, 8, 8, false},
      {"two rows put before it", rowsOf({a, a}, true), 6, 8, 10, false},
      {"the row before the run taken away", rowsOf({}, false), 6, 8, 8, true},
      {"rows put before it, the count not known", rowsOf({a, a}, true), -1, 8, 8, true},
      {"the count larger than the run", rowsOf({a}, true), 12, 8, 8, true},
      {"a single row alike", {y, x, c}, -1, 2, 2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    bool unsure = !k.unsure;
    EXPECT_EQ(dac::PlaceAfter(given, k.rows, same, {}, k.expected, k.alike, &unsure), k.place);
    EXPECT_EQ(unsure, k.unsure);
  }
}

TEST(RowPlaceTest, CountsTheRowsAlikeBeforeTheLastRowReadAcrossPages) {
  const Row x = {1, 0}, y = {2, 0};
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::size_t from;
    const Row* previous;
    std::ptrdiff_t previousAlike;
    std::ptrdiff_t alike;
  };
  const Case cases[] = {
      {"the run inside the page", {y, x, x, x}, 0, nullptr, -1, 2},
      {"the last row unlike the one before", {x, x, y}, 0, nullptr, -1, 0},
      {"the run from the start of the result", {x, x, x}, 0, nullptr, -1, 2},
      {"the run goes on from the page before", {x, x}, 0, &x, 3, 5},
      {"the page before unlike", {x, x}, 0, &y, 3, 1},
      {"the run goes on from a page not counted", {x, x}, 0, &x, -1, -1},
      {"rows before `from` are not this page's", {x, x, y, x}, 3, &y, 7, 0},
      {"no new rows", {x}, 1, &x, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dac::AlikeBefore(c.rows, c.from, c.previous, c.previousAlike, same), c.alike);
  }
}

}  // namespace
