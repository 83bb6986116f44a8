#pragma once
// The rows the point import dialog's column table shows, as a model over the table's cells:
// row 0 is left to the role controls the dialog places over it, rows 1 to 60 read their
// cells from the file's bytes when the view paints them, coloured by the column's role and
// orange for FLOAT rows.
#include <QAbstractTableModel>
#include <QColor>
#include <vector>

#include "points/ImportPontos.h"

class ImportPontosGrade : public QAbstractTableModel {
 public:
  static constexpr int kLinhasMostradas = 60;

  using QAbstractTableModel::QAbstractTableModel;

  // Shows the columns `visiveis` of `tabela` (kept: a copy shares the cells) with the roles
  // `papeis` (one per column of the table), in the colours of a light palette or not.
  void definir(const ImportPontos::Tabela& tabela, const std::vector<int>& visiveis,
               const std::vector<ImportPontos::Papel>& papeis, bool claro);
  int mostradas() const { return mostradas_; }
  // The file column shown in view column `c`.
  int colunaDoArquivo(int c) const { return visiveis_[size_t(c)]; }

  static QColor corPapel(ImportPontos::Papel p);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  ImportPontos::Tabela tabela_;
  std::vector<int> visiveis_;
  std::vector<ImportPontos::Papel> papeis_;  // of the visible columns
  std::vector<char> flutuante_;              // per shown row
  int mostradas_ = 0;
  bool claro_ = false;
  bool definido_ = false;
};
