// Converting a character at a time, through the table, gives what the
// whole text gives through the converter and the escaper at once; and the
// lines laid out in one pass over the file's bytes are those of the
// decoded text.
#include "writers/svg/text_chars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/output.h"
#include "text/charset.h"
#include "text/escape.h"
#include "text/sjis.h"
#include "text/text_units.h"

namespace kestrode::svg {
namespace {

std::string whole(std::string_view sjis) {
    Cp932ToUtf8 charset;
    std::string utf8, escaped;
    charset.append(utf8, sjis);
    append_xml_escaped(escaped, utf8);
    return escaped;
}

// `text` as a window in a file: wholly inside it, or running one byte past
// its end (read from the decoded bytes).
struct Window {
    std::string file;
    TextBytes bytes;
    Window(const std::string& text, bool inside) : file(text + (inside ? "x" : "")) {
        bytes.file = reinterpret_cast<const unsigned char*>(file.data());
        bytes.file_size = static_cast<int64_t>(file.size());
        bytes.length = static_cast<uint32_t>(text.size() + (inside ? 0 : 1));
    }
    std::string decoded() const {
        std::string d;
        decode_text(bytes, d, SoundMarks::joined);
        return d;
    }
};

TEST(TextChars, EqualsTheWholeTextConverted) {
    // Every single byte that is no control (half-width katakana widened),
    // then every lead byte with every trail, valid or not, twice over so
    // that the second time comes from the table; and XML's special characters.
    std::string text = "a<b>&\"'";
    for (int b = 0x20; b < 256; ++b)
        if (!is_sjis_lead(static_cast<unsigned char>(b))) text += static_cast<char>(b);
    for (int round = 0; round < 2; ++round)
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!is_sjis_lead(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0; trail < 256; ++trail) {
                text += static_cast<char>(lead);
                text += static_cast<char>(trail);
            }
        }
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside the file" : "past its end");
        const Window w(text, inside);
        std::string decoded = w.decoded();
        Cp932ToUtf8 charset;
        TextChars chars(charset);
        std::string room;
        std::vector<TextLine> lines;
        // A box too narrow to wrap: one line, the end of the file a break after it.
        chars.lay_out(w.bytes, 0, lines, room);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(chars.laid_out().substr(lines[0].begin, lines[0].end - lines[0].begin),
                  whole(inside ? decoded : decoded.substr(0, decoded.size() - 1)));
        // One line: every 0x0A byte goes, a trail too, and what is left pairs anew.
        std::string out;
        {
            Writer writer(&out);
            chars.put_line(writer, w.bytes, room);
            writer.flush();
        }
        std::erase(decoded, '\n');
        EXPECT_EQ(out, whole(decoded));
    }
}

TEST(TextChars, LaysOutTheLinesOfTheDecodedText) {
    // Half-width katakana are full-width once widened, and joined with the
    // sound marks they take; control runs break paragraphs, a lead byte
    // takes a control byte as its trail.
    const std::string text =
        "ab cd\x01\x02\xB1\xB2\xB3 ef gh\r\n\r\n\x88\x9F\x81\n<&> ijk lmnop q\xB6\xDE\xB6\xDF\xCE\xDF\xDE\x83\xB6\xDE\xB6\r\xDE\xDF\xB6";
    for (double width : {0.5, 1.5, 2.0, 3.5, 40.0}) {
        for (bool inside : {true, false}) {
            SCOPED_TRACE(testing::Message() << "width " << width << (inside ? " inside" : " past the end"));
            const Window w(text, inside);
            const std::string decoded = w.decoded();
            std::vector<TextLine> expected, lines;
            break_lines(decoded, width, expected);
            Cp932ToUtf8 charset;
            TextChars chars(charset);
            std::string room;
            chars.lay_out(w.bytes, width, lines, room);
            ASSERT_EQ(lines.size(), expected.size());
            for (std::size_t k = 0; k < lines.size(); ++k) {
                EXPECT_EQ(chars.laid_out().substr(lines[k].begin, lines[k].end - lines[k].begin),
                          whole(std::string_view(decoded).substr(expected[k].begin, expected[k].end - expected[k].begin)));
                EXPECT_EQ(lines[k].em, expected[k].em);
            }
        }
    }
}

TEST(TextChars, JoinsKatakanaAndTheirSoundMarks) {
    // ｺﾝﾋﾟｭｰﾀ is コンピュータ, six full-width characters: one line in a box
    // 6 em wide, 12 half ems long.
    const std::string word = "\xBA\xDD\xCB\xDF\xAD\xB0\xC0";
    const std::string full = whole(sj<"コンピュータ">());
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside the file" : "past its end");
        const Window w(word, inside);
        Cp932ToUtf8 charset;
        TextChars chars(charset);
        std::string room;
        std::vector<TextLine> lines;
        chars.lay_out(w.bytes, 6, lines, room);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(chars.laid_out().substr(lines[0].begin, lines[0].end - lines[0].begin), full);
        EXPECT_EQ(lines[0].em, 6);
        EXPECT_EQ(chars.keep_line(w.bytes, room), 12);
        EXPECT_EQ(chars.laid_out(), full);
    }
    // A mark behind the counted text is not the text's.
    const std::string file = "\xCB\xDF";
    const TextBytes ends_at_hi{reinterpret_cast<const unsigned char*>(file.data()), 2, 0, 1};
    Cp932ToUtf8 charset;
    TextChars chars(charset);
    std::string room;
    EXPECT_EQ(chars.keep_line(ends_at_hi, room), 2);
    EXPECT_EQ(chars.laid_out(), whole(sj<"ヒ">()));
}

}  // namespace
}  // namespace kestrode::svg
