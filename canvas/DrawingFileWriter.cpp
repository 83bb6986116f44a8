// The streaming writer of the drawing file: the members of every object in key order,
// each value in the form QJsonValue gives it, so the bytes equal the indented output
// of the whole-document path.
#include <QBuffer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "base/SemExcecao.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/ConfrontanteKinds.h"
#include "canvas/DrawingEntityWriters.h"
#include "canvas/DrawingFile.h"
#include "canvas/JsonIndentedWriter.h"
#include "canvas/MrvdJson.h"
#include "raster/Gdal.h"

using namespace MrvdJson;

namespace {
using W = JsonIndentedWriter;
using namespace MrvdFileEntities::Write;
// The keys are ASCII literals, so a Latin-1 view wraps them in place and no QString is built for
// each key.
constexpr QLatin1StringView L(const char* s) {
  return QLatin1StringView(s);
}

// One object of the "rasters" array. An online descriptor has no file behind it, so it gets
// "online" and "title" where a file gets "path" and "relativePath". Optional members are tested at
// their sorted place, since the writer puts out keys in the order of the calls.
void writeRaster(W& w, const CadCanvas::RasterLayer& r, const QDir& drawingDir) {
  const bool online = Gdal::isDescriptor(r.path);
  const QString abs = online ? QString() : QFileInfo(r.path).absoluteFilePath();
  const int assumed = Gdal::assumedEpsg(r.path);
  w.beginObject();
  w.key(L("epsg")), w.value(r.epsg);
  if (assumed > 0) w.key(L("epsgOrigem")), w.value(assumed);
  if (r.frente) w.key(L("frente")), w.value(true);
  w.key(L("layer")), w.value(r.layer);
  // top() holds the smaller y here: top 200 with height 30 gives minY 200 and maxY 230.
  w.key(L("maxX")), w.value(r.bounds.left() + r.bounds.width());
  w.key(L("maxY")), w.value(r.bounds.top() + r.bounds.height());
  w.key(L("minX")), w.value(r.bounds.left());
  w.key(L("minY")), w.value(r.bounds.top());
  if (online) w.key(L("online")), w.value(r.path);
  // Left out at 1 or more; 0.4 is written, and so is 0.
  if (r.opacity < 1) w.key(L("opacity")), w.value(r.opacity);
  if (!online) w.key(L("path")), w.value(abs);
  // Four corner values, not a size: left 10, top 20, width 5, height 8 give 10, 20, 15, 28. A
  // rectangle without area leaves no member.
  if (r.recorte.width() > 0 && r.recorte.height() > 0) {
    w.key(L("recorte")), w.beginArray();
    w.value(r.recorte.left());
    w.value(r.recorte.top());
    w.value(r.recorte.right());
    w.value(r.recorte.bottom());
    w.endArray();
  }
  // Written next to the absolute path and relative to the folder passed in, so it depends on where
  // the drawing is saved.
  if (!online) w.key(L("relativePath")), w.value(drawingDir.relativeFilePath(abs));
  // One shift other than zero writes both, so the pair is never half there.
  if (r.shiftX != 0 || r.shiftY != 0) {
    w.key(L("shiftX")), w.value(r.shiftX);
    w.key(L("shiftY")), w.value(r.shiftY);
  }
  if (online) w.key(L("title")), w.value(r.title);
  w.endObject();
}

// areaSistema, bioma, cns and perimetroSistema are left out when empty; the other texts are
// written even when empty.
void writeInfoBlock(W& w, const CadCanvas::PropertyInfoBlock& b) {
  w.beginObject();
  if (!b.areaSistema.isEmpty()) w.key(L("areaSistema")), w.value(b.areaSistema);
  w.key(L("areaTotal")), w.value(b.areaTotal);
  if (!b.bioma.isEmpty()) w.key(L("bioma")), w.value(b.bioma);
  w.key(L("ccir")), w.value(b.ccir);
  w.key(L("cep")), w.value(b.cep);
  if (!b.cns.isEmpty()) w.key(L("cns")), w.value(b.cns);
  w.key(L("data")), w.value(b.data);
  w.key(L("escala")), w.value(b.escala);
  w.key(L("estado")), w.value(b.estado);
  w.key(L("finalidade")), w.value(b.finalidade);
  w.key(L("imovel")), w.value(b.imovel);
  w.key(L("layer")), w.value(b.layer);
  w.key(L("localizacao")), w.value(b.localizacao);
  w.key(L("matricula")), w.value(b.matricula);
  w.key(L("municipioComarca")), w.value(b.municipioComarca);
  w.key(L("perimetro")), w.value(b.perimetro);
  if (!b.perimetroSistema.isEmpty()) w.key(L("perimetroSistema")), w.value(b.perimetroSistema);
  w.key(L("proprietario1EOutros")), w.value(b.proprietario1EOutros);
  w.key(L("proprietarios")), w.beginArray();
  for (const auto& p : b.proprietarios) {
    w.beginObject();
    if (p.condicao != 0) w.key(L("condicao")), w.value(p.condicao);
    w.key(L("cpfCnpj")), w.value(p.cpfCnpj);
    w.key(L("nome")), w.value(p.nome);
    // The representative goes out only with the flag: names held by an owner whose pj is false are
    // not saved.
    if (p.pj) {
      w.key(L("pj")), w.value(true);
      w.key(L("representante")), w.value(p.representante);
      w.key(L("representanteCpf")), w.value(p.representanteCpf);
    }
    w.endObject();
  }
  w.endArray();
  w.key(L("tipoMapa")), w.value(b.tipoMapa);
  w.key(L("x")), w.value(b.x);
  w.key(L("y")), w.value(b.y);
  w.endObject();
}

// Has to give the same members under the same conditions as ConfrontanteEntry::toJson. A new
// member goes into both, and here at its alphabetical place, because nothing sorts the keys
// afterwards.
void writeConfrontante(W& w, const CadCanvas::ConfrontanteEntry& e) {
  const bool divisa = e.divisaTipo != ConfrontanteKinds::Comum;
  w.beginObject();
  if (!e.cns.isEmpty()) w.key(L("cns")), w.value(e.cns);
  w.key(L("cpfCnpj")), w.value(e.cpfCnpj);
  if (divisa) {
    w.key(L("cursoNome")), w.value(e.cursoNome);
    w.key(L("cursoSentido")), w.value(e.cursoSentido);
    w.key(L("cursoTipo")), w.value(e.cursoTipo);
    w.key(L("divisaTipo")), w.value(e.divisaTipo);
  }
  w.key(L("endereco")), w.value(e.endereco);
  w.key(L("estadoCivil")), w.value(e.estadoCivil);
  w.key(L("imovelNumero")), w.value(e.imovelNumero);
  w.key(L("imovelTipo")), w.value(e.imovelTipo);
  if (e.labelDefinido) {
    w.key(L("labelX")), w.value(e.labelX);
    w.key(L("labelY")), w.value(e.labelY);
  }
  w.key(L("mostrarProprietarioNoMapa")), w.value(e.mostrarProprietarioNoMapa);
  w.key(L("nacionalidade")), w.value(e.nacionalidade);
  w.key(L("nome")), w.value(e.nome);
  w.key(L("perimeterObjectIndex")), w.value(e.perimeterObjectIndex);
  w.key(L("profissao")), w.value(e.profissao);
  w.key(L("regimeBens")), w.value(e.regimeBens);
  w.key(L("rg")), w.value(e.rg);
  w.key(L("tipoPessoa")), w.value(e.tipoPessoa);
  w.key(L("trechoVertexPositions")), w.beginArray();
  for (const QPointF& p : e.trechoVertexPositions) {
    w.beginObject();
    w.key(L("x")), w.value(p.x());
    w.key(L("y")), w.value(p.y());
    w.endObject();
  }
  w.endArray();
  w.key(L("vertexEnd")), w.value(e.vertexEnd);
  w.key(L("vertexStart")), w.value(e.vertexStart);
  // The second half of the divisa members, apart from the first because "viaNome" and "viaTipo"
  // sort after "vertexStart".
  if (divisa) {
    w.key(L("viaNome")), w.value(e.viaNome);
    w.key(L("viaTipo")), w.value(e.viaTipo);
  }
  w.endObject();
}

// Writes polylines [from, to). The colour, layer and style lists may be shorter than the
// polylines: a missing entry falls back to the current colour, layer "0" or the current style.
// Several threads run this at once over the same canvas, so it must only read.
void writePolylineRange(W& w, const CadCanvas& c, std::size_t from, std::size_t to) {
  const QString zero = QStringLiteral("0");
  for (std::size_t i = from; i < to; ++i)
    writePolyline(w, c.polylines[i],
                  i < c.polylineColors.size() ? c.polylineColors[i] : c.currentColor,
                  i < c.polylineLayers.size() ? c.polylineLayers[i] : zero,
                  i < c.polylineStyles.size() ? c.polylineStyles[i] : c.currentLineStyle);
}

// The polylines are most of a large file and each one's text depends on nothing
// before it: blocks of them are laid out on several threads into pieces written in
// order, the next window laid out while the last one is written. False when a piece
// could not be held in memory.
bool writePolylines(W& w, const CadCanvas& c) {
  constexpr std::size_t kBlock = 512;
  const std::size_t n = c.polylines.size();
  const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
  // Below 2048 polylines, or with a single thread, everything goes straight into `w`.
  if (threads == 1 || n < 4 * kBlock) {
    writePolylineRange(w, c, 0, n);
    return true;
  }
  // Each piece starts at the depth `w` has now, so its lines are indented as if written in place.
  const std::size_t depth = w.depth();
  // A window of one block a thread: two windows at most in memory at once.
  const std::size_t window = kBlock * std::size_t(threads);
  // Shared by the workers of every window; it is only ever cleared, so one failed piece is enough.
  std::atomic<bool> ok{true};
  // Lays out one window from `from`, rounding the block count up. With 5000 polylines and 4
  // threads a window is 2048: the one at 4096 holds 904 polylines and gives (904 + 511) / 512 = 2
  // pieces, the second one short.
  auto layOut = [&](std::size_t from) {
    const std::size_t to = std::min(n, from + window);
    std::vector<QByteArray> pieces((to - from + kBlock - 1) / kBlock);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      // The counter hands each block number to one worker, so no two threads write the same piece,
      // and the vector keeps its size meanwhile. A slow block does not hold up the others.
      for (std::size_t b = next++; b < pieces.size(); b = next++) {
        QBuffer buffer(&pieces[b]);
        buffer.open(QIODevice::WriteOnly);
        const std::size_t a = from + b * kBlock;
        // Only the piece with polyline 0 begins the array; every other one follows an element
        // already written.
        W piece(&buffer, depth, a == 0);
        writePolylineRange(piece, c, a, std::min(to, a + kBlock));
        if (!piece.flushPiece()) ok = false;
      }
    };
    // Never more threads than pieces. The workers hold `pieces` and `next` by reference, so they
    // have to be done before the return.
    SemExcecao::emFios(int(std::min(std::size_t(std::max(1, threads)), pieces.size())),
                       [&](int) { work(); });
    return pieces;
  };
  // The task refers to locals of this function. The future of std::async waits in its destructor
  // and is declared after them, so they outlive the task even when an exception leaves the loop.
  std::future<std::vector<QByteArray>> pending = std::async(std::launch::async, layOut, 0);
  for (std::size_t from = 0; from < n; from += window) {
    const std::vector<QByteArray> pieces = pending.get();
    // Started only after get() has emptied the future, which keeps it to two windows: the one
    // being written and the one being laid out.
    if (from + window < n) pending = std::async(std::launch::async, layOut, from + window);
    for (const QByteArray& piece : pieces) w.raw(piece, true);
  }
  // The last get() has returned, so no worker can still change the flag. A failed piece does not
  // stop the loop; the caller learns of it here.
  return ok;
}
}  // namespace

namespace MrvdDrawingFile {

// The root members follow in key order, so a new one goes at its alphabetical place, as "fusoUtm"
// stands between "extra" and "hatches".
bool write(CadCanvas& c, QIODevice* out, const QDir& dir) {
  c.inferMissingLayerColors();
  // Reading through a const reference keeps Qt's shared containers from detaching, also while the
  // polyline threads read.
  const CadCanvas& cp = c;
  W w(out);
  w.beginObject();
  if (!cp.checklistPecas.isEmpty()) w.key(L("checklistPecas")), w.value(cp.checklistPecas);
  w.key(L("confrontantes")), w.beginArray();
  for (const auto& e : cp.confrontantes) writeConfrontante(w, e);
  w.endArray();
  if (!cp.layerSymbols.isEmpty()) {
    QList<QString> names = cp.layerSymbols.keys();
    // Layer names are the keys of this object, so they need sorting like the fixed ones.
    std::sort(names.begin(), names.end());
    w.key(L("estilosCamada")), w.beginObject();
    for (const QString& n : names) w.key(n), w.value(Simbologia::toJson(cp.layerSymbols.value(n)));
    w.endObject();
  }
  const QJsonObject extra = LineRecords::extraForFile(cp);
  if (!extra.isEmpty()) w.key(L("extra")), w.value(extra);
  if (cp.fusoUtm > 0) w.key(L("fusoUtm")), w.value(cp.fusoUtm);
  w.key(L("hatches")), w.beginArray();
  for (const auto& h : cp.hatches) writeHatch(w, h);
  w.endArray();
  w.key(L("images")), w.beginArray();
  for (const auto& i : cp.images) writeImage(w, i);
  w.endArray();
  if (!cp.individualProximo.isEmpty()) {
    w.key(L("individualProximo")), w.beginObject();
    // Not sorted here, so the container's own iteration has to run in key order.
    for (auto it = cp.individualProximo.cbegin(); it != cp.individualProximo.cend(); ++it)
      w.key(it.key()), w.value(it.value());
    w.endObject();
  }
  w.key(L("infoBlocks")), w.beginArray();
  for (const auto& b : cp.infoBlocks) writeInfoBlock(w, b);
  w.endArray();
  if (cp.hasLayerOrder) w.key(L("layerOrder")), writeStrings(w, cp.orderedLayers());
  w.key(L("layers")), w.beginArray();
  // layerVisible decides which layers are listed: a name found only among the colours or locks
  // gets no object.
  for (auto it = cp.layerVisible.cbegin(); it != cp.layerVisible.cend(); ++it) {
    w.beginObject();
    const auto col = cp.layerColors.constFind(it.key());
    if (col != cp.layerColors.cend()) w.key(L("color")), w.value(colorArgb(col.value()));
    if (cp.layerLocked.value(it.key(), false)) w.key(L("locked")), w.value(true);
    w.key(L("name")), w.value(it.key());
    if (cp.layerVerticesShown.contains(it.key())) w.key(L("nos")), w.value(true);
    w.key(L("visible")), w.value(it.value());
    w.endObject();
  }
  w.endArray();
  w.key(L("points")), w.beginArray();
  for (const auto& p : cp.surveyPoints) writePoint(w, p, true);
  w.endArray();
  w.key(L("polylines")), w.beginArray();
  // The result is kept until the end, so the array and the root are closed even after a failure.
  const bool polylinesWritten = writePolylines(w, cp);
  w.endArray();
  if (!cp.pontuacaoSitio.isEmpty()) w.key(L("pontuacaoSitio")), w.value(cp.pontuacaoSitio);
  if (cp.pontuacaoEscala > 0) {
    w.key(L("pontuacaoTamanho")), w.beginObject();
    w.key(L("escala")), w.value(cp.pontuacaoEscala);
    w.key(L("ponto")), w.value(cp.pontuacaoPonto);
    w.key(L("texto")), w.value(cp.pontuacaoTexto);
    w.endObject();
  }
  if (!cp.rasters.empty()) {
    w.key(L("rasters")), w.beginArray();
    for (const auto& r : cp.rasters) writeRaster(w, r, dir);
    w.endArray();
  }
  if (!cp.requerimentoCri.isEmpty()) w.key(L("requerimentoCri")), w.value(cp.requerimentoCri);
  w.key(L("tables")), w.beginArray();
  for (const auto& t : cp.tables) writeTable(w, t);
  w.endArray();
  w.key(L("textLabels")), w.beginArray();
  for (const auto& t : cp.textLabels) writeTextLabel(w, t);
  w.endArray();
  w.key(L("version")), w.value(1);
  w.endObject();
  // finish() stands first so that the short circuit cannot skip it when a polyline piece failed.
  return w.finish() && polylinesWritten;
}

}  // namespace MrvdDrawingFile
