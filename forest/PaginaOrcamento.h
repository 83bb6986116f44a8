#pragma once
// Step 3 of the forest window, the budget page: the estimate of the service, the crew,
// productivity and schedule, the staff, expenses, vehicle, equipment and office, the price
// with its percentages, where the money goes, the crew-size comparison, the proposal's
// conditions and the buttons of the office template and the budget files. It only lays the
// widgets out; the window fills them from the budget and turns their edits into the budget.
#include <QWidget>

#include "forest/ControlesOrcamento.h"

class QDoubleSpinBox;
class QPushButton;
class QVBoxLayout;

class PaginaOrcamento : public QWidget {
 public:
  using Campo = double Lumbrasi::Orcamento::*;
  // The largest crew counts typed here; a project's larger count widens its box.
  static constexpr int kMaxEquipes = 20;
  static constexpr int kMaxAjudantes = 20;

  // The widgets the window holds are made into `controles`.
  explicit PaginaOrcamento(ControlesOrcamento& controles);

  // The page's column, for the navigation row the window adds under it.
  QVBoxLayout* principal() const { return principal_; }

  QPushButton* usarModelo = nullptr;
  QPushButton* salvarModelo = nullptr;
  QPushButton* addFuncao = nullptr;
  QPushButton* remFuncao = nullptr;
  QPushButton* addEquip = nullptr;
  QPushButton* remEquip = nullptr;
  QPushButton* planilha = nullptr;
  QPushButton* proposta = nullptr;

 private:
  // A spin box for one number field of the budget, listed in camposOrcamento.
  QDoubleSpinBox* decimal(const QString& nome, double maximo, int decimais, const QString& sufixo,
                          Campo campo);

  ControlesOrcamento& controles_;
  QVBoxLayout* principal_ = nullptr;
};
