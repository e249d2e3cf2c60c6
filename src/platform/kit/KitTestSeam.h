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
    bool scripted = false; // it took a scripted answer
    // A file dialog: its kind, filter (the kit's "caption|pattern" form), default extension and initial folder;
    // the text is the chosen path ("" when cancelled).
    enum class FileDialog { none, open, save };
    FileDialog fileDialog = FileDialog::none;
    std::string filter;
    std::string defaultExtension;
    std::string initialFolder;
    bool acknowledged = false; // the test said it expected it
};

// Lets window tests run straight through modal boxes and file dialogs: while enabled no box is shown, each one
// takes the next scripted answer and is recorded. With an empty queue a box that would close by itself answers as
// its time-out would (its count-down button, or 0), and any other box answers 0, as if it had been closed.
//
// The seam is strict: a box that took no scripted answer counts as unexpected until the test acknowledges it
// (Acknowledge, or ClearShown for all), and window-test fixtures fail a test that leaves one unexpected.
namespace KitTestSeam {
void Enable();
void Disable(); // back to real boxes; clears the queues and the records
bool IsEnabled();
void SetNextAnswer(int answer);
// The next file dialog's choice, a path as the file system names it; "" cancels the dialog.
void SetNextFileName(const std::string &path);
const std::vector<ShownBox> &Shown();
void ClearShown(); // forgets the boxes shown so far: the test has seen them
// Marks every shown box with this text as expected; false when none was shown.
bool Acknowledge(const std::string &gbkText);
// The boxes shown that took no scripted answer and were not acknowledged.
std::vector<ShownBox> Unexpected();

// For the kit's boxes and dialogs themselves.
std::optional<int> TakeNextAnswer();
std::optional<std::string> TakeNextFileName();
void Record(const ShownBox &box);
} // namespace KitTestSeam
