#include "datamodel/records/DMandantKlZahlung.h"

#include "datamodel/records/DMandantKlGeo.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

namespace {
// The shortest decimal text of a percentage, with the process's decimal separator.
QString ZahlungProzent(Currency c)
{
    QString s = c.ToString();
    s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    return s;
}
} // namespace

TBaseSprache* TZahlungsbedingung::LSprache() const { return fSprache ? fSprache : AnzeigeSprache; }

QString TZahlungsbedingung::LBezeichnungInSprache()
{
    return GeoFremdtextInSprache(fsZahlungsbedingungBez, fID, LSprache(), LBezeichnung());
}

QString TZahlungsbedingung::LKonditionen() const
{
    QString s = QStringLiteral("Kond.: ") + QString::number(fSkontotage_1) + QLatin1Char('/') + ZahlungProzent(fSkontoprozent_1) + QLatin1Char('%');
    if (fSkontotage_2 != 0)
        s += QStringLiteral(", ") + QString::number(fSkontotage_2) + QLatin1Char('/') + ZahlungProzent(fSkontoprozent_2) + QLatin1Char('%');
    return s;
}

bool TZahlungsbedingung::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsZahlungsbedingungBez, fID); }

QString TZahlungsbedingung::IdText() { return QStringLiteral("Zahlungsbedingung ") + InQuotes(LBezeichnung()); }

void TMahnart::BeforeChange()
{
    TBaseMahnart::BeforeChange();
    // Without an open client there is no primary currency to take.
    if (!fFuer_Kunde && fWaehrung_MA_1_ID == 0 && LayoutCurrencyContext())
        fWaehrung_MA_1_ID = LayoutCurrencyContext()->WaehrungPrimaerID();
}

void TMahnart::SWaehrung_MA(TBaseWaehrung* value)
{
    fWaehrung_MA_1_ID = value ? value->fID : 0;
    if (value && !value->fEU_Waehrung)
        SWaehrung_MA_Auto_Nr(aeNicht);
}

QString TMahnart::IdText() { return QStringLiteral("Mahnart ") + InQuotes(LBezeichnung()); }

QString TPreisliste::IdText() { return QStringLiteral("Preisliste ") + InQuotes(LBezeichnung()); }

QK_DEFINE_CLASS(TZahlungsbedingung, "DMandantKl")
QK_DEFINE_CLASS(TMahnart, "DMandantKl")
QK_DEFINE_CLASS(TPreisliste, "DMandantKl")
