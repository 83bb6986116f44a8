// Pontuação Automática: a polyline picked near the vertex where numbering starts, a dialog
// with the minimap where stretches of point types are marked, then one named survey point
// per named vertex and the codes registered in the chosen site.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "base/LastFolder.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/points/NumberingPanels.h"
#include "mainwindow/points/PointCodes.h"
#include "points/PointControl.h"
#include "points/PointDialogLook.h"
#include "points/PointDialogUi.h"
#include "points/PontuacaoMiniMap.h"

namespace {

const QString kTitle = QStringLiteral("Pontuação Automática");

QPushButton* toolButton(const QString& text, const char* name, const QString& tip) {
  auto* b = new QPushButton(text);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(tip);
  return b;
}

QColor stretchColour(QChar letter) {
  switch (letter.unicode()) {
    case 'M':
      return QColor(QStringLiteral("#ff6b5b"));
    case 'V':
      return QColor(QStringLiteral("#4da3ff"));
    case 'P':
      return QColor(QStringLiteral("#f2c94c"));
    default:
      return QColor(QStringLiteral("#9cc31f"));
  }
}

QList<PointControl::ParsedPoint> codesOf(const QList<PontuacaoMiniMap::Ponto>& points) {
  QList<PointControl::ParsedPoint> out;
  for (const PontuacaoMiniMap::Ponto& p : points)
    if (const std::optional<PointControl::ParsedPoint> c = PointControl::parsePoint(p.nome))
      out << *c;
  return out;
}

// What an accepted dialog does, in this order: sizes, points, outcome line, settings, and
// the codes into the register read afresh (the points stay when registering fails).
void applyAutomaticNumbering(MainWindow& w, CadCanvas* c, const PointDialogUi& ui,
                             PontuacaoMiniMap& map, const SendPanel& send) {
  gravarTamanhoNoDesenho(ui, c);
  const QList<PontuacaoMiniMap::Ponto> pts = map.pontos();
  std::vector<std::pair<QPointF, QString>> create;
  create.reserve(std::size_t(pts.size()));
  for (const PontuacaoMiniMap::Ponto& p : pts) create.emplace_back(p.posicao, p.nome);
  map.setEstiloRotulo(ui.textSizeSpin->value(), ui.pointSizeSpin->value(), ui.rotationSpin->value(),
                      ui.autoPositionSwitch->isChecked());
  std::vector<int> codes;
  std::vector<double> spacings, rotations;
  if (ui.autoPositionSwitch->isChecked()) {
    QList<double> a, r;
    const QList<int> k = map.posicoesInteligentes(&a, &r);
    codes.assign(k.begin(), k.end());
    spacings.assign(a.begin(), a.end());
    rotations.assign(r.begin(), r.end());
  }
  const int n =
      c->applyNamedPoints(create, ui.elevationSpin->value(), ui.pointSizeSpin->value(),
                          ui.textSizeSpin->value(), ui.rotationSpin->value(), *ui.nameMask,
                          *ui.elevationMask, ui.offsetSpin->value(), ui.showNameSwitch->isChecked(),
                          ui.showElevationSwitch->isChecked(), codes, spacings, rotations);
  w.refreshLayers();
  w.appendCommand(n < 1 ? kTitle + QStringLiteral(" — nenhum ponto criado")
                        : kTitle + QStringLiteral(" — %1 ponto(s) criado(s) a partir de \"%2\"")
                                       .arg(n)
                                       .arg(ui.nameEdit->text()));
  QSettings* settings = lastFolderSettings();
  settings->setValue(QStringLiteral("Pontuacao/enviarControle"), send.sending());
  settings->setValue(QStringLiteral("Pontuacao/statusMarco"), send.status());
  if (n <= 0 || !ui.codeMode() || !send.sending()) return;

  const QList<PointControl::ParsedPoint> codesToRegister = codesOf(pts);
  if (codesToRegister.isEmpty()) return;
  bool unreadable = false;
  QString error;
  QList<PointControl::Site> sites = PointControl::load(&unreadable, &error);
  if (unreadable) {
    // Saving now would write over every site of the file.
    w.appendCommand(QStringLiteral("Controle de Pontuação — o cadastro de pontos não pôde ser "
                                   "lido; nada foi registrado (%1)")
                        .arg(error));
    return;
  }
  const PointControl::RegisterResult r =
      PointControl::registerPoints(sites, send.site(), codesToRegister, send.status());
  if (r.siteIndex < 0) return;
  if (!PointControl::save(sites, &error)) {
    w.appendCommand(QStringLiteral("Controle de Pontuação — não foi possível gravar o cadastro: %1")
                        .arg(error));
    return;
  }
  const QString site = sites[r.siteIndex].name;
  settings->setValue(QStringLiteral("Pontuacao/ultimoSitio"), site);
  w.guardarSitioDoDesenho(c, site);
  if (r.ranges.isEmpty()) {
    w.appendCommand(
        QStringLiteral(
            "Controle de Pontuação — sítio \"%1\": esses pontos já estavam lá, nada duplicado")
            .arg(site));
    return;
  }
  QStringList texts;
  for (const PointControl::RegisteredRange& g : r.ranges) {
    const QString label = g.letter != QLatin1String("M") ? g.letter
                          : g.status == QLatin1String("nao-materializado")
                              ? QStringLiteral("M não materializado")
                              : QStringLiteral("M materializado");
    texts << QStringLiteral("%1 %2 a %3%4")
                 .arg(label, PointControl::pointCode(g.prefix, g.letter, g.start),
                      PointControl::formatNumber(g.end),
                      g.merged ? QStringLiteral(" (faixa estendida)")
                               : QStringLiteral(" (faixa nova)"));
  }
  w.appendCommand(
      QStringLiteral("Controle de Pontuação — sítio \"%1\" (%2): %3")
          .arg(site,
               r.siteExisted ? QStringLiteral("já existia, não duplicado") : QStringLiteral("novo"),
               texts.join(QStringLiteral("; "))));
}

}  // namespace

void MainWindow::openAutomaticPointDialog() {
  lastCommand = QStringLiteral("PA");
  CadCanvas* c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  appendCommand(kTitle + QStringLiteral(" — clique na polilinha, perto do vértice por onde quer "
                                        "começar a numerar (fechada: sentido horário)"));
  QPointer<CadCanvas> guard(c);
  c->startOpenPolylinePick(
      [this, guard](const std::vector<QPointF>& v, const QPointF& click) {
        QList<QPointF> vertices(v.begin(), v.end());
        // The dialog runs after the click has returned to the drawing.
        QTimer::singleShot(0, this, [this, guard, vertices, click]() mutable {
          if (guard && canvas() == guard) runAutomaticPointDialog(vertices, click);
        });
      },
      [this] {
        appendCommand(kTitle + QStringLiteral(" — cancelado"));
        focusCommandLine();
      });
  c->setFocus();
}

void MainWindow::runAutomaticPointDialog(QList<QPointF>& vertices, const QPointF& pick) {
  QPointer<CadCanvas> c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("pointDialog"));
  dialog.setWindowTitle(kTitle + QStringLiteral(" — Marvendo v1.0"));
  dialog.setModal(true);
  dialog.setStyleSheet(pointDialogStyleSheet(MrvdMsg::darkTheme()));
  auto* main = new QVBoxLayout(&dialog);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->setSizeConstraint(QLayout::SetMinimumSize);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(14, 14, 14, 14);
  body->setSpacing(14);
  main->addLayout(body, 1);
  auto* leftWidget = new QWidget;
  leftWidget->setFixedWidth(400);
  auto* left = new QVBoxLayout(leftWidget);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(10);
  auto* right = new QVBoxLayout;
  right->setSpacing(10);
  body->addWidget(leftWidget, 0);
  body->addLayout(right, 1);

  const double fromBlock = mapScaleDenominatorFromInfoBlock();
  const double scale = fromBlock > 0 ? fromBlock : 1000;
  auto holder = std::make_shared<QPointer<PontuacaoMiniMap>>();
  const auto nameForLetter = [holder](QChar letter) {
    // Only a name given in code mode is a name "for this letter"; the plain start name is
    // kept under its own key and must not come back as a code.
    if (*holder && (*holder)->modoTipos) {
      const QString given = (*holder)->nomeInicialDoTipo(letter);
      if (!given.isEmpty()) return given;
    }
    return proximoIncraConferido(letter, QString());
  };
  const PointDialogUi ui =
      buildPointDialogUi(dialog, left, true, scale, QStringLiteral("1"), nameForLetter,
                         c->pointMarkerSize, c->pointTextHeight);
  aplicarTamanhoDoDesenho(ui, c);

  // An unreadable register gives no sites here; registering reads it again and stops.
  const QList<PointControl::Site> sites = PointControl::load();
  const ControlCard control = buildControlCard(ui.firstCardLayout);
  refreshControlCard(control, ui, sites);
  left->addStretch();

  QLayout* header = nullptr;
  QVBoxLayout* card = pointDialogCard(right, 4, QStringLiteral("Trechos"), nullptr, &header);
  if (header) {
    auto* tip =
        new QLabel(QStringLiteral("— clique no vértice inicial e no final · sentido horário"));
    tip->setObjectName(QStringLiteral("ptHint"));
    header->addWidget(tip);
  }
  auto* tools = new QHBoxLayout;
  tools->setSpacing(6);
  auto* novo = toolButton(
      QStringLiteral("＋ Novo trecho"), "ptToolPrimary",
      QStringLiteral("Começa um trecho novo: clique no vértice inicial e depois no final"));
  auto* umPonto = toolButton(
      QStringLiteral("＋ 1 ponto"), "ptTool",
      QStringLiteral("Pontua um vértice só (o que ficou faltando): clique aqui e depois no "
                     "vértice — entra na numeração na ordem certa"));
  umPonto->setCheckable(true);
  auto* tudo = toolButton(QStringLiteral("Tudo"), "ptTool",
                          QStringLiteral("Um trecho só com a polilinha inteira"));
  auto* desfazer = toolButton(QStringLiteral("↶ Desfazer trecho"), "ptTool",
                              QStringLiteral("Remove o último trecho"));
  auto* limpar = toolButton(QStringLiteral("Limpar trechos"), "ptTool",
                            QStringLiteral("Remove todos os trechos"));
  for (QPushButton* b : {novo, umPonto, tudo, desfazer, limpar}) tools->addWidget(b);
  tools->addStretch();
  card->addLayout(tools);

  auto* names = new QHBoxLayout;
  names->setSpacing(6);
  auto* namesCaption = new QLabel(QStringLiteral("Posição dos nomes"));
  namesCaption->setStyleSheet(QStringLiteral("font-weight:700;"));
  names->addWidget(namesCaption);
  auto* anterior = toolButton(QStringLiteral("◀ Anterior"), "ptAnterior",
                              QStringLiteral("Volta ao arranjo dos nomes de antes"));
  auto* counter = new QLabel(QStringLiteral("1/1"));
  counter->setObjectName(QStringLiteral("ptArranjo"));
  counter->setMinimumWidth(34);
  counter->setAlignment(Qt::AlignCenter);
  counter->setToolTip(QStringLiteral("Arranjo atual / arranjos já vistos"));
  auto* proximo = toolButton(QStringLiteral("Próximo ▶"), "ptRedefinir",
                             QStringLiteral("Gera outro arranjo dos nomes, sem empilhar"));
  names->addWidget(anterior);
  names->addWidget(counter);
  names->addWidget(proximo);
  names->addStretch();
  QPushButton* zoomIn = toolButton(QStringLiteral("＋"), "ptTool", QStringLiteral("Aproximar"));
  QPushButton* zoomOut = toolButton(QStringLiteral("－"), "ptTool", QStringLiteral("Afastar"));
  QPushButton* fit =
      toolButton(QStringLiteral("⤢"), "ptTool", QStringLiteral("Ver a polilinha inteira"));
  for (QPushButton* b : {zoomIn, zoomOut, fit}) {
    b->setFixedWidth(34);
    names->addWidget(b);
  }
  card->addLayout(names);

  auto* map = new PontuacaoMiniMap;
  map->setMinimumSize(560, 400);
  *holder = map;
  card->addWidget(map, 1);
  auto* listWidget = new QWidget;
  auto* list = new QVBoxLayout(listWidget);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(5);
  card->addWidget(listWidget);
  map->setPolilinha(vertices, pick);

  const SendPanel send = buildSendPanel(dialog, sites, sitioDoDesenho(c, QString()), false);
  main->addWidget(send.panel);
  main->addWidget(ui.footer);
  dialog.resize(1240, 780);

  // The dialog keeps how many arrangements the user has seen.
  auto seen = std::make_shared<int>(0);
  const auto refreshCounter = [=] {
    *seen = std::max(*seen, map->arranjo);
    counter->setText(QStringLiteral("%1/%2").arg(map->arranjo + 1).arg(*seen + 1));
    anterior->setEnabled(map->arranjo > 0 && map->rotulosInteligentes);
  };
  const auto refreshStretchList = [=] {
    while (QLayoutItem* item = list->takeAt(0)) {
      // A "✕" of a card being removed is still inside its own click.
      if (QWidget* w = item->widget()) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
      }
      delete item;
    }
    for (int i = 0; i < map->trechos.size(); ++i) {
      const PontuacaoMiniMap::Trecho& t = map->trechos[i];
      QString badge = QStringLiteral("#");
      QColor colour = stretchColour(QChar());
      if (ui.codeMode()) {
        const QChar letter = t.tipo == QLatin1Char('N') ? ui.letter() : t.tipo;
        badge = letter;
        colour = stretchColour(letter);
      }
      auto* frame = new QFrame;
      frame->setObjectName(QStringLiteral("ptCard"));
      auto* h = new QHBoxLayout(frame);
      h->setContentsMargins(8, 4, 6, 4);
      h->setSpacing(9);
      auto* bar = new QLabel;
      bar->setFixedSize(5, 22);
      bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(colour.name()));
      auto* tag = new QLabel(badge);
      tag->setTextFormat(Qt::PlainText);
      tag->setFixedSize(22, 18);
      tag->setAlignment(Qt::AlignCenter);
      tag->setStyleSheet(
          QStringLiteral("background:%1;color:white;border-radius:8px;font-weight:700;")
              .arg(colour.darker(115).name()));
      auto* text =
          new QLabel(QStringLiteral("<b>%1</b>")
                         .arg(map->resumoTrecho(i).toHtmlEscaped().replace(
                             QStringLiteral(" · "), QStringLiteral("</b> &nbsp;·&nbsp; "))));
      text->setTextFormat(Qt::RichText);
      text->setObjectName(QStringLiteral("ptStretchText"));
      auto* remove = new QToolButton;
      remove->setText(QStringLiteral("✕"));
      remove->setAutoRaise(true);
      remove->setStyleSheet(QStringLiteral("color:#c0392b;font-weight:700;"));
      remove->setToolTip(QStringLiteral("Remover este trecho"));
      QPointer<PontuacaoMiniMap> m(map);
      // Queued: the rebuild that follows deletes this very button.
      QObject::connect(remove, &QToolButton::clicked, map, [m, i] {
        QTimer::singleShot(0, m, [m, i] {
          if (m) m->removerTrecho(i);
        });
      });
      h->addWidget(bar);
      h->addWidget(tag);
      h->addWidget(text, 1);
      h->addWidget(remove);
      list->addWidget(frame);
    }
    const QList<PontuacaoMiniMap::Ponto> pts = map->pontos();
    ui.goButton->setText(QStringLiteral("Gerar %1 pontos").arg(pts.size()));
    if (pts.isEmpty()) {
      ui.summaryLabel->setText(QString());
    } else {
      ui.summaryLabel->setText(
          QStringLiteral("<b>%1 pontos</b> %2 · %3 → %4 · camada Pontuacao_SIGEF")
              .arg(pts.size())
              .arg(map->trechos.isEmpty() ? QStringLiteral("— polilinha inteira")
                                          : QStringLiteral("serão criados"),
                   pts.first().nome.toHtmlEscaped(), pts.last().nome.toHtmlEscaped()));
    }
  };
  const auto refreshBar = [=] { refreshSendBar(send, ui, map->pontos(), sites); };
  const auto syncStartName = [=] {
    map->tipoAtual = ui.letter();
    map->setNomeInicial(ui.nameEdit->text(), ui.codeMode());
  };
  const auto syncLabelStyle = [=] {
    map->setEstiloRotulo(ui.textSizeSpin->value(), ui.pointSizeSpin->value(),
                         ui.rotationSpin->value(), ui.autoPositionSwitch->isChecked());
  };

  QObject::connect(novo, &QPushButton::clicked, map, [=] {
    umPonto->setChecked(false);
    map->verticePendente = -1;
    map->update();
    map->setFocus();
  });
  QObject::connect(umPonto, &QPushButton::toggled, map, [=](bool on) {
    map->verticePendente = -1;
    map->modoUmPonto = on;
    map->update();
    map->setFocus();
  });
  QObject::connect(tudo, &QPushButton::clicked, map, [=] {
    map->limpar();
    map->adicionarTudo();
  });
  QObject::connect(desfazer, &QPushButton::clicked, map, [=] {
    if (!map->trechos.isEmpty()) map->removerTrecho(int(map->trechos.size()) - 1);
  });
  QObject::connect(limpar, &QPushButton::clicked, map, [=] { map->limpar(); });
  QObject::connect(anterior, &QPushButton::clicked, map, [=] { map->arranjoAnterior(); });
  QObject::connect(proximo, &QPushButton::clicked, map, [=] {
    if (map->trechos.isEmpty()) map->adicionarTudo();
    map->redefinir();
  });
  QObject::connect(zoomIn, &QPushButton::clicked, map, [=] {
    map->escala *= 1.25;
    map->vistaManual = true;
    map->update();
  });
  QObject::connect(zoomOut, &QPushButton::clicked, map, [=] {
    map->escala *= 0.8;
    map->vistaManual = true;
    map->update();
  });
  QObject::connect(fit, &QPushButton::clicked, map, [=] {
    map->vistaManual = false;
    map->enquadrar();
    map->update();
  });

  QObject::connect(ui.nameEdit, &QLineEdit::textChanged, &dialog,
                   [=] { refreshControlCard(control, ui, sites); });
  QObject::connect(ui.incraButton, &QPushButton::toggled, &dialog,
                   [=] { refreshControlCard(control, ui, sites); });
  QObject::connect(ui.nameEdit, &QLineEdit::textChanged, &dialog, syncStartName);
  // Only the button turned on counts: while an exclusive pair swaps, the one going off would
  // record the old name under the new mode.
  for (QPushButton* b : {ui.normalButton, ui.incraButton, ui.chipP, ui.chipV, ui.chipM})
    QObject::connect(b, &QPushButton::toggled, &dialog, [=](bool on) {
      if (on) syncStartName();
    });
  for (QDoubleSpinBox* s : {ui.pointSizeSpin, ui.textSizeSpin, ui.rotationSpin})
    QObject::connect(s, &QDoubleSpinBox::valueChanged, &dialog, syncLabelStyle);
  QObject::connect(ui.autoPositionSwitch, &QCheckBox::toggled, &dialog, [=](bool on) {
    proximo->setEnabled(on);
    counter->setEnabled(on);
    anterior->setEnabled(on && map->arranjo > 0);
    syncLabelStyle();
  });
  QObject::connect(map, &PontuacaoMiniMap::trechosMudaram, &dialog, refreshCounter);
  QObject::connect(map, &PontuacaoMiniMap::trechosMudaram, &dialog, refreshStretchList);
  QObject::connect(map, &PontuacaoMiniMap::trechosMudaram, &dialog, [=] {
    const QSignalBlocker block(umPonto);
    umPonto->setChecked(map->modoUmPonto);
  });
  QObject::connect(map, &PontuacaoMiniMap::trechosMudaram, &dialog, refreshBar);
  QObject::connect(send.sendSwitch, &QCheckBox::toggled, &dialog, refreshBar);
  QObject::connect(send.siteBox, &QComboBox::editTextChanged, &dialog, refreshBar);
  for (QPushButton* b : {ui.incraButton, ui.chipP, ui.chipV, ui.chipM})
    QObject::connect(b, &QPushButton::toggled, &dialog, refreshBar);
  QObject::connect(ui.nameEdit, &QLineEdit::textChanged, &dialog, refreshBar);
  // A change of letter recolours the cards of stretches made in plain mode.
  for (QPushButton* b : {ui.incraButton, ui.chipP, ui.chipV, ui.chipM})
    QObject::connect(b, &QPushButton::toggled, &dialog, refreshStretchList);

  proximo->setEnabled(ui.autoPositionSwitch->isChecked());
  counter->setEnabled(ui.autoPositionSwitch->isChecked());
  syncLabelStyle();
  syncStartName();
  refreshCounter();
  refreshStretchList();
  refreshBar();

  QObject::connect(ui.goButton, &QPushButton::clicked, &dialog, [&, ui, map] {
    // confirmGenerate: a failed check leaves the dialog open as it was.
    if (ui.nameEdit->text().trimmed().isEmpty()) {
      MrvdMsg::warning(&dialog, kTitle, QStringLiteral("Informe o nome/código inicial."));
      return;
    }
    guardarPrefixoPontuacao(ui.nameEdit->text());
    if (ui.codeMode() && send.sending()) {
      if (!checkSiteGiven(&dialog, kTitle, send)) return;
      const QList<PointControl::PointConflict> conflicts =
          PointControl::conflictsWithOtherSites(sites, send.site(), codesOf(map->pontos()));
      if (!conflicts.isEmpty()) {
        QStringList lines;
        for (int k = 0; k < conflicts.size() && k < 6; ++k)
          lines << QStringLiteral("• %1 já está no sítio \"%2\" (%3)")
                       .arg(conflicts[k].code, conflicts[k].siteName,
                            PointControl::rangeLabel(conflicts[k].range));
        if (conflicts.size() > 6)
          lines << QStringLiteral("• … e mais %1").arg(conflicts.size() - 6);
        const auto answer = MrvdMsg::question(
            &dialog, QStringLiteral("Código já usado"),
            QStringLiteral("%1 código(s) desta pontuação já estão em outro sítio do Controle de "
                           "Pontuação:\n\n%2\n\n"
                           "Gerar mesmo assim? (Não = voltar e trocar o Nome inicial)")
                .arg(conflicts.size())
                .arg(lines.join(QLatin1Char('\n'))),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
      }
    }
    dialog.accept();
  });

  const int result = execOverCanvas(dialog);
  if (result != QDialog::Accepted || !c) {
    focusCommandLine();
    return;
  }
  applyAutomaticNumbering(*this, c, ui, *map, send);
  focusCommandLine();
}
