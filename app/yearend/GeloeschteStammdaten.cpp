/*
 * Marks personal accounts that are out of use as deleted and, in a separate step, removes the
 * master records that carry the mark. Marking walks the accounts of one kind, holds each against
 * the cut-off from Stichtag and sets fGeloescht on the customer or vendor record, in some cases on
 * the address too. Removal reads that flag table by table and leaves it to the record layer to
 * refuse a record by throwing EValidationViolation. Both steps collect ids before they write and
 * then work in small transactions. Installieren ties them to the menu and to the queued task.
 */
#include "app/yearend/GeloeschteStammdaten.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/services/AfterTransaction.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Validators.h"

#include <QtCore/QDateTime>

#include <functional>
#include <type_traits>
#include <vector>

namespace GeloeschteStammdaten {

namespace {

// Turns an unusable date into an invalid QDate, so callers need to test only isValid(). The year
// must be above 1900: 30.12.1899 and 31.12.1900 both come back as no date, 01.01.1901 is kept.
QDate gsDatum(const TDateTime& d)
{
    const QDate q = d.ToDate();
    return q.isValid() && q.year() > 1900 ? q : QDate();
}

// The key a record of R is read again by: its id, or the address of a customer, vendor or
// prospect record.
template <class R>
constexpr bool gsNachAdresse = std::is_base_of_v<TBaseKunde, R> || std::is_base_of_v<TBaseLieferant, R>
    || std::is_base_of_v<TBaseInteressent, R>;

// The branch is chosen at compile time, so R needs only the field its own branch uses. gsLies has
// to choose by the same test, or an address id would be looked up as a record id.
template <class R>
int32_t gsSchluessel(const R& r)
{
    if constexpr (!gsNachAdresse<R>)
        return r.fID;
    else
        return r.fAdresse_ID;
}

template <class R>
bool gsLies(R& r, int32_t id)
{
    if constexpr (!gsNachAdresse<R>)
        return OPLiesID(r, id);
    else {
        if (id == 0)
            return false;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyAdresseID(id);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0;
    }
}

// The account of a customer (or vendor) address; none when it has none.
std::unique_ptr<TKonto> gsKontoDerAdresse(int32_t adresse, TKontoart art)
{
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    if (art == kaKundenkonto)
        k->SetKeyRKunde(adresse);
    else
        k->SetKeyRLieferant(adresse);
    k->GetPB()->Get(9);
    if (k->GetPB()->status() != 0)
        return nullptr;
    // Status 0 alone does not prove a match: the row must also carry this address and be of the
    // wanted kind, or another address's account could be judged in its place.
    const int32_t gefunden = art == kaKundenkonto ? k->fKunde_Adresse_ID : k->fLieferant_Adresse_ID;
    return gefunden == adresse && k->LKontoart_Nr() == art ? std::move(k) : nullptr;
}

// An account passes when it is old enough: its last posting on or before the cut-off (only
// without ohneBuchung), or, never posted, its address created on or before the cut-off. A missing
// account passes.
bool gsBesteht(TKonto* konto, bool ohneBuchung, const QDate& stichtag)
{
    if (!konto)
        return true;
    const int32_t adressID = konto->LKontoart_Nr() == kaKundenkonto ? konto->fKunde_Adresse_ID : konto->fLieferant_Adresse_ID;
    // Once there is a posting, the age of the address no longer counts. With ohneBuchung the
    // account fails outright. Otherwise the cut-off day itself still passes: at 31.12.2017 a last
    // posting of that day passes, one of 01.01.2018 fails. A posting without a usable date fails
    // too, so doubt keeps the account.
    if (TBaseKontoBewegung* letzte = konto->GetLetzteKontobewegung()) {
        const QDate d = gsDatum(letzte->LBelegdatum());
        return !ohneBuchung && d.isValid() && d <= stichtag;
    }
    // Without a posting the creation day of the address stands in for the age of the account. An
    // unreadable address or an unusable date fails the account, whereas a null account has passed
    // above.
    TBaseAdresse adresse;
    if (!OPLiesID(adresse, adressID))
        return false;
    const QDate angelegt = gsDatum(adresse.LAnlagedatum());
    return angelegt.isValid() && angelegt <= stichtag;
}

// Opens no transaction; MarkiereKonten calls it inside one, so the marks on the customer or vendor
// and on the address are written together or not at all. False means there is no such record.
template <class R>
bool gsGeloeschtSetzen(int32_t adresse)
{
    R r;
    if (!OPLiesID(r, adresse))
        return false;
    r.fGeloescht = true;
    r.GetPB()->Update();
    return true;
}

// One table: every record marked as deleted is tried; one still referred to stays.
template <class R>
TErgebnis gsTabelle(const std::function<void(R&)>& loeschen)
{
    TErgebnis e;
    std::vector<int32_t> markiert;
    QString tabelle;
    {
        // The ids are collected first and r goes out of scope before the first removal, so
        // removing rows cannot disturb the walk over the table.
        R r;
        tabelle = r.GetTableName();
        WaitInit(0, 100, QStringLiteral("Versuche Datensätze aus ") + tabelle + QStringLiteral(" zu löschen ..."));
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
            ++e.gelesen;
            WaitInfoLazy(e.gelesen, QString());
            if (r.fGeloescht)
                markiert.push_back(gsSchluessel(r));
        }
    }
    e.markiert = int(markiert.size());
    for (int32_t id : markiert) {
        BeginTransaction();
        try {
            R r;
            // A record gone since the list was built is not counted; its transaction then ends
            // without a change.
            if (gsLies(r, id)) {
                loeschen(r);
                ++e.geloescht;
            }
            EndTransaction();
        } catch (const EValidationViolation&) {
            // Still referred to (a posting, an open item ...): it stays marked.
            AbortTransaction();
        } catch (...) {
            // Any other error also rolls back the current record, but it ends the whole run, and
            // the summary line of this table is not written.
            AbortTransaction();
            throw;
        }
    }
    // The field widths pad on the left so that the lines of the tables stand in columns: 42 is
    // written as four blanks and 42.
    ProtokollLogMeldung(QStringLiteral("%1: Von %2 Datensätzen sind %3 als gelöscht markiert, davon wurden %4 gelöscht!")
                            .arg(tabelle, 18)
                            .arg(e.gelesen, 6)
                            .arg(e.markiert, 6)
                            .arg(e.geloescht, 6));
    return e;
}

// For tables whose records need no preparation: passing the lambda selects the overload above,
// with a plain Remove for each record.
template <class R>
TErgebnis gsTabelle()
{
    return gsTabelle<R>([](R& r) { r.GetPB()->Remove(); });
}

// An address goes with its customer and vendor records first; it stays while one of them stays.
void gsAdresseLoeschen(TAdresse& a)
{
    // Customer and vendor go whether or not they are marked themselves. If the vendor's Remove
    // throws after the customer has gone, the exception reaches gsTabelle, whose rollback brings
    // the customer back.
    const int32_t id = a.fID;
    if (TKunde k; OPLiesID(k, id))
        k.GetPB()->Remove();
    if (TLieferant l; OPLiesID(l, id))
        l.GetPB()->Remove();
    // The address is read afresh once its sides are gone instead of being removed through a; if
    // that read fails, nothing is left to do.
    TAdresse noch;
    if (OPLiesID(noch, id))
        noch.GetPB()->Remove();
}

// The order is question, backup decision, run. Any answer but yes and a cancelled backup both
// leave before tun is called. tun is a plain function pointer, so a lambda passed here must not
// capture.
void gsMitProtokoll(const char* frage, const char* titel, void (*tun)())
{
    if (UiServices().MessageDlg(QString::fromUtf8(frage), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    const TSicherungsErgebnis s = SicherungVorLauf(nullptr, QString::fromUtf8(titel));
    if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
        return;
    FSTDWaitLog::MitProtokollAusfuehren(QString::fromUtf8(titel), [&] {
        ProtokollLogMeldung(s.ProtokollZeile);
        tun();
    });
}

} // namespace

QDate Stichtag(const QDate& heute)
{
    const auto bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(heute));
    // A returned object is not yet a year: only status 0 counts as one that was read.
    if (bj && bj->GetPB()->status() == 0) {
        const QDate beginn = gsDatum(bj->LVon_Datum());
        // For heute 15.05.2025 in a year starting on 01.01.2025 this gives 31.12.2024 and then
        // 31.12.2017; a year starting on 01.07.2024 gives 30.06.2017.
        if (beginn.isValid())
            return beginn.addDays(-1).addYears(-7);
    }
    // Here only the calendar year of heute counts: any day of 2025 gives 31.12.2017.
    return QDate(heute.year() - 1, 12, 31).addYears(-7);
}

int MarkiereKonten(TKontoart art, bool ohneBuchung, const QDate& heute)
{
    const QDate stichtag = Stichtag(heute);
    const TKontoart andere = art == kaKundenkonto ? kaLieferantenkonto : kaKundenkonto;
    std::vector<int32_t> konten;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LKontoart_Nr() == art)
                konten.push_back(k.fID);
    }
    WaitInit(0, int32_t(konten.size()),
             ohneBuchung ? QStringLiteral("Nicht bebuchte Konten als gelöscht markieren...")
                         : QStringLiteral("Sieben Jahre nicht bebuchte Konten als gelöscht markieren..."));
    int nr = 0, markiert = 0;
    for (int32_t id : konten) {
        ++nr;
        TKonto konto;
        if (!OPLiesID(konto, id))
            continue;
        WaitInfoLazy(nr, konto.LKtonr());
        if (!gsBesteht(&konto, ohneBuchung, stichtag))
            continue;
        const int32_t adresse = art == kaKundenkonto ? konto.fKunde_Adresse_ID : konto.fLieferant_Adresse_ID;
        // One transaction for each account, so an error at a later account does not undo the marks
        // of the earlier ones.
        RunInTransaction([&] {
            // Without a customer or vendor record nothing is counted. One already marked is set
            // and counted again, so a second run can answer the same number.
            const bool gesetzt = art == kaKundenkonto ? gsGeloeschtSetzen<TKunde>(adresse) : gsGeloeschtSetzen<TLieferant>(adresse);
            if (!gesetzt)
                return;
            ++markiert;
            // The address itself goes only when its other side is as unused.
            TKunde kunde;
            TLieferant lieferant;
            const bool andereSeite = andere == kaKundenkonto ? OPLiesID(kunde, adresse) : OPLiesID(lieferant, adresse);
            if (!andereSeite)
                return;
            // The other record may exist without an account; anderesKonto is then null, which
            // gsBesteht lets pass. With a cut-off of 31.12.2017, a customer last posted in 2015 is
            // marked, but a vendor account posted in 2023 keeps the shared address unmarked.
            auto anderesKonto = gsKontoDerAdresse(adresse, andere);
            if (gsBesteht(anderesKonto.get(), ohneBuchung, stichtag))
                gsGeloeschtSetzen<TAdresse>(adresse);
        });
    }
    return markiert;
}

void SiebenJahreAufGeloescht()
{
    // The day is read once, so both passes use the same cut-off even when midnight falls between
    // them.
    const QDate heute = QDate::currentDate();
    MarkiereKonten(kaKundenkonto, false, heute);
    MarkiereKonten(kaLieferantenkonto, false, heute);
}

void OhneBuchungAufGeloescht()
{
    const QDate heute = QDate::currentDate();
    MarkiereKonten(kaKundenkonto, true, heute);
    MarkiereKonten(kaLieferantenkonto, true, heute);
}

TErgebnis VersucheKontenLoeschen()
{
    WaitStart();
    // The destructor ends the wait display on each way out, including an exception passed on by
    // gsTabelle.
    struct Stopp {
        ~Stopp() { WaitStop(); }
    } stopp;
    TErgebnis summe;
    const auto dazu = [&](const TErgebnis& e) {
        summe.gelesen += e.gelesen;
        summe.markiert += e.markiert;
        summe.geloescht += e.geloescht;
    };
    // Addresses come first and take their customers and vendors along, which then no longer appear
    // in the counts of the next two tables. Each table is walked once, so a record held only by
    // one from a later table stays marked until another run.
    dazu(gsTabelle<TAdresse>(gsAdresseLoeschen));
    dazu(gsTabelle<TKunde>());
    dazu(gsTabelle<TLieferant>());
    dazu(gsTabelle<TInteressent>());
    dazu(gsTabelle<TAnsprechpartner>());
    dazu(gsTabelle<TVertreter>());
    dazu(gsTabelle<TFinanzamt>());
    dazu(gsTabelle<TBank>());
    dazu(gsTabelle<TAnrede>());
    dazu(gsTabelle<TMahnart>());
    dazu(gsTabelle<TZahlungsbedingung>());
    dazu(gsTabelle<TLieferbedingung>());
    dazu(gsTabelle<TVersandart>());
    dazu(gsTabelle<TAbteilung>());
    dazu(gsTabelle<TTour>());
    dazu(gsTabelle<TBereich>());
    dazu(gsTabelle<TSachkonto>());
    dazu(gsTabelle<TBranche>());
    dazu(gsTabelle<TGebiet>());
    dazu(gsTabelle<TGruppe>());
    dazu(gsTabelle<TPreisliste>());
    dazu(gsTabelle<TSprache>());
    return summe;
}

void Installieren()
{
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    // A second call finds the name and leaves the registered task as it is.
    if (!m.FindRegisteredProc(QStringLiteral("DeleteGeloeschte")))
        m.RegisterProc(
            [](const QStringList& p) {
                // The backup decision of the tool that queued it heads the protocol.
                if (!p.value(1).isEmpty())
                    ProtokollLogMeldung(p.value(1));
                // The task itself asks nothing and makes no backup decision, unlike the menu
                // command. value(1) gives an empty string when the list is too short, and the
                // protocol then starts with this heading.
                ProtokollLogMeldung(QStringLiteral("Löschen der als gelöscht markierten Datensätze"));
                VersucheKontenLoeschen();
            },
            QStringLiteral("DeleteGeloeschte"), QStringLiteral("Als gelöscht markierte daten löschen"), true);
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(QStringLiteral("miExtrasDSGVOAlsgelschtmarkierteDatenstzelschen"), [](TfmMainFibu*) {
        gsMitProtokoll("Alle Stammdaten die als gelöscht markiert sind und jetzt\r\ngelöscht werden können, weil z.b. keine "
                       "Buchungen mehr existieren,\r\nwerden endgültig gelöscht.\r\n\r\nErstellen Sie bitte vorher eine "
                       "Datensicherung!\r\nWollen Sie fortfahren?",
                       "Löschen der als gelöscht markierten Datensätze", [] { VersucheKontenLoeschen(); });
    });
    // The two marking commands only set flags; the records themselves go through the command above
    // or the queued task.
    befehle.insert(QStringLiteral("miExtrasDSGVOPersonenkontenalsgelschtmarkieren7Jahre"), [](TfmMainFibu*) {
        gsMitProtokoll("Alle Personenkonten, die länger als sieben Jahre nicht bebucht wurden\r\noder nicht bebucht sind und vor "
                       "mehr als sieben Jahren angelegt wurden,\r\nwerden als gelöscht markiert.\r\nErstellen Sie bitte vorher eine "
                       "Datensicherung!\r\n\r\nWollen Sie fortfahren?",
                       "Sieben Jahre nicht bebuchte Konten als Gelöscht markieren", SiebenJahreAufGeloescht);
    });
    befehle.insert(QStringLiteral("miExtrasDSGVOPersonenkontenalsgelschtmarkierenOhne"), [](TfmMainFibu*) {
        // Only accounts older than the seven-year cut-off: one opened yesterday is still in use.
        gsMitProtokoll("Alle Personenkonten, die nicht bebucht wurden und vor mehr als sieben Jahren angelegt wurden,\r\nwerden "
                       "als gelöscht markiert.\r\nErstellen Sie bitte vorher eine Datensicherung!\r\n\r\nWollen Sie fortfahren?",
                       "Nicht bebuchte Konten als Gelöscht markieren", OhneBuchungAufGeloescht);
    });
}

} // namespace GeloeschteStammdaten
