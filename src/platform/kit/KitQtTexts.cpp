/*
 * Installs Qt's own Simplified Chinese translation (the qtbase file for China) into the
 * application once. The translator is a named direct child of the application, so a later call
 * finds it and succeeds without loading again.
 */
#include "platform/kit/KitQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString translatorName = QStringLiteral("kitQtChineseTexts");

} // namespace

bool LoadQtChineseTexts()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        return false;
    }
    if (app->findChild<QTranslator *>(translatorName, Qt::FindDirectChildrenOnly)) {
        return true;
    }
    // Owned by the application, so it lives as long as the texts are asked for.
    auto *translator = new QTranslator(app);
    translator->setObjectName(translatorName);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // The translator is deleted on failure; otherwise the named child would make every later
        // call report success.
        delete translator;
        return false;
    }
    return true;
}
