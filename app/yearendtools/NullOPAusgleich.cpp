/*
 * Settles open items of an account whose amounts cancel, in two passes that share one frame.
 * durchlauf loads the exclusion list if none is given, creates a TLauf, gathers the accounts with
 * their unpaid items and hands each account to the pass. The pass picks the groups, and
 * TLauf::ausgleichen writes the closing movements and remembers the settled ids. The item lists
 * are a snapshot taken at the start, so a pass has to ask TLauf::erledigt before it uses an item.
 */
#include "app/yearendtools/NullOPAusgleich.h"

#include "app/services/FSTDWaitLog.h"
#include "app/services/HBBase.h"
#include "app/services/SicherungsPflicht.h"
#include "app/services/DBSichern.h"
#include "app/settlement/OPBerechnungItem.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringConverter>

#include <algorithm>
#include <set>
#include <vector>

namespace NullOPAusgleich {

namespace {

// One unpaid item of an account, as the walks see it.
struct TPosten {
    int32_t id = 0;
    TDateTime datum;
    QString nummer;
    int32_t waehrung = 0;
};

void protokoll(const QString& text, int stufe = 5) { TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, stufe, text); }

QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// Answers 0 when no client or no home currency is set.
int32_t heimWaehrung()
{
    const TWaehrungDaten* w = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    return w ? w->ID : 0;
}

// The document type "BB" the closing movements carry; a pass without it changes nothing.
int32_t belegartBB()
{
    TBaseBelegart art;
    art.GetPB()->SetStatusFilter({4, 9});
    art.SetKeyMatchcode(QStringLiteral("BB"));
    art.GetPB()->Curr();
    if (art.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Es muss eine Belegart \"BB\" existieren!"));
    return art.fID;
}

// The accounts in key order with their unpaid items by date.
std::vector<std::pair<TKonto*, std::vector<TPosten>>> konten(std::vector<std::unique_ptr<TKonto>>& besitz)
{
    // One walk over the item table sorts the unpaid items by account, so the accounts below need
    // no search of their own.
    std::map<int32_t, std::vector<TPosten>> nachKonto;
    {
        TBaseOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next())
            if (!op.fBezahlt)
                nachKonto[op.fKonto_ID].push_back({int32_t(op.fID), op.LOP_Datum(), op.LOP_Nummer().trimmed(), int32_t(op.fWaehrung_ID)});
    }
    std::vector<std::pair<TKonto*, std::vector<TPosten>>> r;
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    for (k->GetPB()->First(); k->GetPB()->status() == 0; k->GetPB()->Next()) {
        auto it = nachKonto.find(k->fID);
        // Accounts without unpaid items are left out of the result.
        if (it == nachKonto.end())
            continue;
        // The walking record k is overwritten by each Next(), so every account kept needs a record
        // of its own. besitz owns these copies and the result holds bare pointers to them; besitz
        // must therefore outlive the list.
        auto kopie = std::make_unique<TKonto>();
        if (!OPLiesID(*kopie, k->fID))
            continue;
        // Items of the same date are ordered by id. The first pass adds them up in this order, so
        // a fixed order gives the same groups each time.
        std::stable_sort(it->second.begin(), it->second.end(), [](const TPosten& a, const TPosten& b) {
            return a.datum.Value() < b.datum.Value() || (a.datum.Value() == b.datum.Value() && a.id < b.id);
        });
        r.emplace_back(kopie.get(), std::move(it->second));
        besitz.push_back(std::move(kopie));
    }
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first->LKtonr() < b.first->LKtonr(); });
    return r;
}

// The sum of an item's movements that count (status set and not inactive), with their latest date.
Currency summe(int32_t opID, TDateTime& letzte)
{
    // letzte is raised but never reset here, so a caller can pass the same variable through
    // several items and get the latest date of them all.
    Currency s;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(opID, 0, 0);
    // The loop ends at the first row of another item, so it relies on the key keeping an item's
    // movements together.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next()) {
        const int st = int(b.LZahlungsstatus_Nr());
        if (st < 0 || b.LZahlungsstatus_Nr() == zsInaktiv)
            continue;
        // The amount is added without a look at its currency. That is why both passes ask for sums
        // of home-currency items only.
        s += Currency(b.fBetrag);
        if (b.LBelegdatum() > letzte)
            letzte = b.LBelegdatum();
    }
    return s;
}

class TLauf {
public:
    // The document type is looked up while the object is built, so a missing "BB" throws before
    // there is a TLauf to post with.
    explicit TLauf(const TOPInfos* infos) : fInfos(infos), fBelegart(belegartBB()), fHeim(heimWaehrung()) { }

    // The answer points into the list itself and is valid as long as the list is. Null means that
    // the item is not listed and may be settled.
    const TOPInfo* info(TKonto& k, const TPosten& p) const
    {
        if (!fInfos)
            return nullptr;
        auto it = fInfos->find(Schluessel(k.LKtonr(), p.datum, p.nummer));
        return it == fInfos->end() ? nullptr : &it->second;
    }

    // A listed item takes the list's net days and no further part.
    void nettotageSetzen(const TPosten& p, const TOPInfo& i)
    {
        // The first pass walks each account twice, forwards and backwards; without this set a
        // listed item would be written and logged twice.
        if (fKorrigiert.count(p.id))
            return;
        fKorrigiert.insert(p.id);
        // Net days are the due date less the document date: 1 March to 31 March gives 30.
        const int tage = int(std::lround(i.Faellig.Value() - i.Datum.Value()));
        RunInTransaction([&] {
            TOPHeader op;
            if (!OPLiesID(op, p.id))
                return;
            op.fNettotage = int16_t(tage);
            op.GetPB()->Update();
        });
        protokoll(QStringLiteral("OP %1 vom %2: Nettotage aus der Liste auf %3 gesetzt, nicht ausgeglichen").arg(p.nummer, datumText(p.datum)).arg(tage));
    }

    // One closing movement per item of the group with an open sum, dated at the group's latest movement.
    void ausgleichen(TKonto& konto, const std::vector<TPosten>& gruppe, TDateTime datum)
    {
        QStringList nummern;
        // The whole group shares one transaction, because its items cancel only together.
        RunInTransaction([&] {
            for (const TPosten& p : gruppe) {
                TOPHeader op;
                if (!OPLiesID(op, p.id))
                    continue;
                // The closing movement carries the open sum with its sign turned: 100.00 open gets
                // a movement of -100.00. An item with nothing open gets no movement but still goes
                // through the paid check below.
                TbetragRec offen(*op.LSummeOffen());
                if (!offen.CompareAllZero()) {
                    offen.Multiplikation(-1.0, false);
                    TOPBewegung b;
                    b.Init();
                    b.fOPHeader_ID = p.id;
                    offen.SaveToRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                    b.SZahlungsstatus_Nr(zsGebucht);
                    b.SOP_Bearbeitung_Nr(opAusgleich);
                    b.SBuchvorgang_Nr(bvZahlung);
                    b.SBelegdatum(datum);
                    // The number runs on through all groups of the pass: A9000, A9001 and so on.
                    b.SBelegnummer(QStringLiteral("A%1").arg(fZaehler++));
                    b.fBelegart_ID = fBelegart;
                    b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
                    b.GetPB()->Insert();
                    if (b.GetPB()->status() != 0)
                        throw Exception(QStringLiteral("Die Ausgleichsbewegung des offenen Postens %1 kann nicht gespeichert werden.").arg(p.nummer));
                }
                // The flag is global, so the guard puts its former value back at the end of each
                // item's turn, also after an exception.
                const bool vorher = buchungsjahreditorLoescht;
                buchungsjahreditorLoescht = true;
                const auto zurueck = qScopeGuard([vorher] { buchungsjahreditorLoescht = vorher; });
                // The item is read again because the closing movement has been added since op was
                // loaded. It is saved only when UpdateBezahlt answers true.
                TOPHeader neu;
                if (OPLiesID(neu, p.id) && neu.UpdateBezahlt(true, false))
                    neu.GetPB()->Update();
                nummern << p.nummer + QStringLiteral(" (") + datumText(p.datum) + u')';
            }
        });
        // Stands after the transaction, so a group that failed with an exception is neither
        // counted nor marked as settled.
        fAusgeglichen += int(gruppe.size());
        for (const TPosten& p : gruppe)
            fErledigt.insert(p.id);
        protokoll(QStringLiteral("Konto %1: ausgeglichen am %2: %3").arg(konto.LKtonr().trimmed(), datumText(datum),
                                                                           nummern.join(QStringLiteral(", "))));
    }

    bool erledigt(int32_t id) const { return fErledigt.count(id) != 0; }
    bool heim(const TPosten& p) const { return p.waehrung == fHeim; }
    int ausgeglichen() const { return fAusgeglichen; }

private:
    const TOPInfos* fInfos;
    int32_t fBelegart;
    int32_t fHeim;
    int fZaehler = 9000;
    int fAusgeglichen = 0;
    std::set<int32_t> fErledigt;
    std::set<int32_t> fKorrigiert;
};

// The wait window over the accounts, with the account number as information.
template <class F>
void ueberKonten(const std::vector<std::pair<TKonto*, std::vector<TPosten>>>& liste, F&& f)
{
    WaitInit(0, int32_t(liste.size()), QStringLiteral("Bitte Warten..."));
    int32_t pos = 0;
    for (const auto& [konto, posten] : liste) {
        WaitInfoLazy(++pos, konto->LKtonr().trimmed());
        f(*konto, posten);
    }
}

// The common start of both passes: the list (from the file without one), the type "BB", the
// accounts with their unpaid items under the wait window; answers the items settled.
template <class F>
int durchlauf(const TOPInfos* infos, F&& proKonto)
{
    // Declared at function level because infos may point to it for the whole run.
    TOPInfos ausDatei;
    if (!infos) {
        ausDatei = ListeLesen(ListenDatei());
        infos = &ausDatei;
    }
    // Built before the accounts are read, so a missing document type ends the pass early.
    TLauf lauf(infos);
    std::vector<std::unique_ptr<TKonto>> besitz;
    const auto liste = konten(besitz);
    ueberKonten(liste, [&](TKonto& konto, const std::vector<TPosten>& posten) { proKonto(lauf, konto, posten); });
    return lauf.ausgeglichen();
}

} // namespace

QString Schluessel(const QString& ktonr, TDateTime datum, const QString& nummer)
{
    // Account "1200 ", 5 March 2024 and number "R17" give "1200#050324#R17". List and books both
    // build their keys here, so a change of format reaches both.
    return ktonr.trimmed() + u'#' + datum.ToDate().toString(QStringLiteral("ddMMyy")) + u'#' + nummer.trimmed();
}

QString ListenDatei()
{
    // Without an open client the name is empty, which ListeLesen answers with an empty list.
    return dbMandant ? DBSichernOrdner(dbMandant->fLocation) + QStringLiteral("ignore.csv") : QString();
}

TOPInfos ListeLesen(const QString& datei)
{
    TOPInfos r;
    QFile f(datei);
    if (datei.isEmpty() || !f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray roh = f.readAll();
    // Written by a spreadsheet in either the Windows code page or UTF-8.
    auto dekoder = QStringDecoder(QStringDecoder::Utf8);
    // The decoder works lazily: the text is converted when it is assigned to the QString.
    // hasError() therefore has to be asked after this line.
    QString text = dekoder.decode(roh);
    if (dekoder.hasError())
        text = QString::fromLatin1(roh);
    QStringList zeilen = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    if (zeilen.isEmpty())
        return r;
    const QStringList kopf = zeilen.takeFirst().split(u';');
    // Columns are found by their header text, so their order in the file is free. A missing column
    // gives -1, which feld turns into an empty text.
    const auto spalte = [&kopf](const QString& name) {
        for (int i = 0; i < kopf.size(); ++i)
            if (kopf[i].trimmed().remove(u'"') == name)
                return i;
        return -1;
    };
    const int cDatum = spalte(QStringLiteral("Datum")), cFaellig = spalte(QStringLiteral("Fäll.Dat")), cKonto = spalte(QStringLiteral("Konto")),
              cBeleg = spalte(QStringLiteral("Beleg")), cBK = spalte(QStringLiteral("BK")), cSoll = spalte(QStringLiteral("Soll")),
              cHaben = spalte(QStringLiteral("Haben"));
    const auto datum = [](const QString& t) {
        for (const QString& form : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yy")}) {
            QDate d = QDate::fromString(t.trimmed(), form);
            if (d.isValid()) {
                // QDate puts two-digit years into the 1900s. Years before 1950 are moved on by a
                // century: 05.03.24 is read as 1924 and becomes 2024, while 05.03.85 stays 1985.
                // The second test is needed because "yyyy" also ends with "yy".
                if (form.endsWith(QLatin1String("yy")) && !form.endsWith(QLatin1String("yyyy")) && d.year() < 1950)
                    d = d.addYears(100);
                return TDateTime::FromDate(d);
            }
        }
        return TDateTime();
    };
    const auto betrag = [](const QString& t) {
        Currency c;
        QString s = t.trimmed().remove(u'"');
        // Thousands points go first, then the comma becomes the decimal point: "1.234,50" turns
        // into "1234.50". In the other order the decimal point would be lost. Unreadable text
        // counts as zero.
        s.remove(u'.').replace(u',', u'.');
        return Currency::TryFromString(s, c) ? c : Currency();
    };
    for (const QString& zeile : zeilen) {
        if (zeile.trimmed().isEmpty())
            continue;
        const QStringList f = zeile.split(u';');
        const auto feld = [&f](int i) { return i >= 0 && i < f.size() ? f[i].trimmed().remove(u'"') : QString(); };
        const TDateTime d = datum(feld(cDatum));
        const QString key = Schluessel(feld(cKonto), d, feld(cBeleg));
        // Several lines may share a key. The first one sets the texts and dates, and each of them
        // adds to the open amount.
        auto [it, neu] = r.try_emplace(key);
        TOPInfo& i = it->second;
        if (neu) {
            i.Nummer = feld(cBeleg);
            i.Ktonr = feld(cKonto);
            i.Belegart = feld(cBK);
            i.Datum = d;
            i.Faellig = datum(feld(cFaellig));
        }
        // Debit counts as plus and credit as minus: a line with 100,00 and one with 30,00 in
        // "Haben" leave 70.00.
        i.Offen += betrag(feld(cSoll)) - betrag(feld(cHaben));
    }
    return r;
}

int OPSummeNullAusgleichen(const TOPInfos* infos)
{
    return durchlauf(infos, [](TLauf& lauf, TKonto& konto, const std::vector<TPosten>& posten) {
        // A group closes only when the sum since its first item is zero, so one odd item at the
        // start blocks all that follow. With 50, 100, -100 the forward walk sees 50, 150, 50 and
        // settles nothing; the backward walk sees -100, 0 and settles the last two.
        for (const bool vorwaerts : {true, false}) {
            std::vector<TPosten> gruppe;
            Currency gesamt;
            TDateTime letzte;
            for (size_t n = 0; n < posten.size(); ++n) {
                const TPosten& p = posten[vorwaerts ? n : posten.size() - 1 - n];
                if (lauf.erledigt(p.id))
                    continue;
                // A listed item is passed over without ending the group, so items on both sides of
                // it can still cancel. The same holds for items in other currencies.
                if (const TOPInfo* i = lauf.info(konto, p)) {
                    lauf.nettotageSetzen(p, *i);
                    continue;
                }
                if (!lauf.heim(p))
                    continue;
                gruppe.push_back(p);
                gesamt += summe(p.id, letzte);
                // An item whose own movements add up to zero forms a group of one when it comes
                // first. gesamt needs no reset after a group, as it is zero at this point.
                if (gesamt == Currency()) {
                    lauf.ausgleichen(konto, gruppe, letzte);
                    gruppe.clear();
                    letzte = TDateTime();
                }
            }
        }
    });
}

int OPPaareAusgleichen(const TOPInfos* infos)
{
    return durchlauf(infos, [](TLauf& lauf, TKonto& konto, const std::vector<TPosten>& posten) {
        for (size_t n = 0; n < posten.size(); ++n) {
            const TPosten& p = posten[n];
            // Here the list only excludes items; their net days are left to the first pass.
            if (lauf.erledigt(p.id) || !lauf.heim(p) || lauf.info(konto, p))
                continue;
            TDateTime letzte;
            const Currency s = summe(p.id, letzte);
            // Only an item with a positive sum looks for a partner, so a pair is found from one
            // side and the partner must have the exact negative sum.
            if (s <= Currency())
                continue;
            // The items are in date order, so the earliest partner that fits is taken.
            for (const TPosten& q : posten) {
                if (q.id == p.id || lauf.erledigt(q.id) || !lauf.heim(q) || lauf.info(konto, q))
                    continue;
                // The partner may be one day older at most and must be less than 60 days younger:
                // for an item of 10 March that is 9 March to 8 May.
                if (q.datum.Value() < p.datum.Value() - 1 || q.datum.Value() - p.datum.Value() >= 60)
                    continue;
                // Each candidate starts from a fresh copy, because summe would otherwise carry the
                // date of a rejected candidate into the closing movement.
                TDateTime letzteQ = letzte;
                if (s + summe(q.id, letzteQ) != Currency())
                    continue;
                lauf.ausgleichen(konto, {p, q}, letzteQ);
                break;
            }
        }
    });
}

void MenueBefehl()
{
    if (UiServices().MessageDlg(QStringLiteral("Offene Posten eines Kontos, deren Beträge sich aufheben, werden ausgeglichen "
                                               "(Folgen von Posten mit der Summe 0 und Paare mit weniger als 60 Tagen Abstand).\r\n"
                                               "Posten der Liste %1 werden ausgenommen.\r\n\r\nFortfahren?")
                                    .arg(ListenDatei()),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    const TSicherungsErgebnis sicherung = SicherungVorLauf(nullptr, QStringLiteral("OPSumme0 Ausgleichen"));
    if (sicherung.Entscheid == TSicherungsEntscheid::Abgebrochen)
        return;
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("OPSumme0 Ausgleichen"), [&] {
        protokoll(sicherung.ProtokollZeile);
        // The list is read once and given to both passes, so they exclude the same items.
        const TOPInfos infos = ListeLesen(ListenDatei());
        protokoll(QStringLiteral("%1 Posten in der Liste %2").arg(infos.size()).arg(ListenDatei()));
        const int null = OPSummeNullAusgleichen(&infos);
        // This pass reads the unpaid items anew, so those the first pass has marked as paid no
        // longer take part.
        const int paare = OPPaareAusgleichen(&infos);
        protokoll(QStringLiteral("Beendet: %1 Posten mit Summe 0, %2 Posten als Paare ausgeglichen").arg(null).arg(paare));
    });
}

} // namespace NullOPAusgleich
