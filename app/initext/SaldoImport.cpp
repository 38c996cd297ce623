/*
 * Loads a balance file into memory, then writes it in two passes inside one transaction. The first
 * pass creates or updates a G/L account for each usable line. The second looks the accounts up
 * again by number and adds opening balance, turnovers and budget to the year and month records.
 * Between the passes the fiscal year is found and, if requested, old balances are removed. The
 * file name and the removal switch have to be set before Start() runs, as Oeffnen() does.
 */
#include "app/initext/SaldoImport.h"

#include "app/settlement/SaldenNeuBerechnen.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccStatus.h"
#include "base/records/SSTypes.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace {

// Takes both number forms. With a comma present, dots are group marks and go: "1.234,56" becomes
// "1234.56". Without one a dot is the decimal point, so "1234.56" is read unchanged.
Currency BetragLesen(QString text)
{
    text = text.trimmed();
    // An empty field is nothing to add; a text that is no amount stops the run.
    if (text.isEmpty())
        return Currency();
    // The dots must go before the comma turns into one, otherwise the new decimal point would be
    // removed too.
    if (text.contains(u','))
        text.remove(u'.').replace(u',', u'.');
    return Currency::FromString(text);
}

QString BetragText(Currency c)
{
    // "#,##0.00" in the program's number form.
    const Currency r = RoundExtC(c, 2);
    // The sign is left out here and taken from the rounded value below, so an amount that rounds
    // to zero gets no minus.
    QString t = QString::number(qAbs(r.Raw()) / Currency::Scale);
    // Works from the right so that earlier insertions do not shift later ones: "1234567" gets a
    // dot at 4, then at 1, giving "1.234.567". Three digits or fewer start at 0 or below and get
    // none.
    for (int i = t.size() - 3; i > 0; i -= 3)
        t.insert(i, u'.');
    return (r < Currency() ? QStringLiteral("-") : QString()) + t + u','
           + QStringLiteral("%1").arg((qAbs(r.Raw()) % Currency::Scale) / 100, 2, 10, QChar(u'0'));
}

void Dazu(TCurrencyField& f, Currency betrag) { f = Currency(f) + betrag; }

// The account of a number: its ID and that of its G/L account, or none.
std::optional<std::pair<int32_t, int32_t>> KontoZuNummer(const QString& nr)
{
    // Status 0 alone is not taken as a hit: the number of the record read is compared as well, so
    // a neighbouring account is never returned for a missing one.
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || k.LKtonr().trimmed() != nr)
        return std::nullopt;
    return std::pair<int32_t, int32_t> {k.fID, k.fSachkonto_ID};
}

} // namespace

// Columns count from 0: account, kind, description and year are 0 to 3, the opening balance 4,
// months 1 to 12 are 5 to 16 and the budget is 17. Amounts are converted before Start() decides
// whether to skip the line, so a bad amount stops the run even on a line without an account.
void TSaldoImportItm::SetasString(const QString& line)
{
    QStringList f = (line + QString(18, u'\t')).split(u'\t');
    Ktonr = f.at(0).trimmed();
    const QString art = f.at(1).trimmed().toUpper();
    Kontoart = art == QLatin1String("G") ? 1 : art == QLatin1String("B") ? 0 : -1;
    Sachkonto_Bezeichnung = f.at(2).trimmed();
    bool ok = false;
    Buchungsjahr = f.at(3).trimmed().toInt(&ok);
    if (!ok)
        Buchungsjahr = 0;
    EB = BetragLesen(f.at(4));
    for (int m = 1; m <= 12; ++m)
        Saldo[size_t(m)] = BetragLesen(f.at(4 + m));
    Budget = BetragLesen(f.at(17));
}

// Writes the columns in the order SetasString() reads them. Amounts are rounded to two decimals,
// so finer digits do not survive the round trip.
QString TSaldoImportItm::asString() const
{
    QStringList f {Ktonr, Kontoart == 1 ? QStringLiteral("G") : QStringLiteral("B"), Sachkonto_Bezeichnung, QString::number(Buchungsjahr),
                   BetragText(EB)};
    for (int m = 1; m <= 12; ++m)
        f << BetragText(Saldo[size_t(m)]);
    f << BetragText(Budget);
    return f.join(u'\t');
}

void TSaldoImport::Start()
{
    {
        // One posting that can be read is enough to refuse the run. The block closes this record's
        // scope before the import opens its own.
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.GetPB()->First();
        if (kb.GetPB()->status() == 0)
            throw Exception(QStringLiteral("Es dürfen keine Buchungen vorhanden sein!"));
    }
    if (!firmenStamm)
        throw Exception(QStringLiteral("Der Firmenstamm ist nicht geöffnet."));
    // The whole file is read first: a line that cannot be read writes nothing.
    QFile datei(FFileName);
    if (!datei.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(FFileName));
    // The program's code page, or UTF-8 where the file says so by its mark.
    const QByteArray roh = datei.readAll();
    const QString text = roh.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(roh.mid(3)) : AnsiToStr(roh);
    QStringList zeilen = text.split(u'\n');
    for (QString& z : zeilen)
        if (z.endsWith(u'\r'))
            z.chop(1);
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    std::vector<TSaldoImportItm> posten;
    for (int i = 1; i < zeilen.size(); ++i) {
        TSaldoImportItm p;
        try {
            p.SetasString(zeilen.at(i));
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("Fehler in Zeile %1\r\n%2").arg(i + 1).arg(e.Message()));
        }
        if (p.Ktonr.isEmpty() || p.Kontoart < 0 || p.Buchungsjahr == 0)
            continue;
        posten.push_back(p);
    }
    const bool mitBetraegen = firmenStamm->fEB_Konto_ID != 0 && firmenStamm->fGuV_Konto_ID != 0 && firmenStamm->fEuroDiv_Konto_ID != 0;
    const int32_t waehrung = firmenStamm->fWaehrung_Pri_ID;

    WaitStart();
    // Twice the line count, because each line advances the bar once per pass; schritt runs on from
    // the first pass into the second.
    WaitInit(0, int32_t(posten.size()) * 2, QStringLiteral("TVB-Daten einlesen"));
    // Ends the wait display on an exception as well as on a normal return.
    const auto warten = qScopeGuard([] { WaitStop(); });
    RunInTransaction([&] {
        int schritt = 0;
        for (const TSaldoImportItm& p : posten) {
            WaitInfoLazy2(++schritt, [&p] { return QStringLiteral("Konto %1").arg(p.Ktonr); });
            TSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyKontonummer(p.Ktonr);
            s.GetPB()->Curr();
            const bool neu = s.GetPB()->status() != 0 || s.LKtonr().trimmed() != p.Ktonr;
            // Only a new account gets its number and matchcode from the file; an existing one
            // keeps its matchcode. Description, kind and currency are overwritten in both cases.
            if (neu) {
                s.Init();
                s.SKtonr(p.Ktonr);
                s.SMatchcode(p.Sachkonto_Bezeichnung.toUpper());
            }
            s.SBezeichnung(p.Sachkonto_Bezeichnung);
            s.SArt_Nr(p.Kontoart == 1 ? saAufwand : saBestand);
            s.fWaehrung_1_ID = waehrung;
            if (neu)
                s.GetPB()->Insert();
            else
                s.GetPB()->Update();
        }
        // This return leaves the lambda, not Start(): the same condition is tested again after the
        // transaction and raises there.
        if (!mitBetraegen)
            return;
        if (posten.empty())
            return;
        // Every line goes into the fiscal year of the first one.
        const int jahr = posten.front().Buchungsjahr;
        // The fiscal year is the one that contains 31 December of the file's year. For 2024 and a
        // fiscal year from 1 July 2024 to 30 June 2025 that one is found, and endeJahr becomes
        // 2025.
        const QDate stichtag(jahr, 12, 31);
        int32_t bjID = 0;
        int endeJahr = jahr;
        {
            TBaseBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4, 9});
            for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
                const QDate von = SSDateToDateTime(bj.fVon_Datum).ToDateTime().date();
                const QDate bis = SSDateToDateTime(bj.fBis_Datum).ToDateTime().date();
                if (von <= stichtag && stichtag <= bis) {
                    bjID = bj.fID;
                    endeJahr = bis.year();
                    break;
                }
            }
        }
        if (bjID == 0)
            throw Exception(QStringLiteral("Das Buchungsjarh %1 existiert nicht!").arg(jahr));
        if (FVorherLoeschen) {
            SaldenDatenLoeschen = true;
            // The flag is global, so it is reset even when a read or a removal raises.
            const auto aus = qScopeGuard([] { SaldenDatenLoeschen = false; });
            // The IDs are collected first and the records removed afterwards, so neither scan
            // walks a table while its records disappear.
            std::vector<int32_t> monate, jahre;
            TBaseSaldoMonat m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                if (m.fJahr == jahr)
                    monate.push_back(m.fID);
            TBaseSaldoJahr j;
            j.GetPB()->SetStatusFilter({4, 9});
            for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
                if (j.fBuchungsjahr_ID == bjID)
                    jahre.push_back(j.fID);
            for (const int32_t id : monate) {
                TBaseSaldoMonat x;
                x.SetKeyID(id);
                x.GetPB()->Get(5);
                x.GetPB()->Remove();
            }
            for (const int32_t id : jahre) {
                TBaseSaldoJahr x;
                x.SetKeyID(id);
                x.GetPB()->Get(5);
                x.GetPB()->Remove();
            }
        }
        // An optional hook, skipped when unset. It runs after the removal and before the file's
        // amounts are added.
        if (FVorherLoeschen && TSaldenWartung::EBNeuRechnen)
            TSaldenWartung::EBNeuRechnen();
        for (const TSaldoImportItm& p : posten) {
            WaitInfoLazy2(++schritt, [&p] { return QStringLiteral("Konto %1").arg(p.Ktonr); });
            const auto k = KontoZuNummer(p.Ktonr);
            if (!k)
                throw Exception(QStringLiteral("Das Konto \"%1\" fehlt.").arg(p.Ktonr));
            TSaldoJahr sj;
            sj.GetPB()->SetStatusFilter({4, 9});
            sj.SetKeyNach_Konto(k->first, bjID, 0);
            // The record read counts as found only if account, fiscal year and currency 0 all
            // match; otherwise a new one is set up. The month records below are checked the same
            // way, with year and month.
            sj.GetPB()->Curr();
            // A balance record the client lacks is written once, with its amounts.
            const bool jahrNeu = sj.GetPB()->status() != 0 || sj.fKonto_ID != k->first || sj.fBuchungsjahr_ID != bjID || sj.fFremdwaehrung_ID != 0;
            if (jahrNeu) {
                sj.Init();
                sj.fKonto_ID = k->first;
                sj.fBuchungsjahr_ID = bjID;
                sj.fWaehrung_1_ID = waehrung;
            }
            const int32_t sach = k->second;
            // Accounts belonging to the opening balance or the profit and loss G/L account get no
            // opening balance from the file, but their turnovers and budget are still added.
            if (sach != firmenStamm->fEB_Konto_ID && sach != firmenStamm->fGuV_Konto_ID) {
                // Adds instead of setting, so two lines for one account sum up. The three fields
                // get the same amount, without conversion.
                for (TCurrencyField* f : {&sj.fEB, &sj.fEB_Euro, &sj.fEB_Fremd})
                    Dazu(*f, p.EB);
                sj.fEB_Automatisch = false;
            }
            if (jahrNeu)
                sj.GetPB()->Insert();
            else
                sj.GetPB()->Update();
            // A budget of 1000.00 gives 83.33 a month; eleven of these are 916.63, which leaves
            // 83.37 for December.
            const Currency zwoelftel = RoundExtC(p.Budget / Currency(12), 2);
            for (int mo = 1; mo <= 12; ++mo) {
                TSaldoMonat sm;
                sm.GetPB()->SetStatusFilter({4, 9});
                sm.SetKeyNach_Konto(k->first, int16_t(endeJahr), int16_t(mo), 0);
                sm.GetPB()->Curr();
                const bool monatNeu = sm.GetPB()->status() != 0 || sm.fKonto_ID != k->first || sm.fJahr != endeJahr || sm.fMonat != mo
                                      || sm.fFremdwaehrung_ID != 0;
                if (monatNeu) {
                    sm.Init();
                    sm.fKonto_ID = k->first;
                    sm.fJahr = int16_t(endeJahr);
                    sm.fMonat = int16_t(mo);
                    sm.fWaehrung_1_ID = waehrung;
                }
                const Currency u = p.Saldo[size_t(mo)];
                // The sign picks the side: -150.00 is added to the credit fields as 150.00, while
                // 150.00 goes to debit. Zero takes the debit branch and changes nothing.
                if (u < Currency())
                    for (TCurrencyField* f : {&sm.fHaben_Umsatz, &sm.fHaben_Umsatz_Euro, &sm.fHaben_Umsatz_Fremd})
                        Dazu(*f, -u);
                else
                    for (TCurrencyField* f : {&sm.fSoll_Umsatz, &sm.fSoll_Umsatz_Euro, &sm.fSoll_Umsatz_Fremd})
                        Dazu(*f, u);
                // Eleven twelfths rounded, the rest in December: the months add up to the year.
                const Currency b = mo < 12 ? zwoelftel : p.Budget - zwoelftel * Currency(11);
                Dazu(sm.fBudget_1, b);
                Dazu(sm.fBudget_2, b);
                if (monatNeu)
                    sm.GetPB()->Insert();
                else
                    sm.GetPB()->Update();
            }
        }
    });
    if (!mitBetraegen)
        throw Exception(QStringLiteral("EB-, GuV- oder Eurodifferenz-Konto in der Inlandseinstellung nicht definiert!"));
}

namespace SaldoImport {

void Oeffnen()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Import TVB-Daten von nicht-Veltara-Fibu");
    r.filter = QStringLiteral("Text Datei|*.txt|Alle|*.*");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString name = r.fileName;
    if (!name.contains(u'.'))
        name += QStringLiteral(".txt");
    TSaldoImport s;
    s.SetFileName(name);
    s.SetVorherLoeschen(true);
    // Exceptions from the run pass through, so the closing message appears only after it has
    // finished.
    s.Start();
    UiServices().MessageDlg(QStringLiteral("Die TVB-Daten wurden eingelesen."), mtInformation, MsgBtn(mbOK), 0);
}

} // namespace SaldoImport
