// The exported functions of the transfer side.
#include "serial/plugin/Exports.h"

#include <cstring>
#include <new>

#include "PROTOCOLS/DIdoviri/DSetupMain.h"
#include "platform/Afx.h"
#include "serial/RunResults.h"
#include "serial/StdSerial.h"
#include "system/MessageCatalog.h"
#include "system/Trace.h"

int DllInit(char** catalog) {
    KeepMessageCatalog(catalog);
    // The host's thread: its main window receives the texts we post.
    AfxAttachCurrentThread();
    const bool ok = GetMessageCatalog() != nullptr && CatalogEntry(kMsgCatalogMarker) != nullptr;
    if (TraceIsOn()) TraceLine(ok ? "DLLINIT: DllInit OK: %s" : "DLLINIT: DllInit failed: %s", "DIdoviri");
    return ok ? 0 : 12;
}

int DllVersion() { return kPluginVersion; }

int ProtocolInfo(char* id, char* text) {
    if (id != nullptr) memcpy(id, "STANDARDSERIAL", 15);
    if (text != nullptr) {
        const char* product = GetMessageCatalog() ? CatalogEntry(kMsgProductText) : "???";
        strcpy(text, product ? product : "");
    }
    return kPluginVersion;
}

int ProtocolRun(RunRecord* record) {
    if (record == nullptr) return kRunNoEngine;
    auto* engine = new (std::nothrow) StdSerial(record);
    record->engine = engine;
    if (engine == nullptr) return kRunNoEngine;
    engine->LoadSettings("STANDARDSERIAL", record->settingsPath);
    engine->settings.port.receiving = record->mode == 2 || record->mode == 4;
    // Another transfer of this machine on the port: what Windows answers
    // to a second open of a busy port.
    if (!engine->portLock.Take(engine->settings.comPort)) return kOpenPortFailed;
    const int result = engine->Open();
    if (result != 0) engine->portLock.Release();
    return result;
}

int ProtocolStatus() { return 0; }

int ProtocolStop(RunRecord* record) {
    if (record == nullptr || record->engine == nullptr) return 1;
    StdSerial* engine = record->engine;
    // Waits without a limit; returns at once when no thread was started.
    engine->StopThread(0);
    engine->Close();
    engine->portLock.Release();
    delete engine;
    record->engine = nullptr;
    return 0;
}

void ProtocolSetup(GIniFile* settings, GIniFile* general) { RunProtocolSetup(settings, general); }
