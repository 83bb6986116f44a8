#pragma once
// The request to the land-registry office: its record and JSON form (kept in the drawing
// as "requerimentoCri"; its holders are the drawing's owners), its completeness checks,
// its Portuguese wording and its Word file.
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Requerimento {

struct Pessoa {
  QString nome, cpf, rg, nacionalidade, profissao, email, filiacao;
  bool feminino = false;
};

struct Detentor {
  int tipo = 0;  // 0 a person, 1 a company
  Pessoa titular;
  QString estadoCivil, regimeBens;
  int leiDivorcio = 0;  // 0 not cited, 1 before Lei 6.515/77, 2 under it
  Pessoa conjuge, representante;
  QString endereco;
  double percentual = 0.0;
  int condicao = 0;  // 0 proprietário, 1 nu-proprietário, 2 usufrutuário

  int pessoas() const;
  bool casado() const;
};

struct Notificado {
  QString titulo, nome, endereco, bairro, cepCidade;
};

enum Pedido { Retificacao = 0, SoAverbacao = 1 };

struct Data {
  QString aviso;
  QString oficialDe;
  QString imovel, matricula;
  Pedido pedido = Retificacao;
  QString textoPedido;
  QList<Detentor> detentores;
  QString rtTitulo, rtNome, rtCrea, rtCodigoIncra, rtEmail;
  QStringList rtCredenciais;
  QList<Notificado> confrontantes, outros;
  QString cidade, data, timbrado;
};

using Pares = QList<QPair<QString, bool>>;  // (text, bold)

QJsonObject toJson(const Data& data);
Data fromJson(const QJsonObject& object);
QJsonObject pessoaJson(const Pessoa& p);
Pessoa pessoaDeJson(const QJsonObject& object);

QStringList faltando(const Data& data);
QStringList faltandoDetentor(const Detentor& detentor);
double somaPercentual(const Data& data);
bool percentualFecha(const Data& data);
bool plural(const Data& data);

Pares abertura(const Data& data);
QString textoPadrao(Pedido pedido, bool plural);
QString condicaoTexto(int condicao, bool feminino, bool plural);
QString formatarPercentual(double percentual);
QString matriculaTexto(const QString& texto);

bool generateDocx(const QString& path, const Data& data, QString* error = nullptr);

}  // namespace Requerimento
