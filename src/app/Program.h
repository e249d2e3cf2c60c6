#pragma once

#include "core/Navigator.h"
#include "core/WindowLoader.h"

#include <QObject>
#include <functional>

struct AppState;
class QWidget;

// The program's windows: it knows every window class, loads them for one another and does what follows when one
// of them goes. Made by the program entry (tests make their own on a temporary folder).
class Program : public Navigator
{
public:
    // lastWindowGone runs when the program's last loaded window is destroyed.
    Program(AppState &state, std::function<void()> lastWindowGone);

    // Loads the sign-in window as the first window.
    void Start();

    void Load(WindowId id) override;
    void Show(WindowId id) override;
    void Hide(WindowId id) override;
    void Destroy(WindowId id) override;
    bool IsLoaded(WindowId id) const override;
    bool IsShown(WindowId id) const override;
    void OfferAccountForSignIn(const std::string &account) override;
    void OfferVisitCounts(const std::string &total, const std::string &today) override;
    void ShowUpdateNotes(const std::string &notes) override;
    void CheckForUpdate(bool manual) override;

    QWidget *Window(WindowId id) const;
    int LoadedCount() const { return loader.LoadedCount(); }

private:
    template <class W, class Make> void LoadWindow(WindowId id, Make make);
    void OnNewAccountWindowGone();
    void OnMainWindowGone();

    AppState &state;
    WindowLoader loader;
    QObject context; // ends the windows' destroyed connections together with the program
};
