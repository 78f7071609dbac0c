// RFC 4648 base64 with padding and no line breaks (for data: URLs), written
// as the bytes arrive, straight into a Writer's buffer.
#pragma once

#include <cstddef>

namespace kestrode {

class Writer;

class Base64Stream {
public:
    explicit Base64Stream(Writer& out) : out_(out) {}
    // Encodes whole groups of three bytes at once; one or two bytes of a
    // group wait for the next call.
    void put(const unsigned char* data, std::size_t size);
    // The group left over, padded with "=".
    void finish();

private:
    Writer& out_;
    unsigned char carry_[3] = {};
    std::size_t carried_ = 0;
};

}  // namespace kestrode
