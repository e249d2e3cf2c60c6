#pragma once

#include <optional>
#include <string>
#include <vector>

// One modal box as the test seam saw it. Texts are GBK; buttons are the captions the box offered.
struct ShownBox
{
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    bool system = false;
    int countdownButton = 0;
    int autoCloseMs = 0;
    int answer = 0;
};

// Lets window tests run straight through modal boxes and file dialogs: while enabled no box is shown, each one
// takes the next scripted answer and is recorded. With an empty queue a box that would close by itself answers as
// its time-out would (its count-down button, or 0), and any other box answers 0, as if it had been closed.
namespace KitTestSeam {
void Enable();
void Disable(); // back to real boxes; clears the queues and the records
bool IsEnabled();
void SetNextAnswer(int answer);
void SetNextFileName(const std::string &gbkPath);
const std::vector<ShownBox> &Shown();
void ClearShown();

// For the kit's boxes and dialogs themselves.
std::optional<int> TakeNextAnswer();
std::optional<std::string> TakeNextFileName();
void Record(const ShownBox &box);
} // namespace KitTestSeam
