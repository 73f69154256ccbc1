#include "core/config/context.h"

// Apart from the rest of the configuration so that code which never creates
// the product's context links without the embedded asset table.
namespace ulmix {

Result<Context> create_context() { return build_context(embedded_asset_table()); }

}  // namespace ulmix
