#include "support/listwidgettexts.h"

#include <QListWidget>

QStringList ListWidgetTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}
