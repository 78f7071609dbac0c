// Whole archives: every drawing named, converted into one directory.
#pragma once

#include "driver/options.h"
#include "driver/run.h"

namespace kestrode {

// Converts every name of cl.drawing_names (folders walked) into
// cl.output_dir; returns the exit status, 1 when any drawing failed. The
// names are moved out of cl, so that each is held once.
int run_batch(CommandLine& cl, RunIo& io);

}  // namespace kestrode
