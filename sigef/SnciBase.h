#pragma once
// The SNCI base (federal certification before SIGEF): one file per state, published on base
// file mirrors with a manifest of their SHA-256 digests; downloaded once, checked, written by
// atomic replacement, and read into property records around a rectangle, with the label and
// the details text of each.
#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QNetworkAccessManager;

namespace SnciBase {

// One property record.
struct Imovel {
  QString nomeArea;
  QString codigoImovel;
  QString numeroCertificacao;
  QString dataCertificacao;  // yyyyMMdd
  QString areaHa;            // decimal text with a point
  QString profissional;
  QString processo;
  QString sr;
  QRectF limites;                           // x west, y south, degrees
  std::vector<std::vector<QPointF>> aneis;  // longitude, latitude
};

// Origin and date of the published copy.
inline const QString kFonte = QStringLiteral("INCRA — SNCI (cópia de out/2026)");

// The bases folder (`SigefBase::cacheDirectory`).
QString pasta();
// That folder, "/snci_", the state code trimmed and lower-cased, ".mvsn".
QString arquivo(const QString& uf);
bool existe(const QString& uf);
// The mirrors, each ending in "/": MARVENDO_SNCI_URL, else the setting "Bases/snciUrl" of the
// default settings store, else the two built-in mirrors; ";" separates addresses.
QStringList urlsBase();
QString urlBase();

// Makes sure the state's file is on disk; the callback is called exactly once (at once when
// the file is there or there is no network).
void garantir(QNetworkAccessManager* net, const QString& uf,
              std::function<void(bool ok, const QString& message)> callback);

// The records of a file's bytes whose box meets the rectangle, in file order.
std::vector<Imovel> lerBytes(const QByteArray& bytes, const QRectF& rect, QString* error = nullptr,
                             int* count = nullptr);
// The same over the state's file on disk.
std::vector<Imovel> consultar(const QString& uf, const QRectF& rect, QString* error = nullptr);

// Up to three lines joined by "\n".
QString rotulo(const Imovel& imovel);
// "<b>label:</b> value" lines joined by "<br>", with the source last.
QString detalhesHtml(const Imovel& imovel);
// "yyyyMMdd" as "dd/MM/yyyy"; empty for anything else and for "00000000".
QString dataBr(const QString& date);

}  // namespace SnciBase
