// Numbers as the writer formats them, against the standard library.
#include <gtest/gtest.h>

#include <string>

#include "driver/output.h"

using namespace kestrode;

TEST(WriterNumbers, EverySixteenBitValue) {
    std::string text, expected;
    Writer out(&text);
    for (int v = -32768; v <= 32767; ++v) {
        // Alone and among other parts, which take the unchecked path.
        out.put(static_cast<int16_t>(v));
        out.line(" <", static_cast<int16_t>(v), ">", v, "\n");
        std::string digits = std::to_string(v);
        expected += digits + " <" + digits + ">" + digits + "\n";
    }
    out.put(long{-2147483648L});
    expected += "-2147483648";
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(text, expected);
}
