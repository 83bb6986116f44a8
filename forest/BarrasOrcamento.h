#pragma once
// The budget's cost shares as horizontal bars, each with its name, share and value.
#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

class BarrasOrcamento : public QWidget {
 public:
  struct Segmento {
    QString nome;
    double valor = 0;
    QColor cor;
  };
  explicit BarrasOrcamento(QWidget* parent = nullptr);
  // Replaces the shares; the height follows their count.
  void setSegmentos(const QVector<Segmento>& lista);
  const QVector<Segmento>& segmentos() const { return segmentos_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QFont fonteQueCabe(const QString& texto, double largura) const;
  QVector<Segmento> segmentos_;
};
