/*
 * Keeps one process-wide seam state: queues of scripted answers and file names that tests fill,
 * and a record of every box shown. The kit's boxes call TakeNextAnswer or TakeNextFileName and
 * then Record. A successful take sets answerTaken, and the following Record copies that flag into
 * the box's scripted mark and clears it, so each record tells whether that box was answered from a
 * queue. Unexpected then checks the records against those marks and the test's acknowledgements.
 */
#include "platform/kit/KitTestSeam.h"

#include <deque>

namespace {

struct SeamState
{
    bool enabled = false;
    std::deque<int> answers;
    std::deque<std::string> fileNames;
    std::vector<ShownBox> shown;
    bool answerTaken = false; // the box being recorded took a scripted answer
};

SeamState &State()
{
    static SeamState state;
    return state;
}

} // namespace

namespace KitTestSeam {

void Enable()
{
    State().enabled = true;
}

void Disable()
{
    // Assigning a fresh state turns the seam off and empties both queues, the records and the
    // pending flag at once.
    State() = SeamState();
}

bool IsEnabled()
{
    return State().enabled;
}

void SetNextAnswer(int answer)
{
    State().answers.push_back(answer);
}

void SetNextFileName(const std::string &path)
{
    State().fileNames.push_back(path);
}

const std::vector<ShownBox> &Shown()
{
    return State().shown;
}

void ClearShown()
{
    State().shown.clear();
}

bool Acknowledge(const std::string &gbkText)
{
    bool found = false;
    for (ShownBox &box : State().shown) {
        // Every box with this text is marked, so repeats of one message need only one call.
        if (box.text == gbkText) {
            box.acknowledged = true;
            found = true;
        }
    }
    return found;
}

std::vector<ShownBox> Unexpected()
{
    std::vector<ShownBox> unexpected;
    for (const ShownBox &box : State().shown) {
        if (!box.scripted && !box.acknowledged) {
            unexpected.push_back(box);
        }
    }
    return unexpected;
}

std::optional<int> TakeNextAnswer()
{
    auto &answers = State().answers;
    if (answers.empty()) {
        return std::nullopt;
    }
    int answer = answers.front();
    answers.pop_front();
    State().answerTaken = true;
    return answer;
}

std::optional<std::string> TakeNextFileName()
{
    auto &names = State().fileNames;
    if (names.empty()) {
        return std::nullopt;
    }
    std::string name = names.front();
    names.pop_front();
    State().answerTaken = true;
    return name;
}

void Record(const ShownBox &box)
{
    ShownBox recorded = box;
    // A take by the box just before counts only for this record; clearing the flag keeps it from
    // marking the next box.
    recorded.scripted = State().answerTaken;
    State().answerTaken = false;
    State().shown.push_back(recorded);
}

} // namespace KitTestSeam
