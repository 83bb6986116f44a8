#pragma once
// The technical-documents checklist of a drawing: the papers for the land-registry office in
// groups, each to do, done or not applicable, with a progress line and bar.
#include <QDialog>
#include <QJsonArray>
#include <QList>
#include <QString>

class QLabel;
class QProgressBar;
class QVBoxLayout;

class ChecklistDialog : public QDialog {
 public:
  struct Item {
    QString grupo, nome;
    int estado = 0;  // 0 Pendente, 1 Pronto, 2 Não se aplica
  };

  ChecklistDialog(const QJsonArray& stored, const QString& subtitle, bool dark,
                  QWidget* parent = nullptr);

  static QList<Item> padrao();
  static QStringList grupos();
  static QList<Item> deJson(const QJsonArray& array);
  static QJsonArray paraJson(const QList<Item>& items);
  QString textoProgresso() const;
  void montar();
  void adicionar(const QString& grupo, const QString& nome);
  void remover(int index);
  void alternar(int index);
  void trocarEstado(int index);

  QList<Item> itens;

 private:
  bool escuro = true;
  QVBoxLayout* corpo = nullptr;
  QLabel* sub = nullptr;
  QProgressBar* barra = nullptr;
};
