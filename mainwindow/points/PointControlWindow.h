#pragma once
// The Controle de Pontuação window's state and actions: one list of sites read when the
// window opens, every change saved at once and every view rebuilt from the list. Private to
// mainwindow/points/.
#include <QList>
#include <QString>

#include <memory>

#include "points/PointControl.h"

class MainWindow;
class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

struct PointControlPalette {
  QString cardBg, cardBorder, muted, accent = QStringLiteral("#1683c5"),
                                     strong = QStringLiteral("#0e639c");
  QString card() const;
  QString caption() const;
  QString pill(const QString& status) const;
};

// The fields of one card's new-range row and its pending confirmation.
struct PointControlEntryRow {
  QLineEdit* prefix = nullptr;
  QLineEdit* letter = nullptr;
  QLineEdit* first = nullptr;
  QLineEdit* last = nullptr;
  QComboBox* status = nullptr;
  QLabel* warning = nullptr;
  bool armed = false;
};

struct PointControlWindow {
  MainWindow* main = nullptr;
  QDialog* dialog = nullptr;
  bool dark = false;
  PointControlPalette pal;
  QList<PointControl::Site> sites;
  PointControl::Range lastAdded;

  QHBoxLayout* totalsRow = nullptr;
  QList<QLabel*> totals;
  QGridLayout* suggestions = nullptr;
  QVBoxLayout* siteList = nullptr;
  QLineEdit* queryEdit = nullptr;
  QLabel* queryResult = nullptr;
  QLineEdit* siteName = nullptr;
  QLineEdit* siteTown = nullptr;
  QLineEdit* siteMatricula = nullptr;
  QLineEdit* siteDate = nullptr;

  QLabel* pointControlStatCard(const QString& caption);
  // Saves the whole list, then recounts and rebuilds every view.
  void pointControlCommit();
  void pointControlFillSuggestions();
  void pointControlRefreshSites();
  void pointControlQuery();
  void pointControlAddSite();
  void pointControlEditSite(int site);
  void pointControlDeleteSite(int site);
  void pointControlAddRange(int site, PointControlEntryRow& row);
  void pointControlEditRange(int site, int range);
  void pointControlDeleteRange(int site, int range);
  void pointControlImport();
  void pointControlExportCsv();
  void pointControlExportJson();

  void refreshTotals();
  // The new-range row at the foot of a site card, prefilled.
  void addEntryRow(QVBoxLayout* card, QWidget* owner, int site);
  void exportTo(const QString& caption, const QString& name, const QString& filter, bool csv);
};

// Status texts as the window shows them.
QString pointControlStatusText(const QString& status);
// The status box of the entry row and the range editor: field first, map only second.
void pointControlFillStatus(QComboBox* box);
// The conflict warning label of the entry row and the range editor, hidden.
QLabel* pointControlWarningLabel();
// Only M, P and V go into a letter field.
void pointControlLetterField(QLineEdit* field);
