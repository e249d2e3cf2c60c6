/*
 * Keeps the key in libsodium's guarded memory from construction until destruction; Seal makes it
 * read-only.
 */
#include "platform/recorddb/SecureKey.h"

#include <sodium.h>

bool EnsureSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Null when libsodium or allocation failed.
SecureKey::SecureKey() : bytes(EnsureSodium() ? static_cast<unsigned char *>(sodium_malloc(size)) : nullptr) {}

SecureKey::~SecureKey()
{
    sodium_free(bytes);
}

void SecureKey::Seal()
{
    if (bytes) {
        sodium_mprotect_readonly(bytes);
    }
}
