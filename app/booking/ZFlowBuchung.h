#pragma once
// A booking document of the workflow server: the voucher the server (or the light archive's
// batch folder) pre-recorded from a scanned document, as the booking dialog takes it over. Its
// JSON members: "waehrung", "belegNummer", "lieferantenNummer" / "habenKonto" / "sollKonto" (the
// person account; "sollKonto" puts it on the debit side), "belegDatum" and "valutaDatum"
// ("yyyy-mm-dd"), "barcode", "barcodeFile", "displayURL", "browserURL", "pcFixiert" and
// "kstFixiert", "betrag", "nettoBetrag" (default true), "keinBuchungstext", and the lines:
// "sachkontoBewegungen" (GL movements with "sachkontoCode", "betrag", "mwstProzent",
// "buchungstext", "neueBuchungszeile") or, without them, the cost movements "bewegungen" (with
// "kostenstelleCode", "kostenartCode", "kostentraegerCode", "profitcenterCode").

#include "base/utils/Collect.h"
#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TKostenart;
class TKostenstelle;
class TKostentraeger;
class TProfitcenter;
class TKoreZusatzfeld1;
class TKoreZusatzfeld2;
class TKoreZusatzfeld3;
class TKoreZusatzfeld4;
class TWaehrung;

// The master record a document names by code, read into a record of the owner's own on each
// question and kept for the next; a copy of the owner starts without one.
template <class R>
struct TZFlowSatz {
    TZFlowSatz() = default;
    TZFlowSatz(const TZFlowSatz&) { }
    TZFlowSatz& operator=(const TZFlowSatz&) { return *this; }
    TZFlowSatz(TZFlowSatz&&) noexcept = default;
    TZFlowSatz& operator=(TZFlowSatz&&) noexcept = default;
    mutable std::shared_ptr<R> Satz;
};

// The state of a workflow document in the booking dialog; only the first two are ever held, the
// others are commands.
enum TJSONWorkFlowMode { jwfNothing, jwfForBooking, jwfBook, jwfSkip, jwfStop };

struct TZFlowKostenZeile {
    QString FText;
    Currency FBetrag;
    // The codes of the cost-accounting master records; empty where the line names none.
    QString FKostenstelle_Code;
    QString FKostenart_Code;
    QString FKostentraeger_Code;
    QString FProfitcenter_Code;
    QString FZusatzfeld_Code[4];
    // The cost period and an extra date; null where the line gives none.
    TDateTime FDatum;
    TDateTime FExtraDatum;
    int32_t FMassnahmeID_P1 = 0;
    int32_t FMassnahmeID_P2 = 0;
    // The kind's short code ("F", "V"), an information text and another supplier's name.
    QString FkoreTyp;
    QString Finfotext;
    QString FalternativerLieferant;
    // Names no cost code and no date: the booking takes its split from elsewhere.
    bool GetIsEmpty() const
    {
        return FKostenstelle_Code.isEmpty() && FKostenart_Code.isEmpty() && FKostentraeger_Code.isEmpty() && FProfitcenter_Code.isEmpty()
            && double(FDatum) == 0;
    }
    // The master record of each code; none for an empty code or one the books lack.
    TKostenart* GetKostenart() const;
    TKostenstelle* GetKostenstelle() const;
    TKostentraeger* GetKostentraeger() const;
    TProfitcenter* GetProfitcenter() const;
    TKoreZusatzfeld1* GetZusatzfeld1() const;
    TKoreZusatzfeld2* GetZusatzfeld2() const;
    TKoreZusatzfeld3* GetZusatzfeld3() const;
    TKoreZusatzfeld4* GetZusatzfeld4() const;

private:
    TZFlowSatz<TKostenart> FKostenart;
    TZFlowSatz<TKostenstelle> FKostenstelle;
    TZFlowSatz<TKostentraeger> FKostentraeger;
    TZFlowSatz<TProfitcenter> FProfitcenter;
    TZFlowSatz<TKoreZusatzfeld1> FZusatzfeld1;
    TZFlowSatz<TKoreZusatzfeld2> FZusatzfeld2;
    TZFlowSatz<TKoreZusatzfeld3> FZusatzfeld3;
    TZFlowSatz<TKoreZusatzfeld4> FZusatzfeld4;
};

// The cost lines of a document line, owned by it: the typed operations of an owning list (a bad
// index raises EListError; Extract hands an item over without freeing it, Remove and SetItem
// free the one they drop) and AddKore, a new empty line at the end.
class TZFlowZeileKoreList : public TTypedList<TZFlowKostenZeile> {
public:
    TZFlowZeileKoreList() : TTypedList<TZFlowKostenZeile>(true) { }
    TZFlowKostenZeile* AddKore();
    TZFlowKostenZeile* GetItem(int i) const { return Get(i); }
    void SetItem(int i, TZFlowKostenZeile* item) { Put(i, item); }
    bool empty() const { return IsEmpty(); }
    size_t size() const { return size_t(Count()); }
};

class TZFlowBuchung;

class TZFlowZeileItem {
public:
    explicit TZFlowZeileItem(TZFlowBuchung* parent = nullptr) : FParent(parent) { }
    TZFlowZeileItem(const TZFlowZeileItem&) = delete;
    TZFlowZeileItem& operator=(const TZFlowZeileItem&) = delete;

    QString GetSachkonto_Ktonr() const { return FSachkonto; }
    // The line's text followed by the texts of its cost lines, each on a line of its own.
    QString GetBuchungstext() const;
    // The sum of the cost lines, or the line's own amount without any.
    Currency GetBetrag() const;
    // The document whose list holds the line; none once it was taken out.
    TZFlowBuchung* Parent() const { return FParent; }

    QString FSachkonto;
    QString FBuchungstext;
    Currency FBetrag;
    // A new line is net; a document of gross lines says so line by line.
    bool FNettoBetrag = true;
    // -1: the line gives no VAT percentage.
    Currency FMwst_Prozent = Currency(-1);
    TZFlowZeileKoreList FKosten;

private:
    friend class TZFlowZeileList;
    TZFlowBuchung* FParent;
};

// The lines of a document, in the order they were read, owned by the list; a line taken in
// belongs to the list's document. The typed operations of an owning list: a bad index raises
// EListError, Extract hands a line over without freeing it, Remove and SetItem free the line
// they drop. Published: Count.
class TZFlowZeileList : public TObject {
    QK_OBJECT(TZFlowZeileList, TObject, TClassInfo)

public:
    explicit TZFlowZeileList(TZFlowBuchung* parent = nullptr) : FParent(parent) { }
    int Count() const { return FListe.Count(); }
    // None outside the list.
    TZFlowZeileItem* GetItem(int i) const { return i >= 0 && i < Count() ? FListe.Get(i) : nullptr; }
    int Add(TZFlowZeileItem* item);
    TZFlowZeileItem* Extract(TZFlowZeileItem* item);
    TZFlowZeileItem* First() const { return FListe.First(); }
    TZFlowZeileItem* Last() const { return FListe.Last(); }
    void SetItem(int i, TZFlowZeileItem* item);
    int IndexOf(const TZFlowZeileItem* item) const { return FListe.IndexOf(item); }
    void Insert(int i, TZFlowZeileItem* item);
    // The former index of the line, which is freed; -1 when the list does not hold it.
    int Remove(TZFlowZeileItem* item) { return FListe.Remove(item); }
    // The last line of this account and VAT rate, unless alwaysAdd; else, or without one, a new
    // line of them at the end, net.
    TZFlowZeileItem& ZeileBySachkonto(const QString& sachkontoKtonr, bool alwaysAdd, Currency mwstProzent);
    void Clear() { FListe.Clear(); }
    auto begin() const { return FListe.begin(); }
    auto end() const { return FListe.end(); }

private:
    TZFlowZeileItem* aufnehmen(TZFlowZeileItem* item);
    TZFlowBuchung* FParent;
    TTypedList<TZFlowZeileItem> FListe {true};
};

// Its published properties: Barcode, BarcodeFile, Belegart, Belegdatum, Belegnummer, Betrag,
// browserURL, displayURL, keinBuchungstext, KoartAusSachkontoErlaubt, kstFixiert,
// LieferantNummer, Sachkonto, MandantCode, NettoBetrag, pcFixiert, Soll, Valutadatum,
// Waehrung_Bez, and read only Waehrung, Zeilen, HatSachkonto and BruttoBetragFuerSplit.
class TZFlowBuchung : public TObject {
    QK_OBJECT(TZFlowBuchung, TObject, TClassInfo)

public:
    TZFlowBuchung();
    ~TZFlowBuchung() override;
    TZFlowBuchung(const TZFlowBuchung&) = delete;
    TZFlowBuchung& operator=(const TZFlowBuchung&) = delete;

    // Raises when the text is no JSON object.
    void LoadFromString(const QString& text);
    // The document may name the kind of its person account by the ledger account alone.
    void SetKoartAusSachkontoErlaubt(bool value) { FKoartAusSachkontoErlaubt = value; }
    bool KoartAusSachkontoErlaubt() const { return FKoartAusSachkontoErlaubt; }

    QString GetBarcode() const { return FBarcode; }
    void SetBarcode(const QString& value) { FBarcode = value; }
    TDateTime GetBelegdatum() const { return FBelegdatum; }
    void SetBelegdatum(TDateTime value) { FBelegdatum = value; }
    QString GetBelegnummer() const { return FBelegnummer; }
    void SetBelegnummer(const QString& value) { FBelegnummer = value; }
    QString GetLieferantNummer() const { return FLieferantNummer; }
    void SetLieferantNummer(const QString& value) { FLieferantNummer = value; }
    QString GetSachkonto() const { return FSachkonto; }
    void SetSachkonto(const QString& value) { FSachkonto = value; }
    // The client the server filed the document for.
    QString GetMandantCode() const { return FMandantCode; }
    void SetMandantCode(const QString& value) { FMandantCode = value; }
    // The document type's text.
    QString GetBelegart() const { return FBelegart; }
    void SetBelegart(const QString& value) { FBelegart = value; }
    // Whether a line names a general-ledger account.
    bool GetHatSachkonto() const;
    Currency GetBetrag() const { return FBetrag; }
    void SetBetrag(Currency value) { FBetrag = value; }
    bool GetNettoBetrag() const { return FNetto; }
    void SetNettoBetrag(bool value) { FNetto = value; }
    // The currency code as the document gives it.
    QString GetWaehrung_Bez() const { return FWaehrung; }
    void SetWaehrung_Bez(const QString& value) { FWaehrung = value; }
    // The currency of that code, EUR's when the books have none of it (none without EUR either);
    // read anew into the document's own record on each call.
    TWaehrung* GetWaehrung() const;
    // The gross amount of a split: the lines' amounts, each grossed up by its VAT rate when the
    // amounts are net. A line without rate takes its ledger account's, else the tax office's
    // leading one, else the country's usual one; a partner in another country than the tax office
    // makes it 0 %. Without lines the document's own amount.
    Currency GetBruttoBetragFuerSplit() const;

    int GetZeilen() const { return FZeilen.Count(); }
    const TZFlowZeileItem* Zeile(int i) const { return FZeilen.GetItem(i); }
    TZFlowZeileList* Zeilen() { return &FZeilen; }
    // The line taken last (none before the first NaechsteZeile and past the last).
    const TZFlowZeileItem* AktuelleZeile() const { return Zeile(FAktuelleZeile); }
    // Advances to the next line; none past the last.
    const TZFlowZeileItem* NaechsteZeile();

    bool FSoll = false;
    QString FBelegart;
    QString FpcFixiert;
    QString FkstFixiert;
    bool FkeinBuchungstext = false;
    QString FBarcodeFile;
    QString FbrowserURL;
    QString FdisplayURL;
    TDateTime FValutadatum;

private:
    QString FMandantCode;
    TZFlowSatz<TWaehrung> FWaehrungSatz;
    QString FBarcode;
    TDateTime FBelegdatum;
    QString FBelegnummer;
    QString FLieferantNummer;
    QString FSachkonto;
    Currency FBetrag;
    bool FNetto = false;
    QString FWaehrung;
    TZFlowZeileList FZeilen {this};
    int FAktuelleZeile = -1;
    bool FKoartAusSachkontoErlaubt = false;
};
