#pragma once
// The window that asks every other active user's program to end: it sets the time point on
// their records, counts down three minutes while they leave, logs off whoever is still active
// and then keeps the lock for the chosen number of minutes.

#include "app/services/AlleProgsBeenden.h"

#include "base/forms/FBaseDetail.h"

#include <functional>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class TNumericEdit;

enum TCmdLineTaskMode { cmdNo, cmdWait, cmdAbort };

class TfmAlleProgsBeendenD : public TFormBaseDetail {
    Q_OBJECT
public:
    // Timer ticks of the countdown: 500 ms each, 180 s in all.
    static constexpr int CountdownTicks = 360;

    explicit TfmAlleProgsBeendenD(QWidget* owner = nullptr);

    // Asks all other active users' programs to end. With some active, the window opens in the
    // "Weiter" mode and the answer is whether the user went on; with none the 10-minute lock is
    // set at once.
    static bool DoAlleProgsBeenden();

    void Create() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void Save() override;

    void SetZeitfenster(int minuten);
    int GetZeitfenster() const;
    // The window continues an operation of its caller (set before showing).
    void SetWeiter(bool weiter) { fWeiter = weiter; }
    bool Weiter() const { return fWeiter; }
    bool WaitAktiv() const { return fWaitAktiv; }
    int TimerCnt() const { return fTimerCnt; }

    // The handlers, as the timer and the buttons run them.
    void tiProgsBeendenTimer();
    void Aktualisieren();
    void nbExklusiverZugriffClick();
    void nbEntsperrenClick();
    void nbAbbrechenClick();
    void nbWeiterClick();

    TCmdLineTaskMode fIsCmdLineTask = cmdNo;
    // Ends the program when the window ends as the command-line task that aborts (the shell's
    // orderly end); without it the application is only marked as ending.
    std::function<void()> fProgrammBeenden;

    QLabel* lbInfo = nullptr;
    TNumericEdit* edZeitfenster = nullptr;
    QLabel* lbAnzAktiveBnutzer = nullptr;
    QTreeWidget* lvBenutzer = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* pbStatus = nullptr;
    QPushButton* nbExklusiverZugriff = nullptr;
    QPushButton* nbWeiter = nullptr;
    QPushButton* nbAbbrechen = nullptr;
    QPushButton* nbEntsperren = nullptr;
    QAction* miAktualisieren = nullptr;
    QAction* miExklusiverZugriff = nullptr;
    QAction* miEntsperren = nullptr;
    QAction* miWeiter = nullptr;
    QAction* miAbbrechen = nullptr;
    QTimer* tiProgsBeenden = nullptr;

private:
    void ExklusivStarten();
    void Fertig();
    void KnoepfeSetzen();
    // Ends the program when the window runs as the command-line task that aborts.
    void BeiAbbruchBeenden();

    bool fWeiter = false;
    bool fWaitAktiv = false;
    int fTimerCnt = 0;
    QString fAnzAktiveBenutzerStr;
    QString fStatusStr;
    int32_t FSelektierterBenutzer = 0;
};

namespace FAlleProgsBeendenD {
// The main window's command: administrators only; the window opens modeless outside the
// "Weiter" mode.
void MenueBefehl();
} // namespace FAlleProgsBeendenD
