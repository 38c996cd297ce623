// The formula side of the extended structure: the published objects "System", "Konfiguration"
// and "Daten", the four functions of the cell formulas and the evaluation of each cell's texts.

#include "app/extendedstructures/ErwGliederung.h"

#include "app/printing/ListenDaten.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"

#include <cmath>

namespace {

// Property index: (year offset + 1) * 100 + value kind.
void getWert(void* i, const TPropInfo& pi, TPropData& o)
{
    auto* d = qk_rtti::cast<TErwGliederungExprBaseDaten>(i);
    // Takes the index apart again: 203 gives year offset 1 and kind 3, 103 the current year, 3 the
    // year before. This works only while the value kinds stay between 0 and 99.
    o.Obj = TInstance(d->GetWert(pi.Index / 100 - 1, TWertArt(pi.Index % 100)));
}

// Dates are handed to formulas as plain numbers in the Float field, which is why the date
// functions below take and return reals.
void getDatum(TPropData& o, TDateTime d) { o.Float = Extended(d.Value()); }

std::unique_ptr<TValue> real(Extended x) { return TValueExtended::CreateAsCopy(x); }

// Shown both by cells and by table headings whose formula fails.
const QString kFehlerText = QStringLiteral("#Fehler");

} // namespace

// Publishes each amount three times, for the current, the previous and the next year, for example
// "Saldo", "SaldoVorjahr" and "SaldoNaechstesjahr". All 27 properties share the getter getWert,
// which learns from the index alone what to fetch. Formulas use these names, so renaming one
// breaks the configurations that mention it.
static void betragEigenschaften(TClassInfo& m)
{
    struct Eigenschaft {
        const char* name;
        TWertArt art;
    };
    static const Eigenschaft eigenschaften[] = {
        {"EB", waEB}, {"AnfangsSaldo", waAnfangssaldo}, {"Saldo", waSaldo}, {"MonatsSaldo", waMonatssaldo},
        {"JahresSaldo", waJahressaldo}, {"AnfangsBudget", waAnfangsbudget}, {"Budget", waBudget},
        {"MonatsBudget", waMonatsbudget}, {"JahresBudget", waJahresbudget},
    };
    const auto* betrag = TbetragRec::StaticClass()->ClassInfo();
    for (const Eigenschaft& e : eigenschaften) {
        const QString n = QString::fromLatin1(e.name);
        // The hundreds hold the year offset plus one, so that the previous year (-1) still gives
        // an index that is not negative.
        m.AddProp(n, betrag, &getWert, nullptr).Index = 100 + e.art;
        m.AddProp(n + QStringLiteral("Vorjahr"), betrag, &getWert, nullptr).Index = e.art;
        m.AddProp(n + QStringLiteral("Naechstesjahr"), betrag, &getWert, nullptr).Index = 200 + e.art;
    }
}

QK_DEFINE_CLASS_EX(TErwGliederungExprBaseDaten, "ErwGliederung", betragEigenschaften)

QK_DEFINE_CLASS_EX(TErwGliederungExprCalculatedDaten, "ErwGliederung", [](auto& m) {
    m.AddProp(QStringLiteral("Gliederschluessel"), TGliederschluessel::StaticClass()->ClassInfo(),
              QK_GETOBJ(TErwGliederungExprCalculatedDaten, LGliederschluessel), nullptr);
    m.AddProp(QStringLiteral("Konto"), TKonto::StaticClass()->ClassInfo(), QK_GETOBJ(TErwGliederungExprCalculatedDaten, LKonto),
              nullptr);
    m.AddProp(QStringLiteral("Nummerierung"), GetTypeInfoPP(tikString), QK_GETSTR(TErwGliederungExprCalculatedDaten, LNummerierung),
              nullptr);
    // Computed when a formula reads it, by adding up the same column of the lines below.
    m.AddProp(QStringLiteral("Summe"), GetTypeInfoPP(tikExtended), QK_GETFLOAT(TErwGliederungExprCalculatedDaten, Summe), nullptr);
});

QK_DEFINE_CLASS_EX(TErwGliederungExprAllgemeineDaten, "ErwGliederung", [](auto& m) {
    m.AddProp(QStringLiteral("Buchungsjahr"), TBuchungsjahr::StaticClass()->ClassInfo(),
              [](void* i, const TPropInfo&, TPropData& o) {
                  o.Obj = TInstance(qk_rtti::cast<TErwGliederungExprAllgemeineDaten>(i)->Manager()->BuchungsjahrRec());
              },
              nullptr);
    // The open client and its company record, as the program holds them.
    m.AddProp(QStringLiteral("Firmenstamm"), TFirma::StaticClass()->ClassInfo(),
              [](void*, const TPropInfo&, TPropData& o) { o.Obj = TInstance(firmenStamm); }, nullptr);
    // Gives an empty object instead of failing when no client information is loaded.
    m.AddProp(QStringLiteral("Mandant"), DFibuKl::TMandant::StaticClass()->ClassInfo(),
              [](void*, const TPropInfo&, TPropData& o) { o.Obj = TInstance(FibuInfo ? FibuInfo->Mandant() : nullptr); }, nullptr);
    // The client's settings, currency context and information, read as the forms read them.
    m.AddProp(QStringLiteral("DiverseEinstellungen"), TMandantDivEinstRec::StaticClass()->ClassInfo(),
              [](void*, const TPropInfo&, TPropData& o) { o.Obj = TInstance(MandantDivEinstellung); }, nullptr);
    m.AddProp(QStringLiteral("MandantInfo"), TDruckMandantInfo::StaticClass()->ClassInfo(),
              QK_GETOBJ(TErwGliederungExprAllgemeineDaten, MandantInfo), nullptr);
    m.AddProp(QStringLiteral("MandantInland"), TDruckMandantInland::StaticClass()->ClassInfo(),
              QK_GETOBJ(TErwGliederungExprAllgemeineDaten, MandantInland), nullptr);
});

TErwGliederungExprAllgemeineDaten::TErwGliederungExprAllgemeineDaten(TErwGliederungMgr* mgr)
    : fMgr(mgr)
{
}

TErwGliederungExprAllgemeineDaten::~TErwGliederungExprAllgemeineDaten() = default;

// Created when a formula first asks for it and kept as long as this object lives, so later reads
// get the same instance. The caller does not own the pointer. MandantInfo works the same way.
TDruckMandantInland* TErwGliederungExprAllgemeineDaten::MandantInland()
{
    if (!fMandantInland)
        fMandantInland = std::make_unique<TDruckMandantInland>();
    return fMandantInland.get();
}

TDruckMandantInfo* TErwGliederungExprAllgemeineDaten::MandantInfo()
{
    if (!fMandantInfo)
        fMandantInfo = std::make_unique<TDruckMandantInfo>();
    return fMandantInfo.get();
}

// The object that formulas know as "Konfiguration". The getters ask the manager at each read, so a
// later change of the period shows up in the next evaluation without registering anything again.
QK_DEFINE_CLASS_EX(TErwGliederungMgr, "ErwGliederung", [](auto& m) {
    using M = TErwGliederungMgr;
    const PTypeInfo datum = GetTypeInfoPP(tikTDateTime);
    m.AddProp(QStringLiteral("VonDatum"), datum, [](void* i, const TPropInfo&, TPropData& o) { getDatum(o, qk_rtti::cast<M>(i)->VonDatum()); }, nullptr);
    m.AddProp(QStringLiteral("BisDatum"), datum, [](void* i, const TPropInfo&, TPropData& o) { getDatum(o, qk_rtti::cast<M>(i)->BisDatum()); }, nullptr);
    m.AddProp(QStringLiteral("VonVorjahrDatum"), datum,
              [](void* i, const TPropInfo&, TPropData& o) { getDatum(o, qk_rtti::cast<M>(i)->VonVorjahrDatum()); }, nullptr);
    m.AddProp(QStringLiteral("BisVorjahrDatum"), datum,
              [](void* i, const TPropInfo&, TPropData& o) { getDatum(o, qk_rtti::cast<M>(i)->BisVorjahrDatum()); }, nullptr);
    m.AddProp(QStringLiteral("VonNaechstesjahrDatum"), datum,
              [](void* i, const TPropInfo&, TPropData& o) { getDatum(o, qk_rtti::cast<M>(i)->VonNaechstesjahrDatum()); }, nullptr);
    m.AddProp(QStringLiteral("BisNaechstesjahrDatum"), datum,
              [](void* i, const TPropInfo&, TPropData& o) { getDatum(o, qk_rtti::cast<M>(i)->BisNaechstesjahrDatum()); }, nullptr);
    m.AddProp(QStringLiteral("Buchungsjahr"), TBuchungsjahr::StaticClass()->ClassInfo(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(qk_rtti::cast<M>(i)->BuchungsjahrRec()); }, nullptr);
    m.AddProp(QStringLiteral("Use_Waehrung_Primaer"), GetTypeInfoPP(tikBoolean),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<M>(i)->Use_Waehrung_Primaer ? 1 : 0; }, nullptr);
});

// ---------------------------------------------------------------- functions

namespace ErwGliederungFunktionen {

// The change from b to a in percent: 120 and 100 give 20. A zero b gives 0, and so does a result
// that reaches 999.98 in either direction: 1200 and 100 would be 1100 and give 0.
double AenderungInProzent(double a, double b)
{
    if (b == 0)
        return 0;
    const double r = (a - b) / b * 100.0;
    return r > -999.98 && r < 999.98 ? r : 0;
}

// x / y in percent, with d as the quotient when y is 0 or the division overflows. d is scaled as
// well: 1 and 4 give 25, while a zero y with d = 1 gives 100. Results that reach 999.99 in either
// direction become 0, so d = 10 also ends as 0.
double QuotientEx(double x, double y, double d)
{
    double q = d;
    if (y != 0) {
        const double t = x / y;
        if (std::isfinite(t))
            q = t;
    }
    const double r = q * 100.0;
    return r > -999.99 && r < 999.99 ? r : 0;
}

// Moves years and months first, then cuts the day to the length of the new month, and adds the
// days last. 31 January 2023 plus one month and one day becomes 28 February and then 1 March;
// another order could give another date.
QDate DatumAddition(const QDate& datum, int relTage, int relMonate, int relJahre)
{
    // Calculated in 64 bits, so that large offsets from a formula cannot overflow before the range
    // check below.
    const int64_t jahr = int64_t(datum.year()) + relJahre + relMonate / 12;
    int64_t monat = int64_t(datum.month()) + relMonate % 12;
    int64_t j = jahr;
    // One correction is enough, because the remainder lies between -11 and 11. January 2024 minus
    // 13 months gives year 2023 and month 0, which becomes December 2022.
    if (monat > 12) {
        monat -= 12;
        ++j;
    } else if (monat < 1) {
        monat += 12;
        --j;
    }
    // Checks the year before the days are added; relTage is not covered by it.
    if (j < 1 || j > 9999)
        throw EIntOverflow(QStringLiteral("Integerüberlauf"));
    const QDate erster(int(j), int(monat), 1);
    const QDate r(erster.year(), erster.month(), std::min(datum.day(), erster.daysInMonth()));
    return r.addDays(relTage);
}

// Makes the cell functions known to lib. With a null zelle each of them returns no value, which is
// enough for an environment that only checks formulas. Otherwise the functions keep the bare
// pointer, so the cell must live as long as lib; Formula() meets this because the cell owns its
// formula.
void Registrieren(TLibrary& lib, TErwGliederungExprCalculatedDaten* zelle)
{
    using namespace FormulaArgs;
    auto tsa = std::make_unique<TTypeSetArray>();
    tsa->Add(ftsReal, QStringLiteral("Datum"));
    tsa->Add(ftsBoolean, QStringLiteral("Budgetwert"));
    tsa->Add(ftsInteger, QStringLiteral("AnzahlMonate"));
    lib.AddFunctionDescription(QStringLiteral("MonatsWert"), ftReal, 3, tsa, [zelle](TValueList& p) -> std::unique_ptr<TValue> {
        if (!zelle)
            return nullptr;
        return real(zelle->CalcMonatsWert(TDateTime(double(realArg(p, 0))), boolArg(p, 1), intArg(p, 2)));
    });
    tsa = std::make_unique<TTypeSetArray>();
    tsa->Add(ftsReal, QStringLiteral("Datum"));
    tsa->Add(ftsInteger, QStringLiteral("relTage"));
    tsa->Add(ftsInteger, QStringLiteral("relMonate"));
    tsa->Add(ftsInteger, QStringLiteral("relJahre"));
    lib.AddFunctionDescription(QStringLiteral("DatumAddition"), ftReal, 4, tsa, [zelle](TValueList& p) -> std::unique_ptr<TValue> {
        if (!zelle)
            return nullptr;
        // Only the date part goes in, so a time of day in the argument is lost and the result
        // stands for a whole day.
        const QDate d = DatumAddition(TDateTime(double(realArg(p, 0))).ToDate(), intArg(p, 1), intArg(p, 2), intArg(p, 3));
        return real(Extended(TDateTime::FromDate(d).Value()));
    });
    tsa = std::make_unique<TTypeSetArray>();
    tsa->Add(ftsReal, QStringLiteral("Basisbetrag"));
    tsa->Add(ftsReal, QStringLiteral("Betrag"));
    lib.AddFunctionDescription(QStringLiteral("AenderungInProzent"), ftReal, 2, tsa, [zelle](TValueList& p) -> std::unique_ptr<TValue> {
        if (!zelle)
            return nullptr;
        return real(AenderungInProzent(double(realArg(p, 0)), double(realArg(p, 1))));
    });
    tsa = std::make_unique<TTypeSetArray>();
    // Whole numbers are accepted next to reals. The division is done in double, so 1 and 4 give
    // 0.25 before scaling and not 0.
    tsa->Add(ftsInteger | ftsReal);
    tsa->Add(ftsInteger | ftsReal);
    tsa->Add(ftsInteger | ftsReal);
    lib.AddFunctionDescription(QStringLiteral("QuotientEx"), ftReal, 3, tsa, [zelle](TValueList& p) -> std::unique_ptr<TValue> {
        if (!zelle)
            return nullptr;
        if (p.Count() != 3)
            throw Exception(QStringLiteral("ExprEval.TLibrary.FuncSafeDivide 1"));
        return real(QuotientEx(double(realArg(p, 0)), double(realArg(p, 1)), double(realArg(p, 2))));
    });
}

} // namespace ErwGliederungFunktionen

// ---------------------------------------------------------------- cells

TErwGliederungExprCalculatedDaten::TErwGliederungExprCalculatedDaten(TErwGliederungColumnItem* column)
    : fColumn(column)
{
}

TErwGliederungExprCalculatedDaten::~TErwGliederungExprCalculatedDaten() = default;

// A cell holds no amounts of its own. It passes the request to its line, whose data all cells of
// that line share; CalcMonatsWert and RootGliederschluessel do the same.
TbetragRec* TErwGliederungExprCalculatedDaten::GetWert(int yearOffset, TWertArt art)
{
    return fColumn->Line()->ExprDaten().GetWert(yearOffset, art);
}

double TErwGliederungExprCalculatedDaten::CalcMonatsWert(TDateTime datum, bool budget, int anzahlMonate)
{
    return fColumn->Line()->ExprDaten().CalcMonatsWert(datum, budget, anzahlMonate);
}

TBaseGliederschluessel* TErwGliederungExprCalculatedDaten::RootGliederschluessel()
{
    return fColumn->Line()->ExprDaten().RootGliederschluessel();
}

// Null on a detail line, so a formula that is also used for details must cope with a missing key.
// LKonto is the counterpart and gives an account only on account lines.
TBaseGliederschluessel* TErwGliederungExprCalculatedDaten::LGliederschluessel()
{
    return fColumn->Line()->IstDetail() ? nullptr : fColumn->Line()->Gliederschluessel();
}

TBaseKonto* TErwGliederungExprCalculatedDaten::LKonto()
{
    return fColumn->Line()->Art == ezKonto ? fColumn->Line()->Konto() : nullptr;
}

QString TErwGliederungExprCalculatedDaten::LNummerierung() const { return fColumn->Line()->Nummerierung; }

// The environment in which this cell's formulas run, built on first use. It holds bare pointers to
// the manager and to the cell, so the manager must outlive it.
TFormula& TErwGliederungExprCalculatedDaten::Formula()
{
    if (!fFormula) {
        TErwGliederungMgr& m = *fColumn->Line()->Manager();
        auto f = std::make_unique<TFormula>();
        f->SetPropOnly(false);
        f->AddSimpleObject(QStringLiteral("System"), TInstance(&m.ExprAllgemeineDaten()));
        f->AddSimpleObject(QStringLiteral("Konfiguration"), TInstance(&m));
        // Variables are looked up by name through the manager when a formula needs them, not
        // fetched now. The list itself is read once: a column that becomes a variable later is
        // unknown to this fFormula.
        for (TErwGliederungColumnItem* c : m.VariableList()) {
            TErwGliederungMgr* mgr = &m;
            f->AddCalculatedObject(c->Variablenname(), TErwGliederungExprCalculatedDaten::StaticClass(),
                                   [mgr](const QString& name, TInstance& inst, TPropCache*& cache) {
                                       mgr->GetVariableInstance(name, inst, cache);
                                   });
        }
        f->AddSimpleObject(QStringLiteral("Daten"), TInstance(this));
        ErwGliederungFunktionen::Registrieren(*f, this);
        // Stored only when complete, so an exception on the way leaves no half-filled environment
        // behind.
        fFormula = std::move(f);
    }
    return *fFormula;
}

// Runs one formula text and fills the value and the printed text separately. Empty text counts as
// success and leaves an invalid value, which Summe passes over. Returns false only if the formula
// threw an exception.
bool TErwGliederungExprCalculatedDaten::evaluate(const QString& text, QVariant& result, QString& resultText)
{
    result = QVariant();
    resultText.clear();
    if (text.isEmpty())
        return true;
    try {
        TFormula& f = Formula();
        f.SetPropPathOrExpr(text);
        f.Parse();
        f.Eval();
        // Value and text are copied out before returning, because the same TFormula runs the
        // cell's other text next.
        TValue* v = f.Result();
        if (!v) {
            result = QString();
            return true;
        }
        const TFormulaType t = f.ResultType();
        if (t == ftInteger || t == ftReal) {
            // A number format is for numbers: applied to a text it would garble it.
            if (!fColumn->FormatString.isEmpty())
                v->SetFormat(fColumn->FormatString);
            const double x = v->GetAsVariant().toDouble();
            result = t == ftInteger ? QVariant(v->GetAsVariant().toLongLong()) : QVariant(x);
            // Only the text stays blank for a suppressed zero; the value remains 0, so formulas
            // that read this cell still get a number.
            if (!fColumn->NullWerteDrucken && x == 0)
                return true;
        } else {
            result = v->GetAsVariant();
        }
        resultText = v->GetAsString();
        return true;
    } catch (const std::exception& e) {
        // A broken cell is marked and logged, never a silent blank.
        result = QString();
        resultText = kFehlerText;
        qWarning("Gliederungsspalte \"%s\", Zeile \"%s\": %s", qPrintable(text), qPrintable(fColumn->Line()->Bezeichnung), e.what());
        return false;
    }
}

// Evaluates both texts of the cell once and keeps the outcome, errors included: a broken cell is
// not tried again and logs each failing text a single time. The first text fills the sum and
// detail rows of the print list, the second the heading rows.
void TErwGliederungExprCalculatedDaten::Calculate()
{
    if (fResultCached)
        return;
    // True only when the cell's own evaluation has led back to it. The exception then surfaces in
    // the evaluate() that is running at that point, which marks its cell as faulty instead of
    // recursing without end.
    if (fInBerechnung) {
        // A cell that needs its own result (through a variable or a sum) cannot be computed.
        throw Exception(QStringLiteral("Rekursion bei der berechnung der Variable ") + fColumn->Variablenname() + QStringLiteral("!"));
    }
    fInBerechnung = true;
    const bool ok1 = evaluate(fColumn->Daten(), fResult, fResultText);
    // Evaluated even if the first text failed, so that an error there does not cost the heading
    // its text.
    const bool ok2 = evaluate(fColumn->Daten2(), fResult2, fResultText2);
    fInBerechnung = false;
    fFehler = !ok1 || !ok2;
    fResultCached = true;
}

// Adds up this column over the direct sub-lines only. Deeper lines count through the result of the
// group above them, so a group whose formula gives no number contributes nothing.
double TErwGliederungExprCalculatedDaten::Summe()
{
    if (fSummeCached)
        return fSumme;
    // Set before the loop: if a sub-cell leads back here, it gets the sum reached so far instead
    // of starting an endless recursion.
    fSummeCached = true;
    fSumme = 0;
    const int index = fColumn->Sortierung();
    for (const auto& sub : fColumn->Line()->SubItems()) {
        // A sub-line that has no column at this position is passed over.
        if (index < 0 || size_t(index) >= sub->Columns().size())
            continue;
        const QVariant& r = sub->Columns()[size_t(index)]->CalcedDaten().Result();
        if (!r.isValid() || r.isNull())
            continue;
        const int t = r.typeId();
        if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double) {
            fSumme += r.toDouble();
        } else {
            bool ok = false;
            const double x = r.toString().toDouble(&ok);
            if (ok)
                fSumme += x;
        }
    }
    return fSumme;
}

// ---------------------------------------------------------------- header formulas

TFormula& TErwGliederungMgr::HeaderFormula()
{
    // One environment serves all headings of this manager. A heading belongs to no line, so it
    // knows neither "Daten" nor the column variables or cell functions.
    if (!fHeader) {
        fHeader = std::make_unique<TFormula>();
        fHeader->AddSimpleObject(QStringLiteral("System"), TInstance(&fSystem));
        fHeader->AddSimpleObject(QStringLiteral("Konfiguration"), TInstance(this));
    }
    return *fHeader;
}

// Evaluated anew on each call, so a heading that names the period follows a changed date. A
// failing formula is logged and gives the error text, so one bad heading does not stop the others.
QString TErwGliederungMgr::EvalUeberschrift(const QString& text)
{
    if (text.isEmpty())
        return QString();
    try {
        TFormula& f = HeaderFormula();
        f.SetPropPathOrExpr(text);
        f.Parse();
        f.Eval();
        return f.Result() ? f.Result()->GetAsString() : QString();
    } catch (const std::exception& e) {
        qWarning("Überschrift \"%s\": %s", qPrintable(text), e.what());
        return kFehlerText;
    }
}

// The record of the current fiscal year, read on first use and again once the year's ID differs.
// The manager owns it, and a later call may replace it, so the pointer should not be kept. Null
// without a fiscal year.
TBaseBuchungsjahr* TErwGliederungMgr::BuchungsjahrRec()
{
    if (!fBJ)
        return nullptr;
    if (!fBJRec || fBJRec->fID != fBJ->ID) {
        auto r = std::make_unique<TBuchungsjahr>();
        r->GetPB()->SetStatusFilter({4, 9});
        r->SetKeyID(fBJ->ID);
        r->GetPB()->Curr();
        // A failed read leaves null, so the next call tries again.
        fBJRec = r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }
    return fBJRec.get();
}
