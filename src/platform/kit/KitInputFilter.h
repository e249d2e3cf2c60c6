#pragma once

#include <QString>

// The kit edit box's typed-input filters. Each flag refuses one class of characters; the classes do not
// overlap, so "other one-byte characters" (64) means the printable one-byte characters that are not letters,
// digits, "." or the space. A character that GBK cannot hold is always refused. Control characters (line ends
// of a multi-line paste) are left to the box.
class KitInputFilter
{
public:
    // Bits of the edit box's input flags (KitEditBox::InputFlag); 1 and 2 are the box's read-only and masked flags.
    enum Flag {
        NoLower = 4,            // a to z
        NoUpper = 8,            // A to Z
        NoDigits = 16,          // 0 to 9
        NoDoubleByte = 32,      // every character that takes two bytes in GBK (Chinese, full-width signs)
        NoOtherSingleByte = 64, // the other printable one-byte characters
        NoDot = 128,            // "."
        NoSpace = 256           // " "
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
