#pragma once
// The learned SIGEF identification memory and the text helpers of its fills.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace SigefAutofill {

struct Confrontante {
  QString cns;
  QString matricula;
  QString descritivo;
};

// One row of an exported SIGEF perimeter table.
struct LinhaExportada {
  QString vertice;
  QString metodo;
  QString tipoLimite;
  QString camada;
  QString confrontante;
  QString cns;
  QString matricula;
  QString descritivo;
};

// The identification values of that export.
struct IdentExportada {
  QString naturezaServico;
  QString tipoPessoa;
  QString nome;
  QString cpfCnpj;
  QString situacao;
  QString naturezaArea;
  QString cns;
  QString tipoIdentificacao;
  QString municipios;  // joined by semicolons
  QString lado;
};

// Holds CPF/CNPJ and names: personal data, never to be logged.
struct Memoria {
  QMap<QString, QString> nomePorCpf;
  QMap<QString, QString> cnsPorMunicipio;
  QMap<QString, Confrontante> confrontantes;
  QMap<QString, QString> metodoPorTipo;
  QMap<QString, QString> limitePorCamada;
  QMap<QString, QString> ultimos;

  // "sigef-memoria.json" beside the settings file, or MARVENDO_SIGEF_MEMORIA.
  static QString caminho();
  // An absent file is an empty memory. `unreadable`, when given, is set to whether the file
  // exists but could not be read or holds no memory object: learning from that empty memory
  // and saving would wipe what it held.
  static Memoria carregar(const QString& path = QString(), bool* unreadable = nullptr);
  // Atomic: the old file stays as it was unless the new one was written completely. The
  // reason of a failure goes to `error` when given.
  bool salvar(const QString& path = QString(), QString* error = nullptr) const;
  QJsonObject toJson() const;
  static Memoria fromJson(const QJsonObject& o);
  QString cpfDoNome(const QString& nome) const;
  QString nomeDoCpf(const QString& documento) const;
};

void aprender(Memoria& memoria, const std::vector<LinhaExportada>& linhas,
              const IdentExportada& ident);

QString chave(const QString& text);
QString digitos(const QString& text);
QString formatarDocumento(const QString& text);
QString tipoPessoaDoDocumento(const QString& documento);
QString tipoDoVertice(const QString& codigo);
QString limitePelaCamada(const QString& camada, const Memoria& memoria);

// The official entry of a municipality ("Nome-UF"), or empty when none or ambiguous.
QString municipioOficial(const QString& municipio, const QString& uf, const QStringList& lista);

}  // namespace SigefAutofill
