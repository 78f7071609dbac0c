// Messages follow the locale's character set: UTF-8 under a UTF-8 locale,
// today's Shift-JIS bytes under C and POSIX. The conversion's own output
// never changes.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "driver/locale.h"
#include "harness.h"
#include "text/charset.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;

namespace {

// Sets one variable for the test's lifetime and puts it back after.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Locale, Utf8OrNot) {
    struct Case {
        const char* lc_all;
        bool utf8;
    };
    const Case cases[] = {
        {"C.UTF-8", true}, {"C.utf8", true}, {"C", false}, {"POSIX", false},
        {"xx_NOWHERE.UTF-8", false},  // not installed: the C library acts as C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lc_all);
        EnvVar all("LC_ALL", c.lc_all);
        EXPECT_EQ(kestrode::locale_is_utf8(), c.utf8);
        // The program's own locale is untouched.
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    }
}

std::string to_utf8(std::string_view sjis) {
    kestrode::Cp932ToUtf8 convert;
    std::string out;
    convert.append(out, sjis);
    return out;
}

const std::string kMissing = "! DRHfile を指定して下さい\n";  // UTF-8, as this source is

TEST(Locale, MessagesOfTheBinary) {
    ScratchDir dir;
    RunResult sjis = run_binary({}, dir.path(), "", {"LC_ALL=C"});
    RunResult posix = run_binary({}, dir.path(), "", {"LC_ALL=POSIX"});
    RunResult utf8 = run_binary({}, dir.path(), "", {"LC_ALL=C.UTF-8"});
    RunResult by_lang = run_binary({}, dir.path(), "", {"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"});
    EXPECT_EQ(sjis.status, 1);
    std::string_view missing = sj<"! DRHfile を指定して下さい\n">();
    EXPECT_EQ(sjis.err.substr(0, missing.size()), missing);
    EXPECT_EQ(posix.err, sjis.err);
    EXPECT_EQ(utf8.status, 1);
    EXPECT_EQ(utf8.err.substr(0, kMissing.size()), kMissing);
    // Every word the same, only the encoding differs, banner included.
    EXPECT_EQ(utf8.err, to_utf8(sjis.err));
    EXPECT_NE(utf8.err, sjis.err);
    EXPECT_EQ(by_lang.err, utf8.err);
}

// The usage text asked for goes to standard output in the same encoding.
TEST(Locale, HelpOfTheBinary) {
    ScratchDir dir;
    RunResult sjis = run_binary({"--help"}, dir.path(), "", {"LC_ALL=C"});
    RunResult utf8 = run_binary({"--help"}, dir.path(), "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(sjis.status, 0);
    EXPECT_EQ(utf8.status, 0);
    ASSERT_FALSE(sjis.out.empty());
    EXPECT_EQ(utf8.out, to_utf8(sjis.out));
    EXPECT_NE(utf8.out, sjis.out);
}

// A converted drawing is Shift-JIS TeX whatever the locale.
TEST(Locale, ConversionOutputUnchanged) {
    ScratchDir dir;
    DrawingBuilder b;
    b.title = std::string(sj<"表示">());
    b.add(text({0, 0, 400, 100}, 0, std::string(sj<"図形">())));
    b.write(dir.file("T.DRH"));
    RunResult sjis = run_binary({"T.DRH"}, dir.path(), "", {"LC_ALL=C"});
    RunResult utf8 = run_binary({"T.DRH"}, dir.path(), "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(sjis.status, 0) << sjis.err;
    EXPECT_NE(sjis.out.find(sj<"図形">()), std::string::npos);
    EXPECT_EQ(utf8.out, sjis.out);
    EXPECT_EQ(utf8.err, to_utf8(sjis.err));
}

}  // namespace

// A name as it was typed keeps its bytes in a message; only the message's own
// words follow the locale.
TEST(Locale, TypedNamesKeepTheirBytes) {
    ScratchDir dir;
    const std::string name = "\xE5\x9B\xB3.DRH";  // 図.DRH, typed in a UTF-8 terminal
    RunResult missing = run_binary({name}, dir.path(), "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("! " + name + " \xE3\x81\x8C", 0), 0u) << missing.err;  // "! 図.DRH が"
    RunResult option = run_binary({"-\xE5\x9B\xB3", "F"}, dir.path(), "", {"LC_ALL=C.UTF-8"});
    EXPECT_NE(option.err.find("=> -\xE5\x9B\xB3\n"), std::string::npos) << option.err;
    // Under C the bytes are exactly the Shift-JIS message around the name.
    RunResult c = run_binary({name}, dir.path());
    EXPECT_EQ(c.err.rfind("! " + name + std::string(sj<" がオープン出来ません\n">()), 0), 0u);
}
