#pragma once
// What an operator sees of the windows shown at one moment, checked against
// the screen: every visible window and control lies within the screen and
// within the widgets that hold it, no two visible sibling controls lie on
// one another, and every text a widget paints lies whole within the widget
// and its painter's clip, is not shortened with "…" and is not covered by
// a control placed over it.
//
// The texts are taken from the widgets' own painting: each visible widget
// paints itself once into a recording device that keeps every text item with
// its font and place, so a caption drawn with a font of its own, a label
// painted by a screen and a text elided by the style are all seen as drawn.

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QWidget;

struct FitProblem {
    enum Kind {
        OffScreen, // a window or control reaches beyond the screen
        CutByParent, // a control reaches beyond a widget that holds it
        Overlap, // two visible sibling controls lie on one another
        TextCut, // a painted text reaches beyond its widget or clip
        TextElided, // a painted text was shortened with "…"
        TextCovered, // a control lies over a text its parent paints
    };
    Kind kind;
    QString path; // the widget, as a path of classes from its window
    QString text; // the widget's or painted text
    QString other; // the second widget of an overlap or cover, else empty
    QRect rect; // the widget or text, in screen coordinates
    QRect limit; // what it should lie within (or the other's rectangle)

    static QString KindName(Kind kind);
    // One line: kind, path, text, rectangles.
    QString toString() const;
};

// The problems of every visible top-level window (popups and tool tips
// aside), in the order of the windows and their widgets. A widget a problem
// was already reported for by an ancestor is not reported again for the
// same reason.
QList<FitProblem> CheckVisibleWindows();

// As above, and covers are panels laid over the screen beneath them (a
// column of controls over the camera views): a control of a cover lies on
// what is placed before the cover, so a text painted or a control placed
// there that a control of the cover lies on is a problem too.
QList<FitProblem> CheckVisibleWindows(const QList<const QWidget*>& covers);

// "x,y wxh".
QString RectText(const QRect& r);

// The entries of a list (a combo box's popup, say) whose text does not stand
// out from what it is painted on, as white on white: each as its text. The
// list is looked at as it is painted now, so it has to be shown.
QStringList UnreadableEntries(QAbstractItemView* view);

// The texts widget paints now, each with the rectangle it takes in the
// widget (its advance across, its glyphs up and down).
QList<QPair<QString, QRect>> PaintedTextRects(QWidget* widget);
