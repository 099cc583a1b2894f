#pragma once
// What a filtered control offers the filter builder: its filterable items
// (captions, links with their identifiers and names, field names, editor
// properties, value types) and the criteria the builder edits and applies.
// The builder never owns the control behind it.
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxFilter.h"
#include "lib/editors/cxEdit.h"
#include "platform/rtl/ustring.h"

namespace lists {

class IcxFilterControl {
 public:
  virtual rtl::String GetCaption(int AIndex) = 0;
  virtual int GetCount() = 0;
  virtual data::TcxFilterCriteria* GetCriteria() = 0;
  virtual rtl::TObject* GetItemLink(int AIndex) = 0;
  virtual int GetItemLinkID(int AIndex) = 0;
  virtual rtl::String GetItemLinkName(int AIndex) = 0;
  virtual rtl::String GetFieldName(int AIndex) = 0;
  virtual editors::TcxCustomEditProperties* GetProperties(int AIndex) = 0;
  virtual data::TcxValueTypeClass GetValueType(int AIndex) = 0;

 protected:
  ~IcxFilterControl() = default;
};

}  // namespace lists
