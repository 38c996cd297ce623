#pragma once
// German texts for the message numbers of the zip and unzip operations.

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The German text for the number, or the default text (also for an English user interface).
QString ZipMessage(int number, const QString& defaultText);
QString UnzipMessage(int number, const QString& defaultText);
QByteArray ZipMessage(int number, const QByteArray& defaultText);
QByteArray UnzipMessage(int number, const QByteArray& defaultText);
