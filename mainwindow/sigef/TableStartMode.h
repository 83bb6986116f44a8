#pragma once
// "Ponto de Início da Tabela": where a vertex table starts; false when cancelled.
class QWidget;

bool promptTableStartMode(QWidget* parent, bool& startAtClick);
