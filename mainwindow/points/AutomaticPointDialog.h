#pragma once
// The "Pontuação Automática" dialog over a picked polyline: the code and size cards, the
// register's control card, the minimap where stretches of point types are marked and the
// names arranged, the list of stretches and the bar that sends the codes to a site of the
// register. "Gerar" checks the start name and the codes other sites already hold; the
// dialog creates nothing: the caller reads the cards, the map and the bar after acceptance.
#include <QDialog>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "mainwindow/points/NumberingPanels.h"
#include "mainwindow/points/PointDialogUi.h"
#include "mainwindow/points/PontuacaoMiniMap.h"
#include "points/PointControl.h"

class CadCanvas;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class AutomaticPointDialog : public QDialog {
 public:
  // `scale`: the drawing's map scale denominator; `site`: the register site of the drawing.
  AutomaticPointDialog(CadCanvas* canvas, const QList<QPointF>& vertices, const QPointF& pick,
                       double scale, const QString& site, QWidget* parent);

  const PointDialogUi& ui() const { return ui_; }
  PontuacaoMiniMap& map() const { return *map_; }
  const SendPanel& send() const { return send_; }

  // The codes among the map's point names.
  static QList<PointControl::ParsedPoint> codesOf(const QList<PontuacaoMiniMap::Ponto>& points);

 private:
  QHBoxLayout* addStretchTools();
  QHBoxLayout* addNameTools();
  void connectStretchTools();
  void connectCards();
  void refreshCounter();
  void refreshStretchList();
  void refreshBar();
  void syncStartName();
  void syncLabelStyle();
  void confirmGenerate();
  // The start name proposed for a letter in code mode.
  QString proposalFor(QChar letter) const;

  PointDialogUi ui_;
  QList<PointControl::Site> sites_;
  ControlCard control_;
  SendPanel send_;
  PontuacaoMiniMap* map_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QPushButton* novo_ = nullptr;
  QPushButton* umPonto_ = nullptr;
  QPushButton* tudo_ = nullptr;
  QPushButton* desfazer_ = nullptr;
  QPushButton* limpar_ = nullptr;
  QPushButton* anterior_ = nullptr;
  QLabel* counter_ = nullptr;
  QPushButton* proximo_ = nullptr;
  QPushButton* zoomIn_ = nullptr;
  QPushButton* zoomOut_ = nullptr;
  QPushButton* fit_ = nullptr;
  // How many arrangements of the names the user has seen.
  int seen_ = 0;
  QString proposed_;  // the last start name the dialog proposed
};
