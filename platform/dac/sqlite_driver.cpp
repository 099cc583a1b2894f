// The embedded engine: one folder per alias holding erp.db (main) and the
// ERP schemas' files attached beside it, in WAL mode so that the login, the
// main window and the worker share them.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <unordered_map>

#include "platform/dac/driver.h"
#include "platform/dac/errors.h"
#include "platform/dac/row_place.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace dac {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 5000;
constexpr int kSchemaVersion = 1;
constexpr std::size_t kStatementCacheSize = 32;
// Longer texts given to ExecScript are scripts run once.
constexpr std::size_t kCachedScriptMax = 64;

// The files beside erp.db, with the schema names they are attached under.
constexpr const char* kAttached[] = {"vorna_mat", "vorna_fis", "vorna_fro"};

String utf8(const char* s) { return s ? rtl::Utf8ToString(s) : String(); }

// Another connection held the database (or a table) past the busy time-out.
bool sqliteBusy(sqlite3* db) {
  const int code = db ? sqlite3_errcode(db) & 0xFF : SQLITE_OK;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

[[noreturn]] void fail(sqlite3* db, const char* what = nullptr) {
  String message = db ? utf8(sqlite3_errmsg(db)) : String(u"out of memory");
  if (what) message = utf8(what) + u": " + message;
  if (sqliteBusy(db)) RaiseDatabaseBusy(message);
  RaiseDatabaseError(message);
}

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db);
}

// --- session state read and written by the registered functions -------------
struct Session {
  std::string userName;
  std::string empresa;     // as stored by vorna_set_empresa; empty = none
  bool hasEmpresa = false;
  std::string log;         // one line per set-up call, in order
  // Moves on with whatever may change the rows a statement on the
  // connection's own handle reads: a statement other than a plain read (a
  // write, a rollback, a change of schema), a change of the session.
  unsigned generation = 0;
};

void addLog(Session* s, const std::string& line) {
  if (!s->log.empty()) s->log += '\n';
  s->log += line;
}

std::string argText(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : std::string();
}

// The server clock: the program's one clock, so test clocks reach SQL too.
// It keeps the milliseconds, truncated as a server's clock reads: rounded to
// the second it could run up to half a second ahead of the program's own
// clock (a new year early on 31 December).
void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  const std::string now = FormatIsoDateTimeMs(rtl::Now());
  sqlite3_result_text(ctx, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

void fnSessionUser(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* s = static_cast<Session*>(sqlite3_user_data(ctx));
  sqlite3_result_text(ctx, s->userName.c_str(), static_cast<int>(s->userName.size()),
                      SQLITE_TRANSIENT);
}

void fnSetRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* s = static_cast<Session*>(sqlite3_user_data(ctx));
  addLog(s, "set_role(" + argText(argv[0]) + ")");
  ++s->generation;
  sqlite3_result_null(ctx);
}

void fnSetNls(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* s = static_cast<Session*>(sqlite3_user_data(ctx));
  addLog(s, "set_nls_parameters()");
  ++s->generation;
  sqlite3_result_null(ctx);
}

// Like a numeric argument on the server: text that is no number is refused.
void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* s = static_cast<Session*>(sqlite3_user_data(ctx));
  sqlite3_value* v = argv[0];
  std::string value;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      break;
    case SQLITE_INTEGER:
      value = std::to_string(sqlite3_value_int64(v));
      break;
    case SQLITE_FLOAT: {
      double d = sqlite3_value_double(v);
      value = d == static_cast<double>(static_cast<Int64>(d)) ? std::to_string(static_cast<Int64>(d))
                                                              : FormatWireFloat(d);
      break;
    }
    default: {
      std::string text = argText(v);
      std::string trimmed = text;
      while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
        trimmed.pop_back();
      std::size_t start = 0;
      while (start < trimmed.size() && std::isspace(static_cast<unsigned char>(trimmed[start])))
        ++start;
      trimmed = trimmed.substr(start);
      double d = 0;
      auto r = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), d);
      bool ok = !trimmed.empty() && r.ec == std::errc() && r.ptr == trimmed.data() + trimmed.size() &&
                trimmed.find_first_of("iInN") == std::string::npos;
      if (!ok) {
        std::string message = "invalid input syntax for type numeric: \"" + text + "\"";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return;
      }
      value = d == static_cast<double>(static_cast<Int64>(d)) ? std::to_string(static_cast<Int64>(d))
                                                              : FormatWireFloat(d);
    }
  }
  s->hasEmpresa = sqlite3_value_type(v) != SQLITE_NULL;
  s->empresa = value;
  addLog(s, "set_empresa(" + (s->hasEmpresa ? value : std::string("NULL")) + ")");
  ++s->generation;
  sqlite3_result_null(ctx);
}

void fnEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* s = static_cast<Session*>(sqlite3_user_data(ctx));
  if (!s->hasEmpresa) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_text(ctx, s->empresa.c_str(), static_cast<int>(s->empresa.size()),
                      SQLITE_TRANSIENT);
}

void fnSessionLog(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* s = static_cast<Session*>(sqlite3_user_data(ctx));
  sqlite3_result_text(ctx, s->log.c_str(), static_cast<int>(s->log.size()), SQLITE_TRANSIENT);
}

// Oracle's picture letters for the one form the catalogue uses and its parts.
bool oraclePicture(std::string_view ora, String& picture) {
  std::string lower(ora);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  String out;
  std::size_t i = 0;
  auto starts = [&](std::string_view token) { return lower.compare(i, token.size(), token) == 0; };
  while (i < lower.size()) {
    if (starts("yyyy")) { out += u"yyyy"; i += 4; }
    else if (starts("hh24")) { out += u"hh"; i += 4; }
    else if (starts("dd")) { out += u"dd"; i += 2; }
    else if (starts("mm")) { out += u"mm"; i += 2; }
    else if (starts("mi")) { out += u"nn"; i += 2; }
    else if (starts("ss")) { out += u"ss"; i += 2; }
    else if (std::isalpha(static_cast<unsigned char>(lower[i]))) return false;
    else {
      // Separators must appear as written; quote them for the reader.
      out += u'"';
      out += static_cast<rtl::Char>(lower[i]);
      out += u'"';
      ++i;
    }
  }
  picture = out;
  return true;
}

// to_date(text, picture): ISO text, NULL for NULL, an error for a value
// that does not match, as on the ERP's server.
void fnToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string text = argText(argv[0]);
  std::string format = argText(argv[1]);
  String picture;
  if (!oraclePicture(format, picture)) {
    std::string message = "to_date: unsupported format '" + format + "'";
    sqlite3_result_error(ctx, message.c_str(), -1);
    return;
  }
  rtl::TDateTime value;
  if (!rtl::TryParseDateTime(rtl::Utf8ToString(text), picture, value)) {
    std::string message = "to_date: '" + text + "' does not match format '" + format + "'";
    sqlite3_result_error(ctx, message.c_str(), -1);
    return;
  }
  std::string iso = FormatIsoDateTime(value);
  sqlite3_result_text(ctx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

// upper(text) as the program folds texts (every letter, not only ASCII),
// for filters that ignore case.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const unsigned char* text = sqlite3_value_text(argv[0]);
  const int bytes = sqlite3_value_bytes(argv[0]);
  if (!text) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  // ASCII folds byte by byte, as the program folds it (a filter calls this
  // once a row), in the one pass that finds it is ASCII: no trip through
  // UTF-16. The folded text is copied into the result, whose buffer the
  // engine keeps from row to row, from one this thread keeps for texts up to
  // a few kilobytes: such a row allocates nothing.
  constexpr std::size_t kKeptBytes = 4096;
  thread_local std::string kept;
  std::string once;
  std::string& out = static_cast<std::size_t>(bytes) <= kKeptBytes ? kept : once;
  if (out.size() < static_cast<std::size_t>(bytes)) out.resize(static_cast<std::size_t>(bytes));
  int folded = 0;
  for (; folded < bytes; ++folded) {
    const unsigned char c = text[folded];
    if (c >= 0x80) break;
    out[static_cast<std::size_t>(folded)] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  if (folded == bytes) {
    sqlite3_result_text(ctx, out.data(), bytes, SQLITE_TRANSIENT);
    return;
  }
  const std::string upper = ToUtf8(rtl::AnsiUpperCase(rtl::Utf8ToString(argText(argv[0]))));
  sqlite3_result_text(ctx, upper.data(), static_cast<int>(upper.size()), SQLITE_TRANSIENT);
}

struct RegisteredFunction {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;  // its answer depends on its arguments alone
};
constexpr RegisteredFunction kFunctions[] = {
    {"to_date", 2, fnToDate, true},
    {"vorna_upper", 1, fnUpper, true},
    {"vorna_sysdate", 0, fnSysdate, false},
    {"vorna_session_user", 0, fnSessionUser, false},
    {"vorna_set_role", 1, fnSetRole, false},
    {"vorna_set_nls_parameters", 0, fnSetNls, false},
    {"vorna_set_empresa", 1, fnSetEmpresa, false},
    {"vorna_empresa", 0, fnEmpresa, false},
    {"vorna_session_log", 0, fnSessionLog, false},
};

void registerFunctions(sqlite3* db, Session* s) {
  for (const RegisteredFunction& f : kFunctions) {
    int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    check(db, sqlite3_create_function_v2(db, f.name, f.args, flags, s, f.fn, nullptr, nullptr,
                                         nullptr));
  }
}

// --- handles -------------------------------------------------------------------
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

DbHandle openFile(const fs::path& file) {
  // A statement journal (one per writing statement inside a transaction)
  // stays in memory in small chunks: by default its first write takes a
  // 64 KiB block, which the allocator hands back to the system at once, so
  // every staged record grew and shrank the heap. Only possible before the
  // library's first use; a later call is refused harmlessly.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1); });
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.string().c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    String message = utf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    RaiseDatabaseError(u"cannot open " + rtl::Utf8ToString(file.string()) + u": " + message);
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

void execScript(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    String message = utf8(err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    if (sqliteBusy(db)) RaiseDatabaseBusy(message);
    RaiseDatabaseError(message);
  }
}

Int64 queryInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
  Int64 v = 0;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  check(db, rc);
  return v;
}

// Switching to WAL needs the file to itself for a moment; another connection
// switching at the same time answers "busy" without the busy handler.
void setWal(sqlite3* db, const std::string& schema) {
  std::string sql = "PRAGMA " + schema + ".journal_mode=WAL";
  for (int attempt = 0;; ++attempt) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xFF) != SQLITE_BUSY || attempt * 10 > kBusyTimeoutMs) fail(db);
    sqlite3_sleep(10);
  }
}

std::string scriptFor(std::string_view name) {
  const rtl::TResourceEntry* res = rtl::FindResource(std::string_view("SQL"), name);
  if (!res) return {};
  return std::string(reinterpret_cast<const char*>(res->Data), res->Size);
}

// Creates one file's schema and seed once: its script (which names its
// objects with their schema) runs in an exclusive transaction of its own on
// the full connection, and the file's PRAGMA user_version marks it done.
// Returns whether it ran the script now.
bool ensureFileSchema(sqlite3* db, const std::string& schema, std::string_view resource) {
  std::string version = "PRAGMA " + schema + ".user_version";
  if (queryInt(db, version.c_str()) >= kSchemaVersion) return false;
  std::string script = scriptFor(resource);
  if (script.empty()) return false;
  execScript(db, "BEGIN EXCLUSIVE");
  rtl::ScopeExit rollback([db] { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); });
  // Another connection may have finished it while this one waited.
  if (queryInt(db, version.c_str()) >= kSchemaVersion) {
    execScript(db, "COMMIT");
    rollback.Release();
    return false;
  }
  execScript(db, script);
  execScript(db, version + "=" + std::to_string(kSchemaVersion));
  execScript(db, "COMMIT");
  rollback.Release();
  return true;
}

// --- column types -----------------------------------------------------------
std::string upper(const char* s) {
  std::string u = s ? s : "";
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// "(p,s)" after a type name: the numbers given, -1 for those missing.
void typeArgs(const std::string& decl, int& first, int& second) {
  first = second = -1;
  std::size_t open = decl.find('(');
  if (open == std::string::npos) return;
  const char* p = decl.c_str() + open + 1;
  const char* end = decl.c_str() + decl.size();
  while (p < end && *p == ' ') ++p;
  auto r = std::from_chars(p, end, first);
  if (r.ec != std::errc()) {
    first = -1;
    return;
  }
  p = r.ptr;
  while (p < end && *p == ' ') ++p;
  if (p < end && *p == ',') {
    ++p;
    while (p < end && *p == ' ') ++p;
    if (std::from_chars(p, end, second).ec != std::errc()) second = -1;
  }
}

// Declared types read as the ERP's types do: numerics with scale 0 are
// 64-bit integers, other numerics floats, timestamps date-times.
bool typeFromDecl(const char* declRaw, ColumnDesc& col) {
  if (!declRaw || !*declRaw) return false;
  std::string decl = upper(declRaw);
  auto has = [&](const char* s) { return decl.find(s) != std::string::npos; };
  int a, b;
  typeArgs(decl, a, b);
  if (has("BOOL")) col.Type = ColumnType::Boolean;
  else if (has("SMALLINT") || has("TINYINT") || has("INT2")) col.Type = ColumnType::SmallInt;
  else if (has("INT")) col.Type = ColumnType::LargeInt;
  else if (has("NUMERIC") || has("DECIMAL") || has("NUMBER"))
    col.Type = (a >= 0 && b <= 0) ? ColumnType::LargeInt : ColumnType::Float;
  else if (has("REAL") || has("FLOA") || has("DOUB")) col.Type = ColumnType::Float;
  else if (has("TIMESTAMP") || has("DATETIME")) col.Type = ColumnType::DateTime;
  else if (has("DATE")) col.Type = ColumnType::Date;
  else if (has("TIME")) col.Type = ColumnType::Time;
  else if (has("CLOB") || has("LONGTEXT") || has("MEDIUMTEXT")) col.Type = ColumnType::Memo;
  else if (has("CHAR") || has("TEXT")) {
    col.Type = ColumnType::String;
    col.Size = a > 0 ? a : 0;
  } else if (has("BLOB") || has("BINARY")) col.Type = ColumnType::Blob;
  else col.Type = ColumnType::String;  // SQLite's numeric affinity names and others
  return true;
}

bool looksIsoStamp(std::string_view t) {
  rtl::TDateTime v;
  // A date, a date and time, or a date and time with milliseconds (the
  // server clock's form).
  const bool shape = t.size() == 10 || t.size() == 19 || (t.size() == 23 && t[19] == '.');
  return shape && ParseIsoDateTime(t, v);
}

// A column without a declared type (an expression) takes the type its
// values have; ISO date texts read as date-times, as on a typed server.
ColumnType inferType(const std::vector<int>& kinds, const std::vector<std::string>& samples) {
  bool anyInt = false, anyFloat = false, anyText = false, anyBlob = false, allStamp = true;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    switch (kinds[k]) {
      case SQLITE_INTEGER: anyInt = true; break;
      case SQLITE_FLOAT: anyFloat = true; break;
      case SQLITE_BLOB: anyBlob = true; break;
      case SQLITE_TEXT:
        anyText = true;
        if (!looksIsoStamp(samples[k])) allStamp = false;
        break;
      default: break;
    }
  }
  if (anyBlob) return ColumnType::Blob;
  if (anyText) return (allStamp && !anyInt && !anyFloat) ? ColumnType::DateTime : ColumnType::String;
  if (anyFloat) return ColumnType::Float;
  if (anyInt) return ColumnType::LargeInt;
  return ColumnType::String;
}

// One raw value as stepped, kept until the column's type is known.
struct RawValue {
  int kind = SQLITE_NULL;
  Int64 i = 0;
  double f = 0;
  std::string bytes;
};

// A value as the statement holds it until it steps on: converted without a
// copy of its bytes.
struct RawView {
  int kind = SQLITE_NULL;
  Int64 i = 0;
  double f = 0;
  std::string_view bytes;
};

template <class Raw>
rtl::Variant convert(const Raw& raw, const ColumnDesc& col) {
  if (raw.kind == SQLITE_NULL) return rtl::Null();
  switch (col.Type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::LargeInt:
      if (raw.kind == SQLITE_INTEGER) return rtl::Variant(static_cast<long long>(raw.i));
      if (raw.kind == SQLITE_FLOAT) {
        // A REAL beyond the 64-bit range (or NaN) has no integer to read
        // as: casting it is undefined, and the column's field could not hold
        // it. It is refused by name, as a malformed date is.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        if (!(raw.f >= -kTwoTo63 && raw.f < kTwoTo63))
          RaiseDatabaseError(u"Value '" + rtl::Utf8ToString(FormatWireFloat(raw.f)) + u"' in column " + col.Name +
                             u" is outside the 64-bit integer range");
        if (raw.f == static_cast<double>(static_cast<Int64>(raw.f)))
          return rtl::Variant(static_cast<long long>(raw.f));
        return rtl::Variant(raw.f);
      }
      return rtl::Variant(rtl::Utf8ToString(raw.bytes));
    case ColumnType::Float:
      if (raw.kind == SQLITE_INTEGER) return rtl::Variant(static_cast<double>(raw.i));
      if (raw.kind == SQLITE_FLOAT) return rtl::Variant(raw.f);
      return rtl::Variant(rtl::Utf8ToString(raw.bytes));
    case ColumnType::Boolean:
      if (raw.kind == SQLITE_INTEGER) return rtl::Variant(raw.i != 0);
      if (raw.kind == SQLITE_FLOAT) return rtl::Variant(raw.f != 0);
      return rtl::Variant(rtl::Utf8ToString(raw.bytes));
    case ColumnType::Date:
    case ColumnType::Time:
    case ColumnType::DateTime: {
      rtl::TDateTime v;
      if (raw.kind == SQLITE_TEXT &&
          ParseIsoDateTime(raw.bytes, v, col.Type == ColumnType::Time && raw.bytes.size() <= 12))
        return rtl::VarFromDateTime(v);
      std::string shown = raw.kind == SQLITE_TEXT ? std::string(raw.bytes)
                          : raw.kind == SQLITE_INTEGER ? std::to_string(raw.i)
                                                       : FormatWireFloat(raw.f);
      RaiseDatabaseError(u"Invalid date-time value '" + rtl::Utf8ToString(shown) +
                         u"' in column " + col.Name);
    }
    case ColumnType::Blob:
      // A number stored in the column gives the bytes of its spelling, as the
      // engine's own blob of it does.
      if (raw.kind == SQLITE_INTEGER) return rtl::Variant::FromAnsiString(std::to_string(raw.i));
      if (raw.kind == SQLITE_FLOAT) return rtl::Variant::FromAnsiString(FormatWireFloat(raw.f));
      return rtl::Variant::FromAnsiString(std::string(raw.bytes));
    case ColumnType::String:
    case ColumnType::Memo:
      if (raw.kind == SQLITE_INTEGER) return rtl::Variant(rtl::IntToStr(raw.i));
      if (raw.kind == SQLITE_FLOAT) return rtl::Variant(rtl::Utf8ToString(FormatWireFloat(raw.f)));
      return rtl::Variant(rtl::Utf8ToString(raw.bytes));
  }
  return rtl::Null();
}

// convert() into a value of a row read before: text goes into the buffer
// the value held, when it held text.
template <class Raw>
void convertInto(const Raw& raw, const ColumnDesc& col, rtl::Variant& out) {
  if (raw.kind == SQLITE_TEXT && (col.Type == ColumnType::String || col.Type == ColumnType::Memo)) {
    rtl::Utf8ToString(raw.bytes, out.TextToWrite());
    return;
  }
  out = convert(raw, col);
}

// The column's value is read through the statement's own copy of it: each
// column call would look the column up again and check the connection's
// allocation state, three times for a text. The statement is stepped by one
// thread at a time, and the value lives until the next step or reset, as
// the column calls' answers do.
void readView(sqlite3_stmt* stmt, int c, RawView& v) {
  sqlite3_value* value = sqlite3_column_value(stmt, c);
  v.kind = sqlite3_value_type(value);
  // Nothing of the value read before stays: a view is read into column
  // after column.
  v.bytes = {};
  if (v.kind == SQLITE_INTEGER) v.i = sqlite3_value_int64(value);
  else if (v.kind == SQLITE_FLOAT) v.f = sqlite3_value_double(value);
  else if (v.kind == SQLITE_TEXT || v.kind == SQLITE_BLOB) {
    const void* p = v.kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value))
                                          : sqlite3_value_blob(value);
    const int n = sqlite3_value_bytes(value);
    v.bytes = p ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view();
  }
}

void readRaw(sqlite3_stmt* stmt, int c, RawValue& v) {
  RawView view;
  readView(stmt, c, view);
  v.kind = view.kind;
  v.i = view.i;
  v.f = view.f;
  v.bytes.assign(view.bytes);
}

// Binds one value at parameter number `i`. Text and blobs are bound in
// place: they must outlive the run.
int bindValue(sqlite3_stmt* stmt, int i, const BindValue& v) {
  switch (v.Type) {
    case BindValue::Kind::Null: return sqlite3_bind_null(stmt, i);
    case BindValue::Kind::Integer:
    case BindValue::Kind::Boolean: return sqlite3_bind_int64(stmt, i, v.Int);
    case BindValue::Kind::Float: return sqlite3_bind_double(stmt, i, v.Float);
    case BindValue::Kind::Text:
      return sqlite3_bind_text(stmt, i, v.Bytes.data(), static_cast<int>(v.Bytes.size()), SQLITE_STATIC);
    case BindValue::Kind::Date:
    case BindValue::Kind::Time:
    case BindValue::Kind::DateTime: {
      const std::string t = v.Type == BindValue::Kind::Date   ? FormatIsoDate(v.Stamp)
                            : v.Type == BindValue::Kind::Time ? FormatIsoTime(v.Stamp)
                                                              : FormatIsoDateTime(v.Stamp);
      return sqlite3_bind_text(stmt, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    case BindValue::Kind::Blob:
      return sqlite3_bind_blob(stmt, i, v.Bytes.data(), static_cast<int>(v.Bytes.size()), SQLITE_STATIC);
  }
  return SQLITE_OK;
}

// Binds `params` by the statement's own parameter numbers (?NNN, else the
// position). Text and blobs are bound in place: they must outlive the run.
void bindStatement(sqlite3* db, sqlite3_stmt* stmt, const std::vector<BindValue>& params) {
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(stmt, i);
    int index = i;
    if (name && name[0] == '?') std::from_chars(name + 1, name + std::strlen(name), index);
    if (index < 1 || static_cast<std::size_t>(index) > params.size())
      RaiseDatabaseError(u"missing value for parameter " + rtl::IntToStr(index));
    const BindValue& v = params[static_cast<std::size_t>(index - 1)];
    const int rc = bindValue(stmt, i, v);
    check(db, rc);
  }
}

// The files attached to a connection after main and temp, each with its
// schema name; one with no file of its own (in memory, or a temporary one)
// has an empty name: only its own connection can read it.
using AttachedFiles = std::vector<std::pair<std::string, std::string>>;
AttachedFiles attachedFiles(sqlite3* db) {
  AttachedFiles files;
  for (int i = 2;; ++i) {
    const char* schema = sqlite3_db_name(db, i);
    if (!schema) break;
    const char* file = sqlite3_db_filename(db, schema);
    files.emplace_back(schema, file ? file : "");
  }
  return files;
}

// Each file a connection reads, by schema name, with the version its
// pager gave it (SQLITE_FCNTL_DATA_VERSION).
using FileVersions = std::vector<std::pair<std::string, unsigned>>;

// Whether a text handed to a date function makes its answer follow the
// clock or the zone the process runs in: 'now', 'localtime', 'utc'.
bool readsClock(std::string_view text) {
  static constexpr std::string_view kWords[] = {"now", "localtime", "utc"};
  for (std::string_view word : kWords)
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
      std::size_t k = 0;
      while (k < word.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k]) ++k;
      if (k == word.size()) return true;
    }
  return false;
}

// What a count statement reads, as the engine compiled it (views and all):
// the schemas of the files it reads, and whether its answer may change while
// those files do not.
struct CountShape {
  std::vector<std::string> schemas;
  // A clock, the session, chance or a virtual table answers in it, or a date
  // function is handed a value the program's texts do not fix (a column,
  // an expression): a stored 'now' reads the clock as well as a written one.
  bool changesByItself = false;
  // A parameter is handed to a date function: its value tells.
  bool datesReadParameters = false;
};

CountShape countShape(sqlite3* db, std::string_view sql) {
  static constexpr std::string_view kChance[] = {"random", "randomblob", "changes", "total_changes",
                                                 "last_insert_rowid", "current_date", "current_time",
                                                 "current_timestamp"};
  static constexpr std::string_view kDates[] = {"date", "time", "datetime", "julianday",
                                                "strftime", "unixepoch", "timediff"};
  CountShape shape;
  const std::string text = "EXPLAIN " + std::string(sql);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK || !st) {
    sqlite3_finalize(st);
    shape.changesByItself = true;  // not known: counted every time
    return shape;
  }
  auto columnText = [st](int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  // How each register is written: by constants of the program's text, by
  // a parameter, or by anything else (a column, an expression, a call).
  enum : unsigned { kConstant = 1, kParameter = 2, kOther = 4 };
  // The most arguments a function call is given.
  constexpr int kMaxArguments = 127;
  std::unordered_map<int, unsigned> writes;
  auto wrote = [&writes](int first, int last, unsigned how) {
    for (int r = first; r <= last && r - first < 4096; ++r) writes[r] |= how;
  };
  // Date calls with arguments: the first argument's register, how many,
  // and the register of the answer.
  struct DateCall {
    int first, count, answer;
  };
  std::vector<DateCall> dateCalls;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const std::string opcode = columnText(1);
    const int p1 = sqlite3_column_int(st, 2), p2 = sqlite3_column_int(st, 3), p3 = sqlite3_column_int(st, 4);
    if (opcode == "Transaction") {
      const char* schema = sqlite3_db_name(db, p1);
      if (schema && std::find(shape.schemas.begin(), shape.schemas.end(), schema) == shape.schemas.end())
        shape.schemas.emplace_back(schema);
    } else if (opcode == "VOpen" || opcode == "VFilter") {
      shape.changesByItself = true;  // a virtual table's rows are not in the files
    } else if (opcode == "String8" || opcode == "String") {
      wrote(p2, p2, readsClock(columnText(5)) ? kOther : kConstant);
    } else if (opcode == "Integer" || opcode == "Int64" || opcode == "Real") {
      wrote(p2, p2, kConstant);
    } else if (opcode == "Null") {
      wrote(p2, std::max(p2, p3), kConstant);
    } else if (opcode == "Variable") {
      wrote(p2, p2, kParameter);
    } else if (opcode == "Copy" || opcode == "Move") {
      wrote(p2, p2 + std::max(p3, 0), kOther);
    } else if (opcode == "SCopy" || opcode == "Rowid" || opcode == "Sequence" || opcode == "Blob") {
      wrote(p2, p2, kOther);
    } else if (opcode == "Cast" || opcode == "RealAffinity") {
      wrote(p1, p1, kOther);
    } else if (opcode == "Function" || opcode == "PureFunc" || opcode.substr(0, 3) == "Agg") {
      // P4 reads "name(declared arguments)" (-1 for the date functions,
      // which take any number); P2 is the first argument's register and P1
      // has a bit set for each argument fixed as the statement compiles (a
      // text, a number, a parameter).
      const std::string call = columnText(5);
      std::string name(call.substr(0, call.find('(')));
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The arguments up to the last fixed one, then those after it: the
      // engine names no count for the date functions, but an argument not
      // fixed is worked out into its register before the call, so the
      // registers that follow and were written above it are taken as its
      // arguments too (one that is not only counts the rows again).
      int arguments = 0;
      for (unsigned mask = static_cast<unsigned>(p1); mask != 0; mask >>= 1) ++arguments;
      if (arguments > 0 && ((static_cast<unsigned>(p1) + 1) & static_cast<unsigned>(p1)) != 0)
        arguments = -1;  // an argument before a fixed one is not fixed itself
      while (arguments > 0 && arguments < kMaxArguments && writes.contains(p2 + arguments)) ++arguments;
      const bool date = std::find(std::begin(kDates), std::end(kDates), name) != std::end(kDates);
      if (opcode != "AggStep" && opcode != "AggInverse" && !date) wrote(p3, p3, kOther);
      if (std::find(std::begin(kChance), std::end(kChance), name) != std::end(kChance)) {
        shape.changesByItself = true;
      } else if (date) {
        // Without arguments they answer for 'now'.
        if (opcode != "Function" || arguments <= 0 || p2 == 0) {
          shape.changesByItself = true;
          wrote(p3, p3, kOther);
        } else {
          // Its answer is as fixed as its arguments (one date call handed
          // to another).
          dateCalls.push_back({p2, arguments, p3});
        }
      } else {
        for (const RegisteredFunction& f : kFunctions)
          if (!f.deterministic && name == f.name) shape.changesByItself = true;
      }
    } else if (p3 > 0) {
      // Most other instructions that give a value put it in P3 (a column, an
      // operator's result); one that only reads it there is taken as
      // writing it too, which only counts the rows again.
      wrote(p3, p3, kOther);
    }
  }
  if (rc != SQLITE_DONE) shape.changesByItself = true;
  sqlite3_finalize(st);
  auto argumentsOf = [&writes](const DateCall& call) {
    unsigned how = 0;
    for (int r = call.first; r < call.first + call.count; ++r) {
      const auto it = writes.find(r);
      how |= it == writes.end() ? kOther : it->second;
    }
    return how;
  };
  // Answers handed on to other date calls, as deep as they nest.
  for (std::size_t pass = 0; pass < dateCalls.size(); ++pass) {
    bool changed = false;
    for (const DateCall& call : dateCalls) {
      const unsigned how = argumentsOf(call);
      unsigned& answer = writes[call.answer];
      if ((answer | how) != answer) {
        answer |= how;
        changed = true;
      }
    }
    if (!changed) break;
  }
  for (const DateCall& call : dateCalls) {
    const unsigned how = argumentsOf(call);
    if (how & kOther) shape.changesByItself = true;
    if (how & kParameter) shape.datesReadParameters = true;
  }
  return shape;
}

// A reader connection and the session state its functions read; kept by the
// connection for the next cursor once a cursor is done with it (opening and
// attaching the files again costs more than a page of rows). Two are kept:
// a query read again in another order or selection opens its new cursor
// while the old one still holds its reader, and both come back.
// The reader also keeps the statements its last cursors ran, prepared: a
// query read again in an order or selection it had before and its count
// run without being compiled again. A statement is taken out while a cursor
// runs it and comes back reset, its values unbound.
struct Reader {
  static constexpr std::size_t kKeptStatements = 8;
  DbHandle db;
  // Inside a transaction the connection's own handle serves instead (only
  // it sees the transaction's rows): not owned, never kept for another
  // cursor, and its counts are not kept (its own writes leave the files'
  // versions as they were).
  sqlite3* borrowed = nullptr;
  // With it, the connection's session: its generation tells whether what
  // the handle reads may have changed.
  const Session* own = nullptr;
  sqlite3* handle() const { return borrowed ? borrowed : db.get(); }
  Session session;
  AttachedFiles files;  // those of the connection as the reader was opened
  // A statement kept with the columns its declared types gave, when every
  // column has one: they hold while the engine runs the statement as
  // prepared then (a changed schema prepares it again, and the types may
  // differ after).
  struct KeptStatement {
    std::string text;
    sqlite3_stmt* stmt = nullptr;
    std::vector<ColumnDesc> declared;
    int prepared = -1;  // the statement's count of preparations again when they were read
  };
  std::vector<KeptStatement> kept;  // most recently used last
  // Counts answered here, found again while the files they read keep the
  // versions they had: a query read again in another order, or in a
  // selection it had before, counts no row twice. The versions are this
  // reader's own, so each reader keeps its own.
  struct KeptCount {
    std::string sql;
    std::vector<BindValue> params;
    FileVersions versions;  // of the files the count reads
    Int64 rows = 0;
  };
  static constexpr std::size_t kKeptCounts = 8;
  std::vector<KeptCount> counts;  // most recently used last
  std::vector<std::pair<std::string, CountShape>> shapes;  // by count text, most recently used last

  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    for (KeptStatement& k : kept) sqlite3_finalize(k.stmt);
  }
  // The statement of `text`, prepared here or taken from those kept; null
  // with the engine's error code in `rc` when the text does not compile.
  // A kept one comes with the columns kept with it, if any (`declared`,
  // read when the statement had been prepared again `prepared` times), and
  // hands its copy of the text to `keptText` when asked, so that the text
  // goes back and forth with the statement instead of being copied again.
  sqlite3_stmt* take(std::string_view text, int& rc, std::vector<ColumnDesc>* declared = nullptr,
                     int* prepared = nullptr, std::string* keptText = nullptr) {
    rc = SQLITE_OK;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      if (it->text != text) continue;
      sqlite3_stmt* stmt = it->stmt;
      if (declared) *declared = std::move(it->declared);
      if (prepared) *prepared = it->prepared;
      if (keptText) *keptText = std::move(it->text);
      kept.erase(std::next(it).base());
      return stmt;
    }
    if (keptText) keptText->assign(text);
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v3(handle(), text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                            nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return nullptr;
    }
    return stmt;
  }
  // The shape of the count `sql`, looked at once.
  const CountShape& shapeOf(std::string_view sql) {
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
      if (it->first != sql) continue;
      std::rotate(it, std::next(it), shapes.end());
      return shapes.back().second;
    }
    if (shapes.size() == kKeptCounts) shapes.erase(shapes.begin());
    shapes.emplace_back(std::string(sql), countShape(handle(), sql));
    return shapes.back().second;
  }
  // The versions the files `shape` reads have in the read transaction open
  // now; false when one of them is not read in it (its version may be old).
  bool versionsNow(const CountShape& shape, FileVersions& out) const {
    out.clear();
    for (const std::string& schema : shape.schemas) {
      if (sqlite3_txn_state(handle(), schema.c_str()) != SQLITE_TXN_READ) return false;
      unsigned version = 0;
      if (sqlite3_file_control(handle(), schema.c_str(), SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return false;
      out.emplace_back(schema, version);
    }
    return true;
  }
  // The rows `sql` with `params` counted here while the files it reads had
  // the versions they have now; null when not counted so.
  const Int64* keptCount(std::string_view sql, const std::vector<BindValue>& params) {
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
      if (it->sql != sql || !sameBinds(it->params, params)) continue;
      FileVersions now;
      if (!versionsNow(shapeOf(sql), now) || now != it->versions) return nullptr;
      return &it->rows;
    }
    return nullptr;
  }
  // Whether a count of `sql` with `params` is kept, whatever it read.
  bool keeps(std::string_view sql, const std::vector<BindValue>& params) const {
    return std::any_of(counts.begin(), counts.end(),
                       [&](const KeptCount& k) { return k.sql == sql && sameBinds(k.params, params); });
  }
  // Keeps `rows`, counted by `sql` with `params` in the read transaction
  // open now, unless the count may change while the files stay as they are.
  void keepCount(std::string_view sql, const std::vector<BindValue>& params, Int64 rows) {
    std::erase_if(counts, [&](const KeptCount& k) { return k.sql == sql && sameBinds(k.params, params); });
    if (borrowed) return;
    const CountShape& shape = shapeOf(sql);
    if (shape.changesByItself) return;
    if (shape.datesReadParameters)
      for (const BindValue& p : params)
        if ((p.Type == BindValue::Kind::Text || p.Type == BindValue::Kind::Blob) && readsClock(p.Bytes)) return;
    KeptCount kept{std::string(sql), params, {}, rows};
    if (!versionsNow(shape, kept.versions)) return;
    if (counts.size() == kKeptCounts) counts.erase(counts.begin());
    counts.push_back(std::move(kept));
  }
  static bool sameBinds(const std::vector<BindValue>& a, const std::vector<BindValue>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].Type != b[i].Type || a[i].Int != b[i].Int || a[i].Float != b[i].Float || a[i].Stamp != b[i].Stamp ||
          a[i].Bytes != b[i].Bytes)
        return false;
    return true;
  }
  // `stmt` back among those kept (the oldest goes when there are too many).
  void give(std::string text, sqlite3_stmt* stmt, std::vector<ColumnDesc> declared = {}, int prepared = -1) {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    kept.push_back(KeptStatement{std::move(text), stmt, std::move(declared), prepared});
    if (kept.size() > kKeptStatements) {
      sqlite3_finalize(kept.front().stmt);
      kept.erase(kept.begin());
    }
  }
};
class SQLiteCursor;
struct ReaderPool {
  static constexpr std::size_t kIdleReaders = 2;
  std::vector<std::unique_ptr<Reader>> idle;
  std::vector<SQLiteCursor*> open;  // cursors reading, not owned
};

// --- the connection -----------------------------------------------------------
class SQLiteConnection final : public DriverConnection {
 public:
  explicit SQLiteConnection(const ConnectSettings& settings);
  ~SQLiteConnection() override;

  DriverKind Kind() const override { return DriverKind::SQLite; }
  // A single statement (transaction control, mostly) runs from the
  // statement cache; a script goes to the engine as it is.
  void ExecScript(const String& sql) override {
    std::string text = ToUtf8(sql);
    if (text.size() <= kCachedScriptMax && text.find(';') == std::string::npos) {
      Run(text, {});
      return;
    }
    if (beginPending_) beginWith({});
    parkCursors();
    ++session_.generation;
    execScript(db_.get(), text);
  }
  void Begin() override;
  ResultSet Run(std::string_view sql, const std::vector<BindValue>& params) override;
  bool Alive() override { return db_ != nullptr; }
  // The cursor reads on a connection of its own: a statement left open on
  // this one would hold its read snapshot, so that every other statement
  // here would see the database as it was when the cursor began, and a write
  // would fail on that stale snapshot. Inside a transaction (whose changes
  // only this connection sees) the rows are read whole.
  std::unique_ptr<DriverCursor> OpenCursor(std::string_view sql, const std::vector<BindValue>& params,
                                           std::string_view countSql = {}) override;

 private:
  struct Cached {
    std::string sql;
    sqlite3_stmt* stmt;
    // The value each parameter takes: its ?NNN number, else its position
    // (0-based); read once at prepare.
    std::vector<int> slots;
  };
  using Entry = std::list<Cached>::iterator;
  // A prepared statement moved out of the cache while it runs, so that a
  // statement run from inside it (a registered function) cannot share it.
  Entry acquire(std::string_view sql, const char** tail);
  void release(Entry entry);
  void bind(const Cached& entry, const std::vector<BindValue>& params);
  ResultSet run(sqlite3_stmt* stmt);
  ResultSet runCached(Entry entry, const std::vector<BindValue>& params);

  // The transaction's BEGIN, sent with its first statement.
  void beginWith(std::string_view first);
  bool firstStatementWrites(std::string_view sql);

  // The half-read cursors let go of their snapshots: what this connection
  // writes next can then be checkpointed out of the log.
  void parkCursors();

  Session session_;
  DbHandle db_;
  // A transaction was asked for and no statement has run in it yet.
  bool beginPending_ = false;
  std::list<Cached> cache_;  // most recently used first; all reset
  std::list<Cached> inUse_;
  fs::path dir_;
  std::shared_ptr<ReaderPool> readers_ = std::make_shared<ReaderPool>();
};

// Opens erp.db of `dir` with the files the connection has attached, under
// the same names, for reading. Only files in WAL mode stay: a half-read
// statement on any other would keep every writer out of it. A query that
// reads one of those is read on the connection itself.
DbHandle openReader(const fs::path& dir, const AttachedFiles& files) {
  DbHandle db = openFile(dir / "erp.db");
  for (const auto& [schema, file] : files) {
    if (file.empty()) continue;
    std::string quoted = "\"";
    for (char c : schema) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    sqlite3_stmt* st = nullptr;
    check(db.get(), sqlite3_prepare_v2(db.get(), ("ATTACH ?1 AS " + quoted).c_str(), -1, &st, nullptr));
    sqlite3_bind_text(st, 1, file.c_str(), static_cast<int>(file.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    check(db.get(), rc);
    check(db.get(), sqlite3_prepare_v2(db.get(), ("PRAGMA " + quoted + ".journal_mode").c_str(), -1, &st, nullptr));
    rc = sqlite3_step(st);
    const bool wal = rc == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                     std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    if (!wal) execScript(db.get(), "DETACH " + quoted);
  }
  return db;
}

// Whether `stmt`, as the engine compiled it, gives each row of `table`
// (in `schema`) at most once: the only rows it steps through one after
// another are that table's (through the table or one of its indexes), in
// one loop; other tables are at most looked up by rowid, one row each. A
// join that may match a row more than once, a second pass over the table,
// a virtual table or a subquery over another table fail it, as do
// statements the engine will not explain.
bool rowsOnceEach(sqlite3* db, sqlite3_stmt* stmt, const char* schema, const char* table) {
  const char* text = sqlite3_sql(stmt);
  if (!text) return false;
  // The table's own pages: its rows and its indexes.
  std::vector<int> roots;
  {
    std::string quoted = "\"";
    for (const char* c = schema; *c; ++c) quoted += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    quoted += '"';
    const std::string sql = "select rootpage from " + quoted + ".sqlite_schema where tbl_name = ?1";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      return false;
    }
    sqlite3_bind_text(st, 1, table, -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) roots.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
  }
  int schemaIndex = -1;
  for (int i = 0; sqlite3_db_name(db, i); ++i)
    if (std::strcmp(sqlite3_db_name(db, i), schema) == 0) schemaIndex = i;
  const std::string explain = std::string("EXPLAIN ") + text;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, explain.c_str(), -1, &st, nullptr) != SQLITE_OK || !st) {
    sqlite3_finalize(st);
    return false;
  }
  std::unordered_map<int, bool> opened;  // cursor -> whether it reads the table's pages
  std::vector<int> loops;                // cursors stepped on by Next or Prev
  bool once = true;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* op = sqlite3_column_text(st, 1);
    const std::string_view opcode = op ? reinterpret_cast<const char*>(op) : "";
    const int p1 = sqlite3_column_int(st, 2), p2 = sqlite3_column_int(st, 3), p3 = sqlite3_column_int(st, 4);
    if (opcode == "OpenRead" || opcode == "OpenWrite" || opcode == "ReopenIdx") {
      opened[p1] = p3 == schemaIndex && std::find(roots.begin(), roots.end(), p2) != roots.end();
    } else if (opcode == "OpenEphemeral" || opcode == "OpenAutoindex" || opcode == "OpenDup") {
      // Rows a subquery or a view kept aside, stepped through beside the
      // table's: they may pair with each of its rows. A list of values kept
      // as an index (an IN list) only picks rows.
      const unsigned char* p4 = sqlite3_column_text(st, 5);
      if (opcode != "OpenEphemeral" || !p4 || p4[0] != 'k') opened[p1] = false;
    } else if (opcode == "InitCoroutine") {
      once = false;  // a subquery's rows handed one by one, alongside others maybe
    } else if (opcode == "Next" || opcode == "Prev") {
      if (std::find(loops.begin(), loops.end(), p1) == loops.end()) loops.push_back(p1);
    } else if (opcode == "VNext" || opcode == "VOpen") {
      once = false;  // a virtual table's rows may repeat any of them
    }
  }
  if (rc != SQLITE_DONE) once = false;
  sqlite3_finalize(st);
  int tableLoops = 0;
  for (int cursor : loops) {
    const auto it = opened.find(cursor);
    if (it == opened.end()) continue;  // the engine's own (sorter, IN list, materialized rows)
    if (!it->second) return false;     // rows of another table stepped through
    ++tableLoops;
  }
  return once && tableLoops <= 1;
}

// The result columns of `stmt` that hold the primary key (or the rowid) of
// the one table its columns come from, when all of that key is among them
// and the statement gives each of that table's rows at most once; empty when
// none is known (an expression only, two tables, a table without a declared
// key, part of its key not read, a join that may repeat a row).
std::vector<std::size_t> statementKey(sqlite3* db, sqlite3_stmt* stmt) {
  std::vector<std::size_t> key;
  std::vector<std::string> keyNames;
  std::ptrdiff_t rowid = -1;
  const char* schema = nullptr;
  const char* table = nullptr;
  const int columns = sqlite3_column_count(stmt);
  for (int c = 0; c < columns; ++c) {
    const char* t = sqlite3_column_table_name(stmt, c);
    const char* d = sqlite3_column_database_name(stmt, c);
    const char* origin = sqlite3_column_origin_name(stmt, c);
    if (!t || !d || !origin) continue;
    if (table && (std::strcmp(t, table) != 0 || std::strcmp(d, schema) != 0)) return {};
    table = t;
    schema = d;
    int primary = 0;
    if (sqlite3_table_column_metadata(db, d, t, origin, nullptr, nullptr, nullptr, &primary, nullptr) != SQLITE_OK)
      return {};
    if (!primary) continue;
    // The rowid of a table with no key of its own tells its rows apart alone.
    if (sqlite3_stricmp(origin, "rowid") == 0 || sqlite3_stricmp(origin, "oid") == 0 ||
        sqlite3_stricmp(origin, "_rowid_") == 0) {
      if (rowid < 0) rowid = c;
      continue;
    }
    key.push_back(static_cast<std::size_t>(c));
    if (std::find(keyNames.begin(), keyNames.end(), origin) == keyNames.end()) keyNames.emplace_back(origin);
  }
  if (key.empty() && rowid < 0) return {};
  if (!rowsOnceEach(db, stmt, schema, table)) return {};
  if (rowid >= 0) return {static_cast<std::size_t>(rowid)};
  sqlite3_stmt* count = nullptr;
  if (sqlite3_prepare_v2(db, "select count(*) from pragma_table_info(?1, ?2) where pk > 0", -1, &count, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(count);
    return {};
  }
  sqlite3_bind_text(count, 1, table, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(count, 2, schema, -1, SQLITE_TRANSIENT);
  const bool whole = sqlite3_step(count) == SQLITE_ROW &&
                     sqlite3_column_int64(count, 0) == static_cast<sqlite3_int64>(keyNames.size());
  sqlite3_finalize(count);
  return whole ? key : std::vector<std::size_t>{};
}

// A statement stepped a page at a time on a connection of its own. Between
// two reads it may let go of its snapshot (Park), so that the log does not
// grow while a query stays open; it then runs again and goes on after the
// last row it gave, found again among the rows near where it was, so that
// rows written before it meanwhile neither repeat nor skip rows.
class SQLiteCursor final : public DriverCursor {
 public:
  SQLiteCursor(std::unique_ptr<Reader> reader, std::weak_ptr<ReaderPool> pool, std::string_view sql,
               const std::vector<BindValue>& params, std::string_view countSql)
      : reader_(std::move(reader)), pool_(std::move(pool)), countSql_(countSql), params_(params) {
    db_ = reader_->handle();
    int rc = SQLITE_OK;
    stmt_ = reader_->take(sql, rc, &declared_, &declaredPrepared_, &sql_);
    if (rc != SQLITE_OK) fail(db_);
    if (!stmt_) RaiseDatabaseError(u"The statement returns no rows");
    try {
      bindStatement(db_, stmt_, params_);
    } catch (...) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw;
    }
    if (std::shared_ptr<ReaderPool> pool = pool_.lock()) pool->open.push_back(this);
  }
  ~SQLiteCursor() override { finish(); }

  // The connection is going: a cursor on its own handle lets go of its
  // statement and reads no more.
  void DropBorrowed() {
    if (!reader_ || !reader_->borrowed) return;
    finish();
    Detach();
  }
  void Release() override {
    // Not from inside its own step (a function the statement calls).
    if (reading_ || ended_) return;
    finish();
    Detach();
  }
  // Ends the read transaction the half-read statement holds.
  void Park() {
    // Not from inside its own step (a function the statement calls).
    if (ended_ || parked_ || !stepping_ || reading_) return;
    sqlite3_reset(stmt_);
    stepping_ = false;
    parked_ = true;
  }

  bool Fetch(std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) override;
  Int64 TotalRows() override;
  bool CanSeek() const override { return true; }
  Int64 Shift() const override { return shift_; }
  // The statement steps forward only: an earlier row is reached by running
  // it again and stepping past the rows before it (no values read).
  bool FetchAt(Int64 position, std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) override;
  std::vector<std::size_t> KeyColumns() override {
    if (!keyKnown_ && stmt_) {
      key_ = statementKey(db_, stmt_);
      keyKnown_ = true;
    }
    return key_;
  }

 private:
  // The statement goes and the reader, with no statement open on it, goes
  // back to the connection for the next cursor.
  void finish() {
    sqlite3_stmt* stmt = std::exchange(stmt_, nullptr);
    ended_ = true;
    if (!reader_) {
      sqlite3_finalize(stmt);
      return;
    }
    if (std::shared_ptr<ReaderPool> pool = pool_.lock()) {
      std::erase(pool->open, this);
      if (pool->idle.size() < ReaderPool::kIdleReaders && !reader_->borrowed) {
        // The columns go with the statement only when its declarations
        // alone gave them: those it reads by, given up unless a Fetch that
        // ended here still hands them out (Columns).
        // Ended, it reads no more: its text goes with the statement.
        std::vector<ColumnDesc> declared = !columnsDeclared_ ? std::move(declared_)
                                           : reading_        ? columns_
                                                             : std::move(columns_);
        reader_->give(std::move(sql_), std::exchange(stmt, nullptr), std::move(declared), declaredPrepared_);
        pool->idle.push_back(std::move(reader_));
      }
    }
    sqlite3_finalize(stmt);
    reader_.reset();
  }
  // After Park: runs the statement again up to row `target` of the rows as
  // first read (-1: where it stood).
  void resume(Int64 target = -1);
  // Runs the count `sql` into `counted`. With `asRun`, false when a file
  // the present run reads changed since it read it (the count then tells
  // of other rows than the run's).
  bool count(const std::string& sql, bool asRun, Int64& counted);
  // Parked: the count `sql` kept on the reader (Kept, into `counted`) when
  // every file the run read is still as it read it, looked at in a read of
  // a statement that reads no row, and the count read the files so too: the
  // run's rows, counted without counting them again. Changed when a file
  // the run read was written since; Unknown when none is kept or the look
  // failed.
  enum class AsRun { Kept, Unknown, Changed };
  AsRun keptAsRun(const std::string& sql, Int64& counted);
  // Whether each file the present run reads has, in the read open now on
  // the reader, the version it had when the run began.
  bool filesAsRun() const;
  // Each schema of the reader with the version its file had when last read
  // here: a file's version moves on when a read finds it changed since the
  // one before, whichever connection wrote it (the main file and every
  // attached one alike). A file the statement does not read keeps its
  // version; one not open has none (0).
  void fileVersions(std::vector<std::pair<std::string, unsigned>>& out) {
    out.clear();
    for (int i = 0;; ++i) {
      const char* schema = sqlite3_db_name(db_, i);
      if (!schema) break;
      unsigned version = 0;
      if (sqlite3_file_control(db_, schema, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) version = 0;
      out.emplace_back(schema, version);
    }
    // The connection's own writes leave the versions as they were, and a
    // rollback takes its writes back unseen: on its own handle the session's
    // generation tells them.
    if (reader_ && reader_->borrowed) out.emplace_back("", reader_->own->generation);
  }
  // Steps on to row `index` of the statement's present run.
  void stepTo(Int64 index) {
    if (!stepping_) {
      rc_ = sqlite3_step(stmt_);
      // Taken once the first step has begun the run's read of every file
      // the statement reads: the versions of the snapshot it reads, and
      // which files those are (only this statement reads on the reader).
      fileVersions(runVersions_);
      runSchemas_.clear();
      for (int i = 0;; ++i) {
        const char* schema = sqlite3_db_name(db_, i);
        if (!schema) break;
        if (sqlite3_txn_state(db_, schema) != SQLITE_TXN_NONE) runSchemas_.emplace_back(schema);
      }
      stepping_ = true;
    }
    while (delivered_ < index && rc_ == SQLITE_ROW) {
      ++delivered_;
      rc_ = sqlite3_step(stmt_);
    }
  }
  // The rows of the present run that come no later in the statement's
  // order than the last row given (counted in the run's snapshot): where
  // the row after it stands now. False when no seek was given or the order
  // does not set the rows apart.
  bool seekPlace(Int64& place) {
    if (!placeSeek_ || anchor_.empty() || columns_.size() != anchor_.back().size()) return false;
    std::vector<rtl::Variant> row;
    row.reserve(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      // A time goes as the text it is stored as: the rows are ordered by
      // that text, and the time read from it may have dropped some of it.
      const RawValue& raw = anchor_.back()[c];
      const ColumnType type = columns_[c].Type;
      const bool time = type == ColumnType::Date || type == ColumnType::Time || type == ColumnType::DateTime;
      row.push_back(time && raw.kind == SQLITE_TEXT ? rtl::Variant(rtl::Utf8ToString(raw.bytes))
                                                    : convert(raw, columns_[c]));
    }
    std::string sql;
    std::vector<BindValue> binds;
    if (!placeSeek_(KeyColumns(), row, sql, binds)) return false;
    int rc = SQLITE_OK;
    sqlite3_stmt* st = reader_->take(sql, rc);
    if (!st) return false;
    bool counted = false;
    try {
      bindStatement(db_, st, binds);
      if (sqlite3_step(st) == SQLITE_ROW) {
        place = sqlite3_column_int64(st, 0);
        counted = true;
      }
    } catch (const db::EDatabaseError&) {
      counted = false;
    }
    reader_->give(std::move(sql), st);
    return counted;
  }
  // The row just given (at delivered_ - 1) among the last rows given.
  void keepAnchor(const std::vector<RawValue>& row) { KeepPlaceRow(anchor_, anchorAt_, row, delivered_ - 1); }

  std::unique_ptr<Reader> reader_;
  std::weak_ptr<ReaderPool> pool_;
  sqlite3* db_ = nullptr;
  std::string sql_;
  std::string countSql_;
  std::vector<BindValue> params_;  // the bound texts point into them
  sqlite3_stmt* stmt_ = nullptr;
  bool stepping_ = false;  // a step is pending: rc_ tells its outcome
  bool parked_ = false;
  bool reading_ = false;  // inside Fetch or FetchAt
  // fileVersions() as the present run began to read, and the files it reads.
  std::vector<std::pair<std::string, unsigned>> runVersions_;
  std::vector<std::string> runSchemas_;
  int rc_ = SQLITE_DONE;
  Int64 delivered_ = 0;  // the next row of the present run
  // The present run's rows lie this many places after those of the run the
  // first rows came from (rows written before them since).
  Int64 shift_ = 0;
  // The last rows given, one after another, the last of them at anchorAt_.
  std::vector<std::vector<RawValue>> anchor_;
  std::ptrdiff_t anchorAt_ = -1;
  // The row Fetch reads for anchor_, its texts' buffers kept from page to page.
  std::vector<RawValue> anchorCell_;
  std::vector<std::size_t> key_;  // KeyColumns, once asked
  bool keyKnown_ = false;
  // The columns the statement's declared types give, every one of them
  // declared (empty otherwise), as read when the engine had prepared it
  // again declaredPrepared_ times: kept with the statement for the next
  // cursor running it.
  std::vector<ColumnDesc> declared_;
  int declaredPrepared_ = -1;
  // columns_ are the declared ones (declared_ then holds none): they go
  // with the statement in their place.
  bool columnsDeclared_ = false;
  // Rows alike in every value to the last one given right before it (-1:
  // not known); that row, and where it stood.
  std::ptrdiff_t anchorAlike_ = -1;
  std::vector<rtl::Variant> lastRow_;
  Int64 lastRowAt_ = -1;
};

bool sameRaw(const RawValue& a, const RawValue& b) {
  if (a.kind != b.kind) return false;
  return a.kind == SQLITE_INTEGER ? a.i == b.i
         : a.kind == SQLITE_FLOAT ? a.f == b.f
                                  : a.kind == SQLITE_NULL || a.bytes == b.bytes;
}

void SQLiteConnection::parkCursors() {
  for (SQLiteCursor* cursor : readers_->open) cursor->Park();
}

void SQLiteCursor::resume(Int64 target) {
  parked_ = false;
  const Int64 was = delivered_;
  const std::vector<std::pair<std::string, unsigned>> versions = std::move(runVersions_);
  delivered_ = 0;
  stepTo(0);
  bool found = false;
  if (anchorAt_ >= 0 && runVersions_ != versions) {
    ++changes_;
    const std::vector<std::size_t> key = KeyColumns();
    const int columns = sqlite3_column_count(stmt_);
    // The rows of the present run from `from` on, up to `last` (-1: to the
    // end), searched for the last rows given.
    auto look = [&](Int64 from, Int64 last) {
      stepTo(from);
      std::vector<std::vector<RawValue>> rows;
      while (rc_ == SQLITE_ROW && (last < 0 || delivered_ <= last)) {
        std::vector<RawValue>& row = rows.emplace_back(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) readRaw(stmt_, c, row[static_cast<std::size_t>(c)]);
        ++delivered_;
        rc_ = sqlite3_step(stmt_);
      }
      bool unsure = false;
      const std::ptrdiff_t next = PlaceAfter(anchor_, rows, sameRaw, key, anchorAt_ + 1 - from, anchorAlike_, &unsure);
      // Rows alike in every value left the place open: kept by position.
      if (unsure) ++placesByPosition_;
      if (next < 0) return false;
      const Int64 moved = from + next - (anchorAt_ + 1);
      shift_ += moved;
      anchorAt_ += moved;
      lastRowAt_ += moved;
      return true;
    };
    // Changes came in: the last rows given are looked for a little before
    // and after their place; when they are not there (gone, or moved far),
    // the rows that come before them in the statement's order are counted,
    // where the order sets every row apart.
    constexpr Int64 kNear = 512;
    const Int64 from = std::max<Int64>(anchorAt_ - kNear, 0);
    found = look(from, anchorAt_ + kNear + static_cast<Int64>(kPlaceRows));
    Int64 place = 0;
    if (!found && (from > 0 || rc_ == SQLITE_ROW) && seekPlace(place)) {
      const Int64 moved = place - (anchorAt_ + 1);
      shift_ += moved;
      anchorAt_ += moved;
      lastRowAt_ += moved;
      found = true;
    }
  }
  // All gone (changed or deleted): on from the place it had.
  const Int64 want = target >= 0 ? target + shift_ : found ? anchorAt_ + 1 : was;
  if (want < delivered_) {
    sqlite3_reset(stmt_);
    stepping_ = false;
    delivered_ = 0;
  }
  stepTo(want);
}

bool SQLiteCursor::Fetch(std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) {
  if (ended_) return false;
  rtl::ScopedValue<bool> reading(reading_, true);
  if (parked_) resume();
  if (!stepping_) stepTo(delivered_);
  // The rows alike before the last one given, counted on from the page
  // before when this one follows it.
  const std::size_t start = rows.size();
  const Int64 firstAt = delivered_;
  rtl::ScopeExit alike([&] {
    if (rows.size() == start) return;
    const bool follows = lastRowAt_ >= 0 && lastRowAt_ == firstAt - 1;
    anchorAlike_ = follows || firstAt == 0
                       ? AlikeBefore(rows, start, follows ? &lastRow_ : nullptr, anchorAlike_,
                                     [](const rtl::Variant& a, const rtl::Variant& b) { return a == b; })
                       : -1;
    lastRow_ = rows.back();
    lastRowAt_ = delivered_ - 1;
  });
  const int columns = sqlite3_column_count(stmt_);
  std::vector<RawValue>& cell = anchorCell_;
  cell.resize(static_cast<std::size_t>(columns));
  std::vector<ColumnDesc> cols;
  std::vector<int> open;
  if (columns_.empty() && columns > 0) {
    // Read after the first step: a statement the engine prepared again
    // there (its schema changed) declares what it declares now.
    const int prepared = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (declaredPrepared_ == prepared && declared_.size() == static_cast<std::size_t>(columns)) {
      columns_ = std::move(declared_);
      declared_.clear();
      columnsDeclared_ = true;
    } else {
      declared_.clear();
      cols.resize(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        cols[static_cast<std::size_t>(c)].Name = utf8(sqlite3_column_name(stmt_, c));
        if (!typeFromDecl(sqlite3_column_decltype(stmt_, c), cols[static_cast<std::size_t>(c)])) open.push_back(c);
      }
      // Every type declared: the first page converts as it is stepped, with
      // no copy of its values kept to look at first.
      if (open.empty()) {
        columns_ = std::move(cols);
        columnsDeclared_ = true;
        declaredPrepared_ = prepared;
      }
    }
  }
  if (!open.empty()) {
    // The first page tells the types the declarations leave open.
    std::vector<std::vector<RawValue>> raw;
    while (raw.size() < count && rc_ == SQLITE_ROW) {
      std::vector<RawValue>& row = raw.emplace_back(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) readRaw(stmt_, c, row[static_cast<std::size_t>(c)]);
      ++delivered_;
      rc_ = sqlite3_step(stmt_);
    }
    for (int c : open) {
      std::vector<int> kinds;
      std::vector<std::string> samples;
      for (auto& row : raw) {
        kinds.push_back(row[static_cast<std::size_t>(c)].kind);
        samples.push_back(row[static_cast<std::size_t>(c)].bytes);
      }
      cols[static_cast<std::size_t>(c)].Type = inferType(kinds, samples);
    }
    columns_ = std::move(cols);
    for (std::size_t r = raw.size() > kPlaceRows ? raw.size() - kPlaceRows : 0; r < raw.size(); ++r)
      KeepPlaceRow(anchor_, anchorAt_, raw[r], delivered_ - static_cast<Int64>(raw.size() - r));
    for (auto& row : raw) {
      std::vector<rtl::Variant> values;
      values.reserve(row.size());
      for (std::size_t c = 0; c < row.size(); ++c) values.push_back(convert(row[c], columns_[c]));
      rows.push_back(std::move(values));
    }
  } else {
    // Room for a page at once (a read to the end asks for more than it
    // finds), growing by doubling when rows are added call after call.
    const std::size_t want = rows.size() + std::min<std::size_t>(count, 1024);
    if (want > rows.capacity()) rows.reserve(std::max(want, 2 * rows.capacity()));
    for (std::size_t n = 0; n < count && rc_ == SQLITE_ROW; ++n) {
      std::vector<rtl::Variant> values = NextRow(static_cast<std::size_t>(columns));
      RawView view;
      for (int c = 0; c < columns; ++c) {
        readView(stmt_, c, view);
        convertInto(view, columns_[static_cast<std::size_t>(c)], values[static_cast<std::size_t>(c)]);
      }
      rows.push_back(std::move(values));
      ++delivered_;
      // Only the rows that may be the last given are kept as they are.
      if (n + kPlaceRows >= count) {
        for (int c = 0; c < columns; ++c) readRaw(stmt_, c, cell[static_cast<std::size_t>(c)]);
        keepAnchor(cell);
      }
      rc_ = sqlite3_step(stmt_);
    }
  }
  if (rc_ == SQLITE_ROW) return true;
  if (rc_ != SQLITE_DONE) {
    // The engine's message, then the cursor is done.
    String message = utf8(sqlite3_errmsg(db_));
    const bool wasBusy = sqliteBusy(db_);
    finish();
    if (wasBusy) RaiseDatabaseBusy(message);
    RaiseDatabaseError(message);
  }
  finish();
  return false;
}

bool SQLiteCursor::FetchAt(Int64 position, std::size_t count,
                           std::vector<std::vector<rtl::Variant>>& rows) {
  if (ended_) return false;
  if (!parked_ && position + shift_ < delivered_) Park();
  rtl::ScopedValue<bool> reading(reading_, true);
  if (parked_)
    resume(position);
  else
    stepTo(position + shift_);
  return Fetch(count, rows);
}

Int64 SQLiteCursor::TotalRows() {
  if (ended_) return delivered_ - shift_;
  const std::string sql = countSql_.empty() ? "select count(*) from (" + sql_ + "\n)" : countSql_;
  Int64 counted = 0;
  // Having let go of its snapshot, it is counted in a read of its own: the
  // same rows as the run's while every file the run read is as it read it.
  // Otherwise the statement runs again first, finding its place among the
  // rows as they are now, and they are counted beside it.
  if (parked_ && !reader_->borrowed) {
    const AsRun seen = keptAsRun(sql, counted);
    if (seen == AsRun::Kept) return counted - shift_;
    // A file written since the run: a count in a read of its own would
    // tell of other rows than the run's.
    if (seen != AsRun::Changed && count(sql, true, counted)) return counted - shift_;
  }
  if (parked_) resume();
  if (!stepping_) stepTo(delivered_);
  // Counted before on this reader while the files read had the versions
  // they have in this snapshot: the same rows.
  if (const Int64* kept = reader_->keptCount(sql, params_)) return *kept - shift_;
  count(sql, false, counted);
  return counted - shift_;
}

bool SQLiteCursor::filesAsRun() const {
  for (const std::string& schema : runSchemas_) {
    unsigned version = 0;
    const auto was =
        std::find_if(runVersions_.begin(), runVersions_.end(), [&](const auto& v) { return v.first == schema; });
    if (sqlite3_txn_state(db_, schema.c_str()) != SQLITE_TXN_READ ||
        sqlite3_file_control(db_, schema.c_str(), SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK ||
        was == runVersions_.end() || was->second != version)
      return false;
  }
  return true;
}

SQLiteCursor::AsRun SQLiteCursor::keptAsRun(const std::string& sql, Int64& counted) {
  if (runSchemas_.empty() || !reader_->keeps(sql, params_)) return AsRun::Unknown;
  // One value from each file's schema table begins the read of all of them.
  std::string probe = "select 1";
  for (const std::string& schema : runSchemas_) {
    std::string quoted = "\"";
    for (char ch : schema) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    quoted += '"';
    probe += ", (select 1 from " + quoted + ".sqlite_master limit 1)";
  }
  int rc = SQLITE_OK;
  sqlite3_stmt* st = reader_->take(probe, rc);
  if (!st) return AsRun::Unknown;
  AsRun seen = AsRun::Unknown;
  if (sqlite3_step(st) == SQLITE_ROW) {
    if (!filesAsRun()) {
      seen = AsRun::Changed;
    } else if (const Int64* kept = reader_->keptCount(sql, params_)) {
      counted = *kept;
      seen = AsRun::Kept;
    }
  }
  reader_->give(std::move(probe), st);
  return seen;
}

bool SQLiteCursor::count(const std::string& sql, bool asRun, Int64& counted) {
  int rc = SQLITE_OK;
  sqlite3_stmt* st = reader_->take(sql, rc);
  if (!st) {
    if (rc != SQLITE_OK) fail(db_);
    RaiseDatabaseError(u"The count returns no rows");
  }
  // Kept for the next count when it answered; a failed one is not kept.
  bool answered = false;
  rtl::ScopeExit done([&] {
    if (answered)
      reader_->give(sql, st);
    else
      sqlite3_finalize(st);
  });
  bindStatement(db_, st, params_);
  if (sqlite3_step(st) != SQLITE_ROW) fail(db_);
  counted = sqlite3_column_int64(st, 0);
  answered = true;
  // Read in the same read as the count (it is not reset yet).
  if (asRun && !filesAsRun()) return false;
  reader_->keepCount(sql, params_, counted);
  return true;
}

// A database is made only in a folder that holds none of its files: one
// file lost beside the others would otherwise come back empty, and the
// records it held would silently be gone.
void checkWholeSet(const fs::path& dir) {
  std::vector<std::string> files = {"erp.db"};
  for (const char* schema : kAttached) files.push_back(std::string(schema) + ".db");
  std::string missing, present;
  for (const std::string& file : files) {
    std::error_code ec;
    std::string& list = fs::exists(dir / file, ec) ? present : missing;
    list += (list.empty() ? "" : ", ") + file;
  }
  if (!missing.empty() && !present.empty())
    RaiseDatabaseError(u"The database in " + rtl::Utf8ToString(dir.string()) + u" is incomplete: " +
                       rtl::Utf8ToString(missing) + u" missing beside " + rtl::Utf8ToString(present));
}

SQLiteConnection::SQLiteConnection(const ConnectSettings& settings) {
  session_.userName = rtl::StringToUtf8(settings.UserName);
  fs::path dir(rtl::StringToUtf8(settings.Directory));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    RaiseDatabaseError(u"cannot create the database folder " +
                       rtl::Utf8ToString(dir.string()) + u": " + rtl::Utf8ToString(ec.message()));
  checkWholeSet(dir);
  dir_ = dir;
  db_ = openFile(dir / "erp.db");
  for (const char* schema : kAttached) {
    sqlite3_stmt* st = nullptr;
    std::string sql = std::string("ATTACH ?1 AS ") + schema;
    check(db_.get(), sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &st, nullptr));
    std::string file = (dir / (std::string(schema) + ".db")).string();
    sqlite3_bind_text(st, 1, file.c_str(), static_cast<int>(file.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    check(db_.get(), rc);
  }
  setWal(db_.get(), "main");
  std::string pragmas = "PRAGMA main.synchronous=FULL;";
  for (const char* schema : kAttached) {
    setWal(db_.get(), schema);
    pragmas += std::string("PRAGMA ") + schema + ".synchronous=FULL;";
  }
  pragmas += "PRAGMA foreign_keys=ON;";
  execScript(db_.get(), pragmas);
  registerFunctions(db_.get(), &session_);

  // The attached files first, erp.db last: its version row is written when
  // everything before it exists.
  for (const char* schema : kAttached) ensureFileSchema(db_.get(), schema, upper(schema));
  bool created = ensureFileSchema(db_.get(), "main", "ERP");
  if (created && settings.Demo) {
    std::string demo = scriptFor("DEMO");
    if (!demo.empty()) {
      execScript(db_.get(), "BEGIN IMMEDIATE");
      sqlite3* db = db_.get();
      rtl::ScopeExit rollback([db] { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); });
      execScript(db, demo);
      execScript(db, "COMMIT");
      rollback.Release();
    }
  }
}

SQLiteConnection::~SQLiteConnection() {
  for (SQLiteCursor* cursor : std::vector<SQLiteCursor*>(readers_->open)) cursor->DropBorrowed();
  for (Cached& c : cache_) sqlite3_finalize(c.stmt);
  for (Cached& c : inUse_) sqlite3_finalize(c.stmt);
}

// A cached statement comes back with `tail` null; a fresh one is prepared
// from the text (up to `tail`, the start of the next statement) and keyed by
// the whole text given.
SQLiteConnection::Entry SQLiteConnection::acquire(std::string_view sql, const char** tail) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->sql == sql) {
      inUse_.splice(inUse_.begin(), cache_, it);
      *tail = nullptr;
      return inUse_.begin();
    }
  }
  inUse_.push_front(Cached{std::string(sql), nullptr, {}});
  const std::string& text = inUse_.front().sql;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_.get(), text.c_str(), static_cast<int>(text.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, tail);
  if (rc != SQLITE_OK || !stmt) {
    inUse_.pop_front();
    if (rc != SQLITE_OK) fail(db_.get());
    return inUse_.end();  // only a comment was left
  }
  Cached& entry = inUse_.front();
  entry.stmt = stmt;
  int count = sqlite3_bind_parameter_count(stmt);
  entry.slots.resize(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(stmt, i);
    int index = i;
    if (name && name[0] == '?') std::from_chars(name + 1, name + std::strlen(name), index);
    entry.slots[static_cast<std::size_t>(i - 1)] = index - 1;
  }
  return inUse_.begin();
}

void SQLiteConnection::release(Entry entry) {
  // The bindings stay: bind() sets every parameter before each run, and
  // nothing reads a reset statement's values.
  sqlite3_reset(entry->stmt);
  cache_.splice(cache_.begin(), inUse_, entry);
  if (cache_.size() > kStatementCacheSize) {
    sqlite3_finalize(cache_.back().stmt);
    cache_.pop_back();
  }
}

ResultSet SQLiteConnection::runCached(Entry entry, const std::vector<BindValue>& params) {
  // Back to the cache however the run ends.
  rtl::ScopeExit back([this, entry] { release(entry); });
  bind(*entry, params);
  return run(entry->stmt);
}

void SQLiteConnection::bind(const Cached& entry, const std::vector<BindValue>& params) {
  sqlite3_stmt* stmt = entry.stmt;
  const int count = static_cast<int>(entry.slots.size());
  for (int i = 1; i <= count; ++i) {
    const int index = entry.slots[static_cast<std::size_t>(i - 1)] + 1;
    if (index < 1 || static_cast<std::size_t>(index) > params.size())
      RaiseDatabaseError(u"missing value for parameter " + rtl::IntToStr(index));
    const BindValue& v = params[static_cast<std::size_t>(index - 1)];
    // The values outlive the statement's run; the next run binds anew
    // before it steps.
    const int rc = bindValue(stmt, i, v);
    check(db_.get(), rc);
  }
}

// A statement that only reads rows: a SELECT (WITH, VALUES) the engine
// marks read-only. Transaction control is marked read-only too, but a
// rollback changes the rows.
bool plainRead(sqlite3_stmt* stmt) {
  if (!sqlite3_stmt_readonly(stmt)) return false;
  const char* text = sqlite3_sql(stmt);
  if (!text) return false;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  std::string word;
  while (std::isalpha(static_cast<unsigned char>(*text)) && word.size() < 8)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(*text++)));
  return word == "SELECT" || word == "WITH" || word == "VALUES";
}

ResultSet SQLiteConnection::run(sqlite3_stmt* stmt) {
  ResultSet result;
  if (!plainRead(stmt)) ++session_.generation;
  // The first step comes before the columns are asked for: a cached
  // statement whose tables changed since is prepared again by that step, and
  // only then do its columns and declared types tell the new shape.
  int rc = sqlite3_step(stmt);
  const int columns = sqlite3_column_count(stmt);
  auto read = [stmt](int c, RawValue& v) { readRaw(stmt, c, v); };
  // Columns whose declared types say what they hold: each row becomes its
  // values as it is stepped, with no raw copy of the whole result kept.
  {
    std::vector<ColumnDesc> declared(static_cast<std::size_t>(columns));
    bool known = true;
    for (int c = 0; c < columns && known; ++c) {
      declared[static_cast<std::size_t>(c)].Name = utf8(sqlite3_column_name(stmt, c));
      known = typeFromDecl(sqlite3_column_decltype(stmt, c), declared[static_cast<std::size_t>(c)]);
    }
    if (known) {
      std::vector<RawValue> cell(static_cast<std::size_t>(columns));
      for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        std::vector<rtl::Variant> values;
        values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
          RawValue& v = cell[static_cast<std::size_t>(c)];
          read(c, v);
          values.push_back(convert(v, declared[static_cast<std::size_t>(c)]));
        }
        result.Rows.push_back(std::move(values));
      }
      if (rc != SQLITE_DONE) fail(db_.get());
      result.RowsAffected = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes64(db_.get());
      result.Columns = std::move(declared);
      return result;
    }
  }
  // Otherwise the values are kept raw until every row has told the types.
  std::vector<std::vector<RawValue>> raw;
  for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
    std::vector<RawValue> row(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) read(c, row[static_cast<std::size_t>(c)]);
    raw.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) fail(db_.get());
  result.RowsAffected = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes64(db_.get());
  for (int c = 0; c < columns; ++c) {
    ColumnDesc col;
    col.Name = utf8(sqlite3_column_name(stmt, c));
    if (!typeFromDecl(sqlite3_column_decltype(stmt, c), col)) {
      std::vector<int> kinds;
      std::vector<std::string> samples;
      for (auto& row : raw) {
        kinds.push_back(row[static_cast<std::size_t>(c)].kind);
        samples.push_back(row[static_cast<std::size_t>(c)].bytes);
      }
      col.Type = inferType(kinds, samples);
    }
    result.Columns.push_back(std::move(col));
  }
  result.Rows.reserve(raw.size());
  for (auto& row : raw) {
    std::vector<rtl::Variant> values;
    values.reserve(row.size());
    for (std::size_t c = 0; c < row.size(); ++c) values.push_back(convert(row[c], result.Columns[c]));
    result.Rows.push_back(std::move(values));
  }
  return result;
}

// A transaction takes its locks with its first statement. When that
// statement writes, a deferred BEGIN lets it lock for writing only the files
// it writes, waiting on the busy handler as BEGIN IMMEDIATE would (no file is
// read in the transaction before it), and the files the transaction only
// reads take no write lock: a commit then locks and unlocks one file instead
// of all four. When it only reads, BEGIN IMMEDIATE locks every file first, as
// a deferred read that later wrote could not wait for another writer: SQLite
// answers "busy" at once when a read lock cannot become a write lock.
// A transaction that later writes a file it has read but its first statement
// did not write has the same limit; this program's transactions write only
// the files their first write reached.
void SQLiteConnection::Begin() {
  // Inside an open transaction the engine refuses it with its own message.
  if (!sqlite3_get_autocommit(db_.get())) Run("BEGIN IMMEDIATE", {});
  beginPending_ = true;
}

void SQLiteConnection::beginWith(std::string_view first) {
  beginPending_ = false;
  const bool deferred = !first.empty() && firstStatementWrites(first);
  // A BEGIN that failed (busy past the time-out) leaves nothing to commit
  // or roll back: the transaction stays asked for.
  rtl::ScopeExit stillPending([this] { beginPending_ = true; });
  Run(deferred ? "BEGIN" : "BEGIN IMMEDIATE", {});
  stillPending.Release();
}

bool SQLiteConnection::firstStatementWrites(std::string_view sql) {
  for (const Cached& c : cache_)
    if (c.sql == sql) return !sqlite3_stmt_readonly(c.stmt);
  // Seen for the first time: only its first statement is compiled, and a
  // text the engine refuses is refused again when it runs.
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  const bool writes = rc == SQLITE_OK && stmt && !sqlite3_stmt_readonly(stmt);
  sqlite3_finalize(stmt);
  return writes;
}

// COMMIT, END or ROLLBACK (with TRANSACTION or not), in any case.
bool endsTransaction(std::string_view sql) {
  std::string words;
  for (char c : sql) {
    if (c == ';') break;
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (space && (words.empty() || words.back() == ' ')) continue;
    words += space ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  for (const char* end : {"COMMIT", "END", "ROLLBACK"}) {
    if (words == end || words == std::string(end) + " TRANSACTION") return true;
  }
  return false;
}

std::unique_ptr<DriverCursor> SQLiteConnection::OpenCursor(std::string_view sql,
                                                           const std::vector<BindValue>& params,
                                                           std::string_view countSql) {
  std::unique_ptr<SQLiteCursor> cursor;
  if (beginPending_ || !sqlite3_get_autocommit(db_.get())) {
    // Inside a transaction only this connection sees its rows: the cursor
    // steps its statement here, set aside whenever another statement runs
    // (so that a write never meets it half-read) and stepped on from its
    // place as outside one.
    if (beginPending_) beginWith({});
    parkCursors();
    auto reader = std::make_unique<Reader>();
    reader->borrowed = db_.get();
    reader->own = &session_;
    return std::make_unique<SQLiteCursor>(std::move(reader), readers_, sql, params, countSql);
  }
  try {
    // A reader kept from before the connection attached or detached a file
    // would read other files than the connection's: it goes.
    AttachedFiles files = attachedFiles(db_.get());
    std::erase_if(readers_->idle, [&files](const std::unique_ptr<Reader>& r) { return r->files != files; });
    std::unique_ptr<Reader> reader;
    if (!readers_->idle.empty()) {
      reader = std::move(readers_->idle.back());
      readers_->idle.pop_back();
    } else {
      reader = std::make_unique<Reader>();
      reader->db = openReader(dir_, files);
      reader->files = std::move(files);
      registerFunctions(reader->db.get(), &reader->session);
    }
    // The session's state as the cursor opens (the functions read it).
    reader->session = session_;
    cursor = std::make_unique<SQLiteCursor>(std::move(reader), readers_, sql, params, countSql);
  } catch (const db::EDatabaseError&) {
    // What only this connection holds (a temporary table): read here, whole.
    // A statement the engine refuses is refused again with its own message.
    return DriverConnection::OpenCursor(sql, params);
  }
  return cursor;
}

ResultSet SQLiteConnection::Run(std::string_view text, const std::vector<BindValue>& params) {
  if (!readers_->open.empty()) parkCursors();
  if (beginPending_) {
    // Nothing ran in the transaction: there is nothing to end.
    if (endsTransaction(text)) {
      beginPending_ = false;
      return {};
    }
    beginWith(text);
  }
  // One statement run before (the rows a cached update writes): straight
  // from the cache.
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->sql == text) {
      inUse_.splice(inUse_.begin(), cache_, it);
      return runCached(inUse_.begin(), params);
    }
  }
  ResultSet result;
  std::string_view rest = text;
  // Several statements run in turn; the last one's rows are the result.
  while (true) {
    std::size_t skip = rest.find_first_not_of(" \t\r\n;");
    if (skip == std::string_view::npos) break;
    rest.remove_prefix(skip);
    const char* tail = nullptr;
    Entry entry = acquire(rest, &tail);
    if (entry == inUse_.end()) break;  // only a comment was left
    if (tail) {
      std::size_t used = static_cast<std::size_t>(tail - entry->sql.c_str());
      if (used < entry->sql.size()) {
        // Cache under the statement's own text, not the remainder's, and
        // keep one entry per text.
        entry->sql.resize(used);
        rest.remove_prefix(used);
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
          if (it->sql == entry->sql) {
            sqlite3_finalize(entry->stmt);
            inUse_.erase(entry);
            inUse_.splice(inUse_.begin(), cache_, it);
            entry = inUse_.begin();
            break;
          }
        }
      } else {
        rest = std::string_view();
      }
    } else {
      rest = std::string_view();
    }
    result = runCached(entry, params);
  }
  return result;
}

}  // namespace

std::unique_ptr<DriverConnection> ConnectSQLite(const ConnectSettings& settings) {
  return std::make_unique<SQLiteConnection>(settings);
}

}  // namespace dac
