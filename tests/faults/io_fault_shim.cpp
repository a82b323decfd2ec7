// Loaded with LD_PRELOAD, makes one of the program's file calls fail, for the fault tests:
//   ORVANTIS_FAULT_CALL  the kind of call: open, read, write, fsync, rename or close
//   ORVANTIS_FAULT_AT    which call of that kind fails, counted from 1
//   ORVANTIS_FAULT       how: EIO or ENOSPC (the call returns -1 with that errno), or KILL
//                        (the process is killed in that call, before it is carried out)
//   ORVANTIS_FAULT_COUNTS a file to which the number of calls of each kind is written at exit
// Reads, writes and closes of standard input, output and error are not counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The values index kNames and counts, so the names must stay in this order. kKinds is the number
// of kinds and sizes both arrays.
enum Kind { kOpen, kRead, kWrite, kFsync, kRename, kClose, kKinds };
constexpr const char* kNames[kKinds] = {"open", "read", "write", "fsync", "rename", "close"};

// Zero before constructors run, so calls made while the program is still starting are counted as
// well. Atomic, so two threads cannot get the same number.
std::atomic<long> counts[kKinds];

// What the environment asks for, read once. A kind of -1 matches no call, so calls are then
// counted and nothing fails.
struct Plan {
    int kind = -1;
    long at = 0;
    int error = 0;  // 0: kill
    const char* countsFile = nullptr;

    Plan() {
        countsFile = std::getenv("ORVANTIS_FAULT_COUNTS");
        const char* call = std::getenv("ORVANTIS_FAULT_CALL");
        const char* at = std::getenv("ORVANTIS_FAULT_AT");
        const char* how = std::getenv("ORVANTIS_FAULT");
        // A fault needs all three variables. With one of them absent the kind stays -1, and the
        // counts can still be written.
        if (call == nullptr || at == nullptr || how == nullptr) return;
        for (int k = 0; k < kKinds; ++k)
            if (std::strcmp(call, kNames[k]) == 0) kind = k;
        // Text that is not a number gives 0, which no call has, since the first call is number 1.
        this->at = std::atol(at);
        // Whatever is neither EIO nor ENOSPC comes out as 0, so an unknown word kills the process
        // just as KILL does.
        error = std::strcmp(how, "EIO") == 0 ? EIO : std::strcmp(how, "ENOSPC") == 0 ? ENOSPC : 0;
    }
    // Runs at a normal exit, provided a counted call has built the plan. A process ended by
    // SIGKILL runs no destructors and so leaves no counts.
    ~Plan() {
        if (countsFile == nullptr) return;
        if (FILE* out = std::fopen(countsFile, "w")) {
            for (int k = 0; k < kKinds; ++k)
                std::fprintf(out, "%s %ld\n", kNames[k], counts[k].load());
            std::fclose(out);
        }
    }
};

// Built at first use, since the functions below can be called before this library's own
// constructors have run.
Plan& ThePlan() {
    static Plan plan;
    return plan;
}

// Counts the call; true when it is the one to fail, with errno set (a kill never returns).
bool Fails(Kind kind) {
    // Counted before the plan is looked at, and one number matches: with ORVANTIS_FAULT_AT=3,
    // calls 1 and 2 go through, call 3 fails and call 4 goes through again.
    const long n = ++counts[kind];
    const Plan& plan = ThePlan();
    if (plan.kind != kind || plan.at != n) return false;
    if (plan.error == 0) ::raise(SIGKILL);
    errno = plan.error;
    return true;
}

// Finds the definition of name that follows this library in the search order. A direct call by
// name would reach the replacement again and recurse without end. Callers keep the result in a
// static, so each replacement does its lookup once.
template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list& rest) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    if (Fails(kOpen)) return -1;
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    // The mode is handed on even when it is 0; the real call ignores it unless the flags can
    // create a file.
    return next(path, flags, mode);
}
// Shares one count with open, openat and openat64, so opens are numbered in the order they happen,
// whichever of the four is called.
int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    if (Fails(kOpen)) return -1;
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    if (Fails(kOpen)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}
int openat64(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    if (Fails(kOpen)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
    return next(folder, path, flags, mode);
}
ssize_t read(int fd, void* buffer, size_t size) {
    // The descriptor is tested first: for 0 to 2 Fails is not called, so terminal traffic does not
    // shift the numbers.
    if (fd > 2 && Fails(kRead)) return -1;
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    return next(fd, buffer, size);
}
ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    if (Fails(kRead)) return -1;
    static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return next(fd, buffer, size, offset);
}
ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
    if (Fails(kRead)) return -1;
    static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    return next(fd, buffer, size, offset);
}
ssize_t write(int fd, const void* buffer, size_t size) {
    // An injected failure returns before the real call, so none of the bytes are written; a partly
    // done write is not imitated.
    if (fd > 2 && Fails(kWrite)) return -1;
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return next(fd, buffer, size);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    if (Fails(kWrite)) return -1;
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return next(fd, buffer, size, offset);
}
ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t offset) {
    if (Fails(kWrite)) return -1;
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    return next(fd, buffer, size, offset);
}
int fsync(int fd) {
    if (Fails(kFsync)) return -1;
    static const auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}
// Counted as fsync, so a program may use either call and ORVANTIS_FAULT_CALL=fsync covers both.
int fdatasync(int fd) {
    if (Fails(kFsync)) return -1;
    static const auto next = Next<int (*)(int)>("fdatasync");
    return next(fd);
}
int rename(const char* from, const char* to) {
    // Returning here leaves both names as they were, which is also what a caller finds after a
    // real rename has failed.
    if (Fails(kRename)) return -1;
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}
int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Fails(kRename)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromFolder, from, toFolder, to);
}
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (Fails(kRename)) return -1;
    static const auto next =
        Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}
int close(int fd) {
    // An injected failure skips the real close, so the descriptor stays open in the process.
    if (fd > 2 && Fails(kClose)) return -1;
    static const auto next = Next<int (*)(int)>("close");
    return next(fd);
}

}  // extern "C"
