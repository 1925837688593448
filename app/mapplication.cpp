#include "app/mapplication.h"

#include "app/touchfilter.h"

MApplication::MApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool MApplication::notify(QObject* receiver, QEvent* event)
{
    if (FilterRawEvent(receiver, event))
        return true;
    return QApplication::notify(receiver, event);
}
