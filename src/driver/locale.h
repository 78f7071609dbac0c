// The character set of the user's terminal, which decides the messages'
// encoding. Shift-JIS only when the locale says so; UTF-8 in every other
// case, C, POSIX and no locale at all included, since that is what today's
// terminals show.
#pragma once

#include <string_view>

namespace kestrode {

enum class MessageCharset { utf8, sjis };

// Whether a locale name such as "ja_JP.SJIS" names Shift-JIS by its codeset
// (SJIS, Shift_JIS, CP932, PCK, in any case), installed or not.
bool names_shift_jis(std::string_view locale_name);

// From the values of LC_ALL, LC_CTYPE and LANG (null or empty: unset; the
// first one set counts): Shift-JIS when its name says so, or when it is an
// installed locale whose codeset is Shift-JIS. The program's own locale is
// left as it was, so that nothing else starts to depend on the environment.
MessageCharset message_charset(const char* lc_all, const char* lc_ctype, const char* lang);

// The same from the process's environment.
MessageCharset message_charset_of_environment();

inline bool locale_is_utf8() { return message_charset_of_environment() == MessageCharset::utf8; }

}  // namespace kestrode
