/*
 * Builds the framework's database errors, names field types and splits field-name lists. Formatted
 * errors pass through DatabaseError, so both kinds get the same component prefix.
 */
#include "platform/db/dbtypes.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace db {

void DatabaseError(StringView message, const rtl::TComponent* component) {
  if (component && !component->Name().empty())
    throw EDatabaseError(component->Name() + u": " + String(message));
  throw EDatabaseError(String(message));
}

void DatabaseErrorFmt(StringView fmt, std::initializer_list<rtl::FormatArg> args,
                      const rtl::TComponent* component) {
  DatabaseError(rtl::Format(fmt, args), component);
}

// A name's position is its ordinal in TFieldType (ftBoolean is 5 in both), so a type added to the
// enumeration needs its name at the same place here. The table is built on the first call and
// shared afterwards.
const rtl::EnumInfo& FieldTypeEnumInfo() {
  static const rtl::EnumInfo info{
      u"TFieldType",
      {u"ftUnknown", u"ftString", u"ftSmallint", u"ftInteger", u"ftWord", u"ftBoolean",
       u"ftFloat", u"ftCurrency", u"ftBCD", u"ftDate", u"ftTime", u"ftDateTime", u"ftBytes",
       u"ftVarBytes", u"ftAutoInc", u"ftBlob", u"ftMemo", u"ftGraphic", u"ftFmtMemo",
       u"ftParadoxOle", u"ftDBaseOle", u"ftTypedBinary", u"ftCursor", u"ftFixedChar",
       u"ftWideString", u"ftLargeint", u"ftADT", u"ftArray", u"ftReference", u"ftDataSet",
       u"ftOraBlob", u"ftOraClob", u"ftVariant", u"ftInterface", u"ftIDispatch", u"ftGuid",
       u"ftTimeStamp", u"ftFMTBcd", u"ftFixedWideChar", u"ftWideMemo", u"ftOraTimeStamp",
       u"ftOraInterval", u"ftLongWord", u"ftShortint", u"ftByte", u"ftExtended",
       u"ftConnection", u"ftParams", u"ftStream", u"ftTimeStampOffset", u"ftObject",
       u"ftSingle"},
      0,
      false};
  return info;
}

String FieldTypeName(TFieldType type) {
  return rtl::GetEnumName(FieldTypeEnumInfo(), static_cast<int>(type));
}

std::vector<String> SplitFieldNames(StringView names) {
  std::vector<String> out;
  size_t start = 0;
  // For "id; nome" the first pass takes 0 to 2 and the second 3 to 8, trimmed to "nome"; start
  // becomes 9 and the loop ends. The <= admits an empty tail after a final ';', which is then
  // dropped.
  while (start <= names.size()) {
    size_t end = names.find(u';', start);
    if (end == StringView::npos) end = names.size();
    String name = rtl::Trim(names.substr(start, end - start));
    if (!name.empty()) out.push_back(std::move(name));
    start = end + 1;
  }
  return out;
}

}  // namespace db
