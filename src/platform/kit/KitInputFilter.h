#pragma once

#include <QString>

// The kit edit box's typed-input filters. Each flag refuses one class of characters; the classes do not
// overlap, so "other one-byte characters" (64) means the printable one-byte characters that are not letters,
// digits, "." or the space. A character that GBK cannot hold is always refused. Control characters (line ends
// of a multi-line paste) are left to the box.
class KitInputFilter
{
public:
    enum Flag {
        NoLower = 4,
        NoUpper = 8,
        NoDigits = 16,
        NoDoubleByte = 32,
        NoOtherSingleByte = 64,
        NoDot = 128,
        NoSpace = 256
    };

    struct Result
    {
        QString text;                   // what may be inserted
        bool refusedUnholdable = false; // a character was dropped because GBK cannot hold it
        bool cutAtLimit = false;        // the insertion was cut at the byte cap
    };

    void SetFlags(int newFlags) { flags = newFlags; }
    int Flags() const { return flags; }
    void SetMaxBytes(int bytes) { maxBytes = bytes; }
    int MaxBytes() const { return maxBytes; }

    // The part of inserted that may go in, cut so that keptBytes (the GBK bytes of the text around it) plus the
    // insertion stay within the byte cap.
    Result Filter(const QString &inserted, int keptBytes) const;

    // GBK length of a text whose characters GBK holds: one byte for ASCII, two for anything else.
    static int GbkBytes(const QString &text);

private:
    bool Refuses(char32_t c) const;

    int flags = 0;
    int maxBytes = 0;
};
