#pragma once

#include "core/WebPages.h"

#include <QPointer>
#include <string>

struct AppState;
class QWidget;
class WindowLoader;

// The program's web pages read through the network client of AppState (nothing is read without one). The update
// check loads and shows windows through navigator and finds its owner and the notice window in loader.
class NetworkWebPages : public WebPages
{
public:
    NetworkWebPages(AppState &appState, Navigator &appNavigator, const WindowLoader &windowLoader);

    bool Connected() override;
    VisitCounts ReadVisitCounts() override;
    bool CheckForUpdate(UpdateCheckMode mode, WindowId owner) override;

private:
    std::string ReadPage(const std::string &address);
    // Loads the notice window hidden, fills it with the notes of the notice page and shows it on top of other
    // windows; nothing once the owner went during the read.
    void ShowNotice(const QPointer<QWidget> &owner);

    AppState &state;
    Navigator &navigator;
    const WindowLoader &loader;
};
