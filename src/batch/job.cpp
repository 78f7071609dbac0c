#include "batch/job.h"

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <new>
#include <unistd.h>

#include "batch/naming.h"
#include "batch/ownership.h"
#include "batch/staged_file.h"
#include "decode/decoder.h"
#include "driver/context.h"
#include "driver/fatal.h"
#include "text/sjis.h"
#include "writers/writers.h"

namespace kestrode {

namespace {

// Passes every call on to the real writer, keeping the summary's title
// and count for the gallery.
class RecordingWriter : public DrawingWriter {
public:
    RecordingWriter(DrawingWriter& inner, DrawingResult& result) : inner_(inner), result_(result) {}

    bool wants_bitmaps() const override { return inner_.wants_bitmaps(); }
    DrawingWriter* measuring_writer() override { return inner_.measuring_writer(); }
    void begin_drawing(const DrawingInfo& info) override {
        result_.title.assign(info.title);
        result_.element_count = info.element_count;
        inner_.begin_drawing(info);
    }
    void end_drawing() override { inner_.end_drawing(); }
    void begin_group(const GroupElement& group) override { inner_.begin_group(group); }
    void end_group() override { inner_.end_group(); }
    void draw_path(const PathElement& path) override { inner_.draw_path(path); }
    void draw_point(const PointElement& point) override { inner_.draw_point(point); }
    void draw_arc(const ArcElement& arc) override { inner_.draw_arc(arc); }
    void draw_fill(const FillElement& fill) override { inner_.draw_fill(fill); }
    void draw_text(const TextElement& text) override { inner_.draw_text(text); }
    void draw_image(const ImageElement& image) override { inner_.draw_image(image); }
    void unsupported(int16_t kind) override { inner_.unsupported(kind); }

private:
    DrawingWriter& inner_;
    DrawingResult& result_;
};

std::string without_slash(std::string directory) {
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return directory;
}

}  // namespace

bool DirectoryFailure::ends_run() const {
    return !below || error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO;
}

namespace {

// What a failed drawing leaves: nothing.
void discard(StagedFile& file, const Context& ctx, const std::string& directory) {
    file.discard();
    for (const std::string& name : ctx.written_files) ::unlink((directory + name).c_str());
}

// Makes the folders of `folder` ("a/b/") below `base`, as far as missing.
// False, with errno set, when one cannot be made; `refusing` is then the
// part of `folder` in which it could not ("" for `base` itself).
bool make_folders(const std::string& base, const std::string& folder, std::string& refusing) {
    for (std::size_t end = folder.find('/'); end != std::string::npos; end = folder.find('/', end + 1)) {
        const std::string path = base + folder.substr(0, end);
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            int error = errno;
            std::size_t up = folder.rfind('/', end == 0 ? 0 : end - 1);
            refusing = up == std::string::npos || end == 0 ? std::string() : folder.substr(0, up + 1);
            errno = error;
            return false;
        }
    }
    return true;
}

void write_warnings(const Context& ctx, Writer& err) {
    for (const std::string& warning : ctx.warnings) err.line(warning, "\n");
}

}  // namespace

DrawingResult convert_into_directory(const BatchTarget& target, const std::string& drawing_name,
                                     const std::string& stem, Writer& err) {
    DrawingResult result;
    // A stem below a folder ("1994/FIG") puts the output and its images
    // in that folder, named from the last part alone.
    const std::size_t slash = stem.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : stem.substr(0, slash + 1);
    const std::string directory = target.directory + folder;
    const std::string path = target.directory + stem + target.extension;
    StagedFile file;
    std::string refusing = folder;  // the folder that takes no file, if any
    bool opened = file.open(directory, target.unnamed_files);
    if (!opened && errno == ENOENT && !folder.empty() && make_folders(target.directory, folder, refusing))
        opened = file.open(directory, target.unnamed_files);
    if (!opened) {
        const int error = errno;
        if (!error_names_a_file(error))
            throw DirectoryFailure{without_slash(target.directory + refusing), error, !refusing.empty()};
        FatalError(std::string(sj<"! ">()), path, std::string(sj<" がオープン出来ません\n">()), false).write_to(err);
        return result;
    }
    Writer out(file.fd(), Writer::ErrorMode::fatal, path);
    Context ctx(out, err);
    ctx.utf8_messages = target.utf8_messages;
    ctx.options = target.options;
    ctx.image_directory = directory;
    ctx.output_stem = stem.substr(slash == std::string::npos ? 0 : slash + 1);
    ctx.keep_foreign_files = !target.force;
    if (target.claims != nullptr)
        ctx.claim_side_file = [claims = target.claims, &folder](const std::string& name) {
            return claims->claim(folder + name);
        };
    try {
        try {
            Decoder dec(ctx);
            std::unique_ptr<DrawingWriter> writer = make_writer(ctx);
            RecordingWriter recording(*writer, result);
            decode_drawing(dec, drawing_name, recording);
            out.flush();
            if (!file.commit(path, !target.force)) {
                const int error = errno;
                if (file.refused()) throw foreign_file_error(path);
                if (!error_names_a_file(error))
                    throw DirectoryFailure{without_slash(directory), error, !folder.empty()};
                throw FatalError(std::string(sj<"! ">()), path, std::string(sj<" に書き込めません\n">()), false);
            }
            result.ok = true;
        } catch (const std::bad_alloc&) {
            throw FatalError(std::string(sj<"! メモリーが足りません\n">()), false);
        }
    } catch (const FatalError& e) {
        if (out.failed() && !error_names_a_file(out.error())) {
            discard(file, ctx, directory);
            throw DirectoryFailure{without_slash(directory), out.error(), !folder.empty()};
        }
        write_warnings(ctx, err);
        e.write_to(err);  // without the banner: it would follow every broken drawing
    } catch (const DirectoryFailure&) {
        discard(file, ctx, directory);
        throw;
    } catch (const std::exception&) {
        write_warnings(ctx, err);
        err.put(sj<"! 変換出来ません\n">());
    }
    if (result.ok) write_warnings(ctx, err);
    result.warnings = std::move(ctx.warnings);
    if (!result.ok) discard(file, ctx, directory);
    return result;
}

}  // namespace kestrode
