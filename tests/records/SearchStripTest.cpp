#include "records/SearchStrip.h"

#include "SignedInFixture.h"
#include "core/Settings.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitTable.h"
#include "platform/profile/Profile.h"
#include "platform/recorddb/RecordDb.h"
#include "records/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QTest>

namespace {

// Alice signs in with entries in her records file; the search strip is loaded with the main window.
class SearchStripTest : public SignedInFixture
{
protected:
    // Row i holds category "c<i>" and the given account.
    void StoreEntries(const std::vector<std::string> &accounts)
    {
        const std::string path = RecordsPath();
        ASSERT_TRUE(RecordDb::Open(path, RecordsKey()));
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            RecordDb::AppendBlank();
            RecordDb::WriteField(1, "c" + std::to_string(i + 1));
            RecordDb::WriteField(2, accounts[i]);
            RecordDb::WriteField(3, "pw");
        }
        ASSERT_TRUE(RecordDb::Close(path));
    }

    void SignIn()
    {
        SignInAs("alice", "secret1");
        ASSERT_NE(Main(), nullptr);
        ASSERT_NE(Strip(), nullptr);
    }

    SearchStrip *Strip() const { return qobject_cast<SearchStrip *>(Window(WindowId::SearchStrip)); }
    int Right() const { return Main()->x() + Main()->width(); }
    int Bottom() const { return Main()->y() + Main()->height(); }
    KitLabel *Label(const char *name) { return Find<KitLabel>(Strip(), name); }

    void Search(const std::string &keyword)
    {
        Find<KitEditBox>(Strip(), SearchStripNames::keywordBox)->SetText(keyword);
        QTest::mouseClick(Find<KitButton>(Strip(), SearchStripNames::searchButton), Qt::LeftButton);
    }
    void Press(const char *button) { QTest::mouseClick(Find<KitButton>(Strip(), button), Qt::LeftButton); }

    // The selected row, 0 when none, -1 when several.
    int SelectedRow() const
    {
        if (Table()->SelectedRowCount() != 1) {
            return Table()->SelectedRowCount() == 0 ? 0 : -1;
        }
        for (int row = 1; row <= Table()->RowCount(); ++row) {
            if (Table()->IsRowSelected(row)) {
                return row;
            }
        }
        return 0;
    }

    void ExpectShown(int row, const char *position)
    {
        EXPECT_EQ(SelectedRow(), row);
        EXPECT_EQ(Label(SearchStripNames::positionLabel)->Caption(), ConvertUtf8ToGbk(position));
    }

    // The one box shown since the last check: its title, text and self-closing count-down "确认".
    void ExpectOneBox(const char *title, const char *text)
    {
        ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
        const ShownBox &box = KitTestSeam::Shown()[0];
        EXPECT_EQ(box.title, ConvertUtf8ToGbk(title));
        EXPECT_EQ(box.text, ConvertUtf8ToGbk(text));
        EXPECT_EQ(box.buttons, std::vector<std::string>{Gbk("确认")});
        EXPECT_EQ(box.countdownButton, 1);
        EXPECT_EQ(box.autoCloseMs, 1000);
        KitTestSeam::ClearShown();
    }

    static void Activate(QWidget *window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    static void PointerEnters(QWidget *window)
    {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), window->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(window, &enter);
    }
    static void PointerLeaves(QWidget *window)
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(window, &leave);
    }

    void ExpectPlace(int left, int width, int top)
    {
        EXPECT_EQ(Strip()->x(), left);
        EXPECT_EQ(Strip()->width(), width);
        EXPECT_EQ(Strip()->y(), top);
        EXPECT_EQ(Strip()->height(), 140);
    }
};

TEST_F(SearchStripTest, ShowsCollapsedAtTheMainWindowsEdgeWhenTheSettingIsOn)
{
    SignIn();
    EXPECT_TRUE(Strip()->isVisible());
    ExpectPlace(Right() - 2, 2, Bottom() - 240);
    EXPECT_TRUE(Label(SearchStripNames::tabLabel)->isVisibleTo(Strip()));
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：0个"));
}

TEST_F(SearchStripTest, StaysHiddenWhenTheSettingIsNotOn)
{
    for (const char *value : {"否", "", "yes"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(Profile::Write(SettingsPath(*state), Gbk("是否开启搜索栏"), Gbk("是否开启搜索栏"),
                                   ConvertUtf8ToGbk(value)));
        SignIn();
        EXPECT_FALSE(Strip()->isVisible());
        // None of the main window's events brings it up.
        Main()->move(Main()->pos() + QPoint(30, 20));
        Activate(Main());
        PointerEnters(Main());
        EXPECT_FALSE(Strip()->isVisible());
        QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
        ASSERT_FALSE(Window(WindowId::SearchStrip));
    }
}

TEST_F(SearchStripTest, OpensUnderThePointerAndCollapsesWhenItLeaves)
{
    SignIn();
    Activate(Main());
    PointerEnters(Strip());
    ExpectPlace(Right() - 380, 380, Bottom() - 240);
    EXPECT_FALSE(Label(SearchStripNames::tabLabel)->isVisibleTo(Strip()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(Strip()));

    // With the focus it stays open; the pointer entering the main window collapses it all the same.
    PointerLeaves(Strip());
    ExpectPlace(Right() - 380, 380, Bottom() - 240);
    PointerEnters(Main());
    ExpectPlace(Right() - 2, 2, Bottom() - 240);
    EXPECT_TRUE(Label(SearchStripNames::tabLabel)->isVisibleTo(Strip()));

    // Without the focus it collapses a little further in, with its tab shown while the main window has the focus.
    PointerEnters(Strip());
    Activate(Main());
    PointerLeaves(Strip());
    ExpectPlace(Right() - 5, 2, Bottom() - 240);
    EXPECT_TRUE(Label(SearchStripNames::tabLabel)->isVisibleTo(Strip()));
}

TEST_F(SearchStripTest, FollowsTheMainWindowKeepingItsWidth)
{
    SignIn();
    for (int width : {2, 380}) {
        if (width == 380) {
            PointerEnters(Strip());
        }
        Main()->move(Main()->pos() + QPoint(40, 25));
        ExpectPlace(Right() - 2, width, Bottom() - 240);
        Main()->resize(Main()->width() - 60, Main()->height() + 30);
        ExpectPlace(Right() - 2, width, Bottom() - 240);
        EXPECT_TRUE(Label(SearchStripNames::tabLabel)->isVisibleTo(Strip()));
    }
}

TEST_F(SearchStripTest, FollowsTheMainWindowsFocus)
{
    SignIn();
    Activate(Main());
    EXPECT_TRUE(Strip()->IsAlwaysOnTop());

    // The focus going to the settings window keeps the strip; going elsewhere hides it.
    Main()->CaptionButton(3)->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window(WindowId::Settings)));
    EXPECT_TRUE(Strip()->isVisible());
    EXPECT_FALSE(Strip()->IsAlwaysOnTop());
    Window(WindowId::Settings)->hide();

    Activate(Main());
    QWidget elsewhere;
    elsewhere.show();
    Activate(&elsewhere);
    EXPECT_FALSE(Strip()->isVisible());

    // With the setting off it stays away; with it on it comes back, collapsed at the edge, on top.
    ASSERT_TRUE(Settings::SetSearchBar(*state, false));
    Activate(Main());
    EXPECT_FALSE(Strip()->isVisible());
    ASSERT_TRUE(Settings::SetSearchBar(*state, true));
    Activate(&elsewhere);
    Main()->move(Main()->pos() + QPoint(10, 10));
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Strip()->isVisible(); }));
    // The offscreen platform gives every window it shows the focus; a desktop would leave it with the main window.
    Activate(Main());
    EXPECT_TRUE(Strip()->IsAlwaysOnTop());
    ExpectPlace(Right() - 2, 2, Bottom() - 240);
    EXPECT_TRUE(Label(SearchStripNames::tabLabel)->isVisibleTo(Strip()));
}

// The strip comes back with the main window's focus by the setting; when the settings file cannot be read it comes
// back as the setting was last seen in this run (and stays away when it never was), and says so once.
TEST_F(SearchStripTest, ASettingThatCannotBeReadIsTakenAsLastSeenAndToldOnce)
{
    const std::string unread = "无法读取文件“" + SettingsPath(*state) +
                               "”（它不是普通文件，而是文件夹或其他特殊文件）。" + "“是否开启搜索栏”的设置没有读出，";
    struct Case
    {
        const char *what;
        bool seenInThisRun;
        std::string told;
    };
    const Case cases[] = {
        {"seen in this run", true, unread + "搜索栏按本次运行中上一次读到的设置显示"},
        {"never seen", false, unread + "搜索栏暂不显示"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SignIn();
        ASSERT_TRUE(Strip()->isVisible());
        if (!c.seenInThisRun) {
            state->seenSwitches = {};
        }
        const std::string settings = SettingsBytes();
        ASSERT_TRUE(QFile::remove(QString::fromStdString(SettingsPath(*state))));
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(SettingsPath(*state))));
        QWidget elsewhere;
        elsewhere.show();
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            Activate(Main());
            Activate(&elsewhere);
            ASSERT_FALSE(Strip()->isVisible());
            // Offscreen, a strip that shows takes the activation from the main window.
            Main()->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return c.seenInThisRun ? Strip()->isVisible() : QApplication::activeWindow() == Main(); }));
            Settle();
            EXPECT_EQ(Strip()->isVisible(), c.seenInThisRun);
            // Once: the first round tells, the second does not.
            EXPECT_EQ(BoxShownWith(c.told.c_str()), round == 1);
            KitTestSeam::ClearShown();
        }
        ASSERT_TRUE(QDir().rmdir(QString::fromStdString(SettingsPath(*state))));
        WriteWholeFile(SettingsPath(*state), settings);
        QTest::mouseClick(Button(MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
    }
}

TEST_F(SearchStripTest, ItsTimerShowsTheTabWhileTheMainWindowHasTheFocus)
{
    SignIn();
    PointerEnters(Strip());
    KitLabel *tab = Label(SearchStripNames::tabLabel);
    ASSERT_FALSE(tab->isVisibleTo(Strip()));
    // Nothing but the timer shows the tab of an open strip.
    Activate(Main());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->isVisibleTo(Strip()); }));
}

TEST_F(SearchStripTest, HidesWithTheMainWindow)
{
    SignIn();
    Main()->hide();
    EXPECT_FALSE(Strip()->isVisible());
}

TEST_F(SearchStripTest, SearchesAndWalksThroughTheMatches)
{
    StoreEntries({"ann", "bob", "annie", "carl", "joann"});
    SignIn();
    Search("ann");
    EXPECT_TRUE(KitTestSeam::Shown().empty());
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：3个"));
    ExpectShown(1, "当前第 1 处");

    Press(SearchStripNames::nextButton);
    ExpectShown(3, "当前第 2 处");
    Press(SearchStripNames::nextButton);
    ExpectShown(5, "当前第 3 处");
    Press(SearchStripNames::nextButton);
    ExpectShown(1, "当前第 1 处");
    Press(SearchStripNames::previousButton);
    ExpectShown(5, "当前第 3 处");
    Press(SearchStripNames::previousButton);
    ExpectShown(3, "当前第 2 处");

    // Enter in the keyword box searches too.
    auto *box = Find<KitEditBox>(Strip(), SearchStripNames::keywordBox);
    box->SetText("c4--");
    QTest::keyClick(box->Editor(), Qt::Key_Return);
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：1个"));
    ExpectShown(4, "当前第 1 处");
    for (const char *button : {SearchStripNames::nextButton, SearchStripNames::previousButton}) {
        Press(button);
        ExpectShown(4, "当前第 1 处");
    }
}

TEST_F(SearchStripTest, RefusalsAndMisses)
{
    StoreEntries({"ann", "bob"});
    SignIn();
    Search("bob");
    ExpectShown(2, "当前第 1 处");

    Search("b b");
    ExpectOneBox("告警 :", "请输入搜索关键字，请不要带空格");
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：1个"));
    // The refused keyword ended the last search: the steps only reset the labels.
    Press(SearchStripNames::nextButton);
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：0个"));
    ExpectShown(2, "");

    Search("bob");
    Search("");
    ExpectOneBox("告警 :", "请输入搜索关键字，请不要带空格");

    Search("BOB");
    ExpectOneBox("提示", "搜索没有结果！");
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：0个"));
    EXPECT_EQ(Label(SearchStripNames::positionLabel)->Caption(), "");
    Press(SearchStripNames::previousButton);
    ExpectShown(2, "");
}

// The search reads the table as it shows it: while the passwords are hidden it finds the mask, not the passwords.
TEST_F(SearchStripTest, WhileThePasswordsAreHiddenTheMaskIsFoundAndThePasswordsAreNot)
{
    StoreEntries({"ann", "bob"});
    SignIn();
    ClickHideBox();
    Search("pw");
    ExpectOneBox("提示", "搜索没有结果！");
    KitTestSeam::ClearShown();
    Search("***********");
    EXPECT_TRUE(KitTestSeam::Shown().empty());
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：2个"));

    ClickHideBox();
    Search("***********");
    ExpectOneBox("提示", "搜索没有结果！");
    KitTestSeam::ClearShown();
    Search("pw");
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：2个"));
}

TEST_F(SearchStripTest, AnEmptyTableChangesNothing)
{
    StoreEntries({"ann", "bob"});
    SignIn();
    Search("bob");
    Table()->DeleteAllRows();
    Search("ann");
    ExpectOneBox("提示", "没有账号密码");
    EXPECT_EQ(Label(SearchStripNames::countLabel)->Caption(), Gbk("共有：1个"));
    EXPECT_EQ(Label(SearchStripNames::positionLabel)->Caption(), Gbk("当前第 1 处"));
    EXPECT_EQ(state->search.matches, std::vector<int>{2});
    EXPECT_TRUE(state->search.done);
}

TEST_F(SearchStripTest, StepsUseTheRowNumbersOfTheSearch)
{
    StoreEntries({"x1", "y", "x3", "y", "x5"});
    SignIn();
    Search("x");
    Table()->DeleteRow(1);
    Table()->DeleteRow(1);
    // Rows 3 and 5 of the search are now "x5" and beyond the last row.
    Press(SearchStripNames::nextButton);
    ExpectShown(3, "当前第 2 处");
    EXPECT_EQ(Table()->CellText(3, 3), "x5");
    Press(SearchStripNames::nextButton);
    ExpectShown(3, "当前第 3 处");
}

TEST_F(SearchStripTest, TheSearchOutlivesTheStripButANewStripStartsUnsearched)
{
    StoreEntries({"ann", "bob"});
    SignIn();
    Search("bob");
    QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
    Settle();
    SignIn();
    EXPECT_EQ(state->search.matches, std::vector<int>{2});
    EXPECT_FALSE(state->search.done);
    Press(SearchStripNames::nextButton);
    ExpectShown(0, "");
}

TEST_F(SearchStripTest, GoesWithTheMainWindow)
{
    SignIn();
    Main()->close();
    Settle();
    EXPECT_FALSE(Window(WindowId::SearchStrip));
    EXPECT_FALSE(Window(WindowId::Settings));
    EXPECT_EQ(quitCalls, 1);
}

} // namespace
