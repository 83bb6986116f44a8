#pragma once
// The appearance dialog: theme, drawing background, selection and snap-marker colours,
// crosshair size and icon style, opened on the stored view appearance. It applies and
// stores nothing: the caller reads the choices after "Aplicar".
#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

class AppearanceDialog : public QDialog {
 public:
  AppearanceDialog(bool darkTheme, QWidget* parent);

  bool darkChosen() const;
  bool whiteBackground() const;
  QColor selectionColor() const { return selection_; }
  QColor snapColor() const { return snap_; }
  QColor wideSnapColor() const { return wideSnap_; }
  int crosshairSize() const;
  QString crosshairName() const;
  bool colouredIcons() const;

 private:
  void addThemeBox(QVBoxLayout* main, bool darkTheme);
  void addBackgroundBox(QVBoxLayout* main, bool white);
  void addSelectionBox(QVBoxLayout* main);
  void addMarkerBox(QVBoxLayout* main, const QString& title, const QString& groupName,
                    QColor* holder, const QColor& fallback);
  void addCrosshairBox(QVBoxLayout* main, int size);
  void addIconBox(QVBoxLayout* main, bool darkTheme);
  void addButtons(QVBoxLayout* main);
  void resetToDefaults();

  QColor selection_, snap_, wideSnap_;
  QRadioButton* dark_ = nullptr;
  QRadioButton* black_ = nullptr;
  QRadioButton* white_ = nullptr;
  QToolButton* selectionDefault_ = nullptr;
  QList<QButtonGroup*> markerGroups_;
  QComboBox* crosshair_ = nullptr;
  QRadioButton* coloured_ = nullptr;
};
