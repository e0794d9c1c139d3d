/*
 * Logs the error PoolWithSO reports when onMissing leaves a key without free objects.
 */
#include "framework/pools/pool.h"

#include "engine/platform/log.h"

namespace Template::Scripts::Pools {

void LogNothingToHandOut() {
  engine::LogError(
      "POOL: nothing to hand out: the onMissing action put no object into the pool for its key");
}

}  // namespace Template::Scripts::Pools
