/*
 * Sorts an address into web, executable, local path or other: web prefixes are checked on the GBK
 * text, then the Unicode form is looked up on disk.
 */
#include "platform/system/AddressKind.h"

#include "text/Encoding.h"
#include "text/GbkString.h"

#include <QFileInfo>

namespace {

bool StartsWithIgnoringCase(const std::string &text, std::string_view head)
{
    return TextUpperAscii(TextLeft(text, static_cast<int>(head.size()))) == head;
}

} // namespace

AddressKind ClassifyAddress(const std::string &gbk)
{
    if (StartsWithIgnoringCase(gbk, "HTTP://") || StartsWithIgnoringCase(gbk, "HTTPS://") ||
        StartsWithIgnoringCase(gbk, "WWW.")) {
        return AddressKind::Web;
    }
    const QFileInfo info(FromGbk(gbk));
    // Relative paths count as Other, even when they exist.
    if (gbk.empty() || !info.isAbsolute() || !info.exists()) {
        return AddressKind::Other;
    }
    return info.isFile() && info.isExecutable() ? AddressKind::Executable : AddressKind::LocalPath;
}
