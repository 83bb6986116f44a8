#pragma once
// The read-only window that closes an interactive "Importar SIGEF": every imported vertex
// with the side that starts at it, as the CSV exports gave them.
#include <QDialog>
#include <QVector>

#include "sigef/SigefImport.h"

class QTableWidget;

class SigefImportDataWindow : public QDialog {
 public:
  SigefImportDataWindow(QWidget* parent, const QString& layer,
                        const QVector<SigefImport::Vertex>& vertices,
                        const QVector<SigefImport::Edge>& edges, bool dark);
  QTableWidget* table = nullptr;
};
