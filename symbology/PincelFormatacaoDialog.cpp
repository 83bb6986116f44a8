// The format painter dialog.
#include "symbology/PincelFormatacaoDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <memory>

#include "base/AppTheme.h"
#include "base/SettingsFile.h"

namespace {

// Lets the user tick which properties to take from a model object and hands the ticks over as an
// Escolha. The constructor builds the widgets, loads the stored choice through lembrada and
// setEscolha, and keeps the confirm button in step with the boxes through atualizarOk. Confirming
// stores the choice through lembrar if the remember box is ticked, then accepts the dialog, after
// which escolha still reads the boxes. Both settings functions get a heap object from the helper
// below and own it, so they hold it in a unique_ptr.
QSettings* abrirAjustes() {
  return new SettingsFile::Settings;
}

}  // namespace

PincelFormatacaoDialog::PincelFormatacaoDialog(bool escuro, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("pincelFormatacao"));
  setWindowTitle(QStringLiteral("Pincel Objetos"));
  setStyleSheet(panelDialogStyleSheet(escuro) +
                QStringLiteral("QCheckBox{color:%1;}")
                    .arg(escuro ? QStringLiteral("#e7edf3") : QStringLiteral("#202225")));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(12, 10, 12, 10);
  raiz->setSpacing(8);
  auto* titulo = new QLabel(QStringLiteral("Replicar do objeto modelo:"));
  titulo->setStyleSheet(QStringLiteral("font-weight:bold;"));
  raiz->addWidget(titulo);
  auto* grade = new QGridLayout;
  grade->setHorizontalSpacing(18);
  grade->setVerticalSpacing(6);
  // The boxes are made without a parent; they become children of the dialog once their grid is
  // added to the root layout.
  auto caixa = [](const QString& texto, const char* nome, const QString& dica) {
    auto* c = new QCheckBox(texto);
    c->setObjectName(QLatin1String(nome));
    c->setToolTip(dica);
    return c;
  };
  cor = caixa(QStringLiteral("Cor"), "pincelCor", QStringLiteral("Cor da linha / do texto"));
  espessura =
      caixa(QStringLiteral("Espessura"), "pincelEspessura", QStringLiteral("Espessura da linha"));
  camada = caixa(QStringLiteral("Camada"), "pincelCamada",
                 QStringLiteral("Leva o objeto para a camada do modelo"));
  tipoLinha = caixa(QStringLiteral("Tipo de linha"), "pincelTipoLinha",
                    QStringLiteral("Contínua, tracejada, traço-ponto…"));
  texto =
      caixa(QStringLiteral("Altura do texto"), "pincelTexto", QStringLiteral("Só entre textos"));
  grade->addWidget(cor, 0, 0);
  grade->addWidget(espessura, 0, 1);
  grade->addWidget(camada, 0, 2);
  grade->addWidget(tipoLinha, 1, 0, 1, 2);
  grade->addWidget(texto, 1, 2);
  raiz->addLayout(grade);
  lembrarCaixa = new QCheckBox(QStringLiteral("Lembrar esta escolha"));
  lembrarCaixa->setObjectName(QStringLiteral("pincelLembrar"));
  // Starts ticked at each opening, since its own state is not among the stored keys.
  lembrarCaixa->setChecked(true);
  raiz->addWidget(lembrarCaixa);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  ok = botoes->button(QDialogButtonBox::Ok);
  ok->setText(QStringLiteral("Escolher o modelo ›"));
  ok->setObjectName(QStringLiteral("pincelOk"));
  ok->setProperty("papel", QStringLiteral("primario"));
  ok->setDefault(true);
  botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  raiz->addWidget(botoes);
  // With the remember box clear, the stored choice stays as it was. Cancelling writes nothing
  // either.
  connect(botoes, &QDialogButtonBox::accepted, this, [this] {
    if (lembrarCaixa->isChecked()) lembrar(escolha());
    accept();
  });
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QCheckBox* c : {cor, espessura, camada, tipoLinha, texto})
    connect(c, &QCheckBox::toggled, this, [this] { atualizarOk(); });
  setEscolha(lembrada());
  // Needed besides the signals: toggled fires on a change alone, so a stored choice with all five
  // false leaves the new boxes untouched and would leave the button enabled.
  atualizarOk();
  // Comes last because the size hint depends on the texts and widgets added above.
  setFixedSize(sizeHint());
}

PincelFormatacaoDialog::Escolha PincelFormatacaoDialog::escolha() const {
  Escolha e;
  e.cor = cor->isChecked();
  e.espessura = espessura->isChecked();
  e.camada = camada->isChecked();
  e.tipoLinha = tipoLinha->isChecked();
  e.texto = texto->isChecked();
  return e;
}

void PincelFormatacaoDialog::setEscolha(const Escolha& e) {
  cor->setChecked(e.cor);
  espessura->setChecked(e.espessura);
  camada->setChecked(e.camada);
  tipoLinha->setChecked(e.tipoLinha);
  texto->setChecked(e.texto);
}

void PincelFormatacaoDialog::atualizarOk() {
  ok->setEnabled(cor->isChecked() || espessura->isChecked() || camada->isChecked() ||
                 tipoLinha->isChecked() || texto->isChecked());
}

// The fallbacks repeat the initializers of Escolha, so a change to one set must be made in the
// other.
PincelFormatacaoDialog::Escolha PincelFormatacaoDialog::lembrada() {
  std::unique_ptr<QSettings> s(abrirAjustes());
  Escolha e;
  e.cor = s->value(QStringLiteral("Pincel/cor"), true).toBool();
  e.espessura = s->value(QStringLiteral("Pincel/espessura"), true).toBool();
  e.camada = s->value(QStringLiteral("Pincel/camada"), true).toBool();
  e.tipoLinha = s->value(QStringLiteral("Pincel/tipoLinha"), false).toBool();
  e.texto = s->value(QStringLiteral("Pincel/texto"), false).toBool();
  return e;
}

// Keys must match those read in lembrada. Destroying the settings object at the end of the scope
// writes out pending changes.
void PincelFormatacaoDialog::lembrar(const Escolha& e) {
  std::unique_ptr<QSettings> s(abrirAjustes());
  s->setValue(QStringLiteral("Pincel/cor"), e.cor);
  s->setValue(QStringLiteral("Pincel/espessura"), e.espessura);
  s->setValue(QStringLiteral("Pincel/camada"), e.camada);
  s->setValue(QStringLiteral("Pincel/tipoLinha"), e.tipoLinha);
  s->setValue(QStringLiteral("Pincel/texto"), e.texto);
}
