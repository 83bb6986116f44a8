// The bases window: its bar, map pane, side column and footer, the look of both themes
// and the wiring of every control to the operation that serves it.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"

// The bases with a button of their own, in the order of the bar and of loading. The list is built
// on the first call and lives until the program ends, so the reference may be kept. Each prefix is
// completed with the state's letters, and "snci_" is also the text loadNextBase tests to choose
// the SNCI branch.
const std::vector<SigefLayerDef>& sigefLayerDefs() {
  static const std::vector<SigefLayerDef> defs{
      {QStringLiteral("SIGEF Particular"), QStringLiteral("certificada_sigef_particular_"),
       QColor(0xff, 0x00, 0x00), false},
      {QStringLiteral("SIGEF Público"), QStringLiteral("certificada_sigef_publico_"),
       QColor(0xc7, 0x15, 0x85), false},
      {QStringLiteral("SNCI"), QStringLiteral("snci_"), QColor(0x1e, 0x6e, 0xe6), false},
  };
  return defs;
}

namespace {

// Colours as style sheet text. palette() fills the struct by position, so a field added or moved
// here needs the same change in both of its lists.
struct Palette {
  const char* bar;
  const char* border;
  const char* text;
  const char* muted;
  const char* table;
  // The same green in both themes; it marks the main buttons and the checked segments.
  const char* accent;
  const char* selection;
  const char* headerTop;
  const char* headerBottom;
  const char* selectionText;
  const char* disabledBg;
  const char* disabledText;
  // The dark theme gives this as rgba(), a form style sheets accept but QColor does not parse from
  // a string, so use it only in sheets.
  const char* hover;
  const char* paneBorder;
};

// Both sets are static, so the returned reference stays valid for the whole run.
const Palette& palette(bool dark) {
  static const Palette d{"#1c2024",
                         "#3b4046",
                         "#e7edf3",
                         "#9aa4ad",
                         "#0f1215",
                         "#2e7d32",
                         "#24452a",
                         "#262b31",
                         "#20252b",
                         "#ffffff",
                         "#2b3a2a",
                         "#7d8a7b",
                         "rgba(255,255,255,18)",
                         "#3b4046"};
  static const Palette c{"#f6f6f6", "#c4c4c4", "#222222", "#5f6b75", "#ffffff",
                         "#2e7d32", "#cfe8d1", "#fafafa", "#e6e6e6", "#111111",
                         "#b9cbb4", "#eef3ec", "#eeeeee", "#9e9e9e"};
  return dark ? d : c;
}

// The dialog's full sheet, which reaches the child widgets by object name; renaming a widget in
// buildBasesWindow without changing it here loses its look. The first arg call fills %1 to %9 and
// the second %10 and %11, so the order of the arguments is the order of the numbers.
QString windowSheet(bool dark) {
  const Palette& p = palette(dark);
  // The window's own rules come after the shared panel sheet, so they win where both are equally
  // specific.
  return panelDialogStyleSheet(dark) +
         QStringLiteral(
             "QFrame#basesBarra{background:%1;border:none;border-bottom:1px solid %2;}"
             "QFrame#basesLado{background:transparent;border:none;}"
             "QFrame#basesRodape{background:%1;border:none;border-top:1px solid %2;}"
             "QLabel#basesTitulo{color:%3;font-size:11px;font-weight:700;letter-spacing:1px;}"
             "QLabel#basesContagem{background:#5f6b75;color:white;border-radius:8px;padding:0 "
             "7px;font-size:10px;font-weight:700;}"
             "QTableWidget#basesLista,QTableWidget#basesFoco{background:%4;border:1px solid "
             "%2;gridline-color:%2;selection-background-color:%5;selection-color:%6;}"
             "QTableWidget#basesFoco{gridline-color:transparent;}"
             "QHeaderView::section{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 "
             "%7,stop:1 %8);color:%3;border:none;border-right:1px solid %2;border-bottom:1px "
             "solid %2;padding:4px 6px;font-weight:600;font-size:11px;}"
             "QPushButton#basesPrimario{background:%9;color:white;border:1px solid "
             "#1b5e20;border-radius:3px;padding:6px 18px;font-weight:700;}"
             "QPushButton#basesPrimario:hover{background:#388e3c;}"
             "QPushButton#basesPrimario:disabled{background:%10;color:%11;border-color:%10;}"
             "QPushButton#basesCarregar{background:#455a64;color:white;border:1px solid "
             "#37474f;border-radius:3px;padding:5px 14px;font-weight:700;}"
             "QPushButton#basesCarregar:hover{background:#546e7a;}"
             "QPushButton#basesCarregar:disabled{background:#90a4ae;}")
             .arg(p.bar, p.border, p.text, p.table, p.selection, p.selectionText, p.headerTop,
                  p.headerBottom, p.accent)
             .arg(p.disabledBg, p.disabledText);
}

// Sheet for a strip of joined buttons. The name must equal the container's object name, since only
// that widget gets the frame: "basesCamadas" yields "QWidget#basesCamadas". The button rules go by
// type and reach the buttons inside because the sheet is set on the container.
QString segmentSheet(bool dark, const QString& name) {
  const Palette& p = palette(dark);
  return QStringLiteral(
             "QWidget#%1{background:%2;border:1px solid %3;border-radius:3px;}"
             "QToolButton,QPushButton{background:transparent;color:%4;border:none;border-right:"
             "1px solid %3;border-radius:0;padding:5px 12px;font-weight:600;}"
             "QToolButton:hover:!checked,QPushButton:hover:!checked{background:%5;}"
             "QToolButton:checked,QPushButton:checked{background:%6;color:white;}"
             "QToolButton:disabled:!checked{color:%7;}")
      .arg(name, p.table, p.border, p.text, p.hover, p.accent, p.muted);
}

// 12 x 12, transparent, the outline of a 10 x 10 square in the base's colour.
QIcon swatch(const QColor& color) {
  QPixmap pm(12, 12);
  pm.fill(Qt::transparent);
  QPainter painter(&pm);
  // The pen is 2 wide and centred on the outline, so it covers one pixel on each side of the 1 to
  // 11 square and just fits the 12 pixels.
  painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(1, 1, 10, 10));
  // Painting has to finish before the pixmap is handed to the icon.
  painter.end();
  return QIcon(pm);
}

QLabel* mutedLabel(const QString& text, const QString& sheet, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setStyleSheet(sheet);
  return l;
}

QPushButton* handButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

// Builds the whole window, stores in ctx the widgets other operations need, connects them and
// shows the result. The main window, theme, state, zone, perimeter and extent must already be in
// ctx. Widgets come first, signals next, and the calls that fill the first view last, since these
// use the pointers stored on the way.
void buildBasesWindow(const BasesPtr& ctx) {
  MainWindow* main = ctx->main;
  const bool dark = ctx->dark;
  const Palette& pal = palette(dark);
  // The main window is the parent, so the dialog is destroyed with it at the latest.
  auto* dlg = new QDialog(main);
  ctx->dialog = dlg;
  dlg->setWindowTitle(QStringLiteral("Importar Base SIGEF"));
  // Closing deletes the dialog with its children while answers to a load may still be under way;
  // this is why the operations test the widgets in ctx before using them.
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setStyleSheet(windowSheet(dark));
  auto* root = new QVBoxLayout(dlg);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* preview = new ParcelSelectionPreviewWidget(dlg);
  ctx->preview = preview;
  preview->setObjectName(QStringLiteral("basesPreview"));
  preview->perimeter = ctx->perimeterGeo;
  // The extent is also the origin for panning: onListCurrentCellChanged measures panOffset from
  // the centre of these bounds.
  preview->geoBounds = ctx->extent;
  // A subclass of QWidget does not draw a style sheet's background and border by itself; this
  // attribute makes Qt draw them. The rule below finds the pane by its object name.
  preview->setAttribute(Qt::WA_StyledBackground, true);
  preview->setStyleSheet(QStringLiteral("#basesPreview{border:1px solid %1;border-radius:8px;}")
                             .arg(QLatin1String(pal.paneBorder)));
  preview->setMinimumSize(760, 520);
  // Comes after the bounds and the minimum size have been set.
  preview->fitToWidget();
  preview->update();

  // The bar.
  auto* bar = new QFrame(dlg);
  bar->setObjectName(QStringLiteral("basesBarra"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(10, 8, 10, 8);
  barLayout->setSpacing(10);
  // Shared by the "BASE" and "FUNDO" captions. Being set on the label itself, it takes precedence
  // over the dialog's sheet.
  const QString groupSheet =
      QStringLiteral(
          "QLabel{color:%1;font-size:10px;font-weight:700;letter-spacing:1px;background:"
          "transparent;border:none;}")
          .arg(QLatin1String(pal.muted));
  barLayout->addWidget(mutedLabel(QStringLiteral("BASE"), groupSheet, bar));
  auto* bases = new QWidget(bar);
  bases->setObjectName(QStringLiteral("basesCamadas"));
  // The name is repeated from the line above because the frame rule selects by it; the two have to
  // stay equal.
  bases->setStyleSheet(segmentSheet(dark, QStringLiteral("basesCamadas")));
  auto* basesLayout = new QHBoxLayout(bases);
  basesLayout->setContentsMargins(0, 0, 0, 0);
  basesLayout->setSpacing(0);
  // The order of this loop is what loadMarkedBases relies on when it pairs baseButtons[i] with
  // definition i. Inserting another button into baseButtons would shift the pairs.
  for (const SigefLayerDef& def : sigefLayerDefs()) {
    auto* b = handButton(def.label, bases);
    b->setCheckable(true);
    // The definitions all start unchecked, so opening the window marks no base and asks for
    // nothing.
    b->setChecked(def.checkedAtStart);
    // The outline shows the colour that finishBaseLoad hands to the map pane for the base's
    // polygons, so the button doubles as a legend.
    b->setIcon(swatch(def.color));
    b->setIconSize(QSize(12, 12));
    basesLayout->addWidget(b);
    ctx->baseButtons << b;
  }
  // CAR has no entry in sigefLayerDefs and is kept in its own pointer, outside baseButtons, so it
  // does not disturb the pairing by index.
  auto* car = handButton(QStringLiteral("CAR"), bases);
  car->setCheckable(true);
  car->setToolTip(QStringLiteral("Consulta o CAR federal (SICAR) e insere os imóveis no mapa"));
  car->setIcon(swatch(carColor()));
  car->setIconSize(QSize(12, 12));
  // As the last segment it needs no divider. Its own sheet overrides just that property, and the
  // rest still comes from the container.
  car->setStyleSheet(QStringLiteral("QPushButton{border-right:none;}"));
  basesLayout->addWidget(car);
  ctx->carButton = car;
  barLayout->addWidget(bases);
  auto* load = handButton(QStringLiteral("Carregar"), bar);
  load->setObjectName(QStringLiteral("basesCarregar"));
  load->setToolTip(QStringLiteral("Carrega as bases marcadas"));
  // Kept so that loadMarkedBases can disable the button and loadNextBase can enable it again at
  // the end of the queue.
  ctx->loadButton = load;
  barLayout->addWidget(load);
  auto* clear = handButton(QStringLiteral("Limpar"), bar);
  clear->setToolTip(QStringLiteral("Tira do mapa as bases já carregadas"));
  barLayout->addWidget(clear);
  auto* refresh = new QCheckBox(QStringLiteral("Atualizar base do INCRA"), bar);
  refresh->setObjectName(QStringLiteral("basesRefresh"));
  refresh->setCursor(Qt::PointingHandCursor);
  refresh->setToolTip(
      QStringLiteral("Consulta esta área direto no INCRA e baixa de novo a base inteira de %1 em "
                     "segundo plano. Sem marcar, o Marvendo usa a base do estado salva no "
                     "computador, que se atualiza sozinha.")
          .arg(ctx->uf));
  // Read only when a load starts; ticking it during a load has no effect on that load.
  ctx->refresh = refresh;
  barLayout->addWidget(refresh);
  barLayout->addStretch();
  // For the state GO and zone 22 this reads "GO · SIRGAS 2000 / UTM 22S". The fixed "S" agrees
  // with the conversions used for loading, which are the southern ones.
  auto* local =
      new QLabel(QStringLiteral("%1 · SIRGAS 2000 / UTM %2S").arg(ctx->uf).arg(ctx->zone), bar);
  local->setObjectName(QStringLiteral("basesLocal"));
  local->setStyleSheet(QStringLiteral("color:%1;").arg(QLatin1String(pal.muted)));
  barLayout->addWidget(local);
  barLayout->addSpacing(10);
  barLayout->addWidget(mutedLabel(QStringLiteral("FUNDO"), groupSheet, bar));
  auto* bg = new QWidget(bar);
  bg->setObjectName(QStringLiteral("bgSegment"));
  bg->setStyleSheet(segmentSheet(dark, QStringLiteral("bgSegment")));
  auto* bgLayout = new QHBoxLayout(bg);
  bgLayout->setContentsMargins(0, 0, 0, 0);
  bgLayout->setSpacing(0);
  auto* group = new QButtonGroup(bg);
  // The group keeps exactly one background checked: clicking the active one again does not uncheck
  // it.
  group->setExclusive(true);
  auto* sat = new QToolButton(bg);
  sat->setText(QStringLiteral("Satélite"));
  sat->setCheckable(true);
  // Matches the satellite background requested at the end of this function. Setting it in code
  // does not emit clicked, the signal connected below, so no background is switched yet.
  sat->setChecked(true);
  sat->setCursor(Qt::PointingHandCursor);
  sat->setStyleSheet(QStringLiteral("QToolButton{border-right:none;}"));
  auto* streets = new QToolButton(bg);
  streets->setText(QStringLiteral("Mapa de Ruas"));
  streets->setCheckable(true);
  streets->setCursor(Qt::PointingHandCursor);
  group->addButton(sat);
  group->addButton(streets);
  bgLayout->addWidget(sat);
  bgLayout->addWidget(streets);
  ctx->satellite = sat;
  ctx->streets = streets;
  barLayout->addWidget(bg);
  auto* notice = new QLabel(bar);
  notice->setObjectName(QStringLiteral("basesFundoAviso"));
  notice->setStyleSheet(
      QStringLiteral("QLabel{color:%1;font-size:11px;}").arg(QLatin1String(pal.muted)));
  // A hidden widget takes no room in the layout, so the bar shows no gap until there is something
  // to say.
  notice->hide();
  ctx->backgroundNotice = notice;
  barLayout->addWidget(notice);
  root->addWidget(bar);

  // The middle row: the pane and its hint, then the side column.
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(10, 10, 10, 10);
  middle->setSpacing(10);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  // The stretch gives the pane the spare height, and the hint under it keeps its natural size.
  left->addWidget(preview, 1);
  const QString mutedSmall =
      QStringLiteral("color:%1;font-size:11px;").arg(QLatin1String(pal.muted));
  auto* hint = mutedLabel(
      QStringLiteral("Clique num perímetro para marcar/desmarcar · duplo clique mostra os dados · "
                     "Delete tira os marcados da lista · roda do mouse: zoom · botão do meio: "
                     "mover"),
      mutedSmall, dlg);
  hint->setObjectName(QStringLiteral("basesDica"));
  left->addWidget(hint);
  middle->addLayout(left, 1);

  auto* side = new QFrame(dlg);
  side->setObjectName(QStringLiteral("basesLado"));
  // The fixed width means that enlarging the window widens the map and not this column.
  side->setFixedWidth(470);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->setSpacing(6);
  auto* listHead = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("PARCELAS NA ÁREA"), side);
  title->setObjectName(QStringLiteral("basesTitulo"));
  listHead->addWidget(title);
  // The starting text matches the empty list; rebuildRows replaces it with the number of parcels.
  auto* badge = new QLabel(QStringLiteral("0"), side);
  badge->setObjectName(QStringLiteral("basesContagem"));
  ctx->badge = badge;
  listHead->addWidget(badge);
  listHead->addStretch();
  auto* filter = new QLineEdit(side);
  filter->setObjectName(QStringLiteral("basesFiltro"));
  filter->setPlaceholderText(QStringLiteral("Filtrar por nome, código, matrícula..."));
  // The clear button also changes the text, so it triggers the same refresh as typing.
  filter->setClearButtonEnabled(true);
  ctx->filter = filter;
  listHead->addWidget(filter, 1);
  sideLayout->addLayout(listHead);

  // The table starts without rows, and rebuildRows sets their number. The four columns are check
  // box, name, area and situation; cell() is called with these numbers, so reordering them means
  // changing rebuildRows and the column test in onListItemChanged.
  auto* list = new QTableWidget(0, 4, side);
  list->setObjectName(QStringLiteral("basesLista"));
  list->setHorizontalHeaderLabels({QString(), QStringLiteral("Denominação"),
                                   QStringLiteral("Área (ha)"), QStringLiteral("Situação")});
  list->verticalHeader()->hide();
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One whole row at a time, because the selected row stands for the single currentIndex of the
  // map pane. Marking several parcels is done with the check boxes instead.
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // This stops text editing only. The check boxes still answer to clicks, because they depend on
  // the item flags.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(false);
  list->setWordWrap(false);
  // The check column is fixed, area and situation take the width of their contents, and the name
  // stretches over what remains.
  list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  list->setColumnWidth(0, 28);
  list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  list->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  list->verticalHeader()->setDefaultSectionSize(24);
  // The same size as the pixmap from colourSquare, so the icons are drawn without scaling.
  list->setIconSize(QSize(10, 10));
  list->setStyleSheet(QStringLiteral("QTableWidget#basesLista::item{padding:2px 4px;}"));
  ctx->list = list;
  // With the 4 given to the details table, this splits spare height three to four: 700 pixels
  // become 300 for the list and 400 for the details.
  sideLayout->addWidget(list, 3);
  sideLayout->addSpacing(4);

  auto* focusHead = new QHBoxLayout;
  auto* focusTitle = new QLabel(QStringLiteral("IMÓVEL EM FOCO"), side);
  focusTitle->setObjectName(QStringLiteral("basesTitulo"));
  focusHead->addWidget(focusTitle);
  focusHead->addStretch();
  auto* focusState = new QLabel(side);
  focusState->setObjectName(QStringLiteral("basesFocoEstado"));
  // Forced instead of detected, so text set here is read as HTML; outside text has to be escaped
  // first.
  focusState->setTextFormat(Qt::RichText);
  ctx->focusState = focusState;
  focusHead->addWidget(focusState);
  sideLayout->addLayout(focusHead);
  auto* focus = new QTableWidget(0, 2, side);
  focus->setObjectName(QStringLiteral("basesFoco"));
  focus->horizontalHeader()->hide();
  focus->verticalHeader()->hide();
  focus->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The details are for reading only: no cell can be selected, edited or reached with the Tab key,
  // so the keyboard stays with the list or the map.
  focus->setSelectionMode(QAbstractItemView::NoSelection);
  focus->setFocusPolicy(Qt::NoFocus);
  focus->setWordWrap(true);
  // The labels keep 150 pixels and the values take the rest of the 470 wide column, where long
  // ones may wrap.
  focus->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  focus->setColumnWidth(0, 150);
  focus->horizontalHeader()->setStretchLastSection(true);
  focus->verticalHeader()->setDefaultSectionSize(22);
  ctx->focus = focus;
  sideLayout->addWidget(focus, 4);
  auto* empty = mutedLabel(
      QStringLiteral("Dê um duplo clique numa parcela no mapa (ou escolha na lista) para ver os "
                     "dados do imóvel."),
      QStringLiteral("color:%1;padding:18px;").arg(QLatin1String(pal.muted)), side);
  empty->setObjectName(QStringLiteral("basesFocoVazio"));
  // Wrapping is needed because the sentence is longer than the fixed width of the column.
  empty->setWordWrap(true);
  empty->setAlignment(Qt::AlignCenter);
  ctx->focusEmpty = empty;
  sideLayout->addWidget(empty);
  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  auto* page = new QPushButton(QStringLiteral("Acessar página do SIGEF"), side);
  page->setObjectName(QStringLiteral("sigefAcessarPagina"));
  page->setToolTip(
      QStringLiteral("Abre a parcela no site do SIGEF, no seu navegador; se ainda não estiver "
                     "logado, entre com o login gov.br"));
  auto* loadSigef = new QPushButton(QStringLiteral("Carregar SIGEF"), side);
  loadSigef->setObjectName(QStringLiteral("sigefCarregar"));
  loadSigef->setToolTip(
      QStringLiteral("Com o login feito no navegador: traz vértices, limites e confrontantes "
                     "(pela extensão Marvendo Conector), desenha a parcela e guarda memorial e "
                     "planta"));
  // This button has its own sheet, so the hover and disabled looks must be given here as well; the
  // disabled colours are those of the main button in the footer.
  loadSigef->setStyleSheet(
      QStringLiteral("QPushButton{background:%1;color:white;border:1px solid "
                     "#1b5e20;border-radius:3px;padding:6px 12px;font-weight:700;}"
                     "QPushButton:hover{background:#388e3c;}"
                     "QPushButton:disabled{background:%2;color:%3;border-color:%2;}")
          .arg(QLatin1String(pal.accent), QLatin1String(pal.disabledBg),
               QLatin1String(pal.disabledText)));
  auto* memorial = new QPushButton(QStringLiteral("Memorial SIGEF"), side);
  memorial->setObjectName(QStringLiteral("sigefMemorial"));
  auto* planta = new QPushButton(QStringLiteral("Planta SIGEF"), side);
  planta->setObjectName(QStringLiteral("sigefPlanta"));
  grid->addWidget(page, 0, 0);
  grid->addWidget(loadSigef, 0, 1);
  grid->addWidget(memorial, 1, 0);
  grid->addWidget(planta, 1, 1);
  // The four buttons are kept in ctx so that code outside this function can reach them when the
  // parcel in focus changes.
  ctx->pageButton = page;
  ctx->loadSigefButton = loadSigef;
  ctx->memorialButton = memorial;
  ctx->plantaButton = planta;
  sideLayout->addLayout(grid);
  // Starts empty and is filled later through ctx->focusNote.
  auto* note = mutedLabel(QString(), mutedSmall, side);
  note->setObjectName(QStringLiteral("basesFocoNota"));
  note->setWordWrap(true);
  ctx->focusNote = note;
  sideLayout->addWidget(note);
  // Stays null when the button is not created, which the wiring below tests before connecting it.
  QPushButton* extension = nullptr;
  // A missing setting counts as false, so the button is offered by default. The value is read once
  // while the window is built; a change shows the next time it is opened.
  if (!MrvdFile::settings()->value(QStringLiteral("SIGEF/extensaoInstalada"), false).toBool()) {
    extension = new QPushButton(QStringLiteral("Extensão do navegador..."), side);
    extension->setObjectName(QStringLiteral("sigefExtensao"));
    extension->setToolTip(
        QStringLiteral("Instalar o Marvendo Conector no Chrome/Edge: o Carregar SIGEF traz os "
                       "arquivos sem janelas de salvar"));
    sideLayout->addWidget(extension);
  }
  middle->addWidget(side);
  root->addLayout(middle, 1);

  // The footer.
  auto* footer = new QFrame(dlg);
  footer->setObjectName(QStringLiteral("basesRodape"));
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(10, 8, 10, 8);
  footerLayout->setSpacing(8);
  auto* status = new QLabel(footer);
  status->setObjectName(QStringLiteral("basesStatus"));
  // refreshSummary writes bold tags into this label, so it is always read as HTML. Text from
  // outside must be escaped before it goes in, as loadNextBase does with failure reasons.
  status->setTextFormat(Qt::RichText);
  status->setWordWrap(true);
  status->setStyleSheet(QStringLiteral("color:%1;").arg(QLatin1String(pal.text)));
  ctx->status = status;
  footerLayout->addWidget(status, 1);
  auto* clearMarksButton = new QPushButton(QStringLiteral("Limpar seleção"), footer);
  clearMarksButton->setObjectName(QStringLiteral("basesLimparSelecao"));
  footerLayout->addWidget(clearMarksButton);
  auto* close = new QPushButton(QStringLiteral("Fechar"), footer);
  footerLayout->addWidget(close);
  auto* insert = handButton(QStringLiteral("Inserir no Desenho"), footer);
  insert->setObjectName(QStringLiteral("basesPrimario"));
  insert->setToolTip(QStringLiteral("Insere no desenho os perímetros marcados"));
  insert->setMinimumWidth(170);
  // Nothing is marked at the start; refreshSummary enables the button once at least one parcel is
  // marked.
  insert->setEnabled(false);
  ctx->insertButton = insert;
  footerLayout->addWidget(insert);
  root->addWidget(footer);

  // The wiring.
  QObject::connect(load, &QPushButton::clicked, dlg, [ctx] { loadMarkedBases(ctx); });
  // These lambdas hold ctx strongly, and the connections end when the dialog is destroyed, which
  // releases it. Passing the dialog as context object is what ties them to its life.
  QObject::connect(clear, &QPushButton::clicked, dlg, [ctx] { clearLoadedBases(ctx); });
  QObject::connect(sat, &QToolButton::clicked, dlg,
                   [ctx] { switchBackground(ctx, Croqui::EsriImagery); });
  QObject::connect(streets, &QToolButton::clicked, dlg,
                   [ctx] { switchBackground(ctx, Croqui::EsriStreets); });
  // The widget's callbacks live in the widget: they hold the context weakly.
  const std::weak_ptr<BasesContext> weak = ctx;
  // Marking on the map and marking in the list meet here: both end in a full refresh of the rows
  // and the footer. If the context is already gone, lock() gives null and the call does nothing.
  preview->onSelectionChanged = [weak] {
    if (auto c = weak.lock()) refreshParcelList(c);
  };
  preview->onParcelClicked = [weak](int i) {
    if (auto c = weak.lock()) showParcelInFocus(c, i);
  };
  // The polygon passed in is not used, because showParcelInFocus works with an index; the current
  // one is taken from the pane.
  preview->onParcelActivated = [weak](const SelectablePolygon&) {
    if (auto c = weak.lock())
      if (c->preview) showParcelInFocus(c, c->preview->currentIndex);
  };
  // The pane removes the parcels itself and passes only their number, which may be zero when none
  // was marked.
  preview->onParcelsRemoved = [weak](int n) {
    if (auto c = weak.lock()) onParcelsRemoved(c, n);
  };
  // Fires for changes made by the user. The ones rebuildRows makes are silenced by its signal
  // blocker, so a refresh does not come back here as a click.
  QObject::connect(list, &QTableWidget::itemChanged, dlg, [ctx](QTableWidgetItem* item) {
    if (item) onListItemChanged(ctx, item->row(), item->column());
  });
  // Moving with the arrow keys counts as well as clicking, so the map and the details follow the
  // keyboard. Only the new row is used.
  QObject::connect(list, &QTableWidget::currentCellChanged, dlg,
                   [ctx](int row, int, int, int) { onListCurrentCellChanged(ctx, row); });
  // Runs at each change of the text. Unchanged rows are recognised in rebuildRows, so typing
  // mostly hides and shows rows without filling them again.
  QObject::connect(filter, &QLineEdit::textChanged, dlg, [ctx] { refreshParcelList(ctx); });
  QObject::connect(clearMarksButton, &QPushButton::clicked, dlg, [ctx] { clearMarks(ctx); });
  QObject::connect(page, &QPushButton::clicked, dlg, [ctx] { openParcelPage(ctx); });
  QObject::connect(loadSigef, &QPushButton::clicked, dlg, [ctx] { loadFocusedFromSigef(ctx); });
  QObject::connect(memorial, &QPushButton::clicked, dlg, [ctx] { openParcelMemorial(ctx); });
  QObject::connect(planta, &QPushButton::clicked, dlg, [ctx] { openParcelPlanta(ctx); });
  if (extension) {
    // This action needs only the main window, so it watches that pointer instead of holding the
    // context.
    QPointer<MainWindow> guard(main);
    QObject::connect(extension, &QPushButton::clicked, dlg, [guard] {
      if (guard) guard->instalarExtensaoNavegador();
    });
  }
  QObject::connect(insert, &QPushButton::clicked, dlg, [ctx] { insertChosenParcels(ctx); });
  // Closing is enough to free everything here, because the dialog deletes itself on close.
  QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::close);

  // Puts the details area in its state for no parcel, which -1 stands for. It comes after the
  // focus table, its labels and the buttons exist.
  showParcelInFocus(ctx, -1);
  // As a child of the dialog the timer stops when the window is destroyed, so no separate stop is
  // needed. It polls once a second for as long as the window exists, whether or not a parcel is in
  // focus.
  auto* timer = new QTimer(dlg);
  timer->setObjectName(QStringLiteral("basesDocumentos"));
  timer->setInterval(1000);
  QObject::connect(timer, &QTimer::timeout, dlg, [ctx] { pollParcelDocuments(ctx); });
  timer->start();
  // The list is still empty and the badge already reads 0, so only the footer needs its first
  // text.
  refreshSummary(ctx);

  // Called once the two background buttons and the notice are in ctx, and in agreement with the
  // button checked above.
  switchBackground(ctx, Croqui::EsriImagery);
  // Not modal: the call returns at once and the drawing stays usable. From here on the context is
  // kept alive by the connections.
  dlg->show();
  // Asked for after the window is shown, so that the drawing canvas is the last to request the
  // keyboard focus.
  if (ctx->canvas) ctx->canvas->setFocus();
}
