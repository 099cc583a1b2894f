// The band model: bands, their tree, rows and ids, the column positions and
// every rule by which they change, and their stored form.
#include <algorithm>

#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridBandedTableView_controller.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/format.h"

namespace gridviews {

namespace {

// A linear search over pointers. The -1 for an item that is not in the list passes straight
// through to the index methods built on this, where it means hidden, detached or not a member.
template <class T>
int indexIn(const std::vector<T*>& AList, const T* AItem) {
  const auto it = std::find(AList.begin(), AList.end(), AItem);
  return it == AList.end() ? -1 : static_cast<int>(it - AList.begin());
}

// Takes out the first match only and leaves the list alone when the item is absent, so callers
// need not check membership first.
template <class T>
void removeFrom(std::vector<T*>& AList, const T* AItem) {
  const auto it = std::find(AList.begin(), AList.end(), AItem);
  if (it != AList.end()) AList.erase(it);
}

// An update bracket of the view, unless it is being destroyed.
class BandsUpdate {
 public:
  // Whether to bracket is decided once, here. The destructor tests only FView, so EndUpdate is
  // called exactly when BeginUpdate was, even if the view's state changes in between. A null view
  // makes the object do nothing.
  explicit BandsUpdate(TcxGridBandedTableView* AView) : FView(AView && !AView->IsDestroyingView() ? AView : nullptr) {
    if (FView) FView->BeginUpdate();
  }
  ~BandsUpdate() {
    if (FView) FView->EndUpdate();
  }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  BandsUpdate(const BandsUpdate&) = delete;
  BandsUpdate& operator=(const BandsUpdate&) = delete;

 private:
  TcxGridBandedTableView* FView;
};

}  // namespace

// ---- settings ------------------------------------------------------------------------------------------

void TcxGridBandCustomOptions::Changed(TcxGridBandChange AChange) {
  // The options may exist without a band; a change then has nobody to tell and is dropped.
  if (FBand) FBand->Changed(AChange);
}

// Setting the value an option already has returns before Changed, so repeated assignment costs no
// view update.
#define CX_BAND_OPTION_SETTER(Name)                 \
  void TcxGridBandOptions::Set##Name(bool AValue) { \
    if (F##Name == AValue) return;                  \
    F##Name = AValue;                               \
    Changed(TcxGridBandChange::bcProperty);         \
  }
CX_BAND_OPTION_SETTER(HoldOwnColumnsOnly)
CX_BAND_OPTION_SETTER(Moving)
CX_BAND_OPTION_SETTER(Sizing)
#undef CX_BAND_OPTION_SETTER

void TcxGridBandOptions::Assign(rtl::TPersistent* Source) {
  // Copies through the setters, so only the options that differ notify the band. A source of
  // another class is left to the base.
  if (auto* s = dynamic_cast<TcxGridBandOptions*>(Source)) {
    SetHoldOwnColumnsOnly(s->HoldOwnColumnsOnly());
    SetMoving(s->Moving());
    SetSizing(s->Sizing());
    return;
  }
  TcxGridBandCustomOptions::Assign(Source);
}

// Read from the live tree. FBandIndex is a separate, recorded value: it holds what was asked for
// during loading or restoring until the positions are applied, and may differ from this result
// until then.
int TcxGridBandPosition::BandIndex() const {
  TcxGridBand* parent = Band()->ParentBand();
  return parent ? parent->Index() : -1;
}

// For a child band this is the place among its siblings, hidden ones included. For a root band it
// is the place in the collection's root list.
int TcxGridBandPosition::ColIndex() const {
  TcxGridBand* band = Band();
  return band->ParentBand() ? band->ParentBand()->ColIndexOf(band) : band->RootIndex();
}

// A root band's place follows from its index in the collection, so only a child band has a place
// of its own to store.
bool TcxGridBandPosition::IsColIndexStored() const { return Band()->ParentBand() != nullptr; }

// Both setters may only record the value instead of moving the band; SetParentBandIndex and
// SetColIndexValue decide that from the state of the view.
void TcxGridBandPosition::SetBandIndex(int AValue) { Band()->SetParentBandIndex(AValue); }
void TcxGridBandPosition::SetColIndex(int AValue) { Band()->SetColIndexValue(AValue); }

// Copies the live parent and place into the recorded fields, which ApplyPositions later reads.
// Whatever is not overwritten in between is thus put back as it was.
void TcxGridBandPosition::SaveParams() {
  FBandIndex = BandIndex();
  FColIndex = ColIndex();
}

void TcxGridBandPosition::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridBandPosition*>(Source)) {
    // The parent goes first because the column index counts places among the children of that
    // parent.
    SetBandIndex(s->BandIndex());
    SetColIndex(s->ColIndex());
    return;
  }
  TcxGridBandCustomOptions::Assign(Source);
}

// ---- band rows ------------------------------------------------------------------------------------------

TcxGridBand* TcxGridBandRow::Band() const { return FBandRows->Band(); }
int TcxGridBandRow::Index() const { return FBandRows->IndexOf(this); }
// Gives -1 for a row that is not in the visible list, while Index counts hidden rows too.
int TcxGridBandRow::VisibleIndex() const { return FBandRows->VisibleIndexOf(this); }
bool TcxGridBandRow::IsFirst() const { return FBandRows->FirstVisible() == this; }
bool TcxGridBandRow::IsLast() const { return FBandRows->LastVisible() == this; }

// The row is as high as its highest visible column and never lower than one line: columns of 1, 3
// and 2 lines give 3, and a row without visible columns gives 1.
int TcxGridBandRow::LineCount() const {
  int result = 1;
  for (TcxGridBandedColumn* column : FVisibleItems) result = std::max(result, column->Position()->LineCount());
  return result;
}

int TcxGridBandRow::LineOffset() const {
  int result = 0;
  for (int i = 0; i < FBandRows->VisibleCount(); ++i) {
    TcxGridBandRow* row = FBandRows->VisibleItems(i);
    if (row == this) break;
    result += row->LineCount();
  }
  return result;
}

int TcxGridBandRow::Width() const {
  int result = 0;
  for (TcxGridBandedColumn* column : FVisibleItems) result += column->Width();
  return result;
}

int TcxGridBandRow::IndexOf(TcxGridBandedColumn* AColumn) const { return indexIn(FItems, AColumn); }

// The column must already be out of its former row, as nothing here removes it from there;
// MoveColumn sees to that. An index outside the row is clamped, so a too large one appends.
void TcxGridBandRow::Insert(int AIndex, TcxGridBandedColumn* AColumn) {
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, AColumn);
  AColumn->Position()->FRow = this;
  // Hands out FVisibleColIndex anew, since the columns behind the inserted one have shifted.
  RefreshVisibleItemsList();
}

// The column is detached before the row is looked at, because a row that loses its last column is
// removed from the band and destroyed. Callers must not touch the row afterwards; MoveColumn
// compares the row count before and after to notice this.
void TcxGridBandRow::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  TcxGridBandedColumn* column = FItems[static_cast<size_t>(AIndex)];
  FItems.erase(FItems.begin() + AIndex);
  column->Position()->FRow = nullptr;
  column->Position()->FVisibleColIndex = -1;
  if (!FItems.empty())
    RefreshVisibleItemsList();
  else
    FBandRows->RemoveRow(this);  // frees this row
}

// ANewIndex is the place the column has after the move, not a gap before it. With A, B, C, D,
// moving 0 to 2 first takes out A and then inserts it at 2 of the rest, giving B, C, A, D.
void TcxGridBandRow::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count()) return;
  ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
  if (ACurIndex == ANewIndex) return;
  TcxGridBandedColumn* column = FItems[static_cast<size_t>(ACurIndex)];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, column);
  RefreshVisibleItemsList();
}

void TcxGridBandRow::ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents) {
  // Walks a copy, so a refresh of FVisibleItems during the best fit of a column does not upset the
  // loop.
  for (TcxGridBandedColumn* column : std::vector<TcxGridBandedColumn*>(FVisibleItems))
    column->ApplyBestFit(ACheckSizingAbility, AFireEvents);
}

// Visible columns are numbered 0, 1, 2 in the order of FItems and hidden ones get -1, so
// FVisibleColIndex can be read without a search. It has to run after each change to FItems or to a
// column's visibility.
void TcxGridBandRow::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (TcxGridBandedColumn* column : FItems) {
    if (column->Visible()) {
      column->Position()->FVisibleColIndex = static_cast<int>(FVisibleItems.size());
      FVisibleItems.push_back(column);
    } else {
      column->Position()->FVisibleColIndex = -1;
    }
  }
  // Whether the row itself is shown can change with its columns, so the band's list of visible
  // rows is made again too.
  FBandRows->RefreshVisibleItemsList();
}

// The columns outlive the rows here, so their pointers to them are cleared before the rows are
// freed.
TcxGridBandRows::~TcxGridBandRows() {
  for (auto& row : FItems)
    for (int i = 0; i < row->Count(); ++i) row->Items(i)->Position()->FRow = nullptr;
}

// The rows are held by unique_ptr, which is why the search compares the raw pointers itself
// instead of using indexIn.
int TcxGridBandRows::IndexOf(const TcxGridBandRow* ARow) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ARow) return static_cast<int>(i);
  return -1;
}

int TcxGridBandRows::VisibleIndexOf(const TcxGridBandRow* ARow) const { return indexIn(FVisibleItems, ARow); }

// Growing appends empty rows and shrinking drops rows from the end. The columns of a dropped row
// lose their row and visible index but stay in the band's column list. A negative count is taken
// as 0.
void TcxGridBandRows::SetCount(int AValue) {
  AValue = std::max(AValue, 0);
  while (Count() < AValue) FItems.push_back(std::make_unique<TcxGridBandRow>(this));
  while (Count() > AValue) {
    TcxGridBandRow* row = FItems.back().get();
    for (int i = 0; i < row->Count(); ++i) {
      row->Items(i)->Position()->FRow = nullptr;
      row->Items(i)->Position()->FVisibleColIndex = -1;
    }
    FItems.pop_back();
  }
  RefreshVisibleItemsList();
}

// Returns the new, still empty row. The index is clamped to 0 up to Count(), so Count() appends.
TcxGridBandRow* TcxGridBandRows::Insert(int AIndex) {
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, std::make_unique<TcxGridBandRow>(this));
  RefreshVisibleItemsList();
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Destroys the row, as FItems owns it. The pointer leaves FVisibleItems first, so that list does
// not hold a freed row at any moment. A row of another band is ignored.
void TcxGridBandRows::RemoveRow(TcxGridBandRow* ARow) {
  const int index = IndexOf(ARow);
  if (index < 0) return;
  removeFrom(FVisibleItems, ARow);
  FItems.erase(FItems.begin() + index);
  RefreshVisibleItemsList();
}

// Every change of a column's row or place inside a band ends here. A row index of -1 takes the
// column out of its row. A column index of -1 means the end of the row when the row changes, and
// removal when it stays the same.
void TcxGridBandRows::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  TcxGridBandedColumnPosition* position = AColumn->Position();
  const int r0 = position->FRow ? IndexOf(position->FRow) : -1;
  const int c0 = position->FRow ? position->FRow->IndexOf(AColumn) : -1;
  if (ARowIndex != r0) {
    if (r0 != -1) {
      const int countBefore = Count();
      Items(r0)->Delete(c0);
      // Deleting the last column of a row frees the row and moves the later ones up. With a alone
      // in row 0, b in row 1 and c in row 2, moving a to row 2 leaves two rows, so the target
      // becomes 1, which is still the row of c.
      if (Count() < countBefore && r0 < ARowIndex) --ARowIndex;
    }
    if (ARowIndex != -1) {
      // A target beyond the last row makes one new row at the end: with 2 rows, index 5 is cut to
      // 2, equals Count(), and a row is inserted there.
      ARowIndex = std::min(std::max(ARowIndex, 0), Count());
      if (ARowIndex == Count()) Insert(Count());
      TcxGridBandRow* row = Items(ARowIndex);
      if (AColIndex == -1) AColIndex = row->Count();
      row->Insert(AColIndex, AColumn);
    }
  } else if (ARowIndex != -1 && AColIndex != c0) {
    TcxGridBandRow* row = Items(ARowIndex);
    if (c0 == -1)
      row->Insert(AColIndex, AColumn);
    else if (AColIndex == -1)
      row->Delete(c0);
    else
      row->Move(c0, AColIndex);
  }
  // The view's list is made again after the call even when the column did not move. A view being
  // destroyed is left alone.
  if (TcxGridBandedTableView* view = FBand->GridView())
    if (!view->IsDestroyingView()) view->RefreshVisibleItemsList();
}

int TcxGridBandRows::LineCount() const {
  int result = 0;
  for (TcxGridBandRow* row : FVisibleItems) result += row->LineCount();
  return result;
}

int TcxGridBandRows::Width() const {
  int result = 0;
  for (TcxGridBandRow* row : FVisibleItems) result += row->Width();
  return result;
}

int TcxGridBandRows::GetLineIndex(int AVisibleRowIndex) const {
  int result = 0;
  for (int i = 0; i < AVisibleRowIndex && i < VisibleCount(); ++i) result += VisibleItems(i)->LineCount();
  return result;
}

int TcxGridBandRows::GetRowIndex(int ALineIndex) const {
  int offset = 0;
  for (int i = 0; i < VisibleCount(); ++i) {
    const int lines = VisibleItems(i)->LineCount();
    if (ALineIndex >= offset && ALineIndex < offset + lines) return i;
    offset += lines;
  }
  return -1;
}

void TcxGridBandRows::ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents) {
  for (TcxGridBandRow* row : std::vector<TcxGridBandRow*>(FVisibleItems)) row->ApplyBestFit(ACheckSizingAbility, AFireEvents);
}

// Row by row and, within a row, in the order of its visible columns.
void TcxGridBandRows::PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const {
  for (TcxGridBandRow* row : FVisibleItems)
    for (int i = 0; i < row->VisibleCount(); ++i) AList.push_back(row->VisibleItems(i));
}

// Reads what row->Visible() says now, so a row's own list has to be refreshed before this one.
void TcxGridBandRows::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (auto& row : FItems)
    if (row->Visible()) FVisibleItems.push_back(row.get());
}

// ---- the band ------------------------------------------------------------------------------------------

TcxGridBand::TcxGridBand(rtl::TCollection* ACollection)
    : core::TcxInterfacedCollectionItem(nullptr),
      FOptions(std::make_unique<TcxGridBandOptions>(this)),
      FPosition(std::make_unique<TcxGridBandPosition>(this)),
      FRows(std::make_unique<TcxGridBandRows>(this)),
      FStyles(std::make_unique<TcxGridBandStyles>(this)) {
  // Joined only now that everything the collection's lists read exists.
  SetCollection(ACollection);
}

// The owned parts are released here; leaving the tree and the collection has already happened in
// BeforeDestruction, while the object was still a whole band.
TcxGridBand::~TcxGridBand() = default;

// Detaches the band in a fixed order: the controller lets go of it, its children move up to its
// place, its columns lose their band, and it leaves its parent. Only then does it leave the
// collection, because the steps before need indexes and lists that still include it.
void TcxGridBand::BeforeDestruction() {
  // Raised first because SetParentBandIndex looks at it: for this band and its children it
  // switches off recording, so they are really relinked even while the view is loading.
  FIsDestroying = true;
  TcxGridBands* bands = Bands();
  TcxGridBandedTableView* view = GridView();
  if (bands && bands->Alive() && view) {
    const bool viewGoes = view->IsDestroyingView();
    if (!viewGoes)
      if (auto* controller = dynamic_cast<TcxGridBandedTableController*>(view->Controller()))
        controller->BandRemoved(this);
    if (!viewGoes) view->BeginUpdate();
    grid::TryFinally(
        [&] {
          // The children are taken from last to first and put at the same place, each pushing the
          // one before it to the right. For a band at place 1 between X and Y with children a and
          // b, first b and then a goes to 1, giving X, a, b, this band, Y.
          const int bandIndex = FPosition->BandIndex();
          const int colIndex = FPosition->ColIndex();
          for (int i = ChildBandCount() - 1; i >= 0; --i) {
            TcxGridBand* child = ChildBands(i);
            child->Position()->SetBandIndex(bandIndex);
            child->Position()->SetColIndex(colIndex);
          }
          // Counts down because each column removes itself from FColumns. The columns survive,
          // without a band.
          for (int i = ColumnCount() - 1; i >= 0; --i) Columns(i)->Position()->SetBandIndex(-1);
          FPosition->SetBandIndex(-1);
        },
        [&] {
          if (!viewGoes) view->CancelUpdate();
        });
  }
  core::TcxInterfacedCollectionItem::BeforeDestruction();
  // Leaves the collection while whole: the collection's lists and the
  // released id read it.
  if (bands && bands->Alive()) SetCollection(nullptr);
  // An open customization form lists the hidden bands, the quick
  // customization popup every band: the gone one leaves them.
  if (bands && bands->Alive() && view && !view->IsDestroyingView()) {
    view->RefreshCustomizationForm();
    auto* controller = dynamic_cast<TcxGridBandedTableController*>(view->Controller());
    if (controller && controller->HasBandsCustomizationPopup()) {
      TcxGridBandsCustomizationPopup* popup = controller->BandsCustomizationPopup();
      if (popup->IsVisible()) popup->RefreshCheckListBoxItems();
    }
  }
}

TcxGridBands* TcxGridBand::Bands() const { return static_cast<TcxGridBands*>(Collection()); }
TcxGridBandedTableView* TcxGridBand::GridView() const { return Bands() ? Bands()->GridView() : nullptr; }

String TcxGridBand::GetDisplayName() const {
  return FCaption.empty() ? core::TcxInterfacedCollectionItem::GetDisplayName() : FCaption;
}

// FIgnoreLoadingStatus makes a single band count as loaded while the view still loads.
// ApplyPositionsOneByOne raises it so that the recorded positions take effect instead of being
// recorded again.
bool TcxGridBand::IsLoading() const {
  TcxGridBandedTableView* view = GridView();
  return view && view->IsLoading() && !FIgnoreLoadingStatus;
}

bool TcxGridBand::IsUpdating() const {
  TcxGridBandedTableView* view = GridView();
  return view && view->IsStreamUpdating();
}

// Translates the band's kind of change to the view's. Without a view, or while the view is being
// destroyed, the change is dropped.
void TcxGridBand::Changed(TcxGridBandChange AChange) {
  TcxGridBandedTableView* view = GridView();
  if (!view || view->IsDestroyingView()) return;
  switch (AChange) {
    case TcxGridBandChange::bcProperty: view->Changed(TcxGridViewChangeKind::vcProperty); break;
    case TcxGridBandChange::bcLayout: view->Changed(TcxGridViewChangeKind::vcLayout); break;
    case TcxGridBandChange::bcSize: view->Changed(TcxGridViewChangeKind::vcSize); break;
  }
}

void TcxGridBand::SetAlternateCaption(const String& AValue) {
  if (FAlternateCaption == AValue) return;
  FAlternateCaption = AValue;
  Changed(TcxGridBandChange::bcProperty);
}

void TcxGridBand::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  Changed(TcxGridBandChange::bcLayout);
}

void TcxGridBand::SetHeaderAlignmentHorz(ui::TAlignment AValue) {
  if (FHeaderAlignmentHorz == AValue) return;
  FHeaderAlignmentHorz = AValue;
  Changed(TcxGridBandChange::bcLayout);
}

void TcxGridBand::SetHeaderAlignmentVert(core::TcxAlignmentVert AValue) {
  if (FHeaderAlignmentVert == AValue) return;
  FHeaderAlignmentVert = AValue;
  Changed(TcxGridBandChange::bcLayout);
}

// Keeps the rule that a child band is fixed as its parent is: the new kind goes down to the
// children, and a child given another kind than its parent leaves for the root.
void TcxGridBand::SetFixedKind(TcxGridBandFixedKind AValue) {
  if (FFixedKind == AValue) return;
  // Set before the children are visited. Each child compares its new kind with its parent's at the
  // end, and would leave this band if the parent still had the old one.
  FFixedKind = AValue;
  TcxGridBandedTableView* view = GridView();
  {
    BandsUpdate update(view);
    for (TcxGridBand* child : std::vector<TcxGridBand*>(FChildBands)) child->SetFixedKind(AValue);
    if (view && !view->IsDestroyingView()) view->RefreshVisibleItemsList();
    if (Bands()) Bands()->RefreshVisibleItemsList();
  }
  if (FParentBand && FParentBand->FixedKind() != AValue) FPosition->SetBandIndex(-1);
  Changed(TcxGridBandChange::bcProperty);
}

// A band shows only if it and the whole chain of its parents are visible; Visible() alone tells
// just its own flag.
bool TcxGridBand::GetActuallyVisible() const {
  return FVisible && (!FParentBand || FParentBand->GetActuallyVisible());
}

void TcxGridBand::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  TcxGridBandedTableView* view = GridView();
  {
    BandsUpdate update(view);
    // The old state of the whole subtree has to be noted before FVisible changes; CheckVisible
    // below compares against it.
    SaveVisible();
    FVisible = AValue;
    // The parent's list comes before the collection's, because the collection finds its visible
    // bottom bands by walking the visible child lists.
    if (FParentBand) FParentBand->RefreshVisibleChildBandsList();
    if (view && !view->IsDestroyingView()) view->RefreshVisibleItemsList();
    if (Bands()) Bands()->RefreshVisibleItemsList();
    CheckVisible();
  }
  Changed(TcxGridBandChange::bcProperty);
}

void TcxGridBand::SetVisibleForCustomization(bool AValue) {
  if (FVisibleForCustomization == AValue) return;
  FVisibleForCustomization = AValue;
  VisibleForCustomizationChanged();
}

void TcxGridBand::VisibleForCustomizationChanged() { Changed(TcxGridBandChange::bcProperty); }

// A width of 0 means that none is assigned: ParentBandWithAssignedWidth passes over such bands and
// ApplyBestFit sets it to clear an earlier width.
void TcxGridBand::SetWidth(int AValue) {
  AValue = std::clamp(AValue, 0, cxGridMaxSize);
  if (FWidth == AValue) return;
  FWidth = AValue;
  Changed(TcxGridBandChange::bcSize);
}

// The first half of a pair with CheckVisible. It notes the actual visibility of this band, its
// descendants and their columns, and must run before the change that may alter it.
void TcxGridBand::SaveVisible() {
  FSavedVisible = GetActuallyVisible();
  for (TcxGridBand* child : FChildBands) child->SaveVisible();
  for (TcxGridBandedColumn* column : FColumns) column->SaveVisible();
}

void TcxGridBand::CheckVisible() {
  const bool visible = GetActuallyVisible();
  // The walk ends at a band whose actual visibility is as saved, since its child bands depend on
  // nothing above it but that.
  if (visible == FSavedVisible) return;
  if (Bands()) Bands()->BandVisibilityChanged(this, visible);
  // Copies are walked here because the notifications may change the lists being visited.
  for (TcxGridBand* child : std::vector<TcxGridBand*>(FChildBands)) child->CheckVisible();
  for (TcxGridBandedColumn* column : std::vector<TcxGridBandedColumn*>(FColumns)) column->CheckVisible();
}

// Returns null for a root band and not the band itself; callers such as MoveBandsToRoot treat that
// case on their own.
TcxGridBand* TcxGridBand::RootParentBand() const {
  if (!FParentBand) return nullptr;
  TcxGridBand* band = FParentBand;
  while (band->FParentBand) band = band->FParentBand;
  return band;
}

// Counts the parents: 0 for a root band, 2 for the child of a child of one.
int TcxGridBand::BandLevelIndex() const {
  int result = 0;
  for (TcxGridBand* band = FParentBand; band; band = band->FParentBand) ++result;
  return result;
}

int TcxGridBand::RootIndex() const { return Bands() ? Bands()->IndexOfRoot(this) : -1; }

// A root band's place is changed by moving it in the collection to the index of the root band now
// at that place. In the order A, a1, B, C, with a1 a child of A, moving A to root place 1 gives it
// B's index 2: a1, B, A, C, so the roots read B, A, C.
void TcxGridBand::SetRootIndex(int AValue) {
  TcxGridBands* bands = Bands();
  if (!bands || !IsRoot() || bands->RootItemCount() == 0) return;
  if (TcxGridBandedTableView* view = GridView(); view && view->IsDestroyingView()) return;
  AValue = std::clamp(AValue, 0, bands->RootItemCount() - 1);
  if (AValue == RootIndex()) return;
  SetIndex(bands->RootItems(AValue)->Index());
}

int TcxGridBand::VisibleIndex() const { return Bands() ? Bands()->IndexOfVisible(this) : -1; }
int TcxGridBand::VisibleRootIndex() const { return Bands() ? Bands()->IndexOfVisibleRoot(this) : -1; }
int TcxGridBand::VisibleBottomIndex() const { return Bands() ? Bands()->IndexOfVisibleBottom(this) : -1; }

// A visible bottom band is empty without visible rows or without columns, other bands are empty
// without visible children.
bool TcxGridBand::IsEmpty() const {
  if (IsVisibleBottom()) return FRows->VisibleCount() == 0 || ColumnCount() == 0;
  return VisibleChildBandCount() == 0;
}

bool TcxGridBand::IsFirst() const {
  TcxGridBands* bands = Bands();
  return bands && bands->VisibleBottomItemCount() > 0 && bands->VisibleBottomItems(0) == this;
}

bool TcxGridBand::IsLast() const {
  TcxGridBands* bands = Bands();
  return bands && bands->VisibleBottomItemCount() > 0 &&
         bands->VisibleBottomItems(bands->VisibleBottomItemCount() - 1) == this;
}

bool TcxGridBand::IsFirstNonEmpty() const { return Bands() && Bands()->FirstVisibleNonEmpty() == this; }
bool TcxGridBand::IsLastNonEmpty() const { return Bands() && Bands()->LastVisibleNonEmpty() == this; }

// Hidden siblings do not count, and a root band is compared with the visible root bands.
bool TcxGridBand::IsLastAsChild() const {
  if (FParentBand) {
    const int count = FParentBand->VisibleChildBandCount();
    return count > 0 && FParentBand->VisibleChildBands(count - 1) == this;
  }
  TcxGridBands* bands = Bands();
  return bands && bands->VisibleRootItemCount() > 0 &&
         bands->VisibleRootItems(bands->VisibleRootItemCount() - 1) == this;
}

// The band touches the right edge only if it and each of its parents are the last visible one
// among their siblings.
bool TcxGridBand::IsMostRight() const {
  for (const TcxGridBand* band = this; band; band = band->FParentBand)
    if (!band->IsLastAsChild()) return false;
  return true;
}

// A band of fixed width may not get narrower than that width. An empty one keeps a default width,
// having no columns to give it one.
int TcxGridBand::MinWidth() {
  if (HasFixedWidth()) return FWidth;
  return IsEmpty() ? cxGridDefaultEmptyBandWidth : 0;
}

// Finds the nearest parent with a width of its own; the band itself is not considered.
TcxGridBand* TcxGridBand::ParentBandWithAssignedWidth() const {
  for (TcxGridBand* band = FParentBand; band; band = band->FParentBand)
    if (band->Width() != 0) return band;
  return nullptr;
}

// Looks at the parents only, so a band is not its own parent here.
bool TcxGridBand::HasAsParent(const TcxGridBand* ABand) const {
  for (TcxGridBand* band = FParentBand; band; band = band->FParentBand)
    if (band == ABand) return true;
  return false;
}

int TcxGridBand::ColIndexOf(const TcxGridBand* ABand) const { return indexIn(FChildBands, ABand); }
int TcxGridBand::VisibleColIndexOf(const TcxGridBand* ABand) const { return indexIn(FVisibleChildBands, ABand); }

// Goes by each child's own flag, not by its actual visibility, so the list stays right while this
// band or a parent of it is hidden.
void TcxGridBand::RefreshVisibleChildBandsList() {
  FVisibleChildBands.clear();
  for (TcxGridBand* child : FChildBands)
    if (child->Visible()) FVisibleChildBands.push_back(child);
}

// The last visible root band must stay, or the view would be left without bands; a child band can
// be hidden freely.
bool TcxGridBand::CanHide() {
  if (!IsRoot()) return true;
  TcxGridBands* bands = Bands();
  return bands && bands->VisibleRootItemCount() > 1;
}

bool TcxGridBand::CanMove() {
  TcxGridBandedTableView* view = GridView();
  if (!view) return false;
  // In the designer a band can be moved whatever the options say.
  if (view->GetIsDesigning()) return true;
  return view->OptionsCustomize()->BandMoving() && FOptions->Moving();
}

// Fixed width here means that the Sizing option is off, and has nothing to do with FixedKind.
bool TcxGridBand::HasFixedWidth() { return !FOptions->Sizing(); }

bool TcxGridBand::CanSize() {
  TcxGridBandedTableView* view = GridView();
  return !HasFixedWidth() && view && view->OptionsCustomize()->BandSizing();
}

// Tells the layout which bands keep their width while it spreads the rest. Outside of a sizing
// operation these are just the bands with Sizing off.
bool TcxGridBand::GetFixed() {
  if (HasFixedWidth()) return true;
  TcxGridBandedTableView* view = GridView();
  if (!view) return false;
  // While ForceWidth runs, the band being sized keeps its width, and the controller names the
  // others that do.
  if (TcxGridBand* forced = view->ForcingWidthBand()) {
    if (forced == this) return true;
    auto* controller = dynamic_cast<TcxGridBandedTableController*>(view->Controller());
    return controller && controller->IsBandFixedDuringSizing(this);
  }
  // While a column is being sized, exactly one more band holds: the column's own if it has an
  // assigned width, otherwise the nearest parent that has one.
  if (auto* column = dynamic_cast<TcxGridBandedColumn*>(view->ForcingWidthItem())) {
    TcxGridBand* band = column->Position()->Band();
    if (band && band->Width() != 0) return band == this;
    return band && band->ParentBandWithAssignedWidth() == this;
  }
  return false;
}

namespace {

// The content width the layout gave a band; its own width while it has no
// calculated view info.
int calculatedContentWidth(TcxGridBandedTableView* AView, TcxGridBand* ABand) {
  // The view info may be missing, out of date or not yet calculated; the band's own width then
  // stands in for the laid out one.
  auto* info = dynamic_cast<TcxGridBandedTableViewInfo*>(AView->ViewInfo());
  TcxGridBandsViewInfo* bands = info ? info->BandsViewInfo() : nullptr;
  TcxGridBandViewInfo* item = bands && bands->InSync() ? bands->ItemOf(ABand) : nullptr;
  if (!item || !item->Calculated()) return ABand->Width();
  // The borders are not part of a band's width: bounds from 100 to 260 with borders of 1 on both
  // sides give 158.
  return item->Bounds.right - item->Bounds.left - item->BorderSize(core::bLeft) - item->BorderSize(core::bRight);
}

// Makes the widths the layout gave the bands around ABand their own: its
// siblings' under an ancestor with an assigned width, and with auto width
// every ancestor's children and the root bands. The widths are read before
// any is set, as each assignment may lay the view out again.
void assignCalculatedBandWidths(TcxGridBandedTableView* AView, TcxGridBand* ABand) {
  std::vector<std::pair<TcxGridBand*, int>> widths;
  auto addChildren = [&](TcxGridBand* AParent) {
    for (int i = 0; i < AParent->ChildBandCount(); ++i)
      widths.emplace_back(AParent->ChildBands(i), calculatedContentWidth(AView, AParent->ChildBands(i)));
  };
  if (ABand->ParentBand() && ABand->HasParentWithAssignedWidth()) addChildren(ABand->ParentBand());
  if (AView->OptionsView()->ColumnAutoWidth()) {
    // The children of the direct parent can be in the list twice, but both entries were read from
    // the same layout, so the second SetWidth finds the value already set and returns.
    for (TcxGridBand* parent = ABand->ParentBand(); parent; parent = parent->ParentBand()) addChildren(parent);
    TcxGridBands* bands = AView->Bands();
    for (int i = 0; i < bands->Count(); ++i)
      if (!bands->Items(i)->ParentBand()) widths.emplace_back(bands->Items(i), calculatedContentWidth(AView, bands->Items(i)));
  }
  if (widths.empty()) return;
  AView->BeginUpdate();
  grid::TryFinally(
      [&] {
        for (const auto& [band, width] : widths) band->SetWidth(width);
      },
      [AView] { AView->EndUpdate(); });
}

}  // namespace

// The width is set with the band marked as the one sized, so the layout
// keeps it and the bands left of it while it spreads the rest; the widths
// that layout gives are then made the bands' own.
void TcxGridBand::ForceWidth(int AValue) {
  TcxGridBandedTableView* view = GridView();
  // Only widths change here: the rows keep the cells whose size stays.
  if (view) view->BeginWidthChange();
  grid::TryFinally(
      [&] {
        // The widths of the current layout are made the bands' own before the change, so that the
        // sizing starts from what the layout shows and not from older assigned widths.
        if (view) assignCalculatedBandWidths(view, this);
        // GetFixed reads this mark during the layout. It is cleared in a finally step, as a mark
        // left behind after an exception would keep this band fixed in later layouts.
        if (view) view->FForcingWidthBand = this;
        grid::TryFinally([&] { SetWidth(AValue); },
                         [&] {
                           if (view) view->FForcingWidthBand = nullptr;
                         });
        if (view) assignCalculatedBandWidths(view, this);
        Changed(TcxGridBandChange::bcSize);
      },
      [&] {
        if (view) view->EndWidthChange();
      });
}

// Goes down the tree to the visible bottom bands and fits the columns there. With
// ACheckSizingAbility, a band that may not be sized is skipped together with everything below it.
void TcxGridBand::ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents) {
  if (ACheckSizingAbility && !CanSize()) return;
  // Gives up the assigned width, as 0 stands for none, before the columns are fitted.
  SetWidth(0);
  if (IsVisibleBottom())
    FRows->ApplyBestFit(ACheckSizingAbility, AFireEvents);
  else
    for (TcxGridBand* child : std::vector<TcxGridBand*>(FVisibleChildBands))
      child->ApplyBestFit(ACheckSizingAbility, AFireEvents);
}

void TcxGridBand::DoHeaderClick() {
  if (FOnHeaderClick) FOnHeaderClick(this);
}

void TcxGridBand::PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const {
  FRows->PopulateTabOrderList(AList);
}

// ---- the tree -----------------------------------------------------------------------------------------

bool TcxGridBand::IsRecordingPosition() const {
  TcxGridBandedTableView* view = GridView();
  if (!view) return false;
  // In these states a band's parent or siblings may not be there yet, so a place is only noted in
  // the position for ApplyPositions to use.
  return IsLoading() || view->IsStreamUpdating() || view->IsAssigningBands();
}

// Puts the band under the band with this index, or at the root for -1. It records or checks the
// request, resolves a ring, relinks the band, makes the lists again and finally reports changes of
// visibility. An index that names no band, or the band itself, changes nothing.
void TcxGridBand::SetParentBandIndex(int AValue) {
  TcxGridBands* bands = Bands();
  TcxGridBandedTableView* view = GridView();
  if (!bands) return;
  const bool destroying = FIsDestroying || (FParentBand && FParentBand->FIsDestroying);
  if (!destroying && view) {
    const bool loadingOrAssigning = IsLoading() || view->IsAssigningBands();
    if (loadingOrAssigning || view->IsStreamUpdating()) {
      // Loading and assigning only record the parent. A stream update records it and goes on to
      // relink the band as well.
      FPosition->FBandIndex = AValue;
      if (loadingOrAssigning) return;
    }
  }
  const bool viewGoes = view && view->IsDestroyingView();
  TcxGridBand* newParent = nullptr;
  if (!viewGoes) {
    if (AValue != -1) {
      if (AValue < 0 || AValue >= bands->Count() || AValue == Index()) return;
      newParent = bands->Items(AValue);
      if (newParent->HasAsParent(this)) {
        // Lifting the children to this band's place makes the descendant
        // no longer one.
        BandsUpdate update(view);
        // With A over B, moving A under B would make a ring. B first takes A's place under A's
        // parent or at the root, after which A can go under B. The children are taken from last to
        // first to keep their order.
        const int parentIndex = FPosition->BandIndex();
        const int colIndex = FPosition->ColIndex();
        for (int i = ChildBandCount() - 1; i >= 0; --i) {
          TcxGridBand* child = ChildBands(i);
          child->Position()->SetBandIndex(parentIndex);
          child->Position()->SetColIndex(colIndex);
        }
      }
    }
  } else if (AValue >= 0 && AValue < bands->Count()) {
    newParent = bands->Items(AValue);
  }
  const int current = FParentBand ? FParentBand->Index() : -1;
  if (AValue == current) return;
  // Has to precede the relinking, since the actual visibility depends on the parents; CheckVisible
  // after the update reports what became different.
  SaveVisible();
  {
    BandsUpdate update(view);
    if (FParentBand) FParentBand->RemoveBand(this);
    if (newParent) newParent->AddBand(this);
    // Gaining or losing a parent changes whether the band is a root, so this list is made again
    // along with the visible ones.
    bands->RefreshRootItemsList();
    bands->RefreshVisibleItemsList();
  }
  CheckVisible();
  Changed(TcxGridBandChange::bcProperty);
}

void TcxGridBand::SetColIndexValue(int AValue) {
  TcxGridBandedTableView* view = GridView();
  if (IsRecordingPosition()) {
    FPosition->FColIndex = AValue;
    return;
  }
  if (AValue == FPosition->ColIndex()) return;
  if (FParentBand) {
    FParentBand->MoveBand(this, AValue);
    // The list of visible bands follows the collection and is not touched by an order among
    // siblings. The bottom list is built by walking the children in order, so it alone has to be
    // made again.
    if (GetActuallyVisible() && Bands()) Bands()->RefreshVisibleBottomItemsList();
    Changed(TcxGridBandChange::bcSize);
  } else if (!view || !view->IsDestroyingView()) {
    // A root band has no sibling list; its place is moved through its collection index.
    SetRootIndex(AValue);
  }
}

void TcxGridBand::AddBand(TcxGridBand* ABand) {
  // Read before ABand is linked, as this band is no longer a bottom one afterwards.
  const bool wasBottom = IsBottom();
  // The columns may end up in another band below, so their visibility is noted while the old state
  // still holds.
  for (TcxGridBandedColumn* column : FColumns) column->SaveVisible();
  ABand->FParentBand = this;
  FChildBands.push_back(ABand);
  RefreshVisibleChildBandsList();
  if (wasBottom) {
    if (Bands()) Bands()->RefreshBottomItemsList();
    // Columns live in bottom bands only. If this band held some, they go to the first bottom band
    // below it, and since ABand may bring children of its own, the way leads down the first child
    // at each level.
    TcxGridBand* bottom = ABand;
    while (!bottom->IsBottom()) bottom = bottom->ChildBands(0);
    MoveColumns(bottom);
  }
  // Comes after the linking: SetFixedKind compares with the parent's kind, finds it equal and
  // leaves the band where it is.
  ABand->SetFixedKind(FFixedKind);
}

// The band becomes a root until it is added elsewhere. Losing the last child makes this band a
// bottom band again, which is why that list is refreshed.
void TcxGridBand::RemoveBand(TcxGridBand* ABand) {
  removeFrom(FChildBands, ABand);
  ABand->FParentBand = nullptr;
  RefreshVisibleChildBandsList();
  if (IsBottom() && Bands()) Bands()->RefreshBottomItemsList();
}

// First makes ABand a child of this band, which changes nothing if it is one already. If it did
// not become a child, ColIndexOf gives -1 and no place is set.
void TcxGridBand::MoveBand(TcxGridBand* ABand, int AColIndex) {
  ABand->Position()->SetBandIndex(Index());
  const int current = ColIndexOf(ABand);
  if (current < 0) return;
  AColIndex = std::clamp(AColIndex, 0, ChildBandCount() - 1);
  if (AColIndex == current) return;
  FChildBands.erase(FChildBands.begin() + current);
  FChildBands.insert(FChildBands.begin() + AColIndex, ABand);
  RefreshVisibleChildBandsList();
}

// The band pointer is set before SetRowIndex, which ignores a column without a band. The column
// then goes to the end of the first row, made if there is none; while the column is recording,
// only the row index is noted.
void TcxGridBand::AddColumn(TcxGridBandedColumn* AColumn) {
  FColumns.push_back(AColumn);
  AColumn->Position()->FBand = this;
  AColumn->Position()->SetRowIndex(0);
}

void TcxGridBand::RemoveColumn(TcxGridBandedColumn* AColumn) {
  // The pair -1, -1 takes the column out of its row without giving it another, and frees the row
  // if it was the last column there.
  FRows->MoveColumn(AColumn, -1, -1);
  AColumn->Position()->FBand = nullptr;
  AColumn->Position()->FVisibleColIndex = -1;
  removeFrom(FColumns, AColumn);
}

// A column from another band first joins this one at the end of row 0 and is then moved to the
// place asked for.
void TcxGridBand::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  AColumn->Position()->SetBandIndex(Index());
  FRows->MoveColumn(AColumn, ARowIndex, AColIndex);
}

void TcxGridBand::MoveColumns(TcxGridBand* ADestBand) {
  if (!ADestBand || ADestBand == this) return;
  const int rows = FRows->Count();
  for (int i = 0; i < rows && FRows->Count() > 0; ++i) {
    TcxGridBandRow* first = FRows->Items(0);
    const int count = first->Count();
    // Takes the first column of the first row each time, because a row that runs empty is freed
    // and the next becomes the first. With rows a, b and c, a goes to row 0 place 0, b to row 0
    // place 1, and c, now in the first row, to row 1 place 0.
    for (int j = 0; j < count; ++j) ADestBand->MoveColumn(FRows->Items(0)->Items(0), i, j);
  }
}

// Clears the children away so that the band can hold columns. They go right behind the root band
// at the top of this branch, from last to first, so that x and y below root 1 end up at 2 and 3.
void TcxGridBand::MoveBandsToRoot() {
  const TcxGridBand* root = IsRoot() ? this : RootParentBand();
  const int index = root->RootIndex();
  BandsUpdate update(GridView());
  for (int i = ChildBandCount() - 1; i >= 0; --i) {
    TcxGridBand* child = ChildBands(i);
    child->Position()->SetBandIndex(-1);
    child->Position()->SetColIndex(index + 1);
  }
}

void TcxGridBand::SetIndex(int AValue) {
  const int old = Index();
  core::TcxInterfacedCollectionItem::SetIndex(AValue);
  // Compares with the old index, so that an assignment that moved nothing does not rebuild the
  // lists.
  if (Index() == old || !Bands()) return;
  // A band with its own flag off is not in the visible list, so its move cannot change that list.
  if (FVisible) Bands()->RefreshVisibleItemsList();
  Bands()->RefreshRootItemsList();
  Bands()->RefreshBottomItemsList();
  Changed(TcxGridBandChange::bcProperty);
}

void TcxGridBand::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridBand*>(Source)) {
    SetAlternateCaption(s->AlternateCaption());
    SetHeaderAlignmentHorz(s->HeaderAlignmentHorz());
    SetHeaderAlignmentVert(s->HeaderAlignmentVert());
    SetCaption(s->Caption());
    SetFixedKind(s->FixedKind());
    FOptions->Assign(s->Options());
    // The fixed kind is set before the position, because setting it can send a band to the root.
    // While the view is assigning bands, the position is only recorded here.
    FPosition->Assign(s->Position());
    FStyles->Assign(s->Styles());
    SetTag(s->Tag());
    SetVisible(s->Visible());
    SetVisibleForCustomization(s->VisibleForCustomization());
    SetWidth(s->Width());
    FOnHeaderClick = s->FOnHeaderClick;
    FOnGetStoredProperties = s->FOnGetStoredProperties;
    FOnGetStoredPropertyValue = s->FOnGetStoredPropertyValue;
    FOnSetStoredPropertyValue = s->FOnSetStoredPropertyValue;
    return;
  }
  core::TcxInterfacedCollectionItem::Assign(Source);
}

// An old form's "Hidden" is the negation of VisibleForCustomization.
void TcxGridBand::ReadHidden(rtl::TReader* Reader) { SetVisibleForCustomization(!Reader->ReadBoolean()); }

// The property has a reader but no writer and reports no data, so old forms can be loaded while
// new ones are saved without it.
void TcxGridBand::DefineProperties(rtl::TFiler* Filer) {
  core::TcxInterfacedCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(u"Hidden", [this](rtl::TReader* Reader) { ReadHidden(Reader); }, nullptr, false);
}

// ---- stored layouts --------------------------------------------------------------------------------------

String TcxGridBand::GetObjectName() { return u"Band" + rtl::IntToStr(FID); }

// Each name added here needs its branch in GetPropertyValue and SetPropertyValue; names that have
// none there go to the event handlers.
bool TcxGridBand::GetProperties(rtl::TStrings* AProperties) {
  for (const char16_t* name : {u"Width", u"Visible", u"Index", u"BandIndex", u"ColIndex"}) AProperties->Add(name);
  if (FOnGetStoredProperties) FOnGetStoredProperties(this, AProperties);
  return true;
}

void TcxGridBand::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == u"Width")
    AValue = rtl::Variant(FWidth);
  else if (AName == u"Visible")
    AValue = rtl::Variant(FVisible);
  else if (AName == u"Index")
    AValue = rtl::Variant(Index());
  else if (AName == u"BandIndex")
    AValue = rtl::Variant(FPosition->BandIndex());
  else if (AName == u"ColIndex")
    AValue = rtl::Variant(FPosition->ColIndex());
  else if (FOnGetStoredPropertyValue)
    FOnGetStoredPropertyValue(this, AName, AValue);
}

// Width and visibility take effect at once. The three indexes are only recorded, as they refer to
// bands that may not have been restored yet, and ApplyPositions puts them in force together.
void TcxGridBand::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (AName == u"Width")
    SetWidth(AValue.AsInteger());
  else if (AName == u"Visible")
    SetVisible(AValue.AsBoolean());
  else if (AName == u"Index")
    FLoadedIndex = AValue.AsInteger();
  else if (AName == u"BandIndex")
    FPosition->FBandIndex = AValue.AsInteger();
  else if (AName == u"ColIndex")
    FPosition->FColIndex = AValue.AsInteger();
  else if (FOnSetStoredPropertyValue)
    FOnSetStoredPropertyValue(this, AName, AValue);
}

// ---- the collection ----------------------------------------------------------------------------------------

TcxGridBands::TcxGridBands(TcxGridBandedTableView* AGridView)
    : core::TcxOwnedInterfacedCollection(AGridView, TcxGridBand::classInfo()), FGridView(AGridView) {}

TcxGridBands::~TcxGridBands() {
  // Raised before Clear, because bands removed by it still come through Notify.
  FDestroying = true;
  Clear();
}

const rtl::ClassInfo& TcxGridBands::GetBandClass() const { return TcxGridBand::classInfo(); }

TcxGridBand* TcxGridBands::Add() { return static_cast<TcxGridBand*>(core::TcxOwnedInterfacedCollection::Add()); }

void TcxGridBands::Notify(rtl::TCollectionItem* Item, rtl::TCollectionNotification Action) {
  core::TcxOwnedInterfacedCollection::Notify(Item, Action);
  // While the collection goes its bands leave from their base destructor,
  // no longer bands.
  if (!Alive()) return;
  auto* band = static_cast<TcxGridBand*>(Item);
  if (Action == rtl::TCollectionNotification::cnAdded)
    AddItem(band);
  else if (Action == rtl::TCollectionNotification::cnExtracting)
    RemoveItem(band);
}

// Matches the id, which stays with a band when it moves, unlike its index.
TcxGridBand* TcxGridBands::FindItemID(int AID) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ID() == AID) return Items(i);
  return nullptr;
}

int TcxGridBands::GetNextID() { return FNextID++; }

// Only the id given out last can be taken back. With FNextID at 3, releasing 2 makes 2 the next id
// again, while releasing 1 changes nothing, so that no id is given out while a band still has it.
void TcxGridBands::ReleaseID(int AID) {
  if (AID == FNextID - 1) --FNextID;
}

void TcxGridBands::AddItem(TcxGridBand* ABand) {
  ABand->FID = GetNextID();
  if (!Alive()) return;
  RefreshVisibleItemsList();
  RefreshRootItemsList();
  RefreshBottomItemsList();
}

// The band is still in the collection while this runs: the lists are made
// without it.
void TcxGridBands::RemoveItem(TcxGridBand* ABand) {
  if (!Alive()) return;
  ReleaseID(ABand->FID);
  // The refresh methods skip this band. It is reset in a finally step, so a failing refresh does
  // not leave a pointer to a band that is about to go.
  FRemoving = ABand;
  grid::TryFinally(
      [&] {
        RefreshVisibleItemsList();
        RefreshRootItemsList();
        RefreshBottomItemsList();
      },
      [&] { FRemoving = nullptr; });
}

int TcxGridBands::IndexOfVisible(const TcxGridBand* ABand) const { return indexIn(FVisibleItems, ABand); }
int TcxGridBands::IndexOfVisibleRoot(const TcxGridBand* ABand) const { return indexIn(FVisibleRootItems, ABand); }
int TcxGridBands::IndexOfVisibleBottom(const TcxGridBand* ABand) const {
  return indexIn(FVisibleBottomItems, ABand);
}
int TcxGridBands::IndexOfRoot(const TcxGridBand* ABand) const { return indexIn(FRootItems, ABand); }

void TcxGridBands::RefreshRootItemsList() {
  // Nothing is rebuilt while the lists are locked; EndListsUpdate does it once at the end.
  if (!Alive() || ListsLocked()) return;
  FRootItems.clear();
  for (int i = 0; i < Count(); ++i)
    if (Items(i) != FRemoving && Items(i)->IsRoot()) FRootItems.push_back(Items(i));
}

void TcxGridBands::RefreshBottomItemsList() {
  if (!Alive() || ListsLocked()) return;
  FBottomItems.clear();
  for (int i = 0; i < Count(); ++i)
    if (Items(i) != FRemoving && Items(i)->IsBottom()) FBottomItems.push_back(Items(i));
}

// Puts the bands fixed left first, then the free ones, then those fixed right, in collection order
// within each group. The two counts mark the borders: A free, B right, C left and D free become C,
// A, D, B.
void TcxGridBands::RefreshVisibleItemsList() {
  if (!Alive() || ListsLocked()) return;
  FVisibleItems.clear();
  FVisibleLeftFixedCount = FVisibleRightFixedCount = 0;
  // Worked out once for the whole collection, so that deeply nested bands do not each climb to
  // their root.
  const std::unordered_map<const TcxGridBand*, bool> visible = ActualVisibilities();
  for (int i = 0; i < Count(); ++i) {
    TcxGridBand* band = Items(i);
    if (band == FRemoving || !visible.at(band)) continue;
    switch (band->FixedKind()) {
      case TcxGridBandFixedKind::fkNone:
        FVisibleItems.insert(FVisibleItems.end() - FVisibleRightFixedCount, band);
        break;
      case TcxGridBandFixedKind::fkLeft:
        FVisibleItems.insert(FVisibleItems.begin() + FVisibleLeftFixedCount, band);
        ++FVisibleLeftFixedCount;
        break;
      case TcxGridBandFixedKind::fkRight:
        FVisibleItems.push_back(band);
        ++FVisibleRightFixedCount;
        break;
    }
  }
  // The order matters: the root list is filtered from FVisibleItems, and the bottom list starts
  // from the root list.
  RefreshVisibleRootItemsList();
  RefreshVisibleBottomItemsList();
  if (FGridView && !FGridView->IsDestroyingView()) {
    FGridView->RefreshVisibleItemsList();
    FGridView->SizeChanged(false, false);
  }
}

std::unordered_map<const TcxGridBand*, bool> TcxGridBands::ActualVisibilities() const {
  std::unordered_map<const TcxGridBand*, bool> visible;
  visible.reserve(static_cast<size_t>(Count()));
  std::vector<const TcxGridBand*> path;
  for (int i = 0; i < Count(); ++i) {
    // Up to the first band known, then down again: each band is met once.
    path.clear();
    const TcxGridBand* band = Items(i);
    // The limit on the path ends the climb if the parents should form a ring.
    while (band && !visible.count(band) && path.size() <= static_cast<size_t>(Count())) {
      path.push_back(band);
      band = band->ParentBand();
    }
    // Having climbed past a root, the walk starts as visible; otherwise it starts with the state
    // already known for the band it met. On the way down, one hidden band makes everything below
    // it on the path hidden.
    bool state = band ? visible.at(band) : true;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      state = (*it)->Visible() && state;
      visible[*it] = state;
    }
  }
  return visible;
}

void TcxGridBands::EndListsUpdate() {
  // Works only for the outermost unlock and only if something changed the lists; a call without a
  // lock is ignored.
  if (FListsLock == 0 || --FListsLock != 0 || !FListsDirty) return;
  FListsDirty = false;
  RefreshRootItemsList();
  RefreshBottomItemsList();
  RefreshVisibleItemsList();
}

void TcxGridBands::RefreshVisibleRootItemsList() {
  if (!Alive() || ListsLocked()) return;
  FVisibleRootItems.clear();
  FVisibleRootLeftFixedCount = FVisibleRootRightFixedCount = 0;
  // Keeps the order of FVisibleItems, so the root bands too stand as left fixed, free, right
  // fixed.
  for (TcxGridBand* band : FVisibleItems) {
    if (!band->IsRoot()) continue;
    FVisibleRootItems.push_back(band);
    if (band->FixedKind() == TcxGridBandFixedKind::fkLeft) ++FVisibleRootLeftFixedCount;
    if (band->FixedKind() == TcxGridBandFixedKind::fkRight) ++FVisibleRootRightFixedCount;
  }
}

// Walks the visible tree from left to right with a stack of its own, so deep nesting uses no call
// stack. Pushing from right to left makes the leftmost come off first: A with children a1 and a2,
// followed by B, gives a1, a2, B.
void TcxGridBands::RefreshVisibleBottomItemsList() {
  if (!Alive() || ListsLocked()) return;
  FVisibleBottomItems.clear();
  std::vector<TcxGridBand*> stack;
  for (auto it = FVisibleRootItems.rbegin(); it != FVisibleRootItems.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    TcxGridBand* band = stack.back();
    stack.pop_back();
    // A band whose children are all hidden counts as a bottom band here.
    if (band->VisibleChildBandCount() == 0) {
      FVisibleBottomItems.push_back(band);
      continue;
    }
    for (int i = band->VisibleChildBandCount() - 1; i >= 0; --i) stack.push_back(band->VisibleChildBands(i));
  }
}

// Only visible bands count; HaveFixedItems looks at hidden ones too.
TcxGridBandsLayout TcxGridBands::Layout() const {
  if (FVisibleLeftFixedCount && FVisibleRightFixedCount) return TcxGridBandsLayout::blLeftRightFixed;
  if (FVisibleLeftFixedCount) return TcxGridBandsLayout::blLeftFixed;
  if (FVisibleRightFixedCount) return TcxGridBandsLayout::blRightFixed;
  return TcxGridBandsLayout::blNonFixed;
}

// The groups follow one another in FVisibleItems. With 2 bands fixed left, 3 free and 1 fixed
// right, they begin at 0, 2 and 5.
int TcxGridBands::GetFirstVisibleIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case TcxGridBandFixedKind::fkLeft: return 0;
    case TcxGridBandFixedKind::fkNone: return FVisibleLeftFixedCount;
    case TcxGridBandFixedKind::fkRight: return VisibleCount() - FVisibleRightFixedCount;
  }
  return 0;
}

// Each group ends just before the next begins. An empty group gives a last index one below its
// first, so a loop from first to last does not run: without left fixed bands the pair is 0 and -1.
int TcxGridBands::GetLastVisibleIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case TcxGridBandFixedKind::fkLeft: return GetFirstVisibleIndex(TcxGridBandFixedKind::fkNone) - 1;
    case TcxGridBandFixedKind::fkNone: return GetFirstVisibleIndex(TcxGridBandFixedKind::fkRight) - 1;
    case TcxGridBandFixedKind::fkRight: return VisibleCount() - 1;
  }
  return -1;
}

// The same arithmetic as for the visible bands, but over the root list and with its own two
// counts.
int TcxGridBands::GetFirstVisibleRootIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case TcxGridBandFixedKind::fkLeft: return 0;
    case TcxGridBandFixedKind::fkNone: return FVisibleRootLeftFixedCount;
    case TcxGridBandFixedKind::fkRight: return VisibleRootItemCount() - FVisibleRootRightFixedCount;
  }
  return 0;
}

int TcxGridBands::GetLastVisibleRootIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case TcxGridBandFixedKind::fkLeft: return GetFirstVisibleRootIndex(TcxGridBandFixedKind::fkNone) - 1;
    case TcxGridBandFixedKind::fkNone: return GetFirstVisibleRootIndex(TcxGridBandFixedKind::fkRight) - 1;
    case TcxGridBandFixedKind::fkRight: return VisibleRootItemCount() - 1;
  }
  return -1;
}

// The bottom bands stand side by side, so the tallest decides, not the sum: bands with 2 and 3
// visible rows give 3.
int TcxGridBands::VisibleRowCount() const {
  int result = 0;
  for (TcxGridBand* band : FVisibleBottomItems) result = std::max(result, band->Rows()->VisibleCount());
  return result;
}

int TcxGridBands::LineCount() const {
  int result = 0;
  for (TcxGridBand* band : FVisibleBottomItems) result = std::max(result, band->Rows()->LineCount());
  return result;
}

TcxGridBand* TcxGridBands::FirstVisibleNonEmpty() const {
  for (TcxGridBand* band : FVisibleBottomItems)
    if (!band->IsEmpty()) return band;
  return nullptr;
}

TcxGridBand* TcxGridBands::LastVisibleNonEmpty() const {
  for (auto it = FVisibleBottomItems.rbegin(); it != FVisibleBottomItems.rend(); ++it)
    if (!(*it)->IsEmpty()) return *it;
  return nullptr;
}

bool TcxGridBands::AreNested() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ChildBandCount() > 0) return true;
  return false;
}

bool TcxGridBands::HaveFixedItems() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FixedKind() != TcxGridBandFixedKind::fkNone) return true;
  return false;
}

// Goes through one bottom band completely before the next, so the order follows the bands from
// left to right and not whole lines across them.
void TcxGridBands::PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const {
  for (TcxGridBand* band : FVisibleBottomItems) band->PopulateTabOrderList(AList);
}

void TcxGridBands::SavePositions() {
  for (int i = 0; i < Count(); ++i) Items(i)->Position()->SaveParams();
}

// Stored collection indexes first (ascending), then parents and places
// sorted by the saved parent and place, so the order the bands were read in
// does not matter. A stored index outside the collection is skipped.
void TcxGridBands::ApplyPositionsOneByOne() {
  BandsUpdate update(FGridView);
  std::vector<TcxGridBand*> bands;
  // A copy, because SetIndex below reorders the collection while the bands are visited.
  for (int i = 0; i < Count(); ++i) bands.push_back(Items(i));
  std::vector<TcxGridBand*> loaded;
  for (TcxGridBand* band : bands)
    if (band->FLoadedIndex >= 0) loaded.push_back(band);
  // In ascending order a band placed at its index is not shifted by the ones placed after it,
  // which go behind it.
  std::stable_sort(loaded.begin(), loaded.end(),
                   [](TcxGridBand* A, TcxGridBand* B) { return A->FLoadedIndex < B->FLoadedIndex; });
  for (TcxGridBand* band : loaded) {
    if (band->FLoadedIndex < Count()) band->SetIndex(band->FLoadedIndex);
    // Back to -1, meaning no stored index, so that a later call does not use the value again.
    band->FLoadedIndex = -1;
  }
  // Brings siblings together in the order of their places. Children stored at 0, 1 and 2 but read
  // as 2, 0, 1 are applied as 0, 1, 2, so the place of each exists when its turn comes.
  std::stable_sort(bands.begin(), bands.end(), [](TcxGridBand* A, TcxGridBand* B) {
    if (A->Position()->FBandIndex != B->Position()->FBandIndex)
      return A->Position()->FBandIndex < B->Position()->FBandIndex;
    return A->Position()->FColIndex < B->Position()->FColIndex;
  });
  for (TcxGridBand* band : bands) {
    band->FIgnoreLoadingStatus = true;
    grid::TryFinally(
        [&] {
          band->Position()->SetBandIndex(band->Position()->FBandIndex);
          // A root band already has its place through the collection index set above.
          if (!band->IsRoot()) band->Position()->SetColIndex(band->Position()->FColIndex);
        },
        [&] { band->FIgnoreLoadingStatus = false; });
  }
}

// In one pass when the stored indexes are 0, 1, 2, ... and the stored
// parents make a tree: the order, the parents and the places are set
// directly and the lists made once, so that a layout of thousands of (also
// deeply nested) bands restores in time linear in their count. Anything
// else (a damaged or hand-made layout) goes band by band.
void TcxGridBands::ApplyPositions() {
  const int count = Count();
  std::vector<TcxGridBand*> loaded;
  std::vector<TcxGridBand*> rest;
  for (int i = 0; i < count; ++i) (Items(i)->FLoadedIndex >= 0 ? loaded : rest).push_back(Items(i));
  std::stable_sort(loaded.begin(), loaded.end(),
                   [](TcxGridBand* A, TcxGridBand* B) { return A->FLoadedIndex < B->FLoadedIndex; });
  // After sorting, the stored indexes must equal their positions. A gap such as 0, 1, 3 or a
  // duplicate such as 0, 1, 1 fails here and takes the slower way.
  for (size_t i = 0; i < loaded.size(); ++i)
    if (loaded[i]->FLoadedIndex != static_cast<int>(i)) {
      ApplyPositionsOneByOne();
      return;
    }
  // Placed one after the other at 0, 1, 2, ...: the stored bands lead, the
  // others follow in their order.
  std::vector<TcxGridBand*> order = loaded;
  order.insert(order.end(), rest.begin(), rest.end());
  std::unordered_map<const TcxGridBand*, int> indexOf;
  indexOf.reserve(static_cast<size_t>(count));
  // Index() still gives the old order at this point, so the coming index of each band is looked up
  // here.
  for (int i = 0; i < count; ++i) indexOf[order[static_cast<size_t>(i)]] = i;
  // The parents asked for; an index that names no band (or the band
  // itself) keeps the current parent.
  std::vector<TcxGridBand*> parents(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TcxGridBand* band = order[static_cast<size_t>(i)];
    // The stored parent is an index into the order to come, not into the present collection.
    const int stored = band->Position()->FBandIndex;
    if (stored == -1)
      parents[static_cast<size_t>(i)] = nullptr;
    else if (stored >= 0 && stored < count && stored != i)
      parents[static_cast<size_t>(i)] = order[static_cast<size_t>(stored)];
    else
      parents[static_cast<size_t>(i)] = band->FParentBand;
  }
  // A ring of parents is lifted band by band.
  {
    // Follows the parents from each band and marks the path. Meeting a band marked 1 means the
    // path has returned to itself: with A under B and B under A, the walk from A goes to B and
    // finds A again. Finished bands are not walked again, which keeps this linear.
    std::vector<char> state(static_cast<size_t>(count), 0);  // 0 new, 1 on the path, 2 done
    for (int i = 0; i < count; ++i) {
      std::vector<int> path;
      int at = i;
      while (at >= 0 && state[static_cast<size_t>(at)] == 0) {
        state[static_cast<size_t>(at)] = 1;
        path.push_back(at);
        TcxGridBand* parent = parents[static_cast<size_t>(at)];
        at = parent ? indexOf.at(parent) : -1;
      }
      if (at >= 0 && state[static_cast<size_t>(at)] == 1) {
        ApplyPositionsOneByOne();
        return;
      }
      for (int p : path) state[static_cast<size_t>(p)] = 2;
    }
  }

  // Up to here nothing has been changed, so both ways out to ApplyPositionsOneByOne start from the
  // untouched bands and recorded values.
  BandsUpdate update(FGridView);
  // Keeps RemoveBand and AddBand below from rebuilding the collection's lists for each band.
  BeginListsUpdate();
  grid::TryFinally(
      [&] {
        // Taken before the order and the tree change, to be compared with the state after them, as
        // SaveVisible and CheckVisible do for a single band.
        const std::unordered_map<const TcxGridBand*, bool> wasVisible = ActualVisibilities();
        for (TcxGridBand* band : order)
          for (TcxGridBandedColumn* column : band->FColumns) column->SaveVisible();
        // Calls the inherited SetIndex, past the band's own, which would refresh the lists and
        // notify each time. Going upward leaves the bands already placed where they are.
        for (int i = 0; i < count; ++i)
          if (Items(i) != order[static_cast<size_t>(i)])
            order[static_cast<size_t>(i)]->core::TcxInterfacedCollectionItem::SetIndex(i);
        for (TcxGridBand* band : loaded) band->FLoadedIndex = -1;
        // Off their old parents first, so that no step makes a ring.
        for (int i = 0; i < count; ++i) {
          TcxGridBand* band = order[static_cast<size_t>(i)];
          if (band->FParentBand && band->FParentBand != parents[static_cast<size_t>(i)])
            band->FParentBand->RemoveBand(band);
        }
        // Then onto the new ones in the order of the stored parents and
        // places, each at its stored place among its siblings.
        std::vector<int> sorted(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) sorted[static_cast<size_t>(i)] = i;
        std::stable_sort(sorted.begin(), sorted.end(), [&](int A, int B) {
          const TcxGridBandPosition* a = order[static_cast<size_t>(A)]->Position();
          const TcxGridBandPosition* b = order[static_cast<size_t>(B)]->Position();
          if (a->FBandIndex != b->FBandIndex) return a->FBandIndex < b->FBandIndex;
          return a->FColIndex < b->FColIndex;
        });
        for (int i : sorted) {
          TcxGridBand* band = order[static_cast<size_t>(i)];
          TcxGridBand* parent = parents[static_cast<size_t>(i)];
          if (!parent) continue;
          // AddBand appends the band, hands down the fixed kind and moves the parent's columns
          // into the new child if the parent was a bottom band. The stored place is set
          // afterwards.
          if (band->FParentBand != parent) parent->AddBand(band);
          std::vector<TcxGridBand*>& siblings = parent->FChildBands;
          const auto it = std::find(siblings.begin(), siblings.end(), band);
          if (it == siblings.end()) continue;
          const int current = static_cast<int>(it - siblings.begin());
          // A stored place outside the siblings is clamped: among 3 children, 7 becomes 2 and -1
          // becomes 0.
          const int place = std::clamp(band->Position()->FColIndex, 0, static_cast<int>(siblings.size()) - 1);
          if (place == current) continue;
          siblings.erase(it);
          siblings.insert(siblings.begin() + place, band);
          parent->RefreshVisibleChildBandsList();
        }
        const std::unordered_map<const TcxGridBand*, bool> isVisible = ActualVisibilities();
        // Only bands whose actual visibility differs between the two snapshots are reported.
        for (TcxGridBand* band : order)
          if (wasVisible.at(band) != isVisible.at(band)) BandVisibilityChanged(band, isVisible.at(band));
        for (TcxGridBand* band : order)
          for (TcxGridBandedColumn* column : std::vector<TcxGridBandedColumn*>(band->FColumns)) column->CheckVisible();
        // Tells EndListsUpdate that the lists have to be made again when the lock is released.
        FListsDirty = true;
      },
      [&] { EndListsUpdate(); });
  if (FGridView && !FGridView->IsDestroyingView()) FGridView->Changed(TcxGridViewChangeKind::vcSize);
}

// Bands are matched by id: a band that exists on both sides keeps its object.
void TcxGridBands::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxGridBands*>(Source);
  if (!source) {
    core::TcxOwnedInterfacedCollection::Assign(Source);
    return;
  }
  BandsUpdate update(FGridView);
  // While this is on, the bands only record their parents and places, since a parent may be a band
  // that the loop has yet to create.
  if (FGridView) FGridView->BeginAssignBands();
  grid::TryFinally(
      [&] {
        for (int i = 0; i < source->Count(); ++i) {
          TcxGridBand* sourceBand = source->Items(i);
          TcxGridBand* band = FindItemID(sourceBand->ID());
          if (!band) {
            band = Add();
            // Gives back the number Add has just used and takes the source's id, so that later
            // matching finds the band.
            ReleaseID(band->FID);
            band->FID = sourceBand->ID();
          }
          // Puts the bands in the source's order at the front, so those without a counterpart
          // collect at the end, where the loop below frees them.
          band->SetIndex(i);
          band->Assign(sourceBand);
        }
        while (Count() > source->Count()) Items(Count() - 1)->Free();
      },
      [&] {
        if (FGridView) FGridView->EndAssignBands();
      });
  // New bands then continue after the source's ids and cannot repeat one that was copied.
  FNextID = source->FNextID;
}

rtl::TObject* TcxGridBands::CreateChild(const String& AObjectName, const String& AClassName) {
  // Only the collection's own band class is created here; another class name gives null and adds
  // nothing.
  if (AClassName != GetBandClass().ClassName()) return nullptr;
  TcxGridBand* band = Add();
  if (FGridView) FGridView->InitChildComponent(band, AObjectName);
  return band;
}

void TcxGridBands::DeleteChild(const String& AObjectName, rtl::TObject* AObject) {
  if (auto* band = dynamic_cast<TcxGridBand*>(AObject)) band->Free();
}

void TcxGridBands::GetChildren(rtl::TStringList* AChildren) {
  for (int i = 0; i < Count(); ++i) AChildren->AddObject(u"", Items(i));
}

// ---- column positions ---------------------------------------------------------------------------------------

TcxGridBandedColumn* TcxGridBandedColumnPosition::Column() const { return static_cast<TcxGridBandedColumn*>(Item()); }
TcxGridBandedTableView* TcxGridBandedColumnPosition::GridView() const { return Column()->GridView(); }

// These indexes are read from the live links, with -1 for a column without a band or row;
// FBandIndex, FRowIndex and FColIndex hold the recorded values.
int TcxGridBandedColumnPosition::BandIndex() const { return FBand ? FBand->Index() : -1; }
int TcxGridBandedColumnPosition::ColIndex() const { return FRow ? FRow->IndexOf(Column()) : -1; }
int TcxGridBandedColumnPosition::RowIndex() const { return FRow ? FRow->Index() : -1; }
int TcxGridBandedColumnPosition::VisibleBandIndex() const { return FBand ? FBand->VisibleIndex() : -1; }
int TcxGridBandedColumnPosition::VisibleRowIndex() const { return FRow ? FRow->VisibleIndex() : -1; }

// In these states row and column indexes are kept for later instead of moving the column, as its
// neighbours may not be in place yet.
bool TcxGridBandedColumnPosition::IsRecording() const {
  TcxGridBandedColumn* column = Column();
  TcxGridBandedTableView* view = GridView();
  if (column->IsLoading()) return true;
  if (column->ComponentState().contains(rtl::TComponentStateItem::csUpdating)) return true;
  return view && view->IsAssigningItems();
}

// Unlike the row and column index, the band takes effect at once even while loading, and is
// recorded as well. An index that names no band leaves the column without one.
void TcxGridBandedColumnPosition::SetBandIndex(int AValue) {
  if (AValue == BandIndex()) return;
  TcxGridBandedTableView* view = GridView();
  TcxGridBand* newBand = nullptr;
  if (view && AValue >= 0 && AValue < view->Bands()->Count()) newBand = view->Bands()->Items(AValue);
  // A band holds either child bands or columns, so its children go to the root before the column
  // joins it.
  if (newBand && newBand->ChildBandCount() > 0) newBand->MoveBandsToRoot();
  TcxGridBandedColumn* column = Column();
  // Read before the move, because a column's visibility can change with the band it is in.
  const bool wasVisible = column->GetActuallyVisible();
  const bool viewGoes = !view || view->IsDestroyingView();
  if (!viewGoes) view->BeginUpdate();
  grid::TryFinally(
      [&] {
        if (FBand) FBand->RemoveColumn(column);
        if (newBand) newBand->AddColumn(column);
        if (column->IsLoading() || column->ComponentState().contains(rtl::TComponentStateItem::csUpdating))
          FBandIndex = AValue;
        if (viewGoes) return;
        // An unchanged visibility needs only a new order of the view's items; otherwise the view
        // is told the new state, which is the opposite of the old one.
        if (column->GetActuallyVisible() == wasVisible)
          view->RefreshVisibleItemsList();
        else
          view->ItemVisibilityChanged(column, !wasVisible);
      },
      [&] {
        if (!viewGoes) view->EndUpdate();
      });
  if (!viewGoes) column->Changed(TcxGridTableItemChange::ticSize);
}

void TcxGridBandedColumnPosition::SetRowIndex(int AValue) {
  if (!FBand || AValue == RowIndex()) return;
  if (IsRecording()) {
    FRowIndex = AValue;
    return;
  }
  if (AValue < 0) return;
  // The column goes to the end of the target row; SetColIndex then gives it its place there. A row
  // index past the last one makes a new row.
  FBand->Rows()->MoveColumn(Column(), AValue, -1);
  Column()->Changed(TcxGridTableItemChange::ticSize);
}

void TcxGridBandedColumnPosition::SetColIndex(int AValue) {
  if (!FBand) return;
  if (IsRecording()) {
    FColIndex = AValue;
    return;
  }
  if (AValue < 0) return;
  // Passing the present row keeps the column in it, so MoveColumn only changes its place.
  FBand->Rows()->MoveColumn(Column(), RowIndex(), AValue);
  Column()->Changed(TcxGridTableItemChange::ticSize);
}

// A column is at least one line high, so 0 and negative values become 1.
void TcxGridBandedColumnPosition::SetLineCount(int AValue) {
  AValue = std::clamp(AValue, 1, cxGridMaxLineCount);
  if (FLineCount == AValue) return;
  FLineCount = AValue;
  Column()->Changed(TcxGridTableItemChange::ticSize);
}

// With AOnlyBandIndex the recorded row and column index keep their earlier values.
void TcxGridBandedColumnPosition::SaveParams(bool AOnlyBandIndex) {
  FBandIndex = BandIndex();
  if (AOnlyBandIndex) return;
  FColIndex = ColIndex();
  FRowIndex = RowIndex();
}

void TcxGridBandedColumnPosition::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridBandedColumnPosition*>(Source)) {
    // From the outside in: joining a band puts the column into row 0, choosing a row puts it at
    // that row's end, and only then does the column index name a place in the right row.
    SetBandIndex(s->BandIndex());
    SetRowIndex(s->RowIndex());
    SetColIndex(s->ColIndex());
    SetLineCount(s->LineCount());
    return;
  }
  grid::TcxCustomGridTableItemCustomOptions::Assign(Source);
}

}  // namespace gridviews
