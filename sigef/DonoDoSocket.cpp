#include "sigef/DonoDoSocket.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cstring>

#ifdef Q_OS_LINUX
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

using Bytes16 = std::array<quint8, 16>;

// The address as 16 bytes in network order: IPv4 as the kernel's table shows it in tcp6
// (mapped), so that both tables compare alike. False for an address of neither family.
bool bytesOf(const QHostAddress& a, bool v6Table, Bytes16* out) {
  out->fill(0);
  bool isV4 = false;
  const quint32 v4 = a.toIPv4Address(&isV4);
  if (isV4) {
    const quint32 be = qToBigEndian(v4);
    if (!v6Table) {
      std::memcpy(out->data(), &be, 4);
    } else {
      (*out)[10] = 0xff;
      (*out)[11] = 0xff;
      std::memcpy(out->data() + 12, &be, 4);
    }
    return true;
  }
  if (a.protocol() != QAbstractSocket::IPv6Protocol || !v6Table) return false;
  const Q_IPV6ADDR v6 = a.toIPv6Address();
  std::memcpy(out->data(), v6.c, 16);
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A hexadecimal number of exactly `n` digits at `s`; false on any other character.
bool hexOf(QByteArrayView s, qsizetype n, quint32* out) {
  if (s.size() != n || n > 8) return false;
  quint32 v = 0;
  for (char c : s) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | quint32(d);
  }
  *out = v;
  return true;
}

// "ADDR:PORT" of the table: the address in groups of 8 digits, each group a 32-bit word in
// the machine's byte order as the kernel prints it.
bool endOf(QByteArrayView field, Bytes16* addr, quint16* port, bool* v6) {
  const qsizetype colon = field.indexOf(':');
  if (colon != 8 && colon != 32) return false;
  *v6 = colon == 32;
  addr->fill(0);
  for (qsizetype w = 0; w < colon / 8; ++w) {
    quint32 word = 0;
    if (!hexOf(field.sliced(w * 8, 8), 8, &word)) return false;
    std::memcpy(addr->data() + w * 4, &word, 4);
  }
  quint32 p = 0;
  if (!hexOf(field.sliced(colon + 1), 4, &p)) return false;
  *port = quint16(p);
  return true;
}

// The fields of one line, split at runs of spaces.
int fieldsOf(QByteArrayView line, std::array<QByteArrayView, 8>* out) {
  int n = 0;
  qsizetype i = 0;
  while (i < line.size() && n < int(out->size())) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const qsizetype start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) (*out)[n++] = line.sliced(start, i - start);
  }
  return n;
}

#ifdef Q_OS_LINUX
// One exact lookup through NETLINK_SOCK_DIAG; -2 when the kernel cannot answer it this way
// (no diagnostics here), -1 when it has no such socket.
qint64 porDiagnostico(const QHostAddress& par, quint16 portaPar, const QHostAddress& local,
                      quint16 portaLocal) {
  bool v4 = false;
  par.toIPv4Address(&v4);
  const bool v6 = !v4 && par.protocol() == QAbstractSocket::IPv6Protocol;
  if (!v4 && !v6) return -2;
  Bytes16 src, dst;
  if (!bytesOf(par, v6, &src) || !bytesOf(local, v6, &dst)) return -2;
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return -2;
  // The kernel answers at once or not at all; a short wait keeps a lost answer from blocking.
  timeval wait{0, 200000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  struct {
    nlmsghdr nlh;
    inet_diag_req_v2 req;
  } msg{};
  msg.nlh.nlmsg_len = sizeof msg;
  msg.nlh.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  msg.nlh.nlmsg_flags = NLM_F_REQUEST;
  msg.req.sdiag_family = v6 ? AF_INET6 : AF_INET;
  msg.req.sdiag_protocol = IPPROTO_TCP;
  msg.req.idiag_states = ~0u;
  msg.req.id.idiag_sport = qToBigEndian(portaPar);
  msg.req.id.idiag_dport = qToBigEndian(portaLocal);
  std::memcpy(msg.req.id.idiag_src, src.data(), 16);
  std::memcpy(msg.req.id.idiag_dst, dst.data(), 16);
  msg.req.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  msg.req.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  qint64 uid = -2;
  if (::sendto(fd, &msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
      ssize_t(sizeof msg)) {
    alignas(nlmsghdr) char buf[8192];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    const auto* h = reinterpret_cast<const nlmsghdr*>(buf);
    if (n >= ssize_t(sizeof(nlmsghdr)) && NLMSG_OK(h, quint32(n))) {
      if (h->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
          h->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        uid = reinterpret_cast<const inet_diag_msg*>(NLMSG_DATA(h))->idiag_uid;
      } else if (h->nlmsg_type == NLMSG_ERROR && h->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        // No such socket: the kernel looked and it is not there.
        if (reinterpret_cast<const nlmsgerr*>(NLMSG_DATA(h))->error == -ENOENT) uid = -1;
      }
    }
  }
  ::close(fd);
  return uid;
}
#endif

}  // namespace

qint64 DonoDoSocket::donoNaTabela(QByteArrayView tabela, const QHostAddress& par, quint16 portaPar,
                                  const QHostAddress& local, quint16 portaLocal) {
  Bytes16 par4, local4, par6, local6;
  const bool tem4 = bytesOf(par, false, &par4) && bytesOf(local, false, &local4);
  const bool tem6 = bytesOf(par, true, &par6) && bytesOf(local, true, &local6);
  qsizetype at = tabela.indexOf('\n');  // the first line names the columns
  while (at >= 0 && at < tabela.size()) {
    const qsizetype end = tabela.indexOf('\n', at + 1);
    const QByteArrayView line = tabela.sliced(at + 1, (end < 0 ? tabela.size() : end) - (at + 1));
    at = end;
    // sl, local, remote, st, tx:rx, tr:when, retrnsmt, uid
    std::array<QByteArrayView, 8> f;
    if (fieldsOf(line, &f) < 8) continue;
    Bytes16 a, b;
    quint16 pa = 0, pb = 0;
    bool v6a = false, v6b = false;
    if (!endOf(f[1], &a, &pa, &v6a) || !endOf(f[2], &b, &pb, &v6b) || v6a != v6b) continue;
    if (pa != portaPar || pb != portaLocal) continue;
    if (v6a ? !(tem6 && a == par6 && b == local6) : !(tem4 && a == par4 && b == local4)) continue;
    bool ok = false;
    const qint64 uid = f[7].toByteArray().toLongLong(&ok);
    if (ok && uid >= 0) return uid;
  }
  return -1;
}

qint64 DonoDoSocket::donoDoPar(const QHostAddress& par, quint16 portaPar, const QHostAddress& local,
                               quint16 portaLocal) {
#ifdef Q_OS_LINUX
  const qint64 diag = porDiagnostico(par, portaPar, local, portaLocal);
  if (diag != -2) return diag;
  for (const char* name : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const qint64 uid = donoNaTabela(f.readAll(), par, portaPar, local, portaLocal);
    if (uid >= 0) return uid;
  }
  return -1;
#else
  Q_UNUSED(par);
  Q_UNUSED(portaPar);
  Q_UNUSED(local);
  Q_UNUSED(portaLocal);
  return -1;
#endif
}
