#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace pelmora {

// Files larger than this are refused when read: no file of the program comes near it.
inline constexpr std::size_t kMaxTextFileBytes = 64u * 1024u * 1024u;

// The whole content of the file at `path` (a UTF-8 path) into `bytes`. A directory,
// a missing or unreadable file gives the system's error and leaves `bytes` empty; so does
// anything that is not a regular file, which is never waited on. The
// storage of `bytes` is reused, so one string can serve for many files.
std::error_code readFileBytes(const std::string& path, std::string& bytes);

// Writes `bytes` to `path` beside the target and renames it into place, so a failed
// write leaves an earlier file whole. The bytes go into an unnamed file that gets a name
// only to be renamed, so a killed write leaves nothing behind; where the file system has
// no unnamed files (or `allowUnnamed` is false) a hidden temporary is written instead.
// Temporaries that killed writes left in the folder are removed first.
std::error_code writeFileAtomic(const std::string& path, std::string_view bytes,
                                bool allowUnnamed = true);

// The error of a read of something that is not a regular file (a FIFO, a socket, a
// device): "Not a regular file".
[[nodiscard]] std::error_code notRegularFileError();

// The lines of a text file as the program writes them: each UTF-8 line converted to
// Windows-1252 and followed by CR LF.
[[nodiscard]] std::string encodeLines(const std::vector<std::string>& lines);

// A name as one field of a line: written between double quotes when it would not read
// back as itself (it holds a comma, begins with a blank or a double quote, or ends with
// a blank); otherwise unchanged.
[[nodiscard]] std::string quoteIfNeeded(const std::string& name);

// The system's description of an error.
[[nodiscard]] std::string describe(const std::error_code& error);

}  // namespace pelmora
