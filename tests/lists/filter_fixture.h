/*
 * Backs a filter builder with data held in memory. An item table answers the link's queries by
 * index, and the criteria owned by that link turn an item's link object into its id or name and
 * back by scanning the same table. A builder needs the units scope alive before it is created and
 * until after it is freed. The byte helpers turn criteria or a builder into a string, so two
 * states compare with ==, and the row description does the same in readable form.
 */
#pragma once
// What the filter builder's tests and fuzz target share: a link to a fake filterable control
// (items of text, spin, date, check box and combo box properties, with
// identifiers and names), the link's own plain criteria, and a headless
// form with the editor units and the builder's unit running.
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxDataStorage.h"
#include "lib/data/cxFilter.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"

namespace lists::testing {

// One filterable item of the fake control.
struct FakeItem {
  rtl::String caption;
  int id;
  rtl::String name;
  std::unique_ptr<editors::TcxCustomEditProperties> properties;
  data::TcxValueTypeClass valueType;
  // The object is empty: its address is the item's identity, stored in conditions and compared by
  // the lookups. Add's initializer list stops at valueType, so this default runs and gives the
  // item an object of its own.
  std::unique_ptr<rtl::TObject> link = std::make_unique<rtl::TObject>();
};

// Declared ahead because the two classes need each other: the criteria keep a pointer to the link,
// and the link holds criteria by value. The criteria's methods that call the link are therefore
// defined after it.
class FakeFilterLink;

// The filtered control's own criteria: items travel by the link's ids and names.
class FakeLinkCriteria : public data::TcxFilterCriteria {
 public:
  // Stores the pointer without using it, so the link can pass itself while it is still being
  // constructed. The link is not owned and must outlive the criteria.
  explicit FakeLinkCriteria(FakeFilterLink* ALink) : FLink(ALink) {}
  std::unique_ptr<data::TcxFilterCriteriaItem> CreateItem(data::TcxFilterCriteriaItemList* AParent,
                                                          rtl::TObject* AItemLink,
                                                          data::TcxFilterOperatorKind AKind, const rtl::Variant& AValue,
                                                          const rtl::String& ADisplay) override;
  int GetIDByItemLink(rtl::TObject* AItemLink) override;
  rtl::String GetNameByItemLink(rtl::TObject* AItemLink) override;
  rtl::TObject* GetItemLinkByID(int AID) override;
  rtl::TObject* GetItemLinkByName(const rtl::String& AName) override;

 private:
  FakeFilterLink* FLink;
};

class FakeCondition : public data::TcxFilterCriteriaItem {
 public:
  using data::TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  // Null for any record: these conditions serve to be built, streamed and compared, not to be
  // matched against data.
  rtl::Variant GetDataValue(rtl::Int64) override { return rtl::Null(); }
};

class FakeFilterLink : public rtl::TComponent, public IcxFilterControl {
 public:
  explicit FakeFilterLink(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner), criteria(this) {}
  // The standard five: a text, a spin number, a date, a check box and a
  // pump picked from a combo box's list ("1" to "8").
  void AddStandardItems() {
    // Tests address items by position, so the order matters: index 0 has id 10 and index 4 has id
    // 14. Insert new items after these.
    Add(u"Produto", 10, u"Product", text(), data::TcxStringValueType::Instance());
    Add(u"Quantidade", 11, u"Quantity",
        std::unique_ptr<editors::TcxCustomEditProperties>(rtl::Create<editors_ext::TcxSpinEditProperties>(nullptr)),
        data::TcxIntegerValueType::Instance());
    Add(u"Data", 12, u"Date", text(), data::TcxDateTimeValueType::Instance());
    Add(u"Pago", 13, u"Paid",
        std::unique_ptr<editors::TcxCustomEditProperties>(rtl::Create<editors_ext::TcxCheckBoxProperties>(nullptr)),
        data::TcxBooleanValueType::Instance());
    auto pumps = std::unique_ptr<editors::TcxComboBoxProperties>(rtl::Create<editors::TcxComboBoxProperties>(nullptr));
    // The one-character strings "1" to "8" are the list's texts, while the item's value type is
    // integer.
    for (char16_t c = u'1'; c <= u'8'; ++c) pumps->Items()->Add(rtl::String(1, c));
    Add(u"Bomba", 14, u"Pump", std::move(pumps), data::TcxIntegerValueType::Instance());
  }
  // Takes ownership of the properties. Ids and names are not checked for duplicates; the lookups
  // below would return the first match.
  FakeItem& Add(const rtl::String& caption, int id, const rtl::String& name,
                std::unique_ptr<editors::TcxCustomEditProperties> properties, data::TcxValueTypeClass type) {
    items.push_back(std::make_unique<FakeItem>(FakeItem{caption, id, name, std::move(properties), type}));
    return *items.back();
  }
  static std::unique_ptr<editors::TcxCustomEditProperties> text() {
    return std::unique_ptr<editors::TcxCustomEditProperties>(rtl::Create<editors::TcxTextEditProperties>(nullptr));
  }
  // The index must lie between 0 and GetCount() - 1: unlike the at() calls below, this access does
  // not check it.
  rtl::TObject* LinkOf(int i) { return items[static_cast<size_t>(i)]->link.get(); }

  rtl::String GetCaption(int i) override { return items.at(static_cast<size_t>(i))->caption; }
  int GetCount() override { return static_cast<int>(items.size()); }
  data::TcxFilterCriteria* GetCriteria() override { return &criteria; }
  rtl::TObject* GetItemLink(int i) override { return LinkOf(i); }
  int GetItemLinkID(int i) override { return items.at(static_cast<size_t>(i))->id; }
  rtl::String GetItemLinkName(int i) override { return items.at(static_cast<size_t>(i))->name; }
  // Differs from the item name on purpose of telling them apart: Product has the field name
  // FProduct, which is what the filter text shows.
  rtl::String GetFieldName(int i) override { return u"F" + items.at(static_cast<size_t>(i))->name; }
  editors::TcxCustomEditProperties* GetProperties(int i) override {
    return items.at(static_cast<size_t>(i))->properties.get();
  }
  data::TcxValueTypeClass GetValueType(int i) override { return items.at(static_cast<size_t>(i))->valueType; }

  // Declared before the criteria and so destroyed after them, because conditions point at the
  // items' link objects. Holding items by pointer keeps the reference returned by Add valid when
  // the vector grows.
  std::vector<std::unique_ptr<FakeItem>> items;
  FakeLinkCriteria criteria;
};

// The factory through which criteria make their conditions. The caller receives ownership; the
// parent is only passed on to the constructor.
inline std::unique_ptr<data::TcxFilterCriteriaItem> FakeLinkCriteria::CreateItem(
    data::TcxFilterCriteriaItemList* AParent, rtl::TObject* AItemLink, data::TcxFilterOperatorKind AKind,
    const rtl::Variant& AValue, const rtl::String& ADisplay) {
  return std::make_unique<FakeCondition>(AParent, AItemLink, AKind, AValue, ADisplay);
}
inline int FakeLinkCriteria::GetIDByItemLink(rtl::TObject* AItemLink) {
  for (int i = 0; i < FLink->GetCount(); ++i)
    if (FLink->GetItemLink(i) == AItemLink) return FLink->GetItemLinkID(i);
  // An unknown link gives -1, which is none of the standard ids 10 to 14.
  return -1;
}
inline rtl::String FakeLinkCriteria::GetNameByItemLink(rtl::TObject* AItemLink) {
  for (int i = 0; i < FLink->GetCount(); ++i)
    if (FLink->GetItemLink(i) == AItemLink) return FLink->GetItemLinkName(i);
  return {};
}
// With the standard items, 13 gives the link at index 3, and 99 gives null.
inline rtl::TObject* FakeLinkCriteria::GetItemLinkByID(int AID) {
  for (int i = 0; i < FLink->GetCount(); ++i)
    if (FLink->GetItemLinkID(i) == AID) return FLink->GetItemLink(i);
  return nullptr;
}
// The whole name must compare equal. This is the item name, such as Product, not the caption
// Produto.
inline rtl::TObject* FakeLinkCriteria::GetItemLinkByName(const rtl::String& AName) {
  for (int i = 0; i < FLink->GetCount(); ++i)
    if (FLink->GetItemLinkName(i) == AName) return FLink->GetItemLink(i);
  return nullptr;
}

// The units a builder needs, started as the program starts them.
class FilterUnitsScope {
 public:
  // The text, mask and drop-down editors start in that order, and the builder's unit comes last,
  // once the editors it uses are running.
  FilterUnitsScope() {
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    editors::cxTextEditUnitStart();
    editors::cxMaskEditUnitStart();
    editors::cxDropDownEditUnitStart();
    editors_ext::cxSpinEditUnitStart();
    editors_ext::cxCheckBoxUnitStart();
    cxFilterControlUnitStart();
  }
  // Stops in exactly the reverse order of the constructor, so a unit started later is gone before
  // those started ahead of it. A unit added above needs its stop at the mirrored place here.
  ~FilterUnitsScope() {
    cxFilterControlUnitStop();
    editors_ext::cxCheckBoxUnitStop();
    editors_ext::cxSpinEditUnitStop();
    editors::cxDropDownEditUnitStop();
    editors::cxMaskEditUnitStop();
    editors::cxTextEditUnitStop();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
  }
  // A copy's destructor would stop the units a second time.
  FilterUnitsScope(const FilterUnitsScope&) = delete;
  FilterUnitsScope& operator=(const FilterUnitsScope&) = delete;
};

// The binary form of a criteria.
inline std::string CriteriaBytes(data::TcxFilterCriteria* ACriteria) {
  rtl::TMemoryStream stream;
  ACriteria->WriteData(&stream);
  // The length is passed explicitly because binary data may contain zero bytes, which would end a
  // C string early. The result is a copy, since the stream dies on return.
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// An error from SaveToStream passes through to the caller, for instance when a row is not ready.
inline std::string BuilderBytes(TcxCustomFilterControl* AControl) {
  rtl::TMemoryStream stream;
  AControl->SaveToStream(&stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

inline void LoadBytes(TcxCustomFilterControl* AControl, const std::string& ABytes) {
  rtl::TMemoryStream stream;
  stream.WriteBuffer(ABytes.data(), static_cast<rtl::Int64>(ABytes.size()));
  // Writing leaves the position at the end, so without this the load would find nothing to read.
  stream.SetPosition(0);
  AControl->LoadFromStream(&stream);
}

// One line per row: indent by level, then "group OR" or "Item operator v1|v2".
inline std::string DescribeRows(TcxCustomFilterControl* AControl) {
  std::string out;
  for (int i = 0; i < AControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = AControl->Rows(i);
    // Two spaces per level: a condition directly under the root gets two, one in a nested group
    // four.
    out += std::string(static_cast<size_t>(row->Level()) * 2, ' ');
    if (TcxGroupViewInfo* g = row->Group()) {
      // Operators are printed as their enum numbers, so reordering an enum changes the expected
      // strings in tests.
      out += "group " + std::to_string(static_cast<int>(g->BoolOperator()));
    } else if (TcxConditionViewInfo* c = row->Condition()) {
      out += rtl::StringToUtf8(c->ItemText()) + " " + std::to_string(static_cast<int>(c->Operator()));
      // A space precedes the first value and a bar each later one: 3 and 5 give " 3|5". A single
      // Null value leaves just the trailing space.
      for (int v = 0; v < c->Values()->Count(); ++v)
        out += (v ? "|" : " ") + rtl::StringToUtf8(rtl::VarToStr(c->Values()->Values(v)->Value));
    }
    out += "\n";
  }
  return out;
}

}  // namespace lists::testing
