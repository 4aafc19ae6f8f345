// The timing of a tooltip: showing after the show delay, fading in and out
// in steps, popping down after the auto-pop time, and a show that waits for
// the tip still fading out. The machine reaches the window only through
// TipTimerHost, so the sequences run on an injected timer in tests.
//
// States: 0 hidden, 1 showing or fading in, 2 shown, 3 fading out.
// Timers: 256 show delay over, 257 auto-pop, 258 a fade-in step, 259 a
// fade-out step. Transparency is 0 (opaque) .. 100 (invisible).
#pragma once

#include <windows.h>

class TipTimerHost {
public:
    virtual ~TipTimerHost() = default;
    // A periodic timer of id, started anew with ms.
    virtual void StartTimer(UINT id, UINT ms) = 0;
    virtual void StopTimer(UINT id) = 0;
    // Whether the cursor has left the point stored with the request.
    virtual bool CursorMoved() = 0;
    // The start of a show: the record gets the tip's defaults for what it
    // does not set itself; the host hands the result to SetTipValues.
    virtual void PrepareTip() = 0;
    // Lays the tip out, places it and shows it without activating it (the
    // window then paints at the machine's transparency).
    virtual void ShowTipWindow() = 0;
    virtual void Redraw() = 0;
    // The end of a fade-out: hides the window.
    virtual void HideTipWindow() = 0;
    // Hiding at once: when the window is visible, forgets the current tool
    // when its behaviour asks for that, and hides the window.
    virtual void HideTipNow() = 0;
};

class TipTimers {
public:
    enum State { kHidden = 0, kShowing = 1, kShown = 2, kHiding = 3 };
    enum Timer : UINT { kShowTimer = 256, kAutoPopTimer = 257, kFadeInTimer = 258, kFadeOutTimer = 259 };
    // Behaviour flag of a tip that never pops down by itself.
    static constexpr int kNoAutoPop = 0x10;

    explicit TipTimers(TipTimerHost& host) : host_(host) {}

    // A show request, after the record to show has been stored. A tip that
    // is showing or shown starts hiding first; while one is still fading
    // out the show waits for it (pending). Otherwise it starts after the
    // show delay (delayed and a delay set) or at once. atPoint: a request
    // at a point, which does not care where the cursor went.
    void RequestShow(bool delayed, bool atPoint);
    // The tip's own values for the show that starts next: the transparency
    // it fades to and its behaviour flags.
    void SetTipValues(int transparency, int behaviour) {
        tipTransparency_ = transparency;
        behaviour_ = behaviour;
    }
    void OnTimer(UINT id);
    // Starts the fade-out (or hides at once without one); nothing when the
    // tip is hidden or already fading out.
    void StartHiding();
    // Hides at once; a pending show is dropped.
    void HideNow();

    // 2 auto-pop, 3 show delay, 4 fade-in, 5 fade-out (ms); others ignored
    // (reading gives 0).
    void SetDelayTime(int which, UINT ms);
    UINT GetDelayTime(int which) const;
    void EnableFadeIn(bool on) { fadeInOn_ = on; }
    void EnableFadeOut(bool on) { fadeOutOn_ = on; }

    int State() const { return state_; }
    int Transparency() const { return transparency_; }
    int Behaviour() const { return behaviour_; }
    bool ShowPending() const { return pending_; }

private:
    void ShowDelayOver();
    void StartAutoPop();
    void EndHiding();

    TipTimerHost& host_;
    int state_ = kHidden;
    int transparency_ = 0;
    int tipTransparency_ = 0;
    int behaviour_ = 0;
    bool atPoint_ = false;
    bool pending_ = false;
    bool pendingDelayed_ = false;
    UINT autoPop_ = 5000;
    UINT showDelay_ = 500;
    UINT fadeIn_ = 0;
    UINT fadeOut_ = 0;
    bool fadeInOn_ = true;
    bool fadeOutOn_ = true;
};
