#pragma once
// The typing forms of the identification block: documents and CCIR regrouped as digits
// are typed (the cursor stays after the same digit), the registry-office code, and the
// area and perimeter texts of a measured outline.
#include <QPointF>
#include <QString>
#include <vector>

class QLineEdit;

namespace CamposFormatados {

enum class Tipo { CpfCnpj, Ccir };

// The text regrouped: at most 14 digits, "000.000.000-00" below 12 digits and
// "00.000.000/0000-00" from 12 (documents), "000.000.000.000-00" (CCIR). `cursor`, when
// given, moves from after its k-th digit to after the k-th digit of the result.
QString formatar(const QString& text, Tipo tipo, int* cursor = nullptr);
// Regroups a field in place with its signals blocked, only when the text changes.
void formatarCampo(QLineEdit* field, Tipo tipo);
// "CPF/CNPJ:" without digits, "CPF nº:" below 12 digits, else "CNPJ nº:".
QString rotuloDocumento(const QString& text);
// Exactly six digits become "12.000-6"; any other text stays.
QString formatarCns(const QString& text);

// "1,0000ha | 10.000,00m²": hectares with four decimals and square metres with two.
QString areaTexto(double squareMetres);
// "400,00 m".
QString perimetroTexto(double metres);
// "plano UTM" when every vertex is a UTM position of the south convention; empty for local
// coordinates, which have no second (SGL) figure to be told from.
QString planoDoCalculo(const std::vector<QPointF>& vertices);

}  // namespace CamposFormatados
