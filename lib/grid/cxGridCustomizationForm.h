#pragma once
// The customization form of a view: a tool window beside the grid, built in
// code, with a page control whose pages list what the view hides, and the
// owner-drawn list of items that are dragged between the form and the view.
// A watchdog hides the form while the application is minimised, shows it
// again without taking the focus, and closes it when the view's site goes.
#include <memory>

#include "lib/grid/cxGridCustomTableView.h"
#include "lib/lists/cxListBox.h"
#include "lib/lists/cxPC.h"
#include "platform/ui/forms.h"
#include "platform/rtl/owned.h"

namespace grid {

class TcxCustomGridItemsListBox;

class IcxGridCustomizationForm {
 public:
  virtual ~IcxGridCustomizationForm() = default;
  virtual void GridViewChanged() = 0;
  virtual TcxCustomGridController* GetController() = 0;
  virtual void Initialize() = 0;
  virtual void RefreshData() = 0;
};

class TcxCustomGridCustomizationForm : public ui::TForm, public IcxGridCustomizationForm {
  RTL_CLASS(TcxCustomGridCustomizationForm, ui::TForm)

 public:
  explicit TcxCustomGridCustomizationForm(TcxCustomGridController* AController);
  ~TcxCustomGridCustomizationForm() override;
  void AfterConstruction() override;

  TcxCustomGridController* Controller() const { return FController; }
  TcxCustomGridView* GridView() const;
  lists::TcxPageControl* PageControl() const { return FPageControl; }
  int ContentOffset() const { return FContentOffset; }
  core::TcxTimer* HookTimer() const { return FHookTimer.get(); }
  // While its watchdog's event runs the form must outlive the event.
  bool InHookTimerEvent() const { return FInHookTimerEvent; }
  lists::TcxTabSheet* CreatePage(const String& ACaption, bool AVisible);
  void ActivatePage(lists::TcxTabSheet* APage);

  // ---- IcxGridCustomizationForm
  void GridViewChanged() override {}
  TcxCustomGridController* GetController() override { return FController; }
  void Initialize() override {}
  void RefreshData() override {}

  // The controller goes first (the grid is being destroyed).
  void ControllerDestroying() { FController = nullptr; }

 protected:
  virtual void CalculateConsts();
  virtual void CreateControls();
  virtual void GetContentBounds(TRect& R);
  virtual void GetPageControlBounds(TRect& R) { GetContentBounds(R); }
  virtual bool HasDFM() { return false; }
  virtual void InitPageControl() {}

  void CreateParams(ui::TCreateParams& Params) override;
  void DoShow() override;
  void DoClose(ui::TCloseAction& Action) override;

 private:
  void HookTimerHandler(TObject* Sender);

  TcxCustomGridController* FController;
  rtl::OwnedPtr<core::TcxTimer> FHookTimer;
  int FContentOffset = 0;
  lists::TcxPageControl* FPageControl = nullptr;  // a child component of the form
  bool FInHookTimerEvent = false;
};

// The inner list of an items list box: starts drags of its rows.
class TcxCustomGridItemsInnerListBox : public lists::TcxInnerListBox {
  RTL_CLASS(TcxCustomGridItemsInnerListBox, lists::TcxInnerListBox)

 public:
  explicit TcxCustomGridItemsInnerListBox(rtl::TComponent* AOwner);
  TcxCustomGridItemsListBox* ItemsListBox() const;
  int DragAndDropItemIndex() const { return FDragAndDropItemIndex; }
  // A single border (true) when the look's headers have a border above 1, else none.
  bool CalculateBorderStyle();

 protected:
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void CreateParams(ui::TCreateParams& Params) override;
  void CreateWnd() override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues) override;
  void WndProc(ui::TMessage& Message) override;

 private:
  void StartDragAndDrop(const TPoint& P);

  int FDragAndDropItemIndex = -1;
  TPoint FMouseDownPos{};
};

class TcxCustomGridItemsListBox : public lists::TcxListBox {
  RTL_CLASS(TcxCustomGridItemsListBox, lists::TcxListBox)

 public:
  explicit TcxCustomGridItemsListBox(rtl::TComponent* AOwner);
  void AfterConstruction() override;
  TcxCustomGridView* GridView() const;
  TcxCustomGridItemsInnerListBox* ItemsInnerListBox() const {
    return static_cast<TcxCustomGridItemsInnerListBox*>(InnerListBox());
  }
  int IndexOfItem(TObject* AItem) const;
  TObject* DragAndDropItem() const;
  TObject* GetDragAndDropItem() const { return DragAndDropItem(); }
  void PaintDragAndDropItem(core::TcxCanvas* ACanvas, const TRect& R, TObject* AItem);
  void RefreshItems();
  void UpdateItemHeight();
  bool DrawItem(core::TcxCanvas* ACanvas, int AIndex, const TRect& ARect, ui::TOwnerDrawState AState) override;

  virtual int CalculateItemHeight() = 0;
  virtual void DoRefreshItems() = 0;
  virtual TcxCustomGridHitTest* GetDragAndDropParams() = 0;
  virtual void PaintItem(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) = 0;

 protected:
  lists::TcxInnerListBoxClass GetInnerListBoxClass() const override;
};

// ---- the record-based view's form ---------------------------------------------------------------

// The hidden items of a record-based view.
class TcxCustomGridTableItemsListBox : public TcxCustomGridItemsListBox {
  RTL_CLASS(TcxCustomGridTableItemsListBox, TcxCustomGridItemsListBox)

 public:
  using TcxCustomGridItemsListBox::TcxCustomGridItemsListBox;
  TcxCustomGridTableView* GridView() const;
  // Movable items offered for customization and hidden, in item order.
  void RefreshItemsAsTableItems();
  int CalculateItemHeight() override;
  void DoRefreshItems() override { RefreshItemsAsTableItems(); }
  // The pressed row's item, with the moving object of the view's kind.
  TcxCustomGridHitTest* GetDragAndDropParams() override;
  void PaintItem(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) override;

 protected:
  // Each kind of view moves its items with its own object; none here.
  virtual lookandfeel::TcxDragAndDropObjectClass GetItemMovingObjectClass() { return nullptr; }
};
using TcxCustomGridTableItemsListBoxClass = TcxCustomGridTableItemsListBox* (*)(rtl::TComponent* AOwner);

// The hit test a drag from the items list names: the item and the form.
class TcxGridTableItemsListBoxHitTest : public TcxGridCustomizationFormHitTest {
  RTL_CLASS(TcxGridTableItemsListBoxHitTest, TcxGridCustomizationFormHitTest)

 public:
  void Assign(TcxCustomGridHitTest* ASource) override;
  lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const override { return FDragAndDropObjectClass; }
  TcxCustomGridTableItem* Item = nullptr;
  lookandfeel::TcxDragAndDropObjectClass FDragAndDropObjectClass = nullptr;
};

class TcxCustomGridTableCustomizationForm : public TcxCustomGridCustomizationForm {
  RTL_CLASS(TcxCustomGridTableCustomizationForm, TcxCustomGridCustomizationForm)

 public:
  using TcxCustomGridCustomizationForm::TcxCustomGridCustomizationForm;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableItemsListBox* ItemsListBox() const { return FItemsListBox; }
  lists::TcxTabSheet* ItemsPage() const { return FItemsPage; }
  void RefreshData() override;

 protected:
  virtual TcxCustomGridTableItemsListBoxClass GetItemsListBoxClass();
  virtual String GetItemsPageCaption() = 0;
  virtual bool GetItemsPageVisible();
  void CreateControls() override;
  void InitPageControl() override;

 private:
  TcxCustomGridTableItemsListBox* FItemsListBox = nullptr;
  lists::TcxTabSheet* FItemsPage = nullptr;
};

}  // namespace grid
