#pragma once
// The journal check and repair of the open client. The data model calls its class operations
// while a client opens (crashed bookings, locked booking activities); an instance runs the
// configurable check: whole-database checks, a walk over every journal entry with entry, line and
// movement checks, then the second list of whole-database checks. Every check takes mitKorr:
// false only reports (and writes nothing at all), true also repairs, writing only what differs.
// Findings go out as broadcast messages of class TJHMsg.

#include "app/services/HBBase.h"

#include "base/utils/Rtl.h"
#include "datamodel/posting/journalKorrekturService.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBaseBuchungsjahr;
class TJournalHeader;
class TJournalZeile;
class TKonto;
class TKontoBewegung;
class TOPHeader;

// The findings of a journal check: level 5 start and end notes, 7 the findings of one entry or of
// a whole-database check, 8 errors. Receivers treat a level above 6 as an error.
struct TJHMsg {
    static constexpr TBroadcastKlasse Klasse = TBroadcastKlasse::JournalPruefung;
    static void Send(int level, const QString& text) { TBroadcastMessage::QuickSend(Klasse, level, text); }
};

// A finding that ends its check (or its entry's checks) without ending the run.
QK_DECLARE_EXCEPTION(JHKorrException, Exception);

// n / d of raw amounts (four decimals) rounded half away from zero to the cent (d non-zero).
Currency AufCentRunden(__int128 n, __int128 d);

class TJournalKorrektur : public TJournalKorrekturService {
public:
    using TJournalPruefung = std::function<void(bool mitKorr)>;
    using TJournalHeaderPruefung = std::function<void(bool mitKorr, TJournalHeader& JH)>;
    using TJournalZeilePruefung = std::function<void(bool mitKorr, TJournalZeile& JZ)>;
    // False ends the movement checks of that movement.
    using TJournalKBPruefung = std::function<bool(bool mitKorr, TKontoBewegung& KB)>;

    TJournalKorrektur();
    ~TJournalKorrektur() override;
    TJournalKorrektur(const TJournalKorrektur&) = delete;
    TJournalKorrektur& operator=(const TJournalKorrektur&) = delete;

    // ---- the service operations of the data model
    void InitOnePersEBKonto(TBaseKonto* kto, TBaseBuchungsjahr* oneBJ, bool nurStammdaten) override;
    void CheckNeueSammelkonten(TBaseBereich* oneBereich) override;
    void BucheEbNichtNullBeiEuroumstellung() override;
    void DoDMandantConvert2(bool alle) override;
    void CheckForLockedTaetigkeit() override;
    // Removes what crashed runs left of bookings that never completed; a booking whose save had
    // committed (lines present, debit equal to credit) stays and is named in the protocol.
    QString LoescheCrashedBuchungen() override;

    // ---- the run
    // Data version before the conversion that started the run; -1 (the default) checks fully,
    // 0 is the selection used after imports.
    int32_t OldDBVersion() const { return fOldDBVersion; }
    void SetOldDBVersion(int32_t v) { fOldDBVersion = v; }
    void StartePruefen() { IntStartePruefung(false); }
    void StarteKorrektur() { IntStartePruefung(true); }

    void AddPruefung(TJournalPruefung p) { fPruefungen.push_back(std::move(p)); }
    void AddPruefung2(TJournalPruefung p) { fPruefungen2.push_back(std::move(p)); }
    void AddHeaderPruefung(TJournalHeaderPruefung p) { fHeaderPruefungen.push_back(std::move(p)); }
    void AddZeilenPruefung(TJournalZeilePruefung p) { fZeilenPruefungen.push_back(std::move(p)); }
    void AddKBPruefung(TJournalKBPruefung p) { fKBPruefungen.push_back(std::move(p)); }
    int PruefungCount() const { return int(fPruefungen.size()); }
    int Pruefung2Count() const { return int(fPruefungen2.size()); }
    int HeaderPruefungCount() const { return int(fHeaderPruefungen.size()); }
    int ZeilenPruefungCount() const { return int(fZeilenPruefungen.size()); }
    int KBPruefungCount() const { return int(fKBPruefungen.size()); }

    // currFehlerStr and value joined by one blank.
    void AddFehlerString(const QString& value);
    // Findings sent in the last run at levels above 6, for callers that need a count.
    int FehlerAnzahl() const { return fFehlerAnzahl; }

    // ---- the checks of the run (also callable on a fresh instance with mitKorr true)
    void PruefeOPBezahlt(bool mitKorr);
    void PruefeAdresseBankInOPHeader(bool mitKorr);
    void PruefeMwstSammelkontoSkontosperre(bool mitKorr);
    void SaldoJahrOhneKonto(bool mitKorr);
    void PruefeBewegungenOhneBeleg(bool mitKorr);
    void PruefePersEBKonten(bool mitKorr);
    void PruefeJahresSalden(bool mitKorr);
    void PruefeHeaderBelegart(bool mitKorr, TJournalHeader& JH);
    void PruefeHeaderSaldo(bool mitKorr, TJournalHeader& JH);
    void PruefeHeaderMwst(bool mitKorr, TJournalHeader& JH);
    void PruefeHeaderOhneBenutzer(bool mitKorr, TJournalHeader& JH);
    void PruefeHeaderInSpilttNeunummerierung(bool mitKorr, TJournalHeader& JH);
    // The VAT data of each line's G/L main movement against its tax movement, and the invalid
    // VAT and EU sales-list periods (101) of the entry's movements; both over the movements the
    // entry checks read once.
    void PruefeZeileMwstDetail(bool mitKorr, TJournalHeader& JH);
    void PruefeKBMwstPeriode(bool mitKorr, TJournalHeader& JH);
    // A customer's or vendor's main movement without tax office takes that of its contra
    // movement (the other side's main movement of its line).
    void PruefeKBHausf(bool mitKorr, TJournalHeader& JH);
    bool PruefeKBKore(bool mitKorr, TKontoBewegung& KB);

    // The split numbers of an entry's lines from their amounts (credit minus debit, 0 for a line
    // with main movements on both sides is marked complete): a group of split lines that adds up
    // to zero with a debit and a credit line shares one number; the next group continues after it.
    struct TJZItem {
        int64_t betrag = 0;
        bool split = false;
        bool soll = false;
        int32_t newNumber = 1;
    };
    static void SplitNummern(std::vector<TJZItem>& items);

    // The year balances against their months: one line per record whose turnover differs.
    static QString JahresSaldenBericht();
    // The same shown to the user (also when empty).
    static void JahresSaldenPruefen();
    // Every address's customer and vendor flags from its customer and vendor records that are
    // not deleted; an address is saved only when a flag changes. The number of addresses changed.
    static int IstKundeIstLieferantUdpate();

    // ---- VAT lines (MwstKorrektur.cpp). A repair never touches a movement whose VAT period lies
    // in a printed return (or whose EU sales-list period in a printed sales list): it is named.
    // A G/L main movement booked gross with a VAT kind gets its tax movement (makeMwst).
    void PruefeKBMwst(bool mitKorr, TJournalHeader& JH);
    static void makeMwst(TKontoBewegung& kb);
    // The VAT periods of an entry's movements agree with its main movement's.
    void PruefeHeaderMwstPeriode(bool mitKorr, TJournalHeader& JH);
    void PruefeHeaderMwstPeriodeBeiErwerb(bool mitKorr, TJournalHeader& JH);
    // The return of (office, period) is printed and not opened for a correction; office 0: any.
    static bool MwstPeriodeGedruckt(int32_t hausf, int32_t periode, bool zm = false);
    // 5 or 13 when the euro VAT amount is that rate of the euro net amount to the cent, dated
    // within the months the 5 % rate was in force; else 0.
    static int Mwst5und13Satz(TDateTime datum, Currency nettoEuro, Currency mwstEuro);
    // The menu routines; each returns the number of movements changed.
    static int Mwst5und13Prozent();
    static int Mwst_Nation_Fehlt_fuerZM();
    static int UVADetailOhneMwstBereichKorrigieren();
    static int USTUVAKontoGegenkontoKorr();
    // The customer and vendor sides booked gross of single-sided G/L postings of the year get
    // the VAT of the G/L side's rate, split off their gross amount.
    static int UmsatzlisteKorrigieren(TBaseBuchungsjahr& bj);
    // The customer movements on the VAT-return line "A" / output VAT / 50 dated from the year's
    // start on with delivery kind goods delivery become reverse charge; the number changed (none
    // without that line).
    static int AlleUE50AufRevCh(TBaseBuchungsjahr& bj);
    // With mitKorr every tax movement whose VAT amount is zero in all parts goes.
    void PruefeKBMwstMitNullBetrag(bool mitKorr);
    // The VAT a gross amount holds at a rate in percent, half away from zero to the cent.
    static Currency SteuerAusBrutto(Currency brutto, Currency satz);
    // The VAT data of every posting line dated from 1 January 2014 on: a tax movement on the
    // wrong VAT collective account, a VAT-return line that does not fit its movement's VAT kind
    // or country. mitLog names each finding; mitKorr repairs a side that has a contra movement.
    // The number of sides whose movements were written.
    static int UVA_V1_in_2014_pruefen(bool mitKorr, bool mitLog);

    // ---- account links and numbers (StammKorrektur.cpp); each returns the records changed.
    // Accounts for search rows and movements whose account is gone (a placeholder customer or
    // vendor "??n" for the n-th movement), every master's account with its number.
    static int KundeLieferantKontoKorrektur(bool mitLoeschen);
    // An account number upper-cased with every character but 0-9 and A-Z dropped.
    static QString SaubereKtonr(const QString& nr);
    // Movements and open items move to the account of the clean number of the same kind;
    // customers take their clean number when it is free, else they are listed and stay.
    static int DubioseKtonrBereinigen();

    // ---- cost accounting (KoreKorrektur.cpp)
    // The order numbers of the allocation sources 1, 2, 3 ... within each allocation step.
    void PruefeUmlageSortierung(bool mitKorr);
    // The cost month balances (of the current fiscal year only with aktBJ) cleared and replayed
    // from the cost movements other than budget bookings, all in one transaction; balances of
    // years outside 1900-2100 or without budget go. The number of movements replayed.
    static int KoreSaldoNeurechnen(bool aktBJ);
    // The budgets of the months overlapping the year cleared and replayed from its budget
    // bookings, in one transaction; the number of bookings replayed.
    static int KoreBudgetNeuNeurechnen(TBaseBuchungsjahr& bj);
    // Removes the cost entries dated before the first fiscal year; the number removed.
    static int KoreHaendischVorBJ1Loeschen();

    // ---- fixed assets (AfaKorrektur.cpp)
    // Every asset whose second depreciation category has no useful life while the first has
    // one gets the first's values and, year by year, its depreciation; one line per asset,
    // "A0 N0 " when only the first had an acquisition value, else "A1 N0 ", and its name.
    static QString AfaZweiteKategorieLeer();
    // The links of fixed assets to account movements and journal entries that no longer exist
    // are cleared; the number of assets changed.
    static int AnlagegutVerweiseBereinigen();
    // The list's file "afaKorr.txt" in the log folder, and writing the list into it (an
    // existing file is replaced; a failing write raises).
    static QString AfaKategorieDatei();
    static void AfaKategorieListeSchreiben(const QString& liste);
    // ---- opening balances
    // The personal opening-balance account (the collective account of the area, or the one the
    // year's first movement went to) of a customer's or vendor's year balances, in every year
    // from oneBJ on (none: all years); a missing home-currency record is inserted with zeros.
    // bereichSchreiben false: a customer or vendor without area is being written by the caller
    // right now; it is left to that write, the first area of its kind only names the account.
    static void PersEBKontoEinrichten(TKonto& kto, TBaseBuchungsjahr* oneBJ, bool nurStammdaten, bool bereichSchreiben = true);
    // The same for every customer and vendor account.
    static void InitPersEBKonto(TBaseBuchungsjahr* oneBJ, bool nurStammdaten);
    // Recomputes every opening balance (only from the year of the last journal entry on with
    // nurLetztesBJ), all of it in one transaction: a failure leaves every balance as it was.
    static void intEBNeuRechnen(bool nurLetztesBJ);
    void EBNeuRechnen(bool mitKorr);
    // An earliest fiscal year without dates hands its entries and user settings to the next
    // year and goes; without a next year it stays.
    static void loescheFirstNullBJ();
    // A customer's or vendor's main movement and its collective-account twin carry the same net
    // and VAT amounts and amount type; with mitKorr the twin is mended. Always true.
    bool PruefeKBSammelIstPersBetrag(bool mitKorr, TKontoBewegung& KB);
    // The same with the twin already found: mends it in its own transaction when it differs;
    // true when it was written.
    static bool SammelBetragAngleichen(TKontoBewegung& KB, TKontoBewegung& twin);

    // ---- open items
    // An open-item movement whose transfer link points at itself hands the link to its partner
    // among the next six movements (same second account movement, neither exchange difference
    // nor overpayment); without one it is only named in the log.
    static void OPUmbuchungIDgleichID();
    // An account movement whose open-item movements hold more than it brings (by over 1.00 in
    // euro) loses the open-item movements that are copies of another one.
    static void KontobewMitDoppeltemOP();
    // Paid items whose transfer chain reaches more than 20 items (or the one item given, whatever
    // its chain) lose the chain's links, its linked movements taking the chain's latest document
    // date. One line per chain repaired ("<account> <date> <items>"), shown to the user unless the
    // caller converts the client.
    static QString SucheExtremeOP(bool inDMandantConvert, TOPHeader* singleOPH);
    // Per customer and vendor account: an item's residual book or euro part booked as exchange
    // difference against its latest valid movement (with mitLoeschen first the automatic
    // exchange-difference lines linked to their open-item movement or removed, and afterwards
    // the open-item balance aligned with the account balance per currency). KBNichtAendern
    // books each difference together with its reversal.
    static void opKorrekturen(bool mitLoeschen, bool KBNichtAendern);
    // The same residuals of G/L open items; an item with nothing to book against loses its movements.
    static void opKorrekturenSachkonto();
    // The residual taken out of the item's latest exchange-difference movement and its line.
    static void opKorrekturenKursdiffNurUpdate();
    // The placeholders "99999" of the cost split completion, created on first need.
    struct TKorePlatzhalter {
        int32_t kostenart = 0, kostenstelle = 0, kostentraeger = 0;
    };
    // The cost split of a G/L account with cost accounting made complete: the objects its kind
    // needs on every split record, and the split adding up to 100.
    static void KoreAufteilungVervollstaendigen(int32_t sachkontoID, TKorePlatzhalter& p);
    // The checks of the run's second list (repair mode only).
    void PruefeOPSaldoIstKontoSaldo(bool mitKorr);
    void PruefeOPMitFalscherDosKursdiff(bool mitKorr);
    // A movement left to the automatic euro changeover is kept in its own currency from now on,
    // with its open item, open-item movements and cost movements converted into that currency.
    bool PruefeKBWaehrungAutoEuro(bool mitKorr, TKontoBewegung& KB);
    // Euro amounts of movements and open-item movements that were stored equal to their book
    // amounts get the book amount at the earliest buying rate (after conversions of old data).
    void PruefeEuroIstATS(bool mitKorr);

    // The document-archive check the main window stores at its creation.
    static void SetCheckBelegarchiv(std::function<void()> proc);
    static void CheckBelegarchiv();

protected:
    virtual void BeforePruefung(bool mitKorr);
    virtual void AfterPruefung(bool mitKorr);
    void IntStartePruefung(bool mitKorr);
    void IntStartePruefungHeader(bool mitKorr, TJournalHeader& JH);
    void IntStartePruefungZeile(bool mitKorr, TJournalZeile& JZ);
    bool IntStartePruefungKB(bool mitKorr, TKontoBewegung& KB);
    void IntPruefeHeaderMwstPeriode(bool mitKorr, TJournalHeader& JH, bool nurErwerb);
    // Step one of opKorrekturen for one account; the journal entry to remember, or none.
    static std::unique_ptr<TJournalHeader> autoKursdiffZeilenVerbinden(int32_t kontoID);

private:
    // Runs one whole-database check with the run's guards.
    void pruefungAusfuehren(const TJournalPruefung& p, bool mitKorr);
    // A finding of a whole-database check.
    void befund(const QString& text);
    // Takes back the levels a check opened, never the caller's.
    void eigeneTransaktionZurueck();

    std::vector<TJournalPruefung> fPruefungen;
    std::vector<TJournalHeaderPruefung> fHeaderPruefungen;
    std::vector<TJournalZeilePruefung> fZeilenPruefungen;
    std::vector<TJournalKBPruefung> fKBPruefungen;
    std::vector<TJournalPruefung> fPruefungen2;
    int32_t fOldDBVersion = -1;
    int64_t currProz = -1;
    QString currFehlerStr;
    int fFehlerAnzahl = 0;
    // The caller's transaction depth when the run started.
    int fAufrufTiefe = 0;
    // Entries the walk found without lines and movements, removed after the walk in repair mode.
    std::vector<int32_t> fLeereBelege;

    // What the entry checks read of an entry's account movements, read once per entry.
    struct TKBDaten {
        int32_t zeile = 0;
        bool soll = false;
        int typ = 0;
        int betragstyp = 0;
        Currency netto, nettoEuro, mwst, mwstEuro;
        // The account amount in the book currency and in euro.
        Currency kontoBetrag, kontoBetragEuro;
        bool sachkonto = false;
        int32_t id = 0;
        int32_t mwstBereich = 0, mwstArt = 0, uvaDetail = 0;
        int32_t mwstPeriode = 0, uidPeriode = 0;
        int32_t hausf = 0;
        double belegdatum = 0;
    };
    const std::vector<TKBDaten>& bewegungenDesBelegs(int32_t kopf);
    std::vector<TKBDaten> fBelegBewegungen;
    int32_t fBelegBewegungenVon = 0;
};

// The journal error search dialog's run: the full check, with repair when doKorr.
void JournalFehlersuche(bool doKorr);
