// The check list box, its inner native list and its items.
#include "lib/lists/cxCheckListBox.h"

#include <algorithm>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/cxImageList.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxThemeManager.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxExtEditUtils.h"
#include "lib/lists/cxListBox.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/rtl/except.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"

namespace lists {

namespace {

// AfterConstruction reaches this factory and the next one through the function pointers returned
// by GetInnerCheckListBoxClass and GetDataBindingClass. A replacement inner list or binding is
// therefore chosen by returning another function with the same signature.
TcxCustomInnerCheckListBox* checkListCreateInner(rtl::TComponent* AOwner) {
  return rtl::Create<TcxCustomInnerCheckListBox>(AOwner);
}

editors::TcxDataBinding* checkListCreateBinding(rtl::TComponent* AOwner, rtl::TComponent* ADataComponent) {
  return new editors::TcxDataBinding(AOwner, ADataComponent);
}

// Both bounds are inclusive: messages in this range that arrive at the container are passed on to
// the inner list's window by its WndProc. The third constant is compared there with the high word
// of WM_COMMAND's WParam.
constexpr win::UINT kCheckListFirstListMessage = 0x0180;
constexpr win::UINT kCheckListLastListMessage = 0x01B3;
constexpr win::WORD kCheckListSelectionChanged = 1;

// Integer division puts an odd spare pixel on the right or bottom. A width of 13 in an area from 0
// to 20 leaves 7 pixels, so left is 3, right is 16, and 4 pixels remain after it.
ui::TRect checkListCentred(const ui::TRect& AArea, int AWidth, int AHeight) {
  const int left = AArea.left + (AArea.right - AArea.left - AWidth) / 2;
  const int top = AArea.top + (AArea.bottom - AArea.top - AHeight) / 2;
  return ui::TRect{left, top, left + AWidth, top + AHeight};
}

}  // namespace

// ===========================================================================
// TcxCheckListBoxItem
// ===========================================================================

TcxCustomInnerCheckListBox* TcxCheckListBoxItem::CheckListBox() const {
  // An item that belongs to no collection, or to one of another type, gets null here. SetState
  // relies on this to work on an item that stands alone.
  auto* items = dynamic_cast<TcxCheckListBoxItems*>(Collection());
  return items ? items->CheckListBox() : nullptr;
}

// The plain fields are copied first and the state goes through SetState, so the target's own list
// decides whether grayed is allowed and the edit value follows. A source of another type skips
// this block and is left to the base class.
void TcxCheckListBoxItem::Assign(rtl::TPersistent* Source) {
  if (auto* item = dynamic_cast<TcxCheckListBoxItem*>(Source)) {
    FEnabled = item->FEnabled;
    FImageIndex = item->FImageIndex;
    FItemObject = item->FItemObject;
    SetState(item->FState);
  }
  editors_ext::TcxCaptionItem::Assign(Source);
}

rtl::String TcxCheckListBoxItem::GetDisplayName() const {
  return Text().empty() ? editors_ext::TcxCaptionItem::GetDisplayName() : Text();
}

void TcxCheckListBoxItem::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  // False means that just this item changed, not the whole collection. The change then reaches
  // ItemsChanged with the item named, which refreshes one row instead of rebuilding them.
  Changed(false);
}

void TcxCheckListBoxItem::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed(false);
}

// A state change does not go through the collection's Changed. It repaints one mark and then has
// the container recompute its edit value, unless LockChanged is in force because the value itself
// is being applied to the items.
void TcxCheckListBoxItem::SetState(TcxCheckBoxState AValue) {
  TcxCustomInnerCheckListBox* list = CheckListBox();
  TcxCustomCheckListBox* container = list ? list->GetContainer() : nullptr;
  // An integer value has one bit per item: no room for grayed.
  if (AValue == TcxCheckBoxState::cbsGrayed && container && container->IsIntegerFormat())
    AValue = TcxCheckBoxState::cbsUnchecked;
  // The comparison comes after grayed has been turned into unchecked. Setting grayed on an
  // unchecked item of an integer list is thus no change and neither repaints nor marks the value
  // as modified.
  if (FState == AValue) return;
  FState = AValue;
  if (!list) return;
  list->InvalidateCheck(Index());
  if (container && !list->CheckItems()->IsChangedLocked()) container->UpdateEditValue();
}

// ===========================================================================
// TcxCheckListBoxItems
// ===========================================================================

TcxCheckListBoxItems::TcxCheckListBoxItems(TcxCustomInnerCheckListBox* AOwner)
    : editors_ext::TcxCaptionItems(AOwner, rtl::ClassRef<rtl::TCollectionItem>::of<TcxCheckListBoxItem>()),
      FCheckListBox(AOwner) {}

// The base destructor runs after this body, so code in it that asks for the list gets null instead
// of a list that is itself being destroyed.
TcxCheckListBoxItems::~TcxCheckListBoxItems() { FCheckListBox = nullptr; }

// The update bracket holds back the change notice until the item is fully built; EndUpdate then
// sends one notice for the whole collection. ItemsChanged, called from within it, finds the new
// item through AppendedItem and can add a single row.
TcxCheckListBoxItem* TcxCheckListBoxItems::Add() {
  // Read before BeginUpdate raises the count. Inside a caller's own update several items may have
  // come or gone by the time the notice is sent, so the new item is not announced as a lone
  // append.
  const bool alone = UpdateCount() == 0;
  BeginUpdate();
  rtl::TCollectionItem* item;
  try {
    item = rtl::TCollection::Add();
  } catch (...) {
    EndUpdate();
    throw;
  }
  // Told as an item added at the end, so the list need not look at the
  // items before it: filling a list one item at a time stays linear.
  if (alone) FAppendedItem = static_cast<TcxCheckListBoxItem*>(item);
  // Clears the pointer even when EndUpdate throws, as it can when the new item breaks the limit of
  // the integer format. A stale pointer would make a later, unrelated change look like an append.
  rtl::ScopeExit told([this] { FAppendedItem = nullptr; });
  EndUpdate();
  return static_cast<TcxCheckListBoxItem*>(item);
}

// An item that joins with no update open arms a flag, and Update swallows the next notice because
// of it. Items made by Add do not take this path, since Add holds an update open while the item is
// created.
void TcxCheckListBoxItems::Notify(rtl::TCollectionItem* AItem, rtl::TCollectionNotification AAction) {
  editors_ext::TcxCaptionItems::Notify(AItem, AAction);
  if (AAction == rtl::TCollectionNotification::cnAdded && UpdateCount() == 0) FItemUnfinished = true;
}

void TcxCheckListBoxItems::Update(rtl::TCollectionItem* AItem) {
  if (FItemUnfinished) {
    FItemUnfinished = false;
    return;
  }
  editors_ext::TcxCaptionItems::Update(AItem);
}

// The comparison ignores case and the first match wins, so of two items "One" and "ONE" the second
// cannot be found by its text. DataChange passes the -1 for no match straight on as an empty
// selection.
int TcxCheckListBoxItems::IndexOf(const rtl::String& S) const {
  for (int i = 0; i < Count(); ++i)
    if (rtl::AnsiCompareText(Items(i)->Text(), S) == 0) return i;
  return -1;
}

int TcxCheckListBoxItems::IndexOfObject(rtl::TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ItemObject() == AObject) return i;
  return -1;
}

// Locks nest by counting, and a release without a matching lock is ignored. Changed runs only when
// the last lock goes and that release asks for it: after two locks, the first release stays silent
// whatever it passes.
void TcxCheckListBoxItems::LockChanged(bool ALock, bool AInvokeChanged) {
  if (ALock) {
    ++FChangedLockCount;
    return;
  }
  if (FChangedLockCount <= 0) return;
  --FChangedLockCount;
  if (AInvokeChanged && FChangedLockCount == 0) Changed();
}

// ===========================================================================
// TcxCustomInnerCheckListBox
// ===========================================================================

TcxCustomInnerCheckListBox::TcxCustomInnerCheckListBox(rtl::TComponent* AOwner)
    : lookandfeel::TcxCustomInnerListBox(AOwner), FCheckItems(std::make_unique<TcxCheckListBoxItems>(this)) {
  GetMetrics(FMetrics);
}

// The items are released in this body, while the list's own members still exist. Left to the base
// destructor, they would outlive the part of the object they point back to.
TcxCustomInnerCheckListBox::~TcxCustomInnerCheckListBox() {
  FGlyph.reset();
  FCheckItems.reset();
}

TcxCustomCheckListBox* TcxCustomInnerCheckListBox::GetContainer() const {
  return dynamic_cast<TcxCustomCheckListBox*>(Container());
}

void TcxCustomInnerCheckListBox::GetMetrics(TcxCheckListBoxMetrics& AMetrics) { AMetrics = TcxCheckListBoxMetrics{}; }

// The bitmap is made on first request, so its existence does not mean there is a picture.
// GetCheckBorderOffset therefore also tests for an empty bitmap and for a glyph count above zero.
ui::TBitmap* TcxCustomInnerCheckListBox::Glyph() {
  if (!FGlyph) FGlyph = std::make_unique<ui::TBitmap>();
  return FGlyph.get();
}

// The picture is assigned into the list's own bitmap and the passed pointer is not kept; null
// drops the bitmap. Either way the mark may change size, so the row height is worked out again.
void TcxCustomInnerCheckListBox::SetGlyph(ui::TBitmap* AValue) {
  if (!AValue) {
    FGlyph.reset();
  } else {
    Glyph()->Assign(AValue);
  }
  AdjustItemHeight();
}

void TcxCustomInnerCheckListBox::SetGlyphCount(int AValue) {
  if (FGlyphCount == AValue) return;
  FGlyphCount = AValue;
  if (FGlyph) AdjustItemHeight();
}

bool TcxCustomInnerCheckListBox::HasImages() {
  TcxCustomCheckListBox* container = GetContainer();
  return container && container->Images() && container->Images()->Count() > 0;
}

ui::TSize TcxCustomInnerCheckListBox::GetCheckSize() {
  TcxCustomCheckListBox* container = GetContainer();
  core::TcxScreenCanvas canvas;
  lookandfeel::TcxLookAndFeel* look = LookAndFeel();
  return editors_ext::GetEditCheckSize(&canvas, container && container->NativeCheck(), FGlyph.get(), FGlyphCount,
                                       look->SkinPainter());
}

int TcxCustomInnerCheckListBox::GetCheckBorderOffset() {
  TcxCustomCheckListBox* container = GetContainer();
  lookandfeel::TcxLookAndFeel* look = LookAndFeel();
  const bool hasGlyph = FGlyph && !FGlyph->Empty() && FGlyphCount > 0;
  return editors_ext::GetEditCheckBorderOffset(look->Kind(), container && container->NativeCheck(), hasGlyph,
                                               look->SkinPainter());
}

// The space kept for a mark is its size plus a frame on both sides, less the border offset on both
// sides. A 13 pixel mark with a frame of 3 and an offset of 1 gives 13 + 6 - 2 = 17, before the
// adjustment for touch. Hit testing uses this area, while painting uses the smaller GetCheckRect.
ui::TSize TcxCustomInnerCheckListBox::GetCheckAreaSize() {
  const ui::TSize check = GetCheckSize();
  const int border = GetCheckBorderOffset();
  ui::TSize result{check.cx + 2 * FMetrics.CheckFrameWidth - 2 * border,
                   check.cy + 2 * FMetrics.CheckFrameWidth - 2 * border};
  lookandfeel::dxAdjustToTouchableSize(result);
  return result;
}

// This width is where the text begins. With a content offset of 1, a text area offset of 2, a
// check area of 17 and 16 pixel images framed by 1, it is 1 + 2 + 17 + 18 = 38; with neither
// checks nor images it is 1. The inner DrawItem adds it to the row and the container's DrawItem
// subtracts it again, so both must use this method.
int TcxCustomInnerCheckListBox::GetCheckRegionWidth() {
  TcxCustomCheckListBox* container = GetContainer();
  const bool showChecks = container && container->ShowChecks();
  const bool images = HasImages();
  int result = FMetrics.ContentOffset;
  if (showChecks || images) result += FMetrics.TextAreaOffset;
  if (showChecks) result += GetCheckAreaSize().cx;
  // HasImages is true only when there is a container with an image list, which is why the
  // container is not tested again here.
  if (images) result += container->Images()->Width() + 2 * FMetrics.ImageFrameWidth;
  return result;
}

// Hidden checks give an empty rectangle, which GetCheckAt can never hit and InvalidateCheck skips.
// The image column shifts the mark only when images stand before the checks; GetImageRect makes
// the opposite shift, so the two must be changed together.
ui::TRect TcxCustomInnerCheckListBox::GetCheckArea(const ui::TRect& ARow) {
  TcxCustomCheckListBox* container = GetContainer();
  if (!container || !container->ShowChecks()) return ui::TRect{};
  const ui::TSize size = GetCheckAreaSize();
  int left = ARow.left + FMetrics.ContentOffset;
  if (container->ImageLayout() == TcxCheckListBoxImageLayout::ilBeforeChecks && HasImages())
    left += container->Images()->Width() + 2 * FMetrics.ImageFrameWidth;
  const int top = ARow.top + (ARow.bottom - ARow.top - size.cy) / 2;
  return ui::TRect{left, top, left + size.cx, top + size.cy};
}

ui::TRect TcxCustomInnerCheckListBox::GetCheckRect(const ui::TRect& ARow) {
  const ui::TRect area = GetCheckArea(ARow);
  if (area.right <= area.left) return area;
  // The mark less its frame, centred, then with the frame again.
  const ui::TSize check = GetCheckSize();
  return checkListCentred(area, check.cx, check.cy);
}

ui::TRect TcxCustomInnerCheckListBox::GetImageRect(const ui::TRect& ARow) {
  TcxCustomCheckListBox* container = GetContainer();
  if (!HasImages()) return ui::TRect{};
  ui::TCustomImageList* images = container->Images();
  int left = ARow.left + FMetrics.ContentOffset + FMetrics.ImageFrameWidth;
  if (container->ImageLayout() == TcxCheckListBoxImageLayout::ilAfterChecks && container->ShowChecks())
    left += GetCheckAreaSize().cx;
  const int top = ARow.top + (ARow.bottom - ARow.top - images->Height()) / 2;
  return ui::TRect{left, top, left + images->Width(), top + images->Height()};
}

// The tallest of text, check area and framed image sets the height for all rows. With text of 13,
// a check area of 17 and 16 pixel images framed by 1, the row is 18 high before the touch
// adjustment. The sample text has a capital and a descender, so it covers the font's full extent.
int TcxCustomInnerCheckListBox::GetStandardItemHeight() {
  TcxCustomCheckListBox* container = GetContainer();
  core::TcxScreenCanvas canvas;
  canvas.Font()->Assign(container ? container->VisibleFont() : Font());
  int result = canvas.TextHeight(u"Zg");
  if (container && container->ShowChecks()) result = std::max(result, GetCheckAreaSize().cy);
  if (HasImages()) result = std::max(result, container->Images()->Height() + 2 * FMetrics.ImageFrameWidth);
  lookandfeel::dxAdjustToTouchableSize(result);
  return result;
}

// The right and bottom edges are exclusive, so a point exactly on area.right misses. The result is
// an item index or -1, and the mouse code compares it directly with the hot and captured indices.
int TcxCustomInnerCheckListBox::GetCheckAt(int X, int Y) {
  const int index = ItemAtPos(ui::TPoint{X, Y}, true);
  if (index < 0) return -1;
  const ui::TRect area = GetCheckArea(ItemRect(index));
  return X >= area.left && X < area.right && Y >= area.top && Y < area.bottom ? index : -1;
}

// Without a window there is nothing to adjust, and CreateWnd sets the height itself once there is
// one. Settings that affect the row height can thus be changed at any time before the window
// exists.
void TcxCustomInnerCheckListBox::AdjustItemHeight() {
  if (!HandleAllocated()) return;
  SetItemHeight(GetStandardItemHeight());
  SetExternalScrollBarsParameters();
  FullRepaint();
}

void TcxCustomInnerCheckListBox::FullRepaint() {
  if (HandleAllocated()) win::InvalidateRect(Handle(), nullptr, true);
}

void TcxCustomInnerCheckListBox::InvalidateItem(int AIndex) {
  if (!HandleAllocated() || AIndex < 0 || AIndex >= Count()) return;
  const ui::TRect r = ItemRect(AIndex);
  win::InvalidateRect(Handle(), &r, false);
}

// Indices outside the rows, -1 among them, are ignored. This lets the hot and pressed setters pass
// their old and new index without testing them.
void TcxCustomInnerCheckListBox::InvalidateCheck(int AIndex) {
  if (!HandleAllocated() || AIndex < 0 || AIndex >= Count()) return;
  const ui::TRect r = GetCheckRect(ItemRect(AIndex));
  if (r.right > r.left) win::InvalidateRect(Handle(), &r, false);
}

// FRowItemIDs runs parallel to the native rows and records which item each one was made from; this
// method and AppendRow keep it so. With rows for IDs 5, 6 and 7 and row 1 selected, removing item
// 5 moves item 6 to index 0, and the selection becomes 0.
void TcxCustomInnerCheckListBox::RebuildStrings() {
  if (!HandleAllocated()) return;
  const int top = TopIndex();
  int index = ItemIndex();
  rtl::TStrings* strings = Items();
  // The selected row follows its item where the items now put it; a row
  // whose item went takes the selection with it.
  if (index >= 0 && index < int(FRowItemIDs.size()) && int(FRowItemIDs.size()) == strings->Count()) {
    rtl::TCollectionItem* item = FCheckItems->FindItemID(FRowItemIDs[size_t(index)]);
    index = item ? item->Index() : -1;
  }
  strings->BeginUpdate();
  try {
    strings->Clear();
    FRowItemIDs.clear();
    for (int i = 0; i < FCheckItems->Count(); ++i) {
      strings->Add(FCheckItems->Items(i)->Text());
      FRowItemIDs.push_back(FCheckItems->Items(i)->ID());
    }
    // An index of -1 passes this test too and clears the selection. Selection and scroll position
    // can only be restored after the rows are back, since Clear discards both.
    if (index < strings->Count()) SetItemIndex(index);
    if (top < strings->Count()) SetTopIndex(top);
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
  // The rows are drawn anew: a held check shows pressed again at the next
  // move, where its item now is.
  FHotCheckIndex = -1;
  FPressedCheckIndex = -1;
}

// Returns false and changes nothing unless the rows are exactly the items before the new one, in
// which case the caller rebuilds them. With 3 rows the item must have index 3 and the collection
// must hold 4 items.
bool TcxCustomInnerCheckListBox::AppendRow(TcxCheckListBoxItem* AItem) {
  if (!HandleAllocated()) return false;
  rtl::TStrings* strings = Items();
  const int rows = strings->Count();
  if (AItem->Index() != rows || FCheckItems->Count() != rows + 1 || int(FRowItemIDs.size()) != rows) return false;
  // Comparing just the last row's ID keeps the cost the same however long the list is. It catches
  // an earlier change at the end of the list that the counts alone would miss.
  if (rows > 0 && FCheckItems->Items(rows - 1)->ID() != FRowItemIDs.back()) return false;
  strings->Add(AItem->Text());
  FRowItemIDs.push_back(AItem->ID());
  return true;
}

void TcxCustomInnerCheckListBox::CreateWnd() {
  lookandfeel::TcxCustomInnerListBox::CreateWnd();
  SetItemHeight(GetStandardItemHeight());
  // RebuildStrings and AppendRow do nothing without a window, so items added earlier have no rows
  // yet. They are created here when the counts differ.
  if (Items()->Count() != FCheckItems->Count()) RebuildStrings();
  SetExternalScrollBarsParameters();
}

void TcxCustomInnerCheckListBox::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                                    lookandfeel::TcxLookAndFeelValues AChangedValues) {
  lookandfeel::TcxCustomInnerListBox::LookAndFeelChanged(Sender, AChangedValues);
  // The container derives its border style and native flag from the look and then calls
  // AdjustItemHeight on this list, so the new check size reaches the row height as well.
  if (TcxCustomCheckListBox* container = GetContainer()) container->CalculateDrawCheckParams();
}

// ---- toggling

void TcxCustomInnerCheckListBox::ToggleClickCheck(int AIndex) {
  TcxCustomCheckListBox* container = GetContainer();
  if (AIndex < 0 || AIndex >= FCheckItems->Count() || !FCheckItems->Items(AIndex)->Enabled()) return;
  // The binding may refuse editing, for instance when the data is read only, and then nothing
  // changes. Asking before the state is set keeps the items in step with the stored value.
  if (container && !container->DataBinding()->SetEditMode()) return;
  TcxCheckListBoxItem* item = FCheckItems->Items(AIndex);
  const TcxCheckBoxState prev = item->State();
  TcxCheckBoxState next = TcxCheckBoxState::cbsUnchecked;
  // With grayed allowed the cycle is unchecked, grayed, checked, unchecked. Otherwise, and for
  // integer values in any case, it is unchecked, checked, unchecked.
  switch (prev) {
    case TcxCheckBoxState::cbsUnchecked:
      next = FAllowGrayed && !(container && container->IsIntegerFormat()) ? TcxCheckBoxState::cbsGrayed
                                                                          : TcxCheckBoxState::cbsChecked;
      break;
    case TcxCheckBoxState::cbsGrayed: next = TcxCheckBoxState::cbsChecked; break;
    case TcxCheckBoxState::cbsChecked: next = TcxCheckBoxState::cbsUnchecked; break;
  }
  item->SetState(next);
  // The state is read back from the item because SetState may have replaced the one it was given.
  // The edit value has already been recomputed when the handler runs, so the handler sees the new
  // value.
  DoClickCheck(AIndex, prev, item->State());
}

void TcxCustomInnerCheckListBox::DoClickCheck(int AIndex, TcxCheckBoxState APrevState, TcxCheckBoxState ANewState) {
  if (FOnClickCheck) FOnClickCheck(GetContainer() ? static_cast<rtl::TObject*>(GetContainer()) : this, AIndex,
                                   APrevState, ANewState);
}

// ---- mouse and keys

bool TcxCustomInnerCheckListBox::ReadOnlyWithoutChecks() {
  TcxCustomCheckListBox* container = GetContainer();
  // With checks hidden the selected row is the value, so a refused edit must also stop the
  // selection from moving. SetEditMode is more than a query, as it tries to start editing; the
  // order of the tests keeps it from being called while checks are shown.
  return container && !container->ShowChecks() && !container->DataBinding()->SetEditMode();
}

ui::TDragMode TcxCustomInnerCheckListBox::ContainerDragMode() {
  TcxCustomCheckListBox* container = GetContainer();
  // WndProc sets this list's own drag mode to manual while a press is handled, so the mode that
  // really applies has to be read from the container.
  return container ? container->DragMode() : DragMode();
}

void TcxCustomInnerCheckListBox::SetHotCheckIndex(int AValue) {
  if (FHotCheckIndex == AValue) return;
  const int old = FHotCheckIndex;
  // The field is set before the two marks are invalidated, so that both the old and the new mark
  // are repainted from the new index.
  FHotCheckIndex = AValue;
  InvalidateCheck(old);
  InvalidateCheck(AValue);
}

void TcxCustomInnerCheckListBox::SetPressedCheckIndex(int AValue) {
  if (FPressedCheckIndex == AValue) return;
  const int old = FPressedCheckIndex;
  FPressedCheckIndex = AValue;
  InvalidateCheck(old);
  InvalidateCheck(AValue);
}

// Where the pressed item is now: items added, removed or sorted while the
// button is held move it, and one removed takes the press with it.
int TcxCustomInnerCheckListBox::CapturedCheckIndex() {
  if (FCapturedCheckIndex < 0) return -1;
  // The saved index is trusted only while it still holds the item with the saved ID; otherwise the
  // item is looked up by ID. FCapturedCheckIndex itself stays as it was, since a value of 0 or
  // more is also the sign that a press is in progress.
  if (FCapturedCheckIndex < FCheckItems->Count() &&
      FCheckItems->Items(FCapturedCheckIndex)->ID() == FCapturedCheckItemID)
    return FCapturedCheckIndex;
  rtl::TCollectionItem* item = FCheckItems->FindItemID(FCapturedCheckItemID);
  return item ? item->Index() : -1;
}

void TcxCustomInnerCheckListBox::UpdateHotCheckFromCursor() {
  // Scrolling moves the rows under a still mouse and sends no mouse move, so the cursor is read
  // from the system. While a check is held the hot mark is left alone.
  if (!HandleAllocated() || FCapturedCheckIndex >= 0) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  const ui::TPoint at = ScreenToClient(ui::TPoint{p.x, p.y});
  const bool buttonHeld = win::GetKeyState(win::VK_LBUTTON) < 0;
  SetHotCheckIndex(buttonHeld ? -1 : GetCheckAt(at.x, at.y));
}

void TcxCustomInnerCheckListBox::Click() {
  if (ReadOnlyWithoutChecks()) return;
  lookandfeel::TcxCustomInnerListBox::Click();
}

void TcxCustomInnerCheckListBox::DblClick() {
  lookandfeel::TcxCustomInnerListBox::DblClick();
  const int index = ItemIndex();
  if (index < 0 || index >= FCheckItems->Count() || !FCheckItems->Items(index)->Enabled()) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  const ui::TPoint at = ScreenToClient(ui::TPoint{p.x, p.y});
  // WndProc records no pressed check for a double-click message, so the second press of a quick
  // pair has to toggle here; otherwise two fast clicks on a mark would count as one. Away from the
  // mark the row toggles only if FAllowDblClickToggle is set.
  if (GetCheckAt(at.x, at.y) == index || FAllowDblClickToggle) ToggleClickCheck(index);
}

void TcxCustomInnerCheckListBox::KeyPress(rtl::Char& Key) {
  if (Key == u' ') ToggleClickCheck(ItemIndex());
  lookandfeel::TcxCustomInnerListBox::KeyPress(Key);
}

void TcxCustomInnerCheckListBox::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // WndProc fills FNewPressedCheckIndex just before the base class dispatches the press to this
  // method. It is cleared at once here, so one press is handled a single time.
  if (Button == ui::TMouseButton::mbLeft && FNewPressedCheckIndex >= 0) {
    const int index = FNewPressedCheckIndex;
    FNewPressedCheckIndex = -1;
    // A drag could start from the press, and a row partly out of view
    // scrolls under the mouse: toggle now rather than on release.
    if (ContainerDragMode() == ui::dmAutomatic || !FNewPressedCheckItemFullyVisible) {
      ToggleClickCheck(index);
    } else {
      // The item's ID is kept beside its index because the collection may change before the button
      // is released. CapturedCheckIndex uses the pair to find the item again.
      FCapturedCheckIndex = index;
      FCapturedCheckItemID = FCheckItems->Items(index)->ID();
      SetPressedCheckIndex(index);
    }
  }
  lookandfeel::TcxCustomInnerListBox::MouseDown(Button, Shift, X, Y);
}

void TcxCustomInnerCheckListBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  if (ContainerDragMode() == ui::dmAutomatic) {
    const win::HWND capture = win::GetCapture();
    if (capture && HandleAllocated() && capture != Handle()) win::ReleaseCapture();
  }
  const int check = GetCheckAt(X, Y);
  if (FCapturedCheckIndex < 0) {
    const bool buttonHeld = Shift.contains(ui::ssLeft) || Shift.contains(ui::ssRight) || Shift.contains(ui::ssMiddle);
    SetHotCheckIndex(buttonHeld ? -1 : check);
  } else {
    const int captured = CapturedCheckIndex();
    // The mark looks pressed only while the pointer is over the check that was pressed. Moving off
    // lifts it and moving back presses it again, without ending the capture.
    SetPressedCheckIndex(captured >= 0 && check == captured ? captured : -1);
  }
  lookandfeel::TcxCustomInnerListBox::MouseMove(Shift, X, Y);
}

void TcxCustomInnerCheckListBox::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (Button == ui::TMouseButton::mbLeft) {
    const int check = GetCheckAt(X, Y);
    const int captured = CapturedCheckIndex();
    // The toggle needs the release to be over the same item's check, so sliding off before letting
    // go cancels the press. In automatic drag mode MouseDown has already toggled, and a second
    // toggle here would undo the first.
    if (ContainerDragMode() != ui::dmAutomatic && captured >= 0 && check == captured) ToggleClickCheck(captured);
    FCapturedCheckIndex = -1;
    FCapturedCheckItemID = -1;
    SetPressedCheckIndex(-1);
    const bool buttonHeld = Shift.contains(ui::ssRight) || Shift.contains(ui::ssMiddle);
    SetHotCheckIndex(buttonHeld ? -1 : check);
  }
  lookandfeel::TcxCustomInnerListBox::MouseUp(Button, Shift, X, Y);
}

void TcxCustomInnerCheckListBox::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK: {
      TcxCustomCheckListBox* container = GetContainer();
      if (!container) break;
      const int x = win::GET_X_LPARAM(Message.LParam);
      const int y = win::GET_Y_LPARAM(Message.LParam);
      // MouseDown is called directly and the message does not reach the base class, whose native
      // handling would move the selection.
      if (ReadOnlyWithoutChecks()) {
        // Read only: the press focuses the list and tells the mouse, the selection stays.
        if (CanFocus()) SetFocus();
        ui::TShiftState shift;
        if (Message.WParam & win::MK_SHIFT) shift += ui::ssShift;
        if (Message.WParam & win::MK_CONTROL) shift += ui::ssCtrl;
        if (Message.WParam & win::MK_LBUTTON) shift += ui::ssLeft;
        MouseDown(ui::TMouseButton::mbLeft, shift, x, y);
        Message.Result = 0;
        return;
      }
      // A double-click message records no pressed check, because DblClick does that toggle.
      FNewPressedCheckIndex = Message.Msg == win::WM_LBUTTONDOWN ? GetCheckAt(x, y) : -1;
      if (FNewPressedCheckIndex >= 0) {
        const ui::TRect row = ItemRect(FNewPressedCheckIndex);
        // MouseDown reads this flag to choose between toggling at once and waiting for the
        // release. In a client height of 100, a row from 85 to 102 counts as partly hidden.
        FNewPressedCheckItemFullyVisible = row.top >= 0 && row.bottom <= ClientHeight();
      }
      // No drag from a press on the list itself; the press decides above.
      SetDragMode(ui::dmManual);
      try {
        lookandfeel::TcxCustomInnerListBox::WndProc(Message);
      } catch (...) {
        // A failure must undo both temporary changes. A drag mode left at manual would stop the
        // list from dragging, and a leftover index could be taken up by a later press.
        FNewPressedCheckIndex = -1;
        SetDragMode(container->DragMode());
        throw;
      }
      FNewPressedCheckIndex = -1;
      SetDragMode(container->DragMode());
      return;
    }
    case ui::CM_MOUSELEAVE:
      lookandfeel::TcxCustomInnerListBox::WndProc(Message);
      SetHotCheckIndex(-1);
      return;
    case ui::CM_COLORCHANGED:
      // The check region takes the colour too, not only the rows' text.
      lookandfeel::TcxCustomInnerListBox::WndProc(Message);
      FullRepaint();
      return;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
    case win::WM_MOUSEWHEEL:
      lookandfeel::TcxCustomInnerListBox::WndProc(Message);
      UpdateHotCheckFromCursor();
      return;
    default: break;
  }
  lookandfeel::TcxCustomInnerListBox::WndProc(Message);
}

// The container paints the item and is given only the text part of the row. The index is tested
// because the native rows may outnumber the items until they have been rebuilt.
void TcxCustomInnerCheckListBox::DrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) {
  TcxCustomCheckListBox* container = GetContainer();
  if (Items()->Count() == 0) return;
  ui::TRect textRect = ARect;
  textRect.left += GetCheckRegionWidth();
  if (container && AIndex < FCheckItems->Count()) container->DrawItem(AIndex, textRect, AState);
}

// ===========================================================================
// TcxCustomCheckListBox
// ===========================================================================

TcxCustomCheckListBox::TcxCustomCheckListBox(rtl::TComponent* AOwner)
    : editors::TcxCustomEditContainer(AOwner), FEditValue(rtl::Int64(0)) {}

// Builds and wires the parts that carry the value both ways. A toggled item reaches
// UpdateEditValue, and UpdateData writes the result to the binding; a change in the binding comes
// back through DataChange and SetEditValue to the item states. The container is set on the inner
// list before the look-and-feel is, so that a look change can already find it.
void TcxCustomCheckListBox::AfterConstruction() {
  editors::TcxCustomEditContainer::AfterConstruction();
  FDataBinding.reset(GetDataBindingClass()(this, this));
  FDataBinding->OnDataChange = rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { DataChange(); });
  FDataBinding->OnDataSetChange = rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { DataSetChange(); });
  FDataBinding->OnUpdateData = rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { UpdateData(); });
  FInnerCheckListBox = GetInnerCheckListBoxClass()(this);
  FInnerCheckListBox->SetAlign(ui::TAlign::alNone);
  FInnerCheckListBox->SetStyle(ui::TListBoxStyle::lbOwnerDrawFixed);
  FInnerCheckListBox->SetParent(this);
  FInnerCheckListBox->SetContainer(this);
  // Notification then clears FInnerCheckListBox if the inner list is destroyed before the
  // container, and the null tests in the callbacks depend on that.
  FInnerCheckListBox->FreeNotification(this);
  FInnerCheckListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  Items()->SetOnChange(core::TcxOwnedInterfacedCollectionChangeEvent::fromClosure(
      this, [this](rtl::TObject* Sender, rtl::TCollectionItem* AItem) { ItemsChanged(Sender, AItem); }));
  SetInnerControl(FInnerCheckListBox);
  SetBounds(Left(), Top(), 121, 97);
  CalculateDrawCheckParams();
  FImagesChangeLink = std::make_unique<ui::TChangeLink>();
  FImagesChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomCheckListBox::ImageListChange>(this));
}

// The inner list still exists during this body and its items hold a closure over this object, so
// the handler is detached first. Otherwise items destroyed later would call into a container that
// is already gone.
TcxCustomCheckListBox::~TcxCustomCheckListBox() {
  FImagesChangeLink.reset();
  if (FInnerCheckListBox) Items()->SetOnChange(core::TcxOwnedInterfacedCollectionChangeEvent{});
  FDataBinding.reset();
}

void TcxCustomCheckListBox::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  editors::TcxCustomEditContainer::Notification(AComponent, Operation);
  if (Operation != rtl::TOperation::opRemove) return;
  if (AComponent == FInnerCheckListBox) FInnerCheckListBox = nullptr;
  if (AComponent == FImages) SetImages(nullptr);
}

TcxCheckListBoxDataBindingClass TcxCustomCheckListBox::GetDataBindingClass() const { return &checkListCreateBinding; }
TcxCustomInnerCheckListBoxClass TcxCustomCheckListBox::GetInnerCheckListBoxClass() const {
  return &checkListCreateInner;
}

// Supplying both conversion handlers lifts the integer limits, because the value is then whatever
// the program makes of the states. With just one of them the limit of 64 items and the ban on
// grayed still hold.
bool TcxCustomCheckListBox::IsIntegerFormat() const {
  return FEditValueFormat == TcxCheckStatesValueFormat::cvfInteger &&
         !(FOnCheckStatesToEditValue && FOnEditValueToCheckStates);
}

void TcxCustomCheckListBox::CalculateDrawCheckParams() {
  lookandfeel::TcxLookAndFeel* look = Style()->LookAndFeel();
  FNativeCheck = look->NativeStyle() &&
                 core::AreVisualStylesAvailable({core::TdxThemedObjectType::totButton,
                                                 core::TdxThemedObjectType::totComboBox});
  switch (look->Kind()) {
    case lookandfeel::TcxLookAndFeelKind::lfFlat: FCheckBorderStyle = editors::TcxEditBorderStyle::ebsFlat; break;
    case lookandfeel::TcxLookAndFeelKind::lfUltraFlat:
      FCheckBorderStyle = editors::TcxEditBorderStyle::ebsUltraFlat;
      break;
    case lookandfeel::TcxLookAndFeelKind::lfOffice11:
      FCheckBorderStyle = editors::TcxEditBorderStyle::ebsOffice11;
      break;
    default: FCheckBorderStyle = editors::TcxEditBorderStyle::ebs3D; break;
  }
  // Comes last because the check size, and with it the row height, depends on the native flag set
  // above.
  if (FInnerCheckListBox) FInnerCheckListBox->AdjustItemHeight();
}

// ---- settings

void TcxCustomCheckListBox::SetGlyph(ui::TBitmap* AValue) { FInnerCheckListBox->SetGlyph(AValue); }
void TcxCustomCheckListBox::SetGlyphCount(int AValue) { FInnerCheckListBox->SetGlyphCount(AValue); }

void TcxCustomCheckListBox::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  core::cxSetImageList(AValue, FImages, FImagesChangeLink.get(), this);
  FInnerCheckListBox->AdjustItemHeight();
}

void TcxCustomCheckListBox::ImageListChange(rtl::TObject*) {
  if (FInnerCheckListBox) FInnerCheckListBox->AdjustItemHeight();
}

void TcxCustomCheckListBox::SetImageLayout(TcxCheckListBoxImageLayout AValue) {
  if (FImageLayout == AValue) return;
  FImageLayout = AValue;
  // Swapping the two columns changes neither the row height nor the width before the text, so a
  // repaint is enough.
  FInnerCheckListBox->FullRepaint();
}

void TcxCustomCheckListBox::SetIntegralHeight(bool AValue) {
  if (FIntegralHeight == AValue) return;
  FIntegralHeight = AValue;
  SetBounds(Left(), Top(), Width(), Height());
}

void TcxCustomCheckListBox::SetItems(TcxCheckListBoxItems* AValue) {
  Items()->Assign(AValue);
  DataChange();
}

void TcxCustomCheckListBox::SetShowChecks(bool AValue) {
  if (FShowChecks == AValue) return;
  FShowChecks = AValue;
  FInnerCheckListBox->AdjustItemHeight();
  // With checks the binding supplies a value for the states, and without them a text that picks
  // the selected row. Switching therefore has to read the binding again.
  FDataBinding->Reset();
}

void TcxCustomCheckListBox::SetSorted(bool AValue) {
  // During loading the setting is only remembered, and Loaded applies it to the items at the end.
  if (IsLoading()) {
    FLoadedSortedValue = AValue;
    return;
  }
  FLoadedSortedValue = AValue;
  Items()->SetSorted(AValue);
}

void TcxCustomCheckListBox::Loaded() {
  editors::TcxCustomEditContainer::Loaded();
  FDataBinding->Reset();
  Items()->SetSorted(FLoadedSortedValue);
  if (FInnerCheckListBox->HandleAllocated()) FInnerCheckListBox->RecreateWnd();
}

// ---- the value

TcxCheckStates TcxCustomCheckListBox::GetCheckStates() {
  TcxCheckStates states(Count());
  for (int i = 0; i < Count(); ++i) states[i] = Items()->Items(i)->State();
  return states;
}

// Turns the item states into the edit value. The list counts as modified even if the value comes
// out the same, and from then on the states lead: ItemsChanged and SetEditValueFormat recompute
// the value from them instead of reading them from it.
void TcxCustomCheckListBox::UpdateEditValue() {
  const TcxCheckStates states = GetCheckStates();
  rtl::Variant value;
  if (FOnCheckStatesToEditValue)
    FOnCheckStatesToEditValue(this, states, value);
  else
    value = editors_ext::CalculateCheckStatesValue(states, Items(), FEditValueFormat);
  const bool changed = !editors::InternalVarEqualsExact(value, FEditValue);
  FEditValue = value;
  FIsModified = true;
  if (changed) DoEditValueChanged();
}

// Turns the edit value into item states, the opposite of UpdateEditValue. The lock is essential:
// without it, the first SetState would recompute the value from half-applied states and overwrite
// what is being read.
void TcxCustomCheckListBox::UpdateCheckStates() {
  TcxCheckStates states;
  if (FOnEditValueToCheckStates) {
    states.assign(Count(), TcxCheckBoxState::cbsUnchecked);
    FOnEditValueToCheckStates(this, FEditValue, states);
  } else {
    editors_ext::CalculateCheckStates(FEditValue, Items(), FEditValueFormat, states);
  }
  Items()->LockChanged(true);
  try {
    // A states list shorter than the items leaves the rest unchecked: with 4 items and 2 states,
    // the last two are cleared.
    for (int i = 0; i < Count(); ++i)
      Items()->Items(i)->SetState(i < int(states.size()) ? states[i] : TcxCheckBoxState::cbsUnchecked);
  } catch (...) {
    Items()->LockChanged(false, false);
    throw;
  }
  // Released without a change notice, which would lead back through ItemsChanged to this method.
  Items()->LockChanged(false, false);
}

void TcxCustomCheckListBox::DoEditValueChanged() {
  if (FOnEditValueChanged) FOnEditValueChanged(this);
}

// A value set from outside clears the modified flag, so the value leads over the states again. The
// states are applied even when the value is equal, which restores items that had drifted from it;
// the event fires only on a real change, after the items match.
void TcxCustomCheckListBox::SetEditValue(const rtl::Variant& AValue) {
  FIsModified = false;
  const bool changed = !editors::InternalVarEqualsExact(AValue, FEditValue);
  FEditValue = AValue;
  UpdateCheckStates();
  if (changed) DoEditValueChanged();
}

void TcxCustomCheckListBox::CheckEditValueFormat() {
  // An integer value has 64 bits, so 64 items pass and 65 are refused.
  if (IsIntegerFormat() && Count() > 64)
    throw core::EdxException(core::cxGetResourceString(&editors_ext::cxSCheckControlIncorrectItemCount));
}

void TcxCustomCheckListBox::SetEditValueFormat(TcxCheckStatesValueFormat AValue) {
  if (FEditValueFormat == AValue) return;
  // Refused before anything changes: the list stays as it was.
  if (AValue == TcxCheckStatesValueFormat::cvfInteger && !(FOnCheckStatesToEditValue && FOnEditValueToCheckStates) &&
      Count() > 64)
    throw core::EdxException(core::cxGetResourceString(&editors_ext::cxSCheckControlIncorrectItemCount));
  FEditValueFormat = AValue;
  // A modified list keeps its states and gets a new value in the new format. An unmodified one
  // keeps its value and reads the states from it afresh.
  if (FIsModified) {
    if (IsIntegerFormat()) {
      // Without the lock every grayed item cleared here would recompute the value; UpdateEditValue
      // does it once below.
      Items()->LockChanged(true);
      for (int i = 0; i < Count(); ++i)
        if (Items()->Items(i)->State() == TcxCheckBoxState::cbsGrayed)
          Items()->Items(i)->SetState(TcxCheckBoxState::cbsUnchecked);
      Items()->LockChanged(false, false);
    }
    UpdateEditValue();
  } else {
    UpdateCheckStates();
  }
  CheckEditValueFormat();
}

// Brings rows and value in line with the items after a change. A lone append adds one row, a
// change to one item replaces that row, and the rest rebuilds the rows. The value or the states
// are then recomputed, in the direction FIsModified gives, unless FollowItemChange finds that
// nothing more is needed.
void TcxCustomCheckListBox::ItemsChanged(rtl::TObject*, rtl::TCollectionItem* AItem) {
  if (!FInnerCheckListBox) return;
  // A sorted list may place the new item anywhere, so it does not qualify for the append path. A
  // named item means that an existing one changed.
  TcxCheckListBoxItem* appended = AItem || Items()->Sorted() ? nullptr : Items()->AppendedItem();
  if (appended && appended->Index() != Count() - 1) appended = nullptr;
  if (appended) {
    if (FInnerCheckListBox->HandleAllocated() && !FInnerCheckListBox->AppendRow(appended))
      FInnerCheckListBox->RebuildStrings();
  } else if (FInnerCheckListBox->HandleAllocated()) {
    rtl::TStrings* strings = FInnerCheckListBox->Items();
    if (AItem && strings->Count() == Count()) {
      const int index = AItem->Index();
      const rtl::String text = static_cast<TcxCheckListBoxItem*>(AItem)->Text();
      if (strings->Strings(index) != text) {
        // Noted before the row is deleted, because deleting a selected row loses the selection.
        const bool selected = FInnerCheckListBox->ItemIndex() == index;
        strings->BeginUpdate();
        strings->Delete(index);
        strings->Insert(index, text);
        if (selected) FInnerCheckListBox->SetItemIndex(index);
        strings->EndUpdate();
      }
      FInnerCheckListBox->InvalidateItem(index);
    } else {
      FInnerCheckListBox->RebuildStrings();
    }
  }
  if (!FollowItemChange(AItem, appended != nullptr)) {
    if (FIsModified)
      UpdateEditValue();
    else
      UpdateCheckStates();
  }
  CheckEditValueFormat();
}

// Returns true when the value and the states already agree after the change, or can be made to
// agree cheaply, which spares a pass over the whole list. False asks ItemsChanged for the full
// recomputation and is the answer for changes that name no item.
bool TcxCustomCheckListBox::FollowItemChange(rtl::TCollectionItem* AItem, bool AAppended) {
  // A program's own conversion reads every state.
  if (FOnCheckStatesToEditValue || FOnEditValueToCheckStates) return false;
  if (!AItem && !AAppended) return false;
  const bool captions = FEditValueFormat == TcxCheckStatesValueFormat::cvfCaptions;
  if (FIsModified) {
    // The value is made from the states. Of one item's settings only a
    // listed item's caption is in it; an added item is unchecked, which
    // only a states string spells.
    if (AItem) return !captions || static_cast<TcxCheckListBoxItem*>(AItem)->State() == TcxCheckBoxState::cbsUnchecked;
    if (FEditValueFormat != TcxCheckStatesValueFormat::cvfStatesString) return true;
    // The new item's digit is written onto the end of the stored text, so "110" becomes "1100"
    // without spelling out the earlier items again. A value that is not yet such a string is
    // recomputed in full.
    if (rtl::VarType(FEditValue) != rtl::varUString || !FEditValue.StringPtr()) return false;
    FEditValue.TextToWrite() += u'0';
    DoEditValueChanged();
    return true;
  }
  // The states are read from the value. An integer holds its bits whatever
  // the captions (at most 64 items: read again whole when one is added).
  if (FEditValueFormat == TcxCheckStatesValueFormat::cvfInteger) return AItem != nullptr;
  // No text, or no text at all, leaves every item unchecked however many
  // there are and whatever their captions.
  const rtl::String* text = FEditValue.StringPtr();
  if (!rtl::VarIsStr(FEditValue) || (text && text->empty())) return true;
  // A renamed item matters only if the value lists captions. An added item always needs a full
  // read here, since the text may already refer to it: a value that names a fourth item checks
  // nothing until that item exists.
  return AItem && !captions;
}

// Empty values are left to the caller's choice and numbers pass. Text passes if it reads as an
// integer or a floating-point number, so "12" is accepted and "abc" is not.
bool TcxCustomCheckListBox::IsValueValid(const rtl::Variant& AValue, bool AAllowEmpty) {
  if (editors_ext::IsVarEmpty(AValue)) return AAllowEmpty;
  if (rtl::VarIsNumeric(AValue)) return true;
  if (!rtl::VarIsStr(AValue)) return false;
  const rtl::String text = rtl::VarToStr(AValue);
  return editors_ext::IsValidStringForInt(text) || editors_ext::IsValidStringForDouble(text);
}

// ---- data

void TcxCustomCheckListBox::DataChange() {
  // The binding is created before the inner list, so its callbacks can arrive while there is no
  // list to fill.
  if (!FInnerCheckListBox || !FDataBinding) return;
  if (FShowChecks) {
    SetEditValue(FDataBinding->GetStoredValue(data::evsValue, Focused()));
    return;
  }
  if (FDataBinding->IsDataSourceLive()) {
    const rtl::Variant value = FDataBinding->GetStoredValue(data::evsText, Focused());
    // A stored text that matches no item gives -1, which clears the selection.
    FInnerCheckListBox->SetItemIndex(Items()->IndexOf(rtl::VarToStr(value)));
  } else {
    FInnerCheckListBox->SetItemIndex(-1);
  }
}

void TcxCustomCheckListBox::UpdateData() {
  if (FShowChecks) {
    FDataBinding->SetStoredValue(data::evsValue, FEditValue);
    return;
  }
  // The counterpart of DataChange without checks: the selected item's caption is stored, or an
  // empty text if no row is selected.
  const int index = ItemIndex();
  FDataBinding->SetStoredValue(data::evsText,
                               rtl::Variant(index >= 0 ? Items()->Items(index)->Text() : rtl::String()));
}

bool TcxCustomCheckListBox::ExecuteAction(ui::TBasicAction* Action) {
  // The binding is offered the action only if the container has not handled it; UpdateAction
  // follows the same order.
  return editors::TcxCustomEditContainer::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

bool TcxCustomCheckListBox::UpdateAction(ui::TBasicAction* Action) {
  return editors::TcxCustomEditContainer::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

// ---- drawing

void TcxCustomCheckListBox::DrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) {
  TcxCustomInnerCheckListBox* inner = FInnerCheckListBox;
  core::TcxCanvas* canvas = inner->cxCanvas();
  TcxCheckListBoxItem* item = Items()->Items(AIndex);
  lookandfeel::TcxCustomLookAndFeelPainter* painter = Style()->LookAndFeel()->Painter();
  canvas->Font()->Assign(GetVisibleFont());
  const bool enabled = Enabled() && item->Enabled();
  const ui::TColor background = GetBackgroundColor();
  ui::TRect row = ARect;
  // Undoes the shift made by the inner list, so that GetCheckRect and GetImageRect receive the
  // full row they expect.
  row.left -= inner->GetCheckRegionWidth();
  canvas->FillRect(ui::TRect{row.left, row.top, ARect.left, row.bottom}, background);

  if (FShowChecks) {
    const ui::TRect check = inner->GetCheckRect(row);
    lookandfeel::TcxEditCheckState checkState = lookandfeel::TcxEditCheckState::ecsNormal;
    if (!item->Enabled())
      checkState = lookandfeel::TcxEditCheckState::ecsDisabled;
    else if (inner->HotCheckIndex() == AIndex)
      checkState = lookandfeel::TcxEditCheckState::ecsHot;
    else if (inner->PressedCheckIndex() == AIndex)
      checkState = lookandfeel::TcxEditCheckState::ecsPressed;
    editors::TcxEditBorderStyle borderStyle = FCheckBorderStyle;
    // A flat mark without native drawing takes a 3D border while it is hot or pressed. In native
    // style the border style stays as it is.
    if (borderStyle == editors::TcxEditBorderStyle::ebsFlat && !FNativeCheck &&
        (checkState == lookandfeel::TcxEditCheckState::ecsHot ||
         checkState == lookandfeel::TcxEditCheckState::ecsPressed))
      borderStyle = editors::TcxEditBorderStyle::ebs3D;
    if (row.top >= 0 && check.right > check.left && check.bottom > check.top) {
      // Drawn aside and copied, so the row never shows a half-drawn mark.
      core::TcxBitmap bitmap(check.right - check.left, check.bottom - check.top);
      bitmap.cxCanvas()->FillRect(bitmap.ClientRect(), background);
      editors_ext::DrawEditCheck(bitmap.cxCanvas(), bitmap.ClientRect(), item->State(), checkState,
                                 inner->HasGlyph() ? inner->Glyph() : nullptr, inner->GlyphCount(), borderStyle,
                                 FNativeCheck, ui::clBtnText, background, false, IsDesigning(), false, true,
                                 Style()->LookAndFeel()->SkinPainter());
      gdi::BitBlt(canvas->Handle(), check.left, check.top, check.right - check.left, check.bottom - check.top,
                  bitmap.Canvas()->Handle(), 0, 0, gdi::SRCCOPY);
    }
  }
  // The image index is checked against the list first, so an item without a picture leaves its
  // column blank and its text still lines up with the other rows.
  if (inner->HasImages() && core::IsImageAssigned(FImages, item->ImageIndex()))
    core::cxDrawImage(canvas, inner->GetImageRect(row), nullptr, FImages, item->ImageIndex(), enabled);

  ui::TColor textColor;
  ui::TColor fillColor;
  // At design time a selected row is painted like the others.
  if (AState.contains(ui::TOwnerDrawStateItem::odSelected) && !IsDesigning()) {
    fillColor = painter->DefaultSelectionColor();
    textColor = painter->DefaultSelectionTextColor();
  } else {
    fillColor = background;
    textColor = GetVisibleFont()->Color();
    if (!enabled) {
      textColor = painter->DefaultEditorTextColor(true);
      // For a disabled row the painter's colour gives way to the disabled style when that style
      // sets a text colour of its own or the painter has none to offer.
      if (StyleDisabled()->IsValueAssigned(lookandfeel::TcxContainerStyleValue::csvTextColor) ||
          textColor == ui::clDefault)
        textColor = StyleDisabled()->GetTextColor();
    }
  }
  canvas->FillRect(ARect, fillColor);
  ui::TRect textRect = ARect;
  textRect.left += inner->Metrics().TextOffset;
  canvas->Font()->SetColor(textColor);
  gdi::UINT format = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_LEFT;
  const int tabWidth = inner->TabWidth();
  // DrawText takes the tab width from bits 8 to 15 of the format. A width of 4 adds 0x400, while
  // 300 would spill over into the flag bits above, hence the limit of 255.
  if (tabWidth >= 1) format |= gdi::DT_EXPANDTABS | gdi::DT_TABSTOP | (gdi::UINT(std::min(tabWidth, 255)) << 8);
  const rtl::String text = item->Text();
  gdi::SetBkMode(canvas->Handle(), gdi::TRANSPARENT);
  gdi::SetTextColor(canvas->Handle(), ui::ColorToRGB(textColor));
  gdi::SelectObject(canvas->Handle(), canvas->Font()->Handle());
  gdi::DrawTextW(canvas->Handle(), text.c_str(), int(text.size()), &textRect, format);
  if (AState.contains(ui::TOwnerDrawStateItem::odFocused)) canvas->DrawFocusRect(ARect);
  // The handler runs after the default painting, so it can draw over the finished row.
  if (FOnDrawItem) FOnDrawItem(this, canvas, AIndex, ARect, AState);
}

// ---- geometry

int TcxCustomCheckListBox::ItemAtPos(const ui::TPoint& APos, bool AExisting) {
  return FInnerCheckListBox->ItemAtPos(
      ui::TPoint{APos.x - FInnerCheckListBox->Left(), APos.y - FInnerCheckListBox->Top()}, AExisting);
}

ui::TRect TcxCustomCheckListBox::ItemRect(int AIndex) {
  return core::cxRectOffset(FInnerCheckListBox->ItemRect(AIndex), FInnerCheckListBox->Left(),
                            FInnerCheckListBox->Top());
}

// Adds borders, check region, text correction and the widest caption. With borders of 2 and 2, a
// region of 38, a correction of 6 and a caption of 80, the result is 128. No room for a scroll bar
// is included.
int TcxCustomCheckListBox::GetBestFitWidth() {
  core::TcxScreenCanvas canvas;
  canvas.Font()->Assign(GetVisibleFont());
  int widest = 0;
  for (int i = 0; i < Count(); ++i) widest = std::max(widest, canvas.TextWidth(Items()->Items(i)->Text()));
  const ui::TRect border = GetBorderExtent();
  return border.left + border.right + FInnerCheckListBox->GetCheckRegionWidth() +
         FInnerCheckListBox->Metrics().TextWidthCorrection + widest;
}

int TcxCustomCheckListBox::GetItemWidth(int AIndex) {
  core::TcxScreenCanvas canvas;
  canvas.Font()->Assign(GetVisibleFont());
  const ui::TRect border = GetBorderExtent();
  return border.left + border.right + FInnerCheckListBox->GetCheckRegionWidth() +
         canvas.TextWidth(Items()->Items(AIndex)->Text()) + FInnerCheckListBox->Metrics().TextWidthCorrection;
}

// Five rows of 18 pixels with borders of 2 and 2 need 94 pixels. The row count need not match the
// number of items.
int TcxCustomCheckListBox::GetHeight(int ARowCount) {
  const ui::TRect border = GetBorderExtent();
  return border.top + border.bottom + ARowCount * FInnerCheckListBox->GetStandardItemHeight();
}

int TcxCustomCheckListBox::GetOptimalHeight(int AHeight) {
  const int row = FInnerCheckListBox->GetStandardItemHeight();
  // The rows share one height, so the callback returns the same number whatever index it gets.
  return ListBoxOptimalHeight(GetBorderExtent(), Width(), Count(), ScrollWidth(), [row](int) { return row; },
                              AHeight);
}

// With these three alignments the parent dictates the height, and rounding it to whole rows would
// work against the layout.
bool TcxCustomCheckListBox::IntegralHeightApplies() {
  const ui::TAlign align = Align();
  return FIntegralHeight && !IsLoading() && align != ui::TAlign::alLeft && align != ui::TAlign::alRight &&
         align != ui::TAlign::alClient;
}

bool TcxCustomCheckListBox::CanResize(int& NewWidth, int& NewHeight) {
  const bool result = editors::TcxCustomEditContainer::CanResize(NewWidth, NewHeight);
  // Rounds the proposed height before it is applied, and only if the base class accepts the
  // resize.
  if (result && FInnerCheckListBox && IntegralHeightApplies()) NewHeight = GetOptimalHeight(NewHeight);
  return result;
}

void TcxCustomCheckListBox::DoSetSize() {
  if (IsLoading() || !FInnerCheckListBox) return;
  if (IntegralHeightApplies()) {
    const int height = GetOptimalHeight(Height());
    // Setting the height brings another round of sizing. The comparison ends it as soon as the
    // height is already the optimal one.
    if (height != Height()) SetHeight(height);
  }
  editors::TcxCustomEditContainer::DoSetSize();
}

bool TcxCustomCheckListBox::IsInternalControl(ui::TControl* AControl) {
  // Until the inner list exists, whatever control is asked about counts as internal.
  if (!FInnerCheckListBox) return true;
  if (AControl == FInnerCheckListBox->HScrollBar() || AControl == FInnerCheckListBox->VScrollBar()) return true;
  return editors::TcxCustomEditContainer::IsInternalControl(AControl);
}

// ---- keys, exit, messages

void TcxCustomCheckListBox::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  editors::TcxCustomEditContainer::KeyDown(Key, Shift);
  // With checks hidden these keys would change the selected row, which is the value. If the
  // binding refuses to edit, the key is zeroed so that it has no effect.
  if (Key >= 33 && Key <= 40 && !FShowChecks && !FDataBinding->SetEditMode()) Key = 0;
}

void TcxCustomCheckListBox::KeyPress(rtl::Char& Key) {
  editors::TcxCustomEditContainer::KeyPress(Key);
  if (Key >= 32 && !FShowChecks && !FDataBinding->SetEditMode()) Key = 0;
  if (Key == 27) FDataBinding->Reset();
}

void TcxCustomCheckListBox::DoExit() {
  // Updating the data source can run program code that moves the focus again, and the flag stops a
  // nested exit from storing the value twice.
  if (IsDestroying() || FIsExitProcessing) return;
  FIsExitProcessing = true;
  try {
    FDataBinding->UpdateDataSource();
  } catch (...) {
    FIsExitProcessing = false;
    // If the value cannot be stored, the focus returns here and the exception goes on. The base
    // DoExit is skipped, so the control is not treated as left.
    SetFocus();
    throw;
  }
  FIsExitProcessing = false;
  editors::TcxCustomEditContainer::DoExit();
}

void TcxCustomCheckListBox::FontChanged() {
  editors::TcxCustomEditContainer::FontChanged();
  SetBounds(Left(), Top(), Width(), Height());
  if (FInnerCheckListBox) FInnerCheckListBox->AdjustItemHeight();
}

void TcxCustomCheckListBox::WndProc(ui::TMessage& Message) {
  // A program can send list messages to the container's window and get the inner list's answer, as
  // if it were a plain list box.
  if (Message.Msg >= kCheckListFirstListMessage && Message.Msg <= kCheckListLastListMessage && FInnerCheckListBox) {
    Message.Result = win::SendMessageW(FInnerCheckListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  editors::TcxCustomEditContainer::WndProc(Message);
  // The notification is looked at after the base class has handled it, so the scroll bars are
  // updated from the new selection.
  if (Message.Msg == win::WM_COMMAND &&
      win::HIWORD(static_cast<win::DWORD>(Message.WParam)) == kCheckListSelectionChanged && FInnerCheckListBox)
    FInnerCheckListBox->UpdateScrollBars();
}

}  // namespace lists

namespace lists {

namespace {
// The names carry no numbers, so their position is what ties them to the enumerators; a new state
// has to be added at the matching place. The static is built on first use and so does not depend
// on the order in which other statics are set up.
const rtl::EnumInfo& checkListStateNames() {
  static const rtl::EnumInfo info{u"TcxCheckBoxState", {u"cbsUnchecked", u"cbsChecked", u"cbsGrayed"}};
  return info;
}
const rtl::EnumInfo& checkListFormatNames() {
  static const rtl::EnumInfo info{u"TcxCheckStatesValueFormat",
                                  {u"cvfCaptions", u"cvfIndices", u"cvfInteger", u"cvfStatesString", u"cvfCustom"}};
  return info;
}
const rtl::EnumInfo& checkListImageLayoutNames() {
  static const rtl::EnumInfo info{u"TcxCheckListBoxImageLayout", {u"ilBeforeChecks", u"ilAfterChecks"}};
  return info;
}
}  // namespace

void TcxCheckListBoxItem::Published(rtl::PropTable<TcxCheckListBoxItem>& p) {
  using C = TcxCheckListBoxItem;
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).Default(true);
  p.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
  p.Enum("State", &C::State, &C::SetState, checkListStateNames()).Default(0);
}

// The defaults describe a freshly created control. Changing an initial value elsewhere without
// changing it here would leave the two at odds, and a stream that omits default values would then
// load the wrong setting.
void TcxCheckListBox::Published(rtl::PropTable<TcxCheckListBox>& p) {
  using C = TcxCheckListBox;
  p.Bool("AllowDblClickToggle", &C::AllowDblClickToggle, &C::SetAllowDblClickToggle).Default(true);
  p.Bool("AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(false);
  p.Bool("AutoComplete", &C::AutoComplete, &C::SetAutoComplete).Default(true);
  p.Int("AutoCompleteDelay", &C::AutoCompleteDelay, &C::SetAutoCompleteDelay).Default(500);
  p.Int("Columns", &C::Columns, &C::SetColumns).Default(0);
  p.Enum("EditValueFormat", &C::EditValueFormat, &C::SetEditValueFormat, checkListFormatNames())
      .Default(TcxCheckStatesValueFormat::cvfInteger);
  p.Var("EditValue", &C::EditValue, &C::SetEditValue);
  p.Object("Glyph", &C::Glyph, &C::SetGlyph);
  p.Int("GlyphCount", &C::GlyphCount, &C::SetGlyphCount).Default(6);
  p.Object("Images", &C::Images, &C::SetImages);
  p.Enum("ImageLayout", &C::ImageLayout, &C::SetImageLayout, checkListImageLayoutNames()).Default(0);
  p.Bool("IntegralHeight", &C::IntegralHeight, &C::SetIntegralHeight).Default(false);
  p.Object("Items", &C::Items, &C::SetItems);
  p.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
  p.Int("ScrollWidth", &C::ScrollWidth, &C::SetScrollWidth).Default(0);
  p.Bool("ShowChecks", &C::ShowChecks, &C::SetShowChecks).Default(true);
  p.Bool("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  p.Int("TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
}

}  // namespace lists
