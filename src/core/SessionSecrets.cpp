#include "core/SessionSecrets.h"

#include "core/AppState.h"
#include "platform/recorddb/RecordDb.h"

#include <sodium.h>

void WipeText(std::string &text)
{
    // The whole buffer: a text that was moved away or shortened leaves bytes beyond its size.
    text.resize(text.capacity());
    sodium_memzero(text.data(), text.size());
    text.clear();
}

void WipeSessionSecrets(AppState &state)
{
    WipeText(state.signedIn.passwordPrefix);
    RecordDb::ForgetKeys();
}
