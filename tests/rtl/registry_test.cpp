/*
 * Checks a registry that keeps each root key in its own text file inside a chosen folder. The
 * fixture points the registry at a temporary folder before a test creates its TRegistry or
 * TRegistryIniFile; the test then opens a key, writes and reads relative to it, and compares
 * results, exception messages or the file's raw text. A key has to be open for writing before
 * values can be written. The last test needs no folder, as it passes file text straight through
 * the parser and writer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"
#include "tests/support/test_support.h"

namespace {

using rtl::S;
using rtl::String;
using rtl::TRegistry;

std::string registryU8(const String& s) { return rtl::StringToUtf8(s); }

std::vector<std::string> registryLines(const rtl::TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(registryU8(list[i]));
  return out;
}

// Turns the outcome into a string, so that a call which fails to raise shows up as an ordinary
// mismatch. Other exception types pass through and fail the test.
std::string registryError(const std::function<void()>& f) {
  try {
    f();
  } catch (const rtl::ERegistryException& e) {
    return e.what();
  }
  return "(no error)";
}

// Each test gets its own registry folder.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { rtl::SetRegistryFolder(dir_.path()); }
  // Runs before dir_ is destroyed, so the registry stops using the folder before it goes away and
  // the setting does not leak into the next test.
  void TearDown() override { rtl::SetRegistryFolder({}); }
  // The default is the root that a TRegistry uses when SetRootKey was not called.
  std::filesystem::path rootFile(const char* name = "HKEY_CURRENT_USER") const {
    return dir_ / (std::string(name) + ".txt");
  }
  testing_support::TempDir dir_;
};

TEST_F(Registry, TypedValuesRoundTripThroughTheFile) {
  // The leading zero would end a C string and the last two bytes are not valid UTF-8, so the data
  // survives only if it is handled by length.
  const unsigned char blob[] = {0, 1, 0xFE, 0xFF};
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(S("Software\\Integrador\\Layout"), true));
    EXPECT_EQ(registryU8(reg.CurrentPath()), "Software\\Integrador\\Layout");
    // The quote, line feed and backslash need escaping in a line-based file, and the lone
    // surrogate 0xD800 has no valid UTF-8 form. The space after it also ends the hex escape.
    reg.WriteString(S("Name"), String(u"l\u00E1 \"q\"\n\\ \xD800 end"));
    reg.WriteExpandString(S("Path"), S("%HOME%\\x"));
    reg.WriteInteger(S("Count"), -5);
    reg.WriteBool(S("Flag"), true);
    reg.WriteFloat(S("Ratio"), 0.1);
    reg.WriteDateTime(S("When"), 46023.5);
    reg.WriteBinaryData(S("Blob"), blob, sizeof blob);
    reg.WriteString(S(""), S("default"));
  }
  TRegistry reg(rtl::KEY_READ);
  // A leading backslash makes the path start at the root, and key and value names match whatever
  // their letter case.
  ASSERT_TRUE(reg.OpenKey(S("\\SOFTWARE\\integrador\\LAYOUT"), false));
  EXPECT_EQ(reg.ReadString(S("name")), String(u"l\u00E1 \"q\"\n\\ \xD800 end"));
  EXPECT_EQ(registryU8(reg.ReadString(S("PATH"))), "%HOME%\\x");
  EXPECT_EQ(reg.ReadInteger(S("count")), -5);
  EXPECT_TRUE(reg.ReadBool(S("flag")));
  EXPECT_EQ(reg.ReadFloat(S("ratio")), 0.1);
  EXPECT_EQ(reg.ReadDateTime(S("when")), 46023.5);
  unsigned char back[8] = {};
  // The result is the number of bytes stored, 4, and not the buffer's size of 8.
  EXPECT_EQ(reg.ReadBinaryData(S("blob"), back, sizeof back), 4);
  EXPECT_EQ(std::memcmp(back, blob, 4), 0);
  EXPECT_EQ(registryU8(reg.ReadString(S(""))), "default");

  struct TypeCase {
    const char* name;
    rtl::TRegDataType type;
    // Sizes are in bytes. Strings count UTF-16 units plus a terminator: Name has 14 units, so 2 *
    // 15 = 30. A float is stored as 8 binary bytes, and a missing value gives -1.
    int size;
  } types[] = {
      {"Name", rtl::rdString, 2 * (14 + 1)}, {"Path", rtl::rdExpandString, 2 * (8 + 1)},
      {"Count", rtl::rdInteger, 4},          {"Ratio", rtl::rdBinary, 8},
      {"Blob", rtl::rdBinary, 4},            {"Missing", rtl::rdUnknown, -1},
  };
  for (const TypeCase& c : types) {
    EXPECT_EQ(reg.GetDataType(S(c.name)), c.type) << c.name;
    EXPECT_EQ(reg.GetDataSize(S(c.name)), c.size) << c.name;
  }
  rtl::TStringList names;
  // Value names come back in the order they were first written and with the spelling used then,
  // not the spelling of later lookups.
  reg.GetValueNames(names);
  EXPECT_EQ(registryLines(names), (std::vector<std::string>{"Name", "Path", "Count", "Flag", "Ratio",
                                                    "When", "Blob", ""}));
  // The file is text a person can read.
  std::string text = testing_support::ReadFile(rootFile());
  // The file holds the integer as unsigned 32 bits: 4294967296 - 5 = 4294967291.
  EXPECT_NE(text.find("\"Count\"=dword:4294967291"), std::string::npos) << text;
  EXPECT_NE(text.find("[Software\\Integrador\\Layout]"), std::string::npos) << text;
}

TEST_F(Registry, ReadErrorsAndMissingValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(S("App"), true));
  reg.WriteString(S("Text"), S("abc"));
  reg.WriteInteger(S("Number"), 1);
  unsigned char small[2];
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"integer of text", [&] { reg.ReadInteger(S("Text")); }, "Invalid data type for 'Text'"},
      {"string of integer", [&] { reg.ReadString(S("Number")); }, "Invalid data type for 'Number'"},
      {"float of integer", [&] { reg.ReadFloat(S("Number")); }, "Invalid data type for 'Number'"},
      {"binary of text", [&] { reg.ReadBinaryData(S("Text"), small, 2); }, "Invalid data type for 'Text'"},
      {"missing integer", [&] { reg.ReadInteger(S("None")); }, "Failed to get data for 'None'"},
      {"missing bool", [&] { reg.ReadBool(S("None")); }, "Failed to get data for 'None'"},
  };
  for (const Case& c : cases) EXPECT_EQ(registryError(c.call), c.message) << c.what;
  // A missing string or binary value is no error and gives an empty result, unlike the missing
  // integer and bool above, which raise.
  EXPECT_EQ(registryU8(reg.ReadString(S("None"))), "");
  EXPECT_EQ(reg.ReadBinaryData(S("None"), small, 2), 0);
  EXPECT_TRUE(reg.DeleteValue(S("TEXT")));
  EXPECT_FALSE(reg.ValueExists(S("Text")));
  EXPECT_FALSE(reg.DeleteValue(S("Text")));

  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_EQ(registryError([&] { reg.WriteString(S("X"), S("y")); }), "Failed to set data for 'X'");
}

TEST_F(Registry, KeysAreCreatedListedAndDeletedRecursively) {
  TRegistry reg;
  // Creates the missing levels in between but does not open the key, so the paths that follow
  // still start at the root.
  EXPECT_TRUE(reg.CreateKey(S("Root\\b\\deep\\deeper")));
  EXPECT_TRUE(reg.CreateKey(S("Root\\A")));
  EXPECT_FALSE(reg.OpenKey(S("Root\\Missing"), false));
  ASSERT_TRUE(reg.OpenKey(S("Root"), false));
  EXPECT_TRUE(reg.HasSubKeys());
  rtl::TStringList keys;
  reg.GetKeyNames(keys);
  // "b" was created first but is listed second: key names do not follow creation order, as value
  // names do.
  EXPECT_EQ(registryLines(keys), (std::vector<std::string>{"A", "b"}));
  // Relative to the open key, and absolute from the root.
  EXPECT_TRUE(reg.KeyExists(S("B\\DEEP")));
  EXPECT_TRUE(reg.KeyExists(S("\\root\\a")));
  // Only the path from the open key counts; "deep" lies below "b", not directly below "Root".
  EXPECT_FALSE(reg.KeyExists(S("deep")));
  ASSERT_TRUE(reg.OpenKey(S("b"), false));
  EXPECT_EQ(registryU8(reg.CurrentPath()), "Root\\b");
  reg.WriteInteger(S("v"), 1);

  EXPECT_TRUE(reg.DeleteKey(S("\\Root\\B")));
  EXPECT_FALSE(reg.KeyExists(S("\\Root\\b\\deep\\deeper")));
  // Deleting a key that is already gone returns false and does not raise.
  EXPECT_FALSE(reg.DeleteKey(S("\\Root\\B")));
  // The open key went with it: its values can no longer be written.
  EXPECT_EQ(registryError([&] { reg.WriteInteger(S("v"), 2); }), "Failed to set data for 'v'");
  EXPECT_TRUE(reg.KeyExists(S("\\Root\\A")));
}

TEST_F(Registry, ReadOnlyAccessRefusesWritesAndLeavesTheFileAlone) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(S("Cfg"), true));
    reg.WriteString(S("Mode"), S("fast"));
  }
  std::string before = testing_support::ReadFile(rootFile());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(S("Cfg")));
  EXPECT_EQ(reg.Access(), rtl::KEY_ALL_ACCESS);  // only the open key is read-only
  EXPECT_EQ(registryU8(reg.ReadString(S("Mode"))), "fast");
  EXPECT_EQ(registryError([&] { reg.WriteString(S("Mode"), S("slow")); }),
            "Failed to set data for 'Mode'");
  // Deleting and creating report a refusal by returning false, while the write above raises.
  EXPECT_FALSE(reg.DeleteValue(S("Mode")));
  EXPECT_FALSE(reg.OpenKey(S("Sub"), true));
  EXPECT_FALSE(reg.OpenKeyReadOnly(S("\\Nothing")));
  EXPECT_EQ(testing_support::ReadFile(rootFile()), before);

  TRegistry writeOnly(rtl::KEY_WRITE);
  ASSERT_TRUE(writeOnly.OpenKey(S("\\Cfg"), false));
  // Without read access the key still opens, but its values behave as if they were missing and
  // nothing is raised.
  EXPECT_EQ(registryU8(writeOnly.ReadString(S("Mode"))), "");
  EXPECT_FALSE(writeOnly.ValueExists(S("Mode")));
}

TEST_F(Registry, RootsAreSeparateFiles) {
  TRegistry reg;
  reg.SetRootKey(rtl::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(S("Shared"), true));
  reg.WriteInteger(S("x"), 1);
  reg.SetRootKey(rtl::HKEY_CURRENT_USER);
  // Changing the root closes the open key, so later paths start at the new root.
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_FALSE(reg.KeyExists(S("Shared")));
  EXPECT_TRUE(std::filesystem::exists(rootFile("HKEY_LOCAL_MACHINE")));
  // With a root value the registry does not accept, OpenKey fails even though creation is allowed.
  reg.SetRootKey(0x12345);
  EXPECT_FALSE(reg.OpenKey(S("Any"), true));
}

TEST_F(Registry, ADamagedFileRaisesAndIsNeverEmptied) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(S("Keep"), true));
    reg.WriteString(S("Value"), S("precious"));
  }
  std::string good = testing_support::ReadFile(rootFile());
  struct Case {
    const char* what;
    // The number after END counts key lines plus value lines, so [K] with one value needs 2 and a
    // lone [K] followed by "END 5" is rejected. The dword 99999999999 is above the 32-bit limit of
    // 4294967295, and %005C is the escaped form of a backslash, which a single key name may not
    // contain.
    std::string text;
    const char* expected;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 6), "truncated"},
      {"cut inside a line", good.substr(0, good.find("precious") + 3), "line 3"},
      {"foreign file", "[Keep]\n", "not a registry file"},
      {"empty", "", "empty"},
      {"bad escape", "INTEGRADOR-REGISTRY 1 X\n[K]\n\"a\"=sz:\"\\q\"\nEND 2\n", "unknown escape"},
      {"count mismatch", "INTEGRADOR-REGISTRY 1 X\n[K]\nEND 5\n", "does not match"},
      {"bad dword", "INTEGRADOR-REGISTRY 1 X\n[K]\n\"a\"=dword:99999999999\nEND 2\n", "dword"},
      {"not UTF-8", "INTEGRADOR-REGISTRY 1 X\n[K\xFF]\nEND 1\n", "UTF-8"},
      {"escaped backslash in a key name", "INTEGRADOR-REGISTRY 1 X\n[A%005CB]\nEND 1\n", "backslash inside"},
  };
  for (const Case& c : cases) {
    testing_support::WriteFile(rootFile(), c.text);
    TRegistry reg;
    // Creation is allowed on purpose: a damaged file must raise here, not be taken for an empty
    // registry and written anew.
    std::string message = registryError([&] { reg.OpenKey(S("Keep"), true); });
    EXPECT_NE(message.find("is damaged"), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(testing_support::ReadFile(rootFile()), c.text) << c.what;
  }
}

TEST_F(Registry, NoTemporaryFilesAreLeftBehind) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(S("K"), true));
  for (int i = 0; i < 5; ++i) reg.WriteInteger(S("n"), i);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    std::string name = entry.path().filename().string();
    // The lock file may stay between writes; any other name would be a leftover from one of the
    // five saves.
    EXPECT_TRUE(name == "HKEY_CURRENT_USER.txt" || name == ".HKEY_CURRENT_USER.lock") << name;
  }
}

TEST_F(Registry, IniViewOfAKey) {
  rtl::TRegistryIniFile ini(S("Software\\Integrador"));
  ini.WriteString(S("Grid"), S("Title"), S("Pedidos"));
  ini.WriteInteger(S("Grid"), S("Width"), 640);
  ini.WriteBool(S("Other"), S("On"), true);
  EXPECT_EQ(registryU8(ini.ReadString(S("grid"), S("title"), S(""))), "Pedidos");
  EXPECT_EQ(ini.ReadInteger(S("GRID"), S("width"), 0), 640);
  // The ini view turns a stored integer into text, whereas TRegistry::ReadString raises for such a
  // value.
  EXPECT_EQ(registryU8(ini.ReadString(S("Grid"), S("Width"), S(""))), "640");
  EXPECT_TRUE(ini.ReadBool(S("other"), S("on"), false));
  rtl::TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(registryLines(list), (std::vector<std::string>{"Grid", "Other"}));
  // The list still holds the section names from the previous call; the expected result shows that
  // it is replaced, not appended to.
  ini.ReadSectionValues(S("Grid"), list);
  EXPECT_EQ(registryLines(list), (std::vector<std::string>{"Title=Pedidos", "Width=640"}));
  ini.EraseSection(S("grid"));
  EXPECT_FALSE(ini.SectionExists(S("Grid")));
  // After the section is erased the read falls back to the caller's default and does not raise.
  EXPECT_EQ(ini.ReadInteger(S("Grid"), S("Width"), -1), -1);
}

TEST(RegistryFile, RoundTripIsStable) {
  std::string text =
      "INTEGRADOR-REGISTRY 1 HKEY_CURRENT_USER\n"
      "[A%0025b\\c]\n"
      "\"x\"=binary:00ff\n"
      "\"\"=sz:\"\\u0001\\ud800\"\n"
      "END 3\n";
  rtl::TBytes once = rtl::detail::RegistryFileRoundTrip(
      reinterpret_cast<const rtl::Byte*>(text.data()), text.size());
  // The first pass may normalise the text, here by adding the parent key's line and so raising the
  // END count from 3 to 4. Feeding the result back in must change nothing more.
  rtl::TBytes twice = rtl::detail::RegistryFileRoundTrip(once.data(), once.size());
  EXPECT_EQ(once, twice);
  std::string shown(once.begin(), once.end());
  // The parent key "A%b" gets its own header line.
  EXPECT_EQ(shown,
            "INTEGRADOR-REGISTRY 1 HKEY_CURRENT_USER\n"
            "[A%0025b]\n"
            "[A%0025b\\c]\n"
            "\"x\"=binary:00ff\n"
            "\"\"=sz:\"\\u0001\\ud800\"\n"
            "END 4\n");
}

}  // namespace
