// The character set of the user's locale, which decides the messages'
// encoding: UTF-8 for a UTF-8 locale, Shift-JIS for every other one.
#pragma once

namespace kestrode {

// Whether the locale the environment names (LC_ALL, LC_CTYPE, LANG) uses
// UTF-8. The program's own locale is left as it was, so that nothing else
// starts to depend on the environment.
bool locale_is_utf8();

}  // namespace kestrode
