#include "decode/decoder.h"

#include "decode/mapping.h"
#include "decode/walk.h"
#include "driver/context.h"
#include "driver/fatal.h"

namespace kestrode {

void PointBuffer::reallocate(std::size_t needed) {
    std::size_t capacity = capacity_ * 2 > needed ? capacity_ * 2 : needed;
    std::unique_ptr<Point[]> grown(new Point[capacity]);
    for (std::size_t i = 0; i < size_; ++i) grown[i] = data_[i];
    data_ = std::move(grown);
    capacity_ = capacity;
}

DrawingInfo drawing_info(const Decoder& dec) {
    // An empty directory has no entry to start from: its extent is the
    // drawing's origin, mapped like any corner.
    Point low, high;
    if (!dec.top_level.empty()) {
        const ElementEntry& first = dec.top_level.front();
        low = {first.xmin, first.ymin};
        high = {first.xmax, first.ymax};
        for (const ElementEntry& e : dec.top_level) {
            if (e.xmin < low.x) low.x = e.xmin;
            if (e.ymin < low.y) low.y = e.ymin;
            if (e.xmax > high.x) high.x = e.xmax;
            if (e.ymax > high.y) high.y = e.ymax;
        }
    }
    map_point(dec, low);
    map_point(dec, high);
    const ConverterOptions& o = dec.ctx.options;
    DrawingInfo info;
    info.base_name = dec.ctx.base_name;
    info.title = dec.header.title;
    info.element_count = dec.header.element_count;
    info.low = low;
    info.high = high;
    info.scale = o.scale;
    info.shift_x = o.shift_x;
    info.shift_y = o.shift_y;
    info.info_only = o.info_only;
    return info;
}

namespace {

// The walk through a measuring writer, on a decoder of its own that holds
// the file for the walk: nothing it meets is reported or counted, so that
// the real walk does that once, and a broken file's failure waits for the
// real walk, which writes what comes before it.
void measure_elements(Decoder& dec, DrawingWriter& measure) {
    Writer quiet_out, quiet_err;
    Context quiet(quiet_out, quiet_err);
    quiet.options = dec.ctx.options;
    Decoder probe(quiet);
    probe.header = dec.header;
    probe.work_left = work_allowance(dec.input.size());
    // Lent, not copied: a copy of a large file costs more than the walk.
    struct Lend {
        DrawingReader& owner;
        DrawingReader& borrower;
        Lend(DrawingReader& o, DrawingReader& b) : owner(o), borrower(b) { borrower = std::move(owner); }
        ~Lend() { owner = std::move(borrower); }
    } lend(dec.input, probe.input);
    try {
        walk_elements(probe, dec.top_level, dec.header.element_count, measure);
    } catch (const FatalError&) {
        // Measured up to the failure.
    }
    probe.input.clear_overrun();  // the real walk finds the damage itself
}

// Whole directory entries the file holds, of the `entries` named.
uint32_t whole_entries(const Decoder& dec, uint32_t entries) {
    const int64_t start = static_cast<uint16_t>(dec.header.directory_offset);
    const int64_t room = dec.input.size() - start;
    if (room < 12 * int64_t{entries}) return room > 0 ? static_cast<uint32_t>(room / 12) : 0;
    return entries;
}

void read_start(Decoder& dec, const std::string& drawing_name) {
    open_drawing(dec, drawing_name);
    Damage& damage = dec.damage;
    damage.file_size = dec.input.size();
    read_header(dec);
    damage.header_cut = dec.input.overran();
    if (dec.header.element_count > 0) {
        damage.directory_entries = static_cast<uint32_t>(dec.header.element_count);
        damage.directory_whole = whole_entries(dec, damage.directory_entries);
    }
    read_directory(dec);
    dec.input.clear_overrun();
}

}  // namespace

void decode_drawing(Decoder& dec, const std::string& drawing_name, DrawingWriter& writer) {
    try {
        read_start(dec, drawing_name);
        if (!dec.ctx.options.info_only)
            if (DrawingWriter* measure = writer.measuring_writer()) measure_elements(dec, *measure);
        writer.begin_drawing(drawing_info(dec));
        if (!dec.ctx.options.info_only) {
            dec.work_left = work_allowance(dec.input.size());
            walk_elements(dec, dec.top_level, dec.header.element_count, writer);
            writer.end_drawing();
        }
    } catch (...) {
        if (dec.damage.any()) dec.ctx.warnings = damage_warnings(dec.damage);
        throw;
    }
    if (dec.damage.any()) dec.ctx.warnings = damage_warnings(dec.damage);
}

}  // namespace kestrode
