/*
 * Exports the journal of the current financial year as four linked semicolon-separated tables. The
 * menu entry asks for the date range and runs Start, which picks documents by date, export mark
 * and document type and hands each journal line on. A line becomes one or two booking rows, and
 * cost rows and open-item rows follow from its account movements. Booking number and line number
 * tie the tables together. The INI file in the "cfg" folder beside the target controls the
 * selection and translates document types, currencies and tax lines; its sections end in the
 * client's number.
 */
#include "app/yearexport/WinLineExport.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FDatum.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSTypes.h"
#include "base/utils/CsvFelder.h"
#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>

#include <climits>

namespace winline {

const char kBefehl[] = "miExtrasExportWinLine";

// The order is that of the enum below and of the headings in Start; all three index the same four
// files.
const char* const kTabellen[] = {"Buchungstabelle", "OP_Tabelle", "Kore_Tabelle", "Fakturentabelle"};

enum { tBuchung = 0, tOP = 1, tKore = 2, tFaktura = 3 };

// A date never set reads as 0 or as the engine's empty date.
bool leer(TDateTime d) { return d.Value() == 0 || d.Value() == NullDateTime; }

// An unset date becomes an empty field rather than the engine's placeholder date.
QString datum(TDateTime d) { return leer(d) ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

QString ohneUmbruch(QString t)
{
    // The pair must go first. Replaced one by one, a "\r\n" would turn into ", , " instead of ",
    // ".
    t.replace(QStringLiteral("\r\n"), QStringLiteral(", ")).replace(u'\r', QStringLiteral(", ")).replace(u'\n', QStringLiteral(", "));
    return t.trimmed();
}

// An account that cannot be found gives an empty number, and the row is written all the same.
QString ktonr(int32_t kontoID)
{
    TKonto* k = KontoWoPBID(kontoID);
    return k ? k->LKtonr().trimmed() : QString();
}

} // namespace winline

// One side of a journal line: its main movement, its class for the split into booking lines and
// whether it carries cost lines.
struct TEximMDBExport::TSeite {
    // The side owns its copy of the movement. It stays null when the journal line has no such
    // side.
    std::unique_ptr<TKontoBewegung> kb;
    // The higher class supplies amount and tax of a booking row, so the order of these numbers
    // matters.
    int klasse = 0; // 1 personal account, 2 G/L account, 3 G/L account with a VAT kind
    bool mitKore = false;
    QString konto;
};

TEximMDBExport::TEximMDBExport() = default;
TEximMDBExport::~TEximMDBExport() = default;

void TEximMDBExport::SetDateiname(const QString& datei) { FDateiname = QDir::fromNativeSeparators(datei); }

// The table name is added to the full file name: "x.mdb" gives "x.mdb.Buchungstabelle.csv".
QStringList TEximMDBExport::Tabellen() const
{
    QStringList r;
    for (const char* t : winline::kTabellen)
        r << FDateiname + u'.' + QString::fromLatin1(t) + QStringLiteral(".csv");
    return r;
}

QString TEximMDBExport::CsvZeile(const QStringList& felder) { return CsvFelder(felder, u';'); }

// mindestens is the least number of digits before the comma, filled up with zeros: 5 gives "05,00"
// with 2 and "5,00" with 1.
QString TEximMDBExport::Betrag(Currency c, int mindestens)
{
    // to the cent, half away from zero; wide enough for the largest amounts
    const __int128 raw = c.Raw();
    // Raw counts ten-thousandths, so 12345678 (1234.5678) becomes 123457 cents and "1234,57".
    // Negative values are rounded as positive ones and turned back: -50 gives -1 cent, -49 gives 0
    // and thus no minus sign.
    const __int128 cent = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
    const int64_t a = int64_t(cent < 0 ? -cent : cent);
    return QStringLiteral("%1%2,%3")
        .arg(cent < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100, mindestens, 10, QChar(u'0'))
        .arg(a % 100, 2, 10, QChar(u'0'));
}

// A currency without an entry for this client is written under its own name.
QString TEximMDBExport::waehrungsCode(const QString& name) const
{
    return FIni->ReadString(QStringLiteral("FWCode_") + FMandant, name, name);
}

void TEximMDBExport::schreiben(int tabelle, const QStringList& felder) { FDateien[tabelle]->write((CsvZeile(felder) + QStringLiteral("\r\n")).toUtf8()); }

// Builds a key from nation code, tax letter and UVA code and lets the INI file translate it, the
// entry with the rate first. For nation AT, input tax, code 1 and 20 %, it looks for "ATV1_20",
// then "ATV1", and otherwise writes "ATV1" itself. Without a UVA detail, or when it cannot be
// read, the field stays empty.
QString TEximMDBExport::steuerzeile(TJournalZeile& z, TKontoBewegung& kb)
{
    if (kb.fUVA_Detail_ID == 0)
        return QString();
    TBaseUVADetail d;
    if (!LiesID(d, kb.fUVA_Detail_ID))
        return QString();
    const QString art = kb.LMwst_Art_Nr() == maVorsteuer ? QStringLiteral("V") : kb.LMwst_Art_Nr() == maUmsatzsteuer ? QStringLiteral("U") : QStringLiteral("0");
    const QString schluessel = d.LNation_Code().trimmed() + art + QString::number(d.fCode);
    const QString satz = QString::number(qRound64(Currency(z.fMwst_Prozent).ToDouble()));
    const QString abschnitt = QStringLiteral("Steuerzeile_") + FMandant;
    return FIni->ReadString(abschnitt, schluessel + u'_' + satz, FIni->ReadString(abschnitt, schluessel, schluessel));
}

// The order of the steps matters: the client number must be known before the INI sections are
// read, and the files must be open with their headings before the first journal line is handled.
// Failures are thrown as EWinLineExport.
void TEximMDBExport::Start()
{
    if (FDateiname.isEmpty())
        throw EWinLineExport(QStringLiteral("Es ist keine Datenbankdatei angegeben."));
    if (!AktBuchungsJahr)
        throw EWinLineExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    WaitSetStaticText(QStringLiteral("Export..."));
    FMandant = QString::number(FibuInfo && FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0);
    const QString ordner = QFileInfo(FDateiname).absolutePath() + u'/';
    // mkpath also succeeds when the folder is already there, so a repeated export passes.
    if (!QDir().mkpath(ordner + QStringLiteral("cfg")) || !QDir().mkpath(ordner + QStringLiteral("bak")))
        throw EWinLineExport(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
    FIni = std::make_unique<TIniFile>(ordner + QStringLiteral("cfg/VeltaraEXIM.ini"), TIniFile::TLesen::Einmal);
    const QString abschnitt = QStringLiteral("Export_") + FMandant;
    const QString ab = FIni->ReadString(abschnitt, QStringLiteral("DatumAb"), QString()).trimmed();
    FDatumAb = TDateTime();
    if (!ab.isEmpty()) {
        QDateTime dt;
        // fromString accepts a format only if the whole text fits it. A date without a time means
        // midnight.
        for (const char* format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
            dt = QDateTime::fromString(ab, QString::fromLatin1(format));
            if (dt.isValid())
                break;
        }
        // A mistyped date stops the export instead of being taken for no date at all.
        if (!dt.isValid())
            throw EWinLineExport(QStringLiteral("\"DatumAb\" in \"%1\" ist kein gültiges Datum: %2").arg(QDir::toNativeSeparators(FIni->FileName()), ab));
        FDatumAb = TDateTime::FromDateTime(dt);
    }
    // Without an entry only processed documents are exported; a value other than "J" or "j" takes
    // in the rest.
    FNurVerarbeitete = FIni->ReadString(abschnitt, QStringLiteral("NurVerarbeitete"), QStringLiteral("J")).trimmed().toUpper() == QLatin1String("J");
    // Reset for each run, so that a second Start on the same object numbers its lines from 1
    // again.
    FZeilennummern.clear();
    FSkontoVerwendet.clear();
    FBuchungen = 0;

    // Each table is replaced whole when all four are written; an error leaves the earlier ones.
    const QStringList dateien = Tabellen();
    // The rows are written by position, so a change here needs the same change in
    // buchungSchreiben, opSchreiben or koreSchreiben. Note that the cost table has the foreign
    // amount before its code, the booking table the other way round.
    const QStringList koepfe[4] = {
        {QStringLiteral("Buchungsart"), QStringLiteral("Datum"), QStringLiteral("KontoSoll"), QStringLiteral("KontoHaben"), QStringLiteral("Betrag"),
         QStringLiteral("Buchungsnummer"), QStringLiteral("BruttoNettoFW"), QStringLiteral("KOREKennzeichen"), QStringLiteral("Zeilennummer"),
         QStringLiteral("Buchungstext"), QStringLiteral("Belegnummer"), QStringLiteral("Steuercode"), QStringLiteral("Steuerbetrag"),
         QStringLiteral("Steuerzeile"), QStringLiteral("FWCode"), QStringLiteral("FWBetrag"), QStringLiteral("KostenstelleAbgrenzung"),
         QStringLiteral("Steuermonat")},
        {QStringLiteral("Rechnungsnummer"), QStringLiteral("ZahlungBetrag"), QStringLiteral("ZahlungSkonto"), QStringLiteral("Buchungsnummer")},
        {QStringLiteral("Kostenart"), QStringLiteral("Betrag"), QStringLiteral("Buchungsnummer"), QStringLiteral("KontoHaben"), QStringLiteral("Zeilennummer"),
         QStringLiteral("Kostenstelle"), QStringLiteral("Kostentrager"), QStringLiteral("Datum"), QStringLiteral("Belegnr"), QStringLiteral("KOREText"),
         QStringLiteral("FWBetrag"), QStringLiteral("FWCode"), QStringLiteral("Notiz"), QStringLiteral("Periode"), QStringLiteral("EinhBetrag"),
         QStringLiteral("EinhCode"), QStringLiteral("Variator"), QStringLiteral("Perskonto"), QStringLiteral("Steuerzeile"), QStringLiteral("Personenkonto")},
        {QStringLiteral("Rechnungsnummer"), QStringLiteral("Betrag"), QStringLiteral("Buchungsnummer")}};
    // Discards the unfinished files when an exception leaves Start. The null check covers a
    // failure while opening, when the later files do not exist yet.
    auto abbrechen = qScopeGuard([this] {
        for (auto& d : FDateien)
            if (d)
                d->cancelWriting();
    });
    for (int i = 0; i < 4; ++i) {
        FDateien[i] = std::make_unique<QSaveFile>(dateien[i]);
        if (!FDateien[i]->open(QIODevice::WriteOnly))
            throw EWinLineExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                     .arg(QDir::toNativeSeparators(dateien[i]), FDateien[i]->errorString()));
        schreiben(i, koepfe[i]);
    }

    const int32_t jahr = AktBuchungsJahr->fID;
    const TEngineReadScope einSchnappschuss;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyVerarbeitungsjournal_Alle(true, jahr, TJournalart(0), TDateTime(NullDateTime), TDateTime(NullDateTime), 0, 0, 0);
    TBaseJournalHeader kopf;
    bool kopfGelesen = false;
    QHash<int32_t, QString> belegarten;
    int32_t schritt = 0;
    // Ends at the first line that is unprocessed or belongs to another year, which relies on the
    // order of the key set above.
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && bool(z.fVerarbeitet) && z.fBuchungsjahr_ID == jahr; z.GetPB()->Next()) {
        // The header is read again only when the document changes from one line to the next. After
        // a failed read the line is skipped and the next one tries again.
        if (!kopfGelesen || kopf.fID != z.fJouHead_ID) {
            kopfGelesen = LiesID(kopf, z.fJouHead_ID);
            if (!kopfGelesen)
                continue;
        }
        WaitInfoLazy(++schritt, kopf.LBelegnummer_Alt().trimmed());
        const bool exportiert = !winline::leer(kopf.LExportdatum());
        const TDateTime belegdatum = kopf.LBelegdatum();
        // The normal choice: not yet exported and dated within the range, both ends included.
        bool nehmen = !exportiert && belegdatum.Value() >= FVonDatum.Value() && belegdatum.Value() <= FBisDatum.Value();
        // With "DatumAb" set, documents exported at or after that moment are taken again, whatever
        // their document date. Date and time are stored apart and added to give one moment.
        if (!nehmen && !winline::leer(FDatumAb) && exportiert)
            nehmen = kopf.LExportdatum().Value() + kopf.LExportzeit().Value() >= FDatumAb.Value();
        if (!nehmen || (FNurVerarbeitete && !bool(kopf.fVerarbeitet)))
            continue;
        // Name and INI entry are looked up once per document type and then kept for the run.
        auto art = belegarten.find(kopf.fBelegart_ID);
        if (art == belegarten.end()) {
            TBaseBelegart b;
            const QString name = LiesID(b, kopf.fBelegart_ID) ? b.LBezeichnung().trimmed() : QString();
            art = belegarten.insert(kopf.fBelegart_ID, FIni->ReadString(QStringLiteral("Belegart_") + FMandant, name, name).trimmed());
        }
        // The INI entry can thus exclude a whole document type; its lines are not counted either.
        if (art->compare(QStringLiteral("FILTER"), Qt::CaseInsensitive) == 0)
            continue;
        zeileExportieren(z, kopf, *art);
    }
    // QSaveFile remembers failed writes and refuses the commit, which is why schreiben can ignore
    // the result of write.
    for (auto& d : FDateien)
        if (!d->commit())
            throw EWinLineExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                     .arg(QDir::toNativeSeparators(d->fileName()), d->errorString()));
    // From here on there is nothing left to cancel.
    abbrechen.dismiss();
    for (auto& d : FDateien)
        d.reset();
}

// Sorts the two sides of a journal line into classes and decides whether they fit into one booking
// row.
void TEximMDBExport::zeileExportieren(TJournalZeile& z, TBaseJournalHeader& kopf, const QString& buchungsart)
{
    TSeite seiten[2];
    for (int i = 0; i < 2; ++i) {
        const bool soll = i == 0;
        TBaseKontoBewegung* kopie = soll ? z.FastSollKontoRec() : z.FastHabenKontoRec();
        if (!kopie)
            continue;
        TSeite& s = seiten[i];
        s.kb = std::make_unique<TKontoBewegung>();
        kopie->AssignTo(s.kb.get());
        s.konto = winline::ktonr(s.kb->fKonto_ID);
        // Personal accounts keep mitKore at false, so cost rows come from G/L accounts only.
        if (s.kb->LKontoart_Nr() != kaSachkonto) {
            s.klasse = 1;
        } else {
            s.klasse = s.kb->LMwst_Art_Nr() != maKeine ? 3 : 2;
            s.mitKore = soll ? z.LSollMitKore() : z.LHabenMitKore();
        }
    }
    TSeite* soll = seiten[0].kb ? &seiten[0] : nullptr;
    TSeite* haben = seiten[1].kb ? &seiten[1] : nullptr;
    if (!soll && !haben)
        return;
    // Counts journal lines, so a line split below still counts once.
    ++FBuchungen;
    // A booking row has one set of tax fields and one line number for its cost rows. When both
    // sides bring a VAT kind, or both bring cost lines, each side gets its own row with the other
    // account left empty.
    if (soll && haben && ((soll->mitKore && haben->mitKore) || (soll->klasse == 3 && haben->klasse == 3))) {
        buchungSchreiben(z, kopf, buchungsart, soll, nullptr);
        buchungSchreiben(z, kopf, buchungsart, nullptr, haben);
    } else {
        buchungSchreiben(z, kopf, buchungsart, soll, haben);
    }
}

void TEximMDBExport::buchungSchreiben(TJournalZeile& z, TBaseJournalHeader& kopf, const QString& buchungsart, TSeite* soll, TSeite* haben)
{
    // At least one side must be given. The higher class leads and the credit side wins a tie: an
    // expense account with VAT (3) in debit against a supplier (1) in credit takes amount and tax
    // from the expense side.
    TSeite& fuehrend = !soll ? *haben : !haben ? *soll : soll->klasse > haben->klasse ? *soll : *haben;
    TKontoBewegung& kb = *fuehrend.kb;
    // Header 4711 with split 3 gives 471103. Widening before the multiplication keeps large header
    // IDs from overflowing 32 bits.
    const int64_t nummer = int64_t(kopf.fID) * 100 + z.finSplitt_Nummer;
    const int zeile = ++FZeilennummern[nummer];
    // The choice must agree with the "N" or "B" written below, which tells how the amount is to be
    // read.
    const bool netto = kb.LBetragstyp_Nr() == btNetto;
    TbetragRec* betrag = netto ? kb.LNetto_Betrag() : kb.LBrutto_Betrag();
    const Currency inland = betrag ? betrag->LBetragInland() : Currency();
    QString fwCode = QStringLiteral("0"), fwBetrag = QStringLiteral("0");
    if (TbetragRec* brutto = kb.LBrutto_Betrag()) {
        const TWaehrungDaten* primaer = brutto->LWaehrungPrimaer();
        const TWaehrungDaten* hausw = brutto->LWaehrungInland();
        // Both foreign fields keep "0" when the primary currency is the domestic one. The gross
        // record decides this even when the net amount is written.
        if (primaer && hausw && primaer->ID != hausw->ID) {
            fwCode = waehrungsCode(primaer->Bezeichnung.trimmed());
            fwBetrag = Betrag(betrag ? betrag->LBetragPrimaer() : Currency());
        }
    }
    const QString steuercode = kb.LMwst_Art_Nr() == maVorsteuer ? QStringLiteral("2") : kb.LMwst_Art_Nr() == maUmsatzsteuer ? QStringLiteral("1") : QStringLiteral("0");
    const QDate periode = z.LMwst_Periode().ToDate();
    const bool mitKore = (soll && soll->mitKore) || (haben && haben->mitKore);
    const QString steuerZeile = steuerzeile(z, kb);
    schreiben(winline::tBuchung, {buchungsart, winline::datum(kopf.LBelegdatum()), soll ? soll->konto : QString(), haben ? haben->konto : QString(), Betrag(inland),
                         QString::number(nummer), netto ? QStringLiteral("N") : QStringLiteral("B"), mitKore ? QStringLiteral("2") : QStringLiteral("0"),
                         QString::number(zeile), winline::ohneUmbruch(z.LBuchungstext()), kopf.LBelegnummer_Alt().trimmed(), steuercode,
                         Betrag(kb.LMwst_KB_Inland()), steuerZeile, fwCode, fwBetrag, QString(),
                         !winline::leer(z.LMwst_Periode()) && periode.isValid() ? QString::number(periode.month()) : QString()});
    // Cost rows repeat the number and line number of the booking row just written; that is how
    // they refer to it.
    for (TSeite* s : {soll, haben})
        if (s && s->mitKore)
            koreSchreiben(z, *s, s == soll ? haben : soll, nummer, zeile);
    for (TSeite* s : {soll, haben})
        if (s)
            opSchreiben(*s, nummer);
}

// Writes one row per cost movement of this side. Tax line and text come from the journal line,
// while date, document number and amounts come from the cost movement.
void TEximMDBExport::koreSchreiben(TJournalZeile& z, TSeite& seite, TSeite* gegen, int64_t nummer, int zeile)
{
    // Filled only when the other side is a personal account. For a split line there is no other
    // side, so it stays empty.
    const QString perskonto = gegen && gegen->klasse == 1 ? gegen->konto : QString();
    const QString steuerZeile = steuerzeile(z, *seite.kb);
    const QString text = winline::ohneUmbruch(z.LBuchungstext());
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    // The lowest possible second key part puts the start before all cost movements of this account
    // movement; the loop ends when the movement ID changes.
    k.SetKeyKontoBewIDID(seite.kb->fID, INT32_MIN);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == seite.kb->fID; k.GetPB()->Next()) {
        QString fwBetrag = QStringLiteral("0"), fwCode = QStringLiteral("0");
        if (k.fWaehrung_1_ID != 0) {
            TWaehrung* w = k.LWaehrung();
            TWaehrung* h = k.LWaehrung_Inland();
            if (w && h && w->fID != h->fID) {
                fwBetrag = Betrag(k.LBetrag_Primaer());
                fwCode = waehrungsCode(w->LBezeichnung().trimmed());
            }
        }
        QString einheit;
        TBaseKostenart art;
        // The unit stays empty if the cost type has none or a record cannot be read.
        if (k.fKostenart_ID != 0 && LiesID(art, k.fKostenart_ID) && art.fMengeneinheit_ID != 0) {
            TBaseMengeneinheit me;
            if (LiesID(me, art.fMengeneinheit_ID))
                einheit = QString::number(me.fCode);
        }
        const QDate d = k.LDatum().ToDate();
        // The quantity is rounded to a whole number: 2.5 is written as 3.
        schreiben(winline::tKore, {k.LKoart_Code().trimmed(), Betrag(k.LBetrag_Inland()), QString::number(nummer), seite.konto, QString::number(zeile),
                          k.LKst_Code().trimmed(), k.LKtr_Code().trimmed(), winline::datum(k.LDatum()), k.LBelegnummer().trimmed(), text, fwBetrag, fwCode,
                          QString(), !winline::leer(k.LDatum()) && d.isValid() ? QString::number(d.month()) : QString(),
                          QString::number(qRound64(Currency(k.fMenge).ToDouble())), einheit, QStringLiteral("10"), perskonto, steuerZeile, perskonto});
    }
}

// Sends the open-item movements of one side to two tables: settlements to the payment table with
// their discount, the rest to the invoice table.
void TEximMDBExport::opSchreiben(TSeite& seite, int64_t nummer)
{
    TOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(seite.kb->fID);
    for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == seite.kb->fID; ob.GetPB()->Next()) {
        const TBuchvorgang vorgang = ob.LBuchvorgang_Nr();
        // A discount already written with its payment must not appear again as a row of its own.
        // The set lasts for the whole run, as the linked movement may belong to another account
        // movement.
        if ((vorgang == bvSkonto || vorgang == bvUeberzahlung) && FSkontoVerwendet.contains(ob.fID))
            continue;
        TBaseOPHeader op;
        const QString opNummer = LiesID(op, ob.fOPHeader_ID) ? op.LOP_Nummer().trimmed() : QString();
        if (ob.LOP_Bearbeitung_Nr() != opAusgleich) {
            schreiben(winline::tFaktura, {opNummer, Betrag(ob.LBetrag_Inland()), QString::number(nummer)});
            continue;
        }
        // The discount of a payment: the movement of the same link with discount, else overpayment.
        Currency skonto;
        // A discount does not look for a discount of its own, and 0 means there is no link to
        // follow.
        if (vorgang != bvSkonto && vorgang != bvUeberzahlung && ob.fFindIt != 0)
            for (const TBuchvorgang art : {bvSkonto, bvUeberzahlung}) {
                TOPBewegung s;
                s.GetPB()->SetStatusFilter({4, 9});
                s.SetKeyFindItBuchvorgang(ob.fFindIt, art);
                s.GetPB()->Curr();
                if (s.GetPB()->status() == 0 && s.fID != ob.fID) {
                    skonto = s.LBetrag_Inland();
                    FSkontoVerwendet.insert(s.fID);
                    break;
                }
            }
        // Amounts here have at least two digits before the comma, so a missing discount is written
        // as "00,00".
        schreiben(winline::tOP, {opNummer, Betrag(ob.LBetrag_Inland(), 2), Betrag(skonto, 2), QString::number(nummer)});
    }
}

// ---------------------------------------------------------------- the menu entry

namespace winline {

// The year is checked here as well, because its dates are needed for the dialog before Start runs.
void winLineExport(TfmMainFibu*)
{
    if (!AktBuchungsJahr)
        throw EWinLineExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    const QString mandant = QString::number(FibuInfo && FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0);
    // The ".mdb" name is only the stem for the four CSV names and locates the folder for "cfg" and
    // "bak".
    const QString datei = QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("WinLine/VeltaraEXIM_") + mandant + QStringLiteral(".mdb"));
    QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
    bool ok = false;
    const QDate bis = TfmDatum::DatumAbfragen(QStringLiteral("Bis Datum"), AktBuchungsJahr->LBis_Datum().ToDate(), ok, QStringLiteral("Von Datum"), von);
    if (!ok)
        return;
    TEximMDBExport e;
    e.SetDateiname(datei);
    e.SetVonDatum(TDateTime::FromDate(von));
    e.SetBisDatum(TDateTime::FromDate(bis));
    {
        WaitStart();
        // Also ends the wait display when Start throws. The inner block closes it before the
        // message box opens.
        auto stop = qScopeGuard([] { WaitStop(); });
        e.Start();
    }
    // The bookings stay unmarked: without the database they are exported again next time.
    UiServices().MessageDlg(QStringLiteral("%1 Buchungen wurden in die Tabellen \"%2.*.csv\" geschrieben.\r\n\r\n"
                                           "Das Füllen der Access-Datenbank ist nicht verfügbar: es gibt keinen Treiber, der Access-Dateien "
                                           "schreibt. Die Buchungen wurden daher nicht als exportiert markiert.")
                                .arg(e.Buchungen())
                                .arg(QDir::toNativeSeparators(datei)),
                            mtWarning, mbOKOnly, 0);
}

} // namespace winline

namespace WinLineExport {

// Registers the command under the same name that Entfernen uses, so that the entry can be found
// again for removal.
void Installieren() { FMainFibuModulBefehle().insert(QString::fromLatin1(winline::kBefehl), winline::winLineExport); }

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(winline::kBefehl)); }

} // namespace WinLineExport
