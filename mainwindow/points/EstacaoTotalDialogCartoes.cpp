// The total-station dialog's station cards, the options read into the computation, the
// typed known points and the operations that set a card or a reading from code.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/CoordConvert.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/NumeroBr.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/points/EstacaoTotalDialog.h"

namespace {

// Coordinates beyond this are no survey position (and the drawing reader would drop them).
constexpr double kLimiteCoordenada = 1e9;

// A typed number, by the program's one rule: "1.234,5", "125,5042" and "1234.567" all read.
bool numero(const QString& texto, double* valor) {
  // Cards, options and pasted text read numbers through this one call, so a change in the number
  // rule reaches them together.
  return NumeroBr::ler(texto, valor);
}

// Plain text matters here: point names go into these labels unescaped, and a name holding "<" or
// "&" has to show as written.
QLabel* mini(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QStringLiteral("etMini"));
  l->setTextFormat(Qt::PlainText);
  return l;
}

// With the decimal comma: "650.123" would read back as six hundred fifty thousand.
}  // namespace

bool EstacaoTotalDialog::lerNumero(const QString& texto, double* valor) {
  return numero(texto, valor);
}

// Works in three passes: decide the order of the names, build one card per name, then connect the
// signals. The survey and the list of drawing points must be filled before the call, since both
// shape the cards.
void EstacaoTotalDialog::montarCartoes(QVBoxLayout* layout) {
  const QStringList estacoes = levantamento.estacoes();
  const QSet<QString> ehEstacao(estacoes.begin(), estacoes.end());
  QStringList res;
  QSet<QString> resVistas;
  for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos) {
    // The first reading of a set-up is treated as its backsight throughout this class. A set-up
    // without readings has none and adds no card.
    if (e.leituras.empty()) continue;
    const QString r = e.leituras.front().ponto;
    // A backsight that is also a station already has a station card, and one sighted from several
    // set-ups needs a single card.
    if (r.isEmpty() || ehEstacao.contains(r) || resVistas.contains(r)) continue;
    resVistas.insert(r);
    res << r;
  }
  // Each station is followed by its own backsights. With stations E1 and E2, E1 sighting R1 and E2
  // sighting E1, the order is E1, R1, E2, because E1 as a backsight is already a station.
  QStringList nomes;
  QSet<QString> postos;
  for (const QString& est : estacoes) {
    nomes << est;
    postos.insert(est);
    for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos) {
      if (e.nome != est || e.leituras.empty()) continue;
      const QString r = e.leituras.front().ponto;
      if (resVistas.contains(r) && !postos.contains(r)) {
        nomes << r;
        postos.insert(r);
      }
    }
  }
  // Backsights that no station above claimed still get a card, at the end.
  for (const QString& r : res)
    if (!postos.contains(r)) nomes << r;

  cartoes.reserve(size_t(nomes.size()));
  for (const QString& nome : nomes) {
    Cartao c;
    c.nome = nome;
    c.ehEstacao = ehEstacao.contains(nome);
    // The first station has no earlier station to be sighted from, so it is denied the foresight
    // origin below.
    c.primeiraEstacao = !estacoes.isEmpty() && nome == estacoes.first();
    auto* quadro = new QFrame;
    quadro->setObjectName(QStringLiteral("etEstacao"));
    auto* v = new QVBoxLayout(quadro);
    v->setContentsMargins(10, 7, 10, 8);
    v->setSpacing(5);

    auto* cabeca = new QHBoxLayout;
    cabeca->setSpacing(8);
    // The title is rich text for the bold tag, which is why the name has to be escaped here and
    // not in the plain labels.
    auto* titulo =
        new QLabel(QStringLiteral("<b>") + nome.toHtmlEscaped() + QStringLiteral("</b>"), quadro);
    titulo->setTextFormat(Qt::RichText);
    QFont f = titulo->font();
    f.setPointSizeF(f.pointSizeF() + 1);
    titulo->setFont(f);
    cabeca->addWidget(titulo);
    if (c.ehEstacao) {
      cabeca->addWidget(mini(QStringLiteral("estação · alt. instrumento"), quadro));
      c.spinAltura = new MrvdDoubleSpinBox(quadro);
      c.spinAltura->setObjectName(QStringLiteral("etHi_") + nome);
      c.spinAltura->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
      c.spinAltura->setDecimals(3);
      c.spinAltura->setRange(0, 10);
      c.spinAltura->setSingleStep(0.001);
      c.spinAltura->setSuffix(QStringLiteral(" m"));
      // The first set-up with this name supplies the height shown. The value is set before the
      // signals are connected, so filling it does not start a computation.
      for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos)
        if (e.nome == nome) {
          c.spinAltura->setValue(e.alturaInstrumento);
          break;
        }
      cabeca->addWidget(c.spinAltura);
    } else {
      // A backsight may be shared, so the label lists each station that sights it first, without
      // repeats.
      QStringList de;
      for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos)
        if (!e.leituras.empty() && e.leituras.front().ponto == nome && !de.contains(e.nome))
          de << e.nome;
      cabeca->addWidget(mini(
          QStringLiteral("ré da %1 — dá a direção").arg(de.join(QStringLiteral(", "))), quadro));
    }
    cabeca->addSpacing(10);
    c.origem = new QButtonGroup(quadro);
    c.origem->setExclusive(true);
    // The group id is the origin value itself. That lets the rest of the class ask for
    // button(origin) and get null when this card does not offer that origin.
    auto botao = [&](int id, const QString& texto) {
      auto* b = new QToolButton(quadro);
      b->setText(texto);
      b->setCheckable(true);
      b->setProperty("etSeg", true);
      b->setObjectName(QStringLiteral("etOrigem_%1_%2").arg(nome).arg(id));
      c.origem->addButton(b, id);
      cabeca->addWidget(b);
    };
    // The choice of buttons depends on the card: a foresight only for stations after the first, an
    // azimuth only for backsights. Code that looks up either button must allow for its absence.
    if (c.ehEstacao && !c.primeiraEstacao) botao(Vante, QStringLiteral("Calcular pela vante"));
    botao(PontoDoDesenho, QStringLiteral("Ponto do desenho"));
    botao(Coordenada, QStringLiteral("Digitar coordenada"));
    if (!c.ehEstacao) botao(Azimute, QStringLiteral("Azimute"));
    cabeca->addStretch();
    c.rotuloSituacao = new QLabel(quadro);
    c.rotuloSituacao->setObjectName(QStringLiteral("etSituacao_") + nome);
    c.rotuloSituacao->setTextFormat(Qt::RichText);
    cabeca->addWidget(c.rotuloSituacao);
    v->addLayout(cabeca);

    c.rotuloDica = mini(QString(), quadro);
    c.rotuloDica->setWordWrap(true);
    v->addWidget(c.rotuloDica);

    c.linhaDesenho = new QWidget(quadro);
    auto* hd = new QHBoxLayout(c.linhaDesenho);
    hd->setContentsMargins(0, 0, 0, 0);
    c.comboDesenho = new QComboBox(c.linhaDesenho);
    c.comboDesenho->setObjectName(QStringLiteral("etDesenho_") + nome);
    c.comboDesenho->setEditable(true);
    // Typed text must not become a new entry. The list holds the drawing's points only, and text
    // without a picked entry is looked up by name when the options are read.
    c.comboDesenho->setInsertPolicy(QComboBox::NoInsert);
    c.comboDesenho->setMinimumWidth(220);
    // Entry 0 carries empty data and means that nothing is chosen. Searches in this list treat
    // index 0 as no match.
    c.comboDesenho->addItem(QStringLiteral("— escolha o ponto —"), QString());
    for (const PontoDesenho& p : pontosDesenho) c.comboDesenho->addItem(p.nome, p.nome);
    // Matching anywhere in the name lets "12" find both P12 and P112.
    if (QCompleter* comp = c.comboDesenho->completer()) {
      comp->setFilterMode(Qt::MatchContains);
      comp->setCaseSensitivity(Qt::CaseInsensitive);
    }
    hd->addWidget(c.comboDesenho);
    hd->addWidget(mini(pontosDesenho.empty()
                           ? QStringLiteral("o desenho não tem pontos — use Digitar coordenada")
                           : QStringLiteral("pontos do desenho (digite para procurar)"),
                       c.linhaDesenho));
    hd->addStretch();

    c.linhaCoordenadas = new QWidget(quadro);
    auto* g = new QGridLayout(c.linhaCoordenadas);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    // Each row ties a column's title, hint and stretch to the address of the card field that
    // receives its line edit, so the loop can fill six separate members. The addresses point into
    // the local card and are used only before it is copied into the list.
    struct Coluna {
      QString titulo, dica;
      int estica;
      QLineEdit** campo;
    };
    const Coluna colunas[] = {
        {QStringLiteral("Este (m)"), QString(), 3, &c.editEste},
        {QStringLiteral("Norte (m)"), QString(), 3, &c.editNorte},
        {QStringLiteral("Cota (m)"), c.ehEstacao ? QString() : QStringLiteral("opcional"), 2,
         &c.editCota},
        {QStringLiteral("σ E"), QStringLiteral("opcional"), 1, &c.editSigmaE},
        {QStringLiteral("σ N"), QStringLiteral("opcional"), 1, &c.editSigmaN},
        {QStringLiteral("σ Z"), QStringLiteral("opcional"), 1, &c.editSigmaZ},
    };
    for (int k = 0; k < 6; ++k) {
      g->addWidget(mini(colunas[k].titulo, c.linhaCoordenadas), 0, k);
      auto* e = new QLineEdit(c.linhaCoordenadas);
      e->setObjectName(
          QStringLiteral("et_%1_%2").arg(nome, colunas[k].titulo.section(QLatin1Char(' '), 0, 0)));
      e->setPlaceholderText(colunas[k].dica);
      g->addWidget(e, 1, k);
      g->setColumnStretch(k, colunas[k].estica);
      *colunas[k].campo = e;
    }

    c.linhaAzimute = new QWidget(quadro);
    auto* ha = new QHBoxLayout(c.linhaAzimute);
    ha->setContentsMargins(0, 0, 0, 0);
    ha->addWidget(
        mini(QStringLiteral("Azimute de quadrícula (plano UTM) da estação até %1:").arg(nome),
             c.linhaAzimute));
    c.editAzimute = new QLineEdit(c.linhaAzimute);
    c.editAzimute->setObjectName(QStringLiteral("etAzimute_") + nome);
    c.editAzimute->setPlaceholderText(QStringLiteral("ex.: 125 30 15 ou 125,5042"));
    c.editAzimute->setMaximumWidth(200);
    ha->addWidget(c.editAzimute);
    ha->addStretch();

    v->addWidget(c.linhaDesenho);
    v->addWidget(c.linhaCoordenadas);
    v->addWidget(c.linhaAzimute);
    layout->addWidget(quadro);

    // Initial origin.
    bool noDesenho = false;
    // A drawing point with the card's name, in whatever case, makes the drawing the starting
    // origin. Typing is the fallback for the first station and for backsights, the foresight for
    // later stations.
    for (const PontoDesenho& p : pontosDesenho)
      if (p.nome.compare(nome, Qt::CaseInsensitive) == 0) {
        noDesenho = true;
        break;
      }
    if (noDesenho) {
      int item = 0;
      // Starts at 1 to pass over the placeholder entry.
      for (int k = 1; k < c.comboDesenho->count(); ++k)
        if (c.comboDesenho->itemData(k).toString().compare(nome, Qt::CaseInsensitive) == 0) {
          item = k;
          break;
        }
      c.comboDesenho->setCurrentIndex(item);
      c.origem->button(PontoDoDesenho)->setChecked(true);
    } else if (c.primeiraEstacao || !c.ehEstacao) {
      c.origem->button(Coordenada)->setChecked(true);
    } else {
      // Reached only by stations after the first, the only cards on which this button exists.
      c.origem->button(Vante)->setChecked(true);
    }
    // The card is copied, but it holds pointers to widgets, so the copy refers to the same
    // controls.
    cartoes.push_back(c);
  }

  // Reactions, once every card exists.
  for (const Cartao& c : cartoes) {
    // idClicked answers to the user's clicks and not to setChecked. The setters further down
    // therefore have to call atualizar() themselves.
    connect(c.origem, &QButtonGroup::idClicked, this, [this] { atualizar(); });
    connect(c.comboDesenho, &QComboBox::currentIndexChanged, this, [this] { atualizar(); });
    // Typing in the box can change its text while the index stays the same, so the index signal
    // alone would miss it.
    connect(c.comboDesenho, &QComboBox::editTextChanged, this, [this] { atualizar(); });
    // The East field is left out of this list because it has its own handler, which also ends in a
    // refresh.
    for (QLineEdit* e :
         {c.editNorte, c.editCota, c.editSigmaE, c.editSigmaN, c.editSigmaZ, c.editAzimute})
      connect(e, &QLineEdit::textChanged, this, [this] { atualizar(); });
    QLineEdit* este = c.editEste;
    QLineEdit* norte = c.editNorte;
    QLineEdit* cota = c.editCota;
    // Lets a whole coordinate be pasted into the East field. "650123,5 7200456,2 812,4" splits
    // into three parts, the first two read as numbers, and the parts go to East, North and
    // elevation. A single number has one part and stays as typed.
    connect(este, &QLineEdit::textChanged, this, [this, este, norte, cota](const QString& texto) {
      // The comma is not a separator, since it is the decimal mark.
      static const QRegularExpression separador(QStringLiteral("[\\s;\\t]+"));
      const QStringList partes = texto.trimmed().split(separador, Qt::SkipEmptyParts);
      double a = 0, b = 0;
      if (partes.size() >= 2 && numero(partes[0], &a) && numero(partes[1], &b)) {
        // Signals are held while the fields are rewritten: without this, setText on East would
        // re-enter this handler, and each field would start its own computation. The former states
        // are put back afterwards and one refresh follows.
        const bool antes = este->blockSignals(true);
        const bool antesN = norte->blockSignals(true);
        const bool antesZ = cota->blockSignals(true);
        este->setText(partes[0]);
        norte->setText(partes[1]);
        if (partes.size() >= 3) cota->setText(partes[2]);
        cota->blockSignals(antesZ);
        norte->blockSignals(antesN);
        este->blockSignals(antes);
      }
      atualizar();
    });
    // Backsight cards have no instrument height, and their pointer is null.
    if (c.spinAltura) {
      // The name is copied for the lambda, because the loop's card reference must not be relied on
      // after this function returns.
      const QString nome = c.nome;
      connect(c.spinAltura, &QDoubleSpinBox::valueChanged, this, [this, nome](double h) {
        // A station occupied more than once has several set-ups under one name, and an edit writes
        // the height into all of them.
        for (EstacaoTotal::Estacionamento& e : levantamento.estacionamentos)
          if (e.nome == nome) e.alturaInstrumento = h;
        atualizar();
      });
    }
  }
}

// Returns null for an unknown name. The pointer leads into the card vector, so it must not be kept
// across a change to that vector.
EstacaoTotalDialog::Cartao* EstacaoTotalDialog::cartao(const QString& nome) {
  for (Cartao& c : cartoes)
    if (c.nome == nome) return &c;
  return nullptr;
}

const EstacaoTotalDialog::Cartao* EstacaoTotalDialog::cartao(const QString& nome) const {
  for (const Cartao& c : cartoes)
    if (c.nome == nome) return &c;
  return nullptr;
}

void EstacaoTotalDialog::definirOrigem(const QString& nome, Origem origem) {
  Cartao* c = cartao(nome);
  // An origin the card does not offer is ignored, for example an azimuth on a station card.
  if (!c || !c->origem->button(origem)) return;
  c->origem->button(origem)->setChecked(true);
  atualizar();
}

void EstacaoTotalDialog::definirCoordenada(const QString& nome, double este, double norte,
                                           double cota) {
  Cartao* c = cartao(nome);
  if (!c) return;
  if (QAbstractButton* b = c->origem->button(Coordenada)) b->setChecked(true);
  // While this flag is up atualizar() returns at once, so the three setText calls cost one
  // computation, made at the end with all fields in place.
  montando = true;
  c->editEste->setText(fmtBr(este, 3));
  c->editNorte->setText(fmtBr(norte, 3));
  // NaN stands for no elevation and leaves the field blank, which config() then reads as a point
  // without one.
  c->editCota->setText(std::isnan(cota) ? QString() : fmtBr(cota, 3));
  montando = false;
  atualizar();
}

void EstacaoTotalDialog::definirPontoDoDesenho(const QString& nome, const QString& ponto) {
  Cartao* c = cartao(nome);
  if (!c) return;
  if (QAbstractButton* b = c->origem->button(PontoDoDesenho)) b->setChecked(true);
  const int at =
      c->comboDesenho->findData(ponto, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  const bool antes = montando;
  montando = true;
  // The search gives -1 when the name is absent and 0 is the placeholder, so both end on the
  // placeholder and the card shows that no point is chosen.
  c->comboDesenho->setCurrentIndex(at > 0 ? at : 0);
  montando = antes;
  atualizar();
}

// The text is stored as given and parsed only in config(). An unreadable angle is not refused
// here, it simply yields no azimuth.
void EstacaoTotalDialog::definirAzimute(const QString& nome, const QString& texto) {
  Cartao* c = cartao(nome);
  if (!c) return;
  if (QAbstractButton* b = c->origem->button(Azimute)) b->setChecked(true);
  const bool antes = montando;
  montando = true;
  c->editAzimute->setText(texto);
  montando = antes;
  atualizar();
}

// Both indexes count from zero, in the order of the survey. Out of range, it returns false and
// changes nothing. Otherwise the flag is written into the survey itself, which the refresh then
// computes from.
bool EstacaoTotalDialog::definirLeituraUsada(int estacionamento, int leitura, bool usada) {
  if (estacionamento < 0 || estacionamento >= int(levantamento.estacionamentos.size()))
    return false;
  auto& leituras = levantamento.estacionamentos[size_t(estacionamento)].leituras;
  if (leitura < 0 || leitura >= int(leituras.size())) return false;
  leituras[size_t(leitura)].usada = usada;
  atualizar();
  return true;
}

// Changes the prism height of this one reading, unlike the instrument height, which is shared by
// all set-ups of a station. The index rules are those of definirLeituraUsada.
bool EstacaoTotalDialog::definirAlturaPrisma(int estacionamento, int leitura, double altura) {
  if (estacionamento < 0 || estacionamento >= int(levantamento.estacionamentos.size()))
    return false;
  auto& leituras = levantamento.estacionamentos[size_t(estacionamento)].leituras;
  if (leitura < 0 || leitura >= int(leituras.size())) return false;
  leituras[size_t(leitura)].alturaPrisma = altura;
  atualizar();
  return true;
}

void EstacaoTotalDialog::oferecerUltimoFuso(int zona) {
  // A callback already present in confirmacaoFuso means an offer was made before. Returning here
  // keeps a second call from inserting another set of confirmation widgets.
  if (!comboFuso || !blocoFuso || !isValidUtmZone(zona) || confirmacaoFuso.confirmed) return;
  // Selecting the zone must not trigger a computation before the offer is registered, or the zone
  // would briefly count as confirmed.
  const bool antes = montando;
  montando = true;
  if (preencherFusos)
    preencherFusos(comboFuso, zona);
  else
    comboFuso->setCurrentIndex(qMax(0, comboFuso->findData(zona)));
  montando = antes;
  confirmacaoFuso =
      confirmOfferedUtmZone(comboFuso, this, UtmZoneOffer{zona, true}, [this] { atualizar(); });
  // Both widgets go in at the same index, so the one inserted last, the mark, ends up ahead of the
  // confirmation control.
  blocoFuso->insertWidget(depoisDoFuso, confirmacaoFuso.confirm);
  blocoFuso->insertWidget(depoisDoFuso, confirmacaoFuso.mark);
  atualizar();
}

void EstacaoTotalDialog::definirFusoDoDesenho(int zona) {
  // Zero means that the drawing has no usable zone, and it turns off the conversions between
  // zones.
  fusoDesenho = isValidUtmZone(zona) ? zona : 0;
  atualizar();
}

bool EstacaoTotalDialog::fusoConfirmado() const {
  // A zone the user picked needs no confirmation. Only an offered one carries the callback, which
  // must then return true.
  return isValidUtmZone(fuso()) && (!confirmacaoFuso.confirmed || confirmacaoFuso.confirmed());
}

int EstacaoTotalDialog::fuso() const {
  // Zone 22 is the answer when there is no list, no selection or an entry without data. An entry
  // that does carry a value is returned unchecked, so callers test it with isValidUtmZone.
  if (!comboFuso || comboFuso->currentIndex() < 0) return 22;
  const QVariant d = comboFuso->currentData();
  if (!d.isValid() || d.toString().isEmpty()) return 22;
  return d.toInt();
}

bool EstacaoTotalDialog::sistemaLocal() const {
  // A box that was not created counts as unchecked, here and in the getters below.
  return caixaSistemaLocal && caixaSistemaLocal->isChecked();
}
bool EstacaoTotalDialog::camadaPorCodigo() const {
  return caixaPorCodigo && caixaPorCodigo->isChecked();
}
bool EstacaoTotalDialog::ligarPorCodigo() const {
  return caixaLigar && caixaLigar->isChecked();
}
bool EstacaoTotalDialog::calcularSigma() const {
  return caixaSigma && caixaSigma->isChecked();
}
bool EstacaoTotalDialog::nomeAoNorte() const {
  return caixaNomeAoNorte && caixaNomeAoNorte->isChecked();
}
bool EstacaoTotalDialog::cotaAoSul() const {
  return caixaCotaAoSul && caixaCotaAoSul->isChecked();
}

void EstacaoTotalDialog::definirLigar(bool ligar) {
  if (caixaLigar) caixaLigar->setChecked(ligar);
}

void EstacaoTotalDialog::definirSistemaLocal(bool local) {
  if (!caixaSistemaLocal) return;
  const bool antes = montando;
  montando = true;
  caixaSistemaLocal->setChecked(local);
  montando = antes;
  atualizar();
}

// Builds the options afresh from the widgets and changes nothing in the dialog. A card with
// missing or unreadable input is left out of the maps rather than reported here.
EstacaoTotal::Config EstacaoTotalDialog::config() const {
  EstacaoTotal::Config cfg;
  cfg.sistemaLocal = sistemaLocal();
  // Unlike the other options, reduction is on when its box does not exist.
  cfg.reduzirUtm = caixaReduzir ? caixaReduzir->isChecked() : true;
  cfg.fuso = fuso();
  // The one test covers three fields: the two distance boxes must exist whenever the angular one
  // does.
  if (spinPrecisaoAngular) {
    cfg.precisaoAngular = spinPrecisaoAngular->value();
    cfg.precisaoDistanciaMm = spinPrecisaoMm->value();
    cfg.precisaoDistanciaPpm = spinPrecisaoPpm->value();
  }
  // A local system ignores the cards, so it leaves before known points or azimuths are gathered.
  if (cfg.sistemaLocal) return cfg;
  auto dentro = [](double e, double n) {
    // A NaN fails these comparisons too, and so counts as outside.
    return std::abs(e) <= kLimiteCoordenada && std::abs(n) <= kLimiteCoordenada;
  };
  for (const Cartao& c : cartoes) {
    switch (c.origem->checkedId()) {
      case PontoDoDesenho: {
        QString nome = c.comboDesenho->currentData().toString();
        // Without a picked entry the typed text is used. It has to equal the name of a drawing
        // point exactly, letter case included.
        if (nome.isEmpty()) nome = c.comboDesenho->currentText().trimmed();
        for (const PontoDesenho& p : pontosDesenho) {
          if (p.nome != nome) continue;
          // Leaves the search, so a point out of range gives the card no known position.
          if (!dentro(p.este, p.norte)) break;
          EstacaoTotal::Conhecido k;
          k.este = p.este;
          k.norte = p.norte;
          // The drawing's point is written in the drawing's zone: the traverse is computed in
          // the dialog's.
          if (fusoDesenho != cfg.fuso && isValidUtmZone(fusoDesenho) && isValidUtmZone(cfg.fuso)) {
            const CoordConvert::Utm u =
                CoordConvert::toZone({p.este, p.norte, fusoDesenho}, cfg.fuso);
            k.este = u.easting;
            k.norte = u.northing;
          }
          k.cota = p.cota;
          k.temCota = true;
          k.sigmaE = p.sigmaE;
          k.sigmaN = p.sigmaN;
          k.sigmaZ = p.sigmaZ;
          cfg.conhecidos.insert(c.nome, k);
          break;
        }
        break;
      }
      case Coordenada: {
        EstacaoTotal::Conhecido k;
        // East and North are needed together. With only one readable, the card adds nothing.
        if (!numero(c.editEste->text(), &k.este) || !numero(c.editNorte->text(), &k.norte)) break;
        if (!dentro(k.este, k.norte)) break;
        // The elevation is optional, and the flag tells a missing one from a true zero.
        if (numero(c.editCota->text(), &k.cota)) k.temCota = true;
        numero(c.editSigmaE->text(), &k.sigmaE);
        numero(c.editSigmaN->text(), &k.sigmaN);
        numero(c.editSigmaZ->text(), &k.sigmaZ);
        cfg.conhecidos.insert(c.nome, k);
        break;
      }
      case Azimute: {
        double a = 0;
        if (!CoordConvert::parseAngle(c.editAzimute->text(), &a) || !std::isfinite(a)) break;
        // Brings the angle into 0 up to but not including 360. For -90 the inner remainder is -90,
        // plus 360 gives 270; for 450 it is 90, plus 360 gives 450, and the outer remainder
        // returns 90.
        a = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
        // The azimuth is stored under the station it is measured from, not under the backsight
        // whose card holds it, so it goes to each station that sights this point first.
        for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos)
          if (!e.leituras.empty() && e.leituras.front().ponto == c.nome)
            cfg.azimutes.insert(e.nome, a);
        break;
      }
      // Takes in the foresight origin, which needs no input because the position comes from the
      // traverse.
      default:
        break;
    }
  }
  return cfg;
}

std::vector<std::pair<QString, EstacaoTotal::Conhecido>> EstacaoTotalDialog::digitados() const {
  std::vector<std::pair<QString, EstacaoTotal::Conhecido>> out;
  // In a local system the only given point is the first set-up, at East 10000, North 10000 and
  // elevation 100. An empty survey gives an empty list.
  if (sistemaLocal()) {
    if (!levantamento.estacionamentos.empty()) {
      EstacaoTotal::Conhecido k;
      k.este = 10000;
      k.norte = 10000;
      k.cota = 100;
      k.temCota = true;
      out.emplace_back(levantamento.estacionamentos.front().nome, k);
    }
    return out;
  }
  // Goes through config() so that a typed point counts only after passing its checks. A
  // half-filled card is not listed.
  const EstacaoTotal::Config cfg = config();
  for (const Cartao& c : cartoes)
    if (c.origem->checkedId() == Coordenada && cfg.conhecidos.contains(c.nome))
      out.emplace_back(c.nome, cfg.conhecidos.value(c.nome));
  return out;
}

std::vector<std::pair<QString, EstacaoTotal::Conhecido>> EstacaoTotalDialog::digitadosNovos()
    const {
  QSet<QString> doDesenho;
  for (const PontoDesenho& p : pontosDesenho) doDesenho.insert(p.nome);
  std::vector<std::pair<QString, EstacaoTotal::Conhecido>> out;
  // The list returned by digitados() is a temporary that lives until the loop ends, so its items
  // can be moved out.
  for (auto& d : digitados())
    if (!doDesenho.contains(d.first)) out.push_back(std::move(d));
  return out;
}

// The text comes back with its colour markup, and empty for a name without a card.
QString EstacaoTotalDialog::textoSituacao(const QString& nome) const {
  const Cartao* c = cartao(nome);
  return c ? c->rotuloSituacao->text() : QString();
}

// Reads the result and the zone message left by the last atualizar(), so it is current only after
// a refresh. A local system needs no zone. Otherwise the zone must be confirmed and every point
// must fit the drawing's zone.
bool EstacaoTotalDialog::podeImportar() const {
  return levantamento.erro.isEmpty() && resultado.erro.isEmpty() && !resultado.provisorio &&
         !resultado.pontos.empty() &&
         (sistemaLocal() || (fusoConfirmado() && foraDoDesenho.isEmpty()));
}
