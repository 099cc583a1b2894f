// Form streams: edit styles store the editor values they assign
// themselves, and edit buttons what differs from their defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors/cxEdit.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxMRUEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/object.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/colors.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/editors/editors_fixture.h"

using namespace editors;
using editorstest::EditorsTest;

namespace {

// The round-trip tests set values on a component, write it to an in-memory form stream, read the
// stream into a second object and compare that object with what was set. Several of them also
// search the written bytes for property names, which shows what was stored and what was left out
// as a default. The popup event test uses no stream: it connects handlers through the published
// property information and calls them. Tests with drop-down and history editors start the
// drop-down unit before the history unit and stop the two in the opposite order.
class EditStream : public EditorsTest {};

// Ends an object through its own Free. Objects held this way are created without an owner, so the
// smart pointer is the one that releases them.
struct EditStreamFree {
  void operator()(rtl::TObject* o) const {
    if (o) o->Free();
  }
};
template <class T>
using EditStreamOwned = std::unique_ptr<T, EditStreamFree>;

// A component holding a buttons collection, as an editor's properties do.
class EditStreamButtonsHost : public rtl::TComponent {
  RTL_CLASS(EditStreamButtonsHost, rtl::TComponent)

 public:
  // The collection gets the component as its owner. As a member it is built after the component
  // base and destroyed before it, so that owner outlives it.
  explicit EditStreamButtonsHost(rtl::TComponent* AOwner) : rtl::TComponent(AOwner), FButtons(this) {}
  TcxEditButtons* Buttons() { return &FButtons; }
  // Assigns into the collection already held and does not keep Value, so the pointer returned by
  // Buttons() stays the same for the host's whole life.
  void SetButtons(TcxEditButtons* Value) { FButtons.Assign(Value); }
  static void Published(rtl::PropTable<EditStreamButtonsHost>& p) {
    // The stream reaches the collection through this entry. Without it the host would be written
    // with no buttons, and the count after reading would not be 2.
    p.Object("Buttons", &EditStreamButtonsHost::Buttons, &EditStreamButtonsHost::SetButtons);
  }

 private:
  TcxEditButtons FButtons;
};

// Runs during static initialisation, before a test body starts. The fresh root is empty when it is
// read, so its Host child has to be created from the class name in the stream, and that name must
// be registered by then.
[[maybe_unused]] const bool kEditStreamHostRegistered = [] {
  rtl::RegisterClass(EditStreamButtonsHost::classInfo());
  return true;
}();

// Writes the root, reads it into the other root; the bytes written.
std::string editStreamRoundTrip(rtl::TComponent* ARoot, rtl::TComponent* AFresh) {
  rtl::TMemoryStream stream;
  {
    // The inner block destroys the writer before the bytes are copied, so whatever its destructor
    // still does to the stream is finished by then.
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(ARoot);
  }
  // The length is passed explicitly because the data is binary: a zero byte inside it would end a
  // plain C string early and hide the names after it.
  std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  // Writing leaves the position at the end of the data; without the rewind the reader would find
  // nothing to read.
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(AFresh);
  return bytes;
}

// A name is stored with its length in the byte before it, and the search includes that byte.
// "Style.Gradient" is looked for as 14 followed by the text, so it does not match inside
// "Style.GradientDirection", whose length byte is 23. The search covers the whole stream, not one
// object.
bool editStreamHas(const std::string& ABytes, const std::string& APath) {
  return ABytes.find(std::string(1, char(APath.size())) + APath) != std::string::npos;
}

// The root owns both children, so freeing the root frees them too. The names matter: after
// reading, the tests find the new children by them.
EditStreamOwned<rtl::TDataModule> editStreamRoot() {
  EditStreamOwned<rtl::TDataModule> root(rtl::Create<rtl::TDataModule>(nullptr));
  root->SetName(u"Root");
  rtl::Create<TcxEditStyleController>(root.get())->SetName(u"Controller");
  rtl::Create<EditStreamButtonsHost>(root.get())->SetName(u"Host");
  return root;
}

}  // namespace

// Two buttons are written, the first with kind, caption, width and tag changed, the second with
// only its alignment. The byte search does not tell them apart, so a button property counts as
// stored if either button wrote it and as left out only if neither did.
TEST_F(EditStream, StylesStoreWhatTheyAssignAndButtonsWhatDiffers) {
  auto root = editStreamRoot();
  auto* controller = dynamic_cast<TcxEditStyleController*>(root->FindComponent(u"Controller"));
  controller->Style()->SetButtonStyle(TcxEditButtonStyle::btsFlat);
  controller->Style()->SetGradient(true);
  controller->Style()->SetBorderStyle(TcxEditBorderStyle::ebs3D);
  controller->StyleHot()->SetButtonStyle(TcxEditButtonStyle::btsHotFlat);
  // Written through the focused style but expected in the bytes as "Style.GradientDirection": a
  // state style passes this value on to the normal style, and keeps only a button style for
  // itself.
  controller->StyleFocused()->SetGradientDirection(TcxEditGradientDirection::dirRight);
  auto* host = dynamic_cast<EditStreamButtonsHost*>(root->FindComponent(u"Host"));
  TcxEditButton* text = host->Buttons()->Add();
  text->SetKind(TcxEditButtonKind::bkText);
  text->SetCaption(u"&OK");
  text->SetWidth(30);
  text->SetTag(7);
  // The kind of this button stays untouched, so reading it back as bkDown later shows that a value
  // missing from the stream is filled by the default.
  host->Buttons()->Add()->SetLeftAlignment(true);

  EditStreamOwned<rtl::TDataModule> fresh(rtl::Create<rtl::TDataModule>(nullptr));
  const std::string bytes = editStreamRoundTrip(root.get(), fresh.get());
  for (const char* path : {"Style.ButtonStyle", "Style.Gradient", "Style.BorderStyle", "StyleHot.ButtonStyle",
                           "Style.GradientDirection"})
    EXPECT_TRUE(editStreamHas(bytes, path)) << path;
  // None of these may appear: the focused style got no button style, the gradient values belong to
  // the normal style, and the transparency and popup border were never set.
  for (const char* path : {"StyleFocused.ButtonStyle", "StyleHot.Gradient", "StyleFocused.GradientDirection",
                           "Style.ButtonTransparency", "Style.PopupBorderStyle"})
    EXPECT_FALSE(editStreamHas(bytes, path)) << path;
  for (const char* path : {"Caption", "Kind", "Width", "Tag", "LeftAlignment"})
    EXPECT_TRUE(editStreamHas(bytes, path)) << path;
  for (const char* path : {"Enabled", "Visible", "ImageIndex", "Stretchable", "ContentAlignment", "Default"})
    EXPECT_FALSE(editStreamHas(bytes, path)) << path;

  auto* read = dynamic_cast<TcxEditStyleController*>(fresh->FindComponent(u"Controller"));
  EXPECT_EQ(read->Style()->ButtonStyle(), TcxEditButtonStyle::btsFlat);
  EXPECT_TRUE(read->Style()->Gradient());
  EXPECT_EQ(read->Style()->BorderStyle(), TcxEditBorderStyle::ebs3D);
  EXPECT_EQ(read->Style()->GradientDirection(), TcxEditGradientDirection::dirRight);
  EXPECT_EQ(read->StyleHot()->ButtonStyle(), TcxEditButtonStyle::btsHotFlat);
  // The focused style has no button style of its own, so it answers with the normal style's
  // btsFlat, while the hot style above keeps its own btsHotFlat.
  EXPECT_EQ(read->StyleFocused()->ButtonStyle(), TcxEditButtonStyle::btsFlat);
  // An empty mask shows that the focused style resolves its value on request and that reading did
  // not store a copy in it.
  EXPECT_EQ(read->StyleFocused()->EditAssignedValues(), 0u);
  auto* readHost = dynamic_cast<EditStreamButtonsHost*>(fresh->FindComponent(u"Host"));
  // Stops the test here if a button is missing, because the lines below index items 0 and 1.
  ASSERT_EQ(readHost->Buttons()->Count(), 2);
  EXPECT_EQ(readHost->Buttons()->Items(0)->Kind(), TcxEditButtonKind::bkText);
  // The caption was set as "&OK"; the visible caption comes without the accelerator mark.
  EXPECT_EQ(readHost->Buttons()->Items(0)->VisibleCaption(), u"OK");
  EXPECT_EQ(readHost->Buttons()->Items(0)->Width(), 30);
  EXPECT_EQ(readHost->Buttons()->Items(0)->Tag(), 7);
  EXPECT_EQ(readHost->Buttons()->Items(1)->Kind(), TcxEditButtonKind::bkDown);
  EXPECT_TRUE(readHost->Buttons()->Items(1)->LeftAlignment());
}

// A text editor's alignment, both ways, comes back from a form stream.
TEST_F(EditStream, TextEditAlignmentSurvivesAFormStream) {
  struct Case {
    TAlignment horz;
    TcxEditVertAlignment vert;
  };
  // The cases use three different horizontal and three different vertical values, so at most one
  // of each can be a default that comes back without being stored.
  for (const Case c : {Case{TAlignment::taRightJustify, TcxEditVertAlignment::taVCenter},
                       Case{TAlignment::taCenter, TcxEditVertAlignment::taBottomJustify},
                       Case{TAlignment::taLeftJustify, TcxEditVertAlignment::taTopJustify}}) {
    EditStreamOwned<TcxTextEdit> edit(rtl::Create<TcxTextEdit>(nullptr));
    edit->Properties()->Alignment()->SetHorz(c.horz);
    edit->Properties()->Alignment()->SetVert(c.vert);
    EditStreamOwned<TcxTextEdit> loaded(rtl::Create<TcxTextEdit>(nullptr));
    editStreamRoundTrip(edit.get(), loaded.get());
    EXPECT_EQ(loaded->Properties()->Alignment()->Horz(), c.horz) << int(c.horz);
    EXPECT_EQ(loaded->Properties()->Alignment()->Vert(), c.vert) << int(c.vert);
    // The settings in effect must give the same answer as the editor's own settings read just
    // above.
    EXPECT_EQ(loaded->ActiveProperties()->Alignment()->Horz(), c.horz) << int(c.horz);
  }
}

// A combo box's settings, and the history settings of the
// most-recently-used edit, come back from a form stream.
TEST_F(EditStream, ComboBoxAndHistorySettingsSurviveAFormStream) {
  editors::cxDropDownEditUnitStart();
  editors::cxMRUEditUnitStart();
  EditStreamOwned<TcxComboBox> combo(rtl::Create<TcxComboBox>(nullptr));
  TcxComboBoxProperties* p = combo->Properties();
  p->SetDropDownListStyle(TcxEditDropDownListStyle::lsFixedList);
  p->SetDropDownRows(12);
  p->SetDropDownSizeable(true);
  // Given as a text alignment but read back below as a popup alignment: taRightJustify becomes
  // pahRight.
  p->SetPopupAlignment(TAlignment::taRightJustify);
  p->SetImmediateDropDownWhenKeyPressed(false);
  EditStreamOwned<TcxComboBox> loaded(rtl::Create<TcxComboBox>(nullptr));
  const std::string bytes = editStreamRoundTrip(combo.get(), loaded.get());
  TcxComboBoxProperties* q = loaded->Properties();
  EXPECT_EQ(q->DropDownListStyle(), TcxEditDropDownListStyle::lsFixedList);
  EXPECT_EQ(q->DropDownRows(), 12);
  EXPECT_TRUE(q->DropDownSizeable());
  EXPECT_EQ(q->PopupHorzAlignment(), lookandfeel::TcxPopupAlignHorz::pahRight);
  EXPECT_FALSE(q->ImmediateDropDownWhenKeyPressed());
  EXPECT_FALSE(editStreamHas(bytes, "Properties.ItemHeight")) << "defaults are not stored";

  EditStreamOwned<TcxMRUEdit> mru(rtl::Create<TcxMRUEdit>(nullptr));
  mru->Properties()->SetMaxItemCount(5);
  mru->Properties()->SetShowEllipsis(false);
  EditStreamOwned<TcxMRUEdit> mruLoaded(rtl::Create<TcxMRUEdit>(nullptr));
  editStreamRoundTrip(mru.get(), mruLoaded.get());
  EXPECT_EQ(mruLoaded->Properties()->MaxItemCount(), 5);
  EXPECT_FALSE(mruLoaded->Properties()->ShowEllipsis());
  editors::cxMRUEditUnitStop();
  editors::cxDropDownEditUnitStop();
}

namespace {

// Counts the popup events it is connected to by name, as a form's handlers are.
class EditStreamPopupEvents : public rtl::TObject {
 public:
  void Notify(rtl::TObject*) { ++Calls; }
  // Refuses the close through the reference, so the caller can tell that the handler's answer
  // reached it.
  void CloseQuery(rtl::TObject*, bool& CanClose) {
    ++Calls;
    CanClose = false;
  }
  int Calls = 0;
};

}  // namespace

// The lists of the combo box and of the history edit are stored once, under
// their own names, and come back with the glyph of the glyph button; a
// button without a glyph stores none.
TEST_F(EditStream, ComboItemsAndButtonGlyphSurviveAFormStream) {
  editors::cxDropDownEditUnitStart();
  editors::cxMRUEditUnitStart();
  EditStreamOwned<TcxComboBox> combo(rtl::Create<TcxComboBox>(nullptr));
  TcxComboBoxProperties* p = combo->Properties();
  {
    // A first round trip with neither list nor glyph set. It proves that the names found in the
    // second stream come from the values set in between.
    EditStreamOwned<TcxComboBox> plain(rtl::Create<TcxComboBox>(nullptr));
    const std::string bytes = editStreamRoundTrip(combo.get(), plain.get());
    EXPECT_FALSE(editStreamHas(bytes, "Properties.ButtonGlyph.Data"));
    EXPECT_FALSE(editStreamHas(bytes, "Properties.Items.Strings"));
  }
  // The last item is an empty string; the comparison after loading requires it to come back as an
  // item of its own.
  p->Items()->AddStrings({u"Gasolina comum", u"Etanol hidratado", u"Diesel S10", u""});
  ui::TBitmap glyph;
  glyph.SetSize(12, 10);
  // One red pixel at (3, 4), checked later together with its neighbour (4, 4), shows that the
  // picture itself survives and not only its size.
  glyph.Canvas()->SetPixels(3, 4, ui::clRed);
  p->SetButtonGlyph(&glyph);
  // Setting the glyph must already have turned the first button into a glyph button, before a
  // stream is involved.
  ASSERT_EQ(p->Buttons()->Items(0)->Kind(), TcxEditButtonKind::bkGlyph);

  EditStreamOwned<TcxComboBox> loaded(rtl::Create<TcxComboBox>(nullptr));
  const std::string bytes = editStreamRoundTrip(combo.get(), loaded.get());
  EXPECT_TRUE(editStreamHas(bytes, "Properties.Items.Strings"));
  EXPECT_FALSE(editStreamHas(bytes, "Properties.LookupItems.Strings")) << "the list is stored once";
  EXPECT_TRUE(editStreamHas(bytes, "Properties.ButtonGlyph.Data"));
  TcxComboBoxProperties* q = loaded->Properties();
  EXPECT_TRUE(q->Items()->Equals(*p->Items()));
  EXPECT_EQ(q->Buttons()->Items(0)->Kind(), TcxEditButtonKind::bkGlyph);
  ASSERT_NE(q->ButtonGlyph(), nullptr);
  EXPECT_EQ(q->ButtonGlyph()->Width(), 12);
  EXPECT_EQ(q->ButtonGlyph()->Height(), 10);
  EXPECT_EQ(q->ButtonGlyph()->Canvas()->Pixels(3, 4), ui::clRed);
  EXPECT_NE(q->ButtonGlyph()->Canvas()->Pixels(4, 4), ui::clRed);

  EditStreamOwned<TcxMRUEdit> mru(rtl::Create<TcxMRUEdit>(nullptr));
  mru->Properties()->Items()->AddStrings({u"c", u"b", u"a"});
  EditStreamOwned<TcxMRUEdit> mruLoaded(rtl::Create<TcxMRUEdit>(nullptr));
  const std::string mruBytes = editStreamRoundTrip(mru.get(), mruLoaded.get());
  const std::string path = "Properties.LookupItems.Strings";
  // Builds the length byte and name by hand because the position of the match is needed: the
  // second search starts one byte after the first match and must find nothing.
  const std::string once = std::string(1, char(path.size())) + path;
  ASSERT_NE(mruBytes.find(once), std::string::npos);
  EXPECT_EQ(mruBytes.find(once, mruBytes.find(once) + 1), std::string::npos) << "the list is stored once";
  EXPECT_TRUE(mruLoaded->Properties()->Items()->Equals(*mru->Properties()->Items()));
  editors::cxMRUEditUnitStop();
  editors::cxDropDownEditUnitStop();
}

// The popup's events are published on every drop-down editor's settings; a
// handler connected by name is the one the editor calls.
TEST_F(EditStream, PopupEventsArePublished) {
  editors::cxDropDownEditUnitStart();
  editors::cxMRUEditUnitStart();
  EditStreamOwned<TcxComboBox> combo(rtl::Create<TcxComboBox>(nullptr));
  EditStreamOwned<TcxPopupEdit> popup(rtl::Create<TcxPopupEdit>(nullptr));
  EditStreamOwned<TcxMRUEdit> mru(rtl::Create<TcxMRUEdit>(nullptr));
  // Base class pointers let one loop look up the same property names on all three kinds of
  // settings.
  TcxCustomDropDownEditProperties* const all[] = {combo->Properties(), popup->Properties(), mru->Properties()};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TcxCustomDropDownEditProperties* p = all[i];
    // A new counter for each kind of editor, so each pass expects the same total.
    EditStreamPopupEvents events;
    const rtl::TMethod notify = rtl::TNotifyEvent::bind<&EditStreamPopupEvents::Notify>(&events).toRaw();
    for (const char16_t* name : {u"OnCloseUp", u"OnFinalizePopup", u"OnInitPopup", u"OnPopup"}) {
      const rtl::PropInfo* info = rtl::GetPropInfo(p, name);
      ASSERT_NE(info, nullptr);
      rtl::SetMethodProp(p, info, notify);
    }
    const rtl::PropInfo* query = rtl::GetPropInfo(p, u"OnCloseQuery");
    ASSERT_NE(query, nullptr);
    // The close query has a second parameter, so it is bound through its own event type before it
    // is turned into an untyped method.
    rtl::SetMethodProp(
        p, query, TcxEditCloseQueryEvent::bind<&EditStreamPopupEvents::CloseQuery>(&events).toRaw());
    p->OnCloseUp(nullptr);
    p->OnFinalizePopup(nullptr);
    p->OnInitPopup(nullptr);
    p->OnPopup(nullptr);
    bool canClose = true;
    p->OnCloseQuery(nullptr, canClose);
    // Four notifications and one close query make 5. canClose went in as true, so finding it false
    // proves that the handler's answer came back.
    EXPECT_EQ(events.Calls, 5);
    EXPECT_FALSE(canClose);
  }
  editors::cxMRUEditUnitStop();
  editors::cxDropDownEditUnitStop();
}
