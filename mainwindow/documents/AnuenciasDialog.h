#pragma once
// The data common to all consent letters of "Gerar Anuências": the perimeter's neighbours
// with what each letter still lacks, the property, the engineer (remembered on this
// computer when asked, else as the memorial's credentials name him) and the signing place,
// date and letterhead; "Gerar" refuses while a row the letters need is blank. The neighbour list
// lives with the caller: importing and saving it go through the caller's functions, and the table
// shows the list as they leave it.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;

class AnuenciasDialog : public QDialog {
 public:
  struct ListActions {
    // Replaces the list from a sheet chosen over `parent`; false when nothing was read.
    std::function<bool(QWidget* parent)> importList;
    // Stores the list in the drawing; false when the drawing has gone.
    std::function<bool()> saveList;
    // A line for the command history.
    std::function<void(const QString&)> note;
  };

  // `codes`: the perimeter's vertex codes; `owners`: the main property's owners.
  AnuenciasDialog(const std::vector<CadCanvas::ConfrontanteEntry>& list, const QStringList& codes,
                  const CadCanvas::PropertyInfoBlock& block, const QStringList& owners,
                  bool darkTheme, ListActions actions, QWidget* parent);

  MainWindow::AnuenciaHeaderData header() const;
  // Writes the engineer's data to the settings when "Lembrar" is ticked.
  void rememberEngineer() const;
  // An imported list that is not yet stored in the drawing.
  bool unsavedImport() const { return unsavedImport_; }
  // The labels (without their colon) of the rows the letters need and that are blank.
  QStringList missingFields() const;

 private:
  QLineEdit* addLine(const QString& label, const QString& text,
                     const QString& placeholder = QString());
  void addListButtons();
  void fitTable();
  void refresh();
  void fitToScreen();
  // "Gerar" writes nothing while a row the letters need is blank: it names them instead.
  void acceptIfComplete();

  const std::vector<CadCanvas::ConfrontanteEntry>& list_;
  QStringList codes_;
  ListActions actions_;
  bool unsavedImport_ = false;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QFormLayout* form_ = nullptr;
  QLabel* summary_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLineEdit* interessados_ = nullptr;
  QLineEdit* imovel_ = nullptr;
  QLineEdit* matricula_ = nullptr;
  QLineEdit* bairro_ = nullptr;
  QLineEdit* municipio_ = nullptr;
  QLineEdit* titulo_ = nullptr;
  QLineEdit* nome_ = nullptr;
  QLineEdit* crea_ = nullptr;
  QLineEdit* incra_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QLineEdit* cidade_ = nullptr;
  QLineEdit* data_ = nullptr;
  QLineEdit* timbrado_ = nullptr;
  QList<QPair<QString, QLineEdit*>> required_;
};
