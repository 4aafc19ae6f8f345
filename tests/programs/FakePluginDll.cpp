// A stand-in plug-in for the stand-in host's tests: the six transfer exports,
// with a transfer that a section [FAKE] of the record's settings file
// scripts, so that every way a transfer ends can be shown to the host.
//
// [FAKE] keys:
//   RUN=n          ProtocolRun's result (default 0: started)
//   NOTICES=n      progress posts before the end, each adding 100 bytes,
//                  5 lines and 25 percent (default 0)
//   PACE=ms        the wait before each post (default 30)
//   RATE=n         the rate the posts report (default 50; the plug-in
//                  reports 0 within its first second)
//   REPEAT=n       each post is followed by n-1 more, PACE apart, with
//                  nothing changed, as the plug-in's once-a-second posts
//                  (default 1)
//   STATUS=name    finished | timeout | break | none | a number: the status
//                  set after the posts; none sets no status (default finished)
//   QUIET=ms       wait this long, with nothing moving, before the status
//   ENDREQUEST=1   wait for the host's end request, then finish
//   RECEIVE=text   receiving: the program written by ProtocolRun ('|'
//                  stands for CR LF), into a temporary file named in the
//                  record, or straight into the target when its name
//                  begins with ~CC (the temporary file's name goes to the
//                  report as temp=path)
//   MONITOR=1      one "sent" and one "received" monitor entry
//   REPORT=path    the record as the plug-in saw it, then "stopped" when
//                  ProtocolStop ran
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "serial/MonitorRing.h"
#include "serial/RunRecord.h"
#include "system/MessageCatalog.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"

namespace {

struct FakeRun {
    RunRecord* record = nullptr;
    OwnedHandle thread;
    std::atomic<bool> stop{false};
    std::string settings;
    std::string report;
};

std::string Key(const std::string& settings, const char* section, const char* key) {
    char value[2048] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value, settings.c_str());
    return value;
}

void Append(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    FILE* f = fopen(path.c_str(), "ab");
    if (f == nullptr) return;
    fputs(text.c_str(), f);
    fclose(f);
}

void Notify(RunRecord* record) { PostMessageA(record->notifyWnd, kWmTransferChanged, 0, 0); }

// Sleeps ms unless ProtocolStop comes first; false then.
bool Wait(FakeRun* run, int ms) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (run->stop) return false;
        Sleep(5);
    }
    return !run->stop;
}

void WriteReceived(FakeRun* run, const std::string& text) {
    RunRecord* record = run->record;
    std::string target = record->transferPath;
    if (!IsOwnTempFile(target.c_str())) {
        char temp[1024];
        if (MakeTempFileName(temp, nullptr) == nullptr) return;
        target = temp;
        strncpy(record->tempPath, temp, sizeof record->tempPath - 1);
        Append(run->report, "temp=" + target + "\n");
    }
    std::string bytes;
    for (char c : text) bytes += c == '|' ? std::string("\r\n") : std::string(1, c);
    FILE* f = fopen(target.c_str(), "wb");
    if (f == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    record->payloadBytes = static_cast<int32_t>(bytes.size());
}

DWORD WINAPI Transfer(void* parameter) {
    auto* run = static_cast<FakeRun*>(parameter);
    RunRecord* record = run->record;
    if (Key(run->settings, "FAKE", "MONITOR") == "1") {
        const char sent[] = "N10\r\n";
        const char received[] = "\x11";
        MonitorRingWrite(record, reinterpret_cast<const uint8_t*>(sent), 5, kMonitorSent);
        MonitorRingWrite(record, reinterpret_cast<const uint8_t*>(received), 1, kMonitorReceived);
    }
    const int notices = atoi(Key(run->settings, "FAKE", "NOTICES").c_str());
    const std::string pace = Key(run->settings, "FAKE", "PACE");
    const std::string rate = Key(run->settings, "FAKE", "RATE");
    const int repeat = atoi(Key(run->settings, "FAKE", "REPEAT").c_str());
    for (int i = 0; i < notices; ++i) {
        for (int post = 0; post < (repeat > 1 ? repeat : 1); ++post) {
            if (!Wait(run, pace.empty() ? 30 : atoi(pace.c_str()))) return 0;
            if (post == 0) {
                record->payloadBytes += 100;
                record->lines += 5;
                record->percent = (i + 1) * 25;
                record->rate = rate.empty() ? 50 : atoi(rate.c_str());
                record->seconds = notices - i;
            }
            Notify(record);
        }
    }
    if (Key(run->settings, "FAKE", "ENDREQUEST") == "1") {
        while (record->endRequest == 0)
            if (!Wait(run, 5)) return 0;
    }
    if (!Wait(run, atoi(Key(run->settings, "FAKE", "QUIET").c_str()))) return 0;
    const std::string status = Key(run->settings, "FAKE", "STATUS");
    if (status == "none") return 0;
    if (status == "timeout") record->status = kStatusTransmitTimeout;
    else if (status == "break") {
        record->rawReceived = 3;
        record->status = kStatusBreakCount;
    } else if (status.empty() || status == "finished") {
        record->percent = 100;
        record->status = kStatusFinished;
    } else
        record->status = static_cast<int32_t>(strtol(status.c_str(), nullptr, 0));
    Notify(record);
    return 0;
}

}  // namespace

extern "C" {

__declspec(dllexport) int DllInit(char** catalog) { return catalog != nullptr && catalog[kMsgCatalogMarker] != nullptr ? 0 : 12; }

__declspec(dllexport) int DllVersion() { return 1; }

__declspec(dllexport) int ProtocolInfo(char* id, char* text) {
    if (id != nullptr) strcpy(id, "FAKE");
    if (text != nullptr) strcpy(text, "Fake plug-in");
    return 1;
}

__declspec(dllexport) int ProtocolRun(RunRecord* record) {
    auto* run = new FakeRun;
    run->record = record;
    run->settings = record->settingsPath;
    run->report = Key(run->settings, "FAKE", "REPORT");
    record->engine = reinterpret_cast<StdSerial*>(run);
    char seen[4096];
    snprintf(seen, sizeof seen,
             "mode=%d\nprogress=%d\nstart=%d\nend=%d\nwindow=%d\nring=%d\npath=%s\nsettings=%s\ncomport=%s\n",
             record->mode, record->progress, record->startLine, record->endLine, record->notifyWnd != nullptr,
             record->ring != nullptr, record->transferPath, record->settingsPath,
             Key(run->settings, "STANDARDSERIAL", "COMPORT").c_str());
    Append(run->report, seen);
    const int result = atoi(Key(run->settings, "FAKE", "RUN").c_str());
    if (result != 0) return result;
    // As the engine makes its target when it opens: before the thread runs.
    if (record->mode == 2 || record->mode == 4) WriteReceived(run, Key(run->settings, "FAKE", "RECEIVE"));
    run->thread.reset(CreateThread(nullptr, 0, Transfer, run, 0, nullptr));
    return run->thread ? 0 : 9;
}

__declspec(dllexport) int ProtocolStatus() { return 0; }

__declspec(dllexport) int ProtocolStop(RunRecord* record) {
    if (record == nullptr || record->engine == nullptr) return 1;
    auto* run = reinterpret_cast<FakeRun*>(record->engine);
    run->stop = true;
    if (run->thread) WaitForSingleObject(run->thread.get(), INFINITE);
    Append(run->report, "stopped\n");
    delete run;
    record->engine = nullptr;
    return 0;
}

}  // extern "C"
