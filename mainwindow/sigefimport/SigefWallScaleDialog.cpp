/*
 * Builds a modal form that turns a drawing scale into two sizes in metres and leaves the result in
 * its public fields for the caller to read after acceptance. Scale text, picked or typed, goes
 * through aplicarEscala, which parses it with denominador and overwrites both size boxes. The
 * sizes stay editable, so the scale is a way to propose values and is not itself part of the
 * result.
 */
#include "mainwindow/sigefimport/SigefWallScaleDialog.h"
#include "base/EscalaTexto.h"
#include "base/MrvdDoubleSpinBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

SigefWallScaleDialog::SigefWallScaleDialog(QWidget* parent, int clicked, bool closed, int copied,
                                           int created)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Parede SIGEF — escala dos pontos"));
  setModal(true);
  setMinimumWidth(440);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(9);
  const QString trecho = closed ? QStringLiteral("fechado") : QStringLiteral("aberto");
  summary = new QLabel(
      QStringLiteral("%1 vértice(s) clicado(s) (trecho %2): %3 já tinham ponto cadastrado no nó "
                     "(copiado com nome/cota/sigma originais), %4 novo(s) foram criados agora.")
          .arg(QString::number(clicked), trecho, QString::number(copied), QString::number(created)),
      this);
  summary->setWordWrap(true);
  layout->addWidget(summary);

  auto* form = new QFormLayout;
  layout->addLayout(form);
  camada = new QLineEdit(QStringLiteral("Parede_SIGEF"), this);
  camada->setObjectName(QStringLiteral("paredeCamada"));
  camada->setMinimumHeight(30);
  form->addRow(QStringLiteral("Camada nova:"), camada);
  escala = new QComboBox(this);
  escala->setObjectName(QStringLiteral("paredeEscala"));
  escala->setEditable(true);
  // Typed scales stay as typed: the list's completion would turn "1:5" into 1:500.
  escala->setCompleter(nullptr);
  // Without this, pressing Enter on a typed scale would add it to the list.
  escala->setInsertPolicy(QComboBox::NoInsert);
  escala->addItems({"1:250", "1:500", "1:1000", "1:2000", "1:2500", "1:5000", "1:7500", "1:10000"});
  escala->setToolTip(QStringLiteral("Selecione uma escala ou digite, por exemplo, 1:3000"));
  form->addRow(QStringLiteral("Escala:"), escala);
  auto caixa = [this](const char* name) {
    auto* b = new MrvdDoubleSpinBox(this);
    b->setObjectName(QString::fromLatin1(name));
    // The box clamps and rounds what aplicarEscala sets: nothing under 0.001 m, three decimals.
    b->setRange(0.001, 100000);
    b->setDecimals(3);
    // 1,500 m: a point would read as a thousands separator.
    b->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    b->setSuffix(QStringLiteral(" m"));
    b->setMinimumHeight(30);
    return b;
  };
  tamanhoPonto = caixa("paredeTamanhoPonto");
  tamanhoTexto = caixa("paredeTamanhoTexto");
  form->addRow(QStringLiteral("Tamanho do ponto:"), tamanhoPonto);
  form->addRow(QStringLiteral("Tamanho do texto:"), tamanhoTexto);
  // Index 2 is "1:1000". The signals are not connected yet, so the sizes are filled by the direct
  // call below: 1.5 m and 2 m.
  escala->setCurrentIndex(2);
  aplicarEscala(escala->currentText());
  connect(escala, &QComboBox::currentTextChanged, this,
          [this](const QString& t) { aplicarEscala(t); });
  // Leaving the field or pressing Enter applies the text again, even if it has not changed since
  // the last currentTextChanged.
  connect(escala->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { aplicarEscala(escala->currentText()); });

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

bool SigefWallScaleDialog::denominador(const QString& text, double* value) {
  // The program's one reading of scale texts ("1:2.500" is 2500, "1:2.5" is 2,5).
  const double n = denominadorDaEscalaTexto(text);
  // Written as a negation so that NaN is refused along with zero and negatives; *value is then
  // left untouched.
  if (!(n > 0)) return false;
  *value = n;
  return true;
}

// Runs on each change while typing, so half-typed text that has no denominator must leave the
// sizes as they are. "1:3000" ends at 4.5 m for the point and 6 m for the text.
void SigefWallScaleDialog::aplicarEscala(const QString& text) {
  double n = 0;
  if (!denominador(text, &n)) return;
  tamanhoPonto->setValue(0.0015 * n);
  tamanhoTexto->setValue(0.002 * n);
}
