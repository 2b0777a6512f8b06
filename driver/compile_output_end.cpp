/*
 * Finishes a compile's output; one reading of the watch flag decides both the overlap check and
 * how the caches are closed.
 */
#include "driver/compile_output_end.h"

#include "compcore/input/compile_job.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/origins.h"

void FinishCompileOutput() {
  bool watch = IsWatchCompile();
  if (!watch) {
    OriginCollision collision(gOrigins.origins);
    collision.CheckOriginOverlaps();
  }
  FinishCompileCaches(watch, gCompilingBios != 0);
}
