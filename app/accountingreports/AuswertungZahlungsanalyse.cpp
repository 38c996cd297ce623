/*
 * Feeds the report of a payment analysis from the computation in the slot behind
 * AktZahlungsanalyse. Four pipelines are bound to it: the options as a single row, the accounts,
 * the runs of the current account and the open items of the current run. The last two copy
 * nothing; they find their rows through the position of the pipeline above them. The bindings look
 * the computation up again on each read, so the slot must stay filled for as long as the report
 * reads data. The report functions sum runs directly from the same computation, independently of
 * where the pipelines stand.
 */
#include "app/accountingreports/AuswertungZahlungsanalyse.h"

#include "app/accountingreports/AuswertungPipelines.h"

#include "app/balancecache/lists/Zahlungsanalyse.h"
#include "app/printing/VeltaraLibrary.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/Formula.h"

#include <QtCore/QDate>

#include <algorithm>

namespace Auswertung {

namespace {

using namespace FormulaArgs;

// The position in the array is the number handed to LBetragMahnsperre, so entries must not be
// reordered or closed up. The null at position 5 gets no field, and both loops over the array pass
// over it.
const char* const kSperren[] = {"Allg", "Rechtsanwalt", "Inkassobuero", "Ausgleich", "Konkurs", nullptr, "Nachnahmesendung"};

// Values up to one day after NullDateTime count as no date and print as empty text.
QString datum(TDateTime d) { return d.Value() <= NullDateTime + 1.0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

QStringList kontoFelder()
{
    // The names offered here must be answered by kontoFeld, otherwise the column stays empty. With
    // the loops below there are 31 fields: 16 fixed ones, 9 for the dunning levels and 6 for the
    // dunning blocks.
    QStringList f = {QStringLiteral("Konto_ID"),   QStringLiteral("Ktonr"),      QStringLiteral("Bezeichnung"),
                     QStringLiteral("KontoArt"),   QStringLiteral("Anzahl_OP"),  QStringLiteral("Betrag"),
                     QStringLiteral("Skonto"),     QStringLiteral("SkontoDiff"), QStringLiteral("Zahlung"),
                     QStringLiteral("Verlust"),    QStringLiteral("VerlustAbFaelligkeit"), QStringLiteral("MinZahltage"),
                     QStringLiteral("MaxZahltage"), QStringLiteral("Durchschnitt_Zahltage"), QStringLiteral("GruppenCode"),
                     QStringLiteral("GruppenBezeichnung")};
    for (int i = 1; i <= 9; ++i)
        f << QStringLiteral("BetragMahnstufe_%1").arg(i);
    for (const char* s : kSperren)
        if (s)
            f << QStringLiteral("BetragMahnsperre_") + QString::fromLatin1(s);
    return f;
}
// Names of the run fields; the binding of "SummenListe" answers them one by one, so a new name
// needs a branch there as well.
const QStringList kSummenFelder = {QStringLiteral("RelTage"), QStringLiteral("Datum"),      QStringLiteral("VonBis_Text"), QStringLiteral("Anzahl_OP"),
                                   QStringLiteral("Betrag"),  QStringLiteral("Skonto"),     QStringLiteral("SkontoDiff"),  QStringLiteral("Zahlung"),
                                   QStringLiteral("Verlust"), QStringLiteral("VerlustAbFaelligkeit"), QStringLiteral("Waehrung")};
const QStringList kOPFelder = {QStringLiteral("OP_Nummer"), QStringLiteral("OP_Datum"),   QStringLiteral("Datum"),   QStringLiteral("Betrag"),
                               QStringLiteral("Skonto"),    QStringLiteral("SkontoDiff"), QStringLiteral("Zahlung"), QStringLiteral("FaelligkeitsArt"),
                               QStringLiteral("Zahltage"),  QStringLiteral("ZahltageAbFaelligkeit"), QStringLiteral("Verlust"),
                               QStringLiteral("VerlustAbFaelligkeit")};
const QStringList kStatischFelder = {QStringLiteral("BasisDatum"),  QStringLiteral("SummeUeberTage"), QStringLiteral("MaxDarueber"),
                                     QStringLiteral("MaxDarunter"), QStringLiteral("FuerKunden"),     QStringLiteral("NachKonten"),
                                     QStringLiteral("Zahlungsanalyse"), QStringLiteral("OPStichtag"), QStringLiteral("Prozent"),
                                     QStringLiteral("MaxAnzahlOPs"), QStringLiteral("InTagen1"),      QStringLiteral("InTagen2"),
                                     QStringLiteral("InTagen3"),    QStringLiteral("FaelligkeitsArt_Kunden"),
                                     QStringLiteral("FaelligkeitsArt_Lieferanten"), QStringLiteral("NurVerlustAbFaelligkeit"),
                                     QStringLiteral("BelegArchivAktiv"), QStringLiteral("BelegArchivExterneUIDStattBelegnummerDrucken"),
                                     QStringLiteral("BelegArchivPDFMitLinks")};

// The published loss: the one from the due date when the analysis asks for it.
bool nurAbFaelligkeit() { return AktZahlungsanalyse() && AktZahlungsanalyse()->NurVerlustAbFaelligkeit; }

// Field names are compared without regard to case, so a form may write "betrag" for "Betrag".
bool ist(const QString& feld, const QString& name) { return feld.compare(name, Qt::CaseInsensitive) == 0; }

// Null while no computation is set. The pointer leads into the computation's own list and must not
// be kept beyond it.
const std::vector<TZahlungsanalyseKonto>* konten()
{
    const TZahlungsanalyseStatic* z = AktZahlungsanalyse();
    return z ? &z->KontoListe() : nullptr;
}

// Finds the value by comparing names one after the other; a name that matches nothing gives an
// invalid QVariant. Amounts leave as double, since the report takes plain numbers.
QVariant kontoFeld(const TZahlungsanalyseKonto& k, const QString& feld)
{
    if (ist(feld, QStringLiteral("SkontoDiff")))
        return k.SkontoDiff.ToDouble();
    // This field follows the option NurVerlustAbFaelligkeit, so a form can print "Verlust" in both
    // cases. "VerlustAbFaelligkeit" below gives the loss from the due date whatever the option
    // says.
    if (ist(feld, QStringLiteral("Verlust")))
        return (nurAbFaelligkeit() ? k.VerlustAbFaelligkeit : k.Verlust).ToDouble();
    if (ist(feld, QStringLiteral("VerlustAbFaelligkeit")))
        return k.VerlustAbFaelligkeit.ToDouble();
    if (ist(feld, QStringLiteral("MinZahltage")))
        return k.MinZahltage;
    if (ist(feld, QStringLiteral("MaxZahltage")))
        return k.MaxZahltage;
    if (ist(feld, QStringLiteral("Durchschnitt_Zahltage")))
        return k.Durchschnitt_Zahltage;
    if (ist(feld, QStringLiteral("Konto_ID")))
        return k.Konto_ID;
    if (ist(feld, QStringLiteral("Ktonr")) || ist(feld, QStringLiteral("Bezeichnung"))) {
        // The analysis entry holds just the account's ID, so number and name are read from the
        // account record at each request. If the record can't be read, the field is empty text and
        // the row still prints.
        TKonto konto;
        if (!OPLiesID(konto, k.Konto_ID))
            return QString();
        return ist(feld, QStringLiteral("Ktonr")) ? konto.LKtonr().trimmed() : konto.LKurztext().trimmed();
    }
    if (ist(feld, QStringLiteral("KontoArt")))
        return k.KontoArt;
    if (ist(feld, QStringLiteral("GruppenCode")))
        return k.GruppenCode;
    if (ist(feld, QStringLiteral("GruppenBezeichnung")))
        return k.GruppenBezeichnung;
    if (ist(feld, QStringLiteral("Anzahl_OP")))
        return k.Anzahl_OP;
    if (ist(feld, QStringLiteral("Betrag")))
        return k.Betrag.ToDouble();
    if (ist(feld, QStringLiteral("Skonto")))
        return k.Skonto.ToDouble();
    if (ist(feld, QStringLiteral("Zahlung")))
        return k.Zahlung.ToDouble();
    // Builds the same names as kontoFelder: "BetragMahnstufe_3" leads to LBetragMahnstufe(3). The
    // levels count from 1.
    for (int i = 1; i <= 9; ++i)
        if (ist(feld, QStringLiteral("BetragMahnstufe_%1").arg(i)))
            return k.LBetragMahnstufe(i).ToDouble();
    // Here the index counts from 0 and is the number of the block itself:
    // "BetragMahnsperre_Ausgleich" asks for LBetragMahnsperre(3).
    for (int s = 0; s < int(std::size(kSperren)); ++s)
        if (kSperren[s] && ist(feld, QStringLiteral("BetragMahnsperre_") + QString::fromLatin1(kSperren[s])))
            return k.LBetragMahnsperre(s).ToDouble();
    return {};
}

// The amounts (or discounts) of an entry's runs between two days, as a report number.
std::unique_ptr<TValue> betragVonBis(const TZahlungsanalyseKonto* k, int32_t von, int32_t bis, bool skonto)
{
    // The days may come in either order and both bounds belong to the range: 30 and 1 sum the runs
    // with RelTage from 1 to 30. A run is taken whole or not at all, according to its RelTage.
    if (von > bis)
        std::swap(von, bis);
    // Summed as Currency, so that no rounding of binary fractions builds up over the runs. Without
    // an account the sum stays 0, which the callers use for account or analysis 0.
    Currency s;
    if (k)
        for (const TZahlungsanalyseItem& i : k->SummenListe)
            if (i.RelTage >= von && i.RelTage <= bis)
                s += skonto ? i.Skonto : i.Betrag;
    // The raw integer is divided by its scale in Extended, which avoids a detour through double.
    return TValueExtended::CreateAsCopy(Extended(s.Raw()) / Currency::Scale);
}

// The current row of a pipeline, -1 when it stands on none.
int zeile(const TDataPipeline* p) { return p && !p->Eof() ? p->Bookmark() : -1; }

} // namespace

const TZahlungsanalyseStatic*& AktZahlungsanalyse()
{
    // One slot for the whole process, returned by reference so that the printing code can set and
    // clear it. It points to a const object and owns nothing.
    static const TZahlungsanalyseStatic* z = nullptr;
    return z;
}

void ZahlungsanalysePipelines(TPipelineMgr& m, bool anlegen)
{
    // The lambda passes `anlegen` on for all four names. A pipeline may come back null, therefore
    // each binding below is guarded on its own and a form can do without some of them.
    const auto pipeline = [&](const QString& name) { return ListenPipeline<TObjectPipeline>(m, name, anlegen); };
    TObjectPipeline* statisch = pipeline(QStringLiteral("Statisch"));
    TObjectPipeline* kontoListe = pipeline(QStringLiteral("KontoListe"));
    TObjectPipeline* summen = pipeline(QStringLiteral("SummenListe"));
    TObjectPipeline* ops = pipeline(QStringLiteral("OPListe"));
    // One row while a computation is set, none otherwise. The callbacks capture nothing and ask
    // the slot themselves, so they follow whichever computation is in it when the form reads.
    if (statisch)
        statisch->Bind(kStatischFelder, [] { return AktZahlungsanalyse() ? 1 : 0; }, [](int, const QString& feld) -> QVariant {
            const TZahlungsanalyseStatic* z = AktZahlungsanalyse();
            if (!z)
                return {};
            if (ist(feld, QStringLiteral("BasisDatum")))
                return datum(z->BasisDatum);
            if (ist(feld, QStringLiteral("SummeUeberTage")))
                return z->SummeUeberTage;
            if (ist(feld, QStringLiteral("MaxDarueber")))
                return z->MaxDarueber;
            if (ist(feld, QStringLiteral("MaxDarunter")))
                return z->MaxDarunter;
            if (ist(feld, QStringLiteral("FuerKunden")))
                return z->FuerKunden;
            if (ist(feld, QStringLiteral("NachKonten")))
                return z->NachKonten;
            // Enumerations leave as int, since the form compares them with numbers.
            if (ist(feld, QStringLiteral("Zahlungsanalyse")))
                return int(z->Zahlungsanalyse);
            if (ist(feld, QStringLiteral("OPStichtag")))
                return datum(z->OPStichtag);
            if (ist(feld, QStringLiteral("Prozent")))
                return z->Prozent;
            if (ist(feld, QStringLiteral("MaxAnzahlOPs")))
                return z->MaxAnzahlOPs;
            if (ist(feld, QStringLiteral("InTagen1")))
                return z->InTagen1;
            if (ist(feld, QStringLiteral("InTagen2")))
                return z->InTagen2;
            if (ist(feld, QStringLiteral("InTagen3")))
                return z->InTagen3;
            if (ist(feld, QStringLiteral("FaelligkeitsArt_Kunden")))
                return z->FaelligkeitsArt_Kunden();
            if (ist(feld, QStringLiteral("FaelligkeitsArt_Lieferanten")))
                return z->FaelligkeitsArt_Lieferanten();
            if (ist(feld, QStringLiteral("NurVerlustAbFaelligkeit")))
                return z->NurVerlustAbFaelligkeit;
            if (ist(feld, QStringLiteral("BelegArchivAktiv")))
                return z->BelegArchivAktiv;
            if (ist(feld, QStringLiteral("BelegArchivExterneUIDStattBelegnummerDrucken")))
                return z->BelegArchivExterneUIDStattBelegnummerDrucken;
            if (ist(feld, QStringLiteral("BelegArchivPDFMitLinks")))
                return z->BelegArchivPDFMitLinks;
            return {};
        });
    // Row i of the pipeline is entry i of KontoListe, counted from 0. The report functions below
    // count the same list from 1.
    if (kontoListe)
        kontoListe->Bind(kontoFelder(), [] { return konten() ? int(konten()->size()) : 0; }, [](int i, const QString& feld) -> QVariant {
            const auto* l = konten();
            // The range is checked again at each read, because the list is fetched anew and may be
            // gone or shorter than when the rows were counted.
            return l && i >= 0 && i < int(l->size()) ? kontoFeld((*l)[size_t(i)], feld) : QVariant();
        });
    // The runs of the current account, the items of the current run: asked anew whenever the
    // master has moved on.
    const auto aktKonto = [kontoListe]() -> const TZahlungsanalyseKonto* {
        // `kontoListe` is captured by value since the lambda lives on in the bindings after this
        // function has returned. If that pipeline is null or stands at its end, zeile gives -1 and
        // there is no current account.
        const auto* l = konten();
        const int i = zeile(kontoListe);
        return l && i >= 0 && i < int(l->size()) ? &(*l)[size_t(i)] : nullptr;
    };
    if (summen) {
        summen->SetProp(QStringLiteral("SkipWhenNoRecords"), true);
        // The number of rows depends on where "KontoListe" stands: with an account of three runs
        // it is 3, and after a step to an account without runs it is 0.
        summen->Bind(kSummenFelder, [aktKonto] {
            const TZahlungsanalyseKonto* k = aktKonto();
            return k ? int(k->SummenListe.size()) : 0;
        },
                     [aktKonto](int i, const QString& feld) -> QVariant {
                         const TZahlungsanalyseKonto* k = aktKonto();
                         // Covers both a missing account and a row number left over from an
                         // account with more runs.
                         if (!k || i < 0 || i >= int(k->SummenListe.size()))
                             return {};
                         const TZahlungsanalyseItem& s = k->SummenListe[size_t(i)];
                         if (ist(feld, QStringLiteral("RelTage")))
                             return s.RelTage;
                         if (ist(feld, QStringLiteral("Datum")))
                             return datum(s.Datum);
                         if (ist(feld, QStringLiteral("VonBis_Text")))
                             return s.VonBis_Text;
                         if (ist(feld, QStringLiteral("Anzahl_OP")))
                             return s.Anzahl_OP;
                         if (ist(feld, QStringLiteral("Betrag")))
                             return s.Betrag.ToDouble();
                         if (ist(feld, QStringLiteral("Skonto")))
                             return s.Skonto.ToDouble();
                         if (ist(feld, QStringLiteral("Zahlung")))
                             return s.Zahlung.ToDouble();
                         if (ist(feld, QStringLiteral("SkontoDiff")))
                             return s.SkontoDiff.ToDouble();
                         // Follows the same option as the account's loss, so that the runs add up
                         // in the same terms as the account line above them.
                         if (ist(feld, QStringLiteral("Verlust")))
                             return (nurAbFaelligkeit() ? s.VerlustAbFaelligkeit : s.Verlust).ToDouble();
                         if (ist(feld, QStringLiteral("VerlustAbFaelligkeit")))
                             return s.VerlustAbFaelligkeit.ToDouble();
                         // The payment list's runs stand in their currency.
                         if (ist(feld, QStringLiteral("Waehrung")))
                             return s.Waehrung;
                         return {};
                     });
    }
    // The open items hang on the current run, so without "SummenListe" there is nothing to find
    // them by and "OPListe" is left as it is.
    if (ops && summen) {
        ops->SetProp(QStringLiteral("SkipWhenNoRecords"), true);
        // Goes down two levels: first the account at the position of "KontoListe", then the run at
        // the position of "SummenListe" within it. With the positions 2 and 0 this is the first
        // run of the third account. The bound is checked against this account's runs.
        const auto aktLauf = [aktKonto, summen]() -> const TZahlungsanalyseItem* {
            const TZahlungsanalyseKonto* k = aktKonto();
            const int i = zeile(summen);
            return k && i >= 0 && i < int(k->SummenListe.size()) ? &k->SummenListe[size_t(i)] : nullptr;
        };
        // The count and the reads both go through aktLauf, so they refer to the same run as long
        // as neither master moves between them.
        ops->Bind(kOPFelder, [aktLauf] {
            const TZahlungsanalyseItem* l = aktLauf();
            return l ? int(l->OPListe.size()) : 0;
        },
                  [aktLauf](int i, const QString& feld) -> QVariant {
                      const TZahlungsanalyseItem* l = aktLauf();
                      if (!l || i < 0 || i >= int(l->OPListe.size()))
                          return {};
                      const TZahlungsanalyseOPItem& e = l->OPListe[size_t(i)];
                      // The number and date of the open item are not part of the analysis entry
                      // and come from its header record, read by ID. If that fails, both fields
                      // are empty while the amounts still print.
                      if (ist(feld, QStringLiteral("OP_Nummer")) || ist(feld, QStringLiteral("OP_Datum"))) {
                          TOPHeader h;
                          if (!OPLiesID(h, e.OPHeader_ID))
                              return QString();
                          return ist(feld, QStringLiteral("OP_Nummer")) ? QVariant(h.LOP_Nummer().trimmed()) : QVariant(datum(h.LOP_Datum()));
                      }
                      if (ist(feld, QStringLiteral("Datum")))
                          return datum(e.Datum);
                      if (ist(feld, QStringLiteral("Betrag")))
                          return e.Betrag.ToDouble();
                      if (ist(feld, QStringLiteral("Skonto")))
                          return e.Skonto.ToDouble();
                      if (ist(feld, QStringLiteral("Zahlung")))
                          return e.Zahlung.ToDouble();
                      if (ist(feld, QStringLiteral("FaelligkeitsArt")))
                          return int(e.FaelligkeitsArt);
                      if (ist(feld, QStringLiteral("SkontoDiff")))
                          return e.SkontoDiff.ToDouble();
                      if (ist(feld, QStringLiteral("Zahltage")))
                          return e.Zahltage;
                      if (ist(feld, QStringLiteral("ZahltageAbFaelligkeit")))
                          return e.ZahltageAbFaelligkeit;
                      // The same choice as for accounts and runs; all three levels must use it, or
                      // the items would not explain the sums above them.
                      if (ist(feld, QStringLiteral("Verlust")))
                          return (nurAbFaelligkeit() ? e.VerlustAbFaelligkeit : e.Verlust).ToDouble();
                      if (ist(feld, QStringLiteral("VerlustAbFaelligkeit")))
                          return e.VerlustAbFaelligkeit.ToDouble();
                      return {};
                  });
    }
    // A library already present is kept, so its functions are not replaced and calling this again
    // for the same manager just renews the bindings.
    if (m.Library())
        return;
    auto lib = std::make_shared<TLibrary>();
    const TFormulaTypes I = ftsInteger, B = ftsBoolean, S = ftsString;
    // The account is its number in the account list (from 1); 0 gives 0.
    FunktionDeklarieren(lib.get(), "ZABetragVonBis", ftReal, {I, I, I, B, B}, {}, [](TValueList& p) {
        const int32_t konto = intArg(p, 0);
        const auto* l = konten();
        // With five accounts 1 to 5 are valid, 0 passes and 6 or -1 raise an error. The check also
        // ensures that `l` is set and the index fits before the list is accessed below.
        if (konto != 0 && (!l || konto < 1 || konto > int32_t(l->size())))
            throw EFormulaCalcError(QStringLiteral("ZABetragVonBis: Das Konto %1 gibt es in der Zahlungsanalyse nicht.").arg(konto), TPosInfo());
        // Account 0 becomes a null entry and thereby the sum 0; other numbers are shifted by one
        // to the list's index. The fourth argument chooses discounts instead of amounts.
        return betragVonBis(konto == 0 ? nullptr : &(*l)[size_t(konto - 1)], intArg(p, 1), intArg(p, 2), boolArg(p, 3));
    });
    // The same over the total of customers ("K") or vendors (anything else); analysis 0 gives 0.
    FunktionDeklarieren(lib.get(), "ZABetragVonBis2", ftReal, {I, I, I, B, B, S}, {}, [](TValueList& p) {
        const TZahlungsanalyseStatic* z = AktZahlungsanalyse();
        // Answered before the computation is looked at, so analysis 0 gives 0 even when none is
        // set.
        if (intArg(p, 0) == 0)
            return betragVonBis(nullptr, 0, 0, false);
        // Blanks and case do not matter: " k " means customers and selects total 0. Other text,
        // including an empty one, selects total 1 for vendors.
        const int art = strArg(p, 5).trimmed().compare(QLatin1String("K"), Qt::CaseInsensitive) == 0 ? 0 : 1;
        const TZahlungsanalyseKonto* k = z ? z->LZahlungsanalyseKonto(art) : nullptr;
        // An analysis by accounts is refused here because its entries are accounts and not one
        // total for all customers or vendors. A missing computation ends here too, since `k` is
        // then null, and `z` is not touched in that case.
        if (!k || z->NachKonten)
            throw EFormulaCalcError(QStringLiteral("ZABetragVonBis2: Die Zahlungsanalyse hat keine Summe der %1.")
                                        .arg(art == 0 ? QStringLiteral("Kunden") : QStringLiteral("Lieferanten")),
                                    TPosInfo());
        return betragVonBis(k, intArg(p, 1), intArg(p, 2), boolArg(p, 3));
    });
    // The manager takes over the library, which is complete by now; the declarations above worked
    // on the bare pointer while `lib` kept it alive.
    m.SetLibrary(std::move(lib));
}

} // namespace Auswertung
