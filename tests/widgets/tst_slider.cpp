// The slider of the ROI parameters: drags over the track, the filled part and
// the handle at the minimum, the middle and the maximum, the value box that
// opens the keypad without resetting the value, the step buttons, Reset, and
// the parts' places on both screen classes.

#include <QSignalSpy>
#include <QTest>

#include "inspection/mojuwizard.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "support/widgetspyvalues.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/numberinput.h"
#include "widgets/slider.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"

namespace {

const QRgb kBox = qRgb(40, 0, 40);
const QRgb kTrack = qRgb(255, 0, 0);
const QRgb kFill = qRgb(0, 0, 255);
const QRgb kHandle = qRgb(255, 255, 0);

QPixmap Solid(QRgb colour)
{
    QPixmap pixmap(4, 4);
    pixmap.fill(QColor(colour));
    return pixmap;
}

// Solid slider pictures for the time of one test.
struct SliderPictures {
    QPixmap box = Solid(kBox);
    QPixmap track = Solid(kTrack);
    QPixmap fill = Solid(kFill);
    QPixmap handle = Solid(kHandle);
    SliderPictures()
    {
        gpPixmapEdit = &box;
        gpPixmapSliderd = &track;
        gpPixmapSlideru = &fill;
        gpPixmapSlidert = &handle;
    }
    ~SliderPictures()
    {
        gpPixmapEdit = nullptr;
        gpPixmapSliderd = nullptr;
        gpPixmapSlideru = nullptr;
        gpPixmapSlidert = nullptr;
    }
};

// Drags with the left button: press at x, then moves to each of xs.
void Drag(Slider* slider, int x, const QList<int>& xs)
{
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, y));
    for (int to : xs)
        QTest::mouseMove(slider, QPoint(to, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(xs.isEmpty() ? x : xs.last(), y));
}

} // namespace

class TestSlider : public QObject {
    Q_OBJECT
private slots:
    void drags_data();
    void drags();
    void fillAndHandle_data();
    void fillAndHandle();
    void emptyRangeAndNarrowTrack();
    void valueBoxKeepsValueUntilTyped_data();
    void valueBoxKeepsValueUntilTyped();
    void stepButtonsAtTheEnds();
    void resetEndsDrag();
    void partsByScreenClass_data();
    void partsByScreenClass();
    void wideTitleAndValueTakeTheirRoom_data();
    void wideTitleAndValueTakeTheirRoom();
};

void TestSlider::drags_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("start");
    // Where the press is, from the handle's left edge, and where the moves go
    // from there.
    QTest::addColumn<int>("pressOffset");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("value");

    using L = QList<int>;
    // Small screen, width 729: track from 157, 527 long, margin 15, range 500.
    QTest::newRow("one pixel changes nothing") << 800 << 729 << 255 << 0 << 5 << L { 1 } << 0;
    QTest::newRow("two pixels change one") << 800 << 729 << 255 << 0 << 5 << L { 2 } << 1;
    QTest::newRow("single pixels add up") << 800 << 729 << 255 << 0 << 5 << L { 1, 2 } << 1;
    QTest::newRow("the whole range") << 800 << 729 << 255 << 0 << 5 << L { 500 } << 255;
    QTest::newRow("back to the minimum and past it") << 800 << 729 << 255 << 200 << 5 << L { -600 } << 0;
    QTest::newRow("past the maximum") << 800 << 729 << 100 << 90 << 5 << L { 100 } << 100;
    QTest::newRow("press 20 pixels left of the handle") << 800 << 729 << 100 << 50 << -20 << L { 50 } << 60;
    QTest::newRow("press 21 pixels left of the handle") << 800 << 729 << 100 << 50 << -21 << L { 50 } << 50;
    QTest::newRow("press 20 pixels right of the handle") << 800 << 729 << 100 << 50 << 29 << L { 50 } << 60;
    QTest::newRow("press 21 pixels right of the handle") << 800 << 729 << 100 << 50 << 30 << L { 50 } << 50;
    // Large screen, width 1370: track from 295, 1000 long, margin 30, range 950.
    QTest::newRow("large: the whole range") << 1280 << 1370 << 95 << 0 << 5 << L { 950 } << 95;
    QTest::newRow("large: a step and a bit, twice") << 1280 << 1370 << 95 << 10 << 5 << L { 11, 23 } << 12;
}

void TestSlider::drags()
{
    QFETCH(int, showW);
    QFETCH(int, width);
    QFETCH(int, max);
    QFETCH(int, start);
    QFETCH(int, pressOffset);
    QFETCH(QList<int>, moves);
    QFETCH(int, value);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    fx.win->show();
    Slider slider(0, max, 1, start, fx.win, QStringLiteral("Area"));
    slider.resize(width, showW == 800 ? 44 : 70);
    slider.show();
    QSignalSpy changes(&slider, &Slider::valueChanged);

    const int handleX = slider.trackStart() + slider.trackMargin + slider.fillWidth();
    const int pressAt = handleX + pressOffset;
    QList<int> xs;
    for (int dx : moves)
        xs << pressAt + dx;
    Drag(&slider, pressAt, xs);
    QCOMPARE(slider.value(), value);
    if (value == start)
        QCOMPARE(changes.count(), 0);
    else
        QCOMPARE(ReportedInts(changes).last(), value);
    QCOMPARE(slider.pressX, -1);
}

void TestSlider::fillAndHandle_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("fill");

    // Small, width 729: the fill starts at 172 and spans up to 500.
    QTest::newRow("small minimum") << 800 << 729 << 44 << 0 << 100 << 0 << 0;
    QTest::newRow("small middle") << 800 << 729 << 44 << 0 << 100 << 50 << 250;
    QTest::newRow("small maximum") << 800 << 729 << 44 << 0 << 100 << 100 << 500;
    QTest::newRow("small offset range middle") << 800 << 729 << 44 << 20 << 30 << 25 << 250;
    // Large, width 1370: the fill starts at 325 and spans up to 950.
    QTest::newRow("large minimum") << 1280 << 1370 << 70 << 0 << 255 << 0 << 0;
    QTest::newRow("large middle") << 1280 << 1370 << 70 << 0 << 200 << 100 << 475;
    QTest::newRow("large maximum") << 1280 << 1370 << 70 << 0 << 255 << 255 << 950;
}

void TestSlider::fillAndHandle()
{
    QFETCH(int, showW);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, fill);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    fx.win->show();
    SliderPictures pictures;
    Slider slider(min, max, 1, value, fx.win, QStringLiteral("Size"));
    slider.resize(width, height);
    slider.show();
    const QImage image = slider.grab().toImage();

    const QRect box = slider.valueBoxRect();
    const int fillX = slider.trackStart() + slider.trackMargin;
    const int fillY = box.top() + 8 + (box.height() - 16) / 2;
    QCOMPARE(slider.fillWidth(), fill);
    if (fill > 0) {
        QCOMPARE(image.pixel(fillX, fillY), kFill);
        QCOMPARE(image.pixel(fillX + fill - 1, fillY), kFill);
    }
    // Before the fill and after the handle: the track.
    QCOMPARE(image.pixel(slider.trackStart() + 1, fillY), kTrack);
    if (fillX + fill + 12 < slider.trackStart() + slider.trackLength)
        QCOMPARE(image.pixel(fillX + fill + 12, fillY), kTrack);
    // The handle, 10 wide, sits at the end of the fill.
    QCOMPARE(slider.handleX, fillX + fill);
    QCOMPARE(image.pixel(fillX + fill, 4), kHandle);
    QCOMPARE(image.pixel(fillX + fill + 9, height - 4), kHandle);
    QCOMPARE(image.pixel(box.left() + 1, box.top() + 1), kBox);
}

void TestSlider::emptyRangeAndNarrowTrack()
{
    ToolkitFixture fx;
    fx.win->show();
    SliderPictures pictures;
    // A range with the maximum at the minimum, and one turned round.
    Slider slider(5, 5, 1, 5, fx.win, QStringLiteral("Flat"));
    slider.resize(400, 44);
    slider.show();
    QCOMPARE(slider.fillWidth(), 0);
    QVERIFY(!slider.grab().isNull());
    Drag(&slider, slider.trackStart() + slider.trackMargin + 2, { 300 });
    QCOMPARE(slider.value(), 5);
    slider.Reset(10, 3, 1, 7, QStringLiteral("Flat"));
    QCOMPARE(slider.fillWidth(), 0);
    QVERIFY(!slider.grab().isNull());

    // Narrower than the parts around the track: no track, no drag.
    Slider narrow(0, 100, 1, 50, fx.win, QStringLiteral("Narrow"));
    narrow.resize(150, 44);
    narrow.show();
    QCOMPARE(narrow.trackLength, 0);
    QCOMPARE(narrow.trackRange, 0);
    QCOMPARE(narrow.fillWidth(), 0);
    QVERIFY(!narrow.grab().isNull());
    Drag(&narrow, narrow.trackStart(), { narrow.trackStart() + 100 });
    QCOMPARE(narrow.value(), 50);
}

void TestSlider::valueBoxKeepsValueUntilTyped_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("tapX");
    QTest::addColumn<int>("keypadBelow");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QList<int>>("reported");

    using L = QList<int>;
    QTest::newRow("small, left end of the box") << 800 << 69 << 45 << "12" << L { 1, 12 };
    QTest::newRow("small, right end of the box") << 800 << 108 << 45 << "300" << L { 3, 30, 255 };
    QTest::newRow("large") << 1280 << 214 << 65 << "7" << L { 7 };
    QTest::newRow("large, no digit yet") << 1280 << 135 << 65 << "" << L {};
}

void TestSlider::valueBoxKeepsValueUntilTyped()
{
    QFETCH(int, showW);
    QFETCH(int, tapX);
    QFETCH(int, keypadBelow);
    QFETCH(QString, digits);
    QFETCH(QList<int>, reported);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    QWidget screen(fx.win);
    screen.resize(fx.win->size());
    screen.show();
    Slider slider(0, 255, 1, 100, &screen, QStringLiteral("Sense"));
    slider.setGeometry(30, 100, showW == 800 ? 700 : 1200, showW == 800 ? 44 : 70);
    slider.show();
    QSignalSpy changes(&slider, &Slider::valueChanged);

    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(tapX, slider.height() / 2));
    QCOMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(slider.valueEdit));
    QVERIFY(gpNumPad->isVisible());
    QCOMPARE(gpNumPad->parentWidget(), &screen);
    QCOMPARE(gpNumPad->pos(), QPoint(30, 100 + keypadBelow));
    QCOMPARE(slider.value(), 100);
    QCOMPARE(changes.count(), 0);

    for (QChar c : digits)
        gpNumPad->digitKeys[(c.digitValue() + 9) % 10]->click();
    QCOMPARE(ReportedInts(changes), reported);
    QCOMPARE(slider.value(), reported.isEmpty() ? 100 : reported.last());

    // The next tap empties the field that holds the last entry; the value
    // the operator set since then stays until a digit comes.
    slider.minusButton->click();
    const int stepped = slider.value();
    changes.clear();
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(tapX, slider.height() / 2));
    QVERIFY(gpNumPad->isVisible());
    QCOMPARE(slider.valueEdit->text(), QString());
    QCOMPARE(slider.value(), stepped);
    QCOMPARE(changes.count(), 0);
    gpNumPad->setParent(nullptr);
}

void TestSlider::stepButtonsAtTheEnds()
{
    ToolkitFixture fx;
    Slider slider(0, 10, 1, 10, fx.win, QStringLiteral("Step"));
    slider.resize(500, 44);
    QSignalSpy changes(&slider, &Slider::valueChanged);
    QCOMPARE(slider.plusButton->text(), QStringLiteral("+ 1"));
    QCOMPARE(slider.minusButton->text(), QStringLiteral("- 1"));
    QVERIFY(slider.plusButton->autoRepeat());

    slider.plusButton->click();
    QCOMPARE(slider.value(), 10);
    QCOMPARE(changes.count(), 0);
    slider.minusButton->click();
    slider.minusButton->click();
    QCOMPARE(ReportedInts(changes), (QList<int> { 9, 8 }));
    slider.setValue(0);
    changes.clear();
    slider.minusButton->click();
    QCOMPARE(slider.value(), 0);
    QCOMPARE(changes.count(), 0);
}

void TestSlider::resetEndsDrag()
{
    ToolkitFixture fx;
    fx.win->show();
    Slider slider(0, 100, 1, 50, fx.win, QStringLiteral("Old"));
    slider.resize(729, 44);
    slider.show();
    QSignalSpy changes(&slider, &Slider::valueChanged);

    const int y = slider.height() / 2;
    const int handleX = slider.trackStart() + slider.trackMargin + slider.fillWidth();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(handleX + 5, y));
    QVERIFY(slider.pressX > 0);
    slider.Reset(0, 40, 1, 60, QStringLiteral("New"));
    QCOMPARE(slider.objectName(), QStringLiteral("New"));
    QCOMPARE(slider.value(), 40);
    QCOMPARE(ReportedInts(changes), QList<int> { 40 });
    QCOMPARE(slider.pressX, -1);
    QTest::mouseMove(&slider, QPoint(handleX + 200, y));
    QCOMPARE(slider.value(), 40);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(handleX + 200, y));

    // The same value again reports nothing.
    slider.Reset(0, 40, 1, 40, QStringLiteral("New"));
    QCOMPARE(changes.count(), 1);
}

void TestSlider::partsByScreenClass_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("minus");
    QTest::addColumn<QRect>("plus");
    QTest::addColumn<QRect>("valueBox");
    QTest::addColumn<int>("trackLength");
    QTest::addColumn<int>("fieldHeight");

    QTest::newRow("small") << 800 << QSize(600, 44) << QRect(114, 8, 40, 28) << QRect(560, 8, 40, 28)
                           << QRect(69, 8, 40, 28) << 398 << 40;
    QTest::newRow("large") << 1280 << QSize(1000, 70) << QRect(220, 15, 41, 41) << QRect(930, 15, 41, 41)
                           << QRect(135, 3, 80, 64) << 630 << 60;
}

void TestSlider::partsByScreenClass()
{
    QFETCH(int, showW);
    QFETCH(QSize, size);
    QFETCH(QRect, minus);
    QFETCH(QRect, plus);
    QFETCH(QRect, valueBox);
    QFETCH(int, trackLength);
    QFETCH(int, fieldHeight);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    fx.win->show();
    Slider slider(0, 100, 1, 0, fx.win, QStringLiteral("Parts"));
    slider.resize(size);
    slider.show();
    QCOMPARE(slider.minusButton->geometry(), minus);
    QCOMPARE(slider.plusButton->geometry(), plus);
    QCOMPARE(slider.valueBoxRect(), valueBox);
    QCOMPARE(slider.trackLength, trackLength);
    QCOMPARE(slider.trackMargin, int(0.03 * trackLength));
    QCOMPARE(slider.trackRange, int(0.95 * trackLength));
    QCOMPARE(slider.valueEdit->geometry(), QRect(0, 0, 0, fieldHeight));
}

// A title or a value wider than the room the layout gives it pushes the
// parts beside it over instead of being cut; sliders aligned together keep
// their parts in line.
void TestSlider::wideTitleAndValueTakeTheirRoom_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("titlePx");
    QTest::newRow("small") << 800 << 44 << 14;
    QTest::newRow("large") << 1920 << 45 << 30;
}

void TestSlider::wideTitleAndValueTakeTheirRoom()
{
    QFETCH(int, showW);
    QFETCH(int, height);
    QFETCH(int, titlePx);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1080);
    fx.win->show();
    const QString title = QStringLiteral("Qualified-dist");
    Slider wide(0, 99999, 1, 99999, fx.win, title);
    wide.setGeometry(0, 0, 985, height);
    Slider narrow(0, 10, 1, 3, fx.win, QStringLiteral("Area"));
    narrow.setGeometry(0, height + 5, 985, height);
    wide.show();
    narrow.show();

    const QFontMetrics metrics(UiFont(titlePx));
    const QRect box = wide.valueBoxRect();
    QVERIFY(metrics.horizontalAdvance(title) < box.left());
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("99999")) <= box.width());
    QVERIFY(wide.minusButton->geometry().left() > box.right());
    QVERIFY(wide.trackStart() > wide.minusButton->geometry().right());
    QVERIFY(wide.trackStart() + wide.trackLength <= wide.plusButton->geometry().left());
    // A short title and value keep the layout's places.
    QVERIFY(narrow.valueBoxRect().left() < box.left());

    Slider::AlignParts({ &wide, &narrow });
    QCOMPARE(narrow.valueBoxRect().left(), wide.valueBoxRect().left());
    QCOMPARE(narrow.valueBoxRect().width(), wide.valueBoxRect().width());
    QCOMPARE(narrow.trackStart(), wide.trackStart());
    QCOMPARE(narrow.minusButton->geometry(), wide.minusButton->geometry());
}

MONITOR_TEST_MAIN(TestSlider)
#include "tst_slider.moc"
