// The option and style bases every view has.
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomView.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

namespace grid {

// ---- options ----------------------------------------------------------------------------------

TcxCustomGridOptions::TcxCustomGridOptions(TcxCustomGridView* AGridView)
    : core::TcxInterfacedPersistent(AGridView), FGridView(AGridView) {
  FGridView->AddOptions(this);
}

TcxCustomGridOptions::~TcxCustomGridOptions() { FGridView->RemoveOptions(this); }

// Returns quietly for a source that is also an options object, because descendants copy their own
// values first and then call this. Another kind of source goes on to the base class.
void TcxCustomGridOptions::Assign(rtl::TPersistent* Source) {
  if (dynamic_cast<TcxCustomGridOptions*>(Source)) return;
  core::TcxInterfacedPersistent::Assign(Source);
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomGridOptions::LookAndFeelPainter() const {
  return GridView()->LookAndFeelPainter();
}

bool TcxCustomGridOptions::IsLoading() const { return GridView()->IsLoading(); }

void TcxCustomGridOptions::Changed(TcxGridViewChangeKind AChangeKind) { GridView()->Changed(AChangeKind); }

void TcxCustomGridShowLockedStateImageOptions::Assign(rtl::TPersistent* Source) {
  if (dynamic_cast<TcxCustomGridShowLockedStateImageOptions*>(Source)) return;
  rtl::TPersistent::Assign(Source);
}

TcxCustomGridOptionsBehavior::TcxCustomGridOptionsBehavior(TcxCustomGridView* AGridView)
    : TcxCustomGridOptions(AGridView) {}

TcxCustomGridOptionsBehavior::~TcxCustomGridOptionsBehavior() = default;

// The nested options are made here and not in the constructor, where a call to the class getter
// could not reach a descendant's version. Until this has run the pointer is null, which is why
// Assign tests both sides.
void TcxCustomGridOptionsBehavior::AfterConstruction() {
  TcxCustomGridOptions::AfterConstruction();
  FShowLockedStateImageOptions.reset(GetShowLockedStateImageOptionsClass()(GridView()));
}

TcxGridShowLockedStateImageOptionsClass TcxCustomGridOptionsBehavior::GetShowLockedStateImageOptionsClass() {
  return [](TcxCustomGridView* AView) { return rtl::Create<TcxCustomGridShowLockedStateImageOptions>(AView); };
}

void TcxCustomGridOptionsBehavior::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridOptionsBehavior*>(Source)) {
    SetHintHidePause(source->HintHidePause());
    SetPostponedSynchronization(source->PostponedSynchronization());
    SetShowHourglassCursor(source->ShowHourglassCursor());
    if (FShowLockedStateImageOptions && source->FShowLockedStateImageOptions)
      FShowLockedStateImageOptions->Assign(source->FShowLockedStateImageOptions.get());
    SetSuppressHintOnMouseDown(source->SuppressHintOnMouseDown());
  }
  TcxCustomGridOptions::Assign(Source);
}

// An equal value returns before Changed, so copying identical options through Assign sends the
// view no notice; the other setters of this class follow the same pattern.
void TcxCustomGridOptionsBehavior::SetHintHidePause(int AValue) {
  if (FHintHidePause == AValue) return;
  FHintHidePause = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

// A view that has a separate pattern view reports the pattern's value and ignores its own field.
// The recursion ends at a view that is its own pattern.
bool TcxCustomGridOptionsBehavior::PostponedSynchronization() const {
  TcxCustomGridView* pattern = GridView()->PatternGridView();
  if (pattern != GridView()) return pattern->OptionsBehavior()->PostponedSynchronization();
  return FPostponedSynchronization;
}

void TcxCustomGridOptionsBehavior::SetPostponedSynchronization(bool AValue) {
  if (FPostponedSynchronization == AValue) return;
  FPostponedSynchronization = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridOptionsBehavior::SetShowHourglassCursor(bool AValue) {
  if (FShowHourglassCursor == AValue) return;
  FShowHourglassCursor = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridOptionsBehavior::SetSuppressHintOnMouseDown(bool AValue) {
  if (FSuppressHintOnMouseDown == AValue) return;
  FSuppressHintOnMouseDown = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridOptionsView::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridOptionsView*>(Source)) SetScrollBars(source->ScrollBars());
  TcxCustomGridOptions::Assign(Source);
}

lookandfeel::TScrollStyle TcxCustomGridOptionsView::ScrollBars() const { return GridView()->Site()->ScrollBars(); }

// The value is held by the site, so without a site the call has no effect. A real change is
// reported as a layout change, unlike the property changes above.
void TcxCustomGridOptionsView::SetScrollBars(lookandfeel::TScrollStyle AValue) {
  TcxGridSite* site = GridView()->Site();
  if (!site || site->ScrollBars() == AValue) return;
  site->SetScrollBars(AValue);
  Changed(TcxGridViewChangeKind::vcLayout);
}

// ---- background bitmaps ---------------------------------------------------------------------------

TcxCustomGridBackgroundBitmaps::~TcxCustomGridBackgroundBitmaps() {
  // The bitmaps are destroyed after this body, so their handlers are cut first; otherwise a late
  // change could call BitmapChanged on an object already being torn down. Slots that were skipped
  // over are null.
  for (auto& bitmap : FItems)
    if (bitmap) bitmap->SetOnChange(nullptr);
}

void TcxCustomGridBackgroundBitmaps::Assign(rtl::TPersistent* Source) {
  // Copies slot 0 and no other. Reading it through GetValue makes an empty bitmap in the source if
  // there was none.
  if (auto* source = dynamic_cast<TcxCustomGridBackgroundBitmaps*>(Source)) SetValue(0, source->GetValue(0));
  TcxCustomGridOptions::Assign(Source);
}

bool TcxCustomGridBackgroundBitmaps::IsCreated(int Index) const {
  return Index >= 0 && Index < Count() && FItems[static_cast<size_t>(Index)] != nullptr;
}

// Creates on demand: asking for index 3 of an empty list grows it to 4 slots, fills slot 3 and
// leaves 0 to 2 null. The list keeps ownership of the returned bitmap.
ui::TBitmap* TcxCustomGridBackgroundBitmaps::GetValue(int Index) {
  if (Index < 0) throw rtl::EListError(u"Background bitmap index out of bounds");
  if (Index >= Count()) FItems.resize(static_cast<size_t>(Index) + 1);
  // Taken after the resize, which can move the slots and leave an earlier reference dangling.
  std::unique_ptr<ui::TBitmap>& bitmap = FItems[static_cast<size_t>(Index)];
  if (!bitmap) {
    bitmap = std::make_unique<ui::TBitmap>();
    bitmap->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomGridBackgroundBitmaps::BitmapChanged>(this));
  }
  return bitmap.get();
}

void TcxCustomGridBackgroundBitmaps::SetValue(int Index, ui::TBitmap* ABitmap) { GetValue(Index)->Assign(ABitmap); }

void TcxCustomGridBackgroundBitmaps::BitmapChanged(TObject*) { Changed(TcxGridViewChangeKind::vcLayout); }

ui::TBitmap* TcxCustomGridBackgroundBitmaps::GetDefaultBitmap(int Index) {
  const int styleIndex = GetBitmapStyleIndex(Index);
  if (styleIndex == -1) return nullptr;
  return GridView()->Styles()->GetBitmap(styleIndex);
}

// Looks up without creating a slot. A bitmap that is missing or empty gives way to the style's
// bitmap, which may be null.
ui::TBitmap* TcxCustomGridBackgroundBitmaps::GetBitmap(int Index) {
  if (IsCreated(Index) && !FItems[static_cast<size_t>(Index)]->Empty()) return FItems[static_cast<size_t>(Index)].get();
  return GetDefaultBitmap(Index);
}

// ---- styles -----------------------------------------------------------------------------------------

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomGridStyles::LookAndFeelPainter() const {
  return GetGridView()->LookAndFeelPainter();
}

void TcxCustomGridStyles::Changed(int Index) {
  lookandfeel::TcxStyles::Changed(Index);
  TcxCustomGridView* view = GetGridView();
  if (view && !view->IsDestroyingView()) view->StylesChanged();
}

void TcxCustomGridStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyles::GetDefaultViewParams(Index, AData, AParams);
  TcxCustomGridView* view = GetGridView();
  if (!view) return;
  // The grid's font wins over the canvas font; with neither at hand the font from the base class
  // stays.
  if (TcxCustomGrid* grid = view->Control()) {
    AParams.Font = grid->Font();
  } else if (view->ViewInfo() && view->ViewInfo()->GetCanvas()) {
    AParams.Font = view->ViewInfo()->GetCanvas()->Font();
  }
}

TcxCustomGridView* TcxCustomGridViewStyles::GetGridView() const {
  rtl::TPersistent* owner = Owner();
  // The cast is repeated when the owner changes or when the last one gave no view, so a cached
  // view is used just for the owner it came from.
  if (!FView || owner != FViewOwner) {
    FView = dynamic_cast<TcxCustomGridView*>(owner);
    FViewOwner = FView ? owner : nullptr;
  }
  return FView;
}

void TcxCustomGridViewStyles::Assign(rtl::TPersistent* Source) {
  TcxCustomGridStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomGridViewStyles*>(Source)) SetBackground(source->Background());
}

void TcxCustomGridViewStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
  if (Index != vsBackground) return;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  AParams.Color = painter->DefaultContentColor();
  AParams.TextColor = painter->DefaultEditorTextColor(false);
  if (AParams.TextColor == ui::clDefault) AParams.TextColor = ui::clGrayText;
}

// ---- notifications ----------------------------------------------------------------------------------

void TcxGridViewNotificationList::Add(std::unique_ptr<TObject> ANotification) {
  // The notification must not be null: typeid on this reference reads the runtime type of the
  // object, so two notifications match on their exact class.
  const TObject& added = *ANotification;
  const std::type_info& kind = typeid(added);
  // A newer notification replaces the older one of its class and goes to the end: adding A to A, B
  // gives B, A. One removal is enough, since Add leaves at most one per class.
  for (size_t i = FItems.size(); i-- > 0;) {
    const TObject& held = *FItems[i];
    if (typeid(held) == kind) {
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  FItems.push_back(std::move(ANotification));
}

// The list must not be empty. Ownership moves to the caller before the emptied slot is erased, and
// the rest keep their order.
std::unique_ptr<TObject> TcxGridViewNotificationList::TakeFirst() {
  std::unique_ptr<TObject> first = std::move(FItems.front());
  FItems.erase(FItems.begin());
  return first;
}

}  // namespace grid
