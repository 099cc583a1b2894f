// The image editor: properties, view data and view info, the control with
// its menu, clipboard, file and camera actions and the zoom.
#include <algorithm>
#include <cmath>

#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxImageList.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/dxCameraControl.h"
#include "lib/editors_ext/dxCameraDialog.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/images.h"
#include "platform/ui/metafile.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"

namespace editors_ext {
namespace {

// In the shared list's order; a menu item's action tag is its index here.
constexpr const char16_t* kMenuImageNames[] = {
    u"CXMENUIMAGE_CUT",  u"CXMENUIMAGE_COPY",   u"CXMENUIMAGE_PASTE", u"CXMENUIMAGE_DELETE",
    u"CXMENUIMAGE_LOAD", u"CXMENUIMAGE_WEBCAM", u"CXMENUIMAGE_SAVE",
};

// Built on first use and returned by reference, so cxImageMenuImages can fill the same slot that
// cxImageEditUnitStop later empties.
std::unique_ptr<core::TcxImageList>& menuImages() {
  static std::unique_ptr<core::TcxImageList> images;
  return images;
}

// Marks "no drag in progress" in FDragPoint. It lies far outside any client area, so MouseMove can
// compare against it without mistaking a real position for it.
const TPoint kImageInvalidPoint{-1000000, -1000000};

}  // namespace

// ---- menu layout and zooming options ------------------------------------------------------------

void TcxPopupMenuLayout::changed() {
  // A layout without an owner is allowed; its changes are then simply not reported.
  if (FOwner) FOwner->Changed();
}

void TcxPopupMenuLayout::SetMenuItems(TcxPopupMenuItems Value) {
  if (FMenuItems == Value) return;
  FMenuItems = Value;
  changed();
}

void TcxPopupMenuLayout::SetCustomMenuItemCaption(const String& Value) {
  if (FCustomMenuItemCaption == Value) return;
  FCustomMenuItemCaption = Value;
  changed();
}

// Asking for the glyph creates an empty bitmap when there is none. Code that only wants to know
// whether a glyph exists must use HasCustomMenuItemGlyph, as PreparePopup does.
ui::TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph.reset(rtl::Create<ui::TBitmap>());
  return FCustomMenuItemGlyph.get();
}

// Null drops the glyph; otherwise the contents are copied into the layout's own bitmap and the
// caller keeps Value. Bitmaps are not compared, so unlike the other setters this one reports a
// change on each call.
void TcxPopupMenuLayout::SetCustomMenuItemGlyph(ui::TBitmap* Value) {
  if (!Value)
    FCustomMenuItemGlyph.reset();
  else
    CustomMenuItemGlyph()->Assign(Value);
  changed();
}

void TcxPopupMenuLayout::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TcxPopupMenuLayout*>(Source);
  if (!s) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  // The first two fields are written directly because the glyph setter at the end calls changed()
  // in any case, which gives one notification for the whole copy. The source's pointer is read
  // directly so that the source is not made to create an empty bitmap.
  FMenuItems = s->FMenuItems;
  FCustomMenuItemCaption = s->FCustomMenuItemCaption;
  SetCustomMenuItemGlyph(s->FCustomMenuItemGlyph.get());
}

void TcxImageZoomingOptions::changed() {
  if (OnChange) OnChange(this);
}

// The maximum never drops below 100 and SetMinZoom keeps the minimum within 0 to 100, so 100
// percent stays a legal zoom. The current zoom is then fitted to the new limit: with a zoom of
// 300, lowering the maximum from 400 to 200 brings the zoom to 200. In that case OnChange fires
// twice, once for the zoom and once for the limit.
void TcxImageZoomingOptions::SetMaxZoom(int Value) {
  Value = std::max(Value, 100);
  if (Value == FMaxZoom) return;
  FMaxZoom = Value;
  SetZoomPercent(FZoomPercent);
  changed();
}

void TcxImageZoomingOptions::SetMinZoom(int Value) {
  Value = std::clamp(Value, 0, 100);
  if (Value == FMinZoom) return;
  FMinZoom = Value;
  // Raising the minimum can push the current zoom up, for example from 20 to 50 when the minimum
  // becomes 50.
  SetZoomPercent(FZoomPercent);
  changed();
}

void TcxImageZoomingOptions::SetZoomPercent(int Value) {
  // The clamp needs FMinZoom <= FMaxZoom, which the two limit setters keep by meeting at 100. The
  // comparison comes after the clamp, so asking for more at the limit neither changes anything nor
  // notifies.
  Value = std::max(0, std::clamp(Value, FMinZoom, FMaxZoom));
  if (Value == FZoomPercent) return;
  FZoomPercent = Value;
  changed();
}

void TcxImageZoomingOptions::SetShowZoomTrackBar(bool Value) {
  if (Value == FShowZoomTrackBar) return;
  FShowZoomTrackBar = Value;
  changed();
}

void TcxImageZoomingOptions::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TcxImageZoomingOptions*>(Source);
  if (!s) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  // The limits go before the zoom, or the zoom would be clamped to the old ones: a source with
  // maximum 800 and zoom 500 would arrive as 400 in a target whose maximum is still 400.
  SetMaxZoom(s->MaxZoom());
  SetMinZoom(s->MinZoom());
  SetZoomPercent(s->ZoomPercent());
  OnChange = s->OnChange;
}

void TcxImageAnimationOptions::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TcxImageAnimationOptions*>(Source);
  if (!s) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  // Both fields are set before a single apply(), so the graphic never runs with one old and one
  // new setting.
  FAnimation = s->FAnimation;
  FAnimationLoop = s->FAnimationLoop;
  apply();
}

void TcxImageAnimationOptions::SetAnimation(core::TdxDefaultBoolean Value) {
  if (FAnimation == Value) return;
  FAnimation = Value;
  apply();
}

void TcxImageAnimationOptions::SetAnimationLoop(core::TdxDefaultBoolean Value) {
  if (FAnimationLoop == Value) return;
  FAnimationLoop = Value;
  apply();
}

// Keeps a borrowed pointer, and only to a TdxGPImage; the static_cast in apply() relies on this
// test. The owner of the graphic must call again when the graphic is replaced or goes away, as
// PictureChanged and the control's destructor do.
void TcxImageAnimationOptions::CheckGraphic(ui::TGraphic* AGraphic) {
  FAnimatedGraphic = dynamic_cast<core::TdxGPImage*>(AGraphic) ? AGraphic : nullptr;
  apply();
}

void TcxImageAnimationOptions::apply() {
  auto* image = static_cast<core::TdxGPImage*>(FAnimatedGraphic);
  if (!image) return;
  // The loop mode is passed on first, so it is already in place when the animation is switched on.
  // The default value counts as on: only an explicit bFalse stops the animation.
  image->SetAnimationLoop(FAnimationLoop);
  image->SetAnimation(FAnimation != core::TdxDefaultBoolean::bFalse);
}

// ---- properties ---------------------------------------------------------------------------------

TcxCustomImageProperties::TcxCustomImageProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomEditProperties(AOwner) {}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

// The menu layout and the zoom bar properties are null until this has run. DoAssign and the
// control dereference both without a test, so an object must not be used after its constructor
// alone.
void TcxCustomImageProperties::AfterConstruction() {
  editors::TcxCustomEditProperties::AfterConstruction();
  FPopupMenuLayout = std::make_unique<TcxPopupMenuLayout>(this);
  FGraphicClass = GetDefaultGraphicClass();
  FZoomTrackBarProperties.reset(CreateZoomBarProperties());
}

TdxCustomZoomTrackBarProperties* TcxCustomImageProperties::CreateZoomBarProperties() {
  return rtl::Create<TdxCustomZoomTrackBarProperties>(nullptr);
}

ui::TGraphicClass TcxCustomImageProperties::GetDefaultGraphicClass() { return GetDefaultPictureGraphicClass(); }

// The handler gets the configured class in a variable it may overwrite. Its choice holds for this
// one call and FGraphicClass stays as it was.
ui::TGraphicClass TcxCustomImageProperties::GetGraphicClass(rtl::TObject* AItem, int ARecordIndex,
                                                            bool APastingFromClipboard) {
  ui::TGraphicClass cls = FGraphicClass;
  if (OnGetGraphicClass) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, cls);
  return cls;
}

void TcxCustomImageProperties::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TcxCustomImageProperties::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Changed();
}

void TcxCustomImageProperties::SetFitMode(TcxImageFitMode Value) {
  if (FFitMode == Value) return;
  FFitMode = Value;
  Changed();
}

// Turns the two older style flags into one mode: both give ifmProportionalStretch, proportional
// alone ifmFit, stretch alone ifmStretch and neither ifmNormal. Only ifmNormal lets the control
// zoom and scroll.
void TcxCustomImageProperties::SetFitModeFrom(bool AProportional, bool AStretch) {
  if (AProportional)
    SetFitMode(AStretch ? ifmProportionalStretch : ifmFit);
  else
    SetFitMode(AStretch ? ifmStretch : ifmNormal);
}

void TcxCustomImageProperties::SetGraphicClass(ui::TGraphicClass Value) {
  if (FGraphicClass == Value) return;
  FGraphicClass = Value;
  Changed();
}

String TcxCustomImageProperties::GraphicClassName() const {
  return FGraphicClass ? FGraphicClass->ClassName() : String();
}

void TcxCustomImageProperties::SetGraphicClassName(const String& Value) {
  if (Value.empty()) {
    SetGraphicClass(nullptr);
    return;
  }
  // An unknown name is ignored and the present class stays, while an empty name above clears it.
  if (ui::TGraphicClass cls = GetGraphicClassByName(Value)) SetGraphicClass(cls);
}

void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency Value) {
  if (FGraphicTransparency == Value) return;
  FGraphicTransparency = Value;
  // Must be set before Changed(): the control's PropertiesChanged reads this flag to decide
  // whether to run PictureChanged, which applies the new transparency to the graphic and then
  // clears the flag.
  FPictureNeedsUpdate = true;
  Changed();
}

void TcxCustomImageProperties::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  Changed();
}

String TcxCustomImageProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  // The value is picture data and has no text of its own, so any value that is not null shows the
  // caption.
  return rtl::VarIsNull(AEditValue) ? String() : FCaption;
}

editors::TcxEditSpecialFeatures TcxCustomImageProperties::GetSpecialFeatures() {
  editors::TcxEditSpecialFeatures f = editors::TcxCustomEditProperties::GetSpecialFeatures();
  f += editors::TcxEditSpecialFeature::esfBlobEditValue;
  f += editors::TcxEditSpecialFeature::esfMultiRow;
  return f;
}

editors::TcxEditSupportedOperations TcxCustomImageProperties::GetSupportedOperations() {
  editors::TcxEditSupportedOperations o = editors::TcxCustomEditProperties::GetSupportedOperations();
  o += editors::TcxEditSupportedOperation::esoAutoHeight;
  o += editors::TcxEditSupportedOperation::esoEditing;
  return o;
}

// Gives the OnAssignPicture handlers the chance to fill the picture directly; the value, text and
// error arguments are left untouched. An edit that is not an image control is passed over.
void TcxCustomImageProperties::ValidateDisplayValue(Variant&, String&, bool&, editors::IcxEditValidationClient* AEdit) {
  auto* image = dynamic_cast<TcxCustomImage*>(AEdit);
  if (!image) return;
  // Value changes stay locked while the handlers work on the picture. The scope guard releases the
  // lock even when a handler throws.
  image->LockEditValueChanging(true);
  {
    rtl::ScopeExit unlock([&] { image->LockEditValueChanging(false); });
    if (OnAssignPicture) OnAssignPicture(image, image->Picture());
    // The repository item's properties may be this very object; the p != this test keeps the same
    // handler from running twice.
    if (auto* item = image->RepositoryItem())
      if (auto* p = dynamic_cast<TcxCustomImageProperties*>(item->Properties()); p && p != this && p->OnAssignPicture)
        p->OnAssignPicture(image, image->Picture());
  }
  // DoEditing runs with the modified flag cleared, and the flag is put back afterwards, so
  // validating does not alter what the user's own edits had set.
  const bool modified = image->ModifiedAfterEnter();
  image->SetModifiedAfterEnterValue(false);
  image->DoEditing();
  image->SetModifiedAfterEnterValue(modified);
}

editors::TcxCustomEditClass TcxCustomImageProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxImage>();
}

editors::TcxCustomEditViewInfo* TcxCustomImageProperties::CreateViewInfo() { return new TcxImageViewInfo(); }

editors::TcxCustomEditViewData* TcxCustomImageProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                      bool AIsInplace) {
  return new TcxImageViewData(this, AStyle, AIsInplace);
}

void TcxCustomImageProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomEditProperties::DoAssign(AProperties);
  // Properties of another kind share only what the base class has copied by now. For image
  // properties the setters below call Changed() only where a value really differs.
  auto* s = dynamic_cast<TcxCustomImageProperties*>(AProperties);
  if (!s) return;
  SetCaption(s->Caption());
  SetCenter(s->Center());
  SetCustomFilter(s->CustomFilter());
  SetGraphicClass(s->GraphicClass());
  SetGraphicTransparency(s->GraphicTransparency());
  // The menu layout and the zoom bar properties are copied by content, so source and target each
  // keep their own objects.
  FPopupMenuLayout->Assign(s->PopupMenuLayout());
  SetShowFocusRect(s->ShowFocusRect());
  SetFitMode(s->FitMode());
  FZoomTrackBarProperties->Assign(s->ZoomTrackBarProperties());
  OnAssignPicture = s->OnAssignPicture;
  OnCustomClick = s->OnCustomClick;
  OnGetGraphicClass = s->OnGetGraphicClass;
}

// ---- view info ----------------------------------------------------------------------------------

TcxImageViewInfo::~TcxImageViewInfo() = default;

void TcxImageViewInfo::Offset(int DX, int DY) {
  editors::TcxCustomEditViewInfo::Offset(DX, DY);
  // The zoom bar keeps coordinates of its own and has to move along. It is null until Calculate
  // has run for a scalable control outside design mode.
  if (ZoomTrackBarViewInfo) ZoomTrackBarViewInfo->Offset(DX, DY);
}

// Picture is either borrowed from the control, set in Calculate, or points to the picture owned
// here. Calling this creates the owned one if needed and also redirects Picture to it, which is
// what in-place drawing uses.
ui::TPicture* TcxImageViewInfo::OwnPicture() {
  if (!FOwnPicture) FOwnPicture = std::make_unique<ui::TPicture>();
  Picture = FOwnPicture.get();
  return Picture;
}

// Picture must not be null here; InternalPaint checks HasPicture() first. The result ignores
// scrolling, which the caller subtracts.
TRect TcxImageViewInfo::PictureRect(const TRect& AContent) const {
  const TSize size{Picture->Width(), Picture->Height()};
  return core::cxGetImageRect(AContent, size, FitMode, Center, ZoomPercent);
}

void TcxImageViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  editors::TcxCustomEditViewInfo::InternalPaint(ACanvas);
  TRect r = ClientRect;
  if (ShowFocusRect) {
    ACanvas->FrameRect(r, ui::clBlack);
    // The content gives up one pixel on each side so that the picture does not paint over the
    // focus frame.
    r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (HasPicture()) {
    TRect pr = PictureRect(r);
    // Scrolling moves the picture the other way: with TopLeft.x at 30 it starts 30 pixels further
    // left.
    pr = TRect{pr.left - TopLeft.x, pr.top - TopLeft.y, pr.right - TopLeft.x, pr.bottom - TopLeft.y};
    // A zoomed or scrolled picture can reach beyond the content area, so drawing is clipped to it.
    // The old region is restored before the zoom bar is painted.
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(r);
    ACanvas->StretchDraw(pr, Picture->Graphic());
    ACanvas->RestoreClipRegion();
      // Painted after the picture so that the bar lies on top of it.
      if (ShowZoomTrackBar && ZoomTrackBarViewInfo && !IsDesigning) ZoomTrackBarViewInfo->Paint(ACanvas);
    return;
  }
  // Reached only without a picture: the caption stands in for it.
  if (Caption.empty()) return;
  ACanvas->Font()->Assign(Font);
  ACanvas->Font()->SetColor(TextColor == ui::clDefault ? ui::clWindowText : TextColor);
  // With a clear brush the text leaves the background visible. The brush goes back to solid
  // afterwards because the canvas is shared with later drawing.
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(Caption, r, core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine);
  ACanvas->Brush()->SetStyle(ui::bsSolid);
}

// ---- view data ----------------------------------------------------------------------------------

TRect TcxImageViewData::ZoomTrackBarBounds(const TRect& AClient) {
  // The bar is at most 200 wide, centred, and 30 high. It starts at seven eighths of the height
  // but no lower than 40 above the bottom, which decides for clients under 320 high. A 400 by 300
  // client at the origin gives min(263, 260) = 260, so the bar is {100, 260, 300, 290}. Calculate
  // and IsOverZoomBar both use this, which keeps the painted bar and its mouse area the same.
  const int cw = AClient.right - AClient.left, ch = AClient.bottom - AClient.top;
  const int w = std::min(200, cw);
  const int top = std::min(int(std::lround(ch * 0.875)), ch - 40);
  const int left = AClient.left + (cw - w) / 2;
  return TRect{left, AClient.top + top, left + w, AClient.top + top + 30};
}

void TcxImageViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                 editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  editors::TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  TcxCustomImageProperties* props = Properties();
  vi->Caption = props->Caption();
  vi->Center = props->Center();
  vi->FitMode = props->FitMode();
  // The focus frame is for a focused stand-alone control only; inside a container it is left out.
  vi->ShowFocusRect = props->ShowFocusRect() && Focused && !IsInplace();
  auto* image = dynamic_cast<TcxCustomImage*>(Edit());
  vi->Scalable = image && props->FitMode() == ifmNormal;
  // The view info is reused between calculations, so the flag is cleared for the cases below that
  // do not set it.
  vi->ShowZoomTrackBar = false;
  if (vi->Scalable) {
    vi->ZoomPercent = image->EffectiveZoom();
    vi->TopLeft = image->TopLeft();
    if (!vi->IsDesigning) {
      vi->ShowZoomTrackBar = image->IsZoomTrackBarShown();
      // Created once and then kept. It is calculated even while the bar is hidden;
      // ShowZoomTrackBar alone decides whether it is painted.
      if (!vi->ZoomTrackBarViewInfo)
        vi->ZoomTrackBarViewInfo.reset(
            static_cast<TdxCustomZoomTrackBarViewInfo*>(props->ZoomTrackBarProperties()->CreateViewInfo()));
      // The bar's view data is needed only for this calculation, while its result stays in
      // ZoomTrackBarViewInfo.
      std::unique_ptr<editors::TcxCustomEditViewData> data(
          props->ZoomTrackBarProperties()->CreateViewData(Style(), true));
      auto* barData = static_cast<TcxCustomTrackBarViewData*>(data.get());
      // The value is stored first so that the calculation that follows lays out the bar for the
      // current zoom.
      barData->EditValueToDrawValue(Variant(image->EffectiveZoom()), vi->ZoomTrackBarViewInfo.get());
      barData->Calculate(ACanvas, ZoomTrackBarBounds(vi->ClientRect), P, AButton, AShift,
                         vi->ZoomTrackBarViewInfo.get(), AIsMouseEvent);
    }
  } else {
    vi->ZoomPercent = 100;
  }
  // Centred and stretched pictures are not scrolled, so an offset left in the control from another
  // mode must not shift them.
  if (props->Center() || props->Stretch()) vi->TopLeft = TPoint{0, 0};
  // Borrowed from the control. For in-place drawing Picture is left alone, since
  // EditValueToDrawValue has pointed it at the view info's own picture.
  if (image && !IsInplace()) vi->Picture = image->Picture();
}

void TcxImageViewData::EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  if (Edit() && !IsInplace()) return;  // the control's own picture
  ui::TPicture* picture = vi->OwnPicture();
  if (rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue)) {
    // The view info may still hold the picture of an earlier value, which would otherwise be drawn
    // for an empty one.
    picture->SetGraphic(nullptr);
    return;
  }
  // No item or record is known at this point, so the handler is called with null and -1.
  LoadPicture(picture, Properties()->GetGraphicClass(nullptr, -1, false), AEditValue);
  // With gtDefault the graphic keeps whatever transparency it has.
  if (Properties()->GraphicTransparency() != TcxImageTransparency::gtDefault && picture->Graphic())
    picture->Graphic()->SetTransparent(Properties()->GraphicTransparency() == TcxImageTransparency::gtTransparent);
}

ui::TSize TcxImageViewData::InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                       const editors::TcxEditSizeProperties& ASize) {
  TcxCustomImageProperties* props = Properties();
  // A stand-alone control reports the natural size of the picture it already holds and decodes
  // nothing.
  if (auto* image = dynamic_cast<TcxCustomImage*>(Edit()); image && !IsInplace())
    return ui::TSize{image->Picture()->Width(), image->Picture()->Height()};
  // Only strings and arrays can carry picture data. Any other value, null included, is measured by
  // the caption, or by the default height when that is empty.
  const bool blob = rtl::VarIsStr(AEditValue) || rtl::VarIsArray(AEditValue);
  if (!blob) {
    if (props->Caption().empty()) return ui::TSize{0, props->DefaultHeight()};
    return ui::TSize{ACanvas->TextWidth(props->Caption()), ACanvas->TextHeight(props->Caption())};
  }
  // The data is decoded into a temporary picture just to learn its size, so each call costs a full
  // load.
  ui::TPicture picture;
  LoadPicture(&picture, props->GetGraphicClass(nullptr, -1, false), AEditValue);
  int w = picture.Width(), h = picture.Height();
  // Also keeps the divisions below from dividing by zero.
  if (w <= 0 || h <= 0) return ui::TSize{0, props->DefaultHeight()};
  // Stretching always takes the scaling path, while proportional fitting takes it only when the
  // picture exceeds a given limit. A limit of 0 means no limit.
  const bool shrink = props->Stretch() || (props->Proportional() && ((ASize.Width > 0 && w > ASize.Width) ||
                                                                     (ASize.Height > 0 && h > ASize.Height)));
  if (shrink) {
    // When both limits are given the width decides and the height follows: 400 by 300 with a width
    // of 200 becomes 200 by 150. With only a width the picture is reduced but not enlarged.
    if (ASize.Width > 0 && (ASize.Height > 0 || ASize.Width < w)) {
      h = int(std::lround(double(h) * ASize.Width / w));
      w = ASize.Width;
    } else if (ASize.Height > 0 && ASize.Height < h) {
      w = int(std::lround(double(w) * ASize.Height / h));
      h = ASize.Height;
    }
  }
  return ui::TSize{w, h};
}

// ---- control ------------------------------------------------------------------------------------

TcxCustomImage::TcxCustomImage(rtl::TComponent* AOwner, bool AIsInplace)
    : editors::TcxCustomEdit(AOwner, AIsInplace) {
  // No change handler is attached yet; Initialize does that, so nothing calls back into a control
  // that is still being built.
  FPicture = std::make_unique<ui::TPicture>();
  FZoomingOptions = std::make_unique<TcxImageZoomingOptions>();
  FAnimationOptions = std::make_unique<TcxImageAnimationOptions>(this);
  FZoomTrackBarController = std::make_unique<TdxZoomTrackBarController>(this);
}

TcxCustomImage::~TcxCustomImage() {
  // The handler is detached first, so tearing down the picture cannot call PictureChanged on a
  // dying control. Then the animation options let go of their borrowed graphic. The menu was
  // created without an owner and has to be freed by hand.
  if (FPicture) FPicture->SetOnChange({});
  if (FAnimationOptions) FAnimationOptions->CheckGraphic(nullptr);
  if (FPopupMenu) FPopupMenu->Free();
}

void TcxCustomImage::Initialize() {
  editors::TcxCustomEdit::Initialize();
  // From here on each change of the picture or of the zooming options reaches the control by
  // itself; the methods below rely on it and mostly just modify those objects.
  FPicture->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomImage::PictureChanged>(this));
  FZoomingOptions->OnChange = rtl::TNotifyEvent::bind<&TcxCustomImage::ZoomingOptionsChangedHandler>(this);
  SetEditAutoSize(false);
  SetBounds(Left(), Top(), 140, 100);
  SetupZoomTrackBarProperties();
  CheckZoomPercent();
}

// Null until the view data has built the bar, which happens only in ifmNormal and outside design
// mode.
TcxCustomTrackBarViewInfo* TcxCustomImage::GetViewInfo() { return ViewInfo()->ZoomTrackBarViewInfo.get(); }

void TcxCustomImage::InitializeViewData(editors::TcxCustomEditViewData* AViewData) {
  editors::TcxCustomEdit::InitializeViewData(AViewData);
}

// The picture is the only store of the value, and it is serialised anew on each call. Keep the
// result rather than asking repeatedly for a large picture.
Variant TcxCustomImage::GetEditValue() {
  if (!FPicture->Graphic()) return rtl::Null();
  const AnsiString bytes = SavePicture(FPicture.get());
  return Variant::FromAnsiString(bytes);
}

void TcxCustomImage::InternalSetEditValue(const Variant& Value, bool) {
  const Variant current = GetEditValue();
  // Setting the same value again must not reload the picture, since that would run PictureChanged
  // and reset scrolling and the modified state. Only string values are compared; an array is
  // always loaded.
  if (rtl::VarIsNull(current) && rtl::VarIsNull(Value)) return;
  if (!rtl::VarIsNull(current) && !rtl::VarIsNull(Value) && rtl::VarIsStr(Value) && Value == current) return;
  if (rtl::VarIsStr(Value) || rtl::VarIsArray(Value))
    LoadPicture(FPicture.get(), GetGraphicClass(false), Value);
  else
    FPicture->SetGraphic(nullptr);
}

ui::TGraphicClass TcxCustomImage::GetGraphicClass(bool APastingFromClipboard) {
  TcxCustomImageProperties* props = ActiveProperties();
  // In a container only the handler of the properties is asked. A stand-alone control also asks
  // its own handler, which runs second and so has the last word.
  if (IsInplace()) return props->GetGraphicClass(nullptr, -1, APastingFromClipboard);
  ui::TGraphicClass cls = props->GetGraphicClass(nullptr, -1, APastingFromClipboard);
  if (OnGetGraphicClass) OnGetGraphicClass(this, APastingFromClipboard, cls);
  return cls;
}

// The meeting point for new pictures, whether they come from loading, pasting, clearing or a new
// edit value. It applies transparency, sizes the control, sets the modified state, reports the
// change and may post it, then brings animation and scrolling into line.
void TcxCustomImage::PictureChanged(rtl::TObject*) {
  if (IsLoading()) return;
  {
    // Holds the change events until the closing brace of this block.
    editors::TcxChangeEventsLock unlock(this);
    TcxCustomImageProperties* props = ActiveProperties();
    if (props->GraphicTransparency() != TcxImageTransparency::gtDefault && FPicture->Graphic()) {
      // Changing the transparency can itself fire OnChange, which would enter this method again,
      // so the handler is taken off for that one call.
      const ui::TNotifyEvent saved = FPicture->OnChange();
      FPicture->SetOnChange({});
      FPicture->Graphic()->SetTransparent(props->GraphicTransparency() == TcxImageTransparency::gtTransparent);
      FPicture->SetOnChange(saved);
    }
    // The width test keeps an automatically sized control from collapsing when its picture is
    // cleared.
    if (CanAutoSize() && FPicture->Width() > 0) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    // Only changes made inside UserAction count as edits. A picture set from code leaves the
    // control unmodified, so picture changes on behalf of the user have to go through UserAction.
    if (IsUserAction())
      SetModifiedAfterEnter(true);
    else
      SetModified(false);
    DoChange();
    ShortRefreshContainer(false);
    if (HandleAllocated()) Invalidate();
    if (props->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(true);
  }
  // The previous graphic may be gone, so the animation options must be given the new one or null.
  FAnimationOptions->CheckGraphic(FPicture->Graphic());
  // A new picture starts at its top left corner.
  CheckScrollbars(true);
  ActiveProperties()->ClearPictureNeedsUpdate();
}

void TcxCustomImage::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  // This can run before the constructor has created the members, hence the null tests here and on
  // the next line.
  if (!IsLoading() && FPicture && ActiveProperties()->IsPictureNeedsUpdate()) PictureChanged(FPicture.get());
  if (FZoomingOptions) CheckScrollbars(false);
  editors::TcxCustomEdit::PropertiesChanged(AProperties);
  // The caption, fit mode and zoom bar are drawn from the view info only:
  // the container's own comparison of states does not see them change.
  if (HandleAllocated()) Invalidate();
}

void TcxCustomImage::Resize() {
  editors::TcxCustomEdit::Resize();
  CheckScrollbars(false);
}

bool TcxCustomImage::IsScrollbarsNeeded() {
  // Only a picture that is neither centred nor fitted can be larger than the view and need
  // scrolling. MouseMove uses the same test to allow panning.
  return !ActiveProperties()->Center() && ActiveProperties()->FitMode() == ifmNormal && FPicture &&
         FPicture->Graphic() && !FPicture->Graphic()->Empty();
}

ui::TSize TcxCustomImage::GetContentSizeValue() {
  if (!IsScrollbarsNeeded()) return ui::TSize{0, 0};
  // A zoom of 0 is counted as 100 here. A 640 by 480 picture at 150 percent gives 960 by 720.
  const int zoom = FZoomPercent > 0 ? FZoomPercent : 100;
  return ui::TSize{rtl::MulDiv(FPicture->Width(), zoom, 100), rtl::MulDiv(FPicture->Height(), zoom, 100)};
}

void TcxCustomImage::SetLeftPosValue(int AValue) {
  // Stores the position as given, without limiting it to the content; CheckScrollbars does that.
  FTopLeft.x = AValue;
  ShortRefreshContainer(false);
}

void TcxCustomImage::SetTopPosValue(int AValue) {
  FTopLeft.y = AValue;
  ShortRefreshContainer(false);
}

void TcxCustomImage::CheckScrollbars(bool AReset) {
  // The zoom comes first because the content size depends on it, and because it may move FTopLeft
  // to keep the view centred. A reset then overrides that position, and the limits are checked
  // last.
  CheckZoomPercent();
  if (AReset) FTopLeft = TPoint{0, 0};
  // Kept within the content: none at all when no bars are needed.
  int left = FTopLeft.x, top = FTopLeft.y;
  lookandfeel::TdxScrollHelper::CheckLeftPos(this, left);
  lookandfeel::TdxScrollHelper::CheckTopPos(this, top);
  FTopLeft = TPoint{left, top};
  UpdateScrollBars();
  if (HandleAllocated()) Invalidate();
}

void TcxCustomImage::InitScrollBarsParameters() { lookandfeel::TdxScrollHelper::InitScrollBarsParameters(this); }

void TcxCustomImage::Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) {
  lookandfeel::TdxScrollHelper::Scroll(this, AScrollBarKind, AScrollCode, AScrollPos);
}

bool TcxCustomImage::IsDefaultGesture(int AGestureID) {
  return AGestureID == int(core::GID_ZOOM) || editors::TcxCustomEdit::IsDefaultGesture(AGestureID);
}

void TcxCustomImage::Zoom(int ADelta, bool& AHandled) {
  if (!IsScalingAllowed()) return;
  // A quarter of the gesture's delta is added in percent, so 40 raises the zoom by 10. The setter
  // clamps the sum and its change handler updates the view. In other fit modes AHandled is left as
  // it came.
  FZoomingOptions->SetZoomPercent(FZoomingOptions->ZoomPercent() + ADelta / 4);
  AHandled = true;
}

void TcxCustomImage::SetupZoomTrackBarProperties() {
  TdxCustomZoomTrackBarProperties* p = ActiveProperties()->ZoomTrackBarProperties();
  p->SetMax(FZoomingOptions->MaxZoom());
  p->SetMin(FZoomingOptions->MinZoom());
  // The bar has one range below 100 and one above, each crossed in about ten steps, rounded up. A
  // minimum of 10 gives (90 + 9) / 10 = 9 and a maximum of 400 gives (300 + 9) / 10 = 30. A limit
  // of exactly 100 gives a step of 0, so there is no movement on that side.
  p->FirstRange()->SetLineSize((100 - p->Min() + 9) / 10);
  p->SecondRange()->SetLineSize((p->Max() - 100 + 9) / 10);
}

void TcxCustomImage::ZoomingOptionsChangedHandler(rtl::TObject*) {
  // The bar needs its new limits and steps before the view is recalculated. CheckScrollbars then
  // takes the new zoom over into FZoomPercent.
  SetupZoomTrackBarProperties();
  CheckScrollbars(false);
  ShortRefreshContainer(false);
  if (HandleAllocated()) Invalidate();
}

bool TcxCustomImage::IsScalingAllowed() { return ActiveProperties()->FitMode() == ifmNormal; }

bool TcxCustomImage::IsZoomTrackBarShown() {
  // FMouseOver is set by MouseMove and cleared by MouseLeave, so the bar shows only while the
  // pointer is over the control.
  return FMouseOver && FZoomingOptions->ShowZoomTrackBar() && IsScalingAllowed();
}

// Takes the zoom from the options into FZoomPercent, the value used for drawing. In other fit
// modes that is 100, but the options keep their percentage and it applies again on return to
// ifmNormal.
void TcxCustomImage::CheckZoomPercent() {
  if (!IsScalingAllowed()) {
    FZoomPercent = 100;
    return;
  }
  const int z0 = FZoomPercent, z1 = FZoomingOptions->ZoomPercent();
  FZoomPercent = z1;
  // Moves the offset so that the point in the middle of the view stays there. With a client width
  // of 200 and an offset of 50, going from 100 to 200 percent gives (100 + 50) * 2 - 100 = 200. An
  // old zoom of 0 is skipped, as it cannot be divided by. The result may lie outside the content
  // until CheckScrollbars limits it.
  if (z0 != 0 && z0 != z1 && !ActiveProperties()->Center()) {
    const double cw = ClientWidth() / 2.0, ch = ClientHeight() / 2.0;
    FTopLeft.x = int(std::lround((cw + FTopLeft.x) * z1 / z0 - cw));
    FTopLeft.y = int(std::lround((ch + FTopLeft.y) * z1 / z0 - ch));
  }
}

void TcxCustomImage::IncZoomPercent() {
  TdxCustomZoomTrackBarProperties* p = ActiveProperties()->ZoomTrackBarProperties();
  const int z = FZoomingOptions->ZoomPercent();
  // At 100 and above the step of the upper range applies. Coming from below, the zoom stops at 100
  // instead of jumping past it: 95 with a step of 9 gives 104 and becomes 100. The setter enforces
  // the maximum.
  int next = z >= 100 ? z + p->SecondRange()->LineSize() : z + p->FirstRange()->LineSize();
  if (z < 100 && next > 100) next = 100;
  FZoomingOptions->SetZoomPercent(next);
}

void TcxCustomImage::DecZoomPercent() {
  TdxCustomZoomTrackBarProperties* p = ActiveProperties()->ZoomTrackBarProperties();
  const int z = FZoomingOptions->ZoomPercent();
  // Mirrors IncZoomPercent, except that at exactly 100 the lower range's step applies. From 110
  // with a step of 30 the result would be 80, so it stops at 100 first.
  int next = z > 100 ? z - p->SecondRange()->LineSize() : z - p->FirstRange()->LineSize();
  if (z > 100 && next < 100) next = 100;
  FZoomingOptions->SetZoomPercent(next);
}

bool TcxCustomImage::DoMouseWheel(ui::TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (Shift.contains(ui::ssCtrl)) {
    if (IsScalingAllowed()) {
      if (WheelDelta > 0)
        IncZoomPercent();
      else
        DecZoomPercent();
    }
    // Ctrl with the wheel is used up even when the fit mode does not allow zooming, so it does not
    // scroll instead.
    return true;
  }
  return editors::TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
}

bool TcxCustomImage::IsOverZoomBar(const TPoint& P) {
  if (!IsZoomTrackBarShown()) return false;
  const TRect r = TcxImageViewData::ZoomTrackBarBounds(ViewInfo()->ClientRect);
  // The right and bottom edges do not belong to the bar.
  return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

void TcxCustomImage::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  FMouseDownPos = TPoint{X, Y};
  if (Button == ui::mbLeft && IsZoomTrackBarShown()) {
    if (IsOverZoomBar(FMouseDownPos)) {
      FZoomTrackBarController->MouseDown(Button, Shift, FMouseDownPos);
      // From now until MouseUp all moves go to the bar, even when the pointer leaves it.
      FZoomBarSliding = true;
    } else {
      FDragPoint = FMouseDownPos;
    }
  } else {
    // Without a valid drag point MouseMove will not pan.
    FDragPoint = kImageInvalidPoint;
  }
}

void TcxCustomImage::MouseMove(ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseMove(Shift, X, Y);
  // The first move after the pointer enters makes the bar appear, so the view has to be
  // recalculated and repainted once.
  const bool wasOver = FMouseOver;
  FMouseOver = true;
  if (!wasOver && IsZoomTrackBarShown()) {
    ShortRefreshContainer(false);
    if (HandleAllocated()) Invalidate();
  }
  // Moves over the bar belong to it and must not also pan the picture beneath, hence the early
  // return.
  if (FZoomBarSliding || IsOverZoomBar(TPoint{X, Y})) {
    FZoomTrackBarController->MouseMove(Shift, TPoint{X, Y});
    if (HandleAllocated()) Invalidate();
    return;
  }
  // The picture follows the pointer: moving 10 pixels to the left raises the left offset by 10.
  // The drag point is then set to the current position, so each move adds only its own distance.
  if (Shift.contains(ui::ssLeft) && FDragPoint != kImageInvalidPoint && IsScrollbarsNeeded()) {
    // Panned within the picture, as the scroll bars would move it.
    lookandfeel::TdxScrollHelper::SetPos(this, FTopLeft.x + FDragPoint.x - X, FTopLeft.y + FDragPoint.y - Y);
    FDragPoint = TPoint{X, Y};
    ShortRefreshContainer(false);
    if (HandleAllocated()) Invalidate();
  }
}

void TcxCustomImage::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // The flag is cleared before anything else runs, so the slide is over whatever the calls below
  // do. The bar hears of the release only if the press began on it and it is still shown.
  const bool sliding = FZoomBarSliding;
  FZoomBarSliding = false;
  if (sliding && IsZoomTrackBarShown() && IsScalingAllowed())
    FZoomTrackBarController->MouseUp(Button, Shift, TPoint{X, Y});
  editors::TcxCustomEdit::MouseUp(Button, Shift, X, Y);
}

void TcxCustomImage::MouseLeave(ui::TControl* AControl) {
  // Hides the bar, so the view is recalculated and repainted without it.
  FMouseOver = false;
  editors::TcxCustomEdit::MouseLeave(AControl);
  ShortRefreshContainer(false);
  if (HandleAllocated()) Invalidate();
}

void TcxCustomImage::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  const bool ctrl = Shift.contains(ui::ssCtrl), shift = Shift.contains(ui::ssShift);
  // Shift is tested before Ctrl, so Insert with both held pastes. Setting Key to 0 marks the key
  // as used and keeps it from the inherited handler, even if the action itself found nothing to
  // do.
  if ((Key == win::VK_INSERT && shift) || (Key == 'V' && ctrl)) {
    PasteFromClipboard();
    Key = 0;
  } else if ((Key == win::VK_INSERT && ctrl) || (Key == 'C' && ctrl)) {
    CopyToClipboard();
    Key = 0;
  } else if ((Key == win::VK_DELETE && shift) || (Key == 'X' && ctrl)) {
    CutToClipboard();
    Key = 0;
  }
  if (Key) editors::TcxCustomEdit::KeyDown(Key, Shift);
}

bool TcxCustomImage::NeedsInvokeAfterKeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  // These combinations are clipboard commands that KeyDown has already dealt with.
  if (AKey == win::VK_INSERT && (AShift.contains(ui::ssShift) || AShift.contains(ui::ssCtrl))) return false;
  if (AKey == win::VK_DELETE && AShift.contains(ui::ssShift)) return false;
  return editors::TcxCustomEdit::NeedsInvokeAfterKeyDown(AKey, AShift);
}

// Marks everything done inside AAction as the user's doing, which PictureChanged reads to set the
// modified state. The earlier flag is restored, not cleared, so nested calls such as a copy within
// a cut leave the outer action still marked. The guard also covers exceptions.
void TcxCustomImage::UserAction(const std::function<void()>& AAction) {
  const bool was = IsUserAction();
  SetIsUserAction(true);
  rtl::ScopeExit restore([&] { SetIsUserAction(was); });
  AAction();
}

bool TcxCustomImage::CanModifyPicture() { return CanModify() && !RealReadOnly(); }

void TcxCustomImage::CopyToClipboard() {
  UserAction([&] {
    // Without a graphic the clipboard keeps its contents.
    if (FPicture->Graphic()) ui::Clipboard()->Assign(FPicture.get());
  });
}

void TcxCustomImage::CutToClipboard() {
  UserAction([&] {
    // The copy has to be made before the picture is cleared. If DoEditing refuses the change, the
    // picture stays and only the copy has taken place.
    CopyToClipboard();
    EditAndClear();
  });
}

void TcxCustomImage::EditAndClear() {
  UserAction([&] {
    // Clearing fires the picture's OnChange, so PictureChanged does the rest while the user action
    // is still marked.
    if (DoEditing()) FPicture->SetGraphic(nullptr);
  });
}

bool TcxCustomImage::CanPasteFromClipboard() {
  ui::TClipboard* clip = ui::Clipboard();
  ui::TGraphicClass cls = ActiveProperties()->GraphicClass();
  // Without a fixed class any picture will do. Bitmap and JPEG classes both need bitmap data, from
  // which PasteFromClipboard makes the JPEG; icons cannot be pasted, and metafiles are taken in
  // either of their two formats. The configured class is used here, not the one OnGetGraphicClass
  // might choose.
  if (!cls) return clip->HasPicture();
  if (cls->InheritsFrom(&ui::TBitmap::classInfo()) || cls->InheritsFrom(&ui::TJPEGImage::classInfo()))
    return clip->HasFormat(win::CF_BITMAP);
  if (cls->InheritsFrom(&ui::TIcon::classInfo())) return false;
  if (cls->InheritsFrom(&ui::TMetafile::classInfo()))
    return clip->HasFormat(win::CF_ENHMETAFILE) || clip->HasFormat(win::CF_METAFILEPICT);
  return clip->HasFormat(ui::CF_PICTURE());
}

void TcxCustomImage::PasteFromClipboard() {
  UserAction([&] {
    if (!CanPasteFromClipboard() || !DoEditing()) return;
    // The steps below may change the picture more than once, so its handler is taken off and
    // PictureChanged is called once at the end. The guard puts the handler back even if reading
    // the clipboard fails.
    const ui::TNotifyEvent saved = FPicture->OnChange();
    FPicture->SetOnChange({});
    {
      rtl::ScopeExit restore([&] { FPicture->SetOnChange(saved); });
      ui::TClipboard* clip = ui::Clipboard();
      if (!clip->HasFormat(win::CF_BITMAP)) {
        FPicture->Assign(clip);
      } else {
        ui::TBitmap bitmap;
        bitmap.Assign(clip);
        // The handler is told that this is a paste, so it can choose a class for that case.
        ui::TGraphicClass cls = GetGraphicClass(true);
        // The clipboard supplies a plain bitmap, so for a JPEG class it is encoded before it goes
        // into the picture.
        if (cls && cls->InheritsFrom(&ui::TJPEGImage::classInfo())) {
          ui::OwnedObject<ui::TJPEGImage> jpeg(rtl::Create<ui::TJPEGImage>());
          jpeg->Assign(&bitmap);
          jpeg->Compress();
          FPicture->SetGraphic(jpeg.get());
        } else {
          FPicture->SetGraphic(&bitmap);
        }
      }
    }
    PictureChanged(FPicture.get());
  });
}

bool TcxCustomImage::ExecuteDialog(ui::TOpenDialog& ADialog) {
  // The dialog takes the focus; with this flag IsContainerFocused still answers yes, so the edit
  // is not treated as left while the dialog is open.
  FDialogShown = true;
  DialogShowing(true);
  rtl::ScopeExit shown([&] {
    FDialogShown = false;
    DialogShowing(false);
  });
  return ADialog.Execute();
}

bool TcxCustomImage::IsContainerFocused() {
  return FDialogShown || editors::TcxCustomEdit::IsContainerFocused();
}

void TcxCustomImage::LoadFromFile() {
  if (!CanModifyPicture()) return;
  // Counts this call as running until the method returns, including the message processing at its
  // end, and also when something throws.
  ++FActionDepth;
  rtl::ScopeExit done([&] { --FActionDepth; });
  UserAction([&] {
    ui::TOpenPictureDialog dialog;
    TcxCustomImageProperties* props = ActiveProperties();
    dialog.Filter = !props->CustomFilter().empty() ? props->CustomFilter() : ui::GraphicFilter(props->GraphicClass());
    // DoEditing is asked only after a file was chosen, so cancelling starts no edit. Loading runs
    // PictureChanged through OnChange, so the value is already up to date when the popup is closed
    // with crEnter.
    if (ExecuteDialog(dialog) && DoEditing()) {
      FPicture->LoadFromFile(dialog.FileName);
      DoClosePopup(editors::TcxEditCloseUpReason::crEnter);
      DoPictureLoadedFromFile(dialog.FileName);
    } else {
      DoClosePopup(editors::TcxEditCloseUpReason::crCancel);
    }
  });
  ui::Application->ProcessMessages();
}

void TcxCustomImage::SaveToFile() {
  ui::TGraphic* graphic = FPicture->Graphic();
  if (!graphic) return;
  ++FActionDepth;
  rtl::ScopeExit done([&] { --FActionDepth; });
  ui::TSavePictureDialog dialog;
  TcxCustomImageProperties* props = ActiveProperties();
  // Filter and default extension follow the graphic actually held, which can differ from the class
  // set in the properties.
  const ui::TGraphicClass cls(*graphic->ClassType());
  dialog.Filter = !props->CustomFilter().empty() ? props->CustomFilter() : ui::GraphicFilter(cls);
  dialog.DefaultExt = ui::GraphicExtension(cls);
  // The graphic is asked again: it may have changed while the dialog was open.
  if (ExecuteDialog(dialog) && FPicture->Graphic()) FPicture->SaveToFile(dialog.FileName);
  ui::Application->ProcessMessages();
}

void TcxCustomImage::AssignFromWebCam() {
  ++FActionDepth;
  rtl::ScopeExit done([&] { --FActionDepth; });
  UserAction([&] {
    // The camera fills a temporary picture, so a cancelled dialog or a refused edit leaves the
    // control's picture untouched. The result is stored as a bitmap whatever kind of graphic the
    // dialog returned.
    ui::TPicture picture;
    if (dxShowCameraDialog(&picture) && DoEditing()) {
      ui::TBitmap bitmap;
      if (picture.Graphic()) bitmap.Assign(picture.Graphic());
      FPicture->SetGraphic(&bitmap);
      DoClosePopup(editors::TcxEditCloseUpReason::crEnter);
    } else {
      DoClosePopup(editors::TcxEditCloseUpReason::crCancel);
    }
  });
}

void TcxCustomImage::CustomClick() {
  TcxCustomImageProperties* props = ActiveProperties();
  if (props->OnCustomClick) props->OnCustomClick(this);
  // The repository item's handler runs as well, unless the item's properties are the active ones,
  // which have just been called.
  if (auto* item = RepositoryItem())
    if (auto* p = dynamic_cast<TcxCustomImageProperties*>(item->Properties()); p && p != props && p->OnCustomClick)
      p->OnCustomClick(this);
}

void TcxCustomImage::DoClosePopup(editors::TcxEditCloseUpReason AReason) {
  if (ActiveProperties()->OnClosePopup) ActiveProperties()->OnClosePopup(this, AReason);
}

void TcxCustomImage::MenuItemClick(rtl::TObject* Sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(Sender);
  if (!item) return;
  UserAction([&] {
    // The tags are those given in PreparePopup: 0 to 6 follow kMenuImageNames and 7 is the custom
    // item.
    switch (item->Tag()) {
      case 0: CutToClipboard(); break;
      case 1: CopyToClipboard(); break;
      case 2: PasteFromClipboard(); break;
      case 3: EditAndClear(); break;
      case 4: LoadFromFile(); break;
      case 5: AssignFromWebCam(); break;
      case 6: SaveToFile(); break;
      case 7: CustomClick(); break;
      default: break;
    }
  });
}

// The menu is built once and kept, while captions, glyphs, visibility and enabled state are
// renewed before each display.
void TcxCustomImage::PreparePopup() {
  if (!FPopupMenu) {
    FPopupMenu = rtl::Create<ui::TPopupMenu>(nullptr);
    // A negative tag makes a separator, which gets neither a tag nor a handler.
    auto add = [&](int tag) {
      ui::TMenuItem* item = rtl::Create<ui::TMenuItem>(FPopupMenu);
      if (tag < 0) {
        item->SetCaption(u"-");
      } else {
        item->SetTag(tag);
        item->SetOnClick(rtl::TNotifyEvent::bind<&TcxCustomImage::MenuItemClick>(this));
      }
      FPopupMenu->Items()->Add(item);
    };
    // The order fixes the positions: the separators are at 4 and 8, and tag 7 sits at position 9.
    // The lines at the end of this method address items by position, so they must change together
    // with this list.
    for (int tag : {0, 1, 2, 3, -1, 4, 5, 6, -1, 7}) add(tag);
    FPopupMenu->SetImages(cxImageMenuImages());
  }
  static const core::TcxResourceString* const kCaptions[] = {
      &editors::cxSMenuItemCaptionCut,  &editors::cxSMenuItemCaptionCopy,
      &editors::cxSMenuItemCaptionPaste, &editors::cxSMenuItemCaptionDelete,
      &editors::cxSMenuItemCaptionLoad, &editors::cxSMenuItemCaptionAssignFromWebCam,
      &editors::cxSMenuItemCaptionSave};
  TcxCustomImageProperties* props = ActiveProperties();
  const TcxPopupMenuItems items = props->PopupMenuLayout()->MenuItems();
  const bool e = CanModifyPicture();
  const bool p = FPicture->Graphic() != nullptr;
  // Judged by the class set in the properties, not by the graphic currently held.
  const bool icon = props->GraphicClass() && props->GraphicClass()->InheritsFrom(&ui::TIcon::classInfo());
  ui::TMenuItem* root = FPopupMenu->Items();
  // Indexed by tag. Without permission to modify, only copy, save and the custom item can remain
  // enabled. With an icon class, cut and copy are off but delete and save still work. The camera
  // manager is asked only when the picture may be modified.
  const bool enabled[8] = {e && p && !icon, p && !icon, e && CanPasteFromClipboard(), e && p, e,
                           e && dxCameraManager()->GetDeviceCount() > 0, p, true};
  for (int i = 0; i < root->Count(); ++i) {
    ui::TMenuItem* item = root->Items(i);
    if (item->IsLine()) continue;
    const int tag = int(item->Tag());
    item->SetCaption(tag < 7 ? core::cxGetResourceString(kCaptions[tag]) : props->PopupMenuLayout()->CustomMenuItemCaption());
    if (tag < 7) {
      item->SetImageIndex(tag);
    } else {
      TcxPopupMenuLayout* layout = props->PopupMenuLayout();
      item->SetBitmap(layout->HasCustomMenuItemGlyph() ? layout->CustomMenuItemGlyph() : nullptr);
    }
    // The values of TcxPopupMenuItem must stay in the same order as the tags for this cast to
    // hold.
    item->SetVisible(items.contains(TcxPopupMenuItem(tag)));
    item->SetEnabled(enabled[tag]);
  }
  root->Items(4)->SetVisible(root->Items(5)->Visible() || root->Items(6)->Visible());
  // The second separator is needed only when the custom item below it is shown.
  root->Items(8)->SetVisible(root->Items(9)->Visible());
}

bool TcxCustomImage::DoContextPopup(const TPoint& AClientPoint) {
  // Returning false hands the request back to the inherited handling, which applies when a popup
  // menu has been assigned or all items are switched off.
  if (PopupMenu() || ActiveProperties()->PopupMenuLayout()->MenuItems().empty()) return false;
  PreparePopup();
  // Both coordinates at -1 mean the menu was called from the keyboard, with no mouse position, so
  // it opens near the top left corner.
  const TPoint p = AClientPoint.x == -1 && AClientPoint.y == -1 ? TPoint{10, 10} : AClientPoint;
  FLastPopupPoint = ClientToScreen(p);
  FPopupMenu->SetPopupComponent(this);
  FPopupMenu->Popup(FLastPopupPoint.x, FLastPopupPoint.y);
  return true;
}

void TcxCustomImage::WndProc(ui::TMessage& Message) {
  if (Message.Msg == win::WM_CONTEXTMENU && !IsDesigning()) {
    // The macros extract signed values, which matters on monitors to the left of or above the main
    // one, where screen coordinates are negative.
    const TPoint screen{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
    // The keyboard marker must pass through unconverted, or DoContextPopup could not recognise it.
    const TPoint client = screen.x == -1 && screen.y == -1 ? screen : ScreenToClient(screen);
    if (DoContextPopup(client)) {
      Message.Result = 1;
      return;
    }
  }
  editors::TcxCustomEdit::WndProc(Message);
}

// ---- unit ---------------------------------------------------------------------------------------

core::TcxImageList* cxImageMenuImages() {
  std::unique_ptr<core::TcxImageList>& images = menuImages();
  if (!images) {
    // The list is filled in a local variable and stored only when complete. If a picture is
    // missing, the shared slot stays empty and the next call starts again.
    auto list = std::make_unique<core::TcxImageList>(16, 16);
    // The pictures are compiled in: a missing one is a broken build.
    for (const char16_t* name : kMenuImageNames)
      if (!list->LoadImage(0, name)) throw rtl::Exception(String(u"The menu picture ") + name + u" is missing");
    images = std::move(list);
  }
  return images.get();
}

// Run once before image edits are created from a stream, a repository or a container: it makes the
// classes known by name and ties the properties class to TcxImage.
void cxImageEditUnitStart() {
  rtl::RegisterClasses({&TcxEditRepositoryImageItem::classInfo(), &TcxImageProperties::classInfo(),
                        &TcxImage::classInfo()});
  editors::GetRegisteredEditProperties()->Register(&TcxImageProperties::classInfo(),
                                                   core::cxGetResourceString(&editors::scxSEditRepositoryImageItem));
  editors::RegisterEditContainerClass(&TcxImageProperties::classInfo(), editors::cxEditClassOf<TcxImage>());
}

void cxImageEditUnitStop() {
  editors::GetRegisteredEditProperties()->Unregister(&TcxImageProperties::classInfo());
  editors::UnregisterEditContainerClass(&TcxImageProperties::classInfo());
  cxImageUnitStop();
  // Popup menus hold this list by plain pointer, so the controls that own them should be gone by
  // now. A later call to cxImageMenuImages would build a new list.
  menuImages().reset();
}

}  // namespace editors_ext
