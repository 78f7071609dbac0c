#include "decode/header.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "decode/decoder.h"
#include "elements/wrap.h"
#include "driver/context.h"
#include "driver/fatal.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

// The legacy message names no reason; a UTF-8 terminal gets one. `error`
// is an errno value, or 0 for a file that is no regular file.
[[noreturn]] void fail_open(const Context& ctx, const std::string& path, int error) {
    if (!ctx.utf8_messages)
        throw FatalError(std::string(sj<"! ">()), path, std::string(sj<" がオープン出来ません\n">()), true);
    if (error == EISDIR)
        throw FatalError(std::string(sj<"! ">()), path,
                         std::string(sj<" はディレクトリです (--output-dir DIR ... で中の図形を変換します)\n">()), false);
    std::string reason = error == 0 ? std::string(sj<"通常のファイルではありません">()) : reason_of(error);
    throw FatalError(std::string(sj<"! ">()), path, std::string(sj<" がオープン出来ません (">()) + reason + ")\n",
                     false);
}

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Cuts a title to its buffer without leaving half a two-byte character.
std::string cut_title(std::string title) {
    if (title.size() <= kTitleLimit) return title;
    std::size_t keep = 0;
    while (keep < kTitleLimit) {
        std::size_t step = is_lead_byte(static_cast<unsigned char>(title[keep])) ? 2 : 1;
        if (keep + step > kTitleLimit) break;
        keep += step;
    }
    title.resize(keep);
    return title;
}

}  // namespace

std::string base_name_of(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name without any "." gets ".DRH"; drawings copied off old media often
// have lower-case names, so ".drh" is taken when only that file exists.
// For a UTF-8 terminal a directory keeps its name when neither file
// exists, so that the message names what was typed.
static std::string input_path_of(const std::string& drawing_name, bool utf8_messages) {
    if (drawing_name.find('.') != std::string::npos) return drawing_name;
    std::string upper = drawing_name + ".DRH";
    std::string lower = drawing_name + ".drh";
    struct stat st {};
    if (::stat(upper.c_str(), &st) != 0 && errno == ENOENT) {
        if (::stat(lower.c_str(), &st) == 0) return lower;
        if (utf8_messages && ::stat(drawing_name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return drawing_name;
    }
    return upper;
}

void open_drawing(Decoder& dec, const std::string& drawing_name) {
    Context& ctx = dec.ctx;
    ctx.input_path = input_path_of(drawing_name, ctx.utf8_messages);

    // Without blocking: a pipe named like a drawing must not hang the run.
    int fd = ::open(ctx.input_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail_open(ctx, ctx.input_path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        fail_open(ctx, ctx.input_path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail_open(ctx, ctx.input_path, S_ISDIR(st.st_mode) ? EISDIR : 0);
    }
    // Read, not mapped: a mapped file that another process cuts short while
    // it is converted would end the run with a bus error.
    DrawingReader input;
    try {
        input = DrawingReader(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        fail_out_of_memory();
    }
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(st.st_size)) {
        ssize_t n = ::read(fd, input.storage() + got, static_cast<std::size_t>(st.st_size) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            fail_open(ctx, ctx.input_path, error);
        }
        if (n == 0) break;  // the file shrank while it was read
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    input.truncate(got);
    dec.input = std::move(input);
    ctx.input_device = static_cast<uint64_t>(st.st_dev);
    ctx.input_inode = static_cast<uint64_t>(st.st_ino);
    ctx.input_identity_known = true;
    ctx.base_name = base_name_of(ctx.input_path);
}

unsigned char* DrawingReader::allocate(std::size_t size) {
    constexpr std::size_t huge = std::size_t{2} << 20;
    void* p = nullptr;
    if (size >= huge) {
        std::size_t rounded = (size + huge - 1) / huge * huge;
        p = std::aligned_alloc(huge, rounded);
        if (p != nullptr) ::madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(size > 0 ? size : 1);
    }
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<unsigned char*>(p);
}

void read_header(Decoder& dec) {
    DrawingReader& in = dec.input;
    in.seek(14);
    for (char expected : std::string_view("V01.00")) {
        if (in.byte() != static_cast<unsigned char>(expected))
            throw FatalError(std::string(sj<"! 花子 Ver1 以外は処理できません\n">()), true);
    }
    DrawingHeader& h = dec.header;
    in.seek(32);
    h.element_count = in.word();
    in.seek(34);
    h.directory_offset = in.word();
    in.seek(64);
    h.unit = in.word();

    in.seek(476);
    std::string title;
    for (int c = in.byte(); c > 0; c = in.byte()) {
        title += static_cast<char>(c);
        if (title.size() > kTitleLimit) break;
    }
    h.title = cut_title(std::move(title));

    // The directory offset is taken as unsigned, so directories past 32 KB work.
    h.data_base = wrap32(int64_t{static_cast<uint16_t>(h.directory_offset)} + 12 * int64_t{h.element_count});

    if (h.unit == 0)
        throw FatalError(std::string(sj<"! 図形の単位(unit)が 0 です\n">()), true);
}

void read_directory(Decoder& dec) {
    DrawingReader& in = dec.input;
    const DrawingHeader& h = dec.header;
    dec.top_level.clear();
    if (h.element_count <= 0) return;
    dec.top_level.resize(static_cast<std::size_t>(h.element_count));
    in.seek(static_cast<uint16_t>(h.directory_offset));
    for (ElementEntry& e : dec.top_level) {
        uint32_t low = in.uword();
        uint32_t high = in.uword();
        e.record_offset = wrap32(int64_t{h.data_base} + low + 65536 * int64_t{high});
        e.xmin = in.word();
        e.xmax = in.word();
        e.ymin = in.word();
        e.ymax = in.word();
    }
}

}  // namespace kestrode
