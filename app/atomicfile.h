#pragma once
// State files are written whole or not at all: the panel is switched off by
// cutting the power, so a half-written count.txt must never be left behind.

#include <QByteArray>
#include <QString>

// Writes content to path through a temporary file that replaces path only
// when everything was written. False when anything failed; path is then as
// it was.
bool WriteFileAtomically(const QString& path, const QByteArray& content);
