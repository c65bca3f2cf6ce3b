// Bytes as the settings store's file: whatever is read from it is written out and read
// back to the same keys and values, with nothing left out the second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "flows/shell/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const pelmora::ParsedSettings first = pelmora::parseSettings(bytes);
    const std::string written = pelmora::serialiseSettings(first.keys);
    const pelmora::ParsedSettings second = pelmora::parseSettings(written);
    if (second.skippedLines != 0 || second.keys != first.keys) {
        std::abort();
    }
    if (pelmora::serialiseSettings(second.keys) != written) {
        std::abort();
    }
    return 0;
}
