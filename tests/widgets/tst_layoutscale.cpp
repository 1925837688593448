// The shrinking of a 1920x1080 layout onto a smaller large-class panel: the
// factor each panel gets, and what a shrunk screen looks like: rectangles,
// size limits, layout spacing, style-sheet sizes, combo rows and fonts all shrink by one
// factor around the screen's centre, and a 1920x1080 panel keeps the layout
// as it is.

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include "platform/kolv.h"
#include "support/testmain.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitstyle.h"

class TestLayoutScale : public QObject {
    Q_OBJECT
private slots:
    void factorPerPanel_data();
    void factorPerPanel();
    void screenShrinksAsOne_data();
    void screenShrinksAsOne();
    void comboTextStillFits();
    void innerScreenShrunkOnce();
    void init();
    void cleanup();
};

// A 1280x1024 panel unless a test chooses another.
void TestLayoutScale::init()
{
    gShowW = 1280;
    gShowH = 1024;
}

void TestLayoutScale::cleanup()
{
    gShowW = 0;
    gShowH = 0;
}

void TestLayoutScale::factorPerPanel_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("factor");
    QTest::newRow("small class") << 1024 << 768 << 1.0;
    QTest::newRow("the layout's own size") << 1920 << 1080 << 1.0;
    QTest::newRow("larger than the layout") << 2560 << 1440 << 1.0;
    QTest::newRow("1280x1024: by its width") << 1280 << 1024 << 1280 / 1920.0;
    QTest::newRow("1366x768: by its height") << 1366 << 768 << 768 / 1080.0;
    QTest::newRow("1280x800") << 1280 << 800 << 1280 / 1920.0;
    QTest::newRow("wide but low") << 1920 << 720 << 720 / 1080.0;
}

void TestLayoutScale::factorPerPanel()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, factor);
    gShowW = w;
    gShowH = h;
    QCOMPARE(LayoutScale(), factor);
}

void TestLayoutScale::screenShrinksAsOne_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("1920x1080: as laid out") << 1920 << 1080;
    QTest::newRow("1280x1024") << 1280 << 1024;
    QTest::newRow("1366x768") << 1366 << 768;
}

void TestLayoutScale::screenShrinksAsOne()
{
    QFETCH(int, w);
    QFETCH(int, h);
    gShowW = w;
    gShowH = h;
    const double s = LayoutScale();
    auto px = [s](int v) { return int(v * s + 0.5); };

    // A screen of the settings' size centred on the panel, a button at its
    // bottom right corner, a row of two fixed-size labels in a layout.
    QWidget screen;
    const QRect placed(w / 2 - 900, h / 2 - 475, 1800, 950);
    screen.setGeometry(placed);
    screen.setFont(UiFont(25));
    auto* confirm = new ColorButton(QStringLiteral("Confirm"), &screen, 3);
    confirm->setGeometry(1500, 870, 290, 60);
    auto* small = new QLabel(QStringLiteral("12:00:00"), &screen);
    small->setFont(UiFont(14));
    small->setGeometry(30, 200, 200, 30);
    auto* row = new QWidget(&screen);
    row->setGeometry(30, 100, 600, 60);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(20);
    auto* first = new QLabel(QStringLiteral("first"), row);
    first->setFixedSize(200, 40);
    first->setStyleSheet(QStringLiteral("QLabel{border-radius: 6px; font-size: 24px;}"));
    layout->addWidget(first);
    layout->addWidget(new QLabel(QStringLiteral("second"), row));
    auto* choice = new ComboBox(&screen);
    choice->setGeometry(30, 300, 200, 60);
    choice->addItems({ QStringLiteral("one"), QStringLiteral("two") });
    choice->setItemHeight(60);

    ScaleLayout(&screen);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    QCOMPARE(LayoutScaleOf(confirm), s);
    QCOMPARE(screen.geometry().center(), placed.center());
    QCOMPARE(screen.size(), QSize(px(1800), px(950)));
    QCOMPARE(
        confirm->geometry(), QRect(px(1500), px(870), px(1500 + 290) - px(1500), px(870 + 60) - px(870)));
    QCOMPARE(DesignRect(confirm), QRect(1500, 870, 290, 60));
    QCOMPARE(screen.font().pixelSize(), px(25));
    QCOMPARE(confirm->CaptionFont().pixelSize(), px(ColorButton::CaptionPixelSize(3)));
    // Small texts shrink no further than 12 pixels.
    QCOMPARE(small->font().pixelSize(), s < 1.0 ? 12 : 14);
    QCOMPARE(ScaledFontPx(confirm, 10), 10);
    QCOMPARE(first->size(), QSize(px(200), px(40)));
    QCOMPARE(layout->spacing(), px(20));
    QCOMPARE(layout->contentsMargins(), QMargins(px(10), px(10), px(10), px(10)));
    QCOMPARE(first->styleSheet(),
        QStringLiteral("QLabel{border-radius: %1px; font-size: %2px;}").arg(px(6)).arg(px(24)));
    QCOMPARE(choice->itemHeight(), px(60));
    QCOMPARE(choice->view()->sizeHintForRow(1), px(60));
    // The whole screen is on the panel.
    QVERIFY(QRect(0, 0, w, h).contains(screen.geometry()));
    // What the screen places later at a size of the layout lands where the
    // layout wants it.
    QCOMPARE(ScaledPx(confirm, 1500), px(1500));
}

// A combo's arrow takes the same pixels at any size, so its font shrinks
// with the room for its text: every item that read whole still does.
void TestLayoutScale::comboTextStillFits()
{
    QWidget screen;
    screen.setGeometry(0, 0, 1800, 950);
    auto* combo = new QComboBox(&screen);
    combo->setFont(UiFont(28));
    combo->setGeometry(10, 10, 150, 40);
    combo->addItem(QString::fromUtf8("开模到位"));
    auto room = [combo] {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        return combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    };
    QVERIFY(combo->fontMetrics().horizontalAdvance(combo->itemText(0)) <= room());
    ScaleLayout(&screen);
    QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(0)) <= room(),
        qPrintable(QStringLiteral("%1 px text in %2 px")
                       .arg(combo->fontMetrics().horizontalAdvance(combo->itemText(0)))
                       .arg(room())));
}

// A screen that shrank itself inside another one is not shrunk twice.
void TestLayoutScale::innerScreenShrunkOnce()
{
    QWidget outer;
    outer.setGeometry(0, 0, 1800, 950);
    auto* inner = new QWidget(&outer);
    inner->setGeometry(0, 0, 900, 600);
    auto* button = new QWidget(inner);
    button->setGeometry(600, 300, 300, 90);
    ScaleLayout(inner);
    const QRect once = button->geometry();
    ScaleLayout(&outer);
    QCOMPARE(button->geometry(), once);
    QCOMPARE(once, QRect(400, 200, 200, 60));
}

MONITOR_TEST_MAIN(TestLayoutScale)
#include "tst_layoutscale.moc"
