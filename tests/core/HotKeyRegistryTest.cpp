/*
 * Tests HotKeyRegistry against a RecordingHotKeys double, which it shares with a HotKeyFacility.
 * The facility installs its own handler when it registers. The registry's first successful
 * Register puts a dispatch in front of that handler: the dispatch answers the ids the registry
 * lists and passes any other id on to the facility. Release ungrabs the registry's entries in the
 * order they were listed and gives the handler back to the facility. Every answer is logged, so
 * each test can check who answered, and in what order, alongside the double's counters of grabs,
 * releases and handler changes.
 */
#include "core/HotKeyRegistry.h"

#include "platform/input/HotKeyFacility.h"
#include "platform/input/RecordingHotKeys.h"
#include "platform/input/VirtualKey.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using VirtualKey::Q;
using VirtualKey::Up;
// Ctrl is kept as a plain int so it combines with other modifier bits through the | operator.
constexpr int Ctrl = HotKeyModifier::Ctrl;
constexpr int AutoFillId = 1;

// The main window's arrangement: the HotKeyFacility holds Ctrl+Up and registered first, the registry holds
// Ctrl+Q in front of it. Every press is written down as "who answered, with which id".
class HotKeyRegistryTest : public ::testing::Test
{
protected:
    struct Answer
    {
        // The letter 'o' also appears in one test; it marks a replaced callback, so the log would
        // show it if that callback ever ran.
        char by; // 'f' the facility's feedback, 'r' a registry callback
        int id;
        bool operator==(const Answer &) const = default;
    };

    HotKeyRegistry::Callback Recorder()
    {
        // Logs the id the dispatch passes, so a test can tell which registered entry answered.
        return [this](int id) { answers.push_back({'r', id}); };
    }

    int RegisterArrowOnFacility()
    {
        // The facility takes its callback before registering, so the arrow key's press is logged
        // from the first press on.
        facility.SetFeedback([this](int id) { answers.push_back({'f', id}); });
        return facility.Register(Ctrl, Up);
    }

    // Declared first, so it is destroyed last: the facility and the registry are torn down while
    // the double they point at still exists.
    RecordingHotKeys hotKeys;
    HotKeyFacility facility{hotKeys};
    // Built in place inside an optional so a test can destroy it with reset() and check what its
    // destructor released.
    std::optional<HotKeyRegistry> registry{std::in_place, hotKeys};
    std::vector<Answer> answers;
};

TEST_F(HotKeyRegistryTest, FirstEntryInstallsTheDispatchFurtherOnesOnlyAppend)
{
    ASSERT_TRUE(registry->Register(Ctrl, Q, Recorder(), AutoFillId));
    // The handler is changed once, by the first entry; later entries only add grabs to the list.
    EXPECT_EQ(hotKeys.handlerChanges, 1);
    ASSERT_TRUE(registry->Register(Ctrl | HotKeyModifier::Shift, 'W', Recorder(), 5));
    ASSERT_TRUE(registry->Register(HotKeyModifier::Alt, 'E', Recorder(), 9));
    EXPECT_EQ(hotKeys.handlerChanges, 1);

    EXPECT_EQ(registry->Count(), 3u);
    // FindIndex counts from 1 in the order of registration, and returns 0 for an id that is not
    // listed.
    EXPECT_EQ(registry->FindIndex(AutoFillId), 1u);
    EXPECT_EQ(registry->FindIndex(5), 2u);
    EXPECT_EQ(registry->FindIndex(9), 3u);
    EXPECT_EQ(registry->FindIndex(2), 0u);

    EXPECT_TRUE(hotKeys.Press(HotKeyModifier::Alt, 'E'));
    EXPECT_TRUE(hotKeys.Press(Ctrl, Q));
    EXPECT_EQ(answers, (std::vector<Answer>{{'r', 9}, {'r', AutoFillId}}));
}

TEST_F(HotKeyRegistryTest, UnlistedIdsPassOnToTheFacility)
{
    const int arrowId = RegisterArrowOnFacility();
    ASSERT_NE(arrowId, 0);
    ASSERT_TRUE(registry->Register(Ctrl, Q, Recorder(), AutoFillId));
    // One handler change comes from the facility registering, the second from the registry's
    // dispatch going in front of it.
    EXPECT_EQ(hotKeys.handlerChanges, 2);

    EXPECT_TRUE(hotKeys.Press(Ctrl, Up));
    EXPECT_TRUE(hotKeys.Press(Ctrl, Q));
    EXPECT_TRUE(hotKeys.Press(Ctrl, Up));
    EXPECT_EQ(answers, (std::vector<Answer>{{'f', arrowId}, {'r', AutoFillId}, {'f', arrowId}}));
}

TEST_F(HotKeyRegistryTest, ReleaseOnAnEmptyListTouchesNothing)
{
    const int arrowId = RegisterArrowOnFacility();
    const int changesBefore = hotKeys.handlerChanges;

    registry->Release();

    EXPECT_EQ(hotKeys.handlerChanges, changesBefore);
    EXPECT_TRUE(hotKeys.releases.empty());
    EXPECT_TRUE(hotKeys.Press(Ctrl, Up));
    EXPECT_EQ(answers, (std::vector<Answer>{{'f', arrowId}}));
}

TEST_F(HotKeyRegistryTest, ReleaseUngrabsEveryEntryAndRestoresTheFacility)
{
    const int arrowId = RegisterArrowOnFacility();
    ASSERT_TRUE(registry->Register(Ctrl, Q, Recorder(), AutoFillId));
    ASSERT_TRUE(registry->Register(Ctrl, 'W', Recorder(), 5));

    registry->Release();

    EXPECT_EQ(registry->Count(), 0u);
    // Entries are ungrabbed in the order they were registered; the facility's own grab stays.
    EXPECT_EQ(hotKeys.releases, (std::vector<int>{AutoFillId, 5}));
    EXPECT_EQ(hotKeys.grabs.size(), 1u); // the facility's arrow only
    EXPECT_FALSE(hotKeys.Press(Ctrl, Q));
    EXPECT_TRUE(hotKeys.Press(Ctrl, Up));
    EXPECT_EQ(answers, (std::vector<Answer>{{'f', arrowId}}));

    // A second release has nothing left to do.
    const int changesBefore = hotKeys.handlerChanges;
    registry->Release();
    EXPECT_EQ(hotKeys.handlerChanges, changesBefore);
}

TEST_F(HotKeyRegistryTest, RegistersAgainAfterASignOut)
{
    const int arrowId = RegisterArrowOnFacility();
    ASSERT_TRUE(registry->Register(Ctrl, Q, Recorder(), AutoFillId));
    registry->Release();

    ASSERT_TRUE(registry->Register(Ctrl, Q, Recorder(), AutoFillId));

    EXPECT_EQ(registry->Count(), 1u);
    EXPECT_TRUE(hotKeys.Press(Ctrl, Q));
    EXPECT_TRUE(hotKeys.Press(Ctrl, Up));
    EXPECT_EQ(answers, (std::vector<Answer>{{'r', AutoFillId}, {'f', arrowId}}));
}

TEST_F(HotKeyRegistryTest, RefusedRegistrationsListNothing)
{
    // Ctrl+Q counts as held by another program, so any attempt to grab it is refused.
    hotKeys.heldElsewhere.push_back({Ctrl, Q});
    struct Case
    {
        const char *what;
        int modifiers;
        int key;
        int id;
    };
    const Case cases[] = {
        {"id 0", Ctrl, 'W', 0},
        {"combination held by another program", Ctrl, Q, AutoFillId},
        {"key without a keysym", Ctrl, 7, AutoFillId},
        {"unknown modifier bit", 16, 'W', AutoFillId},
    };
    for (const Case &c : cases) {
        // Each refusal leaves the registry as it was; the checks after the loop show that no grab
        // was made and the dispatch was never installed.
        EXPECT_FALSE(registry->Register(c.modifiers, c.key, Recorder(), c.id)) << c.what;
    }
    EXPECT_EQ(registry->Count(), 0u);
    EXPECT_TRUE(hotKeys.grabs.empty());
    EXPECT_EQ(hotKeys.handlerChanges, 0);
}

TEST_F(HotKeyRegistryTest, RegisteringAListedIdReplacesTheOlderEntry)
{
    ASSERT_TRUE(registry->Register(
        Ctrl, Q,
        [this](int id) {
            answers.push_back({'o', id});
        },
        AutoFillId));
    ASSERT_TRUE(registry->Register(Ctrl, 'W', Recorder(), 5));

    ASSERT_TRUE(registry->Register(Ctrl, 'E', Recorder(), AutoFillId));

    // Registering a listed id ungrabs the older entry first. The new entry goes to the end of the
    // list, so entry 5 moves up to index 1, and the handler is not changed again.
    EXPECT_EQ(hotKeys.releases, (std::vector<int>{AutoFillId}));
    EXPECT_EQ(registry->Count(), 2u);
    EXPECT_EQ(registry->FindIndex(5), 1u);
    EXPECT_EQ(registry->FindIndex(AutoFillId), 2u);
    EXPECT_FALSE(hotKeys.Press(Ctrl, Q));
    EXPECT_TRUE(hotKeys.Press(Ctrl, 'E'));
    EXPECT_EQ(answers, (std::vector<Answer>{{'r', AutoFillId}}));
    EXPECT_EQ(hotKeys.handlerChanges, 1);
}

TEST_F(HotKeyRegistryTest, AFailedReplacementStillDropsTheOlderEntry)
{
    ASSERT_TRUE(registry->Register(Ctrl, Q, Recorder(), AutoFillId));
    hotKeys.heldElsewhere.push_back({Ctrl, 'E'});

    EXPECT_FALSE(registry->Register(Ctrl, 'E', Recorder(), AutoFillId));

    // The older entry has already been released before the grab fails, so nothing is left listed
    // even though Register returned false.
    EXPECT_EQ(registry->Count(), 0u);
    EXPECT_TRUE(hotKeys.grabs.empty());
    // The dispatch is still in front; releasing takes it away.
    registry->Release();
    // One change came from the first Register; the second comes from Release taking the dispatch
    // away, even with the list empty.
    EXPECT_EQ(hotKeys.handlerChanges, 2);
}

TEST_F(HotKeyRegistryTest, ACallbackMayReleaseTheRegistryWhileItRuns)
{
    const int arrowId = RegisterArrowOnFacility();
    ASSERT_TRUE(registry->Register(
        Ctrl, Q,
        [this](int id) {
            // Releases from inside the callback. The second press then finds no grab and returns
            // false, while the facility still answers.
            registry->Release();
            answers.push_back({'r', id});
        },
        AutoFillId));

    EXPECT_TRUE(hotKeys.Press(Ctrl, Q));
    EXPECT_FALSE(hotKeys.Press(Ctrl, Q));
    EXPECT_TRUE(hotKeys.Press(Ctrl, Up));
    EXPECT_EQ(answers, (std::vector<Answer>{{'r', AutoFillId}, {'f', arrowId}}));
}

TEST_F(HotKeyRegistryTest, DestroyingTheRegistryReleasesIt)
{
    const int arrowId = RegisterArrowOnFacility();
    ASSERT_TRUE(registry->Register(Ctrl, Q, Recorder(), AutoFillId));

    registry.reset();

    // Only the facility's arrow grab outlives the registry; the destructor released Ctrl+Q and
    // gave the handler back.
    EXPECT_EQ(hotKeys.grabs.size(), 1u);
    EXPECT_TRUE(hotKeys.Press(Ctrl, Up));
    EXPECT_EQ(answers, (std::vector<Answer>{{'f', arrowId}}));
}

} // namespace
