/*
 * Converts one drawing into its output file, its images and, when asked, an SVG preview, so that a
 * failure leaves none of them behind. The decoder makes one pass and calls a recording writer,
 * which notes the summary in the result and passes the calls on to the real writer and the
 * preview's. The output and the preview are staged and take their names only after decoding and
 * flushing. Trouble with the drawing ends as a message in the result; trouble with the folder is
 * thrown as DirectoryFailure, whose ends_run() tells whether later drawings are hopeless too.
 */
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

// Passes every call on to one writer and, when there is one, a second.
class PairWriter : public DrawingWriter {
public:
    // Both writers are borrowed and must outlive this object; `second` may be null.
    PairWriter(DrawingWriter& first, DrawingWriter* second) : first_(first), second_(second) {}

    bool wants_bitmaps() const override { return first_.wants_bitmaps() || (second_ && second_->wants_bitmaps()); }
    // Two measuring writers are paired in turn, so that both get the measuring calls; a single one
    // is returned bare, and none gives null. The pair belongs to this object, and a later call
    // that builds a new pair destroys the former.
    DrawingWriter* measuring_writer() override {
        DrawingWriter* a = first_.measuring_writer();
        DrawingWriter* b = second_ ? second_->measuring_writer() : nullptr;
        if (a == nullptr || b == nullptr) return a != nullptr ? a : b;
        measures_ = std::make_unique<PairWriter>(*a, b);
        return measures_.get();
    }
    void begin_drawing(const DrawingInfo& info) override { both(&DrawingWriter::begin_drawing, info); }
    void end_drawing() override {
        first_.end_drawing();
        if (second_) second_->end_drawing();
    }
    void begin_group(const GroupElement& group) override { both(&DrawingWriter::begin_group, group); }
    void end_group() override {
        first_.end_group();
        if (second_) second_->end_group();
    }
    void draw_path(const PathElement& path) override { both(&DrawingWriter::draw_path, path); }
    void draw_point(const PointElement& point) override { both(&DrawingWriter::draw_point, point); }
    void draw_arc(const ArcElement& arc) override { both(&DrawingWriter::draw_arc, arc); }
    void draw_fill(const FillElement& fill) override { both(&DrawingWriter::draw_fill, fill); }
    void draw_text(const TextElement& text) override { both(&DrawingWriter::draw_text, text); }
    void draw_image(const ImageElement& image) override { both(&DrawingWriter::draw_image, image); }
    void unsupported(int16_t kind) override { both(&DrawingWriter::unsupported, kind); }

private:
    // Arg and Value are deduced apart because most callbacks take a reference (Arg is const
    // PathElement&) while `arg` yields the plain type; one shared parameter would be deduced two
    // ways and not compile.
    template <class Arg, class Value>
    void both(void (DrawingWriter::*call)(Arg), const Value& arg) {
        (first_.*call)(arg);
        if (second_) (second_->*call)(arg);
    }

    DrawingWriter& first_;
    DrawingWriter* second_;
    std::unique_ptr<PairWriter> measures_;  // when both measure
};

// The real writer and the preview's, keeping the summary for the gallery.
class RecordingWriter : public PairWriter {
public:
    RecordingWriter(DrawingWriter& inner, DrawingWriter* preview, DrawingResult& result)
        : PairWriter(inner, preview), result_(result) {}

    void begin_drawing(const DrawingInfo& info) override {
        // Noted before the call is passed on, so the summary stays in the result when a writer or
        // the later decoding throws.
        result_.summary = true;
        result_.base_name.assign(info.base_name);
        result_.title.assign(info.title);
        result_.element_count = info.element_count;
        result_.low_x = info.low.x, result_.low_y = info.low.y;
        result_.high_x = info.high.x, result_.high_y = info.high.y;
        result_.scale = info.scale, result_.shift_x = info.shift_x, result_.shift_y = info.shift_y;
        PairWriter::begin_drawing(info);
    }

private:
    DrawingResult& result_;
};

// The SVG beside a TikZ output. Its failure costs the gallery its picture
// only, never the drawing: it writes to a writer that remembers errors and
// reports nothing of its own.
struct Preview {
    Preview(const BatchTarget& target, const std::string& directory, const std::string& stem)
        : path(target.directory + stem + ".svg") {
        // `writer` stays null, on which the drawing is decoded for the main output alone and
        // commit() gives false.
        if (!file.open(directory, target.unnamed_files)) return;
        out = std::make_unique<Writer>(file.fd(), Writer::ErrorMode::remember, path);
        ctx = std::make_unique<Context>(*out, quiet);
        ctx->options = target.options;
        ctx->options.format = OutputFormat::svg;
        writer = make_writer(*ctx);
    }
    // True when the SVG is in place. A file there that kestrode did not
    // write fails the drawing, as any of its outputs would.
    bool commit(bool keep_foreign) {
        if (!writer) return false;
        writer.reset();
        // A preview that cannot be written out is dropped here without failing the drawing.
        if (!out->flush()) return false;
        committed = file.commit(path, keep_foreign);
        if (!committed && file.refused()) throw foreign_file_error(path);
        return committed;
    }

    // The order of the members matters: they are destroyed from the last up, so the writer goes
    // before the context, stream and file it was built on.
    std::string path;
    StagedFile file;
    Writer quiet;
    std::unique_ptr<Writer> out;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<DrawingWriter> writer;
    bool committed = false;
};

std::string without_slash(std::string directory) {
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return directory;
}

}  // namespace

bool DirectoryFailure::ends_run() const {
    // A full, read-only or faulty file system hits the other folders too, so these errors end the
    // run even for a folder below.
    return !below || error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO;
}

namespace {

// What a failed drawing leaves: nothing.
void discard(StagedFile& file, const Context& ctx, const std::string& directory) {
    file.discard();
    // The names are relative to `directory`, which must end in "/" for the joined path to be
    // right.
    for (const std::string& name : ctx.written_files) ::unlink((directory + name).c_str());
}

// Makes the folders of `folder` ("a/b/") below `base`, as far as missing.
// False, with errno set, when one cannot be made; `refusing` is then the
// part of `folder` in which it could not ("" for `base` itself).
bool make_folders(const std::string& base, const std::string& folder, std::string& refusing) {
    for (std::size_t end = folder.find('/'); end != std::string::npos; end = folder.find('/', end + 1)) {
        const std::string path = base + folder.substr(0, end);
        // EEXIST is no failure: a drawing converted at the same time may have made the folder
        // first.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            int error = errno;
            // It is the parent that refused. For "a/b/", failing at "a/b" gives "a/", and failing
            // at "a" gives "", the base itself.
            std::size_t up = folder.rfind('/', end == 0 ? 0 : end - 1);
            refusing = up == std::string::npos || end == 0 ? std::string() : folder.substr(0, up + 1);
            // Restored because the string work above may change errno, which the caller reads.
            errno = error;
            return false;
        }
    }
    return true;
}

// " がオープン出来ません(REASON)\n" and the like.
std::string with_reason(std::string_view what, int error) {
    std::string text(what);
    text += reason_of(error);
    text += ")\n";
    return text;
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
    // Folders are made only once opening has shown that one is missing. If that fails, its errno
    // is the one read below, and `refusing` has been narrowed to the folder at fault.
    if (!opened && errno == ENOENT && !folder.empty() && make_folders(target.directory, folder, refusing))
        opened = file.open(directory, target.unnamed_files);
    if (!opened) {
        const int error = errno;
        if (!error_names_a_file(error))
            throw DirectoryFailure{without_slash(target.directory + refusing), error, !refusing.empty()};
        FatalError e(std::string(sj<"! ">()), path, with_reason(sj<" がオープン出来ません(">(), error), false);
        e.write_to(err);
        result.message = e.message();
        return result;
    }
    Writer out(file.fd(), Writer::ErrorMode::fatal, path);
    Context ctx(out, err);
    ctx.utf8_messages = target.utf8_messages;
    ctx.options = target.options;
    ctx.image_directory = directory;
    ctx.output_stem = stem.substr(slash == std::string::npos ? 0 : slash + 1);
    ctx.keep_foreign_files = !target.force;
    // The claim is made on the name with its folder, so "1994/" and "1995/" can each have an image
    // of the same name. `folder` is captured by reference and must outlive `ctx`, as it does by
    // being declared first.
    if (target.claims != nullptr)
        ctx.claim_side_file = [claims = target.claims, &folder](const std::string& name) {
            return claims->claim(folder + name);
        };
    try {
        try {
            Decoder dec(ctx);
            std::unique_ptr<DrawingWriter> writer = make_writer(ctx);
            std::unique_ptr<Preview> preview;
            if (target.svg_preview) preview = std::make_unique<Preview>(target, directory, stem);
            RecordingWriter recording(*writer, preview ? preview->writer.get() : nullptr, result);
            decode_drawing(dec, drawing_name, recording);
            // Has to come before the commits: bytes still in the buffer would be missing from the
            // file put in place.
            out.flush();
            // The preview goes first. If a foreign SVG stands in its way, the throw comes before
            // the main output is in place; if the main output then fails, the preview is unlinked
            // below.
            const bool pictured = preview && preview->commit(!target.force);
            if (!file.commit(path, !target.force)) {
                const int error = errno;
                if (pictured) ::unlink(preview->path.c_str());
                if (file.refused()) throw foreign_file_error(path);
                if (!error_names_a_file(error))
                    throw DirectoryFailure{without_slash(directory), error, !folder.empty()};
                throw FatalError(std::string(sj<"! ">()), path, with_reason(sj<" に書き込めません(">(), error), false);
            }
            result.ok = true;
            result.files.push_back(stem + target.extension);
            for (const std::string& name : ctx.written_files) result.files.push_back(folder + name);
            if (pictured) result.files.push_back(stem + ".svg");
        } catch (const std::bad_alloc&) {
            // Turned into a FatalError so that the handler below reports it like other failures of
            // the drawing.
            throw FatalError(std::string(sj<"! メモリーが足りません\n">()), false);
        }
    } catch (const FatalError& e) {
        // A disk that fills up while writing also arrives as a FatalError. The state of `out`
        // tells it from trouble with the drawing, and it becomes the folder's failure, with no
        // message for the drawing.
        if (out.failed() && !error_names_a_file(out.error())) {
            discard(file, ctx, directory);
            throw DirectoryFailure{without_slash(directory), out.error(), !folder.empty()};
        }
        write_warnings(ctx, err);
        e.write_to(err);  // without the banner: it would follow every broken drawing
        result.message = e.message();
    } catch (const DirectoryFailure&) {
        discard(file, ctx, directory);
        throw;
    } catch (const std::exception&) {
        write_warnings(ctx, err);
        err.put(sj<"! 変換出来ません\n">());
        result.message = sj<"! 変換出来ません\n">();
    }
    // On failure the handlers above have written the warnings already, ahead of the error; they
    // are moved into the result only after this.
    if (result.ok) write_warnings(ctx, err);
    result.warnings = std::move(ctx.warnings);
    if (!result.ok) discard(file, ctx, directory);
    return result;
}

}  // namespace kestrode
