#include "app/balances/Saldenbestaetigung.h"

#include "app/balances/BilanzHilfen.h"
#include "app/balances/BriefZeilen.h"
#include "app/balances/KontoPosten.h"
#include "app/balances/PostenRaten.h"
#include "app/balances/Saldenliste.h"
#include "app/messenger/FMassMessenger.h"
#include "app/printing/ListenFabrik.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "report/ReportPipeline.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccKeys.h"
#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>

#include <optional>

namespace {

bool istSaldenListe(uint16_t id) { return id == uint16_t(kSaldenbestaetigungKunden) || id == uint16_t(kSaldenbestaetigungLieferanten); }

QString saldoText(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }

// The movements of one item as a letter lists them, each row with its movement: as stored
// ("Echte" bewegungen), else as the item's computation lists them for print, whose entries are
// no stored records (a share rebooked from another item stands in its parts). Up to the key date
// (bis, of a list at that date); inactive ones only with the paid items.
struct TPostenBewegungen {
    std::vector<QVariantList> zeilen;
    std::vector<std::unique_ptr<TOPBewegung>> saetze;
};
TPostenBewegungen postenBewegungen(int32_t opID, const QString& konto, const QString& nummer, const QDate& bis, bool auchInaktive,
                                   bool echte)
{
    TPostenBewegungen r;
    TOPHeader h;
    if (opID == 0 || !LiesID(h, opID))
        return r;
    const auto dazu = [&](TOPBewegung& b) {
        if ((!auchInaktive && b.LZahlungsstatus_Nr() == zsInaktiv) || (bis.isValid() && b.LBelegdatum().ToDate() > bis))
            return;
        r.zeilen.push_back({konto, nummer, b.LBelegnummer().trimmed(), b.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                            b.LBetrag_Primaer().ToDouble(), int(b.LBuchvorgang_Nr())});
        r.saetze.push_back(std::make_unique<TOPBewegung>());
        b.AssignTo(r.saetze.back().get());
    };
    if (echte) {
        for (TOPBewegung* b = h.LOP_Bewegungen_Datum(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == h.fID; b->GetPB()->Next())
            dazu(*b);
    } else if (TOPBewListe* l = Bilanzlisten::DruckBewegungen(h, bis)) {
        for (int i = 0; i < l->Count(); ++i)
            dazu(*l->Items(i));
    }
    return r;
}

// The instalments of one item at the key date, with what its payments cover and what is due.
std::vector<QVariantList> postenRaten(TOPHeader& h, const QString& konto, const QString& nummer, const QDate& stichtag)
{
    std::vector<QVariantList> r;
    for (const TRateZeile& z : PostenRaten::Laden(h, Bilanzlisten::Tdt(stichtag)))
        r.push_back({konto, nummer, z.Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")), z.Betrag.ToDouble(), z.Bezahlt.ToDouble(),
                     z.Faellig.ToDouble()});
    return r;
}

// A letter's head data, on every row of its items too.
QStringList kopfFelder()
{
    QStringList kopf = {QStringLiteral("Konto"), QStringLiteral("Name"), QStringLiteral("Saldo"), QStringLiteral("Datum")};
    for (int i = 1; i <= 4; ++i)
        kopf << QStringLiteral("SummeWEH%1").arg(i) << QStringLiteral("SummeBetrag%1").arg(i);
    kopf << QStringLiteral("Summen") << QStringLiteral("Saldenbestaetigung_Kopftext") << QStringLiteral("Saldenbestaetigung_Fusstext");
    return kopf;
}
QStringList postenFelder()
{
    return kopfFelder() << QStringLiteral("OP_Nummer") << QStringLiteral("OP_Datum") << QStringLiteral("Waehrung") << QStringLiteral("Offen");
}
const QStringList kBewegungFelder = {QStringLiteral("Konto"),      QStringLiteral("OP_Nummer"), QStringLiteral("Belegnummer"),
                                     QStringLiteral("Belegdatum"), QStringLiteral("Betrag"),    QStringLiteral("Buchvorgang")};
const QStringList kRatenFelder = {QStringLiteral("Konto"),   QStringLiteral("OP_Nummer"), QStringLiteral("Datum"),
                                  QStringLiteral("Betrag"), QStringLiteral("Bezahlt"),   QStringLiteral("Faellig")};
// The job's selection, as the options stored it.
const QStringList kStatischFelder = {QStringLiteral("OPAm"), QStringLiteral("VonKtoNr"), QStringLiteral("BisKtoNr"), QStringLiteral("IndexNo"),
                                     QStringLiteral("KontoNachMatchcode"), QStringLiteral("AlleOP"), QStringLiteral("AuchBezahlteOP"),
                                     QStringLiteral("Mindestbetrag"), QStringLiteral("SaldenbestaetigungNurMitOP"),
                                     QStringLiteral("EigeneAdresseDrucken"), QStringLiteral("OPNachNummerSortiert"), QStringLiteral("inEuro"),
                                     QStringLiteral("EchteBewegungen"), QStringLiteral("NurMitAkontoUst"), QStringLiteral("NurOhneAkontoUst"),
                                     QStringLiteral("NurMitVereinnahmtUst"), QStringLiteral("NurOhneVereinnahmtUst")};

// One record read by id at a time, kept while the same id is asked again; none for 0 or a
// record that is gone.
template <class R>
std::function<TRecord*(int32_t)> satzNachID()
{
    auto satz = std::make_shared<std::pair<int32_t, std::unique_ptr<R>>>(0, nullptr);
    return [satz](int32_t id) -> TRecord* {
        if (id == 0)
            return nullptr;
        if (satz->first != id || !satz->second) {
            satz->second = std::make_unique<R>();
            satz->first = LiesID(*satz->second, id) ? id : 0;
            if (satz->first == 0)
                satz->second.reset();
        }
        return satz->second.get();
    };
}

// The letters of the job: one row per open item of each letter's account, each row with the
// letter's head data, so that a form over the items groups the rows by account into one letter
// each (a letter without open items gets one row without item there); a form over the letters
// reads each letter's items below it.
class TSaldenbestaetigungFabrik : public IPipelineFactory {
public:
    // The form designer asks without options: the letters' manager with its pipelines' fields and
    // the class of the options. A print run reads its form as stored and gets the data below.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* cpo) override
    {
        if (!istSaldenListe(listenId) || cpo)
            return nullptr;
        auto m = FabrikManager(QStringLiteral("OPListe"), nullptr, QStringLiteral("TMassMessengerSaldenbestaetigungCustomPrintOptions"));
        FabrikListe(*m, QStringLiteral("Base"), kopfFelder())->SetSkipWhenNoRecords(true);
        FabrikListe(*m, QStringLiteral("SO"), KontoBriefe::SOFelder());
        FabrikListe(*m, QStringLiteral("OP_Header"), postenFelder());
        FabrikListe(*m, QStringLiteral("OP_Bewegungen"), kBewegungFelder)->SetSkipWhenNoRecords(true);
        FabrikListe(*m, QStringLiteral("Rate"), kRatenFelder)->SetSkipWhenNoRecords(true);
        FabrikListe(*m, QStringLiteral("Statisch"), kStatischFelder);
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        if (!istSaldenListe(listenId))
            return false;
        auto* po = dynamic_cast<TMassMessengerSaldenbestaetigungCustomPrintOptions*>(cpo);
        auto briefe = KontoBriefe::BriefeDesAuftrags<TMassMessageCustomOptionsSaldenbestaetigung>(po);
        // With only the accounts with an open balance a letter without open items prints nothing
        // (its items skipped when empty, and with them the letter).
        if (po && po->Auswahl.NurMitOP == sbNurMitSaldo)
            std::erase_if(briefe, [](TMassMessageCustomOptionsSaldenbestaetigung* o) { return o->Posten().empty(); });
        const QString stichtag = po && po->Stichtag.isValid() ? po->Stichtag.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        const QStringList kopf = kopfFelder();
        auto kopfZeile = [&](TMassMessageCustomOptionsSaldenbestaetigung& o) {
            QVariantList r = {o.Konto().LKtonr().trimmed(), o.Konto().LKurztext().trimmed(), o.Saldo.ToDouble(), stichtag};
            for (int i = 1; i <= 4; ++i)
                r << o.SummeWEH(i) << o.SummeBetrag(i).ToDouble();
            // Every currency, also beyond the four slots.
            QStringList summen;
            for (const auto& [weh, b] : o.Summen())
                summen << weh + u' ' + saldoText(b);
            r << summen.join(QStringLiteral("\n")) << o.Saldenbestaetigung_Kopftext() << o.Saldenbestaetigung_Fusstext();
            return r;
        };
        bool gefuellt = false;
        // Each letter's customer or vendor stands behind its row.
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Base")))) {
            auto rows = std::make_shared<std::vector<KontoBriefe::TBriefZeile>>();
            for (auto* o : briefe)
                rows->push_back({kopfZeile(*o), o->Partner()});
            KontoBriefe::BriefeBinden(*p, po ? po->Kontoart : kaKundenkonto, kopf, [rows] { return rows.get(); });
            gefuellt = true;
        }
        // "Optionen": the letter of the current "Base" row (the job's first without one).
        auto* base = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Base")));
        using O = TMassMessageCustomOptionsSaldenbestaetigung;
        std::vector<KontoBriefe::TBriefFeld> optionen = {
            {QStringLiteral("Saldenbestaetigung_Kopftext"), [](TKontoBriefOptionen& o) { return QVariant(static_cast<O&>(o).Saldenbestaetigung_Kopftext()); }},
            {QStringLiteral("Saldenbestaetigung_Fusstext"), [](TKontoBriefOptionen& o) { return QVariant(static_cast<O&>(o).Saldenbestaetigung_Fusstext()); }}};
        for (int i = 1; i <= 4; ++i) {
            optionen.push_back({QStringLiteral("SummeWEH%1").arg(i), [i](TKontoBriefOptionen& o) { return QVariant(static_cast<O&>(o).SummeWEH(i)); }});
            optionen.push_back(
                {QStringLiteral("SummeBetrag%1").arg(i), [i](TKontoBriefOptionen& o) { return QVariant(static_cast<O&>(o).SummeBetrag(i).ToDouble()); }});
        }
        if (KontoBriefe::OptionenBinden(m, po,
                                        [briefe, base]() -> TKontoBriefOptionen* {
                                            const int r = base && !base->Eof() ? base->Bookmark() : 0;
                                            return r >= 0 && size_t(r) < briefe.size() ? briefe[size_t(r)] : nullptr;
                                        },
                                        std::move(optionen)))
            gefuellt = true;
        auto* kopfPipeline = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("OP_Header")));
        // The rows of the items, the item behind each row (0 for a letter without items) and its
        // instalments.
        auto rows = std::make_shared<std::vector<QVariantList>>();
        auto ids = std::make_shared<std::vector<int32_t>>();
        auto raten = std::make_shared<std::vector<std::vector<QVariantList>>>();
        // A form that prints the letters over "Base" has the items below each letter: "OP_Header"
        // then gives the current letter's items alone, from its first row on (start, count).
        const bool unterBrief = KontoBriefe::DetailUnterBrief(*m, base, kopfPipeline);
        auto briefPosten = std::make_shared<std::vector<std::pair<size_t, size_t>>>();
        const auto aktuellerBrief = [base, briefPosten]() -> std::pair<size_t, size_t> {
            const int r = base && !base->Eof() ? base->Bookmark() : 0;
            return r >= 0 && size_t(r) < briefPosten->size() ? (*briefPosten)[size_t(r)] : std::pair<size_t, size_t> {0, 0};
        };
        // The row of all letters' items that "OP_Header" stands on.
        const auto aktuellerPosten = [kopfPipeline, unterBrief, aktuellerBrief]() -> int {
            const int r = kopfPipeline->Bookmark();
            return unterBrief && r >= 0 ? int(aktuellerBrief().first) + r : r;
        };
        if (kopfPipeline) {
            const QStringList felder = postenFelder();
            const bool mitRaten = po && m->PipelineByName(QStringLiteral("Rate")) != nullptr;
            for (auto* o : briefe) {
                const QVariantList k = kopfZeile(*o);
                briefPosten->push_back({rows->size(), o->Posten().size()});
                if (o->Posten().empty() && !unterBrief) {
                    rows->push_back(k + QVariantList {QString(), QVariant(), QString(), QVariant()});
                    ids->push_back(0);
                    raten->emplace_back();
                }
                for (const TSaldenbestaetigungPosten& op : o->Posten()) {
                    rows->push_back(k + QVariantList {op.Nummer, op.Datum.toString(QStringLiteral("dd.MM.yyyy")), op.Waehrung,
                                                      op.Offen.ToDouble()});
                    ids->push_back(op.ID);
                    TOPHeader h;
                    raten->push_back(mitRaten && op.ID != 0 && LiesID(h, op.ID) ? postenRaten(h, k.value(0).toString(), op.Nummer, po->Stichtag)
                                                                                : std::vector<QVariantList>());
                }
            }
            // Any other field of the item from its record, read by id when the row asks; a list at
            // a key date reads the item's sums and movements as they stood then.
            KontoBriefe::TSatzRahmen amStichtag;
            if (const QDate bis = po && po->Auswahl.AlleOP ? po->OPAm : QDate(); bis.isValid())
                amStichtag = [stichtag = Bilanzlisten::Tdt(bis)](const std::function<QVariant()>& lesen) {
                    const TDateTime vorher = OPListeDatum;
                    const auto zurueck = qScopeGuard([vorher] { OPListeDatum = vorher; });
                    OPListeDatum = stichtag;
                    return lesen();
                };
            const auto zeileAllerBriefe = [unterBrief, aktuellerBrief](int rec) -> int {
                if (!unterBrief || rec < 0)
                    return rec;
                const auto [anfang, anzahl] = aktuellerBrief();
                return size_t(rec) < anzahl ? int(anfang) + rec : -1;
            };
            KontoBriefe::SatzZeilenBinden(
                *kopfPipeline, TOPHeader::StaticClass(), felder,
                [rows, unterBrief, aktuellerBrief] { return unterBrief ? int(aktuellerBrief().second) : int(rows->size()); },
                [rows, zeileAllerBriefe](int rec) -> const QVariantList* {
                    rec = zeileAllerBriefe(rec);
                    return rec >= 0 && size_t(rec) < rows->size() ? &(*rows)[size_t(rec)] : nullptr;
                },
                [ids, zeileAllerBriefe, lesen = satzNachID<TOPHeader>()](int rec) {
                    rec = zeileAllerBriefe(rec);
                    return lesen(rec >= 0 && size_t(rec) < ids->size() ? (*ids)[size_t(rec)] : 0);
                },
                std::move(amStichtag));
            gefuellt = true;
        }
        // Printed from the detail band of an item, in sub-reports over the item's movements and
        // its instalments.
        const auto jePosten = [&](const char* name, const QStringList& felder, std::shared_ptr<std::vector<std::vector<QVariantList>>> daten) {
            auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QString::fromLatin1(name)));
            if (!p || !kopfPipeline)
                return;
            BriefZeilen::Binden(*p, felder, [daten, aktuellerPosten]() -> const std::vector<QVariantList>* {
                const int r = aktuellerPosten();
                return r >= 0 && size_t(r) < daten->size() ? &(*daten)[size_t(r)] : nullptr;
            });
            gefuellt = true;
        };
        // The movements of the current row's item, any other field from the movement itself; made
        // when the form first asks for them and kept while it prints that item.
        if (auto* p = kopfPipeline ? dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("OP_Bewegungen"))) : nullptr) {
            const QStringList& felder = kBewegungFelder;
            struct TStand {
                int zeile = -1;
                TPostenBewegungen bewegungen;
            };
            auto stand = std::make_shared<TStand>();
            const qsizetype nummerSpalte = kopf.size();
            const QDate bis = po && po->Auswahl.AlleOP ? po->OPAm : QDate();
            const bool auchInaktive = po && po->Auswahl.AuchBezahlteOP, echte = po && po->Auswahl.EchteBewegungen;
            const auto aktuelle = [stand, rows, ids, aktuellerPosten, nummerSpalte, bis, auchInaktive, echte]() -> const TPostenBewegungen* {
                const int r = aktuellerPosten();
                if (r < 0 || size_t(r) >= ids->size())
                    return nullptr;
                if (stand->zeile != r) {
                    const QVariantList& z = (*rows)[size_t(r)];
                    stand->bewegungen = postenBewegungen((*ids)[size_t(r)], z.value(0).toString(), z.value(nummerSpalte).toString(), bis,
                                                         auchInaktive, echte);
                    stand->zeile = r;
                }
                return &stand->bewegungen;
            };
            KontoBriefe::SatzZeilenBinden(
                *p, TOPBewegung::StaticClass(), felder,
                [aktuelle] {
                    const TPostenBewegungen* b = aktuelle();
                    return b ? int(b->zeilen.size()) : 0;
                },
                [aktuelle](int rec) -> const QVariantList* {
                    const TPostenBewegungen* b = aktuelle();
                    return b && rec >= 0 && size_t(rec) < b->zeilen.size() ? &b->zeilen[size_t(rec)] : nullptr;
                },
                [aktuelle](int rec) -> TRecord* {
                    const TPostenBewegungen* b = aktuelle();
                    return b && rec >= 0 && size_t(rec) < b->saetze.size() ? b->saetze[size_t(rec)].get() : nullptr;
                });
            gefuellt = true;
        }
        jePosten("Rate", kRatenFelder, raten);
        gefuellt = KontoBriefe::SOSetzen(m, po) || gefuellt;
        if (auto* p = po ? dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Statisch"))) : nullptr) {
            const TSaldenbestaetigungAuswahl& a = po->Auswahl;
            p->SetList(kStatischFelder,
                       {{stichtag, a.VonKtoNr, a.BisKtoNr, a.IndexNo, int(a.KontoNachMatchcode), int(a.AlleOP), int(a.AuchBezahlteOP), a.Mindestbetrag.ToDouble(),
                         int(a.NurMitOP), int(a.EigeneAdresseDrucken), int(a.OPNachNummerSortiert), int(a.inEuro), int(a.EchteBewegungen),
                         int(a.UstFilter.NurMitAkontoUst), int(a.UstFilter.NurOhneAkontoUst), int(a.UstFilter.NurMitVereinnahmtUst),
                         int(a.UstFilter.NurOhneVereinnahmtUst)}});
            gefuellt = true;
        }
        return gefuellt;
    }
};

// The fiscal year the account test judges in: the year of the key date, else the latest.
std::unique_ptr<TBuchungsjahr> filterJahr(const QDate& tag)
{
    if (auto bj = TBuchungsjahr::CreateByDate(Bilanzlisten::Tdt(tag)))
        return bj;
    std::optional<TDateTime> ende;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (!ende || *ende < bj.LBis_Datum())
            ende = bj.LBis_Datum();
    return ende ? TBuchungsjahr::CreateByDate(*ende) : nullptr;
}

std::shared_ptr<IPipelineFactory>& saldenFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

// ---------------------------------------------------------------- options of one letter

TMassMessageDataProviderSaldenbestaetigung* TMassMessageCustomOptionsSaldenbestaetigung::provider() const
{
    return mMsg() && mMsg()->mm() ? dynamic_cast<TMassMessageDataProviderSaldenbestaetigung*>(mMsg()->mm()->DataProvider())
                                  : nullptr;
}

void TMassMessageCustomOptionsSaldenbestaetigung::ResetToDefault(bool)
{
    TMassMessageDataProviderSaldenbestaetigung* p = provider();
    Vorgaben(p ? p->Formular() : nullptr, p ? p->Stichtag() : QDate(), p ? p->BriefWaehrung() : nullptr);
    FOPSummenBerechnet = false;
}

void TMassMessageCustomOptionsSaldenbestaetigung::postenLesen()
{
    if (FOPSummenBerechnet)
        return;
    FOPSummenBerechnet = true;
    fPosten.clear();
    fSummen.clear();
    TMassMessageDataProviderSaldenbestaetigung* p = provider();
    const int32_t kontoID = KontoID();
    if (!p || kontoID == 0)
        return;
    const QDate stichtag = p->Stichtag();
    const TWaehrungDaten* euro = p->BriefWaehrung();
    // The item sums as they stood at the key date.
    const TDateTime vorher = OPListeDatum;
    const auto zurueck = qScopeGuard([vorher] { OPListeDatum = vorher; });
    OPListeDatum = Bilanzlisten::Tdt(stichtag);
    for (int32_t id : Bilanzlisten::PostenDesKontos(kontoID, p->Auswahl().OPNachNummerSortiert)) {
        TOPHeader h;
        if (!LiesID(h, id) || h.LOP_Datum().ToDate() > stichtag)
            continue;
        const TbetragRec* offen = h.LSummeOffenAm();
        const Currency b = !offen ? Currency() : euro ? offen->CurrencyFromWEH(euro) : offen->LBetragPrimaer();
        // A paid item is listed only with the paid items and not at a key date (where only the
        // items still open then count); it adds nothing to the sums.
        if (b == Currency() && (!p->Auswahl().AuchBezahlteOP || p->Auswahl().AlleOP))
            continue;
        TBaseWaehrung w;
        const QString weh = euro ? euro->Bezeichnung.trimmed() : LiesID(w, h.fWaehrung_ID) ? w.LBezeichnung().trimmed() : QString();
        // The representative and the user's item filter choose the items listed; the sums
        // confirm every open item of the account.
        const int32_t v = p->Auswahl().VertreterFilter;
        const bool gelistet = (v == 0 || h.fVertreter_1_ID == v || h.fVertreter_2_ID == v)
                              && (!p->Auswahl().OPFilter || p->Auswahl().OPFilter->Filter(&h)) && p->Auswahl().UstFilter.Zeigt(h);
        if (gelistet)
            fPosten.push_back({int32_t(h.fID), h.LOP_Nummer().trimmed(), weh, h.LOP_Datum().ToDate(), b});
        if (b == Currency())
            continue;
        auto it = std::find_if(fSummen.begin(), fSummen.end(), [&](const auto& s) { return s.first == weh; });
        if (it == fSummen.end())
            fSummen.emplace_back(weh, b);
        else
            it->second += b;
    }
}

const std::vector<TSaldenbestaetigungPosten>& TMassMessageCustomOptionsSaldenbestaetigung::Posten()
{
    postenLesen();
    return fPosten;
}

const std::vector<std::pair<QString, Currency>>& TMassMessageCustomOptionsSaldenbestaetigung::Summen()
{
    postenLesen();
    return fSummen;
}

QString TMassMessageCustomOptionsSaldenbestaetigung::SummeWEH(int index)
{
    const auto& s = Summen();
    return index >= 1 && index <= 4 && size_t(index) <= s.size() ? s[size_t(index - 1)].first : QString();
}

Currency TMassMessageCustomOptionsSaldenbestaetigung::SummeBetrag(int index)
{
    const auto& s = Summen();
    return index >= 1 && index <= 4 && size_t(index) <= s.size() ? s[size_t(index - 1)].second : Currency();
}

int16_t TMassMessageCustomOptionsSaldenbestaetigung::TextStufe()
{
    return Konto().LKontoart_Nr() == kaLieferantenkonto ? kBriefStufeSaldenbestaetigungLieferant : kBriefStufeSaldenbestaetigungKunde;
}

QString TMassMessageCustomOptionsSaldenbestaetigung::Saldenbestaetigung_Kopftext() { return BriefText(TextStufe(), maKopf); }

QString TMassMessageCustomOptionsSaldenbestaetigung::Saldenbestaetigung_Fusstext() { return BriefText(TextStufe(), maFuss); }

bool TMassMessengerSaldenbestaetigungCustomPrintOptions::GetEmailTextEx(QObject*, QString& betreff, QString& text)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(co());
    if (!o || !cm())
        return false;
    return BriefTexte::EmailText(fTexte, o->TextStufe(), *cm(), o->Konto(), QStringLiteral("Saldenbestätigung"), OPAm, betreff, text);
}

// ---------------------------------------------------------------- the provider

TMassMessageDataProviderSaldenbestaetigung::TMassMessageDataProviderSaldenbestaetigung() = default;
TMassMessageDataProviderSaldenbestaetigung::~TMassMessageDataProviderSaldenbestaetigung() = default;

const TWaehrungDaten* TMassMessageDataProviderSaldenbestaetigung::BriefWaehrung() const
{
    return fAuswahl.inEuro && mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
}

void TMassMessageDataProviderSaldenbestaetigung::SetFormular(const TFormular* value) { fFormular = KontoBriefe::FormularKopie(value); }

const TMassMessageCustomOptionsClass& TMassMessageDataProviderSaldenbestaetigung::GetCustomOptionsClass()
{
    static const TKontoBriefOptionenKlasse<TMassMessageCustomOptionsSaldenbestaetigung> k;
    return k;
}

void TMassMessageDataProviderSaldenbestaetigung::LoadMessages()
{
    const TKontoart art = fAuswahl.KontoArt;
    std::vector<int32_t> konten;
    // Index 1 of the customer and vendor tables is the account number, 2 the address matchcode.
    const int bereichsIndex = fAuswahl.KontoNachMatchcode ? 2 : 1;
    auto lesen = [&](auto& r) {
        TMkPB* pb = r.GetPB();
        pb->SetStatusFilter({4, 9});
        const int index = Bilanzlisten::IndexNummer(QString::number(fAuswahl.IndexNo), r.GetTable());
        const bool mitBereich = index == bereichsIndex;
        pb->SetKeyNo(int8_t(index));
        ClearKeyBuffer(pb->keyBuffer());
        for (pb->First(); pb->status() == 0; pb->Next()) {
            const QString schluessel = (fAuswahl.KontoNachMatchcode ? r.LAdresse_Matchcode() : r.LKtonr()).trimmed();
            if (mitBereich
                && ((!fAuswahl.VonKtoNr.isEmpty() && QString::compare(schluessel, fAuswahl.VonKtoNr, Qt::CaseInsensitive) < 0)
                    || (!fAuswahl.BisKtoNr.isEmpty() && QString::compare(schluessel, fAuswahl.BisKtoNr, Qt::CaseInsensitive) > 0)))
                continue;
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            if (art == kaKundenkonto)
                k.SetKeyRKunde(r.fAdresse_ID);
            else
                k.SetKeyRLieferant(r.fAdresse_ID);
            k.GetPB()->Curr();
            if (k.GetPB()->status() == 0 && (!fAuswahl.KontoFilter || fAuswahl.KontoFilter->Filter(&k)) && KontoZeigen(k, r.fGeloescht))
                konten.push_back(int32_t(k.fID));
        }
    };
    if (art == kaKundenkonto) {
        TBaseKunde ku;
        lesen(ku);
    } else {
        TBaseLieferant li;
        lesen(li);
    }
    KontoBriefe::BriefeLaden(*mm(), konten, [](TMassMessage* m, const TKonto& k) {
        return std::make_unique<TMassMessageCustomOptionsSaldenbestaetigung>(m, k);
    });
}

bool TMassMessageDataProviderSaldenbestaetigung::KontoZeigen(TKonto& k, bool geloescht)
{
    // Without a key date and without the paid items only the open items of today count.
    if (!fAuswahl.AlleOP && !fAuswahl.AuchBezahlteOP && !fAuswahl.OPAm.isValid() && !k.LOP_Header_OP_Konto_offen_nach_Datum())
        return false;
    if (fAuswahl.Mindestbetrag == Currency() && fAuswahl.NurMitOP == sbAlle)
        return true;
    const QDate tag = Stichtag();
    const std::unique_ptr<TBuchungsjahr> bj = filterJahr(tag);
    // On the year's last day the year's balance rows give the balance.
    const Currency saldo = KontoBriefe::SaldoZum(k, tag, bj.get());
    bool zeigen = !(fAuswahl.NurMitOP == sbNurMitSaldo && saldo == Currency())
                  && !(fAuswahl.Mindestbetrag != Currency() && saldo < fAuswahl.Mindestbetrag);
    if (zeigen && fAuswahl.NurMitOP == sbSaldoOderBewegung && saldo == Currency())
        zeigen = bj && KontoBriefe::BewegungZwischen(int32_t(k.fID), bj->LVon_Datum().ToDate(), bj->LBis_Datum().ToDate());
    // Every account but a deleted one.
    if (!zeigen && fAuswahl.NurMitOP == sbAlle)
        zeigen = !geloescht;
    return zeigen;
}

bool TMassMessageDataProviderSaldenbestaetigung::JobDruckt(const TSelectedMassMessageList& job, QString& grund)
{
    grund.clear();
    if (fAuswahl.NurMitOP != sbNurMitSaldo)
        return true;
    QStringList konten;
    for (TMassMessage* m : job) {
        auto* o = dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(m->CustomOptions());
        if (!o || !o->Posten().empty())
            return true;
        konten << o->Konto().LKtonr().trimmed() + QStringLiteral(" ") + (m->Adresse() ? m->Adresse()->LFirmenname_1().trimmed() : QString());
    }
    grund = QStringLiteral("Saldenbestätigung %1 nicht gedruckt: keine offenen Posten am %2.")
                .arg(konten.join(QStringLiteral(", ")), Stichtag().toString(QStringLiteral("dd.MM.yyyy")));
    return false;
}

std::unique_ptr<TMassMessengerDruckCustomPrintOptions> TMassMessageDataProviderSaldenbestaetigung::CreateCustomPrintOptions(TMassMessengerDruck* mmd)
{
    auto po = std::make_unique<TMassMessengerSaldenbestaetigungCustomPrintOptions>();
    KontoBriefe::DruckOptionenSetzen(*po, fAuswahl.KontoArt, mmd, fAuswahl.OPNachProjekten);
    po->Auswahl = fAuswahl;
    po->OPAm = fAuswahl.OPAm;
    po->Stichtag = Stichtag();
    return po;
}

// ---------------------------------------------------------------- start and installation

namespace Saldenbestaetigung {

TfmMassMessenger* Zeigen(QWidget* owner, const TSaldenbestaetigungAuswahl& auswahl, const TFormular* formular)
{
    auto* f = TFormBaseDetail::CreateModless<TfmMassMessenger>(owner, nullptr);
    auto p = std::make_unique<TMassMessageDataProviderSaldenbestaetigung>();
    p->SetAuswahl(auswahl);
    p->SetFormular(formular);
    f->mm()->SetDataProvider(std::move(p));
    f->mm()->Basis_ListenID = auswahl.KontoArt == kaLieferantenkonto ? kSaldenbestaetigungLieferanten : kSaldenbestaetigungKunden;
    f->ShowData(dmChange);
    return f;
}

void Installieren()
{
    if (saldenFabrik())
        return;
    saldenFabrik() = std::make_shared<TSaldenbestaetigungFabrik>();
    TPipelineFactory::AddFactory(saldenFabrik());
}

void Entfernen()
{
    if (!saldenFabrik())
        return;
    TPipelineFactory::RemoveFactory(saldenFabrik());
    saldenFabrik().reset();
}

} // namespace Saldenbestaetigung
