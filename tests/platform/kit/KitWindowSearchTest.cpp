/*
 * Tests FindProcessWindow, which searches the process's visible top-level windows for one chosen
 * by a GBK title filter and a class-name filter, each with a flag saying whether it must match,
 * followed by a time limit in milliseconds and a flag saying whether that limit applies. The
 * table-driven test builds each case's windows, runs one search and expects a given window or
 * none; the other tests cover the time limit and a window that shows up while the search is
 * waiting. SetUp first hides whatever top-level windows earlier tests left behind.
 */
#include "platform/kit/KitWindowSearch.h"

#include "text/Encoding.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A window class whose name runs past the 50 bytes of a class name that the search reads.
class WindowWhoseClassNameRunsPastWhatTheWindowSearchReadsOfIt : public QWidget
{
    Q_OBJECT
};

namespace {

enum class Kind { Widget, Dialog, MainWindow, LongName };

struct WindowSpec
{
    const char *title; // UTF-8
    Kind kind;
    bool visible;
};

// Windows have no parent, so each one is top-level; a window built with visible false stays hidden
// and must be skipped by the search.
std::unique_ptr<QWidget> MakeWindow(const WindowSpec &spec)
{
    std::unique_ptr<QWidget> window;
    switch (spec.kind) {
    case Kind::Widget:
        window = std::make_unique<QWidget>();
        break;
    case Kind::Dialog:
        window = std::make_unique<QDialog>();
        break;
    case Kind::MainWindow:
        window = std::make_unique<QMainWindow>();
        break;
    case Kind::LongName:
        window = std::make_unique<WindowWhoseClassNameRunsPastWhatTheWindowSearchReadsOfIt>();
        break;
    }
    window->setWindowTitle(QString::fromUtf8(spec.title));
    window->setVisible(spec.visible);
    return window;
}

// Taken from Qt's meta-object, which needs the Q_OBJECT class above and the moc file included at
// the end.
const std::string LongClassName =
    WindowWhoseClassNameRunsPastWhatTheWindowSearchReadsOfIt::staticMetaObject.className();

struct Case
{
    const char *what;
    std::vector<WindowSpec> windows;
    std::string titleFilter; // GBK
    // As the cases show, with both flags set a window matching either filter is taken, and with
    // only one flag set the first visible window is taken whether it matches or not.
    bool titleRequired;
    std::string classFilter;
    bool classRequired;
    int expected; // index into windows, -1 for none
};

class KitWindowSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Windows of earlier tests would be found too; a balloon tip, for one, stays up until its own timer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Windows are hidden, not deleted, because other code still owns them.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            window->hide();
        }
    }
};

TEST_F(KitWindowSearchTest, TakesTheWindowTheFiltersAndFlagsChoose)
{
    // Makes sure both five-byte pieces of the name cut out below lie inside it.
    ASSERT_GT(LongClassName.size(), 55u);
    const std::string login = Gbk("登录");
    const Case cases[] = {
        {"title match, both required",
         {{"其他", Kind::Widget, true}, {"用户登录窗口", Kind::Widget, true}},
         login,
         true,
         "QDialog",
         true,
         1},
        {"class match, both required",
         {{"其他", Kind::Widget, true}, {"无关", Kind::Dialog, true}},
         login,
         true,
         "QDialog",
         true,
         1},
        {"class filter is a part of the class name",
         {{"其他", Kind::Widget, true}, {"无关", Kind::MainWindow, true}},
         login,
         true,
         "MainWin",
         true,
         1},
        {"both required and nothing matches", {{"其他", Kind::Widget, true}}, login, true, "QDialog", true, -1},
        {"an empty filter matches every window", {{"其他", Kind::Widget, true}}, "", true, "QDialog", true, 0},
        {"a matching hidden window is skipped",
         {{"登录", Kind::Dialog, false}, {"其他", Kind::Widget, true}},
         login,
         true,
         "QDialog",
         true,
         -1},
        {"only the title required: the first visible window, matching or not",
         {{"登录", Kind::Dialog, false}, {"其他", Kind::Widget, true}},
         login,
         true,
         "QDialog",
         false,
         1},
        {"only the class required: the first visible window, matching or not",
         {{"其他", Kind::Widget, true}},
         login,
         false,
         "QDialog",
         true,
         0},
        {"nothing required: the first visible window", {{"其他", Kind::Widget, true}}, login, false, "x", false, 0},
        {"no visible window at all",
         {{"登录", Kind::Dialog, false}, {"其他", Kind::Widget, false}},
         login,
         false,
         "QDialog",
         false,
         -1},
        {"the class name is read up to 50 bytes",
         {{"其他", Kind::LongName, true}},
         login,
         true,
         LongClassName.substr(45, 5),
         true,
         0},
        {"a class name past 50 bytes is not read",
         {{"其他", Kind::LongName, true}},
         login,
         true,
         LongClassName.substr(46, 5),
         true,
         -1},
        {"a title match never starts on the second byte of a character",
         {{"中文", Kind::Widget, true}},
         Gbk("中文").substr(1, 2),
         true,
         "QDialog",
         true,
         -1},
    };
    // The windows of a case live only for one pass of the loop, so no case sees another's windows.
    for (const Case &c : cases) {
        std::vector<std::unique_ptr<QWidget>> windows;
        for (const WindowSpec &spec : c.windows) {
            windows.push_back(MakeWindow(spec));
        }
        // Limit 50 with the flag set: an expected window must already be there, and a search that
        // fails gives up after about 50 ms.
        QWidget *found = FindProcessWindow(c.titleFilter, c.titleRequired, c.classFilter, c.classRequired, 50, true);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : windows[c.expected].get()) << c.what;
    }
}

TEST_F(KitWindowSearchTest, TheTimeLimitCountsOnlyWhenGivenAndNotMinusOne)
{
    const auto window = MakeWindow({"其他", Kind::Widget, true});
    // A limit already reached gives up before the first look.
    EXPECT_EQ(FindProcessWindow("", false, "", false, 0, true), nullptr);
    // Otherwise the default limit of a year holds and the window is taken at the first look.
    EXPECT_EQ(FindProcessWindow("", false, "", false, 0, false), window.get());
    // A limit of -1 is treated like no limit given: the window is taken at the first look.
    EXPECT_EQ(FindProcessWindow("", false, "", false, -1, true), window.get());
}

TEST_F(KitWindowSearchTest, ProcessesEventsBetweenLooksSoALaterWindowIsFound)
{
    const auto hidden = MakeWindow({"其他", Kind::Widget, false});
    // The window appears only after 20 ms, so the search must process events between looks to find
    // it within its 2000 ms.
    QTimer::singleShot(20, hidden.get(), &QWidget::show);

    EXPECT_EQ(FindProcessWindow("", false, "", false, 2000, true), hidden.get());
}

TEST_F(KitWindowSearchTest, GivesUpWhenNoWindowShowsUpInTime)
{
    const auto hidden = MakeWindow({"其他", Kind::Widget, false});

    // The window never shows, so the search must return null once its 50 ms have passed.
    EXPECT_EQ(FindProcessWindow("", false, "", false, 50, true), nullptr);
}

} // namespace

#include "KitWindowSearchTest.moc"
