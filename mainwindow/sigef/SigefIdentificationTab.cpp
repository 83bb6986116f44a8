#include "mainwindow/sigef/SigefIdentificationTab.h"

#include <QWidget>

namespace SigefIdentificationTab {
QWidget* build(const std::shared_ptr<SigefTableParts>&, QWidget* parent) { return new QWidget(parent); }
}  // namespace SigefIdentificationTab
