// The BLOB editor's settings, display texts, key rule and state glyphs.
#include "lib/editors_ext/cxBlobEdit.h"

#include <memory>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxImageList.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxScrollBar.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/streams.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/colors.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"

namespace editors_ext {

namespace {

// In the image list's order: each kind empty, then holding a value.
constexpr const char* kBlobImageNames[] = {
    "CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
    "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL",  "CXBMBLOB_OLE",
};

// A function-local static, so it is built on first use. The pointer is null until LoadBlobImages
// has run and again after cxBlobEditUnitStop, which is why GetGlyphRect and DrawText test for
// null.
std::unique_ptr<core::TcxImageList>& blobImages() {
  static std::unique_ptr<core::TcxImageList> images;
  return images;
}

std::unique_ptr<ui::TBitmap> loadBlobBitmap(const char* AName) {
  auto bitmap = std::make_unique<ui::TBitmap>();
  rtl::TBytesStream stream(rtl::LoadResourceBytes(std::string_view("BITMAP"), std::string_view(AName)));
  bitmap->LoadFromStream(&stream);
  return bitmap;
}

void LoadBlobImages() {
  // The list takes its size from the empty BLOB glyph.
  std::unique_ptr<ui::TBitmap> first = loadBlobBitmap(kBlobImageNames[0]);
  auto images = std::make_unique<core::TcxImageList>(first->Width(), first->Height());
  // The position in this loop becomes the image index, and cxBlobEditGlyphIndex computes that
  // index by arithmetic. Reordering the names without changing that function would draw the wrong
  // glyphs.
  for (const char* name : kBlobImageNames) {
    // Compares pointers, not texts: it holds only in the first round, where the bitmap loaded for
    // its size is moved in rather than loaded again. After that `first` is empty.
    std::unique_ptr<ui::TBitmap> bitmap = name == kBlobImageNames[0] ? std::move(first) : loadBlobBitmap(name);
    images->AddMasked(bitmap.get(), ui::clFuchsia);
  }
  // Stored only when complete: if a bitmap fails to load with an exception, the previous list, or
  // null, stays in place.
  blobImages() = std::move(images);
}

// Decides between the two glyphs of a pair. Null, Empty, a zero-length string and a
// one-dimensional array with no elements (say bounds 0 to -1) count as empty; a number, even 0,
// and an array of more dimensions count as a value.
bool IsBlobValueEmpty(const Variant& AValue) {
  if (rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue)) return true;
  if (rtl::VarIsStr(AValue)) return rtl::VarToStr(AValue).empty();
  if (rtl::VarIsArray(AValue))
    return rtl::VarArrayDimCount(AValue) == 1 &&
           rtl::VarArrayHighBound(AValue, 1) < rtl::VarArrayLowBound(AValue, 1);
  return false;
}

bool IsMemoKind(TcxBlobEditKind AKind) { return AKind == TcxBlobEditKind::bekMemo; }
bool IsPictureKind(TcxBlobEditKind AKind) { return AKind == TcxBlobEditKind::bekPict; }

}  // namespace

// Translates a key into the way the popup closes and sets Key to 0 when it does;
// TcxBlobEditPopupWindow::KeyDown relies on that zero to know the key was used. Alt+Down with
// AAlwaysSaveData gives mrOk, without it mrCancel. Alt+F4 matches no branch, so the key passes on
// unchanged. Ctrl+Enter confirms even where plain Enter belongs to the memo.
ui::TModalResult KeyDownToModalResult(rtl::Word& Key, ui::TShiftState Shift, bool AEnterCloses,
                                      bool AAlwaysSaveData) {
  ui::TModalResult result = ui::mrNone;
  const bool alt = Shift.contains(ui::ssAlt);
  if (Key == win::VK_ESCAPE)
    result = ui::mrCancel;
  else if ((Key == win::VK_F4 && !alt) || ((Key == win::VK_UP || Key == win::VK_DOWN) && alt))
    result = AAlwaysSaveData ? ui::mrOk : ui::mrCancel;
  else if (Key == win::VK_RETURN && (AEnterCloses || Shift.contains(ui::ssCtrl)))
    result = ui::mrOk;
  if (result != ui::mrNone) Key = 0;
  return result;
}

// Reads the kind as it is set and does not resolve bekAuto, which would give an empty text here.
// GetDisplayText and EditValueToDrawValue therefore call CorrectBlobEditKind first, which stores
// the resolved kind.
String GetBlobText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties, bool AFullText) {
  const TcxBlobEditKind kind = AProperties->BlobEditKind();
  // The full text skips the paint style, so the hint gets the whole memo while the cell shows one
  // line or a caption.
  if (IsMemoKind(kind) && AFullText && rtl::VarIsStr(AValue)) return rtl::VarToStr(AValue);
  switch (AProperties->BlobPaintStyle()) {
    case TcxBlobPaintStyle::bpsDefault: {
      const bool null = rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue);
      if (IsMemoKind(kind))
        return core::cxGetResourceString(null ? &editors::cxSBlobMemoEmpty : &editors::cxSBlobMemo);
      if (IsPictureKind(kind))
        return core::cxGetResourceString(null ? &editors::cxSBlobPictureEmpty : &editors::cxSBlobPicture);
      return String();
    }
    case TcxBlobPaintStyle::bpsText: {
      if (!IsMemoKind(kind) || rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue) || rtl::VarIsArray(AValue))
        return String();
      String text = rtl::VarToStr(AValue);
      // Cuts at the first line break of either sort: "one\r\ntwo" gives "one", and a memo that
      // starts with a line break gives an empty text.
      const size_t cut = text.find_first_of(u"\r\n");
      if (cut != String::npos) text.resize(cut);
      return text;
    }
    case TcxBlobPaintStyle::bpsIcon:
      break;
  }
  return String();
}

core::TcxImageList* cxBlobEditImages() { return blobImages().get(); }

// Each kind owns two neighbouring images, the even index for empty and the next for a value. A
// picture with data gives 4 + 1 = 5, "CXBMBLOB_PICT"; bekAuto falls to the BLOB pair at 0.
int cxBlobEditGlyphIndex(TcxBlobEditKind AKind, const Variant& AValue) {
  int index = 0;
  switch (AKind) {
    case TcxBlobEditKind::bekMemo: index = 2; break;
    case TcxBlobEditKind::bekPict: index = 4; break;
    case TcxBlobEditKind::bekOle: index = 6; break;
    default: break;
  }
  return IsBlobValueEmpty(AValue) ? index : index + 1;
}

// ---- view ---------------------------------------------------------------------------------------

TRect TcxBlobEditViewInfo::GetGlyphRect(const TRect& AClient) {
  // Centres the glyph at its own size, without scaling: a 16-pixel glyph in a client area from 0
  // to 100 starts at 42. A glyph larger than the area starts outside it, and DrawText's clipping
  // trims it. With no list the result is an empty rectangle at the centre.
  core::TcxImageList* images = cxBlobEditImages();
  const int w = images ? images->Width() : 0, h = images ? images->Height() : 0;
  const int left = AClient.left + (AClient.right - AClient.left - w) / 2;
  const int top = AClient.top + (AClient.bottom - AClient.top - h) / 2;
  return TRect{left, top, left + w, top + h};
}

void TcxBlobEditViewInfo::DrawText(core::TcxCanvas* ACanvas) {
  core::TcxImageList* images = cxBlobEditImages();
  // A GlyphIndex of -1 is how EditValueToDrawValue asks for text; the inherited drawing takes
  // over, as it does when the list is not loaded.
  if (GlyphIndex < 0 || !images) {
    editors::TcxCustomTextEditViewInfo::DrawText(ACanvas);
    return;
  }
  const TRect r = GetGlyphRect(ClientRect);
  ACanvas->SaveClipRegion();
  // Puts the clip region back on every way out, also when drawing throws, so that later drawing on
  // the same canvas is not cut to this cell.
  rtl::ScopeExit restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(ClientRect);
  static_cast<ui::TDragImageList*>(images)->Draw(ACanvas->Canvas(), r.left, r.top, GlyphIndex);
}

bool TcxBlobEditViewInfo::NeedShowHint(core::TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds,
                                       String& AText, bool& AIsMultiLine, TRect& ATextRect, int AMaxLineCount) {
  // MemoHintText is filled only for a memo in text style, so every other kind and style keeps the
  // plain editor hint.
  if (MemoHintText.empty()) return editors::TcxCustomEditViewInfo::NeedShowHint(P, AText, AIsMultiLine, ATextRect);
  const bool cut = editors::TcxCustomTextEditViewInfo::NeedShowHint(ACanvas, P, AVisibleBounds, AText, AIsMultiLine,
                                                                     ATextRect, AMaxLineCount);
  // A button's or the error icon's own hint stands.
  if (AText != Text) return cut;
  // P is in the coordinates that Left and Top are given in, while TextRect is relative to the
  // view's own corner, so the offset comes off before the test.
  const TPoint local{P.x - Left, P.y - Top};
  const bool overText = local.x >= TextRect.left && local.x < TextRect.right && local.y >= TextRect.top &&
                        local.y < TextRect.bottom;
  // No hint is needed when the line fits and is the whole memo. With "one\r\ntwo" the drawn "one"
  // may fit, yet MemoHintText differs from Text, so the hint appears with both lines.
  if (!overText || (!cut && MemoHintText == Text)) return false;
  AText = MemoHintText;
  AIsMultiLine = true;
  return true;
}

void TcxBlobEditViewData::EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) {
  // The inherited call goes first because the lines below adjust what it stores in the view: in
  // icon style the text is cleared again.
  editors::TcxCustomDropDownEditViewData::EditValueToDrawValue(AEditValue, AViewInfo);
  auto* vi = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  auto* properties = static_cast<TcxCustomBlobEditProperties*>(Properties());
  // Must come before GetBlobText, which looks at the stored kind and would not recognise a memo
  // while it is still bekAuto.
  const TcxBlobEditKind kind = properties->CorrectBlobEditKind();
  vi->MemoHintText = kind == TcxBlobEditKind::bekMemo && properties->BlobPaintStyle() == TcxBlobPaintStyle::bpsText
                         ? GetBlobText(AEditValue, properties, true)
                         : String();
  // An unresolved kind has no glyph yet. In icon style it gets -1 here and an empty Text below, so
  // the cell stays blank until the data tells the kind.
  vi->GlyphIndex = properties->BlobPaintStyle() == TcxBlobPaintStyle::bpsIcon && kind != TcxBlobEditKind::bekAuto
                       ? cxBlobEditGlyphIndex(kind, AEditValue)
                       : -1;
  if (properties->BlobPaintStyle() == TcxBlobPaintStyle::bpsIcon) vi->Text.clear();
}

void TcxBlobEditViewData::DisplayValueToDrawValue(const Variant& ADisplayValue,
                                                  editors::TcxCustomEditViewInfo* AViewInfo) {
  // With an editor behind the view, the display value is ignored and the editor's own value is
  // drawn instead: the glyph and the memo hint depend on the value itself, which its display text
  // no longer carries.
  if (!Edit()) {
    editors::TcxCustomDropDownEditViewData::DisplayValueToDrawValue(ADisplayValue, AViewInfo);
    return;
  }
  EditValueToDrawValue(Edit()->EditValue(), AViewInfo);
}

// ---- properties ---------------------------------------------------------------------------------

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDownWhenActivated(true);
  SetImmediateDropDownWhenKeyPressed(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
}

void TcxCustomBlobEditProperties::AfterConstruction() {
  editors::TcxCustomPopupEditProperties::AfterConstruction();
  // Writes the field directly rather than through SetPictureGraphicClass, so setting the default
  // raises no change notification.
  FPictureGraphicClass = GetDefaultPictureGraphicClass();
  UpdateButtonKind();
}

ui::TGraphicClass TcxCustomBlobEditProperties::GetDefaultPictureGraphicClass() {
  // The namespace qualifier picks the free function; without it the method would call itself.
  return editors_ext::GetDefaultPictureGraphicClass();
}

// Keeps the first button in step with CanDropDown: an arrow for the kinds that have a popup, an
// ellipsis for the rest. It reads the stored kind, so bekAuto shows the ellipsis until
// CorrectBlobEditKind resolves it. Properties without buttons are left alone.
void TcxCustomBlobEditProperties::UpdateButtonKind() {
  if (Buttons()->Count() == 0) return;
  const bool drops = IsMemoKind(FBlobEditKind) || IsPictureKind(FBlobEditKind);
  Buttons()->Items(0)->SetKind(drops ? editors::TcxEditButtonKind::bkDown : editors::TcxEditButtonKind::bkEllipsis);
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (FBlobEditKind == Value) return;
  FBlobEditKind = Value;
  // Opens an update around the button's change and Changed(), so both belong to one update. The
  // new kind is already stored, since UpdateButtonKind reads the field.
  rtl::UpdateScope done(*this);
  UpdateButtonKind();
  Changed();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClass(ui::TGraphicClass Value) {
  if (FPictureGraphicClass == Value) return;
  FPictureGraphicClass = Value;
  Changed();
}

String TcxCustomBlobEditProperties::PictureGraphicClassName() const {
  return FPictureGraphicClass ? FPictureGraphicClass->ClassName() : String();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value) {
  if (Value.empty()) {
    SetPictureGraphicClass(nullptr);
    return;
  }
  // A name that matches no graphic class leaves the current class as it is; only an empty name
  // clears it.
  if (ui::TGraphicClass cls = GetGraphicClassByName(Value)) SetPictureGraphicClass(cls);
}

// Resolves bekAuto from the data behind the editor and stores the answer, so later calls stop at
// the first test and do not ask the provider again. While the provider has no data the kind stays
// bekAuto and the next call tries anew. With no provider at all the result is bekBlob.
TcxBlobEditKind TcxCustomBlobEditProperties::CorrectBlobEditKind() {
  if (FBlobEditKind != TcxBlobEditKind::bekAuto) return FBlobEditKind;
  editors::IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  if (provider && !provider->IsDataAvailable()) return FBlobEditKind;
  TcxBlobEditKind kind = TcxBlobEditKind::bekBlob;
  if (provider) {
    switch (provider->DefaultBlobKind()) {
      case editors::TcxBlobKind::bkGraphic: kind = TcxBlobEditKind::bekPict; break;
      case editors::TcxBlobKind::bkMemo: kind = TcxBlobEditKind::bekMemo; break;
      case editors::TcxBlobKind::bkOle: kind = TcxBlobEditKind::bekOle; break;
      case editors::TcxBlobKind::bkNone:
      case editors::TcxBlobKind::bkBlob: kind = TcxBlobEditKind::bekBlob; break;
    }
  }
  // Resolving is not a change of the settings: no change notification.
  const bool locked = ChangedLocked();
  LockUpdate(true);
  // Restores the lock state found on entry rather than simply unlocking, so a lock held by a
  // caller outlasts this call.
  rtl::ScopeExit unlock([&] { LockUpdate(locked); });
  SetBlobEditKind(kind);
  return FBlobEditKind;
}

ui::TGraphicClass TcxCustomBlobEditProperties::GetPictureGraphicClass(rtl::TObject* AItem, int ARecordIndex,
                                                                      bool APastingFromClipboard) {
  ui::TGraphicClass cls = FPictureGraphicClass;
  // The handler starts from the class set in the properties, and whatever cls holds afterwards is
  // the result; a handler that does nothing leaves the default.
  if (OnGetGraphicClass) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, cls);
  return cls;
}

bool TcxCustomBlobEditProperties::CanValidate() { return IsMemoKind(FBlobEditKind); }

editors::TcxEditSpecialFeatures TcxCustomBlobEditProperties::GetSpecialFeatures() {
  editors::TcxEditSpecialFeatures f = editors::TcxCustomPopupEditProperties::GetSpecialFeatures();
  if (IsPictureKind(CorrectBlobEditKind())) f += editors::TcxEditSpecialFeature::esfBlobEditValue;
  return f;
}

editors::TcxEditSupportedOperations TcxCustomBlobEditProperties::GetSupportedOperations() {
  editors::TcxEditSupportedOperations o;
  o += editors::TcxEditSupportedOperation::esoEditing;
  if (Buttons()->Count() > 0) o += editors::TcxEditSupportedOperation::esoHotTrack;
  return o;
}

bool TcxCustomBlobEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Only a memo's first line can be compared; any other kind always repaints.
  if (FBlobPaintStyle != TcxBlobPaintStyle::bpsText || !IsMemoKind(CorrectBlobEditKind())) return false;
  // Compares the whole texts, not the first lines, so two memos that differ only further down
  // count as different. Two null values also count as different, since neither is a string.
  return rtl::VarIsStr(AEditValue1) && rtl::VarIsStr(AEditValue2) &&
         rtl::VarToStr(AEditValue1) == rtl::VarToStr(AEditValue2);
}

String TcxCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, bool AFullText, bool) {
  // Null is answered before the kind is looked at, so it shows as an empty text and not as the
  // empty-memo caption GetBlobText has for it.
  if (rtl::VarIsNull(AEditValue)) return String();
  switch (CorrectBlobEditKind()) {
    case TcxBlobEditKind::bekMemo: return GetBlobText(AEditValue, this, AFullText);
    case TcxBlobEditKind::bekPict: return core::cxGetResourceString(&editors::cxSBlobPicture);
    case TcxBlobEditKind::bekOle: return u"OLE";
    case TcxBlobEditKind::bekBlob: return u"BLOB";
    case TcxBlobEditKind::bekAuto: break;
  }
  return String();
}

data::TcxDataEditValueSource TcxCustomBlobEditProperties::GetEditValueSource(bool) {
  editors::IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // A memo is edited as text unless the provider reports a BLOB field; then the value itself is
  // used, as for the other kinds.
  if (IsMemoKind(CorrectBlobEditKind()) && !(provider && provider->IsBlob()))
    return data::TcxDataEditValueSource::evsText;
  return data::TcxDataEditValueSource::evsValue;
}

void TcxCustomBlobEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  ADisplayValue = Variant(FBlobPaintStyle == TcxBlobPaintStyle::bpsIcon ? String() : GetDisplayText(AEditValue));
}

void TcxCustomBlobEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomPopupEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomBlobEditProperties*>(AProperties);
  // Properties of another class hand over just the inherited settings copied above.
  if (!source) return;
  rtl::UpdateScope done(*this);
  // Copies the kind as stored, without resolving it: a source still at bekAuto leaves this object
  // at bekAuto, to be resolved against its own data.
  SetBlobEditKind(source->BlobEditKind());
  SetBlobPaintStyle(source->BlobPaintStyle());
  SetAlwaysSaveData(source->AlwaysSaveData());
  SetMemoAutoReplace(source->MemoAutoReplace());
  SetMemoCharCase(source->MemoCharCase());
  SetMemoMaxLength(source->MemoMaxLength());
  SetMemoOEMConvert(source->MemoOEMConvert());
  SetMemoScrollBars(source->MemoScrollBars());
  SetMemoWantReturns(source->MemoWantReturns());
  SetMemoWantTabs(source->MemoWantTabs());
  SetMemoWordWrap(source->MemoWordWrap());
  SetPictureAutoSize(source->PictureAutoSize());
  SetPictureFilter(source->PictureFilter());
  SetPictureGraphicClass(source->PictureGraphicClass());
  SetPictureTransparency(source->PictureTransparency());
  SetShowExPopupItems(source->ShowExPopupItems());
  SetShowPicturePopup(source->ShowPicturePopup());
  OnAssignPicture = source->OnAssignPicture;
  OnGetGraphicClass = source->OnGetGraphicClass;
}

editors::TcxCustomEditPopupWindowClass TcxCustomBlobEditProperties::GetPopupWindowClass() {
  return &editors::cxCreatePopupWindow<TcxBlobEditPopupWindow>;
}

editors::TcxCustomEditClass TcxCustomBlobEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxBlobEdit>();
}

// ---- the popup's storage --------------------------------------------------------------------------

void TcxBlobEditPopupWindow::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (auto* edit = dynamic_cast<TcxCustomBlobEdit*>(GetEdit())) {
    // A memo that wants returns keeps Enter for new lines, leaving Ctrl+Enter to confirm. A
    // picture has no use for Enter, so there it closes the popup.
    const bool enterCloses = edit->PopupImage() || !edit->ActiveProperties()->MemoWantReturns();
    edit->StorageKeyDown(Key, Shift, enterCloses);
    if (Key == 0) {
      // The key closed the popup: its character must not reach the text.
      win::MSG msg;
      // The focus is asked for after the popup has closed, and the filter takes only WM_CHAR for
      // that window, so other messages stay queued in their order.
      if (win::HWND focused = win::GetFocus())
        while (win::PeekMessageW(&msg, focused, win::WM_CHAR, win::WM_CHAR, win::PM_REMOVE)) {
        }
      return;
    }
  }
  editors::TcxPopupEditPopupWindow::KeyDown(Key, Shift);
}

void TcxBlobEditPopupWindow::DoPopupControlKey(rtl::Char AKey) {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(GetEdit());
  TcxPopupMemo* memo = edit ? edit->PopupMemo() : nullptr;
  if (memo && edit->ActiveProperties()->MemoAutoReplace() && !memo->ActiveProperties()->ReadOnly()) {
    // The first character typed replaces the whole memo: typing "a" leaves "a" with the caret
    // behind it at position 1. The memo is marked modified by hand because SaveStorage skips a
    // storage that is not.
    memo->SetEditingText(String(1, AKey));
    memo->SetSelStart(1);
    memo->SetModified(true);
    return;
  }
  editors::TcxPopupEditPopupWindow::DoPopupControlKey(AKey);
}

void TcxBlobEditPopupWindow::CloseUp() {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(GetEdit());
  // A counter rather than a flag, because the editor's own CloseUp raises it as well and the two
  // can nest. While it is above zero, the editor, memo and image ignore mouse enter and leave.
  if (edit) ++edit->FPopupClosing;
  // The editor's close-up handlers may free it.
  ui::TControlWatch watch(edit);
  rtl::ScopeExit closed([edit, &watch] {
    if (edit && watch.Alive()) --edit->FPopupClosing;
  });
  editors::TcxPopupEditPopupWindow::CloseUp();
}

void TcxPopupMemo::MouseEnter(ui::TControl* AControl) {
  if (FBlobEdit && FBlobEdit->IsPopupClosing()) return;
  TcxMemo::MouseEnter(AControl);
}

void TcxPopupMemo::MouseLeave(ui::TControl* AControl) {
  if (FBlobEdit && FBlobEdit->IsPopupClosing()) return;
  TcxMemo::MouseLeave(AControl);
}

void TcxPopupImage::DialogShowing(bool AShown) {
  if (FBlobEdit) FBlobEdit->PopupImageDialogShowing(AShown);
}

void TcxPopupImage::MouseEnter(ui::TControl* AControl) {
  // FBlobEdit is null for an image that has outlived its editor, and then the inherited handling
  // runs.
  if (FBlobEdit && FBlobEdit->IsPopupClosing()) return;
  TcxImage::MouseEnter(AControl);
}

void TcxPopupImage::MouseLeave(ui::TControl* AControl) {
  if (FBlobEdit && FBlobEdit->IsPopupClosing()) return;
  TcxImage::MouseLeave(AControl);
}

namespace {

// Popup images whose editor was freed while a dialog ran on them: each is
// freed once nothing runs on it any more (looked at when an editor opens
// or frees its popup controls), the rest when the unit stops.
std::vector<std::unique_ptr<TcxPopupImage>>& keptPopupImages() {
  static std::vector<std::unique_ptr<TcxPopupImage>> images;
  return images;
}

void freeIdlePopupImages(bool AAll) {
  std::vector<std::unique_ptr<TcxPopupImage>>& kept = keptPopupImages();
  // Taken out of the list before they go: freeing one may come back here.
  std::vector<std::unique_ptr<TcxPopupImage>> idle;
  for (auto it = kept.begin(); it != kept.end();) {
    if (AAll || !(*it)->IsActionRunning()) {
      // Ownership moves to the local list, whose destructor frees the images when the function
      // returns. By then the loop is over, so a nested call that changes the kept list cannot
      // upset the iterator.
      idle.push_back(std::move(*it));
      it = kept.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

// ---- the control ----------------------------------------------------------------------------------

TcxCustomBlobEdit::TcxCustomBlobEdit(rtl::TComponent* AOwner, bool AIsInplace)
    : editors::TcxCustomPopupEdit(AOwner, AIsInplace) {}

TcxCustomBlobEdit::~TcxCustomBlobEdit() = default;

void TcxCustomBlobEdit::BeforeDestruction() {
  // The buttons go before the popup window, which would free its children.
  DestroyButtons();
  // Releases the lock on the popup window while that window still exists; the inherited
  // BeforeDestruction comes later.
  PopupImageDialogShowing(false);
  if (TcxPopupImage* image = PopupImage(); image && image->IsActionRunning()) {
    // A dialog still runs on the image: it outlives this editor, cut off
    // from it and from the popup window that goes with it.
    image->FBlobEdit = nullptr;
    // Both events are bound to this editor, so they are cleared before the image goes on without
    // it; otherwise closing the dialog or loading a picture would call into a freed object.
    image->ActiveProperties()->OnClosePopup = {};
    image->Properties()->OnChange = {};
    if (Properties() && Properties()->PopupControl() == image) Properties()->SetPopupControl(nullptr);
    image->SetParent(nullptr);
    // release() hands the image to the kept list and leaves FStorage null, so DestroyPopupControls
    // below has no storage to free.
    keptPopupImages().emplace_back(static_cast<TcxPopupImage*>(FStorage.release()));
  }
  editors::TcxCustomPopupEdit::BeforeDestruction();
  DestroyPopupControls();
  freeIdlePopupImages(false);
}

void TcxCustomBlobEdit::CloseUp(editors::TcxEditCloseUpReason AReason) {
  ++FPopupClosing;
  rtl::ScopeExit closed([this] { --FPopupClosing; });
  editors::TcxCustomPopupEdit::CloseUp(AReason);
}

void TcxCustomBlobEdit::MouseEnter(ui::TControl* AControl) {
  if (FPopupClosing) return;
  editors::TcxCustomPopupEdit::MouseEnter(AControl);
}

void TcxCustomBlobEdit::MouseLeave(ui::TControl* AControl) {
  if (FPopupClosing) return;
  editors::TcxCustomPopupEdit::MouseLeave(AControl);
}

void TcxCustomBlobEdit::PopupImageDialogShowing(bool AShown) {
  if (AShown) {
    // The dialog's window takes the activation; the popup stays open for
    // the file it brings.
    if (FDialogLockedPopup || !DroppedDown() || !PopupWindow()) return;
    FDialogLockedPopup = PopupWindow();
    FDialogLockedPopup->LockDeactivate(true);
  } else if (FDialogLockedPopup) {
    FDialogLockedPopup->LockDeactivate(false);
    FDialogLockedPopup = nullptr;
  }
}

bool TcxCustomBlobEdit::CanDropDown() {
  const TcxBlobEditKind kind = ActiveProperties()->CorrectBlobEditKind();
  return IsMemoKind(kind) || IsPictureKind(kind);
}

ui::TSize TcxCustomBlobEdit::GetPopupWindowClientPreferredSize() {
  TcxPopupImage* image = PopupImage();
  if (image && ActiveProperties()->PictureAutoSize()) {
    // The picture with a 2-pixel margin on every side.
    ui::TPicture* picture = image->Picture();
    // A picture of 200 by 100 asks for a client area of 204 by 104.
    return ui::TSize{picture->Width() + 4, picture->Height() + 4};
  }
  return editors::TcxCustomPopupEdit::GetPopupWindowClientPreferredSize();
}

bool TcxCustomBlobEdit::StorageEditingHandler() { return CanModify(); }

void TcxCustomBlobEdit::CreatePopupControls() {
  // Opening a popup is a chance to drop images left behind by editors that are gone and whose
  // dialogs have since ended.
  freeIdlePopupImages(false);
  TcxCustomBlobEditProperties* properties = ActiveProperties();
  const TcxBlobEditKind kind = properties->CorrectBlobEditKind();
  if (!IsMemoKind(kind) && !IsPictureKind(kind)) return;
  // A storage of the other kind goes first.
  if (FStorage && (IsMemoKind(kind) ? !PopupMemo() : !PopupImage())) DestroyPopupControls();
  const bool readOnly = !StorageEditingHandler();
  if (IsMemoKind(kind)) {
    TcxPopupMemo* memo = PopupMemo();
    if (!memo) {
      // Created without an owner: FStorage alone owns it and frees it. The same holds for the
      // image below.
      memo = rtl::Create<TcxPopupMemo>(nullptr);
      memo->FBlobEdit = this;
      FStorage.reset(memo);
    }
    TcxMemoProperties* mp = memo->Properties();
    mp->SetCharCase(properties->MemoCharCase());
    mp->SetMaxLength(properties->MemoMaxLength());
    mp->SetScrollBars(properties->MemoScrollBars());
    mp->SetWantReturns(properties->MemoWantReturns());
    mp->SetWantTabs(properties->MemoWantTabs());
    mp->SetWordWrap(properties->MemoWordWrap());
    mp->SetReadOnly(readOnly);
    properties->SetPopupAutoSize(false);
    memo->SetFont(Font());
    // Loaded anew at each opening, so edits cancelled last time do not come back when the memo is
    // reused.
    memo->SetEditValue(EditValue());
  } else {
    TcxPopupImage* image = PopupImage();
    if (!image) {
      image = rtl::Create<TcxPopupImage>(nullptr);
      image->FBlobEdit = this;
      FStorage.reset(image);
    }
    TcxImageProperties* ip = image->Properties();
    ip->SetShowFocusRect(false);
    ip->SetStretch(true);
    ip->SetCustomFilter(properties->PictureFilter());
    ip->SetGraphicTransparency(properties->PictureTransparency());
    ip->SetGraphicClass(properties->PictureGraphicClass());
    ip->SetReadOnly(readOnly);
    ip->OnClosePopup = editors::TcxEditClosePopupEvent::bind<&TcxCustomBlobEdit::ImageClosePopup>(this);
    TcxPopupMenuLayout* layout = ip->PopupMenuLayout();
    if (!properties->ShowPicturePopup()) {
      layout->SetMenuItems({});
    } else if (!properties->ShowExPopupItems()) {
      auto items = layout->MenuItems();
      // Without the extended items the menu keeps what it has apart from loading and saving to a
      // file.
      items.Exclude(TcxPopupMenuItem::pmiLoad);
      items.Exclude(TcxPopupMenuItem::pmiSave);
      layout->SetMenuItems(items);
    }
    LoadPicture(image->Picture(), properties->PictureGraphicClass(), EditValue());
    properties->SetPopupAutoSize(properties->PictureAutoSize());
  }
  // Filling the control may have marked it modified, so the mark is cleared after loading. A
  // reused storage still has OnChange bound from the last opening and may have enabled OK
  // meanwhile; CreateButtons below sets OK again from EditModified().
  FStorage->SetModified(false);
  FStorage->Properties()->OnChange = rtl::TNotifyEvent::bind<&TcxCustomBlobEdit::StorageChanged>(this);
  properties->SetPopupControl(FStorage.get());
  properties->SetPopupSysPanelStyle(true);
  CreateButtons(!readOnly && !properties->ReadOnly());
  ApplyStyleToPopupControls();
  // Comes last because it measures the captions set by CreateButtons in the font that
  // ApplyStyleToPopupControls may have resized.
  MeasureButtons();
}

void TcxCustomBlobEdit::CreateButtons(bool AEditable) {
  if (!FButtonCancel) {
    FButtonCancel.reset(rtl::Create<editors::TcxButton>(nullptr));
    FButtonCancel->SetCancel(true);
    FButtonCancel->SetModalResult(ui::mrCancel);
    FButtonCancel->SetOnClick(rtl::TNotifyEvent::bind<&TcxCustomBlobEdit::ButtonClick>(this));
  }
  // When nothing can be edited there is nothing to cancel, so the one remaining button reads
  // Close.
  const String cancelCaption =
      core::cxGetResourceString(AEditable ? &editors::cxSBlobButtonCancel : &editors::cxSBlobButtonClose);
  FButtonCancel->SetCaption(cancelCaption);
  if (AEditable) {
    if (!FButtonOK) {
      FButtonOK.reset(rtl::Create<editors::TcxButton>(nullptr));
      FButtonOK->SetModalResult(ui::mrOk);
      FButtonOK->SetOnClick(rtl::TNotifyEvent::bind<&TcxCustomBlobEdit::ButtonClick>(this));
    }
    FButtonOK->SetCaption(core::cxGetResourceString(&editors::cxSBlobButtonOK));
    // OK starts disabled for untouched content; StorageChanged enables it and makes it the default
    // at the first change.
    FButtonOK->SetEnabled(FStorage->EditModified());
    FButtonOK->SetDefault(FStorage->EditModified());
  } else {
    FButtonOK.reset();
  }
}

void TcxCustomBlobEdit::MeasureButtons() {
  if (!FButtonCancel) return;
  // Both as wide as the wider caption with two digits of room; the height
  // in proportion to the text's.
  ui::TFont* font = FButtonCancel->Font();
  const String okCaption = core::cxGetResourceString(&editors::cxSBlobButtonOK);
  // The OK caption counts even when there is no OK button, so the remaining button does not get
  // narrower in a read-only popup.
  FButtonWidth =
      std::max(core::cxTextWidth(font, okCaption + u"00"), core::cxTextWidth(font, FButtonCancel->Caption() + u"00"));
  // A text height of 13 gives a button of 20, and 26 gives 40. In touch mode the result is raised
  // to the minimum touch size.
  FButtonHeight = rtl::MulDiv(core::cxTextHeight(font), 20, 13);
  if (lookandfeel::cxIsTouchModeEnabled) FButtonHeight = std::max(FButtonHeight, lookandfeel::cxTouchElementMinSize);
}

void TcxCustomBlobEdit::DestroyButtons() {
  FButtonOK.reset();
  FButtonCancel.reset();
}

void TcxCustomBlobEdit::ApplyStyleToPopupControls() {
  if (TcxPopupMemo* memo = PopupMemo()) {
    memo->SetFont(Font());
    memo->Style()->SetColor(Style()->GetColor());
  }
  if (!ActiveProperties()->FontSizeToButtons()) return;
  for (editors::TcxButton* button : {FButtonOK.get(), FButtonCancel.get()})
    if (button) button->Font()->SetSize(Font()->Size());
}

void TcxCustomBlobEdit::ContainerStyleChanged(rtl::TObject* Sender) {
  editors::TcxCustomPopupEdit::ContainerStyleChanged(Sender);
  // Styles can change before the popup was ever opened, when there are no controls to update.
  if (!FStorage) return;
  ApplyStyleToPopupControls();
  MeasureButtons();
  if (DroppedDown() && FButtonCancel && PopupWindow()) {
    ApplyButtonsToPopupWindow();
    PopupWindow()->RefreshPopupWindow();
  }
}

void TcxCustomBlobEdit::ButtonClick(rtl::TObject* Sender) {
  auto* button = static_cast<editors::TcxButton*>(Sender);
  // Stored before HidePopup, because SaveStorage reads it during the closing to decide whether the
  // content is kept.
  FModalResult = button->ModalResult();
  HidePopup(this, FModalResult == ui::mrOk ? editors::TcxEditCloseUpReason::crEnter
                                           : editors::TcxEditCloseUpReason::crCancel);
}

void TcxCustomBlobEdit::StorageChanged(rtl::TObject*) {
  // A read-only popup has no OK button to enable.
  if (!FButtonOK) return;
  FButtonOK->SetEnabled(true);
  FButtonOK->SetDefault(true);
}

void TcxCustomBlobEdit::InitializePopupWindow() {
  editors::TcxCustomPopupEdit::InitializePopupWindow();
  ApplyButtonsToPopupWindow();
}

void TcxCustomBlobEdit::ApplyButtonsToPopupWindow() {
  editors::TcxCustomEditPopupWindow* popup = PopupWindow();
  if (!FButtonCancel || !popup) return;
  // The buttons replace the style's close button in the grip's panel.
  popup->SetCloseButton(false);
  popup->SetSysPanelStyle(true);
  const int gap = FButtonHeight / 3;
  popup->SetMinSysPanelHeight(FButtonHeight + gap);
  const int buttonCount = FButtonOK ? 2 : 1;
  // Room for the grip, each button with its gap, and half a button height to spare. With button
  // height 20, button width 60 and a scroll bar of 17 the gap is 6, so two buttons need 17 + 2 *
  // 66 + 10 = 159.
  const int minWidth = lookandfeel::GetScrollBarSize().cx + buttonCount * (gap + FButtonWidth) + FButtonHeight / 2;
  popup->SetMinWidth(std::max(popup->MinWidth(), minWidth));
}

void TcxCustomBlobEdit::SetupPopupWindow() {
  for (editors::TcxButton* button : {FButtonOK.get(), FButtonCancel.get()})
    if (button) {
      // PositionPopupWindowChilds places the buttons only once their parent is the popup window,
      // so they are attached before the inherited setup runs.
      button->SetParent(PopupWindow());
      button->SetVisible(true);
    }
  editors::TcxCustomPopupEdit::SetupPopupWindow();
}

void TcxCustomBlobEdit::PositionPopupWindowChilds(const TRect& AClientRect) {
  editors::TcxCustomPopupEdit::PositionPopupWindowChilds(AClientRect);
  editors::TcxCustomEditPopupWindow* popup = PopupWindow();
  if (!FButtonCancel || !popup || FButtonCancel->Parent() != popup) return;
  const editors::TcxCustomEditPopupWindowViewInfo* vi = popup->GetViewInfo();
  const TRect& panel = vi->SysPanelBounds;
  const int gap = FButtonHeight / 3;
  // Cancel at the panel's right end, left of the grip; OK a gap further left.
  const int right = vi->SizeGripRect.right > vi->SizeGripRect.left ? vi->SizeGripRect.left : panel.right;
  const int top = panel.top + (panel.bottom - panel.top - FButtonHeight) / 2;
  // With right at 200, a gap of 6 and buttons 60 wide, Cancel starts at 134 and OK at 68.
  const int cancelLeft = right - gap - FButtonWidth;
  FButtonCancel->SetBounds(cancelLeft, top, FButtonWidth, FButtonHeight);
  if (FButtonOK) FButtonOK->SetBounds(cancelLeft - gap - FButtonWidth, top, FButtonWidth, FButtonHeight);
  // The panel may lie below or above the client area. The buttons are anchored to the side the
  // panel is on, so they move with it when the popup is resized.
  const bool panelAtBottom = panel.top >= AClientRect.bottom;
  const ui::TAnchors anchors = panelAtBottom ? ui::TAnchors{ui::akRight, ui::akBottom} : ui::TAnchors{ui::akRight, ui::akTop};
  for (editors::TcxButton* button : {FButtonOK.get(), FButtonCancel.get()})
    if (button) button->SetAnchors(anchors);
}

void TcxCustomBlobEdit::DestroyPopupControls() {
  // A dialog running on the image still uses it, so everything stays as it is until a later call.
  if (TcxPopupImage* image = PopupImage(); image && image->IsDialogShown()) return;
  DestroyButtons();
  if (!FStorage) return;
  // The properties hold a plain pointer to the storage; it is cleared first so that it does not
  // dangle once the storage is freed.
  if (Properties() && Properties()->PopupControl() == FStorage.get()) Properties()->SetPopupControl(nullptr);
  FStorage.reset();
}

void TcxCustomBlobEdit::DoInitPopup() {
  // Clears the last closing's result, which SaveStorage would otherwise take for this one. The
  // controls are then made before the inherited step, so PopupControl is set when it runs.
  FModalResult = ui::mrNone;
  CreatePopupControls();
  editors::TcxCustomPopupEdit::DoInitPopup();
}

void TcxCustomBlobEdit::StorageKeyDown(rtl::Word& Key, ui::TShiftState Shift, bool AEnterCloses) {
  const ui::TModalResult result =
      KeyDownToModalResult(Key, Shift, AEnterCloses, ActiveProperties()->AlwaysSaveData());
  if (result == ui::mrNone) return;
  FModalResult = result;
  HidePopup(this, result == ui::mrOk ? editors::TcxEditCloseUpReason::crEnter
                                     : editors::TcxEditCloseUpReason::crCancel);
}

// Called from PopupWindowClosed and ImageClosePopup; moves the popup's content into the editor and
// returns true only if it did so. An unmodified storage is never written back.
bool TcxCustomBlobEdit::SaveStorage() {
  // Escape handled by the popup window itself is a Cancel too.
  if (FModalResult == ui::mrNone && CloseUpReason() == editors::TcxEditCloseUpReason::crCancel)
    FModalResult = ui::mrCancel;
  if (!FStorage || !FStorage->EditModified()) return false;
  // OK keeps the changes and Cancel drops them. With mrNone, where neither a button nor a key
  // decided, AlwaysSaveData does.
  const bool keeps = FModalResult == ui::mrOk ||
                     (FModalResult != ui::mrCancel && ActiveProperties()->AlwaysSaveData());
  if (!keeps || !DoEditing()) return false;
  if (TcxPopupMemo* memo = PopupMemo()) {
    SetInternalEditValue(Variant(memo->EditingText()));
  } else if (TcxPopupImage* image = PopupImage()) {
    SetInternalEditValue(image->EditValue());
    // Runs after the new value is set, so the handler can read it from the editor along with the
    // picture.
    if (ActiveProperties()->OnAssignPicture) ActiveProperties()->OnAssignPicture(this, image->Picture());
  }
  SetModifiedAfterEnter(true);
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(true);
  return true;
}

Variant TcxCustomBlobEdit::InternalGetEditingValue() {
  // While the popup is open the value being edited lives in the memo or image and has not reached
  // the editor yet; SaveStorage copies it on closing.
  if (DroppedDown()) {
    if (TcxPopupMemo* memo = PopupMemo()) return Variant(memo->EditingText());
    if (TcxPopupImage* image = PopupImage()) return image->EditValue();
  }
  return editors::TcxCustomPopupEdit::InternalGetEditingValue();
}

void TcxCustomBlobEdit::ImageClosePopup(rtl::TObject*, editors::TcxEditCloseUpReason AReason) {
  if (!DroppedDown() || !PopupImage()) return;
  if (AReason == editors::TcxEditCloseUpReason::crEnter) {
    // Set ahead of SaveStorage, which would otherwise see mrNone and drop the picture unless
    // AlwaysSaveData is on.
    FModalResult = ui::mrOk;
    // Saved once: the closing that follows finds nothing modified.
    if (SaveStorage()) FStorage->SetModified(false);
  } else {
    FModalResult = ui::mrCancel;
  }
  CloseUp(AReason);
}

void TcxCustomBlobEdit::PopupWindowClosed(rtl::TObject* Sender) {
  // The close-up handlers, and the changes heard as the lock ends, may free this editor.
  ui::TControlWatch watch(this);
  {
    editors::TcxChangeEventsLock unlock(this);
    // Saves while the storage and FModalResult still describe this closing, before the inherited
    // step runs its handlers.
    SaveStorage();
    // Off the popup window, which would free them with itself.
    for (editors::TcxButton* button : {FButtonOK.get(), FButtonCancel.get()})
      if (button) button->SetParent(nullptr);
    editors::TcxCustomPopupEdit::PopupWindowClosed(Sender);
  }
  // The block above has ended by now, so the changes held by the lock have been heard and the
  // watch knows whether the editor survived them.
  if (watch.Alive()) Invalidate();
}

// ---- unit ---------------------------------------------------------------------------------------

void cxBlobEditUnitStart() {
  LoadBlobImages();
  editors::GetRegisteredEditProperties()->Register(&TcxBlobEditProperties::classInfo(),
                                                   core::cxGetResourceString(&editors::scxSEditRepositoryBlobItem));
  editors::RegisterEditContainerClass(&TcxCustomBlobEditProperties::classInfo(), editors::cxEditClassOf<TcxBlobEdit>());
  rtl::RegisterClass(TcxEditRepositoryBlobItem::classInfo());
}

void cxBlobEditUnitStop() {
  editors::UnregisterEditContainerClass(&TcxCustomBlobEditProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxBlobEditProperties::classInfo());
  // Frees every kept image, even one with an action still marked as running, since no editor will
  // come along later to collect it.
  freeIdlePopupImages(true);
  blobImages().reset();
}

}  // namespace editors_ext
