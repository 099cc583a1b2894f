#pragma once
// The layout view's cards: the template laid out per card as a clone whose
// per-record state (expanded groups) is the record's clone data, and the hit
// tests of a card's items and caption.
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/grid/cxGridPopup.h"
#include "lib/gridviews/cxGridLayoutView.h"
#include "platform/rtl/owned.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace core {
class TcxBitmap;
class TcxCanvas;
}  // namespace core

namespace gridviews {

inline constexpr int htLayoutViewItem = 173;
inline constexpr int htLayoutViewItemFilterButton = 174;
inline constexpr int htLayoutViewRecordCaption = 175;

// An item's caption or value inside a card.
class TcxGridLayoutViewItemHitTest : public grid::TcxGridRecordCellHitTest {
  RTL_CLASS(TcxGridLayoutViewItemHitTest, grid::TcxGridRecordCellHitTest)

 public:
  int GetHitTestCode() const override { return htLayoutViewItem; }
};

// The filter button beside an item's caption: it drops the filter popup on
// press and is no click on the card.
class TcxGridLayoutViewItemFilterButtonHitTest : public TcxGridLayoutViewItemHitTest {
  RTL_CLASS(TcxGridLayoutViewItemFilterButtonHitTest, TcxGridLayoutViewItemHitTest)

 public:
  int GetHitTestCode() const override { return htLayoutViewItemFilterButton; }
  bool CanClick() override { return false; }
};

// The caption bar of a card that can fold.
class TcxGridLayoutViewRecordCaptionHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridLayoutViewRecordCaptionHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htLayoutViewRecordCaption; }
};

// What the view's filter popup opens from when an item's filter button in a
// card is pressed: the view's own, so that cards made anew while the popup
// shows leave it a valid owner.
class TcxGridLayoutViewItemFilterButtonOwner : public grid::IcxCustomGridPopupOwner,
                                              public grid::IcxGridFilterPopupOwner {
 public:
  explicit TcxGridLayoutViewItemFilterButtonOwner(TcxGridLayoutView* AView) : FView(AView) {}
  void Open(TcxGridLayoutViewItem* AItem, const TRect& ABounds);
  bool ClosePopupWhenNilOwner() override { return false; }
  void GetOwnerBounds(TRect& R) override { R = FBounds; }
  void PopupClosed() override;
  grid::TcxCustomGridTableItem* GetItem() override { return FItem; }
  TcxGridLayoutViewItem* Item() const { return FItem; }
  // The item goes: an open popup forgets it.
  void ItemRemoved(grid::TcxCustomGridTableItem* AItem);

 private:
  TcxGridLayoutView* FView;
  TcxGridLayoutViewItem* FItem = nullptr;
  TRect FBounds{};
};

// The caption of an item in a card: as wide as its text, so that the
// layout's offset stands between the text and the value.
class TcxGridLayoutItemCaptionViewInfo : public TcxGridCustomLayoutItemCaptionViewInfo {
  RTL_CLASS(TcxGridLayoutItemCaptionViewInfo, TcxGridCustomLayoutItemCaptionViewInfo)

 public:
  using TcxGridCustomLayoutItemCaptionViewInfo::TcxGridCustomLayoutItemCaptionViewInfo;
  TRect CalculatePadding() override;
};

// The template as laid out for one card (or, without a card, for every card
// holding the template's own state).
class TcxGridLayoutContainerCloneViewInfo : public TcxGridRecordLayoutContainerViewInfo {
  RTL_CLASS(TcxGridLayoutContainerCloneViewInfo, TcxGridRecordLayoutContainerViewInfo)

 public:
  TcxGridLayoutContainerCloneViewInfo(TcxGridLayoutContainer* AContainer, TcxGridLayoutViewRecordViewInfo* ACard);
  ~TcxGridLayoutContainerCloneViewInfo() override;
  TcxGridLayoutViewRecordViewInfo* Card() const { return FCard; }
  // Kept for another card once its own card goes (the view's spare layouts).
  void SetCard(TcxGridLayoutViewRecordViewInfo* ACard);
  // The template's generation its tree of view infos was made for.
  int PreparedGeneration() const { return FPreparedGeneration; }
  void SetPreparedGeneration(int AValue) { FPreparedGeneration = AValue; }
  // The card state (clone data) this layout was last calculated from, and the
  // view's state then; none while it holds the template's own state.
  bool HoldsState(const void* AData, size_t ASize, std::int64_t AEpoch) const;
  void SetHeldState(const void* AData, size_t ASize, std::int64_t AEpoch);
  void ClearHeldState() { FHeldState.clear(); FHeldEpoch = -1; }
  // The template's calculation whose places this layout holds, -1 for none.
  std::int64_t DefaultBoundsEpoch() const { return FDefaultBoundsEpoch; }
  void SetDefaultBoundsEpoch(std::int64_t AValue) { FDefaultBoundsEpoch = AValue; }
  // Cards draw their values themselves: no grid cell stands behind an item.
  TcxGridViewLayoutItemDataCellViewInfo* FindGridItemViewInfo(TcxGridCustomLayoutItemViewInfo*) override {
    return nullptr;
  }
  // The laid-out place of a view item in this card, or none.
  TcxGridCustomLayoutItemViewInfo* ItemViewInfoOf(TcxGridLayoutViewItem* AItem);
  // A card's groups take the card's look-and-feel.
  layout::TdxCustomLayoutLookAndFeel* GetItemLayoutLookAndFeel(
      const layout::TdxCustomLayoutItemViewInfo* AViewInfo) const override;

 private:
  TcxGridLayoutViewRecordViewInfo* FCard;
  int FPreparedGeneration = -1;
  std::vector<std::uint8_t> FHeldState;
  std::int64_t FHeldEpoch = -1;
  std::int64_t FDefaultBoundsEpoch = -1;
};

// What a card shows, as a picture of it was painted: its size, its record's
// caption and values, its own layout state, its selection, focus, hot and
// focused item, its filter buttons' state (only while it can show them) and
// the view's generation (any change of the view, its styles or look). The
// texts were read at the data's generation from the data record named: while
// both stay, the texts are what they were.
struct TcxGridLayoutViewCardLook {
  int Generation = -1;
  unsigned DataGeneration = 0;
  int DataRecordIndex = -1;
  bool DataKnown = false;
  int Width = 0;
  int Height = 0;
  int State = 0;
  bool Expanded = false;
  bool FocusedRecord = false;
  bool ControlFocused = false;
  const void* HotItem = nullptr;
  const void* FocusedItem = nullptr;
  const void* FilterOpen = nullptr;
  std::vector<bool> Filtered;
  String Caption;
  std::vector<String> Texts;
  std::vector<std::uint8_t> CloneData;
};

// The pictures of the cards on view. A card is painted once into its picture
// and drawn from it while everything it shows stays as it was: its size, its
// record's caption and values, its own layout state, its selection, focus,
// hot and focused item and filter state, and the view (any change of the
// view, its styles or look makes every picture old). Pictures of records no
// longer on view are let go before there are more pictures than cards on view.
class TcxGridLayoutViewCardPictures {
 public:
  explicit TcxGridLayoutViewCardPictures(TcxGridLayoutView* AView) : FView(AView) {}
  ~TcxGridLayoutViewCardPictures();
  using TPaintCard = void (*)(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas);
  // Draws the card from its picture, painting the picture first when it is
  // missing or old; false when the card is not kept (then it paints itself).
  bool Draw(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas, TPaintCard APaint);
  // Records whose pictures are held, and how many pictures were painted (tests and benches).
  int Count() const { return static_cast<int>(FPictures.size()); }
  int PaintCount() const { return FPaintCount; }
  // How many looks were found the same by their data's generation, without
  // reading the texts again (tests and benches).
  int UnreadTextsCount() const { return FUnreadTextsCount; }
  // Whether a picture of the card may be kept at all: not while styles
  // answer per record (they may answer otherwise at any paint) or designing.
  bool CanKeep(TcxGridLayoutViewRecordViewInfo* ACard);
  // What the card shows now, and whether it still shows ALook: compared
  // field by field as the card is read, stopping at the first difference.
  TcxGridLayoutViewCardLook LookOf(TcxGridLayoutViewRecordViewInfo* ACard);
  bool ShowsLook(TcxGridLayoutViewRecordViewInfo* ACard, const TcxGridLayoutViewCardLook& ALook);
  // Records off view lose their pictures.
  void DropOffView();
  void Clear() {
    FPictures.clear();
    FBlanks.clear();
  }
  // A card showing nothing of its own but its caption's text and its values
  // (not selected, focused or hot, no filter button, the template's own
  // state, the look every card has) is drawn from a picture of everything
  // else that all such cards of its size share, its texts drawn on top;
  // false when the card shows more (then it paints itself).
  using TPaintCardParts = void (*)(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas, bool AChrome,
                                   bool ATexts);
  bool DrawFromBlank(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas, TPaintCardParts APaint);
  // Shared pictures held, and how many were painted (tests and benches).
  int BlankCount() const { return static_cast<int>(FBlanks.size()); }
  int BlankPaintCount() const { return FBlankPaintCount; }

 private:
  struct Picture {
    TcxGridLayoutViewCardLook Shows;
    rtl::OwnedPtr<core::TcxBitmap> Bitmap;
    // The bitmap holds what Shows says.
    bool Valid = false;
    // Columns left of the card in the bitmap: 1 when the card's corner lies
    // on an odd place of the dotted focus frame's pattern (see DotPhase).
    int Phase = 0;
  };
  // The dotted focus frame's dots keep their place in device coordinates:
  // a card showing one is painted into its picture as far from the picture's
  // edge as its corner is from an even place on the view, else 0.
  int DotPhase(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas);
  // What a shared picture shows: the card's size and fold, the view as it
  // was, and the looks its chrome and item captions were drawn in.
  struct BlankKey {
    std::int64_t Epoch = -1;
    int Generation = -1;
    int Width = 0;
    int Height = 0;
    bool Expanded = false;
    int Border = 0;
    int Visual = 0;
    std::vector<const void*> CaptionFonts;
    std::vector<int> CaptionColors;
    bool operator==(const BlankKey&) const = default;
  };
  struct Blank {
    BlankKey Shows;
    rtl::OwnedPtr<core::TcxBitmap> Bitmap;
  };
  bool CanShareBlank(TcxGridLayoutViewRecordViewInfo* ACard);
  BlankKey BlankKeyOf(TcxGridLayoutViewRecordViewInfo* ACard);
  std::vector<Blank> FBlanks;
  int FBlankPaintCount = 0;
  // The filter buttons' state counts only while the card can show a button:
  // on the focused card, or on any while an item's filter popup is open.
  static bool ShowsFilterButtons(const TcxGridLayoutViewCardLook& ALook) {
    return ALook.FocusedRecord || ALook.FilterOpen;
  }
  TcxGridLayoutView* FView;
  std::map<int, Picture> FPictures;
  int FPaintCount = 0;
  // Whether the data's generation answers for the texts now: not in grid
  // mode (the records on hand change as the window over the data moves) nor
  // while a record is edited (its texts come from the edited buffer).
  bool DataGenerationHolds() const;
  int FUnreadTextsCount = 0;
};

}  // namespace gridviews
