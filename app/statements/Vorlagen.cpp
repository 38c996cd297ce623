// Finding and applying booking templates.

#include "app/statements/Vorlagen.h"
#include "app/statements/Aufteilung.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace {

// Turns the stored templates of a house bank into booking lines for a statement turnover.
// SucheVorlage walks the templates in order, tests amount range and keywords, and hands a fit to
// AssignVorlage or, for payroll, to lohnVorlageAnwenden. Both load the template into a scratch
// turnover, adjust amounts there and end in vorlageErgebnisUebernehmen, which copies the lines
// over, distributes the amount, looks for open items and sets the status. SIXAbrechnungErgaenzen
// stands apart and writes a split instruction into the purpose text, while
// VorlagebetragUebernehmen writes an accepted amount back to the template.
const char* const kKartenSchluessel[] = {"%CARDCOMPLETE%", "%CONCARDIS%", "%AMEX%", "%PAYONE%", "%FIRSTDATA%", "%HOBEX%"};

// Rounds to two decimals, halves away from zero, so that shares stay whole cents after a division.
Currency rund2(double d) { return Currency::FromDouble(std::round(d * 100.0) / 100.0); }

// The fee sum the purpose text states for the acquirer named in the posting text.
Currency kartenGebuehr(const QString& buchungstext, const QString& zweck)
{
    // An absent key contributes 0, so each sum below also works when the purpose text leaves out
    // one of its parts.
    const auto b = [&](const char* k, bool englisch = false) { return BetragNachSchluessel(zweck, QString::fromLatin1(k), englisch); };
    if (buchungstext.contains(QStringLiteral("%PAYONE%")))
        return b("/DI") + b("/UB") + b("/FE");
    // The sign is turned so that the fee lowers the payout: "DIS 2,00 MWST 0,40" gives -2,40, and
    // for a payout of 97,60 AssignVorlage then puts 100,00 on the first line.
    if (buchungstext.contains(QStringLiteral("%FIRSTDATA%")))
        return -(b("DIS ") + b("MWST"));
    if (buchungstext.contains(QStringLiteral("%AMEX%")))
        return b("/DI", true) + b("/UB", true);
    if (buchungstext.contains(QStringLiteral("%HOBEX%")))
        return -(b("DIS") + b("TXFEE") + b("VAT"));
    // Markers without a branch of their own end here; %CONCARDIS% shares these keys but needs the
    // opposite sign.
    const Currency f = b("DIS") + b("ENTG") + b("UST");
    return buchungstext.contains(QStringLiteral("%CONCARDIS%")) ? -f : f;
}

// Distributes the amount over the lines as the template's amounts stand to its total; fixed
// lines keep theirs, the last free line takes what remains.
void verteileBetrag(TFibuUmsatz& u, Currency a, Currency vorlageBetrag, bool letzteNimmtRest)
{
    int restZeile = 0;
    for (int i = 0; i < int(u.OPHeaderList.size()); ++i)
        if (!u.OPHeaderList[size_t(i)]->FixBetrag)
            restZeile = i;
    // Fixed amounts come off first and each free line takes off its share in the loop below, so r
    // ends as what the last free line must carry.
    Currency r = a;
    for (const auto& z : u.OPHeaderList)
        if (z->FixBetrag)
            r -= z->Betrag;
    for (int i = 0; i < int(u.OPHeaderList.size()); ++i) {
        TFibuUmsatzOPH& z = *u.OPHeaderList[size_t(i)];
        // The fixed mark counts for this one distribution and is cleared once it has been
        // honoured.
        if (z.FixBetrag) {
            z.FixBetrag = false;
            continue;
        }
        // The remainder line is left out here, otherwise its old amount would be taken off r as
        // well.
        if (letzteNimmtRest && i == restZeile)
            continue;
        // Spreading 50,00 over three template lines of 10,00 (total 30,00) gives 16,67 and 16,67,
        // and the last line gets the remaining 16,66. A template total of zero cannot be scaled
        // by, so the lines keep their amounts.
        if (vorlageBetrag != Currency())
            z.Betrag = rund2(a.ToDouble() * z.Betrag.ToDouble() / vorlageBetrag.ToDouble());
        r -= z.Betrag;
    }
    if (letzteNimmtRest && !u.OPHeaderList.empty())
        u.OPHeaderList[size_t(restZeile)]->Betrag = r;
}

// Lines on G/L accounts that keep open items and have none yet: each opens one under the
// statement's document number, paid with the line's amount.
void autoOPAnlegen(TFibuUmsatz& u)
{
    for (const auto& z : u.OPHeaderList) {
        TKonto k;
        TSachkonto sk;
        // The order of the tests matters: the account is loaded before its type is read, and the
        // G/L record before its open-item flag. Lines that already have items, for instance from
        // the search before, are passed over.
        if (!z->SachkontoOP.empty() || !OPLiesID(k, z->Konto_ID) || k.LKontoart_Nr() != kaSachkonto || !OPLiesID(sk, k.fSachkonto_ID)
            || !sk.fOP_Verwaltung)
            continue;
        auto sub = std::make_unique<TFibuUmsatzOPH>(&u, z.get());
        sub->OPHeader = NeuerZahlungsOP(k.fID, QString::number(u.Belegnummer), u.LIN_Datum, u.Waehrung_ID, u.Belegart_ID);
        // ZEOPNummerFrei looks only at entries with this mark when it decides whether a number is
        // taken.
        sub->NeuerOP = true;
        sub->Betrag = z->Betrag;
        z->SachkontoOP.push_back(std::move(sub));
    }
}

// Takes the template turnover's lines over: amounts distributed over the turnover's, open items
// searched for the lines; status 6 (15 in tolerance) when the lines add up and may be posted.
void vorlageErgebnisUebernehmen(TFibuUmsatz& u, const TFibuUmsatz& t, int32_t vorlageID, Currency summeVorlage, bool istV, bool inToleranz, bool autoOP)
{
    // Kept before AssignTo writes the template's data into u, because the distribution needs the
    // turnover's own amount and it is put back afterwards.
    const Currency a = u.Betrag;
    t.AssignTo(u);
    u.OrigVorlage_ID = vorlageID;
    const Currency s = t.SachkontoSumme();
    // A "V" template outside its tolerance case whose lines do not add up to its amount is not
    // distributed. Where distribution runs, the last free line takes the remainder only if the
    // lines did add up; otherwise it would silently absorb the gap.
    if (!istV || s == summeVorlage || inToleranz)
        verteileBetrag(u, a, summeVorlage, s == summeVorlage);
    u.Betrag = a;
    // Lines on accounts with open items settle what the engine finds for their amount.
    for (const auto& z : u.OPHeaderList) {
        TKonto k;
        TSachkonto sk;
        if (z->SachkontoOP.empty() && OPLiesID(k, z->Konto_ID)
            && (k.LKontoart_Nr() != kaSachkonto || (OPLiesID(sk, k.fSachkonto_ID) && sk.fOP_Verwaltung)))
            SucheOPsFuerZeile(*z, false);
    }
    // Must follow the search, so that only lines still without an item get a new one, and precede
    // Validate, so that the new items are part of what is checked.
    if (autoOP)
        autoOPAnlegen(u);
    // Lines that do not add up, an empty line list or any message from Validate lead to the
    // warning status instead.
    if (s == summeVorlage && !u.OPHeaderList.empty() && u.Validate(false).isEmpty())
        u.Status = inToleranz ? fusVorlageCheck : fusUserOK;
    else
        u.Status = fusUserWarning;
}

// Without a line break in the purpose text both placeholders receive the whole text.
QString textEinsetzen(QString text, const QString& zweck)
{
    const int umbruch = zweck.indexOf(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("%TEXT1%"), umbruch >= 0 ? zweck.left(umbruch + 1) : zweck);
    text.replace(QStringLiteral("%TEXT%"), zweck);
    return text;
}

// The payroll postings of one account on that day: movements of vouchers whose document type
// begins with "L", debit added and credit subtracted.
Currency lohnSumme(int32_t kontoID, TDateTime tag)
{
    Currency summe;
    // Remembers per voucher whether it is a payroll one, so header and document type are loaded
    // once even if several movements share the voucher.
    QHash<int32_t, bool> lohnBeleg;
    TKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyKonto(kontoID, tag, QString(), 0, 0);
    // The loop relies on the key order and ends at the first movement of another account or
    // another day.
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == kontoID && m.LBelegdatum().DatePart() == tag.DatePart();
         m.GetPB()->Next()) {
        auto it = lohnBeleg.find(int32_t(m.fJouHead_ID));
        if (it == lohnBeleg.end()) {
            TBaseJournalHeader kopf;
            TBaseBelegart art;
            // A voucher whose header or document type cannot be loaded counts as not belonging to
            // the payroll.
            const bool lohn = OPLiesID(kopf, int32_t(m.fJouHead_ID)) && OPLiesID(art, int32_t(kopf.fBelegart_ID))
                && art.LBezeichnung().startsWith(u'L');
            it = lohnBeleg.insert(int32_t(m.fJouHead_ID), lohn);
        }
        const TbetragRec* b = m.LKonto_Betrag();
        if (!*it || !b)
            continue;
        summe += m.fSollbuchung ? b->LBetragPrimaer() : -b->LBetragPrimaer();
    }
    return summe;
}

// A payroll template ("LV-ZLG", "LV-SVB", "LV-LST"): each line takes what the payroll booked on its
// account at the end of the pay month; the last line may round off up to 0,05 per other line.
bool lohnVorlageAnwenden(TFibuUmsatz& u, TZahlungseingang& vorlage, const QString& marke)
{
    // Social security and wage tax are paid in the middle of the month after.
    TDateTime bezug = u.LIN_Datum;
    // A payment on the 15th moves back to the last day of the month before, which the next step
    // maps to that month's end.
    if (marke == QStringLiteral("LV-SVB") || marke == QStringLiteral("LV-LST"))
        bezug = TDateTime(bezug.Value() - 15);
    const QDate b = bezug.ToDate();
    // Before the 21st the payment belongs to the previous month, from the 21st on to the current
    // one: the 5th leads to the last day of the month before, the 28th to the last day of its own
    // month.
    const QDate ziel = b.day() < 21 ? QDate(b.year(), b.month(), 1).addDays(-1) : QDate(b.year(), b.month(), b.daysInMonth());
    const TDateTime zielTag = TDateTime::FromDate(ziel);

    // Declared before t, which is given its address, so that it outlives t. All work happens on t,
    // hence a return of false leaves the turnover untouched.
    TZahlungseingangMgr vorlagenMgr {QString()};
    vorlagenMgr.IstVorlage = true;
    TFibuUmsatz t(&vorlagenMgr);
    t.RefreshFromRec(vorlage);
    t.Buchungstext = textEinsetzen(t.Buchungstext, u.Verwendungszweck);
    t.OrigVorlage_ID = vorlage.fID;
    if (t.OPHeaderList.empty())
        return false;
    Currency toleranz, summe;
    for (size_t i = 0; i < t.OPHeaderList.size(); ++i) {
        TFibuUmsatzOPH& z = *t.OPHeaderList[i];
        const bool letzte = i + 1 == t.OPHeaderList.size();
        z.Betrag = z.Konto_ID != 0 ? lohnSumme(z.Konto_ID, zielTag) : Currency();
        // Three lines allow 0,10 of difference, but only if the last line found nothing booked on
        // its account. If it did, the tolerance drops to zero and the sum must match exactly.
        if (!letzte)
            toleranz += Currency::FromString(QStringLiteral("0.05"));
        else if (z.Betrag != Currency())
            toleranz = Currency();
        summe += z.Betrag;
    }
    const Currency differenz = rund2(summe.ToDouble()) - u.Betrag;
    if (std::abs(differenz.ToDouble()) > toleranz.ToDouble())
        return false;
    // With -500,00, -300,00 and 0,00 booked and a turnover of -800,07 the difference is 0,07,
    // within 0,10; the last line becomes -0,07 and the lines add up again.
    if (differenz != Currency())
        t.OPHeaderList.back()->Betrag = -differenz;
    t.Betrag = u.Betrag;
    // The turnover's amount is passed as the template total too, so the distribution scales by 1
    // and the booked amounts stay as found.
    vorlageErgebnisUebernehmen(u, t, vorlage.fID, u.Betrag, true, false, false);
    return true;
}
// The booking templates of a house bank in their order, read before any is applied.
std::vector<int32_t> vorlagenDerHausbank(int32_t hausbankID)
{
    std::vector<int32_t> ids;
    TZahlungseingang v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeyNummer(true, hausbankID, QString(), TDateTime(), 0);
    // Relies on the key order: the first record that is no template or belongs to another house
    // bank ends the list.
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && v.fIstVorlage && int32_t(v.fHausbank_ID) == hausbankID; v.GetPB()->Next())
        ids.push_back(v.fID);
    return ids;
}

} // namespace

// Collects digits, signs, separators and spaces behind the first occurrence of the key, then
// brings them into the form with a decimal point. "DIS 1.234,50-" read with the key "DIS" becomes
// "1234.50-" and then "-1234.50".
Currency BetragNachSchluessel(const QString& zweck, const QString& schluessel, bool englisch)
{
    const int i = zweck.indexOf(schluessel);
    if (i < 0)
        return Currency();
    int j = i + int(schluessel.size());
    while (j < zweck.size() && zweck[j] == u' ')
        ++j;
    QString t;
    for (; j < zweck.size() && (zweck[j].isDigit() || QStringLiteral("+,-. ").contains(zweck[j])); ++j)
        t += zweck[j];
    t.remove(u' ');
    // In English notation the comma groups thousands and the point already separates decimals, so
    // only the commas go.
    if (englisch) {
        t.remove(u',');
    } else {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    if (t.endsWith(u'-'))
        t = u'-' + t.chopped(1);
    Currency c;
    // Text that is no number gives 0, which a caller cannot tell from an absent key.
    return Currency::TryFromString(t, c) ? c : Currency();
}

bool VorlageBetragPasst(const QString& art, Currency t, Currency prozent, Currency betrag)
{
    if (art == QStringLiteral("W"))
        return true;
    // Only the direction has to agree. A template amount of zero counts as positive, and a
    // turnover of zero fits neither direction.
    if (art == QStringLiteral("X"))
        return t >= Currency() ? betrag >= Currency::FromRaw(100) : betrag <= Currency::FromRaw(-100);
    // For 200,00 and 5 percent the range is 190,00 to 210,00, both ends included. Taking the
    // absolute value keeps the lower bound below the upper one for negative amounts; 0 percent
    // asks for the exact amount.
    const double abw = std::abs(t.ToDouble()) * prozent.ToDouble() / 100.0;
    const Currency von = rund2(t.ToDouble() - abw), bis = rund2(t.ToDouble() + abw);
    return betrag >= von && betrag <= bis;
}

// Prepares a scratch copy of the template, settles card fees on it and strips the control markers
// from the posting text before handing over to vorlageErgebnisUebernehmen.
void AssignVorlage(TFibuUmsatz& u, TZahlungseingang& vorlage, bool inToleranz)
{
    TZahlungseingangMgr vorlagenMgr {QString()};
    vorlagenMgr.IstVorlage = true;
    TFibuUmsatz t(&vorlagenMgr);
    t.RefreshFromRec(vorlage);
    const Currency vorlageBetrag = t.Betrag;
    QString text = textEinsetzen(t.Buchungstext, u.Verwendungszweck);
    bool istV = t.GespeicherterTyp == QStringLiteral("V");
    bool karte = false;
    for (const char* k : kKartenSchluessel)
        karte = karte || text.contains(QLatin1String(k));
    Currency gebuehr;
    // Must run before the markers are removed, since they tell which acquirer's keys apply.
    if (karte)
        gebuehr = kartenGebuehr(text, u.Verwendungszweck);
    for (const char* k : kKartenSchluessel)
        text.remove(QLatin1String(k));
    const bool autoOP = text.contains(QStringLiteral("%AUTOOP%"));
    text.remove(QStringLiteral("%AUTOOP%"));
    t.Buchungstext = text;
    t.OrigVorlage_ID = vorlage.fID;
    Currency summeVorlage = vorlageBetrag;
    if (karte && t.OPHeaderList.size() > 1) {
        // The payout: net amount on the first line, the fees on the second.
        t.OPHeaderList[1]->Betrag = gebuehr;
        // Both lines together give the turnover's amount, which therefore replaces the template
        // total below, and the tolerance case no longer applies.
        t.OPHeaderList[0]->Betrag = u.Betrag - gebuehr;
        summeVorlage = u.Betrag;
        istV = true;
        inToleranz = false;
    }
    vorlageErgebnisUebernehmen(u, t, vorlage.fID, summeVorlage, istV, inToleranz, autoOP);
}

// A template has to pass the amount test first, then the keywords. The first one that can be
// applied ends the search.
bool SucheVorlage(TFibuUmsatz& u, const QString& text)
{
    if (u.Hausbank_ID == 0)
        return false;
    for (int32_t id : vorlagenDerHausbank(u.Hausbank_ID)) {
        TZahlungseingang vorlage;
        if (!OPLiesID(vorlage, id))
            continue;
        const QString art = vorlage.LUmsatzType();
        if (!VorlageBetragPasst(art, Currency(vorlage.fBetrag), Currency(vorlage.fVorlageBetragAbwProz), u.Betrag))
            continue;
        const QStringList zeilen = vorlage.LVerwendungszweck().toUpper().split(QRegularExpression(QStringLiteral("\r?\n")));
        bool einer = false, alle = true;
        // Up to three lines hold keywords; blank ones are ignored and each of the others must
        // occur in the text.
        for (int i = 0; i < 3 && i < zeilen.size(); ++i) {
            const QString w = zeilen[i].trimmed();
            if (w.isEmpty())
                continue;
            einer = true;
            alle = alle && text.contains(w);
        }
        const QString vierte = zeilen.size() > 3 ? zeilen[3].trimmed() : QString();
        const bool lohn = vierte == QStringLiteral("LV-ZLG") || vierte == QStringLiteral("LV-SVB") || vierte == QStringLiteral("LV-LST");
        // A template without any keyword would fit every text, so it is passed over unless its
        // fourth line names a payroll run.
        if (!(einer || lohn) || !alle)
            continue;
        if (lohn) {
            // When the payroll sums do not match the payment, the search goes on with the next
            // template.
            if (lohnVorlageAnwenden(u, vorlage, vierte))
                return true;
            continue;
        }
        const bool inToleranz = art == QStringLiteral("V") && u.Betrag != Currency(vorlage.fBetrag);
        AssignVorlage(u, vorlage, inToleranz);
        if (!vierte.isEmpty()) {
            // Split again from the stored text, because the instruction must keep its original
            // case while the comparison used upper case.
            const QString vierteOriginal = vorlage.LVerwendungszweck().split(QRegularExpression(QStringLiteral("\r?\n"))).value(3).trimmed();
            if (const int at = u.Verwendungszweck.indexOf(QStringLiteral("@@")); at >= 0)
                u.Verwendungszweck.truncate(at);
            u.Verwendungszweck += u' ' + vierteOriginal;
            // Run after the instruction has been appended, so that it is part of the purpose text
            // being evaluated.
            ParseResultUebernehmen(u);
        }
        return true;
    }
    return false;
}

bool SIXAbrechnungErgaenzen(TFibuUmsatz& u)
{
    if (!u.Verwendungszweck.contains(QStringLiteral("/RE20")) || u.Hausbank_ID == 0)
        return false;
    for (int32_t id : vorlagenDerHausbank(u.Hausbank_ID)) {
        TZahlungseingang vorlage;
        if (!OPLiesID(vorlage, id) || !vorlage.LVerwendungszweck().startsWith(QStringLiteral("*SIX*")))
            continue;
        TZahlungseingangMgr vorlagenMgr {QString()};
        vorlagenMgr.IstVorlage = true;
        TFibuUmsatz t(&vorlagenMgr);
        t.RefreshFromRec(vorlage);
        // A template without lines has no account to offer, so the next one is tried.
        if (t.OPHeaderList.empty())
            continue;
        // The first settlement template decides: invoice reference up to "-", then the terminal.
        // Only then an earlier instruction goes, since "/RE20" also dates ordinary instructions.
        if (const int at = u.Verwendungszweck.indexOf(QStringLiteral("@@")); at >= 0)
            u.Verwendungszweck.truncate(at);
        const QString& zweck = u.Verwendungszweck;
        const int re = zweck.indexOf(QStringLiteral("/RE"));
        const int strich = zweck.indexOf(u'-', re + 3);
        const QString referenz = strich >= 0 ? zweck.mid(re + 3, strich - re - 3) : zweck.mid(re + 3);
        QString nummer;
        // "/RE2077-55 X" gives the reference "2077" and the terminal "55"; a space or slash ends
        // the terminal number.
        if (strich >= 0)
            for (int i = strich + 1; i < zweck.size() && zweck[i] != u' ' && zweck[i] != u'/'; ++i)
                nummer += zweck[i];
        if (vorlage.LVerwendungszweck().contains(u'-' + nummer))
            return false;
        TKonto k;
        const QString ktonr = OPLiesID(k, t.OPHeaderList[0]->Konto_ID) ? k.LKtonr() : QString();
        // The amount in the decimal comma the split instructions read.
        const QString betrag = QString::number(u.Betrag.ToDouble(), 'f', 2).replace(u'.', u',');
        // For account 1200 and an amount of 12,5 the text gains " @@1200:12,50 @O2077 @T55".
        u.Verwendungszweck += QStringLiteral(" @@") + ktonr + u':' + betrag + QStringLiteral(" @O") + referenz + QStringLiteral(" @T") + nummer;
        return true;
    }
    return false;
}

bool VorlagebetragUebernehmen(TFibuUmsatz& u)
{
    if (u.Status != fusVorlageCheck || u.OrigVorlage_ID == 0)
        return false;
    bool uebernommen = false;
    RunInTransaction([&] {
        TZahlungseingang vorlage;
        if (!OPLiesID(vorlage, u.OrigVorlage_ID))
            return;
        // The line IDs are gathered before any line is updated, so the writes below do not disturb
        // the running read.
        std::vector<int32_t> zeilen;
        for (TBaseZahlungseingangOP* z = vorlage.LZahlungseingaengeOP_Sortierung_ID(); z && z->GetPB()->status() == 0
                                                                                      && z->fZahlungseingang_ID == vorlage.fID;
             z->GetPB()->Next())
            zeilen.push_back(z->fID);
        Currency summe;
        for (const int32_t id : zeilen) {
            TZahlungseingangOP z;
            if (OPLiesID(z, id))
                summe += z.LBetrag_Primaer();
        }
        const Currency alt = Currency(vorlage.fBetrag);
        const std::unique_ptr<TbetragRec> neu = u.BetragRec();
        // Without an old amount there is nothing to scale by: the lines keep theirs.
        if (alt != Currency() && neu) {
            TbetragRec rest(*neu);
            // Going from 100,00 to 110,00 gives 1,1: lines of 60,00 and 40,00 become 66,00 and,
            // from the rest, 44,00.
            const double faktor = neu->LBetragPrimaer().ToDouble() / alt.ToDouble();
            for (size_t i = 0; i < zeilen.size(); ++i) {
                TZahlungseingangOP z;
                if (!OPLiesID(z, zeilen[i]))
                    continue;
                auto betrag = TbetragRec::CreateFromRecord(z, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                betrag->Multiplikation(faktor, true);
                // Only lines that added up to the old amount may close with the rest; otherwise
                // the last one is scaled like the others.
                if (i + 1 == zeilen.size() && summe == alt)
                    rest.SaveToRecord(z, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                else
                    betrag->SaveToRecord(z, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                z.GetPB()->Update();
                rest.Subtraktion(betrag.get());
            }
        }
        vorlage.fBetrag = u.Betrag;
        vorlage.SLetzteBetragUebern(TDateTime::Now());
        vorlage.GetPB()->Update();
        uebernommen = true;
    });
    // The status changes only after the transaction block has completed and the template was
    // found.
    if (uebernommen)
        u.Status = fusUserOK;
    return uebernommen;
}
