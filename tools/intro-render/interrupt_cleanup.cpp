#include "tools/intro-render/interrupt_cleanup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The handler may run on any thread at any moment, so the registry is fixed storage, and a
// slot's path is read only once it is complete.
constexpr std::size_t slot_count = 8;
constexpr std::size_t path_capacity = 4096;

enum SlotState : int { slot_free, slot_writing, slot_ready };

struct TemporarySlot {
    std::atomic<int> state{slot_free};
    char path[path_capacity];
};

std::array<TemporarySlot, slot_count> temporaries;
std::array<std::atomic<long>, slot_count> children; // 0: free
std::atomic<bool> guarded{false};
std::atomic<unsigned> temporary_counter{0};

constexpr std::size_t message_capacity = 1024;
char stop_message_text[message_capacity];
std::atomic<std::size_t> stop_message_length{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "used from a signal handler");

#ifdef _WIN32
constexpr std::array<int, 2> watched_signals{SIGINT, SIGTERM};
#else
constexpr std::array<int, 3> watched_signals{SIGINT, SIGTERM, SIGHUP};
#endif

extern "C" void on_interrupt(int signal_number) {
    if (!guarded.load()) {
        return;
    }
#ifndef _WIN32
    for (std::atomic<long>& child : children) {
        const long pid = child.exchange(0);
        if (pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
        }
    }
#endif
    for (TemporarySlot& slot : temporaries) {
        if (slot.state.load() == slot_ready) {
#ifdef _WIN32
            ::_unlink(slot.path);
#else
            ::unlink(slot.path);
#endif
        }
    }
    const std::size_t length = stop_message_length.load();
#ifdef _WIN32
    ::_write(2, stop_message_text, static_cast<unsigned>(length));
#else
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, stop_message_text, length);
#endif
    ::_exit(128 + signal_number);
}

#ifndef _WIN32
struct sigaction previous[watched_signals.size()];
#else
using Handler = void (*)(int);
Handler previous[watched_signals.size()];
#endif

} // namespace

InterruptGuard::InterruptGuard(const std::string& stop_message) {
    const std::string line = stop_message + "\n";
    const std::size_t length = std::min(line.size(), message_capacity);
    std::memcpy(stop_message_text, line.data(), length);
    stop_message_length.store(length);
    guarded.store(true);
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
#ifdef _WIN32
        previous[i] = std::signal(watched_signals[i], on_interrupt);
#else
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        for (const int other : watched_signals) {
            sigaddset(&action.sa_mask, other);
        }
        sigaction(watched_signals[i], &action, &previous[i]);
#endif
    }
}

InterruptGuard::~InterruptGuard() {
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
#ifdef _WIN32
        std::signal(watched_signals[i], previous[i]);
#else
        sigaction(watched_signals[i], &previous[i], nullptr);
#endif
    }
    guarded.store(false);
}

bool register_temporary(const std::string& path) {
    if (path.size() >= path_capacity) {
        return false;
    }
    for (TemporarySlot& slot : temporaries) {
        int expected = slot_free;
        if (slot.state.compare_exchange_strong(expected, slot_writing)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(slot_ready);
            return true;
        }
    }
    return false;
}

void forget_temporary(const std::string& path) {
    for (TemporarySlot& slot : temporaries) {
        int expected = slot_ready;
        if (slot.state.load() == slot_ready && path == slot.path &&
            slot.state.compare_exchange_strong(expected, slot_free)) {
            return;
        }
    }
}

std::FILE* create_temporary_file(const std::string& stem, const std::string& suffix,
                                 std::string& path, std::string& error) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "cannot find the temporary folder: " + ec.message();
        return nullptr;
    }
#ifdef _WIN32
    const int pid = ::_getpid();
#else
    const pid_t pid = ::getpid();
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = (folder / (stem + "-" + std::to_string(pid) + "-" +
                          std::to_string(temporary_counter.fetch_add(1)) + suffix))
                   .string();
        if (!register_temporary(path)) {
            error = "cannot keep track of another temporary file";
            return nullptr;
        }
        // O_EXCL: never reuse or follow what is already there.
#ifdef _WIN32
        const int descriptor =
            ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0600);
#else
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
#endif
        if (descriptor < 0) {
            const int saved = errno;
            forget_temporary(path);
            if (saved == EEXIST) {
                continue;
            }
            error = "cannot create a temporary file in " + folder.string() + ": " +
                    std::strerror(saved);
            return nullptr;
        }
#ifdef _WIN32
        std::FILE* stream = ::_fdopen(descriptor, "wb");
#else
        std::FILE* stream = ::fdopen(descriptor, "wb");
#endif
        if (stream == nullptr) {
            error = std::string("cannot write a temporary file: ") + std::strerror(errno);
            std::remove(path.c_str());
            forget_temporary(path);
            return nullptr;
        }
        return stream;
    }
    error = "cannot find a free name for a temporary file in " + folder.string();
    return nullptr;
}

#ifndef _WIN32
void register_child(pid_t pid) {
    for (std::atomic<long>& child : children) {
        long expected = 0;
        if (child.compare_exchange_strong(expected, static_cast<long>(pid))) {
            return;
        }
    }
}

void forget_child(pid_t pid) {
    for (std::atomic<long>& child : children) {
        long expected = static_cast<long>(pid);
        if (child.compare_exchange_strong(expected, 0)) {
            return;
        }
    }
}
#endif
