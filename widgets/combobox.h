#pragma once
// The touch combo box: never takes the keyboard focus, reports every press
// and shows its items in a list of rows of a set height.

#include <QComboBox>

class QListView;
class ComboRowDelegate;

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent);

    // Height of every popup row; replaces any earlier height.
    void setItemHeight(int h);
    // The height set by setItemHeight, or 0 where the rows keep their own.
    int itemHeight() const;
    // Fixed width of the popup list.
    void setItemWidth(int w);

    QListView* listView;

signals:
    // Every mouse press on the box, before the box opens its popup.
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ComboRowDelegate* rows_ = nullptr;
};
