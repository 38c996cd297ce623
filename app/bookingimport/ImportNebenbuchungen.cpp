#include "app/bookingimport/ImportNebenbuchungen.h"

#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/ImportKore.h"
#include "app/bookingimport/ImportOP.h"
#include "app/bookingimport/VtlBewImpLine.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include "base/utils/Rtl.h"

namespace {

// The voucher as messages name it.
QString belegText(const TVtlBewImpLine& d)
{
    return QStringLiteral("Beleg ") + d.Wert(TVtlBewImpLine::Belegnummer).trimmed() + QStringLiteral(" vom ")
        + d.Wert(TVtlBewImpLine::Belegdatum).trimmed();
}

bool eingabeGegeben(const QString& v) { return !v.trimmed().isEmpty(); }

int16_t tage(const TVtlBewImpLine& d, TVtlBewImpLine::Feld f)
{
    const QString t = d.Wert(f).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0 || n > 9999)
        throw EConvertError(TVtlBewImpLine::FeldName(f) + QStringLiteral(": '") + t + QStringLiteral("' ist keine gültige Anzahl Tage"));
    return int16_t(n);
}

} // namespace

void OPAusImportZeileAnlegen(TJournalZeile&, TKontoBewegung& bewegung, const TVtlBewImpLine& daten, TBuchungsImportLauf& lauf)
{
    using F = TVtlBewImpLine;
    ImportOP::TOPImportVorlage v;
    v.OPNummer = daten.Wert(F::Rechnungsnummer).trimmed();
    TDateTime datum;
    if (daten.Datum(F::Rechnungsdatum, datum))
        v.SollOPDatum = v.HabenOPDatum = datum;
    TDateTime valuta;
    if (daten.Datum(F::Valuta, valuta))
        v.Valuta = valuta;
    v.Zahlungsbedingung = daten.Wert(F::Zahlungsbedingung).trimmed();
    for (F::Feld f : {F::Nettotage, F::Skontotage_1, F::Skontotage_2, F::Skontoprozent_1, F::Skontoprozent_2})
        v.KonditionenGegeben = v.KonditionenGegeben || eingabeGegeben(daten.Wert(f));
    v.Nettotage = tage(daten, F::Nettotage);
    v.Skontotage1 = tage(daten, F::Skontotage_1);
    v.Skontotage2 = tage(daten, F::Skontotage_2);
    v.Skontoprozent1 = daten.Betrag(F::Skontoprozent_1);
    v.Skontoprozent2 = daten.Betrag(F::Skontoprozent_2);
    v.Skonto = daten.Betrag(F::Skonto);
    v.Toleranz = daten.Betrag(F::Skontotoleranz);
    ImportOP::OffenenPostenBuchen(bewegung, v, belegText(daten), [&](int stufe, const QString& text) { lauf.Melden(stufe, text); });
}

void KoreAusImportZeileBuchen(TJournalZeile&, TKontoBewegung& bewegung, const TVtlBewImpLine& daten, TBuchungsImportLauf& lauf)
{
    using F = TVtlBewImpLine;
    // Cost lines of their own (record type K) are not read by this version of the import: a line
    // that announces them is refused rather than posted with the account's distribution.
    if (daten.Wert(F::Kore_Zeilen).trimmed().compare(QLatin1String("J"), Qt::CaseInsensitive) == 0)
        throw Exception(QStringLiteral("Kostenzeilen (Satzart K) importierter Buchungen sind in dieser Version noch nicht verfügbar."));
    ImportKore::KoreAusCodes(bewegung, daten.Wert(F::Kostenstelle), daten.Wert(F::Kostentraeger), false);
    ImportKore::PruefeKoreBewegungen(bewegung, belegText(daten), [&](int stufe, const QString& text) { lauf.Melden(stufe, text); });
}

void RatenOPAnlegen(const QStringList&, TBuchungsImportLauf&)
{
    throw Exception(QStringLiteral("Der Import von Raten-OPs ist in dieser Version noch nicht verfügbar."));
}

void KoreEinzelzeileBuchen(const QStringList&, TBuchungsImportLauf&)
{
    throw Exception(QStringLiteral("Der Import einzelner Kostenrechnungszeilen ist in dieser Version noch nicht verfügbar."));
}
