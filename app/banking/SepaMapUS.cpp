/*
 * Turns payments into delimited text rows for ACH, check and wire uploads, and writes a control
 * file with sender, payment count and total. Init empties the row list and the counter, BeginRun
 * draws the id that prefixes the references, AddTransaction adds rows through Satz, and
 * SaveDocument writes everything at the end. ACH and check payments give one row per payment
 * detail with the payment's own data repeated, while a wire gives a single row. Fields are known
 * by position alone, so a value that does not apply is passed as an empty string.
 */
#include "app/banking/SepaMapUS.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/SepaMgr.h"
#include "app/banking/VZOptionenHlp.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

// Commercial rounding of an amount to whole cents.
int64_t cents(Currency c)
{
    // Raw counts ten-thousandths, so 100 units make a cent. Integer division cuts towards zero,
    // hence the half cent is added away from zero: 12.345 is 123450, plus 50 is 123500, giving
    // 1235 cents; -12.345 gives -1235.
    const int64_t raw = c.Raw();
    return (raw >= 0 ? raw + 50 : raw - 50) / 100;
}

Currency primaer(TRecord& mv)
{
    return TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer();
}

// What the records of one payment detail need of its open item and movements.
struct TPosten {
    QString nummer, datum, beleg;
    Currency rechnung, zahlung, skonto;
    bool mitSkonto = false;
};

// Records that cannot be read leave their fields empty or zero instead of failing, so a row can
// still be written for the detail.
TPosten posten(int32_t detailID)
{
    TPosten p;
    TZahlungsZeileDetail d;
    if (!LiesID(d, detailID))
        return p;
    TOPHeader op;
    if (LiesID(op, d.fOP_Header_ID)) {
        p.nummer = op.LOP_Nummer().trimmed();
        p.datum = op.LOP_Datum().ToDate().toString(QStringLiteral("yyyyMMdd"));
        if (const TbetragRec* r = op.LSummeRechnungen())
            p.rechnung = r->LBetragPrimaer();
        TOPBewegung* e = op.LEntstehung();
        // The document number comes from the movement that created the open item. If that movement
        // is absent or carries no number, the open item's own number stands in.
        p.beleg = e && e->GetPB()->status() == 0 && !e->LBelegnummer().trimmed().isEmpty() ? e->LBelegnummer().trimmed() : p.nummer;
    }
    TBaseOPBewegung mv;
    // The movement's sign is turned so that the payment can be compared with the invoice total: a
    // movement of -980.00 becomes 980.00. The discount below is treated the same way.
    if (LiesID(mv, d.fOP_Bewegung_ID))
        p.zahlung = -primaer(mv);
    TBaseOPBewegung sk;
    if (LiesID(sk, d.fOP_Bew_Skonto_ID)) {
        p.skonto = -primaer(sk);
        // Tells a discount of zero, written as "0", from no discount record, which leaves the
        // field empty.
        p.mitSkonto = true;
    }
    return p;
}

} // namespace

QString TZVToCSVMapUS::ersteNamen(const TAnschrift& a)
{
    QStringList name;
    for (const QString& t : {a.name1.trimmed(), a.name2.trimmed()})
        if (!t.isEmpty())
            name << t;
    return name.join(u' ');
}

TZVToCSVMapUS::TZVToCSVMapUS(TZVtoSepaMgr* mgr, const char* abschnitt) : TZVToSepaMapBase(mgr), fAbschnitt(QString::fromLatin1(abschnitt))
{
    // IniWert looks in the section fAbschnitt, which the initialiser list has already set. Just
    // the first character of the setting counts, and an empty setting falls back to the tilde.
    const QString d = IniWert("Delimiter", QStringLiteral("~"));
    Delimiter = d.isEmpty() ? QChar(u'~') : d.at(0);
}

QString TZVToCSVMapUS::IniWert(const char* schluessel, const QString& vorgabe) const
{
    std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    return ini ? ini->ReadString(fAbschnitt, QString::fromLatin1(schluessel), vorgabe) : vorgabe;
}

QString TZVToCSVMapUS::Feld(const QString& text) const
{
    // Characters are replaced one for one, so the length of a field stays the same: with the tilde
    // as separator, "A~B" becomes "A B".
    QString r = text;
    for (QChar& c : r)
        if (c == Delimiter || c == u'"' || c == u'\'' || c == u'\r' || c == u'\n')
            c = u' ';
    return r;
}

QString TZVToCSVMapUS::Cent(Currency betrag) { return QString::number(cents(betrag)); }

QString TZVToCSVMapUS::DatumUS(TDateTime d) { return d.ToDate().toString(QStringLiteral("yyyyMMdd")); }

void TZVToCSVMapUS::Satz(const QStringList& felder)
{
    QStringList r;
    r.reserve(felder.size());
    // Every field is cleaned: account numbers and texts must not carry a separator either.
    for (const QString& f : felder)
        r << Feld(f);
    doc << r.join(Delimiter);
}

// Collects the ids up front by moving the payment's detail dataset to its end, where status is no
// longer 0. Callers then read other records from a plain list and do not depend on that dataset's
// position.
std::vector<int32_t> TZVToCSVMapUS::Details(TZahlungsverkehrZeile& zeile)
{
    std::vector<int32_t> ids;
    for (TZahlungsZeileDetail* d = zeile.LZahlungsZeileDetails_ID(); d && d->GetPB()->status() == 0; d->GetPB()->Next())
        ids.push_back(d->fID);
    return ids;
}

void TZVToCSVMapUS::Init()
{
    TZVToSepaMapBase::Init();
    zvzCnt = 0;
    doc.clear();
}

void TZVToCSVMapUS::BeginRun()
{
    TZVToSepaMapBase::BeginRun();
    // One id serves the whole run; the payment counter appended to it tells the references apart.
    bknr = NextMessageId();
}

QString TZVToCSVMapUS::KontrollDatei(const QString& datei)
{
    // Looks at the file name alone, so a folder containing ".in." does not matter. "pay.in.txt"
    // becomes "pay.cntrl.in.txt", and "pay.txt" becomes "pay.txt.CTRL".
    const QFileInfo fi(datei);
    const QString name = fi.fileName();
    if (name.contains(QStringLiteral(".in.")))
        return fi.dir().filePath(QString(name).replace(QStringLiteral(".in."), QStringLiteral(".cntrl.in.")));
    return datei + QStringLiteral(".CTRL");
}

void TZVToCSVMapUS::SaveDocument()
{
    THausbank* hb = Mgr()->Hausbank();
    const QString sender = hb ? hb->LEB_Sender_ID().trimmed() : QString();
    const QString kontrolle = KontrollDatei(Mgr()->FileName) + QStringLiteral(".tmp");
    // Creates the folder if needed and ends every line with CR LF, the last one included. On
    // failure the partial file is removed and the exception names the final file, not the
    // temporary one.
    auto schreiben = [&](const QString& datei, const QStringList& zeilen) {
        QFile f(datei);
        if (!QDir().mkpath(QFileInfo(datei).absolutePath()) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write((zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit()) < 0 || !f.flush()) {
            f.remove();
            throw Exception(QStringLiteral("Fehler beim Speichern von ") + Mgr()->FileName + QStringLiteral("\r\n") + f.errorString());
        }
    };
    schreiben(Mgr()->TempDatei(), doc);
    // The control file replaces an earlier one; it is moved into place with the data file.
    schreiben(kontrolle, {Feld(sender) + Delimiter + QString::number(zvzCnt) + Delimiter + Cent(FKontrollSumme)});
    Mgr()->ZusatzDatei(kontrolle, KontrollDatei(Mgr()->FileName));
}

TZVToACHCSVMapUS::TZVToACHCSVMapUS(TZVtoSepaMgr* mgr) : TZVToCSVMapUS(mgr, "ACH")
{
    // Read once when the object is made, so both codes apply to every payment of the file; the ini
    // section ACH can override the defaults.
    FACH_Tran_Code = IniWert("ACH_Tran_Code", QStringLiteral("22"));
    FACH_Type = IniWert("ACH_Type", QStringLiteral("CTX"));
}

void TZVToACHCSVMapUS::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::AddTransaction(zeile);
    ++zvzCnt;
    // The id is tested first because -1 means that no kind of account is set.
    if (zeile.fAB_Bankkontoeingart_ID != -1 && zeile.LAB_Bankkontoeingart_Nr() == beIBAN)
        throw Exception(QStringLiteral("ACH mit IBAN nicht möglich!"));
    THausbank* hb = Mgr()->Hausbank();
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    const TAnschrift a = Partner(zeile);
    TKonto* konto = zeile.LKonto();
    QString ref = bknr + u'-' + QString::number(zvzCnt);
    // Reduces the reference to digits, dropping the hyphen too: "M20-05-3" becomes "20053". Within
    // a run the prefix is constant, so the counter still keeps the references distinct.
    ref.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    for (int32_t id : Details(zeile)) {
        const TPosten p = posten(id);
        // The paid amount appears beside the invoice amount just when the two differ, and again
        // further on in any case. An invoice of 1000.00 paid with 980.00 and 20.00 discount gives
        // 100000, 98000, 2000 and 98000.
        Satz({QStringLiteral("ACH"), hb ? hb->LEB_Sender_ID().trimmed() : QString(), QStringLiteral("AP0"), QString::number(zvzCnt),
              DatumUS(Mgr()->Durchfuehrungsdatum), Cent(betrag), PartyName(a.name1, a.name2, a.name3), zeile.LAB_KtonrBeiClgStel().trimmed(),
              zeile.LAB_Bankkonto().trimmed(), FACH_Tran_Code, FACH_Type,
              zeile.LAB_Nation_ISO_Code().trimmed() != u"US" ? QStringLiteral("C") : QString(), konto ? konto->LKtonr().trimmed() : QString(),
              ccy, ref, p.nummer, p.datum, zeile.LVerwendungszweck().section(QChar(0), 0, 0).trimmed(), Cent(p.rechnung),
              p.rechnung != p.zahlung ? Cent(p.zahlung) : QString(), p.mitSkonto ? Cent(p.skonto) : QString(),
              Cent(p.zahlung), p.beleg, QString(), QString(), a.strasse, a.ort, QString(), a.plz, QString()});
    }
}

void TZVToCheckCSVMapUS::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::AddTransaction(zeile);
    // A payment that already has a check number keeps it, so writing the file again does not use
    // up a new one.
    if (zeile.LSonstiger_ZG_4().trimmed().isEmpty() && MandantDivEinstellung2) {
        // The number is taken from the setting as stored now, so that other users' checks count.
        BeginTransaction();
        try {
            MandantDivEinstellung2->GetPB()->Curr();
            const int32_t letzte = MandantDivEinstellung2->LSchecknummer();
            // A counter below 1 starts the series at 300000; after that each number is the stored
            // one plus 1.
            const int32_t neu = (letzte < 1 ? 299999 : letzte) + 1;
            MandantDivEinstellung2->SSchecknummer(neu);
            MandantDivEinstellung2->GetPB()->Update();
            // Counter and payment are stored in the same transaction. If either update fails, both
            // are rolled back, and no number is advanced without its payment.
            zeile.SSonstiger_ZG_4(QString::number(neu));
            zeile.GetPB()->Update();
            Mgr()->Schreibzugriffe += 2;
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    }
    const std::vector<int32_t> details = Details(zeile);
    if (details.empty())
        return;
    ++zvzCnt;
    THausbank* hb = Mgr()->Hausbank();
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    const TAnschrift a = Partner(zeile);
    TKonto* konto = zeile.LKonto();
    const QString plz = a.plz;
    // The postal code field may hold the state in front of the code: "NY 10001" gives staat "NY"
    // and zip "10001". Without a blank the state stays empty. The zip keeps digits alone, so
    // "10001-1234" becomes "100011234".
    const QString staat = plz.contains(u' ') ? plz.section(u' ', 0, 0) : QString();
    QString zip;
    for (QChar c : plz)
        if (c.isDigit())
            zip += c;
    for (int32_t id : details) {
        const TPosten p = posten(id);
        Satz({QStringLiteral("CHK"), hb ? hb->LEB_Sender_ID().trimmed() : QString(), QStringLiteral("AP0"), QString::number(zvzCnt),
              QStringLiteral("X"), QStringLiteral("UM"), QString(), DatumUS(Mgr()->Durchfuehrungsdatum), Cent(betrag), ersteNamen(a),
              a.name3.trimmed(), a.strasse, QString(), QString(), a.ort, staat, zip, a.landISO, zeile.LSonstiger_ZG_4().trimmed(),
              Cent(p.rechnung), p.rechnung != p.zahlung ? Cent(p.zahlung) : QString(), p.mitSkonto ? Cent(p.skonto) : QString(),
              Cent(p.zahlung), ccy, bknr + u'-' + QString::number(zvzCnt), p.datum, p.nummer,
              zeile.LVerwendungszweck().section(QChar(0), 0, 0).trimmed(), konto ? konto->LKtonr().trimmed() : QString()});
    }
}

void TZVToWireCSVMapUS::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::AddTransaction(zeile);
    if (Details(zeile).empty())
        return;
    ++zvzCnt;
    THausbank* hb = Mgr()->Hausbank();
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    const TAnschrift a = Partner(zeile);
    // Decides the record type and where the account goes: an IBAN fills the seventh field with the
    // BIC in the eighth, any other account fills the ninth with the clearing number in the eighth.
    const bool iban = zeile.fAB_Bankkontoeingart_ID != -1 && zeile.LAB_Bankkontoeingart_Nr() == beIBAN;
    TBaseBank bank;
    const bool mitBank = ZeilenBank(zeile, bank);
    TVZOptionenHlp h(true);
    h.ZV = Mgr()->ZV();
    h.ZVZ = &zeile;
    const QStringList zweck = h.CalcVZ(4, 35, false, false).split(QStringLiteral("\r\n"));
    QStringList felder {iban ? QStringLiteral("BOP") : QStringLiteral("FWT"), hb ? hb->LEB_Sender_ID().trimmed() : QString(), ccy,
                        DatumUS(Mgr()->Durchfuehrungsdatum), Cent(betrag), ersteNamen(a).left(35),
                        iban ? zeile.LAB_Bankkonto().trimmed() : QString(),
                        iban ? zeile.LAB_BANK_Swiftcode().trimmed() : zeile.LAB_KtonrBeiClgStel().trimmed(),
                        iban ? QString() : zeile.LAB_Bankkonto().trimmed(), iban ? QStringLiteral("S") : QStringLiteral("A"),
                        QStringLiteral("D")};
    // The list above has eleven fields; these seven blanks bring the bank's name and address to
    // fields 19 to 22.
    for (int i = 0; i < 7; ++i)
        felder << QString();
    felder << (mitBank ? bank.LBezeichnung_1().trimmed().left(35) : QString()) << (mitBank ? bank.LBezeichnung_2().trimmed().left(35) : QString())
           << (mitBank ? bank.LStrasse().trimmed().left(35) : QString()) << (mitBank ? bank.LOrt().trimmed().left(35) : QString());
    for (int i = 0; i < 4; ++i)
        felder << zweck.value(i);
    felder << zeile.LKundendaten().trimmed().left(16) << QString() << QString();
    Satz(felder);
}
