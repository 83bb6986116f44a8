// The question box: where it sits, dragging, minimising, Esc, the live search, its colours,
// the answers and cards it shows, the open buttons and links, and the file of unanswered
// questions; then the box in the real main window: F1, the window shrinking, and every
// base-program card's menu entry and command words as the window has them.
#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "base/MrvdTestResponder.h"
#include "help/Acervo.h"
#include "help/PergunteMarvendo.h"
#include "mainwindow/CommandVocabulary.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/WriteFailures.h"
#include "tests/mainwindow/WindowTestUtil.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString esc(const QString& s) {
  return s.toHtmlEscaped();
}

// An unknown id ends the whole run through qFatal, so callers may use the reference without a
// check of their own.
const Acervo::Item& ficha(const char* id) {
  const Acervo::Item* it = Acervo::embutida().porId(QString::fromUtf8(id));
  if (!it) qFatal("ficha %s ausente", id);
  return *it;
}

// The label texts a card shows, written out from its members.
QString textoDoCartao(const Acervo::Item& it, bool completo) {
  // Recipes carry a green badge with a fixed word; other cards a blue one with their module's
  // name, or "Pradel" when the module is empty.
  const QString selo =
      it.tipo == "receita"
          ? QStringLiteral(
                "<span style='background:#e3f0e3;color:#2e6b2e;font-size:10px;"
                "font-weight:700;'>&nbsp;RECEITA&nbsp;</span>")
          : QStringLiteral(
                "<span style='background:#e1ebf7;color:#2a4f78;font-size:10px;"
                "font-weight:700;'>&nbsp;%1&nbsp;</span>")
                .arg(esc(it.modulo.isEmpty() ? QStringLiteral("Pradel") : it.modulo).toUpper());
  // Both values are put in by one arg() call, so a "%2" inside a title would not be taken for a
  // placeholder.
  QStringList l{
      QStringLiteral("<b style='font-size:13.5px'>%1</b>&nbsp; %2").arg(esc(it.titulo), selo)};
  if (!it.resumo.isEmpty()) l << esc(it.resumo);
  // The menu path and the command words share one grey line. With only one of them there is no
  // separator, and with neither the line is left out.
  QStringList onde;
  if (!it.menu.isEmpty()) onde << "<b>Onde:</b> " + esc(it.menu);
  if (!it.siglas.isEmpty()) onde << "<b>Digite:</b> " + esc(it.siglas.join(", "));
  if (!onde.isEmpty())
    l << "<span style='color:#7a838a'>" + onde.join(" &nbsp;·&nbsp; ") + "</span>";
  // The short form of a card ends here; the usage note, steps, tips and errors belong to the full
  // form.
  if (completo) {
    if (!it.quando.isEmpty()) l << "<b>Quando usar:</b> " + esc(it.quando);
    if (!it.passos.isEmpty()) {
      QString ol = "<ol style='margin-left:-18px;margin-top:2px;margin-bottom:0'>";
      for (const QString& p : it.passos) ol += "<li style='margin-bottom:3px'>" + esc(p) + "</li>";
      l << ol + "</ol>";
    }
    for (const QString& d : it.dicas) l << "<b>Dica:</b> " + esc(d);
    for (const QString& e : it.erros) l << "<b style='color:#c0392b'>Se der errado:</b> " + esc(e);
  }
  QStringList rotulos{l.join("<br>")};
  // The related cards are a label of their own, so they are joined with a line break character,
  // while the lines within the first label use <br>. Recipes get none here: their related cards
  // appear as buttons, as recipeButtonRows() checks. Ids that no card has are passed over.
  if (completo && it.tipo != "receita") {
    QStringList veja;
    for (const QString& v : it.ver)
      if (const Acervo::Item* a = Acervo::embutida().porId(v))
        veja << QStringLiteral("<a href='%1'>%2</a>").arg(esc(a->id), esc(a->titulo));
    if (!veja.isEmpty())
      rotulos << "<span style='color:#7a838a'>Veja também: " + veja.join(" · ") + "</span>";
  }
  return rotulos.join('\n');
}

QString textoDaLinha(const Acervo::Item& it) {
  // A card without a summary is described by its first step; value(0) gives an empty text when
  // there are no steps either.
  const QString r = it.resumo.isEmpty() ? it.passos.value(0) : it.resumo;
  return QStringLiteral("%1 <span style='color:#7a838a'>· %2</span>")
      .arg(esc(it.titulo), esc(PergunteMarvendo::curto(r, 80)));
}

// The box's style sheet, compared as an exact string in colours(). The placeholders are %1 the
// box's ground, %2 the header's, %3 text, %4 borders, %5 the ground of cards and of the input, %6
// the footer's text; arg() must get the colours in that order.
const char* kEstilo =
    "QFrame#pergunteMarvendo{background:%1;border:1px solid %4;border-radius:6px;}"
    "QWidget#pergunteCabecalho{background:%2;border-top-left-radius:6px;border-top-right-radius:"
    "6px;border-bottom:1px solid %4;}QLabel{color:%3;background:transparent;} "
    "QLabel#pergunteRodape{color:%6;}QScrollArea#pergunteRolagem, QScrollArea#pergunteRolagem > "
    "QWidget > QWidget{background:%1;}QFrame#pergunteCartao{background:%5;border:1px solid "
    "%4;border-radius:4px;}QLineEdit#pergunteCaixa{border:1.5px solid #4a7ab0;border-radius:3px;"
    "padding:5px 7px;background:%5;color:%3;}QToolButton{color:%3;}";

// Delivers the timer's event directly, so a test needn't wait out the interval. A single-shot
// QTimer stops itself on that event, just as when it expires by itself.
void disparar(QTimer* t) {
  QTimerEvent e(t->timerId());
  QCoreApplication::sendEvent(t, &e);
}

// Takes the position in screen coordinates and converts it at the moment of sending. The header
// moves along with the box during a drag, so a local position worked out earlier would no longer
// mean the same point. `b` is the button that caused the event, `segurados` are those held down: a
// move has no causing button.
void mouse(QWidget* w, QEvent::Type tipo, const QPoint& global, Qt::MouseButton b,
           Qt::MouseButtons segurados) {
  QMouseEvent e(tipo, QPointF(w->mapFromGlobal(global)), QPointF(global), b, segurados,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

// Most tests build a box with nova() in a plain parent widget whose callbacks only record what was
// asked for; the window tests use one real main window through janelaReal(). init() empties the
// records and the question folder before each test row, and cleanup() deletes the parent and the
// box with it.
class TstPergunte : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Owns the box as its Qt parent, so `caixa` is a plain pointer that must not be deleted
  // separately and is invalid once the parent is gone.
  std::unique_ptr<QWidget> pai;
  PergunteMarvendo* caixa = nullptr;
  QSet<QString> menus;  // the entries the stand-in window has
  bool todos = false;   // every entry there
  // What the box asked its window to do: menu paths, and command words with each request's list
  // joined by commas, such as "U,UNDO".
  QStringList acionados, executados;
  // The https addresses that reached abrirUrl() instead of a browser.
  QList<QUrl> abertas;
  // Made on first use and kept to the end of the run. The window tests share it, so each should
  // leave it as the next one expects, for instance with the box hidden and the size put back.
  std::unique_ptr<MainWindow> janela;

  // Replaces any earlier parent and box, so a test may call it more than once. With `comTema`
  // false the theme callback stays empty, which is how the light colours are reached.
  PergunteMarvendo* nova(QSize tamanho = QSize(1100, 700), bool comTema = true) {
    pai = std::make_unique<QWidget>();
    pai->resize(tamanho);
    PergunteMarvendo::Acoes a;
    a.temMenu = [this](const QString& m) { return todos || menus.contains(m); };
    a.acionarMenu = [this](const QString& m) {
      acionados << m;
      return true;
    };
    a.executarSiglas = [this](const QStringList& s) {
      executados << s.join(',');
      return true;
    };
    if (comTema) a.temaEscuro = [] { return true; };
    caixa = new PergunteMarvendo(pai.get(), a);
    caixa->posicionarPadrao();
    return caixa;
  }
  QString arquivo() const { return dir.path() + "/nova/pasta/perguntas-sem-resposta.txt"; }
  // A file that is missing or can't be opened reads as no lines, so "nothing was stored" is
  // written as a comparison with an empty list. The empty piece after the last line break is
  // skipped.
  QStringList linhasGuardadas() const {
    QFile f(arquivo());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  MainWindow* janelaReal() {
    if (!janela) janela = WindowTest::makeWindow();
    return janela.get();
  }

 public slots:
  // Must remain a slot with this name: QDesktopServices finds it by name through the meta-object.
  void abrirUrl(const QUrl& u) { abertas << u; }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    // Questions go below the temporary folder instead of the user's own. Neither "nova" nor
    // "pasta" exists yet, so the box has to make both levels.
    qputenv("MARVENDO_PERGUNTAS_DIR", (dir.path() + "/nova/pasta").toUtf8());
    QDesktopServices::setUrlHandler("https", this, "abrirUrl");
  }
  void cleanupTestCase() {
    // Unregistered while this object still exists, so the desktop services keep no receiver that
    // is gone.
    QDesktopServices::unsetUrlHandler("https");
    janela.reset();
  }
  void init() {
    menus.clear();
    todos = false;
    acionados.clear();
    executados.clear();
    abertas.clear();
    // Removes the questions' file together with its folder, so counts of stored lines start from
    // zero in each test.
    QDir(dir.path() + "/nova").removeRecursively();
  }
  void cleanup() {
    // Deleting the parent deletes the box, hence the pointer is cleared straight after.
    pai.reset();
    caixa = nullptr;
  }

  void placement_data();
  void placement();
  void dragStaysInside();
  void minimiseAndRestore();
  void escHides();
  void liveSearch();
  void colours();
  void openingExamples();
  void answerAndAlternatives();
  void noAnswer();
  void unansweredFile();
  void unansweredFileOfAnotherAccount_data();
  void unansweredFileOfAnotherAccount();
  void unansweredFileOnFullDisk_data();
  void unansweredFileOnFullDisk();
  void moduleCardButton();
  void openButtons_data();
  void openButtons();
  void recipeButtonRows();
  void links();
  void cardTextIsEscaped();
  void shortTexts_data();
  void shortTexts();

  void windowMenusAndWords();
  void windowF1AndShrinking();
  void windowOpensSaveAs();
  void windowUndoesByCommandLine();
};

void TstPergunte::placement_data() {
  QTest::addColumn<QSize>("janela");
  QTest::addColumn<QRect>("caixa");
  // The rows fit these sums: x = 1100 - 480 - 25 = 595, height = 700 - 110 - 30 = 560.
  QTest::newRow("1100 x 700") << QSize(1100, 700) << QRect(595, 110, 480, 560);
  // The height would be 950 - 110 - 30 = 810 but stops at 600.
  QTest::newRow("1600 x 950") << QSize(1600, 950) << QRect(1095, 110, 480, 600);
  // In a narrow window the width gives way: 400 - 40 = 360, which puts x at 400 - 360 - 25 = 15.
  QTest::newRow("400 x 300") << QSize(400, 300) << QRect(15, 110, 360, 160);
}

void TstPergunte::placement() {
  QFETCH(QSize, janela);
  nova(janela);
  QTEST(caixa->geometry(), "caixa");
}

void TstPergunte::dragStaysInside() {
  nova();
  pai->show();
  QVERIFY(QTest::qWaitForWindowExposed(pai.get()));
  QWidget* cab = caixa->findChild<QWidget*>("pergunteCabecalho");
  QVERIFY(cab);
  // A point inside the header, kept in screen coordinates; the moves below are offsets from it.
  const QPoint inicio = cab->mapToGlobal(QPoint(20, 10));
  mouse(cab, QEvent::MouseButtonPress, inicio, Qt::LeftButton, Qt::LeftButton);
  mouse(cab, QEvent::MouseMove, inicio - QPoint(2000, 2000), Qt::NoButton, Qt::LeftButton);
  QCOMPARE(caixa->pos(), QPoint(0, 0));
  mouse(cab, QEvent::MouseMove, inicio + QPoint(2000, 2000), Qt::NoButton, Qt::LeftButton);
  // The limits differ by direction: sideways the whole 480 pixels stay inside, downwards only the
  // top 60 have to. That makes (620, 640) the furthest corner.
  QCOMPARE(caixa->pos(), QPoint(1100 - 480, 700 - 60));
  // Moves count from the press, not from the last clamped place: 595 - 100 = 495, and 110 - 300 =
  // -190 is held at 0.
  mouse(cab, QEvent::MouseMove, inicio + QPoint(-100, -300), Qt::NoButton, Qt::LeftButton);
  QCOMPARE(caixa->pos(), QPoint(495, 0));
  mouse(cab, QEvent::MouseButtonRelease, inicio, Qt::LeftButton, Qt::NoButton);
  // With the button released the drag is over, so a further move must leave the box where it was.
  mouse(cab, QEvent::MouseMove, inicio + QPoint(50, 50), Qt::NoButton, Qt::NoButton);
  QCOMPARE(caixa->pos(), QPoint(495, 0));
}

void TstPergunte::minimiseAndRestore() {
  nova();
  pai->show();
  QVERIFY(QTest::qWaitForWindowExposed(pai.get()));
  auto* botao = caixa->findChild<QToolButton*>("pergunteMinimizar");
  QWidget* rolagem = caixa->findChild<QScrollArea*>("pergunteRolagem");
  QWidget* rodape = caixa->findChild<QLabel*>("pergunteRodape");
  QVERIFY(botao && rolagem && rodape);
  QCOMPARE(botao->text(), QString("—"));
  // A height that is neither the default nor the restored one, so the last check can tell that
  // restoring sets 600 and doesn't bring back the 300.
  caixa->resize(480, 300);
  QTest::mouseClick(botao, Qt::LeftButton);
  QVERIFY(caixa->minimizado());
  QCOMPARE(botao->text(), QString("▢"));
  QCOMPARE(botao->toolTip(), QString("Restaurar"));
  QVERIFY(!rolagem->isVisible() && !rodape->isVisible());
  // Header and input stay usable while the box is minimised; only the answers and the footer go.
  QVERIFY(caixa->caixa()->isVisible() &&
          caixa->findChild<QWidget*>("pergunteCabecalho")->isVisible());
  // The minimised height comes from the layout's size hint, which has to be read after the lower
  // parts are hidden.
  QCOMPARE(caixa->size(), QSize(480, caixa->sizeHint().height()));
  QVERIFY(caixa->height() < 120);
  QTest::mouseClick(botao, Qt::LeftButton);
  QVERIFY(!caixa->minimizado());
  QCOMPARE(botao->text(), QString("—"));
  QCOMPARE(botao->toolTip(), QString("Minimizar"));
  QVERIFY(rolagem->isVisible() && rodape->isVisible());
  QCOMPARE(caixa->size(), QSize(480, 600));
}

void TstPergunte::escHides() {
  nova();
  pai->show();
  QVERIFY(QTest::qWaitForWindowExposed(pai.get()));
  // Hiding with Esc keeps the typed text. The next focar() shows the box again with that text
  // selected, so that typing replaces it.
  caixa->focar();
  caixa->caixa()->setText("memorial");
  QTest::keyClick(caixa->caixa(), Qt::Key_Escape);
  QVERIFY(!caixa->isVisible());
  caixa->focar();
  QVERIFY(caixa->isVisible());
  QCOMPARE(caixa->caixa()->selectedText(), QString("memorial"));
}

// Typing restarts the 300 ms timer, and the answers follow when it fires; Enter asks at once
// and cancels it. Nothing typed is recorded.
void TstPergunte::liveSearch() {
  nova();
  pai->show();
  QVERIFY(QTest::qWaitForWindowExposed(pai.get()));
  QTimer* t = caixa->temporizador();
  QCOMPARE(t->interval(), 300);
  QVERIFY(t->isSingleShot());
  // The opening text serves as the "not searched yet" state: it must still be there after the keys
  // and before the timer fires.
  const QString exemplos = caixa->textoAtual();
  QVERIFY(exemplos.startsWith("<b>Pergunte do seu jeito.</b> Exemplos:"));
  QTest::keyClicks(caixa->caixa(), "como salvo");
  QVERIFY(t->isActive());
  QCOMPARE(caixa->textoAtual(), exemplos);
  disparar(t);
  QVERIFY(!t->isActive());
  // Only the start is compared, because rows with alternatives may follow the first card.
  QVERIFY(caixa->textoAtual().startsWith(textoDoCartao(ficha("salvar"), true)));

  QTest::keyClicks(caixa->caixa(), " o desenho");
  QVERIFY(t->isActive());
  QTest::keyClick(caixa->caixa(), Qt::Key_Return);
  QVERIFY(!t->isActive());
  QVERIFY(caixa->textoAtual().startsWith(textoDoCartao(ficha("salvar"), true)));

  QTest::keyClicks(caixa->caixa(), " qwerty");
  // Selecting all makes the next keys replace the old text, so the search is for nonsense alone.
  // It finds no answer, yet the file stays empty because the timer's search doesn't record.
  caixa->caixa()->selectAll();
  QTest::keyClicks(caixa->caixa(), "zzqq wwvv");
  disparar(t);
  QVERIFY(caixa->findChild<QLabel*>("pergunteSemResposta"));
  QCOMPARE(linhasGuardadas(), QStringList{});
}

void TstPergunte::colours() {
  // Without a theme callback the box takes its light colours.
  nova(QSize(1100, 700), false);
  const QString classico =
      QString(kEstilo).arg("#f7f7f7", "#e9eef4", "#1d1d1d", "#7f8a95", "#ffffff", "#666666");
  QCOMPARE(caixa->styleSheet(), classico);
  // A callback that returns true gives the dark set.
  nova();
  const QString escuro =
      QString(kEstilo).arg("#2a2f35", "#1f3247", "#e7edf3", "#56616d", "#343a41", "#a9b4bf");
  QCOMPARE(caixa->styleSheet(), escuro);
}

void TstPergunte::openingExamples() {
  nova();
  QStringList esperado{"<b>Pergunte do seu jeito.</b> Exemplos:"};
  QStringList exemplos;
  // The examples are the first questions of the first seven recipes that have any, in the
  // collection's order.
  for (const Acervo::Item& it : Acervo::embutida().itens)
    if (it.tipo == "receita" && !it.perguntas.isEmpty() && exemplos.size() < 7)
      exemplos << it.perguntas.first();
  QCOMPARE(exemplos.size(), 7);
  // The links all carry the same target "x", so the question has to come from the label that was
  // clicked and not from the address.
  for (const QString& e : exemplos) esperado << "<a href='x'>" + esc(e) + "</a>";
  esperado << "<span style='color:#7a838a'>Também vale digitar o nome da ferramenta "
              "(\"memorial\", \"planilha sigef\") ou a sigla (GT, PL, PROP).</span>";
  QCOMPARE(caixa->textoAtual(), esperado.join('\n'));
  QCOMPARE(caixa->botoesAtuais(), QStringList{});

  const QList<QLabel*> links =
      caixa->findChild<QScrollArea*>()->widget()->findChildren<QLabel*>("pergunteExemplo");
  QCOMPARE(links.size(), 7);
  // Emitting the signal stands in for a click. The second example must fill the input with its own
  // question and be answered at once.
  emit links[1]->linkActivated("x");
  QCOMPARE(caixa->caixa()->text(), exemplos[1]);
  QVERIFY(caixa->textoAtual().startsWith(textoDoCartao(ficha("vizinho-certificado"), true)));
  QCOMPARE(linhasGuardadas(), QStringList{});
}

void TstPergunte::answerAndAlternatives() {
  nova();
  // With every entry present, a row that has a menu path shows an enabled "Abrir" button.
  todos = true;
  const QString pergunta = "desfazer";
  const std::vector<Acervo::Resultado> r = Acervo::buscar(Acervo::embutida(), pergunta, 8);
  QVERIFY(Acervo::respondeu(r));
  caixa->perguntar(pergunta, true);
  QStringList esperado{textoDoCartao(*r[0].item, true)};
  QStringList botoes{"Abrir"};
  int linhas = 0;
  // The rule for alternatives: at most five after the first result, each with at least a quarter
  // of its score. With 8 for the first, a row needs 2 or more. The loop stops at the first lower
  // score, which relies on the results being sorted.
  for (size_t i = 1; i < r.size() && i < 6 && r[i].pontuacao >= 0.25 * r[0].pontuacao; ++i) {
    if (i == 1) esperado << "<b>Também pode ser:</b>";
    esperado << textoDaLinha(*r[i].item);
    // In each row "Abrir" comes first, when there is a menu or a command word to use, and then the
    // button that shows the steps or the card.
    if (!r[i].item->menu.isEmpty() || !r[i].item->siglas.isEmpty()) botoes << "Abrir";
    botoes << (r[i].item->tipo == "receita" ? "Ver passos" : "Ver ficha");
    ++linhas;
  }
  // The fourth result is below a quarter of the first: the list stops before it.
  QCOMPARE(linhas, 2);
  QVERIFY(r.size() > 3 && r[3].pontuacao < 0.25 * r[0].pontuacao);
  QCOMPARE(caixa->textoAtual(), esperado.join('\n'));
  QCOMPARE(caixa->botoesAtuais(), botoes);
  QCOMPARE(caixa->findChildren<QFrame*>("pergunteAlternativa").size(), linhas);
  QCOMPARE(linhasGuardadas(), QStringList{});

  // "Ver ficha" of the first row: that card in full under the back link.
  QVERIFY(caixa->clicarBotao("Ver ficha"));
  QCOMPARE(caixa->textoAtual(), "<a href='v'>‹ voltar</a>\n" + textoDoCartao(*r[1].item, true));
}

void TstPergunte::noAnswer() {
  nova();
  const QString pergunta = "previsão do tempo amanhã";
  const std::vector<Acervo::Resultado> r = Acervo::buscar(Acervo::embutida(), pergunta, 8);
  // The question has to find something and still not count as answered; otherwise the list of
  // nearest cards isn't reached.
  QVERIFY(!r.empty() && !Acervo::respondeu(r));
  caixa->perguntar(pergunta, true);
  QStringList esperado{
      "<b>Não achei uma resposta certa para isso.</b><br><span style='color:#7a838a'>Tente "
      "com outras palavras ou o nome da ferramenta. A pergunta fica guardada para o acervo ser "
      "completado.</span>",
      "<b>Mais perto do que você perguntou:</b>"};
  for (size_t i = 0; i < r.size() && i < 5; ++i) esperado << textoDaLinha(*r[i].item);
  QCOMPARE(caixa->textoAtual(), esperado.join('\n'));
  // The second argument of perguntar() decides on recording: this question was asked with true,
  // the later ones with false.
  QCOMPARE(linhasGuardadas().size(), 1);
  QVERIFY(linhasGuardadas()[0].endsWith("\tprevisão do tempo amanhã"));

  // Five rows at most, whatever their scores.
  const std::vector<Acervo::Resultado> muitos =
      Acervo::buscar(Acervo::embutida(), "lado esquerdo", 8);
  QVERIFY(muitos.size() > 5 && !Acervo::respondeu(muitos));
  caixa->perguntar("lado esquerdo", false);
  // Keeps the note and the heading, and replaces the rows.
  esperado = esperado.mid(0, 2);
  for (size_t i = 0; i < 5; ++i) esperado << textoDaLinha(*muitos[i].item);
  QCOMPARE(caixa->textoAtual(), esperado.join('\n'));

  // Nothing found: the note alone.
  caixa->perguntar("zzqq wwvv", false);
  QCOMPARE(caixa->textoAtual(), esperado.first());
  // Still the single line from the first question, since the two unanswered ones after it were not
  // to be recorded.
  QCOMPARE(linhasGuardadas().size(), 1);
}

// The folder is made on first use; white space is simplified; the live search and a blank
// question store nothing.
void TstPergunte::unansweredFile() {
  nova();
  QVERIFY(!QFileInfo::exists(dir.path() + "/nova"));
  QCOMPARE(caixa->arquivoSemResposta(), arquivo());
  // The two times enclose the key press, so the stored stamp can be checked against them.
  const QDateTime antes = QDateTime::currentDateTime();
  caixa->caixa()->setText("  como   faço ");
  QTest::keyClick(caixa->caixa(), Qt::Key_Return);
  const QDateTime depois = QDateTime::currentDateTime();
  const QStringList l = linhasGuardadas();
  QCOMPARE(l.size(), 1);
  const QRegularExpression forma("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d)\tcomo faço$");
  const QRegularExpressionMatch m = forma.match(l[0]);
  QVERIFY2(m.hasMatch(), qPrintable(l[0]));
  const QDateTime quando = QDateTime::fromString(m.captured(1), "yyyy-MM-dd HH:mm");
  // The stamp has no seconds: a question asked at 10:05:40 is stored as 10:05, before `antes`. The
  // 60 seconds allow for that.
  QVERIFY(quando >= antes.addSecs(-60) && quando <= depois);

  // These two steps must add nothing: a live search that finds no answer, then a question of
  // blanks sent by Enter and by the button.
  QTest::keyClicks(caixa->caixa(), " xyzzy");
  disparar(caixa->temporizador());
  caixa->caixa()->setText("   ");
  QTest::keyClick(caixa->caixa(), Qt::Key_Return);
  QTest::mouseClick(caixa->findChild<QPushButton*>("perguntePerguntar"), Qt::LeftButton);
  QCOMPARE(linhasGuardadas().size(), 1);
  // The button records an unanswered question just as Enter does.
  caixa->caixa()->setText("zzqq wwvv");
  QTest::mouseClick(caixa->findChild<QPushButton*>("perguntePerguntar"), Qt::LeftButton);
  QCOMPARE(linhasGuardadas().size(), 2);
}

void TstPergunte::unansweredFileOfAnotherAccount_data() {
  SharedFolders::plantedRows();
}

// The questions' folder made by another account (or lying in a folder it may write), its link
// at the file's name leading to a private file of this account's: the question goes nowhere,
// and the answer area says why under the note.
void TstPergunte::unansweredFileOfAnotherAccount() {
  QFETCH(QString, above);
  QFETCH(QString, refusal);
  // A second account and the shared folders can't be had everywhere, so the test is skipped with
  // the helper's reason.
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  // 2500 lines of 20 bytes make 50,000 bytes, so text added at the end, a cut or an overwritten
  // start would show in the comparison.
  const QByteArray segredo = QByteArray("contrato do cliente\n").repeated(2500);
  const QString pasta =
      place.plantedFolder(other, above, "Marvendo", "perguntas-sem-resposta.txt", segredo);
  QVERIFY(!pasta.isEmpty());
  const QByteArray antes = qgetenv("MARVENDO_PERGUNTAS_DIR");
  qputenv("MARVENDO_PERGUNTAS_DIR", pasta.toUtf8());
  nova();
  caixa->caixa()->setText("zzqq segredo do cliente 123");
  QTest::keyClick(caixa->caixa(), Qt::Key_Return);
  // The variable is put back before the checks, because a failing QCOMPARE returns at once and
  // later tests would keep the planted folder.
  qputenv("MARVENDO_PERGUNTAS_DIR", antes);
  QCOMPARE(SharedFolders::readFile(place.privateFile()), segredo);
  // Nothing new may lie beside the private file either.
  QCOMPARE(QDir(place.base() + "/casa")
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"privado"});
  // The planted folder holds its link and nothing else: no temporary file and no file under
  // another name. The filters also list hidden entries and system files such as pipes.
  QCOMPARE(
      QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"perguntas-sem-resposta.txt"});
  const QLabel* aviso = caixa->findChild<QLabel*>("pergunteNaoGuardada");
  QVERIFY(aviso);
  QCOMPARE(aviso->text(), "A pergunta não foi guardada: " + refusal.arg(place.base()));
  // The reason contains a folder path, which plain text shows literally instead of reading it as
  // markup.
  QCOMPARE(aviso->textFormat(), Qt::PlainText);
}

void TstPergunte::unansweredFileOnFullDisk_data() {
  QTest::addColumn<int>("livres");  // bytes free at the end of the file's one page
  QTest::newRow("20 bytes livres") << 20;
  QTest::newRow("60 bytes livres") << 60;
}

// The questions' file on a disk of one page, `livres` bytes of it free: the question that does
// not fit is taken back whole, the file byte for byte as it was, and the note says so; the
// next question that fits starts a line of its own.
void TstPergunte::unansweredFileOnFullDisk() {
  QFETCH(int, livres);
  // Both unshare() with a new mount namespace and mounting need privileges.
  if (::geteuid() != 0) QSKIP("a small tmpfs in a mount namespace of its own needs root");
  // This thread's own mount namespace: the tmpfs is seen by nothing else on the machine.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    QSKIP(qPrintable(QStringLiteral("no mount namespace: ") +
                     QString::fromLocal8Bit(std::strerror(errno))));
  const QString pasta = dir.path() + "/disco";
  // The size of 4k lets the file reach 4096 bytes and no further.
  WriteFailures::SmallDisk disco(pasta, "size=4k,mode=0700");
  if (!disco.mounted) QSKIP(qPrintable(disco.why));
  QByteArray antes;
  // Fills the file with lines of 38 bytes. The margin of 60 leaves at least 23 bytes for the line
  // added after the loop, which needs 18 besides its padding, so the padding can't become
  // negative.
  for (int i = 0; antes.size() + 60 < 4096 - livres; ++i)
    antes += QStringLiteral("2026-12-30 10:%1\tpergunta antiga %2\n")
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .arg(i, 4, 10, QLatin1Char('0'))
                 .toUtf8();
  // The closing line brings the file to the exact size; 18 is the 16-character stamp, the tab and
  // the line break. With 20 bytes free, 106 lines take 4028 bytes, 48 remain up to 4076, and 30 of
  // them are padding.
  antes += "2026-12-30 11:00\t" + QByteArray(4096 - livres - antes.size() - 18, 'p') + '\n';
  QCOMPARE(antes.size(), 4096 - livres);
  const QString arquivo = pasta + "/perguntas-sem-resposta.txt";
  {
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(antes), antes.size());
  }
  const QByteArray guardado = qgetenv("MARVENDO_PERGUNTAS_DIR");
  qputenv("MARVENDO_PERGUNTAS_DIR", pasta.toUtf8());
  nova();
  // The question has 44 characters and needs 62 bytes with stamp, tab and line break. With 60 free
  // it falls two bytes short; with 20 there is room for little more than the stamp.
  caixa->caixa()->setText("zqx qualquer coisa sem resposta nenhuma aqui");
  QTest::keyClick(caixa->caixa(), Qt::Key_Return);
  const QByteArray depois = SharedFolders::readFile(arquivo);
  const QLabel* aviso = caixa->findChild<QLabel*>("pergunteNaoGuardada");
  // The text is copied now, because the next question builds a new answer area and the label may
  // be gone by then.
  const QString texto = aviso ? aviso->text() : QString();
  // Room again: the next question is a whole line after the old ones.
  const int corte = int(antes.lastIndexOf('\n', 3900)) + 1;
  QVERIFY(QFile::resize(arquivo, corte));
  caixa->caixa()->setText("zzqq wwvv");
  QTest::keyClick(caixa->caixa(), Qt::Key_Return);
  const QByteArray seguinte = SharedFolders::readFile(arquivo);
  // As above, the variable is restored before the first check that could leave the function.
  qputenv("MARVENDO_PERGUNTAS_DIR", guardado);
  QCOMPARE(depois, antes);
  QCOMPARE(texto, QStringLiteral("A pergunta não foi guardada: disco cheio (o arquivo das "
                                 "perguntas ficou como estava)"));
  QCOMPARE(seguinte.left(corte), antes.left(corte));
  QVERIFY2(seguinte.mid(corte).endsWith("\tzzqq wwvv\n"), seguinte.mid(corte).constData());
  // 27 is the 16-character stamp, the tab, the 9 characters of the question and the line break.
  QCOMPARE(seguinte.size(), corte + 27);
}

void TstPergunte::moduleCardButton() {
  nova();
  caixa->mostrarFicha("corte-aterro");
  // botoesAtuais() marks a disabled button with "[desligado]"; clicarBotao() takes the bare
  // caption and returns false for such a button.
  QCOMPARE(caixa->botoesAtuais(), QStringList{"Módulo Calvira não instalado [desligado]"});
  QVERIFY(!caixa->clicarBotao("Módulo Calvira não instalado"));
  QCOMPARE(caixa->textoAtual(),
           "<a href='v'>‹ voltar</a>\n" + textoDoCartao(ficha("corte-aterro"), true));
  menus.insert("Calvira › Corte e Aterro...");
  // The card has to be shown again: its buttons are decided when it is built, so a new menu entry
  // doesn't change one already on screen.
  caixa->mostrarFicha("corte-aterro");
  QCOMPARE(caixa->botoesAtuais(), QStringList{"Abrir"});
  QVERIFY(caixa->clicarBotao("Abrir"));
  QCOMPARE(acionados, QStringList{"Calvira › Corte e Aterro..."});
  QCOMPARE(executados, QStringList{});
}

void TstPergunte::openButtons_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<bool>("temEntrada");
  QTest::addColumn<QStringList>("botoes");
  QTest::addColumn<QStringList>("acionados");
  QTest::addColumn<QStringList>("executados");
  QTest::newRow("base card, entry there") << "polilinha" << true << QStringList{"Abrir"}
                                          << QStringList{"Desenho › Polilinha"} << QStringList{};
  // A card with a menu path depends on that entry alone. When the entry is missing, a base card
  // gets no button and its command words are not used instead.
  QTest::newRow("base card, entry missing, words ignored")
      << "polilinha" << false << QStringList{} << QStringList{} << QStringList{};
  // Words count only for a card without a menu path, and the whole list is handed over in one
  // call.
  QTest::newRow("words without a menu")
      << "desfazer" << false << QStringList{"Abrir"} << QStringList{} << QStringList{"U,UNDO"};
  QTest::newRow("neither") << "zoom" << true << QStringList{} << QStringList{} << QStringList{};
  // Unlike a base card, a module's card with a missing entry shows a disabled button that names
  // the module.
  QTest::newRow("module entry missing")
      << "importar-geotiff" << false << QStringList{"Módulo Serelo não instalado [desligado]"}
      << QStringList{} << QStringList{};
}

void TstPergunte::openButtons() {
  QFETCH(QString, id);
  QFETCH(bool, temEntrada);
  nova();
  todos = temEntrada;
  caixa->mostrarFicha(id);
  QTEST(caixa->botoesAtuais(), "botoes");
  // The result is ignored on purpose: rows without an enabled button expect both lists to stay
  // empty.
  caixa->clicarBotao("Abrir");
  QTEST(acionados, "acionados");
  QTEST(executados, "executados");
  const auto* abrir = caixa->findChild<QPushButton*>("pergunteAbrir");
  // The highlight is checked only where there is an enabled button; the other rows have nothing to
  // compare.
  if (abrir && abrir->isEnabled())
    QCOMPARE(abrir->styleSheet(),
             QString("QPushButton{background:#dfe9f5;border:1px solid "
                     "#4a7ab0;border-radius:3px;padding:3px 10px;color:#1d1d1d;}"));
}

// Five cards whose entries are all there: rows of two, two and one, the last with a stretch,
// only the first button highlighted; a missing module shows its disabled button in line.
void TstPergunte::recipeButtonRows() {
  nova();
  todos = true;
  caixa->mostrarFicha("desmembramento");
  QStringList esperados;
  // The captions follow the order of the recipe's related cards, with titles shortened to 30
  // characters.
  for (const QString& v : ficha("desmembramento").ver)
    esperados << "Abrir " + PergunteMarvendo::curto(ficha(v.toUtf8()).titulo, 30);
  QCOMPARE(esperados.size(), 5);
  QCOMPARE(caixa->botoesAtuais(), esperados);
  auto* frame = caixa->findChild<QFrame*>("pergunteCartao");
  // The buttons' block is the second item of the card's layout, right after the label.
  auto* bloco = qobject_cast<QVBoxLayout*>(frame->layout()->itemAt(1)->layout());
  QVERIFY(bloco);
  QCOMPARE(bloco->count(), 3);
  const int porFila[] = {2, 2, 1};
  for (int i = 0; i < 3; ++i) {
    auto* fila = qobject_cast<QHBoxLayout*>(bloco->itemAt(i)->layout());
    QVERIFY(fila);
    int botoes = 0;
    // A stretch is a layout item without a widget, so this counts buttons only.
    for (int j = 0; j < fila->count(); ++j) botoes += fila->itemAt(j)->widget() != nullptr;
    QCOMPARE(botoes, porFila[i]);
    // The last row also has two items, its one button and the stretch that keeps it from growing
    // to full width.
    QCOMPARE(fila->count(), 2);
    if (i == 2) QVERIFY(fila->itemAt(1)->spacerItem());
  }
  const QList<QPushButton*> b = frame->findChildren<QPushButton*>("pergunteAbrir");
  QCOMPARE(b.size(), 5);
  for (int i = 0; i < 5; ++i) QCOMPARE(b[i]->styleSheet().isEmpty(), i != 0);
  // The fourth button must open the fourth related card's entry, which shows that each button
  // keeps its own target.
  QVERIFY(caixa->clicarBotao(esperados[3]));
  QCOMPARE(acionados, QStringList{ficha("memorial-descritivo").menu});

  todos = false;
  // Only the satellite card's entry is present now, so of the four buttons one is enabled and
  // three name the module that isn't there.
  menus = {ficha("satelite").menu};
  caixa->mostrarFicha("laudo-serelo");
  QCOMPARE(caixa->botoesAtuais(),
           (QStringList{"Abrir Imagens de satélite", "Módulo Serelo não instalado [desligado]",
                        "Módulo Serelo não instalado [desligado]",
                        "Módulo Serelo não instalado [desligado]"}));
}

void TstPergunte::links() {
  nova();
  // The question is in the input before the card is shown, because the back link at the end
  // answers what stands there.
  caixa->caixa()->setText("gravar o arquivo");
  caixa->mostrarFicha("salvar");
  auto* l = caixa->findChild<QLabel*>("pergunteLinks");
  QVERIFY(l);
  // Links must come to the box itself, which tells a card's id from a web address; Qt would
  // otherwise open them on its own.
  QVERIFY(!l->openExternalLinks());
  QCOMPARE(caixa->textoAtual(),
           "<a href='v'>‹ voltar</a>\n" + textoDoCartao(ficha("salvar"), true));
  emit l->linkActivated("backup");
  QCOMPARE(caixa->textoAtual(),
           "<a href='v'>‹ voltar</a>\n" + textoDoCartao(ficha("backup"), true));
  // An id that no card has is ignored, and the card on screen stays.
  emit caixa->findChild<QLabel*>("pergunteLinks")->linkActivated("nao-existe");
  QVERIFY(caixa->textoAtual().contains(esc(ficha("backup").titulo)));

  // A copy gets the video address, so the built-in collection stays unchanged for the other tests.
  Acervo::Item comVideo = ficha("salvar");
  comVideo.video = "https://exemplo.test/video?a=1&b=2";
  caixa->montarFicha(comVideo, true);
  l = caixa->findChild<QLabel*>("pergunteLinks");
  // Inside the markup "&" has to be written "&amp;", while the activated link carries the plain
  // address again.
  QVERIFY(l->text().endsWith(
      "<br><a href='https://exemplo.test/video?a=1&amp;b=2'>▶ Vídeo da tarefa</a></span>"));
  emit l->linkActivated("https://exemplo.test/video?a=1&b=2");
  QCOMPARE(abertas, QList<QUrl>{QUrl("https://exemplo.test/video?a=1&b=2")});

  emit caixa->findChild<QLabel*>("pergunteVoltar")->linkActivated("v");
  // The card now has no back link above it and the alternatives follow: this is the answer to the
  // question in the input, not a copy of the earlier view.
  QVERIFY(caixa->textoAtual().startsWith(textoDoCartao(ficha("salvar"), true) + "\n<b>Também"));
  QCOMPARE(linhasGuardadas(), QStringList{});
}

void TstPergunte::cardTextIsEscaped() {
  nova();
  Acervo::Item it;
  it.id = "x";
  it.tipo = "ficha";
  it.titulo = "A < B & C";
  it.resumo = "<b>não</b>";
  // cartao() returns a frame without a parent, which the last check confirms, so the caller has to
  // delete it.
  std::unique_ptr<QFrame> f(caixa->cartao(it, false));
  auto* l = f->findChild<QLabel*>("pergunteTexto");
  // The module was left empty, hence the "PRADEL" badge. Title and summary show their angle
  // brackets as text, while the card's own markup keeps working.
  QCOMPARE(l->text(),
           QString("<b style='font-size:13.5px'>A &lt; B &amp; C</b>&nbsp; <span "
                   "style='background:#e1ebf7;color:#2a4f78;font-size:10px;font-weight:700;'>"
                   "&nbsp;PRADEL&nbsp;</span><br>&lt;b&gt;não&lt;/b&gt;"));
  QCOMPARE(l->textFormat(), Qt::RichText);
  QVERIFY(!f->parent());
}

void TstPergunte::shortTexts_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("curto");
  const QString cem = QString("abcdefghij").repeated(10);
  // The limit includes the ellipsis: 79 characters and "…" make 80.
  QTest::newRow("100 to 80") << cem << 80 << cem.left(79) + "…";
  QTest::newRow("fits") << cem.left(80) << 80 << cem.left(80);
  // The first 13 characters are "Abrir o menu" and a blank; the blank is removed before the
  // ellipsis, so the result is one shorter than the limit allows.
  QTest::newRow("trimmed before the ellipsis") << "Abrir o menu agora" << 14 << "Abrir o menu…";
  const QString par = QString::fromUtf8("🙂");
  // The emoji takes two QChars, at positions 28 and 29. A cut after 29 would leave half of it, so
  // all of it goes.
  QTest::newRow("surrogate pair kept whole")
      << QString(28, 'x') + par + "yyyy" << 30 << QString(28, 'x') + "…";
  // Here the pair ends exactly at 29, so it stays and the ellipsis is the 30th.
  QTest::newRow("pair before the cut")
      << QString(27, 'x') + par + "yyyy" << 30 << QString(27, 'x') + par + "…";
}

void TstPergunte::shortTexts() {
  QFETCH(QString, texto);
  QFETCH(int, n);
  QTEST(PergunteMarvendo::curto(texto, n), "curto");
}

// Every base-program card opens an entry the window has, and types words the window knows;
// no module is loaded, so every module card says so.
void TstPergunte::windowMenusAndWords() {
  MainWindow* w = janelaReal();
  QVERIFY(w);
  // The words the command line knows: every alias in the table and the words used within a
  // command's stages.
  QSet<QString> palavras;
  for (const DispatcherAlias& a : dispatcherAliasTable())
    for (const QString& p : a.words) palavras.insert(p);
  for (const QString& p : dispatcherStageWords()) palavras.insert(p);
  w->abrirPergunte();
  PergunteMarvendo* b = w->pergunteBox;
  int pradel = 0, modulos = 0;
  for (const Acervo::Item& it : Acervo::embutida().itens) {
    if (it.tipo != "ficha") continue;
    if (it.modulo == "Pradel") {
      // Words are looked up in upper case, so a card may write them in any case.
      for (const QString& s : it.siglas)
        QVERIFY2(palavras.contains(s.toUpper()), qPrintable(it.id + ": " + s));
      // A base card without a menu path has had its words checked and isn't counted below.
      if (it.menu.isEmpty()) continue;
      const QAction* a = w->acaoDoMenu(it.menu);
      QVERIFY2(a && a->isVisible(), qPrintable(it.id + ": " + it.menu));
      ++pradel;
    } else {
      QVERIFY2(it.menu.startsWith(it.modulo + " › "), qPrintable(it.id));
      // The module's entry must be missing from this window; otherwise the disabled button checked
      // next could not appear.
      QVERIFY2(!w->temMenu(it.menu), qPrintable(it.menu));
      b->mostrarFicha(it.id);
      QCOMPARE(b->botoesAtuais(),
               QStringList{QString("Módulo %1 não instalado [desligado]").arg(it.modulo)});
      ++modulos;
    }
  }
  // The totals show that the loop really reached the cards. They have to be adjusted when cards
  // with a menu or module cards are added or removed.
  QCOMPARE(pradel, 76);
  QCOMPARE(modulos, 63);
  b->hide();
}

void TstPergunte::windowF1AndShrinking() {
  MainWindow* w = janelaReal();
  QVERIFY(w);
  // Keyboard focus needs an active window, and the checks below depend on which field has it.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
  w->commandLine->setFocus();
  QTest::keyClick(w->commandLine, Qt::Key_F1);
  PergunteMarvendo* b = w->pergunteBox;
  QVERIFY(b);
  // Showing the box and moving the focus may take a few turns of the event loop, so this waits
  // instead of checking once.
  QTRY_VERIFY(b->isVisible() && b->caixa()->hasFocus());
  b->caixa()->setText("memorial");
  // F1 pressed inside the box hides it. The text survives, and the next F1 brings it back
  // selected.
  QTest::keyClick(b->caixa(), Qt::Key_F1);
  QVERIFY(!b->isVisible());
  QTest::keyClick(w->commandLine, Qt::Key_F1);
  QTRY_VERIFY(b->isVisible() && b->caixa()->hasFocus());
  QCOMPARE(b->caixa()->selectedText(), QString("memorial"));
  QTest::keyClick(b->caixa(), Qt::Key_Escape);
  QVERIFY(!b->isVisible());

  b->posicionarPadrao();
  QCOMPARE(b->pos(), QPoint(w->width() - 480 - 25, 110));
  // The window cannot get narrower than its bars allow; the box follows whatever it gets.
  const QSize antes = w->size();
  // The box starts at x = 1095, and moves only as far as the new size demands. In a window 1200
  // wide it would end at 1200 - 480 = 720.
  w->resize(900, 400);
  QVERIFY(w->width() < antes.width() && w->height() < antes.height());
  QCOMPARE(b->pos(), QPoint(std::min(1095, w->width() - 480), std::min(110, w->height() - 60)));
  QVERIFY(b->x() < 1095);
  // The window is shared with later tests, so its size is put back.
  w->resize(antes);
  QCOMPARE(w->size(), antes);
}

// "Abrir" on a card with a menu entry triggers the entry after the click has returned.
void TstPergunte::windowOpensSaveAs() {
  MainWindow* w = janelaReal();
  QVERIFY(w);
  w->abrirPergunte();
  PergunteMarvendo* b = w->pergunteBox;
  b->mostrarFicha("salvar-como");
  // The history may hold lines from earlier tests; newLines() is asked for those after this point
  // only.
  const int antes = WindowTest::history(*w).size();
  MrvdTestResponder r;
  // The answer is queued before the click, so that the file dialog is cancelled without a user.
  r.cancel();
  QVERIFY(b->clicarBotao("Abrir"));
  // No dialog yet: the click only schedules the menu entry, and the wait below lets the event loop
  // run it.
  QCOMPARE(r.calls().size(), 0);
  QTRY_COMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].kind, MrvdTestResponder::Kind::SaveFile);
  QCOMPARE(r.calls()[0].title, QString("Salvar como"));
  QCOMPARE(r.calls()[0].answer, QString("cancel"));
  // The queued answer was used up, so nothing is left to answer a later dialog.
  QCOMPARE(r.pending(), 0);
  QCOMPARE(WindowTest::newLines(*w, antes),
           QStringList{"Pergunte ao Marvendo — abrindo Arquivo › Salvar como..."});
  b->hide();
}

// "Abrir" on a card with command words and no menu types the first word into the command
// line: "U" undoes the last edit.
void TstPergunte::windowUndoesByCommandLine() {
  MainWindow* w = janelaReal();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QVERIFY(c);
  // The drawing is shared with other tests, so the count is compared with its value at the start
  // and not with zero.
  const int linhas = int(c->polylines.size());
  c->addPolylines({{QPointF(0, 0), QPointF(10, 0)}}, QStringLiteral("0"), false);
  QCOMPARE(int(c->polylines.size()), linhas + 1);
  w->abrirPergunte();
  PergunteMarvendo* b = w->pergunteBox;
  b->mostrarFicha("desfazer");
  const int antes = WindowTest::history(*w).size();
  QVERIFY(b->clicarBotao("Abrir"));
  // Checked without waiting: command words run within the click, unlike a menu entry.
  QCOMPARE(int(c->polylines.size()), linhas);
  QCOMPARE(WindowTest::newLines(*w, antes).value(0), QString("Comando: U"));
  QCOMPARE(w->lastCommand, QString("U"));
  // The focus has moved from the box to the command line, ready for the next command.
  QVERIFY(w->commandLine->hasFocus());
}

QTEST_MAIN(TstPergunte)
#include "tst_pergunte.moc"
