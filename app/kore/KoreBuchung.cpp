/*
 * Turns booking requests, given as name=value texts, into cost-accounting movements.
 * AnfrageFuerBewegung builds such a request from an account movement; buchen, the shared core of
 * the silent and the form entry points, resolves the codes, splits the total and inserts the
 * movements in one transaction. Amounts travel as three parallel parts (Teile), and the line that
 * completes a split takes the rounding rest so that the parts still add up. A re-posting builds
 * its request, deletes the old movements and then books, all in one write. The form variants write
 * first and then open the form on the stored booking.
 */
#include "app/kore/KoreBuchung.h"

#include "app/services/HBBase.h"
#include "app/kore/FKoreJournalD.h"

#include "app/booking/ZFlowBuchung.h"
#include "app/masterdata/FKostenart.h"
#include "app/settlement/BuchenHlpKoreSafe.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>

#include <map>
#include <memory>
#include <optional>

// Request keys (booking): KontoBewegungID, JouHeadID, JournalBelegnummer, Buchungstext, ExterneUID,
// Datum, Gesamtbetrag(_ATS, _EUR), Waehrung, Kurs, Waelzen, Umbuchen, Buchungsart, Kore_Formel_ID,
// vonKst, vonUmlNachKst, vonKtr, vonKoart, vonKoartTyp, vonNachKoart, vonZusatzfeld1..4,
// vonWaelzenUmlegenVonID. Target lines: Datum, Prozent, Betrag(_ATS, _EUR), nachKst,
// nachUmlNachKst, nachKtr, nachKoart, nachNachKoart, NachWaelzenVonKoart, NachVonProfit,
// nachUmlNachProfit, NachWaelzenVonProfit, nachZusatzfeld1..4, nachMassnahmeID_P1/_P2,
// nachWaelzenUmlegenNachID, KoartTyp, Menge, Datum_1, Datum_2, Buchungstext, Text_1.

namespace Kore {

namespace {

// The three parts of an amount: book currency, euro, transaction currency.
struct Teile {
    // The parts are summed, split and compared independently. Two amounts are equal only when all
    // three parts agree, so a cent missing in the euro part alone already makes a split
    // incomplete.
    Currency buch, euro, fremd;
    Teile& operator+=(const Teile& o)
    {
        buch += o.buch;
        euro += o.euro;
        fremd += o.fremd;
        return *this;
    }
    Teile operator-(const Teile& o) const { return {buch - o.buch, euro - o.euro, fremd - o.fremd}; }
    Teile operator*(int s) const { return {buch * s, euro * s, fremd * s}; }
    bool null() const { return buch == Currency() && euro == Currency() && fremd == Currency(); }
    bool operator==(const Teile&) const = default;
};

// total × prozent / 100, half away from zero to cents.
Currency anteil(Currency gesamt, Currency prozent)
{
    // Both raw values carry four decimals, so the product is divided by 10^8 to reach cents; 128
    // bits keep it from overflowing. 100.00 at 33.3333 percent: 1000000 × 333333 = 333333000000,
    // plus half the divisor, divided by 10^8 gives 3333 cents, that is 33.33.
    const __int128 n = __int128(gesamt.Raw()) * prozent.Raw();
    const __int128 d = __int128(Currency::Scale) * 100 * 100;
    const __int128 betrag = n < 0 ? -n : n;
    __int128 cent = (betrag + d / 2) / d;
    if (n < 0)
        cent = -cent;
    return Currency::FromRaw(int64_t(cent * 100));
}

// g × zeile / summe, half away from zero to cents; 0 for an empty summe.
Currency verhaeltnis(Currency g, Currency zeile, Currency summe)
{
    if (summe == Currency())
        return Currency();
    // The sign is taken off before the division and put back after it, because integer division
    // cuts towards zero and adding half would round negative values wrongly. 10.00 × 1.00 / 3.00:
    // 10^9 over 3000000 gives 333 cents, that is 3.33.
    const __int128 n = __int128(g.Raw()) * zeile.Raw();
    const __int128 d = __int128(summe.Raw()) * 100;
    const bool negativ = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    const __int128 cent = (an + ad / 2) / ad;
    return Currency::FromRaw(int64_t((negativ ? -cent : cent) * 100));
}

// Looks a master record up by code, first as written, then in capitals. The code of the record
// found is compared again without regard to case, so a neighbouring record is not taken for a
// match. Null for an empty or unknown code; the caller owns the result.
template <class R>
std::unique_ptr<R> perCode(const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return nullptr;
    for (const QString& versuch : {c, c.toUpper()}) {
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4, 9});
        r->SetKeyCode(versuch);
        r->GetPB()->Curr();
        if (r->GetPB()->status() == 0 && r->LCode().trimmed().compare(c, Qt::CaseInsensitive) == 0)
            return r;
    }
    return nullptr;
}

// The records of one request by code, each looked up once (the lines of a split repeat them).
template <class R>
class TCodeCache {
public:
    // The cache owns the record, so the pointer is good as long as the cache lives. A miss is
    // stored as null too and is not looked up again, which means a record created after the first
    // request for its code stays unseen here.
    R* get(const QString& code)
    {
        const QString c = code.trimmed();
        if (c.isEmpty())
            return nullptr;
        auto it = FSaetze.find(c);
        if (it == FSaetze.end())
            it = FSaetze.emplace(c, perCode<R>(c)).first;
        return it->second.get();
    }

private:
    std::map<QString, std::unique_ptr<R>> FSaetze;
};

template <class R>
std::unique_ptr<R> perID(int32_t id)
{
    // Id 0 stands for "no reference" and gives null without a read, so optional foreign keys can
    // be passed in directly.
    if (id == 0)
        return nullptr;
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

// Like perID, but a missing record is the record layer's not-found error.
template <class R>
std::unique_ptr<R> mussID(int32_t id, const char* was)
{
    auto r = perID<R>(id);
    if (!r)
        throw Exception(QStringLiteral("%1 %2 nicht gefunden.").arg(QLatin1String(was)).arg(id));
    return r;
}

// A code that must name a record when it is given.
template <class R>
std::unique_ptr<R> mussCode(const QString& code, const char* was)
{
    if (code.trimmed().isEmpty())
        return nullptr;
    auto r = perCode<R>(code);
    if (!r)
        throw Exception(QStringLiteral("%1 \"%2\" nicht gefunden.").arg(QLatin1String(was), code.trimmed()));
    return r;
}

// Profit centre and cost centre share one field as "profit\kst". "10\200" gives 200 here and 10
// from profitTeil; a text without a backslash is a cost centre alone and leaves the profit centre
// empty.
QString kstTeil(const QString& kombiniert)
{
    const int i = kombiniert.indexOf(u'\\');
    return i < 0 ? kombiniert : kombiniert.mid(i + 1);
}

QString profitTeil(const QString& kombiniert)
{
    const int i = kombiniert.indexOf(u'\\');
    return i < 0 ? QString() : kombiniert.left(i);
}

// The backslash is written even when both codes are empty. The result is then a lone "\", which
// kstTeil and profitTeil split back into two empty codes.
QString kombiniert(const QString& profit, const QString& kst) { return profit.trimmed() + u'\\' + kst.trimmed(); }

bool ja(const QString& wert) { return wert.trimmed().compare(QStringLiteral("JA"), Qt::CaseInsensitive) == 0; }

// Missing or unreadable numbers become 0, which the id look-ups here treat as no reference.
int32_t zahl(const QString& text)
{
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// An empty code is refused like an unknown one, so a request must name its booking kind.
TKorebuchart buchungsart(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("B"))
        return kbBuchhaltung;
    if (c == QLatin1String("H"))
        return kbHaendisch;
    if (c == QLatin1String("W"))
        return kbWaelzen;
    if (c == QLatin1String("U"))
        return kbUmlegen;
    throw Exception(QStringLiteral("Unbekannte Kore-Buchungsart \"%1\".").arg(code));
}

// "V" variable, "F" fixed; anything else the cost type's own kind (fixed without one).
TKoarttyp koartTyp(const QString& code, TBaseKostenart* koart)
{
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("V"))
        return kaVariabel;
    if (c == QLatin1String("F"))
        return kaFix;
    return koart ? koart->LArt_Nr() : kaFix;
}

int32_t benutzerID() { return mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0; }

// An empty or unknown name falls back to the client's primary currency; 0 is left when no client
// data is loaded.
int32_t waehrungPerName(const QString& name)
{
    if (!name.trimmed().isEmpty()) {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4, 9});
        w.SetKeyWaehrung(name.trimmed());
        w.GetPB()->Curr();
        if (w.GetPB()->status() == 0 && w.LBezeichnung().trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return w.fID;
    }
    return mandantInland ? mandantInland->WaehrungPrimaerID() : 0;
}

// An amount in the booking currency converted into its three parts at the rate (0: the
// currency's own selling rate on the date).
Teile umrechnen(int32_t waehrung, Currency betrag, double kurs, TDateTime datum)
{
    // Without a currency there is no rate to apply, and the amount stands for all three parts.
    if (waehrung == 0)
        return {betrag, betrag, betrag};
    const TWaehrungDaten daten = WehForBetragRec(waehrung)->Daten();
    TbetragRec r(&daten, Currency(), Currency(), Currency(), aeNicht);
    r.SchreibeBetraege(&daten, nullptr, betrag, Currency(), kurs, false, datum);
    return {r.InternBetragPri(), r.InternBetragEuro(), r.InternBetragF()};
}

// The primary amount of three parts in a currency: the transaction part, or the euro part
// while the currency is under the euro changeover.
Currency primaer(int32_t waehrung, const Teile& t)
{
    if (waehrung == 0)
        return Currency();
    const TWaehrungDaten daten = WehForBetragRec(waehrung)->Daten();
    TbetragRec r(&daten, t.buch, t.euro, t.fremd, aeNicht);
    return r.LBetragPrimaer();
}

// While a noted account is set on the movement, it takes precedence over the booked one. Sign,
// mode and distribution all go by this account, so they have to use this function rather than
// fKonto_ID.
int32_t effektivesKonto(const TBaseKontoBewegung& kb)
{
    return kb.fVormerk_Konto_ID != 0 ? int32_t(kb.fVormerk_Konto_ID) : int32_t(kb.fKonto_ID);
}

// The G/L account of an account id; none for a personal account.
std::unique_ptr<TBaseSachkonto> sachkontoVon(int32_t kontoID, TBaseKonto* kontoAus = nullptr)
{
    if (kontoID == 0)
        return nullptr;
    auto k = std::make_unique<TBaseKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyKonto_ID(kontoID);
    k->GetPB()->Curr();
    if (k->GetPB()->status() != 0)
        return nullptr;
    // The account is handed out before its kind is tested, so the caller also gets the data of a
    // personal account, for which the result itself is null.
    if (kontoAus)
        k->AssignTo(kontoAus);
    if (k->LKontoart_Nr() != kaSachkonto)
        return nullptr;
    return perID<TBaseSachkonto>(k->fSachkonto_ID);
}

// The amounts come without the cost sign; callers multiply by KoreVorzeichen. A movement without
// an amount record gives three zeros.
Teile konteBetrag(TBaseKontoBewegung& kb)
{
    TKontoBewegung k;
    kb.AssignTo(&k);
    const TbetragRec* b = k.LKonto_Betrag();
    if (!b)
        return {};
    return {b->InternBetragPri(), b->InternBetragEuro(), b->InternBetragF()};
}

// What buchen and splitFehlt need to know of an account movement. sk is null and modus is kkOhne
// for a personal account; istSachkonto tells a G/L account apart from that. suffix is the tail of
// error messages that identifies the posting to the user.
struct Lage {
    std::unique_ptr<TBaseKontoBewegung> kb;
    std::unique_ptr<TBaseSachkonto> sk;
    TKoreKonto modus = kkOhne;
    bool istSachkonto = false;
    QString suffix;
};

Lage bewegungLesen(int32_t id)
{
    Lage l;
    l.kb = mussID<TBaseKontoBewegung>(id, "Kontobewegung");
    TBaseKonto konto;
    l.sk = sachkontoVon(effektivesKonto(*l.kb), &konto);
    l.istSachkonto = konto.LKontoart_Nr() == kaSachkonto;
    l.modus = l.sk ? l.sk->LKostenrechnung_Nr() : kkOhne;
    QString belegart;
    // Header and voucher kind are needed just for the message text, so a missing one leaves the
    // kind blank instead of raising.
    if (auto jh = perID<TBaseJournalHeader>(l.kb->fJouHead_ID))
        if (auto ba = perID<TBaseBelegart>(jh->fBelegart_ID))
            belegart = ba->LBezeichnung().trimmed();
    TKontoBewegung k;
    l.kb->AssignTo(&k);
    l.suffix = QStringLiteral(" Konto: ") + konto.LKtonr().trimmed() + u' ' + belegart + u' ' + k.LBelegnummer().trimmed()
        + u' ' + DatumText(l.kb->LBelegdatum());
    return l;
}

} // namespace

// A document date that some fiscal year holds and that lies after its lock.
void PeriodePruefen(TDateTime datum, const QString& suffix)
{
    // Both dates are cut to whole days, so a time of day cannot slip past the lock, and the lock
    // day itself is refused. With a lock on 31.03. a date of 31.03. raises while 01.04. passes. A
    // lock date of 0 means no lock.
    auto bj = TBuchungsjahr::CreateByDate(datum);
    if (!bj)
        throw Exception(QStringLiteral("Die Kore-Periode muss in einem gültigen Buchugsjahr sein!") + suffix);
    const TDateTime sperre = bj->LBelegdatum_Sperre();
    if (double(sperre) != 0 && std::floor(double(datum)) <= std::floor(double(sperre)))
        throw Exception(QStringLiteral("Kore-Periode vor ") + DatumText(sperre)
                        + QStringLiteral(" (Belegdatumssperre) nicht möglich!") + suffix);
}

namespace {

void periodePruefen(TDateTime datum, const QString& suffix) { PeriodePruefen(datum, suffix); }

} // namespace

// ================================================================ text forms

QString Wert(const QStringList& zeilen, const QString& name)
{
    // The first line with the name wins, in any letter case. A missing name and an empty value
    // both give an empty text; code that must tell them apart has to look at the lines itself, as
    // buchen does for the total. Further equals signs belong to the value.
    for (const QString& z : zeilen) {
        const int i = z.indexOf(u'=');
        if (i >= 0 && QStringView(z).left(i).compare(name, Qt::CaseInsensitive) == 0)
            return z.mid(i + 1);
    }
    return QString();
}

// Replaces the first line of that name, the one Wert reads, or appends a new one, so that a later
// Wert returns the new value.
void WertSetzen(QStringList& zeilen, const QString& name, const QString& wert)
{
    for (QString& z : zeilen) {
        const int i = z.indexOf(u'=');
        if (i >= 0 && QStringView(z).left(i).compare(name, Qt::CaseInsensitive) == 0) {
            z = name + u'=' + wert;
            return;
        }
    }
    zeilen << name + u'=' + wert;
}

// Packs the fields of one target line into a single text. Items that are empty or hold blanks,
// commas or quotes are quoted, with inner quotes doubled: the item Text_1=Miete Mai becomes
// "Text_1=Miete Mai" in quotes, and KommaTextLesen restores it.
QString KommaText(const QStringList& items)
{
    QStringList teile;
    for (const QString& s : items) {
        bool quoten = s.isEmpty();
        for (QChar c : s)
            if (c <= u' ' || c == u',' || c == u'"')
                quoten = true;
        teile << (quoten ? u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"' : s);
    }
    return teile.join(u',');
}

// Reverses KommaText. Blanks around items are skipped, and inside quotes a doubled quote stands
// for one. Two commas in a row give an empty item, while a comma at the very end adds none.
QStringList KommaTextLesen(const QString& text)
{
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    auto ueberspringen = [&] {
        while (i < n && text[i] <= u' ')
            ++i;
    };
    ueberspringen();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // A bare item ends at a blank as well as at a comma, so a value with blanks survives
            // only in quotes.
            while (i < n && text[i] > u' ' && text[i] != u',')
                item += text[i++];
        }
        items << item;
        ueberspringen();
        if (i < n && text[i] == u',') {
            ++i;
            ueberspringen();
        }
    }
    return items;
}

// Writes an amount without thousands separators and without trailing zeros: raw 125000 gives 12,5
// and raw -5 gives -0,0005 where the decimal separator is a comma. BetragLesen reads the same form
// back.
QString BetragText(Currency betrag)
{
    const int64_t raw = betrag.Raw();
    // The magnitude is formed through raw + 1, since negating the smallest 64-bit value directly
    // would overflow.
    const uint64_t b = raw < 0 ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    QString text = QString::number(b / uint64_t(Currency::Scale));
    QString nachkomma = QStringLiteral("%1").arg(b % uint64_t(Currency::Scale), 4, 10, QLatin1Char('0'));
    while (nachkomma.endsWith(u'0'))
        nachkomma.chop(1);
    if (!nachkomma.isEmpty())
        text += FormatSettings().DecimalSeparator + nachkomma;
    return raw < 0 ? u'-' + text : text;
}

Currency EingabeLesen(const QString& text)
{
    QString t = text.trimmed();
    // For typed amounts: whichever of comma and point stands last is the decimal separator, and
    // those before it are dropped as grouping. "1.234,56" and "1,234.56" both give 1234.56. A
    // single separator counts as decimal, so "1.234" is not read as a thousand.
    const qsizetype dez = std::max(t.lastIndexOf(u','), t.lastIndexOf(u'.'));
    if (dez >= 0) {
        QString ganz = t.left(dez);
        ganz.remove(u',').remove(u'.');
        t = ganz + u'.' + t.mid(dez + 1);
    }
    return BetragLesen(t);
}

Currency BetragLesen(const QString& text)
{
    // Reads the form BetragText writes. Unreadable or empty text counts as 0, so a request cannot
    // tell a missing amount from a zero one here; typed input goes through EingabeLesen first.
    QString t = text.trimmed();
    t.replace(FormatSettings().DecimalSeparator, u'.');
    Currency c;
    return Currency::TryFromString(t, c) ? c : Currency();
}

QString DatumText(TDateTime datum) { return datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

TDateTime DatumLesen(const QString& text)
{
    // The fixed form of DatumText is tried before the system's own date format. Empty or
    // unreadable text gives today's date, so a caller that wants another default has to write the
    // date into the request.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (d.isValid())
        return TDateTime::FromDate(d);
    TDateTime t;
    if (!text.trimmed().isEmpty() && TryStrToDate(text.trimmed(), t))
        return t;
    return TDateTime::Today();
}

// A share of 100 percent runs through the same rounding as a split line: 1.2350 becomes 1.24 and
// -1.2350 becomes -1.24.
Currency AufCent(Currency betrag) { return anteil(betrag, Currency(100)); }

void Geschrieben(TRecord& r, const QString& was)
{
    // The status is that of the record's last operation, so this has to be called straight after
    // the write, before another access through the same record.
    if (r.GetPB()->status() != 0)
        throw Exception(QStringLiteral("%1 konnte nicht geschrieben werden (Status %2)!").arg(was).arg(r.GetPB()->status()));
}

// Gives the factor from account amount to cost amount. A debit on an account kept by cost objects
// alone and a credit on one kept by cost centres, with or without cost objects, turn negative. A
// credit of 50.00 on a cost-centre account is therefore split as -50.00, a debit of 50.00 as
// 50.00.
int KoreVorzeichen(TBaseKontoBewegung& kb)
{
    auto sk = sachkontoVon(effektivesKonto(kb));
    const TKoreKonto modus = sk ? sk->LKostenrechnung_Nr() : kkOhne;
    if (kb.fSollbuchung && modus == kkKostentraeger)
        return -1;
    if (!kb.fSollbuchung && (modus == kkKostenstellen || modus == kkKstUndKtr))
        return -1;
    return 1;
}

BetragTeile KontoBetragTeile(TBaseKontoBewegung& kb)
{
    const Teile t = konteBetrag(kb);
    return {t.buch, t.euro, t.fremd};
}

// A personal account or a missing one reports kkOhne, the same as a G/L account without cost
// accounting.
int KoreModus(TBaseKontoBewegung& kb)
{
    auto sk = sachkontoVon(effektivesKonto(kb));
    return sk ? int(sk->LKostenrechnung_Nr()) : int(kkOhne);
}

void KoreBewegungenLoeschen(TBaseKontoBewegung& kb)
{
    // The ids are gathered before the first removal, so that deleting does not disturb the walk
    // along the key. Each movement is then read again by id, which makes it the current record for
    // Remove.
    std::vector<int32_t> ids;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyJouHeadIDKontoBewIDID(kb.fJouHead_ID, kb.fID, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == kb.fJouHead_ID && k.fKontoBew_ID == kb.fID;
         k.GetPB()->Next())
        ids.push_back(k.fID);
    for (int32_t id : ids) {
        TKoreBewegung r;
        r.SetKeyID(id);
        r.GetPB()->Get(5);
        r.GetPB()->Remove();
    }
}

// ================================================================ the posting

namespace {

// fuerFormular: the line checks are the form's, and an account movement gets at least one line.
void buchen(QStringList& von, const QStringList& nach, bool mitPruefen, bool bjCheck, bool fuerFormular)
{
    // The core of the booking: it finds or creates the journal header, determines the total,
    // writes the source movement of a re-allocation, then one movement per target line, and
    // finally compares the split with the account movement. An exception at one of these steps
    // ends the whole write.
    Kore::InTransaktion([&] {
        const int32_t kbID = zahl(Wert(von, QStringLiteral("KontoBewegungID")));
        const TDateTime datum = DatumLesen(Wert(von, QStringLiteral("Datum")));
        std::unique_ptr<TBaseJournalHeader> jh;
        std::optional<Lage> lage;
        // The data take-over switches these checks off even when the caller asks for them. The
        // checks on single lines further down do not depend on this flag.
        const bool pruefen = mitPruefen && !DosUebernahmeGestartet;

        // A journal entry to continue: only the caller's own cost entry of this year, number and date.
        if (kbID == 0 && !Wert(von, QStringLiteral("JouHeadID")).trimmed().isEmpty()) {
            // An id that names no header raises. A header that exists but differs in one of the
            // points below is left alone: a new one is created, and the request's JouHeadID is
            // overwritten with its id.
            auto alt = mussID<TBaseJournalHeader>(zahl(Wert(von, QStringLiteral("JouHeadID"))), "Journal");
            TJournalHeader h;
            alt->AssignTo(&h);
            const bool passt = AktBuchungsJahr && alt->fBuchungsjahr_ID == AktBuchungsJahr->fID
                && alt->fBenutzer_ID == benutzerID() && h.LBelegnummer().trimmed() == Wert(von, QStringLiteral("JournalBelegnummer")).trimmed()
                && alt->LExterneUID().trimmed() == Wert(von, QStringLiteral("ExterneUID")).trimmed()
                && std::floor(double(alt->LBelegdatum())) == std::floor(double(datum)) && alt->LJournalart_Nr() == jaKore
                && alt->LQuelle().trimmed() == QLatin1String("Kore");
            if (passt) {
                jh = std::move(alt);
                // When a continued re-allocation holds exactly one movement, that movement is
                // marked as the source side. The balancing of the last line relies on this mark to
                // tell source and target movements apart.
                if (jh->LKore_Buchungstext().toUpper().contains(QLatin1String("UMBUCHUNG"))) {
                    std::vector<int32_t> ids;
                    TBaseKoreBewegung k;
                    k.GetPB()->SetStatusFilter({4, 9});
                    k.SetKeyJouHeadIDKontoBewIDID(jh->fID, 0, 0);
                    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == jh->fID; k.GetPB()->Next())
                        ids.push_back(k.fID);
                    if (ids.size() == 1) {
                        TKoreBewegung r;
                        r.SetKeyID(ids.front());
                        r.GetPB()->Get(5);
                        r.fVon_Buchung = true;
                        r.GetPB()->Update();
                    }
                }
            }
        }
        if (kbID > 0) {
            lage = bewegungLesen(kbID);
            // No lines means nothing to write. That is accepted in a silent booking unless the
            // account calls for cost accounting and the checks are on.
            if (nach.isEmpty() && !fuerFormular) {
                if (pruefen && lage->modus != kkOhne)
                    throw Exception(QStringLiteral("Konto muss mit Kostenrechnung bebucht werden!") + lage->suffix);
                return;
            }
            // The opposite case: lines were given, but the account is a personal one or is kept
            // without cost accounting.
            if (pruefen && !(lage->istSachkonto && lage->modus != kkOhne))
                throw Exception(QStringLiteral("Konto darf nicht mit Kostenrechnung bebucht werden!") + lage->suffix);
            jh = mussID<TBaseJournalHeader>(lage->kb->fJouHead_ID, "Journal");
        } else if (!jh) {
            TJournalHeader h;
            h.Init();
            h.fBuchungsjahr_ID = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
            h.fBenutzer_ID = benutzerID();
            h.SBelegnummer(Wert(von, QStringLiteral("JournalBelegnummer")).trimmed());
            h.SKore_Buchungstext(Wert(von, QStringLiteral("Buchungstext")));
            h.SExterneUID(Wert(von, QStringLiteral("ExterneUID")).trimmed());
            h.SBelegdatum(datum);
            h.SJournalart_Nr(jaKore);
            h.SQuelle(QStringLiteral("Kore"));
            h.GetPB()->Insert();
            jh = std::make_unique<TBaseJournalHeader>();
            h.AssignTo(jh.get());
            // The new id goes back into the caller's request. formularZeigen finds the booking
            // through it, and a following call with the same request can continue the same
            // journal.
            WertSetzen(von, QStringLiteral("JouHeadID"), QString::number(int32_t(h.fID)));
        }
        const QString suffix = lage ? lage->suffix : QString();

        // The total in its three parts.
        const int32_t waehrung = waehrungPerName(Wert(von, QStringLiteral("Waehrung")));
        // Presence of either name decides, even with an empty value. The total and the lines
        // without a percentage then come as three ready parts; otherwise one amount is converted
        // at the rate, or at the currency's own one when Kurs is 0.
        bool hatName = false;
        for (const char* n : {"Gesamtbetrag_ATS", "Gesamtbetrag_EUR"})
            for (const QString& z : von)
                if (z.section(u'=', 0, 0).compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                    hatName = true;
        const double kurs = BetragLesen(Wert(von, QStringLiteral("Kurs"))).ToDouble();
        const Currency gesamtText = BetragLesen(Wert(von, QStringLiteral("Gesamtbetrag")));
        const Teile gesamt = hatName ? Teile {BetragLesen(Wert(von, QStringLiteral("Gesamtbetrag_ATS"))),
                                              BetragLesen(Wert(von, QStringLiteral("Gesamtbetrag_EUR"))), gesamtText}
                                     : umrechnen(waehrung, gesamtText, kurs, jh->LBelegdatum());
        // With Waelzen the target movements carry the opposite sign, and so the same sign as the
        // source, instead of balancing it.
        const int vorzeichen = ja(Wert(von, QStringLiteral("Waelzen"))) ? -1 : 1;
        const bool umbuchen = ja(Wert(von, QStringLiteral("Umbuchen")));
        const TKorebuchart art = buchungsart(Wert(von, QStringLiteral("Buchungsart")));
        const int32_t formel = zahl(Wert(von, QStringLiteral("Kore_Formel_ID")));
        const bool vormerk = lage && lage->kb->fVormerk_Konto_ID != 0;
        // Stands in wherever a source or a target line names no profit centre or an unknown one;
        // null without a default in the company record.
        auto defProfit = perID<TBaseProfitcenter>(firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0);

        // Sets what the movements of one booking have in common. Init clears the record, so this
        // has to run before amounts and codes are assigned.
        auto neueBewegung = [&](TKoreBewegung& k, TDateTime d) {
            k.Init();
            k.SJournal_Header(jh.get());
            k.fKontoBew_ID = lage ? int32_t(lage->kb->fID) : 0;
            k.SDatum(d);
            k.fWaehrung_1_ID = waehrung;
            k.SWaehrung_Auto_Nr(aeNicht);
            k.SBuchungsart_Nr(art);
            k.fKoreFormel_ID = formel;
            k.fVormerkbuchung = vormerk;
        };
        auto setzeBetrag = [](TKoreBewegung& k, const Teile& t) {
            k.fBetrag = t.buch;
            k.fBetrag_Euro = t.euro;
            k.fBetrag_Fremd = t.fremd;
        };

        // The source of a re-allocation carries the negated total.
        if (umbuchen) {
            TKoreBewegung q;
            neueBewegung(q, datum);
            setzeBetrag(q, gesamt * -1);
            const QString vonKst = Wert(von, QStringLiteral("vonKst"));
            auto kst = mussCode<TBaseKostenstelle>(kstTeil(vonKst), "Kostenstelle");
            auto umlKst = mussCode<TBaseKostenstelle>(kstTeil(Wert(von, QStringLiteral("vonUmlNachKst"))), "Kostenstelle");
            auto ktr = mussCode<TBaseKostentraeger>(Wert(von, QStringLiteral("vonKtr")), "Kostenträger");
            const QString koartCode = Wert(von, QStringLiteral("vonKoart"));
            // mussCode lets an empty code through, but the source of a re-allocation cannot do
            // without a cost type, hence the separate test.
            if (koartCode.trimmed().isEmpty())
                throw Exception(QStringLiteral("Kostenart \"\" nicht gefunden."));
            auto koart = mussCode<TBaseKostenart>(koartCode, "Kostenart");
            // Unlike the cost centre, an unknown profit centre raises no error here; the default
            // takes its place.
            auto pc = perCode<TBaseProfitcenter>(profitTeil(vonKst));
            q.SAnzeigeKostenstelle(kst.get());
            if (umlKst)
                q.SAnzeigeUmlNachKostenstelle(umlKst.get());
            q.SAnzeigeProfitcenter(pc ? pc.get() : defProfit.get());
            q.SAnzeigeKostenart(koart.get());
            if (auto nk = perCode<TBaseKostenart>(Wert(von, QStringLiteral("vonNachKoart"))))
                q.SAnzeigeUmlNachKostenart(nk.get());
            q.SKostentraeger(ktr.get());
            q.SZusatzfeld1(perCode<TBaseKoreZusatzfeld1>(Wert(von, QStringLiteral("vonZusatzfeld1"))).get());
            q.SZusatzfeld2(perCode<TBaseKoreZusatzfeld2>(Wert(von, QStringLiteral("vonZusatzfeld2"))).get());
            q.SZusatzfeld3(perCode<TBaseKoreZusatzfeld3>(Wert(von, QStringLiteral("vonZusatzfeld3"))).get());
            q.SZusatzfeld4(perCode<TBaseKoreZusatzfeld4>(Wert(von, QStringLiteral("vonZusatzfeld4"))).get());
            if (auto wu = perID<TBaseWaelzenUmlegenVon>(zahl(Wert(von, QStringLiteral("vonWaelzenUmlegenVonID")))))
                q.fWaelzenUmlegenVon_ID = wu->fID;
            q.SKoartTyp_Nr(koartTyp(Wert(von, QStringLiteral("vonKoartTyp")), koart.get()));
            q.fVon_Buchung = true;
            q.GetPB()->Insert();
        }

        const bool hatteBewegungen = [&] {
            // Asked once, after the source was inserted and before the first target line. A
            // re-allocation therefore finds at least its own source here.
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyJouHeadIDKontoBewIDID(jh->fID, lage ? int32_t(lage->kb->fID) : 0, 0);
            k.GetPB()->Get(9);
            return k.GetPB()->status() == 0 && k.fJouHead_ID == jh->fID;
        }();

        TCodeCache<TBaseKostenstelle> kstCache;
        TCodeCache<TBaseProfitcenter> pcCache;
        TCodeCache<TBaseKostenart> koartCache;
        TCodeCache<TBaseKostentraeger> ktrCache;
        Teile summe;
        Currency prozentSumme;
        // Compared with the primary amount of the running sum, to recognise a complete split even
        // where lines give amounts instead of percentages.
        const Currency gesamtPrimaer = primaer(waehrung, gesamt);
        for (qsizetype zeilenNr = 0; zeilenNr < nach.size(); ++zeilenNr) {
            const QStringList z = KommaTextLesen(nach[zeilenNr]);
            TKoreBewegung k;
            neueBewegung(k, DatumLesen(Wert(z, QStringLiteral("Datum"))));
            const Currency prozent = BetragLesen(Wert(z, QStringLiteral("Prozent")));
            Teile betrag;
            // A percentage takes precedence over amounts in the same line. With a total of 100.00
            // and lines of 33.3333, 33.3333 and 33.3334 percent, the first two get 33.33, and the
            // third, which brings the sum to exactly 100, gets the remaining 33.34.
            if (prozent != Currency()) {
                prozentSumme += prozent;
                // The line that completes 100 percent takes every rounding difference.
                if (prozentSumme == Currency(100))
                    betrag = gesamt - summe;
                else
                    betrag = {anteil(gesamt.buch, prozent), anteil(gesamt.euro, prozent), anteil(gesamt.fremd, prozent)};
            } else if (!hatName) {
                betrag = umrechnen(waehrung, BetragLesen(Wert(z, QStringLiteral("Betrag"))), kurs, jh->LBelegdatum());
            } else {
                betrag = {BetragLesen(Wert(z, QStringLiteral("Betrag_ATS"))), BetragLesen(Wert(z, QStringLiteral("Betrag_EUR"))),
                          BetragLesen(Wert(z, QStringLiteral("Betrag")))};
            }
            // The running sum is kept without the Waelzen sign, because the rest and the
            // completeness test compare it with the unsigned total.
            summe += betrag;
            Teile gebucht = betrag * vorzeichen;
            // Only the last line takes the rounding rest: a line before it that merely comes
            // within a cent and a half of the total keeps its own amount.
            const bool vollstaendig = zeilenNr == nach.size() - 1
                && (std::abs((prozentSumme - Currency(100)).Raw()) < 150 || std::abs((primaer(waehrung, summe) - gesamtPrimaer).Raw()) < 150);
            // Percentages that add up to 99.9999 count as complete here, though the exact
            // comparison above did not give their last line the rest.
            if (umbuchen && hatteBewegungen && vollstaendig) {
                // The completing line balances the booking's movements exactly.
                gebucht = {};
                // The amount is worked out from what is stored. With a source of -100.00 and a
                // first target of 33.33, subtracting both from 0 leaves 66.67 for the last line.
                TBaseKoreBewegung b;
                b.GetPB()->SetStatusFilter({4, 9});
                b.SetKeyJouHeadIDKontoBewIDID(jh->fID, k.fKontoBew_ID, 0);
                for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == jh->fID && b.fKontoBew_ID == k.fKontoBew_ID;
                     b.GetPB()->Next()) {
                    const Teile t {b.fBetrag, b.fBetrag_Euro, b.fBetrag_Fremd};
                    // With Waelzen the source has the same sign as the targets and is added:
                    // -100.00 for the source, minus the stored target of -33.33, gives -66.67 for
                    // the last line.
                    if (vorzeichen == -1 && b.fVon_Buchung)
                        gebucht += t;
                    else
                        gebucht = gebucht - t;
                }
            }
            setzeBetrag(k, gebucht);

            const QString nachKst = Wert(z, QStringLiteral("nachKst"));
            // Target codes are looked up leniently: an unknown cost centre or cost type becomes
            // null here. A silent booking reports such gaps further down, while the form leaves
            // them to the user.
            TBaseKostenstelle* kst = kstCache.get(kstTeil(nachKst));
            TBaseKostenstelle* umlKst = kstCache.get(kstTeil(Wert(z, QStringLiteral("nachUmlNachKst"))));
            k.SAnzeigeKostenstelle(kst);
            if (umlKst)
                k.SAnzeigeUmlNachKostenstelle(umlKst);
            k.SZusatzfeld1(perCode<TBaseKoreZusatzfeld1>(Wert(z, QStringLiteral("nachZusatzfeld1"))).get());
            k.SZusatzfeld2(perCode<TBaseKoreZusatzfeld2>(Wert(z, QStringLiteral("nachZusatzfeld2"))).get());
            k.SZusatzfeld3(perCode<TBaseKoreZusatzfeld3>(Wert(z, QStringLiteral("nachZusatzfeld3"))).get());
            k.SetMassnahmeId_P1(zahl(Wert(z, QStringLiteral("nachMassnahmeID_P1"))));
            k.SetMassnahmeId_P2(zahl(Wert(z, QStringLiteral("nachMassnahmeID_P2"))));
            k.SZusatzfeld4(perCode<TBaseKoreZusatzfeld4>(Wert(z, QStringLiteral("nachZusatzfeld4"))).get());
            if (auto wn = perID<TBaseWaelzenUmlegenNach>(zahl(Wert(z, QStringLiteral("nachWaelzenUmlegenNachID")))))
                k.fWaelzenUmlegenNac_ID = wn->fID;
            TBaseProfitcenter* pc = pcCache.get(profitTeil(nachKst));
            k.SAnzeigeProfitcenter(pc ? pc : defProfit.get());
            if (auto vp = perCode<TBaseProfitcenter>(Wert(z, QStringLiteral("NachVonProfit"))))
                k.fUmlageVonProfit_ID = vp->fID;
            if (auto up = perCode<TBaseProfitcenter>(kstTeil(Wert(z, QStringLiteral("nachUmlNachProfit")))))
                k.SAnzeigeUmlNachProfitcenter(up.get());
            k.SKostentraeger(ktrCache.get(Wert(z, QStringLiteral("nachKtr"))));
            const QString koartCode = Wert(z, QStringLiteral("nachKoart"));
            // This has to come before the cached look-up. The cache remembers misses, so a cost
            // type that first comes into being here would otherwise stay unknown for the rest of
            // the request.
            if (firmenStamm && firmenStamm->fKoartIstSachkonto && !koartCode.trimmed().isEmpty())
                TKostenart::KoartAnlegenVonSachkonto(koartCode.trimmed());
            TBaseKostenart* koart = koartCache.get(koartCode);
            k.SAnzeigeKostenart(koart);
            if (auto nk = perCode<TBaseKostenart>(Wert(z, QStringLiteral("nachNachKoart"))))
                k.SAnzeigeUmlNachKostenart(nk.get());
            if (auto wk = perCode<TBaseKostenart>(Wert(z, QStringLiteral("NachWaelzenVonKoart"))))
                k.fWaelzenVonKoart_ID = wk->fID;
            if (auto wp = perCode<TBaseProfitcenter>(Wert(z, QStringLiteral("NachWaelzenVonProfit"))))
                k.fWaelzenVonProfit_ID = wp->fID;
            if (!Wert(z, QStringLiteral("Datum_1")).trimmed().isEmpty())
                k.SDatum_1(DatumLesen(Wert(z, QStringLiteral("Datum_1"))));
            if (!Wert(z, QStringLiteral("Datum_2")).trimmed().isEmpty())
                k.SDatum_2(DatumLesen(Wert(z, QStringLiteral("Datum_2"))));
            if (!Wert(z, QStringLiteral("Buchungstext")).isEmpty())
                k.SText_3(Wert(z, QStringLiteral("Buchungstext")));
            k.SText_1(Wert(z, QStringLiteral("Text_1")));
            // A quantity is taken over only when the cost type asks for one and has a unit;
            // otherwise the given value is ignored.
            if (koart && koart->fMengeneingabe && koart->fMengeneinheit_ID != 0)
                k.fMenge = BetragLesen(Wert(z, QStringLiteral("Menge")));

            k.SKoartTyp_Nr(koartTyp(Wert(z, QStringLiteral("KoartTyp")), koart));
            k.fVon_Buchung = false;
            // For the form the line is stored as it is, gaps included. splitFehlt or the form
            // deals with what is missing, so the checks below are passed over.
            if (fuerFormular) {
                k.GetPB()->Insert();
                continue;
            }
            // The checks of a silent booking.
            if (!koart)
                throw Exception(QStringLiteral("Korebuchung: Kostenart fehlt!") + suffix);
            // Without an account movement there is no account mode, so the rules on cost centre
            // against cost object do not apply. At least one of the two is required in either
            // case.
            const TKoreKonto modus = lage ? lage->modus : kkOhne;
            if (lage && !kst && (modus == kkKostenstellen || modus == kkKstUndKtr))
                throw Exception(QStringLiteral("Korebuchung: Kostenstelle fehlt!") + suffix);
            if (lage && kst && modus == kkKostentraeger)
                throw Exception(QStringLiteral("Korebuchung: Dieses Sachkonto darf nur mit Kostentraeger bebucht werden!"));
            if (k.fKostenstelle_ID == 0 && k.fKostentraeger_ID == 0)
                throw Exception(QStringLiteral("Korebuchung: Kostenstelle und Kostenträger fehlen!") + suffix);
            // It is the line's own date that is checked, not the date of the request, since a
            // split can spread over several periods.
            if (bjCheck)
                periodePruefen(k.LDatum(), suffix);
            k.GetPB()->Insert();
        }

        // An account movement shown in the form without lines gets one empty line to fill in.
        if (fuerFormular && lage && nach.isEmpty()) {
            // The amount stays at what Init leaves, and the request's date is used; the form then
            // has a movement to show and edit.
            TKoreBewegung k;
            neueBewegung(k, datum);
            k.SKoartTyp_Nr(kaFix);
            k.fVon_Buchung = false;
            k.GetPB()->Insert();
        }

        // A split of an account movement covers its cost total exactly.
        if (lage && !fuerFormular) {
            // Compared in all three parts, without tolerance. In a split by percentages this can
            // hold only because the completing line took the rounding rest.
            const Teile soll = konteBetrag(*lage->kb) * KoreVorzeichen(*lage->kb);
            if (pruefen && !(summe == soll))
                throw Exception(QStringLiteral("Koreaufteilung nicht 100%!") + suffix);
        }
    });
}

} // namespace

// The silent entry point. von is not const because a booking without an account movement writes
// the id of a new journal header back into it.
void RemoteKoreBuchung(QStringList& von, const QStringList& nach, bool mitPruefen, bool bjCheck)
{
    buchen(von, nach, mitPruefen, bjCheck, false);
}

// ================================================================ requests of one account movement

namespace {

// The first cost movement of the invoice a discount movement belongs to: its counter-account
// movement's open item, the movement the item arose from and that movement's counter side.
std::unique_ptr<TBaseKoreBewegung> rechnungsKore(int32_t kbID)
{
    TKontoBewegung skonto;
    // Walks discount movement, open item of the counter account, originating settlement record,
    // invoice movement, and then to that movement's counter side, where the cost split hangs. A
    // missing link ends the search with null.
    TBaseOPHeader* op = OPLiesID(skonto, kbID) ? skonto.LGegenKontoOP() : nullptr;
    TOPHeader oph;
    TOPBewegung* entstehung = op && OPLiesID(oph, op->fID) ? oph.LEntstehung() : nullptr;
    TKontoBewegung rechnung;
    if (!entstehung || entstehung->fKontoBew_ID == 0 || !OPLiesID(rechnung, entstehung->fKontoBew_ID))
        return nullptr;
    auto gegen = rechnung.CreateGegenKto2();
    if (!gegen)
        return nullptr;
    auto k = std::make_unique<TBaseKoreBewegung>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyRKonto_Bewegung(gegen->fID);
    k->GetPB()->Get(9);
    // The read can land on the next movement's record when this one has no cost movements, so the
    // owner is compared before the record is returned.
    return k->GetPB()->status() == 0 && k->fKontoBew_ID == gegen->fID ? std::move(k) : nullptr;
}

} // namespace

// Builds the request for one account movement. The lines come from the first source that applies:
// the correction list of the same account, the cost lines of the ZFlow document, or the account's
// own distribution. Codes set in ersatz override those of the source. For an account without cost
// accounting and without the first two sources, nach stays empty.
void AnfrageFuerBewegung(TBaseKontoBewegung& kb, const TErsatz& ersatz, Extended gesamtMenge, TDateTime datum,
                         const TBuchenHlpKoreBewList* korrListe, QStringList& von, QStringList& nach, const TZFlowQuelle& zflow)
{
    const int32_t konto = effektivesKonto(kb);
    const int s = KoreVorzeichen(kb);
    const Teile gesamt = konteBetrag(kb) * s;
    const TDateTime tag = double(datum) == 0 ? kb.LBelegdatum() : datum;
    von.clear();
    nach.clear();
    // Giving the total in its three parts makes buchen take it and the lines' amounts as they
    // stand, without converting at a rate again.
    von << QStringLiteral("KontoBewegungID=") + QString::number(int32_t(kb.fID)) << QStringLiteral("Umbuchen=nein")
        << QStringLiteral("Datum=") + DatumText(tag)
        << QStringLiteral("Gesamtbetrag=") + BetragText(primaer(kb.fWaehrung_1_ID, gesamt))
        << QStringLiteral("Gesamtbetrag_ATS=") + BetragText(gesamt.buch)
        << QStringLiteral("Gesamtbetrag_EUR=") + BetragText(gesamt.euro) << QStringLiteral("Buchungsart=B");
    if (auto w = perID<TBaseWaehrung>(kb.fWaehrung_1_ID))
        von << QStringLiteral("Waehrung=") + w->LBezeichnung().trimmed();

    auto code = [](auto* r) { return r ? r->LCode().trimmed() : QString(); };
    // Empty values are left out, since Wert answers an empty text for a missing name anyway.
    auto item = [](QStringList& l, const char* name, const QString& wert) {
        if (!wert.isEmpty())
            l << QLatin1String(name) + u'=' + wert;
    };
    auto typCode = [](TKoarttyp t) { return t == kaVariabel ? QStringLiteral("V") : QStringLiteral("F"); };

    // The list counts only for the account it was made for. If the movement has been moved to
    // another account, its lines no longer fit and the other sources are used.
    if (korrListe && korrListe->Count() > 0 && korrListe->OrigKonto_ID() == konto) {
        for (int i = 0; i < korrListe->Count(); ++i) {
            TKoreBewegung* m = korrListe->Items(i);
            QStringList l;
            // After an allocation the movement's cost centre is the receiving one and
            // fUmlageVonKst_ID the original. The request names the original as nachKst and the
            // receiving one as nachUmlNachKst: a movement on 20 that came from 10 gives nachKst 10
            // and nachUmlNachKst 20.
            const int32_t kstID = m->fUmlageVonKst_ID != 0 && m->fUmlageVonKst_ID != m->fKostenstelle_ID
                ? int32_t(m->fUmlageVonKst_ID) : int32_t(m->fKostenstelle_ID);
            const QString kst = ersatz.Kst ? code(ersatz.Kst) : code(perID<TBaseKostenstelle>(kstID).get());
            const QString pc = ersatz.Profit ? code(ersatz.Profit) : code(perID<TBaseProfitcenter>(m->fProfitcenter_ID).get());
            item(l, "nachKst", kombiniert(pc, kst));
            item(l, "nachKtr", ersatz.Ktr ? code(ersatz.Ktr) : code(perID<TBaseKostentraeger>(m->fKostentraeger_ID).get()));
            item(l, "nachKoart", ersatz.Koart ? code(ersatz.Koart) : code(perID<TBaseKostenart>(m->fKostenart_ID).get()));
            item(l, "nachZusatzfeld1", ersatz.Zusatz1 ? code(ersatz.Zusatz1) : code(perID<TBaseKoreZusatzfeld1>(m->fZusatzfeld1_ID).get()));
            item(l, "nachZusatzfeld2", ersatz.Zusatz2 ? code(ersatz.Zusatz2) : code(perID<TBaseKoreZusatzfeld2>(m->fZusatzfeld2_ID).get()));
            item(l, "nachZusatzfeld3", code(perID<TBaseKoreZusatzfeld3>(m->fZusatzfeld3_ID).get()));
            item(l, "nachZusatzfeld4", code(perID<TBaseKoreZusatzfeld4>(m->fZusatzfeld4_ID).get()));
            if (ersatz.UmlNachKst)
                item(l, "nachUmlNachKst", code(ersatz.UmlNachKst));
            else if (m->fUmlageVonKst_ID != 0 && m->fKostenstelle_ID != m->fUmlageVonKst_ID)
                item(l, "nachUmlNachKst", code(perID<TBaseKostenstelle>(m->fKostenstelle_ID).get()));
            // The stored movement carries the cost sign already; the request gives unsigned amounts.
            item(l, "Betrag", BetragText(Currency(m->fBetrag_Fremd)));
            item(l, "Betrag_EUR", BetragText(Currency(m->fBetrag_Euro)));
            item(l, "Betrag_ATS", BetragText(Currency(m->fBetrag)));
            item(l, "Menge", BetragText(Currency(m->fMenge)));
            item(l, "Datum", DatumText(m->LDatum()));
            item(l, "KoartTyp", typCode(m->LKoartTyp_Nr()));
            nach << KommaText(l);
        }
        return;
    }

    auto sk = sachkontoVon(konto);
    std::vector<std::unique_ptr<TBaseSachkontoKst>> verteilung;
    if (sk) {
        TBaseSachkontoKst a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeySachkonto(sk->fID, 0);
        // The distribution is copied into memory first. It is needed twice, as a source of the
        // cost type for document lines and as the split itself, whose last record has to be known.
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fSachkonto_ID == sk->fID; a.GetPB()->Next()) {
            auto r = std::make_unique<TBaseSachkontoKst>();
            a.AssignTo(r.get());
            verteilung.push_back(std::move(r));
        }
    }
    const bool pl = sk && sk->LArt_Nr() == saAufwand;

    // A single empty cost line counts as no cost lines, so the account's distribution applies
    // instead.
    if (zflow.Zeile && !zflow.Zeile->FKosten.empty()
        && !(zflow.Zeile->FKosten.size() == 1 && zflow.Zeile->FKosten.First()->GetIsEmpty())) {
        auto ini = [](const char* schluessel) {
            return GlbZusatzfeldBeschriftung().Beschriftung(QLatin1String(schluessel), QString()).trimmed() == QLatin1String("1");
        };
        const bool infotextKtr = ini("infotextIstKostentraeger"), extraDatum = ini("extraDatumVerwenden"),
                   extraText = ini("extraTextVerwenden");
        const TDateTime belegdatum = kb.LBelegdatum();
        const QDate belegTag = belegdatum.ToDate();
        // The document's amounts stand without the cost sign and in the transaction currency:
        // each line takes the sign and the movement's book and euro parts in proportion, and
        // when the lines add up to the movement, the last one the rest of every part.
        Currency dokSumme;
        for (const TZFlowKostenZeile* kz : zflow.Zeile->FKosten)
            dokSumme += kz->FBetrag * s;
        // Only when the signed document lines meet the movement's transaction amount may the last
        // line take the rest. Otherwise it would hide the difference that the completeness check
        // is meant to report.
        const bool voll = dokSumme == gesamt.fremd;
        Teile vergeben;
        // A code of the document names its master record by that record's own code; one the
        // books lack goes into the request as given, which refuses it by name.
        auto stamm = [&code](auto* satz, const QString& text) { return satz ? code(satz) : text; };
        for (size_t i = 0; i < zflow.Zeile->FKosten.size(); ++i) {
            const TZFlowKostenZeile& k = *zflow.Zeile->FKosten[int(i)];
            QStringList l;
            item(l, "nachKst", kombiniert(ersatz.Profit ? code(ersatz.Profit) : stamm(k.GetProfitcenter(), k.FProfitcenter_Code),
                                          ersatz.Kst ? code(ersatz.Kst) : stamm(k.GetKostenstelle(), k.FKostenstelle_Code)));
            QString ktr = ersatz.Ktr ? code(ersatz.Ktr) : stamm(k.GetKostentraeger(), k.FKostentraeger_Code);
            if (ktr.isEmpty() && infotextKtr && !k.Finfotext.isEmpty()) {
                ktr = k.Finfotext;
                // The information text names the cost object; one with that code is made first,
                // only within the write that posts the request, so that a failed posting takes it back.
                if (!perCode<TBaseKostentraeger>(ktr)) {
                    if (!TransactionActive())
                        throw Exception(QStringLiteral("Kore-Buchung: Kostenträger ") + ktr
                                        + QStringLiteral(" kann nur beim Buchen angelegt werden!"));
                    TBaseKostentraeger neu;
                    neu.Init();
                    neu.SCode(ktr);
                    neu.GetPB()->Insert();
                    Geschrieben(neu, QStringLiteral("Kostenträger ") + ktr);
                }
            }
            item(l, "nachKtr", ktr);
            QString koart = ersatz.Koart ? code(ersatz.Koart) : stamm(k.GetKostenart(), k.FKostenart_Code);
            // A missing cost type is filled in two steps: from the first distribution record when
            // the caller allows it, then, for an expense account in a company whose cost types are
            // the account numbers, from the account number.
            if (koart.isEmpty() && zflow.KoartAusSachkontoErlaubt && !verteilung.empty())
                koart = code(perID<TBaseKostenart>(verteilung.front()->fKostenart_ID).get());
            if (koart.isEmpty() && firmenStamm && firmenStamm->fKoartIstSachkonto && pl)
                koart = sk->LKtonr().trimmed();
            item(l, "nachKoart", koart);
            item(l, "nachZusatzfeld1", ersatz.Zusatz1 ? code(ersatz.Zusatz1) : stamm(k.GetZusatzfeld1(), k.FZusatzfeld_Code[0]));
            item(l, "nachZusatzfeld2", ersatz.Zusatz2 ? code(ersatz.Zusatz2) : stamm(k.GetZusatzfeld2(), k.FZusatzfeld_Code[1]));
            item(l, "nachZusatzfeld3", stamm(k.GetZusatzfeld3(), k.FZusatzfeld_Code[2]));
            item(l, "nachZusatzfeld4", stamm(k.GetZusatzfeld4(), k.FZusatzfeld_Code[3]));
            if (k.FMassnahmeID_P1 != 0)
                item(l, "nachMassnahmeID_P1", QString::number(k.FMassnahmeID_P1));
            if (k.FMassnahmeID_P2 != 0)
                item(l, "nachMassnahmeID_P2", QString::number(k.FMassnahmeID_P2));
            if (ersatz.UmlNachKst)
                item(l, "nachUmlNachKst", code(ersatz.UmlNachKst));
            const Currency fremd = k.FBetrag * s;
            // With a book total of 100.00 and three lines of 30.00 in a transaction total of
            // 90.00, the first two lines get 33.33 each and the last 33.34. A transaction total of
            // 0 gives the book and euro shares 0, except for a last line that takes the rest.
            const Teile t = voll && i + 1 == zflow.Zeile->FKosten.size()
                ? gesamt - vergeben
                : Teile {verhaeltnis(gesamt.buch, fremd, gesamt.fremd), verhaeltnis(gesamt.euro, fremd, gesamt.fremd), fremd};
            vergeben += t;
            item(l, "Betrag", BetragText(t.fremd));
            item(l, "Betrag_ATS", BetragText(t.buch));
            item(l, "Betrag_EUR", BetragText(t.euro));
            const bool mitDatum = double(k.FDatum) != 0;
            // With extraDatum the movement keeps the voucher date, and the document's own date
            // moves to Datum_1 and Datum_2 below.
            item(l, "Datum", DatumText(!extraDatum && mitDatum ? k.FDatum : belegdatum));
            if (extraText)
                item(l, "Buchungstext", k.FText);
            item(l, "Text_1", k.FalternativerLieferant);
            item(l, "KoartTyp", k.FkoreTyp);
            const QDate tag = k.FDatum.ToDate();
            // A date in the voucher's own month adds nothing and is dropped unless a second date
            // is given. For a voucher of 15.03., a line date of 20.03. writes no extra dates,
            // while 01.04. writes 01.04. into both.
            if (extraDatum && mitDatum
                && (tag.year() != belegTag.year() || tag.month() != belegTag.month() || double(k.FExtraDatum) != 0)) {
                item(l, "Datum_1", DatumText(k.FDatum));
                item(l, "Datum_2", DatumText(double(k.FExtraDatum) != 0 ? k.FExtraDatum : k.FDatum));
            }
            nach << KommaText(l);
        }
        return;
    }

    // The account's distribution; an account with cost accounting but none: one line of 100 percent.
    if (!sk || sk->LKostenrechnung_Nr() == kkOhne)
        return;
    if (verteilung.empty()) {
        auto r = std::make_unique<TBaseSachkontoKst>();
        r->Init();
        r->SArt_Nr(kvStamm);
        r->fWert = Currency(100);
        verteilung.push_back(std::move(r));
    }
    // Stored values keep four decimals; when they add up to 100 but for that last digit, the
    // last record takes the remaining percentage, so the split is complete.
    Currency summeWerte;
    for (const auto& r : verteilung)
        summeWerte += Currency(r->fWert);
    // Less than 0.01 away from 100 counts as complete: three records of 33.3333 sum to 99.9999,
    // and the last becomes 100 - 66.6666 = 33.3334. A distribution that adds up to 90 is left as
    // it is.
    const bool restAufLetzten = std::abs((summeWerte - Currency(100)).Raw()) < 100;
    Currency rest = Currency(100);
    Currency restMenge = Currency::FromDouble(double(gesamtMenge));
    // The correction run re-posts a discount line's split with the cost centre of its invoice
    // where the distribution names none; a cost object found so stands for the rest of the lines.
    bool skontoKorrektur = false;
    if (glbKoreKorrModus) {
        TBaseJournalZeile z;
        skontoKorrektur = OPLiesID(z, kb.fJouZeile_ID) && z.LBuchungstext().contains(QLatin1String("Skonto"));
    }
    // The outer optional tells "not looked up yet" from "looked up, none found", so the search for
    // the invoice runs at most once per request.
    std::optional<std::unique_ptr<TBaseKoreBewegung>> rechnungsKst;
    QString gefundenerKtr;
    for (size_t i = 0; i < verteilung.size(); ++i) {
        TBaseSachkontoKst& r = *verteilung[i];
        // For accounts with this mark in their name, records after the point where 100 percent is
        // used up are dropped. Other accounts pass on their surplus records too.
        if (rest == Currency() && sk->LBezeichnung().contains(QLatin1String("twStb. ")))
            break;
        const bool letzter = i + 1 == verteilung.size();
        const Currency wert = letzter && restAufLetzten ? rest : Currency(r.fWert);
        QStringList l;
        QString kst = ersatz.Kst ? code(ersatz.Kst) : code(perID<TBaseKostenstelle>(r.fKostenstelle_ID).get());
        // A cost centre from ersatz or from the distribution record goes before the invoice's. The
        // invoice's cost object is taken only if the record names none, and then stays in force
        // for the following lines.
        if (!ersatz.Kst && r.fKostenstelle_ID == 0 && skontoKorrektur) {
            if (!rechnungsKst)
                rechnungsKst = rechnungsKore(kb.fID);
            if (const TBaseKoreBewegung* rk = rechnungsKst->get()) {
                kst = code(perID<TBaseKostenstelle>(rk->fKostenstelle_ID).get());
                if (r.fKostentraeger_ID == 0 && rk->fKostentraeger_ID != 0)
                    gefundenerKtr = code(perID<TBaseKostentraeger>(rk->fKostentraeger_ID).get());
            }
        }
        const QString pc = ersatz.Profit ? code(ersatz.Profit) : code(perID<TBaseProfitcenter>(r.fProfitcenter_ID).get());
        item(l, "nachKst", kombiniert(pc, kst));
        item(l, "nachKtr", ersatz.Ktr                  ? code(ersatz.Ktr)
                           : !gefundenerKtr.isEmpty() ? gefundenerKtr
                                                      : code(perID<TBaseKostentraeger>(r.fKostentraeger_ID).get()));
        auto koart = perID<TBaseKostenart>(r.fKostenart_ID);
        QString koartCode = ersatz.Koart ? code(ersatz.Koart) : code(koart.get());
        if (koartCode.isEmpty() && firmenStamm && firmenStamm->fKoartIstSachkonto && pl)
            koartCode = sk->LKtonr().trimmed();
        item(l, "nachKoart", koartCode);
        item(l, "nachZusatzfeld1", ersatz.Zusatz1 ? code(ersatz.Zusatz1) : code(perID<TBaseKoreZusatzfeld1>(r.fZusatzfeld1_ID).get()));
        item(l, "nachZusatzfeld2", ersatz.Zusatz2 ? code(ersatz.Zusatz2) : code(perID<TBaseKoreZusatzfeld2>(r.fZusatzfeld2_ID).get()));
        item(l, "nachZusatzfeld3", code(perID<TBaseKoreZusatzfeld3>(r.fZusatzfeld3_ID).get()));
        item(l, "nachZusatzfeld4", code(perID<TBaseKoreZusatzfeld4>(r.fZusatzfeld4_ID).get()));
        if (ersatz.UmlNachKst)
            item(l, "nachUmlNachKst", code(ersatz.UmlNachKst));
        item(l, "Prozent", BetragText(wert));
        // The last line takes the remaining quantity, so no rounding rest is lost: a quantity of
        // 10 over thirds gives 3.3333, 3.3333 and 3.3334.
        const Currency menge = letzter ? restMenge : Currency::FromDouble(double(gesamtMenge) * wert.ToDouble() / 100.0);
        restMenge -= menge;
        if (gesamtMenge != 0)
            item(l, "Menge", BetragText(menge));
        item(l, "Datum", DatumText(tag));
        const TKoartverw art = r.LArt_Nr();
        // "S" is neither of the two codes koartTyp knows, so the booking then uses the kind of the
        // cost type it finds for the line.
        item(l, "KoartTyp", art == kvFix ? QStringLiteral("F") : art == kvVariabel ? QStringLiteral("V")
                               : koart ? typCode(koart->LArt_Nr()) : QStringLiteral("S"));
        rest -= wert;
        nach << KommaText(l);
    }
}

void RemoteKoreBuchung3(TBaseKontoBewegung& kb, const TErsatz& ersatz, bool bjCheck, Extended gesamtMenge, TDateTime datum,
                        const TBuchenHlpKoreBewList* korrListe)
{
    QStringList von, nach;
    // Removing the earlier movements and posting the new ones are one write, with a cost object
    // the request makes: a failure keeps the old split and leaves no new master record.
    Kore::InTransaktion([&] {
        // The request is complete before the old movements are deleted, so an error while it is
        // being built comes before the first deletion.
        AnfrageFuerBewegung(kb, ersatz, gesamtMenge, datum, korrListe, von, nach);
        KoreBewegungenLoeschen(kb);
        RemoteKoreBuchung(von, nach, true, bjCheck);
    });
}

// Re-posts the movement by its account's distribution: no overrides, no quantity, no correction
// list.
void RemoteKoreBuchung2(TBaseKontoBewegung& kb, bool bjCheck) { RemoteKoreBuchung3(kb, TErsatz(), bjCheck); }

namespace {

// Whether the written split of an account movement is complete and every line can be booked.
// What the written split of the account movement still lacks, empty when it is complete: the
// amount first, then each movement in key order.
QString splitFehlt(int32_t kbID)
{
    Lage l = bewegungLesen(kbID);
    // The same exact comparison, in three parts with the cost sign, that a silent booking makes,
    // here against the stored movements.
    const Teile soll = konteBetrag(*l.kb) * KoreVorzeichen(*l.kb);
    Teile summe;
    std::vector<int32_t> ids;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyJouHeadIDKontoBewIDID(l.kb->fJouHead_ID, kbID, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == l.kb->fJouHead_ID && k.fKontoBew_ID == kbID;
         k.GetPB()->Next()) {
        summe += Teile {k.fBetrag, k.fBetrag_Euro, k.fBetrag_Fremd};
        ids.push_back(k.fID);
    }
    if (!(summe == soll))
        return QStringLiteral("Kore-Buchung: Betrag nicht vollständig aufgeteilt!");
    // The first gap found is the one reported, so the tests run from the general to the specific:
    // cost type, profit centre, either cost centre or cost object, and then what the account's
    // mode demands.
    for (int32_t id : ids) {
        TKoreBewegung b;
        b.SetKeyID(id);
        b.GetPB()->Get(5);
        const bool kst = b.LAnzeigeKostenstelle() != nullptr, ktr = b.fKostentraeger_ID != 0;
        if (b.fKostenart_ID == 0)
            return QStringLiteral("Kore-Buchung: Kostenart fehlt!");
        if (b.fProfitcenter_ID == 0)
            return QStringLiteral("Kore-Buchung: Profitcenter fehlt!");
        if (!kst && !ktr)
            return QStringLiteral("Kore-Buchung: Kostenstelle bzw. Kostentraeger fehlt!");
        if (l.modus == kkKstUndKtr && !(kst && ktr))
            return QStringLiteral("Kore-Buchung: Dieses Sachkonto muss mit Kostenstelle und -träger gebucht werden!");
        if (l.modus == kkKostenstellen && !kst)
            return QStringLiteral("Kore-Buchung: Dieses Sachkonto muss mit Kostenstelle gebucht werden!");
        if (l.modus == kkKostentraeger && kst)
            return QStringLiteral("Kore-Buchung: Dieses Sachkonto darf nur mit Kostenträger gebucht werden!");
    }
    return {};
}

// Shows the written booking in the form, unless it stays closed for a complete split.
uint8_t formularZeigen(TfmKoreJournalD& form, const QStringList& von, bool restAufteilen100 = false)
{
    const int32_t kbID = zahl(Wert(von, QStringLiteral("KontoBewegungID")));
    // A form that is already open is reloaded in place and not run modally a second time.
    if (form.isVisible()) {
        if (kbID > 0)
            form.LadenKontoBewegung(kbID);
        return form.RemoteStatus;
    }
    if (kbID > 0 && form.fBeiAllesOKNichtOeffnen) {
        // A complete split stays closed; what an incomplete one lacks goes to the log first.
        const QString fehlt = splitFehlt(kbID);
        if (fehlt.isEmpty())
            return form.RemoteStatus;
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::StandardLevel, fehlt);
    }
    if (kbID > 0) {
        form.LadenKontoBewegung(kbID);
        if (restAufteilen100)
            form.RestAufteilen();
    } else {
        // A booking without an account movement is shown through its first cost movement. With
        // none stored there is nothing to show, and the status set by the caller is returned.
        const int32_t jh = zahl(Wert(von, QStringLiteral("JouHeadID")));
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyJouHeadIDKontoBewIDID(jh, 0, 0);
        k.GetPB()->Get(9);
        if (k.GetPB()->status() != 0 || k.fJouHead_ID != jh)
            return form.RemoteStatus;
        form.LadenKoreBewegung(k.fID);
    }
    // VorabSpeichern comes before the modal run and NachFernlauf after it. RemoteStatus is read
    // last, when the user's decision has been made.
    form.VorabSpeichern();
    form.ShowModal();
    form.NachFernlauf();
    return form.RemoteStatus;
}

} // namespace

// Writes the booking first and then shows it, so the form works on stored movements. RemoteStatus
// starts at 1 and is the answer unless it is changed on the way.
uint8_t RemoteKoreBuchungFormular(TfmKoreJournalD& form, QStringList& von, const QStringList& nach, bool bjCheck)
{
    form.RemoteStatus = 1;
    const bool sichtbar = form.isVisible();
    try {
        buchen(von, nach, true, bjCheck, true);
        return formularZeigen(form, von);
    } catch (...) {
        // sichtbar was taken before the booking: a form the user already had open is not wound up
        // because this call failed.
        if (!sichtbar)
            form.NachFernlauf();
        throw;
    }
}

uint8_t RemoteKoreBuchung3Formular(TfmKoreJournalD& form, TBaseKontoBewegung& kb, const TErsatz& ersatz, bool bjCheck,
                                   const TBuchenHlpKoreBewList* korrListe, bool restAufteilen100)
{
    form.RemoteStatus = 1;
    // Noted before the own transaction starts, since afterwards the question would be answered by
    // that one.
    const bool aussen = !TransactionActive();
    const bool sichtbar = form.isVisible();
    try {
        QStringList von, nach;
        Kore::InTransaktion([&] {
            // The form's own document line and its cost type setting go into the request. No
            // quantity is given, and the empty date makes the request use the voucher date.
            AnfrageFuerBewegung(kb, ersatz, 0, TDateTime(), korrListe, von, nach,
                                TZFlowQuelle {form.FZFlowBuchungZeile, form.FZFlowKoartAusSachkonto});
            KoreBewegungenLoeschen(kb);
            buchen(von, nach, true, bjCheck, true);
        });
        return formularZeigen(form, von, restAufteilen100);
    } catch (std::exception& e) {
        if (!sichtbar)
            form.NachFernlauf();
        // Inside a caller's write only the caller can take this booking back with its own work.
        if (!aussen)
            throw;
        // Alone, nothing of it was kept; the error is shown and the caller cancels its line.
        Application().HandleException(&form, e);
        // Returned when the error has been shown here and the caller gets no exception. The caller
        // has to check for this value.
        return 3;
    }
}

// Splits a discount as its invoice was split. The invoice's movements are copied, scaled to the
// discount and passed on as a correction list, so the codes of the invoice are kept. Without an
// invoice, or with one whose split adds up to nothing, the account's distribution is used.
void SkontoWieRechnung(TBaseKontoBewegung& skonto, TBaseKontoBewegung* rechnung)
{
    std::vector<std::unique_ptr<TKoreBewegung>> vorbild;
    Teile vorbildSumme;
    if (rechnung) {
        TKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyJouHeadIDKontoBewIDID(rechnung->fJouHead_ID, rechnung->fID, 0);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == rechnung->fJouHead_ID
             && k.fKontoBew_ID == rechnung->fID; k.GetPB()->Next()) {
            // Source movements of a re-allocation carry the negated total; counted in, they would
            // cancel the targets and leave no proportion to go by.
            if (k.fVon_Buchung)
                continue;
            auto kopie = std::make_unique<TKoreBewegung>();
            // A copy, because the walk reuses k for the next record and the amounts of the model
            // are overwritten below.
            kopie->Assign(&k);
            vorbildSumme += Teile {k.fBetrag, k.fBetrag_Euro, k.fBetrag_Fremd};
            vorbild.push_back(std::move(kopie));
        }
    }
    if (vorbild.empty() || vorbildSumme.null()) {
        RemoteKoreBuchung2(skonto, true);
        return;
    }
    // Each share in proportion to the invoice's line, part by part; the last line the rest.
    const Teile gesamt = konteBetrag(skonto) * KoreVorzeichen(skonto);
    // Invoice lines of 60.00 and 40.00 and a discount of 3.33: the first line gets 3.33 × 60 / 100
    // = 2.00 and the last the remaining 1.33.
    const auto teil = verhaeltnis;
    TBuchenHlpKoreBewList liste;
    Teile vergeben;
    for (size_t i = 0; i < vorbild.size(); ++i) {
        TKoreBewegung& m = *vorbild[i];
        Teile t = i + 1 == vorbild.size()
            ? gesamt - vergeben
            : Teile {teil(gesamt.buch, m.fBetrag, vorbildSumme.buch), teil(gesamt.euro, m.fBetrag_Euro, vorbildSumme.euro),
                     teil(gesamt.fremd, m.fBetrag_Fremd, vorbildSumme.fremd)};
        vergeben += t;
        m.fBetrag = t.buch;
        m.fBetrag_Euro = t.euro;
        m.fBetrag_Fremd = t.fremd;
        // A discount changes the price and not the quantity, so the invoice's quantities are not
        // booked again.
        m.fMenge = Currency();
        m.SDatum(skonto.LBelegdatum());
        // Ownership passes to the list here, so m must not be used after this line.
        liste.Add(std::move(vorbild[i]));
    }
    // AnfrageFuerBewegung ignores the list unless it carries the account the discount is booked
    // on, so this has to be set before the re-posting.
    liste.SetOrigKonto_ID(effektivesKonto(skonto));
    RemoteKoreBuchung3(skonto, TErsatz(), true, 0, TDateTime(), &liste);
}

} // namespace Kore
