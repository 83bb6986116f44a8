#pragma once
// The "Identificação" page of the SIGEF perimeter table window: builds its widgets into the
// window's parts and wires the reactions that run from the start.
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class QWidget;

namespace SigefIdentificationTab {
QWidget* build(const std::shared_ptr<SigefTableParts>& parts, QWidget* parent);
}
