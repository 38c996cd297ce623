/*
 * Runs repair and check routines of TJournalKorrektur2 on a test database and compares the stored
 * rows, the log and a written report with fixed expectations. The tests first book or insert
 * ordinary rows and then change single fields through beschaedigen, so that a row reaches the
 * state a routine has to deal with. Results are read back by key into new records, so what counts
 * is what arrived in the database. The report test also redirects the global program folder and
 * installs the program's commands; local destructors undo both.
 */
#include "app/program/Programm.h"
#include "SaldenNeuFixture.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/settlement/JournalBefehle.h"
#include "app/settlement/JournalKorrektur2.h"
#include "app/services/HBBase.h"

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

class JournalReparaturTest : public SaldenNeuFixture {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The invoices below start on repDritt, and a repair shows as a switch to repEU, whose
        // code QA is the prefix of their VAT ids.
        repEU = repNation("QA", "Qaland", true);
        repDritt = repNation("QB", "Qbland", false);
        repJahr = TBuchungsjahr::CreateByDate(datum(2024, 6, 1));
        // repJahr owns the year and AktBuchungsJahr gets the bare pointer, so the member has to
        // live as long as the current year is in use.
        AktBuchungsJahr = repJahr.get();
    }
    static int32_t repNation(const char* iso, const char* name, bool eu)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(iso));
            n.SISO_Code(QString::fromLatin1(iso));
            n.SBezeichnung(QString::fromLatin1(name));
            n.fEU_Land = eu;
        })->fID;
    }
    // A customer invoice in the month with VAT id uid and VAT nation nation; the customer movement's id.
    int32_t repRechnung(TDateTime d, const char* uid, int32_t nation, int32_t finanzamt = 0)
    {
        const auto ids = zeileBuchen(kundeKto, erloes, "100", d);
        // The VAT data go onto the customer's side after booking, which allows a VAT id and a
        // nation that contradict each other.
        beschaedigen<TBaseKontoBewegung>(ids.first, [&](TBaseKontoBewegung& r) {
            r.SUIDNR(QString::fromLatin1(uid));
            r.fMwst_Nation_ID = nation;
            r.fMwst_Hausf_ID = finanzamt;
        });
        return ids.first;
    }
    static int32_t repNationVon(int32_t bewegung)
    {
        // A new record loaded by key shows the stored nation and not a value the test still holds
        // in memory.
        TBaseKontoBewegung b;
        b.SetKeyID(bewegung);
        b.GetPB()->Curr();
        return b.fMwst_Nation_ID;
    }

    int32_t repEU = 0, repDritt = 0;
    std::unique_ptr<TBuchungsjahr> repJahr;
};

// The first invoice meets the conditions of the repair and the other four each differ from it in
// one point: a tax office on the movement, a prefix without a nation, a word in place of an id,
// and a date in another month. Only the first may change.
TEST_F(JournalReparaturTest, VatNationFollowsTheVatIdPrefix)
{
    // The tax office lies in repDritt, so the movement that names it keeps this nation although
    // its VAT id begins with QA.
    const int32_t finanzamt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        h.fNation_ID = repDritt;
    })->fID;
    const int32_t falsch = repRechnung(datum(2024, 5, 3), "QA123456", repDritt);
    const int32_t mitFA = repRechnung(datum(2024, 5, 4), "QA123456", repDritt, finanzamt);
    const int32_t unbekannt = repRechnung(datum(2024, 5, 5), "ZZ99", repDritt);
    const int32_t keine = repRechnung(datum(2024, 5, 6), "KEINE", repDritt);
    const int32_t andererMonat = repRechnung(datum(2024, 6, 1), "QA123456", repDritt);
    // The repair may move a movement to another nation but must not touch an amount, so the
    // monthly balances are compared before and after.
    const auto salden = saldenMonate();
    // Created after the bookings, so that only messages of the repair are collected: one changed
    // row, one text.
    TSammelBroadcastRecv log(TLogMessage::Klasse, 6);

    // The 20th stands for its whole month: the invoice of 3 May, before this day, is changed,
    // while that of 1 June is not.
    TJournalKorrektur2::MwstNationAufUIDNRIsoCode(datum(2024, 5, 20));

    EXPECT_EQ(repNationVon(falsch), repEU);
    EXPECT_EQ(repNationVon(mitFA), repDritt);
    EXPECT_EQ(repNationVon(unbekannt), repDritt);
    EXPECT_EQ(repNationVon(keine), repDritt);
    EXPECT_EQ(repNationVon(andererMonat), repDritt);
    ASSERT_EQ(log.Texte().size(), 1);
    // Only the end of the text is compared: old nation, new nation and VAT id.
    EXPECT_TRUE(log.Texte()[0].endsWith(QStringLiteral(" Qbland auf Qaland QA123456"))) << log.Texte()[0].toStdString();
    EXPECT_EQ(saldenMonate(), salden);
}

// The customer and supplier sides are filled independently: lkOhne becomes lkWarenlieferung,
// llOhne becomes llErwerb, and a kind already set stays. So {lkReverseCharge, llOhne} ends as
// {lkReverseCharge, llErwerb}.
TEST_F(JournalReparaturTest, EmptyDeliveryKindsOfVatIdsAreFilled)
{
    struct Fall {
        TKUUIDLieferart ku;
        TLIUIDLieferart li;
        TKUUIDLieferart kuNachher;
        TLIUIDLieferart liNachher;
    };
    const std::vector<Fall> faelle = {{lkOhne, llOhne, lkWarenlieferung, llErwerb},
                                      {lkReverseCharge, llOhne, lkReverseCharge, llErwerb},
                                      {lkOhne, llBauleistung, lkWarenlieferung, llBauleistung},
                                      {lkDreiecksgeschaeft, llEmpfaenger, lkDreiecksgeschaeft, llEmpfaenger}};
    std::vector<int32_t> ids;
    for (const Fall& f : faelle)
        ids.push_back(qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& r) {
            // The size is read before the new id is appended, so the numbers run from ATU0 to ATU3
            // and stay distinct.
            r.SUID_Nummer(QStringLiteral("ATU%1").arg(ids.size()));
            r.SKunde_Lieferart_Nr(f.ku);
            r.SLieferant_Lieferart_Nr(f.li);
        })->fID);

    TJournalKorrektur2::StammdatenOaufE();

    for (size_t i = 0; i < faelle.size(); ++i) {
        TBaseAdresseUIDNR r;
        r.SetKeyID(ids[i]);
        r.GetPB()->Curr();
        EXPECT_EQ(r.LKunde_Lieferart_Nr(), faelle[i].kuNachher) << i;
        EXPECT_EQ(r.LLieferant_Lieferart_Nr(), faelle[i].liNachher) << i;
    }
}

// The report on the evidence accounts: paid items whose evidence lines do not balance (a cent
// or two tolerated), unpaid items with no pending lines, and evidence lines no paid item took,
// "offen" when an unpaid item holds them; lines of another item's origin are not an item's own.
TEST_F(JournalReparaturTest, TheEvidenceAccountReportNamesWhatDoesNotBalance)
{
    const int32_t erlSach = sachkonto("9994"), aufwSach = sachkonto("9995");
    // The area record takes the ids from sachkonto, whereas movements are booked on the ids from
    // kontoVon, so both are needed.
    const int32_t evE = kontoVon(erlSach), evA = kontoVon(aufwSach);
    {
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.GetPB()->First();
        ASSERT_EQ(b.GetPB()->status(), 0);
        beschaedigen<TBaseBereich>(b.fID, [&](TBaseBereich& r) {
            r.fErl_Evidenz_Kto_ID = erlSach;
            r.fAufw_Evidenz_Kto_ID = aufwSach;
        });
    }
    // Counted up by posten and once more for voucher G, so B falls on 1 April and G on the 6th.
    int tag = 0;
    // An item on the voucher of the lines, the first line's debit its origin; the voucher's movements.
    auto posten = [&](const char* nr, bool bezahlt, std::initializer_list<Zeile> zeilen, int32_t& op_) {
        const TDateTime d = datum(2024, 4, ++tag);
        const auto ids = belegBuchen(rechnungArt, nr, d, 0, zeilen);
        op_ = op(kundeKto, nr, datum(2024, 3, 1));
        TOPHeader o;
        EXPECT_TRUE(lies(o, op_));
        TKontoBewegung kb;
        // The line of customer against revenue has to stand first in zeilen, because its debit
        // movement becomes the origin of the item.
        EXPECT_TRUE(OPLiesID(kb, ids[0].first));
        auto b = betrag("120");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &kb, &b, nullptr, nullptr, nullptr), 0);
        if (bezahlt)
            beschaedigen<TBaseOPHeader>(op_, [](TBaseOPHeader& r) { r.fBezahlt = true; });
        return ids;
    };
    int32_t opB = 0, opC = 0, opD = 0, opE = 0, opF = 0;
    // B has 10.00 debit and 5.00 credit on evE. Once the credit is assigned to E below, B is left
    // with 10.00 instead of 5.00, and this is the amount the report has to show.
    const auto belegB = posten("B", true, {{kundeKto, erloes, "120"}, {evE, bank, "10"}, {bank, evE, "5"}}, opB);
    posten("C", true, {{kundeKto, erloes, "120"}}, opC);
    // 20.01 debit against 20.00 credit leaves 0.01, which is within the tolerance, so D must not
    // appear in the report.
    posten("D", true, {{kundeKto, erloes, "120"}, {evE, bank, "20.01"}, {bank, evA, "20"}}, opD);
    // E is unpaid but has a pending line, so it is missing from part 2, where F stands, and its
    // 30.00 line turns up in part 3.
    const auto belegE = posten("E", false, {{kundeKto, erloes, "120"}, {evE, bank, "30"}}, opE);
    posten("F", false, {{kundeKto, erloes, "120"}}, opF);
    // G is booked without an item, so nothing holds its line on evA and it comes out in part 4 as
    // "fehler".
    const auto fremd = belegBuchen(rechnungArt, "G", datum(2024, 4, ++tag), 0, {{evA, bank, "7"}});
    // The 5.00 in B's voucher stems from E: E still holds it, B does not count it.
    for (const int32_t id : {belegB[2].second, belegE[1].first})
        beschaedigen<TBaseKontoBewegung>(id, [&](TBaseKontoBewegung& r) { r.fSteuerEA_Orig_OP_ID = opE; });

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // ProgOrdnerINST is global. The destructor of zurueck puts the old value back even when an
    // ASSERT leaves the test early.
    const QString altOrdner = ProgOrdnerINST;
    ProgOrdnerINST = dir.path() + u'/';
    struct Zurueck {
        QString alt;
        ~Zurueck() { ProgOrdnerINST = alt; }
    } zurueck {altOrdner};
    // Asked before the ini entry is written, so this is the default: log.txt beside the program's
    // log file.
    EXPECT_EQ(TJournalKorrektur2::CheckEAUmbKontenDatei(), QFileInfo(GetLogfilename()).absolutePath() + QStringLiteral("/log.txt"));
    const QString datei = dir.filePath(QStringLiteral("bericht/zk.txt"));
    TIniFile(GetProgIniName(QString())).WriteString(QStringLiteral("Config"), QStringLiteral("ZwischenkontoCheckDatei"), datei);
    // A folder that does not exist: the report fails plainly.
    EXPECT_THROW(TJournalKorrektur2::CheckEAUmbKonten(), Exception);
    // Created only now, because the call above has to meet a missing folder; the run below writes
    // into it.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bericht"))));

    // The command as the program's start installs it.
    Programm::Installieren();
    // entfernen is declared after zurueck and dir and is therefore destroyed first, while the
    // program folder still points to the existing temporary one.
    struct Entfernen {
        ~Entfernen() { Programm::Entfernen(); }
    } entfernen;
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miZwischenkontoCheck"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);

    QFile f(datei);
    // Opened without the Text flag, so the line ends reach the check below unconverted.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    auto opText = [](int32_t id) {
        TOPHeader o;
        EXPECT_TRUE(OPLiesID(o, id));
        return o.IdText();
    };
    // Returns the text of the movement and, through kopf, that of its voucher, because part 3
    // names the voucher first and part 4 the movement first.
    auto bew = [](int32_t id, QString& kopf) {
        TKontoBewegung kb;
        EXPECT_TRUE(OPLiesID(kb, id));
        TJournalHeader h;
        EXPECT_TRUE(OPLiesID(h, kb.fJouHead_ID));
        kopf = h.IdText();
        return kb.IdText();
    };
    QString kopf5, kopf30, kopf7;
    const QString bew5 = bew(belegB[2].second, kopf5), bew30 = bew(belegE[1].first, kopf30), bew7 = bew(fremd[0].first, kopf7);
    const QStringList erwartet = {
        QStringLiteral("1:  ok ") + opText(opB) + QStringLiteral(" 10.00"),
        QStringLiteral("1: nok ") + opText(opC) + QStringLiteral(" 0.00"),
        QStringLiteral("2: ") + opText(opF),
        QStringLiteral("3: ") + kopf5 + QStringLiteral(" ~ ") + bew5 + QStringLiteral(" offen "),
        QStringLiteral("3: ") + kopf30 + QStringLiteral(" ~ ") + bew30 + QStringLiteral(" offen "),
        QStringLiteral("4: ") + bew7 + u' ' + kopf7 + QStringLiteral(" fehler "),
    };
    // The whole list is compared, so a surplus line, for instance one for D, fails just like a
    // missing one. SkipEmptyParts drops the empty piece after the last line break.
    EXPECT_EQ(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), erwartet) << text.toStdString();
}

} // namespace
