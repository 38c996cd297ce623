#pragma once
// "Journalheader - Fehlersuche": the full journal check in check-only mode ("S&tart") or with
// repair ("Korrektur"), its findings listed as they arrive and written to "jhFehler.txt" in the
// program's log folder. The repair asks for a fresh backup first (or an explicit run without one,
// which the findings file records).

#include "base/forms/FBase.h"

#include <QtCore/QString>

class QLabel;
class QListWidget;
class QPushButton;
class TMkDateEdit;

class TfmJHStatistic : public TFormBase {
    Q_OBJECT
public:
    explicit TfmJHStatistic(QWidget* owner = nullptr);
    ~TfmJHStatistic() override;

    // Where the findings of the last run are written.
    static QString FehlerDatei();

    QListWidget* lbOutput = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* nbKorr = nullptr;
    QPushButton* BitBtn1 = nullptr;
    // Hidden: a document date the run is handed but does not use, and two old repairs.
    QLabel* lbVonDatum = nullptr;
    TMkDateEdit* edVon = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // "Korr UID": account movements whose VAT id starts with a null character lose it; the
    // number of movements changed.
    static int KorrUID();
    // "Korr op_test": every open item kept in the client's primary currency; the number changed.
    static int KorrOPTest();

private:
    void starten(bool korrektur);
};

// Opens the dialog modally over the main window (one at a time).
void JHStatistikZeigen(QWidget* owner);
