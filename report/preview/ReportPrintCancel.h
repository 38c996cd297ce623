#pragma once
// The print-cancel window: shows the page being generated and stops the run when the user
// cancels; the run then ends with an error and its device leaves no output.

#include "report/ReportEngine.h"

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class TMkReport;

class TfmPrintCancel : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrintCancel(QWidget* parent = nullptr);
    // Speaks the report's language (Language: lgGerman, lgEnglish, lgFrench, lgItalian; any other
    // is German) and shows the report's icon when it has one.
    void SetReport(const TMkReport& report);
    // Hooks the window into a run's options (progress and cancel query).
    void Attach(TPrintOptions& options);
    bool Cancelled() const { return fCancelled; }
    void Cancel() { fCancelled = true; }
    QString Text() const;

    struct TTexte {
        const char* titel;
        const char* bereit;
        const char* vorbereitet; // %1 the page
        const char* gedruckt;    // %1 the page
        const char* abbrechen;
    };

private:
    QLabel* fLabel = nullptr;
    QPushButton* fAbbrechen = nullptr;
    const TTexte* fTexte = nullptr;
    bool fCancelled = false;
};
