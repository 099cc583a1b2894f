#pragma once
// The file dialogs: our own modal form (the folder's sub-folders and the
// files the chosen filter lets through, the filter list, the file name),
// and the picture dialogs whose filters come from the registered picture
// file formats. A hook answers Execute without a modal loop (tests).
#include <functional>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/graphic.h"

namespace ui {

class TOpenDialog;

// Answers Execute in place of the form: fills FileName (and FilterIndex)
// and returns whether the user pressed OK.
using TFileDialogHook = std::function<bool(TOpenDialog* dialog)>;
// Installs the hook (empty: the form again); returns the previous one.
TFileDialogHook SetFileDialogHook(TFileDialogHook hook);

// "All (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|..." for the formats
// of `graphicClass` and its descendants (every format when null).
String GraphicFilter(TGraphicClass graphicClass);
// The first registered extension of the class ("bmp"), empty if none.
String GraphicExtension(TGraphicClass graphicClass);

// One filter of a "Name|*.a;*.b|..." list.
struct TFileFilter {
  String Name;
  std::vector<String> Masks;  // "*.png", "*" ...
};
std::vector<TFileFilter> ParseFileFilter(const String& filter);
// Whether a file name matches "*.ext", "*" or "name.*" (letter case ignored).
bool MatchesFileMask(const String& fileName, const String& mask);

// ofOverwritePrompt: a save dialog asks before it names a file that is
// there already; "No" goes back to the choice.
enum class TOpenOption { ofOverwritePrompt };
using TOpenOptions = rtl::Set<TOpenOption, 1>;

// The question asked before an existing file is replaced.
String OverwritePromptText(const String& fileName);

class TOpenDialog : public rtl::TComponent {
  RTL_CLASS(TOpenDialog, rtl::TComponent)

 public:
  using rtl::TComponent::TComponent;

  // Shows the dialog; true when a file was chosen (FileName holds its full
  // path; for a save dialog a name without extension gets DefaultExt).
  virtual bool Execute();
  virtual bool IsSaveDialog() const { return false; }

  String FileName;
  String Filter;
  int FilterIndex = 1;  // 1-based
  String DefaultExt;    // without the dot
  String InitialDir;
  String Title;
  TOpenOptions Options;

  // For a save dialog that asks before overwriting: whether the chosen
  // file may be written (asked when it exists).
  bool ConfirmOverwrite(const String& fileName) const;

  // The form's choice applied: the name typed in `folder` (an absolute name
  // is kept), the default extension added when saving. Empty for no name.
  String ResolveFileName(const String& folder, const String& typed) const;
};

class TSaveDialog : public TOpenDialog {
  RTL_CLASS(TSaveDialog, TOpenDialog)

 public:
  using TOpenDialog::TOpenDialog;
  bool IsSaveDialog() const override { return true; }
};

class TOpenPictureDialog : public TOpenDialog {
  RTL_CLASS(TOpenPictureDialog, TOpenDialog)

 public:
  explicit TOpenPictureDialog(rtl::TComponent* owner = nullptr);
};

class TSavePictureDialog : public TSaveDialog {
  RTL_CLASS(TSavePictureDialog, TSaveDialog)

 public:
  explicit TSavePictureDialog(rtl::TComponent* owner = nullptr);
};

}  // namespace ui
