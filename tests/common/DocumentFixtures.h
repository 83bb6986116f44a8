#pragma once
// The property-document fixtures of tests/data/documents read into their records, and a
// letterhead JPEG made by PIL.
#include <QString>

#include "documents/Memorial.h"

namespace DocumentFixtures {

Memorial::Data memorial(const QString& fixtureName);
// A JPEG of 600 × 848 pixels in the colour 20,120,200 with a white frame; empty path on failure.
QString letterheadJpeg(const QString& folder);

}  // namespace DocumentFixtures
