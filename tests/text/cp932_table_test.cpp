// The WebAssembly build's code page 932 table, as the build writes it from
// iconv, against glibc's CP932 converter asked afresh for every code.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

#include "text/cp932_table.h"

namespace kestrode {
namespace {

bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The code's one character by iconv to UTF-8 and back by hand, kCp932NoChar for none.
uint16_t answer(iconv_t cd, const unsigned char* code, std::size_t size) {
    char in_bytes[2] = {static_cast<char>(code[0]), static_cast<char>(size > 1 ? code[1] : 0)};
    unsigned char out_bytes[8];
    char* in = in_bytes;
    char* out = reinterpret_cast<char*>(out_bytes);
    std::size_t in_left = size, out_left = sizeof out_bytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
        return kCp932NoChar;
    const auto n = reinterpret_cast<unsigned char*>(out) - out_bytes;
    const unsigned char* u = out_bytes;
    if (n == 1) return u[0];
    if (n == 2) return static_cast<uint16_t>((u[0] & 0x1F) << 6 | (u[1] & 0x3F));
    if (n == 3) return static_cast<uint16_t>((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
    return kCp932NoChar;
}

TEST(Cp932Table, EveryCodeAsIconvAnswers) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int characters = 0;
    for (unsigned b = 0; b < 256; ++b) {
        unsigned char c = static_cast<unsigned char>(b);
        uint16_t want = is_lead(b) ? kCp932NoChar : answer(cd, &c, 1);
        EXPECT_EQ(kCp932Rows[60][b], want) << std::hex << "single byte 0x" << b;
    }
    for (unsigned r = 0; r < 60; ++r) {
        const unsigned lead = r < 31 ? 0x81 + r : 0xE0 + (r - 31);
        for (unsigned trail = 0; trail < 256; ++trail) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            uint16_t want = trail >= 0x40 && trail <= 0xFC && trail != 0x7F ? answer(cd, pair, 2) : kCp932NoChar;
            EXPECT_EQ(kCp932Rows[r][trail], want) << std::hex << "pair 0x" << lead << trail;
            characters += want != kCp932NoChar;
        }
    }
    iconv_close(cd);
    // The NEC row 0x87 and the IBM rows 0xFA-0xFC are in; 0xF0-0xF9 (user
    // defined) map into the private use area.
    EXPECT_EQ(kCp932Rows[0x87 - 0x81][0x40], 0x2460);  // ①
    EXPECT_EQ(kCp932Rows[0xFA - 0xE0 + 31][0x40], 0x2170);  // ⅰ
    EXPECT_EQ(kCp932Rows[0xF0 - 0xE0 + 31][0x40], 0xE000);
    EXPECT_GT(characters, 9500);  // not a table of a few rows
}

}  // namespace
}  // namespace kestrode
