// Pontuação Individual: a dialog fixes the first name, the sizes and where the codes go;
// then each click on the drawing places the next named point (the canvas's tool), and the
// window's point-name step keeps the next name and registers the codes.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include "base/AppInfo.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/points/NumberingPanels.h"
#include "mainwindow/points/PointCodes.h"
#include "mainwindow/points/PointDialogLook.h"
#include "mainwindow/points/PointDialogUi.h"
#include "points/PointControl.h"

namespace {

const QString kTitle = QStringLiteral("Pontuação Individual");

// Brings the send panel in line with the dialog: it shows in code mode only, its site fields
// follow the send switch, and the marker fields also need the letter M. The dialog is resized at
// the end because showing or hiding the panel changes the height it needs.
void refreshSendBox(QDialog& dialog, const SendPanel& box, const PointDialogUi& ui) {
  box.panel->setVisible(ui.codeMode());
  const bool on = box.sending();
  box.siteCaption->setEnabled(on);
  box.siteBox->setEnabled(on);
  const bool marker = on && ui.letter() == QLatin1Char('M');
  box.markersCaption->setEnabled(marker);
  box.materialized->setEnabled(marker);
  box.notMaterialized->setEnabled(marker);
  dialog.adjustSize();
}

}  // namespace

// Runs the dialog from start to finish: default names and sizes, the checks on the start button,
// and, once accepted, saving the choices and starting the canvas's tool. The settings for mode,
// sending and marker status are written only after the dialog is accepted.
void MainWindow::openIndividualPointDialog() {
  lastCommand = QStringLiteral("PI");
  // A guarded pointer, because the drawing can be destroyed while the dialog runs its own event
  // loop; it is tested again after the dialog returns.
  QPointer<CadCanvas> c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  QSettings* settings = MrvdFile::settings();
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("pointDialog"));
  dialog.setWindowTitle(kTitle + QStringLiteral(" — ") + AppInfo::nomeVersao());
  dialog.setModal(true);
  const bool dark = MrvdMsg::darkTheme();
  dialog.setStyleSheet(pointDialogStyleSheet(dark));
  auto* main = new QVBoxLayout(&dialog);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->setSizeConstraint(QLayout::SetMinimumSize);
  auto* content = new QWidget;
  content->setMinimumWidth(500);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(14, 14, 14, 14);
  layout->setSpacing(10);
  main->addWidget(content);

  // The suppliers outlive nothing but the dialog; the drawing may close meanwhile.
  const QPointer<CadCanvas> weak = c;
  // The next name kept by the drawing under a key, or an empty text when the drawing is gone or
  // has none for that key.
  const auto nextOf = [weak](const QString& key) {
    return weak ? weak->individualProximo.value(key) : QString();
  };
  // Coded names are kept under their uppercase letter, plain ones under "N".
  const auto nameForLetter = [nextOf](QChar letter) {
    return proximoIncraConferido(letter, nextOf(QString(letter.toUpper())));
  };
  // A drawing with no plain name yet starts at "01".
  const auto plainName = [nextOf] {
    const QString n = nextOf(QStringLiteral("N"));
    return n.isEmpty() ? QStringLiteral("01") : n;
  };

  // The last mode is stored as "Normal" or as "INCRA-" and the letter. In "INCRA-M" the letter is
  // at index 6; if the text ends at the dash, V is used.
  const QString mode = settings->value(QStringLiteral("Pontuacao/individualModo")).toString();
  QString start;
  if (mode.startsWith(QLatin1String("INCRA-"))) {
    const QChar letter = mode.size() > 6 ? mode.at(6) : QChar(QLatin1Char('V'));
    start = proximoIncraConferido(letter, nextOf(QString(letter.toUpper())));
  } else {
    start = plainName();
  }
  // A scale of zero or less from the info block counts as no scale, and 1000 is used.
  const double fromBlock = mapScaleDenominatorFromInfoBlock();
  const double scale = fromBlock > 0 ? fromBlock : 1000;
  const PointDialogUi ui = buildPointDialogUi(dialog, layout, false, scale, start, nameForLetter,
                                              c->pointMarkerSize, c->pointTextHeight, plainName);
  aplicarTamanhoDoDesenho(ui, c);

  auto* help = new QLabel(
      QStringLiteral("<b>Como usar:</b> depois de <b>Começar a pontuar</b>, clique no desenho "
                     "onde<br>cada ponto vai ficar (a "
                     "aderência F3 pega o vértice). <b>Enter</b> ou <b>Esc</b> termina."));
  help->setTextFormat(Qt::RichText);
  help->setStyleSheet(
      dark ? QStringLiteral(
                 "background:#16283a;border:1px solid #2c4a66;border-radius:8px;padding:10px "
                 "12px;color:#dfe8f1;")
           : QStringLiteral(
                 "background:#eef5fc;border:1px solid #bcd5ee;border-radius:8px;padding:10px "
                 "12px;color:#1f2328;"));
  layout->addWidget(help);

  const QList<PointControl::Site> sites = PointControl::load();
  const SendPanel box = buildSendPanel(dialog, sites, sitioDoDesenho(c, QString()), true);
  layout->addWidget(box.panel);
  ui.summaryLabel->setText(QStringLiteral("Camada <b>Pontuacao_SIGEF</b>"));
  main->addWidget(ui.footer);

  // The panel and the controls are captured by value and only the dialog by reference; the dialog
  // outlives these connections, since they end with it.
  const auto refresh = [&dialog, box, ui] { refreshSendBox(dialog, box, ui); };
  QObject::connect(box.sendSwitch, &QCheckBox::toggled, &dialog, refresh);
  // These buttons change the naming mode or the letter, and both decide what the send panel shows.
  for (QPushButton* b : {ui.normalButton, ui.incraButton, ui.chipP, ui.chipV, ui.chipM})
    QObject::connect(b, &QPushButton::toggled, &dialog, refresh);
  // Sets the first state by hand, since the signals were connected after the controls got their
  // initial values.
  refresh();

  QObject::connect(ui.goButton, &QPushButton::clicked, &dialog, [&dialog, ui, box, sites] {
    // confirmStart: a failed check keeps the dialog open with the user's entries.
    if (ui.nameEdit->text().trimmed().isEmpty()) {
      MrvdMsg::warning(&dialog, kTitle, QStringLiteral("Informe o nome do ponto."));
      return;
    }
    // Site and conflicts matter only when codes are going to the control; plain names skip both
    // checks.
    if (ui.codeMode() && box.sending()) {
      if (!checkSiteGiven(&dialog, kTitle, box)) return;
      // A name that does not parse as a code has nothing to compare and goes ahead without the
      // conflict question.
      if (const std::optional<PointControl::ParsedPoint> code =
              PointControl::parsePoint(ui.nameEdit->text())) {
        const QList<PointControl::PointConflict> conflicts =
            PointControl::conflictsWithOtherSites(sites, box.site(), {*code});
        if (!conflicts.isEmpty()) {
          // Just one code is tested, so the first conflict is enough for the message.
          const PointControl::PointConflict& k = conflicts.first();
          const auto answer =
              MrvdMsg::question(&dialog, QStringLiteral("Código já usado"),
                                QStringLiteral("%1 já está no sítio \"%2\" do Controle de "
                                               "Pontuação (%3).\n\nComeçar mesmo assim? (Não = "
                                               "voltar e trocar o nome)")
                                    .arg(k.code, k.siteName, PointControl::rangeLabel(k.range)),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
          // Anything but Yes returns to the open dialog, with the name still there to change.
          if (answer != QMessageBox::Yes) return;
        }
      }
    }
    // Reached only once the checks have passed, so a refused name does not become the stored
    // prefix.
    guardarPrefixoPontuacao(ui.nameEdit->text());
    dialog.accept();
  });

  dialog.adjustSize();
  const int result = execOverCanvas(dialog);
  if (result != QDialog::Accepted || !c) {
    focusCommandLine();
    return;
  }
  gravarTamanhoNoDesenho(ui, c);
  // Written in the form that is read back when the dialog next opens, such as "INCRA-V".
  settings->setValue(
      QStringLiteral("Pontuacao/individualModo"),
      ui.codeMode() ? QStringLiteral("INCRA-") + ui.letter() : QStringLiteral("Normal"));
  settings->setValue(QStringLiteral("Pontuacao/enviarControle"), box.sending());
  settings->setValue(QStringLiteral("Pontuacao/statusMarco"), box.status());
  // The site is emptied when codes are not sent, so the one from an earlier run does not stay in
  // force for the coming clicks.
  pointControlSite = ui.codeMode() && box.sending() ? box.site() : QString();
  pointControlStatus = box.status();
  // The dialog is closed but still exists on the stack, so its fields can be read here. The masks
  // are held through pointers and passed by their current values.
  c->startIndividualPoints(
      ui.nameEdit->text(), ui.elevationSpin->value(), ui.pointSizeSpin->value(),
      ui.textSizeSpin->value(), ui.rotationSpin->value(), *ui.nameMask, *ui.elevationMask,
      ui.offsetSpin->value(), ui.showNameSwitch->isChecked(), ui.showElevationSwitch->isChecked());
  refreshLayers();
  appendCommand(kTitle +
                QStringLiteral(
                    " — clique para inserir %1; os nomes seguirão em ordem crescente. ESC encerra.")
                    .arg(ui.nameEdit->text()));
  // The clicks go to the drawing. The window may not be active again yet after the dialog
  // (the command line would then take the focus back), so the drawing takes it once more
  // after this turn.
  c->setFocus();
  QPointer<CadCanvas> drawing = c;
  // With the window as context the call is dropped if the window goes first; the guarded pointer
  // covers a drawing closed before the timer fires.
  QTimer::singleShot(0, this, [drawing] {
    if (drawing) drawing->setFocus(Qt::OtherFocusReason);
  });
}
