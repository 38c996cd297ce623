#pragma once
// The choice of the label printer: the queues in an editable drop-down list and "Drucken".

#include "base/forms/FBase.h"

class QComboBox;
class QPushButton;

class TfrmDymoPrinterSelect : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmDymoPrinterSelect(QWidget* owner = nullptr);

    QComboBox* cbbDymoPrinter = nullptr;
    QPushButton* btnPrint = nullptr;

    // The printer chosen from the "|"-separated list; the dialog asks only when the list holds
    // more than one printer or the default is not among them.
    static QString SelectPrinter(const QString& printers, const QString& defaultPrinter);
};
