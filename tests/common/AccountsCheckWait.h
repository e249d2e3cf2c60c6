#pragma once

#include "accounts/SignInWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <gtest/gtest.h>

// The sign-in window checks DL.edb once it has been drawn: events are processed until that check has answered (or
// the window went).
inline void WaitForAccountsCheck(QWidget *window)
{
    QPointer<SignInWindow> signIn = qobject_cast<SignInWindow *>(window);
    for (int round = 0; round < 1000; ++round) {
        if (!signIn || signIn->AccountsCheckAnswered()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ADD_FAILURE() << "the check of DL.edb never answered";
}
