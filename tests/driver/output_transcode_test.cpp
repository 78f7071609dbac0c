// A writer that converts its Shift-JIS to UTF-8 as the buffer goes out:
// characters split between two buffers, blocks that bypass the buffer, and
// turning the conversion on and off in the middle.
#include <gtest/gtest.h>

#include <string>

#include "driver/output.h"
#include "text/sjis.h"

using kestrode::Writer;

namespace {

const std::string kA(kestrode::sj<"あ">());
const std::string kAUtf8 = "あ";
const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

TEST(WriterTranscode, Message) {
    std::string sink;
    Writer w(&sink);
    w.transcode_from_sjis(true);
    w.line("! ", std::string("T.DRH"), kestrode::sj<" がオープン\n">());
    w.put(int16_t{-12});
    w.flush();
    EXPECT_EQ(sink, "! T.DRH がオープン\n-12");
}

// One byte, then two-byte characters written byte by byte: every buffer
// boundary falls between a lead and its trail.
TEST(WriterTranscode, LeadSplitBetweenBuffers) {
    std::string sink;
    Writer w(&sink);
    w.transcode_from_sjis(true);
    std::string in = "a", expected = "a";
    in += repeat(kA, 300000);
    expected += repeat(kAUtf8, 300000);
    for (char c : in) w.put(c);
    w.flush();
    EXPECT_EQ(sink, expected);
}

// A trail byte with the value of a lead at the end of a buffer is no lead.
TEST(WriterTranscode, TrailThatLooksLikeLead) {
    std::string sink;
    Writer w(&sink);
    w.transcode_from_sjis(true);
    std::string in = repeat(std::string("\x81\x81"), 200000) + kA;  // ＝ is 0x81 0x81
    for (char c : in) w.put(c);
    w.flush();
    EXPECT_EQ(sink, repeat("＝", 200000) + kAUtf8);
}

TEST(WriterTranscode, LargeBlockEndingInLead) {
    std::string sink;
    Writer w(&sink);
    w.transcode_from_sjis(true);
    w.put(repeat(kA, 300000) + "\x82");
    w.put("\xA0" "b");
    w.flush();
    EXPECT_EQ(sink, repeat(kAUtf8, 300001) + "b");
}

// A flush writes out everything: a lead with nothing after it is no character.
TEST(WriterTranscode, FlushEndsADanglingLead) {
    std::string sink;
    Writer w(&sink);
    w.transcode_from_sjis(true);
    w.put("x\x82");
    EXPECT_TRUE(w.flush());
    w.put("\xA0");
    w.flush();
    EXPECT_EQ(sink, "x" + kBad + kBad);
}

// A name the user typed is in the terminal's encoding already.
TEST(WriterTranscode, VerbatimName) {
    const std::string name = "図形.DRH";  // UTF-8
    std::string converted, plain;
    {
        Writer w(&converted);
        w.transcode_from_sjis(true);
        w.put("! ");
        w.put_verbatim(name);
        w.put(kestrode::sj<" がオープン\n">());
        w.flush();
    }
    {
        Writer w(&plain);
        w.put("! ");
        w.put_verbatim(name);
        w.put(kestrode::sj<" がオープン\n">());
        w.flush();
    }
    EXPECT_EQ(converted, "! 図形.DRH がオープン\n");
    EXPECT_EQ(plain, "! " + name + std::string(kestrode::sj<" がオープン\n">()));
}

TEST(WriterTranscode, OnAndOff) {
    std::string sink;
    Writer w(&sink);
    w.put(kA);
    w.transcode_from_sjis(true);
    EXPECT_TRUE(w.transcoding());
    w.put(kA);
    w.transcode_from_sjis(false);
    w.put(kA);
    w.flush();
    EXPECT_EQ(sink, kA + kAUtf8 + kA);
    EXPECT_EQ(w.bytes_written(), sink.size());
}

}  // namespace
