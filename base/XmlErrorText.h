#pragma once
// A Portuguese sentence for the fault a QXmlStreamReader stopped at, with its line: Qt's own
// texts ("Start tag expected.") are English and name no place in the file.
#include <QString>

class QXmlStreamReader;

namespace XmlErrorText {

// "o arquivo termina no meio do documento (está cortado?), na linha 12"; empty without error.
QString of(const QXmlStreamReader& reader);

}  // namespace XmlErrorText
