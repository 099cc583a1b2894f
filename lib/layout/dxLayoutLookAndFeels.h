/*
 * Supplies layout containers with the colors, fonts and pixel distances they draw and measure
 * with. A look-and-feel owns group options, item options and offsets; the two options parts each
 * own caption options and a padding, and every part keeps a way back to its look-and-feel. Virtual
 * factories make these parts after construction, so a kind is defined mainly by which factories
 * and measuring operations it overrides. Containers and items register as users to hear of changes
 * and of destruction. Measuring goes from a container's caption font through the text-metrics
 * cache to the dialog unit conversions.
 */
#pragma once
// Layout look-and-feels: how every container that uses one looks and how
// much room its frames, captions and gaps take (offsets in dialog units,
// converted with the caption fonts), in five kinds; the list component that
// owns them on a form, the registry of kinds, the default instance and the
// text-metrics cache the conversions read.
#include <atomic>
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/layout/dxLayoutCommon.h"
#include "lib/layout/forward.h"
#include "platform/gdi/text.h"
#include "platform/rtl/set.h"
#include "platform/ui/graphics.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxCanvas;
}
namespace lookandfeel {
// Only pointers to these classes appear below, so forward declarations are enough and users of
// this header are not tied to the painter headers.
class TcxLookAndFeel;
class TcxCustomLookAndFeelPainter;
}

namespace layout {

using rtl::TObject;
using ui::TColor;

// The count given to rtl::Set has to match the number of enumerators, here 3, so a new style means
// raising it too. The using enum line puts the names straight into namespace layout, where they
// must not clash with those of other enumerations.
enum class TdxLayoutHotTrackStyle { htsHandPoint, htsUnderlineCold, htsUnderlineHot };
using enum TdxLayoutHotTrackStyle;
using TdxLayoutHotTrackStyles = rtl::Set<TdxLayoutHotTrackStyle, 3>;

enum class TdxLayoutBorderStyle { lbsNone, lbsSingle, lbsFlat, lbsStandard };
using enum TdxLayoutBorderStyle;

enum class TdxLayoutPaddingAssignedValue { lpavBottom, lpavLeft, lpavRight, lpavTop };
using enum TdxLayoutPaddingAssignedValue;
using TdxLayoutPaddingAssignedValues = rtl::Set<TdxLayoutPaddingAssignedValue, 4>;

// Containers and items that use a look-and-feel.
class IdxLayoutLookAndFeelUser {
 public:
  virtual void BeginLayoutLookAndFeelUserDestroying() = 0;
  virtual void EndLayoutLookAndFeelUserDestroying() = 0;
  virtual void LayoutLookAndFeelUserChanged() = 0;
  virtual void LayoutLookAndFeelUserDestroyed() = 0;

 protected:
  // Protected and not virtual: nobody can delete a user through this interface. A look-and-feel
  // refers to its users without owning them.
  ~IdxLayoutLookAndFeelUser() = default;
};

// ---- option parts -----------------------------------------------------------------

class TdxCustomLayoutLookAndFeelPart : public rtl::TPersistent {
  RTL_CLASS(TdxCustomLayoutLookAndFeelPart, rtl::TPersistent)

 public:
  // Only stores the pointer. The look-and-feel may still be without its other parts at this
  // moment, so a derived constructor should not reach through it for them.
  explicit TdxCustomLayoutLookAndFeelPart(TdxCustomLayoutLookAndFeel* ALookAndFeel) : FLookAndFeel(ALookAndFeel) {}
  TdxCustomLayoutLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  virtual void Changed();

 private:
  // A plain back pointer that owns nothing. Ownership runs the other way, from the look-and-feel
  // down to its parts.
  TdxCustomLayoutLookAndFeel* FLookAndFeel;
};

// Derives from TPersistent and not from the part class, so it has no look-and-feel pointer of its
// own and reaches one through the options that own it.
class TdxLayoutLookAndFeelCaptionOptions : public rtl::TPersistent {
  RTL_CLASS(TdxLayoutLookAndFeelCaptionOptions, rtl::TPersistent)

 public:
  explicit TdxLayoutLookAndFeelCaptionOptions(TdxCustomLayoutLookAndFeelOptions* AOptions);
  ~TdxLayoutLookAndFeelCaptionOptions() override;
  void Assign(rtl::TPersistent* ASource) override;

  TdxCustomLayoutLookAndFeelOptions* Options() const { return FOptions; }
  // The font object belongs to these options: callers may read or change it but must not free it.
  // It is the custom font, which is not the one drawn with while UseDefaultFont is true; GetFont
  // gives the effective one.
  ui::TFont* Font() const { return FFont.get(); }
  void SetFont(ui::TFont* AValue);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool AValue);
  TdxLayoutHotTrackStyles HotTrackStyles() const { return FHotTrackStyles; }
  void SetHotTrackStyles(TdxLayoutHotTrackStyles AValue);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor AValue);
  TColor TextDisabledColor() const { return FTextDisabledColor; }
  void SetTextDisabledColor(TColor AValue);
  TColor TextHotColor() const { return FTextHotColor; }
  void SetTextHotColor(TColor AValue);
  bool UseDefaultFont() const { return FUseDefaultFont; }
  void SetUseDefaultFont(bool AValue);
  // The font is stored only while it is the one drawn with.
  bool IsFontStored() const { return !FUseDefaultFont; }

  virtual void Changed();
  // Each kind has to name a normal text color, as there is no common fallback. The plain accessor
  // TextColor returns the stored setting, which may be clDefault; drawing code wants GetTextColor.
  virtual TColor GetDefaultTextColor() = 0;
  // The base answer is clDefault itself, so a caller can still be left without a definite color
  // here. The captions that follow the library look-and-feel override it.
  virtual TColor GetDefaultTextDisabledColor() { return ui::clDefault; }
  virtual TColor GetDefaultTextHotColor();
  // Takes the container because the default font can depend on who is asking; one look-and-feel
  // may serve several containers, so the answer must not be kept as if it were the same for all.
  virtual ui::TFont* GetDefaultFont(TdxLayoutContainer* AContainer);
  TColor GetTextColor();
  TColor GetTextDisabledColor();
  TColor GetTextHotColor();
  ui::TFont* GetFont(TdxLayoutContainer* AContainer);

 protected:
  TdxCustomLayoutLookAndFeel* LookAndFeel() const;

 private:
  // Has the form of a change event handler. Font() hands out the font itself, so it can be edited
  // in place without SetFont being called, and such edits have to be heard this way.
  void FontChanged(TObject* Sender);

  TdxCustomLayoutLookAndFeelOptions* FOptions;
  rtl::OwnedPtr<ui::TFont> FFont;
  bool FHotTrack = false;
  // Filled from the start although FHotTrack is false, so switching hot tracking on needs no
  // second setting to have an effect.
  TdxLayoutHotTrackStyles FHotTrackStyles{htsHandPoint, htsUnderlineHot};
  TColor FTextColor = ui::clDefault;
  TColor FTextDisabledColor = ui::clDefault;
  TColor FTextHotColor = ui::clDefault;
  bool FUseDefaultFont = true;
};

class TdxLayoutLookAndFeelPadding : public TdxCustomLayoutLookAndFeelPart {
  RTL_CLASS(TdxLayoutLookAndFeelPadding, TdxCustomLayoutLookAndFeelPart)

 public:
  using TdxCustomLayoutLookAndFeelPart::TdxCustomLayoutLookAndFeelPart;
  void Assign(rtl::TPersistent* ASource) override;

  // Tells which sides carry a value of their own. The values alone could not say it: a side set to
  // 0 and a side never set would both read 0 with the base default.
  TdxLayoutPaddingAssignedValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TdxLayoutPaddingAssignedValues AValue);
  int Bottom() const { return GetValue(lpavBottom); }
  void SetBottom(int AValue) { SetValue(lpavBottom, AValue); }
  int Left() const { return GetValue(lpavLeft); }
  void SetLeft(int AValue) { SetValue(lpavLeft, AValue); }
  int Right() const { return GetValue(lpavRight); }
  void SetRight(int AValue) { SetValue(lpavRight, AValue); }
  int Top() const { return GetValue(lpavTop); }
  void SetTop(int AValue) { SetValue(lpavTop, AValue); }

  int GetValue(TdxLayoutPaddingAssignedValue ASide) const;
  // Zero for every side unless a derived padding overrides it. The parameter is unnamed because
  // the base answer does not depend on the side.
  virtual int GetDefaultValue(TdxLayoutPaddingAssignedValue) const { return 0; }
  virtual void SetValue(TdxLayoutPaddingAssignedValue ASide, int AValue);

 private:
  TdxLayoutPaddingAssignedValues FAssignedValues;
  // One slot for each of the four sides of TdxLayoutPaddingAssignedValue. A new side would need a
  // longer array and a larger set count as well.
  int FValues[4] = {0, 0, 0, 0};
};

class TdxCustomLayoutLookAndFeelOptions : public TdxCustomLayoutLookAndFeelPart {
  RTL_CLASS(TdxCustomLayoutLookAndFeelOptions, TdxCustomLayoutLookAndFeelPart)

 public:
  using TdxCustomLayoutLookAndFeelPart::TdxCustomLayoutLookAndFeelPart;
  ~TdxCustomLayoutLookAndFeelOptions() override;
  void Assign(rtl::TPersistent* ASource) override;

  TdxLayoutLookAndFeelCaptionOptions* CaptionOptions() const { return FCaptionOptions.get(); }
  // Copies the settings through Assign and does not take the object over, so the caller keeps
  // ownership of AValue. FCaptionOptions is dereferenced, so CreateParts must have run first.
  // SetPadding and the part setters of the look-and-feel work the same way.
  void SetCaptionOptions(TdxLayoutLookAndFeelCaptionOptions* AValue) { FCaptionOptions->Assign(AValue); }
  TdxLayoutLookAndFeelPadding* Padding() const { return FPadding.get(); }
  void SetPadding(TdxLayoutLookAndFeelPadding* AValue) { FPadding->Assign(AValue); }

  // Makes the parts from the class operations (after construction, when
  // those answer for the whole object).
  void CreateParts();

 protected:
  // Pure, so every concrete options class chooses its caption class. It cannot be called from the
  // constructor of this class, where the override of the derived class is not yet in reach; that
  // is why CreateParts is a separate step.
  virtual std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> CreateCaptionOptions() = 0;
  virtual std::unique_ptr<TdxLayoutLookAndFeelPadding> CreatePadding();

 private:
  rtl::OwnedPtr<TdxLayoutLookAndFeelCaptionOptions> FCaptionOptions;
  rtl::OwnedPtr<TdxLayoutLookAndFeelPadding> FPadding;
};

class TdxLayoutLookAndFeelGroupOptions : public TdxCustomLayoutLookAndFeelOptions {
  RTL_CLASS(TdxLayoutLookAndFeelGroupOptions, TdxCustomLayoutLookAndFeelOptions)

 public:
  using TdxCustomLayoutLookAndFeelOptions::TdxCustomLayoutLookAndFeelOptions;
  void Assign(rtl::TPersistent* ASource) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  unsigned SpaceBetweenButtons() const { return FSpaceBetweenButtons; }
  void SetSpaceBetweenButtons(unsigned AValue);

  // The fallback is left to the kind: the standard options answer clBtnFace and the web options
  // clWindow. Color gives the raw setting, GetColor the one to paint with.
  virtual TColor GetDefaultColor() = 0;
  TColor GetColor();

 private:
  TColor FColor = ui::clDefault;
  unsigned FSpaceBetweenButtons = 0;
};

class TdxLayoutLookAndFeelItemOptions : public TdxCustomLayoutLookAndFeelOptions {
  RTL_CLASS(TdxLayoutLookAndFeelItemOptions, TdxCustomLayoutLookAndFeelOptions)

 public:
  using TdxCustomLayoutLookAndFeelOptions::TdxCustomLayoutLookAndFeelOptions;
  void Assign(rtl::TPersistent* ASource) override;

  TColor ControlBorderColor() const { return FControlBorderColor; }
  void SetControlBorderColor(TColor AValue);
  TdxLayoutBorderStyle ControlBorderStyle() const { return FControlBorderStyle; }
  void SetControlBorderStyle(TdxLayoutBorderStyle AValue);

  // Unlike the group color this has a common fallback, so a kind overrides it only when
  // clWindowFrame does not suit.
  virtual TColor GetDefaultControlBorderColor() { return ui::clWindowFrame; }
  TColor GetControlBorderColor();

 private:
  TColor FControlBorderColor = ui::clDefault;
  TdxLayoutBorderStyle FControlBorderStyle = lbsStandard;
};

// Seven gaps and insets in dialog units (see the table of indexes below).
class TdxLayoutLookAndFeelOffsets : public TdxCustomLayoutLookAndFeelPart {
  RTL_CLASS(TdxLayoutLookAndFeelOffsets, TdxCustomLayoutLookAndFeelPart)

 public:
  // The enumerators index FValues from 0, and Count, being last, is its size, here 7. A new offset
  // must go before Count, or its index would lie outside the array.
  enum Index {
    ControlOffsetHorzIndex, ControlOffsetVertIndex, ItemOffsetIndex, ItemsAreaOffsetHorzIndex,
    ItemsAreaOffsetVertIndex, RootItemsAreaOffsetHorzIndex, RootItemsAreaOffsetVertIndex, Count
  };
  // FValues has no initializer, so the constructor must fill it before anything reads it. A
  // virtual call made from here reaches this class's version of GetDefaultValue, not one in a
  // derived class.
  explicit TdxLayoutLookAndFeelOffsets(TdxCustomLayoutLookAndFeel* ALookAndFeel);
  void Assign(rtl::TPersistent* ASource) override;

  int ControlOffsetHorz() const { return GetValue(ControlOffsetHorzIndex); }
  void SetControlOffsetHorz(int AValue) { SetValue(ControlOffsetHorzIndex, AValue); }
  int ControlOffsetVert() const { return GetValue(ControlOffsetVertIndex); }
  void SetControlOffsetVert(int AValue) { SetValue(ControlOffsetVertIndex, AValue); }
  int ItemOffset() const { return GetValue(ItemOffsetIndex); }
  void SetItemOffset(int AValue) { SetValue(ItemOffsetIndex, AValue); }
  int ItemsAreaOffsetHorz() const { return GetValue(ItemsAreaOffsetHorzIndex); }
  void SetItemsAreaOffsetHorz(int AValue) { SetValue(ItemsAreaOffsetHorzIndex, AValue); }
  int ItemsAreaOffsetVert() const { return GetValue(ItemsAreaOffsetVertIndex); }
  void SetItemsAreaOffsetVert(int AValue) { SetValue(ItemsAreaOffsetVertIndex, AValue); }
  int RootItemsAreaOffsetHorz() const { return GetValue(RootItemsAreaOffsetHorzIndex); }
  void SetRootItemsAreaOffsetHorz(int AValue) { SetValue(RootItemsAreaOffsetHorzIndex, AValue); }
  int RootItemsAreaOffsetVert() const { return GetValue(RootItemsAreaOffsetVertIndex); }
  void SetRootItemsAreaOffsetVert(int AValue) { SetValue(RootItemsAreaOffsetVertIndex, AValue); }

  // Decides with GetValue whether an offset is stored. With a default of 7, a value of 7 compares
  // equal and is left out of the stream, while 8 is written. Changing a default therefore also
  // moves the offsets of saved forms that relied on it.
  virtual int GetDefaultValue(int AIndex) const;
  virtual int GetValue(int AIndex) const;
  virtual void SetValue(int AIndex, int AValue);
  // Stored when it differs from its default.
  bool IsValueStored(int AIndex) const { return GetValue(AIndex) != GetDefaultValue(AIndex); }

 private:
  int FValues[Count];
};

// ---- the look-and-feel component --------------------------------------------------

class TdxCustomLayoutLookAndFeel : public rtl::TComponent {
  RTL_CLASS(TdxCustomLayoutLookAndFeel, rtl::TComponent)

 public:
  explicit TdxCustomLayoutLookAndFeel(rtl::TComponent* AOwner);
  ~TdxCustomLayoutLookAndFeel() override;
  // Makes the parts, then the library look-and-feel, then initializes it.
  void AfterConstruction() override;
  // Runs while the object is still of its full class, so virtual calls made from here reach the
  // overrides of the kind. In the destructor of this class they no longer would.
  void BeforeDestruction() override;
  void Assign(rtl::TPersistent* ASource) override;

  TdxLayoutLookAndFeelGroupOptions* GroupOptions() const { return FGroupOptions.get(); }
  void SetGroupOptions(TdxLayoutLookAndFeelGroupOptions* AValue) { FGroupOptions->Assign(AValue); }
  TdxLayoutLookAndFeelItemOptions* ItemOptions() const { return FItemOptions.get(); }
  void SetItemOptions(TdxLayoutLookAndFeelItemOptions* AValue) { FItemOptions->Assign(AValue); }
  TdxLayoutLookAndFeelOffsets* Offsets() const { return FOffsets.get(); }
  void SetOffsets(TdxLayoutLookAndFeelOffsets* AValue) { FOffsets->Assign(AValue); }
  lookandfeel::TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;

  // The users told of changes and of the destruction.
  void AddUser(IdxLayoutLookAndFeelUser* AUser);
  // Must be called before a user dies, as FUsers holds bare pointers. It may be called from inside
  // a notification; the walks in progress then have to be corrected along with the vector.
  void RemoveUser(IdxLayoutLookAndFeelUser* AUser);
  int UserCount() const { return static_cast<int>(FUsers.size()); }
  bool IsUser(IdxLayoutLookAndFeelUser* AUser) const;

  TdxLayoutLookAndFeelList* List() const { return FList; }
  void SetList(TdxLayoutLookAndFeelList* AValue);
  // Tells the streaming system that the component is filed under a parent, the list, and not
  // directly under its owner. It answers true even while FList is null.
  bool HasParent() const override { return true; }
  rtl::TComponent* GetParentComponent() const override;
  // The loading side of HasParent: the reader hands over the parent it found in the stream, which
  // is how a loaded look-and-feel gets into its list.
  void SetParentComponent(rtl::TComponent* AValue) override;

  ui::TFont* GetGroupCaptionFont(TdxLayoutContainer* AContainer);
  ui::TFont* GetItemCaptionFont(TdxLayoutContainer* AContainer);
  // Returns a reference and not a copy, so use it at once; do not keep it across a change of the
  // font.
  const gdi::TEXTMETRICW& GetTextMetric(ui::TFont* AFont);
  // By the platform's convention a horizontal dialog unit is a quarter of the average character
  // width and a vertical one an eighth of the character height. With a width of 6 and a height of
  // 16, 8 units make 12 pixels across and 16 down, so the font passed in matters as much as the
  // number.
  int HDLUToPixels(ui::TFont* AFont, int ADLU);
  int VDLUToPixels(ui::TFont* AFont, int ADLU);
  int DLUToPixels(ui::TFont* AFont, int ADLU);

  virtual void Changed();
  virtual String GetBaseName() const;
  // Both sides are passed because the frame may be different on the side that carries the caption.
  // No container is passed, so the width cannot depend on a container's caption font.
  virtual int GetFrameWidth(TdxLayoutSide ASide, TdxLayoutSide ACaptionSide);
  // Called last in AfterConstruction, so an override may count on the parts and the library
  // look-and-feel being there.
  virtual void InitLookAndFeel() {}
  virtual bool DoesCxLookAndFeelHavePriority() { return false; }
  virtual bool IsGroupTransparent();
  virtual bool IsNativeStyle();
  virtual bool IsSkinPainterUsed() { return false; }
  virtual int GetItemControlBorderWidth();
  virtual bool NeedDoubleBuffered() { return false; }
  virtual bool NeedRedrawOnResize() { return false; }
  virtual void InitializeSubControlCxLookAndFeel(lookandfeel::TcxLookAndFeel* AcxLookAndFeel);
  virtual String Description() const = 0;
  virtual int GetElementOffsetHorz(TdxLayoutContainer* AContainer);
  virtual int GetElementOffsetVert(TdxLayoutContainer* AContainer);
  // Takes the container because offsets are kept in dialog units and need its caption font to
  // become pixels.
  virtual int GetGroupBorderOffset(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                   TdxLayoutSide ACaptionSide);
  // Beyond the two sides it needs to know whether there is a caption and whether the group is
  // expanded, since both can change the room taken. Callers have to ask again when either one
  // changes.
  virtual int GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                  TdxLayoutSide ACaptionSide, bool AHasCaption, bool AIsExpanded);
  virtual int GetItemOffset(TdxLayoutContainer* AContainer);
  virtual int GetItemsAreaOffsetHorz(TdxLayoutContainer* AContainer);
  virtual int GetItemsAreaOffsetVert(TdxLayoutContainer* AContainer);
  virtual int GetRootItemsAreaOffsetHorz(TdxLayoutContainer* AContainer);
  virtual int GetRootItemsAreaOffsetVert(TdxLayoutContainer* AContainer);
  // A fixed number with no container or font to scale it, unlike the offsets above.
  virtual int GetSeparatorItemMinWidth() { return 6; }
  virtual int GetSplitterItemMinSize();
  virtual bool IsButtonHotTrack();
  virtual void DrawLayoutControlBackground(core::TcxCanvas* ACanvas, const ui::TRect& R);
  virtual void DrawItemControlBorder(core::TcxCanvas* ACanvas, TdxLayoutLookAndFeelItemOptions* AItemOptions,
                                     const ui::TRect& R);
  virtual TColor GetEmptyAreaColor();
  // A look-and-feel that shows its groups its own way makes their view info
  // here (owned by the caller); null takes the one of its kind.
  virtual TdxCustomLayoutItemViewInfo* NewGroupViewInfo(TdxLayoutContainerViewInfo*, TdxCustomLayoutItem*,
                                                        TdxLayoutGroupViewInfo*) {
    return nullptr;
  }

  // The opposite of a side.
  static TdxLayoutSide OppositeSide(TdxLayoutSide ASide);

 protected:
  // Pure, so a kind must supply its options classes. Calling it from a constructor of this class
  // would not reach the override, which is why the parts wait for AfterConstruction.
  virtual std::unique_ptr<TdxLayoutLookAndFeelGroupOptions> CreateGroupOptions() = 0;
  virtual std::unique_ptr<TdxLayoutLookAndFeelItemOptions> CreateItemOptions() = 0;
  virtual std::unique_ptr<TdxLayoutLookAndFeelOffsets> CreateOffsets();
  // Deliberately does nothing: requests to reorder children are ignored.
  void SetChildOrder(rtl::TComponent*, int) override {}

 private:
  void notifyDestruction();

  rtl::OwnedPtr<TdxLayoutLookAndFeelGroupOptions> FGroupOptions;
  rtl::OwnedPtr<TdxLayoutLookAndFeelItemOptions> FItemOptions;
  rtl::OwnedPtr<TdxLayoutLookAndFeelOffsets> FOffsets;
  // No smart pointer releases this one, so the destruction code has to do it explicitly.
  lookandfeel::TcxLookAndFeel* FLookAndFeel = nullptr;  // owned
  // Borrowed pointers: the users live elsewhere and must take themselves out before they go.
  std::vector<IdxLayoutLookAndFeelUser*> FUsers;
  // Walks of the users in progress, so that a user leaving during a walk is
  // neither skipped nor told twice.
  struct UserWalk {
    // Index of the user to be told next. If the user at index 0 of three leaves while next is 1,
    // the others move down one place, so next has to become 0 and end 2; otherwise the user now at
    // index 0 would be skipped.
    size_t next;
    // A bound kept apart from the size of FUsers, so that a user added at the back during a walk
    // can be left out of it.
    size_t end;
    // A notification may set off another one, so walks can nest. This links to the enclosing walk,
    // and a removal has to correct every walk in the chain, not just the innermost.
    UserWalk* outer;
  };
  // The innermost walk, or null when no users are being told of anything.
  UserWalk* FUserWalk = nullptr;
  TdxLayoutLookAndFeelList* FList = nullptr;
  bool FIsDestroying = false;
  // Kept apart from FIsDestroying because the start of the destruction and the telling of the
  // users are separate moments; the users must hear of it once only.
  bool FDestructionTold = false;

  // Gives the list access to FList, so that its contents and the back pointer of an item can be
  // kept in step.
  friend class TdxLayoutLookAndFeelList;
};

using TdxCustomLayoutLookAndFeelClass = rtl::ClassRef<TdxCustomLayoutLookAndFeel>;

// ---- the five kinds ---------------------------------------------------------------

class TdxLayoutStandardLookAndFeel : public TdxCustomLayoutLookAndFeel {
  RTL_CLASS(TdxLayoutStandardLookAndFeel, TdxCustomLayoutLookAndFeel)

 public:
  using TdxCustomLayoutLookAndFeel::TdxCustomLayoutLookAndFeel;
  String Description() const override { return u"Standard"; }
  int GetFrameWidth(TdxLayoutSide ASide, TdxLayoutSide ACaptionSide) override;
  int GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide, TdxLayoutSide ACaptionSide,
                          bool AHasCaption, bool AIsExpanded) override;
  void InitLookAndFeel() override;

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelGroupOptions> CreateGroupOptions() override;
  std::unique_ptr<TdxLayoutLookAndFeelItemOptions> CreateItemOptions() override;
};

// Declares no factories, so groups and items use the standard options. It differs in its frame and
// border widths, its description and its initialization.
class TdxLayoutOfficeLookAndFeel : public TdxLayoutStandardLookAndFeel {
  RTL_CLASS(TdxLayoutOfficeLookAndFeel, TdxLayoutStandardLookAndFeel)

 public:
  using TdxLayoutStandardLookAndFeel::TdxLayoutStandardLookAndFeel;
  String Description() const override { return u"Office"; }
  int GetFrameWidth(TdxLayoutSide ASide, TdxLayoutSide ACaptionSide) override;
  int GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide, TdxLayoutSide ACaptionSide,
                          bool AHasCaption, bool AIsExpanded) override;
  void InitLookAndFeel() override;
};

// Built on the common base and not on the standard kind, so changes to the standard borders do not
// reach it. It does not override GetFrameWidth either; its group options have a FrameWidth of
// their own.
class TdxLayoutWebLookAndFeel : public TdxCustomLayoutLookAndFeel {
  RTL_CLASS(TdxLayoutWebLookAndFeel, TdxCustomLayoutLookAndFeel)

 public:
  using TdxCustomLayoutLookAndFeel::TdxCustomLayoutLookAndFeel;
  String Description() const override { return u"Web"; }
  int GetGroupBorderOffset(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                           TdxLayoutSide ACaptionSide) override;
  int GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide, TdxLayoutSide ACaptionSide,
                          bool AHasCaption, bool AIsExpanded) override;
  void InitLookAndFeel() override;
  // Gives the group options under their web type. This holds only while CreateGroupOptions makes
  // that type, so a derived kind that overrides the factory must return it or a descendant.
  TdxLayoutWebLookAndFeelGroupOptions* WebGroupOptions() const;

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelGroupOptions> CreateGroupOptions() override;
  std::unique_ptr<TdxLayoutLookAndFeelItemOptions> CreateItemOptions() override;
};

// Follows a library look-and-feel object and its painter.
class TdxLayoutCxLookAndFeel : public TdxLayoutStandardLookAndFeel {
  RTL_CLASS(TdxLayoutCxLookAndFeel, TdxLayoutStandardLookAndFeel)

 public:
  explicit TdxLayoutCxLookAndFeel(rtl::TComponent* AOwner);
  String Description() const override { return u"Use TcxLookAndFeel"; }
  void SetLookAndFeel(lookandfeel::TcxLookAndFeel* AValue);

  // Together with its descendant the one kind that answers true; the others keep the base answer,
  // false.
  bool DoesCxLookAndFeelHavePriority() override { return true; }
  int GetFrameWidth(TdxLayoutSide ASide, TdxLayoutSide ACaptionSide) override;
  int GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide, TdxLayoutSide ACaptionSide,
                          bool AHasCaption, bool AIsExpanded) override;
  int GetItemControlBorderWidth() override;
  bool IsGroupTransparent() override;
  bool IsSkinPainterUsed() override;
  bool NeedRedrawOnResize() override;
  void InitLookAndFeel() override;
  void DrawLayoutControlBackground(core::TcxCanvas* ACanvas, const ui::TRect& R) override;
  void DrawItemControlBorder(core::TcxCanvas* ACanvas, TdxLayoutLookAndFeelItemOptions* AItemOptions,
                             const ui::TRect& R) override;
  TColor GetEmptyAreaColor() override;

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelGroupOptions> CreateGroupOptions() override;
  std::unique_ptr<TdxLayoutLookAndFeelItemOptions> CreateItemOptions() override;
  int GetInnerBorderOffset(TdxLayoutContainer* AContainer, TdxLayoutSide ASide, TdxLayoutSide ACaptionSide);

 private:
  // Hears the library look-and-feel's changes.
  struct ChangeRelay;
  // As a member of this class the relay is destroyed before the base class destructor runs, so
  // changes made to the library look-and-feel there are no longer heard.
  rtl::OwnedPtr<ChangeRelay> FChangeRelay;

 public:
  // Must be defined where ChangeRelay is complete. Here the type is only declared, and destroying
  // FChangeRelay needs its full definition, so an inline or defaulted destructor in this header
  // would not do.
  ~TdxLayoutCxLookAndFeel() override;
};

// Adds no measuring or drawing of its own: all of that comes from the kind it derives from, so a
// change there changes skins too.
class TdxLayoutSkinLookAndFeel : public TdxLayoutCxLookAndFeel {
  RTL_CLASS(TdxLayoutSkinLookAndFeel, TdxLayoutCxLookAndFeel)

 public:
  using TdxLayoutCxLookAndFeel::TdxLayoutCxLookAndFeel;
  String Description() const override { return u"Skin"; }

  // The two stream properties older forms kept; read, never written.
  void ReadSkinName(const String& AValue);
  // Both readers have to stay for as long as older forms are to load, since the stream reader
  // would otherwise meet a property that nobody handles.
  void ReadSkinNameAssigned(bool AValue);
};

// Group and item options of the kinds.
class TdxLayoutStandardLookAndFeelGroupOptions : public TdxLayoutLookAndFeelGroupOptions {
  RTL_CLASS(TdxLayoutStandardLookAndFeelGroupOptions, TdxLayoutLookAndFeelGroupOptions)

 public:
  using TdxLayoutLookAndFeelGroupOptions::TdxLayoutLookAndFeelGroupOptions;
  TColor GetDefaultColor() override { return ui::clBtnFace; }

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> CreateCaptionOptions() override;
};

class TdxLayoutStandardLookAndFeelItemOptions : public TdxLayoutLookAndFeelItemOptions {
  RTL_CLASS(TdxLayoutStandardLookAndFeelItemOptions, TdxLayoutLookAndFeelItemOptions)

 public:
  using TdxLayoutLookAndFeelItemOptions::TdxLayoutLookAndFeelItemOptions;

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> CreateCaptionOptions() override;
};

// Differs from the item captions only in the default text color, which is worked out in a method
// here and is the constant clBtnText there.
class TdxLayoutStandardLookAndFeelGroupCaptionOptions : public TdxLayoutLookAndFeelCaptionOptions {
  RTL_CLASS(TdxLayoutStandardLookAndFeelGroupCaptionOptions, TdxLayoutLookAndFeelCaptionOptions)

 public:
  using TdxLayoutLookAndFeelCaptionOptions::TdxLayoutLookAndFeelCaptionOptions;
  TColor GetDefaultTextColor() override;
};

class TdxLayoutStandardLookAndFeelItemCaptionOptions : public TdxLayoutLookAndFeelCaptionOptions {
  RTL_CLASS(TdxLayoutStandardLookAndFeelItemCaptionOptions, TdxLayoutLookAndFeelCaptionOptions)

 public:
  using TdxLayoutLookAndFeelCaptionOptions::TdxLayoutLookAndFeelCaptionOptions;
  TColor GetDefaultTextColor() override { return ui::clBtnText; }
};

// Besides text settings it holds a background color and a separator width. Code that has only the
// base caption type cannot see these and goes through WebCaptionOptions.
class TdxLayoutWebLookAndFeelGroupCaptionOptions : public TdxLayoutLookAndFeelCaptionOptions {
  RTL_CLASS(TdxLayoutWebLookAndFeelGroupCaptionOptions, TdxLayoutLookAndFeelCaptionOptions)

 public:
  using TdxLayoutLookAndFeelCaptionOptions::TdxLayoutLookAndFeelCaptionOptions;
  TColor GetDefaultTextColor() override { return ui::clWindowText; }
  ui::TFont* GetDefaultFont(TdxLayoutContainer* AContainer) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  TColor GetColor();
  int SeparatorWidth() const { return FSeparatorWidth; }
  void SetSeparatorWidth(int AValue);

 private:
  TColor FColor = ui::clDefault;
  int FSeparatorWidth = 0;
};

class TdxLayoutWebLookAndFeelItemCaptionOptions : public TdxLayoutLookAndFeelCaptionOptions {
  RTL_CLASS(TdxLayoutWebLookAndFeelItemCaptionOptions, TdxLayoutLookAndFeelCaptionOptions)

 public:
  using TdxLayoutLookAndFeelCaptionOptions::TdxLayoutLookAndFeelCaptionOptions;
  TColor GetDefaultTextColor() override { return ui::clWindowText; }
};

class TdxLayoutWebLookAndFeelGroupOptions : public TdxLayoutLookAndFeelGroupOptions {
  RTL_CLASS(TdxLayoutWebLookAndFeelGroupOptions, TdxLayoutLookAndFeelGroupOptions)

 public:
  using TdxLayoutLookAndFeelGroupOptions::TdxLayoutLookAndFeelGroupOptions;
  TColor GetDefaultColor() override { return ui::clWindow; }
  // Relies on CreateCaptionOptions below making the web caption class; an override that returned
  // another type would break this accessor.
  TdxLayoutWebLookAndFeelGroupCaptionOptions* WebCaptionOptions() const;

  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor AValue);
  // Resolves clDefault to clBtnFace and passes any other color through unchanged. There is no
  // virtual default as there is for the group color, so a derived class cannot change the
  // fallback.
  TColor GetFrameColor() { return FFrameColor == ui::clDefault ? ui::clBtnFace : FFrameColor; }
  int FrameWidth() const { return FFrameWidth; }
  void SetFrameWidth(int AValue);
  bool OffsetCaption() const { return FOffsetCaption; }
  void SetOffsetCaption(bool AValue);
  bool OffsetItems() const { return FOffsetItems; }
  void SetOffsetItems(bool AValue);

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> CreateCaptionOptions() override;

 private:
  TColor FFrameColor = ui::clDefault;
  int FFrameWidth = 1;
  bool FOffsetCaption = true;
  bool FOffsetItems = true;
};

class TdxLayoutWebLookAndFeelItemOptions : public TdxLayoutLookAndFeelItemOptions {
  RTL_CLASS(TdxLayoutWebLookAndFeelItemOptions, TdxLayoutLookAndFeelItemOptions)

 public:
  // Has a constructor of its own where the other group and item options inherit theirs, so look
  // here as well when changing the starting values of the base item options.
  explicit TdxLayoutWebLookAndFeelItemOptions(TdxCustomLayoutLookAndFeel* ALookAndFeel);

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> CreateCaptionOptions() override;
};

// Overrides all three default text colors, the disabled one included, so that they can follow the
// library look-and-feel instead of fixed system colors.
class TdxLayoutCxLookAndFeelGroupCaptionOptions : public TdxLayoutLookAndFeelCaptionOptions {
  RTL_CLASS(TdxLayoutCxLookAndFeelGroupCaptionOptions, TdxLayoutLookAndFeelCaptionOptions)

 public:
  using TdxLayoutLookAndFeelCaptionOptions::TdxLayoutLookAndFeelCaptionOptions;
  TColor GetDefaultTextColor() override;
  TColor GetDefaultTextDisabledColor() override;
  TColor GetDefaultTextHotColor() override;
};

class TdxLayoutCxLookAndFeelItemCaptionOptions : public TdxLayoutLookAndFeelCaptionOptions {
  RTL_CLASS(TdxLayoutCxLookAndFeelItemCaptionOptions, TdxLayoutLookAndFeelCaptionOptions)

 public:
  using TdxLayoutLookAndFeelCaptionOptions::TdxLayoutLookAndFeelCaptionOptions;
  TColor GetDefaultTextColor() override;
  TColor GetDefaultTextDisabledColor() override;
  TColor GetDefaultTextHotColor() override;
};

class TdxLayoutCxLookAndFeelGroupOptions : public TdxLayoutLookAndFeelGroupOptions {
  RTL_CLASS(TdxLayoutCxLookAndFeelGroupOptions, TdxLayoutLookAndFeelGroupOptions)

 public:
  using TdxLayoutLookAndFeelGroupOptions::TdxLayoutLookAndFeelGroupOptions;
  TColor GetDefaultColor() override;

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> CreateCaptionOptions() override;
};

class TdxLayoutCxLookAndFeelItemOptions : public TdxLayoutLookAndFeelItemOptions {
  RTL_CLASS(TdxLayoutCxLookAndFeelItemOptions, TdxLayoutLookAndFeelItemOptions)

 public:
  using TdxLayoutLookAndFeelItemOptions::TdxLayoutLookAndFeelItemOptions;

 protected:
  std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> CreateCaptionOptions() override;
};

// ---- list, registry, text metrics --------------------------------------------------

class TdxLayoutLookAndFeelList : public core::TcxCustomComponent {
  RTL_CLASS(TdxLayoutLookAndFeelList, core::TcxCustomComponent)

 public:
  explicit TdxLayoutLookAndFeelList(rtl::TComponent* AOwner);
  ~TdxLayoutLookAndFeelList() override;

  // Dereferences FItems without a check, so the component list has to exist from the constructor
  // on.
  int Count() const { return FItems->Count(); }
  // EListError for an index outside the list.
  TdxCustomLayoutLookAndFeel* Items(int AIndex) const;
  // Takes a class reference, so the kind can be picked at run time, for example from the registry.
  // The new item belongs to the list, and the caller must not free it separately.
  TdxCustomLayoutLookAndFeel* CreateItem(TdxCustomLayoutLookAndFeelClass AClass);
  void AddItem(TdxCustomLayoutLookAndFeel* AItem);
  void RemoveItem(TdxCustomLayoutLookAndFeel* AItem);
  bool IsDestroying() const { return FDestroying; }
  // Hands the look-and-feels to the streaming system, which is how they are written inside the
  // list. It is the counterpart of GetParentComponent in the look-and-feel: the two must agree.
  void GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) override;

 private:
  rtl::OwnedPtr<core::TcxComponentList> FItems;  // owns its entries
  // Lets other code tell a list that is going away from one that merely loses an item.
  bool FDestroying = false;
};

// Holds class references only and owns no look-and-feel objects. Positions can shift when a class
// is unregistered, so an index should not be kept.
class TdxLayoutLookAndFeelDefs {
 public:
  void Register(TdxCustomLayoutLookAndFeelClass AClass);
  void Unregister(TdxCustomLayoutLookAndFeelClass AClass);
  int Count() const { return static_cast<int>(FItems.size()); }
  TdxCustomLayoutLookAndFeelClass Items(int AIndex) const;

 private:
  std::vector<TdxCustomLayoutLookAndFeelClass> FItems;
};

// The text metrics of caption fonts, one record per font description: fonts
// with equal family, height, style, weight and charset share a record. The
// font that made a record is followed through its change listeners.
class TdxLayoutTextMetrics {
 public:
  TdxLayoutTextMetrics();
  ~TdxLayoutTextMetrics();
  // A copy would be wrong: font listeners lead back to this one object, and FPassMetrics points
  // into its own records.
  TdxLayoutTextMetrics(const TdxLayoutTextMetrics&) = delete;
  TdxLayoutTextMetrics& operator=(const TdxLayoutTextMetrics&) = delete;

  const gdi::TEXTMETRICW& Get(ui::TFont* AFont);
  // Has to come before the font is freed. A remembered pass answer for that font must go too,
  // since a new font could be given the same address.
  void Unregister(ui::TFont* AFont);
  int RecordCount() const { return static_cast<int>(FRecords.size()); }

 private:
  struct Record;
  void FontChanged(TObject* Sender);
  // Clearing the pointer is enough. The other pass fields may stay stale, because no actual font
  // compares equal to null.
  void forgetPassAnswer() { FPassFont = nullptr; }
  // Each record is allocated separately, so growth of the vector does not move it and references
  // given out by Get stay good until their record is dropped or changed.
  std::vector<std::unique_ptr<Record>> FRecords;
  // The last answer within a measuring pass, in which no font changes: the
  // calculation asks for the same font's metrics thousands of times. It is
  // given again only to the same font with the same face, height and style.
  bool passAnswerFits(ui::TFont* AFont, unsigned APass) const;
  ui::TFont* FPassFont = nullptr;
  // The pass the answer was given in. A question from a later pass does not fit it and goes back
  // to the records.
  unsigned FPassNumber = 0;
  // Points at metrics it does not own, so the answer must be forgotten before the record behind it
  // goes away.
  const gdi::TEXTMETRICW* FPassMetrics = nullptr;
  ui::TFontName FPassName;
  // A copy of the height at the time of the answer, since the pointer alone does not show an edit
  // in place. If the same font goes from 11 to 13, the saved 11 no longer matches and the answer
  // is not reused.
  int FPassHeight = 0;
  ui::TFontStyles FPassStyle;
  ui::TFontCharset FPassCharset{};
};

// Dialog units with given text metrics (average character width, height).
int dxLayoutHDLUToPixels(int AAverageCharWidth, int ADLU);
int dxLayoutVDLUToPixels(int AHeight, int ADLU);
// Takes the width before the height. All three arguments are plain ints, so swapping them compiles
// without complaint and gives wrong distances.
int dxLayoutDLUToPixels(int AAverageCharWidth, int AHeight, int ADLU);

// The module's globals, alive while it runs.
TdxLayoutTextMetrics* dxLayoutTextMetrics();
TdxLayoutLookAndFeelDefs* dxLayoutLookAndFeelDefs();
// Counts among the ties described below, so replacing it also requires a new stamp.
TdxCustomLayoutLookAndFeel* dxLayoutDefaultLookAndFeel();

// What an item is tied to: its parents (with their look-and-feel
// exceptions), its container and the container's root, and the
// look-and-feels of all of these and the default one. Items keep answers
// that follow from these (the look-and-feel they use, whether they are
// out of the tree) with the number this gives; whatever changes a tie (an
// item moved to another parent or container, a root set, a look-and-feel
// assigned, made or freed) calls dxLayoutItemTiesChanged, and every item
// finds its answers again at its next question.
extern std::atomic<unsigned> gdxLayoutItemTiesStamp;
// Relaxed order is enough for comparing numbers but orders nothing else: seeing a new stamp does
// not guarantee that another thread's changes to the ties are visible. An item that kept its
// answer under 41 and now reads 42 has to work it out again.
inline unsigned dxLayoutItemTiesStamp() { return gdxLayoutItemTiesStamp.load(std::memory_order_relaxed); }
// Call it after the tie has changed, not before. An item asking in between would work out its
// answer from the old tie and keep it under the new number, where it would pass as current.
void dxLayoutItemTiesChanged();

// Start must run before the global accessors above are used, and Stop after their last use;
// pointers taken from them must not be kept beyond Stop.
void dxLayoutLookAndFeelsUnitStart();
void dxLayoutLookAndFeelsUnitStop();

}  // namespace layout
