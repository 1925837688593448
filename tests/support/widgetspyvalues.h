#pragma once
// The first argument of every signal a spy caught, as integers, in order.

#include <QList>
#include <QSignalSpy>

QList<int> ReportedInts(const QSignalSpy& spy);
