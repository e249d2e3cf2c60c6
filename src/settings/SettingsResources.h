#pragma once

#include <QString>
#include <string>

// The settings windows' texts and picture live in settings.qrc. A resource in a static library is registered only
// when asked for, so every window that reads one calls InitSettingsResources first; repeated calls cost nothing.
void InitSettingsResources();

// A UTF-8 text resource as the product's GBK text with CR LF line ends; empty when the resource is missing.
std::string ReadGbkTextResource(const QString &path);
