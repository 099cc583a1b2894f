// The record-based view's stored filter and recent filters: written as
// "Hex:" texts of their criteria streams, read back at the end of a restore.
#include <string>
#include <vector>

#include "lib/core/cxStorage.h"
#include "lib/core/dxCore.h"
#include "lib/data/cxDataFilter.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridFilterValues.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

namespace grid {

using core::AnsiString;

namespace {

constexpr char16_t kFilterActive[] = u"FilterActive";
constexpr char16_t kFilter[] = u"Filter";
constexpr char16_t kFilterMRUItem[] = u"FilterMRUItem";

bool startsWith(const String& AText, const char16_t* APrefix) {
  return AText.compare(0, std::char_traits<char16_t>::length(APrefix), APrefix) == 0;
}

bool isHexDigit(char16_t C) {
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

// The bytes of a stored criteria text: empty, or "Hex:" and whole pairs of
// hexadecimal digits. Anything else is refused, so that the storage offers
// it to its error handler and the view's filter is left alone.
AnsiString decodeFilterText(const String& AName, const rtl::Variant& AValue) {
  const String text = rtl::VarToStr(AValue);
  if (text.empty()) return AnsiString();
  if (!startsWith(text, u"Hex:") || (text.size() - 4) % 2 != 0)
    throw core::EPropertyConvertError(u"The stored value of \"" + AName + u"\" is not a hexadecimal text");
  for (size_t i = 4; i < text.size(); ++i)
    if (!isHexDigit(text[i]))
      throw core::EPropertyConvertError(u"The stored value of \"" + AName + u"\" is not a hexadecimal text");
  return core::dxHexToBin(rtl::StringView(text).substr(4));
}

String encodeFilter(data::TcxFilterCriteria* AFilter) {
  std::unique_ptr<rtl::TMemoryStream> stream = GetFilterStream(AFilter);
  return core::StreamToString(stream.get());
}

// A criteria made by the data controller from stored bytes; none is made
// from no bytes. A stream that cannot be read raises.
std::unique_ptr<data::TcxDataFilterCriteria> readFilter(data::TcxCustomDataController* ADataController,
                                                        const AnsiString& ABytes) {
  std::unique_ptr<data::TcxDataFilterCriteria> filter = ADataController->CreateFilter();
  if (ABytes.empty()) return filter;
  rtl::TMemoryStream stream;
  stream.WriteBuffer(ABytes.data(), static_cast<rtl::Int64>(ABytes.size()));
  stream.SetPosition(0);
  filter->ReadData(&stream);
  return filter;
}

}  // namespace

struct TcxCustomGridTableView::TcxGridRestoredFilter {
  bool HasActive = false;
  bool Active = false;
  bool HasFilter = false;
  AnsiString Filter;
  bool HasMRUItems = false;
  // A refused entry keeps the whole recent list as it was.
  bool MRUItemRefused = false;
  std::vector<AnsiString> MRUItems;
};

void TcxCustomGridTableView::TcxGridRestoredFilterDeleter::operator()(TcxGridRestoredFilter* AFilter) const {
  delete AFilter;
}

void TcxCustomGridTableView::ResetRestoredFilter(bool ANew) {
  FRestoredFilter.reset(ANew ? new TcxGridRestoredFilter : nullptr);
}

bool TcxCustomGridTableView::GetProperties(rtl::TStrings* AProperties) {
  if (StorageOptions().contains(TcxGridStorageOption::gsoUseFilter)) {
    AProperties->Add(kFilterActive);
    AProperties->Add(kFilter);
    if (Filtering()->MRUItemsList())
      for (int i = Filtering()->MRUItems()->Count() - 1; i >= 0; --i)
        AProperties->Add(kFilterMRUItem + rtl::IntToStr(i));
  }
  return TcxCustomGridView::GetProperties(AProperties);
}

void TcxCustomGridTableView::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == kFilterActive) {
    AValue = rtl::Variant(DataController()->Filter()->Active());
  } else if (AName == kFilter) {
    AValue = rtl::Variant(encodeFilter(DataController()->Filter()));
  } else if (startsWith(AName, kFilterMRUItem)) {
    const String digits = AName.substr(std::char_traits<char16_t>::length(kFilterMRUItem));
    const int index = rtl::StrToIntDef(digits, -1);
    TcxGridFilterMRUItems* items = Filtering()->MRUItems();
    if (index >= 0 && index < items->Count()) AValue = rtl::Variant(encodeFilter(items->Items(index)->Filter()));
  } else {
    TcxCustomGridView::GetPropertyValue(AName, AValue);
  }
}

void TcxCustomGridTableView::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  // Without the filter among the options a stored filter is passed over.
  TcxGridRestoredFilter* restored =
      StorageOptions().contains(TcxGridStorageOption::gsoUseFilter) ? FRestoredFilter.get() : nullptr;
  const bool filterName = AName == kFilterActive || AName == kFilter || startsWith(AName, kFilterMRUItem);
  if (filterName && !restored) return;
  if (AName == kFilterActive) {
    const bool active = core::StringToBoolean(rtl::VarToStr(AValue));
    if (restored) {
      restored->HasActive = true;
      restored->Active = active;
    }
  } else if (AName == kFilter) {
    AnsiString bytes = decodeFilterText(AName, AValue);
    if (restored) {
      restored->HasFilter = true;
      restored->Filter = std::move(bytes);
    }
  } else if (startsWith(AName, kFilterMRUItem)) {
    AnsiString bytes;
    try {
      bytes = decodeFilterText(AName, AValue);
    } catch (...) {
      if (restored) restored->MRUItemRefused = true;
      throw;
    }
    if (restored) {
      restored->HasMRUItems = true;
      restored->MRUItems.push_back(std::move(bytes));
    }
  } else {
    TcxCustomGridView::SetPropertyValue(AName, AValue);
  }
}

void TcxCustomGridTableView::ApplyRestoredFilter() {
  TcxGridRestoredFilter* restored = FRestoredFilter.get();
  if (!restored) return;
  data::TcxCustomDataController* dc = DataController();
  // The items exist only now, so the streams are read here; one that
  // cannot be read leaves its filter or the recent list as it was, and the
  // others still apply.
  std::exception_ptr failure;
  if (restored->HasFilter) {
    try {
      std::unique_ptr<data::TcxDataFilterCriteria> filter = readFilter(dc, restored->Filter);
      const bool active = dc->Filter()->Active();
      dc->Filter()->Assign(filter.get());
      dc->Filter()->SetActive(active);
    } catch (const rtl::Exception&) {
      failure = std::current_exception();
    }
  }
  if (restored->HasActive) dc->Filter()->SetActive(restored->Active);
  if (restored->HasMRUItems && !restored->MRUItemRefused) {
    try {
      std::vector<std::unique_ptr<data::TcxDataFilterCriteria>> filters;
      filters.reserve(restored->MRUItems.size());
      for (const AnsiString& bytes : restored->MRUItems) filters.push_back(readFilter(dc, bytes));
      TcxGridFilterMRUItems* items = Filtering()->MRUItems();
      const bool allowDuplicates = items->AllowDuplicates();
      items->BeginUpdate();
      TryFinally(
          [&] {
            items->Clear();
            items->SetAllowDuplicates(true);
            for (auto& filter : filters) items->Add(filter.get());
          },
          [&] {
            items->SetAllowDuplicates(allowDuplicates);
            items->EndUpdate();
          });
    } catch (const rtl::Exception&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace grid
