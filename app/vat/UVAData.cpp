/*
 * Keeps the state of one computed return and derives its figures and texts: rounding, period
 * dates, the rate list and the remittance text of the payment. SHausfinanzamt has to come first,
 * because it copies the tax office and fixes the country rule and the currency in which NeueSummen
 * then creates the totals. Periods are integers of the form yyyymm, and the period texts are built
 * from von and bis. The rate list and the 2022 setting are read from the database once and kept
 * until the tax office changes; NeueSummen drops the latter as well.
 */
#include "app/vat/UVAData.h"

#include "app/vat/UVABerechnung.h"

#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>

#include <cmath>


namespace {

// raw / divisor, half away from zero.
int64_t teileWeg(__int128 raw, __int128 divisor)
{
    const bool negativ = raw < 0;
    // Rounding works on the magnitude, because integer division cuts toward zero and adding half
    // to a negative number would round it the wrong way. A raw of -250 with divisor 100 gives (250
    // + 50) / 100 = 3, so -3.
    const __int128 a = negativ ? -raw : raw;
    const __int128 q = (a + divisor / 2) / divisor;
    return int64_t(negativ ? -q : q);
}

QString zweiStellig(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

bool UVADatumLeer(TDateTime d) { return d.Value() == NullDateTime || d.Value() == 0; }

Currency UVARundeCent(Currency betrag)
{
    return Currency::FromRaw(teileWeg(betrag.Raw(), 100) * 100);
}

Currency UVASteuer(Currency basis, Currency prozent)
{
    // raw(basis) * raw(rate) is scaled by 10^8; /100 for the percent and /100 more for cents.
    const __int128 produkt = __int128(basis.Raw()) * prozent.Raw();
    // Rounds once, straight to cents. The 128 bits are needed: at 20 % the product leaves 64 bits
    // from a base of about 4.6 billion. 10.03 at 20 % is 100300 * 200000 / 10^8 = 200.6, so 201
    // cents, raw 20100.
    return Currency::FromRaw(teileWeg(produkt, __int128(Currency::Scale) * 100 * 100) * 100);
}

void UmrechnenZumMonatsende(TbetragRec& betrag, const TWaehrungDaten* waehrung, TDateTime datum)
{
    const TWaehrungDaten* fremd = betrag.InternFWaehrung();
    if (!waehrung || (fremd && fremd->ID == waehrung->ID))
        return;
    // Domestic currency and amount are taken before the primary currency is switched, so the
    // conversion starts from what the amount held on entry. Without a domestic currency the figure
    // is carried over unconverted and unrounded.
    const TWaehrungDaten* inland = betrag.LWaehrungInland();
    const Currency inlandBetrag = betrag.LBetragInland();
    const Currency umgerechnet = inland ? RoundExtC(WaehrungUmrechnenAnkauf(inlandBetrag, inland, waehrung, datum), 2) : inlandBetrag;
    betrag.SWaehrungPrimaer(waehrung);
    betrag.SetInternBetragF(umgerechnet);
}

TbetragRec UVABetrag(Currency wert, const TWaehrungDaten* waehrung)
{
    TbetragRec b(waehrung, Currency(), Currency(), Currency(), aeNicht);
    double kurs = 0.0;
    b.SchreibeBetraege(waehrung, nullptr, wert, Currency(), kurs, true, WaehrungLeeresDatum);
    return b;
}

TDateTime UVAMonatsende(TDateTime datum)
{
    const QDate d = datum.ToDate();
    return TDateTime::FromDate(QDate(d.year(), d.month(), d.daysInMonth()));
}

QString NurZiffern(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString NurBuchstabenUndZiffern(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool ok = u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        // Replacing in place keeps the length of the text. Umlauts are outside the accepted ranges
        // too, so "Müller-1" becomes "M ller 1".
        if (!ok)
            c = u' ';
    }
    return out;
}

QString TSelbstBemDaten::Text() const
{
    if (UVADatumLeer(Von))
        return QString();
    const QDate v = Von.ToDate();
    const QDate b = Bis.ToDate();
    const QString bisText = zweiStellig(b.month()) + QString::number(b.year()).rightJustified(4, u'0');
    // The short form needs both dates to be the same day: 1 March 2024 twice gives "032024", while
    // 1 January to 1 March 2024 gives "01032024". The start's year does not appear in a span.
    if (v.year() == b.year() && v.month() == b.month() && v.day() == b.day())
        return zweiStellig(v.month()) + QString::number(v.year()).rightJustified(4, u'0');
    return zweiStellig(v.month()) + bisText;
}

TUmbuchungsDaten::TUmbuchungsDaten(const TWaehrungDaten* waehrung)
    : Basis(waehrung, Currency(), Currency(), Currency(), aeNicht),
      Betrag(waehrung, Currency(), Currency(), Currency(), aeNicht),
      MwstBerechnet(waehrung, Currency(), Currency(), Currency(), aeNicht)
{
}

TUVAData::TUVAData(TUVABerechnung* parent) : BelegArchivAktiv(glbBelegArchivAktiv || glbVOZeraMgr().Aktiv()), FParent(parent) { }

// Defined here because the header only forward-declares TUVABerechnung, and destroying the owned
// returns needs the complete type.
TUVAData::~TUVAData() = default;

void TUVAData::SHausfinanzamt(TBaseHausfinanzamt* value)
{
    // Both cached answers belong to the previous tax office, so they are dropped before anything
    // below can throw.
    FMwstProzenteListeDa = false;
    FVereinnahmt2022.reset();
    if (!value) {
        FHausfinanzamt.reset();
        FWaehrung.reset();
        FSelbstBemessungSumme.reset();
        FLandesregel = lrKeine;
        FNationName.clear();
        return;
    }
    FHausfinanzamt = std::make_unique<THausfinanzamt>();
    FHausfinanzamt->GetPB()->SetStatusFilter({4, 9});
    FHausfinanzamt->SetKeyID(value->fID);
    FHausfinanzamt->GetPB()->Curr();
    if (FHausfinanzamt->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Hausfinanzamt %1 nicht gefunden!").arg(value->fID));
    TBaseNation nation;
    nation.GetPB()->SetStatusFilter({4, 9});
    nation.SetKeyID(FHausfinanzamt->fNation_ID);
    nation.GetPB()->Curr();
    int32_t waehrungID = 0;
    if (nation.GetPB()->status() == 0) {
        FLandesregel = nation.LInterne_Zuordnung_Nr();
        FNationName = nation.LBezeichnung().trimmed();
        waehrungID = nation.fWaehrung_ID;
    } else {
        FLandesregel = lrKeine;
        FNationName.clear();
    }
    // The nation's currency counts unless the return is printed in euro or the nation has none;
    // then the client's primary currency steps in. If the ID is still 0 after that, Waehrung()
    // returns null.
    if ((InEURDrucken || waehrungID == 0) && mandantInland)
        waehrungID = mandantInland->WaehrungPrimaerID();
    FWaehrung.reset();
    if (waehrungID != 0)
        FWaehrung = WehForBetragRec(waehrungID)->Daten();
    FSelbstBemessungSumme = std::make_unique<TbetragRec>(Waehrung(), Currency(), Currency(), Currency(), aeNicht);
}

void TUVAData::NeueSummen()
{
    FVereinnahmt2022.reset();
    KammerumlageFuerUVA_Anfang = KammerumlageFuerUVA_Befreit = Currency();
    KammerumlageFuerUVA_Berechnet_Orig = KammerumlageFuerUVA_Berechnet_Orig_Anfang = KUNeuInfo_BisherBezahl = Currency();
    KUNeuInfo_Bemessung = KUNeuInfo_Prozent = KUNeuInfo_Betrag = {};
    // Every total starts at zero in the return's currency, so SHausfinanzamt must have run before;
    // otherwise the amounts are created without one.
    auto null = [&] { return std::make_unique<TbetragRec>(Waehrung(), Currency(), Currency(), Currency(), aeNicht); };
    FSumme = null();
    FSummeU = null();
    FSummeV = null();
    FAkontoSumme = null();
    FKammerumlageBerechnet = null();
    FKammerumlage = null();
}

TSelbstBemDaten* TUVAData::SelbstBemessung(int index) const
{
    return index >= 0 && index < int(FSelbstBemessung.size()) ? FSelbstBemessung[size_t(index)].get() : nullptr;
}

TDateTime TUVAData::vonDatum() const
{
    if (von == 0)
        return TDateTime(NullDateTime);
    return TDateTime::EncodeDate(von / 100, von % 100, 1);
}

TDateTime TUVAData::bisDatum() const
{
    if (bis == 0)
        return TDateTime(NullDateTime);
    const QDate d(bis / 100, bis % 100, 1);
    return TDateTime::EncodeDate(d.year(), d.month(), d.daysInMonth());
}

TBaseHausfinanzamtBJ* TUVAData::HausfinanzamtBJ()
{
    if (!FHausfinanzamt || bis == 0)
        return nullptr;
    // With bis 202403 this asks for 31 December 2024, whereas the month and quarter texts ask for
    // 31 March. In a fiscal year that differs from the calendar year the two can get different
    // settings.
    return FHausfinanzamt->BJDaten(TDateTime::EncodeDate(bis / 100, 12, 31));
}

bool TUVAData::vereinnahmt2022()
{
    if (jahr() != 2022)
        return false;
    if (!FVereinnahmt2022) {
        TBaseHausfinanzamtBJ* bj = HausfinanzamtBJ();
        // Missing settings count as false, and that answer is cached as well.
        FVereinnahmt2022 = bj && bj->LUST_Version_Nr() == uvVereinnahmt;
    }
    return *FVereinnahmt2022;
}

QString TUVAData::UVAMonat()
{
    if (!FHausfinanzamt || bis == 0)
        return QString();
    TBaseHausfinanzamtBJ* bj = FHausfinanzamt->BJDaten(bisDatum());
    if (bj && bj->LUVA_Art_Nr() == uaVierteljj)
        return QString();
    return QLocale().monthName(von % 100, QLocale::LongFormat);
}

QString TUVAData::UVAQuartal()
{
    bool quartal = isZM;
    if (!quartal && FHausfinanzamt && bis != 0) {
        TBaseHausfinanzamtBJ* bj = FHausfinanzamt->BJDaten(bisDatum());
        quartal = bj && bj->LUVA_Art_Nr() == uaVierteljj;
    }
    if (!quartal)
        return QString();
    // Integer division maps months to quarters: 1 to 3 give 1, 4 gives (4 + 2) / 3 = 2, and 12
    // gives 14 / 3 = 4.
    return QString::number((von % 100 + 2) / 3) + u'.';
}

QString TUVAData::Mwst_Prozente_Liste()
{
    if (FMwstProzenteListeDa)
        return FMwstProzenteListe;
    FMwstProzenteListe.clear();
    if (FHausfinanzamt) {
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        const QString code = FHausfinanzamt->LNation_Code();
        p.SetKeyNation(code, 0);
        // Starts at the nation's first key and walks on in key order until another nation's code
        // turns up.
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.LNation_Code() == code; p.GetPB()->Next())
            FMwstProzenteListe += FormatCurr(QStringLiteral("#0.00"), Currency(p.fProzentsatz)) + u',';
    }
    // A flag of its own, so that an empty list is remembered too and not read again.
    FMwstProzenteListeDa = true;
    return FMwstProzenteListe;
}

QString TUVAData::SEPA_Verwendungszweck()
{
    if (!FHausfinanzamt)
        return QString();
    const QDate b = bisDatum().ToDate();
    if (FLandesregel == lrDeutschland) {
        TBaseHausfinanzamtBJ* bj = FHausfinanzamt->BJDaten(bisDatum());
        QString t = FHausfinanzamt->LSteuernummer().trimmed() + QStringLiteral(" USt ");
        // A quarter is written as 4 plus its number, so bis must be a quarter's last month: March
        // 2024 gives "4124", and as a monthly return "0324".
        if (bj && bj->LUVA_Art_Nr() == uaVierteljj)
            t += u'4' + QString::number(b.month() / 3) + zweiStellig(b.year() % 100);
        else
            t += zweiStellig(b.month()) + zweiStellig(b.year() % 100);
        return t;
    }
    if (FLandesregel != lrOesterreich)
        return QString();
    // One segment per distinct period: the return's own, then those of the self-assessment lines.
    auto periode = [](TDateTime d) { const QDate q = d.ToDate(); return q.year() * 100 + q.month(); };
    std::vector<std::pair<int32_t, int32_t>> paare{{von, bis}};
    for (const auto& s : FSelbstBemessung) {
        const std::pair<int32_t, int32_t> p{periode(s->Von), periode(s->Bis)};
        if (std::find(paare.begin(), paare.end(), p) == paare.end())
            paare.push_back(p);
    }
    auto betragText = [](Currency betrag, const QString& code) {
        // Whole cents, halves to even.
        const int64_t raw = betrag.Raw();
        int64_t c = raw / 100;
        const int64_t rest = raw % 100;
        // Unlike UVARundeCent, a half goes to the even cent: raw 12350 gives 124, raw 12250 stays
        // at 122, and -12350 gives -124.
        if (rest * 2 > 100 || (rest * 2 == 100 && (c % 2) != 0))
            ++c;
        else if (rest * 2 < -100 || (rest * 2 == -100 && (c % 2) != 0))
            --c;
        return (c >= 0 ? QStringLiteral("+") : QString()) + QString::number(c) + code;
    };
    QString text;
    for (const auto& [pv, pb] : paare) {
        QString betraege;
        if (pv == von && pb == bis && FSumme)
            betraege += betragText(UVAWert(*FSumme), QStringLiteral("U"));
        for (const auto& s : FSelbstBemessung)
            if (periode(s->Von) == pv && periode(s->Bis) == pb)
                betraege += betragText(UVAWert(s->Betrag), s->Kennzeichen_Short);
        if (betraege.isEmpty())
            continue;
        // The end comes first, year before month, then the start's month for a span. January to
        // March 2024 with a total of 1234.56 reads "2403/01+123456U".
        text += zweiStellig((pb / 100) % 100) + zweiStellig(pb % 100);
        if (pv != pb)
            text += u'/' + zweiStellig(pv % 100);
        text += betraege;
    }
    return text;
}
