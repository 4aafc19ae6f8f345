// One transfer through the plug-in, as the host program runs it.
#include "host/HostTransfer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/GIniFile.h"
#include "system/ErrorNumbers.h"
#include "system/FileApi.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"

namespace {

// The pump's round: the record's status and the monitor ring are looked at
// this often. The plug-in posts each change (progress, the end), which ends
// a round at once; only the monitor's ring needs draining as often as it
// fills. A round costs the wine server a few requests, so a transfer
// without the monitor does not pay for it a hundred times a second.
constexpr DWORD kPumpMs = 100;
constexpr DWORD kMonitorPumpMs = 10;

std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n == 0 || n >= sizeof full ? std::string() : std::string(full, n);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The settings the plug-in reads: the user's file, or with --port a copy of
// it (or a new file) with COMPORT set, deleted again at the end.
class RunSettings {
public:
    ~RunSettings() {
        if (!copy_.empty()) DeleteFileA(copy_.c_str());
    }
    // False with the reason in error.
    bool Prepare(const HostOptions& options, std::string& error) {
        std::string source;
        if (!options.settings.empty()) {
            source = FullPath(options.settings);
            if (source.empty() || !IsFile(source)) {
                error = "the settings file " + options.settings + " does not exist";
                return false;
            }
            // The plug-in would leave such a file alone and run on defaults.
            error = SettingsRefusal(CheckSettingsFile(source.c_str()), source);
            if (!error.empty()) return false;
        }
        if (options.port.empty()) {
            path_ = source;
            return true;
        }
        char folder[MAX_PATH + 1];
        char name[MAX_PATH + 1];
        const DWORD n = GetTempPathA(sizeof folder, folder);
        if (n == 0 || n > MAX_PATH || GetTempFileNameA(folder, "dhs", 0, name) == 0) {
            error = "no temporary file for the settings: " + OneLine(FormatSystemError(0));
            return false;
        }
        copy_ = name;
        if (!source.empty() && !CopyFileA(source.c_str(), copy_.c_str(), FALSE)) {
            error = "cannot copy the settings file " + source + ": " + OneLine(FormatSystemError(0));
            return false;
        }
        if (!WritePrivateProfileStringA("STANDARDSERIAL", "COMPORT", options.port.c_str(), copy_.c_str())) {
            error = "cannot set COMPORT in " + copy_ + ": " + OneLine(FormatSystemError(0));
            return false;
        }
        // The profile API caches and the plug-in reads the file itself: the
        // write is flushed now (this call always returns FALSE).
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy_.c_str());
        path_ = copy_;
        return true;
    }
    const std::string& path() const { return path_; }
    // The keys of section "STANDARDSERIAL" as the plug-in will find them;
    // reading them writes nothing.
    GIniFile::KeyMap Keys() const {
        if (path_.empty()) return {};
        GIniFile ini(path_.c_str());
        return ini.GetSection("STANDARDSERIAL");
    }
    // The COMPORT the plug-in reads; "" when none is set.
    std::string Port() const {
        char port[1024] = {};
        GetPrivateProfileStringA("STANDARDSERIAL", "COMPORT", "", port, sizeof port, path_.c_str());
        return port;
    }

private:
    std::string path_;
    std::string copy_;
};

// Why a reception into target cannot keep its result ("" when it can).
std::string TargetRefusal(const std::string& target) {
    const size_t slash = target.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    if (!folder.empty() && folder.back() == ':') folder += '\\';
    const DWORD folderAttributes = GetFileAttributesA(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return "the folder " + folder + " of the target does not exist";
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_READONLY))
        return "the target " + target + " is read-only: the received program could not replace it";
    return "";
}

// The system's text of a failed call's code; a call that failed without
// one still failed.
std::string FailureText(DWORD code) {
    return code != 0 ? OneLine(FormatSystemError(static_cast<int>(code))) : "the system gave no reason";
}

// Copies source into the existing file copy and flushes it to the disk;
// "" when every byte is there, else what failed.
std::string CopyAndFlush(const std::string& source, const std::string& copy) {
    FileApi& api = Files();
    OwnedFile in(api.CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in) return "it could not be read from " + source + " (" + FailureText(GetLastError()) + ")";
    OwnedFile out(api.CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return "it could not be copied to " + copy + " (" + FailureText(GetLastError()) + ")";
    std::vector<char> block(65536);
    for (;;) {
        DWORD got = 0;
        if (!api.ReadFile(in.get(), block.data(), static_cast<DWORD>(block.size()), &got, nullptr))
            return "it could not be read from " + source + " (" + FailureText(GetLastError()) + ")";
        if (got == 0) break;
        // A full disk may take part of a write and say nothing: the write
        // of the rest tells why. One that succeeds with nothing leaves
        // whatever code was there.
        for (DWORD done = 0; done < got;) {
            DWORD written = 0;
            const BOOL ok = api.WriteFile(out.get(), block.data() + done, got - done, &written, nullptr);
            if (!ok || written == 0)
                return "it could not be copied to " + copy + " (" + FailureText(ok ? 0 : GetLastError()) + ")";
            done += written;
        }
    }
    // The target is replaced only by a copy that is on the disk.
    if (!api.FlushFileBuffers(out.get()) || !out.close())
        return "it could not be copied to " + copy + " (" + FailureText(GetLastError()) + ")";
    return "";
}

// Puts the received program in temp onto target, replacing an existing
// one; "" when done, else what failed, and then target is as it was and
// temp still holds the whole program. On one volume that is one rename.
// Across volumes a rename cannot be had and a copy straight onto target
// would destroy it part-way on a full disk: the program is copied into a
// new file beside target, flushed, and only then renamed onto it.
std::string MoveOntoTarget(const std::string& temp, const std::string& target) {
    FileApi& api = Files();
    constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (api.MoveFileExA(temp.c_str(), target.c_str(), kReplace)) return "";
    const DWORD error = GetLastError();
    if (error != ERROR_NOT_SAME_DEVICE) return "it could not be moved onto " + target + " (" + FailureText(error) + ")";
    const size_t slash = target.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    char copy[MAX_PATH + 1];
    if (GetTempFileNameA(folder.c_str(), "dhr", 0, copy) == 0)
        return "no new file could be made in " + folder + " (" + FailureText(GetLastError()) + ")";
    std::string failed = CopyAndFlush(temp, copy);
    if (failed.empty() && !api.MoveFileExA(copy, target.c_str(), kReplace))
        failed = "it could not be moved onto " + target + " (" + FailureText(GetLastError()) + ")";
    if (!failed.empty()) {
        api.DeleteFileA(copy);
        return failed;
    }
    api.DeleteFileA(temp.c_str());
    return "";
}

bool CopyPath(char* field, size_t size, const std::string& path) {
    if (path.size() >= size) return false;
    memcpy(field, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

int RunTransfer(PluginHost& host, const HostOptions& options, const TransferIo& io, RunSummary* summaryOut) {
    const bool sending = options.command == HostCommand::kSend;
    RunSummary summary;
    summary.sending = sending;
    summary.timeoutSeconds = options.timeoutSeconds;
    auto finish = [&](const RunSummary& s) {
        (IsErrorEnd(s.end) && io.error ? io.error : io.print)(FormatSummary(s));
        if (summaryOut != nullptr) *summaryOut = s;
        return ExitCodeFor(s.end);
    };
    auto setupFailed = [&](const std::string& why) {
        summary.end = RunEnd::kSetupFailed;
        summary.detail = why;
        return finish(summary);
    };

    RunSettings settings;
    std::string why;
    if (!settings.Prepare(options, why)) return setupFailed(why);
    const std::string file = FullPath(options.file);
    if (file.empty()) return setupFailed("the path " + options.file + " cannot be used");
    if (!sending) {
        const std::string refusal = TargetRefusal(file);
        if (!refusal.empty()) return setupFailed(refusal);
    }
    const GIniFile::KeyMap keys = settings.Keys();
    for (const std::string& warning : SettingsWarnings(keys, sending)) (io.warn ? io.warn : io.print)(warning);
    const auto timeoutKey = keys.find("TRAN_TIMEOUT");
    const int tranTimeout = timeoutKey == keys.end() ? 0 : atoi(timeoutKey->second.c_str());
    // An own temporary name is written in place (and made by the plug-in).
    const bool targetExisted = IsFile(file);

    HostRecord record(options.monitor);
    record->mode = sending ? 1 : 2;
    record->progress = 1;
    record->startLine = sending ? options.startLine : 0;
    record->endLine = sending ? options.endLine : -1;
    record->notifyWnd = host.Window();
    // The plug-in empties a target with a temporary name (~CC...) when it
    // opens it, before the first byte: an existing one is received through
    // a temporary file of the plug-in's own instead, like any other target.
    // The name handed over is then only a name.
    const bool inPlace = !sending && IsOwnTempFile(file.c_str()) && targetExisted;
    const std::string requested = inPlace ? file.substr(0, file.find_last_of('\\') + 1) + "received.nc" : file;
    if (!CopyPath(record->transferPath, sizeof record->transferPath, requested))
        return setupFailed("the path " + file + " is longer than the plug-in takes");
    if (!CopyPath(record->settingsPath, sizeof record->settingsPath, settings.path()))
        return setupFailed("the settings path " + settings.path() + " is longer than the plug-in takes");

    const ULONGLONG start = GetTickCount64();
    const int code = host.ProtocolRun(record.get());
    if (code != 0) {
        host.ProtocolStop(record.get());
        summary.end = RunEnd::kRunFailed;
        summary.code = code;
        summary.detail = RunErrorText(code, host.catalog.Table(), settings.Port());
        return finish(summary);
    }
    io.print(std::string("started: ") + (sending ? "sending " : "receiving into ") + file + " on " +
             (settings.Port().empty() ? std::string("(no COMPORT set)") : settings.Port()));

    auto printMonitor = [&] {
        if (!options.monitor) return;
        for (const HostRecord::MonitorEntry& entry : record.DrainMonitor())
            io.print(FormatMonitorEntry(entry.kind, entry.data));
    };

    ShownRate rate;
    std::string lastProgress;
    auto printProgress = [&] {
        const std::string line = FormatProgressLine(*record.get(), sending, rate.Shown());
        if (line == lastProgress) return;
        lastProgress = line;
        io.print(line);
    };

    const ULONGLONG limit = options.timeoutSeconds > 0 ? start + options.timeoutSeconds * 1000ULL : 0;
    int notices = host.ChangeNotices();
    // When the record's byte counts last moved: a transmit time-out comes
    // only TRAN_TIMEOUT seconds after that.
    ULONGLONG lastActivity = start;
    int32_t lastCounts[3] = {0, 0, 0};
    int interruptsSeen = 0;
    bool endRequested = false;
    ULONGLONG graceEnd = 0;
    RunEnd cause = RunEnd::kFinished;  // what made the host end it, if anything
    bool stoppedByHost = false;
    for (;;) {
        host.PumpFor(options.monitor ? kMonitorPumpMs : kPumpMs);
        printMonitor();
        const ULONGLONG now = GetTickCount64();
        rate.Saw(record->payloadBytes, now);
        if (host.ChangeNotices() != notices) {
            notices = host.ChangeNotices();
            printProgress();
        }
        const int32_t counts[3] = {record->payloadBytes, record->rawSent, record->rawReceived};
        if (memcmp(counts, lastCounts, sizeof counts) != 0) {
            memcpy(lastCounts, counts, sizeof counts);
            lastActivity = now;
        }
        if (record->status != 0) break;
        const int interrupts = io.interrupts ? io.interrupts() : 0;
        const bool timedOut = limit != 0 && now >= limit;
        if (!endRequested && (interrupts > 0 || timedOut)) {
            cause = interrupts > 0 ? RunEnd::kInterrupted : RunEnd::kHostTimeout;
            if (sending) {
                stoppedByHost = true;
                break;
            }
            // The host's end request: the plug-in writes what it holds and
            // reports the reception finished.
            record->endRequest = 1;
            endRequested = true;
            interruptsSeen = interrupts;
            graceEnd = now + kEndRequestGraceMs;
            io.print(cause == RunEnd::kInterrupted ? "interrupted: asking the plug-in to end the reception"
                                                   : "time-out: asking the plug-in to end the reception");
        } else if (endRequested && (interrupts > interruptsSeen || now >= graceEnd)) {
            stoppedByHost = true;
            break;
        }
    }
    summary.seconds = (GetTickCount64() - start) / 1000.0;

    host.ProtocolStop(record.get());
    // Read after the stop: a reception may have finished meanwhile, and then
    // what came is whole.
    summary.status = record->status;
    // The thread's last notice may still be queued.
    host.PumpFor(0);
    printMonitor();
    rate.Saw(record->payloadBytes, GetTickCount64());
    if (host.ChangeNotices() != notices) printProgress();
    summary.bytes = record->payloadBytes;
    summary.lines = record->lines;
    summary.rawReceived = record->rawReceived;
    summary.commErrors = record->commErrors;
    summary.dropped = record->ringDropped;
    summary.end = stoppedByHost ? cause : EndOfStatus(summary.status);
    if (summary.end == RunEnd::kTransmitTimeout &&
        IsLineFailure(sending, tranTimeout, GetTickCount64() - lastActivity))
        summary.end = RunEnd::kLineFailed;
    if (endRequested && summary.end == RunEnd::kFinished) summary.end = cause;
    summary.endUnanswered = endRequested && stoppedByHost;

    if (!sending) {
        const std::string temp(record->tempPath, strnlen(record->tempPath, sizeof record->tempPath));
        // Where the plug-in wrote: its temporary file, or an own temporary
        // name in place.
        const std::string written = temp.empty() ? file : temp;
        const int64_t writtenSize = FileSize(written);
        summary.bytesWritten = writtenSize > 0 ? writtenSize : 0;
        if (IsWriteErrorStatus(summary.status)) {
            // The program is not whole, however the run ended: the target
            // stays as it was, and what was written stays where it is.
            summary.end = RunEnd::kWriteFailed;
            summary.code = summary.status;
            (io.error ? io.error : io.warn ? io.warn : io.print)(
                "error: the program could not be written to " + written + ": " +
                WriteErrorText(summary.status, host.catalog.Table()));
            // Written in place, the file is the target's own (new) name.
            const std::string left = temp.empty()   ? std::string()
                                     : targetExisted ? "; " + file + " is left as it was"
                                                     : "; " + file + " was not made";
            if (writtenSize <= 0) {
                DeleteFileA(written.c_str());
                summary.detail = "nothing of it was written" + left;
            } else {
                summary.target = written;
                summary.detail = "what was written is in " + written + left;
            }
        } else if (writtenSize <= 0) {
            // Nothing for the program came: the target is not replaced by
            // an empty file, and the empty file goes.
            summary.nothingCame = true;
            summary.targetExisted = targetExisted;
            if (!temp.empty()) {
                DeleteFileA(temp.c_str());
                summary.target = file;
            } else if (!targetExisted) {
                DeleteFileA(file.c_str());
                summary.target = file;
            }
            if (summary.end == RunEnd::kFinished) summary.end = RunEnd::kNothingReceived;
        } else if (summary.status == kStatusFinished) {
            summary.target = file;
            const std::string failed = temp.empty() ? std::string() : MoveOntoTarget(temp, file);
            if (!failed.empty()) {
                summary.end = RunEnd::kKeepFailed;
                summary.detail = failed + (targetExisted ? "; " + file + " is left as it was" : std::string()) +
                                 "; the whole program is in " + temp;
                summary.target = temp;
            }
        } else if (!temp.empty()) {
            // Stopped before its end: what came stays where the plug-in put it.
            summary.target = temp;
        }
    }
    return finish(summary);
}
