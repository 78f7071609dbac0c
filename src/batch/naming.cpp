/*
 * Turns drawing names into output stems, keeps the stems of a run apart, and keeps outputs off the
 * input files. assign cuts the stem, folds it through key, and tries suffixes until neither taken_
 * nor is_input objects. Inputs must go through add_input before assign, which can only avoid files
 * it already knows. OutputNames takes no lock of its own, while SideFileClaims locks inside claim.
 */
#include "batch/naming.h"

#include <sys/stat.h>

namespace kestrode {

namespace {

bool tex_plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '+' || c == '.';
}

}  // namespace

// For comparison only: the stem handed out keeps its own case and bytes. Work is per byte, so a
// three-byte character turns into three "_".
std::string OutputNames::key(const std::string& stem) const {
    std::string k = stem;
    for (char& c : k) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // A folder's "/" stays: images live in their drawing's folder.
        if (tex_safe_images_ && !tex_plain(c) && c != '/') c = '_';
    }
    return k;
}

std::string output_stem_of(const std::string& drawing_name, bool backslash_separates) {
    std::size_t slash = drawing_name.find_last_of(backslash_separates ? "\\/" : "/");
    std::string base = slash == std::string::npos ? drawing_name : drawing_name.substr(slash + 1);
    // Looked for behind the separator only, so the dot in "v1.2/FIG" cuts nothing, and "a.b.DRH"
    // gives "a.b".
    std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return base.empty() ? std::string("drawing") : base;
}

std::string drawing_path_of(const std::string& drawing_name) {
    if (drawing_name.find('.') != std::string::npos) return drawing_name;
    struct stat st {};
    std::string upper = drawing_name + ".DRH";
    if (::stat(upper.c_str(), &st) == 0) return upper;
    std::string lower = drawing_name + ".drh";
    // With neither file present the ".DRH" name comes back, so the result need not exist.
    return ::stat(lower.c_str(), &st) == 0 ? lower : upper;
}

OutputNames::OutputNames(std::string directory, std::string extension, bool tex_safe_images)
    : directory_(std::move(directory)), extension_(std::move(extension)), tex_safe_images_(tex_safe_images) {}

void OutputNames::add_input(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    inputs_.insert({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
    // An output's name can lead to this input only through another name of
    // its file, a symbolic link, or its own directory being the output's.
    struct stat link {};
    if (st.st_nlink > 1 || ::lstat(path.c_str(), &link) != 0 || S_ISLNK(link.st_mode)) reachable_ = true;
    std::size_t slash = path.rfind('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (reachable_ || parent == last_parent_) return;
    last_parent_ = parent;
    struct stat here {}, there {};
    // Device and inode are compared, so two spellings of one directory match. A failed stat counts
    // as reachable, which costs only extra looks in is_input.
    if (::stat(parent.c_str(), &here) != 0 || ::stat(directory_.c_str(), &there) != 0 ||
        (here.st_dev == there.st_dev && here.st_ino == there.st_ino))
        reachable_ = true;
}

bool OutputNames::is_input(const std::string& path) const {
    // Checked under the workers' lock: a file system call for every drawing
    // there would make them take turns.
    if (!reachable_) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return inputs_.count({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}) != 0;
}

OutputNames::Choice OutputNames::assign(const std::string& drawing_name, const std::string& folder,
                                        bool backslash_separates) {
    const std::string own = folder + output_stem_of(drawing_name, backslash_separates);
    const std::string own_key = key(own);
    auto known = next_suffix_.find(own_key);
    Choice choice;
    // Three drawings named FIG: the first takes n = 1 and stores no suffix, the second finds 1
    // taken, takes FIG-2 and stores 3, the third starts at 3.
    for (long n = known == next_suffix_.end() ? 1 : known->second;; ++n) {
        std::string stem = n == 1 ? own : own + "-" + std::to_string(n);
        uint64_t hash = std::hash<std::string>{}(key(stem));
        // Made-up names are tested like real ones: a drawing truly called FIG-2 that comes after
        // them becomes FIG-2-2.
        if (taken_.count(hash) != 0) continue;
        if (is_input(directory_ + stem + extension_)) {
            choice.input_in_way = true;
            continue;
        }
        taken_.insert(hash);
        if (n != 1) next_suffix_[own_key] = n + 1;
        choice.renamed = n != 1;
        choice.stem = std::move(stem);
        return choice;
    }
}

bool SideFileClaims::claim(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    uint64_t hash = std::hash<std::string>{}(folded);
    // Folding and hashing need no lock. Test and insertion are one step under it, so of two
    // workers with the same name just one gets true.
    std::lock_guard<std::mutex> lock(mutex_);
    return taken_.insert(hash).second;
}

}  // namespace kestrode
