#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <string>
#include <vector>

// A regular-expression search over a GBK subject, with the script-engine conventions the program relies on:
// IgnoreCase, Multiline and Global settings, 1-based match and sub-match numbers, and "" or 0 for anything that
// is not there. The subject and pattern are decoded from GBK and matched as Unicode text by PCRE2 (Qt); match
// texts are encoded back to GBK. The only pattern the program runs is "[0-9]", which matches the ASCII digits
// and nothing else (a character range, not a Unicode digit class), so full-width and other digits never count.
class RegexMatcher
{
public:
    // Runs pattern over subject and keeps the matches. With quoteToken, every "#引号" in the pattern stands for a
    // double quote. Returns false, with no matches kept, when the pattern is rejected; a valid pattern that
    // matches nothing gives true and a count of 0. Without global only the first match is kept.
    bool Search(const std::string &pattern, const std::string &subject, bool caseSensitive = false,
                bool multiline = true, bool global = true, bool quoteToken = false);

    // The pattern of the last Search as it was run (quote tokens replaced); "" before any Search.
    std::string GetPattern() const;

    // The subject with the match (every match when global) replaced; in replacement "$&" is the match, "$1" to
    // "$99" its groups, "$`" and "$'" the text before and after it, "$$" a dollar sign. "" when the last Search
    // was rejected or none was run.
    std::string ReplaceMatches(const std::string &replacement) const;

    int GetMatchCount() const;

    // Match i, from 1; "" when there is no such match. position, when given, receives the 0-based byte offset
    // of the match in the subject (-1 for no such match).
    std::string GetMatchText(int i, int *position = nullptr) const;

    // Group j (from 1) of match i (from 1); "" when either is not there or the group took no part in the match.
    std::string GetSubMatchText(int i, int j, int *position = nullptr) const;

    // The number of groups of the first match; 0 when nothing matched.
    int GetSubMatchCount() const;

private:
    const QRegularExpressionMatch *MatchAt(int i) const;
    int ByteOffset(qsizetype unitOffset) const;
    QString ExpandReplacement(const QString &replacement, const QRegularExpressionMatch &match) const;

    bool searched = false;
    std::string lastPattern;
    QRegularExpression regExp;
    bool lastGlobal = true;
    QString lastSubject;
    std::vector<QRegularExpressionMatch> matches;
};

// The number of ASCII digits in text. When there is none (or the matcher fails) it shows the system message that
// says so and gives 0.
int CountRegexMatches(const std::string &text);

// The i-th ASCII digit of text (i from 1), or with subMatch of 1 or more that group of the i-th match. Shows the
// system message and gives "" when text holds no digit or i is below 1; an i above the count gives "" silently.
std::string GetRegexMatch(const std::string &text, int i, int subMatch = 0);
