// Converting a character at a time, through the table, gives what the
// whole text gives through the converter and the escaper at once.
#include "writers/svg/text_chars.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/output.h"
#include "text/charset.h"
#include "text/escape.h"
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

TEST(TextChars, EqualsTheWholeTextConverted) {
    // Every single byte that is no control, then every lead byte with every
    // trail, valid or not, twice over so that the second time comes from
    // the table; and XML's special characters.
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
    Cp932ToUtf8 charset;
    TextChars chars(charset);
    std::string out;
    {
        Writer w(&out);
        chars.put(w, text);
        w.flush();
    }
    EXPECT_EQ(out, whole(text));
}

}  // namespace
}  // namespace kestrode::svg
