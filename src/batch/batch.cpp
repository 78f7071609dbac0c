#include "batch/batch.h"

namespace kestrode {

int run_batch(const CommandLine&, RunIo&) { return 1; }

}  // namespace kestrode
