// The most-recently-used edit: the history of entered texts and its
// ellipsis button.
#include "lib/editors/cxMRUEdit.h"

#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/variant.h"
#include "platform/win/win.h"

namespace editors {

using rtl::ScopeExit;

// ---- properties -----------------------------------------------------------------------------------

void TcxCustomMRUEditProperties::AfterConstruction() {
  // The base step comes first, because the code below takes the button it adds to be number 1,
  // next to one the base has made.
  TcxCustomComboBoxProperties::AfterConstruction();
  BeginUpdate();
  // The guard closes the update on every way out, an exception included.
  ScopeExit done([&] { EndUpdate(false); });
  auto* buttons = static_cast<TcxEditButtons*>(Buttons());
  buttons->Add();
  SetGlyphButtonIndex(1);
  buttons->Items(1)->SetKind(TcxEditButtonKind::bkEllipsis);
  buttons->Items(1)->SetDefault(true);
  SetDropDownListStyle(TcxEditDropDownListStyle::lsEditList);
  SetMRUMode(true);
}

TcxCustomEditClass TcxCustomMRUEditProperties::GetContainerClass() { return cxEditClassOf<TcxMRUEdit>(); }

void TcxCustomMRUEditProperties::SetMaxItemCount(int Value) {
  // Clamped before the comparison, so that -5 given while the maximum is 0 counts as no change.
  Value = std::max(Value, 0);
  if (Value == FMaxItemCount) return;
  FMaxItemCount = Value;
  // The list is cut before Changed reports, so listeners find it within the new limit. Going from
  // 10 to 3 with five items deletes index 4, then index 3, with an event for each.
  CheckItemCount();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (Value == FShowEllipsis) return;
  FShowEllipsis = Value;
  rtl::UpdateScope done(*this);
  // The button collection can be edited, so button 1 may be gone. The glyph index follows the
  // ellipsis: 1 while it is shown, else 0.
  if (Buttons()->Count() > 1) Buttons()->Items(1)->SetVisible(Value);
  SetGlyphButtonIndex(Value ? 1 : 0);
}

void TcxCustomMRUEditProperties::DoDeleteLookupItem(int AIndex) {
  if (OnDeleteLookupItem) OnDeleteLookupItem(this, AIndex);
}

void TcxCustomMRUEditProperties::DoOnNewLookupDisplayText(const String& AText) {
  if (OnNewLookupDisplayText) OnNewLookupDisplayText(this, AText);
}

void TcxCustomMRUEditProperties::CheckItemCount() {
  if (FMaxItemCount <= 0) return;
  rtl::TStringList* items = Items();
  while (items->Count() > FMaxItemCount) {
    // New texts go in at index 0, so the last item is the one unused for longest. The event comes
    // before the deletion, while the handler can still read the item at that index.
    const int last = items->Count() - 1;
    DoDeleteLookupItem(last);
    // A handler may have shortened the list itself.
    if (last < items->Count()) items->Delete(last);
  }
}

void TcxCustomMRUEditProperties::InternalAddItem(const String& AText, bool ARaiseEvent) {
  if (AText.empty()) return;
  rtl::TStringList* items = Items();
  const int index = items->IndexOf(AText);
  // A text already on top changes nothing, so this leaves before the update scope opens and no
  // event is raised.
  if (index == 0) return;
  rtl::UpdateScope done(*this);
  if (index > 0) {
    // A move keeps the count, so no trimming is needed and the text does not count as new.
    items->Move(index, 0);
    return;
  }
  // The handler runs before the insertion and does not yet find the text in the list. With a
  // maximum of 3 and the items a, b, c, adding d gives d, a, b, c, and CheckItemCount then drops
  // c.
  if (ARaiseEvent) DoOnNewLookupDisplayText(AText);
  items->Insert(0, AText);
  CheckItemCount();
}

void TcxCustomMRUEditProperties::DoAssign(TcxCustomEditProperties* AProperties) {
  TcxCustomComboBoxProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomMRUEditProperties*>(AProperties);
  if (!source) return;
  // Copied straight into the fields and not through the setters, so these lines neither trim the
  // list nor touch the buttons.
  FMaxItemCount = source->FMaxItemCount;
  FShowEllipsis = source->FShowEllipsis;
  OnButtonClick = source->OnButtonClick;
  OnDeleteLookupItem = source->OnDeleteLookupItem;
}

void TcxCustomMRUEditProperties::DoUpdate(TcxCustomEditProperties* AProperties) {
  // The direction is the reverse of DoAssign: this object's items go into the argument.
  if (auto* other = dynamic_cast<TcxCustomMRUEditProperties*>(AProperties)) other->SetItems(Items());
}

void TcxMRUEditProperties::Published(rtl::PropTable<TcxMRUEditProperties>& p) {
  using P = TcxMRUEditProperties;
  cxPublishTextEditProperties(p, true, false);
  cxPublishDropDownEditEntries(p);
  p.Object("LookupItems", &P::ItemsValue, &P::SetItemsValue);
  p.Int("MaxItemCount", &P::MaxItemCount, &P::SetMaxItemCount).Default(0);
  p.Bool("ShowEllipsis", &P::ShowEllipsis, &P::SetShowEllipsis).Default(true);
  p.Int("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(cxEditDefaultDropDownPageRowCount);
  p.Bool("ImmediateDropDownWhenKeyPressed", &P::ImmediateDropDownWhenKeyPressed,
         &P::SetImmediateDropDownWhenKeyPressed)
      .Default(true);
}

// ---- the control ----------------------------------------------------------------------------------

void TcxCustomMRUEdit::AddItem(const String& AText) {
  if (AText.empty()) return;
  TcxCustomMRUEditProperties* properties = ActiveProperties();
  // A new text is announced here through the editor, before it enters the list. That is why
  // InternalAddItem is called with false below: with true the event would be raised again.
  if (properties->Items()->IndexOf(AText) == -1) {
    // The new text's handler may free this editor, its items with it.
    ui::TControlWatch watch(this);
    DoOnNewLookupDisplayText(AText);
    if (!watch.Alive()) return;
  }
  properties->InternalAddItem(AText, false);
  // The items moved under the lookup data: its current item is the text's
  // again, else a later Enter would select what now stands at the old place.
  rtl::TStringList* items = properties->Items();
  // If the text stood at index 3 and was current, the key is still 3 after the move and is set to
  // 0 here. The test of string 0 covers a list that handlers have changed meanwhile.
  if (TcxCustomTextEditLookupData* lookup = LookupData();
      lookup && lookup->CurrentKey() != 0 && items->Count() > 0 && items->Strings(0) == AText)
    lookup->SetCurrentKey(Variant(0));
}

void TcxCustomMRUEdit::DoButtonClick(int AButtonVisibleIndex) {
  // Each handler may free this editor.
  ui::TControlWatch watch(this);
  TcxCustomComboBox::DoButtonClick(AButtonVisibleIndex);
  if (!watch.Alive()) return;
  TcxCustomEditButtons* buttons = ActiveProperties()->Buttons();
  // The count is tested before Items(1) is touched. A click on another button, or with the
  // ellipsis hidden, ends here.
  if (AButtonVisibleIndex != 1 || buttons->Count() < 2 || !buttons->Items(1)->Visible()) return;
  if (Properties()->OnButtonClick) Properties()->OnButtonClick(this);
  if (!watch.Alive()) return;
  // The editor's own handler has run by now; the shared settings' handler follows. Without a
  // repository item both calls may give the same object, whose handler would then run twice.
  if (RepositoryItem() && ActiveProperties()->OnButtonClick) ActiveProperties()->OnButtonClick(this);
}

void TcxCustomMRUEdit::PropertiesChanged(TcxCustomEditProperties* AProperties) {
  TcxCustomMRUEditProperties* properties = ActiveProperties();
  const int index = properties->GlyphButtonIndex();
  if (index >= 0 && index < properties->Buttons()->Count()) {
    TcxCustomEditButton* button = properties->Buttons()->Items(index);
    // The kind is set on the very properties whose change is being handled, hence the lock around
    // it. The lock is released before the base method runs.
    properties->LockUpdate(true);
    ScopeExit unlock([&] { properties->LockUpdate(false); });
    if (button->HasGlyph())
      button->SetKind(TcxEditButtonKind::bkGlyph);
    else
      button->SetKind(index == 1 ? TcxEditButtonKind::bkEllipsis : TcxEditButtonKind::bkDown);
  }
  TcxCustomComboBox::PropertiesChanged(AProperties);
}

void TcxCustomMRUEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Enter stores the text before the base handles the key; Alt+Enter goes to the base without
  // touching the history.
  if (Key == win::VK_RETURN && !Shift.contains(ui::ssAlt)) {
    IcxTextEditLookupData* lookup = ILookupData();
    // A row picked in the open list is added when it is selected.
    // The new text's handler may free this editor: the key is then taken.
    ui::TControlWatch watch(this);
    if (!(DroppedDown() && lookup && lookup->GetSelectedItem() != -1)) AddItem(Text());
    if (!watch.Alive()) {
      Key = 0;
      return;
    }
  }
  TcxCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomMRUEdit::HandleSelectItem(rtl::TObject* Sender) {
  // The change of the picked item may free this editor.
  ui::TControlWatch watch(this);
  TcxCustomComboBox::HandleSelectItem(Sender);
  // The base has to run first, since Text() must already be the picked row. No text is added while
  // FLookupItemsScrolling is set, so the list keeps its order then, nor when DoEditing refuses the
  // edit.
  if (watch.Alive() && !FLookupItemsScrolling && DoEditing()) AddItem(Text());
}

void TcxCustomMRUEdit::InternalValidateDisplayValue(const Variant& ADisplayValue) {
  ui::TControlWatch watch(this);
  // The text enters the history before the base validates it, so it is stored whatever the base
  // decides. The base is skipped if a handler freed the editor.
  AddItem(Text());
  if (watch.Alive()) TcxCustomComboBox::InternalValidateDisplayValue(ADisplayValue);
}

void TcxMRUEdit::Published(rtl::PropTable<TcxMRUEdit>& p) {
  using E = TcxMRUEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Str("Text", &E::Text, &E::SetText);
}

// ---- the unit -------------------------------------------------------------------------------------

void cxMRUEditUnitStart() {
  GetRegisteredEditProperties()->Register(&TcxMRUEditProperties::classInfo(),
                                          core::cxGetResourceString(&scxSEditRepositoryMRUItem));
  // The container class is registered under the custom properties class, while the other
  // registrations use the final one. cxMRUEditUnitStop must name the same classes.
  RegisterEditContainerClass(&TcxCustomMRUEditProperties::classInfo(), cxEditClassOf<TcxMRUEdit>());
  FilterEditsController()->Register(&TcxMRUEditProperties::classInfo(), TcxFilterTextEditHelper::Instance());
  rtl::RegisterClasses(
      {&TcxEditRepositoryMRUItem::classInfo(), &TcxMRUEdit::classInfo(), &TcxMRUEditProperties::classInfo()});
}

void cxMRUEditUnitStop() {
  // Undone in the reverse order of the registrations above.
  FilterEditsController()->Unregister(&TcxMRUEditProperties::classInfo(), TcxFilterTextEditHelper::Instance());
  UnregisterEditContainerClass(&TcxCustomMRUEditProperties::classInfo());
  GetRegisteredEditProperties()->Unregister(&TcxMRUEditProperties::classInfo());
}

}  // namespace editors
