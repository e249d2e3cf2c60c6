#include "SignedInFixture.h"
#include "app/ProgramEntry.h"
#include "platform/kit/KitLabel.h"
#include "records/MainWindow.h"
#include "records/SearchStrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <set>
#include <sstream>

namespace {

// The room a control leaves for its text, as its style (the kit's style sheet included) lays it out.
QRect TextRoom(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control)) {
        const int margin = label->margin();
        return label->contentsRect().adjusted(margin, margin, -margin, -margin);
    }
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = qobject_cast<QAbstractButton *>(control)->text();
    const bool isCheckBox = qobject_cast<QCheckBox *>(control) != nullptr;
    return control->style()->subElementRect(isCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                            &option, control);
}

// The box the text needs when drawn into room: labels wrap as they draw, captions stay on one line.
QRect TextNeeds(QWidget *control, const QString &text, const QRect &room)
{
    const QFontMetrics metrics(control->font());
    if (auto *label = qobject_cast<QLabel *>(control)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        return metrics.boundingRect(room, flags, text);
    }
    return QRect(room.topLeft(), QSize(metrics.horizontalAdvance(text), metrics.height()));
}

QString TextOf(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control)) {
        return label->text();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        return button->text();
    }
    return {};
}

// Every caption and label that the window shows whose text does not fit inside its box, one line each.
void CollectMisfits(QWidget *window, std::set<std::string> &misfits)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString text = TextOf(control);
        if (text.isEmpty() || !control->isVisibleTo(window)) {
            continue;
        }
        control->ensurePolished();
        const QRect room = TextRoom(control);
        const QRect needs = TextNeeds(control, text, room);
        if (needs.width() > room.width() || needs.height() > room.height()) {
            std::ostringstream line;
            line << window->metaObject()->className() << '/' << control->objectName().toStdString() << " \""
                 << text.toStdString() << "\" needs " << needs.width() << 'x' << needs.height() << ", has "
                 << room.width() << 'x' << room.height() << '\n';
            misfits.insert(line.str());
        }
    }
}

// Every page of the window's tab controls in turn.
std::string Misfits(QWidget *window)
{
    std::set<std::string> misfits;
    CollectMisfits(window, misfits);
    for (QStackedWidget *pages : window->findChildren<QStackedWidget *>()) {
        const int shown = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            CollectMisfits(window, misfits);
        }
        pages->setCurrentIndex(shown);
    }
    std::string all;
    for (const std::string &line : misfits) {
        all += line;
    }
    return all;
}

class TextsFit : public SignedInFixture
{
protected:
    void SetUp() override
    {
        SetUpApplication(*qApp); // the program's own font and skin
        SignedInFixture::SetUp();
    }

    // Shown, so that layouts and the style sheet have placed and styled everything as on the screen.
    std::string MisfitsOf(WindowId id)
    {
        QWidget *window = Window(id);
        EXPECT_NE(window, nullptr);
        if (!window) {
            return "missing window\n";
        }
        window->show();
        Settle();
        if (id == WindowId::SearchStrip) {
            window->resize(SearchStrip::openWidth, window->height()); // as the pointer opens it
        }
        return Misfits(window);
    }
    void ExpectAllFit(WindowId id)
    {
        const std::string misfits = MisfitsOf(id);
        EXPECT_TRUE(misfits.empty()) << misfits;
    }
};

TEST_F(TextsFit, EveryCaptionAndLabelOfEveryWindowFitsItsBox)
{
    ExpectAllFit(WindowId::SignIn);
    program->Load(WindowId::NewAccount);
    ExpectAllFit(WindowId::NewAccount);
    Window(WindowId::NewAccount)->close();
    Settle();

    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    // Counts as long as a busy counter gives them.
    emit Main()->visitCountsShown(Gbk("1234567次"), Gbk("12345次"));
    Find<KitLabel>(Main(), MainWindowNames::totalVisitsLabel)->SetCaption(Gbk("1234567次"));
    Find<KitLabel>(Main(), MainWindowNames::todayVisitsLabel)->SetCaption(Gbk("12345次"));
    for (WindowId id : {WindowId::Main, WindowId::Settings, WindowId::SearchStrip, WindowId::Splash}) {
        ExpectAllFit(id);
    }
    for (WindowId id : {WindowId::Help, WindowId::ChangeLog, WindowId::UpdateNotice}) {
        program->Load(id);
        ExpectAllFit(id);
    }
}

} // namespace
