/*
 * Drives registration end to end through the fixture. It starts with direct checks of the GBK
 * lead-character test and of the order in which NewAccountWindow::RefusalOf refuses, then runs the
 * app by clicking through the sign-in and new-account windows and inspects what ends up on disk.
 * The accounts database and the records files are opened directly through RecordDb, each Open
 * followed by a Close of the same path before the app uses the file again. A parameterised suite
 * places a file at the new account's records path before registering, then checks the folder
 * listing, the message boxes, the file's imprint and the rows seen after signing in.
 */
#include "AppFixture.h"
#include "accounts/NewAccountWindow.h"
#include "accounts/SignInWindow.h"
#include "core/AccountsDatabase.h"
#include "core/BuildConfig.h"
#include "core/RecordsStore.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/recorddb/RecordDb.h"
#include "records/MainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Registration = AppFixture;

// Each case passes raw GBK bytes in a std::string. Only text whose first two bytes fall in the
// Chinese-character area counts, so a character in second place, or after a space or a full-width
// space, is refused, and empty or all-space text is false. On a failure the text is streamed out
// to show which case broke.
TEST(StartsWithChineseChar, GbkAreaOfChineseCharactersOnly)
{
    struct Case
    {
        std::string text;
        bool expected;
    } cases[] = {
        {"\xB0\xA1", true}, // the first character of the area
        {"\xF7\xFE"
         "abc",
         true},                      // the last one
        {"\xAF\xA1", false},         // full-width punctuation lead byte
        {"\xA3\xC1", false},         // full-width letter
        {"a\xD6\xD0", false},        // only in the second place
        {" \xD6\xD0", false},        // a leading space
        {"\xA1\xA1\xD6\xD0", false}, // a leading full-width space
        {"\xB0\xA0", false},         // second byte below the area
        {"a", false},
        {"", false},
        {"   ", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StartsWithChineseChar(c.text), c.expected) << c.text;
    }
}

// Each case trips one rule, and the cases follow the order in which RefusalOf checks. The first
// case has both an empty account and a non-English password, and the password message wins. An
// empty message means accepted. Lengths sit on the boundaries: 21 characters is refused and 20
// passes. A four-byte Chinese name counts as 4 of the 20.
TEST(RegistrationRules, RefusalsInTheirOrder)
{
    // A leading Chinese character followed by six letters makes 8 bytes, inside the 6 to 20 range,
    // so only the character is at fault.
    const std::string chinesePassword = "\xD6\xD0"
                                        "abcdef";
    struct Case
    {
        std::string account;
        std::string password;
        std::string confirmation;
        const char *message;
    } cases[] = {
        {"", chinesePassword, chinesePassword, "请输入英文数字密码"},
        {"", "abcdef", "abcdef", "账号不能为空"},
        {"a/b", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {"a\\b", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {"..", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {"a\tb", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {std::string(21, 'a'), "abcdef", "abcdef", "账号长度不能超过20位（一个汉字占2位）"},
        {"user", "", "", "密码不能为空"},
        {"user", "abcde", "abcde", "密码长度不能小于6位数"},
        {"user", std::string(21, 'a'), std::string(21, 'a'), "密码长度不能超过20位数"},
        {"user", "abcdef", "abcdeg", "两次输入的密码不相同"},
        {"user", "abcdef", "abcdef", ""},
        {"      ", "      ", "      ", ""}, // spaces are neither empty nor short
        {std::string(20, 'a'), std::string(20, 'b'), std::string(20, 'b'), ""},
        {"\xD6\xD0\xCE\xC4", "abcdef", "abcdef", ""}, // a Chinese name is fine
    };
    for (const Case &c : cases) {
        // Expected texts are written in UTF-8 and converted to GBK before the comparison, because
        // RefusalOf returns GBK.
        EXPECT_EQ(NewAccountWindow::RefusalOf(c.account, c.password, c.confirmation), ConvertUtf8ToGbk(c.message))
            << c.account << " / " << c.password;
    }
}

TEST_F(Registration, StoresAHashMakesTheRecordsDatabaseAndReturnsToSignIn)
{
    // The folder starts empty, so alice is the only account and the accounts database must hold
    // exactly one record.
    StartInNewFolder();
    Register("alice", "secret1");
    EXPECT_FALSE(Window(WindowId::NewAccount));
    EXPECT_TRUE(BoxShownWith("注册成功"));
    auto *signIn = Window(WindowId::SignIn);
    ASSERT_NE(signIn, nullptr);
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_EQ(Find<KitEditBox>(signIn, SignInWindowNames::accountBox)->Text(), "alice");
    EXPECT_EQ(state->signedIn.account, "alice");
    // Only the first four characters of the password are kept in the signed-in state.
    EXPECT_EQ(state->signedIn.passwordPrefix, "secr");

    // Opened with the fixture's accounts key: field 1 holds the account name and field 2 the
    // stored password form.
    ASSERT_TRUE(RecordDb::Open(AccountsDatabasePath(*state), state->accountsKey));
    ASSERT_EQ(RecordDb::RecordCount(), 1);
    EXPECT_EQ(RecordDb::ReadField(1), "alice");
    const std::string stored = RecordDb::ReadField(2);
    RecordDb::Close(AccountsDatabasePath(*state));
    // The stored form must not contain the plain password, yet SignInPasswordMatches accepts it
    // and tells letter case apart.
    EXPECT_EQ(stored.find("secret1"), std::string::npos);
    EXPECT_TRUE(SignInPasswordMatches(stored, "secret1"));
    EXPECT_FALSE(SignInPasswordMatches(stored, "Secret1"));

    // The records file is named after the account plus "data.edb". Its key is the account name,
    // then BuildConfig::recordsKeyText, then the first three password characters: "alice", the key
    // text, and "sec" for "secret1".
    ASSERT_TRUE(
        RecordDb::Open(folder.File("alicedata.edb"), "alice" + std::string(BuildConfig::recordsKeyText) + "sec"));
    // A new records file has no rows and eight fields, as many as each RecordRow in DavesRows
    // holds.
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    EXPECT_EQ(RecordDb::FieldCount(), 8);
    RecordDb::Close(folder.File("alicedata.edb"));
}

TEST_F(Registration, SameNameIsRefusedButOtherLetterCaseIsANewAccount)
{
    Start();
    Register("bob", "secret1");
    // Clearing the shown boxes means the next check sees only the second attempt's messages.
    KitTestSeam::ClearShown();
    Register("bob", "other12");
    EXPECT_TRUE(BoxShownWith("该账号已经被注册"));
    ASSERT_TRUE(Window(WindowId::NewAccount));
    // The refused attempt leaves the new-account window open, so it is deleted before the next
    // Register.
    delete Window(WindowId::NewAccount);

    KitTestSeam::ClearShown();
    Register("Bob", "other12");
    EXPECT_TRUE(BoxShownWith("注册成功"));
    // Account names compare with letter case, so "Bob" gets its own records file beside bob's.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("Bobdata.edb"))));
}

// With a wrong accounts key the accounts database cannot be opened. Registration must report this,
// keep the new-account window open and make no records file.
TEST_F(Registration, AccountsDatabaseThatDoesNotOpenIsToldAndNothingIsMade)
{
    StartInNewFolder();
    state->accountsKey = "not the key";
    QTest::mouseClick(Find<KitButton>(Window(WindowId::SignIn), SignInWindowNames::newAccountButton), Qt::LeftButton);
    QWidget *window = Window(WindowId::NewAccount);
    Find<KitEditBox>(window, NewAccountWindowNames::accountBox)->SetText("carol");
    Find<KitEditBox>(window, NewAccountWindowNames::passwordBox)->SetText("secret1");
    Find<KitEditBox>(window, NewAccountWindowNames::confirmationBox)->SetText("secret1");
    QTest::mouseClick(Find<KitButton>(window, NewAccountWindowNames::registerButton), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(BoxShownWith("注册成功"));
    EXPECT_TRUE(BoxShownWith("账户数据库无法打开或写入，注册失败。请勿修改或删除配置文件和数据库文件"));
    EXPECT_TRUE(Window(WindowId::NewAccount));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.File("caroldata.edb"))));
}

// A records file named after the account is already in the folder when dave registers with daveNewPassword (his
// DL.edb entry was lost, or he copied the file in). It is his when it opens under the records key of that name and
// password: kept, rows and bytes. Any other is set aside, and one that cannot be read at all refuses the registration.
const char *const daveNewPassword = "secret2";

// Two rows of eight texts each. The empty fields and the GBK texts check that blank and non-ASCII
// values come back unchanged through the records file and the main window table.
std::vector<RecordRow> DavesRows()
{
    RecordRow mail;
    mail.texts = {Gbk("邮箱"), "dave", "mail-pw", "13800000000", "dave@example.com", Gbk("备注"), "", "mail.example"};
    RecordRow bank;
    bank.texts = {"bank", "dave01", "bank-pw", "", "", "", Gbk("大卫"), "bank.example"};
    return {mail, bank};
}

// Makes a records file under dave's key for the given password and fills it with DavesRows. Fields
// count from 1, so text i goes to field i + 1. A failed ASSERT returns from this function only,
// and the caller goes on.
void StoreDavesRows(const std::string &path, const std::string &password)
{
    ASSERT_TRUE(CreateRecordsDatabase(path, RecordsKeyOf("dave", password)));
    ASSERT_TRUE(RecordDb::Open(path, RecordsKeyOf("dave", password)));
    for (const RecordRow &row : DavesRows()) {
        ASSERT_TRUE(RecordDb::AppendBlank());
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            ASSERT_TRUE(RecordDb::WriteField(static_cast<int>(i) + 1, row.texts[i]));
        }
    }
    ASSERT_TRUE(RecordDb::Close(path));
}

// What can be compared of a file without reading a gigabyte: which file it is (a rewrite or a copy is another
// inode), its size and its first bytes (all of them for a records file of a few rows).
struct FileImprint
{
    // Stays 0 when lstat fails; the test asserts it is not 0 before registering.
    ino_t inode = 0;
    // Stays -1 when lstat fails.
    off_t size = -1;
    std::string head;
    bool operator==(const FileImprint &) const = default;
};

// lstat, not stat, so a link is imprinted as itself: the self-link case gets an inode and a size
// even though following it fails. Only regular files are read, up to 1 << 16 = 65536 bytes. A
// failed open or read leaves head empty instead of failing the imprint.
FileImprint ImprintOf(const std::string &path)
{
    FileImprint imprint;
    struct stat info = {};
    if (::lstat(path.c_str(), &info) != 0) {
        return imprint;
    }
    imprint.inode = info.st_ino;
    imprint.size = info.st_size;
    if (S_ISREG(info.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        imprint.head.resize(1 << 16);
        const ssize_t got = fd < 0 ? -1 : ::read(fd, imprint.head.data(), imprint.head.size());
        imprint.head.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return imprint;
}

// kept and setAside end in a successful registration. Both refused outcomes leave no new account
// and differ only in the message shown.
enum class Outcome { kept, setAside, refused, refusedAsTooLarge };

// name is also the gtest case name, through PrintTo and the name generator of the instantiation.
struct ExistingFile
{
    const char *name;
    void (*make)(const std::string &path);
    Outcome outcome;
};

// gtest calls this to print the parameter; only the name is printed.
void PrintTo(const ExistingFile &c, std::ostream *out)
{
    *out << c.name;
}

class RegistrationOverExistingFile : public AppFixture, public ::testing::WithParamInterface<ExistingFile>
{
protected:
    // Signs dave in with the new password and reads every table row back into RecordRows. The
    // table counts from 1 and the texts start in column 2, so text i is read from column i + 2. If
    // no main window appears, the failure is recorded and an empty list is returned.
    std::vector<RecordRow> RowsShownAfterSignIn()
    {
        SignInAs("dave", daveNewPassword);
        auto *mainWindow = qobject_cast<MainWindow *>(Window(WindowId::Main));
        EXPECT_NE(mainWindow, nullptr) << "dave does not sign in";
        std::vector<RecordRow> rows(mainWindow ? static_cast<std::size_t>(mainWindow->Table()->RowCount()) : 0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t i = 0; i < RecordRow::textCount; ++i) {
                rows[r].texts[i] = mainWindow->Table()->CellText(static_cast<int>(r) + 1, static_cast<int>(i) + 2);
            }
        }
        return rows;
    }
};

TEST_P(RegistrationOverExistingFile, KeptSetAsideOrRefusedAsTheFileOpens)
{
    const ExistingFile &c = GetParam();
    Start();
    const std::string records = folder.File("davedata.edb");
    c.make(records);
    const FileImprint before = ImprintOf(records);
    // A zero inode means the prepared path could not even be lstat-ed, so the case would test
    // nothing.
    ASSERT_NE(before.inode, 0u);
    // The expected listing is whatever was there, plus the records lock file in every outcome,
    // refused ones included, plus the set-aside name only when the file is moved. It is sorted
    // because it is compared with FolderEntries.
    std::vector<std::string> entries = FolderEntries(folder.Path());
    entries.push_back("davedata.edb.lock");
    const std::string aside = folder.File("davedata-unowned-20261214-051059.edb");
    if (c.outcome == Outcome::setAside) {
        entries.push_back("davedata-unowned-20261214-051059.edb");
    }
    std::sort(entries.begin(), entries.end());
    KitTestSeam::ClearShown();
    Register("dave", daveNewPassword);
    // The whole folder is compared, so any stray file the registration leaves behind fails the
    // test.
    EXPECT_EQ(FolderEntries(folder.Path()), entries);
    const std::string found = "文件夹中原有一个不属于任何账户的同名记录文件，";
    switch (c.outcome) {
    case Outcome::kept:
        EXPECT_TRUE(
            BoxShownWith((found + "能用前三位与此密码相同的密码打开，其中的记录已由新账户接管，文件没有改动").c_str()));
        EXPECT_TRUE(BoxShownWith("注册成功"));
        // Same inode, size and first bytes: taking the file over neither rewrites nor copies it.
        EXPECT_TRUE(ImprintOf(records) == before) << "the kept file was changed";
        EXPECT_EQ(RowsShownAfterSignIn(), DavesRows());
        break;
    case Outcome::setAside:
        EXPECT_TRUE(BoxShownWith((found + "用此密码打不开，已改名为“" + aside + "”保存，没有删除").c_str()));
        EXPECT_TRUE(BoxShownWith("注册成功"));
        // The set-aside file must be the same inode under the new name, not a copy.
        EXPECT_TRUE(ImprintOf(aside) == before) << "the set-aside file is not the file that was there";
        // After a set-aside, dave starts with a fresh, empty records file.
        EXPECT_EQ(RowsShownAfterSignIn(), std::vector<RecordRow>());
        break;
    case Outcome::refused:
    case Outcome::refusedAsTooLarge:
        EXPECT_TRUE(BoxShownWith(
            (c.outcome == Outcome::refused
                 ? "无法读取文件夹中该账号的记录文件“" + records + "”（磁盘或文件系统出错），注册失败。没有写入任何文件"
                 : "文件夹中该账号的记录文件“" + records + "”太大（超过1GB），无法读取，注册失败。没有写入任何文件")
                .c_str()));
        EXPECT_FALSE(BoxShownWith("注册成功"));
        EXPECT_TRUE(Window(WindowId::NewAccount));
        EXPECT_TRUE(ImprintOf(records) == before) << "the unreadable file was changed";
        // No account was added, so the new password does not verify.
        EXPECT_FALSE(VerifyAccount(*state, "dave", daveNewPassword));
        break;
    }
}

// Six cases. The generator uses each case's name as the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationOverExistingFile,
    ::testing::Values(
        ExistingFile{"HisOwnFileIsKept", [](const std::string &path) { StoreDavesRows(path, daveNewPassword); },
                     Outcome::kept},
        // The records key takes the first three letters of the password: the file of an earlier password that
        // begins alike opens all the same, and is his.
        ExistingFile{"FileOfAPasswordThatBeginsAlikeIsKept",
                     [](const std::string &path) { StoreDavesRows(path, "secret-old"); }, Outcome::kept},
        ExistingFile{"FileUnderAnotherKeyIsSetAside", [](const std::string &path) { StoreDavesRows(path, "other2"); },
                     Outcome::setAside},
        ExistingFile{"DamagedFileIsSetAside",
                     [](const std::string &path) {
                         // XOR with 0x40 flips one bit in the middle byte. The damaged file then
                         // no longer opens under the right key and is set aside like a foreign
                         // one.
                         StoreDavesRows(path, daveNewPassword);
                         std::string bytes = ReadWholeFile(path);
                         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x40);
                         WriteWholeFile(path, bytes);
                     },
                     Outcome::setAside},
        // Larger than any records file the engine reads (a sparse gigabyte): its rows cannot be read, so it is
        // neither taken over nor set aside, and it is named as too large.
        ExistingFile{"FileTooLargeToReadIsRefused",
                     [](const std::string &path) {
                         StoreDavesRows(path, daveNewPassword);
                         // (1 << 30) + 1 = 1073741825 bytes, one past a gigabyte. truncate grows
                         // the file without writing data, and the imprint's size still shows the
                         // full length.
                         ASSERT_EQ(::truncate(path.c_str(), (off_t{1} << 30) + 1), 0);
                     },
                     Outcome::refusedAsTooLarge},
        // A link that leads back to itself: the system cannot even tell whether the file is there (ELOOP).
        ExistingFile{"FileThatCannotBeLookedAtIsRefused",
                     [](const std::string &path) { ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0); },
                     Outcome::refused}),
    [](const auto &tested) { return std::string(tested.param.name); });

// Typing goes through real key events. The upper-case B and the Chinese text are dropped as they
// arrive, while the lower-case letter, digit, space and hyphen stay, giving "a1 -".
TEST_F(Registration, PasswordBoxesRefuseUpperCaseAndChineseAsTyped)
{
    StartInNewFolder();
    QTest::mouseClick(Find<KitButton>(Window(WindowId::SignIn), SignInWindowNames::newAccountButton), Qt::LeftButton);
    QWidget *window = Window(WindowId::NewAccount);
    EXPECT_FALSE(Window(WindowId::SignIn)->isVisible());
    auto *password = Find<KitEditBox>(window, NewAccountWindowNames::passwordBox);
    // The window is activated and the box focused before typing, so the key events reach the
    // editor.
    window->activateWindow();
    password->FocusBox();
    QTest::keyClicks(password, QStringLiteral("aB1 "));
    // A key press with no key code but with text delivers the Chinese character as committed text.
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("中"));
    QApplication::sendEvent(password, &chinese);
    QTest::keyClicks(password, QStringLiteral("-"));
    EXPECT_EQ(password->Text(), "a1 -");
}

} // namespace
