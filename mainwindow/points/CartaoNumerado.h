#pragma once
// The numbered sections and separators the two import dialogs share.
#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace CartaoNumerado {

// A frame "ipCard" whose first row holds the number, the bold title and the hint, if any;
// `corpo` receives its vertical layout for the section's content.
QFrame* criar(QWidget* parent, int numero, const QString& titulo, const QString& dica,
              QVBoxLayout** corpo);
// A one-pixel line "ipLinha".
QFrame* separador(QWidget* parent);

}  // namespace CartaoNumerado
