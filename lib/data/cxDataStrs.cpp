/*
 * Supplies two groups of named resource strings, one for data errors and one for filters, to the
 * shared resource string repository. Each group has a callback that walks a static table and adds
 * its name and string pairs to the product it is given. Paired start and stop functions register
 * and unregister that callback, with a separate use counter per group so that several users can
 * share one registration. Filter text is looked up by a separate route, which goes through a
 * replaceable hook or reads the string record directly and does not consult the repository.
 */
#include "lib/data/cxDataStrs.h"

#include <iterator>

#include "platform/rtl/ustring.h"

namespace data {

namespace {

// One table row: the lookup name as a literal, and the address of the string record it stands for.
// The row holds a pointer rather than the text itself.
struct Named {
  const char* name;
  TcxResourceStringID text;
};

// Adds the rows in table order over a half-open range, so last is never read and first == last
// adds nothing. The product pointer is used unchecked and must not be null.
void addAll(core::TdxProductResourceStrings* product, const Named* first, const Named* last) {
  for (const Named* n = first; n != last; ++n) product->Add(rtl::S(n->name), n->text);
}

// One start counter per group: registration happens once, and the group is
// dropped only when its last user stops.
int gDataStrsStarts = 0;
// Kept apart from the data counter so that stopping one group cannot unregister the other.
int gFilterStrsStarts = 0;

}  // namespace

// Passed as a callback to the repository under kDataControllerProductName. The same function
// address is used again to unregister, so both calls must keep naming this function.
void AddcxDataResourceStringNames(core::TdxProductResourceStrings* product) {
  static const Named names[] = {
      {"cxSDataReadError", &cxSDataReadError},
      {"cxSDataWriteError", &cxSDataWriteError},
      {"cxSDataItemExistError", &cxSDataItemExistError},
      {"cxSDataRecordIndexError", &cxSDataRecordIndexError},
      {"cxSDataItemIndexError", &cxSDataItemIndexError},
      {"cxSDataProviderModeError", &cxSDataProviderModeError},
      {"cxSDataInvalidStreamFormat", &cxSDataInvalidStreamFormat},
      {"cxSDataRowIndexError", &cxSDataRowIndexError},
      {"cxSDataCustomDataSourceInvalidCompare", &cxSDataCustomDataSourceInvalidCompare},
      {"cxSDBDetailFilterControllerNotFound", &cxSDBDetailFilterControllerNotFound},
      {"cxSDBNotInGridMode", &cxSDBNotInGridMode},
      {"cxSDBKeyFieldNotFound", &cxSDBKeyFieldNotFound},
  };
  // The bounds come from the array itself, so a new row is picked up without changing a count.
  addAll(product, std::begin(names), std::end(names));
}

// Filter counterpart of the data callback, covering operator names, captions and filter value
// errors. A new filter string needs its own row here to be added to the product by name.
void AddcxFilterResourceStringNames(core::TdxProductResourceStrings* product) {
  static const Named names[] = {
      {"cxSFilterOperatorEqual", &cxSFilterOperatorEqual},
      {"cxSFilterOperatorNotEqual", &cxSFilterOperatorNotEqual},
      {"cxSFilterOperatorLess", &cxSFilterOperatorLess},
      {"cxSFilterOperatorLessEqual", &cxSFilterOperatorLessEqual},
      {"cxSFilterOperatorGreater", &cxSFilterOperatorGreater},
      {"cxSFilterOperatorGreaterEqual", &cxSFilterOperatorGreaterEqual},
      {"cxSFilterOperatorLike", &cxSFilterOperatorLike},
      {"cxSFilterOperatorNotLike", &cxSFilterOperatorNotLike},
      {"cxSFilterOperatorBetween", &cxSFilterOperatorBetween},
      {"cxSFilterOperatorNotBetween", &cxSFilterOperatorNotBetween},
      {"cxSFilterOperatorInList", &cxSFilterOperatorInList},
      {"cxSFilterOperatorNotInList", &cxSFilterOperatorNotInList},
      {"cxSFilterOperatorYesterday", &cxSFilterOperatorYesterday},
      {"cxSFilterOperatorToday", &cxSFilterOperatorToday},
      {"cxSFilterOperatorTomorrow", &cxSFilterOperatorTomorrow},
      {"cxSFilterOperatorLast7Days", &cxSFilterOperatorLast7Days},
      {"cxSFilterOperatorLastWeek", &cxSFilterOperatorLastWeek},
      {"cxSFilterOperatorLast14Days", &cxSFilterOperatorLast14Days},
      {"cxSFilterOperatorLastTwoWeeks", &cxSFilterOperatorLastTwoWeeks},
      {"cxSFilterOperatorLast30Days", &cxSFilterOperatorLast30Days},
      {"cxSFilterOperatorLastMonth", &cxSFilterOperatorLastMonth},
      {"cxSFilterOperatorLastYear", &cxSFilterOperatorLastYear},
      {"cxSFilterOperatorPast", &cxSFilterOperatorPast},
      {"cxSFilterOperatorThisWeek", &cxSFilterOperatorThisWeek},
      {"cxSFilterOperatorThisMonth", &cxSFilterOperatorThisMonth},
      {"cxSFilterOperatorThisYear", &cxSFilterOperatorThisYear},
      {"cxSFilterOperatorNext7Days", &cxSFilterOperatorNext7Days},
      {"cxSFilterOperatorNextWeek", &cxSFilterOperatorNextWeek},
      {"cxSFilterOperatorNext14Days", &cxSFilterOperatorNext14Days},
      {"cxSFilterOperatorNextTwoWeeks", &cxSFilterOperatorNextTwoWeeks},
      {"cxSFilterOperatorNext30Days", &cxSFilterOperatorNext30Days},
      {"cxSFilterOperatorNextMonth", &cxSFilterOperatorNextMonth},
      {"cxSFilterOperatorNextYear", &cxSFilterOperatorNextYear},
      {"cxSFilterOperatorFuture", &cxSFilterOperatorFuture},
      {"cxSFilterAndCaption", &cxSFilterAndCaption},
      {"cxSFilterOrCaption", &cxSFilterOrCaption},
      {"cxSFilterNotCaption", &cxSFilterNotCaption},
      {"cxSFilterBlankCaption", &cxSFilterBlankCaption},
      {"cxSFilterOperatorIsNull", &cxSFilterOperatorIsNull},
      {"cxSFilterOperatorIsNotNull", &cxSFilterOperatorIsNotNull},
      {"cxSFilterOperatorBeginsWith", &cxSFilterOperatorBeginsWith},
      {"cxSFilterOperatorDoesNotBeginWith", &cxSFilterOperatorDoesNotBeginWith},
      {"cxSFilterOperatorEndsWith", &cxSFilterOperatorEndsWith},
      {"cxSFilterOperatorDoesNotEndWith", &cxSFilterOperatorDoesNotEndWith},
      {"cxSFilterOperatorContains", &cxSFilterOperatorContains},
      {"cxSFilterOperatorDoesNotContain", &cxSFilterOperatorDoesNotContain},
      {"cxSFilterBoxAllCaption", &cxSFilterBoxAllCaption},
      {"cxSFilterBoxCustomCaption", &cxSFilterBoxCustomCaption},
      {"cxSFilterBoxBlanksCaption", &cxSFilterBoxBlanksCaption},
      {"cxSFilterBoxNonBlanksCaption", &cxSFilterBoxNonBlanksCaption},
      {"cxSFilterBetweenValueError", &cxSFilterBetweenValueError},
      {"cxSFilterInListValueError", &cxSFilterInListValueError},
  };
  addAll(product, std::begin(names), std::end(names));
}

// Optional override for filter text. While it is null, cxSFilterString falls back to the string
// record.
TcxFilterGetResourceStringFunc cxFilterGetResourceStringFunc = nullptr;

// The hook is tested on every call, so installing or clearing it affects the next lookup. It works
// whether or not the filter group has been started.
String cxSFilterString(TcxResourceStringID resString) {
  // The hook's result is final: even an empty string is returned as is, with no fallback to the
  // record.
  if (cxFilterGetResourceStringFunc) return cxFilterGetResourceStringFunc(resString);
  // Without a hook the record is dereferenced here, so resString must not be null.
  return String(resString->Text);
}

void cxDataStrsInitialization() {
  // The post-increment compares the old count, so only the step from 0 to 1 registers; a second
  // start just moves the count from 1 to 2.
  if (gDataStrsStarts++ == 0)
    core::dxResourceStringsRepository()->RegisterProduct(kDataControllerProductName,
                                                         &AddcxDataResourceStringNames);
}

void cxDataStrsFinalization() {
  // After two starts, the first stop goes from 2 to 1 and keeps the registration, and the second
  // reaches 0 and drops it. The > 0 test makes an extra stop do nothing; otherwise the count would
  // fall to -1 and the next start would skip registration.
  if (gDataStrsStarts > 0 && --gDataStrsStarts == 0)
    core::dxResourceStringsRepository()->UnRegisterProduct(kDataControllerProductName,
                                                           &AddcxDataResourceStringNames);
}

void cxFilterConstsInitialization() {
  // Only the first filter start registers, whatever the state of the data group.
  if (gFilterStrsStarts++ == 0)
    core::dxResourceStringsRepository()->RegisterProduct(kFilterProductName,
                                                         &AddcxFilterResourceStringNames);
}

void cxFilterConstsFinalization() {
  // The name and callback must match those given at registration. The short-circuit leaves a zero
  // count untouched, so a stop without a start neither decrements nor unregisters.
  if (gFilterStrsStarts > 0 && --gFilterStrsStarts == 0)
    core::dxResourceStringsRepository()->UnRegisterProduct(kFilterProductName,
                                                           &AddcxFilterResourceStringNames);
}

}  // namespace data
