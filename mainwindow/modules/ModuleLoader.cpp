// The module loader: the module folders, the product table with its load order, the
// safety check of every file, the version rules and the start-up step.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <openssl/evp.h>

#include <algorithm>
#include <exception>

#include "base/CrashLog.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/modules/MarvModulo.h"
#include "mainwindow/modules/ModuleFileSafety.h"
#include "mainwindow/modules/ModuleHost.h"
#include "mainwindow/modules/ModuleProducts.h"

QString MainWindow::pastaDoProgramaForTesting;

namespace {
constexpr int kHostApiVersion = 14;

// OpenSSL's digest: several times faster than QCryptographicHash's, and every start of the
// program pays it for every module.
QString sha256Of(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(ctx);
    return QString();
  }
  bool ok = true;
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = f.read(chunk.data(), chunk.size());
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = ok && EVP_DigestUpdate(ctx, chunk.constData(), std::size_t(n)) == 1;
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

struct Candidate {
  QString path;
  double rank = 99;
};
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
  for (const QString& folder : pastasDeModulos()) {
    const QDir dir(folder);
    if (!dir.exists()) continue;
    std::vector<Candidate> files;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
      Candidate c;
      c.path = fi.absoluteFilePath();
      // Read from the file without loading its code.
      const QJsonObject meta = QPluginLoader(c.path).metaData();
      if (!meta.isEmpty()) c.rank = ModuleProducts::rank(ModuleProducts::idOf(productKeyOf(meta)));
      files.push_back(c);
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });

    for (const Candidate& file : files) {
      if (!QLibrary::isLibrary(file.path)) continue;
      const bool loadedBefore =
          std::any_of(modulos.cbegin(), modulos.cend(),
                      [&](const ModuleEntry& e) { return e.loaded && e.path == file.path; });
      if (loadedBefore) continue;
      auto* loader = new QPluginLoader(file.path, moduleHost);
      if (loader->metaData().value(QStringLiteral("IID")).toString() != iid) {
        delete loader;
        continue;
      }
      ModuleEntry entry;
      entry.path = file.path;
      const QString fileName = QFileInfo(file.path).fileName();
      bool refused = false;
      QString real;
      if (!ModuleFileSafety::safeToLoad(file.path, &real)) {
        entry.name = fileName;
        entry.message = QStringLiteral("pode ser alterado por outros usuários");
        refused = true;
      }
      MarvModulo* module = nullptr;
      if (!refused) {
        CrashLog::log(QStringLiteral("Módulos — carregando %1 (SHA-256 %2)")
                          .arg(QDir::toNativeSeparators(real), sha256Of(real)));
        // Module functions (icon painters, commands, buttons) may be called until the
        // program ends: the library is never unmapped.
        loader->setLoadHints(QLibrary::PreventUnloadHint);
        QObject* root = loader->instance();
        module = root ? qobject_cast<MarvModulo*>(root) : nullptr;
        if (!module) {
          entry.name = fileName;
          entry.message = QStringLiteral("não abriu (") + loader->errorString() + QLatin1Char(')');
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
      if (!keepLoaded) {
        if (!refused) loader->unload();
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
