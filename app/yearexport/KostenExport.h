#pragma once
// The cost export for an outside cost-accounting system: the postings of the open client as
// TAB-separated lines, one per cost movement or per account movement without cost movements,
// balanced per voucher; the layout before 2009 writes a line per open-item movement of a customer
// or vendor line and counter line. Outgoing invoices with a revenue account also go into "<name>_AR.<ext>";
// payments write the lines of the invoices they settle in their share. The customer layout
// writes invoice and payment date, gross, net, share key, cost type and cost object. Both files
// are written in full under temporary names and replace the earlier ones only at the end, so an
// error leaves the previous export as it was.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class TBaseJournalHeader;
class TKontoBewegung;

QK_DECLARE_EXCEPTION(EKostenExport, Exception);

// Which part of a voucher one call may write.
enum TIstZahlung { izImmer = 0, izZahlung = 1, izRechnung = 2 };

// One collected line of the export.
struct TExportInfo {
    Currency Betrag;
    Currency KoreSumme;    // target total of its cost-accounting group
    int32_t KoreCheckID = 0; // the account movement whose cost movements made it; 0 without
    QString Konto;
    QString Kostentraeger;
    QString Buchungstext;
    QString Kostenart;
    QString Z1;
    TDateTime Geaendert;
    TDateTime Erstellt;
    int64_t JHID = 0;
    QString Z2;
    QString Kostenart_Bez;
    QString BriselIdent() const { return Kostenart + u' ' + Kostentraeger; }
};

class TKostenExport {
public:
    TKostenExport();
    ~TKostenExport();
    TKostenExport(const TKostenExport&) = delete;
    TKostenExport& operator=(const TKostenExport&) = delete;

    // The customer layout (invoice and payment date, gross, net, share key) instead of the new one.
    bool IstBrisel = false;
    // The layout of 2009 on; the older one is not available.
    bool NeuerExport = true;
    TDateTime Von, Bis;
    // Only cost movements of this cost object (customer layout); empty: all.
    QString Kostentraeger;
    QString DateiName;

    // The run; the number of vouchers written.
    int Start();

    // The invoice file beside the target: "export.txt" gives "export_AR.txt".
    static QString RechnungsDatei(const QString& datei);
    // A booking text as one column: line breaks as ", ", tabs as blanks, quotes doubled, quoted.
    static QString TextSpalte(const QString& text);
    // The amount as the outside system reads it: decimal comma, no grouping, no trailing zeros.
    static QString BetragText(Currency c);
    // "#,##0.00" with the German separators, the same in every locale.
    static QString BetragGruppiert(Currency c);
    // A date-time as its floating-point value with a decimal comma.
    static QString ZeitText(TDateTime t);

    // One voucher's lines: the main text and the invoice file's text.
    void ExportBelegNeu(TBaseJournalHeader& kopf, QString& arText, QString& text);
    // One voucher in the layout before 2009: a line per counter line and cost movement of each
    // open-item movement of its customer and vendor lines.
    QString ExportBelegAlt(TBaseJournalHeader& kopf);
    // "#0.00" with a decimal comma, the same in every locale.
    static QString BetragFest(Currency c);
    // Net and VAT of a counter line over its cost movements' home amounts: each share to the
    // cent, the last the rest; equal shares when the amounts add up to zero.
    static std::vector<std::pair<Currency, Currency>> AufKosten(Currency netto, Currency mwst, const std::vector<Currency>& anteile);

    // The balancing of one split part's entries, as ExportOneNeu does it before writing: the
    // entry at personIndex (or the first) takes what the voucher misses, and each cost group's
    // last entry what its rounded amounts miss of the group's total.
    static void Ausgleichen(std::vector<TExportInfo>& liste, int personIndex);
    static Currency Summe(const std::vector<TExportInfo>& liste);

private:
    struct TTeil;
    void exportOneNeu(TBaseJournalHeader& exportiert, int split, int teil, long double faktor, TBaseJournalHeader& aufrufer, TIstZahlung art,
                      QString& zweiterText, QString& text);
    void sammle(TTeil& t, TKontoBewegung* kb, bool soll, const QString& buchungstext, TDateTime zeileErstellt);
    QString zeilen(TTeil& t);
};

namespace KostenExport {
// The main menu's "Ravoken..." and "Brisel..." (service mode).
void Installieren();
void Entfernen();
} // namespace KostenExport
