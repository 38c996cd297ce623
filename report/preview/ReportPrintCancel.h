#pragma once
// The print-cancel window: shows the page being generated and stops the run when the user
// cancels; the run then ends with an error and its device leaves no output.

#include "report/ReportEngine.h"

#include <QtWidgets/QDialog>

class QLabel;

class TfmPrintCancel : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrintCancel(QWidget* parent = nullptr);
    // Hooks the window into a run's options (progress and cancel query).
    void Attach(TPrintOptions& options);
    bool Cancelled() const { return fCancelled; }
    void Cancel() { fCancelled = true; }
    QString Text() const;

private:
    QLabel* fLabel = nullptr;
    bool fCancelled = false;
};
