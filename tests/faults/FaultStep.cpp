// One step of the program on a folder, or the check of what a step left there, for the fault-injection sweep. The
// sweep runs a step with the interposer preloaded (a call failed, a write cut short, or the process killed before a
// call) and then checks from the files alone, in a fresh process, as the program's next start would find them.
//
//   fault_step prepare <step> <root>          the folder as it is before the step
//   fault_step run <step> <root>              the step; prints "success" or "failure[:what]" as the user is told
//   fault_step check <step> <root> <outcome>...  the invariants; prints each broken one, exit 1 when any
//
// <root> holds app/ (the program's folder), config/ (XDG_CONFIG_HOME, set by the caller) and export/. With
// VODIVIV_STEP_GO set, run waits until that file exists, so that two copies start their steps together.
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/PasswordChange.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/RecordsTextFormat.h"
#include "core/Settings.h"
#include "core/StartAtLogin.h"
#include "platform/profile/Profile.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DesktopServices.h"
#include "platform/system/WholeFileRead.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string alicePassword = "alicepw1";
const std::string aliceNewPassword = "newpass2";
const std::string bobPassword = "bobpass1";
const std::string carolPassword = "carolpw3";
const std::string davePassword = "davepw12";
const std::string earlierExport = "an earlier export\r\n";

struct Folders
{
    std::string root;
    std::string app;
    std::string config;
    std::string exports;
};

Folders FoldersOf(const std::string &root)
{
    return {root, root + "/app", root + "/config", root + "/export"};
}

std::string ExportPath(const Folders &folders)
{
    return folders.exports + "/list.txt";
}

RecordRow Row(const std::string &category, const std::string &account, const std::string &password)
{
    return {{category, account, password, "13800000000", account + "@example.com", Gbk("备注"), "", "www.example.com"}};
}

std::vector<RecordRow> EarlierRows()
{
    return {Row(Gbk("邮箱"), "alice", "pw-one"), Row("bank", "alice01", "pw-two"), Row("game", "al", "pw-three")};
}

std::vector<RecordRow> LaterRows()
{
    return {Row(Gbk("邮箱"), "alice", "pw-one-new"), Row("bank", "alice01", "pw-two"), Row("chat", "al2", "pw-four"),
            Row("work", "a.l", "pw-five")};
}

// The rows of dave's records file, there before dave is registered (his DL.edb entry lost, or the file copied in).
std::vector<RecordRow> DaveRows()
{
    return {Row(Gbk("网银"), "dave", "pw-dave"), Row("shop", "d.ave", "pw-shop")};
}

// Where the prepared folder keeps a copy of dave's records file as it was before the step, out of the program's
// folder, so that the check can compare it byte for byte.
std::string DaveBeforePath(const std::string &root)
{
    return root + "/before/davedata.edb";
}

// Everything one process of the program needs: its state on the folder, with a fixed clock, cheap keys and the
// real start-at-login entry.
class Program
{
public:
    explicit Program(const std::string &root) : folders(FoldersOf(root))
    {
        RecordDb::SetKdfLimitsForTesting(1, 8192);
        SetSignInHashLimitsForTesting(1, 8192);
        state.programFolder = folders.app;
        state.executablePath = "/opt/vodiviv/Vodiviv";
        state.services = &services;
        state.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)); };
    }

    // The sign-in window's start: false unless it ends ready for a sign-in.
    FirstRunResult Start() { return FirstRunSetup(state); }

    bool SignIn(const std::string &account, const std::string &password)
    {
        if (!BuildAccountsKey(state) || CheckSignIn(state, account, password) != AccountCheck::matched) {
            return false;
        }
        state.signedIn.account = account;
        state.signedIn.passwordPrefix = TextLeft(password, 4);
        return true;
    }

    Folders folders;
    DesktopServices services;
    AppState state;
};

bool WaitForGo()
{
    const char *go = std::getenv("VODIVIV_STEP_GO");
    if (go == nullptr) {
        return true;
    }
    for (int i = 0; i < 20000 && !fs::exists(go); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fs::exists(go);
}

// ---- the steps ----

std::string Told(bool success, const char *what = "")
{
    return success ? "success" : std::string("failure") + (*what ? ":" : "") + what;
}

std::string RunFirstStart(Program &program)
{
    const FirstRunResult result = program.Start();
    if (result.status == FirstRunResult::Status::Ready && result.autostartFailed) {
        return Told(false, "autostart");
    }
    return Told(result.status == FirstRunResult::Status::Ready);
}

std::string RunRegistration(Program &program, const std::string &account, const std::string &password)
{
    if (!BuildAccountsKey(program.state)) {
        return Told(false);
    }
    return Told(RegisterAccount(program.state, account, password).status == RegistrationResult::Status::Added);
}

std::string RunSave(Program &program)
{
    if (!program.SignIn("alice", alicePassword)) {
        return Told(false, "sign-in");
    }
    return Told(SaveRecordRows(program.state, program.state.signedIn, LaterRows()).status ==
                RecordsSave::Status::Saved);
}

std::string RunChange(Program &program)
{
    if (!program.SignIn("alice", alicePassword)) {
        return Told(false, "sign-in");
    }
    const PasswordChangeResult result =
        ChangePassword(program.state, alicePassword, aliceNewPassword, aliceNewPassword);
    return Told(result.status == PasswordChangeStatus::Changed);
}

std::string RunSwitch(Program &program, bool on)
{
    switch (SwitchStartAtLogin(program.state, on)) {
    case StartAtLoginResult::Switched:
        return Told(true);
    case StartAtLoginResult::EntryFailed:
        return Told(false, "entry");
    case StartAtLoginResult::SettingFailed:
        return Told(false, "setting");
    case StartAtLoginResult::OnWithoutEntry:
        return Told(false, "on-without-entry");
    }
    return Told(false);
}

std::string RunExport(Program &program)
{
    return Told(WriteExportFile(ExportPath(program.folders), ExportRecordsText(LaterRows())));
}

const std::map<std::string, std::function<std::string(Program &)>> &Steps()
{
    static const std::map<std::string, std::function<std::string(Program &)>> steps = {
        {"first-start", RunFirstStart},
        {"register", [](Program &p) { return RunRegistration(p, "bob", bobPassword); }},
        {"register-carol", [](Program &p) { return RunRegistration(p, "carol", carolPassword); }},
        {"register-kept", [](Program &p) { return RunRegistration(p, "dave", davePassword); }},
        {"save", RunSave},
        {"change", RunChange},
        {"settings", [](Program &p) { return Told(Settings::SetSearchBar(p.state, false)); }},
        {"settings-prompt", [](Program &p) { return Told(Settings::SetUpdatePrompt(p.state, false)); }},
        {"switch-on", [](Program &p) { return RunSwitch(p, true); }},
        {"switch-off", [](Program &p) { return RunSwitch(p, false); }},
        {"export", RunExport},
    };
    return steps;
}

// ---- the folder before a step ----

bool Prepare(const std::string &step, const std::string &root)
{
    Program program(root);
    for (const std::string &folder : {program.folders.app, program.folders.config, program.folders.exports}) {
        fs::create_directories(folder);
    }
    if (step == "first-start") {
        return true;
    }
    const bool prepared =
        program.Start().status == FirstRunResult::Status::Ready &&
        RunRegistration(program, "alice", alicePassword) == "success" && program.SignIn("alice", alicePassword) &&
        SaveRecordRows(program.state, program.state.signedIn, EarlierRows()).status == RecordsSave::Status::Saved &&
        WriteFileAtomically(ExportPath(program.folders), earlierExport) &&
        (step != "switch-on" || SwitchStartAtLogin(program.state, false) == StartAtLoginResult::Switched);
    if (!prepared || step != "register-kept") {
        return prepared;
    }
    // dave's records file, under the key of the name and password he registers with, but no dave in DL.edb.
    const SignedInUser dave{"dave", TextLeft(davePassword, 4)};
    if (SaveRecordRows(program.state, dave, DaveRows()).status != RecordsSave::Status::Saved) {
        return false;
    }
    const WholeFileRead kept = ReadWholeFileUpTo(RecordsDatabasePath(program.state, dave), 1 << 20);
    fs::create_directories(fs::path(DaveBeforePath(root)).parent_path());
    return kept.status == WholeFileRead::Status::Read && WriteFileAtomically(DaveBeforePath(root), kept.bytes);
}

// ---- the invariants, from the files alone ----

class Checker
{
public:
    Checker(const std::string &stepName, const std::string &root, std::vector<std::string> expectedOutcomes)
        : step(stepName), outcomes(std::move(expectedOutcomes)), program(root)
    {
    }

    int Run();

private:
    void Expect(bool holds, const std::string &what)
    {
        if (!holds) {
            std::cout << "broken: " << what << "\n";
            broken = true;
        }
    }
    bool Told(std::size_t i, const char *what) const { return i < outcomes.size() && outcomes[i].rfind(what, 0) == 0; }
    bool SwitchStep() const { return step.rfind("switch-", 0) == 0; }
    bool EntryPresent() const { return fs::exists(program.folders.config + "/autostart/Vodiviv.desktop"); }

    std::string Setting(const char *section, const char *key)
    {
        return Profile::TryRead(SettingsPath(program.state), ConvertUtf8ToGbk(section), ConvertUtf8ToGbk(key))
            .value_or("<unreadable>");
    }
    static bool Verifies(Program &on, const std::string &account, const std::string &password)
    {
        return BuildAccountsKey(on.state) && VerifyAccount(on.state, account, password);
    }
    bool Verifies(const std::string &account, const std::string &password)
    {
        return Verifies(program, account, password);
    }
    static RecordsLoad SignInAndLoad(Program &on, const std::string &account, const std::string &password)
    {
        RecordsLoad load;
        load.status = RecordsLoad::Status::Unreadable;
        return on.SignIn(account, password) ? LoadRecordRows(on.state, on.state.signedIn) : load;
    }
    RecordsLoad SignInAndLoad(const std::string &account, const std::string &password)
    {
        return SignInAndLoad(program, account, password);
    }
    bool RegistersAgain(Program &on, const std::string &account, const std::string &password)
    {
        return BuildAccountsKey(on.state) &&
               RegisterAccount(on.state, account, password).status == RegistrationResult::Status::Added;
    }
    std::string DaveRecordsBytes()
    {
        const WholeFileRead file = ReadWholeFileUpTo(RecordsDatabasePathOf(program.state, "dave"), 1 << 20);
        return file.status == WholeFileRead::Status::Read ? file.bytes : "<unreadable>";
    }

    void CheckDefaults();
    void CheckRegistration(std::size_t outcome, const std::string &account, const std::string &password);
    void CheckUsable(Program &on, const std::string &account, const std::string &password,
                     const std::vector<RecordRow> &rows);
    void CheckKept();
    void CheckAliceRows(const std::vector<std::vector<RecordRow>> &allowed, const std::string &password);
    void CheckChange(const std::vector<RecordRow> &rows);
    void CheckSettings();
    void CheckStartAtLogin(bool entryBeforeTheStart);
    void CheckExport();
    void CheckFiles();

    std::string step;
    std::vector<std::string> outcomes;
    Program program;
    bool broken = false;
};

void Checker::CheckDefaults()
{
    Expect(Setting("建立日期", "日期") == CreationStampText(program.state.now()), "the creation stamp");
    Expect(Setting("是否保存", "保存账号") == Gbk("否"), "remember account off");
    Expect(Setting("是否保存", "保存密码") == Gbk("否"), "remember password off");
    Expect(Setting("是否保存", "自动登录") == Gbk("否"), "automatic sign-in off");
    if (step != "settings" && step != "race-settings") {
        Expect(Setting("是否开启搜索栏", "是否开启搜索栏") == Gbk("是"), "search bar on");
    }
    if (step != "race-settings") {
        Expect(Setting("是否自动提示更新", "是否自动提示更新") == Gbk("是"), "update prompt on");
    }
    if (SwitchStep()) {
        return; // CheckStartAtLogin checks what the switch left
    }
    Expect(Setting("是否开机启动", "是否开机启动") == Gbk("是"), "start at login on");
    const bool entryMayBeMissing = step == "first-start" && Told(0, "failure:autostart");
    Expect(entryMayBeMissing || fs::is_regular_file(program.folders.config + "/autostart/Vodiviv.desktop"),
           "the start-at-login entry");
}

// Never an entry while the switch says off: a stopped or failed switch leaves the old state, the new one, or the
// switch on without an entry. The start neither makes nor removes the entry.
void Checker::CheckStartAtLogin(bool entryBeforeTheStart)
{
    const bool on = step == "switch-on";
    const bool entry = EntryPresent();
    const std::string setting = Setting("是否开机启动", "是否开机启动");
    Expect(entry == entryBeforeTheStart, "the start changed the start-at-login entry");
    Expect(setting == Gbk("是") || setting == Gbk("否"), "the start-at-login switch is the old or the new value");
    Expect(!entry || setting == Gbk("是"), "a start-at-login entry while the switch says off");
    const bool isNew = entry == on && setting == (on ? Gbk("是") : Gbk("否"));
    const bool isOld = entry == !on && setting == (on ? Gbk("否") : Gbk("是"));
    Expect(!Told(0, "success") || isNew, "told switched, but the entry or the setting is not the new one");
    Expect(!(Told(0, "failure:entry") || Told(0, "failure:setting")) || isOld,
           "told not switched, but the entry or the setting changed");
    Expect(!Told(0, "failure:on-without-entry") || (!entry && setting == Gbk("是")),
           "told on without an entry, but it is not");
}

// The account is registered exactly when told so (or, after a kill, either way), and the name is usable: signed in
// when registered, registrable when not, and its records saved and read back.
void Checker::CheckRegistration(std::size_t outcome, const std::string &account, const std::string &password)
{
    const bool registered = Verifies(account, password);
    if (Told(outcome, "success")) {
        Expect(registered, account + " was told registered but does not sign in");
    } else if (Told(outcome, "failure")) {
        Expect(!registered, account + " was told not registered but signs in");
    }
    if (registered) {
        CheckUsable(program, account, password, {});
        return;
    }
    // A name left free is registered again, on two copies of the folder: under the same password, which keeps the
    // empty records file that the stopped registration may have made under that key, and under a password of other
    // first letters (the records key takes three), where such a file does not open and must not be taken for the new
    // account's.
    Program copy(program.folders.root + "/again-" + account);
    fs::create_directories(copy.folders.root);
    fs::copy(program.folders.app, copy.folders.app, fs::copy_options::recursive);
    const std::string other = "again" + password;
    Expect(RegistersAgain(program, account, password), account + " cannot be registered again");
    CheckUsable(program, account, password, {});
    Expect(RegistersAgain(copy, account, other), account + " cannot be registered again under another password");
    CheckUsable(copy, account, other, {});
}

// The account signs in and its records file holds these rows; a save of other rows reads back.
void Checker::CheckUsable(Program &on, const std::string &account, const std::string &password,
                          const std::vector<RecordRow> &rows)
{
    const RecordsLoad load = SignInAndLoad(on, account, password);
    Expect(load.status == RecordsLoad::Status::Loaded && load.rows == rows,
           account + "'s records under " + password + " (" + std::to_string(load.rows.size()) + " rows)");
    Expect(SaveRecordRows(on.state, on.state.signedIn, LaterRows()).status == RecordsSave::Status::Saved,
           account + " saves");
    Expect(LoadRecordRows(on.state, on.state.signedIn).rows == LaterRows(), account + "'s saved rows read back");
}

// dave's records file, there before his registration and under its key, is byte for byte as it was whatever failed;
// and dave is registered when told so and then signs in to those rows, or the name is free and its registration
// now takes the file over.
void Checker::CheckKept()
{
    const WholeFileRead before = ReadWholeFileUpTo(DaveBeforePath(program.folders.root), 1 << 20);
    Expect(before.status == WholeFileRead::Status::Read && DaveRecordsBytes() == before.bytes,
           "dave's records file changed");
    const bool registered = Verifies("dave", davePassword);
    if (Told(0, "success")) {
        Expect(registered, "dave was told registered but does not sign in");
    } else if (Told(0, "failure")) {
        Expect(!registered, "dave was told not registered but signs in");
    }
    if (!registered) {
        Expect(RegistersAgain(program, "dave", davePassword), "dave cannot be registered again");
        Expect(DaveRecordsBytes() == before.bytes, "registered again, dave's records file changed");
    }
    CheckUsable(program, "dave", davePassword, DaveRows());
}

void Checker::CheckAliceRows(const std::vector<std::vector<RecordRow>> &allowed, const std::string &password)
{
    const RecordsLoad load = SignInAndLoad("alice", password);
    Expect(load.status == RecordsLoad::Status::Loaded, "alice's records open under " + password);
    bool found = false;
    for (const auto &rows : allowed) {
        found = found || load.rows == rows;
    }
    Expect(found, "alice's rows are the old or the new ones, whole (" + std::to_string(load.rows.size()) + " rows)");
}

// Exactly one password signs in and opens every record; the other opens neither DL.edb nor the records.
void Checker::CheckChange(const std::vector<RecordRow> &rows)
{
    const bool oldSignsIn = Verifies("alice", alicePassword);
    const bool newSignsIn = Verifies("alice", aliceNewPassword);
    Expect(oldSignsIn != newSignsIn, "exactly one of the two passwords signs in");
    if (Told(0, "success")) {
        Expect(newSignsIn, "told changed, but the new password is refused");
    } else if (Told(0, "failure")) {
        Expect(oldSignsIn, "told not changed, but the old password is refused");
    }
    const std::string &current = newSignsIn ? aliceNewPassword : alicePassword;
    const std::string &other = newSignsIn ? alicePassword : aliceNewPassword;
    CheckAliceRows({rows}, current);
    const std::string records = RecordsDatabasePathOf(program.state, "alice");
    const bool otherOpens = RecordDb::Open(records, RecordsKeyOf("alice", other));
    RecordDb::Discard(records);
    Expect(!otherOpens, "the records also open under the other password");
}

void Checker::CheckSettings()
{
    const std::string searchBar = Setting("是否开启搜索栏", "是否开启搜索栏");
    if (step == "settings") {
        Expect(searchBar == Gbk("是") || searchBar == Gbk("否"), "the search bar switch is the old or the new value");
        Expect(!Told(0, "success") || searchBar == Gbk("否"), "told written, but the search bar is still on");
        Expect(!Told(0, "failure") || searchBar == Gbk("是"), "told not written, but the search bar changed");
        return;
    }
    // Two copies wrote one switch each: both changes are there.
    Expect(searchBar == Gbk("否"), "the first copy's change was lost");
    Expect(Setting("是否自动提示更新", "是否自动提示更新") == Gbk("否"), "the second copy's change was lost");
}

void Checker::CheckExport()
{
    const WholeFileRead file = ReadWholeFileUpTo(ExportPath(program.folders), 1 << 20);
    const std::string later = ExportRecordsText(LaterRows());
    Expect(file.status == WholeFileRead::Status::Read, "the export file reads");
    Expect(file.bytes == earlierExport || file.bytes == later, "the export file is the old or the new one, whole");
    Expect(!Told(0, "success") || file.bytes == later, "told exported, but the file is not the new one");
    Expect(!Told(0, "failure") || file.bytes == earlierExport, "told not exported, but the file changed");
    // The next export into that folder removes what a stopped one left.
    RemoveStaleTemporaries(program.folders.exports);
}

// Every file is owner-only, and nothing is left but the program's own files and empty locks: no temporary, no
// pending re-key, and a set-aside records file only where a registration may have set one aside (never where the
// file opened under the new account's key).
void Checker::CheckFiles()
{
    for (const auto &entry : fs::recursive_directory_iterator(program.folders.root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        struct stat info = {};
        ::stat(entry.path().c_str(), &info);
        Expect((info.st_mode & 07777) == 0600, name + " is not owner-only");
        const bool known = name == ConvertGbkToUtf8(Gbk("Q配置.ini")) || name == "DL.edb" ||
                           TextRight(name, 8) == "data.edb" || name == "Vodiviv.desktop" || name == "list.txt";
        const bool setAside = name.find("data-unowned-") != std::string::npos && step.rfind("register", 0) == 0 &&
                              step != "register-kept";
        const bool emptyLock = TextRight(name, 5) == ".lock" && entry.file_size() == 0;
        Expect(known || setAside || emptyLock,
               "left over: " + name + " (" + std::to_string(entry.file_size()) + " bytes)");
    }
}

int Checker::Run()
{
    if (step == "first-start" && Told(0, "success")) {
        CheckDefaults(); // told done: done before any further start
    }
    const bool entryBeforeTheStart = EntryPresent();
    const FirstRunResult next = program.Start();
    Expect(next.status == FirstRunResult::Status::Ready, "the next start is not ready to sign in");
    CheckDefaults();
    if (step == "first-start") {
        Expect(BuildAccountsKey(program.state) &&
                   RegisterAccount(program.state, "alice", alicePassword).status == RegistrationResult::Status::Added,
               "an account can be registered after the first start");
    } else if (step == "register") {
        CheckRegistration(0, "bob", bobPassword);
    } else if (step == "register-kept") {
        CheckKept();
    } else if (step == "race-register") {
        CheckRegistration(0, "bob", bobPassword);
        CheckRegistration(1, "carol", carolPassword);
    } else if (step == "race-register-same") {
        Expect(Told(0, "success") != Told(1, "success"), "not exactly one of two registrations of one name");
        CheckRegistration(Told(0, "success") ? 0 : 1, "bob", bobPassword);
    } else if (step == "change") {
        CheckChange(EarlierRows());
    } else if (step == "race-change-save") {
        // Saved before the change (then re-keyed with it), or refused after it: never saved under the old key.
        CheckChange(Told(1, "success") ? LaterRows() : EarlierRows());
    } else {
        if (step == "settings" || step == "race-settings") {
            CheckSettings();
        } else if (SwitchStep()) {
            CheckStartAtLogin(entryBeforeTheStart);
        } else if (step == "export") {
            CheckExport();
        }
        std::vector<std::vector<RecordRow>> allowed = {EarlierRows()};
        if (step == "save") {
            allowed = {Told(0, "success") ? LaterRows() : EarlierRows()};
            if (Told(0, "killed")) {
                allowed.push_back(LaterRows());
            }
        }
        CheckAliceRows(allowed, alicePassword);
    }
    CheckFiles();
    return broken ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3) {
        std::cerr << "usage: fault_step prepare|run|check <step> <root> [outcome...]\n";
        return 2;
    }
    const std::string &command = args[0];
    const std::string &step = args[1];
    const std::string &root = args[2];
    if (command == "prepare") {
        return Prepare(step, root) ? 0 : 1;
    }
    if (command == "run") {
        const auto found = Steps().find(step);
        if (found == Steps().end() || !WaitForGo()) {
            return 2;
        }
        Program program(root);
        std::cout << found->second(program) << std::endl;
        return 0;
    }
    if (command == "check") {
        return Checker(step, root, {args.begin() + 3, args.end()}).Run();
    }
    return 2;
}
