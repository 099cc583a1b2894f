// The item filter popup and the recent-filter popup.
#include "lib/grid/cxGridFilterPopup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>
#include <unordered_map>

#include "lib/core/cxCanvasText.h"
#include "lib/editors/cxButtons.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridStrs.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"

namespace grid {

using Kind = data::TcxFilterValueItemKind;

// ---- the list ----------------------------------------------------------------------------------------------

TcxGridFilterPopup* TcxGridFilterPopupListBox::GetPopup() const { return static_cast<TcxGridFilterPopup*>(Popup()); }

bool TcxGridFilterPopupListBox::HasCheck(int AItemIndex) { return GetPopup()->IsCheck(AItemIndex); }

// A separator row never takes a check. A row without an entry is left to the inherited answer
// alone.
bool TcxGridFilterPopupListBox::CanHaveCheck(int AItemIndex) {
  data::TcxFilterValueItem* entry = GetPopup()->Entry(AItemIndex);
  return TcxGridPopupListBox::CanHaveCheck(AItemIndex) && !(entry && entry->Kind() == Kind::fviMRUSeparator);
}

namespace {
// Past this many entries the list is not measured text by text (a million
// distinct values took seconds): see filterPopupWidestText.
constexpr int kFilterPopupMeasureAll = 4096;
// How many of the widest candidates are measured before the bound of the
// rest is taken.
constexpr size_t kFilterPopupMeasured = 512;

// The widest of many texts. Each text's width is bounded by the sum of its
// characters' advances (each character measured once); the texts are
// measured in the order of that bound until none left can be wider than the
// widest found, or until the budget is spent, when the bound of the widest
// left stands for the rest (a popup then at most a little wider than its
// widest text, as kerning and ligatures take width away). Texts of scripts that shape their letters
// together, and surrogate pairs, have no such bound and are measured.
int filterPopupWidestText(core::TcxCanvas* ACanvas, rtl::TStrings* AItems) {
  // One slot per character code below 0x0590, with -1 for not yet measured. A text with any
  // character from there up, surrogates included, gets no bound and is measured whole.
  std::vector<int> advance(0x0590, -1);
  std::vector<std::pair<long long, int>> bounded;  // (bound, item)
  bounded.reserve(static_cast<size_t>(AItems->Count()));
  int width = 0;
  for (int i = 0; i < AItems->Count(); ++i) {
    const rtl::String& text = AItems->Strings(i);
    long long bound = 0;
    for (const char16_t c : text) {
      if (c >= advance.size()) {
        bound = -1;
        break;
      }
      int& w = advance[c];
      if (w < 0) w = ACanvas->TextWidth(rtl::String(1, c));
      // Summed in long long so a very long text cannot overflow the bound. With advances of 7 for
      // a and 8 for b, the text ab is bounded by 15.
      bound += w;
    }
    if (bound < 0)
      width = std::max(width, ACanvas->TextWidth(text));
    else
      bounded.emplace_back(bound, i);
  }
  const auto wider = [](const std::pair<long long, int>& a, const std::pair<long long, int>& b) {
    return a.first > b.first;
  };
  const size_t measured = std::min(bounded.size(), kFilterPopupMeasured);
  // Only the first 512 places are put in order; what follows is unsorted but has no greater bound
  // than those.
  std::partial_sort(bounded.begin(), bounded.begin() + static_cast<std::ptrdiff_t>(measured), bounded.end(), wider);
  for (size_t k = 0; k < measured; ++k) {
    // Bounds fall from here on, so once one is no wider than the widest measured text, no later
    // text can win and the scan ends.
    if (bounded[k].first <= width) return width;
    width = std::max(width, ACanvas->TextWidth(AItems->Strings(bounded[k].second)));
  }
  long long rest = 0;
  // The tail is unsorted, hence the full pass for its greatest bound. If the widest measured text
  // is 290 and that bound is 300, the result is 300; with no tail, rest stays 0 and the measured
  // width stands.
  for (size_t k = measured; k < bounded.size(); ++k) rest = std::max(rest, bounded[k].first);
  return std::max(width, static_cast<int>(std::min<long long>(rest, INT_MAX)));
}
}  // namespace

// Takes the widest text, adds the text offsets and check area, caps the sum at VisibleWidth if
// that is set, then adds the scroll bar. The bar is added after the cap: a sum of 208 capped at
// 150 with a 17 pixel bar gives 167. An empty list still gets the width of a bar.
int TcxGridFilterPopupListBox::CalculateClientWidth(rtl::TStrings* AItems) {
  core::TcxScreenCanvas screen;
  core::TcxCanvas* canvas = &screen;
  // The screen canvas must carry the list's own font, or the widths would not match what is drawn.
  canvas->Font()->Assign(Font());
  int width = 0;
  if (AItems->Count() > kFilterPopupMeasureAll) {
    width = filterPopupWidestText(canvas, AItems);
  } else {
    // Lists of many records repeat few texts: each one is measured once.
    std::unordered_map<std::u16string, int> widths;
    for (int i = 0; i < AItems->Count(); ++i) {
      const rtl::String& text = AItems->Strings(i);
      // Here added is true only for a text not met before, so repeats reuse the stored width.
      auto [it, added] = widths.try_emplace(std::u16string(text.data(), text.size()), 0);
      if (added) it->second = canvas->TextWidth(text);
      width = std::max(width, it->second);
    }
  }
  width += ItemTextOffsetLeft + ItemTextOffsetRight;
  if (ShowChecks()) width += CheckAreaWidth();
  if (VisibleWidth() > 0) width = std::min(width, VisibleWidth());
  const int bar = win::GetSystemMetrics(win::SM_CXVSCROLL);
  // Room for the bar is needed only if some items do not fit in the visible rows.
  if (GetVisibleItemCount(AItems) < AItems->Count()) width += bar;
  return std::max(width, bar);
}

void TcxGridFilterPopupListBox::DrawItemContent(core::TcxCanvas* ACanvas, const TRect& R, int AIndex,
                                                ui::TOwnerDrawState AState) {
  data::TcxFilterValueItem* entry = GetPopup()->Entry(AIndex);
  if (!entry || entry->Kind() != Kind::fviMRUSeparator) {
    TcxGridPopupListBox::DrawItemContent(ACanvas, R, AIndex, AState);
    return;
  }
  ACanvas->FillRect(R, InnerListBox()->Color());
  // Centres a band three pixels high, a line, a gap and a line. For a row from 0 to 21, y is 9 and
  // the lines are drawn at 9 and 11.
  const int y = (R.top + R.bottom - 3) / 2;
  ACanvas->Pen()->SetColor(ui::clBtnShadow);
  for (int line : {y, y + 2}) {
    ACanvas->MoveTo(R.left, line);
    ACanvas->LineTo(R.right, line);
  }
}

// ---- the item's filter popup ---------------------------------------------------------------------------------

TcxGridFilterPopup::TcxGridFilterPopup(TcxCustomGridTableView* AGridView)
    : TcxCustomGridPopup(AGridView), FListBoxItems(std::make_unique<rtl::TStringList>()) {
  SetAlignHorz(lookandfeel::TcxPopupAlignHorz::pahRight);
}

TcxGridFilterPopup::~TcxGridFilterPopup() = default;

// Builds the controls once and wires their events. The button is given its parent later, in
// InitButton, and that parent tells the sizing code whether the button is shown.
void TcxGridFilterPopup::AfterConstruction() {
  TcxCustomGridPopup::AfterConstruction();
  FListBox = rtl::Create<TcxGridFilterPopupListBox>(this);
  FListBox->OnAction = TcxGridPopupListBoxActionEvent::bind<&TcxGridFilterPopup::ListBoxAction>(this);
  FButton = rtl::Create<editors::TcxButton>(this);
  FButton->LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  FButton->SetParentFont(true);
  FButton->SetOnClick(rtl::TNotifyEvent::bind<&TcxGridFilterPopup::ButtonClicked>(this));
}

// Maps a row to its filter value, or null if the index is out of range. FListBoxItems is the
// source the visible list is copied from, so one index serves both, and it is also the index
// handed to FValueList.
data::TcxFilterValueItem* TcxGridFilterPopup::Entry(int AIndex) const {
  if (AIndex < 0 || AIndex >= FListBoxItems->Count()) return nullptr;
  return static_cast<data::TcxFilterValueItem*>(FListBoxItems->Objects(AIndex));
}

// Without an item there are no checks, which also keeps the button hidden.
bool TcxGridFilterPopup::SupportsChecks() { return FItem && FItem->CanFilterUsingChecks(); }

bool TcxGridFilterPopup::GetImmediateFilterUsingChecks() {
  return GridView()->Filtering()->ItemPopup()->ApplyMultiSelectChanges() ==
         TcxGridItemFilterPopupApplyChangesMode::fpacImmediately;
}

// The button is needed only if checks gather up before being applied; in immediate mode each check
// filters at once.
bool TcxGridFilterPopup::IsButtonVisible() { return SupportsChecks() && !GetImmediateFilterUsingChecks(); }

// Only blanks, plain values, special values and fviUserEx rows act as checks. Other kinds, such as
// fviCustom, act as commands when clicked.
bool TcxGridFilterPopup::IsCheck(int AIndex) {
  data::TcxFilterValueItem* entry = Entry(AIndex);
  if (!entry) return false;
  switch (entry->Kind()) {
    case Kind::fviBlanks:
    case Kind::fviValue:
    case Kind::fviSpecial:
    case Kind::fviUserEx: return true;
    default: return false;
  }
}

// The order matters: FItem decides whether checks are supported and what the list holds, and the
// button is placed below a list that already has its size. The value list is created on the first
// showing and reused. The hourglass is removed even if filling the list throws.
void TcxGridFilterPopup::InitPopup() {
  GridView()->ShowHourglassCursor();
  TryFinally(
      [&] {
        auto* owner = dynamic_cast<IcxGridFilterPopupOwner*>(Owner());
        FItem = owner ? owner->GetItem() : nullptr;
        TcxCustomGridPopup::InitPopup();
        if (!FValueList) FValueList = GridView()->ViewData()->CreateFilterValueList();
        InitListBox();
        InitButton();
        SetFilterChangedByCheck(false);
      },
      [&] { GridView()->HideHourglassCursor(); });
}

void TcxGridFilterPopup::AddListBoxItems() {
  if (FItem) FItem->DataBinding()->GetFilterStrings(FListBoxItems.get(), FValueList.get());
  else FListBoxItems->Clear();
}

// Sizes the list from FListBoxItems, before the visible rows are copied. Row count, width limit,
// checks and font go in first because AdjustBounds works from them.
void TcxGridFilterPopup::AdjustListBoxSize() {
  TcxGridItemFilterPopupOptions* options = GridView()->Filtering()->ItemPopup();
  FListBox->SetVisibleItemCount(options->MaxDropDownItemCount());
  FListBox->SetVisibleWidth(options->DropDownWidth());
  FListBox->SetShowChecks(SupportsChecks());
  FListBox->Font()->Assign(Font());
  // The last showing moved the list inside the frame: it starts again at the corner.
  FListBox->SetBounds(0, 0, FListBox->Width(), FListBox->Height());
  FListBox->AdjustBounds(FListBoxItems.get());
  // A fixed drop-down width replaces the fitted one but never goes below GetClientMinWidth. Zero
  // keeps the fitted width.
  if (options->DropDownWidth() > 0)
    FListBox->SetBounds(FListBox->Left(), FListBox->Top(), std::max(options->DropDownWidth(), GetClientMinWidth()),
                        FListBox->Height());
}

// Active values are filtered through IsCheck, so a command row is not reported as checked. The
// result is empty if there are no checks or no item.
void TcxGridFilterPopup::GetListBoxCheckedItemIndexes(std::vector<int>& AIndexes) {
  AIndexes.clear();
  if (!FListBox->ShowChecks() || !FItem) return;
  std::vector<int> active;
  FItem->DataBinding()->GetFilterActiveValueIndexes(FValueList.get(), active);
  for (int index : active)
    if (IsCheck(index)) AIndexes.push_back(index);
}

int TcxGridFilterPopup::GetSelectedItemIndex() {
  if (!FItem) return -1;
  return FValueList->GetIndexByCriteriaItem(FItem->DataBinding()->FilterCriteriaItem());
}

void TcxGridFilterPopup::InitListBox() {
  AddListBoxItems();
  AdjustListBoxSize();
  rtl::TStrings* items = FListBox->Items();
  items->BeginUpdate();
  TryFinally([&] { items->Assign(FListBoxItems.get()); }, [&] { items->EndUpdate(); });
  std::vector<int> checked;
  GetListBoxCheckedItemIndexes(checked);
  // Checks and a selected row exclude each other: with rows 2 and 5 checked the item index is -1,
  // and with none checked the row matching the current criteria is selected.
  FListBox->SetItemIndex(checked.empty() ? GetSelectedItemIndex() : -1);
  FListBox->SetCheckedIndexes(checked);
}

void TcxGridFilterPopup::InitButton() {
  if (!IsButtonVisible()) {
    // Taking the parent away removes the button from the popup, and UpdateInnerControlsHeight then
    // reserves no height for it.
    FButton->SetParent(nullptr);
    return;
  }
  FButton->SetCaption(core::cxGetResourceString(&scxGridFilterApplyButtonCaption));
  FButton->Font()->Assign(Font());
  FButton->SetParent(this);
  // Asked only after caption, font and parent are set, so the height fits what will be shown.
  const int height = FButton->GetOptimalSize().cy;
  FButton->SetBounds(FListBox->Left(), FListBox->Top() + FListBox->Height(), FListBox->Width(), height);
}

// Rounds the list down to whole rows and returns the height really used. With 200 offered, a
// button of 25 and rows of 17, 175 holds 10 rows, so the list gets 170 and AHeight becomes 195.
void TcxGridFilterPopup::UpdateInnerControlsHeight(int& AHeight) {
  const int button = FButton->Parent() == this ? FButton->Height() : 0;
  // At least 1, so the division below holds even if the item height is 0.
  const int rowHeight = std::max(FListBox->ItemHeight(), 1);
  const int list = std::max((AHeight - button) / rowHeight, 0) * rowHeight;
  FListBox->SetBounds(FListBox->Left(), FListBox->Top(), FListBox->Width(), list);
  if (button) FButton->SetBounds(FButton->Left(), FListBox->Top() + list, FButton->Width(), button);
  AHeight = list + button;
}

// Changes the flag and the button together: Apply is enabled only after a check has changed since
// the popup opened.
void TcxGridFilterPopup::SetFilterChangedByCheck(bool AValue) {
  FFilterChangedByCheck = AValue;
  UpdateButtonEnabled();
}

void TcxGridFilterPopup::UpdateButtonEnabled() { FButton->SetEnabled(FFilterChangedByCheck); }

// Needs a non-null FItem; both callers test it first.
void TcxGridFilterPopup::ApplyFilterUsingCheckedItems(const std::vector<int>& AIndexes) {
  FItem->DataBinding()->SetFilterActiveValueIndexes(FValueList.get(), AIndexes);
}

void TcxGridFilterPopup::ApplyFilterUsingClickedItem(int AIndex) {
  data::TcxFilterValueItem* entry = Entry(AIndex);
  if (!entry) return;
  // The kind is read before the filter is applied, so entry need not outlive ApplyFilter.
  const Kind kind = entry->Kind();
  FValueList->ApplyFilter(FItem, AIndex, nullptr, true, true);
  // Custom and user entries add nothing to the recent filters here.
  if (kind != Kind::fviCustom && kind != Kind::fviUser) GridView()->Filtering()->AddFilterToMRUItems();
}

// A check row filters now or waits for the button, depending on the mode, and sets the changed
// flag either way. Any other row is applied at once as a click.
void TcxGridFilterPopup::ListBoxAction(TcxGridPopupListBox*, int AItemIndex) {
  if (!FItem) return;
  if (FListBox->ShowChecks() && IsCheck(AItemIndex)) {
    if (GetImmediateFilterUsingChecks()) ApplyFilterUsingCheckedItems(FListBox->CheckedIndexes());
    SetFilterChangedByCheck(true);
  } else {
    ApplyFilterUsingClickedItem(AItemIndex);
  }
}

void TcxGridFilterPopup::ButtonClicked(rtl::TObject*) {
  // Closing clears the list and its checks: take them first.
  const std::vector<int> checked = FListBox->CheckedIndexes();
  CloseUp();
  // Tested after closing, since FItem may be null by then. The saved indexes still refer to
  // FValueList, which CloseUp does not clear.
  if (!FItem) return;
  ApplyFilterUsingCheckedItems(checked);
  GridView()->Filtering()->AddFilterToMRUItems();
}

void TcxGridFilterPopup::CloseUp() {
  TcxCustomGridPopup::CloseUp();
  FListBox->Clear();
  FListBox->SetCheckedIndexes({});
  // In immediate mode the recent list is updated once, on closing: three checks filter three times
  // but add one entry. The flag must be read before the next line resets it. In button mode
  // ButtonClicked adds the entry itself.
  if (FFilterChangedByCheck && GetImmediateFilterUsingChecks()) GridView()->Filtering()->AddFilterToMRUItems();
  SetFilterChangedByCheck(false);
}

// Keeps FItem from pointing at a removed item. An open popup is closed first, while FItem is still
// set; other items are ignored.
void TcxGridFilterPopup::ItemRemoved(TcxCustomGridTableItem* AItem) {
  if (!FItem || FItem != AItem) return;
  if (IsVisible()) CloseUp();
  FItem = nullptr;
}

// ---- the recent-filter popup --------------------------------------------------------------------------------

TcxGridFilterMRUItemsPopup::TcxGridFilterMRUItemsPopup(TcxCustomGridTableView* AGridView)
    : TcxCustomGridPopup(AGridView) {}

void TcxGridFilterMRUItemsPopup::AfterConstruction() {
  TcxCustomGridPopup::AfterConstruction();
  FListBox = CreateListBox();
  FListBox->OnAction = TcxGridPopupListBoxActionEvent::bind<&TcxGridFilterMRUItemsPopup::ListBoxAction>(this);
}

TcxGridPopupListBox* TcxGridFilterMRUItemsPopup::CreateListBox() { return rtl::Create<TcxGridPopupListBox>(this); }

int TcxGridFilterMRUItemsPopup::GetTextOffsetHorz() const { return FListBox->ItemTextOffsetLeft; }

// The rows must be filled before AdjustBounds, which fits the list to them. The list returns to
// the corner first, keeping its old size until then.
void TcxGridFilterMRUItemsPopup::InitPopup() {
  TcxCustomGridPopup::InitPopup();
  FListBox->ItemTextOffsetVert = 2;
  FListBox->Font()->Assign(Font());
  FListBox->SetVisibleItemCount(GridView()->FilterBox()->MRUItemsListDropDownCount());
  AddFilterMRUItems(FListBox->Items());
  FListBox->SetBounds(0, 0, FListBox->Width(), FListBox->Height());
  FListBox->AdjustBounds();
}

// Each caption carries its recent-filter item as the object, which ApplyFilterMRUItem casts back.
// Only visible items are listed, and the update is closed even if filling throws.
void TcxGridFilterMRUItemsPopup::AddFilterMRUItems(rtl::TStrings* AStrings) {
  AStrings->BeginUpdate();
  TryFinally(
      [&] {
        AStrings->Clear();
        TcxGridFilterMRUItems* items = GridView()->Filtering()->MRUItems();
        for (int i = 0; i < items->VisibleCount(); ++i)
          AStrings->AddObject(items->VisibleItems(i)->GetCaption(), items->VisibleItems(i));
      },
      [&] { AStrings->EndUpdate(); });
}

// An index outside the list, such as -1, is ignored.
void TcxGridFilterMRUItemsPopup::ApplyFilterMRUItem(int AIndex) {
  if (AIndex < 0 || AIndex >= FListBox->Items()->Count()) return;
  auto* item = static_cast<TcxGridFilterMRUItem*>(FListBox->Items()->Objects(AIndex));
  TcxCustomGridTableView* view = GridView();
  data::TcxDataFilterCriteria* filter = view->DataController()->Filter();
  // An active filter is changed inside a filtering update, which is ended even if AssignTo throws.
  // An inactive one is assigned directly. Both paths then record the filter as recent.
  if (filter->Active()) {
    view->BeginFilteringUpdate();
    TryFinally([&] { item->AssignTo(filter); }, [&] { view->EndFilteringUpdate(); });
  } else {
    item->AssignTo(filter);
  }
  view->Filtering()->AddFilterToMRUItems();
}

void TcxGridFilterMRUItemsPopup::ListBoxAction(TcxGridPopupListBox*, int AItemIndex) { ApplyFilterMRUItem(AItemIndex); }

void TcxGridFilterMRUItemsPopup::UpdateInnerControlsHeight(int& AHeight) {
  FListBox->SetBounds(FListBox->Left(), FListBox->Top(), FListBox->Width(), AHeight);
  // Reads back the height the list really took, which may differ from the one asked for.
  AHeight = FListBox->Height();
}

}  // namespace grid
