// The module-version warning: modules refused as too old or too new, or running on an old
// interface, listed once after loading, unless the user silenced that very version.
#include <QCheckBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/modules/ModuleProducts.h"

namespace {
constexpr int kHostApiVersion = 14;

// The settings key goes by product, so a renamed module file stays silenced. A module without a
// known product falls back to its file name.
QString chaveAvisoIgnorado(const MainWindow::ModuleEntry& e) {
  QString key = ModuleProducts::keyOf(e.productId);
  if (key.isEmpty()) key = QFileInfo(e.path).fileName();
  return QStringLiteral("Modulos/avisoIgnorado/%1").arg(key);
}

// The state the user silenced. Version "2.1" on interface 13 with kind 3 gives "2.1|13|14|3"; when
// one of the four parts changes, the stored text no longer matches and the warning returns.
QString valorAvisoIgnorado(const MainWindow::ModuleEntry& e) {
  return QStringLiteral("%1|%2|%3|%4")
      .arg(e.version)
      .arg(e.apiVersion)
      .arg(kHostApiVersion)
      .arg(e.warningKind);
}

// The leading line break and three spaces keep this under its bullet, and keep it out of the
// command log, which takes the lines that begin with a bullet.
const QString kInstale = QStringLiteral(
    "\n   Instale a atualização do módulo que o suporte enviar e abra o Marvendo de novo.");
}  // namespace

// Sorts the modules by warningKind and writes one paragraph per kind that has entries. An empty
// string means there is nothing to warn about; with respeitarIgnorados false the silenced modules
// are listed too.
QString MainWindow::textoAvisoDeVersoes(bool respeitarIgnorados) const {
  // Indexed directly by warningKind, so slot 0 stays empty.
  QStringList kinds[4];
  QSettings& s = *MrvdFile::settings();
  for (const ModuleEntry& e : modulos) {
    // Also guards the index into kinds below.
    if (e.warningKind < 1 || e.warningKind > 3) continue;
    if (respeitarIgnorados && s.value(chaveAvisoIgnorado(e)).toString() == valorAvisoIgnorado(e))
      continue;
    kinds[e.warningKind] << (e.version.isEmpty() ? e.name : e.name + QLatin1Char(' ') + e.version);
  }
  QStringList paragraphs;
  if (!kinds[1].isEmpty())
    paragraphs
        << QStringLiteral("• %1: versão antiga, não foi carregado.").arg(kinds[1].join(", ")) +
               kInstale;
  if (!kinds[2].isEmpty())
    paragraphs << QStringLiteral(
                      "• %1: é mais novo que este Marvendo Pradel, não foi carregado.\n   "
                      "Atualize o Marvendo Pradel.")
                      .arg(kinds[2].join(", "));
  if (!kinds[3].isEmpty())
    paragraphs << QStringLiteral(
                      "• %1: funciona, mas é a versão antiga. Inserir APP, Inserir Estrada, Gerar "
                      "Tabela, Exportar Uso do Solo e SHP para o CAR pedem a versão nova.")
                          .arg(kinds[3].join(", ")) +
                      kInstale;
  if (paragraphs.isEmpty()) return QString();
  // The blank line after the heading is where avisarVersoesDosModulos() cuts the text, so the
  // heading must stay first and hold no blank line itself.
  return QStringLiteral("Atualização necessária\n\n") + paragraphs.join(QStringLiteral("\n\n")) +
         QStringLiteral("\n\nAs atualizações são enviadas pelo suporte: Suporte > Fale Conosco.");
}

void MainWindow::avisarVersoesDosModulos() {
  const QString text = textoAvisoDeVersoes(true);
  if (text.isEmpty()) return;
  // mid(2) drops the bullet and the space after it; the indented continuation lines are passed
  // over.
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("•")))
      appendCommand(QStringLiteral("Módulos — ") + line.mid(2));

  // A text that is not empty has the blank line after its heading, so cut is a valid position
  // here.
  const int cut = text.indexOf(QStringLiteral("\n\n"));
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("Marvendo — versão dos módulos"));
  box.setTextFormat(Qt::RichText);
  box.setText(QStringLiteral("<b>") + text.left(cut).toHtmlEscaped() + QStringLiteral("</b>"));
  box.setInformativeText(text.mid(cut + 2));
  auto* check = new QCheckBox(QStringLiteral("Não avisar de novo (até mudar a versão)"), &box);
  check->setStyleSheet(QStringLiteral("QCheckBox{color:%1;}")
                           .arg(darkTheme ? QStringLiteral("#d7dde3") : QStringLiteral("#2b2f33")));
  box.setCheckBox(check);
  QPushButton* contact = box.addButton(QStringLiteral("Fale Conosco"), QMessageBox::ActionRole);
  box.addButton(QMessageBox::Ok);
  MrvdMsg::style(&box, QMessageBox::Warning);
  box.setStyleSheet(MrvdMsg::cardStyleSheet(darkTheme));
  MrvdMsg::exec(&box);
  if (check->isChecked()) {
    QSettings& s = *MrvdFile::settings();
    // The same key and value functions as in the check above, so what is stored here is what the
    // next comparison expects.
    for (const ModuleEntry& e : std::as_const(modulos))
      if (e.warningKind != 0) s.setValue(chaveAvisoIgnorado(e), valorAvisoIgnorado(e));
    s.sync();
  }
  // Handled last, so the choice to silence is already written when the contact dialog opens.
  if (box.clickedButton() == contact) openContactDialog();
}
