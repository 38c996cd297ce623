#pragma once
// The OK and cancel buttons of the VAT dialogs with their keys: F12 runs the dialog's OK work and
// ends it with OK (an error keeps it open), Escape cancels.

#include <QtCore/QString>

#include <functional>

class QBoxLayout;
class QPushButton;
class TFormBase;

void UVADialogKnoepfe(TFormBase* form, QBoxLayout* layout, const QString& okName, const QString& okText,
                      std::function<void()> ok, QPushButton*& nbOk, QPushButton*& nbAbbrechen);
