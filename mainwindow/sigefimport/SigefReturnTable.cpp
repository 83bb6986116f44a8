// "Retorno Tabela SIGEF": the memorial that SIGEF issues back for a certified parcel,
// opened as an editable vertex table that can be plotted on the sheet; its confrontations,
// area and perimeter are kept in the drawing for the memorial generator.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

#include "base/AppTheme.h"
#include "base/EnterSaves.h"
#include "base/EscalaTexto.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SettingsFile.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "mainwindow/sigef/AltitudeEstimates.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/TableMarks.h"
#include "sigef/SigefReturn.h"

namespace {
const QString kPasta = QStringLiteral("RetornoSigef/pasta");
const QString kTituloPadrao = QStringLiteral("ÁREA TOTAL - RETORNO SIGEF");

// A stored folder that no longer exists is passed over in favour of the Desktop.
QString pastaInicial() {
  const QString pasta =
      SettingsFile::Settings(SettingsFile::Settings::Own).value(kPasta).toString();
  if (!pasta.isEmpty() && QDir(pasta).exists()) return pasta;
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QTableWidgetItem* centrado(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

// A cell that was never given an item reads as an empty string, so callers need no null check.
QString textoDe(const QTableWidget* t, int r, int c) {
  const QTableWidgetItem* item = t->item(r, c);
  return item ? item->text() : QString();
}
}  // namespace

// `parent` is the window the command was started from, or null. It carries the file dialog and is
// closed only once the memorial has opened; after a cancelled choice or a PDF without vertices it
// stays, ready for another try.
void MainWindow::importSigefReturn(QWidget* parent) {
  const QString path = MrvdFile::getOpenFileName(
      parent ? parent : this, QStringLiteral("Retorno SIGEF — abrir o PDF do Memorial Descritivo"),
      pastaInicial(), QStringLiteral("Memorial do SIGEF (*.pdf)"));
  if (path.isEmpty()) return;
  // Stored before the file is read, so the folder is remembered even when the PDF turns out to
  // hold no table.
  SettingsFile::Settings(SettingsFile::Settings::Own)
      .setValue(kPasta, QFileInfo(path).absolutePath());
  if (openSigefReturnFile(path) && parent) parent->close();
}

// Builds the editable table and returns while its dialog is still open. Two things come out of it
// at different times: the memorial's data goes into the drawing now, as read, and the table is
// plotted later, as edited, if the user presses OK.
bool MainWindow::openSigefReturnFile(const QString& pdfPath) {
  const SigefReturn::Result memorial = SigefReturn::parsePdf(pdfPath);
  const QString nome = QFileInfo(pdfPath).fileName();
  // Tested before any widget is created, so a failed reading leaves no dialog behind.
  if (memorial.rows.isEmpty()) {
    MrvdMsg::warning(this, QStringLiteral("Retorno SIGEF"),
                     QStringLiteral("Não encontrei a tabela de vértices (DESCRIÇÃO DA PARCELA) no "
                                    "PDF:\n%1\n\nUse o PDF do Memorial Descritivo gerado pelo "
                                    "SIGEF.")
                         .arg(nome),
                     QMessageBox::Ok, QMessageBox::NoButton);
    return false;
  }
  const bool dark = MrvdMsg::darkTheme();
  // The main window is the parent, not the window that started the command, because
  // importSigefReturn closes that one as soon as this method returns true.
  auto* dialog = new QDialog(this);
  // The dialog is shown without blocking and no one holds it after this method returns, so it
  // deletes itself on closing. Its child widgets go with it, and the connections made on them too.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("sigefReturnDialog"));
  dialog->setWindowTitle(QStringLiteral("Retorno SIGEF — Marvendo v1.0"));
  dialog->resize(1320, 700);
  dialog->setStyleSheet(panelDialogStyleSheet(dark));
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(10);

  auto* titulo = new QLineEdit(kTituloPadrao, dialog);
  titulo->setObjectName(QStringLiteral("sigefReturnTitle"));
  titulo->setAlignment(Qt::AlignCenter);
  titulo->setToolTip(QStringLiteral("Título da tabela — usado ao plotar no desenho"));
  titulo->setStyleSheet(tabelaTituloCss(24));
  layout->addWidget(titulo);

  auto* faixa = new QWidget(dialog);
  auto* faixaLayout = new QHBoxLayout(faixa);
  faixaLayout->setContentsMargins(0, 0, 0, 0);
  faixaLayout->setSpacing(0);
  const QString estiloFaixa =
      dark ? QStringLiteral(
                 "font-size:17px;font-weight:600;padding:6px;border:1px solid "
                 "#59636d;background:#15191d;color:#e7edf3;")
           : QStringLiteral(
                 "font-size:17px;font-weight:600;padding:6px;border:1px solid "
                 "#8f8f8f;background:#dcdcdc;color:#202225;");
  auto* vertice = new QLabel(QStringLiteral("VÉRTICE"), faixa);
  auto* segmento = new QLabel(QStringLiteral("SEGMENTO VANTE"), faixa);
  for (QLabel* l : {vertice, segmento}) {
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(estiloFaixa);
  }
  // The 4 to 3 split repeats the column spans passed to startTablePlacement further down. The
  // table's columns all stretch to the same width, so this strip lines up with them as the dialog
  // is resized. If the number of columns changes, both places must change together.
  faixaLayout->addWidget(vertice, 4);
  faixaLayout->addWidget(segmento, 3);
  layout->addWidget(faixa);

  auto* legenda = new QLabel(
      QStringLiteral("Retorno SIGEF • %1 • %2 vértice(s)%3 • De, Longitude e Latitude idênticos "
                     "ao PDF • células editáveis")
          .arg(nome, QString::number(memorial.rows.size()),
               memorial.denominacao.isEmpty() ? QString()
                                              : QStringLiteral(" • ") + memorial.denominacao),
      dialog);
  legenda->setObjectName(QStringLiteral("sigefReturnCaption"));
  // The caption holds the file name and the parcel's name, both text from outside. As plain text,
  // a name with "<b>" in it is shown letter by letter.
  legenda->setTextFormat(Qt::PlainText);
  legenda->setWordWrap(true);
  legenda->setStyleSheet(QStringLiteral("color:%1;padding:3px;").arg(mutedCaptionColor(dark)));
  layout->addWidget(legenda);

  const QStringList headers = SigefReturn::headers();
  auto* tabela = new QTableWidget(int(memorial.rows.size()), int(headers.size()), dialog);
  tabela->setObjectName(QStringLiteral("sigefReturnTable"));
  tabela->setHorizontalHeaderLabels(headers);
  tabela->setAlternatingRowColors(true);
  tabela->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tabela->setSelectionBehavior(QAbstractItemView::SelectItems);
  // One set of edit triggers serves both the vertex table and the summary, so typing,
  // double-clicking and the edit key work alike in the two.
  const auto gatilhos = QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
  tabela->setEditTriggers(gatilhos);
  installDeleteClearsCells(tabela);
  installEnterMovesDown(tabela);
  tabela->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  tabela->horizontalHeader()->setFixedHeight(34);
  tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tabela->verticalHeader()->setDefaultSectionSize(31);
  for (int r = 0; r < memorial.rows.size(); ++r) {
    const SigefReturn::Row& row = memorial.rows[r];
    const QStringList cells = SigefReturn::rowCells(row);
    // Bounded by both counts: extra cells are dropped, and a short row leaves cells without an
    // item, which textoDe reads as empty.
    for (int c = 0; c < cells.size() && c < headers.size(); ++c) {
      QTableWidgetItem* item = centrado(cells[c]);
      // Outside text: shown as written, never as markup.
      if (c == 0 && !row.confrontation.isEmpty())
        item->setToolTip(QStringLiteral("<qt>") +
                         (QStringLiteral("Confrontação: ") + row.confrontation).toHtmlEscaped() +
                         QStringLiteral("</qt>"));
      // setItem hands the item to the table, which deletes it.
      tabela->setItem(r, c, item);
    }
  }
  // The column is found by its heading, so it may move among the headers. indexOf gives -1 when
  // there is no such heading, and the altitude marks and menu are then left out. The cells are
  // already filled at this point.
  const int altitude = int(headers.indexOf(QStringLiteral("Altitude")));
  if (altitude >= 0) {
    markZeroAltitudeRows(tabela, altitude);
    installAltitudeContextMenu(tabela, altitude, {altitude}, 2);
  }
  layout->addWidget(tabela, 1);
  // Moves the first strip label to the right by the width of the row-number header plus 2 pixels,
  // so that the label is centred over the data columns.
  vertice->setContentsMargins(tabela->verticalHeader()->sizeHint().width() + 2, 0, 0, 0);

  auto* resumo = new QTableWidget(2, 2, dialog);
  resumo->setObjectName(QStringLiteral("sigefReturnSummary"));
  resumo->horizontalHeader()->hide();
  resumo->verticalHeader()->hide();
  resumo->setEditTriggers(gatilhos);
  resumo->setSelectionMode(QAbstractItemView::SingleSelection);
  resumo->verticalHeader()->setDefaultSectionSize(30);
  // Two rows of 30 pixels plus the frame above and below. With the vertical scroll bar off, a
  // change in row height or row count must be matched here or a row is cut off.
  resumo->setFixedHeight(2 * resumo->frameWidth() + 60);
  resumo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resumo->setColumnWidth(0, 210);
  resumo->horizontalHeader()->setStretchLastSection(true);
  // The area as printed in the memorial is preferred. The number is formatted, with 4 decimals,
  // only when that text is empty; the perimeter does the same with 2 decimals. The unit is added
  // here in both cases, so it becomes part of the cell that is plotted.
  const QString area =
      (memorial.areaText.isEmpty() ? brGrouped(memorial.areaHa, 4) : memorial.areaText) +
      QStringLiteral(" ha");
  const QString perimetro = (memorial.perimeterText.isEmpty() ? brGrouped(memorial.perimeterM, 2)
                                                              : memorial.perimeterText) +
                            QStringLiteral(" m");
  const QString celulas[2][2] = {{QStringLiteral("Área Total"), area},
                                 {QStringLiteral("Perímetro"), perimetro}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      QTableWidgetItem* item = centrado(celulas[r][c]);
      QFont f = item->font();
      f.setPointSize(13);
      // Only the first column, which holds the labels, is bold.
      if (c == 0) f.setWeight(QFont::Bold);
      item->setFont(f);
      resumo->setItem(r, c, item);
    }
  layout->addWidget(resumo);

  auto* controles = new QHBoxLayout;
  auto* adicionar = new QPushButton(QStringLiteral("Adicionar linha"), dialog);
  auto* excluir = new QPushButton(QStringLiteral("Excluir linha"), dialog);
  controles->addWidget(adicionar);
  controles->addWidget(excluir);
  controles->addStretch(1);
  controles->addWidget(new QLabel(QStringLiteral("Escala da tabela:"), dialog));
  auto* escala = new QComboBox(dialog);
  escala->setObjectName(QStringLiteral("sigefReturnScale"));
  escala->setEditable(true);
  // Typed scales stay as typed: the list's completion would turn "1:5" into 1:500.
  escala->setCompleter(nullptr);
  // A typed scale is used for this table without being added to the list.
  escala->setInsertPolicy(QComboBox::NoInsert);
  escala->addItems({"1:250", "1:500", "1:1000", "1:2000", "1:2500", "1:5000", "1:7500", "1:10000"});
  escala->setMinimumWidth(110);
  escala->setToolTip(
      QStringLiteral("Define o tamanho do texto/células ao plotar a tabela no desenho"));
  // Starts from the scale in the drawing's info block. It is set after the items are added, since
  // filling an empty combo box selects its first entry.
  escala->setCurrentText(escalaDoCarimboTexto(mapScaleDenominatorFromInfoBlock()));
  controles->addWidget(escala);
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("primaryButton"));
  ok->setToolTip(QStringLiteral("Plotar a tabela no desenho (clique onde posicionar)"));
  controles->addWidget(fechar);
  controles->addWidget(ok);
  layout->addLayout(controles);

  QObject::connect(adicionar, &QPushButton::clicked, tabela, [tabela] {
    // The new row goes under the current one, or at the end when no cell is current: with row 2
    // current it is inserted at 3.
    const int at = tabela->currentRow() >= 0 ? tabela->currentRow() + 1 : tabela->rowCount();
    tabela->insertRow(at);
    // Gives the new cells an item of their own, so that what is typed there is centred like the
    // rows read from the PDF.
    for (int c = 0; c < tabela->columnCount(); ++c) tabela->setItem(at, c, centrado(QString()));
  });
  QObject::connect(excluir, &QPushButton::clicked, tabela, [tabela] {
    // The selection is by cell, so several cells of one row give the same number; the set keeps it
    // once and in order. Rows are removed from the highest down: for rows 1 and 3, removing 1
    // first would turn the old row 3 into row 2 and the wrong row would go.
    std::set<int> linhas;
    for (const QModelIndex& i : tabela->selectionModel()->selectedIndexes()) linhas.insert(i.row());
    for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) tabela->removeRow(*it);
  });
  QObject::connect(fechar, &QPushButton::clicked, dialog, &QDialog::reject);
  EnterSaves::apply(dialog, ok);
  QObject::connect(
      ok, &QPushButton::clicked, dialog, [this, dialog, tabela, resumo, titulo, escala, headers] {
        // Asked for at the click and not when the dialog was built, because the dialog does not
        // block the main window and the drawing may have changed. Without a canvas the dialog
        // stays open with its edits.
        CadCanvas* c = canvas();
        if (!c) return;
        QList<QList<QString>> linhas;
        for (int r = 0; r < tabela->rowCount(); ++r) {
          QList<QString> linha;
          // Reads the cells as they stand now, including added rows and edits. Each line gets as
          // many texts as there are headers.
          for (int k = 0; k < headers.size(); ++k) linha << textoDe(tabela, r, k);
          linhas << linha;
        }
        // The program's one reading of scale texts ("1:2.500" is 2500, "1:2.5" is 2,5).
        const double n = denominadorDaEscalaTexto(escala->currentText());
        // The height grows with the scale's denominator: 1:500 gives 1.0 and 1:5000 gives 10.0. A
        // text that yields no positive denominator falls back to 2.0, the same as 1:1000.
        const double altura = n > 0 ? n * 0.002 : 2.0;
        // Labels and values both come from the summary table, so a changed label is plotted too.
        const QList<std::pair<QString, QList<QString>>> rodape{
            {textoDe(resumo, 0, 0), {textoDe(resumo, 0, 1)}},
            {textoDe(resumo, 1, 0), {textoDe(resumo, 1, 1)}}};
        QString t = titulo->text().trimmed();
        if (t.isEmpty()) t = kTituloPadrao;
        // The widgets' contents are in local variables by now. Closing triggers the dialog's own
        // deletion, which waits for the event loop, so the rest of this handler can still use what
        // it captured.
        dialog->accept();
        c->startTablePlacement(
            t, {{QStringLiteral("VÉRTICE"), 4}, {QStringLiteral("SEGMENTO VANTE"), 3}}, headers,
            linhas, rodape, altura);
        appendCommand(QStringLiteral("Retorno SIGEF — clique no desenho para posicionar a tabela"));
        // Gives the keyboard to the canvas for the placement that follows.
        c->setFocus(Qt::OtherFocusReason);
      });
  dialog->show();

  // Done when the dialog opens, whether or not the table is plotted later. What is stored is the
  // memorial as read, so edits made in the table do not reach it.
  if (DesenhoHost* host = canvas() ? desenhoForTesting() : nullptr) {
    QJsonObject confrontantes;
    for (const SigefReturn::Row& row : memorial.rows) {
      // The neighbour is stored under its vertex code. Rows lacking either text are skipped, and
      // when a code occurs twice the later row replaces the earlier one.
      const QString de = row.code.trimmed();
      const QString conf = row.confrontation.trimmed();
      if (!de.isEmpty() && !conf.isEmpty()) confrontantes.insert(de, conf);
    }
    // Area and perimeter are stored as the memorial's own texts. They stay empty when the memorial
    // gave none, even though the summary table then shows a formatted number.
    host->setDados(QStringLiteral("sigefRetorno"),
                   QJsonObject{{QStringLiteral("confrontantes"), confrontantes},
                               {QStringLiteral("areaHa"), memorial.areaText},
                               {QStringLiteral("perimetro"), memorial.perimeterText},
                               {QStringLiteral("denominacao"), memorial.denominacao},
                               {QStringLiteral("pdf"), nome}});
  }
  appendCommand(QStringLiteral("Retorno SIGEF — %1 vértice(s) lidos de %2, tabela editável criada")
                    .arg(QString::number(memorial.rows.size()), nome));
  return true;
}
