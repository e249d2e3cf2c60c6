#pragma once

#include <QString>
#include <string>

class KitEditBox;

// The settings windows' texts and picture live in settings.qrc. A resource in a static library is registered only
// when asked for, so every window that reads one calls InitSettingsResources first; repeated calls cost nothing.
void InitSettingsResources();

// A UTF-8 text resource as the program's GBK text with CR LF line ends; empty when the resource is missing.
std::string ReadGbkTextResource(const QString &path);

// The kit's edit-box setting 4 of the read-only text boxes, as this program defines it: long lines wrap at the box's
// width and the box never scrolls sideways, so a reader only ever scrolls down.
void ApplyReadingBoxSetting(KitEditBox *box);
