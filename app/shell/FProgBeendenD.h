#pragma once
// The exit countdown dialog: tells the user why the program closes, when work can resume and how
// many seconds remain. It does not count by itself; the shell's exit timer pushes the seconds.

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TfmProgBeendenD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmProgBeendenD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;

    // "von " + the user who holds the program-wide lock request, or empty.
    static QString SperrBenutzerBez();
    // countDown <= 0 closes the dialog; otherwise the line and the bar show it.
    void RefreshTime(int countDown);

    bool fAnmeldungVerhindern = false;
    TDateTime fZeitpunkt;
    QString FSperrBenBez;

    QPushButton* nbOk = nullptr;
    QLabel* lbText = nullptr;
    QLabel* lbText2 = nullptr;
    QLabel* lbInfo = nullptr;
    QProgressBar* pbInfo = nullptr;

private:
    QString fInfoStr;
    bool fBarStarted = false;
};

// Whether a stored time point is the empty one (no request).
bool ZeitpunktLeer(TDateTime t);

// The line the dialog and an unattended run's log show about when work can resume.
QString ProgBeendenHinweis(bool anmeldungVerhindern, TDateTime zeitpunkt);
