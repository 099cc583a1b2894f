#pragma once
// The repository items of every editor kind, made known to form streaming:
// a form that names an item class finds it once this unit has started.
// The item classes themselves live beside their editors.

namespace editors_ext {

void cxExtEditRepositoryItemsUnitStart();
void cxExtEditRepositoryItemsUnitStop();

}  // namespace editors_ext
