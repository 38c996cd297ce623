/*
 * Provides the functions that report formulas can call: currency conversion, look-ups of banks,
 * nations and VAT numbers, translation, aggregates over related records, and small number and text
 * helpers. DeclareFunctions binds the names to lambdas that read their arguments from a TValueList
 * and return a new TValue. Records travel through formulas as integer handles that TReportObjekte
 * resolves, with 0 standing for no record. Broken preconditions raise EAssertionFailed, while
 * problems in the data or setup raise EFormulaCalcError. Some state outlives a call: the library's
 * translator, the single nation record and the check behind IstAufUVA.
 */
#include "app/printing/VeltaraLibrary.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include "app/printing/ReportObjekte.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
class TWaehrung; // the currency header names it before declaring it
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/UebersetzungMgr.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/DivUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/CTypInfo.h"

#include <cmath>
#include <limits>

namespace {

using namespace FormulaArgs;

std::unique_ptr<TValue> rInt(int32_t n) { return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), n); }
std::unique_ptr<TValue> rReal(Extended x)
{
    // Infinity and NaN are stopped here, so a real result built through this helper is always a
    // finite number.
    if (!std::isfinite(x))
        throw EInvalidOp(QStringLiteral("Ungültige Gleitkommaoperation"));
    return TValueExtended::CreateAsCopy(x);
}
std::unique_ptr<TValue> rBool(bool b) { return TValueBoolean::CreateAsCopy(b); }
std::unique_ptr<TValue> rStr(const QString& s) { return TValueString::CreateAsCopy(s); }

// Runs before the arguments are indexed, so a formula with the wrong number of them fails with the
// given message.
void pruefe(TValueList& p, int anzahl, const char* meldung)
{
    if (p.Count() != anzahl)
        throw EAssertionFailed(QString::fromUtf8(meldung));
}

// The percentage rule shared by AenderungInProzent and QuotientEx: beyond ±999.98 gives 0.
Extended prozentBegrenzt(Extended p) { return (p > -999.98L && p < 999.98L) ? p : 0; }

// The target chooses two things in umrechnen: the currency compared with the source, and whether
// the primary currency's Euro rate is applied at the end.
enum class TZielWaehrung { WEH1, WEH2, Inland, Alternativ };

// Takes amount, currency handle and rate. The amount is divided by the rate and, depending on the
// target, multiplied by the primary currency's Eurokurs. With amount 100, rate 1.25 and a primary
// Eurokurs of 2, WEH2 gives 80 and WEH1 gives 160.
std::unique_ptr<TValue> umrechnen(TValueList& p, TZielWaehrung ziel)
{
    pruefe(p, 3, "ListenDaten.TVeltaraLibrary.ParamCracking 1");
    const Extended betrag = realArg(p, 0);
    const QString fn = QStringLiteral("ListenDaten.TVeltaraLibrary.ParamCracking 1");
    TWaehrung* w = TReportObjekte::Als<TWaehrung>(intArg(p, 1), fn);
    // Only handle 0 may mean "no currency"; another number that yields no currency is an error,
    // not an unconverted amount.
    if (intArg(p, 1) != 0 && !w)
        throw EAssertionFailed(fn);
    // Without a currency the amount comes back unchanged and unrounded, and no open client is
    // needed.
    if (!w)
        return rReal(betrag);
    if (!mandantInland)
        throw EFormulaCalcError(QStringLiteral("Keine Währungsumrechnung ohne geöffneten Mandanten"), TPosInfo());
    Extended kurs = realArg(p, 2);
    // A rate of 0 asks for the record's own rate. A rate quoted per hundred is brought down to one
    // unit, so an Ankaufskurs of 250 becomes 2.5.
    if (kurs == 0) {
        kurs = w->fEU_Waehrung ? w->fEurokurs : w->fAnkaufskurs;
        if (!w->fEU_Waehrung && w->LFaktor_Nr() == wfHundert)
            kurs /= 100;
    }
    const TWaehrungDaten* zielW = nullptr;
    switch (ziel) {
    case TZielWaehrung::WEH1: zielW = mandantInland->Waehrung_Primaer(); break;
    case TZielWaehrung::WEH2: zielW = mandantInland->Waehrung_Sekundaer(); break;
    case TZielWaehrung::Inland: zielW = mandantInland->Waehrung_Inland(); break;
    case TZielWaehrung::Alternativ: zielW = mandantInland->Waehrung_Alternativ(); break;
    }
    // Source and target are the same currency. This comes before the rate check, so such an amount
    // needs no rate at all.
    if (zielW && zielW->ID == w->fID)
        return rReal(betrag);
    // For an EU currency the record's Eurokurs replaces even a rate passed by the formula.
    if (w->fEU_Waehrung)
        kurs = w->fEurokurs;
    // A currency without a rate would divide by zero and print nonsense amounts.
    if (kurs == 0)
        throw EFormulaCalcError(
            QStringLiteral("Die Währung %1 hat keinen Kurs; der Betrag kann nicht umgerechnet werden.")
                .arg(w->LBezeichnung()),
            TPosInfo());
    // Without a primary currency the factor is 1 and the multiplications below change nothing.
    const Extended primaerEuro = mandantInland->Waehrung_Primaer() ? mandantInland->Waehrung_Primaer()->Eurokurs : 1;
    Extended x = betrag / kurs;
    // Inland and Alternativ are mirror images: exactly one of them takes the factor, depending on
    // Prim_Sek_tauschen. With 80 after the division and a factor of 2, Inland gives 160 and
    // Alternativ 80; when swapped, Inland gives 80 and Alternativ 160.
    switch (ziel) {
    case TZielWaehrung::WEH1: x *= primaerEuro; break;
    case TZielWaehrung::WEH2: break;
    case TZielWaehrung::Inland:
        if (!mandantInland->Prim_Sek_tauschen())
            x *= primaerEuro;
        break;
    case TZielWaehrung::Alternativ:
        if (mandantInland->Prim_Sek_tauschen())
            x *= primaerEuro;
        break;
    }
    // The negated comparison also catches NaN, which x >= 9.0e14 would let through. The cast to
    // int64_t below needs a finite, bounded value.
    if (!(std::fabs(x) < 9.0e14L))
        throw EOverflow(QStringLiteral("Gleitkommaüberlauf"));
    // Rounds in two steps: first to the smallest unit of Currency, then to two decimals through
    // RoundExtC.
    const Currency c = RoundExtC(Currency::FromRaw(int64_t(std::nearbyintl(x * Currency::Scale))), 2);
    return rReal(Extended(c.Raw()) / Currency::Scale);
}

// Names and, for the formula editor's help, the long descriptions of the parameters (UTF-8).
void funktion(TLibrary* lib, const char* name, TFormulaType ergebnis, std::initializer_list<TFormulaTypes> typen,
              std::initializer_list<const char*> namen, TCalculateEvent fn, std::initializer_list<const char*> beschreibungen = {})
{
    auto tsa = std::make_unique<TTypeSetArray>();
    auto n = namen.begin();
    auto b = beschreibungen.begin();
    // The types decide how many parameters there are. Names and descriptions may be shorter lists
    // or missing; the parameters left over get empty strings, as with BetragWEH1.
    for (TFormulaTypes t : typen) {
        tsa->Add(t, n != namen.end() ? QString::fromUtf8(*n++) : QString(),
                 b != beschreibungen.end() ? QString::fromUtf8(*b++) : QString());
    }
    lib->AddFunctionDescription(QString::fromUtf8(name), ergebnis, int(typen.size()), tsa, std::move(fn));
}

// The record behind a handle; none for 0; another object is a violated precondition.
TRecord* datensatz(TValueList& p, int i, const QString& fn)
{
    const TInstance inst = TReportObjekte::Aufloesen(intArg(p, i), fn);
    if (!inst)
        return nullptr;
    // The cast rejects registered objects that are not records, so callers can use the result as a
    // TRecord without a further check.
    auto* rec = dynamic_cast<TRecord*>(inst.AsObject());
    if (!rec)
        throw EAssertionFailed(fn);
    return rec;
}

// Evaluates an expression for each row of a related record and condenses the results. The
// arguments are record handle, property leading to the related record, operation and expression.
// For rows giving "4", "" and "6", SUM is 10, COUNT is 2, and AVG is 10 / 3, about 3.33.
std::unique_ptr<TValue> aggregat(TValueList& p, bool alsText)
{
    pruefe(p, 4, "Assertion fehlgeschlagen");
    const QString fn = QStringLiteral("Assertion fehlgeschlagen");
    // The common answer when there is nothing to aggregate: no record, an unknown property, one
    // that holds no record, or an unknown operation.
    std::unique_ptr<TValue> leer = alsText ? rStr(QString()) : rReal(0);
    TRecord* rec = datensatz(p, 0, fn);
    if (!rec)
        return leer;
    const QString prop = strArg(p, 1);
    const TPropInfo* pi = TypInfoProxy::GetPropInfo(rec->ClassType(), prop);
    // Only class-typed properties may go on to GetObjProp, which fetches an object.
    if (!pi || !pi->PropType || pi->PropType->Kind != tkClass)
        return leer;
    auto* rel = dynamic_cast<TRecord*>(GetObjProp(TInstance(rec), pi).AsObject());
    if (!rel)
        return leer;

    TFormula f;
    // Fetched at every evaluation: a simple object's properties would be read once at parse time.
    f.AddCalculatedObject(QStringLiteral("rec"), rel->ClassType(),
                          [rel](const QString&, TInstance& inst, TPropCache*&) { inst = TInstance(rel); });
    // The expression reaches the current row under the name "rec".
    f.SetPropPathOrExpr(strArg(p, 3));
    f.Parse();
    // The type is known once the expression is parsed, and it decides for all rows whether MIN and
    // MAX compare numbers or texts.
    const TFormulaType typ = f.ResultType();
    const bool numerisch = typ == ftInteger || typ == ftReal;
    Extended maxN = -std::numeric_limits<Extended>::max(), minN = std::numeric_limits<Extended>::max();
    QString maxS, minS;
    // Flags are needed for texts because an empty string is a valid minimum and cannot also mean
    // "not set yet".
    bool maxSGesetzt = false, minSGesetzt = false;
    QString text;
    Extended summe = 0;
    int32_t nichtLeer = 0, saetze = 0;
    // There is no call to First: the walk starts where the related record stands and leaves it at
    // the first status other than 0.
    while (rel->pb()->status() == 0) {
        f.Eval();
        TValue* v = f.Result();
        const QString s = v ? v->GetAsString() : QString();
        // The separator depends on the row count, not on the text so far, so an empty first row
        // still gets its own line in CONCAT.
        if (saetze > 0)
            text += QStringLiteral("\r\n");
        text += s;
        if (numerisch) {
            // Works on a copy, so the formula keeps its own result. The temporary value lives
            // until the end of the statement, long enough for GetValue.
            const Extended x = static_cast<TValueFloat*>(MakeCanonicalValue(v->CreateCopy()).get())->GetValue();
            maxN = std::max(maxN, x);
            minN = std::min(minN, x);
        } else {
            // Texts compare by character code, so "10" comes before "9" when the expression yields
            // strings.
            if (!maxSGesetzt || maxS < s) {
                maxS = s;
                maxSGesetzt = true;
            }
            if (!minSGesetzt || minS > s) {
                minS = s;
                minSGesetzt = true;
            }
        }
        // COUNT leaves out empty results, while AVG divides by all rows, including the empty ones.
        if (!s.isEmpty())
            ++nichtLeer;
        ++saetze;
        Extended zahl = 0;
        // The sum is taken from the text form, so a text expression can be summed too; text that
        // does not parse as a number adds nothing.
        if (TryStrToFloat(CleanFloat(s.trimmed()), zahl))
            summe += zahl;
        rel->pb()->Next();
    }
    const QString op = strArg(p, 2).toUpper();
    // Each operation supplies a number and a text, and the calling function decides which is
    // returned. Aggregat therefore answers 0 for CONCAT and for MIN or MAX over texts.
    auto ergebnis = [&](Extended x, const QString& s) { return alsText ? rStr(s) : rReal(x); };
    auto zahlText = [](Extended x) { return FloatToStrNumber(x, 2); };
    if (op == QLatin1String("MIN"))
        return numerisch ? ergebnis(minN, zahlText(minN)) : ergebnis(0, minS);
    if (op == QLatin1String("MAX"))
        return numerisch ? ergebnis(maxN, zahlText(maxN)) : ergebnis(0, maxS);
    if (op == QLatin1String("SUM"))
        return ergebnis(summe, zahlText(summe));
    if (op == QLatin1String("AVG")) {
        // No records: the average of nothing is 0 rather than a division by zero.
        const Extended avg = saetze ? summe / saetze : 0;
        return ergebnis(avg, zahlText(avg));
    }
    if (op == QLatin1String("COUNT"))
        return ergebnis(nichtLeer, QString::number(nichtLeer));
    if (op == QLatin1String("CONCAT"))
        return ergebnis(0, text);
    return leer;
}

// The one nation record of the look-up, kept for the program's life, so that a formula can go on
// using the object it was handed.
TBaseNation* sucheNation(const QString& code, bool vorbildadresse)
{
    // All look-ups share this object, so a handle from an earlier SucheNation call shows whatever
    // nation was read last.
    static TBaseNation* nation = nullptr;
    if (!nation)
        nation = new TBaseNation();
    // The member pointer selects the key to search by, so both look-ups share the same read and
    // the same test for status 0.
    auto lesen = [](void (TBaseNation::*setKey)(const QString&), const QString& key) {
        (nation->*setKey)(key);
        nation->GetPB()->SetStatusFilter({4, 9});
        nation->GetPB()->Curr();
        return nation->GetPB()->status() == 0;
    };
    // The template address counts only when the code is empty; with a code given, the flag has no
    // effect.
    if (vorbildadresse && code.isEmpty()) {
        TBaseNation* vorbild = mandantVorbild ? mandantVorbild->AdresseNation() : nullptr;
        if (!vorbild || vorbild->fID == 0)
            return nullptr;
        // The nation is read into the shared record by its ID instead of handing out the
        // template's own object.
        nation->SetKeyID(vorbild->fID);
        nation->GetPB()->SetStatusFilter({4, 9});
        nation->GetPB()->Curr();
        return nation->GetPB()->status() == 0 ? nation : nullptr;
    }
    // The nation code is tried first and the ISO code only if that finds nothing, so a text
    // matching both resolves as a nation code.
    if (lesen(&TBaseNation::SetKeyAlle_Nationen, code) || lesen(&TBaseNation::SetKeyISOCode, code))
        return nation;
    return nullptr;
}

} // namespace

TVeltaraLibrary::TVeltaraLibrary() = default;
TVeltaraLibrary::~TVeltaraLibrary() = default;

// Creates the translator on first use. Callers go through this method because FUebersetzer is null
// until then; clearing the cache also creates it.
TUebersetzungMgr& TVeltaraLibrary::Uebersetzer()
{
    if (!FUebersetzer)
        FUebersetzer = std::make_unique<TUebersetzungMgr>();
    return *FUebersetzer;
}

void TVeltaraLibrary::ClearUebersetzungCache() { Uebersetzer().ClearUebersetzungCache(); }

// Searches by SWIFT code when the bank has one, otherwise by bank number, and writes the code
// found into the record.
void TVeltaraLibrary::SucheBankCodeEx(TBank* bank)
{
    const QString bic = bank->LSwiftcode();
    const TKontoverbindung art = bic.isEmpty() ? kvBlz : kvSwift;
    bool neu = false;
    const int32_t code = TBank::SucheBankCodeEx(art, bank->LNation_Code(), bank->LBlz(), bank->LPlz(), bank->LOrt(),
                                                bic, bank->fCode, neu);
    // Nothing was found, so the record stays as it is.
    if (code == -1)
        return;
    bank->fCode = code;
    // For a code reported as new, the values already in the record are kept; otherwise they are
    // reloaded under the code just set.
    if (!neu)
        bank->Reload(bank->GetTable() ? 5 : 0);
}

void TVeltaraLibrary::DeclareFunctions()
{
    const TFormulaTypes I = ftsInteger, R = ftsReal, B = ftsBoolean, S = ftsString;
    // The four conversions take amount, currency handle and rate, and differ only in the target. A
    // rate of 0 uses the one stored with the currency.
    funktion(this, "BetragWEH1", ftReal, {R, I, R}, {}, [](TValueList& p) { return umrechnen(p, TZielWaehrung::WEH1); });
    funktion(this, "BetragWEH2", ftReal, {R, I, R}, {}, [](TValueList& p) { return umrechnen(p, TZielWaehrung::WEH2); });
    funktion(this, "BetragInland", ftReal, {R, I, R}, {}, [](TValueList& p) { return umrechnen(p, TZielWaehrung::Inland); });
    funktion(this, "BetragAlternativ", ftReal, {R, I, R}, {},
             [](TValueList& p) { return umrechnen(p, TZielWaehrung::Alternativ); });
    // Sets a field by name and answers whether there was a record to set it in. The value may have
    // any type and goes to Assign as it is. An unknown field raises an error instead of returning
    // false, so a misspelt name shows up.
    funktion(this, "SetzeDatensatzfeld", ftBoolean, {I, S, AllTypes}, {}, [](TValueList& p) {
        pruefe(p, 3, "Assertion fehlgeschlagen");
        TRecord* rec = datensatz(p, 0, QStringLiteral("Assertion fehlgeschlagen"));
        if (!rec)
            return rBool(false);
        std::unique_ptr<TValue> feld = rec->CreateValueOfField(strArg(p, 1));
        if (!feld)
            throw EFormulaCalcError(QStringLiteral("Das Feld %1 gibt es nicht.").arg(strArg(p, 1)), TPosInfo());
        feld->Assign(p[2]);
        return rBool(true);
    });
    funktion(this, "SucheBankCode", ftInteger, {I, S, S, S, S, S}, {}, [](TValueList& p) {
        bool neu = false;
        const int32_t art = intArg(p, 0);
        // The number comes straight from the formula, so its range is checked before it is cast to
        // the enumeration.
        if (art < kvBlz || art > kvCode)
            throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
        return rInt(TBank::SucheBankCodeEx(TKontoverbindung(art), strArg(p, 1).trimmed(), strArg(p, 2).trimmed(),
                                           strArg(p, 3).trimmed(), strArg(p, 4).trimmed(),
                                           strArg(p, 5).trimmed().toUpper(), -1, neu));
    });
    funktion(this, "SucheUIDNR", ftInteger, {I, I, I, S}, {"Adresse", "Kunde", "Lieferant", "UIDNR"},
             [](TValueList& p) {
                 pruefe(p, 4, "ExprEval.TLibrary.SucheUIDNR 1");
                 const QString fn = QStringLiteral("ExprEval.TLibrary.SucheUIDNR 1");
                 auto* adr = TReportObjekte::Als<TBaseAdresse>(intArg(p, 0), fn);
                 auto* kunde = TReportObjekte::Als<TBaseKunde>(intArg(p, 1), fn);
                 auto* lief = TReportObjekte::Als<TBaseLieferant>(intArg(p, 2), fn);
                 auto u = TAdresseUIDNR::CreateUIDNRByNation(adr, kunde, lief, strArg(p, 3).trimmed());
                 // Formulas get the ID of the VAT number record, or 0 when none fits.
                 return rInt(u ? u->fID : 0);
             });
    funktion(this, "SucheNation", ftInteger, {S, B, B}, {"Nation_Code", "Vorbildadresse", "ErgebnisAlsID"},
             [](TValueList& p) {
                 pruefe(p, 3, "Assertion fehlgeschlagen");
                 TBaseNation* n = sucheNation(strArg(p, 0), boolArg(p, 1));
                 if (!n)
                     return rInt(0);
                 // With the third argument true the result is the nation's ID, otherwise a handle
                 // that other functions can resolve to the record. The two numbers are not
                 // interchangeable.
                 return rInt(boolArg(p, 2) ? n->fID : TReportObjekte::Anmelden(TInstance(n)));
             },
             {"ISO-Code oder Code der Nation", "Nation der Vorbildadresse berücksichtigen",
              "Rüchgabewert der funktion als ID oder Nation-Objekt"});
    // The lambda holds this, so the library must outlive the functions declared here. The formula
    // passes the text before the language, but Uebersetzen takes the language first.
    funktion(this, "U", ftString, {B, S, S}, {"richText", "text", "Sprache"}, [this](TValueList& p) {
        pruefe(p, 3, "ListenDaten.TVeltaraLibrary.FuncUebersetzen 1");
        return rStr(Uebersetzer().Uebersetzen(boolArg(p, 0), strArg(p, 2), strArg(p, 1)));
    }, {"ist RichtText(RTF)", "zu Übersetzender Text", "Sprache des Empfängers"});
    AddSimpleFunction(QStringLiteral("BelegAnzeigeURL"), ftString, 1, S, [](TValueList& p) {
        pruefe(p, 1, "ExprEval.TLibrary.FuncCreateBelegAnzeigeURL 1");
        return rStr(IGenericBelegArchivInfo::BelegAnzeigeURLByBarcode(strArg(p, 0)));
    });
    funktion(this, "Rechnungstext", ftString, {S, I, I}, {"Sprache", "Formular_Code", "Art"},
             [](TValueList&) { return rStr(QString()); });
    funktion(this, "Gutschrifttext", ftString, {S, I, I}, {"Sprache", "Formular_Code", "Art"}, [](TValueList&) {
        QString t; // the invoice text, which is empty
        t.replace(QStringLiteral("RECHNUNG"), QStringLiteral("GUTSCHRIFT"));
        t.replace(QStringLiteral("Rechnung"), QStringLiteral("Gutschrift"));
        return rStr(t);
    });
    funktion(this, "AenderungInProzent", ftReal, {R, R}, {"Betrag", "Basisbetrag"}, [](TValueList& p) {
        pruefe(p, 2, "ExprEval.TLibrary.FuncProzentAenderung 2");
        const Extended betrag = realArg(p, 0), basis = realArg(p, 1);
        // A base of 0 gives 0 instead of a division by zero. Otherwise 150 against 100 gives 50,
        // while 1200 against 100 would be 1100 and is cut to 0 by the limit.
        if (basis == 0)
            return rReal(0);
        return rReal(prozentBegrenzt((betrag - basis) / basis * 100));
    });
    funktion(this, "AggregatText", ftString, {I, S, S, S}, {"Datensatz", "Property", "Operation", "Funktion"},
             [](TValueList& p) { return aggregat(p, true); });
    funktion(this, "Aggregat", ftReal, {I, S, S, S}, {"Datensatz", "Property", "Operation", "Funktion"},
             [](TValueList& p) { return aggregat(p, false); });
    funktion(this, "QuotientEx", ftReal, {I | R, I | R, I | R}, {}, [](TValueList& p) {
        pruefe(p, 3, "ExprEval.TLibrary.FuncQuotientEx 2");
        // The quotient becomes a percentage: 0.25 gives 25, while 10 would give 1000 and falls to
        // 0 under the limit.
        const Extended q = SafeDivision(realArg(p, 0), realArg(p, 1), realArg(p, 2));
        return rReal(prozentBegrenzt(q * 100));
    });
    funktion(this, "FuehrendeNullenEntfernen", ftString, {S}, {}, [](TValueList& p) {
        pruefe(p, 1, "ListenDaten.TVeltaraLibrary.FuncDeleteLeadingZeros 1");
        QString s = strArg(p, 0);
        qsizetype i = 0;
        // "007" becomes "7". A text made up only of zeros becomes empty; no last zero is kept.
        while (i < s.size() && s[i] == QLatin1Char('0'))
            ++i;
        return rStr(s.mid(i));
    });
    AddSimpleFunction(QStringLiteral("KtoNrBereinigen"), ftString, 1, S,
                      [](TValueList& p) { return rStr(BankkontoBereinigen(beKontonummer, strArg(p, 0))); });
    AddSimpleFunction(QStringLiteral("IstAufUVA"), ftBoolean, 1, I, [](TValueList& p) -> std::unique_ptr<TValue> {
        const QString fn = QStringLiteral("IstAufUVA");
        TRecord* bew = datensatz(p, 0, fn);
        if (!bew)
            return rBool(false);
        std::unique_ptr<TValue> hausf = bew->CreateValueOfField(QStringLiteral("Mwst_Hausf_ID"));
        // A movement without a Mwst_Hausf_ID answers false before the check is needed, so such
        // rows work even when none is set.
        if (!hausf || hausf->GetAsString() == QLatin1String("0") || hausf->GetAsString().isEmpty())
            return rBool(false);
        // The check itself is supplied through IstAufUVAPruefung. Calling an empty std::function
        // would throw a bare standard exception, so a readable message is raised first.
        if (!IstAufUVAPruefung())
            throw EFormulaCalcError(
                QStringLiteral("IstAufUVA: die UVA-Probeberechnung ist noch nicht verfügbar."), TPosInfo());
        return rBool(IstAufUVAPruefung()(*bew));
    });
}

// Returns a reference so that the caller can assign the check. The function-local static is built
// on the first call, so it exists whenever the assignment happens.
std::function<bool(TRecord& bewegung)>& IstAufUVAPruefung()
{
    static std::function<bool(TRecord&)> pruefung;
    return pruefung;
}

// Gives code outside this file access to the local helper funktion; parameters declared this way
// have names but no descriptions.
void FunktionDeklarieren(TLibrary* lib, const char* name, TFormulaType ergebnis, std::initializer_list<TFormulaTypes> typen,
                         std::initializer_list<const char*> namen, TCalculateEvent fn)
{
    funktion(lib, name, ergebnis, typen, namen, std::move(fn));
}
