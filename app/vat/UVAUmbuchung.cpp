// The rebooking of a return's tax from the VAT accounts to the tax office's payment-liability
// account, with its rounding lines on the company's euro-difference account.
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVADruck.h"

#include "app/services/ProtokollBroadcast.h"
#include "datamodel/records/DMandantKlOP.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "datamodel/posting/OPUtils.h"

#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/services/InTransaction.h"
#include "base/records/SSMkAccRecord.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include <QtCore/QDate>

#include <map>

namespace {

// Returns 0 when the account does not exist.
int32_t sachkontoVonKonto(int32_t kontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fSachkonto_ID) : 0;
}

// An invalid date is no month end. 29.02.2024 is one, 28.02.2024 is not.
bool istMonatsende(TDateTime d)
{
    const QDate q = d.ToDate();
    return q.isValid() && q.day() == q.daysInMonth();
}

// One side of a rebooking line: not taxable, the amount in the return's currency.
std::unique_ptr<TBaseKontoBewegung> seite(int32_t kontoID, const TbetragRec& betrag)
{
    // The movement exists in memory only; zeileBuchen hands it to the journal line. It carries no
    // debit or credit mark, because the side follows from the order of the arguments to DoAdd.
    auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    m->Init();
    m->fKonto_ID = kontoID;
    m->fWaehrung_1_ID = betrag.InternFWaehrung() ? betrag.InternFWaehrung()->ID : 0;
    m->SBetragstyp_Nr(btBrutto);
    m->SWaehrung_Auto_Nr(aeNicht);
    m->SMwst_Art_Nr(maKeine);
    // The three currency amounts are copied side by side without conversion, so both sides of a
    // line agree in each of them.
    m->fNetto_KB = betrag.InternBetragPri();
    m->fNetto_KB_Euro = betrag.InternBetragEuro();
    m->fNetto_KB_Fremd = betrag.InternBetragF();
    return m;
}

// A voucher with its lines and movements; one already gone is left alone.
void kopfLoeschen(int32_t kopfID)
{
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(kopfID);
    h.GetPB()->Curr();
    if (h.GetPB()->status() == 0)
        h.GetPB()->Remove();
}

// The amounts are copies of its own, but detail points into an entry of FListen. An aggregate must
// not outlive those lists, nor may they change while it is in use.
struct Aggregat {
    std::unique_ptr<TbetragRec> basis, mwst, betrag;
    const TUVADetail* detail = nullptr;
    int32_t konto = 0;
};

} // namespace

// Tells whether a movement on the liability account comes from a rebooking entered by hand. It
// must be dated at a month end, its voucher must not be recorded as a tax rebooking on a return,
// and its counter-movements must lie on accounts that OPMitSammelkonten accepts.
bool TUVABerechnung::IstHaendischeUmbuchung(TBaseKontoBewegung& m)
{
    if (!istMonatsende(m.LBelegdatum()))
        return false;
    // A return holds separate voucher ids for output and input tax, each with its own key, so two
    // lookups are needed. A hit in either means the program made the voucher.
    for (bool ust : {true, false}) {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        if (ust)
            u.SetKeyRUst_Umb_Journal_Header(m.fJouHead_ID);
        else
            u.SetKeyRVst_Umb_Journal_Header(m.fJouHead_ID);
        u.GetPB()->Curr();
        if (u.GetPB()->status() == 0)
            return false;
    }
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Header(m.fJouHead_ID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == m.fJouHead_ID; b.GetPB()->Next()) {
        // The movement itself and those of other booking types say nothing about the
        // counter-account. One remaining movement on another kind of account is enough to reject
        // the whole voucher.
        if (b.fID == m.fID || b.LBuchungstyp_Nr() != TBuchtyp(0))
            continue;
        if (OPMitSammelkonten(b.fKonto_ID))
            continue;
        return false;
    }
    return true;
}

// Collects the voucher ids of manual rebookings dated on the last day of the return. Without a
// liability account the list is empty.
std::vector<int32_t> TUVABerechnung::haendischeUmbuchungen()
{
    std::vector<int32_t> koepfe;
    const int32_t zahllast = OPKontoVonSach(FUVAData.Hausfinanzamt()->fSachkonto_ID);
    if (zahllast == 0)
        return koepfe;
    const TDateTime letzter = FUVAData.bisDatum();
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyKonto(zahllast, letzter, QString(), 0, 0);
    // The walk starts at the key for account and closing date and ends when either is passed, so
    // earlier days are not looked at. A voucher with several liability movements is listed once,
    // as it is to be deleted once.
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == zahllast
                            && m.LBelegdatum().ToDate() <= letzter.ToDate();
         m.GetPB()->Next())
        if (IstHaendischeUmbuchung(m)
            && std::find(koepfe.begin(), koepfe.end(), int32_t(m.fJouHead_ID)) == koepfe.end())
            koepfe.push_back(m.fJouHead_ID);
    return koepfe;
}

// Asks the user before anything is changed. Nothing is deleted here: SteuerUmbuchen removes the
// manual rebookings without a question of its own, so this has to run before it. A refusal leaves
// by exception, which also stops the caller.
void TUVABerechnung::CheckUmbuchung()
{
    TWaitScope warten;
    WaitIndicator().Info(0, QStringLiteral("Suche alte buchungen..."));
    THausfinanzamt* hf = FUVAData.Hausfinanzamt();
    TbetragRec* ku = FUVAData.KammerumlageFuerUVA_Berechnet();
    // The missing levy account is only reported. SteuerUmbuchen then leaves the levy out and books
    // the rest.
    if (hf->fKammerumlage_Drucken && ku && !ku->CompareAllZero() && hf->fKammerumlage_Kto_ID == 0)
        ProtokollLogMeldung(QStringLiteral("Es ist kein Kammerumlagekonto im Hausfinanzamt hinterlegt! Kammerumlage wird NICHT umgebucht!"),
                            ProtokollStufeHoeher);
    if (haendischeUmbuchungen().empty())
        return;
    const QString frage = QStringLiteral("Es existieren bereits händische Umbuchungen auf das Zahllastkonto am ")
                          + FUVAData.bisDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("!")
                          + QStringLiteral("\r\n") + QStringLiteral("Sollen diese gelöscht werden?");
    if (UiServices().MessageDlg(frage, mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbCancel), 0) != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch bei UVA-Umbuchung!"));
}

// Null is returned only when the record is missing and anlegen is false, so callers that pass true
// may use the result directly.
std::unique_ptr<TUVA> TUVABerechnung::uvaRecord(int32_t periode, bool anlegen)
{
    auto u = std::make_unique<TUVA>();
    u->GetPB()->SetStatusFilter({4, 9});
    u->SetKeyPeriode(FUVAData.Hausfinanzamt()->fID, periode);
    u->GetPB()->Curr();
    if (u->GetPB()->status() == 0)
        return u;
    if (!anlegen)
        return nullptr;
    // The month's record is made here when the print side has not made it yet.
    u->Init();
    u->fHausfinanzamt_ID = FUVAData.Hausfinanzamt()->fID;
    u->fMwst_Periode = periode;
    if (FUVAData.Waehrung())
        u->fWaehrung_1_ID = FUVAData.Waehrung()->ID;
    u->GetPB()->Insert();
    return u;
}

// Posts one voucher per tax kind and one for the chamber levy, each against the liability account,
// and notes their ids on the return of the last period. It returns true or throws. The checks
// before the transaction fail before any booking is touched.
bool TUVABerechnung::SteuerUmbuchen()
{
    if (IstKonsolidierungsmandant())
        throw Exception(QStringLiteral("Automatische Umbuchung der Steuer ist im konsolidierten Mandanten nicht möglich!"));
    TUVAData& d = FUVAData;
    THausfinanzamt* hf = d.Hausfinanzamt();
    const int32_t zahllast = OPKontoVonSach(hf->fSachkonto_ID);
    if (zahllast == 0)
        throw Exception(QStringLiteral("Im Hausfinanzamt ist kein Zahllastkonto hinterlegt!"));
    // A missing euro-difference account is accepted at first, since it matters only if a rounding
    // line comes up.
    const int32_t euroDiv = firmenStamm ? OPKontoVonSach(firmenStamm->fEuroDiv_Konto_ID) : 0;
    const TDateTime belegdatum = d.bisDatum();
    TWaitScope warten;
    WaitIndicator().Info(0, QStringLiteral("Suche alte buchungen..."));
    // One moment is stamped on all vouchers of the run; DruckeUmbuchungsjournal passes it on to
    // the journal print.
    const TDateTime moment = TDateTime::Now();
    auto jahr = TBuchungsjahr::CreateByDate(belegdatum);
    if (!jahr)
        throw Exception(QStringLiteral("Kein Buchungsjahr für den ") + belegdatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                        + QStringLiteral(" vorhanden!"));
    const int32_t benutzer = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;

    RunInTransaction([&] {
        // The manual rebookings go in the same transaction as the new ones, so a failure keeps them.
        for (int32_t kopfID : haendischeUmbuchungen())
            kopfLoeschen(kopfID);
        WaitIndicator().Info(0, QStringLiteral("Steuer umbuchen..."));
        auto uva = uvaRecord(d.bis, true);
        // The voucher is inserted before its lines, because its id is needed on the return and in
        // the lines.
        auto kopfAnlegen = [&](const QString& quelle) {
            auto h = std::make_unique<TJournalHeader>();
            h->Init();
            h->SJournalart_Nr(jaFibu);
            h->SQuelle(quelle);
            h->SBelegdatum(belegdatum);
            h->fBuchungsjahr_ID = jahr->fID;
            h->fBelegart_ID = Umb_Belegart;
            h->SBelegnummer(Umb_Belegnummer);
            h->fBenutzer_ID = benutzer;
            h->fVerarbeitet_Von_ID = benutzer;
            h->fVerarbeitet = true;
            h->SVerarbeitungsdatum(moment);
            h->SVerarbeitungszeit(moment);
            h->GetPB()->Insert();
            return h;
        };
        // Books one line with two movements: kontoA is the tax, difference or levy account, kontoB
        // the liability account.
        auto zeileBuchen = [&](TJournalHeader& kopf, int& nr, const QString& text, int32_t kontoA, int32_t kontoB,
                               const TbetragRec& betrag, bool aImSoll) {
            // Only the first account is checked, since the liability account was checked before
            // the transaction.
            if (kontoA == 0)
                throw Exception(QStringLiteral("Für die Buchung \"") + text + QStringLiteral("\" fehlt das Konto!"));
            auto a = seite(kontoA, betrag);
            auto b = seite(kontoB, betrag);
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            // The counter belongs to the voucher and is passed by reference, so its lines number
            // 1, 2, 3 across the loops below.
            ++nr;
            zeile.fhauptZeileSort = nr;
            zeile.finSplitt_Nummer = nr;
            zeile.SBuchungstext(text);
            zeile.SUST_Entrichtdatum(belegdatum);
            // The debit side is the first argument, so swapping the two movements swaps the sides
            // while the amounts keep their sign.
            if (aImSoll)
                zeile.DoAdd(a.get(), b.get(), true);
            else
                zeile.DoAdd(b.get(), a.get(), true);
            // Either side's account may ask for its cost accounting.
            RemoteKoreBuchung2(a.get(), true);
            RemoteKoreBuchung2(b.get(), true);
            // The open item follows the posting because ZahllastOPBuchen reads the voucher through
            // the movement's voucher id.
            ZahllastOPBuchen(*b, !aImSoll);
        };
        for (TMwstart art : {maUmsatzsteuer, maVorsteuer}) {
            // By VAT detail and tax account; the rate is not part of the key.
            std::vector<Aggregat> aggregate;
            for (const auto& it : FListen[ulaAlle][art]) {
                auto gefunden = std::find_if(aggregate.begin(), aggregate.end(), [&](const Aggregat& a) {
                    return a.konto == it->Konto_ID && a.detail && it->UVA_Detail && a.detail->fID == it->UVA_Detail->fID;
                });
                if (gefunden == aggregate.end()) {
                    Aggregat a;
                    // Copies are needed: Addition below would otherwise change the figures of the
                    // return itself.
                    a.basis = it->Basis.CreateCopy();
                    a.mwst = it->MwstBerechnet.CreateCopy();
                    a.betrag = it->Betrag.CreateCopy();
                    a.detail = it->UVA_Detail.get();
                    a.konto = it->Konto_ID;
                    aggregate.push_back(std::move(a));
                } else {
                    gefunden->basis->Addition(&it->Basis);
                    gefunden->mwst->Addition(&it->MwstBerechnet);
                    gefunden->betrag->Addition(&it->Betrag);
                }
            }
            // An aggregate goes only when neither its computed nor its booked tax is left.
            std::erase_if(aggregate, [](const Aggregat& a) { return a.mwst->CompareAllZero() && a.betrag->CompareAllZero(); });
            // For amounts kept in ATS the total is rounded to whole units and the remainder
            // booked. It belongs to the whole return, so it is handled with output tax alone and
            // not a second time with input tax.
            std::unique_ptr<TbetragRec> rundung;
            if (art == maUmsatzsteuer && d.Landesregel() == lrOesterreich && d.Summe()->LWaehrungPrimaer()
                && d.Summe()->LWaehrungPrimaer()->Bezeichnung == QLatin1String("ATS")) {
                const Currency s = d.Summe()->InternBetragPri();
                const int64_t raw = s.Raw();
                const int64_t e = Currency::Scale;
                // Integer division cuts towards zero, so half a unit is added with the sign of the
                // amount and halves move away from zero. 1234.56 becomes 1235 and leaves -0.44;
                // -1234.50 becomes -1235 and leaves 0.50.
                const Currency ganz = Currency::FromRaw(((raw >= 0 ? raw + e / 2 : raw - e / 2) / e) * e);
                if (ganz != s)
                    rundung = std::make_unique<TbetragRec>(d.Waehrung(), s - ganz, Currency(), Currency(), aeNicht);
            }
            // Without lines no voucher is made, so the journal gets no empty one.
            if (aggregate.empty() && !rundung)
                continue;
            auto kopf = kopfAnlegen(QStringLiteral("UVA Umb."));
            // The id on the return is what lets AutomatischeUmbuchungenLoeschen find the voucher
            // later and IstHaendischeUmbuchung recognise it as automatic.
            if (art == maUmsatzsteuer)
                uva->fUst_Umb_JouHead_ID = kopf->fID;
            else
                uva->fVst_Umb_JouHead_ID = kopf->fID;
            uva->fUmgebucht = true;
            uva->GetPB()->Update();
            // Output tax is debited to its account and credited to the liability; input tax runs
            // the other way round.
            const bool aImSoll = art == maUmsatzsteuer;
            int nr = 0;
            // Three groups of lines follow in order: the booked tax of each aggregate, the
            // rounding of the total, then the rounding of the aggregates. The first empties the
            // tax accounts of what was really posted to them.
            for (const Aggregat& a : aggregate)
                if (!a.betrag->CompareAllZero())
                    zeileBuchen(*kopf, nr,
                                QStringLiteral("autom. Zahllastumb. ") + TUVADetail::SteuerArtShort(a.detail->LSteuer_Art_Nr())
                                    + u' ' + QString::number(a.detail->fCode),
                                a.konto, zahllast, *a.betrag, aImSoll);
            if (rundung)
                zeileBuchen(*kopf, nr, QStringLiteral("autom. Zahllastumb. Rundungsdifferenz"), euroDiv, zahllast, *rundung, aImSoll);
            for (const Aggregat& a : aggregate) {
                // The difference is computed minus booked tax: 200.01 computed and 200.00 booked
                // leave 0.01 for the euro-difference account. An aggregate with no booked tax gets
                // just this line, for its whole computed amount.
                TbetragRec diff(*a.mwst);
                diff.Subtraktion(a.betrag.get());
                if (diff.CompareAllZero())
                    continue;
                // Throwing here undoes the vouchers already made, as it happens inside the
                // transaction.
                if (euroDiv == 0)
                    throw Exception(QStringLiteral("In den Firmenstammdaten ist kein Euro-Differenzkonto hinterlegt!"));
                zeileBuchen(*kopf, nr,
                            QStringLiteral("autom. Zahllastumb. Rundung ") + TUVADetail::SteuerArtShort(a.detail->LSteuer_Art_Nr())
                                + u' ' + QString::number(a.detail->fCode),
                            euroDiv, zahllast, diff, aImSoll);
            }
        }
        TbetragRec* ku = d.KammerumlageFuerUVA_Berechnet();
        // The levy needs the print setting, an amount other than zero and an account. It is
        // debited to the levy account and credited to the liability.
        if (hf->fKammerumlage_Drucken && ku && !ku->CompareAllZero() && hf->fKammerumlage_Kto_ID != 0) {
            auto kopf = kopfAnlegen(QStringLiteral("UVA Kammerumlage"));
            uva->fKam_Umb_JouHead_ID = kopf->fID;
            uva->GetPB()->Update();
            int nr = 0;
            zeileBuchen(*kopf, nr, QStringLiteral("autom. Umbuchung für Kammerumlage"),
                        OPKontoVonSach(hf->fKammerumlage_Kto_ID), zahllast, *ku, true);
        }
    });
    // These are set after the transaction has ended, so a failed run does not release the journal
    // print.
    FUmbuchungsMoment = moment;
    FUmgebucht = true;
    return true;
}

// Does nothing unless printing was asked for and SteuerUmbuchen has succeeded on this object. The
// print itself comes through a hook; if none is installed, the user is told.
void TUVABerechnung::DruckeUmbuchungsjournal()
{
    if (!Umb_MitDruck || !FUmgebucht)
        return;
    if (!UVADruckHooks().Umbuchungsjournal)
        throw Exception(QStringLiteral("Der Druck des Umbuchungsjournals ist hier nicht verfügbar."));
    UVADruckHooks().Umbuchungsjournal(FUVAData.vonDatum(), FUmbuchungsMoment, Umb_DruckAufBilschirm);
}

// Keeps the open items of the liability account in step with a posted movement: the first movement
// of a voucher number opens an item, later ones settle against it. Accounts without open-item
// management are passed over.
void TUVABerechnung::ZahllastOPBuchen(TBaseKontoBewegung& p, bool soll)
{
    Q_UNUSED(soll);
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.SetKeyID(sachkontoVonKonto(p.fKonto_ID));
    sk.GetPB()->Curr();
    if (sk.GetPB()->status() != 0 || !sk.fOP_Verwaltung)
        return;
    // The work is done on a copy; the id is set on it explicitly so that the item refers to the
    // posted movement.
    TKontoBewegung kb;
    p.AssignTo(&kb);
    kb.fID = p.fID;
    TOPHeader neu;
    std::unique_ptr<TbetragRec> betrag;
    // Whatever fails while the item is being prepared reaches the user as one and the same
    // message; nothing has been stored at this point.
    try {
        neu.Init();
        neu.fKonto_ID = kb.fKonto_ID;
        neu.SOP_Datum(kb.LBelegdatum());
        neu.SValuta(kb.LBelegdatum());
        TJournalHeader kopf;
        kopf.GetPB()->SetStatusFilter({4, 9});
        kopf.SetKeyID(kb.fJouHead_ID);
        kopf.GetPB()->Curr();
        if (kopf.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Problem bei SkontoDaten!"));
        neu.SOP_Nummer(kopf.LBelegnummer().trimmed());
        neu.fWaehrung_ID = kb.fWaehrung_1_ID;
        neu.fUST_Version_ID = kb.fUST_Version_ID;
        betrag = OPBetragVonBewegung(kb);
        if (!betrag)
            throw Exception(QStringLiteral("Problem bei SkontoDaten!"));
        // A client that keeps its open items in euro only converts a legacy currency.
        const TWaehrungDaten* primaer = betrag->LWaehrungPrimaer();
        const TWaehrungDaten* euro = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
        // The conversion happens only if the setting is on, the primary currency is marked as an
        // EU currency and a euro currency is known. Amount and item currency change together, as
        // the comparison with an existing item relies on it.
        if (MandantDivEinstellung && MandantDivEinstellung->LNurNochEuroOP() && primaer && primaer->EU_Waehrung && euro) {
            betrag->Umrechnen(euro);
            neu.fWaehrung_ID = euro->ID;
        }
    } catch (const Exception&) {
        throw Exception(QStringLiteral("Problem bei SkontoDaten!"));
    }
    // The item of the liability with this number, whatever its currency or date.
    std::unique_ptr<TOPHeader> vorhanden;
    {
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyOP_Konto_nach_Nummer(neu.fKonto_ID, QString(), 0, QString(), TDateTime());
        // The walk covers the account's items from the start of its key range and takes the first
        // with the same trimmed number and no project number.
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == neu.fKonto_ID; o.GetPB()->Next())
            if (o.LProjektnummer().trimmed().isEmpty() && o.LOP_Nummer().trimmed() == neu.LOP_Nummer().trimmed()) {
                vorhanden = std::make_unique<TOPHeader>();
                o.AssignTo(vorhanden.get());
                vorhanden->fID = o.fID;
                break;
            }
    }
    // With no item yet, the new one is stored first, because the movement is attached to it.
    if (!vorhanden) {
        neu.GetPB()->Insert();
        ErstelleOPBewegungenDirekt(neu, &kb, betrag.get(), nullptr, nullptr, nullptr);
        return;
    }
    // A later rebooking of the same number settles against the liability's item.
    betrag->SetInternBetragPri(-betrag->InternBetragPri());
    betrag->SetInternBetragEuro(-betrag->InternBetragEuro());
    betrag->SetInternBetragF(-betrag->InternBetragF());
    // Amounts in different currencies cannot be set against each other, so this stops the whole
    // rebooking.
    if (vorhanden->fWaehrung_ID != neu.fWaehrung_ID)
        throw Exception(QStringLiteral("Währung von OP und Kontobewegung müssen Identisch sein!"));
    OPMitBewegungAusgleichen(*vorhanden, kb, *betrag);
}

// Id 0 means no voucher; one of the three is enough.
bool TUVABerechnung::HatAutomatischeUmbuchungen(const TUVA& u)
{
    return u.fUst_Umb_JouHead_ID != 0 || u.fVst_Umb_JouHead_ID != 0 || u.fKam_Umb_JouHead_ID != 0;
}

// Removes the vouchers noted on the return and then clears their ids. A voucher that is already
// gone is no obstacle, so the method can be repeated.
void TUVABerechnung::AutomatischeUmbuchungenLoeschen(TUVA& u)
{
    for (int32_t kopfID : {int32_t(u.fUst_Umb_JouHead_ID), int32_t(u.fVst_Umb_JouHead_ID), int32_t(u.fKam_Umb_JouHead_ID)}) {
        if (kopfID != 0)
            kopfLoeschen(kopfID);
    }
    // The ids were copied before the deletions. The record is read again here so that the update
    // does not write back a copy from before them.
    u.GetPB()->Curr();
    u.fUst_Umb_JouHead_ID = 0;
    u.fVst_Umb_JouHead_ID = 0;
    u.fKam_Umb_JouHead_ID = 0;
    u.GetPB()->Update();
}

// Marks one month as printed. Each month of a return gets the mark and the times, but the tax
// amounts go to the last one alone: for 202401 to 202403 they are stored in 202403.
void TUVABerechnung::PeriodeGedrucktMarkieren(TUVA& u, TDateTime jetzt)
{
    TUVAData& d = FUVAData;
    // Re-read, never written from an old copy.
    u.GetPB()->Curr();
    u.fGedruckt = true;
    u.SDruck_Datum(jetzt);
    u.SDruck_Zeit(jetzt);
    u.SBerechnet_am(jetzt);
    u.fMethode = d.PlusMinusTrennenBei090 ? 1 : 0;
    if (int32_t(u.fMwst_Periode) == d.bis && d.SummeU() && d.SummeV()) {
        // The period record keeps the tax office's currency.
        u.fUst_Betrag = UVAWert(d.SummeU());
        u.fVst_Betrag = UVAWert(d.SummeV());
    }
    u.GetPB()->Update();
}

// Completes a return in a fixed order: old automatic vouchers out, months marked, new vouchers in.
// All of it shares one transaction, so if the rebooking throws, the earlier steps do not remain.
void TUVABerechnung::UVAAbschliessen()
{
    TUVAData& d = FUVAData;
    const TDateTime jetzt = TDateTime::Now();
    RunInTransaction([&] {
        // The automatic rebookings of an earlier issue of the period go first.
        if (auto alt = uvaRecord(d.bis, false))
            AutomatischeUmbuchungenLoeschen(*alt);
        // Every month of the return is marked printed.
        const QDate erster = d.vonDatum().ToDate();
        // Comparing year times 100 plus month carries the loop over a year end: after 202312 comes
        // 202401. Missing month records are created on the way.
        for (QDate m = erster; m.year() * 100 + m.month() <= d.bis; m = m.addMonths(1))
            PeriodeGedrucktMarkieren(*uvaRecord(m.year() * 100 + m.month(), true), jetzt);
        SteuerUmbuchen();
    });
    // Printing comes after the transaction, so a printer failure does not undo the bookings.
    DruckeUmbuchungsjournal();
}

// Moves the liability side of automatic tax rebookings in the current fiscal year to the tax
// office's intermediate accounts, separately for output and input tax. It returns the number of
// movements moved.
int UVAZwischenkontenUmbuchen(int32_t hausfinanzamtID)
{
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Es ist kein Buchungsjahr gewählt!"));
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(hausfinanzamtID);
    hf.GetPB()->Curr();
    if (hf.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Hausfinanzamt existiert nicht"));
    const int32_t jahr = AktBuchungsJahr->fID;
    // The G/L account's account row, and whether a G/L account is a collective account of a kind.
    auto kontoVonSachkonto = [](int32_t sachkonto) {
        auto k = std::make_unique<TBaseKonto>();
        k->GetPB()->SetStatusFilter({4, 9});
        k->SetKeyRSachkonto(sachkonto);
        k->GetPB()->Curr();
        // The account id is compared as well as the status, so a row of another G/L account is not
        // taken for a hit.
        return k->GetPB()->status() == 0 && int32_t(k->fSachkonto_ID) == sachkonto ? std::move(k) : nullptr;
    };
    auto istSammelkonto = [](int32_t sachkonto, TMwstart art) {
        // A G/L account can be a collective account for several tax kinds, so the rows are walked
        // until one of the wanted kind appears.
        TBaseMwstSammelkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyRSachkonto(sachkonto);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && int32_t(s.fSachkonto_ID) == sachkonto; s.GetPB()->Next())
            if (s.LMwst_Art_Nr() == art)
                return true;
        return false;
    };
    int n = 0;
    for (auto [art, zwischen] : {std::pair{maUmsatzsteuer, int32_t(hf.fUST_Zwischenkonto_ID)},
                                 std::pair{maVorsteuer, int32_t(hf.fVST_Zwischenkonto_ID)}}) {
        // A tax kind without an intermediate account is skipped; an account that is set but has no
        // account row is an error.
        if (zwischen == 0)
            continue;
        const std::unique_ptr<TBaseKonto> ziel = kontoVonSachkonto(zwischen);
        if (!ziel)
            throw Exception(QStringLiteral("Das Zwischenkonto des Hausfinanzamtes existiert nicht!"));
        // First the movements, then the changes: a moved movement leaves the scanned ranges alone.
        std::vector<int32_t> umzubuchen;
        TBaseJournalHeader kopf;
        kopf.GetPB()->SetStatusFilter({4, 9});
        kopf.SetKeyRBuchungsjahr(jahr);
        for (kopf.GetPB()->Get(9); kopf.GetPB()->status() == 0 && int32_t(kopf.fBuchungsjahr_ID) == jahr; kopf.GetPB()->Next()) {
            if (kopf.LJournalart_Nr() != jaFibu)
                continue;
            TKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRJournal_Header(kopf.fID);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopf.fID; m.GetPB()->Next()) {
                // The same object takes one row after another, so values held from the previous
                // movement must go before the getters below are used.
                m.ClearCache();
                // Wanted are main movements without VAT on a G/L account. Those already on the
                // target account are left out, so a second run does not move or count them again.
                if (m.LBuchungstyp_Nr() != btHaupt || m.LMwst_Art_Nr() != maKeine || m.LKontoart_Nr() != kaSachkonto
                    || int32_t(m.fKonto_ID) == int32_t(ziel->fID))
                    continue;
                TBaseJournalZeile zeile;
                zeile.GetPB()->SetStatusFilter({4, 9});
                zeile.SetKeyID(m.fJouZeile_ID);
                zeile.GetPB()->Curr();
                // SteuerUmbuchen starts its line texts with "autom.", which is what marks a line
                // here; the comparison is case-sensitive.
                if (zeile.GetPB()->status() != 0 || !zeile.LBuchungstext().contains(QLatin1String("autom")))
                    continue;
                std::unique_ptr<TKontoBewegung> gegen = m.CreateGegenKto();
                // The counter-account decides the tax kind: it must be a collective account for
                // the kind of this pass, so an input tax line does not end up on the output tax
                // intermediate account.
                if (!gegen || gegen->LKontoart_Nr() != kaSachkonto || !istSammelkonto(sachkontoVonKonto(gegen->fKonto_ID), art))
                    continue;
                // An account that keeps open items would keep an item whose movement went elsewhere.
                TBaseSachkonto sk;
                sk.GetPB()->SetStatusFilter({4, 9});
                sk.SetKeyID(sachkontoVonKonto(m.fKonto_ID));
                sk.GetPB()->Curr();
                if (sk.GetPB()->status() == 0 && sk.fOP_Verwaltung)
                    continue;
                umzubuchen.push_back(m.fID);
            }
        }
        // Each movement has its own transaction here. If one fails, the loop ends with an
        // exception; those moved before it lie on the target account, and a repeated run passes
        // over them.
        for (int32_t id : umzubuchen)
            RunInTransaction([&] {
                TKontoBewegung m;
                m.GetPB()->SetStatusFilter({4, 9});
                m.SetKeyID(id);
                m.GetPB()->Curr();
                // The row is read afresh by id, as it may have been deleted since the scan.
                if (m.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Die Buchung %1 existiert nicht mehr.").arg(id));
                m.SKonto(ziel.get());
                m.GetPB()->SetStatusFilter({});
                m.GetPB()->Update();
                if (m.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Die Buchung kann nicht auf das Zwischenkonto umgebucht werden (Status %1).")
                                        .arg(m.GetPB()->status()));
                // Counted after the status check, so a failed update does not enter the result.
                ++n;
            });
    }
    return n;
}
