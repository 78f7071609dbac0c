// Half-width katakana and the sound marks they join come out as the
// full-width characters would: through the fast rows and the slow way, in
// the file and near its end, in either encoding, and a mark behind the
// counted text stays out of it.
#include "writers/tikz/text_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/output.h"
#include "text/charset.h"
#include "text/sjis.h"

namespace kestrode {
namespace {

std::string u(std::string_view s) { return std::string(s); }

// The forms of each text in turn, through one table, so that later texts
// meet the rows the earlier ones made.
std::vector<std::string> put_all(bool utf8, const std::vector<std::pair<std::string, uint32_t>>& texts) {
    Cp932ToUtf8 charset;
    TikzTextForms forms(false, utf8 ? &charset : nullptr);
    std::vector<std::string> out;
    for (const auto& [file, length] : texts) {
        std::string text;
        {
            Writer w(&text);
            forms.put(w, TextBytes{reinterpret_cast<const unsigned char*>(file.data()),
                                   static_cast<int64_t>(file.size()), 0, length});
            w.flush();
        }
        out.push_back(text);
    }
    return out;
}

TEST(TikzTextForms, KatakanaJoinTheirSoundMarks) {
    const std::string half = "\xBA\xDD\xCB\xDF\xAD\xB0\xC0 \xB6\xDE\xB6\xDF\xB1\xDE\xB3\xDE";
    const std::string full = u(sj<"コンピュータ ガカ゜ア゛ヴ">());
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Shift-JIS");
        // In the file (a byte behind the text) and running past its end;
        // each twice, the second time from the rows the first made; then ｶ
        // before a letter and before a mark behind the text, whose row then
        // holds ｶ for every byte after it but the marks.
        const auto got = put_all(utf8, {{half + "x", uint32_t(half.size())},
                                        {half + "x", uint32_t(half.size())},
                                        {half, uint32_t(half.size() + 1)},
                                        {half, uint32_t(half.size() + 1)},
                                        {"\xB6" "A\xB6\xDE", 2},
                                        {"\xB6\xDE", 2},
                                        {"\xB6\xDE", 1}});
        const auto want = put_all(utf8, {{full + "x", uint32_t(full.size())},
                                         {full, uint32_t(full.size() + 1)},
                                         {u(sj<"カ">()) + "A", 3},
                                         {u(sj<"ガ">()), 2},
                                         {u(sj<"カ">()), 2}});
        EXPECT_EQ(got[0], want[0]);
        EXPECT_EQ(got[1], want[0]);
        EXPECT_EQ(got[2], want[1]);
        EXPECT_EQ(got[3], want[1]);
        EXPECT_EQ(got[4], want[2]);
        EXPECT_EQ(got[5], want[3]);
        EXPECT_EQ(got[6], want[4]);
    }
}

}  // namespace
}  // namespace kestrode
