// The layout dialog of a grid view on a real (virtual) X display:
// scripts/x11-smoke runs it on an Xvfb display of its own. The view's layout
// editor opens the modal dialog; an item is moved in the edited copy as the
// layout's customization moves it, and OK is clicked with injected X events
// (XTest): the view's container then holds that order with its own items.
//   x11_gridviews_layout_dialog <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridViewLayoutCustomizationForm.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/message_loop.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/gridviews/x11/x11_grid_program.h"
#include "tests/support/x11_session.h"

namespace {

using gridviews::TcxGridCustomLayoutItem;

// Runs a modal dialog from the outside by planting a step in its own message loop.
// RunLayoutCustomizationForm reaches the controller's helper, whose factory calls makeDialog; the
// customization event then posts this message to the new form, and its WndProc runs the step
// there. The step edits the dialog's copy of the layout and clicks OK, and Save copies the result
// back into the view's container. main has to set makeDialog and the event handler before it
// starts the dialog, and it reads the outcome once the call returns.
constexpr win::UINT kX11LayoutDialogStep = win::WM_APP + 42;

// A container that stands on its own font, so the layout has a default one without help from the
// view.
class X11LayoutContainer : public gridviews::TcxGridCustomLayoutContainer {
  RTL_CLASS(X11LayoutContainer, gridviews::TcxGridCustomLayoutContainer)

 public:
  using gridviews::TcxGridCustomLayoutContainer::TcxGridCustomLayoutContainer;
  // The font is a member and is destroyed before the base class destructor runs, so the fonts are
  // unregistered here while it still exists.
  ~X11LayoutContainer() override { UnregisterFonts(); }
  ui::TFont font;
  ui::TFont* GetDefaultFont() override { return &font; }
  // main calls CreateItem with a null first argument and casts the result to this class, so the
  // two have to agree.
  layout::TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TcxGridCustomLayoutItem::classInfo(); }
};

// Runs its step inside the modal loop, once the dialog shows.
class X11LayoutDialog : public gridviews::TcxGridViewLayoutCustomizationForm {
  RTL_CLASS(X11LayoutDialog, gridviews::TcxGridViewLayoutCustomizationForm)

 public:
  using gridviews::TcxGridViewLayoutCustomizationForm::TcxGridViewLayoutCustomizationForm;
  // The view's container, borrowed and not owned. It has to be set before Load or Save runs, as
  // neither tests it for null.
  gridviews::TcxGridCustomLayoutContainer* edited = nullptr;
  std::function<void(X11LayoutDialog*)> step;

 protected:
  gridviews::TcxGridCustomLayoutContainer* GetGridViewContainerInstance() override { return edited; }
  // Load and Save are mirror images: the view's structure is copied into the dialog's own
  // container, and back again on saving. Until Save runs, the step's changes touch only the copy.
  void Load() override { EditedContainer()->CopyStructure(edited); }
  void Save() override { edited->CopyStructure(EditedContainer()); }
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg == kX11LayoutDialogStep) {
      if (step) {
        // The step is taken out and cleared before it runs because it handles messages itself
        // while it settles. A second step message arriving then, or later, finds nothing to run.
        auto run = std::move(step);
        step = nullptr;
        run(this);
      }
      return;
    }
    gridviews::TcxGridViewLayoutCustomizationForm::WndProc(Message);
  }
};

// Gives the view a customization helper whose dialog the test can supply.
class X11LayoutController : public gridviews::TcxGridTableController {
  RTL_CLASS(X11LayoutController, gridviews::TcxGridTableController)

 public:
  // The helper is bound to this object while makeDialog, declared after it, is not yet
  // constructed. The factory must therefore not be called before construction ends.
  explicit X11LayoutController(grid::TcxCustomGridView* AView)
      : gridviews::TcxGridTableController(AView),
        helper(this, gridviews::TcxGridLayoutCustomizationFormHelper::TDialogFactory::bind<
                         &X11LayoutController::createDialog>(this)) {}
  int GetCustomizationFormDefaultWidth() override { return 640; }
  int GetCustomizationFormDefaultHeight() override { return 400; }
  // Gives null as long as makeDialog is unset.
  gridviews::TcxGridViewLayoutCustomizationForm* createDialog() { return makeDialog ? makeDialog() : nullptr; }
  gridviews::TcxGridLayoutCustomizationFormHelper helper;
  std::function<gridviews::TcxGridViewLayoutCustomizationForm*()> makeDialog;

 protected:
  void CustomizationChanged() override { helper.CustomizationChanged(); }
};

class X11LayoutTableView : public gridviews::TcxGridTableView {
  RTL_CLASS(X11LayoutTableView, gridviews::TcxGridTableView)

 public:
  using gridviews::TcxGridTableView::TcxGridTableView;

 protected:
  // The view builds its controller through this function, which is what makes the static_cast to
  // X11LayoutController in main valid.
  grid::TcxGridControllerClass GetControllerClass() override {
    return &grid::MakeGridController<X11LayoutController>;
  }
};

// Names the root's direct children in layout order by the grid item each one stands for. A child
// of another class, or one linked to no grid item, becomes "?", so a lost link shows up as a wrong
// order.
std::vector<std::string> x11RootOrder(layout::TdxLayoutContainer* AContainer) {
  std::vector<std::string> result;
  for (int i = 0; i < AContainer->Root()->Count(); ++i) {
    auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(AContainer->Root()->Items(i));
    result.push_back(item && item->GridViewItem() ? rtl::StringToUtf8(item->GridViewItem()->Name()) : "?");
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  testsupport::X11Session x11;
  if (!testsupport::StartGridOnX11(x11)) return 1;
  gridviews::cxGridTableViewUnitStart();
  // The layout units start in list order, ahead of the container unit, and are stopped in reverse
  // at the end.
  for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
  gridviews::cxGridViewLayoutContainerUnitStart();
  ui::Application->Initialize();
  {
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetCaption(u"Integrador layout dialog smoke");
    form->SetBounds(40, 40, 480, 320);
    auto* grid = rtl::Create<grid::TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 460, 280);
    auto* view = grid->CreateView<X11LayoutTableView>();
    view->SetName(u"tvOrders");
    grid->Levels()->Add()->SetGridView(view);
    std::vector<grid::TcxCustomGridTableItem*> columns;
    for (const char16_t* name : {u"colCustomer", u"colCity", u"colAmount"}) {
      gridviews::TcxGridColumn* column = view->CreateColumn();
      column->SetName(name);
      column->SetCaption(name);
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
      columns.push_back(column);
    }
    auto* container = rtl::Create<X11LayoutContainer>(view);
    // The font is filled in before Initialize, since GetDefaultFont hands out this very object.
    container->font.SetName(u"Tahoma");
    container->font.SetSize(8);
    container->Initialize();
    std::vector<TcxGridCustomLayoutItem*> items;
    for (grid::TcxCustomGridTableItem* column : columns) {
      auto* item = static_cast<TcxGridCustomLayoutItem*>(container->CreateItem(nullptr, container->Root()));
      item->SetIsUserDefined(false);
      // Ties the layout item to its column; x11RootOrder reads the column's name through this
      // link.
      item->SetGridViewItem(column);
      items.push_back(item);
    }
    form->Show();
    x11.Settle(2000);

    auto* controller = static_cast<X11LayoutController*>(view->Controller());
    bool clicked = false;
    // The lambdas hold main's locals by reference, so the dialog has to run and close inside this
    // block.
    controller->makeDialog = [&]() -> gridviews::TcxGridViewLayoutCustomizationForm* {
      auto* dialog = rtl::Create<X11LayoutDialog>(nullptr);
      dialog->edited = container;
      dialog->step = [&](X11LayoutDialog* d) {
        x11.Settle(1500);  // mapped and painted; bounded
        auto* edited = d->EditedContainer();
        edited->SaveToUndo();
        // Moves the first item to the last place: with three items, index 0 goes to index 2, and
        // colCustomer, colCity, colAmount becomes colCity, colAmount, colCustomer.
        edited->Root()->Items(0)->Move(edited->Root(), edited->Root()->Count() - 1);
        edited->Modified();
        const ui::TPoint ok = d->OkButton()->ClientToScreen(
            ui::TPoint{d->OkButton()->Width() / 2, d->OkButton()->Height() / 2});
        x11.Click(ok.x, ok.y);
        // Says only that the step got as far as sending the click. Whether the dialog closed and
        // saved is checked separately.
        clicked = true;
      };
      return dialog;
    };
    view->SetOnCustomization(rtl::TNotifyEvent::fromClosure(&clicked, [&](rtl::TObject*) {
      // Posted, not sent, so the step runs from the message loop and not inside this notification.
      // A notification that comes without an active customization or a form posts nothing.
      if (controller->Customization() && controller->helper.Form())
        win::PostMessageW(controller->helper.Form()->Handle(), kX11LayoutDialogStep, 0, 0);
    }));
    view->RunLayoutCustomizationForm();
    x11.Check(clicked, "the dialog showed and OK was clicked by XTest");
    x11.Check(!controller->Customization(), "the dialog closed");
    x11.Check(x11RootOrder(container) == std::vector<std::string>{"colCity", "colAmount", "colCustomer"},
              "OK gave the view's layout the edited order");
    // The copy back must reorder the existing items, not add or swap any: the count stays three
    // and the pointers kept from the start still belong to this container.
    bool same = container->AbsoluteItemCount() == 3;
    for (TcxGridCustomLayoutItem* item : items) same = same && item->Container() == container;
    x11.Check(same, "the view's layout keeps its own items");
    form->Free();
  }
  gridviews::cxGridViewLayoutContainerUnitStop();
  const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
  for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
  gridviews::cxGridTableViewUnitStop();
  grid::cxGridUnitsStop();
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
