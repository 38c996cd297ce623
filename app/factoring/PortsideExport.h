#pragma once
// The monthly cost statement of an aircraft operator for the expense system Portside: the cost
// movements of one month on the cost centres that carry a tail number, one CSV line per cost
// item (costs with a service period over several months split into monthly parts), the invoice
// PDFs beside it, all zipped into "transfer" with an empty "ready.txt" as the completion signal.

#include "base/utils/Rtl.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

class TKoreBewegung;
class TBaseKostenstelle;

QK_DECLARE_EXCEPTION(EPortsideExport, Exception);

// One line of the statement.
struct TPortsideItem {
    QString FTail_Number, FInvoice_Nr, FAirport, FVendor, FCost_Center, FPayor, FPortside_Acct_No_or_Code, FCategory, FSub_Category,
        FOriginal_Currency, FBilling_Currency, FExpense_type, FFuel_units, FDescription, FRelated_Trip, FInvoice_URL, FBarcode, FKostenstelle_Code;
    TDateTime FDate, FMonthly_Statement, FServiceDateFrom, FServiceDateTo;
    Currency FAmount_Original_Currency, FMark_up_Original_Currency, FTax_VAT_Original_Currency, FAmount_Billing_Currency, FMark_up_Billing_Currency,
        FTax_VAT_Billing_Currency, FExchange_Rate, FFuel_quantity;
};

class TBelegPdfAbruf;

class TPortsideExport {
public:
    TPortsideExport();
    ~TPortsideExport();

    void SetBaseDir(const QString& dir);
    void SetKostenstelle_Code(const QString& code) { FKostenstelle_Code = code.trimmed(); }
    void SetMonat(TDateTime monat) { FMonat = monat; }
    void SetDummyPDF(bool dummy) { FDummyPDF = dummy; }
    QString BaseDir() const { return FBaseDir; }

    // Collects the items of the month; raises EPortsideExport for a service period of more than
    // 48 months, before anything is written.
    void StartFillItems();
    // Writes the statement (replacing one of the same name), the PDFs, the zip and "ready.txt".
    void StartExport();

    const std::vector<TPortsideItem>& Items() const { return FItems; }
    // "yyyymm", "_" and the tail number (or the code) when one cost centre is chosen, ".csv".
    QString DateiName() const;
    // The statement's lines as written: the header, then one line per item.
    QStringList Zeilen() const;

    // The fields of one line, joined with "," and quoted where a reader needs it.
    static QString CsvZeile(const QStringList& felder);
    // Line breaks become blanks, then the text is cut until its UTF-8 form has at most 65 bytes.
    static QString TextKuerzen(const QString& text);
    // "#0.00" with "." whatever the locale.
    static QString Zahl(Currency c);
    // "dd-mmm-yyyy" and "mmm yyyy" with English month names; empty for an empty date.
    static QString DatumTag(TDateTime d);
    static QString DatumMonat(TDateTime d);

private:
    void FillItemsKst(const TBaseKostenstelle& kst);
    void ItemAusBewegung(const TBaseKostenstelle& kst, TKoreBewegung& b);
    QString PdfDatei(const TPortsideItem& item) const;
    void PdfBereitstellen(const TPortsideItem& item, const QString& ziel);
    std::unique_ptr<TBelegPdfAbruf> fPdf; // the archive's client of one export

    std::vector<TPortsideItem> FItems;
    QString FBaseDir;
    QString FKostenstelle_Code;
    TDateTime FMonat;
    bool FDummyPDF = false;
    QString fHauswaehrung;
};

namespace PortsideExport {
// The main menu's "Extras > Export > Portside".
void Installieren();
void Entfernen();
} // namespace PortsideExport
