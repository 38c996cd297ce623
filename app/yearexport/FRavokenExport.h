#pragma once
// "Ravoken Export": the change-date range, the target file and the layout of the cost export,
// run with "Start". The customer variant ("Kore Export Brisel") writes its own layout over the
// document dates of the range, optionally for one cost object.

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateEdit;
class TPropCollector;

class TfmRavokenExport : public TFormBase {
    Q_OBJECT
public:
    explicit TfmRavokenExport(QWidget* owner = nullptr, bool brisel = false);
    ~TfmRavokenExport() override;

    void FormShow() override;
    bool GetIstBrisel() const { return fBrisel; }

    TDateEdit* edVon = nullptr;
    TDateEdit* edBis = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* nbFileName = nullptr;
    QCheckBox* cbNewExport = nullptr;
    QLabel* lbKtr = nullptr;
    QLineEdit* edKtr = nullptr;
    QPushButton* nbStart = nullptr;

    void nbStartClick();

private:
    void edFileNameSelect();
    void edKtrWaehlen();
    bool fBrisel = false;
    std::unique_ptr<TPropCollector> pcAll;
};

// The customer variant: the same dialog with its own caption and layout.
class TfmBriselExport : public TfmRavokenExport {
    Q_OBJECT
public:
    explicit TfmBriselExport(QWidget* owner = nullptr) : TfmRavokenExport(owner, true) {}
};
