// The window's toolbars: the fixed main bar, the properties bar, the background-image bar,
// four movable palettes, the georeferencing bar that shares the menu's step actions, and
// the vertical drawing bar. Every themed icon is repainted from `themedActions`.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

#include "canvas/CadCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"

namespace {

using Run = void (MainWindow::*)();
using Call = void (*)(MainWindow&);

// Builds the window's toolbars from a table of button rows and keeps their icons in the theme's
// colour. buildToolbars creates the bars, and its fill step picks the rows whose bar name equals
// the bar's object name, so the name must be set before filling. Actions made there, and the
// georeferencing steps shared with the menu, are entered with their icon names in themedActions.
// refreshToolbarIconColors walks that list to repaint them, once at the end of the build and again
// whenever it is called. The order in which bars and breaks are added decides the rows on screen.
struct Button {
  const char* bar;
  const char* text;  // null: a separator
  // Name passed to icon() and kept in themedActions, so the same drawing can be made again in
  // another colour.
  const char* icon = nullptr;
  // Used for members that take no arguments, which connect accepts directly. When it is null, call
  // is tried; if a row set both, run would win.
  Run run = nullptr;
  // For actions that need arguments or the active canvas, such as saving, which passes the canvas
  // and a flag. It is a plain function pointer, so a lambda in the table must not capture.
  Call call = nullptr;
  // UnknownKey means no shortcut. Another value brings in the platform's whole list of bindings
  // for that key, not one fixed combination.
  QKeySequence::StandardKey key = QKeySequence::UnknownKey;
};

// The canvas operation is a template argument, so each use yields its own plain function that fits
// Button::call. The canvas is looked up at the moment of the click, and without one the click does
// nothing.
template <void (CadCanvas::*Op)()>
void onActive(MainWindow& w) {
  if (CadCanvas* c = w.canvas()) (c->*Op)();
}

// In the order the buttons appear, bar by bar.
const Button kButtons[] = {
    {"mainToolbar", "Novo", "new", &MainWindow::newDrawing},
    {"mainToolbar", "Abrir", "open", &MainWindow::openDrawing},
    {"mainToolbar", "Salvar", "save", nullptr,
     [](MainWindow& w) { w.saveDrawing(w.canvas(), false); }},
    {"mainToolbar", "Imprimir", "print", &MainWindow::activatePrint},
    {"mainToolbar", nullptr},
    {"mainToolbar", "Zoom in", "zoom", nullptr, &onActive<&CadCanvas::zoomIn>},
    {"mainToolbar", "Zoom out", "zoomout", nullptr, &onActive<&CadCanvas::zoomOut>},
    {"mainToolbar", "Zoom extensão", "extents", nullptr, &onActive<&CadCanvas::zoomExtents>},
    {"mainToolbar", nullptr},
    {"mainToolbar",
     "Copiar para a área de transferência — Ctrl+C, pra colar em outro desenho; diferente do "
     "Copiar da barra lateral",
     "copy", &MainWindow::copySelectionToClipboard, nullptr, QKeySequence::Copy},
    {"mainToolbar", "Colar da área de transferência — Ctrl+V", "paste", &MainWindow::pasteClipboard,
     nullptr, QKeySequence::Paste},
    {"mainToolbar", nullptr},
    {"mainToolbar", "Desfazer", "undo", nullptr, &onActive<&CadCanvas::stepBackOrUndo>},
    {"mainToolbar", "Refazer", "redo", nullptr, &onActive<&CadCanvas::redo>},
    {"mainToolbar", "Propriedades — seleção por tipo/camada/cor", "properties",
     &MainWindow::activateFeatureProperties},
    {"mainToolbar", nullptr},
    {"mainToolbar", "Dividir Tela", "splitscreen", &MainWindow::arrangeSideBySide},
    {"mainToolbar", "Enviar para Frente", "bringfront", &MainWindow::bringSelectionToFront},
    {"mainToolbar", "Enviar para Trás", "sendback", &MainWindow::sendSelectionToBack},

    {"formatPalette", "Estilo do Ponto...", "pointstyle", &MainWindow::openPointStyleDialog},
    {"formatPalette",
     "Pincel Objetos — copia cor, espessura e camada de um objeto para outros; opcional: tipo de "
     "linha e altura do "
     "texto",
     "matchobject", &MainWindow::activateMatchObject},
    {"formatPalette", "Pincel Pontos — copia o estilo de um ponto para outros, sem mudar nome/cota",
     "matchpoint", &MainWindow::activateMatchPoint},
    {"formatPalette", nullptr},
    {"formatPalette", "Enviar para Frente", "bringfront", &MainWindow::bringSelectionToFront},
    {"formatPalette", "Enviar para Trás", "sendback", &MainWindow::sendSelectionToBack},

    {"toolsPalette", "Gerar Tabela", "table", &MainWindow::generateTable},
    {"toolsPalette", "Importar Pontos", "importpoints", &MainWindow::importPoints},
    {"toolsPalette", "Criar Pontos", "createpoints", &MainWindow::activateCreatePoints},
    {"toolsPalette", "Conversor de Coordenadas...", "coordconvert",
     &MainWindow::openCoordinateConverter},
    {"toolsPalette", "Bloco de Identificação", "infoblock", &MainWindow::activateInfoBlock},
    {"toolsPalette", "Desmembrar Área", "desmembrar", &MainWindow::activateDesmembrarArea},
    {"toolsPalette",
     "Curvas de Nível — gera as curvas mestras e intermediárias a partir dos pontos com cota · CN",
     "curvasnivel", &MainWindow::activateMdtCurvas},
    {"toolsPalette",
     "Pontos com Cota das Curvas de Nível — a cota de cada curva importada de DXF, SHP ou do texto "
     "de cota vira "
     "pontos para o MDT",
     "curvaspontos", &MainWindow::contourPoints},
    {"toolsPalette",
     "Pontos com Cota do MDE / DEM — o modelo de elevação do drone em GeoTIFF vira uma malha de "
     "pontos com cota",
     "mdepontos", &MainWindow::demPoints},
    {"toolsPalette", nullptr},
    {"toolsPalette", "Limpar Desenho...", "purge", &MainWindow::activatePurge},

    {"insertPalette", "Inserir Carimbo", "insertcarimbo", &MainWindow::activateInsertCarimbo},
    {"insertPalette", "Inserir Malha", "insertmalha", &MainWindow::activateInsertMalha},
    {"insertPalette", "Inserir Croqui", "croqui", &MainWindow::activateCroqui},
    {"insertPalette", "Cotar — azimute/distância/rumo em cada lado do perímetro e área no meio",
     "cotar", &MainWindow::activateCotar},
    {"insertPalette",
     "Inserir Símbolo — setas em todas as direções e outros símbolos, na cor escolhida", "symbol",
     &MainWindow::activateInsertSymbol},

    {"importExportPalette", "Importar KML", "kmlimport", &MainWindow::importKml},
    {"importExportPalette", "Exportar KML", "kmlexport", &MainWindow::exportKml},
    {"importExportPalette", "Exportar TXT para Locação", "txtexport",
     &MainWindow::exportLocacaoTxt},
    {"importExportPalette", nullptr},
    {"importExportPalette", "Importar Estação Total", "estacaototal",
     &MainWindow::importEstacaoTotal},
    {"importExportPalette", "Importar Bases", "importbases", &MainWindow::importBaseSigef},
    {"importExportPalette", nullptr},
    {"importExportPalette",
     "Matrícula — tabela De/Para/Azimute ou Rumo/Distância, importar e exportar", "exportmatricula",
     &MainWindow::exportTraverseDigitacao},
    {"importExportPalette", nullptr},
    {"importExportPalette",
     "Converter imagem para GeoTIFF — ECW, JP2 ou TIF/JPG com .aux → GeoTIFF que abre no Windows e "
     "no Mac",
     "converterimagem", &MainWindow::converterImagem},

    {"drawToolbar", "Polilinha", "pl", &MainWindow::activatePolyline},
    {"drawToolbar", "Retângulo", "retangulo", &MainWindow::activateRectangle},
    {"drawToolbar", "Mover", "move", &MainWindow::activateMove},
    {"drawToolbar", "Medir", "ruler", &MainWindow::activateMeasure},
    {"drawToolbar", "Copiar", "copyco", &MainWindow::activateCopy},
    {"drawToolbar", "Rotacionar", "rotate", &MainWindow::activateRotate},
    {"drawToolbar", "Estender", "extend", &MainWindow::activateExtend},
    {"drawToolbar", "Alongar", "lengthen", &MainWindow::activateLengthen},
    {"drawToolbar", "Escala", "scale", &MainWindow::activateScale},
    {"drawToolbar", "Texto", "text", &MainWindow::activateText},
    {"drawToolbar", "Hachura", "hatch", &MainWindow::activateHatch},
    {"drawToolbar", "Aparar", "trim", &MainWindow::activateTrim},
    {"drawToolbar", "Cortar Ponta", "cuttip", &MainWindow::activateCutTip},
    {"drawToolbar", "Contorno", "boundary", &MainWindow::activateBoundary},
    {"drawToolbar", "Fechar Polilinha", "closepolyline", &MainWindow::activateClosePolyline},
    {"drawToolbar", "Offset", "offset", &MainWindow::activateOffset},
    {"drawToolbar", "Juntar", "join", &MainWindow::activateJoin},
    {"drawToolbar", "Explodir", "explode", &MainWindow::activateExplode},
    {"drawToolbar", nullptr},
    {"drawToolbar", "Inserir Vértice — clique em cima da linha para criar um vértice novo ali",
     "vertexadd", &MainWindow::activateInsertVertex},
    {"drawToolbar", "Remover Vértice — clique no vértice da linha para tirá-lo", "vertexdel",
     &MainWindow::activateRemoveVertex},
};

// Starting colour for icons while the bars are built, the same as the dark theme's. The repaint
// that ends buildToolbars replaces it when the light theme is on.
const QColor kFirstIconColor(QStringLiteral("#aab3bc"));

// Adds an action to the bar and enters it in the repaint registry. The tooltip is set explicitly
// because the one Qt derives from the text drops a trailing "...", as in "Limpar Desenho...". The
// registry's QPointer does not own the action and reads null once it is destroyed.
QAction* tool(QToolBar* bar, const QString& iconName, const QString& text,
              QList<QPair<QPointer<QAction>, QString>>* registry) {
  QAction* a = bar->addAction(icon(iconName, kFirstIconColor), text);
  a->setToolTip(text);
  registry->append({a, iconName});
  return a;
}

}  // namespace

void MainWindow::buildToolbars() {
  auto fill = [this](QToolBar* bar) {
    const QByteArray name = bar->objectName().toUtf8();
    for (const Button& b : kButtons) {
      // QByteArray against a C string compares the characters, not the addresses. A row whose bar
      // name matches no filled bar is skipped without notice, so a new bar needs the same spelling
      // here and in the table.
      if (name != b.bar) continue;
      // A row without text has no icon or handler either, so it must be dealt with before those
      // fields are read.
      if (!b.text) {
        bar->addSeparator();
        continue;
      }
      QAction* a = tool(bar, QString::fromUtf8(b.icon), QString::fromUtf8(b.text), &themedActions);
      if (b.key != QKeySequence::UnknownKey) a->setShortcuts(b.key);
      if (b.run)
        connect(a, &QAction::triggered, this, b.run);
      else if (Call call = b.call)
        connect(a, &QAction::triggered, this, [this, call] { call(*this); });
    }
  };
  // Adds the bar to the window at once, so the order of the calls is the order on screen. The
  // object name also identifies the bar if QMainWindow saves or restores its layout.
  auto fixedBar = [this](const QString& title, const QString& name, Qt::ToolBarArea area,
                         int iconSize) {
    auto* bar = new QToolBar(title, this);
    addToolBar(area, bar);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(iconSize, iconSize));
    return bar;
  };
  // Unlike fixedBar, this does not place the bar: the caller adds it when its turn in the row
  // comes, which is what lets the background-image bar go to either of two rows.
  auto palette = [this](const QString& title, const QString& name, int iconSize = 24) {
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(name);
    bar->setWindowTitle(title);
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setIconSize(QSize(iconSize, iconSize));
    bar->setProperty("compactPalette", true);
    return bar;
  };

  fill(
      fixedBar(QStringLiteral("Principal"), QStringLiteral("mainToolbar"), Qt::TopToolBarArea, 18));

  // The break starts a new row under the main bar; without it the properties bar would continue on
  // the same line.
  addToolBarBreak(Qt::TopToolBarArea);
  QToolBar* properties = fixedBar(QStringLiteral("Camada e Estilo"),
                                  QStringLiteral("propertiesToolbar"), Qt::TopToolBarArea, 18);
  buildPropertiesToolbar(properties);

  imagemFundoBar = palette(QStringLiteral("Imagem de fundo"), QStringLiteral("imagemFundoBar"), 26);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // From 1700 logical pixels of free width the background-image bar shares the row of the
  // properties bar; at 1699, or with no screen reported, it waits for the palettes' row. Scaling
  // counts: 2560 physical pixels at 200% are 1280 here.
  if (screen && screen->availableGeometry().width() > 1699) {
    addToolBar(Qt::TopToolBarArea, imagemFundoBar);
    imagemFundoSegundaLinha = true;
  }
  // Hidden explicitly, because a child widget that was never hidden appears together with its
  // window.
  imagemFundoBar->hide();

  addToolBarBreak(Qt::TopToolBarArea);
  // These share one row, left to right in list order. The second name of each pair must match the
  // bar column of kButtons, or the palette comes up empty.
  for (const auto& [title, name] :
       {std::pair{"Formatar", "formatPalette"}, std::pair{"Ferramentas", "toolsPalette"},
        std::pair{"Inserir", "insertPalette"},
        std::pair{"Importar/Exportar", "importExportPalette"}}) {
    QToolBar* bar = palette(QString::fromUtf8(title), QString::fromUtf8(name));
    fill(bar);
    addToolBar(Qt::TopToolBarArea, bar);
  }

  QToolBar* georref =
      palette(QStringLiteral("Georreferenciamento"), QStringLiteral("georrefToolbar"));
  // A null entry stands for a separator. The list has to be filled before buildToolbars runs, and
  // each step must carry its icon name in its data.
  for (QAction* step : std::as_const(georrefActions)) {
    if (!step) {
      georref->addSeparator();
      continue;
    }
    const QString name = step->data().toString();
    step->setIcon(icon(name, kFirstIconColor));
    // The same action object sits in the menu and in the bar, so its enabled state, checked state
    // and icon change in both places. Because it is not created by tool(), it is registered for
    // repainting by hand.
    georref->addAction(step);
    themedActions.append({step, name});
  }
  addToolBar(Qt::TopToolBarArea, georref);

  // The other half of the width decision: a bar not yet placed goes in here, after the
  // georeferencing bar, and is hidden again.
  if (!imagemFundoSegundaLinha) {
    addToolBar(Qt::TopToolBarArea, imagemFundoBar);
    imagemFundoBar->hide();
  }
  // Runs once the event loop takes over, after this method has returned and the remaining bar is
  // in place. With this as context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { atualizarBarraImagemFundo(); });

  fill(fixedBar(QStringLiteral("Desenho"), QStringLiteral("drawToolbar"), Qt::LeftToolBarArea, 23));
  // Must come after the bars are filled, since it repaints what themedActions holds at that
  // moment.
  refreshToolbarIconColors();
}

void MainWindow::refreshToolbarIconColors() {
  const QColor color(darkTheme ? QStringLiteral("#aab3bc") : QStringLiteral("#454b52"));
  // Entries of destroyed actions stay in the list as null pointers and are passed over.
  for (const auto& [action, name] : std::as_const(themedActions))
    if (action) action->setIcon(icon(name, color));
  refreshColorButtonForSelection();
  refreshLineStyleButtonsForSelection();
  // Repainted through their own pointers rather than the registry; the tests let a repaint pass
  // while either button is absent.
  if (addButton) addButton->setIcon(icon(QStringLiteral("plus"), color));
  if (removeButton) removeButton->setIcon(icon(QStringLiteral("minus"), color));
}
