/*
 * Mouse, wheel and key input reaches the windowed control, which passes it to its controller. The
 * controller's hit test records the layout element under a point, and the controller then changes
 * a state held by the layout or calls an action on the settings. Changed settings report back
 * through event fields that the host connects, after which rows, rectangles and buttons can be
 * worked out again for the painter to draw. Layout, controller and painter reach one another
 * through the host interface. The page control reuses all this, keeping one page beside each tab
 * in the same order.
 */
#pragma once
// The tab strip machinery: the host interface every tab strip host supplies,
// the settings, tabs and tab images, the painter contract, the layout with
// its states and header buttons, the per-tab geometry, the button view
// infos, the hit test, and the windowed tab control that hosts it all.
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/lists/cxPCPaintersFactory.h"
#include "lib/lists/forward.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxHint.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/set.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/image_list.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace lists {

using core::TcxCanvas;
using core::TcxRotationAngle;
using rtl::String;
using rtl::TObject;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

// ---------------------------------------------------------------------------
// Enumerations and small records
// ---------------------------------------------------------------------------

enum class TcxTabPosition { tpTop, tpBottom, tpLeft, tpRight };
// Two settings share this type: CloseButtonMode for the close button and the Mode of the custom
// buttons. Both start at cbmNone, so a new strip shows neither kind on its tabs until a mode is
// set.
enum class TcxPCButtonMode { cbmNone, cbmActiveTab, cbmEveryTab, cbmActiveAndHoverTabs };
enum class TcxPCNavigatorPosition { npLeftTop, npLeftBottom, npRightTop, npRightBottom };
// The first two are the scroll arrows. One pair of names serves all four tab positions: on a
// horizontal strip they mean left and right, on a vertical strip top and bottom.
enum class TcxPCNavigatorButton { nbTopLeft, nbBottomRight, nbGoDialog, nbClose };
using TcxPCNavigatorButtons = rtl::Set<TcxPCNavigatorButton, 4>;
// nbsDisabled is the value that blocks a click: TcxPCCustomButtonViewInfo::CanClick compares the
// state with it and accepts the other three.
enum class TcxPCNavigatorButtonState { nbsNormal, nbsPressed, nbsHotTrack, nbsDisabled };
enum class TcxPCNewButtonMode { nbmNone, nbmTab };
// The order of these names is part of the data: the two masks and the default set below are plain
// numbers that address options by position. A new option put in the middle would shift the later
// ones and change what those numbers select.
enum class TcxPCOption {
  pcoAlwaysShowGoDialogButton,
  pcoCloseButton,
  pcoFixedTabWidthWhenRotated,
  pcoGoDialog,
  pcoGradient,
  pcoGradientClientArea,
  pcoNoArrows,
  pcoRedrawOnResize,
  pcoSort,
  pcoTopToBottomText,
  pcoUsePageColorForTab
};
using TcxPCOptions = rtl::Set<TcxPCOption, 11>;
// Read as one bit per option in the order above, 0x27F is bits 0 to 6 plus bit 9:
// pcoAlwaysShowGoDialogButton up to pcoNoArrows, and pcoTopToBottomText. Bits 7 and 8,
// pcoRedrawOnResize and pcoSort, are in neither this mask nor the next.
inline constexpr std::uint64_t cxPCLayoutOptionsMask = 0x27F;
// 0x430 is 0x400 + 0x20 + 0x10, bits 10, 5 and 4: pcoUsePageColorForTab, pcoGradientClientArea and
// pcoGradient. The two gradient options are in the layout mask as well, so a change of one of them
// matches both masks.
inline constexpr std::uint64_t cxPCGraphicOptionsMask = 0x430;
// 177 is 128 + 32 + 16 + 1, bits 7, 5, 4 and 0: pcoRedrawOnResize, pcoGradientClientArea,
// pcoGradient and pcoAlwaysShowGoDialogButton. Both pcoGoDialog and pcoCloseButton are off by
// default.
inline constexpr TcxPCOptions cxPCDefaultOptions = TcxPCOptions::FromBits(177);
// How far a change of the settings reaches. Changed() without an argument sends pctHard, so a
// caller that knows a lighter kind is enough has to name it.
enum class TcxCustomTabControlPropertiesChangedType { pctHard, pctMedium, pctLight };
// Asked through IsOnTabs and IsInHeader rather than compared directly, because pcbpTabsAndHeader
// has to answer yes to both questions.
enum class TcxPCButtonPosition { pcbpTabs, pcbpHeader, pcbpTabsAndHeader };
enum class TcxTabSlantKind { skCutCorner, skSlant };
enum class TcxTabSlantPosition { spLeft, spRight };
using TcxTabSlantPositions = rtl::Set<TcxTabSlantPosition, 2>;
// Travels from the tab through the tab list to the layout, and on to the painter's RepaintTab, so
// that each receiver can choose its reaction by the kind of change. tpcNotSpecified is the value
// for a notice that names no single property.
enum class TcxPCTabPropertyChanged {
  tpcNotSpecified,
  tpcColor,
  tpcEnabled,
  tpcFocused,
  tpcHighlighted,
  tpcHotTrack,
  tpcIsMainTab,
  tpcLayout,
  tpcPressed,
  tpcSelected,
  tpcTracking,
  tpcVisible
};
enum class TcxPCArrow { aTop, aBottom, aLeft, aRight };

// Hit codes of the strip's hit test.
inline constexpr int pchtNavigatorButton = 1;
// These codes are bit positions, not masks: the hit test shifts its flags right by the code.
// pchtTab, being 2, therefore occupies the bit worth 4. A new code needs a number of its own below
// 64, the width of the flags.
inline constexpr int pchtTab = 2;
inline constexpr int pchtTabCloseButton = 3;
inline constexpr int pchtTabButton = 4;
inline constexpr int pchtHeaderButton = 5;

// Space taken from the two ends of a tab along the row, in the top-tab frame. The painter contract
// returns it for tab contents, for contents of too narrow tabs and for an image without text.
struct TcxPCWOffset {
  int Left = 0;
  int Right = 0;
};
// A gap in two directions at once: dw along a row of tabs and dh across the rows, both in the
// top-tab frame.
struct TcxPCDistance {
  int dw = 0;
  int dh = 0;
};
// The painter's answer to the layout about where tabs may go; the layout keeps a copy in
// FTabsPosition and derives its row counts and extended rectangles with it. A painter fills it
// through GetTabsPosition.
struct TcxPCTabsPosition {
  TRect ExtendedTabsRect{};
  // The names of these offsets cover both orientations: the first word pair is for horizontal
  // strips and the second for vertical ones, so this is the bottom border of a top part or the
  // right border of a left part.
  int ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = 0;
  int ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = 0;
  // Matters when rows stand on both sides of the page: the gap that has to stay between the two
  // groups, measured between the facing edges of their extended rectangles.
  int MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = 0;
  // The length available to one row of tabs. It can drop below 1 when the host is small;
  // IsTooSmallControlSize and GetSizeDeficit of the layout read exactly this value.
  int NormalRowWidth = 0;
  TRect NormalTabsRect{};
};
// The first and last visible index of the tabs on one line. Both start at -1, which is no visible
// index since those count from 0, so an interval that was not filled yet can be told from one
// holding tab 0.
struct TcxPCIndexInterval {
  int Left = -1;
  int Right = -1;
};
using TcxPCLineIndexBoundsArray = std::vector<TcxPCIndexInterval>;

// What of a font decides the size of a text drawn in it (its colour does
// not): measurements are kept while it stays the same.
struct TcxPCFontMetricsKey {
  // The font's name is held as a copy, so a key stays usable after the font it was taken from has
  // changed or gone.
  String Name;
  int Height = 0;
  std::uint64_t Style = 0;
  int Charset = 0;
  int Pitch = 0;
  int Orientation = 0;
  int Quality = 0;
  // Takes a snapshot of the font as it is now. Later changes of the font do not reach the key, and
  // that is how a stored measurement is found to be out of date.
  static TcxPCFontMetricsKey Of(ui::TFont* AFont);
  // Whether the font is the one of the key, read in place (each tab of a
  // layout asks: a key made to compare would copy the font's name).
  bool Matches(ui::TFont* AFont) const;
  // Compares two live fonts without building a key for either, which spares the two copies of the
  // font name.
  static bool SameMetrics(ui::TFont* A, ui::TFont* B);
  // Compares all the members, so a field added to the struct takes part at once. A field that does
  // not affect text size must stay out, or measurements would be thrown away for nothing.
  bool operator==(const TcxPCFontMetricsKey&) const = default;
};

// Maps a rectangle of the top-tab frame into the frame of a tab position,
// and back.
TRect RotateRect(const TRect& R, TcxTabPosition APosition);
// Has to undo RotateRect for the same position: turning a rectangle to tpLeft and back again must
// give the starting rectangle. The layout works in the top-tab frame, while mouse points and
// drawing use the real one.
TRect RotateRectBack(const TRect& R, TcxTabPosition APosition);

// Values scaled to the screen's resolution. Inside a layout pass or a paint
// the resolution is asked of the screen once: asked per tab, each question
// takes and frees a device context of the screen.
int cxPCValueCurrentDPI(int AValue);
// Sizes and rectangles go through the same resolution as single numbers. Scale a value once and
// keep the result: scaling an already scaled number applies the factor twice.
TSize cxPCValueCurrentDPI(const TSize& AValue);
TRect cxPCValueCurrentDPI(const TRect& AValue);
class TcxPCResolutionScope {
 public:
  // Meant to live on the stack around a layout pass or a paint, so that leaving by a return or an
  // exception also runs the destructor.
  TcxPCResolutionScope();
  ~TcxPCResolutionScope();
  // A copy would run the destructor a second time for one opening, so copying and assignment are
  // both ruled out.
  TcxPCResolutionScope(const TcxPCResolutionScope&) = delete;
  TcxPCResolutionScope& operator=(const TcxPCResolutionScope&) = delete;

 private:
  // Carried from the constructor to the destructor so that scopes can nest: a paint that starts a
  // layout pass opens an inner scope, and its end must leave the outer one in force.
  int FOuter;
};

// ---------------------------------------------------------------------------
// Host interface
// ---------------------------------------------------------------------------

// What every host of a tab strip supplies to the settings, layout,
// controller and painter.
class IcxTabControl : public lookandfeel::IcxControlComponentState {
 public:
  // The four collaborators are looked up through the host whenever they are needed. Ask again
  // instead of keeping the pointer, above all for the painter, which the tab control replaces when
  // the style changes.
  virtual TcxCustomTabControlController* GetController() = 0;
  virtual TcxPCCustomPainter* GetPainter() = 0;
  virtual TcxCustomTabControlProperties* GetProperties() = 0;
  virtual TcxCustomTabControlViewInfo* GetViewInfo() = 0;
  virtual bool CanDrawParentBackground() = 0;
  // The host's rectangle as the host itself places it. The layout has GetControlBounds for the
  // same area with its corner at 0, 0.
  virtual TRect GetBoundsRect() = 0;
  virtual TcxCanvas* GetCanvas() = 0;
  virtual ui::TWinControl* GetControl() = 0;
  virtual ui::TColor GetColor() = 0;
  virtual lookandfeel::TcxDragAndDropObject* GetDragAndDropObject() = 0;
  virtual lookandfeel::TcxDragAndDropState GetDragAndDropState() = 0;
  virtual ui::TFont* GetFont() = 0;
  virtual lookandfeel::TcxLookAndFeel* GetLookAndFeel() = 0;
  // Marks an area for repainting. Nothing needs to be drawn at once by the caller, so states can
  // change several times before the next paint.
  virtual void InvalidateRect(const TRect& R, bool AEraseBackground) = 0;
  virtual void SetModified() = 0;
  virtual bool IsEnabled() = 0;
  virtual bool IsFocused() = 0;
  virtual bool IsParentBackground() = 0;
  virtual void RequestLayout() = 0;

 protected:
  // Protected and not virtual: deleting a host through this interface does not compile. The
  // interface lends access to the host and never carries ownership of it.
  ~IcxTabControl() = default;
};

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

using TcxTabChangedEvent = rtl::Method<void(TObject* Sender, TcxCustomTabControlPropertiesChangedType AType)>;
using TcxTabChangingEvent = rtl::Method<void(TObject* Sender, bool& AllowChange)>;
using TcxPCCanCloseEventEx = rtl::Method<void(TObject* Sender, int ATabIndex, bool& ACanClose)>;
using TcxPCCanCloseEvent = rtl::Method<void(TObject* Sender, bool& ACanClose)>;
using TcxPCCloseEvent = rtl::Method<void(TObject* Sender, int ATabIndex)>;
using TcxDrawTabEvent = rtl::Method<void(TObject* AControl, TcxTab* ATab, bool& DefaultDraw)>;
using TcxDrawTabExEvent = rtl::Method<void(TObject* AControl, TcxTab* ATab, ui::TFont* Font)>;
using TcxGetTabImageEvent = rtl::Method<void(TObject* Sender, int TabIndex, int& ImageIndex)>;
using TcxGetTabHintEvent = rtl::Method<void(TObject* Sender, int ATabIndex, String& AHint, bool& ACanShow)>;
using TcxPCNewTabButtonClickEvent = rtl::Method<void(TObject* Sender, bool& AHandled)>;
using TcxPCNewTabCreateEvent = rtl::Method<void(TObject* Sender, int AIndex)>;
using TcxPCPaintDragImageEvent = rtl::Method<void(TObject* Sender, ui::TBitmap* ABitmap, bool& ADone)>;
using TcxPCPrepareTabCanvasFontEvent = rtl::Method<void(TObject* Sender, TcxTab* ATab, TcxCanvas* ACanvas)>;
using TcxPCTabClickEvent = rtl::Method<void(TObject* Sender, int ATabVisibleIndex, ui::TShiftState AShift)>;
using TcxPCButtonCanShowEvent = rtl::Method<void(TObject* Sender, TcxPCButton* AButton, int ATabIndex, bool& ACanShow)>;
using TcxPCAfterPaintTabEvent = rtl::Method<void(TObject* Sender, TcxCanvas* ACanvas, TcxTabViewInfo* ATab,
                                                 const TRect& AImageRect, const TRect& ATextRect)>;

// ---------------------------------------------------------------------------
// Tab image list
// ---------------------------------------------------------------------------

// A base image list and an optional hot list, followed through change links
// and free notification; draws images turned when tab text runs vertically.
class TcxPCImageList : public TObject {
  RTL_CLASS(TcxPCImageList, TObject)

 public:
  explicit TcxPCImageList(TcxCustomTabControlProperties* AProperties);
  ~TcxPCImageList() override;

  // The two lists belong to the application. This object holds them as plain pointers and relies
  // on free notification to learn when one goes away.
  ui::TCustomImageList* BaseImages() const { return FBaseImages; }
  ui::TCustomImageList* BaseHotImages() const { return FBaseHotImages; }
  void SetBaseImages(ui::TCustomImageList* AValue);
  void SetBaseHotImages(ui::TCustomImageList* AValue);
  TcxRotationAngle ImageRotationAngle() const { return FImageRotationAngle; }
  // Only stores the angle and raises no change event, so the layout can set it in the middle of a
  // pass without asking for another pass.
  void SetImageRotationAngle(TcxRotationAngle AValue) { FImageRotationAngle = AValue; }
  const rtl::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const rtl::TNotifyEvent& AValue) { FOnChange = AValue; }

  // True as soon as one of the two lists is there, even if it is only the hot one. It therefore
  // does not promise that a normal image can be drawn; CanDraw answers that for a given index and
  // state.
  bool IsImagesAssigned() const { return FBaseImages || FBaseHotImages; }
  ui::TCustomImageList* GetImages(bool AHot) const;
  TSize GetBaseImageSize() const;
  // The size to reserve in a layout, as against GetBaseImageSize, which gives the size before
  // turning. For text that runs vertically the two differ whenever an image is not square.
  TSize GetRotatedImageSize() const;
  // Whether Draw would find a list and that index in it: painters ask first,
  // so a tab with only hot images (or fewer base images) draws no image
  // instead of failing.
  bool CanDraw(int AIndex, bool AHot) const;
  // Raises for a missing list or an index out of range.
  void Draw(TcxCanvas* ACanvas, int X, int Y, int AIndex, ui::TColor ABackgroundColor, bool AIsNativePainting,
            bool AEnabled, bool AHot);
  // Static and marked as not returning, so a caller can end a branch with it and needs no return
  // value after the call.
  [[noreturn]] static void OutError(const String& AProcedureName, const String& AMessage);

 private:
  void ImageListChange(TObject* Sender);
  void FreeNotification(rtl::TComponent* Sender);
  void DoChange();

  TcxCustomTabControlProperties* FProperties;
  ui::TCustomImageList* FBaseImages = nullptr;
  ui::TCustomImageList* FBaseHotImages = nullptr;
  // A change link is how an image list tells its users of new contents. The two lists have a link
  // each, so replacing the hot list leaves the registration with the base list alone.
  rtl::OwnedPtr<ui::TChangeLink> FBaseImageChangeLink;
  rtl::OwnedPtr<ui::TChangeLink> FBaseHotImageChangeLink;
  rtl::TComponent* FFreeNotificator = nullptr;  // owned (a component, freed the platform's way)
  TcxRotationAngle FImageRotationAngle = TcxRotationAngle::ra0;
  rtl::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// Custom buttons and slants
// ---------------------------------------------------------------------------

class TcxPCButton : public rtl::TCollectionItem {
  RTL_CLASS(TcxPCButton, rtl::TCollectionItem)

 public:
  explicit TcxPCButton(rtl::TCollection* ACollection);
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxPCButton>& p);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  int HeaderImageIndex() const { return FHeaderImageIndex; }
  void SetHeaderImageIndex(int AValue);
  const String& Hint() const { return FHint; }
  void SetHint(const String& AValue);
  TcxPCButtonPosition Position() const { return FPosition; }
  void SetPosition(TcxPCButtonPosition AValue);
  int TabImageIndex() const { return FTabImageIndex; }
  void SetTabImageIndex(int AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // The handler answers through its ACanShow reference and is given the tab index as well, so one
  // button may appear on some tabs and not on others.
  const TcxPCButtonCanShowEvent& OnCanShow() const { return FOnCanShow; }
  void SetOnCanShow(const TcxPCButtonCanShowEvent& AValue) { FOnCanShow = AValue; }
  const rtl::TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const rtl::TNotifyEvent& AValue) { FOnClick = AValue; }

  bool DoCanShow(int ATabIndex);
  void DoClick();
  // Written as a test against the opposite value so that pcbpTabsAndHeader passes here and in
  // IsInHeader. pcbpHeader, the default, fails here and passes there.
  bool IsOnTabs() const { return FPosition != TcxPCButtonPosition::pcbpHeader; }
  bool IsInHeader() const { return FPosition != TcxPCButtonPosition::pcbpTabs; }

 private:
  bool FEnabled = true;
  // -1 stands for no image, the value that HasImage of the button view infos tests for. The header
  // and the tabs take their pictures from two separate lists, hence two separate indexes.
  int FHeaderImageIndex = -1;
  String FHint;
  TcxPCButtonPosition FPosition = TcxPCButtonPosition::pcbpHeader;
  int FTabImageIndex = -1;
  bool FVisible = true;
  TcxPCButtonCanShowEvent FOnCanShow;
  rtl::TNotifyEvent FOnClick;
};

// Changes to the buttons arrive here through the collection's Update and are passed to the owning
// TcxPCCustomButtons, whose Changed is the way on to the settings.
class TcxPCButtons : public rtl::TOwnedCollection {
  RTL_CLASS(TcxPCButtons, rtl::TOwnedCollection)

 public:
  explicit TcxPCButtons(TcxPCCustomButtons* AOwner);
  // The change is told once the new button is whole.
  TcxPCButton* Add();
  // The cast is unchecked and rests on the collection holding nothing but TcxPCButton items.
  TcxPCButton* Items(int AIndex) const { return static_cast<TcxPCButton*>(rtl::TCollection::Items(AIndex)); }

 protected:
  void Update(rtl::TCollectionItem* Item) override;

 private:
  TcxPCCustomButtons* FCustomButtons;
};

// Groups the button collection with its two image lists and the display mode, so that the settings
// have one object to store and assign. It owns all three parts and keeps a plain pointer back to
// the settings.
class TcxPCCustomButtons : public core::TcxOwnedPersistent {
  RTL_CLASS(TcxPCCustomButtons, core::TcxOwnedPersistent)

 public:
  explicit TcxPCCustomButtons(TcxCustomTabControlProperties* AOwner);
  ~TcxPCCustomButtons() override;
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxPCCustomButtons>& p);
  // Copies the contents into the existing collection; the argument stays with the caller. The
  // pointer returned by Buttons() remains valid across the call.
  void SetButtons(TcxPCButtons* AValue) { FButtons->Assign(AValue); }

  TcxPCButtons* Buttons() const { return FButtons.get(); }
  TcxPCImageList* HeaderImages() const { return FHeaderImages.get(); }
  TcxPCImageList* TabImages() const { return FTabImages.get(); }
  TcxPCButtonMode Mode() const { return FMode; }
  void SetMode(TcxPCButtonMode AValue);
  void Changed();

 protected:
  // Lets a subclass supply its own kind of collection, and the returned pointer hands ownership
  // over. Being virtual, it reaches an override only once the base constructor is done, which is
  // what AfterConstruction is there for.
  virtual std::unique_ptr<TcxPCButtons> CreateButtons();

 private:
  TcxCustomTabControlProperties* FProperties;
  rtl::OwnedPtr<TcxPCButtons> FButtons;
  rtl::OwnedPtr<TcxPCImageList> FHeaderImages;
  rtl::OwnedPtr<TcxPCImageList> FTabImages;
  TcxPCButtonMode FMode = TcxPCButtonMode::cbmNone;
};

class TcxTabSlants : public rtl::TPersistent {
  RTL_CLASS(TcxTabSlants, rtl::TPersistent)

 public:
  // Keeps the owner as a plain pointer, for GetOwner alone. Changes travel by OnChange instead,
  // which the settings answer with a hard change in TabSlantsChange.
  explicit TcxTabSlants(rtl::TPersistent* AOwner) : FOwner(AOwner) {}
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxTabSlants>& p);
  TcxTabSlantKind Kind() const { return FKind; }
  void SetKind(TcxTabSlantKind AValue);
  TcxTabSlantPositions Positions() const { return FPositions; }
  void SetPositions(TcxTabSlantPositions AValue);
  const rtl::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const rtl::TNotifyEvent& AValue) { FOnChange = AValue; }

 protected:
  rtl::TPersistent* GetOwner() const override { return FOwner; }

 private:
  void Changed();
  rtl::TPersistent* FOwner;
  TcxTabSlantKind FKind = TcxTabSlantKind::skSlant;
  // A new object slants the left side only. An empty set is allowed by the type and means no
  // slanted side.
  TcxTabSlantPositions FPositions{TcxTabSlantPosition::spLeft};
  rtl::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// Tabs
// ---------------------------------------------------------------------------

// What a tab-list change notice carries.
struct TcxTabsChangedArgs {
  TcxTab* Tab;  // null: the whole list
  // To be read together with Tab: for a whole-list notice there is no single tab that the property
  // could belong to.
  TcxPCTabPropertyChanged Property;
};

// Holds what the application says about a tab: caption, image, colour and flags. Everything about
// its place on the screen is in TcxTabViewInfo, which exists only while the tab is visible. The
// tab list owns its tabs, and they point back to it without owning it.
class TcxTab : public rtl::TPersistent {
  RTL_CLASS(TcxTab, rtl::TPersistent)

 public:
  explicit TcxTab(TcxTabs* ATabs);
  ~TcxTab() override;

  TcxTabs* Tabs() const { return FTabs; }
  bool AllowCloseButton() const { return FAllowCloseButton; }
  void SetAllowCloseButton(bool AValue);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValue);
  ui::TColor Color() const { return FColor; }
  void SetColor(ui::TColor AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool AValue);
  // The tab's own image index (the one shown comes from GetImageIndex).
  int ImageIndex() const { return FImageIndex; }
  // Sets the stored index. A handler of the settings' OnGetImageIndex can still put another one in
  // its place when the image shown is asked for.
  void SetImageIndex(int AValue);
  TObject* Object() const { return FObject; }
  // Stores the pointer and tells nobody, as the object has no influence on size or look.
  void SetObject(TObject* AValue) { FObject = AValue; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

  // Goes through the virtual GetIndex, so for the new-tab button it yields -2 even when called by
  // way of a TcxTab pointer. Code that uses the result to reach into the list has to allow for
  // negative values.
  int Index() const { return GetIndex(); }
  int GetImageIndex() const;
  // There is a layout object only for a visible tab, so a result for a hidden one cannot be
  // counted on; test it before use.
  TcxTabViewInfo* GetViewInfo() const;
  // The position among the visible tabs, which is what the layout, controller and painter take.
  // With tabs A, B and C and B hidden, C has index 2 but visible index 1.
  int VisibleIndex() const;
  bool IsMainTab() const;
  // Made on first use: only a tab with a view info is watched.
  core::TcxEventHandlerCollection* DestroyHandlers();

  virtual bool IsNewButton() const { return false; }
  virtual int GetIndex() const;

 protected:
  void AssignTo(rtl::TPersistent* Dest) override;
  virtual void DoDestroy();
  // The one way out for a property change: it goes to the tab list, which informs its subscribers.
  // A setter should call it after the field has its new value, because receivers read the tab and
  // not the notice.
  void Changed(TcxPCTabPropertyChanged AProperty);

 private:
  friend class TcxTabs;
  friend class TcxPCNewButton;
  friend class TcxCustomTabControlProperties;
  // Where the tab was last found in its list; checked before use.
  // A layout group holds a tab per child: the small fields come first,
  // together.
  mutable int indexHint_ = -1;
  ui::TColor FColor = ui::clDefault;
  int FImageIndex = -1;
  bool FAllowCloseButton = true;
  bool FEnabled = true;
  bool FHighlighted = false;
  bool FSelected = false;
  bool FVisible = true;
  // The owning list. Outside pointers to a tab should go through the destroy handlers, as the list
  // may free the tab at any deletion.
  TcxTabs* FTabs;
  TObject* FObject = nullptr;
  String FCaption;
  rtl::OwnedPtr<core::TcxEventHandlerCollection> FDestroyHandlers;
};

// The new-tab button: a tab after every real tab, outside the tab list.
class TcxPCNewButton : public TcxTab {
  RTL_CLASS(TcxPCNewButton, TcxTab)

 public:
  explicit TcxPCNewButton(TcxTabs* ATabs);
  bool IsNewButton() const override { return true; }
  // -2 keeps the button apart from -1, the usual answer for no tab. No test of the form index >= 0
  // takes it for a real tab, and a search that failed is not mistaken for it.
  int GetIndex() const override { return -2; }
  int Width() const { return FWidth; }
  void SetWidth(int AValue);

 protected:
  // Empty on purpose: this tab is not an entry of the tab list, so there is no place in that list
  // to give up when it goes.
  void DoDestroy() override {}

 private:
  int FWidth = 0;
};

// A string list whose lines are the tabs, so that code written for TStrings can fill a tab strip.
// Behind each line stands a TcxTab with the further properties. Changes are announced through two
// handler collections, and the layout follows the list by them.
class TcxTabs : public rtl::TStrings {
  RTL_CLASS(TcxTabs, rtl::TStrings)

 public:
  explicit TcxTabs(TcxCustomTabControlProperties* AProperties);
  ~TcxTabs() override;
  void AfterConstruction() override;

  // Frees the tabs. Pointers to them and to their layout objects are invalid afterwards.
  void Clear() override;
  void Delete(int AIndex) override;
  void Insert(int AIndex, const String& S) override;
  // The tab object itself changes place, so its caption, flags and subscribers stay with it.
  // Indexes of the tabs between the two places shift by one: moving 0 to 2 makes the former 1 and
  // 2 into 0 and 1.
  void Move(int CurIndex, int NewIndex) override;

  TcxCustomTabControlProperties* Properties() const { return FProperties; }
  TcxTab* Tabs(int AIndex) const;
  // Takes a visible index, unlike Tabs, which takes a list index. The two numberings agree only as
  // long as no tab before the wanted one is hidden.
  TcxTab* GetVisibleTab(int AVisibleIndex) const;
  TcxTabsViewInfo* GetViewInfo() const;
  TcxPCNewButton* NewButton() const { return FNewButton; }
  int IndexOfTab(const TcxTab* ATab) const;
  // Lets a receiver tell the removal of all tabs from the removal of one, so that it need not
  // choose a new active tab for every step.
  bool IsTabsCleaning() const { return FIsTabsCleaning; }
  // Tells the subscribers when the settings can take changes.
  void Changed(TcxTab* ATab, TcxPCTabPropertyChanged AProperty);
  // Takes the tab out of the list without freeing it.
  void RemoveTab(TcxTab* ATab);
  // Hands out a member of the list, so the pointer is good for as long as the list lives. A
  // subscriber that goes first has to take its handler out again.
  core::TcxEventHandlerCollection* ChangedHandlers() { return &FChangedHandlers; }
  // Tells subscribers that the list itself is going. Whoever keeps a pointer to the list must drop
  // it on this notice.
  core::TcxEventHandlerCollection* DestroyHandlers() { return &FDestroyHandlers; }

 protected:
  String Get(int AIndex) const override;
  // Counts the real tabs, hidden ones included. The new-tab button is not counted, and loops from
  // 0 to this count therefore never meet it.
  int GetCount() const override { return static_cast<int>(FTabItems.size()); }
  TObject* GetObject(int AIndex) const override;
  void Put(int AIndex, const String& S) override;
  void PutObject(int AIndex, TObject* AObject) override;
  // The TStrings hook for the start and end of a bracket of changes. It is where many insertions
  // can be turned into one notice instead of one for each line.
  void SetUpdateState(bool AUpdating) override;
  virtual TcxPCNewButton* CreateNewButton();
  virtual void DestroyNewButton();

 private:
  friend class TcxTab;
  // Guards the methods that take an index. The vector access that follows relies on the index
  // being between 0 and the count less one.
  void CheckIndex(int AIndex) const;
  void RemoveItem(TcxTab* ATab);

  TcxCustomTabControlProperties* FProperties;
  // Plain pointers, yet owned: an entry taken out with RemoveTab is not freed, and from then on
  // the caller answers for it. Any new path that erases entries must do one or the other.
  std::vector<TcxTab*> FTabItems;  // owned
  TcxPCNewButton* FNewButton = nullptr;  // owned
  core::TcxEventHandlerCollection FChangedHandlers;
  core::TcxEventHandlerCollection FDestroyHandlers;
  bool FIsTabsCleaning = false;
};

// The layout objects of the visible tabs, following the tab list.
class TcxTabsViewInfo : public TObject {
  RTL_CLASS(TcxTabsViewInfo, TObject)

 public:
  // The order of the layout objects gives the visible indexes used all over the layout: entry 0 is
  // visible index 0, whatever the tab's place in the full list.
  TcxTabsViewInfo(TcxCustomTabControlViewInfo* AControlViewInfo, TcxTabs* ATabs);
  ~TcxTabsViewInfo() override;

  int Count() const { return static_cast<int>(FViewInfos.size()); }
  // Access is checked: an index outside the list throws instead of reading past the end. Use the
  // control view info's IsTabVisibleIndexValid first where the index may be old.
  TcxTabViewInfo* ViewInfos(int AIndex) const { return FViewInfos.at(AIndex).get(); }
  // Turns a layout object back into its visible index. The object keeps a hint of its last place,
  // so that repeated questions need not search the whole list.
  int IndexOf(const TcxTabViewInfo* AViewInfo) const;
  TcxTabs* Tabs() const { return FTabs; }
  TcxCustomTabControlViewInfo* ControlViewInfo() const { return FControlViewInfo; }
  int TabNormalHeight() const { return FTabNormalHeight; }
  // Replaces the objects, so every TcxTabViewInfo pointer taken before is dead afterwards, along
  // with the buttons inside it. Keep visible indexes across such a call and check them again, not
  // pointers.
  void RecreateViewInfos();
  // The measuring step, which needs fonts and images but no positions. Rows can be filled only
  // after it, since they are filled by these widths.
  void CalculateNormalSizes();
  // The last step for the single tab: image, text and button rectangles lie inside the tab's
  // bounds, so rows and positions have to be settled first.
  void CalculateTabParts();
  int GetMaxMainTabIndex() const;
  void CheckTabIndex();
  bool CalculateHitTest(TcxCustomTabControlHitTest* AHitTest);
  // True means that a tab took the character; the caller should then not offer it to other
  // controls.
  bool HandleDialogChar(int AKey);
  void RepaintTab(int AVisibleIndex, TcxPCTabPropertyChanged AProperty);
  // A tab layout whose tab went: removed and freed.
  void RemoveViewInfo(TcxTabViewInfo* AViewInfo);

 protected:
  // Paired with DestroyViewInfos. A subclass that makes objects of its own replaces the pair, and
  // the count and order must still match the visible tabs.
  virtual void CreateViewInfos();
  virtual void DestroyViewInfos();
  virtual int GetTabDefaultHeight() const;

 private:
  // The arguments come as an untyped pointer and are a TcxTabsChangedArgs here. Its Tab has to be
  // tested for null before it is used.
  void TabsChangedHandler(TObject* Sender, const void* AEventArgs);
  void TabsDestroyHandler(TObject* Sender, const void* AEventArgs);

  TcxCustomTabControlViewInfo* FControlViewInfo;
  TcxTabs* FTabs;
  // Owned here, so erasing an entry runs the destructor of the tab layout, which withdraws the
  // references to it in the hit test and in the states.
  std::vector<std::unique_ptr<TcxTabViewInfo>> FViewInfos;
  // Remembers work that was asked for at a moment when it could not be done, such as during an
  // update bracket; the next pass looks at it and at the flag below.
  bool FNeedRecreateViewInfos = false;
  bool FNeedCheckTabIndex = false;
  int FTabNormalHeight = 0;
};

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

class TcxCustomTabControlProperties : public core::TcxOwnedPersistent {
  RTL_CLASS(TcxCustomTabControlProperties, core::TcxOwnedPersistent)

 public:
  explicit TcxCustomTabControlProperties(rtl::TPersistent* AOwner);
  ~TcxCustomTabControlProperties() override;
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxCustomTabControlProperties>& p);

  // ---- settings
  bool ActivateFocusedTab() const { return FActivateFocusedTab; }
  // Most setters here may ask for a new layout. The few that are written out in this class and
  // just store their value control behaviour that is looked up when the user acts, so they need no
  // relayout.
  void SetActivateFocusedTab(bool AValue);
  bool AllowDisabledTabAccess() const { return FAllowDisabledTabAccess; }
  void SetAllowDisabledTabAccess(bool AValue);
  bool AllowTabDragDrop() const { return FAllowTabDragDrop; }
  // Read when a press on a tab might start a drag. A change thus takes effect with the next press,
  // without a notice.
  void SetAllowTabDragDrop(bool AValue) { FAllowTabDragDrop = AValue; }
  TcxPCButtonMode CloseButtonMode() const { return FCloseButtonMode; }
  void SetCloseButtonMode(TcxPCButtonMode AValue);
  bool CloseTabWithMiddleClick() const { return FCloseTabWithMiddleClick; }
  void SetCloseTabWithMiddleClick(bool AValue) { FCloseTabWithMiddleClick = AValue; }
  TcxPCCustomButtons* CustomButtons() const { return FCustomButtons.get(); }
  // Copies the values into the object that the settings own, like SetTabs and SetTabSlants. Image
  // links, handlers and pointers to the owned object survive the assignment.
  void SetCustomButtons(TcxPCCustomButtons* AValue) { FCustomButtons->Assign(AValue); }
  ui::TBitmap* DragImage() const { return FDragImage.get(); }
  void SetDragImage(ui::TBitmap* AValue);
  bool HideTabs() const { return FHideTabs; }
  void SetHideTabs(bool AValue);
  ui::TCustomImageList* HotImages() const;
  void SetHotImages(ui::TCustomImageList* AValue);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool AValue);
  int ImageBorder() const { return FImageBorder; }
  void SetImageBorder(int AValue);
  ui::TCustomImageList* Images() const;
  void SetImages(ui::TCustomImageList* AValue);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool AValue);
  TcxPCNavigatorPosition NavigatorPosition() const { return FNavigatorPosition; }
  void SetNavigatorPosition(TcxPCNavigatorPosition AValue);
  TcxPCNewButtonMode NewButtonMode() const;
  void SetNewButtonMode(TcxPCNewButtonMode AValue);
  TcxPCOptions Options() const { return FOptions; }
  // The old and new sets can be compared against the two masks above to see whether the layout,
  // the drawing or neither is concerned.
  void SetOptions(TcxPCOptions AValue);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool AValue);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool AValue);
  bool Rotate() const { return FRotate; }
  void SetRotate(bool AValue);
  int RotatedTabsMaxWidth() const { return FRotatedTabsMaxWidth; }
  void SetRotatedTabsMaxWidth(int AValue);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool AValue);
  bool ShowButtonHints() const { return FShowButtonHints; }
  void SetShowButtonHints(bool AValue) { FShowButtonHints = AValue; }
  bool ShowFrame() const { return FShowFrame; }
  void SetShowFrame(bool AValue);
  bool ShowTabHints() const { return FShowTabHints; }
  void SetShowTabHints(bool AValue) { FShowTabHints = AValue; }
  int Style() const { return FStyle; }
  void SetStyle(int AValue);
  ui::TAlignment TabCaptionAlignment() const { return FTabCaptionAlignment; }
  void SetTabCaptionAlignment(ui::TAlignment AValue);
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int AValue);
  TcxTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TcxTabPosition AValue);
  bool TabsScroll() const { return FTabsScroll; }
  void SetTabsScroll(bool AValue);
  TcxTabSlants* TabSlants() const { return FTabSlants.get(); }
  void SetTabSlants(TcxTabSlants* AValue) { FTabSlants->Assign(AValue); }
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int AValue);

  int TabIndex() const { return GetTabIndex(); }
  // The full way to another tab: handlers may refuse it, and a change is announced. StoreTabIndex
  // exists beside it for the case in which no event may be raised.
  void SetTabIndex(int AValue);
  TcxTabs* Tabs() const { return FTabs.get(); }
  void SetTabs(TcxTabs* AValue) { FTabs->Assign(AValue); }
  bool IsTabsContainer() const { return FIsTabsContainer; }
  void SetIsTabsContainer(bool AValue);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }
  TcxPCImageList* TabImages() const { return FImages.get(); }

  // ---- update bracket and changes
  void BeginUpdate() { ++FUpdateLockCount; }
  // Every BeginUpdate needs one EndUpdate or CancelUpdate, on error paths too. The brackets nest:
  // after two calls of BeginUpdate and one of EndUpdate the count is 1 and the settings are still
  // locked.
  void EndUpdate();
  // Leaves the bracket by counting down and does nothing else, so no change is announced. Use it
  // when nothing was altered in between.
  void CancelUpdate() { --FUpdateLockCount; }
  // Loading counts as locked even with no open bracket, so properties that arrive one after
  // another from a stream do not each start a layout.
  bool IsUpdateLocked() const { return FUpdateLockCount > 0 || IsLoading(); }
  void Changed(TcxCustomTabControlPropertiesChangedType AType = TcxCustomTabControlPropertiesChangedType::pctHard);
  void LockChangingEvent() { ++FChangingEventLockCount; }
  // Has to match a LockChangingEvent. One call too many leaves the count at -1, and the next lock
  // then brings it to 0, which still reads as unlocked.
  void UnlockChangingEvent() { --FChangingEventLockCount; }
  bool IsChangingEventLocked() const { return FChangingEventLockCount > 0; }

  // ---- host access
  IcxTabControl* GetTabControl() const;
  TcxCustomTabControlViewInfo* GetViewInfo() const;
  bool IsDesigning() const;
  bool IsDestroying() const;
  bool IsLoading() const;
  void SetModified();

  // ---- queries and actions
  TcxPCNavigatorButtons GetNavigatorButtons(bool AAllTabsFit) const;
  // Asks for the image to show and may give another than the tab's own index, since
  // OnGetImageIndex receives the index by reference. Measuring and drawing must both use this
  // answer, or the space reserved would not fit the picture.
  virtual int GetImageIndex(TcxTab* ATab);
  virtual String GetTabHint(TcxTab* ATab);
  virtual String GetButtonHint(TcxPCCustomButtonViewInfo* AButton);
  virtual bool CanCloseButtonShow(TcxTab* ATab) const;
  virtual void CloseActiveTab();
  // Takes a tab index, not a visible index. With one hidden tab in front, visible index 0 is tab
  // index 1, so callers on the layout side have to convert first.
  virtual void CloseTab(int AIndex);
  virtual void DoCloseButtonClick(int ATabIndex);
  virtual void MoveTab(int ACurrentIndex, int ANewIndex);
  // False here, so a plain strip may have a hidden tab as its current one. The page control
  // settings answer true.
  virtual bool TabIndexTabMustBeVisible() const { return false; }
  void NewButtonClick();
  bool DoCustomDraw(int ATabVisibleIndex);
  void DoDrawTabEx(int ATabVisibleIndex, ui::TFont* AFont);
  void DoDrawTabEx(TcxTab* ATab, ui::TFont* AFont);
  void DoPrepareTabCanvasFont(TcxTab* ATab, TcxCanvas* ACanvas);
  // Fills the bitmap with the dragged tab's picture from the handler or
  // DragImage; false when neither supplied one.
  bool DoPaintDragImage(ui::TBitmap* ABitmap);
  void DoTabClick(int ATabVisibleIndex, ui::TShiftState AShift);

  // ---- internal events (connected by the host)
  rtl::TNotifyEvent OnChange;
  // These fields belong to the host that connects them. An application sets the events of the
  // control itself, and the control's handlers pass the calls on.
  TcxTabChangedEvent OnChanged;
  TcxTabChangingEvent OnChanging;
  rtl::TNotifyEvent OnStyleChanged;
  TcxPCCanCloseEventEx OnCanClose;
  TcxPCCloseEvent OnClose;
  TcxDrawTabEvent OnDrawTab;
  TcxDrawTabExEvent OnDrawTabEx;
  TcxGetTabImageEvent OnGetImageIndex;
  TcxGetTabHintEvent OnGetTabHint;
  TcxPCNewTabButtonClickEvent OnNewTabButtonClick;
  TcxPCNewTabCreateEvent OnNewTabCreate;
  TcxPCPaintDragImageEvent OnPaintDragImage;
  TcxPCPrepareTabCanvasFontEvent OnPrepareTabCanvasFont;
  TcxPCTabClickEvent OnTabClick;

 protected:
  void DoAssign(core::TcxOwnedPersistent* Source) override;
  // The virtual part of the question whether a change of tab may go ahead, behind the private
  // CanChange. The page control replaces it to ask about pages.
  virtual bool DoCanChange(int ANewTabIndex);
  virtual void DoChanged(TcxCustomTabControlPropertiesChangedType AType);
  // Base storage of the tab index, paired with GetTabIndex below. A subclass that keeps the index
  // elsewhere has to override both, otherwise TabIndex() reports a value that was never set.
  virtual void DoSetTabIndex(int AValue) { FTabIndex = AValue; }
  virtual int GetTabIndex() const { return FTabIndex; }
  // Keeps notices from running while the host is half built or half gone. Unlike IsUpdateLocked it
  // also refuses during destruction, and it takes no account of the update count.
  virtual bool CanProcessChanged() const { return !IsDestroying() && !IsLoading(); }
  // Hands the new object to the caller, in the same way as CreateButtons. A subclass returns its
  // own kind here instead of replacing the object later.
  virtual std::unique_ptr<TcxPCCustomButtons> CreateCustomButtons();
  // Returns the index of the tab it made, which is then passed to DoNewTabCreate so that a handler
  // can find it.
  virtual int CreateNewTab();
  virtual bool DoCanClose(int AIndex);
  virtual void DoClose(int AIndex);
  virtual void DoCloseTab(int AIndex);
  // The boolean is the handler's AHandled answer. It decides whether NewButtonClick still has to
  // create a tab itself.
  virtual bool DoNewTabButtonClick();
  virtual void DoNewTabCreate(int AIndex);
  virtual void ImageListChange(TObject* Sender);
  // The caption, to be shown only when it is cut short.
  virtual String InternalGetTabHint(TcxTab* ATab, bool& ACanShow);
  virtual void DoChange();

 private:
  friend class TcxTabs;
  friend class TcxPCCustomButtons;
  friend class TcxCustomTabControl;
  bool CanChange(int ANewTabIndex);
  const lookandfeel::IcxControlComponentState* ComponentState() const;
  void SetLayoutChange(bool& AField, bool AValue);
  // Slants alter the outline and so the width a tab needs, which is why they use the default kind,
  // a hard change.
  void TabSlantsChange(TObject* Sender) { Changed(); }
  // Stores the tab index without any event (the first tab of a new list).
  void StoreTabIndex(int AValue) { DoSetTabIndex(AValue); }

  bool FActivateFocusedTab = true;
  bool FAllowDisabledTabAccess = false;
  bool FAllowTabDragDrop = false;
  TcxPCButtonMode FCloseButtonMode = TcxPCButtonMode::cbmNone;
  bool FCloseTabWithMiddleClick = false;
  rtl::OwnedPtr<TcxPCCustomButtons> FCustomButtons;
  rtl::OwnedPtr<ui::TBitmap> FDragImage;
  bool FHideTabs = false;
  bool FHotTrack = false;
  int FImageBorder = 0;
  rtl::OwnedPtr<TcxPCImageList> FImages;
  bool FIsTabsContainer = false;
  bool FMultiLine = false;
  bool FMultiSelect = false;
  TcxPCNavigatorPosition FNavigatorPosition = TcxPCNavigatorPosition::npRightTop;
  // Starts from the default set at the top. A new control therefore shows the go dialog button and
  // gradients without any setting.
  TcxPCOptions FOptions = cxPCDefaultOptions;
  bool FOwnerDraw = false;
  bool FRaggedRight = false;
  bool FRotate = false;
  int FRotatedTabsMaxWidth = 0;
  bool FScrollOpposite = false;
  bool FShowButtonHints = false;
  bool FShowFrame = false;
  bool FShowTabHints = false;
  int FStyle = 0;
  ui::TAlignment FTabCaptionAlignment = ui::TAlignment::taCenter;
  int FTabHeight = 0;
  // -1 stands for no current tab, as in an empty list.
  int FTabIndex = -1;
  TcxTabPosition FTabPosition = TcxTabPosition::tpTop;
  rtl::OwnedPtr<TcxTabs> FTabs;
  bool FTabsScroll = true;
  rtl::OwnedPtr<TcxTabSlants> FTabSlants;
  int FTabWidth = 0;
  int FUpdateLockCount = 0;
  int FChangingEventLockCount = 0;
  // Marks that a change of tab is under way. Handlers run in the middle of it and may come back
  // into the settings.
  bool FTabChanging = false;
};

// ---------------------------------------------------------------------------
// Button view infos
// ---------------------------------------------------------------------------

class TcxPCCustomElementViewInfo : public TObject {
  RTL_CLASS(TcxPCCustomElementViewInfo, TObject)

 public:
  // For a tab these are coordinates of the control. For a button on a tab GetAbsoluteBounds is
  // overridden, so ask that one when a control position is needed.
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& AValue) { FBounds = AValue; }

  virtual TRect GetAbsoluteBounds() { return FBounds; }
  // The element's only way to the rest of the strip, since the base stores nothing but its bounds.
  // Because it is pure here, the parting call ElementDestroying belongs in a subclass destructor,
  // where the override still answers.
  virtual TcxCustomTabControlViewInfo* GetControlViewInfo() const = 0;
  virtual String GetHint() { return String(); }
  // One step of the search for the element under the mouse: the element tests the point and, if it
  // is inside, enters itself by SetHitTest. The result tells the caller whether to look further.
  virtual bool GetHitTest(TcxCustomTabControlHitTest* AHitTest);
  virtual int GetHitTestIndex() const = 0;
  virtual bool PtInElement(const TPoint& P) { return core::cxRectPtIn(FBounds, P); }
  // Records this element under its GetHitTestIndex. TcxTabViewInfo extends it, because a tab has
  // to be recorded as the hit tab too.
  virtual void SetHitTest(TcxCustomTabControlHitTest* AHitTest);
  virtual bool HasHintPoint();
  virtual bool IsHintAtMousePos() { return false; }
  virtual bool UseHintHidePause() { return true; }

 protected:
  // Drops the hit test's reference to this element.
  void ElementDestroying();
  TRect FBounds{};
};

// State, image and width of a button are asked through virtual methods, so that a painter can
// treat close, custom and navigator buttons alike. A subclass has to give at least its width, its
// hit code and its control view info.
class TcxPCCustomButtonViewInfo : public TcxPCCustomElementViewInfo {
  RTL_CLASS(TcxPCCustomButtonViewInfo, TcxPCCustomElementViewInfo)

 public:
  void Click() {
    // The state is checked at the moment of the click, and a button that became disabled since the
    // mouse went down does nothing.
    if (CanClick()) DoClick();
  }
  // Uses the virtual GetState rather than FState. A subclass that works out the disabled state by
  // other means blocks clicks without overriding this method.
  virtual bool CanClick() { return GetState() != TcxPCNavigatorButtonState::nbsDisabled; }
  virtual void DoClick() {}
  virtual void Invalidate();
  virtual int GetImageIndex() { return -1; }
  virtual TcxPCNavigatorButtonState GetState() { return FState; }
  virtual void SetState(TcxPCNavigatorButtonState AValue);
  virtual int GetWidth() = 0;
  virtual bool HasImage() { return GetImageIndex() != -1; }
  // Tests the absolute bounds, because the hit point is in control coordinates whereas the stored
  // bounds of a button on a tab are not.
  bool PtInElement(const TPoint& P) override { return core::cxRectPtIn(GetAbsoluteBounds(), P); }
  String GetHint() override;

 protected:
  TcxPCNavigatorButtonState FState = TcxPCNavigatorButtonState::nbsNormal;
};

class TcxPCCustomTabButtonViewInfo : public TcxPCCustomButtonViewInfo {
  RTL_CLASS(TcxPCCustomTabButtonViewInfo, TcxPCCustomButtonViewInfo)

 public:
  explicit TcxPCCustomTabButtonViewInfo(TcxTabViewInfo* ATabViewInfo) : FTabViewInfo(ATabViewInfo) {}
  // The destructors of the button classes are the place where hot-track, pressed and hint
  // references to a button are withdrawn. The layout holds these as plain pointers.
  ~TcxPCCustomTabButtonViewInfo() override;
  TcxTabViewInfo* TabViewInfo() const { return FTabViewInfo; }
  TRect GetAbsoluteBounds() override;
  TcxCustomTabControlViewInfo* GetControlViewInfo() const override;
  TcxPCNavigatorButtonState GetState() override;

 protected:
  // The tab layout that owns the button through its ButtonInfos, so it outlives the button and
  // needs no check for that.
  TcxTabViewInfo* FTabViewInfo;
};

class TcxPCTabButtonViewInfo : public TcxPCCustomTabButtonViewInfo {
  RTL_CLASS(TcxPCTabButtonViewInfo, TcxPCCustomTabButtonViewInfo)

 public:
  TcxPCTabButtonViewInfo(TcxTabViewInfo* ATabViewInfo, TcxPCButton* AButton)
      : TcxPCCustomTabButtonViewInfo(ATabViewInfo), FButton(AButton) {}
  TcxPCButton* Button() const { return FButton; }
  int GetHitTestIndex() const override { return pchtTabButton; }
  // Taken from the tab image list. The header twin of this class uses HeaderImageIndex, so a
  // button shown in both places can have two pictures.
  int GetImageIndex() override { return FButton->TabImageIndex(); }
  // Overridden so that the settings of the TcxPCButton count in addition to the mouse state.
  // CanClick follows automatically.
  TcxPCNavigatorButtonState GetState() override;
  void DoClick() override { FButton->DoClick(); }
  int GetWidth() override;

 private:
  // Belongs to the collection in the settings. When that collection changes, the view infos have
  // to be made again before the old button is used once more.
  TcxPCButton* FButton;
};

class TcxPCTabCloseButtonViewInfo : public TcxPCCustomTabButtonViewInfo {
  RTL_CLASS(TcxPCTabCloseButtonViewInfo, TcxPCCustomTabButtonViewInfo)

 public:
  using TcxPCCustomTabButtonViewInfo::TcxPCCustomTabButtonViewInfo;
  // A code of its own, though the hit test's HitAtTabButton counts it as a tab button too. Test
  // for the close button first where the two need different treatment.
  int GetHitTestIndex() const override { return pchtTabCloseButton; }
  void DoClick() override;
  int GetWidth() override;
};

class TcxPCCustomHeaderButtonViewInfo : public TcxPCCustomButtonViewInfo {
  RTL_CLASS(TcxPCCustomHeaderButtonViewInfo, TcxPCCustomButtonViewInfo)

 public:
  explicit TcxPCCustomHeaderButtonViewInfo(TcxCustomTabControlViewInfo* AViewInfo)
      : FTabControlViewInfo(AViewInfo) {}
  ~TcxPCCustomHeaderButtonViewInfo() override;
  TcxCustomTabControlViewInfo* GetControlViewInfo() const override { return FTabControlViewInfo; }
  int GetHitTestIndex() const override { return pchtHeaderButton; }
  virtual bool AllowHotTrack();
  // Decided by the hit code, so no type test is needed. It is false for the custom buttons in the
  // header, which keep the code pchtHeaderButton.
  bool IsNavigatorButton() const { return GetHitTestIndex() == pchtNavigatorButton; }
  // The general answer is no. The navigator button replaces it and looks for its own type in the
  // given set.
  virtual bool IsNavigatorButton(TcxPCNavigatorButtons AKinds) const { return false; }

 protected:
  TcxCustomTabControlViewInfo* FTabControlViewInfo;
};

class TcxPCHeaderButtonViewInfo : public TcxPCCustomHeaderButtonViewInfo {
  RTL_CLASS(TcxPCHeaderButtonViewInfo, TcxPCCustomHeaderButtonViewInfo)

 public:
  TcxPCHeaderButtonViewInfo(TcxCustomTabControlViewInfo* AViewInfo, TcxPCButton* AButton)
      : TcxPCCustomHeaderButtonViewInfo(AViewInfo), FButton(AButton) {}
  TcxPCButton* Button() const { return FButton; }
  int GetImageIndex() override { return FButton->HeaderImageIndex(); }
  TcxPCNavigatorButtonState GetState() override;
  void DoClick() override { FButton->DoClick(); }
  int GetWidth() override;

 private:
  TcxPCButton* FButton;
};

class TcxPCNavigatorButtonViewInfo : public TcxPCCustomHeaderButtonViewInfo {
  RTL_CLASS(TcxPCNavigatorButtonViewInfo, TcxPCCustomHeaderButtonViewInfo)

 public:
  TcxPCNavigatorButtonViewInfo(TcxCustomTabControlViewInfo* AViewInfo, TcxPCNavigatorButton AButtonType)
      : TcxPCCustomHeaderButtonViewInfo(AViewInfo), FButtonType(AButtonType) {}
  TcxPCNavigatorButton ButtonType() const { return FButtonType; }
  int GetHitTestIndex() const override { return pchtNavigatorButton; }
  // With a set of nbTopLeft and nbBottomRight this is true for the two arrows and false for the go
  // dialog and close buttons. Declaring it hides the version without arguments, which the using
  // line below brings back.
  bool IsNavigatorButton(TcxPCNavigatorButtons AKinds) const override { return AKinds.contains(FButtonType); }
  using TcxPCCustomHeaderButtonViewInfo::IsNavigatorButton;
  bool AllowHotTrack() override;
  int GetWidth() override;
  void DoClick() override;

 private:
  TcxPCNavigatorButton FButtonType;
};

// The buttons of one tab, close button first.
class TcxPCButtonViewInfos : public TObject {
  RTL_CLASS(TcxPCButtonViewInfos, TObject)

 public:
  explicit TcxPCButtonViewInfos(TcxTabViewInfo* ATabViewInfo) : FTabViewInfo(ATabViewInfo) {}
  // Takes the button over. The order of adding is the order of the items, so the close button has
  // to be added before the custom ones.
  void Add(std::unique_ptr<TcxPCCustomTabButtonViewInfo> AItem) { FItems.push_back(std::move(AItem)); }
  // Frees the buttons, whose destructors take back the references to them. Pointers obtained from
  // Items are invalid from here on.
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Throws for an index outside the list, so loops should run from 0 to Count() less one.
  TcxPCCustomTabButtonViewInfo* Items(int AIndex) const { return FItems.at(AIndex).get(); }
  bool GetHitTest(TcxCustomTabControlHitTest* AHitTest);

 private:
  TcxTabViewInfo* FTabViewInfo;
  std::vector<std::unique_ptr<TcxPCCustomTabButtonViewInfo>> FItems;
};

// ---------------------------------------------------------------------------
// Tab geometry
// ---------------------------------------------------------------------------

class TcxTabViewInfo : public TcxPCCustomElementViewInfo {
  RTL_CLASS(TcxTabViewInfo, TcxPCCustomElementViewInfo)

 public:
  TcxTabViewInfo(TcxTabsViewInfo* ATabsViewInfo, TcxTab* ATab);
  ~TcxTabViewInfo() override;

  TcxTab* Tab() const { return FTab; }
  TcxTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo; }
  TcxPCButtonViewInfos* ButtonInfos() const { return FButtonInfos.get(); }
  // Position and width called normal are in the top-tab frame, as if the strip lay along the top
  // edge. NormalRect combines them with the row height, and the turn to the real tab position
  // comes afterwards.
  TPoint NormalPosition() const { return FNormalPosition; }
  void SetNormalPosition(const TPoint& AValue) { FNormalPosition = AValue; }
  int NormalWidth() const { return FNormalWidth; }
  void SetNormalWidth(int AValue) { FNormalWidth = AValue; }
  // The row given when tabs are spread over lines. VisibleRow is kept apart because rows can be
  // rearranged for display, so the two numbers of a tab may differ.
  int Row() const { return FRow; }
  void SetRow(int AValue) { FRow = AValue; }
  int VisibleRow() const { return FVisibleRow; }
  void SetVisibleRow(int AValue) { FVisibleRow = AValue; }
  // Content, image and text rectangles are parts of the tab. GetAbsolutePartRect turns such a part
  // into control coordinates and has to be applied before drawing or comparing with the mouse.
  const TRect& ContentRect() const { return FContentRect; }
  const TRect& ImageRect() const { return FImageRect; }
  const TRect& TextRect() const { return FTextRect; }
  // Set by the layout when the caption does not fit. The tab hint can then show the caption in
  // full.
  bool IsTextTooLong() const { return FIsTextTooLong; }
  // The caption's width in the canvas's font as the tab's font preparation
  // left it, with or without its accelerator marks: measured again only when
  // the caption or the font changed.
  int CaptionWidth(TcxCanvas* ACanvas, bool AWithoutAccelChars);

  // ---- states
  bool IsActive() const;
  // Being the main tab, hot, pressed, tracking or focused is not stored in the tab layout: each is
  // a question whether this visible index is the one the control view info holds for that state.
  // So at most one tab has each of them.
  bool IsMainTab() const;
  bool IsHotTrack() const;
  bool IsPressed() const;
  bool IsTracking() const;
  bool IsFocused() const;
  // Unlike the states above, selection is a property of the tab itself, so several tabs can be
  // selected at the same time.
  bool IsSelected() const { return FTab->Selected(); }
  bool IsHighlighted() const { return FTab->Highlighted(); }
  bool GetEnabled() const { return FTab->Enabled(); }
  ui::TColor GetColor() const { return FTab->Color(); }
  const String& GetCaption() const { return FTab->Caption(); }
  // The index after the settings' handlers had their say; see TcxTab::GetImageIndex. -1 means no
  // image, and HasImage tests for that.
  int GetImageIndex() const { return FTab->GetImageIndex(); }
  int GetIndex() const { return FTab->GetIndex(); }
  int GetVisibleIndex() const;
  // Not the same as GetEnabled, which reports the tab's own flag alone. The state of the control
  // around it matters for what the user can really do.
  bool ActuallyEnabled() const;
  // A tab with a layout object can still be scrolled out of view. Check this before drawing or
  // placing something at its rectangle.
  bool ActuallyVisible() const;
  bool HasCaption() const { return !GetCaption().empty(); }
  bool HasImage() const { return GetImageIndex() != -1; }
  bool IsImagesAssigned() const;
  bool IsNewButton() const { return FTab->IsNewButton(); }
  bool IsCompactMode() const;

  // ---- painting position
  int PaintingPosition() const;  // 0 top, 1 bottom, 2 left, 3 right
  // An index form of the painting position, whose numbers follow the order of TcxTabPosition: top
  // 0, bottom 1, left 2, right 3. Reordering that enumeration would break tables addressed this
  // way.
  int PaintingPositionIndex() const;
  TcxRotationAngle GetRelativeTextRotationAngle() const;
  bool IsButtonsPlacedFirst() const;

  // ---- rectangles
  TRect NormalRect() const;
  TRect FullRect() const;
  // The part of the tab inside the tabs area. For a tab cut off at the end of a scrolling row it
  // is narrower than FullRect.
  TRect VisibleRect() const;
  TRect TabRect() const;
  TRect GetAbsolutePartRect(const TRect& APartRect) const;
  TRect GetScrollingArea() const;

  // ---- buttons
  bool CheckHasButton(TcxPCButtonMode AMode) const;
  // Makes the set of buttons anew from the modes and the custom buttons. It has to run before
  // widths are measured, as buttons take room in the tab.
  void RecreateButtonViewInfos();
  bool HasButtons() const { return FButtonInfos->Count() > 0; }

  // ---- element
  TcxCustomTabControlViewInfo* GetControlViewInfo() const override;
  String GetHint() override;
  int GetHitTestIndex() const override { return pchtTab; }
  // Goes beyond the rectangle test of the base, since a painter may draw tabs with slanted or cut
  // edges and has PtInTab to judge a point.
  bool PtInElement(const TPoint& P) override;
  void SetHitTest(TcxCustomTabControlHitTest* AHitTest) override;

  // ---- actions
  void Select(bool AMulti);
  // Select, SetFocus, Click and HandleDialogChar are fixed entries that lead to the virtual Do
  // versions. A subclass changes the Do method and leaves the checks around it in force.
  void SetFocus();
  void Click(ui::TShiftState AShift);
  bool HandleDialogChar(int AKey);
  void CalculateNormalWidth();
  // Needs the final bounds of the tab. Buttons take their share of the room first, then image and
  // text are fitted into what is left.
  void CalculateParts();

  // The base answers yes even for a disabled tab; the new-tab button is the one that ties the
  // answer to ActuallyEnabled.
  virtual bool CanClick() const { return true; }
  virtual bool CanDrag() const { return true; }
  virtual bool CanFocus() const { return true; }
  virtual bool CanMultiSelect() const;
  virtual bool CanSelect() const { return true; }
  virtual bool IsPressable() const;
  virtual bool HasButton(TcxPCButton* AButton) const;
  virtual bool HasCloseButton() const;
  virtual bool IsVisibleForGoDialog() const;
  virtual int GetDefinedWidth() const;
  // Lets a tab adjust the width that was worked out for it, in place. The new-tab button leaves
  // the value as it is.
  virtual void CorrectTabNormalWidth(int& AValue);

 protected:
  virtual bool DoHandleDialogChar(int AKey);
  virtual void DoSelect(bool AMulti);
  virtual void DoSetFocus();
  virtual void DoClick(ui::TShiftState AShift);

 private:
  friend class TcxTabsViewInfo;
  // Where the layout was last found in its list; checked before use.
  mutable int indexHint_ = -1;
  // Called by the tab when it is being destroyed. From then on FTab must not be touched, and the
  // layout object has to be removed from its list.
  void TabDestroyHandler(TObject* Sender, const void* AEventArgs);
  TcxCustomTabControlProperties* Properties() const;
  TcxPCCustomPainter* Painter() const;
  bool IsVerticalText() const;
  TcxRotationAngle TextAngle() const;
  TcxRotationAngle LayoutAngle() const;
  // One routine for horizontal and vertical text: it cuts a piece of the given size off R on the
  // side that the text direction calls for. AOffsets comes by value, so turning it here does not
  // alter the caller's copy.
  void CalculateAngleDependentPartBounds(TRect& R, int APartSize, TRect AOffsets) const;
  void CalculateButtonsRects();
  // ATextWidth: the caption's width without accelerator marks.
  void CalculateImageAndTextRects(const TRect& R, int ATextWidth);
  // For a tab without caption, where the image has the whole content area to itself and no
  // distance to the text has to be kept.
  void CalculateImageRect(const TRect& R);
  int GetContentHorizontalOffset(int ASpace, int AContent) const;

  // Not owned. A handler on the tab's destroy list tells this object in time, which is why such a
  // list is made only for tabs with a layout.
  TcxTab* FTab;
  TcxTabsViewInfo* FTabsViewInfo;
  rtl::OwnedPtr<TcxPCButtonViewInfos> FButtonInfos;
  TPoint FNormalPosition{};
  int FNormalWidth = 0;
  int FRow = 0;
  int FVisibleRow = 0;
  TRect FContentRect{};
  TRect FImageRect{};
  TRect FTextRect{};
  bool FIsTextTooLong = false;
  // The caption and font for which the widths below were measured. If either differs from the
  // present one, both widths are void, as they belong to the same text.
  struct CaptionWidths {
    String Caption;
    TcxPCFontMetricsKey Font;
    // -1 means not measured yet. The two widths are filled separately: a caption such as &File can
    // have its plain width known while the width with the mark has never been asked for.
    int Width = -1;       // as the caption stands
    int PlainWidth = -1;  // without accelerator marks
  } FCaptionWidths;
};

class TcxPCNewButtonViewInfo : public TcxTabViewInfo {
  RTL_CLASS(TcxPCNewButtonViewInfo, TcxTabViewInfo)

 public:
  using TcxTabViewInfo::TcxTabViewInfo;
  // A click on this tab creates a new one instead of selecting it, so a disabled button has to
  // refuse the click here; CanSelect is false in any case.
  bool CanClick() const override { return ActuallyEnabled(); }
  bool CanDrag() const override { return false; }
  bool CanFocus() const override;
  bool CanMultiSelect() const override { return false; }
  bool CanSelect() const override { return false; }
  bool HasButton(TcxPCButton*) const override { return false; }
  bool HasCloseButton() const override { return false; }
  bool IsVisibleForGoDialog() const override { return false; }
  // Takes the width set for the new-tab button into account, and as CorrectTabNormalWidth is empty
  // below, no later step alters it.
  int GetDefinedWidth() const override;
  void CorrectTabNormalWidth(int&) override {}

 protected:
  void DoClick(ui::TShiftState AShift) override;
};

// ---------------------------------------------------------------------------
// Painter contract
// ---------------------------------------------------------------------------

// The base of every tab painter: measuring answers for the layout, in the
// top-tab frame, and drawing of the whole strip.
class TcxPCCustomPainter : public TObject {
  RTL_CLASS(TcxPCCustomPainter, TObject)

 public:
  explicit TcxPCCustomPainter(TcxCustomTabControlViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  // Static, and so not replaced by a subclass through the object. A painter class needs both its
  // own Class() and an override of PainterClass returning it, otherwise its instances report the
  // base class.
  static const TcxPCPainterClassInfo* Class();
  // The class-level answers of this instance's class.
  virtual TcxPCPainterClass PainterClass() const { return Class(); }

  TcxCustomTabControlViewInfo* ViewInfo() const { return FViewInfo; }
  // True while the drawing is meant for the picture of a dragged tab, so shared drawing code can
  // leave out what belongs to the strip.
  bool IsDragImagePainted() const { return FIsDragImagePainted; }

  // ---- the contract, in slot order
  virtual bool AllowRotate() { return true; }
  virtual int CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) = 0;
  virtual bool CanDrawParentBackground();
  virtual void CorrectTabContentVerticalOffset(int ATabVisibleIndex, TRect& ADrawOffset);
  // Leaves the width alone unless a style has a reason to round or widen it. It changes the value
  // in place.
  virtual void CorrectTabNormalWidth(int& AValue) {}
  virtual TRect GetButtonDrawOffsets();
  virtual TRect GetTabCorrection(int ATabVisibleIndex) { return TRect{}; }
  virtual void DoDrawBackground(TcxCanvas* ACanvas);
  virtual void DoDrawTabButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState) = 0;
  virtual void DoDrawTabCloseButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState) = 0;
  // The Do methods for button sizes are what a style must supply. The layout calls the versions
  // without Do, which stand in front of them.
  virtual int DoGetButtonHeight() = 0;
  virtual int DoGetButtonWidth(TcxPCNavigatorButton AButton) = 0;
  virtual TSize DoGetCloseButtonSize();
  virtual void DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) {}
  virtual void DrawNativeTabBackground(gdi::HDC DC, const TRect& ARect) {}
  virtual void DrawTabImage(TcxCanvas* ACanvas, const TRect& AImageRect, int AImageIndex, bool AEnabled,
                            ui::TColor AColor, int ATabVisibleIndex);
  virtual void DrawTabImageAndText(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void DrawTabText(TcxCanvas* ACanvas, const TRect& ATextRect, const String& AText, bool AEnabled,
                           ui::TColor AColor, int ATabVisibleIndex);
  virtual void FillFreeSpaceArea(TcxCanvas* ACanvas, const TRect& ARect);
  virtual void FillPageClientRect(TcxCanvas* ACanvas);
  // Falls back to the page client fill, so a painter that overrides only FillPageClientRect
  // changes both areas alike.
  virtual void FillTabPaneContent(TcxCanvas* ACanvas) { FillPageClientRect(ACanvas); }
  virtual int GetButtonHeight();
  virtual int GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) { return 0; }
  virtual int GetButtonsRegionFromTabsOffset() { return 0; }
  virtual int GetButtonsRegionHOffset() { return 0; }
  virtual int GetButtonsRegionWOffset() { return 0; }
  virtual int GetButtonWidth(TcxPCNavigatorButton AButton);
  virtual ui::TColor GetClientColor();
  virtual int GetCloseButtonAreaHeight(int ATabVisibleIndex);
  virtual int GetCloseButtonAreaWidth(int ATabVisibleIndex);
  virtual TSize GetCloseButtonSize();
  virtual TRect GetCloseButtonOffset(int ATabVisibleIndex);
  virtual TRect GetFillClientRect() { return GetPageClientRect(); }
  virtual ui::TColor GetFreeSpaceColor();
  virtual TRect GetHeaderButtonGlyphOffset();
  virtual TRect GetPageClientRectOffset();
  virtual ui::TColor GetDefaultClientColor();
  virtual TRect GetPageFrameRect();
  virtual TRect GetPageFrameRectOffset();
  virtual TRect GetDrawImageOffset(int ATabVisibleIndex) = 0;
  virtual TcxPCWOffset GetDrawImageWithoutTextWOffset(int ATabVisibleIndex) = 0;
  virtual TRect GetDrawTextHOffset(int ATabVisibleIndex) = 0;
  virtual lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter();
  virtual TRect GetBorderWidths();
  virtual int GetFrameWidth() { return 0; }
  virtual TRect GetTabButtonGlyphOffset();
  virtual int GetTabButtonsAreaWidth(int ATabVisibleIndex);
  virtual int GetTabButtonDistance();
  virtual void AfterPaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual bool AlwaysColoredTabs() { return false; }
  virtual TPoint GetGoDialogPosition(const TSize& AGoDialogSize) = 0;
  virtual int GetImageTextDistance(int ATabVisibleIndex) = 0;
  virtual int GetMinTabNormalWidth(int ATabVisibleIndex) = 0;
  virtual TcxPCDistance GetMinTabSelectionDistance() = 0;
  virtual TRect GetNativeContentOffset();
  virtual ui::TColor GetTabBodyColor(int ATabVisibleIndex) = 0;
  virtual ui::TColor GetTabColor(int ATabVisibleIndex);
  virtual core::TcxRegion* GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex);
  // How the region from GetTabClipRgn is combined with the current clip. With the default, drawing
  // is limited to the part both have in common.
  virtual core::TcxRegionOperation GetTabClipRgnOperation(int ATabVisibleIndex) { return core::roIntersect; }
  virtual TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) = 0;
  // Writes both results even when there is nothing to report: 0 and 0. A native painter has to
  // replace it before using the numbers with a theme.
  virtual void GetTabNativePartAndState(int ATabVisibleIndex, int& PartId, int& StateId) {
    PartId = 0;
    StateId = 0;
  }
  virtual TRect GetTabsContainerOffsets() { return TRect{}; }
  virtual TcxPCDistance GetTabsNormalDistance() { return TcxPCDistance{}; }
  virtual TcxPCTabsPosition GetTabsPosition() = 0;
  virtual ui::TColor GetTextColor(int ATabVisibleIndex);
  virtual TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) = 0;
  virtual void Init() {}
  virtual void InternalDrawText(TcxCanvas* ACanvas, const String& ACaption, const TRect& ATextRect,
                                int ATabVisibleIndex);
  virtual void InternalGetPageFrameRectOffset(TRect& ARect);
  virtual void InternalPaint(TcxCanvas* ACanvas);
  virtual void InternalPaintDragImage(TcxCanvas* ACanvas, int ATabVisibleIndex) = 0;
  virtual void InvalidateTabRect(int ATabVisibleIndex);
  // Hot tracking follows native painting, as does redrawing on resize further down. A painter that
  // draws natively gets both by overriding IsNativePainting alone.
  virtual bool IsEnableHotTrack() { return IsNativePainting(); }
  virtual bool IsNativePainting() { return false; }
  // Accepts any point, on the understanding that the caller has already tested the tab's
  // rectangle. Styles with slanted edges narrow it down.
  virtual bool PtInTab(int ATabVisibleIndex, int X, int Y) { return true; }
  virtual bool IsPaintHeadersAreaFirst() { return true; }
  virtual bool IsTabBorderThick(int ATabVisibleIndex) = 0;
  virtual bool IsTabTransparent(int ATabVisibleIndex) { return false; }
  virtual bool IsTabsRectVisible(TcxCanvas* ACanvas);
  virtual bool NeedDisabledTextShadow() { return true; }
  virtual bool NeedDoubleBuffer() { return false; }
  virtual bool NeedRedrawOnResize() { return IsNativePainting(); }
  virtual bool NeedShowFrame();
  virtual void PaintButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState,
                           TcxPCNavigatorButton AButton) = 0;
  virtual void PaintButtonsRegion(TcxCanvas* ACanvas) = 0;
  virtual void DoPaintPageFrame(TcxCanvas* ACanvas) {}
  virtual void PaintHeadersArea(TcxCanvas* ACanvas);
  virtual void PaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) {}
  virtual void PaintTabsRegion(TcxCanvas* ACanvas) = 0;
  virtual void PrepareDrawTabContentBitmapBackground(ui::TBitmap* ABitmap, const TPoint& ABitmapPos,
                                                     int ATabVisibleIndex) {}
  virtual void DrawTabContentBackground(TcxCanvas* ACanvas, const TRect& ABounds, ui::TColor ABackgroundColor,
                                        int ATabVisibleIndex);
  virtual void RepaintButtonsRegion() {}
  virtual void RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) {}
  virtual bool UseLookAndFeelTabButton() { return false; }
  virtual void Paint(TcxCanvas* ACanvas);
  virtual void PaintPageClientArea(TcxCanvas* ACanvas);
  virtual int CalculateTabNormalHeight() = 0;

  // ---- services
  TcxTabViewInfo* GetTabViewInfo(int ATabVisibleIndex) const;
  // This group is not virtual. It is built on the contract above, so a style alters it through the
  // slots it draws on.
  core::TcxBorders GetPageBorders();
  TRect GetPageClientRect();
  TRect GetExtendedRect(const TRect& ARect, const TRect& AOffset, TcxTabPosition ATabPosition);
  bool IsEnouphSpaceForClientPage();
  void GetDropArrowRects(int ADraggedTab, int AHitTab, int ADestinationTab, TRect& AFirst, TRect& ASecond);
  static TPoint RotatePoint(const TRect& R, const TPoint& P, TcxTabPosition APosition);
  // Turns the points in place. A caller that needs the untouched outline again has to pass a copy.
  static void RotatePolyline(const TRect& R, std::vector<TPoint>& APoints, TcxTabPosition APosition);
  void InternalPolyLine(TcxCanvas* ACanvas, const std::vector<TPoint>& APoints, ui::TColor AColor);
  // Takes the points by value because they are turned to the tab position before being drawn.
  // Callers can thus keep one outline in the top-tab frame and use it for all four positions.
  void DirectionalPolyline(TcxCanvas* ACanvas, const TRect& R, std::vector<TPoint> APoints,
                           TcxTabPosition APosition, ui::TColor AColor);
  // Look at the result before drawing. A clip that was set has to be undone with
  // InternalResetClipRegion, also when the drawing in between ends early.
  bool InternalSetClipRect(TcxCanvas* ACanvas, const TRect& R, bool AIntersect = true);
  void InternalResetClipRegion(TcxCanvas* ACanvas);
  void InvalidateTabExtendedTabsRect(int ATabVisibleIndex);
  void ExcludeTabContentClipRegion(TcxCanvas* ACanvas, int ATabVisibleIndex);
  void DrawTabButtons(TcxCanvas* ACanvas, int ATabVisibleIndex);
  void DrawHeaderButtonGlyph(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton);
  bool DoCustomDraw(int ATabVisibleIndex);
  // A plain name for callers; styles override DoDrawBackground.
  void DrawBackground(TcxCanvas* ACanvas) { DoDrawBackground(ACanvas); }
  void PaintPageFrame(TcxCanvas* ACanvas);
  void PaintDragImage(TcxCanvas* ACanvas, int ATabVisibleIndex);
  int GetMaxTabCaptionHeight();
  int GetTabNativeState(int ATabVisibleIndex);
  ui::TColor GetHighlightedTextColor(int ATabVisibleIndex);
  ui::TColor GetHotTrackColor();
  ui::TColor GetDisabledTextFaceColor();
  ui::TColor GetDisabledTextShadowColor();
  bool IsAssignedImages();
  bool IsTabHasImage(int ATabVisibleIndex);
  TSize GetTabBaseImageSize();
  TSize GetTabRotatedImageSize();
  int GetTabImageAreaHeight();
  int GetTabImageAreaWidth();
  TcxPCImageList* GetImagePainter();
  TcxPCImageList* GetTabButtonImagePainter();
  TcxPCImageList* GetHeaderButtonImagePainter();

 private:
  void DrawTabButton(TcxCanvas* ACanvas, TcxPCCustomTabButtonViewInfo* AButton, const TRect& R);
  TcxCustomTabControlViewInfo* FViewInfo;
  bool FIsDragImagePainted = false;
  // The clip regions to go back to, owned while they wait. A list allows clip settings to be
  // nested, and the last one saved is the first to be restored.
  std::vector<std::unique_ptr<core::TcxRegion>> FSavedClipRegions;
};

// ---------------------------------------------------------------------------
// Hit test and controller
// ---------------------------------------------------------------------------

class TcxCustomTabControlHitTest : public TObject {
  RTL_CLASS(TcxCustomTabControlHitTest, TObject)

 public:
  explicit TcxCustomTabControlHitTest(TcxCustomTabControlController* AController) : FController(AController) {}

  // Stores point and shift state, then has the layout look for the element there. Reading the
  // flags without a preceding Update gives the answer for an older point.
  void Update(ui::TShiftState AShift, const TPoint& P);
  // Takes no point because it repeats the search for the stored one. It is needed after a new
  // layout, when another tab may lie under a mouse that has not moved.
  void Recalculate();
  void Clear();
  // ABitIndex is one of the hit codes. For example, flags of 4 shifted right by pchtTab, 2, give
  // 1, so the tab was hit.
  bool GetBitState(int ABitIndex) const { return (FFlags >> ABitIndex) & 1; }
  void SetBitState(int ABitIndex, bool AValue);

  bool HitAtNavigatorButton() const { return GetBitState(pchtNavigatorButton); }
  bool HitAtTab() const { return GetBitState(pchtTab); }
  bool HitAtTabCloseButton() const { return GetBitState(pchtTabCloseButton); }
  // A close button counts as a tab button here, while its own code alone makes HitAtTabCloseButton
  // true. In the same way HitAtHeaderButton includes the navigator buttons.
  bool HitAtTabButton() const { return GetBitState(pchtTabCloseButton) || GetBitState(pchtTabButton); }
  bool HitAtHeaderButton() const { return GetBitState(pchtNavigatorButton) || GetBitState(pchtHeaderButton); }

  TcxPCCustomElementViewInfo* HitObject() const { return FHitObject; }
  void SetHitObject(TcxPCCustomElementViewInfo* AValue) { FHitObject = AValue; }
  TcxTabViewInfo* HitTab() const { return FHitTab; }
  void SetHitTab(TcxTabViewInfo* AValue) { FHitTab = AValue; }
  const TPoint& HitPoint() const { return FHitPoint; }
  ui::TShiftState Shift() const { return FShift; }
  TcxCustomTabControlController* Controller() const { return FController; }
  // Drops references to an element that is going away.
  void ElementDestroying(TcxPCCustomElementViewInfo* AElement);

 private:
  TcxCustomTabControlController* FController;
  // One bit per hit code, so several can be set for one point: with the tab and its close button
  // both recorded, the value is 4 + 8 = 12.
  std::uint64_t FFlags = 0;
  // Borrowed from the layout, as is the hit tab. Both can outlive a rebuild of the layout only
  // because departing elements report to ElementDestroying.
  TcxPCCustomElementViewInfo* FHitObject = nullptr;
  TcxTabViewInfo* FHitTab = nullptr;
  TPoint FHitPoint{};
  ui::TShiftState FShift;
};

// Shows the hints of a strip's tabs and buttons for its controller.
class TcxCustomTabControlHintHelper : public lookandfeel::TcxCustomHintHelper {
  RTL_CLASS(TcxCustomTabControlHintHelper, lookandfeel::TcxCustomHintHelper)

 public:
  explicit TcxCustomTabControlHintHelper(TcxCustomTabControlController* AController) : FController(AController) {}
  TcxCustomTabControlController* Controller() const { return FController; }
  // Under the mouse cursor, below the cursor's height.
  void CorrectHintWindowRect(TRect& R) override;

 protected:
  // The window that hint coordinates refer to, reached from the controller through the host.
  ui::TWinControl* GetOwnerWinControl() override;

 private:
  TcxCustomTabControlController* FController;
};
using TcxCustomTabControlHintHelperClass =
    TcxCustomTabControlHintHelper* (*)(TcxCustomTabControlController* AController);

// The input side of a tab strip: turns mouse, wheel and keys into tab
// strip actions through the layout and the settings. Owns the hit test,
// the hint helper and the scroll arrows' repeat timer.
class TcxCustomTabControlController : public TObject {
  RTL_CLASS(TcxCustomTabControlController, TObject)

 public:
  // The arrows' repeat: the first after 300 ms, then every 150 ms.
  static constexpr int TabScrollingStartDelay = 300;
  // With the start delay above, an arrow held for one second scrolls again at 300, 450, 600, 750
  // and 900 ms, five times on top of the first step at the press.
  static constexpr int TabScrollingDelay = 150;

  explicit TcxCustomTabControlController(rtl::TPersistent* AOwner);
  ~TcxCustomTabControlController() override;
  void AfterConstruction() override;

  TcxCustomTabControlHitTest* HitTest() const { return FHitTest.get(); }
  IcxTabControl* IControl() const { return FIControl; }
  TcxCustomTabControlViewInfo* ViewInfo() const;
  TcxCustomTabControlHintHelper* HintHelper() const { return FHintHelper.get(); }
  // The element whose hint is showing, or null. It is compared with the element under the mouse to
  // see whether the hint has to change.
  TcxPCCustomElementViewInfo* HintObject() const { return FHintObject; }
  // A tab or button going away: its hint goes with it.
  void HintElementDestroying(TcxPCCustomElementViewInfo* AElement);
  bool IsGoDialogShowing() const { return FIsGoDialogShowing; }
  // Null until the go dialog was first shown.
  TcxPCCustomGoDialog* GoDialog() const { return FGoDialog.get(); }
  core::TcxTimer* ScrollTimer() const { return FTimer.get(); }
  int MouseDownTabVisibleIndex() const { return FMouseDownTabVisibleIndex; }

  void CloseButtonClick();
  bool IsTabPressable() const;
  // A signed number of steps: the sign gives the direction, so both arrows and the wheel can use
  // it.
  void ScrollTabs(int ADelta);
  // The press scrolls and starts the repeat; the timer then calls for further steps until the
  // button is let go. Every way of losing the press has to end in StopScrollTimer, or the tabs
  // would go on scrolling.
  void ArrowButtonMouseDown(TcxPCNavigatorButton AButton);
  void ArrowButtonClick(TcxPCNavigatorButton AButton);
  bool IsScrollTimerStarted() const;
  void StartScrollTimer();
  void StopScrollTimer();
  void ShowGoDialog();
  // Takes the visible index chosen in the dialog, and selects that tab after closing. A negative
  // index fits no tab and closes without a choice.
  void HideGoDialog(int ATabVisibleIndex);

  // ---- virtual operations, in slot order
  virtual void CheckHint();
  // Tells whether the wheel was used here. On false the message may go on to a parent that can
  // scroll.
  virtual bool DoMouseWheelDown(ui::TShiftState Shift, const TPoint& MousePos);
  virtual bool DoMouseWheelUp(ui::TShiftState Shift, const TPoint& MousePos);
  virtual void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
  virtual void MouseLeave();
  virtual void MouseMove(ui::TShiftState Shift, int X, int Y);
  virtual void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
  virtual void FocusChanged();
  virtual bool HandleDialogChar(int Key);
  // True when the key was handled (the caller then drops it).
  virtual bool KeyDown(rtl::Word& Key, ui::TShiftState Shift);
  // The tab's click: raises the settings' OnTabClick.
  virtual void DoTabClick(int ATabVisibleIndex, ui::TShiftState AShift);
  // Activates a tab; a click from the mouse on a tab that is not pressable
  // was selected when the button went down.
  virtual void TabClick(int ATabVisibleIndex, ui::TShiftState AShift, bool AFromMouse = false);
  // Press and release are separate steps, since a pressable tab is activated on release and other
  // tabs already on the press. IsTabPressable tells which of the two is in force.
  virtual void TabDown(int ATabVisibleIndex, ui::TShiftState AShift);
  virtual void TabUp(int ATabVisibleIndex, ui::TShiftState AShift);
  virtual void TabButtonDown(TcxPCCustomTabButtonViewInfo* AButton);
  virtual void EndDragAndDrop(bool Accepted) {}
  // With AllowTabDragDrop, a press on a tab (not on its buttons) that can
  // be dragged starts a drag of it.
  virtual bool StartDragAndDrop(const TPoint& P);
  virtual void DoShowGoDialog();
  virtual TPoint GetClientToScreen(const TPoint& P);
  // Client coordinates of the cursor; (-1, -1) without a window.
  virtual TPoint GetMouseCursorPos();
  virtual TPoint GetScreenToClient(const TPoint& P);
  // A choice in the go dialog and the closing of it are one step here. A subclass can put its own
  // action before the call.
  virtual void GoDialogClickEventHandler(int ATabVisibleIndex) { HideGoDialog(ATabVisibleIndex); }
  virtual win::HWND GetControlHandle();
  // Returns a function that makes the helper, so a subclass can supply another kind without
  // replacing the creation code.
  virtual TcxCustomTabControlHintHelperClass GetHintHelperClass() const;

 private:
  void CreateScrollingTimer();
  void TimerEventHandler(TObject* Sender);
  void ShowHint(TcxPCCustomElementViewInfo* AElement);

  rtl::TPersistent* FOwner;
  // The owner seen through the host interface, found once. It is borrowed, as the host owns the
  // controller.
  IcxTabControl* FIControl;
  rtl::OwnedPtr<TcxCustomTabControlHitTest> FHitTest;
  rtl::OwnedPtr<TcxCustomTabControlHintHelper> FHintHelper;
  TcxPCCustomElementViewInfo* FHintObject = nullptr;
  rtl::OwnedPtr<core::TcxTimer> FTimer;
  // Made on the first showing; freed with the controller.
  rtl::OwnedPtr<TcxPCCustomGoDialog> FGoDialog;
  // The tab on which the button went down, -1 for none. A release counts as a click only in
  // relation to it, and it must be reset when the press is given up.
  int FMouseDownTabVisibleIndex = -1;
  bool FIsGoDialogShowing = false;
  // Closing the dialog by a click on its own button would otherwise open it again with the same
  // click; this flag lets that one press pass without effect.
  bool FGoDialogJustClosed = false;
};

// ---------------------------------------------------------------------------
// Layout and states
// ---------------------------------------------------------------------------

class TcxCustomTabControlViewInfo : public TObject {
  RTL_CLASS(TcxCustomTabControlViewInfo, TObject)

 public:
  explicit TcxCustomTabControlViewInfo(rtl::TPersistent* AOwner);
  ~TcxCustomTabControlViewInfo() override;

  // ---- host gateway
  IcxTabControl* IControl() const { return FIControl; }
  TRect GetBoundsRect() const { return FIControl->GetBoundsRect(); }
  TRect GetClientRect() const;
  // The host area in its own coordinates. A control of 300 by 200 placed anywhere in its parent
  // gives 0, 0, 300, 200, which is the system that mouse points and the canvas use.
  TRect GetControlBounds() const { return TRect{0, 0, GetWidth(), GetHeight()}; }
  int GetWidth() const;
  int GetHeight() const;
  TcxCanvas* GetCanvas() const { return FIControl->GetCanvas(); }
  ui::TFont* GetFont() const { return FIControl->GetFont(); }
  TcxCustomTabControlController* GetController() const { return FIControl->GetController(); }
  lookandfeel::TcxLookAndFeel* GetLookAndFeel() const { return FIControl->GetLookAndFeel(); }
  // Asked of the host at each call and not kept, so a painter replaced after a change of style is
  // picked up by the next call.
  TcxPCCustomPainter* GetPainter() const { return FIControl->GetPainter(); }
  TcxCustomTabControlProperties* GetProperties() const { return FIControl->GetProperties(); }
  bool IsEnabled() const { return FIControl->IsEnabled(); }
  bool IsFocused() const { return FIControl->IsFocused(); }
  bool ParentBackground() const { return FIControl->IsParentBackground(); }
  bool CanDrawParentBackground() const { return FIControl->CanDrawParentBackground(); }
  void InvalidateRect(const TRect& R, bool AEraseBackground) { FIControl->InvalidateRect(R, AEraseBackground); }
  ui::TColor GetColor() const;
  bool IsDesigning() const { return FIControl->IsDesigning(); }

  // ---- settings shortcuts
  bool GetHideTabs() const;
  int GetImageBorder() const;
  bool GetMultiLine() const;
  TcxPCNavigatorPosition GetNavigatorPosition() const;
  TcxPCOptions GetOptions() const;
  bool GetRaggedRight() const;
  bool GetShowFrame() const;
  TcxTabPosition GetTabPosition() const;
  bool GetTabsScroll() const;
  int GetTabWidth() const;
  bool AllowDisabledTabAccess() const;
  bool IsTabsContainer() const;

  // ---- derived quantities
  bool ActuallyRotate() const;
  bool IsVerticalText() const;
  TcxRotationAngle GetTextRotationAngle() const;
  bool IsBottomToTopAlignment() const;
  bool IsRightToLeftAlignment() const;
  // True when tabs run against the usual direction in either orientation. Positions counted from
  // the start of a row then have to be mirrored before use.
  bool IsSpecialAlignment() const { return IsBottomToTopAlignment() || IsRightToLeftAlignment(); }
  // Before the first layout the width is 0, and this is true then as well.
  bool IsTooSmallControlSize() const { return FTabsPosition.NormalRowWidth < 1; }
  // The pixels missing for a row of width 1. A width of -4 gives 5, and -4 + 5 is 1; for a row
  // that is wide enough the result is 0 or negative and has no meaning.
  int GetSizeDeficit() const { return 1 - FTabsPosition.NormalRowWidth; }
  // The row count comes from the last layout, so before the first one the answer is false even if
  // there are tabs.
  bool IsTabsVisible() const { return !GetHideTabs() && FRowCount > 0; }
  int GetTabLongitudinalSize(int AVisibleIndex) const;
  int GetTabsDistance() const;  // along a row
  int GetRowsDistance() const;  // between rows

  // ---- layout
  void Calculate();
  // True while a layout pass runs. Settings and states touched in the pass can look at it and keep
  // from starting another one.
  bool IsUpdating() const { return FUpdating; }
  void RearrangeRows();
  void CalculateTabsPositions();
  void CalculateLongitudinalTabPositions();
  void CalculateRowHeight();
  void CalculateRowPositions();
  void PlaceVisibleTabsOnRows(int ARowWidth, int ADistance);
  // Returns both ends by reference. An empty strip has no valid range, so the ends need a check
  // before they are used as indexes.
  void InitializeVisibleTabRange(int& AFirst, int& ALast) const;
  void InitializeLineBoundsA(TcxPCLineIndexBoundsArray& ALines, int AFirst, int ALast) const;
  void InitializeLineBoundsArray(TcxPCLineIndexBoundsArray& ALines) const;
  int GetLineWidth(const TcxPCLineIndexBoundsArray& ALines, int ARow, int ADistance) const;
  int GetOptimalSize();
  TRect GetTabExtendedTabsRect(const TcxTabViewInfo* ATab) const;
  void CorrectFirstTabVisibleIndex(int AIndex);
  // Scrolls as far as needed to bring the tab into view. The index must belong to an existing
  // layout object; a range check is cheap with IsTabVisibleIndexValid.
  void MakeTabVisible(int AIndex);
  bool ArrowButtonClick(TcxPCNavigatorButton AButton);
  bool CanMouseWheel(const TPoint& P) const;
  void StretchTabWidths(const TcxPCIndexInterval& AInterval, int AExtra, int ATotal);

  // ---- layout results
  const TcxPCTabsPosition& TabsPosition() const { return FTabsPosition; }
  int RowCount() const { return FRowCount; }
  int RowHeight() const { return FRowHeight; }
  // Rows on the first side of the page. The others stand on the opposite side: with 3 rows in all
  // and 1 here, 2 are at the bottom or right.
  int TopOrLeftPartRowCount() const { return FTopOrLeftPartRowCount; }
  int MaxTabCaptionWidth() const { return FMaxTabCaptionWidth; }
  int FirstTabVisibleIndex() const { return FFirstTabVisibleIndex; }
  // Stores the scroll position and does no more: no check, no new layout.
  // CorrectFirstTabVisibleIndex and MakeTabVisible are the ways for ordinary callers.
  void SetFirstTabVisibleIndex(int AValue) { FFirstTabVisibleIndex = AValue; }
  int LastTabVisibleIndex() const { return FLastTabVisibleIndex; }
  // Goes with LastTabVisibleIndex: the last tab in view may be cut off, and then scrolling further
  // is still worthwhile.
  bool IsLastTabFullyVisible() const { return FIsLastTabFullyVisible; }
  const TRect& ExtendedTopOrLeftTabsRect() const { return FExtendedTopOrLeftTabsRect; }
  const TRect& ExtendedBottomOrRightTabsRect() const { return FExtendedBottomOrRightTabsRect; }
  TcxPCNavigatorButtons NavigatorButtons() const { return FNavigatorButtons; }
  int HeaderButtonHeight() const { return FHeaderButtonHeight; }
  int TabButtonHeight() const { return FTabButtonHeight; }
  TcxTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo.get(); }
  // Gives 0 while the tab layouts do not exist yet, so loops over the tabs need no separate test.
  int TabsViewInfoCount() const { return FTabsViewInfo ? FTabsViewInfo->Count() : 0; }
  // Has no such fallback: it follows FTabsViewInfo directly and throws for an index out of range.
  // Call it after IsTabVisibleIndexValid, which is false whenever there are no tab layouts.
  TcxTabViewInfo* TabViewInfo(int AVisibleIndex) const { return FTabsViewInfo->ViewInfos(AVisibleIndex); }

  // ---- states
  int MainTabVisibleIndex() const { return FMainTabVisibleIndex; }
  // A visible index of -1 means that no tab is in the state. Compare with -1 or check the range
  // before asking for the tab layout.
  int HotTrackTabVisibleIndex() const { return FHotTrackTabVisibleIndex; }
  int PressedTabVisibleIndex() const { return FPressedTabVisibleIndex; }
  // Worked out in a method of its own and not simply read from the field, so use it in place of
  // FFocusedTabVisibleIndex.
  int GetFocusedTabVisibleIndex() const;
  int TrackingTabVisibleIndex() const { return FTrackingTabVisibleIndex; }
  TcxPCCustomTabButtonViewInfo* HotTrackTabButton() const { return FHotTrackTabButton; }
  TcxPCCustomTabButtonViewInfo* PressedTabButton() const { return FPressedTabButton; }
  TcxPCCustomHeaderButtonViewInfo* HotTrackNavigatorButton() const { return FHotTrackNavigatorButton; }
  TcxPCCustomHeaderButtonViewInfo* PressedNavigatorButton() const { return FPressedNavigatorButton; }
  int NavigatorButtonInfoCount() const { return static_cast<int>(FNavigatorButtonInfos.size()); }
  TcxPCCustomHeaderButtonViewInfo* NavigatorButtonInfos(int AIndex) const {
    return FNavigatorButtonInfos.at(AIndex).get();
  }
  TcxPCNavigatorButtonViewInfo* GetNavigatorButtonInfoByType(TcxPCNavigatorButton AType) const;
  // The found pointer turned into yes or no. The search covers the navigator buttons only, so
  // custom header buttons never count.
  bool HasNavigatorButton(TcxPCNavigatorButton AType) const { return GetNavigatorButtonInfoByType(AType); }
  int GetHeaderButtonsDistance(TcxPCCustomHeaderButtonViewInfo* A, TcxPCCustomHeaderButtonViewInfo* B);

  void SetMainTab();
  void SetMainTabVisibleIndex(int AValue);
  void SetFocusedTabVisibleIndex(int AValue);
  void SetTrackingTabVisibleIndex(int AValue);
  void SetPressedTabVisibleIndex(int AValue);
  void SetHotTrackTabVisibleIndex(int AValue);
  void SetHotTrackTabButton(TcxPCCustomTabButtonViewInfo* AValue);
  void SetHotTrackNavigatorButton(TcxPCCustomHeaderButtonViewInfo* AValue);
  void SetPressedTabButton(TcxPCCustomTabButtonViewInfo* AValue);
  void SetPressedNavigatorButton(TcxPCCustomHeaderButtonViewInfo* AValue);
  // Clears tab and button together. Needed when the mouse leaves the strip, as no further move
  // will come to clear them.
  void ResetHotTrack();
  void TabDown(int ATabVisibleIndex, ui::TShiftState AShift);
  void TabUp(int ATabVisibleIndex);
  void SynchronizeHotTrackStates(ui::TShiftState AShift);
  void UpdateButtonsState();
  bool CanPressButton(TcxPCNavigatorButton AType) const;
  // ADelta is the direction of the search, and ACycle lets it go on at the other end. With four
  // tabs, from 3 with delta 1, cycling leads to 0, provided that tab qualifies.
  int GetNextFocusedTabVisibleIndex(int AStart, int ADelta, bool ACycle, bool AOnlySelectable) const;
  // Must be called before a button is freed. The hot-track and pressed pointers are plain ones,
  // and any of them equal to the button has to become null.
  void ButtonDestroying(TcxPCCustomButtonViewInfo* AButton);
  void TabViewInfoDestroying(TcxTabViewInfo* ATab);
  // A tab layout whose tab went: every state index pointing at it is reset.
  void TabViewInfoTabDestroying(int AVisibleIndex);

  // ---- queries
  int VisibleIndexOfTabAt(int X, int Y) const;
  // Gives the index in the tab list, as against the method above, which gives the visible index.
  // With a hidden first tab the first tab on screen is 0 there and 1 here.
  int IndexOfTabAt(int X, int Y) const;
  virtual bool CanFocusOnClick(int X, int Y) const;
  // Both ends are tested, so -1 for no tab and an index left over from a longer list are refused
  // alike. It makes no statement about the tab being scrolled into view.
  bool IsTabVisibleIndexValid(int AIndex) const { return AIndex >= 0 && AIndex < TabsViewInfoCount(); }
  // Tells whether any part of the tab is in view at the present scroll position. IsTabFullVisible
  // asks for the whole of it.
  bool IsTabActuallyVisible(const TcxTabViewInfo* ATab) const;
  bool IsTabFullVisible(int AIndex) const;
  bool IsTabAccessible(int AIndex) const;
  // ADirection is an output that counts only when the result is true; it says which way to scroll
  // while a tab is dragged over that area.
  bool PtInScrollingArea(const TPoint& P, int& ADirection) const;
  bool CalculateHitTest(TcxCustomTabControlHitTest* AHitTest);
  bool AllowHotTrack() const;
  bool AllowMultiSelect() const;
  bool IsNativePainting() const;
  bool HasTabButtons() const;
  bool HasTabCloseButtons() const;
  bool IsTabImagesAssigned() const;
  bool IsTabButtonImagesAssigned() const;
  bool IsHeaderButtonImagesAssigned() const;
  TSize GetTabImageSize() const;
  int GetTabImageAreaWidth() const;
  int GetTabImageAreaHeight() const;
  TRect GetPageClientRect() const;
  TRect GetPageFrameRect() const;
  TRect GetTabsAreaRect() const;
  int GetTabIndex() const;
  void SetTabIndex(int AValue);
  void PrepareTabCanvasFont(TcxTabViewInfo* ATab, TcxCanvas* ACanvas);
  // The height of a caption's line in the canvas's font, measured again
  // only when the font changed.
  int CaptionHeight(TcxCanvas* ACanvas);
  void RepaintTab(int AVisibleIndex, TcxPCTabPropertyChanged AProperty);
  const TcxPCAfterPaintTabEvent& OnAfterPaintTab() const { return FOnAfterPaintTab; }
  void SetOnAfterPaintTab(const TcxPCAfterPaintTabEvent& AValue) { FOnAfterPaintTab = AValue; }

  // ---- virtual operations in slot order (after CanFocusOnClick)
  virtual TcxPCPainterClass GetPainterClass() const;
  // Called once a tab is drawn, with the rectangles used for image and text. Its public
  // counterpart is the OnAfterPaintTab event.
  virtual void AfterPaintTab(TcxCanvas* ACanvas, TcxTabViewInfo* ATab, const TRect& AImageRect,
                             const TRect& ATextRect);
  virtual ui::TColor GetActivePageColor() const { return ui::clNone; }
  virtual ui::TColor GetTabColor(int AVisibleIndex) const;
  // False for a plain strip, which has no pages. The page control layout replaces it together with
  // the colour methods around it.
  virtual bool HasActivePage() const { return false; }
  virtual bool HasBorders() const { return true; }
  virtual bool UseActivePageColor() const { return false; }
  virtual ui::TWinControl* GetPopupOwner() const;

 protected:
  // The pass itself, which a subclass extends. Outside callers use Calculate.
  virtual void DoCalculate();
  // With DoSetTabIndex the one place where the layout reads and writes the current tab, so a
  // subclass can keep it somewhere else than in the settings.
  virtual int DoGetTabIndex() const;
  virtual void DoSetTabIndex(int AValue);

 private:
  // Whether all tabs fit decides about the arrows, but arrows take room from the tabs. The pass
  // may thus have to place tabs again after this step.
  void UpdateNavigatorButtons(bool AAllTabsFit);
  void UpdateTabPosition(bool ACreateHeaderButtons);
  void CreateHeaderButtons();
  bool IsInverseNavigatorButtonsOrder() const;
  void ValidateIndexes();
  void CalculateSingleRow();
  void CalculateMultiRow();
  void CalculateScrollingRow();
  void CalculateNonScrollingRow();
  void CalculateRowsPlacement();
  void PlaceTabs(int AFirst, int ALast, bool APlaceAll);
  void SetExtendedRectsLongitudinal();
  // Evens out rows after tabs were spread over them, so that the last row is not left with a few
  // tabs beside full rows. The tabs keep their order.
  void ImproveTabsLayout(int AFirst, int ALast, int ARowWidth, int ADistance);
  void SynchronizeImageRotation();
  void RecreateTabButtons();

  rtl::TPersistent* FOwner;
  IcxTabControl* FIControl;
  rtl::OwnedPtr<TcxTabsViewInfo> FTabsViewInfo;
  TcxPCTabsPosition FTabsPosition;
  int FRowCount = 0;
  int FRowHeight = 0;
  int FTopOrLeftPartRowCount = 0;
  int FMaxTabCaptionWidth = 0;
  int FFirstTabVisibleIndex = -1;
  int FLastTabVisibleIndex = -1;
  bool FIsLastTabFullyVisible = false;
  TRect FExtendedTopOrLeftTabsRect{};
  TRect FExtendedBottomOrRightTabsRect{};
  TcxPCNavigatorButtons FNavigatorButtons;
  int FHeaderButtonHeight = 0;
  int FTabButtonHeight = 0;
  bool FUpdating = false;
  // The tab being worked on within a pass, -1 outside of one.
  int FTabCalculatingIndex = -1;
  // states
  int FMainTabVisibleIndex = -1;
  // These are indexes and not pointers, so they survive a rebuild of the tab layouts. They must be
  // checked again afterwards, since fewer tabs may be left.
  int FHotTrackTabVisibleIndex = -1;
  int FPressedTabVisibleIndex = -1;
  int FFocusedTabVisibleIndex = -1;
  int FTrackingTabVisibleIndex = -1;
  // Borrowed pointers into the button lists. ButtonDestroying clears them, so a button must never
  // be freed without that call.
  TcxPCCustomTabButtonViewInfo* FHotTrackTabButton = nullptr;
  TcxPCCustomTabButtonViewInfo* FPressedTabButton = nullptr;
  TcxPCCustomHeaderButtonViewInfo* FHotTrackNavigatorButton = nullptr;
  TcxPCCustomHeaderButtonViewInfo* FPressedNavigatorButton = nullptr;
  std::vector<std::unique_ptr<TcxPCCustomHeaderButtonViewInfo>> FNavigatorButtonInfos;
  TcxPCAfterPaintTabEvent FOnAfterPaintTab;
  // Belongs to FCaptionHeight: the height is valid while the canvas font still matches this key.
  // Setting one without the other would give a wrong row height.
  TcxPCFontMetricsKey FCaptionHeightFont;
  // -1 marks that no height was measured, since a measured one cannot be negative.
  int FCaptionHeight = -1;
};

// ---------------------------------------------------------------------------
// The tab control
// ---------------------------------------------------------------------------

// The classes a control makes its collaborators from (all owned by the host).
using TcxCustomTabControlPropertiesClass = TcxCustomTabControlProperties* (*)(rtl::TPersistent* AOwner);
using TcxCustomTabControlControllerClass = TcxCustomTabControlController* (*)(rtl::TPersistent* AOwner);
using TcxCustomTabControlViewInfoClass = TcxCustomTabControlViewInfo* (*)(rtl::TPersistent* AOwner);

// Puts the parts together in a window. It owns settings, controller, layout and painter, answers
// the host interface mostly by handing out its own properties, and passes window messages to the
// controller. The settings' events end in private handlers here, which raise the control's own
// events.
class TcxCustomTabControl : public lookandfeel::TcxControl,
                            public IcxTabControl,
                            public lookandfeel::IcxMouseTrackingCaller2 {
  RTL_CLASS(TcxCustomTabControl, lookandfeel::TcxControl)

 public:
  explicit TcxCustomTabControl(rtl::TComponent* AOwner);
  ~TcxCustomTabControl() override;
  // The collaborators come from virtual functions such as GetPropertiesClass. Called from the base
  // constructor, these would not reach the overrides of TcxPageControl, and its cast of the
  // settings would then be wrong, so the parts must be made no earlier than here.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  static void Published(rtl::PropTable<TcxCustomTabControl>& p);

  TcxCustomTabControlProperties* Properties() const { return FProperties.get(); }
  // Copies the values into the control's own settings object, so connected handlers and pointers
  // to it stay valid.
  void SetProperties(TcxCustomTabControlProperties* AValue) { FProperties->Assign(AValue); }
  TcxCustomTabControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxCustomTabControlController* Controller() const { return FController.get(); }
  TcxPCCustomPainter* Painter() const { return FPainter.get(); }
  bool Focusable() const { return FFocusable; }
  void SetFocusable(bool AValue);
  int TabIndex() const { return FProperties->TabIndex(); }
  void SetTabIndex(int AValue) { FProperties->SetTabIndex(AValue); }
  TcxTabs* Tabs() const { return FProperties->Tabs(); }

  // ---- settings the control shows as its own (stored by the settings)
  bool HideTabs() const { return FProperties->HideTabs(); }
  // All these pairs go straight to the settings, which store the value and decide about a new
  // layout. The control keeps no copy that could differ.
  void SetHideTabs(bool AValue) { FProperties->SetHideTabs(AValue); }
  bool HotTrack() const { return FProperties->HotTrack(); }
  void SetHotTrack(bool AValue) { FProperties->SetHotTrack(AValue); }
  int ImageBorder() const { return FProperties->ImageBorder(); }
  void SetImageBorder(int AValue) { FProperties->SetImageBorder(AValue); }
  ui::TCustomImageList* Images() const { return FProperties->Images(); }
  void SetImages(ui::TCustomImageList* AValue) { FProperties->SetImages(AValue); }
  bool MultiLine() const { return FProperties->MultiLine(); }
  void SetMultiLine(bool AValue) { FProperties->SetMultiLine(AValue); }
  TcxPCNavigatorPosition NavigatorPosition() const { return FProperties->NavigatorPosition(); }
  void SetNavigatorPosition(TcxPCNavigatorPosition AValue) { FProperties->SetNavigatorPosition(AValue); }
  TcxPCOptions Options() const { return FProperties->Options(); }
  void SetOptions(TcxPCOptions AValue) { FProperties->SetOptions(AValue); }
  bool OwnerDraw() const { return FProperties->OwnerDraw(); }
  void SetOwnerDraw(bool AValue) { FProperties->SetOwnerDraw(AValue); }
  bool RaggedRight() const { return FProperties->RaggedRight(); }
  void SetRaggedRight(bool AValue) { FProperties->SetRaggedRight(AValue); }
  bool Rotate() const { return FProperties->Rotate(); }
  void SetRotate(bool AValue) { FProperties->SetRotate(AValue); }
  int MaxRotatedTabWidth() const { return FProperties->RotatedTabsMaxWidth(); }
  void SetMaxRotatedTabWidth(int AValue) { FProperties->SetRotatedTabsMaxWidth(AValue); }
  bool ScrollOpposite() const { return FProperties->ScrollOpposite(); }
  void SetScrollOpposite(bool AValue) { FProperties->SetScrollOpposite(AValue); }
  bool ShowFrame() const { return FProperties->ShowFrame(); }
  void SetShowFrame(bool AValue) { FProperties->SetShowFrame(AValue); }
  int Style() const { return FProperties->Style(); }
  void SetStyle(int AValue) { FProperties->SetStyle(AValue); }
  int TabHeight() const { return FProperties->TabHeight(); }
  void SetTabHeight(int AValue) { FProperties->SetTabHeight(AValue); }
  TcxTabPosition TabPosition() const { return FProperties->TabPosition(); }
  void SetTabPosition(TcxTabPosition AValue) { FProperties->SetTabPosition(AValue); }
  TcxTabSlants* TabSlants() const { return FProperties->TabSlants(); }
  void SetTabSlants(TcxTabSlants* AValue) { FProperties->SetTabSlants(AValue); }
  int TabWidth() const { return FProperties->TabWidth(); }
  void SetTabWidth(int AValue) { FProperties->SetTabWidth(AValue); }
  // A second name of OnNewTabCreate.
  const TcxPCNewTabCreateEvent& OnNew() const { return OnNewTabCreate; }
  void SetOnNew(const TcxPCNewTabCreateEvent& AValue) { OnNewTabCreate = AValue; }
  // Counts up for true and down for false, so calls have to come in pairs. After two locks and one
  // release the count is 1 and the change event is still held back.
  void LockChangeEvent(bool ALock) { FChangeEventLockCount += ALock ? 1 : -1; }
  bool IsChangeEventLocked() const { return FChangeEventLockCount > 0; }
  int VisibleIndexOfTabAt(int X, int Y) { return FViewInfo->VisibleIndexOfTabAt(X, Y); }
  TRect GetPageClientRect();
  // Replaces the painter, so pointers to the old one are dead. A change of style leads here
  // through StyleChanged; sizes depend on the painter and have to be worked out again.
  void RecreatePainter();
  // Scales the loaded client rectangle with the control.
  void ChangeScale(int M, int D) override;
  bool CanFocus() override;
  // Takes the point into account because a press on a button, for example, need not move the focus
  // the way a press on a tab does.
  bool CanFocusOnClick(int X, int Y) override;
  [[noreturn]] static void OutError(const String& AProcedureName, const String& AMessage);

  // ---- events
  rtl::TNotifyEvent OnChange;
  // Same name as the field in the settings but a different object: the settings' field is taken by
  // the control's handler, which then calls this one.
  TcxTabChangingEvent OnChanging;
  // The short form without a tab index; OnCanCloseEx carries it. One handler in the control serves
  // both from a single question of the settings.
  TcxPCCanCloseEvent OnCanClose;
  TcxPCCanCloseEventEx OnCanCloseEx;
  TcxDrawTabEvent OnDrawTab;
  TcxDrawTabExEvent OnDrawTabEx;
  TcxGetTabImageEvent OnGetImageIndex;
  TcxGetTabHintEvent OnGetTabHint;
  TcxPCNewTabButtonClickEvent OnNewTabButtonClick;
  TcxPCNewTabCreateEvent OnNewTabCreate;
  TcxPCPaintDragImageEvent OnPaintDragImage;

  // ---- IcxTabControl
  TcxCustomTabControlController* GetController() override { return FController.get(); }
  TcxPCCustomPainter* GetPainter() override { return FPainter.get(); }
  TcxCustomTabControlProperties* GetProperties() override { return FProperties.get(); }
  TcxCustomTabControlViewInfo* GetViewInfo() override { return FViewInfo.get(); }
  bool CanDrawParentBackground() override { return true; }
  TRect GetBoundsRect() override { return BoundsRect(); }
  // The canvas in use at the moment, which during a paint can be another than the window's own. Do
  // not keep the pointer after the paint.
  TcxCanvas* GetCanvas() override { return ActiveCanvas(); }
  ui::TWinControl* GetControl() override { return this; }
  ui::TColor GetColor() override { return Color(); }
  lookandfeel::TcxDragAndDropObject* GetDragAndDropObject() override { return DragAndDropObject(); }
  lookandfeel::TcxDragAndDropState GetDragAndDropState() override { return DragAndDropState(); }
  ui::TFont* GetFont() override { return Font(); }
  lookandfeel::TcxLookAndFeel* GetLookAndFeel() override { return LookAndFeel(); }
  void InvalidateRect(const TRect& R, bool AEraseBackground) override {
    // The class name in front is essential: without it the call would find this override again and
    // never end.
    lookandfeel::TcxControl::InvalidateRect(R, AEraseBackground);
  }
  void SetModified() override;
  bool IsEnabled() override { return Enabled(); }
  bool IsFocused() override { return Focused(); }
  bool IsParentBackground() override { return ParentBackground(); }
  void RequestLayout() override;
  // Both base classes ask for this state. One override answers for the two, and the qualified call
  // reaches the window class.
  bool IsDesigning() const override { return lookandfeel::TcxControl::IsDesigning(); }
  bool IsDestroying() const override { return lookandfeel::TcxControl::IsDestroying(); }
  bool IsLoading() const override { return lookandfeel::TcxControl::IsLoading(); }

  // ---- IcxMouseTrackingCaller2
  void MouseLeave() override;
  // Used by mouse tracking to see whether the cursor is still over the control. When it is not,
  // MouseLeave without arguments is called.
  bool PtInCaller(const TPoint& P) override;

 protected:
  // ---- virtual operations introduced here, in slot order
  virtual void TabClick(int ATabVisibleIndex, ui::TShiftState AShift) {}
  virtual void AfterLoaded();
  virtual void AfterPaintTab(TObject* Sender, TcxCanvas* ACanvas, TcxTabViewInfo* ATab, const TRect& AImageRect,
                             const TRect& ATextRect) {}
  virtual void Change();
  virtual bool HandleDialogChar(int Key);
  virtual void DrawTab(TcxCanvas* ACanvas, TcxTabViewInfo* ATab) {}
  // These functions choose the classes of the collaborators. An override must return something
  // derived from the base type, and a subclass that casts the result depends on its own override
  // being used.
  virtual TcxCustomTabControlControllerClass GetControllerClass() const;
  virtual TcxCustomTabControlPropertiesClass GetPropertiesClass() const;
  virtual TcxCustomTabControlViewInfoClass GetViewInfoClass() const;
  virtual void PrepareTabCanvasFont(TObject* Sender, TcxTab* ATab, TcxCanvas* ACanvas) {}

  // ---- overrides
  void Loaded() override;
  void Paint() override;
  void Resize() override;
  void CreateHandle() override;
  void CreateParams(ui::TCreateParams& Params) override;
  void AdjustClientRect(TRect& Rect) override;
  // Stores values in the stream that are not published properties, here the sides of the client
  // rectangle.
  void DefineProperties(rtl::TFiler* Filer) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;
  bool DoMouseWheelDown(ui::TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(ui::TShiftState Shift, TPoint MousePos) override;
  // Passes the key to the controller, which returns true when it used it. Key comes by reference,
  // so a used key can be set to 0 and goes no further.
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void WndProc(ui::TMessage& Message) override;
  void FocusChanged() override;
  void FontChanged() override;
  void EraseBackground(gdi::HDC DC) override;
  // With no background of its own reported, the base class does not fill the window first. The
  // painter covers the whole area, and a fill before it would show as flicker.
  bool HasBackground() override { return false; }
  bool NeedsScrollBars() override { return false; }
  bool NeedRedrawOnResize() override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues) override;
  // In the designer a true answer lets the click through to the control, so a developer can switch
  // tabs there as at run time.
  bool GetDesignHitTest(int X, int Y, ui::TShiftState Shift) override;
  // Tab dragging: the controller decides whether a press starts a drag;
  // the drag object is a TcxTabControlDragAndDropObject (cxPCDragAndDrop.h).
  bool AllowAutoDragAndDropAtDesignTime(int X, int Y, ui::TShiftState Shift) override { return false; }
  bool AllowDragAndDropWithoutFocus() override { return true; }
  bool StartDragAndDrop(const TPoint& P) override;
  void EndDragAndDrop(bool Accepted) override;
  lookandfeel::TcxDragAndDropObject* CreateDragAndDropObject() override;

 private:
  void PropertiesChangedHandler(TObject* Sender, TcxCustomTabControlPropertiesChangedType AType);
  // A painter is bound to its style, so a new style means a new painter and not merely a repaint.
  void StyleChanged(TObject* Sender) { RecreatePainter(); }
  void PropertiesCanCloseHandler(TObject* Sender, int ATabIndex, bool& ACanClose);
  // Leads into the virtual Change instead of raising OnChange directly, so that a subclass learns
  // of it too and the event lock is respected in one place.
  void PropertiesChangeHandler(TObject* Sender) { Change(); }
  void PropertiesChangingHandler(TObject* Sender, bool& AllowChange);
  void PropertiesDrawTabHandler(TObject* AControl, TcxTab* ATab, bool& DefaultDraw);
  void PropertiesDrawTabExHandler(TObject* AControl, TcxTab* ATab, ui::TFont* Font);
  void PropertiesGetImageIndexHandler(TObject* Sender, int ATabIndex, int& AImageIndex);
  void PropertiesGetTabHintHandler(TObject* Sender, int ATabIndex, String& AHint, bool& ACanShow);
  void PropertiesNewTabButtonClickHandler(TObject* Sender, bool& AHandled);
  void PropertiesNewTabCreateHandler(TObject* Sender, int AIndex);
  void PropertiesPaintDragImage(TObject* Sender, ui::TBitmap* ABitmap, bool& ADone);
  void TabClickHandler(TObject* Sender, int ATabVisibleIndex, ui::TShiftState AShift) {
    TabClick(ATabVisibleIndex, AShift);
  }
  TRect CalculatedClientRect();
  TRect GetControlBoundsForTracking();

  // Keep the order of these four. Members left to themselves are destroyed from last to first:
  // painter, layout, controller, settings. Tabs and buttons of the layout report their end to the
  // hit test, which the controller owns, so the controller has to be there until the layout is
  // gone.
  rtl::OwnedPtr<TcxCustomTabControlProperties> FProperties;
  rtl::OwnedPtr<TcxCustomTabControlController> FController;
  rtl::OwnedPtr<TcxCustomTabControlViewInfo> FViewInfo;
  rtl::OwnedPtr<TcxPCCustomPainter> FPainter;
  bool FFocusable = true;
  int FChangeEventLockCount = 0;
  // The four sides as read from a stream, each with a flag of its own below. A flag is needed
  // because 0 is a valid coordinate and cannot stand for a side that was not stored.
  int FClientRect[4] = {0, 0, 0, 0};
  bool FIsClientRectLoaded[4] = {false, false, false, false};
};

// ---------------------------------------------------------------------------
// The page control and its tab sheets
// ---------------------------------------------------------------------------

using TcxPageChangingEvent = rtl::Method<void(TObject* Sender, TcxTabSheet* NewPage, bool& AllowChange)>;

// The settings of a page control: the page list, one tab per page in the
// same order, and the active page that follows the tab index.
class TcxPageControlProperties : public TcxCustomTabControlProperties {
  RTL_CLASS(TcxPageControlProperties, TcxCustomTabControlProperties)

 public:
  explicit TcxPageControlProperties(rtl::TPersistent* AOwner);
  ~TcxPageControlProperties() override;
  static void Published(rtl::PropTable<TcxPageControlProperties>& p);

  TcxTabSheet* ActivePage() const { return GetActivePage(); }
  void SetActivePage(TcxTabSheet* AValue);
  // Counts all pages, those with a hidden tab included.
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TcxTabSheet* Pages(int AIndex) const { return GetPage(AIndex); }
  // The same number is the index of the page's tab, as both lists have one order. It is not the
  // visible index if a tab in front is hidden.
  int IndexOfPage(const TcxTabSheet* APage) const;

  // Page list and tab list have to grow and shrink together. A change to one alone would pair
  // every later page with the tab of its neighbour.
  void InsertPage(TcxTabSheet* APage);
  void RemovePage(TcxTabSheet* APage);
  void UpdateTab(TcxTabSheet* APage);
  void UpdateTabs();
  // Brings the tabs into the order of the pages, which leads if the two were changed apart, as can
  // happen while a form is loaded.
  void UpdateTabOrders();
  // Moves a page and its tab (the page's PageIndex).
  void MovePage(TcxTabSheet* APage, int ANewIndex);
  // ACheckTabVisible leaves out pages with a hidden tab, and AWrap lets the search go on at the
  // other end. With pages 0 to 2, going forward from 2 gives 0 with wrapping and no page without
  // it.
  TcxTabSheet* FindNextPage(TcxTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible, bool AWrap) const;
  void ChangeActivePage(TcxTabSheet* APage);
  // Queues a page's OnShow or OnHide while notifications are locked.
  void AddDeferredEvent(TcxTabSheet* APage, void (TcxTabSheet::*AHandler)());
  // True adds a lock and false removes one. Queued handlers can run once the last lock is gone, so
  // that no OnShow or OnHide code meets a page change that is half done.
  void LockNotifyEvents(bool ALock);
  bool IsNotifyEventsLocked() const { return FLockCount > 0; }

  // ---- virtual operations added, in slot order
  virtual TcxTabSheet* GetActivePage() const { return FActivePage; }
  // Checked access: an index outside the list throws. Test against PageCount() where the index
  // comes from outside.
  virtual TcxTabSheet* GetPage(int AIndex) const { return FPages.at(AIndex); }
  virtual void UpdateActivePage();

  // ---- overrides
  bool CanCloseButtonShow(TcxTab* ATab) const override;
  // Moves the page along with the tab. The base version knows only tabs and would break the common
  // order.
  void MoveTab(int ACurrentIndex, int ANewIndex) override;
  bool TabIndexTabMustBeVisible() const override { return true; }

  // Raised with the page that is about to become active. The control connects its private handler
  // here and offers an event of the same name to the application.
  TcxPageChangingEvent OnPageChanging;

 protected:
  bool DoCanChange(int ANewTabIndex) override;
  void DoChange() override;
  void DoCloseTab(int AIndex) override;
  int CreateNewTab() override;
  String InternalGetTabHint(TcxTab* ATab, bool& ACanShow) override;
  void ImageListChange(TObject* Sender) override;
  void DoAssign(core::TcxOwnedPersistent* Source) override;
  // Tells whether the change to APage may go ahead. The handler's answer comes in through the
  // reference parameter of DoPageChanging.
  virtual bool CanChangeActivePage(TcxTabSheet* APage);
  virtual void DoPageChange();
  virtual void DoPageChanging(TcxTabSheet* APage, bool& AllowChange);

 private:
  friend class TcxTabSheet;
  friend class TcxPageControl;
  friend class TcxPageControlViewInfo;
  TcxPageControl* PageControl() const;
  TcxTabSheet* PageOfTab(int ATabIndex) const;

  std::vector<TcxTabSheet*> FPages;  // not owned: the pages are child controls
  // Points into FPages or is null. RemovePage must choose another page or clear it before the page
  // is gone.
  TcxTabSheet* FActivePage = nullptr;
  // A queued call is a page together with one of its member functions. The pages are borrowed, so
  // entries of a page that is destroyed have to leave the queue.
  std::vector<std::pair<TcxTabSheet*, void (TcxTabSheet::*)()>> FLockedEvents;
  int FLockCount = 0;
  bool FPageInserting = false;
  // Marks that the active page is being set. Setting it moves the tab index, which again asks for
  // the active page, and the flag ends that circle.
  bool FActivePageSetting = false;
};

// A page of a page control: a child window that holds controls, shown while
// its page is active.
class TcxTabSheet : public ui::TCustomControl {
  RTL_CLASS(TcxTabSheet, ui::TCustomControl)

 public:
  explicit TcxTabSheet(rtl::TComponent* AOwner);
  ~TcxTabSheet() override;
  void BeforeDestruction() override;
  static void Published(rtl::PropTable<TcxTabSheet>& p);

  TcxPageControl* PageControl() const { return FPageControl; }
  // The public way to put a page into a control or, with null, to take it out. List, tab and
  // window parent have to change together.
  void SetPageControl(TcxPageControl* AValue);
  TcxTab* Tab() const { return FTab; }
  bool AllowCloseButton() const { return FAllowCloseButton; }
  void SetAllowCloseButton(bool AValue);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  // -1 outside a page control.
  int PageIndex() const;
  // Goes through MovePage of the settings, so the tab moves too. Pages in between shift by one.
  void SetPageIndex(int AValue);
  const String& TabHint() const { return FTabHint; }
  // Needs no notice, as the hint is asked for at the moment it is shown.
  void SetTabHint(const String& AValue) { FTabHint = AValue; }
  bool TabVisible() const { return FTabVisible; }
  // Hides the tab and keeps the page in the list: PageIndex stays, whereas the visible indexes of
  // later tabs go down by one.
  void SetTabVisible(bool AValue);
  rtl::TNotifyEvent OnShow;
  rtl::TNotifyEvent OnHide;

  // Only a page control, or none, is taken as parent; another is refused
  // without a word.
  void SetParent(ui::TWinControl* AValue) override;
  // Records the page control and makes it the window parent.
  virtual void SetParentPageControl(TcxPageControl* AValue);

 protected:
  void CreateParams(ui::TCreateParams& Params) override;
  void WndProc(ui::TMessage& Message) override;
  void CMShowingChanged(ui::TMessage& Message) override;
  void Paint() override;
  virtual void DoShow();
  virtual void DoHide();

 private:
  friend class TcxPageControlProperties;
  friend class TcxPageControl;
  // Only links the two. The tab belongs to the settings' tab list, and the link must be reset when
  // that tab goes.
  void SetTab(TcxTab* ATab) { FTab = ATab; }
  void UpdateTab();
  void ColorChanged();
  void EraseBackground(gdi::HDC DC);

  TcxPageControl* FPageControl = nullptr;
  TcxTab* FTab = nullptr;
  bool FAllowCloseButton = true;
  bool FHighlighted = false;
  int FImageIndex = -1;
  String FTabHint;
  // Stored in the page rather than read from the tab, as a page outside a page control has no tab.
  // The same holds for the image index and the two flags above.
  bool FTabVisible = true;
};

class TcxPageControlViewInfo : public TcxCustomTabControlViewInfo {
  RTL_CLASS(TcxPageControlViewInfo, TcxCustomTabControlViewInfo)

 public:
  using TcxCustomTabControlViewInfo::TcxCustomTabControlViewInfo;
  // Gives the layout the colour of the active page. Without an active page there is none to give,
  // hence HasActivePage beside it.
  ui::TColor GetActivePageColor() const override;
  ui::TColor GetTabColor(int AVisibleIndex) const override;
  bool HasActivePage() const override;
  bool UseActivePageColor() const override;

 private:
  TcxPageControl* PageControl() const;
};

// A tab control whose tabs stand for pages.
class TcxPageControl : public TcxCustomTabControl {
  RTL_CLASS(TcxPageControl, TcxCustomTabControl)

 public:
  explicit TcxPageControl(rtl::TComponent* AOwner);
  ~TcxPageControl() override;
  void AfterConstruction() override;
  static void Published(rtl::PropTable<TcxPageControl>& p);

  TcxPageControlProperties* Properties() const {
    // The cast is unchecked and is correct because GetPropertiesClass of this class makes the
    // settings. A further subclass that returns another class must derive it from
    // TcxPageControlProperties. The method hides the base one and is not virtual.
    return static_cast<TcxPageControlProperties*>(TcxCustomTabControl::Properties());
  }
  TcxTabSheet* ActivePage() const { return Properties()->ActivePage(); }
  void SetActivePage(TcxTabSheet* AValue) { Properties()->SetActivePage(AValue); }
  // -1 without an active page.
  int ActivePageIndex() const;
  // Counts pages and not visible tabs, so a page whose tab is hidden has an index here as well.
  void SetActivePageIndex(int AValue);
  int PageCount() const { return Properties()->PageCount(); }
  TcxTabSheet* Pages(int AIndex) const { return Properties()->Pages(AIndex); }
  TcxTabSheet* FindNextPage(TcxTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible) const {
    // Always wraps round. Use FindNextPageEx with false for a search that has to stop at the last
    // page.
    return FindNextPageEx(ACurrent, AGoForward, ACheckTabVisible, true);
  }
  TcxTabSheet* FindNextPageEx(TcxTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible, bool AWrap) const {
    return Properties()->FindNextPage(ACurrent, AGoForward, ACheckTabVisible, AWrap);
  }
  void SelectNextPage(bool AGoForward, bool ACheckTabVisible = true);
  // The page holding `AControl` becomes active.
  void ShowControl(ui::TControl* AControl);
  // Decides which children are written to a stream and in what order. The pages must come in page
  // order, since loading adds them one by one.
  void GetChildren(rtl::TGetChildProc Proc, rtl::TComponent* Root) override;
  // Order is the new place among the children, which for a page means its page index.
  void SetChildOrder(rtl::TComponent* Child, int Order) override;
  void RequestLayout() override;

  TcxPageChangingEvent OnPageChanging;

  // ---- docking: with DockSite on, each docked control gets a page of its
  // own (captioned with its first text line, its tab shown while it is
  // visible); a press on that tab drags the control out, a double click
  // floats it.
  // Docks the dragged control into a new page (a control already here only
  // moves its page to the end); a failure frees the new page and goes on.
  virtual void DockClient(ui::TDragDockObject* DragDockObject, const TPoint& MousePos);
  // The control is leaving: its page goes once it has left.
  virtual void UndockClient(ui::TWinControl* NewTarget, ui::TControl* Client);
  // The control docked on the page whose tab is at P (client coordinates);
  // null when none, or when this is no dock site.
  ui::TControl* GetDockClientFromPoint(const TPoint& P);
  // Sets Accept while a control is dragged over the strip. Nothing is docked yet; that comes with
  // DockDrop.
  void DockOver(ui::TDragDockObject* Source, int X, int Y, ui::TDragState State, bool& Accept) override;
  void DockDrop(ui::TDragDockObject* Source, int X, int Y) override;
  void GetSiteInfo(ui::TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) override;

 protected:
  void AfterLoaded() override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void WndProc(ui::TMessage& Message) override;
  void DoAddDockClient(ui::TControl* Client, const TRect& ARect) override;
  void DoRemoveDockClient(ui::TControl* Client) override;
  // Together with GetViewInfoClass this turns a tab control into a page control. The casts in this
  // class depend on it.
  TcxCustomTabControlPropertiesClass GetPropertiesClass() const override;
  TcxCustomTabControlViewInfoClass GetViewInfoClass() const override;

 private:
  friend class TcxTabSheet;
  friend class TcxPageControlProperties;
  void PropertiesPageChangingHandler(TObject* Sender, TcxTabSheet* NewPage, bool& AllowChange);
  // Lets the page control fill the background of a page, as the painter that knows the style's
  // page fill belongs to it.
  void ErasePage(TcxTabSheet* APage, gdi::HDC DC);
  // The page a docked control sits on, or null.
  TcxTabSheet* PageOfDockClient(ui::TControl* Client) const;
  void DockNotification(ui::TControl* Client, const ui::TDockNotifyRec& Rec);

  // Set for the time of one docking only and null otherwise. The base class adds the control in a
  // separate call, DoAddDockClient, and that call finds the page here.
  TcxTabSheet* FNewDockSheet = nullptr;   // the page a control is docking into
  TcxTabSheet* FUndockingPage = nullptr;  // the page of the control leaving
};

// The unit's start and stop: the texts' group.
void cxPCUnitStart();
void cxPCUnitStop();

}  // namespace lists
