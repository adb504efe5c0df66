#include "platform/Platform_Sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {
thread_local int t_lastError = 0;

int Fail()
{
    t_lastError = Sock_ErrorFromErrno(errno);
    return -1;
}

sockaddr_in MakeAddress(uint32_t address, int port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(address);
    return sa;
}

void ReadAddress(const sockaddr_in& sa, uint32_t* address, int* port)
{
    if (address) *address = ntohl(sa.sin_addr.s_addr);
    if (port) *port = ntohs(sa.sin_port);
}

int SetIntOption(SocketHandle h, int level, int name, int value)
{
    return setsockopt(h, level, name, &value, sizeof value) == 0 ? 0 : Fail();
}

int SetTimeOption(SocketHandle h, int name, int milliseconds)
{
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(h, SOL_SOCKET, name, &tv, sizeof tv) == 0 ? 0 : Fail();
}

SocketHandle Create(int type, int protocol)
{
    int h = socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    return h >= 0 ? h : Fail();
}
}  // namespace

int Sock_ErrorFromErrno(int err)
{
    switch (err) {
    case 0: return kSockOk;
    case EINTR: return kSockEINTR;
    case EBADF: return kSockEBADF;
    case EACCES:
    case EPERM: return kSockEACCES;
    case EFAULT: return kSockEFAULT;
    case EINVAL: return kSockEINVAL;
    case EMFILE:
    case ENFILE: return kSockEMFILE;
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EWOULDBLOCK: return kSockEWOULDBLOCK;
    case EINPROGRESS: return kSockEINPROGRESS;
    case EALREADY: return kSockEALREADY;
    case ENOTSOCK: return kSockENOTSOCK;
    case EDESTADDRREQ: return kSockEDESTADDRREQ;
    case EMSGSIZE: return kSockEMSGSIZE;
    case EPROTOTYPE: return kSockEPROTOTYPE;
    case ENOPROTOOPT: return kSockENOPROTOOPT;
    case EPROTONOSUPPORT: return kSockEPROTONOSUPPORT;
    case EOPNOTSUPP: return kSockEOPNOTSUPP;
    case EADDRINUSE: return kSockEADDRINUSE;
    case EADDRNOTAVAIL: return kSockEADDRNOTAVAIL;
    case ENETUNREACH: return kSockENETUNREACH;
    case ECONNABORTED: return kSockECONNABORTED;
    case ECONNRESET:
    case EPIPE: return kSockECONNRESET;
    case ENOTCONN: return kSockENOTCONN;
    case ETIMEDOUT: return kSockETIMEDOUT;
    case ECONNREFUSED: return kSockECONNREFUSED;
    case EHOSTUNREACH: return kSockEHOSTUNREACH;
    default: return kSockOther;
    }
}

int Sock_LastError() { return t_lastError; }

SocketHandle Sock_CreateTcp() { return Create(SOCK_STREAM, IPPROTO_TCP); }
SocketHandle Sock_CreateUdp() { return Create(SOCK_DGRAM, IPPROTO_UDP); }

void Sock_ShutdownClose(SocketHandle h)
{
    if (h < 0) return;
    shutdown(h, SHUT_RDWR);
    close(h);
}

int Sock_SetNonBlocking(SocketHandle h, bool on)
{
    int flags = fcntl(h, F_GETFL, 0);
    if (flags < 0) return Fail();
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(h, F_SETFL, flags) == 0 ? 0 : Fail();
}

int Sock_SetNoDelay(SocketHandle h, bool on) { return SetIntOption(h, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0); }
int Sock_SetReuseAddress(SocketHandle h, bool on) { return SetIntOption(h, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0); }
int Sock_SetBroadcast(SocketHandle h, bool on) { return SetIntOption(h, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0); }
int Sock_SetReceiveTimeout(SocketHandle h, int milliseconds) { return SetTimeOption(h, SO_RCVTIMEO, milliseconds); }
int Sock_SetSendTimeout(SocketHandle h, int milliseconds) { return SetTimeOption(h, SO_SNDTIMEO, milliseconds); }

int Sock_SetLinger(SocketHandle h, bool on, int seconds)
{
    linger l{};
    l.l_onoff = on ? 1 : 0;
    l.l_linger = seconds;
    return setsockopt(h, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0 ? 0 : Fail();
}

int Sock_PendingError(SocketHandle h)
{
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(h, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return Sock_ErrorFromErrno(errno);
    return Sock_ErrorFromErrno(err);
}

int Sock_Bind(SocketHandle h, uint32_t address, int port)
{
    sockaddr_in sa = MakeAddress(address, port);
    return bind(h, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : Fail();
}

int Sock_Listen(SocketHandle h, int backlog) { return listen(h, backlog) == 0 ? 0 : Fail(); }

int Sock_LocalPort(SocketHandle h)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getsockname(h, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
    return ntohs(sa.sin_port);
}

SocketHandle Sock_Accept(SocketHandle h, uint32_t* peerAddress, int* peerPort)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    int c = accept4(h, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
    if (c < 0) return Fail();
    ReadAddress(sa, peerAddress, peerPort);
    return c;
}

int Sock_Connect(SocketHandle h, uint32_t address, int port)
{
    sockaddr_in sa = MakeAddress(address, port);
    if (connect(h, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return 0;
    Fail();
    // A non-blocking connect under way reads as "would block", as the
    // engine's callers expect.
    if (t_lastError == kSockEINPROGRESS) t_lastError = kSockEWOULDBLOCK;
    return -1;
}

int Sock_PeerName(SocketHandle h, uint32_t* address, int* port)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getpeername(h, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
    ReadAddress(sa, address, port);
    return 0;
}

int Sock_BytesAvailable(SocketHandle h)
{
    int n = 0;
    return ioctl(h, FIONREAD, &n) == 0 ? n : Fail();
}

int Sock_Recv(SocketHandle h, void* data, int size)
{
    ssize_t n = recv(h, data, static_cast<size_t>(size), 0);
    return n >= 0 ? static_cast<int>(n) : Fail();
}

int Sock_RecvNow(SocketHandle h, void* data, int size)
{
    ssize_t n = recv(h, data, static_cast<size_t>(size), MSG_DONTWAIT);
    return n >= 0 ? static_cast<int>(n) : Fail();
}

int Sock_Send(SocketHandle h, const void* data, int size)
{
    ssize_t n = send(h, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    return n >= 0 ? static_cast<int>(n) : Fail();
}

int Sock_RecvFrom(SocketHandle h, void* data, int size, uint32_t* fromAddress, int* fromPort)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ssize_t n = recvfrom(h, data, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) return Fail();
    ReadAddress(sa, fromAddress, fromPort);
    return static_cast<int>(n);
}

int Sock_SendTo(SocketHandle h, const void* data, int size, uint32_t address, int port)
{
    sockaddr_in sa = MakeAddress(address, port);
    ssize_t n = sendto(h, data, static_cast<size_t>(size), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    return n >= 0 ? static_cast<int>(n) : Fail();
}

int Sock_Wait(SocketHandle h, bool readable, bool writable, int milliseconds)
{
    pollfd p{};
    p.fd = h;
    p.events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
    int n = poll(&p, 1, milliseconds);
    if (n < 0) return Fail();
    if (n == 0) return 0;
    // A failed connect reports POLLERR/POLLHUP: ready, and its pending error
    // tells the rest.
    return (p.revents & (p.events | POLLERR | POLLHUP)) ? 1 : 0;
}

int Sock_PollReadable(const SocketHandle* handles, int count, bool* ready)
{
    std::vector<pollfd> fds(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        fds[i].fd = handles[i];
        fds[i].events = POLLIN;
    }
    int n = poll(fds.data(), fds.size(), 0);
    if (n < 0) return Fail();
    int found = 0;
    for (int i = 0; i < count; ++i) {
        // A closed or reset peer reads as readable: the read tells the rest.
        ready[i] = handles[i] >= 0 && (fds[i].revents & (POLLIN | POLLERR | POLLHUP));
        if (ready[i]) ++found;
    }
    return found;
}

bool Sock_ParseDotted(const char* text, uint32_t* address)
{
    in_addr a{};
    if (!text || inet_aton(text, &a) == 0) return false;
    *address = ntohl(a.s_addr);
    return true;
}

int Sock_ResolveName(const char* name, uint32_t* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(name, nullptr, &hints, &list);
    if (rc != 0) return rc;
    rc = EAI_NONAME;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        *address = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        rc = 0;
        break;
    }
    freeaddrinfo(list);
    return rc;
}
