#pragma once

#include "platform/kit/KitWindow.h"

#include <string>

struct AppState;
class KitButton;
class KitEditBox;
class KitLabel;
class QTimer;

// The object names of the update notice's controls and clock.
namespace UpdateNoticeWindowNames {
inline constexpr char hideButton[] = "按钮EX3";
inline constexpr char titleLabel[] = "标签EX1";
inline constexpr char shareButton[] = "按钮EX1";
inline constexpr char notesBox[] = "编辑框EX1日志";
inline constexpr char clock[] = "时钟1";
} // namespace UpdateNoticeWindowNames

// The update notes of a newer version, with a button that opens the download share. Loaded hidden by the update
// check, which fills and shows it; its close button only hides it, and it goes with the main window.
class UpdateNoticeWindow : public KitWindow
{
    Q_OBJECT
public:
    explicit UpdateNoticeWindow(AppState &appState);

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
