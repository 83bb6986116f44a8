#pragma once
// The identification block file (.mrvdinfo): a block's texts and owners as one indented
// UTF-8 JSON object, to reuse one property's data in another drawing. It carries no
// position or layer.
#include <QJsonObject>
#include <QString>

#include "canvas/CadCanvas.h"

namespace MrvdInfo {

// Keys in ascending order; an owner's `condicao` only when it is not 0.
QJsonObject toJson(const CadCanvas::PropertyInfoBlock& block);
// Missing keys and wrong types read as empty, false or 0 (position 0, 0, layer "0").
CadCanvas::PropertyInfoBlock fromJson(const QJsonObject& object);

// Writes the file whole or not at all (the old file stays); false with the reason.
bool write(const QString& path, const CadCanvas::PropertyInfoBlock& block,
           QString* error = nullptr);
// Reads a file. False with the reason, and the block untouched, when it cannot be opened, is
// over 16 MiB, is no JSON (cut, another kind of file), is no object naming at least one of the
// block's fields (a drawing) or lists more than 999 owners.
bool read(const QString& path, CadCanvas::PropertyInfoBlock* block, QString* error = nullptr);
// The same over bytes already read.
bool parse(const QByteArray& bytes, CadCanvas::PropertyInfoBlock* block, QString* error = nullptr);

// The proposed file name without extension: the trimmed property name (else
// "BlocoIdentificacao") with everything but letters, digits, "_", U+00C0-U+00FF, space
// and "-" replaced by "_".
QString baseName(const QString& imovel);

inline constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
inline constexpr int kMaxOwners = 999;

}  // namespace MrvdInfo
