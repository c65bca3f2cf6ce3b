/*
 * Turns a pool folder named on the command line into the absolute pool path and the base path
 * above it.
 */
#include "flows/shell/pool_place.h"

#include <filesystem>
#include <system_error>

#include "core/bracket/text.h"

namespace pelmora {

PoolPlace placeOf(const std::string& poolDir) {
    std::error_code ignored;
    std::filesystem::path pool = std::filesystem::absolute(poolDir, ignored).lexically_normal();
    // A trailing separator leaves an empty filename: "/data/pools/spring/" becomes pool
    // "/data/pools/spring" with base "/data/pools/".
    if (!pool.has_filename() && pool.has_relative_path()) {
        pool = pool.parent_path();
    }
    std::string base = pool.parent_path().string();
    if (base.empty() || base.back() != kSep) {
        base += kSepStr;
    }
    return {pool.string(), base};
}

}  // namespace pelmora
