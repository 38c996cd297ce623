/*
 * Repairs a client's stored accounts, articles, payment runs, donors and bookings in steps that do
 * not call one another. Where a step works from a list of IDs, it first picks the records and then
 * loads each one again to change it, so that an update cannot move a record under the key walk
 * that is still reading. The evidence accounts and the pre-entry rebooking apply to cash-basis
 * clients and return at once for others. The rebooking also writes a text log, each entry ahead of
 * the change it reports.
 */
#include "app/clientconversion/KorrekturenEA.h"

#include "app/clientconversion/KonvertierungHilfen.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/services/ProtokollBroadcast.h"

#include "base/records/InnereTransaktion.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <utility>
#include <vector>

namespace DMandantConvert2 {

namespace {

using KonvertierungHilfen::EinAusMandant;
using KonvertierungHilfen::Firma;
using KonvertierungHilfen::IDs;
using KonvertierungHilfen::InTransaktion;
using KonvertierungHilfen::JedeID;
using KonvertierungHilfen::JederSatz;
using KonvertierungHilfen::Lesen;
using KonvertierungHilfen::MandantNummer;

// The G/L account of a number; a missing one is made as an evidence account in the client's
// secondary currency.
int32_t Evidenzkonto(const QString& nummer)
{
    // The lookup goes by number alone: an account that already carries the number is taken as it
    // stands, whatever its kind or currency, so a second run makes no second account.
    TBaseSachkonto s;
    s.SetKeyKontonummer(nummer);
    if (Lesen(s))
        return s.fID;
    // Without an open client or a secondary currency the new account is stored with currency ID 0.
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    TSachkonto neu;
    neu.Init();
    neu.SArt_Nr(saBestand);
    neu.SKtonr(nummer);
    neu.SBezeichnung(QStringLiteral("Evidenz ") + nummer);
    neu.fWaehrung_1_ID = sek ? sek->ID : 0;
    neu.SWaehrung_Auto_Nr(aeAutomatisch);
    neu.GetPB()->Insert();
    return neu.fID;
}

// Read snapshot for the time of a walk, ended also on an exception.
struct TLeseSnapshot {
    TLeseSnapshot() { BeginSnapshot(); }
    ~TLeseSnapshot() { EndSnapshot(); }
    // A copy would end the same snapshot a second time in its destructor, so copying is ruled out.
    TLeseSnapshot(const TLeseSnapshot&) = delete;
    TLeseSnapshot& operator=(const TLeseSnapshot&) = delete;
};

// The log of the pre-entry rebooking, opened by its first line and appended to, so that the
// lines of several clients stay until the program's next start shows its notice.
class TVormerkLog {
public:
    // Opening waits for the first line, so a client with nothing to rebook leaves no log behind.
    // Every failure throws, which stops the caller before it changes the booking that the line
    // announces.
    void Zeile(const QString& text)
    {
        if (!fDatei.isOpen()) {
            // With an empty folder the log's path would be a bare file name and the log would land
            // in the working directory.
            if (ProgExportOrdner.isEmpty())
                throw Exception(QStringLiteral("Der Exportordner des Programms ist nicht eingestellt; "
                                               "die Umbuchung der Vormerkkonten braucht ihr Protokoll \"EAUVAKorr.Log\"."));
            QDir().mkpath(ProgExportOrdner);
            fDatei.setFileName(EAUVAKorrLogDatei());
            if (!fDatei.open(QIODevice::WriteOnly | QIODevice::Append))
                throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(fDatei.fileName(), fDatei.errorString()));
        }
        const QByteArray zeile = (QStringLiteral("Mandant %1: ").arg(MandantNummer()) + text + u'\n').toUtf8();
        // The line must be on disk before the booking it reports changes.
        if (fDatei.write(zeile) != zeile.size() || !fDatei.flush())
            throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(fDatei.fileName(), fDatei.errorString()));
    }

private:
    QFile fDatei;
};

// The G/L accounts' account records named as VAT transit accounts by the house tax offices, each
// once, in the offices' order.
std::vector<int32_t> Zwischenkonten()
{
    // The callback only reads the offices and therefore answers false for each of them; the
    // accounts are gathered in the captured list.
    std::vector<int32_t> konten;
    JederSatz<TBaseHausfinanzamt>([&konten](TBaseHausfinanzamt& h) {
        for (const int32_t sachkonto : {h.fUST_Zwischenkonto_ID, h.fVST_Zwischenkonto_ID}) {
            if (sachkonto == 0)
                continue;
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyRSachkonto(sachkonto);
            k.GetPB()->Get(9);
            // A successful read may still have landed on another record, so the account found must
            // name the wanted G/L account. The search in the list keeps an account shared by two
            // offices from being walked twice by the rebooking.
            if (k.GetPB()->status() == 0 && k.fSachkonto_ID == sachkonto && std::find(konten.begin(), konten.end(), k.fID) == konten.end())
                konten.push_back(k.fID);
        }
        return false;
    });
    return konten;
}

// A settlement voucher's movement on its main line: the ones the pre-entry rebooking moves.
bool AusgleichHauptzeile(const TKontoBewegung& b, TJournalHeader& kopf)
{
    // Fills kopf as a by-product, which the caller needs for its log line; after a false answer
    // its content means nothing. An ID of 0 at the header, voucher kind or line counts as no
    // match.
    kopf.SetKeyID(b.fJouHead_ID);
    if (b.fJouHead_ID == 0 || !Lesen(kopf))
        return false;
    TBaseBelegart art;
    art.SetKeyID(kopf.fBelegart_ID);
    if (kopf.fBelegart_ID == 0 || !Lesen(art) || art.LOP_Bearbeitung_Nr() != opAusgleich)
        return false;
    TBaseJournalZeile zeile;
    zeile.SetKeyID(b.fJouZeile_ID);
    // Split numbers 0 and 1 both count as the main line; a line with number 2 or higher is left
    // where it is.
    return b.fJouZeile_ID != 0 && Lesen(zeile) && zeile.finSplitt_Nummer <= 1;
}

// The donations of one donor move to another, with the incoming payments that name it.
void SpendenUebertragen(int32_t von, int32_t nach)
{
    // The IDs are collected before anything is changed, because the donor is part of the key being
    // walked: storing the new donor at once would take the record out of the walk.
    std::vector<int32_t> bewegungen;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeySpenden(von, TDateTime(), QString(), 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fSpender_ID == von; b.GetPB()->Next())
            bewegungen.push_back(b.fID);
    }
    JedeID<TBaseKontoBewegung>(bewegungen, [nach](TBaseKontoBewegung& b) {
        b.fSpender_ID = nach;
        b.GetPB()->Update();
    });
    // The incoming payments keep their donor too: the donor's removal is refused while any names it.
    JederSatz<TBaseZahlungseingangOP>([von, nach](TBaseZahlungseingangOP& z) {
        if (z.fSpender_ID != von)
            return false;
        z.fSpender_ID = nach;
        return true;
    });
}

} // namespace

// The one place that forms the log's path, so the writer and whoever shows the log agree on it. It
// does not check that the export folder is set; the writing side does that.
QString EAUVAKorrLogDatei() { return QDir(ProgExportOrdner).filePath(QStringLiteral("EAUVAKorr.Log")); }

void EAEvidenzkontenDerFinanzaemter()
{
    if (!EinAusMandant())
        return;
    // Both accounts are looked up or made before the offices are walked, so they exist afterwards
    // even if the client has no house tax office.
    const int32_t aufwand = Evidenzkonto(QStringLiteral("AUFW"));
    const int32_t ertrag = Evidenzkonto(QStringLiteral("ERTR"));
    JederSatz<TBaseHausfinanzamt>([aufwand, ertrag](TBaseHausfinanzamt& h) {
        // An office that already has all three values is not stored again, which makes a repeated
        // run harmless to the records.
        if (h.LUST_Version_DEPR_Nr() == uvVereinnahmt && h.fUST_Zwischenkonto_ID == aufwand && h.fVST_Zwischenkonto_ID == ertrag)
            return false;
        h.SUST_Version_DEPR_Nr(uvVereinnahmt);
        h.fUST_Zwischenkonto_ID = aufwand;
        h.fVST_Zwischenkonto_ID = ertrag;
        return true;
    });
}

void EAOPBewegungenArtikeltexte()
{
    const std::vector<int32_t> ids = IDs<TBaseEAOPBewegung>([](TBaseEAOPBewegung& b) { return b.fArtikel_ID != 0; });
    // A line whose article no longer exists returns before any change and keeps its texts and its
    // flag.
    JedeID<TEAOPBewegung>(ids, [](TEAOPBewegung& b) {
        TArtikel a;
        a.SetKeyID(b.fArtikel_ID);
        if (!Lesen(a))
            return;
        b.SArtikel_Bez(a.LBezeichnung());
        b.SArtikel_Bez_2(a.LBezeichnung_2());
        // The long text is replaced only if the line asks for it and the article's unformatted
        // text has more than blanks; a blank article text leaves the line's own text alone.
        if (b.fZusatztextAusStamm && !a.LArtikelText_Unf().trimmed().isEmpty())
            b.SZusatzText(a.LArtikelText());
        // Clearing the flag means a later run takes over the descriptions again but no longer
        // overwrites the long text.
        b.fZusatztextAusStamm = false;
        b.GetPB()->Update();
    });
}

void ZahlungslaeufeSummenNeu()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Überprüfe Summen bei allen Zahlungsvorschlägen..."));
    // Declared after the wait scope and therefore destroyed first: the read snapshot ends before
    // the wait display does, also when a recalculation throws.
    TLeseSnapshot snapshot;
    JedeID<TZahlungsverkehr>(IDs<TBaseZahlungsverkehr>(), [](TZahlungsverkehr& lauf) {
        // Both variants of the sums are computed before the single Update, so the stored run never
        // holds one new and one old set.
        lauf.RecalcSummen(true);
        lauf.RecalcSummen(false);
        lauf.GetPB()->Update();
    });
}

void ArtikelMwstSaetze()
{
    std::vector<std::pair<int32_t, Currency>> saetze;
    {
        TBaseMwstProzent m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyNation(QStringLiteral("A"), 0);
        // The walk begins at the first rate of nation "A" and stops at the first record of another
        // nation or when reading fails.
        for (m.GetPB()->Get(8); m.GetPB()->status() == 0 && m.LNation_Code().trimmed() == QLatin1String("A"); m.GetPB()->Next())
            saetze.emplace_back(m.fID, Currency(m.fProzentsatz));
    }
    const Currency halb = Currency::FromString(QStringLiteral("0.5"));
    JederSatz<TBaseArtikel>([&](TBaseArtikel& a) {
        const Currency prozent = a.fMwstProzent_DEPR;
        // The first rate that fits wins, in the order of the walk, and both limits are exclusive.
        // With a rate of 20, a stored 19.6 or 20.4 takes it, while 19.5 and 20.5 do not; an
        // article that fits no rate keeps its rate ID.
        for (const auto& [id, satz] : saetze)
            if (prozent > satz - halb && prozent < satz + halb) {
                if (a.fMwst_Prozent_ID == id)
                    return false;
                a.fMwst_Prozent_ID = id;
                return true;
            }
        return false;
    });
}

void SpenderBereinigen()
{
    const std::unique_ptr<TBaseFirma> firma = Firma();
    const int32_t nation = firma ? firma->fNation_ID : 0;
    const QString nationCode = firma ? firma->LNation_Code() : QString();
    int32_t sprache = 0;
    if (nation != 0) {
        TBaseNation n;
        n.SetKeyID(nation);
        if (Lesen(n))
            sprache = n.fSprache_ID;
    }
    // The ID list is fixed before the loop although merging removes donors on the way. Of several
    // equal donors the one that comes first in the list survives.
    for (const int32_t id : IDs<TBaseSpender>()) {
        TBaseSpender s;
        s.SetKeyID(id);
        // A donor merged into an earlier one is gone.
        if (!Lesen(s))
            continue;
        s.fNation_ID = nation;
        s.SNation_Code(nationCode);
        s.fSprache_ID = sprache;
        s.fvbPK_OK = false;
        s.fUeberm_Erlaubt = true;
        s.STitel(QString());
        s.STelefon(QString());
        s.SE_Mail(QString());
        s.SStrasse(QString());
        s.SPLZ(QString());
        s.SOrt(QString());
        s.SvbPK(QString());
        // The cleaned record is stored before the search for duplicates, so a donor without any is
        // finished here.
        s.GetPB()->Update();

        const QString nachname = s.LNachname(), vorname = s.LVorname();
        const TDateTime geboren = s.LGeburtsdatum();
        std::vector<int32_t> doppelte;
        {
            TBaseSpender d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyNachname(nachname, vorname, geboren, QString());
            // The walk compares without regard to case, the merge compares exactly. "Huber" and
            // "HUBER" may stand mixed in the walk; ending it at the first difference in case could
            // miss an exact match behind it, yet the two spellings stay separate donors.
            for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.LNachname().compare(nachname, Qt::CaseInsensitive) == 0
                 && d.LVorname().compare(vorname, Qt::CaseInsensitive) == 0 && d.LGeburtsdatum() == geboren;
                 d.GetPB()->Next())
                if (d.fID != s.fID && d.LNachname() == nachname && d.LVorname() == vorname)
                    doppelte.push_back(d.fID);
        }
        if (doppelte.empty())
            continue;
        // Donations and payments move over first and the emptied donor is removed last; the other
        // way round the removal would be refused or the movements would name a donor that is gone.
        for (const int32_t doppelt : doppelte) {
            SpendenUebertragen(doppelt, s.fID);
            TBaseSpender d;
            d.SetKeyID(doppelt);
            if (Lesen(d))
                d.GetPB()->Remove();
        }
        // Read anew so that this second Update does not write back the state held before the
        // transfers.
        s.SetKeyID(id);
        if (Lesen(s))
            s.GetPB()->Update();
    }
}

// The calculation is a service installed from outside. If it is absent, the exception leaves
// before any run is touched and marks the step as still pending.
void ZahlungslaeufeAlleSummen()
{
    const TDienste& d = Dienste();
    if (!d.zahlungslaufSummen)
        throw EKorrekturAusstehend(QStringLiteral("Die Summen der Zahlungsläufe sind in dieser Version nicht verfügbar."));
    for (const TZVModus modus : {zvMahnung, zvEinziehung, zvZahlung})
        d.zahlungslaufSummen(modus, 20, true);
}

void EAVormerkbuchungenUmbuchen()
{
    if (!EinAusMandant())
        return;
    TVormerkLog log;
    for (const int32_t konto : Zwischenkonten()) {
        // Rebooking changes the account that the walk is keyed by, hence the list of IDs first.
        // Each movement is then read and tested again, since storing an earlier one may have
        // altered it.
        std::vector<int32_t> ids;
        {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRKonto(konto);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == konto; b.GetPB()->Next())
                if (b.fVormerk_Konto_ID != 0)
                    ids.push_back(b.fID);
        }
        for (const int32_t id : ids) {
            TKontoBewegung b;
            b.SetKeyID(id);
            if (!Lesen(b) || b.fKonto_ID != konto || b.fVormerk_Konto_ID == 0)
                continue;
            TJournalHeader kopf;
            if (!AusgleichHauptzeile(b, kopf))
                continue;
            TBaseKonto vormerk;
            vormerk.SetKeyKonto_ID(b.fVormerk_Konto_ID);
            if (!Lesen(vormerk))
                continue;
            // The header and the movement are logged as they are before the change, outside the
            // transaction, so the lines remain even if the booking is rolled back.
            log.Zeile(kopf.IdText());
            log.Zeile(b.IdText());
            const std::unique_ptr<TKontoBewegung> haupt = b.SucheHauptKto();
            // If the voucher has a main movement other than this one, its account becomes the
            // VAT-return account; otherwise the pre-entry account does. It is determined before
            // the movement gets its new account. Clearing fVormerk_Konto_ID afterwards keeps a
            // second run from picking the movement again.
            const int32_t uvaKonto = haupt && haupt->fID != b.fID ? haupt->fKonto_ID : vormerk.fID;
            InTransaktion([&] {
                b.SKonto(&vormerk);
                b.fVormerk_Konto_ID = 0;
                b.fUVA_Konto_ID = uvaKonto;
                b.GetPB()->Update();
            });
        }
    }
}

void UmlegenVonOhneMonat()
{
    // Month 0, month 13 or year 0 each make a source count as undated; a source without a template
    // is not touched even then.
    const std::vector<int32_t> ids = IDs<TBaseWaelzenUmlegenVon>([](TBaseWaelzenUmlegenVon& w) {
        return (w.fMonat < 1 || w.fMonat > 12 || w.fJahr == 0) && w.fVorlage_ID != 0;
    });
    if (ids.empty())
        return;
    // The depth is noted before the own transaction starts. Called at depth 1, an exception at
    // depth 2 or deeper is rolled back to 1, so the transaction of the caller stays open.
    const int tiefe = TransactionCount();
    TInnererTeil innererTeil;
    BeginTransaction();
    try {
        // One time for the whole run gives all sources the same month, even if the run passes
        // midnight at the end of a month.
        const TDateTime jetzt = TDateTime::Now();
        JedeID<TWaelzenUmlegenVon>(ids, [jetzt](TWaelzenUmlegenVon& w) {
            w.SMonat_Als_Datum(jetzt);
            w.GetPB()->Update();
        });
        EndTransaction();
    } catch (const Exception& e) {
        // An allocation source that cannot be stored must not keep the client from opening.
        while (TransactionCount() > tiefe)
            AbortTransaction();
        ProtokollLogMeldung(e.Message(), 7);
    }
}

} // namespace DMandantConvert2
