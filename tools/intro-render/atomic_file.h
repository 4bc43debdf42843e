// Writes a file so that it appears under its name only when complete: the bytes go to a
// temporary file beside it (NAME.partial-PID-N, NAME cut short where the whole would be longer
// than the folder takes), which is renamed over the name at commit and removed otherwise (also on
// an interrupt, see interrupt_cleanup.h). A name that is a symbolic link is written through to
// the link's target; a file that is replaced keeps its permission bits, and its owner and group
// where the user may set them.
#pragma once

#include <cstdio>
#include <string>

class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile(); // removes the temporary file unless committed

    // Opens the temporary file. Refuses an empty name, a directory, a read-only file and
    // anything but a regular file. On failure returns false and fills error with a sentence.
    bool open(const std::string& path, std::string& error);
    std::FILE* stream() { return stream_; }
    // The temporary file's name, for a writer that opens the file by name (another process).
    const std::string& temporary_path() const { return temp_path_; }
    // Flushes, closes and renames into place. On failure removes the temporary file.
    bool commit(std::string& error);

  private:
    void discard();

    std::string path_;   // as the user named it, for messages
    std::string target_; // where it ends up: the name, or the file its links lead to
    std::string temp_path_;
    std::FILE* stream_ = nullptr;
};
