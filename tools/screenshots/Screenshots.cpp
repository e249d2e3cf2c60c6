// Makes the README's screenshots from the real windows: a fresh program folder, one account with a few
// entries, then the sign-in, new-account and main windows grabbed to PNG files.
#include "accounts/NewAccountWindow.h"
#include "accounts/SignInWindow.h"
#include "app/Program.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/RecordsStore.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitSkin.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/system/RecordingServices.h"
#include "records/MainWindow.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vector>

namespace {

// Flushes pending events and waits 400 ms so the window is laid out and drawn before the grab; a
// failed save goes unreported, and the path is printed either way.
void Grab(QWidget *window, const QString &file)
{
    QCoreApplication::processEvents();
    QTest::qWait(400); // let the opening effects finish
    window->grab().save(file);
    std::printf("wrote %s\n", qPrintable(file));
}

void AddEntries(AppState &state)
{
    // Each entry holds eight UTF-8 texts, converted to GBK one by one; only the first
    // RecordRow::textCount of them are read.
    const char *entries[][8] = {
        {"邮箱", "zhang.san", "Mail#2026", "13800000000", "zhang.san@example.invalid", "工作邮箱", "",
         "https://mail.example.invalid"},
        {"购物", "zhangsan88", "Shop!8848", "13800000000", "", "常用地址：北京", "", "https://shop.example.invalid"},
        {"游戏", "sanzhang", "Play2026", "", "zhang.san@example.invalid", "", "周末玩", "/usr/games/gnome-mines"},
        {"银行", "6222 0000 0000", "Bank$pin", "13800000000", "", "储蓄卡", "柜台开户", ""},
    };
    std::vector<RecordRow> rows;
    for (const auto &entry : entries) {
        RecordRow row;
        for (std::size_t i = 0; i < RecordRow::textCount; ++i) {
            row.texts[i] = ConvertUtf8ToGbk(entry[i]);
        }
        rows.push_back(std::move(row));
    }
    // Rows are saved under the signed-in account, so state.signedIn must already be set when this
    // runs, as main does before calling it.
    SaveRecordRows(state, state.signedIn, rows);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyKitSkin(app);
    KitTestSeam::Enable();
    // The output folder is the first argument, else docs relative to the working directory; mkpath
    // creates it along with any missing parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(out);

    // A temporary folder serves as the program folder, so each run starts from a fresh one that is
    // removed when home goes out of scope.
    QTemporaryDir home;
    RecordingServices services;
    AppState state;
    state.programFolder = home.path().toStdString();
    state.executablePath = state.programFolder + "/Vodiviv";
    state.services = &services;
    Program program(state, [] {});
    program.Start();
    // The account is registered and set as signed in directly, so AddEntries can save rows before
    // any window signs in.
    RegisterAccount(state, Gbk("张三"), "secret1");
    state.signedIn.account = Gbk("张三");
    state.signedIn.passwordPrefix = "secret1";
    AddEntries(state);

    auto *signIn = static_cast<SignInWindow *>(program.Window(WindowId::SignIn));
    signIn->findChild<KitEditBox *>(QString::fromUtf8(SignInWindowNames::accountBox))->SetText(Gbk("张三"));
    signIn->findChild<KitEditBox *>(QString::fromUtf8(SignInWindowNames::passwordBox))->SetText("secret1");
    Grab(signIn, out + "/sign-in.png");

    // The new-account window is looked up only after the click that opens it, then filled, grabbed
    // and deleted.
    signIn->findChild<KitButton *>(QString::fromUtf8(SignInWindowNames::newAccountButton))->click();
    QWidget *newAccount = program.Window(WindowId::NewAccount);
    newAccount->findChild<KitEditBox *>(QString::fromUtf8(NewAccountWindowNames::accountBox))->SetText(Gbk("李四"));
    newAccount->findChild<KitEditBox *>(QString::fromUtf8(NewAccountWindowNames::passwordBox))->SetText("abcdef");
    newAccount->findChild<KitEditBox *>(QString::fromUtf8(NewAccountWindowNames::confirmationBox))->SetText("abcdef");
    Grab(newAccount, out + "/new-account.png");
    delete newAccount;

    // Signing in with the filled boxes opens the main window, which then shows the entries saved
    // by AddEntries.
    signIn->SignIn();
    Grab(program.Window(WindowId::Main), out + "/main-window.png");
    delete program.Window(WindowId::Main);
    return 0;
}
