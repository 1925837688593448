#include "widgets/editdatetime.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QtDebug>

#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "widgets/toolkitstyle.h"

namespace {

// The up button shows right.png at the field's right end, the down button
// left.png at its left end, both as square as the field is high.
QString ArrowStyle(const char* editClass, int side)
{
    return QStringLiteral("%1::up-button{subcontrol-origin:border;subcontrol-position:right;"
                          "image: url(./images/right.png);width: %2px;height: %2px;}"
                          "%1::down-button {subcontrol-origin:border;subcontrol-position:left;"
                          "image: url(./images/left.png);width: %2px;height: %2px;}")
        .arg(QLatin1String(editClass))
        .arg(side);
}

// Runs one clock command; logs and returns false when it did not succeed.
bool RunClockCommand(const QString& program, const QStringList& arguments)
{
    const CommandResult result
        = CommandRunner::instance().run(program, arguments, EditDateTime::kCommandTimeoutMs);
    if (result.ok())
        return true;
    const QString line = (QStringList { program } + arguments).join(QLatin1Char(' '));
    if (!result.started)
        qWarning().noquote() << "setting the clock: could not start" << line;
    else if (result.timedOut)
        qWarning().noquote() << "setting the clock:" << line << "did not finish within"
                             << EditDateTime::kCommandTimeoutMs << "ms";
    else
        qWarning().noquote() << "setting the clock:" << line << "failed with exit code" << result.exitCode;
    return false;
}

} // namespace

EditDateTime::EditDateTime(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    const bool large = IsLargeScreen();
    const QFont font = EditorFont(large ? 30 : 17);
    const QSize fieldSize = large ? QSize(330, 60) : QSize(200, 40);
    setFixedHeight(large ? 80 : 50);

    titleLabel = new QLabel(title, this);
    titleLabel->setFont(font);
    QPalette pal = titleLabel->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, Qt::yellow);
    titleLabel->setPalette(pal);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    dateTime = new QDateTime(Clock::now());

    dateEdit = new QDateEdit(this);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setFont(font);
    dateEdit->setFixedSize(fieldSize);
    dateEdit->setAlignment(Qt::AlignCenter);
    dateEdit->setStyleSheet(ArrowStyle("QDateEdit", fieldSize.height()));

    timeEdit = new QTimeEdit(this);
    timeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    timeEdit->setFont(font);
    timeEdit->setStyleSheet(ArrowStyle("QTimeEdit", fieldSize.height()));
    timeEdit->setFixedSize(fieldSize);
    timeEdit->setAlignment(Qt::AlignCenter);

    auto* grid = new QGridLayout(this);
    grid->addWidget(titleLabel, 0, 0);
    if (large) {
        grid->addWidget(dateEdit, 0, 1);
        grid->addWidget(timeEdit, 0, 2);
    } else {
        grid->addWidget(dateEdit, 1, 0);
        grid->addWidget(timeEdit, 1, 1);
        // The two fields side by side within the 420 pixels of the
        // date-time box.
        grid->setContentsMargins(5, 5, 5, 5);
    }
    grid->setHorizontalSpacing(large ? 10 : 6);
    grid->setVerticalSpacing(10);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

EditDateTime::~EditDateTime()
{
    delete dateTime;
}

void EditDateTime::ShowDateTime()
{
    const QDateTime now = Clock::now();
    dateEdit->setDate(now.date());
    timeEdit->setTime(now.time());
}

bool EditDateTime::setSysDateTime()
{
    *dateTime = QDateTime(dateEdit->date(), timeEdit->time());
    // The argument is made from the fields' date and time values, never from
    // typed text, and goes to "date" as one argument without a shell.
    const QString stamp = dateTime->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!RunClockCommand(QStringLiteral("date"), { QStringLiteral("-s"), stamp }))
        return false;
    return RunClockCommand(QStringLiteral("hwclock"), { QStringLiteral("--systohc") });
}
