/*
 * Holds an amount in three parts, book currency, euro and the amount's own currency, and converts
 * between them. ReadFromRecord and SaveToRecord move the parts through property names built from a
 * base name, and SchreibeBetraege derives all three from one or two given amounts by way of
 * BerechneBetraege. The getters then choose the part to show from the amount's euro mode and the
 * client's swap setting. Book currency and euro come from the open client, so conversions need
 * one. WehForBetragRec supplies currency records from a shared cache that ClearWehSnapshotList
 * empties.
 */
#include "datamodel/records/DMandantKlBetrag.h"

#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/ThreadObjekt.h"
#include "base/values/TypInfo.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QPair>

#include <cmath>
#include <map>

namespace {

// Currencies are equal by ID alone. Null equals nothing, not even null, so a missing currency
// never selects a part.
bool betragGleich(const TWaehrungDaten* a, const TWaehrungDaten* b) { return a && b && a->ID == b->ID; }

TMandantInland& betragInland()
{
    Assert(mandantInland != nullptr, QStringLiteral("Kein Mandant geöffnet!"));
    return *mandantInland;
}

const TWaehrungDaten* betragBuchwaehrung() { return betragInland().Waehrung_Primaer(); }
const TWaehrungDaten* betragEuro() { return betragInland().Waehrung_Sekundaer(); }

// A wfHundert currency has its rate quoted for 100 units, so the rate formulas multiply by this
// factor.
double betragHundert(const TWaehrungDaten* w) { return w && w->Faktor == wfHundert ? 100.0 : 1.0; }

Currency betragRunden2(Currency v) { return RoundExtC(v, 2); }

// Floating results become currency values to the nearest 1/10000, ties to even.
Currency betragAusDouble(double v) { return Currency::FromDouble(v); }

double betragAlsDouble(Currency v) { return double(v.Raw()) / double(Currency::Scale); }

Currency betragUmrechnen(Currency betrag, const TWaehrungDaten* von, const TWaehrungDaten* nach, bool ankauf,
                         TDateTime datum)
{
    return ankauf ? WaehrungUmrechnenAnkauf(betrag, von, nach, datum) : WaehrungUmrechnenVerkauf(betrag, von, nach, datum);
}

// ---------------------------------------------------------------- property access by name

// A class's property list is fixed once built, and every amount of a posting looks up several
// properties by name: each class and name is searched for once.
const TPropInfo* betragProp(TRecord& rec, const QString& name)
{
    const TClassInfo* cls = TInstance(&rec).Class;
    struct TGefundenTag;
    auto& gefunden = ThreadObjekt<TGefundenTag, QHash<QPair<const TClassInfo*, QString>, const TPropInfo*>>();
    const auto schluessel = qMakePair(cls, name);
    if (const auto it = gefunden.constFind(schluessel); it != gefunden.constEnd())
        return it.value();
    const TPropInfo* pi = GetPublishedPropInfo(cls, name);
    // Only hits are remembered; an unknown name is searched for again on each call.
    if (pi)
        gefunden.insert(schluessel, pi);
    return pi;
}

int64_t betragLeseOrd(TRecord& rec, const QString& name)
{
    // Reading is lenient: a missing property or a getter that throws an Exception counts as 0, so
    // records without some of the fields can still be read. Writing, in contrast, throws.
    try {
        if (const TPropInfo* pi = betragProp(rec, name))
            return GetOrdProp(TInstance(&rec), pi);
    } catch (const Exception&) {
    }
    return 0;
}

Currency betragLeseCurr(TRecord& rec, const QString& name)
{
    try {
        if (const TPropInfo* pi = betragProp(rec, name))
            return GetCurrPropRaw(TInstance(&rec), pi);
    } catch (const Exception&) {
    }
    return Currency();
}

template <class Write>
void betragSchreibe(TRecord& rec, const QString& name, Write write)
{
    try {
        const TPropInfo* pi = betragProp(rec, name);
        if (!pi)
            throw EPropertyError(QStringLiteral("Unbekannte Eigenschaft %1").arg(name));
        write(pi);
    } catch (const Exception& e) {
        // The unknown-property error raised above also lands here, so callers see one exception
        // type that names table and property.
        throw EAccessViolation(QStringLiteral("Can not write to ") + rec.GetTableName() + QLatin1Char(' ') + name
                               + QStringLiteral("\r\n") + e.Message());
    }
}

// ---------------------------------------------------------------- the currency snapshot cache

// One object per currency, kept until the client's cache is cleared, so that a pointer handed out
// stays valid; what a snapshot changes is only whether the object is read again.
struct TBetragWehCache {
    struct Eintrag {
        std::unique_ptr<TWaehrung> waehrung;
        int snapshot = -1; // the snapshot it was read in; -1: to be read again
    };
    std::map<int32_t, Eintrag> eintraege;
};

TBetragWehCache& betragWehCache()
{
    static TBetragWehCache cache;
    return cache;
}

} // namespace

// ---------------------------------------------------------------- rate and amount routines

double BerechneKurs(const TWaehrungDaten* w1, const TWaehrungDaten* w2, bool ankaufskurs)
{
    Assert(w1 != nullptr);
    // The EU test comes first, so two equal EU currencies yield a Eurokurs and not the fixed 1.
    // For the euro itself the rate is that of w2, or 0 without w2; for another EU currency it is
    // its own, whatever w2 is. Only other currencies use the buying or selling rate.
    if (w1->EU_Waehrung) {
        if (betragGleich(w1, betragEuro()))
            return w2 ? w2->Eurokurs : 0.0;
        return w1->Eurokurs;
    }
    if (betragGleich(w1, w2))
        return 1.0;
    return ankaufskurs ? w1->Ankaufskurs : w1->Verkaufskurs;
}

double BerechneKurs2(const TWaehrungDaten* w1, const TWaehrungDaten* w2, Currency betrag1, Currency betrag2, bool)
{
    // A zero amount implies no rate. The result 0 stands for "no rate" and also avoids dividing by
    // zero.
    if (betrag1 == Currency() || betrag2 == Currency())
        return 0.0;
    const TWaehrungDaten* euro = betragEuro();
    // For 200.00 euro against 300.00 in w2 the rate is 300 / 200 = 1.5, or 150 if w2 is quoted per
    // hundred.
    if (betragGleich(w1, euro))
        return betragAlsDouble(betrag2) / betragAlsDouble(betrag1) * betragHundert(w2);
    if (betragGleich(w2, euro))
        return betragAlsDouble(betrag1) / betragAlsDouble(betrag2) * betragHundert(w1);
    // With no euro on either side, the second amount is first converted to euro. The result is
    // therefore w1 per euro, not w1 per w2: 150.00 against something worth 100.00 euro gives 1.5.
    const Currency inEuro = WaehrungUmrechnenAnkauf(betrag2, w2, euro, WaehrungLeeresDatum);
    if (inEuro == Currency())
        return 0.0;
    return betragAlsDouble(betrag1) / betragAlsDouble(inEuro) * betragHundert(w1);
}

void BerechneBetraege(const TWaehrungDaten* w1, const TWaehrungDaten* w2, Currency betrag1, Currency betrag2,
                      double& kurs, bool ankaufskurs, const TWaehrungDaten* ziel, Currency& betragPri,
                      Currency& betragEuro_, Currency& betragF, TDateTime kursDatum)
{
    // Without a target currency, the rate and all three results keep the values the caller passed
    // in.
    if (!ziel)
        return;
    const TWaehrungDaten* buch = betragBuchwaehrung();
    const TWaehrungDaten* euro = betragEuro();
    Currency p, e, f;
    bool pGegeben = false, eGegeben = false, fGegeben = false;
    // One currency can play several roles. If the target is also the book currency, a single
    // amount fills both parts, which is why these are separate tests and not alternatives.
    auto nimm = [&](const TWaehrungDaten* w, Currency b) {
        if (!w)
            return;
        if (betragGleich(w, buch)) {
            p = b;
            pGegeben = true;
        }
        if (betragGleich(w, euro)) {
            e = b;
            eGegeben = true;
        }
        if (betragGleich(w, ziel)) {
            f = b;
            fGegeben = true;
        }
    };
    nimm(w1, betrag1);
    nimm(w2, betrag2);
    // A second currency replaces the rate passed in with the one implied by the two amounts, even
    // by 0 when one of them is zero.
    if (w2)
        kurs = BerechneKurs2(w1, w2, betrag1, betrag2, ankaufskurs);
    // The euro part is settled first because the other two are derived from it.
    if (!eGegeben) {
        // 300.00 at rate 1.5 gives 200.00 euro, and so does 300.00 of a per-hundred currency at
        // rate 150 (300 * 100 / 150). Without a rate the stored rates convert betrag1; if that is
        // zero, the book amount possibly given as betrag2 is the source.
        if (kurs != 0.0)
            e = betragAusDouble(betragAlsDouble(betrag1) * betragHundert(w1) / kurs);
        else if (betrag1 != Currency())
            e = betragUmrechnen(betrag1, w1, euro, ankaufskurs, kursDatum);
        else
            e = betragUmrechnen(p, buch, euro, ankaufskurs, kursDatum);
    }
    if (!pGegeben) {
        // The given rate leads from euro to book currency only if w1 is the euro and the book
        // currency is a non-EU one: 200.00 euro at 1.5 become 300.00. In other cases the rate
        // belongs to another pair, so the stored rates are used.
        if (buch && !buch->EU_Waehrung && kurs != 0.0 && betragGleich(w1, euro) && !betragGleich(euro, buch))
            p = betragAusDouble(betragAlsDouble(e) * betragHundert(w1) * kurs);
        else
            p = betragUmrechnen(e, euro, buch, ankaufskurs, kursDatum);
    }
    if (!fGegeben) {
        // Copying the matching part keeps both identical; a conversion of its own could differ by
        // a cent.
        if (betragGleich(ziel, buch))
            f = p;
        else if (betragGleich(ziel, euro))
            f = e;
        else
            f = WaehrungUmrechnenAnkauf(e, euro, ziel, kursDatum);
    }
    // Rounding to cents waits until here, so the derived parts are computed from unrounded values.
    betragPri = betragRunden2(p);
    betragEuro_ = betragRunden2(e);
    betragF = betragRunden2(f);
}

Currency RechenBetragAufAlternativ(Currency betrag, const TWaehrungDaten* waehrung)
{
    Assert(waehrung != nullptr, QStringLiteral("RechenBetragAufAlternativ: betragWaehrung nicht angegeben."));
    return WaehrungUmrechnenAnkauf(betrag, waehrung, betragInland().Waehrung_Alternativ(), WaehrungLeeresDatum);
}

Currency RechenAlternativAufBetrag(Currency betrag, const TWaehrungDaten* waehrung)
{
    Assert(waehrung != nullptr, QStringLiteral("RechenAlternativAufBetrag: betragWaehrung nicht angegeben."));
    return WaehrungUmrechnenAnkauf(betrag, betragInland().Waehrung_Alternativ(), waehrung, WaehrungLeeresDatum);
}

QString BetragString(Currency betrag)
{
    // Only an exact zero prints as a dash, which TryBetragToFloat reads back as zero; 0.004 prints
    // as zero with two decimals.
    if (betrag == Currency())
        return QStringLiteral("-");
    // Formatted from the exact decimal text, so that large amounts keep every cent.
    const Currency gerundet = RoundExtC(betrag, 2);
    // Raw values count 1/10000, so -1234.50 is -12345000 and gives -123450 cents. Whole part 1234
    // and rest 50 are taken from the absolute value, because the remainder would otherwise be
    // negative; the sign is added last.
    const int64_t cent = gerundet.Raw() / 100;
    const int64_t ganz = (cent < 0 ? -cent : cent) / 100;
    const int64_t rest = (cent < 0 ? -cent : cent) % 100;
    // The program's separators, so that BetragToFloat reads the text back whatever the system locale.
    QString text = QString::number(ganz);
    // Separators go in from the right: "1234567" gets one at position 4 and then at 1. The bound k
    // > 0 prevents a leading one for "123".
    if (const QChar tausend = NumberThousandSeparator(); !tausend.isNull())
        for (qsizetype k = text.size() - 3; k > 0; k -= 3)
            text.insert(k, tausend);
    text += NumberDecimalSeparator() + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    if (cent < 0)
        text.prepend(u'-');
    return text;
}

bool TryBetragToFloat(const QString& text, Currency& wert)
{
    // Empty text and a lone dash are valid and mean zero; other unreadable text is reported
    // through the return value.
    QString rest = CleanFloat(text).trimmed();
    if (rest.isEmpty() || rest == QLatin1String("-")) {
        wert = Currency();
        return true;
    }
    rest.replace(NumberDecimalSeparator(), u'.');
    return Currency::TryFromString(rest, wert);
}

Currency BetragToFloat(const QString& text)
{
    Currency wert;
    if (!TryBetragToFloat(text, wert))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return wert;
}

bool PrimSekTauschen2(int32_t waehrungID, const TWaehrungDaten*)
{
    TMandantInland& inland = betragInland();
    // Nothing is swapped unless the client asks for it. ID 0, no currency given, is then treated
    // like the book currency.
    if (!inland.Prim_Sek_tauschen())
        return false;
    const TWaehrungDaten* buch = inland.Waehrung_Primaer();
    return waehrungID == 0 || (buch && buch->ID == waehrungID);
}

QString LTrimChar(const QString& text, QChar c)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == c)
        ++i;
    return text.mid(i);
}

// ---------------------------------------------------------------- currency snapshot cache

TWaehrung* WehForBetragRec(int32_t waehrungID)
{
    TBetragWehCache& cache = betragWehCache();
    // Outside a snapshot the value is -1 and the currency is read on each call. Within snapshot 7
    // the first call reads it and later ones reuse the object.
    const int aktiv = SnapshotActive() ? GetSnapshotID() : -1;
    auto it = cache.eintraege.find(waehrungID);
    if (it != cache.eintraege.end() && aktiv != -1 && it->second.snapshot == aktiv)
        return it->second.waehrung.get();
    // Read into a record of its own: a failed read leaves no entry and changes no object handed out.
    auto gelesen = std::make_unique<TWaehrung>();
    gelesen->SetKeyID(waehrungID);
    gelesen->GetPB()->Get(5);
    if (it == cache.eintraege.end()) {
        it = cache.eintraege.emplace(waehrungID, TBetragWehCache::Eintrag {std::move(gelesen), aktiv}).first;
    } else {
        // The new data is copied into the existing object instead of replacing it, because earlier
        // callers may still hold its address.
        it->second.waehrung->CopyDataFrom(gelesen.get());
        it->second.snapshot = aktiv;
    }
    return it->second.waehrung.get();
}

// This destroys the cached records, so pointers obtained from WehForBetragRec must not be used
// afterwards.
void ClearWehSnapshotList() { betragWehCache().eintraege.clear(); }

// ---------------------------------------------------------------- TbetragRec

TbetragRec::TbetragRec() = default;

TbetragRec::TbetragRec(const TWaehrungDaten* waehrung, Currency betrag, Currency betragEuro, Currency betragF,
                       TAutoEuro autoEuro)
    : m_betragPri(betrag), m_betragEuro(betragEuro), m_betragF(betragF), m_autoEuro(autoEuro)
{
    // With a null currency the amount stays without one, and the getters then answer null or 0
    // whatever the parts contain.
    if (waehrung)
        m_waehrung = *waehrung;
}

TbetragRec::TbetragRec(const TbetragRec& source)
    : TPersistent()
{
    // Going through Assign leaves out m_result, so a copy never shares the scratch object of its
    // source.
    Assign(source);
}

TbetragRec& TbetragRec::operator=(const TbetragRec& source)
{
    if (this != &source)
        Assign(source);
    return *this;
}

TbetragRec::~TbetragRec() = default;

std::unique_ptr<TbetragRec> TbetragRec::CreateFromRecord(TRecord& rec, const QString& waehrungBez,
                                                         const QString& betragBez)
{
    auto b = std::make_unique<TbetragRec>();
    b->ReadFromRecord(rec, waehrungBez, betragBez);
    return b;
}

std::unique_ptr<TbetragRec> TbetragRec::CreateCopy() const { return std::make_unique<TbetragRec>(*this); }

void TbetragRec::Assign(const TbetragRec& source)
{
    m_betragPri = source.m_betragPri;
    m_betragEuro = source.m_betragEuro;
    m_betragF = source.m_betragF;
    // A null currency turns into the book currency here, so assigning from an amount without
    // currency does not reproduce that state.
    SWaehrungPrimaer(source.InternFWaehrung());
    m_autoEuro = source.m_autoEuro;
    m_sonderWEH = source.m_sonderWEH;
    m_sonderBetrag = source.m_sonderBetrag;
}

void TbetragRec::AssignTo(TPersistent* dest)
{
    if (dest && dest->InheritsFrom(TbetragRec::StaticClass())) {
        static_cast<TbetragRec*>(dest)->Assign(*this);
        return;
    }
    TPersistent::AssignTo(dest);
}

void TbetragRec::ReadFromRecord(TRecord& rec, const QString& waehrungBez, const QString& betragBez)
{
    if (!m_waehrung)
        m_waehrung = TWaehrungDaten {};
    // For the names "W" and "B" the fields are W_1_ID, W_Auto_Nr, B, B_Euro and B_Fremd. Without a
    // currency name they are B_1 and B_2, the amount is in book currency, and the own part repeats
    // the book part.
    if (!waehrungBez.isEmpty()) {
        const int32_t id = int32_t(betragLeseOrd(rec, waehrungBez + QStringLiteral("_1_ID")));
        // An unchanged ID keeps the currency data already held, including its rates, and saves the
        // lookup.
        if (id != m_waehrung->ID)
            m_waehrung = WehForBetragRec(id)->Daten();
        m_autoEuro = TAutoEuro(betragLeseOrd(rec, waehrungBez + QStringLiteral("_Auto_Nr")));
        m_betragPri = betragLeseCurr(rec, betragBez);
        m_betragEuro = betragLeseCurr(rec, betragBez + QStringLiteral("_Euro"));
        m_betragF = betragLeseCurr(rec, betragBez + QStringLiteral("_Fremd"));
    } else {
        if (const TWaehrungDaten* buch = betragBuchwaehrung())
            m_waehrung = *buch;
        m_autoEuro = aeAutomatisch;
        m_betragPri = betragLeseCurr(rec, betragBez + QStringLiteral("_1"));
        m_betragEuro = betragLeseCurr(rec, betragBez + QStringLiteral("_2"));
        m_betragF = m_betragPri;
    }
}

void TbetragRec::SaveToRecord(TRecord& rec, const QString& waehrungBez, const QString& betragBez) const
{
    const TInstance inst(&rec);
    auto curr = [&](const QString& name, Currency v) {
        betragSchreibe(rec, name, [&](const TPropInfo* pi) { SetCurrPropRaw(inst, pi, v); });
    };
    if (!waehrungBez.isEmpty()) {
        // The reference field behind the relation property holds what setting the relation writes.
        const int32_t id = m_waehrung ? m_waehrung->ID : 0;
        // The fields are written one after another; if one is missing the exception leaves the
        // earlier ones already changed.
        betragSchreibe(rec, waehrungBez + QStringLiteral("_1_ID"), [&](const TPropInfo* pi) { SetOrdProp(inst, pi, id); });
        curr(betragBez, m_betragPri);
        curr(betragBez + QStringLiteral("_Euro"), m_betragEuro);
        curr(betragBez + QStringLiteral("_Fremd"), m_betragF);
        betragSchreibe(rec, waehrungBez + QStringLiteral("_Auto_Nr"),
                       [&](const TPropInfo* pi) { SetOrdProp(inst, pi, int64_t(m_autoEuro)); });
    } else {
        // This form has no fields for currency, mode or own part, so those are not stored.
        curr(betragBez + QStringLiteral("_1"), m_betragPri);
        curr(betragBez + QStringLiteral("_2"), m_betragEuro);
    }
}

void TbetragRec::SchreibeBetraege(const TWaehrungDaten* waehrung1, const TWaehrungDaten* waehrung2,
                                  Currency betragZu1, Currency betragZu2, double& kurs, bool ankaufskurs,
                                  TDateTime kursDatum)
{
    const TWaehrungDaten* ziel = InternFWaehrung();
    BerechneBetraege(waehrung1, waehrung2, betragZu1, betragZu2, kurs, ankaufskurs, ziel, m_betragPri, m_betragEuro,
                     m_betragF, kursDatum);
    // If no rate was given or derived, the caller gets one back: the stored rate for an EU
    // currency or a zero amount, otherwise the one implied by the new parts, such as 300.00 /
    // 200.00 = 1.5.
    if (kurs == 0.0 && ziel) {
        if (m_betragF == Currency() || ziel->EU_Waehrung)
            kurs = BerechneKurs(ziel, betragEuro(), true);
        else
            kurs = BerechneKurs2(ziel, betragEuro(), m_betragF, m_betragEuro, true);
    }
}

bool TbetragRec::LEuroUmstellung() const
{
    // Only EU currencies can switch to euro. For them aeJetzt forces it, aeAutomatisch follows the
    // client's setting and aeNicht prevents it.
    if (!m_waehrung || !m_waehrung->EU_Waehrung)
        return false;
    return m_autoEuro == aeJetzt || (m_autoEuro == aeAutomatisch && betragInland().Prim_Sek_tauschen());
}

const TWaehrungDaten* TbetragRec::LWaehrungPrimaer() const
{
    if (!m_waehrung)
        return nullptr;
    // The pointer leads either to the client's euro or into this object, so it must not outlive
    // the amount.
    return LEuroUmstellung() ? betragEuro() : &*m_waehrung;
}

const TWaehrungDaten* TbetragRec::LWaehrungAlternativ() const
{
    if (!m_waehrung)
        return nullptr;
    return LEuroUmstellung() ? &*m_waehrung : betragEuro();
}

const TWaehrungDaten* TbetragRec::LWaehrungInland() const
{
    return m_waehrung ? betragInland().Waehrung_Inland() : nullptr;
}

const TWaehrungDaten* TbetragRec::LWaehrungInlandAlternativ() const
{
    return m_waehrung ? betragInland().Waehrung_Alternativ() : nullptr;
}

Currency TbetragRec::LBetragPrimaer() const
{
    if (!m_waehrung)
        return Currency();
    // This must use the same condition as LWaehrungPrimaer, or a number would appear beside the
    // wrong currency.
    return LEuroUmstellung() ? m_betragEuro : m_betragF;
}

Currency TbetragRec::LBetragAlternativ() const
{
    if (!m_waehrung)
        return Currency();
    return LEuroUmstellung() ? m_betragF : m_betragEuro;
}

Currency TbetragRec::LBetragInland() const
{
    if (!m_waehrung)
        return Currency();
    // The domestic view follows the client's setting alone; the amount's own euro mode has no
    // influence here.
    return betragInland().Prim_Sek_tauschen() ? m_betragEuro : m_betragPri;
}

Currency TbetragRec::LBetragInlandAlternativ() const
{
    if (!m_waehrung)
        return Currency();
    return betragInland().Prim_Sek_tauschen() ? m_betragPri : m_betragEuro;
}

Currency TbetragRec::LKurs() const
{
    if (!m_waehrung)
        return Currency();
    // The rate is not stored but recomputed from the parts, so it is 0 as soon as the own or the
    // euro part is zero.
    return betragAusDouble(BerechneKurs2(&*m_waehrung, betragEuro(), m_betragF, m_betragEuro, true));
}

void TbetragRec::SWaehrungPrimaer(const TWaehrungDaten* waehrung)
{
    // Null selects the book currency. If that is missing too, a currency already set is kept.
    const TWaehrungDaten* w = waehrung ? waehrung : betragBuchwaehrung();
    if (w)
        m_waehrung = *w;
    else if (!m_waehrung)
        m_waehrung = TWaehrungDaten {};
}

void TbetragRec::SSonderWEH(const TWaehrungDaten* waehrung)
{
    // Unlike SWaehrungPrimaer, null does not bring in the book currency: an existing value stays,
    // and an empty one is created only if there was none.
    if (waehrung)
        m_sonderWEH = *waehrung;
    else if (!m_sonderWEH)
        m_sonderWEH = TWaehrungDaten {};
}

Currency TbetragRec::CurrencyFromWEH(const TWaehrungDaten* waehrung) const
{
    if (!waehrung)
        return Currency();
    // The order decides when currencies coincide: for an amount held in book currency the book
    // part is returned. A currency that matches no part gives 0, which cannot be told from a real
    // zero.
    if (betragGleich(waehrung, betragBuchwaehrung()))
        return m_betragPri;
    if (betragGleich(waehrung, betragEuro()))
        return m_betragEuro;
    if (betragGleich(waehrung, InternFWaehrung()))
        return m_betragF;
    return Currency();
}

void TbetragRec::teilweise(const TbetragRec* betrag, int vorzeichen)
{
    if (!betrag)
        return;
    // All three values are read before the first change, so an amount can be added to or
    // subtracted from itself. The third is looked up in this amount's currency: adding dollars to
    // a franc amount moves the book and euro parts but adds 0 to the franc part.
    const Currency p = betrag->CurrencyFromWEH(betragBuchwaehrung());
    const Currency e = betrag->CurrencyFromWEH(betragEuro());
    const Currency f = betrag->CurrencyFromWEH(InternFWaehrung());
    if (vorzeichen > 0) {
        m_betragPri += p;
        m_betragEuro += e;
        m_betragF += f;
    } else {
        m_betragPri -= p;
        m_betragEuro -= e;
        m_betragF -= f;
    }
}

void TbetragRec::Addition(const TbetragRec* betrag) { teilweise(betrag, 1); }

void TbetragRec::Subtraktion(const TbetragRec* betrag) { teilweise(betrag, -1); }

void TbetragRec::AddOrAssign(const TbetragRec* betrag)
{
    if (!betrag)
        return;
    // An empty total takes over the currency and mode of the first amount, so adding up dollar
    // amounts gives a dollar total; a plain addition would keep the total's own currency.
    if (CompareAllZero())
        Assign(*betrag);
    else
        Addition(betrag);
}

void TbetragRec::skalieren(double faktor, bool teilen, bool runden)
{
    // The divisor is tested before the loop, so a division by zero changes no part.
    if (teilen && faktor == 0.0)
        throw EZeroDivide(QStringLiteral("Gleitkommadivision durch Null"));
    for (Currency* teil : {&m_betragPri, &m_betragEuro, &m_betragF}) {
        // Working on raw units needs no rescaling: 12.34 is 123400, times 1.5 is 185100, which is
        // 18.51. A result outside the 64-bit range throws, and parts handled earlier in the loop
        // then remain scaled.
        const double wert = teilen ? double(teil->Raw()) / faktor : double(teil->Raw()) * faktor;
        // The scaled raw value rounds to the nearest 1/10000 with ties to even, as a currency value does.
        if (!std::isfinite(wert) || std::fabs(wert) >= 9.2233720368547758e18)
            throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
        *teil = Currency::FromRaw(int64_t(std::nearbyint(wert)));
        if (runden)
            *teil = betragRunden2(*teil);
    }
}

void TbetragRec::Multiplikation(double faktor, bool runden) { skalieren(faktor, false, runden); }

void TbetragRec::Division(double divisor, bool runden) { skalieren(divisor, true, runden); }

TbetragRec* TbetragRec::scratch()
{
    // Each amount has one result object, created on first use and owned by it. The next call of a
    // method ending in Rec overwrites it, so a result needed longer must be copied with
    // CreateCopy.
    if (!m_result)
        m_result = std::make_unique<TbetragRec>();
    m_result->Assign(*this);
    return m_result.get();
}

TbetragRec* TbetragRec::AdditionRec(const TbetragRec* betrag)
{
    TbetragRec* r = scratch();
    r->Addition(betrag);
    return r;
}

TbetragRec* TbetragRec::SubtraktionRec(const TbetragRec* betrag)
{
    TbetragRec* r = scratch();
    r->Subtraktion(betrag);
    return r;
}

TbetragRec* TbetragRec::MultiplikationRec(double faktor, bool runden)
{
    TbetragRec* r = scratch();
    r->Multiplikation(faktor, runden);
    return r;
}

TbetragRec* TbetragRec::DivisionRec(double divisor, bool runden)
{
    TbetragRec* r = scratch();
    r->Division(divisor, runden);
    return r;
}

double TbetragRec::Compare(const TbetragRec* betrag) const
{
    // The argument must not be null. Its parts are matched by currency as in an addition, and a
    // positive difference means that this amount is the larger.
    const Currency dP = m_betragPri - betrag->CurrencyFromWEH(betragBuchwaehrung());
    const Currency dE = m_betragEuro - betrag->CurrencyFromWEH(betragEuro());
    const Currency dF = m_betragF - betrag->CurrencyFromWEH(InternFWaehrung());
    const Currency null;
    const bool alleNegativ = dP < null && dE < null && dF < null;
    const bool alleNull = dP == null && dE == null && dF == null;
    const bool allePositiv = dP > null && dE > null && dF > null;
    if (alleNegativ || alleNull || allePositiv)
        return betragAlsDouble(dE);
    // With a book difference of 0.01 and a euro difference of 0 the signs disagree; after the
    // message the result is 0.01, so the amounts do not pass as equal.
    VtlMessageBox(QStringLiteral("Compare-result undefined"), QStringLiteral("Warning"), 0);
    // Parts that disagree are never equal amounts: the euro difference, else the first part that differs.
    return betragAlsDouble(dE != null ? dE : (dP != null ? dP : dF));
}

bool TbetragRec::CompareAllZero() const
{
    return m_betragPri == Currency() && m_betragEuro == Currency() && m_betragF == Currency();
}

bool TbetragRec::Equals(const TbetragRec* betrag) const
{
    // Stricter than Compare: the currencies must be the same, and amounts without a currency equal
    // nothing, not even each other.
    return betrag && m_waehrung && betrag->m_waehrung && m_waehrung->ID == betrag->m_waehrung->ID
        && m_betragPri == betrag->m_betragPri && m_betragEuro == betrag->m_betragEuro && m_betragF == betrag->m_betragF;
}

void TbetragRec::SetZero()
{
    // Currency and euro mode are kept; only the numbers are cleared.
    m_betragPri = Currency();
    m_betragEuro = Currency();
    m_betragF = Currency();
}

void TbetragRec::AddToWEH(Currency betrag, const TWaehrungDaten* waehrung)
{
    // The tests are independent because a currency can stand for several parts: 5.00 in a book
    // currency that is also the own currency must raise both, or they would drift apart. A
    // currency that matches no part changes nothing.
    if (betragGleich(waehrung, betragBuchwaehrung()))
        m_betragPri += betrag;
    if (betragGleich(waehrung, betragEuro()))
        m_betragEuro += betrag;
    if (betragGleich(waehrung, InternFWaehrung()))
        m_betragF += betrag;
}

void TbetragRec::ReplaceToWEH(Currency betrag, const TWaehrungDaten* waehrung)
{
    if (betragGleich(waehrung, betragBuchwaehrung()))
        m_betragPri = betrag;
    if (betragGleich(waehrung, betragEuro()))
        m_betragEuro = betrag;
    if (betragGleich(waehrung, InternFWaehrung()))
        m_betragF = betrag;
}

void TbetragRec::Umrechnen(const TWaehrungDaten* neueWeh)
{
    // The new own part is computed in a temporary amount from the old own part alone, so this
    // object stays intact until the final assignment.
    TbetragRec tmp(neueWeh, Currency(), Currency(), Currency(), aeNicht);
    double kurs = 0.0;
    tmp.SchreibeBetraege(InternFWaehrung(), nullptr, m_betragF, Currency(), kurs, true, WaehrungLeeresDatum);
    // The existing book and euro parts replace the recomputed ones, so changing the currency
    // cannot shift them by a rounding cent.
    tmp.ReplaceToWEH(m_betragPri, betragBuchwaehrung());
    tmp.ReplaceToWEH(m_betragEuro, betragEuro());
    m_sonderWEH.reset();
    m_sonderBetrag = Currency();
    // This also takes over aeNicht, so a converted amount no longer switches to euro display.
    Assign(tmp);
}

void TbetragRec::EuroReCalc()
{
    // The euro part is rebuilt from the book part. An own part in euro must follow; in another
    // currency it is left as it is.
    m_betragEuro = betragRunden2(WaehrungUmrechnenAufEUROAnkauf(m_betragPri, betragBuchwaehrung()));
    if (betragGleich(InternFWaehrung(), betragEuro()))
        m_betragF = m_betragEuro;
}

void TbetragRec::ATSReCalc()
{
    // The reverse of EuroReCalc: here the euro part is the source, so the order in which the two
    // are called decides which part prevails.
    m_betragPri = betragRunden2(WaehrungUmrechnenAufATSAnkauf(m_betragEuro, betragEuro()));
    if (betragGleich(InternFWaehrung(), betragBuchwaehrung()))
        m_betragF = m_betragPri;
}

// ================================================================ published properties

const TbetragRec& BetragPPWert(const TPropData& v)
{
    // The cast yields null for an empty property value as well as for an object of another class,
    // and the assertion covers both.
    auto* b = dynamic_cast<TbetragRec*>(v.Obj.AsObject());
    Assert(b != nullptr, QStringLiteral("TbetragRec: kein Betrag zugewiesen"));
    return *b;
}

namespace {
// The currency record of a part's currency, from the snapshot cache; none without currency.
TWaehrung* betragWaehrungRec(const TWaehrungDaten* w) { return w && w->ID != 0 ? WehForBetragRec(w->ID) : nullptr; }
TbetragRec* betragAus(void* i) { return qk_rtti::cast<TbetragRec>(i); }
PTypeInfo AutoEuroTypeInfo()
{
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid. A further mode needs its name in the list and a new MaxValue.
    static const TTypeInfo* t = [] {
        auto* r = new TTypeInfo;
        r->Kind = tkEnumeration;
        r->Name = QStringLiteral("TAutoEuro");
        r->OrdType = otUByte;
        r->MinValue = aeAutomatisch;
        r->MaxValue = aeNicht;
        r->BaseType = r;
        r->NameList = {QStringLiteral("aeAutomatisch"), QStringLiteral("aeJetzt"), QStringLiteral("aeNicht")};
        return r;
    }();
    return t;
}
} // namespace

// These properties are read-only and return the cached TWaehrung record, which belongs to the
// cache and not to the reader.
#define BR_WEH(Name, Getter)                                                                            \
    m.AddProp(QStringLiteral(#Name), TWaehrung::StaticClass()->ClassInfo(),                                          \
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(betragWaehrungRec(betragAus(i)->Getter())); }, nullptr)
#define BR_CURR(Name, Getter) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikCurrency), QK_GETCURR(TbetragRec, Getter), nullptr)
// The setter name is formed from the property name, so InternBetragPri requires a
// SetInternBetragPri.
#define BR_INTERN(Name)                                                                                                \
    m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikCurrency), QK_GETCURR(TbetragRec, Name), QK_SETCURR(TbetragRec, Set##Name))

QK_DEFINE_CLASS_EX(TbetragRec, "DMandantKl", [](auto& m) {
    m.AddProp(QStringLiteral("Waehrung_Primaer"), TWaehrung::StaticClass()->ClassInfo(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(betragWaehrungRec(betragAus(i)->LWaehrungPrimaer())); },
              [](void* i, const TPropInfo&, const TPropData& v) {
                  // The object is cast without a check, so writers of this property must pass a
                  // TWaehrung or null; null selects the book currency.
                  auto* w = static_cast<TWaehrung*>(v.Obj.AsObject());
                  if (!w) {
                      betragAus(i)->SWaehrungPrimaer(nullptr);
                      return;
                  }
                  const TWaehrungDaten d = w->Daten();
                  betragAus(i)->SWaehrungPrimaer(&d);
              });
    BR_WEH(Waehrung_Alternativ, LWaehrungAlternativ);
    BR_WEH(Waehrung_Inland, LWaehrungInland);
    BR_WEH(Waehrung_Inland_Alternativ, LWaehrungInlandAlternativ);
    m.AddProp(QStringLiteral("EuroUmstellung"), GetTypeInfoPP(tikBoolean), QK_GETORD(TbetragRec, LEuroUmstellung), nullptr);
    BR_CURR(Betrag_Primaer, LBetragPrimaer);
    BR_CURR(Betrag_Alternativ, LBetragAlternativ);
    BR_CURR(Betrag_Inland, LBetragInland);
    BR_CURR(Betrag_Inland_Alternativ, LBetragInlandAlternativ);
    BR_INTERN(InternBetragPri);
    BR_INTERN(InternBetragEuro);
    BR_INTERN(InternBetragF);
    BR_WEH(InternFWaehrung, InternFWaehrung);
    m.AddProp(QStringLiteral("AutoEuro_Nr"), AutoEuroTypeInfo(), QK_GETORD(TbetragRec, AutoEuro_Nr),
              [](void* i, const TPropInfo&, const TPropData& v) { betragAus(i)->SetAutoEuro_Nr(TAutoEuro(v.Ord)); });
    BR_CURR(Kurs, LKurs);
})
#undef BR_WEH
#undef BR_CURR
#undef BR_INTERN
