/*
 * Builds the checklist window and keeps its working list in itens, apart from the drawing. A
 * stored JSON array becomes items through deJson, and paraJson turns them back; the caller reads
 * itens after the window is accepted, so closing it otherwise leaves the drawing as it was. The
 * clicks on a row or on an add button end in alternar, trocarEstado, remover or adicionar, which
 * change itens and then call montar to draw the rows, the progress text and the bar anew. An
 * item's state is an index into tables of three texts and colours, so it has to stay between 0 and
 * 2.
 */
#include "mainwindow/documents/ChecklistDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdInput.h"

namespace {

// The two lists run in parallel: position n in both is the colour for placeholder %(n+1), so %11
// takes v[10]. A new placeholder needs an entry in both lists and a higher start for the loop
// below. Colours written straight into the sheet are the same in both themes.
QString folhaDeEstilo(bool dark) {
  const QStringList d = {"#111417", "#e7edf3", "#9aa4ae", "#7cc576", "#1d2227", "#333a42",
                         "#7a8590", "#2a3036", "#4a535c", "#7cc576", "#8a939c"};
  const QStringList c = {"#cbcbcb", "#202225", "#4f565d", "#2e7d32", "#e6e6e6", "#a3a3a3",
                         "#6b7278", "#b0b0b0", "#8f8f8f", "#2e7d32", "#6b7278"};
  QString css = QStringLiteral(
      "QDialog#checklistPecas{background:%1;}QLabel{color:%2;}QLabel#ckTitulo{font-size:20px;font-"
      "weight:700;}QLabel#ckSub{color:%3;}"
      "QLabel#ckGrupo{color:%4;font-weight:700;letter-spacing:1px;margin-top:8px;}QWidget#ckLinha{"
      "background:%5;border:1px solid %6;"
      "border-radius:6px;}QProgressBar{background:%8;border:none;border-radius:5px;max-height:10px;"
      "}QProgressBar::chunk{background:"
      "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #3d8b37,stop:1 "
      "#7cc576);border-radius:5px;}QToolButton#ckCaixa{border:2px solid %7;"
      "border-radius:4px;background:transparent;color:#fff;font-weight:700;min-width:18px;max-"
      "width:18px;min-height:18px;max-height:"
      "18px;}QToolButton#ckCaixa[feito=\"true\"]{background:#3d8b37;border-color:#3d8b37;}"
      "QPushButton#ckEstado{border:none;"
      "border-radius:10px;padding:3px "
      "10px;font-size:11px;}QToolButton#ckRemover{border:none;background:transparent;color:%11;"
      "font-size:14px;}QToolButton#ckRemover:hover{color:#d84343;}QPushButton#ckAdicionar{border:"
      "1px dashed %9;border-radius:6px;"
      "color:%3;padding:6px;text-align:left;background:transparent;}QPushButton#ckAdicionar:hover{"
      "color:%2;border-color:%10;}"
      "QScrollArea{background:transparent;border:none;}QWidget#ckCorpo{background:transparent;}");
  const QStringList& v = dark ? d : c;
  // Replaced from the highest number down so that %1 does not eat the start of %10 and %11.
  for (int i = 11; i >= 1; --i) css.replace(QStringLiteral("%") + QString::number(i), v[i - 1]);
  return css;
}

}  // namespace

// The list a drawing starts with: 7 items in the first group and 6 in the second, in state 0. The
// group texts have to equal those of grupos() letter for letter, because montar matches items to
// headings by comparing the strings.
QList<ChecklistDialog::Item> ChecklistDialog::padrao() {
  QList<Item> out;
  for (const char* n :
       {"RG", "CPF", "Certidão de Casamento", "Matrícula", "ITR/CND", "CCIR", "CAR"})
    out.append({QStringLiteral("Dados do Imóvel"), QString::fromUtf8(n), 0});
  for (const char* n : {"Requerimento", "Mapa SIGEF", "Memorial SIGEF", "ART/TRT", "Anuências",
                        "Reconstituição da Poligonal"})
    out.append({QStringLiteral("Cartório (CRI)"), QString::fromUtf8(n), 0});
  return out;
}

// The groups that get a heading and an add button even when no item is left in them, in the order
// shown.
QStringList ChecklistDialog::grupos() {
  return {QStringLiteral("Dados do Imóvel"), QStringLiteral("Cartório (CRI)")};
}

// An empty array stands for the default list. Missing or mistyped fields fall back to an empty
// text or state 0, and the state is clamped because montar uses it as an index: a stored 7 becomes
// 2 and a stored -1 becomes 0.
QList<ChecklistDialog::Item> ChecklistDialog::deJson(const QJsonArray& array) {
  if (array.isEmpty()) return padrao();
  QList<Item> out;
  for (const QJsonValue& v : array) {
    const QJsonObject o = v.toObject();
    out.append({o.value(QStringLiteral("grupo")).toString(),
                o.value(QStringLiteral("nome")).toString(),
                std::clamp(o.value(QStringLiteral("estado")).toInt(0), 0, 2)});
  }
  return out;
}

// Writes the same three keys that deJson reads, in list order. The caller compares two such arrays
// to learn whether the drawing changed, so the same items must give the same array.
QJsonArray ChecklistDialog::paraJson(const QList<Item>& items) {
  QJsonArray out;
  for (const Item& i : items)
    out.append(QJsonObject{{QStringLiteral("grupo"), i.grupo},
                           {QStringLiteral("nome"), i.nome},
                           {QStringLiteral("estado"), i.estado}});
  return out;
}

// Items in state 2 leave the total. With the 13 default items, 5 done and 2 not applicable, the
// text is "5 de 11 prontas".
QString ChecklistDialog::textoProgresso() const {
  int prontas = 0, aplicaveis = 0;
  for (const Item& i : itens) {
    if (i.estado != 2) ++aplicaveis;
    if (i.estado == 1) ++prontas;
  }
  return QStringLiteral("%1 de %2 prontas").arg(prontas).arg(aplicaveis);
}

ChecklistDialog::ChecklistDialog(const QJsonArray& stored, const QString& subtitle, bool dark,
                                 QWidget* parent)
    : QDialog(parent), itens(deJson(stored)), escuro(dark) {
  setObjectName(QStringLiteral("checklistPecas"));
  setWindowTitle(QStringLiteral("Checklist Peças Técnicas — ") + AppInfo::nomeVersao());
  setStyleSheet(panelDialogStyleSheet(dark) + folhaDeEstilo(dark));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(22, 16, 22, 14);
  lay->setSpacing(6);
  auto* titulo = new QLabel(QStringLiteral("✔ Checklist Peças Técnicas"), this);
  titulo->setObjectName(QStringLiteral("ckTitulo"));
  lay->addWidget(titulo);
  sub = new QLabel(this);
  sub->setObjectName(QStringLiteral("ckSub"));
  // The caller's subtitle is parked in a property because montar writes the label's text anew on
  // each change and needs the plain subtitle again.
  sub->setProperty("sub", subtitle);
  lay->addWidget(sub);
  barra = new QProgressBar(this);
  barra->setObjectName(QStringLiteral("ckBarra"));
  barra->setTextVisible(false);
  lay->addWidget(barra);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("ckCorpo"));
  corpo = new QVBoxLayout(body);
  corpo->setContentsMargins(0, 0, 4, 0);
  corpo->setSpacing(6);
  scroll->setWidget(body);
  lay->addWidget(scroll, 1);
  auto* bottom = new QHBoxLayout;
  auto* hint = new QLabel(QStringLiteral("Clique na caixinha para marcar · na etiqueta para trocar "
                                         "(Pendente / Pronto / Não se aplica)"),
                          this);
  hint->setObjectName(QStringLiteral("ckSub"));
  hint->setWordWrap(true);
  bottom->addWidget(hint, 1);
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
  fechar->setObjectName(QStringLiteral("ckFechar"));
  auto* salvar = new QPushButton(QStringLiteral("Salvar (no desenho)"), this);
  salvar->setObjectName(QStringLiteral("primaryButton"));
  salvar->setDefault(true);
  bottom->addWidget(fechar);
  bottom->addWidget(salvar);
  lay->addLayout(bottom);
  connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(salvar, &QPushButton::clicked, this, &QDialog::accept);
  QScreen* screen =
      parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  // Keeps the window inside the screen of the parent: with 1366 x 728 available it opens at 660 x
  // 668. Without a screen the layout's own size stands.
  if (screen) {
    const QRect a = screen->availableGeometry();
    resize(std::min(660, a.width() - 40), std::min(780, a.height() - 60));
  }
  // Comes last because it fills corpo, sub and barra, which must exist by now.
  montar();
}

// Throws the rows away and builds them again from itens. The click handlers hold row indexes, so
// code that changes itens has to call this afterwards, or a click would act on the wrong item.
void ChecklistDialog::montar() {
  while (QLayoutItem* it = corpo->takeAt(0)) {
    if (QWidget* w = it->widget()) {
      // This often runs inside the click of a button that sits in one of these rows, so the
      // widgets are deleted later, once the event loop is back; deleting them here would destroy
      // the sender during its own signal. Hidden first, they do not show over the new rows
      // meanwhile.
      w->hide();
      w->deleteLater();
    }
    // takeAt hands over the layout item, which is separate from its widget. The stretch at the end
    // is an item without a widget.
    delete it;
  }
  int aplicaveis = 0, prontas = 0;
  for (const Item& i : itens) {
    if (i.estado != 2) ++aplicaveis;
    if (i.estado == 1) ++prontas;
  }
  const QString subtitle = sub->property("sub").toString();
  // The label shows rich text because of the bold part, so the subtitle is escaped: "A & B" goes
  // in as "A &amp; B".
  sub->setText((subtitle.isEmpty() ? QString() : subtitle.toHtmlEscaped() + QStringLiteral(" · ")) +
               QStringLiteral("<b style='color:%1'>")
                   .arg(escuro ? QStringLiteral("#e7edf3") : QStringLiteral("#202225")) +
               textoProgresso() + QStringLiteral("</b>"));
  // With no applicable item the range would be 0 to 0, which Qt draws as a busy bar; the maximum
  // of 1 gives an empty bar instead.
  barra->setRange(0, std::max(1, aplicaveis));
  barra->setValue(prontas);
  // Groups found in the items but not in grupos() follow in order of first appearance. Without
  // them such items would be saved again yet have no row.
  QStringList shown = grupos();
  for (const Item& i : itens)
    if (!shown.contains(i.grupo)) shown << i.grupo;
  QWidget* body = corpo->parentWidget();
  for (const QString& g : shown) {
    auto* header = new QLabel(g.toUpper(), body);
    header->setObjectName(QStringLiteral("ckGrupo"));
    // Group and item names can come from the drawing or the user, so they are shown as plain text
    // and not read as markup.
    header->setTextFormat(Qt::PlainText);
    corpo->addWidget(header);
    for (int k = 0; k < itens.size(); ++k) {
      const Item& it = itens[k];
      if (it.grupo != g) continue;
      auto* row = new QWidget(body);
      row->setObjectName(QStringLiteral("ckLinha"));
      row->setAttribute(Qt::WA_StyledBackground);
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(12, 7, 8, 7);
      rl->setSpacing(10);
      auto* caixa = new QToolButton(row);
      caixa->setObjectName(QStringLiteral("ckCaixa"));
      // Set before the new button is first styled, so the sheet's feito="true" rule applies
      // without a repolish.
      caixa->setProperty("feito", it.estado == 1);
      caixa->setText(it.estado == 1 ? QStringLiteral("✓") : QString());
      connect(caixa, &QToolButton::clicked, this, [this, k] { alternar(k); });
      auto* nome = new QLabel(it.nome, row);
      nome->setTextFormat(Qt::PlainText);
      if (it.estado == 1)
        nome->setStyleSheet(escuro ? QStringLiteral("color:#9aa4ae;text-decoration:line-through;")
                                   : QStringLiteral("color:#6b7278;text-decoration:line-through;"));
      else if (it.estado == 2)
        nome->setStyleSheet(escuro ? QStringLiteral("color:#7b848d;")
                                   : QStringLiteral("color:#7a8086;"));
      auto* estado = new QPushButton(row);
      estado->setObjectName(QStringLiteral("ckEstado"));
      estado->setCursor(Qt::PointingHandCursor);
      static const QStringList textos = {QStringLiteral("Pendente"), QStringLiteral("Pronto"),
                                         QStringLiteral("Não se aplica")};
      static const QStringList escuras = {QStringLiteral("background:#5a4a1a;color:#ffd166;"),
                                          QStringLiteral("background:#1f4d22;color:#9be29b;"),
                                          QStringLiteral("background:#3a3f46;color:#aab;")};
      static const QStringList claras = {QStringLiteral("background:#ffe8a3;color:#6b4e00;"),
                                         QStringLiteral("background:#c8e6c9;color:#1b5e20;"),
                                         QStringLiteral("background:#d4d4d4;color:#555b61;")};
      estado->setText(textos[it.estado]);
      estado->setStyleSheet((escuro ? escuras : claras)[it.estado]);
      connect(estado, &QPushButton::clicked, this, [this, k] { trocarEstado(k); });
      auto* remove = new QToolButton(row);
      remove->setObjectName(QStringLiteral("ckRemover"));
      remove->setText(QStringLiteral("✕"));
      remove->setToolTip(QStringLiteral("Remover este item"));
      connect(remove, &QToolButton::clicked, this, [this, k] { remover(k); });
      rl->addWidget(caixa);
      rl->addWidget(nome, 1);
      rl->addWidget(estado);
      rl->addWidget(remove);
      corpo->addWidget(row);
    }
    auto* add = new QPushButton(QStringLiteral("＋ Adicionar item em %1").arg(g), body);
    add->setObjectName(QStringLiteral("ckAdicionar"));
    add->setCursor(Qt::PointingHandCursor);
    // Takes g by value, since the list it comes from is gone when the click arrives. A cancelled
    // or blank name adds nothing.
    connect(add, &QPushButton::clicked, this, [this, g] {
      bool ok = false;
      const QString name = MrvdInput::getText(this, QStringLiteral("Adicionar item"),
                                              QStringLiteral("Novo item em %1:").arg(g),
                                              QLineEdit::Normal, QString(), &ok);
      if (ok && !name.trimmed().isEmpty()) adicionar(g, name.trimmed());
    });
    corpo->addWidget(add);
  }
  corpo->addStretch(1);
}

// Puts the item after the last one of its group, or at the end of the list for a group without
// items. In the default list a new item of the first group lands at index 7, before the first item
// of the second. Equal names are accepted.
void ChecklistDialog::adicionar(const QString& grupo, const QString& nome) {
  int at = -1;
  for (int i = 0; i < itens.size(); ++i)
    if (itens[i].grupo == grupo) at = i;
  itens.insert(at < 0 ? itens.size() : at + 1, Item{grupo, nome, 0});
  montar();
}

void ChecklistDialog::remover(int index) {
  if (index < 0 || index >= itens.size()) return;
  itens.removeAt(index);
  montar();
}

// The box switches between done and to do: 1 goes to 0, while 0 and 2 both go to 1.
void ChecklistDialog::alternar(int index) {
  if (index < 0 || index >= itens.size()) return;
  itens[index].estado = itens[index].estado == 1 ? 0 : 1;
  montar();
}

// The tag steps through the three states in a circle: 0, 1, 2 and back to 0.
void ChecklistDialog::trocarEstado(int index) {
  if (index < 0 || index >= itens.size()) return;
  itens[index].estado = (itens[index].estado + 1) % 3;
  montar();
}
