#pragma once
// The toggle of a floatable toolbar as menus list it: the bar's own show/hide action,
// titled after the bar with "&" doubled so that module titles show it literally.
class QAction;
class QToolBar;

QAction* floatingBarToggle(QToolBar* bar);
