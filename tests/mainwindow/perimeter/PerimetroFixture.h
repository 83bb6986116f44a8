#pragma once
// A stand-in for the smart perimeter dialog: the widgets its handlers reach (minimap of fixed
// size, features and adjustments tables, limit, labels and buttons with their names) in a
// dialog over the main window, and the state filled from names and positions. The recompute
// is the real one; the session writer only counts its calls.
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace PerimetroTeste {

struct Dialogo {
  QDialog janela;
  EstadoPerimetro e;
  int sessoes = 0;

  explicit Dialogo(MainWindow* w) : janela(w) {
    janela.setWindowTitle(QStringLiteral("Perímetro Inteligente"));
    e.desenho = w ? w->canvas() : nullptr;
    e.dialogo = &janela;
    auto* h = new QHBoxLayout(&janela);
    e.minimapa = new MinimapaFeicoes;
    e.minimapa->setFixedSize(460, 380);
    h->addWidget(e.minimapa);
    auto* v = new QVBoxLayout;
    h->addLayout(v);
    e.tabelaFeicoes = new QTableWidget(0, 6);
    e.tabelaFeicoes->setObjectName(QStringLiteral("tabelaFeicoes"));
    e.tabelaFeicoes->setHorizontalHeaderLabels(
        {"", "Feição", "Pts", "Camada", "Offset/lado", "Alongar"});
    v->addWidget(e.tabelaFeicoes);
    e.tabelaAjustes = new QTableWidget(0, 3);
    v->addWidget(e.tabelaAjustes);
    e.limiteAlongar = new QDoubleSpinBox;
    e.limiteAlongar->setRange(0, 500);
    e.limiteAlongar->setValue(50);
    v->addWidget(e.limiteAlongar);
    e.infoPerimetro = new QLabel(QStringLiteral("1 área"));
    v->addWidget(e.infoPerimetro);
    e.confirmarTodosAjustes = botao(v, "confirmarTodosAjustes", "Confirmar todos");
    e.editarCodigos = botao(v, "editarCodigos", "Editar códigos...");
    e.inserirPontoCoordenada = botao(v, "inserirPontoCoordenada", "Inserir Ponto...");
    e.ligarPontos = botao(v, "ligarPontos", "Ligar Pontos");
    e.ligarPontos->setCheckable(true);
    e.ligarAutomatico = botao(v, "ligarAutomatico", "Ligar Automático");
    e.inserirVerticesPerimetro = botao(v, "inserirVerticesPerimetro", "Inserir Vértices");
    e.inserirConfrontantePerimetro =
        botao(v, "inserirConfrontantePerimetro", "Inserir Confrontante");
    e.inserirTabelaPerimetro = botao(v, "inserirTabelaPerimetro", "Inserir Tabela");
    e.inserirCarimboPerimetro = botao(v, "inserirCarimboPerimetro", "Inserir Carimbo");
    e.inserirPerimetroInteligente = botao(v, "inserirPerimetroInteligente", "Inserir no Desenho");
    e.codigos = Feicoes::codigosSalvos();
    e.recalcular = [this] {
      ++recalculos;
      PerimetroInteligente::recalcular(e);
    };
    e.guardarSessao = [this] { ++sessoes; };
    e.intervaloEspera = 20;
    e.fuso = 23;
  }

  int recalculos = 0;

  // The survey points, in file order.
  void pontos(const QStringList& nomes, const QList<QPointF>& pos, const QList<double>& z = {}) {
    e.pontosLevantamento.clear();
    for (int i = 0; i < nomes.size(); ++i) {
      ImportPontos::Ponto p;
      p.nome = nomes[i];
      p.e = pos[i].x();
      p.n = pos[i].y();
      p.z = z.value(i);
      e.pontosLevantamento.push_back(p);
    }
    e.nomes = nomes;
    e.posicoes = pos;
    e.pontoManual = QList<bool>(nomes.size(), false);
    e.pontoLigado = QList<bool>(nomes.size(), false);
  }

 private:
  static QPushButton* botao(QVBoxLayout* v, const char* nome, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto));
    b->setObjectName(QLatin1String(nome));
    v->addWidget(b);
    return b;
  }
};

// Each row of the features table: include box, name, count, layer, offset, extend box
// ("s"/"n" checked, "+"/"-" enabled) and the boxes' object names.
inline QStringList linhasTabela(QTableWidget* t) {
  QStringList out;
  for (int i = 0; i < t->rowCount(); ++i) {
    auto* incluir = t->cellWidget(i, 0)->findChild<QCheckBox*>();
    auto* alongar = t->cellWidget(i, 5)->findChild<QCheckBox*>();
    auto* off = qobject_cast<QDoubleSpinBox*>(t->cellWidget(i, 4));
    const auto flag = [](QCheckBox* c) {
      return QString(c->isChecked() ? "s" : "n") + (c->isEnabled() ? "+" : "-");
    };
    out << QStringLiteral("%1 %2|%3|%4|%5|%6|%7 %8")
               .arg(incluir->objectName(), flag(incluir), t->item(i, 1)->text(),
                    t->item(i, 2)->text(), t->item(i, 3)->text(), off->text(),
                    alongar->objectName(), flag(alongar));
  }
  return out;
}

}  // namespace PerimetroTeste
