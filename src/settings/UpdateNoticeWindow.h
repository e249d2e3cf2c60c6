#pragma once

#include "platform/kit/KitWindow.h"

#include <string>

struct AppState;
class KitButton;
class KitEditBox;
class KitLabel;
class QTimer;

// The update notes of a newer version, with a button that opens the download share. Loaded hidden by the update
// check, which fills and shows it; its close button only hides it, and it goes with the main window.
class UpdateNoticeWindow : public KitWindow
{
    Q_OBJECT
public:
    explicit UpdateNoticeWindow(AppState &state);

    // The creation handler: the notes box becomes read-only and wraps its lines. The window stays hidden.
    void Create();

    void SetNotes(const std::string &notes);
    KitEditBox *NotesBox() const { return notesBox; }

private slots:
    void OnHideClicked();
    void OnShareClicked();
    void OnClockTick();

private:
    AppState &state;
    KitButton *hideButton;
    KitLabel *titleLabel;
    KitButton *shareButton;
    KitEditBox *notesBox;
    QTimer *clock;
};
