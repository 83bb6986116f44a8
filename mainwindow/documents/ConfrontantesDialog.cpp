/*
 * Edits the neighbours of one perimeter as a list of stretches, with a form for the selected one
 * and a map that previews the labels. The working copy is trechoEntries; the list rows are rebuilt
 * from it and the map points at it, while the form holds edits that reach it through commitForm.
 * currentTrecho tells which entry the form stands for, so code that reads, replaces or reorders
 * the entries has to commit or reload the form in the right order. loadingForm silences the row
 * handler while the list is changed by code. Saving commits, validates and then accepts.
 */
#include "mainwindow/documents/ConfrontantesDialog.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/EnterSaves.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/ConfrontanteKinds.h"
#include "documents/ConfrontantesIO.h"
#include "mainwindow/documents/ConfrontantesMiniMap.h"

const QStringList kEstadosCivis = {QStringLiteral("solteiro"),
                                   QStringLiteral("solteira"),
                                   QStringLiteral("casado"),
                                   QStringLiteral("casada"),
                                   QStringLiteral("divorciado"),
                                   QStringLiteral("divorciada"),
                                   QStringLiteral("viúvo"),
                                   QStringLiteral("viúva"),
                                   QStringLiteral("separado judicialmente"),
                                   QStringLiteral("separada judicialmente"),
                                   QStringLiteral("união estável")};
const QStringList kRegimes = {
    QStringLiteral("comunhão parcial de bens"), QStringLiteral("comunhão universal de bens"),
    QStringLiteral("separação total de bens"), QStringLiteral("separação obrigatória de bens"),
    QStringLiteral("participação final nos aquestos")};

namespace {
// filled tells a copied neighbour with blank fields from a buffer nothing was copied into.
struct CopyBuffer {
  DrawingRecords::ConfrontanteEntry entry;
  bool filled = false;
};

// One buffer for the whole process, so data copied in one window can be pasted in another opened
// later, also for a different perimeter. It is lost when the program ends.
CopyBuffer& dadosCopiados() {
  static CopyBuffer buffer;
  return buffer;
}

// Takes every neighbour field of `from`, keeping the stretch and the label place of `to`.
void takeNeighbourData(DrawingRecords::ConfrontanteEntry& to,
                       const DrawingRecords::ConfrontanteEntry& from) {
  // The whole entry is copied and the stretch's own fields are put back. A field added to the
  // entry later is therefore pasted as neighbour data unless it is also restored here.
  DrawingRecords::ConfrontanteEntry kept = to;
  to = from;
  to.perimeterObjectIndex = kept.perimeterObjectIndex;
  to.vertexStart = kept.vertexStart;
  to.vertexEnd = kept.vertexEnd;
  to.trechoVertexPositions = kept.trechoVertexPositions;
  to.labelDefinido = kept.labelDefinido;
  to.labelX = kept.labelX;
  to.labelY = kept.labelY;
}

// Joins the two parts into one rule: "QSplitter::handle" and "background:#1d2227;" give
// "QSplitter::handle{background:#1d2227;}".
QString rule(const char* selector, const char* declarations) {
  return QString::fromUtf8(selector) + QLatin1Char('{') + QString::fromUtf8(declarations) +
         QLatin1Char('}');
}

// The base kit's panel sheet, and over it only what this dialog draws its own way (in green
// where the kit is blue): taller fields and buttons, group titles, list rows and selection,
// radio indicators, disabled fields, the frameless scroll area (square in either theme), the
// scroll bars' ends and the splitter.
QString dialogStyle(bool dark) {
  const QStringList rules = {
      rule("QGroupBox", "color:#9fd3ff;font-weight:600;"),
      rule("QListWidget::item", "padding:6px 4px;border-bottom:1px solid #1d2227;"),
      rule("QListWidget::item:selected", "background:#0e639c;"),
      rule("QLineEdit,QComboBox,QDoubleSpinBox", "min-height:20px;"),
      rule("QLineEdit:disabled,QComboBox:disabled", "color:#5f6a75;background:#15181c;"),
      rule("QCheckBox,QRadioButton", "color:#edf2f7;spacing:5px;"),
      rule("QRadioButton::indicator",
           "width:12px;height:12px;border:1px solid #8b95a1;border-radius:7px;"
           "background:#1a1e24;"),
      rule("QRadioButton::indicator:checked", "background:#0e639c;border-color:#4fc3f7;"),
      rule("QScrollArea", dark ? "border:0;border-radius:0;" : "border-radius:0;"),
      rule("QScrollBar::handle:horizontal:hover", "background:#4a5158;"),
      rule("QScrollBar::add-line,QScrollBar::sub-line", "width:0;height:0;"),
      rule("QScrollBar::add-page,QScrollBar::sub-page", "background:none;"),
      rule("QSplitter::handle", "background:#1d2227;"),
      rule("QPushButton", "min-height:18px;"),
  };
  QString sheet = rules.join(QLatin1Char(' '));
  // The rules are written in the dark theme's colours, which serve as keys here. No replacement
  // colour is a key further down this table, so a colour is not swapped twice by it.
  if (!dark) {
    static const char* const claro[][2] = {{"#edf2f7", "#202225"}, {"#9fd3ff", "#0b57d0"},
                                           {"#1d2227", "#d6d6d6"}, {"#1a1e24", "#ffffff"},
                                           {"#5f6a75", "#8a8a8a"}, {"#15181c", "#eeeeee"},
                                           {"#8b95a1", "#555b61"}, {"#4a5158", "#8f8f8f"}};
    for (const auto& pair : claro) sheet.replace(QLatin1String(pair[0]), QLatin1String(pair[1]));
  }
  // Runs after the light theme's table and relies on its result: a group title goes from #9fd3ff
  // to #0b57d0 and then to #2e7d32, while in the dark theme it goes straight to #a5d6a7. Done
  // earlier, the light titles would miss their green.
  sheet.replace(QStringLiteral("#0e639c"), QStringLiteral("#2e7d32"));
  sheet.replace(QStringLiteral("#9fd3ff"), QStringLiteral("#a5d6a7"));
  sheet.replace(QStringLiteral("#0b57d0"), QStringLiteral("#2e7d32"));
  // The kit's sheet is joined after the replacements, so its own colours stay untouched, and it
  // stands first so that these rules win over equal ones in it.
  return panelDialogStyleSheet(dark) + sheet;
}

QIcon stretchIcon(const QColor& color) {
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color.darker(150), 1));
  p.setBrush(color);
  p.drawRoundedRect(QRectF(1, 1, 12, 12), 3, 3);
  return QIcon(pm);
}

// Cuts a fraction off, so 1.9 gives 1, and takes 0 for a value that is not a number.
int jsonInt(const QJsonValue& v) {
  return v.isDouble() ? int(v.toDouble()) : 0;
}
}  // namespace

// Builds the window around its own copy of the entries; the caller gets the result from entries().
// The perimeter arrives separately through setPerimeter.
ConfrontantesDialog::ConfrontantesDialog(
    const QStringList& codes, const std::vector<DrawingRecords::ConfrontanteEntry>& entries,
    double s, QWidget* parent, MapScaleFrom::Source scaleFrom)
    : QDialog(parent) {
  // There is at least one code from here on, so vertex 1 has a name to show.
  vertexCodes = codes.isEmpty() ? QStringList{QStringLiteral("Vértice 1")} : codes;
  // The caption further down tests s, not scale, because scale no longer tells whether the value
  // was given or is the default.
  scale = s > 0 ? s : 2000;
  trechoEntries = entries;
  const bool dark = MrvdMsg::darkTheme();

  setWindowTitle(QStringLiteral("Inserir Confrontantes — ") + AppInfo::nomeVersao());
  setModal(false);
  resize(1450, 800);
  setStyleSheet(dialogStyle(dark));

  auto* main = new QVBoxLayout(this);
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // Text heights of 2 and 3 mm on paper, turned into metres on the ground: 1:2000 gives 4 and 6,
  // and 1:2500 gives "5" and "7,5" with the Brazilian decimal comma.
  const QString two = br.toString(2 * scale / 1000, 'g', 6),
                three = br.toString(3 * scale / 1000, 'g', 6);
  const QString denominator = QString::number(std::llround(scale));

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Tamanho do texto:"), this));
  textHeightSpin = new MrvdDoubleSpinBox(this);
  textHeightSpin->setObjectName(QStringLiteral("confrontantesTextHeight"));
  textHeightSpin->setRange(0.1, 10000);
  textHeightSpin->setSingleStep(0.5);
  textHeightSpin->setDecimals(1);
  textHeightSpin->setSuffix(QStringLiteral(" m"));
  // Starts at the lower suggestion, 4 m for 1:2000. setTextHeight can replace it afterwards.
  textHeightSpin->setValue(std::max(0.1, 2 * scale / 1000));
  textHeightSpin->setToolTip(
      QStringLiteral("Altura do texto no desenho (igual ao Tamanho do texto da Pontuação).\n"
                     "Sugestão: 2x a 3x a escala — 1:%1 → %2 a %3")
          .arg(denominator, two, three));
  top->addWidget(textHeightSpin);
  auto* hint = new QLabel(QStringLiteral("(2x a 3x: %1 a %2)").arg(two, three), this);
  hint->setObjectName(QStringLiteral("confrontantesTextHint"));
  hint->setStyleSheet(dark ? QStringLiteral("color:#8b95a1;") : QStringLiteral("color:#555b61;"));
  top->addWidget(hint);
  // The caption names where the scale came from: a drawing without one gets the default.
  QString from;
  // Written as a negation so that it covers the same values of s as the fallback to the default
  // scale above.
  if (!(s > 0))
    from = QStringLiteral(
        " (padrão: o desenho não tem escala no Bloco de Identificação nem na Pontuação)");
  else if (scaleFrom == MapScaleFrom::Source::InfoBlock)
    from = QStringLiteral(" (lida do Bloco de Identificação)");
  else if (scaleFrom == MapScaleFrom::Source::PointLabels)
    from = QStringLiteral(" (a da Pontuação Automática ou Individual)");
  auto* caption =
      new QLabel(QStringLiteral("Trechos referentes à escala 1:%1").arg(denominator) + from, this);
  caption->setObjectName(QStringLiteral("scaleCaptionLabel"));
  caption->setStyleSheet(dark ? QStringLiteral("font-weight:600;color:#9fd3ff;padding-left:12px;")
                              : QStringLiteral("font-weight:600;color:#0b57d0;padding-left:12px;"));
  top->addWidget(caption);
  top->addStretch();
  main->addLayout(top);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* listPane = new QWidget(splitter);
  listPane->setMinimumWidth(270);
  auto* listLayout = new QVBoxLayout(listPane);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(
      new QLabel(QStringLiteral("<b>Trechos</b> (um por confrontante)"), listPane));
  trechoList = new QListWidget(listPane);
  trechoList->setObjectName(QStringLiteral("trechoList"));
  trechoList->setWordWrap(true);
  trechoList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  trechoList->setContextMenuPolicy(Qt::CustomContextMenu);
  trechoList->setToolTip(
      QStringLiteral("Clique direito: Copiar dados / Colar dados do confrontante"));
  listLayout->addWidget(trechoList, 1);
  auto* addRemove = new QHBoxLayout;
  auto* addButton = new QPushButton(QStringLiteral("+ Trecho"), listPane);
  addButton->setObjectName(QStringLiteral("addTrechoButton"));
  auto* removeButton = new QPushButton(QStringLiteral("Remover"), listPane);
  removeButton->setObjectName(QStringLiteral("removeTrechoButton"));
  addRemove->addWidget(addButton);
  addRemove->addWidget(removeButton);
  listLayout->addLayout(addRemove);
  auto* io = new QHBoxLayout;
  auto* importButton = new QPushButton(QStringLiteral("Importar lista..."), listPane);
  importButton->setToolTip(
      QStringLiteral("Lê a lista de uma planilha CSV — a mesma do Gerar Anuências"));
  auto* exportButton = new QPushButton(QStringLiteral("Exportar lista..."), listPane);
  exportButton->setToolTip(QStringLiteral("Grava a lista numa planilha CSV"));
  io->addWidget(importButton);
  io->addWidget(exportButton);
  listLayout->addLayout(io);

  auto* scroll = new QScrollArea(splitter);
  scroll->setWidgetResizable(true);
  scroll->setMinimumWidth(470);
  form = buildForm();
  const QString formBackground = dark ? QStringLiteral("#111417") : QStringLiteral("#cbcbcb");
  // The object name keeps the rule on the form itself; a bare background declaration would be
  // inherited by the fields inside it.
  form->setStyleSheet(QStringLiteral("QWidget#confrontanteForm{background:") + formBackground +
                      QStringLiteral(";}"));
  scroll->setWidget(form);
  // The column holds the form at its widest, a road's stretch (the responsible party's long
  // title), beside the vertical scroll bar: no sideways scroll bar, no title cut.
  {
    const QString title = confrontanteGroup->title();
    confrontanteGroup->setTitle(kResponsavelPelaVia);
    // Applies the style sheets before measuring, because their fonts and minimum heights change
    // the size the form asks for. The real title is put back right after the measurement.
    form->ensurePolished();
    const int widest = form->minimumSizeHint().width();
    confrontanteGroup->setTitle(title);
    scroll->setMinimumWidth(std::max(
        470, widest + scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth()));
  }
  scroll->viewport()->setObjectName(QStringLiteral("confrontanteViewport"));
  scroll->viewport()->setStyleSheet(QStringLiteral("QWidget#confrontanteViewport{background:") +
                                    formBackground + QStringLiteral(";}"));

  auto* mapPane = new QWidget(splitter);
  auto* mapLayout = new QVBoxLayout(mapPane);
  mapLayout->setContentsMargins(0, 0, 0, 0);
  mapLayout->addWidget(
      new QLabel(QStringLiteral("<b>Minimapa</b> — como os textos vão ficar no desenho"), mapPane));
  miniMap = new ConfrontantesMiniMap(mapPane);
  miniMap->setObjectName(QStringLiteral("miniMap"));
  mapLayout->addWidget(miniMap, 1);
  // Beside the button under the map and wrapped, not painted on it: a narrow map cut the
  // painted line short.
  auto* mapHint = new QLabel(
      QStringLiteral("Arraste um texto para posicionar • clique numa divisa para escolher o "
                     "trecho • duplo clique no texto: posição automática"),
      mapPane);
  mapHint->setObjectName(QStringLiteral("miniMapHint"));
  mapHint->setWordWrap(true);
  mapHint->setStyleSheet(dark ? QStringLiteral("color:#8b95a1;")
                              : QStringLiteral("color:#555b61;"));
  auto* autoButton = new QPushButton(QStringLiteral("Posição automática (todos)"), mapPane);
  autoButton->setObjectName(QStringLiteral("autoPositionButton"));
  autoButton->setToolTip(
      QStringLiteral("Esquece as posições arrastadas e recalcula: no meio de cada trecho, do lado "
                     "de fora do imóvel"));
  auto* underMap = new QHBoxLayout;
  underMap->addWidget(mapHint, 1);
  underMap->addWidget(autoButton, 0, Qt::AlignRight | Qt::AlignVCenter);
  mapLayout->addLayout(underMap);
  splitter->addWidget(listPane);
  splitter->addWidget(scroll);
  splitter->addWidget(mapPane);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(2, 2);
  main->addWidget(splitter, 1);

  buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  auto* save = new QPushButton(QStringLiteral("Salvar"), this);
  save->setObjectName(QStringLiteral("primaryButton"));
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  buttonRow->addWidget(save);
  buttonRow->addWidget(cancel);
  main->addLayout(buttonRow);

  // The map holds pointers to these two members, not copies. Their contents may be replaced at
  // will, but the members have to live as long as the map reads them.
  miniMap->entries = &trechoEntries;
  miniMap->perimeter = &perimeterPoints;
  miniMap->onSelectTrecho = [this](int i) { selectTrecho(i); };
  miniMap->onLabelsChanged = [this] { refreshMiniMap(); };

  // Rows changed by refreshList arrive with loadingForm set and are ignored. For a user's choice
  // the form is stored first, while currentTrecho still names the row it was filled from; moving
  // currentTrecho earlier would put the edits into the wrong stretch.
  connect(trechoList, &QListWidget::currentRowChanged, this, [this](int r) {
    if (loadingForm) return;
    commitForm();
    currentTrecho = r;
    loadForm();
    refreshMiniMap();
  });
  connect(trechoList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QListWidgetItem* item = trechoList->itemAt(at);
    // A right click below the last row hits no item and opens no menu.
    if (!item) return;
    QMenu* menu = trechoMenu(trechoList->row(item));
    if (!menu) return;
    menu->exec(trechoList->viewport()->mapToGlobal(at));
    // The menu is a child of the dialog, so without this each right click would leave one behind
    // until the dialog goes.
    menu->deleteLater();
  });
  connect(addButton, &QPushButton::clicked, this, [this] { addTrecho(); });
  connect(removeButton, &QPushButton::clicked, this, [this] { removeTrecho(); });
  connect(importButton, &QPushButton::clicked, this, [this] { importList(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { exportList(); });
  connect(textHeightSpin, &QDoubleSpinBox::valueChanged, this, [this] { refreshMiniMap(); });
  connect(autoButton, &QPushButton::clicked, this, [this] {
    // Clearing the flag is enough to drop the dragged place; labelX and labelY keep their old
    // numbers.
    for (DrawingRecords::ConfrontanteEntry& e : trechoEntries) e.labelDefinido = false;
    refreshMiniMap();
  });
  connect(save, &QPushButton::clicked, this, [this] {
    // The form is stored first so that the check sees what was typed last. When the check fails
    // the window stays open.
    commitForm();
    if (validateAndReport()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Enter in a field saves; "+ Trecho" and the rest are pressed only by a click.
  EnterSaves::apply(this, save);
  wireForm();

  normalizeDocs(trechoEntries);
  // The window does not start with an empty list. The first stretch runs from vertex 1 to 2; with
  // a single vertex it is 1 to 1, which validateAndReport refuses.
  if (trechoEntries.empty()) {
    DrawingRecords::ConfrontanteEntry fresh;
    fresh.vertexStart = 1;
    fresh.vertexEnd = std::min<int>(2, int(vertexCodes.size()));
    trechoEntries.push_back(fresh);
  }
  // The rows have to exist before one can be selected, and selecting is what fills the form.
  refreshList();
  selectTrecho(0);
}

// Vertices count from 1, so vertex 1 is vertexCodes[0]. A number outside the codes is shown as
// itself: with 4 codes, vertex 7 gives "7".
QString ConfrontantesDialog::codeOf(int vertex) const {
  if (vertex >= 1 && vertex <= vertexCodes.size()) return vertexCodes[vertex - 1];
  return QString::number(vertex);
}

// The map reads the points through its pointer, so storing them and repainting is enough.
void ConfrontantesDialog::setPerimeter(const std::vector<QPointF>& points) {
  perimeterPoints = points;
  refreshMiniMap();
}

double ConfrontantesDialog::textHeight() const {
  return std::max(0.1, textHeightSpin->value());
}

// Zero and negative heights are ignored, which leaves the suggestion from the scale in place.
void ConfrontantesDialog::setTextHeight(double h) {
  if (h > 0) textHeightSpin->setValue(h);
}

// The selected stretch and the text height are plain values in the map, so they are handed over
// again before it repaints; entries and perimeter it reads by pointer.
void ConfrontantesDialog::refreshMiniMap() {
  miniMap->selected = currentTrecho;
  miniMap->textHeight = textHeight();
  miniMap->update();
}

// Brings the rows in line with trechoEntries, reusing the existing ones and adding or dropping at
// the end. It does not store the form, so callers commit first if its edits should show.
void ConfrontantesDialog::refreshList() {
  // The earlier value is put back at the end instead of false, so a call made while the form is
  // being loaded does not lift the guard too soon.
  const bool wasLoading = loadingForm;
  const int remembered = currentTrecho;
  loadingForm = true;
  const int n = int(trechoEntries.size());
  while (trechoList->count() > n) delete trechoList->takeItem(trechoList->count() - 1);
  while (trechoList->count() < n) trechoList->addItem(QString());
  const bool dark = MrvdMsg::darkTheme();
  for (int i = 0; i < n; ++i) {
    const DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(i)];
    const QStringList names = positional(e.nome);
    QString name = names.value(0);
    // Three owners A, B and C read "A e mais 2". For a company just the first name is shown,
    // without a count.
    if (!name.isEmpty() && names.size() >= 2 && e.tipoPessoa != ConfrontanteKinds::Juridica)
      name += QStringLiteral(" e mais %1").arg(names.size() - 1);
    // A road may go without a name, so it gets no placeholder and its row shows the road's title
    // alone.
    if (name.isEmpty() && e.divisaTipo != ConfrontanteKinds::EstradaRodovia)
      name = QStringLiteral("(sem nome)");
    QString description;
    if (e.divisaTipo == ConfrontanteKinds::EstradaRodovia) {
      description = e.viaTitulo();
      if (!name.isEmpty()) description += QStringLiteral(" — ") + name;
    } else {
      description = name + QStringLiteral(" — ") + e.imovelDescricao();
      // The watercourse goes in front of the neighbour, with its direction: title, "(a montante)"
      // or "(a jusante)", then name and property.
      if (e.divisaTipo == ConfrontanteKinds::CursoDagua)
        description =
            e.cursoTitulo() +
            (e.cursoSentido == ConfrontanteKinds::Montante ? QStringLiteral(" (a montante)")
                                                           : QStringLiteral(" (a jusante)")) +
            QStringLiteral(" — ") + description;
    }
    QListWidgetItem* item = trechoList->item(i);
    item->setText(
        QStringLiteral("%1. %2 → %3\n%4")
            .arg(QString::number(i + 1), codeOf(e.vertexStart), codeOf(e.vertexEnd), description));
    // The colour comes from the map's own table by row number, which ties row and map together.
    // After a removal the stretches behind it move up and take the colours of their new rows.
    const QColor color = ConfrontantesMiniMap::colorFor(i);
    item->setIcon(stretchIcon(color));
    item->setForeground(dark ? color.lighter(140) : QColor(0x1d, 0x23, 0x29));
  }
  // Selects the row again while loadingForm is set, so the form is not stored or reloaded by it.
  if (remembered >= 0 && remembered < n) trechoList->setCurrentRow(remembered);
  loadingForm = wasLoading;
}

// Shows the given stretch in list, form and map. The index is clamped, so callers may pass one
// past the end; an empty list leaves things as they are.
void ConfrontantesDialog::selectTrecho(int index) {
  if (trechoEntries.empty()) return;
  const int i = std::clamp(index, 0, int(trechoEntries.size()) - 1);
  // Already shown: the form is left alone, so edits in progress are not overwritten. Code that
  // replaced the entry behind the form must reset currentTrecho first or call loadForm itself.
  if (trechoList->currentRow() == i && currentTrecho == i) {
    refreshMiniMap();
    return;
  }
  trechoList->setCurrentRow(i);
  // Normally the row handler has done the work by now. The steps below serve the case where the
  // list did not signal, because the row was current already or loadingForm was set, as after a
  // removal.
  if (currentTrecho == i) return;
  commitForm();
  currentTrecho = i;
  loadForm();
  refreshMiniMap();
}

std::vector<DrawingRecords::ConfrontanteEntry> ConfrontantesDialog::entries() const {
  // Storing the form is part of reading the entries: the form holds the latest edits.
  const_cast<ConfrontantesDialog*>(this)->commitForm();
  return trechoEntries;
}

// The new stretch begins where the last one ends. With 5 vertices, a list ending at 3 gets 3 to 4,
// and one ending at 5 gets 5 to 1.
void ConfrontantesDialog::addTrecho() {
  commitForm();
  const int count = int(vertexCodes.size());
  const int start = trechoEntries.empty() ? 1 : trechoEntries.back().vertexEnd;
  int end = std::min(start + 1, count);
  // Past the last vertex the end was cut back to the start, so the stretch closes the perimeter at
  // vertex 1.
  if (end == start) end = 1;
  DrawingRecords::ConfrontanteEntry fresh;
  fresh.vertexStart = start;
  fresh.vertexEnd = end;
  trechoEntries.push_back(fresh);
  refreshList();
  selectTrecho(int(trechoEntries.size()) - 1);
}

// The last remaining stretch cannot be removed. The form is not stored first, since what it holds
// belongs to the entry that goes away.
void ConfrontantesDialog::removeTrecho() {
  if (currentTrecho < 0 || trechoEntries.size() <= 1 || currentTrecho >= int(trechoEntries.size()))
    return;
  const int old = currentTrecho;
  trechoEntries.erase(trechoEntries.begin() + old);
  // The form no longer stands for an entry. This keeps refreshList from choosing the old row again
  // and makes selectTrecho load the form even when the row number stays the same.
  currentTrecho = -1;
  refreshList();
  // The next stretch moves into the freed place: removing row 0 of 3 selects row 0, and removing
  // row 2 selects row 1.
  selectTrecho(std::min(old, int(trechoEntries.size()) - 1));
}

// Builds the menu without showing it and returns null for a row outside the list. The caller shows
// it and disposes of it; the actions keep the row number, so the menu must not outlive a change in
// the order of the list.
QMenu* ConfrontantesDialog::trechoMenu(int row) {
  if (row < 0 || row >= int(trechoEntries.size())) return nullptr;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("trechoMenu"));
  const DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(row)];
  const QString stretch = QStringLiteral("%1 → %2").arg(codeOf(e.vertexStart), codeOf(e.vertexEnd));
  QAction* copy = menu->addAction(QStringLiteral("Copiar dados"));
  copy->setToolTip(
      QStringLiteral("Copia o confrontante do trecho %1 (divisa, pessoas, imóvel)").arg(stretch));
  connect(copy, &QAction::triggered, this, [this, row] { copiarDados(row); });
  QAction* paste = menu->addAction(QStringLiteral("Colar dados"));
  // Checked when the menu is built, which is enough because a new one is made for each right
  // click.
  paste->setEnabled(temDadosCopiados());
  connect(paste, &QAction::triggered, this, [this, row] {
    colarDados(row);
    // Pasting does not move the selection, so the row is selected afterwards to show the result in
    // the form.
    selectTrecho(row);
  });
  menu->addSeparator();
  QAction* clear = menu->addAction(QStringLiteral("Limpar dados"));
  clear->setToolTip(QStringLiteral("Apaga o confrontante do trecho %1 (o trecho continua na lista)")
                        .arg(stretch));
  connect(clear, &QAction::triggered, this, [this, row] {
    limparDados(row);
    selectTrecho(row);
  });
  return menu;
}

bool ConfrontantesDialog::temDadosCopiados() {
  return dadosCopiados().filled;
}

void ConfrontantesDialog::copiarDados(int row) {
  if (row < 0 || row >= int(trechoEntries.size())) return;
  // Just the selected row can have edits still in the form; the other entries are up to date.
  if (row == currentTrecho) commitForm();
  dadosCopiados().entry = trechoEntries[std::size_t(row)];
  dadosCopiados().filled = true;
}

// Returns false, with nothing changed, for a row outside the list or before anything was copied.
// Vertices and label place of the row stay as they are.
bool ConfrontantesDialog::colarDados(int row) {
  if (row < 0 || row >= int(trechoEntries.size()) || !dadosCopiados().filled) return false;
  // Stores the form before the paste. Done after it, the old fields would overwrite the pasted
  // data when the row is the selected one.
  if (currentTrecho >= 0 && currentTrecho < int(trechoEntries.size())) commitForm();
  takeNeighbourData(trechoEntries[std::size_t(row)], dadosCopiados().entry);
  // The form still shows the neighbour from before, and the next commitForm would write it back
  // over the pasted one.
  if (row == currentTrecho) loadForm();
  refreshList();
  refreshMiniMap();
  return true;
}

// Pastes a blank neighbour, in the same order of steps as colarDados, so the stretch keeps its
// vertices and label place. The copy buffer is not touched.
void ConfrontantesDialog::limparDados(int row) {
  if (row < 0 || row >= int(trechoEntries.size())) return;
  if (currentTrecho >= 0 && currentTrecho < int(trechoEntries.size())) commitForm();
  takeNeighbourData(trechoEntries[std::size_t(row)], DrawingRecords::ConfrontanteEntry());
  if (row == currentTrecho) loadForm();
  refreshList();
  refreshMiniMap();
}

// Stops at the first problem, shows that stretch and returns false. It checks trechoEntries and
// not the form, so the form has to be stored beforehand.
bool ConfrontantesDialog::validateAndReport() {
  const QString title = QStringLiteral("Inserir Confrontantes");
  if (trechoEntries.empty()) {
    MrvdMsg::warning(this, title, QStringLiteral("Adicione pelo menos um trecho antes de salvar."),
                     QMessageBox::Ok, QMessageBox::NoButton);
    return false;
  }
  for (int i = 0; i < int(trechoEntries.size()); ++i) {
    const DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(i)];
    QString problem;
    // A road needs no name, but its vertices are still checked below. For the others a missing
    // first name is reported before equal vertices.
    if (e.divisaTipo != ConfrontanteKinds::EstradaRodovia &&
        positional(e.nome).value(0).isEmpty()) {
      problem =
          e.tipoPessoa == ConfrontanteKinds::Juridica
              ? QStringLiteral("Trecho %1: preencha o nome da empresa antes de salvar.").arg(i + 1)
              : QStringLiteral("Trecho %1: preencha o nome do %2 antes de salvar.")
                    .arg(QString::number(i + 1), QStringLiteral("proprietário"));
    } else if (e.vertexStart == e.vertexEnd) {
      const QString code = e.vertexStart >= 1 && e.vertexStart <= vertexCodes.size()
                               ? vertexCodes[e.vertexStart - 1]
                               : QString();
      problem = QStringLiteral(
                    "Trecho %1: vértice início e fim são o mesmo (%2) — um trecho precisa de pelo "
                    "menos 2 "
                    "vértices.")
                    .arg(QString::number(i + 1), code);
    }
    if (!problem.isEmpty()) {
      // Selected before the message opens, so the stretch in question is on screen behind it.
      selectTrecho(i);
      MrvdMsg::warning(this, title, problem, QMessageBox::Ok, QMessageBox::NoButton);
      return false;
    }
  }
  return true;
}

void ConfrontantesDialog::exportList() {
  const QString path = MrvdFile::getSaveFileName(
      this, QStringLiteral("Exportar lista de confrontantes"), QStringLiteral("Confrontantes.csv"),
      QStringLiteral("Planilha CSV (*.csv)"));
  if (path.isEmpty()) return;
  // Stored after the file was chosen, so a cancelled export does nothing, and the file gets the
  // latest edits.
  commitForm();
  QString error;
  if (!ConfrontantesIO::exportCsv(path, trechoEntries, vertexCodes, &error))
    MrvdMsg::warning(this, QStringLiteral("Exportar lista"), error, QMessageBox::Ok,
                     QMessageBox::NoButton);
}

void ConfrontantesDialog::importList() {
  const QString path =
      MrvdFile::getOpenFileName(this, QStringLiteral("Importar lista de confrontantes"), QString(),
                                QStringLiteral("Planilha CSV (*.csv);;Todos os arquivos (*.*)"));
  if (path.isEmpty()) return;
  // The file is read into a list of its own; an error or an answer other than Yes leaves the
  // current stretches and the form as they were.
  std::vector<DrawingRecords::ConfrontanteEntry> imported;
  QString error;
  QStringList warnings;
  if (!ConfrontantesIO::importCsv(path, vertexCodes, imported, &error, &warnings)) {
    MrvdMsg::warning(this, QStringLiteral("Importar lista"), error, QMessageBox::Ok,
                     QMessageBox::NoButton);
    return;
  }
  if (!trechoEntries.empty() &&
      MrvdMsg::question(this, QStringLiteral("Importar lista"),
                        QStringLiteral("Substituir os %1 trecho(s) da lista pelos %2 do arquivo?")
                            .arg(trechoEntries.size())
                            .arg(imported.size()),
                        QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::NoButton) != QMessageBox::Yes)
    return;
  // The form is not stored, as the entry it belongs to is replaced. The assignment keeps the
  // member in place, so the map's pointer stays good.
  trechoEntries = std::move(imported);
  normalizeDocs(trechoEntries);
  // Without this, selectTrecho(0) would find row 0 already shown and return early, leaving the old
  // data in the form to be stored over the first imported stretch.
  currentTrecho = -1;
  refreshList();
  selectTrecho(0);
  // The warnings come once the new list is visible; the import has gone through in spite of them.
  if (!warnings.isEmpty())
    MrvdMsg::information(
        this, QStringLiteral("Importar lista"),
        QStringLiteral("%1 trecho(s) importado(s), com avisos:\n\n%2")
            .arg(QString::number(trechoEntries.size()), warnings.join(QLatin1Char('\n'))),
        QMessageBox::Ok, QMessageBox::NoButton);
}

// Index 0 lies before the row's stretch, so these buttons stand at the left, away from save and
// cancel, and a later one goes in front of the earlier. Null is ignored.
void ConfrontantesDialog::adicionarBotaoModulo(QPushButton* button) {
  if (button) buttonRow->insertWidget(0, button);
}

// Describes the stretches with the form's latest edits included. "indice" counts from 0 and is
// what aplicarTrechosJson looks up; "de" and "ate" are vertex numbers counted from 1.
QJsonArray ConfrontantesDialog::trechosJson() {
  commitForm();
  QJsonArray out;
  for (int i = 0; i < int(trechoEntries.size()); ++i) {
    const DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(i)];
    QJsonObject o;
    o.insert(QStringLiteral("indice"), i);
    o.insert(QStringLiteral("de"), e.vertexStart);
    o.insert(QStringLiteral("ate"), e.vertexEnd);
    o.insert(QStringLiteral("deCodigo"), codeOf(e.vertexStart));
    o.insert(QStringLiteral("ateCodigo"), codeOf(e.vertexEnd));
    o.insert(QStringLiteral("nome"), e.nome);
    o.insert(QStringLiteral("cpf"), e.cpfCnpj);
    o.insert(QStringLiteral("rg"), e.rg);
    o.insert(QStringLiteral("tipoPessoa"), e.tipoPessoa);
    o.insert(QStringLiteral("nacionalidade"), e.nacionalidade);
    o.insert(QStringLiteral("profissao"), e.profissao);
    o.insert(QStringLiteral("estadoCivil"), e.estadoCivil);
    o.insert(QStringLiteral("regimeBens"), e.regimeBens);
    o.insert(QStringLiteral("endereco"), e.endereco);
    o.insert(QStringLiteral("imovelTipo"), e.imovelTipo);
    o.insert(QStringLiteral("imovelNumero"), e.imovelNumero);
    o.insert(QStringLiteral("cns"), e.cns);
    o.insert(QStringLiteral("divisaTipo"), e.divisaTipo);
    o.insert(QStringLiteral("viaNome"), e.viaNome);
    out.append(o);
  }
  return out;
}

// Changes just the fields present in an object and leaves the rest of the entry alone. The
// vertices, the kind of boundary and the road name that trechosJson writes are not read back, and
// no stretch is added or removed.
void ConfrontantesDialog::aplicarTrechosJson(const QJsonArray& array) {
  commitForm();
  for (const QJsonValue& value : array) {
    const QJsonObject o = value.toObject();
    const QJsonValue indexValue = o.value(QStringLiteral("indice"));
    int index = -1;
    if (indexValue.isDouble()) {
      const double d = indexValue.toDouble();
      // Takes whole numbers only: 2 is accepted, while 2.5 and the text "2" leave the index at -1
      // and the object is skipped. The limit keeps the value within int before it is converted.
      if (std::floor(d) == d && std::abs(d) < 1e9) index = int(d);
    }
    if (index < 0 || index >= int(trechoEntries.size())) continue;
    DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(index)];
    // These pointers lead into the entry itself, so trechoEntries must not grow or shrink while
    // the table is in use.
    const std::pair<const char*, QString*> texts[] = {{"nome", &e.nome},
                                                      {"cpf", &e.cpfCnpj},
                                                      {"rg", &e.rg},
                                                      {"nacionalidade", &e.nacionalidade},
                                                      {"profissao", &e.profissao},
                                                      {"estadoCivil", &e.estadoCivil},
                                                      {"regimeBens", &e.regimeBens},
                                                      {"endereco", &e.endereco},
                                                      {"imovelNumero", &e.imovelNumero},
                                                      {"cns", &e.cns}};
    for (const auto& [key, field] : texts) {
      const QString k = QString::fromLatin1(key);
      // A key that is present but holds no text, such as null or a number, empties the field; a
      // key left out keeps it.
      if (o.contains(k)) *field = o.value(k).toString().trimmed();
    }
    // Numbers from 1 up mean a company; zero, negative numbers and values that are not numbers
    // mean a person.
    if (o.contains(QStringLiteral("tipoPessoa")))
      e.tipoPessoa = jsonInt(o.value(QStringLiteral("tipoPessoa"))) > 0
                         ? ConfrontanteKinds::Juridica
                         : ConfrontanteKinds::Fisica;
    // A number outside the known kinds goes to the nearest end of the range, so the entry keeps a
    // valid kind.
    if (o.contains(QStringLiteral("imovelTipo")))
      e.imovelTipo = std::clamp<int>(jsonInt(o.value(QStringLiteral("imovelTipo"))),
                                     ConfrontanteKinds::Matricula, ConfrontanteKinds::Posse);
  }
  // Refills the form from the changed entries; otherwise the next commitForm would put the old
  // texts of the selected stretch back.
  loadForm();
  refreshList();
  refreshMiniMap();
}
