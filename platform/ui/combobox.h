#pragma once
// The class library's combo box: a native "EDIT" child for the text and a
// drop-down button beside it, and a native "LISTBOX" popup for the items
// (both watched through their window procedures: the popup's notifications
// go to the form that owns it). Opening the list sends the combo box
// CN_COMMAND CBN_DROPDOWN first, closing it CBN_CLOSEUP; picking an item
// (release on it, or Enter) sets ItemIndex and the text and sends
// CBN_SELCHANGE.
#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"
#include "platform/rtl/owned.h"

namespace ui {

class TCustomCombo : public TCustomControl {
  RTL_CLASS(TCustomCombo, TCustomControl)

 public:
  explicit TCustomCombo(rtl::TComponent* owner);
  ~TCustomCombo() override;

  rtl::TStrings* Items() const { return items_.get(); }
  void SetItems(rtl::TStrings* value) { items_->Assign(value); }
  // -1: no item; setting it shows the item's text.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool value);
  // The rows the open list shows at most.
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value) { dropDownCount_ = value < 1 ? 1 : value; }
  // True while the combo box handles its own drop-down notification (the
  // list is about to open; OnDropDown runs now).
  bool DroppingDown() const { return droppingDown_; }
  // The text the edit shows (typed, or the picked item's).
  String EditText();

  win::HWND EditHandle() const { return edit_; }
  win::HWND ListHandle() const { return list_; }
  // The drop-down button's rectangle in client coordinates.
  TRect ButtonRect();

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(const TNotifyEvent& v) { onChange_ = v; }
  const TNotifyEvent& OnDropDown() const { return onDropDown_; }
  void SetOnDropDown(const TNotifyEvent& v) { onDropDown_ = v; }
  const TNotifyEvent& OnCloseUp() const { return onCloseUp_; }
  void SetOnCloseUp(const TNotifyEvent& v) { onCloseUp_ = v; }
  const TNotifyEvent& OnSelect() const { return onSelect_; }
  void SetOnSelect(const TNotifyEvent& v) { onSelect_ = v; }

  void Dispatch(void* message) override;
  // Color and ParentColor, read by name (layout adapters, streaming).
  static void Published(rtl::PropTable<TCustomCombo>& p);

 protected:
  virtual void DropDown();
  virtual void CloseUp();
  virtual void Select();
  virtual void Change();
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& message) override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;

 private:
  static win::LRESULT listProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  static win::LRESULT editProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  // Keys the edit hands over: F4, Alt+Down/Up, Up/Down, Enter and Escape.
  bool editKey(win::WPARAM key, bool alt);
  void placeEdit();
  void releaseEdit();
  void fillList();
  void pick(int index);
  void itemsChanged(rtl::TObject* sender);

  rtl::OwnedPtr<rtl::TStringList> items_;
  int itemIndex_ = -1;
  int dropDownCount_ = 8;
  bool droppedDown_ = false;
  bool droppingDown_ = false;
  bool settingText_ = false;
  win::HWND edit_ = nullptr;
  win::HWND list_ = nullptr;
  win::WNDPROC editDefProc_ = nullptr;
  win::WNDPROC listDefProc_ = nullptr;
  TNotifyEvent onChange_, onDropDown_, onCloseUp_, onSelect_;
};

class TComboBox : public TCustomCombo {
  RTL_CLASS(TComboBox, TCustomCombo)

 public:
  explicit TComboBox(rtl::TComponent* owner) : TCustomCombo(owner) {}
};

}  // namespace ui
