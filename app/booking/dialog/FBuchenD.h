#pragma once
// The booking dialog: the bookkeeper enters vouchers of the open client and fiscal year, line by
// line from the keyboard. A voucher is one journal header with its lines; each line carries a
// debit and a credit account movement from which the data model derives balances and open items.
// The header is written in a transaction of its own and then started (locked for the user,
// outside any transaction); each line is written in its own transaction; every failure of the
// save command leaves the books as they were before it.

#include "base/forms/FBaseDetail.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "app/booking/ZFlowBuchung.h"
#include "app/settlement/BuchenHlpKoreSafe.h"
#include "datamodel/services/VOZeraMgr.h"

#include <QtCore/QList>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QHelpEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QKeyEvent;
class TKonto;
class TWaehrung;
class TBelegart;
class TBuchenHlpZeile;
class TListenSpalten;
class TNotiz;
class QRect;
class TBetragEingabeComp;
class TRatenMgrRec;
class TbetragRec;
class TSammelBroadcastRecv;

// Whether anything was entered since the last save or reset.
enum TChangeLevel { clChanged, clEmpty };

// What the main window tells an open booking dialog: whether the fiscal year may change (false
// refuses), that it has changed, and that the journal list is to be reloaded.
class IBuchenDNachrichten {
public:
    virtual ~IBuchenDNachrichten() = default;
    virtual bool BJWechselErlaubt() = 0;
    virtual void BJGewechselt() = 0;
    virtual void JournalAktualisieren() = 0;
};

// What the cost-accounting entry of a stored movement is handed: the fixed or document-type
// codes (empty for none) and whether it must open although everything is in order.
struct TBuchenDKoreVorgabe {
    QString Kostenstelle, Kostentraeger, Profitcenter, Kostenart, Zusatzfeld1, Zusatzfeld2;
    bool Oeffnen = false;
    // The cost movements kept from the side of the line being corrected, or none.
    TBuchenHlpKoreBewList* KorrListe = nullptr;
    // The line of the workflow document being booked, whose cost lines are the split, or none;
    // whether the document lets a cost type come from the account's distribution.
    const TZFlowZeileItem* ZFlowZeile = nullptr;
    bool KoartAusSachkontoErlaubt = false;
};

// What the list of earlier bookings of an account shows: the account's own movements (from the
// one selected at the start), or the counter bookings gathered from it in their order.
struct TBuchenDBuchungsliste {
    bool Gegen = false;
    int32_t KontoID = 0;
    // Counter bookings only: the movements listed, the newest first.
    std::vector<int32_t> Bewegungen;
    int32_t StartID = 0;
    // Positioned at the end of the list (no later fiscal year follows).
    bool AmEnde = false;
    // Where it opens (global coordinates of the field).
    QRect Bereich;
};

// Dialogs of other windows of the booking entry that the dialog opens. Unset, nothing is shown,
// nothing is chosen and nothing is refused.
struct TBuchenDDialoge {
    // After a line was stored (open-item clearing, cost accounting, payment assignment ...):
    // whether the save may go on; false makes the save command take the line back.
    std::function<bool(TJournalHeader& header, TJournalZeile& zeile)> NachSpeichern;
    // The account browser for an account field whose text names no acceptable account: the
    // number chosen, empty when the browser was cancelled. kontoArtFilter: 0 customers,
    // 1 suppliers, 2 general-ledger accounts, 255 any kind.
    std::function<QString(QLineEdit* feld, const QString& text, int kontoArtFilter, int bereich)> KontoAuswaehlen;
    // The note dialog, in view mode over bereich (global coordinates), for one document note of
    // an account's address; unset, the notes are not shown.
    std::function<void(TNotiz& notiz, const QRect& bereich)> NotizZeigen;
    // The browser of a cost-fixing field whose text names no record: the code chosen, empty
    // when cancelled.
    std::function<QString(QLineEdit* feld, const QString& text)> KoreAuswaehlen;
    // The cost-accounting entry of a stored general-ledger movement with cost accounting: false
    // when the bookkeeper cancelled it (the line is then taken back). Unset, no cost movements
    // are written.
    std::function<bool(TBaseKontoBewegung& kb, const TBuchenDKoreVorgabe& vorgabe)> KoreErfassen;
    // The document-type browse restricted to types that require an archive document, for a
    // batch: the id of the type chosen, 0 when cancelled.
    std::function<int32_t(QWidget* unter)> BelegartMitBelegzwangAuswaehlen;
    // The goods-group browse for a text that names no group: the code chosen, empty when cancelled.
    std::function<QString(const QString& text)> WarengruppeAuswaehlen;
    // The movements browse of an account or of counter bookings: the movement chosen, 0 when
    // cancelled.
    std::function<int32_t(const TBuchenDBuchungsliste& liste)> BuchungAuswaehlen;
    // The choice of the VAT return that takes a booking dated into a return already printed:
    // its period (year * 100 + month), 0 when cancelled. Unset, the bookkeeper is told that the
    // choice is not available and asked whether to book into the printed period.
    std::function<int32_t(int32_t hausfinanzamtID, TDateTime datum, const QString& logInfo, const QString& titel)> UVAAuswaehlen;
    // Whether warnings broadcast while a booking is stored or deleted are shown as a dialog;
    // otherwise the program's log takes them. Unset, they are shown.
    std::function<bool()> WarnungenAlsDialog;
    // The payment (einzug false) or collection proposals in booking mode, placed at the control
    // unter: the run paid there is posted with the voucher's document type, date and number;
    // externeUID (in and out) is the voucher's external document number, belegDatei the
    // document pending for it in the file-system archive. Unset, the command is not available.
    std::function<void(bool einzug, QWidget* unter, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer,
                       QString& externeUID, const QString& belegDatei)>
        ZahlungsvorschlagVerbuchen;
};
TBuchenDDialoge& BuchenDDialoge();

class TfmBuchenD : public TFormBaseDetail, public IBuchenDNachrichten {
    Q_OBJECT
public:
    explicit TfmBuchenD(QWidget* owner = nullptr);
    ~TfmBuchenD() override;

    // The one dialog of the program (none while it is closed).
    static TfmBuchenD* Instanz();
    // Creates the dialog modeless on the open client and fiscal year, or brings the open one to
    // the front; none when booking is refused so that the dialog must not open.
    static TfmBuchenD* Oeffnen(QWidget* owner = nullptr);

    // Whether the logged-in user may book into the open client; the message says why not and
    // mustClose whether the dialog closes.
    static void DarfIchBuchen(bool anzPruefen, QString& msg, bool& buchenOK, bool& mustClose);
    // The main window's check before it opens the dialog: shows a refusal; false: do not open.
    static bool CheckDarfBuchen();

    // ---- automatic open-item bookings on stored lines (FBuchenDAutoOP.cpp)
    // Rebooks a down-payment invoice onto the client's liability or asset account.
    static void BucheAkontoRechnungUmb(TJournalZeile& jz);
    // Gives the voucher's general-ledger movements with open-item management their open items.
    static void BucheFehlendeSachkontoOPAutom(TJournalZeile& jz);
    static void SachkontoOPAnlegen(TJournalZeile& jz, TBaseKontoBewegung& refKB, bool withProject,
                                   TBaseKontoBewegung& sachKB);

    void DoLoad() override;
    void DoOk() override;
    void DoCancel() override;
    QToolBar* LStdAktionsleiste() override { return atbAktionsleiste; }

    // The save command; nurAbschluss ends the open voucher without a new line.
    void BuchungAusfuehren(bool nurAbschluss);
    void InitForm(bool neueZeile);
    bool DoStartJournal();
    void DoEndJournal();
    // Open items that lost their movements while the voucher was written, and have none left.
    void OffenePostenOhneBewegungEntfernen();
    void nbResetClick(bool vomKnopf = true);

    // Field checks of the save command: an empty text when the field is valid.
    QString edExtBelegnummerCheckData();
    QString edBelegdatumCheckData();
    QString edBelegartCheckData();
    QString edBelegnummerCheckData();
    QString edOPEingabeCheckData();
    QString edSollCheckData();
    QString edHabenCheckData();
    QString edMwstPCheckData();
    QString BetragCheckData();

    // Amounts and VAT: the amount typed (sender; none for a rate change) derives the other two
    // amounts, or the rate when the VAT amount was typed; zeile is the line typed (0 first,
    // 1 second, 2 the rate field).
    void beChangeBetrag(TBetragEingabeComp* sender, QWidget* control = nullptr, int zeile = 0);
    // Colours the derived amounts after the bookkeeper left sender (an amount input or the rate
    // field edMwstP; line 0, 1 the second line, 2 the rate field).
    void beHighLight(QObject* sender, int zeile);
    // Entering an amount input: colours, the rate field goes to the input entered, and whether
    // the VAT amount may be jumped to.
    void beHighLightKurs(TBetragEingabeComp* sender, QWidget* control, int zeile);
    void edMwstPChange();
    TBetrageingabe Eingabeart() const { return fEingabeArt; }
    void SetEingabeart(TBetrageingabe value);
    void miNettoEingabeClick();
    // Focuses the amount field the bookkeeper types first.
    void BetragSetFocus();
    // Negates net, VAT and gross (income/expense or the sides swapped).
    void BetraegeNegieren();
    // The colour of a derived amount, and of amounts unchanged since they were carried over.
    static QColor FarbeAbgeleitet() { return QColor(128, 128, 64); }
    static QColor FarbeUebernommen() { return QColor(176, 176, 176); }

    // Saving one line.
    void PlausPruef(QWidget* sender);
    void DoPreSaveZeile();
    bool DoSaveZeile(bool neuerHeader);
    void DoSaveZeile_WerteEintragen(TBaseKontoBewegung& KtoB);
    void DoSaveOP(TBaseKontoBewegung& KtoB, bool Soll);
    void DoPostSaveZeile(bool neuerHeader);
    // After the first line of a split was stored: the counter lines follow its VAT id and nation.
    // The message when a counter line's VAT nation would change class (the counter lines keep theirs).
    QString GegenkontenNachErsterZeile();
    // Pre-save checks of the document type: its general-ledger account is booked, its sign kept.
    void BelegartSachkontoPruefen();
    void BelegartVorzeichenPruefen();
    // Pre-save checks of the VAT: a taxable booking at 0 % and a rate the account fixes.
    void NullProzentPruefen();
    void MwstFixPruefen();
    // Pre-save check of a foreign-currency amount that is zero in one currency.
    void NullbetragPruefen();

    // ---- pre-save dialogs of the line (FBuchenDSpeichern.cpp)
    // Whether a movement carries import VAT (its VAT collective account asks for the payment date).
    static bool IstEUStBewegung(TBaseKontoBewegung& kb);
    // The VAT payment date of import VAT and the VAT return period of a return already printed.
    void UstPeriodenWaehlen();
    // The donor of a donation account and the national-bank service kind of a side.
    void OenbUndSpenderAbfragen(TBaseKontoBewegung& kb);
    // The archive document of the voucher used by another booking.
    void BelegMehrfachVerwendungPruefen();
    // A side with cost accounting while the cost-accounting entry is not available.
    void KoreNichtVerfuegbarPruefen();
    // The cost-accounting account of a movement against its counter movement (none: no entry).
    std::unique_ptr<TBaseSachkonto> KoreSachkontoZu(TBaseKontoBewegung& kb, TBaseKontoBewegung* gegen) const;
    // Writes the VAT choices into the open voucher's earlier lines, where they differ.
    void UstWahlInDenBeleg(TDateTime ustDatum, int32_t periode, int32_t periodeEust);
    // The voucher's VAT choices, kept until the document date changes or the voucher ends.
    void UstWahlVergessen();
    // What the check sum grows by for the stored line.
    Currency PruefSummeZeile();
    // What a stored voucher counts in the check sum: its main movement, and for a general-ledger
    // one without a counter VAT detail also the VAT movement beside it.
    static Currency PruefSummeAnteilKopf(TJournalHeader& kopf);
    // The partly taxable split of the stored line.
    void TwStbAufteilen();
    // Adds a line's amount to an existing open item through the settlement engine (vorlage:
    // the item the line would have made).
    void OPErweitern(TOPHeader& vorhanden, const TOPHeader& vorlage, TKontoBewegung& kb, const TbetragRec& betrag, bool soll);
    // The discounts and overpayments booked on the line's open item by other vouchers, to be
    // checked after correcting it (empty without any).
    static QString SkontoUeberzahlungFolgeText(TJournalHeader& kopf, TJournalZeile& zeile);
    // The open item kept for its payment assignment after the save.
    void ZuweisungMerken(TOPHeader& op, bool soll);
    void ZahlungZuweisen(std::unique_ptr<TOPHeader>& op);
    std::unique_ptr<TOPHeader> OPHeaderFuerZuweisung1, OPHeaderFuerZuweisung2;
    TDateTime SavedUst_Entr = NullDateTime;
    int32_t SavedMwst_Periode = -1;
    int32_t SavedMwst_PeriodeEust = -1;
    // The VAT payment date the line is written with.
    TDateTime fUstEntrichtdatum = NullDateTime;
    bool OverrideBelegarchBelMultiUse = false;
    // In an open split: the voucher's main movement as the line's counter side, when its
    // national-bank or donor data changed; written with the line.
    std::unique_ptr<TBaseKontoBewegung> fHauptGegenseite;
    void HauptGegenseiteSchreiben();
    // The tax-and-income/expense kind of a down-payment invoice.
    TSteuerUndEAArt SteuerUndEA = TSteuerUndEAArt(0);
    // The bookkeeper agreed to book this line without its cost-accounting entry.
    bool fOhneKore = false;

    TChangeLevel ChangeLevel() const { return fChangeLevel; }
    void SetChangeLevel(TChangeLevel value);
    bool SplitEroeffnet() const { return FSplitEroeffnet; }
    bool NoSplit() const;
    bool IstKorrektur() const { return fMode == dmChange || FLocalKorr; }
    QString DateDefaultMaske();
    static QString DateEmptyMaske() { return QStringLiteral("__.__.____"); }
    Currency PruefSumme() const { return fPruefSumme; }
    // The foreign currency of a booking from its debit and credit side (none when it cannot be
    // read); overrideInlandWEH: it takes the domestic currency's place in the inputs. ausStamm
    // reads the accounts' master currencies instead of the movements'; a side without an account
    // takes the main movement's account. Two foreign currencies contradicting each other raise
    // an error when mitPruefung.
    static std::unique_ptr<TWaehrung> getFW(TBaseKontoBewegung& SKt, TBaseKontoBewegung& HKt, bool& overrideInlandWEH,
                                            bool mitPruefung, TBaseKontoBewegung* hauptKtoB, bool ausStamm);
    // Leaving the document date: a two-digit year is completed, the voucher takes the date, and a
    // changed date in the future or outside the fiscal year is warned about (it stays).
    void edBelegdatumExit();

    // IBuchenDNachrichten
    // The automatic document counter and fixing the focused field.
    void miBelegZaehlerClick();
    void miFeldFixierenClick();
    void BelegnummerAktualisieren();

    bool BJWechselErlaubt() override;
    void BJGewechselt() override;
    void JournalAktualisieren() override;

    // Controls, by group.
    QGroupBox* gbBeleg;
    QLineEdit* edBelegdatum;
    QLineEdit* edBelegart;
    QLineEdit* edBelegnummer;
    QLineEdit* edExtBelegnummer;
    QLineEdit* edOPEingabe;
    QCheckBox* cbOPZuweisen;
    // "Zahlungszu&weisung": the new open item is assigned to a payment after the save.
    QCheckBox* cbAkontoRechung = nullptr;
    QCheckBox* cbTwStb = nullptr;
    QLabel* lbOP = nullptr;
    // The open-item fields follow the document type and "OP &Erweitern".
    void OPFelderAnpassen();
    // Carries a changed document date or number of a stored voucher into its cost movements and
    // open items (the line ohneZeile is left out: its save writes it anew).
    void BelegAenderungUebertragen(int32_t ohneZeile);
    // The "tw Stb." box follows the accounts (setzen: after loading a correction, visibility and
    // check mark both follow).
    void TwStbBoxAnpassen(bool setzen);
    QCheckBox* cbAlleBenutzerBuchungen;
    QLabel* lbBelegart;
    QGroupBox* gbSoll;
    QLineEdit* edSoll;
    QLabel* lbKurzSoll;
    QGroupBox* gbHaben;
    QLineEdit* edHaben;
    QLabel* lbKurzHaben;
    // The open-item assignment beside the debit and the credit account.
    QLineEdit* edOPZuweisungS = nullptr;
    QLineEdit* edOPZuweisungH = nullptr;
    QGroupBox* gbBetrag;
    TBetragEingabeComp* beNetto = nullptr;
    TBetragEingabeComp* beMwst = nullptr;
    TBetragEingabeComp* beBrutto = nullptr;
    // The line of an amount input the bookkeeper reads first, its second (foreign-currency)
    // line and its own rate field.
    static QLineEdit* ErsteZeile(TBetragEingabeComp* be);
    static QLineEdit* ZweiteZeile(TBetragEingabeComp* be);
    static QLineEdit* KursZeile(TBetragEingabeComp* be);
    QLineEdit* edMwstP;
    QLineEdit* edText;
    // Checked while the picked open item is to be the only one the save's clearing offers.
    QCheckBox* cbAutoOP;
    void cbAutoOPClick();
    // The picked item is no longer the one to clear alone.
    void AutoOPAus();
    QLineEdit* edDUMMYSaveEdit;
    QToolBar* atbAktionsleiste;
    QLineEdit* edPruefSumme;
    QCheckBox* cbJournal;
    QPushButton* nbOk;
    QPushButton* nbCancel;
    QPushButton* nbReset;
    QTreeWidget* lvJournal;
    QMenu* pmDetail;
    QMenu* pmOptions;
    QAction* miSave;
    QAction* miClose;
    QAction* miAbbrechen;
    QAction* miSplitBuchung;
    QAction* miBelegZaehler;
    QAction* miFeldFixieren;
    QAction* miBetragBeibehalten;
    QAction* miBuchungstextBeibehalten;
    QAction* miNettoEingabe;
    QLabel* lbBrutto;
    QLabel* lbNetto;

    // The voucher being entered (header, line and the line's two movements).
    TJournalHeader* Header() const { return fHeader.get(); }
    TJournalZeile* Zeile() const { return fZeile.get(); }

    // ---- the journal list and correcting or deleting saved bookings (FBuchenDJournal.cpp,
    // FBuchenDKorrektur.cpp)
    // Refreshes the list and positions it: browseLast shows the line lastJZ (its id), or the end
    // without one; otherwise the rows are reloaded in place.
    void UpdateListView(bool browseLast, int32_t lastJZ);
    // The capture-journal key of a line: kept while the line is deleted, the list then stands on
    // the first line at or after it.
    struct TListenSchluessel {
        TJournalart art = jaFibu;
        int32_t kopf = 0, sort = 0, id = 0;
    };
    void UpdateListView(const TListenSchluessel& anker);
    // Whether a line of the capture journal is shown.
    bool ErfassungFiltern(TJournalZeile& zeile);
    QString lvJournalGetText(TJournalZeile& zeile, int spalte);
    QColor lvJournalGetTextColor(TJournalZeile& zeile, int spalte);
    bool lvJournalGetIsOdd(int itemIndex) const;
    QString lvJournaldataGetHintText(TJournalZeile& zeile, bool soll);
    // Shows the hint of an account column asked for by the list; false for the other columns.
    bool lvJournalHinweis(QHelpEvent* e);
    bool HatArchivBeleg(const TBaseJournalZeile& zeile);
    QColor ZeilenFarbe(TJournalZeile& zeile);
    void miAktualisierenClick();
    // Gives the rows coming into view their texts and colours.
    void JournalSichtbareZeichnen();
    // The line under the list's cursor, read again (none without a selected row or when gone).
    std::unique_ptr<TJournalZeile> AusgewaehlteZeile();
    int32_t AusgewaehlteZeileID() const;
    void lvJournalDblClick();
    void lvJournalKeyDown(QKeyEvent* e);
    void Buchungloeschen(int32_t zeileID);
    void nbDeleteClick();
    void dsDataSourceBeforeRefresh();
    bool ZahlungsverknuepfungenPruefen(TBaseJournalHeader& header, int32_t zeileID, QString& text);
    // A voucher held elsewhere, or a line deleted or taken for correction meanwhile, raises.
    void CheckBuchungInVerwendung(int32_t zeileID);
    static void CheckKopfInVerwendung(int32_t headerID);
    static QColor FarbeKorrZeile() { return QColor(190, 120, 50); }
    static QColor FarbeOffenerBeleg() { return QColor(20, 150, 20); }
    static QColor FarbeAusgabe() { return QColor(255, 200, 200); }
    static QColor FarbeEinnahme() { return QColor(200, 255, 200); }

    QCheckBox* cbBelegartFilter = nullptr;
    QPushButton* nbDeleteNeu = nullptr;
    QAction* miAktualisieren = nullptr;
    QAction* miEinAusFarbig = nullptr;
    QAction* miKorrigiereZeile = nullptr;
    QAction* miLoescheBuchung = nullptr;
    // "&lösche diese Zeile": the booking under the list cursor, or in an open split or a
    // correction the line of the open voucher.
    QAction* miDeleteZeile = nullptr;
    QAction* miZurueckZurBuchung = nullptr;
    QAction* miBuchungenAnsehen = nullptr;
    QAction* miKorr = nullptr;
    QAction* miKoreBearbeiten = nullptr;
    void miDeleteZeileClick();
    // "&lösche aktuelle Buchung": the booking under correction in the dialog.
    void miDeleteClick();
    // Deletes a line of the open voucher with the lines that belong to it; the voucher ends when it
    // balances afterwards.
    void BelegZeileLoeschen(int32_t id);
    // The voucher under correction was deleted: the dialog lets it go and starts empty.
    void GeloeschtenBelegVerlassen();
    // The journal list shown and focused on its first row.
    void JournalAnspringen();
    void miKoreBearbeitenClick();
    // The context menu's items follow where the focus is.
    void JournalBefehleAnpassen();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void listeLaden(bool browseLast, int32_t lastJZ, const std::optional<TListenSchluessel>& schluessel);
    void edCChange(QWidget* sender);
    void edCReset();
    void edBelegnummerChange();
    void edDUMMYSaveEditEnter();
    void edKontoExit(QLineEdit* feld, bool simpleFeld = false);
    void edBelegartExit();
    void NaechsteBelegnummer();
    void FeldFarbe(QWidget* feld, bool fixiert);
    // The fields that can be fixed (tag 1).
    QList<QLineEdit*> FixierbareFelder();
    // Releases and empties the fixed fields (a reset, a correction taken up).
    void FixierteFelderLeeren();
    static void FeldSchwarz(QWidget* w);
    // The search window moves with the dialog, kept inside its screen's work area.
    void SuchenFensterMitfuehren();
    static QPoint ImArbeitsbereich(const QWidget* fenster, QPoint ziel);
    void UpdateListView();
    void KopfNeu();
    void ZeileNeu();
    // The new header goes; ppNotLoeschen: its archive document is left as it is.
    void HeaderVerwerfen(bool ppNotLoeschen = false);
    // Ends and removes the header of the open split being cancelled; a failure keeps it open.
    void SplitKopfEntfernen();
    // Takes a failed save back (stored line, inputs, new header) and raises the error with the
    // note that nothing was booked.
    // Collects the warnings a save or deletion broadcasts, to show them together at its end;
    // none while the program's log takes them.
    static std::unique_ptr<TSammelBroadcastRecv> WarnungenSammeln();
    static void WarnungenZeigen(const TSammelBroadcastRecv* warnungen);
    // A booked voucher whose workflow document could not be consumed: what the save does instead.
    QString WorkflowBuchenFehlgeschlagen(const Exception& e);
    [[noreturn]] void SpeichernZuruecknehmen(const Exception& e, std::unique_ptr<TBaseKontoBewegung>& kopieSoll,
                                             std::unique_ptr<TBaseKontoBewegung>& kopieHaben, bool zeileZuruecknehmen,
                                             bool mitFocus);
    void ZeileZuruecknehmen(bool nurDieseZeile);
    // The account of a field (none for an empty or unknown number) and the document type.
    std::unique_ptr<TKonto> KontoZu(QLineEdit* ed);
    std::unique_ptr<TBelegart> BelegartZu(const QString& text);
    std::unique_ptr<TBaseKontoBewegung> NeueBewegung();
    bool SeiteNimmtTeil(QLineEdit* ed) const;
    // The gross amount in home currency (the check sum adds it up).
    Currency BruttoBetrag() const;
    QDate BelegDatum() const;
    // Derived lines in their colour: net, VAT and gross first lines (n1, m1, b1), the rate field
    // (p), the gross input's rate (k) and the second lines (b2, m2, n2).
    void Highlight(bool n1, bool m1, bool p, bool k, bool b2, bool m2, bool n2, bool b1);
    // The VAT rate of the general-ledger sides that carry a VAT kind (proposed and fixed).
    void UstSatzAusKonten();
    void KontoUebernehmen(bool soll, const TKonto* k);
    Currency MwstProzent() const;
    // An amount into an input without telling it as typed (mitKurs: its rate field follows the
    // amount's currency); a plain amount is taken in the input's currency.
    void BetragSetzen(TBetragEingabeComp* be, const TbetragRec& betrag, bool mitKurs = false);
    void BetragSetzen(TBetragEingabeComp* be, Currency betrag);

    std::unique_ptr<TJournalHeader> fHeader;
    std::unique_ptr<TJournalZeile> fZeile;
    std::unique_ptr<TBaseKontoBewegung> fSoll;
    std::unique_ptr<TBaseKontoBewegung> fHaben;
    std::unique_ptr<TBelegart> fBelegart;
    bool fHeaderInsertAtSave = true;
    bool fZeileInsertAtSave = true;
    TChangeLevel fChangeLevel = clChanged;
    bool FSplitEroeffnet = false;
    bool FLocalKorr = false;
    bool DoReset = false;
    bool SachOPKorrChecked = false;
    bool fOPNummerEigen = false;
    bool fSetzt = false;
    TDateTime OrigBelegdatum;
    QString OrigBelegnummer;
    QString OrigExtBelegnummer;
    // The external number as the voucher was loaded: kept while a correction clears the one above.
    QString OrigExtBelegnummerKorr;
    // This save marked the new voucher's document booked in the archive (and did not reset it).
    bool fArchivZugeordnet = false;
    // The date field's text when it was entered: only a change is taken over and warned about.
    QString lastDatum;
    bool fTextPerKlick = false; // the booking text was entered by a mouse press
    Currency fPruefSumme;
    QPointer<QWidget> fPrevControl;
    QString EnterTextBNR;
    QString SavedAutoBelegnummer;
    int32_t AlteBelegartId = 0;
    // The document type as it was last applied to the entry.
    std::unique_ptr<TBelegart> lastBA;
    TBetrageingabe fEingabeArt = eaBrutto;
    bool fixEingabeart = false;
    // The rate field takes the rate, the amounts follow it.
    void MwstProzentSetzen(Currency satz);
    Currency UstSatz;
    bool UstSatzFix = false;
    bool isMitUst = false;
    Currency altesBrutto;
    Currency alterUstSatz;

    // ---- the amount inputs' layout, the booking currency and the amounts in the movements
    // (FBuchenDBetraege.cpp)
public:
    // Which amount inputs are shown and typed, with their currencies, labels and tab order;
    // kontoHasChanged: the accounts decide the entry kind again.
    void adjEingabeFelder(bool kontoHasChanged);
    // "Fremd&Währung": the bookkeeper chooses the booking's currency; "&Euro-Betrag": the gross
    // amount turns between the client's two currencies.
    void miFremdWClick();
    void miEuroBetragClick();
    // The currency "&Euro-Betrag" turns the gross amount into, and the item's caption naming it.
    const TWaehrungDaten* EuroBetragZiel() const;
    QString EuroBetragText() const;
    // The booking's foreign currency (none, or the home currency, clears it).
    void FremdwaehrungSetzen(const TWaehrungDaten* waehrung);
    // The accounts' currencies into the movements and the booking's currency from them.
    void FWAusStamm();
    // The amounts typed into the movements; erzwingen also gives a movement the amounts' own
    // currency.
    void KontoBewBetraegeSchreiben(TBaseKontoBewegung* soll, TBaseKontoBewegung* haben, bool erzwingen);
    // The amount inputs from the movement that carries the booking's currency.
    void BetraegeAusBewegung();
    // Enter in the amount area and into it follows the jump options; false: Enter goes on as Tab.
    bool NaechstesFeldAnspringen(QWidget* links);
    bool FormShortCut(QKeyEvent* key) override;
    const TWaehrungDaten* Fremdwaehrung() const { return fFremdwaehrung ? &*fFremdwaehrung : nullptr; }
    bool isMitFremdWaehrung = false;
    // Set while amounts are put into the inputs: nothing is derived from them meanwhile.
    bool AntiRekursBetrag = false;
    bool fremdWehOverrideInlandWEH = false;
    // Net entry wanted by the accounts.
    bool isNettoEingabe = false;
    // 2: the gross amount was focused first, 1: the VAT amount may be jumped to, 0: not.
    int jmpMwstAllowed = 0;
    QAction* miFremdW = nullptr;
    QAction* miEuroBetrag = nullptr;
    QAction* miNurBruttoAnspringen = nullptr;
    QAction* miMwstBetragAnspringen = nullptr;
    QAction* miMwstProzentAnspringen = nullptr;
    QAction* miNettoBetragAnspringen = nullptr;
    QLabel* lbMwst = nullptr;
    QLabel* lbKurs = nullptr;
    QLabel* lbMwstFix = nullptr;
    QLabel* lbBruttoInfo = nullptr;

private:
    void BetraegeEinrichten(class QGridLayout* raster, int zeile);
    // The amount area's tab order as the jump options set it.
    void BetragTabFolge();
    // Whether w is one of the lines of an amount input (which one, which line).
    TBetragEingabeComp* BetragVon(QWidget* w, int* zeile = nullptr) const;
    std::optional<TWaehrungDaten> fFremdwaehrung;
    QWidget* fBetragPlatz[3] = {nullptr, nullptr, nullptr};
    // The account field the amounts follow in the tab order.
    QWidget* fBetragVorher = nullptr;

    // ---- split bookings: one main account against several counter accounts, line by line
    // until the voucher balances.
public:
    // sender: the menu item or its F2 twin, an account field, or none (forces split off).
    void miSplitBuchungClick(QObject* sender);
    void SplitUmschalten(QObject* trigger, QWidget* feld);
    // Proposes what is left of the open split's balance as the next line's amount.
    void adjSplitSaldo();
    void miSplitRestbetragClick() { adjSplitSaldo(); }
    QAction* miSplitBuchungF2 = nullptr;
    QAction* miSplitRestbetrag = nullptr;
    // The main account of the open split, read-only while its field takes no input.
    QLineEdit* edSollSplit = nullptr;
    QLineEdit* edHabenSplit = nullptr;
    // The one foreign currency (and its rate) allowed in the open split; 0 for none.
    int32_t SplitWeh = 0;
    double SplitKurs = 0;
    bool isSplitRest = false;
    // Whether the rate of the amounts may not be changed (a split fixed to one currency).
    bool KursGesperrt() const { return fKursGesperrt; }

private:
    void SplitEinrichten();
    void SplitZeileVorbereiten(bool neueZeile);
    void SplitOffenHalten();
    bool fKursGesperrt = false;
    // Voucher fields the bookkeeper had fixed before the split took them over.
    QList<QPointer<QWidget>> fVorSplitFixiert;
    // What the open split's first line added to the check sum, and that line: the stored line no
    // longer tells whether it was tax-only (its VAT counted) when the split is cancelled.
    Currency fSplitPruefAnteil;
    int32_t fSplitPruefZeile = 0;
    // The movements of the split's first line that had an account: they come back into the
    // inputs once the voucher is finished, so the main account stands for the next one.
    std::unique_ptr<TBaseKontoBewegung> OrigSplitSoll, OrigSplitHaben;
    void SplitErsteZeileMerken(Currency anteil);
    // The open voucher's first line (by split number), 0 without one.
    int32_t ErsteSplitZeileID() const;
    void SplitKontenZurueck();

    // ---- exchange rate of the voucher's currency, and tax-only lines
public:
    // The rate of the booking's currency at the document date and the situation it stands
    // for (side, kind of account, currency, rate record); false when no rate is needed or
    // there is nothing to decide on. Kurs is -1 for a currency without any rate when
    // OhneKursDefault is set.
    bool KursErmitteln(QString& Text, double& Kurs, bool OhneKursDefault);
    // Takes the rate over when its situation changed (or always, Erzwingen).
    void KursAktualisieren(bool OhneKursDefault, bool Erzwingen);
    void initIsNurSteuer();
    // The booking currency's rate taken last and its date (0: none taken).
    double BuchungsKurs() const { return fKurs; }
    TDateTime BuchungsKursDatum() const { return fKursDatum; }
    QString WAEHCmp;
    bool isNurSteuer = false;
    bool isEUst = false;

private:
    double fKurs = 0;
    TDateTime fKursDatum;

    // ---- showing and closing, the trust cash book preset and the smaller commands
public:
    void FormShow() override;
    // Refused while a split is open or a correction runs.
    void FormCloseQuery(bool& canClose) override;
    // Presets date, document type and counter for a trust cash-book user (nothing otherwise).
    void InitTreuhandKassa();
    // Tells the profit or loss: the sum of the balance-sheet accounts' domestic balances.
    void miBilanzsummeClick();
    // Rebooks the voucher onto the configured vendor and document type, keeping the debit
    // side's VAT nation (only when it has one).
    void miAsiUmbuchungClick();
    QAction* miAsiUmbuchung = nullptr;
    QString ASIUmbBelegart;
    QString ASIUmbLieferant;
    TBaseKontoBewegung* HabenBewegung() const { return fHaben.get(); }
    TBaseKontoBewegung* SollBewegung() const { return fSoll.get(); }
    // Opens the removal of the user's entered vouchers by line range; refused while a voucher,
    // a split or a correction is being entered.
    void miBuchungszeilenLoeschenClick();
    QPushButton* nbExtras = nullptr;
    // "FS": the dialog takes the whole screen while it is checked.
    QCheckBox* cbFullScreen = nullptr;
    void cbFullScreenClick();
    QMenu* pmExtras = nullptr;
    QAction* miBilanzsumme = nullptr;
    QAction* miBuchungszeilenLoeschen = nullptr;
    bool TreuhandKassaUser = false;
    QString TreuhandKassaBelegart;
    QString TreuhandKassaBereich;
    QString TreuhandKassaBankkonten;
    bool TreuhandKassaBelegdatumFix = false;
    QString TreuhandKassaEAVorschlag;
    int TreuhandKassaFormularEIN = 1;
    int TreuhandKassaFormularAUS = 1;

private:
    void BefehleEinrichten();
    void TreuhandKassaLesen();
    // Fixes the field, or releases it when it is fixed (the focused one for the menu item).
    void FeldFixierenUmschalten(QWidget* w);

protected:
    // Tab and Shift+Tab pass the focus trap behind the last field: only Enter there saves.
    bool focusNextPrevChild(bool next) override;
    // ---- voucher fields: the highest document number and the menus' enabled items
public:
    // Proposes the highest document number of the type in the fiscal year, incremented (not
    // the last stored one as the counter does).
    void miBelegNummerClick();
    // Leaving the goods group: it shows the group's code, and its vendor posting account fills
    // a general-ledger debit side.
    void edWarengruppeExit();
    // The goods group of the field (0 for none or when the field is hidden).
    int32_t WarengruppeID() const;
    QLineEdit* edWarengruppe = nullptr;
    QLabel* lbWarengruppe = nullptr;
    // Removing entered lines is offered only for the user's own list.
    void pmExtrasPopup();
    QAction* miBelegNummer = nullptr;

private:
    void FelderEinrichten();
    // ---- the search window over the list, the selected voucher in the journal search and
    // the commands of windows that come later
public:
    // Brings the search window to the front, or opens it beside the "E&xtras" button.
    void miSuchenClick();
    // Shows the selected line's voucher as the journal search's result.
    void miinJournalsucheanzeigenClick();
    void miBuchungsdatenndernClick();
    void SpeichernKore1Click();
    QWidget* SuchenFenster() const { return fSuchenWin; }
    QAction* acSuchen = nullptr;
    QAction* miinJournalsucheanzeigen = nullptr;
    QAction* miBuchungsdatenndern = nullptr;
    QAction* SpeichernKore1 = nullptr;

private:
    void Befehle2Einrichten();
    QPointer<QWidget> fSuchenWin;
    // The external number the last voucher left in its field (a document for several vouchers).
    QString fExtBelegUebernommen;
    QPoint fLetztePosition;
    bool fLetztePositionGilt = false;
    QObject* fSuchListe = nullptr;
    // ---- journal list state
    void JournalListeEinrichten();
public:
    // "Export in &Tabelle": the capture journal, in the list's columns, into a new workbook.
    QAction* miExportInTabelle = nullptr;
    void miExportInTabelleClick();
    // "Spalteneditor...": the user's columns of the list, kept per user.
    QAction* miColumnEdit = nullptr;
    void miColumnEditClick();
    TListenSpalten* JournalSpalten() const { return fJournalSpalten; }
protected:
    void AddCustomizedListView() override;
private:
    TListenSpalten* fJournalSpalten = nullptr;  // owned by the form's list of customised lists
private:
    // Shades the rows from ab on, continuing the row above.
    void JournalSchattieren(int ab);
    // "&Buchungen korrigieren" and its button follow whether the list has a booking.
    void KorrekturFreigeben();
    // After a save: the rows behind the last one shown are added, the voucher's rows drawn anew;
    // false when the list must be read anew (it did not show the end, or the line stored is not
    // behind it).
    bool JournalAnhaengen(int32_t kopfID, int32_t zeileID);
    bool fListeAmEnde = false;
    // What a save leaves to the event loop, so that the command returns at once: the list's
    // cursor on its new end with the rows in view drawn, and the accounts' balances and notes.
    // Both follow as soon as the event loop runs again.
    bool fAnzeigenAufschieben = false;
    bool fJournalEndeNachholen = false;
    bool fKontoAnzeigenNachholen = false;
    void AnzeigenNachholen();
    void JournalZeileEintragen(QTreeWidgetItem* item, TJournalZeile& zeile);
    // Booking data changed from the list: rows and colours are decided anew.
    void JournalCachesLeeren();
    void BelegLaden(TJournalHeader& header, TJournalZeile& zeile, const QString& warengruppe);
    void KorrekturBeginnen();
    void KorrekturZahlBedSetzen(std::unique_ptr<TOPHeader> soll, std::unique_ptr<TOPHeader> haben);
    void KorrekturAnzahlungSetzen(bool anzahlung, TSteuerUndEAArt steuerUndEA);
    // The loaded correction's last steps: the archive document reset, the original date and numbers kept.
    void KorrekturGeladen();
    // The archive document of the voucher (its header's external number) counts as not booked again.
    void ArchivStatusZuruecksetzen();
    // The stored lines could not be taken back: the entry starts empty again.
    void KorrekturAbbrechen();
    // The amounts of a line taken back, in the entry kind it was typed in.
    void KorrekturBetraegeSetzen(TBetrageingabe art, const TbetragRec& netto, const TbetragRec& brutto);
    // Takes one line of a split voucher back: its movements go, the split reopens with the line's
    // values in the fields; a counter line on the main side, the main line (hauptZeile) against
    // the counter side.
    void SplitZeileKorrigieren(TJournalHeader& kopf, TJournalZeile& zeile,
                               const std::vector<std::unique_ptr<TJournalZeile>>& zeilen, bool gleicherBeleg,
                               bool hauptZeile, const std::vector<int32_t>& anlagen);
    // The fixed assets of the voucher a correction (of one line only) or a deletion detaches,
    // told about first; a deletion asks and a No ends it silently.
    std::vector<int32_t> AnlagegutZuordnungWarnung(bool loeschen, bool nurEineZeile, int32_t kopfID, int32_t zeileID);
    static void AnlagegueterLoesen(const std::vector<int32_t>& anlagen);
    // Document type and number of the automatic counter before a correction, back after it.
    QString FBelegzaehlerBelegartVorKorr;
    QString FBelegzaehlerBelegnummerVorKorr;
    void BelegzaehlerNachKorrektur();
    QHash<int32_t, bool> FJHExtIDColorCache;
    QHash<int32_t, QColor> FJZColorCache;
    // The rows drawn, by line id: their look until the data change from the list.
    QHash<int32_t, std::shared_ptr<QTreeWidgetItem>> FJournalZeilenCache;

    // ---- account fields: applying an account only when it changed, the trust cash book's
    // accounts, the document notes of an address and swapping debit and credit
public:
    // Per side, the account number the side's movement was last filled from.
    class TKontoBewInfo {
    public:
        QString LetzteEingegebeneKtoNr() const { return FLetzteEingegebeneKtoNr; }
        void Fill(const QString& ktonr) { FLetzteEingegebeneKtoNr = ktonr; }
        void Clear() { FLetzteEingegebeneKtoNr.clear(); }

    private:
        QString FLetzteEingegebeneKtoNr;
    };
    TKontoBewInfo SollKtoBewInfo;
    TKontoBewInfo HabenKtoBewInfo;
    // The account field's text when it was entered; "-" makes the next exit count as a change.
    QString EnterText;
    bool noCheckOVR = false;
    void edKontoEnter(QLineEdit* feld);
    // Fills the field's side from the account (only when a side's number changed since it was
    // filled); false without an account.
    bool adjKontoInfo(QLineEdit* ed, TKonto* k);
    // Whether a trust cash-book user may book the account (always without a trust area).
    bool TreuhandKontoErlaubt(TKonto& k);
    // Shows the document notes of an address, one after the other, over bereich.
    void NotizAnzeigen(int32_t adresseID, const QRect& bereich);
    void SollHabenTauschen();
    void nbChangeSollHabenClick();
    QPushButton* nbChangeSollHaben = nullptr;
    QAction* acSollHabenTauschen = nullptr;
    // The context menu's account lists for the focused account field: the browser restricted to
    // one kind of account (0 customers, 1 vendors, 2 general-ledger accounts).
    void miListClick(int kontoArtFilter);
    QAction* miListeDebitoren = nullptr;
    QAction* miListeKreditoren = nullptr;
    QAction* miListeSachkonten = nullptr;

    // ---- the external document number: the archive document a document type requires, its
    // choice and its display
    static bool IstBelegarchivZwingend(const TBelegart* art);
    // Colours the field and gives it a hint when the document type requires an archive document.
    void UpdateExtBelegnummerHint(const TBelegart* art);
    // The external number when split entry is switched: grey while on with an archive and no batch
    // running; off, the document type's colouring again.
    void ExtBelegnummerSplitFarbe(bool aus);
    void edExtBelegnummerSelect();
    // Leaving the empty field forward on a type that requires a document opens the choice.
    void edExtBelegnummerExit(Qt::FocusReason grund);
    void btShowBelegClick();
    // The document button stands while an archive is on; the field while an archive is on or the
    // client keeps external numbers without one.
    void ArchivFelderAnpassen();
    // The field is a stop of the entry order only with the document archive, outside a split, for a
    // type that files its documents there or with "Belegarchiv Eingabefeld immer anspringen".
    void ExtBelegnummerTabStop();
    // Fixed by the user (kept from line to line), apart from its tab stop by the type.
    bool ExtBelegnummerFixiert() const;
    void ExtBelegnummerFixieren(bool fixiert);
    QAction* miBelegarchiveingeabefeldimmeranspringen = nullptr;
    QLabel* lbExtBelegnummer = nullptr;
    // The light archive was switched on while the dialog is open.
    void ArchivLiteAktiviert();
    QAction* acExtBelegnummerSelect = nullptr;
    QPushButton* btShowBeleg = nullptr;
    // "im Belegarchiv anzeigen..." of the context menu: the document of the list's selected
    // voucher while the list has the focus, else the one of the external number.
    void Beleganzeigen1Click();
    QAction* Beleganzeigen1 = nullptr;
    // The context menu's archive items for the list, the document and the internal administration.
    void ArchivMenueAnpassen();
    void miMitArchivSynchronisierenClick();
    QAction* miArchivBelegInfo = nullptr;
    QAction* miMitArchivSynchronisieren = nullptr;
    static QColor FarbeBelegZwingend() { return QColor(255, 205, 155); }

    // ---- the account panels and the cost fixing (FBuchenDKontoAnzeige.cpp)
    // Balance, currency, information and budget of a side, after its movement changed.
    void dsKontoBewAfterRefresh(bool soll);
    void KontoAnzeigenAktualisieren();
    // The budget line of a general-ledger account for a budget display (0 none, 1 current,
    // 2 year, 3 rest, 4 rest of the year).
    static QString BudgetText(TKonto& k, int anzeige, TDateTime belegdatum);
    int BudgetAnzeige() const;
    void miKstKtrFixierenClick();
    void pmOptionsPopup();
    // Leaving a cost-fixing field: it shows the code of the record its text names, or nothing.
    void edKoreXChgExit(QLineEdit* feld);
    // The fixed cost centre and object follow the accounts' single full allocation.
    void FixierteKoreVorschlagen();
    // Runs the cost-accounting entry of a stored movement; cancelled, it raises.
    void KoreErfassen(TBaseKontoBewegung& kb, TBaseKontoBewegung* gegen);
    QLineEdit* edSSaldo = nullptr;
    QLineEdit* edHSaldo = nullptr;
    QLabel* lbSWaehrung = nullptr;
    QLabel* lbHWaehrung = nullptr;
    QLabel* lbSInfo = nullptr;
    QLabel* lbHInfo = nullptr;
    QLabel* lbSBudget = nullptr;
    QLabel* lbHBudget = nullptr;
    QAction* miKeinBudget = nullptr;
    QAction* miAktuellesBudget = nullptr;
    QAction* miJahresBudget = nullptr;
    QAction* miRestBudget = nullptr;
    QAction* miRestJahresBudget = nullptr;
    QWidget* pnKoreFix = nullptr;
    QLineEdit* edKstXChg = nullptr;
    QLineEdit* edKtrXChg = nullptr;
    QLineEdit* edProfitXChg = nullptr;
    QLineEdit* edZusatzfeld1 = nullptr;
    QLineEdit* edZusatzfeld2 = nullptr;
    QLabel* lbKstXChg = nullptr;
    QLabel* lbKtrXChg = nullptr;
    QLabel* lbProfitXChg = nullptr;
    QLabel* lbZusatzfeld1 = nullptr;
    QLabel* lbZusatzfeld2 = nullptr;
    QAction* miKstKtrFixieren = nullptr;
    QAction* mifixierteKstKtrZuruecksetzen = nullptr;
    QAction* mifixierteKstKtrAnspringen = nullptr;
    QAction* miKoreImmerAnzeigen = nullptr;
    QAction* miOeNBImmerAnzeigen = nullptr;
    QAction* miBilanzierungsoptionenausBelegartverwenden = nullptr;
    // Forces the cost-accounting entry open for the next save ("Speichern (+Kore)").
    bool drotzdemKore = false;
    // The cost movements of the line taken back for correction, the template of its new split.
    TBuchenHlpKoreSafe koreSafe;

    // ---- saved options, the demo client, the action bar and the smaller commands
    // (FBuchenDOptionen.cpp)
    // Reads (laden) or stores the options' check marks in the user's profile "Buchungserfassung".
    void OptionenUebertragen(bool laden);
    // The open client is the demo client of the installation (its folder FBDaten/999 or 999EA).
    bool IstDemoMandant() const;
    void FormClose(TCloseAction& action) override;
    void nbOptionsClick();
    // "&Journal anzeigen": the list shown or hidden, the window growing or shrinking by it.
    void cbJournalClick(bool an);
    int fJournalHoehe = 0;
    void miPrintClick();
    // Removes every line of the selected line's voucher with its split number (internal use).
    void miInSplitlscheninternClick();
    // The account groups in entry order: the personal side first when the option asks for it.
    void KontenReihenfolge();
    QAction* miPersonenkontozuerstanspringen = nullptr;
    QAction* miimmerBuchungenallerBenutzeranzeigen = nullptr;
    QAction* miInSplitlscheninternClick_ = nullptr;
    QAction* acBuchungszeilenloeschen = nullptr;
    QAction* acOptionen = nullptr;
    QAction* miPrint = nullptr;
    // Payment and collection proposals (F11, Shift+F11): enabled for a clearing document type or
    // "OP Erweitern".
    void VorschlagBefehleAnpassen();
    void miZahlungsVorschlagClick(QAction* befehl);
    QAction* miZahlungsVorschlag = nullptr;
    QAction* miEinziehungsVorschlag = nullptr;

    // ---- batch booking over the document archive (FBuchenDStapel.cpp)
    void nbStapelbuchenClick();
    // Switches batch booking (erzwingen: also when it already stands so).
    void SetStapelbuchen(bool aktiv, bool erzwingen);
    // The archive's next document of the batch into the external number; an empty batch ends.
    void StapelNaechsterBeleg();
    void nbSkipBelegClick();
    // Waits while the archive browser is still loading the document shown (about five seconds at most).
    void WarteAufBelegAnzeige();
    QAction* acStapelbuchen = nullptr;
    QAction* acStapelbuchenWeiter = nullptr;
    QLabel* lblStapelBelegart = nullptr;
    bool baStapelbuchenAktiv = false;
    QString baStapelbuchenBelegarten;
    QString baStapelbuchenOrigBelegarten;
    bool baStapelbuchenWorkflow = false;
    bool baStapelFirstTimeAfterStart = true;

    // ---- the account settings of the line (FBuchenDKontoEinst.cpp)
    // "&Konto-Einstellungen" (Ctrl+Alt+K): the settings dialog over copies of the line's two
    // movements and payment terms; true on OK, when the line took the results back.
    void miKontoEinstellungenClick();
    bool KontoEinstellungenZeigen(bool focusExt, bool canAutoClose, bool focusZahlRef, bool focusSoll);
    // Both movements have an account, or one has and the other field is empty.
    bool KontoEinstellungenMoeglich() const;
    // The payment terms the settings left for a side's open item; none while they were not opened
    // for the line (the item then takes its account's master data).
    TOPHeader* ZeilenOP(bool soll) const { return soll ? fSollOP.get() : fHabenOP.get(); }
    // The instalment agreement the settings left for a side (none without one).
    const TRatenMgrRec* ZeilenRaten(bool soll) const { return soll ? fSollRaten.get() : fHabenRaten.get(); }
    QAction* miKontoEinstellungen = nullptr;
    bool InitKtoOnNew = true;
    bool AnzahlungsRechnungBuchen = false;

    // ---- workflow booking documents and dropped document files (FBuchenDWorkflow.cpp)
    // One step of the workflow document: take the next one over (with a document handed in,
    // that one), report it booked, skipped or the batch stopped.
    void DoJSONWorkFlow(TJSONWorkFlowMode mode, std::unique_ptr<TZFlowBuchung> buchung = nullptr);
    // The document's next line into the general-ledger field (faktor -1: the amount is negated).
    void NaechsteVorlageZeile(int& faktor);
    void SetVorlageBetrag(bool netto, Currency betrag);
    // A file dropped on the dialog (with its contents when it came without a file of its own)
    // goes into the light archive and becomes the voucher's document.
    void BelegDateiUebernehmen(const QString& datei, const QByteArray& daten = QByteArray());
    // A document handed in before the dialog is shown: booked on show, then the dialog closes.
    void SetExtVorlage(std::unique_ptr<TZFlowBuchung> vorlage);
    // On show: the document handed in becomes the voucher.
    void ExtVorlageUebernehmen();
    TZFlowBuchung* Vorlage() const { return FVorlage.get(); }
    TJSONWorkFlowMode currJSONWorkFlowMode = jwfNothing;
    bool WorkFlowChangeBJ = false;
    bool kstFixTemporaer = false;
    bool CloseAfterOK = false;
    std::unique_ptr<TZFlowBuchung> FVorlage;
    std::unique_ptr<TZFlowBuchung> FExtVorlage;
    // The document file taken for the voucher while it waits for the save, which archives it
    // and gives back the number the header keeps.
    std::unique_ptr<TVOZeraMgrFileHLP> fVOZeraHLP;
    QString ExtBelegnummerZumSpeichern();
    // The light archive's document archived (and counted) for the voucher being saved.
    QString fLiteGezaehlt;
    // The next workflow document of a batch; none left ends the batch.
    void StapelNaechsterWorkflowBeleg();
    void WorkflowEinrichten();
    // The project of the line's open items, chosen before the save for a customer or vendor
    // whose area keeps its items by project; the clearing offer keeps to it.
    std::unique_ptr<TBaseProjekt> fProjekt;
    // "Projektauswahl" for an account (vorgabe: the project chosen last, of the same account):
    // false when cancelled. Unset, no project is chosen.
    using TProjektAuswahl = std::function<bool(TKonto& konto, const TBaseProjekt* vorgabe, std::unique_ptr<TBaseProjekt>& gewaehlt)>;
    static TProjektAuswahl& ProjektAuswahl();
    // Before the save: the project of each personal side that forms or extends an item.
    void ProjektWaehlen();
    // The chosen project's number for an item of the account (empty for another account).
    QString ProjektNummer(int32_t kontoID) const;
    // The document preview over the journal list: one page of the archive or the workflow
    // server, any other address closes it.
    void AdjustBelegPreview();
    void ShowBelegPreview();
    void HideBelegPreview();
    // Shows the page of the address in the preview (the wait panel until it is there).
    void BelegPreviewLaden(const QString& url);
    void VorschauOptionenAnpassen();
    void VorschauEinrichten();
    // The preview is on: the document archive is active and an option for it is checked.
    bool VorschauGewuenscht() const;
    // Leaving the external number: its document in the preview when the option asks for it.
    void ExtBelegnummerVorschau();
    QWidget* pnlBelegPreview = nullptr;
    class TBelegVorschauBrowser* wbPreview = nullptr;
    QPushButton* btnClosePreview = nullptr;
    QLabel* pnlWait = nullptr;
    QAction* miBelegvorschauanzeigen = nullptr;
    QAction* miBelegvorschauanzeigenWorklow = nullptr;
    QAction* acStapelbuchenReShow = nullptr;
    QString BaseUrl;

private:
    void StapelEinrichten();
    void OptionenEinrichten();
    // What the show handler prepares: the user's options, the cost panel, the demo warning and
    // the action bar.
    void AnzeigeVorbereiten();
    void KontoAnzeigeEinrichten();
    // Information lines of the account panels by side, account, counter account, document type
    // and VAT kind; emptied whenever an account field is left.
    QHash<QString, std::pair<QString, int32_t>> fKontoInfoCache;
    QList<QLineEdit*> fFixierbare;
    void BelegarchivEinrichten();
    bool AntiRekursExtBelegnummer = false;
    // The account search for a field's text (empty: the number chosen, none when cancelled or
    // while the search is not available, which the bookkeeper is told).
    QString KontoSuchen(QLineEdit* feld, const QString& text, int kontoArtFilter);
    // Sends the focus back to the field once the focus change under way is done.
    void FokusZurueck(QWidget* feld);
    void KontenEinrichten();
    // A beverage-tax revenue account on a beverage-tax document type is booked as a split: it
    // switches split entry on, and is refused inside an open split (false: the field was emptied).
    bool GetraenkesteuerSplit(QLineEdit* feld, TKonto& k);
    std::unique_ptr<TBuchenHlpZeile> fKontoStamm;
    void KontoEinstEinrichten();
    void UstSatzAusBewegungen();
    // The item's instalment configuration from the side's plan, counted for the item's invoices;
    // without a plan an existing configuration goes.
    void RatenplanSchreiben(TOPHeader& op, bool soll);
    // A customer's or vendor's side takes the instalments of the partner's payment terms (account
    // k) as its plan; none without, nor on a general-ledger side or one without account.
    void RatenAusStammdaten(bool soll, const TKonto* k);
    // The line's settings start anew with each line.
    void KontoEinstZuruecksetzen();
    // The settings of the line just stored, for a next line that keeps them ("Buchung
    // zurücksetzen" unchecked): each side that stays on its account takes them back.
    struct TKontoEinstBehalten {
        bool gemerkt = false;
        std::unique_ptr<TBaseKontoBewegung> soll, haben;
        std::unique_ptr<TOPHeader> sollOP, habenOP;
        std::unique_ptr<TRatenMgrRec> sollRaten, habenRaten;
        bool anzahlung = false;
        TSteuerUndEAArt steuerUndEA = TSteuerUndEAArt(0);
    };
    TKontoEinstBehalten KontoEinstMerken();
    void KontoEinstWiederherstellen(TKontoEinstBehalten& b);
    void AnzahlungAusBelegart();
    std::unique_ptr<TOPHeader> fSollOP, fHabenOP;
    // An item's date and value date, its terms from the account's master data (nurKond: the
    // terms only) and a workflow document's value date.
    void ZahlBedDatumSetzen(TOPHeader& op, TDateTime datum, bool nurKond);
    std::unique_ptr<TRatenMgrRec> fSollRaten, fHabenRaten;

    // ---- simple income/expense entry with one account, the lists of earlier and counter
    // bookings and the pick of an open item from an account field (FBuchenDEinAus.cpp,
    // FBuchenDListen.cpp)
public:
    // The simple group is shown: one account against the document type's ledger account.
    bool SimpleSichtbar() const;
    // "AUS" is checked.
    bool IstAusgabe() const;
    // The kind the voucher is entered in (strict: a correction does not keep its own kind),
    // whether the bookkeeper may switch it and whether it is an expense.
    void EinAusArtErmitteln(bool strict, TEinAusArt& art, bool& waehlbar, bool& ausgabe);
    // A new kind turns the sides round (negieren: the amounts too; in an open split only those).
    void EinAusArtAnwenden(TEinAusArt art, bool negieren);
    void EinAusArtZeigen(TEinAusArt art, bool waehlbar);
    // After the document type changed, and after a voucher was initialised or the simple account left.
    void EinAusArtNachBelegart();
    // Whether a change of the income/expense kind negates the amounts as well as swapping the sides.
    bool EinAusMitNegieren() const;
    void EinAusArtAktualisieren(bool negieren);
    // The simple group shows the side it stands for, and the counter side beside it.
    void SimpleAnzeigeAbgleichen();
    void edSimpleKontoExit();
    void rbEinAusClick(bool ertrag);
    QGroupBox* gbSimple = nullptr;
    QGroupBox* gbEinAus = nullptr;
    QLineEdit* edSimpleKonto = nullptr;
    QLineEdit* edSimpleSaldo = nullptr;
    QLabel* lbSimpleKurz = nullptr;
    QLabel* lbSimpleWaehrung = nullptr;
    QLabel* lbSimpleInfo = nullptr;
    QLabel* lbSimpleBudget = nullptr;
    QLabel* lbSimpleKurzBank = nullptr;
    class QRadioButton* rbErtrag = nullptr;
    class QRadioButton* rbAufwand = nullptr;
    QAction* miEinnahme = nullptr;
    QAction* miAusgabe = nullptr;
    bool AntirekursSimple = false;

    // The earlier bookings of the field's account, or the counter bookings of the other side's
    // account; a movement chosen gives its text and amount (and, for counter bookings, its
    // account). sender: the menu item, none for the automatic choice.
    void ListeBuchungen(QObject* sender, QWidget* control, bool soll, bool gegen);
    // After an account field was left: the counter bookings for the empty account field.
    void AutomGegenkontoAuswahl(QLineEdit* feld);
    // The movements of the counter bookings of an account (the newest first, 98 at most).
    static std::vector<int32_t> GegenBuchungen(int32_t gegenKontoID, TDateTime bis);
    QAction* miListeBuchungen = nullptr;
    QAction* miListeBuchungenSoll = nullptr;
    QAction* miListeBuchungenHaben = nullptr;
    QAction* miListeGegenBuchungen = nullptr;
    QAction* miListeGegenBuchungenSoll = nullptr;
    QAction* miListeGegenBuchungenHaben = nullptr;
    QAction* miautomAuswahlGegenkontobewegung = nullptr;

    // The open-item lists of an account field: 1 customers' items by number, 2 vendors', 3 the
    // items of the field's account; the item chosen gives the field its account and, once both
    // sides stand, the line its open amount.
    void miListOPClick(int modus);
    // Opens the open-item list for the field in the current mode; true when an item was chosen.
    bool OPAuswaehlen(QLineEdit* feld);
    // The plausibility check's part for a picked item: its open amount into the inputs.
    void GewaehltesOPUebernehmen();
    int KontoBelegnummernauswahl = -1;
    int32_t selectedOPH_ID = 0;
    bool selectedOPH_Soll = false;
    QDate selectedOPH_Belegdatum;
    QString selectedOPH_Belegart;
    int32_t buchOPH_ID = 0;
    QAction* miListeOPKunde = nullptr;
    QAction* miListeOPLieferant = nullptr;
    QAction* miListeOPNummern = nullptr;
    QAction* miListeOPKonto = nullptr;

private:
    void EinAusEinrichten();
    void ListenEinrichten();
    void SimpleGegenkontoSetzen();
    void SimpleFarbeSetzen();
    // The side an account field stands for: the simple field is the debit field for an expense.
    QLineEdit* SimpleSeite() const;

    // ---- the line's posting helpers, the delivery kind beside the gross amount, the settings
    // asked for before a save (FBuchenDZeilenHlp.cpp); quick account creation, the VAT-id check
    // status and the fixed-asset entry after a save (FBuchenDQuick.cpp)
public:
    // The line's posting helpers over the line as it stands: each side linked to the other, in an
    // open split both to the voucher's main movement.
    // mitLetztenInfos false keeps what the helpers last knew of the sides (a changed document
    // date is compared against it).
    TBuchenHlpZeile& GegenkontenVerknuepfen(bool mitLetztenInfos = true);
    // A side that took its account: the side's helper fills it from master data, the other side
    // follows its new counter account (a G/L side takes a personal account's country, VAT id and
    // delivery kind), and the helpers' warnings show.
    void KontoStammdatenAbgleichen(bool soll);
    // The helpers learn of a changed document date; a side whose VAT data changed with it takes
    // its account afresh. True when one did.
    bool BelegdatumAbgleichen();
    // Another document type: the helpers learn of it and both sides take their accounts afresh.
    void BelegartAbgleichen();
    // The rate, fixed-rate, with-VAT and net-entry flags as the helpers see the line's sides.
    void UstSatzAusHelfern();
    // The delivery kind of the line beside the gross amount.
    void BruttoInfoAnzeigen();
    // The payment-terms step of the save: the settings open when a side's data ask for them.
    // Short form (leaving an account field): only when a posting helper requires the settings.
    void ZahlungsbedingungenAbfragen(bool kurz = false);
    // Reset for each voucher; the settings shown once for it are not asked again.
    bool ZahlbedAbfragen = true;
    // "Kunden anlegen Quick...": a new account of the kind the focused account field expects.
    void miPersAnlegenQuickClick();
    // The kind of account the field expects by its side's account-kind filter (none: not an
    // account field).
    std::optional<TKontoart> QuickKontoart(QWidget* feld) const;
    QAction* miPersAnlegenQuick = nullptr;
    // What the VAT-id batch checker reports: its state (0 idle, 1 loading, 2 checking, 3 checked)
    // and, once checked, the first item's answer.
    struct TUIDNrCheckStand {
        int status = 0;
        QString fehler;
        bool gueltig = false;
        QString uidNummer;
        QString firmendaten;
        int namensTreffer = 0;
    };
    void UIDNrCheckStatusAnzeigen(const TUIDNrCheckStand& stand);
    QWidget* pnUIDCheck = nullptr;
    QLabel* lbUIDCheckStatus = nullptr;
    QLabel* lbUIDCheckErgebnis = nullptr;
    // After a voucher was stored: the fixed-asset entry for its asset accounts, and the assets a
    // discount of it refers to (also asked after vouchers posted elsewhere, e.g. from a statement).
    void AfaErfassung(TJournalHeader& kopf);
    static void SkontoVonAnlagegueternSuchen(TJournalHeader& kopf);
    // The account ids (each followed by ",") the fixed-asset entry is offered for.
    QString currKBAfaKontoFilter;
    // Where Enter into the amounts goes first when the fixed cost codes are to be typed for the
    // line (none: to the amount).
    QWidget* KoreFixSprungziel() const;

private:
    void QuickEinrichten();
    // The amount labels name the line typed in the home currency: the second one with a foreign
    // currency.
    void BetragLabelsZuordnen();
    std::unique_ptr<TBuchenHlpZeile> fBuchenHlp;
    std::unique_ptr<TBaseKontoBewegung> FHauptkontobewegung;
};

// Makes "Buchungserfassung..." of the main window open the dialog (called once at program start).
void BuchenDInstallieren();
