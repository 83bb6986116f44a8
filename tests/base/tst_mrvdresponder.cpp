// The scripted-answer seam: boxes and file dialogs answered in order, never shown.
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/MrvdTestResponder.h"

namespace {
// A command as later code writes one: two questions, then a save dialog.
QString exportCommand(const QString& proposed) {
  // Any answer but Yes ends the command here, so a script for that path needs a single answer.
  if (MrvdMsg::question(nullptr, QStringLiteral("Exportar"),
                        QStringLiteral("Exportar o lote <A&B>?\nSão 3 parcelas.")) !=
      QMessageBox::Yes)
    return QString();
  const auto overwrite =
      MrvdMsg::warning(nullptr, QStringLiteral("Exportar"), QStringLiteral("Substituir o arquivo?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
  // Only Cancel stops the command; No goes on to the save dialog just as Yes does, which
  // scriptedCommand relies on.
  if (overwrite == QMessageBox::Cancel) return QString();
  return MrvdFile::getSaveFileName(nullptr, QStringLiteral("Salvar DXF"), proposed,
                                   QStringLiteral("DXF (*.dxf)"));
}
}  // namespace

// A MrvdTestResponder on the stack answers the boxes and file dialogs opened while it is current.
// Answers are queued first, used up one per call in order, and each call is recorded in calls()
// for the checks afterwards.
class TestMrvdResponder : public QObject {
  Q_OBJECT
 private slots:
  void scriptedCommand();
  void cancelAndMismatch();
  void customButtonsAndNesting();
};

void TestMrvdResponder::scriptedCommand() {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("saida.dxf"));
  MrvdTestResponder r;
  // One answer per step of exportCommand, in its order: Yes to the question, No to the warning,
  // then the path for the save dialog.
  r.button(QMessageBox::Yes).button(QMessageBox::No).path(target);
  QCOMPARE(exportCommand(dir.filePath(QStringLiteral("lote.dxf"))), target);
  // Nothing left over: the command asked exactly as many times as it was scripted for.
  QCOMPARE(r.pending(), 0);
  const auto& c = r.calls();
  QCOMPARE(c.size(), 3);

  QCOMPARE(c[0].kind, MrvdTestResponder::Kind::Box);
  QCOMPARE(c[0].icon, QMessageBox::Question);
  QCOMPARE(c[0].title, QStringLiteral("Exportar"));
  QCOMPARE(c[0].text, QStringLiteral("Exportar o lote <A&B>?\nSão 3 parcelas."));
  QCOMPARE(c[0].buttons, (QStringList{"Sim", "Não"}));
  // No default was named in this call, so this is the one MrvdMsg picks itself.
  QCOMPARE(c[0].defaultButton, QStringLiteral("Sim"));
  QCOMPARE(c[0].answer, QStringLiteral("Sim"));

  QCOMPARE(c[1].icon, QMessageBox::Warning);
  QCOMPARE(c[1].text, QStringLiteral("Substituir o arquivo?"));
  QCOMPARE(c[1].buttons.size(), 3);
  QVERIFY(c[1].buttons.contains(QStringLiteral("Cancelar")));
  QCOMPARE(c[1].defaultButton, QStringLiteral("Não"));
  QCOMPARE(c[1].answer, QStringLiteral("Não"));

  QCOMPARE(c[2].kind, MrvdTestResponder::Kind::SaveFile);
  QCOMPARE(c[2].title, QStringLiteral("Salvar DXF"));
  QCOMPARE(c[2].filter, QStringLiteral("DXF (*.dxf)"));
  // The path proposed by the command, not the one answered.
  QCOMPARE(c[2].startPath, dir.filePath(QStringLiteral("lote.dxf")));
  QVERIFY(c[2].scripted);
  // Both paths lie in dir, so the remembered folder is its absolute path.
  QCOMPARE(MrvdFile::lastFolder(), QDir(dir.path()).absolutePath());
}

void TestMrvdResponder::cancelAndMismatch() {
  MrvdTestResponder r;
  // Cancel acts as Esc: No on a Yes/No question, Cancel where there is one, OK on a lone OK.
  r.cancel().cancel().cancel().cancel();
  QCOMPARE(MrvdMsg::question(nullptr, "t", "a?"), QMessageBox::No);
  QCOMPARE(MrvdMsg::warning(nullptr, "t", "b", QMessageBox::Ok | QMessageBox::Cancel),
           QMessageBox::Cancel);
  QCOMPARE(MrvdMsg::information(nullptr, "t", "c"), QMessageBox::Ok);
  QCOMPARE(MrvdFile::getOpenFileName(nullptr, "Abrir"), QString());
  // No buttons named at all: the usual ones.
  r.cancel().cancel();
  // NoButton as the button set falls back to Yes and No for a question and to a lone OK for a
  // warning.
  QCOMPARE(MrvdMsg::question(nullptr, "t", "d?", QMessageBox::NoButton), QMessageBox::No);
  QCOMPARE(MrvdMsg::warning(nullptr, "t", "e", QMessageBox::NoButton), QMessageBox::Ok);
  // The record keeps growing: the four calls above took indexes 0 to 3.
  QCOMPARE(r.calls().at(4).buttons, (QStringList{"Sim", "Não"}));
  QCOMPARE(r.calls().at(5).buttons, QStringList{"OK"});
  for (const auto& c : r.calls()) {
    // The record says "cancel" and not the label of the button this led to.
    QCOMPARE(c.answer, QStringLiteral("cancel"));
    QVERIFY(c.scripted);
  }

  // Unusable or missing answers are cancels, flagged and warned about.
  r.clear();
  // Neither fits: the question has no Save button, and a path cannot answer a message box. Each is
  // still used up by its call, so the third call finds the queue empty.
  r.button(QMessageBox::Save).path(QStringLiteral("/tmp/x.dxf"));
  // Must come before the call that logs; the test also fails if the expected warning never
  // arrives.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("não serve para a caixa"));
  QCOMPARE(MrvdMsg::question(nullptr, "t", "a?"), QMessageBox::No);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("não serve para a caixa"));
  QCOMPARE(MrvdMsg::critical(nullptr, "t", "falhou", QMessageBox::Ok | QMessageBox::Cancel),
           QMessageBox::Cancel);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sem resposta no roteiro"));
  QCOMPARE(MrvdFile::getExistingDirectory(nullptr, "Pasta"), QString());
  // clear() emptied the record as well, otherwise the six earlier calls would make this nine.
  QCOMPARE(r.calls().size(), 3);
  for (const auto& c : r.calls()) QVERIFY(!c.scripted);
}

void TestMrvdResponder::customButtonsAndNesting() {
  MrvdTestResponder outer;
  outer.buttonText(QStringLiteral("Substituir"));
  {
    // The newest responder becomes the current one, and the outer's queued answer stays untouched.
    MrvdTestResponder inner;
    QCOMPARE(MrvdTestResponder::current(), &inner);
    inner.cancel();
    QCOMPARE(MrvdMsg::question(nullptr, "t", "x?"), QMessageBox::No);
    QCOMPARE(outer.calls().size(), 0);
  }
  // The end of the block destroyed inner, which hands the role back to outer.
  QCOMPARE(MrvdTestResponder::current(), &outer);

  QMessageBox box;
  box.setText(QStringLiteral("O arquivo existe."));
  QPushButton* keep = box.addButton(QStringLiteral("Manter os dois"), QMessageBox::RejectRole);
  QPushButton* replace = box.addButton(QStringLiteral("Substituir"), QMessageBox::AcceptRole);
  MrvdMsg::style(&box, QMessageBox::Warning);
  // Run through MrvdMsg::exec so that the responder answers. The answer is matched by button
  // label, and clickedButton() then reports it as after a real click.
  MrvdMsg::exec(&box);
  QCOMPARE(box.clickedButton(), replace);
  QCOMPARE(outer.calls().at(0).buttons.size(), 2);
  QCOMPARE(outer.calls().at(0).defaultButton, QStringLiteral("Substituir"));

  outer.cancel();
  // The same box is run a second time, so the new answer has to replace the earlier clicked
  // button.
  MrvdMsg::exec(&box);
  QCOMPARE(box.clickedButton(), keep);  // the one reject-role button is the escape
}

QTEST_MAIN(TestMrvdResponder)
#include "tst_mrvdresponder.moc"
