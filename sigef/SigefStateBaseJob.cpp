// The background job that downloads a state's SIGEF parcels page by page into its base file,
// or appends the parcels submitted or approved since the last update.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <climits>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>

#include "base/CrashLog.h"
#include "base/LinkRule.h"
#include "base/NetLimits.h"
#include "base/NumeroBr.h"
#include "base/WriteCause.h"
#include "sigef/BasesRede.h"
#include "sigef/SigefBaseInterno.h"
#include "sigef/SigefStateBaseInterno.h"
#include "sigef/TempoBases.h"

namespace SigefStateBase {
namespace {

constexpr int kPagina = 10000;
constexpr int kEspera = 180000;
constexpr qint64 kLimitePagina = 256LL * 1024 * 1024;
const QByteArray kUserAgent = QByteArrayLiteral("Marvendo (base SIGEF)");
// A download another copy of the program left this long ago, and holds no more, is swept.
constexpr qint64 kSobraAntiga = 10 * 60;

struct Job {
  ~Job() {
    if (folder >= 0) ::close(folder);
  }
  QPointer<QNetworkAccessManager> manager;
  QString uf;
  // The cache folder (O_PATH), reached under the rule of the program's own folders, and the
  // download's own new file in it: written through the folder and renamed over the base once
  // whole, the old base untouched until then.
  int folder = -1;
  QByteArray tempName;
  QString filter;
  bool incremental = false;
  qint32 startIndex = 0;
  qint32 total = -1;
  qint32 received = 0;
  int failures = 0;
  QDateTime started;
  std::unique_ptr<QFile> file;
  std::vector<SigefBase::Parcel> pending;
};
using JobPtr = std::shared_ptr<Job>;

// What a page gave, worked out off the GUI thread when it is large.
struct Pagina {
  SigefBase::Result result;
  int features = 0;
  int written = 0;
  bool writeOk = true;
};

QSet<QString>& rodando() {
  static QSet<QString> s;
  return s;
}
std::function<void(const Progress&)>& ouvinte() {
  static std::function<void(const Progress&)> l;
  return l;
}
bool& automatico() {
  static bool on = true;
  return on;
}

// The downloads of `uf`'s base left in the folder by a copy of the program that ended before
// renaming its own: none is in use (each running download holds a lock on its file) and none
// is newer than a few minutes (a download takes its lock just after making its file).
void varrerSobras(int folder, const QByteArray& base) {
  const int lista = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lista < 0) return;
  DIR* d = ::fdopendir(lista);
  if (!d) {
    ::close(lista);
    return;
  }
  const QByteArray prefixo = base + ".download";
  std::vector<QByteArray> nomes;
  while (const dirent* e = ::readdir(d)) {
    const QByteArray nome(e->d_name);
    if (nome == prefixo || nome.startsWith(prefixo + '-')) nomes.push_back(nome);
  }
  ::closedir(d);
  const time_t agora = ::time(nullptr);
  for (const QByteArray& nome : nomes) {
    const int fd =
        ::openat(folder, nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && agora - st.st_mtime >= kSobraAntiga &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(folder, nome.constData(), 0);
    ::close(fd);
  }
}

// A new file of the download's own, under a name no other copy of the program uses, locked
// while the download runs. -1 with errno on failure.
int novaDescarga(int folder, const QByteArray& base, QByteArray* nome) {
  for (int tentativa = 0; tentativa < 16; ++tentativa) {
    *nome =
        base + ".download-" +
        QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    const int fd = ::openat(folder, nome->constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool mesmoArquivo(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void avisar(const JobPtr& job, bool finished, bool ok, const QString& message) {
  if (finished) rodando().remove(job->uf);
  interno::report({job->uf, job->incremental, job->received, job->total, finished, ok, message});
}

void terminar(const JobPtr& job, bool ok, const QString& error);
void pagina(const JobPtr& job);

void falhou(const JobPtr& job, const QString& error) {
  if (job->file) {
    job->file->close();
    job->file.reset();
  }
  if (!job->tempName.isEmpty()) ::unlinkat(job->folder, job->tempName.constData(), 0);
  CrashLog::log(QStringLiteral("SIGEF — base de ") + job->uf + QStringLiteral(" não atualizada: ") +
                error);
  const bool anterior = QFile::exists(filePath(job->uf));
  avisar(job, true, false,
         QStringLiteral("Base do SIGEF de %1 não atualizada (%2)%3")
             .arg(job->uf, error,
                  anterior ? QStringLiteral(" — continua a base anterior") : QString()));
}

void terminar(const JobPtr& job, bool ok, const QString& error) {
  if (!ok) return falhou(job, error);
  const QString final = filePath(job->uf);
  const QDateTime local = job->started.toLocalTime();
  if (!job->incremental) {
    const QByteArray h = interno::header(job->uf, local, local, job->received);
    const bool gravou = job->file->seek(0) && job->file->write(h) == h.size() &&
                        job->file->flush() && job->file->error() == QFileDevice::NoError;
    // The file this download wrote, to know it again at its name before and after the rename.
    struct stat nosso {};
    const bool visto = ::fstat(job->file->handle(), &nosso) == 0;
    job->file->close();
    job->file.reset();
    if (!gravou)
      return falhou(job, QStringLiteral("disco cheio ou sem permissão na pasta das bases"));
    // One rename puts the new file in place: the old one stays whole until then. Only this
    // download's own file is renamed: whatever else stands at its name is left alone.
    const QByteArray finalName = QFile::encodeName(QFileInfo(final).fileName());
    struct stat naPasta {};
    if (!visto ||
        ::fstatat(job->folder, job->tempName.constData(), &naPasta, AT_SYMLINK_NOFOLLOW) != 0 ||
        !mesmoArquivo(nosso, naPasta)) {
      job->tempName.clear();
      return falhou(job, QStringLiteral("o arquivo do download foi trocado ou apagado por outro "
                                        "programa"));
    }
    if (::renameat(job->folder, job->tempName.constData(), job->folder, finalName.constData()) !=
        0) {
      const int err = errno;
      return falhou(job, WriteCause::fromErrno(err));
    }
    job->tempName.clear();
    // What is said is the base as read back: another copy of the program may have put its own
    // download in place meanwhile, and a header that does not read is no success.
    const int fd = ::openat(job->folder, finalName.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    QFile lido;
    qint32 count = 0;
    struct stat base {};
    const bool leu = fd >= 0 && ::fstat(fd, &base) == 0 && S_ISREG(base.st_mode) &&
                     lido.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) &&
                     interno::lerCabecalho(lido, nullptr, nullptr, nullptr, &count);
    if (fd >= 0 && !lido.isOpen()) ::close(fd);
    if (!leu)
      return avisar(
          job, true, false,
          QStringLiteral("A base do SIGEF de %1 baixada não pôde ser lida de volta").arg(job->uf));
    const QString mb = NumeroBr::texto(double(base.st_size) / 1048576.0, 1);
    if (!mesmoArquivo(nosso, base))
      return avisar(job, true, true,
                    QStringLiteral("Base do SIGEF de %1 baixada também por outra cópia do "
                                   "programa, que a gravou: %2 parcelas, %3 MB")
                        .arg(job->uf)
                        .arg(count)
                        .arg(mb));
    return avisar(job, true, true,
                  QStringLiteral("Base do SIGEF de %1 baixada: %2 parcelas, %3 MB")
                      .arg(job->uf)
                      .arg(count)
                      .arg(mb));
  }
  qint64 bytes = 0;
  for (const auto& p : job->pending) bytes += 300 + qint64(p.ring.size()) * 8;
  BasesRede::depois<bool>(
      job->manager, bytes, [job, final, local] { return appendToFile(final, job->pending, local); },
      [job](bool appended) {
        if (!appended)
          return avisar(job, true, false,
                        QStringLiteral("não consegui gravar a atualização da base de ") + job->uf);
        avisar(
            job, true, true,
            QStringLiteral("Base do SIGEF de %1 atualizada: %2 parcela(s) nova(s) ou alterada(s)")
                .arg(job->uf)
                .arg(job->pending.size()));
      });
}

QUrl enderecoDaPagina(const Job& job) {
  const std::pair<const char*, QString> items[] = {
      {"service", QStringLiteral("WFS")},
      {"version", QStringLiteral("2.0.0")},
      {"request", QStringLiteral("GetFeature")},
      {"typeNames", SigefBase::kGeoNodeLayer},
      {"outputFormat", QStringLiteral("application/json")},
      {"srsName", QStringLiteral("EPSG:4674")},
      {"count", QString::number(kPagina)},
      {"startIndex", QString::number(job.startIndex)},
      {"sortBy", QStringLiteral("parcela_codigo")},
      {"cql_filter", job.filter},
  };
  QByteArray q;
  for (const auto& [key, value] : items) {
    if (!q.isEmpty()) q += '&';
    q += QByteArray(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return QUrl(SigefBase::kGeoNodeOws() + QLatin1Char('?') + QString::fromLatin1(q));
}

void continuar(const JobPtr& job, Pagina page) {
  if (!page.result.ok) {
    ++job->failures;
    if (job->failures < 4) {
      if (!job->manager) return terminar(job, false, page.result.error);
      QTimer::singleShot(TempoBases::ms(job->failures * 3000), job->manager.data(),
                         [job] { pagina(job); });
      return;
    }
    return terminar(job, false, page.result.error);
  }
  job->failures = 0;
  if (job->total < 0) job->total = page.result.totalMatched;
  if (!job->incremental) {
    if (!page.writeOk)
      return terminar(job, false,
                      QStringLiteral("disco cheio ou sem permissão na pasta das bases"));
    job->received += page.written;
  } else {
    const auto n = page.result.parcels.size();
    job->pending.insert(job->pending.end(), std::make_move_iterator(page.result.parcels.begin()),
                        std::make_move_iterator(page.result.parcels.end()));
    job->received += qint32(n);
  }
  // The next page starts after the features this one brought, whatever the server's cap.
  job->startIndex = qint32(std::min<qint64>(qint64(job->startIndex) + page.features, INT_MAX));
  avisar(job, false, true, QString());
  if (page.features > 0) {
    if (job->total < 0 || job->startIndex < job->total) return pagina(job);
    return terminar(job, true, QString());
  }
  if (job->total > 0 && job->startIndex < job->total)
    return terminar(job, false,
                    QStringLiteral("o INCRA parou de mandar parcelas no meio do download"));
  terminar(job, true, QString());
}

void pagina(const JobPtr& job) {
  if (!job->manager) return terminar(job, false, QStringLiteral("sem rede"));
  QString refused;
  QNetworkReply* reply = BasesRede::get(
      job->manager, {enderecoDaPagina(*job), kUserAgent, TempoBases::ms(kEspera), kLimitePagina},
      &refused);
  if (!reply) return terminar(job, false, refused);
  QObject::connect(reply, &QNetworkReply::finished, reply, [job, reply] {
    reply->deleteLater();
    const QString error = BasesRede::erroDe(reply, kLimitePagina, false);
    if (!error.isEmpty()) {
      // An answer past the cap would come back as large: no retry.
      if (NetLimits::tooLarge(reply)) return terminar(job, false, error);
      Pagina page;
      page.result.error = error;
      return continuar(job, std::move(page));
    }
    const QByteArray body = reply->readAll();
    BasesRede::depois<Pagina>(
        job->manager, body.size(),
        [job, body] {
          Pagina page;
          page.result = SigefBase::interno::parseGeoJson(body, &page.features);
          if (page.result.ok && !job->incremental) {
            const QByteArray records = interno::registros(page.result.parcels, &page.written);
            page.writeOk =
                job->file && job->file->write(records) == records.size() && job->file->flush();
            page.result.parcels.clear();
          }
          return page;
        },
        [job](Pagina page) { continuar(job, std::move(page)); });
  });
}

}  // namespace

namespace interno {
void report(const Progress& progress) {
  if (const auto& l = ouvinte()) l(progress);
}
}  // namespace interno

int need(const Info& info, const QDateTime& now) {
  const QDate today = now.toLocalTime().date();
  const auto dias = [&](const QDateTime& t) { return t.toLocalTime().date().daysTo(today); };
  if (!info.exists || !info.downloaded.isValid() || dias(info.downloaded) > 29) return 2;
  const QDateTime ref = info.updated.isValid() ? info.updated : info.downloaded;
  return dias(ref) > 6 ? 1 : 0;
}

void ensure(QNetworkAccessManager* net, const QString& ufIn, bool force) {
  const QString uf = ufIn.trimmed().toUpper();
  if (!net || ibgeCode(uf) == 0) return;
  if (rodando().contains(uf)) return;
  const Info i = info(uf);
  int kind = 0;
  if (force)
    kind = 2;
  else if (automatico())
    kind = need(i, TempoBases::agora());
  if (kind == 0) return;

  auto job = std::make_shared<Job>();
  job->manager = net;
  job->uf = uf;
  job->incremental = kind == 1;
  job->started = TempoBases::agora().toUTC();
  job->filter = QStringLiteral("uf_id=%1").arg(ibgeCode(uf));
  const QByteArray base = QFile::encodeName(QFileInfo(filePath(uf)).fileName());
  QString refused;
  job->folder = LinkRule::openFolder(SigefBase::cacheDirectory(), &refused);
  if (job->folder < 0) return terminar(job, false, refused);
  // What an interrupted full download left behind; never another copy's running one.
  varrerSobras(job->folder, base);
  if (!job->incremental) {
    // A new file of its own (never an old one, never through a link, never another copy's).
    QByteArray download;
    const int fd = novaDescarga(job->folder, base, &download);
    const int err = errno;
    job->file = std::make_unique<QFile>();
    if (fd < 0 || !job->file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      if (fd >= 0) ::close(fd);
      job->file.reset();
      return terminar(job, false, WriteCause::fromErrno(fd < 0 ? err : EIO));
    }
    job->tempName = download;
    const QByteArray h = interno::header(uf, QDateTime(), QDateTime(), 0);
    if (job->file->write(h) != h.size() || !job->file->flush())
      return terminar(job, false, QStringLiteral("sem permissão na pasta das bases"));
  } else {
    const QDateTime ref = i.updated.isValid() ? i.updated : i.downloaded;
    const QString since = ref.toUTC().addDays(-1).date().toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral("T00:00:00Z");
    job->filter +=
        QStringLiteral(" AND (data_submissao > '%1' OR data_aprovacao > '%1')").arg(since);
  }
  // No request to an address without https (but one of this computer's).
  const QUrl ows(SigefBase::kGeoNodeOws());
  if (!BasesRede::enderecoAceito(ows))
    return terminar(
        job, false,
        BasesRede::textoRecusado(ows.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
  rodando().insert(uf);
  avisar(job, false, true,
         (job->incremental
              ? QStringLiteral("Atualizando a base do SIGEF de %1 (só as parcelas novas)...")
              : QStringLiteral("Baixando a base do SIGEF de %1 (em segundo plano)..."))
             .arg(uf));
  pagina(job);
}

bool isRunning(const QString& uf) {
  return rodando().contains(uf.toUpper());
}

void setListener(std::function<void(const Progress&)> listener) {
  ouvinte() = std::move(listener);
}

void setAutoDownload(bool on) {
  automatico() = on;
}

bool autoDownload() {
  return automatico();
}

}  // namespace SigefStateBase
