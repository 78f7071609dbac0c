/*
 * Joins label and value into one Shift-JIS message and throws it as a FatalError, so control never
 * returns.
 */
#include "decode/attributes.h"

#include <string>

#include "driver/fatal.h"

namespace kestrode {

void fail_invalid_value(std::string_view label, int16_t value) {
    std::string message(sj<"! ">());
    message += label;
    message += sj<" に関して不正な値が指定されました(">();
    message += std::to_string(value);
    message += ")\n";
    throw FatalError(message, false);
}

}  // namespace kestrode
