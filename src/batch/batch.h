// Whole archives: every drawing named, converted into one directory.
#pragma once

#include "driver/options.h"
#include "driver/run.h"

namespace kestrode {

// Converts every name of cl.drawing_names into cl.output_dir; returns the
// exit status, 1 when any drawing failed.
int run_batch(const CommandLine& cl, RunIo& io);

}  // namespace kestrode
