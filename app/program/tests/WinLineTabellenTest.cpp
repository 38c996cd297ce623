// "Extras > Export > WinLine" on the first month: the processed vouchers of the period the date
// dialog asks as WinLine's four tables beside the database file below the export folder, a
// document type the settings map to "FILTER" left out, a cost-centre invoice with its cost line,
// a booking between two accounts with VAT as two lines, the payment with its discount; the Access database itself is not filled and the message says so.

#include "app/program/tests/ErsterMonat.h"

#include "app/masterdata/FDatum.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace winlinetabellen {

QStringList zeilen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Lines as one text, for a failure that shows them.
std::string text(const QStringList& l) { return l.join(u'\n').toStdString(); }

// The amount as the tables write it: "#0.00" with the decimal comma (at least two digits before it
// for the payments' table).
QString betrag(Currency c, int stellen = 1)
{
    const Currency r = cent(c);
    const int64_t a = (r.Raw() < 0 ? -r.Raw() : r.Raw()) / 100;
    return (r.Raw() < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1,%2").arg(a / 100, stellen, 10, QChar(u'0')).arg(a % 100, 2, 10, QChar(u'0'));
}

QString belegart(int code)
{
    TBaseBelegart b;
    b.SetKeyCode(code);
    b.GetPB()->Curr();
    EXPECT_EQ(b.GetPB()->status(), 0) << code;
    return b.LBezeichnung().trimmed();
}

class WinLineTabellen : public ErsterMonat { };

TEST_P(WinLineTabellen, TheProcessedVouchersOfThePeriodGoIntoTheFourTables)
{
    QString ordner, mandant, ar, er, ba;
    std::map<QString, int32_t> kopfNach;
    // per voucher the tax key its VAT-return detail gives: nation code, "U" or "V", the detail's number
    std::map<QString, QString> schluessel;
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        // a vendor invoice whose expense account distributes all of it to a cost centre
        kostenstellenKonto(QStringLiteral("5000"), QStringLiteral("P1"), QStringLiteral("TREIB"), true);
        ASSERT_NO_FATAL_FAILURE(ganzAufKostenstelle(QStringLiteral("P1")));
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        ASSERT_NO_FATAL_FAILURE(belegTippen(d, {QStringLiteral("25012026"), QStringLiteral("4"), QStringLiteral("ER26002"), QStringLiteral("5000"), lieferant,
                                                QStringLiteral("240"), QString(), QStringLiteral("Treibstoff")}));
        // both sides G/L accounts with VAT: two booking lines
        aktiv(d);
        ASSERT_NO_FATAL_FAILURE(belegTippen(d, {QStringLiteral("26012026"), QStringLiteral("4"), QStringLiteral("ER26003"), QStringLiteral("7600"),
                                                QStringLiteral("4000"), QStringLiteral("120"), QString(), QStringLiteral("Eigenverbrauch")}));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        d->close();
        zurueckInDerHauptschleife();
        verarbeiten(main);

        mandant = QString::number(int(FibuInfo->Mandant()->fCode));
        ordner = QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("WinLine"));
        ar = belegart(1);
        er = belegart(4);
        ba = belegart(2);
        {
            QDir().mkpath(ordner + QStringLiteral("/cfg"));
            TIniFile ini(ordner + QStringLiteral("/cfg/VeltaraEXIM.ini"));
            ini.WriteString(QStringLiteral("Belegart_") + mandant, belegart(3), QStringLiteral("FILTER"));
            ini.WriteString(QStringLiteral("Belegart_") + mandant, ar, QStringLiteral("AR1"));
        }
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            kopfNach[h.LBelegnummer_Alt().trimmed()] = h.fID;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            TBaseUVADetail u;
            if (kb.LKontoart_Nr() != kaSachkonto || kb.LMwst_Art_Nr() == maKeine || kb.fUVA_Detail_ID == 0 || !LiesID(u, kb.fUVA_Detail_ID))
                continue;
            for (const auto& [nr, id] : kopfNach)
                if (id == kb.fJouHead_ID)
                    schluessel[nr] = u.LNation_Code().trimmed() + (kb.LMwst_Art_Nr() == maVorsteuer ? u'V' : u'U') + QString::number(u.fCode);
        }
        // the rate's own tax line for the revenue key at 20 %
        {
            TIniFile ini(ordner + QStringLiteral("/cfg/VeltaraEXIM.ini"));
            ini.WriteString(QStringLiteral("Steuerzeile_") + mandant, schluessel[QStringLiteral("AR26001")] + QStringLiteral("_20"), QStringLiteral("22"));
        }

        ui.services.ExpectModal(QStringLiteral("fmDatum"), [&](TFormBase* f) {
            auto* dd = static_cast<TfmDatum*>(f);
            aktiv(dd);
            EXPECT_EQ(dd->lbTitel2->text(), QStringLiteral("Von Datum"));
            EXPECT_EQ(dd->lbTitel->text(), QStringLiteral("Bis Datum"));
            EXPECT_EQ(dd->edDatum2->GetAsDateTime().ToDate(), QDate(2026, 1, 1)) << "the fiscal year's start";
            EXPECT_EQ(dd->edDatum->GetAsDateTime().ToDate(), QDate(2026, 12, 31)) << "the fiscal year's end";
            // the first invoice falls before the period; its payment lies in it
            feld(dd->edDatum2, QStringLiteral("16.01.2026"));
            dd->nbOk->click();
        });
        ui.services.ExpectMessage(QStringLiteral("nicht verfügbar"), mrOk);
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("WinLine")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(HasFailure());
    const QString db = ordner + QStringLiteral("/VeltaraEXIM_") + mandant + QStringLiteral(".mdb");
    EXPECT_FALSE(QFile::exists(db)) << "no database is made";
    const auto nummer = [&](const char* beleg, int split) { return QString::number(int64_t(kopfNach[QString::fromLatin1(beleg)]) * 100 + split); };
    const auto zeile = [](QStringList f) { return f.join(u';'); };

    // every voucher of the month from the period's start, computed from the voucher table
    QStringList buchungen, fakturen;
    for (const TBeleg& b : m().belege) {
        const QDate tag = QDate::fromString(QString::fromLatin1(b.datum), QStringLiteral("ddMMyyyy"));
        if (tag < QDate(2026, 1, 16) || QByteArray(b.art) == "3")
            continue;
        const Currency brutto = geld(QString::fromLatin1(b.brutto)), steuer = steuerAusBrutto(brutto, b.satz);
        const bool erloes = QByteArray(b.soll) == "K";
        const QString nr = QString::fromLatin1(b.nummer);
        buchungen << zeile({erloes ? QStringLiteral("AR1") : er, tag.toString(QStringLiteral("dd.MM.yyyy")), konto(b.soll), konto(b.haben),
                            betrag(brutto - steuer), nummer(b.nummer, 1), QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("1"),
                            QString::fromUtf8(b.text), nr, erloes ? QStringLiteral("1") : QStringLiteral("2"), betrag(steuer), schluessel[nr],
                            QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("1")});
        fakturen << zeile({nr, betrag(brutto), nummer(b.nummer, 1)});
    }
    // the cost-centre invoice: 240 gross at 20 %, 200 on the cost centre
    buchungen << zeile({er, QStringLiteral("25.01.2026"), QStringLiteral("5000"), lieferant, QStringLiteral("200,00"), nummer("ER26002", 1), QStringLiteral("N"),
                        QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Treibstoff"), QStringLiteral("ER26002"), QStringLiteral("2"),
                        QStringLiteral("40,00"), schluessel[QStringLiteral("ER26002")], QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("1")});
    fakturen << zeile({QStringLiteral("ER26002"), QStringLiteral("240,00"), nummer("ER26002", 1)});
    // 120 gross from the expense account to the revenue account, both at 20 %: a line per side,
    // numbered 1 and 2 under one booking number, each with its own side's tax
    const Currency eigenSteuer = steuerAusBrutto(Currency(120), 20);
    for (const bool soll : {true, false})
        buchungen << zeile({er, QStringLiteral("26.01.2026"), soll ? QStringLiteral("7600") : QString(), soll ? QString() : QStringLiteral("4000"),
                            betrag(Currency(120) - eigenSteuer), nummer("ER26003", 1), QStringLiteral("N"), QStringLiteral("0"),
                            soll ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("Eigenverbrauch"), QStringLiteral("ER26003"),
                            soll ? QStringLiteral("2") : QStringLiteral("1"), betrag(eigenSteuer),
                            soll ? schluessel[QStringLiteral("ER26001")] : QStringLiteral("22"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                            QStringLiteral("1")});
    // the payment of the first invoice, 2 % off: the bank line gross, the discount net of its 20 % VAT
    const Currency rechnung = geld(QString::fromLatin1(m().belege.front().brutto));
    const Currency skonto = cent(Currency::FromRaw(rechnung.Raw() * 2 / 100));
    const Currency skontoSteuer = steuerAusBrutto(skonto, 20);
    ASSERT_EQ(geld(QString::fromLatin1(m().zahlungBetrag)), rechnung - skonto);
    buchungen << zeile({ba, QDate::fromString(QString::fromLatin1(m().zahlungDatum), QStringLiteral("ddMMyyyy")).toString(QStringLiteral("dd.MM.yyyy")),
                        QString::fromLatin1(m().bank), kunde, betrag(rechnung - skonto), nummer(m().zahlungNummer, 1), QStringLiteral("B"),
                        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Zahlung Huber"), QString::fromLatin1(m().zahlungNummer),
                        QStringLiteral("0"), QStringLiteral("0,00"), QString(), QStringLiteral("0"), QStringLiteral("0"), QString(), QString()});
    buchungen << zeile({ba, QDate::fromString(QString::fromLatin1(m().zahlungDatum), QStringLiteral("ddMMyyyy")).toString(QStringLiteral("dd.MM.yyyy")),
                        QString::fromLatin1(m().skonto), kunde, betrag(skonto - skontoSteuer), nummer(m().zahlungNummer, 2), QStringLiteral("N"),
                        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("autom. Skonto"), QString::fromLatin1(m().zahlungNummer),
                        QStringLiteral("1"), betrag(skontoSteuer), QStringLiteral("22"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                        QStringLiteral("1")});

    QStringList b = zeilen(db + QStringLiteral(".Buchungstabelle.csv"));
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(b.takeFirst(), QStringLiteral("Buchungsart;Datum;KontoSoll;KontoHaben;Betrag;Buchungsnummer;BruttoNettoFW;KOREKennzeichen;Zeilennummer;"
                                            "Buchungstext;Belegnummer;Steuercode;Steuerbetrag;Steuerzeile;FWCode;FWBetrag;KostenstelleAbgrenzung;Steuermonat"));
    b.sort();
    buchungen.sort();
    EXPECT_EQ(text(b), text(buchungen));
    for (const QString& l : b)
        EXPECT_FALSE(l.contains(QStringLiteral("KA26001"))) << "the document type mapped to FILTER";

    QStringList f = zeilen(db + QStringLiteral(".Fakturentabelle.csv"));
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(f.takeFirst(), QStringLiteral("Rechnungsnummer;Betrag;Buchungsnummer"));
    f.sort();
    fakturen.sort();
    EXPECT_EQ(text(f), text(fakturen));

    // the payment with its discount, the discount's own item movement not again
    EXPECT_EQ(text(zeilen(db + QStringLiteral(".OP_Tabelle.csv"))),
              text({QStringLiteral("Rechnungsnummer;ZahlungBetrag;ZahlungSkonto;Buchungsnummer"),
                           zeile({QString::fromLatin1(m().belege.front().nummer), betrag(skonto - rechnung, 2), betrag(-skonto, 2),
                                  nummer(m().zahlungNummer, 1)})}));

    EXPECT_EQ(text(zeilen(db + QStringLiteral(".Kore_Tabelle.csv"))),
              text({QStringLiteral("Kostenart;Betrag;Buchungsnummer;KontoHaben;Zeilennummer;Kostenstelle;Kostentrager;Datum;Belegnr;KOREText;"
                                          "FWBetrag;FWCode;Notiz;Periode;EinhBetrag;EinhCode;Variator;Perskonto;Steuerzeile;Personenkonto"),
                           zeile({QStringLiteral("TREIB"), QStringLiteral("200,00"), nummer("ER26002", 1), QStringLiteral("5000"), QStringLiteral("1"),
                                  QStringLiteral("P1"), QString(), QStringLiteral("25.01.2026"), QStringLiteral("ER26002"), QStringLiteral("Treibstoff"),
                                  QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("1"), QStringLiteral("0"), QString(),
                                  QStringLiteral("10"), lieferant, schluessel[QStringLiteral("ER26002")], lieferant})}));
}

INSTANTIATE_TEST_SUITE_P(Nationen, WinLineTabellen, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

} // namespace winlinetabellen
