#pragma once
// The codes of a neighbour entry's kinds (`tipoPessoa`, `imovelTipo`, `divisaTipo`,
// `cursoTipo`, `cursoSentido`, `viaTipo`). The fields stay plain ints, as the drawing file
// and the neighbours exchange store them; a value outside a list reads as its 0 row.
namespace ConfrontanteKinds {
// `tipoPessoa`: "Física", "Jurídica".
enum TipoPessoa : int { Fisica = 0, Juridica = 1 };
// `imovelTipo`: "Matrícula", "Transcrição", "Posse".
enum ImovelTipo : int { Matricula = 0, Transcricao = 1, Posse = 2 };
// `divisaTipo`: "Comum", "Curso d'água", "Estrada/Rodovia".
enum DivisaTipo : int { Comum = 0, CursoDagua = 1, EstradaRodovia = 2 };
// `cursoTipo`: "córrego", "rio", "ribeirão".
enum CursoTipo : int { Corrego = 0, Rio = 1, Ribeirao = 2 };
// `cursoSentido`: "a jusante", "a montante".
enum CursoSentido : int { Jusante = 0, Montante = 1 };
// `viaTipo`: "Estrada Municipal", "Rodovia".
enum ViaTipo : int { EstradaMunicipal = 0, Rodovia = 1 };
}  // namespace ConfrontanteKinds
