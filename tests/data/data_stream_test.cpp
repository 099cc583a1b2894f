// The controller's records as a stream: exact bytes of an empty controller,
// round trips, and streams that must be refused without touching the records.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStorage.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "tests/data/data_controller_support.h"

namespace {

using data::TcxIntegerValueType;
using data::TcxStringValueType;
using data::TcxValueTypeClass;
using data_test::TestController;
using rtl::Variant;

// The length is passed along with the pointer because the stream is binary: int32(2) alone holds
// three zero bytes, and a copy that stopped at the first zero would lose the rest.
std::string bytesOf(rtl::TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Gives the four bytes of a count, lowest byte first, whatever the host's byte order: 2 becomes 02
// 00 00 00. The cast to unsigned keeps the shifts well defined for negative values.
std::string int32(int v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<size_t>(i)] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
  return out;
}

// A text in the stream is its byte count followed by the bytes, with no terminator, so
// "DataController1" takes 4 + 15 = 19 bytes.
std::string ansi(const std::string& s) { return int32(static_cast<int>(s.size())) + s; }

// A controller with one item per type and the given rows (null: a blank).
struct Table {
  // Declared before the controller that is given its address, so it is built first and destroyed
  // last.
  rtl::TComponent owner{nullptr};
  TestController controller{&owner};
  Table(std::vector<TcxValueTypeClass> types, std::vector<std::vector<Variant>> rows) {
    for (TcxValueTypeClass t : types) controller.addItem(t);
    for (const auto& row : rows) {
      const int r = controller.AppendRecord();
      for (size_t i = 0; i < row.size(); ++i) controller.SetValue(r, static_cast<int>(i), row[i]);
    }
  }
  std::string save() {
    rtl::TMemoryStream s;
    controller.SaveToStream(&s);
    return bytesOf(s);
  }
  void load(const std::string& bytes) {
    rtl::TMemoryStream s;
    s.Write(bytes.data(), static_cast<rtl::Int64>(bytes.size()));
    // Writing leaves the position at the end, so without the step back to 0 the load would find
    // nothing to read.
    s.SetPosition(0);
    controller.LoadFromStream(&s);
  }
  // Turns each record into one text such as a|1, so whole tables can be compared and a failure
  // prints readable rows.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int r = 0; r < controller.GetRecordCount(); ++r) {
      std::string line;
      for (int i = 0; i < controller.GetItemCount(); ++i)
        line += (i ? "|" : "") + data_test::show(controller.GetValue(r, i));
      out.push_back(line);
    }
    return out;
  }
};

TcxValueTypeClass str() { return TcxStringValueType::Instance(); }
TcxValueTypeClass num() { return TcxIntegerValueType::Instance(); }

TEST(DataControllerStream, EmptyControllerWritesHeaderOnlyAndLoadsBack) {
  Table t({str(), num()}, {});
  const std::string bytes = t.save();
  // The full layout of a stream without records: signature 19 bytes, type count 4, the two names
  // 22 and 23, record count 4, which makes 72.
  EXPECT_EQ(bytes, ansi("DataController1") + int32(2) + ansi("TcxStringValueType") + ansi("TcxIntegerValueType") +
                       int32(0));
  // The record put in here shows that loading a zero count clears what the controller held.
  Table other({str(), num()}, {{Variant(u"x"), Variant(1)}});
  other.load(bytes);
  EXPECT_EQ(other.controller.GetRecordCount(), 0);
}

TEST(DataControllerStream, RoundTripKeepsValuesAndBlanksAndReplacesRecords) {
  Table source({str(), num()},
               {{Variant(u"ann"), Variant(7)}, {rtl::Null(), Variant(-3)}, {Variant(u""), rtl::Null()}});
  Table target({str(), num()}, {{Variant(u"old"), Variant(1)}});
  target.controller.SetMultiSelect(true);
  // A row is selected before the load so that the zero count afterwards proves the selection went
  // with the old records.
  target.controller.ChangeRowSelection(0, true);
  target.load(source.save());
  EXPECT_EQ(target.rows(), source.rows());
  EXPECT_EQ(target.controller.GetSelectedCount(), 0);
  // Comparing the saved bytes as well does not depend on how show renders a blank and an empty
  // text, both of which the source contains.
  EXPECT_EQ(target.save(), source.save());
}

// Every refused stream leaves the controller with its records as they were.
struct RefusedCase {
  const char* name;
  std::function<std::string(const std::string& good)> make;
  bool formatError;  // else the stream read error
};

// GoogleTest finds this by the type's namespace and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class DataControllerStreamRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(DataControllerStreamRefused, RaisesAndKeepsPreviousRecords) {
  const RefusedCase& c = GetParam();
  Table source({str(), num()},
               {{Variant(u"a"), Variant(1)}, {Variant(u"bb"), Variant(2)}, {Variant(u"c"), Variant(3)}});
  Table target({str(), num()}, {{Variant(u"keep"), Variant(42)}, {rtl::Null(), Variant(5)}});
  // Taken before the load, since the load itself is what might damage the records.
  const std::vector<std::string> before = target.rows();
  const std::string bytes = c.make(source.save());
  if (c.formatError) {
    try {
      target.load(bytes);
      // FAIL returns from the test at once, so an accepted stream is reported without the row
      // comparison below.
      FAIL() << "accepted";
    } catch (const data::EcxInvalidDataControllerOperation& e) {
      EXPECT_EQ(data_test::utf8(e.Message()), "Invalid stream format");
    }
  } else {
    EXPECT_THROW(target.load(bytes), rtl::EReadError);
  }
  EXPECT_EQ(target.rows(), before);
}

std::string header(int typeCount, const std::vector<std::string>& names) {
  std::string out = ansi("DataController1") + int32(typeCount);
  for (const auto& n : names) out += ansi(n);
  return out;
}

// The flag splits the cases in two: a header that reads well but does not match the controller is
// a format error, while missing bytes or an impossible flag byte is a read error.
const RefusedCase kRefused[] = {
    {"OtherSignature", [](const std::string&) { return ansi("DataController2") + int32(2); }, true},
    {"TypeCountDiffers",
     [](const std::string&) {
       return header(3, {"TcxStringValueType", "TcxIntegerValueType", "TcxIntegerValueType"}) + int32(0);
     },
     true},
    {"TypesInOtherOrder",
     [](const std::string&) {
       // The names and their count are right and just the order differs, so a check of the count
       // alone would let this through.
       Table swapped({num(), str()}, {{Variant(1), Variant(u"a")}});
       return swapped.save();
     },
     true},
    {"EmptyStream", [](const std::string&) { return std::string(); }, false},
    {"SignatureCountBeyondBytes", [](const std::string&) { return int32(0x7FFFFFFF) + "Data"; }, false},
    {"RecordCountBeyondBytes",
     [](const std::string&) { return header(2, {"TcxStringValueType", "TcxIntegerValueType"}) + int32(0x7FFFFFFF); },
     false},
    {"LastRecordCutShort", [](const std::string& good) { return good.substr(0, good.size() - 2); }, false},
    {"RecordCountAboveRecordsPresent",
     [](const std::string& good) {
       std::string bytes = good;
       // The count sits right after the two names.
       const size_t at = header(2, {"TcxStringValueType", "TcxIntegerValueType"}).size();
       // The header takes 68 bytes, so bytes 68 to 71 are overwritten: the count says 4 while
       // three records follow, and the error comes after three good ones.
       bytes.replace(at, 4, int32(4));
       return bytes;
     },
     false},
    // Cut inside the first record: the bytes left are no record flags.
    {"FirstRecordCutInsideItsMarker",
     [](const std::string& good) {
       const size_t at = header(2, {"TcxStringValueType", "TcxIntegerValueType"}).size() + 4;
       // Keeps 3 of the marker's 6 bytes.
       return good.substr(0, at + 3);
     },
     false},
    {"RecordFlagNeitherZeroNorOne",
     [](const std::string& good) {
       std::string bytes = good;
       // 68 + 4 + 6 = 78, the byte just past the first record's marker.
       const size_t at = header(2, {"TcxStringValueType", "TcxIntegerValueType"}).size() + 4 + 6;
       bytes[at] = '\x02';
       return bytes;
     },
     false},
    {"NullFlagNeitherZeroNorOne",
     [](const std::string& good) {
       std::string bytes = good;
       // Marker, "has a buffer", then the first value's null byte.
       const size_t at = header(2, {"TcxStringValueType", "TcxIntegerValueType"}).size() + 4 + 6 + 1;
       bytes[at] = '\x07';
       return bytes;
     },
     false},
};

// GoogleTest needs these names to be unique and made of letters, digits or underscores, which is
// why the cases are named without spaces.
INSTANTIATE_TEST_SUITE_P(Streams, DataControllerStreamRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

}  // namespace
