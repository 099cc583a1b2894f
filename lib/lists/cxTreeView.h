/*
 * Puts one native tree window inside a container window: the container draws the frame and the
 * scroll bars, while the inner tree keeps the nodes, the selection, the settings and the event
 * handlers. The two point at each other, the container through FInnerTreeView and the tree through
 * FContainer. The control a program uses stores nothing itself; its settings, operations and
 * events go straight through to the inner tree, so that tree has to exist before they are used.
 * Which class of inner tree gets built is decided by a virtual method that returns a factory
 * function. The free routines at the end work on nodes by their Data pointer.
 */
#pragma once
// The library's tree view: the platform's tree view inside an editor
// container, which gives it the library's border, look-and-feel, own scroll
// bars with size grip, focus and mouse handling; and routines that find and
// select nodes by their data.
#include <memory>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/lists.h"
#include "platform/ui/treeview.h"
#include "platform/rtl/owned.h"

namespace lists {

using ui::TPoint;
// Declared ahead because the inner tree stores a pointer to its container, while the container's
// own definition further down needs the inner tree's class.
class TcxTreeViewContainer;
class TcxCustomTreeView;

// The platform tree inside a container: a library canvas and its container.
class TcxBaseInnerTreeView : public ui::TTreeView, public lookandfeel::IcxContainerInnerControl {
  RTL_CLASS(TcxBaseInnerTreeView, ui::TTreeView)

 public:
  explicit TcxBaseInnerTreeView(rtl::TComponent* AOwner);
  ~TcxBaseInnerTreeView() override;
  core::TcxCanvas* cxCanvas() const { return FCanvas.get(); }
  TcxTreeViewContainer* Container() const { return FContainer; }
  // Stores the pointer and does nothing else: no window, parent or scroll bar changes here.
  void SetContainer(TcxTreeViewContainer* AValue) { FContainer = AValue; }

  // IcxContainerInnerControl
  ui::TWinControl* GetControl() override { return this; }
  // Declared without a body because the container is still an incomplete type at this point: the
  // compiler can't yet convert its pointer to a base class.
  lookandfeel::TcxContainer* GetControlContainer() override;

 protected:
  // A plain back pointer that owns nothing. It is null until SetContainer is called, so code that
  // can run before that has to test it.
  TcxTreeViewContainer* FContainer = nullptr;

 private:
  // Owned by the tree. cxCanvas() only lends it out, so the pointer must not be freed by the
  // caller or kept longer than the tree.
  rtl::OwnedPtr<core::TcxCanvas> FCanvas;
};

// Adds the item height, the look-and-feel and the input overrides to the base tree.
// TcxCustomTreeView casts its inner tree to this class, so an inner tree made for that control
// must derive from it.
class TcxCustomInnerTreeView : public TcxBaseInnerTreeView {
  RTL_CLASS(TcxCustomInnerTreeView, TcxBaseInnerTreeView)

 public:
  explicit TcxCustomInnerTreeView(rtl::TComponent* AOwner);
  ~TcxCustomInnerTreeView() override;

  // -1: the platform's default.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AValue);
  lookandfeel::TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  bool IsRedrawLocked() const { return FIsRedrawLocked; }
  bool CanFocus() override;

 protected:
  void CreateWnd() override;
  void WndProc(ui::TMessage& Message) override;
  void DefaultHandler(void* Message) override;
  // Key comes by reference, here and in the other key methods: a handler that sets it to 0 uses
  // the key up, and whoever looks at it afterwards finds none.
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  bool DoMouseWheel(ui::TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // The answer goes back through Accept, not as a result.
  void DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) override;
  void DragDrop(rtl::TObject* Source, int X, int Y) override;
  void Change(ui::TTreeNode* Node) override;
  void Expand(ui::TTreeNode* Node) override;
  void Collapse(ui::TTreeNode* Node) override;

 private:
  TPoint toContainer(int X, int Y);
  void updateScrollBars();
  // Static, so it has to decide from the message number and its wParam alone and can't look at the
  // state of the tree.
  static bool updatesScrollBarsAfter(win::UINT AMsg, win::WPARAM AWParam);
  // The value that was asked for, not a measured height: while it is -1, ItemHeight() returns -1
  // and not the pixels a row takes.
  int FItemHeight = -1;
  rtl::OwnedPtr<lookandfeel::TcxLookAndFeel> FLookAndFeel;
  // Can be read from outside through IsRedrawLocked() but has no setter, so only this class can
  // change it.
  bool FIsRedrawLocked = false;
};

using TcxInnerTreeViewClass = TcxBaseInnerTreeView* (*)(rtl::TComponent* AOwner);
using TcxInnerTreeViewWndProcHandler = rtl::Method<bool(ui::TMessage& Message)>;

// The container of a tree: owns the inner tree view and mirrors its scroll
// bars with the library's own.
class TcxTreeViewContainer : public editors::TcxCustomEditContainer {
  RTL_CLASS(TcxTreeViewContainer, editors::TcxCustomEditContainer)

 public:
  explicit TcxTreeViewContainer(rtl::TComponent* AOwner);
  ~TcxTreeViewContainer() override;
  // Work that depends on virtual methods such as GetInnerTreeViewClass belongs here and not in the
  // constructor: a virtual call made while a base constructor runs doesn't reach the override of a
  // derived class.
  void AfterConstruction() override;

  // Null as long as no inner tree has been built. It has the base type;
  // TcxCustomTreeView::GetInnerTreeView() gives the same object as the richer class.
  TcxBaseInnerTreeView* InnerTreeView() const { return FInnerTreeView; }
  // The owner may take any message of the inner tree view first (True: taken).
  const TcxInnerTreeViewWndProcHandler& OnInnerTreeViewWndProcHandler() const { return FOnInnerTreeViewWndProc; }
  // There is room for one handler: a new value replaces the old one, and nothing chains them. Code
  // that wants to keep an earlier handler has to read it first and call it itself.
  void SetOnInnerTreeViewWndProcHandler(const TcxInnerTreeViewWndProcHandler& AValue) {
    FOnInnerTreeViewWndProc = AValue;
  }
  // The library bars follow the inner tree again.
  void UpdateScrollBars() { SetScrollBarsParameters(); }

  // ---- added, in slot order
  virtual bool DoInnerTreeViewWndProcHandler(ui::TMessage& Message);
  // The result is a plain function that takes the owner and returns a new inner tree. Being a
  // function pointer, it can carry no captured state.
  virtual TcxInnerTreeViewClass GetInnerTreeViewClass();
  virtual void InternalInitTreeView();
  // A separate virtual method from InternalInitTreeView in spite of the similar name: overriding
  // one leaves the other as it was.
  virtual void InitializeInternalTreeView();
  // Virtual so that code that knows only the container can switch the state; TcxCustomTreeView
  // overrides it.
  virtual void SetReadOnly(bool AValue);

 protected:
  // The container's bars mirror those of the inner tree, so the inner tree has to have some to
  // read from.
  bool NeedsInnerScrollBars() override { return true; }
  bool HandleInnerContolGestures() override { return true; }
  // AScrollPos is passed by reference so that the position really reached can be handed back to
  // the bar, which may differ from the one asked for.
  void Scroll(lookandfeel::TScrollBarKind AScrollBarKind, lookandfeel::TScrollCode AScrollCode,
              int& AScrollPos) override;
  // FInnerTreeView is a plain pointer, and this is the call through which a component hears that
  // another one is being removed.
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  void FontChanged() override;
  void CreateWnd() override;
  // Not while loading: the streamed bounds come first.
  void DoSetSize() override;
  // Accepts each proposed size and leaves both values as they came; the base class is not asked.
  bool CanResize(int& NewWidth, int& NewHeight) override { return true; }
  // The inner tree has its window before the container's settings are written.
  void WriteState(rtl::TWriter* Writer) override;

  // Null until the inner tree has been built. The inline members of TcxCustomTreeView that forward
  // to it don't test it, so they may be used only after that.
  TcxBaseInnerTreeView* FInnerTreeView = nullptr;

 private:
  TcxInnerTreeViewWndProcHandler FOnInnerTreeViewWndProc;
};

// Has no data members of its own: a setting read here is the inner tree's current value, even when
// it was changed directly on the inner tree.
class TcxCustomTreeView : public TcxTreeViewContainer {
  RTL_CLASS(TcxCustomTreeView, TcxTreeViewContainer)

 public:
  explicit TcxCustomTreeView(rtl::TComponent* AOwner);
  void AfterConstruction() override;

  // An unchecked cast. It holds only while the factory from GetTreeViewClass builds a
  // TcxCustomInnerTreeView or a class derived from it.
  TcxCustomInnerTreeView* GetInnerTreeView() const { return static_cast<TcxCustomInnerTreeView*>(FInnerTreeView); }
  // The place to override for another inner tree: GetInnerTreeViewClass, which the container
  // knows, just returns this result.
  virtual TcxInnerTreeViewClass GetTreeViewClass();
  TcxInnerTreeViewClass GetInnerTreeViewClass() override { return GetTreeViewClass(); }
  // Also reached through the container's UpdateScrollBars(), which calls this virtual method.
  void SetScrollBarsParameters() override;
  // The container's question and the ReadOnly property read the same flag of the inner tree, so
  // they can't disagree.
  bool IsReadOnly() override { return ReadOnly(); }

  // ---- the inner tree's settings, shown as the control's own
  bool AutoExpand() const { return GetInnerTreeView()->AutoExpand(); }
  void SetAutoExpand(bool AValue) { GetInnerTreeView()->SetAutoExpand(AValue); }
  int ChangeDelay() const { return GetInnerTreeView()->ChangeDelay(); }
  void SetChangeDelay(int AValue) { GetInnerTreeView()->SetChangeDelay(AValue); }
  bool HideSelection() const { return GetInnerTreeView()->HideSelection(); }
  void SetHideSelection(bool AValue) { GetInnerTreeView()->SetHideSelection(AValue); }
  bool HotTrack() const { return GetInnerTreeView()->HotTrack(); }
  void SetHotTrack(bool AValue) { GetInnerTreeView()->SetHotTrack(AValue); }
  ui::TCustomImageList* Images() const { return GetInnerTreeView()->Images(); }
  void SetImages(ui::TCustomImageList* AValue) { GetInnerTreeView()->SetImages(AValue); }
  int Indent() const { return GetInnerTreeView()->Indent(); }
  void SetIndent(int AValue) { GetInnerTreeView()->SetIndent(AValue); }
  ui::TTreeNodes* Items() const { return GetInnerTreeView()->Items(); }
  int ItemHeight() const { return GetInnerTreeView()->ItemHeight(); }
  void SetItemHeight(int AValue);
  bool MultiSelect() const { return GetInnerTreeView()->MultiSelect(); }
  void SetMultiSelect(bool AValue) { GetInnerTreeView()->SetMultiSelect(AValue); }
  ui::TMultiSelectStyle MultiSelectStyle() const { return GetInnerTreeView()->MultiSelectStyle(); }
  void SetMultiSelectStyle(ui::TMultiSelectStyle AValue) { GetInnerTreeView()->SetMultiSelectStyle(AValue); }
  bool ReadOnly() const { return GetInnerTreeView()->ReadOnly(); }
  // Only the setter is virtual; ReadOnly() stays a direct read of the inner tree.
  void SetReadOnly(bool AValue) override;
  bool RightClickSelect() const { return GetInnerTreeView()->RightClickSelect(); }
  void SetRightClickSelect(bool AValue) { GetInnerTreeView()->SetRightClickSelect(AValue); }
  bool RowSelect() const { return GetInnerTreeView()->RowSelect(); }
  void SetRowSelect(bool AValue) { GetInnerTreeView()->SetRowSelect(AValue); }
  bool ShowButtons() const { return GetInnerTreeView()->ShowButtons(); }
  void SetShowButtons(bool AValue) { GetInnerTreeView()->SetShowButtons(AValue); }
  bool ShowLines() const { return GetInnerTreeView()->ShowLines(); }
  void SetShowLines(bool AValue) { GetInnerTreeView()->SetShowLines(AValue); }
  bool ShowRoot() const { return GetInnerTreeView()->ShowRoot(); }
  void SetShowRoot(bool AValue) { GetInnerTreeView()->SetShowRoot(AValue); }
  ui::TSortType SortType() const { return GetInnerTreeView()->SortType(); }
  void SetSortType(ui::TSortType AValue) { GetInnerTreeView()->SetSortType(AValue); }
  ui::TCustomImageList* StateImages() const { return GetInnerTreeView()->StateImages(); }
  void SetStateImages(ui::TCustomImageList* AValue) { GetInnerTreeView()->SetStateImages(AValue); }
  bool ToolTips() const { return GetInnerTreeView()->ToolTips(); }
  void SetToolTips(bool AValue) { GetInnerTreeView()->SetToolTips(AValue); }
  ui::TTreeNode* Selected() const { return GetInnerTreeView()->Selected(); }
  void SetSelected(ui::TTreeNode* AValue) { GetInnerTreeView()->SetSelected(AValue); }
  ui::TTreeNode* TopItem() const { return GetInnerTreeView()->TopItem(); }
  void SetTopItem(ui::TTreeNode* AValue) { GetInnerTreeView()->SetTopItem(AValue); }
  int SelectionCount() const { return GetInnerTreeView()->SelectionCount(); }
  // AIndex counts from 0, so the last selected node is at SelectionCount() - 1.
  ui::TTreeNode* GetSelection(int AIndex) const { return GetInnerTreeView()->Selections(AIndex); }

  // ---- forwarded operations, in slot order
  virtual bool CanChange(ui::TTreeNode* Node) { return GetInnerTreeView()->CanChange(Node); }
  // Overriding this or the other Can methods changes the answer for callers of this control. It
  // doesn't replace the inner tree's own method of that name.
  virtual bool CanCollapse(ui::TTreeNode* Node) { return GetInnerTreeView()->CanCollapse(Node); }
  virtual bool CanEdit(ui::TTreeNode* Node) { return GetInnerTreeView()->CanEdit(Node); }
  virtual bool CanExpand(ui::TTreeNode* Node) { return GetInnerTreeView()->CanExpand(Node); }
  // Three overloads share this name. A derived class that overrides just one hides the other two
  // unless it brings them back with a using declaration.
  virtual void Select(ui::TTreeNode* Node, ui::TShiftState Shift = {}) { GetInnerTreeView()->Select(Node, Shift); }
  virtual void Select(const std::vector<ui::TTreeNode*>& Nodes) { GetInnerTreeView()->Select(Nodes); }
  virtual void Select(rtl::TList* Nodes) { GetInnerTreeView()->Select(Nodes); }
  virtual void Deselect(ui::TTreeNode* Node) { GetInnerTreeView()->Deselect(Node); }
  virtual void Subselect(ui::TTreeNode* Node, bool Validate = false) { GetInnerTreeView()->Subselect(Node, Validate); }
  virtual void ClearSelection(bool KeepPrimary = false) { GetInnerTreeView()->ClearSelection(KeepPrimary); }
  virtual ui::TTreeNode* FindNextToSelect() { return GetInnerTreeView()->FindNextToSelect(); }
  void FullCollapse() { GetInnerTreeView()->FullCollapse(); }
  void FullExpand() { GetInnerTreeView()->FullExpand(); }
  bool IsEditing() { return GetInnerTreeView()->IsEditing(); }
  // Container coordinates.
  ui::THitTests GetHitTestInfoAt(int X, int Y);
  // The inner tree has its own client origin. A point taken from one of its mouse events has to be
  // shifted by the tree's position in the container before it is passed here.
  ui::TTreeNode* GetNodeAt(int X, int Y);

  // ---- events, stored in the inner tree view
#define LISTS_TREE_EVENT(Type, Name)                                                      \
  const ui::Type& On##Name() const { return GetInnerTreeView()->On##Name(); }            \
  void SetOn##Name(const ui::Type& AValue) { GetInnerTreeView()->SetOn##Name(AValue); }
  // Each of these lines makes a getter and a setter: this one gives OnAddition() and
  // SetOnAddition(). The getter returns a reference into the inner tree, so it is good only as
  // long as that tree lives.
  LISTS_TREE_EVENT(TTVChangedEvent, Addition)
  LISTS_TREE_EVENT(TTVAdvancedCustomDrawEvent, AdvancedCustomDraw)
  LISTS_TREE_EVENT(TTVAdvancedCustomDrawItemEvent, AdvancedCustomDrawItem)
  LISTS_TREE_EVENT(TTVChangedEvent, Change)
  LISTS_TREE_EVENT(TTVChangingEvent, Changing)
  LISTS_TREE_EVENT(TTVExpandedEvent, Collapsed)
  LISTS_TREE_EVENT(TTVCollapsingEvent, Collapsing)
  LISTS_TREE_EVENT(TTVCompareEvent, Compare)
  LISTS_TREE_EVENT(TTVCreateNodeClassEvent, CreateNodeClass)
  LISTS_TREE_EVENT(TTVCustomDrawEvent, CustomDraw)
  LISTS_TREE_EVENT(TTVCustomDrawItemEvent, CustomDrawItem)
  LISTS_TREE_EVENT(TTVExpandedEvent, Deletion)
  LISTS_TREE_EVENT(TTVEditedEvent, Edited)
  LISTS_TREE_EVENT(TTVEditingEvent, Editing)
  LISTS_TREE_EVENT(TTVExpandedEvent, Expanded)
  LISTS_TREE_EVENT(TTVExpandingEvent, Expanding)
  LISTS_TREE_EVENT(TTVExpandedEvent, GetImageIndex)
  LISTS_TREE_EVENT(TTVExpandedEvent, GetSelectedIndex)
#undef LISTS_TREE_EVENT
  const rtl::TNotifyEvent& OnCancelEdit() const { return GetInnerTreeView()->OnCancelEdit(); }
  // This pair is written out by hand because its type is in rtl, while the macro puts ui:: before
  // the type it is given.
  void SetOnCancelEdit(const rtl::TNotifyEvent& AValue) { GetInnerTreeView()->SetOnCancelEdit(AValue); }
};

// Adds nothing but the inherited constructors: the class to create, while TcxCustomTreeView is the
// one to derive from.
class TcxTreeView : public TcxCustomTreeView {
  RTL_CLASS(TcxTreeView, TcxCustomTreeView)

 public:
  using TcxCustomTreeView::TcxCustomTreeView;
};

// The first node, depth first from the first root, whose Data is AData.
bool cxTreeViewFindNodeByData(ui::TCustomTreeView* ATreeView, void* AData, ui::TTreeNode*& ANode);
// Data is compared as a pointer, so two separate objects with equal contents don't match.
bool cxTreeViewFindNodeByData(TcxCustomTreeView* ATreeView, void* AData, ui::TTreeNode*& ANode);
// The node at P (tree client coordinates) when P is on an item, else none.
ui::TTreeNode* cxTreeViewGetHitNode(ui::TCustomTreeView* ATreeView, const TPoint& P);
// P in the coordinates of the container's parent.
ui::TTreeNode* cxTreeViewGetHitNode(TcxCustomTreeView* ATreeView, const TPoint& P);
// Appends the Data of every selected node, in selection order.
void cxTreeViewGetSelection(ui::TCustomTreeView* ATreeView, rtl::TList* AList);
// The list isn't emptied first; pass an empty one to get just the current selection.
void cxTreeViewGetSelection(TcxCustomTreeView* ATreeView, rtl::TList* AList);
// Selects the nodes whose Data is in AList and only those; empty: none.
void cxTreeViewSetSelection(ui::TCustomTreeView* ATreeView, rtl::TList* AList);
// Together with cxTreeViewGetSelection this can carry a selection over a rebuild of the nodes,
// since nodes are known by their Data and not by their address. Nodes that share one Data value
// are selected together.
void cxTreeViewSetSelection(TcxCustomTreeView* ATreeView, rtl::TList* AList);

}  // namespace lists
