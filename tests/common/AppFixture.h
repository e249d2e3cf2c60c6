#pragma once

#include "TestSupport.h"
#include "app/Program.h"
#include "core/AppState.h"
#include "core/HotKeyRegistry.h"
#include "core/Paths.h"
#include "platform/input/RecordingHotKeys.h"
#include "platform/input/RecordingKeyPresser.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/system/RecordingServices.h"
#include "text/Encoding.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The Argon2id settings of the keys and sign-in hashes a window test makes: the lowest libsodium allows, so that
// a test's many derivations take microseconds, or the program's own, for the tests about the derivation itself.
enum class KeyCost { cheap, real };

// A fresh program-wide state on a temporary folder, with recorded services, hot keys and key presses, scripted
// message boxes, recorded system messages and a fixed clock (2026-12-14 05:10:59).
class AppFixture : public ::testing::Test
{
protected:
    explicit AppFixture(KeyCost cost = KeyCost::cheap) : keyCost(cost) {}

    void SetUp() override;
    void TearDown() override;

    // Starts the program as its entry does: the sign-in window is loaded.
    void Start();
    // Starts the program in a folder without DL.edb, which shows the first-run notice.
    void StartInNewFolder();
    // The loaded window, or nullptr.
    QWidget *Window(WindowId id) const { return program->Window(id); }
    // Lets deferred deletions and queued calls happen.
    static void Settle();

    template <class T> T *Find(QWidget *window, const char *name)
    {
        T *found = window ? window->findChild<T *>(QString::fromUtf8(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Registers an account through the new-account window.
    void Register(const std::string &account, const std::string &password);
    // Types account and password into the sign-in window and presses its sign-in button.
    void SignInAs(const std::string &account, const std::string &password);

    std::string SettingsBytes() const { return ReadWholeFile(SettingsPath(*state)); }
    std::string Setting(const char *section, const char *key) const;
    // True when a box with this text was shown; the box counts as expected from then on.
    bool BoxShownWith(const char *text) const;
    // True when a system message with this text was shown; it counts as expected from then on.
    bool SystemMessageShown(const char *text);

    TempFolder folder;
    RecordingServices services;
    RecordingHotKeys hotKeys;
    RecordingKeyPresser keys;
    std::unique_ptr<HotKeyRegistry> ownHotKeys; // on hotKeys; goes in TearDown, after the windows
    std::unique_ptr<AppState> state;
    std::unique_ptr<Program> program;
    int quitCalls = 0;
    std::vector<std::string> systemMessages;

private:
    const KeyCost keyCost;
};
