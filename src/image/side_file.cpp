#include "image/side_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/ownership.h"
#include "batch/staged_file.h"
#include "driver/context.h"
#include "driver/fatal.h"
#include "text/sjis.h"

namespace kestrode {

bool Context::is_input_file(const std::string& path) const {
    struct stat st {};
    if (!input_identity_known || ::stat(path.c_str(), &st) != 0) return false;
    return static_cast<uint64_t>(st.st_dev) == input_device &&
           static_cast<uint64_t>(st.st_ino) == input_inode;
}

namespace {

// `what` ends in "\n". A UTF-8 terminal also gets the reason: errno's, or
// for error 0 that the name is taken (the drawing, an earlier file).
void report(Context& ctx, const std::string& name, std::string_view what, int error) {
    ctx.err.put(sj<"! ">());
    ctx.err.put_name(name);  // made from the drawing's name as it was typed
    if (!ctx.utf8_messages) return ctx.err.put(what);
    ctx.err.put(what.substr(0, what.size() - 1));
    ctx.err.put(" (");
    ctx.err.put(error == 0 ? std::string(sj<"既に使われている名前です">()) : reason_of(error));
    ctx.err.put(")\n");
}

// Names are made by the writers from the drawing's base name; anything
// that could reach outside the image directory is refused, not followed.
bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// The errno of the first failed write, or 0.
int put_all(int fd, const std::function<void(Writer&)>& fill, const std::string& name) {
    Writer out(fd, Writer::ErrorMode::remember, name);
    fill(out);
    out.flush();
    return out.error();
}

}  // namespace

bool write_side_file(Context& ctx, const std::string& name, std::string_view bytes) {
    return write_side_file_with(ctx, name, [bytes](Writer& out) { out.put(bytes); });
}

bool write_side_file_with(Context& ctx, const std::string& name, const std::function<void(Writer&)>& fill) {
    const std::string path = ctx.image_directory + name;
    // A name may come back (an eight-character stem ending in a digit, two
    // drawings of one name): neither the drawing nor an earlier file is replaced.
    bool earlier = std::find(ctx.written_files.begin(), ctx.written_files.end(), name) !=
                   ctx.written_files.end();
    if (!plain_name(name) || earlier || ctx.is_input_file(path) ||
        (ctx.claim_side_file && !ctx.claim_side_file(name))) {
        report(ctx, name, sj<" がオープン出来ません\n">(), 0);
        return false;
    }
    // A plain file is written under a temporary name and renamed, so that
    // it appears only complete; anything else of that name (a link, a
    // device) is written through, as is a name that could not be opened
    // for writing (a folder, a read-only file) refused.
    struct stat st {};
    bool present = ::lstat(path.c_str(), &st) == 0;
    if (present && ctx.keep_foreign_files && look_at_output(path) == OutputSlot::foreign)
        throw foreign_file_error(path);
    if (present && !S_ISREG(st.st_mode)) {
        int fd = S_ISDIR(st.st_mode) ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            report(ctx, name, sj<" がオープン出来ません\n">(), S_ISDIR(st.st_mode) ? EISDIR : errno);
            return false;
        }
        int error = put_all(fd, fill, name);
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) {
            ::unlink(path.c_str());
            report(ctx, name, sj<" に書き込めません\n">(), error);
            return false;
        }
    } else {
        StagedFile file;
        if ((present && ::access(path.c_str(), W_OK) != 0) || !file.open(ctx.image_directory)) {
            report(ctx, name, sj<" がオープン出来ません\n">(), errno);
            return false;
        }
        if (int error = put_all(file.fd(), fill, name); error != 0) {
            file.discard();
            report(ctx, name, sj<" に書き込めません\n">(), error);
            return false;
        }
        if (!file.commit(path, ctx.keep_foreign_files)) {
            if (file.refused()) throw foreign_file_error(path);
            report(ctx, name, sj<" がオープン出来ません\n">(), errno);
            return false;
        }
    }
    ctx.written_files.push_back(name);
    return true;
}

}  // namespace kestrode
