// Parsing split instructions and applying them to a turnover.

#include "app/statements/Aufteilung.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtCore/QRegularExpression>

namespace {

// Turns the coded blanks of an instruction back into real ones: "Miete%20%Mai#2024" becomes "Miete
// Mai 2024". A text that is just one blank afterwards, such as a lone "#", counts as empty.
QString anweisungsText(QString t)
{
    t.replace(QStringLiteral("%20%"), QStringLiteral(" "));
    t.replace(u'#', u' ');
    return t == QStringLiteral(" ") ? QString() : t;
}

// "1.234,56" in the German notation; none when it is no amount.
std::optional<Currency> anweisungsBetrag(QString t)
{
    // The thousands dots must go before the comma becomes the decimal point, or that point would
    // be removed too: "1.234,56" becomes "1234,56" and then "1234.56".
    t.remove(u'.');
    t.replace(u',', u'.');
    Currency c;
    if (t.isEmpty() || !Currency::TryFromString(t, c))
        return std::nullopt;
    return c;
}

} // namespace

// Each instruction absorbs the later ones equal to it, so 100 and 50 for the same target become
// one of 150. If either has no amount, the merged one has none either and stands for the remaining
// amount.
void TParseResultList::Optimize()
{
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size();) {
            const TParseResult& a = items[i];
            const TParseResult& b = items[j];
            const bool gleich = a.Konto == b.Konto && a.OPNummer == b.OPNummer && a.OPDatum == b.OPDatum && a.OPBuchungstext == b.OPBuchungstext;
            // A later instruction with an explicit amount of zero is not merged and stays an entry
            // of its own.
            if (gleich && !(b.Betrag && *b.Betrag == Currency())) {
                if (a.Betrag && b.Betrag)
                    items[i].Betrag = *a.Betrag + *b.Betrag;
                else
                    items[i].Betrag.reset();
                // Erasing comes last because a and b refer into the vector. j stays where it is,
                // as the next element has moved into its place.
                items.erase(items.begin() + std::ptrdiff_t(j));
            } else {
                ++j;
            }
        }
}

TParseResultList ParseVerwendungszweck(const QString& text)
{
    TParseResultList r;
    TDateTime datum;
    // The date starts three characters in, at the "20" itself: "/RE20240315" gives "20240315",
    // which is 15 March 2024. An invalid date leaves the open-item date empty.
    if (const int i = text.indexOf(QStringLiteral("/RE20")); i >= 0) {
        const QDate d = QDate::fromString(text.mid(i + 3, 8), QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            datum = TDateTime::FromDate(d);
    }
    // The posting texts of the whole turnover.
    QStringList texte;
    // With an instruction in the text, a posting text ends at its first blank, so blanks inside it
    // must be coded. Without one it runs to the end of the text.
    const bool mitAnweisung = text.contains(QStringLiteral("@@"));
    for (int i = text.indexOf(QStringLiteral("@#")); i >= 0; i = text.indexOf(QStringLiteral("@#"), i + 2)) {
        QString t = text.mid(i + 2);
        if (mitAnweisung)
            t = t.section(u' ', 0, 0);
        t = anweisungsText(t).trimmed();
        if (!t.isEmpty() && !texte.contains(t))
            texte << t;
    }
    r.Buchungstext = texte.join(u' ');
    const QStringList segmente = text.split(QStringLiteral("@@"));
    // Segment 0 is what stands before the first "@@" and is skipped, so a text without "@@" gives
    // no instruction at all.
    for (int s = 1; s < segmente.size(); ++s) {
        const QString& seg = segmente[s];
        const bool letztes = s == segmente.size() - 1;
        TParseResult p;
        p.OPDatum = datum;
        const int blank = seg.indexOf(u' ');
        const QString kopf = blank >= 0 ? seg.left(blank) : seg;
        // "4000:12,50" gives account 4000 and amount 12.50, and "4000" followed by a blank gives
        // the account alone. A last segment with neither colon nor blank leaves the account empty,
        // which ParseResultUebernehmen treats as not found.
        if (const int dp = kopf.indexOf(u':'); dp >= 0) {
            p.Konto = kopf.left(dp);
            p.Betrag = anweisungsBetrag(kopf.mid(dp + 1));
        } else if (!(letztes && blank < 0)) {
            p.Konto = kopf;
        }
        const QStringList worte = blank >= 0 ? seg.mid(blank + 1).split(u' ', Qt::SkipEmptyParts) : QStringList();
        for (int w = 0; w < worte.size(); ++w) {
            const QString& wort = worte[w];
            // The numbers stay joined here, "@O12&13" giving "12&13". A discount is read only
            // directly after the account part, and one that is no amount becomes zero.
            if (wort.startsWith(QStringLiteral("@O")))
                p.OPNummer = wort.mid(2);
            else if (wort.startsWith(QStringLiteral("@S")) && w == 0)
                p.Skonto = anweisungsBetrag(wort.mid(2)).value_or(Currency());
            else if (wort.startsWith(QStringLiteral("@T")))
                p.OPBuchungstext = anweisungsText(wort.mid(2));
        }
        r.items.push_back(p);
    }
    r.Optimize();
    return r;
}

// The three fields are joined with blanks, so an instruction may stand in any of them. The last
// amount is overwritten even if it was written out: of a turnover of 100 with 30 and 20 before it,
// the last instruction gets 50.
TParseResultList ParseResultFuer(const TFibuUmsatz& u)
{
    TParseResultList r = ParseVerwendungszweck(u.Adresse + u' ' + u.Verwendungszweck + u' ' + u.Kundendaten);
    if (!r.items.empty()) {
        Currency andere;
        for (size_t i = 0; i + 1 < r.items.size(); ++i)
            if (r.items[i].Betrag)
                andere += *r.items[i].Betrag;
        r.items.back().Betrag = u.Betrag - andere;
    }
    return r;
}

QString ParseBetraegeFuerOP(const TFibuUmsatz& u, const QString& konto, const QString& opNummer)
{
    // The statement's other parts of the same collective payment: same document, same day, and
    // with an invoice reference the same one.
    const int re = u.Verwendungszweck.indexOf(QStringLiteral("/RE"));
    // The reference is "/RE" and the eight characters after it, for example "/RE20240315".
    const QString referenz = re >= 0 ? u.Verwendungszweck.mid(re, 11) : QString();
    std::vector<const TFibuUmsatz*> umsaetze;
    // A turnover without a parent is searched alone.
    if (u.Parent)
        for (const auto& x : u.Parent->ResultList().items)
            umsaetze.push_back(x.get());
    else
        umsaetze.push_back(&u);
    std::vector<Currency> betraege;
    for (const TFibuUmsatz* x : umsaetze) {
        if (x->Belegnummer != u.Belegnummer || x->LIN_Datum != u.LIN_Datum || (re >= 0 && !x->Verwendungszweck.contains(referenz)))
            continue;
        // Uses the bare parser rather than ParseResultFuer, so that only amounts written in the
        // text count and no calculated remainder gets in.
        for (const TParseResult& p : ParseVerwendungszweck(x->Adresse + u' ' + x->Verwendungszweck + u' ' + x->Kundendaten).items)
            if (p.Betrag && p.Konto == konto && p.OPNummer == opNummer)
                betraege.push_back(*p.Betrag);
    }
    QString r;
    Currency summe;
    for (size_t i = 0; i < betraege.size(); ++i) {
        if (i > 0)
            r += (betraege[i] + betraege[i - 1]).ToString() + u'#';
        summe += betraege[i];
    }
    // Without a matching amount the result stays empty, and the caller's split then yields no
    // partial sum.
    if (!betraege.empty())
        r += summe.ToString() + u'#';
    return r;
}

// Without an instruction the turnover is left untouched. Otherwise its old lines are replaced, and
// rest carries the part of the amount not yet given to a line.
bool ParseResultUebernehmen(TFibuUmsatz& u)
{
    const TParseResultList liste = ParseResultFuer(u);
    if (liste.items.empty())
        return false;
    u.OPHeaderListLeeren();
    Currency rest = u.Betrag;
    bool vollstaendig = true;
    for (size_t i = 0; i < liste.items.size(); ++i) {
        const TParseResult& p = liste.items[i];
        const bool letzte = i + 1 == liste.items.size();
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKtonr(p.Konto);
        konto.GetPB()->Curr();
        // The number read is compared with the one wanted, so a lookup that lands on another
        // account does not count. A skipped instruction leaves its amount in rest, from where it
        // can reach the last line.
        if (p.Konto.isEmpty() || konto.GetPB()->status() != 0 || konto.LKtonr() != p.Konto) {
            vollstaendig = false;
            continue;
        }
        TFibuUmsatzOPH& z = u.NeueZeile();
        z.Konto_ID = konto.fID;
        // A G/L line books with its account's VAT rate.
        TSachkonto sk;
        if (konto.LKontoart_Nr() == kaSachkonto && OPLiesID(sk, konto.fSachkonto_ID))
            if (TBaseMwstProzent* satz = sk.LMwst_Prozent())
                z.Mwst_Prozent = Currency(satz->fProzentsatz);
        // The last line takes the rest, so the lines add up to the turnover when its account is
        // found: 100 with a first line of 30 leaves 70.
        z.Betrag = letzte || !p.Betrag ? rest : *p.Betrag;
        z.Skonto = p.Skonto;
        z.Buchungstext = p.OPBuchungstext;
        rest -= z.Betrag;
        // An instruction that names no open item is complete once its account is found.
        if (p.OPNummer.isEmpty())
            continue;
        // The named open items of the line's account: one whose open sum is the line's payment.
        bool gefunden = false;
        const bool lieferant = konto.LKontoart_Nr() == kaLieferantenkonto;
        // A payment to a supplier is negative and is turned round before the discount is added:
        // -97 with a discount of 3 looks for an open sum of 100. For other accounts 97 and 3 give
        // the same 100.
        const Currency gesucht = (lieferant ? -z.Betrag : z.Betrag) + z.Skonto;
        // The numbers are tried in their written order and the first hit ends the search, so a
        // line gets at most one open item.
        for (const QString& nr : p.OPNummer.split(u'&', Qt::SkipEmptyParts)) {
            // An invoice paid in parts by several instructions of the statement: its open sum may
            // be one of their cumulated amounts.
            std::optional<QStringList> teilsummen;
            TOPHeader o;
            o.GetPB()->SetStatusFilter({4, 9});
            o.SetKeyOP_Konto_offen_nach_Nummer(konto.fID, QString(), u.Waehrung_ID, nr, TDateTime(), false);
            // The key only sets the starting point. The walk must stop by itself as soon as the
            // account or the number changes.
            for (o.GetPB()->Get(9); !gefunden && o.GetPB()->status() == 0 && int32_t(o.fKonto_ID) == int32_t(konto.fID) && o.LOP_Nummer() == nr;
                 o.GetPB()->Next()) {
                const TbetragRec* offen = o.LSummeOffen();
                if (o.fBezahlt || !offen)
                    continue;
                const Currency offenBetrag = offen->LBetragPrimaer();
                if (offenBetrag != gesucht) {
                    // Worked out at the first open sum that differs and then reused for the
                    // further records of this number.
                    if (!teilsummen)
                        teilsummen = ParseBetraegeFuerOP(u, p.Konto, p.OPNummer).split(u'#', Qt::SkipEmptyParts);
                    // The partial sums are texts, so the open sum is compared through the same
                    // ToString.
                    if (!teilsummen->contains(offenBetrag.ToString()))
                        continue;
                    // Settled only in part here: the other parts must not count as duplicates.
                    if (!u.Verwendungszweck.contains(QStringLiteral("@§")))
                        u.Verwendungszweck += QStringLiteral(" @§");
                }
                auto sub = std::make_unique<TFibuUmsatzOPH>(&u, &z);
                sub->SOPHeader(&o);
                // The entry carries what the line pays, not the open sum, which may be larger for
                // a partial payment.
                sub->Betrag = z.Betrag;
                sub->Skonto = z.Skonto;
                z.SachkontoOP.push_back(std::move(sub));
                gefunden = true;
            }
            if (gefunden)
                break;
        }
        vollstaendig = vollstaendig && gefunden;
    }
    // The warning status is also what lets ErzeugeNichtGefundenePaylifeOP create the open items
    // that were not found.
    u.Status = vollstaendig ? fusUserOK : fusMultiOPWarningCheck;
    if (!liste.Buchungstext.isEmpty())
        u.Buchungstext = liste.Buchungstext;
    return true;
}

// The instructions are parsed again for the number and date of the new open item. Lines that
// already have an entry are passed over, so a second call does not create another for them.
void TFibuUmsatz::ErzeugeNichtGefundenePaylifeOP(const QString& prefix)
{
    if (Status != fusMultiOPWarningCheck)
        return;
    const TParseResultList liste = ParseResultFuer(*this);
    if (liste.items.empty())
        return;
    for (const auto& z : OPHeaderList) {
        // A line whose open item was found keeps it.
        if (!z->SachkontoOP.empty())
            continue;
        TKonto k;
        if (!OPLiesID(k, z->Konto_ID))
            continue;
        // The last instruction serves when none names the line's account; otherwise the first one
        // naming it does.
        const TParseResult* p = &liste.items.back();
        for (const TParseResult& q : liste.items)
            if (q.Konto == k.LKtonr()) {
                p = &q;
                break;
            }
        auto sub = std::make_unique<TFibuUmsatzOPH>(this, z.get());
        // Without a date from the text the new open item takes the turnover's booking date. The
        // prefix goes before the number as written, joined numbers included.
        sub->OPHeader = NeuerZahlungsOP(k.fID, prefix + p->OPNummer, p->OPDatum.Value() == 0 ? LIN_Datum : p->OPDatum, Waehrung_ID, Belegart_ID);
        sub->NeuerOP = true;
        sub->Betrag = z->Betrag;
        sub->Skonto = z->Skonto;
        z->SachkontoOP.push_back(std::move(sub));
    }
}

void TZahlungseingangMgr::ErzeugeNichtGefundenePaylifeOP(const QString& prefix)
{
    for (const auto& u : fResultList.items)
        u->ErzeugeNichtGefundenePaylifeOP(prefix);
}
