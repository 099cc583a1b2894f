#pragma once
// The class library's rich edit control over our rich edit window: lines as a
// TStrings kept by the window, streaming through TConversion objects, the
// selection and clipboard commands, and the window's notifications as events.
#include <memory>
#include <vector>

#include "platform/richedit/richedit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace ui {

// Reads and writes the bytes of a stream for a rich edit; descendants
// convert other file formats.
class TConversion : public rtl::TObject {
  RTL_CLASS(TConversion, rtl::TObject)

 public:
  // At most `bufSize` bytes into `buffer`; the count read (0 at the end).
  virtual int ConvertReadStream(rtl::TStream& stream, rtl::Byte* buffer, int bufSize);
  // Writes `bufSize` bytes; the count written.
  virtual int ConvertWriteStream(rtl::TStream& stream, const rtl::Byte* buffer, int bufSize);
};
using TConversionClass = rtl::ClassRef<TConversion>;

class TCustomRichEdit;

// The lines of a rich edit: paragraphs of the window.
class TRichEditStrings : public rtl::TStrings {
  RTL_CLASS(TRichEditStrings, rtl::TStrings)

 public:
  explicit TRichEditStrings(TCustomRichEdit* richEdit) : richEdit_(richEdit) {}
  void Clear() override;
  void Delete(int index) override;
  void Insert(int index, const String& s) override;
  // RTF when the control is not PlainText, falling back to text when the
  // bytes are not RTF; text in `encoding` (detected by its preamble when
  // null, else code page 1252).
  void LoadFromStream(rtl::TStream& stream, rtl::TEncoding* encoding = nullptr) override;
  void SaveToStream(rtl::TStream& stream, rtl::TEncoding* encoding = nullptr) const override;

 protected:
  String Get(int index) const override;
  int GetCount() const override;
  void Put(int index, const String& s) override;
  void SetTextStr(rtl::StringView text) override;
  void SetUpdateState(bool updating) override;

 private:
  TCustomRichEdit* richEdit_;
};

struct TRichEditProtectChangeArgs;
using TRichEditProtectChange =
    rtl::Method<void(rtl::TObject* sender, int startPos, int endPos, bool& allowChange)>;
using TRichEditResizeEvent = rtl::Method<void(rtl::TObject* sender, TRect rect)>;
using TRichEditSaveClipboard =
    rtl::Method<void(rtl::TObject* sender, int numObjects, int numChars, bool& saveClipboard)>;

class TCustomRichEdit : public TWinControl {
  RTL_CLASS(TCustomRichEdit, TWinControl)

 public:
  explicit TCustomRichEdit(rtl::TComponent* owner);
  ~TCustomRichEdit() override;

  rtl::TStrings* Lines() const { return lines_.get(); }
  void SetLines(rtl::TStrings* value) { lines_->Assign(value); }
  // Streams of Lines are text rather than RTF.
  bool PlainText() const { return plainText_; }
  void SetPlainText(bool value) { plainText_ = value; }
  bool HideScrollBars() const { return hideScrollBars_; }
  void SetHideScrollBars(bool value);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool value) { wantReturns_ = value; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool value) { wantTabs_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  // 0: no limit of ours (the window's largest).
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  bool Modified();
  void SetModified(bool value);

  int SelStart();
  void SetSelStart(int value);
  int SelLength();
  void SetSelLength(int value);
  String SelText();
  void SetSelText(const String& value);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo();
  void Undo();
  void ClearUndo();
  // Prints the document on the Printer() as a document titled `caption`:
  // page after page within margins of half an inch, from its first
  // character to its last. A failure aborts the document and is raised.
  void Print(const String& caption);

  // The converter class of streams without one of their own.
  static TConversionClass DefaultConverter();
  static void SetDefaultConverter(TConversionClass value);
  // The class reading and writing files of an extension ("rtf", no dot).
  static void RegisterConversionFormat(const String& extension, TConversionClass conversionClass);
  static TConversionClass ConversionFormat(const String& extension);

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(const TNotifyEvent& v) { onChange_ = v; }
  const TNotifyEvent& OnSelectionChange() const { return onSelectionChange_; }
  void SetOnSelectionChange(const TNotifyEvent& v) { onSelectionChange_ = v; }
  const TRichEditProtectChange& OnProtectChange() const { return onProtectChange_; }
  void SetOnProtectChange(const TRichEditProtectChange& v) { onProtectChange_ = v; }
  const TRichEditResizeEvent& OnResizeRequest() const { return onResizeRequest_; }
  void SetOnResizeRequest(const TRichEditResizeEvent& v) { onResizeRequest_ = v; }
  const TRichEditSaveClipboard& OnSaveClipboard() const { return onSaveClipboard_; }
  void SetOnSaveClipboard(const TRichEditSaveClipboard& v) { onSaveClipboard_ = v; }

  void DefaultHandler(void* message) override;

  // The window's class, chosen by CreateSubClass.
  const String& RichClassName() const { return richClass_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& message) override;
  void PaintWindow(win::HDC dc) override;
  // The window is made of `className`'s procedure; raises EOutOfResources
  // when that class is not registered.
  void CreateSubClass(TCreateParams& params, win::LPCWSTR className);
  virtual void Change();
  virtual void SelectionChange();
  virtual bool ProtectChange(int startPos, int endPos);
  virtual void RequestSize(const TRect& rect);
  virtual bool SaveClipboard(int numObjects, int numChars);
  void CMFontChanged(TMessage& m) override;
  void CMColorChanged(TMessage& m) override;

 private:
  friend class TRichEditStrings;
  win::LRESULT send(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  void applyWindowSettings();

  rtl::OwnedPtr<TRichEditStrings> lines_;
  win::WNDPROC richProc_ = nullptr;
  String richClass_;
  std::vector<rtl::Byte> saved_;  // the document while the window is gone (RTF)
  bool hasSaved_ = false;
  bool plainText_ = false;
  bool hideScrollBars_ = true;
  bool hideSelection_ = true;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool readOnly_ = false;
  int maxLength_ = 0;
  TNotifyEvent onChange_;
  TNotifyEvent onSelectionChange_;
  TRichEditProtectChange onProtectChange_;
  TRichEditResizeEvent onResizeRequest_;
  TRichEditSaveClipboard onSaveClipboard_;
};

class TRichEdit : public TCustomRichEdit {
  RTL_CLASS(TRichEdit, TCustomRichEdit)

 public:
  explicit TRichEdit(rtl::TComponent* owner) : TCustomRichEdit(owner) {}
};

}  // namespace ui
