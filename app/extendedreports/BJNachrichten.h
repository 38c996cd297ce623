#pragma once
// The main window's messages about the fiscal year to the lists of one year: the question before
// a change is answered "may change" (1), and once the year changed the list follows it.

#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <functional>

// True when e was one of the two messages. The list follows only once the main window has taken
// the new year as its current one, which it does after the message returns.
bool BJNachrichtBeantworten(QObject* fenster, QEvent* e, std::function<void()> gewechselt);
