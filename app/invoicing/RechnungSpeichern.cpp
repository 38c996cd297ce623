#include "app/invoicing/RechnungSpeichern.h"

#include "app/booking/FUstEntr.h"
#include "app/vat/forms/FUVAB.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Validators.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Faktura {

namespace {

const QString kAuto = QStringLiteral("AUTO");

// Snapshot number of a save attempt: the document as the user left it.
constexpr int kSnapshotSpeichern = 2;

// A write of another workstation met this save: the number range or a balance was taken and
// changed meanwhile (80), is locked (84), or the file's writer did not let go in time (85, 78).
bool istSchreibkonflikt(const EMkError& e)
{
    const int s = e.GetStatus();
    return s == 80 || s == 84 || s == 85 || s == 78;
}

bool ohneBuchungsjahrPruefung(const TEAOPHeader& r)
{
    return r.LArt_Nr() == faVorlage;
}

bool imAktuellenJahr(const TEAOPHeader& r)
{
    if (!AktBuchungsJahr)
        return true;
    const TDateTime d = r.LDatum();
    return d.Value() >= AktBuchungsJahr->LVon_Datum().Value() && d.Value() <= AktBuchungsJahr->LBis_Datum().Value();
}

} // namespace

QString DoppelteNummer(TEAOPHeaderEx& doc)
{
    TEAOPHeader& r = doc.GetRec();
    QString nummer = r.LNummer();
    if (nummer == kAuto)
        nummer = GetNextOPNummer(r, false);
    if (nummer.trimmed().isEmpty())
        return QString();
    // Invoice numbers are unique within their number range whatever the date (UStG § 14 (4) DE,
    // § 11 (1) Z 3 AT): the same partner kind, kind and document type, any date.
    TBaseEAOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyAlle_Kontoart_Vorlage(r.LKontoart_Nr(), r.LArt_Nr(), nummer, TDateTime(), 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        if (h.LKontoart_Nr() != r.LKontoart_Nr() || h.LArt_Nr() != r.LArt_Nr() || h.LNummer() != nummer)
            break;
        if (h.fID == r.fID || h.fBelegart_ID != r.fBelegart_ID)
            continue;
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(h.fKonto_ID);
        k.GetPB()->Curr();
        const QString ktonr = k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
        return QStringLiteral("Dieser OP (%1) existiert bereits für %2!\r\nEs können nicht 2 OP's mit der selben Nummer angelegt werden.")
            .arg(nummer + QLatin1Char(' ') + h.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                 QStringLiteral("Ktonr: ") + ktonr);
    }
    return QString();
}

QStringList Pruefen(TEAOPHeaderEx& doc, bool neu)
{
    TEAOPHeader& r = doc.GetRec();
    QStringList m;
    if (r.fKonto_ID == 0 && !doc.GetNeuenKundenAnlegen())
        m << QStringLiteral("Es muss ein bestehender Kunde oder \"Neuen Kunden Anlegen\" ausgewählt werden!");
    if (r.LNummer().trimmed().isEmpty())
        m << QStringLiteral("Es muss eine Rechnungsnummer angegeben werden!");
    if (r.fBelegart_ID == 0)
        m << QStringLiteral("Es muss eine Belegart ausgewählt werden!");
    if (r.fBuchungsjahr_ID == 0 && !ohneBuchungsjahrPruefung(r))
        m << QStringLiteral("Das Belegdatum muss innerhalb eines Buchungsjahres liegen!");
    else if (neu && !ohneBuchungsjahrPruefung(r) && !imAktuellenJahr(r))
        m << QStringLiteral("Das Datum ist leer bzw. nicht im aktuellen Buchungsjahr!");
    if (doc.GetNeuenKundenAnlegen() && r.LR_Name_1().trimmed().isEmpty())
        m << QStringLiteral("Zum automatischen Anlegen eines Kunden muss mindestens der \"Name 1\" ausgefüllt werden!");
    const QString doppelt = DoppelteNummer(doc);
    if (!doppelt.isEmpty())
        m << doppelt;
    return m;
}

QString DatumsWarnung(TEAOPHeaderEx& doc, bool neu)
{
    const TEAOPHeader& r = doc.GetRec();
    if (neu || ohneBuchungsjahrPruefung(r) || imAktuellenJahr(r))
        return QString();
    return QStringLiteral("Achtung! Das Rechnungsdatum liegt nicht im aktuellen Buchungsjahr.");
}

void Speichern(TEAOPHeaderEx& doc, const std::function<void()>& vorDerTransaktion)
{
    // The state handed back on failure holds the rounding differences a keystroke left to spread.
    doc.RundungsdiffAktualisieren();
    const bool warAuto = doc.GetRec().LNummer() == kAuto;
    const bool neuerKunde = doc.GetNeuenKundenAnlegen();
    doc.MakeSnapshot(kSnapshotSpeichern);
    doc.SetIgnoreAutoZahlungsJournalHeader(true);
    // The document with its lines as the user left it: an aborted save hands it back whole.
    TRecordExStand vorher = doc.StandSichern();
    const auto zurueck = [&] {
        doc.StandWiederherstellen(vorher);
        doc.SetNeuenKundenAnlegen(neuerKunde);
        if (warAuto)
            doc.GetRec().SNummer(kAuto);
    };
    if (vorDerTransaktion) {
        try {
            vorDerTransaktion();
        } catch (...) {
            zurueck();
            throw;
        }
    }
    // A conflict is the other workstation's commit of the same number range; the next attempt
    // reads the range as that commit left it.
    constexpr int kVersuche = 20;
    for (int versuch = 1;; ++versuch) {
        BeginTransaction();
        try {
            doc.Save(TDateTime::Now());
            if (doc.GetRec().LArt_Nr() == faRechnung) {
                doc.ErstelleBuchung();
                doc.Save(TDateTime::Now());
            }
            EndTransaction();
            return;
        } catch (const EMkError& e) {
            AbortTransaction();
            zurueck();
            if (!istSchreibkonflikt(e) || versuch >= kVersuche)
                throw;
        } catch (...) {
            AbortTransaction();
            zurueck();
            throw;
        }
    }
}

namespace {

bool istLeer(TDateTime d) { return d.Value() <= NullDateTime; }

TDateTime monatsende(TDateTime d)
{
    const QDate t = d.ToDate();
    return TDateTime::EncodeDate(t.year(), t.month(), t.daysInMonth());
}

// A date inside a VAT return of the tax office that is already printed goes into the period
// the user chooses (its month's last day); any other date stays.
TDateTime periodeFragen(TEAOPHeader& r, TDateTime datum, bool einfuhr)
{
    if (r.fMwst_Hausf_ID == 0 || istLeer(datum))
        return datum;
    TBaseHausfinanzamt hf;
    if (!OPLiesID(hf, r.fMwst_Hausf_ID))
        return datum;
    auto uva = TUVA::CreateUVAByDate(&hf, datum);
    if (!uva || !uva->fGedruckt)
        return datum;
    const QString titel = QStringLiteral("UVA-Auswahl") + (einfuhr ? QStringLiteral(" Einfuhrumsatzsteuer") : QString());
    const int32_t periode = UVAPeriodeAuswaehlen(int32_t(hf.fID), datum, r.IdText(), titel);
    if (periode <= 0)
        throw Exception(QStringLiteral("Abbruch bei UVA-Perioden-Auswahl!"));
    const QDate erster(periode / 100, periode % 100, 1);
    return TDateTime::EncodeDate(erster.year(), erster.month(), erster.daysInMonth());
}

} // namespace

void UstEntrichtungsdatenKlaeren(TEAOPHeaderEx& doc)
{
    TEAOPHeader& r = doc.GetRec();
    TDateTime einfuhrDatum(NullDateTime), normalDatum(NullDateTime);
    TEAOPBewegungEx* einfuhrZeile = nullptr;
    bool befreite = false;
    std::vector<std::pair<TEAOPBewegungEx*, bool>> zeilen;
    for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen()) {
        if (!z->IsAlive() || !z->GetRecord() || !z->GetLieferartErlaubt())
            continue;
        TUVADetail* detail = z->GetUVADetail();
        if (!detail)
            continue;
        if (detail->fSteuer_Art_ID != -1 && (detail->LSteuer_Art_Nr() == suSteuerfrei || detail->LSteuer_Art_Nr() == suNichtSteuerbar))
            befreite = true;
        const bool einfuhr = z->GetIstEUstbuchung();
        TEAOPBewegung& zr = z->GetRec();
        if (istLeer(zr.LUVAEntrDatum())) {
            TDateTime d = r.LDatum();
            if (einfuhr && !istLeer(d))
                d = TDateTime::FromDate(d.ToDate().addDays(21));
            zr.SUVAEntrDatum(d);
        }
        if (einfuhr && istLeer(einfuhrDatum)) {
            einfuhrDatum = zr.LUVAEntrDatum();
            einfuhrZeile = z;
        } else if (!einfuhr && istLeer(normalDatum)) {
            normalDatum = zr.LUVAEntrDatum();
        }
        zeilen.emplace_back(z, einfuhr);
    }
    if (r.LArt_Nr() != faRechnung)
        return;
    if (einfuhrZeile) {
        // The movement the import VAT is posted with, as the dialog needs it to offer its
        // VAT-return lines.
        TBaseKontoBewegung kb;
        kb.fMwst_Hausf_ID = r.fMwst_Hausf_ID;
        kb.fMwst_Nation_ID = r.fMwst_Nation_ID;
        kb.fKonto_ID = einfuhrZeile->GetRec().fHauptkonto_ID;
        TBaseKonto konto;
        TBaseSachkonto sach;
        if (OPLiesID(konto, kb.fKonto_ID) && konto.fSachkonto_ID != 0 && OPLiesID(sach, konto.fSachkonto_ID))
            kb.fMwst_Art_ID = sach.fMwst_Art_ID;
        if (TUVADetail* d = einfuhrZeile->GetUVADetail())
            kb.fUVA_Detail_ID = d->fID;
        std::unique_ptr<TfmUstEntr> f(TFormBase::CreateForm<TfmUstEntr>());
        f->fUstDatum = einfuhrDatum;
        f->FKB = &kb;
        if (f->ShowModal() != mrOk)
            throw Exception(QStringLiteral("Abbruch bei Ust-Entrichtungsdatum-Eingabe!"));
        einfuhrDatum = f->fUstDatum;
    }
    if (istLeer(normalDatum))
        normalDatum = einfuhrDatum;
    // An advance invoice taxed at payment is taxed with its payment, unless it has exempt lines.
    TBaseBelegart art;
    const bool ohnePeriode = OPLiesID(art, r.fBelegart_ID) && art.LSteuerUndEA_Nr() == seaBeiZahlung && art.fAkontoRechnung && !befreite;
    if (!ohnePeriode)
        normalDatum = periodeFragen(r, normalDatum, false);
    if (!istLeer(einfuhrDatum) && monatsende(einfuhrDatum).Value() != monatsende(normalDatum).Value())
        einfuhrDatum = periodeFragen(r, einfuhrDatum, true);
    for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen()) {
        if (!z->IsAlive())
            continue;
        const auto it = std::find_if(zeilen.begin(), zeilen.end(), [z](const auto& e) { return e.first == z; });
        const bool einfuhr = it != zeilen.end() ? it->second : z->GetIstEUstbuchung();
        const TDateTime d = einfuhr ? einfuhrDatum : normalDatum;
        if (!istLeer(d))
            z->GetRec().SUVAEntrDatum(d);
    }
}

} // namespace Faktura
