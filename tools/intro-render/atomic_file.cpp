#include "tools/intro-render/atomic_file.h"

#include "tools/intro-render/interrupt_cleanup.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define intro_getpid _getpid
#else
#include <unistd.h>
#define intro_getpid getpid
#endif

namespace fs = std::filesystem;

namespace {

// Follows symbolic links to the name the bytes should go to, which need not exist yet.
bool follow_links(const std::string& path, fs::path& target, std::string& error) {
    target = path;
    std::error_code ec;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        if (hops == 40) {
            error = "cannot write '" + path + "': its symbolic links go round in a loop";
            return false;
        }
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) {
            error = "cannot write '" + path + "': cannot read its symbolic link: " + ec.message();
            return false;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return true;
}

bool is_read_only(const fs::path& target, fs::perms permissions) {
#ifndef _WIN32
    // Root may write anything; a file without its write bit is still meant to be kept.
    if (::access(target.c_str(), W_OK) != 0) {
        return true;
    }
#else
    (void)target;
#endif
    return (permissions & fs::perms::owner_write) == fs::perms::none;
}

} // namespace

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(const std::string& path, std::string& error) {
    discard();
    path_ = path;
    if (path.empty()) {
        error = "the output file's name is empty: name the file to write";
        return false;
    }
    fs::path target;
    if (!follow_links(path, target, error)) {
        return false;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool replacing = fs::exists(status);
    if (replacing) {
        if (fs::is_directory(status)) {
            error = "cannot write '" + path + "': it is a directory";
            return false;
        }
        if (!fs::is_regular_file(status)) {
            error = "cannot write '" + path + "': it is not a regular file";
            return false;
        }
        if (is_read_only(target, status.permissions())) {
            error = "cannot write '" + path +
                    "': the file is read-only (make it writable or choose another name)";
            return false;
        }
    }
    target_ = target.string();
    temp_path_ = target_ + ".partial-" + std::to_string(intro_getpid());
    if (!register_temporary(temp_path_)) {
        error = "cannot write '" + path + "': its name is too long";
        temp_path_.clear();
        return false;
    }
    stream_ = std::fopen(temp_path_.c_str(), "wb");
    if (stream_ == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno) +
                " (check that the folder exists and is writable)";
        forget_temporary(temp_path_);
        temp_path_.clear();
        return false;
    }
    if (replacing) {
        fs::permissions(temp_path_, status.permissions(), fs::perm_options::replace, ec);
    }
    return true;
}

bool AtomicFile::commit(std::string& error) {
    if (stream_ == nullptr) {
        error = "no file is open";
        return false;
    }
    const bool written = std::ferror(stream_) == 0 && std::fflush(stream_) == 0;
    const int saved_errno = errno;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written || !closed) {
        error = "cannot write '" + path_ + "': " + std::strerror(written ? errno : saved_errno);
        discard();
        return false;
    }
    std::error_code ec;
    fs::rename(temp_path_, target_, ec);
    if (ec) {
        error = "cannot move the finished file to '" + path_ + "': " + ec.message();
        discard();
        return false;
    }
    forget_temporary(temp_path_);
    temp_path_.clear();
    return true;
}

void AtomicFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_path_.empty()) {
        std::remove(temp_path_.c_str());
        forget_temporary(temp_path_);
        temp_path_.clear();
    }
}
