// The folders page: for sending and for receiving, a default folder, a
// default extension and a list of additional extensions, in section
// "DIRECTORIES" of the protocol's settings. Each folder has a "!" button
// that opens the folder chooser library.
#pragma once

#include <windows.h>

#include "PROTOCOLS/DIdoviri/WConfigBase.h"
#include "controls/WEdit.h"
#include "controls/WEditFilename.h"
#include "controls/WIcoButton.h"
#include "controls/help/ContextHelp.h"

class PSetupStandardSerialDirs : public WConfigBase {
public:
    static constexpr UINT kTemplateId = 5505;
    static constexpr UINT kIconId = 5508;
    static constexpr int kSendGroupId = 22786;
    static constexpr int kSendPathId = 22743;
    static constexpr int kSendBrowseId = 22746;
    static constexpr int kSendExtId = 22753;
    static constexpr int kSendExtAddId = 22755;
    static constexpr int kRecvGroupId = 22705;
    static constexpr int kRecvPathId = 22749;
    static constexpr int kRecvBrowseId = 22751;
    static constexpr int kRecvExtId = 22757;
    static constexpr int kRecvExtAddId = 22759;

    // The folder chooser's call (as SelectDirectoryDialog): tests put their
    // own in to see what the page hands over. Null restores the library's.
    using ChooseFolder = bool (*)(const char* libraryFolder, char* path, unsigned char flag, HWND owner);
    static ChooseFolder SetFolderChooser(ChooseFolder chooser);

    PSetupStandardSerialDirs();

    char* GetPageName(char* buffer, bool flag) override;
    void Load() override;
    // Empties all six fields; nothing is read from the store.
    void Defaults() override;
    void Save() override;
    void ShowPageHelp() override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The "!" button's work: the chooser starts at the edit's tidied path,
    // owned by the setup dialog; a chosen folder is shown in the edit.
    void BrowseFolder(WEditFilename& edit);

    static const HelpPair kHelpPairs[];

private:
    void TidyExtensionList(WEdit& edit);

    WEditFilename sendPath_;
    WIcoButton sendBrowse_;
    WEdit sendExt_;
    WEdit sendExtAdd_;
    WEditFilename recvPath_;
    WIcoButton recvBrowse_;
    WEdit recvExt_;
    WEdit recvExtAdd_;
};
