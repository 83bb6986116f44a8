// Step 3: the budget page made and wired to the budget, its change handlers, the office
// template and the budget files.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "base/NumeroBrInteiro.h"
#include "forest/FilaProcessamento.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/PaginaOrcamento.h"
#include "forest/Planilha.h"
#include "forest/Relatorio.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;
using Lumbrasi::Orcamento;

namespace {

// Table numbers as the engine reads budgets: never below zero. False, with the reason, for a
// text that is no number or a negative one: the value it was typed over stays.
bool naoNegativo(const QString& texto, double* valor, QString* motivo) {
  if (!lerNumero(texto, valor, motivo)) return false;
  // A negative price or count is refused in words, never taken as zero.
  if (*valor < 0) {
    // motivo may be null, and the refusal is then told by the return value alone. Zero goes
    // through: “-3” is refused with its own text quoted back, “0” is accepted.
    if (motivo) *motivo = QStringLiteral("“%1” é negativo").arg(texto.trimmed());
    return false;
  }
  return true;
}

// False, with the reason, for a helper count above what the box takes.
bool acimaDoMaximo(int n, int maximo, QString* motivo) {
  // True means the count fits, so funcaoMudou negates the result. The maximum itself is allowed:
  // with a maximum of 10, 10 passes and 11 is refused.
  if (n <= maximo) return true;
  if (motivo)
    *motivo = QStringLiteral("%1 passa de %2, o máximo de ajudantes por equipe").arg(n).arg(maximo);
  return false;
}

}  // namespace

// The page has to exist before the rest: its two export buttons join botoesArquivo, and
// ligarOrcamento connects its buttons and the controls the window holds.
QWidget* JanelaDuduridez::passoOrcamento() {
  auto* pagina = new PaginaOrcamento(*this);
  botoesArquivo << pagina->planilha << pagina->proposta;
  navegacao(pagina->principal(), 1, 3);
  ligarOrcamento(*pagina);
  return pagina;
}

void JanelaDuduridez::ligarOrcamento(const PaginaOrcamento& p) {
  // One handler serves the whole list of plain decimal fields: an entry pairs a box with a pointer
  // to the Orcamento member it edits. The lambda keeps its own copy of campo, as it runs long
  // after the loop's binding is gone.
  for (const auto& [caixa, campo] : std::as_const(camposOrcamento))
    connect(caixa, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this, campo = campo](double valor) {
              // atualizarOrcamento sets these boxes too, and setValue emits valueChanged; without
              // this test a mere refresh would mark the project as altered and start another
              // refresh.
              if (carregando) return;
              orcamento.*campo = valor;
              orcamentoMudou();
            });
  connect(orcEquipes, qOverload<int>(&QSpinBox::valueChanged), this, [this](int valor) {
    if (carregando) return;
    orcamento.equipes = valor;
    orcamentoMudou();
  });
  connect(orcArvoresMaterial, qOverload<int>(&QSpinBox::valueChanged), this, [this](int valor) {
    if (carregando) return;
    orcamento.arvoresPorMaterial = valor;
    orcamentoMudou();
  });
  connect(orcComCubagem, &QCheckBox::toggled, this, [this](bool marcado) {
    if (carregando) return;
    orcamento.comCubagem = marcado;
    orcamentoMudou();
  });
  connect(orcHospedagem, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (carregando) return;
    // atualizarOrcamento writes the index back by the same rule, so the order of the combo's items
    // carries the meaning.
    orcamento.hospedado = i == 0;
    orcamentoMudou();
  });
  connect(orcAjudantes, qOverload<int>(&QSpinBox::valueChanged), this, [this](int valor) {
    if (carregando) return;
    // The rate for the new count is asked of a copy before the table has an entry for it. With
    // rates stored for 1 and 2 helpers and the box stepped to 3, the copy's parcelasDia() is
    // stored under 3 and the comparison gains a row. A count already in the table keeps its rate.
    Orcamento copia = orcamento;
    copia.ajudantes = valor;
    const double novo = copia.parcelasDia();
    orcamento.ajudantes = valor;
    if (!orcamento.tabelaParcelasDia.contains(valor))
      orcamento.tabelaParcelasDia.insert(valor, novo);
    orcamentoMudou();
  });
  connect(orcParcelasDia, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          [this](double valor) {
            if (carregando) return;
            // The rate belongs to the current helper count: insert replaces the entry under that
            // key, and the other crew sizes keep theirs.
            orcamento.tabelaParcelasDia.insert(orcamento.ajudantes, valor);
            orcamentoMudou();
          });
  connect(orcFuncoes, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { funcaoMudou(it->row(), it->column()); });
  connect(orcEquipamentos, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { equipamentoMudou(it->row(), it->column()); });
  connect(orcAjudantesTabela, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { produtividadeMudou(it->row(), it->column()); });
  connect(orcAjudantesTabela, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
    // Column 1 is the one typed in, where a double click is for editing; elsewhere in the row it
    // makes that crew size the current one.
    if (c == 1 || !orcAjudantesTabela->item(r, 0)) return;
    orcamento.ajudantes = orcAjudantesTabela->item(r, 0)->data(Qt::UserRole).toInt();
    orcamentoMudouDepois(orcAjudantesTabela, r, c);
  });
  connect(p.addFuncao, &QPushButton::clicked, this, [this] {
    Lumbrasi::Funcao f;
    f.nome = QStringLiteral("Nova função");
    f.qtd = 1;
    f.diaria = 150;
    f.encargos = 0;
    f.porEquipe = true;
    f.ajudante = false;
    orcamento.funcoes.append(f);
    orcamentoMudou();
  });
  connect(p.remFuncao, &QPushButton::clicked, this, [this] {
    const int r = orcFuncoes->currentRow();
    // Table rows follow the order of funcoes, so the row is the list index. No current row gives
    // -1, and a helper row stays because its count is the one the helper box edits.
    if (r < 0 || r >= orcamento.funcoes.size() || orcamento.funcoes.at(r).ajudante) return;
    orcamento.funcoes.removeAt(r);
    orcamentoMudou();
  });
  connect(p.addEquip, &QPushButton::clicked, this, [this] {
    orcamento.equipamentos.append({QStringLiteral("Equipamento"), 1000, 3});
    orcamentoMudou();
  });
  connect(p.remEquip, &QPushButton::clicked, this, [this] {
    const int r = orcEquipamentos->currentRow();
    if (r < 0 || r >= orcamento.equipamentos.size()) return;
    orcamento.equipamentos.removeAt(r);
    orcamentoMudou();
  });
  // The text is stored and the project marked, but no refresh follows: otherwise typing would
  // queue a full calculation at each keystroke.
  connect(orcCondicoes, &QPlainTextEdit::textChanged, this, [this] {
    if (carregando) return;
    orcamento.condicoes = orcCondicoes->toPlainText();
    projeto.orcamento = orcamento.json();
    alterado = true;
    atualizarTitulo();
  });
  connect(p.salvarModelo, &QPushButton::clicked, this, [this] {
    QString erro;
    if (!Lumbrasi::salvarModelo(orcamento, &erro)) {
      mensagem(QStringLiteral("O modelo do escritório não foi salvo.\n") + erro, true);
      return;
    }
    statusBar()->showMessage(
        QStringLiteral("Modelo do escritório salvo (vale para os próximos orçamentos)."), 6000);
  });
  connect(p.usarModelo, &QPushButton::clicked, this, [this] {
    // The whole budget is replaced, lists and conditions included, so orcamentoMudou has to follow
    // for the project's JSON and the controls to agree with it.
    orcamento = Lumbrasi::carregarModelo();
    orcamentoMudou();
    statusBar()->showMessage(QStringLiteral("Orçamento: valores do modelo do escritório."), 6000);
  });
  connect(p.planilha, &QPushButton::clicked, this, [this] { exportarOrcamento(false); });
  connect(p.proposta, &QPushButton::clicked, this, [this] { exportarOrcamento(true); });
}

void JanelaDuduridez::orcamentoMudou() {
  // The JSON goes in first because atualizarOrcamento copies projeto for the worker, and that copy
  // would otherwise carry the previous budget.
  projeto.orcamento = orcamento.json();
  alterado = true;
  atualizarTitulo();
  atualizarOrcamento();
}

void JanelaDuduridez::orcamentoMudouDepois(QTableWidget* tabela, int linha, int coluna) {
  projeto.orcamento = orcamento.json();
  alterado = true;
  atualizarTitulo();
  // The tables are rebuilt by the refresh: not while the edited item's signal is running.
  QTimer::singleShot(0, this, [this, tabela, linha, coluna] {
    atualizarOrcamento();
    // The calculation is only queued at this point, so this acts on the old rows.
    // preencherOrcamento later notes the current cell and restores it, which is how it survives
    // the rebuild.
    if (linha < tabela->rowCount()) tabela->setCurrentCell(linha, coluna);
  });
}

void JanelaDuduridez::funcaoMudou(int linha, int coluna) {
  // Column 5 holds the calculated cost, and the row is checked because it indexes funcoes
  // directly.
  if (carregando || linha < 0 || linha >= orcamento.funcoes.size() || coluna == 5) return;
  QTableWidgetItem* it = orcFuncoes->item(linha, coluna);
  if (!it) return;
  Lumbrasi::Funcao& f = orcamento.funcoes[linha];
  double v = 0;
  QString motivo;
  const bool contagem = coluna == 1 && f.ajudante;
  int n = 0;
  // The tests stop at the first refusal, so n is compared with the maximum once it has been read.
  // “2,5” helpers passes the first test and fails the second. An empty helper cell that gets past
  // the first skips the whole-number reading and leaves n at 0. Columns 0 and 2, the name and the
  // tick, hold no number.
  const bool recusado =
      coluna != 0 && coluna != 2 &&
      (!naoNegativo(it->text(), &v, &motivo) ||
       // The helpers are counted: a decimal there is refused, not cut to its whole part.
       (contagem && !it->text().trimmed().isEmpty() &&
        !NumeroBr::lerInteiro(it->text(), &n, &motivo)) ||
       // More helpers than the box holds is refused in words: never priced as another count.
       (contagem && !acimaDoMaximo(n, orcAjudantes->maximum(), &motivo)));
  if (recusado) {
    // Taken from the budget, which still holds the accepted value; the cell already shows the
    // refused text.
    const double antes = coluna == 1   ? (f.ajudante ? orcamento.ajudantes : f.qtd)
                         : coluna == 3 ? f.diaria
                                       : f.encargos;
    valorRecusado(ondeNaTabela(orcFuncoes, f.nome, coluna), motivo,
                  Relatorio::numComoGuardado(antes, coluna == 3 ? 2 : 0));
  } else if (coluna == 0) {
    f.nome = it->text().trimmed();
  } else if (coluna == 1) {
    if (f.ajudante)
      orcamento.ajudantes = n;
    else
      f.qtd = v;
  } else if (coluna == 2) {
    f.porEquipe = it->checkState() == Qt::Checked;
  } else if (coluna == 3) {
    f.diaria = v;
  } else if (coluna == 4) {
    f.encargos = v;
  }
  // Reached after a refusal as well: the refresh rewrites the cell from the budget, which puts the
  // old value back.
  orcamentoMudouDepois(orcFuncoes, linha, coluna);
}

void JanelaDuduridez::equipamentoMudou(int linha, int coluna) {
  if (carregando || linha < 0 || linha >= orcamento.equipamentos.size() || coluna == 3) return;
  QTableWidgetItem* it = orcEquipamentos->item(linha, coluna);
  if (!it) return;
  Lumbrasi::Equipamento& e = orcamento.equipamentos[linha];
  double v = 0;
  QString motivo;
  // A life of 0 is accepted; preencherOrcamento divides by no less than 0.1, so the daily cost
  // stays finite.
  if (coluna != 0 && !naoNegativo(it->text(), &v, &motivo)) {
    valorRecusado(ondeNaTabela(orcEquipamentos, e.nome, coluna), motivo,
                  Relatorio::numComoGuardado(coluna == 1 ? e.valor : e.vida, coluna == 1 ? 2 : 1));
  } else if (coluna == 0) {
    e.nome = it->text().trimmed();
  } else if (coluna == 1) {
    e.valor = v;
  } else if (coluna == 2) {
    e.vida = v;
  }
  orcamentoMudouDepois(orcEquipamentos, linha, coluna);
}

void JanelaDuduridez::produtividadeMudou(int linha, int coluna) {
  if (carregando || coluna != 1) return;
  QTableWidgetItem* it = orcAjudantesTabela->item(linha, coluna);
  QTableWidgetItem* chave = orcAjudantesTabela->item(linha, 0);
  if (!it || !chave) return;
  double v = 0;
  QString motivo;
  // naoNegativo would let zero through, so the sign is tested apart: “0,5” is stored, “0” goes to
  // the second message.
  if (!lerNumero(it->text(), &v, &motivo))
    valorRecusado(
        ondeNaTabela(orcAjudantesTabela,
                     QStringLiteral("%1 ajudante(s)").arg(chave->data(Qt::UserRole).toInt()),
                     coluna),
        motivo,
        Relatorio::num(orcamento.tabelaParcelasDia.value(chave->data(Qt::UserRole).toInt()), 1));
  // 0 or less is no productivity: refused in words, the stored value stays.
  else if (v <= 0)
    valorRecusado(
        ondeNaTabela(orcAjudantesTabela,
                     QStringLiteral("%1 ajudante(s)").arg(chave->data(Qt::UserRole).toInt()),
                     coluna),
        QStringLiteral("“%1” não é mais que zero: uma equipe mede ao menos parte de uma "
                       "parcela por dia")
            .arg(it->text().trimmed()),
        Relatorio::num(orcamento.tabelaParcelasDia.value(chave->data(Qt::UserRole).toInt()), 1));
  else
    orcamento.tabelaParcelasDia.insert(chave->data(Qt::UserRole).toInt(), v);
  orcamentoMudouDepois(orcAjudantesTabela, linha, coluna);
}

void JanelaDuduridez::exportarOrcamento(bool pdf) {
  const Relatorio::Info info = Relatorio::infoDeJson(projeto.dados.relatorio);
  const QString base = info.fazenda.isEmpty() ? projeto.dados.nome : info.fazenda;
  const QString ext = pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx");
  const QString proposto = nomeDeArquivo(
      QStringLiteral("%1 - %2.%3")
          .arg(base, pdf ? QStringLiteral("Proposta") : QStringLiteral("Orçamento"), ext));
  QString destino = escolherArquivo(
      pdf ? QStringLiteral("Salvar proposta") : QStringLiteral("Salvar planilha do orçamento"),
      pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Planilha Excel (*.xlsx)"), true,
      proposto);
  if (destino.isEmpty()) return;
  // “proposta” becomes “proposta.pdf”, while “proposta.PDF” is kept, the comparison ignoring case.
  if (!destino.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive))
    destino += QLatin1Char('.') + ext;
  // The job works on copies because the user can go on editing while the file is written. The
  // QPointer turns null if the window is gone by the time the result comes back.
  const Lumbrasi::Projeto copia = projeto;
  const Lumbrasi::Orcamento o = orcamento;
  const QPointer<JanelaDuduridez> janela(this);
  fila->pedir(FilaProcessamento::Tipo::Arquivo,
              [janela, copia, o, pdf, destino]() -> std::function<void()> {
                QString erro;
                const bool ok = pdf ? Lumbrasi::propostaPdf(destino, copia, o, &erro)
                                    : Lumbrasi::planilha(destino, copia, o, &erro);
                return [janela, ok, erro, destino, o] {
                  if (!janela) return;
                  if (ok) {
                    // The budget a file was made from is the project's: kept with it, and the
                    // budget step is done.
                    if (janela->projeto.orcamento.isEmpty()) {
                      // o is the copy the file was made from. An edit made in the meantime has
                      // already filled projeto.orcamento through orcamentoMudou, and the test
                      // above keeps that newer budget.
                      janela->projeto.orcamento = o.json();
                      janela->alterado = true;
                      janela->atualizarTitulo();
                      janela->marcarPassos(janela->paginas->currentIndex());
                    }
                    janela->statusBar()->showMessage(
                        QStringLiteral("Gravado: %1").arg(QFileInfo(destino).fileName()), 8000);
                  } else
                    janela->mensagem(
                        erro.isEmpty() ? QStringLiteral("Não foi possível gravar.") : erro, true);
                };
              });
}
