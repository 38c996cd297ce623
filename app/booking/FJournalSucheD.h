#pragma once
// The result window of the journal search: the vouchers of a search (or of one voucher, one open
// item), with the data of the search list's print.

#include "base/forms/FBase.h"

#include <QtCore/QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class TJournalHeader;
class TJournalList;
class TfmJournalSuche;

// One journal line of the search list's print with the records printed under it.
struct TJournalSucheDruckZeile {
    int32_t journalHeaderID = 0;
    int32_t journalZeileID = 0;
    std::vector<int32_t> kontoBewegungen;
    std::vector<int32_t> koreSoll, koreHaben;
    std::vector<int32_t> opBewegungSoll, opBewegungHaben;
};

class TfmJournalSucheD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmJournalSucheD(QWidget* owner = nullptr);
    ~TfmJournalSucheD() override;

    // The one result window (created on first use, brought to the front).
    static TfmJournalSucheD* Instanz();
    static TfmJournalSucheD* Oeffnen(QWidget* owner = nullptr);
    // The result of one voucher, or of the bookings of one open item, in a list of its own.
    static TfmJournalSucheD* ShowSingleJH(TJournalHeader& jh);
    static TfmJournalSucheD* ShowSingleOP(int32_t opHeaderID);

    // Shows the list of the criteria window (which owns it); closing that window closes this one.
    void SetListe(TfmJournalSuche* suche, TJournalList* liste);
    TJournalList* jl() const { return fJl; }
    // Lists every item of the list and says how many there are.
    void AddAllJLI();

    // What the search list's print (list 68) prints: the items the display filter lets through,
    // each voucher's lines in line order with their movements, cost and open-item movements.
    std::vector<TJournalSucheDruckZeile> DruckDaten();
    // Printing goes through the report engine, which this program does not have yet.
    void nbDruckenClick();

    QTreeWidget* lvData = nullptr;
    QLabel* lbAnzahl = nullptr;
    QPushButton* nbDrucken = nullptr;
    QAction* miAbgrenzen = nullptr;
    QAction* miKopieren = nullptr;
    QAction* miStornieren = nullptr;
    // "&Kopieren..." (art 0) and "S&tornieren..." (1): the new voucher joins the list.
    void miStornierenClick(int art);
    // "&Abgrenzen...": the selected voucher spread; the vouchers written join the list.
    void miAbgrenzenClick();

    // Shows a list of its own.
    void eigeneListe(std::unique_ptr<TJournalList> liste);

private:
    void neueBelege(const std::vector<int32_t>& neu);
    QPointer<TfmJournalSuche> fJournalSuche;
    TJournalList* fJl = nullptr;
    std::unique_ptr<TJournalList> fEigene;
};

// Spreads the voucher (journal header, split number) as an accrual: the dialog of the cost
// accounting, installed by the program's start. Answers the vouchers it wrote (none: cancelled).
std::function<std::vector<int32_t>(int32_t journalHeaderID, int16_t split)>& JournalSucheAbgrenzen();

// Copies (kind 0) or reverses (1) the voucher in the cost accounting's copy: answers the new
// voucher's id (0: cancelled). Installed by the program's start.
std::function<int32_t(int32_t journalHeaderID, int art)>& JournalSucheKopieren();

// The result window behind the criteria window and the "in Journalsuche anzeigen..." commands.
void JournalSucheErgebnisInstallieren();
