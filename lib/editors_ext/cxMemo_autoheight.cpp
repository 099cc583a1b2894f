// The auto-height in-place memo: measures its text as it changes, tells
// the grid's editing controller, frames itself when it grows alone and
// paints nothing while parked.
#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors_ext/cxMemo.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/gdi/types.h"
#include "platform/win/edit.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace editors_ext {

namespace {

// Where the in-place editor waits, off its parent's area, before it is
// placed over the cell.
constexpr int kParkedLeft = 30000;

}  // namespace

editors::TcxCustomEditViewData* TcxAutoHeightInplaceEditProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                                bool AIsInplace) {
  return new TcxAutoHeightInplaceEditViewData(this, AStyle, AIsInplace);
}

editors::TcxCustomEditViewInfo* TcxAutoHeightInplaceEditProperties::CreateViewInfo() {
  return new TcxAutoHeightInplaceEditViewInfo(nullptr);
}

// An empty extent leaves the whole editor to the text, so the inner window's client area is not
// narrowed by margins; in the other two modes the memo's usual extent applies.
TRect TcxAutoHeightInplaceEditViewData::GetClientExtent(core::TcxCanvas* ACanvas,
                                                        editors::TcxCustomEditViewInfo* AViewInfo) {
  auto* edit = dynamic_cast<TcxAutoHeightInplaceEdit*>(Edit());
  if (edit && edit->AutoHeight() == TcxInplaceEditAutoHeight::eahEditor) return TRect{};
  return TcxCustomMemoViewData::GetClientExtent(ACanvas, AViewInfo);
}

// The order matters: the parked test comes first so that nothing at all is painted there, then the
// self-growing editor's frame, then the memo's own painting.
void TcxAutoHeightInplaceEditViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  auto* edit = dynamic_cast<TcxAutoHeightInplaceEdit*>(Edit());
  if (edit && edit->Left() == kParkedLeft) return;
  if (edit && edit->AutoHeight() == TcxInplaceEditAutoHeight::eahEditor) {
    // The coloured border needs both a set colour and a change since entry; until then the
    // controller's focus rectangle is shown instead.
    if (edit->BorderColor() != ui::clNone && edit->ModifiedAfterEnter()) {
      ACanvas->FrameRect(Bounds, edit->BorderColor(), 1, core::cxBordersAll, true);
    } else {
      ACanvas->FrameRect(Bounds, BackgroundColor(), 0, core::cxBordersAll, true);
      DrawParentFocusRect(ACanvas);
    }
  }
  TcxCustomMemoViewInfo::InternalPaint(ACanvas);
}

void TcxAutoHeightInplaceEditViewInfo::DrawParentFocusRect(core::TcxCanvas* ACanvas) {
  auto* edit = dynamic_cast<TcxAutoHeightInplaceEdit*>(Edit());
  if (!edit || !edit->EditingController()) return;
  TRect r = edit->EditingController()->GetFocusRectBounds();
  if (gdi::IsRectEmpty(&r)) return;
  // From the parent's coordinates to the editor's own: with the editor at left 102, a focus
  // rectangle starting at 100 starts at -2 here, and the intersection below cuts it to the bounds.
  gdi::OffsetRect(&r, -edit->Left(), -edit->Top());
  TRect shown{};
  if (gdi::IntersectRect(&shown, &r, &Bounds)) ACanvas->DrawFocusRect(shown);
}

// The controller is held as a plain pointer, not owned, and may be null; each use tests it first.
TcxAutoHeightInplaceEdit::TcxAutoHeightInplaceEdit(editors::TcxCustomEditingController* AEditingController)
    : TcxMemo(nullptr, true), FEditingController(AEditingController) {}

editors::TcxInnerEditClass TcxAutoHeightInplaceEdit::GetInnerEditClass() {
  return [](editors::TcxCustomEdit* AOwner) -> ui::TWinControl* {
    return rtl::Create<TcxAutoHeightInplaceEditInnerMemo>(AOwner);
  };
}

// Only stores the result in FCalculatedHeight and resizes nothing. With 13-pixel lines, "ab" plus
// a final break measures 13, gains 13 for the caret's row and 4 when the editor grows itself: 30.
void TcxAutoHeightInplaceEdit::CalculateHeight() {
  ui::TFont* font = Style()->GetVisibleFont();
  const int lineHeight = core::cxTextHeight(font);
  ui::TWinControl* inner = InnerEdit();
  // Without a window handle the text counts as empty, which gives one line plus the extra height.
  const String text = inner && inner->HandleAllocated() ? InnerTextEdit()->GetEditValue().AsString() : String();
  int height = lineHeight;
  if (!text.empty() && inner) {
    TRect r = inner->ClientRect();
    r.left += 1;
    r.right -= 1;
    // The empty row after a final break, where the caret stands, is one
    // line more; the break itself is left out of the measuring, which
    // would count that row already.
    const bool finalBreak = text.size() >= 2 && text.ends_with(u"\r\n");
    const int length = int(text.size()) - (finalBreak ? 2 : 0);
    core::TcxScreenCanvas canvas;
    canvas.SetFont(font);
    const gdi::HGDIOBJ old = gdi::SelectObject(canvas.Handle(), canvas.Font()->Handle());
    // DT_CALCRECT draws nothing: it keeps the width, wraps at words and moves r.bottom to the
    // text's end. DT_NOPREFIX makes an ampersand count as a character.
    gdi::DrawTextW(canvas.Handle(), text.c_str(), length, &r,
                   gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_EDITCONTROL | gdi::DT_NOPREFIX);
    gdi::SelectObject(canvas.Handle(), old);
    // A text that is just one break leaves nothing to measure, so it takes one line here and a
    // second below.
    height = length > 0 ? r.bottom - r.top : lineHeight;
    if (finalBreak) height += lineHeight;
  }
  FCalculatedHeight = height + GetExtraEditHeight();
}

void TcxAutoHeightInplaceEdit::WndProc(ui::TMessage& Message) {
  ui::TWinControl* inner = InnerEdit();
  const bool fromInner = Message.Msg == win::WM_COMMAND && inner && inner->HandleAllocated() &&
                         Message.LParam == reinterpret_cast<win::LPARAM>(inner->Handle());
  if (!fromInner) {
    TcxMemo::WndProc(Message);
    return;
  }
  const win::WORD code = win::HIWORD(Message.WParam);
  if (code == win::EN_UPDATE) {
    // Taken before the controller is told, since it may resize the editor; EN_CHANGE compares this
    // old height with the new one.
    FPrevHeight = Height();
    CalculateHeight();
    if (FEditingController) FEditingController->MultilineEditTextChanged();
  }
  // Read before the base class handles the message, which may set the flag. StartEditAutoHeight
  // thus runs only on the change from unmodified to modified, with true when, say, the height was
  // 17 and 30 is needed.
  const bool wasModified = ModifiedAfterEnter();
  TcxMemo::WndProc(Message);
  if (code == win::EN_CHANGE && !wasModified && ModifiedAfterEnter() && FEditingController)
    FEditingController->StartEditAutoHeight(FPrevHeight != FCalculatedHeight);
}

}  // namespace editors_ext
