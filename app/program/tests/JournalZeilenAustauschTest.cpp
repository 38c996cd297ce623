// The journal of a client carried into another one line by line, as the bookkeeper does it with
// the journal list: the month typed into the booking entry (with VAT and a discounted payment),
// the journal list's "Imp-/Export..." writing every line through the configuration
// "JOURNALZEILE_BUCHUNGSDATEI", and the same command of the other client's journal list reading
// the file. Every account of the other client ends on the balance of the first, every voucher is
// one voucher again with its tax data, and the same file read a second time posts nothing.

#include "ErsterMonat.h"

#include "app/booking/FJournalZeilenB.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/bookingimport/ImpExportJournal2Dialog.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/forms/FImpExporter.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUVA.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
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

namespace {

// A line of the booking file's standard layout: the record kind, then the values under the field
// names of the shipped format of the import/exporter (the fields not given stay empty).
QByteArray stdZeile(const char* satzart, const QString& impExporter, const std::map<QString, QString>& werte)
{
    const TBaseImpExpFormat* f = FindImpExpFormat(impExporter, QStringLiteral("STD_Format"));
    EXPECT_NE(f, nullptr) << impExporter.toStdString();
    if (!f)
        return QByteArray();
    QStringList felder;
    for (const auto& c : f->FormatFieldInfoList) {
        if (c->DummyField) {
            felder << QString::fromLatin1(satzart);
            continue;
        }
        const auto w = werte.find(c->FieldName);
        felder << (w == werte.end() ? QString() : w->second);
    }
    return StrToAnsi(felder.join(u';')) + "\r\n";
}

} // namespace

// "Imp-/Export Buchungsjournal2" reads a booking file of the standard layout into an empty
// client: the master-data pages get their line identifiers typed into "Datenidentifikation:" (the
// dialog gives identifiers only to the movement kinds), then "Start". The cost centre and the
// G/L account of the file are there before the journal lines that use them; every account moves
// by the sums computed here. The invoice's open-item line below it makes its item (number, date,
// terms) and its cost lines split its revenue over two cost centres; a payment's open-item line
// in the second file settles the item with discount. A voucher with a line whose date is no date
// is refused whole with the lines below it, with a message naming the file and the line; an
// open-item line without a journal line above it is refused with its line, a cost line there is a
// cost voucher of its own. The first run is the quick takeover (the journal was empty), the
// second posts into the journal as it stands.
TEST_P(JournalZeilenAustausch, ABookingFileOfTheStandardLayoutGoesInThroughTheSecondJournalDialog)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(m().nation)));
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                  ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("JJJ"));
              }),
              0);
    const QString datei = tmp.file(QStringLiteral("dosfibu.001"));
    const QString datei2 = tmp.file(QStringLiteral("dosfibu.002"));
    const QStringList stammKennungen {"Sachkonto", "Kostenstelle", "Kostentraeger", "Kostenart", "Firma", "AnlageGruppe"};

    // One run of the dialog on a file written while it shows (the dialog holds the shipped formats
    // the lines are laid out by): the identifiers typed, the file named, "Start"; the log.
    struct TLauf {
        QStringList log;
        bool startVorKennungen = true, startDanach = false, schnell = false, saldenAus = true;
        // The import/exporter and format each sub-line page opened on, by its line identifier.
        std::map<QString, QString> unterSeiten;
    };
    auto lauf = [&](TfmMainFibu& main, const QString& name, const std::function<QByteArray()>& inhalt) {
        TLauf r;
        QAction* eintrag = main.Aktion(QStringLiteral("ImpExportBuchungsjournal2"));
        EXPECT_NE(eintrag, nullptr);
        if (!eintrag)
            return r;
        ui.services.ExpectModal(QStringLiteral("fmImpExportJournal2"), [&](TFormBase* f) {
            auto* d = dynamic_cast<TfmImpExportJournal2*>(f);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            qktest::writeAll(name, inhalt());
            r.startVorKennungen = d->nbStart->isEnabled();
            for (int i = 0; i < d->PageCount(); ++i)
                if (d->Page(i).deep == 2)
                    r.unterSeiten[d->Page(i).ZeilenID] = d->Page(i).edImpExp->currentText() + u'/' + d->Page(i).edImpExpFm->currentText();
            for (int i = 0; i < d->PageCount(); ++i) {
                const qsizetype k = stammKennungen.indexOf(d->pcAll->tabText(i));
                if (k < 0)
                    continue;
                EXPECT_TRUE(d->Page(i).ZeilenID.isEmpty()) << i;
                ASSERT_TRUE(d->Page(i).edZeilenID->isEnabled()) << "the page has a format: " << i;
                EXPECT_FALSE(d->nbStart->isEnabled()) << "a master-data page is still without identifier";
                d->pcAll->setCurrentIndex(i);
                setzeFokus(d->Page(i).edZeilenID);
                tippe(stammKennungen[k]);
                taste(Qt::Key_Tab);
                EXPECT_EQ(d->Page(i).ZeilenID, stammKennungen[k]);
            }
            r.startDanach = d->nbStart->isEnabled();
            ASSERT_TRUE(d->cbImport->isEnabled() && d->cbImport->isChecked());
            setzeFokus(d->edFileName);
            d->edFileName->selectAll();
            tippe(QDir::toNativeSeparators(name));
            ui.services.ExpectModal(QStringLiteral("fmErrorView"), [&](TFormBase* v) {
                auto* e = static_cast<TfmErrorView*>(v);
                r.log = e->edLog->toPlainText().split(u'\n');
                r.saldenAus = SaldenDatenLoeschen;
                QTest::mouseClick(e->nbClose, Qt::LeftButton);
            });
            QTest::mouseClick(d->nbStart, Qt::LeftButton);
            QApplication::processEvents();
            r.schnell = d->quickDos;
            QTest::mouseClick(d->nbCancel, Qt::LeftButton);
        });
        eintrag->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        return r;
    };

    const QString bank = QString::fromLatin1(m().bank), ust = QString::fromLatin1(m().umsatzsteuer);
    const int satz = m().erloese.rbegin()->first;
    const QString erloes = QString::fromLatin1(m().erloese.rbegin()->second);
    const QString neuesKonto = QStringLiteral("8888");
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  ASSERT_EQ(belege(), 0);
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  // The revenue account distributes the whole of its amounts to cost centre K1.
                  kostenstellenKonto(erloes, QStringLiteral("K1"), QStringLiteral("KA1"), true);
                  ASSERT_NO_FATAL_FAILURE(ganzAufKostenstelle(QStringLiteral("K1")));
                  ASSERT_EQ(KontoWoPB(neuesKonto), nullptr) << "the file brings the account";
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  const QString tag = monat.addDays(14).toString(QStringLiteral("dd.MM.yyyy"));
                  const QString tag2 = monat.addDays(20).toString(QStringLiteral("dd.MM.yyyy"));
                  auto journal = [&](const char* art, const char* nr, const char* id, const QString& datum, const QString& soll, const QString& haben,
                                     const Currency& brutto, const Currency& mwst, int prozent, const QString& rechnung = QString()) {
                      return stdZeile("Journal", QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"),
                                      {{"_Belegdatum", datum}, {"_Belegart", QString::fromLatin1(art)}, {"_Belegnummer", QString::fromLatin1(nr)},
                                       {"_Beleg_ID", QString::fromLatin1(id)}, {"_Brutto", brutto.ToString(2).replace(u'.', u',')},
                                       {"_Mwst", mwst == Currency() ? QString() : mwst.ToString(2).replace(u'.', u',')},
                                       {"_Mwst_Prozent", prozent ? QString::number(prozent) : QString()}, {"Buchungstext", "Import"},
                                       {"_Soll_Konto", soll}, {"_Haben_Konto", haben}, {"_Rechnungsnummer", rechnung},
                                       {"_Rechnungsdatum", rechnung.isEmpty() ? QString() : datum}, {"_Nettotage", rechnung.isEmpty() ? QString() : QStringLiteral("30")}});
                  };
                  // Computed from the lines: the invoice of 100.00 net with its rate, 60.01 and 0.50 without tax.
                  const Currency netto = geld(QStringLiteral("100,00")), steuer = geld(QString::number(satz) + QStringLiteral(",00"));
                  const Currency brutto = netto + steuer, einkauf = geld(QStringLiteral("60,01")), klein = geld(QStringLiteral("0,50"));
                  // The invoice's item as its open-item line gives it: its own number and date, its terms.
                  const QString opDatum = monat.addDays(10).toString(QStringLiteral("dd.MM.yyyy"));
                  auto opZeile = [&](const char* fuerSoll, const QString& nummer, const std::map<QString, QString>& weitere = {}) {
                      std::map<QString, QString> w {{"FuerSollBewegung", QString::fromLatin1(fuerSoll)}, {"OPHeader.OP_Nummer", nummer},
                                                    {"OPHeader.OP_Datum", opDatum}};
                      w.insert(weitere.begin(), weitere.end());
                      return stdZeile("OP-Journal", QStringLiteral("JOURNAL_OP_BEWEGUNG"), w);
                  };
                  // A cost line of the amount on a cost centre: below its journal line marked "F" (the
                  // mark the first journal dialog reads), one of its own with its date.
                  auto koreZeile = [&](const char* fuerSoll, const char* kst, const char* betrag, const QString& datum = QString()) {
                      return stdZeile("Kore-Journal", QStringLiteral("JOURNAL_KORE_BEWEGUNG"),
                                      {{"Zuordnung", datum.isEmpty() ? "F" : ""}, {"FuerSollBewegung", QString::fromLatin1(fuerSoll)}, {"Datum", datum}, {"Kostenstelle", QString::fromLatin1(kst)},
                                       {"Kostenart.Code", "KA1"}, {"Betrag", QString::fromLatin1(betrag)}});
                  };
                  auto datei1 = [&] {
                      QByteArray inhalt = stdZeile("Kostenstelle", QStringLiteral("afa_Kostenstelle"), {{"Code", "K2"}, {"Bezeichnung", "Vertrieb"}});
                      inhalt += stdZeile("Sachkonto", QStringLiteral("afa_Sachkonto"),
                                         {{"Ktonr", neuesKonto}, {"Bezeichnung", "Wareneinsatz Import"}, {"Waehrung_1.Bezeichnung", "EUR"}});
                      // An open-item line below a master-data line: no journal line takes it. A cost
                      // line there is one of its own: a cost voucher.
                      inhalt += opZeile("True", QStringLiteral("R999"));
                      inhalt += koreZeile("True", "K2", "5,00", tag);
                      // The invoice with its item and its net split over two cost centres.
                      inhalt += journal("AR", "1", "A1", tag, kunde, erloes, brutto, steuer, satz);
                      inhalt += opZeile("True", QStringLiteral("R100"),
                                        {{"OPHeader.Nettotage", "30"}, {"OPHeader.Skontotage_1", "14"}, {"OPHeader.Skontoprozent_1", "2,00"}});
                      inhalt += koreZeile("False", "K2", "40,00");
                      inhalt += koreZeile("False", "K1", "60,00");
                      inhalt += journal("ER", "2", "A2", tag2, neuesKonto, bank, einkauf, Currency(), 0);
                      // The voucher's second line has a date that does not exist: the whole voucher
                      // stays out, with the open-item line below it.
                      inhalt += journal("AR", "3", "A3", tag2, kunde, erloes, geld(QStringLiteral("10,00")), Currency(), 0);
                      inhalt += journal("AR", "3", "A3", QStringLiteral("32.13.2026"), kunde, erloes, geld(QStringLiteral("5,00")), Currency(), 0);
                      inhalt += opZeile("True", QStringLiteral("R300"));
                      inhalt += journal("ER", "4", "A4", tag2, bank, neuesKonto, klein, Currency(), 0);
                      return inhalt;
                  };
                  const int defekteZeile = 11;

                  const std::map<QString, Currency> vorher = alleSalden();
                  const TLauf r = lauf(main, datei, datei1);
                  EXPECT_FALSE(r.startVorKennungen);
                  EXPECT_TRUE(r.startDanach) << "every page has a format and an identifier";
                  EXPECT_TRUE(r.schnell) << "the journal was empty: the quick takeover";
                  // The sub-line pages open on the import/exporters whose formats the lines are laid out by.
                  EXPECT_EQ(r.unterSeiten.at(QStringLiteral("OP-Journal")), QStringLiteral("JOURNAL_OP_BEWEGUNG/STD_Format"));
                  EXPECT_EQ(r.unterSeiten.at(QStringLiteral("Kore-Journal")), QStringLiteral("JOURNAL_KORE_BEWEGUNG/STD_Format"));
                  EXPECT_FALSE(SaldenDatenLoeschen) << "the balance upkeep is on again";
                  {
                      TBaseKostenstelle k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyCode(QStringLiteral("K2"));
                      k.GetPB()->Curr();
                      EXPECT_EQ(k.GetPB()->status(), 0) << "the cost centre of the file";
                      EXPECT_EQ(k.LBezeichnung().trimmed(), QStringLiteral("Vertrieb"));
                      TSachkonto neu;
                      neu.GetPB()->SetStatusFilter({4, 9});
                      neu.SetKeyKontonummer(neuesKonto);
                      neu.GetPB()->Curr();
                      ASSERT_EQ(neu.GetPB()->status(), 0) << r.log.join(u'\n').toStdString();
                      EXPECT_EQ(neu.LBezeichnung().trimmed(), QStringLiteral("Wareneinsatz Import"));
                  }
                  // Three vouchers of journal lines and the cost voucher.
                  EXPECT_EQ(belege(), 4) << r.log.join(u'\n').toStdString();
                  // The log names the file, and the refused voucher's line with its value.
                  EXPECT_EQ(r.log.value(0), QStringLiteral("Datei: ") + QDir::toNativeSeparators(datei)) << r.log.join(u'\n').toStdString();
                  const QStringList defekt = r.log.filter(QStringLiteral("Zeile: %1 ").arg(defekteZeile));
                  ASSERT_FALSE(defekt.isEmpty()) << r.log.join(u'\n').toStdString();
                  EXPECT_TRUE(defekt.first().contains(QStringLiteral("32.13.2026"))) << defekt.first().toStdString();
                  EXPECT_TRUE(r.log.filter(QRegularExpression(QStringLiteral("^Zeile: ([124-9]|10|13) "))).isEmpty()) << r.log.join(u'\n').toStdString();
                  // The open-item line without a journal line above it.
                  const QStringList ohneZeile = r.log.filter(QStringLiteral("Zeile: 3 "));
                  ASSERT_FALSE(ohneZeile.isEmpty()) << r.log.join(u'\n').toStdString();
                  EXPECT_TRUE(ohneZeile.join(u'\n').contains(QStringLiteral("wird nur unter einer Buchungszeile importiert"))) << ohneZeile.join(u'\n').toStdString();

                  // The trial balance, account by account (the receivables account collects the customer's).
                  std::map<QString, Currency> erwartet {{kunde, brutto}, {QString::fromLatin1(m().forderungen), brutto}, {erloes, -netto}, {ust, -steuer},
                                                        {bank, klein - einkauf}, {neuesKonto, einkauf - klein}};
                  const std::map<QString, Currency> nachher = alleSalden();
                  for (const auto& [nr, s] : nachher) {
                      const auto v = vorher.find(nr);
                      const Currency d = s - (v == vorher.end() ? Currency() : v->second);
                      const auto e = erwartet.find(nr);
                      EXPECT_EQ(d, e == erwartet.end() ? Currency() : e->second) << "account " << nr.toStdString();
                  }
                  for (const auto& [nr, s] : erwartet)
                      EXPECT_TRUE(nachher.count(nr)) << nr.toStdString();
                  // The invoice is the customer's open item by its open-item line, open with its
                  // gross amount and with the line's terms; the refused voucher's item is not there.
                  const std::map<QString, Currency> posten = offenePosten();
                  EXPECT_EQ(posten, (std::map<QString, Currency> {{kunde + QStringLiteral("/R100/") + opDatum, brutto}}));
                  struct TPostenDaten {
                      int nettotage, skontotage;
                      Currency skontoprozent;
                      bool bezahlt;
                  };
                  auto rechnungsPosten = [&] {
                      TOPHeader h;
                      h.GetPB()->SetStatusFilter({4, 9});
                      for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                          if (h.LOP_Nummer().trimmed() == QLatin1String("R100"))
                              return std::optional<TPostenDaten>(
                                  TPostenDaten {h.fNettotage, h.fSkontotage_1, Currency(h.fSkontoprozent_1), bool(h.fBezahlt)});
                      return std::optional<TPostenDaten>();
                  };
                  if (const auto h = rechnungsPosten()) {
                      EXPECT_EQ(h->nettotage, 30);
                      EXPECT_EQ(h->skontotage, 14);
                      EXPECT_EQ(h->skontoprozent, geld(QStringLiteral("2,00")));
                      EXPECT_FALSE(h->bezahlt);
                  } else
                      ADD_FAILURE() << "no item R100";
                  // The revenue's cost movements as its cost lines split its net, in place of the
                  // account's own distribution; the cost voucher of its own.
                  std::map<QString, Currency> kore, koreOhneBuchung;
                  TBaseKoreBewegung k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
                      TBaseKostenstelle c;
                      const QString kst = LiesID(c, k.fKostenstelle_ID) ? c.LCode().trimmed() : QString();
                      (k.fKontoBew_ID == 0 ? koreOhneBuchung : kore)[kst] += Currency(k.fBetrag);
                  }
                  const Currency vierzig = geld(QStringLiteral("40,00"));
                  EXPECT_EQ(kore, (std::map<QString, Currency> {{QStringLiteral("K1"), -(netto - vierzig)}, {QStringLiteral("K2"), -vierzig}}));
                  EXPECT_EQ(koreOhneBuchung, (std::map<QString, Currency> {{QStringLiteral("K2"), geld(QStringLiteral("5,00"))}}));

                  // A second file into the journal that now has vouchers: posted as it comes. Its
                  // payment names the invoice's item by its open-item line and takes 2 % discount.
                  const Currency skontoBrutto = cent(Currency::FromRaw(brutto.Raw() * 2 / 100));
                  const Currency skontoSteuer = steuerAusBrutto(skontoBrutto, satz);
                  const TLauf r2 = lauf(main, datei2, [&] {
                      return journal("ER", "5", "A5", tag2, neuesKonto, bank, geld(QStringLiteral("7,77")), Currency(), 0)
                           + journal("BA", "6", "A6", tag2, bank, kunde, brutto - skontoBrutto, Currency(), 0)
                           + opZeile("False", QStringLiteral("R100"), {{"Skonto", skontoBrutto.ToString(2).replace(u'.', u',')}});
                  });
                  EXPECT_FALSE(r2.schnell) << "no quick takeover into a journal with vouchers";
                  EXPECT_FALSE(r2.saldenAus) << "the balances were kept up while it read";
                  EXPECT_EQ(belege(), 6) << r2.log.join(u'\n').toStdString();
                  EXPECT_EQ(saldo(neuesKonto.toLatin1().constData()), einkauf - klein + geld(QStringLiteral("7,77")));
                  // The item is paid, its discount on the discount account with the tax taken back.
                  EXPECT_EQ(offenePosten(), (std::map<QString, Currency> {{kunde + QStringLiteral("/R100/") + opDatum, Currency()}})) << r2.log.join(u'\n').toStdString();
                  const auto bezahlt = rechnungsPosten();
                  EXPECT_TRUE(bezahlt && bezahlt->bezahlt);
                  const std::map<QString, Currency> erwartet2 {{erloes, -netto},
                                                               {ust, skontoSteuer - steuer},
                                                               {bank, klein - einkauf - geld(QStringLiteral("7,77")) + brutto - skontoBrutto},
                                                               {neuesKonto, einkauf - klein + geld(QStringLiteral("7,77"))},
                                                               {QString::fromLatin1(m().skonto), skontoBrutto - skontoSteuer}};
                  const std::map<QString, Currency> nachher2 = alleSalden();
                  for (const auto& [nr, s] : nachher2) {
                      const auto v = vorher.find(nr);
                      const auto e = erwartet2.find(nr);
                      EXPECT_EQ(s - (v == vorher.end() ? Currency() : v->second), e == erwartet2.end() ? Currency() : e->second) << "account " << nr.toStdString();
                  }
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, JournalZeilenAustausch, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
