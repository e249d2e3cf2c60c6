#pragma once

#include "platform/input/KeyPresser.h"

#include <memory>

// Key presses through the XTest extension on Qt's own X connection: the server treats them as typed keys and
// sends them to the focused window, whichever program it belongs to.
class XTestKeyPresser : public KeyPresser
{
public:
    // Empty unless Qt runs on X11 and the server offers XTest.
    static std::unique_ptr<XTestKeyPresser> Create();

    ~XTestKeyPresser() override;
    XTestKeyPresser(const XTestKeyPresser &) = delete;
    XTestKeyPresser &operator=(const XTestKeyPresser &) = delete;

    bool SendKey(int virtualKey, bool down) override;

private:
    struct Connection;

    explicit XTestKeyPresser(std::unique_ptr<Connection> xConnection);

    std::unique_ptr<Connection> connection;
};
