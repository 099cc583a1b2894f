#pragma once
// Finding a reader's place again among the rows of a new run of its
// statement: rows before its place may have been written since, so counting
// rows would skip or repeat some. The last few rows it read are looked for
// instead; one of them changed or deleted meanwhile still leaves the others.
#include <cstddef>
#include <vector>

namespace dac {

// How many of the last rows read a reader keeps to find its place again.
inline constexpr std::size_t kPlaceRows = 4;

// Keeps `row`, read at `at`, as the last of `kept` (read up to `keptAt`):
// the rows kept follow each other, the oldest going once there are
// kPlaceRows of them.
template <class Row>
void KeepPlaceRow(std::vector<Row>& kept, std::ptrdiff_t& keptAt, const Row& row, std::ptrdiff_t at) {
  if (keptAt != at - 1) kept.clear();
  if (kept.size() == kPlaceRows) kept.erase(kept.begin());
  kept.push_back(row);
  keptAt = at;
}

// Whether two rows hold the same values (`same` compares two cells).
template <class Row, class Same>
bool SameRow(const Row& a, const Row& b, Same same) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// Whether `now` is likely `was` changed in place: it kept at least half of
// its values, its key among them as a rule, where the next row seldom does.
template <class Row, class Same>
bool KeptMostValues(const Row& was, const Row& now, Same same) {
  if (was.size() != now.size()) return false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < was.size(); ++i) kept += same(was[i], now[i]) ? 1 : 0;
  return kept > 0 && 2 * kept >= was.size();
}

// `given`: the last rows a reader read, in order and one after another;
// `rows`: rows of the new run, in order, from some place on. Answers the
// index in `rows` of the row after the last of `given`, or -1 when none of
// `given` is among `rows`. The last of them found stands for the others:
// each one given after it and not found was changed or deleted since, and
// keeps its place after the one found when the row standing there kept most
// of its values (changed), none when it went (deleted, or moved away by the
// change).
template <class Row, class Same>
std::ptrdiff_t PlaceAfter(const std::vector<Row>& given, const std::vector<Row>& rows, Same same) {
  for (std::size_t k = given.size(); k-- > 0;) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!SameRow(given[k], rows[i], same)) continue;
      std::size_t next = i + 1;
      for (std::size_t g = k + 1; g < given.size() && next < rows.size(); ++g)
        if (KeptMostValues(given[g], rows[next], same)) ++next;
      return static_cast<std::ptrdiff_t>(next);
    }
  }
  return -1;
}

}  // namespace dac
