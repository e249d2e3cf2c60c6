/*
 * Keeps the id-to-callback list in a shared Entries object, which the dispatch in front of
 * GlobalHotKeys holds only weakly. Register grabs the key and installs the dispatch on its first
 * success. Release unregisters the keys and puts back the handler saved in previous, so a later
 * Register can install the dispatch again.
 */
#include "core/HotKeyRegistry.h"

#include "platform/input/PressHandlerLayer.h"

#include <algorithm>
#include <utility>
#include <vector>

struct HotKeyRegistry::Entries
{
    struct Entry
    {
        int id = 0;
        Callback callback;
    };
    std::vector<Entry> list;
};

HotKeyRegistry::HotKeyRegistry(GlobalHotKeys &globalHotKeys)
    : hotKeys(globalHotKeys), entries(std::make_shared<Entries>())
{
}

HotKeyRegistry::~HotKeyRegistry()
{
    Release();
}

bool HotKeyRegistry::Register(int modifiers, int virtualKey, Callback callback, int id)
{
    std::erase_if(entries->list, [&](const Entries::Entry &entry) {
        if (entry.id != id) {
            return false;
        }
        hotKeys.Unregister(id);
        return true;
    });
    if (id == 0 || !hotKeys.Register(id, modifiers, virtualKey)) {
        return false;
    }
    entries->list.push_back({id, std::move(callback)});
    // The dispatch is installed once, on the first key that succeeds. Later keys share it, because
    // it looks each id up in the shared list at every press.
    if (!previous) {
        // The dispatch holds the list weakly: a layer that kept it after the registry is gone only passes on.
        previous = PutLayerInFront(hotKeys, [weakEntries = std::weak_ptr<Entries>(entries)](int pressed) {
            const std::shared_ptr<Entries> alive = weakEntries.lock();
            if (!alive) {
                return false;
            }
            const auto found = std::ranges::find(alive->list, pressed, &Entries::Entry::id);
            if (found == alive->list.end()) {
                return false;
            }
            // A copy: the callback may release the registry while it runs.
            const Callback pressedCallback = found->callback;
            if (pressedCallback) {
                pressedCallback(pressed);
            }
            return true;
        });
    }
    return true;
}

void HotKeyRegistry::Release()
{
    for (const Entries::Entry &entry : entries->list) {
        hotKeys.Unregister(entry.id); // a key already gone is no reason to keep the others
    }
    entries->list.clear();
    if (previous) {
        // std::exchange clears previous first, so a second Release, or the destructor after one,
        // does not restore the handler twice.
        hotKeys.SetPressHandler(*std::exchange(previous, nullptr));
    }
}

std::size_t HotKeyRegistry::FindIndex(int id) const
{
    const auto found = std::ranges::find(entries->list, id, &Entries::Entry::id);
    // With ids 7 and 9 listed, FindIndex(9) gives 2 and FindIndex(3) gives 0.
    return found == entries->list.end() ? 0 : static_cast<std::size_t>(found - entries->list.begin()) + 1;
}

std::size_t HotKeyRegistry::Count() const
{
    return entries->list.size();
}
