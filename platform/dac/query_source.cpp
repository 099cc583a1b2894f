// TQuery's order and filter at the source: the statement wrapped in
// "select * from (statement) src where ... order by ...", every value a
// parameter, so that a view reading a window of rows sees them ordered and
// filtered by the database.
#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/dac/errors.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_params.h"
#include "platform/db/filter.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace dac {
namespace {

bool sourceIdentStart(char16_t c) { return c == u'_' || rtl::IsLetter(c); }
bool sourceIdentPart(char16_t c) { return c == u'_' || c == u'$' || rtl::IsLetter(c) || rtl::IsDigit(c); }

// A token of a statement's text at the outermost level of parentheses;
// texts, quoted names, comments and dollar-quoted bodies are skipped whole.
struct SourceToken {
  enum class Kind { Word, Quoted, Number, Punct } kind;
  String text;  // a quoted name without its quotes
  std::size_t start = 0, end = 0;
};

// The outermost tokens of `sql` (inside parentheses only the parentheses
// themselves count); false when the text is not well formed.
bool sourceTokens(StringView sql, std::vector<SourceToken>& out) {
  const std::size_t n = sql.size();
  std::size_t i = 0;
  int depth = 0;
  auto skipQuoted = [&](char16_t close) {
    ++i;
    while (i < n) {
      if (sql[i] == close) {
        if (i + 1 < n && sql[i + 1] == close) {
          i += 2;
          continue;
        }
        ++i;
        return true;
      }
      ++i;
    }
    return false;
  };
  while (i < n) {
    const char16_t c = sql[i];
    if (c <= u' ') {
      ++i;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const std::size_t close = sql.find(u"*/", i + 2);
      if (close == StringView::npos) return false;
      i = close + 2;
    } else if (c == u'\'') {
      if (!skipQuoted(u'\'')) return false;
    } else if (c == u'"' || c == u'`') {
      const std::size_t start = i;
      if (!skipQuoted(c)) return false;
      if (depth == 0) {
        String name;
        for (std::size_t k = start + 1; k + 1 < i; ++k) {
          if (sql[k] == c && sql[k + 1] == c) ++k;
          name += sql[k];
        }
        out.push_back({SourceToken::Kind::Quoted, name, start, i});
      }
    } else if (c == u'$' && i + 1 < n && (sql[i + 1] == u'$' || sourceIdentStart(sql[i + 1]))) {
      // A dollar-quoted body ($tag$ ... $tag$); "$1" is a parameter marker.
      std::size_t k = i + 1;
      while (k < n && sourceIdentPart(sql[k]) && sql[k] != u'$') ++k;
      if (k < n && sql[k] == u'$') {
        const String tag(sql.substr(i, k - i + 1));
        const std::size_t close = sql.find(tag, k + 1);
        if (close == StringView::npos) return false;
        i = close + tag.size();
      } else {
        i = k;
      }
    } else if (c == u'(') {
      if (depth == 0) out.push_back({SourceToken::Kind::Punct, u"(", i, i + 1});
      ++depth;
      ++i;
    } else if (c == u')') {
      if (--depth < 0) return false;
      if (depth == 0) out.push_back({SourceToken::Kind::Punct, u")", i, i + 1});
      ++i;
    } else if (sourceIdentStart(c)) {
      const std::size_t start = i;
      while (i < n && sourceIdentPart(sql[i])) ++i;
      if (depth == 0) out.push_back({SourceToken::Kind::Word, String(sql.substr(start, i - start)), start, i});
    } else if (rtl::IsDigit(c)) {
      const std::size_t start = i;
      while (i < n && (rtl::IsDigit(sql[i]) || sql[i] == u'.')) ++i;
      if (depth == 0) out.push_back({SourceToken::Kind::Number, String(sql.substr(start, i - start)), start, i});
    } else {
      if (depth == 0) out.push_back({SourceToken::Kind::Punct, String(1, c), i, i + 1});
      ++i;
    }
  }
  return depth == 0;
}

bool sourceIsWord(const SourceToken& t, StringView word) {
  return t.kind == SourceToken::Kind::Word && rtl::SameText(t.text, word);
}

db::TFilterSqlTarget::TFieldKind sourceKindOf(db::TFieldType type) {
  using K = db::TFilterSqlTarget::TFieldKind;
  using enum db::TFieldType;
  switch (type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo: return K::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftShortint:
    case ftByte:
    case ftLongWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle:
    case ftExtended: return K::Number;
    case ftBoolean: return K::Boolean;
    case ftDate: return K::Date;
    case ftTime: return K::Time;
    case ftDateTime:
    case ftTimeStamp: return K::DateTime;
    default: return K::Other;
  }
}

// The filter's fields and values as the wrapping statement names and binds
// them.
class SourceFilterTarget : public db::TFilterSqlTarget {
 public:
  SourceFilterTarget(db::TFieldDefs* defs, DriverKind driver, ParamMarkerStyle style, std::vector<BindValue>& binds)
      : defs_(defs), driver_(driver), style_(style), binds_(binds) {}

  String FieldRef(const String& name, TFieldKind& kind) override {
    db::TFieldDef* def = defs_->FindDef(name);
    if (def == nullptr) db::DatabaseError(u"Field '" + name + u"' not found");
    kind = sourceKindOf(def->DataType());
    return QuoteSqlIdentifier(def->Name());
  }

  String Param(const rtl::Variant& value, TFieldKind kind) override {
    BindValue b;
    if (rtl::VarIsNull(value) || rtl::VarIsEmpty(value)) {
      b = BindValue::Null();
    } else {
      switch (kind) {
        case TFieldKind::Text:
          // An empty text stays a text: the filter compares it as one.
          b.Type = BindValue::Kind::Text;
          b.Bytes = ToUtf8(rtl::VarToStr(value));
          break;
        case TFieldKind::Date: b = BindValue::Date(rtl::VarToDateTime(value)); break;
        case TFieldKind::Time: b = BindValue::Time(rtl::VarToDateTime(value)); break;
        case TFieldKind::DateTime: b = BindValue::DateTime(rtl::VarToDateTime(value)); break;
        case TFieldKind::Boolean: b = BindValue::Bool(value.AsBoolean()); break;
        default: b = BindVariant(value); break;
      }
    }
    binds_.push_back(std::move(b));
    const String number = rtl::IntToStr(static_cast<Int64>(binds_.size()));
    return (style_ == ParamMarkerStyle::DollarNumber ? u"$" : u"?") + number;
  }

  String Upper(const String& sql) override {
    return (driver_ == DriverKind::SQLite ? u"vorna_upper(" : u"upper(") + sql + u")";
  }
  String AsText(const String& sql) override { return u"CAST(" + sql + u" AS TEXT)"; }
  bool LikeFoldsCase() const override { return driver_ == DriverKind::SQLite; }

 private:
  db::TFieldDefs* defs_;
  DriverKind driver_;
  ParamMarkerStyle style_;
  std::vector<BindValue>& binds_;
};

// The statement without what may end it.
String sourceTrimmed(String sql) {
  while (!sql.empty() && (sql.back() <= u' ' || sql.back() == u';')) sql.pop_back();
  return sql;
}

// The statement as a count reads it: its own outermost ORDER BY left out
// when nothing after it (LIMIT, OFFSET, FETCH, FOR) makes the order choose
// rows, since an order does not change how many rows there are but would
// have the engine sort every one of them first.
String sourceUnordered(String sql) {
  sql = sourceTrimmed(std::move(sql));
  std::vector<SourceToken> tokens;
  if (!sourceTokens(sql, tokens)) return sql;
  std::size_t order = tokens.size();
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    if (sourceIsWord(tokens[i], u"ORDER") && sourceIsWord(tokens[i + 1], u"BY")) order = i;
  if (order == tokens.size()) return sql;
  for (std::size_t i = order + 2; i < tokens.size(); ++i)
    if (sourceIsWord(tokens[i], u"LIMIT") || sourceIsWord(tokens[i], u"OFFSET") || sourceIsWord(tokens[i], u"FETCH") ||
        sourceIsWord(tokens[i], u"FOR") || (tokens[i].kind == SourceToken::Kind::Punct && tokens[i].text == u";"))
      return sql;
  sql.resize(tokens[order].start);
  return sourceTrimmed(std::move(sql));
}

}  // namespace

String TQuery::CountSQL(StringView driverSql) {
  return u"select count(*) from (" + sourceUnordered(String(driverSql)) + u"\n) src";
}

bool TQuery::ownOrderTerms(std::vector<String>& terms) const {
  // Worked out once per text and set of fields: an order or a filter set
  // again asks for them several times.
  if (ownTermsSql_ != sqlGeneration_ || ownTermsLayout_ != layoutGeneration_) {
    ownTermsValid_ = findOwnOrderTerms(ownTerms_);
    ownTermsSql_ = sqlGeneration_;
    ownTermsLayout_ = layoutGeneration_;
  }
  terms = ownTerms_;
  return ownTermsValid_;
}

bool TQuery::findOwnOrderTerms(std::vector<String>& terms) const {
  terms.clear();
  const String text = sql_->Text();
  std::vector<SourceToken> tokens;
  if (!sourceTokens(text, tokens)) return false;
  // The last outermost ORDER BY.
  std::size_t first = tokens.size();
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    if (sourceIsWord(tokens[i], u"ORDER") && sourceIsWord(tokens[i + 1], u"BY")) first = i + 2;
  if (first == tokens.size()) return true;
  std::size_t end = first;
  while (end < tokens.size() && !sourceIsWord(tokens[end], u"LIMIT") && !sourceIsWord(tokens[end], u"OFFSET") &&
         !sourceIsWord(tokens[end], u"FETCH") && !sourceIsWord(tokens[end], u"FOR") &&
         !(tokens[end].kind == SourceToken::Kind::Punct && tokens[end].text == u";"))
    ++end;
  db::TFieldDefs* defs = FieldDefs();
  std::size_t i = first;
  while (i < end) {
    std::size_t stop = i;
    while (stop < end && !(tokens[stop].kind == SourceToken::Kind::Punct && tokens[stop].text == u",")) ++stop;
    // Direction and NULLS words, kept as written.
    std::size_t exprEnd = stop;
    String suffix;
    while (exprEnd > i && tokens[exprEnd - 1].kind == SourceToken::Kind::Word &&
           (sourceIsWord(tokens[exprEnd - 1], u"ASC") || sourceIsWord(tokens[exprEnd - 1], u"DESC") ||
            sourceIsWord(tokens[exprEnd - 1], u"NULLS") || sourceIsWord(tokens[exprEnd - 1], u"FIRST") ||
            sourceIsWord(tokens[exprEnd - 1], u"LAST"))) {
      suffix = u" " + rtl::UpperCase(tokens[exprEnd - 1].text) + suffix;
      --exprEnd;
    }
    if (exprEnd == i) return false;
    String position;
    const SourceToken& last = tokens[exprEnd - 1];
    if (exprEnd - i == 1 && last.kind == SourceToken::Kind::Number) {
      Int64 n = 0;
      if (!rtl::TryStrToInt64(last.text, n) || n < 1 || n > defs->Count()) return false;
      position = last.text;
    } else {
      // A name, maybe qualified: a.b, "a"."b".
      for (std::size_t k = i; k < exprEnd; ++k) {
        const bool name = (k - i) % 2 == 0;
        const SourceToken& t = tokens[k];
        if (name ? (t.kind != SourceToken::Kind::Word && t.kind != SourceToken::Kind::Quoted)
                 : !(t.kind == SourceToken::Kind::Punct && t.text == u"."))
          return false;
      }
      if ((exprEnd - i) % 2 == 0) return false;
      if (last.kind == SourceToken::Kind::Word && sourceIdentStart(last.text[0]) && rtl::SameText(last.text, u"NULL"))
        return false;
      db::TFieldDef* def = defs->FindDef(last.text);
      if (def == nullptr) return false;
      position = rtl::IntToStr(static_cast<Int64>(def->Index() + 1));
    }
    terms.push_back(position + suffix);
    i = stop + 1;
  }
  return true;
}

bool TQuery::CanSourceOrder() const {
  if (connection_ == nullptr || !Active()) return false;
  std::vector<String> terms;
  return ownOrderTerms(terms);
}

String TQuery::SourceSQL(std::vector<BindValue>* extraBinds) const {
  checkConnection();
  std::vector<BindValue> binds(parsed_.Names.size());
  const std::string sql = sourceSql(connection_->ParamMarkers(), binds);
  if (extraBinds) extraBinds->assign(std::make_move_iterator(binds.begin() + static_cast<std::ptrdiff_t>(parsed_.Names.size())),
                                     std::make_move_iterator(binds.end()));
  return rtl::Utf8ToString(sql);
}

const TQuery::SourceTexts& TQuery::sourceTexts(ParamMarkerStyle style) const {
  if (sourceTexts_.Sql != sqlGeneration_ || sourceTexts_.Style != style) {
    const String statement = RewriteSqlParams(sql_->Text(), parsed_, style);
    sourceTexts_.Select = ToUtf8(u"select * from (" + sourceTrimmed(statement) + u"\n) src");
    sourceTexts_.Count = ToUtf8(CountSQL(statement));
    sourceTexts_.Style = style;
    sourceTexts_.Sql = sqlGeneration_;
  }
  return sourceTexts_;
}

String TQuery::sourceWhere(ParamMarkerStyle style, std::vector<BindValue>& binds) const {
  if (!sourceFilterExpression_) return String();
  SourceFilterTarget target(FieldDefs(), connection_->Driver(), style, binds);
  return sourceFilterExpression_->WriteSql(target, FormatSettings());
}

std::string TQuery::sourceText(ParamMarkerStyle style, const String& where, bool count) const {
  // Each piece converted alone: every one meets the next at plain ASCII, so
  // the bytes are those of the whole text converted at once.
  const SourceTexts& texts = sourceTexts(style);
  std::string sql = count ? texts.Count : texts.Select;
  if (!where.empty()) sql += " where " + ToUtf8(where);
  if (!sourceOrder_.empty() && !count) {
    String order;
    for (const TSourceOrderField& f : sourceOrder_) {
      db::TFieldDef* def = FieldDefs()->FindDef(f.FieldName);
      if (def == nullptr) db::DatabaseError(u"Field '" + f.FieldName + u"' not found", this);
      if (!order.empty()) order += u", ";
      // A NULL sorts below every value, on both engines.
      order += QuoteSqlIdentifier(def->Name()) + (f.Descending ? u" DESC NULLS LAST" : u" ASC NULLS FIRST");
    }
    std::vector<String> own;
    if (!ownOrderTerms(own)) db::DatabaseError(u"The statement's own order names no result column", this);
    for (const String& term : own) order += u", " + term;
    sql += " order by " + ToUtf8(order);
  }
  return sql;
}

std::string TQuery::sourceSql(ParamMarkerStyle style, std::vector<BindValue>& binds) const {
  return sourceText(style, sourceWhere(style, binds), false);
}

void TQuery::readAgain() {
  CheckBrowseMode();
  if (UpdatesPending()) db::DatabaseError(u"The query has changes not yet applied", this);
  // The rows read again are those the linked controls show and the one
  // after them that tells whether more follow; the rest a page at a time as
  // they reach them (a new order or selection is looked at from its top).
  // The records stay until the new rows are in, but the old statement ends
  // first: the new one then runs on the engine connection it read on, whose
  // pages and prepared statements are at hand, and the memory its sort held
  // is free before the new sort grows. Should the new one fail, the rest
  // of the old rows are found again as after a lost connection.
  if (cursor_) cursor_->Release();
  // The fields stay: only the number of the columns is looked at.
  OpenedRows rows = openRows(std::min(std::max(rowsetSize_, 1), BufferCount() + 1), false);
  if (static_cast<int>(rows.ColumnCount) != FieldDefs()->Count())
    db::DatabaseError(u"The statement's columns changed", this);
  rereadRows_ = &rows;
  rtl::ScopeExit done([this] { rereadRows_ = nullptr; });
  ReadAgainFromFirst();
}

void TQuery::InternalRefresh() {
  if (rereadRows_ == nullptr) {
    refreshRecords();
    return;
  }
  // The records' values serve the rows the next read again reads first.
  if (fetchOnDemand_)
    ClearRecords(spareRows_, static_cast<std::size_t>(std::min(std::max(rowsetSize_, 1), BufferCount() + 1)));
  else
    ClearRecords();
  takeRows(*rereadRows_);
}

namespace {
// The values of `columns` (every one when empty) as one text, to find the
// records whose values those may be; the values themselves then tell.
String identityText(const std::vector<rtl::Variant>& values, const std::vector<std::size_t>& columns) {
  String text;
  auto add = [&](std::size_t c) {
    if (c >= values.size()) return;
    const rtl::Variant& v = values[c];
    text += rtl::IntToStr(static_cast<Int64>(rtl::VarType(v)));
    text += u':';
    try {
      text += rtl::VarToStr(v);
    } catch (const rtl::Exception&) {
      // A value with no text (a blob's bytes): its type alone sorts it.
    }
    text += u'\x1f';
  };
  if (columns.empty())
    for (std::size_t c = 0; c < values.size(); ++c) add(c);
  else
    for (std::size_t c : columns) add(c);
  return text;
}

bool sameIdentity(const std::vector<rtl::Variant>& a, const std::vector<rtl::Variant>& b,
                  const std::vector<std::size_t>& columns) {
  auto same = [&](std::size_t c) {
    if (c >= a.size() || c >= b.size()) return c >= a.size() && c >= b.size();
    try {
      return a[c] == b[c];
    } catch (const rtl::Exception&) {
      return false;
    }
  };
  if (columns.empty()) {
    if (a.size() != b.size()) return false;
    for (std::size_t c = 0; c < a.size(); ++c)
      if (!same(c)) return false;
    return true;
  }
  return std::all_of(columns.begin(), columns.end(), same);
}
}  // namespace

void TQuery::refreshRecords() {
  if (UpdatesPending()) db::DatabaseError(u"The query has changes not yet applied", this);
  // The records held with their values, and how many were read from the top
  // (those past a jump's gap lie elsewhere in the source).
  std::vector<TRowId> held;
  int fromTop = 0;
  for (int i = 0, n = StoreCount(); i < n; ++i) {
    const TRowId id = StoreRowId(i);
    if (gapFirstId_ == 0 || id < gapFirstId_) fromTop = i + 1;
    if (!RecordUnread(id)) held.push_back(id);
  }
  TRowId current = 0;
  if (const db::TBookmark mark = GetBookmark(); mark.size() == sizeof current)
    std::memcpy(&current, mark.data(), sizeof current);
  if (current >= gapFirstId_ && gapFirstId_ != 0) current = 0;  // kept by its number
  // As readAgain: the old statement ends first; should the new one fail,
  // the records stay and the rest of their rows are found again later.
  if (cursor_) cursor_->Release();
  // Rows come and go before those read: a page more finds them shifted.
  const std::size_t page = static_cast<std::size_t>(std::max(rowsetSize_, 1));
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(fromTop) + page, INT_MAX);
  std::vector<std::size_t> engineKey;
  OpenedRows rows = openRows(static_cast<int>(first), false, &engineKey);
  if (static_cast<int>(rows.ColumnCount) != FieldDefs()->Count())
    db::DatabaseError(u"The statement's columns changed", this);

  // The key: KeyFields when it names fields of the result, else the engine's.
  std::vector<std::size_t> key;
  for (const String& name : db::SplitFieldNames(keyFields_)) {
    db::TFieldDef* def = FieldDefs()->FindDef(name);
    if (def == nullptr) {
      key.clear();
      break;
    }
    key.push_back(static_cast<std::size_t>(def->Index()));
  }
  if (key.empty()) key = engineKey;

  // The records by their key's text, in store order: rows alike in the key
  // (without one, in every value) take them in turn.
  std::unordered_map<String, std::vector<TRowId>> byKey;
  byKey.reserve(held.size());
  for (TRowId id : held)
    if (const db::TMemRecord* rec = FindRecord(id)) byKey[identityText(rec->Values, key)].push_back(id);
  std::vector<TRowId> ids;
  std::size_t added = 0;  // rows no record stands for
  bool currentFound = current == 0;
  auto match = [&] {
    for (std::size_t r = ids.size(); r < rows.Rows.size(); ++r) {
      TRowId id = 0;
      auto it = byKey.find(identityText(rows.Rows[r], key));
      if (it != byKey.end()) {
        std::vector<TRowId>& candidates = it->second;
        for (auto c = candidates.begin(); c != candidates.end(); ++c) {
          const db::TMemRecord* rec = FindRecord(*c);
          if (rec && sameIdentity(rec->Values, rows.Rows[r], key)) {
            id = *c;
            candidates.erase(c);
            break;
          }
        }
        if (candidates.empty()) byKey.erase(it);
      }
      ids.push_back(id);
      if (id == 0) ++added;
      if (id != 0 && id == current) currentFound = true;
    }
  };
  match();
  // Each row added before the current record moves it one further: read on
  // as far, until it is found.
  while (!currentFound && rows.Cursor && rows.Rows.size() < first + added) {
    const std::size_t before = rows.Rows.size();
    connection_->Fetch(*rows.Cursor, first + added - before, rows.Rows);
    if (rows.Cursor->Ended()) rows.Cursor.reset();
    if (rows.Rows.size() == before) break;
    match();
  }
  takeRows(rows, &ids);
}

void TQuery::SetSourceOrder(const std::vector<TSourceOrderField>& fields) {
  if (Active() && !CanSourceOrder()) db::DatabaseError(u"The statement's own order names no result column", this);
  std::vector<TSourceOrderField> old = std::exchange(sourceOrder_, fields);
  if (!Active()) return;
  try {
    readAgain();
  } catch (...) {
    sourceOrder_ = std::move(old);
    throw;
  }
}

void TQuery::SetSourceFilter(const String& filter, db::TFilterOptions options) {
  // A text the filter language refuses never reaches the statement.
  std::unique_ptr<db::TFilterExpression> parsed =
      filter.empty() ? nullptr : db::TFilterExpression::Parse(filter, options);
  String oldFilter = std::exchange(sourceFilter_, filter);
  const db::TFilterOptions oldOptions = std::exchange(sourceFilterOptions_, options);
  std::unique_ptr<db::TFilterExpression> oldParsed = std::exchange(sourceFilterExpression_, std::move(parsed));
  if (!Active()) return;
  try {
    readAgain();
  } catch (...) {
    sourceFilter_ = std::move(oldFilter);
    sourceFilterOptions_ = oldOptions;
    sourceFilterExpression_ = std::move(oldParsed);
    throw;
  }
}

// A field's value as a statement binds it (query.cpp).
BindValue BindField(db::TFieldType type, const rtl::Variant& v);

namespace {
bool isTime(db::TFieldType type) {
  using enum db::TFieldType;
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// A row's value as the place count compares it with the stored ones. A time
// given as text (as the driver read it) goes as it is; one with milliseconds
// goes with them, where the wire form of a time drops them: a row tied with
// the given one on its stored time stays tied.
BindValue seekBind(db::TFieldType type, const rtl::Variant& v) {
  using enum db::TFieldType;
  const bool time = type == ftTime || type == ftDateTime || type == ftTimeStamp;
  if (!time && type != ftDate) return BindField(type, v);
  if (const String* text = v.StringPtr()) return BindValue::Text(*text);
  if (!time || rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return BindField(type, v);
  const rtl::TDateTime stamp = rtl::VarToDateTime(v);
  rtl::Word h = 0, m = 0, s = 0, ms = 0;
  rtl::DecodeTime(stamp, h, m, s, ms);
  if (ms == 0) return BindField(type, v);
  const std::string text = FormatIsoDateTimeMs(stamp);
  return BindValue::Text(rtl::Utf8ToString(type == ftTime ? text.substr(11) : text));
}
}  // namespace

DriverCursor::PlaceSeek TQuery::placeSeek(const OpenedRows& opened) const {
  if (connection_ == nullptr || opened.CountBinds.size() < parsed_.Names.size()) return {};
  // The terms of the order the rows are read in: the source order's, then
  // the statement's own.
  struct Term {
    std::size_t column;
    String name;
    bool ascending;
    bool nullsFirst;
    db::TFieldType type;
  };
  std::vector<Term> terms;
  db::TFieldDefs* defs = FieldDefs();
  for (const TSourceOrderField& f : sourceOrder_) {
    db::TFieldDef* def = defs->FindDef(f.FieldName);
    if (def == nullptr) return {};
    // A NULL sorts below every value, as sourceSql writes it.
    terms.push_back({static_cast<std::size_t>(def->Index()), QuoteSqlIdentifier(def->Name()), !f.Descending,
                     !f.Descending, def->DataType()});
  }
  std::vector<String> own;
  if (!ownOrderTerms(own)) return {};
  // The server sorts NULL above every value unless told, the embedded
  // engine below.
  const bool nullsHigh = connection_->Driver() == DriverKind::PostgreSQL;
  for (const String& term : own) {
    std::vector<SourceToken> tokens;
    if (!sourceTokens(term, tokens) || tokens.empty() || tokens[0].kind != SourceToken::Kind::Number) return {};
    Int64 position = 0;
    if (!rtl::TryStrToInt64(tokens[0].text, position) || position < 1 || position > defs->Count()) return {};
    bool ascending = true;
    int nulls = 0;  // 1 first, 2 last, 0 as the engine sorts them
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      if (sourceIsWord(tokens[i], u"DESC")) ascending = false;
      if (sourceIsWord(tokens[i], u"FIRST")) nulls = 1;
      if (sourceIsWord(tokens[i], u"LAST")) nulls = 2;
    }
    db::TFieldDef* def = defs->Items(static_cast<int>(position - 1));
    const bool nullsFirst = nulls != 0 ? nulls == 1 : ascending != nullsHigh;
    terms.push_back({static_cast<std::size_t>(position - 1), QuoteSqlIdentifier(def->Name()), ascending, nullsFirst,
                     def->DataType()});
  }
  if (terms.empty()) return {};
  const ParamMarkerStyle style = connection_->ParamMarkers();
  // The count the rows were opened with, narrowed to the rows up to the
  // given one; the statement's own values are bound when the seek runs.
  if (opened.Binds.size() < parsed_.Names.size()) return {};
  std::string count = opened.CountSql + (opened.CountFiltered ? " and (" : " where (");
  const auto values = static_cast<std::ptrdiff_t>(parsed_.Names.size());
  std::vector<BindValue> base(opened.CountBinds.begin() + values, opened.CountBinds.end());
  std::vector<BindValue> statementBinds(opened.Binds.begin(), opened.Binds.begin() + values);
  // The embedded engine orders a time by the text it is stored as, and the
  // records keep the time read from it: the rows' own spelling is looked up
  // in the rows the count reads ("(statement) src [where filter]").
  String rowsFrom;
  if (connection_->Driver() == DriverKind::SQLite) {
    constexpr std::string_view kCount = "select count(*) from ";
    if (opened.CountSql.starts_with(kCount))
      rowsFrom = rtl::Utf8ToString(opened.CountSql.substr(kCount.size())) +
                 (opened.CountFiltered ? u" and (" : u" where (");
  }
  return [count = std::move(count), base = std::move(base), terms = std::move(terms), style,
          statementBinds = std::move(statementBinds),
          rowsFrom = std::move(rowsFrom)](const std::vector<std::size_t>& key, const std::vector<rtl::Variant>& row,
                                          std::string& sql, std::vector<BindValue>& binds) {
    // Only an order that sets every row apart places a row that is gone.
    if (key.empty()) return false;
    for (std::size_t k : key)
      if (std::none_of(terms.begin(), terms.end(), [k](const Term& t) { return t.column == k; })) return false;
    binds = statementBinds;
    binds.insert(binds.end(), base.begin(), base.end());
    auto mark = [&](const rtl::Variant& v, db::TFieldType type) {
      binds.push_back(seekBind(type, v));
      return (style == ParamMarkerStyle::DollarNumber ? u"$" : u"?") + rtl::IntToStr(static_cast<Int64>(binds.size()));
    };
    // Rows no later than `row`: before it in the first term, or equal there
    // and no later in the rest.
    String upTo;
    String close;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      const Term& t = terms[i];
      if (t.column >= row.size()) return false;
      const rtl::Variant& v = row[t.column];
      const bool null = rtl::VarIsNull(v) || rtl::VarIsEmpty(v);
      // `bound`: the rows no later in this term alone, written so that an
      // index on the column reads only those.
      String before, equal, bound;
      if (null) {
        before = t.nullsFirst ? String(u"1 = 0") : t.name + u" IS NOT NULL";
        equal = t.name + u" IS NULL";
        bound = t.nullsFirst ? equal : String(u"1 = 1");
      } else {
        String value = mark(v, t.type);
        if (!rowsFrom.empty() && v.StringPtr() == nullptr && isTime(t.type)) {
          // The text the row itself is stored with, while it holds that
          // time; else that of a row holding it; else the time as the rows
          // of its day spell the gap between date and time. Each a query
          // of its own, run once.
          const String& c = t.name;
          const String same = u"julianday(" + c + u") = julianday(" + value + u")";
          String keyed;
          for (std::size_t k : key) {
            const auto term = std::find_if(terms.begin(), terms.end(), [k](const Term& e) { return e.column == k; });
            keyed += term->name + u" = " + mark(row[k], term->type) + u" AND ";
          }
          const int head = t.type == db::TFieldType::ftTime ? 8 : 10;
          const String prefix = u"substr(" + value + u", 1, " + rtl::IntToStr(static_cast<Int64>(head)) + u")";
          const String day = c + u" >= " + prefix + u" AND " + c + u" < " + prefix + u" || '~'";
          String spelt = value;
          if (t.type == db::TFieldType::ftDateTime || t.type == db::TFieldType::ftTimeStamp)
            spelt = prefix + u" || coalesce((select substr(" + c + u", 11, 1) from " + rowsFrom + c + u" > " +
                    prefix + u" AND " + c + u" < " + prefix + u" || '~' AND length(" + c +
                    u") > 10) limit 1), ' ') || substr(" + value + u", 12)";
          value = u"coalesce((select " + c + u" from " + rowsFrom + keyed + same + u")), (select min(" + c +
                  u") from " + rowsFrom + day + u" AND " + same + u")), " + spelt + u")";
        }
        before = t.name + (t.ascending ? u" < " : u" > ") + value;
        bound = t.name + (t.ascending ? u" <= " : u" >= ") + value;
        // A key column holds no NULL: its bound stays one an index reads.
        const bool keyed = std::find(key.begin(), key.end(), t.column) != key.end();
        if (t.nullsFirst && !keyed) {
          before = u"(" + t.name + u" IS NULL OR " + before + u")";
          bound = u"(" + t.name + u" IS NULL OR " + bound + u")";
        }
        equal = t.name + u" = " + value;
      }
      if (i + 1 == terms.size()) {
        upTo += bound;
      } else {
        upTo += bound + u" AND (" + before + u" OR (" + equal + u" AND (";
        close += u")))";
      }
    }
    sql = count + ToUtf8(upTo + close + u")");
    return true;
  };
}

bool TQuery::SourceDistinctValues(StringView fieldName, int limit, std::vector<rtl::Variant>& values) {
  values.clear();
  if (connection_ == nullptr || !Active()) return false;
  db::TFieldDef* def = FieldDefs()->FindDef(fieldName);
  if (def == nullptr) return false;
  if (!connection_->Connected()) connection_->Open();
  const ParamMarkerStyle style = connection_->ParamMarkers();
  const String name = QuoteSqlIdentifier(def->Name());
  String sql = u"select distinct " + name + u" from (" +
               sourceTrimmed(RewriteSqlParams(sql_->Text(), parsed_, style)) + u"\n) src order by 1 ASC NULLS FIRST";
  if (limit > 0) sql += u" limit " + rtl::IntToStr(static_cast<Int64>(limit));
  ResultSet rows = connection_->Execute(std::string_view(ToUtf8(sql)), bindParams());
  values.reserve(rows.Rows.size());
  for (auto& row : rows.Rows)
    if (!row.empty()) values.push_back(std::move(row[0]));
  return true;
}

}  // namespace dac
