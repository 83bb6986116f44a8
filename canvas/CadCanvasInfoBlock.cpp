// The texts of a title stamp follow the identification block: placeholder labels are
// tagged once with the field they show (their role) and rewritten at every change.
#include <QHash>
#include <QRegularExpression>

#include "canvas/CadCanvas.h"

namespace {
struct RoleRow {
  const char* role;
  const char* placeholder;
};

// Built once, on the first call, and shared afterwards. Step 2 of the sync compares a label's
// whole text with the second entry, so a label with an extra space or another spelling is not
// recognised. Owners above 3 have no row here; the patterns below cover them.
const std::vector<std::pair<QString, QString>>& infoRoleDetectionTable() {
  static const std::vector<std::pair<QString, QString>> table = [] {
    static const RoleRow rows[] = {{"tipoMapa", "MapaTipo01"},
                                   {"imovel", "Sem Denominação"},
                                   {"proprietario1_nome", "Proprietario01"},
                                   {"proprietario1_cpf", "1CPF nº"},
                                   {"proprietario2_nome", "Proprietario02"},
                                   {"proprietario2_cpf", "2CPF nº"},
                                   {"proprietario3_nome", "Proprietario03"},
                                   {"proprietario3_cpf", "3CPF nº"},
                                   {"municipioComarca", "Cidade01"},
                                   {"estado", "Estado01"},
                                   {"cep", "CEP01"},
                                   {"localizacao", "Localizacao01"},
                                   {"matricula", "Matricula01"},
                                   {"finalidade", "Finalidade01"},
                                   {"areaTotal", "Poli01"},
                                   {"perimetro", "Poli02"},
                                   {"areaTotal_rotulo", "Área Total:"},
                                   {"perimetro_rotulo", "Perímetro:"},
                                   {"escala", "1 / 1.000"},
                                   {"data", "Data01"},
                                   {"ccir", "CCIR01"}};
    std::vector<std::pair<QString, QString>> t;
    // Both columns hold UTF-8 bytes, and the accented placeholders match the label texts only when
    // decoded as such.
    for (const RoleRow& r : rows)
      t.emplace_back(QString::fromUtf8(r.role), QString::fromUtf8(r.placeholder));
    return t;
  }();
  return table;
}

// Exactly two digits, so the slot runs from 00 to 99, which stays within the slots that step 5 of
// the sync fills.
const QRegularExpression& reNome() {
  static const QRegularExpression re(QStringLiteral("^Proprietario(\\d{2})$"));
  return re;
}
// Takes any count of digits, so the number may be too large for an integer; the caller handles
// that case.
const QRegularExpression& reCpf() {
  static const QRegularExpression re(QStringLiteral("^(\\d+)CPF nº$"));
  return re;
}

const QString kNome1 = QStringLiteral("proprietario1_nome");
const QString kCpf1 = QStringLiteral("proprietario1_cpf");
const QString kCabecalho = QStringLiteral("proprietario1_nome_cabecalho");
const QString kPlaceholderNome1 = QStringLiteral("Proprietario01");
const QString kPlaceholderCpf1 = QStringLiteral("1CPF nº");
}  // namespace

// Steps 1 to 3 only assign roles, steps 4 and 5 work out the values, and step 6 writes them. The
// role has to be stored because the rewrite destroys the placeholder text: from then on a label is
// found by its role alone.
void CadCanvas::syncInfoBlockToTextLabels(const PropertyInfoBlock& block) {
  // No step adds or removes labels, so this count and the indices kept below stay valid to the
  // end.
  const std::size_t n = textLabels.size();
  QSet<QString> rolesInUse;
  for (std::size_t i = 0; i < n; ++i) {
    const QString& r = textLabels.at(i).infoRole;
    if (!r.isEmpty()) rolesInUse.insert(r);
  }

  // 1. A stamp may show the first owner twice (header and signature line): the one
  // nearer to the first owner's document line is the signature.
  if (n > 0 && !rolesInUse.contains(kCabecalho)) {
    // Candidates are untagged placeholders and also labels that already carry the plain name role,
    // so one of those can still become the header when a second one turns up.
    std::vector<std::size_t> candidates;
    long long anchor = -1, anchorPlaceholder = -1;
    for (std::size_t i = 0; i < n; ++i) {
      const TextLabel& t = textLabels.at(i);
      if ((t.infoRole.isEmpty() && t.text == kPlaceholderNome1) || t.infoRole == kNome1)
        candidates.push_back(i);
      // A document line that is already tagged wins over a bare placeholder. The placeholder has
      // to be looked for as well, because step 2, which tags it, has not run yet on a fresh stamp.
      if (anchor < 0 && t.infoRole == kCpf1) anchor = (long long)i;
      if (anchorPlaceholder < 0 && t.infoRole.isEmpty() && t.text == kPlaceholderCpf1)
        anchorPlaceholder = (long long)i;
    }
    if (anchor < 0) anchor = anchorPlaceholder;
    // A single name label needs no anchor: it is the plain name. With several and no anchor
    // nothing is decided here, and step 2 gives the plain role to the untagged ones if no label
    // has it yet.
    if (candidates.size() == 1) {
      textLabels[candidates.front()].infoRole = kNome1;
      rolesInUse.insert(kNome1);
    } else if (candidates.size() >= 2 && anchor >= 0) {
      const TextLabel& a = textLabels.at(std::size_t(anchor));
      std::size_t best = candidates.front();
      double bestD = 0;
      bool first = true;
      for (std::size_t c : candidates) {
        const TextLabel& t = textLabels.at(c);
        // Squared distance is enough for comparing. With the document line at (0, 0), names at (3,
        // 4) and (0, 30) give 25 and 900, so the first is the signature and the second the header.
        const double d = (t.x - a.x) * (t.x - a.x) + (t.y - a.y) * (t.y - a.y);
        // The strict comparison keeps the lowest index when two labels are equally far away.
        if (first || d < bestD) {
          best = c;
          bestD = d;
          first = false;
        }
      }
      // With three or more candidates, all but the nearest become headers.
      for (std::size_t c : candidates) textLabels[c].infoRole = (c == best) ? kNome1 : kCabecalho;
      rolesInUse.insert(kNome1);
      rolesInUse.insert(kCabecalho);
    }
  }

  // 2. Placeholders of the table, for roles no label has yet.
  for (const auto& row : infoRoleDetectionTable()) {
    // A role that some label already holds is closed: a later label with the same placeholder
    // keeps its text.
    if (rolesInUse.contains(row.first)) continue;
    // The role is marked as used only after the scan, so several untagged labels with the same
    // placeholder are all tagged and will show the same value.
    bool tagged = false;
    for (std::size_t i = 0; i < n; ++i) {
      const TextLabel& t = textLabels.at(i);
      if (t.infoRole.isEmpty() && t.text == row.second) {
        textLabels[i].infoRole = row.first;
        tagged = true;
      }
    }
    if (tagged) rolesInUse.insert(row.first);
  }

  // 3. Owners from the fourth on.
  for (std::size_t i = 0; i < n; ++i) {
    const TextLabel& t = textLabels.at(i);
    if (!t.infoRole.isEmpty()) continue;
    const QRegularExpressionMatch mn = reNome().match(t.text);
    if (mn.hasMatch()) {
      // "Proprietario04" gives 4 and the role proprietario4_nome, without the leading zero, as
      // step 5 spells its keys. Slots 1 to 3 belong to the table and are left alone here.
      const int k = mn.captured(1).toInt();
      if (k > 3) textLabels[i].infoRole = QStringLiteral("proprietario%1_nome").arg(k);
      continue;
    }
    const QRegularExpressionMatch mc = reCpf().match(t.text);
    if (mc.hasMatch()) {
      bool ok = false;
      // "12CPF nº" gives proprietario12_cpf, and "007CPF nº" gives proprietario7_cpf because the
      // number drops its zeros. A conversion that overflows clears ok, and the digits themselves
      // then go into the role.
      const qlonglong k = mc.captured(1).toLongLong(&ok);
      // Digits beyond the range of a number still name a slot above 3.
      if (!ok || k > 3)
        textLabels[i].infoRole =
            QStringLiteral("proprietario%1_cpf").arg(ok ? QString::number(k) : mc.captured(1));
    }
  }

  // 4. Bare owners (nu-proprietários) before usufructuaries when both kinds are listed.
  const QList<PropertyInfoOwner>& owners = block.proprietarios;
  // The reordering applies only when conditions 1 and 2 both occur; otherwise the owners keep
  // their listed order.
  bool hasNu = false, hasUsufruto = false;
  for (const PropertyInfoOwner& o : owners) {
    hasNu |= o.condicao == 1;
    hasUsufruto |= o.condicao == 2;
  }
  // Holds positions in owners, not owners, so ownerDocumentLine can look up the same person for
  // the same slot. Conditions 2, 1, 0, 2 give the order 1, 2, 0, 3: each group keeps its listed
  // order, and whatever is not 2 goes first.
  QList<int> order;
  order.reserve(owners.size());
  if (hasNu && hasUsufruto) {
    for (int i = 0; i < owners.size(); ++i)
      if (owners.at(i).condicao != 2) order.append(i);
    for (int i = 0; i < owners.size(); ++i)
      if (owners.at(i).condicao == 2) order.append(i);
  } else {
    for (int i = 0; i < owners.size(); ++i) order.append(i);
  }

  // 5. Values.
  QHash<QString, QString> values;
  values.insert(QStringLiteral("tipoMapa"), block.tipoMapa);
  values.insert(QStringLiteral("imovel"), block.imovel);
  values.insert(QStringLiteral("municipioComarca"), block.municipioComarca);
  values.insert(QStringLiteral("estado"), block.estado);
  values.insert(QStringLiteral("cep"), block.cep);
  values.insert(QStringLiteral("localizacao"), block.localizacao);
  values.insert(QStringLiteral("matricula"), block.matricula);
  values.insert(QStringLiteral("finalidade"), block.finalidade);
  values.insert(QStringLiteral("areaTotal"), block.areaTotal);
  values.insert(QStringLiteral("perimetro"), block.perimetro);
  // The caption is rebuilt each time because it depends on the system of the figure, not only on
  // the field name.
  values.insert(QStringLiteral("areaTotal_rotulo"),
                PropertyInfoBlock::caption(QStringLiteral("Área Total"), block.areaSistema));
  values.insert(QStringLiteral("perimetro_rotulo"),
                PropertyInfoBlock::caption(QStringLiteral("Perímetro"), block.perimetroSistema));
  values.insert(QStringLiteral("escala"), block.escala);
  values.insert(QStringLiteral("data"), block.data);
  values.insert(QStringLiteral("ccir"), block.ccir);
  // Slots without an owner get an empty text instead of no entry, so a label blanks out when its
  // owner is removed. With two owners, the label of slot 3 becomes empty but keeps its role and
  // fills again when a third is added.
  for (int k = 1; k <= 99; ++k) {
    const bool has = k - 1 < order.size();
    values.insert(QStringLiteral("proprietario%1_nome").arg(k),
                  has ? owners.at(order.at(k - 1)).nome : QString());
    values.insert(QStringLiteral("proprietario%1_cpf").arg(k),
                  has ? ownerDocumentLine(order, block, k - 1) : QString());
  }
  // The header takes the first owner as listed, not as reordered in step 4. With conditions 2, 1
  // it shows the owner at position 0 while proprietario1_nome shows the one at position 1.
  QString header;
  if (!owners.isEmpty()) {
    header = owners.first().nome;
    if (block.proprietario1EOutros && owners.size() >= 2 && !header.isEmpty())
      header += QStringLiteral(" E OUTROS");
  }
  values.insert(kCabecalho, header);

  // 6. Rewrite.
  const QColor plain(0xd7, 0xdd, 0xe5);
  for (std::size_t i = 0; i < n; ++i) {
    const QString& role = textLabels.at(i).infoRole;
    if (role.isEmpty()) continue;
    // A role with no entry, such as a document line above slot 99, leaves its label's text and
    // colour untouched.
    auto it = values.constFind(role);
    if (it == values.constEnd()) continue;
    TextLabel& t = textLabels[i];
    t.text = it.value();
    // The colour is reset along with the text, so a colour set by hand on a tagged label lasts
    // only until the next sync.
    t.color = plain;
  }
}

// A computed figure has a second version in the SIGEF documents (the SGL one): its caption
// names the plane, in the memorials' words; a typed one names none.
QString CadCanvas::PropertyInfoBlock::caption(const QString& name, const QString& system) {
  // "Área Total" with "SGL" gives "Área Total (SGL):". Without a system it gives "Área Total:",
  // the same text as the placeholder in the table.
  return system.isEmpty() ? name + QLatin1Char(':') : QStringLiteral("%1 (%2):").arg(name, system);
}

void CadCanvas::setInfoBlockData(int index, const PropertyInfoBlock& data, bool remove) {
  // A bad index returns before the Edit is constructed, so nothing is recorded or repainted.
  if (index < 0 || index >= int(infoBlocks.size())) return;
  const Edit step(*this);
  if (remove) {
    infoBlocks.erase(infoBlocks.cbegin() + index);
    // Blocks after the erased one move down by one, so the selected indices would point at the
    // wrong blocks. The labels are not synced on removal and keep their last texts.
    selectedInfoBlocks.clear();
  } else {
    PropertyInfoBlock& b = infoBlocks[std::size_t(index)];
    // The position and layer in data are ignored: the block stays where it is on the canvas, and
    // only its identification changes.
    const double x = b.x, y = b.y;
    const QString layer = b.layer;
    b = data;
    b.x = x;
    b.y = y;
    b.layer = layer;
    const PropertyInfoBlock stored = b;
    syncInfoBlockToTextLabels(stored);
  }
  update();
}

// An index out of range gives a default block on layer "0", so callers get a usable value without
// checking first.
CadCanvas::PropertyInfoBlock CadCanvas::infoBlockAt(int index) const {
  if (index < 0 || index >= int(infoBlocks.size())) {
    PropertyInfoBlock b;
    b.layer = QStringLiteral("0");
    return b;
  }
  return infoBlocks.at(std::size_t(index));
}
