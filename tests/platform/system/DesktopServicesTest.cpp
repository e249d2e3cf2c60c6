/*
 * Checks the desktop services against Qt's real clipboard, pointer, screen and program start. The
 * clipboard tests share a fixture that skips itself when the platform plugin cannot hold text, so
 * every test in it may expect its writes to read back. Text passes through the services as GBK
 * bytes and is compared with Qt's Unicode form through FromGbk. The fetch test depends on the
 * services telling a read of the text format apart from a read of the hint format.
 */
#include "platform/system/DesktopServices.h"

#include "TestSupport.h"
#include "text/Encoding.h"

#include <QClipboard>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// MIME type that marks clipboard data as a password: a secret write must carry it with the bytes
// "secret", and a plain write must not carry it at all.
const char *const HintType = "x-kde-passwordManagerHint";

class DesktopClipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("probe"));
        // If the probe does not read back, later comparisons would fail because of the plugin and
        // not because of the services, so the whole test is skipped.
        if (clipboard->text() != QStringLiteral("probe")) {
            GTEST_SKIP() << "this platform plugin has no working clipboard";
        }
    }

    DesktopServices services;
};

TEST_F(DesktopClipboard, RoundTripsGbkText)
{
    // The empty string is included so that an empty write must still replace the text before it.
    // Each value is checked both through the services and straight from Qt.
    for (const std::string &text : {std::string("plain ascii"), Gbk("账号 密码：abc123"), std::string()}) {
        services.SetClipboardText(text, false);
        EXPECT_EQ(services.ClipboardText(), text);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), FromGbk(text));
    }
}

TEST_F(DesktopClipboard, SecretTextCarriesThePasswordManagerHint)
{
    services.SetClipboardText(Gbk("秘密pass"), true);
    EXPECT_EQ(services.ClipboardText(), Gbk("秘密pass"));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(HintType), QByteArray("secret"));

    // A plain write that follows must replace the whole MIME data, so the hint left by the secret
    // write is gone.
    services.SetClipboardText("open", false);
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasFormat(HintType));
}

// A paste reads the clipboard a moment after the keys went out; the auto-fill waits for that read before it puts
// the next text there.
TEST_F(DesktopClipboard, NotesWhenTheTextLastSetIsRead)
{
    for (bool secret : {false, true}) {
        services.SetClipboardText("account", secret);
        EXPECT_FALSE(services.ClipboardTextFetched());
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        data->data(HintType); // a clipboard manager's look at the hint is no paste
        EXPECT_FALSE(services.ClipboardTextFetched());
        // Only a read of the text format counts as a paste, so the flag turns true here and not at
        // the hint read above.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("account"));
        EXPECT_TRUE(services.ClipboardTextFetched());

        // Each new write clears the flag, so the wait starts over for the new text.
        services.SetClipboardText("password", secret);
        EXPECT_FALSE(services.ClipboardTextFetched());
    }
}

TEST(DesktopPointer, ReportsThePointerAndThePrimaryScreen)
{
    DesktopServices services;
    QCursor::setPos(40, 30);
    EXPECT_EQ(services.PointerPosition(), QCursor::pos());
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(services.PrimaryScreenWidth(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_GT(services.PrimaryScreenWidth(), 0);
}

TEST(DesktopOpenAddress, StartsAProgramDirectlyWithoutAShell)
{
    // The name holds shell syntax; through a shell it would run "touch" instead of the program.
    TempFolder folder;
    const std::string program = folder.File("my tool; touch injected");
    WriteWholeFile(program, "#!/bin/sh\necho ran > \"$(dirname \"$0\")/marker\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);

    // The object is a temporary, and the call only has to start the program, so the test then
    // waits for the marker that the script writes.
    DesktopServices().OpenAddress(program);

    // Waits up to ten seconds, checking every 10 ms, because the program runs in its own process
    // and finishes at its own pace.
    QDeadlineTimer deadline(10000);
    while (!std::filesystem::exists(folder.File("marker")) && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    ASSERT_TRUE(std::filesystem::exists(folder.File("marker")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("injected")));
    // Also checks the working folder, where a shell running touch with a relative name would have
    // made the file.
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

} // namespace
