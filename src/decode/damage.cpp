/*
 * Turns the counts gathered in a Damage into Shift-JIS warning lines, one for each kind of damage
 * met, and an empty list when there is none.
 */
#include "decode/damage.h"

#include "text/sjis.h"

namespace kestrode {

std::vector<std::string> damage_warnings(const Damage& d) {
    std::vector<std::string> lines;
    auto add = [&lines](std::string text) {
        lines.push_back(std::string(sj<"警告: ">()) + text);
    };
    if (d.header_cut)
        add(std::string(sj<"ファイルがヘッダーの途中で終わっています(">()) + std::to_string(d.file_size) +
            std::string(sj<" バイト)">()));
    // Both counts stay 0 when the header names no elements, so an empty drawing gets no such line.
    if (d.directory_whole < d.directory_entries)
        add(std::string(sj<"要素の一覧が ">()) + std::to_string(d.directory_entries) +
            std::string(sj<" 項目のうち ">()) + std::to_string(d.directory_whole) +
            std::string(sj<" 項目で途切れています">()));
    if (d.outside > 0)
        add(std::to_string(d.outside) + std::string(sj<" 個の要素がファイルの外にあります">()));
    if (d.cut > 0)
        add(std::to_string(d.cut) + std::string(sj<" 個の要素がファイルの終わりで切れています">()));
    return lines;
}

}  // namespace kestrode
