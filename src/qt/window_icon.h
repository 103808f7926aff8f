// The window icon: a small shaded cube on a transparent ground, drawn in code at the usual
// icon sizes so the desktop can pick the one it needs.
#pragma once

#include <QIcon>

// The icon of the main window and its dialogs.
QIcon WindowIcon();
