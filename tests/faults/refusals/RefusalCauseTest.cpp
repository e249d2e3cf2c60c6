// Each refusal tells what actually happened: a step that meets a fault shows exactly the boxes that name it. The
// faults are made from outside the program: something else in a file's place, a file larger than the record engine
// reads, a full disk (a file-size limit on this process) and a read-only folder (the preloaded interposer fails
// every call that would change the program's folder, as a read-only file system does).
#include "AppFixture.h"
#include "FileSizeLimit.h"
#include "core/AccountsDatabase.h"
#include "core/RecordsStore.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/recorddb/RecordDb.h"
#include "records/MainWindow.h"
#include "settings/PasswordGroup.h"

#include <QTest>
#include <cerrno>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While it lives, every call of this process that would change the folder fails with EROFS.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::string &folder)
    {
        using Arm = void (*)(const char *, const char *, long, int);
        const auto arm = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "vodiviv_faultfs_arm"));
        disarm = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "vodiviv_faultfs_disarm"));
        if (arm == nullptr || disarm == nullptr) {
            ADD_FAILURE() << "run this program with the fault interposer preloaded (LD_PRELOAD)";
            disarm = nullptr;
            return;
        }
        arm(folder.c_str(), "readonly", 0, EROFS);
    }
    ~ReadOnlyFolder()
    {
        if (disarm != nullptr) {
            disarm();
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    long (*disarm)() = nullptr;
};

// Where the program is when the user takes the step.
enum class Step {
    start,          // the program starts
    registration,   // bob registers with "secret2" from the sign-in window
    signIn,         // alice (registered) signs in with "secret1"
    save,           // alice, signed in, saves her table
    read,           // alice, signed in, clears the table (读取 is offered only then) and presses 读取
    passwordChange, // alice, signed in, changes "secret1" to "newpass1" on the settings window
};

// What is wrong when the step is taken. The first kinds concern one file of the program's folder, which the step
// meets as it is; the last two concern every write of the step.
enum class Fault {
    fifo,               // a FIFO stands in the file's place
    folder,             // a folder stands in the file's place
    tooLarge,           // a sparse file one byte larger than any file the record engine reads
    underAnotherKey,    // a records file that does not open with the account's key
    underAlikePassword, // bob's records file, left under "secret-old": it opens with "secret2" too
    fullDisk,           // no file may grow (a file-size limit on this process)
    readOnlyFolder,     // every call that would change the folder fails with EROFS
};

struct Refusal
{
    const char *name;
    Step step;
    Fault fault;
    const char *file; // the file of the folder the fault concerns, or ""
    // Every box the step shows that takes no answer, in order (UTF-8); "<file>" stands for the file's path and
    // "<folder>" for the folder's.
    std::vector<std::string> words;
};

void PrintTo(const Refusal &refusal, std::ostream *out)
{
    *out << refusal.name;
}

class RefusalCause : public AppFixture, public ::testing::WithParamInterface<Refusal>
{
protected:
    // Brings the program to where the step starts.
    void Prepare(Step step)
    {
        if (step == Step::start) {
            return;
        }
        Start();
        Settle();
        if (step != Step::registration) {
            Register("alice", "secret1");
        }
        if (step != Step::registration && step != Step::signIn) {
            SignInAs("alice", "secret1");
            ASSERT_NE(Window(WindowId::Main), nullptr);
            ASSERT_NE(Window(WindowId::Settings), nullptr);
        }
        KitTestSeam::ClearShown();
    }

    void Take(Step step)
    {
        switch (step) {
        case Step::start:
            Start();
            Settle();
            break;
        case Step::registration:
            Register("bob", "secret2");
            break;
        case Step::signIn:
            SignInAs("alice", "secret1");
            break;
        case Step::save:
            KitTestSeam::SetNextAnswer(1); // "确认保存"
            Click(Window(WindowId::Main), MainWindowNames::saveButton);
            break;
        case Step::read:
            KitTestSeam::SetNextAnswer(1); // "确认"
            Click(Window(WindowId::Main), MainWindowNames::clearButton);
            Click(Window(WindowId::Main), MainWindowNames::readButton);
            break;
        case Step::passwordChange:
            ChangePassword("secret1", "newpass1");
            break;
        }
    }

    void ChangePassword(const std::string &oldPassword, const std::string &newPassword)
    {
        QWidget *settings = Window(WindowId::Settings);
        Find<KitEditBox>(settings, PasswordGroupNames::oldBox)->SetText(oldPassword);
        Find<KitEditBox>(settings, PasswordGroupNames::newBox)->SetText(newPassword);
        Find<KitEditBox>(settings, PasswordGroupNames::confirmationBox)->SetText(newPassword);
        Click(settings, PasswordGroupNames::changeButton);
    }

    void Click(QWidget *window, const char *button)
    {
        QTest::mouseClick(Find<KitButton>(window, button), Qt::LeftButton);
        Settle();
    }

    // The texts of the boxes shown that took no scripted answer (UTF-8), all acknowledged.
    static std::vector<std::string> Told()
    {
        std::vector<std::string> texts;
        for (const ShownBox &box : KitTestSeam::Shown()) {
            if (!box.scripted) {
                texts.push_back(ConvertGbkToUtf8(box.text));
            }
        }
        KitTestSeam::ClearShown();
        return texts;
    }
};

// A sparse file one byte larger than any file the record engine reads.
void MakeTooLarge(const std::string &path)
{
    if (::access(path.c_str(), F_OK) != 0) {
        WriteWholeFile(path, "");
    }
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(RecordDb::maxFileSize + 1)), 0);
}

void Spoil(Fault fault, const std::string &path)
{
    switch (fault) {
    case Fault::fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Fault::folder:
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        break;
    case Fault::tooLarge:
        MakeTooLarge(path);
        break;
    case Fault::underAnotherKey:
        ASSERT_TRUE(RecordDb::Create(path, {{"x", 10, 10}}, "another"));
        break;
    case Fault::underAlikePassword:
        ASSERT_TRUE(CreateRecordsDatabase(path, RecordsKeyOf("bob", "secret-old")));
        break;
    case Fault::fullDisk:
    case Fault::readOnlyFolder:
        break;
    }
}

std::string Replaced(std::string text, const std::string &placeholder, const std::string &by)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), by);
        at += by.size();
    }
    return text;
}

TEST_P(RefusalCause, TheBoxesNameWhatHappened)
{
    const Refusal &refusal = GetParam();
    Prepare(refusal.step);
    const std::string file = folder.File(refusal.file);
    Spoil(refusal.fault, file);
    KitTestSeam::ClearShown();
    {
        std::unique_ptr<FileSizeLimit> fullDisk;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (refusal.fault == Fault::fullDisk) {
            fullDisk = std::make_unique<FileSizeLimit>(0);
            ASSERT_TRUE(fullDisk->IsActive());
        } else if (refusal.fault == Fault::readOnlyFolder) {
            readOnly = std::make_unique<ReadOnlyFolder>(folder.Path());
        }
        Take(refusal.step);
    }
    std::vector<std::string> words;
    for (const std::string &text : refusal.words) {
        words.push_back(Replaced(Replaced(text, "<file>", file), "<folder>", folder.Path()));
    }
    EXPECT_EQ(Told(), words);
}

const std::string notAFileAtStart =
    "文件“<file>”不是普通文件（而是文件夹或其他特殊文件），程序无法读取或写入它。请检查后再运行";
const std::string notWrittenAtChange =
    "写入记录数据库文件失败（磁盘已满或文件夹不可写），密码没有修改；记录文件仍使用原来的密码";
const std::string tooLarge = "本账号的记录文件“<file>”太大（超过1GB），无法读取";

const Refusal refusals[] = {
    // Something other than a regular file where a file of the start belongs: that file is named, not the folder.
    {"FifoInPlaceOfTheAccountsDatabase", Step::start, Fault::fifo, "DL.edb", {notAFileAtStart}},
    {"FolderInPlaceOfTheAccountsDatabase", Step::start, Fault::folder, "DL.edb", {notAFileAtStart}},
    {"FifoInPlaceOfTheSettingsFile", Step::start, Fault::fifo, "Q配置.ini", {notAFileAtStart}},
    {"FolderInPlaceOfTheSettingsFile", Step::start, Fault::folder, "Q配置.ini", {notAFileAtStart}},

    // A change of password that cannot write says so; one whose records file does not open says that.
    {"PasswordChangeOnAFullDisk", Step::passwordChange, Fault::fullDisk, "", {notWrittenAtChange}},
    {"PasswordChangeInAReadOnlyFolder", Step::passwordChange, Fault::readOnlyFolder, "", {notWrittenAtChange}},
    {"PasswordChangeOverRecordsUnderAnotherKey",
     Step::passwordChange,
     Fault::underAnotherKey,
     "alicedata.edb",
     {"无法用新密码重新保护本账号的记录文件（文件已损坏，或不是用当前密码保存的），密码没有修改"}},

    // The lock file of the new account's records cannot be made: the folder is named, not DL.edb.
    {"RegistrationInAReadOnlyFolder",
     Step::registration,
     Fault::readOnlyFolder,
     "",
     {"无法在程序所在的文件夹“<folder>”中建立文件（磁盘已满或文件夹不可写），注册失败"}},

    // A records file larger than the engine reads is told as too large wherever it is met.
    {"RecordsFileTooLargeAtSignIn",
     Step::signIn,
     Fault::tooLarge,
     "alicedata.edb",
     {tooLarge + "。为了不覆盖它，本次登录不能保存表格内容；记录文件没有任何改动"}},
    {"RecordsFileTooLargeAtSave",
     Step::save,
     Fault::tooLarge,
     "alicedata.edb",
     {tooLarge + "，保存失败。以前保存的内容没有改变，表格内容没有丢失"}},
    {"RecordsFileTooLargeAtRead", Step::read, Fault::tooLarge, "alicedata.edb", {tooLarge + "，没有读取任何内容"}},
    {"RecordsFileTooLargeAtPasswordChange",
     Step::passwordChange,
     Fault::tooLarge,
     "alicedata.edb",
     {tooLarge + "，密码没有修改"}},
    {"RecordsFileTooLargeAtRegistration",
     Step::registration,
     Fault::tooLarge,
     "bobdata.edb",
     {"文件夹中该账号的记录文件“<file>”太大（超过1GB），无法读取，注册失败。没有写入任何文件"}},

    // The records key takes the first three bytes of the password: a file kept at registration opens with every
    // password that begins like this one, and the box says so.
    {"KeptRecordsFileAtRegistration",
     Step::registration,
     Fault::underAlikePassword,
     "bobdata.edb",
     {"文件夹中原有一个不属于任何账户的同名记录文件，能用前三位与此密码相同的密码打开，"
      "其中的记录已由新账户接管，文件没有改动",
      "注册成功"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusalCause, ::testing::ValuesIn(refusals),
                         [](const auto &tested) { return std::string(tested.param.name); });

} // namespace
