#pragma once
// The clearing dialog: one payment (or one main open item) distributed over the open items of its
// account, in full, in part, with discount or overpayment, with new items for what is left, and
// posted through the settlement engine when it closes with OK.

#include "base/forms/FBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TbetragRec;
class TBaseJournalHeader;
class TBaseProjekt;
class TBaseWaehrung;
class TKonto;
class TKontoBewegung;
class TOPBerechnungItem;
class TOPBerechnungJHItem;
class TOPHeader;
class TOPZusammenfuehrung;

class TfmOPAusgleich4;

// The payment dialog of the payment-run module for "Betrag ändern...": payment and discount are
// handed in and read back (true on OK). Unset while that module is not part of the program; the
// command then says so.
struct TOPAusgleichZahlenAnfrage {
    TOPBerechnungItem* item = nullptr;
    TbetragRec* betrag = nullptr;
    TbetragRec* skonto = nullptr;
    double betragFaktor = 1;
    bool skontoErlaubt = false;
    bool plusSkonto = false;
};
extern std::function<bool(TOPAusgleichZahlenAnfrage& anfrage)> OPAusgleichZahlenDialog;
// Opens an archived document by its barcode ("PPDokumentAnzeigen"); unset without an archive.
extern std::function<void(const QString& barcode)> OPAusgleichDokumentAnzeigen;
// Recomputes the totals of the open payment-run browses after stale proposals were handled.
extern std::function<void()> OPAusgleichZahllaeufeAktualisieren;

// The clearing offer for a stored movement of a booking line: for a customer or vendor account
// with open items, when the line settles (personenAusgleich), the dialog opens on the movement
// with the line's voucher. True when nothing was to be cleared or the dialog closed with OK.
// A general-ledger movement whose account keeps open items always opens it (signs shown negated).
// nurDieserOP (not 0) offers only that item; projekt restricts a customer or vendor whose area
// keeps open items by project to the items of that project.
bool OPAusgleichAnbieten(int32_t kontoBewegungID, TBaseJournalHeader& jh, bool personenAusgleich, int32_t nurDieserOP = 0,
                         TBaseProjekt* projekt = nullptr);
// The subsequent clearing of an item: the dialog opens on a settlement voucher of the item's
// account and currency dated datum, which is kept on OK and removed otherwise (also when the
// dialog fails). einrichten prepares the dialog before it opens. True on OK.
bool OPAusgleichMitAusgleichsbeleg(TOPHeader& oph, TDateTime datum, const std::function<void(TfmOPAusgleich4&)>& einrichten);
// The same for a whole account in a currency: no item preselected when auswahlOP is 0.
bool OPAusgleichKontoMitAusgleichsbeleg(TKonto& konto, TBaseWaehrung& waehrung, TDateTime datum, int32_t auswahlOP,
                                        const std::function<void(TfmOPAusgleich4&)>& einrichten);
// Whether the area of a customer or vendor account keeps its open items by project.
bool OPMitProjektverwaltung(TKonto& konto);
// The same offer for the general-ledger movements of the voucher's lines after zeileID (credit
// side first) that keep open items and have none yet; false at the first one not closed with OK.
bool OPAusgleichFolgezeilenAnbieten(TBaseJournalHeader& jh, int32_t zeileID);
// The same for every line of the voucher (a posted payment run's voucher).
bool OPAusgleichSachkontenAnbieten(TBaseJournalHeader& jh);

class TfmOPAusgleich4 : public TFormBase {
    Q_OBJECT
public:
    explicit TfmOPAusgleich4(QWidget* owner = nullptr);
    ~TfmOPAusgleich4() override;

    // ---- what the caller sets before ShowModal (the dialog keeps copies)
    TKontoBewegung* KontoBewegung() const { return fKontoBewegung.get(); }
    void SKontoBewegung(TKontoBewegung* value);
    TOPHeader* OPHeader() const { return fOPHeader.get(); }
    void SOPHeader(TOPHeader* value);
    int32_t NurDieserOP() const { return fNurDieserOP; }
    void SNurDieserOP(int32_t id);
    void SBuchungsJH(TBaseJournalHeader* value);
    TBaseProjekt* Projekt() const { return fProjekt.get(); }
    void SProjekt(TBaseProjekt* value);
    bool NichtBuchen = false;
    bool KeineZukuenftigenOP = false;
    double DispVorzeichen = 1.0;
    QString ZusatzInfo;
    int32_t Select_OPHeader_ID = 0;
    bool AddSelect_OPHeader = false;
    bool ClassicMode = false;
    bool BerechnenOnShow = true;
    // Whether a proposed number for a new item is acceptable (cmpKey: account, date, number).
    std::function<void(TfmOPAusgleich4* sender, const QString& cmpKey, bool& result)> OnValidateOPNummer;
    std::function<void(TfmOPAusgleich4* sender)> OnNachBerechnung;
    TOPZusammenfuehrung* OPZusammenfuehrung() const { return fOPZ.get(); }

    // ---- building
    void BerechneOPListe();
    // The first build and every "Alle OP's": texts, list, proposals of the selection.
    void Neuberechnen(bool mitListe);
    void NeuAnlageExt(TDateTime datum, const QString& belegart, const QString& nummer, const TbetragRec& betrag);

    // ---- row actions: kind 0 remove, 1..4 the proposals, 5 proposal 4, 6 the whole remaining
    // amount, -1 a percentage discount; toggle puts the item in or takes it out.
    void ZeileZahlen(int art, bool umschalten, double prozent = 0, bool sofortFaellig = false);
    void miGesamteREchnungohneSkontoClick() { ZeileZahlen(4, false); }
    void miGesamterOffenerBetragClick() { ZeileZahlen(6, false); }
    void miBetragAendernClick();
    void miNeuerOPClick(bool sachkonto);
    void nbAlleOPSClick();
    void nbAutoBuchungClick();
    void miBezahlteClick();
    void miDetailsClick();
    void miAlleDetailsClick();
    void miJournalheaderClick(int zweck, bool schnell);
    void miBelegarchivClick();
    void GegenVerrechnungGewaehlt();
    void MahnungUebernehmen(int brief, int variante);
    void Sortieren(bool nachNummer);

    // ---- completing (FOPAusgleich4Buchen.cpp)
    // The close button and F12.
    void nbCloseClick(bool vonF12);
    // Checks the last item put into the payment; false keeps the dialog open.
    bool LetzterOPPruefen();
    // The per-item hook: in applying mode the amounts are given and the item is paid.
    bool OPZahlen(TOPBerechnungItem* item, const TbetragRec* betrag, const TbetragRec* skonto, bool anwenden, bool& gefragt);
    void KlassischVorbereiten();
    bool ZahlungsvorschlaegePruefen();
    void AutoCloseCheck();
    void CloseCaptionSetzen();

    // ---- what the list shows
    QString ZellenText(TOPBerechnungItem* item, int spalte);
    TOPBerechnungItem* SelektiertesItem() const;
    // The item of the list's row i (0 for a row without one).
    TOPBerechnungItem* ZeilenItem(int i) const;
    QTreeWidgetItem* ZeileZu(TOPBerechnungItem* item) const;
    void ZeileAktualisieren(TOPBerechnungItem* item);
    void ListeFuellen();
    void VorschlaegeAnzeigen(bool erzwingen);
    void RestAnzeigen();

    QLabel* lbKonto = nullptr;
    QLabel* lbHauptOP = nullptr;
    QLabel* lbNochAufzuteilen = nullptr;
    QLineEdit* edNochAufzuteilen = nullptr;
    QLabel* lbWaehrung = nullptr;
    QLabel* lbQuick = nullptr;
    QLabel* lbBuchungstext = nullptr;
    QLabel* lbInfo = nullptr;
    QLineEdit* edVorschlag1 = nullptr;
    QLineEdit* edVorschlagSkonto1 = nullptr;
    QLineEdit* edOffen1 = nullptr;
    QLineEdit* edAufzuteilen1 = nullptr;
    QLineEdit* edVorschlag2 = nullptr;
    QLineEdit* edVorschlagSkonto2 = nullptr;
    QLineEdit* edOffen2 = nullptr;
    QLineEdit* edAufzuteilen2 = nullptr;
    QPushButton* nbZahlen2 = nullptr;
    QPushButton* sbStdZahlen3 = nullptr;
    QPushButton* sbOhneSkonto = nullptr;
    QPushButton* nbAlleOPS = nullptr;
    QPushButton* nbAutoBuchung = nullptr;
    QPushButton* nbSachkonto = nullptr;
    QPushButton* nbClose = nullptr;
    QCheckBox* cbAutoClose = nullptr;
    QRadioButton* rbNachDatum = nullptr;
    QRadioButton* rbNachNummer = nullptr;
    QLabel* lbGegenVerrechnung = nullptr;
    QLineEdit* edGegenVerrechnung = nullptr;
    QWidget* pnMahnInfo = nullptr;
    QTreeWidget* lvData = nullptr;
    QMenu* pmCommand = nullptr;
    QAction* miOK = nullptr;

    // The menu as it stands for the current selection (rebuilt like the popup).
    void MenueAufbauen();
    // "Alle OP's" shows every item, else only those the automatic computation marked.
    bool AlleAnzeigen() const { return fAlleAnzeigen; }

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool FormShortCut(QKeyEvent* key) override;
    bool PrivateMessage(TPrivateMessage* msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aufbauen();
    bool listeTaste(QKeyEvent* key);
    void autoKnopfSetzen();
    void alleKnopfSetzen();
    void mahnInfoAnzeigen();
    void zeileLoeschen(TOPBerechnungItem* item);
    // Applies payment and discount through the hook; false when it refused.
    bool anwenden(TOPBerechnungItem* item, const TbetragRec& betrag, const TbetragRec& skonto);
    void neuerOPHinzufuegen(TOPHeader& neu, const TbetragRec& betrag, bool sachkonto, TOPBerechnungItem* ersetzt,
                            const std::function<void(TOPBerechnungItem*)>& uebernehmen);
    QString freieNummerSuchen();
    void einstellungen(bool speichern);
    // The journal-header choice for an item: true with the chosen entry.
    bool journalHeaderWaehlen(TOPBerechnungItem* item, int zweck, bool schnell, int vorwahl);
    void alleZwecke(TOPBerechnungItem* item, int index);
    bool dosBewegungen(TOPBerechnungItem* item);

    std::unique_ptr<TOPZusammenfuehrung> fOPZ;
    std::unique_ptr<TKontoBewegung> fKontoBewegung;
    std::unique_ptr<TOPHeader> fOPHeader;
    std::unique_ptr<TBaseJournalHeader> fBuchungsJH;
    std::unique_ptr<TBaseProjekt> fProjekt;
    std::unique_ptr<TKonto> fGegenKonto;
    int32_t fNurDieserOP = 0;
    int32_t fMerkSelect = 0;
    QString FLetzteNeueOPNummer;
    int fBerechnenAktiv = 0;
    int32_t fAngezeigtID = -1;
    bool fListeGesperrt = false;
    bool fAlleAnzeigen = true;
};

// The amount in the account's currency for a home-currency payment: the home amount stays fixed,
// the rate follows the two amounts.
class TfmOPAusgleich4FW : public TFormBase {
    Q_OBJECT
public:
    explicit TfmOPAusgleich4FW(QWidget* owner = nullptr);
    ~TfmOPAusgleich4FW() override;
    // The home-currency amount and the proposal in the account's currency.
    void SetBetrag(const TbetragRec& betrag);
    std::unique_ptr<TbetragRec> GetBetrag() const;

    QLineEdit* edInland = nullptr;
    QLineEdit* edFremd = nullptr;
    QLineEdit* edKurs = nullptr;
    QLabel* lbWaehrung = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbAbbrechen = nullptr;
    void nbOKClick();

protected:
    void FormShow() override;
    bool FormShortCut(QKeyEvent* key) override;

private:
    void kursAusBetraegen();
    void fremdAusKurs();
    std::unique_ptr<TbetragRec> fBetrag;
};
