#pragma once

#include <QString>
#include <string>
#include <string_view>

// A GBK text shown in an editor reads as FromGbk(original): bytes that are not GBK (an imported UTF-8 value, a
// character cut in two) show as U+FFFD and would come back as "?". This gives the edited text as GBK bytes, the
// characters the user did not touch (the common start and end of the shown and the edited text) with their
// original bytes, and only the changed middle converted anew.
std::string ToGbkKeepingUntouched(std::string_view original, const QString &edited);
