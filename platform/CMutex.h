// Our stand-in for the framework's mutex object: a Win32 mutex that
// CSingleLock can hold. Win32 mutexes are recursive for the owning thread.
#pragma once

#include "platform/Afx.h"
#include "system/Owned.h"

class CMutex : public CSyncObject {
public:
    // An unnamed mutex unless a name is given. m_hObject is null when the
    // mutex could not be created; Lock then fails.
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES security = nullptr);
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // Waits for the mutex (INFINITE waits for good); true when now held. An
    // abandoned mutex counts as held.
    bool Lock(DWORD timeoutMs = INFINITE);
    // Releases one hold of the calling thread; false when it held none.
    bool Unlock();

private:
    OwnedHandle handle_;  // m_hObject is its copy, as lockers read it
};
