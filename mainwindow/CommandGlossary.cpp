// The command glossary: the vocabulary users read, searched and run from a dialog over
// the drawing. The dispatcher does not consult it.
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "mainwindow/CommandVocabulary.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

const GlossaryRow kCommandGlossary[] = {
    {"PL, PLINE, POLILINHA", "Polilinha",
     "Desenha uma polilinha clicando os vértices. Digitar um número + Enter (ex.: 50) cria um "
     "trecho com essa distância na direção do cursor (F8 trava em 90°). Enter vazio termina.",
     "Barra lateral"},
    {"REC, RET, RETANGULO, RETÂNGULO, RECTANG", "Retângulo",
     "Segure no 1º canto e arraste até o 2º (ou clique nos dois cantos). Com Shift fica quadrado. "
     "Vira uma polilinha fechada na camada atual.",
     "Barra lateral"},
    {"C", "Fechar (durante a PL)",
     "Com a Polilinha em andamento (3 pontos ou mais), C + Enter na linha de comando — ou a tecla "
     "C no desenho — fecha no 1º vértice.",
     "Linha de comando"},
    {"M, MOVE", "Mover",
     "Move os objetos selecionados de um ponto base para outro. O ponto base ou o destino pode ser "
     "digitado como coordenada UTM (ex.: 712345.67,7345678.90 + Enter) — leva um desenho sem "
     "coordenada até o lugar certo.",
     "Barra lateral"},
    {"ZE, ZA", "Zoom extensão",
     "Enquadra o desenho todo. No meio do Mover/Copiar não cancela o comando (dá para enquadrar e "
     "depois aproximar no destino).",
     "Linha de comando"},
    {"↑ / ↓", "Comandos anteriores",
     "Na linha de comando, seta para cima/baixo mostra os últimos 50 comandos digitados.",
     "Linha de comando"},
    {"CO, COPY, COPIAR", "Copiar", "Copia os objetos no próprio desenho, com ponto base.",
     "Barra lateral"},
    {"RO, ROTATE, ROTACIONAR", "Rotacionar",
     "Gira os objetos em torno de um ponto base (F8 trava em 90°).", "Barra lateral"},
    {"SC, SCALE, ESCALA", "Escala",
     "Selecione, digite SC e depois o fator na linha de comando + Enter (0.5, 1.5, 2...): escala a "
     "partir do centro da seleção (ou de um ponto base clicado antes).",
     "Barra lateral"},
    {"EX, EXTEND, ESTENDER", "Estender",
     "Estende linhas até uma linha de limite. Enter sem escolher limite = todas as linhas são "
     "limite; clique em qualquer parte da linha (a metade perto da ponta que cresce).",
     "Barra lateral"},
    {"AL, LEN, LENGTHEN, ALONGAR", "Alongar",
     "Muda o comprimento da linha pela metragem: D (soma/tira m), T (comprimento final), P (%) ou "
     "DI (com o mouse). Depois clique perto da ponta.",
     "Barra lateral"},
    {"TR, TRIM, APARAR", "Aparar", "Corta o trecho de linha entre as linhas de corte escolhidas.",
     "Barra lateral"},
    {"CT, RT, CORTARPONTA, CUTTIP", "Cortar Ponta", "Corta a ponta de uma linha no ponto clicado.",
     "Barra lateral"},
    {"BO, BOUNDARY, CONTORNO", "Contorno", "Cria uma polilinha fechada pela borda da área clicada.",
     "Barra lateral"},
    {"TXT, EXPORTARTXT, LOCACAO, LOCAÇÃO", "Exportar TXT para Locação",
     "Clique numa polilinha fechada: grava os vértices em TXT (nome,N,E,altitude,σ,σ,σ) para a "
     "coletora fazer a locação. Usa o nome, a altitude e os sigmas do ponto cadastrado em cada "
     "vértice.",
     "Importar/Exportar"},
    {"E, ERASE, APAGAR", "Apagar",
     "Apaga os objetos selecionados. Sem nada selecionado: selecione (clique/janela) e confirme "
     "com Enter ou Espaço; Esc cancela. Dá para desfazer (Ctrl+Z). Tecla Delete também apaga (no "
     "Mac, a tecla delete).",
     "Linha de comando / tecla Delete"},
    {"PU, PURGE, LIMPAR", "Limpar Desenho",
     "Apaga o que não é usado: camadas vazias, linhas sem comprimento, textos vazios e hachuras "
     "sem área. Mostra a lista antes e dá para desfazer (Ctrl+Z).",
     "Ferramentas"},
    {"B, BLOCO, BLOCK", "Criar Bloco",
     "Guarda os objetos selecionados como um bloco com nome e ponto base, na biblioteca que todos "
     "os desenhos usam.",
     "Ferramentas"},
    {"I, INSERIRBLOCO, INSERT", "Inserir Bloco",
     "Insere cópias de um bloco da biblioteca; cada clique põe mais uma, Esc termina.",
     "Ferramentas"},
    {"GERENCIARBLOCOS, BLOCOS", "Gerenciar Blocos",
     "Renomeia ou exclui blocos da biblioteca; cópias já inseridas não mudam.", "Ferramentas"},
    {"FP, FECHAR, FECHARPOLILINHA, CLOSE", "Fechar Polilinha",
     "Fecha uma polilinha aberta ligando o último vértice ao primeiro.", "Barra lateral"},
    {"O, OFFSET", "Offset", "Cria uma cópia paralela da linha a uma distância.", "Barra lateral"},
    {"J, JO, JOIN", "Juntar", "Junta linhas que se tocam numa polilinha só.", "Barra lateral"},
    {"X, EXPLODE, EXPLODIR", "Explodir", "Separa polilinha/bloco em partes.", "Barra lateral"},
    {"T, TEXT, TEXTO", "Texto", "Escreve um texto no desenho.", "Barra lateral"},
    {"H, HACHURA, HATCH", "Hachura", "Preenche uma área fechada com hachura.", "Barra lateral"},
    {"MED, MEDIR, MEASURE", "Medir", "Mede a distância entre 2 pontos clicados.", "Barra lateral"},
    {"MID, PONTOMEDIO, PONTOMÉDIO", "Ponto médio",
     "O próximo clique agarra o ponto médio da linha.", "Linha de comando"},
    {"DR, DRAWORDER, ORDEMDEDESENHO", "Ordem de desenho",
     "Depois digite F (frente) ou B (trás) e Enter.", "Linha de comando"},
    {"DRF, DR+F, ENVIARPARAFRENTE", "Enviar para Frente",
     "Desenha a seleção por cima dos outros objetos.", "Exibir / barra principal / botão direito"},
    {"DRB, DR+B, ENVIARPARATRAS, ENVIARPARATRÁS", "Enviar para Trás",
     "Desenha a seleção por baixo dos outros objetos.", "Exibir / barra principal / botão direito"},
    {"U, UNDO", "Desfazer", "Desfaz a última ação (igual Ctrl+Z).", "Barra principal / Ctrl+Z"},
    {"MA, PINCEL, MATCHPROP", "Pincel Pontos",
     "Copia o estilo de um ponto (modelo) para outros, sem mudar nome/cota.",
     "Formatar / botão direito"},
    {"PO, PINCELOBJETOS", "Pincel Objetos",
     "Copia cor, espessura e camada (opcional: tipo de linha, altura do texto) de um objeto modelo "
     "para outros.",
     "Formatar / botão direito"},
    {"PI, PONTUACAOINDIVIDUAL, PONTUAÇÃOINDIVIDUAL", "Pontuação Individual",
     "Cria pontos um a um clicando no desenho.", "Ferramentas"},
    {"PA, PONTUACAOAUTOMATICA, PONTUAÇÃOAUTOMÁTICA", "Pontuação Automática",
     "Cria pontos em todos os vértices de uma polilinha.", "Ferramentas"},
    {"CP, CRIARPONTOS, CRIARPONTO", "Criar Pontos",
     "Digite X,Y (Este,Norte) + Enter na linha de comando — ex.: 712345.67,7345678.90 — e o ponto "
     "é plotado (P1, P2...). Enter vazio termina. Também funciona digitando a coordenada direto, "
     "sem o CP.",
     "Ferramentas"},
    {"CC, CONVERSOR, CONVERTERCOORDENADAS", "Conversor de Coordenadas",
     "Converte entre SIRGAS 2000 e SAD69 e entre UTM e geográfica (graus decimais ou "
     "graus/min/seg).",
     "Ferramentas"},
    {"COT, COTAR", "Cotar",
     "Coloca distância/azimute/rumo em cada lado do perímetro e a área no meio.", "Inserir"},
    {"IV, INSERIRVERTICE, INSERIRVÉRTICE", "Inserir Vértice",
     "Clique em cima de uma linha/perímetro: cria um vértice novo naquele ponto (o desenho não "
     "muda). Continua ativo até Esc; Ctrl+Z desfaz.",
     "Inserir"},
    {"IKML, IMPORTARKML", "Importar KML",
     "Abre um arquivo .kml (linhas e polígonos) e desenha no fuso escolhido.", "Importar/Exportar"},
    {"EKML, EXPORTARKML", "Exportar KML",
     "Selecione o(s) perímetro(s) e Enter: pergunta se sai como polígono fechado (área — "
     "CAR/SICAR) ou linha, o fuso e onde salvar.",
     "Importar/Exportar"},
    {"SIM, SIMBOLO, SÍMBOLO", "Inserir Símbolo",
     "Abre a janela de símbolos: seta (todas as direções), seta dupla, triângulo e círculo, com a "
     "cor e o tamanho; Inserir e clique no mapa onde ele vai ficar.",
     "Inserir"},
    {"RV, REMOVERVERTICE, REMOVERVÉRTICE", "Remover Vértice",
     "Clique num vértice (nó): ele sai da linha e o anterior liga direto no seguinte. Perímetro "
     "fechado continua fechado. Continua ativo até Esc; Ctrl+Z desfaz.",
     "Inserir"},
    {"GT, TABELA, GERARTABELA", "Gerar Tabela",
     "Gera a tabela de vértices do perímetro (e o memorial).", "Ferramentas"},
    {"GC, CROQUI, GERARCROQUI", "Inserir Croqui",
     "Imagem de satélite/mapa do entorno no quadro do carimbo.", "Inserir"},
    {"GTS, TABELASIGEF, GERARTABELASIGEF", "Planilha ODS SIGEF",
     "Gera a planilha ODS no formato do SIGEF.", "Georreferenciamento"},
    {"PS, PAREDESIGEF", "Parede SIGEF", "Gera a parede SIGEF do perímetro.", "Georreferenciamento"},
    {"FUSO, UTM", "Fuso UTM do desenho",
     "Escolhe o fuso SIRGAS 2000 do desenho (18S a 26S) — usado em longitude/latitude, memorial, "
     "SIGEF, KML e croqui. Também clicando no fuso da barra de status.",
     "Linha de comando / barra de status"},
    {"", "Propriedades", "Seleciona no mapa só um tipo de feição, camada ou cor.",
     "Editar / barra principal / botão direito"},
    {"", "Estilo do Ponto", "Tamanho, altura do texto e afastamento de todos os pontos.",
     "Formatar"},
    {"", "Importar Pontos", "Lê pontos de um arquivo de coordenadas.", "Ferramentas"},
    {"", "Controle de Pontuação", "Lista e edita os pontos do desenho.", "Ferramentas"},
    {"", "Bloco de Identificação", "Dados do imóvel usados no carimbo, memorial e anuências.",
     "Ferramentas"},
    {"", "Inserir Carimbo", "Insere a folha com carimbo (A0–A4).", "Inserir"},
    {"", "Inserir Malha", "Malha de coordenadas no desenho.", "Inserir"},
    {"PROP, PROPRIETARIOS, PROPRIETÁRIOS", "Inserir Proprietários",
     "Cadastra os proprietários do imóvel (qualificação, condição, detenção %). O 1º da lista é o "
     "detentor da Planilha SIGEF; vai para o carimbo, memorial, anuências e Requerimento CRI.",
     "Georreferenciamento"},
    {"", "Inserir Confrontantes",
     "Cadastra os confrontantes de cada trecho do perímetro (usados nas anuências).", "Inserir"},
    {"", "Importar / Exportar KML", "Arquivos KML/KMZ (mapas e GPS).", "Importar/Exportar"},
    {"", "Importar Bases", "Bases SIGEF/SNCI/CAR do entorno.", "Importar/Exportar"},
    {"CONVERTERIMAGEM, ECW", "Converter imagem para GeoTIFF",
     "Escolha a imagem (ECW, JP2 ou TIF/JPG com o .aux ao lado): grava um GeoTIFF com a "
     "georreferência dentro, compactado e com pirâmides, que abre igual no Windows e no Mac.",
     "Importar/Exportar"},
    {"", "Matrícula",
     "Digitação De/Para/Azimute ou Rumo/Distância, minimapa e desenho da poligonal.",
     "Importar/Exportar"},
    {"", "Importar SIGEF", "Lê o pacote baixado do SIGEF.", "Georreferenciamento"},
    {"", "Retorno Tabela SIGEF",
     "Lê o PDF do memorial devolvido pelo SIGEF e abre a tabela editável Área Total - Retorno "
     "SIGEF.",
     "Georreferenciamento"},
    {"", "Retorno Mapa SIGEF",
     "Lê o PDF do memorial devolvido pelo SIGEF e desenha o perímetro, os vértices e os "
     "confrontantes.",
     "Georreferenciamento"},
    {"", "Gerar Anuências", "Uma anuência por confrontante, com os dados do Inserir Confrontantes.",
     "Georreferenciamento"},
    {"", "Desmembrar Área", "Divide o perímetro em áreas.", "Ferramentas"},
    {"CN, CURVAS, CURVASDENIVEL, MDT", "Curvas de Nível",
     "Triangula os pontos com cota (MDT) e gera as curvas de nível: mestras e intermediárias em "
     "camadas separadas, cotas escritas nas mestras, lado máximo do triângulo e recorte pelo "
     "perímetro.",
     "Ferramentas"},
    {"", "Salvar como...",
     "Grava o desenho em .mrvd (Marvendo) ou, escolhendo o tipo, em DXF (2013 ou R12 para coletora "
     "GNSS).",
     "Arquivo (Ctrl+Shift+S)"},
    {"", "Imprimir", "PDF (vetorial) ou impressora.", "Arquivo (Ctrl+P)"},
    {"", "Dividir Tela", "Mostra os desenhos abertos lado a lado.", "Exibir"},
    {"", "Fale Conosco",
     "Telefone/WhatsApp e e-mail do suporte (Cordavin); copia os dados técnicos pra mandar ao "
     "suporte.",
     "Suporte"},
    {"", "Extensão do Navegador SIGEF",
     "Grava a extensão Marvendo Conector e mostra como carregar no Chrome/Edge: o Carregar SIGEF "
     "traz os CSV da parcela sem janelas de salvar.",
     "Suporte"},
    {"", "Abrir recentes", "Os 20 últimos desenhos abertos ou salvos (o mais recente primeiro).",
     "Arquivo"},
    {"", "Abrir Log de Diagnóstico", "Registro do que o programa fez (útil quando algo dá errado).",
     "Suporte"},
    {"Enter / Espaço (vazio)", "Repetir comando",
     "Com a linha de comando vazia, repete o último comando.", "Teclado"},
    {"Esc", "Cancelar", "Cancela o comando em andamento / limpa a seleção.", "Teclado"},
    {"Delete", "Apagar", "Apaga os objetos selecionados.", "Teclado"},
    {"Shift + clique", "Tirar da seleção", "Clique (ou janela) com Shift tira itens da seleção.",
     "Teclado"},
    {"Ctrl+Z / Ctrl+Y", "Desfazer / Refazer", "", "Teclado"},
    {"Ctrl+C / Ctrl+V", "Copiar / Colar", "Área de transferência — entre desenhos.", "Teclado"},
    {"Ctrl+N / Ctrl+O / Ctrl+S", "Novo / Abrir / Salvar", "", "Teclado"},
    {"F3", "Aderência", "Liga/desliga o snap nos pontos dos objetos.", "Teclado / barra de status"},
    {"F4", "Aderência ampla", "Snap com área de captura maior.", "Teclado / barra de status"},
    {"F5", "Distância",
     "Polilinha: mostra a distância do trecho e lança o trecho com a metragem digitada.",
     "Teclado / barra de status"},
    {"F6", "NEA", "Ponto mais próximo sobre a linha.", "Teclado / barra de status"},
    {"F7", "PERP", "Ponto perpendicular.", "Teclado / barra de status"},
    {"F8", "ORTHO", "Trava linhas/rotação em 0°/90°.", "Teclado / barra de status"},
};
const int kCommandGlossaryCount = int(sizeof(kCommandGlossary) / sizeof(kCommandGlossary[0]));

QStringList glossaryWords() {
  QStringList words;
  for (const GlossaryRow& r : kCommandGlossary)
    for (const QString& part : QString::fromUtf8(r.siglas).split(QLatin1Char(','))) {
      const QString w = part.trimmed();
      if (!w.isEmpty()) words << w;
    }
  return words;
}

QString glossaryTypeableWord(const QString& firstColumn) {
  const QString word = firstColumn.section(QLatin1Char(','), 0, 0).trimmed();
  if (word.isEmpty() || word.contains(QLatin1Char(' '))) return QString();
  if (word.startsWith(QLatin1Char('F')) && word.size() == 2 && word.at(1).isDigit())
    return QString();
  if (word.contains(QLatin1String("Ctrl")) || word == QLatin1String("Esc") ||
      word == QLatin1String("Delete"))
    return QString();
  return word;
}

void MainWindow::openCommandGlossary() {
  QDialog dlg(this);
  dlg.setWindowTitle(QStringLiteral("Glossário de Comandos — Marvendo"));
  dlg.resize(1000, 640);
  dlg.setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* lay = new QVBoxLayout(&dlg);
  auto* search = new QLineEdit(&dlg);
  search->setObjectName(QStringLiteral("glossarySearch"));
  search->setPlaceholderText(QStringLiteral("Procurar comando (nome, sigla ou o que faz)..."));
  search->setClearButtonEnabled(true);
  lay->addWidget(search, 0);

  const int builtIn = kCommandGlossaryCount;
  auto* table = new QTableWidget(builtIn + int(comandosPlugin.size()), 4, &dlg);
  table->setObjectName(QStringLiteral("glossaryTable"));
  table->setHorizontalHeaderLabels({QStringLiteral("Digitar"), QStringLiteral("Comando"),
                                    QStringLiteral("O que faz"), QStringLiteral("Onde fica")});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setWordWrap(true);
  auto setRow = [table](int row, const QStringList& cells) {
    for (int col = 0; col < 4; ++col) {
      auto* item = new QTableWidgetItem(cells.value(col));
      if (col == 0) {
        QFont f = item->font();
        f.setWeight(QFont::Bold);
        item->setFont(f);
      }
      table->setItem(row, col, item);
    }
  };
  for (int i = 0; i < builtIn; ++i) {
    const GlossaryRow& r = kCommandGlossary[i];
    setRow(i, {QString::fromUtf8(r.siglas), QString::fromUtf8(r.nome),
               QString::fromUtf8(r.descricao), QString::fromUtf8(r.onde)});
  }
  for (int i = 0; i < int(comandosPlugin.size()); ++i) {
    const ComandoPlugin& p = comandosPlugin[std::size_t(i)];
    setRow(builtIn + i, {p.aliases.join(QStringLiteral(", ")), p.nome, p.descricao, p.modulo});
  }
  QHeaderView* header = table->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  table->setColumnWidth(0, 230);
  table->setColumnWidth(1, 170);
  table->setColumnWidth(3, 230);
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  lay->addWidget(table, 1);
  QTimer::singleShot(0, table, [table] { table->resizeRowsToContents(); });

  auto* caption =
      new QLabel(QStringLiteral("Duplo clique num comando digitável executa ele. As siglas "
                                "funcionam em maiúscula ou minúscula na linha de comando."),
                 &dlg);
  caption->setStyleSheet(QStringLiteral("color:%1;").arg(mutedCaptionColor(darkTheme)));
  lay->addWidget(caption);

  connect(search, &QLineEdit::textChanged, table, [table, builtIn](const QString& text) {
    const QString t = text.trimmed();
    for (int row = 0; row < builtIn; ++row) {
      bool shown = t.isEmpty();
      for (int col = 0; col < 4 && !shown; ++col)
        shown = table->item(row, col)->text().contains(t, Qt::CaseInsensitive);
      table->setRowHidden(row, !shown);
    }
  });
  QString chosen;
  connect(table, &QTableWidget::cellDoubleClicked, &dlg, [&](int row, int) {
    const QString word = glossaryTypeableWord(table->item(row, 0)->text());
    if (word.isEmpty()) return;
    chosen = word;
    dlg.accept();
  });
  search->setFocus(Qt::OtherFocusReason);
  execOverCanvas(dlg);
  if (!chosen.isEmpty() && commandLine) {
    commandLine->setText(chosen);
    executeCommand();
  } else {
    focusCommandLine();
  }
}
