// Lumbrasi's start-up as its entry point runs it: the Brazilian Portuguese locale, the names,
// and Qt's own texts in Portuguese in the file dialogs the program shows.
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdFile.h"
#include "forest/Inicio.h"
#include "tests/common/FileDialogTexts.h"

// The start-up runs once in initTestCase and changes state global to the process (default locale,
// application names, translations); the other slots only read that state, so they depend on it
// having succeeded. The temporary directory holds the file listed by the dialogs.
class TstLumbrasiInicio : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() {
    // Starting from the C locale means a pt_BR found later comes from the start-up, not from the
    // machine running the test.
    QLocale::setDefault(QLocale::c());
    // The temporary QSettings is destroyed at the end of this statement, which writes the theme to
    // disk before the start-up runs.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
              QStringLiteral("Marvendo"))
        .setValue(QStringLiteral("Aparencia/tema"), QStringLiteral("classic"));
    QVERIFY(!Inicio::prepararAplicacao());
  }

  void aplicacao() {
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("LUMBRASI"));
    QCOMPARE(QApplication::organizationName(), QStringLiteral("Cordavin Tecnologias"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(qApp->property("marvendoEscuro").toBool(), false);
  }

  // The texts are listed in the order the widgets are met, column headings last. The two rows
  // differ only in the accept button, &Abrir against &Salvar. The choice travels as an int and is
  // cast back in the test.
  void dialogos_data() {
    QTest::addColumn<int>("escolha");
    QTest::addColumn<QStringList>("textos");
    const QStringList lista{"Nome", "Tamanho", "Tipo", "Data de modificação"};
    QTest::newRow("abrir") << int(MrvdFile::Choice::OpenFile)
                           << (QStringList{"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:",
                                           "&Abrir", "Cancelar"} +
                               lista);
    QTest::newRow("salvar") << int(MrvdFile::Choice::SaveFile)
                            << (QStringList{"Procurar em:", "&Nome do arquivo:",
                                            "Arquivos do tipo:", "&Salvar", "Cancelar"} +
                                lista);
  }
  void dialogos() {
    QFETCH(int, escolha);
    QFETCH(QStringList, textos);
    QFile f(dir.filePath(QStringLiteral("talhoes.kml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(QByteArray(2048, 'x')), 2048);
    // Buffered bytes must reach the file before its time is set; written later, at close, they
    // would move the modification time to now.
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(8, 30)),
                          QFileDevice::FileModificationTime));
    f.close();
    const auto d = MrvdFile::dialog(
        MrvdFile::Choice(escolha), nullptr, "Abrir projeto", dir.path() + QStringLiteral("/"),
        "Projetos do LUMBRASI (*.lmbs *.kml)", QString(), QFileDialog::Options());
    // Only the detail view has the size, type and date columns that the expected headings and the
    // file's row need.
    d->setViewMode(QFileDialog::Detail);
    d->show();
    QStringList vistos = FileDialogTexts::chrome(*d);
    // The tool buttons carry icons only; what stays is the rest, in widget order.
    QCOMPARE(vistos, textos);
    // The first of December shows the day-first order: 01/12/2026, where a month-first locale
    // would give 12/01. The 2048 bytes read "2,0 kB", with a decimal comma.
    QCOMPARE(FileDialogTexts::row(*d, QStringLiteral("talhoes.kml")),
             (QStringList{"talhoes.kml", "2,0 kB", "Arquivo KML", "01/12/2026 08:30"}));
    // The side bar's first place is the computer, by its Portuguese name.
    auto* lado = d->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    // QVERIFY leaves the slot on null, so the next line never dereferences a missing side bar.
    QVERIFY(lado);
    QCOMPARE(lado->model()->index(0, 0).data().toString(), QStringLiteral("Computador"));
  }
};

QTEST_MAIN(TstLumbrasiInicio)
#include "tst_lumbrasi_inicio.moc"
