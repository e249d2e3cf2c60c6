#pragma once

#include "platform/kit/KitWindow.h"
#include "records/MainWindowState.h"
#include "records/TableCommands.h"

#include <memory>

struct AppState;
class Navigator;
class KitButton;
class KitCheckBox;
class KitEditBox;
class KitLabel;
class KitPopupMenu;
class KitTable;
class CellEditor;
class HotKeyFacility;
class RecordsTransfer;
class ScreenEdgeDocking;
class RecordsModel;

// The object names of the main window's controls.
namespace MainWindowNames {
inline constexpr char table[] = "超级列表框EX1";
inline constexpr char cellEditor[] = "编辑框EX1输入框";
inline constexpr char exportButton[] = "按钮EX1导出账号密码";
inline constexpr char importButton[] = "按钮EX1导入账号密码";
inline constexpr char clearButton[] = "按钮EX1清除所有";
inline constexpr char newRowButton[] = "按钮EX1新建";
inline constexpr char readButton[] = "按钮EX1读取";
inline constexpr char saveButton[] = "按钮EX1保存";
inline constexpr char deleteButton[] = "按钮EX1删除该行";
inline constexpr char sortButton[] = "按钮EX1重新排序";
inline constexpr char hidePasswordsBox[] = "选择框EX1显示密码";
inline constexpr char signOutButton[] = "按钮EX1注销登录";
inline constexpr char helpButton[] = "按钮EX1帮助";
inline constexpr char hintLabel[] = "标签EX1";
inline constexpr char totalCaption[] = "标签EX7";
inline constexpr char totalVisitsLabel[] = "标签EX使用次数总";
inline constexpr char todayCaption[] = "标签EX8";
inline constexpr char todayVisitsLabel[] = "标签EX今日使用次数";
} // namespace MainWindowNames

// The window a signed-in user works in: the records table with its command buttons, the hide-passwords box, a
// hint line and the two visit-count lines.
class MainWindow : public KitWindow
{
    Q_OBJECT
public:
    MainWindow(AppState &appState, Navigator &appNavigator);
    ~MainWindow() override;

    // The creation handler: sets the window up, loads the user's records and takes over from the sign-in window.
    void Create();

    // Checks the table, asks, writes it to the records file and tells the user how that went.
    TableSave SaveTable();

    KitTable *Table() const { return table; }
    RecordsModel *Records() const { return records; }
    MainWindowState &WindowState() { return windowState; }
    TableCommands *Commands() const { return commands; }
    // The cell editor's routines, the Ctrl+arrow moves among them.
    CellEditor *Editing() const { return editing; }

    // One step of the screen-edge docking; the window's 100 ms timer runs it.
    void DockAtScreenEdge();
    // Ctrl+Q: fills the current row's account and password into the program that has the keyboard focus.
    void OnAutoFillHotKey();

signals:
    // The creation has shown the two visit counts (empty without a connection); the settings window shows them too.
    void visitCountsShown(const std::string &total, const std::string &today);

protected:
    bool CanClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void OnSignOutClicked();
    void OnHelpClicked();
    void OnCaptionButtonClicked(int number);

private:
    void BuildRowMenus();
    void ReadNetworkAtStart();
    void LoadRecordsAtStart();
    void PopUpRowMenu(const QPoint &globalPos);
    // The close question when there are unsaved changes; true when the window may go.
    bool AskToSaveChanges();
    void RegisterArrowHotKeys();
    void RegisterAutoFillHotKey();
    // Takes back Ctrl+Q from the program's own list and the Ctrl+arrow keys that end with the window.
    void ReleaseHotKeys();

    AppState &state;
    Navigator &navigator;
    MainWindowState windowState;
    bool leaving = false; // closed or signed out: what is still running of the creation stops
    KitPopupMenu *rowMenu = nullptr;
    KitPopupMenu *maskedRowMenu = nullptr;
    int settingsCaptionButton = 0; // the frame's caption button that shows the settings window
    std::unique_ptr<HotKeyFacility> arrowHotKeys;
    bool holdsOwnHotKeys = false; // Ctrl+Q was put on the program's own list by this window and not yet released
    RecordsModel *records;
    KitTable *table;
    KitEditBox *cellEditor;
    KitButton *exportButton;
    KitButton *importButton;
    KitButton *clearButton;
    KitButton *newRowButton;
    KitButton *readButton;
    KitButton *saveButton;
    KitButton *deleteButton;
    KitButton *sortButton;
    KitCheckBox *hidePasswordsBox;
    KitButton *signOutButton;
    KitButton *helpButton;
    KitLabel *hintLabel;
    KitLabel *totalCaption;
    KitLabel *totalVisitsLabel;
    KitLabel *todayCaption;
    KitLabel *todayVisitsLabel;
    TableCommands *commands;
    CellEditor *editing;
    RecordsTransfer *transfer;
    ScreenEdgeDocking *docking;
};
