#pragma once
// "MandantSperren" ("Intern > Diverse > Mandant Sperren"): a developer window that drives the
// client database lock, transactions and after-transaction tasks by hand, to try out locking
// between several running instances. What it opened and left open (a transaction, the lock) is
// taken back when it closes, so that it never leaves the books blocked.

#include "base/forms/FBaseDetail.h"

class QLineEdit;
class QPushButton;

class TfmMandantSperrenTest : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmMandantSperrenTest(QWidget* owner = nullptr);
    ~TfmMandantSperrenTest() override;

    void Lock();
    void Unlock();
    void Begin();
    void End();
    void Abort();
    // Two tasks "EBAUTOMATIC" for the current fiscal year, with the parameters "1" and "0".
    void TaetigkeitHinzufuegen();

    static void Anzeigen();

    QLineEdit* edTaetigkeit = nullptr;
    QPushButton* nbLock = nullptr;
    QPushButton* nbUnlock = nullptr;
    QPushButton* nbBegin = nullptr;
    QPushButton* nbEnd = nullptr;
    QPushButton* nbAbort = nullptr;
    QPushButton* nbTaetigkeit = nullptr;
    QPushButton* nbSchliessen = nullptr;

private:
    void aufraeumen();
    int fOffeneTransaktionen = 0;
    bool fGesperrt = false;
};
