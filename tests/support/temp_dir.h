#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace pelmora::test {

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes away. path() ends without a separator.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("pelmora-test-" + std::to_string(rd()));
            if (std::filesystem::create_directory(m_path)) {
                break;
            }
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] std::string path() const { return m_path.string(); }
    [[nodiscard]] std::string file(const std::string& name) const {
        return (m_path / name).string();
    }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Line `slot` + 1 of a bracket file (lines ending in CR LF): what the file holds for that
// slot as written, quotes included; empty past the end.
inline std::string slotLine(const std::string& path, int slot) {
    const std::string bytes = readBytes(path);
    std::size_t start = 0;
    for (int i = 0; i < slot && start != std::string::npos; ++i) {
        start = bytes.find("\r\n", start);
        start = start == std::string::npos ? start : start + 2;
    }
    return start == std::string::npos ? std::string()
                                      : bytes.substr(start, bytes.find("\r\n", start) - start);
}

}  // namespace pelmora::test
