/*
 * Proposes, checks and posts the splitting of a payment run's supplier payments into a 20% and a
 * 5% share. Start groups the run's eligible payment details by supplier and marks the proposed
 * shares, the dialog opened by HFUAuswahl works on that same list, and Speichern posts the result
 * through the run's editor form. PruefeHFUListe drives these steps in that order and at the end
 * stamps the run, which keeps it from being processed again. The supplier list and the manager's
 * own copy of the run are the state shared between the steps, so SZV has to come before Start, and
 * Start before Speichern.
 */
#include "app/payments/forms/SVAGHDAZV.h"

#include "app/payments/forms/FSVAGHDAAuswahl.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/payments/ZVZeilen.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"

namespace {

// In the pattern nn is the minutes, since mm already stands for the month. The text is 19
// characters long, which counts against the length limit in speichernMit.
QString zeitText(TDateTime t) { return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), t); }

// The name of the user who changed a split, with the time of the change.
QString bearbeiter(TZahlungsZeileDetail& d)
{
    TMBenutzer* b = d.LGKKEdit_MBenutzer();
    TSBenutzer* s = b ? b->LSBenutzer() : nullptr;
    const QString name = s ? (s->LName().trimmed().isEmpty() ? s->LAnmeldename().trimmed() : s->LName().trimmed()) : QString();
    // The result is never empty: without a user, or with a blank name, the space and the time
    // remain. GKKVorschlagBerechnen relies on this, as it takes a non-empty text as the sign of a
    // manual change.
    return name + u' ' + zeitText(d.LGKKEdit_DatumUndZeit());
}

// The invoice's detail as read when the list was made.
bool hatGKKDetails(TSVAGHDARecZVZDItm& i) { return i.zvzd() && i.zvzd()->LGKKZahlungsZeileDetails(); }

// Always throws, so the checks that call it need no return after it. The account's number and
// short text are added to the message only if the account can be read through the open item;
// otherwise the message goes out without them.
void dienstgebernummerFehler(const QString& anfang, TSVAGHDARecZVZDItm& i)
{
    TKonto k;
    const int32_t kontoID = i.zvzd()->LOP_Header() ? int32_t(i.zvzd()->LOP_Header()->fKonto_ID) : 0;
    const bool mitKonto = OPLiesID(k, kontoID);
    throw EValidationViolation(anfang + (mitKonto ? k.LKtonr().trimmed() + u' ' + k.LKurztext().trimmed() : QString())
                               + QStringLiteral("!\r\nBitte überarbeiten Sie die Stammdaten, da sonst\r\nkeine Zahlungsdatei erstellt werden kann!"));
}

} // namespace

// ---------------------------------------------------------------- the run

TSVAGHDAZV::TSVAGHDAZV() = default;
TSVAGHDAZV::~TSVAGHDAZV() = default;

// Null drops the run, after which Start does nothing. Otherwise the manager reads its own copy by
// id, so the caller's object is neither kept nor changed; a caller that needs the new time has to
// fetch it through ZV().
void TSVAGHDAZV::SZV(TZahlungsverkehr* zv)
{
    if (!zv) {
        FZV.reset();
        return;
    }
    FZV = std::make_unique<TZahlungsverkehr>();
    OPLiesID(*FZV, zv->fID);
}

// Entries are appended to what the list already holds, so call it once per manager. With
// nurListeErstellen the list shows only what is stored and no proposal is made.
void TSVAGHDAZV::Start(bool nurListeErstellen)
{
    if (!FZV)
        return;
    TSVAGHDARecList& liste = FLieferanten.Liste();
    for (const int32_t zid : ZVLauf::ZeilenSortiert(FZV->fID)) {
        TZahlungsverkehrZeile z;
        TKonto konto;
        // Only lines on supplier accounts count; a line whose account can't be read or has no
        // account type is passed over without an error.
        if (!OPLiesID(z, zid) || !OPLiesID(konto, z.fKonto_ID) || konto.fKontoart_ID == -1 || konto.LKontoart_Nr() != kaLieferantenkonto)
            continue;
        for (const int32_t did : ZVLauf::DetailIDs(zid)) {
            auto gelesen = std::make_unique<TZahlungsZeileDetail>();
            if (!OPLiesID(*gelesen, did) || !gelesen->GKKZahlungMoeglich())
                continue;
            // The reference is taken before the pointer moves into the item below. It stays valid
            // because the move hands over ownership and leaves the object where it is.
            TZahlungsZeileDetail& d = *gelesen;
            // Grouping goes by the supplier's address, not by account: two accounts with the same
            // supplier address share one entry. An entry is created only once an eligible detail
            // is found, so an empty list means there is nothing to split.
            TSVAGHDARecItm* v = liste.GetItemByID(konto.fLieferant_Adresse_ID);
            if (!v) {
                v = liste.Add(std::make_unique<TSVAGHDARecItm>(&FLieferanten));
                v->SLieferant(FLieferanten.LieferantLesen(konto.fLieferant_Adresse_ID));
            }
            auto i = std::make_unique<TSVAGHDARecZVZDItm>();
            // The item keeps the detail just read.
            i->Fzvzd = std::move(gelesen);
            if (TZahlungsZeileDetail* g = d.LGKKZahlungsZeileDetails()) {
                i->FGKKZahlung20 = i->FGKKOrigZahlung20 = bool(g->fGKK20Prozent);
                i->FGKKZahlung5 = i->FGKKOrigZahlung5 = bool(g->fGKK5Prozent);
                if (g->fGKKEdit_MBenutzer_ID != 0)
                    i->FGKKOrigUserEdit = bearbeiter(*g);
            } else if (d.fGKKEdit_MBenutzer_ID != 0) {
                // Someone removed the payments by hand: they are not proposed again.
                i->FGKKOrigUserEdit = QStringLiteral("(0%) ") + bearbeiter(d);
            }
            v->zvzd().Add(std::move(i));
        }
    }
    if (!nurListeErstellen) {
        FLieferanten.Start(true);
        GKKVorschlagBerechnen();
    }
}

void TSVAGHDAZV::GKKVorschlagBerechnen()
{
    TSVAGHDARecList& liste = FLieferanten.Liste();
    for (int32_t n = 0; n < liste.Count(); ++n) {
        TSVAGHDARecItm* v = liste.Items(n);
        const bool gewuenscht = v->Gewuenscht();
        for (int32_t r = 0; r < v->zvzd().Count(); ++r) {
            TSVAGHDARecZVZDItm* i = v->zvzd().Items(r);
            // A split that someone set or removed by hand keeps its state; the proposal must not
            // overrule that decision.
            if (!i->FGKKOrigUserEdit.isEmpty())
                continue;
            // Both shares are proposed together or not at all: 20 + 5 = 25% for a supplier that
            // qualifies, otherwise 0%.
            i->FGKKZahlung20 = i->FGKKZahlung5 = i->FGKKOrigZahlung20 = i->FGKKOrigZahlung5 = gewuenscht;
        }
    }
}

void TSVAGHDAZV::DienstgebernummernPruefen()
{
    bool eigeneGeprueft = false;
    TSVAGHDARecList& liste = FLieferanten.Liste();
    for (int32_t n = 0; n < liste.Count(); ++n) {
        TSVAGHDARecItm* v = liste.Items(n);
        for (int32_t r = 0; r < v->zvzd().Count(); ++r) {
            TSVAGHDARecZVZDItm* i = v->zvzd().Items(r);
            if (!i->HatTeil() || hatGKKDetails(*i))
                continue;
            // The company's own number is checked once, and only when the first new split turns
            // up. A run without new splits therefore passes even if the number isn't maintained.
            if (!eigeneGeprueft) {
                const QString eigene = firmenStamm ? firmenStamm->LDienstgebernummer().trimmed() : QString();
                if (eigene.isEmpty())
                    throw EValidationViolation(QStringLiteral("Eigene Dienstgebernummer fehlt im Firmenstamm!"));
                if (eigene.size() != 9)
                    throw EValidationViolation(QStringLiteral("Eigene Dienstgebernummer nicht 9-stellig im Firmenstamm!"));
                eigeneGeprueft = true;
            }
            const QString nr = v->Info() ? v->Info()->FDienstgebernummer.trimmed() : QString();
            // This has to come before the length test, which the three characters of EPU would
            // fail. KEINE is likewise caught before it, so that it is reported as missing and not
            // as having the wrong length.
            if (nr == QStringLiteral("EPU"))
                continue;
            if (nr.isEmpty() || nr == QStringLiteral("KEINE"))
                dienstgebernummerFehler(QStringLiteral("Dienstgebernummer fehlt bei "), *i);
            if (nr.size() != 9)
                dienstgebernummerFehler(QStringLiteral("Dienstgebernummer nicht 9-stellig bei "), *i);
        }
    }
}

void TSVAGHDAZV::Speichern()
{
    // Runs before any posting, so a missing or wrong number ends the saving with the run
    // unchanged.
    DienstgebernummernPruefen();
    // An editor that is already set is used as it is and stays open.
    if (FZVFm) {
        speichernMit(*FZVFm);
        return;
    }
    // Without an open editor the run is changed through one that is never shown.
    std::unique_ptr<TfmZahlungsverkehrD> fm(TFormBase::CreateForm<TfmZahlungsverkehrD>());
    fm->Oeffnen(zvZahlung, FZV->fID);
    speichernMit(*fm);
    // Closing recomputes the totals of the proposal's runs that the saving cleared.
    fm->Schliessen();
}

void TSVAGHDAZV::speichernMit(TfmZahlungsverkehrD& fm)
{
    TSVAGHDARecList& liste = FLieferanten.Liste();
    RunInTransaction([&] {
        for (int32_t n = 0; n < liste.Count(); ++n) {
            TSVAGHDARecItm* v = liste.Items(n);
            for (int32_t r = 0; r < v->zvzd().Count(); ++r) {
                TSVAGHDARecZVZDItm* i = v->zvzd().Items(r);
                // Gives 25, 20, 5 or 0, depending on which of the two shares are marked.
                const Currency prozent = Currency(i->FGKKZahlung20 ? 20 : 0) + Currency(i->FGKKZahlung5 ? 5 : 0);
                TZahlungsZeileDetail d;
                // The detail is read anew, since the list's copy dates from Start and the dialog
                // may have been open for a while. If it has been deleted since, the exception
                // leaves the transaction.
                if (!OPLiesID(d, i->zvzd()->fID))
                    throw Exception(QStringLiteral("Die Zeile des Zahlungsvorschlags existiert nicht mehr."));
                // Stored split and no share wanted: undo. Stored and changed: undo, then create
                // with the new percentage. Stored and unchanged: no posting. No stored split but a
                // share wanted: create.
                if (d.LGKKZahlungsZeileDetails()) {
                    if (!i->HatTeil())
                        fm.GKKUmbuchungRueckgaengig(d, i->FGKKUserEdit);
                    else if (i->Geaendert()) {
                        fm.GKKUmbuchungRueckgaengig(d, true);
                        // The undo works on the stored records, so the detail is read again before
                        // the new split is built on it.
                        OPLiesID(d, i->zvzd()->fID);
                        fm.GKKUmbuchungErstellen(d, true, prozent);
                    }
                } else if (i->HatTeil())
                    fm.GKKUmbuchungErstellen(d, i->FGKKUserEdit, prozent);

                TOPBewegung zahlung;
                // Skips only the info text; the split above has already been handled.
                if (d.fOP_Bewegung_ID == 0 || !OPLiesID(zahlung, d.fOP_Bewegung_ID))
                    continue;
                QString info = zeitText(TDateTime::Now()) + QStringLiteral("\r\n");
                if (i->HatTeil())
                    info += QStringLiteral("ZLG: JA") + (prozent == Currency(25) ? QStringLiteral(" 25%")
                                                         : prozent == Currency(20) ? QStringLiteral(" 20%")
                                                                                   : QStringLiteral(" 5%"))
                            + QStringLiteral("\r\n");
                else
                    info += QStringLiteral("ZLG: NEIN\r\n");
                if (v->Info())
                    info += v->Info()->asTextShort();
                // Time and decision come first, so the cut hits the supplier's text. With 25% they
                // take 21 + 13 = 34 characters, leaving 115 for it.
                zahlung.SAGHInfo(info.left(149));
                zahlung.GetPB()->Update();
            }
        }
    });
    // Sets the time only on the manager's copy in memory; PruefeHFUListe carries it over into the
    // stored run.
    FZV->SHFU_DatumZeit(TDateTime::Now());
}

// ---------------------------------------------------------------- the check of a run

bool HFUAuswahl(TSVAGHDAZV& mgr)
{
    WaitStart();
    try {
        mgr.Start(false);
    } catch (...) {
        // The wait display has to end on this path too, or it would outlast the failed Start.
        WaitStop();
        throw;
    }
    WaitStop();
    // False means only that there was nothing to choose. Cancelling the dialog throws instead, so
    // a caller can't mistake it for an empty list.
    if (mgr.Lieferanten().Liste().Count() == 0)
        return false;
    std::unique_ptr<TfmSVAGHDAAuswahlZahlungsverker> f(TFormBase::CreateForm<TfmSVAGHDAAuswahlZahlungsverker>());
    f->Smgr(&mgr);
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    if (f->ShowModal() != mrOk)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Benutzer!"));
    return true;
}

void PruefeHFUListe(int32_t laufID)
{
    TZahlungsverkehr zv;
    if (!OPLiesID(zv, laufID) || zv.LZahlungsverkehrModus_Nr() != zvZahlung)
        return;
    const TZahlungstatus s = zv.LStatus_Nr();
    // Only a run in one of these two states and without a date gets through; the date set at the
    // end makes later calls return here.
    if ((s != zsVorschlag && s != zsCanUndo) || zv.LHFU_Datum() != TDateTime(NullDateTime))
        return;
    TSVAGHDAZV mgr;
    mgr.SZV(&zv);
    if (!HFUAuswahl(mgr))
        return;
    mgr.Speichern();
    RunInTransaction([&] {
        // zv was read before Speichern changed the run, so the time goes into a freshly read
        // record. If the run no longer exists, nothing is written.
        TZahlungsverkehr lauf;
        if (!OPLiesID(lauf, laufID))
            return;
        lauf.SHFU_DatumZeit(mgr.ZV()->LHFU_DatumZeit());
        lauf.GetPB()->Update();
    });
}
