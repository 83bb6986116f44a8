// Column roles: the keyword table of column names, the fixed-solution test and the
// automatic mapping from names or, without a header, from the first row's values.
#include <QHash>

#include "points/ImportPontosCelulas.h"

namespace ImportPontos {
namespace {

// Decomposed, lower case, letters and digits only: "Descrição" gives "descricao".
QString normal(const QString& text) {
  // Form D splits "ç" into "c" plus a combining cedilla, so dropping the mark below leaves the
  // plain letter. "Coord. X" comes out as "coordx".
  const QString d = text.normalized(QString::NormalizationForm_D).toLower();
  QString out;
  out.reserve(d.size());
  for (QChar c : d) {
    const ushort u = c.unicode();
    if (u < 0x80) {
      if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) out += c;
    } else if (c.isLetter() || c.isNumber()) {
      // Letters outside ASCII stay, which lets the "σx" keys match. Combining marks are neither
      // letters nor numbers, so they fall out here.
      out += c;
    }
  }
  return out;
}

const QHash<QString, Papel>& tabela() {
  // Built once, on the first call, and only read afterwards.
  static const QHash<QString, Papel> t = [] {
    QHash<QString, Papel> h;
    // Keys must be written as normal() would leave them, because only the looked-up text is
    // normalized: a key with an accent, a capital or a space would never match. A word listed
    // under two roles would keep the one added last.
    const auto add = [&](Papel p, std::initializer_list<const char16_t*> keys) {
      for (const char16_t* k : keys) h.insert(QString::fromUtf16(k), p);
    };
    add(Nome, {u"name", u"nome", u"ponto", u"point", u"pointname", u"pointid", u"pt", u"id",
               u"nomedoponto", u"vertice", u"estacao", u"station"});
    add(Este, {u"easting", u"este", u"e", u"x", u"coordx", u"coordenadax", u"leste", u"east",
               u"utme", u"utmx", u"ex"});
    add(Norte, {u"northing", u"norte", u"n", u"y", u"coordy", u"coordenaday", u"north", u"utmn",
                u"utmy", u"ny"});
    add(Cota,
        {u"elevation", u"cota", u"altitude", u"alt", u"h", u"z", u"elev", u"coordz", u"coordenadaz",
         u"altitudeortometrica", u"cotaortometrica", u"orthometricheight", u"height"});
    add(SigmaX,
        {u"eastingrms",       u"sigmax",  u"sx",        u"σx",        u"sigmae",  u"se",
         u"desvioe",          u"desviox", u"precisaoe", u"precisaox", u"eastrms", u"stdeasting",
         u"sdeasting",        u"sde",     u"sdx",       u"rmse",      u"rmsx",    u"eastingsd",
         u"eastingprecision", u"hzprecx"});
    add(SigmaY, {u"northingrms", u"sigmay", u"sy", u"σy", u"sigman", u"sn", u"desvion", u"desvioy",
                 u"precisaon", u"precisaoy", u"northrms", u"stdnorthing", u"sdnorthing", u"sdn",
                 u"sdy", u"rmsn", u"rmsy", u"northingsd", u"northingprecision"});
    add(SigmaZ,
        {u"elevationrms", u"sigmaz",    u"sz",           u"σz",          u"sigmah",
         u"sh",           u"desvioz",   u"desvioh",      u"precisaoz",   u"precisaoh",
         u"elevrms",      u"heightrms", u"stdelevation", u"sdelevation", u"sdz",
         u"sdh",          u"rmsz",      u"rmsh",         u"elevationsd", u"verticalprecision",
         u"vrms"});
    add(Descricao, {u"code", u"codigo", u"description", u"descricao", u"desc", u"obs",
                    u"observacao", u"codedescription", u"feature", u"layer", u"camada"});
    add(Status, {u"solutionstatus", u"status", u"solucao", u"solution", u"solutiontype", u"fixtype",
                 u"tiposolucao", u"statusdasolucao"});
    add(Latitude, {u"latitude", u"lat"});
    add(Longitude, {u"longitude", u"lon", u"long", u"lng"});
    return h;
  }();
  return t;
}

Papel papelDoNome(const QString& name) {
  // The whole normalized name has to equal a key: "Z." finds "z", while "Zona" finds nothing and
  // gives Ignorar.
  return tabela().value(normal(name), Ignorar);
}

// Receivers and total stations write point number, E, N: the second and third cells of a
// three-column row are one UTM easting and one northing, in either order.
bool utmPair(const Celulas& c, Convencao conv) {
  // The caller has already checked that there are three columns. Only the first row is tested, and
  // both cells must parse.
  double a = 0, b = 0;
  if (!numero(c.vista(0, 1), c.latin1, conv, &a) || !numero(c.vista(0, 2), c.latin1, conv, &b))
    return false;
  // The two ranges do not overlap, so a value is never both. 500000 with 7400000 passes in either
  // order; 30 with 5 fails, which keeps a small local "12, 30, 5" from being read as a numbered
  // point.
  const auto easting = [](double v) { return v >= 100000 && v < 1000000; };
  const auto northing = [](double v) { return v >= 1000000 && v <= 10000000; };
  return (easting(a) && northing(b)) || (northing(a) && easting(b));
}

}  // namespace

QString nomePapel(Papel p) {
  // There is no default case, so compilers that check enum switches can point out a role added
  // without a name. The empty string after the switch covers values outside the enum.
  switch (p) {
    case Ignorar:
      return QStringLiteral("Ignorar");
    case Nome:
      return QStringLiteral("Nome");
    case Este:
      return QStringLiteral("Este (X)");
    case Norte:
      return QStringLiteral("Norte (Y)");
    case Cota:
      return QStringLiteral("Cota (Z)");
    case SigmaX:
      return QStringLiteral("Sigma X");
    case SigmaY:
      return QStringLiteral("Sigma Y");
    case SigmaZ:
      return QStringLiteral("Sigma Z");
    case Descricao:
      return QStringLiteral("Descrição");
    case Status:
      return QStringLiteral("Status (FIX)");
    case Latitude:
      return QStringLiteral("Latitude");
    case Longitude:
      return QStringLiteral("Longitude");
  }
  return QString();
}

std::vector<Papel> todosPapeis() {
  // Kept by hand: a role added to the enum shows up here only when it is added to this list too.
  // Ignorar closes the list.
  return {Nome,   Este,      Norte,  Cota,     SigmaX,    SigmaY,
          SigmaZ, Descricao, Status, Latitude, Longitude, Ignorar};
}

bool papelPadrao(Papel p) {
  // Relies on the enum order: a role inserted between Nome and SigmaZ becomes standard, and
  // mapearAuto then applies it without being asked.
  return p >= Nome && p <= SigmaZ;
}

bool statusFixo(const QString& status) {
  const QString k = normal(status);
  // A blank status counts as fixed, so points with no recorded solution are not taken for bad
  // ones. The match is on the whole text: "RTK Fix" passes as "rtkfix", "Float" does not.
  return k.isEmpty() || k == QLatin1String("fix") || k == QLatin1String("fixed") ||
         k == QLatin1String("fixo") || k == QLatin1String("rtkfix") ||
         k == QLatin1String("rtkfixed") || k == QLatin1String("fixa") || k == QLatin1String("4");
}

int colunaStatus(const Tabela& t) {
  // Without a header there is no status column, since this role is never guessed from cell values.
  // With several matching headers the leftmost wins.
  if (!t.comCabecalho) return -1;
  for (int i = 0; i < t.cabecalho.size(); ++i)
    if (papelDoNome(t.cabecalho[i]) == Status) return i;
  return -1;
}

Mapeamento mapearAuto(const Tabela& t) {
  Mapeamento m;
  const int cols = t.colunas;
  // Both vectors get one entry per column, so a column number indexes either. detectados keeps all
  // that was recognized; papeis holds the part that is applied by default.
  m.detectados.assign(size_t(std::max(cols, 0)), Ignorar);
  m.papeis.assign(size_t(std::max(cols, 0)), Ignorar);
  if (cols <= 0) return m;
  if (t.comCabecalho) {
    std::vector<bool> taken(12, false);
    // The header may be shorter or longer than the rows: columns past it stay Ignorar, and surplus
    // names are not read.
    for (int i = 0; i < cols && i < t.cabecalho.size(); ++i) {
      const Papel p = papelDoNome(t.cabecalho[i]);
      // Each role goes to the first column that claims it. With headers "E, N, X" the third column
      // stays Ignorar, because "E" already took Este.
      if (p != Ignorar && !taken[p]) {
        m.detectados[size_t(i)] = p;
        taken[p] = true;
      }
    }
  } else if (!t.linhas.empty()) {
    const Celulas& c = *t.linhas.celulas();
    const auto num = [&](size_t r, int col, double* v) {
      return numero(c.vista(r, col), c.latin1, t.convencao, v);
    };
    int nameCol = -1;
    const size_t probe = std::min<size_t>(30, c.linhas);
    int notNumber = 0;
    for (size_t r = 0; r < probe; ++r)
      if (!num(r, 0, nullptr)) ++notNumber;
    double v0 = 0;
    // At least half of the probed cells not being numbers marks a name column: 15 of 30 is enough,
    // 14 is not.
    if (2 * notNumber >= int(probe)) {
      nameCol = 0;
    } else if (num(0, 0, &v0) && std::abs(v0) < 100000 && v0 == std::floor(v0) &&
               (cols > 3 || (cols == 3 && utmPair(c, t.convencao)))) {
      // A small whole number in front is taken as a point number, as in "1, 500000, 7400000,
      // 812.3". With just three columns it could as well be a coordinate, so utmPair must confirm
      // the other two.
      nameCol = 0;
    }
    if (nameCol == 0) m.detectados[0] = Nome;
    if (!(nameCol == 0 && cols == 1)) {
      std::vector<int> numeric;
      std::vector<double> values;
      // Only the first row is read from here on. numeric and values run in step: the same index
      // gives a column and its value there.
      for (int col = nameCol + 1; col < cols; ++col) {
        double v = 0;
        if (num(0, col, &v)) {
          numeric.push_back(col);
          values.push_back(v);
        }
      }
      if (numeric.size() >= 2) {
        // Easting comes first only when the magnitudes show it: 500000 then 7400000 gives Este,
        // Norte. In every other case, such as 10 then 20, the first number is taken as the
        // northing.
        const bool eastFirst = std::abs(values[1]) >= 1000000 && std::abs(values[0]) < 1000000;
        m.detectados[size_t(numeric[0])] = eastFirst ? Este : Norte;
        m.detectados[size_t(numeric[1])] = eastFirst ? Norte : Este;
      }
      if (numeric.size() >= 3) m.detectados[size_t(numeric[2])] = Cota;
      const Papel sigmas[] = {SigmaX, SigmaY, SigmaZ};
      // Each candidate is judged alone and keeps its position: 0.01, 120, 0.02 after the height
      // give SigmaX, nothing, SigmaZ.
      for (size_t k = 3; k < 6 && k < numeric.size(); ++k)
        if (std::abs(values[k]) < 50) m.detectados[size_t(numeric[k])] = sigmas[k - 3];
      for (int col = nameCol + 1; col < cols; ++col) {
        if (m.detectados[size_t(col)] != Ignorar) continue;
        const Vista cell = c.vista(0, col);
        // The first non-empty text cell still without a role becomes the description, and the
        // search stops there. Surplus numeric columns stay Ignorar.
        if (cell.n > 0 && !num(0, col, nullptr)) {
          m.detectados[size_t(col)] = Descricao;
          break;
        }
      }
    }
  }
  bool planar = false;
  for (Papel p : m.detectados) planar |= p == Este || p == Norte;
  for (int i = 0; i < cols; ++i) {
    const Papel p = m.detectados[size_t(i)];
    // Description and status are reported in detectados but not applied. Latitude and longitude
    // are applied only when no easting or northing was found, so that one point never gets two
    // sources of position.
    if (papelPadrao(p) || (!planar && (p == Latitude || p == Longitude))) m.papeis[size_t(i)] = p;
  }
  return m;
}

}  // namespace ImportPontos
