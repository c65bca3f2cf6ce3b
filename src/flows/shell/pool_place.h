#pragma once

#include <string>

namespace pelmora {

// A pool folder named on the command line: the folder as an absolute path without a final
// separator, and the base folder above it with one.
struct PoolPlace {
    std::string pool;
    std::string base;
};

// Where `poolDir` is, named any way: relative or absolute, with a final separator or
// through "..".
[[nodiscard]] PoolPlace placeOf(const std::string& poolDir);

}  // namespace pelmora
