#pragma once
// The property-document fixtures of tests/data/documents read into their records, and a
// letterhead JPEG made by PIL.
#include <QString>

#include "documents/Anuencia.h"
#include "documents/Memorial.h"
#include "documents/Requerimento.h"

namespace DocumentFixtures {

Memorial::Data memorial(const QString& fixtureName);
// One case of anuencias.json / requerimentos.json (the request through Requerimento::fromJson
// plus the fields its JSON form does not carry).
Anuencia::Data anuencia(const QString& caseName);
Requerimento::Data requerimento(const QString& caseName);
// A JPEG of 600 × 848 pixels in the colour 20,120,200 with a white frame; empty path on failure.
QString letterheadJpeg(const QString& folder);

}  // namespace DocumentFixtures
