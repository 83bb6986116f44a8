// The point import dialog's templates: the "Modelo:" chips, saving under a name and
// applying by name, kept as compact JSON in the shared settings file.
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <algorithm>

#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "base/SettingsFile.h"
#include "mainwindow/points/ImportPontosDialog.h"

using ImportPontos::Papel;

namespace {

// The whole template list lives under this single key as one JSON array, so saving one template
// rewrites all of them.
const QString kChave = QStringLiteral("ImportPontos/modelos");

// Built on first use and then shared by reading and saving: a list set by salvarModelo is seen by
// the next modelosSalvos, even before it reaches the disk.
QSettings& cfg() {
  static SettingsFile::Settings s;
  return s;
}

// Out of range means back to 0, not to the nearest limit: 7 with a maximum of 4 gives 0. A missing
// or non-numeric value also gives 0, through the default of toInt.
int dentro(const QJsonValue& v, int maximo) {
  const int i = v.toInt(0);
  return i >= 0 && i <= maximo ? i : 0;
}

// The range is checked before the cast, so every Papel from here lies between 0 and Longitude.
// aplicarModelo indexes its `usado` vector by role and depends on that.
Papel papelLido(const QJsonValue& v) {
  const int i = v.toInt(0);
  return i >= 0 && i <= int(ImportPontos::Longitude) ? Papel(i) : ImportPontos::Ignorar;
}

// Saved templates as they can be used: entries that are not objects or have no name are left
// out, and the numbers inside are brought back within the controls' ranges, since the file may
// have been edited or written by another version.
QJsonArray modelosSalvos() {
  // A key never written yields empty bytes, which parse to a null document; that, like damaged
  // JSON, ends as an empty list.
  const QJsonDocument d = QJsonDocument::fromJson(cfg().value(kChave).toByteArray());
  QJsonArray out;
  if (!d.isArray()) return out;
  for (const QJsonValue& v : d.array()) {
    if (!v.isObject()) continue;
    // A copy: the corrections below reach the callers but not the stored text.
    QJsonObject o = v.toObject();
    if (!o.value(QLatin1String("nome")).isString() ||
        o.value(QLatin1String("nome")).toString().trimmed().isEmpty())
      continue;
    o[QLatin1String("cabecalho")] = dentro(o.value(QLatin1String("cabecalho")), 2);
    o[QLatin1String("separador")] = dentro(o.value(QLatin1String("separador")), 4);
    o[QLatin1String("decimal")] = dentro(o.value(QLatin1String("decimal")), 2);
    // Clamped, unlike the indices above: -3 becomes 0 and 5000 becomes 1000.
    o[QLatin1String("pular")] = qBound(0, o.value(QLatin1String("pular")).toInt(0), 1000);
    QJsonObject porNome;
    const QJsonObject lidos = o.value(QLatin1String("porNome")).toObject();
    for (auto it = lidos.begin(); it != lidos.end(); ++it)
      porNome[it.key()] = int(papelLido(it.value()));
    o[QLatin1String("porNome")] = porNome;
    QJsonArray porIndice;
    for (const QJsonValue& p : o.value(QLatin1String("porIndice")).toArray())
      porIndice.append(int(papelLido(p)));
    o[QLatin1String("porIndice")] = porIndice;
    // Without a usable flag the template counts as headerless, and aplicarModelo then goes by
    // `porIndice`.
    o[QLatin1String("comCabecalho")] = o.value(QLatin1String("comCabecalho")).toBool(false);
    out.append(o);
  }
  return out;
}

}  // namespace

// Trimmed and lowercased names in column order: "Nome ", "NORTE" gives "nome|norte", so the same
// columns in another order do not match. Without a header the result is empty, which
// aplicarModeloDoCabecalho takes as nothing to look for.
QString ImportPontosDialog::assinatura(const ImportPontos::Tabela& t) {
  if (!t.comCabecalho) return QString();
  QStringList nomes;
  nomes.reserve(t.cabecalho.size());
  for (const QString& c : t.cabecalho) nomes << c.trimmed().toLower();
  return nomes.join(QLatin1Char('|'));
}

// Builds the chip row anew from the current table and the stored list. The positional chips exist
// only for a table without a header, where there are no names to go by.
void ImportPontosDialog::montarModelos() {
  esvaziar(linhaModelos);
  QWidget* dono = cardColunas;
  const auto chip = [&](const QString& texto, const QString& dica, bool marcado) {
    auto* b = new QPushButton(texto, dono);
    b->setCheckable(true);
    b->setChecked(marcado);
    b->setProperty("ipModelo", true);
    b->setToolTip(dica);
    linhaModelos->addWidget(b);
    // Never squeezed below its text, in the bold the chosen chip is drawn with.
    b->ensurePolished();
    QFont negrito = b->font();
    negrito.setBold(true);
    // The size hint is measured in the chip's present font, so only the extra width of bold is
    // added: a text of 60 px that takes 66 px in bold adds 6. A bold text that is no wider adds
    // nothing.
    const int aMais =
        QFontMetrics(negrito).horizontalAdvance(texto) - b->fontMetrics().horizontalAdvance(texto);
    b->setMinimumWidth(b->sizeHint().width() + std::max(0, aMais));
    return b;
  };
  QPushButton* primeiro = chip(
      tabela.comCabecalho ? QStringLiteral("Pelo cabeçalho") : QStringLiteral("Automático"),
      QStringLiteral("Liga as colunas pelos nomes do cabeçalho (ou pela posição, sem cabeçalho)"),
      true);
  // Chips rebuild the table (not the chip row) or re-read: the row's widgets are only ever
  // deleted later, so the clicked chip outlives its own signal.
  connect(primeiro, &QPushButton::clicked, this, [this] {
    if (ocupado) return;
    // Returns to the roles found by the automatic mapping, one per column, and forgets the
    // template name that salvarModelo would otherwise propose.
    papeisAtuais = mapeamento.papeis;
    papeisAtuais.resize(size_t(tabela.colunas), ImportPontos::Ignorar);
    modeloAtual.clear();
    montarTabela();
  });
  if (!tabela.comCabecalho) {
    // Captures only `this` and is copied into each connection, because the local lambda is gone by
    // the time a chip is clicked.
    const auto posicional = [this](std::initializer_list<Papel> ordem) {
      if (ocupado) return;
      std::fill(papeisAtuais.begin(), papeisAtuais.end(), ImportPontos::Ignorar);
      size_t i = 0;
      for (Papel p : ordem) {
        // A narrow table takes just the start of the order: with 4 columns, "N E Z" sets Nome,
        // Norte, Este and Cota and drops the sigmas.
        if (i >= papeisAtuais.size()) break;
        papeisAtuais[i++] = p;
      }
      montarTabela();
    };
    connect(chip(QStringLiteral("N E Z"), QStringLiteral("Nome, Norte, Este, Cota, Sigma X, Y, Z"),
                 false),
            &QPushButton::clicked, this, [posicional] {
              posicional({ImportPontos::Nome, ImportPontos::Norte, ImportPontos::Este,
                          ImportPontos::Cota, ImportPontos::SigmaX, ImportPontos::SigmaY,
                          ImportPontos::SigmaZ});
            });
    connect(chip(QStringLiteral("E N Z"), QStringLiteral("Nome, Este, Norte, Cota, Sigma X, Y, Z"),
                 false),
            &QPushButton::clicked, this, [posicional] {
              posicional({ImportPontos::Nome, ImportPontos::Este, ImportPontos::Norte,
                          ImportPontos::Cota, ImportPontos::SigmaX, ImportPontos::SigmaY,
                          ImportPontos::SigmaZ});
            });
  }
  for (const QJsonValue& v : modelosSalvos()) {
    // The click carries the raw name, not the template: aplicarModelo looks it up again, so it
    // applies what is stored at that moment. Only the label goes through semAtalho.
    const QString nome = v.toObject().value(QLatin1String("nome")).toString();
    QPushButton* b = chip(semAtalho(nome), QStringLiteral("Modelo salvo"), false);
    connect(b, &QPushButton::clicked, this, [this, nome] {
      if (!ocupado) aplicarModelo(nome);
    });
  }
  // Not made with `chip`, hence not checkable; the marking loop in aplicarModelo passes over it
  // for that reason.
  auto* salvar = new QPushButton(QStringLiteral("＋ Salvar modelo…"), dono);
  salvar->setObjectName(QStringLiteral("ipSalvarModelo"));
  connect(salvar, &QPushButton::clicked, this, [this] {
    if (!ocupado) salvarModelo();
  });
  linhaModelos->addWidget(salvar);
  linhaModelos->addStretch();
}

void ImportPontosDialog::aplicarModeloDoCabecalho() {
  const QString sig = assinatura(tabela);
  if (sig.isEmpty()) return;
  // The first match in stored order wins. salvarModelo appends, so of two templates with the same
  // header the one saved earlier is applied.
  for (const QJsonValue& v : modelosSalvos()) {
    const QJsonObject o = v.toObject();
    if (o.value(QLatin1String("assinatura")).toString() == sig) {
      aplicarModelo(o.value(QLatin1String("nome")).toString());
      return;
    }
  }
}

// Sets the reading options, re-reads the file with them and only then assigns roles, since the
// options decide which columns exist. An unknown name changes nothing.
void ImportPontosDialog::aplicarModelo(const QString& nome) {
  QJsonObject m;
  bool achou = false;
  for (const QJsonValue& v : modelosSalvos()) {
    if (v.toObject().value(QLatin1String("nome")).toString() == nome) {
      m = v.toObject();
      achou = true;
      break;
    }
  }
  if (!achou) return;
  // Marked busy while the four controls are set one after another, then a single reler reads the
  // file with all of them in place.
  ocupado = true;
  comboCabecalho->setCurrentIndex(m.value(QLatin1String("cabecalho")).toInt());
  comboSeparador->setCurrentIndex(m.value(QLatin1String("separador")).toInt());
  comboDecimal->setCurrentIndex(m.value(QLatin1String("decimal")).toInt());
  spinPular->setValue(m.value(QLatin1String("pular")).toInt());
  ocupado = false;
  reler();

  // Sized from the table just re-read; columns the template does not mention stay Ignorar.
  std::vector<Papel> papeis(size_t(tabela.colunas), ImportPontos::Ignorar);
  const QJsonObject porNome = m.value(QLatin1String("porNome")).toObject();
  // Names are used only when both the file and the template have a header, so a "norte" column is
  // found wherever it now stands. Otherwise roles go by position.
  if (tabela.comCabecalho && m.value(QLatin1String("comCabecalho")).toBool()) {
    for (int i = 0; i < tabela.colunas && i < tabela.cabecalho.size(); ++i) {
      const QString chave = tabela.cabecalho.at(i).trimmed().toLower();
      if (porNome.contains(chave)) papeis[size_t(i)] = Papel(porNome.value(chave).toInt());
    }
  } else {
    const QJsonArray porIndice = m.value(QLatin1String("porIndice")).toArray();
    for (int i = 0; i < tabela.colunas && i < porIndice.size(); ++i)
      papeis[size_t(i)] = Papel(porIndice.at(i).toInt());
  }
  // A role other than Ignorar and Descrição is held once: the first column keeps it.
  std::vector<bool> usado(size_t(ImportPontos::Longitude) + 1, false);
  // Headers "N" and "n" share one key and would both receive its role; here the second falls back
  // to Ignorar.
  for (Papel& p : papeis) {
    if (p == ImportPontos::Ignorar || p == ImportPontos::Descricao) continue;
    if (usado[size_t(p)])
      p = ImportPontos::Ignorar;
    else
      usado[size_t(p)] = true;
  }
  papeisAtuais = papeis;
  modeloAtual = nome;

  // Marks of the whole row: the applied template's chip alone.
  for (int i = 0; i < linhaModelos->count(); ++i) {
    // The stretch at the end of the row has no widget, so the cast gives null there. Texts are
    // compared as displayed, hence semAtalho on the name.
    auto* b = qobject_cast<QPushButton*>(linhaModelos->itemAt(i)->widget());
    if (b && b->isCheckable()) b->setChecked(b->text() == semAtalho(nome));
  }
  montarTabela();
}

// Stores the reading options and roles under a name, replacing a template of exactly that name;
// "Base" and "base" are two templates.
void ImportPontosDialog::salvarModelo() {
  bool ok = false;
  const QString nome =
      MrvdInput::getText(this, QStringLiteral("Salvar modelo"),
                         QStringLiteral("Nome do modelo (ex.: Emlid Reach, Estação total):"),
                         QLineEdit::Normal, modeloAtual, &ok)
          .trimmed();
  if (!ok || nome.isEmpty()) return;

  QJsonObject porNome;
  QJsonArray porIndice;
  for (size_t i = 0; i < papeisAtuais.size(); ++i) {
    // Ignored columns are written too, so that an entry's place equals its column. `porNome` holds
    // only columns with a role, and of equal header names the last one counts.
    porIndice.append(int(papeisAtuais[i]));
    if (tabela.comCabecalho && papeisAtuais[i] != ImportPontos::Ignorar &&
        int(i) < tabela.cabecalho.size())
      porNome[tabela.cabecalho.at(int(i)).trimmed().toLower()] = int(papeisAtuais[i]);
  }
  QJsonObject novo;
  novo[QLatin1String("nome")] = nome;
  novo[QLatin1String("assinatura")] = assinatura(tabela);
  novo[QLatin1String("cabecalho")] = comboCabecalho->currentIndex();
  novo[QLatin1String("separador")] = comboSeparador->currentIndex();
  novo[QLatin1String("decimal")] = comboDecimal->currentIndex();
  novo[QLatin1String("pular")] = spinPular->value();
  novo[QLatin1String("porNome")] = porNome;
  novo[QLatin1String("porIndice")] = porIndice;
  novo[QLatin1String("comCabecalho")] = tabela.comCabecalho;

  // Entries of the stored list are kept as they were written (only unusable ones go).
  const QVariant antes = cfg().value(kChave);
  const QJsonDocument d = QJsonDocument::fromJson(antes.toByteArray());
  QJsonArray lista;
  for (const QJsonValue& v : d.array())
    if (!(v.isObject() && v.toObject().value(QLatin1String("nome")).toString() == nome))
      lista.append(v);
  // A replaced template moves to the end of the list, and with it its chip and its turn in the
  // header match.
  lista.append(novo);
  cfg().setValue(kChave, QJsonDocument(lista).toJson(QJsonDocument::Compact));
  QString motivo;
  if (!SettingsFile::save(cfg(), &motivo)) {
    // Not on disk: the list in memory goes back to what the file holds.
    if (antes.isValid())
      cfg().setValue(kChave, antes);
    else
      cfg().remove(kChave);
    MrvdMsg::warning(this, QStringLiteral("Salvar modelo"),
                     QStringLiteral("Não foi possível salvar o modelo: não foi possível gravar "
                                    "%1 (motivo: %2).")
                         .arg(cfg().fileName(), motivo));
    return;
  }

  // The roles on screen are put back after the re-read, and the resize keeps one role per column
  // should the column count differ.
  const std::vector<Papel> copia = papeisAtuais;
  reler();
  papeisAtuais = copia;
  papeisAtuais.resize(size_t(tabela.colunas), ImportPontos::Ignorar);
  modeloAtual = nome;
  montarTabela();
}
