// Host names, IPv4 addresses and the ICMP echo.
#include "system/Network.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <wincrypt.h>

#include <cctype>
#include <cstring>

#include "system/Owned.h"
#include "system/SystemVersion.h"
#include "text/StrBasics.h"

namespace {

constexpr int kNameSize = 256;
constexpr DWORD kPingStepMs = 100;
constexpr DWORD kMaxPingSteps = 100;
constexpr unsigned short kFallbackIdentifier = 47806;

bool WinsockStarted() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Sockets: none is INVALID_SOCKET, given back by closesocket.
struct SocketTraits {
    using Handle = SOCKET;
    static Handle None() noexcept { return INVALID_SOCKET; }
    static bool Close(Handle s) noexcept { return closesocket(s) == 0; }
};
using OwnedSocket = Owned<SocketTraits>;

// True for four dotted decimal numbers of 0 to 255; the address into out.
bool ParseDotted(const char* text, in_addr& out) { return text != nullptr && inet_pton(AF_INET, text, &out) == 1; }

bool HasLetterOrDigit(const char* text) {
    for (const char* p = text; *p != '\0'; ++p)
        if (isalnum(static_cast<unsigned char>(*p))) return true;
    return false;
}

unsigned long LookUpName(const char* name) {
    const hostent* host = gethostbyname(name);
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_length != 4 || host->h_addr_list[0] == nullptr)
        return 0;
    unsigned long address = 0;
    memcpy(&address, host->h_addr_list[0], 4);
    return address;
}

// The echo identifier: random so that two programs pinging at once do not
// take each other's replies.
unsigned short EchoIdentifier() {
    unsigned long long random = 0;
    HCRYPTPROV provider = 0;
    if (CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        if (!CryptGenRandom(provider, sizeof random, reinterpret_cast<BYTE*>(&random))) random = 0;
        CryptReleaseContext(provider, 0);
    }
    unsigned short id = static_cast<unsigned short>(random % 10000);
    return id != 0 ? id : kFallbackIdentifier;
}

// The ones' complement of the folded 16-bit ones' complement sum.
unsigned short IcmpChecksum(const unsigned char* data, size_t length) {
    unsigned long sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<unsigned long>(data[i]) | (data[i + 1] << 8);
    if (length % 2 != 0) sum += data[length - 1];
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<unsigned short>(~sum);
}

// Type 8, code 0, checksum, identifier, sequence 0, the tick count and
// eight bytes of 0x45: 20 bytes. Multi-byte fields in our own byte order;
// only the identifier is compared, in the same order.
void BuildEchoRequest(unsigned char (&message)[20], unsigned short id) {
    memset(message, 0, sizeof message);
    message[0] = 8;
    memcpy(message + 4, &id, 2);
    DWORD ticks = GetTickCount();
    memcpy(message + 8, &ticks, 4);
    memset(message + 12, 0x45, 8);
    unsigned short checksum = IcmpChecksum(message, sizeof message);
    memcpy(message + 2, &checksum, 2);
}

// A datagram of the raw socket: the IP header (its length in 32-bit words
// in the low four bits of the first byte), then the ICMP message.
bool IsEchoReply(const unsigned char* datagram, int length, unsigned short id) {
    if (length < 1) return false;
    int header = (datagram[0] & 0x0F) * 4;
    if (length < header + 8) return false;
    unsigned short replyId = 0;
    memcpy(&replyId, datagram + header + 4, 2);
    return datagram[header] == 0 && replyId == id;
}

bool Aborted(const volatile unsigned char* abort) { return abort != nullptr && *abort != 0; }

}  // namespace

char* GetComputerNameText(char* out) {
    if (out == nullptr) return out;
    char name[16];
    DWORD length = sizeof name;
    if (GetComputerNameA(name, &length) && length >= 1 && length <= 255)
        StrCopyN(out, name, 16);
    else
        StrCopyN(out, "localhost", 16);
    return out;
}

unsigned long ResolveHostAddress(const char* name) {
    if (name == nullptr || *name == '\0') return 0;
    in_addr address;
    if (ParseDotted(name, address)) return address.s_addr;
    if (!HasLetterOrDigit(name) || !WinsockStarted()) return 0;
    return LookUpName(name);
}

char* ResolveAddressName(char* out, const char* text, void* unused, CMutex* lock) {
    (void)unused;
    if (out == nullptr) return out;
    out[0] = '\0';
    if (text == nullptr) return out;
    static CMutex processLock;
    CSingleLock guard(lock != nullptr ? lock : &processLock, true);
    in_addr address;
    if (!ParseDotted(text, address) || !WinsockStarted()) {
        StrCopyN(out, text, kNameSize);
        return out;
    }
    StrCopyN(out, "*", kNameSize);
    // The host entry belongs to Winsock and is read before anyone else asks.
    const hostent* host = gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
    StrCopyN(out, host != nullptr && host->h_name != nullptr ? host->h_name : text, kNameSize);
    return out;
}

int PingAddress(unsigned long address, DWORD timeoutMs, const volatile unsigned char* abort) {
    if (!WinsockStarted()) return -1;
    OwnedSocket raw(socket(AF_INET, SOCK_RAW, IPPROTO_ICMP));
    if (!raw.valid()) return -1;
    unsigned short id = EchoIdentifier();
    unsigned char request[20];
    BuildEchoRequest(request, id);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    if (sendto(raw.get(), reinterpret_cast<const char*>(request), sizeof request, 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to) != sizeof request)
        return -1;
    DWORD steps = timeoutMs / kPingStepMs;
    if (steps < 1) steps = 1;
    if (steps > kMaxPingSteps) steps = kMaxPingSteps;
    const DWORD start = GetTickCount();
    const DWORD total = steps * kPingStepMs;
    unsigned char datagram[2048];
    for (;;) {
        DWORD spent = TicksSince(start);
        if (Aborted(abort) || spent >= total) return -1;
        DWORD wait = total - spent < kPingStepMs ? total - spent : kPingStepMs;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(raw.get(), &readable);
        timeval step{0, static_cast<long>(wait * 1000)};
        int ready = select(0, &readable, nullptr, nullptr, &step);
        if (ready < 0) return -1;
        if (ready == 0) continue;
        sockaddr_in from{};
        int fromLength = sizeof from;
        int length = recvfrom(raw.get(), reinterpret_cast<char*>(datagram), sizeof datagram, 0,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length < 0 && WSAGetLastError() != WSAEMSGSIZE) return -1;
        if (IsEchoReply(datagram, length, id)) return 1;
    }
}

int PingHost(const char* name, DWORD timeoutMs, const volatile unsigned char* abort) {
    unsigned long address = ResolveHostAddress(name);
    // An address nobody set is never pinged.
    if (address == 0) return -1;
    return PingAddress(address, timeoutMs, abort);
}
