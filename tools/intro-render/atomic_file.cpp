#include "tools/intro-render/atomic_file.h"

#include "tools/intro-render/interrupt_cleanup.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define intro_getpid _getpid
#else
#include <sys/stat.h>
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

// The longest file name the folder takes (NAME_MAX where the system says nothing).
std::size_t longest_name_in(const fs::path& folder) {
#ifdef _WIN32
    (void)folder;
    return 255;
#else
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
#endif
}

// The temporary file's name beside the target: the target's name, cut short where the whole
// would not fit the folder (a name of the longest length must still work), then
// ".partial-PID-N".
std::string temporary_name(const fs::path& target, unsigned number) {
    const std::string suffix =
        ".partial-" + std::to_string(intro_getpid()) + "-" + std::to_string(number);
    std::string name = target.filename().string();
    const std::size_t longest = longest_name_in(target.parent_path());
    const std::size_t room = longest > suffix.size() ? longest - suffix.size() : 0;
    if (name.size() > room) {
        // Where a UTF-8 character starts, not in its middle: the first byte left out is none of
        // a character's continuation bytes.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return name + suffix;
}

// Creates the temporary file beside the target, registered for removal on an interrupt before
// it exists. Returns its descriptor, or -1 with errno set.
int create_temporary_beside(const fs::path& target, std::string& temp_path) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = (target.parent_path() / temporary_name(target, counter.fetch_add(1))).string();
        if (!register_temporary(temp_path)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // O_EXCL: never reuse or follow what is already there. Made as fopen would make it (the
        // umask applies); a replaced file's owner and mode are given to it after.
#ifdef _WIN32
        const int descriptor =
            ::_open(temp_path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
#else
        const int descriptor =
            ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        const int saved = errno;
        if (descriptor >= 0) {
            return descriptor;
        }
        forget_temporary(temp_path);
        if (saved != EEXIST) {
            errno = saved;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary file the replaced file's owner and group where this user may set them
// (root may give any owner, a member of the file's group that group), and its permission bits.
void keep_owner_and_mode(int descriptor, const std::string& temp_path, const fs::path& target,
                         fs::perms permissions) {
#ifdef _WIN32
    (void)descriptor;
    (void)target;
    std::error_code ignored;
    fs::permissions(temp_path, permissions, fs::perm_options::replace, ignored);
#else
    (void)temp_path;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        // Not allowed to give the file away: its group at least, if this user is a member.
        [[maybe_unused]] const int kept_group =
            ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    }
    // After the owner, since giving it away clears the set-user-ID and set-group-ID bits.
    ::fchmod(descriptor, static_cast<mode_t>(permissions));
#endif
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
    // Refused now rather than when the finished file is moved there.
    const std::size_t longest = longest_name_in(target.parent_path());
    if (target.filename().string().size() > longest) {
        error = "cannot write '" + path + "': its name is longer than the " +
                std::to_string(longest) + " bytes its folder takes";
        return false;
    }
    target_ = target.string();
    const int descriptor = create_temporary_beside(target, temp_path_);
    if (descriptor < 0) {
        error = "cannot write '" + path + "': " +
                (errno == ENAMETOOLONG
                     ? std::string("its name is too long")
                     : std::strerror(errno) +
                           std::string(" (check that the folder exists and is writable)"));
        temp_path_.clear();
        return false;
    }
    if (replacing) {
        keep_owner_and_mode(descriptor, temp_path_, target, status.permissions());
    }
#ifdef _WIN32
    stream_ = ::_fdopen(descriptor, "wb");
#else
    stream_ = ::fdopen(descriptor, "wb");
#endif
    if (stream_ == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
#ifdef _WIN32
        ::_close(descriptor);
#else
        ::close(descriptor);
#endif
        discard();
        return false;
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
