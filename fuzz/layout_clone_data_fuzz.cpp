// The per-record state a layout keeps of its groups (expanded flag, active
// tab), loaded from any bytes into a clone of a template with nested,
// tabbed, collapsed and empty groups. Promises: no crash; every group's
// active tab afterwards names one of its visible children, or none for a
// group without any; saving writes exactly the announced size; and the
// clone, laid out again, keeps every rectangle well formed and its loaded
// state as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/plain_schedule.h"
#include "lib/core/dxLibraryUnits.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lists/cxPC.h"
#include "lib/lookandfeel/cxLookAndFeelUnits.h"
#include "platform/rtl/streams.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"

namespace {

using namespace layout;

// A broken promise names its line and aborts.
void require(bool AHolds, int ALine = __builtin_LINE()) {
  if (AHolds) return;
  std::fprintf(stderr, "layout_clone_data: the promise at line %d is broken\n", ALine);
  std::abort();
}

constexpr core::TdxLibraryUnit kCloneFuzzListsUnits[] = {
    {"cxPC", &lists::cxPCUnitStart, &lists::cxPCUnitStop},
};

class CloneFuzzContainer : public TdxLayoutContainer {
  RTL_CLASS(CloneFuzzContainer, TdxLayoutContainer)

 public:
  explicit CloneFuzzContainer(rtl::TComponent* AOwner) : TdxLayoutContainer(AOwner) {}
  ~CloneFuzzContainer() override { UnregisterFonts(); }
  ui::TWinControl* itemsParent = nullptr;
  ui::TFont font;
  rtl::TComponent* GetItemsOwner() const override { return itemsParent->Owner(); }
  ui::TWinControl* GetItemsParent() const override { return itemsParent; }
  rtl::TComponent* GetItemsParentComponent() const override { return itemsParent; }
  ui::TFont* GetDefaultFont() override { return &font; }
  ui::TRect GetClientBounds() const override { return ui::TRect{0, 0, 400, 300}; }
};

// A record's layout of the template.
class CloneFuzzViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  bool IsClone() const override { return true; }
};

struct CloneFuzzTemplate {
  CloneFuzzContainer* container = nullptr;
  std::vector<TdxCustomLayoutGroup*> groups;
  std::vector<TdxCustomLayoutItem*> items;
};

TdxLayoutGroup* cloneFuzzGroup(CloneFuzzTemplate& t, TdxCustomLayoutGroup* AParent, TdxLayoutDirection ADirection) {
  auto* group = static_cast<TdxLayoutGroup*>(t.container->CreateItem(TdxLayoutGroup::classInfo(), AParent));
  group->SetLayoutDirection(ADirection);
  t.groups.push_back(group);
  t.items.push_back(group);
  return group;
}

void cloneFuzzLabel(CloneFuzzTemplate& t, TdxCustomLayoutGroup* AParent, const char16_t* ACaption) {
  auto* label = t.container->CreateItem(TdxLayoutLabeledItem::classInfo(), AParent);
  label->SetCaption(ACaption);
  t.items.push_back(label);
}

// Root (horizontal) > outer column > tabs of three pages (one hidden) and a
// collapsed group; beside them an empty row.
CloneFuzzTemplate& cloneFuzzTemplate() {
  static CloneFuzzTemplate result = [] {
    static win::headless::HeadlessScope screen;
    core::dxStartLibraryUnits({core::dxCoreLibraryUnits(), lookandfeel::cxLookAndFeelLibraryUnits(),
                               kCloneFuzzListsUnits, layout::dxLayoutLibraryUnits()});
    ui::Application->Initialize();
    auto* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    auto* panel = rtl::Create<ui::TPanel>(form);
    panel->SetName(u"Layout1");
    panel->SetParent(form);
    panel->SetBounds(0, 0, 400, 300);
    CloneFuzzTemplate t;
    t.container = rtl::Create<CloneFuzzContainer>(form);
    t.container->itemsParent = panel;
    t.container->Initialize();
    t.container->BeginUpdate();
    TdxLayoutGroup* root = t.container->Root();
    root->SetLayoutDirection(ldHorizontal);
    t.groups.push_back(root);
    t.items.push_back(root);
    TdxLayoutGroup* outer = cloneFuzzGroup(t, root, ldVertical);
    TdxLayoutGroup* tabs = cloneFuzzGroup(t, outer, ldTabbed);
    for (const char16_t* caption : {u"Vehicle", u"Fuel", u"Requisition"}) {
      TdxLayoutGroup* page = cloneFuzzGroup(t, tabs, ldVertical);
      page->SetCaption(caption);
      cloneFuzzLabel(t, page, caption);
      cloneFuzzLabel(t, page, u"Plate:");
    }
    tabs->Items(1)->SetVisible(false);
    TdxLayoutGroup* collapsed = cloneFuzzGroup(t, outer, ldHorizontal);
    collapsed->SetCaption(u"Log");
    cloneFuzzLabel(t, collapsed, u"Started");
    collapsed->SetExpanded(false);
    cloneFuzzGroup(t, root, ldHorizontal);
    t.container->EndUpdate();
    return t;
  }();
  return result;
}

bool cloneFuzzWellFormed(const ui::TRect& R) { return R.right >= R.left && R.bottom >= R.top; }

}  // namespace

// The template, and one record of it laid out, before the first input: the
// font configuration's own lasting allocations are not an input's.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzschedule::PreferPlainSchedule(argc, argv);
  CloneFuzzViewInfo warm(cloneFuzzTemplate().container);
  warm.Calculate(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CloneFuzzTemplate& t = cloneFuzzTemplate();
  // A fresh record each time: an input replays the same in a new process.
  CloneFuzzViewInfo clone(t.container);
  clone.Calculate(true);
  const int cloneSize = clone.GetCloneDataSize();
  // Five bytes for each group the record shows.
  require(cloneSize > 0 && cloneSize % 5 == 0 && cloneSize <= 5 * static_cast<int>(t.groups.size()));

  rtl::TMemoryStream stream;
  if (size > 0) stream.Write(data, static_cast<rtl::Int64>(size));
  stream.SetPosition(0);
  clone.LoadCloneData(&stream);

  for (TdxCustomLayoutGroup* group : t.groups) {
    auto* viewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(clone.GetItemViewInfo(group));
    if (!viewInfo) continue;  // a group not shown has no view info
    const int index = viewInfo->GetItemIndex();
    const int count = group->VisibleCount();
    require(count == 0 ? index < 0 : index >= 0 && index < count);
  }
  rtl::TMemoryStream saved;
  clone.SaveCloneData(&saved);
  require(saved.Size() == cloneSize);

  // Laid out again with what was loaded (a whole Calculate would start the
  // record over from the template): sound rectangles, and the loaded state
  // read back unchanged.
  clone.DoCalculate();
  for (TdxCustomLayoutItem* item : t.items) {
    TdxCustomLayoutItemViewInfo* viewInfo = clone.GetItemViewInfo(item);
    if (!viewInfo) continue;
    require(cloneFuzzWellFormed(viewInfo->BoundsRect()));
    require(viewInfo->GetUsualWidth() >= 0 && viewInfo->GetUsualHeight() >= 0);
    require(viewInfo->GetMinWidth() >= 0 && viewInfo->GetMinHeight() >= 0);
  }
  rtl::TMemoryStream again;
  clone.SaveCloneData(&again);
  require(again.Size() == cloneSize);
  require(std::memcmp(again.Memory(), saved.Memory(), static_cast<std::size_t>(cloneSize)) == 0);
  // The template's own view infos and state are not touched by a record.
  for (TdxCustomLayoutGroup* group : t.groups)
    if (group->ViewInfo()) require(clone.GetItemViewInfo(group) != group->ViewInfo());
  return 0;
}
