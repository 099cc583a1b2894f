#pragma once
// Picture storage shared by the image and BLOB editors: the graphic classes a
// stored picture may be read as, and the conversions between a picture and
// its stored value (the graphic's own stream, optionally after an 8-byte
// header that is recognised on reading and never written).
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/graphic.h"

namespace core {
class TcxImageList;
}  // namespace core

namespace editors_ext {

using rtl::String;
using AnsiString = std::string;

// Built on first use: TBitmap, TIcon, TMetafile, then TdxPNGImage and
// TdxSmartImage when the class registry knows them by name at that moment,
// then TJPEGImage.
const std::vector<ui::TGraphicClass>& GetRegisteredGraphicClasses();
// Appends a class the list does not already hold.
void RegisterGraphicClass(ui::TGraphicClass AGraphicClass);
// The first registered class of that name, letter case ignored; null if none.
ui::TGraphicClass GetGraphicClassByName(const String& AName);
// The first registered class: the default graphic class of the editors'
// properties (null when the list is empty).
ui::TGraphicClass GetDefaultPictureGraphicClass();

// Fills the picture from a stored value. A value that is neither text nor a
// one-dimensional array, one shorter than 8 bytes, or a stream the class
// cannot read clears the picture. A null class reads the stream as a bitmap.
// A graphic equal to the one held (class, size and saved bytes) leaves the
// picture untouched, so that no change is signalled.
void LoadPicture(ui::TPicture* APicture, ui::TGraphicClass AGraphicClass, const rtl::Variant& AValue);
// The graphic's own stream, without header; empty without a graphic or for
// an empty one.
AnsiString SavePicture(ui::TPicture* APicture);

// Unit stop: frees the list (the next use builds it anew).
void cxImageUnitStop();

}  // namespace editors_ext

// ---- the image editor --------------------------------------------------------------------------

#include <functional>
#include <memory>

#include "lib/core/cxImageDraw.h"
#include "lib/core/dxCore.h"
#include "lib/editors_ext/dxZoomTrackBar.h"
#include "platform/ui/menus.h"
#include "platform/rtl/owned.h"

namespace ui {
class TOpenDialog;
}

namespace editors_ext {

using core::TcxImageFitMode;
using core::ifmFill;
using core::ifmFit;
using core::ifmNormal;
using core::ifmProportionalStretch;
using core::ifmStretch;

enum class TcxImageTransparency { gtDefault, gtOpaque, gtTransparent };
enum class TcxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiWebCam, pmiSave, pmiCustom };
using TcxPopupMenuItems = rtl::Set<TcxPopupMenuItem, 8>;

class TcxCustomImage;
class TcxCustomImageProperties;

using TcxImageAssignPictureEvent = rtl::Method<void(rtl::TObject* Sender, ui::TPicture* APicture)>;
// The class a value is read or a paste is stored as (item and record of a
// cell; -1 and null outside a grid).
using TcxImageGraphicClassEvent = rtl::Method<void(rtl::TObject* AItem, int ARecordIndex, bool APastingFromClipboard,
                                                   ui::TGraphicClass& AGraphicClass)>;
using TcxImageEditGraphicClassEvent =
    rtl::Method<void(rtl::TObject* Sender, bool APastingFromClipboard, ui::TGraphicClass& AGraphicClass)>;

class TcxPopupMenuLayout : public rtl::TPersistent {
  RTL_CLASS(TcxPopupMenuLayout, rtl::TPersistent)

 public:
  explicit TcxPopupMenuLayout(TcxCustomImageProperties* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(rtl::TPersistent* Source) override;

  TcxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value);
  const String& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const String& Value);
  // Made on first read; null frees it.
  ui::TBitmap* CustomMenuItemGlyph();
  void SetCustomMenuItemGlyph(ui::TBitmap* Value);
  bool HasCustomMenuItemGlyph() const { return FCustomMenuItemGlyph != nullptr; }

 private:
  void changed();
  TcxCustomImageProperties* FOwner;
  TcxPopupMenuItems FMenuItems{TcxPopupMenuItem::pmiCut,  TcxPopupMenuItem::pmiCopy,   TcxPopupMenuItem::pmiPaste,
                               TcxPopupMenuItem::pmiDelete, TcxPopupMenuItem::pmiLoad, TcxPopupMenuItem::pmiWebCam,
                               TcxPopupMenuItem::pmiSave};
  String FCustomMenuItemCaption;
  ui::OwnedObject<ui::TBitmap> FCustomMenuItemGlyph;
};

class TcxImageZoomingOptions : public rtl::TPersistent {
  RTL_CLASS(TcxImageZoomingOptions, rtl::TPersistent)

 public:
  TcxImageZoomingOptions() = default;
  void Assign(rtl::TPersistent* Source) override;

  // Never below 100.
  int MaxZoom() const { return FMaxZoom; }
  void SetMaxZoom(int Value);
  // 0..100.
  int MinZoom() const { return FMinZoom; }
  void SetMinZoom(int Value);
  // MinZoom..MaxZoom.
  int ZoomPercent() const { return FZoomPercent; }
  void SetZoomPercent(int Value);
  bool ShowZoomTrackBar() const { return FShowZoomTrackBar; }
  void SetShowZoomTrackBar(bool Value);

  rtl::TNotifyEvent OnChange;

 private:
  void changed();
  int FMaxZoom = 500;
  int FMinZoom = 0;
  int FZoomPercent = 100;
  bool FShowZoomTrackBar = false;
};

// Whether an animated picture of the smart-image family runs, and whether
// it loops; other graphics are left alone.
class TcxImageAnimationOptions : public rtl::TPersistent {
  RTL_CLASS(TcxImageAnimationOptions, rtl::TPersistent)

 public:
  explicit TcxImageAnimationOptions(TcxCustomImage* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(rtl::TPersistent* Source) override;

  core::TdxDefaultBoolean Animation() const { return FAnimation; }
  void SetAnimation(core::TdxDefaultBoolean Value);
  core::TdxDefaultBoolean AnimationLoop() const { return FAnimationLoop; }
  void SetAnimationLoop(core::TdxDefaultBoolean Value);
  // Looks at the picture's graphic and configures it when it animates.
  void CheckGraphic(ui::TGraphic* AGraphic);
  // The animated graphic last configured (null when the graphic is of
  // another kind).
  ui::TGraphic* AnimatedGraphic() const { return FAnimatedGraphic; }

 private:
  void apply();
  TcxCustomImage* FOwner;
  core::TdxDefaultBoolean FAnimation = core::TdxDefaultBoolean::bDefault;
  core::TdxDefaultBoolean FAnimationLoop = core::TdxDefaultBoolean::bDefault;
  ui::TGraphic* FAnimatedGraphic = nullptr;
};

class TcxImageViewInfo;

class TcxCustomImageProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TcxCustomImageProperties, editors::TcxCustomEditProperties)

 public:
  explicit TcxCustomImageProperties(rtl::TPersistent* AOwner);
  ~TcxCustomImageProperties() override;
  void AfterConstruction() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  const String& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const String& Value) { FCustomFilter = Value; }
  TcxImageFitMode FitMode() const { return FFitMode; }
  void SetFitMode(TcxImageFitMode Value);
  // Views of FitMode.
  bool Proportional() const { return FFitMode == ifmProportionalStretch || FFitMode == ifmFit; }
  void SetProportional(bool Value) { SetFitModeFrom(Value, Stretch()); }
  bool Stretch() const { return FFitMode == ifmStretch || FFitMode == ifmProportionalStretch; }
  void SetStretch(bool Value) { SetFitModeFrom(Proportional(), Value); }
  ui::TGraphicClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(ui::TGraphicClass Value);
  String GraphicClassName() const;
  // An unknown name leaves the class as it is; an empty one clears it.
  void SetGraphicClassName(const String& Value);
  bool IsGraphicClassNameEmpty() const { return !FGraphicClass; }
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency Value);
  TcxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  int DefaultHeight() const { return 15; }
  TdxCustomZoomTrackBarProperties* ZoomTrackBarProperties() const { return FZoomTrackBarProperties.get(); }
  bool IsPictureNeedsUpdate() const { return FPictureNeedsUpdate; }
  void ClearPictureNeedsUpdate() { FPictureNeedsUpdate = false; }

  virtual TdxCustomZoomTrackBarProperties* CreateZoomBarProperties();
  virtual ui::TGraphicClass GetDefaultGraphicClass();
  // The class of a cell's value: OnGetGraphicClass, else GraphicClass, else
  // the default.
  virtual ui::TGraphicClass GetGraphicClass(rtl::TObject* AItem, int ARecordIndex, bool APastingFromClipboard = false);

  bool CanValidate() override { return true; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  editors::TcxEditSpecialFeatures GetSpecialFeatures() override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  bool IsResetEditClass() override { return true; }
  data::TcxDataEditValueSource GetEditValueSource(bool) override { return data::TcxDataEditValueSource::evsValue; }
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            editors::IcxEditValidationClient* AEdit) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;

  TcxImageAssignPictureEvent OnAssignPicture;
  rtl::TNotifyEvent OnCustomClick;
  TcxImageGraphicClassEvent OnGetGraphicClass;

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomImageProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  void SetFitModeFrom(bool AProportional, bool AStretch);
  String FCaption;
  bool FCenter = true;
  String FCustomFilter;
  TcxImageFitMode FFitMode = ifmFit;
  ui::TGraphicClass FGraphicClass;
  TcxImageTransparency FGraphicTransparency = TcxImageTransparency::gtDefault;
  rtl::OwnedPtr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FShowFocusRect = true;
  bool FPictureNeedsUpdate = false;
  rtl::OwnedPtr<TdxCustomZoomTrackBarProperties> FZoomTrackBarProperties;
};

class TcxImageProperties : public TcxCustomImageProperties {
  RTL_CLASS(TcxImageProperties, TcxCustomImageProperties)

 public:
  using TcxCustomImageProperties::TcxCustomImageProperties;

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxImageProperties(AOwner);
  }
};

class TcxImageViewInfo : public editors::TcxCustomEditViewInfo {
 public:
  using editors::TcxCustomEditViewInfo::TcxCustomEditViewInfo;
  ~TcxImageViewInfo() override;
  void Offset(int DX, int DY) override;
  bool IsRepaintOnStateChangingNeeded() override { return !HasPicture() && !Caption.empty(); }

  bool HasPicture() const { return Picture && Picture->Graphic() && !Picture->Graphic()->Empty(); }
  // The picture's rectangle in the content rectangle (before clipping).
  TRect PictureRect(const TRect& AContent) const;
  // The picture shared with the control, or the view info's own (a cell).
  ui::TPicture* OwnPicture();

  String Caption;
  bool Center = true;
  TcxImageFitMode FitMode = ifmFit;
  ui::TPicture* Picture = nullptr;
  bool ShowFocusRect = false;
  TPoint TopLeft{};
  int ZoomPercent = 100;
  bool Scalable = false;
  bool ShowZoomTrackBar = false;
  rtl::OwnedPtr<TdxCustomZoomTrackBarViewInfo> ZoomTrackBarViewInfo;

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;

 private:
  rtl::OwnedPtr<ui::TPicture> FOwnPicture;
};

class TcxImageViewData : public editors::TcxCustomEditViewData {
  RTL_CLASS(TcxImageViewData, editors::TcxCustomEditViewData)

 public:
  using editors::TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TcxCustomImageProperties* Properties() const {
    return static_cast<TcxCustomImageProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  // The zoom bar's rectangle in a client rectangle.
  static TRect ZoomTrackBarBounds(const TRect& AClient);

 protected:
  ui::TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                       const editors::TcxEditSizeProperties& AEditSizeProperties) override;
};

class TcxCustomImage : public editors::TcxCustomEdit,
                       public IcxTrackBar,
                       public lookandfeel::IdxScrollingControl,
                       public core::IdxZoomClient {
  RTL_CLASS(TcxCustomImage, editors::TcxCustomEdit)

 public:
  explicit TcxCustomImage(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomImage() override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;

  TcxCustomImageProperties* ActiveProperties() {
    return static_cast<TcxCustomImageProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomImageProperties* Properties() const {
    return static_cast<TcxCustomImageProperties*>(editors::TcxCustomEdit::Properties());
  }
  TcxImageViewInfo* ViewInfo() const { return static_cast<TcxImageViewInfo*>(editors::TcxCustomEdit::ViewInfo()); }

  ui::TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(ui::TPicture* Value) { FPicture->Assign(Value); }
  TcxImageZoomingOptions* ZoomingOptions() const { return FZoomingOptions.get(); }
  TcxImageAnimationOptions* AnimationOptions() const { return FAnimationOptions.get(); }
  int EffectiveZoom() const { return FZoomPercent; }
  const TPoint& TopLeft() const { return FTopLeft; }

  Variant GetEditValue() override;
  bool CanFocus() override { return editors::TcxCustomEdit::CanFocus(); }

  // The popup menu's actions.
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  virtual bool CanPasteFromClipboard();
  void EditAndClear();
  void LoadFromFile();
  void SaveToFile();
  void AssignFromWebCam();
  virtual void CustomClick();
  void IncZoomPercent();
  void DecZoomPercent();

  // The built-in menu: made on first use, captions, visibility and enabling
  // brought up to date by PreparePopup. Items carry their action as Tag.
  ui::TPopupMenu* PopupMenuOfImage() const { return FPopupMenu; }
  void PreparePopup();
  // Shows the built-in menu at a client point ((-1, -1): from the keyboard,
  // at (10, 10)); false when the standard handling applies.
  bool DoContextPopup(const TPoint& AClientPoint);
  // Where the last built-in menu was asked to appear (screen).
  TPoint LastPopupPoint() const { return FLastPopupPoint; }
  // Whether the zoom bar shows now.
  bool IsZoomTrackBarShown();
  bool IsScalingAllowed();
  // A file dialog of Load or Save is open on this editor; the editor counts
  // as focused meanwhile.
  bool IsDialogShown() const { return FDialogShown; }
  // Load, Save or the camera runs on this editor (its dialog, or the
  // messages processed after it): it must not be freed now.
  bool IsActionRunning() const { return FActionDepth > 0; }

  TcxImageEditGraphicClassEvent OnGetGraphicClass;

  // ---- IcxTrackBar (the zoom bar)
  TcxCustomTrackBarProperties* GetActiveProperties() override { return ActiveProperties()->ZoomTrackBarProperties(); }
  bool IsInplace() override { return editors::TcxCustomEdit::IsInplace(); }
  TPoint GetMouseDownPos() override { return FMouseDownPos; }
  int GetPosition() override { return FZoomPercent; }
  TcxCustomTrackBarProperties* GetProperties() override { return ActiveProperties()->ZoomTrackBarProperties(); }
  TcxCustomTrackBarViewInfo* GetViewInfo() override;
  void SetPosition(int Value) override { FZoomingOptions->SetZoomPercent(Value); }

  // ---- IdxScrollingControl: the zoomed picture as the scrolled content,
  // present only while scroll bars are needed
  int GetLeftPos() override { return FTopLeft.x; }
  void SetLeftPosValue(int AValue) override;
  int GetTopPos() override { return FTopLeft.y; }
  void SetTopPosValue(int AValue) override;
  ui::TSize GetContentSizeValue() override;
  lookandfeel::TcxControl* GetInstance() override { return this; }
  // ---- IdxZoomClient: a zoom gesture changes the zoom by a quarter of its distance.
  void Zoom(int ADelta, bool& AHandled) override;
  // Not centred, in normal size, with a picture: the picture may be larger
  // than the client and is scrolled.
  bool IsScrollbarsNeeded();
  // The zoom checked, the bars brought up to date and the position reset
  // to the top left or kept within the content.
  void CheckScrollbars(bool AReset);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxImageProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxImageProperties::classInfo(); }
  void Initialize() override;
  void InitializeViewData(editors::TcxCustomEditViewData* AViewData) override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  bool NeedsInvokeAfterKeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  bool DoMouseWheel(ui::TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  bool IsContainerFocused() override;
  void WndProc(ui::TMessage& Message) override;
  void Resize() override;
  // A standalone editor keeps its bars, shown only while the picture needs them.
  bool NeedsScrollBars() override { return !editors::TcxCustomEdit::IsInplace(); }
  void InitScrollBarsParameters() override;
  void Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) override;
  bool IsDefaultGesture(int AGestureID) override;

  virtual void SetupZoomTrackBarProperties();
  virtual void ZoomingOptionsChangedHandler(rtl::TObject* Sender);
  virtual void DoPictureLoadedFromFile(const String& AFileName) {}
  // Called as a file dialog opens (true) and once it is closed (false).
  virtual void DialogShowing(bool AShown) {}
  virtual ui::TGraphicClass GetGraphicClass(bool APastingFromClipboard = false);
  void PictureChanged(rtl::TObject* Sender);

 private:
  void CheckZoomPercent();
  void MenuItemClick(rtl::TObject* Sender);
  void DoClosePopup(editors::TcxEditCloseUpReason AReason);
  bool CanModifyPicture();
  // Runs an action as the user's, so its change counts as a modification.
  void UserAction(const std::function<void()>& AAction);
  bool IsOverZoomBar(const TPoint& P);
  // Runs a file dialog with the dialog-shown flag set.
  bool ExecuteDialog(ui::TOpenDialog& ADialog);

  rtl::OwnedPtr<ui::TPicture> FPicture;
  rtl::OwnedPtr<TcxImageZoomingOptions> FZoomingOptions;
  rtl::OwnedPtr<TcxImageAnimationOptions> FAnimationOptions;
  rtl::OwnedPtr<TdxZoomTrackBarController> FZoomTrackBarController;
  ui::TPopupMenu* FPopupMenu = nullptr;
  TPoint FLastPopupPoint{};
  TPoint FDragPoint{-1000000, -1000000};
  TPoint FMouseDownPos{};
  TPoint FTopLeft{};
  int FZoomPercent = 0;
  bool FMouseOver = false;
  bool FZoomBarSliding = false;
  bool FDialogShown = false;
  int FActionDepth = 0;
};

class TcxImage : public TcxCustomImage {
  RTL_CLASS(TcxImage, TcxCustomImage)

 public:
  using TcxCustomImage::TcxCustomImage;
  TcxImageProperties* Properties() const {
    return static_cast<TcxImageProperties*>(editors::TcxCustomEdit::Properties());
  }
};

class TcxEditRepositoryImageItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryImageItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryImageItem>& p) {
    p.Object("Properties", &TcxEditRepositoryImageItem::Properties, &TcxEditRepositoryImageItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxImageProperties* Properties() const {
    return static_cast<TcxImageProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxImageProperties>(this); }
};

// The pictures of the built-in menu, shared by every picture editor: cut,
// copy, paste, delete, load, camera and save at indices 0 to 6 (16 x 16).
// Made on first use; the unit's stop frees it.
core::TcxImageList* cxImageMenuImages();

// The unit's start registers the editor kind; its stop removes it and frees
// the graphic class list and the menu pictures.
void cxImageEditUnitStart();
void cxImageEditUnitStop();

}  // namespace editors_ext
