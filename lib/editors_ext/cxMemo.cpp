// The memo: its settings, the native multi-line edit inside it with its
// lines, the selection edits made by the program, keys and registration.
#include "lib/editors_ext/cxMemo.h"

#include <algorithm>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/lookandfeel/cxFontMatch.h"
#include "platform/rtl/except.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/ui/colors.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/message_loop.h"
#include "platform/win/edit.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "platform/win/window.h"

namespace editors_ext {

using rtl::ScopeExit;

// The grip's bounds are in the container's client coordinates, while a window DC starts at the
// inner window's top left corner, frame and scroll bars included. Both origins are taken to the
// screen and their difference is added: a container origin at 100 and an inner window at 102 give
// dx = -2, so a grip left of 180 is filled from 178.
void cxMemoFillSizeGrip(ui::TWinControl* AInner, lookandfeel::TcxContainer* AContainer) {
  const win::HDC dc = win::GetWindowDC(AInner->Handle());
  if (!dc) return;
  win::RECT window{};
  win::GetWindowRect(AInner->Handle(), &window);
  const TPoint origin = AContainer->ClientToScreen(TPoint{0, 0});
  const TRect grip = AContainer->SizeGripData().Bounds;
  const int dx = origin.x - window.left, dy = origin.y - window.top;
  const win::RECT r{grip.left + dx, grip.top + dy, grip.right + dx, grip.bottom + dy};
  const gdi::HBRUSH brush = gdi::CreateSolidBrush(ui::ColorToRGB(AContainer->GetSizeGripColor()));
  gdi::FillRect(dc, &r, brush);
  gdi::DeleteObject(brush);
  win::ReleaseDC(AInner->Handle(), dc);
}

namespace {

// The second half of a UTF-16 pair. SetSelText asks this of the first character it would cut off,
// to see whether the cut splits a pair.
bool memoIsLowSurrogate(rtl::Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The [start, end) of every line of a text broken at CR LF, CR or LF; a
// break at the end closes the last line.
std::vector<std::pair<int, int>> memoLineRanges(const String& text) {
  std::vector<std::pair<int, int>> out;
  // An empty text has no lines at all, while a lone CR LF has one empty line, [0, 0).
  if (text.empty()) return out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    out.emplace_back(int(start), int(i));
    // CR LF is one break: without skipping the LF here it would close a further, empty line.
    // "a\r\nb" gives [0, 1) and [3, 4).
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Only a last line without a break is still open here; after a closing break start equals the
  // size and nothing is added.
  if (start < text.size()) out.emplace_back(int(start), int(text.size()));
  return out;
}

// Each line gets its CR LF, the last one too, so that memoSplit finds the same lines again: "a"
// and an empty line become "a\r\n\r\n", which splits into two lines. Without the final break the
// empty one would be lost.
String memoJoin(const std::vector<String>& lines) {
  String out;
  for (const String& line : lines) {
    out += line;
    out += u"\r\n";
  }
  return out;
}

std::vector<String> memoSplit(const String& text) {
  std::vector<String> out;
  for (auto [s, e] : memoLineRanges(text)) out.push_back(text.substr(size_t(s), size_t(e - s)));
  return out;
}

}  // namespace

// Turns LF CR into two CR LF breaks, keeps CR LF and copies a lone CR or LF unchanged. Pairs are
// consumed whole from the left, so in "\r\n\r\n" the LF CR in the middle is never taken for a
// pair, whereas "a\n\rb" becomes "a\r\n\r\nb".
String CorrectLineBreaks(const String& S) {
  String out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    if (i + 1 < S.size() && S[i] == u'\n' && S[i + 1] == u'\r') {
      out += u"\r\n\r\n";
      i += 2;
    } else if (i + 1 < S.size() && S[i] == u'\r' && S[i + 1] == u'\n') {
      out += u"\r\n";
      i += 2;
    } else {
      out += S[i++];
    }
  }
  return out;
}

// Shortens S in place to its first line or to AMaxLength characters, whichever ends sooner; a
// limit of zero or less means no limit. "ab\r\ncd" with a limit of 5 is left as "ab", and a text
// that starts with a break becomes empty.
void ExtractFirstLine(String& S, int AMaxLength) {
  size_t n = S.size();
  if (AMaxLength > 0 && size_t(AMaxLength) < n) {
    n = size_t(AMaxLength);
    // Never end in half a surrogate pair: cut before the pair.
    if (n > 0 && S[n - 1] >= 0xD800 && S[n - 1] <= 0xDBFF && S[n] >= 0xDC00 && S[n] <= 0xDFFF) --n;
  }
  const size_t brk = S.find_first_of(u"\r\n");
  S.resize(brk != String::npos && brk < n ? brk : n);
}

// APosition holds the column in x and the line in y, both from zero. Without a window the call
// does nothing, and the position is not kept for later.
void SetMemoCaretPos(ui::TWinControl* AEdit, const TPoint& APosition) {
  if (!AEdit || !AEdit->HandleAllocated()) return;
  const win::LRESULT index = win::SendMessageW(AEdit->Handle(), win::EM_LINEINDEX, win::WPARAM(APosition.y), 0);
  const win::LPARAM at = win::LPARAM(index + APosition.x);
  win::SendMessageW(AEdit->Handle(), win::EM_SETSEL, win::WPARAM(at), at);
}

// ---- properties ------------------------------------------------------------------------------

TcxCustomMemoProperties::TcxCustomMemoProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomTextEditProperties(AOwner) {
  // These replace the defaults the inherited constructor has just set, so they must stay in the
  // constructor's body: text starts at the top, and automatic selection is off.
  TcxCustomTextEditProperties::Alignment()->SetVert(editors::TcxEditVertAlignment::taTopJustify);
  SetAutoSelect(false);
}

editors::TcxEditSpecialFeatures TcxCustomMemoProperties::GetSpecialFeatures() {
  // The inherited set is extended, not replaced, so what the text edit supports stays in it;
  // GetSupportedOperations works the same way.
  auto result = TcxCustomTextEditProperties::GetSpecialFeatures();
  result.Include(editors::TcxEditSpecialFeature::esfMultiRow);
  return result;
}

editors::TcxEditSupportedOperations TcxCustomMemoProperties::GetSupportedOperations() {
  auto result = TcxCustomTextEditProperties::GetSupportedOperations();
  result.Include(editors::TcxEditSupportedOperation::esoEditingAutoHeight);
  return result;
}

// Only a provider that reports a blob makes the value itself the source; with any other provider,
// or none, it is the text.
data::TcxDataEditValueSource TcxCustomMemoProperties::GetEditValueSource(bool) {
  editors::IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  return provider && provider->IsBlob() ? data::TcxDataEditValueSource::evsValue
                                        : data::TcxDataEditValueSource::evsText;
}

// The inherited call gets fixed flags, whatever the caller passed, and the shortening is done here
// afterwards. Unless the full text is asked for, the result is the first line, limited to
// cxMemoMaxDisplayTextLength.
String TcxCustomMemoProperties::GetDisplayText(const Variant& AEditValue, bool AFullText, bool) {
  String text = TcxCustomTextEditProperties::GetDisplayText(AEditValue, false, true);
  if (!AFullText) ExtractFirstLine(text, cxMemoMaxDisplayTextLength);
  return text;
}

editors::TcxCustomEditClass TcxCustomMemoProperties::GetContainerClass() { return editors::cxEditClassOf<TcxMemo>(); }

// A horizontal scroll bar overrules FWordWrap. The inner memo's CreateParams tests the same
// condition on its own copies of the settings, so the two must be changed together.
bool TcxCustomMemoProperties::TextWraps() const {
  return FWordWrap && FScrollBars != ui::TScrollStyle::ssHorizontal && FScrollBars != ui::TScrollStyle::ssBoth;
}

// As in the setters below, an equal value returns early, so Changed is called only for a real
// change.
void TcxCustomMemoProperties::SetScrollBars(ui::TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  Changed();
}

void TcxCustomMemoProperties::SetVisibleLineCount(int Value) {
  // Clamped before the comparison: -3 on a memo that already has 0 counts as no change. With 0,
  // CanAutoSize refuses automatic sizing.
  Value = std::max(Value, 0);
  if (FVisibleLineCount == Value) return;
  FVisibleLineCount = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantReturns(bool Value) {
  if (FWantReturns == Value) return;
  FWantReturns = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantTabs(bool Value) {
  if (FWantTabs == Value) return;
  FWantTabs = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

void TcxCustomMemoProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomTextEditProperties::DoAssign(AProperties);
  // Properties of another kind pass on only what the inherited assignment takes; the memo's own
  // settings then keep their values. The setters are used so that each difference is announced.
  if (auto* source = dynamic_cast<TcxCustomMemoProperties*>(AProperties)) {
    SetScrollBars(source->ScrollBars());
    SetVisibleLineCount(source->VisibleLineCount());
    SetWantReturns(source->WantReturns());
    SetWantTabs(source->WantTabs());
    SetWordWrap(source->WordWrap());
  }
}

// ---- the inner memo's lines -----------------------------------------------------------------

String TcxInnerMemoLines::Get(int Index) const {
  // The lines are not cached: each access splits the whole text again, so the answer matches the
  // window's text but a loop over all lines costs a split per line. Error must not return, since
  // the index is used right after it.
  const auto lines = memoSplit(FMemo->Text());
  if (Index < 0 || Index >= int(lines.size())) Error(u"List index out of bounds (%d)", Index);
  return lines[size_t(Index)];
}

// Counts the ranges without copying the lines. "a\r\n" is one line and an empty text none.
int TcxInnerMemoLines::GetCount() const { return int(memoLineRanges(FMemo->Text()).size()); }

// The whole text is rebuilt, which also evens out its breaks: putting "c" at 1 into "a\nb" gives
// "a\r\nc\r\n". A break inside S makes it more than one line at the next split.
void TcxInnerMemoLines::Put(int Index, const String& S) {
  auto lines = memoSplit(FMemo->Text());
  if (Index < 0 || Index >= int(lines.size())) Error(u"List index out of bounds (%d)", Index);
  lines[size_t(Index)] = S;
  FMemo->SetText(memoJoin(lines));
}

void TcxInnerMemoLines::Insert(int Index, const String& S) {
  auto lines = memoSplit(FMemo->Text());
  // Unlike in Put and Delete, an index equal to the count is valid here and appends the line.
  if (Index < 0 || Index > int(lines.size())) Error(u"List index out of bounds (%d)", Index);
  lines.insert(lines.begin() + Index, S);
  FMemo->SetText(memoJoin(lines));
}

void TcxInnerMemoLines::Delete(int Index) {
  auto lines = memoSplit(FMemo->Text());
  if (Index < 0 || Index >= int(lines.size())) Error(u"List index out of bounds (%d)", Index);
  lines.erase(lines.begin() + Index);
  FMemo->SetText(memoJoin(lines));
}

void TcxInnerMemoLines::Clear() { FMemo->SetText(String()); }

// Splitting and joining gives every line a CR LF, whatever breaks the text came with: "a\rb" is
// stored as "a\r\nb\r\n".
void TcxInnerMemoLines::SetTextStr(rtl::StringView Text) { FMemo->SetText(memoJoin(memoSplit(String(Text)))); }

// ---- the inner memo ------------------------------------------------------------------------

TcxCustomInnerMemoHelper::TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit)
    : editors::TcxCustomInnerTextEditHelper(AEdit), FMemo(AEdit) {}

TcxCustomInnerMemo::TcxCustomInnerMemo(rtl::TComponent* AOwner) : editors::TcxCustomInnerTextEdit(AOwner) {
  SetHelper(std::make_unique<TcxCustomInnerMemoHelper>(this));
  FLines = std::make_unique<TcxInnerMemoLines>(this);
  // The height of a multi-line edit must not be tied to its font, so the fixed height style is
  // taken out if the base has set it.
  SetControlStyle(ControlStyle() - ui::TControlStyleItem::csFixedHeight);
  SetParentColor(true);
  SetParentFont(true);
}

TcxCustomInnerMemo::~TcxCustomInnerMemo() = default;

// Null when the owner is not a memo editor. The key and message handlers check for that and then
// work without a container.
TcxCustomMemo* TcxCustomInnerMemo::MemoContainer() const { return dynamic_cast<TcxCustomMemo*>(Owner()); }

void TcxCustomInnerMemo::AdjustMargins() {
  // Needs the window, as the margins are a setting of the native edit. The zero LParam carries
  // both widths, left in the low word and right in the high one.
  if (HandleAllocated())
    win::SendMessageW(Handle(), win::EM_SETMARGINS, win::EC_LEFTMARGIN | win::EC_RIGHTMARGIN, 0);
}

// Windows takes these styles when the window is created, which is why SetScrollBars and
// SetWordWrap recreate it. The inherited parameters come first, because bits are added to and
// removed from them here.
void TcxCustomInnerMemo::CreateParams(ui::TCreateParams& Params) {
  editors::TcxCustomInnerTextEdit::CreateParams(Params);
  Params.Style |= win::ES_MULTILINE | win::ES_AUTOVSCROLL | win::ES_WANTRETURN;
  // A multi-line edit wraps when it lacks ES_AUTOHSCROLL, so that bit is cleared for wrapping and
  // set otherwise. The condition must agree with TcxCustomMemoProperties::TextWraps.
  const bool wraps = FWordWrap && FScrollBars != ui::TScrollStyle::ssHorizontal && FScrollBars != ui::ssBoth;
  if (wraps)
    Params.Style &= ~win::ES_AUTOHSCROLL;
  else
    Params.Style |= win::ES_AUTOHSCROLL;
  if (FScrollBars == ui::TScrollStyle::ssVertical || FScrollBars == ui::ssBoth) Params.Style |= win::WS_VSCROLL;
  if (FScrollBars == ui::TScrollStyle::ssHorizontal || FScrollBars == ui::ssBoth) Params.Style |= win::WS_HSCROLL;
  // A change of height moves no lines, so it need not repaint everything. A change of width does
  // so only when the text wraps, since the lines then break at other places.
  Params.WindowClassStyle &= ~win::CS_VREDRAW;
  if (wraps)
    Params.WindowClassStyle |= win::CS_HREDRAW;
  else
    Params.WindowClassStyle &= ~win::CS_HREDRAW;
}

TPoint TcxCustomInnerMemo::GetCaretPos() {
  const String text = Text();
  const int caret = std::min(CursorPos(), int(text.size()));
  int line = 0;
  for (auto [s, e] : memoLineRanges(text)) {
    // The end is included: a caret behind the last character still belongs to that line.
    if (caret >= s && caret <= e) return TPoint{caret - s, line};
    ++line;
  }
  // Reached for an empty text, giving (0, 0), and behind a closing break: caret 4 in "ab\r\n"
  // gives (0, 1), the start of a line that has no range yet.
  return TPoint{0, line};
}

void TcxCustomInnerMemo::SetCaretPos(const TPoint& Value) { SetMemoCaretPos(this, Value); }

void TcxCustomInnerMemo::SetScrollBars(ui::TScrollStyle Value) {
  // Recreating the window is costly, and PropertiesChanged may come with nothing new, so an equal
  // value stops here.
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TcxCustomInnerMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TcxCustomInnerMemo::KeyPress(rtl::Char& Key) {
  // Tab is typed only when the memo wants it; the text edit never types it.
  if (Key == u'\t' && FWantTabs) {
    // The container sees the key first and can swallow it by setting it to zero. What remains goes
    // to ui::TCustomEdit directly, past the text edit's own handler.
    if (TcxCustomMemo* container = MemoContainer()) lookandfeel::TcxContainerAccess::KeyPress(container, Key);
    if (Key != 0) ui::TCustomEdit::KeyPress(Key);
    return;
  }
  editors::TcxCustomInnerTextEdit::KeyPress(Key);
}

void TcxCustomInnerMemo::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  // When tabs are not wanted, the release of Tab is swallowed too, so neither the container nor
  // the native edit hears of it.
  if (Key == win::VK_TAB && !FWantTabs) Key = 0;
  if (Key == 0) return;
  if (TcxCustomMemo* container = MemoContainer()) lookandfeel::TcxContainerAccess::KeyUp(container, Key, Shift);
  if (Key != 0) ui::TCustomEdit::KeyUp(Key, Shift);
}

// A case that returns has dealt with its message completely; one that breaks leaves it to the
// inherited handler at the end. The container can be null, so every use of it is checked.
void TcxCustomInnerMemo::WndProc(ui::TMessage& Message) {
  TcxCustomMemo* container = MemoContainer();
  switch (Message.Msg) {
    case win::WM_SETTEXT: {
      // Text set on the window by the program (Lines, Text) becomes the
      // editor's value; the editor's own setting of its value is no news.
      editors::TcxCustomInnerTextEdit::WndProc(Message);
      // Handing the value to the container can set the window's text again. The flag, held during
      // that call, ends such a nested message here instead of starting another round.
      if (!container || FTextSynchronizing) return;
      const String text = Text();
      if (rtl::VarToStr(container->EditValue()) == text) return;
      rtl::ScopedValue<bool> synchronizing(FTextSynchronizing, true);
      container->SetInternalEditValue(Variant(text));
      return;
    }
    case win::EM_REPLACESEL: {
      // A focused, writable memo asks DoEditing first, and a refusal drops the replacement.
      // Without focus, or when read-only, the question is not asked.
      if (container && container->Focused() && !container->DoEditing() && !ReadOnly()) return;
      const auto* original = reinterpret_cast<const rtl::Char*>(Message.LParam);
      // A null pointer counts as an empty text, which deletes the selection.
      const String corrected = CorrectLineBreaks(original ? String(original) : String());
      Message.LParam = reinterpret_cast<win::LPARAM>(corrected.c_str());
      // The message points into a local string during the call. The sender's pointer is put back
      // on every way out, before that string is destroyed, so no dangling pointer remains in the
      // message.
      ScopeExit restore([&] { Message.LParam = reinterpret_cast<win::LPARAM>(original); });
      ui::TCustomEdit::WndProc(Message);
      return;
    }
    case win::WM_NCPAINT: {
      // The text edit paints no frame; a memo's native scroll bars are drawn,
      // unless the library's bars stand over them: then they are left out
      // and the corner between the library's bars is filled.
      const win::LONG style = win::GetWindowLongW(Handle(), win::GWL_STYLE);
      constexpr win::LONG bars = win::LONG(win::WS_VSCROLL | win::WS_HSCROLL);
      // Without native bars there is nothing to draw here, and the text edit's own handling
      // applies.
      if (!(style & bars)) break;
      const bool libraryBars = container && lookandfeel::UsecxScrollBars();
      // With the style bits off, the default painting sees no bars to draw. They are put back
      // straight afterwards, even after an exception, because scrolling still relies on the native
      // bars.
      if (libraryBars) win::SetWindowLongW(Handle(), win::GWL_STYLE, style & ~bars);
      {
        ScopeExit restore([&] {
          if (libraryBars) win::SetWindowLongW(Handle(), win::GWL_STYLE, style);
        });
        ui::TCustomEdit::WndProc(Message);
      }
      // Comes after the painting, which could otherwise cover the filled corner again.
      if (libraryBars && container->SizeGripData().Visible) cxMemoFillSizeGrip(this, container);
      return;
    }
    case win::WM_NCCALCSIZE:
      editors::TcxCustomInnerTextEdit::WndProc(Message);
      // The inherited call comes first, as the bars depend on the client area it has just
      // calculated.
      if (container) container->UpdateScrollBarsParameters();
      return;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
    case win::WM_WINDOWPOSCHANGED:
      editors::TcxCustomInnerTextEdit::WndProc(Message);
      // These messages can change the native scroll position or range, so the container's bars are
      // read again once the edit has handled them.
      if (container) container->SetScrollBarsParameters();
      return;
    case win::WM_CLEAR:
      // A clear from elsewhere is passed to the container's ClearSelection, which asks DoEditing
      // and brings the value up to date. That method sets FInternalAction around its own deletion,
      // so a WM_CLEAR arising from it goes on to the native edit instead of back to the container.
      if (container && container->FInternalAction) break;
      if (ReadOnly()) return;
      if (container) {
        container->ClearSelection();
        return;
      }
      break;
    case win::WM_GETDLGCODE: {
      editors::TcxCustomInnerTextEdit::WndProc(Message);
      // GetKeyState is negative while a key is down, so Tab is claimed only without Ctrl, and
      // Ctrl+Tab stays free for navigation.
      if (container && container->TabsNeeded() && win::GetKeyState(win::VK_CONTROL) >= 0)
        Message.Result |= ui::DLGC_WANTTAB;
      // While Escape is being handled the edit does not claim all keys, which lets a dialog have
      // the key.
      if (FEscapePressed) Message.Result &= ~ui::DLGC_WANTALLKEYS;
      return;
    }
    case win::WM_KEYDOWN: {
      // Set only while this key is handled; an outer call's true is kept and the old value returns
      // at the end.
      rtl::ScopedValue<bool> escape(FEscapePressed, FEscapePressed || Message.WParam == win::VK_ESCAPE);
      editors::TcxCustomInnerTextEdit::WndProc(Message);
      if (container) container->SetScrollBarsParameters();
      return;
    }
    default: break;
  }
  editors::TcxCustomInnerTextEdit::WndProc(Message);
}

// ---- the memo --------------------------------------------------------------------------------

void TcxCustomMemo::Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) {
  ui::TWinControl* inner = InnerEdit();
  if (!inner || !inner->HandleAllocated()) return;
  const bool vertical = AScrollBarKind == core::TScrollBarKind::sbVertical;
  const int bar = vertical ? win::SB_VERT : win::SB_HORZ;
  const win::HWND h = inner->Handle();
  // The native bar takes the position without being redrawn.
  win::SetScrollPos(h, bar, AScrollPos, win::FALSE);
  // A line up or down carries no position.
  const bool line = vertical && (AScrollCode == ui::TScrollCode::scLineUp || AScrollCode == ui::TScrollCode::scLineDown);
  // The low word is the scroll code and the high word the position, hence the mask to 16 bits. The
  // code is passed by its number, so TScrollCode must keep the values of the SB_ constants.
  const win::WPARAM wParam = win::MAKEWPARAM(int(AScrollCode), line ? 0 : (AScrollPos & 0xFFFF));
  if (editors::IcxInnerTextEdit* edit = InnerTextEdit())
    edit->CallDefWndProc(vertical ? win::WM_VSCROLL : win::WM_HSCROLL, wParam, 0);
  // The edit may stop elsewhere than asked, so its real position is handed back. During tracking
  // the thumb is left where the user drags it.
  if (AScrollCode != ui::TScrollCode::scTrack) AScrollPos = win::GetScrollPos(h, bar);
  if (AScrollCode != ui::TScrollCode::scTrack) SetScrollBarsParameters();
}

void TcxCustomMemo::WndProc(ui::TMessage& Message) {
  ui::TWinControl* inner = InnerEdit();
  // A notification carries the control's handle in LParam. This is decided before the inherited
  // call, which may change the inner edit.
  const bool fromInner = Message.Msg == win::WM_COMMAND && inner && inner->HandleAllocated() &&
                         Message.LParam == reinterpret_cast<win::LPARAM>(inner->Handle());
  TcxCustomTextEdit::WndProc(Message);
  if (!fromInner) {
    if (Message.Msg == win::WM_WINDOWPOSCHANGED || Message.Msg == win::WM_NCCALCSIZE) SetScrollBarsParameters();
    return;
  }
  const win::WORD code = win::HIWORD(Message.WParam);
  // Scrolling moves the position and a change of text can alter the range, so each of them
  // refreshes the bars.
  if (code == win::EN_HSCROLL || code == win::EN_VSCROLL || code == win::EN_CHANGE) SetScrollBarsParameters();
}

// The editor is made the inner memo's owner, and MemoContainer depends on that to find its way
// back.
editors::TcxInnerEditClass TcxCustomMemo::GetInnerEditClass() {
  return [](editors::TcxCustomEdit* AOwner) -> ui::TWinControl* { return rtl::Create<TcxCustomInnerMemo>(AOwner); };
}

IcxInnerMemo* TcxCustomMemo::InnerMemo() { return dynamic_cast<IcxInnerMemo*>(InnerTextEdit()); }

// The lines live in the inner memo, not here, so there are none, and the result is null, while it
// does not exist.
rtl::TStrings* TcxCustomMemo::Lines() {
  IcxInnerMemo* inner = InnerMemo();
  return inner ? inner->GetLines() : nullptr;
}

void TcxCustomMemo::Initialize() {
  TcxCustomTextEdit::Initialize();
  SetBounds(Left(), Top(), 185, 89);
}

void TcxCustomMemo::AdjustInnerEditPosition() {
  ui::TWinControl* inner = InnerEdit();
  if (!inner || FInnerEditPositionAdjusting) return;
  // Moving the inner edit or realigning can lead back here; the flag makes such a nested call
  // return at once.
  rtl::ScopedValue<bool> adjusting(FInnerEditPositionAdjusting, true);
  // Our native edits draw no edge of their own: the window keeps inside
  // the editor's border.
  const ui::TRect r = ViewInfo()->ClientRect;
  ViewInfo()->InnerEditRect = r;
  if (inner->BoundsRect() != r) inner->SetBoundsRect(r);
  Realign();
}

void TcxCustomMemo::AdjustInnerEdit() {
  ui::TWinControl* inner = InnerEdit();
  if (!inner || !inner->HandleAllocated()) return;
  editors::IcxInnerTextEdit* helper = InnerTextEdit();
  // A change of font can make an edit resize itself, so its bounds are locked meanwhile. The scope
  // guard releases them on the early return as well.
  if (helper) helper->LockBounds(true);
  ScopeExit unlock([&] {
    if (helper) helper->LockBounds(false);
  });
  inner->SetColor(ViewInfo()->BackgroundColor());
  // Every refresh comes here: an equal font is not handed over again (the
  // native edit would lay out and measure all its lines anew).
  ui::TFont* visible = GetVisibleFont();
  if (lookandfeel::cxFontMatchesAssigned(inner->Font(), visible, ViewInfo()->TextColor)) {
    // Even with an equal font the link to the parent must be cut, or a later change of the
    // parent's font would replace it.
    inner->SetParentFont(false);
    return;
  }
  inner->Font()->Assign(visible);
  // Must follow Assign, which copies the font's own colour as well.
  inner->Font()->SetColor(ViewInfo()->TextColor);
}

bool TcxCustomMemo::CanAutoSize() {
  return TcxCustomTextEdit::CanAutoSize() && ActiveProperties()->VisibleLineCount() >= 1;
}

bool TcxCustomMemo::TabsNeeded() { return TcxCustomTextEdit::TabsNeeded() || ActiveProperties()->WantTabs(); }

// Answers for Return and Tab only. With WantReturns off, Ctrl+Return modifies the text and plain
// Return does not; a Tab at the key press stage counts whatever WantTabs says.
bool TcxCustomMemo::CanMemoKeyModifyEdit(rtl::Word Key, ui::TShiftState Shift, bool AIsKeyPress) {
  if (Key == win::VK_RETURN) return ActiveProperties()->WantReturns() || Shift.contains(ui::TShiftStateItem::ssCtrl);
  if (Key == win::VK_TAB) return ActiveProperties()->WantTabs() || AIsKeyPress;
  return false;
}

void TcxCustomMemo::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (IsInplace() && Key == win::VK_RETURN) {
    const bool ctrl = Shift.contains(ui::TShiftStateItem::ssCtrl);
    const bool wantReturns = ActiveProperties()->WantReturns();
    // In place, Ctrl+Return with WantReturns off and plain Return with it on go straight to the
    // edit's key handling. The other two combinations take the inherited route.
    if ((ctrl && !wantReturns) || (!ctrl && wantReturns)) {
      DoEditKeyDown(Key, Shift);
      return;
    }
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  // Zero means the inherited handling has used the key up.
  if (Key == 0) return;
  // Alt is excluded because AltGr arrives as Ctrl+Alt on many keyboards and must not select
  // everything.
  const bool onlyCtrl = Shift.contains(ui::TShiftStateItem::ssCtrl) && !Shift.contains(ui::TShiftStateItem::ssShift) &&
                        !Shift.contains(ui::TShiftStateItem::ssAlt);
  if ((Key == u'A' || Key == u'a') && onlyCtrl) {
    rtl::TStrings* lines = Lines();
    if (lines && lines->Count() > 0) {
      SelectAll();
      // Called while Key still holds its value; it is cleared only afterwards, to mark it as
      // handled. In a memo without lines the key stays unhandled.
      DoAfterKeyDown(Key, Shift);
      Key = 0;
    }
  }
}

void TcxCustomMemo::ReadState(rtl::TReader* Reader) {
  TcxCustomTextEdit::ReadState(Reader);
  // Streamed lines arrive in the inner memo, so the edit value is made from them once loading is
  // done. With no lines, the value the inherited reading left is kept.
  if (Lines()->Count() > 0) {
    Variant value;
    PrepareEditValue(Variant(Lines()->Text()), value, false);
    InternalStoreEditValue(value);
  }
}

void TcxCustomMemo::ResynchronizeAfterSelectionEdit() {
  // A user's edit stays as it is, modified mark included. After an edit by the program the value
  // is taken over from the window, and the mark is cleared last so that it also covers what the
  // synchronizing may have set.
  if (IsUserAction()) return;
  ResetOnNewDisplayValue();
  SynchronizeEditValue();
  SetModified(false);
}

void TcxCustomMemo::SetSelText(const String& Value) {
  String text = Value;
  const int maxLength = ActiveProperties()->MaxLength();
  // The limit applies only with focus and a positive MaxLength. The room is counted from the start
  // of the selection: with a limit of 10 and a start of 7, "hello" is cut to "hel".
  if (Focused() && maxLength > 0) {
    const int before = SelStart();
    if (before + int(text.size()) > maxLength) {
      size_t n = size_t(std::max(0, maxLength - before));
      // Never half a surrogate pair.
      if (n > 0 && n < text.size() && memoIsLowSurrogate(text[n])) --n;
      text.resize(n);
      // Leaves before DoEditing, so a text with no room neither starts an edit nor deletes the
      // selection.
      if (text.empty()) return;
    }
  }
  if ((Focused() || FIsChangeBySpellChecker) && !DoEditing()) return;
  const bool userAction = IsUserAction();
  // ResynchronizeAfterSelectionEdit reads this flag, so it must still be set when that is called
  // below; the former value returns only at the end of the scope.
  SetIsUserAction(Focused() || FIsChangeBySpellChecker);
  ScopeExit restore([&] { SetIsUserAction(userAction); });
  if (editors::IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetSelText(text);
  ResynchronizeAfterSelectionEdit();
}

void TcxCustomMemo::ClearSelection() {
  if (SelLength() == 0) return;
  if (Focused() && !DoEditing()) return;
  // Lets the inner memo's WM_CLEAR handler pass the deletion to the native edit; without it the
  // handler would call this method again.
  rtl::ScopedValue<bool> internal(FInternalAction, true);
  if (editors::IcxInnerTextEdit* inner = InnerTextEdit()) inner->ClearSelection();
  ResynchronizeAfterSelectionEdit();
}

void TcxCustomMemo::CutToClipboard() {
  if (SelLength() == 0) return;
  // The copy must come first, as clearing removes the selection. ClearSelection then asks
  // DoEditing, so a refused cut still leaves the copy on the clipboard.
  if (editors::IcxInnerTextEdit* inner = InnerTextEdit()) inner->CopyToClipboard();
  ClearSelection();
}

void TcxCustomMemo::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  if (PropertiesChangeLocked()) return;
  // The inner memo gets its settings before the inherited handling runs, which then meets a window
  // already recreated for new scroll bars or wrapping.
  if (IcxInnerMemo* inner = InnerMemo()) {
    TcxCustomMemoProperties* properties = ActiveProperties();
    if (inner->GetScrollBars() != properties->ScrollBars()) inner->SetScrollBars(properties->ScrollBars());
    inner->SetWantReturns(properties->WantReturns());
    inner->SetWantTabs(properties->WantTabs());
    inner->SetWordWrap(properties->WordWrap());
  }
  TcxCustomTextEdit::PropertiesChanged(AProperties);
}

// ---- the unit --------------------------------------------------------------------------------

// ---- published settings ----------------------------------------------------------------------

const rtl::EnumInfo& cxMemoAlignmentNames() {
  // Only names are given, no numbers, so they must stand in the order of the enumeration's values.
  static const rtl::EnumInfo info{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  return info;
}

const rtl::EnumInfo& cxMemoScrollStyleNames() {
  static const rtl::EnumInfo info{u"TScrollStyle", {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"}};
  return info;
}

void cxDefineLinesProperty(rtl::TFiler* Filer, rtl::TStrings* ALines) {
  Filer->DefineProperty(
      u"Strings",
      [ALines](rtl::TReader* AReader) {
        AReader->ReadListBegin();
        // All strings are read before ALines is touched, so a failure while reading leaves the old
        // lines in place. They are then replaced within a single update.
        std::vector<String> lines;
        while (!AReader->EndOfList()) lines.push_back(AReader->ReadString());
        AReader->ReadListEnd();
        rtl::UpdateScope done(*ALines);
        ALines->Clear();
        for (const String& line : lines) ALines->Add(line);
      },
      [ALines](rtl::TWriter* AWriter) {
        AWriter->WriteListBegin();
        for (int i = 0; i < ALines->Count(); ++i) AWriter->WriteString(ALines->Strings(i));
        AWriter->WriteListEnd();
      },
      ALines->Count() > 0);
}

void TcxMemoProperties::Published(rtl::PropTable<TcxMemoProperties>& p) { cxPublishMemoProperties(p); }

void TcxMemo::Published(rtl::PropTable<TcxMemo>& p) {
  using E = TcxMemo;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Object("Lines", &E::Lines, &E::SetLines);
}

void cxMemoUnitStart() {
  editors::GetRegisteredEditProperties()->Register(&TcxMemoProperties::classInfo(),
                                                   core::cxGetResourceString(&editors::scxSEditRepositoryMemoItem));
  // Ties the properties' base class to TcxMemo, the editor made for it. The class registration
  // below lets form streams find the classes by name.
  editors::RegisterEditContainerClass(&TcxCustomMemoProperties::classInfo(), editors::cxEditClassOf<TcxMemo>());
  rtl::RegisterClasses({&TcxEditRepositoryMemoItem::classInfo(), &TcxMemo::classInfo(), &TcxMemoProperties::classInfo()});
}

// Takes back the two editor registrations in the reverse of their order at the start.
void cxMemoUnitStop() {
  editors::UnregisterEditContainerClass(&TcxCustomMemoProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxMemoProperties::classInfo());
}

}  // namespace editors_ext
