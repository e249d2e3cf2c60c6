#pragma once

#include "core/Navigator.h"
#include "core/WindowLoader.h"
#include "settings/NetworkWebPages.h"

#include <QObject>
#include <functional>
#include <string>

struct AppState;
class QWidget;

// The program's windows: it knows every window class, loads them for one another, passes on what one window tells
// another and does what follows when one of them goes. It makes the web pages the windows read and puts them into
// the state for as long as it lives. Made by the program entry (tests make their own on a temporary folder).
class Program : public Navigator
{
public:
    // lastWindowGone runs when the program's last loaded window is destroyed.
    Program(AppState &appState, std::function<void()> lastWindowGone);
    ~Program() override;

    // Loads the sign-in window as the first window.
    void Start();

    void Load(WindowId id) override;
    void Show(WindowId id) override;
    void Hide(WindowId id) override;
    void Destroy(WindowId id) override;
    bool IsLoaded(WindowId id) const override;
    bool IsShown(WindowId id) const override;

    QWidget *Window(WindowId id) const;
    int LoadedCount() const { return loader.LoadedCount(); }

private:
    template <class W, class Make> void LoadWindow(WindowId id, Make make);
    void OnAccountRegistered(const std::string &account);
    void OnVisitCountsShown(const std::string &total, const std::string &today);
    void OnNewAccountWindowGone();
    void OnMainWindowGone();

    AppState &state;
    WindowLoader loader;
    NetworkWebPages webPages;
    QObject context; // ends the connections to the windows' signals together with the program
};
