/*
 * Sorts the customer items open at a cut-off date into buckets of area and settlement month and
 * writes them as a workbook. Start works in two passes: the first collects the open sums under the
 * global key date OPListeDatum, the second reads each item again without it, splits its sum into
 * month parts and adds them through FindOrCreateItem. WriteToFile only formats the finished lists
 * and reads no records. The setters therefore come before Start and Start before WriteToFile; a
 * maximum month changed in between would alter the labels but not the buckets.
 */
#include "app/extendedreports/Forderungsabzinsung.h"

#include "app/balances/XlsxMappe.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <map>
#include <set>

// The reference points into FListe and holds only until the next call that appends, as push_back
// may move the elements. Start uses it at once with +=.
TForderungsabzinsungItm& TForderungsabzinsungMgr::FindOrCreateItem(const QString& bereich, int relMonat)
{
    for (TForderungsabzinsungItm& i : FListe)
        if (i.FRelMonat == relMonat && i.FBereich == bereich)
            return i;
    FListe.push_back({Currency(), relMonat, bereich});
    return FListe.back();
}

QString TForderungsabzinsungMgr::MonatText(int relMonat) const
{
    // Tested first because 9999 normally lies above the maximum month too and would then read
    // "Später".
    if (relMonat == kNochOffen)
        return QStringLiteral("Noch Offen");
    if (relMonat > FMaxRelMonth)
        return QStringLiteral("Später");
    // With a cut-off on 31 December, relMonat 2 gives "02 " and the name of February: addMonths
    // shortens the day where a month is too short, so no month is skipped. With fewer than 12
    // configured names Qt's locale supplies the name.
    const QDate m = FStichtag.addMonths(relMonat);
    const QStringList& namen = FormatSettings().LongMonthNames;
    const QString name = namen.size() >= 12 ? namen[m.month() - 1] : QLocale().standaloneMonthName(m.month());
    return QStringLiteral("%1 ").arg(relMonat, 2, 10, QChar(u'0')) + name;
}

void TForderungsabzinsungMgr::Start()
{
    FListe.clear();
    FDetListe.clear();
    struct TInt {
        int32_t id;
        Currency betrag;
    };
    std::vector<TInt> offen;
    // The open sums at the cut-off date, inside one read snapshot; the key date of the data model
    // goes back to none on every way out.
    {
        BeginSnapshot();
        OPListeDatum = TDateTime::EncodeDate(FStichtag.year(), FStichtag.month(), FStichtag.day());
        const auto zurueck = qScopeGuard([] {
            OPListeDatum = TDateTime();
            EndSnapshot();
        });
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            if (++n % 100 == 0)
                WaitInfoLazy(n, QString::number(n));
            if (h.LKontoart_Nr() != kaKundenkonto)
                continue;
            h.ClearCache();
            const TbetragRec* s = h.LSummeOffenAm();
            // An item is dropped only when its sum is zero in all three currencies, so one with a
            // home amount of 0 can still enter the list.
            if (!s || (s->LBetragPrimaer() == Currency() && s->LBetragAlternativ() == Currency() && s->LBetragInland() == Currency()))
                continue;
            offen.push_back({h.fID, s->LBetragInland()});
        }
    }
    // Months are numbered through across the years, so from December to the following February the
    // difference is 14 - 12 = 2.
    const int stichMonat = 12 * FStichtag.year() + FStichtag.month();
    for (const TInt& i : offen) {
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(i.id);
        h.GetPB()->Curr();
        if (h.GetPB()->status() != 0)
            continue;
        const Currency S = i.betrag;
        const Currency O = h.LSummeOffen()->LBetragInland();
        const QDate L = h.LLetzteBewegungDatum().ToDate();
        // Without a valid last movement the item goes into month 1. The clamp also lifts movements
        // in or before the cut-off month to 1 and gathers late ones in FMaxRelMonth + 1, shown as
        // "Später". std::clamp needs its lower bound not above the upper one, hence the separate
        // case for a maximum below 1.
        int m = L.isValid() ? 12 * L.year() + L.month() - stichMonat : 1;
        m = FMaxRelMonth < 1 ? FMaxRelMonth + 1 : std::clamp(m, 1, FMaxRelMonth + 1);
        // Stays "Leer" when the account, the customer or the area cannot be read, or the customer
        // has no area.
        QString bereich = QStringLiteral("Leer");
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(h.fKonto_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0) {
            TBaseKunde kd;
            kd.GetPB()->SetStatusFilter({4, 9});
            kd.SetKeyAdresseID(k.fKunde_Adresse_ID);
            kd.GetPB()->Curr();
            if (kd.GetPB()->status() == 0 && kd.fBereich_ID) {
                TBaseBereich b;
                b.GetPB()->SetStatusFilter({4, 9});
                b.SetKeyID(kd.fBereich_ID);
                b.GetPB()->Curr();
                if (b.GetPB()->status() == 0)
                    bereich = b.LBezeichnung();
            }
        }
        // (month, amount) parts of the item.
        std::vector<std::pair<int, Currency>> teile;
        // In each case the parts add up to S. With S = 1000 and O = 400, partial payments switched
        // on put 600 into month m and 400 into the open bucket; switched off, the whole 1000 stays
        // open.
        if (h.fBezahlt)
            teile = {{m, S}};
        else if (O == Currency())
            teile = {{FAuchTeilzahlungen ? m : kNochOffen, S}};
        else if (!FAuchTeilzahlungen || S == O)
            teile = {{kNochOffen, S}};
        else
            // Paid in part since the cut-off date: the part paid in the month of its last
            // movement, the rest still open.
            teile = {{m, S - O}, {kNochOffen, O}};
        QString nummer;
        if (FDetailiert) {
            TBaseBelegart a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyID(h.fBelegart_ID);
            a.GetPB()->Curr();
            nummer = (a.GetPB()->status() == 0 ? a.LBezeichnung() : QString()) + u' ' + h.LOP_Nummer();
        }
        for (const auto& [monat, betrag] : teile) {
            FindOrCreateItem(bereich, monat).FBetrag += betrag;
            if (FDetailiert) {
                TForderungsabzinsungItmDet d;
                d.FBetrag = betrag;
                d.FRelMonat = monat;
                d.FBereich = bereich;
                d.FOPDatum = h.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
                d.FKtonr = k.LKtonr();
                d.FOPNummer = nummer;
                FDetListe.push_back(d);
            }
        }
    }
    // Within an area the open bucket comes last because of its 9999. The detail list keeps the
    // order in which the items were read.
    std::stable_sort(FListe.begin(), FListe.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.FBereich, b.FBereich, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.FRelMonat < b.FRelMonat;
    });
}

void TForderungsabzinsungMgr::WriteToFile(const QString& fn) const
{
    const QString waehrung = QStringLiteral("\"€\" #,##0.00");
    TXlsxMappe m;
    m.blattName = QStringLiteral("Sheet1");
    m.Setze(0, 0, QStringLiteral("Forderungsabzinsung"));
    m.Setze(1, 0, FStichtag);
    m.Setze(2, 0, FMaxRelMonth);
    m.Setze(2, 1, QStringLiteral("Monate"));
    TXlsxMappe& eimer = m.NeuesBlatt(QStringLiteral("Sheet2"));
    const QStringList kopf {QStringLiteral("Bereich"), QStringLiteral("Monat"), QStringLiteral("Betrag")};
    for (int c = 0; c < kopf.size(); ++c)
        eimer.Setze(0, c, kopf[c]);
    int r = 1;
    for (const TForderungsabzinsungItm& i : FListe) {
        eimer.Setze(r, 0, i.FBereich);
        eimer.Setze(r, 1, MonatText(i.FRelMonat));
        eimer.Setze(r, 2, i.FBetrag.ToDouble(), waehrung);
        ++r;
    }
    TXlsxMappe& det = m.NeuesBlatt(QStringLiteral("Sheet3"));
    const QStringList dkopf = kopf + QStringList {QStringLiteral("Konto"), QStringLiteral("Nummer"), QStringLiteral("Datum")};
    for (int c = 0; c < dkopf.size(); ++c)
        det.Setze(0, c, dkopf[c]);
    r = 1;
    for (const TForderungsabzinsungItmDet& d : FDetListe) {
        det.Setze(r, 0, d.FBereich);
        det.Setze(r, 1, MonatText(d.FRelMonat));
        det.Setze(r, 2, d.FBetrag.ToDouble(), waehrung);
        det.Setze(r, 3, d.FKtonr);
        det.Setze(r, 4, d.FOPNummer);
        det.Setze(r, 5, d.FOPDatum);
        ++r;
    }
    // The areas against the months, as the sum table a pivot table of the buckets would show.
    TXlsxMappe& pivot = m.NeuesBlatt(QStringLiteral("Pivot"));
    pivot.Setze(0, 0, QStringLiteral("Summe von Betrag"));
    // The areas keep the sorted order of FListe, and the set yields the months ascending, so the
    // columns run from the earliest month over "Später" to "Noch Offen".
    std::vector<QString> bereiche;
    std::set<int> monate;
    std::map<std::pair<QString, int>, Currency> werte;
    for (const TForderungsabzinsungItm& i : FListe) {
        if (std::find(bereiche.begin(), bereiche.end(), i.FBereich) == bereiche.end())
            bereiche.push_back(i.FBereich);
        monate.insert(i.FRelMonat);
        werte[{i.FBereich, i.FRelMonat}] += i.FBetrag;
    }
    int c = 1;
    for (int mo : monate)
        pivot.Setze(0, c++, MonatText(mo));
    r = 1;
    for (const QString& b : bereiche) {
        pivot.Setze(r, 0, b);
        c = 1;
        for (int mo : monate) {
            // A pair without a bucket leaves its cell blank, but the column still advances so that
            // later amounts stay under their month.
            auto it = werte.find({b, mo});
            if (it != werte.end())
                pivot.Setze(r, c, it->second.ToDouble(), waehrung);
            ++c;
        }
        ++r;
    }
    m.Speichern(fn);
}
