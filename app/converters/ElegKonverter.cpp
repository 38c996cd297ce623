// "ELEG Schnittstelle XML": every camt statement of a folder not read before is booked between the
// clearing account 9990 and a personal account standing for the bank account ("B" and the last
// eleven characters of its number). The bank account's balance is followed through the turnovers;
// where a statement's balance differs from the booked one an adjusting "Saldoabgleich" is booked.
// After the import the new vouchers are processed and "SaldenCheck_…" lists what still differs.
// A statement counts as read, and a re-import request as done, only once the import went through.

#include "app/converters/ElegKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/settlement/JournalVerarbeiten.h"
#include "app/statements/CamtLeser.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <set>

namespace eleg {

const QString verrechnung = QStringLiteral("9990");
// Written as the vendor name when none is known, and compared with stored names to recognise such
// a placeholder later.
const QString automatisch = QStringLiteral("autom. Angelegt");

// "1234567890123456" becomes "B67890123456"; a number of eleven characters or fewer is taken
// whole. Own accounts that agree in their last eleven characters share one personal account.
QString ElegBankkonto(const QString& eigeneKtonr) { return QStringLiteral("B") + eigeneKtonr.right(11); }

TDateTime ElegDateiDatum(const QString& name)
{
    // Takes off a four-character extension, dot included: "auszug_20240301.xml" leaves
    // "auszug_20240301", whose last eight characters give 2024, 3 and 1.
    const QString t = name.left(name.size() - 4).right(8);
    TDateTime d;
    bool ok[3] = {};
    const int j = t.mid(0, 4).toInt(&ok[0]), m = t.mid(4, 2).toInt(&ok[1]), tag = t.mid(6, 2).toInt(&ok[2]);
    // All three parts must be numbers and form a real date; "20240231" yields the empty date.
    if (t.size() == 8 && ok[0] && ok[1] && ok[2] && TDateTime::TryEncodeDate(j, m, tag, d))
        return d;
    return TDateTime();
}

// Keeps two balances per account: BuchBetrag, what the books will show once the journal is
// imported, and XMLBetrag, what the statements claim. The turnovers of an account should arrive in
// date order, because an adjustment is made only for one not dated before the last one followed.
void TElegSaldenCheck::Pruefen(const TEdifactUmsatz& u, TVtlBewImportLine& l, const QString& ktonr, TVtlTextWriter& journal)
{
    auto it = fListe.find(ktonr);
    if (it == fListe.end()) {
        TSaldoCheckItem e;
        e.Ktonr = ktonr;
        e.XMLBetrag = u.SaldoVortrag.value_or(Currency());
        e.Datum = u.LIN_Datum;
        // The booked balance is read once per account. The journal written here is not imported
        // yet, so later turnovers are added to BuchBetrag in memory instead of being read from the
        // client.
        e.BuchBetrag = fSaldo(ktonr, u.LIN_Datum);
        it = fListe.emplace(ktonr, e).first;
    }
    TSaldoCheckItem& e = it->second;
    // A turnover dated before the last one followed is carried all the same: left out, the next
    // comparison would book its amount a second time as an adjustment.
    if (!(u.LIN_Datum < e.Datum)) {
        e.Datum = u.LIN_Datum;
        if (u.SaldoVortrag) {
            // The stated balance is the one before this turnover. With 500.00 stated and 450.00
            // followed, diff is 50.00 and the adjustment debits 9990 and credits the bank account;
            // with 400.00 stated, diff is -50.00 and the accounts change sides.
            const Currency diff = *u.SaldoVortrag - e.BuchBetrag;
            if (diff != Currency()) {
                // Raised to the stated balance at once, so the next turnover does not find the
                // same difference and book it again.
                e.BuchBetrag += diff;
                const Currency brutto = l.GetBetrag(QStringLiteral("Brutto"));
                const QString text = l.Get(QStringLiteral("Buchungstext")), soll = l.Get(QStringLiteral("Soll_Konto")), haben = l.Get(QStringLiteral("Haben_Konto"));
                const bool negativ = diff < Currency();
                // The sign is expressed by the choice of accounts, so the amount written is
                // positive.
                l.SetBetrag(QStringLiteral("Brutto"), negativ ? -diff : diff);
                l.Set(QStringLiteral("Buchungstext"), QStringLiteral("Saldoabgleich"));
                l.Set(QStringLiteral("Soll_Konto"), negativ ? ktonr : verrechnung);
                l.Set(QStringLiteral("Haben_Konto"), negativ ? verrechnung : ktonr);
                journal.WriteLine(l.GetasString());
                // The caller writes this same line as the turnover itself afterwards. Without
                // putting the values back, the turnover would be booked as a second adjustment.
                l.SetBetrag(QStringLiteral("Brutto"), brutto);
                l.Set(QStringLiteral("Buchungstext"), text);
                l.Set(QStringLiteral("Soll_Konto"), soll);
                l.Set(QStringLiteral("Haben_Konto"), haben);
            }
        }
        // The claimed balance after the turnover: 500.00 stated and a turnover of -20.00 give
        // 480.00.
        if (u.SaldoVortrag)
            e.XMLBetrag = *u.SaldoVortrag + u.Betrag;
    }
    e.BuchBetrag += u.Betrag;
}

// To be called after the import and the processing of the vouchers, because it reads the booked
// balance again at the last date followed.
QStringList TElegSaldenCheck::Bericht()
{
    QStringList r;
    for (auto& [k, e] : fListe) {
        e.IstBetrag = fSaldo(k, e.Datum);
        // Compared with the balance really booked, not with the BuchBetrag followed in memory, so
        // bookings that did not get through the import show up as well. With 480.00 claimed and
        // 430.00 booked the line ends in a difference of 50.00.
        if (e.XMLBetrag == e.IstBetrag)
            continue;
        r << QStringLiteral("%1 %2 camt:%3 Saldo:%4 diff:%5")
                 .arg(e.Ktonr, e.Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")), BetragString(e.XMLBetrag), BetragString(e.IstBetrag),
                      BetragString(e.XMLBetrag - e.IstBetrag));
    }
    return r;
}

TElegLauf::TElegLauf(TElegSaldenCheck& check, TVtlTextWriter& journal, TVtlTextWriter& lieferanten, bool reimport, TDateTime reimportDatum)
    : fCheck(check), fJournal(journal), fLieferanten(lieferanten), fReimport(reimport), fReimportDatum(reimportDatum)
{
    fLieferanten.WriteLine(TVtlStammLieferantenImpLine().GetasString());
}

// Each turnover becomes one journal line, preceded by an adjustment where needed, and can add a
// vendor line for its bank account. The sets and the cache belong to the object, so vendor lines
// are not repeated across the files of one run.
void TElegLauf::Datei(const QString& name, const std::vector<TEdifactUmsatz>& umsaetze, const std::function<void(TVtlStammLieferantenImpLine&)>& ausDB)
{
    const TDateTime dateiDatum = ElegDateiDatum(name);
    for (const TEdifactUmsatz& u : umsaetze) {
        const QString ktonr = ElegBankkonto(u.Eigene_BankKtonr);
        TVtlBewImportLine l;
        l.SetDatum(QStringLiteral("Belegdatum"), u.LIN_Datum);
        l.Set(QStringLiteral("Belegnummer"), QString::number(u.Belegnummer));
        l.Set(QStringLiteral("Belegart"), QStringLiteral("BA"));
        l.Set(QStringLiteral("Waehrung"), u.Waehrung_Bez);
        l.SetInt(QStringLiteral("Lfnd_Nr"), 1);
        l.SetMwstProzent(Currency());
        QString text = u.Verwendungszweck;
        // Only the text of a turnover with amount zero is shortened, to 50 characters and " ...".
        if (u.Betrag == Currency() && text.size() > 50)
            text = text.left(50) + QStringLiteral(" ...");
        l.Set(QStringLiteral("Buchungstext"), text);
        // Money received credits the bank's personal account and money paid out debits it: -75.00
        // is written as 75.00 with the bank account in Soll and 9990 in Haben. This fits
        // gebuchterSaldo, where a credit balance is positive.
        const bool negativ = u.Betrag < Currency();
        l.SetBetrag(QStringLiteral("Brutto"), negativ ? -u.Betrag : u.Betrag);
        l.Set(QStringLiteral("Soll_Konto"), negativ ? ktonr : verrechnung);
        l.Set(QStringLiteral("Haben_Konto"), negativ ? verrechnung : ktonr);
        // Comes before the turnover is written, so that an adjustment stands ahead of it in the
        // journal.
        fCheck.Pruefen(u, l, ktonr, fJournal);
        // With 01.03.2024 requested, a file ending in 20240229 is passed over and one ending in
        // 20240301 is booked.
        if (fReimport && fReimportDatum > dateiDatum)
            continue;
        fJournal.WriteLine(l.GetasString());
        // The client's vendor of a bank account is read once per run, not for every turnover.
        auto db = fAusDB.find(ktonr);
        if (db == fAusDB.end()) {
            // The account number is set before ausDB is called, since the line is all that the
            // function gets to find the vendor by.
            TVtlStammLieferantenImpLine neu;
            neu.Set(QStringLiteral("KTONR"), ktonr);
            neu.SetInt(QStringLiteral("ANZKZ"), 1);
            if (ausDB)
                ausDB(neu);
            db = fAusDB.insert(ktonr, neu);
        }
        // From here to the end of the loop body this name hides the file name parameter. The
        // client's name comes first, then the one in the statement, and the placeholder last.
        QString name = db->Get(QStringLiteral("NAM1"));
        if (name.isEmpty() || name == automatisch)
            name = u.Eigener_Name;
        if (name.isEmpty() || name == automatisch)
            name = automatisch;
        const bool auto_ = name == automatisch;
        // A real name is remembered under the account number, a placeholder under the number with
        // "A". If the first turnover of B1 has no name, a placeholder line is written under "B1A";
        // a later turnover with a name may still write its line under "B1".
        const QString key = ktonr + (auto_ ? QStringLiteral("A") : QString());
        if (fSchluessel.contains(key))
            continue;
        // A copy, so the cached client data stays as read for the next turnover.
        TVtlStammLieferantenImpLine v = *db;
        v.SetInt(QStringLiteral("BEREICH_CODE"), 9);
        v.Set(QStringLiteral("MATCHCODE"), QStringLiteral("ELEG"));
        v.Set(QStringLiteral("NAM1"), name);
        v.Set(QStringLiteral("NAM3"), u.Eigene_BankKtonr);
        fLieferanten.WriteLine(v.GetasString());
        fSchluessel.insert(key);
        // Once a real name is written, a later turnover without one must not write the placeholder
        // after it.
        if (!auto_)
            fSchluessel.insert(ktonr + QStringLiteral("A"));
    }
}

namespace {

Currency gebuchterSaldo(const QString& ktonr, TDateTime datum)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    // A bank account seen for the first time starts at zero, so an opening balance of 500.00 in
    // its statement is booked as an adjustment of 500.00.
    if (k.GetPB()->status() != 0)
        return Currency();
    TbetragRec eb, soll, haben, budget, budgetJahr;
    k.Saldo_Am(datum, 0, nullptr, eb, soll, haben, budget, budgetJahr, false, false);
    // Credit counts as positive: 900.00 in haben, 100.00 in eb and 300.00 in soll give 500.00.
    return haben.LBetragPrimaer() - eb.LBetragPrimaer() - soll.LBetragPrimaer();
}

// The ids of the vouchers not yet processed, over every fiscal year and user.
std::set<int32_t> offeneBelege()
{
    std::set<int32_t> r;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // The unprocessed vouchers come first in this key: the processed books are not read.
    h.SetKeyVerarbeitetBuchungsjahrIDBenutzerIDZeilennummerID(false, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && !h.fVerarbeitet; h.GetPB()->Next())
        r.insert(int32_t(h.fID));
    return r;
}

// The backup copy of a statement: an existing copy is written over in place (the statement itself
// stays in the input folder, so a copy cut short loses nothing and the next run writes it again).
void sichern(const QString& quelle, const QString& kopie)
{
    QFile ein(quelle), aus(kopie);
    const auto fehler = [&](const QFile& f) {
        return EInOutError(QStringLiteral("%1 kann nicht nach %2 gesichert werden: %3").arg(QFileInfo(quelle).fileName(), QFileInfo(kopie).absolutePath(), f.errorString()));
    };
    if (!ein.open(QIODevice::ReadOnly))
        throw fehler(ein);
    if (!aus.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fehler(aus);
    QByteArray block;
    // Copied in blocks of 1 MiB, so a large statement is not held in memory as a whole. A short
    // write counts as a failure.
    while (!(block = ein.read(1 << 20)).isEmpty())
        if (aus.write(block) != block.size())
            throw fehler(aus);
    // An empty block means either the end of the file or a read error; only this test tells them
    // apart.
    if (ein.error() != QFile::NoError)
        throw fehler(ein);
    // Buffered data may reach the disk only here, and an error in the destructor would go
    // unnoticed.
    if (!aus.flush())
        throw fehler(aus);
}

// Ends in a slash because callers append the bare file name.
QString arbeitsordner() { return QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("ELEG")) + u'/'; }

// ConvertFiles writes the journal and vendor files and attaches their importers; ImportFiles runs
// these, processes the new vouchers and reports. The fields carry the state from the first step to
// the second.
class TVtlImportConverter_ELEG : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("ELEG Schnittstelle XML"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "Alle-Datein|*.XML", false); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString w = arbeitsordner();
        if (!QDir().mkpath(w))
            throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(w));
        // The chosen file only names the folder; the statements in that folder are all considered.
        const QDir eingang = QFileInfo(ein).absoluteDir();
        // The backup folder lies beside the input folder: for /daten/eleg/ein it is
        // /daten/eleg/FilesBak.
        fSicherung = QDir(QFileInfo(eingang.absolutePath()).absolutePath()).filePath(QStringLiteral("FilesBak"));
        fBereits = TextZeilenLesen(w + QStringLiteral("already.txt"));
        fNeu.clear();
        fAnfrage.clear();
        bool reimport = false;
        TDateTime reimportDatum;
        if (eingang.exists(QStringLiteral("reimport.txt"))) {
            reimport = true;
            fAnfrage = eingang.filePath(QStringLiteral("reimport.txt"));
            const QStringList z = TextZeilenLesen(fAnfrage);
            try {
                // An empty or unreadable first line leaves the date empty and does not stop the
                // conversion; the request itself still counts.
                if (!z.isEmpty() && !z[0].trimmed().isEmpty())
                    reimportDatum = ParseConverterDate(z[0].trimmed());
            } catch (const Exception&) {
            }
        }
        fReimport = reimport;
        QSet<QString> bekannt;
        // A re-import leaves this set empty, so files already read are taken again. Names are held
        // in upper case because the test below ignores case.
        if (!reimport)
            for (const QString& b : fBereits)
                bekannt.insert(b.toUpper());
        // Made anew for each conversion and kept as a field, since ImportFiles needs the followed
        // balances for its report.
        fCheck = std::make_unique<TElegSaldenCheck>(gebuchterSaldo);
        const QString journal = w + QStringLiteral("Journal.txt"), lieferanten = journal + QStringLiteral(".ST");
        {
            TVtlTextWriter j(journal, true), v(lieferanten, true);
            TElegLauf lauf(*fCheck, j, v, reimport, reimportDatum);
            // Sorted by name, so files that differ only in the date at the end are read in date
            // order, as the balance follow-up needs.
            const QFileInfoList dateien = eingang.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo& fi : dateien) {
                if (fi.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0 || bekannt.contains(fi.fileName().toUpper()))
                    continue;
                WaitIndicator().Info(0, fi.fileName());
                TCAMTReader r;
                r.FileName = fi.absoluteFilePath();
                try {
                    r.Start();
                } catch (const std::exception& e) {
                    // Kept pending: a statement that cannot be read is reported, never counted as read.
                    VtlImportConverter::Melden(7, fi.fileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                    continue;
                }
                lauf.Datei(fi.fileName(), r.ResultList(), [](TVtlStammLieferantenImpLine& l) { l.RestoreFromDB(); });
                // A re-import neither copies the statements nor adds them to the list of read
                // files. Otherwise the copy comes first: if it fails, the exception ends the
                // conversion before the name is noted.
                if (!reimport) {
                    QDir().mkpath(fSicherung);
                    sichern(fi.absoluteFilePath(), QDir(fSicherung).filePath(fi.fileName()));
                    fNeu << fi.fileName();
                }
            }
            // Both files are closed before the importers are attached, so their content is
            // completely written.
            j.Close();
            v.Close();
        }
        // Vendors stand before the bookings that use their accounts.
        fImporte = {&ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), lieferanten), &ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal)};
    }

    // The vouchers this import created are processed; the statements count as read, and the
    // request of a re-import as done, once every import went through.
    void ImportFiles() override
    {
        // Taken before the import so that only its own vouchers are processed: with 5 and 7 open
        // before and 5, 7, 8 and 9 after, neu holds 8 and 9.
        const std::set<int32_t> vorher = offeneBelege();
        TVtlImportConverter_VELTARA_BASE::ImportFiles();
        std::set<int32_t> neu;
        for (const int32_t id : offeneBelege())
            if (!vorher.count(id))
                neu.insert(id);
        if (!neu.empty()) {
            // The ids of the years are collected first and each year is read again by its id, so
            // the walk through the years does not run while vouchers are being processed.
            std::vector<int32_t> jahre;
            {
                TBuchungsjahr bj;
                bj.GetPB()->SetStatusFilter({4, 9});
                for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                    jahre.push_back(int32_t(bj.fID));
            }
            for (const int32_t id : jahre) {
                TBuchungsjahr bj;
                bj.GetPB()->SetStatusFilter({4, 9});
                bj.SetKeyID(id);
                bj.GetPB()->Curr();
                if (bj.GetPB()->status() == 0)
                    JournalVerarbeiten(bj, nullptr, true, false, TDateTime::FromDate(QDate(9999, 12, 31)), &neu);
            }
        }
        // Without any importer nothing counts as done. If one importer fails, the list and the
        // request stay as they are, and the next run takes the same statements again.
        bool alle = !fImporte.empty();
        for (IVtlImport* i : fImporte)
            alle = alle && i->Erfolgreich();
        if (alle) {
            if (!fNeu.isEmpty()) {
                // The list is rewritten as a whole: the names read at the start of the conversion
                // followed by the new ones.
                TextZeilenSchreiben(arbeitsordner() + QStringLiteral("already.txt"), fBereits + fNeu);
            }
            if (!fAnfrage.isEmpty())
                QFile::remove(fAnfrage);
        }
        // Empty when the conversion ended early because no input file was chosen.
        if (!fCheck)
            return;
        const QStringList bericht = fCheck->Bericht();
        if (bericht.isEmpty())
            return;
        // The folder may not exist yet, as a re-import makes no copies.
        QDir().mkpath(fSicherung);
        const QString datei = QDir(fSicherung).filePath(QStringLiteral("SaldenCheck_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt"));
        TVtlTextWriter w(datei, true);
        for (const QString& z : bericht)
            w.WriteLine(z);
        w.Close();
        VtlImportConverter::Melden(6, QStringLiteral("Salden abweichend: %1").arg(datei));
    }

private:
    // An empty fAnfrage means that no re-import was requested.
    QString fSicherung, fAnfrage;
    // fBereits is the list as read from already.txt; fNeu holds the names this conversion adds
    // once the import has succeeded.
    QStringList fBereits, fNeu;
    bool fReimport = false;
    std::unique_ptr<TElegSaldenCheck> fCheck;
    // Plain pointers to the attached importers, asked for their success after the import; this
    // class does not delete them.
    std::vector<IVtlImport*> fImporte;
};

} // namespace

} // namespace eleg

namespace Konverter {
void ElegRegistrieren()
{
    // The function passed here builds a new converter at each call, so fields are not shared
    // between converters.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("ELEG Schnittstelle XML"), [] { return std::make_unique<eleg::TVtlImportConverter_ELEG>(); });
}
} // namespace Konverter
