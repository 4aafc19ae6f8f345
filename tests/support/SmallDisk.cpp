// A small tmpfs mounted for a test.
#include "support/SmallDisk.h"

#include <atomic>

#include "support/WineScript.h"

namespace {

constexpr DWORD kStartLimitMs = 10000;
constexpr DWORD kStopLimitMs = 8000;

// Arguments: $1 alive file, $2 mount folder, $3 size, $4 ready mark, $5
// error file. Written without double quotes and backslashes: it travels as
// one quoted argument of a Windows command line. A file system that is
// still busy when the test lets go (wineserver closes its descriptors a
// little later) is tried again, then detached lazily.
constexpr char kScript[] =
    "alive=$1; dir=$2; size=$3; ready=$4; err=$5; "
    "fail() { echo $* > $err.tmp; mv $err.tmp $err; exit 1; }; "
    "exec </dev/null >/dev/null 2>&1; "
    "[ $(id -u) = 0 ] || fail mounting a small file system needs root; "
    "mkdir -p $dir || fail cannot make $dir; "
    "mount -t tmpfs -o size=$size,mode=0777 tmpfs $dir 2>$err.log || { rmdir $dir; fail the mount was refused: $(cat $err.log); }; "
    "rm -f $err.log; : > $ready; "
    "while [ -e $alive ]; do sleep 0.05; done; "
    "i=0; until umount $dir; do i=$((i+1)); [ $i -gt 60 ] && { umount -l $dir; break; }; sleep 0.05; done; "
    "rmdir $dir; rm -f $ready";

std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

SmallDisk::SmallDisk(int kilobytes) { ok_ = Start(kilobytes); }

SmallDisk::~SmallDisk() {
    if (alive_.valid()) {
        alive_.reset();
        // The script removes the ready mark last, once the file system is gone.
        winescript::WaitGone(ready_, kStopLimitMs);
    }
    if (!errorFile_.empty()) DeleteFileA(errorFile_.c_str());
}

bool SmallDisk::Start(int kilobytes) {
    if (!winescript::UnderWine()) {
        error_ = "a small file system is mounted only under wine";
        return false;
    }
    std::string prefix;
    if (!winescript::Prefix(&prefix, &error_)) return false;
    const std::string dir = prefix + "/small-disks";
    CreateDirectoryA(("Z:" + dir).c_str(), nullptr);
    static std::atomic<int> counter{0};
    const std::string base = dir + "/disk-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64()) + "-" + std::to_string(++counter);
    const std::string mount = base + ".fs", alive = base + ".alive", err = base + ".err";
    ready_ = "Z:" + base + ".ready";
    errorFile_ = "Z:" + err;
    alive_.reset(winescript::HoldFile("Z:" + alive));
    if (!alive_.valid()) {
        error_ = "cannot create " + alive + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DWORD startError = 0;
    if (!winescript::Start(kScript, "disk " + alive + " " + mount + " " + std::to_string(kilobytes) + "k " + base +
                                        ".ready " + err,
                           &startError)) {
        error_ = "cannot start /bin/sh to mount a small file system (error " + std::to_string(startError) + ")";
        return false;
    }
    std::string report;
    switch (winescript::WaitReady(ready_, errorFile_, kStartLimitMs, &report)) {
    case winescript::Outcome::kReady:
        break;
    case winescript::Outcome::kFailed:
        error_ = report;
        return false;
    case winescript::Outcome::kTimedOut:
        error_ = "the small file system was not mounted within 10 s";
        return false;
    }
    path_ = Backslashed("Z:" + mount);
    return true;
}
