/*
 * Reads a workflow document from JSON and holds it as a booking proposal: a header, lines by
 * ledger account, and cost lines below them. LoadFromString builds the lines either from GL
 * movements, with the cost movements spread over them, or from cost movements alone. Currency and
 * cost master records are looked up when a getter asks, into a record kept beside the code. The
 * gross total is worked out from the lines' rates and the partner's country, and much of the
 * document is also published as named properties.
 */
#include "app/booking/ZFlowBuchung.h"

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <algorithm>
#include <functional>

namespace {

// A missing nation gives an empty text, which zflowPartnerLand passes on as no country.
QString zflowIso(TBaseNation* n) { return n ? n->LISO_Code().trimmed().toUpper() : QString(); }

// The account with this number into k; false when none has it.
bool zflowKonto(TKonto& k, const QString& nummer)
{
    if (nummer.trimmed().isEmpty())
        return false;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(nummer.trimmed().toUpper());
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// The country of the document's person account for its VAT: the VAT nation, or that of its VAT-ID
// record. A customer without VAT ID counts as private when the client says so, and so does one
// that is no company; a private partner, another account or none has no country.
QString zflowPartnerLand(const QString& nummer)
{
    TKonto k;
    if (!zflowKonto(k, nummer) || k.fKontoart_ID == -1)
        return QString();
    // The nation of the VAT-ID record wins over the VAT nation: a partner with VAT nation DE and
    // an ID record for AT counts as AT. mitUID reports that a record exists, even one without a
    // nation.
    const auto land = [](auto* partner, bool& mitUID) {
        QString c = zflowIso(partner->LMwst_Nation());
        TBaseAdresseUIDNR* uid = partner->LUIDNR();
        mitUID = uid != nullptr;
        if (uid && uid->LNation())
            c = zflowIso(uid->LNation());
        return c;
    };
    bool mitUID = false;
    if (k.LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant* l = k.LLieferant();
        return l ? land(l, mitUID) : QString();
    }
    if (k.LKontoart_Nr() != kaKundenkonto)
        return QString();
    TBaseKunde* ku = k.LKunde();
    if (!ku)
        return QString();
    QString c = land(ku, mitUID);
    // Only customers go through these two rules; a supplier keeps its country with or without a
    // VAT ID. A cleared country means that the line's rate stays in force.
    if (!mitUID && MandantDivEinstellung2 && MandantDivEinstellung2->LBuchungOhneUIDAlsPrivatGenerell())
        c.clear();
    if (!ku->fIstFirma)
        c.clear();
    return c;
}

// A missing rate record counts as 0 %, not as unknown, so zflowSatzDerZeile does not go on to the
// company's rate for it.
Currency zflowProzent(TBaseMwstProzent* p) { return p ? Currency(p->fProzentsatz) : Currency(); }

// The VAT rate a line is grossed up with: its own, else its ledger account's (none there is 0 %).
// A partner in another country than the line's tax office (its account's, else the company's;
// Austria without any) is not taxed here: 0 %.
Currency zflowSatzDerZeile(const TZFlowZeileItem& z, const QString& partnerLand)
{
    // -1 marks a line without a rate of its own; 0 is a real rate and is kept.
    Currency satz = z.FMwst_Prozent;
    TKonto k;
    TBaseSachkonto* sk = zflowKonto(k, z.FSachkonto) ? k.LSachkonto() : nullptr;
    if (sk && satz == Currency(-1))
        satz = zflowProzent(sk->LMwst_Prozent());
    TBaseHausfinanzamt* amt = sk ? sk->LHausfinanzamt() : nullptr;
    // Only a line whose account the books lack is still without rate: the company's office
    // gives its leading rate, else the company's country its usual one.
    if (satz == Currency(-1)) {
        // The office read here also supplies the country for the test below, as such a line has
        // none from its account.
        amt = firmenStamm ? firmenStamm->LHausfinanzamt() : nullptr;
        if (amt && amt->fFuehrendMwstProz_ID != 0)
            satz = zflowProzent(amt->LFuehrender_Mwst_Prozentsatz());
        else {
            TBaseNation* nation = firmenStamm ? firmenStamm->LNation() : nullptr;
            satz = Currency(nation && nation->fInterne_Zuordnung_ID != -1 && nation->LInterne_Zuordnung_Nr() == lrDeutschland ? 19 : 20);
        }
    }
    const QString amtsLand = amt ? zflowIso(amt->LNation()) : QStringLiteral("AT");
    // With an office in AT, a partner in DE gives 0 %, while a partner in AT or without a country
    // keeps the rate. An office without a nation has an empty code, which differs from any partner
    // country.
    if (!partnerLand.isEmpty() && partnerLand != amtsLand)
        satz = Currency();
    return satz;
}

Currency zflowBetrag(const QJsonValue& v)
{
    // Numbers are taken as they are. Text such as "12,50" is read as 12.50, but with a point
    // present a comma stays and TryFromString decides. Unreadable or missing values end as 0.
    if (v.isDouble())
        return Currency::FromDouble(v.toDouble());
    Currency c;
    QString t = v.toString().trimmed();
    // A decimal comma is read like the point.
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    if (v.isString() && Currency::TryFromString(t, c))
        return c;
    return Currency();
}

// An amount of four decimals to the cent, half away from zero.
Currency zflowAufCent(Currency c)
{
    // The raw value counts ten-thousandths, so 50 is half a cent. 12.3450 is 123450, plus 50 makes
    // 123500 and gives 12.35; 12.3449 ends at 123400 and gives 12.34. Working on the absolute
    // value makes -12.3450 come out as -12.35.
    const int64_t r = c.Raw();
    const int64_t cent = (r < 0 ? -r : r) + 50;
    return Currency::FromRaw((cent - cent % 100) * (r < 0 ? -1 : 1));
}

// A GL movement's number given as text: a text that is no number is refused rather than taken as 0.
Currency zflowZahl(const QJsonValue& v)
{
    Currency c;
    QString t = v.toString().trimmed();
    // Empty text, a missing value and a JSON number take the lenient way, so a blank amount is 0
    // while "abc" throws.
    if (!v.isString() || t.isEmpty())
        return zflowBetrag(v);
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    if (!Currency::TryFromString(t, c))
        throw Exception(QStringLiteral("Ungültiger Workflow-Beleg: \"") + v.toString() + QStringLiteral("\" ist keine gültige Zahl"));
    return c;
}

TDateTime zflowDatum(const QJsonValue& v)
{
    // Only the first ten characters count, so a time after the ISO day is cut off; a text that is
    // no valid day gives the default TDateTime.
    const QDate d = QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
    return d.isValid() ? TDateTime::FromDate(d) : TDateTime();
}

// QJsonValue::toString gives an empty text for a value that is not a string, so an account written
// as a bare number reads as empty.
QString zflowText(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toString(); }

TZFlowKostenZeile zflowKosten(const QJsonObject& k, Currency betrag)
{
    TZFlowKostenZeile z;
    z.FText = zflowText(k, "buchungstext");
    // The amount comes from the caller, because under GL movements it is a scaled share and not
    // the one written in the object.
    z.FBetrag = betrag;
    z.FKostenstelle_Code = zflowText(k, "kostenstelleCode").trimmed();
    z.FKostenart_Code = zflowText(k, "kostenartCode").trimmed();
    z.FKostentraeger_Code = zflowText(k, "kostentraegerCode").trimmed();
    z.FProfitcenter_Code = zflowText(k, "profitcenterCode").trimmed();
    const char* zusatz[] = {"zusatzfeld1Code", "zusatzfeld2Code", "zusatzfeld3Code", "zusatzfeld4Code"};
    for (int i = 0; i < 4; ++i)
        z.FZusatzfeld_Code[i] = zflowText(k, zusatz[i]).trimmed();
    z.FDatum = zflowDatum(k.value(QLatin1String("koreDatum")));
    if (!zflowText(k, "extraDatum").trimmed().isEmpty())
        z.FExtraDatum = zflowDatum(k.value(QLatin1String("extraDatum")));
    auto ganz = [&k](const char* name) {
        const QJsonValue v = k.value(QLatin1String(name));
        // 12 and "12" both give 12; other text, fractions and missing values give 0.
        return v.isString() ? v.toString().trimmed().toInt() : v.toInt(0);
    };
    z.FMassnahmeID_P1 = ganz("massnahmeId");
    z.FMassnahmeID_P2 = ganz("teilbudgetId");
    z.FkoreTyp = zflowText(k, "koreTyp").trimmed();
    z.Finfotext = zflowText(k, "infotext").trimmed();
    z.FalternativerLieferant = zflowText(k, "alternativerLieferant").trimmed();
    return z;
}

// The record of this code, read equal by the key the setter sets into the owner's own record;
// none for an empty code or one the books lack.
template <class R, class K>
R* zflowLies(const TZFlowSatz<R>& satz, const QString& code, K schluessel)
{
    if (code.trimmed().isEmpty())
        return nullptr;
    // The record is made on first use and reused after that, so each lookup overwrites it: a
    // pointer returned earlier shows the later content. It stays owned by satz and must not be
    // deleted by the caller.
    if (!satz.Satz)
        satz.Satz = std::make_shared<R>();
    R& r = *satz.Satz;
    r.GetPB()->SetStatusFilter({4, 9});
    schluessel(r, code.trimmed());
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 ? &r : nullptr;
}

template <class R>
R* zflowStamm(const TZFlowSatz<R>& satz, const QString& code)
{
    return zflowLies(satz, code, [](R& r, const QString& c) { r.SetKeyCode(c); });
}

// Currency codes stand in capitals in the books.
TWaehrung* zflowWaehrung(const TZFlowSatz<TWaehrung>& satz, const QString& code)
{
    return zflowLies(satz, code, [](TWaehrung& w, const QString& c) { w.SetKeyWaehrung(c.toUpper()); });
}

} // namespace

// Each property under its name; a read-only one has no setter.
#define ZFLOW_PROP(name, art, teil, lesen, schreiben)                                                   \
    m.AddProp(QStringLiteral(name), GetTypeInfoPP(art),                                                 \
              [](void* i, const TPropInfo&, TPropData& o) {                                             \
                  auto* d = qk_rtti::cast<TZFlowBuchung>(i);                                            \
                  o.teil = lesen;                                                                       \
              },                                                                                        \
              [](void* i, const TPropInfo&, const TPropData& v) {                                       \
                  auto* d = qk_rtti::cast<TZFlowBuchung>(i);                                            \
                  schreiben;                                                                            \
              })
#define ZFLOW_STR(name, feld) ZFLOW_PROP(name, tikString, Str, d->feld, d->feld = v.Str)
#define ZFLOW_BOOL(name, feld) ZFLOW_PROP(name, tikBoolean, Ord, d->feld ? 1 : 0, d->feld = v.Ord != 0)
// A date crosses as its floating-point value, as Extended on the way out and as double on the way
// in.
#define ZFLOW_DATUM(name, feld) ZFLOW_PROP(name, tikTDateTime, Float, Extended(d->feld.Value()), d->feld = TDateTime(double(v.Float)))

QK_DEFINE_CLASS_EX(TZFlowBuchung, "ZFlowJSONBuchung", [](auto& m) {
    ZFLOW_STR("Barcode", FBarcode);
    ZFLOW_STR("BarcodeFile", FBarcodeFile);
    ZFLOW_STR("Belegart", FBelegart);
    ZFLOW_DATUM("Belegdatum", FBelegdatum);
    ZFLOW_STR("Belegnummer", FBelegnummer);
    ZFLOW_PROP("Betrag", tikCurrency, Curr, d->FBetrag, d->FBetrag = v.Curr);
    ZFLOW_STR("browserURL", FbrowserURL);
    ZFLOW_STR("displayURL", FdisplayURL);
    ZFLOW_BOOL("keinBuchungstext", FkeinBuchungstext);
    ZFLOW_BOOL("KoartAusSachkontoErlaubt", FKoartAusSachkontoErlaubt);
    ZFLOW_STR("kstFixiert", FkstFixiert);
    ZFLOW_STR("LieferantNummer", FLieferantNummer);
    ZFLOW_STR("Sachkonto", FSachkonto);
    ZFLOW_STR("MandantCode", FMandantCode);
    ZFLOW_BOOL("NettoBetrag", FNetto);
    ZFLOW_STR("pcFixiert", FpcFixiert);
    ZFLOW_BOOL("Soll", FSoll);
    ZFLOW_DATUM("Valutadatum", FValutadatum);
    m.AddProp(QStringLiteral("Waehrung"), TWaehrung::StaticClass()->ClassInfo(), QK_GETOBJ(TZFlowBuchung, GetWaehrung), nullptr);
    ZFLOW_STR("Waehrung_Bez", FWaehrung);
    m.AddProp(QStringLiteral("Zeilen"), TZFlowZeileList::StaticClass()->ClassInfo(), QK_GETOBJ(TZFlowBuchung, Zeilen), nullptr);
    m.AddProp(QStringLiteral("HatSachkonto"), GetTypeInfoPP(tikBoolean), QK_GETORD(TZFlowBuchung, GetHatSachkonto), nullptr);
    m.AddProp(QStringLiteral("BruttoBetragFuerSplit"), GetTypeInfoPP(tikCurrency), QK_GETCURR(TZFlowBuchung, GetBruttoBetragFuerSplit),
              nullptr);
});

#undef ZFLOW_DATUM
#undef ZFLOW_BOOL
#undef ZFLOW_STR
#undef ZFLOW_PROP

QK_DEFINE_CLASS_EX(TZFlowZeileList, "ZFlowJSONBuchung", [](auto& m) {
    m.AddProp(QStringLiteral("Count"), GetTypeInfoPP(tikInteger), QK_GETORD(TZFlowZeileList, Count), nullptr);
});

TZFlowZeileItem* TZFlowZeileList::aufnehmen(TZFlowZeileItem* item)
{
    // Add, SetItem and Insert pass through here, so a line taken in by them has the same parent as
    // its list.
    if (item)
        item->FParent = FParent;
    return item;
}

int TZFlowZeileList::Add(TZFlowZeileItem* item) { return FListe.Add(aufnehmen(item)); }

TZFlowZeileItem* TZFlowZeileList::Extract(TZFlowZeileItem* item)
{
    // The line leaves the list without being destroyed and passes to the caller; its parent is
    // cleared because it no longer belongs to this document.
    TZFlowZeileItem* z = FListe.Extract(item);
    if (z)
        z->FParent = nullptr;
    return z;
}

void TZFlowZeileList::SetItem(int i, TZFlowZeileItem* item)
{
    // The index is checked before the line is taken in, so a refused line stays the caller's.
    if (i < 0 || i >= Count())
        ListIndexError(i);
    FListe.Put(i, aufnehmen(item));
}

void TZFlowZeileList::Insert(int i, TZFlowZeileItem* item)
{
    // Count() itself is allowed here, unlike in SetItem, and appends.
    if (i < 0 || i > Count())
        ListIndexError(i);
    FListe.Insert(i, aufnehmen(item));
}

TZFlowZeileItem& TZFlowZeileList::ZeileBySachkonto(const QString& sachkontoKtonr, bool alwaysAdd, Currency mwstProzent)
{
    // The search runs from the end, so after a forced new line, later movements of the same
    // account and rate join that newest one. Rates must be equal: account 4000 at 20 and at 10
    // gives two lines, and -1 matches only lines without a rate.
    if (!alwaysAdd)
        for (int i = Count() - 1; i >= 0; --i)
            if (TZFlowZeileItem* z = FListe.Get(i); z->FSachkonto == sachkontoKtonr && z->FMwst_Prozent == mwstProzent)
                return *z;
    auto* z = new TZFlowZeileItem(FParent);
    z->FSachkonto = sachkontoKtonr;
    z->FMwst_Prozent = mwstProzent;
    Add(z);
    return *z;
}

TZFlowKostenZeile* TZFlowZeileKoreList::AddKore()
{
    auto* k = new TZFlowKostenZeile;
    Add(k);
    return k;
}

TZFlowBuchung::TZFlowBuchung() = default;
TZFlowBuchung::~TZFlowBuchung() = default;

TWaehrung* TZFlowBuchung::GetWaehrung() const
{
    // An empty or unknown code falls back to EUR; null comes back only when the books lack that
    // too. Both lookups use the same record.
    if (TWaehrung* w = zflowWaehrung(FWaehrungSatz, FWaehrung))
        return w;
    return zflowWaehrung(FWaehrungSatz, QStringLiteral("EUR"));
}

// Each of these getters reads again by the current code, so a changed code takes effect on the
// next call; an empty or unknown one gives null.
TKostenart* TZFlowKostenZeile::GetKostenart() const { return zflowStamm(FKostenart, FKostenart_Code); }
TKostenstelle* TZFlowKostenZeile::GetKostenstelle() const { return zflowStamm(FKostenstelle, FKostenstelle_Code); }
TKostentraeger* TZFlowKostenZeile::GetKostentraeger() const { return zflowStamm(FKostentraeger, FKostentraeger_Code); }
TProfitcenter* TZFlowKostenZeile::GetProfitcenter() const { return zflowStamm(FProfitcenter, FProfitcenter_Code); }
TKoreZusatzfeld1* TZFlowKostenZeile::GetZusatzfeld1() const { return zflowStamm(FZusatzfeld1, FZusatzfeld_Code[0]); }
TKoreZusatzfeld2* TZFlowKostenZeile::GetZusatzfeld2() const { return zflowStamm(FZusatzfeld2, FZusatzfeld_Code[1]); }
TKoreZusatzfeld3* TZFlowKostenZeile::GetZusatzfeld3() const { return zflowStamm(FZusatzfeld3, FZusatzfeld_Code[2]); }
TKoreZusatzfeld4* TZFlowKostenZeile::GetZusatzfeld4() const { return zflowStamm(FZusatzfeld4, FZusatzfeld_Code[3]); }

QString TZFlowZeileItem::GetBuchungstext() const
{
    // "Miete" with the cost texts "Büro", "" and "Lager" gives three rows: the empty text is
    // skipped, and no break leads when the line has no text itself.
    QString text = FBuchungstext;
    for (const TZFlowKostenZeile* k : FKosten)
        if (!k->FText.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + k->FText;
    return text;
}

Currency TZFlowZeileItem::GetBetrag() const
{
    // Once a line has cost lines, their sum is its amount and FBetrag is ignored. Lines loaded
    // from cost movements alone rely on this, as loading does not set their FBetrag.
    if (FKosten.empty())
        return FBetrag;
    Currency summe;
    for (const TZFlowKostenZeile* k : FKosten)
        summe += k->FBetrag;
    return summe;
}

void TZFlowBuchung::LoadFromString(const QString& text)
{
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &fehler);
    // Checked before a field is touched, so a text that is no JSON object throws and leaves the
    // held document unchanged.
    if (!doc.isObject())
        throw Exception(QStringLiteral("Ungültiger Workflow-Beleg: ") + fehler.errorString());
    const QJsonObject o = doc.object();
    FAktuelleZeile = -1;
    FWaehrung = zflowText(o, "waehrung").trimmed();
    FBelegnummer = zflowText(o, "belegNummer").trimmed();
    FdisplayURL = zflowText(o, "displayURL").trimmed();
    FbrowserURL = zflowText(o, "browserURL").trimmed();
    // Three names can carry the account, tried in this order until one is not empty; only
    // sollKonto sets FSoll. Both fields are reset first so that a second load keeps nothing from
    // the one before.
    FLieferantNummer.clear();
    FSoll = false;
    if (o.contains(QLatin1String("lieferantenNummer")))
        FLieferantNummer = zflowText(o, "lieferantenNummer").trimmed();
    if (FLieferantNummer.isEmpty() && o.contains(QLatin1String("habenKonto")))
        FLieferantNummer = zflowText(o, "habenKonto").trimmed();
    if (FLieferantNummer.isEmpty() && o.contains(QLatin1String("sollKonto"))) {
        FLieferantNummer = zflowText(o, "sollKonto").trimmed();
        FSoll = true;
    }
    FBelegdatum = zflowDatum(o.value(QLatin1String("belegDatum")));
    FValutadatum = zflowDatum(o.value(QLatin1String("valutaDatum")));
    FBarcode = zflowText(o, "barcode").trimmed();
    FBarcodeFile = zflowText(o, "barcodeFile").trimmed();
    FpcFixiert.clear();
    FkstFixiert.clear();
    // pcFixiert decides for both: when it is missing or null, kstFixiert is not read. Otherwise an
    // empty text becomes "-", which keeps a blank value apart from one not given.
    if (o.contains(QLatin1String("pcFixiert")) && !o.value(QLatin1String("pcFixiert")).isNull()) {
        FpcFixiert = zflowText(o, "pcFixiert").trimmed();
        FkstFixiert = zflowText(o, "kstFixiert").trimmed();
        for (QString* f : {&FpcFixiert, &FkstFixiert})
            if (f->isEmpty())
                *f = QStringLiteral("-");
    }
    FBetrag = zflowBetrag(o.value(QLatin1String("betrag")));
    // Amounts count as net unless the document says false; a missing value or one that is no
    // boolean also means net.
    FNetto = o.value(QLatin1String("nettoBetrag")).toBool(true);
    FkeinBuchungstext = o.value(QLatin1String("keinBuchungstext")).toBool(false);
    FZeilen.Clear();
    FSachkonto.clear();
    // The light archive's batch documents hold their GL movement in an object under "bewegungen";
    // read as an array only, the document's account and amount were lost.
    const QJsonValue sachWert = o.value(QLatin1String("sachkontoBewegungen"));
    const QJsonArray sach = sachWert.isObject() ? sachWert.toObject().value(QLatin1String("bewegungen")).toArray()
                                                : sachWert.toArray();
    const QJsonArray kosten = o.value(QLatin1String("bewegungen")).toArray();
    // GL movements set the lines' amounts and use the cost movements as a pattern for each;
    // without them the cost movements themselves form the lines.
    if (!sach.isEmpty()) {
        Currency kSumme;
        for (const QJsonValue& kv : kosten)
            kSumme += zflowBetrag(kv.toObject().value(QLatin1String("betrag")));
        for (const QJsonValue& sv : sach) {
            const QJsonObject g = sv.toObject();
            FSachkonto = zflowText(g, "sachkontoCode").trimmed();
            FBetrag = zflowZahl(g.value(QLatin1String("betrag")));
            const QJsonValue p = g.value(QLatin1String("mwstProzent"));
            // A missing, null or blank rate becomes -1 and is looked up later; a rate of 0 stays
            // 0.
            const bool ohneSatz = p.isNull() || p.isUndefined() || (p.isString() && p.toString().trimmed().isEmpty());
            TZFlowZeileItem& z = FZeilen.ZeileBySachkonto(FSachkonto, g.value(QLatin1String("neueBuchungszeile")).toBool(false),
                                           ohneSatz ? Currency(-1) : zflowZahl(p));
            z.FBuchungstext = zflowText(g, "buchungstext");
            z.FBetrag = FBetrag;
            // The line's amount is what the document says its amounts are: the split enters a
            // gross document's lines as gross, as its total counts them.
            z.FNettoBetrag = FNetto;
            // The document's cost lines scaled to the line's amount; the last takes the rest. Cost
            // amounts summing to zero (+x/-x) give no scale: the line is split equally instead.
            Currency rest = FBetrag;
            // Amount 100 with costs 1, 1, 1: the first two get 33.33 and the last the remaining
            // 33.34, so the shares add up to the amount. Costs of 50 and -50 on an amount of 80
            // give 40 each. A single cost line takes the whole amount, whatever its own.
            for (qsizetype i = 0; i < kosten.size(); ++i) {
                const QJsonObject k = kosten[i].toObject();
                Currency anteil = rest;
                if (i + 1 < kosten.size())
                    anteil = zflowAufCent(kSumme != Currency() ? zflowBetrag(k.value(QLatin1String("betrag"))) * FBetrag / kSumme
                                                               : FBetrag / Currency(int(kosten.size())));
                rest -= anteil;
                z.FKosten.Add(new TZFlowKostenZeile(zflowKosten(k, anteil)));
            }
        }
    } else {
        for (const QJsonValue& kv : kosten) {
            const QJsonObject k = kv.toObject();
            const bool mitSatz = k.contains(QLatin1String("mwstProzent")) && !k.value(QLatin1String("mwstProzent")).isNull();
            // Cost movements with equal account and rate share one line; neueBuchungszeile opens a
            // separate one even when both match an earlier line.
            TZFlowZeileItem& z = FZeilen.ZeileBySachkonto(zflowText(k, "sachkontoCode").trimmed(), k.value(QLatin1String("neueBuchungszeile")).toBool(false),
                                           mitSatz ? zflowBetrag(k.value(QLatin1String("mwstProzent"))) : Currency(-1));
            z.FNettoBetrag = FNetto;
            z.FKosten.Add(new TZFlowKostenZeile(zflowKosten(k, zflowBetrag(k.value(QLatin1String("betrag"))))));
            // As with GL movements, the document's account is the one named last.
            FSachkonto = z.FSachkonto;
        }
    }
}

bool TZFlowBuchung::GetHatSachkonto() const
{
    return std::any_of(FZeilen.begin(), FZeilen.end(), [](const TZFlowZeileItem* z) { return !z->FSachkonto.isEmpty(); });
}

const TZFlowZeileItem* TZFlowBuchung::NaechsteZeile()
{
    if (FAktuelleZeile < GetZeilen())
        ++FAktuelleZeile;
    return AktuelleZeile();
}

Currency TZFlowBuchung::GetBruttoBetragFuerSplit() const
{
    // Without lines the booking dialog has no other amount to offer.
    if (FZeilen.Count() == 0)
        return FBetrag;
    // Looked up once, as the partner is the same for each line.
    const QString partnerLand = zflowPartnerLand(FLieferantNummer);
    Currency summe;
    for (const TZFlowZeileItem* zeile : FZeilen) {
        const TZFlowZeileItem& z = *zeile;
        const Currency betrag = z.GetBetrag();
        if (!FNetto) {
            summe += betrag;
            continue;
        }
        // Each line is rounded before it is added: two net lines of 10.03 at 20 % give 12.04 each
        // and 24.08 in all, whereas rounding only the sum would give 24.07.
        summe += zflowAufCent(betrag * (Currency(100) + zflowSatzDerZeile(z, partnerLand)) / Currency(100));
    }
    return summe;
}
