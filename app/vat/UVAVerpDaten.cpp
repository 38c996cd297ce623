/*
 * Sums account movements into entries for a VAT return and serves the movements behind each entry
 * to a report. verpDatenAddieren finds or creates the entry for a key of main company, tax kind,
 * period, account, detail and rate, then adds the amounts. UVAVerpDaten owns the entries, while
 * the search map, the per-detail lists and the pending list hold plain pointers into it. Field
 * names are attached in two steps, first as a pending mark and then confirmed under the real name.
 * needDetailData copies the detail rows in the entries' current order, so sorting has to come
 * before it.
 */
#include "app/vat/UVABerechnung.h"

#include "app/vat/UVAPfadSatz.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include "base/values/SysFormat.h"
#include "report/ReportPipeline.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace {

// The mark of a registration not yet confirmed under its field's name.
const QString& offenMarke()
{
    static const QString m = QStringLiteral("@@@");
    return m;
}

} // namespace

// For these kinds SummeMwstBerechnet works input tax out from the net sum; for other kinds of
// input tax it takes the posted tax.
bool UVAIstBerechneteVorsteuer(int steuerArt)
{
    switch (steuerArt) {
    case svErwerb: case svLeistung: case svDreieck: case svBauleistung: case svSchrott: case svGasElektrizitaet:
    case svSicherungseigentum:
        return true;
    default:
        return false;
    }
}

// The letters are also compared: SummeMwstBerechnet tests for "V", and sorting by them puts K
// before U before V. Any kind other than the two named falls under "K".
QString UVAMwstArtKurz(int mwstArt)
{
    switch (mwstArt) {
    case maVorsteuer: return QStringLiteral("V");
    case maUmsatzsteuer: return QStringLiteral("U");
    default: return QStringLiteral("K");
    }
}

QString UVAProzentText(Currency prozent)
{
    QString t = prozent.ToString();
    t.replace(u'.', FormatSettings().DecimalSeparator);
    return t;
}

TUVAVerpDaten::TUVAVerpDaten(TUVAData* owner, const TWaehrungDaten* waehrung)
    : SummeNetto(waehrung, Currency(), Currency(), Currency(), aeNicht),
      SummeMwst(waehrung, Currency(), Currency(), Currency(), aeNicht),
      FOwner(owner)
{
}

// The detail is stored with its amounts unchanged; the sign acts only on the two running sums,
// which are kept apart by Sollbuchung. A net of 100 with sign -1 lowers the net sum by 100 but
// stays 100 in the list.
void TUVAVerpDaten::AddDetail(const TUVAVerpDatenDetail& d)
{
    FDetailListe.push_back(d);
    FDetailNetto[d.Sollbuchung] += d.Netto * int64_t(d.Vorzeichen);
    FDetailMwst[d.Sollbuchung] += d.Mwst * int64_t(d.Vorzeichen);
}

Currency TUVAVerpDaten::SummeMwstBerechnet() const
{
    if (Mwst_Art == QLatin1String("V") && !UVAIstBerechneteVorsteuer(UVA_Detail_Steuer_Art))
        return UVAWert(SummeMwst);
    // Without a rate there is nothing to compute from, so the posted tax stands.
    if (Mwst_Prozent == Currency())
        return UVAWert(SummeMwst);
    // The tax comes from the summed net, not from the posted tax amounts, so rounding differences
    // in single postings do not enter the result.
    return UVASteuer(UVAWert(SummeNetto), Mwst_Prozent);
}

TUVABerechnung::TVerpSchluessel TUVABerechnung::verpSchluessel(TBaseKontoBewegung& kb, int32_t detailID) const
{
    // Without Monatssumme the period is 0 in each key, so movements of periods 1, 2 and 3 that
    // agree in the rest share one entry; with it they make three.
    return {int32_t(kb.fMwst_Hausf_ID), int(kb.LMwst_Art_Nr()), FUVAData.Monatssumme ? int32_t(kb.fMwst_Periode) : 0,
            int32_t(kb.fUVA_Konto_ID), detailID, Currency(kb.fMwst_Prozent).Raw()};
}

TUVAVerpDaten* TUVABerechnung::FindUVAVerpDaten(TBaseKontoBewegung& kb, int32_t detailID)
{
    auto it = FVerpSuche.find(verpSchluessel(kb, detailID));
    return it == FVerpSuche.end() ? nullptr : it->second;
}

void TUVABerechnung::AddDetail(TUVAVerpDaten& e, TBaseKontoBewegung& kb, Currency netto, Currency mwst, int vorzeichen)
{
    e.AddDetail({int32_t(kb.fID), netto, mwst, bool(kb.fSollbuchung), vorzeichen});
}

void TUVABerechnung::verpDatenAddieren(TBaseKontoBewegung& kb, const TUVADetail& det, const Currency (&netto)[3],
                                       const Currency (&mwst)[3], int vorzeichen)
{
    TUVAVerpDaten* e = FindUVAVerpDaten(kb, det.fID);
    if (!e) {
        const TVerpSchluessel schluessel = verpSchluessel(kb, det.fID);
        auto neu = std::make_unique<TUVAVerpDaten>(&FUVAData, FUVAData.Waehrung());
        neu->UID = FVerpNaechsteUID++;
        neu->Mwst_Art = UVAMwstArtKurz(kb.LMwst_Art_Nr());
        neu->Mwst_Periode = std::get<2>(schluessel);
        neu->Konto_ID = kb.fUVA_Konto_ID;
        neu->UVA_Detail_ID = det.fID;
        neu->UVA_Detail_Code = det.fCode;
        neu->UVA_Detail_Steuer_Art = int(det.LSteuer_Art_Nr());
        neu->Mwst_Prozent = Currency(kb.fMwst_Prozent);
        auto k = FVerpKontonummern.find(neu->Konto_ID);
        // Account numbers are cached by ID. A failed read is cached as an empty text, so a missing
        // account is not read again for the next entry.
        if (k == FVerpKontonummern.end()) {
            TBaseKonto konto;
            konto.GetPB()->SetStatusFilter({4, 9});
            konto.SetKeyKonto_ID(neu->Konto_ID);
            konto.GetPB()->Curr();
            k = FVerpKontonummern.emplace(neu->Konto_ID, konto.GetPB()->status() == 0 ? konto.LKtonr().trimmed() : QString()).first;
        }
        neu->Ktonr = k->second;
        // The pointer is taken before the move empties neu. It stays valid when the vector grows
        // or is sorted, because only the unique_ptr moves and not the entry.
        e = neu.get();
        UVAVerpDaten.push_back(std::move(neu));
        FVerpSuche.emplace(schluessel, e);
        FVerpNachDetail[e->UVA_Detail_ID].push_back(e);
    }
    // The three array places are fixed: 0 is Pri, 1 is Euro and 2 is F, for net and tax alike.
    e->SummeNetto.SetInternBetragPri(e->SummeNetto.InternBetragPri() + netto[0]);
    e->SummeNetto.SetInternBetragEuro(e->SummeNetto.InternBetragEuro() + netto[1]);
    e->SummeNetto.SetInternBetragF(e->SummeNetto.InternBetragF() + netto[2]);
    e->SummeMwst.SetInternBetragPri(e->SummeMwst.InternBetragPri() + mwst[0]);
    e->SummeMwst.SetInternBetragEuro(e->SummeMwst.InternBetragEuro() + mwst[1]);
    e->SummeMwst.SetInternBetragF(e->SummeMwst.InternBetragF() + mwst[2]);
    // Without MitDetails an entry carries only its sums, and its detail list stays empty.
    if (FUVAData.MitDetails)
        AddDetail(*e, kb, UVAWert(netto), UVAWert(mwst), vorzeichen);
}

void TUVABerechnung::UVAVerpDatenSortieren()
{
    // Kind, then detail code; within one detail period, rate and account number. Details of the
    // same code (other nations) stay apart by their id so that the order is a strict one.
    std::stable_sort(UVAVerpDaten.begin(), UVAVerpDaten.end(), [](const auto& a, const auto& b) {
        if (a->Mwst_Art != b->Mwst_Art)
            return a->Mwst_Art < b->Mwst_Art;
        if (a->UVA_Detail_ID != b->UVA_Detail_ID) {
            if (a->UVA_Detail_Code != b->UVA_Detail_Code)
                return a->UVA_Detail_Code < b->UVA_Detail_Code;
            return a->UVA_Detail_ID < b->UVA_Detail_ID;
        }
        if (a->Mwst_Periode != b->Mwst_Periode)
            return a->Mwst_Periode < b->Mwst_Periode;
        if (a->Mwst_Prozent != b->Mwst_Prozent)
            return a->Mwst_Prozent < b->Mwst_Prozent;
        // Account numbers compare as text by the locale's rules, not by numeric value. Entries
        // equal up to here keep their order of creation, since the sort is stable.
        return QString::localeAwareCompare(a->Ktonr, b->Ktonr) < 0;
    });
}

void TUVABerechnung::UVAVerpDatenLeeren()
{
    // This destroys the entries, so the three containers pointing at them must be emptied along
    // with it. The cached account numbers hold no such pointers and stay.
    UVAVerpDaten.clear();
    FVerpSuche.clear();
    FVerpNachDetail.clear();
    FVerpOffen.clear();
    FVerpNaechsteUID = 1;
}

namespace {

// Whether one of the comma-separated names of the entry is the given one.
bool hatName(const QString& kennzeichen, const QString& name)
{
    for (const QStringView t : QStringView(kennzeichen).split(u','))
        if (t == name)
            return true;
    return false;
}

} // namespace

// Marks the entries of a detail as pending for a field; BestaetigeUVAKennzeichen later puts the
// name in place of the mark. With name "22B" and a rate text of "20", an entry first gets "@@@20"
// and after confirmation reads "22B20". An unknown detail, an empty name or "LOCKED" changes
// nothing.
void TUVABerechnung::RegistriereUVAKennzeichen(const QString& name, int32_t detailID, Currency prozent)
{
    if (name.isEmpty() || name == QLatin1String("LOCKED"))
        return;
    const auto eintraege = FVerpNachDetail.find(detailID);
    if (eintraege == FVerpNachDetail.end())
        return;
    const QString satz = UVAProzentText(prozent);
    const QString offen = offenMarke() + satz;
    for (TUVAVerpDaten* e : eintraege->second) {
        // A rate of -1 matches entries of any rate.
        if (prozent != Currency(-1) && e->Mwst_Prozent != prozent)
            continue;
        // The names are compared whole: "8022B20" must not count as "22B20".
        if (e->UVA_Kennzeichen.contains(offenMarke()) || hatName(e->UVA_Kennzeichen, name + satz)
            || hatName(e->UVA_Kennzeichen, name + u'!' + satz))
            continue;
        // An entry holding a mark is skipped above, so it has at most one pending mark and enters
        // FVerpOffen once until confirmed.
        e->UVA_Kennzeichen = e->UVA_Kennzeichen.isEmpty() ? offen : e->UVA_Kennzeichen + u',' + offen;
        FVerpOffen.push_back(e);
    }
}

// Gives this one name to all pending entries, whatever name they were registered with, so it
// belongs after the registrations of one field and before those of the next.
void TUVABerechnung::BestaetigeUVAKennzeichen(const QString& name)
{
    for (TUVAVerpDaten* e : FVerpOffen)
        e->UVA_Kennzeichen.replace(offenMarke(), name);
    FVerpOffen.clear();
}

void TUVAData::needDetailData(TObjectPipeline& sender, const TObjectPipeline& master) const
{
    // The rows are taken now: the print may outlive nothing of the computation it reads.
    auto zeilen = std::make_shared<std::vector<std::vector<QVariantList>>>();
    if (FParent) {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (const auto& e : FParent->UVAVerpDaten) {
            // An entry without details still gets its empty list, so that a position here equals
            // the entry's position in UVAVerpDaten.
            std::vector<QVariantList>& rows = zeilen->emplace_back();
            for (const TUVAVerpDatenDetail& det : e->DetailListe()) {
                // Consecutive details of the same movement reuse the record already read.
                if (int32_t(kb.fID) != det.KontoBewegung_ID) {
                    kb.SetKeyID(det.KontoBewegung_ID);
                    kb.GetPB()->Curr();
                }
                // If the movement cannot be read, the row remains with its amounts and an empty
                // date.
                const bool da = kb.GetPB()->status() == 0;
                rows.push_back({det.KontoBewegung_ID, da ? QVariant(kb.LBelegdatum().ToDate()) : QVariant(), det.Netto.ToDouble(),
                                det.Mwst.ToDouble(), e->aufUVA});
            }
        }
    }
    // The names stand in the order of the values in each row, because a field's index here picks
    // the value there.
    const QStringList felder = {QStringLiteral("KontoBewegung"), QStringLiteral("Belegdatum"), QStringLiteral("Netto"),
                                QStringLiteral("Mwst"), QStringLiteral("aufUVA")};
    const TObjectPipeline* m = &master;
    auto aktuelle = [zeilen, m]() -> const std::vector<QVariantList>* {
        // The master's bookmark serves as the entry's position; outside the range there are no
        // rows. The master is held by plain pointer and must live as long as these callbacks are
        // used, whereas the rows are shared and kept alive by them.
        const int i = m->Bookmark();
        return i >= 0 && size_t(i) < zeilen->size() ? &(*zeilen)[size_t(i)] : nullptr;
    };
    // The movement by its fields ("KontoBewegung.Belegnummer"), read when a form asks and kept
    // until it asks for another.
    const QString pfad = QStringLiteral("KontoBewegung.");
    auto bewegung = std::make_shared<TPfadSatz<TKontoBewegung>>();
    sender.Bind(
        felder + PfadNamen(TKontoBewegung::StaticClass(), pfad), [aktuelle] { const auto* z = aktuelle(); return z ? int(z->size()) : 0; },
        [aktuelle, felder, pfad, bewegung](int rec, const QString& feld) -> QVariant {
            const auto* z = aktuelle();
            if (!z || rec < 0 || size_t(rec) >= z->size())
                return {};
            const QVariantList& zeile = (*z)[size_t(rec)];
            // A path field is looked up through the movement ID in the row's first column; other
            // names must be among the five above, or the value is empty.
            if (feld.startsWith(pfad, Qt::CaseInsensitive))
                return bewegung->Wert(zeile.value(0).toInt(), feld.mid(pfad.size()));
            const int i = TObjectPipeline::FieldIndex(felder, feld);
            return i < 0 ? QVariant() : zeile.value(i);
        });
    sender.AddPathRoot(pfad, TKontoBewegung::StaticClass());
}
