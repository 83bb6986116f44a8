// The rows of the menu bar.
#include "mainwindow/MenuTable.h"

#include <QStringList>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace MenuTable {

namespace {

using Run = void (MainWindow::*)();
using Call = void (*)(MainWindow&);

Row entry(const char* menu, const char* text, const char* icon, Run run) {
  Row r;
  r.menu = menu;
  r.text = text;
  r.icon = icon;
  r.run = run;
  return r;
}

Row entry(const char* menu, const char* text, const char* icon, Call call) {
  Row r = entry(menu, text, icon, Run(nullptr));
  r.call = call;
  return r;
}

Row separator(const char* menu) {
  Row r;
  r.menu = menu;
  r.kind = Kind::Separator;
  return r;
}

Row submenu(const char* menu, const char* text, const char* icon, Submenu which) {
  Row r = entry(menu, text, icon, Run(nullptr));
  r.kind = Kind::Submenu;
  r.submenu = which;
  return r;
}

template <typename Target>
Row windowAction(const char* text, QKeySequence::StandardKey key, Target target) {
  Row r = entry("Editar", text, nullptr, target);
  r.kind = Kind::WindowAction;
  r.standardKey = key;
  return r;
}

template <typename Target>
Row step(const char* title, const char* key, const char* description, Target target) {
  Row r = entry("Georreferenciamento", title, key, target);
  r.kind = Kind::Step;
  r.toolTip = description;
  return r;
}

constexpr const char* kArquivo = "Arquivo";
constexpr const char* kExibir = "Exibir";
constexpr const char* kDesenho = "Desenho";
constexpr const char* kInserir = "Inserir";
constexpr const char* kFormatar = "Formatar";
constexpr const char* kFerramentas = "Ferramentas";
constexpr const char* kImportarExportar = "Importar/Exportar";
constexpr const char* kSuporte = "Suporte";

std::vector<Row> build() {
  using K = QKeySequence;
  return {
      entry(kArquivo, "Novo", "new", &MainWindow::newDrawing).key(K::New),
      entry(kArquivo, "Abrir...", "open", &MainWindow::openDrawing).key(K::Open),
      submenu(kArquivo, "Abrir recentes", "recent", Submenu::Recent),
      separator(kArquivo),
      entry(
          kArquivo, "Salvar", "save", +[](MainWindow& w) { w.saveDrawing(w.canvas(), false); })
          .key(K::Save),
      entry(
          kArquivo, "Salvar como...", "saveas",
          +[](MainWindow& w) { w.saveDrawing(w.canvas(), true); })
          .key(K::SaveAs),
      separator(kArquivo),
      entry(kArquivo, "Imprimir...", "print", &MainWindow::activatePrint).shortcut("Ctrl+P"),
      entry(
          kArquivo, "Assinar PDF...", "assinarpdf", +[](MainWindow& w) { w.activateSignPdf({}); })
          .tip("Assina PDFs com o certificado digital (memorial do SIGEF, ART, laudo, contrato) e "
               "confere assinaturas"),
      separator(kArquivo),
      entry(
          kArquivo, "Sair", "sair", +[](MainWindow& w) { w.close(); }),

      entry("Editar", "Propriedades...", "properties", &MainWindow::activateFeatureProperties),
      windowAction(
          "Desfazer", K::Undo,
          +[](MainWindow& w) {
            if (CadCanvas* c = w.canvas()) c->stepBackOrUndo();
          }),
      windowAction(
          "Refazer", K::Redo,
          +[](MainWindow& w) {
            if (CadCanvas* c = w.canvas()) c->redo();
          }),

      entry(kExibir, "Aparência...", "aparencia", &MainWindow::openAppearanceDialog),
      separator(kExibir),
      entry(kExibir, "Dividir Tela", "splitscreen", &MainWindow::arrangeSideBySide),
      separator(kExibir),
      submenu(kExibir, "Barras Flutuantes", "barras", Submenu::FloatingBars),

      entry(kDesenho, "Polilinha", "pl", &MainWindow::activatePolyline),
      entry(kDesenho, "Retângulo", "retangulo", &MainWindow::activateRectangle),
      entry(kDesenho, "Mover", "move", &MainWindow::activateMove),
      entry(kDesenho, "Medir", "ruler", &MainWindow::activateMeasure),
      entry(kDesenho, "Copiar", "copyco", &MainWindow::activateCopy),
      entry(kDesenho, "Rotacionar", "rotate", &MainWindow::activateRotate),
      entry(kDesenho, "Estender", "extend", &MainWindow::activateExtend),
      entry(kDesenho, "Alongar", "lengthen", &MainWindow::activateLengthen),
      entry(kDesenho, "Escala", "scale", &MainWindow::activateScale),
      entry(kDesenho, "Texto", "text", &MainWindow::activateText),
      entry(kDesenho, "Hachura", "hatch", &MainWindow::activateHatch),
      entry(kDesenho, "Aparar", "trim", &MainWindow::activateTrim),
      entry(kDesenho, "Cortar Ponta", "cuttip", &MainWindow::activateCutTip),
      entry(kDesenho, "Contorno", "boundary", &MainWindow::activateBoundary),
      entry(kDesenho, "Fechar Polilinha", "closepolyline", &MainWindow::activateClosePolyline),
      entry(kDesenho, "Offset", "offset", &MainWindow::activateOffset),
      entry(kDesenho, "Juntar", "join", &MainWindow::activateJoin),
      entry(kDesenho, "Explodir", "explode", &MainWindow::activateExplode),
      separator(kDesenho),
      entry(kDesenho, "Inserir Vértice", "vertexadd", &MainWindow::activateInsertVertex),
      entry(kDesenho, "Remover Vértice", "vertexdel", &MainWindow::activateRemoveVertex),

      entry(kInserir, "Inserir Carimbo", "insertcarimbo", &MainWindow::activateInsertCarimbo),
      entry(kInserir, "Inserir Malha", "insertmalha", &MainWindow::activateInsertMalha),
      entry(kInserir, "Inserir Croqui", "croqui", &MainWindow::activateCroqui),
      entry(kInserir, "Cotar", "cotar", &MainWindow::activateCotar),
      entry(kInserir, "Inserir Símbolo", "symbol", &MainWindow::activateInsertSymbol),

      entry(kFormatar, "Estilo do Ponto...", "pointstyle", &MainWindow::openPointStyleDialog),
      entry(kFormatar, "Pincel Objetos", "matchobject", &MainWindow::activateMatchObject)
          .named("pincelObjetosAction"),
      entry(kFormatar, "Pincel Pontos", "matchpoint", &MainWindow::activateMatchPoint),
      separator(kFormatar),
      entry(kFormatar, "Enviar para Frente", "bringfront", &MainWindow::bringSelectionToFront),
      entry(kFormatar, "Enviar para Trás", "sendback", &MainWindow::sendSelectionToBack),

      entry(kFerramentas, "Gerar Tabela", "table", &MainWindow::generateTable),
      entry(kFerramentas, "Importar Pontos", "importpoints", &MainWindow::importPoints),
      entry(kFerramentas, "Criar Pontos", "createpoints", &MainWindow::activateCreatePoints),
      entry(kFerramentas, "Conversor de Coordenadas...", "coordconvert",
            &MainWindow::openCoordinateConverter),
      entry(kFerramentas, "Bloco de Identificação", "infoblock", &MainWindow::activateInfoBlock),
      entry(kFerramentas, "Desmembrar Área", "desmembrar", &MainWindow::activateDesmembrarArea),
      entry(kFerramentas, "Curvas de Nível...", "curvasnivel", &MainWindow::activateMdtCurvas)
          .named("mdtCurvasAction"),
      entry(kFerramentas, "Pontos com Cota das Curvas de Nível...", "curvaspontos",
            &MainWindow::contourPoints)
          .named("curvasPontosAction"),
      entry(kFerramentas, "Pontos com Cota do MDE / DEM...", "mdepontos", &MainWindow::demPoints)
          .named("mdePontosAction"),
      separator(kFerramentas),
      entry(kFerramentas, "Limpar Desenho...", "purge", &MainWindow::activatePurge),

      entry(kImportarExportar, "Importar KML", "kmlimport", &MainWindow::importKml),
      entry(kImportarExportar, "Exportar KML", "kmlexport", &MainWindow::exportKml),
      entry(kImportarExportar, "Exportar TXT para Locação", "txtexport",
            &MainWindow::exportLocacaoTxt)
          .tip("Vértices de uma polilinha fechada em TXT (nome,N,E,altitude,sigmas) para locação "
               "na coletora"),
      separator(kImportarExportar),
      entry(kImportarExportar, "Importar Estação Total", "estacaototal",
            &MainWindow::importEstacaoTotal)
          .named("importEstacaoTotalAction")
          .tip("Dados brutos da estação total (Topcon GTS .m21/.gt7): caderneta, conferências e "
               "cálculo das "
               "irradiações"),
      entry(kImportarExportar, "Importar Bases", "importbases", &MainWindow::importBaseSigef),
      separator(kImportarExportar),
      entry(kImportarExportar, "Matrícula...", "importmatricula",
            &MainWindow::exportTraverseDigitacao),
      separator(kImportarExportar),
      entry(kImportarExportar, "Converter imagem para GeoTIFF...", "converterimagem",
            &MainWindow::converterImagem)
          .named("converterImagemAction")
          .tip("ECW, JP2 ou TIF/JPG com .aux → GeoTIFF aberto, que abre igual no Windows e no Mac"),

      step("Perímetro Inteligente", "perimetrointeligente",
           "importa os pontos com código (estr/corr/cerca), liga as feições, alonga/apara e monta "
           "o perímetro",
           &MainWindow::perimetroInteligente),
      step("Importar Pontos", "importpoints", "", &MainWindow::importPoints),
      step("Criar Pontos", "createpoints", "", &MainWindow::activateCreatePoints),
      step("Importar SIGEF", "importsigef", "", &MainWindow::importSigef),
      separator("Georreferenciamento"),
      step("Pontuação Individual", "pointindividual", "", &MainWindow::openIndividualPointDialog),
      step("Pontuação Automática", "pointauto", "", &MainWindow::openAutomaticPointDialog),
      step("Controle de Pontuação", "pointcontrol", "", &MainWindow::openPointControlDialog),
      step("Checklist Peças Técnicas", "checklist",
           "o que já está pronto do processo (salvo no desenho)", &MainWindow::abrirChecklistPecas),
      separator("Georreferenciamento"),
      step(
          "Inserir Proprietários", "insertproprietarios",
          "qualificação, condição e % de cada proprietário — vai para todos os documentos",
          +[](MainWindow& w) { w.activateInserirProprietarios(nullptr, {}); }),
      step("Inserir Confrontantes", "insertconfrontantes", "",
           &MainWindow::activateInsertConfrontantes),
      step("Memorial Descritivo", "memorial",
           "clique no perímetro; confira a tabela e gere o memorial",
           &MainWindow::generateMemorialStep),
      step("Planilha SIGEF", "planilhasigef",
           "clique no perímetro; gera a Tabela Perímetro - SIGEF para exportar a planilha ODS",
           &MainWindow::generateSigefTable),
      step("Gerar Anuências", "anuencia", "", &MainWindow::activateGerarAnuencias),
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
      step("Parede SIGEF", "wallsigef", "", &MainWindow::generateSigefWall),
      step(
          "Retorno Tabela SIGEF", "retornotabela", "PDF do memorial do SIGEF vira tabela editável",
          +[](MainWindow& w) { w.importSigefReturn(nullptr); }),
      step("Retorno Mapa SIGEF", "retornomapa", "desenha o perímetro do PDF do memorial do SIGEF",
           &MainWindow::importSigefReturnMap),

      entry(kSuporte, "Pergunte ao Marvendo...", "glossario", &MainWindow::abrirPergunte)
          .shortcut("F1", true)
          .named("pergunteAction")
          .status("Pergunte ao Marvendo — escreva a dúvida (\"como gero a planilha do SIGEF\") e "
                  "veja o passo a "
                  "passo e o botão de cada ferramenta; sem internet, sem custo"),
      entry(kSuporte, "Glossário de Comandos...", "glossario", &MainWindow::openCommandGlossary)
          .shortcut("Shift+F1"),
      entry(kSuporte, "Fale Conosco...", "contato", &MainWindow::openContactDialog),
      entry(kSuporte, "Extensão do Navegador SIGEF...", "extensao",
            &MainWindow::instalarExtensaoNavegador)
          .named("extensaoNavegador"),
      separator(kSuporte),
      entry(kSuporte, "Abrir Log de Diagnóstico...", "diaglog", &MainWindow::openDiagnosticsLog),
  };
}

}  // namespace

const std::vector<Row>& rows() {
  static const std::vector<Row> table = build();
  return table;
}

QString bareText(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char('&'));
  t.remove(QStringLiteral("..."));
  t.remove(QChar(0x2026));
  return t.trimmed();
}

}  // namespace MenuTable
