#pragma once
// Finding a reader's place again among the rows of a new run of its
// statement: rows before its place may have been written since, so counting
// rows would skip or repeat some. The last few rows it read are looked for
// instead; one of them changed or deleted meanwhile still leaves the others.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace dac {

// How many of the last rows read a reader keeps to find its place again.
inline constexpr std::size_t kPlaceRows = 4;

// Keeps `row`, read at `at`, as the last of `kept` (read up to `keptAt`):
// the rows kept follow each other, the oldest going once there are
// kPlaceRows of them.
// Once there are kPlaceRows of them, the oldest row's storage takes the new
// one: its vector and the buffers of its texts serve again, read page after
// page.
template <class Row>
void KeepPlaceRow(std::vector<Row>& kept, std::ptrdiff_t& keptAt, const Row& row, std::ptrdiff_t at) {
  if (keptAt != at - 1) kept.clear();
  if (kept.size() == kPlaceRows) {
    std::rotate(kept.begin(), kept.begin() + 1, kept.end());
    kept.back() = row;
  } else {
    kept.push_back(row);
  }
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

// Whether two rows hold the same values in the columns `key` names.
template <class Row, class Same>
bool SameKey(const Row& a, const Row& b, const std::vector<std::size_t>& key, Same same) {
  for (std::size_t c : key)
    if (c >= a.size() || c >= b.size() || !same(a[c], b[c])) return false;
  return true;
}

// How many rows alike in every value to the last of `rows` stand right
// before it, where `rows` from `from` on were read just after `previous`
// (null at the start of the result) which had `previousAlike` rows alike
// right before it (-1: not known). -1 when the run of them goes back past
// what is known.
template <class Row, class Same>
std::ptrdiff_t AlikeBefore(const std::vector<Row>& rows, std::size_t from, const Row* previous,
                           std::ptrdiff_t previousAlike, Same same) {
  if (rows.size() <= from) return previousAlike;
  const Row& last = rows.back();
  std::ptrdiff_t alike = 0;
  std::size_t r = rows.size() - 1;
  while (r > from && SameRow(rows[r - 1], last, same)) {
    --r;
    ++alike;
  }
  if (r > from || previous == nullptr || !SameRow(*previous, last, same)) return alike;
  return previousAlike < 0 ? -1 : alike + 1 + previousAlike;
}

// `given`: the last rows a reader read, in order and one after another;
// `rows`: rows of the new run, in order, from some place on; `key`: the
// columns that tell the statement's rows apart (none when not known);
// `expected`: the index in `rows` the place would have if nothing had moved.
// Answers the index in `rows` of the row after the last of `given`, or -1
// when none of `given` is among `rows`. The last of them found stands for
// the others.
// With a key a row is its key: one given after the one found and not found
// was deleted or moved away, whatever values the row now after it shares.
// Without one, each given after the one found keeps its place after it when
// the row standing there kept most of its values (changed), none when it
// went. Where the values leave more than one place, `alike` (how many rows
// alike in every value to the last of `given` stood right before it; -1:
// not known) picks the one with as many alike rows before it; when that does
// not settle it the place is kept by position (`expected`) and `unsure`,
// when given, is set: which of the rows alike it stood on is not known.
template <class Row, class Same>
std::ptrdiff_t PlaceAfter(const std::vector<Row>& given, const std::vector<Row>& rows, Same same,
                          const std::vector<std::size_t>& key, std::ptrdiff_t expected, std::ptrdiff_t alike = -1,
                          bool* unsure = nullptr) {
  if (unsure) *unsure = false;
  for (std::size_t k = given.size(); k-- > 0;) {
    if (!key.empty()) {
      std::ptrdiff_t found = -1;
      bool twice = false;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!SameKey(given[k], rows[i], key, same)) continue;
        twice = found >= 0;
        found = static_cast<std::ptrdiff_t>(i);
        if (twice) break;
      }
      // A key seen twice is no key of these rows: their values tell.
      if (twice) return PlaceAfter(given, rows, same, {}, expected, alike, unsure);
      if (found >= 0) return found + 1;
      continue;
    }
    // Each place the values allow, and whether the rows alike before the
    // one found count as many as stood before the last given.
    std::ptrdiff_t first = -1, counted = -1;
    std::size_t places = 0, countedPlaces = 0;
    const bool last = k + 1 == given.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!SameRow(given[k], rows[i], same)) continue;
      std::size_t next = i + 1;
      for (std::size_t g = k + 1; g < given.size() && next < rows.size(); ++g)
        if (KeptMostValues(given[g], rows[next], same)) ++next;
      const std::ptrdiff_t place = static_cast<std::ptrdiff_t>(next);
      if (places++ == 0) first = place;
      if (last && alike >= 0) {
        std::size_t r = i;
        while (r > 0 && SameRow(rows[r - 1], rows[i], same)) --r;
        // A run that reaches the first row may begin before it: not counted.
        if (r > 0 && static_cast<std::ptrdiff_t>(i - r) == alike && countedPlaces++ == 0) counted = place;
      }
    }
    if (places == 0) continue;
    if (places == 1) return first;
    if (countedPlaces == 1) return counted;
    if (unsure) *unsure = true;
    return std::clamp<std::ptrdiff_t>(expected, 0, static_cast<std::ptrdiff_t>(rows.size()));
  }
  return -1;
}

}  // namespace dac
