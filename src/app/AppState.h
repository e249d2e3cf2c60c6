#pragma once

#include "app/BuildSettings.h"
#include "platform/kit/KitPopupMenu.h"
#include "platform/system/SystemServices.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The program-wide state: made by the program entry (or a test, on a temporary folder) and passed to every
// window. Texts are GBK; file paths are in the file system's own encoding (UTF-8).
struct AppState
{
    // The program's folder: the executable's folder unless VODIVIV_HOME names another. No trailing "/".
    std::string programFolder;

    // The signed-in state. passwordPrefix holds the first four bytes of the last sign-in password (the whole
    // password right after a registration); only its first three bytes are ever used.
    std::string signedInAccount;
    std::string passwordPrefix;
    std::string accountsKey;

    // The real passwords of the table's password column while the table shows them masked.
    std::vector<std::string> hiddenPasswords;
    // Unsaved changes of the table; only a save clears it.
    int changeCount = 0;
    // The save started from the main window's close question went through.
    bool saveAccepted = false;
    // Ctrl is held down in the main window.
    bool ctrlHeld = false;

    // The pop-up menus of the records table, filled by the first main window of the run.
    std::unique_ptr<KitPopupMenu> rowMenu;
    std::unique_ptr<KitPopupMenu> maskedRowMenu;

    // Services that reach outside the process; tests put a recording backend here.
    SystemServices *services = nullptr;
    // The clock, so that tests can fix the creation stamp.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Called when the program's last window is gone.
    std::function<void()> quit;
    // Loads the sign-in window; set by the program entry, used by the main window's sign-out.
    std::function<void()> loadSignInWindow;

    // The loaded windows; a window that is destroyed clears its slot by itself.
    QPointer<QWidget> signInWindow;
    QPointer<QWidget> newAccountWindow;
    QPointer<QWidget> mainWindow;
    QPointer<QWidget> splashWindow;
    QPointer<QWidget> helpWindow;
    QPointer<QWidget> changeLogWindow;

    // Windows of the program that exist now; the program ends when the last one is gone.
    int loadedWindows = 0;

    // A file of the program's folder, given its GBK name.
    std::string PathOf(const std::string &gbkName) const { return programFolder + "/" + ConvertGbkToUtf8(gbkName); }
    std::string SettingsPath() const { return PathOf(Gbk("Q配置.ini")); }
    std::string AccountsDatabasePath() const { return PathOf("DL.edb"); }
    std::string RecordsDatabasePath() const { return PathOf(signedInAccount + "data.edb"); }

    // The records database's password: the account name, a fixed text and the first three bytes of the
    // sign-in password.
    std::string RecordsKey() const
    {
        return signedInAccount + BuildSettings::RecordsKeyText() + TextLeft(passwordPrefix, 3);
    }

    // Counts a window as loaded until it is destroyed.
    void Track(QWidget *window)
    {
        ++loadedWindows;
        QObject::connect(window, &QObject::destroyed, [this] {
            if (--loadedWindows == 0 && quit) {
                quit();
            }
        });
    }

    // Loads a window: one that is loaded already is only restored and brought to the front; a new one is made,
    // counted, and its creation handler runs once it is reachable through its slot.
    template <class W, class... Args> W *Load(QPointer<QWidget> &slot, Args &&...args)
    {
        if (slot) {
            if (slot->isVisible()) {
                slot->showNormal();
                slot->raise();
                slot->activateWindow();
            }
            return static_cast<W *>(slot.data());
        }
        W *window = new W(std::forward<Args>(args)...);
        slot = window;
        Track(window);
        if constexpr (requires { window->Create(); }) {
            window->Create();
        }
        return window;
    }
};
