// The stand-in host.
#include "host/PluginHost.h"

#include <cstdio>
#include <cstring>

#include "platform/Afx.h"
#include "system/CatalogFiles.h"
#include "system/ErrorNumbers.h"
#include "system/MessageCatalog.h"
#include "system/Owned.h"

namespace {

// The English texts the plug-in shows, by message number.
struct CatalogRow {
    int number;
    const char* text;
};

constexpr CatalogRow kEnglish[] = {
    {0, "English"},
    {1, "en-US"},
    {13, "The file could not be found."},
    {16, "The path could not be found."},
    {17, "Too many files are open."},
    {kAccessDenied, "Access is denied."},
    {22, "The medium is write-protected."},
    {24, "The drive is not ready."},
    // What a write of the received program meets on a full or failing disk.
    {28, "The system cannot write to the specified device."},
    {34, "The disk is full."},
    {54, "There is not enough space on the disk."},
    {31, "The file is in use by another program."},
    {kFileExists, "The file exists."},
    {kInvalidName, "The file name, folder name or volume label is not valid."},
    {kNameTooLong, "The file name is too long."},
    {kMsgErrorCaption, "Error"},
    {kMsgWarningCaption, "Warning"},
    {kMsgQuestionCaption, "Question"},
    {kMsgInformationCaption, "Information"},
    {kMsgContinueQuestion, "Do you want to continue"},
    {kMsgLocaleCode, "en-US"},
    {kMsgReason, "Reason"},
    {kMsgCatalogMarker, "#CT# English"},
    {1758, "%s lines, %d copies, length %d: %s bytes"},
    {1759, "%s lines, %d copies, length %d: %s m"},
    {1760, "%s lines, %d copies, length %d: %s ft"},
    // The transmit page.
    {5050, "Transmit"},
    {5145, "Start feed from line containing:"},
    {5170, "&Replace tabs with spaces"},
    {5171, "Remove white spaces"},
    {5172, "Omit lines containing:"},
    {5173, "Handshake timeout (seconds):"},
    {5174, "Transmit settings"},
    {5175, "Delay before each line (ms):"},
    {5176, "Line end:"},
    {5177, "Break after receiving characters:"},
    {5178, "Send at start of feed:"},
    {5179, "Send at end of feed:"},
    {5180, "Wait for Xon"},
    {5182, "Remove ASCII 0"},
    {5183, "Wait for the Start button"},
    {7109, "Send files with non-standard linefeed"},
    // Help texts of the transmit page's fields (F1).
    {5184, "How a file is sent to the machine: line end, feeds, start and end, filters and handshake."},
    {5185, "Sends each tab as 8 blanks. Not used while white space is removed."},
    {5186, "Takes all blanks and tabs out of the lines sent."},
    {5187, "Lines that hold any of these characters are not sent."},
    {5188, "Ends the send when nothing could be written for this many seconds (0: no time-out)."},
    {5189, "Waits this many milliseconds before each line."},
    {5190, "Stops the send when the machine has sent back this many characters (0: never)."},
    {5191, "The characters sent after each line, such as \\13 \\10 for CR LF; empty sends none."},
    {5192, "Characters sent before the program."},
    {5193, "Characters sent after the program."},
    {5194, "Sends nothing before the machine's Xon. Only with Xon/Xoff flow control on the COM port page."},
    {5195, "Takes character 0 out of the lines sent."},
    {5197, "These characters are taken out of the lines sent."},
    {5198, "Sending starts at the first line that holds these characters."},
    {5199, "Sending stops before the first later line that holds these characters."},
    {5200, "Tells the host program to wait for its Start button before a send; the plug-in itself does not wait."},
    {5201, "OK writes the settings of every page that was shown; Cancel writes nothing."},
    {7165, "For files with unusual line ends: a run of up to three CR and LF characters counts as one line end."},
    // The receive page.
    {5049, "Receive"},
    {5143, "Start trigger:"},
    {5144, "Remove characters:"},
    {5146, "Receive timeout (seconds):"},
    {5147, "Omit lines containing:"},
    {5148, "Omit lines with string:"},
    {5149, "Receive settings"},
    {5150, "End trigger:"},
    {5151, "Line end:"},
    {5152, "None"},
    {5153, "Characters 0 to 31"},
    {5154, "Character 0"},
    {5155, "Automatic"},
    {5156, "Send Xon"},
    {5157, "Advanced receive settings"},
    {5158, "Send at reception start:"},
    {7104, "Omit empty lines"},
    // Help texts of the receive page's fields (F1).
    {5159, "How a program received from the machine is written: line end, start and end, filters and time-out."},
    {5160, "Nothing before these characters is kept: the file starts with them."},
    {5161, "Characters taken out of the received lines: none, character 0, or characters 0 to 31."},
    {5162, "Ends the reception after this many seconds of silence once the first character came."},
    {5163, "Received lines that hold any of these characters are not written."},
    {5164, "Received lines that hold this sequence of characters are not written."},
    {5165, "The reception ends with the line that holds these characters; the file ends after them."},
    {5166, "The characters that end a received line; Automatic finds CR, LF or a pair of them. Lines are written with CR LF."},
    {5167, "OK writes the settings of every page that was shown; Cancel writes nothing."},
    {5168, "Sends the Xon character once when the reception starts."},
    {5169, "Characters sent to the machine once when the reception starts, after the Xon."},
    {7456, "Empty received lines are not written."},
    // The folders page.
    {1384, "Default extension:"},
    {1387, "Additional extensions:"},
    {5203, "Send settings"},
    {5204, "Receive settings"},
    {5205, "Default send folder:"},
    {5206, "Default receive folder:"},
    {5207, "The folders and file extensions used for sending and receiving."},
    {5208, "The extension a received file gets when its name has none."},
    {5209, "Further extensions offered for received files, separated by commas."},
    {5210, "The extension offered first when choosing files to send."},
    {5211, "Further extensions offered when choosing files to send, separated by commas."},
    {5212, "The folder received files are stored in."},
    {5213, "The folder the file chooser opens first for sending."},
    {7980, "Folders"},
    {2576, "Standard ISO 3D"},
    {2577, "Standard ISO Turning"},
    {kMsgProductText, "Standard serial DNC protocol"},
    // The setup dialog.
    {336, "Default"},
    {345, "Cancel"},
    {349, "OK"},
    {353, "Help"},
    {354, "Protocol settings"},
    // The setup pages.
    {390, "Version"},
    {475, "Copyright"},
    {5048, "COM port"},
    {5051, "Version"},
    {5052, "Xon character"},
    {5053, "Xoff character"},
    {5054, "Stop bits:"},
    {5055, "Baud rate:"},
    {5056, "COM Port:"},
    {5057, "Insert on parity error"},
    {5058, "Parity:"},
    {5059, "Flow control:"},
    // Help texts of the port page's fields (F1). 5082, for control 38001,
    // which no page has, stays without a text: a help request naming that
    // control asks the host for the page's topic (the host's tests use it).
    {5068, "The serial line to the machine: port, speed, character format and handshake."},
    {5069, "The parity bit of each character, as the machine's control expects it."},
    {5070, "The character that resumes sending."},
    {5071, "The character that stops sending until the resume character comes."},
    {5072, "Stop bits after each character."},
    {5073, "Raises the RTS line while the port is open. With hardware flow control the handshake drives RTS."},
    {5074, "<b>Baud rate</b><br>The speed of the line in bits per second: the same as on the machine."},
    {5075, "The port the machine's cable is plugged into."},
    {5076, "The character put in place of one received with a parity error."},
    {5077, "How sender and machine pause each other: none, Xon/Xoff characters or the RTS/CTS lines."},
    {5078, "Raises the DTR line while the port is open. With hardware flow control DTR is always on."},
    {5079, "Bits in each character."},
    {5080, "Checks the parity of each received character and replaces a wrong one by the insert character."},
    {5081, "Not used: the port settings are not detected automatically, so the button stays hidden."},
    {5060, "Data bits:"},
    {5061, "Enable RTS"},
    {5062, "Enable DTR"},
    {5063, "Check parity"},
    {5064, "Serial port settings"},
    {5065, "Flow control settings"},
    {5066, "Advanced port settings"},
    {5067, "&Auto Detect"},
    {5133, "None"},
    {5134, "Software (XON/XOFF)"},
    {5135, "Hardware (RTS/CTS)"},
    {5136, "Hardware and software"},
    {5137, "No serial port was found on this computer."},
    {5138, "None"},
    {5139, "Even"},
    {5140, "Odd"},
    {5141, "Mark"},
    {5142, "Space"},
    // Texts that programs also hold as English literals.
    {19561, "Settings"},
    {19562, "Cancel"},
    {19563, "Close"},
    {20107, "Cancel"},
    {22648, "Ready"},
};

const char kWindowClass[] = "DIdoviriHostWindow";

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
    OwnedCFile f(fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::string bytes;
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f.get())) > 0) bytes.append(block, n);
    return bytes;
}

std::vector<const char*> HostCatalog::EnglishTexts() {
    std::vector<const char*> texts(kSize, nullptr);
    for (const CatalogRow& row : kEnglish) texts[row.number] = row.text;
    return texts;
}

std::string HostCatalog::InstallEnglishFile() {
    const std::string folder = PluginHost::ExeFolder() + "\\Msg";
    const std::string path = folder + "\\msg_en-US.bin";
    const std::vector<const char*> texts = EnglishTexts();
    const std::string bytes = MessageCatalogBytes(texts.data(), kSize);
    // Tests start many hosts at once: only a missing or outdated file is
    // written, and the writer replaces it whole.
    for (int attempt = 0; attempt < 20 && ReadFileBytes(path) != bytes; ++attempt) {
        CreateDirectoryA(folder.c_str(), nullptr);
        if (WriteMessageCatalog(path.c_str(), texts.data(), kSize)) break;
        Sleep(10);
    }
    return path;
}

HostCatalog::HostCatalog() : texts_(kSize), table_(kSize, nullptr) {
    const std::string path = InstallEnglishFile();
    const int count = ReadMessageCatalog(path.c_str(), &file_);
    for (int i = 0; i < count && i < kSize; ++i) table_[i] = file_[i];
}

HostCatalog::~HostCatalog() { FreeMessageCatalog(file_); }

void HostCatalog::Set(int number, const char* text) {
    texts_[number] = text;
    table_[number] = texts_[number].data();
}

void HostCatalog::Clear(int number) { table_[number] = nullptr; }

HostRecord::HostRecord(bool withRing) {
    // The host's record is larger than the part the plug-in touches.
    record_ = static_cast<RunRecord*>(calloc(1, 8192));
    record_->endLine = -1;
    ringLock_.reset(CreateMutexA(nullptr, FALSE, nullptr));
    record_->ringLock.m_hObject = ringLock_.get();
    if (withRing) {
        ring_ = std::make_unique<uint8_t[]>(kMonitorRingSize);
        record_->ring = ring_.get();
    }
}

HostRecord::~HostRecord() { free(record_); }

std::vector<HostRecord::MonitorEntry> HostRecord::DrainMonitor() {
    std::vector<MonitorEntry> entries;
    CSingleLock lock(&record_->ringLock, true);
    const uint8_t* ring = record_->ring;
    while (ring != nullptr && record_->ringPending > 0) {
        uint32_t header;
        memcpy(&header, ring + readOffset_, 4);
        const int n = static_cast<int>(header & 0xFFFF);
        const int padded = (n + 3) & ~3;
        MonitorEntry entry{header >> 16, std::string(n, '\0')};
        for (int i = 0; i < n; ++i)
            entry.data[i] = static_cast<char>(ring[(readOffset_ + 4 + i) % kMonitorRingSize]);
        entries.push_back(std::move(entry));
        readOffset_ = (readOffset_ + 4 + padded) % kMonitorRingSize;
        record_->ringPending -= 4 + padded;
    }
    return entries;
}

PluginHost::~PluginHost() {
    if (window_ != nullptr) DestroyWindow(window_);
}

std::string PluginHost::ExeFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of("\\/"));
}

bool PluginHost::Load(const std::string& path) {
    const std::string full = path.empty() ? ExeFolder() + "\\DIdoviri.dll" : path;
    module_.reset(LoadLibraryA(full.c_str()));
    if (!module_) {
        lastError_ = GetLastError();
        return false;
    }
    auto get = [this](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
            reinterpret_cast<void*>(GetProcAddress(module_.get(), name)));
        return fn != nullptr;
    };
    if (!(get(DllInit, "DllInit") && get(DllVersion, "DllVersion") &&
          get(ProtocolInfo, "ProtocolInfo") && get(ProtocolRun, "ProtocolRun") &&
          get(ProtocolStatus, "ProtocolStatus") && get(ProtocolStop, "ProtocolStop"))) {
        lastError_ = GetLastError();
        return false;
    }
    // A plug-in without a setup dialog still transfers.
    get(ProtocolSetup, "ProtocolSetup");
    return true;
}

LRESULT CALLBACK PluginHost::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kWmTransferChanged) {
        auto* host = reinterpret_cast<PluginHost*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        if (host != nullptr) ++host->notices_;
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

HWND PluginHost::Window() {
    if (window_ == nullptr) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kWindowClass;
        RegisterClassA(&wc);  // fails harmlessly when registered already
        window_ = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    return window_;
}

void PluginHost::PumpFor(DWORD ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
