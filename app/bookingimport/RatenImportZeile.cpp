#include "app/bookingimport/RatenImportZeile.h"

#include "app/bookingimport/VtlBewImpLine.h"

#include "datamodel/posting/RatenMgr.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/utils/Rtl.h"

#include <cmath>

namespace RatenImportZeile {

namespace {

QString feldName(int f)
{
    static const char* const namen[] = {"Satzart", "Konto", "OP_Nummer", "OP_Datum", "Anzahl_Raten", "Erste_Rate_Datum",
                                        "Alle_X_Monate", "Alle_X_Tage", "Erste_Rate", "Rate", "Letzte_Rate"};
    const QString name = f < Raten ? QString::fromLatin1(namen[f - 1])
                                   : ((f - Raten) % 2 == 0 ? QStringLiteral("Datum der %1. Rate") : QStringLiteral("Betrag der %1. Rate"))
                                         .arg((f - Raten) / 2 + 1);
    return QStringLiteral("%1 (%2)").arg(f).arg(name);
}

// A whole number of the field, 0 when empty.
int32_t zahl(const QStringList& felder, int f, int32_t bis)
{
    const QString t = Wert(felder, f).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int32_t n = t.toInt(&ok);
    if (!ok || n < 0 || n > bis)
        throw EConvertError(QStringLiteral("Feld %1: \"%2\" ist keine gültige Zahl").arg(feldName(f), t));
    return n;
}

// The books hold cents: an instalment of more decimals would never be paid to the cent.
Currency betrag(const QStringList& felder, int f)
{
    const Currency c = VtlBetrag(Wert(felder, f), feldName(f));
    if (c.Raw() % 100 != 0)
        throw EConvertError(QStringLiteral("Feld %1: \"%2\" hat mehr als zwei Nachkommastellen").arg(feldName(f), Wert(felder, f).trimmed()));
    return c;
}

} // namespace

QString Wert(const QStringList& felder, int f) { return f >= 1 && f <= felder.size() ? felder[f - 1] : QString(); }

bool OPDatum(const QStringList& felder, TDateTime& datum) { return VtlDatum(Wert(felder, OP_Datum), datum, feldName(OP_Datum)); }

void Plan(const QStringList& felder, TOPHeader& op, TRatenMgr& plan)
{
    // The pairs of due date and amount; a line ends with its delimiter, which leaves an empty piece.
    int letztes = int(felder.size());
    while (letztes >= Raten && Wert(felder, letztes).trimmed().isEmpty())
        --letztes;
    if (letztes >= Raten) {
        if ((letztes - Raten) % 2 == 0)
            throw EValidationViolation(QStringLiteral("Feld %1: die Rate hat kein Fälligkeitsdatum oder keinen Betrag").arg(feldName(letztes + 1)));
        plan.RatenManuell = true;
        for (int f = Raten; f < letztes; f += 2) {
            TDateTime d;
            if (!VtlDatum(Wert(felder, f), d, feldName(f)))
                throw EValidationViolation(QStringLiteral("Feld %1 fehlt").arg(feldName(f)));
            TRate* r = plan.RatenListe.Add();
            r->Datum = d;
            r->Betrag = betrag(felder, f + 1);
        }
        if (plan.RatenListe.Count() > TRatenMgr::MaxAnzahlRaten)
            throw EValidationViolation(QStringLiteral("Mehr als %1 Raten").arg(TRatenMgr::MaxAnzahlRaten));
        plan.AnzahlRaten = plan.RatenListe.Count();
        // Two instalments on one day cannot be told apart.
        plan.Validate();
        return;
    }
    plan.AnzahlRaten = zahl(felder, Anzahl_Raten, TRatenMgr::MaxAnzahlRaten);
    if (plan.AnzahlRaten < 1)
        throw EValidationViolation(QStringLiteral("Feld %1: die Anzahl der Raten fehlt").arg(feldName(Anzahl_Raten)));
    TDateTime erste;
    if (VtlDatum(Wert(felder, Erste_Rate_Datum), erste, feldName(Erste_Rate_Datum))) {
        plan.ErsteRateDatumAktiv = true;
        plan.ErsteRateDatum_Rel = int32_t(std::floor(erste.Value()) - std::floor(op.LOP_Datum().Value()));
    }
    plan.RateAlleXMonate = zahl(felder, Alle_X_Monate, 120);
    plan.RateAlleXTage = zahl(felder, Alle_X_Tage, 3650);
    plan.ErsteRateBetrag = betrag(felder, Erste_Rate);
    plan.RateBetrag = betrag(felder, Rate);
    plan.LetzteRateBetrag = betrag(felder, Letzte_Rate);
}

} // namespace RatenImportZeile
