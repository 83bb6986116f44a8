#pragma once
// What the registry-request command builds from the drawing before its dialog opens.
#include <QStringList>
#include <vector>

#include "canvas/CadCanvas.h"
#include "documents/Requerimento.h"

// The party to notify for one boundary stretch: names, title and the address split at its
// postal code.
Requerimento::Notificado notificadoDoTrecho(const CadCanvas::ConfrontanteEntry& entry);
// "Requerimento CRI - <imóvel>.docx", reserved and control characters as "-", the base at
// most 100 characters.
QString nomeArquivoRequerimento(const QString& imovel);
// The request of the drawing for the closed ring `closed` (its last point repeats the
// first): block, technician settings, stored request, holders and parties; `pessoas` gets
// the block owners as "name|CPF/CNPJ".
Requerimento::Data requerimentoDoDesenho(CadCanvas* canvas, const std::vector<QPointF>& closed,
                                         QStringList* pessoas);
