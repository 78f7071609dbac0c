// The header, the directory and broken files of every kind.
#include <gtest/gtest.h>

#include "driver/context.h"
#include "driver/fatal.h"
#include "decode/header.h"
#include "harness.h"
#include "text/sjis.h"

using namespace kestrode;
using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

using Loaded = LoneContext;

void load(Loaded& l, const Bytes& bytes) {
    l.dec.input = DrawingReader(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    read_header(l.dec);
    read_directory(l.dec);
}

const std::string kVersionError(sj<"! 花子 Ver1 以外は処理できません\n">());

}  // namespace

TEST(Header, BaseName) {
    struct Case {
        const char* path;
        const char* base;
    } cases[] = {
        {"FIG.DRH", "FIG.DRH"},
        {"A:FIG.DRH", "A:FIG.DRH"},  // a drive letter is no separator
        {"C:\\DRAW\\FIG.DRH", "FIG.DRH"},
        {"../draw/FIG.DRH", "FIG.DRH"},
        {"a\\b/c", "c"},
    };
    for (const Case& c : cases) EXPECT_EQ(base_name_of(c.path), c.base) << c.path;
}

TEST(Header, VersionMark) {
    struct Case {
        std::string mark;
        bool ok;
    } cases[] = {
        {"V01.00", true}, {"V01.00X", true},  // the byte after the mark is not looked at
        {"V01.01", false}, {"v01.00", false}, {"W01.00", false}, {"V01 00", false},
    };
    for (const Case& c : cases) {
        DrawingBuilder d;
        d.version_mark = c.mark;
        RunResult r = convert(d.bytes(), {"-i"});
        EXPECT_EQ(r.status, c.ok ? 0 : 1) << c.mark;
        EXPECT_EQ(r.err.rfind(kVersionError, 0) == 0, !c.ok) << c.mark;
    }
}

TEST(Header, DirectoryEntries) {
    DrawingBuilder d;
    d.add(line(0, 0x11, {0, 0}, {0, 0}), {10, 20, 90, 60});
    d.list_raw(0x8000, {1, 2, 3, 4});       // bit 15 of the low word
    d.list_raw(0x00030002, {-5, -6, -7, -8});  // high word
    Loaded l;
    load(l, d.bytes());
    const DrawingHeader& h = l.dec.header;
    ASSERT_EQ(h.element_count, 3);
    EXPECT_EQ(h.directory_offset, 512);
    EXPECT_EQ(h.unit, 1000);
    EXPECT_EQ(h.data_base, 512 + 36);
    ASSERT_EQ(l.dec.top_level.size(), 3u);
    const ElementEntry& e = l.dec.top_level[0];
    EXPECT_EQ(e.record_offset, 548);
    // Stored as x min, x max, y min, y max; held as x min, y min, x max, y max.
    EXPECT_EQ(e.xmin, 10);
    EXPECT_EQ(e.ymin, 20);
    EXPECT_EQ(e.xmax, 90);
    EXPECT_EQ(e.ymax, 60);
    EXPECT_EQ(l.dec.top_level[1].record_offset, 548 + 0x8000);
    EXPECT_EQ(l.dec.top_level[2].record_offset, 548 + 0x30002);
}

TEST(Header, CountsAndOffsets) {
    // A negative or zero count gives an empty list; the directory is not read.
    for (int16_t count : {0, -1, -32768}) {
        DrawingBuilder d;
        d.element_count = count;
        Loaded l;
        load(l, d.bytes());
        EXPECT_TRUE(l.dec.top_level.empty()) << count;
        EXPECT_EQ(l.dec.header.data_base, 512 + 12 * count);
    }
    // A directory past 32 KB (bit 15 of its offset set) is read where it lies.
    DrawingBuilder far;
    far.directory_offset = static_cast<int16_t>(0x9000);
    far.add(line(0, 0x11, {0, 0}, {5, 5}), {0, 0, 5, 5});
    RunResult r = convert(far.bytes(), {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, summary("T.DRH", "", 1, 0, 0, 10, 10) +
                         "\t\\special{pn 6}%\n\t\\special{pa 0 0}%\n\t\\special{pa 10 10}%\n\t\\special{fp}%\n");
}

TEST(Header, Title) {
    std::string kanji(sj<"表">());  // two bytes
    struct Case {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"Plan", "Plan"},
        {std::string(93, 'a'), std::string(93, 'a')},
        {std::string(200, 'b'), std::string(93, 'b')},  // cut to its 94-byte buffer
        // A cut through a two-byte character drops its lead byte too.
        {std::string(92, 'c') + kanji + "d", std::string(92, 'c')},
        {std::string(91, 'c') + kanji + "d", std::string(91, 'c') + kanji},
    };
    for (const Case& c : cases) {
        DrawingBuilder d;
        d.title = c.stored;
        Loaded l;
        load(l, d.bytes());
        EXPECT_EQ(l.dec.header.title, c.shown) << c.stored.size();
    }
    // The end of the file ends a title too.
    Bytes cut = DrawingBuilder{}.bytes();
    cut.resize(476);
    cut.insert(cut.end(), {'E', 'n', 'd'});
    Loaded l;
    load(l, cut);
    EXPECT_EQ(l.dec.header.title, "End");
}

TEST(Header, EveryTruncationEndsCleanlyAndIsTold) {
    DrawingBuilder d;
    d.title = "cut";
    d.add(line(0, attrs(1, 1), {0, 0}, {100, 100}), {0, 0, 100, 100});
    d.add(polyline(1, attrs(2, 0), {{0, 0}, {50, 0}, {50, 50}}), {0, 0, 50, 50});
    uint32_t o = d.place(outline({{0, 0}, {10, 0}, {10, 10}}));
    d.add(point(0, attrs(0, 0), 5, 5), {5, 5, 5, 5});
    uint32_t child = d.place(arc(0, attrs(0, 0), {20, 20}, 10, 5, 0, 90, 30));
    d.list(d.place_group({child}), {10, 15, 30, 25});
    d.list(d.place_fill(3, attrs(4, 0), {o}), {0, 0, 10, 10});
    d.add(text({0, 0, 100, 20}, 0, "abc"), {0, 0, 100, 20});
    d.add(image({0, 0, 16, 16}, 8, 2, pack(Bytes(6, 0x55))), {0, 0, 16, 16});
    Bytes full = d.bytes();
    const std::string invalid_value(sj<" に関して不正な値が指定されました(">());
    const std::string image_size(sj<"! イメージの大きさが不正です(">());
    const std::string zero_unit(sj<"! 図形の単位(unit)が 0 です\n">());
    for (std::size_t size = 0; size <= full.size(); ++size) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        ScratchDir dir;
        RunResult r = convert(dir, cut, {"-c", "-m"});
        // Every cut that gets past the version mark is told; the whole file,
        // and one without the pad byte behind the last record, read nothing
        // outside.
        std::vector<std::string> warnings = take_warnings(r.err);
        EXPECT_EQ(warnings.empty(), size < 20 || size + 1 >= full.size()) << size;
        if (r.status == 0) {
            // An image cut within its size reads -1 there and is refused.
            EXPECT_TRUE(r.err.empty() || r.err.rfind(image_size, 0) == 0) << size;
            continue;
        }
        ASSERT_EQ(r.status, 1) << size;
        bool known = r.err.rfind(kVersionError, 0) == 0 || r.err.rfind(zero_unit, 0) == 0 ||
                     (r.err.rfind("! ", 0) == 0 && r.err.find(invalid_value) != std::string::npos);
        EXPECT_TRUE(known) << size;
        if (size < 20) {
            EXPECT_EQ(r.err.rfind(kVersionError, 0), 0u) << size;
        }
    }
}
