// The socat pty pair behind a wine COM port.
#include "support/PtyRig.h"

#include <atomic>

#include "support/WineScript.h"

namespace {

// The error text in Start spells this range out, so change both together.
constexpr int kFirstNumber = 50;
constexpr int kLastNumber = 99;
// Longer than the script's own wait of 500 rounds of 0.01 s, about 5 s, so that its report of
// missing ptys normally arrives before this limit.
constexpr DWORD kStartLimitMs = 10000;
constexpr DWORD kStopLimitMs = 3000;

// Arguments: $1 alive file, $2 dosdevices link, $3 A, $4 B, $5 ready mark,
// $6 error file, $7 socat. Written without double quotes and backslashes:
// it travels as one quoted argument of a Windows command line.
constexpr char kScript[] =
    "alive=$1; link=$2; a=$3; b=$4; ready=$5; err=$6; socat=$7; "
    "fail() { echo $* > $err.tmp; mv $err.tmp $err; exit 1; }; "
    "exec </dev/null >/dev/null 2>&1; "
    "command -v $socat || fail $socat is not installed, the real-port tests need it: apt-get install socat; "
    "$socat -d -d pty,raw,echo=0,link=$a pty,raw,echo=0,link=$b 2>$a.log & p=$!; "
    "i=0; "
    "while [ ! -e $a ] || [ ! -e $b ]; do "
    "  kill -0 $p || fail socat ended: $(cat $a.log); "
    "  i=$((i+1)); [ $i -gt 500 ] && { kill $p; fail socat made no ptys; }; "
    "  sleep 0.01; "
    "done; "
    "ln -sfn $a $link && : > $ready; "
    "while [ -e $alive ] && kill -0 $p; do sleep 0.05; done; "
    "kill $p; wait $p; "
    "[ $(readlink $link) = $a ] && rm -f $link; "
    "rm -f $a $b $a.log $ready";

}  // namespace

PtyRig::PtyRig(const char* socat) {
    // Start can fail with the machine's side already open, when the time-outs are refused. Closing
    // it keeps ok() false for every failure. A script that was started runs on until the
    // destructor lets go of the alive file.
    if (!Start(socat)) machine_.reset();
}

PtyRig::~PtyRig() {
    Stop();
    if (!errorFile_.empty()) DeleteFileA(errorFile_.c_str());
}

// Closes the machine's side, then drops the alive file, which the script looks for every 0.05 s. A
// second call finds alive_ empty and does not wait again, so Kill followed by the destructor
// works. The lock stays held throughout, so no other rig takes the number while the script is
// still removing its link.
void PtyRig::Stop() {
    machine_.reset();
    if (alive_.valid()) {
        alive_.reset();
        // The script removes the ready mark last; the COM number is free
        // again only once it is gone.
        winescript::WaitGone(ready_, kStopLimitMs);
    }
}

void PtyRig::Kill() { Stop(); }

bool PtyRig::Start(const char* socat) {
    if (!winescript::UnderWine()) {
        error_ = "the real-port rig needs wine (it maps a wine COM port to a pty)";
        return false;
    }
    std::string prefix;
    if (!winescript::Prefix(&prefix, &error_)) return false;
    const std::string dir = prefix + "/serial-rig";
    CreateDirectoryA(("Z:" + dir).c_str(), nullptr);

    // Stops at the first number whose lock file can be held: with 50 and 51 taken by other rigs,
    // number_ becomes 52.
    for (int number = kFirstNumber; number <= kLastNumber && !lock_.valid(); ++number) {
        lock_.reset(winescript::HoldFile("Z:" + dir + "/com" + std::to_string(number) + ".lock"));
        if (lock_.valid()) number_ = number;
    }
    if (!lock_.valid()) {
        error_ = "no free COM number between 50 and 99 in " + dir;
        return false;
    }

    // The process id separates parallel test processes and the counter separates rigs within one
    // process, so a later rig on the same number never meets an earlier one's files.
    static std::atomic<int> counter{0};
    const std::string base = dir + "/com" + std::to_string(number_) + "-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    const std::string alive = base + ".alive", a = base + ".a", b = base + ".b";
    const std::string err = base + ".err", link = prefix + "/dosdevices/com" + std::to_string(number_);
    ready_ = "Z:" + base + ".ready";
    errorFile_ = "Z:" + err;
    DeleteFileA(errorFile_.c_str());
    // Must be held before the script starts: its watch loop ends as soon as this file is missing,
    // and it would take the new pair down again.
    alive_.reset(winescript::HoldFile("Z:" + alive));
    if (!alive_.valid()) {
        error_ = "cannot create " + alive + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }

    std::string program = socat;
    // The name travels unquoted through the command line and the script, where a space or quote
    // would split or end it. Such a name, for example "/opt/my socat", is replaced by plain
    // "socat".
    if (program.empty() || program.find_first_of(" \"\\'") != std::string::npos) program = "socat";
    DWORD startError = 0;
    // The leading word "rig" fills $0, so the alive file arrives as $1. The order after it must
    // match the list above kScript.
    if (!winescript::Start(kScript, "rig " + alive + " " + link + " " + a + " " + b + " " + base + ".ready " + err +
                                        " " + program,
                           &startError)) {
        error_ = "cannot start /bin/sh for the pty pair (error " + std::to_string(startError) + ")";
        return false;
    }
    std::string report;
    switch (winescript::WaitReady(ready_, errorFile_, kStartLimitMs, &report)) {
    case winescript::Outcome::kReady:
        break;
    case winescript::Outcome::kFailed:
        error_ = "pty pair: " + report;
        return false;
    case winescript::Outcome::kTimedOut:
        error_ = "the pty pair did not come up within 10 s";
        return false;
    }

    machine_.reset(CreateFileA(("Z:" + b).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!machine_.valid()) {
        error_ = "cannot open the machine's side " + b + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Reads return at once with what is there.
    COMMTIMEOUTS timeouts = {MAXDWORD, 0, 0, 0, 0};
    // MachineRead depends on this: with blocking reads it could not keep its own deadline.
    if (!SetCommTimeouts(machine_.get(), &timeouts)) {
        error_ = "the machine's side takes no time-outs (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

// WriteFile may take only part of the bytes, so the rest is offered again until all are gone. No
// write time-out is set, so a full line can hold the call up. Empty input succeeds without a
// write.
bool PtyRig::MachineWrite(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!WriteFile(machine_.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr))
            return false;
        done += n;
    }
    return true;
}

// Can return more than count, since each read takes all that is there up to 4096 bytes: asked for
// 1 with 10 waiting, it returns 10. A read error ends it early with what has come so far.
std::string PtyRig::MachineRead(size_t count, DWORD timeoutMs) {
    std::string got;
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (got.size() < count) {
        char buffer[4096];
        DWORD n = 0;
        if (!ReadFile(machine_.get(), buffer, sizeof buffer, &n, nullptr)) break;
        got.append(buffer, n);
        if (n == 0) {
            // The deadline is looked at only after an empty read, so a timeoutMs of 0 still
            // collects bytes already waiting.
            if (GetTickCount64() >= end) break;
            Sleep(2);
        }
    }
    return got;
}
