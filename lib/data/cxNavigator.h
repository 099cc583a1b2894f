#pragma once
// The data navigator: a row of small buttons (first, prior page, prior,
// next, next page, last, insert, append, delete, edit, post, cancel,
// refresh, save and go to bookmark, filter, then the user's own) with an
// optional info panel showing "record N of M".
//
// The model (buttons, their settings, default hints, the enabling rules, the
// click actions with the delete confirmation, the info panel's text) talks to
// its host through interfaces: the host's data state and actions come through
// `IcxNavigator`, its geometry, canvas and change reports through
// `IcxNavigatorOwner`. The view info (`TcxNavigatorViewInfo`) measures and
// places the buttons inside the host's bounds, paints them through the
// look-and-feel painter and tracks the mouse, repeating Prior and Next while
// they are held. The in-place variant sizes itself from its buttons and sits
// beside its host control's horizontal scroll bar.
#include <array>
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/lookandfeel/cxHint.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/image_list.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxCanvas;
class TcxTimer;
}  // namespace core
namespace lookandfeel {
class TcxControl;
class TcxLookAndFeel;
}  // namespace lookandfeel

namespace data {

using rtl::String;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

// --- texts ---------------------------------------------------------------------------------
inline constexpr core::TcxResourceString cxNavigatorHint_First{u"First record"};
inline constexpr core::TcxResourceString cxNavigatorHint_PriorPage{u"Prior page"};
inline constexpr core::TcxResourceString cxNavigatorHint_Prior{u"Prior record"};
inline constexpr core::TcxResourceString cxNavigatorHint_Next{u"Next record"};
inline constexpr core::TcxResourceString cxNavigatorHint_NextPage{u"Next page"};
inline constexpr core::TcxResourceString cxNavigatorHint_Last{u"Last record"};
inline constexpr core::TcxResourceString cxNavigatorHint_Insert{u"Insert record"};
inline constexpr core::TcxResourceString cxNavigatorHint_Append{u"Append record"};
inline constexpr core::TcxResourceString cxNavigatorHint_Delete{u"Delete record"};
inline constexpr core::TcxResourceString cxNavigatorHint_Edit{u"Edit record"};
inline constexpr core::TcxResourceString cxNavigatorHint_Post{u"Post edit"};
inline constexpr core::TcxResourceString cxNavigatorHint_Cancel{u"Cancel edit"};
inline constexpr core::TcxResourceString cxNavigatorHint_Refresh{u"Refresh data"};
inline constexpr core::TcxResourceString cxNavigatorHint_SaveBookmark{u"Save Bookmark"};
inline constexpr core::TcxResourceString cxNavigatorHint_GotoBookmark{u"Goto Bookmark"};
inline constexpr core::TcxResourceString cxNavigatorHint_Filter{u"Filter data"};
inline constexpr core::TcxResourceString cxNavigator_DeleteRecordQuestion{u"Delete record?"};
inline constexpr core::TcxResourceString cxNavigatorInfoPanelDefaultDisplayMask{u"[RecordIndex] of [RecordCount]"};

// --- button indexes ------------------------------------------------------------------------
inline constexpr int NBDI_FIRST = 0;
inline constexpr int NBDI_PRIORPAGE = 1;
inline constexpr int NBDI_PRIOR = 2;
inline constexpr int NBDI_NEXT = 3;
inline constexpr int NBDI_NEXTPAGE = 4;
inline constexpr int NBDI_LAST = 5;
inline constexpr int NBDI_INSERT = 6;
inline constexpr int NBDI_APPEND = 7;
inline constexpr int NBDI_DELETE = 8;
inline constexpr int NBDI_EDIT = 9;
inline constexpr int NBDI_POST = 10;
inline constexpr int NBDI_CANCEL = 11;
inline constexpr int NBDI_REFRESH = 12;
inline constexpr int NBDI_SAVEBOOKMARK = 13;
inline constexpr int NBDI_GOTOBOOKMARK = 14;
inline constexpr int NBDI_FILTER = 15;
inline constexpr int NavigatorButtonCount = 16;

enum class TcxNavigatorChangeType { nctProperties, nctSize, nctLayout };

class TcxCustomNavigatorButtons;
class TcxCustomNavigatorInfoPanel;
class TcxNavigatorControlNotifier;

// --- interfaces ----------------------------------------------------------------------------
// The host's data state and actions.
class IcxNavigator {
 public:
  virtual bool IsActive() = 0;
  virtual bool IsBof() = 0;
  virtual bool IsEof() = 0;
  virtual bool CanInsert() = 0;
  virtual bool CanAppend() = 0;
  virtual bool CanDelete() = 0;
  virtual bool CanEdit() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsBookmarkAvailable() = 0;
  virtual void ClearBookmark() = 0;
  virtual void DoAction(int AButtonIndex) = 0;
  // Asked by hosts that share one notifier or support only some actions;
  // the navigator itself does not use them.
  virtual TcxNavigatorControlNotifier* GetNotifier() { return nullptr; }
  virtual bool IsActionSupported(int AButtonIndex) { return true; }

 protected:
  ~IcxNavigator() = default;
};

class IcxNavigatorRecordPosition {
 public:
  // 0-based.
  virtual int GetRecordIndex() = 0;
  virtual int GetRecordCount() = 0;

 protected:
  ~IcxNavigatorRecordPosition() = default;
};

// The host of the navigator's picture.
class IcxNavigatorOwner {
 public:
  virtual TRect GetNavigatorBounds() = 0;
  virtual TcxCustomNavigatorButtons* GetNavigatorButtons() = 0;
  virtual ui::TCanvas* GetNavigatorCanvas() = 0;
  virtual ui::TWinControl* GetNavigatorControl() = 0;
  virtual bool GetNavigatorFocused() = 0;
  virtual lookandfeel::TcxLookAndFeel* GetNavigatorLookAndFeel() = 0;
  virtual rtl::TComponent* GetNavigatorOwner() = 0;
  virtual bool GetNavigatorShowHint() = 0;
  virtual bool GetNavigatorTabStop() = 0;
  virtual void NavigatorChanged(TcxNavigatorChangeType AChangeType) = 0;
  virtual void NavigatorStateChanged() = 0;
  virtual void RefreshNavigator() = 0;

 protected:
  ~IcxNavigatorOwner() = default;
};

class IcxNavigatorOwner2 : public IcxNavigatorOwner {
 public:
  virtual TcxCustomNavigatorInfoPanel* GetNavigatorInfoPanel() = 0;

 protected:
  ~IcxNavigatorOwner2() = default;
};

// --- the model -----------------------------------------------------------------------------
class TcxNavigatorChildComponent : public rtl::TPersistent {
  RTL_CLASS(TcxNavigatorChildComponent, rtl::TPersistent)

 public:
  explicit TcxNavigatorChildComponent(IcxNavigatorOwner* ANavigator) : FNavigator(ANavigator) {}
  IcxNavigatorOwner* Navigator() const { return FNavigator; }
  rtl::TPersistent* GetOwner() const override;

 protected:
  // With ANeedRefresh the owner recalculates first; the owner hears the
  // change either way.
  void Changed(TcxNavigatorChangeType AChangeType, bool ANeedRefresh);
  bool IsNavigatorEnabled() const;

  IcxNavigatorOwner* FNavigator;
};

using TcxNavigatorButtonClickEvent = rtl::Method<void(rtl::TObject* Sender, int AButtonIndex, bool& ADone)>;

class TcxNavigatorButton : public rtl::TPersistent {
  RTL_CLASS(TcxNavigatorButton, rtl::TPersistent)

 public:
  TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, bool ADefaultVisible);
  void Assign(rtl::TPersistent* ASource) override;
  rtl::TPersistent* GetOwner() const override;

  // OnClick when assigned; otherwise the set's OnButtonClick and, unless
  // that says done, the set's own action.
  void DoClick();

  bool GetInternalEnabled() const;
  String GetInternalHint() const;
  ui::TCustomImageList* GetInternalImages() const;
  int GetInternalImageIndex() const;
  TSize GetImageSize() const;
  bool HasImage() const;
  bool IsCustomButton() const { return FDefaultIndex > NBDI_FILTER; }
  bool IsUserImageListUsed() const;

  TcxCustomNavigatorButtons* Buttons() const { return FButtons; }
  int DefaultIndex() const { return FDefaultIndex; }
  void SetDefaultIndex(int AValue) { FDefaultIndex = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  const String& Hint() const { return FHint; }
  void SetHint(const String& AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  bool IsVisibleStored() const { return FIsVisibleAssigned; }
  const rtl::TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const rtl::TNotifyEvent& AValue);

 protected:
  void Changed(TcxNavigatorChangeType AChangeType, bool ANeedRefresh);

  TcxCustomNavigatorButtons* FButtons;
  int FDefaultIndex = -1;
  bool FDefaultVisible;
  bool FEnabled = true;
  String FHint;
  int FImageIndex = -1;
  bool FIsVisibleAssigned = false;
  bool FVisible;
  rtl::TNotifyEvent FOnClick;
};

class TcxNavigatorCustomButtons;

class TcxNavigatorCustomButton : public rtl::TCollectionItem {
  RTL_CLASS(TcxNavigatorCustomButton, rtl::TCollectionItem)

 public:
  explicit TcxNavigatorCustomButton(rtl::TCollection* ACollection);
  ~TcxNavigatorCustomButton() override;
  void Assign(rtl::TPersistent* ASource) override;

  TcxNavigatorButton* Button() const { return FButton.get(); }
  bool Enabled() const { return FButton->Enabled(); }
  void SetEnabled(bool AValue) { FButton->SetEnabled(AValue); }
  const String& Hint() const { return FButton->Hint(); }
  void SetHint(const String& AValue) { FButton->SetHint(AValue); }
  int ImageIndex() const { return FButton->ImageIndex(); }
  void SetImageIndex(int AValue) { FButton->SetImageIndex(AValue); }
  bool Visible() const { return FButton->Visible(); }
  void SetVisible(bool AValue) { FButton->SetVisible(AValue); }

 private:
  rtl::OwnedPtr<TcxNavigatorButton> FButton;
};

class TcxNavigatorCustomButtons : public rtl::TOwnedCollection {
  RTL_CLASS(TcxNavigatorCustomButtons, rtl::TOwnedCollection)

 public:
  explicit TcxNavigatorCustomButtons(TcxCustomNavigatorButtons* AOwner);
  TcxNavigatorCustomButton* Add() { return static_cast<TcxNavigatorCustomButton*>(rtl::TCollection::Add()); }
  TcxNavigatorCustomButton* Items(int AIndex) const {
    return static_cast<TcxNavigatorCustomButton*>(rtl::TCollection::Items(AIndex));
  }
  TcxCustomNavigatorButtons* Buttons() const { return FButtons; }

 protected:
  void Update(rtl::TCollectionItem* AItem) override;

 private:
  TcxCustomNavigatorButtons* FButtons;
};

class TcxCustomNavigatorButtons : public TcxNavigatorChildComponent {
  RTL_CLASS(TcxCustomNavigatorButtons, TcxNavigatorChildComponent)

 public:
  explicit TcxCustomNavigatorButtons(IcxNavigatorOwner* ANavigator);
  ~TcxCustomNavigatorButtons() override;
  void Assign(rtl::TPersistent* ASource) override;

  virtual void DoButtonClick(int ADefaultIndex) {}
  virtual bool GetButtonEnabled(int ADefaultIndex);
  virtual String GetButtonHint(int ADefaultIndex);
  virtual int GetButtonImageOffset() { return 2; }
  virtual bool IsButtonVisibleByDefault(int AIndex) { return AIndex != NBDI_APPEND; }
  virtual void ReleaseBookmark() {}

  // The custom buttons' collection changed: rebuild the list after index 15.
  void CustomButtonsChanged();
  // Reports a change inside the user image list.
  void ImageListChanged();

  // Every button: the 16 standard ones, then the custom ones.
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TcxNavigatorButton* Buttons(int AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)); }
  TcxNavigatorButton* StandardButton(int AIndex) const { return FStandardButtons.at(static_cast<size_t>(AIndex)).get(); }
  TcxNavigatorButton* First() const { return StandardButton(NBDI_FIRST); }
  TcxNavigatorButton* Prior() const { return StandardButton(NBDI_PRIOR); }
  TcxNavigatorButton* Next() const { return StandardButton(NBDI_NEXT); }
  TcxNavigatorButton* Append() const { return StandardButton(NBDI_APPEND); }
  TcxNavigatorButton* Delete() const { return StandardButton(NBDI_DELETE); }
  TcxNavigatorButton* Filter() const { return StandardButton(NBDI_FILTER); }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool AValue);
  TcxNavigatorCustomButtons* CustomButtons() const { return FCustomButtons.get(); }
  // The user's image list, not owned: the set hears when it changes and
  // when it is freed (then it has none).
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);
  const TcxNavigatorButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TcxNavigatorButtonClickEvent& AValue);

 protected:
  virtual void CreateButtons();
  virtual void DestroyButtons();

  std::vector<TcxNavigatorButton*> FButtons;
  std::array<std::unique_ptr<TcxNavigatorButton>, NavigatorButtonCount> FStandardButtons;
  ui::TCustomImageList* FImages = nullptr;
  rtl::OwnedPtr<ui::TChangeLink> FImageChangeLink;
  // Hears the user list go; the set itself is no component.
  rtl::OwnedPtr<core::TcxFreeNotificator> FImagesNotificator;
  bool FConfirmDelete = true;
  rtl::OwnedPtr<TcxNavigatorCustomButtons> FCustomButtons;
  TcxNavigatorButtonClickEvent FOnButtonClick;

 private:
  void ImageListChange(rtl::TObject* Sender);
  void ImagesFreeNotification(rtl::TComponent* Sender);
};

using TcxNavigatorGetControlEvent = rtl::Method<IcxNavigator*()>;

class TcxNavigatorControlButtons : public TcxCustomNavigatorButtons {
  RTL_CLASS(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)

 public:
  using TcxCustomNavigatorButtons::TcxCustomNavigatorButtons;

  void DoButtonClick(int ADefaultIndex) override;
  bool GetButtonEnabled(int ADefaultIndex) override;
  void ReleaseBookmark() override;

  const TcxNavigatorGetControlEvent& OnGetControl() const { return FOnGetControl; }
  void SetOnGetControl(const TcxNavigatorGetControlEvent& AValue) { FOnGetControl = AValue; }

 protected:
  IcxNavigator* GetNavigator() const { return FOnGetControl ? FOnGetControl() : nullptr; }

 private:
  TcxNavigatorGetControlEvent FOnGetControl;
};

using TcxNavigatorInfoPanelClickEvent = rtl::Method<void(rtl::TObject* Sender, ui::TMouseButton Button)>;
using TcxNavigatorGetRecordPositionEvent = rtl::Method<IcxNavigatorRecordPosition*()>;

// The format of a display mask: every "%" doubled, "[RecordIndex]" becomes
// "%0:s" and "[RecordCount]" "%1:s" (any letter case, once the exact
// spelling occurs); the flags tell which markers occur.
String cxGetNavigatorFormatString(const String& ADisplayMask, bool& AIsNeedRecordIndex, bool& AIsNeedRecordCount);

class TcxCustomNavigatorInfoPanel : public TcxNavigatorChildComponent {
  RTL_CLASS(TcxCustomNavigatorInfoPanel, TcxNavigatorChildComponent)

 public:
  explicit TcxCustomNavigatorInfoPanel(IcxNavigatorOwner* ANavigator);
  void Assign(rtl::TPersistent* ASource) override;

  virtual void DoClick(ui::TMouseButton AButton);
  // The host's colour, font and text colour for the panel.
  virtual core::TcxViewParams GetViewParams() = 0;
  // Empty without a record position.
  virtual String GetFormattedText();
  IcxNavigatorRecordPosition* GetIRecordPosition() const {
    return FOnGetIRecordPosition ? FOnGetIRecordPosition() : nullptr;
  }

  const String& DisplayMask() const { return FDisplayMask; }
  void SetDisplayMask(const String& AValue);
  bool IsDisplayMaskStored() const;
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  int Width() const { return FWidth; }
  void SetWidth(int AValue);
  const TcxNavigatorInfoPanelClickEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TcxNavigatorInfoPanelClickEvent& AValue) { FOnClick = AValue; }
  void SetOnGetIRecordPosition(const TcxNavigatorGetRecordPositionEvent& AValue) { FOnGetIRecordPosition = AValue; }

 private:
  String FDisplayMask;
  String FFormatString;
  bool FIsNeedRecordCount = false;
  bool FIsNeedRecordIndex = false;
  bool FVisible = false;
  TcxNavigatorInfoPanelClickEvent FOnClick;
  TcxNavigatorGetRecordPositionEvent FOnGetIRecordPosition;
  int FWidth = 0;
};

// The navigators of one host, refreshed together when its data state changes.
class TcxNavigatorControlNotifier : public rtl::TObject {
  RTL_CLASS(TcxNavigatorControlNotifier, rtl::TObject)

 public:
  void AddNavigator(IcxNavigatorOwner* ANavigator);
  void RemoveNavigator(IcxNavigatorOwner* ANavigator);
  void RefreshNavigatorButtons();

 private:
  std::vector<IcxNavigatorOwner*> FList;
};

// The built-in glyphs: 22 images of 11 x 11 from the bitmap resource
// "CXNAVIGATORBUTTONS", made on first use.
ui::TCustomImageList* NavigatorImages();
// Frees the glyphs (the data library's stop); the next use makes them again.
void cxNavigatorUnitStop();

// --- the picture ---------------------------------------------------------------------------
class TcxNavigatorViewInfo;

// A button's picture. It is its own fading object (normal and hot faces
// cross-fade) and its own hint object (the hint stays while the pointer is
// on the button).
class TcxNavigatorButtonViewInfo : public core::TcxIUnknownObject,
                                   public lookandfeel::IdxFadingObject,
                                   public lookandfeel::IcxHintableObject {
  RTL_CLASS(TcxNavigatorButtonViewInfo, core::TcxIUnknownObject)

 public:
  TcxNavigatorButtonViewInfo(TcxNavigatorViewInfo* AOwner, TcxNavigatorButton* AButton);
  ~TcxNavigatorButtonViewInfo() override;

  virtual void Calculate();
  virtual void Draw(core::TcxCanvas* ACanvas);
  // Recomputes the state; a change repaints the button, normal to hot fades
  // in, hot to normal fades out, any other change ends a fade.
  void UpdateState();

  // IdxFadingObject: only the native and skin styles fade.
  bool CanFade() override;
  void DrawFadeImage() override;
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;
  // IcxHintableObject
  bool HasHintPoint(const TPoint& P) override;
  bool IsHintAtMousePos() override { return true; }
  bool UseHintHidePause() override { return true; }

  TcxNavigatorButton* Button;
  TRect Bounds;
  bool Enabled = false;
  String Hint;
  int Width() const { return FSize; }
  int Height() const { return FHeight; }
  void SetSize(const TSize& ASize) {
    FSize = ASize.cx;
    FHeight = ASize.cy;
  }
  lookandfeel::TcxButtonState State() const { return FState; }
  // A view info made again for the same button starts from what the last one
  // showed, so that a layout repaints only what changed.
  void TakeOverShown(lookandfeel::TcxButtonState AState, const TRect& AShownBounds) {
    FState = AState;
    FShownBounds = AShownBounds;
  }
  const TRect& ShownBounds() const { return FShownBounds; }
  // After Bounds are set: a button placed elsewhere than it was shown is
  // repainted where it was and where it is.
  void PlacementChanged();
  // Where Draw paints: the bounds, over the border where the button may
  // overlap it.
  TRect PaintedBounds() {
    TRect bounds = Bounds;
    CorrectButtonBounds(bounds);
    return bounds;
  }

 protected:
  virtual lookandfeel::TcxButtonState CalculateState();
  virtual void CorrectButtonBounds(TRect& ABounds);
  virtual void DrawContent(core::TcxCanvas* ACanvas, const TRect& ABounds, lookandfeel::TcxButtonState AState);
  virtual void DrawGlyph(core::TcxCanvas* ACanvas, const TRect& AGlyphRect);
  // What lies behind the button on its host, into a canvas of the bounds' size.
  void DrawBackground(core::TcxCanvas* ACanvas, const TRect& ABounds);

  TcxNavigatorViewInfo* FOwner;
  int FSize = 0;
  int FHeight = 0;
  lookandfeel::TcxButtonState FState = lookandfeel::TcxButtonState::cxbsNormal;
  TRect FShownBounds{};
};

class TcxCustomNavigatorInfoPanelViewInfo : public rtl::TObject {
  RTL_CLASS(TcxCustomNavigatorInfoPanelViewInfo, rtl::TObject)

 public:
  explicit TcxCustomNavigatorInfoPanelViewInfo(TcxNavigatorViewInfo* ANavigatorViewInfo)
      : FNavigatorViewInfo(ANavigatorViewInfo) {}
  void Calculate(const TRect& ABounds, const String& AText) {
    FBounds = ABounds;
    FText = AText;
  }
  void Paint(core::TcxCanvas* ACanvas);
  const TRect& Bounds() const { return FBounds; }
  const String& Text() const { return FText; }
  void SetText(const String& AText) { FText = AText; }

 private:
  String FText;
  TRect FBounds{};
  TcxNavigatorViewInfo* FNavigatorViewInfo;
};

// Shows the hot button's hint in a hint window over the navigator's host
// control, at the mouse cursor below the cursor's picture.
class TcxNavigatorHintHelper : public lookandfeel::TcxControlHintHelper {
  RTL_CLASS(TcxNavigatorHintHelper, lookandfeel::TcxControlHintHelper)

 public:
  explicit TcxNavigatorHintHelper(TcxNavigatorViewInfo* ANavigatorViewInfo)
      : FNavigatorViewInfo(ANavigatorViewInfo) {}
  ui::TControl* GetHintControl() override;

 protected:
  lookandfeel::TcxControl* GetOwnerControl() override;
  ui::TWinControl* GetOwnerWinControl() override;
  TRect GetHintWindowRect(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText,
                          bool AIsHintMultiLine) override;

 private:
  TcxNavigatorViewInfo* FNavigatorViewInfo;
};

class TcxNavigatorViewInfo : public rtl::TObject {
  RTL_CLASS(TcxNavigatorViewInfo, rtl::TObject)

 public:
  TcxNavigatorViewInfo(IcxNavigatorOwner* ANavigatorOwner, bool AIsInplace);
  ~TcxNavigatorViewInfo() override;

  virtual bool CanButtonOverlapBorder() { return false; }
  virtual TSize GetMinButtonSize(int AButtonIndex);
  virtual void Calculate();

  void CheckCalculate();
  void MakeDirty() { FIsDirty = true; }
  bool IsDirty() const { return FIsDirty; }
  void Paint();
  // After a change of the host's data state: the info panel, then every
  // button's enabled state.
  void Update();
  // Measured for a layout and not placed yet: the placing works out the
  // text and the buttons' states and repaints what changed of them.
  virtual bool IsPlacementPending() { return false; }
  void UpdateInfoPanel();
  void MouseDown(int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(ui::TMouseButton AButton, int X, int Y);
  void MouseLeave();
  // The natural size of the navigator.
  TSize CalculateMinSize();

  TcxNavigatorButtonViewInfo* GetButtonViewInfoAt(const TPoint& APoint) const;
  TcxNavigatorButtonViewInfo* GetButtonViewInfoByButton(TcxNavigatorButton* AButton) const;
  TcxNavigatorButton* GetFocusedButton();
  void SetFocusedButton(TcxNavigatorButton* AButton);
  void InvalidateButton(TcxNavigatorButtonViewInfo* AButton);
  void InvalidateRect(const TRect& R);
  // The 32-bit picture a button is drawn into before it goes on the host,
  // one for every button and paint, sized AWidth x AHeight.
  ui::TBitmap* ButtonPicture(int AWidth, int AHeight);
  // What the buttons showed: their states and places. A host that makes its
  // navigator's view info again with each layout hands them to the new one,
  // whose buttons then repaint only where their state or place changes.
  struct ShownButton {
    TcxNavigatorButton* Button = nullptr;
    int DefaultIndex = -1;
    lookandfeel::TcxButtonState State = lookandfeel::TcxButtonState::cxbsNormal;
    TRect Bounds{};
  };
  std::vector<ShownButton> ShownButtons() const;
  void TakeOverShownButtons(std::vector<ShownButton> AShown) { FKeptShown = std::move(AShown); }
  // What the info panel showed, handed over the same way: the panel repaints
  // only when its text or place changes.
  struct ShownInfoPanel {
    bool Known = false;
    String Text;
    TRect Bounds{};
  };
  const ShownInfoPanel& ShownPanel() const { return FShownPanel; }
  void TakeOverShownPanel(const ShownInfoPanel& AShown) { FShownPanel = AShown; }

  IcxNavigatorOwner* NavigatorOwner() const { return FNavigatorOwner; }
  lookandfeel::TcxCustomLookAndFeelPainter* Painter();
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TcxNavigatorButtonViewInfo* Buttons(int AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)).get(); }
  TcxNavigatorButtonViewInfo* HotTrackButtonViewInfo() const { return FHotTrackButtonViewInfo; }
  TcxNavigatorButtonViewInfo* PressedButtonViewInfo() const { return FPressedButtonViewInfo; }
  TcxCustomNavigatorInfoPanelViewInfo* InfoPanelViewInfo() const { return FInfoPanelViewInfo.get(); }
  TcxNavigatorHintHelper* HintHelper() const { return FHintHelper.get(); }
  core::TcxTimer* ButtonPressTimer() const { return FButtonPressTimer; }
  bool HasInfoPanel() { return !GetInfoPanelText().empty(); }
  bool IsInplace() const { return FIsInplace; }
  bool IsSelected() const { return FIsSelected; }
  // How often the info panel's text was measured rather than found among
  // the measures kept (see GetInfoPanelSize).
  int InfoPanelMeasureCount() const { return panelMeasureCount_; }
  // While Paint draws the buttons: what lies behind ABounds (host client
  // coordinates) copied to ACanvas at (0, 0) from the host's parent as it
  // was taken once for every button painted; false outside Paint or for
  // bounds outside what was taken.
  bool DrawTakenBackground(core::TcxCanvas* ACanvas, const TRect& ABounds);

 protected:
  void ValidateButtonsViewInfos();
  // The width used; AHeight grows to the panel's and the buttons' height.
  int CalculateSize(int AAvailableWidth, int& AHeight, int& AInfoWidth, int& AExtra, const String& AText);
  void CalculateBounds(const String& AText, int AInfoWidth, int AExtra, int AHeight);
  void CalculateButtons();
  virtual TRect GetNavigatorBoundsForLayout() { return FNavigatorOwner->GetNavigatorBounds(); }
  TSize GetInfoPanelSize(const String& AText);
  // Measures ASample in AFont (a new canvas's font when null); a fixed width
  // is the width, and only the height is measured.
  TSize MeasureInfoPanel(const String& ASample, ui::TFont* AFont, int AFixedWidth);
  String GetInfoPanelText();
  TcxCustomNavigatorInfoPanel* InfoPanel() const;
  ui::TFont* InfoPanelFont();
  void CheckHint();
  void UpdateSelected();
  // Invalidates where the panel was and is when its text or place changed.
  void InfoPanelChanged();
  void DoButtonPressTimer(rtl::TObject* Sender);
  virtual bool IsLeftMouseButtonDown();

  core::TcxTimer* FButtonPressTimer = nullptr;  // owned through FTimerOwner
  rtl::OwnedPtr<rtl::TComponent> FTimerOwner;
  std::vector<std::unique_ptr<TcxNavigatorButtonViewInfo>> FButtons;
  // Handed over by the host until the buttons' view infos are made.
  std::vector<ShownButton> FKeptShown;
  ShownInfoPanel FShownPanel;
  int FButtonsWidth = 0;
  int FButtonsHeight = 0;
  rtl::OwnedPtr<core::TcxCanvas> FCanvas;
  TcxNavigatorButton* FFocusedButton = nullptr;
  rtl::OwnedPtr<TcxNavigatorHintHelper> FHintHelper;
  TcxNavigatorButtonViewInfo* FHotTrackButtonViewInfo = nullptr;
  bool FInfoPanelPressed = false;
  rtl::OwnedPtr<TcxCustomNavigatorInfoPanelViewInfo> FInfoPanelViewInfo;
  bool FIsDirty = true;
  bool FIsInplace;
  bool FIsSelected = false;
  IcxNavigatorOwner* FNavigatorOwner;
  IcxNavigatorOwner2* FNavigatorOwner2;
  TcxNavigatorButtonViewInfo* FPressedButtonViewInfo = nullptr;

 private:
  // The buttons behind the hot and pressed view infos, found again after
  // the view infos are rebuilt.
  TcxNavigatorButton* hotButton_ = nullptr;
  TcxNavigatorButton* pressedButton_ = nullptr;
  TPoint lastMouse_{-1, -1};
  // The host's parent behind the buttons Paint draws, taken once per paint
  // (a copy of the parent costs as much for one button as for all of them).
  std::unique_ptr<ui::TBitmap> background_;
  TRect backgroundBounds_{};
  // Whether background_ holds what lies behind the buttons of the paint
  // under way.
  bool backgroundTaken_ = false;
  std::unique_ptr<ui::TBitmap> buttonPicture_;
  // The info panel's text is measured on it in the panel's font.
  std::unique_ptr<ui::TBitmap> measure_;
  // The last few measures of the info panel's text: what was measured (the
  // text with its digits made zeros, or the text itself under a fixed
  // width), the fixed width and the font's description it was measured in.
  struct PanelMeasure {
    bool Known = false;
    bool HasFont = false;
    int FixedWidth = 0;
    String Sample;
    gdi::LOGFONTW Font{};
    TSize Size{};
  };
  std::array<PanelMeasure, 3> panelMeasures_{};
  size_t nextPanelMeasure_ = 0;
  int panelMeasureCount_ = 0;
};

// The navigator inside a host control's scroll-bar area.
class TcxInplaceNavigatorViewInfo : public TcxNavigatorViewInfo {
  RTL_CLASS(TcxInplaceNavigatorViewInfo, TcxNavigatorViewInfo)

 public:
  explicit TcxInplaceNavigatorViewInfo(IcxNavigatorOwner* ANavigatorOwner)
      : TcxNavigatorViewInfo(ANavigatorOwner, true) {}

  virtual lookandfeel::TcxControl* GetControl() = 0;
  virtual lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter();
  virtual int GetNavigatorOffset() = 0;
  virtual void UpdateNavigatorSiteBounds(const TRect& ABounds) = 0;
  virtual TRect GetNavigatorBounds();
  // The navigator's size alone, for a host that lays itself out around it
  // before it knows where the navigator goes (beside a scroll bar it places
  // afterwards). Calculate then places the buttons once, where they end up:
  // placed at a passing spot they would repaint there and back.
  void Measure();
  bool IsPlacementPending() override { return measured_; }
  void Calculate() override;
  TSize GetMinButtonSize(int AButtonIndex) override;

  TRect GetNavigatorSiteBounds();
  int GetWidth();
  int GetHeight();
  bool IsNavigatorSizeChanged();
  const TSize& NavigatorSize() const { return FNavigatorSize; }

 protected:
  TRect GetNavigatorBoundsForLayout() override { return GetNavigatorBounds(); }

 private:
  TSize FNavigatorSize{};
  // Measure made the buttons' view infos that Calculate places next, and
  // measured them around this text.
  bool measured_ = false;
  struct {
    String Text;
    int Height = 0, InfoWidth = 0, Extra = 0;
  } FMeasured;
};

}  // namespace data
