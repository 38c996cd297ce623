/*
 * Supplies the accounting lists with data: pipeline managers chosen by list number, and functions
 * that report formulas can call. The factory builds a manager or completes an existing one;
 * TFibuLibrary answers balance formulas, and TMyFunctions gives a single manager its VAT, field
 * and amount-in-words functions. Cost balances are read from month records until
 * PreLoadKoreSaldoCache fills a cache, and from that cache until UnloadKoreSaldoCache drops it.
 * The library, the current log and the current cost data are shared through function-level
 * statics, so FibuListenDatenInstallieren has to run before FibuLibrary returns a library.
 */
#include "app/accountingreports/FibuListenDaten.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungKoreKreuz.h"
#include "app/accountingreports/AuswertungZahlungsanalyse.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/balancecache/lists/KoreSaldoBudgetData.h"
#include "app/balances/BilanzHilfen.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/VeltaraLibrary.h"
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVADruck.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlSaldo.h"
class TWaehrung; // the currency header names it before declaring it
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "report/ReportEngine.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/LogUtils.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

#include <cmath>
#include <limits>

namespace {

using namespace FormulaArgs;

std::unique_ptr<TValue> rReal(Extended x) { return TValueExtended::CreateAsCopy(x); }
std::unique_ptr<TValue> rStr(const QString& s) { return TValueString::CreateAsCopy(s); }
// Converts before dividing, so the decimal places survive; a whole-number division would cut them
// off.
Extended alsReal(Currency c) { return Extended(c.Raw()) / Currency::Scale; }

constexpr auto funktion = FunktionDeklarieren;

// A day that does not exist (month 13, 30 February) is an error of the formula, never a shifted date.
QDate tag(int jahr, int monat, int t, const char* wo)
{
    const QDate d(jahr, monat, t);
    if (!d.isValid())
        throw EFormulaCalcError(QStringLiteral("%1: Das Datum %2.%3.%4 gibt es nicht.").arg(QString::fromLatin1(wo)).arg(t).arg(monat).arg(jahr),
                                TPosInfo());
    return d;
}
QDate monatsEnde(int jahr, int monat, const char* wo)
{
    // Steps from the first day to the last: for February 2024, 1 February plus 28 days is 29
    // February. A month that does not exist already fails in tag.
    const QDate d = tag(jahr, monat, 1, wo);
    return d.addDays(d.daysInMonth() - 1);
}

std::unique_ptr<TFibuLibrary>& bibliothek()
{
    // Owns the one library. The reference lets the install function fill the pointer and the
    // remove function empty it; outside that span it is null.
    static std::unique_ptr<TFibuLibrary> b;
    return b;
}

// ---------------------------------------------------------------- number words

const char* const kEins[] = {"Ein", "Zwei", "Drei", "Vier", "Fünf", "Sechs", "Sieben", "Acht", "Neun", "Zehn", "Elf", "Zwölf"};
const char* const kZehner[] = {"Zehn", "Zwanzig", "Dreißig", "Vierzig", "Fünfzig", "Sechzig", "Siebzig", "Achtzig", "Neunzig"};

// k counts from 1, so the callers must keep it within 1 to 12 here and within 1 to 9 for zehner.
QString eins(int k) { return QString::fromUtf8(kEins[k - 1]); }
QString zehner(int k) { return QString::fromUtf8(kZehner[k - 1]); }

// 1 to 999.
QString worte(int k)
{
    // The hundreds are written first and the remainder by a second call: 234 gives "Zweihundert"
    // and, from 34, "vierunddreißig". A plain 200 ends here, since there is no word for 0.
    if (k > 99) {
        QString s = eins(k / 100) + QStringLiteral("hundert");
        if (k % 100 != 0)
            s += worte(k % 100).toLower();
        return s;
    }
    // Must come before the rule for the teens, which would turn 11 into "Einzehn".
    if (k <= 12)
        return eins(k);
    if (k < 20) {
        // Sechzehn and Siebzehn drop letters of their units word.
        const int e = k % 10;
        const QString einer = e == 6 ? QStringLiteral("Sech") : e == 7 ? QStringLiteral("Sieb") : eins(e);
        return einer + zehner(1).toLower();
    }
    // Full tens end here, before the last line asks eins for the digit 0.
    if (k % 10 == 0)
        return zehner(k / 10);
    // German puts the units before the tens: 21 becomes "Einundzwanzig".
    return eins(k % 10) + QStringLiteral("und") + zehner(k / 10).toLower();
}

// ---------------------------------------------------------------- managers built here

TPipelineMgr* waehrungMgr(QObject*)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("ppl"));
    auto* p = m->Add<TMkPipeline>(QStringLiteral("Waehrung"));
    p->SetProp(QStringLiteral("UserName"), QStringLiteral("Waehrung"));
    p->SetRecordClass(TWaehrung::StaticClass());
    p->SetInstanceClass(QStringLiteral("TWaehrung"));
    // Ownership passes to the caller with the raw pointer, as in the other builders; up to here an
    // exception frees the manager.
    return m.release();
}

const QStringList kProtokollFelder = {QStringLiteral("Zeitpunkt"), QStringLiteral("Bezeichnung")};
const QStringList kZeilenFelder = {QStringLiteral("Zeitpunkt"), QStringLiteral("Text")};

QString zeit(TDateTime t) { return t.ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

// Asked again on each access, so a log set in ListenProtokoll after the binding is still the one
// printed. With none set, the global log is used.
TLogHeader* protokoll() { return ListenProtokoll() ? ListenProtokoll() : &TLogHeader::GlobalLog(); }

// Binds the log's two pipelines of a manager (built here or read from a form) to the log.
void protokollBinden(TPipelineMgr& m)
{
    // A manager without this pipeline, or with one of another class, yields null and is left
    // unbound. The header has exactly one record.
    if (auto* kopf = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("Protokoll"))))
        kopf->Bind(kProtokollFelder, [] { return 1; }, [](int, const QString& feld) -> QVariant {
            TLogHeader* h = protokoll();
            if (feld.compare(QLatin1String("Zeitpunkt"), Qt::CaseInsensitive) == 0)
                return zeit(h->zeitpunkt());
            if (feld.compare(QLatin1String("Bezeichnung"), Qt::CaseInsensitive) == 0)
                return h->bezeichnung();
            return {};
        });
    // The lines are those of the log when they print, so lines logged after the manager was
    // built print as well.
    if (auto* zeilen = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("Protokollzeilen"))))
        zeilen->Bind(kZeilenFelder, [] { return protokoll()->Count(); }, [](int i, const QString& feld) -> QVariant {
            TLogHeader* h = protokoll();
            // The log is looked up anew for each field and may no longer be the one that was
            // counted, so the index is checked against its present length; outside it the field is
            // empty.
            if (i < 0 || i >= h->Count())
                return {};
            const TLogData* z = h->GetItem(i);
            if (feld.compare(QLatin1String("Zeitpunkt"), Qt::CaseInsensitive) == 0)
                return zeit(z->zeitpunkt());
            if (feld.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
                return z->text();
            return {};
        });
}

TPipelineMgr* protokollMgr(QObject*)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("Protokoll"));
    auto* kopf = m->Add<TObjectPipeline>(QStringLiteral("Protokoll"));
    kopf->SetProp(QStringLiteral("UserName"), QStringLiteral("Protokoll"));
    kopf->SetInstanceClass(QStringLiteral("TLogHeader"));
    auto* zeilen = m->Add<TObjectPipeline>(QStringLiteral("Protokollzeilen"));
    zeilen->SetProp(QStringLiteral("UserName"), QStringLiteral("Protokollzeilen"));
    zeilen->SetInstanceClass(QStringLiteral("TLogData"));
    protokollBinden(*m);
    return m.release();
}

// Decides two things in ModifyPipelineMgr: that the manager gets a function library, and that this
// library includes the VAT functions.
bool istUVAListe(uint16_t id) { return id == 40 || id == 41 || id == 54 || id == 96; }

// The letters of the mass mailing: balance confirmations, account sheets and the letters of
// dunning, payment and collection runs.
bool istMassenbriefListe(uint16_t id) { return id == 88 || id == 92 || id == 120 || (id >= 111 && id <= 113); }

// The payment-run forms: the dunning list, the payment and collection lists and the transfer and
// cheque forms.
bool istZahlungsverkehrListe(uint16_t id) { return id == 11 || id == 34 || (id >= 36 && id <= 39) || id == 79; }

// The balance-sheet, P&L, cost-type, sum and key-figure lists and their master-data prints.
bool istGliederungsListe(uint16_t id) { return (id >= 21 && id <= 33) || id == 52 || id == 64 || id == 65; }

// The pipelines of a structure list without a form of its own (the designer's new form): the
// computed rows and the computation's static data, bound by the structure print while it runs.
TPipelineMgr* gliederungMgr(QObject*)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("ObjectMGR"));
    m->Add<TObjectListPipeline>(QStringLiteral("ObjectList"))->SetProp(QStringLiteral("UserName"), QStringLiteral("Gliederung"));
    auto* st = m->Add<TObjectPipeline>(QStringLiteral("StatischeDaten"));
    st->SetProp(QStringLiteral("UserName"), QStringLiteral("StatischeDaten"));
    st->SetInstanceClass(QStringLiteral("TStaticGliederungsDaten"));
    return m.release();
}

// Maps list numbers to pipelines. CreatePipelineMgr starts from the number alone and builds a new
// manager; ModifyPipelineMgr takes an existing one and adds bindings, the pass setting and
// functions. A list with pipelines of its own may need an entry in both.
class TFibuPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject*) override
    {
        if (listenId >= 2 && listenId <= 8)
            return waehrungMgr(owner);
        if (listenId == 10)
            return protokollMgr(owner);
        if (istGliederungsListe(listenId))
            return gliederungMgr(owner);
        if (Auswertung::IstZahlungsanalyseListe(listenId)) {
            auto m = TPipelineMgr::CreateDefault(QStringLiteral("Faelligkeitsliste"));
            // true marks a manager newly built here; ModifyPipelineMgr passes false for one it was
            // given.
            Auswertung::ZahlungsanalysePipelines(*m, true);
            return m.release();
        }
        if (Auswertung::IstKoreKreuzListe(listenId)) {
            auto m = TPipelineMgr::CreateDefault(QStringLiteral("Konto"));
            Auswertung::KoreKreuzPipelines(*m, listenId, true);
            return m.release();
        }
        // For the remaining numbers this factory has no pipelines to offer.
        return nullptr;
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        // The manager is changed in place. The result is false on every path, so it does not tell
        // whether anything was changed.
        if (!m)
            return false;
        if (listenId == 10)
            protokollBinden(*m);
        if (Auswertung::IstZahlungsanalyseListe(listenId))
            Auswertung::ZahlungsanalysePipelines(*m, false);
        if (Auswertung::IstKoreKreuzListe(listenId))
            Auswertung::KoreKreuzPipelines(*m, listenId, false);
        // Written on each call from the current setting, replacing the value the report held
        // before.
        if (TMkReport* r = m->Report())
            r->SetProp(QStringLiteral("PassSetting"), Auswertung::PassTwoEinstellung() ? QStringLiteral("psTwoPass") : QStringLiteral("psOnePass"));
        // The VAT lists' forms call the VAT functions, the mass-mailing letters' and the payment-run
        // forms' the others only; a form with a library of its own keeps it.
        if ((istUVAListe(listenId) || istMassenbriefListe(listenId) || istZahlungsverkehrListe(listenId)) && !m->Library()) {
            auto f = std::make_shared<TMyFunctions>(m);
            // The functions are registered before the library is attached. Only VAT lists get the
            // VAT functions, because UVA_Summe and UVA_Kenz throw when no VAT computation is
            // current.
            f->Setup(istUVAListe(listenId));
            m->SetLibrary(std::move(f));
        }
        return false;
    }
};

TUVABerechnung& uvaBerechnung(const char* wo)
{
    TUVABerechnung* b = ListenUVABerechnung();
    // Turns a missing computation into a formula error that names the calling function, so the
    // callers can use the reference without a test.
    if (!b)
        throw EFormulaCalcError(QStringLiteral("%1: Es wird keine UVA gedruckt.").arg(QString::fromLatin1(wo)), TPosInfo());
    return *b;
}

// The text a report component of that name shows for the current records; the bound manager's
// report holds its sub-reports, so their components are found as well.
QString feldWert(TPipelineMgr* mgr, const QString& name)
{
    TMkReport* r = mgr ? mgr->Report() : nullptr;
    if (!r)
        return {};
    TRPrintable* gefunden = nullptr;
    r->ForEach([&](TRComponent* c) {
        // The first printable component with the name wins. A namesake that is not printable
        // leaves gefunden null, and the search goes on.
        if (!gefunden && c->Name().compare(name, Qt::CaseInsensitive) == 0)
            gefunden = dynamic_cast<TRPrintable*>(c);
    });
    if (!gefunden)
        return {};
    TPrintContext ctx;
    ctx.mgr = mgr;
    ctx.report = r;
    return gefunden->TextNow(ctx);
}

} // namespace

// ---------------------------------------------------------------- TFibuLibrary

TFibuLibrary::TFibuLibrary()
{
    const TFormulaTypes I = ftsInteger, B = ftsBoolean, S = ftsString;
    // Types, names and argument positions must stay in step: seven integers at 0 to 6, then seven
    // switches at 7 to 13.
    funktion(this, "KoreSaldo", ftReal, {I, I, I, I, I, I, I, B, B, B, B, B, B, B},
             {"Kst", "Ktr", "Koart", "von_Monat", "von_Jahr", "bis_Monat", "bis_Jahr", "Budget", "Fixe", "Variable", "Händisch",
              "Buchhaltung", "Umgelegt", "Gewälzt"},
             [this](TValueList& p) {
                 return rReal(KoreSaldo(intArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3), intArg(p, 4), intArg(p, 5),
                                        intArg(p, 6), boolArg(p, 7), boolArg(p, 8), boolArg(p, 9), boolArg(p, 10), boolArg(p, 11),
                                        boolArg(p, 12), boolArg(p, 13)));
             });
    funktion(this, "KontoSaldo", ftReal, {S, I, I, I, I, I, B},
             {"Ktonr", "von_Monat", "von_Jahr", "bis_Tag", "bis_Monat", "bis_Jahr", "Budget"}, [this](TValueList& p) {
                 return rReal(KontoSaldo(strArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3), intArg(p, 4), intArg(p, 5),
                                         boolArg(p, 6)));
             });
}

TFibuLibrary::~TFibuLibrary() = default;

// Returns debit less credit, or the budget, in the currency HeimWaehrung supplies. With a start
// month and year it is the movement from the first of that month; without them it starts at the
// current booking year, and an account of kind saBestand is read with its opening balance. An
// account that cannot be read gives 0.
Extended TFibuLibrary::KontoSaldo(const QString& ktonr, int vonMonat, int vonJahr, int bisTag, int bisMonat, int bisJahr,
                                  bool budget)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return 0;
    // Both parts are needed: month 3 with year 0 counts as no start and falls back to the booking
    // year.
    const bool explizit = vonJahr != 0 && vonMonat != 0;
    QDate von;
    if (explizit) {
        von = tag(vonJahr, vonMonat, 1, "KontoSaldo");
    } else {
        if (!AktBuchungsJahr)
            throw EFormulaCalcError(QStringLiteral("KontoSaldo: Es ist kein Buchungsjahr gewählt."), TPosInfo());
        von = AktBuchungsJahr->LVon_Datum().ToDate();
    }
    // Day 0 means the end of the month: 0, 2, 2024 gives 29 February 2024, while day 30 in that
    // month is an error.
    const QDate bis = bisTag != 0 ? tag(bisJahr, bisMonat, bisTag, "KontoSaldo") : monatsEnde(bisJahr, bisMonat, "KontoSaldo");
    const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
    bool bestand = false;
    // Only a G/L account has the second record that can say saBestand; for other account types
    // bestand stays false and the movement is used.
    if (k.LKontoart_Nr() == kaSachkonto) {
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(k.fSachkonto_ID);
        s.GetPB()->Curr();
        bestand = s.GetPB()->status() == 0 && s.LArt_Nr() == saBestand;
    }
    TbetragRec eb, soll, haben, bud, budJahr;
    if (!bestand || explizit) {
        k.CreateMonatsSaldo_VonBis(Bilanzlisten::Tdt(von), Bilanzlisten::Tdt(bis), w, false, soll, haben, bud, budJahr);
        return alsReal(budget ? bud.CurrencyFromWEH(w) : soll.CurrencyFromWEH(w) - haben.CurrencyFromWEH(w));
    }
    // Here the opening balance is filled in as well: 100 opening, 50 debit and 30 credit give 120.
    // The branch above would return only the 20 of movement.
    k.Saldo_Am(Bilanzlisten::Tdt(bis), 0, w, eb, soll, haben, bud, budJahr, budget, false);
    return alsReal(budget ? bud.CurrencyFromWEH(w) : eb.CurrencyFromWEH(w) + soll.CurrencyFromWEH(w) - haben.CurrencyFromWEH(w));
}

// Sums a cost type over whole months for a cost centre, a cost object or neither. Repeated
// questions are answered from the result caches; otherwise the value comes from the balance cache
// if one is loaded, or else from the month records, where kst takes precedence over ktr and a cost
// type of 0 gives 0.
Extended TFibuLibrary::KoreSaldo(int32_t kst, int32_t ktr, int32_t koart, int vonMonat, int vonJahr, int bisMonat, int bisJahr,
                                 bool budget, bool fixe, bool variable, bool haendisch, bool buchhaltung, bool umgelegt,
                                 bool gewaelzt)
{
    QString key;
    if (resultCache) {
        QStringList teile;
        // Each argument that affects the result belongs in the key, or two different questions
        // would share an answer. The separator keeps 1 and 23 apart from 12 and 3.
        for (int v : {kst, ktr, koart, vonMonat, vonJahr, bisMonat, bisJahr})
            teile << QString::number(v);
        for (bool b : {budget, fixe, variable, haendisch, buchhaltung, umgelegt, gewaelzt})
            teile << (b ? QStringLiteral("True") : QStringLiteral("False"));
        key = teile.join(QLatin1Char('#'));
        if (auto it = resultCache->find(key); it != resultCache->end())
            return it->second;
        // The older generation still answers, but a hit is not copied into the current one, so it
        // disappears at the next rotation.
        if (auto it = resultCache2->find(key); it != resultCache2->end())
            return it->second;
    }
    // Counts only the calls that neither result cache could answer.
    ++KoreSaldoAbfragen;
    Currency ergebnis;
    const bool tauschen = mandantInland && mandantInland->Prim_Sek_tauschen();
    if (saldoCache) {
        // The configuration object is reused and keeps its values between calls, so the settings
        // that depend on the arguments are assigned again before WertKore reads.
        TSaldoCacheCfg& q = *saldoCache;
        q.Datenauswahl_Waehrung_Primaer = !tauschen;
        q.Datenauswahl_Kore_KstID = kst;
        q.Datenauswahl_Kore_KtrID = ktr;
        q.von_Datum = Bilanzlisten::Tdt(tag(vonJahr, vonMonat, 1, "KoreSaldo"));
        q.bis_Datum = Bilanzlisten::Tdt(monatsEnde(bisJahr, bisMonat, "KoreSaldo"));
        q.Art = budget ? scaBudget : scaSaldo;
        q.Datenauswahl_Kore_Fixe = fixe;
        q.Datenauswahl_Kore_Variable = variable;
        q.Datenauswahl_Kore_Haendisch = haendisch;
        q.Datenauswahl_Kore_Buchhaltung = buchhaltung;
        q.Datenauswahl_Kore_Umlegen = umgelegt;
        q.Datenauswahl_Kore_Waelzen = gewaelzt;
        q.Datenauswahl_KoreOderSachkonto = scksKore;
        // The cache gives a cost list's value negated against the month balances' own sign; taken
        // back for cost objects as for cost centres, so both reads agree.
        ergebnis = q.WertKore(kst, ktr, koart);
        if (kst != 0 || ktr != 0)
            ergebnis = -ergebnis;
    } else if (koart != 0) {
        // Year and month form one comparable number: November 2023 to February 2024 becomes 202311
        // to 202402, which also orders correctly across the turn of the year.
        const int von = vonJahr * 100 + vonMonat, bis = bisJahr * 100 + bisMonat;
        TKoreSaldoBudgetData* kreuz = AktKoreSaldoBudgetData();
        const QString profite = kreuz ? kreuz->ProfitIDListe() : QString();
        TKoreSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        const int16_t vj = int16_t(vonJahr), vm = int16_t(vonMonat);
        // The key is chosen by what is given, and its remaining parts get the smallest value, so
        // that the read starts at the first record of the starting month.
        if (kst != 0)
            m.SetKeyKst_Koart(kst, koart, vj, vm, std::numeric_limits<int32_t>::min());
        else if (ktr != 0)
            m.SetKeyKtr_Koart(ktr, koart, vj, vm, std::numeric_limits<int32_t>::min());
        else
            m.SetKeyKoart_Monat(koart, vj, vm, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            // The key sorts by these IDs first, so the first record with another one ends the
            // range.
            if (int32_t(m.fKoart_ID) != koart || (kst != 0 && int32_t(m.fKst_ID) != kst) || (kst == 0 && ktr != 0 && int32_t(m.fKtr_ID) != ktr))
                break;
            const int monat = int(m.fJahr) * 100 + int(m.fMonat);
            // Relies on the months ascending within the key; with an unsorted read this would drop
            // later matches.
            if (monat > bis)
                break;
            if (monat < von)
                continue;
            // The ID is searched for with a comma on both sides, so that 3 does not match inside
            // 13. Without current cost data no profit centre is filtered out.
            if (kreuz && !profite.contains(QLatin1Char(',') + QString::number(int32_t(m.fProfitcenter_ID)) + QLatin1Char(',')))
                continue;
            if (budget) {
                Currency b = tauschen ? Currency(m.fBudget_2) : Currency(m.fBudget_1);
                if (gewaelzt)
                    b += tauschen ? Currency(m.fBudget_W_2) : Currency(m.fBudget_W_1);
                ergebnis = kst != 0 ? ergebnis - b : ergebnis + b;
            } else {
                ergebnis += m.GetSaldo(fixe, variable, haendisch, buchhaltung, umgelegt, gewaelzt, !tauschen);
            }
        }
    }
    const Extended wert = alsReal(ergebnis);
    if (resultCache) {
        // Checked before the insertion, so one generation never holds more than 5001 results.
        if (resultCache->size() > 5000)
            RotateResultCache();
        resultCache->emplace(key, wert);
    }
    return wert;
}

void TFibuLibrary::RotateResultCache()
{
    if (!resultCache || !resultCache2)
        return;
    // The older generation is emptied and then changes places with the full one. Recent results
    // stay available for one more round while memory remains bounded.
    resultCache2->clear();
    std::swap(resultCache, resultCache2);
}

void TFibuLibrary::PrepareSaldoCache(int vorjahre)
{
    // A loaded cache is kept as it is, so a new period or cost range takes effect only after
    // ClearSaldoCache.
    if (saldoCache)
        return;
    resultCache = std::make_unique<TResultCache>();
    resultCache2 = std::make_unique<TResultCache>();
    WaitStart();
    // Set up directly after the start, so that the wait display ends on each way out, including an
    // abort by exception.
    const auto warten = qScopeGuard([] { WaitStop(); });
    // The steps are the period itself, the year after it and each previous year: with vorjahre = 1
    // that makes 3.
    WaitInit(int32_t(0), int32_t(vorjahre + 2), QStringLiteral("Salden und Budget laden..."));
    WaitEnableAbort();
    try {
        saldoCache = std::make_unique<TSaldoCacheCfg>(true);
        TSaldoCacheMgr* mgr = saldoCache->Lmgr();
        // The cost-centre and cost-object bounds are handed over before the first load, which is
        // to respect them.
        mgr->VonKst = KoreVonKst;
        mgr->BisKst = KoreBisKst;
        mgr->VonKtr = KoreVonKtr;
        mgr->BisKtr = KoreBisKtr;
        mgr->PreLoad(true);
        // Loads the period shifted by whole years. For January to December 2024 and one previous
        // year, the calls below load 2024, 2025 and 2023 in that order.
        const auto jahre = [&](int verschiebung) {
            const QDate v = KoreVon.ToDate().addYears(verschiebung), b = KoreBis.ToDate().addYears(verschiebung);
            mgr->PreLoadBJKoreAll(Bilanzlisten::Tdt(v), Bilanzlisten::Tdt(b), true);
        };
        WaitInfo(int32_t(1), QString());
        jahre(0);
        WaitInfo(int32_t(2), QString());
        jahre(1);
        for (int i = 1; i <= vorjahre; ++i) {
            WaitInfo(int32_t(i + 2), QString());
            jahre(-i);
        }
    } catch (...) {
        // An aborted or failed load leaves no half-filled cache behind.
        ClearSaldoCache();
        throw;
    }
}

void TFibuLibrary::ClearSaldoCache()
{
    // The remembered results go together with the balances they came from. Afterwards KoreSaldo
    // reads the month records again and remembers nothing.
    saldoCache.reset();
    resultCache.reset();
    resultCache2.reset();
}

// Null before installation and after removal, so callers have to test it. The library stays owned
// here.
TFibuLibrary* FibuLibrary() { return bibliothek().get(); }

// ---------------------------------------------------------------- TMyFunctions

QString BetragAlsText(Extended betrag)
{
    // Decimal places are cut, not rounded: 1234567.89 is written as 1234567, "Einemillion"
    // followed by "zweihundertvierunddreißigtausend" and "fünfhundertsiebenundsechzig".
    const Extended t = std::trunc(betrag);
    // Written as a negation so that NaN is caught too, since it fails every comparison. The limit
    // also keeps the conversion to int64_t within range.
    if (!(std::fabs(t) < 1e15L))
        throw EOverflow(QStringLiteral("BetragAlsText: Der Betrag ist zu groß."));
    const int64_t n = int64_t(t);
    // Covers zero, negative amounts and anything below one whole unit, such as 0.99.
    if (n < 1)
        return QStringLiteral("----");
    if (n > 999'999'999)
        throw ERangeError(QStringLiteral("BetragAlsText: Beträge ab einer Milliarde werden nicht in Worten geschrieben."));
    QString s;
    // Only the first letter of the whole text stays a capital: 5 gives "Fünf", but 1005 gives
    // "Eintausendfünf".
    const auto anhaengen = [&](const QString& w) { s += s.isEmpty() ? w : w.left(1).toLower() + w.mid(1); };
    const int m = int(n / 1'000'000);
    // One million needs its own word; the general rule would build "Einmillionen".
    if (m == 1)
        s = QStringLiteral("Einemillion");
    else if (m > 1)
        s = worte(m) + QStringLiteral("millionen");
    const int tausend = int((n % 1'000'000) / 1000);
    if (tausend > 0)
        anhaengen(worte(tausend) + QStringLiteral("tausend"));
    const int rest = int(n % 1000);
    if (rest > 0)
        anhaengen(worte(rest));
    return s;
}

void TMyFunctions::Setup(bool withuva)
{
    const TFormulaTypes I = ftsInteger, R = ftsReal, B = ftsBoolean, S = ftsString;
    if (withuva) {
        // Adds up the VAT lines that match nation, code and rate. "U" as the fourth argument
        // selects output tax and anything else input tax; "N" as the second sums the base amounts
        // and anything else the computed tax.
        funktion(this, "UVA_Summe", ftReal, {S, S, S, S, I, R}, {}, [](TValueList& p) {
            TUVABerechnung& b = uvaBerechnung("UVA_Summe");
            const QString netto = strArg(p, 1), nation = strArg(p, 2), art = strArg(p, 3);
            const int32_t code = intArg(p, 4);
            const Extended prozent = realArg(p, 5);
            Currency summe;
            for (const auto& z : b.UmbuchungList(ulaAlle, art == QLatin1String("U") ? maUmsatzsteuer : maVorsteuer)) {
                // A rate of -1 takes lines of every rate; any other value has to match exactly.
                if (prozent != -1 && alsReal(z->MwstProzent) != prozent)
                    continue;
                // Lines without a VAT detail cannot be assigned to a code and are left out. Nation
                // codes are compared without outer spaces.
                if (!z->UVA_Detail || int32_t(z->UVA_Detail->fCode) != code || z->UVA_Detail->LNation_Code().trimmed() != nation.trimmed())
                    continue;
                summe += netto == QLatin1String("N") ? z->Basis.InternBetragPri() : z->MwstBerechnet.InternBetragPri();
            }
            return rReal(alsReal(summe));
        });
        funktion(this, "UVA_Kenz", ftReal, {B, I}, {}, [](TValueList& p) {
            TUVABerechnung& b = uvaBerechnung("UVA_Kenz");
            return rReal(alsReal(b.UVARecord().BerechneUVAKennzeichen(boolArg(p, 0), intArg(p, 1), ulaAlle)));
        });
        funktion(this, "UVA_Detailtext", ftString, {S, S, I}, {}, [](TValueList& p) {
            TBaseUVADetail d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyCode(strArg(p, 0), strArg(p, 1) == QLatin1String("U") ? maUmsatzsteuer : maVorsteuer, intArg(p, 2));
            d.GetPB()->Curr();
            // An unknown code prints as a single space and does not stop the report with an error.
            return rStr(d.GetPB()->status() == 0 ? d.LBezeichnung() : QStringLiteral(" "));
        });
    }
    // These two are registered for each list that gets this library. FeldWert looks the component
    // up through the manager in fPipe, so it returns an empty text when that manager has no
    // report.
    AddSimpleFunction(QStringLiteral("FeldWert"), ftString, 1, S, [this](TValueList& p) { return rStr(feldWert(fPipe, strArg(p, 0))); });
    AddSimpleFunction(QStringLiteral("BetragAlsText"), ftString, 1, R, [](TValueList& p) { return rStr(BetragAlsText(realArg(p, 0))); });
}

// ---------------------------------------------------------------- unit state

TKoreSaldoBudgetData*& AktKoreSaldoBudgetData()
{
    // The reference lets a caller set the current data. The pointer does not own it, so it has to
    // be reset before the object is destroyed. While set, it limits KoreSaldo's record reads to
    // its profit centres.
    static TKoreSaldoBudgetData* d = nullptr;
    return d;
}

TLogHeader*& ListenProtokoll()
{
    // Not owned either; null makes the log pipelines fall back to the global log.
    static TLogHeader* l = nullptr;
    return l;
}

void PreLoadKoreSaldoCache(TDateTime koreVon, TDateTime koreBis)
{
    TFibuLibrary* lib = FibuLibrary();
    if (!lib)
        return;
    // Period and bounds must be in the library before PrepareSaldoCache, which reads them from
    // there.
    lib->KoreVon = koreVon;
    lib->KoreBis = koreBis;
    // One previous year is loaded unless the current cost data names another number.
    int vorjahre = 1;
    if (TKoreSaldoBudgetData* d = AktKoreSaldoBudgetData()) {
        lib->KoreVonKst = d->VonKst;
        lib->KoreBisKst = d->BisKst;
        lib->KoreVonKtr = d->VonKtr;
        lib->KoreBisKtr = d->BisKtr;
        vorjahre = d->AnzVorjahre();
    }
    lib->PrepareSaldoCache(vorjahre);
}

void UnloadKoreSaldoCache()
{
    if (TFibuLibrary* lib = FibuLibrary())
        lib->ClearSaldoCache();
}

std::shared_ptr<IPipelineFactory> FibuPipelineFactory()
{
    // Created at the first call and then shared, so repeated installation sets the same factory
    // again.
    static std::shared_ptr<IPipelineFactory> f = std::make_shared<TFibuPipelineFactory>();
    return f;
}

void FibuListenDatenInstallieren()
{
    // The formulas read many accounts per print: inside one snapshot an account is read once.
    KontoClearCache = false;
    // The library is created and added on the first call only; a second installation would
    // otherwise register it twice.
    if (!bibliothek()) {
        bibliothek() = std::make_unique<TFibuLibrary>();
        GetStandardLibrary()->AddLibrary(bibliothek().get());
    }
    TPipelineFactory::SetMainFactory(FibuPipelineFactory());
}

void FibuListenDatenEntfernen()
{
    // The factory is detached first, so that no new manager is built through it during the
    // removal.
    TPipelineFactory::SetMainFactory(nullptr);
    if (bibliothek()) {
        // The standard library was given only a raw pointer, so the entry has to go before reset()
        // destroys the object.
        GetStandardLibrary()->RemoveLibrary(bibliothek().get());
        bibliothek().reset();
    }
}
