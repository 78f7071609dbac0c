// The messages' character set: Shift-JIS only when the locale says so, by
// its name (installed or not) or by the codeset of an installed locale;
// UTF-8 in every other case. The conversion's own output never changes.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "driver/locale.h"
#include "harness.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::message_charset;
using kestrode::MessageCharset;
using kestrode::sj;

namespace {

constexpr auto utf8 = MessageCharset::utf8;
constexpr auto sjis = MessageCharset::sjis;

TEST(Locale, CharsetOfTheVariables) {
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        MessageCharset expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, utf8},  // no locale at all
        {"C", nullptr, nullptr, utf8},
        {"POSIX", nullptr, nullptr, utf8},
        {"C.UTF-8", nullptr, nullptr, utf8},
        {nullptr, nullptr, "ja_JP.UTF-8", utf8},  // not installed
        {nullptr, nullptr, "ja_JP.eucJP", utf8},
        {nullptr, nullptr, "SJIS", utf8},  // a name, not a codeset
        // Shift-JIS by the name, installed or not.
        {nullptr, nullptr, "ja_JP.SJIS", sjis},
        {nullptr, nullptr, "ja_JP.sjis", sjis},
        {nullptr, nullptr, "ja_JP.Shift_JIS", sjis},
        {nullptr, nullptr, "ja_JP.CP932", sjis},
        {nullptr, nullptr, "ja_JP.PCK", sjis},
        {nullptr, nullptr, "ja_JP.SJIS@kana", sjis},
        // The first variable set counts; an empty one is unset.
        {"C.UTF-8", nullptr, "ja_JP.SJIS", utf8},
        {"", "ja_JP.SJIS", "C", sjis},
        {"", "", "ja_JP.SJIS", sjis},
        {"ja_JP.SJIS", "C.UTF-8", "C.UTF-8", sjis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(message_charset(c.lc_all, c.lc_ctype, c.lang), c.expected);
        // The program's own locale is untouched.
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    }
}

// A locale whose name says nothing, compiled here with the Shift-JIS
// character map, counts by its codeset.
TEST(Locale, InstalledShiftJisLocaleByItsCodeset) {
    ScratchDir dir;
    // Shift-JIS is not ASCII-compatible: localedef warns (status 1) and makes it all the same.
    std::string command = "localedef -c -i ja_JP -f SHIFT_JIS '" + dir.file("kanji") + "' >/dev/null 2>&1";
    [[maybe_unused]] int status = std::system(command.c_str());
    ASSERT_TRUE(dir.exists("kanji")) << "localedef and the package locales are needed";
    RunResult legacy = run_binary({}, dir.path(), "", {"LOCPATH=" + dir.path(), "LC_ALL=kanji"});
    RunResult by_name = run_binary({}, dir.path(), "", {});
    EXPECT_EQ(legacy.status, 1);
    EXPECT_EQ(legacy.err, by_name.err);
    EXPECT_EQ(legacy.err.rfind(sj<"! DRHfile を指定して下さい\n">(), 0), 0u);
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    EXPECT_EQ(message_charset("kanji", nullptr, nullptr), sjis);
    ::unsetenv("LOCPATH");
}

// A converted drawing is Shift-JIS TeX whatever the locale.
TEST(Locale, ConversionOutputUnchanged) {
    ScratchDir dir;
    DrawingBuilder b;
    b.title = std::string(sj<"表示">());
    b.add(text({0, 0, 400, 100}, 0, std::string(sj<"図形">())));
    b.write(dir.file("T.DRH"));
    RunResult legacy = run_binary({"T.DRH"}, dir.path());
    RunResult utf8_run = run_binary({"T.DRH"}, dir.path(), "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(legacy.status, 0) << legacy.err;
    EXPECT_NE(legacy.out.find(sj<"図形">()), std::string::npos);
    EXPECT_EQ(utf8_run.out, legacy.out);
    EXPECT_EQ(utf8_run.err, "");
}

}  // namespace
