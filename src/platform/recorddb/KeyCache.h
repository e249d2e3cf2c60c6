#pragma once

#include "platform/recorddb/SecureKey.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Argon2id parameters of one file: its salt and limits, as its header states them.
struct KdfParams
{
    std::array<unsigned char, 16> salt{};
    std::uint32_t opsLimit = 0;
    std::uint64_t memLimit = 0;
};

// Derives file keys with Argon2id and remembers them for the life of the process, keyed by path, salt, limits and
// a keyed hash of the password (the password itself is never kept), so that the many open/close pairs on one
// file cost one derivation.
namespace KeyCache {

// nullptr when the derivation fails (out of memory).
std::shared_ptr<const SecureKey> Derive(const std::string &path, const std::string &password, const KdfParams &params);

// Derivations done so far, cached ones not counted; lets tests check that the cache works.
int DerivationCount();

// Drops every cached key, for sign-out and exit: the next open of any file derives its key again. A key is wiped and
// freed once no open database holds it any more (an open database keeps its own until it is closed).
void Clear();

} // namespace KeyCache
