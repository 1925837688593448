#pragma once
// A screen the side menu opens that is not part of the monitor yet (help,
// user accounts): it covers the main screen with the screen's name and
// says so, and its Return button closes it. The parts that build those
// screens take its place in the main window.

#include <QWidget>

class ColorButton;

class ScreenPlaceholder : public QWidget {
    Q_OBJECT
public:
    // titleRow: the text row of the screen's name (its side-menu button).
    ScreenPlaceholder(QWidget* parent, int titleRow);

    int titleRow() const { return title_; }
    ColorButton* returnButton = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int title_;
};
