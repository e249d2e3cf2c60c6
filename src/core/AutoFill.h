#pragma once

#include <functional>
#include <optional>
#include <string>

struct AppState;
class KeyPresser;

// Ctrl+Q's auto-fill: the current row's account goes into the field that has the keyboard focus, in whichever
// program, then Tab moves on and the password follows, both by a simulated paste. The clipboard keeps the
// password afterwards, marked as a secret.

// The pauses between the steps. A paste makes the focused program ask for the clipboard a moment after the keys
// went out, so the password replaces the account on the clipboard only once the account was read, or when
// fetchWaitMs have passed without a read (a field that takes no paste).
struct AutoFillPauses
{
    int afterAccountPasteMs = 200;   // blocking: nothing of this program runs
    int fetchWaitMs = 500;           // the program keeps working meanwhile
    int beforePasswordPasteMs = 500; // blocking
};

enum class AutoFillResult {
    done,
    alreadyRunning, // a second Ctrl+Q during a fill starts nothing
    stopped,        // the table went away while the program kept working; no password was pasted
};

// The text of the table's current row in a column, as the table shows it (row 0 gives the column titles, a row
// beyond the last an empty text); nullopt once the table is gone.
using CurrentRowText = std::function<std::optional<std::string>(int column)>;

// Runs on state's clipboard services with keys for the key presses. fillRunning is the window's own mark of a fill
// under way: it is set for the length of the fill.
AutoFillResult AutoFillCurrentRow(AppState &state, KeyPresser &keys, bool &fillRunning, const CurrentRowText &cellText,
                                  const AutoFillPauses &pauses = {});
