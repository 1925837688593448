#include "widgets/editip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <algorithm>

#include "widgets/edit.h"
#include "widgets/toolkitstyle.h"

EditIP::EditIP(const QString& title, QWidget* parent)
    : QWidget(parent)
    , titleColor(Qt::yellow)
{
    const bool large = IsLargeScreen();
    const QFont font = EditorFont(large ? 30 : 17);
    setFixedHeight(large ? 80 : 50);
    rowLayout = new QHBoxLayout(this);

    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::WindowText, titleColor);

    titleLabel = new QLabel(title, this);
    titleLabel->setFont(font);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->setPalette(pal);
    titleLabel->setFixedWidth(large ? 200 : 100);

    QLabel** dots[] = { &dotLabel1, &dotLabel2, &dotLabel3 };
    for (QLabel** dot : dots) {
        *dot = new QLabel(QStringLiteral("."), this);
        (*dot)->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        (*dot)->setFont(font);
        (*dot)->setPalette(pal);
    }

    Edit** fields[] = { &octetEdit0, &octetEdit1, &octetEdit2, &octetEdit3 };
    for (Edit** field : fields) {
        *field = new Edit(9, this, 1);
        (*field)->setFont(font);
        (*field)->setFixedSize(large ? QSize(100, 50) : QSize(50, 30));
        // Filters a physical keyboard only; the keypad and the program set
        // text past it, which the change slots normalise.
        (*field)->setValidator(new QIntValidator(0, 255, *field));
        (*field)->installEventFilter(this);
    }
    connect(octetEdit0, &QLineEdit::textChanged, this, &EditIP::SlotTextChg_0);
    connect(octetEdit1, &QLineEdit::textChanged, this, &EditIP::SlotTextChg_1);
    connect(octetEdit2, &QLineEdit::textChanged, this, &EditIP::SlotTextChg_2);
    connect(octetEdit3, &QLineEdit::textChanged, this, &EditIP::SlotTextChg_3);
    connect(octetEdit0, &Edit::sig_Dot, this, &EditIP::SlotPressDot_0);
    connect(octetEdit1, &Edit::sig_Dot, this, &EditIP::SlotPressDot_1);
    connect(octetEdit2, &Edit::sig_Dot, this, &EditIP::SlotPressDot_2);

    rowLayout->addWidget(titleLabel, 10);
    rowLayout->addWidget(octetEdit0, 5);
    rowLayout->addWidget(dotLabel1, 0);
    rowLayout->addWidget(octetEdit1, 5);
    rowLayout->addWidget(dotLabel2, 0);
    rowLayout->addWidget(octetEdit2, 5);
    rowLayout->addWidget(dotLabel3, 0);
    rowLayout->addWidget(octetEdit3, 5);
}

EditIP::~EditIP() = default;

void EditIP::setGeometry(int x, int y, int w, int h)
{
    // The layout works in the editor's own coordinates.
    rowLayout->setGeometry(QRect(0, 0, w, h));
    QWidget::setGeometry(x, y, w, h);
}

int EditIP::OctetOf(const QString& text)
{
    const QString digits = text.trimmed();
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    if (ok)
        return static_cast<int>(qBound(0LL, v, 255LL));
    const bool allDigits
        = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    return allDigits ? 255 : 0;
}

Edit* EditIP::Field(int i) const
{
    switch (i) {
    case 0:
        return octetEdit0;
    case 1:
        return octetEdit1;
    case 2:
        return octetEdit2;
    default:
        return octetEdit3;
    }
}

QString EditIP::getTextIP()
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(OctetOf(Field(i)->text()));
    ipText = parts.join(QLatin1Char('.'));
    return ipText;
}

void EditIP::setTextIP(const QString& text)
{
    for (int i = 0; i < 4; ++i)
        Field(i)->setText(QString());
    int field = 0;
    QString part;
    for (QChar c : text) {
        if (c == QLatin1Char('.')) {
            part.clear();
            field = qMin(field + 1, 3);
        } else {
            part += c;
            Field(field)->setText(part);
        }
    }
}

bool EditIP::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 4; ++i) {
        if (watched != Field(i))
            continue;
        // A field the keypad empties for new digits keeps its octet until
        // digits come: closed without any, it shows that octet again.
        if (event->type() == QEvent::FocusIn)
            octetBefore[i] = OctetOf(Field(i)->text());
        else if (event->type() == QEvent::FocusOut && Field(i)->text().isEmpty())
            Field(i)->setText(QString::number(octetBefore[i]));
    }
    return QWidget::eventFilter(watched, event);
}

void EditIP::Normalise(int i, const QString& text)
{
    // Emptied while being typed into (the keypad opening): nothing typed
    // yet, so the address has not changed.
    if (text.isEmpty() && Field(i)->hasFocus())
        return;
    Field(i)->setText(QString::number(OctetOf(text)));
    emit textchange(getTextIP());
}

void EditIP::SlotTextChg_0(QString text)
{
    Normalise(0, text);
}

void EditIP::SlotTextChg_1(QString text)
{
    Normalise(1, text);
}

void EditIP::SlotTextChg_2(QString text)
{
    Normalise(2, text);
}

void EditIP::SlotTextChg_3(QString text)
{
    Normalise(3, text);
}

void EditIP::MoveToField(int i)
{
    Field(i)->setText(QStringLiteral("0"));
    Field(i)->setFocus(Qt::OtherFocusReason);
}

void EditIP::SlotPressDot_0()
{
    MoveToField(1);
}

void EditIP::SlotPressDot_1()
{
    MoveToField(2);
}

void EditIP::SlotPressDot_2()
{
    MoveToField(3);
}
