/*
 * Runs the processing of a fiscal year's vouchers, proposes its date, and takes the processed mark
 * off or puts it back. Ausfuehren settles whose vouchers are meant, lets JournalVerarbeiten
 * process them and hands the moment it returns to ProtokollDrucken, which selects the run's
 * vouchers by that moment; the document-date lock comes last. UndoRedo changes the same mark but
 * leaves the moment in place, and that is how a later redo recognises vouchers that were processed
 * before.
 */
#include "app/maintenance/Verarbeiten.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungJournal.h"
#include "app/accountingreports/AuswertungListen.h"
#include "app/accountingreports/AuswertungUVA.h"
#include "app/masterdata/JournalDruckDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/settlement/JournalVerarbeiten.h"

#include "base/forms/WaitProxy.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <memory>
#include <vector>

namespace Verarbeiten {

namespace {

QDate monatsEnde(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }


// Reads the year afresh by its id and throws if it is gone, so callers need no null check.
std::unique_ptr<TBuchungsjahr> jahrMitID(int32_t id)
{
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4, 9});
    bj->SetKeyID(id);
    bj->GetPB()->Curr();
    if (bj->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Das Buchungsjahr existiert nicht mehr."));
    return bj;
}

template <class R>
bool lies(R& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

QString benutzerName()
{
    return systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->LAnmeldename().trimmed() : QString();
}

} // namespace

// False as well without system info or a logged-in user, so the checks built on it then refuse.
bool IstAdministrator() { return systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator; }

QDate VorgeschlagenesDatum(TBuchungsjahr& bj, bool ganzesJahr)
{
    const QDate ende = bj.LBis_Datum().ToDate();
    if (ganzesJahr)
        return ende;
    std::unique_ptr<THausfinanzamt> hf = Auswertung::EigenesHausfinanzamt(false);
    if (!hf)
        return ende;
    std::unique_ptr<TUVA> u = TUVA::CreateUngedruckteUVA(&bj, hf.get(), 0);
    if (!u)
        return ende;
    // The period is a number of the form yyyymm: for 202402, / 100 gives the year 2024 and % 100
    // gives month 2.
    const int32_t periode = u->fMwst_Periode;
    const QDate erster(periode / 100, periode % 100, 1);
    QDate vorschlag = monatsEnde(erster);
    TBaseHausfinanzamtBJ* jahr = hf->BJDaten(TDateTime::FromDate(erster));
    if (jahr && jahr->fUVA_Art_ID != -1 && jahr->LUVA_Art_Nr() == uaVierteljj) {
        // Integer division finds the quarter's last month: February gives (2 - 1) / 3 * 3 + 3 = 3,
        // so 31 March; October gives 9 / 3 * 3 + 3 = 12.
        const int letzterMonat = (erster.month() - 1) / 3 * 3 + 3;
        vorschlag = monatsEnde(QDate(erster.year(), letzterMonat, 1));
    }
    // A return period can reach past a fiscal year that ends within it; the year's end then wins.
    return vorschlag > ende ? ende : vorschlag;
}

TDateTime Ausfuehren(const TLauf& lauf)
{
    if (!lauf.bis.isValid())
        throw EValidationViolation(QStringLiteral("Bitte geben Sie das Datum an, bis zu dem verarbeitet wird."));
    // Another user's vouchers are an administrator's to process.
    const bool alle = lauf.alleBenutzer && IstAdministrator();
    std::unique_ptr<TBuchungsjahr> bj = jahrMitID(lauf.buchungsjahrID);
    // The vouchers carry their user's system id.
    TMBenutzer ich;
    ich.Init();
    // Asking for all users without the right is not refused but narrowed to the caller's own
    // vouchers. That needs a user id, so the run must not start when nobody is logged in.
    if (!alle) {
        if (!FibuInfo || !FibuInfo->SBenutzer())
            throw Exception(QStringLiteral("Ohne angemeldeten Benutzer kann nicht verarbeitet werden."));
        ich.fSBenutzer_ID = FibuInfo->SBenutzer()->fID;
    }
    // A null user stands for everybody's vouchers. The moment returned identifies this run, and
    // the protocol below is selected by it.
    const TDateTime zeit = JournalVerarbeiten(*bj, alle ? nullptr : &ich, true, lauf.nurAuslaendischesFA, TDateTime::FromDate(lauf.bis));
    if (lauf.mitProtokoll)
        ProtokollDrucken(lauf.buchungsjahrID, zeit, alle);
    // Comes after the processing and the protocol, so an exception from either leaves the lock as
    // it was.
    if (lauf.belegdatumssperre)
        BelegdatumssperreSetzen(lauf.buchungsjahrID, lauf.bis);
    return zeit;
}

void ProtokollDrucken(int32_t buchungsjahrID, TDateTime verarbeitet, bool alleBenutzer)
{
    // The year processed is the print's current year, whichever the user works in: the protocol
    // lists its vouchers.
    Auswertung::TDruckRahmen rahmen(false, false);
    TBuchungsjahr& bj = rahmen.SetzeBuchungsjahr(buchungsjahrID);
    TErfJournalStaticData o;
    o.VonDatum = bj.LVon_Datum().ToDate();
    o.BisDatum = bj.LBis_Datum().ToDate();
    o.Verarbeitet = true;
    o.GanzerTag = false;
    // Both ends are the same moment, which limits the list to the vouchers of this one run. The
    // document dates above span the whole year so that they leave none of its vouchers out.
    o.VerarbeitetVon = o.VerarbeitetBis = Auswertung::VerarbeitungsMoment(verarbeitet, verarbeitet);
    o.VonKtoNr = TErfJournalStaticData::NiedrigsterText();
    o.BisKtoNr = TErfJournalStaticData::HoechsterText();
    if (!alleBenutzer && FibuInfo && FibuInfo->SBenutzer())
        o.fuerBenutzer = int32_t(FibuInfo->SBenutzer()->fID);
    // The options are not passed to the print call below; this object puts them in force, so it
    // has to be created before that call and outlive it.
    const Auswertung::TJournalOptionenAktiv aktiv(o);
    // The client's form of the list, else the program's own.
    const int16_t liste = Auswertung::kVerarbeitungsprotokoll;
    std::unique_ptr<TFormular> formular = ListenDruck::SucheFormularFuerListe(liste, 0);
    bool bildschirm = false;
    TDruckmedium medium = dmDrucker;
    ListenDruck::DruckeMitDialog(formular.get(), uint16_t(formular ? int16_t(formular->fListen_ID) : Auswertung::Formularliste(liste)),
                                 nullptr, bildschirm, medium, 1);
}

void BelegdatumssperreSetzen(int32_t buchungsjahrID, const QDate& datum)
{
    RunInTransaction([&] {
        std::unique_ptr<TBuchungsjahr> bj = jahrMitID(buchungsjahrID);
        const TDateTime sperre = bj->LBelegdatum_Sperre();
        // With a lock of 31.01. and a run up to 20.01. nothing is written. The return leaves only
        // the lambda, so the reading below still takes place.
        if (sperre != TDateTime(NullDateTime) && sperre.ToDate() >= datum)
            return;
        bj->SBelegdatum_Sperre(TDateTime::FromDate(datum));
        bj->GetPB()->Update();
        if (bj->GetPB()->status() != 0)
            throw Exception(QStringLiteral("Die Belegdatumssperre konnte nicht gesetzt werden (Status %1).").arg(bj->GetPB()->status()));
    });
    // AktBuchungsJahr is a separate object from the record updated above and would go on showing
    // the old lock. It is read again only when it is the same year.
    if (AktBuchungsJahr && int32_t(AktBuchungsJahr->fID) == buchungsjahrID) {
        AktBuchungsJahr->GetPB()->SetStatusFilter({4, 9});
        AktBuchungsJahr->SetKeyID(buchungsjahrID);
        AktBuchungsJahr->GetPB()->Curr();
    }
}

int UndoRedo(const TUndoAuswahl& a, bool undo)
{
    // The undo dialog does not check this right itself, so this test covers both of its buttons;
    // it comes before any voucher is read.
    if (!IstAdministrator())
        throw Exception(QStringLiteral("Nur Administratoren dürfen diese Funktion ausführen!"));
    const TDateTime von = a.von.isValid() ? TDateTime::FromDate(a.von) : TDateTime(NullDateTime);
    // Whether an entry is one the selection names: its processing moment and its document type.
    const auto passt = [&](const TBaseJournalHeader& h) {
        if (a.belegartID != 0 && int32_t(h.fBelegart_ID) != a.belegartID)
            return false;
        if (a.verarbeitetVon.isValid() || a.verarbeitetBis.isValid()) {
            const QDateTime m = Auswertung::VerarbeitungsMoment(h.LVerarbeitungsdatum(), h.LVerarbeitungszeit());
            if ((a.verarbeitetVon.isValid() && m < a.verarbeitetVon) || (a.verarbeitetBis.isValid() && m > a.verarbeitetBis))
                return false;
        }
        return true;
    };
    // An undo clears only fVerarbeitet, so a date found here tells a voucher that was processed
    // once from one that never was. Redo takes only the first kind.
    const auto hatZeitpunkt = [](const TBaseJournalHeader& h) {
        return h.LVerarbeitungsdatum() != TDateTime(NullDateTime) && h.LVerarbeitungsdatum().Value() != 0.0;
    };
    // The entries first, each once, then the writes: a voucher with several movements on the
    // account is one voucher.
    std::vector<int32_t> ids;
    const auto merken = [&](int32_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    WaitStart();
    // Ends the wait display on every way out, including an exception from the transaction below.
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 0, undo ? QStringLiteral("Verarbeitet zurücknehmen ...") : QStringLiteral("Verarbeitet wiederherstellen ..."));
    if (a.kontoID == 0) {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyJournalartBelegdatum(jaFibu, von);
        // The walk begins at the lower date and stops at the first entry of another journal type
        // or past bis. Stopping there is right only while the key delivers the entries in
        // document-date order.
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu
                                && !(a.bis.isValid() && h.LBelegdatum().ToDate() > a.bis);
             h.GetPB()->Next())
            if (passt(h) && (undo || hatZeitpunkt(h)))
                merken(int32_t(h.fID));
    } else {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(a.kontoID, von, QString(), 0, 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == a.kontoID
                                && !(a.bis.isValid() && m.LBelegdatum().ToDate() > a.bis);
             m.GetPB()->Next()) {
            TBaseJournalHeader h;
            if (!lies(h, m.fJouHead_ID) || !passt(h))
                continue;
            if (undo ? bool(h.fVerarbeitet) : (!h.fVerarbeitet && hatZeitpunkt(h)))
                merken(int32_t(h.fID));
        }
    }
    QStringList zeilen;
    RunInTransaction([&] {
        for (int32_t id : ids) {
            TJournalHeader h;
            // Read again inside the transaction: an entry that is gone or already has the wanted
            // mark is skipped, and so neither counted nor logged. This also drops entries
            // collected without an account, where an undo does not look at the mark.
            if (!lies(h, id) || bool(h.fVerarbeitet) == !undo)
                continue;
            h.fVerarbeitet = !undo;
            h.FQuickMode = true;
            h.GetPB()->Update();
            if (h.GetPB()->status() != 0)
                throw Exception(QStringLiteral("%1 konnte nicht geändert werden (Status %2).").arg(h.IdText()).arg(h.GetPB()->status()));
            zeilen << h.IdText();
        }
    });
    // Who took which voucher back stays in the protocol.
    const QString wer = benutzerName();
    // Written only after RunInTransaction has returned, so a run that threw leaves no lines about
    // changes to its vouchers.
    for (const QString& z : zeilen)
        ProtokollLogMeldung(z + (undo ? QStringLiteral(": verarbeitet zurückgenommen von ") : QStringLiteral(": wieder verarbeitet von "))
                                + wer,
                            ProtokollStufeHoeher);
    return int(zeilen.size());
}

} // namespace Verarbeiten
