/*
 * Looks up boolean and entity texts in tables that the first request creates and
 * dxXMLDocFinalization frees; a later request makes them again.
 */
#include "lib/core/dxXMLDoc.h"

#include <array>
#include <memory>
#include <utility>

namespace core {
namespace {

struct XMLDocTables {
  std::array<rtl::String, 2> boolTexts{u"false", u"true"};
  std::array<std::pair<rtl::Char, rtl::String>, 8> entities{{
      {u'&', u"&amp;"},
      {u'<', u"&lt;"},
      {u'>', u"&gt;"},
      {u'"', u"&quot;"},
      {u'\'', u"&apos;"},
      {u'\t', u"&#9;"},
      {u'\n', u"&#10;"},
      {u'\r', u"&#13;"},
  }};
};

std::unique_ptr<XMLDocTables>& xmlDocTablesSlot() {
  static std::unique_ptr<XMLDocTables> tables;
  return tables;
}

XMLDocTables& xmlDocTables() {
  auto& slot = xmlDocTablesSlot();
  if (!slot) slot = std::make_unique<XMLDocTables>();
  return *slot;
}

}  // namespace

// The reference points into the tables and dies with dxXMLDocFinalization, so don't keep it;
// dxXMLEntityText returns a copy.
const rtl::String& dxXMLBoolText(bool value) { return xmlDocTables().boolTexts[value ? 1 : 0]; }

rtl::String dxXMLEntityText(rtl::Char c) {
  for (const auto& [character, text] : xmlDocTables().entities)
    if (character == c) return text;
  return {};
}

bool dxXMLDocTablesAllocated() { return xmlDocTablesSlot() != nullptr; }

void dxXMLDocFinalization() { xmlDocTablesSlot().reset(); }

}  // namespace core
