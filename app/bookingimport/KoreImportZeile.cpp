#include "app/bookingimport/KoreImportZeile.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/utils/Rtl.h"

namespace KoreImportZeile {

namespace {

template <class R>
int32_t idZuCode(const QString& code, const char* art)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return 0;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(c);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        throw EValidationViolation(QString::fromUtf8(art) + u' ' + c + QStringLiteral(" nicht gefunden!"));
    return r.fID;
}

Currency betrag(const QStringList& felder, Feld f)
{
    const QString t = Wert(felder, f).trimmed();
    if (t.isEmpty())
        return {};
    Currency c;
    if (t.count(u',') + t.count(u'.') > 1 || !Currency::TryFromString(t, c))
        throw EConvertError(QStringLiteral("Kostenzeile Feld %1: \"%2\" ist kein gültiger Betrag").arg(int(f)).arg(t));
    return c;
}

TDateTime datum(const QStringList& felder, Feld f)
{
    const QString t = Wert(felder, f).trimmed();
    if (t.isEmpty())
        return {};
    const QStringList teile = t.split(u'.');
    TDateTime d;
    if (teile.size() != 3 || teile[2].size() != 4 || !TDateTime::TryEncodeDate(teile[2].toInt(), teile[1].toInt(), teile[0].toInt(), d))
        throw EConvertError(QStringLiteral("Kostenzeile Feld %1: \"%2\" ist kein gültiges Datum").arg(int(f)).arg(t));
    return d;
}

int32_t waehrung(const QString& bez)
{
    const QString b = bez.trimmed();
    if (b.isEmpty())
        return 0;
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyWaehrung(b);
    w.GetPB()->Curr();
    if (w.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Währung ") + b + QStringLiteral(" nicht gefunden!"));
    return w.fID;
}

} // namespace

QString Wert(const QStringList& felder, Feld f) { return int(f) - 1 < felder.size() ? felder[int(f) - 1] : QString(); }

void Vorlage(const QStringList& felder, TKontoBewegung* kb, TKoreBewegung& q)
{
    q.Init();
    q.SDatum(datum(felder, Datum));
    q.SBelegdatum(datum(felder, Belegdatum));
    q.SBelegnummer(Wert(felder, Belegnummer).trimmed());
    q.fKostenstelle_ID = idZuCode<TBaseKostenstelle>(Wert(felder, Kostenstelle), "Kostenstelle");
    q.fProfitcenter_ID = idZuCode<TBaseProfitcenter>(Wert(felder, Profitcenter), "Profitcenter");
    q.fKostenart_ID = idZuCode<TBaseKostenart>(Wert(felder, Kostenart), "Kostenart");
    q.fKostentraeger_ID = idZuCode<TBaseKostentraeger>(Wert(felder, Kostentraeger), "Kostenträger");
    q.fZusatzfeld1_ID = idZuCode<TBaseKoreZusatzfeld1>(Wert(felder, Zusatzfeld1), "Zusatzfeld");
    q.fZusatzfeld2_ID = idZuCode<TBaseKoreZusatzfeld2>(Wert(felder, Zusatzfeld2), "Zusatzfeld");
    int32_t w = waehrung(Wert(felder, Waehrung));
    if (w == 0 && kb)
        w = kb->fWaehrung_1_ID;
    if (w == 0 && mandantInland && mandantInland->Waehrung_Primaer())
        w = mandantInland->Waehrung_Primaer()->ID;
    q.fWaehrung_1_ID = w;
    q.SWaehrung_Auto_Nr(aeNicht);
    const Currency fremd = betrag(felder, Betrag);
    const QString inland = Wert(felder, Betrag_Inland).trimmed();
    const Currency buch = inland.isEmpty() ? fremd : betrag(felder, Betrag_Inland);
    q.fBetrag = buch;
    q.fBetrag_Euro = buch;
    q.fBetrag_Fremd = fremd;
    q.fMenge = betrag(felder, Menge);
    if (kb)
        q.SKonto_Bewegung(kb);
}

} // namespace KoreImportZeile
