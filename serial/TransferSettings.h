// The settings of one transfer, as LoadSettings reads them from the host's
// settings file (or a test sets them): a plain struct, the port's line
// settings included. Written on the host's thread before the port opens,
// only read afterwards.
#pragma once

#include <cstdint>

#include "serial/CodeList.h"
#include "serial/SerPort.h"

// FLOWCONTROL values: bit 0 XON/XOFF both ways, bit 1 RTS/CTS.
constexpr int kFlowNone = 0;
constexpr int kFlowSoftware = 1;
constexpr int kFlowHardware = 2;
constexpr int kFlowBoth = 3;

struct TransferSettings {
    PortSettings port;  // handed to the port's Open

    char debugFile[1024] = {};  // DEBUGFILE: the engine's debug log, "" = none
    char comPort[1024] = {};    // COMPORT; the device name is "\\.\" + it
    int flowControl = kFlowNone;  // FLOWCONTROL, as set into the port's settings

    // Receiving.
    bool recvCrlfAuto = false;   // RECV_CRLF "AUTO": detect the line end
    CodeList recvCrlf;           // RECV_CRLF: the line end
    CodeList recvOmitString;     // RECV_OMMITSTRING: lines holding it are dropped
    CodeList recvOmitLines;      // RECV_OMMITLINES: lines holding any of them are dropped
    CodeList recvRemoveChars;    // RECV_REMOVECHAR: bytes removed from lines
    CodeList recvStartTrigger;   // RECV_STARTTRIG
    CodeList recvEndTrigger;     // RECV_ENDTRIG
    int recvTimeout = 0;         // RECV_TIMEOUT: empty one-second reads that end a reception
    bool recvSendXon = false;    // RECV_SENDXON
    CodeList recvFeedStart;      // RECV_FEEDSTART
    bool recvNoSaveEmpty = false;  // RECV_NOSAVEEMPTY

    // Sending.
    CodeList tranCrlf;           // TRAN_CRLF: appended to each line
    CodeList tranOmitLines;      // TRAN_OMMITLINES
    int tranDelayLines = 0;      // TRAN_DELAYLINES: ms before each line
    int tranBreakCount = 0;      // TRAN_BREAKCOUNT: received bytes that stop a send, 0 = off
    int tranTimeout = 0;         // TRAN_TIMEOUT: seconds without a write, 0 = off
    bool tranRemoveWhiteSpace = false;  // TRAN_REMOVEWS
    bool tranStrip0 = false;     // TRAN_STRIP0
    bool isOkuma = false;        // INFO ISOKUMA: the header rewrite
    int okumaLead0 = 0;          // OKUMA LEAD0 (read only with ISOKUMA)
    int okumaTrail0 = 0;         // OKUMA TRAIL0 (read only with ISOKUMA)
    bool tranTabToSpace = false; // TRAN_TABTOSPACE
    CodeList tranFeedStart;      // TRAN_FEEDSTART
    CodeList tranFeedEnd;        // TRAN_FEEDEND
    bool tranOmitEmpty = false;  // TRAN_OMITEMPTY
    bool tranWaitForXon = false; // TRAN_WAITFORXON
    bool tranDoubleLf = false;   // TRAN_DOUBLELF: the file reader joins line breaks
    CodeList tranRemoveChars;    // TRAN_REMCHAR
    CodeList tranStartTrigger;   // TRAN_STARTTRIG
    CodeList tranEndTrigger;     // TRAN_ENDTRIG

    // Several whole lines to a write when no line delay is set (set by
    // LoadSettings for a transfer); else one line to a write.
    bool joinLines = false;
};
