#pragma once
// Which account holds the other end of a TCP connection made on this computer: the uid of
// the socket whose local end is the peer's address and port and whose remote end is ours.
// Asked of the kernel through its socket diagnostics (one lookup by the four values), else
// read from its table of TCP sockets (/proc/net/tcp and tcp6). Linux only; elsewhere, and
// when the socket is not found (it closed meanwhile), the answer is -1.
#include <QByteArrayView>
#include <QHostAddress>

namespace DonoDoSocket {

// The uid of the connecting socket `par`:`portaPar` → `local`:`portaLocal`, or -1.
qint64 donoDoPar(const QHostAddress& par, quint16 portaPar, const QHostAddress& local,
                 quint16 portaLocal);

// The same looked up in the text of /proc/net/tcp or /proc/net/tcp6 (`tabela`): the uid
// column of the line whose local address is the peer's and remote address is ours; -1 when
// no line matches. Lines that do not parse are passed over.
qint64 donoNaTabela(QByteArrayView tabela, const QHostAddress& par, quint16 portaPar,
                    const QHostAddress& local, quint16 portaLocal);

}  // namespace DonoDoSocket
