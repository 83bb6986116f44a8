// The point import dialog's verdict: the points built again after every change, the check
// list, the summary, the import button and the plot of the points.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "base/NumeroBr.h"
#include "base/ZoneCheckUtm.h"
#include "mainwindow/points/ImportPontosDialog.h"

#include <algorithm>

namespace {

// The refusal of points that do not fit the drawing's zone. Read in `zona` they may fall in no
// place of the country at all (northings of the northern hemisphere read as southern ones lie
// near the pole): the place is named as it is, not as a zone of it, and where the same numbers
// read in the northern hemisphere lie in the country, that hemisphere's zone and place.
QString recusaForaDoDesenho(const QVector<QPointF>& posicoes, int zona, int fusoDesenho,
                            const ZoneCheck::Place& fora) {
  if (fora.zone == 0 || ZoneCheck::inCountry(fora.longitude, fora.latitude))
    return ZoneCheck::outsideZoneUtmText(fora, fusoDesenho);
  QString texto = ZoneCheck::outsideCountryText(fora);
  // The northern hemisphere's northings start at the equator, 10 000 km below the southern's.
  QVector<QPointF> norte = posicoes;
  for (QPointF& p : norte) p.ry() += 10000000.0;
  QPointF geo;
  if (ZoneCheck::fitsZoneUtm(norte, zona) && ZoneCheck::geographicOf(norte.front(), zona, &geo)) {
    texto += QStringLiteral(
                 " Lidos no hemisfério norte, os Nortes caem no fuso UTM %1N, a %2° N e %3° W.")
                 .arg(zona)
                 .arg(NumeroBr::texto(geo.y(), 3), NumeroBr::texto(-geo.x(), 3));
  }
  return texto;
}

// Above this many points the dots are blended by hand: a million antialiased ellipses take
// seconds, the masks a few tens of milliseconds.
constexpr size_t kPontosRapidos = 5000;
constexpr int kSub = 4;  // subpixel steps of a dot's centre

// Coverage (0-255) of a disc of radius `r` on the pixels around a centre that lies (fx, fy)
// quarter pixels right and below a pixel corner; 4 x 4 samples per pixel.
struct Mascaras {
  int meio = 0, lado = 0;
  std::vector<quint8> alfa;  // kSub * kSub masks of lado x lado
  // The covered pixels of each mask: (dx, dy, coverage), so a dot touches only those.
  struct Pixel {
    qint16 dx, dy;
    quint16 a;
  };
  std::vector<std::vector<Pixel>> cobertos;
  explicit Mascaras(double r) {
    meio = int(std::ceil(r)) + 1;
    lado = 2 * meio + 1;
    alfa.assign(size_t(kSub * kSub * lado * lado), 0);
    for (int fy = 0; fy < kSub; ++fy)
      for (int fx = 0; fx < kSub; ++fx) {
        quint8* m = &alfa[size_t((fy * kSub + fx) * lado * lado)];
        const double cx = meio + double(fx) / kSub, cy = meio + double(fy) / kSub;
        for (int y = 0; y < lado; ++y)
          for (int x = 0; x < lado; ++x) {
            int dentro = 0;
            for (int sy = 0; sy < 4; ++sy)
              for (int sx = 0; sx < 4; ++sx) {
                const double dx = x + (sx + 0.5) / 4 - cx, dy = y + (sy + 0.5) / 4 - cy;
                dentro += dx * dx + dy * dy <= r * r;
              }
            m[y * lado + x] = quint8((dentro * 255 + 8) / 16);
          }
      }
    cobertos.resize(size_t(kSub * kSub));
    for (int k = 0; k < kSub * kSub; ++k)
      for (int i = 0; i < lado * lado; ++i)
        if (const quint8 a = alfa[size_t(k * lado * lado + i)])
          cobertos[size_t(k)].push_back({qint16(i % lado), qint16(i / lado), a});
  }
  // Source-over of an opaque colour through the mask onto a premultiplied image.
  void pintar(QImage& img, double cx, double cy, QRgb cor) const {
    const double qx = std::floor(cx * kSub + 0.5) / kSub, qy = std::floor(cy * kSub + 0.5) / kSub;
    const int ix = int(std::floor(qx)), iy = int(std::floor(qy));
    const int fx = int((qx - ix) * kSub), fy = int((qy - iy) * kSub);
    const quint8* m = &alfa[size_t((fy * kSub + fx) * lado * lado)];
    const int x0 = ix - meio, y0 = iy - meio;
    if (x0 >= 0 && y0 >= 0 && x0 + lado <= img.width() && y0 + lado <= img.height()) {
      uchar* base = img.bits();  // no copy: the layer is not shared
      const qsizetype passo = img.bytesPerLine();
      for (const Pixel& px : cobertos[size_t(fy * kSub + fx)]) {
        QRgb& d = reinterpret_cast<QRgb*>(base + (y0 + px.dy) * passo)[x0 + px.dx];
        d = misturar(cor | 0xff000000u, px.a, d, 255 - px.a);
      }
      return;
    }
    for (int y = qMax(0, -y0); y < lado && y0 + y < img.height(); ++y) {
      QRgb* linha = reinterpret_cast<QRgb*>(img.scanLine(y0 + y));
      for (int x = qMax(0, -x0); x < lado && x0 + x < img.width(); ++x) {
        const uint a = m[y * lado + x];
        if (a) linha[x0 + x] = misturar(cor | 0xff000000u, a, linha[x0 + x], 255 - a);
      }
    }
  }
  // x * a / 255 + y * b / 255 on all four channels at once, two at a time.
  static QRgb misturar(uint x, uint a, uint y, uint b) {
    uint t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint u = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return t | u;
  }
};

QString bom(const QString& t) {
  return QStringLiteral("<span style='color:#5f9a2a'>✓ %1</span>").arg(t);
}
QString aviso(const QString& t) {
  return QStringLiteral("<span style='color:#d08a10'>! %1</span>").arg(t);
}
QString erro(const QString& t) {
  return QStringLiteral("<span style='color:#b3261e'>✗ %1</span>").arg(t);
}
// A UTM south position of Brazil's zones: Este 100,000 to 900,000 m, Norte 0 to 10,600,000 m.
bool dentroDoFuso(double e, double n) {
  return e >= 100000.0 && e <= 900000.0 && n >= 0.0 && n <= 10600000.0;
}

}  // namespace

std::vector<ImportPontos::Ponto> ImportPontosDialog::pontos() const {
  if (comboFlutuantes->currentIndex() != 1) return resultado.pontos;
  std::vector<ImportPontos::Ponto> fixos;
  fixos.reserve(resultado.pontos.size());
  for (const ImportPontos::Ponto& p : resultado.pontos)
    if (!p.flutuante) fixos.push_back(p);
  return fixos;
}

size_t ImportPontosDialog::entregarPontos(
    const std::function<void(ImportPontos::Ponto&)>& receber) {
  resultado = ImportPontos::Resultado();
  lidas.reset();
  const bool semFlutuantes = comboFlutuantes->currentIndex() == 1;
  size_t n = 0;
  ImportPontos::montar(tabela, papeisAtuais, fuso(), [&](ImportPontos::Ponto& p) {
    if (semFlutuantes && p.flutuante) return;
    ++n;
    receber(p);
  });
  return n;
}

void ImportPontosDialog::atualizar() {
  const int zona = fuso();
  // The last points go first: a large survey is not held twice.
  resultado = ImportPontos::Resultado();
  resultado = ImportPontos::montar(tabela, papeisAtuais, zona, lidas.get());
  // A preselected zone that the file does not give waits for the user's word.
  const bool sugerido = fusoSugerido > 0 && fusoArquivo == 0;
  const bool aConfirmar = sugerido && zona > 0 && !checkConfirmaFuso->isChecked();
  checkConfirmaFuso->setVisible(sugerido);
  // Points of another zone than a filled drawing's go into the drawing's zone; those that lie
  // outside its strip are refused with both zones named.
  const bool converte = fusoDesenho > 0 && zona > 0 && zona != fusoDesenho &&
                        resultado.erro.isEmpty() && !resultado.pontos.empty();
  QString foraDoDesenho;
  if (converte) {
    QVector<QPointF> posicoes;
    posicoes.reserve(qsizetype(resultado.pontos.size()));
    for (const ImportPontos::Ponto& p : resultado.pontos) posicoes.push_back(QPointF(p.e, p.n));
    ZoneCheck::Place fora;
    if (!ZoneCheck::carryToZone(posicoes, zona, fusoDesenho, &fora))
      foraDoDesenho = recusaForaDoDesenho(posicoes, zona, fusoDesenho, fora);
  }
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);

  QStringList linhas;
  if (!resultado.erro.isEmpty()) {
    linhas << QStringLiteral("<span style='color:#b3261e'><b>%1</b></span>")
                  .arg(resultado.erro.toHtmlEscaped());
  } else {
    if (resultado.trocados) {
      linhas << aviso(
          QStringLiteral("<b>Este e Norte parecem trocados</b> (o Este está com 7 dígitos) — "
                         "troque as duas colunas"));
    } else if (!resultado.pontos.empty()) {
      const ImportPontos::Ponto& p = resultado.pontos.front();
      const QString pos =
          QStringLiteral("(%1 / %2)").arg(br.toString(p.n, 'f', 0), br.toString(p.e, 'f', 0));
      // A check only for a position a UTM zone can hold.
      if (dentroDoFuso(p.e, p.n))
        linhas << bom(QStringLiteral("<b>Norte e Este na ordem certa</b> ") + pos);
      else
        linhas << erro(QStringLiteral("<b>Norte e Este fora de um fuso UTM</b> ") + pos +
                       QStringLiteral(" — Este de 100.000 a 900.000 m, Norte de 0 a 10.600.000 m"));
    }
    if (!resultado.foraDoFuso.isEmpty())
      linhas << erro(QStringLiteral("<b>%1</b>").arg(resultado.foraDoFuso.toHtmlEscaped()));
    if (fusoArquivo != 0)
      linhas << bom(QStringLiteral("Fuso lido do arquivo: <b>UTM %1S</b>").arg(fusoArquivo));
    else if (aConfirmar)
      linhas << aviso(QStringLiteral("<b>Fuso não lido do arquivo:</b> UTM %1S é o último usado "
                                     "— confira e marque \"Os pontos estão neste fuso\"")
                          .arg(zona));
    else if (fusoSugerido > 0 && zona > 0)
      linhas << bom(
          QStringLiteral("Fuso UTM %1S confirmado por você (o arquivo não diz o fuso)").arg(zona));
    if (converte && foraDoDesenho.isEmpty())
      linhas << aviso(QStringLiteral("<b>O desenho está em UTM %1S:</b> os pontos em UTM %2S serão "
                                     "convertidos para o fuso do desenho")
                          .arg(fusoDesenho)
                          .arg(zona));
    else if (converte)
      linhas << erro(QStringLiteral("<b>%1</b>").arg(foraDoDesenho.toHtmlEscaped()));
    linhas << bom(QStringLiteral("%1 ponto(s) válido(s) · %2 linha(s) ignorada(s)")
                      .arg(br.toString(qlonglong(resultado.pontos.size())),
                           br.toString(qlonglong(resultado.ignoradas))));
    if (resultado.recusadas > 0) {
      const QStringList primeiras = resultado.recusas.mid(0, 3);
      linhas << erro(QStringLiteral("%1 linha(s) recusada(s) por um número que não se lê: %2%3")
                         .arg(br.toString(resultado.recusadas))
                         .arg(primeiras.join(QStringLiteral("; ")).toHtmlEscaped(),
                              resultado.recusadas > 3 ? QStringLiteral("…") : QString()));
    }
    if (!resultado.semCoordenadas.isEmpty()) {
      const qsizetype sem = resultado.ignoradas - resultado.recusadas;
      const QStringList primeiras = resultado.semCoordenadas.mid(0, 3);
      linhas << aviso(QStringLiteral("%1 linha(s) sem coordenadas nas colunas escolhidas: %2%3")
                          .arg(br.toString(qlonglong(std::max<qsizetype>(sem, primeiras.size()))))
                          .arg(primeiras.join(QStringLiteral("; ")).toHtmlEscaped(),
                               sem > 3 ? QStringLiteral("…") : QString()));
    }
    if (resultado.naoFinitas > 0)
      linhas << aviso(QStringLiteral("%1 linha(s) recusada(s): cota ou sigma que não é um número "
                                     "finito (nan, inf ou grande demais)")
                          .arg(br.toString(resultado.naoFinitas)));
    if (tabela.cortadas > 0)
      linhas << aviso(
          QStringLiteral("%1 linha(s) ficaram de fora ou cortadas (arquivo largo ou grande demais)")
              .arg(br.toString(qlonglong(tabela.cortadas))));
    if (!resultado.repetidos.isEmpty()) {
      const QStringList primeiros = resultado.repetidos.mid(0, 4);
      linhas << aviso(QStringLiteral("%1 nome(s) repetido(s): %2%3")
                          .arg(br.toString(qlonglong(resultado.repetidos.size())))
                          .arg(primeiros.join(QStringLiteral(", ")).toHtmlEscaped(),
                               resultado.repetidos.size() > 4 ? QStringLiteral("…") : QString()));
    }
    if (resultado.flutuantes > 0) {
      QStringList primeiros;
      for (const ImportPontos::Ponto& p : resultado.pontos) {
        if (!p.flutuante) continue;
        primeiros << QStringLiteral("%1 (%2)").arg(p.nome, p.status);
        if (primeiros.size() == 4) break;
      }
      linhas << aviso(QStringLiteral("<b>%1 ponto(s) FLOAT</b> (não fixos): %2%3")
                          .arg(br.toString(qlonglong(resultado.flutuantes)))
                          .arg(primeiros.join(QStringLiteral(", ")).toHtmlEscaped(),
                               resultado.flutuantes > 4 ? QStringLiteral("…") : QString()));
    }
  }
  conferencia->setText(linhas.join(QStringLiteral("<br>")));

  rotuloFlutuantes->setVisible(resultado.flutuantes > 0);
  comboFlutuantes->setVisible(resultado.flutuantes > 0);

  bool temDescricao = false;
  for (size_t i = 0; i < papeisAtuais.size(); ++i)
    temDescricao =
        temDescricao || papeisAtuais[i] == ImportPontos::Descricao ||
        (i < mapeamento.detectados.size() && mapeamento.detectados[i] == ImportPontos::Descricao);
  const bool antes = ocupado;
  ocupado = true;
  radioPorDescricao->setEnabled(temDescricao);
  if (!temDescricao && radioPorDescricao->isChecked()) radioUmaCamada->setChecked(true);
  ocupado = antes;

  // Counted, not copied: a large survey holds a million points.
  int n = int(resultado.pontos.size());
  if (comboFlutuantes->currentIndex() == 1)
    for (const ImportPontos::Ponto& p : resultado.pontos) n -= p.flutuante;
  botaoImportar->setEnabled(resultado.erro.isEmpty() && resultado.foraDoFuso.isEmpty() &&
                            foraDoDesenho.isEmpty() && zona > 0 && n > 0 && !aConfirmar);
  botaoImportar->setText(QStringLiteral("Importar %1 ponto(s)").arg(br.toString(n)));
  if (!resultado.erro.isEmpty()) {
    resumo->setText(QStringLiteral("Falta escolher as colunas das coordenadas"));
  } else if (zona < 1) {
    resumo->setText(QStringLiteral(
        "<span style='color:#b06a00'>Escolha o fuso (Sistema) para importar</span>"));
  } else if (!resultado.foraDoFuso.isEmpty()) {
    resumo->setText(
        QStringLiteral("<span style='color:#b3261e'>Escolha o fuso em que os pontos "
                       "estão para importar</span>"));
  } else if (!foraDoDesenho.isEmpty()) {
    resumo->setText(
        QStringLiteral("<span style='color:#b3261e'>%1</span>").arg(foraDoDesenho.toHtmlEscaped()));
  } else if (aConfirmar) {
    resumo->setText(QStringLiteral(
        "<span style='color:#b06a00'>Confirme o fuso (Sistema) para importar: o arquivo não "
        "diz o fuso</span>"));
  } else {
    resumo->setText(QStringLiteral("Pronto para importar <b>%1 ponto(s)</b>%2")
                        .arg(br.toString(n),
                             resultado.flutuantes > 0
                                 ? QStringLiteral(" <span style='color:#b06a00'>(%1 FLOAT)</span>")
                                       .arg(br.toString(qlonglong(resultado.flutuantes)))
                                 : QString()));
  }
  previa->update();
}

void ImportPontosDialog::Previa::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x10140f));
  if (!fonte) return;
  const ImportPontos::Resultado& r = fonte();
  p.setPen(QColor(0xc9d6b8));
  QFont f = font();
  f.setPointSizeF(8);
  p.setFont(f);
  const QRect texto = rect().adjusted(8, 4, -8, -4);
  p.drawText(texto, Qt::AlignRight | Qt::AlignTop, QStringLiteral("N ↑"));
  if (r.pontos.empty()) {
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("sem pontos válidos"));
    return;
  }
  double minE = r.pontos.front().e, maxE = minE, minN = r.pontos.front().n, maxN = minN;
  for (const ImportPontos::Ponto& q : r.pontos) {
    minE = qMin(minE, q.e);
    maxE = qMax(maxE, q.e);
    minN = qMin(minN, q.n);
    maxN = qMax(maxN, q.n);
  }
  const double spanE = qMax(maxE - minE, 0.000001);
  const double spanN = qMax(maxN - minN, 0.000001);
  const size_t total = r.pontos.size();
  const double raio = total > 500 ? 1 : total > 50 ? 2 : 3.5;
  const double W = width(), H = height();
  const double s = qMin((H - 40) / spanN, (W - 28) / spanE);
  const double x0 = ((W - 28) - spanE * s) / 2 + 14;
  const double y0 = ((H - 40) - spanN * s) / 2 + 18;
  const QColor verde(0x9cc31f), laranja(0xf0a020);
  if (rapida && total > kPontosRapidos) {
    // Dots in device pixels on a transparent layer, drawn over the background at once.
    const qreal dpr = devicePixelRatioF();
    QImage camada((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    camada.fill(Qt::transparent);
    const Mascaras fixos(raio * dpr), flutuantes((raio + 1) * dpr);
    // Pixel i covers [i, i + 1), as for QPainter, so centres need no shift.
    for (const ImportPontos::Ponto& q : r.pontos) {
      const double cx = (x0 + (q.e - minE) * s) * dpr, cy = (y0 + (maxN - q.n) * s) * dpr;
      (q.flutuante ? flutuantes : fixos)
          .pintar(camada, cx, cy, q.flutuante ? laranja.rgb() : verde.rgb());
    }
    camada.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(0, 0), camada);
  } else {
    p.setPen(Qt::NoPen);
    for (const ImportPontos::Ponto& q : r.pontos) {
      const QPointF c(x0 + (q.e - minE) * s, y0 + (maxN - q.n) * s);
      p.setBrush(q.flutuante ? laranja : verde);
      const double rr = q.flutuante ? raio + 1 : raio;
      p.drawEllipse(c, rr, rr);
    }
  }
  p.setPen(QColor(0xc9d6b8));
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  p.drawText(texto, Qt::AlignLeft | Qt::AlignBottom,
             QStringLiteral("%1 pontos · %2 × %3 m")
                 .arg(br.toString(qlonglong(total)), br.toString(maxE - minE, 'f', 0),
                      br.toString(maxN - minN, 'f', 0)));
}
