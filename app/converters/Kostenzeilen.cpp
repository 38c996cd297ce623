/*
 * Turns a booking and its cost share into the text lines of the booking import. Zeilen decides
 * whether the share fits on the booking line or needs a cost line of its own, Text lays out that
 * cost line, and the two writing functions put the lines out in order. The booking's text is taken
 * only after its fields are set, so a later change to the booking would not reach the lines.
 */
#include "app/converters/Kostenzeilen.h"

#include "app/bookingimport/KoreImportZeile.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/DivUtils.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

namespace Kostenzeilen {

QString Text(const TKostenanteil& k)
{
    namespace K = KoreImportZeile;
    QStringList f(K::AnzahlFelder);
    // Field numbers count from 1, so field n lands at index n - 1.
    const auto setze = [&](K::Feld n, const QString& w) { f[n - 1] = w; };
    setze(K::Satzart, QStringLiteral("K"));
    if (double(k.datum) != 0)
        setze(K::Datum, k.datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    setze(K::Kostenstelle, k.kostenstelle);
    setze(K::Profitcenter, k.profitcenter);
    setze(K::Kostenart, k.kostenart);
    setze(K::Kostentraeger, k.kostentraeger);
    setze(K::Waehrung, k.waehrung);
    setze(K::Betrag, RoundExtC(k.betrag, 2).ToString(2).replace(u'.', u','));
    setze(K::Menge, k.menge);
    if (k.seite == u'J')
        setze(K::Seite, QStringLiteral("S"));
    else if (k.seite == u'N')
        setze(K::Seite, QStringLiteral("H"));
    // join puts a TAB between fields only; the added one closes the last field.
    return f.join(u'\t') + u'\t';
}

void BuchungSchreiben(TVtlTextWriter& w, TVtlBewImportLine& buchung, const QStringList& kore)
{
    if (!kore.isEmpty())
        buchung.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
    w.WriteLine(buchung.GetasString());
    for (const QString& k : kore)
        w.WriteLine(k);
}

QStringList Zeilen(TVtlBewImportLine& buchung, TKostenanteil k)
{
    if (k.kostenart.isEmpty() && k.profitcenter.isEmpty() && k.menge.isEmpty()) {
        buchung.Set(QStringLiteral("Kostenstelle"), k.kostenstelle);
        buchung.Set(QStringLiteral("Kostentraeger"), k.kostentraeger);
        return {buchung.GetasString()};
    }
    k.datum = buchung.GetDatum(QStringLiteral("Belegdatum"));
    // Gross 119.00 less VAT 19.00 gives a net 100.00, replacing any amount the caller set.
    k.betrag = buchung.GetBetrag(QStringLiteral("Brutto")) - buchung.GetBetrag(QStringLiteral("Mwst"));
    if (!buchung.Get(QStringLiteral("Waehrung")).isEmpty())
        k.waehrung = buchung.Get(QStringLiteral("Waehrung"));
    buchung.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
    return {buchung.GetasString(), Text(k)};
}

void BuchungMitKosten(TVtlTextWriter& w, TVtlBewImportLine& buchung, TKostenanteil k)
{
    for (const QString& z : Zeilen(buchung, std::move(k)))
        w.WriteLine(z);
}

} // namespace Kostenzeilen
