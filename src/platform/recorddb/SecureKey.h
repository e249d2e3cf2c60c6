#pragma once

#include <cstddef>

// Initialises libsodium once per process; every user of it calls this first. False when libsodium can't start.
bool EnsureSodium();

// A 32-byte secret in guarded memory (sodium_malloc: guard pages, locked, zeroed when freed), read-only once
// filled.
class SecureKey
{
public:
    static constexpr std::size_t size = 32;

    SecureKey();
    ~SecureKey();
    SecureKey(const SecureKey &) = delete;
    SecureKey &operator=(const SecureKey &) = delete;

    bool IsValid() const { return bytes != nullptr; }
    unsigned char *Writable() { return bytes; }
    const unsigned char *Data() const { return bytes; }
    void Seal(); // no more writes from here on

private:
    unsigned char *bytes = nullptr;
};
