// The class library's tree view. The class keeps the nodes and the
// multi-selection; the window mirrors them and reports what the user did,
// which the class folds back into its nodes.
#include "platform/ui/treeview.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/rtl/except.h"
#include "platform/gdi/dc.h"
#include "platform/rtl/ustring.h"
#include "platform/win/message_loop.h"

namespace ui {

using namespace win;

namespace {
// Identifies the timer that delays OnChange; WndProc handles WM_TIMER with this id itself and
// passes other ids on.
constexpr UINT_PTR kTreeViewChangeTimer = 0x7E02;

// The node store: blocks never freed (reachable to the end), slots handed
// out from the thread's free list, then from the thread's current block.
struct TreeNodeSlot {
  // Overlays the first bytes of a freed node, so the free list needs no storage of its own.
  TreeNodeSlot* next;
};
constexpr size_t kTreeNodeAlign = alignof(std::max_align_t);
// Rounds the node size up to a multiple of the alignment, so that each slot of a block starts
// aligned. With an alignment of 16, a size of 200 becomes (200 + 15) / 16 * 16 = 208.
constexpr size_t kTreeNodeSlot = (sizeof(TTreeNode) + kTreeNodeAlign - 1) / kTreeNodeAlign * kTreeNodeAlign;
constexpr size_t kTreeNodeBlockSlots = 1024;
// Guards the shared list of blocks alone; the free list and the current block belong to one thread
// each and need no lock.
std::mutex gTreeNodeBlocksLock;
std::vector<void*>* gTreeNodeBlocks = new std::vector<void*>;
thread_local TreeNodeSlot* gTreeNodeFree = nullptr;
thread_local std::byte* gTreeNodeBlock = nullptr;
// Starts at the full count, so the first allocation on a thread finds no room and fetches a block.
thread_local size_t gTreeNodeBlockUsed = kTreeNodeBlockSlots;
}  // namespace

void* TTreeNode::operator new(size_t size) {
  // A request of another size, as from a descendant with fields of its own, goes to the global
  // heap. A plain node takes the slot freed last on this thread, or else the next unused one of
  // the block.
  if (size != sizeof(TTreeNode)) return ::operator new(size);
  if (TreeNodeSlot* slot = gTreeNodeFree) {
    gTreeNodeFree = slot->next;
    return slot;
  }
  if (gTreeNodeBlockUsed == kTreeNodeBlockSlots) {
    gTreeNodeBlock = static_cast<std::byte*>(::operator new(kTreeNodeSlot * kTreeNodeBlockSlots));
    gTreeNodeBlockUsed = 0;
    std::lock_guard<std::mutex> lock(gTreeNodeBlocksLock);
    gTreeNodeBlocks->push_back(gTreeNodeBlock);
  }
  // Slots 0 to 1023 are handed out in turn; after the last one the count stands at 1024 and the
  // next call without a freed slot fetches a new block.
  return gTreeNodeBlock + kTreeNodeSlot * gTreeNodeBlockUsed++;
}

void TTreeNode::operator delete(void* p, size_t size) noexcept {
  if (!p) return;
  // Must part the two sources by the same test as operator new, or a heap object would end up in
  // the free list.
  if (size != sizeof(TTreeNode)) {
    ::operator delete(p);
    return;
  }
  // The slot joins the list of the thread that deletes the node, which need not be the one that
  // allocated it.
  auto* slot = static_cast<TreeNodeSlot*>(p);
  slot->next = gTreeNodeFree;
  gTreeNodeFree = slot;
}

// ===========================================================================
// Nodes
// ===========================================================================

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner) {}

// A branch may be deeper than the stack: its nodes are freed one by one.
TTreeNode::~TTreeNode() {
  // Neither unlinks the node from its parent's list nor tells the tree; DeleteOne does both before
  // it deletes.
  if (!children_.first) return;
  std::vector<TTreeNode*> pending;
  for (TTreeNode* c = children_.first; c; c = c->next_) pending.push_back(c);
  children_ = {};
  while (!pending.empty()) {
    TTreeNode* node = pending.back();
    pending.pop_back();
    for (TTreeNode* c = node->children_.first; c; c = c->next_) pending.push_back(c);
    // Emptied before the delete, so the child's own destructor returns at once instead of
    // recursing.
    node->children_ = {};
    delete node;
  }
}

TCustomTreeView* TTreeNode::TreeView() const { return owner_->Owner(); }

int TTreeNode::Level() const {
  // A root has level 0 and its children level 1; the walk takes one step for each ancestor.
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

int TTreeNode::Index() const {
  // Counts the siblings before this one on each call, so the cost grows with the position.
  int index = 0;
  for (const TTreeNode* n = prev_; n; n = n->prev_) ++index;
  return index;
}

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= children_.count) throw rtl::EListError(u"Tree node index out of bounds");
  TTreeNode* node;
  // Walks from the nearer end. Among 10 children, index 5 is reached in 5 steps from the first and
  // index 8 in a single step back from the last.
  if (index <= children_.count / 2) {
    node = children_.first;
    for (int i = 0; i < index; ++i) node = node->next_;
  } else {
    node = children_.last;
    for (int i = children_.count - 1; i > index; --i) node = node->prev_;
  }
  return node;
}

TTreeNode* TTreeNode::GetNextSibling() const { return next_; }

TTreeNode* TTreeNode::GetPrevSibling() const { return prev_; }

TTreeNode* TTreeNode::GetNext() const {
  // Depth first: the first child, else the next sibling of this node or of the nearest ancestor
  // that has one. Null follows the last node of the tree.
  if (children_.first) return children_.first;
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  // Like GetNext, but the children of a closed node are passed over. The node's own ancestors are
  // taken to be open and are not checked here.
  if (children_.first && expanded_) return children_.first;
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

bool TTreeNode::HasAsParent(const TTreeNode* node) const {
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (p == node) return true;
  return false;
}

void TTreeNode::SetText(const String& value) {
  text_ = value;
  if (!item_) return;
  TVITEMW it;
  // The window gets a pointer to text_ and not a copy, so a change of text_ needs this message;
  // otherwise the window would go on reading the old buffer.
  it.mask = TVIF_TEXT | TVIF_TEXTREF;
  it.hItem = item_;
  it.pszText = text_.data();
  TreeView()->SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetImageIndex(int value) {
  imageIndex_ = value;
  // Without an item the field alone is set; Realize passes it to the window when the item is made.
  if (!item_) return;
  TVITEMW it;
  it.mask = TVIF_IMAGE;
  it.hItem = item_;
  it.iImage = value;
  TreeView()->SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetSelectedIndex(int value) {
  selectedIndex_ = value;
  if (!item_) return;
  TVITEMW it;
  it.mask = TVIF_SELECTEDIMAGE;
  it.hItem = item_;
  it.iSelectedImage = value;
  TreeView()->SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetStateIndex(int value) {
  stateIndex_ = value;
  if (!item_) return;
  TVITEMW it;
  it.mask = TVIF_STATE;
  it.hItem = item_;
  it.stateMask = TVIS_STATEIMAGEMASK;
  // The state image takes four bits of the item state, so the value sent is held to 0..15 while
  // stateIndex_ keeps what was given: 20 stays 20 in the node and goes out as 15, that is 0xF000.
  it.state = INDEXTOSTATEIMAGEMASK(UINT(std::clamp(value, 0, 15)));
  TreeView()->SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetHasChildren(bool value) {
  // Read before the field changes, because BranchChanged compares the old answer with the new one
  // to keep the parent's count of branches right.
  const bool was = HasChildren();
  hasChildren_ = value;
  TTreeNodes::BranchChanged(this, was);
  if (!item_) return;
  TVITEMW it;
  it.mask = TVIF_CHILDREN;
  it.hItem = item_;
  it.cChildren = value ? 1 : 0;
  TreeView()->SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetExpanded(bool value) {
  if (value)
    Expand(false);
  else
    Collapse(false);
}

namespace {
// An update of the collection for the life of the scope, ended also when a
// handler raises.
class TTreeUpdateScope {
 public:
  explicit TTreeUpdateScope(TTreeNodes* nodes) : nodes_(nodes) { nodes_->BeginUpdate(); }
  ~TTreeUpdateScope() { nodes_->EndUpdate(); }
  TTreeUpdateScope(const TTreeUpdateScope&) = delete;
  TTreeUpdateScope& operator=(const TTreeUpdateScope&) = delete;

 private:
  TTreeNodes* nodes_;
};
}  // namespace

// A whole branch is walked with a stack of its own, as it may be deeper
// than the call stack; each node opens before its children (each child
// read from the one before, so children an expanding handler adds are met
// too).
void TTreeNode::Expand(bool recurse) {
  // Without recurse there is nothing to do for an open node or one without children. With recurse
  // an open node still has its descendants visited.
  if (!recurse && (expanded_ || !HasChildren())) return;
  TCustomTreeView* tree = TreeView();
  auto expandOne = [tree](TTreeNode* node) {
    // A refusal from CanExpand leaves this node closed, yet a recursive call still goes on to its
    // children.
    if (!node->expanded_ && node->HasChildren() && tree->CanExpand(node)) {
      // Set before the message and the event, so code that runs in either already finds the node
      // open.
      node->expanded_ = true;
      if (node->item_) tree->Send(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->item_));
      tree->Expand(node);
    }
  };
  if (!recurse) {
    expandOne(this);
    return;
  }
  // The window's rows and bars follow once, at the end.
  TTreeUpdateScope update(owner_);
  expandOne(this);
  // Each node with the child met last (null: none yet).
  std::vector<std::pair<TTreeNode*, TTreeNode*>> pending{{this, nullptr}};
  while (!pending.empty()) {
    // Copied out of the vector, since the emplace_back below may move its elements. For a node R
    // with children A and B the stack runs (R, none); (R, A) (A, none); (R, A); (R, B) (B, none);
    // (R, B); empty.
    auto [node, met] = pending.back();
    TTreeNode* child = met ? met->next_ : node->children_.first;
    if (!child) {
      pending.pop_back();
      continue;
    }
    pending.back().second = child;
    expandOne(child);
    pending.emplace_back(child, nullptr);
  }
}

// Children close before their parent, walked as Expand walks them.
void TTreeNode::Collapse(bool recurse) {
  if (!recurse && !expanded_) return;
  TCustomTreeView* tree = TreeView();
  auto collapseOne = [tree](TTreeNode* node) {
    // A refusal leaves this node open, although a recursive call may have closed its descendants
    // by then.
    if (!node->expanded_ || !tree->CanCollapse(node)) return;
    node->expanded_ = false;
    if (node->item_) tree->Send(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(node->item_));
    // The caret inside the branch moved to it.
    TTreeNode* caret = tree->selectedNode_;
    if (caret && caret->HasAsParent(node)) {
      tree->selectedNode_ = node;
      // With single selection the mark moves along with the caret. With multi-selection the hidden
      // nodes keep their marks and just the caret moves.
      if (!tree->multiSelect_) {
        tree->SetNodeSelected(caret, false);
        tree->SetNodeSelected(node, true);
      }
    }
    tree->Collapse(node);
  };
  if (!recurse) {
    collapseOne(this);
    return;
  }
  TTreeUpdateScope update(owner_);
  std::vector<std::pair<TTreeNode*, TTreeNode*>> pending{{this, nullptr}};
  while (!pending.empty()) {
    auto [node, met] = pending.back();
    // Goes down as long as there is a child not yet met; a node is popped and closed once its
    // children are through, which gives the order children first.
    if (TTreeNode* child = met ? met->next_ : node->children_.first) {
      pending.back().second = child;
      pending.emplace_back(child, nullptr);
      continue;
    }
    pending.pop_back();
    collapseOne(node);
  }
}

void TTreeNode::SetSelected(bool value) {
  TCustomTreeView* tree = TreeView();
  if (value)
    tree->Select(this, tree->multiSelect_ ? TShiftState{TShiftStateItem::ssCtrl} : TShiftState{});
  else
    tree->Deselect(this);
}

// A mark the class keeps, as it keeps the selection; the window draws its
// focus on the caret.
void TTreeNode::SetFocused(bool value) { TreeView()->SetNodeFocused(this, value); }

void TTreeNode::SetData(void* value) {
  data_ = value;
  // The cached depth-first list holds a copy of each node's data, so it is stale now; the next
  // DataOrder call rebuilds it.
  owner_->dataOrderValid_ = false;
}

void TTreeNode::MakeVisible() {
  // Opens closed ancestors from the nearest upwards. Each one is asked through CanExpand, so a
  // handler can keep the node hidden.
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) p->Expand(false);
  if (item_) TreeView()->Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_));
}

bool TTreeNode::EditText() {
  if (!item_) return false;
  // The window answers with its edit control, or with zero when no edit began, for instance
  // because CanEdit refused.
  return TreeView()->Send(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item_)) != 0;
}

void TTreeNode::EndEdit(bool cancel) {
  if (item_) TreeView()->Send(TVM_ENDEDITLABELNOW, cancel ? 1 : 0, 0);
}

void TTreeNode::Delete() { owner_->Delete(this); }

TRect TTreeNode::DisplayRect(bool textOnly) const {
  RECT rc{};
  if (!item_) return TRect{};
  // The message takes the item in the rectangle's first bytes.
  std::memcpy(static_cast<void*>(&rc), &item_, sizeof item_);
  // The window reports no rectangle for an item hidden in a closed branch; the answer is then an
  // empty one, as for a node without an item.
  if (!TreeView()->Send(TVM_GETITEMRECT, textOnly ? 1 : 0, reinterpret_cast<LPARAM>(&rc))) return TRect{};
  return TRect{int(rc.left), int(rc.top), int(rc.right), int(rc.bottom)};
}

// ===========================================================================
// The node collection
// ===========================================================================

TTreeNodes::~TTreeNodes() {
  // Each root's destructor frees its whole branch, so the next root is read first. The window is
  // told nothing, which is why the tree view destroys it before the nodes.
  for (TTreeNode* node = roots_.first; node;) {
    TTreeNode* next = node->next_;
    delete node;
    node = next;
  }
}

TTreeNode* TTreeNodes::Item(int index) const {
  // The index counts the whole tree depth first, closed branches included. With roots A and C and
  // a child B under A, index 1 is B and index 2 is C. The walk starts at the first node on each
  // call.
  if (index < 0 || index >= count_) throw rtl::EListError(u"Tree node index out of bounds");
  TTreeNode* node = GetFirstNode();
  for (int i = 0; i < index && node; ++i) node = node->GetNext();
  return node;
}

TTreeNode* TTreeNodes::GetNodeFromHandle(HTREEITEM item) const {
  // The node is read from the item's lParam, where Realize put it. A zero handle or a tree without
  // a window gives null.
  if (!item || !owner_->HandleAllocated()) return nullptr;
  TVITEMW it;
  it.mask = TVIF_PARAM;
  it.hItem = item;
  if (!owner_->SendItem(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<TTreeNode*>(it.lParam);
}

TTreeNode* TTreeNodes::InternalAdd(TTreeNode* parent, TTreeNode* before, String text, void* data) {
  // The adding methods end here. The steps are: find the place, make the node, link it, keep
  // counts and data order, mirror it in the window and tell the tree. A null `before` appends.
  TTreeNodeList& list = ListOf(parent);
  // Sorting by text overrides the place asked for: the node goes before the first sibling whose
  // text compares greater, so equal texts stay in the order they were added. Between A and C, the
  // text B stops at C.
  if (owner_->sortType_ == TSortType::stText || owner_->sortType_ == TSortType::stBoth) {
    before = list.first;
    while (before && rtl::CompareText(before->text_, text) <= 0) before = before->next_;
  }
  // The owner may choose a descendant class for the node.
  rtl::TClass nodeClass = &TTreeNode::classInfo();
  if (owner_->onCreateNodeClass_) owner_->onCreateNodeClass_(owner_, nodeClass);
  TTreeNode* node = nullptr;
  if (nodeClass && nodeClass != &TTreeNode::classInfo()) {
    // Create takes no arguments, so the owner is set afterwards. An object that turns out not to
    // be a tree node is freed, and a plain node takes its place.
    rtl::TObject* made = nodeClass->Create();
    node = dynamic_cast<TTreeNode*>(made);
    if (!node && made) made->Free();
  }
  if (node)
    node->owner_ = this;
  else
    node = new TTreeNode(this);
  node->parent_ = parent;
  node->text_ = std::move(text);
  node->data_ = data;
  // Read before linking: a first child can turn the parent into a branch, and the count kept by
  // the parent's own parent has to follow.
  const bool parentWas = parent && parent->HasChildren();
  LinkBefore(list, node, before);
  if (parent) BranchChanged(parent, parentWas);
  if (dataOrderValid_) {
    // Last in depth-first order: the last child of the node that was last,
    // or of one of its ancestors (found from that node up, a step or two).
    bool atEnd = node->next_ == nullptr;
    // Say the list ends in K, the last child of R. A new last child of R is found by climbing from
    // K to R and is simply appended. A new child of an earlier root Q climbs past R to null, so
    // the list is dropped.
    if (atEnd && parent) {
      const TTreeNode* last = dataOrder_.empty() ? nullptr : dataOrder_.back().node;
      while (last && last != parent) last = last->parent_;
      atEnd = last == parent;
    }
    if (atEnd)
      dataOrder_.push_back({node, data});
    else
      dataOrderValid_ = false;
  }
  ++count_;
  // A node whose parent has no item yet waits, as RealizeBranch on the parent brings it in later.
  // Otherwise its item follows that of the sibling before it, or goes first.
  if (owner_->HandleAllocated() && (!parent || parent->item_))
    RealizeBranch(node, node->prev_ ? node->prev_->item_ : TVI_FIRST);
  // Told last, so the handler finds the node linked, counted and, where possible, shown.
  owner_->Added(node);
  return node;
}

void TTreeNodes::LinkBefore(TTreeNodeList& list, TTreeNode* node, TTreeNode* before) {
  // A null `before` appends. Putting B before C in the list A, C sets B's links to C and A, then
  // A's next and C's previous to B. The node must not be in a list already, as its old links are
  // overwritten.
  node->next_ = before;
  node->prev_ = before ? before->prev_ : list.last;
  if (node->prev_) node->prev_->next_ = node; else list.first = node;
  if (before) before->prev_ = node; else list.last = node;
  ++list.count;
}

void TTreeNodes::Unlink(TTreeNodeList& list, TTreeNode* node) {
  if (node->prev_) node->prev_->next_ = node->next_; else list.first = node->next_;
  if (node->next_) node->next_->prev_ = node->prev_; else list.last = node->prev_;
  // The sibling links are cleared but parent_ is kept, and the node is not freed; that is left to
  // the caller.
  node->prev_ = node->next_ = nullptr;
  --list.count;
}

TTreeNode* TTreeNodes::NextInBranch(const TTreeNode* node, const TTreeNode* top) {
  // GetNext confined to the branch of `top`: the climb stops there, so the siblings of `top` are
  // never returned. A `top` without children gives null at once.
  if (node->children_.first) return node->children_.first;
  for (const TTreeNode* n = node; n && n != top; n = n->parent_)
    if (n->next_) return n->next_;
  return nullptr;
}

void TTreeNodes::BranchChanged(TTreeNode* node, bool was) {
  // branchKids_ counts the direct children for which HasChildren holds. `was` is the answer from
  // before the change: a node that became a branch adds 1 to its parent, one that ceased to be
  // takes 1 off, and an unchanged one does nothing. A root has no parent to count for it.
  if (node->parent_ && node->HasChildren() != was) node->parent_->branchKids_ += was ? -1 : 1;
}

TTreeNode* TTreeNodes::FirstBranchFrom(TTreeNode* node) const {
  while (node && !node->HasChildren()) node = node->next_;
  // The given node itself or the nearest sibling after it that has children; null when neither
  // exists.
  return node;
}

TTreeNode* TTreeNodes::NextBranch(TTreeNode* node) const {
  // A count of zero lets a node's leaves be skipped unread. A positive count promises a hit, so
  // the result is returned untested; a count that had drifted from the truth would end the walk of
  // FullExpand early.
  if (node->branchKids_ > 0) return FirstBranchFrom(node->GetFirstChild());
  for (const TTreeNode* n = node; n; n = n->parent_)
    if (TTreeNode* next = FirstBranchFrom(n->next_)) return next;
  return nullptr;
}

void TTreeNodes::RelinkAll(TTreeNodeList& list, const std::vector<TTreeNode*>& order) {
  // `order` must hold exactly the nodes of the list. Appending each to the emptied list rewrites
  // both sibling links and the count.
  list = {};
  for (TTreeNode* node : order) LinkBefore(list, node, nullptr);
}

// Depth first, each node's first child before its next sibling.
const std::vector<TTreeNodes::TNodeData>& TTreeNodes::DataOrder() {
  // The reference is to the cache itself, so a later change of the tree may alter or rebuild what
  // the caller holds.
  if (dataOrderValid_) return dataOrder_;
  dataOrder_.clear();
  dataOrder_.reserve(size_t(count_));
  for (TTreeNode* node = roots_.first; node; node = node->GetNext()) dataOrder_.push_back({node, node->data_});
  dataOrderValid_ = true;
  return dataOrder_;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, String text) {
  return AddObject(sibling, std::move(text), nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, String text, void* data) {
  // The sibling only picks the list: the node goes to the end of that list, not next to the
  // sibling. Null means the roots.
  return InternalAdd(sibling ? sibling->parent_ : nullptr, nullptr, std::move(text), data);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, String text) {
  TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
  // For an empty list `first` is null, and InternalAdd then appends, which is the same place.
  return InternalAdd(parent, ListOf(parent).first, std::move(text), nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, String text) {
  return AddChildObject(parent, std::move(text), nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, String text, void* data) {
  return InternalAdd(parent, nullptr, std::move(text), data);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, String text) {
  return InternalAdd(parent, ListOf(parent).first, std::move(text), nullptr);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, String text) {
  // Without a sibling there is nothing to insert before, so the node becomes the last root.
  if (!sibling) return Add(nullptr, std::move(text));
  return InternalAdd(sibling->parent_, sibling, std::move(text), nullptr);
}

void TTreeNodes::Realize(TTreeNode* node, HTREEITEM after) {
  TVINSERTSTRUCTW ins;
  // The parent must have its item by now, or the handle given here would be null; RealizeBranch
  // keeps that order.
  ins.hParent = node->parent_ ? node->parent_->item_ : TVI_ROOT;
  ins.hInsertAfter = after ? after : TVI_LAST;
  // The window reads the node's text in place (set again with it).
  ins.item.mask =
      TVIF_TEXT | TVIF_TEXTREF | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
  ins.item.pszText = node->text_.data();
  ins.item.lParam = reinterpret_cast<LPARAM>(node);
  ins.item.iImage = node->imageIndex_;
  ins.item.iSelectedImage = node->selectedIndex_;
  ins.item.cChildren = node->hasChildren_ ? 1 : 0;
  ins.item.stateMask = TVIS_EXPANDED | TVIS_STATEIMAGEMASK;
  // The open mark travels with the insert, so a window made again shows its branches open without
  // CanExpand being asked here.
  ins.item.state = (node->expanded_ ? TVIS_EXPANDED : 0) |
                   INDEXTOSTATEIMAGEMASK(UINT(std::clamp(node->stateIndex_, 0, 15)));
  node->item_ = reinterpret_cast<HTREEITEM>(owner_->Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  // The insert's state mask leaves the selection out. selected_ is already true, so this call
  // sends the mark and leaves selections_ as it is.
  if (node->selected_) owner_->SetNodeSelected(node, true);
}

// Parents before children, each list in order, without recursion (a
// branch may be deeper than the stack).
void TTreeNodes::RealizeBranch(TTreeNode* node, HTREEITEM after) {
  Realize(node, after);
  // The walk meets siblings in list order, so adding each as the last child gives the window the
  // same order.
  for (TTreeNode* n = node->children_.first; n; n = NextInBranch(n, node)) Realize(n, TVI_LAST);
}

void TTreeNodes::Unrealize(TTreeNode* node) {
  // Forgets the handles without any message; DestroyWnd calls this when the items are about to go
  // with the window.
  for (TTreeNode* n = node; n; n = NextInBranch(n, node)) n->item_ = nullptr;
}

// Children first, the last child first, each heard by the tree; walked
// down and up without recursion, as a chain may be deeper than the stack.
void TTreeNodes::Delete(TTreeNode* node) {
  // The mark stops a handler that deletes the same node again from within its own deletion.
  if (!node || node->deleting_) return;
  node->deleting_ = true;
  TTreeNode* current = node;
  for (;;) {
    // For a node A with children B and C, and D under C, the order is D, C, B, A: the inner loop
    // goes down to D, and each deletion then resumes at the parent.
    while (current->children_.last) {
      current = current->children_.last;
      current->deleting_ = true;
    }
    // Parent and end test are taken before DeleteOne, which frees the node.
    TTreeNode* parent = current->parent_;
    const bool done = current == node;
    DeleteOne(current);
    if (done) return;
    current = parent;
  }
}

void TTreeNodes::DeleteOne(TTreeNode* node) {
  // The event comes first, while the node is still linked and has its item. The tree then drops
  // its own pointers, the window its item, and the lists and counts follow.
  owner_->Delete(node);
  owner_->NodeRemoved(node);
  if (node->item_) {
    HTREEITEM item = node->item_;
    // Cleared before the message, so nothing that runs during the removal sends more for this
    // item.
    node->item_ = nullptr;
    owner_->Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  }
  TTreeNode* parent = node->parent_;
  const bool parentWas = parent && parent->HasChildren();
  // Two counts can change. A node that is a branch itself leaves its parent's branchKids_, and a
  // parent that loses its last child may stop being a branch, which BranchChanged passes up one
  // level.
  if (parent && node->HasChildren()) --parent->branchKids_;
  Unlink(ListOf(parent), node);
  if (parent) BranchChanged(parent, parentWas);
  // Taking off the last entry keeps the order valid. Deletion works backwards from the end, so
  // Clear pops entry after entry instead of dropping the list.
  if (dataOrderValid_ && !dataOrder_.empty() && dataOrder_.back().node == node)
    dataOrder_.pop_back();
  else
    dataOrderValid_ = false;
  --count_;
  delete node;
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (roots_.last) Delete(roots_.last);
  EndUpdate();
}

void TTreeNodes::BeginUpdate() {
  // Calls nest, and the outermost one alone switches drawing off. The count runs without a window
  // too, and CreateWnd looks at it before it switches drawing on.
  if (updateCount_++ == 0 && owner_->HandleAllocated()) owner_->Perform(WM_SETREDRAW, 0, 0);
}

void TTreeNodes::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the count cannot fall below zero.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && owner_->HandleAllocated()) {
    owner_->Perform(WM_SETREDRAW, 1, 0);
    // Switching drawing on again does not show what changed meanwhile, hence the repaint.
    owner_->Invalidate();
  }
}

// ===========================================================================
// The tree view
// ===========================================================================

TCustomTreeView::TCustomTreeView(rtl::TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TTreeNodes>(this)), canvas_(std::make_unique<TControlCanvas>()) {
  canvas_->SetControl(this);
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  // The window draws images through this callback; the context is the glue itself, from which
  // DrawListImage reaches the image list.
  imageGlue_.list.draw = &DrawListImage;
  imageGlue_.list.context = &imageGlue_;
  stateGlue_.list.draw = &DrawListImage;
  stateGlue_.list.context = &stateGlue_;
}

TCustomTreeView::~TCustomTreeView() {
  // The window reads the nodes' texts in place: it goes before them.
  if (HandleAllocated()) {
    if (Parent()) RemoveFocus(true);
    DestroyHandle();
  }
  // Nodes go without the events of a living control.
  selections_.clear();
  selectedNode_ = nullptr;
  // Otherwise the image list would later report its end to a tree that no longer exists.
  if (images_) images_->RemoveFreeNotification(this);
  if (stateImages_) stateImages_->RemoveFreeNotification(this);
}

// An item's fields: straight to the window, as they change nothing that
// the control's own message handling follows.
win::LRESULT TCustomTreeView::SendItem(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!HandleAllocated()) return 0;
  return TreeViewWndProc(Handle(), msg, wParam, lParam);
}

// Through the control's own message handling, so that descendants see what
// the class tells its window.
win::LRESULT TCustomTreeView::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!HandleAllocated()) return 0;
  return Perform(msg, wParam, lParam);
}

void TCustomTreeView::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.Style |= WS_VSCROLL | WS_HSCROLL;
  if (showButtons_) p.Style |= TVS_HASBUTTONS;
  if (showLines_) p.Style |= TVS_HASLINES;
  if (showRoot_) p.Style |= TVS_LINESATROOT;
  // readOnly_, hideSelection_ and toolTips_ go in negated, since their style bits say the
  // opposite; the setters that change a live window negate them the same way.
  if (!readOnly_) p.Style |= TVS_EDITLABELS;
  if (!hideSelection_) p.Style |= TVS_SHOWSELALWAYS;
  if (rowSelect_) p.Style |= TVS_FULLROWSELECT;
  if (hotTrack_) p.Style |= TVS_TRACKSELECT;
  if (!toolTips_) p.Style |= TVS_NOTOOLTIPS;
  // Replaces the class style set by the base. Without CS_DBLCLKS the window would receive no
  // double-click messages.
  p.WindowClassStyle = CS_DBLCLKS;
}

void TCustomTreeView::CreateWnd() {
  EnsureTreeViewClass();
  TWinControl::CreateWnd();
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  Send(TVM_SETINDENT, WPARAM(indent_), 0);
  ApplyImageList(TVSIL_NORMAL);
  ApplyImageList(TVSIL_STATE);
  // Drawing stays off while the items go in. The caret comes after them, because it needs the
  // handle its node gets here.
  Send(WM_SETREDRAW, 0, 0);
  for (TTreeNode* node = items_->roots_.first; node; node = node->next_) items_->RealizeBranch(node, TVI_LAST);
  if (selectedNode_ && selectedNode_->item_) {
    // While this is set, CNNotify takes the caret move as the class's own: CanChange is not asked
    // and no OnChange follows.
    syncing_ = true;
    Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selectedNode_->item_));
    syncing_ = false;
    // The caret move can take marks off other items, so they are sent again. The nodes have
    // selected_ set already, so selections_ does not change under the loop.
    for (TTreeNode* node : selections_) SetNodeSelected(node, true);
  }
  // Inside an update drawing stays off, and the outermost EndUpdate switches it on.
  if (items_->updateCount_ == 0) Send(WM_SETREDRAW, 1, 0);
}

void TCustomTreeView::DestroyWnd() {
  // The handles end with the window. With item_ null, setters called from here on change the node
  // and send nothing.
  for (TTreeNode* node = items_->roots_.first; node; node = node->next_) items_->Unrealize(node);
  TWinControl::DestroyWnd();
}

void TCustomTreeView::DefaultHandler(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  // Messages from CM_BASE up to CN_BASE + 0x3FF are the class library's own and mean nothing to
  // the native tree, so they go to the base, as does WM_SETTEXT. The rest goes straight to the
  // native procedure.
  if (HandleAllocated() && !(m.Msg >= CM_BASE && m.Msg < CN_BASE + 0x400) && m.Msg != WM_SETTEXT) {
    m.Result = TreeViewWndProc(Handle(), m.Msg, m.WParam, m.LParam);
    return;
  }
  TWinControl::DefaultHandler(message);
}

void TCustomTreeView::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: CNNotify(m); return;
    case WM_TIMER:
      if (m.WParam == kTreeViewChangeTimer) {
        // A window timer repeats until killed, so it is ended on its first tick.
        KillTimer(Handle(), kTreeViewChangeTimer);
        if (hasPendingChange_) {
          // Cleared before the event, so a handler that moves the selection can queue the next
          // change.
          hasPendingChange_ = false;
          Change(pendingChange_);
        }
        return;
      }
      TWinControl::WndProc(m);
      return;
    case WM_MOUSEWHEEL:
      // The class library gets the wheel first; a result of zero means that nobody used it, and
      // the window then scrolls.
      m.Result = Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
      if (m.Result == 0) DefaultHandler(&m);
      return;
    case WM_RBUTTONDOWN:
      if (rightClickSelect_) {
        // Selected before the base handles the press, so handlers it calls find the node under the
        // pointer selected.
        if (TTreeNode* node = GetNodeAt(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam))) Select(node);
      }
      TWinControl::WndProc(m);
      return;
    default: TWinControl::WndProc(m);
  }
}

void TCustomTreeView::PaintWindow(win::HDC dc) {
  if (HandleAllocated()) TreeViewWndProc(Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

void TCustomTreeView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != rtl::TOperation::opRemove) return;
  // The pointer is dropped first, then ApplyImageList takes the list away from the window. The
  // tests are separate because one list may serve both purposes.
  if (component == images_) {
    images_ = nullptr;
    ApplyImageList(TVSIL_NORMAL);
  }
  if (component == stateImages_) {
    stateImages_ = nullptr;
    ApplyImageList(TVSIL_STATE);
  }
}

void TCustomTreeView::DrawListImage(void* context, HDC dc, int index, int x, int y, bool) {
  auto* glue = static_cast<ListGlue*>(context);
  // Checked against the list's present count, as the copy made in ApplyImageList may be out of
  // date.
  if (glue->images && index >= 0 && index < glue->images->Count()) glue->images->DrawWithFlags(dc, x, y, index, 0);
}

void TCustomTreeView::ApplyImageList(WPARAM which) {
  ListGlue& glue = which == TVSIL_STATE ? stateGlue_ : imageGlue_;
  glue.images = which == TVSIL_STATE ? stateImages_ : images_;
  if (glue.images) {
    // Size and count are copied now, so a list that grows later has to be applied again for the
    // window to learn of it.
    glue.list.cx = glue.images->Width();
    glue.list.cy = glue.images->Height();
    glue.list.count = glue.images->Count();
  }
  Send(TVM_SETIMAGELIST, which, glue.images ? reinterpret_cast<LPARAM>(&glue.list) : 0);
}

void TCustomTreeView::SetImages(TCustomImageList* value) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  // Has the image list report its end to Notification; without that, images_ would be left
  // pointing at a freed list.
  if (images_) images_->FreeNotification(this);
  ApplyImageList(TVSIL_NORMAL);
}

void TCustomTreeView::SetStateImages(TCustomImageList* value) {
  if (stateImages_) stateImages_->RemoveFreeNotification(this);
  stateImages_ = value;
  if (stateImages_) stateImages_->FreeNotification(this);
  ApplyImageList(TVSIL_STATE);
}

void TCustomTreeView::SetStyleBit(DWORD bit, bool on) {
  // Without a window nothing is lost: the setter has stored its field, and CreateParams builds the
  // style from it.
  if (!HandleAllocated()) return;
  const DWORD style = DWORD(GetWindowLongPtrW(Handle(), GWL_STYLE));
  SetWindowLongPtrW(Handle(), GWL_STYLE, LONG_PTR(on ? style | bit : style & ~bit));
  Invalidate();
}

void TCustomTreeView::SetHideSelection(bool value) {
  hideSelection_ = value;
  SetStyleBit(TVS_SHOWSELALWAYS, !value);
}
void TCustomTreeView::SetHotTrack(bool value) {
  hotTrack_ = value;
  SetStyleBit(TVS_TRACKSELECT, value);
}
void TCustomTreeView::SetReadOnly(bool value) {
  readOnly_ = value;
  SetStyleBit(TVS_EDITLABELS, !value);
}
void TCustomTreeView::SetRowSelect(bool value) {
  rowSelect_ = value;
  SetStyleBit(TVS_FULLROWSELECT, value);
}
void TCustomTreeView::SetShowButtons(bool value) {
  showButtons_ = value;
  SetStyleBit(TVS_HASBUTTONS, value);
}
void TCustomTreeView::SetShowLines(bool value) {
  showLines_ = value;
  SetStyleBit(TVS_HASLINES, value);
}
void TCustomTreeView::SetShowRoot(bool value) {
  showRoot_ = value;
  SetStyleBit(TVS_LINESATROOT, value);
}
void TCustomTreeView::SetToolTips(bool value) {
  toolTips_ = value;
  SetStyleBit(TVS_NOTOOLTIPS, !value);
}

// A live window may hold another indent than the one asked for, so its own value counts while it
// exists.
int TCustomTreeView::Indent() { return HandleAllocated() ? int(Send(TVM_GETINDENT, 0, 0)) : indent_; }
void TCustomTreeView::SetIndent(int value) {
  indent_ = value;
  Send(TVM_SETINDENT, WPARAM(value), 0);
}

void TCustomTreeView::SetMultiSelect(bool value) {
  if (multiSelect_ == value) return;
  multiSelect_ = value;
  // Leaves at most the caret's node selected.
  if (!value) ClearSelection(true);
}

void TCustomTreeView::SetSortType(TSortType value) {
  sortType_ = value;
  // Sorts what is there now, at all levels; InternalAdd then puts each new node in its place. The
  // other sort types are just stored.
  if (value == TSortType::stText || value == TSortType::stBoth) AlphaSort(true);
}

// ---- selection

void TCustomTreeView::SetNodeSelected(TTreeNode* node, bool value) {
  // Keeps selected_, the list selections_ and the window's mark in step. A node is listed on a
  // change of selected_, but the message goes out even without one; callers use that to restore a
  // mark the window has dropped.
  if (node->selected_ != value) {
    node->selected_ = value;
    if (value)
      selections_.push_back(node);
    else
      selections_.erase(std::find(selections_.begin(), selections_.end(), node));
  }
  if (!node->item_) return;
  TVITEMW it;
  it.mask = TVIF_STATE;
  it.hItem = node->item_;
  it.stateMask = TVIS_SELECTED;
  it.state = value ? TVIS_SELECTED : 0;
  SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void TCustomTreeView::SetSelected(TTreeNode* value) {
  if (!value) {
    ClearSelection();
    selectedNode_ = nullptr;
    // Clearing the caret from code raises neither the question nor the change event.
    syncing_ = true;
    Send(TVM_SELECTITEM, TVGN_CARET, 0);
    syncing_ = false;
    return;
  }
  Select(value);
}

void TCustomTreeView::Select(TTreeNode* node, TShiftState shift) {
  if (!node) return;
  // The modifier keys count only with multi-selection on and the matching style allowed, and a
  // range also needs a caret to start from. Otherwise this is a plain selection that replaces the
  // old one.
  const bool ctrl = multiSelect_ && shift.contains(TShiftStateItem::ssCtrl) &&
                    multiSelectStyle_.contains(TMultiSelectStyles::msControlSelect);
  const bool range = multiSelect_ && shift.contains(TShiftStateItem::ssShift) &&
                     multiSelectStyle_.contains(TMultiSelectStyles::msShiftSelect) && selectedNode_;
  // Ctrl on a selected node takes it out again, except for the caret's node, which stays.
  if (ctrl && node->selected_ && node != selectedNode_) {
    Deselect(node);
    return;
  }
  if (range) {
    // The visible nodes from the focused one to this one.
    TTreeNode* from = selectedNode_;
    std::vector<TTreeNode*> span;
    bool found = false;
    // Walks from the top, so it does not matter which end comes first. With rows 1 to 5, the caret
    // on 4 and this node 2, it starts collecting at 2, adds 3 and stops at 4. When both ends are
    // one node, the span is that node.
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextVisible()) {
      const bool edge = n == from || n == node;
      if (edge || found) span.push_back(n);
      if (edge) {
        if (found || from == node) break;
        found = true;
      }
    }
    // With Ctrl held as well, the range is added to what was selected before.
    if (!ctrl) ClearSelection();
    for (TTreeNode* n : span) SetNodeSelected(n, true);
  } else if (!ctrl) {
    ClearSelection();
  }
  SetNodeSelected(node, true);
  MakeCaret(node);
  // Of the selected nodes only the new caret keeps the focus mark.
  for (TTreeNode* n : selections_) SetNodeFocused(n, n == node);
}

void TCustomTreeView::MakeCaret(TTreeNode* node) {
  if (selectedNode_ == node) return;
  TTreeNode* old = selectedNode_;
  selectedNode_ = node;
  // When the flag is already set, the window itself is moving its caret or a move is under way, so
  // telling it again would be pointless.
  if (!syncing_) {
    syncing_ = true;
    Send(TVM_SELECTITEM, TVGN_CARET, node && node->item_ ? reinterpret_cast<LPARAM>(node->item_) : 0);
    syncing_ = false;
  }
  // The window's caret move cleared the old node's mark.
  if (old && old->selected_) SetNodeSelected(old, true);
}

void TCustomTreeView::Select(const std::vector<TTreeNode*>& nodes) {
  ClearSelection();
  // Ctrl makes the nodes add up, and the last one becomes the caret. Where Ctrl does not count,
  // each call replaces the one before and the last node alone stays selected.
  for (TTreeNode* node : nodes) Select(node, TShiftState{TShiftStateItem::ssCtrl});
}

void TCustomTreeView::Select(rtl::TList* nodes) {
  ClearSelection();
  if (!nodes) return;
  // The list must hold TTreeNode pointers, as the cast checks nothing.
  for (int i = 0; i < nodes->Count(); ++i) Select(static_cast<TTreeNode*>(nodes->Get(i)), TShiftState{TShiftStateItem::ssCtrl});
}

void TCustomTreeView::Deselect(TTreeNode* node) {
  if (!node || !node->selected_) return;
  SetNodeSelected(node, false);
  SetNodeFocused(node, false);
  // When the caret's node goes, the caret passes to the node selected last, or to none.
  if (node == selectedNode_) MakeCaret(selections_.empty() ? nullptr : selections_.back());
}

void TCustomTreeView::Subselect(TTreeNode* node, bool validate) {
  if (!node) return;
  // With msSiblingOnly and validate, a node under another parent than the caret's is passed over
  // silently. The caret does not move in either case.
  if (validate && selectedNode_ && multiSelectStyle_.contains(TMultiSelectStyles::msSiblingOnly) &&
      node->parent_ != selectedNode_->parent_)
    return;
  SetNodeSelected(node, true);
}

void TCustomTreeView::ClearSelection(bool keepPrimary) {
  std::vector<TTreeNode*> old;
  // Swapped out first, so the loop can put the primary node back into selections_ while it reads
  // the old list. selectedNode_ itself is left alone even when its node loses the mark.
  old.swap(selections_);
  for (TTreeNode* node : old) {
    node->selected_ = false;
    if (keepPrimary && node == selectedNode_) {
      node->selected_ = true;
      selections_.push_back(node);
      continue;
    }
    SetNodeFocused(node, false);
    if (node->item_) {
      TVITEMW it;
      it.mask = TVIF_STATE;
      it.hItem = node->item_;
      it.stateMask = TVIS_SELECTED;
      SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
  }
}

TTreeNode* TCustomTreeView::FindNextToSelect() {
  TTreeNode* node = selectedNode_;
  // The node to go to when the current one is about to leave: next sibling, previous sibling, then
  // parent. A lone root gives null, and without a caret the first node is the answer.
  if (!node) return items_->GetFirstNode();
  if (TTreeNode* next = node->GetNextSibling()) return next;
  if (TTreeNode* prev = node->GetPrevSibling()) return prev;
  return node->parent_;
}

void TCustomTreeView::SetNodeFocused(TTreeNode* node, bool value) {
  // Leaving early on no change keeps focusedCount_ equal to the number of marked nodes.
  if (node->focused_ == value) return;
  node->focused_ = value;
  focusedCount_ += value ? 1 : -1;
}

void TCustomTreeView::NodeRemoved(TTreeNode* node) {
  // DeleteOne calls this before it frees the node, so the pointers the tree holds to it must all
  // be dropped here.
  SetNodeFocused(node, false);
  if (node->selected_) {
    node->selected_ = false;
    selections_.erase(std::find(selections_.begin(), selections_.end(), node));
  }
  if (selectedNode_ == node) selectedNode_ = nullptr;
  if (editingNode_ == node) editingNode_ = nullptr;
  // The change stays pending with a null node, so the delayed OnChange still comes.
  if (hasPendingChange_ && pendingChange_ == node) pendingChange_ = nullptr;
}

TTreeNode* TCustomTreeView::TopItem() {
  return items_->GetNodeFromHandle(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::SetTopItem(TTreeNode* value) {
  if (value && value->item_) Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(value->item_));
}

// ---- operations

// The nodes with children only, in depth-first order, each asked and told
// as when expanded alone; the window's items are marked directly and its
// rows and bars follow once, when the update ends.
void TCustomTreeView::FullExpand() {
  items_->BeginUpdate();
  // The next branch is looked up after the handlers have run, so branches they add further on are
  // met too.
  for (TTreeNode* node = items_->FirstBranchFrom(items_->GetFirstNode()); node; node = items_->NextBranch(node)) {
    // A refused node stays closed, but the walk still goes through its children.
    if (node->expanded_ || !CanExpand(node)) continue;
    node->expanded_ = true;
    if (node->item_) {
      TVITEMW it;
      it.mask = TVIF_STATE;
      it.hItem = node->item_;
      it.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      it.state = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      SendItem(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
    Expand(node);
  }
  items_->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  items_->BeginUpdate();
  // Parents close before their children here, unlike in a recursive Collapse, so a caret deep
  // inside moves to the outermost closed node in one step.
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext()) node->Collapse(false);
  items_->EndUpdate();
}

bool TCustomTreeView::IsEditing() { return Send(TVM_GETEDITCONTROL, 0, 0) != 0; }

THitTests TCustomTreeView::GetHitTestInfoAt(int x, int y) {
  THitTests result;
  TVHITTESTINFO info;
  info.pt = POINT{x, y};
  if (!HandleAllocated()) return THitTests{THitTest::htNowhere};
  Perform(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  const UINT f = info.flags;
  if (f & TVHT_ABOVE) result += THitTest::htAbove;
  if (f & TVHT_BELOW) result += THitTest::htBelow;
  if (f & TVHT_NOWHERE) result += THitTest::htNowhere;
  // This flag is a mask of the icon, label and state icon bits, so a point on the label gives both
  // htOnItem and htOnLabel.
  if (f & TVHT_ONITEM) result += THitTest::htOnItem;
  if (f & TVHT_ONITEMBUTTON) result += THitTest::htOnButton;
  if (f & TVHT_ONITEMICON) result += THitTest::htOnIcon;
  if (f & TVHT_ONITEMINDENT) result += THitTest::htOnIndent;
  if (f & TVHT_ONITEMLABEL) result += THitTest::htOnLabel;
  if (f & TVHT_ONITEMRIGHT) result += THitTest::htOnRight;
  if (f & TVHT_ONITEMSTATEICON) result += THitTest::htOnStateIcon;
  if (f & TVHT_TOLEFT) result += THitTest::htToLeft;
  if (f & TVHT_TORIGHT) result += THitTest::htToRight;
  return result;
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) {
  if (!HandleAllocated()) return nullptr;
  TVHITTESTINFO info;
  info.pt = POINT{x, y};
  // The answer is the item at the point or zero, and zero becomes a null node.
  const auto item = reinterpret_cast<HTREEITEM>(Perform(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  return items_->GetNodeFromHandle(item);
}

namespace {

int treeViewCompareNodes(LPARAM a, LPARAM b, LPARAM tree) {
  // The items carry their nodes as lParam and CustomSort passes the tree, so the window sorts by
  // the same DoCompare as the class.
  return reinterpret_cast<TCustomTreeView*>(tree)->DoCompare(reinterpret_cast<TTreeNode*>(a),
                                                             reinterpret_cast<TTreeNode*>(b), 0);
}

}  // namespace

int TCustomTreeView::DoCompare(TTreeNode* node1, TTreeNode* node2, int data) {
  int result = rtl::CompareText(node1->Text(), node2->Text());
  // The handler gets the outcome of the text comparison and may overwrite it.
  if (onCompare_) onCompare_(this, node1, node2, data, result);
  return result;
}

bool TCustomTreeView::AlphaSort(bool recurse) { return CustomSort(nullptr, 0, recurse); }

bool TCustomTreeView::CustomSort(PFNTVCOMPARE compare, LPARAM data, bool recurse) {
  auto less = [&](TTreeNode* a, TTreeNode* b) {
    return compare ? compare(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), data) < 0
                   : DoCompare(a, b, 0) < 0;
  };
  items_->dataOrderValid_ = false;
  std::vector<TTreeNodeList*> lists{&items_->roots_};
  std::vector<TTreeNode*> order;
  // The vector grows as child lists are added, so it is walked by index; an iterator would not
  // survive the push_back.
  for (size_t i = 0; i < lists.size(); ++i) {
    order.clear();
    for (TTreeNode* n = lists[i]->first; n; n = n->next_) order.push_back(n);
    // Nodes that compare equal keep their present order.
    std::stable_sort(order.begin(), order.end(), less);
    TTreeNodes::RelinkAll(*lists[i], order);
    if (recurse)
      for (TTreeNode* n : order)
        if (n->children_.first) lists.push_back(&n->children_);
  }
  // The window sorts its own items by the same comparison, so its rows come to match the lists
  // relinked above without items being made anew.
  TVSORTCB cb;
  cb.hParent = TVI_ROOT;
  cb.lpfnCompare = compare ? compare : &treeViewCompareNodes;
  cb.lParam = compare ? data : reinterpret_cast<LPARAM>(this);
  Send(TVM_SORTCHILDRENCB, recurse ? 1 : 0, reinterpret_cast<LPARAM>(&cb));
  return true;
}

// ---- answers and events

bool TCustomTreeView::CanChange(TTreeNode* node) {
  // Allowed unless a handler says otherwise; the other questions below follow the same pattern.
  bool allow = true;
  if (onChanging_) onChanging_(this, node, allow);
  return allow;
}
bool TCustomTreeView::CanCollapse(TTreeNode* node) {
  bool allow = true;
  if (onCollapsing_) onCollapsing_(this, node, allow);
  return allow;
}
bool TCustomTreeView::CanEdit(TTreeNode* node) {
  // A read-only tree refuses without asking the handler.
  bool allow = !readOnly_;
  if (allow && onEditing_) onEditing_(this, node, allow);
  return allow;
}
bool TCustomTreeView::CanExpand(TTreeNode* node) {
  bool allow = true;
  if (onExpanding_) onExpanding_(this, node, allow);
  return allow;
}
void TCustomTreeView::Change(TTreeNode* node) {
  if (onChange_) onChange_(this, node);
}
void TCustomTreeView::Collapse(TTreeNode* node) {
  if (onCollapsed_) onCollapsed_(this, node);
}
void TCustomTreeView::Expand(TTreeNode* node) {
  if (onExpanded_) onExpanded_(this, node);
}
void TCustomTreeView::Delete(TTreeNode* node) {
  // No event while the component is being destroyed, when the handler's surroundings may be half
  // gone.
  if (onDeletion_ && !ComponentState().contains(rtl::TComponentStateItem::csDestroying)) onDeletion_(this, node);
}
void TCustomTreeView::Added(TTreeNode* node) {
  if (onAddition_) onAddition_(this, node);
}
void TCustomTreeView::Edit(const TVITEMW& item) {
  TTreeNode* node = items_->GetNodeFromHandle(item.hItem);
  if (!node) return;
  String s = item.pszText ? String(item.pszText) : String();
  // The handler may change the text before it is stored; SetText then passes the final form to the
  // window.
  if (onEdited_) onEdited_(this, node, s);
  node->SetText(s);
}

void TCustomTreeView::CNNotify(TMessage& m) {
  auto* hdr = reinterpret_cast<NMHDR*>(m.LParam);
  // Zero lets the window carry on; the cases that ask for permission answer 1 to refuse.
  m.Result = 0;
  switch (hdr->code) {
    case TVN_SELCHANGINGW: {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(m.LParam);
      if (syncing_) return;
      TTreeNode* node = items_->GetNodeFromHandle(nm->itemNew.hItem);
      m.Result = node && !CanChange(node) ? 1 : 0;
      return;
    }
    case TVN_SELCHANGEDW: {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(m.LParam);
      TTreeNode* node = items_->GetNodeFromHandle(nm->itemNew.hItem);
      TTreeNode* old = items_->GetNodeFromHandle(nm->itemOld.hItem);
      if (syncing_) {
        // The window took the mark off the node the caret left; with multi-selection that node is
        // still selected, so the mark is sent again.
        if (old && old->selected_ && multiSelect_) SetNodeSelected(old, true);
        return;
      }
      // The window has moved its caret already, so MakeCaret inside Select must not send the move
      // back.
      syncing_ = true;
      if (node) {
        // Held keys matter only when the user caused the change. A move made from code counts as
        // plain even while Ctrl is down.
        const TShiftState shift = nm->action == TVC_BYMOUSE || nm->action == TVC_BYKEYBOARD
                                      ? KeyboardStateToShiftState()
                                      : TShiftState{};
        Select(node, shift);
      } else {
        selectedNode_ = nullptr;
      }
      if (old && old->selected_) SetNodeSelected(old, true);
      syncing_ = false;
      if (node && autoExpand_ && !node->expanded_) node->Expand(false);
      if (changeDelay_ > 0 && HandleAllocated()) {
        // OnChange once the selection has rested for the delay.
        pendingChange_ = node;
        hasPendingChange_ = true;
        // Setting a timer with the same id starts it over. With a delay of 200, three quick moves
        // give a single OnChange, 200 ms after the last one and for its node.
        SetTimer(Handle(), kTreeViewChangeTimer, UINT(changeDelay_), nullptr);
        return;
      }
      Change(node);
      return;
    }
    case TVN_ITEMEXPANDINGW: {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(m.LParam);
      TTreeNode* node = items_->GetNodeFromHandle(nm->itemNew.hItem);
      if (!node) return;
      // The low two bits hold the action, 1 for collapse and 2 for expand, and higher bits are
      // flags: 0x8001 is a collapse that also resets the branch.
      const bool expand = (nm->action & 0x3) == TVE_EXPAND;
      m.Result = (expand ? CanExpand(node) : CanCollapse(node)) ? 0 : 1;
      return;
    }
    case TVN_ITEMEXPANDEDW: {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(m.LParam);
      TTreeNode* node = items_->GetNodeFromHandle(nm->itemNew.hItem);
      if (!node) return;
      const bool expand = (nm->action & 0x3) == TVE_EXPAND;
      node->expanded_ = expand;
      // The caret may not stay on a hidden row, so it moves to the closed node as in
      // TTreeNode::Collapse, and with single selection the mark goes along.
      if (!expand && selectedNode_ && selectedNode_->HasAsParent(node)) {
        TTreeNode* caret = selectedNode_;
        selectedNode_ = node;
        if (!multiSelect_) {
          SetNodeSelected(caret, false);
          node->selected_ = false;
          SetNodeSelected(node, true);
        }
      }
      if (expand)
        Expand(node);
      else
        Collapse(node);
      return;
    }
    case TVN_BEGINLABELEDITW: {
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(m.LParam);
      TTreeNode* node = items_->GetNodeFromHandle(info->item.hItem);
      m.Result = node && CanEdit(node) ? 0 : 1;
      if (m.Result == 0) editingNode_ = node;
      return;
    }
    case TVN_ENDLABELEDITW: {
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(m.LParam);
      editingNode_ = nullptr;
      // No text means the user gave the edit up.
      if (!info->item.pszText) {
        if (onCancelEdit_) onCancelEdit_(this);
        return;
      }
      Edit(info->item);
      m.Result = 0;  // the text is set by Edit
      return;
    }
    case TVN_BEGINDRAGW:
      if (DragMode() == TDragMode::dmAutomatic) BeginDrag(false);
      return;
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(m.LParam);
      // Item stages are requested only when some handler wants them, which spares a message for
      // each row otherwise.
      const bool items = onCustomDrawItem_ || onAdvancedCustomDrawItem_ || onGetImageIndex_ || onGetSelectedIndex_;
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        bool defaultDraw = true;
        const TRect r{int(cd->nmcd.rc.left), int(cd->nmcd.rc.top), int(cd->nmcd.rc.right), int(cd->nmcd.rc.bottom)};
        canvas_->SetHandle(cd->nmcd.hdc);
        if (onCustomDraw_) onCustomDraw_(this, r, defaultDraw);
        // The second handler is asked only when the first has left the default drawing on.
        if (defaultDraw && onAdvancedCustomDraw_) onAdvancedCustomDraw_(this, r, TCustomDrawStage::cdPrePaint, defaultDraw);
        canvas_->SetHandle(nullptr);
        m.Result = !defaultDraw ? CDRF_SKIPDEFAULT : items ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        return;
      }
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        TTreeNode* node = reinterpret_cast<TTreeNode*>(cd->nmcd.lItemlParam);
        if (!node) return;
        // These may set the node's image indexes; the setters pass them to the window at once,
        // before the row is drawn.
        if (onGetImageIndex_) onGetImageIndex_(this, node);
        if (onGetSelectedIndex_) onGetSelectedIndex_(this, node);
        TCustomDrawState state;
        if (cd->nmcd.uItemState & CDIS_SELECTED) state += TCustomDrawStateItem::cdsSelected;
        if (cd->nmcd.uItemState & CDIS_FOCUS) state += TCustomDrawStateItem::cdsFocused;
        if (cd->nmcd.uItemState & CDIS_DISABLED) state += TCustomDrawStateItem::cdsDisabled;
        canvas_->SetHandle(cd->nmcd.hdc);
        // The canvas starts with the control's font and the item's colours, so a handler changes
        // just what it cares about. The colours are read back afterwards in either case.
        canvas_->Font()->Assign(Font());
        canvas_->Font()->SetColor(TColor(cd->clrText));
        canvas_->Brush()->SetColor(TColor(cd->clrTextBk));
        bool defaultDraw = true, paintImages = true;
        if (onCustomDrawItem_) onCustomDrawItem_(this, node, state, defaultDraw);
        if (defaultDraw && onAdvancedCustomDrawItem_)
          onAdvancedCustomDrawItem_(this, node, state, TCustomDrawStage::cdPrePaint, paintImages, defaultDraw);
        cd->clrText = ColorToRGB(canvas_->Font()->Color());
        cd->clrTextBk = ColorToRGB(canvas_->Brush()->Color());
        // A handler that gave the item a font of its own (italic, bold)
        // has the control draw its text in it.
        TFont* own = canvas_->Font();
        // Colour is not compared, as it already goes back through clrText; style, name and height
        // are what need another font.
        const bool newFont = own->Style() != Font()->Style() || own->Name() != Font()->Name() ||
                             own->Height() != Font()->Height();
        canvas_->SetHandle(nullptr);
        // Done after the canvas has let go of the device context. CDRF_NEWFONT then tells the
        // window that the font selected there has changed.
        if (newFont && defaultDraw) gdi::SelectObject(cd->nmcd.hdc, own->Handle());
        m.Result = defaultDraw ? (newFont ? CDRF_NEWFONT : CDRF_DODEFAULT) : CDRF_SKIPDEFAULT;
      }
      return;
    }
    default: return;
  }
}

}  // namespace ui
