/*
 * Defines the SIGEF lists as constants that are filled during static initialisation. The two code
 * lists pair a short code with a description, while the option lists are plain texts.
 * SigefCodeDelegate takes a list of the first kind, shows entries as "LA1 — Cerca" and stores just
 * "LA1", so the code is the data and the description is there for reading. C++ does not fix the
 * order of such initialisation across source files, so a static object elsewhere must not read
 * these lists while it is being built.
 */
#include "mainwindow/sigef/SigefCode.h"

// A namespace-scope const has internal linkage by default; the extern declaration in the included
// header is what makes these lists visible to other files. In a combo box filled from this list
// the entries keep the order written here. Renaming a code leaves cells that hold the old one
// without a matching entry, and the delegate then shows them as free text.
const QList<SigefCode> kMetodoPosicionamentoCodes = {
    {QStringLiteral("PG1"), QStringLiteral("Relativo estático")},
    {QStringLiteral("PG2"), QStringLiteral("Relativo estático-rápido")},
    {QStringLiteral("PG3"), QStringLiteral("Relativo semicinemático")},
    {QStringLiteral("PG4"), QStringLiteral("Relativo cinemático")},
    {QStringLiteral("PG5"), QStringLiteral("Relativo a partir do código C/A")},
    {QStringLiteral("PG6"), QStringLiteral("RTK convencional")},
    {QStringLiteral("PG7"), QStringLiteral("RTK em rede")},
    {QStringLiteral("PG8"), QStringLiteral("Differential GPS (DGPS)")},
    {QStringLiteral("PG9"), QStringLiteral("Posicionamento por Ponto Preciso")},
    {QStringLiteral("PT1"), QStringLiteral("Poligonação")},
    {QStringLiteral("PT2"), QStringLiteral("Triangulação")},
    {QStringLiteral("PT3"), QStringLiteral("Trilateração")},
    {QStringLiteral("PT4"), QStringLiteral("Triangulateração")},
    {QStringLiteral("PT5"), QStringLiteral("Irradiação")},
    {QStringLiteral("PT6"), QStringLiteral("Interseção linear")},
    {QStringLiteral("PT7"), QStringLiteral("Interseção angular")},
    {QStringLiteral("PT8"), QStringLiteral("Alinhamento")},
    {QStringLiteral("PA1"), QStringLiteral("Paralela")},
    {QStringLiteral("PA2"), QStringLiteral("Interseção de Retas")},
    {QStringLiteral("PS1"), QStringLiteral("Aerofotogrametria")},
    {QStringLiteral("PS2"), QStringLiteral("Radar aerotransportado")},
    {QStringLiteral("PS3"), QStringLiteral("Laser scanner aerotransportado")},
    {QStringLiteral("PS4"), QStringLiteral("Sensores orbitais")},
};

// The LA codes are the artificial limits and the LN codes the natural ones, as LA7 and LN6 spell
// out.
const QList<SigefCode> kTipoLimiteCodes = {
    {QStringLiteral("LA1"), QStringLiteral("Cerca")},
    {QStringLiteral("LA2"), QStringLiteral("Muro")},
    {QStringLiteral("LA3"), QStringLiteral("Estrada")},
    {QStringLiteral("LA4"), QStringLiteral("Vala")},
    {QStringLiteral("LA5"), QStringLiteral("Canal")},
    {QStringLiteral("LA6"), QStringLiteral("Linha ideal")},
    {QStringLiteral("LA7"), QStringLiteral("Limite artificial não tipificado")},
    {QStringLiteral("LN1"), QStringLiteral("Corpo d'água ou curso d'água")},
    {QStringLiteral("LN2"), QStringLiteral("Linha de cumeada")},
    {QStringLiteral("LN3"), QStringLiteral("Grota")},
    {QStringLiteral("LN4"), QStringLiteral("Crista de encosta")},
    {QStringLiteral("LN5"), QStringLiteral("Pé de encosta")},
    {QStringLiteral("LN6"), QStringLiteral("Limite natural não tipificado")},
};

// From here on an entry has no separate code: the text itself is the value, so a changed accent or
// capital makes it a different string in a Qt comparison.
const QStringList kNaturezaServicoOptions = {QStringLiteral("Contrato com Administração Pública"),
                                             QStringLiteral("Particular")};
const QStringList kTipoPessoaOptions = {QStringLiteral("Física"), QStringLiteral("Jurídica")};
const QStringList kSituacaoOptions = {QStringLiteral("Imóvel Registrado"),
                                      QStringLiteral("Área Titulada não Registrada"),
                                      QStringLiteral("Área não Titulada")};
// Kept in alphabetical order. "Particular" also stands in kNaturezaServicoOptions, but the two
// lists are independent.
const QStringList kNaturezaAreaOptions = {QStringLiteral("Assentamento"),
                                          QStringLiteral("Assentamento Parcela"),
                                          QStringLiteral("Estrada"),
                                          QStringLiteral("Ferrovia"),
                                          QStringLiteral("Floresta Pública"),
                                          QStringLiteral("Gleba Pública"),
                                          QStringLiteral("Particular"),
                                          QStringLiteral("Perímetro Urbano"),
                                          QStringLiteral("Terra Indígena"),
                                          QStringLiteral("Terreno de Marinha"),
                                          QStringLiteral("Terreno Marginal"),
                                          QStringLiteral("Território Quilombola"),
                                          QStringLiteral("Unidade de Conservação")};
// The colon is part of the value; a comparison with "Matrícula" alone fails.
const QStringList kTipoIdentificacaoOptions = {QStringLiteral("Matrícula:"),
                                               QStringLiteral("Transcrição:")};
const QStringList kLadoOptions = {QStringLiteral("Externo"), QStringLiteral("Interno")};
