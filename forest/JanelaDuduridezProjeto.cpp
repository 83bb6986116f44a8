// Step 1: the stands of the project, their import, edits and removal, and the map's lists.
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include "base/MrvdFile.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Layout.h"
#include "forest/MapaDuduridez.h"
#include "forest/Operacoes.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;

// Builds the page where the stands of a project are listed, edited, imported and removed, and
// copies them to the map. The project structure is the source: handlers write the user's change
// into it, call alterou(), and the table and map are then refilled from it. A stand is identified
// by its name, which also links plots and source files to it, so each row carries the stored name
// beside the editable text. While carregando is true the slider, combo and cell handlers leave the
// project alone, which lets code fill the widgets without marking a change.
QWidget* JanelaDuduridez::passoProjeto() {
  auto* pagina = new QWidget;
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(16, 12, 16, 12);

  auto* topo = new QHBoxLayout;
  topo->addWidget(titulo(QStringLiteral("Áreas do projeto")));
  topo->addStretch();
  botoesFundo = new QHBoxLayout;
  botoesFundo->setSpacing(4);
  topo->addLayout(botoesFundo);
  topo->addSpacing(8);
  topo->addWidget(nota(QStringLiteral("opacidade")));
  opacidade = new QSlider(Qt::Horizontal);
  opacidade->setObjectName(QStringLiteral("opacidade"));
  // The slider works in percent and the project in a fraction: 45 is stored as 0.45. The lower
  // bound of 10 keeps this control from setting anything below 0.1.
  opacidade->setRange(10, 100);
  opacidade->setFixedWidth(90);
  topo->addWidget(opacidade);
  rotuloOpacidade = new QLabel;
  rotuloOpacidade->setMinimumWidth(36);
  topo->addWidget(rotuloOpacidade);
  v->addLayout(topo);

  auto* meio = new QHBoxLayout;
  layoutMapaProjeto = new QVBoxLayout;
  layoutMapaProjeto->setContentsMargins(0, 0, 0, 0);
  meio->addLayout(layoutMapaProjeto, 1);
  auto* painel = new QWidget;
  painel->setFixedWidth(560);
  auto* pv = new QVBoxLayout(painel);
  pv->setContentsMargins(0, 0, 0, 0);
  auto* botoes = new QHBoxLayout;
  QPushButton* importar =
      botao(QStringLiteral("Importar KML/KMZ/SHP..."), QStringLiteral("importarAreas"));
  QPushButton* remover = botao(QStringLiteral("Remover"), QStringLiteral("removerArea"));
  botoes->addWidget(importar);
  botoes->addWidget(remover);
  botoes->addStretch();
  pv->addLayout(botoes);
  pv->addWidget(nota(
      QStringLiteral("Pode escolher vários arquivos de uma vez (ou arrastar para o mapa). Cada "
                     "polígono vira um talhão; o nome vem do KML e pode ser editado aqui.")));
  // The column positions are a contract: atualizarAreas() fills them and celulaAreaMudou() picks
  // the field to write by the same numbers, 0 for the check mark up to 6 for the area. Moving a
  // column means changing both.
  tabAreas = novaTabela(
      QStringLiteral("tabAreas"),
      {QString(), QStringLiteral("Talhão"), QStringLiteral("Arquivo"), QStringLiteral("Espécie"),
       QStringLiteral("Material"), QStringLiteral("Plantio"), QStringLiteral("Área (ha)")});
  // A long name, species or file name never pushes the area out of the panel: the names share
  // what the other columns leave, in lines.
  JanelaComum::colunasDeNomes(tabAreas, {1, 2, 3, 4});
  pv->addWidget(tabAreas, 1);
  resumoAreas = new QLabel;
  pv->addWidget(resumoAreas);
  auto* grupo = new QGroupBox;
  auto* form = new QFormLayout(grupo);
  sistema = new QLabel;
  form->addRow(QStringLiteral("Sistema:"), sistema);
  modoInventario = new QComboBox;
  modoInventario->setObjectName(QStringLiteral("modoInventario"));
  // The order matters, because index 1 is read as estratificado here and in atualizarAreas().
  modoInventario->addItems(
      {QStringLiteral("cada talhão separado"), QStringLiteral("todos juntos (estratificado)")});
  form->addRow(QStringLiteral("Inventariar:"), modoInventario);
  form->addRow(nota(QStringLiteral(
      "\"cada talhão separado\" = Amostragem Casual Simples em cada talhão + total · "
      "\"todos juntos\" = um inventário só, Amostragem Estratificada (estratos = "
      "talhões).")));
  pv->addWidget(grupo);
  meio->addWidget(painel);
  v->addLayout(meio, 1);

  navegacao(v, -1, 1);

  // The signals are connected after the widgets are set up, so the initial range and items trigger
  // no handler. The label is updated before the carregando test, so it also follows a value set by
  // code during a load.
  connect(opacidade, &QSlider::valueChanged, this, [this](int valor) {
    rotuloOpacidade->setText(QStringLiteral("%1%").arg(valor));
    if (carregando) return;
    projeto.opacidade = valor / 100.0;
    mapa->setOpacidade(valor / 100.0);
    alterou();
  });
  connect(modoInventario, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (carregando) return;
    projeto.estratificado = i == 1;
    alterou();
  });
  // The row is -1 when the table has no current cell, and a row may not have its name item yet,
  // hence both tests. The map gets the stored name, not the text being edited.
  connect(tabAreas, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
    if (r >= 0 && tabAreas->item(r, 1))
      mapa->setSelecionada(tabAreas->item(r, 1)->data(Qt::UserRole).toString());
  });
  connect(importar, &QPushButton::clicked, this, [this] { importarAreasDialogo(); });
  connect(remover, &QPushButton::clicked, this, [this] { removerAreaAtual(); });
  // itemChanged fires for changes made by code as well as by the user, so the handler relies on
  // carregando and on blocked signals to tell them apart.
  connect(tabAreas, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { celulaAreaMudou(it->row(), it->column()); });
  return pagina;
}

// Refills the table, the totals, the coordinate system label and the inventory mode from the
// project. It writes nothing back, so it can be called after any change, except from inside the
// table's own itemChanged signal, where reconstruirAreasDepois() is needed because the items are
// deleted here.
void JanelaDuduridez::atualizarAreas() {
  carregando = true;
  const QSignalBlocker bloqueio(tabAreas);
  const JanelaComum::Preenchimento preencheTabAreas(tabAreas);
  tabAreas->setRowCount(0);
  int ligados = 0;
  double area = 0;
  const QColor cinza(QStringLiteral("#8a8a8a"));
  for (const Inventario::Estrato& e : projeto.dados.estratos) {
    const int r = tabAreas->rowCount();
    tabAreas->insertRow(r);
    auto* marca = new QTableWidgetItem;
    // These flags leave out ItemIsEditable, so the cell can be ticked but not typed in.
    marca->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    marca->setCheckState(e.usar ? Qt::Checked : Qt::Unchecked);
    tabAreas->setItem(r, 0, marca);
    auto* nome = new QTableWidgetItem(e.nome);
    // The stored name stays in UserRole while the user edits the text. It is the only way back to
    // the stand once the visible name has changed.
    nome->setData(Qt::UserRole, e.nome);
    tabAreas->setItem(r, 1, nome);
    tabAreas->setItem(r, 2, fixo(JanelaComum::nomeQuebravel(projeto.arquivos.value(e.nome))));
    tabAreas->setItem(r, 3, new QTableWidgetItem(e.especie));
    tabAreas->setItem(r, 4, new QTableWidgetItem(e.material));
    tabAreas->setItem(r, 5, new QTableWidgetItem(e.plantio));
    tabAreas->setItem(r, 6, fixo(Relatorio::num(e.area, 2), true));
    // Stands that are switched off stay listed in grey and count for nothing in the summary: with
    // 10 ha on, 5 ha off and 2.5 ha on, it shows 2 stands and 12.5 ha.
    if (!e.usar) {
      for (int c = 1; c <= 6; ++c) tabAreas->item(r, c)->setForeground(cinza);
    } else {
      ++ligados;
      area += e.area;
    }
  }
  resumoAreas->setText(QStringLiteral("<b>%1 talhão(ões) ligado(s) · %2 ha</b>")
                           .arg(ligados)
                           .arg(Relatorio::num(area, 2)));
  if (projeto.fuso > 0) {
    // The zone comes from the first file imported, whose format the project keeps; a project of
    // an earlier version names the format of its first stand's file, when that is one of ours.
    QString origem = projeto.origemFuso;
    if (origem.isEmpty() && !projeto.dados.estratos.isEmpty()) {
      // suffix() takes what follows the last dot, so "fazenda.kmz" gives "KMZ". Any suffix outside
      // the list below leaves the origin empty, and the label then shows the zone alone.
      const QString sufixo =
          QFileInfo(projeto.arquivos.value(projeto.dados.estratos.first().nome)).suffix().toUpper();
      if (QStringList{QStringLiteral("SHP"), QStringLiteral("KML"), QStringLiteral("KMZ")}.contains(
              sufixo))
        origem = sufixo;
    }
    const QString zona =
        QStringLiteral("SIRGAS 2000 / UTM %1").arg(Lumbrasi::nomeDoFuso(Lumbrasi::fusoDe(projeto)));
    sistema->setText(origem.isEmpty() ? zona : QStringLiteral("%1 (pelo %2)").arg(zona, origem));
  } else {
    sistema->setText(QStringLiteral("— (sai do 1º arquivo importado)"));
  }
  {
    const QSignalBlocker b2(modoInventario);
    modoInventario->setCurrentIndex(projeto.estratificado ? 1 : 0);
  }
  // The flag is set to false outright, not put back to its former value, so a caller that had set
  // it to true finds it cleared after this call.
  carregando = false;
}

// Queues the refill for the next turn of the event loop, then puts the cursor back on the edited
// cell. With tudo the whole window is reloaded, as a rename needs; otherwise only the table and
// the map. Having this window as the timer's context drops the call if the window is destroyed
// first.
void JanelaDuduridez::reconstruirAreasDepois(int linha, int coluna, bool tudo) {
  // The table is rebuilt only after its own signal has returned: the edited item is still in
  // use by the view when the handler runs.
  QTimer::singleShot(0, this, [this, linha, coluna, tudo] {
    if (tudo) {
      recarregarTudo();
    } else {
      atualizarAreas();
      atualizarMapa();
    }
    // The refill loses the current cell, and the table may come back with fewer rows, so the row
    // is checked before it is selected again.
    if (linha < tabAreas->rowCount()) tabAreas->setCurrentCell(linha, coluna);
  });
}

// Writes one edited cell into the project. The name column goes its own way, since a rename can be
// refused and needs a full reload; the other columns are copied to the stand found by its stored
// name.
void JanelaDuduridez::celulaAreaMudou(int linha, int coluna) {
  if (carregando) return;
  QTableWidgetItem* itNome = tabAreas->item(linha, 1);
  QTableWidgetItem* it = tabAreas->item(linha, coluna);
  if (!itNome || !it) return;
  const QString guardado = itNome->data(Qt::UserRole).toString();
  if (coluna == 1) {
    if (Lumbrasi::renomearArea(projeto, guardado, it->text())) {
      alterou();
      reconstruirAreasDepois(linha, coluna, true);
    } else {
      // simplified() trims the ends and joins inner runs of spaces, so "  Lote   1 " is compared
      // as "Lote 1" and a name of spaces alone counts as empty.
      const QString novo = it->text().simplified();
      {
        // Without the blocker, putting the old text back would emit itemChanged and enter this
        // method again.
        const QSignalBlocker bloqueio(tabAreas);
        it->setText(guardado);
      }
      // A refused name is said, not just put back.
      QString porque;
      if (novo.isEmpty()) {
        porque = QStringLiteral("O nome do talhão não pode ficar vazio.");
      } else if (novo != guardado) {
        // The search ignores case, so it can hit the stand itself: "Sede" retyped as "sede" gets
        // the first message, while a clash with another stand gets the second. A name equal to the
        // stored one skips the search and is put back silently.
        for (const Inventario::Estrato& e : projeto.dados.estratos)
          if (e.nome.compare(novo, Qt::CaseInsensitive) == 0) {
            porque = e.nome == guardado
                         ? QStringLiteral(
                               "Os nomes dos talhões não distinguem maiúsculas de minúsculas: "
                               "\"%1\" é o nome que o talhão já tem.")
                               .arg(novo)
                         : QStringLiteral(
                               "Já existe um talhão chamado \"%1\" (os nomes não distinguem "
                               "maiúsculas de minúsculas): escolha outro nome.")
                               .arg(e.nome);
            break;
          }
      }
      if (!porque.isEmpty()) mensagem(porque, true);
    }
    return;
  }
  for (Inventario::Estrato& e : projeto.dados.estratos) {
    if (e.nome != guardado) continue;
    if (coluna == 0)
      e.usar = it->checkState() == Qt::Checked;
    else if (coluna == 3)
      e.especie = it->text().trimmed();
    else if (coluna == 4)
      e.material = it->text().trimmed();
    else if (coluna == 5)
      e.plantio = it->text().trimmed();
  }
  alterou();
  // Only the check mark alters the grey rows, the totals and the map. For the text columns the
  // table already shows what was typed.
  if (coluna == 0) reconstruirAreasDepois(linha, coluna, false);
  atualizarEquacoes();
}

// Removes the stand of the current row after a confirmation that states how many plots belong to
// it, counted by stand name.
void JanelaDuduridez::removerAreaAtual() {
  const int r = tabAreas->currentRow();
  if (r < 0 || !tabAreas->item(r, 1)) return;
  const QString nome = tabAreas->item(r, 1)->data(Qt::UserRole).toString();
  int n = 0;
  for (const Inventario::Parcela& pc : projeto.dados.parcelas)
    if (pc.talhao == nome) ++n;
  const QString pergunta =
      n > 0 ? QStringLiteral("Remover o talhão \"%1\" e as %2 parcela(s) dele?").arg(nome).arg(n)
            : QStringLiteral("Remover o talhão \"%1\"?").arg(nome);
  if (MrvdMsg::question(this, QStringLiteral("Remover talhão"), pergunta,
                        QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) != QMessageBox::Yes)  // no undo: Enter keeps it
    return;
  Lumbrasi::removerArea(projeto, nome);
  alterou();
  recarregarTudo();
}

void JanelaDuduridez::importarAreasDialogo() {
  const QStringList lista = MrvdFile::getOpenFileNames(
      this, QStringLiteral("Importar áreas (um ou mais arquivos)"), QString(),
      QStringLiteral("Áreas (*.kml *.kmz *.shp);;KML/KMZ (*.kml *.kmz);;Shapefile (*.shp)"));
  if (!lista.isEmpty()) importarAreas(lista);
}

// Imports the files one after the other and returns the number of stands added. A file that fails
// adds its message to erros and the loop goes on; the window is refreshed once, after the last
// file, and only if something came in.
int JanelaDuduridez::importarAreas(const QStringList& caminhos) {
  int soma = 0, furos = 0;
  QStringList erros;
  QStringList nomesDe;  // per file, the attribute fields its stands were named from
  for (const QString& c : caminhos) {
    QString erro;
    int furosArquivo = 0;
    const QString arquivo = QFileInfo(c).fileName();
    // Becomes true when the user has answered about a cut file or cancelled the zone choice. It
    // silences the error below only if the file also brought in no stands.
    bool perguntou = false;
    // A file cut short: the stands read before the fault come in only when the user says so.
    const auto importarCortado = [&](int lidos, const QString& texto) {
      perguntou = true;
      return MrvdMsg::question(this, QStringLiteral("Importar áreas"),
                               QStringLiteral("%1: %2.\n\nImportar os %3 talhões lidos?")
                                   .arg(arquivo, texto)
                                   .arg(lidos),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
    };
    // Metres without .prj: the zone is asked, never guessed nor taken from the project, whose
    // zone is only offered first.
    // The northern zones are those of Roraima, Amapá and the north of Amazonas and Pará.
    const auto pedirFuso = [&]() -> Lumbrasi::Fuso {
      QList<Lumbrasi::Fuso> zonas;
      for (int z = 18; z <= 26; ++z) zonas << Lumbrasi::Fuso(z, false);
      for (int z = 18; z <= 22; ++z) zonas << Lumbrasi::Fuso(z, true);
      QStringList fusos;
      // Position 5 is zone 23 South, since the list starts at 18 South. It is the proposal when
      // the project's zone is not in the list.
      int proposto = 5;
      for (const Lumbrasi::Fuso& z : zonas) {
        // The size is read before the name is appended, so it equals the position of this zone.
        // Zone 22 North gives 13: nine southern zones, then the fifth northern one.
        if (z.zona == projeto.fuso && z.norte == projeto.norte) proposto = int(fusos.size());
        fusos << QStringLiteral("SIRGAS 2000 / UTM %1").arg(Lumbrasi::nomeDoFuso(z));
      }
      bool ok = false;
      const QString escolha = MrvdInput::getItem(
          this, QStringLiteral("Importar áreas"),
          QStringLiteral("%1 está em metros e não tem o arquivo .prj. Em qual fuso estão as "
                         "coordenadas?")
              .arg(arquivo),
          fusos, proposto, false, &ok);
      // Cancelled: the user knows nothing came in.
      perguntou = !ok;
      // fusos and zonas are filled in step, so the position of the chosen text finds its zone. The
      // list is not editable, so the text is one of its entries. A cancelled dialog returns a
      // default Fuso.
      return ok ? zonas.value(int(fusos.indexOf(escolha))) : Lumbrasi::Fuso();
    };
    QStringList campos;
    // Both callbacks capture variables of this loop pass by reference, so they are valid only
    // until the pass ends.
    const int n = Lumbrasi::importarArea(projeto, c, &erro, &furosArquivo, importarCortado,
                                         pedirFuso, &campos);
    if (n > 0 && !campos.isEmpty()) {
      QStringList aspas;
      for (const QString& k : campos) aspas << QStringLiteral("\"%1\"").arg(k);
      nomesDe
          << QStringLiteral("%1: nomes do campo %2").arg(arquivo, aspas.join(QStringLiteral(", ")));
    }
    if (n > 0) furos += furosArquivo;
    // What was refused or left out is said, also beside stands that did come in; a cut file
    // the user chose not to import was already told.
    if (!erro.isEmpty() && !(n <= 0 && perguntou))
      erros << QStringLiteral("%1: %2").arg(arquivo, erro);
    soma += std::max(n, 0);
  }
  // The map receives the new areas before enquadrar() is called on it. A background already chosen
  // is kept, as ligarPrimeiroLink() runs only when fundo is empty.
  if (soma > 0) {
    alterou();
    atualizarAreas();
    atualizarMapa();
    mapa->enquadrar();
    atualizarFundo();
    atualizarEquacoes();
    if (projeto.fundo.isEmpty()) ligarPrimeiroLink();
  }
  // The file count covers all the files given, including those that failed: three files bringing
  // 4, 2 and no stands read as 6 from 3.
  QString linha = QStringLiteral("%1 talhão(ões) importado(s) de %2 arquivo(s).")
                      .arg(soma)
                      .arg(caminhos.size());
  if (furos > 0)
    linha += QStringLiteral(" · %1 furo(s) descontado(s) da área dos talhões").arg(furos);
  for (const QString& n : nomesDe) linha += QStringLiteral(" · ") + n;
  statusBar()->showMessage(linha, 8000);
  if (!erros.isEmpty()) mensagem(erros.join(QLatin1Char('\n')), true);
  return soma;
}

// Rebuilds the map's two lists from the project and replaces them whole. Stands that are off are
// still passed, with their flag, but their plots are left out.
void JanelaDuduridez::atualizarMapa() {
  std::vector<MapaDuduridez::Area> areas;
  QHash<QString, bool> usar;
  for (const Inventario::Estrato& e : projeto.dados.estratos) {
    MapaDuduridez::Area a{
        e.nome, std::vector<QPointF>(e.anel.begin(), e.anel.end()), e.usar, e.area, {}};
    // Further parts and holes go into the same list of extra rings, with nothing to tell them
    // apart.
    for (const QVector<QPointF>& r : e.partes) a.outros.emplace_back(r.begin(), r.end());
    for (const QVector<QPointF>& f : e.furos) a.outros.emplace_back(f.begin(), f.end());
    areas.push_back(std::move(a));
    usar.insert(e.nome, e.usar);
  }
  std::vector<MapaDuduridez::Ponto> pontos;
  for (const Inventario::Parcela& pc : projeto.dados.parcelas) {
    // The default of false also drops a plot whose stand name matches no stand.
    if (!usar.value(pc.talhao, false)) continue;
    // With temCampo set, the plot is drawn at cx, cy instead of x, y, and its outline is computed
    // around that same point.
    const QPointF c = pc.temCampo ? QPointF(pc.cx, pc.cy) : QPointF(pc.x, pc.y);
    const QVector<QPointF> contorno = Inventario::contornoDaParcela(c, projeto.dados.cfg);
    pontos.push_back({pc.nome, c, std::vector<QPointF>(contorno.begin(), contorno.end()),
                      !pc.arvores.isEmpty()});
  }
  mapa->setAreas(areas);
  mapa->setParcelas(pontos);
}
