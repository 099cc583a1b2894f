#pragma once
// The form the layout store targets restore into: about 30 items of every
// kind, two tabbed groups, a group that may float, a row that wraps and an
// available group, some from the form and some the user's. A form is kept
// between inputs only while it describes as the fresh form, and so stores
// its bytes (an input the reader refused, or one that changed nothing);
// after any other a fresh form is made, so a crash replays alone. Two control items host edits. Two alignment constraints tie
// items of different groups. After an input the checks below
// must hold: no update lock, not restoring, a tree without cycles whose
// children know their parent, the available list equal to the parentless
// items, every enumeration in range, and store, restore, store stable.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/input_sample.h"
#include "lib/core/dxLibraryUnits.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxPC.h"
#include "lib/lookandfeel/cxLookAndFeelUnits.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"

namespace layout_fuzz {

using namespace layout;

class FuzzLayoutContainer : public TdxLayoutContainer {
  RTL_CLASS(FuzzLayoutContainer, TdxLayoutContainer)

 public:
  explicit FuzzLayoutContainer(rtl::TComponent* AOwner) : TdxLayoutContainer(AOwner) {}
  ~FuzzLayoutContainer() override { UnregisterFonts(); }
  ui::TWinControl* itemsParent = nullptr;
  ui::TFont font;
  rtl::TComponent* GetItemsOwner() const override { return itemsParent ? itemsParent->Owner() : nullptr; }
  ui::TWinControl* GetItemsParent() const override { return itemsParent; }
  rtl::TComponent* GetItemsParentComponent() const override { return itemsParent; }
  ui::TFont* GetDefaultFont() override { return &font; }
  TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TdxLayoutLabeledItem::classInfo(); }
  TRect GetClientBounds() const override { return TRect{0, 0, 400, 300}; }
  // The row that may wrap does, so restored layouts are wrapped too.
  bool AllowWrapItems() const override { return Root() && Root()->IsWrapItemsAllowed(); }
};

inline void startUnits() {
  static const bool started = [] {
    static win::headless::HeadlessScope screen;
    static constexpr core::TdxLibraryUnit listsUnits[] = {
        {"cxPC", &lists::cxPCUnitStart, &lists::cxPCUnitStop},
    };
    core::dxStartLibraryUnits({core::dxCoreLibraryUnits(), lookandfeel::cxLookAndFeelLibraryUnits(), listsUnits,
                               layout::dxLayoutLibraryUnits()});
    ui::Application->Initialize();
    return true;
  }();
  (void)started;
}

// Builds the form's layout into AContainer; items and edits are AForm's.
struct FormBuilder {
  ui::TForm* form;
  TdxLayoutContainer* container;

  TdxCustomLayoutItem* add(TdxCustomLayoutItemClass AClass, TdxCustomLayoutGroup* AParent, const char16_t* AName,
                           bool AUserDefined = false) {
    TdxCustomLayoutItem* item = container->CreateItem(AClass, AParent);
    item->SetName(AName);
    item->SetCaption(String(AName) + u" &text");
    item->SetIsUserDefined(AUserDefined);
    return item;
  }
  TdxCustomLayoutGroup* group(TdxCustomLayoutGroup* AParent, const char16_t* AName, TdxLayoutDirection ADirection,
                              bool AUserDefined = false) {
    auto* result = static_cast<TdxCustomLayoutGroup*>(add(TdxLayoutGroup::classInfo(), AParent, AName, AUserDefined));
    result->SetLayoutDirection(ADirection);
    return result;
  }

  void build() {
    container->BeginUpdate();
    TdxCustomLayoutGroup* root = container->Root();
    auto* fields = group(root, u"Fields", ldVertical);
    for (const char16_t* name : {u"Label1", u"Label2", u"Label3", u"Label4"})
      add(TdxLayoutLabeledItem::classInfo(), fields, name);
    add(TdxLayoutSeparatorItem::classInfo(), fields, u"Separator1");
    add(TdxLayoutImageItem::classInfo(), fields, u"Image1");
    auto* tabs1 = group(root, u"Tabs1", ldTabbed);
    auto* page1 = group(tabs1, u"Page1", ldVertical);
    add(TdxLayoutLabeledItem::classInfo(), page1, u"Label5");
    for (const char16_t* name : {u"Edit1", u"Edit2"}) {
      auto* edit = rtl::Create<ui::TEdit>(form);
      edit->SetName(name);
      static_cast<TdxLayoutItem*>(add(TdxLayoutItem::classInfo(), page1, (String(name) + u"Item").c_str()))
          ->SetControl(edit);
    }
    add(TdxLayoutLabeledItem::classInfo(), page1, u"Label6", true);
    auto* page2 = group(tabs1, u"Page2", ldHorizontal, true);
    add(TdxLayoutLabeledItem::classInfo(), page2, u"Label7");
    add(TdxLayoutEmptySpaceItem::classInfo(), page2, u"Space1");
    auto* tabs2 = group(root, u"Tabs2", ldTabbed, true);
    add(TdxLayoutLabeledItem::classInfo(), group(tabs2, u"Page3", ldVertical), u"Label8");
    auto* page4 = group(tabs2, u"Page4", ldHorizontal);
    add(TdxLayoutLabeledItem::classInfo(), page4, u"Label9");
    add(TdxLayoutSplitterItem::classInfo(), page4, u"Splitter1");
    add(TdxLayoutLabeledItem::classInfo(), page4, u"Label10");
    group(tabs2, u"Page5", ldVertical, true);
    tabs2->SetItemIndex(1);
    auto* floating = group(root, u"Floating", ldVertical);
    floating->SetAllowFloating(true);
    add(TdxLayoutLabeledItem::classInfo(), floating, u"Label11");
    add(TdxLayoutLabeledItem::classInfo(), floating, u"Label12");
    floating->SetExpanded(false);
    auto* row = group(root, u"Row", ldHorizontal);
    row->SetAllowWrapItems(true);
    for (const char16_t* name : {u"Label13", u"Label14", u"Label15"}) add(TdxLayoutLabeledItem::classInfo(), row, name);
    add(TdxLayoutLabeledItem::classInfo(), nullptr, u"Label16");
    auto* spare = group(nullptr, u"Spare", ldVertical, true);
    add(TdxLayoutLabeledItem::classInfo(), spare, u"Label17", true);
    TdxLayoutAlignmentConstraint* left = container->CreateAlignmentConstraint();
    left->AddItem(container->FindItem(u"Label1"));
    left->AddItem(container->FindItem(u"Label5"));
    TdxLayoutAlignmentConstraint* top = container->CreateAlignmentConstraint();
    top->SetKind(ackTop);
    top->AddItem(container->FindItem(u"Label13"));
    top->AddItem(container->FindItem(u"Label6"));
    container->EndUpdate();
  }
};

struct Form {
  // Freed as a program frees a form: its components learn first that it
  // goes, so a hosted control leaving does not lay the layout out again.
  struct FreeForm {
    void operator()(ui::TForm* AForm) const { AForm->Free(); }
  };
  std::unique_ptr<ui::TForm, FreeForm> form;
  FuzzLayoutContainer* container = nullptr;

  Form() {
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetName(u"Form1");
    auto* panel = rtl::Create<ui::TPanel>(form.get());
    panel->SetName(u"Layout1");
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 400, 300);
    auto* other = rtl::Create<ui::TPanel>(form.get());
    other->SetName(u"Panel2");
    container = rtl::Create<FuzzLayoutContainer>(form.get());
    container->itemsParent = panel;
    container->Initialize();
    FormBuilder{form.get(), container}.build();
  }
};

// The form inputs restore into, kept between inputs that leave it storing
// the fresh form's bytes: making a form of 30 items and laying it out took
// most of an input's time. Dropped after an input that changed it, and at
// the end of the run before the library's objects go.
template <class F>
class KeptForm {
 public:
  static KeptForm& Instance() {
    static KeptForm* kept = new KeptForm;
    return *kept;
  }
  F& Get() {
    if (!form_) form_ = std::make_unique<F>();
    return *form_;
  }
  void Drop() { form_.reset(); }
  // Called at the end of every input: registers the drop at exit after the
  // first, so that it runs before the objects that input brought into being
  // are gone.
  void EndInput(bool AChanged) {
    if (AChanged) Drop();
    static const bool registered = std::atexit([] { KeptForm::Instance().Drop(); }) == 0;
    (void)registered;
  }

 private:
  std::unique_ptr<F> form_;
};

inline void check(bool ACondition) {
  if (!ACondition) std::abort();
}

template <class E>
bool inRange(E AValue, int AMax) {
  return static_cast<int>(AValue) >= 0 && static_cast<int>(AValue) <= AMax;
}

inline std::string storeBytes(TdxLayoutContainer* AContainer) {
  rtl::TMemoryStream stream;
  AContainer->StoreToStream(&stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// What a store holds of the layout, read from the live items: every stored
// item's class and name, then its stored values, in the store's order. A
// store first squeezes the rows and columns a wrapping group made for itself
// back into the group (and lays the layout out again after it): here they
// are looked through instead, their items standing in the wrapping group in
// order. So two layouts that store the same bytes describe the same, at a
// fraction of a store's cost. The walk tells each item to AOnItem(item) and
// each value to AOnValue(name, value); either returning false ends it, and
// the walk then answers false. The lists it fills are kept between walks
// (emptied first), so a walk allocates little.
class LayoutWalker {
 public:
  template <class OnItem, class OnValue>
  bool Walk(TdxLayoutContainer* AContainer, OnItem AOnItem, OnValue AOnValue) {
    auto wrapMade = [](const TdxCustomLayoutItem* AItem) { return AItem->IsAutoCreatedForWrap(); };
    // Each item's parent and index as a squeezed store sees them, for the
    // items of groups that hold rows of their own wrapping; the rest stand
    // where they are.
    place_.clear();
    groups_.clear();
    for (int i = 0; i < AContainer->ManagedItemCount(); ++i)
      if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AContainer->ManagedItems(i)))
        if (!wrapMade(group)) groups_.push_back(group);
    if (AContainer->Root()) groups_.push_back(AContainer->Root());
    for (TdxCustomLayoutGroup* group : groups_) {
      bool wraps = false;
      for (int i = 0; i < group->Count() && !wraps; ++i) wraps = wrapMade(group->Items(i));
      if (!wraps) continue;
      int index = 0;
      stack_.clear();
      for (int i = group->Count() - 1; i >= 0; --i) stack_.push_back(group->Items(i));
      while (!stack_.empty()) {
        TdxCustomLayoutItem* item = stack_.back();
        stack_.pop_back();
        if (!wrapMade(item)) {
          place_.push_back({item, group, index++});
          continue;
        }
        auto* row = static_cast<TdxCustomLayoutGroup*>(item);
        for (int i = row->Count() - 1; i >= 0; --i) stack_.push_back(row->Items(i));
      }
    }
    // A store squeezes only in a layout that wraps, and there it stores the
    // groups that wrap as one column.
    oneColumn_.clear();
    if (AContainer->AllowWrapItems() && AContainer->Root()) {
      groups_.assign(1, AContainer->Root());
      while (!groups_.empty()) {
        TdxCustomLayoutGroup* group = groups_.back();
        groups_.pop_back();
        if (group->CanWrapItems()) oneColumn_.push_back(group);
        for (int i = 0; i < group->Count(); ++i)
          if (auto* child = dynamic_cast<TdxCustomLayoutGroup*>(group->Items(i))) groups_.push_back(child);
      }
    }
    children_.Clear();
    AContainer->GetChildren(&children_);
    for (int i = 0; i < children_.Count(); ++i) {
      auto* item = static_cast<TdxCustomLayoutItem*>(children_.Objects(i));
      if (wrapMade(item)) continue;
      if (!AOnItem(item)) return false;
      names_.Clear();
      item->GetProperties(&names_);
      const Placed* placed = nullptr;
      for (const Placed& p : place_)
        if (p.item == item) placed = &p;
      const bool column = std::find(oneColumn_.begin(), oneColumn_.end(), item) != oneColumn_.end();
      for (int k = 0; k < names_.Count(); ++k) {
        const String name = names_[k];
        value_ = rtl::Variant();
        if (placed && name == u"ParentName")
          value_ = placed->group->Name();
        else if (placed && name == u"Index")
          value_ = placed->index;
        else if (column && name == u"LayoutDirection")
          value_ = static_cast<rtl::Byte>(ldVertical);
        else
          item->GetPropertyValue(name, value_);
        if (!AOnValue(name, value_)) return false;
      }
    }
    return true;
  }

 private:
  struct Placed {
    TdxCustomLayoutItem* item;
    TdxCustomLayoutGroup* group;
    int index;
  };
  std::vector<Placed> place_;
  std::vector<TdxCustomLayoutGroup*> groups_;
  std::vector<TdxCustomLayoutItem*> stack_;
  std::vector<TdxCustomLayoutItem*> oneColumn_;
  rtl::TStringList children_, names_;
  rtl::Variant value_;
};

// Two stored values are the same when their types and texts are.
inline bool sameStoredValue(const rtl::Variant& A, const rtl::Variant& B) {
  if (A.Type() != B.Type()) return false;
  const String* a = A.StringPtr();
  const String* b = B.StringPtr();
  if (a && b) return *a == *b;
  return rtl::VarToStr(A) == rtl::VarToStr(B);
}

inline void restoreBytes(TdxLayoutContainer* AContainer, const std::string& ABytes) {
  rtl::TMemoryStream stream;
  stream.Write(ABytes.data(), static_cast<rtl::Int64>(ABytes.size()));
  stream.SetPosition(0);
  AContainer->RestoreFromStream(&stream);
}

// The fresh form's layout, against which an input's is told changed or
// not: by its description, compared item by item and value by value while
// the live layout is walked (the first difference ends the walk), and on a
// sample of the inputs chosen by their own bytes by the store's bytes too,
// which must then agree.
class FreshLayout {
 public:
  explicit FreshLayout(TdxLayoutContainer* AFresh) : bytes_(storeBytes(AFresh)) {
    walker_.Walk(
        AFresh,
        [&](TdxCustomLayoutItem* AItem) {
          entries_.push_back({AItem->ClassName(), AItem->Name(), {}});
          return true;
        },
        [&](const String& AName, const rtl::Variant& AValue) {
          entries_.push_back({String(), AName, AValue});
          return true;
        });
  }
  bool Differs(TdxLayoutContainer* AContainer, const std::uint8_t* AData, std::size_t ASize) const {
    if (!Describes(AContainer)) return true;
    if (fuzzsample::Sampled(AData, ASize, 16) && storeBytes(AContainer) != bytes_) {
      std::fputs("layout_fuzz: the layout describes as the fresh form's but stores other bytes\n", stderr);
      std::abort();
    }
    return false;
  }

 private:
  // An item's entry holds its class and name; a value's, no class, the
  // value's name and the value.
  struct Entry {
    String className;
    String name;
    rtl::Variant value;
  };
  bool Describes(TdxLayoutContainer* AContainer) const {
    std::size_t next = 0;
    const bool walked = walker_.Walk(
        AContainer,
        [&](TdxCustomLayoutItem* AItem) {
          if (next == entries_.size()) return false;
          const Entry& e = entries_[next++];
          return !e.className.empty() && e.className == AItem->ClassName() && e.name == AItem->Name();
        },
        [&](const String& AName, const rtl::Variant& AValue) {
          if (next == entries_.size()) return false;
          const Entry& e = entries_[next++];
          return e.className.empty() && e.name == AName && sameStoredValue(e.value, AValue);
        });
    return walked && next == entries_.size();
  }

  std::string bytes_;
  std::vector<Entry> entries_;
  mutable LayoutWalker walker_;
};

inline void checkItem(TdxCustomLayoutItem* AItem) {
  check(inRange(AItem->AlignHorz(), 4) && inRange(AItem->AlignVert(), 4));
  TdxCustomLayoutItemCaptionOptions* caption = AItem->CaptionOptions();
  check(inRange(caption->AlignHorz(), 2) && inRange(caption->AlignVert(), 2) && inRange(caption->Layout(), 3));
  if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem)) check(inRange(group->LayoutDirection(), 2));
}

// AStoreAgain false skips the store, restore, store: for a layout known to
// store the bytes of a fresh form, whose round trip the seeds check.
inline void checkLayout(TdxLayoutContainer* AContainer, bool AStoreAgain = true) {
  check(!AContainer->IsUpdateLocked() && !AContainer->IsRestoring());
  TdxLayoutGroup* root = AContainer->Root();
  check(root && !root->Parent());
  // Every item reached once from the root or from an available item, each
  // child listed by the parent it names.
  std::set<TdxCustomLayoutItem*> seen;
  std::vector<TdxCustomLayoutItem*> stack{root};
  for (int i = 0; i < AContainer->AvailableItemCount(); ++i) {
    TdxCustomLayoutItem* item = AContainer->AvailableItems(i);
    check(!item->Parent() && item != root);
    stack.push_back(item);
  }
  while (!stack.empty()) {
    TdxCustomLayoutItem* item = stack.back();
    stack.pop_back();
    check(seen.insert(item).second);
    checkItem(item);
    if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(item))
      for (int i = 0; i < group->Count(); ++i) {
        check(group->Items(i)->Parent() == group);
        stack.push_back(group->Items(i));
      }
  }
  int parentless = 0;
  for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i) {
    TdxCustomLayoutItem* item = AContainer->AbsoluteItems(i);
    check(seen.count(item) == 1);
    if (!item->Parent()) ++parentless;
  }
  check(parentless == AContainer->AvailableItemCount());
  check(static_cast<int>(seen.size()) == AContainer->AbsoluteItemCount() + 1);
  if (!AStoreAgain) return;
  // Store, restore, store: the same bytes.
  const std::string once = storeBytes(AContainer);
  restoreBytes(AContainer, once);
  check(storeBytes(AContainer) == once);
  check(!AContainer->IsUpdateLocked() && !AContainer->IsRestoring());
}

}  // namespace layout_fuzz
