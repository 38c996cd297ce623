#pragma once
// The handler of uncaught exceptions that the record layer needs in the application's chain:
// it aborts the open transaction and read snapshot, reports nothing for silent aborts, logs in
// the no-error-message mode, and shows validation and engine errors to the user.

class QObject;
#include <exception>

// Installed once into the application's exception chain when the application object starts.
void InstallDBExceptionHandler();
void HandleDBException(QObject* sender, std::exception& e, bool& handled);
