// The tooltip's timer state machine.
#include "controls/tooltip/TipTimers.h"

namespace {
const int kFadeStep = 20;  // percent of transparency per fade step
}

void TipTimers::RequestShow(bool delayed, bool atPoint) {
    if (state_ == kShowing || state_ == kShown) StartHiding();
    atPoint_ = atPoint;
    const bool wantDelay = delayed && showDelay_ != 0;
    if (state_ == kHiding) {
        pending_ = true;
        pendingDelayed_ = wantDelay;
        return;
    }
    if (wantDelay)
        host_.StartTimer(kShowTimer, showDelay_);
    else
        ShowDelayOver();
}

void TipTimers::OnTimer(UINT id) {
    switch (id) {
    case kShowTimer:
        ShowDelayOver();
        break;
    case kAutoPopTimer:
        host_.StopTimer(kShowTimer);
        host_.StopTimer(kFadeInTimer);
        host_.StopTimer(kAutoPopTimer);
        StartHiding();
        break;
    case kFadeInTimer:
        transparency_ -= kFadeStep;
        if (transparency_ < 0) transparency_ = 0;
        if (transparency_ <= tipTransparency_) {
            transparency_ = tipTransparency_;
            host_.StopTimer(kFadeInTimer);
            state_ = kShown;
            StartAutoPop();
        }
        host_.Redraw();
        break;
    case kFadeOutTimer:
        transparency_ += kFadeStep;
        if (transparency_ > 79) transparency_ = 100;
        if (transparency_ < 100)
            host_.Redraw();
        else
            EndHiding();
        break;
    default:
        break;
    }
}

void TipTimers::ShowDelayOver() {
    host_.StopTimer(kShowTimer);
    if (!atPoint_ && host_.CursorMoved()) {
        StartHiding();
        return;
    }
    if (state_ != kHidden) return;
    state_ = kShowing;
    host_.PrepareTip();
    const bool fading = fadeInOn_ && fadeIn_ != 0;
    transparency_ = fading ? 100 : tipTransparency_;
    host_.ShowTipWindow();
    if (fading) {
        host_.StartTimer(kFadeInTimer, fadeIn_);
    } else {
        state_ = kShown;
        StartAutoPop();
    }
}

void TipTimers::StartAutoPop() {
    if (autoPop_ != 0 && (behaviour_ & kNoAutoPop) == 0) host_.StartTimer(kAutoPopTimer, autoPop_);
}

void TipTimers::StartHiding() {
    host_.StopTimer(kShowTimer);
    host_.StopTimer(kAutoPopTimer);
    host_.StopTimer(kFadeInTimer);
    // Nothing on the screen, or on its way off already.
    if (state_ == kHidden || state_ == kHiding) return;
    state_ = kHiding;
    if (fadeOutOn_ && fadeOut_ != 0) {
        host_.StartTimer(kFadeOutTimer, fadeOut_);
    } else {
        transparency_ = 100;
        EndHiding();
    }
}

void TipTimers::EndHiding() {
    host_.StopTimer(kFadeOutTimer);
    host_.HideTipWindow();
    state_ = kHidden;
    if (!pending_) return;
    pending_ = false;
    if (pendingDelayed_)
        host_.StartTimer(kShowTimer, showDelay_);
    else
        ShowDelayOver();
}

void TipTimers::HideNow() {
    state_ = kHidden;
    pending_ = false;
    for (UINT id = kShowTimer; id <= kFadeOutTimer; ++id) host_.StopTimer(id);
    host_.HideTipNow();
}

void TipTimers::SetDelayTime(int which, UINT ms) {
    switch (which) {
    case 2: autoPop_ = ms; break;
    case 3: showDelay_ = ms; break;
    case 4: fadeIn_ = ms; break;
    case 5: fadeOut_ = ms; break;
    default: break;
    }
}

UINT TipTimers::GetDelayTime(int which) const {
    switch (which) {
    case 2: return autoPop_;
    case 3: return showDelay_;
    case 4: return fadeIn_;
    case 5: return fadeOut_;
    default: return 0;
    }
}
