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

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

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
};

class TZFlowZeileItem {
public:
    QString GetSachkonto_Ktonr() const { return FSachkonto; }
    // The line's text followed by the texts of its cost lines, each on a line of its own.
    QString GetBuchungstext() const;
    // The sum of the cost lines, or the line's own amount without any.
    Currency GetBetrag() const;

    QString FSachkonto;
    QString FBuchungstext;
    Currency FBetrag;
    bool FNettoBetrag = false;
    // -1: the line gives no VAT percentage.
    Currency FMwst_Prozent = Currency(-1);
    std::vector<TZFlowKostenZeile> FKosten;
};

class TZFlowBuchung {
public:
    // Raises when the text is no JSON object.
    void LoadFromString(const QString& text);
    // The document may name the kind of its person account by the ledger account alone.
    void SetKoartAusSachkontoErlaubt(bool value) { FKoartAusSachkontoErlaubt = value; }
    bool KoartAusSachkontoErlaubt() const { return FKoartAusSachkontoErlaubt; }

    QString GetBarcode() const { return FBarcode; }
    TDateTime GetBelegdatum() const { return FBelegdatum; }
    QString GetBelegnummer() const { return FBelegnummer; }
    QString GetLieferantNummer() const { return FLieferantNummer; }
    QString GetSachkonto() const { return FSachkonto; }
    // Whether a line names a general-ledger account.
    bool GetHatSachkonto() const;
    Currency GetBetrag() const { return FBetrag; }
    void SetBetrag(Currency value) { FBetrag = value; }
    bool GetNettoBetrag() const { return FNetto; }
    void SetNettoBetrag(bool value) { FNetto = value; }
    // The currency the document names, EUR when it names none.
    QString GetWaehrung() const { return FWaehrung.trimmed().isEmpty() ? QStringLiteral("EUR") : FWaehrung.trimmed(); }
    // The gross amount of a split: the lines' amounts, each grossed up by its VAT rate when the
    // amounts are net. A line without rate takes its ledger account's, else the tax office's
    // leading one, else the country's usual one; a partner in another country than the tax office
    // makes it 0 %. Without lines the document's own amount.
    Currency GetBruttoBetragFuerSplit() const;

    int GetZeilen() const { return int(FZeilen.size()); }
    const TZFlowZeileItem* Zeile(int i) const { return i >= 0 && i < GetZeilen() ? &FZeilen[size_t(i)] : nullptr; }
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
    QString FBarcode;
    TDateTime FBelegdatum;
    QString FBelegnummer;
    QString FLieferantNummer;
    QString FSachkonto;
    Currency FBetrag;
    bool FNetto = false;
    QString FWaehrung;
    std::vector<TZFlowZeileItem> FZeilen;
    int FAktuelleZeile = -1;
    bool FKoartAusSachkontoErlaubt = false;
};
