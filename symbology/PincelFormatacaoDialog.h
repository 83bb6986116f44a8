#pragma once
// The format painter dialog: which properties the object brush copies from a model
// object, remembered in the settings.
#include <QDialog>

class QCheckBox;
class QPushButton;

class PincelFormatacaoDialog : public QDialog {
  Q_OBJECT
 public:
  struct Escolha {
    bool cor = true;
    bool espessura = true;
    bool camada = true;
    bool tipoLinha = false;
    bool texto = false;
  };

  explicit PincelFormatacaoDialog(bool escuro, QWidget* parent = nullptr);

  Escolha escolha() const;
  void setEscolha(const Escolha& e);

  // The remembered choice (defaults for missing keys) and its storing.
  static Escolha lembrada();
  static void lembrar(const Escolha& e);

 private:
  void atualizarOk();

  QCheckBox* cor = nullptr;
  QCheckBox* espessura = nullptr;
  QCheckBox* camada = nullptr;
  QCheckBox* tipoLinha = nullptr;
  QCheckBox* texto = nullptr;
  QCheckBox* lembrarCaixa = nullptr;
  QPushButton* ok = nullptr;
};
