#include "app/booking/ZFlowBuchung.h"

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <functional>

namespace {

Currency zflowBetrag(const QJsonValue& v)
{
    if (v.isDouble())
        return Currency::FromDouble(v.toDouble());
    Currency c;
    if (v.isString() && Currency::TryFromString(v.toString().trimmed(), c))
        return c;
    return Currency();
}

TDateTime zflowDatum(const QJsonValue& v)
{
    const QDate d = QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
    return d.isValid() ? TDateTime::FromDate(d) : TDateTime();
}

QString zflowText(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toString(); }

} // namespace

QString TZFlowZeileItem::GetBuchungstext() const
{
    QString text = FBuchungstext;
    for (const TZFlowKostenZeile& k : FKosten)
        if (!k.FText.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + k.FText;
    return text;
}

Currency TZFlowZeileItem::GetBetrag() const
{
    if (FKosten.empty())
        return FBetrag;
    Currency summe;
    for (const TZFlowKostenZeile& k : FKosten)
        summe += k.FBetrag;
    return summe;
}

void TZFlowBuchung::LoadFromString(const QString& text)
{
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &fehler);
    if (!doc.isObject())
        throw Exception(QStringLiteral("Ungültiger Workflow-Beleg: ") + fehler.errorString());
    const QJsonObject o = doc.object();
    FBarcode = zflowText(o, "barcode").trimmed();
    FBelegdatum = zflowDatum(o.value(QLatin1String("belegdatum")));
    FValutadatum = zflowDatum(o.value(QLatin1String("valutadatum")));
    FBelegnummer = zflowText(o, "belegnummer").trimmed();
    FLieferantNummer = zflowText(o, "lieferantNummer").trimmed();
    FSachkonto = zflowText(o, "sachkonto").trimmed();
    FBetrag = zflowBetrag(o.value(QLatin1String("betrag")));
    FNetto = o.value(QLatin1String("netto")).toBool();
    FWaehrung = zflowText(o, "waehrung").trimmed();
    FSoll = o.value(QLatin1String("soll")).toBool();
    FBelegart = zflowText(o, "belegart").trimmed();
    FpcFixiert = zflowText(o, "pcFixiert").trimmed();
    FkstFixiert = zflowText(o, "kstFixiert").trimmed();
    FkeinBuchungstext = o.value(QLatin1String("keinBuchungstext")).toBool();
    FBarcodeFile = zflowText(o, "barcodeFile").trimmed();
    FbrowserURL = zflowText(o, "browserURL").trimmed();
    FdisplayURL = zflowText(o, "displayURL").trimmed();
    FZeilen.clear();
    FAktuelleZeile = -1;
    for (const QJsonValue& zv : o.value(QLatin1String("zeilen")).toArray()) {
        const QJsonObject z = zv.toObject();
        TZFlowZeileItem item;
        item.FSachkonto = zflowText(z, "sachkonto").trimmed();
        item.FBuchungstext = zflowText(z, "buchungstext");
        item.FBetrag = zflowBetrag(z.value(QLatin1String("betrag")));
        item.FNettoBetrag = z.value(QLatin1String("netto")).toBool();
        if (z.contains(QLatin1String("mwstProzent")) && !z.value(QLatin1String("mwstProzent")).isNull())
            item.FMwst_Prozent = zflowBetrag(z.value(QLatin1String("mwstProzent")));
        for (const QJsonValue& kv : z.value(QLatin1String("kosten")).toArray()) {
            const QJsonObject k = kv.toObject();
            item.FKosten.push_back({zflowText(k, "text"), zflowBetrag(k.value(QLatin1String("betrag")))});
        }
        FZeilen.push_back(std::move(item));
    }
}

const TZFlowZeileItem* TZFlowBuchung::NaechsteZeile()
{
    if (FAktuelleZeile < GetZeilen())
        ++FAktuelleZeile;
    return AktuelleZeile();
}

Currency TZFlowBuchung::GetBruttoBetragFuerSplit(const std::function<Currency(const QString&)>& fehlenderSatz) const
{
    if (FZeilen.empty())
        return FBetrag;
    Currency summe;
    for (const TZFlowZeileItem& z : FZeilen) {
        const Currency betrag = z.GetBetrag();
        if (!FNetto) {
            summe += betrag;
            continue;
        }
        Currency satz = z.FMwst_Prozent;
        if (satz == Currency(-1))
            satz = fehlenderSatz ? fehlenderSatz(z.FSachkonto) : Currency();
        summe += Currency::FromDouble(betrag.ToDouble() * (100.0 + satz.ToDouble()) / 100.0);
    }
    return summe;
}
