#pragma once

#include "platform/kit/KitInputFilter.h"

#include <QPlainTextEdit>
#include <functional>

// The multi-line box's editor: typed, composed and pasted or dropped text passes the input filters first.
class KitPlainTextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    KitPlainTextEditor(const KitInputFilter &inputFilter,
                       std::function<void(const KitInputFilter::Result &)> onRefusedInput, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    KitInputFilter::Result Filter(const QString &text) const;

    const KitInputFilter &filter;
    std::function<void(const KitInputFilter::Result &)> onRefused;
};
