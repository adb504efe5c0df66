#pragma once
// IPv4 sockets over POSIX, shaped after what the network layer needs: TCP and
// UDP handles, non-blocking mode, zero-wait polls, FIONREAD, and errors given
// as the Windows socket codes the engine's messages print (errno is mapped
// once here, so no layer above sees an errno value). Addresses are IPv4 in
// host byte order; ports are host order too.
#include <cstdint>

// A socket of the system; -1 for none.
using SocketHandle = int;

// The Windows socket codes the network layer reports.
enum SocketError : int {
    kSockOk = 0,
    kSockEINTR = 10004,
    kSockEBADF = 10009,
    kSockEACCES = 10013,
    kSockEFAULT = 10014,
    kSockEINVAL = 10022,
    kSockEMFILE = 10024,
    kSockEWOULDBLOCK = 10035,
    kSockEINPROGRESS = 10036,
    kSockEALREADY = 10037,
    kSockENOTSOCK = 10038,
    kSockEDESTADDRREQ = 10039,
    kSockEMSGSIZE = 10040,
    kSockEPROTOTYPE = 10041,
    kSockENOPROTOOPT = 10042,
    kSockEPROTONOSUPPORT = 10043,
    kSockEOPNOTSUPP = 10045,
    kSockEADDRINUSE = 10048,
    kSockEADDRNOTAVAIL = 10049,
    kSockENETUNREACH = 10051,
    kSockECONNABORTED = 10053,
    kSockECONNRESET = 10054,
    kSockENOTCONN = 10057,
    kSockETIMEDOUT = 10060,
    kSockECONNREFUSED = 10061,
    kSockEHOSTUNREACH = 10065,
    // A failed system call without a Windows counterpart.
    kSockOther = 10107,
};

// The Windows socket code of an errno value (kSockOther for one without a
// counterpart).
int Sock_ErrorFromErrno(int err);
// The code of the calling thread's last failed socket call.
int Sock_LastError();

// New handles (-1 on failure); close-on-exec so started programs never
// inherit them.
SocketHandle Sock_CreateTcp();
SocketHandle Sock_CreateUdp();
// shutdown of both directions, then close; -1 is ignored.
void Sock_ShutdownClose(SocketHandle h);

// Options; each returns 0 or -1 (the code in Sock_LastError).
int Sock_SetNonBlocking(SocketHandle h, bool on);
int Sock_SetNoDelay(SocketHandle h, bool on);
int Sock_SetLinger(SocketHandle h, bool on, int seconds);
int Sock_SetReuseAddress(SocketHandle h, bool on);
int Sock_SetBroadcast(SocketHandle h, bool on);
int Sock_SetReceiveTimeout(SocketHandle h, int milliseconds);
int Sock_SetSendTimeout(SocketHandle h, int milliseconds);
// The pending error of the socket (SO_ERROR) as a code, 0 for none. Reading
// it clears it.
int Sock_PendingError(SocketHandle h);

int Sock_Bind(SocketHandle h, uint32_t address, int port);
int Sock_Listen(SocketHandle h, int backlog);
// The port the handle is bound to, -1 on failure.
int Sock_LocalPort(SocketHandle h);
// A connection waiting on a listening handle, its peer's address and port
// written; -1 when there is none or on failure.
SocketHandle Sock_Accept(SocketHandle h, uint32_t* peerAddress, int* peerPort);
// 0 when connected, else -1 with the code in Sock_LastError (kSockEWOULDBLOCK
// for a non-blocking connect under way).
int Sock_Connect(SocketHandle h, uint32_t address, int port);
// The connected peer's address and port; -1 on failure.
int Sock_PeerName(SocketHandle h, uint32_t* address, int* port);

// Bytes that a read would return now without waiting (FIONREAD), -1 on failure.
int Sock_BytesAvailable(SocketHandle h);
// recv/send/recvfrom/sendto results (bytes, or -1 with the code in
// Sock_LastError). Sends never raise SIGPIPE on a closed peer.
int Sock_Recv(SocketHandle h, void* data, int size);
// A recv that never waits, even on a blocking socket: -1 with
// kSockEWOULDBLOCK when nothing has arrived, 0 when the peer has closed.
int Sock_RecvNow(SocketHandle h, void* data, int size);
int Sock_Send(SocketHandle h, const void* data, int size);
int Sock_RecvFrom(SocketHandle h, void* data, int size, uint32_t* fromAddress, int* fromPort);
int Sock_SendTo(SocketHandle h, const void* data, int size, uint32_t address, int port);

// Waits at most `milliseconds` (0: just looks) for the handle to become
// readable or writable as asked: 1 ready, 0 not, -1 failure. Any descriptor
// number works, however large.
int Sock_Wait(SocketHandle h, bool readable, bool writable, int milliseconds);
// Looks at once at many handles; ready[i] is set for each readable one.
// Returns the count ready, -1 on failure.
int Sock_PollReadable(const SocketHandle* handles, int count, bool* ready);

// The address of a dotted IPv4 text in the forms inet_addr accepts; false
// for any other text.
bool Sock_ParseDotted(const char* text, uint32_t* address);
// Asks the system resolver for the first IPv4 address of a name: 0 on
// success, else the resolver's error code.
int Sock_ResolveName(const char* name, uint32_t* address);
