#pragma once

#include <QProcess>
#include <string>

// The stand-in for another program's sign-in form (tests/x11target), run as a process of its own with its state
// file in a folder of the caller's. Waits are bounds for the window manager and the events, not speed targets.
class FillTargetProcess
{
public:
    static constexpr int WaitMs = 10000;

    explicit FillTargetProcess(std::string stateFilePath);
    ~FillTargetProcess(); // asks the program to go if it still runs

    // Starts the program; true once its window is the active one with the first field focused and both empty.
    bool Start();
    // The state file as the program last wrote it (empty when there is none).
    std::string State() const;
    // Waits until the state file reads expected.
    bool StateBecomes(const std::string &expected) const;
    // Closes the program's input, which asks it to go; true when it then ended normally.
    bool Finish();

private:
    std::string statePath;
    QProcess process;
};
