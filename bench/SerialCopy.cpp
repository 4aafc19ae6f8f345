// The benchmark's yardstick: the least a Win32 program can do to move a file
// through a COM port, in fixed-size chunks. With --overlapped the port is
// opened for overlapped I/O, as the plug-in's is, and each operation waited
// for: the fair limit the plug-in is measured against first. Without it,
// plain blocking ReadFile and WriteFile: the limit of the platform (wine's
// serial layer on a pty).
//
// usage: SerialCopy send PORT FILE [--chunk N] [--baud N] [--xonxoff] [--overlapped]
//        SerialCopy receive PORT FILE COUNT [--chunk N] [--baud N] [--overlapped]
//        SerialCopy idle        (start and end: the start-up cost alone)
// Prints "ready" once the port is set up, then one line of key=value
// results; exit code 0 when the whole file went through, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "system/Owned.h"

namespace {

int Fail(const char* what) {
    printf("result=failed what=\"%s\" error=%lu\n", what, GetLastError());
    return 1;
}

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "idle") == 0) return 0;
    const bool sending = argc >= 4 && strcmp(argv[1], "send") == 0;
    const bool receiving = argc >= 5 && strcmp(argv[1], "receive") == 0;
    if (!sending && !receiving) {
        fprintf(stderr, "usage: SerialCopy send PORT FILE [--chunk N] [--baud N] [--xonxoff]\n"
                        "       SerialCopy receive PORT FILE COUNT [--chunk N] [--baud N]\n");
        return 64;
    }
    const std::string device = std::string("\\\\.\\") + argv[2];
    const char* path = argv[3];
    long long count = receiving ? atoll(argv[4]) : 0;
    DWORD chunk = 1024, baud = 115200;
    bool xonxoff = false;
    bool overlapped = false;
    for (int i = sending ? 4 : 5; i < argc; ++i) {
        if (strcmp(argv[i], "--chunk") == 0 && i + 1 < argc) chunk = static_cast<DWORD>(atol(argv[++i]));
        else if (strcmp(argv[i], "--baud") == 0 && i + 1 < argc) baud = static_cast<DWORD>(atol(argv[++i]));
        else if (strcmp(argv[i], "--xonxoff") == 0) xonxoff = true;
        else if (strcmp(argv[i], "--overlapped") == 0) overlapped = true;
        else return 64;
    }
    if (chunk == 0 || chunk > 65536) return 64;

    OwnedFile owned(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr));
    if (!owned) return Fail("open the port");
    HANDLE port = owned.get();
    SetupComm(port, 4096, 0);
    PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = xonxoff;
    dcb.fInX = xonxoff;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.XonLim = 256;
    dcb.XoffLim = 256;
    if (!SetCommState(port, &dcb)) return Fail("set the line");
    // A read waits for its whole count, or gives up after 5 s.
    COMMTIMEOUTS timeouts = {0, 0, 5000, 0, 0};
    if (!SetCommTimeouts(port, &timeouts)) return Fail("set the time-outs");

    std::vector<char> data;
    if (sending) {
        OwnedCFile f(fopen(path, "rb"));
        if (!f) return Fail("open the file");
        char block[65536];
        size_t n;
        while ((n = fread(block, 1, sizeof block, f.get())) > 0) data.insert(data.end(), block, block + n);
        count = static_cast<long long>(data.size());
    } else {
        data.resize(static_cast<size_t>(count));
    }
    printf("ready\n");
    fflush(stdout);

    OVERLAPPED pending = {};
    OwnedHandle event(overlapped ? CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr);
    if (overlapped && !event) return Fail("create the event");
    pending.hEvent = event.get();
    long long done = 0;
    double first = 0, last = 0;
    while (done < count) {
        const DWORD want = static_cast<DWORD>(count - done < chunk ? count - done : chunk);
        DWORD n = 0;
        OVERLAPPED* ov = overlapped ? &pending : nullptr;
        BOOL ok = sending ? WriteFile(port, data.data() + done, want, &n, ov)
                          : ReadFile(port, data.data() + done, want, &n, ov);
        if (!ok && overlapped && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(port, ov, &n, TRUE);
        if (!ok && GetLastError() != ERROR_TIMEOUT) return Fail(sending ? "write" : "read");
        if (n == 0) break;  // 5 s without a byte
        if (done == 0) first = Now();
        done += n;
        last = Now();
    }
    owned.reset();
    if (receiving) {
        OwnedCFile f(fopen(path, "wb"));
        if (!f) return Fail("create the file");
        fwrite(data.data(), 1, static_cast<size_t>(done), f.get());
    }
    printf("result=%s bytes=%lld seconds=%.6f\n", done == count ? "done" : "stalled", done, last - first);
    return done == count ? 0 : 1;
}
