#pragma once
// The maker's support contact shown by "Fale Conosco": one product-configuration record.
// The values below are placeholders, marked as such, until the product owner fills them.
// The dialog escapes every value and builds its links only from the digits of the phone
// and the address of the e-mail, so a value can never inject markup or another scheme.
#include <QString>

struct ContatoSuporte {
  QString empresa;
  QString cnpj;
  QString telefone;  // shown as written; the chat link takes only its digits
  QString email;
  QString responsavel;
  QString profissao;
  QString registro;
};

const ContatoSuporte& contatoSuporte();
// The rich text of the contact label, from the record above.
QString textoDoContato(const ContatoSuporte& c);
