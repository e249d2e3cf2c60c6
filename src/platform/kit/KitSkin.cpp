#include "platform/kit/KitSkin.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace {

constexpr int kitFontPointSize = 10;

} // namespace

// Outside any namespace, as Q_INIT_RESOURCE requires. The kit lives in a static library: its resources register
// only when asked for by name.
static void InitKitResources()
{
    Q_INIT_RESOURCE(kit);
}

void ApplyKitSkin(QApplication &app)
{
    static bool applied = false;
    if (applied) {
        return;
    }
    applied = true;
    InitKitResources();
    if (QFontDatabase::families().contains(QString::fromLatin1(kitFontFamily))) {
        QFont font(QString::fromLatin1(kitFontFamily), kitFontPointSize);
        font.setStyleHint(QFont::SansSerif);
        app.setFont(font);
    }
    QFile sheet(QStringLiteral(":/kit/skin.qss"));
    if (sheet.open(QIODevice::ReadOnly)) {
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
}
