#pragma once

#include <functional>
#include <string>

// The system's own plain message box (title, stop icon, one OK button, modal), which the text tools use for their
// few error messages. The text library knows no GUI, so the program entry installs a sink that shows the box and
// waits until it is closed; tests install one that records. Used on the GUI thread only.
using SystemMessageSink = std::function<void(const std::string &gbkTitle, const std::string &gbkText)>;

// Replaces the sink; an empty sink makes ShowSystemMessage do nothing.
void SetSystemMessageSink(SystemMessageSink sink);

// Hands the GBK title and text to the sink and returns when the sink returns.
void ShowSystemMessage(const std::string &title, const std::string &text);
