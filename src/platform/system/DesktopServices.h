#pragma once

#include "platform/system/AutostartEntry.h"
#include "platform/system/SystemServices.h"

#include <memory>

// The real desktop: freedesktop autostart entries, the Qt clipboard, the desktop's URL handlers and programs
// started directly (never through a shell).
class DesktopServices : public SystemServices
{
public:
    // autostartEnvironment: the variables that the start-at-login entry sets for the program.
    explicit DesktopServices(AutostartEnvironment autostartEnvironment = {})
        : environment(std::move(autostartEnvironment))
    {
    }

    bool SetAutostart(const std::string &name, const std::string &data, bool remove) override;
    void RemoveStaleAutostartTemporaries(const std::string &name) override;
    void SetClipboardText(const std::string &gbk, bool secret) override;
    std::string ClipboardText() override;
    bool ClipboardTextFetched() override;
    QPoint PointerPosition() override;
    int PrimaryScreenWidth() override;
    void OpenAddress(const std::string &gbk) override;

private:
    AutostartEnvironment environment;
    // Set by the clipboard's data when its text is read; a new one for every SetClipboardText.
    std::shared_ptr<bool> textFetched = std::make_shared<bool>(false);
};
