#pragma once
// Handlers of the SIGEF perimeter table window: cell auto-fill marks kept honest under the
// user's edits, the side description following "Tipo Limite", the identification
// completions (name, document, municipalities, CNS) and the split-screen button.
#include <QRect>
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class MainWindow;

void installCellHandlers(const std::shared_ptr<SigefTableParts>& parts);
// Both below: the municipality adder, wired with the page, and the reactions to the name,
// document and municipality lines, wired once the page was filled in advance.
void installFieldHandlers(const std::shared_ptr<SigefTableParts>& parts);
void installMunicipioAdder(const std::shared_ptr<SigefTableParts>& parts);
void installLateFieldHandlers(const std::shared_ptr<SigefTableParts>& parts);
void installSplitScreen(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window);

// The right part of an area (screen coordinates) the table takes when the screen is split.
QRect sigefSplitRect(const QRect& area);
// The world rectangle that puts the perimeter in the middle of the drawing left uncovered:
// drawing widget size, the table's left edge in drawing-widget x.
QRectF sigefSplitWorldRect(const QList<QPointF>& vertices, const QSize& drawing, int tableLeft);
