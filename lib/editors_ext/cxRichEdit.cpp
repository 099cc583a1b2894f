// The rich text editor: its settings, the rich edit window inside it (the
// choice of library and class, the text mode, the saved value while the
// window is re-created), the edit value as RTF, keys and the edit menu.
#include "lib/editors_ext/cxRichEdit.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxClasses.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/lookandfeel/cxFontMatch.h"
#include "platform/gdi/types.h"
#include "platform/richedit/rtf.h"
#include "platform/richedit/text_reader.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/except.h"
#include "platform/rtl/scoped.h"
#include "platform/win/clipboard.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "platform/win/window.h"

namespace editors_ext {

using rtl::ScopeExit;

namespace {

// The one library loaded, for the life of the process (until the unit stops).
win::HMODULE gRichEditLibrary = nullptr;

// The tag of the separators in the edit menu. It lies outside the -1 to -7 of the commands, so the
// switches over the tags pass separators by in their default case.
constexpr int kRichEditSeparatorTag = 0x7FFFFFFF;

// Loads one library and keeps it, so later calls return at once. The names are tried from the last
// to the first and the loop stops at the first that loads, so the order of cxRichEditDLLNames sets
// the preference. When none loads it throws and the handle stays null, so the next call tries
// again.
void richEditLoadLibrary() {
  if (gRichEditLibrary) return;
  for (int i = int(cxRichEditDLLNames.size()) - 1; i >= 0 && !gRichEditLibrary; --i)
    gRichEditLibrary = win::LoadLibraryW(cxRichEditDLLNames[size_t(i)]);
  if (!gRichEditLibrary) throw editors::EcxEditError(core::cxGetResourceString(&cxSEditRichEditLibraryError));
}

}  // namespace

// Looks at the first five characters only: a text starting with {\rtf1 passes, while one with a
// space in front of the brace is taken for plain text.
bool dxIsRichText(const String& S) { return S.size() >= 5 && S.compare(0, 5, u"{\\rtf") == 0; }

// Writes the text and a closing zero to ADest and returns the length without that zero. A CR LF
// pair, a lone CR and a lone LF each count as one break: "a\nb" becomes "a\rb" (3 characters) with
// single breaks and "a\r\nb" (4) without. ADest needs room for twice the source length plus one.
int AdjustRichLineBreaks(rtl::Char* ADest, const rtl::Char* ASource, bool ASingleCharBreak) {
  int n = 0;
  for (const rtl::Char* p = ASource; *p; ++p) {
    if (*p == u'\r' || *p == u'\n') {
      // Steps over the CR so that the loop's own step passes the LF. Reading p[1] stays inside the
      // text, as it is at worst the closing zero.
      if (*p == u'\r' && p[1] == u'\n') ++p;
      ADest[n++] = u'\r';
      if (!ASingleCharBreak) ADest[n++] = u'\n';
    } else {
      ADest[n++] = *p;
    }
  }
  ADest[n] = 0;
  return n;
}

String AdjustRichLineBreaks(const String& ASource, bool ASingleCharBreak) {
  // The worst case is a text of lone breaks, where each becomes two characters: "\n\n" grows from
  // 2 to 4, and the closing zero takes one more.
  String out(ASource.size() * 2 + 1, u'\0');
  // Cuts at the first zero character, where the pointer version would stop anyway. Without one,
  // find gives npos and min turns that into the whole length.
  const String source = ASource.substr(0, std::min(ASource.size(), ASource.find(u'\0')));
  out.resize(size_t(AdjustRichLineBreaks(out.data(), source.c_str(), ASingleCharBreak)));
  return out;
}

// RTF goes in as ANSI bytes, other text as UTF-16 so that no character is lost. The encoding is
// passed on because LoadFromStream would otherwise look for a byte order mark, find none and read
// the UTF-16 text as ANSI.
void dxRichLoadFromString(rtl::TStrings* ALines, const String& S) {
  rtl::TEncoding* encoding = dxIsRichText(S) ? rtl::TEncoding::ANSI() : rtl::TEncoding::Unicode();
  rtl::TStringStream stream(S, encoding);
  ALines->LoadFromStream(stream, encoding);
}

// ---- properties ------------------------------------------------------------------------------

editors::TcxEditSupportedOperations TcxCustomRichEditProperties::GetSupportedOperations() {
  using editors::TcxEditSupportedOperation;
  editors::TcxEditSupportedOperations result;
  result.Include(TcxEditSupportedOperation::esoAutoHeight);
  result.Include(TcxEditSupportedOperation::esoEditing);
  result.Include(TcxEditSupportedOperation::esoHorzAlignment);
  result.Include(TcxEditSupportedOperation::esoNeedHandle);
  return result;
}

editors::TcxCustomEditClass TcxCustomRichEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxRichEdit>();
}

// Each generated setter returns before Changed() when the value is the same, so assigning equal
// settings raises no change.
#define RICHEDIT_SETTER(Name, Field)                   \
  void TcxCustomRichEditProperties::Set##Name(bool Value) { \
    if (Field == Value) return;                        \
    Field = Value;                                     \
    Changed();                                         \
  }
RICHEDIT_SETTER(AdvancedTypography, FAdvancedTypography)
RICHEDIT_SETTER(AllowObjects, FAllowObjects)
RICHEDIT_SETTER(AutoURLDetect, FAutoURLDetect)
RICHEDIT_SETTER(HideScrollBars, FHideScrollBars)
RICHEDIT_SETTER(MemoMode, FMemoMode)
RICHEDIT_SETTER(SelectionBar, FSelectionBar)
#undef RICHEDIT_SETTER

void TcxCustomRichEditProperties::SetPlainText(bool Value) {
  if (FPlainText == Value) return;
  FPlainText = Value;
  // The flag is true just while Changed() runs, so that a listener can tell this change from
  // others. The scoped value puts it back even when a listener throws.
  rtl::ScopedValue<bool> announcing(FPlainTextChanged, true);
  Changed();
}

void TcxCustomRichEditProperties::SetRichEditClass(TcxRichEditClass Value) {
  // A class outside the known range is dropped without an error. This keeps the stored value fit
  // to index the class name table in RichCreateParams.
  if (FRichEditClass == Value || Value < cxMinVersionRichEditClass || Value > cxMaxVersionRichEditClass) return;
  FRichEditClass = Value;
  Changed();
}

void TcxCustomRichEditProperties::SetStreamModes(TcxRichEditStreamModes Value) {
  if (FStreamModes == Value) return;
  FStreamModes = Value;
  Changed();
}

void TcxCustomRichEditProperties::SetZoomFactor(double Value) {
  // Written as "not inside the range", so that NaN is refused as well. Both limits are excluded,
  // as in the window's own zoom message: 64 and 1/64 are ignored, 63.9 is taken.
  if (Value == FZoomFactor || !(Value > 1.0 / 64 && Value < 64)) return;
  FZoomFactor = Value;
  Changed();
}

void TcxCustomRichEditProperties::SetOnQueryInsertObject(const TcxRichEditQueryInsertObjectEvent& Value) {
  // Handlers are not compared, so each assignment calls Changed(), also one that sets the same
  // handler again.
  FOnQueryInsertObject = Value;
  Changed();
}

// The memo settings are copied first, and a source that is not of a rich edit kind ends the work
// there. The other settings go through their setters, so each one that differs calls Changed() by
// itself, while the handlers below are assigned directly and announce nothing.
void TcxCustomRichEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomMemoProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomRichEditProperties*>(AProperties);
  if (!source) return;
  SetAdvancedTypography(source->AdvancedTypography());
  SetAllowObjects(source->AllowObjects());
  SetAutoURLDetect(source->AutoURLDetect());
  SetHideScrollBars(source->HideScrollBars());
  SetMemoMode(source->MemoMode());
  SetPlainText(source->PlainText());
  SetRichEditClass(source->RichEditClass());
  SetSelectionBar(source->SelectionBar());
  SetStreamModes(source->StreamModes());
  SetZoomFactor(source->ZoomFactor());
  SetOnQueryInsertObject(source->OnQueryInsertObject());
  OnSelectionChange = source->OnSelectionChange;
  OnProtectChange = source->OnProtectChange;
  OnResizeRequest = source->OnResizeRequest;
  OnSaveClipboard = source->OnSaveClipboard;
  OnURLClick = source->OnURLClick;
  OnURLMove = source->OnURLMove;
}

// ---- the helper -----------------------------------------------------------------------------

TcxRichInnerEditHelper::TcxRichInnerEditHelper(TcxRichInnerEdit* AEdit)
    : core::TcxInterfacedPersistent(nullptr), FEdit(AEdit) {}

lookandfeel::TcxContainer* TcxRichInnerEditHelper::GetControlContainer() { return FEdit->Container(); }

// The qualified call goes straight to the base DefaultHandler and so passes by
// TcxRichInnerEdit::WndProc, with its questions to the editor.
win::LRESULT TcxRichInnerEditHelper::CallDefWndProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  ui::TMessage m{Msg, WParam, LParam, 0};
  FEdit->ui::TCustomRichEdit::DefaultHandler(&m);
  return m.Result;
}

Variant TcxRichInnerEditHelper::GetEditValue() { return Variant(FEdit->Text()); }

// A count and not a flag, so locks can be nested. A surplus unlock is ignored and cannot take the
// count below zero. While it is positive, TcxRichInnerEdit::SetBounds does nothing.
void TcxRichInnerEditHelper::LockBounds(bool ALock) {
  if (ALock)
    ++FEdit->FLockBoundsCount;
  else if (FEdit->FLockBoundsCount > 0)
    --FEdit->FLockBoundsCount;
}

int TcxRichInnerEditHelper::GetFirstVisibleCharIndex() {
  if (!FEdit->HandleAllocated()) return 0;
  return win::LOWORD(win::SendMessageW(FEdit->Handle(), richedit::EM_CHARFROMPOS, 0, 0));
}

// There are two ways in. With a window, the text is loaded into it at once; without one, the value
// waits in FSavedEditValue until CreateWnd has made the window and calls RestoreEditValue.
void TcxRichInnerEditHelper::SetEditValue(const Variant& Value) {
  TcxCustomRichEdit* container = FEdit->Container();
  // When the editor has a parent and is not being read from a form, the window is made now, so
  // that the value can go straight into it.
  if (container && !FEdit->HandleAllocated() && container->Parent() && !container->IsLoading())
    FEdit->HandleNeeded();
  if (container) container->LockChangeEvents(true);
  ScopeExit unlock([&] {
    if (container) container->LockChangeEvents(false);
  });
  const String text = rtl::VarToStr(Value);
  if (FEdit->HandleAllocated()) {
    // The old text goes first because a load may be limited to the selection by resmSelection, and
    // would then leave the rest of the old text standing.
    win::SendMessageW(FEdit->Handle(), win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(u""));
    if (!FEdit->MemoMode()) {
      dxRichLoadFromString(FEdit->RichLines(), text);
      return;
    }
    // Memo mode: the text goes in as it is, even one that starts like RTF
    // (reading it as a document would lose its markup). Not kept as a saved value: the window holds it, and a value
    // kept here would come back over later edits when the window is made
    // again.
    FEdit->SetText(text);
    return;
  }
  FEdit->FSavedEditValue = Value;
  // Records in which form the value is kept, so that RestoreEditValue can put a text back as text
  // even when it begins like RTF.
  FEdit->FSavedEditValueIsText = FEdit->MemoMode() || FEdit->PlainText();
  FEdit->SetText(text);
}

// ---- the lines -------------------------------------------------------------------------------

namespace {

// What the two stream callbacks share, passed to them as the cookie. It lives on the stack of the
// method that sends the stream message, which is long enough, since the window calls back only
// during that SendMessage.
struct RichLinesStreamInfo {
  ui::TConversion* Converter = nullptr;
  rtl::TStream* Stream = nullptr;
  bool PlainText = false;
  rtl::TEncoding* Encoding = nullptr;
  std::unique_ptr<richedit::TextPieceReader> Reader;  // converts text into UTF-16 pieces
  String Carry;                                         // a high surrogate waiting for its pair (save)
};

// The window calls this for block after block until it gets zero bytes or a nonzero result. RTF
// and UTF-16 text pass as raw bytes; text in another encoding is turned into UTF-16 on the way,
// because text is streamed with SF_UNICODE.
win::DWORD richLinesLoadCallback(win::DWORD_PTR cookie, win::BYTE* buffer, win::LONG cb, win::LONG* pcb) {
  auto* info = reinterpret_cast<RichLinesStreamInfo*>(cookie);
  *pcb = 0;
  // No exception may travel through the window's own code. A failure becomes a nonzero result,
  // which ends the stream and reaches the caller in dwError.
  try {
    if (!info->Converter) return 0;
    if (info->PlainText && info->Encoding != rtl::TEncoding::Unicode()) {
      // Made at the first block that needs it and kept in the cookie, so that the state of the
      // conversion carries over from one block to the next.
      if (!info->Reader)
        info->Reader = std::make_unique<richedit::TextPieceReader>(
            [info](rtl::Byte* b, int n) { return info->Converter->ConvertReadStream(*info->Stream, b, n); },
            info->Encoding ? info->Encoding : rtl::TEncoding::ANSI());
      *pcb = info->Reader->Read(buffer, cb);
    } else {
      *pcb = info->Converter->ConvertReadStream(*info->Stream, buffer, cb);
    }
    return 0;
  } catch (...) {
    *pcb = 0;
    return 1;
  }
}

// The counterpart for saving: the window delivers text as UTF-16 bytes, and this callback converts
// them to the target encoding. RTF, and text whose target is UTF-16, go out unchanged.
win::DWORD richLinesSaveCallback(win::DWORD_PTR cookie, win::BYTE* buffer, win::LONG cb, win::LONG* pcb) {
  auto* info = reinterpret_cast<RichLinesStreamInfo*>(cookie);
  *pcb = 0;
  try {
    if (!info->Converter) return 0;
    if (!info->PlainText || info->Encoding == rtl::TEncoding::Unicode()) {
      *pcb = info->Converter->ConvertWriteStream(*info->Stream, buffer, cb);
      return 0;
    }
    String text = info->Carry;
    info->Carry.clear();
    // Joins two bytes to one character, low byte first: 0x41 0x00 gives 0x0041, the letter A. The
    // text may already start with the half pair carried over from the block before.
    for (win::LONG i = 0; i + 1 < cb; i += 2) text += char16_t(buffer[i] | (buffer[i + 1] << 8));
    // A block can end between the two halves of a surrogate pair, and a high half (0xD800 to
    // 0xDBFF) cannot be encoded alone. It waits in Carry and goes in front of the next block.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
      info->Carry = text.substr(text.size() - 1);
      text.pop_back();
    }
    rtl::TEncoding* encoding = info->Encoding ? info->Encoding : rtl::TEncoding::ANSI();
    const rtl::TBytes bytes = encoding->GetBytes(text);
    // The window counts the bytes it handed over, not the converted ones. Its 8 bytes for "abcd"
    // become 4 in ANSI, and reporting 4 would look like a short write, so a full success reports
    // cb. A block that converts to no bytes counts as written too.
    const int written =
        bytes.empty() ? 0 : info->Converter->ConvertWriteStream(*info->Stream, bytes.data(), int(bytes.size()));
    *pcb = written == int(bytes.size()) ? cb : written;
    return 0;
  } catch (...) {
    *pcb = 0;
    return 2;
  }
}

// Lets unique_ptr release a borrowed converter through Free(), the way TObject descendants are
// released elsewhere here, and not through delete.
struct RichLinesFree {
  void operator()(rtl::TObject* o) const {
    if (o) o->Free();
  }
};

// Reads up to three bytes in search of a byte order mark and moves the stream back, so the loader
// still starts at the mark. Without a known mark, or with fewer than two bytes, the answer is
// ANSI.
rtl::TEncoding* richLinesDetectEncoding(rtl::TStream& Stream) {
  const rtl::Int64 at = Stream.Position();
  rtl::Byte head[3] = {};
  const rtl::Int64 got = Stream.Read(head, 3);
  Stream.SetPosition(at);
  if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) return rtl::TEncoding::Unicode();
  if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF) return rtl::TEncoding::BigEndianUnicode();
  if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) return rtl::TEncoding::UTF8();
  return rtl::TEncoding::ANSI();
}

// Returns the extension in lower case and without its dot; A to Z are the only letters folded. A
// dot before the last slash belongs to a folder name: "docs/Note.RTF" gives "rtf", "a.b/readme"
// gives an empty string.
String richLinesExtension(const String& FileName) {
  const size_t dot = FileName.find_last_of(u'.');
  const size_t slash = FileName.find_last_of(u"/\\");
  if (dot == String::npos || (slash != String::npos && dot < slash)) return {};
  String ext = FileName.substr(dot + 1);
  for (auto& c : ext)
    if (c >= u'A' && c <= u'Z') c = rtl::Char(c + 32);
  return ext;
}

}  // namespace

TcxRichEditStrings::TcxRichEditStrings(TcxRichInnerEdit* ARichEdit) : FRichEdit(ARichEdit) {}

TcxRichEditStrings::~TcxRichEditStrings() {
  if (FConverter) FConverter->Free();
}

// Makes the window when there is none yet, so even a question such as Count() can bring it into
// being.
win::LRESULT TcxRichEditStrings::Send(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) const {
  FRichEdit->HandleNeeded();
  return win::SendMessageW(FRichEdit->Handle(), Msg, WParam, LParam);
}

// From version 200 on the window holds a line break as one character, before that as two. Insert
// depends on this when it checks where the caret ends up.
String TcxRichEditStrings::LineBreakString() const { return FRichEdit->RichVersion() < 200 ? u"\r\n" : u"\r"; }

// The window reports a last line even when nothing is on it, and such a line is not counted: an
// empty document gives 0, and "a\rb\r" gives 2 although the window says 3.
int TcxRichEditStrings::GetCount() const {
  int count = int(Send(richedit::EM_GETLINECOUNT, 0, 0));
  if (count > 0) {
    // EM_LINELENGTH expects a character position and not a line number, so the start of the line
    // has to be asked for first.
    const win::LRESULT last = Send(richedit::EM_LINEINDEX, win::WPARAM(count - 1), 0);
    if (last < 0 || Send(richedit::EM_LINELENGTH, win::WPARAM(last), 0) == 0) --count;
  }
  return count;
}

String TcxRichEditStrings::Get(int Index) const {
  constexpr int kMax = 4096;
  String buffer(size_t(kMax) + 1, u'\0');
  // EM_GETLINE reads the size of the buffer from its first character and adds no closing zero. A
  // line longer than 4096 characters is cut there.
  buffer[0] = rtl::Char(kMax);
  const win::LRESULT got = Send(richedit::EM_GETLINE, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(buffer.data()));
  if (got <= 0) return {};
  buffer.resize(size_t(std::min<win::LRESULT>(got, kMax)));
  // The text ends at the first zero character, if there is one, and the loop after this takes off
  // line break characters, which the window may hand back as part of the line.
  const size_t nul = buffer.find(u'\0');
  if (nul != String::npos) buffer.resize(nul);
  while (!buffer.empty() && (buffer.back() == u'\r' || buffer.back() == u'\n')) buffer.pop_back();
  return buffer;
}

// Put and Delete work through the control's inherited Lines(), not through RichLines(), which is
// this object and would lead back here without end.
void TcxRichEditStrings::Put(int Index, const String& S) { FRichEdit->Lines()->SetStrings(Index, S); }
void TcxRichEditStrings::Delete(int Index) { FRichEdit->Lines()->Delete(Index); }

void TcxRichEditStrings::Clear() {
  if (Count() > 0) FRichEdit->Lines()->Clear();
}

// Does nothing without a window, since there is no drawing to hold back. Turning WM_SETREDRAW on
// again repaints nothing by itself, hence the Invalidate.
void TcxRichEditStrings::SetUpdateState(bool Updating) {
  if (!FRichEdit->HandleAllocated()) return;
  win::SendMessageW(FRichEdit->Handle(), win::WM_SETREDRAW, Updating ? 0 : 1, 0);
  if (!Updating) FRichEdit->Invalidate();
}

// Goes through the editor when there is one, so that it learns of the new text; an inner window on
// its own takes the text directly.
void TcxRichEditStrings::SetTextStr(rtl::StringView Text) {
  if (TcxCustomRichEdit* container = FRichEdit->Container())
    container->SetText(String(Text));
  else
    FRichEdit->SetText(String(Text));
}

// An index from 0 to Count() is accepted, where Count() appends; others are ignored without an
// error.
void TcxRichEditStrings::Insert(int Index, const String& S) {
  if (Index < 0 || Index > Count()) return;
  // Marks the change as made by code, so that WndProc lets the EM_REPLACESEL below pass without
  // asking DoEditing.
  rtl::ScopedValue<bool> modifying(FIsModification, true);
  // EM_LINEINDEX gives -1 for a line behind the last. The text is then added at the end of line
  // Index - 1 with the break in front. In "a\rb", Insert(1, "c") starts at 2 and puts in "c\r";
  // Insert(2, "c") starts at 2 + 1 = 3 and puts in "\rc".
  win::LRESULT start = Send(richedit::EM_LINEINDEX, win::WPARAM(Index), 0);
  String text;
  if (start >= 0) {
    text = S + LineBreakString();
  } else {
    start = Send(richedit::EM_LINEINDEX, win::WPARAM(Index - 1), 0);
    if (start < 0)
      start = 0;
    else
      start += Send(richedit::EM_LINELENGTH, win::WPARAM(start), 0);
    text = LineBreakString() + S;
  }
  richedit::CHARRANGE range{win::LONG(start), win::LONG(start)};
  Send(richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
  // S may bring breaks of its own. They are brought to the form in which this version counts them,
  // as the check below compares the caret with the length of the text.
  text = AdjustRichLineBreaks(text, FRichEdit->RichVersion() >= 200);
  Send(richedit::EM_REPLACESEL, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
  richedit::CHARRANGE after{};
  Send(richedit::EM_EXGETSEL, 0, reinterpret_cast<win::LPARAM>(&after));
  // After a replacement the caret stands right behind the new text. Another position means that
  // the window did not take all of it, for instance because its text limit was reached.
  if (after.cpMin != win::LONG(start + win::LRESULT(text.size())))
    throw rtl::EOutOfResources(core::cxGetResourceString(&cxSEditRichEditLineInsertionError));
}

// Each added line moves the caret, so both selection handlers are taken off for the loop. The
// scope guard puts them back even when an Add throws.
void TcxRichEditStrings::AddStrings(const rtl::TStrings& AStrings) {
  const rtl::TNotifyEvent handler = FRichEdit->FOnSelChange;
  const rtl::TNotifyEvent windowHandler = FRichEdit->OnSelectionChange();
  FRichEdit->FOnSelChange = {};
  FRichEdit->SetOnSelectionChange({});
  ScopeExit restore([&] {
    FRichEdit->FOnSelChange = handler;
    FRichEdit->SetOnSelectionChange(windowHandler);
  });
  // Declared after the guard and therefore ended before it: the update closes while the handlers
  // are still off.
  rtl::UpdateScope end(*this);
  for (int i = 0; i < AStrings.Count(); ++i) Add(AStrings[i]);
}

// Turns stream modes into the flags of EM_STREAMIN and EM_STREAMOUT. A mode has an effect only if
// it is both requested and allowed for the operation. With ACustom the request comes from
// ACustomModes, otherwise from the settings of the control.
unsigned TcxRichEditStrings::CalcStreamTextType(TcxRichEditStreamOperation AOperation, bool ACustom,
                                                TcxRichEditStreamModes ACustomModes) const {
  using M = TcxRichEditStreamMode;
  TcxRichEditStreamModes allowed;
  allowed.Include(M::resmSelection).Include(M::resmPlainRtf).Include(M::resmUnicode);
  if (AOperation == TcxRichEditStreamOperation::esoLoadFrom) allowed.Include(M::resmRtfNoObjs).Include(M::resmTextIzed);
  const TcxRichEditStreamModes requested = ACustom ? ACustomModes : FRichEdit->StreamModes();
  auto has = [&](M m) { return requested.contains(m) && allowed.contains(m); };
  unsigned flags;
  // A memo or plain window streams text, a rich one RTF. The text form is joined with SF_UNICODE,
  // which is why the callbacks convert between UTF-16 and other encodings.
  if (FRichEdit->MemoMode() || FRichEdit->PlainText()) {
    flags = has(M::resmTextIzed) ? richedit::SF_TEXTIZED : richedit::SF_TEXT | richedit::SF_UNICODE;
  } else {
    flags = has(M::resmRtfNoObjs) ? richedit::SF_RTFNOOBJS : richedit::SF_RTF;
    if (has(M::resmPlainRtf)) flags |= richedit::SFF_PLAINRTF;
  }
  // While the edit value is locked the selection flag is left out, so that saving or restoring the
  // value takes in the whole document and not just the selected part.
  if (has(M::resmSelection) && !FRichEdit->EditValueLocked()) flags |= richedit::SFF_SELECTION;
  return flags;
}

// Chooses the converter by file extension and falls back to the one for txt. The choice stays in
// FConverter and serves later stream calls as well, until another file calls for a different
// class.
void TcxRichEditStrings::InitConverter(const String& FileName) {
  ui::TConversionClass cls = ui::TCustomRichEdit::ConversionFormat(richLinesExtension(FileName));
  if (!cls) cls = ui::TCustomRichEdit::ConversionFormat(u"txt");
  if (FConverter && FConverter->ClassType() == cls.get()) return;
  if (FConverter) FConverter->Free();
  FConverter = cls.Create();
}

// Streams into the window and, when RTF is refused, tries once more as text. If no converter has
// been chosen by a file name, one of the default class is borrowed for this call. FTextType keeps
// the flags of the attempt that worked.
void TcxRichEditStrings::LoadFromStream(rtl::TStream& Stream, rtl::TEncoding* Encoding) {
  rtl::ScopedValue<bool> modifying(FIsModification, true);
  std::unique_ptr<ui::TConversion, RichLinesFree> temporary;
  RichLinesStreamInfo info;
  info.Converter = FConverter;
  if (!info.Converter) {
    temporary.reset(ui::TCustomRichEdit::DefaultConverter().Create());
    info.Converter = temporary.get();
  }
  // Noted before the window reads anything, so that a second attempt can start from the same byte.
  const rtl::Int64 position = Stream.Position();
  info.Stream = &Stream;
  info.Encoding = Encoding ? Encoding : richLinesDetectEncoding(Stream);
  info.PlainText = FRichEdit->PlainText() || FRichEdit->MemoMode();
  unsigned flags = CalcStreamTextType(TcxRichEditStreamOperation::esoLoadFrom, false, {});
  richedit::EDITSTREAM es;
  es.dwCookie = reinterpret_cast<win::DWORD_PTR>(&info);
  es.dwError = 0;
  es.pfnCallback = &richLinesLoadCallback;
  Send(richedit::EM_STREAMIN, flags, reinterpret_cast<win::LPARAM>(&es));
  // The SF_RTF bit is also part of SF_RTFNOOBJS (2 and 3), so this covers both forms, and clearing
  // the bits of SF_RTFNOOBJS takes away either one before SF_TEXT goes in. This is how ordinary
  // text gets into a rich window: it fails as RTF and is then read as text.
  if ((flags & richedit::SF_RTF) && es.dwError != 0) {
    Stream.SetPosition(position);
    flags = (flags & ~unsigned(richedit::SF_RTFNOOBJS)) | richedit::SF_TEXT | richedit::SF_UNICODE;
    // From here on the callback has to treat the bytes as text and convert their encoding, with a
    // new reader for the rewound stream.
    info.PlainText = true;
    info.Reader.reset();
    es.dwError = 0;
    Send(richedit::EM_STREAMIN, flags, reinterpret_cast<win::LPARAM>(&es));
  }
  if (es.dwError != 0) throw rtl::EOutOfResources(core::cxGetResourceString(&cxSEditRichEditLoadFail));
  FTextType = flags;
  // A factor other than 1 is sent again after the load, as a fraction over 6400: 1.5 becomes 9600
  // / 6400.
  if (FRichEdit->ZoomFactor() != 1.0)
    Send(richedit::EM_SETZOOM, win::WPARAM(std::trunc(FRichEdit->ZoomFactor() * 6400)), 6400);
  // The loaded contents are the new starting point and not an edit by the user.
  if (TcxCustomRichEdit* container = FRichEdit->Container()) container->SetModified(false);
}

// Saves with the modes of the caller and not with those of the control, and reports a failure in
// the caller's words. No encoding is set here, so the callback writes plain text as ANSI, and no
// preamble is put in front.
void TcxRichEditStrings::SaveToStreamWithModes(rtl::TStream& Stream, TcxRichEditStreamModes AModes,
                                               const String& AFailure) const {
  std::unique_ptr<ui::TConversion, RichLinesFree> temporary;
  RichLinesStreamInfo info;
  info.Converter = FConverter;
  if (!info.Converter) {
    temporary.reset(ui::TCustomRichEdit::DefaultConverter().Create());
    info.Converter = temporary.get();
  }
  info.Stream = &Stream;
  info.PlainText = FRichEdit->PlainText() || FRichEdit->MemoMode();
  const unsigned flags = CalcStreamTextType(TcxRichEditStreamOperation::esoSaveTo, true, AModes);
  richedit::EDITSTREAM es;
  es.dwCookie = reinterpret_cast<win::DWORD_PTR>(&info);
  es.dwError = 0;
  es.pfnCallback = &richLinesSaveCallback;
  Send(richedit::EM_STREAMOUT, flags, reinterpret_cast<win::LPARAM>(&es));
  if (es.dwError != 0) throw rtl::EOutOfResources(AFailure);
}

void TcxRichEditStrings::SaveToStream(rtl::TStream& Stream, rtl::TEncoding* Encoding) const {
  std::unique_ptr<ui::TConversion, RichLinesFree> temporary;
  RichLinesStreamInfo info;
  info.Converter = FConverter;
  if (!info.Converter) {
    temporary.reset(ui::TCustomRichEdit::DefaultConverter().Create());
    info.Converter = temporary.get();
  }
  info.Stream = &Stream;
  info.Encoding = Encoding;
  info.PlainText = FRichEdit->PlainText() || FRichEdit->MemoMode();
  // A byte order mark goes in front of text only, since RTF has to begin with its own {\rtf.
  // Without a given encoding no mark is written, and the callback uses ANSI.
  if (Encoding && info.PlainText) {
    const rtl::TBytes preamble = Encoding->GetPreamble();
    if (!preamble.empty()) Stream.WriteBuffer(preamble.data(), rtl::Int64(preamble.size()));
  }
  const unsigned flags = CalcStreamTextType(TcxRichEditStreamOperation::esoSaveTo, false, {});
  richedit::EDITSTREAM es;
  es.dwCookie = reinterpret_cast<win::DWORD_PTR>(&info);
  es.dwError = 0;
  es.pfnCallback = &richLinesSaveCallback;
  Send(richedit::EM_STREAMOUT, flags, reinterpret_cast<win::LPARAM>(&es));
  if (es.dwError != 0) throw rtl::EOutOfResources(core::cxGetResourceString(&cxSEditRichEditSaveFail));
  // The last block may have left half a surrogate pair behind. No further block will complete it,
  // so it is encoded and written here by itself.
  if (!info.Carry.empty()) {
    const rtl::TBytes bytes = (Encoding ? Encoding : rtl::TEncoding::ANSI())->GetBytes(info.Carry);
    Stream.WriteBuffer(bytes.data(), rtl::Int64(bytes.size()));
  }
}

// The converter is chosen before the stream is read, because LoadFromStream takes whatever
// FConverter holds.
void TcxRichEditStrings::LoadFromFile(const String& FileName, rtl::TEncoding* Encoding) {
  InitConverter(FileName);
  rtl::TFileStream stream(FileName, rtl::fmOpenRead);
  LoadFromStream(stream, Encoding);
  if (TcxCustomRichEdit* container = FRichEdit->Container()) container->SetModified(false);
}

void TcxRichEditStrings::SaveToFile(const String& FileName, rtl::TEncoding* Encoding) {
  InitConverter(FileName);
  // fmCreate starts the file anew, so the earlier contents of an existing file are gone before the
  // first byte is saved.
  rtl::TFileStream stream(FileName, rtl::fmCreate);
  SaveToStream(stream, Encoding);
}

// ---- the inner window ------------------------------------------------------------------------

TcxRichInnerEdit::TcxRichInnerEdit(rtl::TComponent* AOwner) : ui::TRichEdit(AOwner) {
  // The three parts get a pointer back to this window and belong to it, so they cannot outlive it
  // except where something else holds on to them.
  FHelper = std::make_unique<TcxRichInnerEditHelper>(this);
  FRichLines = std::make_unique<TcxRichEditStrings>(this);
  FRichEditOleCallback = std::make_unique<TcxRichEditOleCallback>(this);
  SetParentColor(true);
  SetParentFont(true);
}

TcxRichInnerEdit::~TcxRichInnerEdit() {
  // The window outlives this part of the object: it must not call back.
  if (HandleAllocated()) win::SendMessageW(Handle(), richedit::EM_SETOLECALLBACK, 0, 0);
}

// The event names the editor as its sender when there is one, so that a handler sees the control
// it knows and not the window inside it. Without a handler the flag stays as the caller set it.
void TcxRichInnerEdit::BeforeInsertObject(bool& AAllowInsertObject, const richedit::CLSID& ACLSID) {
  if (OnQueryInsertObject) OnQueryInsertObject(Container() ? static_cast<rtl::TObject*>(Container()) : this,
                                               AAllowInsertObject, ACLSID);
}

// Looks the parent up on each call. The result is null when the window has no parent or one of
// another kind, which is why callers test it each time.
TcxCustomRichEdit* TcxRichInnerEdit::Container() const { return dynamic_cast<TcxCustomRichEdit*>(Parent()); }

lookandfeel::TcxContainer* TcxRichInnerEdit::GetControlContainer() { return Container(); }

bool TcxRichInnerEdit::CanFocus() {
  TcxCustomRichEdit* container = Container();
  return container ? container->CanFocus() : ui::TRichEdit::CanFocus();
}

// Ignored while the bounds are locked, which AdjustInnerEdit does when it changes the font.
// Otherwise the editor's aligning is held off, so that the new size does not set off another round
// of aligning.
void TcxRichInnerEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FLockBoundsCount > 0) return;
  TcxCustomRichEdit* container = Container();
  if (container) container->LockAlignControls(true);
  ScopeExit unlock([&] {
    if (container) container->LockAlignControls(false);
  });
  ui::TRichEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The library comes first, because loading it registers the window classes. The search then goes
// from the wanted class down to the lowest one and takes the first that is registered.
// FRichVersion therefore describes the class found, which may be older than the one asked for;
// line breaks and the Enter key depend on it.
void TcxRichInnerEdit::RichCreateParams(ui::TCreateParams& Params) {
  richEditLoadLibrary();
  const win::HINSTANCE instance = win::GetModuleHandleW(nullptr);
  for (int c = int(FRichEditClass); c >= int(cxMinVersionRichEditClass); --c) {
    if (win::GetClassInfoExW(instance, cxRichEditClassNames[size_t(c)], nullptr)) {
      CreateSubClass(Params, cxRichEditClassNames[size_t(c)]);
      FRichVersion = cxRichEditVersions[size_t(c)];
      return;
    }
  }
  throw editors::EcxEditError(core::cxGetResourceString(&cxSEditRichEditLibraryError));
}

// The base fills in its parameters first; RichCreateParams then sets the window class, and the
// styles after it are added to that result.
void TcxRichInnerEdit::CreateParams(ui::TCreateParams& Params) {
  ui::TRichEdit::CreateParams(Params);
  RichCreateParams(Params);
  Params.WindowClassStyle |= win::CS_VREDRAW | win::CS_HREDRAW;
  if (FSelectionBar) Params.Style |= richedit::ES_SELECTIONBAR;
  Params.Style |= win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
}

// A rich edit window changes its text mode only while it is empty. So the text is taken out, the
// mode is switched and the text is put back, which loses its formatting. Nothing is done when the
// mode already fits, unless AForce asks for rich mode again.
void TcxRichInnerEdit::InternalSetMemoMode(bool AForce) {
  if (!HandleAllocated()) return;
  const win::LRESULT mode = win::SendMessageW(Handle(), richedit::EM_GETTEXTMODE, 0, 0);
  if (FMemoMode && (mode & richedit::TM_PLAINTEXT)) return;
  if (!FMemoMode && (mode & richedit::TM_RICHTEXT) && !AForce) return;
  const String text = Text();
  win::SendMessageW(Handle(), win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(u""));
  // Replaces the two low bits, which say plain or rich, and keeps the others, which hold the undo
  // and code page modes.
  const win::WPARAM newMode =
      (win::WPARAM(mode) & ~win::WPARAM(3)) | (FMemoMode ? richedit::TM_PLAINTEXT : richedit::TM_RICHTEXT);
  win::SendMessageW(Handle(), richedit::EM_SETTEXTMODE, newMode, 0);
  win::SendMessageW(Handle(), win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
}

// The order counts: options first, then the plain text state and the font, then the saved value,
// and at the end the text mode, which empties and refills the window if it has to change.
void TcxRichInnerEdit::CreateWnd() {
  TcxCustomRichEdit* container = Container();
  // The window is first made in the text state the previous one had; the current settings take
  // over further down.
  if (container) SetPlainText(FSavedPlainText);
  ui::TRichEdit::CreateWnd();
  const win::HWND h = Handle();
  if (FAllowObjects) {
    void* ole = nullptr;
    if (!win::SendMessageW(h, richedit::EM_GETOLEINTERFACE, 0, reinterpret_cast<win::LPARAM>(&ole)))
      throw rtl::EOutOfResources(core::cxGetResourceString(&cxSEditRichEditOleInterfaceFail));
  }
  if (!win::SendMessageW(h, richedit::EM_SETOLECALLBACK, 0,
                         reinterpret_cast<win::LPARAM>(
                             static_cast<richedit::IRichEditOleCallback*>(FRichEditOleCallback.get()))))
    throw rtl::EOutOfResources(core::cxGetResourceString(&cxSEditRichEditCallBackFail));
  // Links are looked for only in a rich window at run time, not in memo mode and not in the
  // designer.
  win::SendMessageW(h, richedit::EM_AUTOURLDETECT,
                    FAutoURLDetect && !FMemoMode && !(container && container->IsDesigning()) ? 1 : 0, 0);
  win::SendMessageW(h, richedit::EM_SETTYPOGRAPHYOPTIONS, FAdvancedTypography ? 1 : 0, 1);
  if (container) {
    // From here on the current settings decide. This has to come before RestoreEditValue, which
    // compares the state with the form in which the value was saved.
    SetPlainText(container->ActiveProperties()->PlainText() || FMemoMode);
    container->AdjustInnerEdit();
  }
  RestoreEditValue();
  win::SendMessageW(h, richedit::EM_SETEVENTMASK, 0, 0x07AD0005);
  // A MaxLength of 0 stands for no limit. Without this message the window would keep its small
  // default limit and refuse longer texts.
  if (MaxLength() == 0) win::SendMessageW(h, richedit::EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
  InternalSetMemoMode(false);
  win::WPARAM num = 0;
  win::LPARAM den = 0;
  win::SendMessageW(h, richedit::EM_GETZOOM, reinterpret_cast<win::WPARAM>(&num), reinterpret_cast<win::LPARAM>(&den));
  // The window answers 0 for both numbers while no zoom has been set, which counts as 1.0. The
  // check also keeps the division away from zero.
  const double current = num && den ? double(num) / double(den) : 1.0;
  if (current != FZoomFactor) win::SendMessageW(h, richedit::EM_SETZOOM, win::WPARAM(std::trunc(FZoomFactor * 6400)), 6400);
}

// Both the text state and the value are read from the living window, so they have to be saved
// before the base class destroys it.
void TcxRichInnerEdit::DestroyWnd() {
  FSavedPlainText = PlainText();
  StoreEditValue();
  ui::TRichEdit::DestroyWnd();
}

// Keeps the value for the next window. A value already waiting is left alone, as it has not been
// shown yet. Nothing is kept in the designer, while the editor is being destroyed or when there is
// no editor.
void TcxRichInnerEdit::StoreEditValue() {
  TcxCustomRichEdit* container = Container();
  if (!rtl::VarIsNull(FSavedEditValue) || !container || container->IsDestroying() || container->IsDesigning()) return;
  ++FEditValueLockCount;
  ScopeExit unlock([&] { --FEditValueLockCount; });
  FSavedEditValue = container->GetEditValue();
  FSavedEditValueIsText = PlainText() || FMemoMode;
}

void TcxRichInnerEdit::RestoreEditValue() {
  TcxCustomRichEdit* container = Container();
  if (rtl::VarIsNull(FSavedEditValue) || !container || !HandleAllocated()) return;
  ++FEditValueLockCount;
  ScopeExit unlock([&] { --FEditValueLockCount; });
  // The value is copied and the field cleared before it is set. So it is handed over once, and the
  // next StoreEditValue, which passes over a waiting value, can save again.
  const Variant value = FSavedEditValue;
  FSavedEditValue = rtl::Null();
  // A text kept from the plain or memo window goes back as text, even one
  // that starts like RTF.
  const bool asText = FSavedEditValueIsText && !PlainText();
  FSavedEditValueIsText = false;
  // Plain mode is on just for this one call, and the guard switches it off again, so the window
  // ends up in the mode the settings ask for.
  if (asText) SetPlainText(true);
  ScopeExit restorePlain([&] {
    if (asText) SetPlainText(false);
  });
  container->SetEditValue(value);
}

// These settings are applied when a window is made, so a change makes the window anew; DestroyWnd
// and CreateWnd carry the value across. Without a window it is enough to store the field.
#define RICHINNER_RECREATING_SETTER(Name, Field) \
  void TcxRichInnerEdit::Set##Name(bool Value) {  \
    if (Field == Value) return;                   \
    Field = Value;                                \
    if (HandleAllocated()) RecreateWnd();         \
  }
RICHINNER_RECREATING_SETTER(MemoMode, FMemoMode)
RICHINNER_RECREATING_SETTER(SelectionBar, FSelectionBar)
RICHINNER_RECREATING_SETTER(AdvancedTypography, FAdvancedTypography)
RICHINNER_RECREATING_SETTER(AutoURLDetect, FAutoURLDetect)
RICHINNER_RECREATING_SETTER(AllowObjects, FAllowObjects)
#undef RICHINNER_RECREATING_SETTER

void TcxRichInnerEdit::SetRichEditClass(TcxRichEditClass Value) {
  if (FRichEditClass == Value) return;
  FRichEditClass = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Zoom can be changed in the living window, so nothing is made anew here. A factor of 0.75 is sent
// as 4800 / 6400.
void TcxRichInnerEdit::SetZoomFactor(double Value) {
  if (FZoomFactor == Value) return;
  FZoomFactor = Value;
  if (HandleAllocated())
    win::SendMessageW(Handle(), richedit::EM_SETZOOM, win::WPARAM(std::trunc(Value * 6400)), 6400);
}

bool TcxRichInnerEdit::CanRedo() {
  return HandleAllocated() && win::SendMessageW(Handle(), richedit::EM_CANREDO, 0, 0) != 0;
}

void TcxRichInnerEdit::Redo() {
  if (HandleAllocated()) win::SendMessageW(Handle(), richedit::EM_REDO, 0, 0);
}

// The editor sees the key first and can swallow it by setting it to 0. The window then does not
// get it, and FInternalUpdating is left true.
void TcxRichInnerEdit::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  FInternalUpdating = false;
  TcxCustomRichEdit* container = Container();
  if (container) lookandfeel::TcxContainerAccess::KeyDown(container, Key, Shift);
  if (Key == 0) {
    FInternalUpdating = true;
    return;
  }
  // Stops Enter when the editor does not want returns. Ctrl+Enter goes through, and so does Enter
  // in versions below 200.
  if (Key == win::VK_RETURN && !Shift.contains(ui::TShiftStateItem::ssCtrl) && FRichVersion >= 200 && container &&
      !container->ActiveProperties()->WantReturns()) {
    Key = 0;
    return;
  }
  ui::TRichEdit::KeyDown(Key, Shift);
}

void TcxRichInnerEdit::KeyPress(rtl::Char& Key) {
  FInternalUpdating = false;
  TcxCustomRichEdit* container = Container();
  // An unwanted tab is dropped before the editor hears of it, so it ends in the branch for
  // swallowed keys. KeyUp does the same with the Tab key.
  if (Key == u'\t' && !(container && container->ActiveProperties()->WantTabs())) Key = 0;
  if (container && Key != 0) lookandfeel::TcxContainerAccess::KeyPress(container, Key);
  if (Key == 0) {
    FInternalUpdating = true;
    return;
  }
  ui::TRichEdit::KeyPress(Key);
}

void TcxRichInnerEdit::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomRichEdit* container = Container();
  if (Key == win::VK_TAB && !(container && container->ActiveProperties()->WantTabs())) Key = 0;
  if (container && Key != 0) lookandfeel::TcxContainerAccess::KeyUp(container, Key, Shift);
  if (Key != 0) ui::TRichEdit::KeyUp(Key, Shift);
}

// Positions arrive relative to this window and are shifted into the editor's coordinates. With the
// window at (2, 2), a press at (10, 5) reaches the editor as (12, 7). MouseMove and MouseUp work
// alike.
void TcxRichInnerEdit::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TRichEdit::MouseDown(Button, Shift, X, Y);
  if (TcxCustomRichEdit* container = Container())
    lookandfeel::TcxContainerAccess::MouseDown(container, Button, Shift, X + Left(), Y + Top());
}

void TcxRichInnerEdit::MouseMove(ui::TShiftState Shift, int X, int Y) {
  ui::TRichEdit::MouseMove(Shift, X, Y);
  if (TcxCustomRichEdit* container = Container())
    lookandfeel::TcxContainerAccess::MouseMove(container, Shift, X + Left(), Y + Top());
}

void TcxRichInnerEdit::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TRichEdit::MouseUp(Button, Shift, X, Y);
  if (TcxCustomRichEdit* container = Container())
    lookandfeel::TcxContainerAccess::MouseUp(container, Button, Shift, X + Left(), Y + Top());
}

void TcxRichInnerEdit::Click() {
  ui::TRichEdit::Click();
  if (TcxCustomRichEdit* container = Container()) lookandfeel::TcxContainerAccess::Click(container);
}

void TcxRichInnerEdit::DblClick() {
  ui::TRichEdit::DblClick();
  if (TcxCustomRichEdit* container = Container()) lookandfeel::TcxContainerAccess::DblClick(container);
}

// Stands between the window and messages that would change its text, and asks the editor's
// DoEditing first. A case that returns has dealt with the message or refused it; one that breaks
// passes it on to the base class.
void TcxRichInnerEdit::WndProc(ui::TMessage& Message) {
  TcxCustomRichEdit* container = Container();
  switch (Message.Msg) {
    case richedit::EM_REPLACESEL:
      // Replacements made by TcxRichEditStrings, or made while the editor lacks the focus, are not
      // the user's typing and pass without a question.
      if (!FRichLines->IsModification() && container && container->Focused() && !container->DoEditing()) return;
      break;
    case win::WM_CLEAR:
    case win::WM_CUT:
      // With nothing selected there is nothing to remove, so the message ends here before
      // DoEditing is asked to start an edit.
      if (!HandleAllocated() || SelLength() == 0) return;
      if (container && !container->DoEditing()) {
        // A cut that may not change the text still puts the selection on the clipboard.
        if (Message.Msg == win::WM_CUT) CopyToClipboard();
        return;
      }
      break;
    case win::WM_PASTE:
      // The clipboard is looked at first, so that an empty one does not start an edit for nothing.
      if (win::CountClipboardFormats() == 0 || (container && !container->DoEditing())) return;
      break;
    case win::WM_SETFOCUS:
      ui::TRichEdit::WndProc(Message);
      // WParam names the window that lost the focus. If that is the editor itself, the focus has
      // only moved inwards, and no change is reported.
      if (container && !container->IsDestroying() &&
          reinterpret_cast<win::HWND>(Message.WParam) != (container->HandleAllocated() ? container->Handle() : nullptr))
        lookandfeel::TcxContainerAccess::FocusChanged(container);
      return;
    case win::WM_KILLFOCUS:
      ui::TRichEdit::WndProc(Message);
      if (container && !container->IsDestroying()) lookandfeel::TcxContainerAccess::FocusChanged(container);
      return;
    case win::WM_NCPAINT:
    case win::WM_WINDOWPOSCHANGING:
      // The corner between the editor's own two bars is the editor's.
      ui::TRichEdit::WndProc(Message);
      if (container && HandleAllocated() && lookandfeel::UsecxScrollBars() && container->SizeGripData().Visible)
        cxMemoFillSizeGrip(this, container);
      return;
    case win::WM_CONTEXTMENU:
      // A popup menu assigned to the editor takes precedence; the built-in one is shown only when
      // there is none.
      if (container && !container->PopupMenu()) {
        ui::TPopupMenu* menu = container->GetEditPopupMenuInstance();
        container->UpdateEditPopupMenuItems(menu);
        TPoint p{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
        // Both coordinates are -1 when the menu was called from the keyboard. It then opens at the
        // top left corner of the window.
        if (p.x == -1 && p.y == -1) p = ClientToScreen(TPoint{0, 0});
        menu->Popup(p.x, p.y);
        container->EditingChanged();
        return;
      }
      break;
    case ui::CN_NOTIFY: {
      // The window's own notifications come back to it in this form. Selection changes and links
      // are picked out here, and the message still goes on to the base class.
      const auto* hdr = reinterpret_cast<const richedit::NMHDR*>(Message.LParam);
      if (hdr && hdr->code == richedit::EN_SELCHANGE) core::dxCallNotify(FOnSelChange, this);
      if (hdr && hdr->code == richedit::EN_LINK && !(container && container->IsDesigning()))
        URLNotification(*reinterpret_cast<const richedit::ENLINK*>(Message.LParam));
      break;
    }
    default: break;
  }
  ui::TRichEdit::WndProc(Message);
}

// Returns an empty string without a window and for an empty or negative range. The buffer has one
// character more than the range for the closing zero: a range from 5 to 9 needs 4 + 1.
String TcxRichInnerEdit::TextRange(const richedit::CHARRANGE& ARange) {
  if (!HandleAllocated() || ARange.cpMax <= ARange.cpMin || ARange.cpMin < 0) return {};
  String text(std::size_t(ARange.cpMax - ARange.cpMin) + 1, u'\0');
  richedit::TEXTRANGEW range;
  range.chrg = ARange;
  range.lpstrText = text.data();
  const win::LRESULT n =
      win::SendMessageW(Handle(), richedit::EM_GETTEXTRANGE, 0, reinterpret_cast<win::LPARAM>(&range));
  // The count the window returns is held between 0 and the buffer without its closing zero, and
  // the string is cut to it.
  text.resize(std::size_t(std::clamp<win::LRESULT>(n, 0, win::LRESULT(text.size()) - 1)));
  return text;
}

// A click on a link is a press and a release of the same button on the same range. The press
// stores both, and the release compares them, so pressing one link and letting go over another
// fires nothing.
void TcxRichInnerEdit::URLNotification(const richedit::ENLINK& ALink) {
  TcxCustomRichEdit* container = Container();
  switch (ALink.msg) {
    case win::WM_MOUSEMOVE:
      if (container) container->DoOnURLMove(TextRange(ALink.chrg));
      break;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
      FURLClickRange = ALink.chrg;
      FURLClickBtn = ALink.msg == win::WM_LBUTTONDOWN ? ui::TMouseButton::mbLeft : ui::TMouseButton::mbRight;
      break;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP: {
      const ui::TMouseButton button =
          ALink.msg == win::WM_LBUTTONUP ? ui::TMouseButton::mbLeft : ui::TMouseButton::mbRight;
      if (container && button == FURLClickBtn && FURLClickRange.cpMin == ALink.chrg.cpMin &&
          FURLClickRange.cpMax == ALink.chrg.cpMax)
        container->DoOnURLClick(TextRange(ALink.chrg), button);
      // A range of -1 to -1 matches no link, so a further release without a press of its own is
      // not taken for a click.
      FURLClickRange = {-1, -1};
      break;
    }
    default: break;
  }
}

// ---- the editor ------------------------------------------------------------------------------

class TcxRichEditPopupAccess {
 public:
  static void Click(TcxCustomRichEdit* edit, rtl::TObject* sender) { edit->EditPopupMenuClick(sender); }
};

TcxCustomRichEdit::TcxCustomRichEdit(rtl::TComponent* AOwner, bool AIsInplace)
    : TcxCustomMemo(AOwner, AIsInplace),
      FParagraph2(std::make_unique<TcxParaAttributes2>(this)),
      FDefAttributes2(std::make_unique<TcxTextAttributes2>(this, true)),
      FSelAttributes2(std::make_unique<TcxTextAttributes2>(this, false)) {}

TcxCustomRichEdit::~TcxCustomRichEdit() = default;

void TcxCustomRichEdit::WndProc(ui::TMessage& Message) {
  // Handles the menu when the request reaches the editor and not the window inside it. In the
  // designer, and when a popup menu is assigned, the memo's handling stays in charge.
  if (Message.Msg == win::WM_CONTEXTMENU && !PopupMenu() && !IsDesigning()) {
    ui::TPopupMenu* menu = GetEditPopupMenuInstance();
    UpdateEditPopupMenuItems(menu);
    TPoint p{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
    if (p.x == -1 && p.y == -1) p = ClientToScreen(TPoint{0, 0});
    menu->Popup(p.x, p.y);
    EditingChanged();
    Message.Result = 1;
    return;
  }
  TcxCustomMemo::WndProc(Message);
}

editors::TcxInnerEditClass TcxCustomRichEdit::GetInnerEditClass() {
  return [](editors::TcxCustomEdit* AOwner) -> ui::TWinControl* { return rtl::Create<TcxRichInnerEdit>(AOwner); };
}

// Null while there is no inner window, as with Lines() below, so callers have to check.
editors::IcxInnerTextEdit* TcxCustomRichEdit::InnerTextEdit() {
  TcxRichInnerEdit* inner = RichInnerEdit();
  return inner ? inner->Helper() : nullptr;
}

rtl::TStrings* TcxCustomRichEdit::Lines() {
  TcxRichInnerEdit* inner = RichInnerEdit();
  return inner ? inner->RichLines() : nullptr;
}

void TcxCustomRichEdit::Initialize() {
  TcxCustomMemo::Initialize();
  // Leads the events of the inner window to the editor, which passes them on to the handlers kept
  // in the properties. Without an inner window the binding is skipped.
  if (TcxRichInnerEdit* inner = RichInnerEdit()) {
    inner->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomRichEdit::ChangeHandler>(this));
    inner->Helper()->SetOnSelChange(rtl::TNotifyEvent::bind<&TcxCustomRichEdit::InnerSelectionChanged>(this));
    inner->SetOnProtectChange(ui::TRichEditProtectChange::bind<&TcxCustomRichEdit::ProtectChangeHandler>(this));
    inner->SetOnResizeRequest(ui::TRichEditResizeEvent::bind<&TcxCustomRichEdit::ResizeRequestHandler>(this));
    inner->SetOnSaveClipboard(ui::TRichEditSaveClipboard::bind<&TcxCustomRichEdit::SaveClipboardHandler>(this));
  }
  SetBounds(Left(), Top(), 185, 89);
  // A new editor has a null value, not an empty text, until a value is set or the text changes.
  FIsNullEditValue = true;
}

// Stays quiet while the form is being read. Later the handler of the control's own properties runs
// first and that of the repository item second, provided they are different objects.
void TcxCustomRichEdit::InnerSelectionChanged(rtl::TObject*) {
  if (IsLoading()) return;
  TcxCustomRichEditProperties* properties = Properties();
  if (properties->OnSelectionChange) properties->OnSelectionChange(this);
  if (RepositoryItem()) {
    auto* item = static_cast<TcxCustomRichEditProperties*>(ActiveProperties());
    if (item != properties && item->OnSelectionChange) item->OnSelectionChange(this);
  }
}

namespace {

// The properties of the control, then the repository item's when it has one.
template <class F>
void richEditForEachProperties(TcxCustomRichEdit* AEdit, F AHandler) {
  TcxCustomRichEditProperties* own = AEdit->Properties();
  AHandler(own);
  // Without the comparison, a handler would run twice when both calls return the same object.
  auto* active = AEdit->ActiveProperties();
  if (AEdit->RepositoryItem() && active != own) AHandler(active);
}

}  // namespace

void TcxCustomRichEdit::ProtectChangeHandler(rtl::TObject*, int AStartPos, int AEndPos, bool& AAllowChange) {
  // Both handlers work on the same AAllowChange, so the second one sees the answer of the first
  // and has the last word.
  richEditForEachProperties(this, [&](TcxCustomRichEditProperties* p) {
    if (p->OnProtectChange) p->OnProtectChange(this, AStartPos, AEndPos, AAllowChange);
  });
}

void TcxCustomRichEdit::ResizeRequestHandler(rtl::TObject*, TRect ARect) {
  // The request is for the window inside; the editor answers for itself,
  // in its parent's coordinates.
  if (ui::TWinControl* inner = InnerEdit()) {
    ARect.left -= inner->Left();
    ARect.top -= inner->Top();
    ARect.right += Width() - inner->Width();
    ARect.bottom += Height() - inner->Height();
  }
  gdi::OffsetRect(&ARect, Left(), Top());
  richEditForEachProperties(this, [&](TcxCustomRichEditProperties* p) {
    if (p->OnResizeRequest) p->OnResizeRequest(this, ARect);
  });
}

void TcxCustomRichEdit::SaveClipboardHandler(rtl::TObject*, int ANumObjects, int ANumChars, bool& ASaveClipboard) {
  // The window can ask about its clipboard data while it is being closed, and no handler is to be
  // called with an editor that is half gone.
  if (IsDestroying()) return;
  richEditForEachProperties(this, [&](TcxCustomRichEditProperties* p) {
    if (p->OnSaveClipboard) p->OnSaveClipboard(this, ANumObjects, ANumChars, ASaveClipboard);
  });
}

// Just the active properties are asked here and in DoOnURLMove, unlike the selection, protection
// and clipboard events, which also reach the control's own properties.
void TcxCustomRichEdit::DoOnURLClick(const String& AURLText, ui::TMouseButton AButton) {
  TcxCustomRichEditProperties* active = ActiveProperties();
  if (active->OnURLClick) active->OnURLClick(this, AURLText, AButton);
}

void TcxCustomRichEdit::DoOnURLMove(const String& AURLText) {
  TcxCustomRichEditProperties* active = ActiveProperties();
  if (active->OnURLMove) active->OnURLMove(this, AURLText);
}

// The value has the form of the window it comes from: plain text in memo or plain mode, otherwise
// RTF written through the line list.
Variant TcxCustomRichEdit::PrepareRichEditValue() {
  TcxRichInnerEdit* inner = RichInnerEdit();
  if (!inner) return Variant(String());
  if (inner->MemoMode() || inner->PlainText()) return Variant(inner->HandleAllocated() ? inner->Text() : String());
  // Saving makes the inner window when it is missing, and that needs the parent's window. Until
  // there is one, the answer is the value still waiting in FSavedEditValue.
  if (Parent() && Parent()->HandleAllocated()) {
    rtl::TStringStream stream(String(), rtl::TEncoding::ANSI());
    inner->RichLines()->SaveToStream(stream);
    return Variant(stream.DataString());
  }
  return inner->FSavedEditValue;
}

Variant TcxCustomRichEdit::GetEditValue() {
  // A flag of its own tells null from an empty text, since the window shows nothing in both cases.
  if (FIsNullEditValue) return rtl::Null();
  return PrepareRichEditValue();
}

Variant TcxCustomRichEdit::GetDisplayValue() {
  TcxRichInnerEdit* inner = RichInnerEdit();
  return Variant(inner && inner->HandleAllocated() ? inner->Text() : String());
}

void TcxCustomRichEdit::InternalSetEditValue(const Variant& Value, bool) {
  editors::TcxChangeEventsLock unlockEvents(this);
  TcxRichInnerEdit* inner = RichInnerEdit();
  // Drawing is held back while the window is emptied and filled, so the steps in between are not
  // seen. The guard asks for the handle again, as the window may be gone by then.
  const bool redraw = inner && inner->HandleAllocated() && Parent();
  if (redraw) win::SendMessageW(inner->Handle(), win::WM_SETREDRAW, 0, 0);
  ScopeExit restoreRedraw([&] {
    if (redraw && inner->HandleAllocated()) {
      win::SendMessageW(inner->Handle(), win::WM_SETREDRAW, 1, 0);
      inner->Invalidate();
    }
  });
  if (inner) inner->Helper()->SetEditValue(Value);
  // A value set by code counts as the unmodified state, while one set in the course of a user
  // action counts as an edit.
  if (IsUserAction())
    SetModifiedAfterEnter(true);
  else
    SetModified(false);
  // Comes last on purpose: filling the window can raise a change, and ChangeHandler clears this
  // flag.
  FIsNullEditValue = rtl::VarIsNull(Value);
}

void TcxCustomRichEdit::ChangeHandler(rtl::TObject* Sender) {
  // Any change to the text gives the editor a value, even when the text is empty afterwards.
  FIsNullEditValue = false;
  // Not the text edit's handling: it reads the whole text back (lookup
  // items, digit grouping), and a log pane's change is one appended line.
  {
    editors::TcxChangeEventsLock unlock(this);
    editors::TcxCustomEdit::ChangeHandler(Sender);
  }
  SetScrollBarsParameters();
  DoEditValueChanged();
}

// Brings the inner window in line with the active properties and then lets the text editor do its
// part. Some of these setters make the window anew, and the value travels along through the saved
// value each time.
void TcxCustomRichEdit::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  if (PropertiesChangeLocked()) return;
  if (TcxRichInnerEdit* inner = RichInnerEdit()) {
    TcxCustomRichEditProperties* p = ActiveProperties();
    inner->SetHideScrollBars(p->HideScrollBars());
    inner->SetMemoMode(p->MemoMode());
    // Memo mode always means plain text. This line reads the mode back from the inner window, so
    // SetMemoMode has to come before it.
    inner->SetPlainText(p->PlainText() || inner->MemoMode());
    inner->SetSelectionBar(p->SelectionBar());
    inner->SetAdvancedTypography(p->AdvancedTypography());
    inner->SetAutoURLDetect(p->AutoURLDetect());
    inner->SetAllowObjects(p->AllowObjects());
    inner->SetRichEditClass(p->RichEditClass());
    inner->SetStreamModes(p->StreamModes());
    inner->SetZoomFactor(p->ZoomFactor());
    inner->OnQueryInsertObject = p->OnQueryInsertObject();
    inner->SetScrollBars(p->ScrollBars());
    inner->SetWordWrap(p->WordWrap());
    inner->SetWantReturns(p->WantReturns());
    inner->SetWantTabs(p->WantTabs());
  }
  // True while the base class handles the change, but not in a grid cell or during loading. The
  // old value returns at the end of the method.
  rtl::ScopedValue<bool> change(FPropertiesChange, !IsInplace() && !IsLoading());
  editors::TcxCustomTextEdit::PropertiesChanged(AProperties);
}

void TcxCustomRichEdit::AdjustInnerEdit() {
  TcxRichInnerEdit* inner = RichInnerEdit();
  if (!inner) return;
  TcxCustomRichEditProperties* p = ActiveProperties();
  // In the designer, in memo mode and in plain mode there is no document formatting to look after,
  // so the memo's adjustment is enough.
  if (IsDesigning() || p->MemoMode() || p->PlainText()) {
    TcxCustomMemo::AdjustInnerEdit();
    return;
  }
  // Whatever the font change does to the size of the window is ignored until the guard lifts the
  // lock.
  inner->Helper()->LockBounds(true);
  ScopeExit unlock([&] { inner->Helper()->LockBounds(false); });
  // An equal font is not handed over again: the document would take its
  // default format anew and lay itself out.
  ui::TFont* visible = ActiveStyle()->GetVisibleFont();
  if (lookandfeel::cxFontMatchesAssigned(inner->Font(), visible, visible->Color()))
    inner->SetParentFont(false);
  else
    inner->Font()->Assign(visible);
  // With WParam 0 the message takes the colour from LParam, as a real RGB value, hence ColorToRGB.
  // Without a window the colour is kept in the control's Color property.
  if (inner->HandleAllocated())
    win::SendMessageW(inner->Handle(), richedit::EM_SETBKGNDCOLOR, 0, win::LPARAM(ui::ColorToRGB(ViewInfo()->BackgroundColor())));
  else
    inner->SetColor(Color());
}

void TcxCustomRichEdit::ClearSelection() {
  if (TcxRichInnerEdit* inner = RichInnerEdit()) inner->ClearSelection();
}
void TcxCustomRichEdit::CutToClipboard() {
  if (TcxRichInnerEdit* inner = RichInnerEdit()) inner->CutToClipboard();
}
void TcxCustomRichEdit::PasteFromClipboard() {
  if (TcxRichInnerEdit* inner = RichInnerEdit()) inner->PasteFromClipboard();
}
void TcxCustomRichEdit::CopyToClipboard() {
  if (TcxRichInnerEdit* inner = RichInnerEdit()) inner->CopyToClipboard();
}

void TcxCustomRichEdit::SetSelText(const String& Value) {
  if (TcxRichInnerEdit* inner = RichInnerEdit()) inner->SetSelText(Value);
}

void TcxCustomRichEdit::Undo() {
  if (TcxRichInnerEdit* inner = RichInnerEdit(); inner && inner->HandleAllocated())
    win::SendMessageW(inner->Handle(), richedit::EM_UNDO, 0, 0);
}

void TcxCustomRichEdit::Print(const String& ACaption) {
  if (TcxRichInnerEdit* inner = RichInnerEdit()) inner->Print(ACaption);
}

void TcxCustomRichEdit::Redo() {
  if (TcxRichInnerEdit* inner = RichInnerEdit()) inner->Redo();
}

// Asks for the selection alone, whatever StreamModes says. The form still follows the window: text
// in plain or memo mode, RTF otherwise.
void TcxCustomRichEdit::SaveSelectionToStream(rtl::TStream& AStream) {
  TcxRichInnerEdit* inner = RichInnerEdit();
  if (!inner) return;
  TcxRichEditStreamModes modes;
  modes.Include(TcxRichEditStreamMode::resmSelection);
  inner->RichLines()->SaveToStreamWithModes(AStream, modes,
                                            core::cxGetResourceString(&cxSEditRichEditSelectionSaveFail));
}

bool TcxCustomRichEdit::CanKeyDownModifyEditKey(rtl::Word Key, ui::TShiftState Shift) {
  if (TcxCustomMemo::CanKeyDownModifyEditKey(Key, Shift)) return true;
  // Shift+Delete and Shift+Insert are the older shortcuts for cut and paste, so they count as
  // changes to the text.
  if ((Key == win::VK_DELETE || Key == win::VK_INSERT) && Shift.contains(ui::ssShift)) return true;
  if ((Key == u'V' || (Key == u'X' && Shift.contains(ui::ssCtrl))) && win::CountClipboardFormats() > 0) return true;
  return Key == win::VK_BACK;
}

// Says which keys move about inside the text. The arrows count only without Shift, Ctrl and Alt,
// while the page keys, Home and End count with any of them.
bool TcxCustomRichEdit::IsNavigationKey(rtl::Word Key, ui::TShiftState Shift) {
  const bool noShift = !Shift.contains(ui::TShiftStateItem::ssShift) && !Shift.contains(ui::TShiftStateItem::ssCtrl) &&
                       !Shift.contains(ui::TShiftStateItem::ssAlt);
  switch (Key) {
    case win::VK_LEFT:
    case win::VK_UP:
    case win::VK_RIGHT:
    case win::VK_DOWN: return noShift;
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_HOME:
    case win::VK_END: return true;
    default: return false;
  }
}

// Built at the first request, then used again; the editor owns it. The negative tags tie the
// entries to UpdateEditPopupMenuItems and EditPopupMenuClick, so a new command needs its tag in
// all three places. An entry without a caption becomes a separator and gets no handler.
ui::TPopupMenu* TcxCustomRichEdit::GetEditPopupMenuInstance() {
  if (FEditPopupMenu) return FEditPopupMenu;
  FEditPopupMenu = rtl::Create<ui::TPopupMenu>(this);
  struct Entry {
    const core::TcxResourceString* caption;
    int tag;
  };
  const Entry entries[] = {{&cxSEditRichEditUndoCaption, -1},   {&cxSEditRichEditRedoCaption, -2},
                           {nullptr, kRichEditSeparatorTag},    {&cxSEditRichEditCutCaption, -3},
                           {&cxSEditRichEditCopyCaption, -4},   {&cxSEditRichEditPasteCaption, -5},
                           {&cxSEditRichEditDeleteCaption, -6}, {nullptr, kRichEditSeparatorTag},
                           {&cxSEditRichEditSelectAllCaption, -7}};
  for (const Entry& e : entries) {
    auto* item = rtl::Create<ui::TMenuItem>(FEditPopupMenu);
    item->SetCaption(e.caption ? core::cxGetResourceString(e.caption) : String(u"-"));
    item->SetTag(e.tag);
    if (e.caption) item->SetOnClick(rtl::TNotifyEvent::bind<&TcxCustomRichEdit::EditPopupMenuClick>(this));
    FEditPopupMenu->Items()->Add(item);
  }
  return FEditPopupMenu;
}

void TcxCustomRichEdit::UpdateEditPopupMenuItems(ui::TPopupMenu* APopupMenu) {
  TcxRichInnerEdit* inner = RichInnerEdit();
  if (!inner || !APopupMenu) return;
  const bool canModify = DataBinding()->CanModify();
  const bool readOnly = !canModify || ActiveProperties()->ReadOnly();
  // Undo, redo and paste are asked of the window itself, so it has to be in the right read-only
  // state during the questions. The guard then gives it back the state from RealReadOnly().
  inner->SetReadOnly(readOnly);
  ScopeExit restore([&] { inner->SetReadOnly(RealReadOnly()); });
  const bool hasSelection = inner->HandleAllocated() && inner->SelLength() > 0;
  const bool modifiable = !readOnly;
  for (int i = 0; i < APopupMenu->Items()->Count(); ++i) {
    ui::TMenuItem* item = APopupMenu->Items()->Items(i);
    switch (item->Tag()) {
      case -1: item->SetEnabled(inner->CanUndo()); break;
      case -2: item->SetEnabled(inner->CanRedo()); break;
      // Cut and delete need a selection and the right to change the text; copying, below, needs
      // only the selection.
      case -3:
      case -6: item->SetEnabled(hasSelection && modifiable); break;
      case -4: item->SetEnabled(hasSelection); break;
      case -5:
        // WParam 0 asks whether any format now on the clipboard could be pasted, not one in
        // particular.
        item->SetEnabled(inner->HandleAllocated() &&
                         win::SendMessageW(inner->Handle(), richedit::EM_CANPASTE, 0, 0) != 0);
        break;
      case -7: item->SetEnabled(true); break;
      default: break;
    }
  }
}

// Runs the command that belongs to the tag of the entry. A sender that is not a menu item, or an
// unknown tag, is ignored.
void TcxCustomRichEdit::EditPopupMenuClick(rtl::TObject* Sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case -7: SelectAll(); break;
    case -6: ClearSelection(); break;
    case -5: PasteFromClipboard(); break;
    case -4: CopyToClipboard(); break;
    case -3: CutToClipboard(); break;
    case -2: Redo(); break;
    case -1: Undo(); break;
    default: break;
  }
}

// ---- the unit --------------------------------------------------------------------------------

// ---- published settings ----------------------------------------------------------------------

namespace {

// Built once at the first call. The strings are the names by which a stored form refers to the
// classes, so changing one would break forms that use it.
const rtl::EnumInfo& richEditClassNames() {
  static const rtl::EnumInfo info{u"TcxRichEditClass", {u"recRichEdit10", u"recRichEdit20", u"recRichEdit41"}};
  return info;
}

const rtl::EnumInfo& richEditStreamModeNames() {
  static const rtl::EnumInfo info{u"TcxRichEditStreamMode",
                                  {u"resmSelection", u"resmPlainRtf", u"resmRtfNoObjs", u"resmUnicode",
                                   u"resmTextIzed"}};
  return info;
}

}  // namespace

void TcxRichEditProperties::Published(rtl::PropTable<TcxRichEditProperties>& p) {
  using P = TcxRichEditProperties;
  // The memo's list, then the rich text settings and events.
  cxPublishMemoProperties(p);
  // A setting equal to its default is left out when a form is stored. The defaults given here
  // therefore have to match the values a new properties object starts with, or a form would read
  // back differently.
  p.Bool("AllowObjects", &P::AllowObjects, &P::SetAllowObjects).Default(false);
  p.Bool("AutoURLDetect", &P::AutoURLDetect, &P::SetAutoURLDetect).Default(false);
  p.Bool("HideScrollBars", &P::HideScrollBars, &P::SetHideScrollBars).Default(true);
  p.Bool("MemoMode", &P::MemoMode, &P::SetMemoMode).Default(false);
  p.Bool("PlainText", &P::PlainText, &P::SetPlainText).Default(false);
  p.Enum("RichEditClass", &P::RichEditClass, &P::SetRichEditClass, richEditClassNames())
      .Default(TcxRichEditClass::recRichEdit41);
  p.Bool("SelectionBar", &P::SelectionBar, &P::SetSelectionBar).Default(false);
  p.SetOf("StreamModes", &P::StreamModes, &P::SetStreamModes, richEditStreamModeNames())
      .Default(TcxRichEditStreamModes{});
  // Has no fixed default here; ZoomFactorStored decides whether the factor is written.
  p.Float("ZoomFactor", &P::ZoomFactor, &P::SetZoomFactor).Stored(&P::ZoomFactorStored);
  p.Event("OnProtectChange", &P::OnProtectChange, &P::OnProtectChange);
  p.Event("OnResizeRequest", &P::OnResizeRequest, &P::OnResizeRequest);
  p.Event("OnSaveClipboard", &P::OnSaveClipboard, &P::OnSaveClipboard);
  p.Event("OnSelectionChange", &P::OnSelectionChange, &P::OnSelectionChange);
  p.Event("OnURLClick", &P::OnURLClick, &P::OnURLClick);
  p.Event("OnURLMove", &P::OnURLMove, &P::OnURLMove);
}

void TcxRichEdit::Published(rtl::PropTable<TcxRichEdit>& p) {
  using E = TcxRichEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Object("Lines", &E::Lines, &E::SetLines);
}

// Makes the editor known in three places: the properties class with its display name, the editor
// class that goes with the custom properties, and the classes that can be found by name when a
// form is read.
void cxRichEditUnitStart() {
  editors::GetRegisteredEditProperties()->Register(&TcxRichEditProperties::classInfo(),
                                                   core::cxGetResourceString(&scxSEditRepositoryRichEditItem));
  editors::RegisterEditContainerClass(&TcxCustomRichEditProperties::classInfo(),
                                      editors::cxEditClassOf<TcxRichEdit>());
  rtl::RegisterClasses(
      {&TcxEditRepositoryRichItem::classInfo(), &TcxRichEdit::classInfo(), &TcxRichEditProperties::classInfo()});
  // Windows gives out these format numbers at run time and returns the same number for the same
  // name, also to other programs, which is how data is recognised between them.
  CFObjectDescriptor = win::RegisterClipboardFormatW(u"Object Descriptor");
  CFEmbeddedObject = win::RegisterClipboardFormatW(u"Embedded Object");
  CFLinkSource = win::RegisterClipboardFormatW(u"Link Source");
  CFRtf = win::RegisterClipboardFormatW(u"Rich Text Format");
  CFRETextObj = win::RegisterClipboardFormatW(u"RichEdit Text and Objects");
}

// Undoes the registrations of the start. The renderers go first and the library last, since its
// code has to stay loaded as long as something may still use it.
void cxRichEditUnitStop() {
  cxRichEditFreeRenderers();
  CFObjectDescriptor = CFEmbeddedObject = CFLinkSource = CFRtf = CFRETextObj = 0;
  editors::UnregisterEditContainerClass(&TcxCustomRichEditProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxRichEditProperties::classInfo());
  // Clearing the handle after the release lets richEditLoadLibrary load the library again if the
  // unit is started once more.
  if (gRichEditLibrary) {
    win::FreeLibrary(gRichEditLibrary);
    gRichEditLibrary = nullptr;
  }
}

}  // namespace editors_ext
