// "PropertiesEvents": the name under which editors and repository items list
// their properties' events in form streams. Forms naming it (and the events
// under "Properties.") load; the handlers themselves are connected in code,
// so nothing of it is written back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

using rtl::String;

class PropertiesEventsStream : public ExtControlTest {
 protected:
  // A form stream of one component as the designer writes it: its events
  // by handler name, the properties' events under "Properties.", and one
  // setting of the properties.
  static std::string FormOf(const String& AClassName, const String& AName, const String& ASetting, bool AValue) {
    rtl::TMemoryStream stream;
    {
      rtl::TWriter writer(&stream);
      writer.WriteSignature();
      writer.WriteStr(AClassName);
      writer.WriteStr(AName);
      writer.WriteStr(u"PropertiesEvents");
      writer.WriteIdent(u"FormPropertiesEvents");
      writer.WriteStr(u"Properties.OnChange");
      writer.WriteIdent(u"FormPropertiesChange");
      writer.WriteStr(ASetting);
      writer.WriteBoolean(AValue);
      writer.WriteListEnd();
      writer.WriteListEnd();
    }
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  }
  static void Read(const std::string& ABytes, rtl::TComponent* ARoot) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(ABytes.data(), static_cast<rtl::Int64>(ABytes.size()));
    stream.SetPosition(0);
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(ARoot);
  }
  static std::string Written(rtl::TComponent* ARoot) {
    rtl::TMemoryStream stream;
    {
      rtl::TWriter writer(&stream);
      writer.WriteRootComponent(ARoot);
    }
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  }
};

TEST_F(PropertiesEventsStream, EditorsAndItemsReadTheirPropertiesEventsAndWriteNone) {
  std::unique_ptr<editors::TcxEditRepositoryTextItem> textItem(
      rtl::Create<editors::TcxEditRepositoryTextItem>(nullptr));
  std::unique_ptr<TcxEditRepositoryImageComboBoxItem> imageItem(
      rtl::Create<TcxEditRepositoryImageComboBoxItem>(nullptr));
  auto* textEdit = Place<editors::TcxTextEdit>(10, 10, 120, 21);
  auto* imageCombo = Place<TcxImageComboBox>(10, 40, 120, 21);
  const auto readOnly = [](rtl::TComponent* c) {
    return static_cast<editors::TcxTextEditProperties*>(
               rtl::GetObjectProp(c, rtl::GetPropInfo(c, u"Properties")))
        ->ReadOnly();
  };
  const auto descriptions = [](rtl::TComponent* c) {
    return static_cast<TcxImageComboBoxProperties*>(rtl::GetObjectProp(c, rtl::GetPropInfo(c, u"Properties")))
        ->ShowDescriptions();
  };
  struct Case {
    rtl::TComponent* root;
    const char16_t* setting;
    bool value;
    bool (*read)(rtl::TComponent*);
  };
  const Case cases[] = {
      {textItem.get(), u"Properties.ReadOnly", true, +readOnly},
      {textEdit, u"Properties.ReadOnly", true, +readOnly},
      {imageItem.get(), u"Properties.ShowDescriptions", false, +descriptions},
      {imageCombo, u"Properties.ShowDescriptions", false, +descriptions},
  };
  for (const Case& c : cases) {
    const std::string name = rtl::StringToUtf8(c.root->ClassName());
    SCOPED_TRACE(name);
    const rtl::PropInfo* prop = rtl::GetPropInfo(c.root, u"PropertiesEvents");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Kind, rtl::TTypeKind::tkMethod);
    ASSERT_NE(c.read(c.root), c.value);
    // Each component of the form keeps a name of its own.
    const String componentName = u"Edit" + c.root->ClassName();
    ASSERT_NO_THROW(Read(FormOf(c.root->ClassName(), componentName, c.setting, c.value), c.root));
    EXPECT_EQ(c.root->Name(), componentName);
    // The setting after the events was read: the events were passed over.
    EXPECT_EQ(c.read(c.root), c.value);
    EXPECT_EQ(rtl::GetMethodProp(c.root, prop).Code, nullptr);
    // A handler set in code is kept, and never called nor written.
    int calls = 0;
    const auto handler = rtl::TNotifyEvent::fromClosure(&calls, [&](rtl::TObject*) { ++calls; });
    rtl::SetMethodProp(c.root, prop, handler.toRaw());
    EXPECT_EQ(rtl::GetMethodProp(c.root, prop), handler.toRaw());
    const std::string bytes = Written(c.root);
    EXPECT_EQ(bytes.find("PropertiesEvents"), std::string::npos);
    EXPECT_NE(bytes.find(rtl::StringToUtf8(c.setting)), std::string::npos);
    EXPECT_EQ(calls, 0);
    rtl::SetMethodProp(c.root, prop, rtl::TMethod{});
  }
}

}  // namespace
}  // namespace editors_ext::testing
