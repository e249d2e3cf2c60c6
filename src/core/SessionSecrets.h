#pragma once

#include <string>

struct AppState;

// Sign-out and exit: the session's secrets are overwritten before their memory is given back (the password
// prefix), and the cached database keys are dropped. The records table wipes its own rows as it goes.
void WipeSessionSecrets(AppState &state);

// Overwrites the bytes of a text and empties it.
void WipeText(std::string &text);
