#pragma once
// The pop-up that names the database field behind a data-bound control as "table.field", so
// that users can tell support or write formulas. While it is open, clicks on the controls of
// the forms underneath show their field names instead of acting.

#include "base/forms/FBaseDetail.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// The field name of a control; copyable is false for a control without data binding.
void GetDataname(QWidget* control, QString& text, bool& copyable);

class TfmDatanameD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmDatanameD(QWidget* owner = nullptr);
    ~TfmDatanameD() override;
    void FormShow() override;
    void FormDeactivate() override;
    // Shows the field name of the control.
    void ShowDataname(QWidget* control);
    void CopyToClipboard();

    QPoint MousePos;
    // The control that had the focus when the pop-up was asked for (keyboard use).
    QPointer<QWidget> ActiveControl;
    QLineEdit* edDatenfeldbez;
    QPushButton* nbCopy;
    QPushButton* nbClose;
    QAction* miCopy;
    QAction* miAbbrechen;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Capture(bool on);
    bool fCapturing = false;
};
