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

// A folder held open, so that the files in it are opened by name alone: reading many
// files of one folder does not look the folder's path up again for each of them.
class OpenFolder {
public:
    // `path` names the folder; empty for the working directory. A folder that cannot
    // be opened gives its error on every read.
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // As readFileBytes, for the file `name` in the folder.
    std::error_code readFileBytes(const std::string& name, std::string& bytes) const;

private:
    int m_fd;
    std::error_code m_error;
};

// How writeFileAtomic goes about a save.
struct SaveOptions {
    // The bytes may go into an unnamed file where the file system has them.
    bool allowUnnamed = true;
    // The folder is first cleared of temporaries that killed saves left. A caller that
    // has just listed the folder with them removed passes false.
    bool removeStaleTemporaries = true;
};

// Writes `bytes` to `path` beside the target and renames it into place, so a failed
// write leaves an earlier file whole. The bytes go into an unnamed file that gets a name
// only to be renamed, so a killed write leaves nothing behind; where the file system has
// no unnamed files (or `allowUnnamed` is false) a hidden temporary is written instead.
// Temporaries that killed writes left in the folder are removed first.
std::error_code writeFileAtomic(const std::string& path, std::string_view bytes,
                                SaveOptions options = {});

// One file of writeFolderFilesAtomic: its name in the folder and its bytes.
struct FileToWrite {
    std::string name;
    std::string_view bytes;
};

// Writes many files of one folder, each whole or not at all as writeFileAtomic writes
// it, with one flush to the disk for all of them: each file's bytes go into a temporary
// beside it, the folder's file system is flushed once, and then each temporary is renamed
// into place. Gives each file's error, or none, in the order given.
std::vector<std::error_code> writeFolderFilesAtomic(const std::string& folder,
                                                    const std::vector<FileToWrite>& files);

// True for the entry `name` of the open folder `folderFd` when it is a temporary that no
// running save will finish: one whose writing process has ended, or one of the earlier
// form untouched for a minute.
[[nodiscard]] bool isStaleTemporary(int folderFd, const char* name);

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
