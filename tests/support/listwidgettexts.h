#pragma once
// The texts of a list widget's items, top to bottom.

#include <QStringList>

class QListWidget;

QStringList ListWidgetTexts(const QListWidget* list);
