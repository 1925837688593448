#pragma once
// The right-hand column of the beginner wizard: the instruction pictures of
// the current step ("./newuser/h0.png" .. "h2.png") and, in the template
// step, the product and mould delay boxes. A tapped picture is enlarged to
// the size of "./newuser/out.png" while the other pictures of the step
// shrink; tapping it again brings all back to 400 x 300.

#include <QPixmap>
#include <QSize>
#include <QWidget>

class EditBox;
class Label;
class QVBoxLayout;

class ImageWidget : public QWidget {
    Q_OBJECT
public:
    // The pictures of step 0 (h0, h1, h2) and of step 1 (h0, h1).
    static constexpr int kPictures = 5;

    explicit ImageWidget(QWidget* parent);

    // Shows the column's part of step 0, 1 or 2 (nothing in step 2).
    void ShowStep(int step);
    void ShowDelayBoxes(bool show);
    // The two delay boxes from the live parameters (tenths of a second).
    void LoadDelays();

public slots:
    void SlotClickedLabel_01();
    void SlotClickedLabel_02();
    void SlotClickedLabel_03();
    void SlotClickedLabel_11();
    void SlotClickedLabel_12();

public:
    EditBox* productDelay = nullptr;
    EditBox* mouldDelay = nullptr;
    Label* picture[kPictures] = {};
    QVBoxLayout* layout = nullptr;
    const QSize thumbSize { 400, 300 };
    QSize enlargedSize;
    QPixmap pictures[3];
    QPixmap out;
    // The enlarged picture of step 0 and of step 1 (index within the
    // step), -1 none.
    int enlarged[2] = { -1, -1 };
    int step = 0;

private:
    // Enlarges picture index of step s, or brings the step back when it is
    // the enlarged one.
    void ClickPicture(int s, int index);
    // Sizes the pictures of step s and puts the column at the right edge.
    void Arrange(int s);
};
