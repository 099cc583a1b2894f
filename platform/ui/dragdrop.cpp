// Drag and drop between controls: the drag loop and the drag hooks of
// TControl.
#include "platform/ui/dragdrop.h"

#include <cstdint>
#include <cstdlib>
#include <exception>

#include "platform/rtl/scoped.h"
#include "platform/ui/forms.h"
#include "platform/ui/image_list.h"
#include "platform/ui/mouse.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace ui {

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

void TDragObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

void TDragObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}

TDragImageList* TBaseDragControlObject::GetDragImages() { return control_ ? control_->GetDragImages() : nullptr; }

TCursor TDragControlObject::GetDragCursor(bool accepted, int x, int y) {
  if (accepted && Control()) return Control()->DragCursor();
  return TBaseDragControlObject::GetDragCursor(accepted, x, y);
}

TDragDockObject::TDragDockObject(TControl* control) : TBaseDragControlObject(control) {}

TDragDockObject::~TDragDockObject() = default;

win::HWND TDragDockObject::FrameWindow() const { return frame_ ? frame_->Handle() : nullptr; }

TCursor TDragDockObject::GetDragCursor(bool, int, int) { return crDefault; }

namespace {
constexpr int kDockFrameWidth = 3;
constexpr std::uint32_t kDockFrameColour = 0xFF404040;  // opaque dark grey, BGRA
}  // namespace

// The frame is a drag window whose picture is a border with a transparent
// middle: what lies under the rectangle stays visible.
void TDragDockObject::showFrame() {
  const int width = dockRect_.right - dockRect_.left, height = dockRect_.bottom - dockRect_.top;
  if (width <= 0 || height <= 0) {
    hideFrame();
    return;
  }
  if (!frame_) frame_ = std::make_unique<TDragImageWindow>();
  const bool resized = !frame_->Visible() || width != frameRect_.right - frameRect_.left ||
                       height != frameRect_.bottom - frameRect_.top;
  if (resized) {
    gdi::ImageBGRA picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (x < kDockFrameWidth || y < kDockFrameWidth || x >= width - kDockFrameWidth ||
            y >= height - kDockFrameWidth)
          picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
              kDockFrameColour;
    frame_->SetPicture(picture);
  }
  frame_->MoveTo(TPoint{dockRect_.left, dockRect_.top});
  frameRect_ = dockRect_;
  if (!frame_->Visible()) frame_->Show();
}

void TDragDockObject::hideFrame() {
  if (frame_) frame_->Hide();
}

// One running drag. Only one runs at a time: the loop holds the capture.
class DragSession {
 public:
  DragSession(TControl* source, win::HWND captureWnd, TPoint start, int threshold)
      : source_(source),
        captureWnd_(captureWnd),
        start_(start),
        threshold_(threshold),
        dock_(source->DragKind() == dkDock) {}

  static DragSession* active;

  bool Start() {
    if (dock_) {
      std::unique_ptr<TDragDockObject> dockObject;
      source_->DoStartDock(dockObject);
      if (!sourceAlive_ || !dockObject) return false;
      // Where the pointer holds the control, for the floating rectangle.
      grab_ = source_->ScreenToClient(start_);
      dockObject_ = dockObject.get();
      object_ = std::move(dockObject);
    } else {
      source_->DoStartDrag(object_);
    }
    if (!sourceAlive_) return false;
    if (!object_) return false;
    started_ = true;
    // The images are the source's; they stay with it until its DoEndDrag.
    images_ = object_->GetDragImages();
    if (images_ && !images_->BeginDrag(nullptr, start_.x, start_.y)) images_ = nullptr;
    return true;
  }

  void Run(bool immediate) {
    if (immediate && !Start()) return;
    win::SetCapture(captureWnd_);
    rtl::ScopeExit release([this] {
      if (win::GetCapture() == captureWnd_) win::ReleaseCapture();
    });
    if (started_) moveTo(start_);
    win::MSG msg{};
    while (!ending_) {
      if (win::GetCapture() != captureWnd_) {
        requestEnd(false);
        break;
      }
      const win::BOOL got = win::GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        win::PostQuitMessage(int(msg.wParam));
        requestEnd(false);
        break;
      }
      if (got < 0) {
        requestEnd(false);
        break;
      }
      handle(msg);
    }
    finish();
  }

  void RequestEnd(bool drop) { requestEnd(drop); }
  TDragObject* Object() const { return object_.get(); }
  TControl* Source() const { return source_; }

  void ControlDestroyed(TControl* control) {
    if (control == target_) {
      target_ = nullptr;
      accepted_ = false;
      if (object_) object_->dragTarget_ = nullptr;
    }
    if (dockObject_) {
      if (dockObject_->dockSite_ == control) dockObject_->dockSite_ = nullptr;
      if (dockObject_->dropOnControl_ == control) dockObject_->dropOnControl_ = nullptr;
    }
    if (control == source_) {
      sourceAlive_ = false;
      images_ = nullptr;  // gone with the source, which ended their drag
      // Whatever the object is asked until the drag ends must not reach it.
      if (auto* controlObject = dynamic_cast<TBaseDragControlObject*>(object_.get()))
        if (controlObject->control_ == control) controlObject->control_ = nullptr;
      requestEnd(false);
    }
  }

 private:
  void requestEnd(bool drop) {
    if (ending_) return;
    ending_ = true;
    drop_ = drop;
  }

  static TPoint screenPoint(const win::MSG& msg) {
    win::POINT p{win::GET_X_LPARAM(msg.lParam), win::GET_Y_LPARAM(msg.lParam)};
    if (msg.hwnd) win::ClientToScreen(msg.hwnd, &p);
    return TPoint{p.x, p.y};
  }

  void handle(const win::MSG& msg) {
    switch (msg.message) {
      case win::WM_MOUSEMOVE: {
        const TPoint p = screenPoint(msg);
        if (!started_ && (std::abs(p.x - start_.x) >= threshold_ || std::abs(p.y - start_.y) >= threshold_))
          if (!Start()) {
            requestEnd(false);
            return;
          }
        if (started_) moveTo(p);
        return;
      }
      case win::WM_LBUTTONUP:
        if (started_) moveTo(screenPoint(msg));
        requestEnd(true);
        return;
      case win::WM_RBUTTONDOWN:
      case win::WM_RBUTTONUP:
        requestEnd(false);
        return;
      case win::WM_KEYDOWN:
        if (msg.wParam == win::VK_ESCAPE) requestEnd(false);
        return;
      case win::WM_KEYUP:
      case win::WM_CHAR:
        return;
      default:
        if (msg.message >= win::WM_MOUSEFIRST && msg.message <= win::WM_MOUSELAST) return;
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
  }

  // The control under a screen point: the window's control, or one of its
  // graphic children there.
  static TControl* findTarget(const TPoint& p) {
    TWinControl* window = TWinControl::FindControl(win::WindowFromPoint(win::POINT{p.x, p.y}));
    if (!window) return nullptr;
    const TPoint client = window->ScreenToClient(p);
    if (TControl* child = window->ControlAtPos(client, false)) return child;
    return window;
  }

  // The dock site under a screen point that takes the dragged control: the
  // window there or one of its parents, never the control itself or a
  // window inside it.
  TWinControl* findDockSite(const TPoint& p) {
    TWinControl* window = TWinControl::FindControl(win::WindowFromPoint(win::POINT{p.x, p.y}));
    for (TWinControl* site = window; site; site = site->Parent()) {
      if (!site->DockSite() || !site->Showing()) continue;
      bool inside = false;
      for (TControl* c = site; c && !inside; c = c->Parent()) inside = c == source_;
      if (inside) continue;
      win::RECT r{};
      win::GetWindowRect(site->Handle(), &r);
      TRect influence{r.left, r.top, r.right, r.bottom};
      bool canDock = true;
      site->GetSiteInfo(source_, influence, p, canDock);
      if (!object_ || !sourceAlive_) return nullptr;
      if (canDock && p.x >= influence.left && p.x < influence.right && p.y >= influence.top &&
          p.y < influence.bottom)
        return site;
    }
    return nullptr;
  }

  // The rectangle the control would float in: its size, held where the
  // pointer took it.
  TRect floatRect(const TPoint& p) const {
    const int left = p.x - grab_.x, top = p.y - grab_.y;
    return TRect{left, top, left + source_->Width(), top + source_->Height()};
  }

  void moveDock(const TPoint& p) {
    TWinControl* site = findDockSite(p);
    if (!object_) return;
    if (site != target_ && target_) {
      auto* old = static_cast<TWinControl*>(target_);
      target_ = nullptr;
      bool ignored = false;
      const TPoint c = old->ScreenToClient(p);
      old->DockOver(dockObject_, c.x, c.y, dsDragLeave, ignored);
      if (!object_) return;
    }
    accepted_ = false;
    TPoint client = p;
    dockObject_->dockSite_ = nullptr;
    if (site) {
      const TDragState state = site == target_ ? dsDragMove : dsDragEnter;
      target_ = site;
      client = site->ScreenToClient(p);
      accepted_ = true;
      site->DockOver(dockObject_, client.x, client.y, state, accepted_);
      if (!object_) return;
      if (target_ != site) accepted_ = false;  // the site went away meanwhile
    }
    if (accepted_) {
      dockObject_->dockSite_ = site;
    } else if (sourceAlive_) {
      dockObject_->dockRect_ = floatRect(p);
    }
    object_->dragTarget_ = target_;
    object_->dragPos_ = client;
    object_->dragCursor_ = object_->GetDragCursor(accepted_, client.x, client.y);
    if (TScreen* screen = ScreenInstance()) win::SetCursor(screen->Cursors(object_->dragCursor_));
    dockObject_->showFrame();
  }

  void moveTo(const TPoint& p) {
    if (dock_) {
      moveDock(p);
      return;
    }
    TControl* target = findTarget(p);
    if (target != target_ && target_) {
      TControl* old = target_;
      target_ = nullptr;
      bool ignored = false;
      const TPoint c = old->ScreenToClient(p);
      old->DragOver(object_.get(), c.x, c.y, dsDragLeave, ignored);
      if (!object_) return;
    }
    accepted_ = false;
    TPoint client = p;
    if (target) {
      const TDragState state = target == target_ ? dsDragMove : dsDragEnter;
      target_ = target;
      client = target->ScreenToClient(p);
      target->DragOver(object_.get(), client.x, client.y, state, accepted_);
      if (!object_) return;
      if (target_ != target) accepted_ = false;  // the target went away meanwhile
    }
    object_->dragTarget_ = target_;
    object_->dragPos_ = client;
    object_->dragCursor_ = object_->GetDragCursor(accepted_, client.x, client.y);
    if (TScreen* screen = ScreenInstance()) win::SetCursor(screen->Cursors(object_->dragCursor_));
    if (images_) moveImages(p);
  }

  // Over a control that does not display drag images the image hides (it
  // would cover what the control draws to show the drop).
  void moveImages(const TPoint& p) {
    images_->SetDragCursor(object_->dragCursor_);
    images_->DragMove(p.x, p.y);
    if (!target_ || target_->ControlStyle().contains(TControlStyleItem::csDisplayDragImage))
      images_->ShowDragImage();
    else
      images_->HideDragImage();
  }

  // A dock drag ends docked into the site that took it, floating (a drop
  // elsewhere) or where it was (cancelled). What the dock raises goes to
  // BeginDrag's caller once the drag is over.
  void finishDock() {
    if (!started_ || !object_) return;
    dockObject_->hideFrame();
    TPoint pos = object_->dragPos_;
    auto* site = static_cast<TWinControl*>(target_);
    rtl::TObject* target = nullptr;
    std::exception_ptr error;
    if (drop_ && sourceAlive_) {
      try {
        if (site && accepted_) {
          if (source_->dockByDrop(dockObject_, site, pos) && target_ == site) target = site;
        } else if (source_->ManualFloat(dockObject_->DockRect())) {
          target = source_->HostDockSite();
          pos = TPoint{dockObject_->DockRect().left, dockObject_->DockRect().top};
        }
      } catch (...) {
        error = std::current_exception();
      }
    } else if (site) {
      bool ignored = false;
      site->DockOver(dockObject_, pos.x, pos.y, dsDragLeave, ignored);
    }
    if (object_) {
      object_->cancelling_ = !target;
      object_->dropped_ = target != nullptr;
    }
    if (sourceAlive_) source_->DoEndDock(target, pos.x, pos.y);
    if (object_) object_->Finished(target, pos.x, pos.y, target != nullptr);
    object_.reset();
    dockObject_ = nullptr;
    if (TScreen* screen = ScreenInstance()) win::SetCursor(screen->Cursors(crDefault));
    if (error) std::rethrow_exception(error);
  }

  void finish() {
    if (dock_) {
      finishDock();
      return;
    }
    // The image goes before the drop is handled, so what the drop paints shows.
    if (images_) images_->EndDrag();
    images_ = nullptr;
    if (!started_ || !object_) return;
    TControl* target = drop_ && accepted_ ? target_ : nullptr;
    const TPoint pos = object_->dragPos_;
    object_->cancelling_ = !target;
    if (target) {
      target->DragDrop(object_.get(), pos.x, pos.y);
      object_->dropped_ = true;
      if (target_ != target) target = nullptr;  // freed by its own drop handler
    } else if (target_) {
      bool ignored = false;
      target_->DragOver(object_.get(), pos.x, pos.y, dsDragLeave, ignored);
    }
    if (sourceAlive_) source_->DoEndDrag(target, pos.x, pos.y);
    object_->Finished(target, pos.x, pos.y, target != nullptr);
    object_.reset();
    if (TScreen* screen = ScreenInstance()) win::SetCursor(screen->Cursors(crDefault));
  }

  TControl* source_;
  win::HWND captureWnd_;
  TPoint start_;
  int threshold_;
  std::unique_ptr<TDragObject> object_;
  TDragImageList* images_ = nullptr;
  TControl* target_ = nullptr;
  bool started_ = false;
  bool accepted_ = false;
  bool ending_ = false;
  bool drop_ = false;
  bool sourceAlive_ = true;
  bool dock_ = false;
  TDragDockObject* dockObject_ = nullptr;  // object_ of a dock drag
  TPoint grab_{};
};

DragSession* DragSession::active = nullptr;

TDragObject* ActiveDragObject() { return DragSession::active ? DragSession::active->Object() : nullptr; }

void DragControlDestroyed(TControl* control) {
  if (DragSession::active) DragSession::active->ControlDestroyed(control);
}

// ---- TControl's side ----------------------------------------------------------------------

namespace {
// The window that holds the capture for the drag: the control's own, or
// its nearest windowed parent's.
win::HWND captureWindowOf(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w->Handle();
  return nullptr;
}
}  // namespace

void TControl::BeginDrag(bool immediate, int threshold) {
  if (DragSession::active) return;
  const win::HWND wnd = captureWindowOf(this);
  if (!wnd) return;
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  if (dragKind_ == dkDock) {
    // Held where the press took it: the position of the message that began
    // the drag, not wherever the pointer is by now.
    const win::DWORD pos = win::GetMessagePos();
    cursor = win::POINT{static_cast<short>(pos & 0xFFFF), static_cast<short>((pos >> 16) & 0xFFFF)};
  }
  if (threshold < 0) threshold = Mouse()->DragThreshold();
  DragSession session(this, wnd, TPoint{cursor.x, cursor.y}, threshold);
  DragSession::active = &session;
  rtl::ScopeExit clear([] { DragSession::active = nullptr; });
  session.Run(immediate);
}

void TControl::EndDrag(bool drop) {
  if (DragSession::active && DragSession::active->Source() == this) DragSession::active->RequestEnd(drop);
}

bool TControl::Dragging() const {
  return DragSession::active && DragSession::active->Source() == this && DragSession::active->Object();
}

void TControl::DoStartDrag(std::unique_ptr<TDragObject>& dragObject) {
  if (onStartDrag_) onStartDrag_(this, dragObject);
  if (!dragObject) dragObject.reset(rtl::Create<TDragControlObject>(this));
}

void TControl::DoEndDrag(rtl::TObject* target, int x, int y) {
  if (onEndDrag_) onEndDrag_(this, target, x, y);
}

void TControl::DragOver(rtl::TObject* source, int x, int y, TDragState state, bool& accept) {
  accept = static_cast<bool>(onDragOver_);
  if (onDragOver_) onDragOver_(this, source, x, y, state, accept);
}

void TControl::DragDrop(rtl::TObject* source, int x, int y) {
  if (onDragDrop_) onDragDrop_(this, source, x, y);
}

}  // namespace ui
