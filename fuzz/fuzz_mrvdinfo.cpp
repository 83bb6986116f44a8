// Any bytes as an identification block file: the reader takes what it can, and what it
// gives writes and reads back unchanged.
#include <QJsonDocument>
#include <cstdlib>

#include "mainwindow/stamps/MrvdInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CadCanvas::PropertyInfoBlock b;
  if (!MrvdInfo::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &b))
    return 0;
  if (b.proprietarios.size() > MrvdInfo::kMaxOwners || b.layer != QStringLiteral("0")) std::abort();
  const QByteArray again = QJsonDocument(MrvdInfo::toJson(b)).toJson();
  CadCanvas::PropertyInfoBlock back;
  if (!MrvdInfo::parse(again, &back)) std::abort();
  if (MrvdInfo::toJson(back) != MrvdInfo::toJson(b)) std::abort();
  return 0;
}
