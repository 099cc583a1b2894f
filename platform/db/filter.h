#pragma once
// The language of a dataset's Filter text:
//   expr    := term { OR term }          term := factor { AND factor }
//   factor  := NOT factor | '(' expr ')' | operand [ test ]
//   test    := op operand | IS [NOT] NULL | [NOT] LIKE operand [ ESCAPE 'c' ]
//            | [NOT] BETWEEN operand AND operand | [NOT] IN '(' [ operand { ',' operand } ] ')'
//   op      := = | <> | != | < | > | <= | >=
//   operand := field name | [field name] | "field name" | 'text' | number | NULL | TRUE | FALSE
// Keywords ignore case. Inside brackets a "]" is written twice, inside
// double quotes a '"' twice, inside single quotes a "'" twice. A text
// compared with = (or <>, or IN) that ends in '*' matches values starting
// with the rest, unless foNoPartialCompare is set; foCaseInsensitive compares
// texts (LIKE too) folded to upper case, code unit by code unit. LIKE's '%'
// stands for any run of characters (the empty one too), '_' for exactly one;
// after ESCAPE 'c', c makes the character after it stand for itself (c at
// the pattern's end stands for nothing). A text compared with
// a date reads year first ('2024-03-04', '2024-03-04 10:30:00', '... .250')
// whatever the settings; any other text by the settings' date order.
//
// NULL: "= NULL" and "<> NULL" test for a null value (as IS NULL and IS NOT
// NULL do), since that is how filter criteria write their blank tests.
// Every other comparison with a null value is unknown, as in SQL: NOT keeps
// it unknown and only a true expression passes, so a record whose field is
// null passes neither "F = 1" nor "F <> 1", neither LIKE nor NOT LIKE.
// Text is untrusted: every fault is an EDatabaseError, and nesting depth and
// length are bounded.
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/dbtypes.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/owned.h"

namespace db {

// Where TFilterExpression::WriteSql writes a condition: the statement's
// names for fields, its parameters and the engine's few words that differ.
class TFilterSqlTarget {
 public:
  enum class TFieldKind { Text, Number, Boolean, Date, Time, DateTime, Other };
  virtual ~TFilterSqlTarget() = default;
  // The statement's (quoted) reference to a field the expression names and
  // its kind; EDatabaseError for a field the statement has not.
  virtual String FieldRef(const String& name, TFieldKind& kind) = 0;
  // Adds a value to the statement's parameters (as a value of `kind`) and
  // answers its placeholder: no value is ever written into the text.
  virtual String Param(const Variant& value, TFieldKind kind) = 0;
  // `sql` folded to upper case the way the filter folds texts.
  virtual String Upper(const String& sql) = 0;
  // `sql` as text.
  virtual String AsText(const String& sql) = 0;
  // The engine's LIKE ignores ASCII case whatever is asked (SQLite): a
  // case-sensitive LIKE is then written with GLOB.
  virtual bool LikeFoldsCase() const = 0;
};

class TFilterExpression {
 public:
  // Raises EDatabaseError on a syntax error, naming the position.
  static std::unique_ptr<TFilterExpression> Parse(StringView text, TFilterOptions options = {});
  ~TFilterExpression();

  // The distinct field names the expression reads, in first-use order; the
  // reader passed to Evaluate is asked for them by index into this list.
  const std::vector<String>& FieldNames() const { return fieldNames_; }
  TFilterOptions Options() const { return options_; }

  // `value(i)` gives the record's value of FieldNames()[i]; texts compared
  // with dates and numbers convert through `fs`.
  bool Evaluate(const std::function<Variant(int)>& value, const rtl::TFormatSettings& fs) const;

  // The expression as an SQL condition that keeps the rows Evaluate keeps:
  // SQL's three values are the filter's, texts compared with dates and
  // numbers are read as Evaluate reads them (through `fs`), LIKE patterns
  // are rewritten with a backslash as their escape, and parts without a field are
  // worked out here. Every constant becomes a parameter of `target`.
  // Empty for an empty expression.
  String WriteSql(TFilterSqlTarget& target, const rtl::TFormatSettings& fs) const;

  struct Node;

 private:
  TFilterExpression() = default;
  std::vector<String> fieldNames_;
  TFilterOptions options_;
  rtl::OwnedPtr<Node> root_;
  friend class FilterParser;
};

}  // namespace db
