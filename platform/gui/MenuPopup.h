#pragma once
// Layer-internal: opening a menu at a point in screen coordinates that a
// panel gave us, as closely as the windowing system lets a client.
class QMenu;
class QPoint;

void PopupMenuAt(QMenu& menu, const QPoint& at);
