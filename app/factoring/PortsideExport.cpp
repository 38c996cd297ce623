/*
 * Builds a monthly cost statement as CSV, gathers the matching PDF documents and packs both into a
 * zip for transfer. StartFillItems turns the cost movements of the month into items, for one cost
 * centre or for all that have a tail number, and StartExport writes what FItems then holds, so it
 * has to come second. Month, cost centre, base folder and dummy mode must be set before. Amounts
 * are computed in integers on the raw four-decimal value and rounded to the cent, half away from
 * zero, so that split amounts add up exactly.
 */
#include "app/factoring/PortsideExport.h"

#include "app/services/BelegPdfAbruf.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/CsvFelder.h"
#include "base/utils/Ziputils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <limits>

namespace portsidecsv {

// Fixed English names, so that the statement does not change with the user's locale. The index is
// the month minus 1.
const char* const kMonate[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool leer(TDateTime d) { return d.Value() == 0; }

QDate ersterTag(TDateTime d)
{
    // FMonat may be any day of its month, since the file name and the date range both go through
    // this function.
    const QDate q = d.ToDate();
    return QDate(q.year(), q.month(), 1);
}

// A raw amount of four decimals rounded to the cent, half away from zero.
int64_t aufCent(__int128 raw)
{
    // Integer division cuts towards zero, so negative values are rounded as positive ones and
    // negated: 12350 (1.2350) gives 12400 and -12350 gives -12400.
    const __int128 c = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
    return int64_t(c * 100);
}

Currency cent(Currency c) { return Currency::FromRaw(aufCent(c.Raw())); }

// amount × percent / 100 to the cent.
Currency steuer(Currency betrag, Currency prozent)
{
    // Both factors carry four decimals, so the product carries eight and may not fit 64 bits.
    // Example: 19.99 at 20 % is 199900 × 200000, which comes to 400 cents, or 4.00.
    const __int128 n = __int128(betrag.Raw()) * prozent.Raw();
    const __int128 d = __int128(100) * Currency::Scale;
    // n / d is raw (four decimals); round it to the cent in one step to avoid double rounding.
    const __int128 cents = n >= 0 ? (n + d * 50) / (d * 100) : -((-n + d * 50) / (d * 100));
    return Currency::FromRaw(int64_t(cents * 100));
}

Currency teil(Currency betrag, int anzahl)
{
    // One share of an even split, rounded to the cent: 100.00 in 3 parts gives 33.33. The missing
    // cent is not dealt with here; the caller puts the remainder into the last share. anzahl must
    // not be 0.
    const __int128 r = betrag.Raw();
    const __int128 d = __int128(anzahl) * 100;
    const __int128 cents = r >= 0 ? (2 * r + d) / (2 * d) : -((-2 * r + d) / (2 * d));
    return Currency::FromRaw(int64_t(cents * 100));
}

QString codeName(const QString& text) { return TBelegPdfAbruf::Dateiteil(text); }

QString portsideWaehrung(int32_t id)
{
    if (id == 0)
        return QString();
    TBaseWaehrung w;
    return LiesID(w, id) ? w.LBezeichnung().trimmed() : QString();
}

} // namespace portsidecsv

using namespace portsidecsv;

TPortsideExport::TPortsideExport() = default;
TPortsideExport::~TPortsideExport() = default;

void TPortsideExport::SetBaseDir(const QString& dir)
{
    // Keeps forward slashes and exactly one added slash at the end, because file names are
    // appended directly. An empty folder stays empty, which StartExport reports as an error.
    FBaseDir = QDir::fromNativeSeparators(dir.trimmed());
    if (!FBaseDir.isEmpty() && !FBaseDir.endsWith(u'/'))
        FBaseDir += u'/';
}

QString TPortsideExport::Zahl(Currency c)
{
    // The sign is taken off before the split into whole and cents. For -0.05 the whole part is 0
    // and would lose it; the result is "-0.05", while -0.004 rounds to "0.00" without a minus.
    const int64_t r = aufCent(c.Raw()) / 100;
    const int64_t a = r < 0 ? -r : r;
    return QStringLiteral("%1%2.%3").arg(r < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

QString TPortsideExport::DatumTag(TDateTime d)
{
    if (leer(d))
        return QString();
    const QDate q = d.ToDate();
    // Gives "05-Mar-2024"; the monthly form below gives "Mar 2024".
    return QStringLiteral("%1-%2-%3").arg(q.day(), 2, 10, QChar(u'0')).arg(QString::fromLatin1(kMonate[q.month() - 1])).arg(q.year(), 4, 10, QChar(u'0'));
}

QString TPortsideExport::DatumMonat(TDateTime d)
{
    if (leer(d))
        return QString();
    const QDate q = d.ToDate();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(kMonate[q.month() - 1])).arg(q.year(), 4, 10, QChar(u'0'));
}

QString TPortsideExport::TextKuerzen(const QString& text)
{
    QString t = text;
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    // The limit counts UTF-8 bytes, not characters. A text of 40 "ü" has 80 bytes and is cut to 32
    // characters, which take 64.
    while (t.toUtf8().size() > 65) {
        t.chop(1);
        // Never leave half of a surrogate pair behind.
        if (!t.isEmpty() && t.back().isHighSurrogate())
            t.chop(1);
    }
    return t;
}

QString TPortsideExport::CsvZeile(const QStringList& felder) { return CsvFelder(felder, u','); }

// Gives "202403.csv" for all cost centres, or "202403_" with the tail number for one. Callers cut
// the last four characters to get folder and zip names, so the extension must keep its length.
QString TPortsideExport::DateiName() const
{
    QString n = ersterTag(FMonat).toString(QStringLiteral("yyyyMM"));
    if (!FKostenstelle_Code.isEmpty()) {
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyCode(FKostenstelle_Code);
        k.GetPB()->Get(5);
        // If the cost centre is not found or has no tail number, its code takes that place in the
        // name.
        const QString tail = k.GetPB()->status() == 0 ? k.LText_1().trimmed() : QString();
        n += u'_' + codeName(tail.isEmpty() ? FKostenstelle_Code : tail);
    }
    return n + QStringLiteral(".csv");
}

void TPortsideExport::StartFillItems()
{
    FItems.clear();
    // Kept for the whole run: ItemAusBewegung uses it as the billing currency of all items, and as
    // the original currency where no foreign amount exists.
    fHauswaehrung = mandantInland && mandantInland->Waehrung_Inland() ? mandantInland->Waehrung_Inland()->Bezeichnung.trimmed() : QString();
    WaitSetStaticText(QStringLiteral("Berechne Daten..."));
    TBaseKostenstelle k;
    k.GetPB()->SetStatusFilter({4, 9});
    if (!FKostenstelle_Code.isEmpty()) {
        k.SetKeyCode(FKostenstelle_Code);
        k.GetPB()->Get(5);
        // A chosen cost centre that does not exist is an error, not an empty statement. One
        // without a tail number is still accepted here, unlike in the walk over all.
        if (k.GetPB()->status() != 0)
            throw EPortsideExport(QStringLiteral("Die Kostenstelle \"%1\" existiert nicht.").arg(FKostenstelle_Code));
        FillItemsKst(k);
        return;
    }
    k.SetKeyCode(QString());
    // Cost centres without a tail number in Text_1 are not aircraft to be reported and are left
    // out.
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (!k.LText_1().trimmed().isEmpty())
            FillItemsKst(k);
}

// Walks the movements of one cost centre in the order of code and date, and hands those of the
// month on.
void TPortsideExport::FillItemsKst(const TBaseKostenstelle& kst)
{
    const QString code = kst.LCode().trimmed();
    const QDate erster = ersterTag(FMonat);
    const TDateTime von = TDateTime::FromDate(erster);
    // The day before the first of the next month, which gets leap years right: February 2024 ends
    // on the 29th.
    const TDateTime bis = TDateTime::FromDate(erster.addMonths(1).addDays(-1));
    TKoreBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKostenstelle(code, von, QString(), false, std::numeric_limits<int32_t>::min());
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        const QString c = b.LKst_Code().trimmed();
        // Records before the wanted code and month are passed over, and the first one behind them
        // ends the walk. This relies on the order of the index.
        if (c < code || (c == code && b.LDatum() < von))
            continue;
        if (c != code || b.LDatum() > bis)
            break;
        WaitInfoLazy(int32_t(0), kst.LText_1().trimmed() + u' ' + b.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
        ItemAusBewegung(kst, b);
    }
}

// Makes one item from a cost movement, or several when the service period spans months. The
// movement leads to account movement, journal header and document type, and any of these may be
// missing; the mit... flags record which were read, and fields without a source stay empty.
void TPortsideExport::ItemAusBewegung(const TBaseKostenstelle& kst, TKoreBewegung& b)
{
    TBaseKostenart art;
    const bool mitArt = LiesID(art, b.fKostenart_ID);
    // Normally a cost type without a Portside account is left out. Dummy mode takes it too, which
    // shows costs that still lack an assignment.
    if (!FDummyPDF && (!mitArt || art.LText_1().trimmed().isEmpty()))
        return;
    TPortsideItem it;
    TDateTime datum = b.LBelegdatum();
    QString beleg = b.LBelegnummer().trimmed();
    TKontoBewegung kb;
    const bool mitKonto = b.fKontoBew_ID != 0 && LiesID(kb, b.fKontoBew_ID);
    TBaseJournalHeader kopf;
    const bool mitKopf = mitKonto && LiesID(kopf, kb.fJouHead_ID);
    TBaseBelegart belegart;
    const bool mitBelegart = mitKopf && LiesID(belegart, kopf.fBelegart_ID);
    const QString artText = mitBelegart ? belegart.LBezeichnung().trimmed() + u' ' : QString();
    std::unique_ptr<TKontoBewegung> gegen = mitKonto ? kb.CreateGegenKto2() : nullptr;
    QString gegenKurztext, kontoNr;
    // Stays a general ledger account when no counter account is found, so that neither vendor nor
    // payor is taken from it.
    TKontoart gegenArt = kaSachkonto;
    if (gegen)
        if (TKonto* g = KontoWoPBID(gegen->fKonto_ID)) {
            gegenKurztext = g->LKurztext().trimmed();
            gegenArt = g->LKontoart_Nr();
        }
    if (mitKonto)
        if (TKonto* k = KontoWoPBID(kb.fKonto_ID))
            kontoNr = k->LKtonr().trimmed();
    // With an account movement behind it, the document date and number come from there instead of
    // from the cost movement.
    if (mitKonto) {
        datum = kb.LBelegdatum();
        beleg = artText + kb.LBelegnummer().trimmed();
        // A payment or an invoice on a personal account: the open item's date and number
        // name the invoice, unless the open-item movement carries a document of its own.
        TBaseOPBewegung ob;
        if (gegen) {
            ob.GetPB()->SetStatusFilter({4, 9});
            ob.SetKeyRKonto_Bewegung(gegen->fID);
            ob.GetPB()->Get(9);
        }
        TBaseOPHeader op;
        // The id is compared as well as the status, so that a record of another movement is not
        // taken for a hit.
        if (gegen && ob.GetPB()->status() == 0 && ob.fKontoBew_ID == gegen->fID) {
            const QString obNr = ob.LBelegnummer().trimmed();
            // A date or number that differs from the counter movement's means the open-item
            // movement names a document of its own. Otherwise the open item's header supplies
            // both.
            if (ob.LBelegdatum().Value() != gegen->LBelegdatum().Value() || obNr != gegen->LBelegnummer().trimmed()) {
                datum = ob.LBelegdatum();
                beleg = obNr;
            } else if (LiesID(op, ob.fOPHeader_ID)) {
                datum = op.LOP_Datum();
                beleg = op.LOP_Nummer().trimmed();
            }
            // The number was replaced by one without the document type, so the prefix is put in
            // front again.
            beleg = artText + beleg;
        }
    }
    it.FKostenstelle_Code = kst.LCode().trimmed();
    it.FTail_Number = kst.LText_1().trimmed();
    it.FDate = datum;
    it.FMonthly_Statement = FMonat;
    it.FInvoice_Nr = beleg;
    it.FAirport = b.LZusatzfeld1_Code().trimmed();
    it.FVendor = b.LText_1().trimmed();
    // The movement's own text goes first; a supplier's short name only fills the gap. A customer
    // on the counter side becomes the payor instead.
    if (it.FVendor.isEmpty() && gegenArt == kaLieferantenkonto)
        it.FVendor = gegenKurztext;
    it.FCost_Center = mitKonto ? kontoNr : b.LKoart_Code().trimmed();
    if (gegenArt == kaKundenkonto)
        it.FPayor = gegenKurztext;
    // Ensures that an item names at least one of vendor and payor.
    if (it.FVendor.isEmpty() && it.FPayor.isEmpty())
        it.FVendor = QStringLiteral("N/A");
    if (mitArt) {
        it.FPortside_Acct_No_or_Code = art.LText_1().trimmed();
        // With a second text, that text is the category and the designation moves down to
        // sub-category; without it the designation is the category itself.
        if (!art.LText_2().trimmed().isEmpty()) {
            it.FCategory = art.LText_2().trimmed();
            it.FSub_Category = art.LBezeichnung().trimmed();
        } else {
            it.FCategory = art.LBezeichnung().trimmed();
        }
    }
    // The VAT rate: the designation of additional field 2 up to its "%", else the account movement's.
    Currency prozent;
    bool ausFeld = false;
    TBaseKoreZusatzfeld2 z2;
    if (b.fZusatzfeld2_ID != 0 && LiesID(z2, b.fZusatzfeld2_ID)) {
        const QString bez = z2.LBezeichnung();
        // From a designation such as "20% Inland" the part before the sign is read as 20. Without
        // a "%" or a readable number the rate falls back to the account movement's.
        const int p = bez.indexOf(u'%');
        if (p >= 0)
            ausFeld = Currency::TryFromString(bez.left(p).trimmed(), prozent);
    }
    // A movement flagged fMitGegenUVADetail, or none at all, gives a rate of 0.
    if (!ausFeld)
        prozent = mitKonto && !bool(kb.fMitGegenUVADetail) ? Currency(kb.fMwst_Prozent) : Currency();
    // Needs both a currency and an amount other than 0. Otherwise the home amount serves as
    // original amount too, and the rate comes out as 1.
    const bool fremd = b.fWaehrung_1_ID != 0 && Currency(b.fBetrag_Fremd) != Currency();
    it.FAmount_Original_Currency = fremd ? Currency(b.fBetrag_Fremd) : Currency(b.fBetrag);
    it.FTax_VAT_Original_Currency = steuer(it.FAmount_Original_Currency, prozent);
    it.FOriginal_Currency = fremd ? portsideWaehrung(b.fWaehrung_1_ID) : fHauswaehrung;
    it.FAmount_Billing_Currency = Currency(b.fBetrag);
    it.FTax_VAT_Billing_Currency = steuer(it.FAmount_Billing_Currency, prozent);
    it.FBilling_Currency = fHauswaehrung;
    // Guards the division; an item with amount 0 keeps the default rate.
    if (it.FAmount_Original_Currency != Currency()) {
        // Billing amount divided by original amount, rounded to four decimals: 92.50 for 100.00 is
        // 925000 × 10000 / 1000000 = 9250, or 0.9250. The sign is set apart so that negative
        // values round the same way.
        const __int128 n = __int128(it.FAmount_Billing_Currency.Raw()) * Currency::Scale;
        const __int128 d = it.FAmount_Original_Currency.Raw();
        const bool neg = (n < 0) != (d < 0);
        const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
        const __int128 q = (2 * an + ad) / (2 * ad);
        it.FExchange_Rate = Currency::FromRaw(int64_t(neg ? -q : q));
    }
    it.FExpense_type = int(b.LKoartTyp_Nr()) != 0 ? QStringLiteral("Variable") : QStringLiteral("Fixed");
    it.FFuel_quantity = Currency(b.fMenge);
    if (mitArt && art.fMengeneinheit_ID != 0) {
        TBaseMengeneinheit me;
        if (LiesID(me, art.fMengeneinheit_ID))
            it.FFuel_units = me.LBezeichnung().trimmed();
    }
    it.FDescription = b.LText_3().trimmed();
    // The barcode ties the item to its PDF. In dummy mode it is made from document type and
    // journal id, so that names differ between documents; without a journal header it stays empty
    // and no PDF is fetched.
    if (mitKopf)
        it.FBarcode = FDummyPDF ? (mitBelegart ? belegart.LBezeichnung().trimmed() : QString()) + QString::number(kopf.fID) : kopf.LExterneUID().trimmed();
    const QString ktr = b.LKtr_Code().trimmed();
    // The cost unit counts as a trip only when its code has more than five characters and does not
    // begin with the code of the cost type.
    if (b.fKostentraeger_ID != 0 && !(mitArt && ktr.startsWith(art.LCode().trimmed())) && ktr.size() > 5)
        it.FRelated_Trip = ktr;
    // A missing start or end of service takes the item's date, so a movement without a period
    // covers a single month. Reversed dates are swapped below.
    TDateTime ab = leer(b.LDatum_1()) ? it.FDate : b.LDatum_1();
    TDateTime bis = leer(b.LDatum_2()) ? it.FDate : b.LDatum_2();
    if (ab > bis)
        std::swap(ab, bis);
    it.FServiceDateFrom = ab;
    it.FServiceDateTo = bis;
    const QDate a = ersterTag(ab), z = ersterTag(bis);
    // Counts month steps, not months: November 2023 to February 2024 gives 12 + 2 - 11 = 3, which
    // makes four items.
    const int n = (z.year() - a.year()) * 12 + z.month() - a.month();
    if (n > 48)
        throw EPortsideExport(QStringLiteral("Aufteilung auf mehr als 48 Monate nicht möglich! ") + it.FTail_Number + u' ' + DatumTag(b.LDatum()) + u' '
                              + b.LBelegnummer().trimmed() + u' ' + b.LText_3().trimmed());
    if (n > 0) {
        // Must come before the amounts are split, because the text states the full original
        // amount. The copies below take the same description.
        it.FDescription += QStringLiteral(" 1/") + QString::number(n + 1) + u' ' + Zahl(it.FAmount_Original_Currency) + u' ' + it.FOriginal_Currency;
        const QDate d = it.FDate.ToDate(), m = FMonat.ToDate();
        // The shares get the first of their month as date, so an invoice date outside the
        // statement month is kept in the text.
        if (d.year() != m.year() || d.month() != m.month())
            it.FDescription += u' ' + DatumTag(it.FDate);
        it.FDescription += QStringLiteral(" Service from ") + DatumMonat(ab) + QStringLiteral(" to ") + DatumMonat(bis);
        const Currency t1 = teil(it.FAmount_Original_Currency, n + 1), t2 = teil(it.FTax_VAT_Original_Currency, n + 1);
        const Currency t3 = teil(it.FAmount_Billing_Currency, n + 1), t4 = teil(it.FTax_VAT_Billing_Currency, n + 1);
        // Writes the first n shares, dated from the starting month on; the item itself remains as
        // the last one.
        for (int k = 0; k < n; ++k) {
            TPortsideItem t = it;
            t.FAmount_Original_Currency = t1;
            t.FTax_VAT_Original_Currency = t2;
            t.FAmount_Billing_Currency = t3;
            t.FTax_VAT_Billing_Currency = t4;
            t.FDate = TDateTime::FromDate(a.addMonths(k));
            FItems.push_back(std::move(t));
        }
        // The last share is what remains after the rounded ones: 100.00 over three months gives
        // 33.33, 33.33 and 33.34, so the total is kept exactly.
        it.FAmount_Original_Currency -= t1 * int64_t(n);
        it.FTax_VAT_Original_Currency -= t2 * int64_t(n);
        it.FAmount_Billing_Currency -= t3 * int64_t(n);
        it.FTax_VAT_Billing_Currency -= t4 * int64_t(n);
        it.FDate = TDateTime::FromDate(z);
    }
    FItems.push_back(std::move(it));
}

// The folder is named after the item's own cost centre, also when the statement covers all of
// them. The helper object exists to let DateiName build that name.
QString TPortsideExport::PdfDatei(const TPortsideItem& item) const
{
    TPortsideExport eigen;
    eigen.FMonat = FMonat;
    eigen.FKostenstelle_Code = item.FKostenstelle_Code;
    const QString n = eigen.DateiName();
    return FBaseDir + n.left(n.size() - 4) + u'/' + TBelegPdfAbruf::DateiName(item.FBarcode);
}

QStringList TPortsideExport::Zeilen() const
{
    QStringList z;
    // The order of these 27 headings must match the fields of the lines below, as nothing else
    // ties a value to its column.
    z << CsvZeile({QStringLiteral("Tail Number"), QStringLiteral("Date"), QStringLiteral("Monthly Statement"), QStringLiteral("Invoice #"),
                   QStringLiteral("Airport"), QStringLiteral("Vendor"), QStringLiteral("Cost Center"), QStringLiteral("Payor"),
                   QStringLiteral("Portside Acct No or Code"), QStringLiteral("Category"), QStringLiteral("Sub-Category"),
                   QStringLiteral("Amount (Original Currency)"), QStringLiteral("Mark-up (Original Currency)"),
                   QStringLiteral("Tax/VAT (Original Currency)"), QStringLiteral("Original Currency"), QStringLiteral("Amount (Billing Currency)"),
                   QStringLiteral("Mark-up (Billing Currency)"), QStringLiteral("Tax/VAT (Billing Currency)"), QStringLiteral("Billing Currency"),
                   QStringLiteral("Exchange Rate"), QStringLiteral("Expense type"), QStringLiteral("Fuel quantity"), QStringLiteral("Fuel units"),
                   QStringLiteral("Description"), QStringLiteral("Related Trip"), QStringLiteral("Invoice URL"), QStringLiteral("Invoice PDF File")});
    for (const TPortsideItem& i : FItems) {
        // An account code makes the categories redundant and they are left blank. They appear only
        // for items taken without a code in dummy mode.
        const bool acct = !i.FPortside_Acct_No_or_Code.isEmpty();
        const auto t = [](const QString& s) { return TextKuerzen(s); };
        // Texts are cut to the length limit before they are quoted for CSV. A fuel quantity of 0
        // is left empty, and the last column holds the file name of the PDF without its folder.
        z << CsvZeile({t(i.FTail_Number), DatumTag(i.FDate), DatumMonat(i.FMonthly_Statement), t(i.FInvoice_Nr), t(i.FAirport), t(i.FVendor),
                       t(i.FCost_Center), t(i.FPayor), t(i.FPortside_Acct_No_or_Code), acct ? QString() : t(i.FCategory),
                       acct ? QString() : t(i.FSub_Category), Zahl(i.FAmount_Original_Currency), Zahl(i.FMark_up_Original_Currency),
                       Zahl(i.FTax_VAT_Original_Currency), t(i.FOriginal_Currency), Zahl(i.FAmount_Billing_Currency),
                       Zahl(i.FMark_up_Billing_Currency), Zahl(i.FTax_VAT_Billing_Currency), t(i.FBilling_Currency), Zahl(i.FExchange_Rate),
                       t(i.FExpense_type), i.FFuel_quantity == Currency() ? QString() : Zahl(i.FFuel_quantity), t(i.FFuel_units),
                       t(i.FDescription), t(i.FRelated_Trip), t(i.FInvoice_URL),
                       i.FBarcode.isEmpty() ? QString() : t(TBelegPdfAbruf::DateiName(i.FBarcode))});
    }
    return z;
}

void TPortsideExport::PdfBereitstellen(const TPortsideItem& item, const QString& ziel)
{
    // A PDF already there is kept, so the shares of one invoice and a repeated export do not fetch
    // it again.
    if (QFileInfo::exists(ziel))
        return;
    if (!FDummyPDF) {
        // Created on first need and kept for the following documents; a run in dummy mode does
        // without it.
        if (!fPdf)
            fPdf = std::make_unique<TBelegPdfAbruf>();
        fPdf->Holen(item.FBarcode, ziel);
        return;
    }
    const QString quelle = QDir::fromNativeSeparators(ProgExportOrdner) + (ProgExportOrdner.endsWith(u'/') ? QString() : QStringLiteral("/"))
                           + QStringLiteral("dummy.pdf");
    // QFile::copy does not overwrite, so a leftover from an aborted copy would block this one.
    QFile::remove(ziel + QStringLiteral(".tmp"));
    // Copied under a temporary name and then renamed. A half-copied file under the final name
    // would be taken as present by the next run.
    if (!QFile::copy(quelle, ziel + QStringLiteral(".tmp")) || !QFile::rename(ziel + QStringLiteral(".tmp"), ziel)) {
        QFile::remove(ziel + QStringLiteral(".tmp"));
        throw EPortsideExport(QStringLiteral("Die Datei konnte nicht kopiert werden.\r\n") + quelle + QStringLiteral("\r\n") + ziel);
    }
}

// Works on the items filled before; with none, the statement consists of the heading line.
void TPortsideExport::StartExport()
{
    if (FBaseDir.isEmpty())
        throw EPortsideExport(QStringLiteral("Es ist kein Basisordner angegeben."));
    const QString transfer = FBaseDir + QStringLiteral("transfer/");
    // ready.txt is removed at the start and created at the very end, so it stands only beside a
    // finished zip. An error in between leaves it absent.
    QFile::remove(transfer + QStringLiteral("ready.txt"));
    QDir().mkpath(FBaseDir);
    const QString name = DateiName();
    QStringList dateien {FBaseDir + name};
    // The PDFs first: a failed download leaves the earlier statement untouched.
    for (const TPortsideItem& i : FItems) {
        if (i.FBarcode.isEmpty())
            continue;
        const QString pdf = PdfDatei(i);
        // Several items can share a PDF, which must enter the zip list only once.
        if (!dateien.contains(pdf))
            dateien << pdf;
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        PdfBereitstellen(i, pdf);
    }
    // A repeated export of the month replaces its statement whole.
    QSaveFile f(FBaseDir + name);
    if (!f.open(QIODevice::WriteOnly))
        throw EPortsideExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(f.fileName(), f.errorString()));
    for (const QString& z : Zeilen())
        f.write((z + QStringLiteral("\r\n")).toUtf8());
    // A failed write is remembered by QSaveFile and makes commit fail, so the loop above needs no
    // test of its own.
    if (!f.commit())
        throw EPortsideExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(f.fileName(), f.errorString()));
    QDir().mkpath(transfer);
    const QString zip = transfer + name.left(name.size() - 4) + QStringLiteral(".zip");
    // Removed so that the zip is built anew, without documents from an earlier export of the
    // month.
    QFile::remove(zip);
    ZipFiles(zip, FBaseDir, dateien, false, true);
    // The file stays empty; its presence is the signal.
    QFile ready(transfer + QStringLiteral("ready.txt"));
    if (!ready.open(QIODevice::WriteOnly))
        throw EPortsideExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(ready.fileName(), ready.errorString()));
}
