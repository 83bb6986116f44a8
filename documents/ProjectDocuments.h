#pragma once
// What the document commands share: the folder each project's documents were last saved
// in, the property data typed for a drawing without an identification block, the
// technician as the documents remember him, the bare INCRA credential code, and the month
// names of the signature dates.
#include <QJsonObject>
#include <QString>
#include <QStringList>

// "PastaDocumentosPorProjeto/" and the SHA-1 of the project's identity: its file path in
// normal form, or its name while it was never saved.
QString projectDocumentsKey(const QString& filePath, const QString& drawingName);
// The remembered folder when it still exists, else the desktop.
QString projectDocumentsFolder(const QString& filePath, const QString& drawingName);
// Remembers the folder of `outputFile`; an empty file changes nothing.
void setProjectDocumentsFolder(const QString& filePath, const QString& drawingName,
                               const QString& outputFile);
// The last run of 3 or 4 ASCII letters or digits standing alone, upper-cased; the trimmed
// text when there is none or it is the whole text.
QString codigoIncraLimpo(const QString& text);

// The property as the memorial, the letters and the request describe it. Typed for a drawing
// whose identification block is blank, it is kept in the drawing (its JSON form below) so
// the next document offers it again.
struct DadosDoImovel {
  QString imovel, proprietario, matricula, municipioComarca, bairro, cep, ccir, estado;
};
QJsonObject dadosDoImovelJson(const DadosDoImovel& dados);
// Members that are not texts are left blank.
DadosDoImovel dadosDoImovelDeJson(const QJsonObject& object);
// `lembrados` with every non-blank field of `typed` over it: what is typed blank never
// replaces what was typed before.
DadosDoImovel juntarDadosDoImovel(const DadosDoImovel& lembrados, const DadosDoImovel& typed);
// Each field of `block` when it holds one, else the remembered one.
DadosDoImovel completarDadosDoImovel(const DadosDoImovel& block, const DadosDoImovel& lembrados);

// The technician of the documents: the letters' and the request's settings
// ("Profissional/titulo", "/nome", "/crea", "/codigoIncra") and, where those are blank, what
// the memorial's credential lines ("Profissional/credenciais") name.
struct Profissional {
  QString titulo, nome, crea, codigoIncra;
};
Profissional profissionalLembrado();
// The title, CREA and INCRA code named in credential lines such as "Engenheiro Agrimensor -
// CREA: 1234567890/D" and "Credenciado no INCRA - código T6AB"; blank where none is named.
Profissional profissionalDasCredenciais(const QString& lines);

// "janeiro" … "dezembro", for "%1 de %2 de %3".
const QStringList& mesesPortugues();
