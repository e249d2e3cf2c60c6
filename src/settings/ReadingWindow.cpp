#include "settings/ReadingWindow.h"

#include "platform/kit/KitEditBox.h"
#include "settings/SettingsResources.h"
#include "text/Encoding.h"

#include <QPlainTextEdit>
#include <QSizeGrip>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int designLeft = 50;
constexpr int designTop = 50;

} // namespace

ReadingWindow::ReadingWindow(const Design &design, QWidget *parent)
    : KitWindow(ConvertUtf8ToGbk(design.title), design.width, design.height, parent),
      logBox(new KitEditBox(this, QString::fromUtf8(ReadingWindowNames::logBox), design.box, true)),
      clock(new QTimer(this)), grip(new QSizeGrip(this)), heightMargin(design.heightMargin),
      textResource(design.textResource)
{
    setAttribute(Qt::WA_DeleteOnClose);
    move(designLeft, designTop);
    grip->resize(grip->sizeHint());
    clock->setObjectName(QString::fromUtf8(ReadingWindowNames::clock));
    clock->setInterval(clockIntervalMs);
    connect(clock, &QTimer::timeout, this, &ReadingWindow::OnClockTick);
}

void ReadingWindow::resizeEvent(QResizeEvent *event)
{
    KitWindow::resizeEvent(event);
    grip->move(width() - grip->width(), height() - grip->height());
    grip->raise();
}

void ReadingWindow::Create()
{
    logBox->SetText(ReadGbkTextResource(textResource));
    logBox->SetReadOnly(true);
    ApplyReadingBoxSetting(logBox);
    FitLogBox();
    clock->start();
    show();
}

void ReadingWindow::OnClockTick()
{
    FitLogBox();
}

void ReadingWindow::FitLogBox()
{
    // A window smaller than the margins leaves the box empty-sized rather than asking for a negative size.
    logBox->resize(std::max(0, width() - widthMargin), std::max(0, height() - heightMargin));
}

// The kit's edit-box setting 4, as this program defines it: long lines wrap at the box's width and the box never
// scrolls sideways, so a reader only ever scrolls down.
void ApplyReadingBoxSetting(KitEditBox *box)
{
    if (auto *editor = qobject_cast<QPlainTextEdit *>(box->Editor())) {
        editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}
