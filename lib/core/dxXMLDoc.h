#pragma once
// The two constant tables of the document unit: the texts of a boolean value
// and the entity texts of the characters that a document cannot hold as they
// are. They are made on first use and released by the unit's stop.
#include "platform/rtl/types.h"

namespace core {

// "false" or "true".
const rtl::String& dxXMLBoolText(bool value);
// The entity text of a service character ("&amp;" for '&', "&#10;" for a
// line feed); empty for any other character.
rtl::String dxXMLEntityText(rtl::Char c);
// Whether the tables are held now.
bool dxXMLDocTablesAllocated();

// The unit's stop: releases both tables.
void dxXMLDocFinalization();

}  // namespace core
