/*
 * Exports one business year as separated text files: the accounts, then the opening balances and
 * vouchers, then the rounding differences of the VAT. Start drives the steps in a fixed order,
 * because the account run finds the free number in FKonto9999 that the posting run uses as
 * technical contra account. Lines go to the file in fOffen, and fKopf names the voucher being
 * written. Vouchers are read whole, grouped by split number and turned into rows by
 * ZeileSchreiben, which chooses the contra account. The files take their final place only when
 * everything has been written.
 */
#include "app/yearexport/BilanzExport.h"

#include "app/converters/KonverterRechnen.h"
#include "app/services/BelegPdfAbruf.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>

struct TBilanzExport::TDatei {
    QString name;
    std::unique_ptr<QSaveFile> datei;
    bool offen = false;
};

TBilanzExport::TZeile::TZeile() = default;
TBilanzExport::TZeile::~TZeile() = default;
TBilanzExport::TZeile::TZeile(TZeile&&) noexcept = default;
TBilanzExport::TZeile& TBilanzExport::TZeile::operator=(TZeile&&) noexcept = default;

// The side is found by address, so kb must be the very object held by the line; a copy would count
// as the credit side. On a one-sided line the result is null.
TKontoBewegung* TBilanzExport::TBew::gegen() const
{
    return &kb == zeile.soll.get() ? zeile.haben.get() : zeile.soll.get();
}

TBilanzExport::TBilanzExport() = default;
TBilanzExport::~TBilanzExport() = default;

// File names are appended directly, so the folder is kept with forward slashes and one at its end:
// "C:\Export" becomes "C:/Export/". An empty folder stays empty, so that Start can refuse it.
void TBilanzExport::SetRootDir(const QString& dir)
{
    fRootDir = QDir::fromNativeSeparators(dir);
    if (!fRootDir.isEmpty() && !fRootDir.endsWith(u'/'))
        fRootDir += u'/';
}

void TBilanzExport::SetBuchungsjahr(int32_t id)
{
    TBuchungsjahr bj;
    // The check comes before the fields are set, so a wrong ID leaves the year chosen before.
    if (!LiesID(bj, id))
        throw EJahresExport(QStringLiteral("Das Buchungsjahr existiert nicht."));
    fBuchungsjahrID = id;
    fVon = bj.LVon_Datum();
    fBis = bj.LBis_Datum();
}

QString TBilanzExport::BetragText(Currency betrag)
{
    QString t = KonverterRechnen::Anteil(betrag, Currency(1), Currency(1)).ToString(2);
    // The decimal point becomes a comma, and a text without a point gets two zeros: "12" reads
    // "12,00".
    const int punkt = t.indexOf(u'.');
    if (punkt < 0)
        t += QStringLiteral(",00");
    else
        t[punkt] = u',';
    return t;
}

QString TBilanzExport::Datum(TDateTime d) const
{
    // A value of 0 is the empty date and gives an empty column.
    if (d.Value() == 0)
        return QString();
    return d.ToDate().toString(DatumsFormat());
}

const std::pair<QString, QString>& TBilanzExport::kontoTexte(int32_t kontoID)
{
    // An account that is not found is remembered with empty texts, so it is looked up once too.
    // The two callers copy the text out at once and hold no reference across a later insert.
    auto it = fKontoTexte.find(kontoID);
    if (it == fKontoTexte.end()) {
        TKonto* k = KontoWoPBID(kontoID);
        it = fKontoTexte.insert(kontoID, k ? std::make_pair(k->LKtonr().trimmed(), k->LKurztext().trimmed()) : std::pair<QString, QString>());
    }
    return *it;
}

QString TBilanzExport::Ktonr(int32_t kontoID) { return kontoTexte(kontoID).first; }

QString TBilanzExport::Kurztext(int32_t kontoID) { return kontoTexte(kontoID).second; }

// Such a movement can be named merely as contra account in another movement's row without losing
// tax data; BelegSchreiben and ZeileSchreiben decide by this.
bool TBilanzExport::IstSteuerneutral(const TKontoBewegung& kb)
{
    return kb.LKontoart_Nr() != kaSachkonto || kb.LMwst_Art_Nr() == maKeine;
}

int TBilanzExport::UvaCode(const TKontoBewegung& kb)
{
    // 0 stands for no VAT detail and equally for one that cannot be read.
    if (kb.fUVA_Detail_ID == 0)
        return 0;
    auto it = fUvaCodes.find(kb.fUVA_Detail_ID);
    if (it == fUvaCodes.end()) {
        TBaseUVADetail d;
        it = fUvaCodes.insert(kb.fUVA_Detail_ID, LiesID(d, kb.fUVA_Detail_ID) ? int(d.fCode) : 0);
    }
    return *it;
}

const TBilanzExport::TBelegartDaten& TBilanzExport::Belegart()
{
    // Opening balances are written without a voucher header, so ID 0 is looked up then. An ID that
    // cannot be read keeps the default data in the cache.
    const int32_t id = fKopf ? fKopf->fBelegart_ID : 0;
    auto it = fBelegarten.find(id);
    if (it == fBelegarten.end()) {
        TBelegartDaten d;
        TBaseBelegart art;
        if (LiesID(art, id)) {
            d.name = art.LBezeichnung().trimmed();
            d.mitWarengruppe = art.fMit_Warengruppe;
        }
        it = fBelegarten.insert(id, d);
    }
    return *it;
}

bool TBilanzExport::DrittlandLeistung(const TKontoBewegung& kb)
{
    if (kb.LMwst_Art_Nr() != maUmsatzsteuer || UvaCode(kb) != 50 || kb.fMwst_Nation_ID == 0)
        return false;
    TNation n;
    // EU membership is asked for the voucher's date, so a country counts by its standing at that
    // time and not by today's.
    return LiesID(n, kb.fMwst_Nation_ID) && !n.EU_LandDatum(kb.LBelegdatum());
}

Currency TBilanzExport::GegenSteuer(const TBew& m)
{
    // The computed tax is returned, and a booked amount that differs puts the movement on the list
    // for mwstDifferenzen. At 20 percent, 100.00 net gives 20.00; with 20.01 booked, 0.01 follows
    // later in a row of its own. Every call adds to the list, so call it once for each movement.
    const Currency berechnet = KonverterRechnen::SteuerAufNetto(m.kb.LNetto_KB_Inland(), Currency(m.zeile.zeile->fMwst_Prozent));
    if (berechnet != m.kb.LMwst_KB_Inland())
        FMwstDiffList.push_back(m.kb.fID);
    return berechnet;
}

QString TBilanzExport::KontoNummer(const TBew& m)
{
    if (m.kb.LKontoart_Nr() == kaSachkonto)
        return Ktonr(m.kb.fKonto_ID);
    // A customer's or vendor's movement counts on its collective account: the line's personal
    // movement on the same side.
    TBaseKontoBewegung* pers = m.kb.fSollbuchung ? m.zeile.zeile->LSollPersKontoRec() : m.zeile.zeile->LHabenPersKontoRec();
    return pers ? Ktonr(pers->fKonto_ID) : Ktonr(m.kb.fKonto_ID);
}

bool TBilanzExport::KontenHabenGliederung()
{
    // A negative value means not asked yet; one existing record is enough for yes, and the answer
    // is kept.
    if (fStrukturen < 0) {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.GetPB()->First();
        fStrukturen = g.GetPB()->status() == 0 ? 1 : 0;
    }
    return fStrukturen == 1;
}

// ---------------------------------------------------------------- files

bool TBilanzExport::DateiOeffnen(int art)
{
    // An empty name means that the export has no file of this kind.
    const QString name = DateiName(art);
    if (name.isEmpty())
        return false;
    // An open file stays the target whatever kind is asked for. To change files, fOffen must be
    // set to null first.
    if (fOffen)
        return true;
    if (!QDir().mkpath(fRootDir))
        throw EJahresExport(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(fRootDir)));
    // The file is created at its first opening only; a later opening of the same kind goes on
    // behind what is already written. The save file collects the content beside the target until
    // it is committed.
    auto& d = fDateien[art];
    if (!d) {
        d = std::make_unique<TDatei>();
        d->name = fRootDir + name;
        d->datei = std::make_unique<QSaveFile>(d->name);
        if (QFileInfo(d->name).isDir() || !d->datei->open(QIODevice::WriteOnly))
            throw EJahresExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                    .arg(QDir::toNativeSeparators(d->name), d->datei->errorString()));
    }
    d->offen = true;
    fOffen = d.get();
    return true;
}

void TBilanzExport::DateiInhalt(int art, const QByteArray& inhalt)
{
    // The open file is put aside, as DateiOeffnen would otherwise return it and the content would
    // land in its middle. Afterwards the lines go on where they were.
    const TDatei* vorher = fOffen;
    fOffen = nullptr;
    if (DateiOeffnen(art))
        fOffen->datei->write(inhalt);
    fOffen = const_cast<TDatei*>(vorher);
}

QString TBilanzExport::VorhandeneDatei(int art) const
{
    // This reads the file in the target folder as an earlier export left it, not what the present
    // run has written so far. A missing file gives an empty text.
    QFile f(fRootDir + DateiName(art));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return AnsiToStr(f.readAll());
}

void TBilanzExport::Ausgabe()
{
    if (fOffen)
        return;
    if (!QDir().mkpath(fRootDir))
        throw EJahresExport(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(fRootDir)));
    // The configuration comes while no file is open, so it can choose its own; only then does the
    // postings file become the target of the lines.
    KonfigurationSchreiben();
    DateiOeffnen(1);
    if (mitHeader)
        BuchungsKopfSchreiben();
}

void TBilanzExport::ZeileAusgeben(const QStringList& felder)
{
    if (!fOffen)
        Ausgabe();
    // The export may have no postings file, and then the line is dropped.
    if (!fOffen)
        return;
    fOffen->datei->write(StrToAnsi(Feldzeile(felder, Trennzeichen())));
}

QString TBilanzExport::Feldzeile(const QStringList& felder, QChar sep)
{
    QString zeile;
    for (int i = 0; i < felder.size(); ++i) {
        if (i > 0)
            zeile += sep;
        // Values are not quoted, so a separator within one would shift the columns after it: with
        // a semicolon, "A;B" becomes "A B".
        QString w = felder[i];
        w.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // a lone CR or LF would end the line as well
        w.replace(u'\r', u' ').replace(u'\n', u' ').replace(sep, u' ');
        // a text field never written holds NULs, and BMD refuses a file with them
        w.remove(QChar(u'\0'));
        zeile += w;
    }
    return zeile + QStringLiteral("\r\n");
}

void TBilanzExport::ablegen()
{
    // Every file is checked before the first takes its place, so the files of one export are
    // replaced together.
    for (auto& [art, d] : fDateien) {
        const QFileInfo ziel(d->name);
        if (ziel.isDir() || (ziel.exists() && !ziel.isWritable()) || d->datei->error() != QFileDevice::NoError)
            throw EJahresExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(d->name)));
    }
    // Only the commit moves a finished file over its target. The list is emptied afterwards, so
    // that the next run creates its files anew.
    for (auto& [art, d] : fDateien)
        if (!d->datei->commit())
            throw EJahresExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                    .arg(QDir::toNativeSeparators(d->name), d->datei->errorString()));
    fDateien.clear();
}

// Returns the whole new text, or an empty one when the entry exists and nothing has to be written.
QString TBilanzExport::KonfigurationMitStellen(const QString& vorhanden)
{
    // An existing value is the user's and stays.
    QStringList zeilen = vorhanden.split(QRegularExpression(QStringLiteral("\r?\n")));
    // Blank lines at the end would separate the new entry from its section. An empty text also
    // splits into one empty line, which goes here too.
    while (!zeilen.isEmpty() && zeilen.last().trimmed().isEmpty())
        zeilen.removeLast();
    // ende is where the section after [Default] begins, or the end of the text, so the entry
    // becomes the last line of [Default]. With [Default], a=1 and [X], ende is 2 and the entry
    // goes between a=1 and [X].
    int abschnitt = -1, ende = zeilen.size();
    for (int i = 0; i < zeilen.size(); ++i) {
        const QString t = zeilen[i].trimmed();
        if (t.startsWith(u'[')) {
            if (abschnitt >= 0) {
                ende = i;
                break;
            }
            if (t.compare(QStringLiteral("[Default]"), Qt::CaseInsensitive) == 0)
                abschnitt = i;
        } else if (abschnitt >= 0 && t.section(u'=', 0, 0).trimmed().compare(QStringLiteral("SachkontoStellen"), Qt::CaseInsensitive) == 0) {
            return QString();
        }
    }
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QString());
    s.GetPB()->Get(9);
    // The length of the first account number in key order counts for all: "2700" gives 4. Without
    // accounts it is 0.
    const int stellen = s.GetPB()->status() == 0 ? int(s.LKtonr().trimmed().size()) : 0;
    const QString eintrag = QStringLiteral("SachkontoStellen=%1").arg(stellen);
    if (abschnitt < 0) {
        zeilen << QStringLiteral("[Default]") << eintrag;
    } else {
        zeilen.insert(ende, eintrag);
    }
    return zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// ---------------------------------------------------------------- the run

void TBilanzExport::Start()
{
    // The active year steps in only when no year was set before.
    if (fBuchungsjahrID == 0 && AktBuchungsJahr)
        SetBuchungsjahr(AktBuchungsJahr->fID);
    if (fBuchungsjahrID == 0)
        throw EJahresExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    if (fRootDir.isEmpty())
        throw EJahresExport(QStringLiteral("Kein Zielordner gewählt."));
    fProtokoll.clear();
    // the year's vouchers read one snapshot, not a lock per read
    const TEngineReadScope einSchnappschuss;
    try {
        // ablegen must come last: until then an exception in any step leaves the files of the
        // earlier export in place.
        ExportBeginnen();
        AnlagenSchreiben();
        kontenLauf();
        buchungsLauf();
        GliederungsSchemaSchreiben();
        ExportBeenden();
        ablegen();
    } catch (...) {
        // nothing half written takes the place of an earlier export
        fOffen = nullptr;
        fPdf.reset();
        for (auto& [art, d] : fDateien)
            d->datei->cancelWriting();
        fDateien.clear();
        throw;
    }
}

void TBilanzExport::TechnischesGegenkontoSchreiben() {}

void TBilanzExport::ExportBeginnen()
{
    // Without the archive fPdf stays null, and by that buchungsLauf knows to fetch no documents.
    if (!MitArchiv)
        return;
    fPdf = std::make_unique<TBelegPdfAbruf>();
    if (!QDir().mkpath(fRootDir + QStringLiteral("PDF")))
        throw EJahresExport(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(fRootDir + QStringLiteral("PDF"))));
}

void TBilanzExport::ExportBeenden() { fPdf.reset(); }

QString TBilanzExport::DokumentSpalte() const
{
    // The file name is built as in buchungsLauf, so the column points to the document stored
    // there. Without a voucher or an external ID it stays empty.
    const QString uid = fKopf ? fKopf->LExterneUID().trimmed() : QString();
    return uid.isEmpty() ? QString() : QStringLiteral("PDF\\") + TBelegPdfAbruf::DateiName(uid);
}

void TBilanzExport::kontenLauf()
{
    // The technical contra account must not be a real one, so the search goes down from 9999 to
    // the first free number: with 9999 and 9998 taken it is 9997.
    FKonto9999 = QStringLiteral("9999");
    for (;;) {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(FKonto9999);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0)
            break;
        FKonto9999 = IncStr(FKonto9999, -1);
    }
    fOffen = nullptr;
    // An export without an accounts file leaves here, with FKonto9999 already set for the
    // postings.
    if (!DateiOeffnen(0))
        return;
    if (mitHeader)
        KontenKopfSchreiben();
    WaitSetStaticText(QStringLiteral("Buchungsexport..."));
    int32_t schritt = 0;
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QString());
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        WaitInfoLazy(++schritt, s.LKtonr().trimmed());
        KontoZeileSchreiben(s);
    }
    // The accounts file is still open, so a line written here for the technical account stands
    // behind the real accounts.
    TechnischesGegenkontoSchreiben();
    fOffen = nullptr;
}

void TBilanzExport::buchungsLauf()
{
    // A run broken off by an exception can have left entries, and they would give differences of
    // vouchers outside this run.
    FMwstDiffList.clear();
    fOffen = nullptr;
    QString ebKonto;
    int32_t ebSachkontoID = 0;
    if (firmenStamm)
        if (TBaseSachkonto* eb = firmenStamm->LEB_Konto()) {
            ebKonto = eb->LKtonr().trimmed();
            ebSachkontoID = eb->fID;
        }
    WaitSetStaticText(QStringLiteral("Buchungsexport..."));
    int32_t schritt = 0;
    {
        TSaldoJahr sj;
        sj.GetPB()->SetStatusFilter({4, 9});
        sj.SetKeyNach_Jahr(fBuchungsjahrID, 0, 0);
        for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == fBuchungsjahrID; sj.GetPB()->Next()) {
            WaitInfoLazy(++schritt, QString());
            // Only the balance without a foreign currency and with an opening amount gives a row.
            if (sj.fFremdwaehrung_ID != 0 || sj.LEB_Inland() == Currency())
                continue;
            TKonto* k = KontoWoPBID(sj.fKonto_ID);
            // Personal accounts are left out, and so is the opening account itself, which would
            // stand against itself. With no opening account known, that second test is off.
            if (!k || k->LKontoart_Nr() != kaSachkonto || (ebSachkontoID != 0 && k->fSachkonto_ID == ebSachkontoID))
                continue;
            EroeffnungsbuchungSchreiben(sj, ebKonto);
        }
    }
    TBaseJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4, 9});
    // The headers are read by ID through all years, so those of other years are skipped here and
    // do not end the loop.
    kopf.SetKeyID(0);
    for (kopf.GetPB()->Get(9); kopf.GetPB()->status() == 0; kopf.GetPB()->Next()) {
        if (kopf.fBuchungsjahr_ID != fBuchungsjahrID)
            continue;
        WaitInfoLazy(++schritt, kopf.LBelegnummer_Alt().trimmed());
        if (fPdf) {
            const QString uid = kopf.LExterneUID().trimmed();
            if (!uid.isEmpty())
                fPdf->Holen(uid, fRootDir + QStringLiteral("PDF/") + TBelegPdfAbruf::DateiName(uid));
        }
        TBeleg beleg;
        belegLesen(kopf, beleg);
        // fKopf points to the loop's own record, so it is valid for this voucher only and is taken
        // back before the next one is read.
        fKopf = &kopf;
        BelegSchreiben(beleg);
        fKopf = nullptr;
    }
    // The list is complete only after the last voucher, and the postings file must still be open
    // for the difference rows.
    mwstDifferenzen();
    fOffen = nullptr;
}

void TBilanzExport::belegLesen(TBaseJournalHeader& kopf, TBeleg& beleg)
{
    beleg.kopf = &kopf;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // The smallest values start the key, so negative split numbers or IDs would not be passed
    // over.
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(kopf.fID, INT32_MIN, INT16_MIN, INT32_MIN);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf.fID; z.GetPB()->Next()) {
        // The cursor's line and the line's main movements as read: no second read of each.
        TZeile zeile;
        zeile.zeile = std::make_unique<TJournalZeile>();
        z.AssignTo(zeile.zeile.get());
        zeile.split = z.finSplitt_Nummer;
        for (const bool soll : {true, false}) {
            TBaseKontoBewegung* kopie = soll ? zeile.zeile->FastSollKontoRec() : zeile.zeile->FastHabenKontoRec();
            if (!kopie)
                continue;
            auto kb = std::make_unique<TKontoBewegung>();
            kopie->AssignTo(kb.get());
            (soll ? zeile.soll : zeile.haben) = std::move(kb);
        }
        // A line without a main movement is dropped; ZeileSchreiben relies on at least one side
        // being there.
        if (zeile.soll || zeile.haben)
            beleg.zeilen.push_back(std::move(zeile));
    }
}

// Calls schreiben group by group, with erste set for the line that opens a group; groups follow
// the order in which their split numbers first appear. Splits 1, 2, 1, 3 are handed over as 1, 1,
// 2, 3. Each pass handles one group, and a pass that finds no new one ends the loop, as does an
// empty voucher at once.
void TBilanzExport::GruppenDurchgehen(TBeleg& beleg, const std::function<void(TZeile& z, bool erste)>& schreiben)
{
    std::set<int> geschrieben;
    for (;;) {
        // Row numbers start again with every group, as ZeileSchreiben counts up from here.
        AktSplitZeilenNR = 0;
        bool offen = false;
        int split = 0;
        for (TZeile& z : beleg.zeilen) {
            if (!offen) {
                if (geschrieben.count(z.split))
                    continue;
                offen = true;
                split = z.split;
                schreiben(z, true);
            } else if (z.split == split) {
                schreiben(z, false);
            }
        }
        if (!offen)
            break;
        geschrieben.insert(split);
    }
}

void TBilanzExport::BelegSchreiben(TBeleg& beleg)
{
    // Kept outside the lambda, because the opening line sets it and the later lines of the same
    // group use it.
    QString gegen;
    GruppenDurchgehen(beleg, [&](TZeile& z, bool erste) {
        if (!erste) {
            ZeileSchreiben(z, gegen);
            return;
        }
        gegen.clear();
        TKontoBewegung* einzig = z.soll && !z.haben ? z.soll.get() : !z.soll && z.haben ? z.haben.get() : nullptr;
        if (einzig && IstSteuerneutral(*einzig)) {
            // a one-sided line opening the group names the contra account of the others
            gegen = KontoNummer({*einzig, z});
            // Otherwise the opening line gets no row of its own, and its account appears only as
            // contra account of the lines after it.
            if (SplitErsteZeileSeparat || GegenkontoImmerNurInfo)
                ZeileSchreiben(z, QString());
        } else {
            ZeileSchreiben(z, QString());
        }
    });
}

// A line with two sides becomes one row where one side is neutral for tax: the other side is
// written and names it as contra account. An invoice with tax against a customer thus gives the
// revenue row with the customer's number. If contra accounts are for information only, the neutral
// side gets a row as well.
void TBilanzExport::ZeileSchreiben(TZeile& z, const QString& gegen)
{
    ++AktSplitZeilenNR;
    if (z.soll && z.haben) {
        const TBew soll {*z.soll, z}, haben {*z.haben, z};
        const QString ns = KontoNummer(soll), nh = KontoNummer(haben);
        // An account cannot be its own contra account, so both sides go against the technical one.
        if (ns == nh) {
            BuchungsZeileSchreiben(soll, FKonto9999, false, GegenkontoImmerNurInfo);
            BuchungsZeileSchreiben(haben, FKonto9999, false, GegenkontoImmerNurInfo);
        } else if (IstSteuerneutral(*z.haben)) {
            BuchungsZeileSchreiben(soll, nh, false, false);
            if (GegenkontoImmerNurInfo)
                BuchungsZeileSchreiben(haben, ns, false, true);
        } else if (IstSteuerneutral(*z.soll)) {
            BuchungsZeileSchreiben(haben, ns, false, false);
            if (GegenkontoImmerNurInfo)
                BuchungsZeileSchreiben(soll, nh, false, true);
        } else {
            // Both sides carry tax data, so neither may be reduced to a contra account, and each
            // gets its own row against the technical account.
            BuchungsZeileSchreiben(soll, FKonto9999, false, GegenkontoImmerNurInfo);
            BuchungsZeileSchreiben(haben, FKonto9999, false, GegenkontoImmerNurInfo);
        }
        return;
    }
    // One side is certain to exist here, as belegLesen keeps no line without any.
    TKontoBewegung& kb = z.soll ? *z.soll : *z.haben;
    BuchungsZeileSchreiben({kb, z}, gegen, false, SplitErsteZeileSeparat || GegenkontoImmerNurInfo);
}

// Puts the customer's or vendor's short name in front of the text and the numbers of its open
// items behind it: "Kunde: Rechnung ~ R1 100,00 R2 50,00". A part that is empty is left out
// together with its separator.
void TBilanzExport::BuchungstextErgaenzen(const TBew& m, QString& text)
{
    QStringList nummern;
    std::vector<std::pair<QString, Currency>> posten;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(m.kb.fID);
    // At most 20 items are taken, which bounds the length of the text.
    for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == m.kb.fID && posten.size() < 20; ob.GetPB()->Next()) {
        TBaseOPHeader h;
        if (!LiesID(h, ob.fOPHeader_ID))
            continue;
        posten.emplace_back(h.LOP_Nummer().trimmed(), Currency(ob.fBetrag_Euro));
    }
    for (const auto& [nr, betrag] : posten)
        nummern << (posten.size() >= 2 ? nr + u' ' + BetragText(betrag) : nr);
    nummern.removeAll(QString());
    if (m.kb.LKontoart_Nr() != kaSachkonto) {
        const QString kurz = Kurztext(m.kb.fKonto_ID).left(40);
        // A name already in the text is not repeated.
        if (!kurz.isEmpty() && !text.contains(kurz))
            text = text.isEmpty() ? kurz : kurz + QStringLiteral(": ") + text;
    }
    const QString op = nummern.join(u' ');
    if (!op.isEmpty())
        text = text.isEmpty() ? op : text + QStringLiteral(" ~ ") + op;
}

void TBilanzExport::mwstDifferenzen()
{
    // The lines of the voucher run are gone by now, so movement, journal line and header are read
    // again by ID; an entry with one of them missing is passed over.
    for (const int32_t id : FMwstDiffList) {
        TKontoBewegung kb;
        if (!LiesID(kb, id))
            continue;
        TZeile z;
        z.zeile = std::make_unique<TJournalZeile>();
        if (!LiesID(*z.zeile, kb.fJouZeile_ID))
            continue;
        TBaseKontoBewegung* sollSt = z.zeile->LSollMwstKontoRec();
        TBaseKontoBewegung* habenSt = z.zeile->LHabenMwstKontoRec();
        // The difference goes to the tax account on the movement's own side, with the tax account
        // of the other side as contra account. Without a tax account on its own side there is
        // nothing to write on.
        TBaseKontoBewegung* ziel = kb.fSollbuchung ? sollSt : habenSt;
        TBaseKontoBewegung* gegen = kb.fSollbuchung ? habenSt : sollSt;
        if (!ziel)
            continue;
        auto zielKb = std::make_unique<TKontoBewegung>();
        if (!LiesID(*zielKb, ziel->fID))
            continue;
        const Currency berechnet = KonverterRechnen::SteuerAufNetto(kb.LNetto_KB_Inland(), Currency(z.zeile->fMwst_Prozent));
        // The same calculation as in GegenSteuer, so computed tax and difference add up to the
        // booked tax: 20.00 + 0.01 is 20.01. With less tax booked than computed the difference is
        // negative.
        const Currency diff = kb.LMwst_KB_Inland() - berechnet;
        // in memory only: the difference line carries what the computed VAT leaves over
        zielKb->fMwst_KB = diff;
        zielKb->fMwst_KB_Euro = diff;
        // The cache is cleared only after both fields have changed, so that amounts taken from the
        // movement follow the new values.
        zielKb->ClearCache();
        AktSplitZeilenNR = 1;
        const QString gegenNr = gegen ? Ktonr(gegen->fKonto_ID) : QString();
        TBaseJournalHeader kopf;
        if (!LiesID(kopf, kb.fJouHead_ID))
            continue;
        // The header lives only in this pass of the loop, so the pointer is taken back before the
        // pass ends.
        fKopf = &kopf;
        (zielKb->fSollbuchung ? z.soll : z.haben) = std::move(zielKb);
        TKontoBewegung& t = *(kb.fSollbuchung ? z.soll : z.haben);
        BuchungsZeileSchreiben({t, z}, gegenNr, false, false);
        fKopf = nullptr;
    }
    FMwstDiffList.clear();
}
