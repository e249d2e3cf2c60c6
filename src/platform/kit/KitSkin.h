#pragma once

class QApplication;

// The kit's one skin: its style sheet (a Qt resource) and its Chinese font, applied to the whole application.
// Applying it again does nothing.
void ApplyKitSkin(QApplication &app);

// The family the kit prefers for Chinese text when it is installed.
inline constexpr const char *kitFontFamily = "WenQuanYi Micro Hei";
