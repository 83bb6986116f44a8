// The command table's rows: the menu bar in menu order, then the commands that are only
// typed, then the glossary's lines of no command.
#include "mainwindow/MenuTable.h"

#include <QStringList>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace MenuTable {

namespace {

using Run = void (MainWindow::*)();
using Call = void (*)(MainWindow&);

// Base builder for every row that names a target: submenu(), windowAction(), step() and
// typedCommand() all start from an entry() and then change the kind. A member pointer such as
// &MainWindow::newDrawing converts to Run and lands here. Run takes no arguments and returns
// nothing, so a command that needs arguments, or a QWidget method like close() that returns bool,
// has to come through the Call overload wrapped in a lambda.
Row entry(const char* menu, const char* text, const char* icon, Run run) {
  // The kind is left at Row's own default, which is what marks a plain menu item. Builders for
  // other kinds must set it after this returns, as each of them does.
  Row r;
  // The menu and the texts come in as string literals, which live until the program ends, so a row
  // that keeps just the pointer stays valid however often it is copied. A pointer into a temporary
  // QString's bytes would not.
  r.menu = menu;
  r.text = text;
  r.icon = icon;
  // May be null: the Call overload and submenu() pass a null Run on purpose. Such a row depends on
  // its call or on its submenu value instead.
  r.run = run;
  return r;
}

// Overload for commands that need arguments or a canvas check, written as a captureless lambda
// turned into a plain function pointer by the leading +. With no captures the lambda has no state,
// so everything it uses must come from the MainWindow it receives when the command runs.
Row entry(const char* menu, const char* text, const char* icon, Call call) {
  // The null has to be typed. A bare nullptr converts equally well to Run and to Call and the call
  // would be ambiguous, while a null Call would come back into this same overload and recurse
  // without end. Run(nullptr) picks the first overload, which fills the texts.
  Row r = entry(menu, text, icon, Run(nullptr));
  // Exactly one of run and call is set on a row built here. run() tests the member pointer first,
  // so a row given both would use only that one and ignore this function.
  r.call = call;
  return r;
}

// A separator has a menu but no text, icon or target. Its place among the rows is its only
// meaning: the one after "Abrir recentes" follows that row because it stands right behind it in
// build(), so moving a group of entries means moving its separator too.
Row separator(const char* menu) {
  Row r;
  r.menu = menu;
  // Without this the row would look like a plain entry that has no text and runs nothing.
  r.kind = Kind::Separator;
  return r;
}

// Row for an item that opens a further menu rather than running a command. It carries a Submenu
// value in place of a target, Recent for "Abrir recentes" and FloatingBars for "Barras
// Flutuantes", so a new submenu needs a value of its own there.
Row submenu(const char* menu, const char* text, const char* icon, Submenu which) {
  // The typed null chooses the member pointer overload and leaves the row with nothing to run.
  Row r = entry(menu, text, icon, Run(nullptr));
  r.kind = Kind::Submenu;
  // Meaningful together with Kind::Submenu only; the other builders never set it.
  r.submenu = which;
  return r;
}

// Target is deduced as either a member pointer or a function pointer, and the entry() call inside
// then picks the matching overload, so one template serves both forms. Because the type is
// deduced, an overloaded MainWindow method cannot be passed by its bare name: it needs a cast or a
// lambda.
template <typename Target>
Row windowAction(const char* text, QKeySequence::StandardKey key, Target target) {
  // The menu is fixed to "Editar" and there is no icon. Both rows built this way, "Desfazer" and
  // "Refazer", are edit commands.
  Row r = entry("Editar", text, nullptr, target);
  r.kind = Kind::WindowAction;
  // Holds Qt's symbolic key instead of a fixed combination, because the platform decides which
  // keys stand for undo and redo. A fixed one can still be added by chaining shortcut(), as
  // "Refazer" does with Ctrl+Y.
  r.standardKey = key;
  return r;
}

// Builds one row of the "Georreferenciamento" sequence. Some steps run the same method as an entry
// in another menu, for example importPoints and activateCreatePoints under "Ferramentas". There
// the typed words and the help line are given on just one of the two rows, so a word does not name
// two rows and the help does not repeat.
template <typename Target>
Row step(const char* title, const char* key, const char* description, Target target) {
  // The key goes in as the icon name. Two rows may share one: "importpoints" serves both this
  // menu's "Importar Pontos" and the one under "Ferramentas", so a key does not identify a single
  // row.
  Row r = entry("Georreferenciamento", title, key, target);
  r.kind = Kind::Step;
  // The step's short explanation is kept as its tooltip, apart from the longer help text that may
  // be chained on afterwards with help() or helpElsewhere().
  r.toolTip = description;
  return r;
}

// Builds a command reached by typing only, such as FUSO or ZE. It has no menu, title or icon; what
// a reader learns about it comes from the helpElsewhere() chained onto it, which also names the
// place to use it, for example "Linha de comando".
template <typename Target>
Row typedCommand(QStringList words, Target target) {
  // The three nulls mean that code reading menu, text or icon has to check the kind, or test for
  // null, before using them.
  Row r = entry(nullptr, nullptr, nullptr, target);
  r.kind = Kind::Typed;
  // The list was taken by value, so it can be moved into the row without a second copy; words is
  // not used after this. The table's typed words are upper case without spaces, often with an
  // accented and a plain spelling side by side, as in RETANGULO and RETÂNGULO.
  r.aliases = std::move(words);
  return r;
}

// Builds a help line that runs nothing: a key, a mouse gesture, or a word that is answered before
// the command table is consulted. The order number comes from the same series the commands use, so
// note 3 for closing a polyline falls between "Retângulo" at 2 and "Mover" at 4.
Row note(int order, QStringList firstColumn, const char* title, const char* description,
         const char* where) {
  // Starts from an empty Row rather than an entry(), because a note has no menu and no target to
  // give.
  Row r;
  r.kind = Kind::Note;
  // In a note the aliases are text to show and need not be something that can be typed: "Shift +
  // clique" and "↑ / ↓" stand here beside real words such as ERASE. The list may also be empty, as
  // in note 59. The kind is what tells these from a command's aliases.
  r.aliases = std::move(firstColumn);
  // The kind and the aliases are set first because this call supplies the rest of the help line
  // and its result is what the function returns.
  return r.helpElsewhere(order, title, description, where);
}

// Menu names shared by the rows of each menu, so that entries and separators of one menu carry the
// same text. "Editar" and "Georreferenciamento" have no constant: they are spelled out in
// windowAction(), in step() and in some rows below, so renaming either means changing each of
// those spellings together.
constexpr const char* kArquivo = "Arquivo";
constexpr const char* kExibir = "Exibir";
constexpr const char* kDesenho = "Desenho";
constexpr const char* kInserir = "Inserir";
constexpr const char* kFormatar = "Formatar";
constexpr const char* kFerramentas = "Ferramentas";
constexpr const char* kImportarExportar = "Importar/Exportar";
constexpr const char* kSuporte = "Suporte";

// Makes the whole table afresh on each call; rows() calls it once and keeps the result. The braces
// below form an initializer list, whose elements are copied into the vector, so Row has to stay
// copyable. Nothing here may call rows() or inUse(), since that would re-enter the initialization
// of a static still under construction.
std::vector<Row> build() {
  using K = QKeySequence;
  // Position and help number are independent. The rows stand in menu order, while the first
  // argument of help(), helpElsewhere() and note() gives the help order: "Abrir recentes" is the
  // third row but has 74, and "Polilinha" has 1. The numbers run from 1 to 88 with each used once,
  // so a new help line takes 89 or shifts the later ones. Typed words are likewise not repeated
  // between rows; a new alias should be searched for here first.
  return {
      entry(kArquivo, "Novo", "new", &MainWindow::newDrawing).key(K::New),
      entry(kArquivo, "Abrir...", "open", &MainWindow::openDrawing).key(K::Open),
      submenu(kArquivo, "Abrir recentes", "recent", Submenu::Recent)
          .help(74, "Abrir recentes",
                "Os 20 últimos desenhos abertos ou salvos (o mais recente primeiro)."),
      separator(kArquivo),
      entry(
          kArquivo, "Salvar", "save", +[](MainWindow& w) { w.saveDrawing(w.canvas(), false); })
          .key(K::Save),
      entry(
          kArquivo, "Salvar como...", "saveas",
          +[](MainWindow& w) { w.saveDrawing(w.canvas(), true); })
          .key(K::SaveAs)
          .shortcut("Ctrl+Shift+S")
          .help(69, "Salvar como...",
                "Grava o desenho em .mrvd (Marvendo) ou, escolhendo o tipo, em DXF (2013 ou R12 "
                "para coletora GNSS).",
                " (Ctrl+Shift+S)"),
      separator(kArquivo),
      entry(kArquivo, "Imprimir...", "print", &MainWindow::activatePrint)
          .shortcut("Ctrl+P")
          .help(70, "Imprimir", "PDF (vetorial) ou impressora.", " (Ctrl+P)"),
      entry(
          kArquivo, "Assinar PDF...", "assinarpdf", +[](MainWindow& w) { w.activateSignPdf({}); })
          .tip("Assina PDFs com o certificado digital (memorial do SIGEF, ART, laudo, contrato) e "
               "confere assinaturas"),
      separator(kArquivo),
      entry(
          kArquivo, "Sair", "sair", +[](MainWindow& w) { w.close(); }),

      entry("Editar", "Propriedades...", "properties", &MainWindow::activateFeatureProperties)
          .help(50, "Propriedades", "Seleciona no mapa só um tipo de feição, camada ou cor.",
                " / barra principal / botão direito"),
      windowAction(
          "Desfazer", K::Undo,
          +[](MainWindow& w) {
            // canvas() can be null, in which case the command does nothing. The choice between
            // stepping back and undoing is left to this one CadCanvas method, while the typed U
            // further down makes a similar choice itself with two calls. A change to how undo
            // behaves in the middle of a drawing has to consider both.
            if (CadCanvas* c = w.canvas()) c->stepBackOrUndo();
          }),
      // Ctrl+Y as the glossary names it: some desktops' redo is Ctrl+Shift+Z alone.
      windowAction(
          "Refazer", K::Redo,
          +[](MainWindow& w) {
            // Redo has no step-back counterpart: it goes straight to the canvas, and without a
            // canvas nothing happens.
            if (CadCanvas* c = w.canvas()) c->redo();
          })
          .shortcut("Ctrl+Y"),

      entry(kExibir, "Aparência...", "aparencia", &MainWindow::openAppearanceDialog),
      separator(kExibir),
      entry(kExibir, "Dividir Tela", "splitscreen", &MainWindow::arrangeSideBySide)
          .help(71, "Dividir Tela", "Mostra os desenhos abertos lado a lado."),
      separator(kExibir),
      submenu(kExibir, "Barras Flutuantes", "barras", Submenu::FloatingBars),

      entry(kDesenho, "Polilinha", "pl", &MainWindow::activatePolyline)
          .typed({"PL", "PLINE", "POLILINHA"})
          .helpElsewhere(1, "Polilinha",
                         "Desenha uma polilinha clicando os vértices. Digitar um número + Enter "
                         "(ex.: 50) cria um trecho com essa distância na direção do cursor (F8 "
                         "trava em 90°). Enter vazio termina.",
                         "Barra lateral"),
      entry(kDesenho, "Retângulo", "retangulo", &MainWindow::activateRectangle)
          .typed({"REC", "RET", "RETANGULO", "RETÂNGULO", "RECTANG"})
          .helpElsewhere(2, "Retângulo",
                         "Segure no 1º canto e arraste até o 2º (ou clique nos dois cantos). Com "
                         "Shift fica quadrado. Vira uma polilinha fechada na camada atual.",
                         "Barra lateral"),
      entry(kDesenho, "Mover", "move", &MainWindow::activateMove)
          .typed({"M", "MOVE"})
          .helpElsewhere(
              4, "Mover",
              "Move os objetos selecionados de um ponto base para outro. O ponto base ou o destino "
              "pode ser digitado como coordenada UTM (ex.: 712345,67;7345678,90 + Enter) — leva um "
              "desenho sem coordenada até o lugar certo.",
              "Barra lateral"),
      entry(kDesenho, "Medir", "ruler", &MainWindow::activateMeasure)
          .typed({"MED", "MEDIR", "MEASURE"})
          .helpElsewhere(27, "Medir", "Mede a distância entre 2 pontos clicados.", "Barra lateral"),
      entry(kDesenho, "Copiar", "copyco", &MainWindow::activateCopy)
          .typed({"CO", "COPY", "COPIAR"})
          .helpElsewhere(7, "Copiar", "Copia os objetos no próprio desenho, com ponto base.",
                         "Barra lateral"),
      entry(kDesenho, "Rotacionar", "rotate", &MainWindow::activateRotate)
          .typed({"RO", "ROTATE", "ROTACIONAR"})
          .helpElsewhere(8, "Rotacionar",
                         "Gira os objetos em torno de um ponto base (F8 trava em 90°).",
                         "Barra lateral"),
      entry(kDesenho, "Estender", "extend", &MainWindow::activateExtend)
          .typed({"EX", "EXTEND", "ESTENDER"})
          .helpElsewhere(
              10, "Estender",
              "Estende linhas até uma linha de limite. Enter sem escolher limite = todas as linhas "
              "são limite; clique em qualquer parte da linha (a metade perto da ponta que cresce).",
              "Barra lateral"),
      entry(kDesenho, "Alongar", "lengthen", &MainWindow::activateLengthen)
          .typed({"AL", "LEN", "LENGTHEN", "ALONGAR"})
          .helpElsewhere(
              11, "Alongar",
              "Muda o comprimento da linha pela metragem: D (soma/tira m), T (comprimento final), "
              "P (%) ou DI (com o mouse). Depois clique perto da ponta.",
              "Barra lateral"),
      entry(kDesenho, "Escala", "scale", &MainWindow::activateScale)
          .typed({"SC", "SCALE", "ESCALA"})
          .helpElsewhere(
              9, "Escala",
              "Selecione, digite SC e depois o fator na linha de comando + Enter (0.5, 1.5, 2...): "
              "escala a partir do centro da seleção (ou de um ponto base clicado antes).",
              "Barra lateral"),
      entry(kDesenho, "Texto", "text", &MainWindow::activateText)
          .typed({"T", "TEXT", "TEXTO"})
          .helpElsewhere(25, "Texto", "Escreve um texto no desenho.", "Barra lateral"),
      entry(kDesenho, "Hachura", "hatch", &MainWindow::activateHatch)
          .typed({"H", "HACHURA", "HATCH"})
          .helpElsewhere(26, "Hachura", "Preenche uma área fechada com hachura.", "Barra lateral"),
      entry(kDesenho, "Aparar", "trim", &MainWindow::activateTrim)
          .typed({"TR", "TRIM", "APARAR"})
          .helpElsewhere(12, "Aparar",
                         "Corta o trecho de linha entre as linhas de corte escolhidas.",
                         "Barra lateral"),
      entry(kDesenho, "Cortar Ponta", "cuttip", &MainWindow::activateCutTip)
          .typed({"CT", "RT", "CORTARPONTA", "CUTTIP"})
          .helpElsewhere(13, "Cortar Ponta", "Corta a ponta de uma linha no ponto clicado.",
                         "Barra lateral"),
      entry(kDesenho, "Contorno", "boundary", &MainWindow::activateBoundary)
          .typed({"BO", "BOUNDARY", "CONTORNO"})
          .helpElsewhere(14, "Contorno", "Cria uma polilinha fechada pela borda da área clicada.",
                         "Barra lateral"),
      entry(kDesenho, "Fechar Polilinha", "closepolyline", &MainWindow::activateClosePolyline)
          .typed({"FP", "FECHAR", "FECHARPOLILINHA", "CLOSE"})
          .helpElsewhere(21, "Fechar Polilinha",
                         "Fecha uma polilinha aberta ligando o último vértice ao primeiro.",
                         "Barra lateral"),
      entry(kDesenho, "Offset", "offset", &MainWindow::activateOffset)
          .typed({"O", "OFFSET"})
          .helpElsewhere(22, "Offset", "Cria uma cópia paralela da linha a uma distância.",
                         "Barra lateral"),
      entry(kDesenho, "Juntar", "join", &MainWindow::activateJoin)
          .typed({"J", "JO", "JOIN"})
          .helpElsewhere(23, "Juntar", "Junta linhas que se tocam numa polilinha só.",
                         "Barra lateral"),
      entry(kDesenho, "Explodir", "explode", &MainWindow::activateExplode)
          .typed({"X", "EXPLODE", "EXPLODIR"})
          .helpElsewhere(24, "Explodir", "Separa polilinha/bloco em partes.", "Barra lateral"),
      separator(kDesenho),
      entry(kDesenho, "Inserir Vértice", "vertexadd", &MainWindow::activateInsertVertex)
          .typed({"IV", "INSERIRVERTICE", "INSERIRVÉRTICE"})
          .helpElsewhere(40, "Inserir Vértice",
                         "Clique em cima de uma linha/perímetro: cria um vértice novo naquele "
                         "ponto (o desenho não muda). Continua ativo até Esc; Ctrl+Z desfaz.",
                         "Inserir"),
      entry(kDesenho, "Remover Vértice", "vertexdel", &MainWindow::activateRemoveVertex)
          .typed({"RV", "REMOVERVERTICE", "REMOVERVÉRTICE"})
          .helpElsewhere(
              44, "Remover Vértice",
              "Clique num vértice (nó): ele sai da linha e o anterior liga direto no seguinte. "
              "Perímetro fechado continua fechado. Continua ativo até Esc; Ctrl+Z desfaz.",
              "Inserir"),

      entry(kInserir, "Inserir Carimbo", "insertcarimbo", &MainWindow::activateInsertCarimbo)
          .help(55, "Inserir Carimbo",
                "Insere a folha com carimbo (A1, A2, A3, A4 vertical ou horizontal)."),
      entry(kInserir, "Inserir Malha", "insertmalha", &MainWindow::activateInsertMalha)
          .help(56, "Inserir Malha", "Malha de coordenadas no desenho."),
      entry(kInserir, "Inserir Croqui", "croqui", &MainWindow::activateCroqui)
          .typed({"GC", "CROQUI", "GERARCROQUI"})
          .help(46, "Inserir Croqui", "Imagem de satélite/mapa do entorno no quadro do carimbo."),
      entry(kInserir, "Cotar", "cotar", &MainWindow::activateCotar)
          .typed({"COT", "COTAR"})
          .help(39, "Cotar",
                "Coloca distância/azimute/rumo em cada lado do perímetro e a área no meio."),
      entry(kInserir, "Inserir Símbolo", "symbol", &MainWindow::activateInsertSymbol)
          .typed({"SIM", "SIMBOLO", "SÍMBOLO"})
          .help(43, "Inserir Símbolo",
                "Abre a janela de símbolos: seta (todas as direções), seta dupla, triângulo e "
                "círculo, com a cor e o tamanho; Inserir e clique no mapa onde ele vai ficar."),

      entry(kFormatar, "Estilo do Ponto...", "pointstyle", &MainWindow::openPointStyleDialog)
          .help(51, "Estilo do Ponto",
                "Tamanho, altura do texto e afastamento de todos os pontos."),
      entry(kFormatar, "Pincel Objetos", "matchobject", &MainWindow::activateMatchObject)
          .named("pincelObjetosAction")
          .typed({"PO", "PINCELOBJETOS"})
          .help(34, "Pincel Objetos",
                "Copia cor, espessura e camada (opcional: tipo de linha, altura do texto) de um "
                "objeto modelo para outros.",
                " / botão direito"),
      entry(kFormatar, "Pincel Pontos", "matchpoint", &MainWindow::activateMatchPoint)
          .typed({"MA", "PINCEL", "MATCHPROP"})
          .help(33, "Pincel Pontos",
                "Copia o estilo de um ponto (modelo) para outros, sem mudar nome/cota.",
                " / botão direito"),
      separator(kFormatar),
      entry(kFormatar, "Enviar para Frente", "bringfront", &MainWindow::bringSelectionToFront)
          .typed({"DRF", "DR+F", "ENVIARPARAFRENTE"})
          .help(30, "Enviar para Frente", "Desenha a seleção por cima dos outros objetos.",
                " / barra principal / botão direito"),
      entry(kFormatar, "Enviar para Trás", "sendback", &MainWindow::sendSelectionToBack)
          .typed({"DRB", "DR+B", "ENVIARPARATRAS", "ENVIARPARATRÁS"})
          .help(31, "Enviar para Trás", "Desenha a seleção por baixo dos outros objetos.",
                " / barra principal / botão direito"),

      entry(kFerramentas, "Gerar Tabela", "table", &MainWindow::generateTable)
          .typed({"GT", "TABELA", "GERARTABELA"})
          .help(45, "Gerar Tabela", "Gera a tabela de vértices do perímetro (e o memorial)."),
      entry(kFerramentas, "Importar Pontos", "importpoints", &MainWindow::importPoints)
          .help(52, "Importar Pontos", "Lê pontos de um arquivo de coordenadas."),
      entry(kFerramentas, "Criar Pontos", "createpoints", &MainWindow::activateCreatePoints)
          .typed({"CP", "CRIARPONTOS", "CRIARPONTO"})
          .help(37, "Criar Pontos",
                "Digite X;Y (Este;Norte) + Enter na linha de comando — ex.: 712345,67;7345678,90 — "
                "e o ponto é plotado (P1, P2...). Enter vazio termina. Também funciona digitando a "
                "coordenada direto, sem o CP."),
      entry(kFerramentas, "Conversor de Coordenadas...", "coordconvert",
            &MainWindow::openCoordinateConverter)
          .typed({"CC", "CONVERSOR", "CONVERTERCOORDENADAS"})
          .help(38, "Conversor de Coordenadas",
                "Converte entre SIRGAS 2000 e SAD69 e entre UTM e geográfica (graus decimais ou "
                "graus/min/seg)."),
      entry(kFerramentas, "Bloco de Identificação", "infoblock", &MainWindow::activateInfoBlock)
          .help(54, "Bloco de Identificação",
                "Dados do imóvel usados no carimbo, memorial e anuências."),
      entry(kFerramentas, "Desmembrar Área", "desmembrar", &MainWindow::activateDesmembrarArea)
          .help(67, "Desmembrar Área", "Divide o perímetro em áreas."),
      entry(kFerramentas, "Curvas de Nível...", "curvasnivel", &MainWindow::activateMdtCurvas)
          .named("mdtCurvasAction")
          .typed({"CN", "CURVAS", "CURVASDENIVEL", "MDT"})
          .help(68, "Curvas de Nível",
                "Triangula os pontos com cota (MDT) e gera as curvas de nível: mestras e "
                "intermediárias em camadas separadas, cotas escritas nas mestras, lado máximo do "
                "triângulo e recorte pelo perímetro."),
      entry(kFerramentas, "Pontos com Cota das Curvas de Nível...", "curvaspontos",
            &MainWindow::contourPoints)
          .named("curvasPontosAction"),
      entry(kFerramentas, "Pontos com Cota do MDE / DEM...", "mdepontos", &MainWindow::demPoints)
          .named("mdePontosAction"),
      separator(kFerramentas),
      entry(kFerramentas, "Limpar Desenho...", "purge", &MainWindow::activatePurge)
          .typed({"PU", "PURGE", "LIMPAR"})
          .help(17, "Limpar Desenho",
                "Apaga o que não é usado: camadas vazias, linhas sem comprimento, textos vazios e "
                "hachuras sem área. Mostra a lista antes e dá para desfazer (Ctrl+Z)."),

      entry(kImportarExportar, "Importar KML", "kmlimport", &MainWindow::importKml)
          .typed({"IKML", "IMPORTARKML"})
          .help(41, "Importar KML",
                "Abre um arquivo .kml (linhas e polígonos) e desenha no fuso escolhido."),
      entry(kImportarExportar, "Exportar KML", "kmlexport", &MainWindow::exportKml)
          .typed({"EKML", "EXPORTARKML"})
          .help(42, "Exportar KML",
                "Selecione o(s) perímetro(s) e Enter: a polilinha fechada sai como polígono (área "
                "— CAR/SICAR) e a aberta como linha; pergunta o fuso se o desenho não tem e onde "
                "salvar."),
      entry(kImportarExportar, "Exportar TXT para Locação", "txtexport",
            &MainWindow::exportLocacaoTxt)
          .tip("Vértices de uma polilinha fechada em TXT (nome,N,E,altitude,sigmas) para locação "
               "na coletora")
          .typed({"TXT", "EXPORTARTXT", "LOCACAO", "LOCAÇÃO"})
          .help(15, "Exportar TXT para Locação",
                "Clique numa polilinha fechada: grava os vértices em TXT (nome,N,E,altitude,σ,σ,σ) "
                "para a coletora fazer a locação. Usa o nome, a altitude e os sigmas do ponto "
                "cadastrado em cada vértice."),
      separator(kImportarExportar),
      entry(kImportarExportar, "Importar Estação Total", "estacaototal",
            &MainWindow::importEstacaoTotal)
          .named("importEstacaoTotalAction")
          .tip("Dados brutos da estação total (Topcon GTS .m21/.gt7): caderneta, conferências e "
               "cálculo das "
               "irradiações"),
      entry(kImportarExportar, "Importar Bases", "importbases", &MainWindow::importBaseSigef)
          .help(60, "Importar Bases", "Bases SIGEF/SNCI/CAR do entorno."),
      separator(kImportarExportar),
      entry(kImportarExportar, "Matrícula...", "importmatricula",
            &MainWindow::exportTraverseDigitacao)
          .help(62, "Matrícula",
                "Digitação De/Para/Azimute ou Rumo/Distância, minimapa e desenho da poligonal."),
      separator(kImportarExportar),
      entry(kImportarExportar, "Converter imagem para GeoTIFF...", "converterimagem",
            &MainWindow::converterImagem)
          .named("converterImagemAction")
          .tip("ECW, JP2 ou TIF/JPG com .aux → GeoTIFF aberto, que abre igual no Windows e no Mac")
          .typed({"CONVERTERIMAGEM", "ECW"})
          .help(61, "Converter imagem para GeoTIFF",
                "Escolha a imagem (ECW, JP2 ou TIF/JPG com o .aux ao lado): grava um GeoTIFF com a "
                "georreferência dentro, compactado e com pirâmides, que abre igual no Windows e no "
                "Mac."),

      step("Perímetro Inteligente", "perimetrointeligente",
           "importa os pontos com código (estr/corr/cerca), liga as feições, alonga/apara e monta "
           "o perímetro",
           &MainWindow::perimetroInteligente),
      step("Importar Pontos", "importpoints", "", &MainWindow::importPoints),
      step("Criar Pontos", "createpoints", "", &MainWindow::activateCreatePoints),
      step("Importar SIGEF", "importsigef", "", &MainWindow::importSigef)
          .help(63, "Importar SIGEF", "Lê o pacote baixado do SIGEF."),
      separator("Georreferenciamento"),
      step("Pontuação Individual", "pointindividual", "", &MainWindow::openIndividualPointDialog)
          .typed({"PI", "PONTUACAOINDIVIDUAL", "PONTUAÇÃOINDIVIDUAL"})
          .helpElsewhere(35, "Pontuação Individual", "Cria pontos um a um clicando no desenho.",
                         "Ferramentas"),
      step("Pontuação Automática", "pointauto", "", &MainWindow::openAutomaticPointDialog)
          .typed({"PA", "PONTUACAOAUTOMATICA", "PONTUAÇÃOAUTOMÁTICA"})
          .helpElsewhere(36, "Pontuação Automática",
                         "Cria pontos em todos os vértices de uma polilinha.", "Ferramentas"),
      step("Controle de Pontuação", "pointcontrol", "", &MainWindow::openPointControlDialog)
          .helpElsewhere(53, "Controle de Pontuação", "Lista e edita os pontos do desenho.",
                         "Ferramentas"),
      step("Checklist Peças Técnicas", "checklist",
           "o que já está pronto do processo (salvo no desenho)", &MainWindow::abrirChecklistPecas),
      separator("Georreferenciamento"),
      step(
          "Inserir Proprietários", "insertproprietarios",
          "qualificação, condição e % de cada proprietário — vai para todos os documentos",
          +[](MainWindow& w) { w.activateInserirProprietarios(nullptr, {}); })
          .typed({"PROP", "PROPRIETARIOS", "PROPRIETÁRIOS"})
          .help(57, "Inserir Proprietários",
                "Cadastra os proprietários do imóvel (qualificação, condição, detenção %). O 1º da "
                "lista é o detentor da Planilha SIGEF; vai para o carimbo, memorial, anuências e "
                "Requerimento CRI."),
      step("Inserir Confrontantes", "insertconfrontantes", "",
           &MainWindow::activateInsertConfrontantes)
          .helpElsewhere(
              58, "Inserir Confrontantes",
              "Cadastra os confrontantes de cada trecho do perímetro (usados nas anuências).",
              "Inserir"),
      step("Memorial Descritivo", "memorial",
           "clique no perímetro; confira a tabela e gere o memorial",
           &MainWindow::generateMemorialStep),
      step("Planilha SIGEF", "planilhasigef",
           "clique no perímetro; gera a Tabela Perímetro - SIGEF para exportar a planilha ODS",
           &MainWindow::generateSigefTable)
          .typed({"GTS", "TABELASIGEF", "GERARTABELASIGEF"})
          .help(47, "Planilha ODS SIGEF", "Gera a planilha ODS no formato do SIGEF."),
      step("Gerar Anuências", "anuencia", "", &MainWindow::activateGerarAnuencias)
          .help(66, "Gerar Anuências",
                "Uma anuência por confrontante, com os dados do Inserir Confrontantes."),
      step("Gerar Requerimento CRI", "requerimento",
           "clique no perímetro; usa o carimbo, os confrontantes e os dados do memorial — falta só "
           "completar a "
           "qualificação e a % de cada proprietário",
           &MainWindow::activateGerarRequerimento),
      step(
          "Assinar PDF", "assinarpdf",
          "memorial do SIGEF, ART, laudo, anuência: assina com o certificado digital",
          +[](MainWindow& w) { w.activateSignPdf({}); }),
      separator("Georreferenciamento"),
      step("Parede SIGEF", "wallsigef", "", &MainWindow::generateSigefWall)
          .typed({"PS", "PAREDESIGEF"})
          .help(48, "Parede SIGEF", "Gera a parede SIGEF do perímetro."),
      step(
          "Retorno Tabela SIGEF", "retornotabela", "PDF do memorial do SIGEF vira tabela editável",
          +[](MainWindow& w) { w.importSigefReturn(nullptr); })
          .help(64, "Retorno Tabela SIGEF",
                "Lê o PDF do memorial devolvido pelo SIGEF e abre a tabela editável Área Total - "
                "Retorno SIGEF."),
      step("Retorno Mapa SIGEF", "retornomapa", "desenha o perímetro do PDF do memorial do SIGEF",
           &MainWindow::importSigefReturnMap)
          .help(65, "Retorno Mapa SIGEF",
                "Lê o PDF do memorial devolvido pelo SIGEF e desenha o perímetro, os vértices e os "
                "confrontantes."),

      entry(kSuporte, "Pergunte ao Marvendo...", "glossario", &MainWindow::abrirPergunte)
          .shortcut("F1", true)
          .named("pergunteAction")
          .status("Pergunte ao Marvendo — escreva a dúvida (\"como gero a planilha do SIGEF\") e "
                  "veja o passo a "
                  "passo e o botão de cada ferramenta; sem internet, sem custo"),
      entry(kSuporte, "Glossário de Comandos...", "glossario", &MainWindow::openCommandGlossary)
          .shortcut("Shift+F1"),
      entry(kSuporte, "Fale Conosco...", "contato", &MainWindow::openContactDialog)
          .help(72, "Fale Conosco",
                "Telefone/WhatsApp e e-mail do suporte (Cordavin); copia os dados técnicos pra "
                "mandar ao suporte."),
      entry(kSuporte, "Extensão do Navegador SIGEF...", "extensao",
            &MainWindow::instalarExtensaoNavegador)
          .named("extensaoNavegador")
          .help(73, "Extensão do Navegador SIGEF",
                "Grava a extensão Marvendo Conector e mostra como carregar no Chrome/Edge: o "
                "Carregar SIGEF traz os CSV da parcela sem janelas de salvar."),
      separator(kSuporte),
      entry(kSuporte, "Abrir Log de Diagnóstico...", "diaglog", &MainWindow::openDiagnosticsLog)
          .help(75, "Abrir Log de Diagnóstico",
                "Registro do que o programa fez (útil quando algo dá errado)."),

      typedCommand({"FUSO", "UTM"}, &MainWindow::chooseUtmZone)
          .helpElsewhere(
              49, "Fuso UTM do desenho",
              "Escolhe o fuso SIRGAS 2000 do desenho (18S a 26S) — usado em longitude/latitude, "
              "memorial, SIGEF, KML e croqui. Também clicando no fuso da barra de status.",
              "Linha de comando / barra de status"),
      typedCommand({"B", "BLOCO", "BLOCK"}, &MainWindow::activateBlock)
          .helpElsewhere(18, "Criar Bloco",
                         "Guarda os objetos selecionados como um bloco com nome e ponto base, na "
                         "biblioteca que todos os desenhos usam.",
                         "Ferramentas"),
      typedCommand({"I", "INSERIRBLOCO", "INSERT"}, &MainWindow::activateBlockInsert)
          .helpElsewhere(
              19, "Inserir Bloco",
              "Insere cópias de um bloco da biblioteca; cada clique põe mais uma, Esc termina.",
              "Ferramentas"),
      typedCommand({"GERENCIARBLOCOS", "BLOCOS"}, &MainWindow::openBlockManagerDialog)
          .helpElsewhere(20, "Gerenciar Blocos",
                         "Renomeia ou exclui blocos da biblioteca; cópias já inseridas não mudam.",
                         "Ferramentas"),
      // Outside move and copy (where the typed-answer stage takes them) the zoom words fit
      // the whole drawing.
      typedCommand(
          {"ZE", "ZA"},
          +[](MainWindow& w) {
            // The message is inside the check together with the zoom, so with no drawing open the
            // command line does not claim a zoom that did not take place.
            if (CadCanvas* c = w.canvas()) {
              // The zoom runs before the message is written, so the line reports something already
              // done.
              c->zoomExtents();
              w.appendCommand(QStringLiteral("Zoom extensão — desenho inteiro na tela"));
            }
          })
          .helpElsewhere(5, "Zoom extensão",
                         "Enquadra o desenho todo. No meio do Mover/Copiar não cancela o comando "
                         "(dá para enquadrar e depois aproximar no destino).",
                         "Linha de comando"),
      typedCommand(
          {"U", "UNDO"},
          +[](MainWindow& w) {
            // The step back is tried first and undo() runs only when it returns false. One U
            // therefore does one of the two: if stepBackActiveDrawing() returns true, undo() is
            // not reached and the finished work before it stays as it is.
            if (CadCanvas* c = w.canvas())
              if (!c->stepBackActiveDrawing()) c->undo();
            // Set outside the canvas check, so the last command becomes U even when there was no
            // drawing to act on. UNDO is stored in the same short form, whichever of the two words
            // was typed.
            w.lastCommand = QStringLiteral("U");
          })
          .helpElsewhere(32, "Desfazer", "Desfaz a última ação (igual Ctrl+Z).",
                         "Barra principal / Ctrl+Z"),

      // Words the typed-answer stages take before the commands (dispatcherStageWords), the
      // history, keys and gestures.
      note(3, {"C"}, "Fechar (durante a PL)",
           "Com a Polilinha em andamento (3 pontos ou mais), C + Enter na linha de comando — ou a "
           "tecla C no desenho — fecha no 1º vértice.",
           "Linha de comando"),
      note(6, {"↑ / ↓"}, "Comandos anteriores",
           "Na linha de comando, seta para cima/baixo mostra os últimos 50 comandos digitados.",
           "Linha de comando"),
      note(16, {"E", "ERASE", "APAGAR"}, "Apagar",
           "Apaga os objetos selecionados. Sem nada selecionado: selecione (clique/janela) e "
           "confirme com Enter ou Espaço; Esc cancela. Dá para desfazer (Ctrl+Z). Tecla Delete "
           "também apaga (no Mac, a tecla delete).",
           "Linha de comando / tecla Delete"),
      note(28, {"MID", "PONTOMEDIO", "PONTOMÉDIO"}, "Ponto médio",
           "O próximo clique agarra o ponto médio da linha.", "Linha de comando"),
      note(29, {"DR", "DRAWORDER", "ORDEMDEDESENHO"}, "Ordem de desenho",
           "Depois digite F (frente) ou B (trás) e Enter.", "Linha de comando"),
      note(59, {}, "Importar / Exportar KML", "Arquivos KML/KMZ (mapas e GPS).",
           "Importar/Exportar"),
      note(76, {"Enter / Espaço (vazio)"}, "Repetir comando",
           "Com a linha de comando vazia, repete o último comando.", "Teclado"),
      note(77, {"Esc"}, "Cancelar", "Cancela o comando em andamento / limpa a seleção.", "Teclado"),
      note(78, {"Delete"}, "Apagar", "Apaga os objetos selecionados.", "Teclado"),
      note(79, {"Shift + clique"}, "Tirar da seleção",
           "Clique (ou janela) com Shift tira itens da seleção.", "Teclado"),
      note(80, {"Ctrl+Z / Ctrl+Y"}, "Desfazer / Refazer", "", "Teclado"),
      note(81, {"Ctrl+C / Ctrl+V"}, "Copiar / Colar", "Área de transferência — entre desenhos.",
           "Teclado"),
      note(82, {"Ctrl+N / Ctrl+O / Ctrl+S"}, "Novo / Abrir / Salvar", "", "Teclado"),
      note(83, {"F3"}, "Aderência", "Liga/desliga o snap nos pontos dos objetos.",
           "Teclado / barra de status"),
      note(84, {"F4"}, "Aderência ampla", "Snap com área de captura maior.",
           "Teclado / barra de status"),
      note(85, {"F5"}, "Distância",
           "Polilinha: mostra a distância do trecho e lança o trecho com a metragem digitada.",
           "Teclado / barra de status"),
      note(86, {"F6"}, "NEA", "Ponto mais próximo sobre a linha.", "Teclado / barra de status"),
      note(87, {"F7"}, "PERP", "Ponto perpendicular.", "Teclado / barra de status"),
      note(88, {"F8"}, "ORTHO", "Trava linhas/rotação em 0°/90°.", "Teclado / barra de status"),
  };
}

}  // namespace

// The table as written in build(), without rows appended later; those appear through inUse() only.
// The returned reference stays valid until the program ends.
const std::vector<Row>& rows() {
  // Built on the first call and kept. C++ runs the initialization of a local static once, even if
  // two threads arrive together, and later calls just return the same vector. Being const, it
  // keeps its elements at fixed addresses.
  static const std::vector<Row> table = build();
  return table;
}

namespace {
// The changeable copy behind inUse() and appendRowForTest(). It is private to this namespace, so
// those two functions are the only ways to it from outside.
std::vector<Row>& rowsInUse() {
  // Copies rows() the first time either function is called, which also builds the original table
  // if nothing had asked for it yet. From then on the two are separate: an append changes this one
  // and leaves rows() as it was.
  static std::vector<Row> table = rows();
  return table;
}
}  // namespace

// The table including appended rows. The reference is to the live vector, so a caller that keeps
// it sees rows added later, but pointers, references and iterators to single rows do not survive
// an append, because the vector may move its storage.
const std::vector<Row>& inUse() {
  return rowsInUse();
}

// Adds a row at the end of the table in use. The row is taken as it comes, with no check for a
// repeated word or help number, and there is no function here to take it out again, so it stays
// for the rest of the process.
void appendRowForTest(const Row& row) {
  // This may reallocate and so invalidates Row pointers and iterators obtained earlier through
  // inUse(). Code that builds something from the table has to read it after the append to include
  // the new row.
  rowsInUse().push_back(row);
}

// Tells whether a row has something to execute, by its targets and not by its kind. A step or a
// typed command passes just as a menu entry does, whereas separators, submenus and notes are built
// without a target.
bool runs(const Row& row) {
  // Either pointer is enough, matching the two branches of run(): a true answer here means run()
  // will call something.
  return row.run || row.call;
}

// Executes the row's command on the given window and returns when the command does. It does not
// record the command in lastCommand; a command that wants that sets it itself, as U does.
void run(const Row& row, MainWindow& w) {
  // The member pointer goes first and the function pointer is tried only when it is null. With
  // neither set the function simply returns, so calling it on a separator or a note does nothing.
  if (row.run)
    (w.*row.run)();
  else if (row.call)
    row.call(w);
}

// Reduces a menu text to its plain words by dropping ampersands, which mark the mnemonic letter in
// Qt menu texts, and the ellipsis. "Salvar como..." becomes "Salvar como", and "&Abrir..." becomes
// "Abrir". Letter case and accents are kept, so a comparison that ignores them needs its own step.
QString bareText(const QString& text) {
  // A copy, since remove() changes the string in place and the caller's text is const.
  QString t = text;
  t.remove(QLatin1Char('&'));
  // Removes the three dots wherever they stand, not just at the end. The table's own texts use
  // this three-dot form.
  t.remove(QStringLiteral("..."));
  // The single-character ellipsis, U+2026, is a different text from three dots and needs its own
  // removal; with both handled, the two spellings of a title give the same result.
  t.remove(QChar(0x2026));
  // Trimming comes last because removing the dots can leave a space at the end: "Abrir ..." first
  // becomes "Abrir " and only then "Abrir". Spaces between words are not touched.
  return t.trimmed();
}

}  // namespace MenuTable
