// Background imagery and location sketch: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activateCroqui() { writeNotAvailable(QStringLiteral("Inserir Croqui")); }
void MainWindow::atualizarBarraImagemFundo() {}
void MainWindow::converterImagem() { writeNotAvailable(QStringLiteral("Converter imagem para GeoTIFF")); }
void MainWindow::salvarRecortesImagem(CadCanvas*, const QString&) {}
