/*
 * Declares the model of a grid view whose columns sit in a tree of bands. The view owns the band
 * collection, and each band owns its settings, position, styles and rows, while parents, children
 * and columns are linked by plain pointers. The collection and the rows keep derived lists of
 * visible parts, which the inline getters read as they are, so a change in the tree or in
 * visibility needs the matching refresh before those getters are used. Bands and columns each
 * carry saved indexes beside their live place. During reading, restoring or assigning only the
 * saved ones are set, and they are applied together at the end, when every band they name exists.
 */
#pragma once
// The banded table view: columns placed in bands. Bands form a tree (a band
// holds child bands or, as a bottom band, its columns in band rows, so one
// record takes several lines) and are pinned left, pinned right or scroll
// with the data. This unit keeps the model, its rules and its stored form,
// the view with its options, styles and bitmaps, and the banded column.
#include <memory>
#include <unordered_map>
#include <vector>

#include "lib/gridviews/cxGridTableView.h"
#include "platform/rtl/owned.h"

namespace gridviews {

// Makes an inline getter that returns the field F plus the name, and declares the setter.
// CX_BANDED_OPTION(bool, BandHiding) gives BandHiding(), which reads FBandHiding, and
// SetBandHiding(bool). The field must be declared by hand under that exact name, and the setter
// needs its own body. The macro is undefined at the end of the header so that it does not reach
// the files that include it.
#define CX_BANDED_OPTION(Type, Name) \
  Type Name() const { return F##Name; } \
  void Set##Name(Type AValue);

// These classes refer to each other in a ring, so the names must be known before any of them is
// complete. Up to its full definition a class may be used only by pointer or reference.
class TcxGridBand;
class TcxGridBands;
class TcxGridBandRow;
class TcxGridBandRows;
class TcxGridBandedColumn;
class TcxGridBandedColumnPosition;
class TcxGridBandedTableView;

enum class TcxGridBandFixedKind { fkNone, fkLeft, fkRight };
// One value for each mix of pinned sides. Counted from 0 to 3, left adds 1 and right adds 2, so
// blLeftRightFixed is 3; keep the order if a value is ever worked out that way.
enum class TcxGridBandsLayout { blNonFixed, blLeftFixed, blRightFixed, blLeftRightFixed };
enum class TcxGridBandChange { bcProperty, bcLayout, bcSize };

constexpr int cxGridDefaultEmptyBandWidth = 20;
// Also the starting value of FFixedBandSeparatorWidth in the view options, so a change here alters
// each view that does not set its own width.
constexpr int cxGridDefaultFixedBandSeparatorWidth = 2;
inline constexpr const char16_t* cxGridBandedTableViewAlternateCaptionSeparator = u"-";

using TcxGridBandGetHeaderStyleEvent =
    rtl::Method<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand, lookandfeel::TcxStyle*& AStyle)>;
using TcxGridBandEvent = rtl::Method<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand)>;
using TcxGridBandCustomDrawHeaderEvent = rtl::Method<void(
    TcxGridBandedTableView* Sender, core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridBandGetStoredPropertiesEvent = rtl::Method<void(TcxGridBand* Sender, rtl::TStrings* AProperties)>;
using TcxGridBandGetStoredPropertyValueEvent =
    rtl::Method<void(TcxGridBand* Sender, const String& AName, rtl::Variant& AValue)>;
using TcxGridBandSetStoredPropertyValueEvent =
    rtl::Method<void(TcxGridBand* Sender, const String& AName, const rtl::Variant& AValue)>;

// ---- band settings ----------------------------------------------------------------------------------------
class TcxGridBandCustomOptions : public rtl::TPersistent {
  RTL_CLASS(TcxGridBandCustomOptions, rtl::TPersistent)

 public:
  explicit TcxGridBandCustomOptions(TcxGridBand* ABand) : FBand(ABand) {}
  TcxGridBand* Band() const { return FBand; }

 protected:
  void Changed(TcxGridBandChange AChange);

 private:
  // Not owned. The band owns its options and position through FOptions and FPosition, so this
  // pointer holds for as long as the object is reached through its band.
  TcxGridBand* FBand;
};

// What one band allows the user, apart from the view-wide switches in
// TcxGridBandedTableOptionsCustomize. A new band starts out movable and sizable, and does not
// insist on keeping to its own columns.
class TcxGridBandOptions : public TcxGridBandCustomOptions {
  RTL_CLASS(TcxGridBandOptions, TcxGridBandCustomOptions)

 public:
  using TcxGridBandCustomOptions::TcxGridBandCustomOptions;
  void Assign(rtl::TPersistent* Source) override;
  bool HoldOwnColumnsOnly() const { return FHoldOwnColumnsOnly; }
  void SetHoldOwnColumnsOnly(bool AValue);
  bool Moving() const { return FMoving; }
  void SetMoving(bool AValue);
  bool Sizing() const { return FSizing; }
  void SetSizing(bool AValue);

 private:
  bool FHoldOwnColumnsOnly = false;
  bool FMoving = true;
  bool FSizing = true;
};

// Where a band stands: its parent's collection index (-1 for a root band)
// and its index among its siblings. The saved values wait while the view
// reads, restores or assigns.
class TcxGridBandPosition : public TcxGridBandCustomOptions {
  RTL_CLASS(TcxGridBandPosition, TcxGridBandCustomOptions)

 public:
  using TcxGridBandCustomOptions::TcxGridBandCustomOptions;
  void Assign(rtl::TPersistent* Source) override;
  int BandIndex() const;
  void SetBandIndex(int AValue);
  int ColIndex() const;
  void SetColIndex(int AValue);
  bool IsColIndexStored() const;
  // The saved number, not the live one. It can differ from BandIndex() while a saved position
  // waits to be applied, so code that wants the present parent should ask BandIndex() or the
  // band's ParentBand().
  int SavedBandIndex() const { return FBandIndex; }
  int SavedColIndex() const { return FColIndex; }
  void SaveParams();

 private:
  // The band and the collection write the saved indexes directly. Going through SetBandIndex or
  // SetColIndex would ask for a move instead of just noting a number.
  friend class TcxGridBand;
  friend class TcxGridBands;
  int FBandIndex = -1;
  // -1 is no valid place among siblings, so it marks an index that was not given. For FBandIndex
  // the same number has a real meaning, a root band.
  int FColIndex = -1;
};

class TcxGridBandStyles : public grid::TcxCustomGridStyles {
  RTL_CLASS(TcxGridBandStyles, grid::TcxCustomGridStyles)

 public:
  // bsFirst and bsLast are second names for 0 and 2 and mark the ends of the range. A style added
  // after bsHeader needs bsLast moved with it, or loops over the range will miss it.
  enum : int { bsBackground = 0, bsContent = 1, bsHeader = 2, bsFirst = bsBackground, bsLast = bsHeader };
  explicit TcxGridBandStyles(rtl::TPersistent* AOwner);
  void Assign(rtl::TPersistent* Source) override;
  grid::TcxCustomGridView* GetGridView() const override;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  void Changed(int Index) override;
  // No band pointer is kept in this class, unlike in the settings classes above, so the band has
  // to be found from the owner given to the constructor.
  TcxGridBand* Band() const;
  lookandfeel::TcxStyle* Background() const { return GetStyle(bsBackground); }
  void SetBackground(lookandfeel::TcxStyle* AValue) { SetStyle(bsBackground, AValue); }
  lookandfeel::TcxStyle* Content() const { return GetStyle(bsContent); }
  void SetContent(lookandfeel::TcxStyle* AValue) { SetStyle(bsContent, AValue); }
  lookandfeel::TcxStyle* Header() const { return GetStyle(bsHeader); }
  void SetHeader(lookandfeel::TcxStyle* AValue) { SetStyle(bsHeader, AValue); }
  // The band's event first, then the view's.
  void GetHeaderParams(core::TcxViewParams& AParams);
  const TcxGridBandGetHeaderStyleEvent& OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(const TcxGridBandGetHeaderStyleEvent& AValue);

 private:
  TcxGridBandGetHeaderStyleEvent FOnGetHeaderStyle;
};

// The cell a band's content style is asked for.
struct TcxGridBandContentParamsData {
  grid::TcxCustomGridRecord* Record = nullptr;
  grid::TcxCustomGridTableItem* Item = nullptr;
};

// ---- band rows ---------------------------------------------------------------------------------------------
class TcxGridBandRow : public rtl::TObject {
  RTL_CLASS(TcxGridBandRow, rtl::TObject)

 public:
  // Stores the link and nothing more. The row belongs to the band rows only once they hold its
  // owning pointer in FItems.
  explicit TcxGridBandRow(TcxGridBandRows* ABandRows) : FBandRows(ABandRows) {}
  TcxGridBandRows* BandRows() const { return FBandRows; }
  // A row knows its band only by way of its band rows, so there is no second pointer that could
  // fall out of step.
  TcxGridBand* Band() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // The index is checked: at() throws std::out_of_range for a bad one. A negative index is caught
  // too, since -1 cast to size_t becomes the largest value of that type. The other list getters in
  // this header that use at() behave the same way.
  TcxGridBandedColumn* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxGridBandedColumn* VisibleItems(int AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  // The row stores no number of its own. Its index is its place in the band rows and shifts when a
  // row before it is added or removed, so do not keep it across such changes.
  int Index() const;
  int VisibleIndex() const;
  bool IsFirst() const;
  bool IsLast() const;
  // Has a visible column, or no column at all.
  bool Visible() const { return !FVisibleItems.empty() || FItems.empty(); }
  int LineCount() const;
  int LineOffset() const;
  int Width() const;
  int IndexOf(TcxGridBandedColumn* AColumn) const;
  void Insert(int AIndex, TcxGridBandedColumn* AColumn);
  // Frees the row (through its band rows) when its last column goes.
  void Delete(int AIndex);
  void Move(int ACurIndex, int ANewIndex);
  void ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents);
  void RefreshVisibleItemsList();

 private:
  TcxGridBandRows* FBandRows;
  // The columns of this row in order, not owned. Each column points back through its position's
  // FRow, so both sides have to change together.
  std::vector<TcxGridBandedColumn*> FItems;
  // The visible part of FItems in the same order. It goes out of date when a column is added,
  // moved, removed, shown or hidden, until RefreshVisibleItemsList runs. Visible() and
  // VisibleCount() read it as it stands.
  std::vector<TcxGridBandedColumn*> FVisibleItems;
};

// Owns the rows of one band and gives them their order. Columns are placed by row and by place
// within the row, and a row that loses its last column is taken out and freed, so row indexes can
// shift as a result of moving a single column.
class TcxGridBandRows : public rtl::TObject {
  RTL_CLASS(TcxGridBandRows, rtl::TObject)

 public:
  explicit TcxGridBandRows(TcxGridBand* ABand) : FBand(ABand) {}
  ~TcxGridBandRows() override;
  TcxGridBand* Band() const { return FBand; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridBandRow* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxGridBandRow* VisibleItems(int AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  // Gives null when no row is visible, where VisibleItems(0) would throw. Callers have to test the
  // result.
  TcxGridBandRow* FirstVisible() const { return FVisibleItems.empty() ? nullptr : FVisibleItems.front(); }
  TcxGridBandRow* LastVisible() const { return FVisibleItems.empty() ? nullptr : FVisibleItems.back(); }
  int IndexOf(const TcxGridBandRow* ARow) const;
  int VisibleIndexOf(const TcxGridBandRow* ARow) const;
  void SetCount(int AValue);
  TcxGridBandRow* Insert(int AIndex);
  void MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex);
  int LineCount() const;
  int Width() const;
  // Row numbers and line numbers part as soon as a row takes more than one line, so they must not
  // be mixed. This goes from a visible row to a line, and GetRowIndex goes from a line back to a
  // row.
  int GetLineIndex(int AVisibleRowIndex) const;
  int GetRowIndex(int ALineIndex) const;
  void ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents);
  void PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const;
  void RefreshVisibleItemsList();

 private:
  friend class TcxGridBandRow;
  // Reached by a row, as a friend, when its last column goes. The row is destroyed by this, so its
  // Delete must not touch any member of the row afterwards.
  void RemoveRow(TcxGridBandRow* ARow);
  TcxGridBand* FBand;
  // Each row is allocated on its own, so its address stays the same when the vector grows or is
  // reordered. The pointers in FVisibleItems and in the columns' FRow depend on that, and are good
  // until the row is removed.
  std::vector<std::unique_ptr<TcxGridBandRow>> FItems;
  std::vector<TcxGridBandRow*> FVisibleItems;
};

// ---- the band ---------------------------------------------------------------------------------------------
class TcxGridBand : public core::TcxInterfacedCollectionItem, public core::IcxStoredObject {
  RTL_CLASS(TcxGridBand, core::TcxInterfacedCollectionItem)

 public:
  explicit TcxGridBand(rtl::TCollection* ACollection);
  ~TcxGridBand() override;
  void BeforeDestruction() override;
  void Assign(rtl::TPersistent* Source) override;
  // A child names its parent by collection index, so moving a band within the collection changes
  // the numbers that positions report. The FParentBand pointers still name the same bands.
  void SetIndex(int AValue) override;
  String GetDisplayName() const override;

  TcxGridBands* Bands() const;
  TcxGridBandedTableView* GridView() const;
  int ID() const { return FID; }

  // ---- settings
  const String& AlternateCaption() const { return FAlternateCaption; }
  void SetAlternateCaption(const String& AValue);
  // An alternate caption that is set wins; an empty one falls back to DefaultAlternateCaption(),
  // which here is the caption. With the caption "Price" and no alternate the result is "Price".
  // AlternateCaption() returns the raw setting, so it can be empty.
  String GetAlternateCaption() const { return FAlternateCaption.empty() ? DefaultAlternateCaption() : FAlternateCaption; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValue);
  TcxGridBandFixedKind FixedKind() const { return FFixedKind; }
  void SetFixedKind(TcxGridBandFixedKind AValue);
  ui::TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(ui::TAlignment AValue);
  // A second name for HeaderAlignmentHorz with no field of its own, so setting either one changes
  // both.
  ui::TAlignment Alignment() const { return FHeaderAlignmentHorz; }
  void SetAlignment(ui::TAlignment AValue) { SetHeaderAlignmentHorz(AValue); }
  core::TcxAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(core::TcxAlignmentVert AValue);
  TcxGridBandOptions* Options() const { return FOptions.get(); }
  // Copies the values into the band's own object. The pointer that Options() returns stays the
  // same, and AValue remains the caller's. SetPosition and SetStyles work in the same way.
  void SetOptions(TcxGridBandOptions* AValue) { FOptions->Assign(AValue); }
  TcxGridBandPosition* Position() const { return FPosition.get(); }
  void SetPosition(TcxGridBandPosition* AValue) { FPosition->Assign(AValue); }
  TcxGridBandStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TcxGridBandStyles* AValue) { FStyles->Assign(AValue); }
  int Tag() const { return FTag; }
  // Just stores the number: Changed is not called, so the view is not told.
  void SetTag(int AValue) { FTag = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  bool VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(bool AValue);
  int Width() const { return FWidth; }
  void SetWidth(int AValue);
  const rtl::TNotifyEvent& OnHeaderClick() const { return FOnHeaderClick; }
  void SetOnHeaderClick(const rtl::TNotifyEvent& AValue) { FOnHeaderClick = AValue; }
  // The three stored property events work as a set: this one lets a handler add names to the list,
  // the next supplies the value for a name when a layout is saved, and the last receives that
  // value when it is restored. A name added here needs the other two to make the round trip.
  void SetOnGetStoredProperties(const TcxGridBandGetStoredPropertiesEvent& AValue) { FOnGetStoredProperties = AValue; }
  void SetOnGetStoredPropertyValue(const TcxGridBandGetStoredPropertyValueEvent& AValue) {
    FOnGetStoredPropertyValue = AValue;
  }
  void SetOnSetStoredPropertyValue(const TcxGridBandSetStoredPropertyValueEvent& AValue) {
    FOnSetStoredPropertyValue = AValue;
  }

  // ---- the tree
  int ChildBandCount() const { return static_cast<int>(FChildBands.size()); }
  TcxGridBand* ChildBands(int AIndex) const { return FChildBands.at(static_cast<size_t>(AIndex)); }
  int VisibleChildBandCount() const { return static_cast<int>(FVisibleChildBands.size()); }
  // Counts only visible children, so its indexes differ from those of ChildBands. With children A,
  // B and C and B hidden, C is ChildBands(2) but VisibleChildBands(1).
  TcxGridBand* VisibleChildBands(int AIndex) const { return FVisibleChildBands.at(static_cast<size_t>(AIndex)); }
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  TcxGridBandedColumn* Columns(int AIndex) const { return FColumns.at(static_cast<size_t>(AIndex)); }
  TcxGridBandRows* Rows() const { return FRows.get(); }
  TcxGridBand* ParentBand() const { return FParentBand; }
  TcxGridBand* RootParentBand() const;
  int BandLevelIndex() const;
  int RootIndex() const;
  void SetRootIndex(int AValue);
  // A band can have a different number among all visible bands, among the visible roots and among
  // the visible bottom bands. Use each of these three indexes only with the collection list it
  // belongs to.
  int VisibleIndex() const;
  int VisibleRootIndex() const;
  int VisibleBottomIndex() const;
  // Follows the parent pointer alone, so a band that has just lost its parent counts as a root at
  // once, even before the collection's root list is refreshed.
  bool IsRoot() const { return FParentBand == nullptr; }
  bool IsBottom() const { return FChildBands.empty(); }
  // Looks at visible children only. A band with two child bands that are both hidden is a visible
  // bottom band, although IsBottom() is false for it.
  bool IsVisibleBottom() const { return FVisibleChildBands.empty(); }
  bool IsEmpty() const;
  bool IsFirst() const;
  bool IsLast() const;
  bool IsFirstNonEmpty() const;
  bool IsLastNonEmpty() const;
  bool IsLastAsChild() const;
  bool IsMostRight() const;
  bool IsLoading() const;
  bool IsUpdating() const;
  bool IsDestroying() const { return FIsDestroying; }
  // Hands over to the virtual GetActuallyVisible, so a descendant changes the answer by overriding
  // that one. This differs from Visible(), which is the band's own setting and takes no account of
  // its parents.
  bool ActuallyVisible() const { return GetActuallyVisible(); }
  // Not const because the virtual GetFixed is not, so it cannot be asked through a const band.
  bool Fixed() { return GetFixed(); }
  int MinWidth();
  // Null when there is no such band; HasParentWithAssignedWidth() is just that test.
  TcxGridBand* ParentBandWithAssignedWidth() const;
  // The width with borders the band shows while a column in it is forced
  // under column auto width (0 otherwise): it is held at that width, and the
  // view info is built afresh on every pass of the forcing.
  int HeldWidth() const { return FHeldWidth; }
  bool HasParentWithAssignedWidth() const { return ParentBandWithAssignedWidth() != nullptr; }
  bool HasAsParent(const TcxGridBand* ABand) const;
  int ColIndexOf(const TcxGridBand* ABand) const;
  int VisibleColIndexOf(const TcxGridBand* ABand) const;

  // ---- structure
  void AddBand(TcxGridBand* ABand);
  void RemoveBand(TcxGridBand* ABand);
  // AColIndex is a place among this band's children, not an index in the collection.
  void MoveBand(TcxGridBand* ABand, int AColIndex);
  void AddColumn(TcxGridBandedColumn* AColumn);
  void RemoveColumn(TcxGridBandedColumn* AColumn);
  void MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex);
  void MoveColumns(TcxGridBand* ADestBand);
  void MoveBandsToRoot();
  // SaveVisible goes before a change and CheckVisible after it, with FSavedVisible carrying the
  // value between them. There is room for one value only, so a second SaveVisible overwrites the
  // first.
  void SaveVisible();
  void CheckVisible();
  void PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const;
  void RefreshVisibleChildBandsList();

  // ---- virtual behaviour
  virtual bool CanHide();
  virtual bool CanMove();
  virtual bool CanSize();
  virtual void Changed(TcxGridBandChange AChange);
  virtual String DefaultAlternateCaption() const { return FCaption; }
  // Sets the width the user or best fit gives.
  virtual void ForceWidth(int AValue);
  virtual bool GetActuallyVisible() const;
  virtual bool GetFixed();
  virtual bool HasFixedWidth();
  virtual void VisibleForCustomizationChanged();
  virtual void DoHeaderClick();
  // Default arguments are taken from the static type at the call, not from the override that runs.
  // An override should repeat the same defaults, or a call will mean different things through a
  // base pointer and a derived one.
  virtual void ApplyBestFit(bool ACheckSizingAbility = false, bool AFireEvents = false);

  // ---- stored layouts
  String GetObjectName() override;
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  int LoadedIndex() const { return FLoadedIndex; }

 protected:
  // Registers values with the filer that are not ordinary properties. ReadHidden is such a reader,
  // and it has no writing counterpart in this class.
  void DefineProperties(rtl::TFiler* Filer) override;

 private:
  friend class TcxGridBands;
  friend class TcxGridBandPosition;
  friend class TcxGridBandedTableView;
  friend class TcxGridBandedColumn;
  void SetParentBandIndex(int AValue);
  void SetColIndexValue(int AValue);
  // Tells whether a new index is only to be noted for later or acted on at once. While the view is
  // reading, restoring or assigning, the parent a band names may not exist yet, so moving it
  // straight away could go wrong.
  bool IsRecordingPosition() const;
  void ReadHidden(rtl::TReader* Reader);

  String FAlternateCaption;
  String FCaption;
  // Child bands in sibling order, not owned, since each band belongs to the collection. The
  // child's FParentBand is the other half of the link, and AddBand and RemoveBand are there to
  // change both.
  std::vector<TcxGridBand*> FChildBands;
  // The band's columns in one flat list, beside their arrangement in FRows. The two have to name
  // the same columns, so add and remove through AddColumn and RemoveColumn rather than in one of
  // them alone.
  std::vector<TcxGridBandedColumn*> FColumns;
  TcxGridBandFixedKind FFixedKind = TcxGridBandFixedKind::fkNone;
  ui::TAlignment FHeaderAlignmentHorz = ui::TAlignment::taCenter;
  core::TcxAlignmentVert FHeaderAlignmentVert = core::TcxAlignmentVert::vaCenter;
  // -1 until a number is given. IDs come from the collection's counter and, unlike the index, do
  // not say where the band stands; FindItemID looks a band up by this number.
  int FID = -1;
  bool FIgnoreLoadingStatus = false;
  bool FIsDestroying = false;
  int FLoadedIndex = -1;
  int FHeldWidth = 0;
  rtl::OwnedPtr<TcxGridBandOptions> FOptions;
  // Null for a root band. It must agree with the parent's FChildBands, because IsRoot and the
  // upward walks read this side while IsBottom reads the other.
  TcxGridBand* FParentBand = nullptr;
  rtl::OwnedPtr<TcxGridBandPosition> FPosition;
  rtl::OwnedPtr<TcxGridBandRows> FRows;
  bool FSavedVisible = false;
  rtl::OwnedPtr<TcxGridBandStyles> FStyles;
  int FTag = 0;
  bool FVisible = true;
  // Derived from FChildBands and the children's visibility, and out of date until
  // RefreshVisibleChildBandsList runs.
  std::vector<TcxGridBand*> FVisibleChildBands;
  bool FVisibleForCustomization = true;
  int FWidth = 0;
  rtl::TNotifyEvent FOnHeaderClick;
  TcxGridBandGetStoredPropertiesEvent FOnGetStoredProperties;
  TcxGridBandGetStoredPropertyValueEvent FOnGetStoredPropertyValue;
  TcxGridBandSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
};

// ---- the band collection -------------------------------------------------------------------------------
class TcxGridBands : public core::TcxOwnedInterfacedCollection, public core::IcxStoredObject, public core::IcxStoredParent {
  RTL_CLASS(TcxGridBands, core::TcxOwnedInterfacedCollection)

 public:
  explicit TcxGridBands(TcxGridBandedTableView* AGridView);
  ~TcxGridBands() override;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridBandedTableView* GridView() const { return FGridView; }
  TcxGridBand* Add();
  // Hides the base method in order to return the band type. The cast is unchecked and holds only
  // if each item is a TcxGridBand, so an override of GetBandClass must name that class or a
  // descendant.
  TcxGridBand* Items(int AIndex) const { return static_cast<TcxGridBand*>(rtl::TCollection::Items(AIndex)); }
  TcxGridBand* FindItemID(int AID) const;
  int GetNextID();
  void ReleaseID(int AID);
  // Looks at the counter without taking a number, unlike GetNextID.
  int NextID() const { return FNextID; }
  void AddItem(TcxGridBand* ABand);
  void RemoveItem(TcxGridBand* ABand);

  int BottomItemCount() const { return static_cast<int>(FBottomItems.size()); }
  TcxGridBand* BottomItems(int AIndex) const { return FBottomItems.at(static_cast<size_t>(AIndex)); }
  int RootItemCount() const { return static_cast<int>(FRootItems.size()); }
  TcxGridBand* RootItems(int AIndex) const { return FRootItems.at(static_cast<size_t>(AIndex)); }
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxGridBand* VisibleItems(int AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  int VisibleRootItemCount() const { return static_cast<int>(FVisibleRootItems.size()); }
  TcxGridBand* VisibleRootItems(int AIndex) const { return FVisibleRootItems.at(static_cast<size_t>(AIndex)); }
  int VisibleBottomItemCount() const { return static_cast<int>(FVisibleBottomItems.size()); }
  TcxGridBand* VisibleBottomItems(int AIndex) const { return FVisibleBottomItems.at(static_cast<size_t>(AIndex)); }
  int VisibleLeftFixedCount() const { return FVisibleLeftFixedCount; }
  int VisibleRightFixedCount() const { return FVisibleRightFixedCount; }
  int VisibleRootLeftFixedCount() const { return FVisibleRootLeftFixedCount; }
  int VisibleRootRightFixedCount() const { return FVisibleRootRightFixedCount; }
  int IndexOfVisible(const TcxGridBand* ABand) const;
  int IndexOfVisibleRoot(const TcxGridBand* ABand) const;
  int IndexOfVisibleBottom(const TcxGridBand* ABand) const;
  int IndexOfRoot(const TcxGridBand* ABand) const;
  int VisibleRowCount() const;
  int LineCount() const;
  TcxGridBandsLayout Layout() const;
  TcxGridBand* FirstVisibleNonEmpty() const;
  TcxGridBand* LastVisibleNonEmpty() const;
  bool AreNested() const;
  bool HaveFixedItems() const;
  int GetFirstVisibleIndex(TcxGridBandFixedKind AKind) const;
  int GetLastVisibleIndex(TcxGridBandFixedKind AKind) const;
  int GetFirstVisibleRootIndex(TcxGridBandFixedKind AKind) const;
  int GetLastVisibleRootIndex(TcxGridBandFixedKind AKind) const;
  void PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const;

  // All five lists are derived from the tree. A change of parent can alter every one of them,
  // whereas showing or hiding a band leaves the root and bottom lists as they are and touches only
  // the three visible ones.
  void RefreshRootItemsList();
  void RefreshBottomItemsList();
  void RefreshVisibleItemsList();
  void RefreshVisibleRootItemsList();
  void RefreshVisibleBottomItemsList();
  // Applied in sorted order after reading, restoring, streaming or assigning.
  void ApplyPositions();
  // The lists are made once at the end of the bracket, not after each change.
  void BeginListsUpdate() { ++FListsLock; }
  // Must follow each BeginListsUpdate on every way out, also after an exception, or the lists stay
  // frozen. The lock is a count, so brackets may be nested: two begins and one end leave it at 1,
  // still locked, and only the last end lets the lists be made.
  void EndListsUpdate();
  // The counterpart of ApplyPositions: it notes where the bands stand now, so that the places can
  // be applied again later.
  void SavePositions();

  // ---- stored layouts
  String GetObjectName() override { return u"Bands"; }
  // Returns true but adds no names, because the collection has no stored properties of its own.
  // Its bands are stored as children through GetChildren and CreateChild.
  bool GetProperties(rtl::TStrings* AProperties) override { return true; }
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override {}
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override {}
  rtl::TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
  void DeleteChild(const String& AObjectName, rtl::TObject* AObject) override;
  void GetChildren(rtl::TStringList* AChildren) override;

 protected:
  // Does nothing here; it is a hook for descendants that need to react when a band appears or
  // disappears.
  virtual void BandVisibilityChanged(TcxGridBand* ABand, bool AVisible) {}
  virtual const rtl::ClassInfo& GetBandClass() const;
  void Notify(rtl::TCollectionItem* Item, rtl::TCollectionNotification Action) override;

 private:
  friend class TcxGridBand;
  // Turns false once FDestroying is set. The bands, as friends, can ask this before they touch the
  // collection's lists while it is going away.
  bool Alive() const { return !FDestroying; }
  std::vector<TcxGridBand*> FBottomItems;
  // Not owned; the view owns this collection through its FBands.
  TcxGridBandedTableView* FGridView;
  int FNextID = 0;
  std::vector<TcxGridBand*> FRootItems;
  std::vector<TcxGridBand*> FVisibleBottomItems;
  std::vector<TcxGridBand*> FVisibleItems;
  // Nothing counts the scrolling bands, as they are what remains: with 6 visible bands, 1 pinned
  // left and 2 pinned right, 6 - 1 - 2 leaves 3. Like the lists, the counts are only as fresh as
  // the last refresh.
  int FVisibleLeftFixedCount = 0;
  int FVisibleRightFixedCount = 0;
  std::vector<TcxGridBand*> FVisibleRootItems;
  int FVisibleRootLeftFixedCount = 0;
  int FVisibleRootRightFixedCount = 0;
  bool FDestroying = false;
  TcxGridBand* FRemoving = nullptr;
  int FListsLock = 0;
  bool FListsDirty = false;
  // Asking has a side effect, which is why it is not const. At a lock count of 0 it returns false
  // and changes nothing; above 0 it sets FListsDirty, so that the postponed refresh is not
  // forgotten. Call it only where a refresh is about to start, not as a plain test.
  bool ListsLocked() {
    if (FListsLock == 0) return false;
    FListsDirty = true;
    return true;
  }
  // Applies the stored indexes and places band by band (any stored tree,
  // also one whose parents make a ring).
  void ApplyPositionsOneByOne();
  // Each band's visibility with its parents', in one pass over the tree.
  std::unordered_map<const TcxGridBand*, bool> ActualVisibilities() const;
};

// ---- banded columns -------------------------------------------------------------------------------------
class TcxGridBandedColumnPosition : public grid::TcxCustomGridTableItemCustomOptions {
  RTL_CLASS(TcxGridBandedColumnPosition, grid::TcxCustomGridTableItemCustomOptions)

 public:
  explicit TcxGridBandedColumnPosition(grid::TcxCustomGridTableItem* AItem)
      : grid::TcxCustomGridTableItemCustomOptions(AItem) {}
  void Assign(rtl::TPersistent* Source) override;
  TcxGridBandedColumn* Column() const;
  TcxGridBandedTableView* GridView() const;
  // Null while the column is in no band, so check it before using the band or its rows.
  TcxGridBand* Band() const { return FBand; }
  int BandIndex() const;
  void SetBandIndex(int AValue);
  int ColIndex() const;
  void SetColIndex(int AValue);
  int RowIndex() const;
  void SetRowIndex(int AValue);
  int LineCount() const { return FLineCount; }
  void SetLineCount(int AValue);
  TcxGridBandRow* Row() const { return FRow; }
  int VisibleBandIndex() const;
  int VisibleRowIndex() const;
  // Returns a stored number, so it is only as fresh as the last refresh of the row's visible list.
  // It starts at -1, meaning no visible place.
  int VisibleColIndex() const { return FVisibleColIndex; }
  // Remembers the indexes to apply later; with AOnlyBandIndex only the band's.
  void SaveParams(bool AOnlyBandIndex = false);
  // The three saved indexes are what was noted, not where the column is now; BandIndex(),
  // RowIndex() and ColIndex() are for that.
  int SavedBandIndex() const { return FBandIndex; }
  int SavedColIndex() const { return FColIndex; }
  int SavedRowIndex() const { return FRowIndex; }

 private:
  // The classes that place columns set FBand, FRow and FVisibleColIndex directly. The public
  // setters ask for a move, which would lead straight back into those same classes.
  friend class TcxGridBand;
  friend class TcxGridBandRow;
  friend class TcxGridBandRows;
  friend class TcxGridBandedColumn;
  friend class TcxGridBandedTableView;
  // Plays the part for columns that IsRecordingPosition plays for bands: while it holds, a new
  // index is noted and the column stays where it is.
  bool IsRecording() const;
  TcxGridBand* FBand = nullptr;
  int FBandIndex = -1;
  int FColIndex = -1;
  int FLineCount = 1;
  // Points to a row owned by the band's rows. As a row is freed with its last column, this has to
  // be changed or cleared whenever the column leaves it.
  TcxGridBandRow* FRow = nullptr;
  int FRowIndex = -1;
  int FVisibleColIndex = -1;
};

// Over the table column's options class (which adds nothing of its own), so
// that a banded column's options are the table column's type as well.
class TcxCustomGridBandedColumnOptions : public TcxGridColumnOptions {
  RTL_CLASS(TcxCustomGridBandedColumnOptions, TcxGridColumnOptions)

 public:
  using TcxGridColumnOptions::TcxGridColumnOptions;
  void Assign(rtl::TPersistent* Source) override;
  bool VertSizing() const { return FVertSizing; }
  void SetVertSizing(bool AValue);

 private:
  bool FVertSizing = true;
};

// Adds nothing to its base. It is the type that TcxGridBandedColumn::Options() casts to, so the
// column's options object must be of this class or a descendant.
class TcxGridBandedColumnOptions : public TcxCustomGridBandedColumnOptions {
  RTL_CLASS(TcxGridBandedColumnOptions, TcxCustomGridBandedColumnOptions)

 public:
  using TcxCustomGridBandedColumnOptions::TcxCustomGridBandedColumnOptions;
};

// A column in a band takes its content style from the band's.
class TcxGridBandedColumnStyles : public TcxGridColumnStyles {
  RTL_CLASS(TcxGridBandedColumnStyles, TcxGridColumnStyles)

 public:
  using TcxGridColumnStyles::TcxGridColumnStyles;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
};

// A table column with a position in a band. It overrides what the base asks about visibility,
// edges, scrolling and widths, because here the answers depend on the band and the row as well as
// on the column itself.
class TcxGridBandedColumn : public TcxGridColumn {
  RTL_CLASS(TcxGridBandedColumn, TcxGridColumn)

 public:
  explicit TcxGridBandedColumn(rtl::TComponent* AOwner);
  ~TcxGridBandedColumn() override;
  void BeforeDestruction() override;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedColumnOptions* Options() const {
    // An unchecked cast that rests on GetOptionsClass. An override of that method must return
    // TcxGridBandedColumnOptions or a descendant, or this gives a pointer of the wrong type.
    return static_cast<TcxGridBandedColumnOptions*>(grid::TcxCustomGridTableItem::Options());
  }
  TcxGridBandedColumnPosition* Position() const { return FPosition.get(); }
  void SetPosition(TcxGridBandedColumnPosition* AValue) { FPosition->Assign(AValue); }

  bool GetActuallyVisible() override;
  bool CanCellMerging() override;
  bool CanVertSize();
  // Only a column of a band that is not fixed scrolls.
  bool CanScroll() override;
  // Offered in the columns popup only while its band shows.
  bool GetVisibleInQuickCustomizationPopup() override;
  // For a column of a fixed band: the editor is cut off by the bottom of the
  // scrollable area, or, when the fixed bands leave no scrollable area,
  // its bottom corners do not both lie on this column's cell.
  bool GetEditPartVisible() override;
  bool GetIsLeft() override;
  bool GetIsRight() override;
  bool GetIsTop() override;
  bool GetIsBottom() override;
  bool GetIsMostLeft() override;
  bool GetIsMostRight() override;
  bool GetIsMostBottom() override;
  String DefaultAlternateCaption();
  void VisibleChanged() override;
  // Makes the calculated widths of the column's row (or of every column
  // under the nearest ancestor band with an assigned width) their own.
  void AssignColumnWidths() override;
  bool ForcedWidthIsLaidOutOnce() override;
  // Under column auto width the band held while the width is set keeps the
  // width it shows, so the columns left of this one keep theirs.
  void ForceWidth(int AValue) override;
  bool GetFixed() override;

  // Stored layouts: the position's keys before the table column's.
  using TcxGridColumn::GetProperties;
  // Declaring this hides the base overloads of the same name, so the using line above is needed to
  // keep them callable on a banded column.
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;

 protected:
  grid::TcxGridTableItemOptionsClass GetOptionsClass() override;
  TcxGridTableItemStylesClass GetStylesClass() override;

 private:
  rtl::OwnedPtr<TcxGridBandedColumnPosition> FPosition;
};

// ---- the view's settings --------------------------------------------------------------------------------------
class TcxGridBandedTableOptionsBehavior : public TcxGridTableOptionsBehavior {
  RTL_CLASS(TcxGridBandedTableOptionsBehavior, TcxGridTableOptionsBehavior)

 public:
  using TcxGridTableOptionsBehavior::TcxGridTableOptionsBehavior;
  void Assign(rtl::TPersistent* Source) override;
  bool BandHeaderHints() const { return FBandHeaderHints; }
  void SetBandHeaderHints(bool AValue);

 private:
  // On by default, so hints for band headers appear unless they are switched off.
  bool FBandHeaderHints = true;
};

class TcxGridBandedTableOptionsCustomize : public TcxGridTableOptionsCustomize {
  RTL_CLASS(TcxGridBandedTableOptionsCustomize, TcxGridTableOptionsCustomize)

 public:
  using TcxGridTableOptionsCustomize::TcxGridTableOptionsCustomize;
  void Assign(rtl::TPersistent* Source) override;
  CX_BANDED_OPTION(bool, BandHiding)
  CX_BANDED_OPTION(bool, BandMoving)
  CX_BANDED_OPTION(bool, BandSizing)
  CX_BANDED_OPTION(bool, BandsQuickCustomization)
  CX_BANDED_OPTION(int, BandsQuickCustomizationMaxDropDownCount)
  CX_BANDED_OPTION(grid::TcxGridQuickCustomizationReordering, BandsQuickCustomizationReordering)
  CX_BANDED_OPTION(bool, ColumnVertSizing)
  CX_BANDED_OPTION(bool, NestedBands)
  bool SupportsBandsQuickCustomizationReordering();
  // Always false: a column's place here is a band, a row and an index in that row, not one
  // position in a flat list that a popup could reorder.
  bool SupportsItemsQuickCustomizationReordering() { return false; }

 private:
  // By default the user may move, size and nest bands, but hiding them and the quick customization
  // popup have to be switched on.
  bool FBandHiding = false;
  bool FBandMoving = true;
  bool FBandSizing = true;
  bool FBandsQuickCustomization = false;
  int FBandsQuickCustomizationMaxDropDownCount = 0;
  grid::TcxGridQuickCustomizationReordering FBandsQuickCustomizationReordering =
      grid::TcxGridQuickCustomizationReordering::qcrDefault;
  // The view-wide switch for sizing columns vertically. Each column has its own, FVertSizing, and
  // both start out true.
  bool FColumnVertSizing = true;
  bool FNestedBands = true;
};

class TcxGridBandedTableOptionsView : public TcxGridTableOptionsView {
  RTL_CLASS(TcxGridBandedTableOptionsView, TcxGridTableOptionsView)

 public:
  using TcxGridTableOptionsView::TcxGridTableOptionsView;
  void Assign(rtl::TPersistent* Source) override;
  CX_BANDED_OPTION(bool, BandCaptionsInColumnAlternateCaption)
  CX_BANDED_OPTION(bool, BandHeaderEndEllipsis)
  CX_BANDED_OPTION(int, BandHeaderHeight)
  CX_BANDED_OPTION(int, BandHeaderLineCount)
  CX_BANDED_OPTION(bool, BandHeaders)
  CX_BANDED_OPTION(TColor, FixedBandSeparatorColor)
  CX_BANDED_OPTION(int, FixedBandSeparatorWidth)
  // The separator colour, the painter's while left at clDefault.
  TColor GetFixedBandSeparatorColor();

 private:
  bool FBandCaptionsInColumnAlternateCaption = false;
  bool FBandHeaderEndEllipsis = false;
  int FBandHeaderHeight = 0;
  int FBandHeaderLineCount = 1;
  bool FBandHeaders = true;
  // clDefault is a marker and not a colour to paint with. FixedBandSeparatorColor() returns it
  // unchanged, so drawing code should call GetFixedBandSeparatorColor(), which replaces it with
  // the painter's colour.
  TColor FFixedBandSeparatorColor = ui::clDefault;
  int FFixedBandSeparatorWidth = cxGridDefaultFixedBandSeparatorWidth;
};

class TcxGridBandedTableViewStyles : public TcxGridTableViewStyles {
  RTL_CLASS(TcxGridBandedTableViewStyles, TcxGridTableViewStyles)

 public:
  // These share one set of index numbers with the styles of the base classes and must not overlap
  // them. They are written as literals, so they do not move by themselves if a base class gains a
  // style.
  enum : int { vsBandBackground = 26, vsBandHeader = 27, vsBandedTableFirst = 26, vsBandedTableLast = 27 };
  using TcxGridTableViewStyles::TcxGridTableViewStyles;
  void Assign(rtl::TPersistent* Source) override;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  void GetBandHeaderParams(TcxGridBand* ABand, core::TcxViewParams& AParams);
  lookandfeel::TcxStyle* BandBackground() const { return GetStyle(vsBandBackground); }
  void SetBandBackground(lookandfeel::TcxStyle* AValue) { SetStyle(vsBandBackground, AValue); }
  lookandfeel::TcxStyle* BandHeader() const { return GetStyle(vsBandHeader); }
  void SetBandHeader(lookandfeel::TcxStyle* AValue) { SetStyle(vsBandHeader, AValue); }
  const TcxGridBandGetHeaderStyleEvent& OnGetBandHeaderStyle() const { return FOnGetBandHeaderStyle; }
  void SetOnGetBandHeaderStyle(const TcxGridBandGetHeaderStyleEvent& AValue);

 private:
  // The view's handler for band header styles, asked after the band's own, so one handler can
  // serve all the bands.
  TcxGridBandGetHeaderStyleEvent FOnGetBandHeaderStyle;
};

class TcxGridBandedTableViewStyleSheet : public lookandfeel::TcxCustomStyleSheet {
  RTL_CLASS(TcxGridBandedTableViewStyleSheet, lookandfeel::TcxCustomStyleSheet)

 public:
  using lookandfeel::TcxCustomStyleSheet::TcxCustomStyleSheet;
  // Names the class of the styles object, and the cast in Styles() relies on it. The two have to
  // be changed together.
  const rtl::ClassInfo& GetStylesClass() const override { return TcxGridBandedTableViewStyles::classInfo(); }
  TcxGridBandedTableViewStyles* Styles() { return static_cast<TcxGridBandedTableViewStyles*>(GetStyles()); }
};

class TcxGridBandedTableBackgroundBitmaps : public TcxGridTableBackgroundBitmaps {
  RTL_CLASS(TcxGridBandedTableBackgroundBitmaps, TcxGridTableBackgroundBitmaps)

 public:
  // Bitmap indexes share one range with those of the base class, in the same way as the style
  // indexes, so 9 and 10 must stay clear of its numbers.
  static constexpr int bbBandBackground = 9;
  static constexpr int bbBandHeader = 10;
  static constexpr int bbBandedTableFirst = 9;
  static constexpr int bbBandedTableLast = 10;
  using TcxGridTableBackgroundBitmaps::TcxGridTableBackgroundBitmaps;
  // Bitmaps and styles are numbered apart, 9 and 10 against 26 and 27 for the band parts, so a
  // bitmap index has to be translated before it can be used to look up a style.
  int GetBitmapStyleIndex(int Index) override;
};

// ---- the view ------------------------------------------------------------------------------------------------
class TcxGridBandedTableView : public TcxGridTableView {
  RTL_CLASS(TcxGridBandedTableView, TcxGridTableView)

 public:
  explicit TcxGridBandedTableView(rtl::TComponent* AOwner);
  ~TcxGridBandedTableView() override;

  TcxGridBands* Bands() const { return FBands.get(); }
  // Copies into the existing collection, so a pointer obtained from Bands() stays good; the bands
  // within it may be different ones afterwards.
  void SetBands(TcxGridBands* AValue) { FBands->Assign(AValue); }
  // The index is that of the view's item list and not a place in a band. The cast is unchecked and
  // relies on GetItemClass giving a banded column class.
  TcxGridBandedColumn* Columns(int AIndex) const { return static_cast<TcxGridBandedColumn*>(Items(AIndex)); }
  TcxGridBandedColumn* VisibleColumns(int AIndex) const {
    return static_cast<TcxGridBandedColumn*>(VisibleItems(AIndex));
  }
  TcxGridBandedColumn* CreateColumn() { return static_cast<TcxGridBandedColumn*>(CreateItem()); }
  TcxGridBandedTableOptionsBehavior* OptionsBehavior() const;
  TcxGridBandedTableOptionsCustomize* OptionsCustomize() const;
  TcxGridBandedTableOptionsView* OptionsView() const;
  TcxGridBandedTableViewStyles* Styles() const;
  TcxGridBandedTableBackgroundBitmaps* BackgroundBitmaps() const;

  // Band assignment: positions met while it runs wait for its end.
  void BeginAssignBands() { FIsAssigningBands = true; }
  // The bracket is a flag and not a count, so it cannot be nested: a second BeginAssignBands
  // changes nothing, and the first end closes it for all callers.
  void EndAssignBands();
  bool IsAssigningBands() const { return FIsAssigningBands; }
  // Between the streaming system's Updating and Updated.
  bool IsStreamUpdating() const { return ComponentState().contains(rtl::TComponentStateItem::csUpdating); }
  // The band or column being sized by force (its width set by the user or best fit).
  TcxGridBand* ForcingWidthBand() const { return FForcingWidthBand; }

  bool CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) override;
  bool CanOffsetHorz() override;
  // Focused also while the bands popup is open.
  bool GetIsControlFocused() override;
  // The visible columns of each visible bottom band's first visible row.
  void GetVisibleItemsList(std::vector<grid::TcxCustomGridTableItem*>& AList) const;
  // Each visible bottom band's visible columns, row by row.
  void PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const;
  void ApplyBestFit(grid::TcxCustomGridTableItem* AItem = nullptr, bool ACheckSizingAbility = false,
                    bool AFireEvents = false);

  // ---- events
  void SetOnBandPosChanged(const TcxGridBandEvent& AValue);
  void SetOnBandSizeChanged(const TcxGridBandEvent& AValue);
  void SetOnCustomDrawBandHeader(const TcxGridBandCustomDrawHeaderEvent& AValue);
  // Lets a caller find out cheaply whether a handler is set, before it prepares anything for
  // DoCustomDrawBandHeader.
  bool HasCustomDrawBandHeader() const { return static_cast<bool>(FOnCustomDrawBandHeader); }
  virtual void DoBandPosChanged(TcxGridBand* ABand);
  virtual void DoBandSizeChanged(TcxGridBand* ABand);
  virtual bool DoCustomDrawBandHeader(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo);

  // ---- stored layouts: the bands first, then the columns
  void GetChildren(rtl::TStringList* AChildren) override;
  // The band collection is never deleted through the storage.
  void DeleteChild(const String& AObjectName, rtl::TObject* AObject) override;

  // The form's reading: the columns' bands are applied as they are read.
  void ReadState(rtl::TReader* Reader) override;
  void AddItem(grid::TcxCustomGridTableItem* AItem) override;
  void AssignLayout(grid::TcxCustomGridView* ALayoutView) override;

 protected:
  void CreateOptions() override;
  void DestroyOptions() override;
  void DoAssign(grid::TcxCustomGridView* ASource) override;
  void BeforeRestoring() override;
  // Closes what BeforeRestoring opened. Positions restored in between are only noted, since a
  // stored band may name a parent that is restored after it.
  void RestoringComplete() override;
  // The same need as after restoring, but at the end of reading a form; DoItemsAssigned is the
  // matching step when a view is assigned. A change to how saved positions are applied has to suit
  // all three paths.
  void LoadingComplete() override;
  void DoItemsAssigned() override;
  void Init() override;
  void SortVisibleItems(std::vector<grid::TcxCustomGridTableItem*>& AItems) override;
  // Gives the class of the band collection. An override must return TcxGridBands or a descendant,
  // because FBands holds the object under that type.
  virtual const rtl::ClassInfo& GetBandsClass() const;
  grid::TcxGridBackgroundBitmapsClass GetBackgroundBitmapsClass() override;
  grid::TcxGridOptionsBehaviorClass GetOptionsBehaviorClass() override;
  grid::TcxGridOptionsViewClass GetOptionsViewClass() override;
  grid::TcxGridPainterClass GetPainterClass() override;
  grid::TcxGridViewInfoClass GetViewInfoClass() override;
  grid::TcxGridViewStylesClass GetStylesClass() override;
  grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize> GetOptionsCustomizeClass() override;
  grid::TcxGridTableItemClass GetItemClass() override;
  grid::TcxGridControllerClass GetControllerClass() override;

 private:
  friend class TcxGridBand;
  friend class TcxGridBands;
  friend class TcxGridBandedColumn;
  // Applies the columns' saved indexes: their bands, and then (sorted by
  // band, row and column) their rows and places.
  void ApplyColumnPositions(bool ABandIndexes, bool AColRowIndexes);
  void SaveColumnPositions(bool AOnlyBandIndex);
  // The type is taken from the field, so the setters for the position, size and custom draw events
  // can share one body although their event types differ.
  template <class E>
  void SetBandEvent(E& AField, const E& AValue);

  // Owns the collection and, through it, the bands. Columns hold plain pointers to bands in their
  // positions, so they must be detached before their band is freed.
  rtl::OwnedPtr<TcxGridBands> FBands;
  bool FIsAssigningBands = false;
  bool FRestoring = false;
  // Not owned, and set only while a width is being forced; null the rest of the time.
  TcxGridBand* FForcingWidthBand = nullptr;
  TcxGridBandEvent FOnBandPosChanged;
  TcxGridBandEvent FOnBandSizeChanged;
  TcxGridBandCustomDrawHeaderEvent FOnCustomDrawBandHeader;
};

#undef CX_BANDED_OPTION

// The module's start and stop: the view registered as "Banded Table", the
// banded column and the style sheet with the class registry.
void cxGridBandedTableViewUnitStart();
// The reverse of the start: it withdraws what was registered, so it belongs after the last use of
// those classes by name.
void cxGridBandedTableViewUnitStop();

}  // namespace gridviews
