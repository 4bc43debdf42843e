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
#include <pthread.h>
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
// Set by the first handler that cleans up; a signal on another thread meanwhile waits for the end.
std::atomic<bool> stopping{false};
std::atomic<unsigned> temporary_counter{0};

// The stop line, written around the signal's name: "intro-render wav: stopped by " SIGINT
// "; song.wav was not written.\n".
struct MessagePart {
    char text[path_capacity + 128];
    std::atomic<std::size_t> length{0};

    void set(const std::string& value) {
        const std::size_t size = std::min(value.size(), sizeof text);
        std::memcpy(text, value.data(), size);
        length.store(size);
    }
};
MessagePart message_head;
MessagePart message_tail;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "used from a signal handler");

void write_error(const char* text, std::size_t length) {
#ifdef _WIN32
    ::_write(2, text, static_cast<unsigned>(length));
#else
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text, length);
#endif
}

// Kills the children, removes the temporaries and says so, from a signal handler.
void clean_up(const char* signal_name) {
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
    write_error(message_head.text, message_head.length.load());
    write_error(signal_name, std::strlen(signal_name));
    write_error(message_tail.text, message_tail.length.load());
}

#ifdef _WIN32

constexpr std::array<int, 3> watched_signals{SIGINT, SIGTERM, SIGBREAK};
using Handler = void (*)(int);
Handler previous[watched_signals.size()];

const char* signal_name(int number) {
    return number == SIGINT ? "SIGINT" : number == SIGTERM ? "SIGTERM" : "SIGBREAK";
}

extern "C" void on_signal(int number) {
    if (guarded.load() && !stopping.exchange(true)) {
        clean_up(signal_name(number));
    }
    ::_exit(128 + number);
}

#else

struct WatchedSignal {
    int number;
    const char* name;
    bool fault; // raised by what the process itself did, as a rule
};

// Every signal whose default action ends the process, but SIGKILL and SIGSTOP, which cannot be
// caught, and SIGPIPE, which is ignored. The real-time signals come on top.
constexpr WatchedSignal watched_signals[] = {
    {SIGHUP, "SIGHUP", false},
    {SIGINT, "SIGINT", false},
    {SIGQUIT, "SIGQUIT", false},
    {SIGUSR1, "SIGUSR1", false},
    {SIGUSR2, "SIGUSR2", false},
    {SIGALRM, "SIGALRM", false},
    {SIGTERM, "SIGTERM", false},
    {SIGXCPU, "SIGXCPU", false},
    {SIGXFSZ, "SIGXFSZ", false},
    {SIGVTALRM, "SIGVTALRM", false},
    {SIGPROF, "SIGPROF", false},
#ifdef __linux__
    // Their default action differs elsewhere (SIGIO is ignored on the BSDs).
    {SIGSTKFLT, "SIGSTKFLT", false},
    {SIGIO, "SIGIO", false},
    {SIGPWR, "SIGPWR", false},
#endif
    {SIGILL, "SIGILL", true},
    {SIGTRAP, "SIGTRAP", true},
    {SIGABRT, "SIGABRT", true},
    {SIGBUS, "SIGBUS", true},
    {SIGFPE, "SIGFPE", true},
    {SIGSEGV, "SIGSEGV", true},
    {SIGSYS, "SIGSYS", true},
};

constexpr int signal_limit = 128; // above every signal number (NSIG is 65 on Linux)
struct sigaction previous[signal_limit];
struct sigaction previous_pipe;
bool installed[signal_limit];
char names[signal_limit][16];
// Threads inside a StopSignalsHeld: starting a child that is not registered yet.
std::atomic<int> holding{0};

bool is_fault(int number) {
    return std::any_of(std::begin(watched_signals), std::end(watched_signals),
                       [number](const WatchedSignal& s) { return s.number == number && s.fault; });
}

// Every signal the guard catches: the table's, then SIGRTMIN to SIGRTMAX (numbers only known at
// run time), each with its name.
template <typename Visit> void for_each_caught_signal(const Visit& visit) {
    for (const WatchedSignal& watched : watched_signals) {
        visit(watched.number, std::string(watched.name));
    }
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        visit(number, number == SIGRTMAX ? std::string("SIGRTMAX")
                                         : "SIGRTMIN+" + std::to_string(number - SIGRTMIN));
    }
}

// Lets the signal have the effect it would have had without the guard.
void act_as_before(int number, const siginfo_t* info) {
    sigaction(number, &previous[number], nullptr);
    // A fault happens again when the instruction is retried; a signal that was sent is sent
    // again, and arrives once this handler returns.
    if (!is_fault(number) || info == nullptr || info->si_code <= 0) {
        raise(number);
    }
}

extern "C" void on_signal(int number, siginfo_t* info, void*) {
    if (!guarded.load()) {
        act_as_before(number, info);
        return;
    }
    if (stopping.exchange(true)) {
        // Another thread is cleaning up and ends the process when it is done.
        for (;;) {
            ::pause();
        }
    }
    if (!is_fault(number)) {
        // A child that another thread is starting is registered before the cleanup. (A fault may
        // come from that very thread, which must not wait for itself.)
        while (holding.load() > 0) {
        }
    }
    clean_up(names[number]);
    if (is_fault(number)) {
        act_as_before(number, info);
        return;
    }
    ::_exit(128 + number);
}

#endif

} // namespace

InterruptGuard::InterruptGuard(const char* command, const std::string& output) {
    message_head.set(std::string("intro-render ") + command + ": stopped by ");
    message_tail.set("; " + output + " was not written.\n");
    stopping.store(false);
    guarded.store(true);
#ifdef _WIN32
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
        previous[i] = std::signal(watched_signals[i], on_signal);
    }
#else
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    action.sa_flags = SA_SIGINFO;
    // One handler at a time on a thread: a second signal waits for the end.
    sigemptyset(&action.sa_mask);
    for_each_caught_signal(
        [&](int number, const std::string&) { sigaddset(&action.sa_mask, number); });
    for_each_caught_signal([&](int number, const std::string& name) {
        if (number < 0 || number >= signal_limit) {
            return;
        }
        std::snprintf(names[number], sizeof names[number], "%s", name.c_str());
        installed[number] = sigaction(number, &action, &previous[number]) == 0;
    });
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe);
#endif
}

InterruptGuard::~InterruptGuard() {
#ifdef _WIN32
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
        std::signal(watched_signals[i], previous[i]);
    }
#else
    sigaction(SIGPIPE, &previous_pipe, nullptr);
    for (int number = 0; number < signal_limit; ++number) {
        if (installed[number]) {
            sigaction(number, &previous[number], nullptr);
            installed[number] = false;
        }
    }
#endif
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

sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    for_each_caught_signal([&](int number, const std::string&) {
        if (!is_fault(number)) {
            sigaddset(&set, number);
        }
    });
    return set;
}

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t held = stop_signals();
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
    holding.fetch_add(1);
}

StopSignalsHeld::~StopSignalsHeld() {
    holding.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
#endif
