#pragma once
// Raising the dataset framework's EDatabaseError from the drivers.
#include "platform/db/dbtypes.h"
#include "platform/rtl/types.h"

namespace dac {

// A statement that could not run because another connection held what it
// needed past the wait allowed (SQLite's "busy" or "locked"; PostgreSQL's
// lock time-out, deadlock or serialization failure): nothing of it was done,
// and the same work may succeed later.
using db::EDatabaseError;
RTL_DECLARE_EXCEPTION(EDatabaseBusy, EDatabaseError);

[[noreturn]] void RaiseDatabaseError(const rtl::String& message);
[[noreturn]] void RaiseDatabaseBusy(const rtl::String& message);

}  // namespace dac
