#pragma once
// The separators the mask engines read, set for one test and put back after
// it.
#include <gtest/gtest.h>

#include "lib/core/cxFormats.h"

namespace editorstest {

class MaskSeparatorsTest : public ::testing::Test {
 protected:
  MaskSeparatorsTest() : saved_(*core::dxFormatSettings()) { SetSeparators(u'/', u':', u'.'); }
  ~MaskSeparatorsTest() override {
    core::TdxFormatSettings* settings = core::dxFormatSettings();
    settings->DateSeparator = saved_.DateSeparator;
    settings->TimeSeparator = saved_.TimeSeparator;
    settings->DecimalSeparator = saved_.DecimalSeparator;
  }
  static void SetSeparators(char16_t ADate, char16_t ATime, char16_t ADecimal) {
    core::TdxFormatSettings* settings = core::dxFormatSettings();
    settings->DateSeparator = ADate;
    settings->TimeSeparator = ATime;
    settings->DecimalSeparator = ADecimal;
  }

 private:
  rtl::TFormatSettings saved_;
};

}  // namespace editorstest
