/*
 * Edits one value by offering a choice of radio buttons, as real child controls when the group has
 * a window and as painted ones in cells. A change in the item collection travels through the
 * properties to the control, which adds, frees or updates its buttons and arranges them by the
 * same calculation the painting uses. The value and the checked button are kept in step from both
 * sides: a checked button is turned into its item's value, and a new value is looked up among the
 * items to find the button to check. Guards on clicks, change events and button checks keep one
 * side's update from starting the other again. Start and stop functions register the editor with
 * the property, container and filter registries and take it out again.
 */
#include "lib/editors_ext/cxRadioGroup.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/gdi/text.h"
#include "platform/rtl/format.h"

namespace editors_ext {

using editors::TcxEditButtonState;
using lookandfeel::TcxButtonState;

namespace {

// Rounds up: 7 by 3 gives 9 / 3 = 3. A divisor of zero or less gives 0, so callers need no test of
// their own against dividing by zero.
int rgCeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

bool rgIsLoading(const rtl::TComponent* c) {
  const rtl::TComponentState s = c->ComponentState();
  // Updating counts as loading here, which the radio button's own test does not include.
  return s.contains(rtl::TComponentStateItem::csLoading) || s.contains(rtl::TComponentStateItem::csReading) ||
         s.contains(rtl::TComponentStateItem::csUpdating);
}

// Translates the GDI flags kept in the view info for the canvas. The prefix flag turns round: GDI
// shows accelerator underlines unless told not to, while the canvas must be asked for them.
int rgCanvasFlags(int ADTFlags) {
  int flags = core::cxAlignLeft;
  if (ADTFlags & gdi::DT_VCENTER) flags |= core::cxAlignVCenter;
  if (ADTFlags & gdi::DT_SINGLELINE) flags |= core::cxSingleLine;
  if (ADTFlags & gdi::DT_WORDBREAK) flags |= core::cxWordBreak;
  if (ADTFlags & gdi::DT_END_ELLIPSIS) flags |= core::cxShowEndEllipsis;
  if (ADTFlags & gdi::DT_NOCLIP) flags |= core::cxDontClip;
  if (!(ADTFlags & gdi::DT_NOPREFIX)) flags |= core::cxShowPrefix;
  return flags;
}

}  // namespace

// ---- items -----------------------------------------------------------------------------

TcxButtonGroupItem::TcxButtonGroupItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

void TcxButtonGroupItem::AfterConstruction() {
  rtl::TCollectionItem::AfterConstruction();
  // Told once the item is whole: the owner reads it at once.
  if (auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection())) {
    // The item is marked complete before the notice, because InternalNotify stays silent as long
    // as one item in the collection is not.
    items->ItemCompleted(this);
    items->InternalNotify(this, -1, TcxCollectionOperation::copAdd);
  }
}

TcxButtonGroupItem::~TcxButtonGroupItem() {
  if (auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection())) {
    items->ItemGone(this);
    // The index is read before the item leaves the collection, as it has none afterwards, and the
    // group needs it to free the right button. A collection that is itself being destroyed gives
    // -1.
    const int index = items->Destroying() ? -1 : Index();
    rtl::TCollectionItem::SetCollection(nullptr);
    items->InternalNotify(this, index, TcxCollectionOperation::copDelete);
  }
}

void TcxButtonGroupItem::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxButtonGroupItem*>(Source)) {
    // The fields are written directly, so that three changes give one notice and not three.
    FCaption = s->FCaption;
    FEnabled = s->FEnabled;
    FTag = s->FTag;
    DoChanged();
    return;
  }
  rtl::TCollectionItem::Assign(Source);
}

void TcxButtonGroupItem::DoChanged() {
  if (auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection()))
    items->InternalNotify(this, -1, TcxCollectionOperation::copChanged);
}

void TcxButtonGroupItem::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  DoChanged();
}

void TcxButtonGroupItem::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  DoChanged();
}

void TcxRadioGroupItem::Assign(rtl::TPersistent* Source) {
  // The value is copied before the inherited part, because that part sends the notice, and whoever
  // hears it should find the new value in place.
  if (auto* s = dynamic_cast<TcxRadioGroupItem*>(Source)) FValue = s->FValue;
  TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& AValue) {
  if (data::VarEqualsExact(FValue, AValue)) return;
  FValue = AValue;
  DoChanged();
}

TcxButtonGroupItems::TcxButtonGroupItems(TcxCustomButtonGroupProperties* AProperties,
                                         rtl::ClassRef<rtl::TCollectionItem> AItemClass)
    : rtl::TOwnedCollection(AProperties, AItemClass), FProperties(AProperties) {}

// The index, operation and changed flag describe a single item change, and SetButtonCount reads
// them during the Changed call to touch just one button. They hold for that call alone. A deleted
// item passes its former index; others pass -1 and are asked for their present one. While the
// properties are locked nothing is told.
void TcxButtonGroupItems::InternalNotify(TcxButtonGroupItem* AItem, int AIndex, TcxCollectionOperation AOperation) {
  if (FDestroying || !FProperties || FProperties->ChangedLocked() || !AllItemsComplete()) return;
  FChangedItemIndex = AIndex >= 0 ? AIndex : AItem->Index();
  FChangedItemOperation = AOperation;
  FItemChanged = true;
  FProperties->Changed();
  FItemChanged = false;
}

bool TcxButtonGroupItems::AllItemsComplete() const {
  for (int i = 0; i < Count(); ++i)
    if (!FComplete.count(rtl::TCollection::Items(i))) return false;
  return true;
}

void TcxButtonGroupItems::Update(rtl::TCollectionItem*) {
  if (FDestroying || !FProperties) return;
  // An item joins its collection before it is whole; it tells of itself once it is.
  if (!AllItemsComplete()) return;
  // Called for changes of the collection as a whole. No single item is named, so the buttons are
  // brought to the right number by counting.
  FProperties->Changed();
}

// ---- properties ------------------------------------------------------------------------

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(rtl::TPersistent* AOwner)
    : TcxCustomGroupBoxProperties(AOwner) {}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() {
  // The collection is marked first, so that the items freed with it do not report to properties
  // already being destroyed.
  if (FItems) FItems->SetDestroying();
  FItems.reset();
}

void TcxCustomButtonGroupProperties::AfterConstruction() {
  TcxCustomGroupBoxProperties::AfterConstruction();
  // FItems is null until this point, which is why the column count and the supported operations
  // test it before use.
  FItems.reset(CreateItems());
}

void TcxCustomButtonGroupProperties::SetColumns(int AValue) {
  AValue = std::max(AValue, 1);
  if (FColumns == AValue) return;
  FColumns = AValue;
  Changed();
}

void TcxCustomButtonGroupProperties::SetShowEndEllipsis(bool AValue) {
  if (FShowEndEllipsis == AValue) return;
  FShowEndEllipsis = AValue;
  Changed();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool AValue) {
  if (FWordWrap == AValue) return;
  FWordWrap = AValue;
  Changed();
}

// Gives the columns that are really filled, not the number asked for. With 5 items and 4 columns
// wanted, rows = ceil(5 / 4) = 2 and columns = ceil(5 / 2) = 3, holding 2, 2 and 1 buttons. No
// items give 0.
int TcxCustomButtonGroupProperties::GetColumnCount() {
  const int n = FItems ? FItems->Count() : 0;
  int c = std::min(FColumns, n);
  if (n > 0) {
    c = std::max(c, 1);
    const int rows = rgCeilDiv(n, c);
    c = rgCeilDiv(n, rows);
  }
  return c;
}

// The length of a full column; the last one may be shorter. Five items in 3 columns give 2. The
// result is 0 without items, and callers test for that before dividing by it.
int TcxCustomButtonGroupProperties::GetButtonsPerColumn() {
  const int columns = GetColumnCount();
  return columns > 0 ? rgCeilDiv(FItems->Count(), columns) : 0;
}

editors::TcxCustomEditClass TcxCustomButtonGroupProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxRadioGroup>();
}

editors::TcxCustomEditViewInfo* TcxCustomButtonGroupProperties::CreateViewInfo() { return new TcxButtonGroupViewInfo(); }

editors::TcxCustomEditViewData* TcxCustomButtonGroupProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                           bool AIsInplace) {
  return new TcxButtonGroupViewData(this, AStyle, AIsInplace);
}

editors::TcxEditSpecialFeatures TcxCustomButtonGroupProperties::GetSpecialFeatures() {
  return TcxCustomGroupBoxProperties::GetSpecialFeatures() + editors::TcxEditSpecialFeature::esfMinSize;
}

editors::TcxEditSupportedOperations TcxCustomButtonGroupProperties::GetSupportedOperations() {
  using O = editors::TcxEditSupportedOperation;
  editors::TcxEditSupportedOperations result{O::esoAlwaysHotTrack, O::esoAutoHeight, O::esoEditing,
                                             O::esoFiltering,      O::esoShowingCaption, O::esoSorting,
                                             O::esoTransparency,   O::esoNeedHandle};
  // A group without items has nothing to light up under the mouse.
  if (FItems && FItems->Count() > 0) result += O::esoHotTrack;
  return result;
}

void TcxCustomButtonGroupProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomGroupBoxProperties::DoAssign(AProperties);
  auto* s = dynamic_cast<TcxCustomButtonGroupProperties*>(AProperties);
  // Properties of an unrelated class give just what the inherited assignment could take from them.
  if (!s) return;
  SetColumns(s->Columns());
  FItems->Assign(s->Items());
  SetShowEndEllipsis(s->ShowEndEllipsis());
  SetWordWrap(s->WordWrap());
}

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(rtl::TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner),
      FDefaultCaption(core::cxGetResourceString(&editors::cxSRadioGroupDefaultCaption)) {}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const String& AValue) {
  if (FDefaultCaption == AValue) return;
  FDefaultCaption = AValue;
  Changed();
}

bool TcxCustomRadioGroupProperties::IsDefaultCaptionStored() const {
  // Compared with the resource string as it reads at the time of the call.
  return FDefaultCaption != core::cxGetResourceString(&editors::cxSRadioGroupDefaultCaption);
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& AValue) {
  if (data::VarEqualsExact(FDefaultValue, AValue)) return;
  FDefaultValue = AValue;
  Changed();
}

// Unlike the inherited count, this one does not close up empty columns: 5 items in 4 columns keep
// 4, with 2, 2, 1 and 0 buttons. Without items it is 1.
int TcxCustomRadioGroupProperties::GetColumnCount() {
  const int c = std::min(Columns(), Items()->Count());
  return c == 0 ? 1 : c;
}

// An item's own value comes first, then its caption, then its position, so each item stands for
// something even if nothing was set. The third item with neither value nor caption gives 2. An
// index outside the list, -1 included, gives the default value.
Variant TcxCustomRadioGroupProperties::GetButtonValue(int AIndex) {
  if (AIndex < 0 || AIndex >= Items()->Count()) return FDefaultValue;
  TcxRadioGroupItem* item = Items()->Items(AIndex);
  if (!rtl::VarIsNull(item->Value())) return item->Value();
  if (!item->Caption().empty()) return Variant(item->Caption());
  return Variant(AIndex);
}

// The first match wins, so of two items with equal values the later one cannot be reached by
// value. No match gives -1, which means no button is checked.
int TcxCustomRadioGroupProperties::GetRadioGroupItemIndex(const Variant& AEditValue) {
  for (int i = 0; i < Items()->Count(); ++i) {
    try {
      if (data::VarEquals(GetButtonValue(i), AEditValue)) return i;
    } catch (const rtl::Exception&) {
      // Values that cannot be compared are not equal.
    }
  }
  return -1;
}

bool TcxCustomRadioGroupProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Two values count as equal when they show the same item. Values that match no item both give -1
  // and so are equal too.
  return GetRadioGroupItemIndex(AEditValue1) == GetRadioGroupItemIndex(AEditValue2);
}

String TcxCustomRadioGroupProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  const int index = GetRadioGroupItemIndex(AEditValue);
  // A value without an item shows the default caption.
  return index < 0 ? FDefaultCaption : Items()->Items(index)->Caption();
}

void TcxCustomRadioGroupProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  // The display value is the item's index; PrepareEditValue turns such an index back into a value.
  ADisplayValue = Variant(GetRadioGroupItemIndex(AEditValue));
}

editors::TcxCustomEditClass TcxCustomRadioGroupProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxRadioGroup>();
}

editors::TcxCustomEditViewInfo* TcxCustomRadioGroupProperties::CreateViewInfo() {
  return new TcxCustomRadioGroupViewInfo();
}

editors::TcxCustomEditViewData* TcxCustomRadioGroupProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                          bool AIsInplace) {
  return new TcxCustomRadioGroupViewData(this, AStyle, AIsInplace);
}

editors::TcxEditSpecialFeatures TcxCustomRadioGroupProperties::GetSpecialFeatures() {
  return TcxCustomButtonGroupProperties::GetSpecialFeatures() + editors::TcxEditSpecialFeature::esfMultiRow;
}

editors::TcxEditSupportedOperations TcxCustomRadioGroupProperties::GetSupportedOperations() {
  return TcxCustomButtonGroupProperties::GetSupportedOperations() +
         editors::TcxEditSupportedOperation::esoHorzAlignment +
         editors::TcxEditSupportedOperation::esoSortingByDisplayText;
}

void TcxCustomRadioGroupProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomButtonGroupProperties::DoAssign(AProperties);
  if (auto* s = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties)) {
    SetDefaultCaption(s->DefaultCaption());
    SetDefaultValue(s->DefaultValue());
  }
}

// ---- view data -------------------------------------------------------------------------

int TcxButtonGroupViewData::GetDrawTextFlags() {
  TcxCustomButtonGroupProperties* p = Properties();
  // Wrapping needs automatic height as well, because without it the rows cannot grow. A wrapping
  // group of fixed height gets the single-line flags below.
  if (PaintOptions.contains(editors::TcxEditPaintOption::epoAutoHeight) && p->WordWrap())
    return gdi::DT_WORDBREAK | gdi::DT_NOCLIP | gdi::DT_VCENTER | gdi::DT_LEFT;
  if (p->ShowEndEllipsis()) return gdi::DT_END_ELLIPSIS | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT;
  return gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT;
}

bool TcxButtonGroupViewData::IsButtonNativeStyle() {
  return Style()->LookAndFeel()->NativeStyle() && core::AreVisualStylesAvailable(core::TdxThemedObjectType::totButton);
}

void TcxButtonGroupViewData::CalculateButtonViewInfos(TcxButtonGroupViewInfo* vi) {
  TcxCustomButtonGroupProperties* p = Properties();
  using K = lookandfeel::TcxLookAndFeelKind;
  // In a cell the glyph style follows the look and feel, as there is no border of its own to
  // match; a stand-alone group follows its border style.
  if (IsInplace()) {
    switch (Style()->LookAndFeel()->Kind()) {
      case K::lfFlat: vi->ButtonStyle = TcxButtonGroupButtonStyle::btsFlat; break;
      case K::lfUltraFlat: vi->ButtonStyle = TcxButtonGroupButtonStyle::btsUltraFlat; break;
      case K::lfOffice11: vi->ButtonStyle = TcxButtonGroupButtonStyle::btsOffice11; break;
      default: vi->ButtonStyle = TcxButtonGroupButtonStyle::bts3D; break;
    }
  } else {
    switch (vi->EditBorderStyle) {
      case editors::TcxEditBorderStyle::ebsUltraFlat: vi->ButtonStyle = TcxButtonGroupButtonStyle::btsUltraFlat; break;
      case editors::TcxEditBorderStyle::ebsOffice11: vi->ButtonStyle = TcxButtonGroupButtonStyle::btsOffice11; break;
      case editors::TcxEditBorderStyle::ebsSingle:
      case editors::TcxEditBorderStyle::ebsThick:
      case editors::TcxEditBorderStyle::ebsFlat: vi->ButtonStyle = TcxButtonGroupButtonStyle::btsFlat; break;
      default: vi->ButtonStyle = TcxButtonGroupButtonStyle::bts3D; break;
    }
  }
  const int n = p->Items()->Count();
  const int perColumn = p->GetButtonsPerColumn();
  // The list is built anew, so bounds and states from an earlier calculation are gone until the
  // next two steps fill them.
  vi->GroupButtons.assign(static_cast<size_t>(n), TcxButtonGroupButtonViewInfo{});
  for (int i = 0; i < n; ++i) {
    TcxButtonGroupButtonViewInfo& b = vi->GroupButtons[i];
    b.Caption = p->Items()->Items(i)->Caption();
    b.Enabled = p->Items()->Items(i)->Enabled();
    b.TextColor = Enabled ? vi->TextColor : Style()->GetTextColor();
    // Buttons run down each column before the next begins. With 3 to a column, the button with
    // index 4 stands in column 1, row 1.
    b.Column = perColumn > 0 ? i / perColumn : 0;
    b.Row = perColumn > 0 ? i % perColumn : 0;
  }
}

void TcxButtonGroupViewData::CalculateButtonPositions(TcxButtonGroupViewInfo* vi) {
  TcxCustomButtonGroupProperties* p = Properties();
  const int columns = p->GetColumnCount();
  const int perColumn = p->GetButtonsPerColumn();
  // Also keeps the divisions below from dividing by zero; the bounds stay as they were.
  if (columns <= 0 || perColumn <= 0) return;
  // Without a canvas the metrics hold just the values for placing, which is all that is needed
  // here.
  const TcxButtonGroupEditMetrics M = GetEditMetrics(false, nullptr);
  const TRect E = GetClientExtent(nullptr, vi);
  const TRect& B = vi->Bounds;
  // The width left after borders, corrections and gaps is shared equally. A stand-alone radio
  // group 206 wide with no borders and 2 columns gives (206 - 6) / 2 = 100; with its left
  // correction of 6 the columns start at 6 and 106 and end at 206.
  const int w = (B.right - B.left + M.ClientWidthCorrection - E.left - E.right - (columns - 1) * M.ColumnOffset) / columns;
  const int h = B.bottom - B.top - E.top - E.bottom;
  const int d = h / perColumn;
  // The height seldom divides evenly, so half of the rest goes above the first row. A height of
  // 101 for 3 rows gives rows of 33 and a rest of 2, of which 1 is put on top.
  const int firstTop = (h % perColumn) / 2 + E.top + B.top;
  for (auto& b : vi->GroupButtons) {
    const int left = b.Column * (w + M.ColumnOffset) + B.left + E.left + M.ClientLeftBoundCorrection;
    const int top = firstTop + d * b.Row;
    b.Bounds = TRect{left, top, left + w, top + d};
  }
}

void TcxButtonGroupViewData::CalculateButtonStates(TcxButtonGroupViewInfo* vi, const ui::TPoint& P,
                                                   lookandfeel::TcxMouseButton AButton) {
  // Both indexes are cleared first, so they name a button just when this point is over an enabled
  // one. A press with another mouse button than the left leaves the state normal, and the designer
  // shows no hot buttons.
  vi->PressedGroupButton = vi->SelectedGroupButton = -1;
  for (int i = 0; i < static_cast<int>(vi->GroupButtons.size()); ++i) {
    TcxButtonGroupButtonViewInfo& b = vi->GroupButtons[i];
    if (!b.Enabled || !Enabled) {
      b.State = TcxEditButtonState::ebsDisabled;
      continue;
    }
    const bool over = core::cxRectPtIn(b.Bounds, P);
    if (over && AButton == lookandfeel::TcxMouseButton::cxmbLeft) {
      b.State = TcxEditButtonState::ebsPressed;
      vi->PressedGroupButton = i;
    } else if (over && AButton == lookandfeel::TcxMouseButton::cxmbNone && !IsDesigning) {
      b.State = TcxEditButtonState::ebsSelected;
      vi->SelectedGroupButton = i;
    } else {
      b.State = TcxEditButtonState::ebsNormal;
    }
  }
}

void TcxButtonGroupViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                                       lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                       editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The inherited part runs first, since colours, borders and bounds from it are read below.
  TcxGroupBoxViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  vi->ButtonDrawTextFlags = GetDrawTextFlags();
  // A group with a window has real child buttons that paint themselves. The view info paints
  // buttons in cells, or as long as no window exists.
  vi->DrawGroupButtons = IsInplace() || !GroupBox() || !GroupBox()->HandleAllocated();
  // The three steps build on each other: the list with its columns and rows, then the bounds from
  // these, then the hit test against the bounds.
  CalculateButtonViewInfos(vi);
  CalculateButtonPositions(vi);
  CalculateButtonStates(vi, P, AButton);
}

// Answers two questions. A negative width asks for the natural size, worked out from the widest
// caption. A given width asks for the height it needs, and the returned width is then 0.
ui::TSize TcxButtonGroupViewData::InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                                                  const editors::TcxEditSizeProperties& ASize,
                                                                  ui::TSize& AMinContentSize,
                                                                  editors::TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomButtonGroupProperties* p = Properties();
  const TcxButtonGroupEditMetrics M = GetEditMetrics(true, ACanvas);
  ui::TFont* font = Style()->GetVisibleFont();
  ACanvas->Font()->Assign(font);
  const int t = ACanvas->TextHeight(u"Zg") + GetEditContentSizeCorrection().cy;
  const int n = p->Items()->Count();
  // An empty group still takes the height of one line of text.
  if (n == 0) return ui::TSize{0, t};
  const int columns = p->GetColumnCount();
  const int perColumn = p->GetButtonsPerColumn();
  if (ASize.Width < 0) {
    int widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, ACanvas->TextWidth(p->Items()->Items(i)->Caption()));
    // Every column is as wide as the widest caption needs. A caption of 50, a correction of 7 and
    // a glyph of 13 make 70; two columns and a width correction of 6 make 146. Each row is as high
    // as the larger of glyph and text.
    return ui::TSize{(widest + M.ColumnWidthCorrection + M.ButtonSize.cx) * columns +
                         (columns - 1) * M.ColumnOffset + M.WidthCorrection,
                     std::max<int>(M.ButtonSize.cy, t) * perColumn};
  }
  const TRect offsets = GetEditContentDefaultOffsets();
  // Works back from the whole width to the room for one caption. A stand-alone group 200 wide with
  // 2 columns, no offsets, a glyph of 13 and a column correction of 3 leaves (200 - 6) / 2 - 13 -
  // 3 = 81.
  int textWidth = (ASize.Width + M.AutoHeightWidthCorrection - (offsets.left + offsets.right) -
                   (columns - 1) * M.ColumnOffset) / columns -
                  M.ButtonSize.cx - M.AutoHeightColumnWidthCorrection;
  // A very narrow group could give zero or less, and the measuring below needs a real width.
  textWidth = std::max(textWidth, 1);
  int rowHeight = t;
  // All rows share one height, so the caption that wraps into the tallest block sets it for the
  // whole group. Without wrapping the height of one line stands.
  if (p->WordWrap())
    for (int i = 0; i < n; ++i) {
      TRect r{0, 0, textWidth, 32000};
      const String caption = p->Items()->Items(i)->Caption();
      gdi::DrawTextW(ACanvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
                     gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_TOP);
      rowHeight = std::max<int>(rowHeight, r.bottom - r.top);
    }
  int height = rowHeight * perColumn;
  // A cell adds its own borders outside this calculation; a stand-alone group must count the frame
  // and its caption area itself.
  if (!AIsInplace) {
    const TRect E = GetClientExtent(ACanvas, AViewInfo);
    height += E.top + E.bottom;
  }
  return ui::TSize{0, height};
}

TcxButtonGroupEditMetrics TcxCustomRadioGroupViewData::GetEditMetrics(bool, core::TcxCanvas* ACanvas) {
  TcxButtonGroupEditMetrics M;
  M.ClientLeftBoundCorrection = IsInplace() ? 1 : 6;
  M.ClientWidthCorrection = IsInplace() ? -2 : -6;
  M.ColumnOffset = 0;
  // The values above place the buttons and need no canvas. Those below are for measuring, and
  // without a canvas they keep their defaults.
  if (!ACanvas) return M;
  const bool native = IsButtonNativeStyle();
  M.AutoHeightColumnWidthCorrection = native ? 1 : 3;
  M.AutoHeightWidthCorrection = IsInplace() ? -5 : -6;
  M.ColumnWidthCorrection = native ? 5 : 7;
  M.WidthCorrection = IsInplace() ? 1 : 6;
  M.ButtonSize = Style()->LookAndFeel()->Painter()->RadioButtonSize();
  return M;
}

void TcxCustomRadioGroupViewData::EditValueToDrawValue(const Variant& AEditValue,
                                                       editors::TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // A preview has no value to look up and shows the first item as the checked one.
  vi->ItemIndex = PreviewMode ? 0 : Properties()->GetRadioGroupItemIndex(AEditValue);
}

void TcxCustomRadioGroupViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                                            lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                            editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxButtonGroupViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  vi->GlyphSize = Style()->LookAndFeel()->Painter()->RadioButtonSize();
  // Themed glyphs are drawn just when the inherited calculation and the button theme both allow
  // them.
  vi->NativeStyle = IsButtonNativeStyle() && vi->NativeStyle;
  // Where a control exists its present value decides, whatever index was in the view info before.
  if (TcxCustomGroupBox* box = GroupBox())
    vi->ItemIndex = Properties()->GetRadioGroupItemIndex(box->GetEditValue());
}

// ---- view info -------------------------------------------------------------------------

void TcxButtonGroupViewInfo::Offset(int DX, int DY) {
  TcxGroupBoxViewInfo::Offset(DX, DY);
  // The bounds are absolute, so they must move with the frame or the buttons would be painted and
  // hit at the old place.
  for (auto& b : GroupButtons) b.Bounds = core::cxRectOffset(b.Bounds, DX, DY);
}

void TcxButtonGroupViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  TcxGroupBoxViewInfo::InternalPaint(ACanvas);
  if (!DrawGroupButtons) return;
  const ui::TSize glyph = GetGlyphSize();
  for (const auto& b : GroupButtons) {
    // The glyph is centred in the height of its button: a button from 20 to 50 and a glyph of 13
    // give top 20 + 17 / 2 = 28.
    const int top = b.Bounds.top + (b.Bounds.bottom - b.Bounds.top - glyph.cy) / 2;
    const TRect glyphRect{b.Bounds.left, top, b.Bounds.left + glyph.cx, top + glyph.cy};
    // Each button is clipped to its own bounds, because a long caption, or one drawn with the
    // no-clip flag, could otherwise run into its neighbour. The region is restored before the next
    // button narrows it again.
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(b.Bounds);
    DrawButtonGlyph(ACanvas, b, glyphRect);
    DrawButtonCaption(ACanvas, b, glyphRect);
    ACanvas->RestoreClipRegion();
  }
}

void TcxCustomRadioGroupViewInfo::DrawButtonGlyph(core::TcxCanvas* ACanvas, const TcxButtonGroupButtonViewInfo& AButton,
                                                  const TRect& AGlyphRect) {
  // The index is found from the element's address, so the button passed must be an element of
  // GroupButtons itself; a copy would give a meaningless result.
  const bool checked = &AButton - GroupButtons.data() == ItemIndex;
  if (NativeStyle) {
    // The themed radio button: unchecked disabled 4, normal 1, pressed 3, hot 2; checked 8, 5, 7, 6.
    int state = 1;
    switch (AButton.State) {
      case TcxEditButtonState::ebsDisabled: state = 4; break;
      case TcxEditButtonState::ebsPressed: state = 3; break;
      case TcxEditButtonState::ebsSelected: state = 2; break;
      default: state = 1; break;
    }
    if (checked) state += 4;
    core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totButton);
    // If no theme can be opened, the code goes on to the painter below, so a glyph is drawn in
    // either case.
    if (theme) {
      core::DrawThemeBackground(theme, ACanvas->Handle(), 2, state, AGlyphRect);
      return;
    }
  }
  using S = lookandfeel::TcxLookAndFeelStyle;
  S style = S::lfsStandard;
  switch (ButtonStyle) {
    case TcxButtonGroupButtonStyle::btsFlat: style = S::lfsFlat; break;
    case TcxButtonGroupButtonStyle::btsUltraFlat: style = S::lfsUltraFlat; break;
    case TcxButtonGroupButtonStyle::btsOffice11: style = S::lfsOffice11; break;
    default: break;
  }
  // The painter is chosen by the button style worked out in the view data, which can differ from
  // the look's own kind when a border style decided it.
  lookandfeel::TcxCustomLookAndFeelPainter* painter = lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(style);
  TcxButtonState state = TcxButtonState::cxbsNormal;
  switch (AButton.State) {
    case TcxEditButtonState::ebsDisabled: state = TcxButtonState::cxbsDisabled; break;
    case TcxEditButtonState::ebsPressed: state = TcxButtonState::cxbsPressed; break;
    case TcxEditButtonState::ebsSelected: state = TcxButtonState::cxbsHot; break;
    default: break;
  }
  // A transparent view passes clDefault so that the background already painted stays visible
  // around the circle.
  const TColor brush = Transparent ? ui::clDefault : BackgroundColor();
  painter->DrawRadioButton(ACanvas, AGlyphRect.left, AGlyphRect.top, state, checked, false, brush, IsDesigning);
}

void TcxCustomRadioGroupViewInfo::DrawButtonCaption(core::TcxCanvas* ACanvas, const TcxButtonGroupButtonViewInfo& AButton,
                                                    const TRect& AGlyphRect) {
  // The caption takes what the glyph leaves of the button's width. The left and right insets are
  // those a radio button in a cell uses, so painted and real buttons line up.
  TRect r{AGlyphRect.right, AButton.Bounds.top, AButton.Bounds.right, AButton.Bounds.bottom};
  if (NativeStyle)
    r = TRect{r.left + 3, r.top - 1, r.right, r.bottom + 1};
  else
    r = TRect{r.left + 5, r.top, r.right - 1, r.bottom};
  ACanvas->Font()->Assign(Font);
  // A button without a colour takes the view's, and if that is unset too, the system's window text
  // colour.
  TColor color = AButton.TextColor == ui::clDefault ? TextColor : AButton.TextColor;
  if (color == ui::clDefault) color = ui::clWindowText;
  ACanvas->Font()->SetColor(color);
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(AButton.Caption, r, rgCanvasFlags(ButtonDrawTextFlags), AButton.State != TcxEditButtonState::ebsDisabled);
  ACanvas->Brush()->SetStyle(ui::bsSolid);
  // The focus rectangle goes to the checked item of a focused stand-alone group. A group with no
  // checked item has index -1 and shows none.
  if (Focused && !IsInplace && &AButton - GroupButtons.data() == ItemIndex) {
    TRect extent = r;
    gdi::DrawTextW(ACanvas->Handle(), AButton.Caption.c_str(), static_cast<int>(AButton.Caption.size()), &extent,
                   gdi::DT_CALCRECT | gdi::DT_SINGLELINE);
    const int h = extent.bottom - extent.top;
    // Measuring changed the size of the rectangle, so it is centred again around the line of text
    // before the margins are added.
    extent.top = r.top + (r.bottom - r.top - h) / 2;
    extent.bottom = extent.top + h;
    ACanvas->DrawFocusRect(TRect{extent.left - 1, extent.top - 1, extent.right + 1, extent.bottom + 2});
  }
}

// ---- button group control --------------------------------------------------------------

TcxCustomButtonGroup::~TcxCustomButtonGroup() {
  // The buttons can outlive this body, being freed later as child controls. Their link to the
  // group is cut first, so that their destructors do not call back into a list that is gone.
  for (ui::TWinControl* b : FButtons)
    if (auto* r = dynamic_cast<TcxCustomRadioGroupButton*>(b)) r->SetRadioGroup(nullptr);
  FButtons.clear();
}

void TcxCustomButtonGroup::Initialize() {
  TcxCustomGroupBox::Initialize();
  SetControlStyle(ControlStyle() + ui::csCaptureMouse + ui::csClickEvents + ui::csSetCaption + ui::csDoubleClicks +
                  ui::csReplicatable + ui::csParentBackground);
  SetTabStop(true);
}

void TcxCustomButtonGroup::ButtonDestroyed(ui::TWinControl* AButton) {
  // A button that is not in the list does no harm here.
  FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), AButton), FButtons.end());
}

// The focus normally sits on one of the child buttons, so asking the group's own window alone
// would miss it.
bool TcxCustomButtonGroup::IsGroupFocused() {
  if (Focused()) return true;
  for (ui::TWinControl* b : FButtons)
    if (b->Focused()) return true;
  return false;
}

void TcxCustomButtonGroup::InitButtonInstance(ui::TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
}

// A single added or deleted item is handled on its own, so that the other buttons keep their
// place, focus and check. Any other difference, such as after an assignment, is made up at the end
// of the list.
void TcxCustomButtonGroup::SetButtonCount(int AValue) {
  TcxButtonGroupItems* items = ActiveProperties()->Items();
  if (items->ItemChanged() && items->ChangedItemOperation() == TcxCollectionOperation::copAdd &&
      static_cast<int>(FButtons.size()) + 1 == AValue) {
    ui::TWinControl* b = NewButton();
    // A new button joins at the end and is moved to its item's position. With 3 buttons and an
    // item inserted at index 1, the button goes from index 3 to 1. The limit keeps the index
    // inside the list.
    const int index = std::clamp(items->ChangedItemIndex(), 0, static_cast<int>(FButtons.size()) - 1);
    // Removed before it is inserted: the list is then one shorter, and the highest allowed index
    // is just its end.
    FButtons.erase(std::find(FButtons.begin(), FButtons.end(), b));
    FButtons.insert(FButtons.begin() + index, b);
    return;
  }
  if (items->ItemChanged() && items->ChangedItemOperation() == TcxCollectionOperation::copDelete &&
      static_cast<int>(FButtons.size()) - 1 == AValue && items->ChangedItemIndex() >= 0 &&
      items->ChangedItemIndex() < static_cast<int>(FButtons.size())) {
    // Nothing is erased here, because a radio group button takes itself out of the list in its
    // destructor. The shrinking loop below relies on the same and would not end without it.
    FButtons[static_cast<size_t>(items->ChangedItemIndex())]->Free();
    return;
  }
  while (static_cast<int>(FButtons.size()) > AValue) FButtons.back()->Free();
  while (static_cast<int>(FButtons.size()) < AValue) NewButton();
}

ui::TWinControl* TcxCustomButtonGroup::NewButton() {
  ui::TWinControl* b = GetButtonInstance();
  // A button of this library joins the list itself; any other joins here.
  if (std::find(FButtons.begin(), FButtons.end(), b) == FButtons.end()) FButtons.push_back(b);
  // The parent is set after the button is in the list, so anything the new parent link sets off
  // already finds it there.
  InitButtonInstance(b);
  return b;
}

void TcxCustomButtonGroup::SynchronizeButtonsStyle() {
  for (ui::TWinControl* b : FButtons) {
    // The colours and style come from the view info, so it must be up to date before this is
    // called.
    b->SetColor(ViewInfo()->BackgroundColor());
    if (auto* r = dynamic_cast<TcxRadioButton*>(b)) {
      r->SetTransparent(IsTransparent());
      using K = lookandfeel::TcxLookAndFeelKind;
      // Turns the button style back into a look kind, so that real buttons look like the painted
      // ones. The 3D style and a view info of another class keep the standard kind.
      K kind = K::lfStandard;
      if (auto* vi = dynamic_cast<TcxButtonGroupViewInfo*>(ViewInfo())) switch (vi->ButtonStyle) {
          case TcxButtonGroupButtonStyle::btsFlat: kind = K::lfFlat; break;
          case TcxButtonGroupButtonStyle::btsUltraFlat: kind = K::lfUltraFlat; break;
          case TcxButtonGroupButtonStyle::btsOffice11: kind = K::lfOffice11; break;
          default: break;
        }
      r->LookAndFeel()->SetKind(kind);
      r->LookAndFeel()->SetNativeStyle(Style()->LookAndFeel()->NativeStyle());
    }
  }
}

void TcxCustomButtonGroup::UpdateButtons() {
  // The refresh below comes back through DoRefreshContainer, and changes to the buttons may lead
  // here again. The flag stops both until the one arrangement at the end.
  if (FUpdatingButtons) return;
  FUpdatingButtons = true;
  TcxButtonGroupItems* items = ActiveProperties()->Items();
  // The count comes first, as the loops below take button and item by the same index. The refresh
  // follows, since SynchronizeButtonsStyle reads what it calculates.
  SetButtonCount(items->Count());
  ShortRefreshContainer(false);
  // A button is enabled just when both the group and its own item are.
  for (int i = 0; i < static_cast<int>(FButtons.size()); ++i)
    FButtons[i]->SetEnabled(Enabled() && items->Items(i)->Enabled());
  SynchronizeButtonsStyle();
  for (ui::TWinControl* b : FButtons) b->SetCursor(Cursor());
  FUpdatingButtons = false;
  ArrangeButtons();
}

void TcxCustomButtonGroup::ArrangeButtons() {
  auto* vi = dynamic_cast<TcxButtonGroupViewInfo*>(ViewInfo());
  if (!vi) return;
  // The buttons stand where a window-less drawing would put them.
  std::unique_ptr<editors::TcxCustomEditViewData> data(CreateViewData());
  auto* bd = dynamic_cast<TcxButtonGroupViewData*>(data.get());
  if (!bd) return;
  TcxButtonGroupViewInfo layout;
  // The layout starts at 0, 0 because the buttons are children placed in the group's own client
  // area. It is a separate view info, so the group's painted one is not disturbed.
  layout.Bounds = TRect{0, 0, Width(), Height()};
  layout.EditBorderStyle = vi->EditBorderStyle;
  // A refresh can come between a change of the items and the update of the buttons, when the two
  // counts differ; the smaller one is safe for both lists.
  const int n = std::min<int>(static_cast<int>(FButtons.size()), ActiveProperties()->Items()->Count());
  const int perColumn = ActiveProperties()->GetButtonsPerColumn();
  layout.GroupButtons.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Column and row are the only button values CalculateButtonPositions reads, so the rest of
    // each entry may keep its defaults.
    layout.GroupButtons[i].Column = perColumn > 0 ? i / perColumn : 0;
    layout.GroupButtons[i].Row = perColumn > 0 ? i % perColumn : 0;
  }
  bd->CalculateButtonPositions(&layout);
  for (int i = 0; i < n; ++i) {
    const TRect& r = layout.GroupButtons[i].Bounds;
    FButtons[i]->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (auto* rb = dynamic_cast<TcxCustomRadioGroupButton*>(FButtons[i])) {
      rb->Column = layout.GroupButtons[i].Column;
      rb->Row = layout.GroupButtons[i].Row;
    }
  }
}

void TcxCustomButtonGroup::DoRefreshContainer(const ui::TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                              bool AIsMouseEvent) {
  TcxCustomGroupBox::DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // During an update the number of buttons may still be changing, and UpdateButtons arranges them
  // itself once it is done.
  if (!FUpdatingButtons) ArrangeButtons();
}

void TcxCustomButtonGroup::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomGroupBox::PropertiesChanged(AProperties);
  // While loading, each property read would rebuild the buttons; Loaded does it once for all.
  if (!rgIsLoading(this)) UpdateButtons();
}

void TcxCustomButtonGroup::CreateHandle() {
  TcxCustomGroupBox::CreateHandle();
  UpdateButtons();
}

void TcxCustomButtonGroup::GetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  TcxCustomGroupBox::GetTabOrderList(AList);
  // The child buttons are the tab stops, so the group itself is taken out and does not cost an
  // extra press of the tab key.
  AList.erase(std::remove(AList.begin(), AList.end(), static_cast<ui::TWinControl*>(this)), AList.end());
}

void TcxCustomButtonGroup::SetFocus() {
  // The focus goes to the checked button, where the arrow keys can start from. Without one that
  // can take it, the group is focused as any other control.
  for (ui::TWinControl* b : FButtons)
    if (auto* r = dynamic_cast<ui::TRadioButton*>(b); r && r->Checked() && r->CanFocus()) {
      r->SetFocus();
      return;
    }
  TcxCustomGroupBox::SetFocus();
}

void TcxCustomButtonGroup::ActivateByMouse(ui::TShiftState AShift, int X, int Y,
                                           editors::TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  ui::TPoint p{X, Y};
  // The point comes in the parent's coordinates and goes by way of the screen into the group's
  // own, in which the buttons' bounds are given.
  if (Parent()) p = Parent()->ClientToScreen(p);
  p = ScreenToClient(p);
  for (ui::TWinControl* b : FButtons) {
    if (!b->Visible() || !core::cxRectPtIn(b->BoundsRect(), p)) continue;
    // The messages go to the middle of the button that was hit, so they surely land inside it.
    const ui::TPoint centre{b->Width() / 2, b->Height() / 2};
    if (AShift.contains(ui::ssLeft)) {
      // The move makes the button hot before the press, in the order a real mouse would give. When
      // the left button is no longer held, the press is over and just the release is sent.
      editors::SendMouseEvent(b, win::WM_MOUSEMOVE, {}, centre);
      editors::SendMouseEvent(b, win::WM_LBUTTONDOWN, AShift, centre);
    } else {
      editors::SendMouseEvent(b, win::WM_LBUTTONUP, AShift, centre);
    }
    return;
  }
}

// Moves the focus in a grid filled column by column. With 5 buttons, 2 to a column and button 2
// focused, left goes to 0, right to 4 and down to 3, while up has nowhere to go. A key set to 0
// means it has been used up.
void TcxCustomButtonGroup::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  int focused = -1;
  for (int i = 0; i < static_cast<int>(FButtons.size()); ++i)
    if (FButtons[i]->Focused()) focused = i;
  const int n = static_cast<int>(FButtons.size());
  const int perColumn = ActiveProperties()->GetButtonsPerColumn();
  if (focused >= 0 && perColumn > 0) {
    const int column = focused / perColumn, row = focused % perColumn;
    int target = -1;
    switch (Key) {
      case win::VK_LEFT:
        if (column > 0) target = focused - perColumn;
        break;
      case win::VK_RIGHT:
        // Tested against the number of buttons, because the last column may be shorter: from
        // button 3 of 5 there is no button 5 to the right.
        if (focused + perColumn < n) target = focused + perColumn;
        break;
      case win::VK_UP:
        if (row > 0) target = focused - 1;
        break;
      case win::VK_DOWN:
        // Stops at the foot of the column, so down does not run on into the next one.
        if (row < perColumn - 1 && focused + 1 < n) target = focused + 1;
        break;
      default: break;
    }
    // A disabled target is not skipped over; the focus stays and the key goes on to the inherited
    // handling.
    if (target >= 0 && FButtons[target]->Enabled()) {
      FButtons[target]->SetFocus();
      Key = 0;
      return;
    }
  }
  // These keys would change the choice, so they are swallowed while the group may not be modified.
  if ((Key == win::VK_BACK || Key == win::VK_SPACE) && !CanModify()) {
    Key = 0;
    return;
  }
  TcxCustomGroupBox::DoEditKeyDown(Key, Shift);
}

// ---- radio group button ----------------------------------------------------------------

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(rtl::TComponent* AOwner) : TcxRadioButton(AOwner) {
  // The owner decides: created with a radio group, the button joins its list and follows its look;
  // with any other owner it works as a plain radio button, and each override below tests for that.
  FRadioGroup = dynamic_cast<TcxCustomRadioGroup*>(AOwner);
  if (FRadioGroup) {
    FRadioGroup->FButtons.push_back(this);
    LookAndFeel()->SetMasterLookAndFeel(FRadioGroup->Style()->LookAndFeel());
  }
}

TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() {
  // The link is null if the group was destroyed first.
  if (FRadioGroup) FRadioGroup->ButtonDestroyed(this);
}

bool TcxCustomRadioGroupButton::IsInplace() { return FRadioGroup && FRadioGroup->IsInplace(); }

bool TcxCustomRadioGroupButton::IsNativeStyle() {
  // The group's view must be native as well, so that buttons and frame do not mix two looks.
  return FRadioGroup ? FRadioGroup->ViewInfo()->NativeStyle && TcxRadioButton::IsNativeStyle()
                     : TcxRadioButton::IsNativeStyle();
}

bool TcxCustomRadioGroupButton::IsTransparent() { return FRadioGroup ? FRadioGroup->IsTransparent() : false; }

void TcxCustomRadioGroupButton::GetCaptionFontAndColor(ui::TFont*& AFont, TColor& AColor) {
  if (!FRadioGroup) {
    TcxRadioButton::GetCaptionFontAndColor(AFont, AColor);
    return;
  }
  // The group's caption font is preferred, and the button's own serves when there is none.
  AFont = FRadioGroup->CaptionFont() ? FRadioGroup->CaptionFont() : Font();
  AColor = FRadioGroup->ViewInfo()->TextColor;
  if (AColor == ui::clDefault) AColor = Enabled() ? ui::clBtnText : ui::clGrayText;
  // A disabled button is gray even when the group has a text colour of its own, since a single
  // item can be disabled in an enabled group.
  if (!Enabled()) AColor = ui::clGrayText;
}

void TcxCustomRadioGroupButton::SetChecked(bool AValue) {
  if (Checked() == AValue) return;
  TcxRadioButton::SetChecked(AValue);
  // The group sets InternalChecking while it is itself bringing the buttons in line with its
  // value. Without that test each such change would be reported back as a new choice and set the
  // value again.
  if (AValue && FRadioGroup && !InternalChecking) FRadioGroup->ButtonChecked(this);
}

void TcxCustomRadioGroupButton::DoEnter() {
  // The focus moved by the keyboard checks the button; a mouse press checks it on its own.
  if (!FRadioGroup) {
    TcxRadioButton::DoEnter();
    return;
  }
  if (ui::KeyboardStateToShiftState().contains(ui::ssLeft) || FRadioGroup->IsInplace()) return;
  // In a group that may not be modified, the focus can move but the choice stays.
  if (!Checked() && FRadioGroup->CanModify()) TcxRadioButton::DoEnter();
}

void TcxCustomRadioGroupButton::Click() {
  // Clicking an unchecked button would change the value, so the group must allow the change and
  // agree to start editing. A click on the checked button changes nothing and goes through.
  if (FRadioGroup && !Checked() && !(FRadioGroup->CanModify() && FRadioGroup->DoEditing())) return;
  TcxRadioButton::Click();
}

void TcxCustomRadioGroupButton::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (FRadioGroup) {
    // The group sees the key first, for moving between buttons. If it sets the key to 0, the
    // button must not handle it again.
    FRadioGroup->DoEditKeyDown(Key, Shift);
    if (Key == 0) return;
  }
  TcxRadioButton::KeyDown(Key, Shift);
}

void TcxCustomRadioGroupButton::Dispatch(void* Message) {
  auto& m = *static_cast<ui::TMessage*>(Message);
  if (m.Msg == win::WM_GETDLGCODE && FRadioGroup) {
    TcxRadioButton::Dispatch(Message);
    // Claims the arrow keys from the dialog's own navigation, so that they arrive in KeyDown and
    // move by the group's columns and rows.
    m.Result |= ui::DLGC_WANTARROWS;
    return;
  }
  TcxRadioButton::Dispatch(Message);
}

// ---- radio group -----------------------------------------------------------------------

ui::TWinControl* TcxCustomRadioGroup::GetButtonInstance() { return rtl::Create<TcxCustomRadioGroupButton>(this); }

int TcxCustomRadioGroup::CheckedIndex() {
  for (int i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Checked()) return i;
  return -1;
}

int TcxCustomRadioGroup::ItemIndex() {
  // While loading, buttons and items may not exist yet, so the index read from the form is kept
  // aside and given back.
  if (rgIsLoading(this)) return FLoadedItemIndex;
  return CheckedIndex();
}

void TcxCustomRadioGroup::SetItemIndex(int AValue) {
  if (rgIsLoading(this)) {
    FLoadedItemIndex = AValue;
    return;
  }
  // The buttons may lag behind the items, so the larger count sets the limit. With 3 items, 7
  // becomes 2 and -5 becomes -1, which stands for no item and leads to the default value.
  const int count = std::max(ButtonCount(), ActiveProperties()->Items()->Count());
  AValue = std::clamp(AValue, -1, count - 1);
  Variant value;
  PrepareEditValue(Variant(AValue), value, InternalFocused());
  SetInternalValues(value, true, false);
}

void TcxCustomRadioGroup::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  int index = -1;
  try {
    // A display value that is no number is treated as index -1 and so gives the default value as
    // well.
    index = ADisplayValue.AsInteger();
  } catch (const rtl::Exception&) {
    index = -1;
  }
  AEditValue = ActiveProperties()->GetButtonValue(index);
}

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  SetInternalValues(Value, AValidateEditValue, false);
}

// Brings the buttons in line with the value already stored. Clicks and the report to the group are
// held back for each button, so neither events nor a new value come of it.
void TcxCustomRadioGroup::SynchronizeDisplayValue() {
  const int index = ActiveProperties()->GetRadioGroupItemIndex(GetEditValue());
  if (index == CheckedIndex()) return;
  for (int i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* b = Buttons(i);
    b->InternalChecking = true;
    b->DisableClicks();
    b->SetChecked(i == index);
    b->EnableClicks();
    b->InternalChecking = false;
  }
}

// The one way by which the value changes, whether set from code or by a button. The value is
// stored, the buttons are brought in line, and then the change is told once. With AFromButton the
// button has checked itself already, so comparing indexes would find no difference and the flag is
// needed to tell it at all.
void TcxCustomRadioGroup::SetInternalValues(const Variant& AEditValue, bool AValidateEditValue, bool AFromButton) {
  LockChangeEvents(true);
  // Asked before anything changes, because checking other buttons can move the focus.
  const bool focusedBefore = IsGroupFocused();
  // The inherited version is named on purpose: the group's own InternalSetEditValue calls back
  // into this method.
  TcxCustomGroupBox::InternalSetEditValue(AEditValue, AValidateEditValue);
  const int index = ActiveProperties()->GetRadioGroupItemIndex(AEditValue);
  if (AFromButton || index != CheckedIndex()) {
    for (int i = 0; i < ButtonCount(); ++i) {
      TcxCustomRadioGroupButton* b = Buttons(i);
      if ((i == index) == b->Checked()) continue;
      // Two guards are needed: InternalChecking keeps the button from reporting to the group, and
      // disabling clicks keeps it from raising a click of its own.
      b->InternalChecking = true;
      b->DisableClicks();
      b->SetChecked(i == index);
      b->EnableClicks();
      b->InternalChecking = false;
    }
    // If the group had the focus, it follows the choice to the newly checked button, unless that
    // button or the group itself has it now.
    if (focusedBefore && index >= 0 && index < ButtonCount() && !Buttons(index)->Focused() && !Focused())
      Buttons(index)->SetFocus();
    Click();
    DoChange();
  }
  // Only a choice made through a button of a focused group leaves the modified mark as it is; a
  // value set from code clears it.
  if (!(AFromButton && focusedBefore)) SetModified(false);
  LockChangeEvents(false);
  ShortRefreshContainer(false);
}

void TcxCustomRadioGroup::ButtonChecked(TcxCustomRadioGroupButton* AButton) {
  const auto it = std::find(FButtons.begin(), FButtons.end(), AButton);
  // A button not in the list has no item to take a value from.
  if (it == FButtons.end()) return;
  LockChangeEvents(true);
  // The user action mark is saved and put back, so a call within a larger action leaves it as it
  // was.
  const bool userAction = IsUserAction();
  SetIsUserAction(IsGroupFocused());
  Variant value;
  // The button's place in the list is its item's index, which is turned into the value to store.
  PrepareEditValue(Variant(static_cast<int>(it - FButtons.begin())), value, true);
  SetInternalValues(value, true, true);
  SetIsUserAction(userAction);
  LockChangeEvents(false);
  // Posting waits until the change events are unlocked again, and happens just for a focused group
  // that posts at once, may post, and whose value passes validation.
  if (IsGroupFocused() && ActiveProperties()->ImmediatePost() && CanPostEditValue() && InternalValidateEdit(true))
    InternalPostEditValue();
}

void TcxCustomRadioGroup::UpdateButtons() {
  const int index = ItemIndex();
  // The inherited update makes the number of buttons right before the captions are handed out
  // below.
  TcxCustomButtonGroup::UpdateButtons();
  TcxRadioGroupItems* items = ActiveProperties()->Items();
  for (int i = 0; i < ButtonCount() && i < items->Count(); ++i) {
    TcxCustomRadioGroupButton* b = Buttons(i);
    b->SetCaption(items->Items(i)->Caption());
    b->SetShowEndEllipsis(ActiveProperties()->ShowEndEllipsis());
    b->SetWordWrap(ActiveProperties()->WordWrap());
    b->Invalidate();
  }
  if (!rgIsLoading(this)) {
    // New or changed items can make the stored value match another button than the one checked, so
    // it is looked up again.
    const int wanted = ActiveProperties()->GetRadioGroupItemIndex(GetEditValue());
    if (wanted != CheckedIndex()) SynchronizeDisplayValue();
    (void)index;
  }
}

void TcxCustomRadioGroup::Loaded() {
  // Must come first: until it has run the group still counts as loading, and SetItemIndex would
  // just keep the index aside.
  TcxCustomButtonGroup::Loaded();
  LockChangeEvents(true);
  LockClick(true);
  {
    // The default value is stored, then the buttons are made, then the index read from the form is
    // applied, which needs those buttons. Clicks and change events are locked meanwhile, so
    // loading does not look like a choice by the user.
    InternalStoreEditValue(ActiveProperties()->DefaultValue());
    UpdateButtons();
    SetItemIndex(FLoadedItemIndex);
  }
  LockClick(false);
  LockChangeEvents(false, false);
  UpdateButtons();
}

// ---- filter helper ---------------------------------------------------------------------

std::vector<TcxFilterControlOperator> TcxFilterRadioGroupHelper::GetSupportedFilterOperators(bool AExtendedSet) {
  using O = TcxFilterControlOperator;
  // An item either is the chosen one or not, so comparisons by size or pattern are not offered.
  // The two list operators come with the extended set.
  std::vector<O> result{O::fcoEqual, O::fcoNotEqual, O::fcoBlanks, O::fcoNonBlanks};
  if (AExtendedSet) {
    result.push_back(O::fcoInList);
    result.push_back(O::fcoNotInList);
  }
  return result;
}

std::vector<String> TcxFilterRadioGroupHelper::GetItemCaptions(TcxCustomRadioGroupProperties* AProperties) {
  std::vector<String> result;
  for (int i = 0; i < AProperties->Items()->Count(); ++i) result.push_back(AProperties->Items()->Items(i)->Caption());
  return result;
}

void TcxFilterRadioGroupHelper::GetFilterValue(TcxCustomRadioGroupProperties* AProperties, int AIndex, Variant& AValue,
                                               String& ADisplayText) {
  // An index outside the list stands for no item and gives the default value with its caption.
  if (AIndex < 0 || AIndex >= AProperties->Items()->Count()) {
    AValue = AProperties->DefaultValue();
    ADisplayText = AProperties->DefaultCaption();
    return;
  }
  AValue = AProperties->Items()->Items(AIndex)->Value();
  ADisplayText = AProperties->Items()->Items(AIndex)->Caption();
}

int TcxFilterRadioGroupHelper::GetFilterIndex(TcxCustomRadioGroupProperties* AProperties, const Variant& AValue) {
  // Uses the editor's own lookup, so a filter value finds the same item as an edit value would, or
  // -1.
  return AProperties->GetRadioGroupItemIndex(AValue);
}

// ---- unit ------------------------------------------------------------------------------

const TcxFilterRadioGroupHelper* TcxFilterRadioGroupHelper::Instance() {
  // Created on first use and shared from then on, so registering and unregistering pass the same
  // pointer.
  static const TcxFilterRadioGroupHelper instance;
  return &instance;
}

void cxRadioGroupUnitStart() {
  rtl::RegisterClasses({&TcxEditRepositoryRadioGroupItem::classInfo(), &TcxRadioGroupProperties::classInfo(), &TcxRadioGroupItem::classInfo(),
                        &TcxRadioGroup::classInfo(), &TcxRadioButton::classInfo()});
  editors::GetRegisteredEditProperties()->Register(
      &TcxRadioGroupProperties::classInfo(), core::cxGetResourceString(&editors::scxSEditRepositoryRadioGroupItem));
  editors::RegisterEditContainerClass(&TcxRadioGroupProperties::classInfo(), editors::cxEditClassOf<TcxRadioGroup>());
  // Registered for the custom base class of the properties, and the stop function must name the
  // same class to take it out.
  editors::FilterEditsController()->Register(&TcxCustomRadioGroupProperties::classInfo(),
                                             TcxFilterRadioGroupHelper::Instance());
}

// Takes the helper and editor out of the registries they were entered in; the classes registered
// by name at the start stay.
void cxRadioGroupUnitStop() {
  editors::FilterEditsController()->Unregister(&TcxCustomRadioGroupProperties::classInfo(),
                                               TcxFilterRadioGroupHelper::Instance());
  editors::GetRegisteredEditProperties()->Unregister(&TcxRadioGroupProperties::classInfo());
  editors::UnregisterEditContainerClass(&TcxRadioGroupProperties::classInfo());
}

}  // namespace editors_ext
