// The rich text editor's companions: the clipboard formats of its unit, the
// OLE callback's answers with and without objects, a refused object paste,
// the menu on a right click, dragged text copied or moved, and the
// paragraph and character attributes read back through the window.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/editors_ext/cxRichEdit.h"
#include "platform/richedit/richedit.h"
#include "platform/richedit/richole.h"
#include "platform/win/clipboard.h"
#include "platform/win/input.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/clipboard_text.h"

namespace editors_ext::testing {
namespace {

using richedit::DROPEFFECT_COPY;
using richedit::DROPEFFECT_LINK;
using richedit::DROPEFFECT_MOVE;
using richedit::DROPEFFECT_NONE;

// Tests the rich editor against the window it wraps. Select and CharPoint talk to the inner edit's
// window by message, and the attribute objects, the OLE callback or simulated mouse and keyboard
// input then act on that selection. Results are read back through the same objects, as raw
// character formats, or from the lines. Attributes that RTF can carry are also passed to a second
// editor through the edit value and checked there. The attribute objects follow the current
// selection, so many tests move the selection and ask the same object again to see that nothing
// else changed.
class RichAttributes : public ExtControlTest {
 protected:
  TcxRichEdit* MakeEdit() { return Place<TcxRichEdit>(10, 10, 300, 150); }
  // The range goes to the inner edit, because that is the rich edit window. Equal start and end
  // place the caret without selecting text, as the paste and paragraph tests do.
  static void Select(TcxRichEdit* AEdit, int AStart, int AEnd) {
    richedit::CHARRANGE r{AStart, AEnd};
    win::SendMessageW(AEdit->InnerEdit()->Handle(), richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&r));
  }
  // The message writes the character's top left corner, in client coordinates, through the pointer
  // in wParam. The 1 and 4 added move the point off the corner and into the character, so a mouse
  // press there hits it. Callers convert it to the screen.
  TPoint CharPoint(TcxRichEdit* AEdit, int APos) {
    win::POINT a{};
    win::SendMessageW(AEdit->InnerEdit()->Handle(), richedit::EM_POSFROMCHAR, reinterpret_cast<win::WPARAM>(&a), APos);
    return TPoint{a.x + 1, a.y + 4};
  }
};

TEST_F(RichAttributes, ClipboardFormatsAreRegisteredByName) {
  const std::pair<unsigned, const char16_t*> formats[] = {
      {CFObjectDescriptor, u"Object Descriptor"}, {CFEmbeddedObject, u"Embedded Object"},
      {CFLinkSource, u"Link Source"},             {CFRtf, u"Rich Text Format"},
      {CFRETextObj, u"RichEdit Text and Objects"}};
  std::vector<unsigned> seen;
  for (const auto& [id, name] : formats) {
    // Registered clipboard formats have ids from 0xC000 up; a lower id would be a predefined or
    // private format.
    EXPECT_GE(id, 0xC000u) << rtl::StringToUtf8(name);
    // Registering a name again gives the id it already has, so equality shows that the constant
    // was registered under exactly this name.
    EXPECT_EQ(id, win::RegisterClipboardFormatW(name));
    // Five different names must give five ids; a repeated one would mean two constants share a
    // format.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0);
    seen.push_back(id);
  }
}

TEST_F(RichAttributes, CallbackAnswersWithoutObjects) {
  TcxRichEdit* edit = MakeEdit();
  TcxRichEditOleCallback* cb = edit->RichInnerEdit()->RichEditOleCallback();
  ASSERT_FALSE(edit->Properties()->AllowObjects());
  // The pointer starts as a dummy that is not null. Finding null afterwards shows that the
  // callback cleared it even though it refused; the dummy itself is never dereferenced here.
  richedit::IStorage* storage = reinterpret_cast<richedit::IStorage*>(1);
  EXPECT_EQ(cb->GetNewStorage(&storage), richedit::E_NOTIMPL);
  EXPECT_EQ(storage, nullptr);
  EXPECT_EQ(cb->ShowContainerUI(win::TRUE), richedit::E_NOTIMPL);
  EXPECT_EQ(cb->QueryInsertObject(nullptr, nullptr, -1), richedit::E_NOTIMPL);
  EXPECT_EQ(cb->DeleteObject(nullptr), richedit::E_NOTIMPL);
  EXPECT_EQ(cb->QueryAcceptData(nullptr, nullptr, richedit::RECO_PASTE, win::TRUE, nullptr), richedit::E_NOTIMPL);
  EXPECT_EQ(cb->ContextSensitiveHelp(win::TRUE), richedit::E_NOTIMPL);
  richedit::IDataObject* data = reinterpret_cast<richedit::IDataObject*>(1);
  EXPECT_EQ(cb->GetClipboardData(nullptr, richedit::RECO_COPY, &data), richedit::E_NOTIMPL);
  EXPECT_EQ(data, nullptr);
  win::DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(cb->GetDragDropEffect(win::FALSE, win::MK_CONTROL, &effect), richedit::E_NOTIMPL);
  // A refusal must not touch the caller's effect either.
  EXPECT_EQ(effect, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

TEST_F(RichAttributes, CallbackWithObjectsAsksBeforeInsertingAndPicksDropEffects) {
  TcxRichEdit* edit = MakeEdit();
  struct Sink {
    int asked = 0;
    bool answer = true;
    // Receives the question and gives the answer set in the sink, counting the calls, so the test
    // can tell an answer given by the event from one given without asking.
    void On(rtl::TObject*, bool& Allow, const richedit::CLSID&) {
      ++asked;
      EXPECT_TRUE(Allow);  // starts allowed
      Allow = answer;
    }
  } sink;
  edit->Properties()->SetOnQueryInsertObject(TcxRichEditQueryInsertObjectEvent::bind<&Sink::On>(&sink));
  edit->Properties()->SetAllowObjects(true);
  Process();
  TcxRichEditOleCallback* cb = edit->RichInnerEdit()->RichEditOleCallback();
  ASSERT_TRUE(edit->RichInnerEdit()->AllowObjects());
  // Position 5 is accepted without raising the event; only the calls with -1 below ask, which
  // makes two in the end.
  EXPECT_EQ(cb->QueryInsertObject(nullptr, nullptr, 5), richedit::S_OK);
  EXPECT_EQ(sink.asked, 0);
  EXPECT_EQ(cb->QueryInsertObject(nullptr, nullptr, -1), richedit::S_OK);
  sink.answer = false;
  // A refusal by the event comes back as E_NOTIMPL, the same code the callback gives when objects
  // are not allowed at all.
  EXPECT_EQ(cb->QueryInsertObject(nullptr, nullptr, -1), richedit::E_NOTIMPL);
  EXPECT_EQ(sink.asked, 2);
  EXPECT_EQ(cb->QueryAcceptData(nullptr, nullptr, richedit::RECO_PASTE, win::TRUE, nullptr), richedit::S_OK);

  // No key asks for a move, Ctrl for a copy and Ctrl with Shift for a link, and the wish counts
  // only if it is among the offered effects. With copy and move offered, Ctrl turns the pair into
  // copy alone, while Ctrl with Shift finds no link there and leaves both bits set.
  const struct {
    win::DWORD keys, offered, expected;
  } drops[] = {
      {0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {win::MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {win::MK_CONTROL | win::MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_LINK},
      // Not offered: the effect stays as it came.
      {win::MK_CONTROL | win::MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE},
      {win::MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {0, DROPEFFECT_NONE, DROPEFFECT_NONE},
  };
  for (const auto& d : drops) {
    win::DWORD effect = d.offered;
    EXPECT_EQ(cb->GetDragDropEffect(win::FALSE, d.keys, &effect), richedit::S_OK);
    EXPECT_EQ(effect, d.expected) << d.keys << " " << d.offered;
  }
  // While dragging the effect is left alone.
  win::DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(cb->GetDragDropEffect(win::TRUE, win::MK_CONTROL, &effect), richedit::S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

TEST_F(RichAttributes, PastingAnObjectIsRefusedAndTextIsTaken) {
  TcxRichEdit* edit = MakeEdit();
  edit->Lines()->Add(u"kept");
  const win::HWND h = edit->InnerEdit()->Handle();
  // Puts a single format on the clipboard. Emptying it first removes formats left by earlier
  // tests, which could otherwise be pasted instead. The memory must be movable for
  // SetClipboardData, and it belongs to the clipboard afterwards, so it is not freed here.
  auto putOnClipboard = [&](unsigned format, const void* bytes, std::size_t size) {
    win::OpenClipboard(nullptr);
    win::EmptyClipboard();
    win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
    std::memcpy(win::GlobalLock(mem), bytes, size);
    win::GlobalUnlock(mem);
    win::SetClipboardData(format, mem);
    win::CloseClipboard();
  };
  const char object[] = "\x01\x02object bytes";
  putOnClipboard(CFEmbeddedObject, object, sizeof object);
  EXPECT_FALSE(win::SendMessageW(h, richedit::EM_CANPASTE, 0, 0));
  // The caret goes behind the four letters of "kept", so anything pasted would show up at the end
  // of the line.
  Select(edit, 4, 4);
  win::SendMessageW(h, win::WM_PASTE, 0, 0);
  EXPECT_EQ(edit->Lines()->Strings(0), u"kept");

  // The same messages now succeed with text, so the refusal above was due to the format and not to
  // a paste that does nothing.
  testing_support::SetClipboardText(u" and added");
  EXPECT_TRUE(win::SendMessageW(h, richedit::EM_CANPASTE, 0, 0));
  Select(edit, 4, 4);
  win::SendMessageW(h, win::WM_PASTE, 0, 0);
  EXPECT_EQ(edit->Lines()->Strings(0), u"kept and added");
}

TEST_F(RichAttributes, RightClickShowsTheEditMenuWithoutObjects) {
  TcxRichEdit* edit = MakeEdit();
  edit->Lines()->Add(u"menu here");
  ASSERT_FALSE(edit->Properties()->AllowObjects());
  int popups = 0;
  // The handler is attached to the editor's built-in menu before the click, so its popup can be
  // counted without looking at the screen.
  ui::TPopupMenu* menu = edit->GetEditPopupMenuInstance();
  menu->SetOnPopup(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++popups; }));
  // The simulated mouse takes screen coordinates, so the point inside the edit is converted once
  // and used for both clicks.
  const TPoint p = edit->InnerEdit()->ClientToScreen(TPoint{20, 8});
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Right, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Right, p.x, p.y);
  // Escape is there to dismiss the menu, which would otherwise stay open into the next step.
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_EQ(popups, 1);
  // Where the editor has a menu of its own, that one shows instead.
  auto* own = Owned<ui::TPopupMenu>::pointer(rtl::Create<ui::TPopupMenu>(form()));
  own->Items()->Add(rtl::Create<ui::TMenuItem>(own));
  int ownPopups = 0;
  own->SetOnPopup(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++ownPopups; }));
  edit->SetPopupMenu(own);
  win::headless::MouseDown(win::MouseButton::Right, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Right, p.x, p.y);
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  // The count of the built-in menu stays at 1: the second click opened the editor's own menu
  // instead of it, not as well.
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(ownPopups, 1);
}

TEST_F(RichAttributes, DraggedTextMovesOrWithCtrlIsCopied) {
  struct Case {
    bool ctrl;
    bool allowObjects;
    String expected;
  } cases[] = {
      {false, false, u"def abc "},
      {true, false, u"abc def abc "},
      {false, true, u"def abc "},
      {true, true, u"abc def abc "},
  };
  for (const Case& c : cases) {
    TcxRichEdit* edit = MakeEdit();
    edit->Properties()->SetAllowObjects(c.allowObjects);
    edit->Lines()->Add(u"abc def ");
    Process();
    Select(edit, 0, 4);  // "abc "
    ui::TWinControl* inner = edit->InnerEdit();
    // Character 1 lies inside the selection, so the press picks up the selected text; a press
    // outside it would start a new selection.
    const TPoint from = inner->ClientToScreen(CharPoint(edit, 1));
    // Position 8 is behind the last of the eight characters, so the text is dropped at the end of
    // the line.
    const TPoint to = inner->ClientToScreen(CharPoint(edit, 8));
    // Ctrl is held from before the press until after the release, because the state of the key at
    // the drop decides between copy and move.
    if (c.ctrl) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::MouseMove(from.x, from.y);
    win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
    // A first short move takes the pointer beyond a plain click and gets the drag going before it
    // jumps to the target.
    win::headless::MouseMove(from.x + 10, from.y);
    win::headless::MouseMove(to.x, to.y);
    win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
    if (c.ctrl) win::headless::KeyUp(win::VK_CONTROL);
    Process();
    EXPECT_EQ(edit->Lines()->Strings(0), c.expected) << "ctrl " << c.ctrl << " objects " << c.allowObjects;
    // The dropped text is selected, and one undo puts everything back.
    EXPECT_EQ(edit->RichInnerEdit()->SelText(), u"abc ");
    // A move both deletes and inserts, yet a single undo must take back the two together.
    win::SendMessageW(inner->Handle(), richedit::EM_UNDO, 0, 0);
    EXPECT_EQ(edit->Lines()->Strings(0), u"abc def ");
    // The next round places its editor at the same spot, so this one has to be gone or it could
    // take the mouse input.
    edit->SetParent(nullptr);
    edit->Free();
  }
}

TEST_F(RichAttributes, ParagraphAttributesReadBack) {
  TcxRichEdit* edit = MakeEdit();
  edit->Lines()->Add(u"a\tb\tc");
  // One selected character is enough: a paragraph format applies to the whole paragraph the
  // selection touches.
  Select(edit, 0, 1);
  TcxParaAttributes2* para = edit->Paragraph2();
  para->SetAlignment(TcxParaFormat2Alignment::pfaCenter);
  EXPECT_EQ(para->Alignment(), TcxParaFormat2Alignment::pfaCenter);
  para->SetIndent(0, 30);
  para->SetIndent(1, 12);
  EXPECT_EQ(para->Indent(0), 30);
  EXPECT_EQ(para->Indent(1), 12);
  EXPECT_EQ(para->Indent(2), 0);  // the other lines stay where they were
  para->SetIndent(2, 45);
  EXPECT_EQ(para->Indent(2), 45);
  // Index 0 is read again after the other two were set, to show that writing one indent does not
  // shift another.
  EXPECT_EQ(para->Indent(0), 30);
  para->SetYSpace(0, 6);
  para->SetYSpace(1, 9);
  EXPECT_EQ(para->YSpace(0), 6);
  EXPECT_EQ(para->YSpace(1), 9);

  // Tab 2 with a dotted leader reads back dotted; the count reaches it.
  para->SetTab(2, 96);
  para->SetTabLeader(2, TcxParaFormat2TabLeader::pftlDotted);
  para->SetTabAlignment(2, TcxParaFormat2TabAlignment::pftaRight);
  EXPECT_EQ(para->TabCount(), 3);
  EXPECT_EQ(para->Tab(2), 96);
  EXPECT_EQ(para->TabLeader(2), TcxParaFormat2TabLeader::pftlDotted);
  EXPECT_EQ(para->TabAlignment(2), TcxParaFormat2TabAlignment::pftaRight);
  // The leader belongs to stop 2 alone; the stops before it stay plain.
  EXPECT_EQ(para->TabLeader(0), TcxParaFormat2TabLeader::pftlNone);

  // The stop keeps its kind through the editor's RTF value.
  auto* other = Place<TcxRichEdit>(10, 170, 300, 100);
  // The edit value carries the formatting as RTF, so the second editor has to rebuild the stop
  // from text alone.
  other->SetEditValue(edit->EditValue());
  Select(other, 0, 1);
  EXPECT_EQ(other->Paragraph2()->Tab(2), 96);
  EXPECT_EQ(other->Paragraph2()->TabLeader(2), TcxParaFormat2TabLeader::pftlDotted);
  EXPECT_EQ(other->Paragraph2()->TabAlignment(2), TcxParaFormat2TabAlignment::pftaRight);
  EXPECT_EQ(other->Paragraph2()->Alignment(), TcxParaFormat2Alignment::pfaCenter);

  // Assign copies the whole paragraph format.
  other->Lines()->Add(u"second");
  Select(other, 2, 3);
  other->Paragraph2()->Assign(para);
  EXPECT_EQ(other->Paragraph2()->Indent(1), 12);
  EXPECT_EQ(other->Paragraph2()->TabLeader(2), TcxParaFormat2TabLeader::pftlDotted);
}

TEST_F(RichAttributes, TextAttributesAndAutomaticColours) {
  TcxRichEdit* edit = MakeEdit();
  edit->Lines()->Add(u"some text");
  Select(edit, 0, 4);
  TcxTextAttributes2* sel = edit->SelAttributes2();
  const win::HWND h = edit->InnerEdit()->Handle();
  // Asks the window itself for the selection's format, so effects and height are checked without
  // relying on the getters of the attribute object.
  auto effects = [&] {
    richedit::CHARFORMAT2W cf;
    win::SendMessageW(h, richedit::EM_GETCHARFORMAT, richedit::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&cf));
    return cf;
  };

  sel->SetColor(ui::clRed);
  // Colour numbers hold blue, green and red from high to low, so red is 0x0000FF, and yellow
  // further down is 0x00FFFF.
  EXPECT_EQ(sel->Color(), ui::TColor(0x0000FF));
  EXPECT_FALSE(effects().dwEffects & richedit::CFE_AUTOCOLOR);
  // clWindowText is the automatic colour: the text follows the system's.
  sel->SetColor(ui::clWindowText);
  EXPECT_TRUE(effects().dwEffects & richedit::CFE_AUTOCOLOR);
  EXPECT_EQ(sel->Color(), ui::clWindowText);
  sel->SetBackgroundColor(ui::clYellow);
  EXPECT_EQ(sel->BackgroundColor(), ui::TColor(0x00FFFF));
  // For the background the automatic colour is clWindow, and it reads back under that name instead
  // of as a fixed number.
  sel->SetBackgroundColor(ui::clWindow);
  EXPECT_EQ(sel->BackgroundColor(), ui::clWindow);

  sel->SetStyle(ui::TFontStyles{ui::TFontStyle::fsBold, ui::TFontStyle::fsUnderline});
  EXPECT_EQ(sel->Style(), (ui::TFontStyles{ui::TFontStyle::fsBold, ui::TFontStyle::fsUnderline}));
  // Bold and underline were set through the plain style; the finer properties have to show the
  // same facts as a bold weight and a solid underline.
  EXPECT_EQ(sel->Weight(), TcxCharFormat2Weight::cfwBold);
  EXPECT_EQ(sel->UnderlineType(), TcxCharFormat2UnderlineType::cfutSolid);
  sel->SetStyleEx(TcxCharFormat2FontStylesEx{TcxCharFormat2FontStyleEx::cffsSuperscript});
  EXPECT_TRUE(sel->StyleEx().contains(TcxCharFormat2FontStyleEx::cffsSuperscript));
  sel->SetName(u"DejaVu Serif");
  EXPECT_EQ(sel->Name(), u"DejaVu Serif");
  sel->SetSize(16);
  EXPECT_EQ(sel->Size(), 16);
  // Twips are 15 to the pixel here, so a size of 16 is stored as 240.
  EXPECT_EQ(effects().yHeight, dxPixelsToTwips(16));
  sel->SetHeight(24);
  EXPECT_EQ(sel->Height(), 24);
  sel->SetProtected(true);
  EXPECT_TRUE(sel->Protected());
  // The rest of the text was not touched.
  Select(edit, 5, 9);
  EXPECT_EQ(sel->Style(), ui::TFontStyles{});
  EXPECT_FALSE(sel->Protected());
}

TEST_F(RichAttributes, SettingPitchChangesNothing) {
  // The platform sends a record with the pitch byte and no mask bit, so the
  // window changes nothing; kept so, and pinned here.
  TcxRichEdit* edit = MakeEdit();
  edit->Lines()->Add(u"pitch");
  Select(edit, 0, 5);
  // The whole edit value is kept and compared as text, so a change anywhere in the formatting
  // would show, not just one in the pitch.
  const Variant before = edit->EditValue();
  for (ui::TFontPitch pitch : {ui::TFontPitch::fpFixed, ui::TFontPitch::fpVariable}) {
    edit->SelAttributes2()->SetPitch(pitch);
    edit->DefAttributes2()->SetPitch(pitch);
    EXPECT_EQ(edit->SelAttributes2()->Pitch(), ui::TFontPitch::fpDefault);
    EXPECT_EQ(rtl::VarToStr(edit->EditValue()), rtl::VarToStr(before));
  }
}

// Every property of the character attributes read back after being set, on
// the selection and on the default format, and through the editor's RTF
// value where RTF can say it.
TEST_F(RichAttributes, EveryTextAttributeRoundTrips) {
  using U = TcxCharFormat2UnderlineType;
  using W = TcxCharFormat2Weight;
  using X = TcxCharFormat2FontStyleEx;
  // One row is one property: how to set it, how to recognise it, and whether the edit value can
  // carry it. The same isSet is expected to be false before set and true after it, so each row
  // needs a value that differs from the default.
  struct Row {
    std::string name;
    std::function<void(TcxTextAttributes2*)> set;
    std::function<bool(TcxTextAttributes2*)> isSet;
    bool rtf;
  };
  std::vector<Row> rows = {
      {"Charset", [](auto* a) { a->SetCharset(204); }, [](auto* a) { return a->Charset() == 204; }, true},
      {"Color", [](auto* a) { a->SetColor(ui::clRed); }, [](auto* a) { return a->Color() == ui::clRed; }, true},
      {"BackgroundColor", [](auto* a) { a->SetBackgroundColor(ui::clYellow); },
       [](auto* a) { return a->BackgroundColor() == ui::clYellow; }, true},
      {"Size", [](auto* a) { a->SetSize(20); }, [](auto* a) { return a->Size() == 20; }, true},
      {"Height", [](auto* a) { a->SetHeight(32); }, [](auto* a) { return a->Height() == 32; }, true},
      {"Name", [](auto* a) { a->SetName(u"DejaVu Serif"); }, [](auto* a) { return a->Name() == u"DejaVu Serif"; },
       true},
      {"Offset", [](auto* a) { a->SetOffset(4); }, [](auto* a) { return a->Offset() == 4; }, true},
      {"Protected", [](auto* a) { a->SetProtected(true); }, [](auto* a) { return a->Protected(); }, true},
      {"Style", [](auto* a) { a->SetStyle(ui::TFontStyles{ui::TFontStyle::fsItalic, ui::TFontStyle::fsStrikeOut}); },
       [](auto* a) { return a->Style() == ui::TFontStyles{ui::TFontStyle::fsItalic, ui::TFontStyle::fsStrikeOut}; },
       true},
  };
  const std::pair<U, bool> underlines[] = {
      {U::cfutSolid, true}, {U::cfutWordOnly, true}, {U::cfutDouble, true}, {U::cfutDotted, true}};
  for (const auto& underline : underlines) {
    // The lambdas run long after this loop has ended, so they capture the type by value from a
    // plain local.
    const U type = underline.first;
    rows.push_back({"UnderlineType " + std::to_string(int(type)), [type](auto* a) { a->SetUnderlineType(type); },
                    [type](auto* a) { return a->UnderlineType() == type; }, underline.second});
  }
  for (int w = int(W::cfwDontCare); w <= int(W::cfwHeavy); ++w) {
    // The normal weight would already be recognised before it is set, and the first check of the
    // row would fail.
    if (W(w) == W::cfwNormal) continue;  // the default
    // RTF is expected to carry bold alone among these weights; the others are checked only in the
    // editor itself.
    rows.push_back({"Weight " + std::to_string(w), [w](auto* a) { a->SetWeight(W(w)); },
                    [w](auto* a) { return a->Weight() == W(w); }, W(w) == W::cfwBold});
  }
  // Walks the styles by number, one row each. The disabled style is the one not expected to
  // survive the edit value.
  for (int x = int(X::cffsAllCaps); x <= int(X::cffsSuperscript); ++x)
    rows.push_back({"StyleEx " + std::to_string(x), [x](auto* a) { a->SetStyleEx(TcxCharFormat2FontStylesEx{X(x)}); },
                    [x](auto* a) { return a->StyleEx() == TcxCharFormat2FontStylesEx{X(x)}; },
                    X(x) != X::cffsDisabled});

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row gets a fresh editor, so a property set by one row cannot make the check of another
    // come true.
    TcxRichEdit* edit = MakeEdit();
    edit->Lines()->Add(u"some text");
    Select(edit, 0, 4);
    TcxTextAttributes2* sel = edit->SelAttributes2();
    EXPECT_FALSE(row.isSet(sel));
    row.set(sel);
    EXPECT_TRUE(row.isSet(sel));
    // Positions 5 to 9 are the word "text", which set must not have reached.
    Select(edit, 5, 9);
    EXPECT_FALSE(row.isSet(sel));
    if (row.rtf) {
      auto* other = Place<TcxRichEdit>(10, 170, 300, 100);
      other->SetEditValue(edit->EditValue());
      Select(other, 0, 4);
      EXPECT_TRUE(row.isSet(other->SelAttributes2())) << rtl::StringToUtf8(rtl::VarToStr(edit->EditValue()));
      Select(other, 5, 9);
      EXPECT_FALSE(row.isSet(other->SelAttributes2()));
      delete other;
    }
    // The default format keeps it as well.
    TcxTextAttributes2* def = edit->DefAttributes2();
    // The default format is changed only after the selection checks, so it cannot be what made
    // them pass.
    row.set(def);
    EXPECT_TRUE(row.isSet(def));
    delete edit;
  }
}

// Every property of the paragraph attributes read back after being set, on
// the selected paragraph only.
TEST_F(RichAttributes, EveryParagraphAttributeRoundTrips) {
  using N = TcxParaFormat2NumberingType;
  using NS = TcxParaFormat2NumberingStyle;
  using LS = TcxParaFormat2LineSpacingRule;
  // Same scheme as for the characters: the value in set must differ from the paragraph's default,
  // or the check before it fails.
  struct Row {
    std::string name;
    std::function<void(TcxParaAttributes2*)> set;
    std::function<bool(TcxParaAttributes2*)> isSet;
    bool rtf;
  };
  std::vector<Row> rows = {
      {"Alignment", [](auto* a) { a->SetAlignment(TcxParaFormat2Alignment::pfaRight); },
       [](auto* a) { return a->Alignment() == TcxParaFormat2Alignment::pfaRight; }, true},
      {"Indent 0", [](auto* a) { a->SetIndent(0, 20); }, [](auto* a) { return a->Indent(0) == 20; }, true},
      {"Indent 1", [](auto* a) { a->SetIndent(1, 16); }, [](auto* a) { return a->Indent(1) == 16; }, true},
      {"Indent 2", [](auto* a) { a->SetIndent(2, 24); }, [](auto* a) { return a->Indent(2) == 24; }, true},
      {"LineSpacingRule", [](auto* a) { a->SetLineSpacingRule(LS::lsrDouble); },
       [](auto* a) { return a->LineSpacingRule() == LS::lsrDouble; }, true},
      {"NumberingStart", [](auto* a) { a->SetNumberingStart(3); }, [](auto* a) { return a->NumberingStart() == 3; },
       true},
      {"NumberingStyle", [](auto* a) { a->SetNumberingStyle(NS::pfnsPeriod); },
       [](auto* a) { return a->NumberingStyle() == NS::pfnsPeriod; }, false},
      {"NumberingTab", [](auto* a) { a->SetNumberingTab(24); }, [](auto* a) { return a->NumberingTab() == 24; },
       true},
      {"Style", [](auto* a) { a->SetStyle(2); }, [](auto* a) { return a->Style() == 2; }, true},
      {"TabCount", [](auto* a) { a->SetTab(0, 48); }, [](auto* a) { return a->TabCount() == 1 && a->Tab(0) == 48; },
       true},
      {"YSpace 0", [](auto* a) { a->SetYSpace(0, 8); }, [](auto* a) { return a->YSpace(0) == 8; }, true},
      {"YSpace 1", [](auto* a) { a->SetYSpace(1, 5); }, [](auto* a) { return a->YSpace(1) == 5; }, true},
  };
  // Covers the numbering types from symbols to uppercase roman by their numbers; no numbering is
  // left out, being what a fresh paragraph has.
  for (int n = int(N::pfnSymbols); n <= int(N::pfnUppercaseRoman); ++n)
    rows.push_back({"NumberingType " + std::to_string(n), [n](auto* a) { a->SetNumberingType(N(n)); },
                    [n](auto* a) { return a->NumberingType() == N(n); }, true});

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TcxRichEdit* edit = MakeEdit();
    edit->Lines()->Add(u"first");
    edit->Lines()->Add(u"second");
    // A caret without selected text is enough to choose the paragraph. Position 1 lies in "first",
    // and 8 below lies in "second", past the five letters and the break.
    Select(edit, 1, 1);
    TcxParaAttributes2* para = edit->Paragraph2();
    EXPECT_FALSE(row.isSet(para));
    row.set(para);
    EXPECT_TRUE(row.isSet(para));
    Select(edit, 8, 8);
    EXPECT_FALSE(row.isSet(para));
    if (row.rtf) {
      auto* other = Place<TcxRichEdit>(10, 170, 300, 100);
      other->SetEditValue(edit->EditValue());
      Select(other, 1, 1);
      EXPECT_TRUE(row.isSet(other->Paragraph2())) << rtl::StringToUtf8(rtl::VarToStr(edit->EditValue()));
      // The second paragraph is checked in the copy as well, since a format left open in the RTF
      // would run on into it.
      Select(other, 8, 8);
      EXPECT_FALSE(row.isSet(other->Paragraph2()));
      delete other;
    }
    delete edit;
  }
}

TEST_F(RichAttributes, PixelsAndTwips) {
  // An inch has 1440 twips and counts as 96 pixels here, which makes 15 twips a pixel: 48 gives
  // 720, and 13 goes to 195 and back without loss.
  EXPECT_EQ(dxPixelsToTwips(96), 1440);
  EXPECT_EQ(cxPixelsToTwips(48), 720);
  EXPECT_EQ(TwipsToPixels(1440), 96);
  EXPECT_EQ(TwipsToPixels(dxPixelsToTwips(13)), 13);
}

}  // namespace
}  // namespace editors_ext::testing
