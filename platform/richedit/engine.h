#pragma once
// The engine behind one rich edit window: the document, the selection, undo,
// layout in rows measured with the gdi text calls, painting, scrolling,
// streams and the notifications to the parent.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/richedit/document.h"
#include "platform/richedit/richedit.h"
#include "platform/richedit/richole.h"

namespace richedit {

// What EM_GETOLEINTERFACE hands out: an object list that stays empty, since
// no object can enter the document.
class RichEditOle {
 public:
  LONG GetObjectCount() const { return 0; }
  LONG GetLinkCount() const { return 0; }
};

class Engine {
 public:
  explicit Engine(win::HWND hwnd);
  ~Engine();
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  const Document& Doc() const { return doc_; }
  int SelStart() const { return std::min(anchor_, caret_); }
  int SelEnd() const { return std::max(anchor_, caret_); }
  // The vertical scroll position in pixels.
  int ScrollY() const { return scrollY_; }

 private:
  struct Row {
    int start = 0;   // offset in the paragraph
    int length = 0;  // without the CR
    int x = 0;       // left edge of the text in document pixels
    int y = 0;       // top, relative to the paragraph
    int height = 0;
    int ascent = 0;
    int width = 0;
  };
  struct Layout {
    bool valid = false;
    std::vector<Row> rows;
    int height = 0;
    std::vector<int> advance;  // x of each offset, relative to the row's x
  };
  struct Snapshot {
    Document doc;
    int anchor = 0, caret = 0;
  };

  // Text changes.
  bool replaceRange(int start, int end, StringView text, bool canUndo, bool byUser);
  bool replaceRangeDoc(int start, int end, const Document& piece, bool canUndo, bool byUser);
  bool protectedRange(int start, int end, UINT msg, WPARAM wParam, LPARAM lParam);
  void pushUndo(bool typing);
  // A whole new document: no undo history, nothing pending, scrolled home
  // with the caret at the start.
  void takeDocument(Document d);
  // Undo and redo: brings back the last state on `from`, keeping the present
  // one on `to`; false when `from` is empty.
  bool stepHistory(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
  void changed();
  void setSel(int anchor, int caret, bool scroll = true);
  CharFormat insertionFormat() const;
  void setText(StringView text);
  bool plainMode() const { return (textMode_ & TM_PLAINTEXT) != 0; }
  void flatten(Document& d) const;

  // Formats.
  LRESULT getCharFormat(WPARAM wParam, void* cf);
  LRESULT setCharFormat(WPARAM wParam, const void* cf);
  LRESULT getParaFormat(void* pf);
  LRESULT setParaFormat(const void* pf);
  void setDefaultFormat(CharFormat old, CharFormat now);

  // Streams.
  LRESULT streamIn(UINT flags, EDITSTREAM* es);
  LRESULT streamOut(UINT flags, EDITSTREAM* es);

  // Layout and painting.
  win::HFONT fontFor(const CharFormat& f);
  // The screen's, or the target's while EM_FORMATRANGE lays out for it.
  int dpi() const { return printDpi_ > 0 ? printDpi_ : 96; }
  int toPixels(int twips) const;
  int wrapWidth();
  Layout& layoutOf(int para);
  // Paragraphs fromPara..toPara (to the end when negative) are laid out again.
  void invalidateLayout(int fromPara = 0, int toPara = -1);
  void checkWidth();
  int paraAtY(int y);
  int paraTop(int para);
  int contentHeight();
  // With forPrint, from the row of firstChar on, at least one row; usedBottom
  // gets the bottom of the last row taken, and draw false only measures.
  void paint(win::HDC dc, const win::RECT& client, int originX, int originY, int firstChar,
             int bottomLimit, bool forPrint, int* nextChar, int* usedBottom = nullptr, bool draw = true);
  // EM_FORMATRANGE: lays out at the rectangle's width (kept between calls
  // until the null range or a change), measures or draws one piece.
  LRESULT formatRange(WPARAM render, FORMATRANGE* range);
  win::POINT posFromChar(int pos);
  int charFromPos(int x, int y);
  void scrollCaretIntoView();
  void updateScrollBars();
  void scrollTo(int y, bool notify);
  void updateCaret();
  void redraw();
  int rowHeightAt(int pos);

  // Input.
  void keyDown(WPARAM vk);
  void typeChar(char16_t c);
  void copy();
  void paste();
  // Drops the dragged selection at pos: copied or moved as the callback
  // (else Ctrl) says, in one undo step.
  void dropSelection(int pos, WPARAM keys);
  int wordStart(int pos) const;
  int wordEnd(int pos) const;
  bool linkRangeAt(int pos, CHARRANGE& range);
  void mouseLink(UINT msg, WPARAM wParam, LPARAM lParam, int pos);

  // Notifications.
  void command(UINT code);
  LRESULT notify(NMHDR& header, UINT code);
  // EN_REQUESTRESIZE with the bottomless rectangle; asked by
  // EM_REQUESTRESIZE, a window that does not wrap gives its text's width.
  void requestResize(bool asked = false);

  win::HWND hwnd_;
  Document doc_;
  int anchor_ = 0, caret_ = 0;
  bool hasPending_ = false;
  CharFormat pending_;  // format for typing at an empty selection
  DWORD eventMask_ = 0;
  int limit_ = 32767;
  UINT textMode_ = TM_RICHTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE;
  bool modified_ = false;
  bool readOnly_ = false;
  bool wantVScroll_ = false, wantHScroll_ = false;
  bool wordWrap_ = true;
  bool autoUrl_ = false;
  bool redraw_ = true;
  bool focused_ = false;
  int caretHeight_ = 0;  // the height of the caret this window made while focused; 0: none
  bool selecting_ = false;
  char16_t passwordChar_ = 0;
  int zoomNum_ = 0, zoomDen_ = 0;
  bool sysBkColor_ = true;
  COLORREF bkColor_ = 0;
  int marginLeft_ = 1, marginRight_ = 1;
  UINT typography_ = 0;
  IRichEditOleCallback* oleCallback_ = nullptr;
  // Selected text pressed with the left button may be dragged; it is once
  // the mouse moves a few pixels with the button down.
  bool dragPending_ = false, dragging_ = false;
  int dragX_ = 0, dragY_ = 0;
  RichEditOle ole_;
  win::HFONT font_ = nullptr;  // the last WM_SETFONT
  LONG clipboardChars_ = 0;    // characters of our last copy
  std::vector<Snapshot> undo_, redo_;
  bool lastWasTyping_ = false;
  bool typingNow_ = false;  // the change being made is a typed character
  int scrollY_ = 0, scrollX_ = 0;
  std::vector<Layout> layouts_;
  int layoutWidth_ = -1;
  int printWidth_ = 0;
  // The layouts at the width of the last formatted range (-1: none).
  std::vector<Layout> printLayouts_;
  int printLayoutWidth_ = -1;
  int selectionBar_ = 0;
  std::vector<int> tops_;  // tops_[i]: y of paragraph i, valid up to topsValid_
  int printDpi_ = 0;
  int printLayoutDpi_ = 0;
  int topsValid_ = 0;  // EM_FORMATRANGE lays out at its rectangle's width
  std::map<std::u16string, win::HFONT> fonts_;
  win::HDC measureDC_ = nullptr;
};

}  // namespace richedit
