/*
 * Keeps up to 32 derived keys in a process-wide list, matched by a lookup string built from path,
 * salt, limits and a keyed hash of the password. Derive builds that string first and returns a
 * cached key on a hit. On a miss it runs Argon2id, seals the key, counts it and appends it,
 * dropping the oldest entry when the list is full. Keys are shared, so Clear or eviction frees one
 * only once its last holder lets go.
 */
#include "platform/recorddb/KeyCache.h"

#include <algorithm>
#include <sodium.h>
#include <utility>
#include <vector>

namespace {

// Enough for every file a session touches; beyond it the oldest keys are derived again when needed.
constexpr std::size_t maxEntries = 32;

struct Entry
{
    std::string lookup;
    std::shared_ptr<const SecureKey> key;
};

// In insertion order: a hit does not move its entry, so eviction drops the earliest derived key,
// not the least used.
std::vector<Entry> entries;
int derivations = 0;

// A per-process key for hashing passwords, so that what the cache keeps cannot be checked against guesses offline.
const SecureKey &HashKey()
{
    static const std::unique_ptr<SecureKey> key = [] {
        auto made = std::make_unique<SecureKey>();
        if (made->IsValid()) {
            randombytes_buf(made->Writable(), SecureKey::size);
            made->Seal();
        }
        return made;
    }();
    return *key;
}

template <typename T> void AppendBytes(std::string &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(value));
}

std::string Lookup(const std::string &path, const std::string &password, const KdfParams &params)
{
    unsigned char hash[crypto_generichash_BYTES];
    const SecureKey &hashKey = HashKey();
    crypto_generichash(hash, sizeof(hash), reinterpret_cast<const unsigned char *>(password.data()), password.size(),
                       hashKey.Data(), hashKey.IsValid() ? SecureKey::size : 0);
    std::string lookup = path;
    // Paths hold no NUL and every later part has a fixed size, so the separator makes each
    // lookup's layout unambiguous.
    lookup.push_back('\0');
    lookup.append(reinterpret_cast<const char *>(params.salt.data()), params.salt.size());
    AppendBytes(lookup, params.opsLimit);
    AppendBytes(lookup, params.memLimit);
    lookup.append(reinterpret_cast<const char *>(hash), sizeof(hash));
    sodium_memzero(hash, sizeof(hash));
    return lookup;
}

} // namespace

namespace KeyCache {

std::shared_ptr<const SecureKey> Derive(const std::string &path, const std::string &password, const KdfParams &params)
{
    EnsureSodium();
    std::string lookup = Lookup(path, password, params);
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.lookup == lookup; });
    if (found != entries.end()) {
        return found->key;
    }
    auto key = std::make_shared<SecureKey>();
    if (!key->IsValid() ||
        crypto_pwhash(key->Writable(), SecureKey::size, password.data(), password.size(), params.salt.data(),
                      params.opsLimit, static_cast<std::size_t>(params.memLimit), crypto_pwhash_ALG_ARGON2ID13) != 0) {
        // A failed derivation is neither cached nor counted.
        return nullptr;
    }
    key->Seal();
    ++derivations;
    if (entries.size() >= maxEntries) {
        entries.erase(entries.begin());
    }
    entries.push_back({std::move(lookup), key});
    return key;
}

int DerivationCount()
{
    return derivations;
}

void Clear()
{
    // The lookups hold a keyed hash of each password; wipe them too.
    for (Entry &entry : entries) {
        sodium_memzero(entry.lookup.data(), entry.lookup.size());
    }
    entries.clear();
}

} // namespace KeyCache
