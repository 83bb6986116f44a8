#include "mainwindow/modules/DesenhoHost.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ConfrontantesRoad.h"

void DesenhoHost::bind(MainWindow* window, CadCanvas* canvas) {
  window_ = window;
  canvas_ = canvas;
}

MainWindow* DesenhoHost::window() const {
  return static_cast<MainWindow*>(window_.data());
}

QJsonObject DesenhoHost::dados(const QString& key) const {
  return canvas_ ? canvas_->extraData.value(key).toObject() : QJsonObject();
}

void DesenhoHost::setDados(const QString& key, const QJsonObject& value) {
  if (!canvas_) return;
  canvas_->extraData.insert(key, value);
  canvas_->modified = true;
}

bool DesenhoHost::atualizarConfrontante(int indice, const QJsonObject& dados) {
  CadCanvas* c = canvas();
  MainWindow* w = window();
  if (!c || !w || indice < 0 || indice >= int(c->confrontantes.size())) return false;
  const int perimeter = c->confrontantes[std::size_t(indice)].perimeterObjectIndex;
  std::vector<CadCanvas::ConfrontanteEntry> copies;
  std::size_t at = 0;
  for (std::size_t i = 0; i < c->confrontantes.size(); ++i) {
    if (c->confrontantes[i].perimeterObjectIndex != perimeter) continue;
    if (int(i) == indice) at = copies.size();
    copies.push_back(c->confrontantes[i]);
  }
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
  for (const auto& [key, field] : texts)
    if (dados.contains(QLatin1String(key)))
      e.*field = dados.value(QLatin1String(key)).toVariant().toString().trimmed();
  const std::pair<const char*, int CadCanvas::ConfrontanteEntry::*> numbers[] = {
      {"tipoPessoa", &CadCanvas::ConfrontanteEntry::tipoPessoa},
      {"imovelTipo", &CadCanvas::ConfrontanteEntry::imovelTipo},
  };
  for (const auto& [key, field] : numbers)
    if (dados.contains(QLatin1String(key))) e.*field = dados.value(QLatin1String(key)).toInt(0);
  if (perimeter >= 0 && perimeter < int(c->polylines.size())) {
    const auto& v = c->polylines[std::size_t(perimeter)];
    const std::vector<QPointF> ring(v.begin(), v.end());
    ConfrontantesRoad::gravar(*w, *c, perimeter, std::move(copies), ring,
                              w->mapScaleDenominatorFromInfoBlock(), 0, true);
  } else {
    w->lerPosicoesConfrontantesDoDesenho(perimeter);
    ConfrontantesRoad::aplicarPosicoesConfrontantes(w->posicoesRotulosConfrontantes, copies);
    c->setConfrontantesForPerimeter(perimeter, copies);
  }
  w->appendCommand(QStringLiteral("Marvendo Ancoris — dados do confrontante enviados para o "
                                  "Inserir Confrontantes (trecho %1)")
                       .arg(indice + 1));
  return true;
}
