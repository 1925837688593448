#pragma once
// The application object: a QApplication whose one addition is the touch
// filter (app/touchfilter.h), run on every raw touch before any widget.

#include <QApplication>

class MApplication : public QApplication {
    Q_OBJECT
public:
    MApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
