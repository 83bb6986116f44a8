// The reader's error kind in words, and where it stopped.
#include "base/XmlErrorText.h"

#include <QXmlStreamReader>

namespace XmlErrorText {

// The switch only picks the sentence; the line is added once at the end. NoError leaves early, so
// a reader without a fault yields a null string and no line number.
QString of(const QXmlStreamReader& r) {
  QString what;
  switch (r.error()) {
    case QXmlStreamReader::NoError:
      return QString();
    case QXmlStreamReader::PrematureEndOfDocumentError:
      what = QStringLiteral("o arquivo termina no meio do documento (está cortado?)");
      break;
    case QXmlStreamReader::NotWellFormedError:
      what = QStringLiteral("o texto não é XML bem formado");
      break;
    case QXmlStreamReader::UnexpectedElementError:
      what = QStringLiteral("há um elemento fora do lugar");
      break;
    case QXmlStreamReader::CustomError:
      what = QStringLiteral("o conteúdo não é o esperado");
      break;
  }
  // The sentences hold no % sign, so the second arg can only fill %2.
  return QStringLiteral("%1, na linha %2").arg(what).arg(r.lineNumber());
}

}  // namespace XmlErrorText
