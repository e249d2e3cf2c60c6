#include "platform/system/DesktopServices.h"

#include "TestSupport.h"
#include "text/Encoding.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

const char *const HintType = "x-kde-passwordManagerHint";

class DesktopClipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("probe"));
        if (clipboard->text() != QStringLiteral("probe")) {
            GTEST_SKIP() << "this platform plugin has no working clipboard";
        }
    }

    DesktopServices services;
};

TEST_F(DesktopClipboard, RoundTripsGbkText)
{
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

    services.SetClipboardText("open", false);
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasFormat(HintType));
}

TEST(DesktopOpenAddress, StartsAProgramDirectlyWithoutAShell)
{
    // The name holds shell syntax; through a shell it would run "touch" instead of the program.
    TempFolder folder;
    const std::string program = folder.File("my tool; touch injected");
    WriteWholeFile(program, "#!/bin/sh\necho ran > \"$(dirname \"$0\")/marker\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);

    DesktopServices().OpenAddress(program);

    QDeadlineTimer deadline(10000);
    while (!std::filesystem::exists(folder.File("marker")) && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    ASSERT_TRUE(std::filesystem::exists(folder.File("marker")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("injected")));
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

} // namespace
