/*
 * Runs a Qt regular expression over a subject decoded from GBK and keeps the matches. Queries
 * return texts encoded back to GBK and offsets converted back to bytes. Search must run first: it
 * clears the matches and stores the pattern, subject and compiled expression that every accessor
 * and ReplaceMatches read. CountRegexMatches and GetRegexMatch build a new matcher on each call,
 * run the fixed digit search, and show a system message when it fails.
 */
#include "text/RegexMatcher.h"

#include "text/Encoding.h"
#include "text/GbkString.h"
#include "text/SystemMessage.h"

namespace {

template <std::size_t N> void ShowRegexMessage(const char (&utf8Text)[N])
{
    ShowSystemMessage(Gbk("信息："), Gbk(utf8Text));
}

// Runs the digit search the way both public routines do, showing the two failure messages; false when either
// was shown.
bool SearchDigits(RegexMatcher &matcher, const std::string &text)
{
    if (!matcher.Search("[0-9]", text, false, false, true, true)) {
        ShowRegexMessage("正则创建失败，请检查正则表达式语句是否有误！");
        return false;
    }
    if (matcher.GetMatchCount() == 0) {
        ShowRegexMessage("匹配失败，请检检查正则语句是否有误，数量：0");
        return false;
    }
    return true;
}

} // namespace

bool RegexMatcher::Search(const std::string &pattern, const std::string &subject, bool caseSensitive, bool multiline,
                          bool global, bool quoteToken)
{
    // Matches are cleared before the pattern is checked, so a rejected pattern leaves none from an
    // earlier call; ReplaceMatches then sees an invalid regExp and returns "".
    matches.clear();
    searched = true;
    // The token is replaced in the GBK bytes before decoding, and this replaced form is what
    // GetPattern returns.
    lastPattern = quoteToken ? TextReplaceAll(pattern, Gbk("#引号"), "\"") : pattern;
    lastGlobal = global;
    lastSubject = FromGbk(subject);

    QRegularExpression::PatternOptions options;
    if (!caseSensitive) {
        options |= QRegularExpression::CaseInsensitiveOption;
    }
    if (multiline) {
        options |= QRegularExpression::MultilineOption;
    }
    regExp = QRegularExpression(FromGbk(lastPattern), options);
    if (!regExp.isValid()) {
        return false;
    }
    if (global) {
        for (auto it = regExp.globalMatch(lastSubject); it.hasNext();) {
            matches.push_back(it.next());
        }
    } else if (auto match = regExp.match(lastSubject); match.hasMatch()) {
        matches.push_back(match);
    }
    return true;
}

std::string RegexMatcher::GetPattern() const
{
    return lastPattern;
}

std::string RegexMatcher::ReplaceMatches(const std::string &replacement) const
{
    if (!searched || !regExp.isValid()) {
        return {};
    }
    const QString with = FromGbk(replacement);
    QString out;
    qsizetype from = 0;
    for (const auto &match : matches) {
        // Matches come in subject order without overlap, so the text between the previous match's
        // end and this match's start is copied unchanged. For example, "a1b2" with digit matches
        // gives "a", a replacement, "b", a replacement, then an empty rest.
        out += lastSubject.mid(from, match.capturedStart() - from);
        out += ExpandReplacement(with, match);
        from = match.capturedEnd();
    }
    out += lastSubject.mid(from);
    return ToGbk(out);
}

int RegexMatcher::GetMatchCount() const
{
    return static_cast<int>(matches.size());
}

std::string RegexMatcher::GetMatchText(int i, int *position) const
{
    const QRegularExpressionMatch *match = MatchAt(i);
    if (position) {
        *position = match ? ByteOffset(match->capturedStart()) : -1;
    }
    return match ? ToGbk(match->captured()) : std::string();
}

std::string RegexMatcher::GetSubMatchText(int i, int j, int *position) const
{
    const QRegularExpressionMatch *match = MatchAt(i);
    // capturedStart(j) is -1 for a group that took no part in the match.
    const bool present = match && j >= 1 && j <= regExp.captureCount() && match->capturedStart(j) >= 0;
    if (position) {
        *position = present ? ByteOffset(match->capturedStart(j)) : -1;
    }
    return present ? ToGbk(match->captured(j)) : std::string();
}

int RegexMatcher::GetSubMatchCount() const
{
    // captureCount comes from the pattern, so every match shares the same count.
    return matches.empty() ? 0 : regExp.captureCount();
}

const QRegularExpressionMatch *RegexMatcher::MatchAt(int i) const
{
    if (i < 1 || static_cast<size_t>(i) > matches.size()) {
        return nullptr;
    }
    return &matches[static_cast<size_t>(i) - 1];
}

// Every GBK character decodes to one UTF-16 unit and every undecodable byte to one replacement character that
// encodes back to one byte, so the GBK length of the decoded prefix is the byte offset in the original subject.
int RegexMatcher::ByteOffset(qsizetype unitOffset) const
{
    // For example, the subject "a中1" decodes to three units and matches "1" at unit 2. The prefix
    // "a中" encodes to 3 GBK bytes, so the position is 3.
    return TextLength(ToGbk(lastSubject.left(unitOffset)));
}

QString RegexMatcher::ExpandReplacement(const QString &replacement, const QRegularExpressionMatch &match) const
{
    const int groups = regExp.captureCount();
    QString out;
    for (qsizetype k = 0; k < replacement.size(); ++k) {
        const QChar c = replacement[k];
        const QChar next = k + 1 < replacement.size() ? replacement[k + 1] : QChar();
        // A '$' at the very end is copied as it is.
        if (c != u'$' || next.isNull()) {
            out += c;
        } else if (next == u'$') {
            out += u'$';
            ++k;
        } else if (next == u'&') {
            out += match.captured();
            ++k;
        } else if (next == u'`') {
            out += lastSubject.left(match.capturedStart());
            ++k;
        } else if (next == u'\'') {
            out += lastSubject.mid(match.capturedEnd());
            ++k;
        } else if (next >= u'0' && next <= u'9') {
            // "$nn" takes two digits when that group exists, else "$n" one; "$0" and unknown groups stay literal.
            const int one = next.unicode() - u'0';
            const QChar third = k + 2 < replacement.size() ? replacement[k + 2] : QChar();
            // With 12 groups, "$12" takes group 12. With 3 groups, "$12" gives group 1, and the
            // '2' is copied literally on the next pass.
            const int two = (third >= u'0' && third <= u'9') ? one * 10 + (third.unicode() - u'0') : -1;
            if (two >= 1 && two <= groups) {
                out += match.captured(two);
                k += 2;
            } else if (one >= 1 && one <= groups) {
                out += match.captured(one);
                ++k;
            } else {
                // Only the '$' is written here; the digit is copied as plain text on the next
                // pass.
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

int CountRegexMatches(const std::string &text)
{
    RegexMatcher matcher;
    // Gives 0 both when the search fails and when there is no digit; a message is shown in either
    // case.
    return SearchDigits(matcher, text) ? matcher.GetMatchCount() : 0;
}

std::string GetRegexMatch(const std::string &text, int i, int subMatch)
{
    RegexMatcher matcher;
    if (!SearchDigits(matcher, text)) {
        return {};
    }
    // This is checked only after the search, so for a text without digits the no-match message is
    // shown instead.
    if (i < 1) {
        ShowRegexMessage("参数二 - 匹配索引必须大于0。");
        return {};
    }
    // "[0-9]" has no groups, so any subMatch of 1 or more always gives "".
    return subMatch >= 1 ? matcher.GetSubMatchText(i, subMatch) : matcher.GetMatchText(i);
}
