#include "driver/locale.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>

namespace kestrode {

namespace {

// Upper case, without '-' and '_': "Shift_JIS", "shift-jis" and "SHIFTJIS" compare equal.
std::string folded(std::string_view s) {
    std::string f;
    for (char c : s) {
        if (c == '-' || c == '_') continue;
        f += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return f;
}

bool is_shift_jis_codeset(std::string_view codeset) {
    std::string f = folded(codeset);
    return f == "SJIS" || f == "SHIFTJIS" || f == "CP932" || f == "PCK" || f == "WINDOWS31J" || f == "MSKANJI";
}

const char* first_set(const char* lc_all, const char* lc_ctype, const char* lang) {
    for (const char* v : {lc_all, lc_ctype, lang})
        if (v != nullptr && *v != '\0') return v;
    return nullptr;
}

// The codeset of an installed locale, or empty when it is not installed.
std::string installed_codeset(const char* name) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current != nullptr ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, name) != nullptr) {
        const char* c = ::nl_langinfo(CODESET);
        if (c != nullptr) codeset = c;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return codeset;
}

}  // namespace

bool names_shift_jis(std::string_view locale_name) {
    std::size_t dot = locale_name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = locale_name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));  // "ja_JP.SJIS@modifier"
    return is_shift_jis_codeset(codeset);
}

MessageCharset message_charset(const char* lc_all, const char* lc_ctype, const char* lang) {
    const char* name = first_set(lc_all, lc_ctype, lang);
    if (name == nullptr) return MessageCharset::utf8;
    if (names_shift_jis(name)) return MessageCharset::sjis;
    // An alias such as "japanese" says nothing by its name; the installed
    // locale it stands for does.
    if (is_shift_jis_codeset(installed_codeset(name))) return MessageCharset::sjis;
    return MessageCharset::utf8;
}

MessageCharset message_charset_of_environment() {
    return message_charset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

}  // namespace kestrode
