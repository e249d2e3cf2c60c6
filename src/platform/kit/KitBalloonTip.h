#pragma once

#include <QFrame>
#include <string>

class QLabel;
class QTimer;

// A small self-hiding note at a screen point. Unlike QToolTip it does not vanish at the next key or mouse
// release, so it survives the double-click or key press that asked for it. One balloon shows at a time.
class KitBalloonTip : public QFrame
{
    Q_OBJECT

public:
    // The balloon on screen, or nullptr.
    static KitBalloonTip *Current();

    QString Title() const;
    QString Text() const;

private:
    friend void ShowBalloonTip(const QPoint &, const std::string &, const std::string &, int);
    KitBalloonTip();
    void Show(const QPoint &screenPos, const QString &title, const QString &text, int hideAfterMs);

    QLabel *titleLabel;
    QLabel *textLabel;
    QTimer *hideTimer;
};

// Shows title (may be empty) and text (GBK) at screenPos, non-modal, hidden again after hideAfterMs
// (a few seconds when 0 or less).
void ShowBalloonTip(const QPoint &screenPos, const std::string &title, const std::string &text, int hideAfterMs);
