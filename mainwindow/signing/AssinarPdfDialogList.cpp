// The batch signing window's list of PDFs: adding them (read and inspected on a worker
// thread), their rows and states, and the count line.
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtConcurrent>
#include <limits>

#include "base/CrashLog.h"
#include "base/MrvdFile.h"
#include "base/SemExcecao.h"
#include "mainwindow/signing/AssinarPdfDialog.h"

namespace {
// Outside text as a tooltip that Qt never reads as markup.
QString plainTooltip(const QString& text) {
  return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

struct ReadResult {
  bool opened = false;
  bool tooLarge = false;
  bool readable = false;
  QString error;
  PdfSign::DocumentInfo info;
};

// Worker thread: the file inspected in place, unless it is larger than can be signed.
ReadResult readPdf(const QString& path) {
  ReadResult r;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return r;
  r.opened = true;
  if (f.size() > PdfSign::kMaxSignableSize) {
    r.tooLarge = true;
    return r;
  }
  r.readable = PdfSign::inspectFile(f, &r.info, &r.error);
  if (!r.readable && f.error() != QFileDevice::NoError) {
    r.opened = false;
    r.error.clear();
  }
  return r;
}

// The sheets whose file gives no size: the reader shows them as Letter, as PDF readers do.
QString withoutSizeText(const QList<int>& sheets) {
  QStringList numbers;
  for (int i = 0; i < sheets.size() && i < 10; ++i) numbers << QString::number(sheets[i] + 1);
  if (sheets.size() > 10) numbers << QStringLiteral("…");
  const bool one = sheets.size() == 1;
  return QStringLiteral(
             "O PDF não informa o tamanho %1 %2 (MediaBox): %3 como Carta (216 × "
             "279 mm), como nos leitores de PDF. Confira o arquivo antes de assinar.")
      .arg(one ? QStringLiteral("da folha") : QStringLiteral("das folhas"),
           numbers.join(QStringLiteral(", ")),
           one ? QStringLiteral("ela aparece") : QStringLiteral("elas aparecem"));
}

void setState(QTreeWidgetItem* row, const QString& text, const QColor& colour) {
  row->setText(4, text);
  QFont f = row->font(4);
  f.setWeight(QFont::Bold);
  row->setFont(4, f);
  row->setForeground(4, colour);
}
}  // namespace

void AssinarPdfDialog::waitFor(const QFuture<void>& work, const QString& text, int value,
                               int maximum) {
  if (!progress) {
    progress = new QProgressDialog(this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setWindowTitle(QStringLiteral("Assinar PDF"));
    progress->setCancelButtonText(QStringLiteral("Cancelar"));
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    // Shown by the timer below only while a step takes long, so quick files do not flicker.
    progress->setMinimumDuration(std::numeric_limits<int>::max());
    progress->hide();
    connect(progress, &QProgressDialog::canceled, this, [this] { stopRequested = true; });
  }
  progress->setLabelText(text);
  progress->setRange(0, maximum);
  progress->setValue(value);
  if (work.isFinished()) return;
  QFutureWatcher<void> watcher;
  QEventLoop loop;
  connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  QTimer later;
  later.setSingleShot(true);
  connect(&later, &QTimer::timeout, progress, [this] {
    if (!stopRequested) progress->show();
  });
  later.start(300);
  watcher.setFuture(work);
  if (!work.isFinished()) loop.exec();
  // The loop also ends when the program quits: the step's results live on the caller's stack.
  QFuture<void>(work).waitForFinished();
  later.stop();
  progress->hide();
}

void AssinarPdfDialog::addFiles(const QStringList& paths) {
  if (running) return;
  QStringList fresh;
  for (const QString& p : paths) {
    const QFileInfo fi(p);
    bool known = false;
    for (const Item& it : items) known = known || QFileInfo(it.path) == fi;
    for (const QString& f : fresh) known = known || QFileInfo(f) == fi;
    if (!known) fresh << p;
  }
  if (!fresh.isEmpty()) {
    running = true;
    stopRequested = false;
    for (int i = 0; i < fresh.size() && !stopRequested; ++i) {
      const QString path = fresh[i];
      ReadResult r;
      QString falha;
      waitFor(QtConcurrent::run(
                  &worker,
                  [&r, &falha, path] { SemExcecao::executar([&] { r = readPdf(path); }, &falha); }),
              QStringLiteral("Lendo %1 de %2: %3")
                  .arg(i + 1)
                  .arg(fresh.size())
                  .arg(QFileInfo(path).fileName()),
              i, int(fresh.size()));
      Item item;
      item.path = path;
      if (!falha.isEmpty()) {
        item.problem = falha;
        item.reason = falha;
      } else if (!r.opened) {
        item.problem = QStringLiteral("não abriu");
        item.reason = QStringLiteral("o arquivo não pôde ser aberto");
      } else if (r.tooLarge) {
        item.problem = QStringLiteral("grande demais");
        item.reason = QStringLiteral("o arquivo é grande demais para assinar (mais de 2 GB)");
      } else {
        item.readable = r.readable;
        item.info = r.info;
        if (!r.readable) {
          item.problem = r.error.contains(QLatin1String("protegido")) ? QStringLiteral("com senha")
                                                                      : QStringLiteral("ilegível");
          item.reason = r.error.isEmpty() ? QStringLiteral("o PDF não pôde ser lido") : r.error;
          CrashLog::log(QStringLiteral("Assinar PDF — ") + QFileInfo(path).fileName() +
                        QStringLiteral(": ") + r.error);
        }
      }
      items << item;
    }
    running = false;
    stopRequested = false;
  }
  refreshList();
  if (fileList->topLevelItemCount() > 0 && !fileList->currentItem())
    fileList->setCurrentItem(fileList->topLevelItem(fileList->topLevelItemCount() - 1));
  if (closeWhenDone) close();
}

void AssinarPdfDialog::choosePdfs() {
  const QStringList chosen =
      MrvdFile::getOpenFileNames(this, QStringLiteral("Adicionar PDFs para assinar"), QString(),
                                 QStringLiteral("PDF (*.pdf)"));
  addFiles(chosen);
}

void AssinarPdfDialog::removeCurrent() {
  const int row = fileList->indexOfTopLevelItem(fileList->currentItem());
  if (row < 0 || row >= items.size() || running) return;
  items.removeAt(row);
  refreshList();
}

void AssinarPdfDialog::refreshList() {
  fileList->clear();
  for (int i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    auto* row = new QTreeWidgetItem(fileList);
    row->setText(0, QString::number(i + 1));
    row->setText(1, QFileInfo(it.path).fileName());
    row->setToolTip(1, plainTooltip(it.path));
    row->setText(2, it.readable ? QString::number(it.info.pageCount) : QStringLiteral("—"));
    if (it.readable && !it.info.sheetsWithoutSize.isEmpty()) {
      row->setText(2, row->text(2) + QStringLiteral(" ⚠ sem tamanho"));
      row->setToolTip(2, plainTooltip(withoutSizeText(it.info.sheetsWithoutSize)));
    }
    QStringList names;
    if (it.readable) {
      for (const PdfSign::SignatureInfo& s : it.info.signatures) {
        QString name, doc;
        PdfSign::splitIcpCommonName(s.signerName, &name, &doc);
        names << (name.isEmpty() ? QStringLiteral("sem nome") : name);
      }
    }
    row->setText(3, names.isEmpty() ? QStringLiteral("—") : names.join(QStringLiteral(", ")));
    if (!names.isEmpty()) row->setToolTip(3, plainTooltip(names.join(QStringLiteral(", "))));
    const QColor green(0x1f, 0x7a, 0x32);
    if (!it.signedPath.isEmpty())
      setState(row, QStringLiteral("assinado ✓"), green);
    else if (it.skipped)
      setState(row, QStringLiteral("pulado"), QColor(0x4e, 0x55, 0x5c));
    else if (it.readable && it.brokenSignature())
      setState(row, QStringLiteral("assinatura existente inválida"), QColor(0xb0, 0x1e, 0x1e));
    else if (it.readable && !it.info.signatures.isEmpty())
      setState(row, QStringLiteral("coassinar"), green);
    else if (it.readable)
      setState(row, QStringLiteral("pronto"), green);
    else
      setState(row, it.problem + QStringLiteral(" (fica de fora)"), QColor(0x9a, 0x5b, 0x00));
  }
  refreshSummary();
}

void AssinarPdfDialog::refreshSummary() {
  int done = 0, toSign = 0, ignored = 0;
  for (const Item& it : items) {
    if (!it.signedPath.isEmpty())
      ++done;
    else if (it.readable)
      ++toSign;
    else
      ++ignored;
  }
  const auto plural = [](int n) { return n == 1 ? QString() : QStringLiteral("s"); };
  QString text;
  if (toSign > 0)
    text = QStringLiteral("<b>%1 PDF%2</b> ser%3 assinado%2")
               .arg(toSign)
               .arg(plural(toSign))
               .arg(toSign == 1 ? QStringLiteral("á") : QStringLiteral("ão"));
  else
    text =
        items.isEmpty() ? QStringLiteral("Nenhum PDF na lista") : QStringLiteral("Nada a assinar");
  if (ignored > 0)
    text += QStringLiteral(" · %1 ignorado%2 (protegido ou ilegível)")
                .arg(ignored)
                .arg(plural(ignored));
  if (done > 0) text += QStringLiteral(" · %1 já assinado%2").arg(done).arg(plural(done));
  summaryLabel->setText(text);
  signButton->setText(toSign > 0
                          ? QStringLiteral("Assinar %1 PDF%2").arg(toSign).arg(plural(toSign))
                          : QStringLiteral("Assinar"));
  signButton->setEnabled(toSign > 0);
}
