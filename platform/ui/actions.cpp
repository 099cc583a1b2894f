/*
 * Runs commands on behalf of controls and keeps the linked controls in step with each command's
 * properties. A trigger goes from the link to the action, which checks list state and Enabled,
 * then offers itself to the list's handler before its own. A property change goes the other way:
 * links get the new value through their typed setter, the action stores it, and Change announces
 * it. Link and action point at each other, as do action and list, so both halves are changed
 * together in RegisterChanges/UnRegisterChanges and AddAction/RemoveAction. These pointers are
 * raw; destructors and free notifications clear them.
 */
#include "platform/ui/actions.h"

#include <algorithm>

#include "platform/rtl/except.h"
#include "platform/ui/image_list.h"

namespace ui {

// ---- TBasicActionLink ----------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* value) {
  if (value == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  // RegisterChanges sets the pointer again, so a null value simply leaves the link without an
  // action.
  action_ = nullptr;
  if (value) value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(rtl::TComponent* target) {
  if (!action_) return false;
  action_->SetActionComponent(target);
  // A destructor does the reset so that it also happens when the handler throws. It reads the
  // link, which must therefore outlive the handler.
  struct Reset {
    TBasicActionLink* link;
    // The action may have gone inside its handler; then it is null here.
    ~Reset() {
      if (link->action_) link->action_->SetActionComponent(nullptr);
    }
  } reset{this};
  return action_->Execute();
}

bool TBasicActionLink::Update() { return action_ && action_->Update(); }

void TBasicActionLink::Change() {
  if (onChange_) onChange_(this);
}

// ---- TBasicAction ------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
  while (!clients_.empty()) clients_.back()->SetAction(nullptr);
}

// True means that a handler was assigned and ran, not that it achieved anything.
bool TBasicAction::Execute() {
  if (!onExecute_) return false;
  onExecute_(this);
  return true;
}

bool TBasicAction::Update() {
  if (!onUpdate_) return false;
  onUpdate_(this);
  return true;
}

// The free notification lets Notification clear the pointer if the component is destroyed while it
// is still recorded here.
void TBasicAction::SetActionComponent(rtl::TComponent* value) {
  if (value == actionComponent_) return;
  if (actionComponent_) actionComponent_->RemoveFreeNotification(this);
  actionComponent_ = value;
  if (value) value->FreeNotification(this);
}

void TBasicAction::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == actionComponent_) actionComponent_ = nullptr;
}

void TBasicAction::SetOnExecute(const TNotifyEvent& value) {
  if (value == onExecute_) return;
  // Links hear of the new handler while OnExecute still returns the old one, so an override can
  // compare its client's handler with the old value.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(clients_)) link->SetOnExecute(value);
  onExecute_ = value;
  Change();
}

// Registering twice keeps one entry. A link's previous action is not told here; SetAction leaves
// it first.
void TBasicAction::RegisterChanges(TBasicActionLink* link) {
  if (!link) return;
  if (std::find(clients_.begin(), clients_.end(), link) == clients_.end()) clients_.push_back(link);
  link->action_ = this;
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  std::erase(clients_, link);
  // The check keeps a link that already belongs to another action attached to it.
  if (link && link->action_ == this) link->action_ = nullptr;
}

void TBasicAction::Change() {
  if (onChange_) onChange_(this);
  // A copy: a client may leave the action while it hears of the change.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(clients_))
    if (std::find(clients_.begin(), clients_.end(), link) != clients_.end()) link->Change();
}

// ---- TContainedAction ------------------------------------------------------------------------

TContainedAction::~TContainedAction() {
  if (actionList_) actionList_->RemoveAction(this);
}

bool TContainedAction::Execute() {
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// RemoveAction and AddAction set the back pointer, and each fires its own list's Change, so a move
// notifies both lists.
void TContainedAction::SetActionList(TCustomActionList* value) {
  if (value == actionList_) return;
  if (actionList_) actionList_->RemoveAction(this);
  if (value) value->AddAction(this);
}

void TContainedAction::SetCategory(const String& value) {
  if (value == category_) return;
  category_ = value;
  Change();
  if (actionList_) actionList_->Change();
}

int TContainedAction::Index() const {
  if (!actionList_) return -1;
  const auto& list = actionList_->actions_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// An action without a list is left alone. With A, B, C, D, moving A to 2 erases it first (B, C, D)
// and inserts at 2, giving B, C, A, D. An index of 9 is clamped to 3, which after the erase is the
// end and still a valid insert position.
void TContainedAction::SetIndex(int value) {
  const int current = Index();
  if (current < 0 || value == current) return;
  auto& list = actionList_->actions_;
  value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
  list.erase(list.begin() + current);
  list.insert(list.begin() + value, this);
  actionList_->Change();
}

rtl::TComponent* TContainedAction::GetParentComponent() const { return actionList_; }

void TContainedAction::SetParentComponent(rtl::TComponent* value) {
  // A parent that is not an action list, null included, leaves the current list in place.
  if (auto* list = dynamic_cast<TCustomActionList*>(value)) SetActionList(list);
}

// ---- TCustomAction ------------------------------------------------------------------------------

TCustomAction::TCustomAction(rtl::TComponent* owner) : TContainedAction(owner) {}

bool TCustomAction::Execute() {
  TCustomActionList* list = ActionList();
  // Both suspended states stop here, before OnUpdate or AutoCheck can have an effect.
  if (list && list->State() != TActionListState::asNormal) return false;
  // OnUpdate may change Enabled, so it has to run before the test below.
  Update();
  if (!enabled_) return false;
  // With GroupIndex 0 each run toggles Checked. With GroupIndex 2 an unchecked action becomes
  // checked, but a checked one stays so, as in a radio group.
  if (autoCheck_ && (!checked_ || groupIndex_ == 0)) SetChecked(!checked_);
  return TContainedAction::Execute();
}

namespace {
// Calls `set` on every client link that is a TActionLink.
template <class F>
void forEachActionLink(const std::vector<TBasicActionLink*>& clients, F set) {
  // Iterates over a copy because a setter may detach its link and so change the client list.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(clients))
    if (auto* al = dynamic_cast<TActionLink*>(link)) set(al);
}
}  // namespace

void TCustomAction::SetCaption(const String& value) {
  if (value == caption_) return;
  // Links are called before the field is stored, so Caption still gives the old value for them to
  // compare with. The other property setters keep the same order.
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetCaption(value); });
  caption_ = value;
  Change();
}

void TCustomAction::SetChecked(bool value) {
  // The flag stops a control that receives the value from setting it back on this action. It stays
  // up through Change, so handlers called there cannot alter Checked either.
  if (checking_ || value == checked_) return;
  checking_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{checking_};
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetChecked(value); });
  checked_ = value;
  // This action is already checked when the others are cleared, so handlers can briefly see two
  // checked. The nested calls pass false and skip this block, which ends the recursion after one
  // level.
  if (value && groupIndex_ > 0 && ActionList()) {
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool value) {
  if (value == enabled_) return;
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetEnabled(value); });
  enabled_ = value;
  Change();
}

void TCustomAction::SetVisible(bool value) {
  if (value == visible_) return;
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetVisible(value); });
  visible_ = value;
  Change();
}

void TCustomAction::SetHint(const String& value) {
  if (value == hint_) return;
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetHint(value); });
  hint_ = value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
  if (value == shortCut_) return;
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetShortCut(value); });
  shortCut_ = value;
  Change();
}

void TCustomAction::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetImageIndex(value); });
  imageIndex_ = value;
  Change();
}

void TCustomAction::SetGroupIndex(int value) {
  if (value == groupIndex_) return;
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetGroupIndex(value); });
  groupIndex_ = value;
  Change();
}

void TCustomAction::SetHelpContext(int value) {
  if (value == helpContext_) return;
  forEachActionLink(Clients(), [&](TActionLink* l) { l->SetHelpContext(value); });
  helpContext_ = value;
  Change();
}

// ---- TActionLink ----------------------------------------------------------------------------------

TCustomAction* TActionLink::customAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// The base rule for all these queries: linked when the action is a TCustomAction, and false when
// there is no action. A control's link can override them with a stricter test.
bool TActionLink::IsCaptionLinked() { return customAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return customAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return customAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return customAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return customAction() != nullptr; }
bool TActionLink::IsHintLinked() { return customAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return customAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return customAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return customAction() != nullptr; }

// ---- TCustomActionList ----------------------------------------------------------------------------

TCustomActionList::~TCustomActionList() {
  // The list frees its actions, as on the platform (they leave their owner).
  while (!actions_.empty()) {
    TContainedAction* victim = actions_.back();
    victim->Free();
    // An action's destructor normally takes it off the list through RemoveAction. This pop covers
    // one that is still last, which would otherwise keep the loop from ending.
    if (!actions_.empty() && actions_.back() == victim) actions_.pop_back();
  }
}

TContainedAction* TCustomActionList::Actions(int index) const {
  if (index < 0 || index >= ActionCount()) rtl::ListIndexError(index);
  return actions_[static_cast<std::size_t>(index)];
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
  // Starting from false lets the action's own handler run when the list has none or its handler
  // leaves the flag alone.
  bool handled = false;
  if (onExecute_) onExecute_(action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (onUpdate_) onUpdate_(action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(rtl::Word key, TShiftState shift) { return IsShortCut(ui::ShortCut(key, shift)); }

bool TCustomActionList::IsShortCut(TShortCut shortCut) {
  // scNone is the default of actions without a shortcut, so searching for it would run the first
  // of those.
  if (shortCut == scNone || state_ == TActionListState::asSuspended) return false;
  // The first match decides: if it returns false, later actions with the same shortcut are not
  // tried. The copy allows the handler to change the list.
  for (TContainedAction* contained : std::vector<TContainedAction*>(actions_)) {
    auto* action = dynamic_cast<TCustomAction*>(contained);
    if (!action) continue;
    const auto& more = action->SecondaryShortCuts();
    if (action->ShortCut() == shortCut || std::find(more.begin(), more.end(), shortCut) != more.end())
      return action->HandleShortCut();
  }
  return false;
}

void TCustomActionList::SetState(TActionListState value) {
  if (value == state_) return;
  state_ = value;
  Change();
}

void TCustomActionList::GetChildren(rtl::TGetChildProc proc, rtl::TComponent* root) {
  // Only actions owned by root are passed on. This walks the live list, so proc must not add or
  // remove actions.
  for (TContainedAction* action : actions_)
    if (action->Owner() == root) proc(action);
}

// There is no duplicate check; SetActionList calls this only after the action has left its old
// list.
void TCustomActionList::AddAction(TContainedAction* action) {
  actions_.push_back(action);
  action->actionList_ = this;
  action->FreeNotification(this);
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it == actions_.end()) return;
  actions_.erase(it);
  // Both sides are unlinked before Change, so its handler sees a consistent list.
  action->actionList_ = nullptr;
  action->RemoveFreeNotification(this);
  Change();
}

void TCustomActionList::Change() {
  if (onChange_) onChange_(this);
}

void TCustomActionList::SetImages(TCustomImageList* value) {
  if (images_ == value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  // Needed so that Notification can forget the images when they are freed first.
  if (images_) images_->FreeNotification(this);
  Change();
}

void TCustomActionList::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove) {
    if (component == images_) images_ = nullptr;
    // Drops the entry without calling Change, unlike RemoveAction.
    if (auto* action = dynamic_cast<TContainedAction*>(component)) std::erase(actions_, action);
  }
}

}  // namespace ui
