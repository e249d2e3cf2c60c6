#pragma once

#include "platform/kit/KitWindow.h"

#include <QPointer>
#include <optional>

struct AppState;
class Navigator;
class MainWindow;
class KitButton;
class KitEditBox;
class KitLabel;
class QTimer;

// The object names of the search strip's controls.
namespace SearchStripNames {
inline constexpr char tabLabel[] = "标签EX2查找窗口";
inline constexpr char keywordCaption[] = "标签EX1";
inline constexpr char keywordBox[] = "编辑框EX1搜索框";
inline constexpr char searchButton[] = "按钮EX1搜索";
inline constexpr char countLabel[] = "标签EX2符合总数";
inline constexpr char positionLabel[] = "标签EX2当前第几";
inline constexpr char previousButton[] = "按钮EX1上一个";
inline constexpr char nextButton[] = "按钮EX1下一个";
} // namespace SearchStripNames

// The search strip at the main window's right edge: collapsed to 2 pixels until the pointer enters it, then open
// to 380 pixels over the main window with the keyword box focused. It finds the table rows that hold a keyword and
// steps through them. It follows the main window's moves, focus and hiding, which it watches itself.
class SearchStrip : public KitWindow
{
    Q_OBJECT
public:
    static constexpr int openWidth = 380;
    static constexpr int collapsedWidth = 2;

    SearchStrip(AppState &appState, Navigator &appNavigator, MainWindow *ownerWindow);

    // The creation handler: shown collapsed when the search-bar setting is on, hidden otherwise.
    void Create();

    void SearchTable();
    void ShowNextMatch();
    void ShowPreviousMatch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void OnKeywordKeyDown(int keyCode);
    void OnTick();

private:
    // The main window's right and lower edges (screen pixels).
    int MainRight() const;
    int MainBottom() const;
    void PlaceCollapsed(int offsetFromRight);
    void PlaceTop();
    void Open();
    void OnMainGotFocus();
    void OnMainLostFocus();
    void OnMainMoved();
    void OnMainHidden();
    void OnMainPointerEntered();
    void ShowStep(int row, int position);
    void ResetLabels();
    // Whether the strip shows by the settings file; a value that could not be read is told, never taken as off.
    bool SearchBarOn();
    void TellUnreadSetting(std::optional<bool> shownOn);
    // A kit message box with the count-down "确认" that closes by itself after a second.
    void Tell(const std::string &title, const std::string &text);

    AppState &state;
    Navigator &navigator;
    QPointer<MainWindow> mainWindow;
    const QObject *mainObject; // the watched window, compared by address only
    bool searching = false;    // a search runs (its boxes let events in): a second one is ignored
    bool hiddenByMain = false; // hidden because the main window lost the focus or was hidden
    bool toldUnreadSetting = false;
    KitLabel *tabLabel;
    KitLabel *keywordCaption;
    KitEditBox *keywordBox;
    KitButton *searchButton;
    KitLabel *countLabel;
    KitLabel *positionLabel;
    KitButton *previousButton;
    KitButton *nextButton;
    QTimer *ticker;
};
