/*
 * Keeps the table window consistent while the user works: marks on cells, the side description,
 * the identification lines and the split view. Each signal handler holds the parts by weak pointer
 * and locks it on entry, so a connection never prolongs their life. Cell edits pass through
 * releaseMarker and then refreshDescritivo, which share the text stored under kSigefAutofillRole.
 * The identification reactions write only into an empty target line, while the split handler uses
 * two pure geometry functions to place the dialog and zoom the canvas.
 */
#include "mainwindow/sigef/SigefTableHandlers.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "base/JanelaTitulo.h"
#include "canvas/ConfrontanteKinds.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "sigef/SigefMunicipios.h"

// The role stores the text that was filled in, and the mark holds while the cell still shows it.
// itemChanged also fires for colour or tooltip changes, so comparing texts tells a real edit from
// a change of look.
static void releaseMarker(SigefTableParts& p, QTableWidgetItem* item) {
  const QVariant marker = item->data(kSigefAutofillRole);
  if (!marker.isValid() || marker.toString() == item->text()) return;
  forgetCellAutofill(p, item);
}

// Rewrites a side's description after its limit type changed. Rows without a known neighbour, and
// those whose neighbour is a Posse, are left alone.
static void refreshDescritivo(SigefTableParts& p, QTableWidgetItem* item) {
  const int limitCol = p.column(QStringLiteral("Tipo Limite"));
  const int descCol = p.column(QStringLiteral("Descritivo"));
  if (limitCol < 0 || descCol < 0 || item->column() != limitCol) return;
  const auto found = p.neighbourByRow.constFind(item->row());
  if (found == p.neighbourByRow.constEnd() || found->imovelTipo == ConfrontanteKinds::Posse) return;
  // Non-blank text without a mark belongs to the user and stays; a blank or still marked cell may
  // be replaced.
  const QTableWidgetItem* current = p.table->item(item->row(), descCol);
  if (current && !current->text().trimmed().isEmpty() &&
      !current->data(kSigefAutofillRole).isValid())
    return;
  const QString text = stretchDescritivo(*found, item->text());
  QTableWidgetItem* desc = sigefItemAt(p, item->row(), descCol);
  // Without the blocker, setText would re-enter the handler while the role still holds the old
  // text, and releaseMarker would take the new description for a user's edit.
  const QSignalBlocker block(p.table);
  desc->setText(text);
  if (!text.isEmpty()) {
    desc->setData(kSigefAutofillRole, text);
    desc->setBackground(QBrush(p.autofillColor));
    desc->setToolTip(
        autofillTooltip(QStringLiteral("Inserir Confrontantes + Tipo Limite do trecho")));
  } else {
    // An empty description must not look filled in, so the role, colour and tooltip go together.
    desc->setData(kSigefAutofillRole, QVariant());
    desc->setBackground(QBrush());
    desc->setToolTip(QString());
  }
}

void installCellHandlers(const std::shared_ptr<SigefTableParts>& parts) {
  if (!sigefWireOnce(parts->table, "sigefWiredCells")) return;
  std::weak_ptr<SigefTableParts> weak = parts;
  QObject::connect(parts->table, &QTableWidget::itemChanged, parts->table,
                   [weak](QTableWidgetItem* item) {
                     auto p = weak.lock();
                     if (!p || !item) return;
                     // Marks are settled first, so refreshDescritivo judges the row after the
                     // edited cell's own mark was dealt with.
                     releaseMarker(*p, item);
                     refreshDescritivo(*p, item);
                   });
}

void installFieldHandlers(const std::shared_ptr<SigefTableParts>& parts) {
  installMunicipioAdder(parts);
  installLateFieldHandlers(parts);
}

void installMunicipioAdder(const std::shared_ptr<SigefTableParts>& parts) {
  std::weak_ptr<SigefTableParts> weak = parts;
  if (sigefWireOnce(parts->adicionarMunicipio, "sigefWiredAdder"))
    QObject::connect(
        parts->adicionarMunicipio, &QPushButton::clicked, parts->adicionarMunicipio, [weak] {
          auto p = weak.lock();
          if (!p || !p->municipioPicker || !p->municipios) return;
          const QString name = p->municipioPicker->currentText().trimmed();
          // The picker's text can be typed freely, so a name outside kMunicipios is ignored.
          if (name.isEmpty() || !Sigef::kMunicipios.contains(name)) return;
          const QString old = p->municipios->text();
          // Compares whole trimmed entries, not substrings: "Bom Jesus da Lapa" in the line does
          // not stop "Bom Jesus" from being added.
          for (const QString& part : old.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (part.trimmed() == name) return;
          // setText emits textChanged, so once the late handlers are wired, adding a municipality
          // can also fill the CNS.
          p->municipios->setText(old.isEmpty() ? name : old + QStringLiteral("; ") + name);
          p->municipioPicker->setCurrentIndex(-1);
          p->municipioPicker->setEditText(QString());
        });
}

// Name and document complete each other from the memory. They listen to editingFinished, which
// setText does not emit, so one completion cannot set off the other.
void installLateFieldHandlers(const std::shared_ptr<SigefTableParts>& parts) {
  std::weak_ptr<SigefTableParts> weak = parts;
  if (sigefWireOnce(parts->cpfCnpj, "sigefWiredLate"))
    QObject::connect(parts->cpfCnpj, &QLineEdit::editingFinished, parts->cpfCnpj, [weak] {
      auto p = weak.lock();
      if (!p || !p->nome || !p->nome->text().trimmed().isEmpty()) return;
      p->nome->setText(p->memoria.nomeDoCpf(p->cpfCnpj->text()));
    });
  if (sigefWireOnce(parts->nome, "sigefWiredLate"))
    QObject::connect(parts->nome, &QLineEdit::editingFinished, parts->nome, [weak] {
      auto p = weak.lock();
      if (!p || !p->cpfCnpj || !SigefAutofill::digitos(p->cpfCnpj->text()).isEmpty()) return;
      const QString doc = p->memoria.cpfDoNome(p->nome->text());
      if (doc.isEmpty()) return;
      const QString tipo = SigefAutofill::tipoPessoaDoDocumento(doc);
      // The person-type switch clears the document, so the type goes first.
      if (p->tipoPessoa && !tipo.isEmpty() && tipo != p->tipoPessoa->currentText())
        p->tipoPessoa->setCurrentText(tipo);
      p->cpfCnpj->setText(doc);
    });
  if (sigefWireOnce(parts->municipios, "sigefWiredLate"))
    QObject::connect(
        parts->municipios, &QLineEdit::textChanged, parts->municipios, [weak](const QString& text) {
          auto p = weak.lock();
          if (!p || !p->cns || !p->cns->text().trimmed().isEmpty()) return;
          // The first listed municipality with a remembered CNS wins: for "A; B" with only B in
          // the memory, B's CNS is written.
          for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const auto hit = p->memoria.cnsPorMunicipio.constFind(part.trimmed());
            if (hit != p->memoria.cnsPorMunicipio.constEnd()) {
              p->cns->setText(*hit);
              return;
            }
          }
        });
}

// Takes half the width, but at least 640 pixels when the area has them: width 1920 gives 960, 1000
// gives 640, 500 gives all 500. The corners subtract 1 because QRect includes its bottom-right
// point.
QRect sigefSplitRect(const QRect& area) {
  const int w = area.width();
  const int t = std::max(w / 2, std::min(w, 640));
  return QRect(QPoint(area.x() + w - t, area.y()),
               QPoint(area.x() + w - 1, area.y() + area.height() - 1));
}

QRectF sigefSplitWorldRect(const QList<QPointF>& vertices, const QSize& drawing, int tableLeft) {
  if (vertices.isEmpty()) return {};
  // QRectF::united ignores a null rectangle, so each vertex gets a tiny size; this also keeps the
  // box from having zero extent.
  QRectF b(vertices.first(), QSizeF(0.001, 0.001));
  for (const QPointF& v : vertices) b = b.united(QRectF(v, QSizeF(0.001, 0.001)));
  const double a = drawing.width();
  const double v = drawing.height();
  const double visible = std::min(a, double(std::max(tableLeft, 80)));
  // World units per pixel, taking the tighter of the two fits with a 12% margin. A 100 x 50 box in
  // a 1000 x 600 drawing with the table at 500 gives max(0.093, 0.224) = 0.224.
  const double s = std::max(1.12 * b.height() / std::max(v, 1.0), 1.12 * b.width() / visible);
  const QSizeF size(0.95 * (a * s), 0.95 * (v * s));
  // The rectangle spans the whole widget, covered part included, so its centre moves right by half
  // the covered width. In the same example that is 500 * 0.224 / 2 = 56 units, which puts the
  // perimeter in the middle of the left 500 pixels.
  const QPointF centre(b.center().x() + (a - visible) * s / 2.0, b.center().y());
  return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void installSplitScreen(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window) {
  if (!parts->splitButton) return;
  std::weak_ptr<SigefTableParts> weak = parts;
  QPointer<MainWindow> mw(window);
  QObject::connect(
      parts->splitButton, &QToolButton::toggled, parts->splitButton, [weak, mw](bool checked) {
        auto p = weak.lock();
        if (!p) return;
        p->splitButton->setIcon(JanelaTitulo::iconeDividir(checked, p->iconColor));
        p->splitButton->setToolTip(
            checked ? QStringLiteral("Tela inteira — a tabela volta ao tamanho de antes")
                    : QStringLiteral("Dividir tela — tabela à direita, desenho à esquerda"));
        QDialog* dlg = p->dialog;
        if (!dlg) return;
        if (!checked) {
          if (!p->savedGeometry.isNull()) dlg->setGeometry(p->savedGeometry);
          return;
        }
        // Saved before showNormal, so switching the split off brings back the size that was on
        // screen.
        p->savedGeometry = dlg->geometry();
        if (dlg->isMaximized()) dlg->showNormal();
        if (!mw) return;
        QWidget* area =
            mw->documentArea ? static_cast<QWidget*>(mw->documentArea) : mw->centralWidget();
        if (!area) return;
        // The dialog is placed in screen coordinates, hence the mapping of the area to global
        // ones.
        const QRect screenArea(area->mapToGlobal(QPoint(0, 0)), area->size());
        const QRect target = sigefSplitRect(screenArea);
        dlg->setGeometry(target);
        CadCanvas* canvas = mw->canvas();
        if (!canvas || p->vertices.isEmpty()) return;
        // sigefSplitWorldRect expects the table's edge in canvas pixels; it may be negative here,
        // and is clamped there.
        const int left = canvas->mapFromGlobal(target.topLeft()).x();
        canvas->zoomToWorldRect(sigefSplitWorldRect(p->vertices, canvas->size(), left));
      });
}
