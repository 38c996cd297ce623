#pragma once
// Cash-basis documents: the splitter that keeps one amount as net, VAT and gross with its rate
// consistent whichever of them is set last, the document numbers from the document-type
// counters, and the document with its lines, line amounts, totals per rate and VAT rounding.

#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/RecordEx.h"
#include "datamodel/records/DMandantKlEAOP.h"

#include <QtCore/QByteArray>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

enum TBetragArt : uint8_t { baNetto = 0, baBrutto = 1, baMwst = 2, baMwstProzent = 3 };

// The four kinds of value, most recently entered first; always each kind exactly once.
using TEingabereihenfolge = std::array<TBetragArt, 4>;

class TNettoMwstMgr : public TPersistent {
    QK_OBJECT(TNettoMwstMgr, TPersistent, TClassInfo)

public:
    TNettoMwstMgr();

    // Takes stored values as they are (no recomputation), then checks the VAT amount.
    void Init(Currency Netto, Currency Mwst, Currency MwstProzent, bool bruttoFirst);
    void InitEingabereihenfolge(bool bruttoFirst);

    void SetNetto(Currency a);
    void SetBrutto(Currency a);
    void SetMwst(Currency a);
    void SetMwstProzent(Currency a);
    void SetMwstProzentFix(bool value) { FMwstProzentFix = value; }

    Currency GetNetto() const { return FNetto; }
    Currency GetMwst() const { return FMwst; }
    Currency GetMwstProzent() const { return FMwstProzent; }
    Currency GetBrutto() const { return FNetto + FMwst; }
    bool GetMwstProzentFix() const { return FMwstProzentFix; }
    bool GetMwstBetragFalsch() const { return FMwstBetragFalsch; }
    const TEingabereihenfolge& GetEingabereihenfolge() const { return FEingabereihenfolge; }
    // Raises EAssertionFailed unless every kind occurs exactly once.
    void SetEingabereihenfolge(const TEingabereihenfolge& value);

    // The most recently entered kind of the other pair ({net, gross} against {VAT, rate}).
    TBetragArt LetzteEingabe(TBetragArt art) const;
    void UpdateEingabereihenfolge(TBetragArt art);
    void BerechneMwstBetragFalsch();

private:
    Currency FNetto;
    Currency FMwst;
    Currency FMwstProzent;
    bool FMwstProzentFix = false;
    bool FMwstBetragFalsch = false;
    TEingabereihenfolge FEingabereihenfolge;
};

// Exact product (or quotient) stored with four decimals, halves to even, then to cents with
// halves away from zero: the rounding every cash-basis amount goes through.
Currency EARundeAufCent(__int128 numeratorRaw, __int128 denominatorRaw);


// The next number of a cash-basis document by the counter of its document type: invoices count
// in LetzteBelegnummer, every other kind in LetzteVorlageNr; a counter holding another type's
// Matchcode borrows that type's counter. With `save` the document's own number (unless "AUTO")
// is the result, and the counter owner keeps the higher of it and its counter. Counters that
// name each other in a circle raise EValidationViolation.
QString GetNextOPNummer(const TBaseEAOPHeader& beleg, bool save);

// The rate of a VAT-rate record as the tax office (the company's without one) applies it at a
// date: 0 in a year the office is not taxable, the rate of the same code in the office's
// country where that differs from the record's.
Currency MwstProzentLautHausfinanzamt(const TBaseMwstProzent* satz, int32_t Hausfinanzamt_ID, TDateTime datum);

// ---------------------------------------------------------------- cash-basis document in memory

class TBelegart;
class TBuchungsjahr;
class TJournalHeader;
class TKontoBewegung;
class TLieferartHlp;
class TKonto;
class TKostenstelle;
class TAdresse;
class TKostenart;
class TKostentraeger;
class TKoreZusatzfeld1;
class TKoreZusatzfeld2;
class TProfitcenter;
class TEAFormatierung;
class TKunde;
class TLieferant;
class TSachkonto;
class TSaldoJahr;
class TUVADetail;
class TEAOPHeaderEx;
struct TLieferartHlpInfo;
class TEAOPBewegungEx;

// One element of an exchange file: its name, its text and its child elements.
struct TEAXmlNode {
    QString name;
    QString text;
    std::vector<TEAXmlNode> kinder;
    // The first child of that name, or none.
    const TEAXmlNode* Kind(const QString& n) const;
};

class TBaseDruckOptionen;

// The extensions of the cash-basis model: master records they only read come from the model's
// record cache (none for id 0); the cache owns them.
class TEARecordEx : public TRecordEx {
    QK_OBJECT(TEARecordEx, TRecordEx, TClassInfo)

public:
    using TRecordEx::TRecordEx;

    // Whether the extension prints in a list with these options.
    virtual bool CanPrint(TBaseDruckOptionen* options)
    {
        Q_UNUSED(options);
        return true;
    }

    TBelegart* CachedBelegart(int32_t Belegart_ID, bool reload);
    TKonto* CachedKonto(int32_t Konto_ID, bool reload);
    // Customers and vendors by their address id.
    TKunde* CachedKunde(int32_t Kunde_ID, bool reload);
    TLieferant* CachedLieferant(int32_t Lieferant_ID, bool reload);
    TSachkonto* CachedSachkonto(int32_t Sachkonto_ID, bool reload);
    TSaldoJahr* CachedSaldoJahr(int32_t SaldoJahr_ID, bool reload);
    TUVADetail* CachedUVADetail(int32_t UVADetail_ID, bool reload);
    TKostenstelle* CachedKostenstelle(int32_t Kostenstelle_ID, bool reload);
    TBuchungsjahr* CachedBuchungsjahr(int32_t BuchungsJahr_ID, bool reload);
    TBuchungsjahr* CachedVorJahr(int32_t BuchungsJahr_ID, bool reload);
    TBuchungsjahr* CachedNaechstesJahr(int32_t BuchungsJahr_ID, bool reload);

    // ---- cost accounting, profit centres, addresses, formats (none for id 0)
    TAdresse* CachedAdresse(int32_t Adresse_ID, bool reload);
    TKostenart* CachedKostenart(int32_t Kostenart_ID, bool reload);
    TKostentraeger* CachedKostentraeger(int32_t Kostentraeger_ID, bool reload);
    TKoreZusatzfeld1* CachedKoreZusatzfeld1(int32_t KoreZusatzfeld1_ID, bool reload);
    TKoreZusatzfeld2* CachedKoreZusatzfeld2(int32_t KoreZusatzfeld2_ID, bool reload);
    TProfitcenter* CachedProfitcenter(int32_t Profitcenter_ID, bool reload);
    TEAFormatierung* CachedEAFormatierung(int32_t EAFormatierung_ID, bool reload);

    // ---- by code (case counts): the cached records, then the pre-cached ones; only with
    // `dbLookUp` is the table read, and the row found is kept in the cache.
    TKonto* CachedKontoByKtonr(const QString& Ktonr, bool dbLookUp);
    TKostenart* CachedKostenartByKoartCode(const QString& Code, bool dbLookUp);
    TKostenstelle* CachedKostenstelleByKstCode(const QString& Code, bool dbLookUp);
    TKostentraeger* CachedKostentraegerByKtrCode(const QString& Code, bool dbLookUp);
    TProfitcenter* CachedProfitcenterByCode(const QString& Code, bool dbLookUp);
    // For cost types, cost centres, cost objects, profit centres and accounts; none otherwise.
    TRecord* CachedByCode(const QString& code, bool dbLookUp, TRecordClass recordClass);
    // The records pre-cached for that class; none while the model has no cache for it.
    std::vector<std::unique_ptr<TRecord>>* AllePreCacheRecords(TRecordClass recordClass);
};

// The lines of a document; it owns them.
class TEAOPBewegungExList : public TRecordExList {
    QK_OBJECT(TEAOPBewegungExList, TRecordExList, TClassInfo)

public:
    explicit TEAOPBewegungExList(TEAOPHeaderEx* aParent);

    TEAOPHeaderEx* GetParentDoc() const { return FDoc; }
    TEAOPBewegungEx* GetItem(int i) const;
    TEAOPBewegungEx* GetItemAlive(int i) const;
    TEAOPBewegungEx* operator[](size_t i) const { return GetItem(int(i)); }
    size_t size() const { return size_t(Count()); }
    TEAOPBewegungEx* front() const { return GetItem(0); }
    // The first line (alive or not) of that position and kind, or none.
    TEAOPBewegungEx* GetItemByPosIndex(int32_t PosIndex, TEAOPBewegungArt art) const;
    TEAOPBewegungEx* GetItemByRefID(int32_t RefID) const;
    TRecordEx* CreateItem() override;

    class const_iterator {
    public:
        const_iterator(const TEAOPBewegungExList* l, int i) : FList(l), FIndex(i) { }
        TEAOPBewegungEx* operator*() const { return FList->GetItem(FIndex); }
        const_iterator& operator++() { ++FIndex; return *this; }
        bool operator!=(const const_iterator& o) const { return FIndex != o.FIndex; }
    private:
        const TEAOPBewegungExList* FList;
        int FIndex;
    };
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, Count() }; }

private:
    TEAOPHeaderEx* FDoc;
};

// One line of a cash-basis document: its record, its unit price in a splitter, and the line
// totals and booking amounts derived from them by the document's invoice and gross-entry modes.
class TEAOPBewegungEx : public TEARecordEx {
    QK_OBJECT(TEAOPBewegungEx, TEARecordEx, TClassInfo)

public:
    explicit TEAOPBewegungEx(TEAOPBewegungExList* aParent);
    ~TEAOPBewegungEx() override;

    TEAOPBewegung& GetRec() { return *Rec(); }
    const TEAOPBewegung& GetRec() const { return *Rec(); }
    TEAOPHeaderEx& GetParent() const { return *FParent; }
    TEAOPBewegungExList* GetParentLines() const;
    bool GetOPModus() const;
    // Set by payment handling; not read by the line itself.
    bool GetZVMode() const { return FZVMode; }
    void SetZVMode(bool value) { FZVMode = value; }

    TNettoMwstMgr& GetNettoMwstMgr() { return FNettoMwstMgr; }
    const TNettoMwstMgr& GetNettoMwstMgr() const { return FNettoMwstMgr; }
    void RestoreToNettoMwstMgr();
    void RestoreFromNettoMwstMgr();

    void SetNetto_Einzelpreis(Currency a);
    void SetMwst_Einzelpreis(Currency a);
    void SetMwstProzent(Currency a);
    // Ignored in takeover mode: taken-over gross prices are never recomputed.
    void SetBrutto_Einzelpreis(Currency a);

    Currency GetNetto_Einzelpreis() const { return FNettoMwstMgr.GetNetto(); }
    Currency GetMwst_Einzelpreis() const { return FNettoMwstMgr.GetMwst(); }
    Currency GetBrutto_Einzelpreis() const { return FNettoMwstMgr.GetBrutto(); }
    Currency GetMwstProzent() const { return FNettoMwstMgr.GetMwstProzent(); }
    bool GetMwstBetragFalsch() const { return FNettoMwstMgr.GetMwstBetragFalsch(); }

    Currency GetNetto_Gesamt() const;
    Currency GetMwst_Gesamt() const;
    Currency GetBrutto_Gesamt() const;
    Currency GetRechnungsRabatt() const;
    Currency GetNetto_Buchungsbetrag() const;
    Currency GetMwst_Buchungsbetrag() const;
    Currency GetBrutto_Buchungsbetrag() const;
    bool GetIstErwerb() const { return Rec()->fMitGegenUVADetail; }

    // Swaps positions with the next alive invoice line above (or below) and re-sorts the document.
    void Move(bool up);
    // Pushes alive lines sharing this line's position one by one downwards.
    void CheckDoublePosIndex();
    bool GetIstLetzerDatensatz() const;

    // ---- defaults from master data
    // Unit price, rate and price unit of the line's article at the rate its tax office applies.
    void GetPreisFromArtikel();
    // The article's descriptions (text) in the document's language.
    void GetBezeichnungFromArtikel();
    void GetTextFromArtikel();
    void GetDefaultZusatzTextAusArtikelstamm(bool always);
    void InitFromStammdaten();
    // The revenue or expense account of the goods group for the document's partner and VAT
    // country (its EU or third-country variant where it has one); 0 without goods group.
    int32_t GetDefaultSachkonto();
    void InitDefaultSachkonto();
    // Main account from the goods group, then the cost defaults of its G/L account.
    void InitToDefaultSachkonto();
    // ---- exchange file
    void AddDataToXMLNode(TEAXmlNode& w);
    // Reads the line's elements; the document's own are read before.
    void RestoreDataFromXMLNode(const TEAXmlNode& node);

    // The single cost assignment of the main account's G/L account; none with none or several.
    std::unique_ptr<TBaseSachkontoKst> GetSK();
    void GetDefaultKostenstelle();
    void GetDefaultKostentraeger();
    void GetDefaultKostenart();
    void GetDefaultProfitcenter();
    // The line posts on the G/L account of the document's tax office (the VAT payable).
    bool GetIstZahllastbuchung();

    // ---- VAT classification
    // The main account's G/L account carries VAT and the document's tax office is taxable in
    // the line's year.
    bool GetLieferartErlaubt();
    // The VAT-return line of the line's (else the document's) delivery type for the account's
    // VAT kind, as the line's own copy, with the delivery type's information in info; none
    // without such a line.
    TUVADetail* GetLieferartHlpInfo(TLieferartHlpInfo& info);
    TUVADetail* GetUVADetail();
    // A delivery type is allowed and its VAT-return line is not a tax-free or non-deductible one.
    bool GetMwstErlaubt();
    // An input-VAT line of import VAT.
    bool GetIstEUstbuchung();
    // Whether the recipient owes the VAT (counter VAT-return line); with updateBruttoToNetto a
    // change keeps the amount the user sees: the former gross becomes the net and back.
    void InitLieferart(bool updateBruttoToNetto);
    virtual void UVADetailChanged();
    // After the document moved to a tax office of another country (Nation_Code the former
    // office's): the rate that office applies to the line's article, goods group or rate.
    void UpdateMwstProzentHF(const QString& Nation_Code);
    // The date the line's VAT is due: the document date (import VAT 21 days later), moved for
    // invoices to the end of the first VAT-return period not yet printed.
    void UVAEntrNaechsteOffene();
    // The correction account 9989, created when missing; the line keeps it.
    TSachkonto* Kto9989();

    // In invoice print only invoice lines print.
    bool CanPrint(TBaseDruckOptionen* options) override;
    // Same booking attributes: main account, rate, effective delivery type, cost centre, and
    // whether unit VAT and unit net are zero.
    bool Equals(const TEAOPBewegungEx& other) const;
    // The booking group of the last GrpAll (0: not booked on a G/L account).
    int GetGrp() const { return FGrp; }
    void SetGrp(int value) { FGrp = value; }

    Currency GetNetto_Zwischensumme() const;
    Currency GetMwst_Zwischensumme() const;
    Currency GetBrutto_Zwischensumme() const { return GetNetto_Zwischensumme() + GetMwst_Zwischensumme(); }

    // A discount line's share of the invoice's VAT, by its gross (four decimals); 0 for other
    // lines and for an invoice without gross sum.
    Currency GetSkonto_Mwst() const;
    // The same over the goods-receipt lines (goods group other than 998, with main account).
    Currency GetSkonto_Mwst_WEB() const;
    // Of an invoice line: the dates ("dd.mm.yyyy") or numbers of the document's payments, one a
    // line; empty for other lines.
    QString GetBezahlt_Am() const;
    QString GetBezahlt_Nummer() const;
    // The additional text printed: the line's own, or its article's (read once per document).
    QString GetZusatztext_Druck();
    QString GetZusatztext_Druck_Unf();
    // The main account is a G/L account that takes part in cost accounting.
    bool GetKoreErlaubt() const;

    void RestoreSnapshot(int n) override;

    // ---- the line as it was at load (or at the last save): the saving forms compare against it
    // A copy of the document's account (none frees the copy).
    void SetOrigKonto(const TKonto* konto);
    TKonto* GetOrigKonto() const { return FOrigKonto.get(); }
    Currency GetOrigNetto_Buchungsbetrag() const { return FOrigNetto_Buchungsbetrag; }
    Currency GetOrigMwst_Buchungsbetrag() const { return FOrigMwst_Buchungsbetrag; }
    TEAOPBewegungArt GetOrigEAOPBewegungArt_NR() const { return FOrigEAOPBewegungArt_Nr; }
    void SetOrigEAOPBewegungArt_NR(TEAOPBewegungArt value) { FOrigEAOPBewegungArt_Nr = value; }
    bool GetOrigWasErwerb() const { return FOrigWasErwerb; }
    void SetOrigWasErwerb(bool value) { FOrigWasErwerb = value; }
    void UpdateOrigBetraege();
    // The fiscal year that contains the line's date.
    void UpdateBuchungsjahr();
    // The line's copy of the document's data; invoice and discount lines also their
    // goods-receipt-book number.
    void UpdateDenormalisierung();

protected:
    std::unique_ptr<TRecord> CreateRecord() override { return std::make_unique<TEAOPBewegung>(); }
    void AfterNew() override;
    void UpdateOrigRec() override;
    void AfterLoad() override;
    void BeforeSave(bool flag) override;
    void ValidateSingleRecord() override;
    void NachStandWiederhergestellt() override;

private:
    friend class TEAOPHeaderEx;
    TEAOPBewegung* Rec() const { return static_cast<TEAOPBewegung*>(const_cast<TEAOPBewegungEx*>(this)->GetRecord()); }
    TEAOPBewegungArt Art() const { return Rec()->LEAOPBewegungArt_Nr(); }
    // Menge × unit price / PreisPro × (1 − Rabatt / 100), to cents; 0 without a price unit.
    Currency MengeMalPreis(Currency einzelpreis) const;

    TEAOPHeaderEx* FParent;
    TNettoMwstMgr FNettoMwstMgr;
    int FGrp = 0;
    std::unique_ptr<TUVADetail> tmpUVADetail;
    std::unique_ptr<TSachkonto> FKto9989;
    Currency FNetto_Zwischensumme;
    Currency FMwst_Zwischensumme;
    // What the line adds to its rate's total before rounding differences, as the document's last
    // full count left it: a keystroke on one line replaces only that line's share.
    struct TSummenAnteil {
        bool zaehlt = false;
        Currency prozent;
        Currency netto;
        Currency mwst;
    };
    TSummenAnteil SummenAnteil() const;
    TSummenAnteil FAnteil;
    // The line totals of its last inputs: every count over the document reads them again, a
    // keystroke changes one line.
    struct TWerte {
        std::array<int64_t, 8> eingaben {};
        int eingabeArt = -1;
        Currency nettoGesamt;
        Currency mwstGesamt;
        Currency bruttoGesamt;
        Currency rabatt;
    };
    const TWerte& Werte() const;
    mutable TWerte FWerte;
    bool FZVMode = false;
    std::unique_ptr<TKonto> FOrigKonto;
    Currency FOrigNetto_Buchungsbetrag;
    Currency FOrigMwst_Buchungsbetrag;
    TEAOPBewegungArt FOrigEAOPBewegungArt_Nr = oaRechnung;
    bool FOrigWasErwerb = false;
};

// One total per VAT rate of a document's invoice lines.
class TEAOPHeaderExSumme {
public:
    Currency MwstProzent;
    Currency Netto;
    Currency Mwst;
    Currency Brutto() const { return Netto + Mwst; }
};

// A cash-basis document with its lines and its totals per VAT rate.
class TEAOPHeaderEx : public TEARecordEx {
    QK_OBJECT(TEAOPHeaderEx, TEARecordEx, TClassInfo)

public:
    // Without a parent list the document stands alone (the usual case).
    explicit TEAOPHeaderEx(TRecordExList* aParent = nullptr);
    ~TEAOPHeaderEx() override;

    TEAOPHeader& GetRec() { return *Rec(); }
    const TEAOPHeader& GetRec() const { return *Rec(); }
    // The lines in list order, removed ones included.
    TEAOPBewegungExList& GetEAOPBewegungen() const { return *FEAOPBewegungen; }
    const std::vector<TEAOPHeaderExSumme>& GetSummenList() const { return FSummenList; }
    // A new line at the end of the list; the document owns it.
    TEAOPBewegungEx& AddBewegung();

    bool GetIstRechnung() const { return FIstRechnung; }
    // The additional text of an article, read once per document.
    QString ArtikelZusatzText(int32_t artikelID);
    void SetIstRechnung(bool value) { FIstRechnung = value; }
    bool GetUebernahmeModus() const { return FUebernahmeModus; }
    void SetUebernahmeModus(bool value) { FUebernahmeModus = value; }
    bool GetVorschlaegeInSummen() const { return FVorschlaegeInSummen; }
    void SetVorschlaegeInSummen(bool value) { FVorschlaegeInSummen = value; }
    bool GetBruttoRechnung() const { return Rec()->fBruttoRechnung; }
    // Open-item mode of the document's payment lines (on by default).
    bool GetOPModus() const { return FOPModus; }
    void SetOPModus(bool value) { FOPModus = value; }
    // Carried for the invoice forms.
    bool GetIgnoreAutoZahlungsJournalHeader() const { return FIgnoreAutoZahlungsJournalHeader; }
    void SetIgnoreAutoZahlungsJournalHeader(bool value) { FIgnoreAutoZahlungsJournalHeader = value; }
    // Documents are never paid automatically here.
    bool GetIstMitAutoZahlung() const { return false; }
    TBelegart* GetBelegart() { return CachedBelegart(Rec()->fBelegart_ID, false); }
    QString GetBuchungstext() const { return Rec()->LBuchungstext(); }
    // Share of the goods-receipt lines in the invoice's gross (percent, four decimals).
    Currency GetWEBAnteil() const;
    // Every alive line keeps or gets its goods-receipt-book number only where the rule allows it.
    void CheckForUnwantedWEB();

    // Net (mitNetto) and VAT (mitMwst; not of acquisition lines together with their net) booking
    // amounts of the alive lines of the given kinds.
    // With nurSkontierbar lines on a G/L account barred from discount (Skontosperre) are left out.
    Currency GetSumme(std::initializer_list<TEAOPBewegungArt> arten, bool mitNetto, bool mitMwst,
        bool nurSkontierbar = false) const;
    Currency GetRechnungssumme_Brutto() const;
    Currency GetRechnungssumme_Skontierbar() const;
    Currency GetRechnungssumme_Netto() const;
    Currency GetRechnungssumme_Mwst() const;
    Currency GetZahlungssumme() const;
    Currency GetSkontosumme() const;
    Currency GetZahlungssumme_Nur_Vorschlaege() const;
    Currency GetSkontosumme_Nur_Vorschlaege() const;
    Currency GetAusgleichssumme() const;
    Currency GetGesamtsumme() const;
    Currency GetRechnungssumme_Rabatt() const;
    Currency GetRechnungssumme_Warenwert() const;

    // Mode 0: the next position of invoice lines; 1: of payment, discount, transfer and
    // proposal lines; 2: their highest position (0 without any).
    int32_t NextPosIndex(int mode) const;
    // By kind (invoice, payment, discount, the rest), then by position.
    void ReSort();
    void ReNummerieren();
    void UpdateRechnungsPosIndex();
    // Invoice lines that are no text lines and lack a main account or, in invoice mode, their
    // article (customer documents) or goods group (the others).
    int GetAnzLeereZeilen() const;
    void LoescheLeereZeilen();
    void ConvertToGutschrift();
    TEAOPBewegungEx* GetEinleitungstext() const;
    TEAOPBewegungEx* GetSchlusstext() const;

    // ---- exchange file
    // The document with its lines as an XML file.
    QByteArray ToXML();
    // Makes this a new document from an XML file (references resolved by number or code;
    // unknown ones stay empty). Malformed input raises EValidationViolation naming the place;
    // reading writes nothing to the database.
    void FromXML(const QByteArray& xml);
    void AddDataToXMLNode(TEAXmlNode& w);
    void RestoreDataFromXMLNode(const TEAXmlNode& node);

    // Posts the saved invoice into the journal: one voucher, one journal line per booking group
    // with the movement of its G/L account, the movement of the customer or vendor, the open
    // item with its movements and a cost booking per G/L movement. Opens no transaction: the
    // caller brackets it (with the saves around it) and aborts on an exception, so that nothing
    // of the posting remains. Documents of another kind than invoices are left untouched.
    void ErstelleBuchung();
    // Numbers the booking groups of the lines; returns their count.
    int GrpAll();
    // Completes an imported document in one transaction: article defaults of its lines, save,
    // posting, save. On an exception the transaction stays open for the caller to abort.
    static void ImportComplete(TEAOPHeader& eaoph);
    bool GetEAImportVereinnahmt() const { return FEAImportVereinnahmt; }
    void SetEAImportVereinnahmt(bool value) { FEAImportVereinnahmt = value; }
    // Net days and first discount of the customer's (vendor's) payment terms; all 0 without.
    void InitZahlungsbedingungen();
    // The company's tax office, else the one of its domestic country; 0 without either.
    static int32_t DefaultHausfinanzamt();
    // The document's delivery-type helper, set to its tax-office nation, VAT nation and date.
    TLieferartHlp* GetLieferartHlp();

    // ---- partner data and reactions to changes
    // The delivery type of the partner's VAT-id record (customer or vendor side), without
    // account the default tax office's; "W" where that does not exist. Kept until
    // InitLieferartUndUIDNummer.
    TBaseLieferart* DefaultLieferart();
    // VAT country and VAT id of the partner, the one-stop-shop move to the VAT country's tax
    // office, and a fresh default delivery type; the lines follow a change.
    void InitLieferartUndUIDNummer();
    // Billing address, language and payment terms of the document's account, then its VAT data.
    void TransferKundendaten();
    // The delivery address and language from that account (customer documents only).
    void TransferLKundendaten(TBaseKonto* Konto);
    virtual void BelegartChanged();
    virtual void BelegdatumChanged();
    // Every alive invoice line: default account, the rate of the new tax office's country when
    // it differs from OrigHausfinazamtNationCode (not empty), delivery type.
    virtual void InitAllUVADetails(const QString& OrigHausfinazamtNationCode);
    virtual void InitAllArtikelBezeichnungen(const QString& OrigSprache_Sprache);
    // The fiscal year of the date, for the document and its invoice lines.
    void UpdateBuchungsjahr();
    void ClearUstEntr();
    void UVAEntrNaechsteOffene();
    // Makes a loaded copy a new, unissued document of today with its invoice lines only; an
    // offer of type "AN" copied as an invoice becomes type "AR".
    void PrepareModel() override;
    // A new customer from the billing address (with its payment terms and VAT id) becomes the
    // document's account; run by the save when NeuenKundenAnlegen is set. Raises
    // EValidationViolation when the exchange with the office suite is on and another address
    // already has the new account number.
    void DoNeuenKundenAnlegen();
    bool GetNeuenKundenAnlegen() const { return FNeuenKundenAnlegen; }
    void SetNeuenKundenAnlegen(bool value) { FNeuenKundenAnlegen = value; }
    // A new document in invoice mode (customer, or vendor invoice) takes the next number.
    void InitNextOPNummer();
    // The tax-free notes of the lines that are tax-free by their delivery type, each once, in
    // the document's language; empty for vendor documents.
    QString GetUebergangSteuerschuldText();

    // VAT due in advance: the invoice's VAT share of the whole document (0 when taxed on payment).
    Currency GetVorgezogeneMwst() const;
    // Changeable (no processed journal header, no payment or discount line), the latest date of
    // the document and its lines, and paid (the lines settle to zero).
    void UpdateJuengstesBelegdatumUndBezahlt();

    // The VAT of a total as the invoice computes it on the total's net (or gross).
    Currency GetMwst_Berechnet(const TEAOPHeaderExSumme& summe) const;
    void UpdateSummen();
    // Spreads the difference between each rate's computed VAT and its lines' VAT over these
    // lines in proportion to their net amounts, so that the line VATs add up to the total's.
    void UpdateMwstRundungsdiff();
    // After an edit of only this line's quantity, price or discount: the line's share and its
    // rate's total are replaced, the totals of GetSummenList are final at once (each rate's VAT
    // computed on its net total, as the spreading makes the line VATs add up). The lines' rounding
    // differences and subtotals follow when first read or on saving. Any other change, or a state
    // the last full count did not leave, counts everything anew (UpdateMwstRundungsdiff, then
    // UpdateSummen).
    void ZeileGeaendert(TEAOPBewegungEx& zeile);
    // Spreads the rounding differences a ZeileGeaendert left pending.
    void RundungsdiffAktualisieren();

protected:
    std::unique_ptr<TRecord> CreateRecord() override { return std::make_unique<TEAOPHeader>(); }
    // A new document is dated today in its fiscal year, without value date, at the default tax
    // office with that office's country as VAT country and the default delivery type.
    void AfterNew() override;
    void AfterLoad() override;
    void BeforeSave(bool flag) override;
    void ValidateSingleRecord() override;

private:
    friend class TEAOPBewegungEx;
    TEAOPHeader* Rec() const { return static_cast<TEAOPHeader*>(const_cast<TEAOPHeaderEx*>(this)->GetRecord()); }
    bool IstLeereZeile(const TEAOPBewegungEx& z) const;

    struct TEAGruppe;
    // Sums the booking amounts of the group's lines (all alive lines for -1) into m.
    void GruppenSumme(int grp, TKontoBewegung& m, TEAGruppe& g);
    void PruefeInlandNullsatz(TKontoBewegung& s, TKontoBewegung& p, TJournalHeader& jh);

    std::unique_ptr<TEAOPBewegungExList> FEAOPBewegungen;
    std::unique_ptr<TLieferartHlp> FLieferartHlp;
    std::unique_ptr<TBaseLieferart> FDefaultLieferart;
    bool FEAImportVereinnahmt = false;
    bool FNeuenKundenAnlegen = false;
    std::vector<TEAOPHeaderExSumme> FSummenList;
    // The rate totals without rounding differences of the last full count, and what that count
    // depended on besides the lines' own shares.
    std::vector<TEAOPHeaderExSumme> FAnteilSummen;
    bool FAnteileGueltig = false;
    int FAnteileZeilen = 0;
    int FAnteileErwerb = 0;
    int64_t FAnteileRabatt = 0;
    // The lines' rounding differences and subtotals lag behind the totals.
    bool FRundungsdiffOffen = false;
    bool FIstRechnung = true;
    std::vector<std::pair<int32_t, QString>> FArtikelZusatzText;
    bool FUebernahmeModus = false;
    bool FVorschlaegeInSummen = false;
    bool FOPModus = true;
    bool FIgnoreAutoZahlungsJournalHeader = true;
};

// ---------------------------------------------------------------- fiscal years of one model

// The fiscal years a cash-basis document model reads, with their neighbours. A neighbour once
// looked up (or found missing) is remembered for the cache's life: a year added or removed
// later is only seen by a fresh cache. Every record-cache manager keeps its fiscal years in one.
class TRecordCacheBuchungsjahr : public TRecordCache {
public:
    TRecordCacheBuchungsjahr();
    ~TRecordCacheBuchungsjahr() override;
    static constexpr int MaxCacheCount = 100;
    int GetMaxCacheCount() const override { return MaxCacheCount; }

    // The year with this id (reread from the table with `reload`), none for 0 or an unknown id.
    // The cache owns the record; it stays valid until the cache drops it for room.
    TBuchungsjahr* CachedBuchungsjahr(int32_t BuchungsJahr_ID, bool reload);
    TBuchungsjahr* CachedVorJahr(int32_t BuchungsJahr_ID);
    TBuchungsjahr* CachedNaechstesJahr(int32_t BuchungsJahr_ID);

private:
    TBuchungsjahr* IntCachedJahr(bool vorjahr, int32_t id);

    // Year id -> neighbour id, 0 for a year without that neighbour.
    std::vector<std::pair<int32_t, int32_t>> FVorjahre;
    std::vector<std::pair<int32_t, int32_t>> FNaechsteJahre;
};
