#include "writers/svg/text_chars.h"

#include <cstring>

#include "driver/output.h"
#include "text/charset.h"
#include "text/escape.h"
#include "text/text_units.h"

namespace kestrode::svg {

const TextChars::Entry& TextChars::entry(unsigned code, std::string_view sjis) {
    std::unique_ptr<Block>& block = blocks_[code >> 8];
    if (!block) block = std::make_unique<Block>();  // zeroed: nothing known
    Entry& e = (*block)[code & 255];
    if (e.known) return e;
    utf8_.clear();
    charset_.append(utf8_, sjis);
    escaped_.clear();
    append_xml_escaped(escaped_, utf8_);
    // At most U+FFFD and an escaped byte: 8 bytes, within the entry.
    std::size_t n = escaped_.size() < sizeof e.bytes ? escaped_.size() : sizeof e.bytes;
    std::memcpy(e.bytes, escaped_.data(), n);
    e.size = static_cast<uint8_t>(n);
    e.known = true;
    return e;
}

void TextChars::put(Writer& out, std::string_view s) {
    constexpr std::size_t kChunk = Writer::kRoomLimit / sizeof(Entry::bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t size = s.size();
    std::size_t i = 0;
    while (i < size) {
        // Room for the longest form of every character of a chunk.
        char* o = out.room(Writer::kRoomLimit);
        const std::size_t stop = size - i > kChunk ? i + kChunk : size;
        while (i < stop) {
            unsigned b = p[i];
            bool pair = is_sjis_lead(static_cast<unsigned char>(b)) && i + 1 < size;
            unsigned code = pair ? b << 8 | p[i + 1] : b;
            const Block* block = blocks_[code >> 8].get();
            const Entry* e = block ? &(*block)[code & 255] : nullptr;
            if (e == nullptr || !e->known) [[unlikely]]
                e = &entry(code, s.substr(i, pair ? 2 : 1));
            std::memcpy(o, e->bytes, sizeof e->bytes);
            o += e->size;
            i += pair ? 2 : 1;
        }
        out.commit(o);
    }
}

}  // namespace kestrode::svg
