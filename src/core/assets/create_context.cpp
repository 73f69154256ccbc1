#include "core/assets/asset_table.h"
#include "core/config/context.h"

// Beside the table it reaches, so that the configuration knows the table only
// by name; and in a file of its own, so that code which never creates the
// product's context links without an embedded table.
namespace ulmix {

Result<Context> create_context() { return build_context(embedded_asset_table()); }

}  // namespace ulmix
