// Group record (kind 11): +6 signed child count, +28 one signed word per
// child; the child's record starts at the group's start + 2 * word.
//
// The walk is depth-first and iterative: each open level is a frame that
// reads its next child offset when it needs it, so deep nesting costs no
// call stack. A group that is already open on the current path contains
// itself; it is reported and skipped, which keeps the walk finite.
// After each element the reader tells whether it read outside the file:
// the element is then counted as outside or cut (see damage.h).
#include "decode/walk.h"

#include <string>
#include <vector>

#include "decode/decoder.h"
#include "decode/records.h"
#include "elements/wrap.h"
#include "driver/context.h"
#include "driver/fatal.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

struct Frame {
    const ElementList* list = nullptr;  // top level; null for a group
    int64_t group_start = 0;
    uint32_t count = 0;
    uint32_t next = 0;
};

// Reads a group's header and opens a frame for its children.
void open_group(Decoder& dec, std::vector<Frame>& stack, DrawingWriter& writer) {
    int64_t start = dec.input.tell() - 4;
    dec.input.seek(start + 6);
    int16_t children = dec.input.word();
    if (dec.open_groups.count(start) != 0) {
        std::string message(sj<"! 部品が自分自身を含んでいます(ファイル位置 ">());
        message += std::to_string(start);
        message += sj<" の部品を省略します)\n">();
        dec.ctx.err.put(message);
        return;
    }
    writer.begin_group(GroupElement{start, children});
    dec.open_groups.insert(start);
    Frame f;
    f.group_start = start;
    f.count = children > 0 ? static_cast<uint32_t>(children) : 0;
    stack.push_back(f);
}

// The next child's record; `lost` when its entry in a group lies outside
// the file (its -1 then leads to a record that is none).
int64_t next_record(Decoder& dec, Frame& f, bool& lost) {
    uint32_t i = f.next++;
    if (f.list != nullptr) return (*f.list)[i].record_offset;
    DrawingReader& in = dec.input;
    in.seek(f.group_start + 28 + 2 * int64_t{i});
    int16_t word;
    if (in.has(2)) [[likely]] {  // the reader's own test, taken once
        word = DrawingReader::word_at(in.data() + in.tell());
    } else {
        word = in.word();
        lost = true;
    }
    return wrap32(f.group_start + 2 * int64_t{word});
}

// Counts an element whose reading fell outside the file.
void count_damage(Decoder& dec, int64_t record, bool lost) {
    DrawingReader& in = dec.input;
    if (lost || record < 0 || record > in.size() - 4)
        ++dec.damage.outside;
    else
        ++dec.damage.cut;
    in.clear_overrun();
}

}  // namespace

void walk_elements(Decoder& dec, const ElementList& list, int16_t count, DrawingWriter& writer) {
    std::vector<Frame> stack;
    Frame top;
    top.list = &list;
    top.count = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (top.count > list.size()) top.count = static_cast<uint32_t>(list.size());
    stack.push_back(top);
    int64_t record = 0;
    bool lost = false;  // only ever with the reader's overrun set
    try {
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next >= f.count) {
                if (f.list == nullptr) {
                    dec.open_groups.erase(f.group_start);
                    writer.end_group();
                }
                stack.pop_back();
                continue;
            }
            record = next_record(dec, f, lost);
            // An element writes up to some 400 bytes; weighing its visit keeps
            // the output of a broken file under about 8 bytes a unit of work.
            dec.spend(64);
            dec.input.seek(record + 2);
            int16_t kind = dec.input.word();
            switch (static_cast<uint16_t>(kind)) {
                case 0: read_point(dec, writer); break;
                case 1: read_line(dec, writer); break;
                case 4: read_arc(dec, writer); break;
                case 6: read_polyline(dec, writer); break;
                case 10: read_fill(dec, writer); break;
                case 11: open_group(dec, stack, writer); break;  // may move `f`
                case 20: read_text(dec, writer); break;
                case 21: read_image(dec, writer); break;
                default: writer.unsupported(kind); break;
            }
            if (dec.input.overran()) [[unlikely]] {
                count_damage(dec, record, lost);
                lost = false;
            }
        }
    } catch (...) {
        // The element that failed counts too, when it met the end.
        if (dec.input.overran()) count_damage(dec, record, lost);
        throw;
    }
}

void Decoder::fail_work_limit() {
    throw FatalError(std::string(sj<"! 図形の参照が多すぎます(壊れたファイルです)\n">()), false);
}

}  // namespace kestrode
