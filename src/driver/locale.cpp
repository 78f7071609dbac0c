#include "driver/locale.h"

#include <clocale>
#include <langinfo.h>
#include <string>
#include <strings.h>

namespace kestrode {

bool locale_is_utf8() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current != nullptr ? current : "C";
    if (std::setlocale(LC_CTYPE, "") == nullptr) return false;  // an unknown locale acts as C
    const char* codeset = ::nl_langinfo(CODESET);
    bool utf8 = codeset != nullptr &&
                (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

}  // namespace kestrode
