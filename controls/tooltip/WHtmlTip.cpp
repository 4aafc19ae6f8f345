// The tooltip window: tools, the relay, the show and the off-screen drawing.
#include "controls/tooltip/WHtmlTip.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "platform/Afx.h"

namespace {

bool g_classRegistered = false;

bool RegisterTipClass() {
    if (g_classRegistered) return true;
    WNDCLASSA wc{};
    wc.style = CS_BYTEALIGNWINDOW;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = WHtmlTip::kClassName;
    wc.hInstance = AfxGetInstanceHandle();
    g_classRegistered = AfxRegisterClass(&wc) != FALSE;
    return g_classRegistered;
}

bool SameArea(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

RECT AreaOf(LPCRECT area) { return area ? *area : RECT{}; }

// A bitmap compatible with reference, selected into a memory DC for the
// scope; the bitmap stays the caller's.
class MemoryDc {
public:
    MemoryDc(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference)) {
        if (dc_ && bitmap) old_ = SelectObject(dc_, bitmap);
    }
    ~MemoryDc() {
        if (dc_) {
            if (old_) SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return old_ ? dc_ : nullptr; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

std::string IconTable(const char* iconTag, const char* text) {
    return std::string("<table><tr><td>") + iconTag + "</td><td>" + (text ? text : "") + "</td></tr></table>";
}

// Handles are 64 bits wide here: the mark-up carries all of them.
std::string IconHandleText(HICON icon, const char* text) {
    char tag[64];
    snprintf(tag, sizeof tag, "<icon handle=0x%llX>",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(icon)));
    return IconTable(tag, text);
}

std::string IconResourceText(UINT iconId, int width, int height, const char* text) {
    char tag[80];
    snprintf(tag, sizeof tag, "<icon idres=%u width=%d height=%d>", iconId, width, height);
    return IconTable(tag, text);
}

// A text of the debug table: long ones cut, "<" made harmless.
std::string DebugField(std::string text) {
    if (text.size() > 25) text = text.substr(0, 21) + " ...";
    std::replace(text.begin(), text.end(), '<', '?');
    return text;
}

}  // namespace

WHtmlTip::WHtmlTip() {
    RegisterTipClass();
    const COLORREF info = GetSysColor(COLOR_INFOBK);
    defaultColors_[0] = defaultColors_[1] = defaultColors_[2] = info;
    SetBorder(GetSysColor(COLOR_INFOTEXT), 1, 1);
    SetBalloon(false);
}

WHtmlTip::~WHtmlTip() {
    if (m_hWnd) DestroyWindow();
}

// ---- Creating and showing -------------------------------------------------------

BOOL WHtmlTip::Create(CWnd* parent, BOOL balloon) { return Create(parent ? parent->GetSafeHwnd() : nullptr, balloon); }

BOOL WHtmlTip::Create(HWND parent, BOOL balloon) {
    if (m_hWnd) DestroyWindow();
    parent_ = parent;
    SetBalloon(balloon != FALSE);
    if (!RegisterTipClass()) return FALSE;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, parent, nullptr))
        return FALSE;
    drawer_.SetHotLinkMessage(m_hWnd, kLinkChangedMessage, 0);
    return TRUE;
}

BOOL WHtmlTip::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    HideTip();
    drawer_.SetHotLinkMessage(nullptr, 0, 0);
    return CWnd::DestroyWindow();
}

void WHtmlTip::ShowTipAt(POINT point, const char* text, HICON icon) {
    TooltipToolInfo tool;
    tool.text = icon ? IconHandleText(icon, text).c_str() : (text ? text : "");
    tool.mask = TooltipToolInfo::kOwnBehaviour;
    tool.behaviour = defaultBehaviour_ | kNoAutoPop;
    point_ = point;
    ShowTip(nullptr, tool, false, true);
}

void WHtmlTip::ShowHelpTip(POINT point, UINT textId) {
    ShowTipAt(point, GHtmlDrawer::LoadResourceString(textId, 0).c_str());
}

void WHtmlTip::ShowHelpTip(POINT point, UINT textId, UINT iconId, int iconWidth, int iconHeight) {
    const std::string text = GHtmlDrawer::LoadResourceString(textId, 0);
    ShowTipAt(point, IconResourceText(iconId, iconWidth, iconHeight, text.c_str()).c_str());
}

void WHtmlTip::ShowHelpTip(POINT point, UINT textId, HICON icon) {
    ShowTipAt(point, GHtmlDrawer::LoadResourceString(textId, 0).c_str(), icon);
}

void WHtmlTip::HideTip() { timers_.HideNow(); }

void WHtmlTip::ShowTip(HWND key, const TooltipToolInfo& tool, bool delayed, bool atPoint) {
    if (m_hWnd == nullptr && !Create(parent_, balloon_)) return;
    // The timers first start hiding a tip that shows; the new record waits.
    key_ = key;
    tool_ = tool;
    hasTool_ = true;
    timers_.RequestShow(delayed, atPoint);
}

// ---- Tools ----------------------------------------------------------------------

void WHtmlTip::AddTool(CWnd* window, const char* text, LPCRECT area, int id) {
    AddTool(window ? window->GetSafeHwnd() : nullptr, text, area, id);
}

void WHtmlTip::AddTool(HWND window, const char* text, LPCRECT area, int id) {
    TooltipToolInfo tool;
    tool.id = id;
    tool.area = AreaOf(area);
    tool.text = text ? text : "";
    AddTool(window, tool);
}

void WHtmlTip::AddTool(CWnd* window, UINT textId, LPCRECT area, int id) {
    AddTool(window, GHtmlDrawer::LoadResourceString(textId, 0).c_str(), area, id);
}

void WHtmlTip::AddTool(CWnd* window, UINT textId, UINT iconId, int iconWidth, int iconHeight, LPCRECT area,
                       int id) {
    const std::string text = GHtmlDrawer::LoadResourceString(textId, 0);
    AddTool(window, IconResourceText(iconId, iconWidth, iconHeight, text.c_str()).c_str(), area, id);
}

void WHtmlTip::AddTool(CWnd* window, const char* text, HICON icon, LPCRECT area, int id) {
    AddTool(window, icon ? IconHandleText(icon, text).c_str() : text, area, id);
}

void WHtmlTip::AddTool(HWND window, const TooltipToolInfo& tool) {
    if (window == nullptr) return;
    auto& records = tools_[window];
    for (auto& record : records) {
        if (SameArea(record.area, tool.area)) {
            record = tool;
            return;
        }
    }
    records.push_back(tool);
}

void WHtmlTip::RemoveTool(CWnd* window, LPCRECT area) { RemoveTool(window ? window->GetSafeHwnd() : nullptr, area); }

void WHtmlTip::RemoveTool(HWND window, LPCRECT area) {
    auto found = tools_.find(window);
    if (found == tools_.end()) return;
    if (area == nullptr) {
        tools_.erase(found);
        return;
    }
    auto& records = found->second;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const TooltipToolInfo& r) { return SameArea(r.area, *area); }),
                  records.end());
    if (records.empty()) tools_.erase(found);
}

void WHtmlTip::RemoveAllTools() {
    tools_.clear();
    toolbars_.clear();
}

void WHtmlTip::AddToolBar(CWnd* toolbar) { AddToolBar(toolbar ? toolbar->GetSafeHwnd() : nullptr); }

void WHtmlTip::AddToolBar(HWND toolbar) {
    if (toolbar == nullptr) return;
    if (std::find(toolbars_.begin(), toolbars_.end(), toolbar) == toolbars_.end()) toolbars_.push_back(toolbar);
}

const std::vector<TooltipToolInfo>* WHtmlTip::GetTools(HWND window) const {
    auto found = tools_.find(window);
    return found == tools_.end() ? nullptr : &found->second;
}

// ---- Settings -------------------------------------------------------------------

void WHtmlTip::SetDefaultBackgroundEffect(int effect, BYTE granularity) {
    defaultEffect_ = effect;
    defaultGranularity_ = granularity;
}

void WHtmlTip::SetColorBk(COLORREF color1, COLORREF color2, COLORREF color3) {
    defaultColors_[0] = color1;
    defaultColors_[1] = color2;
    defaultColors_[2] = color3;
}

void WHtmlTip::SetBorder(COLORREF color, int width, int height) {
    ownBorder_.reset(CreateSolidBrush(color));
    borderBrush_ = static_cast<HBRUSH>(ownBorder_.get());
    borderWidth_ = width;
    borderHeight_ = height;
}

void WHtmlTip::SetBorder(HBRUSH brush, int width, int height) {
    ownBorder_.reset();
    borderBrush_ = brush;
    borderWidth_ = width;
    borderHeight_ = height;
}

void WHtmlTip::SetShadow(int offsetX, int offsetY, int darkness, bool gradient, int depthX, int depthY) {
    shadowX_ = offsetX;
    shadowY_ = offsetY;
    shadowDarkness_ = darkness > 99 ? 100 : std::max(0, darkness);
    shadowGradient_ = gradient;
    shadowDepthX_ = depthX;
    shadowDepthY_ = depthY;
}

void WHtmlTip::SetTransparency(int transparency) {
    if (transparency < 0 || transparency > 100) return;
    defaultTransparency_ = transparency;
}

void WHtmlTip::SetBalloon(bool balloon) {
    balloon_ = balloon;
    const TipShape s = balloon ? BalloonTipShape() : RectangleTipShape();
    sizes_[kCornerWidth] = s.cornerWidth;
    sizes_[kCornerHeight] = s.cornerHeight;
    sizes_[kMarginX] = s.marginX;
    sizes_[kMarginY] = s.marginY;
    sizes_[kAnchorWidth] = s.anchorWidth;
    sizes_[kAnchorHeight] = s.anchorHeight;
    sizes_[kAnchorOffset] = s.anchorOffset;
}

void WHtmlTip::SetSize(int index, int value) {
    if (index >= 0 && index < kSizeCount) sizes_[index] = value;
}

int WHtmlTip::GetSize(int index) const { return index >= 0 && index < kSizeCount ? sizes_[index] : 0; }

TipShape WHtmlTip::Shape() const {
    TipShape s;
    s.cornerWidth = sizes_[kCornerWidth];
    s.cornerHeight = sizes_[kCornerHeight];
    s.marginX = sizes_[kMarginX];
    s.marginY = sizes_[kMarginY];
    s.anchorWidth = sizes_[kAnchorWidth];
    s.anchorHeight = sizes_[kAnchorHeight];
    s.anchorOffset = sizes_[kAnchorOffset];
    return s;
}

// ---- The timers' host -----------------------------------------------------------

void WHtmlTip::StartTimer(UINT id, UINT ms) {
    if (m_hWnd) ::SetTimer(m_hWnd, id, ms, nullptr);
}

void WHtmlTip::StopTimer(UINT id) {
    if (m_hWnd) ::KillTimer(m_hWnd, id);
}

bool WHtmlTip::CursorMoved() {
    POINT now{};
    GetCursorPos(&now);
    return now.x != point_.x || now.y != point_.y;
}

void WHtmlTip::PrepareTip() {
    TooltipToolInfo& t = tool_;
    if (!(t.mask & TooltipToolInfo::kOwnEffect)) {
        t.effect = defaultEffect_;
        t.granularity = defaultGranularity_;
    }
    if (!(t.mask & TooltipToolInfo::kOwnColors)) {
        t.color1 = defaultColors_[0];
        t.color2 = defaultColors_[1];
        t.color3 = defaultColors_[2];
    }
    if (!(t.mask & TooltipToolInfo::kOwnDirection)) t.direction = defaultDirection_;
    if (!(t.mask & TooltipToolInfo::kOwnBehaviour)) t.behaviour = defaultBehaviour_;
    if (!(t.mask & TooltipToolInfo::kOwnTransparency)) t.transparency = static_cast<BYTE>(defaultTransparency_);
    timers_.SetTipValues(t.transparency, t.behaviour);
}

void WHtmlTip::ShowTipWindow() {
    if (m_hWnd == nullptr) return;
    if (notify_) {
        HtmlTipNeedText note{};
        note.header.hwndFrom = m_hWnd;
        note.header.idFrom = 0;
        note.header.code = kNeedTextCode;
        note.key = key_;
        note.point = point_;
        note.tool = &tool_;
        ::SendMessageA(notify_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    }
    text_ = debugMode_ ? DebugText(point_) : std::string(tool_.text.GetString());

    HDC windowDc = ::GetDC(m_hWnd);
    if (windowDc == nullptr) return;
    const SIZE size = drawer_.MeasureText(windowDc, text_);
    const TipShape shape = Shape();
    layout_ = PlaceTip(tool_.direction, point_, size, shape, VirtualScreenRect());
    const int w = layout_.window.right, h = layout_.window.bottom;
    const int fullW = w + std::max(0, shadowX_), fullH = h + std::max(0, shadowY_);

    region_.reset(MakeTipRegion(layout_, shape));
    BuildBackground(windowDc);

    // What lies under the window now: the fades and the shadow blend onto it.
    screen_.reset(CreateCompatibleBitmap(windowDc, fullW, fullH));
    {
        HDC screenDc = ::GetDC(nullptr);
        MemoryDc copy(windowDc, static_cast<HBITMAP>(screen_.get()));
        if (screenDc && copy.get())
            BitBlt(copy.get(), 0, 0, fullW, fullH, screenDc, layout_.topLeft.x, layout_.topLeft.y, SRCCOPY);
        if (screenDc) ::ReleaseDC(nullptr, screenDc);
    }
    shadowMask_.reset();
    if (shadowX_ != 0 || shadowY_ != 0) {
        shadowMask_.reset(CreateCompatibleBitmap(windowDc, w, h));
        MemoryDc mask(windowDc, static_cast<HBITMAP>(shadowMask_.get()));
        if (mask.get()) {
            RECT all{0, 0, w, h};
            FillRect(mask.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            if (region_) FillRgn(mask.get(), static_cast<HRGN>(region_.get()), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
    }
    ::ReleaseDC(m_hWnd, windowDc);

    // The window's region is the system's once it is set: a copy of ours,
    // with the shadow beside it.
    if (region_) {
        HRGN windowRegion = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(windowRegion, static_cast<HRGN>(region_.get()), nullptr, RGN_COPY);
        if (shadowMask_) {
            HRGN shadow = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(shadow, static_cast<HRGN>(region_.get()), nullptr, RGN_COPY);
            OffsetRgn(shadow, shadowX_, shadowY_);
            CombineRgn(windowRegion, windowRegion, shadow, RGN_OR);
            DeleteObject(shadow);
        }
        if (!::SetWindowRgn(m_hWnd, windowRegion, FALSE)) DeleteObject(windowRegion);
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, layout_.topLeft.x, layout_.topLeft.y, fullW, fullH,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void WHtmlTip::BuildBackground(HDC reference) {
    const int w = layout_.window.right, h = layout_.window.bottom;
    background_.reset(CreateCompatibleBitmap(reference, std::max(1, w), std::max(1, h)));
    MemoryDc dc(reference, static_cast<HBITMAP>(background_.get()));
    if (dc.get() == nullptr) return;
    const RECT& b = layout_.body;
    drawer_.GetDrawManager().FillEffect(dc.get(), tool_.effect, b, tool_.color1, tool_.color2, tool_.color3,
                                        tool_.granularity);
    if (!IsAnchorCode(layout_.code) || b.right <= b.left || b.bottom <= b.top) return;
    // The anchor strip repeats one line of the body next to it.
    switch (layout_.code >> 4) {
    case 0:
        for (int y = 0; y < b.top; ++y) BitBlt(dc.get(), 0, y, w, 1, dc.get(), 0, std::min(b.top + 1, b.bottom - 1), SRCCOPY);
        break;
    case 1:
        for (int y = b.bottom; y < h; ++y) BitBlt(dc.get(), 0, y, w, 1, dc.get(), 0, b.bottom - 1, SRCCOPY);
        break;
    case 2:
        for (int x = 0; x < b.left; ++x) BitBlt(dc.get(), x, 0, 1, h, dc.get(), std::min(b.left + 1, b.right - 1), 0, SRCCOPY);
        break;
    default:
        for (int x = b.right; x < w; ++x) BitBlt(dc.get(), x, 0, 1, h, dc.get(), b.right - 1, 0, SRCCOPY);
        break;
    }
}

void WHtmlTip::Redraw() {
    if (m_hWnd == nullptr) return;
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr) return;
    Paint(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void WHtmlTip::HideTipWindow() {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

void WHtmlTip::HideTipNow() {
    if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd)) return;
    if (hasTool_ && (tool_.behaviour & kForgetOnHide)) {
        hasTool_ = false;
        key_ = nullptr;
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
}

// ---- Drawing --------------------------------------------------------------------

void WHtmlTip::DrawBorder(HDC dc) {
    if (!HasBorder() || !region_) return;
    FrameRgn(dc, static_cast<HRGN>(region_.get()), borderBrush_, borderWidth_, borderHeight_);
}

void WHtmlTip::Paint(HDC target) {
    if (!screen_ || !background_) return;
    const int w = layout_.window.right, h = layout_.window.bottom;
    const int fullW = w + std::max(0, shadowX_), fullH = h + std::max(0, shadowY_);
    OwnedGdiObject composed(CreateCompatibleBitmap(target, fullW, fullH));
    MemoryDc comp(target, static_cast<HBITMAP>(composed.get()));
    MemoryDc screen(target, static_cast<HBITMAP>(screen_.get()));
    MemoryDc background(target, static_cast<HBITMAP>(background_.get()));
    if (!comp.get() || !screen.get() || !background.get()) return;

    BitBlt(comp.get(), 0, 0, fullW, fullH, screen.get(), 0, 0, SRCCOPY);
    if (shadowMask_) {
        const int grey = 255 * (100 - shadowDarkness_) / 100;
        drawer_.GetDrawManager().DrawShadow(comp.get(), shadowX_, shadowY_, w, h,
                                            static_cast<HBITMAP>(shadowMask_.get()), shadowGradient_,
                                            shadowDepthX_, shadowDepthY_, RGB(grey, grey, grey));
    }
    if (region_) SelectClipRgn(comp.get(), static_cast<HRGN>(region_.get()));
    BitBlt(comp.get(), 0, 0, w, h, background.get(), 0, 0, SRCCOPY);
    drawer_.Draw(comp.get(), text_, layout_.text);
    DrawBorder(comp.get());
    SelectClipRgn(comp.get(), nullptr);

    const int transparency = timers_.Transparency();
    if (transparency > 0) {
        // Blend onto a copy of the screen, so the stored one stays clean.
        OwnedGdiObject blended(CreateCompatibleBitmap(target, fullW, fullH));
        MemoryDc out(target, static_cast<HBITMAP>(blended.get()));
        if (!out.get()) return;
        BitBlt(out.get(), 0, 0, fullW, fullH, screen.get(), 0, 0, SRCCOPY);
        const RECT all{0, 0, fullW, fullH};
        drawer_.GetDrawManager().AlphaBlendImage(out.get(), all, comp.get(), 0, 0, 100 - transparency);
        BitBlt(target, 0, 0, fullW, fullH, out.get(), 0, 0, SRCCOPY);
    } else {
        BitBlt(target, 0, 0, fullW, fullH, comp.get(), 0, 0, SRCCOPY);
    }
}

// ---- Messages -------------------------------------------------------------------

LRESULT WHtmlTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        if (dc) Paint(dc);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wParam >= TipTimers::kShowTimer && wParam <= TipTimers::kFadeOutTimer) {
            timers_.OnTimer(static_cast<UINT>(wParam));
            return 0;
        }
        break;
    case WM_SETCURSOR: {
        POINT p{};
        GetCursorPos(&p);
        ::ScreenToClient(m_hWnd, &p);
        if (!drawer_.OnLinkHover(p)) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_ACTIVATEAPP:
        if (!wParam) HideTip();
        break;
    case kLinkChangedMessage:
        if (timers_.State() == TipTimers::kShown) Redraw();
        return 0;
    case WM_KILLFOCUS:
        if (closeOnKillFocus_) {
            closeOnKillFocus_ = false;
            DestroyWindow();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        drawer_.OnLinkClick(p);
        HideTip();
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL WHtmlTip::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr) return FALSE;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        POINT p{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
        ::ClientToScreen(msg->hwnd, &p);
        if (p.x == lastMouse_.x && p.y == lastMouse_.y) break;
        lastMouse_ = p;
        RelayMouseMove(p);
        break;
    }
    case WM_LBUTTONDOWN:
        // A click on the tip itself is still dispatched to it: WindowProc
        // passes it to the links and hides the tip, whichever loop runs.
        if (m_hWnd && msg->hwnd == m_hWnd) break;
        HideTip();
        break;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HideTip();
        break;
    default:
        break;
    }
    return FALSE;
}

void WHtmlTip::RelayMouseMove(POINT screenPoint) {
    // Moving onto the tip itself (to click a link) keeps it.
    if (m_hWnd && ::IsWindowVisible(m_hWnd) && ::WindowFromPoint(screenPoint) == m_hWnd) return;
    HWND key = nullptr;
    TooltipToolInfo tool;
    if (debugMode_) {
        key = ::WindowFromPoint(screenPoint);
        tool.text = "";
    } else if (!FindTool(screenPoint, &key, &tool)) {
        timers_.StartHiding();
        return;
    }
    const int state = timers_.State();
    const bool same = hasTool_ && key == key_ && tool.id == tool_.id && SameArea(tool.area, tool_.area) &&
                      (state == TipTimers::kShowing || state == TipTimers::kShown) && !debugMode_;
    if (same) {
        if (tool_.behaviour & kFollowCursor) {
            point_ = screenPoint;
            ::ShowWindow(m_hWnd, SW_HIDE);
            ShowTipWindow();
        }
        if (tool_.behaviour & kRestartAutoPop) {
            const UINT autoPop = timers_.GetDelayTime(kAutoPop);
            if (autoPop != 0 && !(tool_.behaviour & kNoAutoPop)) StartTimer(TipTimers::kAutoPopTimer, autoPop);
        }
        return;
    }
    point_ = screenPoint;
    ShowTip(key, tool, true, false);
}

// ---- Finding the tool under the cursor ------------------------------------------

bool WHtmlTip::FindToolBarButton(POINT screenPoint, HWND* key, TooltipToolInfo* tool) const {
    for (HWND toolbar : toolbars_) {
        if (!::IsWindow(toolbar) || !::IsWindowVisible(toolbar)) continue;
        RECT bounds{};
        ::GetWindowRect(toolbar, &bounds);
        if (!PtInRect(&bounds, screenPoint)) continue;
        POINT p = screenPoint;
        ::ScreenToClient(toolbar, &p);
        const int index = static_cast<int>(::SendMessageA(toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p)));
        if (index < 0) return false;  // a separator or no button: no tip
        TBBUTTON button{};
        if (!::SendMessageA(toolbar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button))) return false;
        // The command's string: a status text, then "\n" and the tip.
        std::string text = GHtmlDrawer::LoadResourceString(button.idCommand, 1);
        if (text.empty()) text = GHtmlDrawer::LoadResourceString(button.idCommand, 0);
        if (text.empty()) return false;
        *key = toolbar;
        tool->id = button.idCommand;
        ::SendMessageA(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&tool->area));
        tool->text = text.c_str();
        return true;
    }
    return false;
}

bool WHtmlTip::FindTool(POINT screenPoint, HWND* key, TooltipToolInfo* tool) const {
    if (FindToolBarButton(screenPoint, key, tool)) return true;
    HWND window = ::WindowFromPoint(screenPoint);
    if (window == nullptr || window == m_hWnd) return false;
    // The deepest visible child under the cursor.
    for (;;) {
        POINT p = screenPoint;
        ::ScreenToClient(window, &p);
        HWND child = ChildWindowFromPointEx(window, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (child == nullptr || child == window) break;
        window = child;
    }
    for (HWND candidate : {window, ::GetParent(window)}) {
        if (candidate == nullptr) continue;
        auto found = tools_.find(candidate);
        if (found == tools_.end()) continue;
        POINT p = screenPoint;
        ::ScreenToClient(candidate, &p);
        const auto& records = found->second;
        for (const auto& record : records) {
            const bool whole = IsRectEmpty(&record.area) != FALSE;
            if ((whole && records.size() == 1) || PtInRect(&record.area, p)) {
                *key = candidate;
                *tool = record;
                return true;
            }
        }
    }
    return false;
}

std::string WHtmlTip::DebugText(POINT screenPoint) const {
    HWND window = key_ ? key_ : ::WindowFromPoint(screenPoint);
    char className[128] = "", title[256] = "";
    RECT rect{};
    if (window) {
        GetClassNameA(window, className, sizeof className);
        ::GetWindowTextA(window, title, sizeof title);
        ::GetWindowRect(window, &rect);
    }
    const bool hasTip = window && tools_.count(window) != 0;
    HWND owner = window ? ::GetWindow(window, GW_OWNER) : nullptr;
    char buffer[1024];
    snprintf(buffer, sizeof buffer,
             "<table>"
             "<tr><td>Class</td><td>%s</td></tr>"
             "<tr><td>Title</td><td>%s</td></tr>"
             "<tr><td>Handle</td><td>0x%llX</td></tr>"
             "<tr><td>Control id</td><td>%d</td></tr>"
             "<tr><td>Style</td><td>0x%08lX</td></tr>"
             "<tr><td>Extended style</td><td>0x%08lX</td></tr>"
             "<tr><td>Rectangle</td><td>%ld, %ld, %ld, %ld</td></tr>"
             "<tr><td>Width</td><td>%ld</td></tr>"
             "<tr><td>Height</td><td>%ld</td></tr>"
             "<tr><td>Tooltip</td><td>%s</td></tr>"
             "<tr><td>Owner</td><td>0x%llX</td></tr>"
             "<tr><td>Cursor</td><td>%ld, %ld</td></tr>"
             "</table>",
             DebugField(className).c_str(), DebugField(title).c_str(),
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)), window ? ::GetDlgCtrlID(window) : 0,
             window ? static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_STYLE)) : 0ul,
             window ? static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_EXSTYLE)) : 0ul, rect.left, rect.top,
             rect.right, rect.bottom, rect.right - rect.left, rect.bottom - rect.top, hasTip ? "yes" : "no",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(owner)), screenPoint.x, screenPoint.y);
    return buffer;
}

// ---- The process's class and help tip -------------------------------------------

void UnregisterHtmlTipClass() {
    if (!g_classRegistered) return;
    if (UnregisterClassA(WHtmlTip::kClassName, AfxGetInstanceHandle())) g_classRegistered = false;
}

WHtmlTip& ProcessHelpTip() {
    static WHtmlTip tip;
    return tip;
}

void CloseProcessHelpTip() {
    WHtmlTip& tip = ProcessHelpTip();
    if (tip.GetSafeHwnd()) tip.DestroyWindow();
}

void ReleaseHtmlTipsAtUnload() {
    CloseProcessHelpTip();
    UnregisterHtmlTipClass();
}
