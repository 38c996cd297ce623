/*
 * Converts between one amount line, with its currencies and rate, and a multi-currency TbetragRec,
 * in both directions. On import, CreateRecord first settles the transaction currency and the home
 * currency with its amount, lets the amount record convert the rest, and may then store the result
 * into the parent's record. On export, ReadRecord writes seven values in the same positions that
 * CreateRecord reads by index. Both directions begin by fetching the parent's field names through
 * LeseFeldnamen. Registrieren adds the table configuration whose data fields have this same order,
 * so fields, indexes and AddData calls must be changed together.
 */
#include "app/exchange/config/ImpExporterBetrag.h"

#include "base/values/SysFormat.h"
#include "app/exchange/engine/ImpExpConfigured.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include <optional>

namespace {

const QString betragMitKurs = QStringLiteral("Betrag_mit_Kurs");

// The marker ieEmpty is text, so a plain blank test would take it for a value. A "0" does count as
// given, which CreateRecord relies on when it looks at the home amount.
bool gegeben(const QString& v) { return !v.trimmed().isEmpty() && v != ieEmpty; }

// A number of the line rounded to four decimals; empty, "@E_" or no number counts as 0.
Currency zahl(const QString& v)
{
    Extended x = 0;
    if (!gegeben(v) || !TryStrToFloat(v.trimmed(), x))
        return Currency();
    return Currency::FromDouble(double(x));
}

// Raises when the name is not found, so a mistyped currency stops the line instead of falling back
// to the home currency. The data is returned by value because the record it was read with ends
// here.
std::optional<TWaehrungDaten> waehrungNamens(const QString& bez)
{
    TWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyWaehrung(bez.trimmed());
    w.GetPB()->Curr();
    if (w.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Währung ") + bez.trimmed() + QStringLiteral(" nicht gefunden!"));
    return w.Daten();
}

// Amounts travel as the engine's float text.
QString text(Currency c) { return FloatToStrGeneral(Extended(c.ToDouble()), 15); }

// Two missing currencies are not equal: a client without a secondary currency never matches it by
// accident.
bool gleich(const TWaehrungDaten* a, const TWaehrungDaten* b) { return a && b && a->ID == b->ID; }

} // namespace

void TImpExporterBetragBase::LeseFeldnamen()
{
    // Names from an earlier call must not survive when the parent has no such override, so both
    // are cleared first. Names compare without case, and of duplicates the last one wins.
    fBtrStr.clear();
    fWEHStr.clear();
    if (!ParentFieldConfig)
        return;
    for (const auto& o : ParentFieldConfig->StaticDataOverride) {
        const QString n = o->Name.toUpper();
        if (n == QLatin1String("BETRAG_BEZ"))
            fBtrStr = o->Data;
        else if (n == QLatin1String("WAEHRUNG_BEZ"))
            fWEHStr = o->Data;
    }
}

TImpExpObject TImpExporterBetragBase::CreateRecord()
{
    LeseFeldnamen();
    if (!mandantInland || !mandantInland->Waehrung_Primaer())
        throw Exception(QStringLiteral("Die Hauswährung des Mandanten fehlt"));
    const TWaehrungDaten* primaer = mandantInland->Waehrung_Primaer();
    const TWaehrungDaten* sekundaer = mandantInland->Waehrung_Sekundaer();
    // Positions count the data fields only; the two static fields take none. 0 is the currency, 1
    // the book amount, 2 the rate, 3 the foreign amount, 5 and 6 the home currency and its amount.
    // Position 4 is written by the export but not used here.
    const QString v0 = DataLine.GetData(0), v1 = DataLine.GetData(1), v5 = DataLine.GetData(5), v6 = DataLine.GetData(6);
    const Currency buch = zahl(v1), kurswert = zahl(DataLine.GetData(2));
    Currency fremd = zahl(DataLine.GetData(3));
    Currency inland = zahl(v6);

    // The transaction currency: the line's, else the home currency.
    std::optional<TWaehrungDaten> eigene;
    if (gegeben(v0))
        eigene = waehrungNamens(v0);
    // w may point into eigene, and h below into heim; both optionals therefore stand at method
    // level and must outlive every use of the pointers.
    const TWaehrungDaten* w = eigene ? &*eigene : primaer;

    // Amounts of a home currency that is neither of the client's own ones are left out, and so is
    // the euro part when the client's interfaces ignore it.
    bool ohneEuro = MandantDivEinstellung && MandantDivEinstellung->LSchnittstelleIgnoriereEURO();
    std::optional<TWaehrungDaten> heim;
    const TWaehrungDaten* h = primaer;
    // The home currency is looked up only when it has an amount. A name beside a zero or
    // unreadable amount is not checked and raises nothing.
    if (inland != Currency() && gegeben(v5)) {
        heim = waehrungNamens(v5);
        h = &*heim;
        if (!gleich(h, primaer) && !gleich(h, sekundaer)) {
            inland = Currency();
            ohneEuro = true;
        }
    }
    if (inland == Currency() || !gegeben(v5)) {
        // Without a home amount of its own: the secondary currency for interfaces kept in euro.
        h = MandantDivEinstellung && MandantDivEinstellung->LDosSchnittstelle_IN_EURO() && sekundaer ? sekundaer : primaer;
        // The book amount stands in for a missing home amount. For a line with USD, book amount
        // 100 and foreign amount 110, inland becomes 100 in h. Without a book amount, the foreign
        // amount is taken only if it is already in h; otherwise inland stays 0.
        if (inland == Currency()) {
            if (buch != Currency())
                inland = buch;
            else if (gleich(w, h))
                inland = fremd;
        }
    }
    // In one and the same currency both amounts must agree, and the home amount wins. This has to
    // come after the fallback above, or a line with only a foreign amount would lose it to a zero.
    if (gleich(w, h))
        fremd = inland;

    auto betrag = std::make_unique<TbetragRec>(w, Currency(), Currency(), Currency(), aeNicht);
    double kurs = w->EU_Waehrung ? 0.0 : kurswert.ToDouble();
    // The rate of the voucher's date, when the parent line has one.
    TDateTime kursDatum = TDateTime::EncodeDate(1, 1, 1);
    // The first ten characters leave out a time behind the date. Without a parent of this class,
    // or with an unreadable date, the placeholder of year 1 goes on to the conversion.
    if (auto* eltern = Master() ? dynamic_cast<TConfiguratedMKImpexporter*>(Master()) : nullptr) {
        const QString d = eltern->SearchData(QStringLiteral("@Kopf.BELEGDATUM")).left(10).trimmed();
        if (TDateTime t; gegeben(d) && TryStrToDate(d, t))
            kursDatum = t;
    }
    if (!gleich(w, primaer) && fremd != Currency()) {
        // A foreign amount: with the home amount of the line both parts are given, else the rate
        // converts it.
        const bool mitInland = !ohneEuro && (gegeben(v1) || (gegeben(v6) && !(v6.trimmed() == QLatin1String("0") && !gegeben(v5))));
        // A bare "0" as home amount without a home currency does not count as given. If inland is
        // 0, or w equals h, there is no second part to hand over, and the amount is passed alone
        // with a null currency.
        if (mitInland && inland != Currency() && !gleich(w, h))
            betrag->SchreibeBetraege(w, h, fremd, inland, kurs, true, kursDatum);
        else
            betrag->SchreibeBetraege(w, nullptr, fremd, Currency(), kurs, true, kursDatum);
    } else {
        // The home amount alone; a foreign currency without its own amount keeps none.
        betrag->SchreibeBetraege(h, nullptr, inland, Currency(), kurs, true, kursDatum);
        // A given amount keeps its four decimals; only the parts converted are in cents.
        if (gleich(h, primaer)) {
            // These setters overwrite what SchreibeBetraege has just put in, so they must stay
            // behind it. The euro part is set directly only where primary and secondary currency
            // are the same.
            betrag->SetInternBetragPri(inland);
            if (gleich(primaer, sekundaer))
                betrag->SetInternBetragEuro(inland);
        }
        if (!gleich(w, primaer))
            betrag->SetInternBetragF(Currency());
        else if (gleich(h, primaer))
            betrag->SetInternBetragF(inland);
    }
    // The parent's record is written only when an amount field is named and the currency name does
    // not start with "@". Without a parent record yet, the amount is still returned.
    if (!fWEHStr.startsWith(u'@') && !fBtrStr.isEmpty())
        if (auto* m = Master() ? dynamic_cast<TMKImpExporter*>(Master()) : nullptr; m && m->Created())
            betrag->SaveToRecord(*m->Created(), fWEHStr, fBtrStr);
    // The unique_ptr frees the amount if anything above raises; from here the receiver of the
    // result owns it.
    return {betrag.release(), nullptr};
}

void TImpExporterBetragBase::ReadRecord(const TImpExpObject& obj)
{
    // The line is set up and cleared before the type check, so a record that is no amount, or has
    // no currency, leaves an empty line and not the values of the one before.
    LeseFeldnamen();
    DataLine.Deep = Deep;
    DataLine.DataName = GetDataName();
    DataLine.Mode = DataLineMode;
    DataLine.Clear();
    auto* b = dynamic_cast<TbetragRec*>(obj.rec);
    if (!b || !b->InternFWaehrung())
        return;
    const TWaehrungDaten* w = b->InternFWaehrung();
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    // The rate is the home amount per euro: 27.00 against 20.00 gives 1.35. With a euro part of 0
    // the currency's own buying rate is used, which also avoids dividing by zero.
    QString kurs;
    if (w->EU_Waehrung)
        kurs = QStringLiteral("0");
    else if (b->InternBetragEuro() != Currency())
        kurs = FloatToStrGeneral(Extended(b->InternBetragPri().ToDouble() / b->InternBetragEuro().ToDouble()), 15);
    else
        kurs = FloatToStrGeneral(Extended(w->Ankaufskurs), 15);
    const TWaehrungDaten* inland = b->LWaehrungInland();
    // The order of these calls is the line's format. An unknown home currency still adds an empty
    // value, so that the last one keeps its position.
    DataLine.AddData(w->Bezeichnung);
    DataLine.AddData(text(b->InternBetragPri()));
    DataLine.AddData(kurs);
    DataLine.AddData(w->EU_Waehrung && gleich(w, primaer) ? QStringLiteral("0") : text(b->InternBetragF()));
    DataLine.AddData(text(b->InternBetragEuro()));
    DataLine.AddData(inland ? inland->Bezeichnung : QString());
    DataLine.AddData(QStringLiteral("0"));
}

const TImpExporterClassInfo* TImpExporterBetragBase::StaticClass()
{
    // Being static, the description outlives the call, and each call returns the same address.
    static const TImpExporterClassInfo info {QStringLiteral("TImpExporterBetragBase"), nullptr,
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* {
            return new TImpExporterBetragBase(m, mode, n, d);
        },
        ConfiguredFieldNameList};
    return &info;
}

namespace ImpExporterBetrag {

void Registrieren()
{
    // The static initialiser runs the registration on the first call only; later calls find it
    // done.
    static const bool einmal = [] {
        auto t = std::make_unique<TImpExporterTableConfig>();
        t->DataName = betragMitKurs;
        t->DictionaryName = QStringLiteral("n/a");
        t->TableName = QStringLiteral("n/a");
        struct F {
            const char* name;
            TImpExpFieldTyp typ;
            const char* wertklasse;
        };
        // The order of the entries sets the positions in the line, with "Waehrung" as the first
        // data field at 0. A new data field anywhere but at the end shifts the indexes used in
        // CreateRecord.
        for (const F& f : {F {"Waehrung_Bez", ieftStatic, ""}, F {"Betrag_Bez", ieftStatic, ""}, F {"Waehrung", ieftData, "TValueString"},
                           F {"Betrag_ATS", ieftData, "TValueExtendedEx"}, F {"Kurs", ieftData, "TValueExtendedKurs"},
                           F {"Betrag_FW", ieftData, "TValueExtendedEx"}, F {"Betrag_Alternativ", ieftData, "TValueExtendedEx"},
                           F {"Waehrung_Inland", ieftData, "TValueString"}, F {"Betrag_Inland", ieftData, "TValueExtendedEx"}}) {
            auto c = std::make_unique<TImpExporterFieldConfig>();
            c->Name = QString::fromLatin1(f.name);
            c->fTyp = f.typ;
            c->IndexField = true;
            c->SimpleImpExpField = true;
            c->ValueClassName = QString::fromLatin1(f.wertklasse);
            t->AddFieldConfig(c.release());
        }
        // The built-in configuration list takes over the table, as the table took over its fields;
        // release() gives up ownership here.
        glbImpExpConfigBuiltIn()->AddTableConfig(t.release());
        RegisterImpExporter(betragMitKurs, TImpExporterBetragBase::StaticClass(), nullptr);
        return true;
    }();
    (void)einmal;
}

} // namespace ImpExporterBetrag
