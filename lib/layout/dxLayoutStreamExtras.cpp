// What items write into a form stream besides their published settings:
// where they stand among their parent's children, and what kind of group
// the layout made for itself.

#include "lib/layout/dxLayoutContainer.h"
#include "platform/rtl/filer.h"

namespace layout {

void TdxCustomLayoutItem::DefineProperties(rtl::TFiler* Filer) {
  core::TcxCustomComponent::DefineProperties(Filer);
  // The container's loading puts each group's children in this order.
  Filer->DefineProperty(
      u"Index", [this](rtl::TReader* R) { SetLoadedIndex(static_cast<int>(R->ReadInteger())); },
      [this](rtl::TWriter* W) { W->WriteInteger(rtl::Integer(FParent ? Index() : -1)); }, true);
}

void TdxCustomLayoutGroup::DefineProperties(rtl::TFiler* Filer) {
  TdxCustomLayoutItem::DefineProperties(Filer);
  // A group of an inherited form that the layout has thrown away.
  TdxLayoutContainer* container = Container();
  const bool special = container && container->IsInGarbage(this);
  Filer->DefineProperty(
      u"Special",
      [this](rtl::TReader* R) {
        if (R->ReadBoolean() && Container()) Container()->DisposeGroup(this);
      },
      [](rtl::TWriter* W) { W->WriteBoolean(true); }, special);
  Filer->DefineProperty(
      u"AutoCreated", [this](rtl::TReader* R) { FAutoCreated = R->ReadBoolean(); },
      [this](rtl::TWriter* W) { W->WriteBoolean(FAutoCreated); }, FAutoCreated);
  Filer->DefineProperty(
      u"AutoCreatedForWrap", [this](rtl::TReader* R) { FAutoCreatedForWrap = R->ReadBoolean(); },
      [this](rtl::TWriter* W) { W->WriteBoolean(FAutoCreatedForWrap); }, FAutoCreatedForWrap);
}

void TdxCustomLayoutGroup::SortLoadedChildren() {
  if (!FItems) return;
  bool loaded = false;
  for (int i = 0; i < Count() && !loaded; ++i) loaded = Items(i)->LoadedIndex() >= 0;
  if (!loaded) return;
  CheckIndex();
  // The places are taken: a later restore reads its own.
  for (int i = 0; i < Count(); ++i) Items(i)->SetLoadedIndex(-2);
}

}  // namespace layout
