#pragma once

#include <QStringList>

#include "shell/form1.h"

// The window's surroundings as the programs run it: sessions made by CreateSession, the
// program's home folder, and these dialogs and arguments.
[[nodiscard]] ShellEnvironment DefaultEnvironment(Dialogs& dialogs, QStringList arguments);
