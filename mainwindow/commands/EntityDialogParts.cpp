/*
 * Builds the shared parts of modal entity dialogs and leaves the results in variables owned by the
 * caller. The colour button writes through `color` on each pick, and the delete button sets a flag
 * before closing, so the caller reads both once the dialog has ended. Confirmation is left to the
 * caller's own function.
 */
#include "mainwindow/commands/EntityDialogParts.h"
#include "base/TextContrast.h"

#include <QBoxLayout>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/IconSet.h"

namespace EntityDialogParts {

namespace {
void showColor(QToolButton* button, const QColor& color) {
  button->setIcon(icon(QStringLiteral("colorswatch"), color));
  button->setText(QStringLiteral("Cor: %1  ▾").arg(colorDisplayName(color)));
}
}  // namespace

QVBoxLayout* frame(QDialog* dialog, const QString& title, int minimumWidth) {
  dialog->setWindowTitle(title);
  dialog->setModal(true);
  dialog->setMinimumWidth(minimumWidth);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(10);
  return layout;
}

QToolButton* colorButton(QDialog* dialog, QColor* color, bool dark) {
  auto* button = new QToolButton(dialog);
  button->setObjectName(QStringLiteral("colorButton"));
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(16, 16));
  button->setMinimumWidth(150);
  button->setFixedHeight(28);
  button->setStyleSheet(accentToolButtonStyle(dark));
  showColor(button, *color);
  QObject::connect(button, &QToolButton::clicked, dialog, [dialog, button, color] {
    // The menu is built anew on each click, so it starts from the colour `*color` holds at that
    // moment, including an earlier pick.
    QMenu* menu = buildColorPickerMenu(dialog, *color, {},
                                       [button, color](const QColor& picked, const QString&) {
                                         *color = picked;
                                         showColor(button, picked);
                                       });
    // popup() returns at once and the menu outlives this handler, so it has to delete itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
  });
  return button;
}

// `deleteRequested` is written only by the delete button, so it must be valid when `allowDelete`
// is true. It is never set to false here; the caller initialises it.
void addButtonRow(QBoxLayout* layout, QDialog* dialog, bool allowDelete, bool* deleteRequested,
                  std::function<void()> onOk) {
  auto* row = new QHBoxLayout;
  if (allowDelete) {
    auto* remove = new QPushButton(QStringLiteral("Excluir"), dialog);
    remove->setStyleSheet(TextContrast::hintStyle("#e5484d"));
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, deleteRequested] {
      *deleteRequested = true;
      dialog->accept();
    });
    row->addWidget(remove);
  }
  row->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(cancel);
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("primaryButton"));
  ok->setDefault(true);
  // Not connected to accept(): `onOk` can check the input and leave the dialog open.
  QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
  row->addWidget(ok);
  layout->addLayout(row);
}

}  // namespace EntityDialogParts
