#pragma once
// The register panels of the numbering dialogs: the control card (last and next code of
// each series for the typed prefix) and the send bar or box (send switch, site, marker
// status). They read the register list the dialog loaded when it opened.
#include <QList>
#include <QString>

#include "mainwindow/points/PontuacaoMiniMap.h"
#include "points/PointControl.h"

class CadCanvas;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
struct PointDialogUi;

struct ControlCard {
  QFrame* card = nullptr;
  QLabel* title = nullptr;
  struct Row {
    QString letter;
    QString status;
    QLabel* last = nullptr;
    QLabel* next = nullptr;
  };
  QList<Row> rows;
};

struct SendPanel {
  QWidget* panel = nullptr;  // the bar under the body, or the box of the one-by-one dialog
  QCheckBox* sendSwitch = nullptr;
  QLabel* siteCaption = nullptr;
  QComboBox* siteBox = nullptr;
  QLabel* siteHint = nullptr;  // bar only
  QLabel* markersCaption = nullptr;
  QPushButton* materialized = nullptr;
  QPushButton* notMaterialized = nullptr;
  QButtonGroup* statusGroup = nullptr;

  QString site() const;
  bool sending() const;
  QString status() const;  // "nao-materializado" or "materializado"
};

ControlCard buildControlCard(QVBoxLayout* into);
void refreshControlCard(const ControlCard& card, const PointDialogUi& ui,
                        const QList<PointControl::Site>& sites);

// `inBox` builds the grid box of the one-by-one dialog, else the bar of the automatic one.
SendPanel buildSendPanel(QDialog& dialog, const QList<PointControl::Site>& sites,
                         const QString& site, bool inBox);
void refreshSendBar(const SendPanel& bar, const PointDialogUi& ui,
                    const QList<PontuacaoMiniMap::Ponto>& points,
                    const QList<PointControl::Site>& sites);

// Sending codes without a site: warns under `title`, puts the focus on the site box and
// returns false.
bool checkSiteGiven(QWidget* dialog, const QString& title, const SendPanel& panel);
