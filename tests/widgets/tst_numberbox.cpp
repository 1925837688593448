// The number boxes: steps, entries and range checks against the minimum, the
// maximum and the allowed 0, with tenths shown through the divisor; what the
// keypad's entry reports while it is typed and when it ends; the row's parts
// on both screen classes; held step buttons; the low/high box.

#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <climits>

#include "inspection/mojuwizard.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "support/widgetspyvalues.h"
#include "widgets/colorbutton.h"
#include "widgets/editbox.h"
#include "widgets/editparam.h"
#include "widgets/edittempbox.h"
#include "widgets/numberinput.h"

namespace {

// Presses keypad keys: "T" the tap that opens the keypad on the focused
// field, digits, "B" backspace.
void Type(const QString& keys)
{
    for (QChar c : keys) {
        if (c == QLatin1Char('T'))
            gpNumPad->eraseAll();
        else if (c == QLatin1Char('B'))
            gpNumPad->backspaceKey->click();
        else
            gpNumPad->digitKeys[(c.digitValue() + 9) % 10]->click();
    }
}

} // namespace

class TestNumberBox : public QObject {
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void typedEntryReports_data();
    void typedEntryReports();
    void confirmEndsTheEntry();
    void rowByScreenClass_data();
    void rowByScreenClass();
    void heldStepButtonRepeats();
    void sampleRowStillOpensKeypad();
    void lowHighBox_data();
    void lowHighBox();
};

void TestNumberBox::operations_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("use0");
    QTest::addColumn<int>("displayType");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<int>("start");
    // Blank-separated: +1 +5 -1 -5 steps, =v setValue(v), i=v setInputValue(v),
    // c CheckRange().
    QTest::addColumn<QString>("ops");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("reported");

    using L = QList<int>;
    QTest::newRow("+1 at the maximum still reports")
        << 10 << 100 << false << 0 << 1 << 100 << "+1" << 100 << "100" << L { 100 };
    QTest::newRow("steps inside the range")
        << 10 << 100 << false << 0 << 1 << 50 << "+1 +5 -1 -5 -5" << 45 << "45" << L { 51, 56, 55, 50, 45 };
    QTest::newRow("below the minimum becomes the minimum")
        << 10 << 100 << false << 0 << 1 << 50 << "=3" << 10 << "10" << L { 10 };
    QTest::newRow("over the maximum becomes the maximum")
        << 10 << 100 << false << 0 << 1 << 50 << "=150" << 100 << "100" << L { 100 };
    QTest::newRow("0 without the allowed 0")
        << 10 << 100 << false << 0 << 1 << 50 << "=0" << 10 << "10" << L { 10 };
    QTest::newRow("0 allowed below the minimum")
        << 10 << 100 << true << 0 << 1 << 50 << "=0" << 0 << "0" << L { 0 };
    QTest::newRow("allowed 0: steps from 30 snap back to 30")
        << 30 << 100 << true << 0 << 1 << 30 << "-1 -5" << 30 << "30" << L { 30, 30 };
    QTest::newRow("allowed 0: -5 from 5 gives 0")
        << 5 << 100 << true << 0 << 1 << 5 << "-5" << 0 << "0" << L { 0 };
    QTest::newRow("no allowed 0: -5 from 5 stays")
        << 5 << 100 << false << 0 << 1 << 5 << "-5" << 5 << "5" << L { 5 };
    QTest::newRow("allowed 0: +1 from 0 goes to the minimum")
        << 10 << 100 << true << 0 << 1 << 0 << "+1" << 10 << "10" << L { 10 };
    QTest::newRow("tenths shown") << 0 << 100 << false << 2 << 10 << 0 << "=15" << 15 << "1.5" << L { 15 };
    QTest::newRow("tenths stepped") << 0 << 100 << false << 2 << 10 << 15 << "+1 -5" << 11 << "1.1"
                                    << L { 16, 11 };
    QTest::newRow("tenths: whole numbers without a point")
        << 0 << 100 << false << 2 << 10 << 0 << "=20" << 20 << "2" << L { 20 };
    QTest::newRow("type 2 with divisor 1") << 0 << 100 << false << 2 << 1 << 0 << "=7" << 7 << "7" << L { 7 };
    QTest::newRow("other types leave the text alone")
        << 0 << 100 << false << 1 << 1 << 0 << "=7" << 7 << "" << L { 7 };
    QTest::newRow("input value is silent")
        << 10 << 100 << false << 0 << 1 << 50 << "i=70" << 70 << "50" << L {};
    QTest::newRow("input value checked at the next check")
        << 10 << 100 << false << 0 << 1 << 50 << "i=500 c" << 100 << "100" << L { 100 };
    QTest::newRow("steps at the end of int stay there")
        << 0 << INT_MAX << false << 0 << 1 << INT_MAX << "+5 +1" << INT_MAX << QString::number(INT_MAX)
        << L { INT_MAX, INT_MAX };
    QTest::newRow("divisor 0 shows whole numbers")
        << 0 << 100 << false << 2 << 0 << 0 << "=15" << 15 << "15" << L { 15 };
}

void TestNumberBox::operations()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, use0);
    QFETCH(int, displayType);
    QFETCH(int, divisor);
    QFETCH(int, start);
    QFETCH(QString, ops);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QList<int>, reported);

    ToolkitFixture fx;
    EditBox box(min, max, fx.win, QStringLiteral("Delay"), QString(), displayType, divisor);
    box.setUse0(use0);
    box.setInputValue(start);
    box.paramEdit->setText(displayType == 1 ? QString() : QString::number(start));
    QSignalSpy changes(&box, &EditBox::valueChanged);

    for (const QString& op : ops.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (op == QLatin1String("+1"))
            box.AddOne();
        else if (op == QLatin1String("+5"))
            box.AddFive();
        else if (op == QLatin1String("-1"))
            box.SubOne();
        else if (op == QLatin1String("-5"))
            box.SubFive();
        else if (op == QLatin1String("c"))
            box.CheckRange();
        else if (op.startsWith(QLatin1String("i=")))
            box.setInputValue(op.mid(2).toInt());
        else
            box.setValue(op.mid(1).toInt());
    }
    QCOMPARE(box.value(), value);
    QCOMPARE(box.paramEdit->text(), text);
    QCOMPARE(ReportedInts(changes), reported);
}

void TestNumberBox::typedEntryReports_data()
{
    QTest::addColumn<bool>("use0");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("whileTyping");
    QTest::addColumn<int>("committed");

    // A box of 10 to 100 that held 80: an entry on its way to a value is
    // reported only once it is a value the box takes.
    using L = QList<int>;
    QTest::newRow("below the minimum is not reported") << false << "T5" << L {} << 10;
    QTest::newRow("fifty") << false << "T50" << L { 50 } << 50;
    QTest::newRow("over the maximum reports the maximum") << false << "T500" << L { 50, 100 } << 100;
    QTest::newRow("0 when allowed") << true << "T0" << L { 0 } << 0;
    QTest::newRow("0 when not allowed") << false << "T0" << L {} << 10;
    QTest::newRow("backspace below the minimum") << false << "T12B" << L { 12 } << 10;
}

void TestNumberBox::typedEntryReports()
{
    QFETCH(bool, use0);
    QFETCH(QString, keys);
    QFETCH(QList<int>, whileTyping);
    QFETCH(int, committed);

    ToolkitFixture fx;
    EditBox box(10, 100, fx.win, QStringLiteral("Gain"), QString(), 0, 1);
    box.setUse0(use0);
    box.setValue(80);
    fx.win->focusEdit = box.paramEdit;
    QSignalSpy changes(&box, &EditBox::valueChanged);

    Type(keys);
    QCOMPARE(ReportedInts(changes), whileTyping);
    emit box.paramEdit->focusOut();
    QCOMPARE(ReportedInts(changes), whileTyping + QList<int> { committed });
    QCOMPARE(box.value(), committed);
}

void TestNumberBox::confirmEndsTheEntry()
{
    ToolkitFixture fx;
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    EditBox box(10, 100, fx.win, QStringLiteral("Gain"), QStringLiteral("ms"), 0, 1);
    box.move(20, 20);
    box.setValue(80);
    box.show();

    QTest::mouseClick(box.paramEdit, Qt::LeftButton);
    QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(box.paramEdit));
    QVERIFY(gpNumPad->isVisible());
    QCOMPARE(box.paramEdit->text(), QString());
    QCOMPARE(box.value(), 80);

    Type(QStringLiteral("5"));
    QCOMPARE(box.paramEdit->text(), QStringLiteral("5"));
    gpNumPad->confirmKey->click();
    QVERIFY(!gpNumPad->isVisible());
    QCOMPARE(box.value(), 10);
    QCOMPARE(box.paramEdit->text(), QStringLiteral("10"));

    // Leaving an emptied field shows the value again.
    QTest::mouseClick(box.paramEdit, Qt::LeftButton);
    QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(box.paramEdit));
    QCOMPARE(box.paramEdit->text(), QString());
    box.paramEdit->clearFocus();
    QCOMPARE(box.paramEdit->text(), QStringLiteral("10"));
}

void TestNumberBox::rowByScreenClass_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QSize>("titleSize");
    QTest::addColumn<QSize>("buttonSize");
    QTest::addColumn<QSize>("fieldSize");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("small, whole numbers") << 800 << 1 << QSize(65, 28) << QSize(40, 28) << QSize(50, 28) << 5
                                          << 12 << QStringList { "- 5", "- 1", "+ 1", "+ 5" };
    QTest::newRow("large, tenths") << 1280 << 10 << QSize(160, 50) << QSize(127, 50) << QSize(137, 50) << 10
                                   << 27 << QStringList { "- 0.5", "- 0.1", "+ 0.1", "+ 0.5" };
}

void TestNumberBox::rowByScreenClass()
{
    QFETCH(int, showW);
    QFETCH(int, divisor);
    QFETCH(QSize, titleSize);
    QFETCH(QSize, buttonSize);
    QFETCH(QSize, fieldSize);
    QFETCH(int, spacing);
    QFETCH(int, fontSize);
    QFETCH(QStringList, captions);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    fx.win->show();
    EditBox box(0, 100, fx.win, QStringLiteral("Delay"), QString(), 2, divisor);
    box.show();
    QTRY_VERIFY(box.titleLabel->isVisible());

    QCOMPARE(box.titleLabel->text(), QStringLiteral("Delay"));
    QCOMPARE(box.titleLabel->size(), titleSize);
    QCOMPARE(box.titleLabel->font().pixelSize(), fontSize);
    QCOMPARE(box.titleLabel->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::yellow));
    QCOMPARE(box.paramEdit->size(), fieldSize);
    QCOMPARE(box.paramEdit->font().pixelSize(), fontSize);
    QCOMPARE(box.getType(), 2);

    // Left to right, spaced evenly: title, -5, -1, field, +1, +5.
    const QList<QWidget*> row { box.titleLabel, box.minusFiveButton, box.minusOneButton, box.paramEdit,
        box.plusOneButton, box.plusFiveButton };
    const QList<ColorButton*> buttons { box.minusFiveButton, box.minusOneButton, box.plusOneButton,
        box.plusFiveButton };
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), captions[i]);
        QCOMPARE(buttons[i]->size(), buttonSize);
    }
    for (int i = 1; i < row.size(); ++i)
        QCOMPARE(row[i]->x(), row[i - 1]->geometry().right() + 1 + spacing);
    // The box is exactly as large as its row.
    QCOMPARE(box.width(), row.last()->geometry().right() + 1 + box.layout()->contentsMargins().right());
}

void TestNumberBox::heldStepButtonRepeats()
{
    ToolkitFixture fx;
    fx.win->show();
    EditBox box(0, 1000, fx.win, QStringLiteral("Count"), QString(), 0, 1);
    box.setValue(0);
    box.show();
    QSignalSpy changes(&box, &EditBox::valueChanged);
    QElapsedTimer held;
    qint64 firstStepMs = -1;
    connect(&box, &EditBox::valueChanged, this, [&] {
        if (firstStepMs < 0)
            firstStepMs = held.elapsed();
    });

    held.start();
    QTest::mousePress(box.plusOneButton, Qt::LeftButton);
    // The first repeat comes after 300 ms, the next every 50 ms.
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 3, 3000);
    QVERIFY2(firstStepMs >= 250, qPrintable(QString::number(firstStepMs)));
    QTest::mouseRelease(box.plusOneButton, Qt::LeftButton);
    const int steps = changes.count();
    QCOMPARE(box.value(), steps);
    QCOMPARE(ReportedInts(changes).last(), steps);
    QTest::qWait(120);
    QCOMPARE(changes.count(), steps);
}

void TestNumberBox::sampleRowStillOpensKeypad()
{
    ToolkitFixture fx;
    fx.win->show();
    EditBox box(0, 100, fx.win, QStringLiteral("Temp"), QString(), 0, 1);
    box.setValue(42);
    box.setSampleShow();
    box.show();
    QVERIFY(box.titleLabel->isVisible());
    QVERIFY(box.paramEdit->isVisible());
    for (ColorButton* b : { box.minusFiveButton, box.minusOneButton, box.plusOneButton, box.plusFiveButton })
        QVERIFY(!b->isVisible());

    fx.win->focusEdit = box.paramEdit;
    QTest::mouseRelease(box.paramEdit, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(gpNumPad->isVisible());
    Type(QStringLiteral("7"));
    QCOMPARE(box.value(), 7);
}

void TestNumberBox::lowHighBox_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("checkedLow");
    QTest::addColumn<int>("checkedHigh");

    // Bounds 10 to 100.
    QTest::newRow("inside") << 20 << 80 << 20 << 80;
    QTest::newRow("both outside") << 5 << 150 << 10 << 100;
    QTest::newRow("both below") << 0 << 3 << 10 << 10;
}

void TestNumberBox::lowHighBox()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, checkedLow);
    QFETCH(int, checkedHigh);

    ToolkitFixture fx;
    EditTempBox box(10, 100, fx.win, QStringLiteral("Range"), QString());
    QCOMPARE(box.minEdit->owner, &box);
    QVERIFY(box.checkFocus(box.maxEdit));
    QVERIFY(!box.checkFocus(box.minEdit));
    QSignalSpy changes(&box, &EditTempBox::valueChanged);

    box.setMinValue(low);
    box.setMaxValue(high);
    QCOMPARE(box.getMinValue(), low);
    QCOMPARE(box.getMaxValue(), high);
    emit box.maxEdit->focusOut();
    QCOMPARE(box.getMinValue(), checkedLow);
    QCOMPARE(box.getMaxValue(), checkedHigh);
    QCOMPARE(changes.count(), 1);

    // The keypad types into its fields as into any field.
    fx.win->focusEdit = box.maxEdit;
    Type(QStringLiteral("T42"));
    QCOMPARE(box.getMaxValue(), 42);
}

MONITOR_TEST_MAIN(TestNumberBox)
#include "tst_numberbox.moc"
