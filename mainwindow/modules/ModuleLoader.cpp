// The module loader: the module folders, the product table with its load order, the
// safety check of every file, the version rules and the start-up step.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include <unistd.h>

#include "base/CrashLog.h"
#include "base/LibraryFileSafety.h"
#include "base/SemExcecao.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/modules/MarvModulo.h"
#include "mainwindow/modules/ModuleHost.h"
#include "mainwindow/modules/ModuleProducts.h"

QString MainWindow::pastaDoProgramaForTesting;

namespace {
constexpr int kHostApiVersion = 14;

// OpenSSL's digest: several times faster than QCryptographicHash's, and every start of the
// program pays it for every module. Read in pieces into a buffer on the stack: a large one
// from the heap costs more in fresh pages than the digest itself.
// Read through the descriptor the file was checked and is loaded through (pread: the offset
// of the descriptor is left alone).
QString sha256Of(int fd) {
  // Fetched once: looking the method up at every digest takes a lock all threads contend for.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx || !sha256 || EVP_DigestInit_ex(ctx, sha256, nullptr) != 1) {
    EVP_MD_CTX_free(ctx);
    return QString();
  }
  bool ok = true;
  char chunk[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    at += n;
    ok = ok && EVP_DigestUpdate(ctx, chunk, std::size_t(n)) == 1;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  ok = ok && EVP_DigestFinal_ex(ctx, digest, &size) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) return QString();
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex());
}

QString productKeyOf(const QJsonObject& metaData) {
  return metaData.value(QStringLiteral("MetaData"))
      .toObject()
      .value(QStringLiteral("produto"))
      .toString();
}

// A module file of this program's interface, read once: its rank, the safety answer and, for
// a safe one, the descriptor it was checked through and its digest under way.
struct Candidate {
  QString path;
  double rank = 99;
  int fd = -1;
  QString real;
  QFuture<QString> digest;
};

// Loads the code of the checked descriptor. The descriptor stays open for the life of the
// program: its /proc name is the library's name for the dynamic loader and for Qt's library
// registry, and a number given again to another module would name the first one.
QLibrary* loadChecked(int fd, QObject* parent) {
  auto* code = new QLibrary(LibraryFileSafety::descriptorPath(fd), parent);
  // Module functions (icon painters, commands, buttons) may be called until the program
  // ends: the library is never unmapped.
  code->setLoadHints(QLibrary::PreventUnloadHint);
  code->load();
  return code;
}

QObject* rootObjectOf(QLibrary* code) {
  using InstanceFn = QObject* (*)();
  const auto instance = reinterpret_cast<InstanceFn>(code->resolve("qt_plugin_instance"));
  return instance ? instance() : nullptr;
}
}  // namespace

QStringList MainWindow::pastasDeModulos() {
  const QString program = pastaDoProgramaForTesting.isEmpty()
                              ? QCoreApplication::applicationDirPath()
                              : pastaDoProgramaForTesting;
  QStringList out{program + QStringLiteral("/modules"),
                  QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QStringLiteral("/Marvendo/modules")};
  out.removeDuplicates();
  return out;
}

void MainWindow::moduleStartup() {
  // The user may be typing already: re-docking the bars must not take the keyboard away.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  loadModules();
  QTimer::singleShot(0, this, [this] { avisarVersoesDosModulos(); });
  restoreBarsLayout();
  if (focus && focus->isVisible() && QApplication::focusWidget() != focus)
    focus->setFocus(Qt::OtherFocusReason);
}

void MainWindow::loadModules() {
  if (!moduleHost) moduleHost = new ModuleHost(this);
  const QString iid = QStringLiteral(MarvModulo_iid);
  // One open of the log and one append to the history for the whole step; the lines and
  // their order are those of one line at a time.
  CrashLog::Batch logBatch;
  ++historyBatchDepth;
  for (const QString& folder : pastasDeModulos()) {
    const QDir dir(folder);
    if (!dir.exists()) continue;
    LibraryFileSafety::FolderResults folders;
    std::vector<Candidate> files;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
      Candidate c;
      c.path = fi.absoluteFilePath();
      if (!QLibrary::isLibrary(c.path)) continue;
      const bool loadedBefore =
          std::any_of(modulos.cbegin(), modulos.cend(),
                      [&](const ModuleEntry& e) { return e.loaded && e.path == c.path; });
      if (loadedBefore) continue;
      // Reads the metadata from the file without loading its code; the code is loaded from
      // the checked descriptor.
      const QJsonObject meta = QPluginLoader(c.path).metaData();
      if (meta.value(QStringLiteral("IID")).toString() != iid) continue;
      c.rank = ModuleProducts::rank(ModuleProducts::idOf(productKeyOf(meta)));
      // The digest of a file that may load is computed beside the reading of the others and
      // the loading of the ones before it, and waited for before its own code loads. The
      // check only reads the file system: made ahead of the ranking, it answers the same.
      c.fd = LibraryFileSafety::openSafe(c.path, &c.real, &folders);
      // No digest (as for a file that cannot be read) when the work throws.
      if (c.fd >= 0)
        c.digest = QtConcurrent::run(moduleHost->digestPool(), [fd = c.fd] {
          return SemExcecao::valor([fd] { return sha256Of(fd); });
        });
      files.push_back(std::move(c));
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });

    for (Candidate& file : files) {
      QLibrary* loader = nullptr;
      ModuleEntry entry;
      entry.path = file.path;
      const QString fileName = QFileInfo(file.path).fileName();
      const bool refused = file.fd < 0;
      if (refused) {
        entry.name = fileName;
        entry.message = QStringLiteral("pode ser alterado por outros usuários");
      }
      MarvModulo* module = nullptr;
      if (!refused) {
        CrashLog::log(QStringLiteral("Módulos — carregando %1 (SHA-256 %2)")
                          .arg(QDir::toNativeSeparators(file.real), file.digest.result()));
        loader = loadChecked(file.fd, moduleHost);
        QObject* root = loader->isLoaded() ? rootObjectOf(loader) : nullptr;
        module = root ? qobject_cast<MarvModulo*>(root) : nullptr;
        if (!module) {
          entry.name = fileName;
          // Loaded without the module interface, Qt's text would be an English "Unknown error".
          const QString why = loader->isLoaded()
                                  ? QStringLiteral("a biblioteca não oferece a interface de módulo")
                                  : loader->errorString();
          entry.message = QStringLiteral("não abriu (") + why + QLatin1Char(')');
        }
      }
      bool keepLoaded = false;
      if (module) {
        entry.productId = module->idDoProduto();
        entry.name = module->nomeDoModulo();
        entry.version = module->textoDaVersao();
        const int product = entry.productId;
        const bool productLoaded =
            std::any_of(modulos.cbegin(), modulos.cend(),
                        [&](const ModuleEntry& e) { return e.loaded && e.productId == product; });
        if (productLoaded) {
          loader->unload();
          delete loader;
          continue;
        }
        if (!ModuleProducts::known(product)) {
          entry.message = QStringLiteral("produto desconhecido");
        } else {
          const int v = module->versaoDaApi();
          entry.apiVersion = v;
          const bool oldProduct = product == 2 || product == 3 || product == 6;
          if (v > kHostApiVersion) {
            entry.warningKind = 2;
            entry.message = QStringLiteral(
                "feito para um Marvendo Pradel mais novo — atualize o Marvendo Pradel");
          } else if (v <= 1 || v == 5 || (oldProduct && v <= 5)) {
            entry.warningKind = 1;
            entry.message =
                QStringLiteral("versão antiga do módulo — atualize o %1").arg(entry.name);
          } else {
            moduloEmInicializacao = entry.name;
            QString failure;
            try {
              module->inicializar(moduleHost);
            } catch (const std::exception& e) {
              failure = QString::fromLocal8Bit(e.what());
              if (failure.isEmpty()) failure = QStringLiteral("exceção");
            } catch (...) {
              failure = QStringLiteral("exceção desconhecida");
            }
            moduloEmInicializacao.clear();
            // A module that failed half-way may have registered: its code stays mapped.
            keepLoaded = true;
            if (failure.isEmpty()) {
              entry.loaded = true;
              if (product == 1 && v <= 5) entry.warningKind = 3;
            } else {
              entry.message = QStringLiteral("erro ao iniciar (%1)").arg(failure);
            }
          }
        }
      }
      if (!keepLoaded && loader) {
        loader->unload();
        delete loader;
      }
      for (int i = modulos.size() - 1; i >= 0; --i)
        if (modulos[i].path == entry.path) modulos.removeAt(i);
      modulos.append(entry);
      if (refused)
        appendCommand(
            QStringLiteral("Módulos — %1 ignorado: pode ser alterado por outros usuários.")
                .arg(QDir::toNativeSeparators(file.path)));
      else if (entry.loaded)
        appendCommand(QStringLiteral("Módulo %1 %2 carregado.").arg(entry.name, entry.version));
      else
        appendCommand(QStringLiteral("Módulo %1: %2.")
                          .arg(entry.name, QStringLiteral("Desabilitado — ") + entry.message));
    }
  }
  if (--historyBatchDepth == 0) flushHistory();
  applyLayersDockMode();
  CadCanvas::setOnlineLayersEnabled(true);
  QTimer::singleShot(0, this, [this] { atualizarBarraImagemFundo(); });
  iconesNosMenus();
}

bool MainWindow::sereloModuleLoaded() const {
  return ModuleProducts::loaded(modulos, 1);
}
bool MainWindow::quadrimModuleLoaded() const {
  return ModuleProducts::loaded(modulos, 2);
}
bool MainWindow::gaviroModuleLoaded() const {
  return ModuleProducts::loaded(modulos, 3);
}
bool MainWindow::calviraModuleLoaded() const {
  return ModuleProducts::loaded(modulos, 4);
}
