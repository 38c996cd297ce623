#pragma once
// One open item as it takes part in a settlement (or alone, as the data model's open-item
// computation): its sums recomputed from the stored movements (or the item's cached sums), the
// open amount, the movement counters, one line per booking process, and the payment and
// discount the settlement assigns to it. Inside a settlement of another account kind (offsetting)
// every amount is shown negated, so the engine always sees the sign of its own account.

#include "app/settlement/OPBerechnungJH.h"
#include "app/settlement/OPBerechnungSteuerZeile.h"
#include "app/settlement/OPBerechnungZeile.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TJournalHeader;
class TKontoBewegung;
class TOPAusgleichCache;
class TOPZusammenfuehrung;

// The cost movements of a discount line on a G/L account with cost accounting: split like the
// invoice movement it reduces (none: like the account's distribution). Installed by the program's
// start; unset, the discount carries no cost movements.
extern std::function<void(TBaseKontoBewegung& skonto, TBaseKontoBewegung* rechnung)> OPSkontoKoreBuchung;

class TOPBerechnungItem : public TBaseOPBerechnung {
public:
    TOPBerechnungItem();
    ~TOPBerechnungItem() override;

    // ---- the data model's computation interface
    TOPBewegung* LEntstehung() override;
    int32_t LAnzBewegungenEx() override;
    int32_t LAnzBewegungenAmEx() override;
    bool LNurInaktive() override { return FNurInaktive; }
    bool LNurVorschlaege() override { return FNurVorschlaege; }
    const TbetragRec* LSummeAusgleich() override { return sicht(FSummeAusgleich); }
    const TbetragRec* LSummeEntstehung() override { return sicht(FSummeEntstehung); }
    const TbetragRec* LSummeEntstehungAm() override { return sicht(FSummeEntstehungAm); }
    const TbetragRec* LSummeNachlaesse() override { return sicht(FSummeNachlaesse); }
    const TbetragRec* LSummeNachlaesseAm() override { return sicht(FSummeNachlaesseAm); }
    const TbetragRec* LSummeOffen() override { return sicht(FSummeOffen); }
    const TbetragRec* LSummeOffenAm() override { return sicht(FSummeOffenAm); }
    const TbetragRec* LSummeRechnungen() override { return sicht(FSummeRechnungen); }
    const TbetragRec* LSummeRechnungenAm() override { return sicht(FSummeRechnungenAm); }
    const TbetragRec* LSummeSkontoErlaubt() override;
    const TbetragRec* LSummeZahlungen() override { return sicht(FSummeZahlungen); }
    const TbetragRec* LSummeZahlungenAm() override { return sicht(FSummeZahlungenAm); }
    const TbetragRec* LVSummeAusgleich() override { return sicht(FVSummeAusgleich); }
    const TbetragRec* LVSummeEntstehung() override { return sicht(FVSummeEntstehung); }
    const TbetragRec* LVSummeNachlaesse() override { return sicht(FVSummeNachlaesse); }
    const TbetragRec* LVSummeOffen() override { return sicht(FVSummeOffen); }
    const TbetragRec* LVSummeRechnungen() override { return sicht(FVSummeRechnungen); }
    const TbetragRec* LVSummeZahlungen() override { return sicht(FVSummeZahlungen); }
    TDateTime LLetzteBewegungDatum() override { return FLetzteBewegungDatum; }
    QString LLetzteBewegungNummer() override { return FLetzteBewegungNummer; }
    TDateTime LErsteBewegungDatum() override { return FErsteBewegungDatum; }
    bool LZahlungenVorhanden() override { return FZahlungenVorhanden; }
    QString LTeilzahlungen_Betrag() override { return FTeilzahlungen_Betrag; }
    QString LTeilzahlungen_Datum() override { return FTeilzahlungen_Datum; }
    TOPBewListe* LOPBewListe_Druck() override { return &FOPBewListe_Druck; }
    void AssignCache(TBaseOPBerechnung* source) override;
    std::vector<int32_t> GetUsedOPHeaderIDList() override { return FUsedOPHeaderIDList; }
    double SkontoProzent_lfd(TDateTime datum) override;
    void StarteBerechnung(bool nurSummen, bool useCache) override;

    int32_t LAnzBewegungen() const { return FAnzBewegungen; }
    // Discountable share and VAT rate (a fraction) of the whole item, from its lines.
    double LMwstProzent() override { return FMwstProzent; }
    double LGesamtFaktor() const { return FGesamtFaktor; }
    void GesamtFaktorAddieren(double t) { FGesamtFaktor += t; }
    // The discount split built from the settlement's payment movement (a credit note settles).
    void ErstelleAufteilungLautGutschrift();
    int32_t LAnzBewegungenAm() const { return FAnzBewegungenAm; }

    // ---- in a settlement
    TOPZusammenfuehrung* LOPZusammenfuehrung() const { return FOPZusammenfuehrung; }
    void SOPZusammenfuehrung(TOPZusammenfuehrung* value) { FOPZusammenfuehrung = value; }
    // The engine's account is of another kind than the item's own account.
    bool LIstGegenverrechnung() const { return FIstGegenverrechnung; }
    bool LDetailsBerechnet() const { return FDetailsBerechnet; }
    bool LNeuerOP() const { return FNeuerOP; }
    void SNeuerOP(bool value) { FNeuerOP = value; }
    bool LFuerAutoAusgleich() const { return FFuerAutoAusgleich; }
    void SFuerAutoAusgleich(bool value) { FFuerAutoAusgleich = value; }
    bool LPlusSkonto() const { return FPlusSkonto; }
    bool ListVereinnahmt() const { return FistVereinnahmt; }
    bool ListAkontoZahlung() const { return FistAkontoZahlung; }
    bool LHatRatenKonfig() const { return FHatRatenKonfig; }
    // Whether the item's open sum is in another currency than the settlement's total.
    bool LIstFremdwaehrungsOP();
    // Gives payment and discount their home and euro amounts at the rate of the item's open sum
    // (nachEigenemOP) or of the settlement's total, and computes the exchange difference;
    // differences of a cent are absorbed into payment or discount.
    void BerechneZahlbetragUndKursDiff(bool nachEigenemOP);

    // Payment, discount and exchange difference assigned by the settlement (in the engine's
    // sign; valid until the next call of the same getter).
    const TbetragRec* LZahlbetrag() { return sicht(fZahlbetrag); }
    void SZahlbetrag(const TbetragRec* value) { setzen(fZahlbetrag, value); }
    const TbetragRec* LSkontoBetrag() { return sicht(fSkontoBetrag); }
    void SSkontoBetrag(const TbetragRec* value) { setzen(fSkontoBetrag, value); }
    const TbetragRec* LKursDiff() { return sicht(FKursDiff); }
    void SKursDiff(const TbetragRec* value) { setzen(FKursDiff, value); }
    // The open amount less what the settlement assigns while the item is selected.
    const TbetragRec* LAktSummeOffen();

    // ---- payment and discount proposal
    // The discount for a date: open sum x rate x share (grossed up unless added on top).
    const TbetragRec* Skonto_lfd(TDateTime Datum) override;
    // Proposals of mode 1 to 4 (another mode raises a range error), computed on first access.
    const TbetragRec* LVorschlagZahlung(int modus);
    const TbetragRec* LVorschlagSkonto(int modus);
    bool LVorschlagIstUeberzahlung(int modus);
    const TbetragRec* LNachherOffen(int modus);
    const TbetragRec* LNachherAufzuteilen(int modus);
    void VorschlagVerwerfen() { fIsVorschlagCached = false; }
    // Why the item may not be assigned to the settlement's main item (empty: it may).
    QString LZuweisungssperre1();
    QString LZuweisungssperre2();

    // Selection in the settlement's proposal: kept by the engine's selected list and remaining
    // amount; a new item that leaves the proposal leaves the engine too (and is freed).
    bool LInZahlungsvorschlag() const { return fInZahlungsvorschlag; }
    void SInZahlungsvorschlag(bool value);
    // Enters the proposal with payment, discount and exchange difference as they stand.
    void SInZahlungsvorschlagOhneUmrechnung(bool value);
    // A full calculation on demand with zero payment and discount; whether the whole item is
    // discountable. Nothing is done (true) when the details were computed already.
    bool BerechneDetails();

    // ---- open-item movements of the settlement (OPAusgleichBuchen.cpp)
    // Writes the movements of one settlement step on OPHeader in the caller's transaction:
    // payment, discount and exchange difference (negated when normal); the document data come
    // from SkontoKB's voucher, else ZahlungsKB's, else the item itself. The payment movement
    // (none when no payment was written) lands in Result_OPB; earlier movements (BetragOPAlt)
    // are reused, and an exchange difference is posted into the voucher of normal postings.
    void opsErstellen(TOPHeader& OPHeader, TKontoBewegung* ZahlungsKB, TKontoBewegung* SkontoKB,
        const TbetragRec* betrag, const TbetragRec* skonto, const TbetragRec* kursDiff, TKontoBewegung* rechnungsKB,
        bool normal, TOPBewegung* BetragOPAlt, std::unique_ptr<TOPBewegung>& Result_OPB);
    // Id of the last payment movement written for this item (0: none yet).
    int32_t LLezteOPBID() const { return LezteOPBID; }
    // Creates every posting of the item for its payment, discount and exchange difference in
    // one transaction (nested in the settlement's): a new item is stored, the discount's journal
    // lines written, then the open-item movements of the item and of the main item and its tax
    // postings. An item posted already shows the internal error and posts nothing.
    void ErstelleSkontoBuchung(bool immerMitVereinnahmt, TOPHeader* QuickUmbOPH);
    // The discount split with the accounts the discount goes to (built once): each row on its
    // own account or on the area's discount (overpayment) account as the area's settings say.
    const std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>>& LGesamtListe();
    bool LIstUeberzahlung() const { return fIstUeberzahlung; }
    // Posts an amount over the split rows into the item's chosen voucher: the personal side
    // (returned in PersKB) against one line per row; bucheSteuerUndEANr -1 posts a discount.
    void ErstelleSkontoBuchungLL(const TbetragRec* SkontoBetrag,
        const std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>>& liste, int bucheSteuerUndEANr,
        std::unique_ptr<TKontoBewegung>& PersKB);
    // Net and tax of a discount amount at the VAT percent by the row's posting type (cents).
    static void SkontoNettoSteuer(TItemSkontoBuchungsTyp typ, const TbetragRec& betrag, double prozent,
        bool mitSammelkonten, TbetragRec& netto, TbetragRec& steuer);
    bool LBereitsGebucht() const { return FBereitsGebucht; }
    // A run that posted the item failed and was taken back: the item is unposted again, its
    // prepared vouchers and a new item's header unstored (also in its reverse settlement).
    void BuchungZuruecknehmen();
    void SBereitsGebucht(bool value) { FBereitsGebucht = value; }

    // ---- reused movements, new items and their balancing posting
    // Earlier payment and discount movements the settlement takes over instead of writing new
    // ones (own copies; none frees them).
    TOPBewegung* LBetragOPAlt() const { return fBetragOPAlt.get(); }
    void SBetragOPAlt(TBaseOPBewegung* value);
    TOPBewegung* LSkontoOPAlt() const { return fSkontoOPAlt.get(); }
    void SSkontoOPAlt(TBaseOPBewegung* value);
    // A new item balanced against this account (charges, interest, differences) with its text
    // and side; none: the new item stands alone.
    TKonto* LNeuerOPAusgleichskonto() const { return FNeuerOPAusgleichskonto.get(); }
    void SNeuerOPAusgleichskonto(TBaseKonto* value);
    QString LNeuerOPAusgleichText() const { return FNeuerOPAusgleichText; }
    void SNeuerOPAusgleichText(const QString& value) { FNeuerOPAusgleichText = value; }
    bool LNeuerOPAusgleichSollBuchung() const { return FNeuerOPAusgleichSollBuchung; }
    void SNeuerOPAusgleichSollBuchung(bool value) { FNeuerOPAusgleichSollBuchung = value; }
    // Cost centre and profit centre of the item's discount and balancing postings (own copies).
    TBaseKostenstelle* LSkKostenstelle() const { return FSkKostenstelle.get(); }
    void SSkKostenstelle(TBaseKostenstelle* value);
    TBaseProfitcenter* LSkProfitcenter() const { return FSkProfitcenter.get(); }
    void SSkProfitcenter(TBaseProfitcenter* value);
    // A new item's amount (charges, interest): its open, invoice and origin sum (own sign).
    void NeuerOPBetragSetzen(const TbetragRec& betrag);
    // The settlement makes the item due at once after posting it.
    bool LSofortFaelligSetzten() const { return FSofortFaelligSetzten; }
    void SSofortFaelligSetzten(bool value) { FSofortFaelligSetzten = value; }

    // ---- on-account and cash-basis tax (OPBerechnungSteuer.cpp)
    // An on-account payment with its own VAT: rate (percent), collective account, return detail.
    bool ListMitAkonto() const { return FistMitAkonto; }
    void SistMitAkonto(bool value) { FistMitAkonto = value; }
    Currency LAkontoMwstProzent() const { return FAkontoMwstProzent; }
    void SAkontoMwstProzent(Currency value) { FAkontoMwstProzent = value; }
    TBaseMwstSammelkonto* LAkontoMwstSammelkonto() const { return fAkontoMwstSammelkonto.get(); }
    void SAkontoMwstSammelkonto(TBaseMwstSammelkonto* value);
    TBaseUVADetail* LAkontoUvaDetail() const { return fAkontoUVADetail.get(); }
    void SAkontoUvaDetail(TBaseUVADetail* value);
    // Exactly one of the item and the settlement's main item is an on-account payment (without
    // a main item: the item is one).
    bool ListMitAkontoAusgleich() const;
    int LAkontoZeilenCount() const { return int(fAkontoZeilen.size()); }
    const TOPBerechnungAkontoZeile& LAkontoZeile(int i) const { return *fAkontoZeilen.at(size_t(i)); }
    int LVereinnahmtZeilenCount() const { return int(fVereinnahmtZeilenListe.size()); }
    const TOPBerechnungVereinnahmtZeile& LVereinnahmtZeile(int i) const { return *fVereinnahmtZeilenListe.at(size_t(i)); }
    const TbetragRec* LAkontoUstBasisSumme() override { return sicht(FAkontoUstBasisSumme); }
    const TbetragRec* LAkontoUstSteuerSumme() override { return sicht(FAkontoUstSteuerSumme); }
    const TbetragRec* LVereinnahmtUstBasisSumme() override { return sicht(FVereinnahmtUstBasisSumme); }
    const TbetragRec* LVereinnahmtUstSteuerSumme() override { return sicht(FVereinnahmtUstSteuerSumme); }
    // Removes the journal line behind each cash-basis row (its credit movement's line).
    void LoescheVereinnahmtZeilenINTERN() override;
    // What is left of the on-account and cash-basis tax and base after the postings so far.
    const TbetragRec* LRestMwstBetragVereinnahmt() const { return fRestMwstBetragVereinnahmt.get(); }
    const TbetragRec* LRestBasisbetragVereinnahmt() const { return fRestBasisbetragVereinnahmt.get(); }
    // Cash-basis correction: a zero payment still posts the item's remaining cash-basis tax.
    bool LVereinnahmtKorrMode() const { return FVereinnahmtKorrMode; }
    void SVereinnahmtKorrMode(bool value) { FVereinnahmtKorrMode = value; }
    // Movements without account movement (taken over from the earlier program generation).
    bool LDosBewegungen() override { return FDosBewegungen; }
    // Gross total and its net part over the item's lines (full calculation).
    Currency LGesamtOPBetrag() const { return FGesamtOPBetrag; }

    // ---- postings of a settled item beyond the discount (OPAusgleichBuchenSteuer.cpp, ...Gegen.cpp)
    void ErstelleGegenverrechnung(TKontoBewegung* zahlungsKB, TKontoBewegung* skontoKB, const TbetragRec* skonto);
    void ErstelleAkontoSteuerBuchung();
    void ErstelleAkontoAusgleichBuchung();
    void ErstelleVereinnahmtBuchung();
    void ErstelleNeuerOPAusgleich();
    // The item posted from its own point of view: a settlement of its own with the item as main
    // item (built once, owned by the item).
    TOPZusammenfuehrung* ErstelleRueckZusammenfuehrung();
    void BucheRueckZusammenfuehrung();
    // Takes over the four chosen vouchers of quelle (with their VAT-return periods).
    void JHAuswahlUebernehmen(TOPBerechnungItem& quelle);
    // Adds a voucher entry and selects it for every role (periods already chosen).
    int JHAuswahlAlleRollen(TBaseJournalHeader& jh, TBaseKontoBewegung* kb, TUVA* uva);
    // The income/expense groups of the split rows by account (built once); their number.
    int FillGesamtListeFuerSteuerUndEA(bool alle = false);
    TOPBerechnungItemG2List& LGesamtListe2() { return fGesamtListe2; }
    Currency LGesamtListe2SummeGesamt() const { return fGesamtListe2SummeGesamt; }
    // Whether the discount and income/expense keep the invoice's accounts and cost accounting.
    bool KoreUndSachkontoVonRechnung();

    int LOPZeilenCount() const { return int(fOPZeileListe.size()); }
    const TOPBerechnungItemOPZeile& LOPZeilen(int index) const { return *fOPZeileListe.at(size_t(index)); }

    // ---- vouchers of the item's postings
    // Adds the voucher of a posted movement (once per voucher) and returns its index.
    int AddJHToJHList(TBaseJournalHeader* jh, TBaseKontoBewegung* entKtoBew);
    int LJHListCount() const { return int(fJHListe.size()); }
    TOPBerechnungJHItem* LJHListItem(int index) const { return fJHListe.at(size_t(index)).get(); }
    // Gives every voucher entry the VAT-return period of each role that has a tax office: the
    // first unprinted return from the voucher's month on in its fiscal year (the year's missing
    // months are created; all printed: the year's last). Without one the role stays empty.
    void FillSelectedJHUVA();
    // The voucher chosen per role (none without a choice).
    TOPBerechnungJHItem* LSelectedJH() const { return jhAuswahl(fSelectedJHItem); }
    TOPBerechnungJHItem* LSelectedJHAkonto() const { return jhAuswahl(fSelectedJHItemAkonto); }
    TOPBerechnungJHItem* LSelectedJHAkontoZahlung() const { return jhAuswahl(fSelectedJHItemAkontoZahlung); }
    TOPBerechnungJHItem* LSelectedJHVereinnahmt() const { return jhAuswahl(fSelectedJHItemVereinnahmt); }
    void SSelectedJH(int index) { fSelectedJHItem = index; }
    void SSelectedJHAkonto(int index) { fSelectedJHItemAkonto = index; }
    void SSelectedJHAkontoZahlung(int index) { fSelectedJHItemAkontoZahlung = index; }
    void SSelectedJHVereinnahmt(int index) { fSelectedJHItemVereinnahmt = index; }

    // True when the item's date lies outside the fiscal year of the settlement's document date
    // (no fiscal year counts as outside); always false without a settlement. Computed once.
    bool LAusserhalbBJ();

    // The next free booking-process number of the open-item movements (1 without any).
    static int32_t getNextOPBewFindIt();

    // Writes the item to the settlement log: "OPH - " with the item, its lines, "OPH - ENDE".
    void DebugPrint();

    // ---- rebooking chains
    // The movement through which this item stands for part of another one (own copy; none frees
    // it): the item then follows no chains itself when it is marked OhneUmgebucht.
    TOPBewegung* LUmbuchungs_OPB() const { return fUmbuchungs_OPB.get(); }
    void SUmbuchungs_OPB(TBaseOPBewegung* value);
    // Leaves out movements rebooked in from other items (and follows no chains).
    bool LOhneUmgebucht() const { return FOhneUmgebucht; }
    void SOhneUmgebucht(bool value) { FOhneUmgebucht = value; }

    // ---- open amount by instalments
    // The reference date of the instalments due (null: the settlement's document date).
    TDateTime LDatumFuerRateOffen() const { return FDatumFuerRateOffen; }
    void SDatumFuerRateOffen(TDateTime value) { FDatumFuerRateOffen = value; }
    // An instalment counts as due the tolerance days of the partner's dunning kind early.
    bool LMitToleranzFuerRateOffen() const { return FMitToleranzFuerRateOffen; }
    void SMitToleranzFuerRateOffen(bool value) { FMitToleranzFuerRateOffen = value; }
    // The due date the payments so far reach (posted, with proposals, up to the cut-off), and
    // the dunning level at the reference date (instalment-based open amount only).
    TDateTime LValutaRate() const { return FValutaRate; }
    TDateTime LVValutaRate() const { return FVValutaRate; }
    TDateTime LValutaRateAm() const { return FValutaRateAm; }
    int32_t LMahnstufeFuerRate() const { return FMahnstufeFuerRate; }

private:
    std::unique_ptr<TOPBewegung> fUmbuchungs_OPB;
    bool fMitUmgebucht_fuerDruck = false;
    // Merges the part of another item reached through a rebooking (eingebucht: umb is the
    // movement on the other item this one was rebooked from; else the rebooked copy there).
    void kettenAnteil(bool eingebucht, TOPBewegung& umb, bool nurSummen);
    // Under OhneUmbuchung/OhneUmgebucht: whether the movement still counts.
    bool zaehltOhneUmbuchung(TOPBewegung& b);
    void druckListeAufbauen();
    void rateOffenBerechnen();
    TDateTime FDatumFuerRateOffen, FValutaRate, FVValutaRate, FValutaRateAm;
    bool FMitToleranzFuerRateOffen = false;
    int32_t FMahnstufeFuerRate = 0;
    QString FTeilzahlungen_Betrag, FTeilzahlungen_Datum;
    TOPBewListe FOPBewListe_Druck;
    std::unique_ptr<TOPBewegung> fBetragOPAlt, fSkontoOPAlt;
    std::unique_ptr<TKonto> FNeuerOPAusgleichskonto;
    QString FNeuerOPAusgleichText;
    bool FNeuerOPAusgleichSollBuchung = false, FSofortFaelligSetzten = false;
    std::unique_ptr<TBaseKostenstelle> FSkKostenstelle;
    std::unique_ptr<TBaseProfitcenter> FSkProfitcenter;
    bool FistMitAkonto = false, FVereinnahmtKorrMode = false, FDosBewegungen = false;
    Currency FAkontoMwstProzent;
    std::unique_ptr<TBaseMwstSammelkonto> fAkontoMwstSammelkonto;
    std::unique_ptr<TBaseUVADetail> fAkontoUVADetail;
    std::vector<std::unique_ptr<TOPBerechnungAkontoZeile>> fAkontoZeilen;
    std::vector<std::unique_ptr<TOPBerechnungVereinnahmtZeile>> fVereinnahmtZeilenListe;
    std::unique_ptr<TbetragRec> FAkontoUstBasisSumme, FAkontoUstSteuerSumme, FVereinnahmtUstBasisSumme,
        FVereinnahmtUstSteuerSumme, fRestMwstBetrag, fRestBasisbetrag, fRestMwstBetragVereinnahmt,
        fRestBasisbetragVereinnahmt;
    std::vector<int32_t> FVereinnahmtKBListe;
    std::unique_ptr<TOPZusammenfuehrung> revZus;
    TOPBerechnungItemG2List fGesamtListe2;
    Currency fGesamtListe2SummeGesamt;
    bool fGesamtListe2Gebaut = false;
    int fKoreUndSachkontoVonRechnung = -1;
    // Tax rows of a full calculation.
    void akontoZeilenSammeln();
    void vereinnahmtZeilenSammeln(TOPBewegung& b);
    void vereinnahmtZeilenVonKB(int32_t kbID, bool eigeneZeile);
    void steuerZeilenZusammenfassen();
    // The voucher of a role: a prepared one is stored with the source text now.
    TJournalHeader& belegFuerRolle(TOPBerechnungJHItem& jh, const QString& quelle, TJournalHeader& kopf);
    // The open-item movements of the settled item and, with a main item, of the main item.
    void opBewegungenAusgleich(TKontoBewegung* zahlungsKB, TKontoBewegung* rechnungsKB, TKontoBewegung* skontoKB,
        const TbetragRec* skonto);
    bool FBereitsGebucht = false, fNeuGespeichert = false;
    bool fIstUeberzahlung = false, fGesamtListeGebaut = false;
    std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>> fGesamtListe;
    void ueberzahlungBestimmen();
    // The record in the engine's sign: the field itself, or a negated copy for an offsetting item.
    const TbetragRec* sicht(const std::unique_ptr<TbetragRec>& feld);
    void setzen(std::unique_ptr<TbetragRec>& feld, const TbetragRec* value);
    void neueBetraege();
    void bewegungZaehlen(TOPBewegung& b, bool mitAm);
    TOPBerechnungItemOPZeile& zeile(int32_t findIt);
    void skontierbarBerechnen(bool nurSummen);
    Currency opzFaktorAnteil(TOPBewegung& b);
    bool kontoartAnders();
    // The settlement's cache, or the item's own for one calculation when it stands alone.
    TOPAusgleichCache& cache();
    std::unique_ptr<TOPAusgleichCache> fEigenerCache;
    bool cacheVerwendbar(TOPHeader& oph) const;
    bool kopfGeaendert();
    void jhListeAufbauen();
    int jhEintrag(TBaseJournalHeader& jh, bool neu, bool vonHauptOP);
    TOPBerechnungJHItem* jhAuswahl(int index) const;
    std::vector<std::unique_ptr<TOPBerechnungJHItem>> fJHListe;
    int fSelectedJHItem = -1, fSelectedJHItemAkonto = -1, fSelectedJHItemAkontoZahlung = -1, fSelectedJHItemVereinnahmt = -1;

    TOPZusammenfuehrung* FOPZusammenfuehrung = nullptr;
    int32_t LezteOPBID = 0;
    const TWaehrungDaten* fWaehrung = nullptr;
    std::unique_ptr<TWaehrungDaten> fWaehrungKopie;

    std::unique_ptr<TbetragRec> FSummeRechnungen, FSummeZahlungen, FSummeNachlaesse, FSummeEntstehung, FSummeAusgleich,
        FSummeOffen, FSummeSkontoErlaubt;
    std::unique_ptr<TbetragRec> FSummeRechnungenAm, FSummeZahlungenAm, FSummeNachlaesseAm, FSummeEntstehungAm,
        FSummeOffenAm;
    std::unique_ptr<TbetragRec> FVSummeRechnungen, FVSummeZahlungen, FVSummeNachlaesse, FVSummeEntstehung,
        FVSummeAusgleich, FVSummeOffen;
    std::unique_ptr<TbetragRec> fZahlbetrag, fSkontoBetrag, FKursDiff, FAktSummeOffen;
    // The negated views handed out for an offsetting item, one per getter.
    std::vector<std::pair<const TbetragRec*, std::unique_ptr<TbetragRec>>> fSichten;

    int32_t FAnzBewegungen = 0, FAnzBewegungenAm = 0;
    bool FNurVorschlaege = true, FNurInaktive = true, FZahlungenVorhanden = false, FHatRatenKonfig = false;
    bool FDetailsBerechnet = false, FistAkontoZahlung = false, FistVereinnahmt = false, FIstGegenverrechnung = false;
    bool FPlusSkonto = false, FNeuerOP = false, FFuerAutoAusgleich = false, fInZahlungsvorschlag = false;
    bool FOhneUmbuchung = false, FOhneUmgebucht = false, fBerechnet = false;
    TDateTime FErsteBewegungDatum, FLetzteBewegungDatum;
    QString FLetzteBewegungNummer;
    std::vector<int32_t> FUsedOPHeaderIDList;
    std::vector<std::unique_ptr<TOPBerechnungItemOPZeile>> fOPZeileListe;
    std::unique_ptr<TOPBewegung> FEntstehung;
    bool EntstehungCached = false;
    int fIntAusserhalbBJ = 0;
    // Proposal state.
    void vorschlagBerechnen();
    std::unique_ptr<TbetragRec> betragAus(Currency primaer) const;
    Currency restMitEigenem();
    static int vorschlagIndex(int modus);
    std::unique_ptr<TbetragRec> fVorschlagZahlung[4], fVorschlagSkonto[4], fSkontoLfd, fNachherOffen, fNachherAufzuteilen;
    bool FVorschlagIstUeberzahlung[4] = {false, false, false, false};
    bool fIsVorschlagCached = false;
    double fSkontoLfdCache = 0;
    TDateTime fSkontoLfdCacheDate;
    bool fSkontoLfdCacheGueltig = false;
    double FMwstProzent = 0, FGesamtFaktor = 0;
    Currency FGesamtOPBetrag, FGesamtOPBetragNetto;
};
