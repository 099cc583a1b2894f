// The class library's rich edit: a thin layer over our rich edit window. The
// window keeps the document; the control keeps its settings and, while the
// window is re-created, the document as RTF.
#include "platform/richedit/comctrls.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/gdi/dc.h"
#include "platform/richedit/text_reader.h"
#include "platform/ui/printers.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace ui {

using namespace win;
using richedit::EDITSTREAM;

namespace {

// Cookie for both attempts of LoadFromStream: while reader is null the converter's bytes go to the
// window as they are, afterwards reader supplies decoded text.
struct ComctrlsLoad {
  TConversion* conv = nullptr;
  rtl::TStream* stream = nullptr;
  richedit::TextPieceReader* reader = nullptr;
};

// The window calls this until it gets 0 bytes. A nonzero return stops the load and comes back in
// es.dwError; exceptions become that code so that none unwinds through the window procedure.
DWORD comctrlsLoadCallback(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* info = reinterpret_cast<ComctrlsLoad*>(cookie);
  *pcb = 0;
  try {
    if (!info->conv) return 0;
    *pcb = info->reader ? info->reader->Read(buffer, cb) : info->conv->ConvertReadStream(*info->stream, buffer, cb);
    return 0;
  } catch (...) {
    *pcb = 0;
    return 1;
  }
}

struct ComctrlsSave {
  TConversion* conv = nullptr;
  rtl::TStream* stream = nullptr;
  rtl::TEncoding* encoding = nullptr;  // null: the bytes go as they are
  rtl::String carry;                   // a high surrogate waiting for its pair
};

DWORD comctrlsSaveCallback(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* info = reinterpret_cast<ComctrlsSave*>(cookie);
  *pcb = 0;
  try {
    if (!info->conv) return 0;
    if (!info->encoding) {
      *pcb = info->conv->ConvertWriteStream(*info->stream, buffer, cb);
      return 0;
    }
    // The unit held back last time goes in front, so a pair split between two buffers reaches the
    // encoder whole.
    rtl::String text = info->carry;
    info->carry.clear();
    for (LONG i = 0; i + 1 < cb; i += 2) text += char16_t(buffer[i] | (buffer[i + 1] << 8));
    // A high surrogate at the end waits for the next buffer; SaveToStream writes it out if none
    // comes.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
      info->carry = text.substr(text.size() - 1);
      text.pop_back();
    }
    const rtl::TBytes bytes = info->encoding->GetBytes(text);
    const int written = bytes.empty() ? 0 : info->conv->ConvertWriteStream(*info->stream, bytes.data(), int(bytes.size()));
    *pcb = written == int(bytes.size()) ? cb : 0;
    return 0;
  } catch (...) {
    *pcb = 0;
    return 2;
  }
}

// Converters are released through Free, so unique_ptr needs its own deleter.
struct ComctrlsFree {
  void operator()(rtl::TObject* o) const {
    if (o) o->Free();
  }
};

TConversionClass& comctrlsDefaultConverter() {
  static TConversionClass cls = TConversionClass::of<TConversion>();
  return cls;
}

// Keys are lower case without the leading dot, the form RegisterConversionFormat and
// ConversionFormat build.
std::map<String, TConversionClass>& comctrlsFormats() {
  static std::map<String, TConversionClass> formats{{u"txt", TConversionClass::of<TConversion>()},
                                                    {u"rtf", TConversionClass::of<TConversion>()}};
  return formats;
}

}  // namespace

// ---- TConversion ---------------------------------------------------------------------------
int TConversion::ConvertReadStream(rtl::TStream& stream, rtl::Byte* buffer, int bufSize) {
  if (bufSize <= 0) return 0;
  return int(stream.Read(buffer, bufSize));
}

int TConversion::ConvertWriteStream(rtl::TStream& stream, const rtl::Byte* buffer, int bufSize) {
  if (bufSize <= 0) return 0;
  return int(stream.Write(buffer, bufSize));
}

// ---- lines ---------------------------------------------------------------------------------
int TRichEditStrings::GetCount() const {
  // The window counts an empty line after a final break, which the list leaves out: 'a', break,
  // 'b', break is three lines there and two here. An empty document is one empty line there and
  // counts as 0.
  const int count = int(richEdit_->send(richedit::EM_GETLINECOUNT, 0, 0));
  if (count <= 0) return 0;
  const LRESULT last = richEdit_->send(richedit::EM_LINEINDEX, WPARAM(count - 1), 0);
  if (last < 0 || richEdit_->send(richedit::EM_LINELENGTH, WPARAM(last), 0) == 0) return count - 1;
  return count;
}

String TRichEditStrings::Get(int index) const {
  const LRESULT start = richEdit_->send(richedit::EM_LINEINDEX, WPARAM(index), 0);
  // EM_LINEINDEX takes -1 as the caret's line and answers with a valid position, so a negative
  // index needs its own test.
  if (index < 0 || start < 0) throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  const LRESULT len = richEdit_->send(richedit::EM_LINELENGTH, WPARAM(start), 0);
  // One unit more than the line, for the terminating null; the resize below removes it.
  String text(std::size_t(len) + 1, u'\0');
  richedit::TEXTRANGEW tr;
  tr.chrg = {LONG(start), LONG(start + len)};
  tr.lpstrText = text.data();
  const LRESULT got = richEdit_->send(richedit::EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
  text.resize(std::size_t(std::clamp<LRESULT>(got, 0, len)));
  return text;
}

// Replaces the text between the line's start and its break, so the break survives. Like Insert and
// Delete it works through the selection, which it moves, and passes wParam 0, so the edit cannot
// be undone.
void TRichEditStrings::Put(int index, const String& s) {
  const LRESULT start = richEdit_->send(richedit::EM_LINEINDEX, WPARAM(index), 0);
  if (index < 0 || index >= GetCount() || start < 0)
    throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  const LRESULT len = richEdit_->send(richedit::EM_LINELENGTH, WPARAM(start), 0);
  richedit::CHARRANGE r{LONG(start), LONG(start + len)};
  richEdit_->send(richedit::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  richEdit_->send(richedit::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

void TRichEditStrings::Delete(int index) {
  if (index < 0 || index >= GetCount()) throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  const LRESULT start = richEdit_->send(richedit::EM_LINEINDEX, WPARAM(index), 0);
  LRESULT end = richEdit_->send(richedit::EM_LINEINDEX, WPARAM(index + 1), 0);
  LRESULT from = start;
  if (end < 0) {
    // The last line goes with the break before it.
    end = start + richEdit_->send(richedit::EM_LINELENGTH, WPARAM(start), 0);
    if (from > 0) --from;
  }
  richedit::CHARRANGE r{LONG(from), LONG(end)};
  richEdit_->send(richedit::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  richEdit_->send(richedit::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u""));
}

void TRichEditStrings::Insert(int index, const String& s) {
  if (index < 0 || index > GetCount()) throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  LRESULT start = richEdit_->send(richedit::EM_LINEINDEX, WPARAM(index), 0);
  String text;
  // If the window has a line at index, the new one goes before it with its own break. Otherwise
  // index is one past a last line without a break, so the break goes in front: inserting 'b' at 1
  // after 'a' gives 'a', break, 'b'.
  if (start >= 0) {
    text = s + u"\r";
  } else {
    start = richEdit_->send(richedit::EM_LINEINDEX, WPARAM(index - 1), 0);
    if (start < 0) start = 0;
    else start += richEdit_->send(richedit::EM_LINELENGTH, WPARAM(start), 0);
    text = u"\r" + s;
  }
  richedit::CHARRANGE r{LONG(start), LONG(start)};
  richEdit_->send(richedit::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  richEdit_->send(richedit::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TRichEditStrings::Clear() { richEdit_->send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"")); }

void TRichEditStrings::SetTextStr(rtl::StringView text) {
  const String s(text);
  richEdit_->send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

void TRichEditStrings::SetUpdateState(bool updating) {
  if (!richEdit_->HandleAllocated()) return;
  SendMessageW(richEdit_->Handle(), WM_SETREDRAW, updating ? 0 : 1, 0);
  // Turning redraw back on does not repaint what changed meanwhile, so the control asks for it.
  if (!updating) richEdit_->Invalidate();
}

// Unless the control is plain text, the stream is tried as RTF first; if that fails it is set back
// and read again as text, so the stream must be able to seek. A successful load leaves the
// document unmodified.
void TRichEditStrings::LoadFromStream(rtl::TStream& stream, rtl::TEncoding* encoding) {
  richEdit_->HandleNeeded();
  std::unique_ptr<TConversion, ComctrlsFree> conv(TCustomRichEdit::DefaultConverter().Create());
  const rtl::Int64 position = stream.Position();
  ComctrlsLoad info;
  info.conv = conv.get();
  info.stream = &stream;
  EDITSTREAM es;
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&info);
  es.pfnCallback = &comctrlsLoadCallback;
  bool loaded = false;
  if (!richEdit_->PlainText()) {
    richEdit_->send(richedit::EM_STREAMIN, richedit::SF_RTF, reinterpret_cast<LPARAM>(&es));
    loaded = es.dwError == 0;
    if (!loaded) stream.SetPosition(position);
  }
  if (!loaded) {
    // Without an encoding from the caller, up to three bytes are examined for a preamble, with
    // ANSI as the fallback, and the position is restored for the reader.
    if (!encoding) {
      rtl::Byte head[3] = {};
      const rtl::Int64 got = stream.Read(head, 3);
      stream.SetPosition(position);
      rtl::TEncoding::GetBufferEncoding(head, std::size_t(std::max<rtl::Int64>(got, 0)), encoding, rtl::TEncoding::ANSI());
    }
    richedit::TextPieceReader reader(
        [&](rtl::Byte* buffer, int count) { return conv->ConvertReadStream(stream, buffer, count); }, encoding);
    info.reader = &reader;
    // A failed RTF attempt left its code here, which must go before the structure is used again.
    es.dwError = 0;
    richEdit_->send(richedit::EM_STREAMIN, richedit::SF_TEXT | richedit::SF_UNICODE, reinterpret_cast<LPARAM>(&es));
    if (es.dwError != 0) throw rtl::EOutOfResources(u"Failed to Load Stream");
  }
  richEdit_->SetModified(false);
}

// Rich text goes out as RTF bytes and the encoding is not used; plain text leaves the window as
// UTF-16 and is encoded in the callback.
void TRichEditStrings::SaveToStream(rtl::TStream& stream, rtl::TEncoding* encoding) const {
  std::unique_ptr<TConversion, ComctrlsFree> conv(TCustomRichEdit::DefaultConverter().Create());
  ComctrlsSave info;
  info.conv = conv.get();
  info.stream = &stream;
  UINT flags = richedit::SF_RTF;
  if (richEdit_->PlainText()) {
    flags = richedit::SF_TEXT | richedit::SF_UNICODE;
    info.encoding = encoding ? encoding : rtl::TEncoding::ANSI();
    // The preamble has to precede the streamed text, and is written only for an encoding the
    // caller named, not for the ANSI default.
    if (encoding) {
      const rtl::TBytes pre = encoding->GetPreamble();
      if (!pre.empty()) stream.WriteBuffer(pre.data(), rtl::Int64(pre.size()));
    }
  }
  EDITSTREAM es;
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&info);
  es.pfnCallback = &comctrlsSaveCallback;
  richEdit_->send(richedit::EM_STREAMOUT, flags, reinterpret_cast<LPARAM>(&es));
  // A high surrogate still held here has no partner; it is encoded alone so that the last unit is
  // not dropped silently.
  if (es.dwError == 0 && info.encoding && !info.carry.empty()) {
    const rtl::TBytes bytes = info.encoding->GetBytes(info.carry);
    conv->ConvertWriteStream(stream, bytes.data(), int(bytes.size()));
  }
  if (es.dwError != 0) throw rtl::EOutOfResources(u"Failed to Save Stream");
}

// ---- the control ----------------------------------------------------------------------------
TCustomRichEdit::TCustomRichEdit(rtl::TComponent* owner)
    : TWinControl(owner), lines_(std::make_unique<TRichEditStrings>(this)) {
  SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
}

TCustomRichEdit::~TCustomRichEdit() = default;

TConversionClass TCustomRichEdit::DefaultConverter() { return comctrlsDefaultConverter(); }
void TCustomRichEdit::SetDefaultConverter(TConversionClass value) {
  comctrlsDefaultConverter() = value ? value : TConversionClass::of<TConversion>();
}

// '.RTF' and 'rtf' become the same key, and registering an extension again replaces its class.
void TCustomRichEdit::RegisterConversionFormat(const String& extension, TConversionClass conversionClass) {
  String key;
  for (char16_t c : extension) key += (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  if (!key.empty() && key[0] == u'.') key.erase(0, 1);
  comctrlsFormats()[key] = conversionClass;
}

TConversionClass TCustomRichEdit::ConversionFormat(const String& extension) {
  String key;
  for (char16_t c : extension) key += (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  if (!key.empty() && key[0] == u'.') key.erase(0, 1);
  auto it = comctrlsFormats().find(key);
  // An unknown extension gets whatever class is registered for txt at that moment.
  return it == comctrlsFormats().end() ? comctrlsFormats()[u"txt"] : it->second;
}

// Creates the window if there is none yet. Methods that must not do so, such as SetReadOnly, test
// HandleAllocated and call SendMessageW themselves.
LRESULT TCustomRichEdit::send(UINT msg, WPARAM wParam, LPARAM lParam) {
  HandleNeeded();
  return SendMessageW(Handle(), msg, wParam, lParam);
}

// Keeps the registered class's window procedure, which DefaultHandler and PaintWindow call
// directly.
void TCustomRichEdit::CreateSubClass(TCreateParams&, LPCWSTR className) {
  WNDCLASSEXW wc;
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &wc))
    throw rtl::EOutOfResources(u"Cannot load a RichEdit library");
  richProc_ = wc.lpfnWndProc;
  richClass_ = className;
}

void TCustomRichEdit::CreateParams(TCreateParams& p) {
  // Loading the library registers the class, so this has to precede CreateSubClass, which raises
  // when the class is not found.
  static HMODULE library = nullptr;
  if (!library || !GetClassInfoExW(GetModuleHandleW(nullptr), u"RICHEDIT20W", nullptr))
    library = LoadLibraryW(u"Riched20.dll");
  TWinControl::CreateParams(p);
  CreateSubClass(p, u"RICHEDIT20W");
  p.Style |= richedit::ES_MULTILINE | richedit::ES_AUTOVSCROLL;
  if (!wordWrap_) p.Style |= richedit::ES_AUTOHSCROLL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) p.Style |= WS_VSCROLL;
  if (scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == ssBoth) p.Style |= WS_HSCROLL;
  if (!hideScrollBars_) p.Style |= richedit::ES_DISABLENOSCROLL;
  if (!hideSelection_) p.Style |= richedit::ES_NOHIDESEL;
  if (readOnly_) p.Style |= richedit::ES_READONLY;
  p.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

// A new window starts with its own defaults, so the fields are sent again after each creation.
void TCustomRichEdit::applyWindowSettings() {
  HWND h = Handle();
  // A rich edit sends these notifications only when asked, so removing a flag silences the
  // matching case in WndProc.
  SendMessageW(h, richedit::EM_SETEVENTMASK, 0,
               LPARAM(richedit::ENM_CHANGE | richedit::ENM_SELCHANGE | richedit::ENM_PROTECTED | richedit::ENM_REQUESTRESIZE));
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // 0 in maxLength_ means no limit, but a rich edit reads 0 as its default limit, so the largest
  // value is sent instead.
  SendMessageW(h, richedit::EM_EXLIMITTEXT, 0, maxLength_ > 0 ? LPARAM(maxLength_) : LPARAM(0x7FFFFFFF));
  // A line width of 0 wraps at the window's edge; 1 turns wrapping off.
  SendMessageW(h, richedit::EM_SETTARGETDEVICE, 0, wordWrap_ ? 0 : 1);
  SendMessageW(h, richedit::EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(Color())));
}

void TCustomRichEdit::CreateWnd() {
  TWinControl::CreateWnd();
  applyWindowSettings();
  if (hasSaved_) {
    struct Source {
      const std::vector<rtl::Byte>* bytes;
      std::size_t at;
    } src{&saved_, 0};
    EDITSTREAM es;
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
    es.pfnCallback = [](DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) -> DWORD {
      auto* s = reinterpret_cast<Source*>(cookie);
      // Hands out the next part, at most cb bytes: 10000 saved bytes asked for 4096 at a time go
      // as 4096, 4096, 1808 and then 0, which ends the stream.
      const std::size_t n = std::min<std::size_t>(std::size_t(cb), s->bytes->size() - s->at);
      std::copy_n(s->bytes->data() + s->at, n, buffer);
      s->at += n;
      *pcb = LONG(n);
      return 0;
    };
    SendMessageW(Handle(), richedit::EM_STREAMIN, richedit::SF_RTF, reinterpret_cast<LPARAM>(&es));
    saved_.clear();
    hasSaved_ = false;
  }
}

// The document must be read before the base class destroys the window. The callback appends, hence
// the clear first, and hasSaved_ is set only when streaming succeeded, so CreateWnd does not load
// a partial document.
void TCustomRichEdit::DestroyWnd() {
  saved_.clear();
  EDITSTREAM es;
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&saved_);
  es.pfnCallback = [](DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) -> DWORD {
    auto* out = reinterpret_cast<std::vector<rtl::Byte>*>(cookie);
    out->insert(out->end(), buffer, buffer + cb);
    *pcb = cb;
    return 0;
  };
  SendMessageW(Handle(), richedit::EM_STREAMOUT, richedit::SF_RTF, reinterpret_cast<LPARAM>(&es));
  hasSaved_ = es.dwError == 0;
  TWinControl::DestroyWnd();
}

void TCustomRichEdit::DefaultHandler(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  // The CM_ and CN_ messages belong to the class library and mean nothing to the rich edit's
  // procedure, so they go to the base class, as does everything while richProc_ is unset.
  if (HandleAllocated() && richProc_ && !(m.Msg >= CM_BASE && m.Msg < CN_BASE + 0x400)) {
    m.Result = richProc_(Handle(), m.Msg, m.WParam, m.LParam);
    return;
  }
  TWinControl::DefaultHandler(message);
}

void TCustomRichEdit::PaintWindow(HDC dc) {
  if (HandleAllocated() && richProc_) richProc_(Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

// The window's notifications come back to the control as CN_ messages and are turned into the
// event methods here; they are not passed on to the base class.
void TCustomRichEdit::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (HIWORD(m.WParam) == richedit::EN_CHANGE) Change();
      return;
    case CN_NOTIFY: {
      const auto* hdr = reinterpret_cast<const richedit::NMHDR*>(m.LParam);
      if (!hdr) return;
      switch (hdr->code) {
        case richedit::EN_SELCHANGE: SelectionChange(); break;
        case richedit::EN_PROTECTED: {
          const auto* p = reinterpret_cast<const richedit::ENPROTECTED*>(m.LParam);
          // The window takes 0 as leave to edit and nonzero as a refusal, the reverse of
          // ProtectChange's result.
          m.Result = ProtectChange(p->chrg.cpMin, p->chrg.cpMax) ? 0 : 1;
          break;
        }
        case richedit::EN_REQUESTRESIZE: {
          const auto* r = reinterpret_cast<const richedit::REQRESIZE*>(m.LParam);
          RequestSize(TRect(r->rc));
          break;
        }
        case richedit::EN_SAVECLIPBOARD: {
          const auto* s = reinterpret_cast<const richedit::ENSAVECLIPBOARD*>(m.LParam);
          m.Result = SaveClipboard(s->cObjectCount, s->cch) ? 0 : 1;
          break;
        }
        default: break;
      }
      return;
    }
    case WM_GETDLGCODE: {
      TWinControl::WndProc(m);
      // The base class answers first, then the bits for unwanted keys are taken away: with neither
      // wanted, 0x0007 becomes 0x0001.
      if (!wantTabs_) m.Result &= ~LRESULT(0x0002);
      if (!wantReturns_) m.Result &= ~LRESULT(0x0004);
      return;
    }
    case WM_CHAR:
      // WM_GETDLGCODE only tells which keys the control would like; a Tab or Return that arrives
      // as a character anyway is dropped here.
      if ((m.WParam == VK_TAB && !wantTabs_) || (m.WParam == VK_RETURN && !wantReturns_)) return;
      TWinControl::WndProc(m);
      return;
    default: TWinControl::WndProc(m);
  }
}

void TCustomRichEdit::Change() {
  if (onChange_) onChange_(this);
}

void TCustomRichEdit::SelectionChange() {
  if (onSelectionChange_) onSelectionChange_(this);
}

bool TCustomRichEdit::ProtectChange(int startPos, int endPos) {
  // Without a handler protected text stays as it is; SaveClipboard starts from the opposite
  // default and keeps the data.
  bool allow = false;
  if (onProtectChange_) onProtectChange_(this, startPos, endPos, allow);
  return allow;
}

void TCustomRichEdit::RequestSize(const TRect& rect) {
  if (onResizeRequest_) onResizeRequest_(this, rect);
}

bool TCustomRichEdit::SaveClipboard(int numObjects, int numChars) {
  bool save = true;
  if (onSaveClipboard_) onSaveClipboard_(this, numObjects, numChars, save);
  return save;
}

void TCustomRichEdit::CMFontChanged(TMessage& m) {
  TWinControl::CMFontChanged(m);
  if (HandleAllocated()) SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
}

void TCustomRichEdit::CMColorChanged(TMessage& m) {
  TWinControl::CMColorChanged(m);
  if (HandleAllocated()) SendMessageW(Handle(), richedit::EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(Color())));
}

// The option is a window style set in CreateParams, so a change needs a new window, and the
// document crosses over as RTF. The early return spares that when nothing changes.
void TCustomRichEdit::SetHideScrollBars(bool value) {
  if (hideScrollBars_ == value) return;
  hideScrollBars_ = value;
  RecreateWnd();
}

void TCustomRichEdit::SetHideSelection(bool value) {
  if (hideSelection_ == value) return;
  hideSelection_ = value;
  RecreateWnd();
}

void TCustomRichEdit::SetScrollBars(TScrollStyle value) {
  if (scrollBars_ == value) return;
  scrollBars_ = value;
  RecreateWnd();
}

void TCustomRichEdit::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  // Wrapping is applied twice, as a style in CreateParams and as a line width in
  // applyWindowSettings; re-creation renews both.
  wordWrap_ = value;
  RecreateWnd();
}

void TCustomRichEdit::SetReadOnly(bool value) {
  readOnly_ = value;
  // A live window can switch this by message, so it is not re-created; the field supplies the
  // style for the next one.
  if (HandleAllocated()) SendMessageW(Handle(), richedit::EM_SETREADONLY, value ? 1 : 0, 0);
}

void TCustomRichEdit::SetMaxLength(int value) {
  maxLength_ = std::max(value, 0);
  if (HandleAllocated())
    SendMessageW(Handle(), richedit::EM_EXLIMITTEXT, 0, maxLength_ > 0 ? LPARAM(maxLength_) : LPARAM(0x7FFFFFFF));
}

bool TCustomRichEdit::Modified() { return HandleAllocated() && SendMessageW(Handle(), richedit::EM_GETMODIFY, 0, 0) != 0; }
void TCustomRichEdit::SetModified(bool value) {
  if (HandleAllocated()) SendMessageW(Handle(), richedit::EM_SETMODIFY, value ? 1 : 0, 0);
}

int TCustomRichEdit::SelStart() {
  richedit::CHARRANGE r;
  send(richedit::EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  return r.cpMin;
}

void TCustomRichEdit::SetSelStart(int value) {
  // Both ends move to value, which collapses the selection, so a length has to be set afterwards.
  richedit::CHARRANGE r{value, value};
  send(richedit::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

int TCustomRichEdit::SelLength() {
  richedit::CHARRANGE r;
  send(richedit::EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  return r.cpMax - r.cpMin;
}

void TCustomRichEdit::SetSelLength(int value) {
  richedit::CHARRANGE r;
  send(richedit::EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  // The start stays and the end moves: start 5 and length 3 give 5 to 8. A negative length counts
  // as 0.
  r.cpMax = r.cpMin + std::max(value, 0);
  send(richedit::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

String TCustomRichEdit::SelText() {
  const int n = SelLength();
  String text(std::size_t(n) + 1, u'\0');
  const LRESULT got = send(richedit::EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::size_t(std::clamp<LRESULT>(got, 0, n)));
  return text;
}

void TCustomRichEdit::SetSelText(const String& value) {
  // wParam 1 makes this change undoable, unlike the line edits in TRichEditStrings.
  send(richedit::EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(value.c_str()));
}

void TCustomRichEdit::SelectAll() { send(richedit::EM_SETSEL, 0, -1); }
void TCustomRichEdit::ClearSelection() { send(WM_CLEAR, 0, 0); }
void TCustomRichEdit::CopyToClipboard() { send(WM_COPY, 0, 0); }
void TCustomRichEdit::CutToClipboard() { send(WM_CUT, 0, 0); }
void TCustomRichEdit::PasteFromClipboard() { send(WM_PASTE, 0, 0); }
bool TCustomRichEdit::CanUndo() { return send(richedit::EM_CANUNDO, 0, 0) != 0; }
void TCustomRichEdit::Undo() { send(richedit::EM_UNDO, 0, 0); }
void TCustomRichEdit::ClearUndo() { send(richedit::EM_EMPTYUNDOBUFFER, 0, 0); }

void TCustomRichEdit::Print(const String& caption) {
  HandleNeeded();
  TPrinter* printer = Printer();
  printer->SetTitle(caption);
  // Stands outside the try, so a failure to open the job does not reach the Abort below.
  printer->BeginDoc();
  const HWND h = Handle();
  // The formatting kept between pages goes at the end, whatever happens.
  auto flush = [h] { SendMessageW(h, richedit::EM_FORMATRANGE, 0, 0); };
  try {
    flush();
    const HDC dc = printer->Canvas()->Handle();
    const int dpiX = std::max(1, gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX));
    const int dpiY = std::max(1, gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY));
    // EM_FORMATRANGE measures in twips, 1440 to the inch: 4960 pixels at 600 dpi are 11904.
    auto twips = [](int pixels, int dpi) { return LONG(static_cast<long long>(pixels) * 1440 / dpi); };
    const RECT page{0, 0, twips(printer->PageWidth(), dpiX), twips(printer->PageHeight(), dpiY)};
    constexpr LONG kMargin = 720;  // half an inch
    const RECT text{page.left + kMargin, page.top + kMargin, page.right - kMargin, page.bottom - kMargin};
    richedit::FORMATRANGE fr;
    fr.hdc = fr.hdcTarget = dc;
    fr.rcPage = page;
    fr.chrg.cpMin = 0;
    fr.chrg.cpMax = -1;
    for (;;) {
      // The message changes rc to the area it used, so each call needs the full rectangle again.
      fr.rc = text;
      const LRESULT next = SendMessageW(h, richedit::EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
      // Without progress the loop would go on printing the same position forever.
      if (next <= fr.chrg.cpMin) break;
      fr.chrg.cpMin = LONG(next);
      // Measured, not drawn: does anything remain for another page?
      fr.rc = text;
      // Keeps a blank page from being added at the end. With 5000 characters and a first page that
      // ends at 3000, this returns 5000 and a page is added; after the second page it finds
      // nothing beyond 5000 and the loop ends.
      const LRESULT after = SendMessageW(h, richedit::EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&fr));
      if (after <= fr.chrg.cpMin) break;
      printer->NewPage();
    }
    flush();
    printer->EndDoc();
  } catch (...) {
    flush();
    // Asked first because the exception may have come when the job was no longer open; the error
    // then goes on to the caller.
    if (printer->Printing()) printer->Abort();
    throw;
  }
}

}  // namespace ui
