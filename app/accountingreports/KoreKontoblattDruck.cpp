/*
 * Loads the cost movements of a code range and offers them, or their monthly sums, to the report
 * engine as pipelines, together with the archived documents and pages behind them. The factory has
 * the options load everything first, then binds the pipelines; the bindings read the options'
 * lists through a raw pointer, so the options must outlive the manager. Monthly sums are built
 * from the movements already loaded. Documents and pages are not loaded up front: their pipelines
 * ask the process-wide archive provider, following the position of the pipeline above them. The
 * kind flags set from the list id decide which code groups, sorts and limits the data.
 */
#include "app/accountingreports/KoreKontoblattDruck.h"

#include "app/balances/Kontoblatt.h"

#include "app/accountingreports/AuswertungFilter.h"

#include "app/accountingreports/AuswertungPipelines.h"

#include "app/balancecache/cache/SaldoCacheHilfen.h"
#include "app/balancecache/lists/KoreSaldoBudgetData.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "plugins/actions/ActionMgr.h"
#include "report/ReportPipeline.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/records/Filters.h"
#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <limits>

namespace Auswertung {

namespace {

// Handed to the key setters in laden() as the last argument: no int32_t is lower, so this part of
// the key cannot put the start of the read behind a matching row.
constexpr int32_t kKleinste = std::numeric_limits<int32_t>::min();

bool leer(TDateTime d) { return saldocache::leer(d); }

// Both ends are inclusive and an empty bound leaves its side open. With von "4" and bis "4", the
// code "4711" is inside, because BisF() fills up the upper bound.
bool imBereich(const QString& code, const QString& von, const QString& bis)
{
    return ACSCompareStr(code, TKoreKontoblattCustomPrintOptions::VonF(von)) >= 0
           && ACSCompareStr(code, TKoreKontoblattCustomPrintOptions::BisF(bis)) <= 0;
}

// A monthly line has no single document: its movement fields are there and empty, so one form
// prints either kind of sheet.
const QStringList kMonatFelder = {QStringLiteral("ID"),          QStringLiteral("Code"),        QStringLiteral("Monat"),
                                  QStringLiteral("Jahr"),        QStringLiteral("Datum"),       QStringLiteral("Belegdatum"),
                                  QStringLiteral("Betrag"),      QStringLiteral("Betrag_Euro"), QStringLiteral("Belegnummer"),
                                  QStringLiteral("Kst_Code"),    QStringLiteral("Ktr_Code"),    QStringLiteral("Koart_Code"),
                                  QStringLiteral("ProfitC_Code"), QStringLiteral("Text_1"),      QStringLiteral("Buchungstext"),
                                  QStringLiteral("Menge")};
const QStringList kBelegFelder = {QStringLiteral("BelegID"), QStringLiteral("Seiten")};
const QStringList kSeitenFelder = {QStringLiteral("BelegID"), QStringLiteral("Seite"), QStringLiteral("Seiten"), QStringLiteral("Picture")};

// An empty date prints as empty text, not as the calendar day its number would convert to.
QString datum(TDateTime d) { return leer(d) ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

// Each name here has its branch in KoreBewegungFeld(); a name added to only one of the two places
// would either print nothing or never be asked for by these bindings.
const QStringList& KoreBewegungFelder()
{
    static const QStringList felder = {QStringLiteral("ID"),          QStringLiteral("Code"),         QStringLiteral("Datum"),
                                       QStringLiteral("Belegdatum"),  QStringLiteral("Belegnummer"),  QStringLiteral("Kst_Code"),
                                       QStringLiteral("Ktr_Code"),    QStringLiteral("Koart_Code"),   QStringLiteral("ProfitC_Code"),
                                       QStringLiteral("Text_1"),      QStringLiteral("Buchungstext"), QStringLiteral("Betrag"),
                                       QStringLiteral("Betrag_Euro"), QStringLiteral("Menge")};
    return felder;
}

// The caller passes the grouping code, because a movement carries several codes and does not know
// which sheet it is printed on. Names match without regard to case, dates come back as text and
// amounts as doubles, and an unknown name gives an invalid QVariant.
QVariant KoreBewegungFeld(TKoreBewegung& b, const QString& code, const QString& feld)
{
    const auto ist = [&](const char* n) { return feld.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (ist("ID"))
        return int32_t(b.fID);
    if (ist("Code"))
        return code;
    if (ist("Datum"))
        return datum(b.LDatum());
    if (ist("Belegdatum"))
        return datum(b.LBelegdatum());
    if (ist("Belegnummer"))
        return b.LBelegnummer().trimmed();
    if (ist("Kst_Code"))
        return b.LKst_Code().trimmed();
    if (ist("Ktr_Code"))
        return b.LKtr_Code().trimmed();
    if (ist("Koart_Code"))
        return b.LKoart_Code().trimmed();
    if (ist("ProfitC_Code"))
        return b.LProfitC_Code().trimmed();
    if (ist("Text_1"))
        return b.LText_1().trimmed();
    // Not trimmed, unlike the codes: this is the same string that binden() keeps for counting the
    // printed lines.
    if (ist("Buchungstext"))
        return b.LBuchungstext();
    if (ist("Betrag"))
        return Currency(b.fBetrag).ToDouble();
    if (ist("Betrag_Euro"))
        return Currency(b.fBetrag_Euro).ToDouble();
    if (ist("Menge"))
        return Currency(b.fMenge).ToDouble();
    return {};
}

namespace {

// The movement pipeline: its lines grow with their booking texts.
class TKoreKontoblattPipeline : public TObjectPipeline {
public:
    static const TRClassInfo* StaticClass();
    TKoreKontoblattPipeline() : TObjectPipeline(StaticClass()) {}
    // Gives the booking text of a row, or null outside the rows. While it is unset, every line
    // gets the height for "no text".
    std::function<const QString*(int rec)> Text;
    void GetNextHeight(double& height, double& extra) const override
    {
        float h = 0, e = 0;
        // fRec is a valid row only before the end. Without a current text the next one is withheld
        // as well, so the extra height stays 0 behind the last row.
        const QString* jetzt = Text && !Eof() ? Text(fRec) : nullptr;
        const QString* naechster = Text && fRec + 1 < Count() ? Text(fRec + 1) : nullptr;
        KoreKontoblattZeilenHoehe(jetzt, jetzt ? naechster : nullptr, h, e);
        height = h;
        extra = e;
    }
};
QK_REPORT_CLASS(TKoreKontoblattPipeline, TObjectPipeline)

// The loaded movements as rows; the movement behind a row, so the users' filters of the
// pipeline test it.
void bewegungenBinden(TObjectPipeline& p, TKoreKontoblattCustomPrintOptions* o)
{
    // The row count is read from the options at each call instead of being stored here. Without
    // options the pipeline simply has no rows.
    p.Bind(KoreBewegungFelder(), [o] { return o ? int(o->Bewegungen().size()) : 0; }, [o](int i, const QString& feld) -> QVariant {
        if (!o || i < 0 || i >= int(o->Bewegungen().size()))
            return {};
        TKoreBewegung* b = o->Bewegungen()[size_t(i)];
        // Has to choose the code by the same rule as the options' private code(), or the printed
        // group would differ from the one the movements were loaded and sorted by.
        const QString code = (o->istKst ? b->LKst_Code() : o->istKtr ? b->LKtr_Code() : b->LKoart_Code()).trimmed();
        return KoreBewegungFeld(*b, code, feld);
    });
    p.SetRecordClass(TKoreBewegung::StaticClass());
    p.SetRowInstance([o](int i) -> TObject* {
        return o && i >= 0 && i < int(o->Bewegungen().size()) ? o->Bewegungen()[size_t(i)] : nullptr;
    });
}

// Binds (and with anlegen first adds) the sheet's pipelines over the options' data.
void binden(TPipelineMgr& m, TKoreKontoblattCustomPrintOptions* o, bool anlegen)
{
    struct TZustand {
        std::vector<QString> texte;
    };
    // Shared, because the Text function keeps using the texts after binden() has returned. The
    // vector is not changed once filled, so the pointers handed out stay valid as long as that
    // function exists.
    auto zustand = std::make_shared<TZustand>();
    // False without options, which is why the monthly functions below may use o without testing
    // it.
    const bool monate = o && o->MonatsSummen;
    // Single movements pass true even for a form's own manager, monthly sums only when the factory
    // builds one. If no pipeline comes back, the binding is left out.
    if (auto* bew = ListenPipeline<TObjectPipeline>(m, QStringLiteral("Bewegung"), anlegen || !monate)) {
        if (monate) {
            bew->Bind(kMonatFelder, [o] { return int(o->MonatsSummenListe().size()); }, [o](int i, const QString& feld) -> QVariant {
                const auto& l = o->MonatsSummenListe();
                if (i < 0 || i >= int(l.size()))
                    return {};
                const TIntKoreBewegung& z = l[size_t(i)];
                // The last day of the month stands in for a document date: for month 2 of 2024 the
                // first day is 01.02., a month later 01.03., one day back 29.02.2024.
                const QDate ende = QDate(z.Jahr, z.Monat, 1).addMonths(1).addDays(-1);
                const auto ist = [&](const char* n) { return feld.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
                if (ist("ID"))
                    return z.ID;
                if (ist("Code"))
                    return z.Code;
                if (ist("Monat"))
                    return z.Monat;
                if (ist("Jahr"))
                    return z.Jahr;
                if (ist("Datum") || ist("Belegdatum"))
                    return ende.toString(QStringLiteral("dd.MM.yyyy"));
                if (ist("Betrag"))
                    return z.Betrag_1.ToDouble();
                if (ist("Betrag_Euro"))
                    return z.Betrag_2.ToDouble();
                return QString();
            });
        } else {
            // Copied in the order of Bewegungen(), so index i means the same movement in both
            // lists. The movements must therefore be loaded before the binding.
            if (o)
                for (TKoreBewegung* b : o->Bewegungen())
                    zustand->texte.push_back(b->LBuchungstext());
            bewegungenBinden(*bew, o);
            // A form's own manager may hold a pipeline of another class under this name; that one
            // gets the rows but not the growing line heights.
            if (auto* k = dynamic_cast<TKoreKontoblattPipeline*>(bew))
                k->Text = [zustand](int i) -> const QString* {
                    return i >= 0 && i < int(zustand->texte.size()) ? &zustand->texte[size_t(i)] : nullptr;
                };
        }
    }
    // A second pass over the same single movements, also when the sheet itself shows monthly sums.
    // Its position tells the document pipeline below which movement is current.
    auto* basis = ListenPipeline<TObjectPipeline>(m, QStringLiteral("Basis_Beleg"), anlegen);
    if (basis) {
        basis->SetProp(QStringLiteral("SkipWhenNoRecords"), true);
        bewegungenBinden(*basis, o);
    }
    const bool archiv = o && o->BelegArchivAktiv && o->BelegArchivBelegeDrucken;
    auto* belege = ListenPipeline<TObjectPipeline>(m, QStringLiteral("ArchivBelege"), anlegen);
    auto* seiten = ListenPipeline<TObjectPipeline>(m, QStringLiteral("ArchivBelegSeiten"), anlegen);
    // The documents of the current movement and the pages of the current document, asked anew
    // whenever the master has moved on.
    const auto aktBelege = [o, basis, archiv]() -> const std::vector<TKoreBewegungBelegArchivData*>* {
        // The order matters: archiv is false without options, so this test guards the access to o
        // behind it. No current movement means no documents.
        if (!archiv || !basis || basis->Eof() || basis->Bookmark() >= int(o->Bewegungen().size()))
            return nullptr;
        // The list belongs to the provider and is refilled by its next call, so callers use it at
        // once and do not keep it.
        return &BelegarchivBerechnen().PipeNeedsDataBA(*o->Bewegungen()[size_t(basis->Bookmark())], o->DebugOutput);
    };
    if (belege) {
        belege->SetProp(QStringLiteral("SkipWhenNoRecords"), true);
        belege->Bind(kBelegFelder, [aktBelege] {
            const auto* l = aktBelege();
            return l ? int(l->size()) : 0;
        },
                     [aktBelege](int i, const QString& feld) -> QVariant {
                         const auto* l = aktBelege();
                         if (!l || i < 0 || i >= int(l->size()))
                             return {};
                         const TKoreBewegungBelegArchivData* d = (*l)[size_t(i)];
                         return feld.compare(QLatin1String("Seiten"), Qt::CaseInsensitive) == 0 ? QVariant(d->Seiten) : QVariant(d->BelegID);
                     });
    }
    // The pages depend on the position in the document pipeline; without that pipeline they stay
    // unbound.
    if (seiten && belege) {
        seiten->SetProp(QStringLiteral("SkipWhenNoRecords"), true);
        const auto aktSeiten = [aktBelege, belege]() -> const std::vector<TArchivBelegSeiten>* {
            const auto* l = aktBelege();
            if (!l || belege->Eof() || belege->Bookmark() >= int(l->size()))
                return nullptr;
            // Page lists are not cached, so each question for the count or for a field builds the
            // list anew.
            return &BelegarchivBerechnen().PipeNeedsDataBAS(*(*l)[size_t(belege->Bookmark())]);
        };
        seiten->Bind(kSeitenFelder, [aktSeiten] {
            const auto* l = aktSeiten();
            return l ? int(l->size()) : 0;
        },
                     [aktSeiten](int i, const QString& feld) -> QVariant {
                         const auto* l = aktSeiten();
                         if (!l || i < 0 || i >= int(l->size()))
                             return {};
                         const TArchivBelegSeiten& s = (*l)[size_t(i)];
                         if (feld.compare(QLatin1String("Seite"), Qt::CaseInsensitive) == 0)
                             return s.Seite;
                         if (feld.compare(QLatin1String("Seiten"), Qt::CaseInsensitive) == 0)
                             return s.Seiten;
                         if (feld.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0)
                             return ArchivSeitenBild(s.Picture);
                         return s.BelegID;
                     });
    }
}

bool istKontoblatt(uint16_t id) { return id == kKostenstellenkontoblatt || id == kKostentraegerkontoblatt || id == kKostenartenkontoblatt; }

// Serves the three cost-account sheets only; other list ids get no manager and no changes. It
// holds no state, so one instance can serve several prints.
class TKoreKontoDruckPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        if (!istKontoblatt(listenId))
            return nullptr;
        auto* o = dynamic_cast<TKoreKontoblattCustomPrintOptions*>(optionen);
        // Missing options are allowed and give a manager whose pipelines have no rows; options of
        // a foreign class are an error.
        if (optionen && !o)
            throw EConvertError(QStringLiteral("Ungültige Typumwandlung"));
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("KoreKontoblatt"));
        if (o) {
            // Must come first: it sets the kind flags and loads the movements that the monthly
            // sums and the bindings below rely on.
            o->Vorbereiten(listenId);
            // Builds the sums now; otherwise the first question for the row count would start the
            // calculation in the middle of the print.
            if (o->MonatsSummen)
                o->MonatsSummenListe();
        }
        // Added before binden(), which then finds a pipeline of this class and can give it the
        // booking texts. Monthly lines have no such texts and use the plain pipeline.
        if (!o || !o->MonatsSummen)
            m->Add<TKoreKontoblattPipeline>(QStringLiteral("Bewegung"))->SetProp(QStringLiteral("UserName"), QStringLiteral("Bewegung"));
        // The cache is keyed by movement id only, so documents remembered from an earlier print
        // would otherwise be reused with their old page counts.
        BelegarchivBerechnen().ClearAllCache();
        binden(*m, o, true);
        return m.release();
    }
    // A form's own manager reads the same data; the options were prepared when the factory's
    // manager was made.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (!m || !istKontoblatt(listenId))
            return false;
        // Unlike in CreatePipelineMgr(), options of a foreign class do not throw here; they are
        // treated as missing and give empty pipelines.
        binden(*m, dynamic_cast<TKoreKontoblattCustomPrintOptions*>(optionen), false);
        return false;
    }
};

} // namespace

// ---------------------------------------------------------------- options

TKoreKontoblattCustomPrintOptions::TKoreKontoblattCustomPrintOptions()
    : VonDatum(NullDateTime), BisDatum(NullDateTime), BelegArchivAktiv(glbBelegArchivAktiv)
{
}
// Defined here because the header only declares TKoreBewegung, and destroying the owned movements
// needs the complete class.
TKoreKontoblattCustomPrintOptions::~TKoreKontoblattCustomPrintOptions() = default;

// A given lower bound needs no filling, since "4" already sorts before "4711"; an empty one
// becomes the lowest string.
QString TKoreKontoblattCustomPrintOptions::VonF(const QString& code) { return code.isEmpty() ? MinACSString() : code; }
QString TKoreKontoblattCustomPrintOptions::BisF(const QString& code)
{
    // The code's blank fill sorts above every character, so "4" admits "4711".
    return code.isEmpty() ? MaxACSString() : FillRightMaxACSStr(code);
}

// Names of up to 30 characters are printed in full; from 31 on the range text takes their place.
QString TKoreKontoblattCustomPrintOptions::Profitcenter_DruckInfo() const
{
    return Profitcenter_Bezeichnungen.size() <= 30 ? Profitcenter_Bezeichnungen : Profitcenter_VonBis;
}

// The names appear only for a single profit centre, that is, with equal bounds. Vorbereiten()
// turns two empty bounds into "" and "ZZZ", so an unrestricted print counts as a range here.
QString TKoreKontoblattCustomPrintOptions::Profitcenter_DruckInfoShort() const
{
    return VonProfit != BisProfit || Profitcenter_Bezeichnungen.isEmpty() ? Profitcenter_VonBis : Profitcenter_Bezeichnungen;
}

// Relies on the kind flags; while none is set, the cost type's code is taken.
QString TKoreKontoblattCustomPrintOptions::code(const TKoreBewegung& b) const
{
    return (istKst ? b.LKst_Code() : istKtr ? b.LKtr_Code() : b.LKoart_Code()).trimmed();
}

void TKoreKontoblattCustomPrintOptions::Vorbereiten(uint16_t listenId)
{
    istKst = listenId == kKostenstellenkontoblatt;
    istKtr = listenId == kKostentraegerkontoblatt;
    istKoart = listenId == kKostenartenkontoblatt;
    TKoreSaldoBudgetData profite;
    profite.VonProfit = VonProfit;
    profite.BisProfit = BisProfit;
    fProfitIDs = profite.ProfitIDListe();
    Profitcenter_Bezeichnungen = profite.Profitcenter_Bezeichnungen;
    Profitcenter_VonBis = profite.Profitcenter_VonBis;
    // Runs before the upper profit bound is filled in below, so with both bounds empty the
    // movements are read without any limit on the profit centre.
    laden();
    if (VonProfit.isEmpty() && BisProfit.isEmpty())
        BisProfit = QStringLiteral("ZZZ");
}

// Works in two passes: the first reads the index within a snapshot and copies the matching
// movements, the second groups the copies after the snapshot has ended. A reload invalidates all
// pointers and lists handed out before.
void TKoreKontoblattCustomPrintOptions::laden()
{
    // fAlle and fNachCode only point into fBesitz, so the three are emptied together. Resetting
    // the flag makes MonatsSummenListe() calculate again.
    fBesitz.clear();
    fAlle.clear();
    fNachCode.clear();
    fMonate.clear();
    fMonateGebaut = false;
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(0), QStringLiteral("Daten werden geladen..."));
    WaitEnableAbort();
    BeginSnapshot();
    bool fertig = false;
    // If reading ends by an exception, the snapshot is aborted. The flag set after EndSnapshot()
    // keeps this guard from aborting a snapshot that has already ended.
    const auto schnappschuss = qScopeGuard([&fertig] {
        if (!fertig)
            AbortSnapshot();
    });
    const QString von = istKst ? VonKst : istKtr ? VonKtr : VonKoart;
    const QString bis = istKst ? BisKst : istKtr ? BisKtr : BisKoart;
    auto b = std::make_unique<TKoreBewegung>();
    b->GetPB()->SetStatusFilter({4, 9});
    const TDateTime ab = leer(VonDatum) ? TDateTime(NullDateTime) : VonDatum;
    // The index must lead with the code of the sheet's kind: the early end of the loop and the
    // code order of Bewegungen() both depend on it.
    if (istKst)
        b->SetKeyKostenstelle(von, ab, QString(), false, kKleinste);
    else if (istKtr)
        b->SetKeyKostentraeger(von, ab, QString(), false, kKleinste);
    else
        b->SetKeyKostenart(von, ab, QString(), QString(), false, kKleinste);
    // The user's filter reads along: its ranges on the index's leading code narrow the read.
    auto* wertFilter = dynamic_cast<TValueFilter*>(Filter);
    const std::unique_ptr<TUniversalFilter> filter = LeseFilter(wertFilter, *b);
    b->GetPB()->SetFilter(filter.get());
    // Declared after the filter and therefore run before the filter is destroyed, so the reader
    // never keeps a pointer to a dead filter.
    const auto ohneFilter = qScopeGuard([&b] { b->GetPB()->SetFilter(nullptr); });
    int gelesen = 0;
    for (b->GetPB()->First(); b->GetPB()->status() == 0; b->GetPB()->Next()) {
        const QString c = code(*b);
        // Rows arrive in code order, so the first code above the bound ends the read. With bis
        // "4", "4711" is still taken and "5000" stops the loop.
        if (ACSCompareStr(c, BisF(bis)) > 0)
            break;
        if (++gelesen % 100 == 0)
            WaitInfo(int32_t(gelesen), QString::number(gelesen));
        // A movement without a cost centre has no place on a cost-centre sheet, nor one without a
        // cost unit on a cost-unit sheet; the cost-type sheet makes no such test. Vormerk and
        // budget bookings are left out of all three.
        if ((istKst && b->fKostenstelle_ID == 0) || (istKtr && b->fKostentraeger_ID == 0) || bool(b->fVormerkbuchung) || bool(b->fBudgetbuchung))
            continue;
        // The start date in the key only helps to find the first row; under later codes, earlier
        // dates turn up again and must be rejected here. Both dates are inclusive.
        if ((!leer(VonDatum) && b->LDatum() < VonDatum) || (!leer(BisDatum) && b->LDatum() > BisDatum))
            continue;
        // All four ranges apply whatever the kind of sheet, so a cost-centre sheet can, for
        // example, be limited to certain cost units.
        if (!imBereich(b->LKst_Code().trimmed(), VonKst, BisKst) || !imBereich(b->LKtr_Code().trimmed(), VonKtr, BisKtr)
            || !imBereich(b->LKoart_Code().trimmed(), VonKoart, BisKoart) || !imBereich(b->LProfitC_Code().trimmed(), VonProfit, BisProfit))
            continue;
        // The reader's record is overwritten by Next(), so each movement kept needs its own copy.
        auto kopie = std::make_unique<TKoreBewegung>();
        kopie->Assign(b.get());
        fBesitz.push_back(std::move(kopie));
    }
    EndSnapshot();
    fertig = true;
    std::vector<TKoreBewegung*>* aktuell = nullptr;
    QString aktuellerCode;
    for (const auto& k : fBesitz) {
        // A filter of another kind tests the movements read.
        if (Filter && !wertFilter && !Filter->Filter(k.get()))
            continue;
        fAlle.push_back(k.get());
        const QString c = code(*k);
        // The map is searched only when the code changes: 4000, 4000, 4711 takes two searches. The
        // pointer stays valid because a std::map does not move its entries when others are added.
        // The null test covers the first row, even one with an empty code.
        if (!aktuell || c != aktuellerCode) {
            aktuell = &fNachCode[c];
            aktuellerCode = c;
        }
        aktuell->push_back(k.get());
    }
}

// An unknown code gives a shared empty list and adds nothing to the map. The reference holds until
// the next load.
const std::vector<TKoreBewegung*>& TKoreKontoblattCustomPrintOptions::KoreList(const QString& c) const
{
    static const std::vector<TKoreBewegung*> leer;
    auto it = fNachCode.find(c.trimmed());
    return it == fNachCode.end() ? leer : it->second;
}

const std::vector<TIntKoreBewegung>& TKoreKontoblattCustomPrintOptions::MonatsSummenListe()
{
    if (fMonateGebaut)
        return fMonate;
    // Only laden() clears this flag, so changed ranges or dates take effect through a new
    // Vorbereiten(), not through another call here.
    fMonateGebaut = true;
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(0), QStringLiteral("Berechne Summen"));
    WaitEnableAbort();
    // Sums one code's movements by month and appends the lines to fMonate; a code without
    // movements adds none.
    const auto monatsZeilen = [&](const QString& c, const QString& ident) {
        WaitInfo(int32_t(0), QStringLiteral("a ") + ident);
        std::map<QString, TIntKoreBewegung> zeilen;
        for (TKoreBewegung* b : KoreList(c)) {
            const int32_t id = istKst ? b->fKostenstelle_ID : istKtr ? b->fKostentraeger_ID : b->fKostenart_ID;
            const QDate d = b->LDatum().ToDate();
            // Id 12 in March 2024 becomes "12_2024_3". As text, "12_2024_10" sorts before
            // "12_2024_3", so the map does not yield calendar order and the whole list is sorted
            // at the end.
            const QString key = QStringLiteral("%1_%2_%3").arg(id).arg(d.year()).arg(d.month());
            auto [it, neu] = zeilen.try_emplace(key);
            if (neu)
                it->second = TIntKoreBewegung {id, d.month(), d.year(), c, {}, {}};
            // A cost unit's or cost type's sheet shows the cost-centre side of a movement negated.
            const int64_t vz = (!istKst && b->fKostenstelle_ID != 0) ? -1 : 1;
            // Each amount is rounded to four places before it is added. On a cost-unit sheet,
            // 250.00 with a cost centre and 100.00 without one add up to -150.00.
            it->second.Betrag_1 += RoundExtC(Currency(b->fBetrag) * vz, 4);
            it->second.Betrag_2 += RoundExtC(Currency(b->fBetrag_Euro) * vz, 4);
        }
        WaitInfo(int32_t(0), QStringLiteral("b ") + ident);
        for (auto& [k, z] : zeilen)
            fMonate.push_back(z);
    };
    const QString von = istKst ? VonKst : istKtr ? VonKtr : VonKoart;
    const QString bis = istKst ? BisKst : istKtr ? BisKtr : BisKoart;
    // Walks the master records of the code range, so a code gets lines only if it has a master
    // record as well as loaded movements. It is generic because the three record classes share the
    // calls used here.
    const auto stamm = [&](auto& r) {
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(von);
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0; r.GetPB()->Next()) {
            const QString c = r.LCode().trimmed();
            if (ACSCompareStr(c, BisF(bis)) > 0)
                break;
            monatsZeilen(c, c + QStringLiteral(" ") + r.LBezeichnung().trimmed());
        }
    };
    if (istKst) {
        TBaseKostenstelle r;
        stamm(r);
    } else if (istKtr) {
        TBaseKostentraeger r;
        stamm(r);
    } else {
        TBaseKostenart r;
        stamm(r);
    }
    // Padding makes text order equal to calendar order: "4711" in March 2024 gives the code filled
    // to ten characters, then " 2024" and "    3", which sorts before "   10". Only the first ten
    // characters of the code count.
    const auto schluessel = [](const TIntKoreBewegung& z) {
        return QStringLiteral("%1%2%3").arg(z.Code.left(10), -10).arg(z.Jahr, 5).arg(z.Monat, 5);
    };
    // Compares plain text, not with ACSCompareStr as the range tests do. Lines with equal keys
    // keep the order in which they were appended.
    std::stable_sort(fMonate.begin(), fMonate.end(),
                     [&](const TIntKoreBewegung& a, const TIntKoreBewegung& b) { return schluessel(a) < schluessel(b); });
    return fMonate;
}

// ---------------------------------------------------------------- band heights

int KoreKontoblattTextZeilen(const QString& text) { return Bilanzlisten::BuchungstextZeilen(text); }

// The first height belongs to the current line; the extra height makes room for the text of the
// following one and is 0 when there is none.
void KoreKontoblattZeilenHoehe(const QString* text, const QString* naechster, float& hoehe, float& extra)
{
    extra = 0;
    if (!text) {
        hoehe = -15.0f;
        return;
    }
    // One text line gives 3.5 - 15 - 3.5 = -15, the same as no text at all; three lines give 10.5
    // - 18.5 = -8. A next text of two lines adds an extra 7.
    hoehe = float(KoreKontoblattTextZeilen(*text)) * 3.5f - 15.0f - 3.5f;
    if (naechster)
        extra += float(KoreKontoblattTextZeilen(*naechster)) * 3.5f;
}

// ---------------------------------------------------------------- archive data

const std::vector<TKoreBewegungBelegArchivData*>& TBelegarchivBerechnen::PipeNeedsDataBA(const TKoreBewegung& bewegung, bool debug)
{
    // The result is one shared list, refilled at each call. Its entries belong to fCache and stay
    // alive until ClearAllCache().
    fAktuell.clear();
    const QString id = QString::number(int32_t(bewegung.fID));
    if (auto it = fCache.find(id); it != fCache.end()) {
        if (debug)
            qDebug("%s", qPrintable(QStringLiteral("BAList for: C") + id));
        for (const auto& d : it->second)
            fAktuell.push_back(d.get());
        return fAktuell;
    }
    if (debug)
        qDebug("%s", qPrintable(QStringLiteral("BAList for: N") + id));
    TBaseJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4, 9});
    kopf.SetKeyID(bewegung.fJouHead_ID);
    kopf.GetPB()->Curr();
    const QString uid = kopf.GetPB()->status() == 0 ? kopf.LExterneUID().trimmed() : QString();
    // Movements whose journal entry is not found or has no external UID are not cached, so their
    // journal entry is read again at the next call.
    if (uid.isEmpty())
        return fAktuell;
    auto d = std::make_unique<TKoreBewegungBelegArchivData>();
    d->BewegungID = bewegung.fID;
    d->BelegID = uid;
    // Counts the documents looked up anew; answers from the cache and movements without a UID do
    // not count.
    ++Nachschlagen;
    // Without a source, or when it has no document for the UID, the entry is still listed, with 0
    // pages.
    if (IGenericBeleg* beleg = Quelle ? Quelle(uid) : nullptr)
        d->Seiten = beleg->GetSeitenAnzahl();
    // The plain pointer is taken before the move below empties d; the object itself stays where it
    // is.
    fAktuell.push_back(d.get());
    fCache[id].push_back(std::move(d));
    return fAktuell;
}

// Refills one shared list at each call. An unavailable document or page collection gives an empty
// list.
const std::vector<TArchivBelegSeiten>& TBelegarchivBerechnen::PipeNeedsDataBAS(const TKoreBewegungBelegArchivData& beleg)
{
    fSeiten.clear();
    IGenericBeleg* b = Quelle ? Quelle(beleg.BelegID) : nullptr;
    if (!b)
        return fSeiten;
    IGenericBelegSeiten* s = b->GetSeitenIG();
    const int n = s ? s->GetCount() : 0;
    for (int i = 0; i < n; ++i) {
        IGenericBelegSeite* seite = s->GetItem(i);
        // A page that cannot be fetched keeps its row, with number 0 and no picture. The total
        // comes from the document, not from the number of rows, and the pictures are borrowed, not
        // copied.
        fSeiten.push_back({beleg.BelegID, seite ? seite->GetSeite() : 0, b->GetSeitenAnzahl(), seite ? seite->GetBild() : nullptr});
    }
    return fSeiten;
}

// Also has the archive empty its own cache if a function for that is set. Document pointers and
// page lists obtained earlier must not be used afterwards.
void TBelegarchivBerechnen::ClearAllCache()
{
    if (CacheLeeren)
        CacheLeeren();
    fAktuell.clear();
    fSeiten.clear();
    fCache.clear();
}

// Created at the first call and shared by all managers, along with its current lists and cache,
// which are emptied whenever the factory makes a new manager.
TBelegarchivBerechnen& BelegarchivBerechnen()
{
    static TBelegarchivBerechnen b;
    return b;
}

// Every caller shares the same factory object, which lives until the program ends or longer if
// someone still holds it.
std::shared_ptr<IPipelineFactory> KoreKontoblattFabrik()
{
    static std::shared_ptr<IPipelineFactory> f = std::make_shared<TKoreKontoDruckPipelineFactory>();
    return f;
}

} // namespace Auswertung
