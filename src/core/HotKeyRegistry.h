#pragma once

#include "platform/input/GlobalHotKeys.h"

#include <cstddef>
#include <functional>
#include <memory>

// The program's own list of global hot keys, each tied to a callback. The first entry puts the registry's
// dispatch in front of the hot keys' press handler (the HotKeyFacility's, when it registered first); the
// dispatch runs the callback of a listed id and passes every other id on to the handler it replaced.
// Release() takes every key back and puts that handler back in place; the registry can be used again after it.
class HotKeyRegistry
{
public:
    using Callback = std::function<void(int id)>;

    explicit HotKeyRegistry(GlobalHotKeys &globalHotKeys);
    ~HotKeyRegistry(); // releases
    HotKeyRegistry(const HotKeyRegistry &) = delete;
    HotKeyRegistry &operator=(const HotKeyRegistry &) = delete;

    // Grabs modifiers (HotKeyModifier codes) + virtualKey under id and lists it with callback. An entry already
    // listed under id is replaced: its key is released and it leaves the list, also when the new key then
    // fails. False, with nothing listed, for id 0 or a key that cannot be grabbed.
    bool Register(int modifiers, int virtualKey, Callback callback, int id);
    // Unregisters every listed key, restores the replaced press handler and empties the list. On a registry
    // that never installed its dispatch it touches nothing.
    void Release();

    // The 1-based list position of id's entry, 0 when it is not listed.
    std::size_t FindIndex(int id) const;
    std::size_t Count() const;

private:
    struct Entries;

    GlobalHotKeys &hotKeys;
    std::shared_ptr<Entries> entries;
    std::shared_ptr<GlobalHotKeys::PressHandler> previous; // set while the dispatch is installed
};
