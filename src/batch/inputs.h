// The drawings of a batch run, from the names given: a file is taken as it
// is; a folder is walked, and every regular file in it or below whose name
// ends in ".drh" in any case is taken, entries of one folder in the order
// of their names' bytes, each folder where it sorts. Hidden entries (a
// name starting with ".") are skipped. Symbolic links are followed, but a
// folder already walked in this run (a link loop, or a second link to it)
// is not walked again. A drawing found in a folder keeps its path below
// the folder named, so that its outputs mirror the tree: FIG.DRH in
// archive/1994 gives the folder "1994/" under the output directory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "driver/output.h"

namespace kestrode {

struct BatchInput {
    std::string name;    // as given or found: shown in messages and opened
    std::string folder;  // below the output directory: "" or ending in "/"
    bool walked = false; // found in a folder (so its name ends in .drh)
};

struct BatchInputs {
    std::vector<BatchInput> drawings;
    std::size_t failed = 0;  // folders that could not be read
};

// Whether a file name ends in ".drh", in any case.
bool has_drawing_extension(const std::string& name);

// Expands `names`, moving each out of it. What cannot be read is reported
// to `err` (a line headed "NAME: ") and counted in `failed`; the rest go on.
BatchInputs collect_inputs(std::vector<std::string>& names, Writer& err);

}  // namespace kestrode
