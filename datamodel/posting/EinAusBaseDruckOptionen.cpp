#include "datamodel/posting/EinAusBaseDruckOptionen.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

namespace {

QString DruckOptionenDatum(TDateTime d) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

bool DruckOptionenLeeresDatum(TDateTime d) { return d.Value() <= NullDateTime; }

} // namespace

std::unique_ptr<TValue> TLibraryWithDummy::DummyOnCalculate(TValueList& paramList)
{
    Q_UNUSED(paramList);
    return nullptr;
}

TBaseDruckOptionen::TBaseDruckOptionen() = default;
TBaseDruckOptionen::~TBaseDruckOptionen() = default;

std::unique_ptr<TLibrary> TBaseDruckOptionen::CreateExtLibrary(void* data)
{
    Q_UNUSED(data);
    return nullptr;
}

void TBaseDruckOptionen::SetBuchungsjahr(TBaseBuchungsjahr* value) { DruckOptionenKopie(FBuchungsjahr, value); }
void TBaseDruckOptionen::SetKontoVon(TBaseKonto* value) { DruckOptionenKopie(FKontoVon, value); }
void TBaseDruckOptionen::SetKontoBis(TBaseKonto* value) { DruckOptionenKopie(FKontoBis, value); }

int TBaseDruckOptionen::GetKontoArt() const
{
    switch (FKontoAuswahl) {
    case kmKundenkonto:
        return kaKundenkonto;
    case kmLieferantenkonto:
        return kaLieferantenkonto;
    default:
        return kaSachkonto;
    }
}

QString TBaseDruckOptionen::GetAlsText() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    auto zeile = [&](const QString& z) { text += z + crlf; };
    if (FVisibleDruckfilter.Contains(eadBuchungsjahr) && FBuchungsjahr)
        zeile(QStringLiteral("Buchungsjahr: ") + DruckOptionenDatum(FBuchungsjahr->LVon_Datum()) + QStringLiteral(" - ")
              + DruckOptionenDatum(FBuchungsjahr->LBis_Datum()));
    if (FVisibleDruckfilter.Contains(eadDatumVonBis)) {
        zeile(QStringLiteral("Von Datum: ")
              + (DruckOptionenLeeresDatum(FVon_Datum) ? QStringLiteral("-") : DruckOptionenDatum(FVon_Datum)));
        zeile(QStringLiteral("Bis Datum: ")
              + (DruckOptionenLeeresDatum(FBis_Datum) ? QStringLiteral("-") : DruckOptionenDatum(FBis_Datum)));
    }
    if (FVisibleDruckfilter.Contains(eadKontoVonBis)) {
        if (FKontoVon)
            zeile(QStringLiteral("Von Konto: ") + FKontoVon->LKtonr());
        if (FKontoBis)
            zeile(QStringLiteral("Bis Konto: ") + FKontoBis->LKtonr());
        if (!FKontoVon && !FKontoBis)
            zeile(QStringLiteral("Alle Konten"));
    }
    if (FVisibleDruckfilter.Contains(eadKontoIndex)) {
        std::unique_ptr<TRecord> tabelle;
        switch (GetKontoArt()) {
        case kaKundenkonto:
            tabelle = std::make_unique<TBaseKunde>();
            break;
        case kaLieferantenkonto:
            tabelle = std::make_unique<TBaseLieferant>();
            break;
        default:
            tabelle = std::make_unique<TBaseSachkonto>();
            break;
        }
        const TIndex* index = tabelle->GetTable()->GetIndexByNo(FKontoSortierung);
        zeile(QStringLiteral("Kontosortierung: ") + (index ? index->GetFriendlyName() : QString()));
    }
    if (FVisibleDruckfilter.Contains(eadNettomethode))
        zeile(FNettomethode ? QStringLiteral("Nettomethode") : QStringLiteral("Bruttomethode"));
    if (FVisibleDruckfilter.Contains(eadSeitenwechselNachKonto) && FSeitenwechselNachJedemKonto)
        zeile(QStringLiteral("Seitenwechsel nach jedem Konto"));
    if (FVisibleDruckfilter.Contains(eadKeineEAKonten) && FKeineEAKonten)
        zeile(QStringLiteral("Keine E/A Konten"));
    if (!text.isEmpty())
        text.prepend(QStringLiteral("Filter:") + crlf);
    return text;
}

void TBaseDruckOptionen::OnKontoFilter(TObject* sender, TRecord* instance, bool& displayIf)
{
    Q_UNUSED(sender);
    if (!displayIf || !instance)
        return;
    const bool kunden = FKontoAuswahl == kmKundenkonto || FKontoAuswahl == kmKonto;
    const bool lieferanten = FKontoAuswahl == kmLieferantenkonto || FKontoAuswahl == kmKonto;
    TBaseKonto* k = nullptr;
    TBaseSachkonto* s = nullptr;
    std::unique_ptr<TSachkonto> sachVonKonto;
    if (auto* konto = dynamic_cast<TBaseKonto*>(instance)) {
        k = konto;
        switch (konto->LKontoart_Nr()) {
        case kaKundenkonto:
            displayIf = kunden;
            break;
        case kaLieferantenkonto:
            displayIf = lieferanten;
            break;
        case kaSachkonto:
            sachVonKonto = std::make_unique<TSachkonto>();
            sachVonKonto->SetKeyID(konto->fSachkonto_ID);
            sachVonKonto->GetPB()->SetStatusFilter({4});
            sachVonKonto->GetPB()->Curr();
            if (konto->fSachkonto_ID != 0 && sachVonKonto->GetPB()->status() == 0)
                s = sachVonKonto.get();
            break;
        }
    } else if (auto* sach = dynamic_cast<TBaseSachkonto*>(instance)) {
        s = sach;
        k = KontoWoPBSachkontoID(sach->fID);
    } else if (auto* kunde = dynamic_cast<TKunde*>(instance)) {
        displayIf = kunden;
        k = kunde->LKonto();
    } else if (auto* lieferant = dynamic_cast<TLieferant*>(instance)) {
        displayIf = lieferanten;
        k = lieferant->LKonto();
    }
    if (s)
        displayIf = FKontoAuswahl == kmSachkonto || FKontoAuswahl == kmKonto;
    displayIf = displayIf && k;
    // Sorted by key 1 or 2, G/L accounts are not cut by the number range.
    const bool bereich = k && (k->LKontoart_Nr() != kaSachkonto || (s && FKontoSortierung != 1 && FKontoSortierung != 2));
    if (displayIf && bereich) {
        const QString nr = k->LKtonr();
        if ((FKontoVon && ACSCompareStr(nr, FKontoVon->LKtonr()) < 0) || (FKontoBis && ACSCompareStr(FKontoBis->LKtonr(), nr) < 0))
            displayIf = false;
    }
    if (s && displayIf && FNurSteuerfreie)
        displayIf = s->LMwst_Art_Nr() == maKeine;
}

QK_DEFINE_CLASS(TBaseDruckOptionen, "EinAusBaseDruckOptionen")
