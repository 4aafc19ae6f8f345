// The mutex stand-in: creation, waiting and release of a Win32 mutex.
#include "platform/CMutex.h"

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES security)
    : CSyncObject{nullptr, nullptr}, handle_(CreateMutexA(security, initiallyOwn, name)) {
    m_hObject = handle_.get();
}

bool CMutex::Lock(DWORD timeoutMs) {
    if (m_hObject == nullptr) return false;
    DWORD r = WaitForSingleObject(m_hObject, timeoutMs);
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

bool CMutex::Unlock() { return m_hObject != nullptr && ReleaseMutex(m_hObject) != FALSE; }
