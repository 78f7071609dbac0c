// Each group of three bytes is two 12-bit halves, and each half is looked
// up whole as its two digits: a table of 4096 digit pairs (8 KiB, within
// the first-level cache) halves the lookups and stores of a digit at a time.
#include "image/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "driver/output.h"

namespace kestrode {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two digits in memory order: the first at the lower address.
constexpr std::array<uint16_t, 4096> make_pairs() {
    std::array<uint16_t, 4096> pairs{};
    for (unsigned v = 0; v < 4096; ++v)
        pairs[v] = static_cast<uint16_t>(static_cast<unsigned char>(kDigits[v >> 6]) |
                                         static_cast<unsigned char>(kDigits[v & 63]) << 8);
    return pairs;
}
constexpr std::array<uint16_t, 4096> kPairs = make_pairs();

// Groups of three bytes as four digits each; `groups` whole groups.
char* encode_groups(char* p, const unsigned char* in, std::size_t groups) {
    for (std::size_t g = 0; g < groups; ++g, in += 3, p += 4) {
        uint32_t v = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        uint32_t four = uint32_t{kPairs[v >> 12]} | uint32_t{kPairs[v & 4095]} << 16;
        std::memcpy(p, &four, 4);
    }
    return p;
}

// Groups a room of the writer takes at a time.
constexpr std::size_t kGroupsPerRoom = Writer::kRoomLimit / 4;

}  // namespace

void Base64Stream::put(const unsigned char* data, std::size_t size) {
    // A group begun by the last call is completed first.
    while (carried_ > 0 && carried_ < 3 && size > 0) {
        carry_[carried_++] = *data++;
        --size;
    }
    if (carried_ == 3) {
        out_.commit(encode_groups(out_.room(4), carry_, 1));
        carried_ = 0;
    }
    if (carried_ > 0) return;
    std::size_t groups = size / 3;
    while (groups > 0) {
        std::size_t n = groups < kGroupsPerRoom ? groups : kGroupsPerRoom;
        char* p = out_.room(n * 4);
        out_.commit(encode_groups(p, data, n));
        data += n * 3;
        groups -= n;
    }
    carried_ = size % 3;
    for (std::size_t i = 0; i < carried_; ++i) carry_[i] = data[i];
}

void Base64Stream::finish() {
    if (carried_ == 0) return;
    uint32_t v = uint32_t{carry_[0]} << 16 | (carried_ == 2 ? uint32_t{carry_[1]} << 8 : 0);
    char* p = out_.room(4);
    p[0] = kDigits[v >> 18];
    p[1] = kDigits[(v >> 12) & 63];
    p[2] = carried_ == 2 ? kDigits[(v >> 6) & 63] : '=';
    p[3] = '=';
    out_.commit(p + 4);
    carried_ = 0;
}

}  // namespace kestrode
