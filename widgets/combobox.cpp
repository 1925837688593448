#include "widgets/combobox.h"

#include <QEvent>
#include <QListView>
#include <QStyledItemDelegate>

// The list's own row look with every row of one height. A delegate instead
// of a style sheet: a style sheet on each box costs a parse and a restyle of
// the box and its popup, which for the many boxes of a settings screen was
// a good part of its start-up; the rows look the same either way.
class ComboRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height);
        return size;
    }

    int height = 0;
};

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
    listView = new QListView(this);
    setView(listView);
}

void ComboBox::setItemHeight(int h)
{
    if (rows_ == nullptr) {
        rows_ = new ComboRowDelegate(this);
        setItemDelegate(rows_);
    }
    rows_->height = h;
    listView->doItemsLayout();
}

int ComboBox::itemHeight() const
{
    return rows_ != nullptr ? rows_->height : 0;
}

void ComboBox::setItemWidth(int w)
{
    listView->setFixedWidth(w);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        emit clicked();
    return QComboBox::eventFilter(watched, event);
}
