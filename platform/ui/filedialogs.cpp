/*
 * Lets the user pick a file to open or save, using a form built from the toolkit's own controls,
 * and holds the filter and name rules behind it. Execute asks the installed hook if there is one;
 * otherwise it builds the form and runs it modally. The form's handlers change the current folder
 * or filter and then refill the entry list from disk. The chosen name and filter are written to
 * the dialog object only once the name has passed the checks, so cancelling the form leaves them
 * as they were. The picture dialogs get their filter string from the registered graphic formats.
 */
#include "platform/ui/filedialogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/ui/stdctrls.h"

namespace ui {
namespace {

// One hook serves the whole program. As a static inside a function it is built on first use, so it
// can be set while other globals are still being initialised.
TFileDialogHook& fileDialogHook() {
  static TFileDialogHook hook;
  return hook;
}

// Folds only A to Z; accented and other letters keep their case in comparisons and sorting.
String fdLower(String s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return s;
}

namespace fs = std::filesystem;

fs::path fdPath(const String& s) { return fs::path(rtl::StringToUtf8(s)); }
String fdString(const fs::path& p) { return rtl::Utf8ToString(p.string()); }

// The dialog form: the folder, its entries, the filters, the file name.
class TFileDialogForm {
 public:
  explicit TFileDialogForm(TOpenDialog* dialog) : dialog_(dialog) {
    filters_ = ParseFileFilter(dialog->Filter);
    // Guarantees at least one filter, which the clamp below and the indexing in fill rely on.
    if (filters_.empty()) filters_.push_back({u"*", {u"*"}});
    // FilterIndex counts from 1 and filterIndex_ from 0. Out-of-range values go to the nearest
    // end: with three filters, 0 gives index 0 and 9 gives index 2.
    filterIndex_ = std::clamp(dialog->FilterIndex - 1, 0, int(filters_.size()) - 1);
    std::error_code ec;
    folder_ = dialog->InitialDir.empty() ? fs::current_path(ec) : fdPath(dialog->InitialDir);
    // InitialDir wins over a folder in FileName. Without it, "/a/b.txt" opens folder /a, and b.txt
    // goes into the edit below.
    if (!dialog->FileName.empty() && fdPath(dialog->FileName).has_parent_path() && dialog->InitialDir.empty())
      folder_ = fdPath(dialog->FileName).parent_path();

    // The form has no owner, so the destructor frees it; the controls are created with the form as
    // their owner.
    form_ = rtl::Create<TForm>(nullptr);
    form_->SetBorderStyle(bsDialog);
    form_->SetBorderIcons({biSystemMenu});
    form_->SetCaption(!dialog->Title.empty() ? dialog->Title : dialog->IsSaveDialog() ? u"Save As" : u"Open");
    form_->SetClientWidth(420);
    form_->SetClientHeight(330);
    folderLabel_ = rtl::Create<TLabel>(form_);
    folderLabel_->SetParent(form_);
    folderLabel_->SetBounds(8, 8, 404, 16);
    entries_ = rtl::Create<TListBox>(form_);
    entries_->SetParent(form_);
    entries_->SetBounds(8, 28, 404, 190);
    entries_->SetOnClick(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { entryClicked(); }));
    entries_->SetOnDblClick(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { entryChosen(); }));
    filterList_ = rtl::Create<TListBox>(form_);
    filterList_->SetParent(form_);
    filterList_->SetBounds(8, 224, 404, 52);
    for (const TFileFilter& f : filters_) filterList_->Items()->Add(f.Name);
    filterList_->SetItemIndex(filterIndex_);
    filterList_->SetOnClick(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      // With nothing selected the previous filter stays in force, which keeps the index valid for
      // fill.
      if (filterList_->ItemIndex() >= 0) filterIndex_ = filterList_->ItemIndex();
      fill();
    }));
    name_ = rtl::Create<TEdit>(form_);
    name_->SetParent(form_);
    name_->SetBounds(8, 298, 236, 22);
    if (!dialog->FileName.empty()) name_->SetText(fdString(fdPath(dialog->FileName).filename()));
    TButton* ok = rtl::Create<TButton>(form_);
    ok->SetParent(form_);
    ok->SetBounds(252, 296, 76, 26);
    ok->SetCaption(dialog->IsSaveDialog() ? u"&Save" : u"&Open");
    ok->SetDefault(true);
    // This button gets no modal result, unlike Cancel. accept closes the form itself after its
    // checks, so a refused name leaves the dialog open.
    ok->SetOnClick(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { accept(); }));
    TButton* cancel = rtl::Create<TButton>(form_);
    cancel->SetParent(form_);
    cancel->SetBounds(336, 296, 76, 26);
    cancel->SetCaption(u"Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // Comes last because fill writes to the label and the list box created above.
    fill();
  }
  ~TFileDialogForm() { form_->Free(); }

  bool Run() {
    form_->SetPosition(poScreenCenter);
    return form_->ShowModal() == mrOk;
  }

 private:
  // list_ holds the entries in the same order as the list box rows, so a row number indexes both.
  // The name is kept bare here; the brackets around folders exist only in the rows.
  struct Entry {
    String name;
    bool folder;
  };

  void fill() {
    folderLabel_->SetCaption(fdString(folder_));
    list_.clear();
    // The comparison with the root path is needed because "/" counts as having a parent path,
    // namely itself.
    if (folder_.has_parent_path() && folder_ != folder_.root_path()) list_.push_back({u"..", true});
    std::vector<Entry> folders, files;
    std::error_code ec;
    // The error code replaces exceptions: a folder that cannot be read gives an empty list, and an
    // error midway ends the loop with what was found so far.
    for (fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      const String name = fdString(it->path().filename());
      std::error_code e2;
      if (it->is_directory(e2)) {
        folders.push_back({name, true});
      } else {
        // Masks are tested on files only; folders are listed under each filter so that the user
        // can move through them.
        const auto& masks = filters_[std::size_t(filterIndex_)].Masks;
        if (std::any_of(masks.begin(), masks.end(), [&](const String& m) { return MatchesFileMask(name, m); }))
          files.push_back({name, false});
      }
    }
    auto byName = [](const Entry& a, const Entry& b) { return fdLower(a.name) < fdLower(b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    list_.insert(list_.end(), folders.begin(), folders.end());
    list_.insert(list_.end(), files.begin(), files.end());
    entries_->Items()->Clear();
    for (const Entry& e : list_) entries_->Items()->Add(e.folder ? u"[" + e.name + u"]" : e.name);
  }

  void entryClicked() {
    const int i = entries_->ItemIndex();
    // Clicking a folder leaves the edit alone, so a name already typed survives browsing.
    if (i >= 0 && i < int(list_.size()) && !list_[std::size_t(i)].folder) name_->SetText(list_[std::size_t(i)].name);
  }

  void entryChosen() {
    const int i = entries_->ItemIndex();
    if (i < 0 || i >= int(list_.size())) return;
    // A copy, because accept and fill can rebuild list_ while the entry is still in scope.
    const Entry e = list_[std::size_t(i)];
    if (!e.folder) {
      name_->SetText(e.name);
      accept();
      return;
    }
    folder_ = e.name == u".." ? folder_.parent_path() : folder_ / fdPath(e.name);
    fill();
  }

  // Each early return leaves the form open and the dialog object untouched.
  void accept() {
    const String full = dialog_->ResolveFileName(fdString(folder_), name_->Text());
    if (full.empty()) return;
    std::error_code ec;
    // A name that resolves to a folder is a move into it, not a choice.
    if (fs::is_directory(fdPath(full), ec)) {
      folder_ = fdPath(full);
      name_->SetText(String());
      fill();
      return;
    }
    if (!dialog_->IsSaveDialog() && !fs::exists(fdPath(full), ec)) return;
    // Refusing to overwrite returns to the form, where another name can be typed.
    if (!dialog_->ConfirmOverwrite(full)) return;
    dialog_->FileName = full;
    // Back to counting from 1, so the next Execute starts with the same filter.
    dialog_->FilterIndex = filterIndex_ + 1;
    form_->SetModalResult(mrOk);
  }

  TOpenDialog* dialog_;
  std::vector<TFileFilter> filters_;
  int filterIndex_ = 0;
  fs::path folder_;
  std::vector<Entry> list_;
  TForm* form_ = nullptr;
  TLabel* folderLabel_ = nullptr;
  TListBox* entries_ = nullptr;
  TListBox* filterList_ = nullptr;
  TEdit* name_ = nullptr;
};

}  // namespace

// Returns the previous hook so that the caller can put it back later. Setting an empty one brings
// back the built-in form.
TFileDialogHook SetFileDialogHook(TFileDialogHook hook) {
  TFileDialogHook old = std::move(fileDialogHook());
  fileDialogHook() = std::move(hook);
  return old;
}

// Example: "Text|*.txt; *.md|All|*.*" splits into four parts and gives Text with *.txt and *.md,
// then All with *.*.
std::vector<TFileFilter> ParseFileFilter(const String& filter) {
  std::vector<String> parts;
  std::size_t start = 0;
  // The test includes the end position, so a trailing bar still yields its empty last part.
  while (start <= filter.size()) {
    const std::size_t bar = filter.find(u'|', start);
    parts.push_back(filter.substr(start, bar == String::npos ? String::npos : bar - start));
    if (bar == String::npos) break;
    start = bar + 1;
  }
  std::vector<TFileFilter> out;
  // Parts are taken in pairs of name and masks; a last name without masks is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter f{parts[i], {}};
    std::size_t s = 0;
    const String& masks = parts[i + 1];
    while (s <= masks.size()) {
      const std::size_t semi = masks.find(u';', s);
      String m = masks.substr(s, semi == String::npos ? String::npos : semi - s);
      while (!m.empty() && m.front() == u' ') m.erase(0, 1);
      if (!m.empty()) f.Masks.push_back(m);
      if (semi == String::npos) break;
      s = semi + 1;
    }
    if (!f.Masks.empty()) out.push_back(std::move(f));
  }
  return out;
}

// Ignores the case of A to Z. A star counts as a wildcard at the start or, failing that, at the
// end; a mask with neither must equal the whole name.
bool MatchesFileMask(const String& fileName, const String& mask) {
  const String name = fdLower(fileName), m = fdLower(mask);
  // "*.*" also accepts names without a dot.
  if (m == u"*" || m == u"*.*") return true;
  if (m.size() > 1 && m[0] == u'*') {
    const String tail = m.substr(1);
    // For "notes.txt" and "*.txt" the tail of 4 is compared from position 9 - 4 = 5. The length
    // test comes first because the unsigned subtraction would wrap for a shorter name.
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  }
  if (m.size() > 1 && m.back() == u'*') {
    const String head = m.substr(0, m.size() - 1);
    return name.compare(0, head.size(), head) == 0;
  }
  return name == m;
}

// A null class takes in all registered formats. Formats with extensions bmp and ico give "All
// (*.bmp;*.ico)|*.bmp;*.ico" followed by one pair for each, in the form ParseFileFilter reads.
String GraphicFilter(TGraphicClass graphicClass) {
  std::vector<TFileFormat> formats;
  for (const TFileFormat& f : TPicture::FileFormats())
    if (!graphicClass || f.GraphicClass->InheritsFrom(graphicClass.get())) formats.push_back(f);
  if (formats.empty()) return String();
  String all;
  for (const TFileFormat& f : formats) {
    if (!all.empty()) all += u';';
    all += u"*." + f.Extension;
  }
  String filter = u"All (" + all + u")|" + all;
  for (const TFileFormat& f : formats)
    filter += u"|" + f.Description + u" (*." + f.Extension + u")|*." + f.Extension;
  return filter;
}

String GraphicExtension(TGraphicClass graphicClass) {
  if (!graphicClass) return String();
  // An exact match is looked for first, so a format of a derived class does not win merely by
  // being listed earlier.
  for (const TFileFormat& f : TPicture::FileFormats())
    if (f.GraphicClass == graphicClass) return f.Extension;
  for (const TFileFormat& f : TPicture::FileFormats())
    if (f.GraphicClass->InheritsFrom(graphicClass.get())) return f.Extension;
  return String();
}

String TOpenDialog::ResolveFileName(const String& folder, const String& typed) const {
  String name = typed;
  while (!name.empty() && name.back() == u' ') name.pop_back();
  if (name.empty()) return String();
  fs::path p = fdPath(name);
  // A typed absolute path ignores the folder shown.
  if (p.is_relative()) p = fdPath(folder) / p;
  // DefaultExt is given without a dot: with "txt", saving "notes" gives notes.txt, while
  // "notes.md" stays as typed.
  if (IsSaveDialog() && !DefaultExt.empty() && !p.has_extension()) p += "." + rtl::StringToUtf8(DefaultExt);
  // Works on the text alone, without looking at the disk: "../c.txt" typed in /a/b becomes
  // /a/c.txt.
  return fdString(p.lexically_normal());
}

String OverwritePromptText(const String& fileName) {
  return fileName + u" already exists.\nDo you want to replace it?";
}

bool TOpenDialog::ConfirmOverwrite(const String& fileName) const {
  if (!IsSaveDialog() || !Options.contains(TOpenOption::ofOverwritePrompt)) return true;
  std::error_code ec;
  if (!fs::exists(fdPath(fileName), ec)) return true;
  // Any answer other than Yes counts as a refusal.
  return MessageDlg(OverwritePromptText(fileName), mtWarning, mbYesNo) == mrYes;
}

bool TOpenDialog::Execute() {
  // The hook stands for the form: a refused overwrite is a cancel there.
  if (const TFileDialogHook& hook = fileDialogHook()) return hook(this) && ConfirmOverwrite(FileName);
  // The form object lives only for this call, and accept has already stored the choice in this
  // dialog when it is destroyed.
  TFileDialogForm form(this);
  return form.Run();
}

TOpenPictureDialog::TOpenPictureDialog(rtl::TComponent* owner) : TOpenDialog(owner) {
  // The filter is built once, here, so formats registered later do not appear in this dialog.
  Filter = GraphicFilter(nullptr);
}

TSavePictureDialog::TSavePictureDialog(rtl::TComponent* owner) : TSaveDialog(owner) {
  Filter = GraphicFilter(nullptr);
}

}  // namespace ui
