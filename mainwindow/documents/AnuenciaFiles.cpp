// The consent letters of one property: one Word document per stored neighbour of its
// perimeter, with the shared stretch as geographic coordinates, azimuths and distances. Each
// vertex's code, point and height are the perimeter table's (VertexRows), as in the memorial
// and the SIGEF sheet, so a virtual vertex carries the height it inherited there too; while
// a table of the perimeter is open with edits, its rows as shown.
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

#include "base/MrvdMsg.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/ConfrontanteKinds.h"
#include "documents/Anuencia.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/sigef/SigefSheetGaps.h"
#include "mainwindow/sigef/SurveyPointGrid.h"
#include "mainwindow/sigef/VertexRows.h"

namespace {
const QString kTitle = QStringLiteral("Gerar Anuência(s)");

QString twoDecimals(double v) {
  return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

Anuencia::Owner ownerAt(const CadCanvas::ConfrontanteEntry& e, int j, bool withRegime) {
  auto part = [j](const QString& field) {
    return CadCanvas::ConfrontanteEntry::splitSemicolon(field).value(j);
  };
  Anuencia::Owner o;
  o.nome = part(e.nome);
  o.cpf = part(e.cpfCnpj);
  o.rg = part(e.rg);
  o.nacionalidade = part(e.nacionalidade);
  o.profissao = part(e.profissao);
  o.estadoCivil = part(e.estadoCivil);
  if (withRegime) o.regimeBens = part(e.regimeBens);
  o.endereco = part(e.endereco);
  return o;
}

// A name from outside text made safe for a file: reserved and control characters become
// "_", and it is cut so that the whole name stays well within what file systems take.
QString fileBase(const CadCanvas::ConfrontanteEntry& e) {
  // After the neighbour, as every letter is; the registration number only for a neighbour
  // without a name.
  QString base = CadCanvas::ConfrontanteEntry::splitSemicolon(e.nome).value(0).trimmed();
  if (base.isEmpty()) base = e.imovelNumero.trimmed();
  static const QRegularExpression reserved(QStringLiteral("[\\\\/:*?\"<>|.\\x00-\\x1f\\x7f]"));
  base.replace(reserved, QStringLiteral("_"));
  base.replace(QLatin1Char(' '), QLatin1Char('_'));
  return base.left(100);
}
// The survey point at a stretch vertex: the perimeter table's row of that vertex (its point,
// its code, its height and sigmas, a virtual vertex's inherited ones included). Without a
// row (a vertex the table could not place), the nearest point within 0.01 m on
// "Pontos_Importados", else on any layer (the later point on equal distances), named after
// the nearest "Pontuacao_SIGEF" point there when there is one; a bare "Vértice" when none is.
class StretchPoints {
 public:
  StretchPoints(const CadCanvas& c, const VertexTableRows& rows)
      : points_(c.surveyPoints.begin(), c.surveyPoints.end()),
        grid_(SurveyPointGrid::ofSurveyPoints(c)) {
    if (!rows.ok) return;
    const std::vector<QPointF> vertices = PerimeterRing::vertices(rows.ring);
    for (int r = 0; r < int(rows.rows.size()); ++r) {
      const int k = rows.rowVertex[r];
      if (k >= 0 && k < int(vertices.size())) {
        rowAt_.push_back({vertices[std::size_t(k)], rows.rows[r]});
        rowIndex_.push_back(r);
      }
    }
    rows_ = rows.rows;
    rowVertex_ = rows.rowVertex;
    std::vector<QPointF> at;
    for (const auto& r : rowAt_) at.push_back(r.first);
    rowGrid_ = SurveyPointGrid(at, 1.0);
    // Rows removed in the table: their vertices are no stretch point of the documents.
    std::vector<bool> hasRow(vertices.size(), false);
    for (int k : rows.rowVertex)
      if (k >= 0 && k < int(vertices.size())) hasRow[std::size_t(k)] = true;
    for (std::size_t k = 0; k < vertices.size(); ++k)
      if (!hasRow[k]) removed_.push_back(vertices[k]);
  }

  // Whether `v` is a vertex whose row the table no longer has.
  bool removed(const QPointF& v) const {
    for (const QPointF& p : removed_)
      if (std::hypot(p.x() - v.x(), p.y() - v.y()) <= PerimeterRing::kClosing) return true;
    return false;
  }
  // The drawing's point at `v`, as it would be without the table.
  CadCanvas::SurveyPoint drawn(const QPointF& v) const { return pointAt(v); }

  CadCanvas::SurveyPoint at(const QPointF& v) const {
    const int best = nearestRow(v);
    return best >= 0 ? rowAt_[std::size_t(best)].second : pointAt(v);
  }

  // The rows added in the table between the rows of the stretch's consecutive vertices `a`
  // and `b`, in the stretch's direction: the stretch goes along them as the table does.
  std::vector<CadCanvas::SurveyPoint> addedBetween(const QPointF& a, const QPointF& b) const {
    const int ia = nearestRow(a), ib = nearestRow(b);
    const int n = int(rows_.size());
    if (ia < 0 || ib < 0 || n == 0) return {};
    const int ra = rowIndex_[std::size_t(ia)], rb = rowIndex_[std::size_t(ib)];
    for (int step : {1, n - 1}) {
      std::vector<CadCanvas::SurveyPoint> added;
      int j = (ra + step) % n;
      while (j != ra && rowVertex_.value(j) < 0) {
        added.push_back(rows_[j]);
        j = (j + step) % n;
      }
      if (j == rb) return added;
    }
    return {};
  }

 private:
  // The index in rowAt_ of the row at `v`; -1 when none is.
  int nearestRow(const QPointF& v) const {
    int best = -1;
    double bestD = 0;
    for (int i : rowGrid_.within(v, PerimeterRing::kClosing)) {
      const QPointF& p = rowAt_[std::size_t(i)].first;
      const double d = std::hypot(p.x() - v.x(), p.y() - v.y());
      if (best < 0 || d < bestD) {
        best = i;
        bestD = d;
      }
    }
    return best;
  }

  CadCanvas::SurveyPoint pointAt(const QPointF& v) const {
    const std::vector<int> near = grid_.within(v, 0.01);
    auto nearest = [&](const QString* layer) {
      int best = -1;
      double bestD = 0;
      for (int i : near) {
        const CadCanvas::SurveyPoint& p = points_[std::size_t(i)];
        if (layer && p.layer != *layer) continue;
        const double d = std::hypot(p.x - v.x(), p.y - v.y());
        if (best < 0 || d <= bestD) {
          best = i;
          bestD = d;
        }
      }
      return best;
    };
    const QString imported = QStringLiteral("Pontos_Importados"),
                  sigef = QStringLiteral("Pontuacao_SIGEF");
    int found = nearest(&imported);
    if (found < 0) found = nearest(nullptr);
    CadCanvas::SurveyPoint out;
    if (found >= 0) {
      out = points_[std::size_t(found)];
    } else {
      out.name = QStringLiteral("Vértice");
      out.x = v.x();
      out.y = v.y();
      out.elevation = 0;
    }
    const int named = nearest(&sigef);
    if (named >= 0) out.name = points_[std::size_t(named)].name;
    return out;
  }

  std::vector<CadCanvas::SurveyPoint> points_;
  SurveyPointGrid grid_;
  std::vector<std::pair<QPointF, CadCanvas::SurveyPoint>> rowAt_;
  std::vector<int> rowIndex_;  // each rowAt_'s row in the table
  QList<CadCanvas::SurveyPoint> rows_;
  QList<int> rowVertex_;
  std::vector<QPointF> removed_;  // vertices whose row the table no longer has
  SurveyPointGrid rowGrid_;
};
}  // namespace

void MainWindow::generateAnuenciaFiles(int objectIndex, const AnuenciaHeaderData& header,
                                       const QString& folder) {
  CadCanvas* c = canvas();
  if (!c) return;
  std::vector<CadCanvas::ConfrontanteEntry> neighbours;
  const CadCanvas::Vertices geometry = c->objectGeometry(objectIndex);
  std::vector<QPointF> closed(geometry.begin(), geometry.end());
  if (closed.size() >= 3 && !PerimeterRing::endsOnStart(closed)) closed.push_back(closed.front());
  // An entry whose stretch left the line was named to the user and gets no letter.
  const std::vector<CadCanvas::ConfrontanteEntry> off = c->confrontantesOffPerimeter(
      std::vector<QPointF>(closed.begin(), closed.empty() ? closed.end() : closed.end() - 1),
      objectIndex);
  for (const CadCanvas::ConfrontanteEntry& e : c->confrontantes) {
    if (e.perimeterObjectIndex != objectIndex) continue;
    bool left = false;
    for (const CadCanvas::ConfrontanteEntry& o : off)
      left = left ||
             (o.nome == e.nome && o.vertexStart == e.vertexStart && o.vertexEnd == e.vertexEnd &&
              o.trechoVertexPositions == e.trechoVertexPositions);
    if (!left) neighbours.push_back(e);
  }
  if (neighbours.empty()) return;
  QString tableProblem;
  const std::optional<VertexTableRows> shown =
      PlainVertexTableDialog::shownFor(this, objectIndex, &tableProblem);
  if (!tableProblem.isEmpty())
    appendCommand(kTitle + QStringLiteral(" — a tabela do perímetro aberta não foi usada (") +
                  tableProblem + QStringLiteral("): vértices do desenho"));
  const VertexTableRows rows = shown ? *shown
                               : closed.size() >= 4
                                   ? VertexRows::prepare(*c, closed, QPointF(), false, kTitle)
                                   : VertexTableRows();
  const StretchPoints points(*c, rows);
  const int zone = requiredUtmZone(kTitle);
  if (zone == 0) {
    appendCommand(kTitle + QStringLiteral(" — cancelado (fuso não escolhido)."));
    return;
  }
  const QString warning =
      avisoFusoForaDoEstado(zone, std::vector<QPointF>(geometry.begin(), geometry.end()));
  if (!warning.isEmpty())
    appendCommand(QStringLiteral("⚠ ") + warning +
                  QStringLiteral(" Confira o fuso (comando FUSO)."));

  if (rows.virtualInherited > 0) appendCommand(VertexRows::borrowLine(rows.borrows, kTitle));

  if (shown)
    appendCommand(kTitle + QStringLiteral(" — vértices, altitudes e lados da tabela do perímetro "
                                          "aberta, como está na tela"));
  std::vector<std::pair<QString, Anuencia::Data>> letters;
  QStringList unmeasured, leftOut;
  for (std::size_t k = 0; k < neighbours.size(); ++k) {
    const CadCanvas::ConfrontanteEntry& e = neighbours[k];
    std::vector<CadCanvas::SurveyPoint> stretch;
    const QList<QPointF>& along = e.trechoVertexPositions;
    for (int i = 0; i < int(along.size()); ++i) {
      const QPointF& v = along[i];
      if (shown && points.removed(v)) {
        const QString name = points.drawn(v).name;
        if (!leftOut.contains(name)) leftOut << name;
        continue;
      }
      stretch.push_back(points.at(v));
      if (shown && i + 1 < int(along.size()))
        for (const CadCanvas::SurveyPoint& p : points.addedBetween(v, along[i + 1]))
          stretch.push_back(p);
    }

    Anuencia::Data d;
    for (std::size_t i = 0; i < stretch.size(); ++i) {
      const CadCanvas::SurveyPoint& p = stretch[i];
      Anuencia::VertexRow row;
      row.codigo = p.name;
      // A vertex without a place in the zone (local figures) gives no letter at all.
      QPointF geo;
      if (QString why; !ZoneCheck::geographicOf(QPointF(p.x, p.y), zone, &geo, &why)) {
        const QString text =
            QStringLiteral("Vértice %1: %2 Nenhuma carta gerada.").arg(p.name, why);
        appendCommand(kTitle + QStringLiteral(" — ") + text);
        MrvdMsg::warning(this, kTitle, text);
        return;
      }
      row.longitude = degreesMinutesSeconds(geo.x(), QLatin1Char('E'), QLatin1Char('W'));
      row.latitude = degreesMinutesSeconds(geo.y(), QLatin1Char('N'), QLatin1Char('S'));
      row.altitude = twoDecimals(p.elevation);
      if (std::abs(p.elevation) < 1e-9 && !unmeasured.contains(p.name)) unmeasured << p.name;
      if (i + 1 < stretch.size()) {
        const CadCanvas::SurveyPoint& q = stretch[i + 1];
        const double dx = q.x - p.x, dy = q.y - p.y;
        row.codigoSeguinte = q.name;
        // As the perimeter table and its memorial write it, seconds included.
        row.azimute = PlainVertexTableDialog::azimuthText(dx, dy);
        row.distancia = twoDecimals(std::sqrt(dx * dx + dy * dy));
      }
      d.vertices.append(row);
    }
    const QStringList names = CadCanvas::ConfrontanteEntry::splitSemicolon(e.nome);
    d.interessados = header.interessados;
    d.tipoPessoa = e.tipoPessoa;
    if (e.tipoPessoa == ConfrontanteKinds::Juridica) {
      d.razaoSocial = names.value(0);
      d.cnpj = CadCanvas::ConfrontanteEntry::splitSemicolon(e.cpfCnpj).value(0);
      if (names.size() <= 1)
        d.representacao = CadCanvas::ConfrontanteEntry::splitSemicolon(e.profissao).value(0);
      else
        d.representante = ownerAt(e, 1, false);
    } else {
      for (int j = 0; j < names.size(); ++j) d.proprietarios.append(ownerAt(e, j, true));
    }
    d.endereco = CadCanvas::ConfrontanteEntry::splitSemicolon(e.endereco).value(0);
    d.imovelConfrontante = e.imovelDescricao();
    d.imovel = header.imovel;
    d.matricula = header.matricula;
    d.bairro = header.bairro;
    d.municipioComarca = header.municipioComarca;
    d.rtTitulo = header.engenheiroTitulo;
    d.rtNome = header.engenheiroNome;
    d.rtCrea = header.crea;
    d.rtCodigoIncra = header.codigoIncra;
    if (!d.vertices.isEmpty()) {
      d.pontoInicial = d.vertices.front().codigo;
      d.pontoFinal = d.vertices.back().codigo;
    }
    d.cidade = header.cidadeUf;
    d.data = header.data;
    d.timbrado = header.timbrado;

    const QString base = fileBase(e);
    letters.emplace_back(
        QStringLiteral("%1_Declaracao_%2.docx")
            .arg(QString::number(k + 1), base.isEmpty() ? QStringLiteral("confrontante") : base),
        d);
  }

  if (!leftOut.isEmpty())
    appendCommand(kTitle + QStringLiteral(" — %1 vértice(s) excluído(s) na tabela do perímetro "
                                          "fica(m) fora dos trechos: %2")
                               .arg(leftOut.size())
                               .arg(leftOut.join(QStringLiteral(", "))));
  // Heights the letters would print as 0,00 are named, as the SIGEF sheet names them.
  if (!unmeasured.isEmpty() &&
      MrvdMsg::question(
          this, QStringLiteral("Gerar Anuências"),
          QStringLiteral("As declarações sairiam com vértices sem medição:\n\n") +
              SigefSheetGaps::unmeasuredHeights(unmeasured) +
              QStringLiteral("\n\nO programa não preenche nada: corrija os pontos do desenho "
                             "ou gere as declarações assim mesmo.\n\nGerar assim mesmo?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    appendCommand(kTitle + QStringLiteral(" — cancelado para conferir as altitudes; nada foi "
                                          "gravado."));
    return;
  }

  // Letters already in the folder are named in one question before anything is written.
  QStringList existing;
  for (const auto& letter : letters)
    if (QFileInfo(folder + QLatin1Char('/') + letter.first).isFile()) existing << letter.first;
  if (!existing.isEmpty()) {
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Gerar Anuências"));
    box.setText(
        QStringLiteral("Já existe(m) na pasta %1 arquivo(s) com o mesmo nome:\n%2\n\nSubstituir?")
            .arg(existing.size())
            .arg(existing.join(QLatin1Char('\n'))));
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* replace = box.addButton(QStringLiteral("Substituir"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    MrvdMsg::style(&box, QMessageBox::Question);
    MrvdMsg::exec(&box);
    if (box.clickedButton() != replace) {
      appendCommand(kTitle + QStringLiteral(" — cancelado; nada foi gravado."));
      return;
    }
  }

  int written = 0, failed = 0;
  QStringList failures;
  for (const auto& letter : letters) {
    QString error;
    if (Anuencia::generateDocx(folder + QLatin1Char('/') + letter.first, letter.second, &error)) {
      ++written;
    } else {
      ++failed;
      failures << QStringLiteral("%1: %2").arg(letter.first, error);
      appendCommand(
          kTitle +
          QStringLiteral(" — não foi possível gravar \"%1\": %2").arg(letter.first, error));
    }
  }
  // The letters have no PDF of their own: said where a user looks for one.
  appendCommand(
      kTitle + QStringLiteral(" — %1 documento(s) gerado(s) em %2%3%4")
                   .arg(QString::number(written), folder,
                        failed > 0 ? QStringLiteral(" (%1 não gravado(s))").arg(failed) : QString(),
                        written > 0 ? QStringLiteral(" — só em Word (.docx), sem PDF: para o PDF, "
                                                     "abra cada declaração no Word ou no "
                                                     "LibreOffice e exporte.")
                                    : QString()));
  // A letter not written is told in a box, as every other document's failure is.
  if (!failures.isEmpty())
    MrvdMsg::warning(
        this, kTitle,
        (failed == 1 ? QStringLiteral("%1 de %2 declarações não foi gravada:\n• %3\n\n%4")
                     : QStringLiteral("%1 de %2 declarações não foram gravadas:\n• %3\n\n%4"))
            .arg(failed)
            .arg(letters.size())
            .arg(failures.join(QStringLiteral("\n• ")),
                 written > 0
                     ? QStringLiteral("%1 gravada(s) em %2.").arg(QString::number(written), folder)
                     : QStringLiteral("Nenhuma foi gravada.")),
        QMessageBox::Ok);
}
