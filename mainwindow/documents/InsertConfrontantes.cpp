// "Inserir Confrontantes": pick the main property's perimeter, mark the vertices where the
// neighbour changes, qualify each stretch in the neighbours dialog and store the entries
// with their labels. The dialog is modeless, so what it saves goes to the drawing and the
// perimeter it was opened on, and only while that perimeter is still the same ring.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "base/MrvdMsg.h"
#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/documents/ConfrontantesRoad.h"
#include "mainwindow/sigef/SurveyPointGrid.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
const QString kTitle = QStringLiteral("Inserir Confrontantes");
constexpr double kSame = 0.01;

bool samePoint(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y()) <= kSame;
}

// The closed ring of a polyline object without its closing vertex, or nothing.
std::vector<QPointF> closedRingOf(const CadCanvas& c, int index) {
  // An index outside the polylines gives an empty ring, which callers take as having no perimeter.
  if (index < 0 || index >= int(c.polylines.size())) return {};
  const CadCanvas::Vertices v = c.objectGeometry(index);
  // Three stored points or fewer cannot enclose an area, since the last one has to repeat the
  // first.
  if (v.size() <= 3 || !samePoint(v.front(), v.back())) return {};
  return std::vector<QPointF>(v.begin(), v.end() - 1);
}

bool sameRing(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
  if (a.size() != b.size()) return false;
  // Vertices are compared by position in the list. The same outline started at another vertex or
  // run the other way counts as changed, because the entries refer to vertices by number.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!samePoint(a[i], b[i])) return false;
  return true;
}

QString decimalComma(double v) {
  // One decimal, rounded: 2.46 becomes "2,5".
  return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}
}  // namespace

void MainWindow::activateInsertConfrontantes() {
  CadCanvas* c = canvas();
  if (!c) return;
  if (dialogoConfrontantes) {
    // One neighbours dialog at a time: a second start brings the open one forward.
    dialogoConfrontantes->raise();
    dialogoConfrontantes->activateWindow();
    return;
  }
  appendCommand(kTitle + QStringLiteral(" — clique no perímetro fechado do imóvel principal"));
  // The guarded pointer lets the callback notice that the drawing was closed or is no longer the
  // active one, since the user may take any time to pick.
  QPointer<CadCanvas> guard(c);
  c->startPolylinePick(
      [this, guard](const std::vector<QPointF>& picked, const QPointF& click) {
        if (!guard || guard != canvas()) {
          focusCommandLine();
          return;
        }
        finishInsertConfrontantesPick(picked, click);
      },
      [] {}, true, false);
  c->setFocus();
}

void MainWindow::finishInsertConfrontantesPick(const std::vector<QPointF>& picked, const QPointF&) {
  QPointer<CadCanvas> c(canvas());
  if (!c) {
    focusCommandLine();
    return;
  }
  std::vector<QPointF> closed = picked;
  const bool ok = ensureClosedPerimeter(closed, kTitle);
  // The check may have asked a question: the drawing may have gone meanwhile.
  if (!c || c != canvas()) {
    focusCommandLine();
    return;
  }
  if (!ok || closed.size() < 4) {
    appendCommand(kTitle + QStringLiteral(" — perímetro aberto; nada foi alterado"));
    focusCommandLine();
    return;
  }
  // The repeated closing vertex is dropped, so each marked index stands for one corner only.
  std::vector<QPointF> ring(closed.begin(), closed.end() - 1);
  const int objectIndex =
      c->objectIndexForGeometry(CadCanvas::Vertices(closed.begin(), closed.end()));
  if (objectIndex < 0) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Não foi possível identificar o objeto do perímetro clicado."));
    appendCommand(kTitle + QStringLiteral(" — objeto não identificado; nada foi alterado"));
    focusCommandLine();
    return;
  }
  appendCommand(
      kTitle +
      QStringLiteral(" — clique nas linhas tracejadas de divisão (uma ponta de cada uma toca o "
                     "vértice onde a confrontação muda); clicar de novo numa marca desmarca; "
                     "Enter/Espaço termina (mín. 2 marcas), ESC cancela"));
  // The callback runs after this function has returned, so the index and the ring are captured by
  // value. The marks are indices into exactly this ring.
  c->startConfrontanteMarkerPick(ring, [this, c, objectIndex, ring](const std::set<int>& marks) {
    if (!c || c != canvas()) {
      focusCommandLine();
      return;
    }
    finishConfrontanteMarkerPick(objectIndex, ring, marks);
  });
  c->setFocus();
}

// Turns marks into stretches, fills them from stored entries, adds the label places and opens the
// dialog. It is reached from the marker pick and from reopenConfrontantesForLabel, and both must
// have drawing and ring belong to the active canvas.
void MainWindow::finishConfrontanteMarkerPick(int objectIndex, std::vector<QPointF> ring,
                                              std::set<int> marks) {
  QPointer<CadCanvas> c(canvas());
  if (!c) {
    focusCommandLine();
    return;
  }
  // One mark cannot divide the ring: its only stretch would start and end at the same vertex.
  if (marks.size() < 2) {
    appendCommand(kTitle + QStringLiteral(" — cancelado (menos de 2 marcas)."));
    focusCommandLine();
    return;
  }
  const int n = int(ring.size());
  const QStringList codes = perimeterVertexCodes(ring);
  // A std::set is sorted and has no duplicates, so the marks come out in ring order whatever order
  // they were clicked in.
  const std::vector<int> m(marks.begin(), marks.end());
  const int k = int(m.size());
  std::vector<CadCanvas::ConfrontanteEntry> entries(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) {
    // Marks count from 0 and vertex numbers from 1. Marks 0, 3 and 5 give the stretches 1 to 4, 4
    // to 6 and 6 to 1; the modulo on k closes the last one back to the first mark.
    entries[std::size_t(i)].vertexStart = m[std::size_t(i)] + 1;
    entries[std::size_t(i)].vertexEnd = m[std::size_t((i + 1) % k)] + 1;
  }

  const std::vector<CadCanvas::ConfrontanteEntry> stored =
      c->confrontantesForPerimeter(ring, objectIndex, true);
  // Wraps a vertex number around the ring. With five vertices, number 6 gives index 0 and number 0
  // gives index 4; adding n is needed because % keeps a negative sign in C++.
  auto ringVertex = [&ring, n](int number) {
    return ring[std::size_t(((number - 1) % n + n) % n)];
  };
  int filled = 0;
  for (CadCanvas::ConfrontanteEntry& fresh : entries) {
    for (const CadCanvas::ConfrontanteEntry& s : stored) {
      if (s.trechoVertexPositions.size() < 2) continue;
      // Stored entries are matched by the positions of both ends and not by vertex number, so
      // their data survive a ring that starts elsewhere. A stretch whose end was moved or marked
      // differently stays blank, and the first match wins.
      if (!samePoint(s.trechoVertexPositions.front(), ringVertex(fresh.vertexStart)) ||
          !samePoint(s.trechoVertexPositions.back(), ringVertex(fresh.vertexEnd)))
        continue;
      // Copying the stored entry also brings its old vertex numbers, so the ones just marked are
      // kept aside and put back.
      const int start = fresh.vertexStart, end = fresh.vertexEnd;
      fresh = s;
      fresh.vertexStart = start;
      fresh.vertexEnd = end;
      fresh.perimeterObjectIndex = objectIndex;
      ++filled;
      break;
    }
  }
  if (filled > 0)
    appendCommand(kTitle +
                  QStringLiteral(
                      " — %1 trecho(s) já cadastrado(s) vieram preenchidos (os mesmos dados usados "
                      "no Gerar Anuência(s))")
                      .arg(filled));

  // Label places the user left in the drawing, by stretch key of the stretches as marked now.
  std::vector<CadCanvas::ConfrontanteEntry> work = entries;
  // Label places are looked up by a key made from the stretch's end points, so positions are
  // needed first. They are filled in a copy, which leaves the positions in entries untouched.
  ConfrontanteLabels::fillTrechoPositions(work, ring);
  // This has to come before the next call, which reads the table of label places.
  lerPosicoesConfrontantesDoDesenho(objectIndex);
  ConfrontantesRoad::aplicarPosicoesConfrontantes(posicoesRotulosConfrontantes, work);
  // Only the three label fields return from the copy. From here the entries carry their places
  // through the dialog, which is why gravar is called with false at the end.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].labelDefinido = work[i].labelDefinido;
    entries[i].labelX = work[i].labelX;
    entries[i].labelY = work[i].labelY;
  }

  MapScaleFrom::Source scaleFrom = MapScaleFrom::Source::None;
  const double drawingScale = MapScaleFrom::denominator(c, &scaleFrom);
  auto* dialog = new ConfrontantesDialog(codes, entries, drawingScale, this, scaleFrom);
  // The dialog is modeless and outlives this function, so it deletes itself. Qt defers that
  // deletion to the event loop, so the finished handler can still read the scale, the height and
  // the entries.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setPerimeter(ring);
  instalarBotoesModulo(dialog);
  if (pontoRotuloConfrontante) {
    // A one-time request left by reopenConfrontantesForLabel. It is cleared before use so that a
    // later ordinary start selects nothing by itself.
    const QPointF wanted = *pontoRotuloConfrontante;
    pontoRotuloConfrontante.reset();
    for (int i = 0; i < int(dialog->trechoEntries.size()); ++i)
      if (samePoint(ringVertex(dialog->trechoEntries[std::size_t(i)].vertexStart), wanted)) {
        dialog->selectTrecho(i);
        break;
      }
  }
  const double d = dialog->scaleDenominator();
  // Accepts heights from 0.99 to 5.01 thousandths of the scale denominator. At 1:1000 that is 0.99
  // to 5.01 drawing units, and at 1:500 it is 0.495 to 2.505.
  const auto inRange = [d](double h) { return h >= 0.99 * d / 1000 && h <= 5.01 * d / 1000; };
  if (c->pontuacaoTexto > 0 && inRange(c->pontuacaoTexto)) dialog->setTextHeight(c->pontuacaoTexto);
  // The closing underscore keeps object 1 from matching the labels of object 12.
  const QString prefix = QStringLiteral("confrontante_%1_").arg(objectIndex);
  for (const CadCanvas::TextLabel& t : c->textLabels)
    if (t.infoRole.startsWith(prefix)) {
      // A label already in the drawing takes precedence over pontuacaoTexto set above. Only the
      // first label of this perimeter is looked at, even when its height is out of range.
      if (inRange(t.height)) dialog->setTextHeight(t.height);
      break;
    }

  // Fitted to the screen, at the place the last one was left when that is still on a screen.
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : geometry();
  dialog->resize(std::min(dialog->width(), area.width() - 40),
                 std::min(dialog->height(), area.height() - 40));
  // Centred by default. The remembered corner is used only when it is not the (-1, -1) marker and
  // some screen still contains it, so a removed monitor cannot leave the dialog out of sight.
  QRect frame(QPoint(0, 0), dialog->size());
  frame.moveCenter(area.center());
  if (posicaoDialogoConfrontantes != QPoint(-1, -1) &&
      QGuiApplication::screenAt(posicaoDialogoConfrontantes))
    frame.moveTopLeft(posicaoDialogoConfrontantes);
  dialog->move(frame.topLeft());
  dialogoConfrontantes = dialog;

  // The index and the ring are captured as they were at opening, so the handler can compare them
  // with the drawing as it is at closing.
  connect(dialog, &QDialog::finished, this, [this, dialog, c, objectIndex, ring](int result) {
    // Taken before the result is tested, so a cancelled dialog is remembered at its place too.
    posicaoDialogoConfrontantes = dialog->pos();
    if (result != QDialog::Accepted) {
      appendCommand(kTitle + QStringLiteral(" — cancelado."));
      focusCommandLine();
      return;
    }
    if (!c) {
      appendCommand(kTitle + QStringLiteral(" — o desenho foi fechado; nada foi salvo."));
      focusCommandLine();
      return;
    }
    // An index that no longer names a closed polyline gives an empty ring, which differs in size
    // and also ends here without saving.
    if (!sameRing(closedRingOf(*c, objectIndex), ring)) {
      appendCommand(
          kTitle +
          QStringLiteral(" — o perímetro mudou desde que a janela foi aberta; nada foi salvo."));
      focusCommandLine();
      return;
    }
    const double scale = dialog->scaleDenominator(), labelHeight = dialog->textHeight();
    std::vector<CadCanvas::ConfrontanteEntry> saved = dialog->entries();
    // Stretches with no stored match have not been given the object index yet, so it is set on all
    // of them before they are stored.
    for (CadCanvas::ConfrontanteEntry& e : saved) e.perimeterObjectIndex = objectIndex;
    ConfrontanteLabels::fillTrechoPositions(saved, ring);
    ConfrontantesRoad::gravar(*this, *c, objectIndex, saved, ring, scale, labelHeight, false);
    // The scale the labels were sized at: a stamp placed later at another scale resizes them.
    c->setProperty(QStringLiteral("mrvdEscalaConfrontantes_%1").arg(objectIndex).toUtf8(), scale);
    // Counted once saved: the property workflow and the smart perimeter's step read it.
    ++marcacoesConfrontantesFeitas;
    appendCommand(kTitle + QStringLiteral(" — %1 trecho(s) salvo(s) na escala 1:%2, texto %3")
                               .arg(QString::number(saved.size()),
                                    QString::number(std::llround(scale)),
                                    decimalComma(labelHeight)));
    focusCommandLine();
  });
  dialog->show();
}

// Rebuilds the marks from the stored entries and reopens the dialog for a label. It returns false
// when the role, the ring or the entries do not give at least two marks, and true also when an
// open dialog is merely brought forward.
bool MainWindow::reopenConfrontantesForLabel(CadCanvas* c, const QString& infoRole) {
  if (!c) return false;
  bool ok = false;
  // The role is split at underscores: in "confrontante_12_3" section 1 is object 12 and section 2,
  // read further down, is stretch 3.
  const int objectIndex = infoRole.section(QLatin1Char('_'), 1, 1).toInt(&ok, 10);
  if (!ok || objectIndex < 0) return false;
  const std::vector<QPointF> ring = closedRingOf(*c, objectIndex);
  if (ring.empty()) return false;
  const int n = int(ring.size());
  std::vector<CadCanvas::ConfrontanteEntry> entries =
      c->confrontantesForPerimeter(ring, objectIndex, false);
  // When the search by ring finds none, the entries that carry this object index are taken
  // directly.
  if (entries.empty())
    for (const CadCanvas::ConfrontanteEntry& e : c->confrontantes)
      if (e.perimeterObjectIndex == objectIndex) entries.push_back(e);
  if (entries.empty()) return false;
  // The ring's vertices on a grid: each entry looks at the few vertices near its start.
  const SurveyPointGrid vertices(ring, 4 * kSame);
  std::set<int> marks;
  for (const CadCanvas::ConfrontanteEntry& e : entries) {
    // Without positions only the stored vertex number is left. It counts from 1, and one outside
    // the ring adds no mark.
    if (e.trechoVertexPositions.isEmpty()) {
      if (e.vertexStart >= 1 && e.vertexStart <= n) marks.insert(e.vertexStart - 1);
      continue;
    }
    const QPointF first = e.trechoVertexPositions.front();
    int best = -1;
    double bestDistance = kSame;
    for (int v : vertices.within(first, kSame)) {
      const double dist =
          std::hypot(ring[std::size_t(v)].x() - first.x(), ring[std::size_t(v)].y() - first.y());
      if (dist <= bestDistance) {  // ascending indices: on equal distance the later vertex
        bestDistance = dist;
        best = v;
      }
    }
    // Only starts are marked, because the next mark serves as the end. An entry whose start is no
    // longer on a vertex adds nothing, and starts shared by two entries fall together in the set.
    if (best >= 0) marks.insert(best);
  }
  if (marks.size() < 2) return false;
  if (dialogoConfrontantes) {
    dialogoConfrontantes->raise();
    dialogoConfrontantes->activateWindow();
    return true;
  }
  // Drops a request from an earlier call, so a role without a stretch number selects nothing.
  pontoRotuloConfrontante.reset();
  bool stretchOk = false;
  const int stretch = infoRole.section(QLatin1Char('_'), 2, 2).toInt(&stretchOk, 10);
  if (stretchOk && stretch >= 0) {
    int s = 0;
    for (const CadCanvas::ConfrontanteEntry& e : c->confrontantes) {
      if (e.perimeterObjectIndex != objectIndex) continue;
      // The stretch number counts only this perimeter's entries, in stored order. With entries of
      // objects 4, 7 and 4, stretch 1 of object 4 is the third entry. Its start point is
      // remembered, not its index, since the stretches are rebuilt in mark order.
      if (s++ == stretch) {
        if (!e.trechoVertexPositions.isEmpty())
          pontoRotuloConfrontante = e.trechoVertexPositions.front();
        break;
      }
    }
  }
  // finishConfrontanteMarkerPick works on canvas(), so the drawing that holds the label must
  // become the active one first.
  if (QMdiSubWindow* sub = subWindowFor(c)) documentArea->setActiveSubWindow(sub);
  appendCommand(kTitle + QStringLiteral(" — reabrindo a edição dos confrontantes deste perímetro"));
  finishConfrontanteMarkerPick(objectIndex, ring, marks);
  return true;
}
