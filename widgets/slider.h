#pragma once
// The slider of the ROI parameters in the camera view: a title, a value box
// that opens the numeric keypad when tapped, a "- 1" button, a track with a
// filled part and a handle that can be dragged, and a "+ 1" button. The title
// is the object name. Value, range and valueChanged(int) are those of
// QAbstractSlider.
//
// A tap on the value box makes the hidden field valueEdit the keypad's target
// without changing the value; each digit typed then sets the value to the
// number typed so far, kept within the range.

#include <QAbstractSlider>
#include <QList>
#include <QRect>

class ColorButton;
class Edit;

class Slider : public QAbstractSlider {
    Q_OBJECT
public:
    Slider(int min, int max, int pageStep, int value, QWidget* parent, const QString& name);

    // Sets the title, minimum, maximum, page step and value in this order
    // (each change of the clamped value is reported) and ends any drag.
    void Reset(int min, int max, int pageStep, int value, const QString& name);

    // Gives the sliders, shown one above another, the room the widest of
    // their titles and value boxes needs, so that their parts line up.
    static void AlignParts(const QList<Slider*>& sliders);

    // Where the value box and the track are, for the current size, title,
    // range and screen class. A title or a value of the range wider than the
    // room the layout gives it takes the room it needs, and the parts beside
    // it move over.
    QRect valueBoxRect() const;
    int trackStart() const;
    // The width of the filled part for the current value.
    int fillWidth() const;

    ColorButton* plusButton;
    ColorButton* minusButton;
    Edit* valueEdit;
    int trackLength;
    int trackMargin;
    int trackRange;
    int handleX;
    int handleY;
    int handleW;
    int handleH;
    int pressX;
    int pressY;

public slots:
    void Add();
    void Sub();
    // The value typed into valueEdit; an emptied field leaves the value alone.
    void SetText(QString text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont titleFont() const;
    // How much wider the title, and the value box for the widest value of
    // the range, are than the room the layout gives them.
    int titleExtra() const;
    int valueExtra() const;
    // What AlignParts gave.
    int alignedTitleExtra = 0;
    int alignedValueExtra = 0;
    void PlaceParts();
    void PlaceHandle();
    void OpenKeypad();
};
