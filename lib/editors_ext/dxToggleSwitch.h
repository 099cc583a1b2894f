/*
 * The properties, layout, painting and mouse handling of a toggle switch are split over
 * cooperating classes. The properties own a state indicator, forward its changes to Changed() and
 * create the view data and view info. The view data computes sizes, fonts and rectangles and hands
 * them on through the view info passed to its methods, from which the painting methods work. The
 * control adds dragging and a timer, while the thumb's offset itself is stored in the view info.
 * The repository item creates the same properties class as the control.
 */
#pragma once
// The toggle switch: a check box drawn as a track with a thumb that sits at
// the left unchecked, at the right checked and in the middle grayed, with
// optional "Off"/"On" indicators inside the track or beside it. It keeps the
// check box's states, values, keys and filter helper and replaces layout and
// painting; stand-alone, the thumb can be dragged and slides home on a timer.
#include <memory>

#include "lib/core/forward.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

// Sizes at 96 DPI.
inline constexpr int dxToggleSwitchDefaultHeight = 21;
inline constexpr int dxToggleSwitchDefaultWidth = 70;
inline constexpr int dxToggleSwitchInplaceHeight = 15;
// GetTextGap returns this value unchanged.
inline constexpr int dxToggleSwitchTextOffset = 7;
inline constexpr int dxDefaultToggleSwitchInsideStateIndicatorOffset = 3;

enum class TdxToggleSwitchStateIndicatorKind { sikNone, sikText, sikGlyph };
// Kind and position are separate settings, so a position is held even under sikNone, when there is
// no indicator to place.
enum class TdxToggleSwitchStateIndicatorPosition { sipOutside, sipInside };

// What the switch shows for its two states. Every change is reported
// through OnChange (the owning properties turn it into Changed).
class TdxToggleSwitchStateIndicator : public rtl::TPersistent {
  RTL_CLASS(TdxToggleSwitchStateIndicator, rtl::TPersistent)

 public:
  TdxToggleSwitchStateIndicator();
  ~TdxToggleSwitchStateIndicator() override;
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TdxToggleSwitchStateIndicator>& p);

  TdxToggleSwitchStateIndicatorKind Kind() const { return FKind; }
  void SetKind(TdxToggleSwitchStateIndicatorKind Value);
  TdxToggleSwitchStateIndicatorPosition Position() const { return FPosition; }
  void SetPosition(TdxToggleSwitchStateIndicatorPosition Value);
  const String& OffText() const { return FOffText; }
  void SetOffText(const String& Value);
  const String& OnText() const { return FOnText; }
  void SetOnText(const String& Value);
  // The pointer is lent: FOffGlyph keeps ownership, so a caller must not delete it or hold it past
  // the indicator's life. OnGlyph works the same way.
  core::TdxSmartGlyph* OffGlyph() const { return FOffGlyph.get(); }
  void SetOffGlyph(core::TdxSmartGlyph* Value);
  core::TdxSmartGlyph* OnGlyph() const { return FOnGlyph.get(); }
  void SetOnGlyph(core::TdxSmartGlyph* Value);
  bool IsOffTextStored() const;
  bool IsOnTextStored() const;

  rtl::TNotifyEvent OnChange;

 private:
  void changed();
  // It has the shape of a notify handler and drops the sender, so a change inside a glyph can take
  // the same route through changed() as a change to the indicator itself.
  void glyphChanged(rtl::TObject*) { changed(); }

  // The view info's StateIndicatorKind and StateIndicatorPosition start from the same two
  // defaults; keep the pairs equal when changing one.
  TdxToggleSwitchStateIndicatorKind FKind = TdxToggleSwitchStateIndicatorKind::sikNone;
  TdxToggleSwitchStateIndicatorPosition FPosition = TdxToggleSwitchStateIndicatorPosition::sipOutside;
  String FOffText;
  String FOnText;
  rtl::OwnedPtr<core::TdxSmartGlyph> FOffGlyph;
  rtl::OwnedPtr<core::TdxSmartGlyph> FOnGlyph;
};

class TdxCustomToggleSwitchProperties : public TcxCustomCheckBoxProperties {
  RTL_CLASS(TdxCustomToggleSwitchProperties, TcxCustomCheckBoxProperties)

 public:
  explicit TdxCustomToggleSwitchProperties(rtl::TPersistent* AOwner);
  ~TdxCustomToggleSwitchProperties() override;

  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  // The track sits at the right, the caption before it.
  TAlignment GetDefaultHorzAlignment() override { return TAlignment::taRightJustify; }

  bool SmoothToggle() const { return FSmoothToggle; }
  void SetSmoothToggle(bool Value);
  TdxToggleSwitchStateIndicator* StateIndicator() const { return FStateText.get(); }
  void SetStateIndicator(TdxToggleSwitchStateIndicator* Value);

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  // A bare `new` of the exact class: a descendant that does not override this would yield objects
  // of the base class. TdxToggleSwitchProperties overrides it for that reason.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxCustomToggleSwitchProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  void stateIndicatorChanged(rtl::TObject*) { Changed(); }

  bool FSmoothToggle = true;
  // Despite its name this holds the whole indicator, with kind, position and glyphs as well as the
  // texts. StateIndicator() lends it out, and it is destroyed with the properties.
  rtl::OwnedPtr<TdxToggleSwitchStateIndicator> FStateText;
};

// Adds no settings or behaviour of its own; it publishes the properties and makes NewInstance
// return its own class.
class TdxToggleSwitchProperties : public TdxCustomToggleSwitchProperties {
  RTL_CLASS(TdxToggleSwitchProperties, TdxCustomToggleSwitchProperties)

 public:
  using TdxCustomToggleSwitchProperties::TdxCustomToggleSwitchProperties;
  static void Published(rtl::PropTable<TdxToggleSwitchProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxToggleSwitchProperties(AOwner);
  }
};

// Declared ahead because the two classes refer to each other: the helper below needs just a
// pointer to the view info, while the view info's inline CreateFadingHelper needs the helper
// complete.
class TdxCustomToggleSwitchViewInfo;

// Fades the thumb between its normal and hot looks.
class TdxToggleSwitchThumbFadingHelper : public TcxCheckBoxFadingHelper {
  RTL_CLASS(TdxToggleSwitchThumbFadingHelper, TcxCheckBoxFadingHelper)

 public:
  explicit TdxToggleSwitchThumbFadingHelper(TdxCustomToggleSwitchViewInfo* AViewInfo);
  void DrawFadeImage() override;
  // The thumb hot (fade-in) and normal (fade-out), each the thumb's size;
  // the caller owns them.
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;

 private:
  // A plain back pointer, set from `this` in CreateFadingHelper. The view info has to outlive the
  // helper's use of it.
  TdxCustomToggleSwitchViewInfo* FViewInfo;
};

class TdxCustomToggleSwitchViewInfo : public TcxCustomCheckBoxViewInfo {
 public:
  explicit TdxCustomToggleSwitchViewInfo(editors::TcxCustomEdit* AEdit = nullptr);
  ~TdxCustomToggleSwitchViewInfo() override;
  TcxCheckBoxFadingHelper* CreateFadingHelper() override { return new TdxToggleSwitchThumbFadingHelper(this); }
  void Assign(lookandfeel::TcxContainerViewInfo* Source) override;
  // Rectangles here are absolute, so the thumb, track and indicator rectangles have to move along
  // with those of the base class. A rectangle field added to this class needs shifting here too,
  // or it is left behind.
  void Offset(int DX, int DY) override;

  // The thumb's travel: track width less thumb width.
  int GetThumbMaxDelta() const;
  // The stored offset from the thumb's home, clamped to 0..max.
  int GetThumbDelta() const;
  // Integer division, so a travel of 50 gives steps of 6: eight steps cover 48 and a ninth is
  // needed to reach the end. A travel below 8 gives 0.
  int GetThumbStepAnimation() const { return GetThumbMaxDelta() / 8; }
  lookandfeel::TcxButtonState GetThumbState() const;
  // The raw offset (it may run past either end while the mouse drags).
  int StoredThumbDelta() const { return FThumbDelta; }
  // Stores the value unclamped. With a travel of 50, storing 63 makes StoredThumbDelta return 63
  // and GetThumbDelta 50; storing -4 gives -4 and 0. Code that places the thumb needs the clamped
  // value to keep it inside the track.
  void SetThumbDelta(int Value) { FThumbDelta = Value; }

  virtual void DrawStateGlyph(core::TcxCanvas* ACanvas);
  virtual void DrawStateText(core::TcxCanvas* ACanvas);
  // Bounds and state are parameters rather than read from the fields, so the thumb can also be
  // drawn away from its place and in a state it is not in, as the hot and normal fading images
  // require.
  virtual void DrawThumb(core::TcxCanvas* ACanvas, const TRect& ABounds, lookandfeel::TcxButtonState AState);
  virtual bool NeedShowOffIndicator() const;
  virtual bool NeedShowOnIndicator() const;

  TRect ThumbBounds{};
  bool ThumbPressed = false;
  TRect ToggleSwitchBounds{};
  rtl::OwnedPtr<ui::TFont> ActiveStateTextFont;
  rtl::OwnedPtr<ui::TFont> NormalStateTextFont;
  // A plain pointer, unlike the owned fonts above, so it does not keep the glyph alive. It has to
  // be refreshed by a new layout when the glyph is replaced. OnGlyph follows the same rule.
  core::TdxSmartGlyph* OffGlyph = nullptr;
  String OffText;
  TRect OffIndicatorRect{};
  core::TdxSmartGlyph* OnGlyph = nullptr;
  String OnText;
  TRect OnIndicatorRect{};
  TdxToggleSwitchStateIndicatorPosition StateIndicatorPosition = TdxToggleSwitchStateIndicatorPosition::sipOutside;
  TdxToggleSwitchStateIndicatorKind StateIndicatorKind = TdxToggleSwitchStateIndicatorKind::sikNone;
  // Sizes are kept apart from the rectangles because they are needed before positions exist:
  // InternalGetEditConstantPartSize has to report a size without being given bounds.
  TSize OffIndicatorSize{};
  TSize OnIndicatorSize{};
  TSize OffIndicatorRectSize{};
  TSize OnIndicatorRectSize{};

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;

 private:
  int FThumbDelta = 0;
};

class TdxCustomToggleSwitchViewData : public TcxCustomCheckBoxViewData {
  RTL_CLASS(TdxCustomToggleSwitchViewData, TcxCustomCheckBoxViewData)

 public:
  using TcxCustomCheckBoxViewData::TcxCustomCheckBoxViewData;
  // The Calculate hooks below receive the view info but no canvas, so FCanvas carries it to them
  // during this call. A hook that measures text depends on that; before a first Calculate the
  // pointer is null.
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift, editors::TcxCustomEditViewInfo* AViewInfo,
                 bool AIsMouseEvent) override;
  // The cast is unchecked. It holds as long as this view data is created for toggle switch
  // properties, as NewViewData does.
  TdxCustomToggleSwitchProperties* Properties() const {
    return static_cast<TdxCustomToggleSwitchProperties*>(TcxCustomCheckBoxViewData::Properties());
  }

  int GetTextGap() override { return dxToggleSwitchTextOffset; }
  void CalculateCheckBoxRect(TcxCustomCheckBoxViewInfo* AViewInfo) override;
  TcxEditCheckState CalculateCheckBoxState(TcxCustomCheckBoxViewInfo* AViewInfo, const ui::TPoint& P,
                                           lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift) override;
  void CalculateTextRect(TcxCustomCheckBoxViewInfo* AViewInfo) override;

  // These hooks pass results to each other through AViewInfo, so the order of calls matters, not
  // the order of declaration. Fonts must be ready before texts are measured, sizes before the
  // rectangles built from them, and the track before the thumb that sits on it.
  virtual void CalculateFocusRect(TdxCustomToggleSwitchViewInfo* AViewInfo);
  virtual void CalculateOffIndicatorRect(TdxCustomToggleSwitchViewInfo* AViewInfo);
  virtual void CalculateOnIndicatorRect(TdxCustomToggleSwitchViewInfo* AViewInfo);
  virtual void CalculateStateTextFont(TdxCustomToggleSwitchViewInfo* AViewInfo);
  virtual void CalculateStateIndicatorRectSizes(TdxCustomToggleSwitchViewInfo* AViewInfo);
  virtual void CalculateStateIndicatorSizes(TdxCustomToggleSwitchViewInfo* AViewInfo);
  // The travel depends on the thumb's width, so the width must be known before the stored offset
  // is clamped. A 70 pixel track and a 20 pixel thumb leave a travel of 50; with the width still
  // at 0 it would come to 70 and let the thumb leave the track.
  virtual void CalculateThumbBounds(TdxCustomToggleSwitchViewInfo* AViewInfo);
  virtual TSize CalculateToggleSwitchSize(TdxCustomToggleSwitchViewInfo* AViewInfo);
  virtual int GetStateIndicatorGap(TdxCustomToggleSwitchViewInfo* AViewInfo);

 protected:
  // Gets a canvas of its own because a size can be asked for outside a Calculate run.
  TSize InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                        const editors::TcxEditSizeProperties& AEditSizeProperties,
                                        TSize& AMinContentSize, editors::TcxCustomEditViewInfo* AViewInfo) override;

 private:
  // The canvas of the running Calculate: the indicator texts are measured
  // on it.
  core::TcxCanvas* FCanvas = nullptr;
};

class TdxCustomToggleSwitch : public TcxCustomCheckBox {
  RTL_CLASS(TdxCustomToggleSwitch, TcxCustomCheckBox)

 public:
  explicit TdxCustomToggleSwitch(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TdxCustomToggleSwitch() override;
  TdxCustomToggleSwitchProperties* ActiveProperties() {
    return static_cast<TdxCustomToggleSwitchProperties*>(TcxCustomCheckBox::ActiveProperties());
  }
  TdxCustomToggleSwitchProperties* Properties() const {
    return static_cast<TdxCustomToggleSwitchProperties*>(TcxCustomCheckBox::Properties());
  }
  // Unchecked cast that relies on CreateViewInfo of the properties returning a toggle switch view
  // info; a descendant's override must return one derived from it.
  TdxCustomToggleSwitchViewInfo* ViewInfo() const {
    return static_cast<TdxCustomToggleSwitchViewInfo*>(TcxCustomCheckBox::ViewInfo());
  }
  // True while the thumb slides home.
  bool IsAnimating() const { return FTimer != nullptr; }
  bool ThumbDragged() const { return FThumbDragged; }

 protected:
  void Initialize() override;
  // Creates the published class already at this level. GetPropertiesClass must name the same
  // class, and the cast in TdxToggleSwitch::Properties relies on it.
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TdxToggleSwitchProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TdxToggleSwitchProperties::classInfo(); }
  void CalculateViewInfo(const ui::TPoint& P, bool AIsMouseEvent) override;
  // Toggling or starting the slide in the middle of a layout could set off another one over a
  // half-filled view info, so actions decided there wait in the release flags until the refresh
  // has finished.
  void DoRefreshContainer(const ui::TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

 private:
  void startAnimation();
  void stopAnimation();
  void animationTimerHandler(rtl::TObject* Sender);

  // One coordinate is enough, since the thumb travels horizontally: a mouse going from 120 to 127
  // has moved 7 pixels.
  int FPrevMousePos = 0;
  // Kept apart from the view info's ThumbPressed, because a press may end without any movement and
  // is then a click, not a drag.
  bool FThumbDragged = false;
  // The pointer doubles as the animation flag, since IsAnimating tests it for null. Ending the
  // slide therefore means releasing the timer; one that was merely disabled would still count as
  // animating.
  rtl::OwnedPtr<core::TcxTimer> FTimer;
  // Decided while laying out after a release; done once the refresh is
  // over.
  bool FToggleOnRelease = false;
  bool FAnimateOnRelease = false;
  // Layout also runs for reasons other than a mouse release, so the release has to be marked for
  // the two decisions above to be taken at the right time.
  bool FReleasing = false;
};

class TdxToggleSwitch : public TdxCustomToggleSwitch {
  RTL_CLASS(TdxToggleSwitch, TdxCustomToggleSwitch)

 public:
  using TdxCustomToggleSwitch::TdxCustomToggleSwitch;
  // Hides the base getter rather than overriding it: through a TdxCustomToggleSwitch pointer the
  // caller still gets the custom properties type.
  TdxToggleSwitchProperties* Properties() const {
    return static_cast<TdxToggleSwitchProperties*>(TdxCustomToggleSwitch::Properties());
  }
};

class TcxEditRepositoryToggleSwitchItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryToggleSwitchItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryToggleSwitchItem>& p) {
    p.Object("Properties", &TcxEditRepositoryToggleSwitchItem::Properties, &TcxEditRepositoryToggleSwitchItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  // Safe to narrow as long as CreateEditProperties below builds this class; change the two
  // together.
  TdxToggleSwitchProperties* Properties() const {
    return static_cast<TdxToggleSwitchProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TdxToggleSwitchProperties>(this);
  }
};

// The unit's start registers the kind and the check box's filter helper for
// it; its stop takes both back.
void dxToggleSwitchUnitStart();
// Undoes the start's registrations, so it belongs after a start and once nothing needs to look up
// the kind.
void dxToggleSwitchUnitStop();

}  // namespace editors_ext
