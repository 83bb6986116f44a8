#pragma once
// Auto-fill of the SIGEF table's identification fields and cells: the green mark with its
// source label, the fills where the first value wins, the one-button undo, and the rules
// for the side description and the sigma text.
#include <QString>
#include <functional>
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class QComboBox;
class QLineEdit;
class QTableWidgetItem;
class QWidget;

QString autofillTooltip(const QString& source);
// The category a fill is counted under.
QString autofillGroup(const QString& source);
void markAutofilled(SigefTableParts& parts, QWidget* widget, const QString& source,
                    const std::function<void()>& fieldUndo);
void autofillLineEdit(SigefTableParts& parts, QLineEdit* edit, const QString& value,
                      const QString& source);
void autofillComboBox(SigefTableParts& parts, QComboBox* combo, const QString& value,
                      const QString& source);
// The municipality line marked by the window itself: marker set, undo clears it.
void markMunicipiosFromBlock(SigefTableParts& parts, const QString& source);
void autofillCell(SigefTableParts& parts, int row, const QString& header, const QString& value,
                  const QString& source);
// The cell, created centred (signals blocked) when missing; null for a negative column.
QTableWidgetItem* sigefItemAt(SigefTableParts& parts, int row, int column);

// Data written over an auto-filled cell or field is the user's: the marks go, so the undo
// no longer blanks it. The button stays enabled only while something is left to undo.
void forgetCellAutofill(SigefTableParts& parts, QTableWidgetItem* item);
void forgetFieldAutofill(SigefTableParts& parts, QWidget* widget);
void refreshAutofillUndoButton(SigefTableParts& parts);
void undoAutofill(SigefTableParts& parts);

QString stretchDescritivo(const CadCanvas::ConfrontanteEntry& neighbour, const QString& tipoLimite);
QString sigefSigmaText(double value);

// Undo button, person-type switch and identification-type label. Each reaction is wired
// once per widget, however many of these install calls the window makes.
void installAutofillHandlers(const std::shared_ptr<SigefTableParts>& parts);
void installAutofillUndo(const std::shared_ptr<SigefTableParts>& parts);
void installIdentificationSwitches(const std::shared_ptr<SigefTableParts>& parts);
// True the first time it is asked for this sender and key: guards a connection against
// being made twice.
bool sigefWireOnce(QObject* sender, const char* key);
// The CCIR warning on the code line, released by the first real text.
void putCcirWarning(SigefTableParts& parts, const QString& ccir, int digitCount);
