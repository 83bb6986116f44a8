#pragma once
// Where a signed PDF goes: beside its input as "name_assinado.pdf", or over the input itself
// when its name already ends in "_assinado"; and the question asked before an existing
// signed file of that name (perhaps co-signed by others) would be replaced.
#include <QString>

class QWidget;

namespace SignedOutput {

// F/B_assinado.pdf for an input F/B.ext; the input's own absolute path when B ends with
// "_assinado" in any letter case.
QString pathFor(const QString& input);
// The first of "B (2)_assinado.pdf", "B (3)_assinado.pdf"… beside the input that does not
// exist (the name keeps its "_assinado" ending, so a later signing goes in place).
QString firstFreePath(const QString& input);

enum class Answer { Replace, OtherName, Cancel };
// When `output` exists and is not the input: asks (Sim replaces, Não writes `*other`,
// Cancelar keeps both files as they are; default Não). Replace without a question otherwise.
Answer askBeforeReplacing(QWidget* parent, const QString& input, const QString& output,
                          QString* other);

}  // namespace SignedOutput
