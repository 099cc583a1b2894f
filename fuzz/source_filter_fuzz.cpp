// Column filters given to a query's source: random operators and typed
// values (quotes, wildcards, escapes, letters of either case) written as
// filter criteria write them, run by the embedded engine inside the
// query's statement, against the same filter applied in memory to the same
// rows. The statement's text may never carry a value, and the two row sets
// must be the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/db/filter.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"
#include "fuzz/run_folder.h"

namespace {

using rtl::String;

// What a typed value is made of: no surrogates, so that code unit and code
// point order agree.
const char16_t kSourceFilterAlphabet[] = u"aAbBzZ09 %_\\'\"*?[]-.,çÇãÃßéÉ~";

// Stored texts: every character class of the alphabet, NULLs, case pairs.
const char* const kSourceFilterTexts[] = {
    "abc",  "ABC", "a%b", "a_b", "a\\b", "O'Brien", "50% off", "ação", "AÇÃO", "straße", "STRASSE",
    "[x]",  "x*y", "é",   "É",   "",     nullptr,   "a'b%c_d", "zz",   "Zz",   "09",     "-1.5",
};

struct SourceFilterWorld {
  std::filesystem::path folder;
  std::unique_ptr<dac::TConnection> conn;
  std::unique_ptr<dac::TQuery> all;    // every row, in memory
  std::unique_ptr<dac::TQuery> query;  // filtered at the source

  SourceFilterWorld() {
    // The database's folder is the run's own, removed when the run ends.
    folder = fuzzfolder::RunFolder("source_filter_fuzz");
    conn = std::make_unique<dac::TConnection>(nullptr);
    conn->SetDriverName(u"SQLite");
    conn->Params().Add(u"DATABASE=FUZZ");
    conn->Params().Add(u"USER_NAME=fuzz");
    conn->Params().Add(u"Directory=" + rtl::Utf8ToString(folder.string()));
    conn->Open();
    conn->ExecSQL(u"create table rows_ (id integer primary key, txt varchar(40), num integer)");
    int id = 0;
    for (const char* text : kSourceFilterTexts) {
      ++id;
      const rtl::Variant num = id % 5 == 0 ? rtl::Null() : rtl::Variant(id * 7 % 11 - 3);
      conn->ExecSQL(u"insert into rows_ values (:id, :txt, :num)",
                    {rtl::Variant(id), text ? rtl::Variant(rtl::Utf8ToString(text)) : rtl::Null(), num});
    }
    all = make(u"select * from rows_ where id > :min order by 1 desc");
    all->Open();
    query = make(u"select * from rows_ where id > :min order by 1 desc");
    query->Open();
  }

  std::unique_ptr<dac::TQuery> make(const String& sql) {
    auto q = std::make_unique<dac::TQuery>(nullptr);
    q->SetConnection(conn.get());
    q->SQL().SetText(sql);
    q->ParamByName(u"min")->SetAsInteger(0);
    return q;
  }
};

class SourceFilterInput {
 public:
  SourceFilterInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool more() const { return pos_ < size_; }
  String text(int maxLength) {
    String s;
    const int length = byte() % (maxLength + 1);
    const std::size_t alphabet = sizeof kSourceFilterAlphabet / sizeof kSourceFilterAlphabet[0] - 1;
    for (int i = 0; i < length; ++i) s += kSourceFilterAlphabet[static_cast<std::size_t>(byte()) % alphabet];
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// One condition as the criteria write it for a dataset (their blank tests,
// quoted texts, LIKE with an ESCAPE clause when a wildcard is literal).
String sourceFilterCondition(SourceFilterInput& in) {
  const bool onText = in.byte() % 3 != 0;
  const String field = onText ? u"txt" : u"num";
  const auto value = [&] {
    if (onText) return rtl::QuotedStr(in.text(6));
    return rtl::IntToStr(static_cast<rtl::Int64>(in.byte() % 13) - 4);
  };
  switch (in.byte() % 11) {
    case 0: return field + u" = " + value();
    case 1: return field + u" <> " + value();
    case 2: return field + u" < " + value();
    case 3: return field + u" >= " + value();
    case 4: return field + u" IS NULL";
    case 5: return u"NOT (" + field + u" IS NULL)";
    case 6: return field + u" BETWEEN " + value() + u" AND " + value();
    case 7: return field + u" IN (" + value() + u", " + value() + u")";
    case 8:
    case 9: {
      String pattern = in.text(6);
      String test = (in.byte() % 2 ? u"txt NOT LIKE " : u"txt LIKE ") + rtl::QuotedStr(pattern);
      if (in.byte() % 2) test += u" ESCAPE '\\'";
      return test;
    }
    default: return u"(" + field + u" IS NULL) OR (" + field + u" > " + value() + u")";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SourceFilterWorld* world = new SourceFilterWorld;
  SourceFilterInput in(data, size);
  const db::TFilterOptions options = in.byte() % 2 ? db::TFilterOptions{db::foNoPartialCompare, db::foCaseInsensitive}
                                                   : db::TFilterOptions{db::foNoPartialCompare};
  String filter = sourceFilterCondition(in);
  while (in.more() && filter.size() < 400) {
    const int join = in.byte() % 3;
    String next = sourceFilterCondition(in);
    filter = join == 0 ? u"(" + filter + u") AND (" + next + u")"
           : join == 1 ? u"(" + filter + u") OR (" + next + u")"
                       : u"NOT (" + filter + u") AND (" + next + u")";
  }

  // In memory: the filter over every row.
  std::unique_ptr<db::TFilterExpression> expr;
  try {
    expr = db::TFilterExpression::Parse(filter, options);
  } catch (const db::EDatabaseError&) {
    return 0;  // a text the language refuses never reaches a statement
  }
  dac::TQuery& all = *world->all;
  const rtl::TFormatSettings& fs = all.FormatSettings();
  std::vector<db::TField*> fields;
  for (const String& name : expr->FieldNames()) fields.push_back(all.FieldByName(name));
  std::vector<int> expected;
  for (all.First(); !all.Eof(); all.Next())
    if (expr->Evaluate([&](int i) { return fields[static_cast<std::size_t>(i)]->Value(); }, fs))
      expected.push_back(all.FieldByName(u"id")->AsInteger());

  // At the source.
  dac::TQuery& q = *world->query;
  q.SetSourceFilter(filter, options);
  std::vector<dac::BindValue> binds;
  const String sql = q.SourceSQL(&binds);
  // No typed text reaches the statement: past the LIKE escape clauses no
  // quote is left in it.
  String words = sql;
  for (std::size_t at; (at = words.find(u"ESCAPE '\\'")) != String::npos;) words.erase(at, 10);
  if (words.find(u'\'') != String::npos) std::abort();
  std::vector<int> got;
  for (q.First(); !q.Eof(); q.Next()) got.push_back(q.FieldByName(u"id")->AsInteger());
  if (got != expected) {
    std::fprintf(stderr, "source filter: %s\nstatement: %s\nsource rows:", rtl::StringToUtf8(filter).c_str(),
                 rtl::StringToUtf8(sql).c_str());
    for (int id : got) std::fprintf(stderr, " %d", id);
    std::fprintf(stderr, "\nin memory:");
    for (int id : expected) std::fprintf(stderr, " %d", id);
    std::fprintf(stderr, "\n");
    std::abort();
  }
  return 0;
}
