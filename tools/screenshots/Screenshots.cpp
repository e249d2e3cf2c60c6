// Makes the README's screenshots from the real windows: a fresh program folder, one account with a few
// entries, then the sign-in, new-account and main windows grabbed to PNG files.
#include "app/Accounts.h"
#include "app/AppState.h"
#include "app/NewAccountWindow.h"
#include "app/ProgramEntry.h"
#include "app/SignInWindow.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitSkin.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/system/RecordingServices.h"
#include "records/MainWindow.h"
#include "records/RecordsDatabase.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

void Grab(QWidget *window, const QString &file)
{
    QCoreApplication::processEvents();
    QTest::qWait(400); // let the opening effects finish
    window->grab().save(file);
    std::printf("wrote %s\n", qPrintable(file));
}

void AddEntries(AppState &state)
{
    const char *entries[][8] = {
        {"邮箱", "zhang.san", "Mail#2026", "13800000000", "zhang.san@example.invalid", "工作邮箱", "",
         "https://mail.example.invalid"},
        {"购物", "zhangsan88", "Shop!8848", "13800000000", "", "常用地址：北京", "", "https://shop.example.invalid"},
        {"游戏", "sanzhang", "Play2026", "", "zhang.san@example.invalid", "", "周末玩", "/usr/games/gnome-mines"},
        {"银行", "6222 0000 0000", "Bank$pin", "13800000000", "", "储蓄卡", "柜台开户", ""},
    };
    KitTable table(nullptr, QStringLiteral("table"), QRect(0, 0, 10, 10));
    SetUpRecordsTable(table);
    for (const auto &entry : entries) {
        const int row = table.AppendRow();
        for (int i = 0; i < 8; ++i) {
            table.SetCellText(row, firstFieldColumn + i, ConvertUtf8ToGbk(entry[i]));
        }
    }
    SaveRecords(state, table, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyKitSkin(app);
    KitTestSeam::Enable();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(out);

    QTemporaryDir home;
    RecordingServices services;
    AppState state;
    state.programFolder = home.path().toStdString();
    state.services = &services;
    state.quit = [] {};
    StartProgram(state);
    AppendAccount(state, Gbk("张三"), "secret1");
    state.signedInAccount = Gbk("张三");
    state.passwordPrefix = "secret1";
    CreateRecordsDatabase(state);
    AddEntries(state);

    auto *signIn = static_cast<SignInWindow *>(state.signInWindow.data());
    signIn->findChild<KitEditBox *>(QStringLiteral("编辑框EX_账户"))->SetText(Gbk("张三"));
    signIn->findChild<KitEditBox *>(QStringLiteral("编辑框EX_密码"))->SetText("secret1");
    Grab(signIn, out + "/sign-in.png");

    signIn->findChild<KitButton *>(QStringLiteral("按钮EX1_注册"))->click();
    QWidget *newAccount = state.newAccountWindow.data();
    newAccount->findChild<KitEditBox *>(QStringLiteral("编辑框EX1_新账户"))->SetText(Gbk("李四"));
    newAccount->findChild<KitEditBox *>(QStringLiteral("编辑框EX_密码"))->SetText("abcdef");
    newAccount->findChild<KitEditBox *>(QStringLiteral("编辑框EX3_确认密码"))->SetText("abcdef");
    Grab(newAccount, out + "/new-account.png");
    delete newAccount;

    signIn->SignIn();
    Grab(state.mainWindow.data(), out + "/main-window.png");
    state.rowMenu.reset();
    state.maskedRowMenu.reset();
    delete state.mainWindow.data();
    return 0;
}
