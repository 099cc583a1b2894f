// Docking: controls that move into dock sites by a drag or by code, float
// in small windows of their own, and tell their site of their changes.
#include <algorithm>

#include "platform/rtl/except.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"
#include "platform/win/window.h"

namespace ui {

namespace {

// A plain function, so that its address can be the default value of FloatingDockSiteClass.
TWinControl* createDockForm(rtl::TComponent* owner) { return rtl::Create<TCustomDockForm>(owner); }

// The text up to its first line break (a caption shows one line).
String firstLine(const String& text) {
  const size_t end = text.find_first_of(u"\r\n");
  return end == String::npos ? text : text.substr(0, end);
}

// Left and Top count from the parent's client area; without a parent they are screen coordinates
// already.
TRect screenBounds(TControl* control) {
  const TPoint topLeft = control->Parent() ? control->Parent()->ClientToScreen(TPoint{control->Left(), control->Top()})
                                           : TPoint{control->Left(), control->Top()};
  return TRect{topLeft.x, topLeft.y, topLeft.x + control->Width(), topLeft.y + control->Height()};
}

}  // namespace

// ================================================================= TControl

bool TControl::Floating() const {
  // A control with no host counts as floating when it has no parent, as a top-level form does; a
  // docked one only when its host is a dock form.
  if (!hostDockSite_) return parent_ == nullptr;
  return dynamic_cast<TCustomDockForm*>(hostDockSite_) != nullptr;
}

TFloatingDockSiteClass TControl::FloatingDockSiteClass() const {
  return floatingDockSiteClass_ ? floatingDockSiteClass_ : &createDockForm;
}

void TControl::DoStartDock(std::unique_ptr<TDragDockObject>& dragObject) {
  if (onStartDock_) onStartDock_(this, dragObject);
  // The handler may supply its own object; otherwise a default one is made.
  if (!dragObject) dragObject.reset(rtl::Create<TDragDockObject>(this));
}

void TControl::DoEndDock(rtl::TObject* target, int x, int y) {
  if (onEndDock_) onEndDock_(this, target, x, y);
}

// Moves the control from one site's client list to another's, then places it. A null site means
// undocked, with neither host nor parent. The lists and the host change before DoDock, so code
// that runs during placing sees the new site.
void TControl::Dock(TWinControl* newDockSite, const TRect& rect) {
  // Walks from the new site up to its root; finding this control there would mean a cycle of
  // parents.
  for (TControl* c = newDockSite; c; c = c->Parent())
    if (c == this) throw rtl::EInvalidOperation(u"A control cannot be docked inside itself");
  TWinControl* previous = hostDockSite_;
  if (previous != newDockSite) {
    if (previous) std::erase(previous->dockClients_, this);
    if (newDockSite) newDockSite->dockClients_.push_back(this);
    hostDockSite_ = newDockSite;
  }
  // A copy, because DoDock takes the rectangle by non-const reference.
  TRect r = rect;
  try {
    DoDock(newDockSite, r);
  } catch (...) {
    // Not placed: the control stays with the site it had.
    if (previous != newDockSite) {
      if (newDockSite) std::erase(newDockSite->dockClients_, this);
      if (previous) previous->dockClients_.push_back(this);
      hostDockSite_ = previous;
    }
    throw;
  }
  // Told last, after the control is off its list and placed elsewhere: a dock form left with no
  // clients releases itself in this call.
  if (previous != newDockSite && previous) previous->DoRemoveDockClient(this);
}

void TControl::DoDock(TWinControl* newDockSite, TRect& rect) {
  if (newDockSite)
    newDockSite->DoAddDockClient(this, rect);
  else
    SetParent(nullptr);
}

bool TControl::dockByDrop(TDragDockObject* object, TWinControl* site, TPoint clientPos) {
  // Docking again into the site it is in does not undock it first.
  if (hostDockSite_ && hostDockSite_ != site && !hostDockSite_->DoUnDock(site, this)) return false;
  site->DockDrop(object, clientPos.x, clientPos.y);
  // DockDrop returns nothing, so success is read from where the control ended up.
  return hostDockSite_ == site;
}

bool TControl::ManualDock(TWinControl* newDockSite, TControl* dropControl, TAlign controlSide) {
  if (!newDockSite) return ManualFloat(screenBounds(this));
  // Docking by code builds the same object as a mouse drag and takes the same dockByDrop path, so
  // the sites' handlers run for both.
  TDragDockObject object(this);
  object.SetDropAlign(controlSide);
  object.SetDropOnControl(dropControl);
  const TRect client = newDockSite->ClientRect();
  const TPoint topLeft = newDockSite->ClientToScreen(TPoint{client.left, client.top});
  // The dock rectangle is kept in screen coordinates; CMDockClient turns it back into the site's
  // own.
  object.SetDockRect(TRect{topLeft.x, topLeft.y, topLeft.x + client.right - client.left,
                           topLeft.y + client.bottom - client.top});
  return dockByDrop(&object, newDockSite, TPoint{client.left, client.top});
}

namespace {
// Puts a floating window so that its client area's top-left corner is at
// `topLeft`, the client area `width` x `height`.
void placeClientArea(TWinControl* host, TPoint topLeft, int width, int height) {
  host->HandleNeeded();  // the frame around the client area is the window's
  host->SetClientWidth(width);
  host->SetClientHeight(height);
  const TPoint origin = host->ClientOrigin();
  // Shifts the window by the error of its client origin. A window at (100, 100) with client origin
  // (103, 122) and a target of (200, 200) moves to (197, 178).
  host->SetBounds(host->Left() - (origin.x - topLeft.x), host->Top() - (origin.y - topLeft.y), host->Width(),
                  host->Height());
}
}  // namespace

bool TControl::ManualFloat(const TRect& screenPos) {
  // An inverted rectangle gives a size of zero, not a negative one.
  const int width = std::max(0, screenPos.right - screenPos.left);
  const int height = std::max(0, screenPos.bottom - screenPos.top);
  const TPoint topLeft{screenPos.left, screenPos.top};
  // Floating alone in its window already: the window moves.
  if (auto* form = dynamic_cast<TCustomDockForm*>(hostDockSite_); form && form->DockClientCount() == 1) {
    placeClientArea(form, topLeft, width, height);
    return true;
  }
  // The null target tells the site's handler that no other site is receiving the control; a
  // refusal leaves everything as it was.
  if (hostDockSite_ && !hostDockSite_->DoUnDock(nullptr, this)) return false;
  // Made without an owner, so it is freed here on failure; once docked into, a dock form releases
  // itself when its last client leaves.
  TWinControl* host = FloatingDockSiteClass()(nullptr);
  try {
    host->SetBounds(screenPos.left, screenPos.top, width, height);
    placeClientArea(host, topLeft, width, height);
    Dock(host, TRect{0, 0, width, height});
  } catch (...) {
    host->Free();
    throw;
  }
  // Caption and visibility are copied once here; later changes reach a dock form as
  // CM_DOCKNOTIFICATION. Showing comes last, when the window is placed and filled.
  host->SetText(firstLine(GetText()));
  host->SetVisible(Visible());
  return true;
}

// Leaves without asking the site, unlike DoUnDock. The link is cleared on both sides before the
// site is told, so the site already counts without this control. A second call does nothing.
void TControl::leaveDockSite() {
  TWinControl* site = hostDockSite_;
  if (!site) return;
  hostDockSite_ = nullptr;
  std::erase(site->dockClients_, this);
  if (!site->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) site->DoRemoveDockClient(this);
}

// ================================================================= TWinControl

void TWinControl::GetSiteInfo(TControl* client, TRect& influenceRect, TPoint mousePos, bool& canDock) {
  if (onGetSiteInfo_) onGetSiteInfo_(this, client, influenceRect, mousePos, canDock);
}

void TWinControl::PositionDockRect(TDragDockObject* source) {
  const TRect client = ClientRect();
  const TPoint topLeft = ClientToScreen(TPoint{client.left, client.top});
  TRect r{topLeft.x, topLeft.y, topLeft.x + client.right - client.left, topLeft.y + client.bottom - client.top};
  // An edge alignment takes half the client area: for a site at {100, 100, 500, 400}, alRight
  // gives {300, 100, 500, 400}. Other alignments take all of it.
  const int halfWidth = (r.right - r.left) / 2, halfHeight = (r.bottom - r.top) / 2;
  switch (source->DropAlign()) {
    case alLeft: r.right = r.left + halfWidth; break;
    case alRight: r.left = r.right - halfWidth; break;
    case alTop: r.bottom = r.top + halfHeight; break;
    case alBottom: r.top = r.bottom - halfHeight; break;
    default: break;
  }
  source->SetDockRect(r);
}

void TWinControl::DockOver(TDragDockObject* source, int x, int y, TDragState state, bool& accept) {
  // Set before the handler runs, so that the handler can read the rectangle or replace it.
  PositionDockRect(source);
  DoDockOver(source, x, y, state, accept);
}

void TWinControl::DoDockOver(TDragDockObject* source, int x, int y, TDragState state, bool& accept) {
  if (onDockOver_) onDockOver_(this, source, x, y, state, accept);
}

void TWinControl::DockDrop(TDragDockObject* source, int x, int y) {
  TPoint at{x, y};
  // The message carries a pointer to a local, which works because Perform returns only after the
  // message is handled.
  Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(source), reinterpret_cast<LPARAM>(&at));
  // The drop event is raised only if the control really landed here; a handler of the message may
  // have left it elsewhere.
  if (source->Control() && source->Control()->HostDockSite() == this) DoDockDrop(source, x, y);
}

void TWinControl::DoDockDrop(TDragDockObject* source, int x, int y) {
  if (onDockDrop_) onDockDrop_(this, source, x, y);
}

void TWinControl::CMDockClient(TMessage& m) {
  auto* source = reinterpret_cast<TDragDockObject*>(m.WParam);
  TControl* control = source ? source->Control() : nullptr;
  if (!control) return;
  const TRect screen = source->DockRect();
  const TPoint topLeft = ScreenToClient(TPoint{screen.left, screen.top});
  control->Dock(this, TRect{topLeft.x, topLeft.y, topLeft.x + screen.right - screen.left,
                            topLeft.y + screen.bottom - screen.top});
  // Aligned after Dock, when this site is already the parent that the alignment refers to.
  control->SetAlign(source->DropAlign());
  m.Result = 1;
}

// Asks whether the client may go and sends CM_UNDOCKCLIENT only if so. The client list is not
// touched here; Dock changes it afterwards.
bool TWinControl::DoUnDock(TWinControl* newTarget, TControl* client) {
  bool allow = true;
  if (onUnDock_) onUnDock_(this, client, newTarget, allow);
  if (allow) Perform(CM_UNDOCKCLIENT, reinterpret_cast<WPARAM>(newTarget), reinterpret_cast<LPARAM>(client));
  return allow;
}

void TWinControl::DoAddDockClient(TControl* client, const TRect& rect) {
  // The parent comes first, since the rectangle is in this site's client coordinates.
  client->SetParent(this);
  client->SetBoundsRect(rect);
}

void TWinControl::DoRemoveDockClient(TControl*) {
  // Lets the remaining aligned children take up the freed space; pointless while the site is being
  // destroyed.
  if (!ComponentState().contains(rtl::TComponentStateItem::csDestroying)) Realign();
}

// ================================================================= TCustomDockForm

TCustomDockForm::TCustomDockForm(rtl::TComponent* owner) : TCustomForm(owner) {
  SetBorderStyle(bsToolWindow);
  SetDockSite(true);
}

// Refuses drags, so the search for a dock site passes over a floating window although DockSite is
// set. ManualFloat docks into it directly and does not ask.
void TCustomDockForm::GetSiteInfo(TControl*, TRect&, TPoint, bool& canDock) { canDock = false; }

void TCustomDockForm::DoAddDockClient(TControl* client, const TRect& rect) {
  TCustomForm::DoAddDockClient(client, rect);
  // The control fills the window and so follows its resizing.
  client->SetAlign(alClient);
}

void TCustomDockForm::DoRemoveDockClient(TControl* client) {
  TCustomForm::DoRemoveDockClient(client);
  if (DockClientCount() == 0 && !ComponentState().contains(rtl::TComponentStateItem::csDestroying)) {
    Hide();
    // Release puts off the deletion until pending message handling is done, as this can run inside
    // a handler of the form or its client; Hide removes the window from view at once.
    Release();
  }
}

void TCustomDockForm::WndProc(TMessage& m) {
  // Keeps the window's caption and visibility in step with its client, then passes the message on
  // to the base class like the rest.
  if (m.Msg == CM_DOCKNOTIFICATION) {
    auto* client = reinterpret_cast<TControl*>(m.WParam);
    const auto* rec = reinterpret_cast<const TDockNotifyRec*>(m.LParam);
    if (client && rec) {
      if (rec->ClientMsg == CM_TEXTCHANGED) SetText(firstLine(client->Text()));
      if (rec->ClientMsg == CM_VISIBLECHANGED) SetVisible(client->Visible());
    }
  }
  TCustomForm::WndProc(m);
}

}  // namespace ui
