// The column table's model: cells read from the table when painted, colours by role.
#include "points/ImportPontosGrade.h"

#include <QBrush>
#include <QFont>

using ImportPontos::Papel;

QColor ImportPontosGrade::corPapel(Papel p) {
  switch (p) {
    case ImportPontos::Nome:
      return QColor(0x2f3a44);
    case ImportPontos::Este:
      return QColor(0xc0392b);
    case ImportPontos::Norte:
      return QColor(0x1f6fb2);
    case ImportPontos::Cota:
      return QColor(0x4f8a1f);
    case ImportPontos::SigmaX:
    case ImportPontos::SigmaY:
    case ImportPontos::SigmaZ:
      return QColor(0x7b847c);
    case ImportPontos::Descricao:
      return QColor(0x8a5419);
    case ImportPontos::Status:
      return QColor(0x6b5aa6);
    case ImportPontos::Latitude:
    case ImportPontos::Longitude:
      return QColor(0x0e7c86);
    // Roles without a case of their own share this grey.
    default:
      return QColor(0x9aa19a);
  }
}

// The reset calls bracket every change, so attached views discard their old indexes before the row
// and column counts differ.
void ImportPontosGrade::definir(const ImportPontos::Tabela& tabela,
                                const std::vector<int>& visiveis, const std::vector<Papel>& papeis,
                                bool claro) {
  beginResetModel();
  tabela_ = tabela;
  definido_ = true;
  visiveis_ = visiveis;
  papeis_.clear();
  // `papeis` is indexed by file column and papeis_ by view column: with visiveis {0, 2, 5},
  // papeis_[1] is papeis[2]. Each entry must be a valid index into `papeis`, as it is not checked
  // here.
  for (int i : visiveis) papeis_.push_back(papeis[size_t(i)]);
  claro_ = claro;
  mostradas_ = int(std::min<size_t>(tabela.linhas.size(), kLinhasMostradas));
  // A FLOAT row is one whose status cell, in the column the header names, is not fixed.
  flutuante_.assign(size_t(mostradas_), 0);
  // A negative column leaves all flags at 0. The flags are worked out once here, so painting only
  // looks them up, and they hold even if the status column is not among the visible ones.
  const int status = ImportPontos::colunaStatus(tabela);
  if (status >= 0)
    for (int r = 0; r < mostradas_; ++r)
      flutuante_[size_t(r)] = !ImportPontos::statusFixo(tabela.linhas[size_t(r)].at(status));
  endResetModel();
}

int ImportPontosGrade::rowCount(const QModelIndex& parent) const {
  // The extra row is row 0, so 60 shown lines give 61 rows. A valid parent gets 0 because a table
  // has no child rows.
  return parent.isValid() || !definido_ ? 0 : mostradas_ + 1;
}

int ImportPontosGrade::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(visiveis_.size());
}

QVariant ImportPontosGrade::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 1 || index.row() > mostradas_) return {};
  const size_t linha = size_t(index.row() - 1);
  const Papel p = papeis_[size_t(index.column())];
  const QColor cor = corPapel(p);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return tabela_.linhas[linha].at(visiveis_[size_t(index.column())]);
    case Qt::BackgroundRole: {
      // FLOAT orange comes before the role's tint, so it runs across the whole row.
      if (flutuante_[linha]) return QBrush(QColor(240, 160, 32, claro_ ? 45 : 70));
      QColor fundo = cor;
      fundo.setAlpha(claro_ ? 18 : 40);
      return QBrush(fundo);
    }
    case Qt::ForegroundRole:
      // An empty value leaves these texts in the view's default colour.
      if (p == ImportPontos::Nome || p == ImportPontos::Descricao || p == ImportPontos::Status)
        return {};
      return QBrush(claro_ ? cor.darker(115) : cor.lighter(170));
    case Qt::FontRole:
      if (p == ImportPontos::Nome) {
        QFont f;
        f.setWeight(QFont::Bold);
        return f;
      }
      return {};
    default:
      return {};
  }
}

QVariant ImportPontosGrade::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !definido_) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= int(visiveis_.size())) return {};
    return tabela_.cabecalho.value(visiveis_[size_t(section)]);
  }
  if (section < 0 || section > mostradas_) return {};
  // Numbers count data rows from 1, in step with data(), and row 0 stays blank.
  return section == 0 ? QString() : QString::number(section);
}

Qt::ItemFlags ImportPontosGrade::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Without the editable flag, views open no editor even though data() answers EditRole.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
