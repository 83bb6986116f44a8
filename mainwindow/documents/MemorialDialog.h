#pragma once
// "Gerar Memorial — dados do memorial descritivo": the property, place and date, technician,
// letterhead, output files and signature of one memorial run. The widgets are public: the
// run that follows the dialog reads them as the user left them.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "canvas/CadCanvas.h"
#include "pdf/PdfSignCrypto.h"

// What the drawing tells the dialog beyond its identification block: the area SIGEF
// certifies (m², in the local geodetic system; 0 when the table gives none), and the state
// and registration proposed when the block names none.
struct MemorialProposals {
  double sglAreaM2 = 0;
  QString estado = QStringLiteral("S.P.");
  QString matricula = QStringLiteral("Posse");
};

class MemorialDialog : public QDialog {
 public:
  // `owners` the names joined for "Proprietário(a):"; `area` m² and `perimeter` m of the table.
  MemorialDialog(const CadCanvas::PropertyInfoBlock& block, const QString& owners, double area,
                 double perimeter, const MemorialProposals& proposals, bool dark, QWidget* parent);

  // Whether the model of that id (the "Modelo:" item data) is one of the SIGEF models, which
  // state the area SIGEF certifies; the simple models state the plane area.
  static bool modeloSigef(int id);

  QComboBox* modelo = nullptr;
  QLineEdit *imovel = nullptr, *proprietario = nullptr, *matricula = nullptr, *municipio = nullptr,
            *cep = nullptr, *ccir = nullptr, *bairro = nullptr, *estado = nullptr, *area = nullptr,
            *perimetro = nullptr, *cidadeUf = nullptr, *data = nullptr, *responsavel = nullptr;
  QPlainTextEdit* credenciais = nullptr;
  QCheckBox* lembrar = nullptr;
  QLabel* timbradoLabel = nullptr;
  QPushButton *importarTimbrado = nullptr, *removerTimbrado = nullptr;
  QCheckBox *saidaDocx = nullptr, *saidaPdf = nullptr, *assinar = nullptr;
  QComboBox* certificado = nullptr;
  QButtonGroup* selo = nullptr;
  QWidget *blocoAssinatura = nullptr, *formAssinatura = nullptr;
  QLabel* dica = nullptr;

  // The areas the property's documents may state: the identification block's (which the
  // sheet's stamp shows; empty when it holds none), whether it is the table's UTM plane area,
  // and the SGL area of the table's vertices (empty when the table gives none).
  QString areaDoBloco, areaSgl;
  double areaSglM2 = 0;  // the figure behind areaSgl
  bool blocoNoPlanoUtm = false;
  // Accepted with an area other than the SGL one in a SIGEF model, the user's answer.
  bool areaDigitadaMantida = false;
  // The block's computed figures the perimeter no longer measures (empty when they hold), and
  // the perimeter's own as proposed in their place.
  QString areaSeguidaDoBloco, perimetroSeguidoDoBloco;
  QString areaAgora, perimetroAgora;
  // "área 53,2479 ha → 53,2105 ha; perímetro …" for each such figure the fields still write.
  QStringList figurasSeguidas() const;

  QString timbrado;  // letterhead path, empty for plain paper
  QString pfxPath;
  QList<PdfSignCrypto::Certificate> certificados;

  // The area rule of the "Área:" field: the block's total when it holds a digit other than
  // 0, else the table's area in hectares.
  static QString areaInicial(const QString& areaTotal, double areaM2);
  static QString perimetroInicial(const QString& perimetroBloco, double perimeterM);

  // The fields the chosen model writes that are blank, in the dialog's order.
  QList<QLineEdit*> camposEmBranco() const;

 private:
  void atualizarSaidas();
  void aceitar();
  // When `field` still shows `doBloco`, a figure typed in the block that differs from `agora`
  // (the perimeter's): asks which to write; false to go back to the dialog.
  bool perguntarFiguraDoBloco(QLineEdit* field, const QString& headline, const QString& doBloco,
                              const QString& agora);

  QString areaDigitadaDoBloco, perimetroDigitadoDoBloco;  // typed block figures that differ
};
