#pragma once
// The editors and helpers of this module that the program installs at start: the on-screen
// keyboards of touch terminals and the spell checker of the rich-text controls.

#include <QtCore/QString>

class QLineEdit;
class QRect;
class QSize;
class TfmKeyboardAlphanumD;
class TfmKeyboardNumericD;

// The process-wide keyboards, created on first use and kept until the program ends.
TfmKeyboardNumericD* KeyboardNumericD();
TfmKeyboardAlphanumD* KeyboardAlphanumD();

// Where a keyboard of `size` goes for an edit at `edit` (screen rectangles): under the edit,
// inside the work area, above it when there is no room below.
QRect KeyboardPlacement(const QRect& edit, const QSize& size, const QRect& workArea);

// Selects the edit's text and shows the keyboard that fits it modally under the edit: the numeric
// keypad for numeric, date and time edits and edits taking digits only, else the alphanumeric one.
void ShowTerminalKeyboardFor(QLineEdit* edit);

// Registers the spell checker (user dictionary in `globalDatabaseFolder`, else in the program's
// data folder; called again, it only moves the user dictionary) and lets a touched over edit of a
// touch terminal open its on-screen keyboard.
void InstallEditorDialogs(const QString& globalDatabaseFolder = QString());
