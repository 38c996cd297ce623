#pragma once
// Helpers the pages of the house-bank dialog share.

#include <functional>

class QAction;
class QLineEdit;
class TFormCustomDetail;

// An ellipsis button in the edit (also F4 while it has the focus) that runs waehlen under the
// form's error handling.
QAction* Auswahlknopf(TFormCustomDetail* form, QLineEdit* edit, std::function<void()> waehlen);
