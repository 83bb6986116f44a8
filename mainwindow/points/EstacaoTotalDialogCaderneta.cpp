// The total-station field book: one header row per setup and one row per reading, with what
// the last computation derived; and its ";" text file with the checks.
#include <QBrush>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QTableWidget>

#include "base/AtomicFile.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/points/EstacaoTotalDialog.h"

namespace {

// vez counts, from 1, the setups so far on the same station name; from the second on the heading
// says "(de novo)". The back-sight shown is the point of the setup's first reading, blank when the
// setup has no readings.
QString textoCabecalho(const EstacaoTotal::Estacionamento& e, int vez) {
  return QStringLiteral("▸ Estação %1%2 · alt. instrumento %3 · ré %4 · %5 leitura(s)")
      .arg(e.nome, vez >= 2 ? QStringLiteral(" (de novo)") : QString(),
           EstacaoTotal::br(e.alturaInstrumento),
           e.leituras.empty() ? QString() : e.leituras.front().ponto)
      .arg(e.leituras.size());
}

// One rule shared by the table and the text file, so both hide the same coordinates: a provisional
// result hides them for every reading, whatever the reading's own state. Horizontal distance and
// height difference do not pass through here.
bool coordenadasVisiveis(const EstacaoTotal::Resultado::Derivado& d, const EstacaoTotal::Leitura& l,
                         const EstacaoTotal::Resultado& r) {
  return d.calculado && l.usada && !r.provisorio;
}

// Texts from the raw file: a leading formula character would be run by a spreadsheet.
QString semFormula(const QString& t) {
  // The apostrophe makes a spreadsheet take the field as text: "-12" becomes "'-12". Empty text is
  // tested first because front() needs a character.
  if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.front())) return QLatin1Char('\'') + t;
  return t;
}

// RFC 4180: a field holding the separator, a quote or a line break is quoted.
QString campo(const QString& t) {
  // Inner quotes are doubled before the outer pair is added: A;"B" becomes "A;""B""".
  if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) ||
      t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'))) {
    QString q = t;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
  }
  return t;
}

// The order matters: quoting first would put a quote in front, and the formula test would no
// longer see the "=" behind it. "=A;B" comes out quoted, with the apostrophe inside the quotes.
QString texto(const QString& t) {
  return campo(semFormula(t));
}

}  // namespace

// Lays the table out again from the survey and leaves columns 7 to 11 blank; atualizarCaderneta
// fills them from the result. Each reading cell carries its setup index in UserRole and its
// reading index in UserRole + 1, which is how a row is traced back to the survey.
void EstacaoTotalDialog::montarCaderneta() {
  // Raised while the code, not the user, writes cells, since filling a table emits its change
  // signals.
  montando = true;
  QTableWidget* t = tabelaCaderneta;
  t->clearContents();
  // clearContents leaves the spans in place; an old heading's span would otherwise cover the cells
  // of a reading that now falls on that row.
  t->clearSpans();
  int linhas = 0;
  // One heading plus the readings: setups with 3 and 2 readings take 7 rows, with headings at rows
  // 0 and 4.
  for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos)
    linhas += 1 + int(e.leituras.size());
  t->setRowCount(linhas);
  const QStringList estacoes = levantamento.estacoes();
  const QSet<QString> ehEstacao(estacoes.begin(), estacoes.end());
  QHash<QString, int> vezes;
  QFont negrito = font();
  negrito.setWeight(QFont::Bold);
  QColor fundoCabecalho(95, 154, 42, 40);
  QColor fundoRepetida(240, 160, 32, 45);
  int r = 0;
  for (int s = 0; s < int(levantamento.estacionamentos.size()); ++s) {
    const EstacaoTotal::Estacionamento& e = levantamento.estacionamentos[size_t(s)];
    // A name not yet in the hash starts at 0, so the first setup on it passes 1.
    auto* cab = new QTableWidgetItem(textoCabecalho(e, ++vezes[e.nome]));
    cab->setFlags(Qt::ItemIsEnabled);
    // -1 in both indexes: a heading row belongs to no reading.
    cab->setData(Qt::UserRole, -1);
    cab->setData(Qt::UserRole + 1, -1);
    cab->setFont(negrito);
    cab->setBackground(fundoCabecalho);
    t->setItem(r, 0, cab);
    t->setSpan(r, 0, 1, 12);
    ++r;
    for (int i = 0; i < int(e.leituras.size()); ++i, ++r) {
      const EstacaoTotal::Leitura& l = e.leituras[size_t(i)];
      // Array position is table column. The first reading is the back-sight, so it shows "RE" in
      // place of its code.
      const QString textos[12] = {QString(),
                                  l.ponto,
                                  i == 0 ? QStringLiteral("RE") : l.codigo,
                                  EstacaoTotal::formatarAngulo(l.anguloHz),
                                  EstacaoTotal::formatarAngulo(l.zenital),
                                  EstacaoTotal::br(l.distanciaInclinada),
                                  EstacaoTotal::br(l.alturaPrisma),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QString()};
      for (int col = 0; col < 12; ++col) {
        auto* it = new QTableWidgetItem(textos[col]);
        it->setData(Qt::UserRole, s);
        it->setData(Qt::UserRole + 1, i);
        if (col == 0) {
          it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
          it->setCheckState(l.usada ? Qt::Checked : Qt::Unchecked);
        } else if (col == 6) {
          it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
          it->setToolTip(QStringLiteral("duplo clique para corrigir a altura do prisma"));
        } else {
          it->setFlags(Qt::ItemIsEnabled);
        }
        if (col >= 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The back-sight colour wins over the station colour, as a back-sight is often a station
        // too.
        if (i == 0)
          it->setForeground(QColor(QStringLiteral("#1f6fb2")));
        else if (ehEstacao.contains(l.ponto))
          it->setForeground(QColor(QStringLiteral("#6a3fb2")));
        if (l.repetida) it->setBackground(fundoRepetida);
        QFont f = t->font();
        if (col == 1) f.setWeight(QFont::Bold);
        if (l.repetida && col >= 1) f.setStrikeOut(true);
        if (col == 1 || (l.repetida && col >= 1)) it->setFont(f);
        // The code's colour as a small square; the back-sight gets none, as its cell shows "RE".
        // The 8-pixel square leaves room for its outline in the 9-pixel pixmap, and painting ends
        // before QIcon takes it.
        if (col == 2 && i > 0 && !l.codigo.isEmpty()) {
          QPixmap px(9, 9);
          px.fill(Qt::transparent);
          QPainter pp(&px);
          pp.setRenderHint(QPainter::Antialiasing);
          pp.setPen(QColor(0, 0, 0, 90));
          pp.setBrush(cor(l.codigo));
          pp.drawRoundedRect(QRectF(0, 0, 8, 8), 2, 2);
          pp.end();
          it->setIcon(QIcon(px));
        }
        t->setItem(r, col, it);
      }
    }
  }
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call above, which sets the mode of all columns, this one included.
  t->horizontalHeader()->setSectionResizeMode(11, QHeaderView::Stretch);
  montando = false;
}

// Refreshes the cells in place, relying on the rows montarCaderneta laid out; it adds and removes
// none.
void EstacaoTotalDialog::atualizarCaderneta() {
  if (!tabelaCaderneta) return;
  montando = true;
  QTableWidget* t = tabelaCaderneta;
  // One change notice for the whole table: per cell, the header would fit its columns to
  // the contents of every row again, each time.
  QAbstractItemModel* modelo = t->model();
  const bool bloqueado = modelo->blockSignals(true);
  const auto& derivados = resultado.derivados;
  for (int r = 0; r < t->rowCount(); ++r) {
    QTableWidgetItem* p = t->item(r, 1);
    // Heading rows have an item in column 0 alone, so they are skipped here and refreshed in the
    // second pass below.
    if (!p) continue;
    const int s = p->data(Qt::UserRole).toInt();
    const int i = p->data(Qt::UserRole + 1).toInt();
    // The pair must exist in both the result and the survey, whose sizes are not assumed to match;
    // otherwise the row keeps its present text.
    if (s < 0 || s >= int(derivados.size()) || s >= int(levantamento.estacionamentos.size()) ||
        i < 0 || i >= int(derivados[size_t(s)].size()) ||
        i >= int(levantamento.estacionamentos[size_t(s)].leituras.size()))
      continue;
    const EstacaoTotal::Resultado::Derivado& d = derivados[size_t(s)][size_t(i)];
    const EstacaoTotal::Leitura& l = levantamento.estacionamentos[size_t(s)].leituras[size_t(i)];
    const bool mostra = coordenadasVisiveis(d, l, resultado);
    // v[0] to v[4] go to columns 7 to 11. Distance and height difference stay visible when the
    // coordinates are hidden.
    const QString v[5] = {EstacaoTotal::br(d.distanciaHorizontal),
                          EstacaoTotal::brSinal(d.desnivel),
                          mostra ? EstacaoTotal::br(d.este) : QString(),
                          mostra ? EstacaoTotal::br(d.norte) : QString(),
                          mostra ? EstacaoTotal::br(d.cota) : QString()};
    for (int k = 0; k < 5; ++k)
      if (QTableWidgetItem* it = t->item(r, 7 + k); it && it->text() != v[k]) it->setText(v[k]);
    // The check mark and prism height are taken from the survey again, so a change made outside
    // these cells shows too.
    if (QTableWidgetItem* c = t->item(r, 0)) {
      const Qt::CheckState st = l.usada ? Qt::Checked : Qt::Unchecked;
      if (c->checkState() != st) c->setCheckState(st);
    }
    if (QTableWidgetItem* h = t->item(r, 6); h && h->text() != EstacaoTotal::br(l.alturaPrisma))
      h->setText(EstacaoTotal::br(l.alturaPrisma));
  }
  // Repeats the counting and row steps of montarCaderneta, so each heading keeps its row and its
  // "(de novo)".
  QHash<QString, int> vezes;
  int r = 0;
  for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos) {
    if (r >= t->rowCount()) break;
    const QString txt = textoCabecalho(e, ++vezes[e.nome]);
    if (QTableWidgetItem* it = t->item(r, 0); it && it->text() != txt) it->setText(txt);
    r += 1 + int(e.leituras.size());
  }
  modelo->blockSignals(bloqueado);
  // With signals blocked the view heard of no change, so the whole range is announced here. An
  // empty table has no last row to name.
  if (t->rowCount() > 0)
    emit modelo->dataChanged(modelo->index(0, 0), modelo->index(t->rowCount() - 1, 11));
  // Set to false, not to its earlier value: calling this halfway through another fill would lower
  // the flag too soon.
  montando = false;
}

// Writes from the survey and the result, not from the table's cells. On failure it returns false
// and fills erro, which may be null.
bool EstacaoTotalDialog::salvarCaderneta(const QString& caminho, QString* erro) const {
  QSaveFile f(caminho);
  if (!AtomicFile::open(f, QIODevice::WriteOnly)) {
    if (erro) *erro = AtomicFile::errorText(f);
    return false;
  }
  QString out = QStringLiteral(
      "Estação;Alt. instrumento;Ponto;Código;Ângulo Hz;Zenital;Dist. inclinada;Alt. prisma;Dist. "
      "horizontal;Desnível;Este;Norte;Cota;Usada\n");
  for (size_t s = 0; s < levantamento.estacionamentos.size(); ++s) {
    const EstacaoTotal::Estacionamento& e = levantamento.estacionamentos[s];
    for (size_t i = 0; i < e.leituras.size(); ++i) {
      const EstacaoTotal::Leitura& l = e.leituras[i];
      // A reading without an entry in the result is still written, with the values of a default
      // Derivado.
      EstacaoTotal::Resultado::Derivado d;
      if (s < resultado.derivados.size() && i < resultado.derivados[s].size())
        d = resultado.derivados[s][i];
      const bool mostra = coordenadasVisiveis(d, l, resultado);
      // Same order as the 14 headings above. Names and codes go through texto(); numbers do not,
      // as the apostrophe would turn a negative height difference into text.
      const QStringList campos = {texto(e.nome),
                                  EstacaoTotal::br(e.alturaInstrumento),
                                  texto(l.ponto),
                                  i == 0 ? QStringLiteral("RE") : texto(l.codigo),
                                  EstacaoTotal::formatarAngulo(l.anguloHz),
                                  EstacaoTotal::formatarAngulo(l.zenital),
                                  EstacaoTotal::br(l.distanciaInclinada),
                                  EstacaoTotal::br(l.alturaPrisma),
                                  EstacaoTotal::br(d.distanciaHorizontal),
                                  EstacaoTotal::brSinal(d.desnivel),
                                  mostra ? EstacaoTotal::br(d.este) : QString(),
                                  mostra ? EstacaoTotal::br(d.norte) : QString(),
                                  mostra ? EstacaoTotal::br(d.cota) : QString(),
                                  l.usada ? QStringLiteral("sim") : QStringLiteral("não")};
      out += campos.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
  }
  out += QStringLiteral("\nConferências\n");
  for (const EstacaoTotal::Conferencia& k : resultado.conferencias)
    out += texto(k.texto) + QLatin1Char('\n');
  // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding and show the
  // accents correctly.
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + out.toUtf8();
  // The commit is tried only after a complete write; QSaveFile puts the new content in place at
  // that point.
  if (!AtomicFile::write(f, bytes) || !AtomicFile::commit(f)) {
    if (erro) *erro = AtomicFile::errorText(f);
    return false;
  }
  return true;
}

void EstacaoTotalDialog::salvarCadernetaComPergunta() {
  const QFileInfo fi(arquivo);
  // completeBaseName drops only the last suffix: "obra.v2.raw" proposes "obra.v2 - caderneta.csv"
  // in the raw file's folder.
  const QString proposto = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() +
                           QStringLiteral(" - caderneta.csv");
  const QString nome = MrvdFile::getSaveFileName(this, QStringLiteral("Salvar caderneta"), proposto,
                                                 QStringLiteral("CSV (*.csv)"));
  if (nome.isEmpty()) return;
  QString erro;
  if (!salvarCaderneta(nome, &erro))
    MrvdMsg::warning(this, QStringLiteral("Salvar caderneta"),
                     QStringLiteral("Não foi possível salvar a caderneta: %1").arg(erro));
}
