#pragma once
// The widgets of the forest window's budget page that the window fills from the budget and
// reads back: one number field of the budget per spin box of camposOrcamento, the crew and
// schedule controls, the tables, and the labels of subtotals, price and warnings. The page
// makes them; the window holds them with the rest of its state.
#include <QList>
#include <QPair>

#include "forest/Orcamento.h"

class BarrasOrcamento;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

struct ControlesOrcamento {
  QList<QPair<QDoubleSpinBox*, double Lumbrasi::Orcamento::*>> camposOrcamento;
  QSpinBox* orcEquipes = nullptr;
  QSpinBox* orcAjudantes = nullptr;
  QSpinBox* orcArvoresMaterial = nullptr;
  QDoubleSpinBox* orcParcelasDia = nullptr;
  QCheckBox* orcComCubagem = nullptr;
  QComboBox* orcHospedagem = nullptr;
  QTableWidget* orcEstimativa = nullptr;
  QTableWidget* orcFuncoes = nullptr;
  QTableWidget* orcEquipamentos = nullptr;
  QTableWidget* orcAjudantesTabela = nullptr;
  QLabel* orcPrazo = nullptr;
  QLabel* orcSubVeiculo = nullptr;
  QLabel* orcResumo = nullptr;
  QLabel* orcPreco = nullptr;
  QLabel* orcPorHa = nullptr;
  QLabel* orcLucroCombinado = nullptr;
  BarrasOrcamento* orcBarras = nullptr;
  QPlainTextEdit* orcCondicoes = nullptr;
  QLabel* subtotalEquipe = nullptr;
  QLabel* subtotalDespesas = nullptr;
  QLabel* subtotalEquipamentos = nullptr;
  QLabel* subtotalEscritorio = nullptr;
  QLabel* avisosOrcamento = nullptr;
};
