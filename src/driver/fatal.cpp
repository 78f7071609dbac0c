/*
 * Turns an errno value into a bare phrase, without punctuation or a newline, so that a caller can
 * set it inside its own message, as the writer does between parentheses after a failed write.
 */
#include <cerrno>
#include <cstring>

#include "driver/fatal.h"
#include "text/sjis.h"

namespace kestrode {

std::string reason_of(int error) {
    switch (error) {
        case ENOENT: return std::string(sj<"ファイルがありません">());
        case EACCES:
        case EPERM: return std::string(sj<"権限がありません">());
        case EISDIR: return std::string(sj<"ディレクトリです">());
        case ENOTDIR: return std::string(sj<"途中の名前がディレクトリではありません">());
        case ENAMETOOLONG: return std::string(sj<"名前が長すぎます">());
        case ELOOP: return std::string(sj<"シンボリックリンクが多すぎます">());
        case ENOSPC: return std::string(sj<"ディスクに空きがありません">());
        case EDQUOT: return std::string(sj<"ディスクの割り当てを超えました">());
        case EROFS: return std::string(sj<"読み出し専用のファイルシステムです">());
        case EIO: return std::string(sj<"入出力エラーです">());
        case EFBIG: return std::string(sj<"ファイルが大きすぎます">());
        // The process's own limit and the system-wide one read the same to the user.
        case EMFILE:
        case ENFILE: return std::string(sj<"開いているファイルが多すぎます">());
        default: return std::strerror(error);  // the C locale's words: ASCII
    }
}

}  // namespace kestrode
