#pragma once
// Donors of donation accounts: the in-memory search over all donors of the client, reading a
// donor from a payment's reference text, and the dialog in which the donor of one account
// movement is chosen or created, or the donation is marked as not to be reported.

#include "base/forms/FBase.h"

#include <QtCore/QDate>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TDateEditEx;
class TBaseKontoBewegung;
class TSpender;

class TSpenderMgr {
public:
    TSpenderMgr();
    ~TSpenderMgr();
    // Reads every donor of the client.
    void LoadAll();
    QString FilterVorname, FilterNachname, FilterInfo;
    QDate FilterGeburtsdatum;
    // The result in stages, each used only when the one before found nobody: all filters; names
    // and birth date; names; first name; everybody. Sorted by last name, first name, younger first.
    void FilterAndSort();
    const std::vector<TSpender*>& Gefiltert() const { return fGefiltert; }
    int Anzahl() const { return int(fAlle.size()); }
    // Takes over a donor's data (a copy is added when the list does not hold it).
    void AddOrUpdate(const TSpender& spender);

private:
    std::vector<std::unique_ptr<TSpender>> fAlle;
    std::vector<TSpender*> fGefiltert;
};

// A donor read from a reference text: tokens of letters, digits, '-' and '_'; leading "SPENDE"
// words are skipped; a birth date (ddmmyy or ddmmyyyy, or the locale's form) followed by first
// and last name.
struct TSpenderAusText {
    QDate Geburtsdatum;
    QString Vorname, Nachname;
};
// heute: the day the birth-date window is measured from (a birth date of a living donor:
// after 120 years ago and before today; two-digit years up to this year are this century's).
TSpenderAusText SpenderAusVerwendungszweck(const QString& text, const QDate& heute = QDate::currentDate());

class TfmSpendenKontoeinstellung : public TFormBase {
    Q_OBJECT
public:
    explicit TfmSpendenKontoeinstellung(QWidget* owner = nullptr);
    ~TfmSpendenKontoeinstellung() override;

    // The movement whose donor is chosen (not owned); the chosen donor id is written into it on OK.
    TBaseKontoBewegung* KontoBewegung = nullptr;
    // Handed over by a bank-statement caller.
    QString SelectMode_Kundendaten, SelectMode_Adresse, SelectMode_Verwendungszweck;
    // The donor chosen so far (0: none).
    int32_t SpenderID = 0;

    // Opens the dialog for the stored movement id and writes the chosen donor after OK.
    static bool Edit(int32_t kontoBewegungID);

    void FormShow() override;
    void ListeNeuAufbauen();

    QLabel* lbKonto = nullptr;
    QLineEdit* edVorname = nullptr;
    QLineEdit* edNachname = nullptr;
    TDateEditEx* edGeburtsdatum = nullptr;
    QLineEdit* edInfo = nullptr;
    QTreeWidget* lvSpender = nullptr;
    QPushButton* nbNeu = nullptr;
    QPushButton* nbOhneMeldung = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QLabel* lbVerwendungszweck = nullptr;

    TSpenderMgr& Mgr() { return fMgr; }

private:
    void nbNeuClick();
    void nbOhneMeldungClick();
    void nbOkClick(bool pruefen);
    void zeileGewaehlt();

    TSpenderMgr fMgr;
    int fAntiRekurs = 0;
};
