#pragma once
// Whether a control's text can be read whole: every line of the text in the
// font it is drawn with fits the rectangle it is drawn in.

#include <QFont>
#include <QRect>
#include <QString>

class ColorButton;
class QWidget;

// Empty when text fits rect at font, else what sticks out ("'Cancel' needs
// 104 x 30 in 100 x 50").
QString TextOverflow(const QString& text, const QFont& font, const QRect& rect, int margin = 0);

// The same for a toolkit button's caption at the toolkit's caption size.
QString CaptionOverflow(const ColorButton* button);

// Empty when the widget's size hint fits its size (a check box or a label
// with its own font), else what sticks out.
QString HintOverflow(const QWidget* widget);

// Empty when child lies wholly inside its parent, else where it sticks out.
QString OutsideParent(const QWidget* child);

// The columns width, height and language of a _data function, with one row
// per language on each screen class (1024x768 and 1920x1080).
void AddScreenLanguageRows();
