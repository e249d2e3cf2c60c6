#pragma once

#include "platform/kit/KitInputFilter.h"

#include <QValidator>
#include <functional>

// Applies the input filters to a single-line box. QLineEdit passes every change through its validator (typing,
// paste, drop, input method, undo), so comparing the new text with the text before the change finds what was
// inserted, and only that is filtered.
class KitLineValidator : public QValidator
{
    Q_OBJECT

public:
    KitLineValidator(const KitInputFilter &inputFilter,
                     std::function<void(const KitInputFilter::Result &)> onRefusedInput, QObject *parent);

    // The text the box held before the change now being validated.
    void SetBaseline(const QString &text) { baseline = text; }
    // While set, changes pass unfiltered: text set by the program is not typed input.
    void SetBypass(bool on) { bypass = on; }

    State validate(QString &input, int &pos) const override;

private:
    const KitInputFilter &filter;
    std::function<void(const KitInputFilter::Result &)> onRefused;
    QString baseline;
    bool bypass = false;
};
