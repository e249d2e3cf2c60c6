#pragma once

#include <QPoint>
#include <string>

// What the program asks of the desktop outside its own windows. DesktopServices is the real backend;
// RecordingServices records the requests so that window tests can check what would have happened.
// All texts are GBK.
class SystemServices
{
public:
    virtual ~SystemServices() = default;

    // Writes (remove false) or deletes (remove true) the program's start-at-login entry name, which runs data.
    // False when it could not be done; nothing is shown either way.
    virtual bool SetAutostart(const std::string &name, const std::string &data, bool remove) = 0;
    // Removes what interrupted writes of the entry name left beside it, and nothing else: the entry stays as it is.
    virtual void RemoveStaleAutostartTemporaries(const std::string &name) = 0;

    // A secret text is marked so that clipboard managers keep it out of their history.
    virtual void SetClipboardText(const std::string &gbk, bool secret) = 0;
    virtual std::string ClipboardText() = 0;
    // True once the text last put on the clipboard by SetClipboardText has been read, by this program or another
    // (a paste asks the clipboard's owner for it a moment after the keys went out).
    virtual bool ClipboardTextFetched() = 0;

    // The mouse pointer's position and the primary screen's width, in screen pixels.
    virtual QPoint PointerPosition() = 0;
    virtual int PrimaryScreenWidth() = 0;

    // Opens a web address in the browser, starts a program, or opens a file or folder with its application.
    virtual void OpenAddress(const std::string &gbk) = 0;
};
