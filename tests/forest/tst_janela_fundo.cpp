// Background links in the forest window: the list file imported through the menu command,
// the server list it leaves for the CAD program, the buttons and the background chosen.
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/MapaDuduridez.h"

// The link list lives in the application's settings, not in the window, so it outlasts each test's
// window; `init` puts it back to a known state.
class TstJanelaFundo : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // Writes a list file for the import to read. The file is closed when `f` goes out of scope, so
  // its content is complete by the time the caller has the path.
  QString lista(const QString& nome, const QByteArray& texto) {
    QFile f(dir.filePath(nome));
    f.open(QIODevice::WriteOnly);
    f.write(texto);
    return f.fileName();
  }

 private slots:
  // Runs before each test and before its window exists, since the background buttons are expected
  // right after construction. An entry holds kind, name, address and highest zoom, separated by
  // tabs.
  void init() {
    JanelaComum::ajustes().setValue(
        "CamadasOnline/servidores",
        QStringList({"0\tWMS\thttp://127.0.0.1:1/wms\t19",
                     "2\tVelho\thttp://127.0.0.1:1/v/{z}/{x}/{y}.png\t18",
                     "1\tWMTS\thttp://127.0.0.1:1/wmts\t18"}));
    JanelaComum::ajustes().remove("ImagemFundo/barra");
  }

  void importar() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    QVERIFY(j.findChild<QToolButton*>("fundo:Velho"));
    QVERIFY(!j.findChild<QObject*>("importarLinks"));
    QVERIFY(j.findChild<QToolButton*>("fundo:sem")->isChecked());
    QCOMPARE(j.mapa->rodape, QString("Sem imagem de fundo"));
    // Windows line ends, a comment and a blank line must all be passed over. Velho repeats a
    // stored name and gives no zoom.
    r.path(lista("links.txt",
                 "# imagens\r\nNovo | http://127.0.0.1:1/n/{z}/{x}/{y}.png | 17\r\n\r\n"
                 "Velho | http://127.0.0.1:1/v2/{z}/{x}/{y}.png\r\n"));
    j.importarListaLinks();
    // Imported links go first and the others keep their order behind them. Velho is replaced, not
    // doubled: it has the new address and zoom 19, used when the line names none, instead of its
    // old 18.
    QCOMPARE(JanelaComum::ajustes().value("CamadasOnline/servidores").toStringList(),
             QStringList({"2\tNovo\thttp://127.0.0.1:1/n/{z}/{x}/{y}.png\t17",
                          "2\tVelho\thttp://127.0.0.1:1/v2/{z}/{x}/{y}.png\t19",
                          "0\tWMS\thttp://127.0.0.1:1/wms\t19",
                          "1\tWMTS\thttp://127.0.0.1:1/wmts\t18"}));
    QCOMPARE(JanelaComum::ajustes().value("ImagemFundo/barra").toBool(), true);
    // The first imported link becomes the background.
    QCOMPARE(j.projeto.fundo, QString("Novo"));
    QVERIFY(j.findChild<QToolButton*>("fundo:Novo")->isChecked());
    QVERIFY(!j.findChild<QToolButton*>("fundo:sem")->isChecked());
    QVERIFY(j.alterado);
    // No stands yet: no image, an empty footer.
    QCOMPARE(j.mapa->rodape, QString());
    QVERIFY(j.mapa->fonteFundo().isEmpty());
    j.ligarFundo(QString());
    QVERIFY(j.findChild<QToolButton*>("fundo:sem")->isChecked());
    QCOMPARE(j.mapa->rodape, QString("Sem imagem de fundo"));
  }

  void listaSemLinks() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    // The path answers the file dialog, call 0, and the Ok answers the warning, call 1.
    r.path(lista("ruim.txt", "# nada\nftp://x/{z}/{x}/{y}\n")).button(QMessageBox::Ok);
    j.importarListaLinks();
    QCOMPARE(r.calls().at(1).icon, QMessageBox::Warning);
    // The comment is not counted as a bad line but still counts in the numbering, hence “linha 2”.
    QCOMPARE(r.calls().at(1).text,
             QString("Nenhum link válido no arquivo (formato: Nome | endereço | zoom máximo).\n"
                     "1 linha(s) sem link válido (um endereço http ou https de mosaico de "
                     "imagens), não importada(s): linha 2: “ftp://x/{z}/{x}/{y}”"));
    QCOMPARE(JanelaComum::ajustes().value("CamadasOnline/servidores").toStringList().size(), 3);
  }

  void nomeQueSumiu() {
    JanelaDuduridez j;
    Lumbrasi::Projeto p;
    p.fuso = 23;
    Inventario::Estrato e;
    e.nome = "T";
    // With a stand on the map the footer has something to say about the background; without one it
    // would stay empty, as in `importar`.
    e.anel = {{330000, 7395000}, {330400, 7395000}, {330400, 7395400}};
    p.dados.estratos << e;
    p.fundo = "Sumiu";
    j.projeto = p;
    j.recarregarTudo();
    QCOMPARE(j.mapa->rodape, QString("Imagem \"Sumiu\" não está mais na lista de links"));
    QVERIFY(j.mapa->fonteFundo().isEmpty());
  }
};

QTEST_MAIN(TstJanelaFundo)
#include "tst_janela_fundo.moc"
