#pragma once
// The touch combo box: never takes the keyboard focus, reports every press
// and shows its items in a list whose row height is set by style sheet.

#include <QComboBox>

class QListView;

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent);

    // Height of every popup row; replaces any earlier style sheet of the box.
    void setItemHeight(int h);
    // Fixed width of the popup list.
    void setItemWidth(int w);

    QListView* listView;

signals:
    // Every mouse press on the box, before the box opens its popup.
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
