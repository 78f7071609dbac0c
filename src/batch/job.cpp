#include "batch/job.h"

#include <memory>
#include <new>
#include <unistd.h>

#include "batch/naming.h"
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

}  // namespace

DrawingResult convert_into_directory(const BatchTarget& target, const std::string& drawing_name,
                                     const std::string& stem, Writer& err) {
    DrawingResult result;
    const std::string path = target.directory + stem + target.extension;
    StagedFile file;
    if (!file.open(target.directory, target.unnamed_files)) {
        FatalError(std::string(sj<"! ">()), path, std::string(sj<" がオープン出来ません\n">()), false).write_to(err);
        return result;
    }
    Writer out(file.fd(), Writer::ErrorMode::fatal, path);
    Context ctx(out, err);
    ctx.options = target.options;
    ctx.image_directory = target.directory;
    ctx.output_stem = stem;
    if (target.claims != nullptr)
        ctx.claim_side_file = [claims = target.claims](const std::string& name) { return claims->claim(name); };
    try {
        try {
            Decoder dec(ctx);
            std::unique_ptr<DrawingWriter> writer = make_writer(ctx);
            RecordingWriter recording(*writer, result);
            decode_drawing(dec, drawing_name, recording);
            out.flush();
            if (!file.commit(path))
                throw FatalError(std::string(sj<"! ">()), path, std::string(sj<" に書き込めません\n">()), false);
            result.ok = true;
        } catch (const std::bad_alloc&) {
            throw FatalError(std::string(sj<"! メモリーが足りません\n">()), false);
        }
    } catch (const FatalError& e) {
        e.write_to(err);  // without the banner: it would follow every broken drawing
    } catch (const std::exception&) {
        err.put(sj<"! 変換出来ません\n">());
    }
    if (!result.ok) {
        file.discard();
        for (const std::string& name : ctx.written_files) ::unlink((target.directory + name).c_str());
    }
    return result;
}

}  // namespace kestrode
