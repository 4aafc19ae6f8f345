// Administrator tests and account security identifiers.
#include "system/Accounts.h"

#include <cstdio>
#include <cstring>

#include <lmcons.h>

#include "system/ErrorMessages.h"
#include "system/MessageCatalog.h"
#include "system/Owned.h"
#include "system/SystemVersion.h"

namespace {

MembershipCheck g_membershipCheck = nullptr;

bool TokenIsAdministrator() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins))
        return false;
    BOOL member = FALSE;
    bool asked = CheckTokenMembership(nullptr, admins, &member) != FALSE;
    FreeSid(admins);
    return asked && member != FALSE;
}

// A catalog text, or the built-in English one when no catalog is kept.
const char* TextOr(int number, const char* fallback) {
    return GetMessageCatalog() != nullptr ? CatalogText(number) : fallback;
}

// Room that SidToString needs for a SID with that many sub-authorities.
DWORD SidTextSize(DWORD subAuthorities) { return 12 * subAuthorities + 28; }

void FormatSid(PSID sid, char* out, DWORD size) {
    const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(sid);
    DWORD count = *GetSidSubAuthorityCount(sid);
    const BYTE* v = authority->Value;
    int n;
    if (v[0] == 0 && v[1] == 0) {
        unsigned long value = (static_cast<unsigned long>(v[2]) << 24) | (static_cast<unsigned long>(v[3]) << 16) |
                              (static_cast<unsigned long>(v[4]) << 8) | v[5];
        n = snprintf(out, size, "S-%lu-%lu", static_cast<unsigned long>(SID_REVISION), value);
    } else {
        n = snprintf(out, size, "S-%lu-0x%02hx%02hx%02hx%02hx%02hx%02hx", static_cast<unsigned long>(SID_REVISION),
                     static_cast<unsigned short>(v[0]), static_cast<unsigned short>(v[1]),
                     static_cast<unsigned short>(v[2]), static_cast<unsigned short>(v[3]),
                     static_cast<unsigned short>(v[4]), static_cast<unsigned short>(v[5]));
    }
    for (DWORD i = 0; i < count && n > 0 && static_cast<DWORD>(n) < size; ++i)
        n += snprintf(out + n, size - n, "-%lu", static_cast<unsigned long>(*GetSidSubAuthority(sid, i)));
}

}  // namespace

MembershipCheck SetMembershipCheckForTests(MembershipCheck check) {
    MembershipCheck previous = g_membershipCheck;
    g_membershipCheck = check;
    return previous;
}

bool IsAdministratorMember() { return g_membershipCheck != nullptr ? g_membershipCheck() : TokenIsAdministrator(); }

bool IsAdminGroupMember() { return IsAdministratorMember(); }

bool CheckAdministrator(bool show) {
    bool member = IsAdministratorMember();
    if (!member && show)
        ShowMessageBox(nullptr, TextOr(812, "You most login as Administrator to run this program!"),
                       TextOr(kMsgErrorCaption, "Error!"), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    if (member && show && IsVistaOrLater())
        ShowMessageBox(nullptr,
                       TextOr(813,
                              "Remember to right click on the program icon and select 'Run As Administror' to "
                              "start this program!"),
                       TextOr(kMsgWarningCaption, "Notice!"), MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    return member;
}

long GetAccountSid(const wchar_t* name, PSID* out) {
    if (name == nullptr || out == nullptr) return 1;
    *out = nullptr;
    DWORD sidSize = 32;
    DWORD domainSize = 32;
    OwnedLocal sid(LocalAlloc(LPTR, sidSize));
    OwnedLocal domain(LocalAlloc(LPTR, domainSize * sizeof(wchar_t)));
    long result = 0;
    for (;;) {
        if (!sid || !domain) {
            result = 2;
            break;
        }
        DWORD askedSid = sidSize;
        DWORD askedDomain = domainSize;
        SID_NAME_USE use;
        if (LookupAccountNameW(nullptr, name, sid.get(), &askedSid, static_cast<wchar_t*>(domain.get()), &askedDomain,
                               &use)) {
            if (!IsValidSid(sid.get())) {
                printf("The SID for %ls is invalid.\n", name);
                result = HRESULT_FROM_WIN32(ERROR_INVALID_SID);
            }
            break;
        }
        DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER) {
            printf("LookupAccountNameW failed. GetLastError returned: %lu\n", error);
            result = error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
            break;
        }
        // Only the buffer that was too small grows, to the size asked for.
        bool grew = false;
        if (askedSid > sidSize) {
            sidSize = askedSid;
            sid.reset(LocalAlloc(LPTR, sidSize));
            grew = true;
        }
        if (askedDomain > domainSize) {
            domainSize = askedDomain;
            domain.reset(LocalAlloc(LPTR, domainSize * sizeof(wchar_t)));
            grew = true;
        }
        if (!grew) {  // too small, yet nothing larger asked for: it would never settle
            result = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
            break;
        }
    }
    if (result == 0) *out = sid.release();
    return result;
}

bool SidToString(PSID sid, char* out, DWORD* size) {
    if (sid == nullptr || out == nullptr || size == nullptr || !IsValidSid(sid)) return false;
    DWORD needed = SidTextSize(*GetSidSubAuthorityCount(sid));
    if (*size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    FormatSid(sid, out, *size);
    return true;
}

bool GetUserSidString(char* out, DWORD size) {
    wchar_t user[UNLEN + 1];
    DWORD length = UNLEN + 1;
    if (out == nullptr || !GetUserNameW(user, &length)) return false;
    PSID sid = nullptr;
    if (GetAccountSid(user, &sid) != 0) return false;
    OwnedLocal owned(sid);
    DWORD room = size;
    return SidToString(sid, out, &room);
}
