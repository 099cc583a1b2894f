#include "platform/dac/query.h"
#include "platform/dac/sql_params.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/dac/errors.h"
#include "platform/dac/row_place.h"
#include "platform/db/field.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace dac {
namespace {

// "schema.table" -> "schema"."table".
String quoteTable(StringView name) {
  String out;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find(u'.', start);
    StringView part = name.substr(start, dot == StringView::npos ? StringView::npos : dot - start);
    if (!out.empty()) out += u'.';
    out += QuoteSqlIdentifier(rtl::Trim(part));
    if (dot == StringView::npos) break;
    start = dot + 1;
  }
  return out;
}

bool isBlobType(db::TFieldType t) {
  using enum db::TFieldType;
  return t == ftBlob || t == ftMemo || t == ftWideMemo || t == ftGraphic || t == ftFmtMemo ||
         t == ftOraBlob || t == ftOraClob;
}

BindValue bindField(db::TFieldType type, const rtl::Variant& v) {
  using enum db::TFieldType;
  if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return BindValue::Null();
  switch (type) {
    case ftDate: return BindValue::Date(rtl::VarToDateTime(v));
    case ftTime: return BindValue::Time(rtl::VarToDateTime(v));
    case ftDateTime:
    case ftTimeStamp: return BindValue::DateTime(rtl::VarToDateTime(v));
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo: {
      // Stored text binds without a copy of its own.
      if (const String* text = v.StringPtr()) return BindValue::Text(*text);
      return BindValue::Text(rtl::VarToStr(v));
    }
    default: return BindVariant(v);
  }
}

bool sameValue(const rtl::Variant& a, const rtl::Variant& b) { return a == b; }

bool isDateType(db::TFieldType t) {
  using enum db::TFieldType;
  return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

bool isTextType(db::TFieldType t) {
  using enum db::TFieldType;
  return t == ftString || t == ftWideString || t == ftFixedChar || t == ftFixedWideChar ||
         t == ftMemo || t == ftWideMemo;
}

// Sets binds[used] (added when the vector is that short) to the value
// bindField makes unless it is NULL, answering whether it did. A row's
// values reuse the last row's: text goes straight into the bytes they hold,
// with no String copy and no temporary values moved along.
[[gnu::always_inline]] inline BindValue& nextBind(std::vector<BindValue>& binds, std::size_t& used) {
  return used < binds.size() ? binds[used++] : (++used, binds.emplace_back());
}

bool appendBind(db::TFieldType type, const rtl::Variant& v, std::vector<BindValue>& binds,
                std::size_t& used) {
  if (isTextType(type)) {
    if (const String* text = v.StringPtr()) {
      if (text->empty()) return false;  // BindValue::Text binds it NULL
      BindValue& b = nextBind(binds, used);
      b.Type = BindValue::Kind::Text;
      const std::size_t n = text->size();
      b.Bytes.resize(n);
      char* out = b.Bytes.data();
      for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = (*text)[i];
        if (c >= 0x80) {
          b.Bytes = ToUtf8(*text);
          break;
        }
        out[i] = static_cast<char>(c);
      }
      return true;
    }
  } else if (!isDateType(type)) {
    // What BindVariant makes of the stored numbers, without the detour.
    const rtl::TVarType vt = v.Type();
    if (vt == rtl::varInt64 || vt == rtl::varInteger) {
      BindValue& b = nextBind(binds, used);
      b.Type = BindValue::Kind::Integer;
      b.Int = v.AsInt64();
      return true;
    }
    if (vt == rtl::varDouble) {
      BindValue& b = nextBind(binds, used);
      b.Type = BindValue::Kind::Float;
      b.Float = v.AsDouble();
      return true;
    }
  }
  BindValue b = bindField(type, v);
  if (b.Type == BindValue::Kind::Null) return false;
  nextBind(binds, used) = std::move(b);
  return true;
}

}  // namespace

BindValue BindField(db::TFieldType type, const rtl::Variant& v) { return bindField(type, v); }

db::TFieldType FieldTypeOf(ColumnType type) {
  using enum db::TFieldType;
  switch (type) {
    case ColumnType::SmallInt: return ftSmallint;
    case ColumnType::Integer: return ftInteger;
    case ColumnType::LargeInt: return ftLargeint;
    case ColumnType::Float: return ftFloat;
    case ColumnType::Boolean: return ftBoolean;
    case ColumnType::Date: return ftDate;
    case ColumnType::Time: return ftTime;
    case ColumnType::DateTime: return ftDateTime;
    case ColumnType::String: return ftWideString;
    case ColumnType::Memo: return ftWideMemo;
    case ColumnType::Blob: return ftBlob;
  }
  return ftWideString;
}

BindValue BindParam(const db::TParam& p) {
  using enum db::TFieldType;
  if (p.IsNull()) return BindValue::Null();
  switch (p.DataType()) {
    case ftUnknown: return BindVariant(p.Value());
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo: return BindValue::Text(p.AsString());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftShortint:
    case ftByte:
    case ftLongWord: return BindValue::Integer(p.AsLargeInt());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle:
    case ftExtended: return BindValue::Real(p.AsFloat());
    case ftBoolean: return BindValue::Bool(p.AsBoolean());
    case ftDate: return BindValue::Date(p.AsDateTime());
    case ftTime: return BindValue::Time(p.AsDateTime());
    case ftDateTime:
    case ftTimeStamp: return BindValue::DateTime(p.AsDateTime());
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftGraphic:
    case ftOraBlob: return BindValue::Blob(p.AsBytes());
    default: return BindVariant(p.Value());
  }
}

// The statements that write cached rows to one table. An INSERT names only
// the fields given a value, so that column defaults apply; its text for each
// set of given fields is made once and kept in UTF-8 for the driver.
class RowWriter {
 public:
  RowWriter(db::TFieldDefs* defs, const String& table, const String& keyFields,
            ParamMarkerStyle style)
      : defs_(defs), tableName_(table), table_(quoteTable(table)), keyFields_(keyFields),
        dollar_(style == ParamMarkerStyle::DollarNumber) {
    for (int i = 0; i < defs->Count(); ++i) types_.push_back(defs->Items(i)->DataType());
  }

  // Whether it writes what a writer made with these would.
  bool Serves(db::TFieldDefs* defs, const String& table, const String& keyFields,
              ParamMarkerStyle style) const {
    return defs == defs_ && table == tableName_ && keyFields == keyFields_ &&
           dollar_ == (style == ParamMarkerStyle::DollarNumber) &&
           types_.size() == static_cast<std::size_t>(defs->Count());
  }

  // The statement and its values for one row; false when the row needs none
  // (an edit that changed nothing). The text stays valid while the writer
  // lives for inserts, until the next call for the others.
  bool Build(db::TUpdateStatus status, const std::vector<rtl::Variant>& original,
             const std::vector<rtl::Variant>& values, std::string_view& sql,
             std::vector<BindValue>& binds);
  // The key fields (none without KeyFields) whose value is empty in these
  // values, and the text that has an insert give their values back.
  std::vector<int> EmptyKeys(const std::vector<rtl::Variant>& values) const;
  String Returning(const std::vector<int>& fields) const;

 private:
  std::vector<int> keyIndexes() const;
  String paramMarker(std::size_t n) const {
    return (dollar_ ? u"$" : u"?") + rtl::IntToStr(static_cast<Int64>(n));
  }
  String whereClause(const std::vector<rtl::Variant>& original, std::vector<BindValue>& binds) const;

  db::TFieldDefs* defs_;
  String tableName_;
  String table_;
  String keyFields_;
  bool dollar_;
  std::vector<db::TFieldType> types_;
  std::string mask_;
  std::unordered_map<std::string, std::string> inserts_;
  // The text of the last insert and its mask (map nodes stay put).
  std::string lastMask_;
  const std::string* lastInsert_ = nullptr;
  std::string other_;
};

std::vector<int> RowWriter::keyIndexes() const {
  std::vector<int> keys;
  for (const String& name : db::SplitFieldNames(keyFields_)) keys.push_back(defs_->Find(name)->Index());
  return keys;
}

std::vector<int> RowWriter::EmptyKeys(const std::vector<rtl::Variant>& values) const {
  std::vector<int> empty;
  for (int i : keyIndexes())
    if (rtl::VarIsNull(values[static_cast<std::size_t>(i)])) empty.push_back(i);
  return empty;
}

String RowWriter::Returning(const std::vector<int>& fields) const {
  String text = u" RETURNING ";
  for (std::size_t i = 0; i < fields.size(); ++i)
    text += (i ? u", " : u"") + QuoteSqlIdentifier(defs_->Items(fields[i])->Name());
  return text;
}

String RowWriter::whereClause(const std::vector<rtl::Variant>& original,
                              std::vector<BindValue>& binds) const {
  const int count = defs_->Count();
  std::vector<int> keys = keyIndexes();
  if (keyFields_.empty()) {
    for (int i = 0; i < count; ++i)
      if (!isBlobType(defs_->Items(i)->DataType())) keys.push_back(i);
  }
  String where;
  for (int i : keys) {
    db::TFieldDef* def = defs_->Items(i);
    const rtl::Variant& v = original[static_cast<std::size_t>(i)];
    if (!where.empty()) where += u" AND ";
    BindValue b = bindField(def->DataType(), v);
    if (b.Type == BindValue::Kind::Null) {
      where += QuoteSqlIdentifier(def->Name()) + u" IS NULL";
    } else {
      binds.push_back(std::move(b));
      where += QuoteSqlIdentifier(def->Name()) + u" = " + paramMarker(binds.size());
    }
  }
  return where;
}

bool RowWriter::Build(db::TUpdateStatus status, const std::vector<rtl::Variant>& original,
                      const std::vector<rtl::Variant>& values, std::string_view& sql,
                      std::vector<BindValue>& binds) {
  const int count = defs_->Count();
  if (status == db::usInserted) {
    if (types_.size() != static_cast<std::size_t>(count)) {
      types_.clear();
      inserts_.clear();
      lastInsert_ = nullptr;
      for (int i = 0; i < count; ++i) types_.push_back(defs_->Items(i)->DataType());
    }
    // Every character is written below: the size is all that needs setting.
    mask_.resize(static_cast<std::size_t>(count));
    std::size_t used = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      mask_[k] = appendBind(types_[k], values[k], binds, used) ? '1' : '0';
    }
    if (binds.size() > used) binds.resize(used);
    // Rows of a batch mostly give the same fields a value.
    if (lastInsert_ && mask_ == lastMask_) {
      sql = *lastInsert_;
      return true;
    }
    auto found = inserts_.find(mask_);
    if (found == inserts_.end()) {
      String columns, marks, text;
      std::size_t n = 0;
      for (int i = 0; i < count; ++i) {
        if (mask_[static_cast<std::size_t>(i)] != '1') continue;
        if (n++ > 0) {
          columns += u", ";
          marks += u", ";
        }
        columns += QuoteSqlIdentifier(defs_->Items(i)->Name());
        marks += paramMarker(n);
      }
      if (columns.empty())
        text = u"INSERT INTO " + table_ + u" DEFAULT VALUES";
      else
        text = u"INSERT INTO " + table_ + u" (" + columns + u") VALUES (" + marks + u")";
      found = inserts_.emplace(mask_, ToUtf8(text)).first;
    }
    lastMask_ = mask_;
    lastInsert_ = &found->second;
    sql = found->second;
    return true;
  }
  binds.clear();
  String text;
  if (status == db::usModified) {
    String sets;
    for (int i = 0; i < count; ++i) {
      db::TFieldDef* def = defs_->Items(i);
      const rtl::Variant& before = original[static_cast<std::size_t>(i)];
      const rtl::Variant& after = values[static_cast<std::size_t>(i)];
      bool same = rtl::VarIsNull(before) == rtl::VarIsNull(after) &&
                  (rtl::VarIsNull(before) || rtl::VarSameValue(before, after));
      if (same) continue;
      binds.push_back(bindField(def->DataType(), after));
      if (!sets.empty()) sets += u", ";
      sets += QuoteSqlIdentifier(def->Name()) + u" = " + paramMarker(binds.size());
    }
    if (sets.empty()) return false;
    text = u"UPDATE " + table_ + u" SET " + sets;
    String where = whereClause(original, binds);
    if (!where.empty()) text += u" WHERE " + where;
  } else if (status == db::usDeleted) {
    text = u"DELETE FROM " + table_;
    String where = whereClause(original, binds);
    if (!where.empty()) text += u" WHERE " + where;
  } else {
    return false;
  }
  other_ = ToUtf8(text);
  sql = other_;
  return true;
}

TQuery::TQuery(rtl::TComponent* owner)
    : db::TCustomMemDataSet(owner),
      sql_(std::make_unique<rtl::TStringList>()),
      params_(std::make_unique<db::TParams>(this)) {
  sql_->SetOnChange(rtl::TNotifyEvent::bind<&TQuery::sqlChanged>(this));
  // Text written into number and date fields and parameters reads as the
  // ERP's users write it.
  rtl::TFormatSettings ptBR = rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR);
  SetFormatSettings(ptBR);
  params_->SetFormatSettings(ptBR);
}

TQuery::~TQuery() {
  try {
    Close();
  } catch (...) {
    // Closing a query only drops memory.
  }
  SetConnection(nullptr);
}

void TQuery::SetConnection(TConnection* value) {
  if (value == connection_) return;
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = value;
  if (connection_) connection_->FreeNotification(this);
}

void TQuery::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  db::TCustomMemDataSet::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == connection_) {
    // The rows read stay; there is nothing left to read the others from.
    cursor_.reset();
    connection_ = nullptr;
  }
}

void TQuery::sqlChanged(rtl::TObject*) {
  if (Active()) Close();
  driverSqlValid_ = false;
  ++sqlGeneration_;
  parsed_ = ParseSqlParams(sql_->Text());
  // Keep the parameters whose names stay, in the new order of first use.
  std::vector<db::TParam*> kept;
  for (const String& name : parsed_.Names) kept.push_back(params_->FindParam(name));
  db::TParams fresh;
  for (std::size_t i = 0; i < parsed_.Names.size(); ++i) {
    db::TParam* p = fresh.AddParameter();
    if (kept[i]) p->Assign(kept[i]);
    p->SetName(parsed_.Names[i]);
    if (!kept[i]) p->SetParamType(db::ptInput);
  }
  params_->Clear();
  for (int i = 0; i < fresh.Count(); ++i) {
    db::TParam* p = params_->AddParameter();
    p->Assign(fresh.Items(i));
  }
}

void TQuery::checkConnection() const {
  if (!connection_) db::DatabaseError(u"No connection assigned", this);
}

String TQuery::DriverSQL() const {
  checkConnection();
  return RewriteSqlParams(sql_->Text(), parsed_, connection_->ParamMarkers());
}

std::vector<BindValue> TQuery::bindParams() const {
  std::vector<BindValue> binds;
  binds.reserve(parsed_.Names.size());
  // The list is normally the one sqlChanged made, in the statement's order
  // and with its names (unique ignoring case): then parameter i is the one
  // named i, found without a search.
  bool inOrder = params_->Count() == static_cast<int>(parsed_.Names.size());
  for (std::size_t i = 0; inOrder && i < parsed_.Names.size(); ++i)
    inOrder = params_->Items(static_cast<int>(i))->Name() == parsed_.Names[i];
  for (std::size_t i = 0; i < parsed_.Names.size(); ++i) {
    const String& name = parsed_.Names[i];
    db::TParam* p = inOrder ? params_->Items(static_cast<int>(i)) : params_->ParamByName(name);
    // A parameter given a type but no value binds NULL; one with neither
    // was most likely forgotten.
    if (!p->Bound() && p->IsNull() && p->DataType() == db::ftUnknown)
      db::DatabaseError(u"No value for parameter '" + name + u"'", this);
    binds.push_back(BindParam(*p));
  }
  return binds;
}

ResultSet TQuery::run(bool sourceView) {
  checkConnection();
  if (!connection_->Connected()) connection_->Open();
  const ParamMarkerStyle style = connection_->ParamMarkers();
  if (sourceView && hasSourceView()) {
    std::vector<BindValue> binds = bindParams();
    const std::string sql = sourceSql(style, binds);
    return connection_->Execute(std::string_view(sql), binds);
  }
  if (!driverSqlValid_ || driverSqlStyle_ != style) {
    driverSql_ = ToUtf8(RewriteSqlParams(sql_->Text(), parsed_, style));
    driverSqlStyle_ = style;
    driverSqlValid_ = true;
  }
  return connection_->Execute(std::string_view(driverSql_), bindParams());
}

void TQuery::ExecSQL() {
  if (Active()) {
    CheckBrowseMode();
    Close();
  }
  rowsAffected_ = 0;
  rowsAffected_ = run().RowsAffected;
}

TQuery::OpenedRows TQuery::openRows(int firstRows, bool withColumns, std::vector<std::size_t>* key) {
  OpenedRows opened;
  if (key) key->clear();
  if (!fetchOnDemand_) {
    ResultSet result = run(true);
    opened.ColumnCount = result.Columns.size();
    opened.Columns = std::move(result.Columns);
    opened.Rows = std::move(result.Rows);
    return opened;
  }
  checkConnection();
  if (!connection_->Connected()) connection_->Open();
  const ParamMarkerStyle style = connection_->ParamMarkers();
  opened.Binds = bindParams();
  // The count leaves every order out: it counts the same rows unsorted.
  opened.CountBinds.resize(parsed_.Names.size());
  if (hasSourceView()) {
    // The count's condition is the rows' own, its values numbered alike
    // after the statement's.
    const String where = sourceWhere(style, opened.Binds);
    opened.Sql = sourceText(style, where, false);
    opened.CountSql = sourceText(style, where, true);
    opened.CountBinds.insert(opened.CountBinds.end(),
                             opened.Binds.begin() + static_cast<std::ptrdiff_t>(parsed_.Names.size()),
                             opened.Binds.end());
    opened.CountFiltered = !where.empty();
  } else {
    opened.Sql = ToUtf8(RewriteSqlParams(sql_->Text(), parsed_, style));
    opened.CountSql = sourceTexts(style).Count;
  }
  opened.Cursor = connection_->OpenCursor(opened.Sql, opened.Binds, opened.CountSql);
  opened.Cursor->GiveSpareRows(std::move(spareRows_));
  // Asked before a row is read: a cursor read to its end tells no more.
  if (key) *key = opened.Cursor->KeyColumns();
  connection_->Fetch(*opened.Cursor, static_cast<std::size_t>(std::max(firstRows > 0 ? firstRows : rowsetSize_, 1)),
                     opened.Rows);
  opened.ColumnCount = opened.Cursor->Columns().size();
  if (withColumns) opened.Columns = opened.Cursor->Columns();
  if (opened.Cursor->Ended()) opened.Cursor.reset();
  return opened;
}

void TQuery::keepLastRows(const std::vector<std::vector<rtl::Variant>>& rows) {
  const std::size_t n = rows.size();
  const bool follows = !lastSourceRows_.empty() && lastSourceAt_ == sourceRead_ - 1;
  if (n > 0 && (follows || sourceRead_ == 0))
    lastAlike_ = AlikeBefore(rows, 0, follows ? &lastSourceRows_.back() : nullptr, lastAlike_, sameValue);
  else if (n > 0)
    lastAlike_ = -1;
  for (std::size_t r = n > kPlaceRows ? n - kPlaceRows : 0; r < n; ++r)
    KeepPlaceRow(lastSourceRows_, lastSourceAt_, rows[r], sourceRead_ + static_cast<Int64>(r));
}

void TQuery::takeRows(OpenedRows& opened, const std::vector<TRowId>* ids) {
  lastSourceRows_.clear();
  lastSourceAt_ = -1;
  lastAlike_ = -1;
  sourceRead_ = 0;
  keepLastRows(opened.Rows);
  cursorShift_ = 0;
  const Int64 read = static_cast<Int64>(opened.Rows.size());
  if (ids) {
    ReloadRecords(opened.Rows, *ids);
  } else {
    ReserveRecords(opened.Rows.size());
    for (auto& row : opened.Rows) AppendLoadedRecord(std::move(row));
  }
  sourceRead_ = read;
  cursorAt_ = sourceRead_;
  gapFirstId_ = 0;
  gapSource_ = gapCount_ = 0;
  sourceTotal_ = -1;
  opened.Rows.clear();
  cursor_ = std::move(opened.Cursor);
  cursorSql_ = std::move(opened.Sql);
  cursorCountSql_ = std::move(opened.CountSql);
  cursorBinds_ = std::move(opened.Binds);
  cursorCountFiltered_ = opened.CountFiltered;
  // Read to its end, the statement opens no cursor again until it is read
  // anew: no seek is needed.
  cursorSeek_ = fetchOnDemand_ && cursor_ ? cursorPlaceSeek() : DriverCursor::PlaceSeek();
  if (cursor_) cursor_->SetPlaceSeek(cursorSeek_);
}

DriverCursor::PlaceSeek TQuery::cursorPlaceSeek() {
  auto made = std::make_shared<std::optional<DriverCursor::PlaceSeek>>();
  return [this, made](const std::vector<std::size_t>& key, const std::vector<rtl::Variant>& row, std::string& sql,
                      std::vector<BindValue>& binds) {
    if (!*made) {
      // The statement as takeRows kept it: the count's values are the
      // statement's own left unset, then the filter's.
      OpenedRows opened;
      opened.CountSql = cursorCountSql_;
      opened.Binds = cursorBinds_;
      const std::size_t own = std::min(parsed_.Names.size(), cursorBinds_.size());
      opened.CountBinds.resize(parsed_.Names.size());
      opened.CountBinds.insert(opened.CountBinds.end(), cursorBinds_.begin() + static_cast<std::ptrdiff_t>(own),
                               cursorBinds_.end());
      opened.CountFiltered = cursorCountFiltered_;
      *made = placeSeek(opened);
    }
    return **made && (**made)(key, row, sql, binds);
  };
}

rtl::OwnedPtr<DriverCursor> TQuery::openCursorAgain() {
  rtl::OwnedPtr<DriverCursor> cursor = connection_->OpenCursor(cursorSql_, cursorBinds_, cursorCountSql_);
  cursor->SetPlaceSeek(cursorSeek_);
  return cursor;
}

bool TQuery::seekAfter(DriverCursor& cursor, const std::vector<rtl::Variant>& row, Int64& place) {
  if (!cursorSeek_) return false;
  std::string sql;
  std::vector<BindValue> binds;
  if (!cursorSeek_(cursor.KeyColumns(), row, sql, binds)) return false;
  const ResultSet counted = connection_->Execute(std::string_view(sql), binds);
  if (counted.Rows.empty() || counted.Rows[0].empty()) return false;
  // Counted among the rows as they are now; the cursor's positions lie
  // Shift() places before those.
  place = counted.Rows[0][0].AsInt64() - cursor.Shift();
  return true;
}

bool TQuery::StoreFetch(int count) {
  if (gapFirstId_ != 0) return false;  // every row has its record
  if (cursor_ && cursor_->Detached()) resumeCursor();
  if (!cursor_) return false;
  // Whole pages: the next few moves find their rows read.
  const std::size_t page = static_cast<std::size_t>(std::max(rowsetSize_, 1));
  const std::size_t want = (static_cast<std::size_t>(std::max(count, 1)) + page - 1) / page * page;
  std::vector<std::vector<rtl::Variant>> rows;
  const bool more = connection_->Fetch(*cursor_, want, rows);
  keepLastRows(rows);
  ReserveRecords(rows.size());
  for (auto& row : rows) AppendLoadedRecord(std::move(row));
  sourceRead_ += static_cast<Int64>(rows.size());
  cursorAt_ += static_cast<Int64>(rows.size());
  if (!more) cursor_.reset();
  return more;
}

bool TQuery::StoreReserveRest() {
  if (gapFirstId_ != 0) return false;
  if (cursor_ && cursor_->Detached()) resumeCursor();
  if (!cursor_ || !cursor_->CanSeek()) return false;
  const Int64 unread = StoreUnreadCount();
  if (unread <= 0 || unread > INT32_MAX) return false;
  gapSource_ = sourceRead_ + cursorShift_;
  gapShift_ = 0;
  gapMoved_ = false;
  gapChanges_ = cursor_->Changes();
  gapReadFirst_ = gapReadEnd_ = -1;
  gapCount_ = unread;
  gapFirstId_ = AppendUnreadRecords(unread);
  return true;
}

void TQuery::ReadUnreadRecord(TRowId id) {
  const Int64 at = id - gapFirstId_;
  if (gapFirstId_ == 0 || at < 0 || at >= gapCount_) {
    db::TCustomMemDataSet::ReadUnreadRecord(id);
    return;
  }
  const Int64 page = std::max(rowsetSize_, 1);
  // The unread rows around it, at most a page each way.
  Int64 lo = at, hi = at;
  while (lo > 0 && at - lo < page - 1 && RecordUnread(gapFirstId_ + lo - 1)) --lo;
  while (hi + 1 < gapCount_ && hi - at < page - 1 && RecordUnread(gapFirstId_ + hi + 1)) ++hi;
  // Coming up from below (the row after it read, or the last row), the page
  // ends at it; otherwise it begins there.
  Int64 first = at;
  if (hi - lo + 1 <= page)
    first = lo;
  else if (hi == at)
    first = std::max(lo, at - page + 1);
  const Int64 count = std::min(page, hi - first + 1);
  checkConnection();
  if (cursor_ && cursor_->Detached()) cursor_.reset();
  if (!cursor_ || cursor_->Ended() || (!cursor_->CanSeek() && gapSource_ + first + gapShift_ < cursorAt_)) {
    // The source's own cursor was read to its end or went with its
    // connection: one more, where the rows read next to the rows wanted
    // are found again (rows before them may have changed meanwhile).
    if (!connection_->Connected()) connection_->Open();
    cursor_ = openCursorAgain();
    cursorAt_ = 0;
    gapShift_ = 0;
    gapMoved_ = cursor_->CanSeek();
    gapReadFirst_ = gapReadEnd_ = -1;
  }
  // Once the rows may have moved, a shift found near some rows holds for
  // the rows that follow them, not for rows elsewhere: those find their
  // own place.
  if (gapMoved_ && first != gapReadEnd_ && first + count != gapReadFirst_) {
    placeGapCursor(first, count);
    gapChanges_ = cursor_->Changes();
  }
  std::vector<std::vector<rtl::Variant>> rows;
  auto read = [&] {
    rows.clear();
    const Int64 position = std::max<Int64>(gapSource_ + first + gapShift_, 0);
    if (!cursor_->CanSeek()) {
      // One that only reads on goes past the rows before.
      for (bool more = true; more && cursorAt_ < position;) {
        rows.clear();
        more = connection_->Fetch(*cursor_, static_cast<std::size_t>(std::min<Int64>(position - cursorAt_, 4096)), rows);
        cursorAt_ += static_cast<Int64>(rows.size());
      }
      rows.clear();
    }
    if (position == cursorAt_)
      connection_->Fetch(*cursor_, static_cast<std::size_t>(count), rows);
    else
      connection_->FetchAt(*cursor_, position, static_cast<std::size_t>(count), rows);
    cursorAt_ = position + static_cast<Int64>(rows.size());
  };
  read();
  if (cursor_->CanSeek() && cursor_->Changes() != gapChanges_) {
    // The cursor found its rows changed as it read them: they find their
    // place again.
    gapMoved_ = true;
    if (cursor_->Ended()) {
      cursor_ = openCursorAgain();
      cursorAt_ = 0;
    }
    placeGapCursor(first, count);
    gapChanges_ = cursor_->Changes();
    read();
  }
  gapReadFirst_ = first;
  gapReadEnd_ = first + count;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TRowId row = gapFirstId_ + first + static_cast<Int64>(i);
    if (!RecordUnread(row)) continue;
    LoadUnreadRecord(row, std::move(rows[i]));
    ++sourceRead_;
  }
  // Rows gone from the source since it was counted read as empty records.
  if (RecordUnread(id)) db::TCustomMemDataSet::ReadUnreadRecord(id);
}

Int64 TQuery::StoreUnreadCount() const {
  if (cursor_ && cursor_->Detached()) const_cast<TQuery*>(this)->resumeCursor();
  if (!cursor_) return 0;
  if (sourceTotal_ < 0) sourceTotal_ = connection_->TotalRows(*cursor_) - cursorShift_;
  return std::max<Int64>(sourceTotal_ - sourceRead_, 0);
}

void TQuery::placeGapCursor(Int64 first, Int64 count) {
  if (!cursor_->CanSeek()) return;
  constexpr Int64 kNear = 512;
  // The nearest read records before the rows wanted (-1: the rows read in
  // order before the gap) and after them.
  Int64 before = first - 1;
  while (before >= 0 && RecordUnread(gapFirstId_ + before)) --before;
  Int64 after = first + count;
  while (after < gapCount_ && RecordUnread(gapFirstId_ + after)) ++after;
  const bool hasAfter = after < gapCount_;
  // The values a read record has at the source; null for one that is not
  // the source's (appended, or gone).
  auto sourceValues = [this](Int64 k) -> const std::vector<rtl::Variant>* {
    if (RecordUnread(gapFirstId_ + k)) return nullptr;
    const db::TMemRecord* rec = FindRecord(gapFirstId_ + k);
    if (rec == nullptr || rec->Status == db::usInserted) return nullptr;
    // A change still in the cache is not at the source.
    const bool cached = rec->Status != db::usUnmodified && !rec->OriginalValues.empty();
    return cached ? &rec->OriginalValues : &rec->Values;
  };
  // Coming up from below, the rows after them tell their place; otherwise
  // the rows before them, up to a few of them one after another.
  const bool up = hasAfter && after - first < first - before;
  std::vector<std::vector<rtl::Variant>> given;
  Int64 expected = 0;  // where the one next to the rows wanted stood
  if (up) {
    for (Int64 k = after; k < gapCount_ && given.size() < kPlaceRows; ++k) {
      const std::vector<rtl::Variant>* values = sourceValues(k);
      if (values == nullptr) break;
      given.push_back(*values);
    }
    expected = gapSource_ + after;
    // As read upward, the nearest of them last.
    std::reverse(given.begin(), given.end());
  } else if (before < 0) {
    given = lastSourceRows_;
    expected = gapSource_ - 1;
  } else {
    for (Int64 k = before; k >= 0 && given.size() < kPlaceRows; --k) {
      const std::vector<rtl::Variant>* values = sourceValues(k);
      if (values == nullptr) break;
      given.push_back(*values);
    }
    std::reverse(given.begin(), given.end());
    expected = gapSource_ + before;
  }
  if (given.empty()) return;
  const std::vector<std::size_t> key = cursor_->KeyColumns();
  // The cursor's rows near where they were (or all of them) searched for
  // the given ones; `all` tells whether they were all the rows. Measured
  // again when the cursor found its rows changed as it read them.
  const Int64 margin = kNear + static_cast<Int64>(kPlaceRows);
  auto look = [&](bool whole, bool& all) {
    std::vector<std::vector<rtl::Variant>> near;
    for (int pass = 0; pass < 2; ++pass) {
      const unsigned changes = cursor_->Changes();
      const Int64 lowest = -cursor_->Shift();  // the first row it has now
      const Int64 from = whole ? lowest : std::max<Int64>(expected - margin, lowest);
      const Int64 span = whole || expected + margin + 1 - from <= 0 ? INT32_MAX : expected + margin + 1 - from;
      near.clear();
      const bool more = connection_->FetchAt(*cursor_, from, static_cast<std::size_t>(span), near);
      all = from == lowest && !more;
      cursorAt_ = from + static_cast<Int64>(near.size());
      if (cursor_->Changes() != changes && !cursor_->Ended()) continue;
      const Int64 last = from + static_cast<Int64>(near.size()) - 1;
      if (up) {
        // The place found is that of the row before the nearest of them.
        std::reverse(near.begin(), near.end());
        bool unsure = false;
        const std::ptrdiff_t next = PlaceAfter(given, near, sameValue, key, last - (expected - 1), -1, &unsure);
        if (unsure) ++placesByPosition_;
        if (next >= 0) gapShift_ = last - next - (expected - 1);
        return next >= 0;
      }
      bool unsure = false;
      const std::ptrdiff_t next = PlaceAfter(given, near, sameValue, key, expected + 1 - from,
                                             before < 0 ? lastAlike_ : -1, &unsure);
      if (unsure) ++placesByPosition_;
      if (next >= 0) gapShift_ = from + next - (expected + 1);
      return next >= 0;
    }
    return false;
  };
  bool all = false;
  // Not near where they were (gone, or moved far): the rows up to the
  // nearest of them are counted where the order sets every row apart.
  Int64 place = 0;
  if (!look(false, all) && !all && seekAfter(*cursor_, given.back(), place)) gapShift_ = place - 1 - expected;
  // All gone (changed or deleted): by row number.
  if (cursor_->Ended()) {
    // The look went on to the end of the rows: one more, for the rows wanted.
    cursor_ = openCursorAgain();
    cursorAt_ = 0;
  }
}

void TQuery::resumeCursor() {
  cursor_.reset();
  if (connection_ == nullptr || !connection_->Connected()) return;
  // The unread records open a cursor of their own when they are read, and
  // find their place there.
  if (gapFirstId_ != 0) return;
  std::unique_ptr<DriverCursor> fresh = openCursorAgain();
  // Rows before its place may have changed meanwhile: it goes on after the
  // last rows read, found again a little before or after their place.
  Int64 at = sourceRead_;
  if (fresh->CanSeek() && !lastSourceRows_.empty() && sourceRead_ > 0) {
    const std::vector<std::size_t> key = fresh->KeyColumns();
    constexpr Int64 kNear = 512;
    const Int64 from = std::max<Int64>(sourceRead_ - 1 - kNear, 0);
    std::vector<std::vector<rtl::Variant>> near;
    const bool more = connection_->FetchAt(
        *fresh, from, static_cast<std::size_t>(sourceRead_ + kNear + static_cast<Int64>(kPlaceRows) - from), near);
    bool unsure = false;
    const std::ptrdiff_t next =
        PlaceAfter(lastSourceRows_, near, sameValue, key, sourceRead_ - from, lastAlike_, &unsure);
    // Rows alike in every value left the place open: kept by position.
    if (unsure) ++placesByPosition_;
    Int64 place = 0;
    if (next >= 0) {
      at = from + next;
    } else if ((from > 0 || more) && seekAfter(*fresh, lastSourceRows_.back(), place)) {
      // Not near where they were (gone, or moved far): the rows up to them
      // counted where the order sets every row apart.
      at = place;
    }
    // All gone (changed or deleted): on from the place it had. The row
    // before is read again, so that the cursor stands there.
    // A look that went on to the end of the rows: one more cursor for it.
    near.clear();
    if (fresh->Ended()) fresh = openCursorAgain();
    connection_->FetchAt(*fresh, at - 1, 1, near);
  } else {
    std::vector<std::vector<rtl::Variant>> skipped;
    for (Int64 left = sourceRead_; left > 0;) {
      skipped.clear();
      const bool more = connection_->Fetch(*fresh, static_cast<std::size_t>(std::min<Int64>(left, 4096)), skipped);
      left -= static_cast<Int64>(skipped.size());
      if (!more) break;
    }
  }
  cursorShift_ = at - sourceRead_;
  sourceTotal_ = -1;
  cursorAt_ = at;
  if (!fresh->Ended()) cursor_ = std::move(fresh);
}

void TQuery::OpenData() {
  // The fields an order or filter was written with: the last open's.
  std::vector<std::pair<String, db::TFieldType>> writtenWith;
  db::TFieldDefs* defs = FieldDefs();
  if (hasSourceView())
    for (int i = 0; i < defs->Count(); ++i) writtenWith.emplace_back(defs->Items(i)->Name(), defs->Items(i)->DataType());
  OpenedRows result = openRows();
  if (result.Columns.empty()) db::DatabaseError(u"The statement returns no rows", this);
  defs->Clear();
  writer_.reset();
  ++layoutGeneration_;
  for (std::size_t i = 0; i < result.Columns.size(); ++i) {
    const ColumnDesc& col = result.Columns[i];
    // Two columns of one name (a join) or an unnamed one still get a field.
    String name = col.Name.empty() ? u"COLUMN" + rtl::IntToStr(static_cast<Int64>(i + 1)) : col.Name;
    String unique = name;
    for (int n = 1; defs->IndexOf(unique) >= 0; ++n) unique = name + u"_" + rtl::IntToStr(n);
    // Add's own checks (a name, not taken) hold already.
    db::TFieldType type = FieldTypeOf(col.Type);
    db::TFieldDef* def = defs->AddFieldDef();
    def->SetName(unique);
    def->SetDataType(type);
    def->SetSize(type == db::ftWideString ? col.Size : 0);
    def->SetRequired(col.Required);
  }
  // A field the order or filter names may have another type now (a column
  // of moments become one of days): written again with the fields as they
  // are, the rows read are those the filter means.
  if (hasSourceView()) {
    bool same = writtenWith.size() == static_cast<std::size_t>(defs->Count());
    for (int i = 0; same && i < defs->Count(); ++i)
      same = writtenWith[static_cast<std::size_t>(i)].first == defs->Items(i)->Name() &&
             writtenWith[static_cast<std::size_t>(i)].second == defs->Items(i)->DataType();
    if (!same) {
      ++layoutGeneration_;
      result.Cursor.reset();
      result = openRows();
    }
  }
  takeRows(result);
}

void TQuery::CloseData() {
  cursor_.reset();
  spareRows_.clear();
  gapFirstId_ = 0;
  gapSource_ = gapCount_ = cursorAt_ = 0;
  sourceRead_ = 0;
  sourceTotal_ = -1;
  cursorShift_ = 0;
  lastSourceRows_.clear();
  lastSourceAt_ = -1;
  lastAlike_ = -1;
  placesByPosition_ = 0;
  gapShift_ = 0;
  gapMoved_ = false;
  gapChanges_ = 0;
  gapReadFirst_ = gapReadEnd_ = -1;
  writer_.reset();
  ++layoutGeneration_;
}


namespace {
// Cached inserts handed to the driver at once, each in its own savepoint.
constexpr std::size_t kBatchRows = 1024;
}  // namespace

RowWriter& TQuery::writer() {
  checkConnection();
  if (updateTableName_.empty())
    db::DatabaseError(u"No UpdateTableName to write the changes to", this);
  const ParamMarkerStyle style = connection_->ParamMarkers();
  if (!writer_ || !writer_->Serves(FieldDefs(), updateTableName_, keyFields_, style)) {
    writer_ = std::make_unique<RowWriter>(FieldDefs(), updateTableName_, keyFields_, style);
  }
  return *writer_;
}

void TQuery::writeRow(RowWriter& writer, db::TUpdateStatus status,
                      const std::vector<rtl::Variant>& original,
                      const std::vector<rtl::Variant>& values) {
  std::string_view sql;
  // The values' vector serves row after row; taken, so that a write made
  // from inside this one (an event handler) gets a vector of its own.
  std::vector<BindValue> binds = std::move(rowBinds_);
  if (!writer.Build(status, original, values, sql, binds)) {
    rowBinds_ = std::move(binds);
    return;
  }
  ResultSet r = connection_->Execute(sql, binds);
  rowBinds_ = std::move(binds);
  if (status != db::usInserted && r.RowsAffected == 0)
    db::DatabaseError(u"Update failed: the row was changed or deleted by another user", this);
}

void TQuery::WriteRecord(db::TUpdateStatus status, const db::TMemRecord& record,
                         std::vector<rtl::Variant>& newValues) {
  RowWriter& rows = writer();
  const std::vector<int> given = status == db::usInserted ? rows.EmptyKeys(newValues) : std::vector<int>{};
  if (given.empty()) {
    writeRow(rows, status, record.Values, newValues);
    return;
  }
  // A key left empty is the table's to give (an integer key, a sequence's
  // default): the record takes it back, or it could not be found again to
  // be changed or deleted.
  std::string_view sql;
  std::vector<BindValue> binds = std::move(rowBinds_);
  rows.Build(status, record.Values, newValues, sql, binds);
  const std::string text = std::string(sql) + ToUtf8(rows.Returning(given));
  ResultSet r = connection_->Execute(std::string_view(text), binds);
  rowBinds_ = std::move(binds);
  if (r.Rows.size() != 1 || r.Rows[0].size() != given.size()) return;
  for (std::size_t i = 0; i < given.size(); ++i) newValues[static_cast<std::size_t>(given[i])] = r.Rows[0][i];
}

int TQuery::ApplyUpdates(int maxErrors) {
  CheckBrowseMode();
  checkConnection();
  if (!UpdatesPending()) return 0;
  if (!connection_->Connected()) connection_->Open();
  bool ownTransaction = !connection_->InTransaction();
  if (ownTransaction) connection_->StartTransaction();
  bool savepoints = connection_->Driver() == DriverKind::PostgreSQL;
  int errors = 0;
  // The writer is the apply's own while it runs (an error handler may close
  // the query); it is kept for the next one unless the layout changed.
  std::unique_ptr<RowWriter> ownWriter;
  const unsigned generation = layoutGeneration_;
  auto keepWriter = [&] {
    if (ownWriter && !writer_ && generation == layoutGeneration_) writer_ = std::move(ownWriter);
  };
  // On a failure the apply's own transaction is rolled back, after the
  // writer is kept (the guards end in the reverse order).
  rtl::ScopeExit rollback([&] {
    if (!ownTransaction) return;
    try {
      connection_->Rollback();
    } catch (...) {
      // The first error is the one to report.
    }
  });
  rtl::ScopeExit keep([&] { keepWriter(); });
  {
    writer();
    ownWriter = std::move(writer_);
    RowWriter& rows = *ownWriter;
    // CommitUpdate changes only the record it commits, once that record is
    // done with, so the store's records serve as they are. An update-error
    // handler may change the store at will: it gets copies taken before.
    std::vector<const db::TMemRecord*> changes = ChangedRecords();
    std::vector<db::TMemRecord> copies;
    if (onUpdateError_) {
      copies.reserve(changes.size());
      for (const db::TMemRecord*& r : changes) r = &copies.emplace_back(*r);
    }

    // A refused row goes to the handler; false when the apply stops.
    // `rolledBack`: the refused row's savepoint was already returned to.
    bool rolledBack = false;
    auto applyRow = [&](const db::TMemRecord& row, std::exception_ptr refusal) {
      while (true) {
        try {
          if (refusal) std::rethrow_exception(std::exchange(refusal, nullptr));
          if (savepoints) connection_->ExecScript(u"SAVEPOINT apply_row");
          const std::vector<rtl::Variant>& original =
              row.Status == db::usInserted ? row.Values : row.OriginalValues;
          writeRow(rows, row.Status, original, row.Values);
          if (savepoints) connection_->ExecScript(u"RELEASE SAVEPOINT apply_row");
          CommitUpdate(row.Id);
          return true;
        } catch (db::EDatabaseError& e) {
          if (savepoints && connection_->Connected() && !std::exchange(rolledBack, false)) {
            // Keeps the surrounding transaction usable after the refusal.
            connection_->ExecScript(u"ROLLBACK TO SAVEPOINT apply_row");
            connection_->ExecScript(u"RELEASE SAVEPOINT apply_row");
          }
          if (!connection_->Connected()) throw;
          TUpdateAction action = eaFail;
          TUpdateRequest request = row.Status == db::usInserted   ? arInsert
                                   : row.Status == db::usModified ? arUpdate
                                                                  : arDelete;
          if (onUpdateError_) onUpdateError_(this, e, &row, request, action);
          if (action == eaRetry) continue;
          if (action == eaApplied) {
            CommitUpdate(row.Id);
            return true;
          }
          ++errors;
          return !(action != eaSkip && maxErrors >= 0 && errors > maxErrors);
        }
      }
    };

    std::vector<BatchStatement> batch;
    std::size_t i = 0;
    while (i < changes.size()) {
      if (savepoints && changes[i]->Status == db::usInserted) {
        // A run of inserts goes to the server without waiting for each
        // answer; a refused one stops the run where it is.
        batch.clear();
        std::size_t end = i;
        while (end < changes.size() && end - i < kBatchRows &&
               changes[end]->Status == db::usInserted) {
          BatchStatement& statement = batch.emplace_back();
          rows.Build(db::usInserted, changes[end]->Values, changes[end]->Values, statement.Sql,
                     statement.Params);
          ++end;
        }
        BatchOutcome outcome = connection_->ExecuteIsolated(batch, "apply_row");
        for (std::size_t k = 0; k < outcome.Done; ++k) CommitUpdate(changes[i + k]->Id);
        i += outcome.Done;
        if (!outcome.Refused) continue;
        rolledBack = true;
        if (!applyRow(*changes[i++], outcome.Refused)) break;
        continue;
      }
      if (!applyRow(*changes[i++], nullptr)) break;
    }
    if (ownTransaction) connection_->Commit();
  }
  rollback.Release();
  return errors;
}

}  // namespace dac
