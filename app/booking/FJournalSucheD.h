#pragma once
// The result window of the journal search: one block per voucher with its header, its lines,
// their taxes, open items and cost movements, and the commands on a selected voucher.

#include "base/forms/FBase.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TJournalHeader;
class TJournalList;
class TJournalListItem;
class TfmJournalSuche;
class TFormular;
class TRecord;
class QIcon;

enum TListBoxItemType { ltJournalHeader, ltJournalZeile, ltJournalZeileSteuer, ltKoreBewegung, ltTrennlinieJH, ltOPHeader,
                        ltOPBewegung };

// One row of the result list: the record it shows (re-read by its id for hints) and its texts.
class TCListBoxItem {
public:
    TListBoxItemType fListBoxItemType = ltJournalHeader;
    int32_t fJournalHeaderID = 0;
    TCListBoxItem* fVorgaenger = nullptr;
    bool fTrennLinie = false;
    int fAnzahlStrings = 0;
    int16_t FJZInSplitt_Nummer = 1;
    // The record shown (its id) and its class.
    int32_t fKeyID = 0;
    const void* fRecClass = nullptr;
    // The journal line of line and tax rows (0 otherwise).
    int32_t fJournalZeileID = 0;
    QString fExterneUID;
    int32_t fBenutzerID = 0;
    QStringList fTexte;
    // Reads the row's record afresh; none when it no longer exists.
    std::unique_ptr<TRecord> LiesRecord() const;
};

// What a voucher's block shows besides its header, lines and taxes.
struct TJournalSucheZeigen {
    bool OP = false;
    bool Kore = false;
    // Internal evidence lines and movements left out.
    bool OhneEAIntern = false;
};
// The rows of one voucher's block, its separator last; none when no line of it is shown (or the
// voucher is gone). fVorgaenger and fAnzahlStrings are set by whoever lists the rows.
std::vector<std::unique_ptr<TCListBoxItem>> JournalSucheBlock(int32_t journalHeaderID, const TJournalSucheZeigen& was);
// The count line of a list: "1 Buchungsvorgang gefunden." or the count and " Buchungsvorgänge gefunden.".
QString JournalSucheErgebnisText(int anzahl);
// The rows the print of a voucher list takes, separators left out: each voucher that its
// print filter lets through, with open-item and cost rows as the list's print options say and
// internal evidence lines left out while the record layer leaves those movements out.
std::vector<QStringList> JournalSucheDruckZeilen(TJournalList& liste);

class TfmJournalSucheD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmJournalSucheD(QWidget* owner = nullptr);
    ~TfmJournalSucheD() override;

    // The one result window of the search (created on first use, brought to the front).
    static TfmJournalSucheD* Instanz();
    static TfmJournalSucheD* Oeffnen(QWidget* owner = nullptr);
    // One voucher in a window of its own, shown modally.
    static void ShowSingleJH(TJournalHeader& jh);
    // The vouchers of a list of account-movement ids, modally.
    static void ShowSingleKBList(const std::vector<int32_t>& kbList);
    // The vouchers of an open item (with the items it was rebooked from or to), or without one
    // of every line of a payment run; shown modally.
    static void ShowSingleZV(int32_t zahlungsverkehrID, int32_t opHeaderID);
    static void ShowSingleOP(int32_t opHeaderID) { ShowSingleZV(0, opHeaderID); }

    // Shows the list of the criteria window (which owns it); closing that window closes this one.
    void SetListe(TfmJournalSuche* suche, TJournalList* liste);
    TJournalList* jl() const { return fJl; }
    // Shows a list of its own, opened from the criteria window given (or none).
    void eigeneListe(std::unique_ptr<TJournalList> liste, TfmJournalSuche* suche = nullptr);
    void SetJHModus(bool value) { FJHModus = value; }
    bool JHModus() const { return FJHModus; }
    // Rebuilds every block from the voucher list.
    void AddAllJLI();
    // "&neu Anzeigen": the blocks again, under the wait indicator.
    void nbREfreshClick();

    // "&Drucken": the voucher list on the criteria window's print form (else the list's own),
    // with open-item and cost rows as the boxes say.
    void nbDruckenClick();

    // "&Kopieren..." (art 0), "S&tornieren..." (1) and "Stornieren (Ust 1:1) (intern)" (2): the
    // new voucher joins the list.
    void miStornierenClick(int art);
    // "&Abgrenzen...": the selected voucher spread; the vouchers written join the list.
    void miAbgrenzenClick();
    void miBelegarchivClick();
    void miLoeschenInternClick();
    void miLoeschenInternAlleClick();
    void miJkV0toV1Click();
    // The internal exports: every listed voucher or only the selected one, or only those whose
    // open items had no movement after the current fiscal year.
    void miExportierenClick(bool nurGewaehlter, bool nurOPVorBJEnde);

    // The rows and the current selection.
    const std::vector<std::unique_ptr<TCListBoxItem>>& listBoxItemList() const { return fRows; }
    int32_t tmpJHID = 0;
    int32_t tmpJZID = 0;
    int16_t tmpInSplitt_Nummer = 0;
    QString tmpExterneUID;
    int32_t tmpBenutzerID = 0;
    // The vouchers listed, in list order.
    std::vector<int32_t> Belege() const;
    // The column of a row type under x (client coordinates of the list), -1 outside.
    int SpalteBei(TListBoxItemType typ, int x) const;
    // The scaled width of column j (0-based) of a row type; -1 for a column that ends the row.
    int SkalierteBreite(TListBoxItemType typ, int j) const;
    // The filled hint of a row's column.
    QString HintText(int row, int col);
    // Column captions of a row type, for the header strip.
    static QStringList Ueberschriften(TListBoxItemType typ);
    bool ScaleMe(int percent) override;
    bool FormShortCut(QKeyEvent* key) override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    QListWidget* bxDaten = nullptr;
    QCheckBox* cbOPAnzeigen = nullptr;
    QCheckBox* cbKoreAnzeigen = nullptr;
    QCheckBox* cbImmerMitOP = nullptr;
    QCheckBox* cbImmerKore = nullptr;
    QCheckBox* cbEAInterne = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QPushButton* nbDrucken = nullptr;
    QPushButton* nbREfresh = nullptr;
    QLabel* cbResult = nullptr;
    QLabel* lbTest = nullptr;
    QWidget* pnHeader = nullptr;
    QMenu* pmCommand = nullptr;
    QAction* miRefresh = nullptr;
    QAction* miSchliessen = nullptr;
    QAction* miBelegarchiv = nullptr;
    QAction* miKopieren = nullptr;
    QAction* miStornieren = nullptr;
    QAction* miAbgrenzen = nullptr;
    QAction* mijkV0toV1 = nullptr;
    QAction* miExportieren = nullptr;
    QAction* miExportierenEine = nullptr;
    QAction* miExportierenOPDatum = nullptr;
    QAction* miLoeschenIntern = nullptr;
    QAction* miLoeschenInternAlle = nullptr;
    QAction* miStornierenUst = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TJournalSucheDelegate;
    void neueBelege(const std::vector<int32_t>& neu);
    void blockHinzufuegen(TJournalListItem& item);
    // Internal evidence movements are left out only where the company keeps them (the box is
    // shown) and the box is unticked: a stored unticked box hides nothing elsewhere.
    bool ohneEAInterne() const;
    TCListBoxItem* zeileHinzufuegen(std::unique_ptr<TCListBoxItem> z);
    void alleZeilenEntfernen();
    void bxDatenMouseDown(const QPoint& pos);
    void bxDatenMouseMove(const QPoint& pos);
    void pmCommandPopup();
    void kopfZeigen(int row);
    void profilLaden();
    void profilSpeichern();
    static void modalZeigen(std::unique_ptr<TJournalList> liste, bool jhModus);

    QPointer<TfmJournalSuche> fJournalSuche;
    TJournalList* fJl = nullptr;
    std::unique_ptr<TJournalList> fEigene;
    std::vector<std::unique_ptr<TCListBoxItem>> fRows;
    bool FJHModus = false;
    int FScaledPrz = 100;
    bool lockUpdate = false;
    int lastHint = -1;
    int lastIdx = -1;
};

// Spreads the voucher (journal header, split number) as an accrual: the dialog of the cost
// accounting, installed by the program's start. Answers the vouchers it wrote (none: cancelled).
std::function<std::vector<int32_t>(int32_t journalHeaderID, int16_t split)>& JournalSucheAbgrenzen();

// Copies (kind 0), reverses (1) or reverses keeping the VAT periods (2) the voucher: answers the new
// voucher's id (0: cancelled). Installed by the program's start.
std::function<int32_t(int32_t journalHeaderID, int art)>& JournalSucheKopieren();

// Writes the vouchers into the booking transfer file of the internal exports, after asking the
// date and kind; with nurOPVorBJEnde only those none of whose open items moved after the end of
// the current fiscal year. Installed by the program's start.
std::function<void(const std::vector<int32_t>& journalHeaderIDs, bool nurOPVorBJEnde)>& JournalSucheExportieren();

// Prints the voucher list on the form given, else on the client's form of the search list, else
// on the program's standard one; installed by the program's start.
std::function<void(TJournalList& liste, TFormular* formular)>& JournalSucheDrucken();

// The value of a property path of a record as lists show it (dates "dd.mm.yyyy", logical values
// "Nein|Ja"); empty when the path does not exist on the record.
QString JournalSucheAnzeigeWert(TRecord& rec, const QString& path);

// Whether the current user may see the archived document of a voucher booked by benutzerID: with
// the right to see other users' documents, or as the one who booked it.
bool BelegarchivDarfSehen(int32_t benutzerID);
// The archive mark of a voucher's row, one for a document the user may see and one for another.
QIcon BelegarchivIcon(bool darfSehen);
// Shows the voucher's archived document, or says that the user may not see it.
void BelegarchivAnzeigen(const QString& externeUID, int32_t benutzerID);

// The result window behind the criteria window and the "in Journalsuche anzeigen..." commands.
void JournalSucheErgebnisInstallieren();
