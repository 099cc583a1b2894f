#pragma once
// The customize form: a tool window listing the layout tree (every visible
// item, nested as in the layout, and the floating groups) and the available
// items (items of the container without a group), built in code on a layout
// control of its own.
#include <memory>
#include <unordered_set>

#include "lib/layout/dxLayoutContainer.h"
#include "platform/ui/forms.h"
#include "platform/rtl/owned.h"

namespace lists {
class TcxTreeView;
}
namespace ui {
class TTreeNode;
class TCustomTreeView;
class TAction;
class TActionList;
class TCustomImageList;
class TMenuItem;
class TPopupMenu;
}

namespace layout {

class TdxLayoutControl;
class TdxLayoutDragAndDropHelper;

// Natural order of item texts: a trailing number compares as a number, the
// rest case-insensitively ("Item2" before "Item10").
int dxLayoutCompareCustomizeTexts(const String& A, const String& B);

enum class TdxLayoutItemsTreeKind { ltkList, ltkTree };

// What the container talks to while its layout is customized.
class TdxLayoutControlCustomCustomizeForm : public ui::TForm {
  RTL_CLASS(TdxLayoutControlCustomCustomizeForm, ui::TForm)

 public:
  explicit TdxLayoutControlCustomCustomizeForm(rtl::TComponent* AOwner);
  ~TdxLayoutControlCustomCustomizeForm() override;

  TdxLayoutContainer* Container() const { return FContainer; }
  void SetContainer(TdxLayoutContainer* AValue);
  bool IsLocked() const;
  void BeginUpdate() { ++FLockCount; }
  void CancelUpdate() { --FLockCount; }

  virtual bool CanShowItem(TdxCustomLayoutItem* AItem) const;
  virtual String GetCustomizationCaption(TdxCustomLayoutItem* AItem) const;
  virtual void Initialize();
  virtual void UpdateCaption() {}
  virtual void UpdateContent() {}
  virtual void UpdateAvailableItems() {}
  virtual void UpdateVisibleItems() {}
  virtual void UpdateSelection() {}
  virtual void UpdateView() {}
  virtual void UpdateDragAndDropState() {}
  virtual void ItemChanged(TdxCustomLayoutItem*) {}
  virtual void Changed() {}
  // What lies under AP (form coordinates) for a drag over the form.
  virtual TdxCustomLayoutHitTest* GetHitTest(const TPoint& AP);
  // A drag hovering AItem's node: a collapsed node opens.
  virtual void ToggleHotTrackState(TdxCustomLayoutItem*) {}
  virtual bool CanAddItem() const;
  virtual bool CanModify() const;
  // The bounds of the last opening (the metrics store's, else the
  // container's), kept whole on the work area.
  void RestoreMetrics();
  void KeepOnScreen();
  // What the layout window shows as its context menu while customized.
  virtual ui::TPopupMenu* GetLayoutPopupMenu() { return nullptr; }

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
  // Closed by its user: the container's customization ends, and the
  // container lets the form go once this message is done.
  void DoClose(ui::TCloseAction& AAction) override;

 private:
  void containerItemChanged(TObject* Sender, TdxCustomLayoutItem* AItem);

  TdxLayoutContainer* FContainer = nullptr;
  int FLockCount = 0;
};

class TdxLayoutControlCustomizeForm : public TdxLayoutControlCustomCustomizeForm {
  RTL_CLASS(TdxLayoutControlCustomizeForm, TdxLayoutControlCustomCustomizeForm)

 public:
  explicit TdxLayoutControlCustomizeForm(rtl::TComponent* AOwner);
  ~TdxLayoutControlCustomizeForm() override;
  void AfterConstruction() override;

  TdxLayoutControl* lcMain() const { return FlcMain; }
  lists::TcxTreeView* tvVisibleItems() const { return FtvVisibleItems; }
  lists::TcxTreeView* tvAvailableItems() const { return FtvAvailableItems; }
  // Item names instead of captions.
  bool ShowItemNames() const { return FShowItemNames; }
  void SetShowItemNames(bool AValue);

  String GetCustomizationCaption(TdxCustomLayoutItem* AItem) const override;
  void Initialize() override;
  void UpdateCaption() override;
  void UpdateContent() override;
  void UpdateAvailableItems() override;
  void UpdateVisibleItems() override;
  void Changed() override {
    UpdateContent();
    UpdateSelection();
  }
  void ItemChanged(TdxCustomLayoutItem* AItem) override;
  void UpdateSelection() override;
  void UpdateView() override;
  void UpdateDragAndDropState() override;
  TdxCustomLayoutHitTest* GetHitTest(const TPoint& AP) override;
  void ToggleHotTrackState(TdxCustomLayoutItem* AItem) override;
  bool CanModify() const override;
  void Localize();
  // The item a drag over the trees would land at, or none.
  TdxCustomLayoutItem* DragDestinationItem() const;

  // ---- actions (dxLayoutCustomizeFormActions.cpp)
  ui::TActionList* alMain() const { return FalMain; }
  // The action of that name ("acUndo"), or none.
  ui::TAction* FindAction(const String& AName) const;
  // The items of a tree's selected nodes, in selection order.
  std::vector<TdxCustomLayoutItem*> SelectedItems(lists::TcxTreeView* ATree) const;
  // A new available item of AClass captioned ACaption, selected alone.
  TdxCustomLayoutItem* CreateItem(TdxCustomLayoutItemClass AClass, const String& ACaption);
  void DeleteItems(std::vector<TdxCustomLayoutItem*> AList, lists::TcxTreeView* ATree);
  // The layout tree's selection into a new group across its parent's direction.
  void GroupSelection();
  void UngroupSelection();
  void MakeBreakFloat(lists::TcxTreeView* ATree);
  void RefreshEnableds();
  void RefreshButtonStates();

  // Fills ATree with AList (and, as a tree, the children of its groups),
  // keeping the collapsed nodes and the top node of what it showed before.
  void RefreshItemsTreeView(lists::TcxTreeView* ATree, std::vector<TdxCustomLayoutItem*> AList, bool AShowRoot,
                            bool ASort, TdxLayoutItemsTreeKind AKind);
  // The node's text of an item.
  String NodeText(TdxCustomLayoutItem* AItem) const;
  ui::TTreeNode* FindNode(lists::TcxTreeView* ATree, TdxCustomLayoutItem* AItem) const;

  // ---- popup menus and pictures (dxLayoutCustomizeFormMenus.cpp)
  ui::TPopupMenu* pmTreeViewActions() const { return FpmTreeViewActions; }
  ui::TPopupMenu* pmAvailableItemsActions() const { return FpmAvailableItemsActions; }
  ui::TPopupMenu* pmAlign() const { return FpmAlign; }
  ui::TPopupMenu* pmAddCustomItem() const { return FpmAddCustomItem; }
  ui::TPopupMenu* GetLayoutPopupMenu() override { return FpmTreeViewActions; }
  // The actions' pictures, and the items' (then their greyed copies, for
  // hidden groups).
  ui::TCustomImageList* ilActions() const { return FilActions; }
  ui::TCustomImageList* ilItems() const { return FilItems; }
  int HiddenGroupImageOffset() const { return FHiddenGroupImageOffset; }
  // The picture of an item's node.
  int GetItemImageIndex(TdxCustomLayoutItem* AItem) const;
  // A sub-menu of the layout tree's menu by name ("AlignHorz", "AlignVert",
  // "Direction", "TextPosition", "CaptionAlignHorz", "CaptionAlignVert",
  // "AlignBy"), or none.
  ui::TMenuItem* FindMenuItem(const String& AName) const;
  // The layout tree's menu made ready for the selection: which entries
  // show, which may be used, which are checked.
  virtual void CalculateTreeViewPopupActionVisibilities();
  void CalculateTreeViewPopupActionEnables();
  void SynchronizeTreeViewPopupActionStates();

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
  // Delete in a tree that is not editing deletes its selected items.
  void formKeyDown(rtl::TObject* Sender, rtl::Word& AKey, ui::TShiftState AShift);
  TdxLayoutGroup* lcMainGroup1() const { return FlcMainGroup1; }

 private:
  void buildInCode();
  void buildActions();
  void actionExecute(rtl::TObject* Sender);
  void treeChange(rtl::TObject* Sender, ui::TTreeNode* ANode);
  void treeEditing(rtl::TObject* Sender, ui::TTreeNode* ANode, bool& AAllowEdit);
  void treeEdited(rtl::TObject* Sender, ui::TTreeNode* ANode, String& AText);
  void treeCancelEdit(rtl::TObject* Sender);
  bool treeWndProc(lists::TcxTreeView* ATree, ui::TMessage& AMessage);
  // Hidden groups in italics; the drag's destination in the highlight.
  void treeCustomDrawItem(ui::TCustomTreeView* ATree, ui::TTreeNode* ANode);
  bool visibleTreeWndProc(ui::TMessage& AMessage) { return treeWndProc(FtvVisibleItems, AMessage); }
  bool availableTreeWndProc(ui::TMessage& AMessage) { return treeWndProc(FtvAvailableItems, AMessage); }
  void setLayoutSelection(lists::TcxTreeView* ATree);
  bool canDeleteSelection(lists::TcxTreeView* ATree) const;
  bool inLockedGroup(TdxCustomLayoutItem* AItem) const;
  void buildMenus();
  void buildImages();
  void treeViewActionsPopup(rtl::TObject* Sender);
  void availableItemsActionsPopup(rtl::TObject* Sender);
  void menuActionExecute(rtl::TObject* Sender);
  void addNodes(lists::TcxTreeView* ATree, ui::TTreeNode* AParent, TdxCustomLayoutItem* AItem,
                TdxLayoutItemsTreeKind AKind, bool ASort);

  TdxLayoutControl* FlcMain = nullptr;
  lists::TcxTreeView* FtvVisibleItems = nullptr;
  lists::TcxTreeView* FtvAvailableItems = nullptr;
  TdxLayoutGroup* FlcgTreeView = nullptr;
  TdxLayoutGroup* FlcgAvailableItems = nullptr;
  TdxLayoutGroup* FlcMainGroup1 = nullptr;
  ui::TActionList* FalMain = nullptr;
  rtl::OwnedPtr<TdxLayoutDragAndDropHelper> FDragHelper;
  bool FShowItemNames = false;
  ui::TPopupMenu* FpmTreeViewActions = nullptr;
  ui::TPopupMenu* FpmAvailableItemsActions = nullptr;
  ui::TPopupMenu* FpmAlign = nullptr;
  ui::TPopupMenu* FpmAddCustomItem = nullptr;
  ui::TCustomImageList* FilActions = nullptr;
  ui::TCustomImageList* FilItems = nullptr;
  int FHiddenGroupImageOffset = 0;
  // Items whose nodes were made: told when they go.
  std::unordered_set<TdxCustomLayoutItem*> FWatched;
};

}  // namespace layout
