/*
 * Runs an owner-drawn push button by keeping the input state in the window class and handing
 * colours, images, layout and painting to objects it owns. Mouse, key and window messages change
 * the FInternalState set, and GetButtonState reduces the button's condition to the one
 * TcxButtonState that colours, text and glyph are chosen by. For a paint, the view info works out
 * a frame with the layout calculator for the button's kind, then draws it through its painter
 * adapter. The calculators leave their results in the view info's fields, so Calculate has to come
 * before Draw. The companions reach each other through a plain pointer back to the button and must
 * not outlive it.
 */
#pragma once
// The library's push button: an owner-drawn platform button painted through
// the look-and-feel painters, with five kinds (standard, drop-down, split,
// command link, office drop-down), per-state colours, a glyph or image-list
// image, a speed-button mode (grouped toggles), drop-down and popup menus,
// hot tracking with fading, and custom drawing. Its companions: colours,
// image options, the glyph object with the ready-made per-state images
// shared through one process-wide cache of image lists, the view info with
// its three layout calculators, and the painter adapter.
#include <array>
#include <memory>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxImageList.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/lists.h"
#include "platform/rtl/set.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace editors {

using lookandfeel::TcxButtonPart;
using lookandfeel::TcxButtonState;
using rtl::String;
using ui::TColor;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

// --- enumerations -------------------------------------------------------------------------------
enum class TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton, cxbkCommandLink, cxbkOfficeDropDown };
enum class TcxButtonPaintStyle { bpsDefault, bpsCaption, bpsGlyph };
// Held in one byte: bisDown 1, bisHot 2, bisPressed 4, bisMenuButtonPressed 8,
// bisMenuVisible 16, bisAccelExecute 32.
enum class TcxButtonInternalState {
  // The position of a name decides its bit, so reordering changes the byte values listed above:
  // bisMenuVisible is at position 4 and gives 1 << 4 = 16. A seventh name also needs the size 6 in
  // the set type below raised.
  bisDown, bisHot, bisPressed, bisMenuButtonPressed, bisMenuVisible, bisAccelExecute
};
using TcxButtonInternalStates = rtl::Set<TcxButtonInternalState, 6>;
// The ordinal doubles as the index into FColors and as the bit in the assigned set, both sized for
// ten. Each face colour is followed by its text colour: cxbcHot is 4 and cxbcHotText is 5.
enum class TcxButtonAssignedColor {
  cxbcDefault, cxbcDefaultText, cxbcDisabled, cxbcDisabledText, cxbcHot, cxbcHotText, cxbcNormal, cxbcNormalText,
  cxbcPressed, cxbcPressedText
};
using TcxButtonAssignedColors = rtl::Set<TcxButtonAssignedColor, 10>;

// The companions come before the button in this header and can only hold pointers to it. Inline
// bodies placed above the full class cannot call its members.
class TcxCustomButton;
class TcxButtonViewInfo;
class TcxButtonPainter;

// The painter a button of this look-and-feel draws with: Office 11 has no
// button of its own and borrows the native one where visual styles are
// available, else the standard one.
lookandfeel::TcxCustomLookAndFeelPainter* GetButtonPainter(lookandfeel::TcxLookAndFeel* ALookAndFeel);

// --- companions ---------------------------------------------------------------------------------
class TcxButtonCustomPersistent : public rtl::TPersistent {
  RTL_CLASS(TcxButtonCustomPersistent, rtl::TPersistent)

 public:
  // The button is borrowed: the pointer is stored as given, with no check and no ownership.
  explicit TcxButtonCustomPersistent(TcxCustomButton* AButton) : FButton(AButton) {}
  TcxCustomButton* Button() const { return FButton; }

 protected:
  // Cannot be written inline here, because TcxCustomButton is still incomplete at this point and
  // its pointer does not yet convert to a TPersistent.
  rtl::TPersistent* GetOwner() const override;
  TcxCustomButton* FButton;
};

// Each colour lives in two places that must change together: its value in FColors and its bit in
// FAssignedColors. GetColor reads only the value and IsColorStored only the bit, so updating one
// alone makes them disagree.
class TcxButtonColors : public TcxButtonCustomPersistent {
  RTL_CLASS(TcxButtonColors, TcxButtonCustomPersistent)

 public:
  explicit TcxButtonColors(TcxCustomButton* AButton);
  static void Published(rtl::PropTable<TcxButtonColors>& p);
  void Assign(rtl::TPersistent* ASource) override;

  TcxButtonAssignedColors AssignedColors() const { return FAssignedColors; }
  // Only while the button is designed: drops colours whose bit goes and
  // bits whose colour was never set. Nothing at run time.
  void SetAssignedColors(TcxButtonAssignedColors AValue);
  // Gives the raw slot without any fallback; code that paints a state wants GetColorByState
  // instead. The index is not range-checked.
  TColor GetColor(TcxButtonAssignedColor AIndex) const { return FColors[int(AIndex)]; }
  // clNone and clDefault clear the colour.
  void SetColor(TcxButtonAssignedColor AIndex, TColor AValue);
  // Asks for the bit, not the value, so it tells whether a colour was assigned and not what it is.
  bool IsColorStored(TcxButtonAssignedColor AIndex) const { return FAssignedColors.contains(AIndex); }
  // Fixing the index at compile time turns the indexed getter into a member without parameters,
  // one for each colour. Color<cxbcHot>() reads FColors[4].
  template <TcxButtonAssignedColor I>
  TColor Color() const {
    return GetColor(I);
  }
  template <TcxButtonAssignedColor I>
  void SetColorOf(TColor AValue) {
    SetColor(I, AValue);
  }
  template <TcxButtonAssignedColor I>
  bool IsStored() const {
    return IsColorStored(I);
  }
  TColor Default() const { return Color<TcxButtonAssignedColor::cxbcDefault>(); }
  // This and the named setters below go through SetColor, so clNone or clDefault clears the colour
  // here too, and the bit and the value are handled in one place.
  void SetDefault(TColor V) { SetColor(TcxButtonAssignedColor::cxbcDefault, V); }
  TColor Normal() const { return Color<TcxButtonAssignedColor::cxbcNormal>(); }
  void SetNormal(TColor V) { SetColor(TcxButtonAssignedColor::cxbcNormal, V); }
  TColor Hot() const { return Color<TcxButtonAssignedColor::cxbcHot>(); }
  void SetHot(TColor V) { SetColor(TcxButtonAssignedColor::cxbcHot, V); }
  TColor Pressed() const { return Color<TcxButtonAssignedColor::cxbcPressed>(); }
  void SetPressed(TColor V) { SetColor(TcxButtonAssignedColor::cxbcPressed, V); }
  TColor Disabled() const { return Color<TcxButtonAssignedColor::cxbcDisabled>(); }
  void SetDisabled(TColor V) { SetColor(TcxButtonAssignedColor::cxbcDisabled, V); }
  TColor DefaultText() const { return Color<TcxButtonAssignedColor::cxbcDefaultText>(); }
  void SetDefaultText(TColor V) { SetColor(TcxButtonAssignedColor::cxbcDefaultText, V); }
  TColor NormalText() const { return Color<TcxButtonAssignedColor::cxbcNormalText>(); }
  void SetNormalText(TColor V) { SetColor(TcxButtonAssignedColor::cxbcNormalText, V); }
  TColor HotText() const { return Color<TcxButtonAssignedColor::cxbcHotText>(); }
  void SetHotText(TColor V) { SetColor(TcxButtonAssignedColor::cxbcHotText, V); }
  TColor PressedText() const { return Color<TcxButtonAssignedColor::cxbcPressedText>(); }
  void SetPressedText(TColor V) { SetColor(TcxButtonAssignedColor::cxbcPressedText, V); }
  TColor DisabledText() const { return Color<TcxButtonAssignedColor::cxbcDisabledText>(); }
  void SetDisabledText(TColor V) { SetColor(TcxButtonAssignedColor::cxbcDisabledText, V); }

  // Needs no button, hence static. AText picks the text member of the pair in place of the face
  // member for the same state.
  static TcxButtonAssignedColor ButtonStateToButtonAssignedColor(TcxButtonState AState, bool AText);
  // The state's colour; unset ones fall back: Normal to Default, the others
  // to Normal. clDefault when none is set.
  TColor GetColorByState(TcxButtonState AState) const;
  TColor GetTextColorByState(TcxButtonState AState) const;

 private:
  // Takes the state's member, the Normal one and the Default one as arguments, so the same steps
  // can serve the face colours and the text colours. Pass all three from one family, or a face
  // colour could end up as a text colour.
  TColor fallback(TcxButtonAssignedColor AMember, TcxButtonAssignedColor ANormal,
                  TcxButtonAssignedColor ADefault) const;
  void invalidateButton();

  TcxButtonAssignedColors FAssignedColors;
  // Indexed by the ordinal of TcxButtonAssignedColor. There is no initializer here, so the
  // starting values are left to the constructor.
  std::array<TColor, 10> FColors;
};

// Layout, margin and spacing are stored here, but the bitmap and the number of cells have no
// field: their storage is in TcxButtonGlyph. The image list and index exist in both classes, so a
// change here has to reach the glyph object before it shows.
class TcxButtonImageOptions : public TcxButtonCustomPersistent {
  RTL_CLASS(TcxButtonImageOptions, TcxButtonCustomPersistent)

 public:
  explicit TcxButtonImageOptions(TcxCustomButton* AButton) : TcxButtonCustomPersistent(AButton) {}
  static void Published(rtl::PropTable<TcxButtonImageOptions>& p);
  void Assign(rtl::TPersistent* ASource) override;

  ui::TBitmap* Glyph() const;
  void SetGlyph(ui::TBitmap* AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);
  ui::TButtonLayout Layout() const { return FLayout; }
  void SetLayout(ui::TButtonLayout AValue);
  // -1: automatic; values below are ignored.
  int Margin() const { return FMargin; }
  void SetMargin(int AValue);
  int NumGlyphs() const;
  void SetNumGlyphs(int AValue);
  // -1: automatic.
  int Spacing() const { return FSpacing; }
  void SetSpacing(int AValue);
  bool IsImageIndexStored() const;

  virtual void Changed();
  // Meant for a component that is going away. FImages does not own its list, so the pointer must
  // be dropped when AComponent is that list.
  virtual void FreeNotification(rtl::TComponent* AComponent);

 private:
  int FImageIndex = -1;
  // Borrowed: the image list belongs to someone else and may be shared by many controls, so it is
  // never deleted through this pointer.
  ui::TCustomImageList* FImages = nullptr;
  ui::TButtonLayout FLayout = ui::blGlyphLeft;
  int FMargin = -1;
  // Starts as a fixed gap of 4, unlike FMargin, which starts at the automatic -1.
  int FSpacing = 4;
};

// An image list of the ready-made glyph images of one size; entries are
// marked used and freed ones are reused before the list grows.
class TcxGlyphList : public core::TcxImageList {
  RTL_CLASS(TcxGlyphList, core::TcxImageList)

 public:
  TcxGlyphList(int AWidth, int AHeight);
  int AllocateIndex(ui::TBitmap* AImage);
  int Add(ui::TBitmap* AImage, ui::TBitmap* AMask);
  // The positions of the other entries must not shift when one is freed, because glyph objects
  // sharing this list keep their entry numbers in FIndexs.
  void Delete(int AIndex);
  // Entries in use.
  int UsedCount() const { return FCount; }
  // The range tests come first, so -1, the mark for no image, and numbers past the end answer
  // false without touching the bits. With 8 bits, index 8 stops at the second test.
  bool IsUsed(int AIndex) const { return AIndex >= 0 && AIndex < FUsed.Size() && FUsed[AIndex]; }

 private:
  // One bit for each entry. FCount is the running total of the set bits, so the two must be
  // changed in the same step.
  rtl::TBits FUsed;
  int FCount = 0;
};

// Lets buttons with images of equal size share one image list. A list obtained from GetList goes
// back through ReturnList and is not deleted by its user, since the cache would keep a dangling
// pointer to it.
class TcxGlyphCache {
 public:
  ~TcxGlyphCache();
  // The list of that size, made when there is none.
  TcxGlyphList* GetList(int AWidth, int AHeight);
  // Frees a list nobody uses any more.
  void ReturnList(TcxGlyphList* AList);
  // Counts lists, not images: a single list still held keeps the cache from being empty.
  bool Empty() const { return FGlyphLists.empty(); }
  int Count() const { return int(FGlyphLists.size()); }

 private:
  // Holds plain pointers, so erasing an element does not free the list it points to; whoever
  // removes one has to delete it as well.
  std::vector<TcxGlyphList*> FGlyphLists;
};

// The process-wide cache: made by the first glyph object, freed with the
// last one when empty.
TcxGlyphCache* GlyphCache();

// Turns its source, a glyph strip or an image-list entry, into one ready-made image for each
// state, built only when first asked for. FIndexs remembers what has been built, so whatever
// alters the source must also drop those entries through Invalidate, or the old picture would go
// on being drawn.
class TcxButtonGlyph : public TcxButtonCustomPersistent {
  RTL_CLASS(TcxButtonGlyph, TcxButtonCustomPersistent)

 public:
  explicit TcxButtonGlyph(TcxCustomButton* AButton);
  // This object's entries have to go back before the cache is tested for being empty, because a
  // list still in use would keep the cache alive.
  ~TcxButtonGlyph() override;

  // A strip of 1 to 4 equal cells (up, disabled, down, exclusive).
  ui::TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(ui::TBitmap* AValue);
  int NumGlyphs() const { return FNumGlyphs; }
  // The count divides the width of the strip: a bitmap 64 pixels wide has cells of 16 with a count
  // of 4 and cells of 32 with a count of 2. A wrong count therefore cuts the pictures in the wrong
  // places.
  void SetNumGlyphs(int AValue);
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);

  TSize GetImageSize();
  bool IsImageAssigned();
  TColor GetTransparentColor();
  void GlyphChanged();
  // Gives the ready-made images back.
  void Invalidate();
  // The entry of the glyph list that holds the state's image, built now
  // when needed; -1 without an image.
  int CreateButtonGlyph(TcxButtonState AState);
  virtual void DrawButtonGlyph(core::TcxCanvas* ACanvas, const TPoint& APos, TcxButtonState AState);
  virtual void FreeNotification(rtl::TComponent* AComponent);

  TcxGlyphList* GlyphList() const { return FGlyphList; }
  // The slots follow the platform's own button state, not the TcxButtonState that
  // CreateButtonGlyph takes, so one has to be mapped to the other first. The result is -1 while
  // that state has no entry; the argument is not range-checked.
  int Index(ui::TButtonState AState) const { return FIndexs[int(AState)]; }
  const rtl::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const rtl::TNotifyEvent& AValue) { FOnChange = AValue; }

 private:
  // Glyph() hands out the live bitmap, so callers can draw on it or load into it without going
  // through SetGlyph. A notification is the only way to learn of such a change.
  void bitmapChanged(rtl::TObject* Sender);
  // Plays the same part for the image list, whose contents can change while the pointer and the
  // index stay the same.
  void ImageListChange(rtl::TObject* Sender);

  rtl::OwnedPtr<ui::TBitmap> FGlyph;
  // Belongs to the process-wide cache and is only borrowed here. The numbers in FIndexs mean
  // something only together with this list, so they must be dropped when it changes.
  TcxGlyphList* FGlyphList = nullptr;
  // The link is owned although the image list it listens to is not.
  rtl::OwnedPtr<ui::TChangeLink> FImageChangeLink;
  int FImageIndex = -1;
  ui::TCustomImageList* FImages = nullptr;
  // Entry numbers in FGlyphList. 0 is a valid entry, so an empty slot must be tested for as -1 and
  // never as zero.
  std::array<int, 4> FIndexs{-1, -1, -1, -1};
  int FNumGlyphs = 1;
  bool FBuilding = false;
  rtl::TNotifyEvent FOnChange;
};

class TcxSpeedButtonOptions : public TcxButtonCustomPersistent {
  RTL_CLASS(TcxSpeedButtonOptions, TcxButtonCustomPersistent)

 public:
  explicit TcxSpeedButtonOptions(TcxCustomButton* AButton) : TcxButtonCustomPersistent(AButton) {}
  static void Published(rtl::PropTable<TcxSpeedButtonOptions>& p);
  void Assign(rtl::TPersistent* ASource) override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValue);
  bool CanBeFocused() const { return FCanBeFocused; }
  void SetCanBeFocused(bool AValue);
  // There is no field for it here: the button keeps the state as the bisDown bit of its
  // FInternalState.
  bool Down() const;
  // Only without an action: with one, Down follows its Checked.
  void SetDown(bool AValue);
  bool Flat() const { return FFlat; }
  void SetFlat(bool AValue);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int AValue);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValue);
  bool IsGroupIndexStored() const;
  bool IsDownStored() const;

  // There is a button and it works as a speed button (grouped or not focusable).
  bool GetActive() const;
  // The faces are drawn by the button itself (flat or transparent, not focusable).
  bool NeedDrawParts() const { return !FCanBeFocused && (FTransparent || FFlat); }

  // A counter and not a flag, so that pairs can be nested: after two calls to BeginUpdate, one
  // CancelUpdate still leaves the count at 1. Every call needs its partner on all paths, early
  // returns included.
  void BeginUpdate() { ++FLockCount; }
  // Only lowers the count. It does not refresh anything or apply changes held back in the
  // meantime, so the caller has to do that.
  void CancelUpdate() { --FLockCount; }
  void InternalSetDown(bool AValue);
  void UpdateGroup();
  void UpdateGroupValues(TcxSpeedButtonOptions* ASender);

 private:
  bool canSetDown(bool AValue) const;

  bool FAllowAllUp = false;
  // With this default and a group index of 0 the button is an ordinary one. Turning focus off is
  // enough to make it a speed button, even without a group.
  bool FCanBeFocused = true;
  int FGroupIndex = 0;
  bool FFlat = false;
  int FLockCount = 0;
  bool FTransparent = false;
};

// --- painter and view info ----------------------------------------------------------------------
class TcxButtonPainter : public TcxButtonCustomPersistent {
  RTL_CLASS(TcxButtonPainter, TcxButtonCustomPersistent)

 public:
  explicit TcxButtonPainter(TcxCustomButton* AButton) : TcxButtonCustomPersistent(AButton) {}

  virtual void DrawButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonPart APart, TColor AColor,
                          TcxButtonState AState);
  virtual void DrawDropDownArrow(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawFocusRect(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawParentBackground(core::TcxCanvas* ACanvas, const TRect& R);
  virtual int GetDropDownArrowSize();
  virtual int GetDropDownButtonSize();
  virtual void DrawText(core::TcxCanvas* ACanvas, const String& AText, unsigned AFlags, const TRect& R);
  // Both overloads share one name, so a subclass that overrides just one hides the other for calls
  // made through that subclass. Override both or bring the base name in with a using declaration.
  // Mind the order of arguments: the state comes before the rectangle.
  virtual void DrawText(core::TcxCanvas* ACanvas, const String& AText, unsigned AFlags, TcxButtonState AState,
                        const TRect& R);
  virtual TColor GetDescriptionTextColor(TcxButtonState AState, TColor ADefaultColor);
  virtual TPoint GetPressedTextShift();
  virtual TColor GetTextColor(TcxButtonState AState, TColor ADefaultColor);
  virtual void DrawCommandLinkButton(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor, TcxButtonState AState);
  virtual TSize GetCommandLinkGlyphSize();
  virtual TRect GetCommandLinkMargins();
  virtual void DrawSpeedButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonPart APart, TColor AColor,
                               TcxButtonState AState);

  // Always 0, so combining it with other text flags adds nothing for right-to-left reading.
  unsigned GetBiDiFlags() const { return 0; }
  // This and the two getters below look the object up through the button at each call. The adapter
  // has no fields of its own, so a change of look-and-feel leaves nothing here to refresh.
  lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() const;
  lookandfeel::TcxLookAndFeelStyle GetLookAndFeelStyle() const;
  TcxButtonViewInfo* GetViewInfo() const;
};

// Calculate returns nothing: its outcome is what it writes into the view info, where the drawing
// code finds it. Code that needs a rectangle later must read it there and not from the calculator.
class TcxButtonCustomLayoutCalculator : public TcxButtonCustomPersistent {
  RTL_CLASS(TcxButtonCustomLayoutCalculator, TcxButtonCustomPersistent)

 public:
  explicit TcxButtonCustomLayoutCalculator(TcxCustomButton* AButton) : TcxButtonCustomPersistent(AButton) {}
  virtual void Calculate() = 0;

 protected:
  TcxButtonViewInfo* GetViewInfo() const;
  TcxButtonPainter* GetPainter() const;
  TcxButtonImageOptions* GetOptionsImage() const;
};

// Splits the work into virtual steps that pass values on through FMargin, FSpacing and
// FTextAreaSize. An override has to leave these set, because the steps that place the glyph and
// the text depend on them.
class TcxButtonStandardLayoutCalculator : public TcxButtonCustomLayoutCalculator {
  RTL_CLASS(TcxButtonStandardLayoutCalculator, TcxButtonCustomLayoutCalculator)

 public:
  explicit TcxButtonStandardLayoutCalculator(TcxCustomButton* AButton) : TcxButtonCustomLayoutCalculator(AButton) {}
  void Calculate() override;

  int Margin() const { return FMargin; }
  int Spacing() const { return FSpacing; }
  TSize TextAreaSize() const { return FTextAreaSize; }

 protected:
  virtual void CalculateDropDownArrowRect();
  virtual void CalculateGlyphPosition(const TRect& R);
  // The rectangle comes by value, so an override can shrink or shift its own copy without
  // disturbing the caller's.
  virtual void CalculateLayout(TRect R);
  // The last two arguments are references because they carry the results. The options use -1 to
  // ask for an automatic distance, which cannot be used as a coordinate offset as it stands.
  virtual void CalculateMargins(const TRect& R, int& AMargin, int& ASpacing);
  virtual void CalculateTextAreaBounds(const TRect& R, TRect& ATextRect);
  virtual void CalculateTextAreaLayout(const TRect& ATextRect);
  virtual void CalculateTextAreaSize(const TRect& R);
  virtual TRect GetTextOffsets();

  // The glyph position has no field here; it is kept in the view info as FGlyphPos.
  TPoint GetGlyphPos() const;
  void SetGlyphPos(const TPoint& AValue);
  TSize GetGlyphSize() const;
  ui::TButtonLayout GetLayout() const;
  // The measuring rectangle of the caption: the content's width less the
  // offsets and, beside a glyph, the glyph, the spacing and the margin.
  TRect measuringRect(const TRect& R, const TRect& AOffsets) const;

  // Working values of this calculation, kept apart from the margin and spacing in the image
  // options so that an automatic -1 there is not overwritten.
  int FMargin = 0;
  int FSpacing = 0;
  TSize FTextAreaSize{};
};

// Reuses the standard Calculate, margins, glyph position and text bounds, and replaces the steps
// for the arrow, the overall layout, the text and its offsets. A change to the standard steps it
// inherits therefore affects this kind as well.
class TcxButtonOfficeDropDownLayoutCalculator : public TcxButtonStandardLayoutCalculator {
  RTL_CLASS(TcxButtonOfficeDropDownLayoutCalculator, TcxButtonStandardLayoutCalculator)

 public:
  explicit TcxButtonOfficeDropDownLayoutCalculator(TcxCustomButton* AButton)
      : TcxButtonStandardLayoutCalculator(AButton) {}

 protected:
  void CalculateDropDownArrowRect() override;
  void CalculateLayout(TRect R) override;
  void CalculateTextAreaLayout(const TRect& ATextRect) override;
  void CalculateTextAreaSize(const TRect& R) override;
  TRect GetTextOffsets() override;

 private:
  // The caption and the description are kept as separate sizes because the inherited FTextAreaSize
  // has room for only one, and each text needs its own rectangle.
  TSize FCaptionSize{};
  TSize FDescriptionSize{};
};

// Derives from the bare base and not from the standard calculator, so none of the standard steps
// run for a command link. Margin and spacing are passed as arguments instead of being kept in
// fields.
class TcxButtonCommandLinkLayoutCalculator : public TcxButtonCustomLayoutCalculator {
  RTL_CLASS(TcxButtonCommandLinkLayoutCalculator, TcxButtonCustomLayoutCalculator)

 public:
  explicit TcxButtonCommandLinkLayoutCalculator(TcxCustomButton* AButton) : TcxButtonCustomLayoutCalculator(AButton) {}
  void Calculate() override;

 protected:
  virtual void CalculateLayout(const TRect& R, int AMargin, int ASpacing);
};

// One frame of the button: its state, fonts, colours and rectangles,
// recalculated before every paint. The fields are public to OnCustomDraw.
class TcxButtonViewInfo : public TcxButtonCustomPersistent {
  RTL_CLASS(TcxButtonViewInfo, TcxButtonCustomPersistent)

 public:
  explicit TcxButtonViewInfo(TcxCustomButton* AButton);
  ~TcxButtonViewInfo() override;

  virtual void Calculate(const TRect& ABounds);
  virtual void Draw(core::TcxCanvas* ACanvas);
  virtual void DrawBackground(core::TcxCanvas* ACanvas);
  virtual TRect GetContentRect(TcxButtonState AState);

  bool CanDrawCaption();
  bool CanDrawGlyph();
  TcxButtonGlyph* GetButtonGlyph() const;
  String GetCaption() const;
  String GetDescription() const;
  TcxButtonState GetDropDownButtonState() const;
  bool HasDropDownButton() const;
  TcxButtonInternalStates GetInternalState() const;
  TcxButtonKind GetKind() const;
  TcxButtonImageOptions* GetOptionsImage() const;
  TcxSpeedButtonOptions* GetSpeedButtonOptions() const;
  bool NeedDrawDropDownArrow() const;
  bool NeedDrawFocusRect();
  bool GetIsDrawOnGlass() const;
  virtual unsigned GetCaptionDrawTextFlags();
  virtual unsigned GetDescriptionDrawTextFlags();
  TcxButtonPainter* Painter() const { return FPainter.get(); }

  TColor FColor = ui::clDefault;
  // The frame has font objects of its own, so a size or style set for one frame does not alter the
  // button's Font property.
  rtl::OwnedPtr<ui::TFont> FDescriptionFont;
  rtl::OwnedPtr<ui::TFont> FFont;
  // The layout used for this frame. CheckLayout can correct it through its reference argument, so
  // read this and not the image options when placing or drawing.
  ui::TButtonLayout FLayout = ui::blGlyphLeft;
  TRect FBounds{}, FButtonRect{}, FCaptionRect{}, FDescriptionRect{}, FDropDownArrowRect{}, FDropDownButtonRect{};
  TPoint FGlyphPos{};
  TcxButtonState FState = TcxButtonState::cxbsNormal;

 protected:
  virtual void CalculateButtonParts();
  virtual void CalculateContentLayout();
  // The caller owns the calculator it gets, and the view info has no field for it. Whatever must
  // outlast the calculation belongs in the view info. A new button kind needs a choice made here.
  virtual std::unique_ptr<TcxButtonCustomLayoutCalculator> CreateLayoutCalculator(TcxButtonKind AKind);
  virtual std::unique_ptr<TcxButtonPainter> CreatePainter();
  virtual void CheckLayout(ui::TButtonLayout& ALayout);
  virtual void DrawContent(core::TcxCanvas* ACanvas);
  virtual void InitializeFont();

 private:
  // Kept with the view info from frame to frame, unlike the layout calculators.
  rtl::OwnedPtr<TcxButtonPainter> FPainter;
};

// --- the button ---------------------------------------------------------------------------------
class TcxCustomButton;

using TcxButtonDropDownMenuPopupEvent =
    rtl::Method<void(rtl::TObject* Sender, ui::TPopupMenu*& APopupMenu, bool& AHandled)>;
using TcxButtonDropDownMenuPopupExEvent =
    rtl::Method<void(rtl::TObject* Sender, rtl::TComponent*& APopupMenu, bool& AHandled)>;
using TcxButtonGetDrawParamsEvent =
    rtl::Method<void(TcxCustomButton* Sender, TcxButtonState AState, TColor& AColor, ui::TFont* AFont)>;
using TcxButtonCustomDrawEvent =
    rtl::Method<void(rtl::TObject* Sender, core::TcxCanvas* ACanvas, TcxButtonViewInfo* AViewInfo, bool& AHandled)>;
using TcxButtonContextPopupEvent = rtl::Method<void(rtl::TObject* Sender, const TPoint& MousePos, bool& Handled)>;

// Carries the action's Checked, GroupIndex and ImageIndex over to the button. With an action
// attached SetDown has no effect, so this link is how the down state follows Checked.
class TcxButtonActionLink : public ui::TButtonActionLink {
  RTL_CLASS(TcxButtonActionLink, ui::TButtonActionLink)

 public:
  explicit TcxButtonActionLink(ui::TControl* AClient) : ui::TButtonActionLink(AClient) {}
  ~TcxButtonActionLink() override;

  bool IsImageIndexLinked() override;
  void SetChecked(bool AValue) override;
  void SetGroupIndex(int AValue) override;
  void SetImageIndex(int AValue) override;

 private:
  TcxCustomButton* button() const;
};

// Owns its companions and takes part in fading, look-and-feel and mouse tracking through the
// interfaces it implements. The setters for its sub-objects copy into the existing object and do
// not replace it, so pointers from Colors() or OptionsImage() stay valid after an assignment.
class TcxCustomButton : public ui::TCustomButton,
                        public lookandfeel::IdxFadingObject,
                        public lookandfeel::IcxLookAndFeelContainer,
                        public lookandfeel::IdxSkinSupport,
                        public lookandfeel::IcxMouseTrackingCaller {
  RTL_CLASS(TcxCustomButton, ui::TCustomButton)

 public:
  explicit TcxCustomButton(rtl::TComponent* AOwner);
  ~TcxCustomButton() override;

  void Click() override;
  bool CanFocus() override;
  void Dispatch(void* message) override;
  virtual TSize GetOptimalSize();

  TcxButtonKind Kind() const { return FKind; }
  void SetKind(TcxButtonKind AValue);
  TcxButtonPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TcxButtonPaintStyle AValue);
  TcxButtonColors* Colors() const { return FColors.get(); }
  // Copies the settings and keeps its own object; AValue stays with the caller.
  void SetColors(TcxButtonColors* AValue) { FColors->Assign(AValue); }
  bool IsColorsStored() const { return !FColors->AssignedColors().empty(); }
  TcxButtonImageOptions* OptionsImage() const { return FOptionsImage.get(); }
  void SetOptionsImage(TcxButtonImageOptions* AValue) { FOptionsImage->Assign(AValue); }
  TcxSpeedButtonOptions* SpeedButtonOptions() const { return FSpeedButtonOptions.get(); }
  void SetSpeedButtonOptions(TcxSpeedButtonOptions* AValue) { FSpeedButtonOptions->Assign(AValue); }
  lookandfeel::TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(lookandfeel::TcxLookAndFeel* AValue) { FLookAndFeel->Assign(AValue); }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& AValue);
  // A second name for the same string: setting either this or Description changes both, and the
  // later value wins.
  const String& CommandLinkHint() const { return FDescription; }
  void SetCommandLinkHint(const String& AValue) { SetDescription(AValue); }
  // Typed as a plain component and not as TPopupMenu, so that other kinds of menu can be attached
  // too.
  rtl::TComponent* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(rtl::TComponent* AValue);
  rtl::TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(rtl::TComponent* AValue);
  ui::TPopupAlignment PopupAlignment() const { return FPopupAlignment; }
  // Only stores the value and asks for no repaint, since the alignment matters when a menu opens
  // and not in how the button looks.
  void SetPopupAlignment(ui::TPopupAlignment AValue) { FPopupAlignment = AValue; }
  bool UseSystemPaint() const { return FUseSystemPaint; }
  void SetUseSystemPaint(bool AValue);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool AValue);

  // Forwarded to OptionsImage and SpeedButtonOptions.
  ui::TBitmap* Glyph() const { return FOptionsImage->Glyph(); }
  void SetGlyph(ui::TBitmap* AValue) { FOptionsImage->SetGlyph(AValue); }
  ui::TButtonLayout Layout() const { return FOptionsImage->Layout(); }
  void SetLayout(ui::TButtonLayout AValue) { FOptionsImage->SetLayout(AValue); }
  int Margin() const { return FOptionsImage->Margin(); }
  void SetMargin(int AValue) { FOptionsImage->SetMargin(AValue); }
  int NumGlyphs() const { return FOptionsImage->NumGlyphs(); }
  void SetNumGlyphs(int AValue) { FOptionsImage->SetNumGlyphs(AValue); }
  int Spacing() const { return FOptionsImage->Spacing(); }
  void SetSpacing(int AValue) { FOptionsImage->SetSpacing(AValue); }
  bool CanBeFocused() const { return FSpeedButtonOptions->CanBeFocused(); }
  void SetCanBeFocused(bool AValue) { FSpeedButtonOptions->SetCanBeFocused(AValue); }
  int GroupIndex() const { return FSpeedButtonOptions->GroupIndex(); }
  void SetGroupIndex(int AValue) { FSpeedButtonOptions->SetGroupIndex(AValue); }
  bool Down() const { return FSpeedButtonOptions->Down(); }
  void SetDown(bool AValue) { FSpeedButtonOptions->SetDown(AValue); }
  bool AllowAllUp() const { return FSpeedButtonOptions->AllowAllUp(); }
  void SetAllowAllUp(bool AValue) { FSpeedButtonOptions->SetAllowAllUp(AValue); }

  // Queries of the companions.
  TcxButtonState GetButtonState();
  bool GetDown() const { return FInternalState.contains(TcxButtonInternalState::bisDown); }
  bool GetCanBeFocused() const;
  int GetGroupIndex() const;
  bool GetSpeedButtonMode() const;
  bool CanHotTrack();
  TRect GetMenuButtonBounds();
  lookandfeel::TcxCustomLookAndFeelPainter* GetPainter() const;
  bool IsDesigning() const;
  bool IsDefaultStyle() const { return FIsDefaultStyle; }
  TcxButtonInternalStates InternalState() const { return FInternalState; }
  // Takes the whole set, not a single flag, so start from InternalState() and change what is
  // needed. If the button is down and hot, 1 + 2 = 3, passing bisDown alone gives 1 and loses the
  // hot state.
  void SetInternalState(TcxButtonInternalStates AValue);
  TcxButtonGlyph* GlyphObject() const { return FGlyph.get(); }
  TcxButtonViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool IsDropDownMenuClosing() const { return FIsDropDownMenuClosing; }
  void UpdateImageInfo();

  // IdxFadingObject
  bool CanFade() override;
  // Only asks for a repaint, so each step of a fade is drawn by the normal paint path and not
  // directly from here.
  void DrawFadeImage() override { Invalidate(); }
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;
  // IcxLookAndFeelContainer
  lookandfeel::TcxLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }
  // IcxMouseTrackingCaller
  void MouseLeave() override;

  // The menu is passed as a reference to the pointer, so a handler can put another menu in its
  // place. This event deals in TPopupMenu, the one below in any component.
  TcxButtonDropDownMenuPopupEvent OnDropDownMenuPopup;
  TcxButtonDropDownMenuPopupExEvent OnDropDownMenuPopupEx;
  TcxButtonGetDrawParamsEvent OnGetDrawParams;
  TcxButtonCustomDrawEvent OnCustomDraw;
  TcxButtonContextPopupEvent OnContextPopup;

  static void Published(rtl::PropTable<TcxCustomButton>& p);

 protected:
  // These companions change or query protected and private parts of the button, so renaming such
  // members can break them too.
  friend class TcxSpeedButtonOptions;
  friend class TcxButtonActionLink;
  friend class TcxButtonViewInfo;
  // This and the other factories let a subclass supply its own companion. The result must not be
  // null: inline forwarders such as Glyph() use FOptionsImage without a check.
  virtual std::unique_ptr<TcxButtonImageOptions> CreateOptionsImage();
  virtual std::unique_ptr<TcxButtonViewInfo> CreateViewInfo();
  // The colour comes as a reference and the font as a pointer, so a handler changes both in place
  // and nothing needs to be returned.
  virtual void DoGetDrawParams(TcxButtonState AState, TColor& AColor, ui::TFont* AFont);
  virtual bool DoDropDownMenuPopup(rtl::TComponent*& AMenu);
  virtual bool DoOnDropDownMenuPopup(ui::TPopupMenu*& AMenu);
  virtual bool DoOnDropDownMenuPopupEx(rtl::TComponent*& AMenu);
  virtual bool DoShowPopupMenu(rtl::TComponent* AMenu, int X, int Y);
  virtual bool GetAllowSpeedButtonOptions() const;
  virtual std::unique_ptr<TcxButtonGlyph> CreateGlyph();
  virtual bool StandardButton() const { return false; }
  virtual void MouseEnter();
  virtual void DoContextPopup(const TPoint& MousePos, bool& Handled);

  // Ties the platform's checked state to bisDown. Writing goes through SetDown, so the rule that
  // an attached action takes precedence holds here as well.
  bool GetChecked() override { return GetDown(); }
  void SetChecked(bool AValue) override { SetDown(AValue); }
  void SetButtonStyle(bool ADefault) override;
  // The menus and the image list are borrowed components that can be freed before the button. This
  // call is where their pointers can be cleared in time.
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  bool UpdateAction(ui::TBasicAction* Action) override;
  void WndProc(ui::TMessage& Message) override;
  void CreateHandle() override;
  void CreateParams(ui::TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void DefaultHandler(void* Message) override;
  void DblClick() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(ui::TMessage& m) override;
  void CMMouseLeave(ui::TMessage& m) override;
  void CMEnabledChanged(ui::TMessage& m) override;
  void CMFontChanged(ui::TMessage& m) override;
  void CMTextChanged(ui::TMessage& m) override;
  void ActionChange(rtl::TObject* Sender, bool CheckDefaults) override;
  std::unique_ptr<ui::TControlActionLink> CreateActionLink() override;

  // Entry point for the platform's owner-draw request. Draw receives only a device context, so
  // anything else it needs from the item, such as its state flags, has to be taken over before
  // Draw is called.
  void DrawItem(const win::DRAWITEMSTRUCT& AItem);
  void Draw(gdi::HDC ADC);
  void DoDropDownMenu();
  void CheckPressedState(const TPoint& P);
  void CheckShowMenu(const TPoint& P);

 private:
  void GlyphChanged(rtl::TObject* Sender);
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues);
  void CheckFading(TcxButtonState AOld, TcxButtonState ANew);
  // Neither this nor the other message handlers below override a virtual, so a message reaches
  // them only when the button's own dispatching calls them. A new handler needs a new case there.
  void CMButtonPressed(ui::TMessage& m);
  void CMDropDownPopupMenu();
  void CMCloseUpPopupMenu();
  void WMContextMenu(ui::TMessage& m);
  // Windows sends this when the mouse capture is lost. The release of the button may then go to
  // another window, so MouseUp alone cannot be relied on to end a press.
  void WMCaptureChanged(ui::TMessage& m);
  // Serves a menu pointer that is being exchanged. AOld is null the first time a menu is set, and
  // ANew is null when the menu is removed.
  void changeFreeNotification(rtl::TComponent* AOld, rtl::TComponent* ANew);

  // Members are destroyed in reverse order of declaration unless the destructor releases them
  // earlier: FCanvas goes before FControlCanvas, and FViewInfo goes last. Keep this in mind before
  // moving a member that another one uses.
  rtl::OwnedPtr<TcxButtonViewInfo> FViewInfo;
  rtl::OwnedPtr<TcxButtonColors> FColors;
  rtl::OwnedPtr<ui::TControlCanvas> FControlCanvas;
  rtl::OwnedPtr<core::TcxCanvas> FCanvas;
  String FDescription;
  // Borrowed, as is FPopupMenu below. The two are independent, and either may be null.
  rtl::TComponent* FDropDownMenu = nullptr;
  rtl::OwnedPtr<TcxButtonGlyph> FGlyph;
  TcxButtonInternalStates FInternalState;
  bool FIsDropDownMenuClosing = false;
  bool FIsDefaultStyle = false;
  bool FIsPaintDefault = false;
  bool FIsPaintPressed = false;
  TcxButtonKind FKind = TcxButtonKind::cxbkStandard;
  rtl::OwnedPtr<lookandfeel::TcxLookAndFeel> FLookAndFeel;
  rtl::OwnedPtr<TcxButtonImageOptions> FOptionsImage;
  TcxButtonPaintStyle FPaintStyle = TcxButtonPaintStyle::bpsDefault;
  ui::TPopupAlignment FPopupAlignment = ui::paLeft;
  rtl::TComponent* FPopupMenu = nullptr;
  bool FShowFocusRect = true;
  rtl::OwnedPtr<TcxSpeedButtonOptions> FSpeedButtonOptions;
  bool FUseSystemPaint = false;
};

// Adds no behaviour of its own; it is the class to create, while shared changes belong in
// TcxCustomButton.
class TcxButton : public TcxCustomButton {
  RTL_CLASS(TcxButton, TcxCustomButton)

 public:
  explicit TcxButton(rtl::TComponent* AOwner) : TcxCustomButton(AOwner) {}
};

}  // namespace editors
