#pragma once
// The four files of one SIGEF parcel (its three CSV exports and its memorial PDF), and the
// search for the others beside one file the user chose.
#include <QString>

struct SigefSiblingPaths {
  QString verticesCsv;
  QString limitesCsv;
  QString poligonoCsv;
  QString memorialPdf;
};

// `current` with its empty fields filled from the files of the chosen file's folder, in
// the folder's listing order: a name holding "vertice", "limite" or "poligono" (accents
// and case aside) and ending in ".csv", else any ".pdf" for the memorial. A field already
// set stays; one file fills one field at most; a missing folder changes nothing.
SigefSiblingPaths discoverSigefSiblings(const QString& chosen, SigefSiblingPaths current);
