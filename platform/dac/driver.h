#pragma once
// The small interface both drivers implement. Only the connection and the
// query see it; the engines' own headers stay inside the driver sources.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace dac {

using rtl::Int64;
using rtl::String;
using rtl::StringView;

enum class DriverKind { SQLite, PostgreSQL };

// What a result column becomes in the dataset. Integers are 64-bit unless the
// engine says narrower.
enum class ColumnType { SmallInt, Integer, LargeInt, Float, Boolean, Date, Time, DateTime,
                        String, Memo, Blob };

struct ColumnDesc {
  String Name;
  ColumnType Type = ColumnType::String;
  int Size = 0;  // characters of a bounded text column; 0 when unbounded
  bool Required = false;
  // Where the engine says the column's values come from: the table (its
  // object number) and the column's number there; 0 when it does not say.
  unsigned OriginTable = 0;
  int OriginColumn = 0;
};

// A parameter as the engine receives it, already converted by its declared
// type. Text is UTF-8; Blob holds raw bytes.
struct BindValue {
  enum class Kind { Null, Integer, Float, Boolean, Text, Date, Time, DateTime, Blob };
  Kind Type = Kind::Null;
  Int64 Int = 0;
  double Float = 0;
  rtl::TDateTime Stamp = 0;
  std::string Bytes;

  static BindValue Null() { return {}; }
  static BindValue Integer(Int64 v) { BindValue b; b.Type = Kind::Integer; b.Int = v; return b; }
  static BindValue Real(double v) { BindValue b; b.Type = Kind::Float; b.Float = v; return b; }
  static BindValue Bool(bool v) { BindValue b; b.Type = Kind::Boolean; b.Int = v; return b; }
  // Empty text binds NULL, as the ERP's database stores it.
  static BindValue Text(StringView s);
  static BindValue Date(rtl::TDateTime v) { BindValue b; b.Type = Kind::Date; b.Stamp = v; return b; }
  static BindValue Time(rtl::TDateTime v) { BindValue b; b.Type = Kind::Time; b.Stamp = v; return b; }
  static BindValue DateTime(rtl::TDateTime v) {
    BindValue b; b.Type = Kind::DateTime; b.Stamp = v; return b;
  }
  static BindValue Blob(std::string bytes) {
    BindValue b; b.Type = Kind::Blob; b.Bytes = std::move(bytes); return b;
  }
};

// The wire forms both engines read: '.' decimals, ISO dates, whole seconds.
// AppendIsoStamp appends the date, the time or both (as FormatIsoDateTime)
// to `out`, without a string of its own.
void AppendIsoStamp(std::string& out, rtl::TDateTime v, bool date, bool time);
std::string FormatIsoDate(rtl::TDateTime v);
std::string FormatIsoTime(rtl::TDateTime v);
std::string FormatIsoDateTime(rtl::TDateTime v);
// "yyyy-mm-dd hh:nn:ss.zzz", the milliseconds truncated as a clock reads
// them (never rounded up into the next second).
std::string FormatIsoDateTimeMs(rtl::TDateTime v);
std::string FormatWireFloat(double v);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss[.fff...]" (or with 'T'), an
// optional zone suffix being ignored, or "hh:nn:ss" with `timeOnly`.
bool ParseIsoDateTime(std::string_view text, rtl::TDateTime& value, bool timeOnly = false);

// A finished statement: every row fetched, the engine's cursor released.
// Values are Null, Int64, Double, Boolean, a date-time (varDate), a String or
// bytes (varString) for blobs.
struct ResultSet {
  std::vector<ColumnDesc> Columns;
  std::vector<std::vector<rtl::Variant>> Rows;
  Int64 RowsAffected = 0;
};

// Connection settings after the alias has been resolved.
struct ConnectSettings {
  DriverKind Driver = DriverKind::SQLite;
  String Alias;       // "DATABASE"
  String UserName;    // "USER_NAME"
  String Password;    // "PASSWORD"; never put into a message
  // SQLite
  String Directory;   // the folder of erp.db and the attached files
  bool Demo = false;  // a new database also loads the demo data
  // PostgreSQL: empty values fall back to libpq's environment
  String Host;
  String Port;
  String DbName;
  String ApplicationName = u"integrador";
};

// One statement of a batch: UTF-8 text and its values.
struct BatchStatement {
  std::string_view Sql;
  std::vector<BindValue> Params;
};

// What became of a batch: how many statements were written, and the error
// of the one the database refused, if any (it is statement `Done`).
struct BatchOutcome {
  std::size_t Done = 0;
  std::exception_ptr Refused;
};

// What became of one statement of DriverConnection::RunPipelined: its rows,
// or the error it raised.
struct PipelinedResult {
  ResultSet Rows;
  std::exception_ptr Error;
};

// The rows of one statement read a page at a time while the statement stays
// open at the engine. Made by DriverConnection::OpenCursor; it must go
// before its connection does, or be detached by it.
class DriverCursor {
 public:
  virtual ~DriverCursor() = default;
  // The result's columns; known from the first Fetch on.
  const std::vector<ColumnDesc>& Columns() const { return columns_; }
  // Appends up to `count` rows to `rows`; false once the result has none
  // left (the engine's cursor is then released).
  virtual bool Fetch(std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) = 0;
  // Rows of the whole result, those read included, as the cursor sees them.
  virtual Int64 TotalRows() = 0;
  // FetchAt's row `position` is row `position + Shift()` of the rows as the
  // cursor reads them now (rows written before it since it began).
  virtual Int64 Shift() const { return 0; }
  // Ends the statement before its rows are all read and hands back what it
  // holds at the engine (on SQLite its reading connection, with that
  // connection's pages and prepared statements, for the next cursor to
  // use). The cursor is then detached, as when its connection goes; one
  // whose engine holds nothing for it stays as it is.
  virtual void Release() {}
  // Whether FetchAt can go back to rows read before.
  virtual bool CanSeek() const { return false; }
  // Fetch from row `position` (0-based) of the result on; the next Fetch
  // goes on after the rows it read.
  virtual bool FetchAt(Int64 position, std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) {
    (void)position;
    return Fetch(count, rows);
  }
  // The result's columns that tell its rows apart: the primary key of the
  // one table its columns come from, when every column of that key is among
  // them; empty when none is known.
  virtual std::vector<std::size_t> KeyColumns() { return {}; }
  // Builds the statement counting the rows that come no later in the
  // result's order than a row holding `row` (the result's columns), with the
  // values it binds; false when the order does not set every row apart by
  // the columns `key` (KeyColumns). Given by whoever knows the statement's
  // order: the cursor finds its place with it after its last rows went,
  // without reading the rows before them.
  using PlaceSeek = std::function<bool(const std::vector<std::size_t>& key, const std::vector<rtl::Variant>& row,
                                       std::string& sql, std::vector<BindValue>& binds)>;
  void SetPlaceSeek(PlaceSeek seek) { placeSeek_ = std::move(seek); }
  // How often it found its rows changed when it read on (run or declared
  // again after a write): a place measured among them before may not hold.
  unsigned Changes() const { return changes_; }
  // How often it kept its place by position when finding it again: rows
  // alike in every value, without a key, left it open.
  unsigned PlacesByPosition() const { return placesByPosition_; }
  bool Ended() const { return ended_; }
  // Its connection went (closed or lost): it can read no more.
  bool Detached() const { return detached_; }
  void Detach() { detached_ = true; }
  // Rows let go of (the records a query read before it read again) whose
  // storage Fetch fills before making new rows: a row's vector and the
  // buffers of the texts it held serve the values read into it.
  void GiveSpareRows(std::vector<std::vector<rtl::Variant>>&& rows) {
    if (spareRows_.empty())
      spareRows_ = std::move(rows);
    else
      for (auto& row : rows) spareRows_.push_back(std::move(row));
    rows.clear();
  }

 protected:
  // A row of `columns` values to read into: a spare one (holding what it
  // held, to be overwritten) or a new one (empty values).
  std::vector<rtl::Variant> NextRow(std::size_t columns) {
    if (spareRows_.empty()) return std::vector<rtl::Variant>(columns);
    std::vector<rtl::Variant> row = std::move(spareRows_.back());
    spareRows_.pop_back();
    row.resize(columns);
    return row;
  }

  std::vector<ColumnDesc> columns_;
  bool ended_ = false;
  bool detached_ = false;
  unsigned changes_ = 0;
  unsigned placesByPosition_ = 0;
  PlaceSeek placeSeek_;
  std::vector<std::vector<rtl::Variant>> spareRows_;
};

class DriverConnection {
 public:
  virtual ~DriverConnection() = default;
  virtual DriverKind Kind() const = 0;
  // Runs one or more statements without parameters or results (transaction
  // control, scripts).
  virtual void ExecScript(const String& sql) = 0;
  // Opens a transaction. The embedded engine begins it with the next
  // statement, once it knows whether that statement writes.
  virtual void Begin() { ExecScript(u"BEGIN"); }
  // One statement whose parameters are `?n` (SQLite) or `$n` (PostgreSQL),
  // its text in UTF-8.
  virtual ResultSet Run(std::string_view sql, const std::vector<BindValue>& params) = 0;
  ResultSet Execute(const String& sql, const std::vector<BindValue>& params);
  // Inside an open transaction, writes the statements in order, each in the
  // savepoint `savepoint` of its own, released after it. At the first one the
  // database refuses it rolls back to that savepoint (the transaction stays
  // usable), releases it and stops: the statements after it are not run.
  // A lost connection raises instead. This one runs them one by one; the
  // server driver sends them without waiting for each answer.
  virtual BatchOutcome ExecuteIsolated(const std::vector<BatchStatement>& batch,
                                       std::string_view savepoint);
  // Runs statements that do not depend on each other, each as Run would and
  // on its own: a refused one does not keep the others from running (inside
  // a transaction the engine's own rule for a failed statement holds). Each
  // result or error comes back in its place; a lost connection raises. This
  // one runs them one by one; the server driver sends them all before
  // reading any answer.
  virtual std::vector<PipelinedResult> RunPipelined(const std::vector<BatchStatement>& statements);
  // RunPipelined of `lead` followed by `statements`, without copying them
  // into one list: the first result is lead's.
  virtual std::vector<PipelinedResult> RunPipelinedAfter(
      const BatchStatement& lead, const std::vector<BatchStatement>& statements) {
    std::vector<BatchStatement> all;
    all.reserve(statements.size() + 1);
    all.push_back(lead);
    all.insert(all.end(), statements.begin(), statements.end());
    return RunPipelined(all);
  }
  // ExecuteIsolated inside a transaction whose BEGIN goes first (`begin`;
  // otherwise the transaction is open already) and whose COMMIT follows the
  // last statement when every one was written (`commit`). `committed` tells
  // whether the COMMIT ran and `commitError` holds its failure (the
  // transaction is then over). This one sends the BEGIN on its own and never
  // commits; the server driver sends both with the batch.
  virtual BatchOutcome ExecuteIsolatedInTransaction(const std::vector<BatchStatement>& batch,
                                                    std::string_view savepoint, bool begin,
                                                    bool commit, bool& committed,
                                                    std::exception_ptr& commitError);
  // Whether the engine still answers (PostgreSQL: the socket is alive).
  virtual bool Alive() = 0;
  // Opens `sql` for reading page by page. Statements run on the connection
  // meanwhile see the database as they would without it. `countSql`, when
  // given, counts the same rows with the same parameters (without an order
  // that does not change the count), for TotalRows. This one runs the
  // statement whole and hands its rows out.
  virtual std::unique_ptr<DriverCursor> OpenCursor(std::string_view sql, const std::vector<BindValue>& params,
                                                   std::string_view countSql = {});
};

// UTF-8 of a text; the same bytes as rtl::StringToUtf8, quicker for ASCII.
std::string ToUtf8(StringView text);

// Both raise EDatabaseError with the engine's message on failure.
std::unique_ptr<DriverConnection> ConnectSQLite(const ConnectSettings& settings);
std::unique_ptr<DriverConnection> ConnectPostgreSQL(const ConnectSettings& settings);

// Replaces every occurrence of a non-empty secret in a message.
String HideSecret(String message, StringView secret);

}  // namespace dac
