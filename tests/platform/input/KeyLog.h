#pragma once

#include <QWidget>
#include <vector>

// A window that writes down every key it receives (auto-repeats left out), as a target program would see them.
class KeyLog : public QWidget
{
public:
    struct Key
    {
        int qtKey;
        bool down;
        bool operator==(const Key &) const = default;
    };

    // Shows the window and gives it the keyboard focus; false when it did not get it in time.
    bool ShowFocused();

    std::vector<Key> keys;

protected:
    bool event(QEvent *event) override;
};
