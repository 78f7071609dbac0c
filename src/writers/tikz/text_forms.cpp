#include "writers/tikz/text_forms.h"

#include <cstring>

#include "driver/output.h"
#include "text/charset.h"
#include "text/escape.h"
#include "text/sjis.h"
#include "text/text_units.h"
#include "writers/tikz/tikz_styles.h"

namespace kestrode {

namespace {

constexpr std::string_view kMissing = sj<"〓">();
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Shift-JIS that pTeX reads as it was meant: whole characters, '\n', and
// printable single bytes; anything else becomes 〓 or, for a control
// byte or DEL, nothing.
void append_valid_sjis(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (is_sjis_lead(b)) {
            if (i + 1 < s.size() && is_sjis_trail(static_cast<unsigned char>(s[i + 1])))
                out.append(s.substr(i, 2));
            else
                out.append(kMissing);
            ++i;  // the trail belongs to the lead, valid or not
        } else if (b == '\n' || (b >= 0x20 && b < 0x7F)) {
            out.push_back(static_cast<char>(b));
        } else if (b >= 0x80) {
            out.append(kMissing);
        }
    }
}

}  // namespace

void TikzTextForms::convert(std::string& out, std::string_view unit) {
    std::string_view sjis = unit;
    if (plain_text_) {
        escaped_.clear();
        append_tex_escaped(escaped_, unit, true);
        sjis = escaped_;
    }
    converted_.clear();
    if (to_utf8_ == nullptr) {  // for UTF-8, iconv replaces what is not code page 932
        append_valid_sjis(converted_, sjis);
    } else {
        to_utf8_->append(converted_, sjis);
    }
    for (std::size_t i = 0; i < converted_.size();) {
        if (converted_[i] == '\n') {
            out.append("%\n\n");  // a paragraph break
            ++i;
        } else if (to_utf8_ != nullptr && converted_.compare(i, kReplacement.size(), kReplacement) == 0) {
            out.append("\\KR{}");  // LuaTeX stops at a U+FFFD in its input
            i += kReplacement.size();
        } else {
            out.push_back(converted_[i++]);
        }
    }
}

const TikzTextForms::Form& TikzTextForms::learn(unsigned code) {
    // The unit as decode_text gives it: a half-width katakana widened.
    const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 255)};
    std::string_view unit = code > 255                  ? std::string_view(pair, 2)
                            : code >= 0xA0 && code <= 0xDF ? widened_kana(static_cast<unsigned char>(code))
                                                           : std::string_view(pair + 1, 1);
    std::unique_ptr<Block>& block = blocks_[code >> 8];
    if (!block) block = std::make_unique<Block>();  // zeroed: nothing known
    Form& f = (*block)[code & 255];
    long_form_.clear();
    convert(long_form_, unit);
    if (long_form_.size() <= sizeof f.bytes) {
        std::memcpy(f.bytes, long_form_.data(), long_form_.size());
        f.size = static_cast<uint8_t>(long_form_.size());
        f.known = true;
    }
    return f;
}

const TikzTextForms::Row TikzTextForms::kNoRow{};

void TikzTextForms::remember(unsigned char first, unsigned char second, const Form& f) {
    if (!f.known || f.size > kShortForm) return;
    const bool pair = is_sjis_lead(first);
    uint64_t entry = uint64_t{f.size} << 56 | uint64_t{pair ? 2u : 1u} << 48;
    for (std::size_t i = 0; i < f.size; ++i) entry |= uint64_t{static_cast<unsigned char>(f.bytes[i])} << (8 * i);
    std::unique_ptr<Row>& row = row_store_[first];
    if (!row) {
        row = std::make_unique<Row>();  // zeroed: nothing known
        rows_[first] = row.get();
    }
    if (pair) {
        (*row)[second] = entry;
    } else {
        row->fill(entry);  // whatever follows a single byte
        // but a sound mark that joins it, which goes the slow way, where
        // the end of the text is known
        for (unsigned mark : {0xDEu, 0xDFu})
            if (joined_kana(first, mark) != 0) (*row)[mark] = 0;
    }
}

void TikzTextForms::put(Writer& out, const TextBytes& bytes) {
    char* o = out.room(Writer::kRoomLimit);
    char* limit = o + Writer::kRoomLimit - sizeof(Form::bytes);  // room for one more form
    auto unit = [&](unsigned code) {
        if (o > limit) [[unlikely]] {
            out.commit(o);
            o = out.room(Writer::kRoomLimit);
            limit = o + Writer::kRoomLimit - sizeof(Form::bytes);
        }
        const Block* block = blocks_[code >> 8].get();
        const Form* f = block ? &(*block)[code & 255] : nullptr;
        if (f == nullptr || !f->known) [[unlikely]] {
            f = &learn(code);
            if (!f->known) {
                out.commit(o);
                out.put(long_form_);
                o = out.room(Writer::kRoomLimit);
                limit = o + Writer::kRoomLimit - sizeof(Form::bytes);
                return;
            }
        }
        std::memcpy(o, f->bytes, sizeof f->bytes);
        o += f->size;
    };
    if (text_in_file(bytes)) {
        // As for_each_unit_in_file walks the bytes, a known unit at a time;
        // p[1] lies in the file. A known unit takes at least a byte and
        // writes one word, so the room is checked once a stretch.
        constexpr std::size_t kStretch = 4096;
        static_assert(kStretch * sizeof(uint64_t) + sizeof(Form::bytes) < Writer::kRoomLimit);
        const unsigned char* p = bytes.file + bytes.start;
        const unsigned char* const end = p + bytes.length;
        while (p < end) {
            if (o > limit - kStretch * sizeof(uint64_t)) [[unlikely]] {
                out.commit(o);
                o = out.room(Writer::kRoomLimit);
                limit = o + Writer::kRoomLimit - sizeof(Form::bytes);
            }
            const unsigned char* const stop = end - p > static_cast<std::ptrdiff_t>(kStretch) ? p + kStretch : end;
            // The step over a lead byte is a branch, not read from the entry,
            // so that the next character need not wait for this one's look-up.
            while (p < stop) {
                const unsigned c = p[0];
                if (kTextByteClasses[c] == kTextLead) {
                    const uint64_t entry = (*rows_[c])[p[1]];
                    if (entry == 0) break;
                    std::memcpy(o, &entry, sizeof entry);
                    o += entry >> 56;
                    p += 2;
                } else {
                    const uint64_t entry = (*rows_[c])[p[1]];
                    if (entry == 0) break;
                    std::memcpy(o, &entry, sizeof entry);
                    o += entry >> 56;
                    p += 1;
                }
            }
            if (p >= stop) continue;
            const unsigned c = *p;
            if (kTextByteClasses[c] == kTextControl) {
                unit(unsigned{'\n'});
                ++p;
                while (p < end && *p < 0x20) ++p;
                continue;
            }
            if (kTextByteClasses[c] == kTextKana && p + 1 < end && joined_kana(c, p[1]) != 0) {
                unit(joined_kana(c, p[1]));  // as the full-width character
                p += 2;
                continue;
            }
            const bool lead = kTextByteClasses[c] == kTextLead;
            const unsigned code = lead ? (c << 8 | p[1]) : c;
            unit(code);
            remember(p[0], p[1], (*blocks_[code >> 8])[code & 255]);
            p += lead ? 2 : 1;
        }
    } else {
        // Near the file's ends: decoded first. Every lead byte of decoded
        // text has its trail.
        const std::size_t room = 2 * std::size_t{bytes.length};
        if (decoded_.size() < room) decoded_.resize(room);
        const auto* p = reinterpret_cast<const unsigned char*>(decoded_.data());
        const auto* end = reinterpret_cast<const unsigned char*>(decode_text(bytes, decoded_.data(), SoundMarks::joined));
        while (p < end) {
            if (is_sjis_lead(*p)) {
                unit(unsigned{p[0]} << 8 | p[1]);
                p += 2;
            } else {
                unit(*p++);
            }
        }
    }
    out.commit(o);
}

}  // namespace kestrode
