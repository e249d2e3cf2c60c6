#pragma once

#include <QWidget>
#include <string>
#include <vector>

// The kit message box and the plain system box, both behind the test seam (KitTestSeam.h). Texts are GBK.
namespace KitMessageBox {

// Returns the 1-based number of the button pressed, 0 when the box was closed otherwise. While the box counts down,
// countdownButton's caption is followed by two spaces, "(", the seconds left and "秒)". With autoCloseMs > 0 the
// box closes by itself after that time as if countdownButton was pressed (0 when there is none). With no captions
// the box offers one button "确定", so that it can always be closed; the seam records the buttons offered.
int Show(QWidget *owner, const std::string &title, const std::string &text,
         const std::vector<std::string> &buttons = {}, int countdownButton = 0, int autoCloseMs = 0);

// The plain system message box: title, text, stop icon, one OK button ("确定"), modal.
void ShowSystemStop(QWidget *owner, const std::string &title, const std::string &text);

} // namespace KitMessageBox
