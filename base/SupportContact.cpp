// The maker's support record and the rich text of its label: Marvendo's "Fale Conosco" and
// Lumbrasi's about box both give it.
#include "base/SupportContact.h"

#include <QUrl>

#include "base/MrvdMsg.h"
#include "base/TextContrast.h"

const ContatoSuporte& contatoSuporte() {
  static const ContatoSuporte c{
      QStringLiteral("[a definir: razão social]"), QStringLiteral("CNPJ [a definir]"),
      QStringLiteral("+55 00 00000-0000"),         QStringLiteral("suporte@exemplo.invalid"),
      QStringLiteral("[a definir: responsável]"),  QStringLiteral("[a definir: profissão]"),
      QStringLiteral("[a definir: registro]")};
  return c;
}

QString textoDoContato(const ContatoSuporte& c) {
  QString digitos;
  for (const QChar ch : c.telefone)
    if (ch.isDigit() && ch.unicode() < 128) digitos += ch;
  const QString assunto =
      QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Suporte Marvendo")));
  // The address goes into the link percent-encoded, so it cannot add parameters or a scheme.
  const QString email = QString::fromLatin1(QUrl::toPercentEncoding(c.email, "@.+-_"));
  const auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
  // The colours of the dark look, each moved as little as needed to be read in the theme in
  // force.
  QString html = QStringLiteral(
      "<div style='font-weight:bold;font-size:15px;color:#9fd3ff;'>%1</div>"
      "<div style='color:#8b95a1;margin-bottom:10px;'>%2</div>"
      "<p><b>WhatsApp / telefone:</b><br><a style='color:#4fc3f7;' "
      "href='https://wa.me/%3'>%4</a></p>"
      "<p><b>E-mail:</b><br><a style='color:#4fc3f7;' href='mailto:%5?subject=%6'>%7</a></p>"
      "<p><b>Responsável:</b> %8</p>"
      "<p style='color:#8b95a1;'>Clique no número para abrir o WhatsApp ou no e-mail para "
      "escrever. Ao "
      "pedir suporte, use o botão abaixo e cole os dados na mensagem.</p>");
  for (const char* c : {"#9fd3ff", "#8b95a1", "#4fc3f7"})
    html.replace(QLatin1String(c),
                 TextContrast::hint(QColor(QLatin1String(c)), MrvdMsg::darkTheme()));
  return html
      // One pass: the percent signs of the encoded values are never read as placeholders.
      .arg(esc(c.empresa), esc(c.cnpj), digitos, esc(c.telefone), email, assunto, esc(c.email),
           esc(c.responsavel + QStringLiteral(" — ") + c.profissao + QStringLiteral(" — ") +
               c.registro));
}
