// Value forms shared by both drivers.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/dac/driver.h"
#include "platform/dac/errors.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"

namespace dac {

// Turns statement texts, bind values and date-times into the text a database takes, reads ISO text
// back, and gives DriverConnection its plain batch, pipeline and cursor behaviour. The batch
// methods send one statement at a time through Run and ExecScript, and a driver with its own way
// overrides them. While Alive() holds, a refused statement's exception is stored in the outcome;
// with the connection gone it goes on to the caller.
std::string ToUtf8(StringView text) {
  // Statement texts and most values are ASCII: copied unit by unit.
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= 0x80) return rtl::StringToUtf8(text);
    out[i] = static_cast<char>(c);
  }
  return out;
}

BindValue BindValue::Text(StringView s) {
  // Empty text is bound as NULL: by this way a statement never receives an empty string.
  if (s.empty()) return Null();
  BindValue b;
  b.Type = Kind::Text;
  b.Bytes = ToUtf8(s);
  return b;
}

ResultSet DriverConnection::Execute(const String& sql, const std::vector<BindValue>& params) {
  return Run(ToUtf8(sql), params);
}

BatchOutcome DriverConnection::ExecuteIsolated(const std::vector<BatchStatement>& batch,
                                               std::string_view savepoint) {
  String name = rtl::Utf8ToString(savepoint);
  BatchOutcome outcome;
  // Done counts the statements that passed and so also names the refused one: when the second of
  // three fails, it stays at 1 and the third never runs.
  for (; outcome.Done < batch.size(); ++outcome.Done) {
    const BatchStatement& statement = batch[outcome.Done];
    try {
      ExecScript(u"SAVEPOINT " + name);
      Run(statement.Sql, statement.Params);
      ExecScript(u"RELEASE SAVEPOINT " + name);
    } catch (db::EDatabaseError&) {
      if (!Alive()) throw;
      outcome.Refused = std::current_exception();
      // Going back to a savepoint leaves it defined, so it is released as well; the statements
      // before it keep their effect in the transaction.
      ExecScript(u"ROLLBACK TO SAVEPOINT " + name);
      ExecScript(u"RELEASE SAVEPOINT " + name);
      break;
    }
  }
  return outcome;
}

// Goes on after a refusal, unlike ExecuteIsolated: entry i has the rows or the error of statement
// i, and no savepoint is set.
std::vector<PipelinedResult> DriverConnection::RunPipelined(
    const std::vector<BatchStatement>& statements) {
  std::vector<PipelinedResult> results(statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    try {
      results[i].Rows = Run(statements[i].Sql, statements[i].Params);
    } catch (db::EDatabaseError&) {
      if (!Alive()) throw;
      results[i].Error = std::current_exception();
    }
  }
  return results;
}

namespace {

// The rows of a statement run whole, handed out a page at a time.
class WholeResultCursor final : public DriverCursor {
 public:
  explicit WholeResultCursor(ResultSet result) : rows_(std::move(result.Rows)) {
    columns_ = std::move(result.Columns);
  }
  // False means no rows are left after those just added: five rows read by two come as 2, 2 and 1
  // with true, true, false, and four rows end on the second call.
  bool Fetch(std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) override {
    if (ended_) return false;
    const std::size_t n = std::min(count, rows_.size() - next_);
    rows.insert(rows.end(), rows_.begin() + static_cast<std::ptrdiff_t>(next_),
                rows_.begin() + static_cast<std::ptrdiff_t>(next_ + n));
    next_ += n;
    if (next_ == rows_.size()) {
      ended_ = true;
      rows_.clear();
      rows_.shrink_to_fit();
    }
    return !ended_;
  }
  // Once ended, rows_ has been emptied and next_ still holds the full count.
  Int64 TotalRows() override { return static_cast<Int64>(ended_ ? next_ : rows_.size()); }
  // Every row is here: a place is found among them as in a cursor that
  // runs its statement again, not counted.
  bool CanSeek() const override { return true; }
  bool FetchAt(Int64 position, std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) override {
    if (ended_) return false;
    next_ = static_cast<std::size_t>(std::clamp<Int64>(position, 0, static_cast<Int64>(rows_.size())));
    return Fetch(count, rows);
  }

 private:
  std::vector<std::vector<rtl::Variant>> rows_;
  std::size_t next_ = 0;
};

}  // namespace

// The statement runs whole here, so its errors come at opening and not at the first Fetch; the
// last argument goes unused.
std::unique_ptr<DriverCursor> DriverConnection::OpenCursor(std::string_view sql,
                                                           const std::vector<BindValue>& params, std::string_view) {
  return std::make_unique<WholeResultCursor>(Run(sql, params));
}

// Sends no COMMIT and leaves committed false, whatever the unnamed flag asks: ending the
// transaction stays with the caller.
BatchOutcome DriverConnection::ExecuteIsolatedInTransaction(
    const std::vector<BatchStatement>& batch, std::string_view savepoint, bool begin, bool,
    bool& committed, std::exception_ptr& commitError) {
  committed = false;
  commitError = nullptr;
  if (begin) ExecScript(u"BEGIN");
  return ExecuteIsolated(batch, savepoint);
}

namespace {
// Seconds are whole: a value a hair below the next second rounds up.
void splitStamp(rtl::TDateTime v, rtl::Word& y, rtl::Word& mo, rtl::Word& d, rtl::Word& h,
                rtl::Word& mi, rtl::Word& s) {
  rtl::Word ms = 0;
  rtl::DecodeDateTime(v, y, mo, d, h, mi, s, ms);
  // Adding the missing milliseconds and decoding again carries through every part: 31 December
  // 23:59:59.700 gains 300 ms and becomes 1 January 00:00:00 of the next year.
  if (ms >= 500) rtl::DecodeDateTime(rtl::IncMilliSecond(v, 1000 - ms), y, mo, d, h, mi, s, ms);
}
}  // namespace

namespace {
// Writes v with at least `width` digits, zero-padded (printf's %0*u).
void putNumber(std::string& out, unsigned v, int width) {
  char digits[12];
  int n = 0;
  // Digits come out lowest first and are written backwards; the loop runs once even for 0, so 0 at
  // width 2 gives "00".
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int pad = width - n; pad > 0; --pad) out += '0';
  while (n > 0) out += digits[--n];
}
void putDate(std::string& out, rtl::Word y, rtl::Word mo, rtl::Word d) {
  putNumber(out, y, 4);
  out += '-';
  putNumber(out, mo, 2);
  out += '-';
  putNumber(out, d, 2);
}
void putTime(std::string& out, rtl::Word h, rtl::Word mi, rtl::Word s) {
  putNumber(out, h, 2);
  out += ':';
  putNumber(out, mi, 2);
  out += ':';
  putNumber(out, s, 2);
}
}  // namespace

// Appends without clearing, so several values can share one buffer. Rounding comes before the
// parts are picked: a date alone already shows the next day from 23:59:59.500 on.
void AppendIsoStamp(std::string& out, rtl::TDateTime v, bool date, bool time) {
  rtl::Word y, mo, d, h, mi, s;
  splitStamp(v, y, mo, d, h, mi, s);
  if (date) putDate(out, y, mo, d);
  if (date && time) out += ' ';
  if (time) putTime(out, h, mi, s);
}

std::string FormatIsoDate(rtl::TDateTime v) {
  std::string out;
  out.reserve(10);
  AppendIsoStamp(out, v, true, false);
  return out;
}

std::string FormatIsoTime(rtl::TDateTime v) {
  std::string out;
  out.reserve(8);
  AppendIsoStamp(out, v, false, true);
  return out;
}

std::string FormatIsoDateTime(rtl::TDateTime v) {
  std::string out;
  out.reserve(19);
  AppendIsoStamp(out, v, true, true);
  return out;
}

std::string FormatIsoDateTimeMs(rtl::TDateTime v) {
  rtl::Word y, mo, d, h, mi, s, ms;
  rtl::DecodeDateTime(v, y, mo, d, h, mi, s, ms);
  std::string out;
  out.reserve(23);
  putDate(out, y, mo, d);
  out += ' ';
  putTime(out, h, mi, s);
  out += '.';
  putNumber(out, ms, 3);
  return out;
}

std::string FormatWireFloat(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Gives the shortest text that reads back as the same double, whatever the locale; it fits the
  // buffer, so the error code is not looked at.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

namespace {
// Takes exactly `digits` digits, without sign or blanks, and moves i only on success; out may be
// changed even on failure.
bool readNumber(std::string_view t, std::size_t& i, std::size_t digits, int& out) {
  if (i + digits > t.size()) return false;
  out = 0;
  for (std::size_t k = 0; k < digits; ++k) {
    char c = t[i + k];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  i += digits;
  return true;
}
bool readTime(std::string_view t, std::size_t& i, rtl::TDateTime& time) {
  int h, mi, s = 0, ms = 0;
  if (!readNumber(t, i, 2, h) || i >= t.size() || t[i++] != ':' || !readNumber(t, i, 2, mi))
    return false;
  if (i < t.size() && t[i] == ':') {
    ++i;
    if (!readNumber(t, i, 2, s)) return false;
    if (i < t.size() && t[i] == '.') {
      ++i;
      std::size_t start = i;
      // The weight falls 100, 10, 1, then 0, so digits past the third are read but add nothing: .5
      // is 500 ms and .1239 is 123.
      int scale = 100;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        ms += (t[i] - '0') * scale;
        scale /= 10;
        ++i;
      }
      if (i == start) return false;
    }
  }
  return rtl::TryEncodeTime(rtl::Word(h), rtl::Word(mi), rtl::Word(s), rtl::Word(ms), time);
}

// "yyyy-mm-dd hh:nn:ss" (or with a 'T'), the form nearly every stored
// moment has, read at its fixed places; false for any other text, which the
// general reading then takes (and refuses where this one would).
bool plainIsoDateTime(std::string_view t, rtl::TDateTime& value) {
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' ||
      t[16] != ':')
    return false;
  int y, mo, d, h, mi, s;
  std::size_t at[] = {0, 5, 8, 11, 14, 17};
  if (!readNumber(t, at[0], 4, y) || !readNumber(t, at[1], 2, mo) || !readNumber(t, at[2], 2, d) ||
      !readNumber(t, at[3], 2, h) || !readNumber(t, at[4], 2, mi) || !readNumber(t, at[5], 2, s))
    return false;
  rtl::TDateTime date, time;
  if (!rtl::TryEncodeDate(rtl::Word(y), rtl::Word(mo), rtl::Word(d), date) ||
      !rtl::TryEncodeTime(rtl::Word(h), rtl::Word(mi), rtl::Word(s), 0, time))
    return false;
  // Before day 0 the time still counts forward from midnight but takes the sign of the date: day
  // -1 at 06:00 is -1.25, while adding would give -0.75, another day.
  value = date >= 0 ? date + time : date - time;
  return true;
}
}  // namespace

bool ParseIsoDateTime(std::string_view t, rtl::TDateTime& value, bool timeOnly) {
  if (!timeOnly && plainIsoDateTime(t, value)) return true;
  std::size_t i = 0;
  if (timeOnly) {
    rtl::TDateTime time;
    // A time alone must fill the whole text; no zone suffix is accepted here.
    if (!readTime(t, i, time) || i != t.size()) return false;
    value = time;
    return true;
  }
  int y, mo, d;
  if (!readNumber(t, i, 4, y) || i >= t.size() || t[i++] != '-' || !readNumber(t, i, 2, mo) ||
      i >= t.size() || t[i++] != '-' || !readNumber(t, i, 2, d))
    return false;
  rtl::TDateTime date;
  if (!rtl::TryEncodeDate(rtl::Word(y), rtl::Word(mo), rtl::Word(d), date)) return false;
  if (i == t.size()) {
    value = date;
    return true;
  }
  if (t[i] != ' ' && t[i] != 'T') return false;
  ++i;
  rtl::TDateTime time;
  if (!readTime(t, i, time)) return false;
  // A zone suffix (+03, -03:00, Z) is dropped: the session runs in our zone.
  if (i < t.size()) {
    char c = t[i];
    if (c != '+' && c != '-' && c != 'Z') return false;
  }
  value = date >= 0 ? date + time : date - time;
  return true;
}

String HideSecret(String message, StringView secret) {
  // An empty secret would be found at every position and the loop below would never end.
  if (secret.empty()) return message;
  std::size_t pos;
  while ((pos = message.find(secret)) != String::npos) message.replace(pos, secret.size(), u"***");
  return message;
}

}  // namespace dac
