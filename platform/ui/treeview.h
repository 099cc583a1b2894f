#pragma once
// The class library's tree view over the native tree view: nodes kept by the
// class (so they outlive a recreated window) and mirrored into the window,
// the properties that become window styles, multi-selection kept by the
// class, the events, hit testing and label editing.
#include <memory>
#include <vector>

#include "platform/rtl/lists.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_list.h"
#include "platform/win/treeview.h"
#include "platform/rtl/owned.h"

namespace ui {

class TCustomTreeView;
class TTreeNodes;

enum class THitTest {
  htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight, htOnStateIcon,
  htToLeft, htToRight
};
using THitTests = rtl::Set<THitTest, 12>;
enum class TSortType { stNone, stData, stText, stBoth };
enum class TMultiSelectStyles { msControlSelect, msShiftSelect, msVisibleOnly, msSiblingOnly };
using TMultiSelectStyle = rtl::Set<TMultiSelectStyles, 4>;
enum class TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
enum class TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = rtl::Set<TCustomDrawStateItem, 7>;

class TTreeNode;
// A list of sibling nodes, owned through their sibling links.
struct TTreeNodeList {
  TTreeNode* first = nullptr;
  TTreeNode* last = nullptr;
  int count = 0;
};

class TTreeNode : public rtl::TPersistent {
  RTL_CLASS(TTreeNode, rtl::TPersistent)

 public:
  // The collection gives a node made by class (OnCreateNodeClass) its owner.
  TTreeNode() : TTreeNode(nullptr) {}
  explicit TTreeNode(TTreeNodes* owner);
  ~TTreeNode() override;
  // Nodes of this size come from blocks kept for reuse, as trees are
  // filled and cleared thousands of nodes at a time.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;

  TTreeNodes* Owner() const { return owner_; }
  TCustomTreeView* TreeView() const;
  win::HTREEITEM ItemId() const { return item_; }
  const String& Text() const { return text_; }
  void SetText(const String& value);
  void* Data() const { return data_; }
  void SetData(void* value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int value);
  int StateIndex() const { return stateIndex_; }
  void SetStateIndex(int value);
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value);
  bool Selected() const { return selected_; }
  void SetSelected(bool value);
  bool Focused() const { return focused_; }
  void SetFocused(bool value);
  bool HasChildren() const { return children_.first != nullptr || hasChildren_; }
  void SetHasChildren(bool value);
  int Level() const;
  TTreeNode* Parent() const { return parent_; }
  int Count() const { return children_.count; }
  // Walks the children from the first (or the last, when nearer).
  TTreeNode* Item(int index) const;
  int Index() const;
  TTreeNode* GetFirstChild() const { return children_.first; }
  TTreeNode* GetLastChild() const { return children_.last; }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // Depth first: the first child, else the next sibling of the nearest level.
  TTreeNode* GetNext() const;
  // The next node a user could reach with the arrow keys (expanded parents).
  TTreeNode* GetNextVisible() const;
  bool IsVisible() const;
  void Expand(bool recurse);
  void Collapse(bool recurse);
  void MakeVisible();
  bool EditText();
  void EndEdit(bool cancel);
  void Delete();
  bool HasAsParent(const TTreeNode* node) const;
  // The rectangle of the row, or of the label with `textOnly`.
  TRect DisplayRect(bool textOnly) const;

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  TTreeNodes* owner_;
  TTreeNode* parent_ = nullptr;
  TTreeNodeList children_;
  TTreeNode* prev_ = nullptr;  // siblings
  TTreeNode* next_ = nullptr;
  win::HTREEITEM item_ = nullptr;
  String text_;
  void* data_ = nullptr;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
  int stateIndex_ = -1;
  bool expanded_ = false;
  bool selected_ = false;
  bool focused_ = false;
  bool hasChildren_ = false;
  bool deleting_ = false;
  int branchKids_ = 0;  // children for which HasChildren holds
};

class TTreeNodes : public rtl::TPersistent {
  RTL_CLASS(TTreeNodes, rtl::TPersistent)

 public:
  explicit TTreeNodes(TCustomTreeView* owner) : owner_(owner) {}
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return owner_; }
  int Count() const { return count_; }
  // Every node with its data, in depth-first order: a pass over many nodes
  // by data reads this list instead of each node. Made again after nodes
  // are inserted amid the others, sorted or given other data (nodes added
  // or deleted at the end keep it).
  struct TNodeData {
    TTreeNode* node;
    void* data;
  };
  const std::vector<TNodeData>& DataOrder();
  // Depth-first index (slow for large trees: walks from the first node).
  TTreeNode* Item(int index) const;
  TTreeNode* GetFirstNode() const { return roots_.first; }
  // The nodes with children, in depth-first order: the lists of leaves are
  // passed over without their nodes being read.
  TTreeNode* GetFirstBranch() const { return FirstBranchFrom(GetFirstNode()); }
  TTreeNode* GetNextBranch(TTreeNode* node) const { return NextBranch(node); }
  TTreeNode* GetNodeFromHandle(win::HTREEITEM item) const;
  // Adds after the last sibling of `sibling` (a root when null). A text
  // given as a temporary is moved into the node, which the window then
  // reads in place.
  TTreeNode* Add(TTreeNode* sibling, String text);
  TTreeNode* AddObject(TTreeNode* sibling, String text, void* data);
  TTreeNode* AddFirst(TTreeNode* sibling, String text);
  TTreeNode* AddChild(TTreeNode* parent, String text);
  TTreeNode* AddChildObject(TTreeNode* parent, String text, void* data);
  TTreeNode* AddChildFirst(TTreeNode* parent, String text);
  // Before `sibling` (last root when null).
  TTreeNode* Insert(TTreeNode* sibling, String text);
  void Delete(TTreeNode* node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  // Before `before` (at the end when null), or in text order when sorted.
  TTreeNode* InternalAdd(TTreeNode* parent, TTreeNode* before, String text, void* data);
  TTreeNodeList& ListOf(TTreeNode* parent) { return parent ? parent->children_ : roots_; }
  // Mirrors a node (and its children) into the window.
  void Realize(TTreeNode* node, win::HTREEITEM after);
  void RealizeBranch(TTreeNode* node, win::HTREEITEM after);
  // One node whose children are gone.
  void DeleteOne(TTreeNode* node);
  void Unrealize(TTreeNode* node);
  static void LinkBefore(TTreeNodeList& list, TTreeNode* node, TTreeNode* before);
  static void Unlink(TTreeNodeList& list, TTreeNode* node);
  // The list made again in `order`.
  static void RelinkAll(TTreeNodeList& list, const std::vector<TTreeNode*>& order);
  // Depth first inside the branch of `top`, after `node`.
  static TTreeNode* NextInBranch(const TTreeNode* node, const TTreeNode* top);
  // Keeps the parent's count of branches after `node`'s HasChildren was
  // `was` and may have changed.
  static void BranchChanged(TTreeNode* node, bool was);
  // The next node with children in depth-first order, skipping the lists
  // of leaves without reading them.
  TTreeNode* NextBranch(TTreeNode* node) const;
  TTreeNode* FirstBranchFrom(TTreeNode* node) const;
  TCustomTreeView* owner_;
  TTreeNodeList roots_;
  int count_ = 0;
  int updateCount_ = 0;
  std::vector<TNodeData> dataOrder_;
  bool dataOrderValid_ = true;  // an empty collection's
};

using TTVChangedEvent = rtl::Method<void(rtl::TObject* sender, TTreeNode* node)>;
using TTVChangingEvent = rtl::Method<void(rtl::TObject* sender, TTreeNode* node, bool& allowChange)>;
using TTVCollapsingEvent = rtl::Method<void(rtl::TObject* sender, TTreeNode* node, bool& allowCollapse)>;
using TTVExpandingEvent = rtl::Method<void(rtl::TObject* sender, TTreeNode* node, bool& allowExpansion)>;
using TTVExpandedEvent = rtl::Method<void(rtl::TObject* sender, TTreeNode* node)>;
using TTVEditingEvent = rtl::Method<void(rtl::TObject* sender, TTreeNode* node, bool& allowEdit)>;
using TTVEditedEvent = rtl::Method<void(rtl::TObject* sender, TTreeNode* node, String& s)>;
using TTVCompareEvent =
    rtl::Method<void(rtl::TObject* sender, TTreeNode* node1, TTreeNode* node2, int data, int& compare)>;
using TTVCreateNodeClassEvent = rtl::Method<void(TCustomTreeView* sender, rtl::TClass& nodeClass)>;
using TTVCustomDrawEvent = rtl::Method<void(TCustomTreeView* sender, const TRect& rect, bool& defaultDraw)>;
using TTVCustomDrawItemEvent =
    rtl::Method<void(TCustomTreeView* sender, TTreeNode* node, TCustomDrawState state, bool& defaultDraw)>;
using TTVAdvancedCustomDrawEvent =
    rtl::Method<void(TCustomTreeView* sender, const TRect& rect, TCustomDrawStage stage, bool& defaultDraw)>;
using TTVAdvancedCustomDrawItemEvent =
    rtl::Method<void(TCustomTreeView* sender, TTreeNode* node, TCustomDrawState state, TCustomDrawStage stage,
                     bool& paintImages, bool& defaultDraw)>;

class TCustomTreeView : public TWinControl {
  RTL_CLASS(TCustomTreeView, TWinControl)

 public:
  explicit TCustomTreeView(rtl::TComponent* owner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return items_.get(); }
  TCanvas* Canvas() const { return canvas_.get(); }

  // ---- properties (styles recreate nothing: they are set on the live window)
  bool AutoExpand() const { return autoExpand_; }
  void SetAutoExpand(bool value) { autoExpand_ = value; }
  int ChangeDelay() const { return changeDelay_; }
  void SetChangeDelay(int value) { changeDelay_ = value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);
  TCustomImageList* StateImages() const { return stateImages_; }
  void SetStateImages(TCustomImageList* value);
  int Indent();
  void SetIndent(int value);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value);
  TMultiSelectStyle MultiSelectStyle() const { return multiSelectStyle_; }
  void SetMultiSelectStyle(TMultiSelectStyle value) { multiSelectStyle_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool RightClickSelect() const { return rightClickSelect_; }
  void SetRightClickSelect(bool value) { rightClickSelect_ = value; }
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool value);
  bool ShowButtons() const { return showButtons_; }
  void SetShowButtons(bool value);
  bool ShowLines() const { return showLines_; }
  void SetShowLines(bool value);
  bool ShowRoot() const { return showRoot_; }
  void SetShowRoot(bool value);
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType value);
  bool ToolTips() const { return toolTips_; }
  void SetToolTips(bool value);

  // The focused node (the caret); null: none.
  TTreeNode* Selected() const { return selectedNode_; }
  void SetSelected(TTreeNode* value);
  TTreeNode* TopItem();
  void SetTopItem(TTreeNode* value);
  int SelectionCount() const { return static_cast<int>(selections_.size()); }
  // How many nodes are marked Focused.
  int FocusedCount() const { return focusedCount_; }
  TTreeNode* Selections(int index) const { return selections_.at(static_cast<size_t>(index)); }

  // ---- operations
  virtual void Select(TTreeNode* node, TShiftState shift = {});
  virtual void Select(const std::vector<TTreeNode*>& nodes);
  virtual void Select(rtl::TList* nodes);
  virtual void Deselect(TTreeNode* node);
  virtual void Subselect(TTreeNode* node, bool validate = false);
  virtual void ClearSelection(bool keepPrimary = false);
  virtual TTreeNode* FindNextToSelect();
  // Moves the focus (the caret) to `node` and leaves the selection as it is.
  void MakeCaret(TTreeNode* node);
  void FullExpand();
  void FullCollapse();
  bool IsEditing();
  THitTests GetHitTestInfoAt(int x, int y);
  TTreeNode* GetNodeAt(int x, int y);
  bool AlphaSort(bool recurse = true);
  bool CustomSort(win::PFNTVCOMPARE compare, win::LPARAM data, bool recurse = true);

  // ---- overridable answers
  virtual bool CanChange(TTreeNode* node);
  virtual bool CanCollapse(TTreeNode* node);
  virtual bool CanEdit(TTreeNode* node);
  virtual bool CanExpand(TTreeNode* node);
  virtual void Change(TTreeNode* node);
  virtual void Collapse(TTreeNode* node);
  virtual void Expand(TTreeNode* node);
  virtual void Delete(TTreeNode* node);
  virtual void Added(TTreeNode* node);
  virtual void Edit(const win::TVITEMW& item);
  virtual int DoCompare(TTreeNode* node1, TTreeNode* node2, int data);

  // ---- events
#define UI_TREE_EVENT(Type, Name)                                 \
  const Type& On##Name() const { return on##Name##_; }            \
  void SetOn##Name(const Type& value) { on##Name##_ = value; }
  UI_TREE_EVENT(TTVChangedEvent, Addition)
  UI_TREE_EVENT(TTVAdvancedCustomDrawEvent, AdvancedCustomDraw)
  UI_TREE_EVENT(TTVAdvancedCustomDrawItemEvent, AdvancedCustomDrawItem)
  UI_TREE_EVENT(rtl::TNotifyEvent, CancelEdit)
  UI_TREE_EVENT(TTVChangedEvent, Change)
  UI_TREE_EVENT(TTVChangingEvent, Changing)
  UI_TREE_EVENT(TTVExpandedEvent, Collapsed)
  UI_TREE_EVENT(TTVCollapsingEvent, Collapsing)
  UI_TREE_EVENT(TTVCompareEvent, Compare)
  UI_TREE_EVENT(TTVCreateNodeClassEvent, CreateNodeClass)
  UI_TREE_EVENT(TTVCustomDrawEvent, CustomDraw)
  UI_TREE_EVENT(TTVCustomDrawItemEvent, CustomDrawItem)
  UI_TREE_EVENT(TTVExpandedEvent, Deletion)
  UI_TREE_EVENT(TTVEditedEvent, Edited)
  UI_TREE_EVENT(TTVEditingEvent, Editing)
  UI_TREE_EVENT(TTVExpandedEvent, Expanded)
  UI_TREE_EVENT(TTVExpandingEvent, Expanding)
  UI_TREE_EVENT(TTVExpandedEvent, GetImageIndex)
  UI_TREE_EVENT(TTVExpandedEvent, GetSelectedIndex)
#undef UI_TREE_EVENT

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(void* message) override;
  void PaintWindow(win::HDC dc) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void CNNotify(TMessage& m);
  // Sets or clears a window style bit on the live window.
  void SetStyleBit(win::DWORD bit, bool on);
  win::LRESULT Send(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  win::LRESULT SendItem(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  void SetNodeSelected(TTreeNode* node, bool value);
  void SetNodeFocused(TTreeNode* node, bool value);
  void NodeRemoved(TTreeNode* node);
  void ApplyImageList(win::WPARAM which);
  static void DrawListImage(void* context, win::HDC dc, int index, int x, int y, bool selected);
  struct ListGlue {
    win::TVIMAGELIST list;
    TCustomImageList* images = nullptr;
  };

  rtl::OwnedPtr<TTreeNodes> items_;
  rtl::OwnedPtr<TControlCanvas> canvas_;
  std::vector<TTreeNode*> selections_;
  TTreeNode* selectedNode_ = nullptr;
  TTreeNode* editingNode_ = nullptr;
  TTreeNode* pendingChange_ = nullptr;  // OnChange waiting for ChangeDelay
  bool hasPendingChange_ = false;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* stateImages_ = nullptr;
  ListGlue imageGlue_;
  ListGlue stateGlue_;
  bool autoExpand_ = false;
  int changeDelay_ = 0;
  bool hideSelection_ = true;
  bool hotTrack_ = false;
  int indent_ = 19;
  bool multiSelect_ = false;
  TMultiSelectStyle multiSelectStyle_{TMultiSelectStyles::msControlSelect};
  bool readOnly_ = false;
  bool rightClickSelect_ = false;
  bool rowSelect_ = false;
  bool showButtons_ = true;
  bool showLines_ = true;
  bool showRoot_ = true;
  TSortType sortType_ = TSortType::stNone;
  bool toolTips_ = true;
  bool syncing_ = false;
  int focusedCount_ = 0;
  TTVChangedEvent onAddition_;
  TTVAdvancedCustomDrawEvent onAdvancedCustomDraw_;
  TTVAdvancedCustomDrawItemEvent onAdvancedCustomDrawItem_;
  rtl::TNotifyEvent onCancelEdit_;
  TTVChangedEvent onChange_;
  TTVChangingEvent onChanging_;
  TTVExpandedEvent onCollapsed_;
  TTVCollapsingEvent onCollapsing_;
  TTVCompareEvent onCompare_;
  TTVCreateNodeClassEvent onCreateNodeClass_;
  TTVCustomDrawEvent onCustomDraw_;
  TTVCustomDrawItemEvent onCustomDrawItem_;
  TTVExpandedEvent onDeletion_;
  TTVEditedEvent onEdited_;
  TTVEditingEvent onEditing_;
  TTVExpandedEvent onExpanded_;
  TTVExpandingEvent onExpanding_;
  TTVExpandedEvent onGetImageIndex_;
  TTVExpandedEvent onGetSelectedIndex_;
};

class TTreeView : public TCustomTreeView {
  RTL_CLASS(TTreeView, TCustomTreeView)

 public:
  using TCustomTreeView::TCustomTreeView;
};

}  // namespace ui
