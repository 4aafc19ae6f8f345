/*
 * Stands in for the setup dialog's window and message loop, both run by hand on the test's thread.
 * Posted messages are delivered only inside Pump, which is why the steps that create, show, focus
 * or press a key each end with it. The constructor puts raw pointers to the harness's own stores
 * into the global SetupState and the destructor clears that state, so two harnesses must not be
 * alive at once. The tab walk is built from the same focus, key and focus-reading steps a test can
 * call itself.
 */
#include "support/PageHarness.h"

#include <gtest/gtest.h>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "PROTOCOLS/DIdoviri/WConfigBase.h"

namespace {

const char kDialogClass[] = "DIdoviriPageHarness";

// The setup dialog's size in pixels at 96 dpi (417 x 271 dialog units of
// an 8-point font), and its page frame's place.
const int kDialogWidth = 640, kDialogHeight = 480;
const int kFrameId = 22713;

}  // namespace

PageHarness::PageHarness()
    : settings_(std::make_unique<GIniFile>(folder_.Sub("Settings.ini").c_str())),
      general_(std::make_unique<GIniFile>(folder_.Sub("General.ini").c_str())) {
    SetupState& state = TheSetupState();
    state.settings = settings_.get();
    state.general = general_.get();
    state.softwareFlow = false;

    WNDCLASSA windowClass = {};
    windowClass.lpszClassName = kDialogClass;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    EXPECT_TRUE(AfxRegisterClass(&windowClass));
    EXPECT_TRUE(dialog_.CreateEx(WS_EX_CONTROLPARENT, kDialogClass, "Setup", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                                 0, kDialogWidth, kDialogHeight, nullptr, nullptr))
        << "no window (is there a display?): " << GetLastError();
    // The frame is left without a window as well, so ok() is false and the test can stop.
    if (dialog_.m_hWnd == nullptr) return;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // Tab order among siblings follows creation: Help, Cancel, OK, then the frame. Plain forward
    // navigation would go from the page's last field round to Help, so a forward walk that ends on
    // OK shows the page's own Tab handling.
    CreateWindowExA(0, "BUTTON", "Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 290, 440, 75, 23, dialog_.m_hWnd,
                    reinterpret_cast<HMENU>(22710), instance, nullptr);
    CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 450, 440, 75, 23, dialog_.m_hWnd,
                    reinterpret_cast<HMENU>(IDCANCEL), instance, nullptr);
    CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 535, 440, 75, 23,
                    dialog_.m_hWnd, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    // WS_EX_CONTROLPARENT on the frame lets dialog navigation descend into the page's controls;
    // without it the frame would count as a single control.
    EXPECT_TRUE(frame_.CreateEx(WS_EX_CONTROLPARENT, "STATIC", "", WS_CHILD | WS_VISIBLE, 160, 32, 460, 400,
                                dialog_.m_hWnd, reinterpret_cast<HMENU>(kFrameId)));
    ShowWindow(dialog_.m_hWnd, SW_SHOW);
    SetForegroundWindow(dialog_.m_hWnd);
    SetActiveWindow(dialog_.m_hWnd);
    Pump();
}

PageHarness::~PageHarness() {
    // Messages still waiting may yet show a box, so they are delivered before the boxes are
    // checked. With three boxes recorded and accepted_ at 2, only the third one fails the test.
    Pump();
    const std::vector<ShownBox>& shown = recorder_.boxes();
    for (size_t i = accepted_; i < shown.size(); ++i)
        ADD_FAILURE() << "The page showed a box: " << shown[i].caption << ": " << shown[i].text;
    // Cleared here because the stores it points to are freed with the members, right after this
    // body.
    TheSetupState() = SetupState{};
}

bool PageHarness::Create(WConfigBase& page) {
    page.m_pParentWnd = &frame_;
    if (!page.CreatePage()) return false;
    Pump();
    return true;
}

bool PageHarness::Show(WConfigBase& page) {
    if (!Create(page)) return false;
    page.ShowPage(true);
    Pump();
    return true;
}

void PageHarness::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message taken by a PreTranslateMessage must not be dispatched too, or one Tab would
        // act twice.
        if (CWnd::WalkPreTranslateTree(dialog_.m_hWnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A posted key message leaves the thread's key state alone, so Shift is set in that state by hand
// for code that asks for it while Pump runs. Afterwards the state is read afresh and only Shift is
// put back, which keeps other changes made meanwhile.
void PageHarness::PressTab(bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE shiftBefore = keys[VK_SHIFT];
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
    Pump();
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shiftBefore;
    SetKeyboardState(keys);
}

void PageHarness::Focus(HWND wnd) {
    SetActiveWindow(dialog_.m_hWnd);
    SetFocus(wnd);
    Pump();
}

std::string PageHarness::FocusedField(HWND page) const {
    HWND focus = GetFocus();
    if (focus == nullptr) return "none";
    // Tested before the general case, which would call this button "dialog 1".
    if (focus == okButton()) return "OK";
    if (GetParent(focus) == dialog_.m_hWnd) return "dialog " + std::to_string(GetDlgCtrlID(focus));
    while (focus != nullptr && GetParent(focus) != page) focus = GetParent(focus);
    return focus ? std::to_string(GetDlgCtrlID(focus)) : "none";
}

std::vector<std::string> PageHarness::TabWalk(HWND page, const std::vector<int>& fields, bool shift) {
    std::vector<std::string> reached;
    for (size_t step = 0; step < fields.size(); ++step) {
        // With fields 10, 20, 30 the presses start from 10, 20, 30, or with shift from 30, 20, 10.
        const int from = shift ? fields[fields.size() - 1 - step] : fields[step];
        const std::string fromField = std::to_string(from);
        std::string to = "none";
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Read before the focus is moved, so that an activation lost at any point of the
            // attempt shows as a changed count. After five disturbed attempts the last result is
            // recorded as it is.
            const int deactivations = Deactivations();
            if (FocusedField(page) != fromField) Focus(GetDlgItem(page, from));
            if (FocusedField(page) != fromField) {
                to = "none (" + fromField + " did not take the focus)";
                continue;
            }
            PressTab(shift);
            to = FocusedField(page);
            if (Deactivations() == deactivations) break;
        }
        reached.push_back(to);
    }
    return reached;
}

std::vector<std::string> PageHarness::TabWalkThenOk(const std::vector<int>& fields, bool shift) {
    std::vector<std::string> reached;
    // Fields 10, 20, 30 give "20", "30", "OK", and with shift "20", "10", "OK". A single field
    // gives just "OK", and no fields give an empty list, as TabWalk does.
    for (size_t step = 1; step < fields.size(); ++step)
        reached.push_back(std::to_string(shift ? fields[fields.size() - 1 - step] : fields[step]));
    if (!fields.empty()) reached.push_back("OK");
    return reached;
}
