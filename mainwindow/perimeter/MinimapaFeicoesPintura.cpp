// The smart perimeter's map painted: background image, closed areas (the chosen one in
// magenta), feature objects, the three kinds of survey points, adjustment markers with their
// numbers, the background's status, the path being linked and the hints.
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <cmath>

#include "mainwindow/perimeter/MinimapaFeicoes.h"

namespace {

// Paints the whole widget from back to front, reading the lists and flags of the map and
// converting drawing points with `tela` on each repaint. Work that grows with the data is grouped:
// outlines and marker stretches share paths, while long point lists and label discs are stamped
// from small pictures made by `carimbo`. The only member that painting changes is `numeros_`, the
// cache of label texts. Later layers cover earlier ones, so the order of the blocks matters.
QPen caneta(const QColor& cor, double largura, Qt::PenStyle estilo = Qt::SolidLine,
            Qt::PenCapStyle ponta = Qt::SquareCap) {
  QPen p(cor, largura, estilo, ponta, Qt::BevelJoin);
  return p;
}

// Above this many points of one kind, each is stamped from one prepared picture instead of
// being rasterised on its own: a survey holds a hundred thousand.
constexpr qsizetype kCarimbarAcima = 2000;

// One mark painted once into a premultiplied picture, with its centre at `meio` pixels.
QImage carimbo(double dpr, const std::function<void(QPainter&, const QPointF&)>& desenhar,
               int meio) {
  // `desenhar` has to stay within `meio` of the centre, pen included, or the mark is cut off at
  // the picture's edge.
  const int lado = 2 * meio;
  QImage img(QSize(lado, lado) * dpr, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter opens, so that `desenhar` works in logical pixels: with `meio` 5 and a
  // ratio of 2, the picture holds 20 by 20 pixels but is drawn on as 10 by 10.
  img.setDevicePixelRatio(dpr);
  // A new QImage holds uninitialised pixels; without this they would show around the mark.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  desenhar(p, QPointF(meio, meio));
  return img;
}

}  // namespace

void MinimapaFeicoes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x16, 0x1b, 0x20));
  // The margin keeps marks whose centre lies just outside the widget but whose edge still reaches
  // into it.
  const QRectF visivel = QRectF(rect()).adjusted(-20, -20, 20, 20);

  if (sateliteLigado && !imagemFundo.isNull() && areaImagem.width() > 0 &&
      areaImagem.height() > 0) {
    // Save and restore keep the image's opacity from fading the layers painted after it.
    p.save();
    p.setOpacity(opacidadeImagem);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Built from the south-east and north-west corners, then normalised because `tela` flips y.
    // Placing the image by its own area keeps it aligned with the points while the user pans or
    // zooms, before a newer one arrives.
    const QRectF alvo = QRectF(tela(QPointF(areaImagem.x() + areaImagem.width(), areaImagem.y())),
                               tela(QPointF(areaImagem.x(), areaImagem.y() + areaImagem.height())))
                            .normalized();
    p.drawImage(alvo, imagemFundo);
    p.restore();
  }

  const auto poligono = [this](const QList<QPointF>& pontos) {
    QPolygonF q;
    q.reserve(pontos.size());
    for (const QPointF& x : pontos) q << tela(x);
    return q;
  };
  // The other areas' outlines in one path: one dashed stroke for all of them.
  QPainterPath outras;
  for (int i = 0; i < areasMapa.size(); ++i)
    if (i != areaEscolhida) outras.addPolygon(poligono(areasMapa[i]));
  if (!outras.isEmpty()) {
    p.setPen(caneta(QColor(255, 255, 255, 70), 1.0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outras);
  }
  // An index of -1, or one past a list that has since shrunk, highlights nothing, and all areas
  // are then drawn dashed above.
  if (areaEscolhida >= 0 && areaEscolhida < areasMapa.size()) {
    p.setPen(caneta(QColor(0xff, 0x00, 0xff), 2.2));
    p.setBrush(QColor(255, 0, 255, 55));
    p.drawPolygon(poligono(areasMapa[areaEscolhida]), Qt::OddEvenFill);
  }

  p.setBrush(Qt::NoBrush);
  for (const Feicoes::Objeto& o : objetosMapa) {
    p.setPen(o.eixo ? caneta(o.cor, 1.0, Qt::DashDotLine) : caneta(o.cor, 1.8));
    p.drawPolyline(poligono(o.pontos));
  }

  const qreal dpr = devicePixelRatioF();
  // Each kind of point: a circle, a filled square, a square outline.
  const auto pontos = [&](const QList<QPointF>& lista,
                          const std::function<void(QPainter&, const QPointF&)>& marca) {
    if (lista.size() <= kCarimbarAcima) {
      for (const QPointF& x : lista) {
        const QPointF c = tela(x);
        if (visivel.contains(c)) marca(p, c);
      }
      return;
    }
    // The marks below reach 3 pixels from their centre at most (2.5 plus half the pen), so 5
    // leaves room for antialiasing.
    const int meio = 5;
    const QImage img = carimbo(dpr, marca, meio);
    for (const QPointF& x : lista) {
      const QPointF c = tela(x);
      // Shifted by `meio` because the mark sits at the picture's middle, not at its corner.
      if (visivel.contains(c)) p.drawImage(QPointF(c.x() - meio, c.y() - meio), img);
    }
  };
  // Each mark sets its own pen and brush, since it runs either on the widget's painter or on the
  // new one inside `carimbo`.
  pontos(pontosComCodigo, [](QPainter& q, const QPointF& c) {
    q.setPen(caneta(QColor(0xe9, 0xed, 0xf2), 1));
    q.setBrush(QColor(0xe9, 0xed, 0xf2));
    q.drawEllipse(c, 2.2, 2.2);
  });
  pontos(pontosSemCodigoIncluidos, [](QPainter& q, const QPointF& c) {
    q.setPen(caneta(QColor(0xf5, 0xb0, 0x41), 1));
    q.setBrush(QColor(0xf5, 0xb0, 0x41));
    q.drawRect(QRectF(c.x() - 2.5, c.y() - 2.5, 5, 5));
  });
  pontos(pontosSemCodigoFora, [](QPainter& q, const QPointF& c) {
    q.setPen(caneta(QColor(245, 176, 65, 120), 1));
    q.setBrush(Qt::NoBrush);
    q.drawRect(QRectF(c.x() - 2.5, c.y() - 2.5, 5, 5));
  });

  // Markers: the highlighted one's halo, the stretches by colour and width (one path each),
  // then the numbered labels on top.
  struct Traco {
    QPainterPath caminho;
    QColor cor;
    double largura;
  };
  QList<Traco> tracos;
  struct Rotulo {
    QPointF centro;
    int cor;  // 0 pending trim, 1 pending extension, 2 confirmed, 3 refused
    int numero;
  };
  QList<Rotulo> rotulos;
  for (int i = 0; i < marcasAjuste.size(); ++i) {
    const MarcaAjuste& mk = marcasAjuste[i];
    // A stretch needs two points to have a direction for its label; shorter ones get neither line
    // nor number.
    if (mk.trecho.size() < 2) continue;
    QColor cor;
    // Refusal outranks the kind. A trimmed piece stays red whether pending or confirmed, so only
    // its label disc shows the confirmation; an extension turns from orange to green.
    if (mk.estado == 2)
      cor = QColor(160, 160, 160);
    else if (!mk.alongado)
      cor = QColor(0xff, 0x6b, 0x6b);
    else
      cor = mk.estado == 1 ? QColor(0x7c, 0xfc, 0x00) : QColor(0xff, 0xa7, 0x26);
    const QPolygonF trecho = poligono(mk.trecho);
    // Drawn inside the loop, while the stretches wait in `tracos`, so the halo lies beneath every
    // one of them.
    if (i == ajusteDestacado) {
      p.setBrush(Qt::NoBrush);
      p.setPen(caneta(QColor(255, 224, 102, 170), 10, Qt::SolidLine, Qt::RoundCap));
      p.drawPolyline(trecho);
    }
    const double largura = mk.estado == 2 ? 1.4 : 3.4;
    // The list holds at most four entries, so a linear search is enough. Comparing widths with ==
    // works because both come from the same two literals.
    auto it = std::find_if(tracos.begin(), tracos.end(),
                           [&](const Traco& t) { return t.cor == cor && t.largura == largura; });
    if (it == tracos.end()) it = tracos.insert(tracos.end(), Traco{QPainterPath(), cor, largura});
    it->caminho.addPolygon(trecho);
    const QPointF a = trecho.first(), b = trecho.last(), d = b - a;
    const double L = std::hypot(d.x(), d.y());
    // A local in widget pixels, not the view's centre. The label sits 14 pixels off the middle of
    // the line from first to last point: ends at (0, 0) and (30, 40) give (15, 20) + (-40, 30) /
    // 50 * 14 = (3.8, 28.4). When the ends coincide there is no normal, and it goes 14 pixels up.
    const QPointF centro =
        L > 1e-6 ? (a + b) / 2 + QPointF(-d.y(), d.x()) / L * 14.0 : (a + b) / 2 + QPointF(0, -14);
    rotulos.append({centro,
                    mk.estado == 2   ? 3
                    : mk.estado == 1 ? 2
                    : mk.alongado    ? 1
                                     : 0,
                    mk.numero});
  }
  p.setBrush(Qt::NoBrush);
  for (const Traco& t : tracos) {
    // Flat caps keep the gaps open; square ones would lengthen each dash by half the pen width at
    // both ends.
    p.setPen(caneta(t.cor, t.largura, Qt::DashLine, Qt::FlatCap));
    p.drawPath(t.caminho);
  }
  if (!rotulos.isEmpty()) {
    // Indexed by Rotulo::cor, so the order must match the codes listed there.
    const QColor fundos[4] = {QColor(0xc6, 0x28, 0x28), QColor(0xb7, 0x79, 0x1f),
                              QColor(0x2e, 0x7d, 0x32), QColor(110, 110, 110)};
    QFont negrito = p.font();
    negrito.setWeight(QFont::Bold);
    negrito.setPointSizeF(8);
    p.setFont(negrito);
    // Each colour's disc painted once and stamped at every label.
    const qreal dprRotulo = devicePixelRatioF();
    // All discs are stamped before the first number is drawn, so where labels overlap no disc
    // hides a number.
    for (int k = 0; k < 4; ++k) {
      const QImage disco = carimbo(
          dprRotulo,
          [&](QPainter& q, const QPointF& c) {
            q.setPen(Qt::NoPen);
            q.setBrush(fundos[k]);
            q.drawEllipse(c, 8.5, 8.5);
          },
          10);
      for (const Rotulo& r : rotulos)
        if (r.cor == k) p.drawImage(r.centro - QPointF(10, 10), disco);
    }
    p.setPen(Qt::white);
    for (const Rotulo& r : rotulos) {
      QStaticText& texto = numeros_[r.numero];
      // Indexing creates a missing entry with empty text, which marks a number not yet laid out.
      // Entries are keyed by the number itself, so they stay right when the markers change.
      if (texto.text().isEmpty()) {
        texto.setText(QString::number(r.numero));
        texto.setTextFormat(Qt::PlainText);
        texto.prepare(p.transform(), negrito);
      }
      const QSizeF t = texto.size();
      p.drawStaticText(r.centro - QPointF(t.width() / 2, t.height() / 2), texto);
    }
  }

  // The labels may have left the painter in bold 8 point; the texts below use the widget's own
  // font.
  p.setFont(font());
  if (sateliteLigado) {
    const QRectF caixa = QRectF(rect()).adjusted(8, 6, -8, -4);
    const QString erro = QStringLiteral("imagem: ") + avisoImagem.left(90);
    // A message takes precedence over the loading text; recarregarImagem clears the old one first,
    // so it does not hide a new request's progress.
    if (carregandoImagem && avisoImagem.isEmpty()) {
      p.setPen(QColor(0xe9, 0xed, 0xf2));
      p.drawText(caixa, Qt::AlignTop | Qt::AlignLeft, QStringLiteral("carregando imagem…"));
    } else if (!avisoImagem.isEmpty()) {
      p.setPen(QColor(0xff, 0x8a, 0x80));
      p.drawText(caixa, Qt::AlignTop | Qt::AlignLeft, erro);
    }
  }

  if (modoLigacao) {
    const QPen tracejada = caneta(QColor(0xff, 0xe0, 0x66), 2, Qt::DashLine);
    p.setPen(tracejada);
    p.setBrush(Qt::NoBrush);
    if (caminhoLigacao.size() >= 2) p.drawPolyline(poligono(caminhoLigacao));
    // `posicaoMouse` keeps its last value after the mouse leaves, so `mouseSobre` decides whether
    // a candidate may be shown.
    const int alvo = mouseSobre ? candidatoSobMouse() : -1;
    // Previews the next segment, from the last linked point to the candidate under the mouse.
    if (alvo >= 0 && !caminhoLigacao.isEmpty())
      p.drawLine(tela(caminhoLigacao.last()), tela(candidatosLigacao[alvo]));
    p.setPen(caneta(QColor(0xff, 0xe0, 0x66), 1.4));
    for (const QPointF& x : caminhoLigacao) p.drawEllipse(tela(x), 4.0, 4.0);
    if (alvo >= 0) {
      p.setPen(caneta(QColor(0xff, 0xe0, 0x66), 2));
      p.drawEllipse(tela(candidatosLigacao[alvo]), 7.0, 7.0);
    }
  }

  const QRectF rodape = QRectF(rect()).adjusted(8, 4, -8, -4);
  p.setPen(QColor(255, 255, 255, 140));
  p.drawText(rodape, Qt::AlignBottom | Qt::AlignLeft,
             modoLigacao ? QStringLiteral("Ligar Pontos: clique nos pontos em ordem · Enter/botão "
                                          "direito: termina · clique no 1º ponto: fecha · "
                                          "Backspace: desfaz · Esc: cancela")
                         : QStringLiteral("clique numa área para escolher o perímetro · roda: zoom "
                                          "· botão do meio: mover"));
  if (mouseSobre) {
    // Brazilian format whatever the system's locale: 1234.5 reads 1.234,50.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    p.setPen(QColor(0xe9, 0xed, 0xf2));
    p.drawText(
        rodape, Qt::AlignTop | Qt::AlignRight,
        QStringLiteral("E %1 · N %2")
            .arg(br.toString(posicaoMouse.x(), 'f', 2), br.toString(posicaoMouse.y(), 'f', 2)));
  }
}
