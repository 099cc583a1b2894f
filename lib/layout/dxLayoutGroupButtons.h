/*
 * Models the buttons in a group's caption and gives them a place, mouse handling and a painter in
 * the view. The options object belongs to one group and owns two button collections, one for user
 * buttons and one for the expand and home buttons; RefreshVisibleButtons merges the visible ones
 * into a single list. On the view side one view info stands for the row of buttons and owns a
 * child per button, which reads glyph and size straight from the button it points to. Lists,
 * collections and view infos refer to each other by plain pointers, so buttons must outlive
 * whatever shows them.
 */
#pragma once
// The small buttons of a group's caption (user buttons, the expand button
// and, while the group floats, the home button), their view infos in the
// caption band, and the painter of one button.
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/owned.h"

namespace ui {
class TBitmap;
}

namespace layout {

class TdxLayoutGroupButtonOptions;
class TdxLayoutGroupButtonsViewInfo;

enum class TdxLayoutGroupButtonsAlignment { gbaLeft, gbaRight };
using enum TdxLayoutGroupButtonsAlignment;

using TdxLayoutGroupButtonGetHintEvent = rtl::Method<void(TObject* Sender, String& AHint)>;

class TdxLayoutGroupButton : public rtl::TCollectionItem {
  RTL_CLASS(TdxLayoutGroupButton, rtl::TCollectionItem)

 public:
  // Made inside its collection's update bracket: visible, enabled, no glyph.
  explicit TdxLayoutGroupButton(rtl::TCollection* ACollection);
  ~TdxLayoutGroupButton() override;
  static void Published(rtl::PropTable<TdxLayoutGroupButton>& p);
  void Assign(TPersistent* ASource) override;
  String GetNamePath() const override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  // Without a change report (states the layout keeps up to date itself).
  void SetEnabledState(bool AValue) { FEnabled = AValue; }
  // Borrowed: the button keeps ownership, so the pointer is good only until the glyph is replaced
  // or the button is freed.
  ui::TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(ui::TBitmap* AValue);
  bool IsGlyphAssigned() const;
  unsigned Height() const { return FHeight; }
  void SetHeight(unsigned AValue);
  String Hint() const { return FHint; }
  // Only stores the text. No change report goes out, so code showing an old hint has to ask again.
  void SetHint(const String& AValue) { FHint = AValue; }
  int Tag() const { return FTag; }
  void SetTag(int AValue) { FTag = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  unsigned Width() const { return FWidth; }
  void SetWidth(unsigned AValue);
  void SetOnClick(const rtl::TNotifyEvent& AValue) { FOnClick = AValue; }
  void SetOnGetHint(const TdxLayoutGroupButtonGetHintEvent& AValue) { FOnGetHint = AValue; }

  // 0 means the options' default size.
  int GetHeight() const;
  int GetWidth() const;
  virtual String GetHint() const;
  virtual void DoClick();
  bool IsExpandButton() const;
  bool IsHomeButton() const;
  TdxLayoutGroupButtonOptions* ButtonOptions() const;

 private:
  // False reports this one item: the collection's Update then receives the button itself, where
  // true would pass null to mean the whole collection.
  void changed() { Changed(false); }

  bool FEnabled = true;
  rtl::OwnedPtr<ui::TBitmap> FGlyph;
  unsigned FHeight = 0;
  String FHint;
  int FTag = 0;
  bool FVisible = true;
  unsigned FWidth = 0;
  rtl::TNotifyEvent FOnClick;
  TdxLayoutGroupButtonGetHintEvent FOnGetHint;
};

class TdxLayoutGroupButtons : public rtl::TCollection {
  RTL_CLASS(TdxLayoutGroupButtons, rtl::TCollection)

 public:
  explicit TdxLayoutGroupButtons(TdxLayoutGroupButtonOptions* AOptions);
  TPersistent* GetOwner() const override;
  TdxLayoutGroupButtonOptions* Options() const { return FOptions; }
  // The cast is unchecked and relies on the collection creating TdxLayoutGroupButton items and
  // nothing else. Add relies on the same.
  TdxLayoutGroupButton* Items(int AIndex) const { return static_cast<TdxLayoutGroupButton*>(TCollection::Items(AIndex)); }
  TdxLayoutGroupButton* Add() { return static_cast<TdxLayoutGroupButton*>(TCollection::Add()); }

 protected:
  // Item changes reported through changed() arrive here, as do changes of the collection itself.
  // Inside an update bracket they are held back until it closes.
  void Update(rtl::TCollectionItem* AItem) override;

 private:
  // Back pointer, not owned: the options own this collection through an OwnedPtr and therefore
  // outlive it.
  TdxLayoutGroupButtonOptions* FOptions;
};

class TdxLayoutGroupButtonOptions : public TPersistent {
  RTL_CLASS(TdxLayoutGroupButtonOptions, TPersistent)

 public:
  explicit TdxLayoutGroupButtonOptions(TdxCustomLayoutGroup* AGroup);
  ~TdxLayoutGroupButtonOptions() override;
  static void Published(rtl::PropTable<TdxLayoutGroupButtonOptions>& p);
  void Assign(TPersistent* ASource) override;
  TPersistent* GetOwner() const override;

  TdxCustomLayoutGroup* Group() const { return FGroup; }
  TdxLayoutGroupButtonsAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TdxLayoutGroupButtonsAlignment AValue);
  TdxLayoutGroupButtons* Buttons() const { return FButtons.get(); }
  // Copies into the existing collection instead of swapping it, so pointers obtained from
  // Buttons() stay usable and the caller keeps its own collection.
  void SetButtons(TdxLayoutGroupButtons* AValue) { FButtons->Assign(AValue); }
  unsigned DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(unsigned AValue);
  unsigned DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(unsigned AValue);
  bool ShowExpandButton() const;
  void SetShowExpandButton(bool AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

  TdxLayoutGroupButton* ExpandButton() const { return FExpandButton; }
  // Null until CreateHomeButton has run, so test it before use; the field starts out as null.
  TdxLayoutGroupButton* HomeButton() const { return FHomeButton; }
  void CreateHomeButton();
  // FHomeButton and the list of visible buttons can both hold a plain pointer to this button.
  // Neither entry may be followed once the button is gone, so the list has to be rebuilt.
  void DestroyHomeButton();
  // The home button is enabled exactly while the group can go back home.
  void UpdateInternalButtons();
  bool IsAnyButtonVisible();
  // The visible internal buttons (expand, then home), then the visible user buttons.
  void RefreshVisibleButtons();
  int VisibleButtonCount() const { return static_cast<int>(FVisibleButtons.size()); }
  // Reads the list as last built, without refreshing it. An index outside 0 to
  // VisibleButtonCount() - 1 throws std::out_of_range, a negative one included, since it turns
  // into a huge unsigned value.
  TdxLayoutGroupButton* GetVisibleButton(int AIndex) const { return FVisibleButtons.at(AIndex); }
  // A complex change of the group.
  void Changed();

 private:
  void expandButtonClick(TObject* Sender);
  void expandButtonGetHint(TObject* Sender, String& AHint);
  void homeButtonClick(TObject* Sender);
  void homeButtonGetHint(TObject* Sender, String& AHint);

  TdxCustomLayoutGroup* FGroup;
  TdxLayoutGroupButtonsAlignment FAlignment = gbaRight;
  rtl::OwnedPtr<TdxLayoutGroupButtons> FButtons;
  // Kept apart from FButtons so that assigning or clearing the user's collection leaves the expand
  // and home buttons alone.
  rtl::OwnedPtr<TdxLayoutGroupButtons> FInternalButtons;
  // Fallback for a button whose own size is 0, which is how a new button starts. With both
  // defaults at 16 such a button is square.
  unsigned FDefaultHeight = 16;
  unsigned FDefaultWidth = 16;
  bool FVisible = true;
  // A snapshot of plain pointers into both collections. Adding, freeing, showing or hiding a
  // button makes it stale until RefreshVisibleButtons runs again.
  std::vector<TdxLayoutGroupButton*> FVisibleButtons;
  TdxLayoutGroupButton* FExpandButton = nullptr;
  TdxLayoutGroupButton* FHomeButton = nullptr;
};

// ---- view infos ----------------------------------------------------------------------

class TdxLayoutGroupButtonViewInfo : public TdxCustomLayoutItemElementViewInfo {
  RTL_CLASS(TdxLayoutGroupButtonViewInfo, TdxCustomLayoutItemElementViewInfo)

 public:
  TdxLayoutGroupButtonViewInfo(TdxLayoutGroupButtonsViewInfo* AButtonsViewInfo, TdxLayoutGroupButton* AButton);
  TdxLayoutGroupButton* Button() const { return FButton; }
  TdxLayoutGroupViewInfo* GetGroupViewInfo() const;
  bool IsGroupExpanded() const;
  bool IsExpandButton() const { return FButton->IsExpandButton(); }
  bool IsHomeButton() const { return FButton->IsHomeButton(); }
  ui::TBitmap* GetGlyph() const { return FButton->Glyph(); }
  bool GetIsEnabled() const;
  TcxRotationAngle GetRotationAngle() const;
  // 0 normal, hot, pressed or disabled as the library's button states say.
  int GetState() const;
  virtual void DoClick();
  // The hint's text when enabled, none otherwise.
  String GetHintText() const;

  bool GetVisible() const override;
  int CalculateWidth() override { return FButton->GetWidth(); }
  int CalculateHeight() override { return FButton->GetHeight(); }
  bool IsHotTrackable() const override;
  void MouseUp(int X, int Y) override;

 private:
  TdxLayoutGroupButtonsViewInfo* FButtonsViewInfo;
  // Not owned, and the inline getters follow it without a null test, so this view info must be
  // destroyed before its button.
  TdxLayoutGroupButton* FButton;
};

class TdxLayoutGroupButtonsViewInfo : public TdxCustomLayoutItemElementViewInfo {
  RTL_CLASS(TdxLayoutGroupButtonsViewInfo, TdxCustomLayoutItemElementViewInfo)

 public:
  explicit TdxLayoutGroupButtonsViewInfo(TdxLayoutGroupViewInfo* AGroupViewInfo);
  ~TdxLayoutGroupButtonsViewInfo() override;
  TdxLayoutGroupViewInfo* GetGroupViewInfo() const;
  TdxLayoutGroupButtonOptions* GetOptions() const;
  int GetButtonViewInfoCount() const { return static_cast<int>(FButtonViewInfos.size()); }
  // Ownership stays with the vector; the pointer dies when the button view infos are destroyed or
  // recreated.
  TdxLayoutGroupButtonViewInfo* GetButtonViewInfos(int AIndex) const { return FButtonViewInfos.at(AIndex).get(); }
  virtual bool IsLeftAlignment() const;
  virtual int InternalCalculateWidth();
  virtual int InternalCalculateHeight();

  bool GetVisible() const override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  // The minimum equals the full size, so the buttons ask for their whole room even when the group
  // is squeezed.
  int CalculateMinWidth() override { return CalculateWidth(); }
  int CalculateMinHeight() override { return CalculateHeight(); }
  void Calculate(const TRect& R) override;
  void DoSetOffset(const TPoint& AOffset) override;
  // A clone copying a calculated layout gets that layout's buttons too.
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;
  // The mouse goes on to the button under it.
  void MouseLeave() override;
  void MouseMove(int X, int Y) override;
  void MouseDown(int X, int Y) override;
  void MouseUp(int X, int Y) override;
  TdxLayoutGroupButtonViewInfo* ButtonWithMouse() const { return FButtonWithMouse; }

  void CreateButtonViewInfos();
  void DestroyButtonViewInfos();
  void RecreateButtonViewInfos();

 private:
  void calculateHorizontalLayout();
  void calculateVerticalLayout();
  // The view infos live on the heap, so their addresses hold when the vector grows.
  std::vector<std::unique_ptr<TdxLayoutGroupButtonViewInfo>> FButtonViewInfos;
  // Points at one of the view infos owned above, or null when no button has the mouse. It must be
  // reset whenever that vector is cleared, or the next mouse event would follow a dead pointer.
  TdxLayoutGroupButtonViewInfo* FButtonWithMouse = nullptr;
};

// One caption button: the library's group-box button face, its glyph (the
// expand glyph or the home mark when none is assigned) turned with the caption.
class TdxLayoutGroupButtonPainter : public TdxCustomLayoutElementPainter {
  RTL_CLASS(TdxLayoutGroupButtonPainter, TdxCustomLayoutElementPainter)

 public:
  using TdxCustomLayoutElementPainter::TdxCustomLayoutElementPainter;
  void Paint(core::TcxCanvas* ACanvas) override;
};

// Paints the visible buttons of a group's caption.
void dxLayoutDrawGroupButtons(TdxLayoutGroupViewInfo* AGroupViewInfo, core::TcxCanvas* ACanvas);

}  // namespace layout
