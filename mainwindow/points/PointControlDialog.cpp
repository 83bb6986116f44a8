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

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "points/PointControl.h"

namespace {

const QString kTitle = QStringLiteral("Controle de Pontuação");

QString statusText(const QString& status) {
  return status == QLatin1String("materializado") ? QStringLiteral("Inserido em campo")
                                                  : QStringLiteral("Inserido apenas no mapa");
}

// Labels whose text may come from the register or a drawing: never read as markup.
QLabel* plain(const QString& text, const QString& style = QString()) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    // A rebuild may start from a button inside the card it removes: the card leaves the
    // dialog now and is deleted once that click has returned.
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    if (QLayout* l = item->layout()) {
      clearLayout(l);
    }
    delete item;
  }
}

// An unreadable register is kept aside under a dated name before a new one starts.
bool setAsideUnreadable(QWidget* parent, const QString& reason) {
  const QString path = PointControl::storageFilePath();
  const QString aside = QFileInfo(path).dir().filePath(
      QStringLiteral("controle_pontuacao-ilegivel-%1.json")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
  const auto answer = MrvdMsg::question(
      parent, kTitle,
      QStringLiteral("O controle de pontuação não pôde ser lido (%1). Guardar o arquivo como %2 e começar um novo?")
          .arg(reason, QDir::toNativeSeparators(aside)),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return false;
  if (!QFile::rename(path, aside)) {
    MrvdMsg::warning(parent, kTitle, QStringLiteral("Não foi possível renomear %1.").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  return true;
}

struct Palette {
  QString cardBg, cardBorder, muted, accent = QStringLiteral("#1683c5"), strong = QStringLiteral("#0e639c");
  QString card() const { return QStringLiteral("background:%1;border:1px solid %2;border-radius:8px;").arg(cardBg, cardBorder); }
  QString caption() const {
    return QStringLiteral("color:%1;font-size:12px;border:none;background:transparent;").arg(muted);
  }
  QString pill(const QString& status) const {
    const bool placed = status == QLatin1String("materializado");
    return QStringLiteral("font-size:11px;border-radius:8px;padding:1px 8px;background:%1;color:%2;")
        .arg(placed ? strong : cardBorder, placed ? QStringLiteral("white") : muted);
  }
};

}  // namespace

void MainWindow::openPointControlDialog() {
  bool unreadable = false;
  QString loadError;
  auto sites = std::make_shared<QList<PointControl::Site>>(PointControl::load(&unreadable, &loadError));
  if (unreadable) {
    const QString reason = loadError.section(QStringLiteral(": "), 1);
    if (!setAsideUnreadable(this, reason.isEmpty() ? loadError : reason)) return;
    sites->clear();
  }

  Palette pal;
  pal.cardBg = darkTheme ? QStringLiteral("#1a1f24") : QStringLiteral("#f4f6f9");
  pal.cardBorder = darkTheme ? QStringLiteral("#3b4046") : QStringLiteral("#d9dee5");
  pal.muted = mutedCaptionColor(darkTheme);

  QDialog dlg(this);
  dlg.setObjectName(QStringLiteral("pointControlDialog"));
  dlg.setWindowTitle(QStringLiteral("Controle de Pontuação — Marvendo v1.0"));
  dlg.setModal(true);
  dlg.resize(1000, 720);
  dlg.setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* main = new QVBoxLayout(&dlg);
  main->setContentsMargins(14, 12, 14, 12);
  main->setSpacing(10);

  auto* totalsRow = new QHBoxLayout;
  totalsRow->setSpacing(10);
  QList<QLabel*> totals;
  for (const char* caption : {"Sítios", "Faixas cadastradas", "Em campo", "Apenas no mapa"}) {
    auto* card = new QFrame;
    card->setStyleSheet(pal.card());
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(4);
    v->addWidget(plain(QString::fromUtf8(caption), pal.caption()));
    QLabel* value = plain(QStringLiteral("0"), QStringLiteral("font-size:22px;font-weight:600;border:none;background:transparent;"));
    value->setObjectName(QStringLiteral("pointControlTotal"));
    v->addWidget(value);
    totals << value;
    totalsRow->addWidget(card, 1);
  }
  main->addLayout(totalsRow);
  main->addWidget(plain(QStringLiteral("↻ Próximos pontos sugeridos"), QStringLiteral("font-weight:600;color:%1;").arg(pal.accent)));
  auto* suggestionHost = new QWidget;
  suggestionHost->setObjectName(QStringLiteral("pointControlSuggestions"));
  auto* grid = new QGridLayout(suggestionHost);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(8);
  main->addWidget(suggestionHost);
  const QString sectionStyle = QStringLiteral("font-weight:600;color:%1;margin-top:6px;").arg(pal.accent);
  main->addWidget(plain(QStringLiteral("🔍 Consulta de ponto"), sectionStyle));
  auto* queryRow = new QHBoxLayout;
  auto* queryEdit = new QLineEdit;
  queryEdit->setObjectName(QStringLiteral("pointControlQuery"));
  queryEdit->setPlaceholderText(QStringLiteral("Código do vértice — ex.: ABCD-V-2055"));
  auto* queryButton = new QPushButton(QStringLiteral("Consultar"));
  queryButton->setObjectName(QStringLiteral("primaryButton"));
  queryRow->addWidget(queryEdit, 1);
  queryRow->addWidget(queryButton);
  main->addLayout(queryRow);
  QLabel* queryResult = plain(QString());
  queryResult->setObjectName(QStringLiteral("pointControlQueryResult"));
  queryResult->setWordWrap(true);
  main->addWidget(queryResult);
  main->addWidget(plain(QStringLiteral("📍 Cadastrar sítio"), sectionStyle));
  auto* siteRow = new QHBoxLayout;
  auto* siteName = new QLineEdit;
  siteName->setPlaceholderText(QStringLiteral("Nome do sítio"));
  auto* siteTown = new QLineEdit;
  siteTown->setPlaceholderText(QStringLiteral("Município"));
  auto* siteMatricula = new QLineEdit;
  siteMatricula->setPlaceholderText(QStringLiteral("Matrícula"));
  auto* siteDate = new QLineEdit(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  siteDate->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
  auto* addSite = new QPushButton(QStringLiteral("Adicionar sítio"));
  addSite->setObjectName(QStringLiteral("primaryButton"));
  siteRow->addWidget(siteName, 2);
  siteRow->addWidget(siteTown, 2);
  siteRow->addWidget(siteMatricula, 1);
  siteRow->addWidget(siteDate, 1);
  siteRow->addWidget(addSite);
  main->addLayout(siteRow);
  QObject::connect(siteMatricula, &QLineEdit::textEdited, &dlg, [siteMatricula](const QString& t) {
    const QString f = PointControl::formatMatricula(t);
    if (f != t) siteMatricula->setText(f);
  });

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("pointControlSites"));
  auto* list = new QVBoxLayout(inner);
  list->setSpacing(10);
  list->addStretch();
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
  QObject::connect(closeButton, &QPushButton::clicked, &dlg, &QDialog::accept);

  auto lastAdded = std::make_shared<PointControl::Range>();
  auto refreshTotals = [sites, totals] {
    qint64 placed = 0, mapOnly = 0;
    int ranges = 0;
    for (const PointControl::Site& s : *sites)
      for (const PointControl::Range& r : s.ranges) {
        ++ranges;
        (r.status == QLatin1String("materializado") ? placed : mapOnly) += PointControl::rangeCount(r);
      }
    totals[0]->setText(QString::number(sites->size()));
    totals[1]->setText(QString::number(ranges));
    totals[2]->setText(QString::number(placed));
    totals[3]->setText(QString::number(mapOnly));
  };
  auto refreshSuggestions = [sites, grid, pal] {
    clearLayout(grid);
    const QList<PointControl::Suggestion> all = PointControl::computeSuggestions(*sites);
    if (all.isEmpty()) {
      grid->addWidget(plain(QStringLiteral("Nenhuma faixa cadastrada ainda."), QStringLiteral("color:%1;").arg(pal.muted)), 0, 0);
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
      if (!s.status.isEmpty()) top->addWidget(plain(statusText(s.status), pal.pill(s.status)));
      v->addLayout(top);
      QLabel* code = plain(PointControl::pointCode(s.prefix, s.letter, s.next),
                           QStringLiteral("font-family:monospace;font-size:15px;font-weight:600;color:%1;border:none;"
                                          "background:transparent;")
                               .arg(pal.accent));
      code->setObjectName(QStringLiteral("pointControlSuggestedCode"));
      v->addWidget(code);
      if (s.open) {
        QLabel* note = plain(QStringLiteral("⚠ última faixa em aberto — confira em campo"),
                             QStringLiteral("font-size:11px;color:%1;border:none;background:transparent;").arg(pal.muted));
        note->setWordWrap(true);
        v->addWidget(note);
      }
      grid->addWidget(card, i / 4, i % 4);
    }
  };

  auto refreshSites = std::make_shared<std::function<void()>>();
  QDialog* d = &dlg;
  auto saveAndRefresh = [this, sites, refreshTotals, refreshSuggestions, refreshSites, d] {
    QString error;
    if (!PointControl::save(*sites, &error)) MrvdMsg::warning(d, kTitle, error);
    refreshTotals();
    refreshSuggestions();
    (*refreshSites)();
    Q_UNUSED(this);
  };

  *refreshSites = [sites, list, pal, lastAdded, saveAndRefresh, d] {
    clearLayout(list);
    list->addStretch();
    if (sites->isEmpty()) {
      QLabel* none = plain(QStringLiteral("Nenhum sítio cadastrado ainda."), QStringLiteral("color:%1;padding:24px;").arg(pal.muted));
      none->setAlignment(Qt::AlignCenter);
      list->insertWidget(0, none);
      return;
    }
    for (int si = 0; si < sites->size(); ++si) {
      const PointControl::Site& site = (*sites)[si];
      auto* card = new QFrame;
      card->setObjectName(QStringLiteral("pointControlSite"));
      card->setStyleSheet(pal.card());
      auto* v = new QVBoxLayout(card);
      v->setContentsMargins(14, 10, 14, 10);
      v->setSpacing(6);
      auto* header = new QHBoxLayout;
      auto* titles = new QVBoxLayout;
      titles->addWidget(plain(QStringLiteral("📍 %1").arg(site.name.isEmpty() ? QStringLiteral("(sem nome)") : site.name),
                              QStringLiteral("font-weight:600;font-size:14px;border:none;background:transparent;")));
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
      auto* deleteSite = new QToolButton;
      deleteSite->setText(QStringLiteral("🗑"));
      deleteSite->setToolTip(QStringLiteral("Excluir sítio"));
      header->addWidget(deleteSite);
      v->addLayout(header);
      QObject::connect(deleteSite, &QToolButton::clicked, card, [sites, si, saveAndRefresh, d] {
        if (si >= sites->size()) return;
        const auto answer = MrvdMsg::question(d, QStringLiteral("Excluir Sítio"),
                                              QStringLiteral("Excluir o sítio \"%1\" e todas as suas faixas?").arg((*sites)[si].name),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
        sites->removeAt(si);
        saveAndRefresh();
      });
      for (int ri = 0; ri < site.ranges.size(); ++ri) {
        const PointControl::Range& r = site.ranges[ri];
        auto* row = new QHBoxLayout;
        QLabel* label = plain(PointControl::rangeLabel(r), QStringLiteral("font-family:monospace;border:none;background:transparent;"));
        label->setObjectName(QStringLiteral("pointControlRange"));
        row->addWidget(label, 1);
        row->addWidget(r.letter == QLatin1String("M") ? plain(statusText(r.status), pal.pill(r.status))
                                                      : plain(QStringLiteral("—"), pal.caption()));
        auto* del = new QToolButton;
        del->setText(QStringLiteral("✕"));
        del->setToolTip(QStringLiteral("Excluir faixa"));
        row->addWidget(del);
        v->addLayout(row);
        QObject::connect(del, &QToolButton::clicked, card, [sites, si, ri, saveAndRefresh] {
          if (si >= sites->size() || ri >= (*sites)[si].ranges.size()) return;
          (*sites)[si].ranges.removeAt(ri);
          saveAndRefresh();
        });
      }
      // The new-range row.
      auto* entry = new QHBoxLayout;
      auto* prefix = new QLineEdit;
      prefix->setPlaceholderText(QStringLiteral("Prefixo (ex.: ABCD)"));
      auto* letter = new QLineEdit;
      letter->setPlaceholderText(QStringLiteral("Letra (M/P/V)"));
      letter->setMaxLength(1);
      auto* first = new QLineEdit;
      first->setPlaceholderText(QStringLiteral("Início"));
      auto* last = new QLineEdit;
      last->setPlaceholderText(QStringLiteral("Fim (ou ?)"));
      auto* status = new QComboBox;
      status->addItem(QStringLiteral("Inserido em campo"), QStringLiteral("materializado"));
      status->addItem(QStringLiteral("Inserido apenas no mapa"), QStringLiteral("nao-materializado"));
      auto* add = new QPushButton;
      add->setObjectName(QStringLiteral("primaryButton"));
      add->setToolTip(QStringLiteral("Adicionar faixa"));
      add->setAccessibleName(QStringLiteral("+"));
      add->setIcon(icon(QStringLiteral("plus"), QColor(0xff, 0xff, 0xff)));
      add->setIconSize(QSize(16, 16));
      add->setFixedSize(38, 30);
      add->setCursor(Qt::PointingHandCursor);
      add->setStyleSheet(QStringLiteral("QPushButton{background:#0e639c;border:1px solid #1683c5;border-radius:4px;padding:0;}"
                                        "QPushButton:hover{background:#1177b7;}QPushButton:pressed{background:#0b5283;}"));
      entry->addWidget(prefix, 2);
      entry->addWidget(letter, 1);
      entry->addWidget(first, 1);
      entry->addWidget(last, 1);
      entry->addWidget(status, 2);
      entry->addWidget(add, 0);
      v->addLayout(entry);
      QLabel* warning = plain(QString(), QStringLiteral("color:#94540A;background:#FDF3E7;border:1px solid #F0C987;"
                                                        "border-radius:6px;padding:7px 10px;"));
      warning->setObjectName(QStringLiteral("rangeConflictWarning"));
      warning->setWordWrap(true);
      warning->hide();
      v->addWidget(warning);
      auto armed = std::make_shared<bool>(false);

      auto showStatus = [letter, status] { status->setVisible(letter->text().trimmed().toUpper() == QLatin1String("M")); };
      auto suggestStart = [sites, prefix, letter, first, status, showStatus](bool force) {
        showStatus();
        const QString p = prefix->text().trimmed().toUpper(), l = letter->text().trimmed().toUpper();
        if (p.isEmpty() || l.isEmpty()) return;
        if (!force && !first->text().trimmed().isEmpty()) return;
        const int next = PointControl::suggestedStart(*sites, p, l, status->currentData().toString());
        if (next >= 0) first->setText(PointControl::formatNumber(next));
      };
      if (!lastAdded->prefix.isEmpty()) {
        prefix->setText(lastAdded->prefix);
        letter->setText(lastAdded->letter);
        status->setCurrentIndex(lastAdded->status == QLatin1String("nao-materializado") ? 1 : 0);
        suggestStart(true);
      } else if (!site.ranges.isEmpty()) {
        prefix->setText(site.ranges.last().prefix);
        letter->setText(site.ranges.last().letter);
        status->setCurrentIndex(site.ranges.last().status == QLatin1String("materializado") ? 0 : 1);
        showStatus();
      } else {
        status->hide();
      }
      QObject::connect(letter, &QLineEdit::textChanged, card, showStatus);
      QObject::connect(letter, &QLineEdit::editingFinished, card, [suggestStart] { suggestStart(false); });
      QObject::connect(status, &QComboBox::currentIndexChanged, card, [suggestStart] { suggestStart(false); });
      for (QLineEdit* e : {prefix, letter, first, last})
        QObject::connect(e, &QLineEdit::textEdited, card, [armed, warning] {
          *armed = false;
          warning->hide();
        });
      QObject::connect(add, &QPushButton::clicked, card,
                       [sites, si, prefix, letter, first, last, status, warning, armed, lastAdded, saveAndRefresh, d] {
                         if (si >= sites->size()) return;
                         PointControl::Range r;
                         r.id = PointControl::newId();
                         r.prefix = prefix->text().trimmed().toUpper();
                         r.letter = letter->text().trimmed().toUpper().left(1);
                         bool ok = false;
                         r.start = first->text().trimmed().toInt(&ok);
                         bool endOk = false;
                         const int end = last->text().trimmed().toInt(&endOk);
                         r.end = endOk ? end : -1;
                         r.status = status->currentData().toString();
                         // A negative start is no code number.
                         if (r.prefix.isEmpty() || r.letter.isEmpty() || !ok || r.start < 0) {
                           MrvdMsg::warning(d, QStringLiteral("Adicionar Faixa"),
                                            QStringLiteral("Informe o prefixo, a letra (M/P/V) e o número de início."));
                           return;
                         }
                         if (!*armed) {
                           if (const auto c = PointControl::findConflict(*sites, r.prefix, r.letter, r.start, r.end)) {
                             warning->setText(QStringLiteral("⚠ Atenção: esse vértice já foi utilizado — sítio \"%1\", faixa "
                                                             "%2. Favor revisar. Clique em + novamente para confirmar mesmo assim.")
                                                  .arg(c->siteName, PointControl::rangeLabel(c->range)));
                             warning->show();
                             *armed = true;
                             return;
                           }
                         }
                         *lastAdded = r;
                         (*sites)[si].ranges.append(r);
                         saveAndRefresh();
                       });
      list->insertWidget(list->count() - 1, card);
    }
  };

  QObject::connect(queryButton, &QPushButton::clicked, &dlg, [sites, queryEdit, queryResult, pal] {
    const auto code = PointControl::parsePoint(queryEdit->text());
    if (!code) {
      queryResult->setStyleSheet(QStringLiteral("color:#d9534f;"));
      queryResult->setText(QStringLiteral("Formato inválido. Use PREFIXO-LETRA-NUMERO, ex.: ABCD-V-2055"));
      return;
    }
    if (const auto c = PointControl::checkPoint(*sites, *code)) {
      queryResult->setStyleSheet(QStringLiteral("color:#c98a2b;"));
      queryResult->setText(QStringLiteral("⚠ Atenção: esse vértice já foi utilizado — sítio \"%1\", faixa %2, status: %3")
                               .arg(c->siteName, PointControl::rangeLabel(c->range), statusText(c->range.status)));
      return;
    }
    queryResult->setStyleSheet(QStringLiteral("color:%1;").arg(pal.muted));
    queryResult->setText(QStringLiteral("Ponto não encontrado em nenhuma faixa cadastrada — livre pra usar."));
  });
  QObject::connect(addSite, &QPushButton::clicked, &dlg, [sites, siteName, siteTown, siteMatricula, siteDate, saveAndRefresh, d] {
    const QString name = siteName->text().trimmed();
    if (name.isEmpty()) {
      MrvdMsg::warning(d, QStringLiteral("Adicionar Sítio"), QStringLiteral("Informe o nome do sítio."));
      return;
    }
    PointControl::Site s;
    s.id = PointControl::newId();
    s.name = name;
    s.location = siteTown->text().trimmed();
    s.matricula = PointControl::formatMatricula(siteMatricula->text());
    s.date = siteDate->text().trimmed();
    sites->append(s);
    siteName->clear();
    siteTown->clear();
    siteMatricula->clear();
    siteDate->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    saveAndRefresh();
  });
  QObject::connect(importButton, &QPushButton::clicked, &dlg, [this, sites, saveAndRefresh, d] {
    const QString path = MrvdFile::getOpenFileName(d, QStringLiteral("Importar Controle de Pontuação"), QString(),
                                                   QStringLiteral("JSON (*.json);;Todos os arquivos (*.*)"));
    if (path.isEmpty()) return;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
      MrvdMsg::warning(d, QStringLiteral("Importar"), QStringLiteral("Não foi possível abrir o arquivo selecionado."));
      return;
    }
    probe.close();
    QString error;
    int leftOut = 0;
    const QList<PointControl::Site> read = PointControl::importFile(path, &error, &leftOut);
    if (read.isEmpty()) {
      if (!error.isEmpty())
        MrvdMsg::warning(d, QStringLiteral("Importar"), error);
      else
        MrvdMsg::information(d, QStringLiteral("Importar"), QStringLiteral("O arquivo não tinha nenhum sítio."));
      return;
    }
    sites->append(read);
    saveAndRefresh();
    appendCommand(QStringLiteral("Controle de Pontuação — %1 sítio(s) importado(s) de %2").arg(read.size()).arg(path));
    QString text = QStringLiteral("%1 sítio(s) importado(s) com sucesso.").arg(read.size());
    if (leftOut > 0)
      text += QStringLiteral(" %1 faixa(s) com números fora do intervalo de códigos ficaram de fora.").arg(leftOut);
    MrvdMsg::information(d, QStringLiteral("Importar"), text);
  });
  auto exporter = [this, sites, d](const QString& caption, const QString& name, const QString& filter, bool csv) {
    const QString path = MrvdFile::getSaveFileName(d, caption, name, filter);
    if (path.isEmpty()) return;
    QString error;
    if (!PointControl::writeExport(path, csv ? PointControl::buildCsv(*sites) : PointControl::buildJson(*sites), &error)) {
      MrvdMsg::warning(d, caption, error);
      return;
    }
    appendCommand(QStringLiteral("Controle de Pontuação — %1 exportado para %2").arg(csv ? "CSV" : "JSON", path));
  };
  QObject::connect(csvButton, &QPushButton::clicked, &dlg, [exporter] {
    exporter(QStringLiteral("Exportar CSV"), QStringLiteral("controle_pontuacao.csv"), QStringLiteral("CSV (*.csv)"), true);
  });
  QObject::connect(jsonButton, &QPushButton::clicked, &dlg, [exporter] {
    exporter(QStringLiteral("Exportar JSON"), QStringLiteral("controle_pontuacao.json"), QStringLiteral("JSON (*.json)"), false);
  });

  refreshTotals();
  refreshSuggestions();
  (*refreshSites)();
  execOverCanvas(dlg);
  *refreshSites = nullptr;  // its captures hold the dialog's pieces
  focusCommandLine();
}
