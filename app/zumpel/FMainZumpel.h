#pragma once
// The record-manager performance test (program Zumpel): a test database of its own in a new
// folder below the current folder, the simple test (1000 records inserted, changed, read, read
// in one extended call and removed per pass, records per second) and the transaction test (one
// invoice transaction of 100 position steps per timer tick, milliseconds per transaction).

#include "app/zumpel/PerfSaetze.h"
#include "base/forms/FBase.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

class TfmMain : public TFormBase {
    Q_OBJECT
public:
    enum TPhase { phEinfuegen, phAendern, phLesen, phLesenExt, phLoeschen, phAnzahl };

    // ordner: the folder in which the test folder is made (the current folder at program start).
    explicit TfmMain(const QString& ordner, QWidget* owner = nullptr);
    ~TfmMain() override;

    void nbStartClick();
    void nbStopClick();
    // One transaction of the transaction test (the timer's tick): an invoice of a random number.
    void Transaktion();
    // The transaction on the invoice of that number: a new one from position "000", an existing
    // one at its next position.
    void Rechnung(const QString& nummer);
    // The transaction check on the group table (double click on the window background).
    void TransaktionsPruefung();

    const QString& TestOrdner() const { return fTestOrdner; }
    int Durchlaeufe() const { return fDurchlaeufe; }
    int Transaktionen() const { return fTransaktionen; }

    QTabWidget* pcTests = nullptr;
    QWidget* tsEinfach = nullptr;
    QWidget* tsTransaktionen = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbStop = nullptr;
    QLabel* lbDurchlaeufe = nullptr;
    QLabel* lbTransaktionen = nullptr;
    QLabel* lbDatensaetze = nullptr;
    QLineEdit* edAktuell[phAnzahl] = {};
    QLineEdit* edSchnitt[phAnzahl] = {};
    QSpinBox* seIntervall = nullptr;
    QLineEdit* edMsProTrans = nullptr;
    QLineEdit* edMsSchnitt = nullptr;
    QTimer* tmTrans = nullptr;

    void FormClose(TCloseAction& action) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void oeffnen();
    void schliessen();
    void einfacherTest();
    void phaseZeigen(TPhase phase, qint64 ms);
    QString zufallsText(int laenge);
    Currency zufallsBetrag(int unter);
    void zaehlerZeigen();

    QString fTestOrdner;
    std::unique_ptr<TArtStat> fArtStat;
    std::unique_ptr<TKundStat> fKundStat;
    std::unique_ptr<TLagStat> fLagStat;
    std::unique_ptr<TReKopf> fReKopf;
    std::unique_ptr<TRePos> fRePos;
    std::unique_ptr<TSnStat> fSnStat;
    std::unique_ptr<TWgrStat> fWgrStat;
    bool fStop = true;
    int fDurchlaeufe = 0;
    qint64 fSumme[phAnzahl] = {};
    int fFett = -1;
    int fKoepfe = 0;
    int fTransaktionen = 0;
    qint64 fTransSumme = 0;
    QString fFormatDurchlaeufe, fFormatTransaktionen, fFormatDatensaetze;
    QRandomGenerator fZufall;
};
