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

TEST(RowPlaceTest, RowsAlikeInEveryValueAreMatchedNearestWhereThePlaceWas) {
  const std::vector<Row> given = {{1, 0}, {1, 0}};
  std::vector<Row> rows(40, Row{1, 0});
  rows[0] = {2, 0};
  for (const std::ptrdiff_t expected : {2, 20, 39, 40}) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(dac::PlaceAfter(given, rows, same, {}, expected), expected);
  }
}

}  // namespace
