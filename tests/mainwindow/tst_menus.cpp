// The menu bar and the toolbars of the real window, entry by entry, the window-wide undo,
// the floating bars submenu, menu paths and the icons of the menu entries.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "help/PergunteMarvendo.h"
#include "mainwindow/IconSet.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Looks the action up by address, not by text, because several actions share a text such as
// "Desfazer". An action that has no pair gives an empty name, which `entries` writes as an empty
// last field; a lost icon therefore shows up as a plain difference in the compared list.
QString iconNameOf(const MainWindow& w, const QAction* a) {
  for (const auto& [action, name] : w.themedActions)
    if (action == a) return name;
  return QString();
}

// One line per entry: text | shortcuts | object name | icon name, "---" for a separator and
// "text >" for a submenu.
QStringList entries(const MainWindow& w, const QList<QAction*>& actions) {
  QStringList out;
  for (const QAction* a : actions) {
    if (a->isSeparator()) {
      out << QStringLiteral("---");
      continue;
    }
    // Every shortcut counts, joined by commas without blanks. An action without keys or object
    // name leaves those fields empty but keeps their bars, as in "Sair |  |  | sair".
    QStringList keys;
    for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::PortableText);
    // The five strings go into one arg() call, which fills all the places in a single pass. With
    // chained calls, a text that itself held something like %3 would be filled in again.
    out << QStringLiteral("%1%2 | %3 | %4 | %5")
               .arg(a->text(), a->menu() ? QStringLiteral(" >") : QString(),
                    keys.join(QLatin1Char(',')), a->objectName(), iconNameOf(w, a));
  }
  return out;
}

// The platform's bindings of a standard key, as `entries` writes them.
QString standard(QKeySequence::StandardKey key) {
  QStringList keys;
  for (const QKeySequence& k : QKeySequence::keyBindings(key))
    keys << k.toString(QKeySequence::PortableText);
  return keys.join(QLatin1Char(','));
}

// The platform's bindings and, when they lack it, the key the glossary names.
QString withOwn(QKeySequence::StandardKey key, const QString& own) {
  const QString keys = standard(key);
  // Compares whole keys after the split, so a longer combination that merely contains `own` does
  // not count. With `own` "Ctrl+Y": "Ctrl+Y,Alt+Z" stays as it is, "Ctrl+Shift+Z" becomes
  // "Ctrl+Shift+Z,Ctrl+Y", and an empty list becomes "Ctrl+Y" without a leading comma.
  if (keys.split(QLatin1Char(',')).contains(own)) return keys;
  return keys.isEmpty() ? own : keys + QLatin1Char(',') + own;
}

// The first eighteen entries of the "Desenho" menu, which the drawing toolbar repeats.
const QStringList kDrawingCommands{"Polilinha |  |  | pl",
                                   "Retângulo |  |  | retangulo",
                                   "Mover |  |  | move",
                                   "Medir |  |  | ruler",
                                   "Copiar |  |  | copyco",
                                   "Rotacionar |  |  | rotate",
                                   "Estender |  |  | extend",
                                   "Alongar |  |  | lengthen",
                                   "Escala |  |  | scale",
                                   "Texto |  |  | text",
                                   "Hachura |  |  | hatch",
                                   "Aparar |  |  | trim",
                                   "Cortar Ponta |  |  | cuttip",
                                   "Contorno |  |  | boundary",
                                   "Fechar Polilinha |  |  | closepolyline",
                                   "Offset |  |  | offset",
                                   "Juntar |  |  | join",
                                   "Explodir |  |  | explode"};

// Matches the full title, case and accents included. Gives null both for an unknown title and for
// an entry of the bar that opens no menu. Most callers use the result directly, relying on the
// titles that initTestCase has compared.
QMenu* topMenu(const MainWindow& w, const QString& title) {
  for (QAction* a : w.menuBar()->actions())
    if (a->text() == title) return a->menu();
  return nullptr;
}

}  // namespace

// The tests share one window and run in the order of the slots below, so what one leaves behind is
// what the next one finds. Those that add a menu or a bar, disable an entry or change the theme
// put it back before they end. The lists of menus and toolbars are compared as text made by
// `entries`; the later tests press keys, trigger actions and follow menu paths. Only
// canvasButtonsWithoutDrawing builds a second window, because it closes every drawing.
class TstMenus : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void menus_data();
  void menus();
  void tipsAndContexts();
  void windowUndoRedo();
  void georrefActionsShared();
  void toolbars_data();
  void toolbars();
  void toolbarPlacement();
  void backgroundBarRowByScreenWidth_data();
  void backgroundBarRowByScreenWidth();
  void floatingBars();
  void undoStepsBackFirst();
  void saveAsKey();
  void questionKeyFromAnyWindow();
  void canvasButtonsWithoutDrawing();
  void menuPaths_data();
  void menuPaths();
  void triggerByPath();
  void menuIcons();
  void themeRepaintsEveryIcon();

 private:
  // Made in initTestCase and freed with the test object. QTEST_MAIN creates that object after the
  // application, so the window is gone before the QApplication is.
  std::unique_ptr<MainWindow> w;
};

// Qt Test runs this before the other slots and skips them all when a check here fails, which is
// why they use `w` without testing it. The titles are compared first because `topMenu` finds the
// menus by them.
void TstMenus::initTestCase() {
  w = WindowTest::makeWindow();
  QVERIFY(w);
  QStringList titles;
  for (QAction* a : w->menuBar()->actions()) titles << a->text();
  QCOMPARE(titles,
           (QStringList{"Arquivo", "Editar", "Exibir", "Desenho", "Inserir", "Formatar",
                        "Ferramentas", "Importar/Exportar", "Georreferenciamento", "Suporte"}));
}

void TstMenus::menus_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QStringList>("expected");
  // New, Open and Save must carry exactly the platform's keys, so the expected text is built at
  // run time. "Salvar como..." also accepts the platform's keys but must include Ctrl+Shift+S,
  // since some desktops bind nothing to it. Ctrl+P is written out and must be the only key of its
  // entry.
  QTest::newRow("Arquivo") << "Arquivo"
                           << QStringList{
                                  "Novo | " + standard(QKeySequence::New) + " |  | new",
                                  "Abrir... | " + standard(QKeySequence::Open) + " |  | open",
                                  "Abrir recentes > |  |  | recent",
                                  "---",
                                  "Salvar | " + standard(QKeySequence::Save) + " |  | save",
                                  "Salvar como... | " +
                                      withOwn(QKeySequence::SaveAs, "Ctrl+Shift+S") +
                                      " |  | saveas",
                                  "---",
                                  "Imprimir... | Ctrl+P |  | print",
                                  "Assinar PDF... |  |  | assinarpdf",
                                  "---",
                                  "Sair |  |  | sair"};
  QTest::newRow("Editar") << "Editar" << QStringList{"Propriedades... |  |  | properties"};
  QTest::newRow("Exibir") << "Exibir"
                          << QStringList{"Aparência... |  |  | aparencia", "---",
                                         "Dividir Tela |  |  | splitscreen", "---",
                                         "Barras Flutuantes > |  |  | barras"};
  // The eighteen shared commands, a separator and two vertex commands make 21 lines. The
  // drawToolbar row starts from the same list, so a new or renamed drawing command has to change
  // in the menu and on the bar together; only the vertex commands have longer texts there.
  QTest::newRow("Desenho") << "Desenho"
                           << kDrawingCommands + QStringList{"---",
                                                             "Inserir Vértice |  |  | vertexadd",
                                                             "Remover Vértice |  |  | vertexdel"};
  QTest::newRow("Inserir") << "Inserir"
                           << QStringList{"Inserir Carimbo |  |  | insertcarimbo",
                                          "Inserir Malha |  |  | insertmalha",
                                          "Inserir Croqui |  |  | croqui", "Cotar |  |  | cotar",
                                          "Inserir Símbolo |  |  | symbol"};
  QTest::newRow("Formatar") << "Formatar"
                            << QStringList{"Estilo do Ponto... |  |  | pointstyle",
                                           "Pincel Objetos |  | pincelObjetosAction | matchobject",
                                           "Pincel Pontos |  |  | matchpoint",
                                           "---",
                                           "Enviar para Frente |  |  | bringfront",
                                           "Enviar para Trás |  |  | sendback"};
  QTest::newRow("Ferramentas")
      << "Ferramentas"
      << QStringList{
             "Gerar Tabela |  |  | table",
             "Importar Pontos |  |  | importpoints",
             "Criar Pontos |  |  | createpoints",
             "Conversor de Coordenadas... |  |  | coordconvert",
             "Bloco de Identificação |  |  | infoblock",
             "Desmembrar Área |  |  | desmembrar",
             "Curvas de Nível... |  | mdtCurvasAction | curvasnivel",
             "Pontos com Cota das Curvas de Nível... |  | curvasPontosAction | curvaspontos",
             "Pontos com Cota do MDE / DEM... |  | mdePontosAction | mdepontos",
             "---",
             "Limpar Desenho... |  |  | purge"};
  QTest::newRow("Importar/Exportar")
      << "Importar/Exportar"
      << QStringList{
             "Importar KML |  |  | kmlimport",
             "Exportar KML |  |  | kmlexport",
             "Exportar TXT para Locação |  |  | txtexport",
             "---",
             "Importar Estação Total |  | importEstacaoTotalAction | estacaototal",
             "Importar Bases |  |  | importbases",
             "---",
             "Matrícula... |  |  | importmatricula",
             "---",
             "Converter imagem para GeoTIFF... |  | converterImagemAction | converterimagem"};
  QTest::newRow("Georreferenciamento")
      << "Georreferenciamento"
      << QStringList{"Perímetro Inteligente |  |  | perimetrointeligente",
                     "Importar Pontos |  |  | importpoints",
                     "Criar Pontos |  |  | createpoints",
                     "Importar SIGEF |  |  | importsigef",
                     "---",
                     "Pontuação Individual |  |  | pointindividual",
                     "Pontuação Automática |  |  | pointauto",
                     "Controle de Pontuação |  |  | pointcontrol",
                     "Checklist Peças Técnicas |  |  | checklist",
                     "---",
                     "Inserir Proprietários |  |  | insertproprietarios",
                     "Inserir Confrontantes |  |  | insertconfrontantes",
                     "Memorial Descritivo |  |  | memorial",
                     "Planilha SIGEF |  |  | planilhasigef",
                     "Gerar Anuências |  |  | anuencia",
                     "Gerar Requerimento CRI |  |  | requerimento",
                     "Assinar PDF |  |  | assinarpdf",
                     "---",
                     "Parede SIGEF |  |  | wallsigef",
                     "Retorno Tabela SIGEF |  |  | retornotabela",
                     "Retorno Mapa SIGEF |  |  | retornomapa"};
  QTest::newRow("Suporte")
      << "Suporte"
      << QStringList{"Pergunte ao Marvendo... | F1 | pergunteAction | glossario",
                     "Glossário de Comandos... | Shift+F1 |  | glossario",
                     "Fale Conosco... |  |  | contato",
                     "Extensão do Navegador SIGEF... |  | extensaoNavegador | extensao",
                     "---",
                     "Abrir Log de Diagnóstico... |  |  | diaglog"};
}

void TstMenus::menus() {
  QFETCH(QString, menu);
  QMenu* m = topMenu(*w, menu);
  QVERIFY(m);
  // Compares the whole list with the "expected" column of the current row, so order, separators
  // and the number of entries count as much as the texts.
  QTEST(entries(*w, m->actions()), "expected");
  for (QAction* a : m->actions()) {
    QVERIFY2(!a->isCheckable() && a->isEnabled(), qPrintable(a->text()));
    // Asks for the state in effect: the action's own setting, or the application's default when it
    // has none. Some platforms hide menu icons by default, so an entry can have an icon and still
    // not show it.
    if (!a->isSeparator()) QVERIFY2(a->isIconVisibleInMenu(), qPrintable(a->text()));
  }
}

void TstMenus::tipsAndContexts() {
  // The text must be given in full, with its ellipsis, and the first match wins. Submenus are not
  // searched.
  auto find = [this](const QString& menu, const QString& text) -> QAction* {
    for (QAction* a : topMenu(*w, menu)->actions())
      if (a->text() == text) return a;
    return nullptr;
  };
  QCOMPARE(find("Arquivo", "Assinar PDF...")->toolTip(),
           QStringLiteral("Assina PDFs com o certificado digital (memorial do SIGEF, ART, laudo, "
                          "contrato) e confere "
                          "assinaturas"));
  QCOMPARE(find("Importar/Exportar", "Exportar TXT para Locação")->toolTip(),
           QStringLiteral("Vértices de uma polilinha fechada em TXT (nome,N,E,altitude,sigmas) "
                          "para locação na coletora"));
  QCOMPARE(find("Importar/Exportar", "Importar Estação Total")->toolTip(),
           QStringLiteral("Dados brutos da estação total (Topcon GTS .m21/.gt7): caderneta, "
                          "conferências e cálculo das "
                          "irradiações"));
  QCOMPARE(
      find("Importar/Exportar", "Converter imagem para GeoTIFF...")->toolTip(),
      QStringLiteral(
          "ECW, JP2 ou TIF/JPG com .aux → GeoTIFF aberto, que abre igual no Windows e no Mac"));
  QAction* ask = find("Suporte", "Pergunte ao Marvendo...");
  // The application context lets F1 work while another window of the program is active, which
  // questionKeyFromAnyWindow tries out. The glossary's Shift+F1 has the window context and answers
  // only in the main window.
  QCOMPARE(ask->shortcutContext(), Qt::ApplicationShortcut);
  QCOMPARE(ask->statusTip(),
           QStringLiteral(
               "Pergunte ao Marvendo — escreva a dúvida (\"como gero a planilha do SIGEF\") "
               "e veja o passo a passo e o botão de cada ferramenta; sem internet, sem custo"));
  QCOMPARE(find("Suporte", "Glossário de Comandos...")->shortcutContext(), Qt::WindowShortcut);
}

void TstMenus::windowUndoRedo() {
  QStringList onWindow;
  // These are the actions added to the window itself, not those of its bars. The buttons of the
  // main toolbar have the same texts but no keys, as the mainToolbar row shows; if both held
  // Ctrl+Z, Qt would find the shortcut ambiguous and trigger neither.
  for (QAction* a : w->actions()) {
    if (a->text() != QLatin1String("Desfazer") && a->text() != QLatin1String("Refazer")) continue;
    QStringList keys;
    for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::PortableText);
    onWindow << a->text() + QStringLiteral(" | ") + keys.join(QLatin1Char(','));
    QVERIFY(a->associatedObjects().size() == 1);  // the window only: no menu shows it
  }
  QVERIFY(standard(QKeySequence::Undo).startsWith(QLatin1String("Ctrl+Z")));
  // Redo also takes the glossary's Ctrl+Y where the desktop's keys do not hold it.
  QCOMPARE(onWindow, (QStringList{"Desfazer | " + standard(QKeySequence::Undo),
                                  "Refazer | " + withOwn(QKeySequence::Redo, "Ctrl+Y")}));
}

void TstMenus::georrefActionsShared() {
  // The list has one place for each line of the menu, and a null marks a separator. The places are
  // counted from 1 below, so "5", "10" and "18" are the indexes 4, 9 and 17.
  QCOMPARE(w->georrefActions.size(), 21);
  QStringList nulls;
  for (int i = 0; i < w->georrefActions.size(); ++i)
    if (!w->georrefActions[i]) nulls << QString::number(i + 1);
  QCOMPARE(nulls, (QStringList{"5", "10", "18"}));
  QStringList tips;
  // The tips come out in list order, so "Importar SIGEF" is expected before "Planilha SIGEF". The
  // first has just its name as tip, the second a longer explanation.
  for (QAction* a : std::as_const(w->georrefActions))
    if (a && (a->text() == QLatin1String("Importar SIGEF") ||
              a->text() == QLatin1String("Planilha SIGEF")))
      tips << a->toolTip();
  QCOMPARE(
      tips,
      (QStringList{
          "Importar SIGEF",
          "Planilha SIGEF — clique no perímetro; gera a Tabela Perímetro - SIGEF para exportar a "
          "planilha ODS"}));
  auto* bar = w->findChild<QToolBar*>(QStringLiteral("georrefToolbar"));
  QVERIFY(bar);
  const QList<QAction*> onBar = bar->actions();
  QCOMPARE(onBar.size(), w->georrefActions.size());
  QList<QAction*> menu = topMenu(*w, QStringLiteral("Georreferenciamento"))->actions();
  // One index walks the list, the bar and the menu together. The bar's length is checked just
  // above; the menu's 21 lines are held by its row in menus_data.
  for (int i = 0; i < onBar.size(); ++i) {
    if (!w->georrefActions[i]) {
      // The list holds no action for a separator, so the bar and the menu can only be asked
      // whether they have one at this place.
      QVERIFY(onBar[i]->isSeparator() && menu[i]->isSeparator());
      continue;
    }
    // Compares pointers: the bar and the menu must hold the very same action, not two with equal
    // texts. Disabling or renaming it then changes both places at once.
    QCOMPARE(onBar[i], w->georrefActions[i]);
    QCOMPARE(menu[i], w->georrefActions[i]);
  }
}

// The rows use the format of `entries`, so there is an object name between shortcuts and icon
// name; it is empty in every row. Where the menu's entry has one, such as "mdtCurvasAction", the
// bar therefore has an action of its own. The georrefToolbar has no row because
// georrefActionsShared compares it with the menu, action by action.
void TstMenus::toolbars_data() {
  QTest::addColumn<QString>("bar");
  QTest::addColumn<QStringList>("expected");  // text | shortcuts | icon name
  QTest::newRow("mainToolbar")
      << "mainToolbar"
      << QStringList{"Novo |  |  | new",
                     "Abrir |  |  | open",
                     "Salvar |  |  | save",
                     "Imprimir |  |  | print",
                     "---",
                     "Zoom in |  |  | zoom",
                     "Zoom out |  |  | zoomout",
                     "Zoom extensão |  |  | extents",
                     "---",
                     "Copiar para a área de transferência — Ctrl+C, pra colar em outro desenho; "
                     "diferente do Copiar "
                     "da barra lateral | " +
                         standard(QKeySequence::Copy) + " |  | copy",
                     "Colar da área de transferência — Ctrl+V | " + standard(QKeySequence::Paste) +
                         " |  | paste",
                     "---",
                     "Desfazer |  |  | undo",
                     "Refazer |  |  | redo",
                     "Propriedades — seleção por tipo/camada/cor |  |  | properties",
                     "---",
                     "Dividir Tela |  |  | splitscreen",
                     "Enviar para Frente |  |  | bringfront",
                     "Enviar para Trás |  |  | sendback"};
  QTest::newRow("formatPalette") << "formatPalette"
                                 << QStringList{"Estilo do Ponto... |  |  | pointstyle",
                                                "Pincel Objetos — copia cor, espessura e camada de "
                                                "um objeto para outros; opcional: tipo de linha "
                                                "e altura do texto |  |  | matchobject",
                                                "Pincel Pontos — copia o estilo de um ponto para "
                                                "outros, sem mudar nome/cota |  |  | matchpoint",
                                                "---",
                                                "Enviar para Frente |  |  | bringfront",
                                                "Enviar para Trás |  |  | sendback"};
  QTest::newRow("toolsPalette") << "toolsPalette"
                                << QStringList{
                                       "Gerar Tabela |  |  | table",
                                       "Importar Pontos |  |  | importpoints",
                                       "Criar Pontos |  |  | createpoints",
                                       "Conversor de Coordenadas... |  |  | coordconvert",
                                       "Bloco de Identificação |  |  | infoblock",
                                       "Desmembrar Área |  |  | desmembrar",
                                       "Curvas de Nível — gera as curvas mestras e intermediárias "
                                       "a partir dos pontos com cota · CN |  "
                                       "|  | curvasnivel",
                                       "Pontos com Cota das Curvas de Nível — a cota de cada curva "
                                       "importada de DXF, SHP ou do texto de "
                                       "cota vira pontos para o MDT |  |  | curvaspontos",
                                       "Pontos com Cota do MDE / DEM — o modelo de elevação do "
                                       "drone em GeoTIFF vira uma malha de pontos "
                                       "com cota |  |  | mdepontos",
                                       "---",
                                       "Limpar Desenho... |  |  | purge"};
  QTest::newRow("insertPalette") << "insertPalette"
                                 << QStringList{"Inserir Carimbo |  |  | insertcarimbo",
                                                "Inserir Malha |  |  | insertmalha",
                                                "Inserir Croqui |  |  | croqui",
                                                "Cotar — azimute/distância/rumo em cada lado do "
                                                "perímetro e área no meio |  |  | cotar",
                                                "Inserir Símbolo — setas em todas as direções e "
                                                "outros símbolos, na cor escolhida |  |  | symbol"};
  QTest::newRow("importExportPalette")
      << "importExportPalette"
      << QStringList{"Importar KML |  |  | kmlimport",
                     "Exportar KML |  |  | kmlexport",
                     "Exportar TXT para Locação |  |  | txtexport",
                     "---",
                     "Importar Estação Total |  |  | estacaototal",
                     "Importar Bases |  |  | importbases",
                     "---",
                     "Matrícula — tabela De/Para/Azimute ou Rumo/Distância, importar e exportar |  "
                     "|  | exportmatricula",
                     "---",
                     "Converter imagem para GeoTIFF — ECW, JP2 ou TIF/JPG com .aux → GeoTIFF que "
                     "abre no Windows e no "
                     "Mac |  |  | converterimagem"};
  QTest::newRow("drawToolbar")
      << "drawToolbar"
      << kDrawingCommands +
             QStringList{
                 "---",
                 "Inserir Vértice — clique em cima da linha para criar um vértice novo ali |  |  | "
                 "vertexadd",
                 "Remover Vértice — clique no vértice da linha para tirá-lo |  |  | vertexdel"};
}

void TstMenus::toolbars() {
  QFETCH(QString, bar);
  auto* b = w->findChild<QToolBar*>(bar);
  QVERIFY(b);
  QTEST(entries(*w, b->actions()), "expected");
  for (QAction* a : b->actions())
    if (!a->isSeparator()) QCOMPARE(a->toolTip(), a->text());
}

void TstMenus::toolbarPlacement() {
  // Object name | title | area | movable, floatable | allowed areas | icon size | compact
  QStringList got;
  for (QToolBar* bar : w->findChildren<QToolBar*>()) {
    // findChildren also searches nested widgets. A toolbar inside one of them has no place in the
    // window's toolbar areas, so only direct children are listed.
    if (bar->parent() != w.get()) continue;
    // Each further arg() fills the lowest number still open, so the calls must stay in the order
    // of the fields. A property that was never set gives an invalid QVariant and is written
    // "unset", which keeps it apart from one set to false. A finished line reads like
    // "formatPalette | Formatar | ... | mf | ... | 24 | true".
    got << QStringLiteral("%1 | %2 | %3 | %4%5 | %6 | %7 | %8")
               .arg(bar->objectName(), bar->windowTitle())
               .arg(int(w->toolBarArea(bar)))
               .arg(bar->isMovable() ? 'm' : '-')
               .arg(bar->isFloatable() ? 'f' : '-')
               .arg(int(bar->allowedAreas()))
               .arg(bar->iconSize().width())
               .arg(bar->property("compactPalette").isValid()
                        ? bar->property("compactPalette").toString()
                        : QStringLiteral("unset"));
  }
  const QString top = QString::number(int(Qt::TopToolBarArea));
  const QString all = QString::number(int(Qt::AllToolBarAreas));
  QCOMPARE(
      got,
      (QStringList{
          "mainToolbar | Principal | " + top + " | -- | " + all + " | 18 | unset",
          "propertiesToolbar | Camada e Estilo | " + top + " | -- | " + all + " | 18 | unset",
          "imagemFundoBar | Imagem de fundo | " + top + " | mf | " + all + " | 26 | true",
          "formatPalette | Formatar | " + top + " | mf | " + all + " | 24 | true",
          "toolsPalette | Ferramentas | " + top + " | mf | " + all + " | 24 | true",
          "insertPalette | Inserir | " + top + " | mf | " + all + " | 24 | true",
          "importExportPalette | Importar/Exportar | " + top + " | mf | " + all + " | 24 | true",
          "georrefToolbar | Georreferenciamento | " + top + " | mf | " + all + " | 24 | true",
          "drawToolbar | Desenho | " + QString::number(int(Qt::LeftToolBarArea)) + " | -- | " +
              all + " | 23 | unset"}));
  // Rows of the top area: main; properties (with the background bar on a wide screen);
  // the palettes (the background bar last on a narrow one).
  auto* main = w->findChild<QToolBar*>(QStringLiteral("mainToolbar"));
  auto* props = w->findChild<QToolBar*>(QStringLiteral("propertiesToolbar"));
  auto* format = w->findChild<QToolBar*>(QStringLiteral("formatPalette"));
  // toolBarBreak(bar) tells whether a new row starts at that bar. Breaks at the properties bar and
  // at the format palette give the three rows; the main bar opens the first row and needs none.
  QVERIFY(w->toolBarBreak(props) && w->toolBarBreak(format) && !w->toolBarBreak(main));
  QVERIFY(w->imagemFundoBar->isHidden());
  // Uses the available width of the primary screen, which leaves out space reserved by the
  // desktop, such as a taskbar. 1700 is the first width that counts as wide.
  const bool wide = QGuiApplication::primaryScreen()->availableGeometry().width() > 1699;
  QCOMPARE(w->imagemFundoSegundaLinha, wide);
  // Run again on a screen of a given width (below): the row that width must give.
  const QByteArray expected = qgetenv("MRVD_EXPECT_SECOND_ROW");
  // In an ordinary run the variable is empty and this check is left out. In the run started by
  // backgroundBarRowByScreenWidth the answer comes from outside, so the result does not rest on
  // the width this process itself measured.
  if (!expected.isEmpty()) QCOMPARE(w->imagemFundoSegundaLinha, expected == "1");
}

void TstMenus::backgroundBarRowByScreenWidth_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("secondRow");
  // The two widths lie on either side of the limit in toolbarPlacement: 1700 > 1699 holds and 1699
  // > 1699 does not, so moving the limit by one pixel makes a row fail.
  QTest::newRow("1700") << 1700 << true;
  QTest::newRow("1699") << 1699 << false;
}

// The screen is fixed when the program starts: this test runs itself again on an
// offscreen screen of that width.
void TstMenus::backgroundBarRowByScreenWidth() {
  QFETCH(int, width);
  QFETCH(bool, secondRow);
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("tela.json"));
  {
    // The inner block closes the file, and so writes it out, before the child process reads it.
    // The directory lives until the end of the test, after the child has finished.
    QFile f(config);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(
                R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1, "height": 1000}]})")
                .arg(width)
                .toUtf8());
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MRVD_EXPECT_SECOND_ROW"),
             secondRow ? QStringLiteral("1") : QStringLiteral("0"));
  // With the variable gone from the child's environment, the -platform argument alone chooses the
  // platform and its screen.
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  child.setProcessEnvironment(env);
  // The first argument names the one test function to run. Without it the child would run every
  // test, this one too, and start further copies of itself. initTestCase still runs, so the child
  // builds its own window on the new screen.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("toolbarPlacement"), QStringLiteral("-platform"),
               QStringLiteral("offscreen:configfile=") + config});
  QVERIFY(child.waitForFinished(int(TimeScale::ms(60000))));
  const QByteArray out = child.readAllStandardOutput();
  QVERIFY2(child.exitCode() == 0, out.constData());
  // The exit code alone would also be 0 if the function had been skipped; the PASS line proves
  // that it ran to its end.
  QVERIFY2(out.contains("PASS   : TstMenus::toolbarPlacement()"), out.constData());
}

void TstMenus::floatingBars() {
  // A bar added after the window was built, as a module would add it, must still turn up in the
  // submenu. Its title has an ampersand because a menu takes a single one as a shortcut mark; the
  // entry needs "&&" to show it.
  auto* module = new QToolBar(QStringLiteral("Topografia & Cia"), w.get());
  module->setObjectName(QStringLiteral("moduloTeste"));
  w->addToolBar(Qt::TopToolBarArea, module);
  module->show();
  QMenu* bars = nullptr;
  for (QAction* a : topMenu(*w, QStringLiteral("Exibir"))->actions())
    if (a->text() == QLatin1String("Barras Flutuantes")) bars = a->menu();
  QVERIFY(bars);
  // Emits the signal by hand, so the submenu is brought up to date without being opened on the
  // screen. A checked entry is written with " [x]".
  auto listed = [bars] {
    emit bars->aboutToShow();
    QStringList out;
    for (QAction* a : bars->actions())
      out << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
    return out;
  };
  // "Imagem de fundo" has no mark because its bar starts hidden, as toolbarPlacement checks. The
  // main, properties and drawing bars are missing from the list; they are the ones that
  // toolbarPlacement expects to be neither movable nor floatable.
  QCOMPARE(listed(), (QStringList{"Imagem de fundo", "Formatar [x]", "Ferramentas [x]",
                                  "Inserir [x]", "Importar/Exportar [x]", "Georreferenciamento [x]",
                                  "Topografia && Cia [x]"}));
  bars->actions().at(2)->trigger();  // hides "Ferramentas"
  QVERIFY(w->findChild<QToolBar*>(QStringLiteral("toolsPalette"))->isHidden());
  QCOMPARE(listed(), (QStringList{"Imagem de fundo", "Formatar [x]", "Ferramentas", "Inserir [x]",
                                  "Importar/Exportar [x]", "Georreferenciamento [x]",
                                  "Topografia && Cia [x]"}));
  // Index 2 is still "Ferramentas", since hiding a bar keeps its entry in place. The actions are
  // read again after `listed` has emitted aboutToShow, not kept from before, and this trigger
  // shows the bar again for the tests that follow.
  bars->actions().at(2)->trigger();
  delete module;
}

void TstMenus::undoStepsBackFirst() {
  // Shortcuts work only in an active window, so the test waits for activation before it sends any
  // key.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get(), TimeScale::timeout(5000)));
  CadCanvas* c = w->canvas();
  QVERIFY(c);
  c->startPolyline();
  // The vertices are put in directly instead of by clicks, so the result depends on neither zoom
  // nor mouse position. The depth of 1 below also needs a drawing whose undo list the earlier
  // tests left empty.
  c->polylineInProgress = {QPointF(0, 0), QPointF(10, 0)};
  c->finishPolyline(false);
  QCOMPARE(c->undoDepth(), 1);
  c->startPolyline();
  c->polylineInProgress = {QPointF(0, 5), QPointF(10, 5), QPointF(10, 15)};
  c->setFocus();
  // While a polyline is being drawn, Ctrl+Z takes back its last vertex, here (10, 15), and leaves
  // the finished steps alone: the depth stays at 1.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->polylineInProgress, (std::vector<QPointF>{QPointF(0, 5), QPointF(10, 5)}));
  QCOMPARE(c->undoDepth(), 1);
  c->finishPolyline(false);
  QCOMPARE(c->undoDepth(), 2);
  // With no polyline in progress, the same key goes to the drawing's history: the depth falls from
  // 2 to 1 and one step can be redone.
  QVERIFY(c->toolMode == 0);
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->undoDepth(), 1);
  QCOMPARE(c->redoDepth(), 1);
}

// The key the glossary gives "Salvar como..." opens its dialog, whatever the desktop binds.
void TstMenus::saveAsKey() {
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get(), TimeScale::timeout(5000)));
  CadCanvas* c = w->canvas();
  QVERIFY(c);
  c->setFocus();
  MrvdTestResponder r;
  // The answer is prepared before the key is pressed. The calls are counted right after keyClick,
  // without waiting, so the dialog must have been asked for and answered by the time keyClick
  // returns.
  r.cancel();
  QTest::keyClick(c, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().first().kind, MrvdTestResponder::Kind::SaveFile);
  QCOMPARE(r.calls().first().title, QStringLiteral("Salvar como"));
}

void TstMenus::questionKeyFromAnyWindow() {
  // A separate top-level window without a parent. F1 is sent to it and not to the main window, so
  // only a shortcut with the application context can open the box.
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other, TimeScale::timeout(5000)));
  // The box may not have been created yet; a null pointer and a hidden box both count as closed.
  QVERIFY(!w->pergunteBox || !w->pergunteBox->isVisible());
  QTest::keyClick(&other, Qt::Key_F1);
  QVERIFY(w->pergunteBox && w->pergunteBox->isVisible());
  w->pergunteBox->hide();
  other.close();
  // Gives the focus back to the shared window, since the extra one had taken it.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get(), TimeScale::timeout(5000)));
}

void TstMenus::canvasButtonsWithoutDrawing() {
  // A window of its own, because the shared one must keep its drawing for the later tests.
  auto bare = WindowTest::makeWindow();
  QVERIFY(bare);
  for (QMdiSubWindow* s : WindowTest::drawings(*bare)) {
    // Clears the mark for unsaved changes before closing, so that no drawing closes with changes
    // pending.
    canvasOf(s)->modified = false;
    s->close();
  }
  // Waits until the list of drawings is empty and canvas() is null as well; the buttons are meant
  // to be tried in exactly that state.
  QVERIFY(QTest::qWaitFor([&] { return WindowTest::drawings(*bare).isEmpty() && !bare->canvas(); },
                          TimeScale::timeout(5000)));
  const int before = WindowTest::history(*bare).size();
  QStringList ran;
  auto* main = bare->findChild<QToolBar*>(QStringLiteral("mainToolbar"));
  for (QAction* a : main->actions())
    if (QStringList{"Zoom in", "Zoom out", "Zoom extensão", "Desfazer", "Refazer"}.contains(
            a->text())) {
      a->trigger();
      ran << a->text();
    }
  for (QAction* a : bare->actions())
    if (a->text() == QLatin1String("Desfazer") || a->text() == QLatin1String("Refazer")) {
      a->trigger();
      ran << a->text();
    }
  // Five buttons in the order of the bar, then the window's own undo and redo. The list proves
  // that all seven were found and triggered; without it, a renamed button would be passed over
  // unnoticed.
  QCOMPARE(ran, (QStringList{"Zoom in", "Zoom out", "Zoom extensão", "Desfazer", "Refazer",
                             "Desfazer", "Refazer"}));
  // Without a drawing the commands must do nothing, not even write a line to the history.
  QCOMPARE(WindowTest::newLines(*bare, before), QStringList{});
}

void TstMenus::menuPaths_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("found");  // "menu › entry" of the action found, empty for none
  QTest::newRow("lower case, no blanks, no ellipsis") << "arquivo›salvar como"
                                                      << "Arquivo › Salvar como...";
  // "Salvar" is also the beginning of "Salvar como...". The exact entry must win over the one that
  // matches only as a prefix.
  QTest::newRow("exact pass first") << "Arquivo › Salvar"
                                    << "Arquivo › Salvar";
  QTest::newRow("whole-word prefix") << "Suporte › Pergunte"
                                     << "Suporte › Pergunte ao Marvendo...";
  // A prefix counts only when it ends where a word ends: "Pergunte" finds the entry above,
  // "Pergun" stops inside the word and finds none.
  QTest::newRow("part of a word") << "Suporte › Pergun"
                                  << "";
  // The entry exists, but it opens a submenu and is no command, so the path finds nothing.
  QTest::newRow("submenu") << "Arquivo › Abrir recentes"
                           << "";
  QTest::newRow("separators only") << " › ›"
                                   << "";
  QTest::newRow("empty") << ""
                         << "";
  // Capitals make no difference, and a number in brackets at the end, like " (3)", is ignored.
  QTest::newRow("accents and counter") << "georreferenciamento › planilha sigef (3)"
                                       << "Georreferenciamento › Planilha SIGEF";
  QTest::newRow("unaccented") << "Formatar › Enviar para Tras"
                              << "Formatar › Enviar para Trás";
  QTest::newRow("menu alone") << "Arquivo"
                              << "";
  // Holds because no "Topografia" menu exists at this point; menuIcons adds one later and removes
  // it again.
  QTest::newRow("module menu not loaded") << "Topografia › Poligonal"
                                          << "";
  QTest::newRow("entry is no submenu") << "Arquivo › Novo › Mais"
                                       << "";
}

void TstMenus::menuPaths() {
  QFETCH(QString, path);
  QFETCH(QString, found);
  const QAction* a = w->acaoDoMenu(path);
  QString where;
  // Works backwards from the action to the menu that holds it, so the right entry text in the
  // wrong menu is noticed too. Without an action `where` stays empty, which is what the rows
  // expecting no match compare with. The const_cast is there because contains() takes a non-const
  // pointer; nothing is changed through it.
  if (a)
    for (QAction* top : w->menuBar()->actions())
      if (top->menu() && top->menu()->actions().contains(const_cast<QAction*>(a)))
        where = top->text() + QStringLiteral(" › ") + a->text();
  QCOMPARE(where, found);
  // temMenu must agree with acaoDoMenu on every path, found or not.
  QCOMPARE(w->temMenu(path), !found.isEmpty());
}

void TstMenus::triggerByPath() {
  const int before = WindowTest::history(*w).size();
  QAction* split = w->acaoDoMenu(QStringLiteral("Exibir › Dividir Tela"));
  QVERIFY(split);
  int triggered = 0;
  connect(split, &QAction::triggered, this, [&] { ++triggered; });
  QVERIFY(w->acionarMenu(QStringLiteral("Exibir › Dividir Tela")));
  QCOMPARE(triggered, 0);  // runs after the caller has returned
  QVERIFY(QTest::qWaitFor([&] { return triggered == 1; }, TimeScale::timeout(2000)));
  QVERIFY(!w->acionarMenu(QStringLiteral("Topografia › Poligonal")));
  // A disabled entry is refused just like a path that does not exist, and the history gets the
  // same message for both.
  split->setEnabled(false);
  QVERIFY(!w->acionarMenu(QStringLiteral("Exibir › Dividir Tela")));
  split->setEnabled(true);
  // Lets the event loop run for a while. Had the refused call queued a trigger after all, it would
  // arrive now and raise the count to 2.
  QTest::qWait(TimeScale::ms(20));
  QCOMPARE(triggered, 1);
  // The accepted call writes the first line and the command itself the second, since fewer than
  // two drawings are open. The two refused calls add one line each, in the order they were made.
  QCOMPARE(
      WindowTest::newLines(*w, before).join(QLatin1Char('\n')),
      (QStringList{
           "Pergunte ao Marvendo — abrindo Exibir › Dividir Tela",
           "Dividir Tela — é preciso ter pelo menos 2 desenhos abertos (e não minimizados)",
           "Pergunte ao Marvendo — \"Topografia › Poligonal\" não está disponível agora (módulo "
           "não "
           "instalado).",
           "Pergunte ao Marvendo — \"Exibir › Dividir Tela\" não está disponível agora (módulo não "
           "instalado)."})
          .join(QLatin1Char('\n')));
}

void TstMenus::menuIcons() {
  // A second run adds no pair and no hook; a module menu added later is decorated.
  const auto pairs = w->themedActions;
  // "Estilo de Camada..." is expected to get an icon and "Poligonal" is not. "Novo" has one in the
  // "Arquivo" menu, but here it lies two submenus down, deeper than the icons go, and must stay
  // without.
  QMenu* module = w->menuBar()->addMenu(QStringLiteral("Topografia"));
  QAction* style = module->addAction(QStringLiteral("Estilo de Camada..."));
  QAction* plain = module->addAction(QStringLiteral("Poligonal"));
  QMenu* deep = module->addMenu(QStringLiteral("Mais"))->addMenu(QStringLiteral("Ainda mais"));
  QAction* tooDeep = deep->addAction(QStringLiteral("Novo"));
  w->iconesNosMenus();
  w->iconesNosMenus();
  auto expected = pairs;
  // Exactly one pair more than before, although iconesNosMenus ran twice.
  expected.append({style, QStringLiteral("colorswatch")});
  QCOMPARE(w->themedActions, expected);
  QVERIFY(plain->icon().isNull());
  QVERIFY(tooDeep->icon().isNull());
  QVERIFY(module->property("iconesNoMenu").toBool());

  // Entries of the recent drawings never get icons.
  emit w->recentMenu->aboutToShow();
  for (QAction* a : w->recentMenu->actions()) QVERIFY2(a->icon().isNull(), qPrintable(a->text()));

  // The showing hook shows icons again, once per menu.
  QMenu* file = topMenu(*w, QStringLiteral("Arquivo"));
  // Turns the icon off by hand; the signal sent before a menu opens must turn it on again.
  file->actions().first()->setIconVisibleInMenu(false);
  emit file->aboutToShow();
  QVERIFY(file->actions().first()->isIconVisibleInMenu());

  // Menu icons follow the theme's colour: the stroke of "new" differs between the two.
  QAction* novo = file->actions().first();
  // The window is still in the dark theme here, so this picture has to be taken before the switch.
  // The two comparisons below check it against icons drawn afresh in each colour.
  const QImage dark = novo->icon().pixmap(40, 40).toImage();
  w->applyDarkTheme(false);
  const QImage classic = novo->icon().pixmap(40, 40).toImage();
  QCOMPARE(classic,
           icon(QStringLiteral("new"), QColor(QStringLiteral("#454b52"))).pixmap(40, 40).toImage());
  QCOMPARE(dark,
           icon(QStringLiteral("new"), QColor(QStringLiteral("#aab3bc"))).pixmap(40, 40).toImage());
  QVERIFY(dark != classic);
  w->applyDarkTheme(true);
  // Has to come before the delete: the list would otherwise keep a pair for an action that no
  // longer exists, and themeRepaintsEveryIcon goes through all of them.
  w->themedActions = pairs;  // the module's entries go with it
  delete module;
}

void TstMenus::themeRepaintsEveryIcon() {
  // Every toolbar button, workflow step and menu entry, in the colour of each theme.
  for (const bool dark : {false, true}) {
    w->applyDarkTheme(dark);
    const QColor color(dark ? QStringLiteral("#aab3bc") : QStringLiteral("#454b52"));
    QStringList wrong;
    // Compares pixels with an icon drawn afresh from the same name and colour. The names that
    // differ are collected, so a failure lists all of them and not just the first.
    for (const auto& [action, name] : std::as_const(w->themedActions))
      if (action->icon().pixmap(24, 24).toImage() != icon(name, color).pixmap(24, 24).toImage())
        wrong << name;
    QCOMPARE(wrong, QStringList());
  }
  // 62 toolbar buttons, 18 workflow steps, 64 menu entries.
  QCOMPARE(w->themedActions.size(), 62 + 18 + 64);
}

// The generated main() accepts names of test functions as arguments, which
// backgroundBarRowByScreenWidth needs to run a single one. The .moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstMenus)
#include "tst_menus.moc"
