// The plug-in's exported functions, as the host calls them.
#pragma once

#include "serial/RunRecord.h"

class GIniFile;

constexpr int kPluginVersion = 250124;

extern "C" {
// Keeps the first non-null catalog; 0 when the kept one holds message 776, else 12.
int DllInit(char** catalog);
int DllVersion();
// Copies "STANDARDSERIAL" (15 bytes) into id and message 5045 (or "???") into text.
int ProtocolInfo(char* id, char* text);
// Creates the engine, stores it at the record's engine slot and starts the transfer.
int ProtocolRun(RunRecord* record);
int ProtocolStatus();
// Ends the transfer and frees the engine; 1 when the record has none.
int ProtocolStop(RunRecord* record);
// Shows the setup dialog on the host's settings store and general store;
// on OK the pages' keys are in the stores when it returns.
void ProtocolSetup(GIniFile* settings, GIniFile* general);
}
