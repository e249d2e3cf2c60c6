#pragma once

// The program's windows as other windows name them. WindowLoader keeps one slot per id up to UpdateNotice: a new id
// goes before it, or becomes the new last one there too.
enum class WindowId {
    SignIn,
    NewAccount,
    Main,
    Splash,
    Help,
    ChangeLog,
    SearchStrip,
    Settings,
    UpdateNotice,
};

// How a window loads, shows, hides and destroys another window without knowing its class. The program entry
// implements it.
//
// Load makes a window that is not loaded (windows that show at once show) and runs its creation handler; a window
// that is loaded already is only restored and activated. Destroy takes effect once the running handlers have
// returned. Load, and everything that shows a window, may run a nested event loop: a caller checks that its own
// window still exists afterwards.
class Navigator
{
public:
    virtual ~Navigator() = default;

    virtual void Load(WindowId id) = 0;
    virtual void Show(WindowId id) = 0;
    virtual void Hide(WindowId id) = 0;
    virtual void Destroy(WindowId id) = 0;
    virtual bool IsLoaded(WindowId id) const = 0;
    // Loaded and visible.
    virtual bool IsShown(WindowId id) const = 0;
};
