/* The machine's side of the serial benchmark, a native Linux program on the
 * machine's end of the pty pair, and the timer of the Windows programs.
 *
 * usage: machine-side drain PTY EXPECTED [WAIT_S]
 *          reads as fast as bytes come until it has as many as EXPECTED
 *          holds, and times the first byte to the last
 *        machine-side throttle PTY EXPECTED BAUD [WAIT_S]
 *          takes bytes off the pty no faster than a line of BAUD (10 bits a
 *          byte) delivers them, sends XOFF when 2048 bytes wait (half the
 *          4096 bytes a pty holds for its reader) and XON when they are down
 *          to 512, and prints the ratio of the ideal line time to the time
 *          the line actually took
 *        machine-side feed PTY FILE [WAIT_S]
 *          writes FILE as fast as the pty takes it, and times the first
 *          write to the last, and the steady part: from the write that
 *          passes the first 64 KB (what the pty pair buffers, taken however
 *          late the reader starts) to the last
 *        machine-side run OUT WSPID -- COMMAND...
 *          runs COMMAND and writes its CPU time, the CPU time the process
 *          WSPID (the wine server) spent meanwhile and the wall time to OUT;
 *          passes SIGINT and SIGTERM on to it and exits with its exit code
 * WAIT_S (default 5): how long to wait for the first byte and for each
 * further one. Each mode but run prints one line of key=value results and
 * exits 0 when the whole file went through unchanged. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { kXon = 0x11, kXoff = 0x13, kHigh = 2048, kLow = 512 };
/* Bytes a feed writes before its steady part: more than the pty pair holds
 * (about 36 KB). */
enum { kSteady = 65536 };

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static char* load(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (f == NULL) {
        perror(path);
        exit(2);
    }
    struct stat st;
    fstat(fileno(f), &st);
    char* data = malloc(st.st_size + 1);
    *size = fread(data, 1, st.st_size, f);
    fclose(f);
    return data;
}

static int open_pty(const char* path) {
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        perror(path);
        exit(2);
    }
    struct termios tio;
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    /* Whatever an earlier run left on the line is not this run's. */
    tcflush(fd, TCIOFLUSH);
    return fd;
}

/* Compares what came with what was expected; the first difference sticks. */
static void check(const char* expected, size_t size, size_t at, const char* got, size_t n, long long* mismatch) {
    for (size_t i = 0; i < n && *mismatch < 0; ++i)
        if (at + i >= size || got[i] != expected[at + i]) *mismatch = (long long)(at + i);
}

static const char* verdict(size_t got, size_t size, long long mismatch) {
    return mismatch >= 0 ? "differs" : got < size ? "short" : "intact";
}

static int drain(const char* pty, const char* file, int wait_s) {
    size_t size;
    char* expected = load(file, &size);
    int fd = open_pty(pty);
    static char buffer[65536];
    size_t got = 0;
    long long mismatch = -1;
    double first = 0, last = 0;
    while (got < size) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, wait_s * 1000) <= 0) break;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) break;
        if (got == 0) first = now();
        last = now();
        check(expected, size, got, buffer, (size_t)n, &mismatch);
        got += (size_t)n;
    }
    printf("result=%s bytes=%zu expected=%zu seconds=%.6f mismatch=%lld\n", verdict(got, size, mismatch), got, size,
           last - first, mismatch);
    return got == size && mismatch < 0 ? 0 : 1;
}

static int throttle(const char* pty, const char* file, int baud, int wait_s) {
    size_t size;
    char* expected = load(file, &size);
    int fd = open_pty(pty);
    const double rate = baud / 10.0; /* bytes a second */
    static char buffer[4096];
    size_t got = 0;
    long long mismatch = -1;
    int xoff = 0, xoffs = 0, started = 0;
    double first = 0, line = 0, silent_since = 0;
    while (got < size) {
        int waiting = 0;
        if (!started) {
            /* The line starts with the first byte. */
            struct pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, wait_s * 1000) <= 0) break;
            first = line = silent_since = now();
            started = 1;
        }
        ioctl(fd, FIONREAD, &waiting);
        const double t = now();
        /* The bytes the line could have delivered since it was last busy. */
        size_t want = (size_t)((t - line) * rate);
        if (want > sizeof buffer) want = sizeof buffer;
        if (want > size - got) want = size - got;
        if (want > 0) {
            ssize_t n = waiting > 0 ? read(fd, buffer, want < (size_t)waiting ? want : (size_t)waiting) : 0;
            if (n < 0) n = 0;
            if (n > 0) {
                check(expected, size, got, buffer, (size_t)n, &mismatch);
                got += (size_t)n;
                line += n / rate;
                silent_since = t;
            }
            /* Nothing more waiting: the line idled, and idle time is lost. */
            if ((size_t)n < want) line = t;
            if (t - silent_since > wait_s) break;
        }
        ioctl(fd, FIONREAD, &waiting);
        if (!xoff && waiting >= kHigh) {
            const char c = kXoff;
            if (write(fd, &c, 1) == 1) xoff = 1, ++xoffs;
        } else if (xoff && waiting <= kLow) {
            const char c = kXon;
            if (write(fd, &c, 1) == 1) xoff = 0;
        }
        usleep(500);
    }
    const double ideal = size / rate, actual = line - first;
    printf("result=%s bytes=%zu expected=%zu baud=%d ideal=%.3f seconds=%.3f ratio=%.4f xoffs=%d mismatch=%lld\n",
           verdict(got, size, mismatch), got, size, baud, ideal, actual, actual > 0 ? ideal / actual : 0.0, xoffs,
           mismatch);
    return got == size && mismatch < 0 ? 0 : 1;
}

static int feed(const char* pty, const char* file, int wait_s) {
    size_t size;
    char* data = load(file, &size);
    int fd = open_pty(pty);
    size_t done = 0, steady_from = 0;
    double first = 0, last = 0, steady = 0;
    while (done < size) {
        struct pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, wait_s * 1000) <= 0) break;
        size_t want = size - done < 65536 ? size - done : 65536;
        if (done == 0) first = now();
        ssize_t n = write(fd, data + done, want);
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) break;
        done += (size_t)n;
        last = now();
        /* Up to here the pty pair's buffers took the bytes, whether the
         * reader had started or not; from here on they go at its pace. */
        if (steady_from == 0 && done >= kSteady) steady_from = done, steady = last;
    }
    printf("result=%s bytes=%zu expected=%zu seconds=%.6f steady_bytes=%zu steady_seconds=%.6f\n",
           done == size ? "done" : "stalled", done, size, last - first, steady_from ? done - steady_from : 0,
           steady_from ? last - steady : 0.0);
    return done == size ? 0 : 1;
}

/* CPU seconds (user + system) of a process from /proc; -1 when gone. */
static double process_cpu(const char* pid) {
    char path[64], line[1024];
    snprintf(path, sizeof path, "/proc/%s/stat", pid);
    FILE* f = fopen(path, "r");
    if (f == NULL) return -1;
    size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    line[n] = '\0';
    const char* p = strrchr(line, ')'); /* the name may hold blanks */
    unsigned long utime = 0, stime = 0;
    if (p == NULL || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (double)(utime + stime) / sysconf(_SC_CLK_TCK);
}

static pid_t child;

/* A Ctrl+C or stop meant for the command. */
static void pass_on(int sig) {
    if (child > 0) kill(child, sig);
}

static int run(const char* out, const char* wspid, char** command) {
    const double server_before = process_cpu(wspid);
    const double start = now();
    child = fork();
    if (child == 0) {
        execvp(command[0], command);
        perror(command[0]);
        _exit(127);
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = pass_on;
    sigaction(SIGINT, &action, NULL);
    sigaction(SIGTERM, &action, NULL);
    int status = 0;
    struct rusage usage;
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double wall = now() - start;
    const double server_after = process_cpu(wspid);
    FILE* f = fopen(out, "w");
    if (f != NULL) {
        fprintf(f, "user=%.6f sys=%.6f server=%.3f wall=%.6f\n",
                usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6,
                server_before >= 0 && server_after >= 0 ? server_after - server_before : 0.0, wall);
        fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

static int wait_of(int argc, char** argv, int index) {
    return argc > index && atoi(argv[index]) > 0 ? atoi(argv[index]) : 5;
}

int main(int argc, char** argv) {
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (argc >= 4 && strcmp(argv[1], "drain") == 0) return drain(argv[2], argv[3], wait_of(argc, argv, 4));
    if (argc >= 5 && strcmp(argv[1], "throttle") == 0)
        return throttle(argv[2], argv[3], atoi(argv[4]), wait_of(argc, argv, 5));
    if (argc >= 4 && strcmp(argv[1], "feed") == 0) return feed(argv[2], argv[3], wait_of(argc, argv, 4));
    if (argc >= 6 && strcmp(argv[1], "run") == 0 && strcmp(argv[4], "--") == 0) return run(argv[2], argv[3], argv + 5);
    fprintf(stderr, "usage: machine-side drain|throttle|feed|run ... (see the head of machine-side.c)\n");
    return 64;
}
