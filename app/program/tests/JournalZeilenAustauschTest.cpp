// The journal of a client carried into another one line by line, as the bookkeeper does it with
// the journal list: the month typed into the booking entry (with VAT and a discounted payment),
// the journal list's "Imp-/Export..." writing every line through the configuration
// "JOURNALZEILE_BUCHUNGSDATEI", and the same command of the other client's journal list reading
// the file. Every account of the other client ends on the balance of the first, every voucher is
// one voucher again with its tax data, and the same file read a second time posts nothing.

#include "ErsterMonat.h"

#include "app/booking/FJournalZeilenB.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/forms/FImpExporter.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUVA.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

namespace erstermonat {
class JournalZeilenAustausch : public ErsterMonat {
protected:
    // The taxed movements of the open client by account, VAT area, VAT-return line, country,
    // VAT id and delivery types, with their tax added up.
    static std::map<QString, Currency> steuerdaten()
    {
        std::map<QString, Currency> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.LMwst_Art_Nr() == maKeine)
                continue;
            TBaseMwstBereich b;
            TBaseUVADetail d;
            TBaseNation n;
            const QString schluessel = QStringList {KontoWoPBID(m.fKonto_ID) ? KontoWoPBID(m.fKonto_ID)->LKtonr().trimmed() : QString(),
                                                    LiesID(b, m.fMwst_Bereich_ID) ? QString::number(b.fCode) : QString(),
                                                    LiesID(d, m.fUVA_Detail_ID) ? QString::number(d.fCode) : QString(),
                                                    LiesID(n, m.fMwst_Nation_ID) ? n.LCode().trimmed() : QString(), m.LUIDNR().trimmed(),
                                                    QString::number(int(m.LKU_UID_Lieferart_Nr())), QString::number(int(m.LLI_UID_Lieferart_Nr()))}
                                           .join(u'/');
            r[schluessel] += Currency(m.fMwst_KB);
        }
        return r;
    }

    // The open items of the open client by account, number and date, with what is open of each.
    static std::map<QString, Currency> offenePosten()
    {
        std::map<QString, Currency> r;
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            const TbetragRec* offen = h.LSummeOffen();
            r[QStringList {KontoWoPBID(h.fKonto_ID) ? KontoWoPBID(h.fKonto_ID)->LKtonr().trimmed() : QString(), h.LOP_Nummer().trimmed(),
                           h.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))}
                  .join(u'/')] += offen ? offen->LBetragInland() : Currency();
        }
        return r;
    }

    // The journal list of the main menu, its "Imp-/Export..." with the configuration of the
    // booking-file fields, one run in the extended mode on the file; the run's log.
    QStringList journalListeAustausch(TfmMainFibu& main, bool exportieren, const QString& datei,
                                      const QString& konfiguration = QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"))
    {
        QStringList log;
        // "Intern > Journal > Erfassungsprotokoll" of the service mode: a window of its own.
        QAction* eintrag = main.Aktion(QStringLiteral("miJournal"));
        EXPECT_NE(eintrag, nullptr);
        if (!eintrag)
            return log;
        EXPECT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << "the service mode shows the entry";
        eintrag->trigger();
        QApplication::processEvents();
        TfmJournalZeilenB* liste = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TfmJournalZeilenB*>(w); b && b->isVisible())
                liste = b;
        EXPECT_NE(liste, nullptr) << "the journal list";
        if (!liste)
            return log;
        QAction* befehl = nullptr;
        for (QAction* a : liste->pmCommand->actions())
            if (a->objectName() == QLatin1String("miImpExport"))
                befehl = a;
        EXPECT_NE(befehl, nullptr) << "the list offers Imp-/Export...";
        if (!befehl)
            return log;
        bool offen = false;
        ui.services.ExpectModal(QStringLiteral("fmImpExporter"), [&](TFormBase* f) {
            offen = true;
            auto* d = static_cast<TfmImpExporter*>(f);
            aktiv(d);
            QComboBox* cfg = d->Page(0).edImpExp;
            const int i = cfg->findText(konfiguration);
            QStringList angeboten;
            for (int k = 0; k < cfg->count(); ++k)
                angeboten << cfg->itemText(k);
            ASSERT_GE(i, 0) << "the configuration is offered for the journal's lines: " << angeboten.join(u' ').toStdString();
            cfg->setCurrentIndex(i);
            QApplication::processEvents();
            QRadioButton* modus = exportieren ? d->cbExtExport : d->cbExtImport;
            ASSERT_TRUE(modus->isEnabled());
            QTest::mouseClick(modus, Qt::LeftButton);
            setzeFokus(d->edFileName);
            d->edFileName->selectAll();
            tippe(datei);
            ui.services.ExpectModal(QStringLiteral("fmErrorView"), [&log](TFormBase* v) {
                auto* e = static_cast<TfmErrorView*>(v);
                log = e->edLog->toPlainText().split(u'\n');
                QTest::mouseClick(e->nbClose, Qt::LeftButton);
            });
            QTest::mouseClick(d->nbStart, Qt::LeftButton);
            QApplication::processEvents();
            QTest::mouseClick(d->nbCancel, Qt::LeftButton);
        });
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(offen) << "the dialog opened";
        liste->close();
        QApplication::processEvents();
        return log;
    }

    // The month typed into one client, written through the journal list with the configuration
    // and read by the other client's journal list: the same balances, tax data and items, and the
    // same file read again posts nothing. bewegungsZeilen: the configuration writes the movements
    // as lines of their own below each journal line.
    // vorImport may change the written file before the other client reads it; nachImport looks at
    // the other client's books after its first import.
    void austausch(const QString& konfiguration, bool bewegungsZeilen, const std::function<void(const QString& datei)>& vorImport = {},
                   const std::function<void()>& nachImport = {})
    {
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(m().nation)));
        const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
        const QString datei = tmp.file(QStringLiteral("zeilen.txt"));

        wiederAnmeldenErwarten();
        ASSERT_EQ(starten([&](TfmMainFibu&) {
                      EXPECT_EQ(belege(), 0);
                      QString ordner13;
                      ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
                      // The service mode on for the next starts.
                      std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                      ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("JJJ"));
                  }),
                  0);

        std::map<QString, Currency> salden12, steuer12, posten12;
        int belege12 = 0;
        QStringList exportLog;
        wiederAnmeldenErwarten();
        ASSERT_EQ(starten([&](TfmMainFibu& main) {
                      ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                      ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                      ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
                      salden12 = alleSalden();
                      steuer12 = steuerdaten();
                      posten12 = offenePosten();
                      belege12 = belege();
                      exportLog = journalListeAustausch(main, true, datei, konfiguration);
                      EXPECT_EQ(ui.services.Pending(), 0);
                  }),
                  0);
        ASSERT_TRUE(QFileInfo(datei).size() > 0) << exportLog.join(u'\n').toStdString();
        // What the vouchers typed come to, apart from the books.
        const TSummen s = summen();
        ASSERT_EQ(salden12.at(kunde), s.offenKunde);
        ASSERT_EQ(salden12.at(QString::fromLatin1(m().bank)), s.bank);
        ASSERT_EQ(salden12.at(QString::fromLatin1(m().umsatzsteuer)), -s.steuer());
        ASSERT_EQ(salden12.at(QString::fromLatin1(m().vorsteuer)), s.vorsteuer);

        // The file carries the VAT areas of the taxed G/L sides: in the line's own fields, or in the
        // account-movement lines below it.
        {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(steuer12.empty());
            TDataLine zeile;
            int mitBereich = 0;
            const QStringList felder = [&] {
                QStringList n;
                const auto cfg = TfmImpExporter::CreateImpExpConfig(QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg"));
                for (const auto& t : cfg->TableConfig)
                    if (t->DataName == (bewegungsZeilen ? QStringLiteral("JOURNAL_KTOBEW") : konfiguration))
                        for (const auto& f : t->FieldConfig)
                            n << f->Name.toUpper();
                return n;
            }();
            const qsizetype sollBereich = felder.indexOf(bewegungsZeilen ? QStringLiteral("MWST_BEREICH") : QStringLiteral("_SOLL_MWST_BEREICH_CODE"));
            const qsizetype habenBereich = bewegungsZeilen ? sollBereich : felder.indexOf(QStringLiteral("_HABEN_MWST_BEREICH_CODE"));
            ASSERT_GE(sollBereich, 0);
            for (const QByteArray& z : f.readAll().split('\n')) {
                if (z.trimmed().isEmpty())
                    continue;
                zeile.SetAsLine(QString::fromLatin1(z.trimmed()));
                if (bewegungsZeilen && zeile.DataName != QLatin1String("JOURNAL_KTOBEW"))
                    continue;
                mitBereich += !zeile.GetData(int(sollBereich)).isEmpty() || !zeile.GetData(int(habenBereich)).isEmpty();
            }
            EXPECT_GT(mitBereich, 0);
        }

        if (vorImport)
            ASSERT_NO_FATAL_FAILURE(vorImport(datei));

        std::map<QString, Currency> salden13, steuer13, posten13, salden13b;
        int belege13 = 0, belege13b = 0;
        QStringList importLog, zweiterLog;
        const QString fehlerDatei = datei.left(datei.lastIndexOf(u'.')) + QStringLiteral(".ERR");
        wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
        ASSERT_EQ(starten([&](TfmMainFibu& main) {
                      ASSERT_TRUE(dbMandant->fLocation.contains(QStringLiteral("Zweite"))) << "client 13 is open";
                      EXPECT_EQ(belege(), 0);
                      ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                      ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                      importLog = journalListeAustausch(main, false, datei, konfiguration);
                      EXPECT_EQ(ui.services.Pending(), 0);
                      salden13 = alleSalden();
                      steuer13 = steuerdaten();
                      posten13 = offenePosten();
                      belege13 = belege();
                      ASSERT_FALSE(QFileInfo::exists(fehlerDatei)) << importLog.join(u'\n').toStdString();
                      if (nachImport)
                          ASSERT_NO_FATAL_FAILURE(nachImport());
                      // The same file once more: every voucher is refused as imported already.
                      zweiterLog = journalListeAustausch(main, false, datei, konfiguration);
                      salden13b = alleSalden();
                      belege13b = belege();
                  }),
                  0);
        EXPECT_EQ(belege13, belege12) << "every voucher one voucher again, by its ID";
        ASSERT_EQ(salden13.size(), salden12.size()) << "the same accounts";
        int bewegt = 0;
        for (const auto& [nr, saldo] : salden12) {
            EXPECT_EQ(salden13[nr], saldo) << "account " << nr.toStdString() << "\n" << importLog.join(u'\n').toStdString();
            bewegt += saldo != Currency();
        }
        EXPECT_GE(bewegt, 6) << "revenue, tax, customer, vendor, bank and cash moved";
        EXPECT_EQ(steuer13, steuer12) << "the tax data of every taxed movement";
        EXPECT_FALSE(posten12.empty());
        EXPECT_EQ(posten13, posten12) << "every open item by its number and date, with what is open of it";

        EXPECT_EQ(belege13b, belege13) << zweiterLog.join(u'\n').toStdString();
        EXPECT_EQ(salden13b, salden13);
        EXPECT_EQ(zweiterLog.filter(QStringLiteral("wurde bereits importiert")).size(), belege12) << zweiterLog.join(u'\n').toStdString();
        QFile fehler(fehlerDatei);
        ASSERT_TRUE(fehler.open(QIODevice::ReadOnly)) << "the refused lines are kept";
        QFile quelle(datei);
        ASSERT_TRUE(quelle.open(QIODevice::ReadOnly));
        EXPECT_EQ(fehler.readAll().split('\n').size(), quelle.readAll().split('\n').size()) << "every line of the file refused";
    }
};

TEST_P(JournalZeilenAustausch, TheJournalsLinesGoIntoAnEmptyClientWithTheSameBalanceOnEveryAccount)
{
    austausch(QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"), false);
}

// The same with the account and open-item movements of every line as lines of their own.
TEST_P(JournalZeilenAustausch, TheJournalsLinesWithTheirMovementLinesGoIntoAnEmptyClientWithTheSameBalanceOnEveryAccountAndItem)
{
    austausch(QStringLiteral("JOURNALZEILE_BEWEGUNGEN"), true);
}

// The customer's invoices filed under projects in the written file, as the other installation's
// bookkeeper gives them (a number with its description, a number in small letters without one):
// the other client gets the customer's projects and each item, with its payment, in its project.
TEST_P(JournalZeilenAustausch, TheProjectsOfTheFilesItemsArriveWithTheirItems)
{
    const QString rechnung1 = QString::fromLatin1(m().belege.at(0).nummer), rechnung2 = QString::fromLatin1(m().belege.at(1).nummer);
    ASSERT_EQ(QByteArray(m().belege.at(0).soll), "K");
    ASSERT_EQ(QByteArray(m().belege.at(1).soll), "K");
    const std::map<QString, std::pair<QString, QString>> projektVon = {
        {rechnung1, {QStringLiteral("BAU1"), QStringLiteral("Baustelle Nord")}},
        {rechnung2, {QStringLiteral("bau2"), QStringLiteral("@E_")}},
    };
    std::map<QString, int> eingetragen;
    const auto eintragen = [&](const QString& datei) {
        QStringList felder;
        const auto cfg = TfmImpExporter::CreateImpExpConfig(QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg"));
        for (const auto& t : cfg->TableConfig)
            if (t->DataName == QLatin1String("JOURNAL_OP_HEADER"))
                for (const auto& f : t->FieldConfig)
                    felder << f->Name.toUpper();
        const qsizetype nummer = felder.indexOf(QStringLiteral("OP_NUMMER")), projekt = felder.indexOf(QStringLiteral("_PROJEKTNUMMER")),
                        bezeichnung = felder.indexOf(QStringLiteral("_PROJEKTBEZEICHNUNG"));
        ASSERT_GE(nummer, 0);
        ASSERT_GE(projekt, 0) << "the item line carries the project";
        ASSERT_GE(bezeichnung, 0);
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> zeilen = f.readAll().split('\n');
        f.close();
        for (QByteArray& z : zeilen) {
            const bool cr = z.endsWith('\r');
            if (z.trimmed().isEmpty())
                continue;
            TDataLine d;
            d.SetAsLine(QString::fromLatin1(cr ? z.chopped(1) : z));
            if (d.DataName != QLatin1String("JOURNAL_OP_HEADER"))
                continue;
            const auto p = projektVon.find(d.GetData(int(nummer)).trimmed());
            if (p == projektVon.end())
                continue;
            d.SetData(int(projekt), p->second.first);
            d.SetData(int(bezeichnung), p->second.second);
            z = d.AsLine().toLatin1() + (cr ? "\r" : "");
            ++eingetragen[p->first];
        }
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(zeilen.join('\n'));
    };
    const auto pruefen = [&] {
        // Each invoice's item line, and the lines of the first one's payment with its discount.
        EXPECT_EQ(eingetragen[rechnung2], 1);
        EXPECT_GE(eingetragen[rechnung1], 2);
        TKonto* k = KontoWoPB(kunde);
        ASSERT_NE(k, nullptr);
        std::map<QString, std::pair<QString, int32_t>> projekte;
        int alle = 0;
        TBaseProjekt p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next(), ++alle)
            if (p.fKonto_ID == k->fID)
                projekte[p.LNummer().trimmed()] = {p.LBezeichnung().trimmed(), int32_t(p.fID)};
        EXPECT_EQ(alle, 2);
        ASSERT_EQ(projekte.size(), 2u);
        EXPECT_EQ(projekte[QStringLiteral("BAU1")].first, QStringLiteral("Baustelle Nord"));
        EXPECT_EQ(projekte[QStringLiteral("BAU2")].first, QStringLiteral("autom. angelegt"));
        // Each item of the customer in its project, the first one paid in it.
        std::map<QString, std::tuple<QString, int32_t, bool>> posten;
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fKonto_ID == k->fID)
                posten[h.LOP_Nummer().trimmed()] = {h.LProjektnummer().trimmed(), int32_t(h.fProjekt_ID), bool(h.fBezahlt)};
        const auto erwartet = std::map<QString, std::tuple<QString, int32_t, bool>> {
            {rechnung1, {QStringLiteral("BAU1"), projekte[QStringLiteral("BAU1")].second, true}},
            {rechnung2, {QStringLiteral("BAU2"), projekte[QStringLiteral("BAU2")].second, false}},
            {QString::fromLatin1(m().belege.at(2).nummer), {QString(), 0, false}},
        };
        EXPECT_EQ(posten, erwartet);
    };
    austausch(QStringLiteral("JOURNALZEILE_BEWEGUNGEN"), true, eintragen, pruefen);
}

INSTANTIATE_TEST_SUITE_P(Nationen, JournalZeilenAustausch, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
