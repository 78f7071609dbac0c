// Group record (kind 11): +6 signed child count, +28 one signed word per
// child; the child's record starts at the group's start + 2 * word.
//
// The walk is depth-first and iterative: each open level is a frame that
// reads its next child offset when it needs it, so deep nesting costs no
// call stack. A group that is already open on the current path contains
// itself; it is reported and skipped, which keeps the walk finite.
#include "convert/dispatch.h"

#include <string>
#include <vector>

#include "convert/converters.h"
#include "driver/context.h"
#include "driver/fatal.h"
#include "drawing/wrap.h"
#include "image/image_element.h"
#include "text/sjis.h"
#include "text/text_element.h"

namespace kestrode {

namespace {

struct Frame {
    const ElementList* list = nullptr;  // top level; null for a group
    int64_t group_start = 0;
    uint32_t count = 0;
    uint32_t next = 0;
};

// Reads a group's header and opens a frame for its children.
bool open_group(Context& ctx, std::vector<Frame>& stack) {
    int64_t start = ctx.input.tell() - 4;
    ctx.input.seek(start + 6);
    int16_t children = ctx.input.word();
    if (ctx.open_groups.count(start) != 0) {
        std::string message(sj<"! 部品が自分自身を含んでいます(ファイル位置 ">());
        message += std::to_string(start);
        message += sj<" の部品を省略します)\n">();
        ctx.err.put(message);
        return false;
    }
    if (ctx.options.comments) {
        ctx.comment_start();
        ctx.out.line(sj<"(11)部品(図形数">(), children, "):\n");
    }
    ctx.open_groups.insert(start);
    Frame f;
    f.group_start = start;
    f.count = children > 0 ? static_cast<uint32_t>(children) : 0;
    stack.push_back(f);
    ++ctx.depth;
    return true;
}

void close_frame(Context& ctx, std::vector<Frame>& stack) {
    if (stack.back().list == nullptr) ctx.open_groups.erase(stack.back().group_start);
    stack.pop_back();
    --ctx.depth;
}

int64_t next_record(Context& ctx, Frame& f) {
    uint32_t i = f.next++;
    if (f.list != nullptr) return (*f.list)[i].record_offset;
    ctx.input.seek(f.group_start + 28 + 2 * int64_t{i});
    int16_t word = ctx.input.word();
    return wrap32(f.group_start + 2 * int64_t{word});
}

}  // namespace

void report_unsupported(Context& ctx, int16_t kind) {
    if (!ctx.options.comments) return;
    ctx.comment_start();
    ctx.out.line(sj<"図形番号(">(), Padded{kind, 2}, sj<") => 未対応\n">());
}

void convert_elements(Context& ctx, const ElementList& list, int16_t count) {
    std::vector<Frame> stack;
    Frame top;
    top.list = &list;
    top.count = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (top.count > list.size()) top.count = static_cast<uint32_t>(list.size());
    stack.push_back(top);
    ++ctx.depth;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.count) {
            close_frame(ctx, stack);
            continue;
        }
        int64_t record = next_record(ctx, f);
        // An element writes up to some 400 bytes; weighing its visit keeps
        // the output of a broken file under about 8 bytes a unit of work.
        ctx.spend(64);
        ctx.input.seek(record + 2);
        int16_t kind = ctx.input.word();
        switch (static_cast<uint16_t>(kind)) {
            case 0: convert_point(ctx); break;
            case 1: convert_line(ctx); break;
            case 4: convert_arc(ctx); break;
            case 6: convert_polyline(ctx); break;
            case 10: convert_fill(ctx); break;
            case 11: open_group(ctx, stack); break;  // may move `f`
            case 20: convert_text(ctx); break;
            case 21: convert_image(ctx); break;
            default: report_unsupported(ctx, kind); break;
        }
    }
}

void Context::fail_work_limit() {
    throw FatalError(std::string(sj<"! 図形の参照が多すぎます(壊れたファイルです)\n">()), false);
}

}  // namespace kestrode
