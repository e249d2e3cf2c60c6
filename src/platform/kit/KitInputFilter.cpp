/*
 * Filters an insertion one character at a time. Surrogate pairs are joined into one code point.
 * Characters GBK cannot hold are dropped and flagged. Characters a flag refuses are dropped
 * silently. The rest are counted at one or two GBK bytes until the next one would pass the cap.
 * GbkBytes counts existing text the same way, so callers can pass the bytes around the insertion
 * as keptBytes.
 */
#include "platform/kit/KitInputFilter.h"

#include "text/Encoding.h"

bool KitInputFilter::Refuses(char32_t c) const
{
    // Control characters and DEL pass whatever the flags are, so a pasted line end is never
    // refused here.
    if (c < 0x20 || c == 0x7F) {
        return false;
    }
    if (c >= 0x80) {
        return flags & NoDoubleByte;
    }
    if (c >= 'a' && c <= 'z') {
        return flags & NoLower;
    }
    if (c >= 'A' && c <= 'Z') {
        return flags & NoUpper;
    }
    if (c >= '0' && c <= '9') {
        return flags & NoDigits;
    }
    if (c == '.') {
        return flags & NoDot;
    }
    if (c == ' ') {
        return flags & NoSpace;
    }
    return flags & NoOtherSingleByte;
}

KitInputFilter::Result KitInputFilter::Filter(const QString &inserted, int keptBytes) const
{
    Result result;
    int bytes = keptBytes;
    for (qsizetype i = 0; i < inserted.size();) {
        // A high surrogate that is last, or that is not followed by a low surrogate, is taken
        // alone as one unit.
        bool pair = inserted.at(i).isHighSurrogate() && i + 1 < inserted.size() && inserted.at(i + 1).isLowSurrogate();
        qsizetype width = pair ? 2 : 1;
        QString character = inserted.mid(i, width);
        i += width;
        char32_t code =
            width == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1)) : character.at(0).unicode();
        if (code >= 0x80 && !GbkCanHold(character)) {
            result.refusedUnholdable = true;
            continue;
        }
        if (Refuses(code)) {
            continue;
        }
        int size = code < 0x80 ? 1 : 2;
        // A maxBytes of 0 means no cap. Example: cap 10, keptBytes 9, next a Chinese character of
        // 2 bytes; 11 > 10, so the loop stops and everything after it is dropped, even ASCII that
        // would fit.
        if (maxBytes > 0 && bytes + size > maxBytes) {
            result.cutAtLimit = true;
            break;
        }
        bytes += size;
        result.text += character;
    }
    return result;
}

int KitInputFilter::GbkBytes(const QString &text)
{
    int bytes = 0;
    for (QChar c : text) {
        // A low surrogate counts 0, so a pair totals 2, the same size Filter gives any code point
        // from 0x80 up.
        bytes += c.unicode() < 0x80 ? 1 : c.isLowSurrogate() ? 0 : 2;
    }
    return bytes;
}
