// Controle de Pontuação: the register of vertex codes per site, its totals, the next codes
// suggested, the code query, sites and ranges added or removed, import and exports. Every
// change saves the whole list at once; a failed save is told and the views keep the list.
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/points/PointControlWindow.h"
#include "points/PointControl.h"

namespace {

const QString kTitle = QStringLiteral("Controle de Pontuação");

// Labels whose text may come from the register or a drawing: never read as markup.
QLabel* plain(const QString& text, const QString& style = QString()) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

void clearLayout(QLayout* layout) {
  // takeAt hands the item over to this function, which therefore has to delete it. Widgets are not
  // deleted with their item and need their own handling.
  while (QLayoutItem* item = layout->takeAt(0)) {
    // A rebuild may start from a button inside the card it removes: the card leaves the
    // dialog now and is deleted once that click has returned.
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    // A nested layout is its own layout item: it is emptied first, and the delete below then
    // removes the layout object itself.
    if (QLayout* l = item->layout()) {
      clearLayout(l);
    }
    delete item;
  }
}

// An unreadable register is kept aside under a dated name before a new one starts.
bool setAsideUnreadable(QWidget* parent, const QString& reason) {
  // Returns true only once the old file has been moved, so the caller may start an empty list
  // without a later save overwriting it. A refusal or a failed rename leaves the file where it
  // was.
  const QString path = PointControl::storageFilePath();
  // The time goes down to the second, which keeps files set aside earlier. QFile::rename does not
  // replace an existing file, so a name already taken ends in the warning below.
  const QString aside = QFileInfo(path).dir().filePath(
      QStringLiteral("controle_pontuacao-ilegivel-%1.json")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
  const auto answer =
      MrvdMsg::question(parent, kTitle,
                        QStringLiteral("O controle de pontuação não pôde ser lido (%1). Guardar o "
                                       "arquivo como %2 e começar um novo?")
                            .arg(reason, QDir::toNativeSeparators(aside)),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return false;
  if (!QFile::rename(path, aside)) {
    MrvdMsg::warning(
        parent, kTitle,
        QStringLiteral("Não foi possível renomear %1.").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  return true;
}

}  // namespace

// The style has no selector, so Qt applies it to the children of the card as well. That is why the
// labels put inside cards set their own border:none and transparent background; a new child
// without them would get a box of its own.
QString PointControlPalette::card() const {
  return QStringLiteral("background:%1;border:1px solid %2;border-radius:8px;")
      .arg(cardBg, cardBorder);
}

QString PointControlPalette::caption() const {
  return QStringLiteral("color:%1;font-size:12px;border:none;background:transparent;").arg(muted);
}

// Only the exact text "materializado" gets the strong fill with white letters; every other status
// takes the muted look. pointControlStatusText splits the same way, so colour and wording agree.
QString PointControlPalette::pill(const QString& status) const {
  const bool placed = status == QLatin1String("materializado");
  return QStringLiteral("font-size:11px;border-radius:8px;padding:1px 8px;background:%1;color:%2;")
      .arg(placed ? strong : cardBorder, placed ? QStringLiteral("white") : muted);
}

// An empty or unknown status also reads as map only. The suggestion cards therefore show this text
// just for a non-empty status, and the range rows just for letter M.
QString pointControlStatusText(const QString& status) {
  return status == QLatin1String("materializado") ? QStringLiteral("Inserido em campo")
                                                  : QStringLiteral("Inserido apenas no mapa");
}

// Adds the card to totalsRow, which must exist by then, and returns only the number label. The
// caller keeps these labels in totals, in the order of its captions.
QLabel* PointControlWindow::pointControlStatCard(const QString& caption) {
  auto* card = new QFrame;
  card->setStyleSheet(pal.card());
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(14, 10, 14, 10);
  v->setSpacing(4);
  v->addWidget(plain(caption, pal.caption()));
  QLabel* value =
      plain(QStringLiteral("0"),
            QStringLiteral("font-size:22px;font-weight:600;border:none;background:transparent;"));
  value->setObjectName(QStringLiteral("pointControlTotal"));
  v->addWidget(value);
  totalsRow->addWidget(card, 1);
  return value;
}

// The indexes 0 to 3 follow the caption order in openPointControlDialog: sites, ranges, in the
// field, map only. A caption moved or added there needs the same change here, and all four labels
// must exist before the first call.
void PointControlWindow::refreshTotals() {
  qint64 placed = 0, mapOnly = 0;
  qint64 ranges = 0;
  // Each range adds its point count to one of two sums: a range of 10 points with status
  // "materializado" raises the third figure by 10, with any other status the fourth. The sums are
  // 64-bit, so many wide ranges do not overflow an int.
  for (const PointControl::Site& s : sites)
    for (const PointControl::Range& r : s.ranges) {
      ++ranges;
      (r.status == QLatin1String("materializado") ? placed : mapOnly) +=
          PointControl::rangeCount(r);
    }
  totals[0]->setText(QString::number(sites.size()));
  totals[1]->setText(QString::number(ranges));
  totals[2]->setText(QString::number(placed));
  totals[3]->setText(QString::number(mapOnly));
}

// The common end of the changes made to sites in this file. It writes the list and then rebuilds
// the views from it, which also renews the site and range indexes held by the card buttons; a
// change that skipped it would leave buttons pointing at the wrong entries.
void PointControlWindow::pointControlCommit() {
  QString error;
  // The views keep the list in memory; the old file stays as it was.
  if (!PointControl::save(sites, &error)) MrvdMsg::warning(dialog, kTitle, error);
  refreshTotals();
  pointControlFillSuggestions();
  pointControlRefreshSites();
}

// Starts from an empty grid and computes the suggestions afresh from the list in memory, so the
// cards also reflect a change whose save failed.
void PointControlWindow::pointControlFillSuggestions() {
  clearLayout(suggestions);
  const QList<PointControl::Suggestion> all = PointControl::computeSuggestions(sites);
  if (all.isEmpty()) {
    suggestions->addWidget(plain(QStringLiteral("Nenhuma faixa cadastrada ainda."),
                                 QStringLiteral("color:%1;").arg(pal.muted)),
                           0, 0);
    return;
  }
  for (int i = 0; i < all.size(); ++i) {
    const PointControl::Suggestion& s = all[i];
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("pointControlSuggestion"));
    card->setStyleSheet(pal.card());
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->addWidget(plain(QStringLiteral("%1-%2").arg(s.prefix, s.letter), pal.caption()));
    top->addStretch();
    // A series without a status gets no pill.
    if (!s.status.isEmpty())
      top->addWidget(plain(pointControlStatusText(s.status), pal.pill(s.status)));
    v->addLayout(top);
    QLabel* code = plain(
        PointControl::pointCode(s.prefix, s.letter, s.next),
        QStringLiteral("font-family:monospace;font-size:15px;font-weight:600;color:%1;border:none;"
                       "background:transparent;")
            .arg(pal.accent));
    code->setObjectName(QStringLiteral("pointControlSuggestedCode"));
    v->addWidget(code);
    // An open last range has no certain end, so the proposed number is shown with a note asking
    // for a check in the field.
    if (s.open) {
      QLabel* note =
          plain(QStringLiteral("⚠ última faixa em aberto — confira em campo"),
                QStringLiteral("font-size:11px;color:%1;border:none;background:transparent;")
                    .arg(pal.muted));
      note->setWordWrap(true);
      v->addWidget(note);
    }
    // Four cards to a row: the sixth one, i = 5, lands in row 1, column 1.
    suggestions->addWidget(card, i / 4, i % 4);
  }
}

namespace {
// A small picture of the icon set before a heading: the set draws it, so no font needs a
// glyph for it.
QLabel* iconLabel(const QString& name, const QString& colour) {
  auto* l = new QLabel;
  l->setObjectName(QStringLiteral("pointControlIcon"));
  l->setPixmap(icon(name, QColor(colour)).pixmap(18, 18));
  l->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
  return l;
}

// The heading with its picture in front.
QHBoxLayout* withIcon(QLabel* icon, QLabel* text) {
  // The row has no parent yet; the caller has to add it to a layout, which then takes over the row
  // and both labels. The text gets all the spare width.
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(icon);
  row->addWidget(text, 1);
  return row;
}

QToolButton* toolButton(const QString& text, const QString& tip) {
  auto* b = new QToolButton;
  b->setText(text);
  b->setToolTip(tip);
  return b;
}
}  // namespace

// Rebuilds the whole list instead of patching single cards. The buttons remember positions, and
// after a removal every later position shifts, so cards kept from before would act on the wrong
// site or range.
void PointControlWindow::pointControlRefreshSites() {
  // The click that started this rebuild may come from a button of a card removed here:
  // cards leave the layout now and are deleted after that click returns.
  clearLayout(siteList);
  // The stretch stays last and pushes the cards to the top. It goes in first, and everything else
  // is inserted above it.
  siteList->addStretch();
  if (sites.isEmpty()) {
    QLabel* none = plain(QStringLiteral("Nenhum sítio cadastrado ainda."),
                         QStringLiteral("color:%1;padding:24px;").arg(pal.muted));
    none->setAlignment(Qt::AlignCenter);
    siteList->insertWidget(0, none);
    return;
  }
  for (int si = 0; si < sites.size(); ++si) {
    const PointControl::Site& site = sites[si];
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("pointControlSite"));
    card->setStyleSheet(pal.card());
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    QLabel* title =
        plain(site.name.isEmpty() ? QStringLiteral("(sem nome)") : site.name,
              QStringLiteral("font-weight:600;font-size:14px;border:none;background:transparent;"));
    title->setObjectName(QStringLiteral("pointControlSiteTitle"));
    titles->addLayout(withIcon(iconLabel(QStringLiteral("pointindividual"), pal.accent), title));
    // Only filled fields are listed, so the separator never stands beside an empty one. The point
    // count is added in any case, which means the line is never blank.
    QStringList details;
    if (!site.location.isEmpty()) details << site.location;
    if (!site.matricula.isEmpty()) details << QStringLiteral("matrícula ") + site.matricula;
    if (!site.date.isEmpty()) details << site.date;
    qint64 points = 0;
    for (const PointControl::Range& r : site.ranges) points += PointControl::rangeCount(r);
    details << QStringLiteral("%1 ponto(s)").arg(points);
    QLabel* info = plain(details.join(QStringLiteral(" · ")), pal.caption());
    info->setObjectName(QStringLiteral("pointControlSiteInfo"));
    titles->addWidget(info);
    header->addLayout(titles, 1);
    QToolButton* editSite =
        toolButton(QStringLiteral("✎"), QStringLiteral("Editar dados do sítio"));
    QToolButton* deleteSite = toolButton(QStringLiteral("✕"), QStringLiteral("Excluir sítio"));
    header->addWidget(editSite);
    header->addWidget(deleteSite);
    v->addLayout(header);
    // The lambda keeps the index and not the site reference, which would dangle once the list
    // changes. With the card as context the connection ends when the card is deleted.
    QObject::connect(editSite, &QToolButton::clicked, card,
                     [this, si] { pointControlEditSite(si); });
    QObject::connect(deleteSite, &QToolButton::clicked, card,
                     [this, si] { pointControlDeleteSite(si); });
    for (int ri = 0; ri < site.ranges.size(); ++ri) {
      const PointControl::Range& r = site.ranges[ri];
      auto* row = new QHBoxLayout;
      QLabel* label =
          plain(PointControl::rangeLabel(r),
                QStringLiteral("font-family:monospace;border:none;background:transparent;"));
      label->setObjectName(QStringLiteral("pointControlRange"));
      row->addWidget(label, 1);
      // The field status is shown for markers only; ranges of other letters get a dash in its
      // place.
      row->addWidget(r.letter == QLatin1String("M")
                         ? plain(pointControlStatusText(r.status), pal.pill(r.status))
                         : plain(QStringLiteral("—"), pal.caption()));
      QToolButton* edit = toolButton(QStringLiteral("✎"), QStringLiteral("Editar faixa"));
      QToolButton* del = toolButton(QStringLiteral("✕"), QStringLiteral("Excluir faixa"));
      row->addWidget(edit);
      row->addWidget(del);
      v->addLayout(row);
      QObject::connect(edit, &QToolButton::clicked, card,
                       [this, si, ri] { pointControlEditRange(si, ri); });
      QObject::connect(del, &QToolButton::clicked, card,
                       [this, si, ri] { pointControlDeleteRange(si, ri); });
    }
    addEntryRow(v, card, si);
    // The last item is the stretch, so count() - 1 puts each card right above it and below the
    // cards already there, in register order.
    siteList->insertWidget(siteList->count() - 1, card);
  }
}

// Asks first, with No as the default, because all ranges of the site go with it.
void PointControlWindow::pointControlDeleteSite(int si) {
  if (si < 0 || si >= sites.size()) return;
  const auto answer = MrvdMsg::question(
      dialog, QStringLiteral("Excluir Sítio"),
      QStringLiteral("Excluir o sítio \"%1\" e todas as suas faixas?").arg(sites[si].name),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // The index is tested again because the question runs its own event loop, during which the list
  // could have become shorter.
  if (answer != QMessageBox::Yes || si >= sites.size()) return;
  sites.removeAt(si);
  pointControlCommit();
}

// Removes the range without asking, unlike a whole site. The site index is tested before it is
// used to reach the ranges, so the order of the conditions matters.
void PointControlWindow::pointControlDeleteRange(int si, int ri) {
  if (si < 0 || si >= sites.size() || ri < 0 || ri >= sites[si].ranges.size()) return;
  sites[si].ranges.removeAt(ri);
  pointControlCommit();
}

// Looks the code up in the list in memory and changes nothing. There are three outcomes: red for
// text that is no code, amber for a number inside a registered range, muted for a free one. Each
// sets its own colour, since the label would otherwise keep that of the query before.
void PointControlWindow::pointControlQuery() {
  const auto code = PointControl::parsePoint(queryEdit->text());
  if (!code) {
    queryResult->setStyleSheet(QStringLiteral("color:#d9534f;"));
    queryResult->setText(
        QStringLiteral("Formato inválido. Use PREFIXO-LETRA-NUMERO, ex.: ABCD-V-2055"));
    return;
  }
  // The first match is enough for the warning; its site, range and status come back in one result.
  if (const auto c = PointControl::checkPoint(sites, *code)) {
    queryResult->setStyleSheet(QStringLiteral("color:#c98a2b;"));
    queryResult->setText(
        QStringLiteral(
            "⚠ Atenção: esse vértice já foi utilizado — sítio \"%1\", faixa %2, status: %3")
            .arg(c->siteName, PointControl::rangeLabel(c->range),
                 pointControlStatusText(c->range.status)));
    return;
  }
  queryResult->setStyleSheet(QStringLiteral("color:%1;").arg(pal.muted));
  queryResult->setText(
      QStringLiteral("Ponto não encontrado em nenhuma faixa cadastrada — livre pra usar."));
}

// Only the name is required. It is not compared with the sites present, so a repeated name gives a
// second entry with an id of its own from newId().
void PointControlWindow::pointControlAddSite() {
  const QString name = siteName->text().trimmed();
  if (name.isEmpty()) {
    MrvdMsg::warning(dialog, QStringLiteral("Adicionar Sítio"),
                     QStringLiteral("Informe o nome do sítio."));
    return;
  }
  PointControl::Site s;
  s.id = PointControl::newId();
  s.name = name;
  s.location = siteTown->text().trimmed();
  s.matricula = siteMatricula->text().trimmed();
  s.date = siteDate->text().trimmed();
  sites.append(s);
  // The fields are emptied only after the site is in the list; after the warning above, the typed
  // values remain for correction. The date goes back to today instead of blank.
  siteName->clear();
  siteTown->clear();
  siteMatricula->clear();
  siteDate->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  pointControlCommit();
}

// Adds the sites of a file to the list without replacing or merging: importing one file twice
// lists its sites twice.
void PointControlWindow::pointControlImport() {
  const QString path =
      MrvdFile::getOpenFileName(dialog, QStringLiteral("Importar Controle de Pontuação"), QString(),
                                QStringLiteral("JSON (*.json);;Todos os arquivos (*.*)"));
  if (path.isEmpty()) return;
  // Opened and closed again just to tell a file that cannot be opened from one with bad content,
  // which importFile reports through its error text.
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly)) {
    MrvdMsg::warning(dialog, QStringLiteral("Importar"),
                     QStringLiteral("Não foi possível abrir o arquivo selecionado."));
    return;
  }
  probe.close();
  QString error;
  int leftOut = 0;
  const QList<PointControl::Site> read = PointControl::importFile(path, &error, &leftOut);
  // An empty result has two meanings: with an error text the reading failed, without one the file
  // simply held no site. The list stays as it was in both cases, and nothing is saved.
  if (read.isEmpty()) {
    if (!error.isEmpty())
      MrvdMsg::warning(dialog, QStringLiteral("Importar"), error);
    else
      MrvdMsg::information(dialog, QStringLiteral("Importar"),
                           QStringLiteral("O arquivo não tinha nenhum sítio."));
    return;
  }
  sites.append(read);
  pointControlCommit();
  // The path is filled in last, so a percent sign followed by a digit in a file name is not taken
  // for a placeholder.
  main->appendCommand(QStringLiteral("Controle de Pontuação — %1 sítio(s) importado(s) de %2")
                          .arg(read.size())
                          .arg(path));
  QString text = QStringLiteral("%1 sítio(s) importado(s) com sucesso.").arg(read.size());
  // Ranges dropped by the import are counted for the user, because the sites they belonged to may
  // look complete in the list.
  if (leftOut > 0)
    text += QStringLiteral(" %1 faixa(s) com números fora do intervalo de códigos ficaram de fora.")
                .arg(leftOut);
  MrvdMsg::information(dialog, QStringLiteral("Importar"), text);
}

// Shared by both exports, with the caption also serving as title of the failure message. The text
// is built from the list in memory, so it includes changes that could not be saved to the
// register. The command line is told only after the write succeeded.
void PointControlWindow::exportTo(const QString& caption, const QString& name,
                                  const QString& filter, bool csv) {
  const QString path = MrvdFile::getSaveFileName(dialog, caption, name, filter);
  if (path.isEmpty()) return;
  QString error;
  if (!PointControl::writeExport(
          path, csv ? PointControl::buildCsv(sites) : PointControl::buildJson(sites), &error)) {
    MrvdMsg::warning(dialog, caption, error);
    return;
  }
  main->appendCommand(QStringLiteral("Controle de Pontuação — %1 exportado para %2")
                          .arg(csv ? "CSV" : "JSON", path));
}

void PointControlWindow::pointControlExportCsv() {
  exportTo(QStringLiteral("Exportar CSV"), QStringLiteral("controle_pontuacao.csv"),
           QStringLiteral("CSV (*.csv)"), true);
}

void PointControlWindow::pointControlExportJson() {
  exportTo(QStringLiteral("Exportar JSON"), QStringLiteral("controle_pontuacao.json"),
           QStringLiteral("JSON (*.json)"), false);
}

// Loads the register, builds the window around it and runs it. The order of the two locals
// matters: dlg is declared after win and so destroyed first, which means the widgets and their
// connections are gone before the state they use.
void MainWindow::openPointControlDialog() {
  bool unreadable = false;
  QString loadError;
  PointControlWindow win;
  win.sites = PointControl::load(&unreadable, &loadError);
  if (unreadable) {
    // Drops the text before the first ": " of the error, so "x: y: z" becomes "y: z". Without that
    // separator the section is empty and the whole text is used on the next line.
    const QString reason = loadError.section(QStringLiteral(": "), 1);
    // Refusing to set the file aside ends the command before a window opens, so no later change
    // can save over the unreadable register.
    if (!setAsideUnreadable(this, reason.isEmpty() ? loadError : reason)) return;
    win.sites.clear();
  }
  win.main = this;
  win.dark = darkTheme;
  // The palette must be complete before the first card is built, because the style strings are put
  // together from it at that moment and do not follow later changes.
  win.pal.cardBg = darkTheme ? QStringLiteral("#1a1f24") : QStringLiteral("#f4f6f9");
  win.pal.cardBorder = darkTheme ? QStringLiteral("#3b4046") : QStringLiteral("#d9dee5");
  win.pal.muted = mutedCaptionColor(darkTheme);
  const PointControlPalette& pal = win.pal;

  QDialog dlg(this);
  win.dialog = &dlg;
  dlg.setObjectName(QStringLiteral("pointControlDialog"));
  dlg.setWindowTitle(QStringLiteral("Controle de Pontuação — ") + AppInfo::nomeVersao());
  dlg.setModal(true);
  dlg.resize(1000, 720);
  dlg.setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* main = new QVBoxLayout(&dlg);
  main->setContentsMargins(14, 12, 14, 12);
  main->setSpacing(10);

  win.totalsRow = new QHBoxLayout;
  win.totalsRow->setSpacing(10);
  // The order of these captions fixes the indexes used by refreshTotals. totalsRow has to be
  // created above, since each call adds its card to it.
  for (const char* caption : {"Sítios", "Faixas cadastradas", "Em campo", "Apenas no mapa"})
    win.totals << win.pointControlStatCard(QString::fromUtf8(caption));
  main->addLayout(win.totalsRow);
  main->addWidget(plain(QStringLiteral("↻ Próximos pontos sugeridos"),
                        QStringLiteral("font-weight:600;color:%1;").arg(pal.accent)));
  // A host widget of its own lets pointControlFillSuggestions empty and refill the grid without
  // touching the rest of the window, and gives cards added later a parent at once.
  auto* suggestionHost = new QWidget;
  suggestionHost->setObjectName(QStringLiteral("pointControlSuggestions"));
  win.suggestions = new QGridLayout(suggestionHost);
  win.suggestions->setContentsMargins(0, 0, 0, 0);
  win.suggestions->setSpacing(8);
  main->addWidget(suggestionHost);
  const QString sectionStyle =
      QStringLiteral("font-weight:600;color:%1;margin-top:6px;").arg(pal.accent);
  main->addLayout(withIcon(iconLabel(QStringLiteral("zoom"), pal.accent),
                           plain(QStringLiteral("Consulta de ponto"), sectionStyle)));
  auto* queryRow = new QHBoxLayout;
  win.queryEdit = new QLineEdit;
  win.queryEdit->setObjectName(QStringLiteral("pointControlQuery"));
  win.queryEdit->setPlaceholderText(QStringLiteral("Código do vértice — ex.: ABCD-V-2055"));
  auto* queryButton = new QPushButton(QStringLiteral("Consultar"));
  queryButton->setObjectName(QStringLiteral("primaryButton"));
  queryRow->addWidget(win.queryEdit, 1);
  queryRow->addWidget(queryButton);
  main->addLayout(queryRow);
  win.queryResult = plain(QString());
  win.queryResult->setObjectName(QStringLiteral("pointControlQueryResult"));
  win.queryResult->setWordWrap(true);
  main->addWidget(win.queryResult);
  main->addLayout(withIcon(iconLabel(QStringLiteral("pointindividual"), pal.accent),
                           plain(QStringLiteral("Cadastrar sítio"), sectionStyle)));
  auto* siteRow = new QHBoxLayout;
  win.siteName = new QLineEdit;
  win.siteName->setPlaceholderText(QStringLiteral("Nome do sítio"));
  win.siteTown = new QLineEdit;
  win.siteTown->setPlaceholderText(QStringLiteral("Município"));
  win.siteMatricula = new QLineEdit;
  win.siteMatricula->setPlaceholderText(QStringLiteral("Matrícula"));
  win.siteDate = new QLineEdit(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  win.siteDate->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
  auto* addSite = new QPushButton(QStringLiteral("Adicionar sítio"));
  addSite->setObjectName(QStringLiteral("primaryButton"));
  siteRow->addWidget(win.siteName, 2);
  siteRow->addWidget(win.siteTown, 2);
  siteRow->addWidget(win.siteMatricula, 1);
  siteRow->addWidget(win.siteDate, 1);
  siteRow->addWidget(addSite);
  main->addLayout(siteRow);

  auto* scroll = new QScrollArea;
  // Lets the inner widget follow its layout, so it grows as site cards are added and the area
  // scrolls; otherwise it would keep its own size.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("pointControlSites"));
  win.siteList = new QVBoxLayout(inner);
  win.siteList->setSpacing(10);
  win.siteList->addStretch();
  scroll->setWidget(inner);
  main->addWidget(scroll, 1);

  auto* bottom = new QHBoxLayout;
  auto* importButton = new QPushButton(QStringLiteral("Importar"));
  auto* csvButton = new QPushButton(QStringLiteral("Exportar CSV"));
  auto* jsonButton = new QPushButton(QStringLiteral("Exportar JSON"));
  auto* closeButton = new QPushButton(QStringLiteral("Fechar"));
  closeButton->setObjectName(QStringLiteral("primaryButton"));
  bottom->addWidget(importButton);
  bottom->addWidget(csvButton);
  bottom->addWidget(jsonButton);
  bottom->addStretch();
  bottom->addWidget(closeButton);
  main->addLayout(bottom);

  // The handlers keep a pointer to the local win, which is valid because they are tied to dlg and
  // dlg does not outlive it.
  PointControlWindow* w = &win;
  // Closing saves nothing, as each change was already written by pointControlCommit.
  QObject::connect(closeButton, &QPushButton::clicked, &dlg, &QDialog::accept);
  QObject::connect(queryButton, &QPushButton::clicked, &dlg, [w] { w->pointControlQuery(); });
  QObject::connect(addSite, &QPushButton::clicked, &dlg, [w] { w->pointControlAddSite(); });
  QObject::connect(importButton, &QPushButton::clicked, &dlg, [w] { w->pointControlImport(); });
  QObject::connect(csvButton, &QPushButton::clicked, &dlg, [w] { w->pointControlExportCsv(); });
  QObject::connect(jsonButton, &QPushButton::clicked, &dlg, [w] { w->pointControlExportJson(); });

  // The first fill calls the three refresh steps directly and not pointControlCommit, which would
  // also write the file: opening the window leaves the register on disk as it is.
  win.refreshTotals();
  win.pointControlFillSuggestions();
  win.pointControlRefreshSites();
  // The window and its state live only in this function, so all the work of the user happens
  // inside this call. Afterwards the keyboard goes back to the command line.
  execOverCanvas(dlg);
  focusCommandLine();
}
