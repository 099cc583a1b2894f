#pragma once
// TQuery: a statement with `:name` parameters on a TConnection. Open fetches
// every row into memory and finishes the statement at once, so no cursor
// stays open on the connection; with FetchOnDemand it reads the first page
// only and the rest as the dataset moves to them (a jump to the end reads
// the last page only, the rows between when they are looked at). With CachedUpdates, appended, edited and
// deleted rows wait in the cache until ApplyUpdates writes them to
// UpdateTableName with generated INSERT, UPDATE and DELETE statements.
#include <memory>

#include "platform/dac/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/filter.h"
#include "platform/db/params.h"
#include "platform/rtl/owned.h"

namespace dac {

enum class TUpdateRequest { arInsert, arUpdate, arDelete };
using enum TUpdateRequest;

// What an update-error handler answers for a refused row: stop (the row
// stays in the cache and counts toward the error limit), skip it and go on,
// write it again, or treat it as written.
enum class TUpdateAction { eaFail, eaSkip, eaRetry, eaApplied, eaDefault };
using enum TUpdateAction;

class TQuery;
class RowWriter;
using TUpdateErrorEvent =
    rtl::Method<void(db::TDataSet* sender, db::EDatabaseError& error, const db::TMemRecord* row,
                     TUpdateRequest request, TUpdateAction& action)>;

class TQuery : public db::TCustomMemDataSet {
  RTL_CLASS(TQuery, db::TCustomMemDataSet)

 public:
  explicit TQuery(rtl::TComponent* owner);
  ~TQuery() override;

  TConnection* Connection() const { return connection_; }
  void SetConnection(TConnection* value);

  // Changing the text closes the query and scans it for parameters again;
  // parameters keeping their name keep their value and type.
  rtl::TStrings& SQL() { return *sql_; }
  const rtl::TStrings& SQL() const { return *sql_; }

  db::TParams* Params() const { return params_.get(); }
  db::TParams* GetParams() const override { return params_.get(); }
  db::TParam* ParamByName(StringView name) const { return params_->ParamByName(name); }

  // Runs the statement for its effect; rows it returns are dropped.
  // Queries that choose their text late put it in place here and in OpenData.
  virtual void ExecSQL();
  // Rows changed by the last ExecSQL.
  Int64 RowsAffected() const { return rowsAffected_; }

  // Rows read per page with FetchOnDemand (at least one).
  int RowsetSize() const { return rowsetSize_; }
  void SetRowsetSize(int value) { rowsetSize_ = value; }

  // Reads rows as they are needed instead of all at Open: the statement
  // stays open at the engine (a held cursor on PostgreSQL; on SQLite a
  // statement set aside whenever another runs on the connection and stepped
  // on from where it was), pages of RowsetSize rows are read as the cursor,
  // a window of records, a search or Last reaches them, and RecordCount
  // counts at the source (once per open) while rows remain unread. Takes
  // effect at the next Open. Rows read stay in memory until Close.
  bool FetchOnDemand() const { return fetchOnDemand_; }
  void SetFetchOnDemand(bool value) { fetchOnDemand_ = value; }
  // Rows read from the source since Open (tests and tools).
  Int64 RowsRead() const { return sourceRead_; }
  // How often, since Open, finding its place again after rows before it
  // changed it met rows alike in every value it could not tell apart (no
  // key, and the rows alike before its place not all seen): the place was
  // then kept by its position, which may stand on another of those rows.
  // The cursor's own finding counts too.
  Int64 PlacesByPosition() const { return placesByPosition_ + (cursor_ ? cursor_->PlacesByPosition() : 0); }
  // How often the cursor over the rows not read yet found them changed as it
  // read on, and looked for its place among them again (tests and tools);
  // 0 once every row is read.
  unsigned CursorChanges() const { return cursor_ ? cursor_->Changes() : 0; }

  // --- writing rows
  // The table written by posts and applied updates ("schema.table").
  const String& UpdateTableName() const { return updateTableName_; }
  void SetUpdateTableName(const String& value) { updateTableName_ = value; }
  // ";"-separated fields naming a row in UPDATE and DELETE; empty: every
  // field but blobs and memos, with its value before the change.
  const String& KeyFields() const { return keyFields_; }
  void SetKeyFields(const String& value) { keyFields_ = value; }

  // Writes the cached changes in order, each row in a savepoint of its own
  // on PostgreSQL (inside a transaction started here when none is open).
  // A refused row goes to OnUpdateError (default answer eaFail). Returns the
  // number of rows not written. `maxErrors` < 0 sets no limit; otherwise the
  // apply stops once more than `maxErrors` rows failed.
  int ApplyUpdates(int maxErrors = -1);
  const TUpdateErrorEvent& OnUpdateError() const { return onUpdateError_; }
  void SetOnUpdateError(const TUpdateErrorEvent& value) { onUpdateError_ = value; }

  // The statement text the driver runs (parameters rewritten).
  String DriverSQL() const;

  // --- order and filter at the source: the statement runs inside
  // "select * from (statement) where <filter> order by <fields>, <its own
  // order>", every filter value a parameter. They stay through Close and
  // Open (and a change of SQL) until set again. With FetchOnDemand a change
  // reads again only the rows the linked controls show and the next one; the
  // rest a page at a time as they are reached. The statement's own ORDER BY
  // must name result columns (by name or position) for the order to keep
  // it; otherwise CanSourceOrder is false.
  bool CanSourceOrder() const override;
  void SetSourceOrder(const std::vector<TSourceOrderField>& fields) override;
  void SetSourceFilter(const String& filter, db::TFilterOptions options) override;
  bool SourceDistinctValues(StringView fieldName, int limit, std::vector<rtl::Variant>& values) override;
  const std::vector<TSourceOrderField>& SourceOrder() const { return sourceOrder_; }
  const String& SourceFilter() const { return sourceFilter_; }
  // The text `run` gives the driver with the source order and filter, and
  // the values it binds after the statement's own (for tests and tools).
  String SourceSQL(std::vector<BindValue>* extraBinds = nullptr) const;
  // The statement (driver form) counting the rows `driverSql` returns: its
  // own final ORDER BY is left out unless a LIMIT, OFFSET, FETCH or FOR
  // after it makes the order choose the rows.
  static String CountSQL(StringView driverSql);

 protected:
  void OpenData() override;
  void CloseData() override;
  void WriteRecord(db::TUpdateStatus status, const db::TMemRecord& record,
                   std::vector<rtl::Variant>& newValues) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // Loads the rows a source order or filter read (ReadAgainFromFirst); on a
  // Refresh, runs the statement again (see refreshRecords).
  void InternalRefresh() override;
  bool StoreFetch(int count) override;
  bool StoreComplete() const override { return cursor_ == nullptr || gapFirstId_ != 0; }
  Int64 StoreUnreadCount() const override;
  bool StoreReserveRest() override;
  void ReadUnreadRecord(TRowId id) override;

 private:
  bool hasSourceView() const { return !sourceOrder_.empty() || !sourceFilter_.empty(); }
  // The statement wrapped for the source order and filter, its values
  // appended to `binds` (which holds the statement's own).
  std::string sourceSql(ParamMarkerStyle style, std::vector<BindValue>& binds) const;
  // The source filter as the wrapping statements' condition (empty for
  // none), its values appended to `binds` after the statement's own.
  String sourceWhere(ParamMarkerStyle style, std::vector<BindValue>& binds) const;
  // The wrapping statement with the condition `where` (sourceWhere's): the
  // rows in the source order, or with `count` the statement counting them.
  std::string sourceText(ParamMarkerStyle style, const String& where, bool count) const;
  // The statement's own ORDER BY as terms of the wrapping statement; false
  // when a term is not a result column.
  bool ownOrderTerms(std::vector<String>& terms) const;
  bool findOwnOrderTerms(std::vector<String>& terms) const;
  // Runs the statement again into the records, keeping them on failure.
  void readAgain();
  // Refresh's read: the statement runs again (with FetchOnDemand, as far as
  // the rows read from the top went and a page more) and each row read takes
  // the id of the record it stands for, found by KeyFields, else by the key
  // the engine tells of the result, else by every value. Those records keep
  // their bookmarks; the records no row stands for go.
  void refreshRecords();
  void sqlChanged(rtl::TObject* sender);
  void checkConnection() const;
  std::vector<BindValue> bindParams() const;
  // With `sourceView`, the statement wrapped for the source order and filter.
  ResultSet run(bool sourceView = false);
  // The statement with its source order and filter: its first page (of
  // `firstRows` rows when given, else RowsetSize) and a cursor over the rest
  // with FetchOnDemand, every row otherwise. Without `withColumns` only the
  // number of the columns is told (Columns stays empty).
  struct OpenedRows {
    std::vector<ColumnDesc> Columns;
    std::size_t ColumnCount = 0;
    std::vector<std::vector<rtl::Variant>> Rows;
    rtl::OwnedPtr<DriverCursor> Cursor;  // null once every row is in Rows
    std::string Sql;
    std::string CountSql;
    std::vector<BindValue> Binds;
    // The count's values (the statement's own left unset, then the
    // filter's) and whether a filter was written into it.
    std::vector<BindValue> CountBinds;
    bool CountFiltered = false;
  };
  // With `key`, the columns that tell the result's rows apart as the engine
  // knows them (see DriverCursor::KeyColumns; empty when it tells none).
  OpenedRows openRows(int firstRows = 0, bool withColumns = true, std::vector<std::size_t>* key = nullptr);
  // Loads what openRows read into the records: new records, or with `ids`
  // the records of those ids again (ReloadRecords).
  void takeRows(OpenedRows& opened, const std::vector<TRowId>* ids = nullptr);
  // The cursor again after its connection went and came back, past the
  // rows read; none when the connection is not there.
  void resumeCursor();
  // Keeps the last rows of `rows`, read from source row sourceRead_ on.
  void keepLastRows(const std::vector<std::vector<rtl::Variant>>& rows);
  // A cursor opened again for `count` unread records from record `first`
  // of the gap: the read rows nearest before or after them are found among
  // its rows, and gapShift_ tells where they are now.
  void placeGapCursor(Int64 first, Int64 count);
  // The cursor over the rest again, its place seek given.
  rtl::OwnedPtr<DriverCursor> openCursorAgain();
  // How a cursor of the statement `opened` read (order and filter) counts
  // the rows up to a given row: empty when its order names no column.
  DriverCursor::PlaceSeek placeSeek(const OpenedRows& opened) const;
  // placeSeek() for the cursor's statement (cursorSql_), worked out the
  // first time a cursor asks for it: it serves only once rows before the
  // cursor's place changed, and most reads never get there.
  DriverCursor::PlaceSeek cursorPlaceSeek();
  // Where the row after `row` stands now among the cursor's rows, counted
  // by the place seek; false when the order does not tell.
  bool seekAfter(DriverCursor& cursor, const std::vector<rtl::Variant>& row, Int64& place);
  // The writer for the current field definitions and target, kept while the
  // query stays open so that its statement texts are built once.
  RowWriter& writer();
  // Writes one row; raises EDatabaseError when the database refuses it.
  void writeRow(RowWriter& writer, db::TUpdateStatus status,
                const std::vector<rtl::Variant>& original, const std::vector<rtl::Variant>& values);

  TConnection* connection_ = nullptr;
  rtl::OwnedPtr<rtl::TStringList> sql_;
  rtl::OwnedPtr<db::TParams> params_;
  ParsedSql parsed_;
  // The text the driver runs, in UTF-8, made once per text and parameter marker
  // form.
  std::string driverSql_;
  ParamMarkerStyle driverSqlStyle_ = ParamMarkerStyle::QuestionNumber;
  bool driverSqlValid_ = false;
  rtl::OwnedPtr<RowWriter> writer_;
  std::vector<BindValue> rowBinds_;  // reused by writeRow
  unsigned layoutGeneration_ = 0;  // counts opens and closes
  unsigned sqlGeneration_ = 0;     // counts changes of the text
  // The statement as the wrapping statements take it, made once per text
  // and parameter marking style: "select * from (statement\n) src" and the count
  // of its rows (CountSQL). Only the filter and the order are written anew
  // when they change.
  struct SourceTexts {
    // In the UTF-8 the driver is given.
    std::string Select;
    std::string Count;
    ParamMarkerStyle Style = ParamMarkerStyle::QuestionNumber;
    unsigned Sql = ~0u;  // sqlGeneration_ they were made for
  };
  const SourceTexts& sourceTexts(ParamMarkerStyle style) const;
  mutable SourceTexts sourceTexts_;
  // ownOrderTerms as found for the text and fields of those generations.
  mutable std::vector<String> ownTerms_;
  mutable bool ownTermsValid_ = false;
  mutable unsigned ownTermsSql_ = ~0u;
  mutable unsigned ownTermsLayout_ = ~0u;
  Int64 rowsAffected_ = 0;
  int rowsetSize_ = 300;
  String updateTableName_;
  String keyFields_;
  TUpdateErrorEvent onUpdateError_;
  std::vector<TSourceOrderField> sourceOrder_;
  String sourceFilter_;
  db::TFilterOptions sourceFilterOptions_;
  // sourceFilter_ parsed (null when empty): each read again writes it as it
  // is, with the field definitions of the moment.
  std::unique_ptr<db::TFilterExpression> sourceFilterExpression_;
  OpenedRows* rereadRows_ = nullptr;  // set while readAgain loads them
  // The values of the records the last read again let go of, for the next
  // one's first rows to be read into.
  std::vector<std::vector<rtl::Variant>> spareRows_;
  bool fetchOnDemand_ = false;
  rtl::OwnedPtr<DriverCursor> cursor_;  // the rows not read yet
  std::string cursorSql_;
  std::string cursorCountSql_;
  std::vector<BindValue> cursorBinds_;
  bool cursorCountFiltered_ = false;  // a filter was written into cursorCountSql_
  DriverCursor::PlaceSeek cursorSeek_;  // placeSeek() for the cursor's statement
  Int64 sourceRead_ = 0;
  // After StoreReserveRest: the records from gapFirstId_ on stand for the
  // source's rows from gapSource_ on, read as they are looked at.
  TRowId gapFirstId_ = 0;
  Int64 gapSource_ = 0;
  Int64 gapCount_ = 0;
  Int64 cursorAt_ = 0;  // the row the cursor reads next, counted in its own rows
  mutable Int64 sourceTotal_ = -1;  // counted at the source; -1 until counted
  // The cursor's rows lie this many places after the source's rows as first
  // read (a cursor opened again after rows before its place changed).
  mutable Int64 cursorShift_ = 0;
  // The last rows read in order, found again by a cursor opened again; the
  // last of them is source row lastSourceAt_.
  std::vector<std::vector<rtl::Variant>> lastSourceRows_;
  // Rows alike in every value to the last of them right before it (-1: not known).
  std::ptrdiff_t lastAlike_ = -1;
  Int64 placesByPosition_ = 0;
  std::ptrdiff_t lastSourceAt_ = -1;
  // The rows of the cursor that reads the unread records lie this many
  // places after those the records stand for (a cursor opened again after
  // rows before them changed).
  Int64 gapShift_ = 0;
  // The gap's rows may have moved since they were counted (its cursor was
  // opened again, or found its rows changed): a read that does not follow
  // the last one finds its place again.
  bool gapMoved_ = false;
  unsigned gapChanges_ = 0;  // the cursor's Changes() as gapShift_ was found
  Int64 gapReadFirst_ = -1;  // the records of the gap read last: [first, end)
  Int64 gapReadEnd_ = -1;
};

// Maps a result column to the field type the dataset makes for it.
db::TFieldType FieldTypeOf(ColumnType type);
// Binds a parameter by its declared type (by its value's type when it has none).
BindValue BindParam(const db::TParam& param);

}  // namespace dac
