// The BMD export of "Extras > Export" on vouchers of several lines: a split voucher opened by a
// one-sided bank line names the bank as contra account of its other lines, a later line of the
// group on the bank itself goes against the technical contra account after its mirror image, a
// line with both sides on one account goes twice against it; read back through "BMD
// Schnittstelle" into an empty client the vouchers give every G/L account its balance. The
// classic layout writes TAB and "yyyymmdd".

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/JahresExportDateien.h"

#include "app/yearexport/BilanzExport.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <map>

using namespace erstermonat;

namespace bmdsplit {

// One side of a voucher line: the account, the side and the amount, no VAT.
struct TSeite {
    QString konto;
    bool soll;
    const char* betrag;
};

// A voucher of the given lines, each line one or two sides, all in split group 1, posted through
// the journal as the booking form posts it; the header's id.
int32_t belegBuchen(const QString& nummer, const std::vector<std::vector<TSeite>>& zeilen)
{
    TBaseJournalHeader vorbild;
    vorbild.GetPB()->SetStatusFilter({4, 9});
    vorbild.GetPB()->First();
    EXPECT_EQ(vorbild.GetPB()->status(), 0) << "the month's vouchers are there";
    int32_t id = 0;
    RunInTransaction([&] {
        TJournalHeader kopf;
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.fBelegart_ID = vorbild.fBelegart_ID;
        kopf.fBuchungsjahr_ID = AktBuchungsJahr->fID;
        kopf.SBelegdatum(TDateTime::EncodeDate(2026, 1, 27));
        kopf.SBelegnummer(nummer);
        kopf.fVerarbeitet = true;
        kopf.GetPB()->Insert();
        EXPECT_EQ(kopf.GetPB()->status(), 0);
        int sort = 0;
        for (const auto& zeile : zeilen) {
            std::unique_ptr<TBaseKontoBewegung> s, h;
            for (const TSeite& seite : zeile) {
                auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
                m->Init();
                m->fKonto_ID = kontoIdVon(seite.konto);
                EXPECT_NE(m->fKonto_ID, 0) << seite.konto.toStdString();
                m->fWaehrung_1_ID = firmenStamm->fWaehrung_Pri_ID;
                m->SBetragstyp_Nr(btBrutto);
                m->SWaehrung_Auto_Nr(aeNicht);
                m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = geld(QString::fromLatin1(seite.betrag));
                (seite.soll ? s : h) = std::move(m);
            }
            TJournalZeile z;
            z.Init();
            z.SJournal_Header(&kopf);
            z.fhauptZeileSort = ++sort;
            z.finSplitt_Nummer = 1;
            z.SBuchungstext(QStringLiteral("Zeile %1").arg(sort));
            z.SUST_Entrichtdatum(TDateTime::EncodeDate(2026, 1, 27));
            z.DoAdd(s.get(), h.get(), true);
        }
        id = kopf.fID;
    });
    return id;
}

// The lines of the voucher with that Beleg-ID (the last column), split at the separator.
QList<QStringList> belegZeilen(const QStringList& zeilen, QChar trenner, int32_t kopfID)
{
    QList<QStringList> r;
    for (const QString& z : zeilen) {
        const QStringList f = z.split(trenner);
        if (f.size() == 24 && f[23] == QString::number(int64_t(kopfID) * 100 + 1))
            r << f;
    }
    return r;
}

// The columns konto, gkonto, buchcode, betrag, gegenbuchkz, verbuchkz of a line.
QString kern(const QStringList& f) { return QStringList {f[1], f[3], f[9], f[10], f[21], f[22]}.join(u'|'); }

} // namespace bmdsplit

using namespace bmdsplit;

class BmdSplitExport : public ErsterMonat { };

TEST_P(BmdSplitExport, SplitVouchersAndLinesOnOneAccountGoOutAsTheirLayoutSaysAndComeBackWithTheSameBalances)
{
    const QString ordner = tmp.file(QStringLiteral("bmdsplit")), klassisch = tmp.file(QStringLiteral("klassisch"));
    std::map<QString, Currency> salden12;
    int32_t split = 0, gleich = 0;
    QString bank;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        bank = QString::fromLatin1(m().bank);
        sachkontoDa("7701", "Aufwand Split A");
        sachkontoDa("7702", "Aufwand Split B");
        // the bank pays 130,00 for two expenses, 10,00 of it in a line of its own in the group
        split = belegBuchen(QStringLiteral("SPL1"), {{{bank, false, "120,00"}},
                                                      {{QStringLiteral("7701"), true, "50,00"}},
                                                      {{QStringLiteral("7702"), true, "80,00"}},
                                                      {{bank, false, "10,00"}}});
        gleich = belegBuchen(QStringLiteral("GLEICH1"), {{{QStringLiteral("7701"), true, "30,00"}, {QStringLiteral("7701"), false, "30,00"}}});
        ASSERT_NE(split, 0);
        ASSERT_NE(gleich, 0);
        QDir().mkpath(ordner);
        ui.services.ExpectFileDialog(ordner);
        ui.services.ExpectMessage(QStringLiteral("beendet."), mrOk);
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS (Sachkonto-Stammdaten und Buchungen)...")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        salden12 = jahresexport::sachkontoSalden();

        // The classic layout: no menu entry names it, the export class writes it when asked.
        TBMDExport e;
        e.NTCS = false;
        e.mitHeader = true;
        e.SetRootDir(klassisch);
        e.SetBuchungsjahr(AktBuchungsJahr->fID);
        e.Start();
    });
    ASSERT_EQ(rc, 0);

    const QStringList buerf = jahresexport::zeilen(QDir(ordner).filePath(QStringLiteral("Buerf.csv")));
    const QStringList konten = jahresexport::zeilen(QDir(ordner).filePath(QStringLiteral("Sachkonto.csv")));
    ASSERT_FALSE(konten.isEmpty());
    const QString technisch = konten.last().section(u';', 0, 0);
    EXPECT_EQ(konten.last(), technisch + QStringLiteral(";9;techn. Gegenkonto;2;;0;;0"));
    const std::string alle = buerf.join(u'\n').toStdString();

    // The bank line opens the group: written on its own, without contra account, as the group's
    // first line; the expenses name the bank, and the bank's own later line goes against the
    // technical account. The menu's first-line option makes every one-sided line information.
    const QList<QStringList> s = belegZeilen(buerf, u';', split);
    ASSERT_EQ(s.size(), 5) << alle;
    EXPECT_EQ(kern(s[0]), QStringList({bank, QString(), "2", "-120,00", "O", "Z"}).join(u'|'));
    EXPECT_EQ(kern(s[1]), QStringList({"7701", bank, "1", "50,00", "O", "A"}).join(u'|'));
    EXPECT_EQ(kern(s[2]), QStringList({"7702", bank, "1", "80,00", "O", "A"}).join(u'|'));
    // BMD books an information line that names a contra account: the mirror image first makes
    // the pair net to nothing, the expenses above already took the 10,00 from the bank.
    EXPECT_EQ(kern(s[3]), QStringList({bank, technisch, "1", "10,00", "O", "A"}).join(u'|'));
    EXPECT_EQ(kern(s[4]), QStringList({bank, technisch, "2", "-10,00", "O", "A"}).join(u'|'));
    for (const QStringList& f : s) {
        EXPECT_EQ(f[4], QStringLiteral("SPL1"));
        EXPECT_EQ(f[5], QStringLiteral("27.01.2026"));
        EXPECT_TRUE(f[6].isEmpty() && f[7].isEmpty() && f[11].isEmpty()) << "tax-neutral lines carry no VAT columns";
    }
    EXPECT_EQ(s[1][13], QStringLiteral("Zeile 2"));

    // Both sides on 7701: each side against the technical account, in one line of the group.
    const QList<QStringList> g = belegZeilen(buerf, u';', gleich);
    ASSERT_EQ(g.size(), 2) << alle;
    EXPECT_EQ(kern(g[0]), QStringList({"7701", technisch, "1", "30,00", "E", "Z"}).join(u'|'));
    EXPECT_EQ(kern(g[1]), QStringList({"7701", technisch, "2", "-30,00", "E", "Z"}).join(u'|'));

    // The classic layout, TAB between the fields and dates as yyyymmdd, here without the first-line
    // option: the opening bank line only names the contra account, the expenses are booked
    // against it, and the bank's own line goes against the technical account after its mirror
    // image, both as information.
    const QStringList kl = jahresexport::zeilen(QDir(klassisch).filePath(QStringLiteral("Buerf.csv")));
    ASSERT_GE(kl.size(), 2);
    EXPECT_EQ(kl[0], QStringLiteral("bmdfibu-buerf type=ntcs prog_kz=buc_export characterset=ansi"));
    EXPECT_EQ(kl[1].split(u'\t').mid(0, 4), QStringList({"satzart", "konto", "buchdat", "gkto"}));
    const QList<QStringList> ks = belegZeilen(kl, u'\t', split);
    const std::string klAlle = kl.join(u'\n').toStdString();
    ASSERT_EQ(ks.size(), 4) << klAlle;
    EXPECT_EQ(kern(ks[0]), QStringList({"7701", bank, "1", "50,00", "E", "Z"}).join(u'|'));
    EXPECT_EQ(kern(ks[1]), QStringList({"7702", bank, "1", "80,00", "E", "A"}).join(u'|'));
    EXPECT_EQ(kern(ks[2]), QStringList({bank, technisch, "1", "10,00", "O", "A"}).join(u'|'));
    EXPECT_EQ(kern(ks[3]), QStringList({bank, technisch, "2", "-10,00", "O", "A"}).join(u'|'));
    for (const QStringList& f : ks)
        EXPECT_EQ(f[5], QStringLiteral("20260127"));
    const QList<QStringList> kg = belegZeilen(kl, u'\t', gleich);
    ASSERT_EQ(kg.size(), 2) << klAlle;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(kern(kg[i]), kern(g[i]));
    const QStringList kk = jahresexport::zeilen(QDir(klassisch).filePath(QStringLiteral("Sachkonto.csv")));
    EXPECT_EQ(kk.last(), technisch + QStringLiteral("\t9\ttechn. Gegenkonto\t2\t\t0\t\t0"));

    // Read back into an empty client: every G/L account as in the books exported.
    std::map<QString, Currency> salden13;
    QStringList protokoll;
    zweitenMandantErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                  spezialimportLauf(main, ui.services, "BMD Schnittstelle",
                                    {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")},
                                    {QDir(ordner).filePath(QStringLiteral("Sachkonto.csv")), QDir(ordner).filePath(QStringLiteral("Buerf.csv")), QString()});
                  protokoll = empfaenger.Texte();
                  salden13 = jahresexport::sachkontoSalden();
              }),
              0);
    const std::string mitProtokoll = alle + "\n" + protokoll.join(u'\n').toStdString();
    EXPECT_EQ(salden12[QStringLiteral("7701")], geld(QStringLiteral("50,00")));
    EXPECT_EQ(salden12[QStringLiteral("7702")], geld(QStringLiteral("80,00")));
    for (const auto& [konto, betrag] : salden12)
        EXPECT_EQ(salden13[konto], betrag) << konto.toStdString() << "\n" << mitProtokoll;
    for (const auto& [konto, betrag] : salden13)
        EXPECT_TRUE(salden12.count(konto)) << konto.toStdString() << " " << betrag.ToString().toStdString() << "\n" << mitProtokoll;
}
INSTANTIATE_TEST_SUITE_P(Nationen, BmdSplitExport, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });
