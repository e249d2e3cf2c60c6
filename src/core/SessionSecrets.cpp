#include "core/SessionSecrets.h"

#include "core/AppState.h"
#include "platform/recorddb/RecordDb.h"

#include <sodium.h>

void WipeText(std::string &text)
{
    if (!text.empty()) {
        sodium_memzero(text.data(), text.size());
    }
    text.clear();
}

void WipeSessionSecrets(AppState &state)
{
    WipeText(state.passwordPrefix);
    WipeText(state.cellTextBeforeEdit);
    for (std::string &password : state.hiddenPasswords) {
        WipeText(password);
    }
    state.hiddenPasswords.clear();
    RecordDb::ForgetKeys();
}
