// Literal texts are valid TeX whatever their bytes: texts made of every
// byte value, each after every other, through the path a writer takes
// (the text's characters, UTF-8 where the document is UTF-8, escaping),
// typeset without an error by each engine; and the characters TeX treats
// specially print as typed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "harness.h"
#include "process.h"
#include "render.h"
#include "text/charset.h"
#include "text/escape.h"
#include "text/text_units.h"

namespace kestrode::e2e {
namespace {

// One text as a writer writes it with --plain-text. Line breaks are the
// writer's own affair; here they are spaces.
std::string literal(const std::string& bytes, bool sjis) {
    TextBytes t{reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()), 0,
                static_cast<uint32_t>(bytes.size())};
    std::string units;
    decode_text(t, units);
    std::string text = units;
    if (!sjis) {
        text.clear();
        Cp932ToUtf8 convert(kTexReplacementUtf8);
        convert.append(text, units);
    }
    std::string out;
    append_tex_escaped(out, text, sjis);
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

std::string preamble(TexRoute route) {
    switch (route) {
        case TexRoute::platex_dvipdfmx: return "\\documentclass{jarticle}\n";
        case TexRoute::uplatex_dvipdfmx: return "\\documentclass{ujarticle}\n";
        case TexRoute::pdflatex: return "\\documentclass{article}\n";
        default: return "\\documentclass{article}\n\\usepackage{luatexja}\n";
    }
}

// A box for each first byte, holding that byte before every byte value:
// every lead byte meets every trail, control and special after it. A byte
// that closed a group early, began a command or broke the paragraph would
// stop TeX with an error.
std::string every_byte_document(TexRoute route, int highest) {
    bool sjis = shift_jis(route);
    std::string doc = preamble(route) + "\\begin{document}\n";
    for (int first = 0; first <= highest; ++first) {
        std::string bytes;
        for (int second = 0; second <= highest; ++second) {
            bytes += static_cast<char>(first);
            bytes += static_cast<char>(second);
            bytes += ' ';
        }
        doc += "\\noindent\\makebox[0pt][l]{" + literal(bytes, sjis) + "}\\par\n";
    }
    return doc + "\\end{document}\n";
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PlainTextTex : public ::testing::TestWithParam<TexRoute> {};

TEST_P(PlainTextTex, EveryByteTypesets) {
    TexRoute route = GetParam();
    // pdfLaTeX is for drawings of ASCII texts only.
    int highest = route == TexRoute::pdflatex ? 0x7F : 0xFF;
    testing::ScratchDir dir;
    write_file(dir.file("bytes.tex"), every_byte_document(route, highest));
    EXPECT_NO_THROW(typeset_document(dir.path(), "bytes.tex", route, 20));
}

INSTANTIATE_TEST_SUITE_P(Routes, PlainTextTex,
                         ::testing::Values(TexRoute::lualatex, TexRoute::pdflatex, TexRoute::uplatex_dvipdfmx,
                                           TexRoute::platex_dvipdfmx),
                         [](const auto& info) { return route_name(info.param); });

// Read back from the PDF: what was typed is what prints.
TEST(PlainTextTex, SpecialsPrintAsTyped) {
    const std::string typed = "50% A&B #1 $2 x_1 {a} ~c ^d \\par e<f>g|h";
    testing::ScratchDir dir;
    write_file(dir.file("typed.tex"), preamble(TexRoute::lualatex) + "\\begin{document}\n\\makebox{" +
                                          literal(typed, false) + "}\n\\end{document}\n");
    typeset_document(dir.path(), "typed.tex", TexRoute::lualatex, 20);
    ToolResult text = run_tool({"pdftotext", "typed.pdf", "-"}, {dir.path(), {}, 60});
    ASSERT_TRUE(text.ok()) << text.describe();
    EXPECT_NE(text.out.find(typed), std::string::npos) << text.out;
}

}  // namespace
}  // namespace kestrode::e2e
