// Output names of a batch run.
//
// A drawing's outputs are named from its stem: its name behind the last
// "/" or "\", up to the last "." (FIG.DRH and FIG give FIG; a name that
// leaves nothing, such as ".DRH", gives "drawing"); a drawing found in a
// folder keeps every byte of its own name, and its stem begins with its
// folder below the output directory ("1994/FIG"). Stems are handed out in
// command-line order and kept apart without regard to ASCII case, since
// archives come off media whose file systems fold case: a drawing whose
// stem is taken gets STEM-2, or STEM-3 and so on. A stem is taken too when
// its output already exists as one of the drawings being converted, so no
// output replaces an input. The outputs and images of a stem (STEM.tex,
// STEM-1.png, ...) are all named from it, so distinct stems keep them apart.
// Only a 64-bit hash of each stem handed out is kept, so that a run of
// many drawings keeps little per drawing; two stems of one hash would only
// give the later one a suffix it did not need.
// TikZ images carry the stem with every character that TeX might read as
// something else made "_" (図1 and 表1 both give ___1-1.png), so for TikZ
// stems are kept apart in that form too.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrode {

// `backslash_separates`: false for a name found in a folder, whose "\"
// bytes (the second byte of some Shift-JIS characters) are its own.
std::string output_stem_of(const std::string& drawing_name, bool backslash_separates = true);

// The file a drawing name is opened as, as the decoder opens it.
std::string drawing_path_of(const std::string& drawing_name);

class OutputNames {
public:
    // `directory`: the output directory as a prefix ending in "/";
    // `extension`: of the main output, with its dot.
    // `tex_safe_images`: side files are named from the stem's TeX-safe form.
    OutputNames(std::string directory, std::string extension, bool tex_safe_images = false);

    // Remembers the file behind `path` as an input, if it exists.
    void add_input(const std::string& path);
    // Whether `path` exists and is one of the inputs. Without a look at the
    // file when no input lives in the output directory, has a second name
    // or is a symbolic link.
    bool is_input(const std::string& path) const;

    struct Choice {
        std::string stem;
        bool renamed = false;      // not the drawing's own stem
        bool input_in_way = false; // renamed because the output would replace an input
    };
    // The stem of the next drawing in command-line order; `folder` (empty
    // or ending in "/") is its place below the output directory, and the
    // stem begins with it.
    Choice assign(const std::string& drawing_name, const std::string& folder = std::string(),
                  bool backslash_separates = true);

private:
    std::string key(const std::string& stem) const;

    std::string directory_, extension_;
    bool tex_safe_images_;
    std::unordered_set<uint64_t> taken_;  // hashes of key() of every stem handed out
    // For stems that were taken, per key of the drawing's own stem, the
    // suffix to try next: a thousand FIG.DRH from a thousand folders are
    // named without trying every suffix again.
    std::unordered_map<std::string, long> next_suffix_;
    std::set<std::pair<uint64_t, uint64_t>> inputs_;  // device, inode
    // Whether an output path can be an input at all, and the directory of
    // the input last added, so that a folder of inputs costs one look.
    bool reachable_ = false;
    std::string last_parent_;
};

// The names of the side files that the drawings of one run put in the
// output directory, without regard to ASCII case, shared by the workers.
// The tpic output edits the drawing's name from image to image, so two
// drawings can want one image name (FIG.DRH's second image is FIG2.pbm,
// FIG2.DRH's first); the drawing that comes second is refused it and says
// so, instead of replacing the other's image. Which comes second can depend
// on the workers' timing. Only hashes are kept, as for the stems.
class SideFileClaims {
public:
    // True when no drawing of the run has claimed `name` yet.
    bool claim(const std::string& name);

private:
    std::mutex mutex_;
    std::unordered_set<uint64_t> taken_;
};

}  // namespace kestrode
