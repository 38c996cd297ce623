#pragma once
// Payment runs (payment and collection proposals, dunning runs), their lines (one partner
// account, currency and bank connection each) and the lines' details (one open item each with
// the proposal movements made for it). Booking marks details, lines and the run; a booked line
// keeps a frozen copy of its bank connection and moves its line number to 1000 and up.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAdresseBank;
class TbetragRec;
class TDDEnum;
class THausbank;
class TKonto;
class TMBenutzer;
class TOPBewegung;
class TOPHeader;
class TWaehrung;
class TZahlungsverkehrZeile;
class TZahlungsZeileDetail;

// The payment-run line of an open-item movement whose proposal was switched: going inactive books
// the line once nothing of it is left to book, becoming a proposal again makes the line one. The
// run's id is added to laeufe (once).
void ZahllaufZeileNachVorschlagswechsel(TBaseOPBewegung& bewegung, bool inaktiv, std::vector<int32_t>& laeufe);
// The run after its lines' proposals were switched: its booked state and its sums follow them.
void ZahllaufNachVorschlagswechsel(int32_t laufID, bool inaktiv);

// Status changes of runs and lines (level 5) go to the message broadcaster the main program
// installs here; without one they are sent to nobody.
extern std::function<void(int32_t level, const QString& text)> ZahllaufLogMeldung;

class TZahlungsverkehr : public TBaseZahlungsverkehr {
    QK_OBJECT(TZahlungsverkehr, TBaseZahlungsverkehr, TRecordClassInfo)
public:
    // Booked when every line is booked (a run without lines too); returning lines restore the
    // status the run had before. Stores the run when its status changes.
    void CheckAlleGebucht();
    // The cached sums: cleared with loeschen; else recomputed from the lines when the stored
    // payment sum is 0 (result true), kept otherwise (false). The caller stores the run.
    bool RecalcSummen(bool loeschen);

    TDateTime LHFU_DatumZeit() const;
    void SHFU_DatumZeit(TDateTime value);

    // The lines of the run in line-id order; none without lines. The ordered variants walk the
    // run's lines over the line keys Konto, EB_IDX and Sortiert.
    TZahlungsverkehrZeile* LZahlungsverkehrZeilen();
    TZahlungsverkehrZeile* LZahlungsverkehrZeilen_Konto();
    TZahlungsverkehrZeile* LZahlungsverkehrZeilen_EB_IDX();
    TZahlungsverkehrZeile* LZahlungsverkehrZeilen_Sortiert();
    THausbank* LHausbank();
    TDDEnum* LStatus();
    TDDEnum* LZahlungsverkehrModus();
    TDDEnum* LZV_Zahlart();
    TDDEnum* LSortiert_Nach();
    TDDEnum* LUNDO_Status();
    void SHausbank(TBaseHausbank* value) { fHausbank_ID = value ? value->fID : 0; }

    QString IdText() override;
    void BeforeChange() override;
    bool BeforeRemove() override;
};

class TZahlungsverkehrZeile : public TBaseZahlungsverkehrZeile {
    QK_OBJECT(TZahlungsverkehrZeile, TBaseZahlungsverkehrZeile, TRecordClassInfo)
public:
    TZahlungsverkehrZeile();
    ~TZahlungsverkehrZeile() override;

    // Booked when every detail's payment movement is booked or inactive (a detail without
    // payment movement counts as inactive); booking freezes the bank connection, returning to
    // proposal restores it. Stores the line when its status changes.
    void CheckAlleGebucht();
    // Copies the current bank connection into the frozen fields (and the mandate data for
    // recurring SEPA collections); raises when its nation is not its bank's.
    void Update_AB_From_Aktuell();
    // Freezes the bank connection for good: copy, unlink, move the number to 1000 and up. The
    // caller stores the line.
    void FreezeAdresseBank();
    // Links the partner's bank connection with the frozen code again; raises when it is gone.
    void ReCreateAdresseBankAktuell();
    // A line number free in key Konto: below 1000 with dec (proposal lines), from 1000 up
    // without (frozen lines).
    void IncZeilennummer1000(bool dec);
    // Whether the frozen bank data still match the partner's connection with that code.
    bool VergleicheABmitAdresseBankAktuell();
    // The effective bank connection: a copy of the current one, else one built from the frozen
    // data (only a bank that exists is named); none for a dunning line without connection.
    // Owned by the line, rebuilt when the current connection changes.
    TAdresseBank* LAdresse_Bank();
    // The sort text by the run's sort order.
    void UpdateSortierung();
    // Dates the proposal movements of a line in proposal with datum (own transaction).
    void UpdateVorschlagOPDatum(TDateTime datum);

    // Sums over the details, each amount with the detail's sign; the "Buch" sums hold what is
    // still to be booked. Computed on first use, valid until the next read or write.
    // ohneRechnungUndOffen skips the invoice and open sums of the items (the run's own sums
    // need neither); asking for them later computes them.
    void CacheZeilenSummen(bool ohneRechnungUndOffen = false);
    void FreeCache();
    void CreateCache() { CacheZeilenSummen(false); }
    // The invoice and open sums of the items paid, with the detail's sign.
    TbetragRec* LSummeRechnungsBetragRec();
    TbetragRec* LSummeOffenBetragRec();
    // The primary parts of the payment, discount and special-payment sums.
    Currency LSummeBetrag();
    Currency LSummeSkonto();
    Currency LSummeSonderZ();
    // A copy of the first detail; none without details.
    TZahlungsZeileDetail* LErsteZeile();
    TbetragRec* LSummeBetragRec();
    TbetragRec* LSummeSkontoRec();
    TbetragRec* LSummeSonderZRec();
    TbetragRec* LSummeBuchBetragRec();
    TbetragRec* LSummeBuchSkontoRec();
    TbetragRec* LSummeBuchSonderZRec();
    Currency LSummeMahnbetrag();
    Currency LSummeMahnbetrag_Inl();
    // At least 1; an override other than 0 wins.
    int32_t LHoechsteMahnstufe();
    int32_t LDetailZeilenCount();
    void OverrideMahnstufeUndSprache(int32_t AMahnstufe, const QString& ASprache);
    // Default interest of a customer line in a dunning run from the dunning level on which the
    // customer's dunning kind charges it: the balance of the details day by day up to the run
    // date, at the kind's rate, rounded to cents; never negative. Cached until the next read.
    Currency LVerzugszinsen();
    // The dunning fee of the highest level (groups 1 to 9) of a customer's dunning kind, in the
    // line's currency at the buying rate, rounded to cents; 0 for other accounts and levels.
    Currency LMahnSpesen();

    // The dunning text of that kind for the line's language (an override wins): from the
    // customer's dunning kind at the highest level in a dunning run (the first customers' kind
    // for other accounts), from the customers' kind with code 1 at level 997 (payments) or 998
    // (collections) otherwise. Subject and PDF mail texts come as plain text, the rest as RTF.
    QString GetMahnText(TMahntextArt art);
    QString LKopfText() { return GetMahnText(maKopf); }
    QString LFussText() { return GetMahnText(maFuss); }
    QString LHTMLEMailText() { return GetMahnText(maEMailPDF); }
    // The RTF text of the customers' kind with code 1 at that level; empty when it has no plain text.
    QString GetBankeinzugsmitteilungText(TMahntextArt art, int32_t stufe);
    QString LBankeinzugsmitteilung_Kopftext() { return GetBankeinzugsmitteilungText(maKopf, 998); }
    QString LBankeinzugsmitteilung_Fusstext() { return GetBankeinzugsmitteilungText(maFuss, 998); }
    QString LUeberweisungsmitteilung_Kopftext() { return GetBankeinzugsmitteilungText(maKopf, 997); }
    QString LUeberweisungsmitteilung_Fusstext() { return GetBankeinzugsmitteilungText(maFuss, 997); }
    QString LSpezialtext() const { return QString(); }

    // The line's free text, kept in a record of its own written with the line.
    QByteArray LZahlZeileDaten_Text();
    void SZahlZeileDaten_Text(const QByteArray& text);
    void SaveZahlZeileDaten();
    void DeleteDaten();

    TZahlungsverkehr* LZahlungsverkehr();
    TKonto* LKonto();
    TWaehrung* LWaehrung();
    TWaehrung* LAbrechnungs_Waehrung();
    TAdresseBank* LAdresse_Bank_Aktuell();
    // The details in id order; none without details. The ordered variants walk them by due
    // date, and by project number and due date.
    TZahlungsZeileDetail* LZahlungsZeileDetails();
    TZahlungsZeileDetail* LZahlungsZeileDetails_ID();
    TZahlungsZeileDetail* LZahlungsZeileDetails_Faellig_Am_ID();
    TZahlungsZeileDetail* LZahlungsZeileDetails_OP_Projektnummer_Faellig_Am_ID();
    TDDEnum* LStatus();
    void SKonto(TBaseKonto* value) { fKonto_ID = value ? value->fID : 0; }
    void SZahlungsverkehr(TBaseZahlungsverkehr* value) { fZahlungsverkehr_ID = value ? value->fID : 0; }
    void SAdresse_Bank_Aktuell(TBaseAdresseBank* value) { fAdresse_Bank_ID = value ? value->fID : 0; }
    void SWaehrung(TBaseWaehrung* value) { fWaehrung_ID = value ? value->fID : 0; }

    QString IdText() override;
    bool Equals(TRecord* compRec) override;
    bool BeforeInsert() override;
    void BeforeChange() override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void AfterInsert(int16_t status) override;
    void AfterUpdate(int16_t status) override;
    void BeforeStateChange() override;

private:
    struct TZeilenSummen;
    std::unique_ptr<TZeilenSummen> fSummen;
    std::unique_ptr<TAdresseBank> FAdresseBankCALC;
    int32_t FAdresseBankCALCFuer = -1;
    int32_t FOverrideMahnstufe = 0;
    bool isCachedZinsen = false;
    Currency fZinsen;
    Currency BerechneVerzugszinsen();
    // The dunning kind of the line's customer; false for other accounts or without one.
    bool KundenMahnart(TBaseMahnart& mahnart);
    // The language code the line's texts are read in.
    QString MahnTextSprache();
    QString FOverrideSprache;
    bool FSaveZahlZeileDatenCached = false;
    QByteArray FZahlZeileDaten_Text;
    int32_t FDeleteZahlZeileDatenID = 0;
};

class TZahlungsZeileDetail : public TBaseZahlungsZeileDetail {
    QK_OBJECT(TZahlungsZeileDetail, TBaseZahlungsZeileDetail, TRecordClassInfo)
public:
    // The sign the line sums give the detail's amounts: -1 for a customer item in a payment run
    // and a vendor item in a collection or dunning run.
    int32_t Multiplikator();
    // The dunning amount in home currency: itself for an item in home currency, else at the
    // ratio of the item's origin (or open) sum, rounded to cents.
    Currency LMahnbetrag_Inl();
    // The instalments of the item open at the run date (tolerance days of the partner's dunning
    // kind), in the item's currency; none without item or instalment plan. Computed once per
    // state, owned by the detail.
    TbetragRec* CalcRateSummeAm();
    // Its primary part; 0 without instalments.
    Currency LSummeRaten();
    // Payment and then discount proposal to inactive (stopping at the first missing or inactive
    // one); the item's paid state follows. Own transaction.
    void SetZVVorschlaegeInaktiv();
    // Whether the payment can be split for contractor liability under the given national rule:
    // an unsplit payment of a vendor item whose invoice posts construction services
    // (recipient's tax) with the house tax office and the VAT nation both under that rule.
    bool GKKZahlungMoeglichEx(TLandesregel lr);
    bool GKKZahlungMoeglich() { return GKKZahlungMoeglichEx(lrOesterreich); }

    // Import of a payment: the amount first, then the discount, which writes the proposal
    // movements and the detail. Reading gives 0.
    Currency LImportBetrag() const { return Currency(); }
    void SImportBetrag(Currency value) { FImportBetrag = value; }
    Currency LImportSkonto() const { return Currency(); }
    void SImportSkonto(Currency value);

    TDateTime LGKKEdit_DatumUndZeit() const;
    void SGKKEdit_DatumUndZeit(TDateTime value);

    // Stores the item and copies its project number (none clears both).
    void SOP_Header(TBaseOPHeader* value);
    void SGKKEdit_MBenutzer(TBaseMBenutzer* value) { fGKKEdit_MBenutzer_ID = value ? value->fSBenutzer_ID : 0; }
    TZahlungsverkehrZeile* LZahlungsverkehrZeile();
    TDDEnum* LFaelligkeitsart();
    TOPHeader* LOP_Header();
    TOPBewegung* LOP_Bewegung();
    TOPBewegung* LOP_Bewegung_Skonto();
    TOPBewegung* LOP_Bewegung_KursD();
    TOPBewegung* LOP_Bewegung_SonderZ();
    TKonto* LSonderKonto();
    TZahlungsZeileDetail* LGKKOrigZVZD();
    // The details split from this one.
    TZahlungsZeileDetail* LGKKZahlungsZeileDetails();
    TMBenutzer* LGKKEdit_MBenutzer();

    void AfterRemove(int16_t status) override;
    void BeforeStateChange() override;

private:
    Currency FImportBetrag;
    std::unique_ptr<TbetragRec> fRateSummeAm;
    bool fRateSummeAmBerechnet = false;
};
