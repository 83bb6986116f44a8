// The drawing interface: the property data of the land-registration documents as JSON (the
// owner list, the neighbour of every boundary stretch, eight texts of the identification
// block, the technical-documents checklist), written through the operations the property
// dialogs use, so stamps and neighbour labels follow.
#include "documents/Requerimento.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ChecklistDialog.h"
#include "mainwindow/documents/ConfrontantesRoad.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "mainwindow/stamps/Proprietarios.h"

namespace {
// The eight texts of the identification block that modules read and write.
const std::pair<const char*, QString CadCanvas::PropertyInfoBlock::*> kBlockTexts[] = {
    {"imovel", &CadCanvas::PropertyInfoBlock::imovel},
    {"municipioComarca", &CadCanvas::PropertyInfoBlock::municipioComarca},
    {"estado", &CadCanvas::PropertyInfoBlock::estado},
    {"matricula", &CadCanvas::PropertyInfoBlock::matricula},
    {"areaTotal", &CadCanvas::PropertyInfoBlock::areaTotal},
    {"ccir", &CadCanvas::PropertyInfoBlock::ccir},
    {"cns", &CadCanvas::PropertyInfoBlock::cns},
    {"bioma", &CadCanvas::PropertyInfoBlock::bioma},
};
}  // namespace

// Only the owner list is filled in before the conversion, and only that member is taken out again.
// Going through Requerimento gives the module the same JSON form that gravarProprietarios reads
// back.
QJsonArray DesenhoHost::proprietarios() {
  CadCanvas* c = canvas();
  if (!c) return {};
  Requerimento::Data d;
  d.detentores = proprietariosDoDesenho(c);
  return Requerimento::toJson(d).value(QStringLiteral("detentores")).toArray();
}

void DesenhoHost::gravarProprietarios(const QJsonArray& detentores) {
  CadCanvas* c = canvas();
  if (!c) return;
  // The array is wrapped in an object because fromJson expects a whole Requerimento. The call
  // after it needs the leading :: since this method has the same name and would hide the free
  // function.
  const Requerimento::Data d =
      Requerimento::fromJson(QJsonObject{{QStringLiteral("detentores"), detentores}});
  ::gravarProprietarios(c, d.detentores);
  // The window is guarded separately from the drawing: if it is gone the owners are still stored,
  // just without a message. The count is that of the entries sent.
  if (MainWindow* w = window())
    w->appendCommand(
        QStringLiteral("Marvendo Ancoris — %1 proprietário(s) enviado(s) para o Inserir "
                       "Proprietários")
            .arg(detentores.size()));
}

QJsonArray DesenhoHost::confrontantes() {
  QJsonArray out;
  CadCanvas* c = canvas();
  if (!c) return out;
  // The position in the whole list goes out as "indice", the number atualizarConfrontante takes.
  // An update stores the perimeter's entries again at the end of the list, so a module should read
  // the list anew before using an index again.
  for (std::size_t i = 0; i < c->confrontantes.size(); ++i) {
    const CadCanvas::ConfrontanteEntry& e = c->confrontantes[i];
    out.append(QJsonObject{
        {QStringLiteral("indice"), int(i)},
        {QStringLiteral("perimetro"), e.perimeterObjectIndex},
        {QStringLiteral("de"), e.vertexStart},
        {QStringLiteral("ate"), e.vertexEnd},
        {QStringLiteral("nome"), e.nome},
        {QStringLiteral("cpf"), e.cpfCnpj},
        {QStringLiteral("rg"), e.rg},
        {QStringLiteral("tipoPessoa"), e.tipoPessoa},
        {QStringLiteral("nacionalidade"), e.nacionalidade},
        {QStringLiteral("profissao"), e.profissao},
        {QStringLiteral("estadoCivil"), e.estadoCivil},
        {QStringLiteral("regimeBens"), e.regimeBens},
        {QStringLiteral("endereco"), e.endereco},
        {QStringLiteral("imovelTipo"), e.imovelTipo},
        {QStringLiteral("imovelNumero"), e.imovelNumero},
        {QStringLiteral("cns"), e.cns},
    });
  }
  return out;
}

// Changes one entry by rewriting the whole group that shares its perimeter, because the drawing
// stores neighbours per perimeter. The edit is made on copies, so the drawing stays untouched
// until the group is handed over. The window is required here too, since label positions and the
// map scale come from it.
bool DesenhoHost::atualizarConfrontante(int indice, const QJsonObject& dados) {
  CadCanvas* c = canvas();
  MainWindow* w = window();
  if (!c || !w || indice < 0 || indice >= int(c->confrontantes.size())) return false;
  const int perimeter = c->confrontantes[std::size_t(indice)].perimeterObjectIndex;
  std::vector<CadCanvas::ConfrontanteEntry> copies;
  std::size_t at = 0;
  for (std::size_t i = 0; i < c->confrontantes.size(); ++i) {
    if (c->confrontantes[i].perimeterObjectIndex != perimeter) continue;
    // Records where the edited entry lands within the group. With perimeters 4, 7, 4, 4 and indice
    // 2, the copies are entries 0, 2 and 3, and at becomes 1.
    if (int(i) == indice) at = copies.size();
    copies.push_back(c->confrontantes[i]);
  }
  // This reference points into copies, so nothing may be appended to the vector from here on, and
  // the entry must be finished before the vector is moved below.
  CadCanvas::ConfrontanteEntry& e = copies[at];
  const std::pair<const char*, QString CadCanvas::ConfrontanteEntry::*> texts[] = {
      {"nome", &CadCanvas::ConfrontanteEntry::nome},
      {"cpf", &CadCanvas::ConfrontanteEntry::cpfCnpj},
      {"rg", &CadCanvas::ConfrontanteEntry::rg},
      {"nacionalidade", &CadCanvas::ConfrontanteEntry::nacionalidade},
      {"profissao", &CadCanvas::ConfrontanteEntry::profissao},
      {"estadoCivil", &CadCanvas::ConfrontanteEntry::estadoCivil},
      {"regimeBens", &CadCanvas::ConfrontanteEntry::regimeBens},
      {"endereco", &CadCanvas::ConfrontanteEntry::endereco},
      {"imovelNumero", &CadCanvas::ConfrontanteEntry::imovelNumero},
      {"cns", &CadCanvas::ConfrontanteEntry::cns},
  };
  // A key that is absent leaves its text alone, while one that is present replaces it, even with
  // an empty text. The perimeter and the two vertex numbers are not in these tables, so a module
  // cannot change them here.
  for (const auto& [key, field] : texts)
    if (dados.contains(QLatin1String(key)))
      e.*field = dados.value(QLatin1String(key)).toString().trimmed();
  const std::pair<const char*, int CadCanvas::ConfrontanteEntry::*> numbers[] = {
      {"tipoPessoa", &CadCanvas::ConfrontanteEntry::tipoPessoa},
      {"imovelTipo", &CadCanvas::ConfrontanteEntry::imovelTipo},
  };
  // toInt(0) gives 0 for a string, null or a fraction such as 2.5.
  for (const auto& [key, field] : numbers)
    if (dados.contains(QLatin1String(key))) e.*field = dados.value(QLatin1String(key)).toInt(0);
  // With an existing polyline, the group goes through the road-aware store together with its ring.
  // The ring is a separate copy, so it does not depend on the polyline staying in place during
  // that call.
  if (perimeter >= 0 && perimeter < int(c->polylines.size())) {
    const auto& v = c->polylines[std::size_t(perimeter)];
    const std::vector<QPointF> ring(v.begin(), v.end());
    ConfrontantesRoad::gravar(*w, *c, perimeter, std::move(copies), ring,
                              w->mapScaleDenominatorFromInfoBlock(), 0, true);
  } else {
    // No polyline has this index, so there is no ring to work with. The order counts: label
    // positions are first read from the drawing into the window, then applied to the copies, and
    // the group is replaced last.
    w->lerPosicoesConfrontantesDoDesenho(perimeter);
    ConfrontantesRoad::aplicarPosicoesConfrontantes(w->posicoesRotulosConfrontantes, copies);
    c->setConfrontantesForPerimeter(perimeter, copies);
  }
  w->appendCommand(QStringLiteral("Marvendo Ancoris — dados do confrontante enviados para o "
                                  "Inserir Confrontantes (trecho %1)")
                       .arg(indice + 1));
  return true;
}

QJsonObject DesenhoHost::bloco() {
  QJsonObject out;
  CadCanvas* c = canvas();
  if (!c || c->infoBlocks.empty()) return out;
  // Only the first identification block is exposed; atualizarBloco writes to the same one and uses
  // the same key table, so what is read here can be sent back.
  const CadCanvas::PropertyInfoBlock b = c->infoBlockAt(0);
  for (const auto& [key, field] : kBlockTexts) out.insert(QLatin1String(key), b.*field);
  return out;
}

bool DesenhoHost::atualizarBloco(const QJsonObject& dados) {
  CadCanvas* c = canvas();
  if (!c || c->infoBlocks.empty()) return false;
  // The edit works on a copy, and the drawing receives the changed texts together through
  // setInfoBlockData.
  CadCanvas::PropertyInfoBlock b = c->infoBlockAt(0);
  // A value of another type reads as an empty text.
  const QString area = b.areaTotal;
  // Texts are trimmed before the area comparison below. With "12,5" stored, sending " 12,5 "
  // leaves areaSistema in place, while "12,50" clears it.
  for (const auto& [key, field] : kBlockTexts)
    if (dados.contains(QLatin1String(key)))
      b.*field = dados.value(QLatin1String(key)).toString().trimmed();
  // An area the module sent is its own: the program no longer vouches for its plane.
  if (b.areaTotal != area) b.areaSistema.clear();
  c->setInfoBlockData(0, b, false);
  if (MainWindow* w = window())
    w->appendCommand(QStringLiteral(
        "Marvendo Ancoris — dados do imóvel enviados para o Bloco de Identificação"));
  return true;
}

QJsonArray DesenhoHost::checklistPecas() {
  CadCanvas* c = canvas();
  if (!c) return {};
  // The stored array is parsed and written out again, so the module gets the form ChecklistDialog
  // produces, not the raw stored one.
  return ChecklistDialog::paraJson(ChecklistDialog::deJson(c->checklistPecas));
}

void DesenhoHost::gravarChecklistPecas(const QJsonArray& itens) {
  CadCanvas* c = canvas();
  // Sending back an identical array does not mark the drawing as edited. The comparison is with
  // the raw stored array, so a different order of items counts as a change.
  if (!c || c->checklistPecas == itens) return;
  c->checklistPecas = itens;
  // Assigning the field notifies nobody, so the edit has to be reported separately.
  c->documentEdited();
}
