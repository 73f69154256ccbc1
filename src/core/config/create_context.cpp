#include "core/config/context.h"
#include "core/util/unwrap.h"

// Apart from the rest of the configuration so that code which never creates
// the product's context links without the embedded asset table.
namespace ulmix {

Context create_context() { return unwrap_or_fatal(build_context(embedded_asset_table())); }

}  // namespace ulmix
