#pragma once

#include "platform/kit/KitSkin.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

// Window pictures for a person to look at go next to the test program (in the build folder, wherever the test is
// started from), in settings-grabs/.
inline bool SaveGrab(QWidget &window, const QString &name)
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/settings-grabs"));
    if (!folder.mkpath(QStringLiteral("."))) {
        return false;
    }
    return window.grab().save(folder.filePath(name + QStringLiteral(".png")));
}

// The windows are drawn with the kit's skin and font, as in the program.
inline void UseKitSkin()
{
    ApplyKitSkin(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}
