/*
 * Throws a message as a plain database error or as its busy subtype.
 */
#include "platform/dac/errors.h"

#include "platform/db/dbtypes.h"

namespace dac {

void RaiseDatabaseError(const rtl::String& message) { throw db::EDatabaseError(message); }

void RaiseDatabaseBusy(const rtl::String& message) { throw EDatabaseBusy(message); }

}  // namespace dac
