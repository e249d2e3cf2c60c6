/*
 * Finds the inserted span by comparing the proposed text with the baseline. It takes the longest
 * common prefix, then the longest common suffix of what remains, and neither may split a surrogate
 * pair. Only the span between them is filtered, with the bytes around it given as keptBytes. The
 * result is always Acceptable; the input and cursor are rewritten when the filter changes the
 * span.
 */
#include "platform/kit/KitLineValidator.h"

#include <algorithm>

KitLineValidator::KitLineValidator(const KitInputFilter &inputFilter,
                                   std::function<void(const KitInputFilter::Result &)> onRefusedInput, QObject *parent)
    : QValidator(parent), filter(inputFilter), onRefused(std::move(onRefusedInput))
{
}

QValidator::State KitLineValidator::validate(QString &input, int &pos) const
{
    if (bypass || input == baseline) {
        return Acceptable;
    }
    qsizetype limit = std::min(input.size(), baseline.size());
    qsizetype prefix = 0;
    while (prefix < limit && input.at(prefix) == baseline.at(prefix)) {
        ++prefix;
    }
    if (prefix > 0 && input.at(prefix - 1).isHighSurrogate()) {
        --prefix; // never split a surrogate pair between kept and inserted text
    }
    qsizetype suffix = 0;
    // Limiting the suffix to limit - prefix keeps it from overlapping the prefix. Example:
    // baseline "aa", input "aaa" gives prefix 2, suffix 0, inserted "a".
    while (suffix < limit - prefix &&
           input.at(input.size() - 1 - suffix) == baseline.at(baseline.size() - 1 - suffix)) {
        ++suffix;
    }
    if (suffix > 0 && input.at(input.size() - suffix).isLowSurrogate()) {
        --suffix;
    }
    QString inserted = input.mid(prefix, input.size() - prefix - suffix);
    // A pure deletion leaves an empty span, so there is nothing to filter.
    if (inserted.isEmpty()) {
        return Acceptable;
    }
    QString before = input.left(prefix);
    QString after = input.right(suffix);
    // The kept text is counted only when a cap exists.
    int keptBytes = filter.MaxBytes() > 0 ? KitInputFilter::GbkBytes(before) + KitInputFilter::GbkBytes(after) : 0;
    KitInputFilter::Result result = filter.Filter(inserted, keptBytes);
    if ((result.refusedUnholdable || result.cutAtLimit) && onRefused) {
        onRefused(result);
    }
    if (result.text != inserted) {
        input = before + result.text + after;
        // The cursor goes just after the part of the insertion that was kept.
        pos = static_cast<int>(prefix + result.text.size());
    }
    return Acceptable;
}
