#pragma once
// Sizes of the settings screens for the two screen classes, and the fitting
// of a control's text into the place the layout gives it. The screens place
// their controls on a grid of rows (30 pixels with 5-pixel gaps on displays up
// to 1,024 pixels wide, 50 with 10 on wider ones) below the title bar.

#include <QRect>
#include <QString>

class CheckBox;
class ColorButton;
class EditBox;
class QFont;

struct SettingsMetrics {
    bool large;
    int width; // of the settings screen
    int height;
    int row; // height of a row of controls
    int gap; // between rows and between controls of a row
    int top; // y of row 0, below the title bar
    int fontPx; // the screen's font

    int step() const { return row + gap; }
    int y(int r) const { return top + r * step(); }
    // y of the row of tab buttons along the bottom edge.
    int tabY() const { return height - row - gap; }
    // The rectangle of a control in row r from x, w wide.
    QRect cell(int x, int r, int w) const { return QRect(x, y(r), w, row); }

    static SettingsMetrics Current();
};

// A text broken into at most two lines so that it is as narrow as it can be:
// at a blank, or between two characters of a text without blanks.
QString TwoLines(const QString& text, const QFont& font);

// Places box in place. When its text does not fit on one line at the
// toolkit's size, it gets the largest smaller font at which it fits on one
// line or on two.
void FitCheckBox(CheckBox* box, const QRect& place);

// Places a button; a caption too wide for one line is broken into two.
void FitButton(ColorButton* button, const QRect& place);

// Places a number box at (x, y): no margins around its row, and its title
// titleWidth pixels wide.
void PlaceNumberBox(EditBox* box, int x, int y, int titleWidth);

// The width a number box title needs for each of texts in the box's title
// font, and at least the toolkit's own title width.
int NumberTitleWidth(const QStringList& texts);
