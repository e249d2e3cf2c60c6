/*
 * Checks HotKeyFacility over a RecordingHotKeys backend, which records grabs, releases and handler
 * changes and lets a test fake presses. The facility hands out its own ids, installs its own press
 * handler on the backend and sends the presses of its ids to the feedback callback. It passes
 * every other id on to the handler it replaced. Ending it gives back its keys and that handler.
 */
#include "platform/input/HotKeyFacility.h"

#include "platform/input/RecordingHotKeys.h"
#include "platform/input/VirtualKey.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr int Ctrl = HotKeyModifier::Ctrl;

class HotKeyFacilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records the facility's ids in the order their presses arrive, so tests can compare
        // against a vector.
        facility->SetFeedback([this](int id) { feedback.push_back(id); });
    }

    RecordingHotKeys hotKeys;
    // Held in an optional so a test can end the facility with reset() mid-test; hotKeys is
    // declared first, so it outlives the facility.
    std::optional<HotKeyFacility> facility{std::in_place, hotKeys};
    std::vector<int> feedback;
};

TEST_F(HotKeyFacilityTest, HandsOutDistinctIdsAndFeedsThemBack)
{
    const int ids[] = {facility->Register(Ctrl, VirtualKey::Up), facility->Register(Ctrl, VirtualKey::Down),
                       facility->Register(Ctrl, VirtualKey::Left), facility->Register(Ctrl, VirtualKey::Right)};
    EXPECT_EQ(std::set<int>(std::begin(ids), std::end(ids)).size(), 4u);
    for (int id : ids) {
        EXPECT_GE(id, HotKeyFacility::FirstId);
    }
    // Four registrations replace the backend's press handler once, not once per key.
    EXPECT_EQ(hotKeys.handlerChanges, 1);

    EXPECT_TRUE(hotKeys.Press(Ctrl, VirtualKey::Left));
    EXPECT_TRUE(hotKeys.Press(Ctrl, VirtualKey::Up));
    // Feedback follows the order of presses, not of registration: Left gives ids[2], then Up gives
    // ids[0].
    EXPECT_EQ(feedback, (std::vector<int>{ids[2], ids[0]}));
}

TEST_F(HotKeyFacilityTest, AFailedRegistrationGivesZeroAndChangesNothing)
{
    hotKeys.heldElsewhere.push_back({Ctrl, VirtualKey::Up});
    EXPECT_EQ(facility->Register(Ctrl, VirtualKey::Up), 0);
    // Zero is the failure value. Neither the combination held elsewhere nor key code 7 gets an id,
    // and nothing is grabbed or replaced.
    EXPECT_EQ(facility->Register(Ctrl, 7), 0);
    EXPECT_EQ(hotKeys.handlerChanges, 0);
    EXPECT_TRUE(hotKeys.grabs.empty());
}

TEST_F(HotKeyFacilityTest, PressesOfOtherIdsPassOnToTheReplacedHandler)
{
    ASSERT_TRUE(hotKeys.Register(3, Ctrl, 'W'));
    std::vector<int> earlier;
    // Set before the facility registers anything, so this is the handler the facility replaces and
    // forwards id 3 to.
    hotKeys.SetPressHandler([&](int id) { earlier.push_back(id); });
    const int up = facility->Register(Ctrl, VirtualKey::Up);

    EXPECT_TRUE(hotKeys.Press(Ctrl, 'W'));
    EXPECT_TRUE(hotKeys.Press(Ctrl, VirtualKey::Up));
    EXPECT_EQ(earlier, (std::vector<int>{3}));
    EXPECT_EQ(feedback, (std::vector<int>{up}));
}

TEST_F(HotKeyFacilityTest, UnregisterReleasesOnlyItsOwnIds)
{
    const int up = facility->Register(Ctrl, VirtualKey::Up);
    ASSERT_TRUE(hotKeys.Register(3, Ctrl, 'W'));

    // Id 3 was grabbed on the backend directly, not through the facility, so the facility refuses
    // it; 0 is never one of its ids.
    EXPECT_FALSE(facility->Unregister(3));
    EXPECT_FALSE(facility->Unregister(0));
    EXPECT_TRUE(facility->Unregister(up));
    EXPECT_FALSE(facility->Unregister(up));

    EXPECT_EQ(hotKeys.releases, (std::vector<int>{up}));
    EXPECT_FALSE(hotKeys.Press(Ctrl, VirtualKey::Up));
}

TEST_F(HotKeyFacilityTest, EndingTheFacilityReleasesItsKeysAndRestoresTheHandler)
{
    std::vector<int> earlier;
    hotKeys.SetPressHandler([&](int id) { earlier.push_back(id); });
    ASSERT_TRUE(hotKeys.Register(3, Ctrl, 'W'));
    facility->Register(Ctrl, VirtualKey::Up);
    facility->Register(Ctrl, VirtualKey::Down);

    facility.reset();

    // Of the three grabs, only the direct Ctrl+W one remains, and its press reaches the restored
    // earlier handler.
    EXPECT_EQ(hotKeys.grabs.size(), 1u);
    EXPECT_TRUE(hotKeys.Press(Ctrl, 'W'));
    EXPECT_EQ(earlier, (std::vector<int>{3}));
}

TEST_F(HotKeyFacilityTest, AHandlerKeptAfterTheFacilityEndsOnlyPassesOn)
{
    std::vector<int> earlier;
    hotKeys.SetPressHandler([&](int id) { earlier.push_back(id); });
    const int up = facility->Register(Ctrl, VirtualKey::Up);
    // A layer in front of the facility that outlives it keeps the facility's handler as the one to pass on to.
    GlobalHotKeys::PressHandler kept = hotKeys.SetPressHandler({});

    facility.reset();
    kept(up);
    kept(3);

    EXPECT_TRUE(feedback.empty());
    EXPECT_EQ(earlier, (std::vector<int>{up, 3}));
}

} // namespace
