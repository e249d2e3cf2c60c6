#include "platform/kit/KitTestSeam.h"

#include <deque>

namespace {

struct SeamState
{
    bool enabled = false;
    std::deque<int> answers;
    std::deque<std::string> fileNames;
    std::vector<ShownBox> shown;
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

void SetNextFileName(const std::string &gbkPath)
{
    State().fileNames.push_back(gbkPath);
}

const std::vector<ShownBox> &Shown()
{
    return State().shown;
}

void ClearShown()
{
    State().shown.clear();
}

std::optional<int> TakeNextAnswer()
{
    auto &answers = State().answers;
    if (answers.empty()) {
        return std::nullopt;
    }
    int answer = answers.front();
    answers.pop_front();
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
    return name;
}

void Record(const ShownBox &box)
{
    State().shown.push_back(box);
}

} // namespace KitTestSeam
