#include "writers/svg/text_chars.h"

#include <cstring>

#include "driver/output.h"
#include "driver/stdlib_gaps.h"
#include "text/charset.h"
#include "text/escape.h"
#include "text/text_units.h"

namespace kestrode::svg {

namespace {

constexpr bool is_kana(unsigned b) { return b >= 0xA0 && b <= 0xDF; }

// Bytes of the unit a byte begins: a lead byte takes its trail.
constexpr auto kSteps = [] {
    std::array<uint8_t, 256> steps{};
    for (unsigned b = 0; b < 256; ++b) steps[b] = is_sjis_lead(static_cast<unsigned char>(b)) ? 2 : 1;
    return steps;
}();

// The bytes to read: the window in the file when it lies there, else the
// decoded text. The byte at the end may be read as a trail: it lies in the
// file, or is the string's terminator.
struct Span {
    const unsigned char* p;
    const unsigned char* end;
};

Span span_of(const TextBytes& t, std::string& decoded) {
    if (text_in_file(t)) return {t.file + t.start, t.file + t.start + t.length};
    decoded.clear();
    decode_text(t, decoded, SoundMarks::joined);
    const auto* p = reinterpret_cast<const unsigned char*>(decoded.data());
    return {p, p + decoded.size()};
}

}  // namespace

const TextChars::Block TextChars::kUnknown{};

TextChars::TextChars(Cp932ToUtf8& charset) : charset_(charset) {
    blocks_.fill(&kUnknown);
    rows_.fill(kUnknown.data());
}

const TextChars::Entry& TextChars::learn(unsigned code) {
    const unsigned high = code >> 8, low = code & 255;
    std::unique_ptr<Block>& block = owned_[high];
    if (!block) {
        block = std::make_unique<Block>();  // zeroed: nothing known
        blocks_[high] = block.get();
        if (high == 0) {
            for (unsigned b = 0; b < 256; ++b)
                if (!is_sjis_lead(static_cast<unsigned char>(b))) rows_[b] = block->data();
        } else if (is_sjis_lead(static_cast<unsigned char>(high))) {
            rows_[high] = block->data();
        }
    }
    Entry& e = (*block)[low];
    char bytes[2] = {static_cast<char>(high), static_cast<char>(low)};
    std::string_view sjis(bytes, 2);
    bool wide = true;
    if (high == 0 && is_kana(low)) {
        sjis = widened_kana(static_cast<unsigned char>(low));
    } else if (high <= 1) {
        sjis = std::string_view(bytes + 1, 1);
        wide = false;
    }
    utf8_.clear();
    charset_.append(utf8_, sjis);
    escaped_.clear();
    append_xml_escaped(escaped_, utf8_);
    // At most U+FFFD and an escaped byte: 9 bytes, within the entry.
    std::size_t n = escaped_.size() < sizeof e.bytes ? escaped_.size() : sizeof e.bytes;
    std::memcpy(e.bytes, escaped_.data(), n);
    e.size = static_cast<uint8_t>(n);
    e.width = wide ? 2 : 1;
    const bool control = high == 0 && low < 0x20;
    const bool mark = high == 0 && (low == 0xDE || low == 0xDF);  // may join the katakana before it
    e.info = static_cast<uint8_t>(kKnown | (control || mark ? 0 : kParagraph) |
                                  (control || mark || (high > 1 && low == '\n') ? 0 : kLine) |
                                  (mark ? kMark : 0) | (code == ' ' ? kSpace : wide ? 0 : kWord));
    return e;
}

char* TextChars::reserve(std::size_t bytes) {
    // A unit takes a byte at least and writes at most an entry's bytes;
    // the copy of the last entry reaches a whole entry beyond.
    const std::size_t need = bytes * sizeof(Entry::bytes) + sizeof(Entry);
    if (kept_capacity_ < need) {
        kept_ = make_unique_for_overwrite<char[]>(need);
        kept_capacity_ = need;
    }
    return kept_.get();
}

char* TextChars::room(char* o) {
    const auto used = static_cast<std::size_t>(o - kept_.get());
    if (kept_capacity_ - used >= sizeof(Entry)) return o;
    const std::size_t capacity = 2 * kept_capacity_;
    auto bigger = make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(bigger.get(), kept_.get(), used);
    kept_ = std::move(bigger);
    kept_capacity_ = capacity;
    return kept_.get() + used;
}

bool TextChars::join_mark(char* o, const unsigned char* last, const unsigned char* p) {
    if (last != p - 1) return false;  // not after a single byte
    const unsigned joined = joined_kana(*last, *p);
    if (joined == 0) return false;
    const Entry& kana = at(*last);
    const Entry& both = at(joined);
    // Full-width katakana all, of the same size and width: the lines laid
    // out so far hold.
    if (both.size != kana.size || both.width != kana.width) return false;
    std::memcpy(o - kana.size, both.bytes, both.size);
    return true;
}

// Each unit is a look-up in rows_ by its first byte, and a copy of the
// entry; what is not plain (a new character, a control run, a trail 0x0A,
// a sound mark) leaves the straight path.
long TextChars::line(const TextBytes& t, std::string& decoded) {
    const auto [s, end] = span_of(t, decoded);
    char* o = reserve(static_cast<std::size_t>(end - s));
    long half = 0;
    const unsigned char* p = s;
    const unsigned char* last = nullptr;  // the unit written last
    while (p < end) {
        const unsigned c = p[0];
        const unsigned step = kSteps[c];
        const Entry& e = rows_[c][p[step - 1]];  // the trail, or the byte itself
        if (!(e.info & kLine)) [[unlikely]] {
            if (e.info == 0) {
                learn(step == 2 ? c << 8 | p[1] : c);
                continue;
            }
            if (e.info & kMark) {
                if (!join_mark(o, last, p)) {
                    std::memcpy(o, &e, sizeof e);
                    o += e.size;
                    half += e.width;
                }
                last = p++;
                continue;
            }
            if (c < 0x20) {  // a control run: the pieces join
                ++p;
                while (p < end && *p < 0x20) ++p;
                continue;
            }
            // The one-line form erases every 0x0A byte of the decoded text,
            // trails too, and reads what is left: this lead pairs with the
            // next byte. The rest is read again byte by byte.
            std::string_view rest;
            const unsigned char* const after = p + 2;
            if (text_in_file(t)) {
                TextBytes tail = t;
                tail.start = after - t.file;
                tail.length = after < end ? static_cast<uint32_t>(end - after) : 0;
                decoded.clear();
                decode_text(tail, decoded, SoundMarks::joined);
                rest = decoded;
            } else {
                rest = std::string_view(reinterpret_cast<const char*>(after), static_cast<std::size_t>(end - after));
            }
            o = put_joined(o, c, rest, half);
            break;
        }
        std::memcpy(o, &e, sizeof e);
        o += e.size;
        half += e.width;
        last = p;
        p += step;
    }
    kept_size_ = static_cast<std::size_t>(o - kept_.get());
    return half;
}

char* TextChars::put_joined(char* o, unsigned lead, std::string_view rest, long& half) {
    auto put = [&](unsigned code) {
        const Entry& e = at(code);
        o = room(o);
        std::memcpy(o, &e, sizeof e);
        o += e.size;
        half += e.width;
    };
    int waiting = static_cast<int>(lead);  // a lead byte waiting for its trail
    for (char ch : rest) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\n') continue;
        if (waiting >= 0) {
            put(static_cast<unsigned>(waiting) << 8 | b);
            waiting = -1;
        } else if (is_sjis_lead(b)) {
            waiting = b;
        } else {
            put(is_kana(b) ? 0x100 | b : b);  // a lone byte, not the widened one
        }
    }
    if (waiting >= 0) put(static_cast<unsigned>(waiting));  // a lead left last stands alone
    return o;
}

void TextChars::put_line(Writer& out, const TextBytes& t, std::string& decoded) {
    line(t, decoded);
    out.put(laid_out());
}

long TextChars::keep_line(const TextBytes& t, std::string& decoded) { return line(t, decoded); }

void TextChars::lay_out(const TextBytes& t, double width_em, std::vector<TextLine>& lines, std::string& decoded) {
    const auto [s, end] = span_of(t, decoded);
    char* const base = reserve(static_cast<std::size_t>(end - s));
    // The breaker is given addresses as places, turned into offsets in the
    // output at the end.
    auto place = [](const void* a) { return reinterpret_cast<std::uintptr_t>(a); };
    LineBreaker breaker(width_em, lines, place(s), place(base));
    const unsigned char* p = s;
    const unsigned char* last = nullptr;  // the unit written last
    char* o = base;
    while (p < end) {
        const unsigned c = p[0];
        const unsigned step = kSteps[c];
        const Entry& e = rows_[c][p[step - 1]];  // the trail, or the byte itself
        if (!(e.info & kParagraph)) [[unlikely]] {
            if (e.info == 0) {
                learn(step == 2 ? c << 8 | p[1] : c);
                continue;
            }
            if (e.info & kMark) {
                if (!join_mark(o, last, p)) {
                    std::memcpy(o, &e, sizeof e);
                    breaker.add(place(p), place(o), e.width, e.info);
                    o += e.size;
                }
                last = p++;
                continue;
            }
            const unsigned char* next = p + 1;  // a control run
            while (next < end && *next < 0x20) ++next;
            breaker.paragraph(place(p), place(next), place(o), place(o));
            p = next;
            continue;
        }
        std::memcpy(o, &e, sizeof e);
        breaker.add(place(p), place(o), e.width, e.info);
        o += e.size;
        last = p;
        p += step;
    }
    breaker.finish(place(p), place(o));
    for (TextLine& l : lines) {
        l.begin -= place(base);
        l.end -= place(base);
    }
    kept_size_ = static_cast<std::size_t>(o - base);
}

}  // namespace kestrode::svg
