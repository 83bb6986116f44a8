#include "mainwindow/sigef/SigefTablePrefill.h"

#include <QWidget>

namespace SigefTablePrefill {
QWidget* createBanner(const std::shared_ptr<SigefTableParts>&, QWidget* parent) { return new QWidget(parent); }
void run(MainWindow&, const std::shared_ptr<SigefTableParts>&, const SigefPrefillInput&) {}
}  // namespace SigefTablePrefill
