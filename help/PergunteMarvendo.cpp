/*
 * Shows a movable panel inside its parent that answers typed questions from the embedded help
 * base. Typing, Enter, the button, the example links and the back link all lead to perguntar(),
 * which searches and has the scrolled content rebuilt. Results become one full card plus short
 * lines, and a line or a link can replace them with the card of a single entry. Each rebuild
 * starts with limpar(), which makes the content widget and layout that the builders then fill.
 * Menu entries and commands are run through the functions received in Acoes. A submitted question
 * without an answer is added to a text file, and a failure to do so is shown in the panel.
 */
#include "help/PergunteMarvendo.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "base/AppendWhole.h"
#include "base/CrashLog.h"
#include "base/LinkRule.h"
#include "base/WriteCause.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kEsperaDaBusca = 300;  // ms after the last key
// Given on every restore, whatever the height was before minimising, and also the upper bound of
// the default height.
constexpr int kAlturaRestaurada = 600;

// Texts of the base go into rich-text labels, where a bare "<" or "&" would be read as markup.
QString esc(const QString& s) {
  return s.toHtmlEscaped();
}

// The text is taken as markup, so the caller passes anything from the base through esc() first.
QLabel* rotuloRico(QWidget* pai, const QString& texto) {
  auto* l = new QLabel(pai);
  l->setTextFormat(Qt::RichText);
  l->setWordWrap(true);
  l->setText(texto);
  return l;
}

}  // namespace

// The object names set here are what the style sheet selects by, so renaming one drops its style.
// The functions in acoes may be unset and are tested before use.
PergunteMarvendo::PergunteMarvendo(QWidget* parent, Acoes acoes)
    : QFrame(parent), acoes_(std::move(acoes)) {
  setObjectName(QStringLiteral("pergunteMarvendo"));
  setFrameShape(QFrame::NoFrame);
  // Asks Qt to paint the style sheet's background on this widget.
  setAttribute(Qt::WA_StyledBackground, true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  cabecalho_ = new QWidget(this);
  cabecalho_->setObjectName(QStringLiteral("pergunteCabecalho"));
  cabecalho_->setCursor(Qt::SizeAllCursor);
  auto* h = new QHBoxLayout(cabecalho_);
  h->setContentsMargins(10, 6, 6, 6);
  auto* titulo = new QLabel(QStringLiteral("<b>?&nbsp; Pergunte ao Marvendo</b>"), cabecalho_);
  titulo->setObjectName(QStringLiteral("pergunteTitulo"));
  h->addWidget(titulo);
  h->addStretch();
  minimizar_ = new QToolButton(cabecalho_);
  minimizar_->setObjectName(QStringLiteral("pergunteMinimizar"));
  minimizar_->setText(QStringLiteral("—"));
  minimizar_->setToolTip(QStringLiteral("Minimizar"));
  minimizar_->setAutoRaise(true);
  h->addWidget(minimizar_);
  auto* fechar = new QToolButton(cabecalho_);
  fechar->setObjectName(QStringLiteral("pergunteFechar"));
  fechar->setText(QStringLiteral("✕"));
  fechar->setToolTip(QStringLiteral("Fechar (Esc)"));
  fechar->setAutoRaise(true);
  h->addWidget(fechar);
  v->addWidget(cabecalho_);

  auto* linha = new QHBoxLayout;
  linha->setContentsMargins(10, 10, 10, 8);
  linha->setSpacing(6);
  caixa_ = new QLineEdit(this);
  caixa_->setObjectName(QStringLiteral("pergunteCaixa"));
  caixa_->setPlaceholderText(QStringLiteral("Ex.: como coloco o vizinho certificado na planta"));
  caixa_->setClearButtonEnabled(true);
  linha->addWidget(caixa_, 1);
  auto* perguntarBotao = new QPushButton(QStringLiteral("Perguntar"), this);
  perguntarBotao->setObjectName(QStringLiteral("perguntePerguntar"));
  linha->addWidget(perguntarBotao);
  v->addLayout(linha);

  rolagem_ = new QScrollArea(this);
  rolagem_->setObjectName(QStringLiteral("pergunteRolagem"));
  rolagem_->setWidgetResizable(true);
  rolagem_->setFrameShape(QFrame::NoFrame);
  v->addWidget(rolagem_, 1);

  rodape_ =
      new QLabel(QStringLiteral("Sem internet e sem custo · arraste pela barra de cima"), this);
  rodape_->setObjectName(QStringLiteral("pergunteRodape"));
  rodape_->setContentsMargins(10, 4, 10, 8);
  v->addWidget(rodape_);

  // Dragging is handled in eventFilter(). A press on the title label climbs to the header, while
  // the two tool buttons take their own clicks.
  cabecalho_->installEventFilter(this);
  temporizador_ = new QTimer(this);
  temporizador_->setSingleShot(true);
  temporizador_->setInterval(kEsperaDaBusca);

  // textEdited comes from the user's typing only, so the setText() in perguntar() does not start
  // another search. Starting a running timer restarts it, so the search waits for a pause in the
  // typing.
  connect(caixa_, &QLineEdit::textEdited, temporizador_, qOverload<>(&QTimer::start));
  // Passes false because the text may be half typed, and such a text must not be stored as an
  // unanswered question.
  connect(temporizador_, &QTimer::timeout, this, [this] { perguntar(caixa_->text(), false); });
  // Enter and the button submit the question. The pending timer is stopped first, or the same
  // search would run again moments later and rebuild the content, removing a warning just shown.
  const auto agora = [this] {
    temporizador_->stop();
    perguntar(caixa_->text(), true);
  };
  connect(caixa_, &QLineEdit::returnPressed, this, agora);
  connect(perguntarBotao, &QPushButton::clicked, this, agora);
  // Closing only hides the panel, so the question and its results are still there the next time.
  connect(fechar, &QToolButton::clicked, this, &QWidget::hide);
  connect(minimizar_, &QToolButton::clicked, this, [this] { alternarMinimizado(); });

  aplicarEstilo();
  resize(480, 600);
  // Fills the panel with the examples. It has to come after the box and the scroll area exist, as
  // perguntar() uses both.
  perguntar(QString(), false);
}

// The theme is asked for at each call, and focar() calls this, so a changed theme shows when the
// panel is next brought up. Without a temaEscuro function the light colours are used.
void PergunteMarvendo::aplicarEstilo() {
  const bool escuro = acoes_.temaEscuro && acoes_.temaEscuro();
  // Used by position in the sheet below: panel, header, text, border, card and box, footer. Both
  // lists must keep this order and length.
  const QStringList c =
      escuro ? QStringList{"#2a2f35", "#1f3247", "#e7edf3", "#56616d", "#343a41", "#a9b4bf"}
             : QStringList{"#f7f7f7", "#e9eef4", "#1d1d1d", "#7f8a95", "#ffffff", "#666666"};
  setStyleSheet(
      QStringLiteral(
          "QFrame#pergunteMarvendo{background:%1;border:1px solid %4;border-radius:6px;}"
          "QWidget#pergunteCabecalho{background:%2;border-top-left-radius:6px;border-top-right-"
          "radius:"
          "6px;border-bottom:1px solid %4;}QLabel{color:%3;background:transparent;} "
          "QLabel#pergunteRodape{color:%6;}QScrollArea#pergunteRolagem, "
          "QScrollArea#pergunteRolagem > "
          "QWidget > QWidget{background:%1;}QFrame#pergunteCartao{background:%5;border:1px solid "
          "%4;border-radius:4px;}QLineEdit#pergunteCaixa{border:1.5px solid "
          "#4a7ab0;border-radius:3px;"
          "padding:5px 7px;background:%5;color:%3;}QToolButton{color:%3;}")
          .arg(c[0], c[1], c[2], c[3], c[4], c[5]));
}

// The panel overlaps its siblings, hence the raise(). With the old question selected, typing
// replaces it.
void PergunteMarvendo::focar() {
  aplicarEstilo();
  show();
  raise();
  caixa_->setFocus(Qt::OtherFocusReason);
  caixa_->selectAll();
}

// Sideways the whole panel stays inside the parent; downwards it may leave, but its top 60 pixels
// stay, so the header can still be grabbed. In a parent of 1000 by 700, a panel of 480 by 600 gets
// x from 0 to 520 and y from 0 to 640.
void PergunteMarvendo::manterDentro() {
  QWidget* pai = parentWidget();
  if (!pai) return;
  // The inner max keeps the upper bound from going below 0 when the panel is wider than the
  // parent; std::clamp requires low <= high.
  const int x = std::clamp(this->x(), 0, std::max(0, pai->width() - width()));
  const int y = std::clamp(this->y(), 0, std::max(0, pai->height() - std::min(height(), 60)));
  move(x, y);
}

// In a parent of 1200 by 800 this gives 480 by 600 at x = 1200 - 480 - 25 = 695 and y = 110. A
// parent 300 wide gives a width of 260.
void PergunteMarvendo::posicionarPadrao() {
  QWidget* pai = parentWidget();
  if (!pai) return;
  resize(std::min(pai->width() - 40, 480), std::min(pai->height() - 140, kAlturaRestaurada));
  move(pai->width() - width() - 25, 110);
  manterDentro();
}

// Minimised, the header and the question line stay visible; only the results and the footer go.
void PergunteMarvendo::alternarMinimizado() {
  minimizado_ = !minimizado_;
  rolagem_->setVisible(!minimizado_);
  rodape_->setVisible(!minimizado_);
  minimizar_->setText(minimizado_ ? QStringLiteral("▢") : QStringLiteral("—"));
  minimizar_->setToolTip(minimizado_ ? QStringLiteral("Restaurar") : QStringLiteral("Minimizar"));
  if (minimizado_) {
    // The layout is redone at once, so that the sizeHint() below no longer counts the parts just
    // hidden.
    layout()->activate();
    resize(width(), sizeHint().height());
  } else {
    resize(width(), kAlturaRestaurada);
  }
  // A panel minimised near the bottom edge may not fit the position rules at its new height.
  manterDentro();
}

// Must run before anything is added: it replaces conteudo_ and conteudoLayout_, and pointers to
// earlier content are of no use afterwards.
void PergunteMarvendo::limpar() {
  // The old content goes later: a button inside it may be the one whose click led here.
  if (QWidget* velho = rolagem_->takeWidget()) {
    velho->hide();
    velho->deleteLater();
  }
  // The layout is set before setWidget(), as QScrollArea asks, and the scroll area then owns the
  // widget.
  conteudo_ = new QWidget;
  conteudoLayout_ = new QVBoxLayout(conteudo_);
  conteudoLayout_->setContentsMargins(10, 2, 10, 10);
  conteudoLayout_->setSpacing(8);
  rolagem_->setWidget(conteudo_);
}

bool PergunteMarvendo::eventFilter(QObject* watched, QEvent* event) {
  if (watched != cabecalho_) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      arrastando_ = true;
      // The distance from the panel's corner to the cursor, kept for the whole drag. With the
      // cursor at (900, 300) and the panel at (695, 110) it is (205, 190); a move to (890, 320)
      // then puts the panel at (685, 130). The global origin cancels out between press and move.
      pontoArraste_ = e->globalPosition().toPoint() - pos();
      return true;
    }
    case QEvent::MouseMove:
      if (!arrastando_) break;
      move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pontoArraste_);
      manterDentro();
      return true;
    // The release of any button ends the drag.
    case QEvent::MouseButtonRelease:
      arrastando_ = false;
      return true;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

// Reached when the focused child leaves the key unhandled. Escape stops here and is not passed on
// to the parent window.
void PergunteMarvendo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QFrame::keyPressEvent(event);
}

// Gives the labels' source text, markup included, one label after another, and not the text as it
// is seen on screen.
QString PergunteMarvendo::textoAtual() const {
  if (!conteudo_) return QString();
  QStringList textos;
  for (const QLabel* l : conteudo_->findChildren<QLabel*>()) textos << l->text();
  return textos.join(QLatin1Char('\n'));
}

// Presses the first enabled button whose text is exactly this; false means there was none. Links
// are labels and are not found here.
bool PergunteMarvendo::clicarBotao(const QString& texto) {
  if (!conteudo_) return false;
  for (QAbstractButton* b : conteudo_->findChildren<QAbstractButton*>())
    if (b->isEnabled() && b->text() == texto) {
      b->click();
      // Returns without looking at the rest of the list, as the click may have replaced the whole
      // content.
      return true;
    }
  return false;
}

QStringList PergunteMarvendo::botoesAtuais() const {
  QStringList out;
  if (!conteudo_) return out;
  for (const QAbstractButton* b : conteudo_->findChildren<QAbstractButton*>())
    out << (b->isEnabled() ? b->text() : b->text() + QStringLiteral(" [desligado]"));
  return out;
}

// The limit n counts UTF-16 units and includes the ellipsis: with 80, a longer text keeps at most
// its first 79. Call it before esc(), since a cut in escaped text could split an entity.
QString PergunteMarvendo::curto(const QString& texto, int n) {
  if (texto.size() <= n) return texto;
  qsizetype corte = std::max(0, n - 1);
  // A cut between the two halves of a surrogate pair would leave half a character.
  if (corte > 0 && texto.at(corte).isLowSurrogate() && texto.at(corte - 1).isHighSurrogate())
    --corte;
  return texto.left(corte).trimmed() + QChar(0x2026);
}

// The environment variable, when set and not empty, takes the place of the application data
// folder.
QString PergunteMarvendo::arquivoSemResposta() const {
  const QString dir = qEnvironmentVariable("MARVENDO_PERGUNTAS_DIR");
  const QString pasta =
      dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dir;
  return QDir(pasta).filePath(QStringLiteral("perguntas-sem-resposta.txt"));
}

// Returns an empty string on success and otherwise the reason, in words fit to show.
QString PergunteMarvendo::guardarSemResposta(const QString& pergunta) const {
  // A growing log that nothing in the program reads: appended through its folder, reached
  // under the rule of the program's own folders, never by a path another account could turn
  // towards a file of the user's. What refuses it is told beside the note that promised it.
  const QFileInfo caminho(arquivoSemResposta());
  QString porque;
  const int pasta = LinkRule::openFolder(caminho.absolutePath(), &porque);
  const QByteArray nome = QFile::encodeName(caminho.fileName());
  // The name is opened relative to the folder already held, and O_NOFOLLOW refuses a symbolic link
  // in its place. A new file is readable and writable by its owner only.
  const int fd = pasta < 0 ? -1
                           : ::openat(pasta, nome.constData(),
                                      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  // Saved before close(), which may overwrite errno.
  const int erro = errno;
  if (pasta >= 0) ::close(pasta);
  struct stat st {};
  // Opening can succeed on something other than a regular file, such as a device, and the log is
  // not written there.
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return WriteCause::fromErrno(EINVAL);
  }
  // A refused folder explains itself in porque; errno speaks for the file only when the folder was
  // opened.
  if (fd < 0) return porque.isEmpty() ? WriteCause::fromErrno(erro) : porque;
  // simplified() turns line breaks and tabs within the question into single blanks, so each
  // question takes one line and the first tab always ends the date.
  const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                        QLatin1Char('\t') + pergunta.simplified() + QLatin1Char('\n');
  // A line the disk takes only in part is taken back: the file keeps whole lines only.
  const AppendWhole::Outcome r = AppendWhole::append(fd, linha.toUtf8());
  ::close(fd);
  if (r.error == 0) return {};
  return WriteCause::fromErrno(r.error) +
         (r.cutBack ? QStringLiteral(" (o arquivo das perguntas ficou como estava)")
                    : QStringLiteral(" (e o arquivo das perguntas ficou com uma linha cortada)"));
}

// The one entry for every search. registrar is true only for a question the user submitted; typing
// pauses, examples and the back link pass false.
void PergunteMarvendo::perguntar(const QString& pergunta, bool registrar) {
  // Setting the same text again would move the cursor to the end while the user is typing in the
  // middle.
  if (caixa_->text() != pergunta) caixa_->setText(pergunta);
  const std::vector<Acervo::Resultado> resultados = Acervo::buscar(Acervo::embutida(), pergunta, 8);
  montar(resultados, pergunta);
  // montar() uses the same respondeu() test, so a question is stored exactly when the note
  // promising it is on screen, provided it was submitted.
  if (!registrar || pergunta.trimmed().isEmpty() || Acervo::respondeu(resultados)) return;
  const QString porque = guardarSemResposta(pergunta);
  if (porque.isEmpty()) return;
  const QString texto = QStringLiteral("A pergunta não foi guardada: %1").arg(porque);
  CrashLog::log(QStringLiteral("Pergunte ao Marvendo — ") + texto);
  // Made after montar(), whose limpar() would have taken it away, and so added to the new content.
  auto* aviso = new QLabel(texto, conteudo_);
  aviso->setObjectName(QStringLiteral("pergunteNaoGuardada"));
  // The reason is plain text and must not be read as markup.
  aviso->setTextFormat(Qt::PlainText);
  aviso->setWordWrap(true);
  if (QWidget* nota = conteudo_->findChild<QWidget*>(QStringLiteral("pergunteSemResposta")))
    conteudoLayout_->insertWidget(conteudoLayout_->indexOf(nota) + 1, aviso);
  else
    conteudoLayout_->addWidget(aviso);
}

// One line of the list: title, shortened summary, the open button if there is one, and a button
// that leads to the full card.
QWidget* PergunteMarvendo::alternativa(const Acervo::Item& item) {
  auto* linha = new QFrame(conteudo_);
  linha->setObjectName(QStringLiteral("pergunteAlternativa"));
  auto* h = new QHBoxLayout(linha);
  h->setContentsMargins(2, 3, 2, 3);
  h->setSpacing(6);
  // An entry without a summary shows its first step instead.
  const QString resumo =
      item.resumo.isEmpty() && !item.passos.isEmpty() ? item.passos.first() : item.resumo;
  h->addWidget(rotuloRico(linha, QStringLiteral("%1 <span style='color:#7a838a'>· %2</span>")
                                     .arg(esc(item.titulo), esc(curto(resumo, 80)))),
               1);
  // May be null, when the entry has nothing to open, or a disabled button naming the module that
  // is not installed.
  if (QPushButton* abrir = botaoAbrir(item, false, QString())) {
    abrir->setParent(linha);
    h->addWidget(abrir);
  }
  const bool receita = item.tipo == QLatin1String("receita");
  auto* ver =
      new QPushButton(receita ? QStringLiteral("Ver passos") : QStringLiteral("Ver ficha"), linha);
  ver->setObjectName(QStringLiteral("pergunteVerFicha"));
  // The handler keeps the id, not the entry, and mostrarFicha() looks it up again at the click.
  const QString id = item.id;
  connect(ver, &QPushButton::clicked, this, [this, id] { mostrarFicha(id); });
  h->addWidget(ver);
  return linha;
}

// Shows one of three things: examples for a blank question, the best card with alternatives when
// the search answered, or a note with the nearest entries when it did not.
void PergunteMarvendo::montar(const std::vector<Acervo::Resultado>& resultados,
                              const QString& pergunta) {
  limpar();
  if (pergunta.trimmed().isEmpty()) {
    conteudoLayout_->addWidget(
        rotuloRico(conteudo_, QStringLiteral("<b>Pergunte do seu jeito.</b> Exemplos:")));
    int exemplos = 0;
    for (const Acervo::Item& it : Acervo::embutida().itens) {
      if (exemplos >= 7) break;
      // Each example is the first question of a recipe, in the order of the base, until seven are
      // shown.
      if (it.tipo != QLatin1String("receita") || it.perguntas.isEmpty()) continue;
      const QString exemplo = it.perguntas.first();
      auto* l = new QLabel(QStringLiteral("<a href='x'>%1</a>").arg(esc(exemplo)), conteudo_);
      l->setObjectName(QStringLiteral("pergunteExemplo"));
      l->setTextFormat(Qt::RichText);
      // The handler has its own copy of the question. perguntar() replaces the very label that was
      // clicked, and the deferred deletion in limpar() keeps that copy alive until the call is
      // over.
      connect(l, &QLabel::linkActivated, this,
              [this, exemplo](const QString&) { perguntar(exemplo, false); });
      conteudoLayout_->addWidget(l);
      ++exemplos;
    }
    conteudoLayout_->addWidget(rotuloRico(
        conteudo_,
        QStringLiteral("<span style='color:#7a838a'>Também vale digitar o nome da ferramenta "
                       "(\"memorial\", \"planilha sigef\") ou a sigla (GT, PL, PROP).</span>")));
    conteudoLayout_->addStretch();
    return;
  }

  size_t inicio = 0, fim = 0;
  const bool achou = Acervo::respondeu(resultados);
  if (achou) {
    QFrame* melhor = cartao(*resultados.front().item, true);
    melhor->setParent(conteudo_);
    conteudoLayout_->addWidget(melhor);
    // Alternatives need at least a quarter of the best score, and the scan stops at the first that
    // falls short, so it counts on results in descending order. Scores of 12, 7, 3.5 and 2 give a
    // cut of 3, and the second and third are listed. At most five are.
    const double corte = 0.25 * resultados.front().pontuacao;
    inicio = fim = 1;
    while (fim < resultados.size() && fim < 6 && resultados[fim].pontuacao >= corte) ++fim;
  } else {
    auto* nota = rotuloRico(
        conteudo_,
        QStringLiteral("<b>Não achei uma resposta certa para isso.</b><br><span "
                       "style='color:#7a838a'>Tente com outras palavras ou o nome da ferramenta. "
                       "A pergunta fica guardada para o acervo ser completado.</span>"));
    // perguntar() looks the note up by this name to put its warning right below it.
    nota->setObjectName(QStringLiteral("pergunteSemResposta"));
    conteudoLayout_->addWidget(nota);
    // Without an answer there is no score to measure against, so the first five results are listed
    // whatever they scored.
    fim = std::min<size_t>(resultados.size(), 5);
  }
  if (fim > inicio)
    conteudoLayout_->addWidget(
        rotuloRico(conteudo_, achou ? QStringLiteral("<b>Também pode ser:</b>")
                                    : QStringLiteral("<b>Mais perto do que você perguntou:</b>")));
  for (size_t i = inicio; i < fim; ++i)
    conteudoLayout_->addWidget(alternativa(*resultados[i].item));
  conteudoLayout_->addStretch();
}

// The button has no parent yet, so the caller must check for null and then give it one.
QPushButton* PergunteMarvendo::botaoAbrir(const Acervo::Item& item, bool destaque,
                                          const QString& rotulo) {
  const bool temMenu = !item.menu.isEmpty() && acoes_.temMenu && acoes_.temMenu(item.menu);
  // Commands count only for an entry without a menu path. An entry whose menu is missing does not
  // fall back on them.
  const bool porSiglas = !item.siglas.isEmpty() && item.menu.isEmpty();
  if (!temMenu && !porSiglas) {
    // A base-program card whose entry is missing offers nothing; a module's says the
    // module is not there.
    if (item.menu.isEmpty() || item.modulo.isEmpty() || item.modulo == QLatin1String("Pradel"))
      return nullptr;
    auto* b = new QPushButton(QStringLiteral("Módulo %1 não instalado").arg(item.modulo));
    b->setObjectName(QStringLiteral("pergunteAbrir"));
    b->setEnabled(false);
    return b;
  }
  auto* b = new QPushButton(rotulo.isEmpty() ? QStringLiteral("Abrir") : rotulo);
  b->setObjectName(QStringLiteral("pergunteAbrir"));
  if (destaque)
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:#dfe9f5;border:1px solid "
                       "#4a7ab0;border-radius:3px;padding:3px 10px;color:#1d1d1d;}"));
  // The handler gets copies, so a click depends neither on the entry nor on this object's acoes_.
  // Whether it goes by menu or by command was settled when the button was made.
  const QString menu = item.menu;
  const QStringList siglas = item.siglas;
  const auto acionar = acoes_.acionarMenu;
  const auto executar = acoes_.executarSiglas;
  connect(b, &QPushButton::clicked, b, [temMenu, menu, siglas, acionar, executar] {
    if (temMenu) {
      if (acionar) acionar(menu);
    } else if (executar) {
      executar(siglas);
    }
  });
  return b;
}

// Returns a frame without a parent, which the caller adopts. With completo false it holds only the
// title, the summary and where to find the tool, with no steps, buttons or links.
QFrame* PergunteMarvendo::cartao(const Acervo::Item& item, bool completo) {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("pergunteCartao"));
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(10, 8, 10, 9);
  v->setSpacing(5);

  const bool receita = item.tipo == QLatin1String("receita");
  const QString selo =
      receita
          ? QStringLiteral(
                "<span style='background:#e3f0e3;color:#2e6b2e;font-size:10px;"
                "font-weight:700;'>&nbsp;RECEITA&nbsp;</span>")
          : QStringLiteral(
                "<span style='background:#e1ebf7;color:#2a4f78;font-size:10px;"
                "font-weight:700;'>&nbsp;%1&nbsp;</span>")
                .arg(esc(item.modulo.isEmpty() ? QStringLiteral("Pradel") : item.modulo).toUpper());
  QStringList linhas;
  linhas
      << QStringLiteral("<b style='font-size:13.5px'>%1</b>&nbsp; %2").arg(esc(item.titulo), selo);
  if (!item.resumo.isEmpty()) linhas << esc(item.resumo);
  if (!item.menu.isEmpty() || !item.siglas.isEmpty()) {
    QStringList partes;
    if (!item.menu.isEmpty()) partes << QStringLiteral("<b>Onde:</b> ") + esc(item.menu);
    if (!item.siglas.isEmpty())
      partes << QStringLiteral("<b>Digite:</b> ") + esc(item.siglas.join(QStringLiteral(", ")));
    linhas << QStringLiteral("<span style='color:#7a838a'>%1</span>")
                  .arg(partes.join(QStringLiteral(" &nbsp;·&nbsp; ")));
  }
  if (completo) {
    if (!item.quando.isEmpty()) linhas << QStringLiteral("<b>Quando usar:</b> ") + esc(item.quando);
    if (!item.passos.isEmpty()) {
      QString lista =
          QStringLiteral("<ol style='margin-left:-18px;margin-top:2px;margin-bottom:0'>");
      for (const QString& p : item.passos)
        lista += QStringLiteral("<li style='margin-bottom:3px'>%1</li>").arg(esc(p));
      linhas << lista + QStringLiteral("</ol>");
    }
    for (const QString& d : item.dicas) linhas << QStringLiteral("<b>Dica:</b> ") + esc(d);
    for (const QString& e : item.erros)
      linhas << QStringLiteral("<b style='color:#c0392b'>Se der errado:</b> ") + esc(e);
  }
  auto* texto = rotuloRico(frame, linhas.join(QStringLiteral("<br>")));
  texto->setObjectName(QStringLiteral("pergunteTexto"));
  texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
  v->addWidget(texto);
  if (!completo) return frame;

  const Acervo::Base& base = Acervo::embutida();
  std::vector<QPushButton*> botoes;
  if (receita) {
    // A recipe has no open button of its own: it offers one for each tool it refers to, in the
    // order given. Ids not in the base and entries with nothing to open are skipped.
    for (const QString& id : item.ver) {
      const Acervo::Item* alvo = base.porId(id);
      if (!alvo) continue;
      // botoes is still empty only until the first button is obtained, so the highlight goes to
      // that one even when earlier ids were skipped.
      if (QPushButton* b =
              botaoAbrir(*alvo, botoes.empty(), QStringLiteral("Abrir ") + curto(alvo->titulo, 30)))
        botoes.push_back(b);
    }
  } else if (QPushButton* b = botaoAbrir(item, true, QString())) {
    botoes.push_back(b);
  }
  if (!botoes.empty()) {
    auto* bloco = new QVBoxLayout;
    bloco->setSpacing(4);
    v->addLayout(bloco);
    // Five buttons of a recipe make rows of two, two and one.
    const size_t porLinha = receita ? 2 : 1;
    for (size_t i = 0; i < botoes.size(); i += porLinha) {
      auto* fila = new QHBoxLayout;
      fila->setSpacing(5);
      bloco->addLayout(fila);
      const size_t ate = std::min(botoes.size(), i + porLinha);
      for (size_t j = i; j < ate; ++j) {
        botoes[j]->setParent(frame);
        fila->addWidget(botoes[j]);
      }
      // Keeps a button alone in its row from being spread over the full width.
      if (ate - i == 1) fila->addStretch();
    }
  }

  // Left out for recipes, whose references already appear as buttons.
  QStringList vejaTambem;
  if (!receita)
    for (const QString& id : item.ver)
      if (const Acervo::Item* alvo = base.porId(id))
        vejaTambem << QStringLiteral("<a href='%1'>%2</a>").arg(esc(alvo->id), esc(alvo->titulo));
  QString links;
  if (!vejaTambem.isEmpty())
    links = QStringLiteral("Veja também: ") + vejaTambem.join(QStringLiteral(" · "));
  if (!item.video.isEmpty()) {
    if (!links.isEmpty()) links += QStringLiteral("<br>");
    links += QStringLiteral("<a href='%1'>▶ Vídeo da tarefa</a>").arg(esc(item.video));
  }
  if (!links.isEmpty()) {
    auto* l = rotuloRico(frame, QStringLiteral("<span style='color:#7a838a'>%1</span>").arg(links));
    l->setObjectName(QStringLiteral("pergunteLinks"));
    // Some of the links are ids of entries and not addresses, so the label must not open them
    // itself; abrirLink() tells them apart.
    l->setOpenExternalLinks(false);
    connect(l, &QLabel::linkActivated, this, [this](const QString& link) { abrirLink(link); });
    v->addWidget(l);
  }
  return frame;
}

// Anything starting with "http", which includes https, goes to the desktop's handler; the rest is
// taken as an entry's id. An unknown id does nothing.
void PergunteMarvendo::abrirLink(const QString& link) {
  if (link.startsWith(QLatin1String("http"))) {
    QDesktopServices::openUrl(QUrl(link));
    return;
  }
  if (Acervo::embutida().porId(link)) mostrarFicha(link);
}

// The entry belongs to the base and not to the content, so it is still valid after limpar().
void PergunteMarvendo::montarFicha(const Acervo::Item& item, bool voltar) {
  limpar();
  if (voltar) {
    auto* l = new QLabel(QStringLiteral("<a href='v'>‹ voltar</a>"), conteudo_);
    l->setObjectName(QStringLiteral("pergunteVoltar"));
    l->setTextFormat(Qt::RichText);
    // Showing a card does not touch the box, so going back means searching again for what the box
    // now holds, without storing it.
    connect(l, &QLabel::linkActivated, this,
            [this](const QString&) { perguntar(caixa_->text(), false); });
    conteudoLayout_->addWidget(l);
  }
  QFrame* f = cartao(item, true);
  f->setParent(conteudo_);
  conteudoLayout_->addWidget(f);
  conteudoLayout_->addStretch();
}

// An unknown id leaves the current content as it is.
void PergunteMarvendo::mostrarFicha(const QString& id) {
  if (const Acervo::Item* item = Acervo::embutida().porId(id)) montarFicha(*item, true);
}
