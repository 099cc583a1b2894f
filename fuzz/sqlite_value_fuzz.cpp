// The embedded engine's column typing and value conversion: a table of two
// columns whose declared types come from the input (a type name of letters,
// digits, spaces, parentheses, commas and signs, as the engine takes it),
// rows of values of every kind the engine stores, read back by column, as
// an expression without a declared type, and as parameters alone.
//
// Input: a byte of flags, the two type names (a length byte and its bytes
// each), then rows of two values, each a kind byte and its bytes.
// Promises checked: a read either fails with the database's error or gives
// every row with one value per column, each of a kind the reader hands out;
// a whole number in an integer column reads back equal to what was stored.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dac/driver.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace {

using dac::BindValue;
using dac::ColumnType;

std::string& sqliteFuzzFolder() {
  static std::string folder;
  return folder;
}

void sqliteFuzzRemoveFolder() {
  std::error_code ignored;
  if (!sqliteFuzzFolder().empty()) std::filesystem::remove_all(sqliteFuzzFolder(), ignored);
}

dac::DriverConnection* sqliteFuzzConnection() {
  static dac::DriverConnection* connection = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "sqlite_value_fuzz.XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    sqliteFuzzFolder() = folder;
    std::atexit(sqliteFuzzRemoveFolder);
    dac::ConnectSettings settings;
    settings.Driver = dac::DriverKind::SQLite;
    settings.Alias = u"FUZZ";
    settings.UserName = u"fuzz";
    settings.Directory = rtl::Utf8ToString(folder);
    return dac::ConnectSQLite(settings).release();
  }();
  return connection;
}

struct SqliteFuzzReader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool more() const { return p < end; }
  std::uint8_t byte() { return p < end ? *p++ : 0; }
  std::string bytes(std::size_t n) {
    n = std::min<std::size_t>(n, std::size_t(end - p));
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    return s;
  }
  template <class T>
  T raw() {
    T v{};
    const std::string b = bytes(sizeof(T));
    std::memcpy(&v, b.data(), b.size());
    return v;
  }
};

// A type name the engine's grammar takes: other bytes become letters.
std::string sqliteFuzzTypeName(SqliteFuzzReader& r) {
  static const char kNames[][24] = {"INTEGER",      "NUMERIC(18,0)", "NUMERIC(15,2)", "DECIMAL(10)", "REAL",
                                    "DOUBLE PRECISION", "BOOLEAN",   "SMALLINT",      "TIMESTAMP",   "DATE",
                                    "TIME",          "VARCHAR(40)",  "CHAR(1)",       "TEXT",        "BLOB",
                                    "CLOB",          "NUMBER(5, -2)", "DATETIME",     "INT8",        ""};
  const std::uint8_t n = r.byte();
  if (n < 64) return kNames[n % (sizeof kNames / sizeof kNames[0])];
  std::string s = r.bytes(n - 64);
  static const char kAllowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 (),+-";
  for (char& c : s)
    if (!std::strchr(kAllowed, c) || c == 0) c = 'A' + static_cast<unsigned char>(c) % 26;
  return s;
}

BindValue sqliteFuzzValue(SqliteFuzzReader& r) {
  switch (r.byte() % 9) {
    case 0: return BindValue::Null();
    case 1: return BindValue::Integer(r.raw<std::int64_t>());
    case 2: return BindValue::Real(r.raw<double>());
    case 3: return BindValue::Bool(r.byte() & 1);
    case 4: return BindValue::Text(rtl::Utf8ToString(r.bytes(r.byte() % 48)));
    case 5: return BindValue::Blob(r.bytes(r.byte() % 48));
    case 6: return BindValue::DateTime(r.raw<double>());
    case 7: return BindValue::Date(r.raw<double>());
    default: {
      // Raw UTF-8 text, as another program may have stored it.
      BindValue b;
      b.Type = BindValue::Kind::Text;
      b.Bytes = r.bytes(r.byte() % 48);
      return b;
    }
  }
}

bool sqliteFuzzHandedOut(const rtl::Variant& v) {
  return rtl::VarIsNull(v) || rtl::VarIsNumeric(v) || rtl::VarIsStr(v) || rtl::VarType(v) == rtl::varDate ||
         rtl::VarType(v) == rtl::varBoolean;
}

void sqliteFuzzCheck(const dac::ResultSet& result, std::size_t rows, std::size_t columns) {
  if (result.Rows.size() != rows || result.Columns.size() != columns) std::abort();
  for (const auto& row : result.Rows) {
    if (row.size() != columns) std::abort();
    for (const rtl::Variant& v : row)
      if (!sqliteFuzzHandedOut(v)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sqliteFuzzConnection();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dac::DriverConnection* db = sqliteFuzzConnection();
  SqliteFuzzReader r{data, data + size};
  const std::uint8_t flags = r.byte();
  const std::string a = sqliteFuzzTypeName(r), b = sqliteFuzzTypeName(r);
  std::vector<std::vector<BindValue>> rows;
  while (r.more() && rows.size() < 8) rows.push_back({sqliteFuzzValue(r), sqliteFuzzValue(r)});
  try {
    db->Run("create temp table fuzz_values (a " + a + ", b " + b + ")", {});
  } catch (const rtl::Exception&) {
    return 0;  // a type name the engine's grammar refuses
  }
  try {
    for (const auto& row : rows) db->Run("insert into fuzz_values values (?, ?)", row);
    try {
      const dac::ResultSet read = db->Run("select a, b from fuzz_values", {});
      sqliteFuzzCheck(read, rows.size(), 2);
      // A whole number stored in an integer column reads back as it was.
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (read.Columns[0].Type == ColumnType::LargeInt && rows[i][0].Type == BindValue::Kind::Integer &&
            rtl::VarType(read.Rows[i][0]) == rtl::varInt64 && read.Rows[i][0].AsInt64() != rows[i][0].Int)
          std::abort();
    } catch (const rtl::Exception&) {
    }
    // Expressions have no declared type: the values decide it.
    try {
      sqliteFuzzCheck(db->Run((flags & 1) ? "select a + 0, b || '' from fuzz_values" : "select b, a from fuzz_values "
                                                                                         "order by 1",
                              {}),
                      rows.size(), 2);
    } catch (const rtl::Exception&) {
    }
    if (!rows.empty()) {
      try {
        sqliteFuzzCheck(db->Run("select ?, ?", rows[0]), 1, 2);
      } catch (const rtl::Exception&) {
      }
    }
  } catch (const rtl::Exception&) {
  }
  db->Run("drop table temp.fuzz_values", {});
  return 0;
}
