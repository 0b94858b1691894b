// round_trip: what a script reader takes must write back, read again and write the same bytes;
// the fuzz harnesses and the tests share these checks.
#pragma once

#include <cstdint>
#include <string_view>

namespace bm {

enum class RoundTrip : uint8_t {
    Refused,   // the input does not read: nothing to check
    Stable,    // written compact it reads back and writes the same bytes; the pretty form (and
               // the value form, where there is one) reads back to the same record
    Unstable,  // a fault: something that read did not survive writing
};

RoundTrip round_trip_val(std::string_view bytes);
RoundTrip round_trip_block_list(std::string_view bytes);
RoundTrip round_trip_mission_scripts(std::string_view bytes);
RoundTrip round_trip_script_state(std::string_view bytes);

}  // namespace bm
