#pragma once
// The adapters of the hosted control kinds: combo boxes, panels, push buttons
// and the library's editors. Their modules register them with the adapter
// registry when the library starts.
#include "lib/layout/dxLayoutControlItems.h"

namespace layout {

// A combo box resizes itself while its list opens; that size is not the
// one the layout keeps for it.
class TdxLayoutComboAdapter : public TdxCustomLayoutControlAdapter {
  RTL_CLASS(TdxLayoutComboAdapter, TdxCustomLayoutControlAdapter)

 public:
  using TdxCustomLayoutControlAdapter::TdxCustomLayoutControlAdapter;
  bool AllowCheckSize() override;
};

// A panel keeps its own border and always takes the item's colour.
class TdxLayoutPanelAdapter : public TdxCustomLayoutControlAdapter {
  RTL_CLASS(TdxLayoutPanelAdapter, TdxCustomLayoutControlAdapter)

 public:
  using TdxCustomLayoutControlAdapter::TdxCustomLayoutControlAdapter;
  bool NeedBorder() override { return false; }
  bool UseItemColor() override { return true; }
};

// A default push button shows no default frame while the layout is
// customized, and shows it again afterwards.
class TdxButtonControlAdapter : public TdxCustomLayoutControlAdapter {
  RTL_CLASS(TdxButtonControlAdapter, TdxCustomLayoutControlAdapter)

 public:
  using TdxCustomLayoutControlAdapter::TdxCustomLayoutControlAdapter;
  void BeginCustomization() override;
  void EndCustomization() override;
  bool Changed() const { return FChanged; }

 private:
  bool FChanged = false;
  unsigned FPrevType = 0;
};

// The library's editors take their borders, buttons and drop-down frames
// from the layout's look-and-feel, and size themselves unless they wrap.
class TdxLayoutcxEditAdapter : public TdxCustomLayoutControlAdapter {
  RTL_CLASS(TdxLayoutcxEditAdapter, TdxCustomLayoutControlAdapter)

 public:
  using TdxCustomLayoutControlAdapter::TdxCustomLayoutControlAdapter;
  void Init() override;
  void InternalSetInitialSettings() override;
  bool AllowCheckAutoSize() override;
  TSize GetControlAutoSize() override;
  void SetControlAutoWidth(bool AValue) override;
  void SetControlAutoHeight(bool AValue) override;
};

void dxLayoutAdaptersUnitStart();
void dxLayoutAdaptersUnitStop();
void dxLayoutcxEditAdaptersUnitStart();
void dxLayoutcxEditAdaptersUnitStop();

}  // namespace layout
