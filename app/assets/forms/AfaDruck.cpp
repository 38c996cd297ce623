/*
 * Prints the fixed-asset lists by feeding a form's report pipelines from a run held in memory.
 * AnlagenlisteDrucken and TeilwertlisteDrucken publish their data in a global for the length of
 * the print and have druckeListe load and print the form; the factory set up by Installieren
 * connects the pipelines to that data. Asset rows are read while the report advances, through
 * TAfaAnlagenLeser, and the detail and heading pipelines look up the row the asset pipeline stands
 * on. Scope guards put the globals back, also when the print throws, so the rows must be used up
 * before the print function returns.
 */
#include "app/assets/forms/AfaDruck.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaTeilwert.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "report/ReportPipeline.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/forms/WaitProxy.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>

#include <array>
#include <type_traits>

namespace AfaDruck {

namespace {

// A field is found by its index here and its value by the same index in the list that
// anlagegutWerte builds, so both must change together and in the same order. That function writes
// the two grouping arrays out whole, hence each must have the five entries named here.
const QStringList kAnlagegutFelder = {
    QStringLiteral("Sachkonto"), QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Anschaffungsdatum"),
    QStringLiteral("AnlagewertAnfang"), QStringLiteral("Zugang"), QStringLiteral("Abgang"), QStringLiteral("AnlagewertEnde"),
    QStringLiteral("AfaJahr"), QStringLiteral("AfaKumuliert"), QStringLiteral("BuchwertAnfang"), QStringLiteral("BuchwertEnde"),
    QStringLiteral("Kostenstelle"), QStringLiteral("DruckGruppierung_1"), QStringLiteral("DruckGruppierung_2"),
    QStringLiteral("DruckGruppierung_3"), QStringLiteral("DruckGruppierung_4"), QStringLiteral("DruckGruppierung_5"),
    QStringLiteral("DruckGruppierung_Bez_1"), QStringLiteral("DruckGruppierung_Bez_2"), QStringLiteral("DruckGruppierung_Bez_3"),
    QStringLiteral("DruckGruppierung_Bez_4"), QStringLiteral("DruckGruppierung_Bez_5"), QStringLiteral("GruppierungTiefe"),
    QStringLiteral("Zusatzinvestition"), QStringLiteral("AfaSumme.AnlagewertAnfang"), QStringLiteral("AfaSumme.Zugang"),
    QStringLiteral("AfaSumme.Abgang"), QStringLiteral("AfaSumme.AnlagewertEnde"), QStringLiteral("AfaSumme.AfaJahr"),
    QStringLiteral("AfaSumme.AfaKumuliert"), QStringLiteral("AfaSumme.BuchwertAnfang"), QStringLiteral("AfaSumme.BuchwertEnde"),
    QStringLiteral("Profitcenter"), QStringLiteral("BewRes_Anfang"), QStringLiteral("BewRes_Zugang"), QStringLiteral("BewRes_Abgang"),
    QStringLiteral("BewRes_Verbrauch"), QStringLiteral("BewRes_Ende"), QStringLiteral("AfaSumme.BewRes_Anfang"),
    QStringLiteral("AfaSumme.BewRes_Zugang"), QStringLiteral("AfaSumme.BewRes_Abgang"), QStringLiteral("AfaSumme.BewRes_Verbrauch"),
    QStringLiteral("AfaSumme.BewRes_Ende"), QStringLiteral("AnlagegutID"), QStringLiteral("Jahresende"), QStringLiteral("Vorschaujahr"),
    QStringLiteral("SummeErloese"), QStringLiteral("AbgangDatum"), QStringLiteral("AfaSumme.SummeErloese"),
    QStringLiteral("HatInvP"), QStringLiteral("HatSubV")};

// The row's eight values in column order.
std::array<Currency, 8> werteVon(const TAfaListenZeile& z)
{
    return {z.AnlagewertAnfang, z.Zugang, z.Abgang, z.AnlagewertEnde, z.AfaJahr, z.AfaKumuliert, z.BuchwertAnfang, z.BuchwertEnde};
}

// The row's valuation-reserve values in column order.
std::array<Currency, 5> bewResVon(const TAfaListenZeile& z) { return {z.BewResAnfang, z.BewResZugang, z.BewResAbgang, z.BewResVerbrauch, z.BewResEnde}; }

// The values of the row and, as the group sums count them, of the row with its additional
// investments (whether or not they print in detail).
template <size_t N>
void mitSumme(QVariantList& w, const TAfaListenZeile& z, std::array<Currency, N> (*von)(const TAfaListenZeile&), bool summe)
{
    // Added up as Currency and turned into double last, so no rounding error builds up. A row of
    // 1000 with an investment of 200 gives 1000 without summe and 1200 with it.
    std::array<Currency, N> s = von(z);
    if (summe)
        for (const TAfaListenZeile& zi : z.Zusatzinvestitionen) {
            const std::array<Currency, N> t = von(zi);
            for (size_t k = 0; k < N; ++k)
                s[k] += t[k];
        }
    for (const Currency& c : s)
        w << c.ToDouble();
}

// Serves the asset rows and, through detailBinden, their additional investments, so both offer the
// same fields. Dates go out as text.
QVariantList anlagegutWerte(const TAfaListenZeile& z)
{
    QVariantList w {z.Sachkonto, z.Code, z.Bezeichnung, z.Anschaffungsdatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"))};
    mitSumme(w, z, &werteVon, false);
    w << z.Kostenstelle;
    for (const QString& g : z.DruckGruppierung)
        w << g;
    for (const QString& g : z.DruckGruppierung_Bez)
        w << g;
    w << z.GruppierungTiefe << z.Zusatzinvestition;
    mitSumme(w, z, &werteVon, true);
    w << z.Profitcenter;
    mitSumme(w, z, &bewResVon, false);
    mitSumme(w, z, &bewResVon, true);
    w << z.AnlagegutID << z.Jahresende.ToDate().toString(QStringLiteral("dd.MM.yyyy")) << (z.Vorschaujahr ? 1 : 0);
    // A row without a disposal holds the default date, which would otherwise print as a real day.
    w << z.SummeErloese.ToDouble()
      << (z.AbgangDatum == TDateTime() ? QString() : z.AbgangDatum.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    // As the group sums count them: with the additional investments' proceeds.
    Currency erloese = z.SummeErloese;
    for (const TAfaListenZeile& zi : z.Zusatzinvestitionen)
        erloese += zi.SummeErloese;
    w << erloese.ToDouble() << (z.HatInvP ? 1 : 0) << (z.HatSubV ? 1 : 0);
    return w;
}

// Read by index like the asset fields, so koreWerte must keep this order.
const QStringList kKoreFelder = {QStringLiteral("Kostenstelle"), QStringLiteral("Kostenart"), QStringLiteral("Kostentraeger"),
                                 QStringLiteral("Profitcenter"), QStringLiteral("Wert")};

QVariantList koreWerte(const TAfaKoreZeile& k) { return {k.Kostenstelle, k.Kostenart, k.Kostentraeger, k.Profitcenter, k.Wert.ToDouble()}; }

// The run's options as the list's heading reads them; switches as 0 and 1.
std::pair<QStringList, QVariantList> laufWerte(const TManyAfaManager* l)
{
    // Names and values grow in step through feld, so one index serves both lists.
    std::pair<QStringList, QVariantList> w;
    const auto feld = [&w](const char* name, QVariant v) {
        w.first << QString::fromLatin1(name);
        w.second << std::move(v);
    };
    // A null run gives 0 for each switch, so the heading has its fields even with no list in
    // print.
    const auto schalter = [&](const char* name, bool TManyAfaManager::*b) { feld(name, l && l->*b ? 1 : 0); };
    feld("BewResModus", l ? l->BewResModus : 0);
    feld("KeyNo", l ? l->KeyNo : 1);
    feld("BilanzGliederung", l ? l->BilanzGliederung : 0);
    schalter("HJ1", &TManyAfaManager::HJ1);
    schalter("MitVorschau", &TManyAfaManager::MitVorschau);
    schalter("KostenstellenAufteilung", &TManyAfaManager::KostenstellenAufteilung);
    schalter("KstAufteilungNachSachkonto", &TManyAfaManager::KstAufteilungNachSachkonto);
    schalter("KstAufteilungNachAnlagedatum", &TManyAfaManager::KstAufteilungNachAnlagedatum);
    schalter("KstAufteilungNachProfitcenter", &TManyAfaManager::KstAufteilungNachProfitcenter);
    schalter("NurAbgaenge", &TManyAfaManager::NurAbgaenge);
    schalter("NurZugaenge", &TManyAfaManager::NurZugaenge);
    schalter("NurUmbuchungen", &TManyAfaManager::NurUmbuchungen);
    schalter("NurIFB", &TManyAfaManager::NurIFB);
    schalter("NurFIG", &TManyAfaManager::NurFIG);
    schalter("NurDegrAfa", &TManyAfaManager::NurDegrAfa);
    schalter("NurIVB", &TManyAfaManager::NurIVB);
    schalter("OhneIVB", &TManyAfaManager::OhneIVB);
    schalter("NurSubv", &TManyAfaManager::NurSubv);
    schalter("KeineSachkontoGruppensummen", &TManyAfaManager::KeineSachkontoGruppensummen);
    schalter("BMDModus", &TManyAfaManager::BMDModus);
    schalter("ZusatzinvestitionDrucken", &TManyAfaManager::ZusatzinvestitionDrucken);
    schalter("KeineUeberschriften", &TManyAfaManager::KeineUeberschriften);
    schalter("SeitenwechselBeiGruppenwechsel", &TManyAfaManager::SeitenwechselBeiGruppenwechsel);
    schalter("NurGruppensummen", &TManyAfaManager::NurGruppensummen);
    schalter("BelegArchivExterneUIDStattBelegnummerDrucken", &TManyAfaManager::BelegArchivExterneUIDStattBelegnummerDrucken);
    schalter("BelegArchivPDFMitLinks", &TManyAfaManager::BelegArchivPDFMitLinks);
    schalter("GDPdU", &TManyAfaManager::GDPdU);
    feld("BelegArchivAktiv", glbBelegArchivAktiv ? 1 : 0);
    const TBuchungsjahr* bj = l ? l->Buchungsjahr() : nullptr;
    feld("Buchungsjahr.Von_Datum", bj ? bj->LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString());
    feld("Buchungsjahr.Bis_Datum", bj ? bj->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString());
    // A run without a category of its own lists the client's main one.
    TBaseAFAKategorie* kategorie = l && l->Kategorie() ? l->Kategorie()
                                         : MandantDivEinstellung          ? MandantDivEinstellung->LAFA_Kategorie()
                                                                          : nullptr;
    // The cast gives both pairs the same type, without which the braced list could not be deduced.
    for (const auto& [name, k] : {std::pair {"Kategorie", kategorie},
                                  std::pair {"VergleichsKategorie", static_cast<TBaseAFAKategorie*>(l ? l->VergleichsKategorie() : nullptr)}}) {
        feld((std::string(name) + ".Nummer").c_str(), k ? int32_t(k->fCode) : 0);
        feld((std::string(name) + ".Bezeichnung").c_str(), k ? k->LBezeichnung().trimmed() : QString());
    }
    feld("Sachkonto.Ktonr", l && l->Sachkonto ? l->Sachkonto->LKtonr().trimmed() : QString());
    feld("Sachkonto_Bis.Ktonr", l && l->Sachkonto_Bis ? l->Sachkonto_Bis->LKtonr().trimmed() : QString());
    feld("Kostenstelle.Code", l && l->Kostenstelle ? l->Kostenstelle->LCode().trimmed() : QString());
    feld("Profitcenter.Code", l && l->Profitcenter ? l->Profitcenter->LCode().trimmed() : QString());
    const TAnlageGruppe* root = l ? l->RootGruppe() : nullptr;
    feld("RootGruppe.Code", root ? int32_t(root->fCode) : 0);
    feld("RootGruppe.Bezeichnung", root ? root->LBezeichnung().trimmed() : QString());
    return w;
}

// What the list's detail pipelines and "Statisch" read of the asset pipeline: the row it
// stands on.
class TAfaAnlagenZugriff {
public:
    virtual ~TAfaAnlagenZugriff() = default;
    // Null before the walk has started, past the last row, and once the run is no longer the one
    // in print.
    virtual const TAfaListenZeile* Aktuell() = 0;
    // An object-list pipeline (over the cost-split or balance-sheet list), else a record pipeline.
    virtual bool IstObjektliste() const = 0;
};

// The rows of the run in print: its entries read as the report reaches them, each with its rows
// (one, or a row per year in a preview); the rows of the last two entries are kept, the run keeps
// the last two managers.
class TAfaAnlagenLeser {
public:
    // Starts a walk: the positions read stay while run and filter are the same.
    void Beginnen(TFilter* filter)
    {
        if (fQuelle && &fQuelle->Lauf() == glbManyAfaManager && filter == fFilter)
            return;
        fQuelle.reset();
        fPositionen.clear();
        // Entry numbers start at 0, so -1 matches none and both slots count as empty.
        fZeilen = {{{-1, {}}, {-1, {}}}};
        fEintrag = 0;
        fFilter = filter;
        if (glbManyAfaManager)
            fQuelle = std::make_unique<TAfaListenQuelle>(*glbManyAfaManager);
    }
    // The row at position i, read on to it; none past the last or without a run.
    const TAfaListenZeile* Zeile(int i)
    {
        // The source is used only while its run is the global one. After the print the global is
        // set back, and a pipeline that lives on reports no rows instead of reading a run that may
        // be gone.
        if (i < 0 || !fQuelle || &fQuelle->Lauf() != glbManyAfaManager)
            return nullptr;
        // Positions number the rows across entries, as pairs of entry and row. If the first entry
        // has one row and the second has three in a preview, positions 0 to 3 are (0,0), (1,0),
        // (1,1) and (1,2). An entry without rows adds none, and a filtered one is passed over for
        // good because fEintrag has moved on.
        while (int(fPositionen.size()) <= i) {
            const TAnlagegutIDObject* e = fQuelle->Eintrag(fEintrag);
            if (!e)
                return nullptr;
            const int eintrag = fEintrag++;
            if (fFilter) {
                // The filter looks at the asset record, so it is asked before the entry's rows are
                // fetched; an entry without a record fails it.
                TManagedAnlagegut* satz = fQuelle->Satz(*e);
                if (!satz || !fFilter->Filter(satz))
                    continue;
            }
            const int n = int(zeilen(eintrag).size());
            for (int k = 0; k < n; ++k)
                fPositionen.emplace_back(eintrag, k);
        }
        const auto [eintrag, k] = fPositionen[size_t(i)];
        // Going back to an entry no longer kept reads its rows again; the check of k covers a
        // reading that yields fewer.
        const std::vector<TAfaListenZeile>& z = zeilen(eintrag);
        return k < int(z.size()) ? &z[size_t(k)] : nullptr;
    }
    // The asset record of the row at position i.
    TObject* Satz(int i)
    {
        // Zeile first reads on to position i; without that fPositionen might not reach that far.
        if (!Zeile(i))
            return nullptr;
        return fQuelle->Satz(*fQuelle->Eintrag(fPositionen[size_t(i)].first));
    }

private:
    const std::vector<TAfaListenZeile>& zeilen(int eintrag)
    {
        for (auto& [nr, z] : fZeilen)
            if (nr == eintrag)
                return z;
        // The older entry is dropped and the newer one moves to slot 0. Moving a vector keeps its
        // buffer, so a pointer into the newest entry's rows outlives the reading of one further
        // entry, but not of two.
        fZeilen[0] = std::move(fZeilen[1]);
        fZeilen[1] = {eintrag, fQuelle->Zeilen(*fQuelle->Eintrag(eintrag))};
        return fZeilen[1].second;
    }
    std::unique_ptr<TAfaListenQuelle> fQuelle;
    TFilter* fFilter = nullptr;
    std::vector<std::pair<int, int>> fPositionen;
    int fEintrag = 0;
    std::array<std::pair<int, std::vector<TAfaListenZeile>>, 2> fZeilen {{{-1, {}}, {-1, {}}}};
};

// The pipeline "Anlagegut": a record pipeline over the asset index, or an object-list pipeline
// over the run's cost-split or balance-sheet list. Each row stands for its asset record, so a
// filter of the form or of the users on the asset's fields takes its rows.
template <class Basis>
class TAfaAnlagenPipeline : public Basis, public TAfaAnlagenZugriff {
public:
    void First() override
    {
        // A walk has to begin here: before the first call the reader has no source and the
        // pipeline shows no row. The kept values are dropped as well, since position 0 may now be
        // another row.
        fLeser.Beginnen(this->ActiveFilter());
        fPos = 0;
        fWerteBei = -1;
    }
    void Next() override { ++fPos; }
    // Asking for the end may read the next entry, which is why the reader is mutable.
    bool Eof() const override { return !fLeser.Zeile(fPos); }
    int Bookmark() const override { return fPos; }
    void GotoBookmark(int b) override { fPos = b; }
    // How many rows there are is not known before the walk has reached the end.
    int RecordCount() const override { return -1; }
    QStringList FieldNames() const override { return kAnlagegutFelder; }
    bool SupportField(const QString& f) const override { return TObjectPipeline::FieldIndex(kAnlagegutFelder, f) >= 0; }
    QVariant FieldValue(const QString& f) const override
    {
        const TAfaListenZeile* z = fLeser.Zeile(fPos);
        if (!z)
            return {};
        // A position always stands for the same row while the walk's positions stay.
        if (fPos != fWerteBei) {
            // The report asks field by field, so the row's value list is built once and kept until
            // the position changes. A name outside the list has no valid index and gets an empty
            // value.
            fWerte = anlagegutWerte(*z);
            fWerteBei = fPos;
        }
        return fWerte.value(TObjectPipeline::FieldIndex(kAnlagegutFelder, f));
    }
    // The reader itself applies the active filter, to the asset record whose class is given below.
    bool FiltersRecords() const override { return true; }
    const TClassInfo* RecordClass() const override { return TAnlagegut::StaticClass(); }
    const TAfaListenZeile* Aktuell() override { return fLeser.Zeile(fPos); }
    // Follows from the template argument alone; anlagenPipeline uses it to see whether the
    // pipeline suits the run.
    bool IstObjektliste() const override { return std::is_base_of_v<TObjectListPipeline, Basis>; }

private:
    int fPos = 0;
    mutable TAfaAnlagenLeser fLeser;
    mutable QVariantList fWerte;
    mutable int fWerteBei = -1;
};

// The lists split by cost centre or ordered by a balance-sheet structure are object lists, the
// others read the asset index.
bool objektlisteFuer(const TManyAfaManager* lauf) { return lauf && TAfaListenQuelle::Fall(*lauf) != 3; }

// Only the record pipeline gets a KeyNo here, the run's own or 1 without a run.
std::unique_ptr<TDataPipeline> neueAnlagenPipeline(bool objektliste)
{
    if (objektliste)
        return std::make_unique<TAfaAnlagenPipeline<TObjectListPipeline>>();
    auto p = std::make_unique<TAfaAnlagenPipeline<TMkPipeline>>();
    p->SetProp(QStringLiteral("KeyNo"), glbManyAfaManager ? glbManyAfaManager->KeyNo : 1);
    return p;
}

// The asset pipeline of the run's case in the manager: a form's own pipeline of that name gives
// way to it, handing over what the form stored for it.
TAfaAnlagenZugriff* anlagenPipeline(TPipelineMgr& m)
{
    TDataPipeline* alt = m.PipelineByName(QStringLiteral("Anlagegut"));
    if (!alt)
        return nullptr;
    const bool objektliste = objektlisteFuer(glbManyAfaManager);
    // A pipeline of the right kind is kept, so a repeated call for the same case changes nothing.
    // The cast is a dynamic one because it goes sideways, from the pipeline base to the interface.
    if (auto* z = dynamic_cast<TAfaAnlagenZugriff*>(alt); z && z->IstObjektliste() == objektliste)
        return z;
    std::unique_ptr<TDataPipeline> neu = neueAnlagenPipeline(objektliste);
    const auto& props = alt->ClassInfo()->Props();
    // Carries over what the form set itself: properties that both classes have, that can be
    // written and that differ from their default. KeyNo is left out, since the run decides it.
    for (int i = 0; i < int(props.size()); ++i)
        if (const int j = neu->ClassInfo()->IndexOf(props[size_t(i)].name);
            j >= 0 && !props[size_t(i)].readOnly && !alt->IsDefault(i) && props[size_t(i)].name != QLatin1String("KeyNo"))
            neu->SetPropAt(j, alt->PropAt(i));
    neu->SetName(alt->Name());
    auto* p = static_cast<TDataPipeline*>(m.InsertChild(std::move(neu), alt));
    // The old pipeline is given up last, as its properties, its name and its place in the manager
    // are needed until here.
    m.TakeChild(alt);
    FixupPMgr(m);
    return dynamic_cast<TAfaAnlagenZugriff*>(p);
}

// A detail pipeline over the lines of the asset row the list stands on.
template <class T>
void detailBinden(TPipelineMgr* m, const QString& name, const QStringList& felder, TAfaAnlagenZugriff* haupt,
                  std::vector<T> TAfaListenZeile::*teil, QVariantList (*werte)(const T&))
{
    // A form without this pipeline, or with one of another kind, simply prints without the detail.
    auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(name));
    if (!p)
        return;
    // The row is looked up at each call and not once, so the detail follows the asset pipeline
    // from row to row. haupt is captured as a bare pointer and must live as long as the binding.
    const auto aktuell = [haupt, teil]() -> const std::vector<T>* {
        const TAfaListenZeile* z = haupt->Aktuell();
        return z ? &(z->*teil) : nullptr;
    };
    p->Bind(felder, [aktuell] {
        const auto* l = aktuell();
        return l ? int(l->size()) : 0;
    }, [aktuell, felder, werte](int i, const QString& f) -> QVariant {
        const auto* l = aktuell();
        if (!l || i < 0 || i >= int(l->size()))
            return {};
        return werte((*l)[size_t(i)]).value(TObjectPipeline::FieldIndex(felder, f));
    });
}

bool anlagenFuellen(TPipelineMgr* m)
{
    // Comes first because it may replace the pipeline; the bindings below hold on to the pointer
    // it returns.
    TAfaAnlagenZugriff* p = anlagenPipeline(*m);
    if (!p)
        return false;
    if (auto* s = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Statisch")))) {
        // The run's options are read once, when the form is filled; only the two cost fields are
        // looked up per row.
        auto [felder, werte] = laufWerte(glbManyAfaManager);
        // In a list split by cost centre the run's cost centre and profit centre are those of the
        // row being printed.
        s->Bind(felder, [] { return 1; }, [felder, werte, p](int, const QString& f) -> QVariant {
            if (const TAfaListenZeile* z = p->Aktuell(); z && !z->Kostenstelle.isEmpty()) {
                if (f.compare(QStringLiteral("Kostenstelle.Code"), Qt::CaseInsensitive) == 0)
                    return z->Kostenstelle;
                if (f.compare(QStringLiteral("Profitcenter.Code"), Qt::CaseInsensitive) == 0)
                    return z->Profitcenter;
            }
            return werte.value(TObjectPipeline::FieldIndex(felder, f));
        });
    }
    detailBinden<TAfaKoreZeile>(m, QStringLiteral("AfaKoreMgr"), kKoreFelder, p, &TAfaListenZeile::Kore, &koreWerte);
    detailBinden<TAfaListenZeile>(m, QStringLiteral("AfaZusatzInvestMgr"), kAnlagegutFelder, p,
                                  &TAfaListenZeile::Zusatzinvestitionen, &anlagegutWerte);
    return true;
}

// Fills the pipeline "Teilwert" of a list-102 manager and "Anlagegut" of a list-81 manager with
// the data of the print running.
class TAfaTWPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject*) override
    {
        // The partial-value list gets null here; ModifyPipelineMgr fills the pipeline "Teilwert"
        // that its manager must already hold.
        return listenId == kAnlagenliste || listenId == kBewertungsreserven || listenId == kAbschreibungsvorschau
                   ? AfaPipelinesErzeugen(owner)
                   : nullptr;
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        if (listenId == kAnlagenliste || listenId == kBewertungsreserven || listenId == kAbschreibungsvorschau)
            return anlagenFuellen(m);
        // Set while TeilwertlisteDrucken runs; with no such print the manager is left unfilled and
        // the result is false.
        TAfaTeilwertMgr* t = AktuellerTeilwert();
        if (listenId != kTeilwertliste || !t)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Teilwert")));
        if (!p)
            return false;
        std::vector<QVariantList> rows;
        const TAfaTeilwertSachkontosummeListe& l = t->TeilwertListe();
        for (int i = 0; i < l.Count(); ++i) {
            const TAfaTeilwertSachkontosumme& s = *l.GetItem(i);
            // The twelve values must stand in the order of the field names given to SetList below.
            // Anschaffungswert repeats the value of BuchwertNormal.
            rows.push_back({s.Sachkonto().LKtonr().trimmed() + u' ' + s.Sachkonto().LBezeichnung().trimmed(),
                            s.TeilwertBasisGWGAktuell.ToDouble(), s.TeilwertBasisGWGAktuell_75.ToDouble(),
                            s.TeilwertBasisGWGVJ1.ToDouble(), s.TeilwertBasisGWGVJ1_50.ToDouble(), s.TeilwertBasisGWGVJ2.ToDouble(),
                            s.TeilwertBasisGWGVJ2_25.ToDouble(), s.BuchwertNormal.ToDouble(), s.Anschaffungswert().ToDouble(),
                            s.TeilwertNormal.ToDouble(), s.TeilwertBasisWertpapier.ToDouble(), s.TeilwertWertpapier_95.ToDouble()});
        }
        p->SetList({QStringLiteral("Sachkonto"), QStringLiteral("TeilwertBasisGWGAktuell"), QStringLiteral("TeilwertBasisGWGAktuell_75"),
                    QStringLiteral("TeilwertBasisGWGVJ1"), QStringLiteral("TeilwertBasisGWGVJ1_50"), QStringLiteral("TeilwertBasisGWGVJ2"),
                    QStringLiteral("TeilwertBasisGWGVJ2_25"), QStringLiteral("BuchwertNormal"), QStringLiteral("Anschaffungswert"),
                    QStringLiteral("TeilwertNormal"), QStringLiteral("TeilwertBasisWertpapier"), QStringLiteral("TeilwertWertpapier_95")},
                   rows);
        return true;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    // A function-local static, so that Installieren and Entfernen work on the same pointer; it
    // starts out empty.
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

bool druckeListe(int listenId, const QString& dokument, TDruckInfo& di)
{
    // A document name set by the caller wins over the default.
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = dokument;
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, listenId, nullptr);
    // A list without a form ends in an exception; the scope guards of the two print functions
    // still restore their globals.
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(listenId));
    return ListenDruck::DruckeListe(*mgr, di);
}

} // namespace

TPipelineMgr* AfaPipelinesErzeugen(QObject*)
{
    WaitStart();
    // Ends the wait state on every way out, an exception included.
    const auto stop = qScopeGuard([] { WaitStop(); });
    // Not named as its first pipeline: a form would take the one for the other.
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("AfaMGR"));
    const auto neu = [&m](const char* name, std::unique_ptr<TDataPipeline> p) {
        // The manager takes ownership; the returned pointer is only for setting the pipeline up
        // further.
        p->SetName(QString::fromLatin1(name));
        p->SetProp(QStringLiteral("UserName"), QString::fromLatin1(name));
        return static_cast<TDataPipeline*>(m->AddChild(std::move(p)));
    };
    static_cast<TObjectPipeline*>(neu("Statisch", std::make_unique<TObjectListPipeline>()))
        ->SetInstanceClass(QStringLiteral("TManyAfaManager"));
    neu("Anlagegut", neueAnlagenPipeline(objektlisteFuer(glbManyAfaManager)));
    // Both details are tied to the asset pipeline by name, so "Anlagegut" must stay the same here
    // and in anlagenPipeline, which hands the name on to a replacement.
    for (const char* detail : {"AfaKoreMgr", "AfaZusatzInvestMgr"})
        neu(detail, std::make_unique<TObjectListPipeline>())->SetProp(QStringLiteral("MasterPipeline"), QStringLiteral("Anlagegut"));
    // Ownership passes to the caller.
    return m.release();
}

// Returned by reference so that TeilwertlisteDrucken can set and restore it; null as long as no
// such print is running.
TAfaTeilwertMgr*& AktuellerTeilwert()
{
    static TAfaTeilwertMgr* m = nullptr;
    return m;
}

bool TeilwertlisteDrucken(TDruckInfo& di)
{
    TAfaTeilwertMgr t;
    t.Start();
    TAfaTeilwertMgr* vorher = AktuellerTeilwert();
    AktuellerTeilwert() = &t;
    // The sums live on this stack frame. The guard is declared after them and so runs before they
    // are destroyed; putting back the earlier value rather than null keeps a print started inside
    // another one right.
    const auto zurueck = qScopeGuard([vorher] { AktuellerTeilwert() = vorher; });
    return druckeListe(kTeilwertliste, QStringLiteral("Teilwertberechnung"), di);
}

bool AnlagenlisteDrucken(TManyAfaManager& lauf, TDruckInfo& di)
{
    // The evaluations print the client's current year, which they set to the year chosen.
    if (!lauf.Buchungsjahr())
        lauf.SBuchungsjahr(AktBuchungsJahr);
    TManyAfaManager* vorherLauf = glbManyAfaManager;
    glbManyAfaManager = &lauf;
    // The earlier run comes back and this one drops its cache, after an exception too.
    const auto laufZurueck = qScopeGuard([vorherLauf, &lauf] {
        glbManyAfaManager = vorherLauf;
        lauf.UnCache();
    });
    return druckeListe(kAnlagenliste, QStringLiteral("AfA nach Anlagegütern"), di);
}

// Has to run before a list is printed, as the factory is what fills the pipelines.
void Installieren() { PipelineFabrikInstallieren<TAfaTWPipelineFactory>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace AfaDruck
