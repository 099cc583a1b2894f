// Moments read from their stored text: the plain "yyyy-mm-dd hh:nn:ss" form
// is read at fixed places, every other form the general way, and both must
// give the same moment and refuse the same texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/dac/driver.h"
#include "platform/rtl/datetime.h"

namespace {

TEST(IsoStamps, EachFormReadsItsMomentAndDamagedTextsAreRefused) {
  struct Case {
    std::string text;
    bool read;
    rtl::TDateTime moment;  // when read
  };
  const Case cases[] = {
      {"2025-06-27 14:05:09", true, rtl::EncodeDateTime(2025, 6, 27, 14, 5, 9, 0)},
      {"2025-06-27T14:05:09", true, rtl::EncodeDateTime(2025, 6, 27, 14, 5, 9, 0)},
      {"2024-02-29 23:59:59", true, rtl::EncodeDateTime(2024, 2, 29, 23, 59, 59, 0)},
      {"9999-12-31 23:59:59", true, rtl::EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)},
      // Before the epoch the time of day still counts forward from midnight.
      {"1899-12-29 06:00:00", true, rtl::EncodeDateTime(1899, 12, 29, 6, 0, 0, 0)},
      {"0001-01-01 12:00:00", true, rtl::EncodeDateTime(1, 1, 1, 12, 0, 0, 0)},
      {"2025-06-27", true, rtl::EncodeDate(2025, 6, 27)},
      {"2025-06-27 14:05", true, rtl::EncodeDateTime(2025, 6, 27, 14, 5, 0, 0)},
      {"2025-06-27 14:05:09.250", true, rtl::EncodeDateTime(2025, 6, 27, 14, 5, 9, 250)},
      // A zone is dropped, also where it stands in the seconds' place.
      {"2025-06-27 14:05-03", true, rtl::EncodeDateTime(2025, 6, 27, 14, 5, 0, 0)},
      {"2025-06-27 14:05:09Z", true, rtl::EncodeDateTime(2025, 6, 27, 14, 5, 9, 0)},
      {"2023-02-29 10:00:00", false, 0},
      {"2025-13-01 10:00:00", false, 0},
      {"2025-00-10 10:00:00", false, 0},
      {"2025-04-31 10:00:00", false, 0},
      {"0000-01-01 10:00:00", false, 0},
      {"2025-06-27 24:00:00", false, 0},
      {"2025-06-27 10:60:00", false, 0},
      {"2025-06-27 10:00:60", false, 0},
      {"2025-06-27 10:00:0x", false, 0},
      {"2025-06-2x 10:00:00", false, 0},
      {"2025/06/27 10:00:00", false, 0},
      {"2025-06-27_10:00:00", false, 0},
      {"2025-06-27 10.00.00", false, 0},
      {"+025-06-27 10:00:00", false, 0},
      {"2025-06-27 10:00:00 ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rtl::TDateTime moment = -1;
    ASSERT_EQ(dac::ParseIsoDateTime(c.text, moment), c.read);
    if (c.read) EXPECT_EQ(moment, c.moment);
  }
}

}  // namespace
