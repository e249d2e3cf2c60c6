#include "core/AutoFill.h"

#include "core/AppState.h"
#include "platform/input/RecordingKeyPresser.h"
#include "platform/input/VirtualKey.h"
#include "platform/system/RecordingServices.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Key = RecordingKeyPresser::KeyEvent;
constexpr int Ctrl = VirtualKey::Control;
constexpr int V = VirtualKey::V;
constexpr int Tab = VirtualKey::Tab;

// The program on the other side pastes when its timer fires.
class AutoFillTest : public ::testing::Test
{
protected:
    void SetUp() override { state.services = &services; }

    AutoFillResult Fill(const AutoFillPauses &pauses)
    {
        return AutoFillCurrentRow(
            state, keys, fillRunning,
            [this](int column) -> std::optional<std::string> {
                if (tableGone) {
                    return std::nullopt;
                }
                const bool second = row == 3;
                return column == 3 ? (second ? "bob" : "alice") : column == 4 ? (second ? "hunter2" : "s3cret") : "?";
            },
            pauses);
    }

    // The other program's paste: it reads the clipboard after delayMs of this program's event handling.
    void PasteAfter(int delayMs)
    {
        QTimer::singleShot(delayMs, [this] { pasted.push_back(services.ClipboardText()); });
    }

    static std::vector<Key> Presses(std::initializer_list<int> keysInOrder)
    {
        std::vector<Key> events;
        for (int key : keysInOrder) {
            events.push_back({key, true});
        }
        for (int key : keysInOrder) {
            events.push_back({key, false});
        }
        return events;
    }

    std::vector<Key> FullSequence() const
    {
        std::vector<Key> expected = Presses({Ctrl, V});
        for (const Key &key : {Key{Tab, true}, Key{Tab, false}, Key{Ctrl, true}, Key{Ctrl, false}}) {
            expected.push_back(key);
        }
        for (const Key &key : Presses({Ctrl, V})) {
            expected.push_back(key);
        }
        return expected;
    }

    AppState state;
    RecordingServices services;
    RecordingKeyPresser keys;
    std::vector<std::string> pasted;
    bool tableGone = false;
    bool fillRunning = false;
    int row = 2; // rows 2 and 3 hold alice / s3cret and bob / hunter2
};

TEST_F(AutoFillTest, PastesTheAccountThenTabThenThePasswordMarkedSecret)
{
    PasteAfter(0);
    EXPECT_EQ(Fill({0, 500, 0}), AutoFillResult::done);

    EXPECT_EQ(keys.events, FullSequence());
    ASSERT_EQ(services.clipboardWrites.size(), 2u);
    EXPECT_EQ(services.clipboardWrites[0].text, "alice");
    EXPECT_FALSE(services.clipboardWrites[0].secret);
    EXPECT_EQ(services.clipboardWrites[1].text, "s3cret");
    EXPECT_TRUE(services.clipboardWrites[1].secret);
    EXPECT_EQ(services.clipboard, "s3cret"); // left there afterwards
    EXPECT_EQ(pasted, std::vector<std::string>{"alice"});
    EXPECT_FALSE(fillRunning);
}

// A program slow to paste still gets the account: the password waits on the clipboard's first read, up to the limit.
TEST_F(AutoFillTest, ThePasswordWaitsUntilTheAccountWasFetched)
{
    for (int delayMs : {0, 60}) {
        pasted.clear();
        services.clipboardWrites.clear();
        PasteAfter(delayMs);
        EXPECT_EQ(Fill({0, 2000, 0}), AutoFillResult::done);
        EXPECT_EQ(pasted, std::vector<std::string>{"alice"}) << delayMs;
        EXPECT_EQ(services.clipboardWrites.size(), 2u);
    }
}

TEST_F(AutoFillTest, AFieldThatTakesNoPasteDelaysThePasswordOnlyUpToTheLimit)
{
    EXPECT_EQ(Fill({0, 30, 0}), AutoFillResult::done);
    EXPECT_EQ(keys.events, FullSequence());
    EXPECT_EQ(services.clipboard, "s3cret");
}

TEST_F(AutoFillTest, ASecondCtrlQDuringAFillStartsNothing)
{
    AutoFillResult nested = AutoFillResult::done;
    QTimer::singleShot(0, [&] { nested = Fill({0, 0, 0}); });
    PasteAfter(20);
    EXPECT_EQ(Fill({0, 500, 0}), AutoFillResult::done);

    EXPECT_EQ(nested, AutoFillResult::alreadyRunning);
    EXPECT_EQ(keys.events, FullSequence());
    EXPECT_EQ(services.clipboardWrites.size(), 2u);
    EXPECT_EQ(Fill({0, 0, 0}), AutoFillResult::done); // and the next press works again
}

// Signed out or closed while the program handled events: no password leaves, and no key stays held down.
TEST_F(AutoFillTest, StopsWithoutThePasswordWhenTheTableGoes)
{
    QTimer::singleShot(0, [this] { tableGone = true; });
    EXPECT_EQ(Fill({0, 30, 0}), AutoFillResult::stopped);

    std::vector<Key> expected = Presses({Ctrl, V});
    expected.push_back({Tab, true});
    expected.push_back({Tab, false});
    EXPECT_EQ(keys.events, expected);
    ASSERT_EQ(services.clipboardWrites.size(), 1u);
    EXPECT_EQ(services.clipboard, "alice");
    EXPECT_FALSE(fillRunning);
}

// The Tab lets the program handle events, so a click in the table then picks the row whose password follows.
TEST_F(AutoFillTest, ThePasswordIsReadAfreshAfterTheTab)
{
    QTimer::singleShot(0, [this] { row = 3; });
    Fill({0, 30, 0});
    ASSERT_EQ(services.clipboardWrites.size(), 2u);
    EXPECT_EQ(services.clipboardWrites[0].text, "alice");
    EXPECT_EQ(services.clipboardWrites[1].text, "hunter2");
}

} // namespace
