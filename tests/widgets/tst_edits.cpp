// The touch line edits: where the keyboard goes when a field is tapped, the
// focus rules that make a field the keyboards' target, password fields,
// physical keys, the optional range and the unit label of number fields.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/editparam.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"

class TestEdits : public QObject {
    Q_OBJECT
private slots:
    void keyboardPlacement_data();
    void keyboardPlacement();
    void tapOpensKeypadAndFirstDigitReplaces();
    void focusOutHidesKeyboards();
    void passwordFieldStartsEmptyWithoutFocus();
    void returnTogglesKeyboard();
    void periodSignalsAndReachesField();
    void range_data();
    void range();
    void unitLabelFollowsNumber();
};

void TestEdits::keyboardPlacement_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>(
        "depth"); // 0 the edit is on the screen, 1 in a composite, 2 in a composite of a composite
    QTest::addColumn<bool>("screenHasParent");
    QTest::addColumn<QPoint>("editPos");
    QTest::addColumn<QSize>("screenSize");
    QTest::addColumn<QPoint>("expected");
    // Where the screen is a dialog of its own (a window smaller than the
    // display) at this place; (-1, -1) for none. A keyboard that fits beside
    // the dialog becomes a window there, at the expected place on the display.
    QTest::addColumn<QPoint>("dialogAt");
    // Whether the keyboard became a window: over or beside the dialog.
    QTest::addColumn<bool>("window");
    const QPoint none(-1, -1);

    // Small screen 800 x 600; keypad 345 x 155, alphanumeric keyboard 450 x 165;
    // fields 100 x 30; a composite sits at (100, 200), an inner one at (30, 40)
    // of an outer one at (50, 50).
    const QSize full(800, 600);
    QTest::newRow("below the field") << 5 << 0 << true << QPoint(10, 10) << full << QPoint(10, 45) << none
                                     << false;
    QTest::newRow("alphanumeric below the field")
        << 6 << 0 << true << QPoint(10, 10) << full << QPoint(10, 45) << none << false;
    QTest::newRow("shifted left at the right edge")
        << 5 << 0 << true << QPoint(700, 10) << full << QPoint(455, 45) << none << false;
    QTest::newRow("alphanumeric at the right edge")
        << 6 << 0 << true << QPoint(700, 10) << full << QPoint(350, 45) << none << false;
    QTest::newRow("above the field near the bottom")
        << 5 << 0 << true << QPoint(10, 450) << full << QPoint(10, 285) << none << false;
    QTest::newRow("kept inside a short screen")
        << 5 << 0 << true << QPoint(10, 100) << QSize(800, 250) << QPoint(10, 95) << none << false;
    // Pushed up to the screen's bottom it would lie on the field.
    QTest::newRow("above the field low in its screen")
        << 5 << 0 << true << QPoint(10, 250) << QSize(800, 300) << QPoint(10, 85) << none << false;
    QTest::newRow("composite: placed in the screen")
        << 9 << 1 << true << QPoint(20, 10) << full << QPoint(120, 245) << none << false;
    QTest::newRow("two levels: placed in the screen")
        << 0x10 << 2 << true << QPoint(10, 5) << full << QPoint(90, 130) << none << false;
    // A composite flag on a field whose parent is already the outermost
    // widget: the walk stops there.
    QTest::newRow("composite flag without grandparent")
        << 9 << 0 << false << QPoint(10, 10) << full << QPoint(10, 45) << none << false;
    QTest::newRow("two-level flag with one level above")
        << 0x10 << 1 << false << QPoint(20, 10) << full << QPoint(120, 245) << none << false;
    // Dialogs: the keyboard covers neither the field nor the dialog's
    // buttons. Where the display has no room around the dialog it stays in
    // the dialog if the dialog holds it clear of the field, and else lies
    // over the dialog.
    QTest::newRow("dialog: below the dialog") << 5 << 0 << false << QPoint(140, 40) << QSize(420, 240)
                                              << QPoint(330, 425) << QPoint(190, 180) << true;
    QTest::newRow("dialog low on the display: above it")
        << 5 << 0 << false << QPoint(140, 40) << QSize(420, 180) << QPoint(330, 240) << QPoint(190, 400)
        << true;
    QTest::newRow("dialog with no room around it: inside")
        << 5 << 0 << false << QPoint(140, 40) << QSize(420, 400) << QPoint(75, 75) << QPoint(190, 100)
        << false;
    QTest::newRow("no room around a dialog narrower than the keyboard: over it, below the field")
        << 6 << 0 << false << QPoint(140, 40) << QSize(420, 400) << QPoint(330, 175) << QPoint(190, 100)
        << true;
    QTest::newRow("alphanumeric beside a dialog at the right edge")
        << 6 << 0 << false << QPoint(250, 10) << QSize(300, 200) << QPoint(350, 305) << QPoint(500, 100)
        << true;
}

void TestEdits::keyboardPlacement()
{
    QFETCH(int, flags);
    QFETCH(int, depth);
    QFETCH(bool, screenHasParent);
    QFETCH(QPoint, editPos);
    QFETCH(QSize, screenSize);
    QFETCH(QPoint, expected);
    QFETCH(QPoint, dialogAt);
    QFETCH(bool, window);
    const bool dialog = dialogAt.x() >= 0;

    ToolkitFixture fx;
    // A screen of the main window, or a window of its own: a dialog.
    QWidget* screen = screenHasParent ? new QWidget(fx.win) : new QWidget;
    screen->resize(screenSize);
    if (dialog)
        screen->move(dialogAt);
    QWidget* parent = screen;
    if (depth == 1) {
        parent = new QWidget(screen);
        parent->setGeometry(100, 200, 300, 60);
    } else if (depth == 2) {
        auto* outer = new QWidget(screen);
        outer->setGeometry(50, 50, 400, 300);
        parent = new QWidget(outer);
        parent->setGeometry(30, 40, 300, 200);
    }
    auto* edit = new Edit(flags, parent, 1);
    edit->setGeometry(QRect(editPos, QSize(100, 30)));
    edit->setText(QStringLiteral("55"));
    fx.win->focusEdit = edit;

    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QWidget* keyboard = (flags & Edit::kAlphanumeric) ? static_cast<QWidget*>(gpNumCharPad) : gpNumPad;
    QWidget* other = (flags & Edit::kAlphanumeric) ? static_cast<QWidget*>(gpNumPad) : gpNumCharPad;
    QVERIFY(keyboard->isVisibleTo(screen));
    QVERIFY(!other->isVisible());
    QCOMPARE(keyboard->parentWidget(), screen);
    QCOMPARE(keyboard->isWindow(), window);
    QCOMPARE(keyboard->pos(), expected);
    QCOMPARE(edit->text(), (flags & Edit::kAlphanumeric) ? QStringLiteral("55") : QString());

    keyboard->setParent(nullptr);
    if (!screenHasParent)
        delete screen;
}

void TestEdits::tapOpensKeypadAndFirstDigitReplaces()
{
    ToolkitFixture fx;
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    Edit edit(5, fx.win, 1);
    edit.setGeometry(10, 10, 100, 30);
    edit.setText(QStringLiteral("123"));
    edit.show();

    QTest::mouseClick(&edit, Qt::LeftButton);
    QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(&edit));
    QVERIFY(gpNumPad->isVisible());
    QCOMPARE(gpNumPad->parentWidget(), static_cast<QWidget*>(fx.win));
    QCOMPARE(gpNumPad->pos(), QPoint(10, 45));
    QCOMPARE(edit.text(), QString());
    gpNumPad->digitKeys[3]->click();
    gpNumPad->digitKeys[4]->click();
    QCOMPARE(edit.text(), QStringLiteral("45"));
    QVERIFY(edit.hasFocus()); // the keys never take the focus
    gpNumPad->setParent(nullptr);
}

void TestEdits::focusOutHidesKeyboards()
{
    ToolkitFixture fx;
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    QWidget holder(fx.win);
    holder.resize(200, 100);
    auto* box = new EditBox(0, 100, &holder, QStringLiteral("T"), QString(), 0, 1);
    EditParam& field = *box->paramEdit;
    Edit other(6, fx.win, 1);
    other.setGeometry(300, 300, 100, 30);
    holder.show();
    other.show();
    QSignalSpy focusOut(&field, &EditParam::focusOut);

    field.setFocus();
    QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(&field));
    gpNumPad->show();
    gpNumCharPad->show();
    other.setFocus();
    QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(&other));
    QCOMPARE(focusOut.count(), 1);
    QVERIFY(!gpNumPad->isVisible());
    QVERIFY(!gpNumCharPad->isVisible());
    other.clearFocus();
    QVERIFY(!fx.win->focusEdit);
}

void TestEdits::passwordFieldStartsEmptyWithoutFocus()
{
    ToolkitFixture fx;
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    Edit field(5, fx.win, 1);
    field.setEchoMode(QLineEdit::Password);
    field.setGeometry(10, 10, 100, 30);
    field.show();

    for (int tap = 0; tap < 2; ++tap) {
        field.setText(QStringLiteral("99"));
        QTest::mouseClick(&field, Qt::LeftButton);
        QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(&field));
        QVERIFY(!field.hasFocus());
        QCOMPARE(field.text(), QString());
        QCOMPARE(field.placeholderText(), LanStr(125));
        QVERIFY(gpNumPad->isVisible());
        gpNumPad->digitKeys[6]->click();
        QCOMPARE(field.text(), QStringLiteral("7"));
        gpNumPad->hide();
    }
    gpNumPad->setParent(nullptr);
}

void TestEdits::returnTogglesKeyboard()
{
    ToolkitFixture fx;
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    Edit edit(6, fx.win, 1);
    edit.setGeometry(10, 10, 100, 30);
    edit.show();
    edit.setFocus();
    QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(&edit));

    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(gpNumCharPad->isVisible());
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(!gpNumCharPad->isVisible());
    gpNumCharPad->setParent(nullptr);
}

void TestEdits::periodSignalsAndReachesField()
{
    ToolkitFixture fx;
    Edit edit(9, fx.win, 1);
    QSignalSpy dots(&edit, &Edit::sig_Dot);
    QTest::keyClicks(&edit, QStringLiteral("19.2"));
    QCOMPARE(dots.count(), 1);
    QCOMPARE(edit.text(), QStringLiteral("19.2"));
}

void TestEdits::range_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("inside") << 10 << 100 << "50"
                            << "50";
    QTest::newRow("emptied") << 10 << 100 << ""
                             << "10";
    QTest::newRow("below") << 10 << 100 << "5"
                           << "10";
    QTest::newRow("above") << 10 << 100 << "500"
                           << "100";
    QTest::newRow("not a number") << 10 << 100 << "ab"
                                  << "10";
    QTest::newRow("bounds swapped") << 100 << 10 << "5"
                                    << "10";
    QTest::newRow("no range") << -1 << 100 << "500"
                              << "500";
}

void TestEdits::range()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    ToolkitFixture fx;
    Edit edit(5, fx.win, 1);
    edit.setText(QStringLiteral("77"));
    edit.setRange(min, max);
    edit.setText(typed);
    QCOMPARE(edit.text(), shown);
    if (min != -1)
        QVERIFY(edit.rangeMin <= edit.rangeMax);
}

void TestEdits::unitLabelFollowsNumber()
{
    ToolkitFixture fx;
    EditBox box(0, 100, fx.win, QStringLiteral("T"), QString(), 0, 1);
    EditParam withUnit(9, QStringLiteral("ms"), &box);
    EditParam withoutUnit(9, QString(), &box);
    withUnit.resize(137, 30);
    QVERIFY(withUnit.unitLabel);
    QVERIFY(!withoutUnit.unitLabel);
    QCOMPARE(withUnit.unitLabel->text(), QStringLiteral("ms"));
    QCOMPARE(withUnit.textMargins().right(), withUnit.unitLabel->width());

    withUnit.setText(QStringLiteral("1"));
    const int shortX = withUnit.unitLabelX;
    withUnit.setText(QStringLiteral("12345"));
    QVERIFY(withUnit.unitLabelX > shortX);
    QCOMPARE(withUnit.unitLabel->x(), withUnit.unitLabelX);
}

MONITOR_TEST_MAIN(TestEdits)
#include "tst_edits.moc"
