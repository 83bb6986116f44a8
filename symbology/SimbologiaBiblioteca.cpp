// The two built-in style libraries: the general one and the NBR 15777 conventions.
#include "symbology/Simbologia.h"

#include <initializer_list>

namespace Simbologia {

// Builds two lists of ready-made symbols, each symbol a name, an area or line flag and a stack of
// layers. A layer begins in one of the four helpers fill, hatch, marks and outline, is adjusted by
// chained setters and turns into a Camada when it enters the braces of Lista::add. Lista puts its
// prefix before the name and appends the symbol, so list order is the order of the calls. The
// general library leaves the prefix empty and gives its colours explicitly, while the NBR one sets
// the prefix below and keeps the helpers' black. Nothing is cached: each call builds a new list.
const QString kPrefixoNbr = QStringLiteral("NBR 15777 · ");

namespace {

// A layer under construction: starts from the defaults and changes only what is given.
struct C {
  Camada c;
  // Outline layers get a spacing of 4 and a size of 1.6 in place of the 3 and 2 of Camada. An
  // entry that omits espac or tam relies on these values, so changing them alters many symbols at
  // once.
  C(Tipo t, const char* cor) {
    c.tipo = t;
    c.cor = QColor(QLatin1String(cor));
    if (t == Contorno) {
      c.espacamento = 4;
      c.tamanho = 1.6;
    }
  }
  // Changes the alpha of the colour, from 0 to 1, and leaves the separate opacidade field of the
  // layer at 1.
  C& alfa(double a) {
    c.cor.setAlphaF(a);
    return *this;
  }
  C& esp(double v) {
    c.espessura = v;
    return *this;
  }
  C& ang(double v) {
    c.angulo = v;
    return *this;
  }
  C& espac(double v) {
    c.espacamento = v;
    return *this;
  }
  C& tam(double v) {
    c.tamanho = v;
    return *this;
  }
  C& traco(int v) {
    c.traco = v;
    return *this;
  }
  // Style 6 makes the layer use tracoMm, so both are set together. A later traco call in the same
  // chain would replace the style and leave the list unused. The values are copied because an
  // initializer_list does not own its array.
  C& mm(std::initializer_list<double> v) {
    c.traco = 6;
    c.tracoMm = QList<double>(v);
    return *this;
  }
  C& marca(Marca m) {
    c.marca = m;
    return *this;
  }
  C& linha(Linha l) {
    c.linha = l;
    return *this;
  }
  // Lets a chain stand where add expects a Camada. It returns a copy, which matters because the
  // setters return references to a temporary that dies at the end of the full expression.
  operator Camada() const { return c; }
};

C fill(const char* cor) {
  return C(Preenchimento, cor);
}
C hatch(const char* cor = "#000000") {
  return C(PadraoLinhas, cor);
}
// Without a marca call the marks stay Ponto, as in "Reserva Legal".
C marks(const char* cor = "#000000") {
  return C(PadraoSimbolos, cor);
}
C outline(const char* cor = "#000000") {
  return C(Contorno, cor);
}

struct Lista {
  QList<Simbolo> itens;
  QString prefixo;
  // The temporary array behind the braces lasts for this call, so the layers are copied into the
  // symbol's own list.
  void add(const QString& nome, bool area, std::initializer_list<Camada> camadas) {
    Simbolo s;
    s.nome = prefixo + nome;
    s.poligono = area;
    s.camadas = QList<Camada>(camadas);
    itens.append(std::move(s));
  }
};

constexpr bool kArea = true, kLinha = false;

}  // namespace

QList<Simbolo> biblioteca() {
  Lista b;
  // The hatch sets just its width, so it keeps the defaults of 45 degrees and a spacing of 3.
  // Style 2 is Qt's dashed line.
  b.add(QStringLiteral("APP"), kArea,
        {fill("#7cc576").alfa(0.45), hatch("#2e7d32").esp(0.25),
         outline("#2e7d32").esp(0.5).traco(2)});
  b.add(QStringLiteral("Reserva Legal"), kArea,
        {fill("#2e7d32").alfa(0.25), marks("#1b5e20").tam(1.2), outline("#1b5e20").esp(0.5)});
  b.add(QStringLiteral("Vegetação nativa"), kArea,
        {fill("#81c784").alfa(0.35), marks("#2e7d32").espac(4.5).tam(2.6).marca(Arvore),
         outline("#2e7d32").esp(0.35)});
  b.add(QStringLiteral("Área consolidada"), kArea,
        {fill("#ffe082").alfa(0.5), hatch("#b26a00").esp(0.2).ang(0).espac(2.5),
         outline("#b26a00").esp(0.35)});
  b.add(QStringLiteral("Pasto"), kArea,
        {fill("#dce775").alfa(0.45), marks("#8d6e00").espac(3.5).marca(Pasto),
         outline("#8d6e00").esp(0.35)});
  b.add(QStringLiteral("Brejo / várzea"), kArea,
        {fill("#90caf9").alfa(0.35), marks("#1565c0").espac(4).tam(2.6).marca(Brejo),
         outline("#1565c0").esp(0.35)});
  // One hatch keeps 45 degrees and the other takes 135, so the two cross at right angles.
  b.add(QStringLiteral("Servidão"), kArea,
        {fill("#ce93d8").alfa(0.25), hatch("#6a1b9a").esp(0.2), hatch("#6a1b9a").esp(0.2).ang(135),
         outline("#6a1b9a").esp(0.4).traco(2)});
  b.add(
      QStringLiteral("Reflorestamento"), kArea,
      {fill("#a5d6a7").alfa(0.4), marks("#33691e").espac(2.5).tam(1), outline("#33691e").esp(0.4)});
  // The number in each of these three names repeats the esp value in millimetres, so name and
  // width have to change together.
  b.add(QStringLiteral("Fina — 0,5 mm"), kLinha, {outline("#e53935").esp(0.5)});
  b.add(QStringLiteral("Média — 1 mm"), kLinha, {outline("#e53935").esp(1)});
  b.add(QStringLiteral("Grossa — 5 mm"), kLinha, {outline("#e53935").esp(5)});
  // Many line symbols pair a plain stroke with a second outline layer that carries the decoration.
  // Here the decoration keeps the outline defaults, spacing 4 and size 1.6.
  b.add(QStringLiteral("Cerca"), kLinha,
        {outline("#444444").esp(0.25), outline("#444444").esp(0.25).linha(Cerca)});
  b.add(QStringLiteral("Talude"), kLinha,
        {outline("#6d4c41").esp(0.35),
         outline("#6d4c41").esp(0.25).espac(1.6).tam(2.4).linha(Talude)});
  b.add(QStringLiteral("Linha de transmissão"), kLinha,
        {outline("#c62828").esp(0.3).traco(2),
         outline("#c62828").esp(0.3).espac(15).tam(2.6).linha(Transmissao)});
  b.add(QStringLiteral("Estrada"), kLinha,
        {outline("#ffffff").esp(1.4), outline("#616161").esp(0.3).espac(1.6).linha(Dupla)});
  b.add(QStringLiteral("Carreador / caminho"), kLinha,
        {outline("#8d6e63").esp(0.3).espac(1.2).tam(1.2).traco(2).linha(Dupla)});
  b.add(
      QStringLiteral("Ferrovia"), kLinha,
      {outline("#424242").esp(0.5), outline("#424242").esp(0.3).espac(3).tam(2.2).linha(Ferrovia)});
  b.add(QStringLiteral("Muro"), kLinha,
        {outline("#5d4037").esp(0.4), outline("#5d4037").esp(0.3).tam(1.4).linha(Muro)});
  b.add(QStringLiteral("Drenagem (sentido)"), kLinha,
        {outline("#1e88e5").esp(0.4), outline("#1e88e5").esp(0.3).espac(12).tam(2.4).linha(Setas)});
  // Style 5 is Qt's dash-dot-dot line.
  b.add(QStringLiteral("Curso d'água intermitente"), kLinha,
        {outline("#1e88e5").esp(0.45).traco(5)});
  b.add(QStringLiteral("Erosão / voçoroca"), kLinha,
        {outline("#bf360c").esp(0.35), outline("#bf360c").esp(0.3).espac(3).tam(2).linha(Dentes)});
  b.add(QStringLiteral("Borda de mata"), kLinha,
        {outline("#2e7d32").esp(0.3).espac(3).tam(2.4).linha(Semicirculos)});
  b.add(QStringLiteral("Cerca viva"), kLinha,
        {outline("#2e7d32").esp(0.25), outline("#2e7d32").esp(0.3).espac(3).linha(Circulos)});
  b.add(QStringLiteral("Limite do imóvel"), kLinha, {outline("#d32f2f").esp(0.5).traco(5)});
  b.add(QStringLiteral("Curva de nível"), kLinha, {outline("#a1887f").esp(0.25)});
  b.add(QStringLiteral("Duto / adutora"), kLinha,
        {outline("#ef6c00").esp(0.4).traco(6),
         outline("#ef6c00").esp(0.3).espac(10).tam(1.4).linha(Circulos)});
  b.add(QStringLiteral("Ondulada (zigue-zague)"), kLinha,
        {outline("#6d4c41").esp(0.3).espac(1.6).linha(ZigueZague)});
  b.add(QStringLiteral("Linha branca grossa"), kLinha, {outline("#ffffff").esp(1)});
  // The halo is a wider stroke listed ahead of the coloured one. Painted in list order, 1.8 under
  // 0.9 leaves (1.8 - 0.9) / 2 = 0.45 mm showing on each side, so swapping the two would hide the
  // red.
  b.add(QStringLiteral("Vermelha com halo"), kLinha,
        {outline("#ffffff").esp(1.8), outline("#e53935").esp(0.9)});
  b.add(QStringLiteral("Amarela com halo"), kLinha,
        {outline("#000000").esp(1.6), outline("#ffd600").esp(0.8)});
  b.add(QStringLiteral("Azul com halo"), kLinha,
        {outline("#ffffff").esp(1.6), outline("#1565c0").esp(0.8)});
  b.add(QStringLiteral("Tracejada vermelha"), kLinha, {outline("#e53935").esp(0.7).traco(2)});
  b.add(QStringLiteral("Tracejada amarela"), kLinha, {outline("#ffd600").esp(0.7).traco(2)});
  b.add(QStringLiteral("Traço-ponto (eixo)"), kLinha, {outline("#1565c0").esp(0.4).traco(4)});
  b.add(QStringLiteral("Pontilhada"), kLinha, {outline("#212121").esp(0.6).traco(3)});
  // Returning a member copies the list, which is cheap because QList shares its data until one
  // copy is changed.
  return b.itens;
}

QList<Simbolo> bibliotecaNbr15777() {
  Lista b;
  // Must be set before the first add, since the prefix is joined to each name at that moment.
  b.prefixo = kPrefixoNbr;
  b.add(QStringLiteral("Rodovia"), kLinha, {outline().esp(0.2).espac(1).linha(Dupla)});
  b.add(QStringLiteral("Rodovia não pavimentada"), kLinha,
        {outline().esp(0.2).espac(1).mm({2.5, 0.6, 0.8, 0.6}).linha(Dupla)});
  b.add(QStringLiteral("Caminho / Carreador"), kLinha, {outline().esp(0.2).mm({1.5, 0.8})});
  b.add(QStringLiteral("Ferrovia"), kLinha,
        {outline().esp(0.25), outline().esp(0.2).espac(2.5).tam(1.4).linha(Ferrovia)});
  // Same cross marks as "Ferrovia" above; the dashed base stroke is what tells them apart.
  b.add(
      QStringLiteral("Ferrovia desativada ou em construção"), kLinha,
      {outline().esp(0.25).mm({1.5, 0.8}), outline().esp(0.2).espac(2.5).tam(1.4).linha(Ferrovia)});
  b.add(QStringLiteral("Via pavimentada"), kLinha, {outline().esp(0.15).espac(0.8).linha(Dupla)});
  b.add(QStringLiteral("Via sem pavimentação"), kLinha,
        {outline().esp(0.15).espac(0.8).mm({1.5, 0.6}).linha(Dupla)});
  b.add(QStringLiteral("Orla marítima"), kLinha, {outline().esp(0.25)});
  b.add(QStringLiteral("Curso d'água perene"), kLinha,
        {outline().esp(0.25), outline().esp(0.2).espac(15).linha(Setas)});
  b.add(QStringLiteral("Curso d'água intermitente"), kLinha,
        {outline().esp(0.2).mm({2, 0.6, 0.4, 0.6})});
  // Its layer equals that of "Via pavimentada", so the name is the one difference between the two.
  b.add(QStringLiteral("Canal"), kLinha, {outline().esp(0.15).espac(0.8).linha(Dupla)});
  b.add(QStringLiteral("Muro / Mureta / Gradil"), kLinha, {outline().esp(0.3)});
  b.add(QStringLiteral("Cerca de arame"), kLinha,
        {outline().esp(0.15), outline().esp(0.15).tam(1).linha(Cerca)});
  b.add(QStringLiteral("Cerca viva"), kLinha,
        {outline().esp(0.15), outline().esp(0.15).tam(1).linha(Circulos)});
  b.add(QStringLiteral("Linha de transmissão"), kLinha,
        {outline().esp(0.15).mm({1, 0.8}), outline().esp(0.15).tam(0.9).linha(PontosCheios)});
  b.add(QStringLiteral("Tubulação"), kLinha,
        {outline().esp(0.15), outline().esp(0.15).espac(6).tam(1.2).linha(TracosDuplos)});
  b.add(QStringLiteral("Curva de nível mestra"), kLinha, {outline().esp(0.3)});
  b.add(QStringLiteral("Curva de nível intermediária"), kLinha, {outline().esp(0.15)});
  b.add(QStringLiteral("Talude crista / pé"), kLinha,
        {outline().esp(0.15), outline().esp(0.15).espac(1.2).tam(1.4).linha(Talude)});
  b.add(QStringLiteral("Limite internacional"), kLinha, {outline().esp(0.6).mm({3, 1.5})});
  b.add(QStringLiteral("Limite estadual"), kLinha, {outline().esp(0.5).mm({3, 1, 1, 1})});
  b.add(QStringLiteral("Limite municipal"), kLinha, {outline().esp(0.4).mm({3, 0.8, 0.4, 0.8})});
  // Angle 0 replaces the default 45. The intermittent lake below has the same hatch and differs by
  // its dashed outline.
  b.add(QStringLiteral("Lago, lagoa, açude perene"), kArea,
        {hatch().esp(0.12).ang(0).espac(0.8), outline().esp(0.25)});
  b.add(QStringLiteral("Lago, lagoa, açude intermitente"), kArea,
        {hatch().esp(0.12).ang(0).espac(0.8), outline().esp(0.25).mm({1, 0.6})});
  // Neither flooded-area symbol has an outline layer, so the edge of the polygon gets no stroke of
  // its own.
  b.add(
      QStringLiteral("Alagado com vegetação"), kArea,
      {hatch().esp(0.15).ang(0).espac(1.2).mm({1.5, 1}), marks().espac(3.5).tam(1.8).marca(Brejo)});
  b.add(QStringLiteral("Alagado sem vegetação"), kArea,
        {hatch().esp(0.15).ang(0).espac(1.2).mm({1.5, 1})});
  b.add(QStringLiteral("Barragem / Represa"), kArea,
        {hatch().esp(0.12).ang(0).espac(0.6), outline().esp(0.3)});
  b.add(QStringLiteral("Edificação"), kArea, {hatch().esp(0.12).espac(0.8), outline().esp(0.25)});
  b.add(QStringLiteral("Cemitério"), kArea, {marks().tam(1.2).marca(CruzMais), outline().esp(0.2)});
  // Line decorations work on areas too, as an outline layer with a linha value set.
  b.add(QStringLiteral("Erosão"), kArea,
        {outline().esp(0.2), outline().esp(0.15).espac(2).tam(0.8).linha(Talude)});
  b.add(QStringLiteral("Orla de vegetação"), kArea,
        {outline().esp(0.2).tam(1.2).linha(Semicirculos), outline().esp(0.15)});
  // "Mineração", "Areia", "Afloramento rochoso" and "Jardim da praça" share this one dashed
  // outline and no fill, so they look alike and are told apart by name.
  b.add(QStringLiteral("Mineração"), kArea, {outline().esp(0.2).mm({1.2, 0.6})});
  b.add(QStringLiteral("Areia"), kArea, {outline().esp(0.2).mm({1.2, 0.6})});
  b.add(QStringLiteral("Afloramento rochoso"), kArea, {outline().esp(0.2).mm({1.2, 0.6})});
  b.add(QStringLiteral("Movimento de terra / Aterro / Lixão"), kArea,
        {outline().esp(0.2).mm({1.5, 0.6, 0.3, 0.6})});
  b.add(QStringLiteral("Jardim da praça"), kArea, {outline().esp(0.2).mm({1.2, 0.6})});
  return b.itens;
}

}  // namespace Simbologia
