// Preloaded into a program under test: makes the Nth call of one file
// function fail with a chosen errno, or changes a file just before the Nth
// open of it, as another program would. Set by the environment:
//   QM_FAIL_CALL=write QM_FAIL_AT=3 QM_FAIL_ERRNO=28  the third write fails
//   QM_FAIL_COUNT=FILE   gets the number of calls of QM_FAIL_CALL at exit
//   QM_CUT_PATH=P QM_CUT_AT=2 QM_CUT_SIZE=1500        P is cut to 1500 bytes
//                                                      before its second open
//   QM_CUT_PATH=P QM_CUT_AFTER_READ=1 QM_CUT_SIZE=0    ... after the first read
//                                                      from it

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Defines the C library's file functions anew, so that the program's calls arrive here first and
// go on to the next definition, found with dlsym, unless a fault is due. The wrappers ask
// failing(), which counts calls of the one chosen function and tells when its turn has come.
// Opens, reads and closes also keep track of the descriptors of one chosen path, so that its file
// can be cut at a set moment. Settings are read from the environment at each call, while the
// counts last as long as the process. This macro keeps the address it finds in a static of the
// wrapper.
#define REAL(name) static const auto real_##name = reinterpret_cast<decltype(&::name)>(dlsym(RTLD_NEXT, #name))

extern "C" {

static long calls;
static long opens_of_cut;
static long reads_of_cut;
// The added one leaves 0 free to mark a closed slot: descriptor 0 is kept as 1.
static int cut_fds[64]; // descriptors open on QM_CUT_PATH, plus one
// Slots handed out so far, not files now open: close() empties a slot but does not lower this.
static int cut_fd_count;

// Tells whether this call is the one to fail, with errno already set for a caller that returns -1.
// The count is compared for equality: with QM_FAIL_AT=3 the calls 1, 2 and 4 go through. Variants
// share a name, so pread counts as "read".
static int failing(const char* name) {
    const char* want = getenv("QM_FAIL_CALL");
    if (!want || strcmp(want, name) != 0)
        return 0;
    ++calls;
    // The call is counted by now, so a run without QM_FAIL_AT fails nothing and still yields the
    // total for QM_FAIL_COUNT.
    const char* at = getenv("QM_FAIL_AT");
    if (!at || atol(at) != calls)
        return 0;
    const char* e = getenv("QM_FAIL_ERRNO");
    errno = e ? atoi(e) : EIO;
    return 1;
}

// Compares the text, not the file: QM_CUT_PATH=a does not match an open of "./a".
static bool is_cut_path(const char* path) {
    const char* cut = getenv("QM_CUT_PATH");
    return cut && path && strcmp(cut, path) == 0;
}

static void cut_now() {
    REAL(truncate);
    real_truncate(getenv("QM_CUT_PATH"), (off_t)atol(getenv("QM_CUT_SIZE") ? getenv("QM_CUT_SIZE") : "0"));
}

// Runs once the bytes are in the caller's buffer, so the program keeps them and meets the shorter
// file at its next read.
static void after_read_of(int fd) {
    const char* after = getenv("QM_CUT_AFTER_READ");
    if (!after)
        return;
    for (int i = 0; i < cut_fd_count; ++i)
        if (cut_fds[i] == fd + 1 && ++reads_of_cut == atol(after))
            cut_now();
}

static void cut_before_open(const char* path) {
    if (!is_cut_path(path))
        return;
    ++opens_of_cut;
    const char* at = getenv("QM_CUT_AT");
    const char* size = getenv("QM_CUT_SIZE");
    if (at && size && atol(at) == opens_of_cut)
        cut_now();
}

// Runs at a normal exit; a process that ends by _exit or a signal writes no count.
__attribute__((destructor)) static void report(void) {
    const char* out = getenv("QM_FAIL_COUNT");
    if (!out)
        return;
    FILE* f = fopen(out, "w");
    if (f) {
        fprintf(f, "%ld\n", calls);
        fclose(f);
    }
}


// The name picks the real function, which is looked up at each call because one static could not
// serve both open and open64.
static int open_as(const char* name, const char* path, int flags, va_list ap) {
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
    // Comes before the fault check, so an open that is made to fail still counts towards
    // QM_CUT_AT.
    cut_before_open(path);
    if (failing("open"))
        return -1;
    auto real = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, name));
    const int fd = real(path, flags, mode);
    if (fd >= 0 && is_cut_path(path) && cut_fd_count < 64)
        cut_fds[cut_fd_count++] = fd + 1;
    return fd;
}

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    int r = open_as("open", path, flags, ap);
    va_end(ap);
    return r;
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    int r = open_as("open64", path, flags, ap);
    va_end(ap);
    return r;
}

ssize_t read(int fd, void* buf, size_t n) {
    REAL(read);
    if (failing("read"))
        return -1;
    const ssize_t got = real_read(fd, buf, n);
    // End of file and errors do not count as reads for QM_CUT_AFTER_READ.
    if (got > 0)
        after_read_of(fd);
    return got;
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
    REAL(pread);
    return failing("read") ? -1 : real_pread(fd, buf, n, at);
}

ssize_t pread64(int fd, void* buf, size_t n, off_t at) {
    REAL(pread64);
    return failing("read") ? -1 : real_pread64(fd, buf, n, at);
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write);
    return failing("write") ? -1 : real_write(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    REAL(pwrite);
    return failing("write") ? -1 : real_pwrite(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
    REAL(pwrite64);
    return failing("write") ? -1 : real_pwrite64(fd, buf, n, at);
}

int fsync(int fd) {
    REAL(fsync);
    return failing("fsync") ? -1 : real_fsync(fd);
}

int rename(const char* a, const char* b) {
    REAL(rename);
    return failing("rename") ? -1 : real_rename(a, b);
}

int close(int fd) {
    REAL(close);
    // Forgets the descriptor before it is closed, since the system may give the same number to
    // another file next.
    for (int i = 0; i < cut_fd_count; ++i)
        if (cut_fds[i] == fd + 1)
            cut_fds[i] = 0;
    if (failing("close")) {
        real_close(fd); // the descriptor goes all the same, as after EIO
        return -1;
    }
    return real_close(fd);
}

int ftruncate(int fd, off_t n) {
    REAL(ftruncate);
    return failing("ftruncate") ? -1 : real_ftruncate(fd, n);
}

int ftruncate64(int fd, off_t n) {
    REAL(ftruncate64);
    return failing("ftruncate") ? -1 : real_ftruncate64(fd, n);
}

int fchmod(int fd, mode_t m) {
    REAL(fchmod);
    return failing("fchmod") ? -1 : real_fchmod(fd, m);
}

int fchown(int fd, uid_t u, gid_t g) {
    REAL(fchown);
    return failing("fchown") ? -1 : real_fchown(fd, u, g);
}

int unlink(const char* p) {
    REAL(unlink);
    return failing("unlink") ? -1 : real_unlink(p);
}

} // extern "C"
