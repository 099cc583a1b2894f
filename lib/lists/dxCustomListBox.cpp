/*
 * Implements an owner-drawn list box, the variant used inside a drop-down, and the popup window
 * around that variant. Changes to items, images or size end in a layout pass that corrects the top
 * row and the selection, then updates the scroll bar and the hot row; a lock on the items holds
 * this back until the update ends. Positions are counted in whole rows from the top row, and
 * painting, hit testing and paging all derive their rectangles from it. In the drop-down, the
 * mouse or keys move the selection, and a pick travels from the inner list to the window, which
 * tells its owner and closes.
 */
#include "lib/lists/dxCustomListBox.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/screen_dpi.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"

namespace lists {

using lookandfeel::TcxCustomLookAndFeelPainter;

// ---- items ----------------------------------------------------------------------------------------

void TdxCustomListBoxItem::Assign(const TdxCustomListBoxItem* ASource) {
  // Written straight to the fields, so four changes cause one report. The owner and the index stay
  // those of this item.
  FCaption = ASource->FCaption;
  FData = ASource->FData;
  FImageIndex = ASource->FImageIndex;
  FHasSeparator = ASource->FHasSeparator;
  Changed();
}

void TdxCustomListBoxItem::SetCaption(const String& AValue) {
  // An equal value causes no layout and no repaint.
  if (FCaption == AValue) return;
  FCaption = AValue;
  Changed();
}

void TdxCustomListBoxItem::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed();
}

void TdxCustomListBoxItem::SetHasSeparator(bool AValue) {
  if (FHasSeparator == AValue) return;
  FHasSeparator = AValue;
  Changed();
}

void TdxCustomListBoxItem::Changed() {
  // An item without an owner can be changed freely; there is nobody to tell.
  if (FOwner) FOwner->Changed();
}

TdxCustomListBoxItems::~TdxCustomListBoxItems() {
  // Destruction reports nothing: the list box is going too.
  FListBox = nullptr;
  FItems.clear();
}

TdxCustomListBoxItem* TdxCustomListBoxItems::Add(const String& ACaption, int AImageIndex, void* AData,
                                                 bool AHasSeparator) {
  // The search works only if the captions are already in order; Insert itself accepts any
  // position, even in a sorted list.
  return Insert(FSorted ? FindInSortedList(ACaption) : Count(), ACaption, AImageIndex, AData, AHasSeparator);
}

TdxCustomListBoxItem* TdxCustomListBoxItems::Insert(int AIndex, const String& ACaption, int AImageIndex,
                                                    void* AData, bool AHasSeparator) {
  // Any index is accepted: in a list of 3, -1 inserts at 0 and 99 at 3, the end.
  AIndex = std::clamp(AIndex, 0, Count());
  auto item = std::make_unique<TdxCustomListBoxItem>(this);
  item->FCaption = ACaption;
  item->FImageIndex = AImageIndex;
  item->FData = AData;
  item->FHasSeparator = AHasSeparator;
  // Taken before the move, which leaves item empty.
  TdxCustomListBoxItem* result = item.get();
  FItems.insert(FItems.begin() + AIndex, std::move(item));
  // Must come before Changed: the layout it starts reads the items' indexes to find out which rows
  // have a separator.
  Renumber(AIndex);
  Changed();
  return result;
}

// A separator is a flag on the last item and not an item of its own, so Count and the indexes
// don't change. In an empty list there is nothing to mark, and the result is null.
TdxCustomListBoxItem* TdxCustomListBoxItems::AddSeparator() {
  if (FItems.empty()) return nullptr;
  TdxCustomListBoxItem* last = FItems.back().get();
  last->SetHasSeparator(true);
  return last;
}

void TdxCustomListBoxItems::Delete(int AIndex) {
  // An index out of range is ignored. For a valid one the item is destroyed, so pointers to it are
  // no longer usable.
  if (!IsValidIndex(AIndex)) return;
  FItems.erase(FItems.begin() + AIndex);
  Renumber(AIndex);
  Changed();
}

void TdxCustomListBoxItems::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

// A binary search for the first position whose caption is not less than ACaption. In a, c, c, e
// the search for c tries 2, 1 and 0 and returns 1, so a new item goes before its equals; a caption
// greater than all others gives Count().
int TdxCustomListBoxItems::FindInSortedList(const String& ACaption) const {
  int low = 0, high = Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (FItems[static_cast<size_t>(mid)]->Caption() < ACaption) low = mid + 1;
    else high = mid;
  }
  return low;
}

int TdxCustomListBoxItems::IndexOfCaption(const String& ACaption, bool ACaseSensitive) const {
  // Converted once before the loop; only the items' captions need converting inside it.
  const String upper = ACaseSensitive ? ACaption : rtl::AnsiUpperCase(ACaption);
  for (int i = 0; i < Count(); ++i) {
    const String& caption = FItems[static_cast<size_t>(i)]->Caption();
    if (ACaseSensitive ? caption == ACaption : rtl::AnsiUpperCase(caption) == upper) return i;
  }
  return -1;
}

// Uses the index stored in the item instead of searching. The owner is tested first, since an
// index from another list means nothing here. AItem is read, so it must still exist.
int TdxCustomListBoxItems::IndexOf(const TdxCustomListBoxItem* AItem) const {
  if (!AItem || AItem->FOwner != this || !IsValidIndex(AItem->FIndex)) return -1;
  return FItems[static_cast<size_t>(AItem->FIndex)].get() == AItem ? AItem->FIndex : -1;
}

void TdxCustomListBoxItems::Renumber(int AFrom) {
  // Items before AFrom didn't move and keep their numbers.
  for (int i = std::max(AFrom, 0); i < Count(); ++i) FItems[static_cast<size_t>(i)]->FIndex = i;
}

void TdxCustomListBoxItems::EndUpdate() {
  // An extra EndUpdate doesn't take the count below zero. Each call reports a change, but the list
  // box does no layout while it is still locked, so in nested updates the outermost one counts.
  if (FLockCount > 0) --FLockCount;
  Changed();
}

void TdxCustomListBoxItems::Changed() {
  if (FListBox) FListBox->LayoutChanged();
}

// ---- hint helper ----------------------------------------------------------------------------------

bool TdxCustomListBoxHintHelper::PtInCaller(const TPoint& P) {
  // The window is tested first: without one there is nothing the pointer could be over.
  return FListBox->HandleAllocated() && core::cxRectPtIn(FListBox->Bounds(), P);
}

lookandfeel::TcxControl* TdxCustomListBoxHintHelper::GetOwnerControl() { return FListBox; }

// ---- list box -------------------------------------------------------------------------------------

TdxCustomListBox::TdxCustomListBox(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  FItems = std::make_unique<TdxCustomListBoxItems>(this);
  FChangeLink = std::make_unique<ui::TChangeLink>();
  // The link calls back into this object, so it has to be unregistered from the image list before
  // the object goes; the destructor does that through SetImages(nullptr).
  FChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TdxCustomListBox::ImagesChanged>(this));
  FHintHelper = std::make_unique<TdxCustomListBoxHintHelper>(this);
  SetDoubleBuffered(true);
  SetBorderStyle(lookandfeel::TcxControlBorderStyle::cxcbsDefault);
  SetParentColor(false);
  SetColor(ui::clWindow);
  SetKeys(lookandfeel::TcxKeys{lookandfeel::TcxKey::kArrows, lookandfeel::TcxKey::kChars});
}

void TdxCustomListBox::AfterConstruction() {
  lookandfeel::TcxControl::AfterConstruction();
  // Only the vertical bar ever shows (the horizontal one has no range).
  SetScrollBars(lookandfeel::TScrollStyle::ssVertical);
}

TdxCustomListBox::~TdxCustomListBox() {
  // The lock comes first so that SetImages doesn't start a layout of a list box that is being
  // destroyed.
  FItems->BeginUpdate();
  SetImages(nullptr);
  lookandfeel::EndMouseTracking(this);
  // From here on the hint code finds a null helper and does nothing.
  FHintHelper.reset();
}

// Limits the stored value for reading without changing it, because rows may have gone since it was
// set: a stored 8 with 5 rows gives 4, and an empty list gives 0.
int TdxCustomListBox::TopIndex() const { return std::max(0, std::min(FTopIndex, Count() - 1)); }

void TdxCustomListBox::SetTopIndex(int AValue) {
  // Only the lower limit is applied here. The upper one depends on row heights and is applied by
  // the layout, or after the lock ends.
  FTopIndex = std::max(0, AValue);
  LayoutChanged();
}

void TdxCustomListBox::SetItemHeight(int AValue) {
  AValue = std::max(0, AValue);
  if (FItemHeight == AValue) return;
  FItemHeight = AValue;
  LayoutChanged();
}

void TdxCustomListBox::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  // Two separate ties to the old list are cut: the link that reports changed images and the
  // request to be told when the list is freed.
  if (FImages) {
    FImages->UnRegisterChanges(FChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = AValue;
  if (FImages) {
    FImages->RegisterChanges(FChangeLink.get());
    FImages->FreeNotification(this);
  }
  if (!IsLocked()) ImagesChanged(nullptr);
}

void TdxCustomListBox::ImagesChanged(rtl::TObject*) {
  if (IsLocked()) return;
  DoLayoutChanged();
}

void TdxCustomListBox::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  lookandfeel::TcxControl::Notification(AComponent, Operation);
  if (Operation == rtl::TOperation::opRemove && AComponent == FImages) {
    // Cleared directly instead of through SetImages, which would call the image list that is just
    // being removed.
    FImages = nullptr;
    if (!IsLocked()) DoLayoutChanged();
  }
}

void TdxCustomListBox::BeginUpdate() { FItems->BeginUpdate(); }
void TdxCustomListBox::EndUpdate() { FItems->EndUpdate(); }

// The common entry for changes. DoLayoutChanged alone moves no pixels on the list itself, hence
// the Invalidate.
void TdxCustomListBox::LayoutChanged() {
  if (IsLocked()) return;
  DoLayoutChanged();
  Invalidate();
}

void TdxCustomListBox::DoLayoutChanged() {
  // The top row is corrected first, since making the selected row visible starts from it.
  CheckTopItemIndex();
  CheckFocusedItemIndex();
  // Once, after both checks: the bars show the final top row.
  UpdateScrollBars();
  UpdateHotState();
}

void TdxCustomListBox::CheckTopItemIndex() { FTopIndex = std::max(std::min(FTopIndex, MaxTopIndex()), 0); }

void TdxCustomListBox::CheckFocusedItemIndex() {
  // After a deletion the last row becomes the selected one; in an empty list Count() - 1 is -1, so
  // nothing is. SetItemIndex may start another layout from here, but it stores the new index
  // first, so the inner pass finds nothing to correct.
  if (FItemIndex >= Count()) SetItemIndex(Count() - 1);
}

void TdxCustomListBox::Resize() {
  lookandfeel::TcxControl::Resize();
  LayoutChanged();
}

bool TdxCustomListBox::GetHasSeparator(int AIndex) {
  // The last row never has a separator, even if its flag is set: there is nothing below to
  // separate. The line appears once another item is added.
  return FItems->IsValidIndex(AIndex) && AIndex < Count() - 1 && FItems->Items(AIndex)->HasSeparator();
}

int TdxCustomListBox::MeasureItemHeight(TdxCustomListBoxItem* AItem) {
  int result = FItemHeight;
  // The separator is part of its item's row, so rows can differ in height and positions have to be
  // summed row by row.
  if (GetHasSeparator(AItem->Index())) result += LookAndFeelPainter()->DropDownListBoxSeparatorSize();
  lookandfeel::dxAdjustToTouchableSize(result);
  return result;
}

int TdxCustomListBox::GetItemsHeight(int AIndex) {
  if (FItems->IsValidIndex(AIndex)) return MeasureItemHeight(FItems->Items(AIndex));
  // An index past the end still gets a height, which ItemRect uses for a row that doesn't exist.
  return FItemHeight;
}

// Returns the index just after the last row that fits completely. With an area of 100 pixels, rows
// of 30 and top row 2, rows 2, 3 and 4 take 90 and row 5 would end at 120, so the result is 5.
int TdxCustomListBox::GetBottomIndex() {
  const TRect area = GetItemsAreaRect();
  int index = TopIndex();
  int y = area.top;
  // Bounded by Count: rows of no height would otherwise never pass the bottom.
  while (index < Count()) {
    const int h = GetItemsHeight(index);
    if (y + h > area.bottom) break;
    y += h;
    ++index;
  }
  return index;
}

// At least 1, so that paging still moves when the area is lower than a single row.
int TdxCustomListBox::PageSize() { return std::max(1, GetBottomIndex() - TopIndex()); }

// Fills the area from the bottom with the last rows to find the highest top row that leaves no
// gap. Of 10 rows of 30 pixels in an area of 100, rows 9, 8 and 7 fit, so the result is 7. If not
// even one row fits, the last row is the answer; for an empty list it is -1, which
// CheckTopItemIndex raises to 0.
int TdxCustomListBox::MaxTopIndex() {
  const TRect area = GetItemsAreaRect();
  int remainder = area.bottom;
  int index = Count() - 1;
  while (index >= 0) {
    const int h = GetItemsHeight(index);
    if (remainder - h < area.top) break;
    remainder -= h;
    --index;
  }
  return std::min(index + 1, Count() - 1);
}

TRect TdxCustomListBox::ItemRect(int AIndex) {
  const TRect area = GetItemsAreaRect();
  const int top = TopIndex();
  // A row scrolled out above gets a rectangle of no height at the top edge.
  if (AIndex < top) return TRect{area.left, area.top, area.right, area.top};
  int y = area.top;
  // Rows below the area are not walked to the end: only their being below counts.
  for (int i = top; i < AIndex && y <= area.bottom; ++i) y += GetItemsHeight(i);
  return TRect{area.left, y, area.right, y + GetItemsHeight(AIndex)};
}

// Splits a row into the item and the separator strip at its foot: a row from 20 to 45 with a
// separator of 5 gives 20 to 40 and 40 to 45. Without a separator, the strip is empty and the item
// takes the whole row.
void TdxCustomListBox::GetItemPartsRects(TdxCustomListBoxItem* AItem, const TRect& R, TRect& AItemRect,
                                         TRect& ASeparatorRect) {
  AItemRect = R;
  ASeparatorRect = TRect{R.left, R.bottom, R.right, R.bottom};
  if (AItem && GetHasSeparator(AItem->Index())) {
    AItemRect.bottom -= LookAndFeelPainter()->DropDownListBoxSeparatorSize();
    ASeparatorRect.top = AItemRect.bottom;
  }
}

TSize TdxCustomListBox::GetImageSize() {
  return FImages ? TSize{FImages->Width(), FImages->Height()} : TSize{0, 0};
}

int TdxCustomListBox::ImagesAreaSize() {
  if (!FImages) return 0;
  const TRect offsets = GetImageOffsets();
  // Never narrower than a row is high: an image 16 wide with offsets of 2 and 2 needs 20, but with
  // a row height of 24 the column is 24.
  return std::max(GetImageSize().cx + offsets.left + offsets.right, FItemHeight);
}

TRect TdxCustomListBox::ImagesAreaRect() {
  TRect r = ClientBounds();
  r.right = r.left + ImagesAreaSize();
  return r;
}

TRect TdxCustomListBox::ItemImageRect(int AIndex) {
  const TRect row = ItemRect(AIndex);
  const TRect images = ImagesAreaRect();
  const TRect offsets = GetImageOffsets();
  return TRect{images.left + offsets.left, row.top + offsets.top, images.right - offsets.right,
               row.bottom - offsets.bottom};
}

TRect TdxCustomListBox::ItemTextRect(int AIndex) {
  TRect row, separator;
  // The text is measured against the item part only, so a separator doesn't shift it from the
  // middle.
  GetItemPartsRects(FItems->IsValidIndex(AIndex) ? FItems->Items(AIndex) : nullptr, ItemRect(AIndex), row,
                    separator);
  const TRect offsets = GetTextOffsets();
  return TRect{ImagesAreaRect().right + offsets.left, row.top + offsets.top, row.right - offsets.right,
               row.bottom - offsets.bottom};
}

int TdxCustomListBox::CalculateItemHeight() {
  // Every layout asks (a scroll of the list too): the font is measured
  // again only when it changed.
  const String fontKey = Font()->Name() + u"/" + rtl::IntToStr(Font()->Height()) + u"/" +
                         rtl::IntToStr(int(Font()->Style().Bits())) + u"/" + rtl::IntToStr(int(Font()->Charset()));
  // The key holds the font properties that are compared; the colour isn't among them, as it can't
  // alter the height.
  if (fontKey != FTextHeightFont) {
    ui::TFont font;
    font.Assign(Font());
    // Measured in bold because the drop-down draws its default item so; the row height then suits
    // both.
    font.SetStyle(font.Style() + ui::TFontStyle::fsBold);
    core::TcxCanvas* canvas = ActiveCanvas();
    canvas->SaveState();
    canvas->SetFont(&font);
    FTextHeight = canvas->TextHeight(u"Wg");
    canvas->RestoreState();
    FTextHeightFont = fontKey;
  }
  const int textHeight = FTextHeight;
  const TRect image = GetImageOffsets();
  const TRect text = GetTextOffsets();
  // The taller of the two decides: an image of 16 with offsets 2 and 2 gives 20, a text of 13 with
  // 3 and 3 gives 19, so the row is 20.
  return std::max(GetImageSize().cy + image.top + image.bottom, text.top + text.bottom + textHeight);
}

// The width comes from all captions, so it stays right while scrolling; the height comes from the
// first ARowCount rows at most. It reads the current item height, so a layout has to come first.
void TdxCustomListBox::CalculateContentSize(int ARowCount, TSize& ASize) {
  ui::TFont font;
  font.Assign(Font());
  font.SetStyle(font.Style() + ui::TFontStyle::fsBold);
  core::TcxCanvas* canvas = ActiveCanvas();
  canvas->SaveState();
  canvas->SetFont(&font);
  int widest = 0;
  for (int i = 0; i < Count(); ++i) widest = std::max(widest, canvas->TextWidth(FItems->Items(i)->Caption()));
  canvas->RestoreState();
  const TRect text = GetTextOffsets();
  // Room for the vertical bar is included whether or not the bar will be needed.
  ASize.cx = widest + text.left + text.right + win::GetSystemMetrics(win::SM_CXVSCROLL) + ImagesAreaSize();
  int height = 0;
  for (int i = 0; i < std::min(Count(), ARowCount); ++i) height += GetItemsHeight(i);
  ASize.cy = height;
  ASize.cx += 2 * GetListBorderSize();
  ASize.cy += 2 * GetListBorderSize();
}

void TdxCustomListBox::InitScrollBarsParameters() {
  // The bar counts rows. The platform lets the position go up to maximum - page + 1: for 10 rows
  // and a page of 3 that is 9 - 3 + 1 = 7, the same as MaxTopIndex for rows of equal height.
  SetScrollBarInfo(lookandfeel::TScrollBarKind::sbVertical, 0, Count() - 1, 1, PageSize(), TopIndex(), true, true);
  SetScrollBarInfo(lookandfeel::TScrollBarKind::sbHorizontal, 0, -1, 1, 0, 0, true, true);
}

TRect TdxCustomListBox::GetVScrollBarBounds() {
  const TRect area = GetItemsAreaRect();
  const int width = win::GetSystemMetrics(win::SM_CXVSCROLL);
  // The bar stands to the right of the items area and doesn't cover it.
  return TRect{area.right, area.top, area.right + width, area.bottom};
}

void TdxCustomListBox::Scroll(lookandfeel::TScrollBarKind AScrollBarKind, lookandfeel::TScrollCode AScrollCode,
                              int& AScrollPos) {
  if (AScrollBarKind != lookandfeel::TScrollBarKind::sbVertical) {
    lookandfeel::TcxControl::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  // The end of a scroll brings no new position; the steps before it have already moved the list.
  if (IsLocked() || AScrollCode == ui::TScrollCode::scEndScroll) return;
  switch (AScrollCode) {
    case ui::TScrollCode::scLineUp: FTopIndex = TopIndex() - 1; break;
    case ui::TScrollCode::scLineDown: FTopIndex = TopIndex() + 1; break;
    case ui::TScrollCode::scPageUp: FTopIndex = TopIndex() - PageSize(); break;
    case ui::TScrollCode::scPageDown: FTopIndex = TopIndex() + PageSize(); break;
    case ui::TScrollCode::scTrack: FTopIndex = AScrollPos; break;
    case ui::TScrollCode::scTop: FTopIndex = 0; break;
    // Ten rows with a page of 3 give 7. In a list shorter than a page the difference can be
    // negative, which the limit below turns into 0.
    case ui::TScrollCode::scBottom: FTopIndex = Count() - PageSize(); break;
    default: return;
  }
  FTopIndex = std::max(FTopIndex, 0);
  DoLayoutChanged();
  // The layout may have lowered the top row, so the bar gets the corrected position back.
  AScrollPos = TopIndex();
  Invalidate();
  // Repaints at once instead of waiting for the queue, so the rows keep up while the thumb is
  // dragged.
  Update();
}

// ---- painting

TcxButtonState TdxCustomListBox::GetItemState(int AIndex) {
  // The selected row is tested first, so it stays selected in looks while the pointer is over it.
  if (AIndex == FItemIndex) return TcxButtonState::cxbsPressed;
  if (AIndex == FHotIndex) return TcxButtonState::cxbsHot;
  return TcxButtonState::cxbsNormal;
}

void TdxCustomListBox::Paint() {
  core::TcxCanvas* canvas = cxCanvas();
  DrawBackground(canvas);
  // Without this the text output would paint its own background over the selection.
  canvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  const TRect area = GetItemsAreaRect();
  for (int i = TopIndex(); i < Count(); ++i) {
    const TRect r = ItemRect(i);
    // A row that fits only in part is left out, by the same rule as in GetBottomIndex.
    if (r.bottom > area.bottom) break;
    if (canvas->RectVisible(r)) DrawItem(canvas, r, FItems->Items(i), GetItemState(i));
  }
  DrawScrollBars(canvas);
}

void TdxCustomListBox::DrawBackground(core::TcxCanvas* ACanvas) {
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  painter->DrawBorder(ACanvas, Bounds());
  ui::TColor color = painter->DefaultEditorBackgroundColor(false);
  // A default colour from the painter means it has no colour of its own for this.
  if (color == ui::clDefault) color = ui::clWindow;
  ACanvas->FillRect(ClientBounds(), color);
}

void TdxCustomListBox::DrawItem(core::TcxCanvas* ACanvas, const TRect& R, TdxCustomListBoxItem* AItem,
                                TcxButtonState AState) {
  TRect row, separator;
  GetItemPartsRects(AItem, R, row, separator);
  // The background has to come first. It fills only the item part, so the selection doesn't run
  // over the separator.
  DrawItemBackground(ACanvas, row, AState);
  DrawItemImage(ACanvas, row, AItem, AState);
  DrawItemText(ACanvas, row, AItem, AState);
  if (!core::cxRectIsEmpty(separator)) DrawItemSeparator(ACanvas, separator);
}

void TdxCustomListBox::DrawItemBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  if (AState == TcxButtonState::cxbsPressed) ACanvas->FillRect(R, LookAndFeelPainter()->DefaultSelectionColor());
}

void TdxCustomListBox::DrawItemImage(core::TcxCanvas* ACanvas, const TRect& R, TdxCustomListBoxItem* AItem,
                                     TcxButtonState AState) {
  // A negative index, or one the image list doesn't have, draws no image; the column stays empty
  // and the text keeps its place.
  if (!FImages || AItem->ImageIndex() < 0 || AItem->ImageIndex() >= FImages->Count()) return;
  const TRect images = ImagesAreaRect();
  const TRect offsets = GetImageOffsets();
  const TRect box{images.left + offsets.left, R.top + offsets.top, images.right - offsets.right,
                  R.bottom - offsets.bottom};
  // Centred in the space between the offsets: a box from 4 to 28 with an image 16 wide gives 4 +
  // (24 - 16) / 2 = 8.
  const int x = box.left + (box.right - box.left - FImages->Width()) / 2;
  const int y = box.top + (box.bottom - box.top - FImages->Height()) / 2;
  FImages->Draw(ACanvas->Canvas(), x, y, AItem->ImageIndex());
}

ui::TColor TdxCustomListBox::GetTextColor(TcxButtonState AState) {
  const ui::TColor color = Font()->Color();
  // The window text colour counts as "not set". Any other font colour wins over the painter's, in
  // the selected row too.
  if (color != ui::clWindowText) return color;
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  if (AState == TcxButtonState::cxbsPressed) return painter->DefaultSelectionTextColor();
  return painter->DefaultEditorTextColor(AState == TcxButtonState::cxbsDisabled);
}

int TdxCustomListBox::GetTextFlags() {
  return core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine | core::cxShowEndEllipsis;
}

void TdxCustomListBox::DrawItemText(core::TcxCanvas* ACanvas, const TRect& R, TdxCustomListBoxItem* AItem,
                                    TcxButtonState AState) {
  ACanvas->SetFont(Font());
  ACanvas->Font()->SetColor(GetTextColor(AState));
  // Called last, so an override sees the finished font and can change anything in it, including
  // the colour.
  AdjustItemFont(ACanvas->Font(), AItem, AState);
  const TRect offsets = GetTextOffsets();
  const TRect text{ImagesAreaRect().right + offsets.left, R.top + offsets.top, R.right - offsets.right,
                   R.bottom - offsets.bottom};
  ACanvas->DrawText(AItem->Caption(), text, GetTextFlags());
}

void TdxCustomListBox::DrawItemSeparator(core::TcxCanvas* ACanvas, const TRect& R) {
  LookAndFeelPainter()->DrawDropDownListBoxSeparator(ACanvas, R, ImagesAreaRect());
}

// ---- selection and keys

void TdxCustomListBox::SetItemIndex(int AValue) {
  // Too large a value means the last row, which lets PageDown simply add a page. A negative one
  // passes through and stands for no selection.
  if (AValue >= Count() && Count() > 0) AValue = Count() - 1;
  if (AValue == FItemIndex) return;
  // The row is repainted once under the old index and once under the new one, because its look
  // depends on FItemIndex.
  InvalidateItem(FItemIndex);
  FItemIndex = AValue;
  InvalidateItem(FItemIndex);
  if (FItemIndex >= 0) MakeVisible(FItemIndex);
  // Each real change counts as a click, whether it came from the mouse, a key, a search or the
  // layout.
  Click();
}

void TdxCustomListBox::MakeVisible(int AIndex) {
  const int top = TopIndex();
  const int page = PageSize();
  if (AIndex >= top && AIndex < top + page) return;
  // Scrolls no further than needed. With top row 2 and a page of 3, row 7 gives 7 + 1 - 3 = 5, so
  // it becomes the last of rows 5 to 7; a row above becomes the top one.
  SetTopIndex(AIndex < top ? AIndex : AIndex + 1 - page);
}

void TdxCustomListBox::InvalidateItem(int AIndex) {
  if (!FItems->IsValidIndex(AIndex) || !HandleAllocated()) return;
  InvalidateRect(ItemRect(AIndex), false);
}

// Decides what happens past either end. With 5 rows, -1 becomes 4 when navigation is looped and 0
// when not; 5 becomes 0 or 4.
int TdxCustomListBox::GetValidIndex(int AIndex) {
  if (AIndex < 0) return FLoopedNavigation ? Count() - 1 : 0;
  if (AIndex >= Count()) return FLoopedNavigation ? 0 : Count() - 1;
  return AIndex;
}

bool TdxCustomListBox::ProcessNavigationKey(rtl::Word& AKey, ui::TShiftState AShift) {
  const bool ctrl = AShift.contains(ui::ssCtrl);
  switch (AKey) {
    case win::VK_PRIOR: SetItemIndex(ctrl ? 0 : std::max(0, FItemIndex - PageSize())); return true;
    case win::VK_NEXT: SetItemIndex(ctrl ? Count() - 1 : FItemIndex + PageSize()); return true;
    case win::VK_HOME: SetItemIndex(0); return true;
    case win::VK_END: SetItemIndex(Count() - 1); return true;
    case win::VK_UP: SetItemIndex(GetValidIndex(FItemIndex - 1)); return true;
    case win::VK_DOWN: SetItemIndex(GetValidIndex(FItemIndex + 1)); return true;
    default: return false;
  }
}

void TdxCustomListBox::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyDown(Key, Shift);
  // The base class has already seen the key and may have set it to 0. Moving the selection by key
  // ends the search, so the next letter starts a new one from the new row.
  if (Key != 0 && ProcessNavigationKey(Key, Shift)) {
    ClearIncrementalSearch();
    Key = 0;
  }
}

void TdxCustomListBox::KeyPress(rtl::Char& Key) {
  lookandfeel::TcxControl::KeyPress(Key);
  if (Key != 0 && ProcessKeyPress(Key)) Key = 0;
}

bool TdxCustomListBox::ProcessKeyPress(rtl::Char AKey) {
  // The order matters: DoIncrementalSearch adds the character to the search text, so it must run
  // only when the other tests have passed. A character without a match isn't used up, though it
  // stays in the text.
  return FIncrementalSearch && Count() > 0 && IsIncSearchChar(AKey) && DoIncrementalSearch(AKey);
}

bool TdxCustomListBox::CanStartIncSearch(rtl::Char AKey) {
  return FIncrementalSearch && Count() > 0 && IsStartIncSearchChar(AKey);
}

void TdxCustomListBox::ClearIncrementalSearch() { FSearchText.clear(); }

void TdxCustomListBox::SetSearchText(const String& AText) {
  FSearchText = AText;
  // The clock starts as well, so characters typed within the next second extend this text.
  FStartIncrementalSearch = win::GetTickCount();
}

bool TdxCustomListBox::DoIncrementalSearch(rtl::Char AKey) {
  const rtl::Cardinal now = win::GetTickCount();
  // A pause of more than a second starts a new word. The difference is unsigned and so survives
  // the wrap of the tick counter: from 0xFFFFFF00 to 0x100 it gives 512 ms.
  if (now - FStartIncrementalSearch > 1000) ClearIncrementalSearch();
  FStartIncrementalSearch = now;
  FSearchText += AKey;
  return FocusNextItemWithText(FSearchText);
}

// Looks below the selected row first, then from the top down to and including that row. With
// Apple, Banana, Bread and Apple selected, B goes to Banana and BR to Bread; typing on to BREA
// wraps round to Bread itself, which counts as found. Without a selection, the first loop covers
// the whole list.
bool TdxCustomListBox::FocusNextItemWithText(const String& AText) {
  const String upper = rtl::AnsiUpperCase(AText);
  auto matches = [&](int i) { return dxTextStartsWithUpper(FItems->Items(i)->Caption(), upper); };
  for (int i = FItemIndex + 1; i < Count(); ++i)
    if (matches(i)) {
      SetItemIndex(i);
      return true;
    }
  if (FItemIndex >= 0)
    for (int i = 0; i <= std::min(FItemIndex, Count() - 1); ++i)
      if (matches(i)) {
        SetItemIndex(i);
        return true;
      }
  return false;
}

// ---- mouse and hot tracking

int TdxCustomListBox::ItemAtPos(const TPoint& P, bool AExistingOnly) {
  const TRect area = GetItemsAreaRect();
  // Outside the area the answer is -1 in both modes.
  if (!core::cxRectPtIn(area, P)) return -1;
  for (int i = TopIndex(); i < Count(); ++i) {
    const TRect r = ItemRect(i);
    if (r.top >= area.bottom) break;
    TRect row, separator;
    GetItemPartsRects(FItems->Items(i), r, row, separator);
    if (core::cxRectPtIn(row, P)) return i;
  }
  // Reached for the space below the last row and for a separator strip, neither of which belongs
  // to an item. Count() lets the caller tell these from a point outside.
  return AExistingOnly ? -1 : Count();
}

bool TdxCustomListBox::PtInCaller(const TPoint& P) { return core::cxRectPtIn(GetItemsAreaRect(), P); }

void TdxCustomListBox::MouseLeave() { MouseLeave(nullptr); }

void TdxCustomListBox::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  // A press ends any hint before the selection changes.
  if (FHintHelper) FHintHelper->MouseDown();
  if (Button == ui::TMouseButton::mbLeft && core::cxRectPtIn(GetItemsAreaRect(), TPoint{X, Y})) {
    const int index = ItemAtPos(TPoint{X, Y}, true);
    if (index >= 0) SetItemIndex(index);
  }
  Click();
}

void TdxCustomListBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseMove(Shift, X, Y);
  UpdateHotState();
}

void TdxCustomListBox::MouseEnter(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseEnter(AControl);
  // Tracking runs from entering to leaving, with this object as the one that is told.
  lookandfeel::BeginMouseTracking(this, Bounds(), this);
  UpdateHotState();
}

void TdxCustomListBox::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseLeave(AControl);
  lookandfeel::EndMouseTracking(this);
  SetHotIndex(-1);
}

void TdxCustomListBox::FocusChanged() {
  lookandfeel::TcxControl::FocusChanged();
  UpdateHotState();
}

void TdxCustomListBox::UpdateHotState() {
  int index = -1;
  // Without a window or the focus, or during a drag, no row is hot. The layout calls this too,
  // because scrolling moves other rows under a pointer that stays still.
  if (HandleAllocated() && IsFocused() && DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone)
    index = ItemAtPos(GetMouseCursorClientPos(), true);
  SetHotIndex(index);
}

void TdxCustomListBox::SetHotIndex(int AValue) {
  if (FHotIndex == AValue) return;
  InvalidateItem(FHotIndex);
  // Set before the hint is updated, which reads it to choose the row.
  FHotIndex = AValue;
  InvalidateItem(FHotIndex);
  UpdateHintState();
}

bool TdxCustomListBox::CanShowHint(int AIndex) {
  if (!FItems->IsValidIndex(AIndex)) return false;
  core::TcxCanvas* canvas = ActiveCanvas();
  canvas->SaveState();
  canvas->SetFont(Font());
  const int width = canvas->TextWidth(FItems->Items(AIndex)->Caption());
  canvas->RestoreState();
  const TRect text = ItemTextRect(AIndex);
  // Only a caption that doesn't fit gets a hint: 140 pixels of text in a space of 120 do, 100
  // don't.
  return width > text.right - text.left;
}

void TdxCustomListBox::UpdateHintState() {
  if (!FHintHelper) return;
  // CanShowHint also turns down -1, so the lines below can use the index without a test.
  if (ShowHint() && CanShowHint(FHotIndex)) {
    const TRect text = ItemTextRect(FHotIndex);
    FHintHelper->ShowHint(ItemRect(FHotIndex), text, FItems->Items(FHotIndex)->Caption(), false,
                          FItems->Items(FHotIndex), Font());
  } else {
    FHintHelper->CancelHint();
  }
}

// ---- the drop-down's inner list -------------------------------------------------------------------

TdxCustomDropDownInnerListBox::TdxCustomDropDownInnerListBox(rtl::TComponent* AOwner) : TdxCustomListBox(AOwner) {}

// The default item is only marked in bold; the selection isn't touched.
void TdxCustomDropDownInnerListBox::SetDefaultItemIndex(int AValue) {
  if (FDefaultItemIndex == AValue) return;
  FDefaultItemIndex = AValue;
  LayoutChanged();
}

void TdxCustomDropDownInnerListBox::DoLayoutChanged() {
  // Set in place: the layout that follows takes the new height.
  InternalSetItemHeight(CalculateItemHeight());
  TdxCustomListBox::DoLayoutChanged();
}

void TdxCustomDropDownInnerListBox::AdjustItemFont(ui::TFont* AFont, TdxCustomListBoxItem* AItem,
                                                   TcxButtonState AState) {
  if (AItem && AItem->Index() == FDefaultItemIndex) AFont->SetStyle(AFont->Style() + ui::TFontStyle::fsBold);
}

TRect TdxCustomDropDownInnerListBox::GetImageOffsets() {
  return LookAndFeelPainter()->DropDownListBoxItemImageOffsets();
}

TRect TdxCustomDropDownInnerListBox::GetTextOffsets() { return LookAndFeelPainter()->DropDownListBoxItemTextOffsets(); }

// A size of 16 by 16 is assumed when there are no images, so the rows don't become lower than with
// small ones.
TSize TdxCustomDropDownInnerListBox::GetImageSize() {
  return Images() ? TSize{Images()->Width(), Images()->Height()} : TSize{16, 16};
}

// The width of one side; CalculateContentSize adds it twice in each direction.
int TdxCustomDropDownInnerListBox::GetListBorderSize() {
  return BorderStyle() != lookandfeel::TcxControlBorderStyle::cxcbsNone
             ? LookAndFeelPainter()->DropDownListBoxBordersSize()
             : 0;
}

int TdxCustomDropDownInnerListBox::MeasureItemHeight(TdxCustomListBoxItem* AItem) {
  return TdxCustomListBox::MeasureItemHeight(AItem);
}

void TdxCustomDropDownInnerListBox::DrawBackground(core::TcxCanvas* ACanvas) {
  LookAndFeelPainter()->DrawDropDownListBoxBackground(ACanvas, ClientRect(), GetListBorderSize() > 0);
  // Drawn second, since the gutter lies on top of the background.
  LookAndFeelPainter()->DrawDropDownListBoxGutterBackground(ACanvas, ImagesAreaRect());
}

void TdxCustomDropDownInnerListBox::DrawItemBackground(core::TcxCanvas* ACanvas, const TRect& R,
                                                       TcxButtonState AState) {
  if (AState == TcxButtonState::cxbsPressed)
    LookAndFeelPainter()->DrawDropDownListBoxSelection(ACanvas, R, ImagesAreaRect());
}

ui::TColor TdxCustomDropDownInnerListBox::GetTextColor(TcxButtonState AState) {
  const ui::TColor color = Font()->Color();
  // As in the base class, a font colour other than the window text colour takes precedence.
  if (color != ui::clWindowText) return color;
  const ui::TColor result = LookAndFeelPainter()->DropDownListBoxItemTextColor(AState == TcxButtonState::cxbsPressed);
  return result == ui::clDefault ? ui::clWindowText : result;
}

void TdxCustomDropDownInnerListBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TdxCustomListBox::MouseMove(Shift, X, Y);
  const TPoint p{X, Y};
  // The platform can send a mouse move although the pointer stands still, for instance when a
  // window appears under it. Comparing positions keeps such a message from undoing a selection
  // made by key.
  if (p.x != FPrevMousePos.x || p.y != FPrevMousePos.y) {
    FPrevMousePos = p;
    const int index = ItemAtPos(p, true);
    if (index >= 0) SetItemIndex(index);
  }
}

void TdxCustomDropDownInnerListBox::MouseLeave(ui::TControl* AControl) {
  TdxCustomListBox::MouseLeave(AControl);
  // With no row selected, letting the button go afterwards picks nothing.
  SetItemIndex(-1);
}

void TdxCustomDropDownInnerListBox::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TdxCustomListBox::MouseUp(Button, Shift, X, Y);
  // The pick happens when the button is released, and it takes the selected row, not the one
  // computed from X and Y.
  DoSelectItem(false);
}

bool TdxCustomDropDownInnerListBox::ProcessNavigationKey(rtl::Word& AKey, ui::TShiftState AShift) {
  // Return picks the selected row; all other keys move the selection as in the base class.
  if (AKey == win::VK_RETURN) {
    DoSelectItem(true);
    return true;
  }
  return TdxCustomListBox::ProcessNavigationKey(AKey, AShift);
}

void TdxCustomDropDownInnerListBox::DoSelectItem(bool ASelectedViaKeyboard) {
  // Without a valid row nothing is reported, and since the window closes in answer to the report,
  // it stays open.
  if (Items()->IsValidIndex(ItemIndex()) && FOnSelectItem)
    FOnSelectItem(this, Items()->Items(ItemIndex()), ASelectedViaKeyboard);
}

// ---- the drop-down --------------------------------------------------------------------------------

TdxCustomDropDownListBox::TdxCustomDropDownListBox(ui::TWinControl* AOwnerControl)
    : lookandfeel::TcxCustomPopupWindow(AOwnerControl) {
  // Shown while the application's own loop runs: it closes by a pick, Escape
  // or a click elsewhere.
  SetModalMode(false);
  SetIsTopMost(true);
  SetOwnerParent(AOwnerControl);
}

void TdxCustomDropDownListBox::AfterConstruction() {
  lookandfeel::TcxCustomPopupWindow::AfterConstruction();
  // Created here and not in the constructor, where an override of CreateInnerListBox wouldn't be
  // reached.
  FInnerListBox = CreateInnerListBox();
  FInnerListBox->SetParent(this);
  FInnerListBox->SetAlign(ui::TAlign::alClient);
  FInnerListBox->SetOnSelectItem(TdxListBoxSelectItemEvent::bind<&TdxCustomDropDownListBox::ItemSelected>(this));
  // If the owner is one of the library's controls, the list follows its look-and-feel, including
  // later changes.
  if (auto* owner = dynamic_cast<lookandfeel::TcxControl*>(GetOwnerControl()))
    FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(owner->LookAndFeel());
}

// Tells an ItemSelected call that may still be running that this object is gone.
TdxCustomDropDownListBox::~TdxCustomDropDownListBox() { *FAlive = false; }

TdxCustomDropDownInnerListBox* TdxCustomDropDownListBox::CreateInnerListBox() {
  return rtl::Create<TdxCustomDropDownInnerListBox>(this);
}

void TdxCustomDropDownListBox::InitInnerListBox() { FInnerListBox->SetShowHint(ShowHint()); }

void TdxCustomDropDownListBox::InitPopup() {
  lookandfeel::TcxCustomPopupWindow::InitPopup();
  InitInnerListBox();
}

core::TSize TdxCustomDropDownListBox::CalculateSize() {
  // The order counts: the window comes before the measuring, and the layout sets the item height
  // that the content size is built from.
  FInnerListBox->HandleNeeded();
  FInnerListBox->LayoutChanged();
  core::TSize size{};
  FInnerListBox->CalculateContentSize(FDisplayRowsCount, size);
  const int ppi = core::cxGetCurrentDPI();
  // The limits are given for 96 dots per inch: 200 becomes 300 at 144. A maximum of 0 means no
  // limit, and the minimum is applied last, so it wins if the two conflict.
  if (FMaxWidth > 0) size.cx = std::min(size.cx, rtl::MulDiv(FMaxWidth, ppi, 96));
  size.cx = std::max(size.cx, rtl::MulDiv(FMinWidth, ppi, 96));
  return size;
}

core::TPoint TdxCustomDropDownListBox::CalculatePosition(const core::TSize& ASize) {
  // An empty list is placed far off the screen, so no empty frame shows while the popup goes
  // through its usual steps.
  if (Count() == 0) return core::TPoint{30000, 30000};
  return lookandfeel::TcxCustomPopupWindow::CalculatePosition(ASize);
}

void TdxCustomDropDownListBox::Popup() {
  // Cleared for each showing, so a close that doesn't go through CloseUp(true) isn't reported as
  // one by keyboard.
  FClosedViaKeyboard = false;
  lookandfeel::TcxCustomPopupWindow::Popup(FInnerListBox);
}

void TdxCustomDropDownListBox::PopupForBounds(const TRect& ABounds, rtl::Char AKey) {
  if (FInnerListBox->CanStartIncSearch(AKey)) {
    // The character that opened the list becomes the first one searched for. With no row selected
    // the search begins at the first item, and it runs before Popup so that the list appears with
    // the match selected.
    FInnerListBox->SetItemIndexValue(-1);
    FInnerListBox->ClearIncrementalSearch();
    FInnerListBox->DoIncrementalSearch(AKey);
  }
  SetOwnerBounds(ABounds);
  Popup();
}

void TdxCustomDropDownListBox::ItemSelected(rtl::TObject*, TdxCustomListBoxItem* AItem, bool ASelectedViaKeyboard) {
  // The handler may free this window. The copy keeps the flag readable after that, and the closing
  // step looks at it before touching the object. It runs when the scope is left, also by an
  // exception.
  std::shared_ptr<bool> alive = FAlive;
  rtl::ScopeExit close([this, alive, ASelectedViaKeyboard] {
    if (*alive) CloseUp(ASelectedViaKeyboard);
  });
  DoSelectItem(AItem, ASelectedViaKeyboard);
}

void TdxCustomDropDownListBox::DoSelectItem(TdxCustomListBoxItem* AItem, bool ASelectedViaKeyboard) {
  if (FOnSelectItem) FOnSelectItem(this, AItem, ASelectedViaKeyboard);
}

void TdxCustomDropDownListBox::KeyDown(rtl::Word& key, ui::TShiftState shift) {
  if (key == win::VK_ESCAPE) {
    // Used up here, so that Escape closes only this window and does nothing further on.
    key = 0;
    CloseUp(true);
    return;
  }
  lookandfeel::TcxCustomPopupWindow::KeyDown(key, shift);
}

void TdxCustomDropDownListBox::CloseUp(bool AClosedViaKeyboard) {
  // Stored before closing, because hiding the window leads to VisibleChanged, which passes it on.
  FClosedViaKeyboard = AClosedViaKeyboard;
  lookandfeel::TcxCustomPopupWindow::CloseUp();
}

void TdxCustomDropDownListBox::VisibleChanged() {
  lookandfeel::TcxCustomPopupWindow::VisibleChanged();
  // Reported from here and not from CloseUp, so hiding the window in another way is reported too.
  if (!Visible()) DoCloseUp(FClosedViaKeyboard);
}

void TdxCustomDropDownListBox::DoCloseUp(bool AClosedViaKeyboard) {
  if (FOnCloseUp) FOnCloseUp(this, AClosedViaKeyboard);
}

// ---- routines -------------------------------------------------------------------------------------

bool dxTextStartsWithUpper(const String& AText, const String& APrefixUpper) {
  // Also keeps the loop inside AText. An empty prefix matches every text.
  if (APrefixUpper.size() > AText.size()) return false;
  for (size_t i = 0; i < APrefixUpper.size(); ++i) {
    const rtl::Char a = AText[i], b = APrefixUpper[i];
    if (a == b) continue;
    if (a < 128) {
      // The prefix is already in upper case, so only the text is converted: b is 98, and 98 - 32 =
      // 66 is B. Any other difference in the ASCII range ends the comparison without a call to the
      // locale.
      if (a >= u'a' && a <= u'z' && rtl::Char(a - 32) == b) continue;
      return false;
    }
    // Beyond ASCII the locale's upper case decides.
    if (rtl::AnsiUpperCase(String(1, a)) != String(1, b)) return false;
  }
  return true;
}

// ---- unit -----------------------------------------------------------------------------------------

void dxCustomListBoxUnitStart() { rtl::RegisterClass(TdxCustomListBox::classInfo()); }
void dxCustomListBoxUnitStop() { rtl::UnRegisterClass(TdxCustomListBox::classInfo()); }

}  // namespace lists
