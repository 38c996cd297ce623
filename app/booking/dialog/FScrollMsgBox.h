#pragma once
// A yes/no question whose text may be long: the text stands in a read-only memo the user
// scrolls through before answering.

#include "base/forms/FBase.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfmScrollMsgBox : public TFormBase {
    Q_OBJECT
public:
    explicit TfmScrollMsgBox(QWidget* owner = nullptr);

    // Shows the question modally, centred on the main window; mrYes (6) or mrNo (7).
    static int Frage(const QString& Caption, const QString& MultilineText);

    QLabel* lbCaption;
    QPlainTextEdit* edMemo;
    QPushButton* nbJa;
    QPushButton* nbNein;
    QAction* miJa;
    QAction* miNein;
};
