// The statement automation's windows as the user meets them: opened by the main menu's command,
// keys sent through the application, a camt statement from its house bank's folder imported,
// listed, and its accepted turnovers posted.

#include "app/kore/FKontoBewegungB.h"
#include "app/statements/tests/BankabgleichFixture.h"

#include "app/addresses/FKontoSucheB.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/program/Programm.h"
#include "app/printing/FDruckenD.h"
#include "app/services/FProtokollD.h"
#include "app/printing/StapelDruck.h"
#include "app/statements/FZahlungseingangBuchen.h"
#include "app/statements/FZEAufteilen.h"
#include "app/statements/FZahlungseingangEditor.h"
#include "app/statements/FZahlungseingangDlg.h"
#include "app/statements/FZahlungseingangFehlendeDaten.h"
#include "app/statements/FZahlungseingangSachkonto.h"
#include "app/statements/FZESachkontoBuchungstext.h"
#include "app/statements/FZEGruppeB.h"
#include "app/masterdata/FBaseStamm.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "app/statements/FZahlungseingangVorlageB.h"
#include "app/statements/FZahlungseingangVorlageD.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "base/values/tests/NumberFormatsScope.h"
#include "app/booking/dialog/FBuchenDKursEingabe.h"
#include "base/controls/MkCtrlsSpeed.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/ZahlungseingangRecMgr.h"
#include "app/statements/ZahlungseingangToJSONBuchung.h"
#include "app/booking/dialog/FBuchenD.h"

#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "base/controls/MkCListView.h"
#include "tests/MailAnhang.h"
#include "tests/StammdatenArchiv.h"
#include "tests/TestSupport.h"
#include "tests/DataModelDatabases.h"
#include "base/forms/FBase.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/forms/FibuMessages.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QHelpEvent>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <map>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QScreen>

#include <algorithm>

#include "tests/PdfText.h"
#include <QtGui/QContextMenuEvent>

namespace {

constexpr int kNein = 7;
const char* kAuszug = "camt053.v2.multi.statement.xml";

} // namespace

class BankautomatikFenster : public BankabgleichFixture {
protected:
    void SetUp() override
    {
        BankabgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(tmp.isValid());
        altImport = ProgImportOrdnerUSR;
        ProgImportOrdnerUSR = tmp.filePath(QStringLiteral("import"));
        bankOrdner = tmp.filePath(QStringLiteral("bank"));
        ASSERT_TRUE(QDir().mkpath(bankOrdner));
        // The house bank reads its camt statements from its own folder, grouped by file.
        TBaseHausbank hb;
        ASSERT_TRUE(OPLiesID(hb, hausbank));
        hb.SZahlungseingPfad(bankOrdner);
        hb.fZahlungseingCAMT = true;
        hb.fZahlungseingFilter = 2;
        hb.GetPB()->Update();
        host = new stammtest::StammMdiHost(QStringLiteral("fmBankHost"));
        Application().SetMainForm(host);
        host->show();
        Programm::Installieren();
    }
    void TearDown() override
    {
        for (QPointer<TFormBase> f : {QPointer<TFormBase>(fmZahlungseingangBuchen), QPointer<TFormBase>(fmZahlungseingangPreOpen)})
            delete f.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        Programm::Entfernen();
        delete host;
        ProgImportOrdnerUSR = altImport;
        BankabgleichFixture::TearDown();
    }

    // The statement dropped into the house bank's folder.
    void auszugAblegen()
    {
        const QString ziel = QDir(bankOrdner).filePath(QString::fromLatin1(kAuszug));
        ASSERT_TRUE(QFile::copy(probe(kAuszug), ziel));
        if (auszugAendern) {
            QFile q(probe(kAuszug));
            ASSERT_TRUE(q.open(QIODevice::ReadOnly));
            const QByteArray neu = auszugAendern(q.readAll());
            QFile z(ziel);
            ASSERT_TRUE(z.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(z.write(neu), neu.size());
        }
        // Written a minute ago: a finished file, not one the bank is still writing.
        QFile f(ziel);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    // When set, what the bank's file says differently from the sample.
    std::function<QByteArray(QByteArray)> auszugAendern;
    // The main menu's command, as the menu runs it.
    void bankautomatik()
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBuchenBankautomatik"));
        ASSERT_TRUE(befehl);
        befehl(nullptr);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // A modal window brought to the front, as it comes up for the user.
    static void aktivieren(TFormBase* f)
    {
        f->activateWindow();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    }
    static void taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key(key), mods);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    static QStringList zeile(QTreeWidget* t, int i)
    {
        QStringList z;
        for (int s = 0; s < t->columnCount(); ++s)
            z << t->topLevelItem(i)->text(s).trimmed();
        return z;
    }
    // The opened selection window, its import done.
    TfmZahlungseingangPreOpen* auswahl()
    {
        bankautomatik();
        TfmZahlungseingangPreOpen* f = fmZahlungseingangPreOpen;
        EXPECT_NE(f, nullptr);
        return f;
    }
    // The statement picked and OK pressed: the booking window after its start-up search.
    TfmZahlungseingangBuchen* buchungsfenster()
    {
        TfmZahlungseingangPreOpen* a = auswahl();
        if (!a)
            return nullptr;
        EXPECT_EQ(a->vtFiles->topLevelItemCount(), 1);
        taste(a->vtFiles, Qt::Key_A, Qt::ControlModifier);
        taste(a->vtFiles, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(fmZahlungseingangPreOpen, nullptr) << "the selection stays open";
        TfmZahlungseingangBuchen* b = fmZahlungseingangBuchen;
        EXPECT_NE(b, nullptr);
        return b;
    }
    // The statement paying an invoice of the customer and one of the vendor, in its booking window.
    TfmZahlungseingangBuchen* mitZweiRechnungen()
    {
        anfangsbestand("18.15");
        rechnung(kundeKto, "000000001", "8.85");
        rechnung(lieferantKto, "000000002", "7");
        auszugAblegen();
        return buchungsfenster();
    }
    // An amount as the windows format it with the program's number format.
    static QString zahl(const char* betrag) { return FormatFloat(QStringLiteral("#,##0.00"), C(betrag).ToDouble()); }
    QStringList statusTexte(TfmZahlungseingangBuchen* b)
    {
        QStringList t;
        for (int i = 0; i < b->vtResult->topLevelItemCount(); ++i)
            t << b->vtResult->topLevelItem(i)->toolTip(0);
        return t;
    }

    // The template list opened by its menu command: the one list window of the host.
    TfmZahlungseingangVorlageB* vorlagenListe()
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miStammdatenSachkontenBankautomatikVorlagen"));
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        QApplication::processEvents();
        const QList<TfmZahlungseingangVorlageB*> listen = host->findChildren<TfmZahlungseingangVorlageB*>();
        EXPECT_EQ(listen.size(), 1);
        return listen.size() == 1 ? listen.front() : nullptr;
    }

    // The picture of every voucher the statement automation posted.
    static QStringList bankautomatikBelege()
    {
        QStringList belege;
        TBaseJournalHeader kopf;
        kopf.GetPB()->SetStatusFilter({4, 9});
        for (kopf.GetPB()->First(); kopf.GetPB()->status() == 0; kopf.GetPB()->Next())
            if (kopf.LQuelle() == QStringLiteral("Bankautomatik"))
                belege << belegBild(kopf.fID);
        return belege;
    }

    QTemporaryDir tmp;
    QString altImport, bankOrdner;
    stammtest::StammMdiHost* host = nullptr;
};

TEST_F(BankautomatikFenster, AStatementFileIsImportedListedByFileAndItsAcceptedTurnoversPosted)
{
    anfangsbestand("18.15");
    const int32_t kundenOP = rechnung(kundeKto, "000000001", "8.85");
    const int32_t lieferOP = rechnung(lieferantKto, "000000002", "7");
    auszugAblegen();

    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Automatische Bankbuchung - Auswahl"));
    // The house bank groups by file; the file went to bak once read.
    EXPECT_TRUE(a->rbZEGesamt->isChecked());
    EXPECT_FALSE(QFile::exists(QDir(bankOrdner).filePath(QString::fromLatin1(kAuszug))));
    EXPECT_TRUE(QFile::exists(QDir(bankOrdner).filePath(QStringLiteral("bak/") + QString::fromLatin1(kAuszug))));
    EXPECT_EQ(gespeicherte(), 3);
    ASSERT_EQ(a->vtFiles->topLevelItemCount(), 1);
    const QStringList z = zeile(a->vtFiles, 0);
    EXPECT_EQ(z[1], QString::fromLatin1(kAuszug));
    EXPECT_EQ(z[2], QStringLiteral("Testbank"));
    EXPECT_EQ(z[4], QStringLiteral("31.12.2014"));
    // Few statements: counts and sums at once, no button for them.
    EXPECT_EQ(z[5], QStringLiteral("3"));
    EXPECT_EQ(z[6], zahl("1.85") + QStringLiteral(" EUR"));
    EXPECT_FALSE(a->nbSummenUndAnzahl->isVisible());

    taste(a->vtFiles, Qt::Key_A, Qt::ControlModifier);
    taste(a->vtFiles, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fmZahlungseingangPreOpen, nullptr);
    TfmZahlungseingangBuchen* b = fmZahlungseingangBuchen;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Automatische Bankbuchung"));
    // Both invoices are paid in full: OK, not "Skonto falsch".
    EXPECT_EQ(statusTexte(b), (QStringList {QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("löschen")}));
    EXPECT_EQ(zeile(b->vtResult, 0)[5], zahl("8.85") + QStringLiteral(" EUR"));
    EXPECT_EQ(zeile(b->vtResult, 1)[5], zahl("-7") + QStringLiteral(" EUR"));
    // Footer: the statement's credit and debit, and what the proposals post.
    EXPECT_EQ(b->lbSumme[0][1]->text(), zahl("8.85"));
    EXPECT_EQ(b->lbSumme[0][2]->text(), zahl("-7"));
    EXPECT_EQ(b->lbSumme[1][3]->text(), zahl("1.85"));

    // F12 posts: nothing needs a decision, everything is posted and the window closes; every
    // window is told that bookings were made, and by whom.
    struct Empfaenger : QObject {
        std::vector<qintptr> von;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (int(e->type()) == FibuMessages::WM_BUCHUNGEN_ERSTELLT)
                von.push_back(static_cast<TPrivateMessage*>(e)->WParam);
            return false;
        }
    } empfaenger;
    qApp->installEventFilter(&empfaenger);
    taste(b->vtResult, Qt::Key_F12);
    qApp->removeEventFilter(&empfaenger);
    ASSERT_FALSE(empfaenger.von.empty());
    for (qintptr v : empfaenger.von)
        EXPECT_EQ(v, qintptr(b));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fmZahlungseingangBuchen, nullptr);
    EXPECT_EQ(fmZahlungseingangPreOpen, nullptr) << "nothing stored is left to select";
    EXPECT_TRUE(bezahlt(kundenOP));
    EXPECT_TRUE(bezahlt(lieferOP));
    EXPECT_EQ(gespeicherte(), 0);
    EXPECT_EQ(belegeMitQuelle(), 2);
    EXPECT_EQ(bankSaldo(), C("20"));
}

TEST_F(BankautomatikFenster, APostingThatFailsIsListedInTheProtocolAndItsTurnoverStaysInTheWindow)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->mgr().ResultList().Count(), 3);
    // The customer's turnover fails inside its voucher; the others are posted.
    TZahlungseingangMgr::VorBelegLoeschen = [](const TFibuUmsatz& u) {
        if (u.Betrag > Currency())
            throw std::runtime_error("Fehler beim Verbuchen");
    };
    const auto weg = qScopeGuard([] { TZahlungseingangMgr::VorBelegLoeschen = nullptr; });
    QString titel, anzahl;
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmProtokollD*>(f);
        aktivieren(f);
        titel = d->meTitel->toPlainText();
        anzahl = d->edAnz->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    taste(b->vtResult, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(titel, QStringLiteral("Automatische Bankbuchung"));
    EXPECT_EQ(anzahl, QStringLiteral("1")) << "the one failure";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(fmZahlungseingangBuchen, b) << "a turnover is left: the window stays";
    ASSERT_EQ(b->mgr().ResultList().Count(), 1);
    EXPECT_GT(b->mgr().ResultList().GetItem(0)->Betrag, Currency());
    EXPECT_TRUE(b->mgr().ResultList().GetItem(0)->BuchenLog.contains(QStringLiteral("Fehler beim Verbuchen")));
    EXPECT_EQ(b->vtResult->topLevelItemCount(), 1);
    EXPECT_EQ(gespeicherte(), 1);
    EXPECT_EQ(belegeMitQuelle(), 1);
}

TEST_F(BankautomatikFenster, AConvertersStatementIsImportedWhenTheSelectionOpens)
{
    // A converter of the installation writes the bank's statement as camt to its output.
    const QString konverter = TZahlungseingangRecMgr::EBankingOrdner() + QStringLiteral("Konverter");
    ASSERT_TRUE(QDir().mkpath(konverter));
    const QString skript = QDir(konverter).filePath(QStringLiteral("bankexport"));
    qktest::writeAll(skript, "#!/bin/sh\ncat '" + QFile::encodeName(probe(kAuszug)) + "'\n");
    QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(gespeicherte(), 3);
    EXPECT_EQ(a->vtFiles->topLevelItemCount(), 1);
    const QStringList bak = QDir(TZahlungseingangRecMgr::EBankingOrdner() + QStringLiteral("CAMT/bak")).entryList(QDir::Files);
    ASSERT_EQ(bak.size(), 1);
    EXPECT_TRUE(bak.front().startsWith(QStringLiteral("bankexport_")));
}

// A stored statement that names no house bank and no number: it has to be completed first.
class BankautomatikErgaenzen : public BankautomatikFenster {
protected:
    void unvollstaendigSpeichern()
    {
        auto liste = auszug(kAuszug);
        for (TEdifactUmsatz& u : liste) {
            u.Eigene_BankKtonr = QStringLiteral("DE02120300000000202051");
            u.Belegnummer = 0;
        }
        auto mgr = manager();
        mgr->SaveToDBDateiname = QStringLiteral("ohne.xml");
        mgr->SaveToDBDateityp = QStringLiteral("CAMT");
        mgr->FillFromUmsatzListe(liste);
        mgr->StarteOPSuche();
        mgr->SaveToDB(false);
    }
    // Hausbank, number and date of the stored turnovers, each once.
    QStringList gespeicherteDaten()
    {
        QStringList d;
        TBaseZahlungseingang z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            const QString t = QStringLiteral("%1/%2/%3").arg(int32_t(z.fHausbank_ID)).arg(z.LBelegnummer().trimmed().toInt())
                                  .arg(z.LBuchDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            if (!d.contains(t))
                d << t;
        }
        return d;
    }
    static void tippen(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::TabFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        QTest::keyClicks(w, text);
    }
};

TEST_F(BankautomatikErgaenzen, AStatementWithoutHouseBankAndNumberIsCompletedBeforeItsBookingWindowOpens)
{
    unvollstaendigSpeichern();
    ASSERT_EQ(gespeicherte(), 3);
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->vtFiles->topLevelItemCount(), 1);
    QString datum;
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangFehlendeDaten"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangFehlendeDaten*>(f);
        aktivieren(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Automatische Bankbuchung - Daten ergänzen"));
        EXPECT_EQ(QApplication::focusWidget(), d->edHausbank);
        // Nothing to fill in from the statement but its date; without an archive no external number.
        EXPECT_TRUE(d->edHausbank->text().isEmpty());
        EXPECT_TRUE(d->edBelegnummer->text().isEmpty());
        EXPECT_FALSE(d->edtExtBelegnummer->isVisible());
        datum = d->Belegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        EXPECT_FALSE(d->Belegdatum().DatePart() == 0);
        // The checks in their order, each named until it is met.
        ui.services.ExpectMessage(QStringLiteral("Hausbank darf nicht leer sein!"), 1);
        QTest::keyClick(d->edHausbank, Qt::Key_F12);
        tippen(d->edHausbank, QStringLiteral("1"));
        QTest::keyClick(d->edHausbank, Qt::Key_Tab);
        EXPECT_EQ(d->edHausbankBez->text(), QStringLiteral("Testbank"));
        ui.services.ExpectMessage(QStringLiteral("Belegnummer darf nicht leer sein!"), 1);
        QTest::keyClick(d->edBelegnummer, Qt::Key_F12);
        tippen(d->edBelegnummer, QStringLiteral("0"));
        ui.services.ExpectMessage(QStringLiteral("Belegnummer darf nicht leer sein!"), 1);
        QTest::keyClick(d->edBelegnummer, Qt::Key_F12);
        tippen(d->edBelegnummer, QStringLiteral("42"));
        QTest::keyClick(d->edBelegnummer, Qt::Key_F12);
    });
    taste(a->vtFiles, Qt::Key_A, Qt::ControlModifier);
    taste(a->vtFiles, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every turnover took the house bank and the number; the statement found again opens.
    EXPECT_EQ(gespeicherteDaten(), QStringList {QStringLiteral("%1/42/%2").arg(hausbank).arg(datum)});
    ASSERT_NE(fmZahlungseingangBuchen, nullptr);
    EXPECT_EQ(fmZahlungseingangBuchen->vtResult->topLevelItemCount(), 3);
}

TEST_F(BankautomatikErgaenzen, ChangeOpensTheCompletionAndCancelKeepsTheStatement)
{
    unvollstaendigSpeichern();
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->vtFiles->topLevelItemCount(), 1);
    const QStringList vorher = gespeicherteDaten();
    ASSERT_EQ(vorher.size(), 1);
    EXPECT_TRUE(vorher.front().startsWith(QStringLiteral("0/0/"))) << vorher.front().toStdString();
    a->vtFiles->topLevelItem(0)->setSelected(true);
    // Esc leaves the statement as it was.
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangFehlendeDaten"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangFehlendeDaten*>(f);
        aktivieren(f);
        tippen(d->edHausbank, QStringLiteral("1"));
        tippen(d->edBelegnummer, QStringLiteral("77"));
        QTest::keyClick(d->edBelegnummer, Qt::Key_Escape);
    });
    a->miAendern->trigger();
    EXPECT_EQ(gespeicherteDaten(), vorher);
    // An unknown house bank code is emptied when the field is left.
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangFehlendeDaten"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangFehlendeDaten*>(f);
        aktivieren(f);
        tippen(d->edHausbank, QStringLiteral("9"));
        QTest::keyClick(d->edHausbank, Qt::Key_Tab);
        EXPECT_TRUE(d->edHausbank->text().isEmpty());
        EXPECT_TRUE(d->edHausbankBez->text().isEmpty());
        tippen(d->edHausbank, QStringLiteral("1"));
        tippen(d->edBelegnummer, QStringLiteral("77"));
        QTest::keyClick(d->edBelegnummer, Qt::Key_F12);
    });
    a->miAendern->trigger();
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    ASSERT_EQ(gespeicherteDaten().size(), 1);
    EXPECT_TRUE(gespeicherteDaten().front().startsWith(QStringLiteral("%1/77/").arg(hausbank))) << gespeicherteDaten().front().toStdString();
    // The list shows the completed statement.
    EXPECT_EQ(a->vtFiles->topLevelItemCount(), 1);
}

TEST_F(BankautomatikErgaenzen, AnArchivingHouseBankWantsItsStatementsDocument)
{
    // The house bank archives its statements; its payment document type decides how strictly.
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    hb.fMitBelegarchiv = true;
    hb.GetPB()->Update();
    struct Fall {
        TBelegarchivModus modus;
        int antwort;         // to the question, when one is asked
        bool weiter;         // the completion closes with OK
    };
    const Fall faelle[] = {{bamMit, 0, false}, {bamOhne, 7, false}, {bamOhne, 6, true}};
    unvollstaendigSpeichern();
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.modus) * 10 + f.antwort);
        TBaseBelegart art;
        ASSERT_TRUE(OPLiesID(art, zahlungArt));
        art.fBelegarchivModus_ID = qklayout::SEnum(int32_t(f.modus), EIDTBelegarchivModus);
        art.GetPB()->Update();
        bool geschlossen = false;
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangFehlendeDaten"), [&](TFormBase* form) {
            auto* d = static_cast<TfmZahlungseingangFehlendeDaten*>(form);
            aktivieren(form);
            tippen(d->edHausbank, QStringLiteral("1"));
            QTest::keyClick(d->edHausbank, Qt::Key_Tab);
            EXPECT_EQ(d->imgHINT->isVisibleTo(d), f.modus == bamMit);
            tippen(d->edBelegnummer, QStringLiteral("5"));
            if (f.modus == bamMit)
                ui.services.ExpectMessage(QStringLiteral("aber keinen Beleg zugeordnet!"), 1);
            else
                ui.services.ExpectMessage(QStringLiteral("Wollen Sie ohne Beleg fortfahren?"), f.antwort);
            QTest::keyClick(d->edBelegnummer, Qt::Key_F12);
            geschlossen = d->ModalResult() == mrOk;
            if (!geschlossen)
                QTest::keyClick(d->edBelegnummer, Qt::Key_Escape);
        });
        a->vtFiles->clearSelection();
        a->vtFiles->topLevelItem(0)->setSelected(true);
        a->miAendern->trigger();
        EXPECT_EQ(geschlossen, f.weiter);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(gespeicherteDaten().front().startsWith(QStringLiteral("%1/5/").arg(hausbank)), f.weiter)
            << gespeicherteDaten().front().toStdString();
    }
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST_F(BankautomatikFenster, DeletingStoredStatementsAsksFirstAndKeepsTheBookingTemplates)
{
    // A booking template lives in the same table as the statements' turnovers.
    {
        auto vorlage = manager();
        vorlage->IstVorlage = true;
        vorlage->FillFromUmsatzListe({auszug(kAuszug).front()});
        vorlage->SaveToDB(false);
    }
    auszugAblegen();
    // The internal administrator has the command that empties the table.
    const bool admin = InternerAdmin;
    InternerAdmin = true;
    struct Zurueck {
        bool admin;
        ~Zurueck() { InternerAdmin = admin; }
    } zurueck {admin};
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->mialleLschenintern->isEnabled());
    ASSERT_EQ(gespeicherte(), 4);
    ASSERT_EQ(a->vtFiles->topLevelItemCount(), 1);
    taste(a->vtFiles, Qt::Key_A, Qt::ControlModifier);
    ui.services.ExpectMessage(QStringLiteral("Sollen die markierten Auszüge mit allen Umsätzen gelöscht werden?"), kNein);
    taste(a->vtFiles, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(gespeicherte(), 4);
    EXPECT_EQ(a->vtFiles->topLevelItemCount(), 1);
    // "alle Löschen (intern)" asks as well, and removes the statements, not the template.
    ui.services.ExpectMessage(QStringLiteral("Sollen alle gespeicherten Auszüge mit allen Umsätzen gelöscht werden?"), kNein);
    a->mialleLschenintern->trigger();
    EXPECT_EQ(gespeicherte(), 4);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle gespeicherten Auszüge mit allen Umsätzen gelöscht werden?"), 6);
    a->mialleLschenintern->trigger();
    EXPECT_EQ(gespeicherte(), 1);
    TBaseZahlungseingangOP op;
    EXPECT_EQ(zaehle(op), 0);
    EXPECT_EQ(a->vtFiles->topLevelItemCount(), 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(BankautomatikErgaenzen, WithTheArchiveTheStatementsDocumentNumberIsGenerated)
{
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    hb.fMitBelegarchiv = true;
    hb.GetPB()->Update();
    TBaseBelegart art;
    ASSERT_TRUE(OPLiesID(art, zahlungArt));
    art.SBelegarchBelegarten(QStringLiteral("BKAUSZUG"));
    art.fBelegarchBelMultiUse = false;
    art.GetPB()->Update();
    const bool vorher = glbBelegArchivAktiv;
    glbBelegArchivAktiv = true;
    struct Zurueck {
        bool v;
        ~Zurueck() { glbBelegArchivAktiv = v; }
    } zurueck {vorher};
    unvollstaendigSpeichern();
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    a->vtFiles->topLevelItem(0)->setSelected(true);
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangFehlendeDaten"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangFehlendeDaten*>(f);
        aktivieren(f);
        EXPECT_TRUE(d->edtExtBelegnummer->isVisible());
        EXPECT_FALSE(d->edtExtBelegnummer->isEnabled());
        tippen(d->edHausbank, QStringLiteral("1"));
        QTest::keyClick(d->edHausbank, Qt::Key_Tab);
        // An archiving house bank: the number may be entered.
        EXPECT_TRUE(d->edtExtBelegnummer->isEnabled());
        EXPECT_TRUE(d->edtExtBelegnummer->text().isEmpty());
        // With number and date: document type prefix, year, "9", the number in four digits; the
        // archive's own check of it is not there yet and says so.
        tippen(d->edBelegnummer, QStringLiteral("42"));
        ui.services.ExpectMessage(QStringLiteral("Die Prüfung der Belegnummer im Belegarchiv ist in dieser Version noch nicht verfügbar."), 1);
        QTest::keyClick(d->edBelegnummer, Qt::Key_Tab);
        EXPECT_EQ(d->edtExtBelegnummer->text(), QStringLiteral("BK1490042"));
        // One archived document for all turnovers needs the document type's multiple use.
        ui.services.ExpectMessage(QStringLiteral("Die Funktion \"Mehrfachbuchungen\" in der Belegart der Hausbank muß gesetzt sein!"), 1);
        QTest::keyClick(d->edBelegnummer, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone);
        QTest::keyClick(d->edBelegnummer, Qt::Key_Escape);
    });
    a->miAendern->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST_F(BankautomatikFenster, AStatementWithArchivedDocumentsShowsTheirPictureWhichShowsTheFirst)
{
    // Two stored statements, one whose turnovers name their archived documents.
    for (const char* datei : {"mit.xml", "ohne.xml"}) {
        auto liste = auszug(kAuszug);
        if (QByteArray(datei) == "mit.xml")
            for (TEdifactUmsatz& u : liste)
                u.ExterneUID = QStringLiteral("BA1490001");
        auto mgr = manager();
        mgr->SaveToDBDateiname = QString::fromLatin1(datei);
        mgr->SaveToDBDateityp = QStringLiteral("CAMT");
        mgr->FillFromUmsatzListe(liste);
        mgr->StarteOPSuche();
        mgr->SaveToDB(false);
    }
    for (bool archiv : {false, true}) {
        SCOPED_TRACE(archiv);
        const bool vorher = glbBelegArchivAktiv;
        glbBelegArchivAktiv = archiv;
        const auto zurueck = qScopeGuard([vorher] { glbBelegArchivAktiv = vorher; });
        TfmZahlungseingangPreOpen* a = auswahl();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->vtFiles->topLevelItemCount(), 2);
        QTreeWidgetItem* mit = nullptr;
        for (int i = 0; i < 2; ++i) {
            QTreeWidgetItem* z = a->vtFiles->topLevelItem(i);
            const bool mitBelegen = z->text(1) == QStringLiteral("mit.xml");
            if (mitBelegen)
                mit = z;
            // Only with the archive on, and only the statement with documents.
            EXPECT_EQ(!z->icon(0).isNull(), archiv && mitBelegen) << z->text(1).toStdString();
        }
        ASSERT_NE(mit, nullptr);
        // A click on the picture asks the archive for the first document; without the archive's
        // viewer the program says it is not there yet. A click on another column shows nothing.
        const QRect zelle = a->vtFiles->visualItemRect(mit);
        QTest::mouseClick(a->vtFiles->viewport(), Qt::LeftButton, {}, QPoint(a->vtFiles->columnViewportPosition(1) + 5, zelle.center().y()));
        if (archiv)
            ui.services.ExpectMessage(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."), mrOk);
        QTest::mouseClick(a->vtFiles->viewport(), Qt::LeftButton, {}, QPoint(a->vtFiles->columnWidth(0) / 2, zelle.center().y()));
        EXPECT_EQ(ui.services.Pending(), 0);
        delete a;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BankautomatikFenster, OKWithoutAPickedStatementAsksForOne)
{
    auszugAblegen();
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    a->vtFiles->clearSelection();
    ui.services.ExpectMessage(QStringLiteral("Bitte eine Zeile auswählen!"), 1);
    taste(a->vtFiles, Qt::Key_F12);
    EXPECT_EQ(fmZahlungseingangPreOpen, a);
    EXPECT_EQ(fmZahlungseingangBuchen, nullptr);
}

TEST_F(BankautomatikFenster, TurnoversLeftUnprocessedAreConfirmedNotPostedAndStayStoredForTheNextSelection)
{
    anfangsbestand("18.15");
    rechnung(kundeKto, "000000001", "8.85");
    auszugAblegen();
    TfmZahlungseingangBuchen* b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    // Every row back to unprocessed: each then needs a decision of its own.
    taste(b->vtResult, Qt::Key_A, Qt::ControlModifier);
    taste(b->vtResult, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(statusTexte(b), (QStringList {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")}));
    // The dialog opens on its default button "OK".
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangDlg"), [](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangDlg*>(f);
        QTest::keyClick(d->nbOK, Qt::Key_Return);
    });
    ui.services.ExpectMessage(QStringLiteral("Es wurden keine Buchungen erstellt!"), 1);
    taste(b->vtResult, Qt::Key_F12);
    ASSERT_EQ(fmZahlungseingangBuchen, b) << "the window stays open with what is left";
    EXPECT_EQ(b->vtResult->topLevelItemCount(), 3);
    EXPECT_EQ(gespeicherte(), 3);
    EXPECT_EQ(belegeMitQuelle(), 0);

    // Cancel at the confirmation keeps the window as it was.
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangDlg"), [](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangDlg*>(f);
        QTest::mouseClick(d->nbCancel, Qt::LeftButton);
    });
    taste(b->vtResult, Qt::Key_F12);
    ASSERT_EQ(fmZahlungseingangBuchen, b);
    EXPECT_EQ(b->vtResult->topLevelItemCount(), 3);

    // Closing asks whether to store; the statement is still stored, so the selection opens again.
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(fmZahlungseingangBuchen, nullptr);
    ASSERT_NE(fmZahlungseingangPreOpen, nullptr);
    EXPECT_TRUE(fmZahlungseingangPreOpen->rbZEGesamt->isChecked());
    EXPECT_EQ(fmZahlungseingangPreOpen->vtFiles->topLevelItemCount(), 1);
}

TEST_F(BankautomatikFenster, ReleaseAndRejectChangeOnlyTheStatesTheyMayChange)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    const auto waehle = [&](int i) {
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(i)->setSelected(true);
    };
    // A rejected proposal is released again: it keeps its open item.
    waehle(0);
    taste(b->vtResult, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(b->Umsatz(0)->Status, fusUserNotOK);
    waehle(0);
    taste(b->vtResult, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(b->Umsatz(0)->Status, fusUserOK);
    // Without an open item a release changes nothing.
    waehle(1);
    taste(b->vtResult, Qt::Key_U, Qt::ControlModifier);
    waehle(1);
    QTest::mouseClick(b->nbUserOK, Qt::LeftButton);
    EXPECT_EQ(b->Umsatz(1)->Status, fusUnknown);
    // Released rows leave the list while "Freigegebene nicht anzeigen" is ticked.
    b->cbBuchenNichtAnzeigen->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(statusTexte(b), (QStringList {QStringLiteral("?"), QStringLiteral("löschen")}));
    b->cbBuchenNichtAnzeigen->setChecked(false);
    QApplication::processEvents();
    EXPECT_EQ(b->vtResult->topLevelItemCount(), 3);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

// A command that builds the list anew (reject, release, a header click) leaves the rows the user
// clicked marked and current, so the next key acts on them without clicking them again.
TEST_F(BankautomatikFenster, TheClickedLineStaysMarkedWhenACommandRebuildsTheList)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    QTest::mouseClick(b->vtResult->viewport(), Qt::LeftButton, {}, b->vtResult->visualItemRect(b->vtResult->topLevelItem(0)).center());
    TFibuUmsatz* geklickt = b->Umsatz(0);
    ASSERT_NE(geklickt, nullptr);
    const auto nurGeklicktMarkiert = [&] {
        QList<TFibuUmsatz*> markiert;
        for (int i = 0; i < b->vtResult->topLevelItemCount(); ++i)
            if (b->vtResult->topLevelItem(i)->isSelected())
                markiert << b->Umsatz(i);
        QTreeWidgetItem* aktuell = b->vtResult->currentItem();
        return markiert == QList<TFibuUmsatz*> {geklickt} && aktuell && b->Umsatz(b->vtResult->indexOfTopLevelItem(aktuell)) == geklickt;
    };
    ASSERT_TRUE(nurGeklicktMarkiert());
    taste(b->vtResult, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(geklickt->Status, fusUserNotOK);
    EXPECT_TRUE(nurGeklicktMarkiert()) << "after Ctrl+N";
    taste(b->vtResult, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(geklickt->Status, fusUserOK) << "Ctrl+F released the line without a second click";
    EXPECT_TRUE(nurGeklicktMarkiert()) << "after Ctrl+F";
    // Sorted by amount the line moves; the mark moves with it.
    QHeaderView* kopf = b->vtResult->header();
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(5) + 5, kopf->height() / 2));
    EXPECT_NE(b->Umsatz(0), geklickt) << "the sample's first line is not its smallest amount";
    EXPECT_TRUE(nurGeklicktMarkiert()) << "after sorting";
    taste(b->vtResult, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(geklickt->Status, fusUserNotOK) << "the sorted list's marked line rejected";
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikFenster, WithoutAHouseBankTheCommandAsksForOneFirst)
{
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    hb.GetPB()->Remove();
    ui.services.ExpectMessage(QStringLiteral("Sie müssen zuerst eine Hausbank anlegen."), 1);
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBuchenBankautomatik"));
    ASSERT_TRUE(befehl);
    TApplication::Instance().Guard(host, [&] { befehl(nullptr); });
    EXPECT_EQ(fmZahlungseingangPreOpen, nullptr);
}

TEST_F(BankautomatikFenster, ElevenStatementsAreListedQuicklyUntilTheUserAsksForCountsAndSums)
{
    const auto speichern = [&] {
        auto mgr = manager();
        mgr->SaveToDBDateiname = QString::fromLatin1(kAuszug);
        mgr->FillFromUmsatzListe(auszug(kAuszug));
        mgr->StarteOPSuche();
        mgr->SaveToDB(false);
    };
    for (int i = 0; i < 10; ++i)
        speichern();
    // Ten statements show their counts at once.
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->vtFiles->topLevelItemCount(), 10);
    EXPECT_EQ(zeile(a->vtFiles, 9)[5], QStringLiteral("3"));
    EXPECT_FALSE(a->nbSummenUndAnzahl->isVisible());

    speichern();
    // The grouping chosen again lists eleven without counts and sums, until the button asks.
    QTest::mouseClick(a->rbZENachNummer, Qt::LeftButton);
    QTest::mouseClick(a->rbZEGesamt, Qt::LeftButton);
    ASSERT_EQ(a->vtFiles->topLevelItemCount(), 11);
    EXPECT_EQ(zeile(a->vtFiles, 10)[5], QStringLiteral("?"));
    EXPECT_EQ(zeile(a->vtFiles, 10)[6], QStringLiteral("?"));
    EXPECT_TRUE(a->nbSummenUndAnzahl->isVisible());
    QTest::mouseClick(a->nbSummenUndAnzahl, Qt::LeftButton);
    EXPECT_EQ(zeile(a->vtFiles, 10)[5], QStringLiteral("3"));
    EXPECT_EQ(zeile(a->vtFiles, 10)[6], zahl("1.85") + QStringLiteral(" EUR"));
    EXPECT_FALSE(a->nbSummenUndAnzahl->isVisible());
}

TEST_F(BankautomatikFenster, ThreeClicksOnAHeaderSortAscendingDescendingAndBackToTheListOrder)
{
    auszugAblegen();
    TfmZahlungseingangBuchen* b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    const auto betraege = [&] {
        QList<Currency> t;
        for (int i = 0; i < b->vtResult->topLevelItemCount(); ++i)
            t << b->Umsatz(i)->Betrag;
        return t;
    };
    const QList<Currency> liste = betraege();
    QList<Currency> aufsteigend = liste;
    std::stable_sort(aufsteigend.begin(), aufsteigend.end());
    ASSERT_NE(aufsteigend, liste) << "the sample is in amount order already";
    QHeaderView* kopf = b->vtResult->header();
    const auto klick = [&] {
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(5) + 5, kopf->height() / 2));
    };
    klick();
    EXPECT_EQ(betraege(), aufsteigend);
    klick();
    QList<Currency> absteigend(aufsteigend.rbegin(), aufsteigend.rend());
    EXPECT_EQ(betraege(), absteigend);
    klick();
    EXPECT_EQ(betraege(), liste);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikFenster, StatementsOfDifferentHouseBanksAreNotPickedTogether)
{
    auszugAblegen();
    // A second statement that found no house bank.
    auto mgr = manager();
    mgr->SaveToDBDateiname = QStringLiteral("fremd.xml");
    mgr->FillFromUmsatzListe(auszug(kAuszug));
    for (const auto& u : mgr->ResultList().items)
        u->Hausbank_ID = 0;
    mgr->SaveToDB(false);
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->vtFiles->topLevelItemCount(), 2);
    EXPECT_EQ(QStringList({zeile(a->vtFiles, 0)[2], zeile(a->vtFiles, 1)[2]}).count(QStringLiteral("FEHLT!")), 1);
    ui.services.ExpectMessage(QStringLiteral("Es darf nur ein Datensätze ohne Hausbank markiert sein!"), 1);
    taste(a->vtFiles, Qt::Key_A, Qt::ControlModifier);
    taste(a->vtFiles, Qt::Key_F12);
    EXPECT_EQ(fmZahlungseingangPreOpen, a);
    EXPECT_EQ(fmZahlungseingangBuchen, nullptr);
}

TEST_F(BankautomatikFenster, CommandsOfLaterWindowsAnswerThatTheyAreNotAvailableAndSplitWantsOneRow)
{
    auszugAblegen();
    TfmZahlungseingangBuchen* b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    // Enter on one row opens the turnover editor; Esc leaves the turnover as it was.
    b->vtResult->clearSelection();
    b->vtResult->topLevelItem(0)->setSelected(true);
    const TFibuUmsatzStatus vorher = b->mgr().ResultList().GetItem(0)->Status;
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangEditor"), [](TFormBase* f) {
        aktivieren(f);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    taste(b->vtResult, Qt::Key_Return);
    EXPECT_EQ(b->mgr().ResultList().GetItem(0)->Status, vorher);
    // Split wants exactly one row.
    ui.services.ExpectMessage(QStringLiteral("Bitte genau eine Zeile auswählen!"), 1);
    taste(b->vtResult, Qt::Key_A, Qt::ControlModifier);
    taste(b->vtResult, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikFenster, ATurnoverIsSplitIntoTwoThatStayInItsStatement)
{
    auszugAblegen();
    TfmZahlungseingangBuchen* b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    TFibuUmsatz* erster = b->mgr().ResultList().GetItem(0);
    const Currency ganz = erster->Betrag;
    const QString zweiter = QString::number(b->mgr().ResultList().GetItem(1)->Betrag.ToDouble());
    const auto aufteilen = [&](const char* eingabe, int antwort) {
        // The list is refilled after each split: the first row picked again.
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(0)->setSelected(true);
        b->vtResult->setCurrentItem(b->vtResult->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmZEAufteilen"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZEAufteilen*>(f);
            aktivieren(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Automatische Bankbuchung - Aufteilen"));
            EXPECT_EQ(QApplication::focusWidget(), d->edBetrag);
            // Nothing entered: the dialog stays with its message.
            ui.services.ExpectMessage(QStringLiteral("Betrag darf nicht leer sein!"), 1);
            QTest::keyClick(d->edBetrag, Qt::Key_F12);
            EXPECT_EQ(d->ModalResult(), mrNone);
            // Typed as the program formats amounts.
            QTest::keyClicks(d->edBetrag, zahl(eingabe));
            // The question follows the dialog.
            const auto t = [](Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); };
            ui.services.ExpectMessage(QStringLiteral("Den Betrag %1 auf %2 und %3 aufteilen?")
                                          .arg(t(ganz), t(ganz - C(eingabe)), t(C(eingabe))),
                                      antwort);
            QTest::keyClick(d->edBetrag, Qt::Key_F12);
        });
        taste(b->vtResult, Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
    };
    // Esc in the dialog asks nothing and splits nothing.
    b->vtResult->clearSelection();
    b->vtResult->topLevelItem(0)->setSelected(true);
    ui.services.ExpectModal(QStringLiteral("fmZEAufteilen"), [&](TFormBase* f) {
        aktivieren(f);
        QTest::keyClick(static_cast<TfmZEAufteilen*>(f)->edBetrag, Qt::Key_Escape);
    });
    taste(b->vtResult, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(b->mgr().ResultList().Count(), 3);
    // No to the question leaves the turnover whole.
    aufteilen("1.5", kNein);
    ASSERT_EQ(b->mgr().ResultList().Count(), 3);
    EXPECT_EQ(erster->Betrag, ganz);
    aufteilen("1.5", 6);
    ASSERT_EQ(b->mgr().ResultList().Count(), 4);
    EXPECT_EQ(b->vtResult->topLevelItemCount(), 4);
    EXPECT_EQ(b->mgr().ResultList().GetItem(0)->Betrag, ganz - C("1.5"));
    EXPECT_EQ(b->mgr().ResultList().GetItem(1)->Betrag, C("1.5"));
    for (int i : {0, 1}) {
        EXPECT_EQ(b->mgr().ResultList().GetItem(i)->Status, fusUnknown);
        EXPECT_TRUE(b->mgr().ResultList().GetItem(i)->OPHeaderList.empty());
        EXPECT_EQ(b->mgr().ResultList().GetItem(i)->Konto_ID, 0);
    }
    EXPECT_EQ(QString::number(b->mgr().ResultList().GetItem(2)->Betrag.ToDouble()), zweiter);
    // Stored on closing, the new part belongs to the statement of the turnover it came from.
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), 6);
    taste(b->vtResult, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gespeicherte(), 4);
    ASSERT_NE(fmZahlungseingangPreOpen, nullptr);
    EXPECT_EQ(fmZahlungseingangPreOpen->vtFiles->topLevelItemCount(), 1);
}

TEST_F(BankautomatikFenster, TheTurnoverEditorChangesTheAccountAndDecidesTheStatusOnOK)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    TKonto kunde;
    ASSERT_TRUE(OPLiesID(kunde, kundeKto));
    const QString kundenNr = kunde.LKtonr().trimmed();
    // A button's Alt key as the user presses it: the button releases a moment later.
    const auto alt = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        QTest::qWait(200);
    };
    const auto oeffnen = [&](int zeile, TScriptedUiServices::TModalDriver treiber) {
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(zeile)->setSelected(true);
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangEditor"), [treiber](TFormBase* f) {
            aktivieren(f);
            treiber(f);
        });
        taste(b->vtResult, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    };
    // The proposal as the search left it: the customer with the invoice it pays.
    oeffnen(0, [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangEditor*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Automatische Bankbuchung - Editor"));
        EXPECT_EQ(QApplication::focusWidget(), d->edKonto);
        EXPECT_TRUE(d->edBetrag->text().startsWith(BetragString(C("8.85")))) << d->edBetrag->text().toStdString();
        EXPECT_EQ(d->edKonto->text(), kundenNr);
        EXPECT_TRUE(d->rbKunde->isChecked());
        ASSERT_EQ(d->vtOPListe->topLevelItemCount(), 1);
        EXPECT_TRUE(d->vtOPListe->topLevelItem(0)->text(1).endsWith(QStringLiteral("000000001")));
        // The vendor side: account and open items go, the search runs for vendors.
        alt(Qt::Key_L);
        EXPECT_TRUE(d->rbLieferant->isChecked());
        EXPECT_EQ(d->itm->OverrideKontoart, 1);
        EXPECT_TRUE(d->itm->OPHeaderList.empty());
        EXPECT_EQ(d->lbTop10Kunden->text(), QStringLiteral("Top10 Lieferanten:"));
        // F4 opens the account search for vendors; Esc there leaves the field as it was.
        int suchArt = -1;
        ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [&](TFormBase* such) {
            if (auto* b = qobject_cast<TfmKontoSucheB*>(such))
                suchArt = b->FuerKontoArt();
            QApplication::setActiveWindow(such);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : such, Qt::Key_Escape);
        });
        d->edKonto->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->edKonto, Qt::Key_F4);
        EXPECT_EQ(suchArt, 1);
        aktivieren(d);
        EXPECT_TRUE(d->itm->OPHeaderList.empty());
        // The customer typed in again: its open item is found again.
        d->edKonto->setFocus(Qt::OtherFocusReason);
        d->edKonto->selectAll();
        QTest::keyClicks(d->edKonto, kundenNr);
        QTest::keyClick(d->edKonto, Qt::Key_Tab);
        EXPECT_TRUE(d->rbKunde->isChecked());
        EXPECT_EQ(d->vtOPListe->topLevelItemCount(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), d->edBuchungstext);
        QTest::keyClicks(d->edBuchungstext, QStringLiteral("Zahlung 4711"));
        QTest::keyClick(d->edBuchungstext, Qt::Key_F12);
    });
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    EXPECT_EQ(u->Status, fusUserOK);
    EXPECT_EQ(u->Konto_ID, kundeKto);
    EXPECT_EQ(u->Buchungstext, QStringLiteral("Zahlung 4711"));
    EXPECT_EQ(u->OPHeaderList.size(), 1u);

    // Without an account nothing is settled: asked first, and after Yes it waits for the user.
    oeffnen(0, [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangEditor*>(f);
        d->edKonto->selectAll();
        QTest::keyClick(d->edKonto, Qt::Key_Delete);
        QTest::keyClick(d->edKonto, Qt::Key_Tab);
        EXPECT_EQ(d->edKontoFirmenname1->text(), QStringLiteral("-"));
        EXPECT_EQ(d->vtOPListe->topLevelItemCount(), 0);
        ui.services.ExpectMessage(QStringLiteral("Kein OP ausgewählt!"), kNein);
        QTest::keyClick(d->edBuchungstext, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone);
        ui.services.ExpectMessage(QStringLiteral("Kein OP ausgewählt!"), 6);
        QTest::keyClick(d->edBuchungstext, Qt::Key_F12);
    });
    EXPECT_EQ(u->Status, fusUserNotOK);
    EXPECT_EQ(u->Konto_ID, 0);
    EXPECT_TRUE(u->OPHeaderList.empty());

    // A G/L account is refused; the commands of later windows say so.
    oeffnen(1, [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangEditor*>(f);
        d->edKonto->selectAll();
        QTest::keyClicks(d->edKonto, QStringLiteral("2810"));
        ui.services.ExpectMessage(QStringLiteral("2810 ist ein Sachkonto. Es können nur Lieferanten oder Kunden ausgewählt werden!"), 1);
        QTest::keyClick(d->edKonto, Qt::Key_Tab);
        EXPECT_NE(d->itm->Konto_ID, bankKto);
        // The G/L lines open on a copy: Esc there leaves the turnover as it was.
        const size_t zeilen = d->itm->OPHeaderList.size();
        const int32_t konto = d->itm->Konto_ID;
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [](TFormBase* s) {
            aktivieren(s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        alt(Qt::Key_S);
        EXPECT_EQ(d->itm->OPHeaderList.size(), zeilen);
        EXPECT_EQ(d->itm->Konto_ID, konto);
        aktivieren(d);
        QTest::keyClick(d->edBuchungstext, Qt::Key_Escape);
    });
}

// The G/L lines of a turnover, opened from its editor with "&Sachkonto bzw. Splitt".
namespace {

// The clearing dialog's row of an item number.
void opWaehlen(TfmOPAusgleich4* d, const QString& nummer)
{
    for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
        if (d->lvData->topLevelItem(i)->text(0).contains(nummer)) {
            d->lvData->setCurrentItem(d->lvData->topLevelItem(i));
            return;
        }
    ADD_FAILURE() << "no row " << nummer.toStdString();
}

} // namespace

class BankautomatikSachkonto : public BankautomatikFenster {
protected:
    using TZeile = TfmZahlungseingangSachkonto::TZeile;

    // The turnover of the row in its editor, opened with Enter in the booking window.
    void imEditor(int zeile, std::function<void(TfmZahlungseingangEditor*)> treiber)
    {
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(zeile)->setSelected(true);
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangEditor"), [treiber](TFormBase* f) {
            aktivieren(f);
            treiber(static_cast<TfmZahlungseingangEditor*>(f));
        });
        taste(b->vtResult, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // A button's Alt key; the window is active again when the button's work is done.
    static void alt(TFormBase* fenster, Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        QTest::qWait(200);
        aktivieren(fenster);
    }
    // The first turnover (the customer's 8.85) in its editor; the driver works in the G/L dialog.
    void imDialog(TScriptedUiServices::TModalDriver treiber, bool editorOK = false)
    {
        b = mitZweiRechnungen();
        ASSERT_NE(b, nullptr);
        imEditor(0, [this, treiber, editorOK](TfmZahlungseingangEditor* e) {
            ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [treiber](TFormBase* s) {
                aktivieren(s);
                treiber(s);
            });
            alt(e, Qt::Key_S);
            editorNachher(e);
            QTest::keyClick(e->edBuchungstext, editorOK ? Qt::Key_F12 : Qt::Key_Escape);
        });
    }
    static void tippen(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
        }
        QTest::keyClicks(w, text);
    }
    static Currency wert(TNumericEdit* e) { return e->GetAsCurrency(); }
    int32_t sachkontoMit(const char* nr, std::function<void(TBaseSachkonto&)> aendern)
    {
        const int32_t sach = sachkonto(nr, saAufwand);
        TBaseSachkonto sk;
        EXPECT_TRUE(OPLiesID(sk, sach));
        aendern(sk);
        sk.GetPB()->Update();
        return kontoVon(sach);
    }
    template <class R>
    static int32_t code(const char* c, const char* bez)
    {
        return qktest::MandantTestDb::Insert<R>([&](R& r) {
            r.SCode(QString::fromLatin1(c));
            r.SBezeichnung(QString::fromUtf8(bez));
        })->fID;
    }

    // A stored template of the house bank with one line on the account over its amount.
    int32_t vorlageAnlegen(const char* code, const char* name, const char* typ, const char* betrag, bool vip, int32_t konto)
    {
        auto v = qktest::MandantTestDb::Insert<TZahlungseingang>([&](TZahlungseingang& r) {
            r.fIstVorlage = true;
            r.fHausbank_ID = hausbank;
            r.SBelegnummer(QString::fromLatin1(code));
            r.SDateiname(QString::fromUtf8(name));
            r.SUmsatzType(QString::fromLatin1(typ));
            r.fBetrag = C(betrag);
            r.fVIP_Vorlage = vip;
            r.SVerwendungszweck(QStringLiteral("MIETE\r\n\r\n\r\n"));
        });
        qktest::MandantTestDb::Insert<TZahlungseingangOP>([&](TZahlungseingangOP& z) {
            z.fZahlungseingang_ID = v->fID;
            z.fKonto_ID = konto;
            z.fWaehrung_1_ID = eur;
            z.SWaehrung_Auto_Nr(aeNicht);
            z.fBetrag = z.fBetrag_Euro = z.fBetrag_Fremd = C(betrag);
        });
        return int32_t(v->fID);
    }
    // The lines (account, amount) stored for a template.
    static std::vector<std::pair<int32_t, Currency>> vorlageZeilen(int32_t id)
    {
        std::vector<std::pair<int32_t, Currency>> zeilen;
        TZahlungseingangOP op;
        op.GetPB()->SetStatusFilter({4, 9});
        for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next())
            if (int32_t(op.fZahlungseingang_ID) == id)
                zeilen.emplace_back(int32_t(op.fKonto_ID), op.LBetrag_Primaer());
        return zeilen;
    }

    // A further customer with an area of its own; returns its account row's id.
    int32_t kundeMitBereich(const char* nr)
    {
        const int32_t kto = kundeMitAdresse(nr);
        auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = 800 + ++codes;
            r.fFuer_Kunde = true;
            r.fSammelkonto_ID = debitoren;
        });
        TBaseKunde kd;
        kundeVon(kto, kd);
        kd.fBereich_ID = bereich->fID;
        gebucht([&] { kd.GetPB()->Update(); });
        return kto;
    }

    // The dollar clearing account 3690 (1.25 to the euro) with the open invoices F1 and F2 of 3 USD
    // (2.40 EUR) and F3 of 5 USD (4 EUR); what the dollars were worth less than paid goes to the
    // client's currency-difference account 7960.
    struct TDollarKonto {
        int32_t konto = 0, differenz = 0, f1 = 0, f2 = 0, f3 = 0;
        QString ktonr;
    };
    TDollarKonto dollarKontoMitDreiRechnungen()
    {
        TDollarKonto d;
        d.konto = dollarKontoMitOP("3690");
        d.differenz = sachkonto("7960", saAufwand);
        EXPECT_NE(firmenStamm, nullptr);
        if (firmenStamm)
            firmenStamm->fEuroDiv_Konto_ID = d.differenz;
        d.f1 = dollarRechnung(d.konto, "F1", "3", "2.40");
        d.f2 = dollarRechnung(d.konto, "F2", "3", "2.40");
        d.f3 = dollarRechnung(d.konto, "F3", "5", "4");
        TKonto dk;
        EXPECT_TRUE(OPLiesID(dk, d.konto));
        d.ktonr = dk.LKtonr().trimmed();
        return d;
    }

    // Line 1 of the G/L dialog takes the dollar account and proposes the statement's 8.85 EUR;
    // Enter in the amount opens the foreign-amount window, which imFenster works and ends, then
    // the three dollar invoices are cleared. They are paid with 11 USD worth 8.85 EUR; vorOK
    // looks at the line before F12 ends the dialog.
    void dollarZeileMitElfDollar(TfmZahlungseingangSachkonto* d, const QString& ktonr, std::function<void(TfmOPAusgleich4FW*)> imFenster,
                                 std::function<void(const TFibuUmsatzOPH&)> vorOK = {})
    {
        const TZeile& z1 = d->Zeile(1);
        QTest::keyClicks(z1.edSachkonto, ktonr);
        QTest::keyClick(z1.edSachkonto, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), z1.edBetrag);
        EXPECT_EQ(wert(z1.edBetrag), C("8.85"));
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4FW"), [imFenster](TFormBase* a) {
            aktivieren(a);
            imFenster(static_cast<TfmOPAusgleich4FW*>(a));
        });
        dreiDollarPostenWaehlen();
        QTest::keyClick(z1.edBetrag, Qt::Key_Return);
        aktivieren(d);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_FALSE(d->itm->OPHeaderList.empty());
        const TFibuUmsatzOPH& l = *d->itm->OPHeaderList[0];
        ASSERT_EQ(l.SachkontoOP.size(), 3u);
        EXPECT_EQ(l.Summe_SachkontoOP_FW_Rec().LBetragPrimaer(), C("11"));
        EXPECT_EQ(l.Summe_SachkontoOP_FW_Rec().LBetragInland(), C("8.85"));
        if (vorOK)
            vorOK(l);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    }

    // The clearing that follows: the three dollar invoices F1 to F3 picked with Space, then F12.
    void dreiDollarPostenWaehlen()
    {
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* a) {
            auto* o = static_cast<TfmOPAusgleich4*>(a);
            aktivieren(a);
            for (const char* nr : {"F1", "F2", "F3"}) {
                opWaehlen(o, QString::fromLatin1(nr));
                QTest::keyClick(o->lvData, Qt::Key_Space);
            }
            QTest::keyClick(o->lvData, Qt::Key_F12);
        });
    }

    // The dollars the statement automation credited to the account; every credit is in dollars.
    Currency habenInDollar(int32_t konto) const
    {
        Currency haben;
        TBaseKontoBewegung zahlung;
        zahlung.GetPB()->SetStatusFilter({4, 9});
        for (zahlung.GetPB()->First(); zahlung.GetPB()->status() == 0; zahlung.GetPB()->Next()) {
            TBaseJournalHeader k;
            if (zahlung.LBuchungstyp_Nr() == btHaupt && int32_t(zahlung.fKonto_ID) == konto && !zahlung.fSollbuchung
                && OPLiesID(k, zahlung.fJouHead_ID) && k.LQuelle() == QStringLiteral("Bankautomatik")) {
                EXPECT_EQ(int32_t(zahlung.fWaehrung_1_ID), usd);
                haben += Currency(zahlung.fNetto_KB_Fremd);
            }
        }
        return haben;
    }

    // The rate the posting asks for a turnover in another currency, typed and taken with F12.
    void kursEingeben(const QString& kurs)
    {
        ui.services.ExpectModal(QStringLiteral("fmKursEingabeD"), [kurs](TFormBase* f) {
            auto* k = qobject_cast<TfmKursEingabeD*>(f);
            ASSERT_NE(k, nullptr);
            aktivieren(f);
            k->edKurs->setFocus(Qt::TabFocusReason);
            k->edKurs->selectAll();
            QTest::keyClicks(k->edKurs, kurs);
            QTest::keyClick(k->edKurs, Qt::Key_F12);
        });
    }

    struct TFranken {
        int32_t chf, konto;
        std::vector<int32_t> ops;
    };
    // The statement's 8.85 come in dollars; a template books them to a clearing account kept in
    // Swiss francs (3695) with the given franc items (number, francs, euros booked).
    TFranken frankenVorlage(const std::vector<std::array<const char*, 3>>& rechnungen)
    {
        const int32_t chf = waehrung("CHF", false, 0.0);
        const int32_t frankenKto = dollarKontoMitOP("3695", chf);
        EXPECT_NE(firmenStamm, nullptr);
        if (firmenStamm)
            firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
        TFranken f {chf, frankenKto, {}};
        for (const auto& [nr, franken, inland] : rechnungen)
            f.ops.push_back(dollarRechnung(frankenKto, nr, franken, inland, chf));
        vorlage("U", "8.85", "10", QStringLiteral("Transaction Description 1"), QStringLiteral("%TEXT1%"), {{frankenKto, "8.85"}});
        // The statement's balances follow the home amount the dollars are booked at.
        auszugAendern = [](QByteArray x) {
            const QByteArray eur = "<Amt Ccy=\"EUR\">8.85</Amt>";
            EXPECT_EQ(x.count(eur), 1);
            return x.replace(eur, "<Amt Ccy=\"USD\">8.85</Amt>").replace("<Amt Ccy=\"EUR\">27.00</Amt>", "<Amt Ccy=\"EUR\">24.05</Amt>");
        };
        b = mitZweiRechnungen();
        return f;
    }
    // F12 in the booking window posts at the dollars' rate typed when asked; only the template
    // stays stored.
    void mitKursBuchen(const QString& kurs)
    {
        kursEingeben(kurs);
        taste(b->vtResult, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(gespeicherte(), 1) << "only the template stays";
    }

    TfmZahlungseingangBuchen* b = nullptr;
    std::function<void(TfmZahlungseingangEditor*)> editorNachher = [](TfmZahlungseingangEditor*) { };
};

TEST_F(BankautomatikSachkonto, AnAccountProposesItsVatRateAndCostSplitAndEnterSkipsTheFilledFields)
{
    // An expense account with 20 % input tax and a cost split over two cost centres of one profit centre.
    const int32_t satz = qktest::MandantTestDb::Insert<TBaseMwstProzent>([](TBaseMwstProzent& m) {
                             m.fCode = 20;
                             m.fProzentsatz = C("20");
                         })->fID;
    const int32_t pc = code<TBaseProfitcenter>("P1", "Zentrale");
    const int32_t k1 = code<TBaseKostenstelle>("K1", "Werkstatt"), k2 = code<TBaseKostenstelle>("K2", "Büro");
    const int32_t ka = code<TBaseKostenart>("KA1", "Material");
    int32_t sachID = 0;
    sachkontoMit("7300", [&](TBaseSachkonto& sk) {
        sachID = sk.fID;
        sk.fMwst_Prozent_ID = satz;
        sk.SMwst_Art_Nr(maVorsteuer);
        sk.SKostenrechnung_Nr(kkKostenstellen);
    });
    for (int32_t kst : {k1, k2})
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& v) {
            v.fSachkonto_ID = sachID;
            v.fKostenstelle_ID = kst;
            v.fProfitcenter_ID = pc;
            v.fKostenart_ID = ka;
        });
    // The same account without proposal when the house bank's account is marked as a non-taxable counter account.
    imDialog([&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Automatische Bankbuchung - Sachkontobuchung bzw. Splitt"));
        EXPECT_EQ(d->CurrAnzZeilen(), 14);
        const TZeile& z1 = d->Zeile(1);
        const TZeile& z2 = d->Zeile(2);
        EXPECT_EQ(z1.edSachkonto->objectName(), QStringLiteral("edSachkonto1"));
        EXPECT_EQ(d->Zeile(14).edUmlKst->objectName(), QStringLiteral("edUmlKst14"));
        EXPECT_EQ(QApplication::focusWidget(), z1.edSachkonto);
        EXPECT_EQ(d->lbGesamt->text(), zahl("8.85"));
        EXPECT_EQ(d->lbRest->text(), zahl("8.85"));
        // The client keeps no allocation or additional fields: their columns stay hidden.
        EXPECT_FALSE(z1.edUmlKst->isVisible());
        EXPECT_FALSE(z1.edZ1->isVisible());
        // Tab from the account: its rate and cost split come, the amount field takes the remainder.
        QTest::keyClicks(z1.edSachkonto, QStringLiteral("7300"));
        QTest::keyClick(z1.edSachkonto, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), z1.edBetrag);
        EXPECT_EQ(wert(z1.edBetrag), C("8.85"));
        EXPECT_EQ(wert(z1.edMwst), C("20"));
        EXPECT_TRUE(z1.edMwst->isEnabled());
        EXPECT_EQ(z1.edKst->text(), QStringLiteral("*"));
        EXPECT_EQ(z1.edKst->toolTip(), QStringLiteral("K1 Werkstatt\r\nK2 Büro"));
        EXPECT_EQ(z1.edProfit->text(), QStringLiteral("P1"));
        EXPECT_EQ(z1.edKoart->text(), QStringLiteral("KA1"));
        EXPECT_FALSE(z1.nbOP->isVisible());
        EXPECT_EQ(z1.edSachkonto->toolTip().isEmpty(), false);
        // A row without account keeps 0 when its amount is entered.
        z2.edBetrag->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(wert(z2.edBetrag), Currency());
        // Five of it on the first row; Enter goes to the rate, then past the filled cost fields.
        tippen(z1.edBetrag, zahl("5"));
        EXPECT_EQ(d->lbRest->text(), zahl("3.85"));
        QTest::keyClick(z1.edBetrag, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), z1.edMwst);
        QTest::keyClick(z1.edMwst, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), z1.edKtr) << "profit centre, cost centre and cost type are filled";
        // Tab visits every enabled field, the filled ones too.
        z1.edMwst->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(z1.edMwst, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), z1.edProfit);
        QTest::keyClick(z1.edProfit, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), z1.edKst);
        QTest::keyClick(z1.edKst, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), z1.edKtr);
        QTest::keyClick(z1.edKtr, Qt::Key_Tab);
        QTest::keyClick(z1.edKoart, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), z2.edSachkonto);
        // Leaving the "*" unchanged keeps the two cost centres.
        EXPECT_EQ(d->itm->OPHeaderList[0]->Kostenstelle_ID, 0);
        EXPECT_TRUE(d->itm->OPHeaderList[0]->MultiKostenstelle.contains(QStringLiteral("K2")));
        // The same account again keeps rate and cost fields; OK with a remainder is refused.
        tippen(z1.edMwst, zahl("10"));
        tippen(z1.edSachkonto, QStringLiteral("7300"));
        QTest::keyClick(z1.edSachkonto, Qt::Key_Tab);
        EXPECT_EQ(wert(z1.edMwst), C("10"));
        EXPECT_EQ(z1.edKst->text(), QStringLiteral("*"));
        ui.services.ExpectMessage(QStringLiteral("Restbetrag ist nicht 0,00!"), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone);
        // A customer on the second row: no rate, no cost fields, its open-item button.
        TKonto kunde;
        ASSERT_TRUE(OPLiesID(kunde, kundeKto));
        tippen(z2.edSachkonto, kunde.LKtonr().trimmed());
        QTest::keyClick(z2.edSachkonto, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), z2.edBetrag);
        EXPECT_EQ(wert(z2.edBetrag), C("3.85"));
        EXPECT_FALSE(z2.edMwst->isEnabled());
        EXPECT_FALSE(z2.edKst->isEnabled());
        EXPECT_TRUE(z2.nbOP->isVisible());
        EXPECT_EQ(d->lbAnzahl->text(), QStringLiteral("2"));
        EXPECT_EQ(d->lbRest->text(), zahl("0"));
        // "zusätzliche Zeilen" adds ten rows.
        d->nbZusaetzlicheZeilen->click();
        EXPECT_EQ(d->CurrAnzZeilen(), 24);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

TEST_F(BankautomatikSachkonto, TheDialogLosesTheWidthOfWhatItHidesStaysCentredAndKeepsTheUsersPlace)
{
    // User profiles of the test's own, so that no place stored elsewhere takes part.
    struct TProfil {
        TFormStates* vorher = PersistentFormStates;
        std::unique_ptr<TFormStates> eigenes;
        bool optionen[3] {MandantDivEinstellung->LKoreDirektUmbuchenAktiv(), MandantDivEinstellung->LKoreZusatzfeld1Aktiv(),
                          MandantDivEinstellung->LKoreZusatzfeld2Aktiv()};
        // A user who has not placed the dialog yet.
        void neu()
        {
            eigenes = std::make_unique<TFormStates>();
            PersistentFormStates = eigenes.get();
        }
        static void setzen(bool a, bool b, bool c)
        {
            MandantDivEinstellung->SKoreDirektUmbuchenAktiv(a);
            MandantDivEinstellung->SKoreZusatzfeld1Aktiv(b);
            MandantDivEinstellung->SKoreZusatzfeld2Aktiv(c);
        }
        ~TProfil()
        {
            setzen(optionen[0], optionen[1], optionen[2]);
            PersistentFormStates = vorher;
        }
    } profil;
    TFormBase* haupt = Application().MainForm();
    ASSERT_NE(haupt, nullptr);
    // The main window on the test's screen: centred on a main window wider than the screen, a
    // dialog that fits the screen would have to leave it to stand in the main window's middle.
    const QRect bildschirm = haupt->screen()->availableGeometry();
    haupt->setGeometry(bildschirm.x() + 10, bildschirm.y() + 10, std::min(haupt->width(), bildschirm.width() - 20),
                       std::min(haupt->height(), bildschirm.height() - 40));
    // The booking window keeps the profile it was opened with; the dialogs take the test's.
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    struct TMass {
        QRect ort;
        int mitte = 0;
    };
    // The dialog as it opens from the customer's turnover; the driver may move or size it.
    const auto oeffnen = [&](std::function<void(TfmZahlungseingangSachkonto*)> vorDemSchliessen = nullptr) {
        TMass m;
        imEditor(0, [&](TfmZahlungseingangEditor* e) {
            ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [&](TFormBase* f) {
                aktivieren(f);
                auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
                m = {d->geometry(), d->geometry().center().x()};
                // The rows scroll sideways up to the cost type, the information panel beside them.
                QScrollBar* quer = d->sbZeilen->horizontalScrollBar();
                quer->setValue(quer->maximum());
                const QRect koart(d->Zeile(1).edKoart->mapTo(d->sbZeilen->viewport(), QPoint(0, 0)), d->Zeile(1).edKoart->size());
                EXPECT_TRUE(d->sbZeilen->viewport()->rect().contains(koart));
                if (d->pnInfo->isVisible())
                    EXPECT_GE(d->pnInfo->x(), d->sbZeilen->geometry().right());
                if (vorDemSchliessen)
                    vorDemSchliessen(d);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            alt(e, Qt::Key_S);
            QTest::keyClick(e->edBuchungstext, Qt::Key_Escape);
        });
        return m;
    };
    const int mitte = haupt->geometry().center().x();
    // Every column and the information panel: 1050 wide, centred on the main window.
    profil.neu();
    TProfil::setzen(true, true, true);
    const TMass alle = oeffnen();
    EXPECT_EQ(alle.ort.width(), 1050);
    EXPECT_LE(std::abs(alle.mitte - mitte), 4);
    // Without allocation and additional fields: narrower by their three columns, still centred.
    profil.neu();
    TProfil::setzen(false, false, false);
    const TMass ohneSpalten = oeffnen();
    EXPECT_LT(ohneSpalten.ort.width(), 1050);
    EXPECT_GT(ohneSpalten.ort.width(), 1050 - 3 * 150);
    EXPECT_LE(std::abs(ohneSpalten.mitte - mitte), 4);
    // A turnover without purpose and address has no information panel: narrower by it as well.
    for (const auto& u : b->mgr().ResultList().items) {
        u->Verwendungszweck.clear();
        u->Adresse.clear();
    }
    profil.neu();
    const TMass ohneInfo = oeffnen([](TfmZahlungseingangSachkonto* d) {
        EXPECT_FALSE(d->pnInfo->isVisible());
        // The user moves and sizes it; it opens so next time.
        d->setGeometry(40, 30, 700, 420);
    });
    EXPECT_LE(ohneInfo.ort.width(), ohneSpalten.ort.width() - 260);
    EXPECT_LE(std::abs(ohneInfo.mitte - mitte), 4);
    EXPECT_EQ(oeffnen().ort, QRect(40, 30, 700, 420));
}

// Rows added while the rows are scrolled keep the place and can be scrolled to.
TEST_F(BankautomatikSachkonto, AddedRowsKeepTheScrollPlaceAndCanBeScrolledTo)
{
    imDialog([&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
        QScrollBar* hoch = d->sbZeilen->verticalScrollBar();
        d->nbZusaetzlicheZeilen->click();
        QApplication::processEvents();
        hoch->setValue(hoch->maximum() / 2);
        const int vorher = hoch->value(), bereich = hoch->maximum();
        ASSERT_GT(vorher, 0);
        d->nbZusaetzlicheZeilen->click();
        QApplication::processEvents();
        EXPECT_EQ(d->CurrAnzZeilen(), 34);
        EXPECT_EQ(hoch->value(), vorher);
        EXPECT_GT(hoch->maximum(), bereich);
        // Tab from the amount of row 24 goes on to the first new row, brought into view.
        hoch->setValue(0);
        d->Zeile(24).edBetrag->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->Zeile(24).edBetrag, Qt::Key_Tab);
        QApplication::processEvents();
        const QWidget* neue = d->Zeile(25).edSachkonto;
        EXPECT_EQ(QApplication::focusWidget(), neue);
        EXPECT_TRUE(neue->isVisible());
        EXPECT_TRUE(d->sbZeilen->viewport()->rect().contains(QRect(neue->mapTo(d->sbZeilen->viewport(), QPoint(0, 0)), neue->size())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

TEST_F(BankautomatikSachkonto, TheVatRateIsNotProposedWhenTheBankAccountIsANonTaxableCounterAccount)
{
    const int32_t satz = qktest::MandantTestDb::Insert<TBaseMwstProzent>([](TBaseMwstProzent& m) {
                             m.fCode = 20;
                             m.fProzentsatz = C("20");
                         })->fID;
    sachkontoMit("7300", [&](TBaseSachkonto& sk) {
        sk.fMwst_Prozent_ID = satz;
        sk.SMwst_Art_Nr(maVorsteuer);
    });
    TBaseSachkonto bankSk;
    ASSERT_TRUE(OPLiesID(bankSk, bankSach));
    bankSk.fGgktoNichtSteuerbar = true;
    bankSk.GetPB()->Update();
    imDialog([&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
        QTest::keyClicks(d->Zeile(1).edSachkonto, QStringLiteral("7300"));
        QTest::keyClick(d->Zeile(1).edSachkonto, Qt::Key_Tab);
        EXPECT_EQ(wert(d->Zeile(1).edMwst), Currency());
        EXPECT_TRUE(d->Zeile(1).edMwst->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

TEST_F(BankautomatikSachkonto, ASplitWithItsOwnLineTextIsTakenOverAndPosted)
{
    const int32_t miete = sachkontoMit("4400", [](TBaseSachkonto&) { });
    const int32_t spesen = sachkontoMit("4410", [](TBaseSachkonto&) { });
    // An earlier movement of the rent account with its booking text, and one without.
    belegBuchen(rechnungArt, "M11", datum(2014, 11, 3), j2014, {{miete, bank, "3"}});
    belegBuchen(rechnungArt, "M12", datum(2014, 12, 3), j2014, {{miete, bank, "3"}});
    {
        TJournalZeile jz;
        jz.GetPB()->SetStatusFilter({4, 9});
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fKonto_ID) == miete && kb.LBelegnummer_Alt().trimmed() == QStringLiteral("M11") && OPLiesID(jz, kb.fJouZeile_ID)) {
                jz.SBuchungstext(QStringLiteral("Miete November"));
                jz.GetPB()->Update();
            }
    }
    editorNachher = [](TfmZahlungseingangEditor* e) {
        ASSERT_EQ(e->vtOPListe->topLevelItemCount(), 2);
        EXPECT_EQ(e->vtOPListe->topLevelItem(0)->text(0), QStringLiteral("Sachkto:"));
        EXPECT_EQ(e->vtOPListe->topLevelItem(0)->text(1), QStringLiteral("4400"));
        EXPECT_EQ(e->edKonto->text(), QString());
    };
    imDialog(
        [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
            const TZeile& z1 = d->Zeile(1);
            const TZeile& z2 = d->Zeile(2);
            QTest::keyClicks(z1.edSachkonto, QStringLiteral("4400"));
            QTest::keyClick(z1.edSachkonto, Qt::Key_Tab);
            tippen(z1.edBetrag, zahl("5"));
            // The line's text: the purpose proposed, then an earlier movement's text picked with Page Up.
            ui.services.ExpectModal(QStringLiteral("fmZESachkontoBuchungstext"), [&](TFormBase* t) {
                auto* td = static_cast<TfmZESachkontoBuchungstext*>(t);
                aktivieren(t);
                EXPECT_EQ(t->windowTitle(), QStringLiteral("Automatische Bankbuchung - Buchungstext"));
                EXPECT_EQ(QApplication::focusWidget(), td->edBuchungstext);
                EXPECT_EQ(td->Ktonr, QStringLiteral("4400"));
                td->nbVorschlag->click();
                const QString zweck = QString(d->itm->Verwendungszweck).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                EXPECT_FALSE(zweck.isEmpty());
                EXPECT_EQ(td->edBuchungstext->toPlainText(), zweck);
                // The latest movement is chosen first; it has no text and changes nothing.
                ui.services.ExpectModal(QStringLiteral("fmKontoBewegungB"), [](TFormBase* l) {
                    auto* ld = qobject_cast<TfmKontoBewegungB*>(l);
                    ASSERT_NE(ld, nullptr);
                    aktivieren(l);
                    EXPECT_TRUE(l->windowTitle().startsWith(QStringLiteral("Kontobewegungen 4400")));
                    ASSERT_EQ(ld->lvData->ItemCount(), 2);
                    EXPECT_EQ(ld->lvData->currentItem(), ld->lvData->topLevelItem(1));
                    QTest::keyClick(ld->lvData, Qt::Key_Return);
                });
                QTest::keyClick(td->edBuchungstext, Qt::Key_PageUp);
                EXPECT_EQ(td->edBuchungstext->toPlainText(), zweck);
                ui.services.ExpectModal(QStringLiteral("fmKontoBewegungB"), [](TFormBase* l) {
                    auto* ld = qobject_cast<TfmKontoBewegungB*>(l);
                    ASSERT_NE(ld, nullptr);
                    aktivieren(l);
                    QTest::keyClick(ld->lvData, Qt::Key_Up);
                    QTest::keyClick(ld->lvData, Qt::Key_Return);
                });
                aktivieren(t);
                QTest::keyClick(td->edBuchungstext, Qt::Key_PageUp);
                EXPECT_EQ(td->edBuchungstext->toPlainText(), QStringLiteral("Miete November"));
                aktivieren(t);
                QTest::keyClick(td->edBuchungstext, Qt::Key_F12);
            });
            z1.edBetrag->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(z1.edBetrag, Qt::Key_T, Qt::AltModifier);
            EXPECT_TRUE(z1.nbTXT->font().bold());
            EXPECT_FALSE(z2.nbTXT->font().bold());
            aktivieren(d);
            tippen(z2.edSachkonto, QStringLiteral("4410"));
            QTest::keyClick(z2.edSachkonto, Qt::Key_Return);
            EXPECT_EQ(wert(z2.edBetrag), C("3.85"));
            // F12 from an account field: leaving it while the dialog closes adds no rows again.
            z2.edSachkonto->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(z2.edSachkonto, Qt::Key_F12);
            EXPECT_EQ(d->ModalResult(), mrOk);
        },
        true);
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    EXPECT_EQ(u->Status, fusUserOK);
    EXPECT_EQ(u->Konto_ID, 0);
    ASSERT_EQ(u->OPHeaderList.size(), 2u) << "the empty rows are dropped";
    EXPECT_EQ(u->OPHeaderList[0]->Konto_ID, miete);
    EXPECT_EQ(u->OPHeaderList[0]->Betrag, C("5"));
    EXPECT_EQ(u->OPHeaderList[0]->Buchungstext, QStringLiteral("Miete November"));
    EXPECT_EQ(u->OPHeaderList[1]->Konto_ID, spesen);
    EXPECT_EQ(u->OPHeaderList[1]->Betrag, C("3.85"));
    // F12 posts the lines: the money received is credited to the two accounts.
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(belegeMitQuelle(), 2);
    // Credit minus debit of an account's movements: what the statement's posting gave it.
    const auto haben = [](int32_t konto) {
        Currency s;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fKonto_ID) == konto && kb.LBuchungstyp_Nr() == btHaupt)
                s += kb.fSollbuchung ? -Currency(kb.fNetto_KB) : Currency(kb.fNetto_KB);
        return s;
    };
    // One voucher: the bank's side once, then the two lines with their counter sides.
    const QStringList belege = bankautomatikBelege();
    EXPECT_TRUE(belege.contains(QStringLiteral("2810 S 8.85 / 4400 H 5 / 4410 H 3.85"))) << belege.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(haben(miete), C("-1")) << "6 debited before, 5 credited now";
    EXPECT_EQ(haben(spesen), C("3.85"));
    bool mitText = false;
    for (const auto& seite : zeilenSeiten(QStringLiteral("Miete November")))
        mitText = mitText || (seite.konto == miete && !seite.soll && seite.netto == C("5"));
    EXPECT_TRUE(mitText) << "the line's own text goes to its journal line";
}

TEST_F(BankautomatikSachkonto, TheEditorsOpenItemSelectionTakesWhatIsChosenInTheClearingDialogWithoutPosting)
{
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    const int belegeVorher = belegeMitQuelle();
    imEditor(0, [&](TfmZahlungseingangEditor* e) {
        const auto alt = [e](Qt::Key k) { BankautomatikSachkonto::alt(e, k); };
        e->itm->OPHeaderList.clear();
        // Esc in the clearing dialog keeps the assignments as they are.
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* a) {
            auto* d = static_cast<TfmOPAusgleich4*>(a);
            aktivieren(a);
            opWaehlen(d, QStringLiteral("000000001"));
            QTest::keyClick(d->lvData, Qt::Key_Escape);
        });
        alt(Qt::Key_P);
        EXPECT_TRUE(e->itm->OPHeaderList.empty());
        // The invoice paid with Space and F12: it becomes the turnover's assignment.
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* a) {
            auto* d = static_cast<TfmOPAusgleich4*>(a);
            aktivieren(a);
            EXPECT_TRUE(d->NichtBuchen);
            opWaehlen(d, QStringLiteral("000000001"));
            QTest::keyClick(d->lvData, Qt::Key_Space);
            QTest::keyClick(d->lvData, Qt::Key_F12);
        });
        alt(Qt::Key_P);
        ASSERT_EQ(e->itm->OPHeaderList.size(), 1u);
        ASSERT_TRUE(e->itm->OPHeaderList[0]->OPHeader);
        EXPECT_EQ(e->itm->OPHeaderList[0]->OPHeader->LOP_Nummer().trimmed(), QStringLiteral("000000001"));
        EXPECT_EQ(e->itm->OPHeaderList[0]->Betrag + e->itm->OPHeaderList[0]->Skonto, C("8.85"));
        EXPECT_EQ(e->vtOPListe->topLevelItemCount(), 1);
        // Without an account there is nothing to clear.
        e->edKonto->setFocus(Qt::OtherFocusReason);
        e->edKonto->selectAll();
        QTest::keyClick(e->edKonto, Qt::Key_Delete);
        QTest::keyClick(e->edKonto, Qt::Key_Tab);
        ui.services.ExpectMessage(QStringLiteral("Bitte einen Kunden/Lieferanten auswählen!"), 1);
        alt(Qt::Key_P);
        QTest::keyClick(e->edBuchungstext, Qt::Key_Escape);
    });
    EXPECT_EQ(belegeMitQuelle(), belegeVorher) << "the clearing dialog posts nothing";
}

TEST_F(BankautomatikSachkonto, ALinesOpenItemsAreChosenWithEnterAndADonationAccountAsksForTheDonor)
{
    sachkontoMit("7700", [](TBaseSachkonto& sk) { sk.fIstSpendenkonto = true; });
    imDialog([&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
        const TZeile& z1 = d->Zeile(1);
        const TZeile& z2 = d->Zeile(2);
        TKonto kunde;
        ASSERT_TRUE(OPLiesID(kunde, kundeKto));
        QTest::keyClicks(z1.edSachkonto, kunde.LKtonr().trimmed());
        QTest::keyClick(z1.edSachkonto, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), z1.edBetrag);
        ASSERT_TRUE(z1.nbOP->isVisible());
        EXPECT_TRUE(z1.nbOP->styleSheet().contains(QStringLiteral("red"))) << "no open items chosen yet";
        // Enter in the amount: the line's open items are asked first.
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* a) {
            auto* o = static_cast<TfmOPAusgleich4*>(a);
            aktivieren(a);
            opWaehlen(o, QStringLiteral("000000001"));
            QTest::keyClick(o->lvData, Qt::Key_Space);
            QTest::keyClick(o->lvData, Qt::Key_F12);
        });
        QTest::keyClick(z1.edBetrag, Qt::Key_Return);
        aktivieren(d);
        ASSERT_EQ(d->itm->OPHeaderList[0]->SachkontoOP.size(), 1u);
        EXPECT_EQ(d->itm->OPHeaderList[0]->SachkontoOP[0]->OPHeader->LOP_Nummer().trimmed(), QStringLiteral("000000001"));
        EXPECT_EQ(QApplication::focusWidget(), z2.edSachkonto);
        // A donation account asks for the donor as soon as it is chosen; Esc there keeps none.
        ui.services.ExpectModal(QStringLiteral("fmSpendenKontoeinstellung"), [](TFormBase* s) {
            aktivieren(s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClicks(z2.edSachkonto, QStringLiteral("7700"));
        QTest::keyClick(z2.edSachkonto, Qt::Key_Tab);
        aktivieren(d);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(z2.nbOP->isVisible());
        EXPECT_EQ(z2.nbOP->text(), QStringLiteral("Sp"));
        EXPECT_EQ(d->itm->OPHeaderList[1]->Spender_ID, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

TEST_F(BankautomatikSachkonto, ATurnoversDocumentIdShowsTheDocumentButtonWithIt)
{
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    b->mgr().ResultList().GetItem(0)->ExterneUID = QStringLiteral("BA-4711");
    for (const auto& [zeile, id] : {std::pair {0, "BA-4711"}, std::pair {1, ""}}) {
        SCOPED_TRACE(zeile);
        bool gesehen = false;
        imEditor(zeile, [&, id = id](TfmZahlungseingangEditor* f) {
            // The editor's own button names the document too.
            EXPECT_EQ(f->btnShowBeleg->isVisible(), *id != 0);
            EXPECT_EQ(f->lblBArcode->text(), QString::fromLatin1(id));
            if (*id != 0) {
                // Without the archive's viewer the user hears that it is not there.
                ui.services.ExpectMessage(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."), 1);
                QTest::mouseClick(f->btnShowBeleg, Qt::LeftButton);
                EXPECT_EQ(ui.services.Pending(), 0);
                aktivieren(f);
            }
            ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [&](TFormBase* s) {
                auto* d = static_cast<TfmZahlungseingangSachkonto*>(s);
                aktivieren(s);
                gesehen = true;
                EXPECT_EQ(d->btnShowBeleg->isVisible(), *id != 0);
                EXPECT_EQ(d->lblBArcode->text(), QString::fromLatin1(id));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            alt(f, Qt::Key_S);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_TRUE(gesehen);
    }
}

TEST_F(BankautomatikFenster, TheTemplateGroupsListOpensOnceFromTheMenuWithItsGroups)
{
    qktest::MandantTestDb::Insert<TBaseZEGruppe>([](TBaseZEGruppe& g) {
        g.SCode(QStringLiteral("MIETE"));
        g.SBezeichnung(QStringLiteral("Mieten und Pachten"));
    });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("acBankautomatikVorlangenGruppen"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    QApplication::processEvents();
    befehl(nullptr);
    QApplication::processEvents();
    const QList<TfmZEGruppeB*> listen = host->findChildren<TfmZEGruppeB*>();
    ASSERT_EQ(listen.size(), 1) << "a second command brings the open list to the front";
    TfmZEGruppeB* l = listen.front();
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Vorlagengruppen Bankautomatik"));
    ASSERT_EQ(l->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(l->lvData->topLevelItem(0)->text(0).trimmed(), QStringLiteral("MIETE"));
    EXPECT_EQ(l->lvData->topLevelItem(0)->text(1).trimmed(), QStringLiteral("Mieten und Pachten"));
    delete l;
}

TEST_F(BankautomatikFenster, ATemplateGroupHasTheAttributesButtonWhenTheClientDefinesAttributesForGroups)
{
    // The attributes of an opened client, as the master-data windows have them.
    CreateMandantMerkmale();
    const auto freigeben = qScopeGuard([] { FreeMandantMerkmale(); });
    for (bool mitMerkmal : {false, true}) {
        SCOPED_TRACE(mitMerkmal);
        if (mitMerkmal) {
            TBaseMerkmalBeschreibung b;
            b.Init();
            b.STableName(QStringLiteral("ZEGruppe"));
            b.SBezeichnung(QStringLiteral("Kostenart"));
            b.STyp_Nr(mtText);
            b.fOrdnung = 1;
            b.GetPB()->Insert();
        }
        MandantMerkmale()->NeuLaden();
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("acBankautomatikVorlangenGruppen"));
        ASSERT_TRUE(befehl);
        befehl(nullptr);
        QApplication::processEvents();
        const QList<TfmZEGruppeB*> listen = host->findChildren<TfmZEGruppeB*>();
        ASSERT_EQ(listen.size(), 1);
        TfmZEGruppeB* l = listen.front();
        taste(l->lvData, Qt::Key_Insert);
        auto* d = qobject_cast<TfmZEGruppeD*>(l->detailForm());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nbMerkmale->isVisible(), mitMerkmal);
        if (mitMerkmal) {
            ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [](TFormBase* m) {
                auto* md = static_cast<TfmMerkmalD*>(m);
                EXPECT_NE(md->sbMerkmale()->findChild<QWidget*>(QStringLiteral("edMerkmal_Kostenart")), nullptr);
                md->nbAbbrechen->click();
            });
            d->nbMerkmale->click();
            EXPECT_EQ(ui.services.Pending(), 0);
        }
        d->nbCancel->click();
        QApplication::processEvents();
        delete l;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BankautomatikSachkonto, TheEditorAppliesABookingTemplatePickedFromTheHouseBanksTemplates)
{
    const int32_t miete = sachkontoMit("4400", [](TBaseSachkonto&) { });
    const auto vorlage = [&](const char* code, const char* name, const char* typ, const char* betrag, bool vip) {
        return vorlageAnlegen(code, name, typ, betrag, vip, miete);
    };
    const int32_t mieteID = vorlage("00000001", "Miete Büro", "X", "8.85", false);
    vorlage("00000002", "Spende Verein", "V", "5", true);
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    imEditor(0, [&](TfmZahlungseingangEditor* e) {
        const auto alt = [e](Qt::Key k) { BankautomatikSachkonto::alt(e, k); };
        const size_t vorher = e->itm->OPHeaderList.size();
        // VIP lists the VIP templates only; its amount must match, and No to the question keeps the turnover.
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageB"), [&](TFormBase* l) {
            auto* v = static_cast<TfmZahlungseingangVorlageB*>(l);
            aktivieren(l);
            ASSERT_EQ(v->lvData->topLevelItemCount(), 1);
            EXPECT_EQ(v->lvData->topLevelItem(0)->text(2).trimmed(), QStringLiteral("Spende Verein"));
            EXPECT_EQ(v->lvData->topLevelItem(0)->text(6).trimmed(), QStringLiteral("FIX"));
            v->lvData->setCurrentItem(v->lvData->topLevelItem(0));
            ui.services.ExpectMessage(QStringLiteral("Der Betrag der Vorlage %1 stimmt nicht mit dem Betrag Zahlung %2 überrein!\r\nTrotzdem diese Vorlage verwenden?")
                                          .arg(zahl("5"), zahl("8.85")),
                                      kNein);
            QTest::keyClick(v->lvData, Qt::Key_Return, Qt::AltModifier);
        });
        alt(Qt::Key_I);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(e->itm->OPHeaderList.size(), vorher);
        // "&Vorlage": every template of the bank, narrowed by the quick filter, picked with Alt+Enter.
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageB"), [&](TFormBase* l) {
            auto* v = static_cast<TfmZahlungseingangVorlageB*>(l);
            aktivieren(l);
            EXPECT_EQ(l->windowTitle(), QStringLiteral("Bankautomatik Vorlagen"));
            ASSERT_EQ(v->lvData->topLevelItemCount(), 2);
            EXPECT_EQ(v->edHausbank->text(), QStringLiteral("1"));
            QStringList z;
            for (int s = 0; s < 8; ++s)
                z << v->lvData->topLevelItem(0)->text(s).trimmed();
            EXPECT_EQ(z, (QStringList {QString(), QStringLiteral("1"), QStringLiteral("Miete Büro"), QString(), QStringLiteral("E"),
                                       BetragString(C("8.85")), QString(), QString()}));
            EXPECT_FALSE(v->nbQuickFilter->isEnabled());
            v->edQuickFilter->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(v->edQuickFilter, QStringLiteral("ro"));
            EXPECT_EQ(v->nbQuickFilter->text(), QStringLiteral("Filtern"));
            QTest::keyClick(v->edQuickFilter, Qt::Key_Tab);
            ASSERT_EQ(v->lvData->topLevelItemCount(), 1);
            EXPECT_EQ(v->nbQuickFilter->text(), QStringLiteral("Alle"));
            v->lvData->setFocus(Qt::OtherFocusReason);
            v->lvData->setCurrentItem(v->lvData->topLevelItem(0));
            // Enter shows the template beside the statement line being assigned.
            ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageD"), [&](TFormBase* t) {
                auto* td = static_cast<TfmZahlungseingangVorlageD*>(t);
                aktivieren(t);
                EXPECT_TRUE(td->pnInfo->isVisible());
                EXPECT_EQ(td->edInfoBetrag->text(), BetragString(C("8.85")));
                EXPECT_EQ(td->edBezeichnung->text(), QStringLiteral("Miete Büro"));
                EXPECT_EQ(td->edKriterium[0]->text(), QStringLiteral("MIETE"));
                QTest::keyClick(td->edBezeichnung, Qt::Key_Escape);
            });
            QTest::keyClick(v->lvData, Qt::Key_Return);
            aktivieren(v);
            v->lvData->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(v->lvData, Qt::Key_Return, Qt::AltModifier);
        });
        alt(Qt::Key_V);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(e->itm->OPHeaderList.size(), 1u);
        EXPECT_EQ(e->itm->OPHeaderList[0]->Konto_ID, miete);
        EXPECT_EQ(e->itm->OPHeaderList[0]->Betrag, C("8.85"));
        EXPECT_EQ(e->itm->OrigVorlage_ID, mieteID);
        ASSERT_EQ(e->vtOPListe->topLevelItemCount(), 1);
        EXPECT_EQ(e->vtOPListe->topLevelItem(0)->text(0), QStringLiteral("Sachkto:"));
        QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
    });
    EXPECT_EQ(b->mgr().ResultList().GetItem(0)->Status, fusUserOK);
}

TEST_F(BankautomatikFenster, TheTemplateListOfTheMenuWantsAHouseBankAndOpensOnce)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miStammdatenSachkontenBankautomatikVorlagen"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    befehl(nullptr);
    QApplication::processEvents();
    const QList<TfmZahlungseingangVorlageB*> listen = host->findChildren<TfmZahlungseingangVorlageB*>();
    ASSERT_EQ(listen.size(), 1);
    EXPECT_EQ(listen.front()->lvData->topLevelItemCount(), 0);
    delete listen.front();
    // Without a house bank the command says what is missing first.
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    hb.GetPB()->Remove();
    ui.services.ExpectMessage(QStringLiteral("Sie müssen zuerst eine Hausbank anlegen."), 1);
    TApplication::Instance().Guard(host, [&] { befehl(nullptr); });
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(host->findChildren<TfmZahlungseingangVorlageB*>().isEmpty());
}

TEST_F(BankautomatikSachkonto, ANewTemplateGetsTheNextCodeItsAmountRuleAndItsLinesFromTheGLDialogInTemplateMode)
{
    const int32_t miete = sachkontoMit("4400", [](TBaseSachkonto&) { });
    qktest::MandantTestDb::Insert<TBaseZEGruppe>([](TBaseZEGruppe& g) {
        g.SCode(QStringLiteral("MIETE"));
        g.SBezeichnung(QStringLiteral("Mieten"));
    });
    TfmZahlungseingangVorlageB* l = vorlagenListe();
    ASSERT_NE(l, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangVorlageD*>(f);
        aktivieren(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Bankautomatik Vorlage"));
        EXPECT_FALSE(d->pnInfo->isVisible()) << "no statement line outside select mode";
        EXPECT_EQ(d->edHausbank->text(), QStringLiteral("1"));
        EXPECT_EQ(d->edCode->GetAsCurrency(), C("1"));
        // A new template takes payments both ways: no direction to choose.
        EXPECT_TRUE(d->cbEinAus->isChecked());
        EXPECT_FALSE(d->rbEingang->isEnabled());
        EXPECT_FALSE(d->edToleranz->isEnabled());
        d->cbBetragMussStimmen->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->cbBetragMussStimmen, Qt::Key_Space);
        EXPECT_FALSE(d->cbEinAus->isChecked());
        EXPECT_FALSE(d->cbEinAus->isEnabled());
        EXPECT_TRUE(d->edToleranz->isEnabled());
        EXPECT_TRUE(d->rbAusgang->isEnabled());
        tippen(d->edBezeichnung, QStringLiteral("Miete Lager"));
        tippen(d->edBetrag, zahl("120"));
        tippen(d->edKriterium[0], QStringLiteral("MIETE"));
        // F4 in the group field picks from the template groups.
        ui.services.ExpectModal(QStringLiteral("fmZEGruppeB"), [](TFormBase* g) {
            auto* gl = static_cast<TfmZEGruppeB*>(g);
            aktivieren(g);
            ASSERT_EQ(gl->lvData->topLevelItemCount(), 1);
            gl->lvData->setCurrentItem(gl->lvData->topLevelItem(0));
            QTest::keyClick(gl->lvData, Qt::Key_Return);
        });
        d->edGruppe->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->edGruppe, Qt::Key_F4);
        aktivieren(f);
        EXPECT_EQ(d->edGruppe->text(), QStringLiteral("MIETE"));
        d->rbAusgang->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->rbAusgang, Qt::Key_Space);
        // Without lines it asks; No keeps the detail open.
        ui.services.ExpectMessage(QStringLiteral("Es sind keine Buchungen definiert worden!"), kNein);
        QTest::keyClick(d->edBezeichnung, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone);
        // "Buchung bearbeiten" stores the template and opens its lines in template mode.
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [&](TFormBase* s) {
            auto* g = static_cast<TfmZahlungseingangSachkonto*>(s);
            aktivieren(s);
            EXPECT_TRUE(g->VorlageModus);
            EXPECT_EQ(g->lbGesamt->text(), zahl("-120"));
            EXPECT_FALSE(g->Zeile(1).cbFix->isVisible()) << "the amount must match: no fixed lines";
            QTest::keyClicks(g->Zeile(1).edSachkonto, QStringLiteral("4400"));
            QTest::keyClick(g->Zeile(1).edSachkonto, Qt::Key_Tab);
            EXPECT_EQ(wert(g->Zeile(1).edBetrag), C("-120"));
            // A template may be stored with a remainder after a question; No keeps the dialog.
            tippen(g->Zeile(1).edBetrag, zahl("-100"));
            ui.services.ExpectMessage(QStringLiteral("Restbetrag ist nicht 0,00!\r\n\r\nTrotzdem speichern?"), kNein);
            QTest::keyClick(g->Zeile(1).edBetrag, Qt::Key_F12);
            EXPECT_EQ(g->ModalResult(), mrNone);
            tippen(g->Zeile(1).edBetrag, zahl("-120"));
            // The text proposal of a template line: its search texts without the empty lines.
            ui.services.ExpectModal(QStringLiteral("fmZESachkontoBuchungstext"), [](TFormBase* t) {
                auto* td = static_cast<TfmZESachkontoBuchungstext*>(t);
                aktivieren(t);
                EXPECT_EQ(td->Vorschlag, QStringLiteral("MIETE"));
                QTest::keyClick(td->edBuchungstext, Qt::Key_Escape);
            });
            QTest::keyClick(g->Zeile(1).edBetrag, Qt::Key_T, Qt::AltModifier);
            aktivieren(g);
            // Templates choose no open items.
            TKonto kunde;
            ASSERT_TRUE(OPLiesID(kunde, kundeKto));
            tippen(g->Zeile(2).edSachkonto, kunde.LKtonr().trimmed());
            QTest::keyClick(g->Zeile(2).edSachkonto, Qt::Key_Tab);
            ui.services.ExpectMessage(QStringLiteral("Für Vorlagen können keine OP ausgewählt werden!"), 1);
            g->Zeile(2).edSachkonto->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(g->Zeile(2).edSachkonto, Qt::Key_O, Qt::AltModifier);
            EXPECT_EQ(ui.services.Pending(), 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        d->nbBuchungBearbeiten->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->nbBuchungBearbeiten, Qt::Key_Space);
        aktivieren(f);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_NE(d->VorlageID(), 0);
        QTest::keyClick(d->edBezeichnung, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    l->lvData->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(l->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(l->lvData->topLevelItemCount(), 1);
    QStringList z;
    for (int s = 0; s < 8; ++s)
        z << l->lvData->topLevelItem(0)->text(s).trimmed();
    EXPECT_EQ(z, (QStringList {QStringLiteral("MIETE"), QStringLiteral("1"), QStringLiteral("Miete Lager"), QString(), QStringLiteral("A"),
                               BetragString(C("120")), QStringLiteral("FIX"), QString()}));
    TZahlungseingang rec;
    TBaseZahlungseingang v;
    v.GetPB()->SetStatusFilter({4, 9});
    int32_t id = 0;
    for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next())
        if (v.fIstVorlage)
            id = v.fID;
    ASSERT_TRUE(OPLiesID(rec, id));
    EXPECT_EQ(rec.LBelegnummer(), QStringLiteral("00000001"));
    EXPECT_EQ(rec.LUmsatzType(), QStringLiteral("V"));
    EXPECT_EQ(Currency(rec.fBetrag), C("-120"));
    EXPECT_EQ(rec.LVerwendungszweck(), QStringLiteral("MIETE\r\n\r\n\r\n"));
    // The line of the account is stored; the customer's line without amount is dropped.
    const auto zeilen = vorlageZeilen(id);
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].first, miete);
    EXPECT_EQ(zeilen[0].second, C("-120"));
    // The next template of the bank proposes code 2; code 1 again is refused.
    bool zweiteGeoeffnet = false;
    aktivieren(l);
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangVorlageD*>(f);
        aktivieren(f);
        EXPECT_EQ(d->edCode->GetAsCurrency(), C("2"));
        zweiteGeoeffnet = true;
        tippen(d->edCode, QStringLiteral("1"));
        tippen(d->edBetrag, zahl("5"));
        ui.services.ExpectMessage(QStringLiteral("Bankautomatik Vorlage mit Code 1 existiert bereits!"), 1);
        QTest::keyClick(d->edBetrag, Qt::Key_F12);
        EXPECT_EQ(QApplication::focusWidget(), d->edCode);
        QTest::keyClick(d->edCode, Qt::Key_Escape);
    });
    l->lvData->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(l->lvData, Qt::Key_Insert);
    EXPECT_TRUE(zweiteGeoeffnet);
    EXPECT_EQ(ui.services.Pending(), 0);
    delete l;
}

TEST_F(BankautomatikSachkonto, ATemplateShowsItsArchiveDocumentsInItsDetailAndItsList)
{
    const int32_t miete = sachkontoMit("4400", [](TBaseSachkonto&) { });
    const int32_t id = vorlageAnlegen("00000001", "Miete Büro", "X", "-300", false, miete);
    for (const char* uid : {"dok1", "dok2"}) {
        TBelegArchivRelation r;
        r.Init();
        r.STabelle_Name(QStringLiteral("Zahlungseingang"));
        r.fRow_ID = id;
        r.SExterneUID(QString::fromLatin1(uid));
        r.GetPB()->Insert();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    const bool vorher = glbBelegArchivAktiv;
    glbBelegArchivAktiv = true;
    const auto zurueck = qScopeGuard([vorher] { glbBelegArchivAktiv = vorher; });
    // The archive server keeps documents of master data.
    qktest::StammdatenArchiv plugin;
    TfmZahlungseingangVorlageB* l = vorlagenListe();
    ASSERT_NE(l, nullptr);
    // The list offers the template's documents.
    auto* anzeige = l->findChild<QAction*>(QStringLiteral("miBeleganzeige"));
    ASSERT_NE(anzeige, nullptr);
    EXPECT_EQ(anzeige->text(), QStringLiteral("Belegarchiv..."));
    // The stored template's detail counts them on its archive button.
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangVorlageD*>(f);
        aktivieren(f);
        ASSERT_NE(d->nbBelegarchiv, nullptr);
        EXPECT_TRUE(d->nbBelegarchiv->isVisible());
        EXPECT_EQ(d->nbBelegarchiv->text(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    l->lvData->setFocus(Qt::OtherFocusReason);
    l->lvData->setCurrentItem(l->lvData->topLevelItem(0));
    QTest::keyClick(l->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    // A new template has none before it is stored.
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangVorlageD*>(f);
        aktivieren(f);
        EXPECT_FALSE(d->nbBelegarchiv->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    taste(l->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    delete l;
}

TEST_F(BankautomatikSachkonto, ACopiedTemplateGetsTheNextCodeAndCopiesOfItsModelsLines)
{
    const int32_t miete = sachkontoMit("4400", [](TBaseSachkonto&) { });
    const int32_t modell = vorlageAnlegen("00000001", "Miete Büro", "X", "-300", false, miete);
    TfmZahlungseingangVorlageB* l = vorlagenListe();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->lvData->topLevelItemCount(), 1);
    int32_t kopie = 0;
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangVorlageD*>(f);
        aktivieren(f);
        EXPECT_EQ(d->edCode->GetAsCurrency(), C("2"));
        EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Miete Büro"));
        EXPECT_TRUE(d->rbAusgang->isChecked());
        tippen(d->edBezeichnung, QStringLiteral("Miete Garage"));
        // The model's lines count: no question for a template without lines.
        QTest::keyClick(d->edBezeichnung, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
        kopie = d->VorlageID();
    });
    l->lvData->setFocus(Qt::OtherFocusReason);
    l->lvData->setCurrentItem(l->lvData->topLevelItem(0));
    QTest::keyClick(l->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_NE(kopie, 0);
    EXPECT_EQ(l->lvData->topLevelItemCount(), 2);
    const std::vector<std::pair<int32_t, Currency>> erwartet {{miete, C("-300")}};
    EXPECT_EQ(vorlageZeilen(kopie), erwartet);
    EXPECT_EQ(vorlageZeilen(modell), erwartet) << "the model keeps its lines";
    delete l;
}

TEST_F(BankautomatikSachkonto, ATemplateWithThirtyLinesShowsThirtyRowsAndMoreRowsStopAtTwoHundred)
{
    const int32_t miete = sachkontoMit("4400", [](TBaseSachkonto&) { });
    const int32_t id = vorlageAnlegen("00000001", "Verteilung", "W", "1", false, miete);
    for (int i = 1; i < 30; ++i)
        qktest::MandantTestDb::Insert<TZahlungseingangOP>([&](TZahlungseingangOP& z) {
            z.fZahlungseingang_ID = id;
            z.fSortierung = i;
            z.fKonto_ID = miete;
            z.fWaehrung_1_ID = eur;
            z.SWaehrung_Auto_Nr(aeNicht);
            z.fBetrag = z.fBetrag_Euro = z.fBetrag_Fremd = C("1");
        });
    TfmZahlungseingangVorlageB* l = vorlagenListe();
    ASSERT_NE(l, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungseingangVorlageD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangVorlageD*>(f);
        aktivieren(f);
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [&](TFormBase* s) {
            auto* g = static_cast<TfmZahlungseingangSachkonto*>(s);
            aktivieren(s);
            EXPECT_EQ(g->CurrAnzZeilen(), 30);
            EXPECT_EQ(g->Zeile(30).edSachkonto->text(), QStringLiteral("4400"));
            EXPECT_EQ(g->lbAnzahl->text(), QStringLiteral("30"));
            for (int i = 0; i < 17; ++i)
                g->nbZusaetzlicheZeilen->click();
            EXPECT_EQ(g->CurrAnzZeilen(), 200);
            g->nbZusaetzlicheZeilen->click();
            EXPECT_EQ(g->CurrAnzZeilen(), 200);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        d->nbBuchungBearbeiten->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->nbBuchungBearbeiten, Qt::Key_Space);
        aktivieren(f);
        QTest::keyClick(d->edBezeichnung, Qt::Key_Escape);
    });
    l->lvData->setFocus(Qt::OtherFocusReason);
    l->lvData->setCurrentItem(l->lvData->topLevelItem(0));
    QTest::keyClick(l->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(vorlageZeilen(id).size(), 30u) << "Esc in the G/L dialog stores nothing";
    delete l;
}

TEST_F(BankautomatikSachkonto, WithoutAnOpenItemOnlyAnAccountKeepingOpenItemsIsAskedForOnOK)
{
    // A second customer with nothing open: the editor finds no open item for it.
    const int32_t zweiter = kundeMitBereich("20002");
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    for (const bool mitOP : {false, true}) {
        SCOPED_TRACE(mitOP ? "keeps open items" : "keeps no open items");
        bereichAendern(zweiter, [mitOP](TBaseBereich& r) { r.fOP_Aktiv = mitOP; });
        imEditor(0, [&](TfmZahlungseingangEditor* e) {
            tippen(e->edKonto, QStringLiteral("20002"));
            QTest::keyClick(e->edKonto, Qt::Key_Tab);
            EXPECT_EQ(e->itm->Konto_ID, zweiter);
            EXPECT_EQ(e->vtOPListe->topLevelItemCount(), 0);
            if (mitOP)
                ui.services.ExpectMessage(QStringLiteral("Kein OP ausgewählt!"), 6);
            QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
        });
        TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
        EXPECT_EQ(u->Konto_ID, zweiter);
        EXPECT_EQ(u->Status, mitOP ? fusUserNotOK : fusUserOK);
    }
}

TEST_F(BankautomatikSachkonto, TheOpenItemsHintIsTheTextOfTheLineThatCreatedItWithItsCounterAccounts)
{
    anfangsbestand("18.15");
    const int32_t rechnungID = rechnung(kundeKto, "000000001", "8.85");
    rechnung(lieferantKto, "000000002", "7");
    // The invoice's journal line with a text of its own.
    TOPHeader o;
    ASSERT_TRUE(lies(o, rechnungID));
    ASSERT_NE(o.LEntstehung(), nullptr);
    TBaseKontoBewegung kb;
    ASSERT_TRUE(OPLiesID(kb, o.LEntstehung()->fKontoBew_ID));
    TBaseJournalZeile jz;
    ASSERT_TRUE(OPLiesID(jz, kb.fJouZeile_ID));
    jz.SBuchungstext(QStringLiteral("Rechnung Mai"));
    gebucht([&] { jz.GetPB()->Update(); });
    const QString gegenKonten = o.GetGegenKtoListeAsText();
    auszugAblegen();
    b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    const bool vorher = MandantDivEinstellung2->LTeilzahlungenBeiOPSplit();
    for (const bool teilzahlungen : {false, true}) {
        SCOPED_TRACE(teilzahlungen ? "with partial payments" : "without");
        MandantDivEinstellung2->STeilzahlungenBeiOPSplit(teilzahlungen);
        imEditor(0, [&](TfmZahlungseingangEditor* e) {
            ASSERT_EQ(e->vtOPListe->topLevelItemCount(), 1);
            const QString erwartet = teilzahlungen ? QStringLiteral("Rechnung Mai\r\n") + gegenKonten : QStringLiteral("Rechnung Mai");
            for (int s : {0, 1})
                EXPECT_EQ(e->vtOPListe->topLevelItem(0)->toolTip(s), erwartet);
            EXPECT_TRUE(e->vtOPListe->topLevelItem(0)->toolTip(2).isEmpty());
            // The open amount without a currency: the item is in the turnover's currency.
            EXPECT_EQ(e->vtOPListe->topLevelItem(0)->text(2), BetragString(C("8.85")));
            QTest::keyClick(e->edBuchungstext, Qt::Key_Escape);
        });
    }
    MandantDivEinstellung2->STeilzahlungenBeiOPSplit(vorher);
}

TEST_F(BankautomatikSachkonto, AnOpenItemOfALinesOwnAccountTakenByAnotherTurnoverIsAskedForOrRefused)
{
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    // The first turnover settles the customer's invoice completely.
    const TFibuUmsatz* erster = b->mgr().ResultList().GetItem(0);
    ASSERT_EQ(erster->OPHeaderList.size(), 1u);
    ASSERT_TRUE(erster->OPHeaderList[0]->OPHeader);
    const QString frage = QStringLiteral("Der auszugleichende OP 000000001 zu dem Kunden 20001 existiert bereits");
    const QString fehler = QStringLiteral("Der neu anzulegende OP 000000001 zu dem Kunden 20001 existiert bereits");
    struct Fall {
        bool neu;
        int antwort;
        bool geschlossen;
    };
    // A new open item is refused; an existing one is asked for, and Yes keeps the line.
    for (const Fall f : {Fall {true, 1, false}, Fall {false, kNein, false}, Fall {false, 6, true}}) {
        SCOPED_TRACE(std::to_string(f.neu) + " " + std::to_string(f.antwort));
        imEditor(1, [&](TfmZahlungseingangEditor* e) {
            // A line on the customer's account that pays the same invoice as a G/L line of its own.
            TFibuUmsatzOPH& zuordnung = e->itm->NeueZeile();
            zuordnung.Konto_ID = kundeKto;
            zuordnung.SachkontoOP.push_back(std::make_unique<TFibuUmsatzOPH>(e->itm, &zuordnung));
            TFibuUmsatzOPH& zeile = *zuordnung.SachkontoOP.back();
            zeile.SOPHeader(erster->OPHeaderList[0]->OPHeader.get());
            zeile.Betrag = C("8.85");
            zeile.NeuerOP = f.neu;
            ui.services.ExpectMessage(f.neu ? fehler : frage, f.antwort);
            QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
            EXPECT_EQ(e->ModalResult() == mrOk, f.geschlossen);
            if (!f.geschlossen)
                QTest::keyClick(e->edBuchungstext, Qt::Key_Escape);
        });
        EXPECT_EQ(b->mgr().ResultList().GetItem(1)->OPHeaderList.size(), f.geschlossen ? 2u : 1u);
    }
}

TEST_F(BankautomatikSachkonto, AForeignCurrencyCustomersOpenItemsAreBookedThroughTheFeeAndThePersonalAccount)
{
    // A currency the client has not used yet.
    const int32_t usd = waehrung("XUS", false, 1.1);
    const int32_t fremd = kundeMitBereich("20003");
    TBaseKunde kd;
    kundeVon(fremd, kd);
    kd.fWaehrung_1_ID = usd;
    gebucht([&] { kd.GetPB()->Update(); });
    op(fremd, "U1", datum(2014, 12, 1), [usd](TOPHeader& o) { o.fWaehrung_ID = usd; });
    const int32_t spesenSach = sachkonto("7790", saAufwand);
    const int32_t spesen = kontoVon(spesenSach);
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    int32_t bereichCode = 0;
    for (const bool mitSpesen : {true, false}) {
        SCOPED_TRACE(mitSpesen ? "with fee account" : "without");
        const int32_t bereich = bereichAendern(fremd, [&](TBaseBereich& r) {
            r.fSpesenkonto_ID = mitSpesen ? spesenSach : 0;
            bereichCode = r.fCode;
        });
        ASSERT_NE(bereich, 0);
        imEditor(0, [&](TfmZahlungseingangEditor* e) {
            tippen(e->edKonto, QStringLiteral("20003"));
            QTest::keyClick(e->edKonto, Qt::Key_Tab);
            ASSERT_EQ(e->itm->Konto_ID, fremd);
            // The missing fee account is named before the lines open.
            if (!mitSpesen)
                ui.services.ExpectMessage(
                    QStringLiteral("Für Fremdwährungsbuchungen das Spesenkonto im Bereich %1 befüllen!").arg(bereichCode), 1);
            // The open-item selection leads to the G/L lines instead of the clearing dialog.
            std::vector<int32_t> konten;
            ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [&](TFormBase* s) {
                auto* d = static_cast<TfmZahlungseingangSachkonto*>(s);
                // The dialog's empty rows aside.
                for (const auto& z : d->itm->OPHeaderList) {
                    if (z->Konto_ID == 0)
                        continue;
                    konten.push_back(z->Konto_ID);
                    EXPECT_FALSE(z->OPHeader);
                    EXPECT_EQ(z->Betrag, Currency());
                }
                EXPECT_EQ(d->itm->Konto_ID, 0);
                aktivieren(s);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            alt(e, Qt::Key_P);
            const std::vector<int32_t> erwartet = mitSpesen ? std::vector<int32_t> {spesen, fremd} : std::vector<int32_t> {fremd};
            EXPECT_EQ(konten, erwartet);
            // Esc in the G/L lines keeps the turnover as it was.
            EXPECT_EQ(e->itm->Konto_ID, fremd);
            QTest::keyClick(e->edBuchungstext, Qt::Key_Escape);
        });
    }
}

// The foreign-amount window reads and writes with the program's number formats, whatever the
// system's: with German formats under an English system the proposal, a typed rate and a typed
// "11,00" are the amounts they say, and the items are paid with 11 dollars, not 1,100.
TEST_F(BankautomatikSachkonto, TheForeignAmountWindowKeepsToTheProgramsFormatsUnderAnotherSystemLocale)
{
    const vt::NumberFormatsScope formate;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetFormatSettings(vt::NumberFormatsScope::German());
    const QString dollarNr = dollarKontoMitDreiRechnungen().ktonr;
    ASSERT_EQ(zahl("1234.5"), QStringLiteral("1.234,50"));

    imDialog([&](TFormBase* f) {
        dollarZeileMitElfDollar(static_cast<TfmZahlungseingangSachkonto*>(f), dollarNr, [](TfmOPAusgleich4FW* fw) {
            EXPECT_EQ(fw->edInland->text(), QStringLiteral("8,85"));
            EXPECT_EQ(fw->edFremd->text(), QStringLiteral("11,06")) << "the day's rate proposed";
            EXPECT_EQ(fw->edKurs->text(), QStringLiteral("0,800181"));
            // a rate typed as the program writes it gives the dollars for the euros
            tippen(fw->edKurs, QStringLiteral("0,75"));
            EXPECT_EQ(fw->edFremd->text(), QStringLiteral("11,80"));
            tippen(fw->edFremd, QStringLiteral("11,00"));
            EXPECT_EQ(fw->edKurs->text(), QStringLiteral("0,804545"));
            QTest::keyClick(fw->edFremd, Qt::Key_F12);
            EXPECT_EQ(fw->ModalResult(), mrOk);
        });
    }, true);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST_F(BankautomatikSachkonto, ALinesDollarItemsArePaidInDollarsAndPostedWithTheStatementsEuroAmountToTheCent)
{
    // A clearing account kept in dollars, with three open dollar invoices.
    const TDollarKonto dollar = dollarKontoMitDreiRechnungen();
    const int32_t dollarKto = dollar.konto, f1 = dollar.f1, f2 = dollar.f2, f3 = dollar.f3;
    const QString dollarNr = dollar.ktonr;

    // The customer's 8.85 EUR pays the three invoices with 11.00 USD: each third of the dollars
    // rounds to 2.41 EUR, 4.02 EUR, which alone would add up to 8.84.
    editorNachher = [&](TfmZahlungseingangEditor* e) {
        ASSERT_EQ(e->vtOPListe->topLevelItemCount(), 1);
        EXPECT_EQ(e->vtOPListe->topLevelItem(0)->text(1), dollarNr);
        EXPECT_EQ(e->vtOPListe->topLevelItem(0)->text(3), zahl("8.85") + QStringLiteral(" = ") + zahl("11") + QStringLiteral(" USD"));
    };
    imDialog(
        [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
            // Enter in the amount: the dollars the bank paid for the euro amount, then the items.
            dollarZeileMitElfDollar(
                d, dollarNr,
                [](TfmOPAusgleich4FW* fw) {
                    EXPECT_EQ(fw->edInland->text(), zahl("8.85"));
                    EXPECT_EQ(fw->edFremd->text(), zahl("11.06")) << "the day's rate proposed";
                    EXPECT_EQ(fw->lbWaehrung->text().trimmed(), QStringLiteral("USD"));
                    EXPECT_EQ(QApplication::focusWidget(), fw->edFremd);
                    fw->edFremd->selectAll();
                    QTest::keyClicks(fw->edFremd, zahl("11"));
                    QTest::keyClick(fw->edFremd, Qt::Key_F12);
                },
                [&](const TFibuUmsatzOPH& l) {
                    EXPECT_TRUE(l.Ist_SachkontoOP_mit_FW());
                    // Every sub-line pays its item in dollars, with its share of the euro amount.
                    std::vector<std::pair<Currency, Currency>> teile;
                    for (const auto& sub : l.SachkontoOP) {
                        const TbetragRec r = sub->Betrag_Rec();
                        ASSERT_NE(r.LWaehrungPrimaer(), nullptr);
                        EXPECT_EQ(r.LWaehrungPrimaer()->ID, usd);
                        teile.emplace_back(r.LBetragPrimaer(), r.LBetragInland());
                    }
                    EXPECT_EQ(teile[0].first, C("3"));
                    EXPECT_EQ(teile[1].first, C("3"));
                    EXPECT_EQ(teile[2].first, C("5"));
                    EXPECT_EQ(teile[0].second + teile[1].second + teile[2].second, C("8.85"));
                    EXPECT_EQ(l.Summe_SachkontoOP(), C("8.85")) << "the sum in the line's currency";
                    EXPECT_FALSE(d->Zeile(1).nbOP->styleSheet().contains(QStringLiteral("red"))) << "the items cover the line";
                });
        },
        true);
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    EXPECT_EQ(u->Status, fusUserOK);
    EXPECT_EQ(u->Validate(false), QString());

    // Stored and read back, the sub-lines keep their dollars and euro parts.
    b->mgr().SaveToDB(false);
    {
        TZahlungseingang rec;
        ASSERT_TRUE(OPLiesID(rec, u->DB_ID));
        TFibuUmsatz wieder(&b->mgr());
        wieder.RefreshFromRec(rec);
        ASSERT_EQ(wieder.OPHeaderList.size(), 1u);
        const TFibuUmsatzOPH& l = *wieder.OPHeaderList[0];
        ASSERT_EQ(l.SachkontoOP.size(), 3u);
        EXPECT_TRUE(l.Ist_SachkontoOP_mit_FW());
        EXPECT_EQ(l.Summe_SachkontoOP_FW_Rec().LBetragPrimaer(), C("11"));
        EXPECT_EQ(l.Summe_SachkontoOP_FW_Rec().LBetragInland(), C("8.85"));
        EXPECT_EQ(wieder.Validate(false), QString());
    }

    // F12 posts the statement: the bank receives 8.85 EUR, the dollar account is credited 11.00
    // USD worth 8.85 EUR, and the three invoices are paid in dollars.
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(gespeicherte(), 0);
    for (int32_t id : {f1, f2, f3}) {
        EXPECT_TRUE(bezahlt(id)) << id;
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        EXPECT_EQ(o.LSummeOffen()->LBetragPrimaer(), Currency()) << id;
        EXPECT_EQ(o.LSummeOffen()->LBetragInland(), Currency()) << id;
    }
    const QStringList belege = bankautomatikBelege();
    // The payment line: the bank debited the statement's euros, the dollar account credited
    // the dollars with the same euros.
    EXPECT_EQ(habenInDollar(dollarKto), C("11"));
    // The invoices' 8.80 EUR were paid with 8.85 EUR: the last item's 0.05 EUR go to the
    // difference account in the same voucher, and the dollar account is cleared in both currencies.
    EXPECT_TRUE(belege.contains(QStringLiteral("2810 S 8.85, 3690 H 8.85 / 3690 S 0.05, 7960 H 0.05")))
        << belege.join(QStringLiteral(" | ")).toStdString();
    TKonto nachher;
    ASSERT_TRUE(OPLiesID(nachher, dollarKto));
    EXPECT_EQ(nachher.LLetzter_Saldo(), Currency());
    EXPECT_EQ(bankSaldo(), C("18.15") + C("8.85") - C("7"));
}

// After the posting: each item paid in both currencies, the voucher among the statement
// automation's, the account at zero.
void bezahltUndGebucht(const std::vector<int32_t>& ops, int32_t konto, const QString& beleg, const QStringList& belege)
{
    for (int32_t id : ops) {
        TOPHeader o;
        ASSERT_TRUE(OPLiesID(o, id));
        EXPECT_TRUE(o.fBezahlt) << id;
        EXPECT_EQ(o.LSummeOffen()->LBetragPrimaer(), Currency()) << id;
        EXPECT_EQ(o.LSummeOffen()->LBetragInland(), Currency()) << id;
    }
    EXPECT_TRUE(belege.contains(beleg)) << belege.join(QStringLiteral(" | ")).toStdString();
    TKonto nachher;
    ASSERT_TRUE(OPLiesID(nachher, konto));
    EXPECT_EQ(nachher.LLetzter_Saldo(), Currency());
}

// The dollar invoices a line pays, posted with the statement's 8.85 EUR: the bank debited the
// euros, the dollar account credited them and cleared.
void dollarRechnungenGebucht(const std::vector<int32_t>& ops, int32_t dollarKto, const QStringList& belege)
{
    bezahltUndGebucht(ops, dollarKto, QStringLiteral("2810 S 8.85, 3690 H 8.85 / 3690 S 0.05, 7960 H 0.05"), belege);
}

TEST_F(BankautomatikSachkonto, ABookingTemplateOnADollarAccountPaysTheDollarItemsItFindsWithTheStatementsEuroAmount)
{
    // The template books the customer's receipt to the dollar clearing account (1.25 to the
    // euro); the items there add up to the 11.06 USD the day's rate makes of 8.85 EUR.
    const int32_t dollarKto = dollarKontoMitOP("3690");
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
    const int32_t f1 = dollarRechnung(dollarKto, "F1", "3", "2.40");
    const int32_t f2 = dollarRechnung(dollarKto, "F2", "3", "2.40");
    const int32_t f3 = dollarRechnung(dollarKto, "F3", "5.06", "4");
    const int32_t id = vorlage("U", "8.85", "10", QStringLiteral("Transaction Description 1"), QStringLiteral("%TEXT1%"), {{dollarKto, "8.85"}});
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->OrigVorlage_ID, id);
    EXPECT_EQ(u->Status, fusUserOK) << u->StatusAlsText().toStdString() << " " << u->Validate(false).toStdString();
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    const TFibuUmsatzOPH& l = *u->OPHeaderList[0];
    ASSERT_EQ(l.SachkontoOP.size(), 3u);
    EXPECT_TRUE(l.Ist_SachkontoOP_mit_FW());
    // Each item found pays its dollars with its share of the euro amount; the last takes the rest.
    std::map<int32_t, std::pair<Currency, Currency>> teile;
    for (const auto& sub : l.SachkontoOP) {
        ASSERT_TRUE(sub->OPHeader);
        EXPECT_TRUE(sub->HatEigeneWaehrung());
        const TbetragRec r = sub->Betrag_Rec();
        ASSERT_NE(r.LWaehrungPrimaer(), nullptr);
        EXPECT_EQ(r.LWaehrungPrimaer()->ID, usd);
        teile[int32_t(sub->OPHeader->fID)] = {r.LBetragPrimaer(), r.LBetragInland()};
    }
    EXPECT_EQ(teile[f1], std::make_pair(C("3"), C("2.40")));
    EXPECT_EQ(teile[f2], std::make_pair(C("3"), C("2.40")));
    EXPECT_EQ(teile[f3], std::make_pair(C("5.06"), C("4.05")));
    EXPECT_EQ(l.Summe_SachkontoOP_FW_Rec().LBetragPrimaer(), C("11.06"));
    EXPECT_EQ(l.Summe_SachkontoOP(), C("8.85"));

    // Stored and read back, the parts stay; F12 posts the statement.
    b->mgr().SaveToDB(false);
    {
        TZahlungseingang rec;
        ASSERT_TRUE(OPLiesID(rec, u->DB_ID));
        TFibuUmsatz wieder(&b->mgr());
        wieder.RefreshFromRec(rec);
        ASSERT_EQ(wieder.OPHeaderList.size(), 1u);
        EXPECT_EQ(wieder.OPHeaderList[0]->Summe_SachkontoOP_FW_Rec().LBetragInland(), C("8.85"));
    }
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(gespeicherte(), 1) << "only the template stays";
    dollarRechnungenGebucht({f1, f2, f3}, dollarKto, bankautomatikBelege());
}

TEST_F(BankautomatikSachkonto, TheSearchFindsADollarCustomersItemsForTheEuroAmountAndPostsThemPaidToTheCent)
{
    // The customer is kept in dollars (1.25 to the euro); his three dollar invoices add up to the
    // 11.06 USD the day's rate makes of the statement's 8.85 EUR.
    TBaseKunde kd;
    kundeVon(kundeKto, kd);
    kd.fWaehrung_1_ID = usd;
    gebucht([&] { kd.GetPB()->Update(); });
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
    anfangsbestand("18.15");
    // The statement names the first by its number, which makes the customer a candidate.
    const int32_t d1 = dollarRechnung(kundeKto, "000000001", "3", "2.40");
    const int32_t d2 = dollarRechnung(kundeKto, "D2", "3", "2.40");
    const int32_t d3 = dollarRechnung(kundeKto, "D3", "5.06", "4");
    rechnung(lieferantKto, "000000002", "7");
    auszugAblegen();
    b = buchungsfenster();
    ASSERT_NE(b, nullptr);

    // The window's search found the customer's items in his currency, each with its share of the
    // euro amount, the last what remains.
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Konto_ID, kundeKto) << u->StatusAlsText().toStdString();
    EXPECT_TRUE(FibuUmsatzStatusWirdGebucht(u->Status)) << u->StatusAlsText().toStdString();
    ASSERT_EQ(u->OPHeaderList.size(), 3u);
    std::map<int32_t, std::pair<Currency, Currency>> teile;
    for (const auto& z : u->OPHeaderList) {
        ASSERT_TRUE(z->OPHeader);
        EXPECT_TRUE(z->HatEigeneWaehrung());
        const TbetragRec r = z->Betrag_Rec();
        ASSERT_NE(r.LWaehrungPrimaer(), nullptr);
        EXPECT_EQ(r.LWaehrungPrimaer()->ID, usd);
        teile[int32_t(z->OPHeader->fID)] = {r.LBetragPrimaer(), r.LBetragInland()};
    }
    EXPECT_EQ(teile[d1], std::make_pair(C("3"), C("2.40")));
    EXPECT_EQ(teile[d2], std::make_pair(C("3"), C("2.40")));
    EXPECT_EQ(teile[d3], std::make_pair(C("5.06"), C("4.05")));

    // Stored and read back, the items keep their parts.
    b->mgr().SaveToDB(false);
    {
        TZahlungseingang rec;
        ASSERT_TRUE(OPLiesID(rec, u->DB_ID));
        TFibuUmsatz wieder(&b->mgr());
        wieder.RefreshFromRec(rec);
        ASSERT_EQ(wieder.OPHeaderList.size(), 3u);
        Currency inland, dollar;
        for (const auto& z : wieder.OPHeaderList) {
            EXPECT_TRUE(z->HatEigeneWaehrung());
            dollar += z->Betrag_Rec().LBetragPrimaer();
            inland += z->Betrag_Rec().LBetragInland();
        }
        EXPECT_EQ(dollar, C("11.06"));
        EXPECT_EQ(inland, C("8.85"));
    }

    // F12 posts the statement: the bank receives 8.85 EUR, the customer is credited 11.06 USD
    // worth the same euros, each invoice paid in both currencies; the 0.05 EUR the invoices were
    // worth less go to the currency-difference account in the same voucher.
    TKonto kk;
    ASSERT_TRUE(OPLiesID(kk, kundeKto));
    const QString kundeNr = kk.LKtonr().trimmed();
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(habenInDollar(kundeKto), C("11.06"));
    bezahltUndGebucht({d1, d2, d3}, kundeKto, QStringLiteral("2810 S 8.85, %1 H 8.85 / %1 S 0.05, 7960 H 0.05").arg(kundeNr),
        bankautomatikBelege());
    EXPECT_EQ(bankSaldo(), C("18.15") + C("8.85") - C("7"));
}

TEST_F(BankautomatikSachkonto, TheForeignAmountTheBankGivesIsWhatTheForeignCurrencyDialogProposes)
{
    const TDollarKonto dollar = dollarKontoMitDreiRechnungen();
    const int32_t dollarKto = dollar.konto, f1 = dollar.f1, f2 = dollar.f2, f3 = dollar.f3;
    const QString dollarNr = dollar.ktonr;
    // The customer's 8.85 EUR were 11.00 USD as instructed, the bank says.
    auszugAendern = [](QByteArray x) {
        const QByteArray refs = "<EndToEndId>000000001</EndToEndId>\n                        </Refs>";
        EXPECT_TRUE(x.contains(refs));
        return x.replace(refs, refs + "<AmtDtls><InstdAmt><Amt Ccy=\"USD\">11.00</Amt></InstdAmt></AmtDtls>");
    };
    imDialog(
        [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
            EXPECT_EQ(d->itm->FW_Betrag, C("11"));
            EXPECT_EQ(d->itm->F_Waehrung_Bez, QStringLiteral("USD"));
            // Not the day's rate (11.06): the bank's dollars, which the user confirms.
            dollarZeileMitElfDollar(d, dollarNr, [](TfmOPAusgleich4FW* fw) {
                EXPECT_EQ(fw->edInland->text(), zahl("8.85"));
                EXPECT_EQ(fw->edFremd->text(), zahl("11"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            });
        },
        true);
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(gespeicherte(), 0);
    dollarRechnungenGebucht({f1, f2, f3}, dollarKto, bankautomatikBelege());
}

TEST_F(BankautomatikSachkonto, ADollarTemplateLineWhoseFrancItemsDoNotCoverItIsNotTakenByTheEditorsOK)
{
    // The one franc item of 3 CHF is not the 8.85 CHF the line is worth: no item is taken, and
    // the booking window opens the line's settlement, which the user leaves with Esc.
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* a) {
        aktivieren(a);
        QTest::keyClick(static_cast<TfmOPAusgleich4*>(a)->lvData, Qt::Key_Escape);
    });
    const TFranken f = frankenVorlage({{{"S1", "3", "2.40"}}});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Status, fusUserWarning) << u->StatusAlsText().toStdString();
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    EXPECT_EQ(u->OPHeaderList[0]->Konto_ID, f.konto);
    EXPECT_NE(u->OPHeaderList[0]->Summe_SachkontoOP(), u->OPHeaderList[0]->Betrag);

    // The editor's OK names the line whose items do not cover it and stays open; Esc leaves the
    // turnover as it was, not the user's to post.
    imEditor(0, [&](TfmZahlungseingangEditor* e) {
        ui.services.ExpectMessage(QStringLiteral("Sachkonto bzw. Splitt\r\nZeile 1: Bitte OP überprüfen!"), 1);
        QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_NE(e->ModalResult(), mrOk);
        EXPECT_TRUE(e->isVisible());
        QTest::keyClick(e->edBuchungstext, Qt::Key_Escape);
    });
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Status, fusUserWarning) << u->StatusAlsText().toStdString();
    EXPECT_FALSE(FibuUmsatzStatusWirdGebucht(u->Status));
}

TEST_F(BankautomatikSachkonto, TheSettlementOfADollarLineOnAFrancAccountOffersTheFrancItems)
{
    // No franc items add up to the 8.85 CHF the line is worth: the booking window opens the
    // line's settlement, which offers the account's franc items against the line's francs.
    QStringList zeilen;
    std::vector<std::pair<Currency, int32_t>> rest;
    const auto restMerken = [&rest](TfmOPAusgleich4* o) {
        const TbetragRec* r = o->OPZusammenfuehrung()->LRestBetrag();
        ASSERT_NE(r, nullptr);
        rest.emplace_back(r->LBetragPrimaer(), r->LWaehrungPrimaer() ? r->LWaehrungPrimaer()->ID : 0);
    };
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* a) {
        auto* o = static_cast<TfmOPAusgleich4*>(a);
        aktivieren(a);
        for (int i = 0; i < o->lvData->topLevelItemCount(); ++i)
            zeilen << o->lvData->topLevelItem(i)->text(0).trimmed() + u' ' + o->lvData->topLevelItem(i)->text(3).trimmed();
        restMerken(o);
        // Space pays S1's 3 CHF out of them; Esc leaves the line as the search left it.
        opWaehlen(o, QStringLiteral("S1"));
        QTest::keyClick(o->lvData, Qt::Key_Space);
        restMerken(o);
        QTest::keyClick(o->lvData, Qt::Key_Escape);
    });
    const TFranken f = frankenVorlage({{{"S1", "3", "2.40"}}, {{"S2", "10", "8"}}});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(zeilen, (QStringList {QStringLiteral("AR S1 ") + zahl("2.40") + QStringLiteral(" = ") + zahl("3") + QStringLiteral(" CHF"),
                                    QStringLiteral("AR S2 ") + zahl("8") + QStringLiteral(" = ") + zahl("10") + QStringLiteral(" CHF")}));
    EXPECT_EQ(rest, (std::vector<std::pair<Currency, int32_t>> {{C("8.85"), f.chf}, {C("5.85"), f.chf}}));
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    EXPECT_EQ(u->OPHeaderList[0]->Konto_ID, f.konto);
    EXPECT_TRUE(u->OPHeaderList[0]->SachkontoOP.empty());
    EXPECT_EQ(u->OPHeaderList[0]->Betrag, C("8.85")) << "the line keeps its dollars";
    EXPECT_EQ(u->Status, fusUserWarning) << u->StatusAlsText().toStdString();
}

TEST_F(BankautomatikSachkonto, FrancItemsChosenInTheSettlementOfADollarLineArePaidWhenTheStatementPosts)
{
    // No franc items make the 8.85 CHF the line is worth: in the settlement the booking window
    // opens, S1 is paid with Space and S2 with what is left ("noch aufzuteilender Betrag", Z);
    // the statement then posts at the dollars' rate and pays S1 whole and S2 in part.
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* a) {
        auto* o = static_cast<TfmOPAusgleich4*>(a);
        aktivieren(a);
        opWaehlen(o, QStringLiteral("S1"));
        QTest::keyClick(o->lvData, Qt::Key_Space);
        opWaehlen(o, QStringLiteral("S2"));
        QTest::keyClick(o->lvData, Qt::Key_Z);
        QTest::keyClick(o->lvData, Qt::Key_F12);
    });
    const TFranken f = frankenVorlage({{{"S1", "3", "2.40"}}, {{"S2", "10", "8"}}});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Status, fusUserOK) << u->StatusAlsText().toStdString();
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    ASSERT_EQ(u->OPHeaderList[0]->SachkontoOP.size(), 2u);
    EXPECT_EQ(u->OPHeaderList[0]->Summe_SachkontoOP_FW_Rec().LBetragPrimaer(), C("8.85"));

    mitKursBuchen(QStringLiteral("1,5"));
    const Currency offen[] = {Currency(), C("4.15")};
    for (size_t i = 0; i < f.ops.size(); ++i) {
        TOPHeader o;
        ASSERT_TRUE(OPLiesID(o, f.ops[i]));
        EXPECT_EQ(bool(o.fBezahlt), i == 0) << i;
        EXPECT_EQ(o.LSummeOffen()->LBetragPrimaer(), offen[i]) << i;
    }
}

TEST_F(BankautomatikSachkonto, ADollarReceiptBookedByATemplateOnAFrancAccountPaysTheFrancItemsAtTheRateAskedAtPosting)
{
    // The franc items add up to the 8.85 CHF the day's rates make of the dollars.
    const TFranken f = frankenVorlage({{{"S1", "3", "2.40"}}, {{"S2", "5.85", "4.68"}}});
    ASSERT_EQ(f.ops.size(), 2u);
    const int32_t s1 = f.ops[0], s2 = f.ops[1], chf = f.chf, frankenKto = f.konto;
    ASSERT_NE(b, nullptr);
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Waehrung_ID, usd);
    EXPECT_EQ(u->Status, fusUserOK) << u->StatusAlsText().toStdString() << " " << u->Validate(false).toStdString();
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    const TFibuUmsatzOPH& l = *u->OPHeaderList[0];
    ASSERT_EQ(l.SachkontoOP.size(), 2u);
    EXPECT_TRUE(l.Ist_SachkontoOP_mit_FW());
    EXPECT_EQ(l.Summe_SachkontoOP_FW_Rec().LWaehrungPrimaer()->ID, chf);
    EXPECT_EQ(l.Summe_SachkontoOP_FW_Rec().LBetragPrimaer(), C("8.85"));

    // The editor shows the line as dollars = francs; its OK checks the franc items against the
    // dollar line by their sum in the line's currency and leaves the turnover the user's.
    imEditor(0, [&](TfmZahlungseingangEditor* e) {
        ASSERT_EQ(e->vtOPListe->topLevelItemCount(), 1);
        EXPECT_EQ(e->vtOPListe->topLevelItem(0)->text(3).section(QStringLiteral(" = "), 1), zahl("8.85") + QStringLiteral(" CHF"));
        QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
        EXPECT_EQ(e->ModalResult(), mrOk);
    });
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Status, fusUserOK) << u->StatusAlsText().toStdString();
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    EXPECT_EQ(u->OPHeaderList[0]->SachkontoOP.size(), 2u);
    EXPECT_EQ(u->OPHeaderList[0]->Summe_SachkontoOP(), u->OPHeaderList[0]->Betrag) << "the items cover the line";

    // F12 asks the dollars' rate for the day (1.50 to the euro: 5.90 EUR) and posts: the bank
    // gets 8.85 USD worth 5.90 EUR, the franc account 8.85 CHF worth the same, and the items'
    // 7.08 EUR booked less the 5.90 paid are the exchange difference.
    mitKursBuchen(QStringLiteral("1,5"));
    for (int32_t id : {s1, s2}) {
        TOPHeader o;
        ASSERT_TRUE(OPLiesID(o, id));
        EXPECT_TRUE(o.fBezahlt) << id;
        EXPECT_EQ(o.LSummeOffen()->LBetragPrimaer(), Currency()) << id;
        EXPECT_EQ(o.LSummeOffen()->LBetragInland(), Currency()) << id;
    }
    const QStringList belege = bankautomatikBelege();
    // The settlement writes a loss as a negative gain: 3695 credited, 7960 debited 1.18.
    EXPECT_TRUE(belege.contains(QStringLiteral("2810 S 5.9, 3695 H 5.9 / 3695 S -1.18, 7960 H -1.18")))
        << belege.join(QStringLiteral(" | ")).toStdString();
    TKonto nachher;
    ASSERT_TRUE(OPLiesID(nachher, frankenKto));
    EXPECT_EQ(nachher.LLetzter_Saldo(), Currency());
    std::map<int32_t, std::pair<int32_t, Currency>> fremd;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
        TBaseJournalHeader k;
        if (kb.LBuchungstyp_Nr() == btHaupt && Currency(kb.fNetto_KB) == C("5.90") && OPLiesID(k, kb.fJouHead_ID)
            && k.LQuelle() == QStringLiteral("Bankautomatik"))
            fremd[int32_t(kb.fKonto_ID)] = {int32_t(kb.fWaehrung_1_ID), Currency(kb.fNetto_KB_Fremd)};
    }
    ASSERT_EQ(fremd.size(), 2u);
    EXPECT_EQ(fremd[frankenKto], std::make_pair(chf, C("8.85")));
    EXPECT_EQ(fremd.begin()->first == frankenKto ? fremd.rbegin()->second : fremd.begin()->second, std::make_pair(usd, C("8.85")));
}

TEST_F(BankautomatikSachkonto, AVendorLinePayingTwoInvoicesCoversItsAmountAndPaysEach)
{
    // The G/L lines of the vendor's turnover in its editor: the line's invoices chosen with Space
    // in the clearing dialog, the line taken with F12, the statement posted with F12.
    // The vendor's 7.00 paid out pay two invoices of 4 and 3 instead of the one of 7.
    anfangsbestand("18.15");
    rechnung(kundeKto, "000000001", "8.85");
    const int32_t sieben = rechnung(lieferantKto, "000000002", "7");
    const int32_t vier = rechnung(lieferantKto, "L4", "4");
    const int32_t drei = rechnung(lieferantKto, "L3", "3");
    auszugAblegen();
    b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    TKonto lk;
    ASSERT_TRUE(OPLiesID(lk, lieferantKto));
    imEditor(1, [&](TfmZahlungseingangEditor* e) {
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangSachkonto"), [&](TFormBase* f) {
            aktivieren(f);
            auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
            const TZeile& z1 = d->Zeile(1);
            tippen(z1.edSachkonto, lk.LKtonr().trimmed());
            QTest::keyClick(z1.edSachkonto, Qt::Key_Return);
            EXPECT_EQ(wert(z1.edBetrag), C("-7"));
            ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* a) {
                auto* o = static_cast<TfmOPAusgleich4*>(a);
                aktivieren(a);
                for (const char* nr : {"L4", "L3"}) {
                    opWaehlen(o, QString::fromLatin1(nr));
                    QTest::keyClick(o->lvData, Qt::Key_Space);
                }
                QTest::keyClick(o->lvData, Qt::Key_F12);
            });
            QTest::keyClick(z1.edBetrag, Qt::Key_Return);
            aktivieren(d);
            ASSERT_FALSE(d->itm->OPHeaderList.empty());
            const TFibuUmsatzOPH& l = *d->itm->OPHeaderList[0];
            ASSERT_EQ(l.SachkontoOP.size(), 2u);
            // The invoices are paid in the vendor's sign; their sum covers the money paid out.
            std::vector<Currency> betraege;
            for (const auto& sub : l.SachkontoOP)
                betraege.push_back(sub->Betrag);
            std::sort(betraege.begin(), betraege.end());
            EXPECT_EQ(betraege, (std::vector<Currency> {C("3"), C("4")}));
            EXPECT_EQ(l.Summe_SachkontoOP(), C("-7"));
            EXPECT_FALSE(z1.nbOP->styleSheet().contains(QStringLiteral("red"))) << "the invoices cover the line";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            EXPECT_EQ(d->ModalResult(), mrOk);
        });
        alt(e, Qt::Key_S);
        QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
    });
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(1);
    EXPECT_EQ(u->Status, fusUserOK);
    EXPECT_EQ(u->Validate(false), QString());
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bezahlt(vier));
    EXPECT_TRUE(bezahlt(drei));
    EXPECT_FALSE(bezahlt(sieben));
    EXPECT_EQ(gespeicherte(), 0);
    EXPECT_TRUE(bankautomatikBelege().contains(QStringLiteral("33001 S 7, 2810 H 7")))
        << bankautomatikBelege().join(QStringLiteral(" | ")).toStdString();
}

// A customer or vendor kept in another currency: the statement's search finds the partner's items
// in that currency for the turnover's euros (by the number the statement names when it pays that
// item alone), the turnover editor lists them with their own parts, and F12 posts them paid.
class BankautomatikFremdePartner : public BankautomatikSachkonto {
protected:
    struct Rechnung {
        const char* nr;
        const char* fremd;
        const char* inland;
        const char* anteil; // the item's share of the turnover's euros
    };
    struct Fall {
        bool lieferant;
        std::vector<Rechnung> rechnungen;
        TFibuUmsatzStatus status; // what the search decides
        const char* beleg;        // %1: the partner's account number
    };

    // The partner kept in the currency weh.
    void inWaehrung(int32_t kto, int32_t weh)
    {
        if (kto == lieferantKto) {
            TBaseLieferant l;
            l.GetPB()->SetStatusFilter({4, 9});
            for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
                if (l.LKtonr().trimmed() == QStringLiteral("33001")) {
                    l.fWaehrung_1_ID = weh;
                    gebucht([&] { l.GetPB()->Update(); });
                    return;
                }
            ADD_FAILURE() << "no vendor 33001";
            return;
        }
        TBaseKunde kd;
        kundeVon(kto, kd);
        kd.fWaehrung_1_ID = weh;
        gebucht([&] { kd.GetPB()->Update(); });
    }
    // The amount in currency weh the statement automation posted on the account's side (debit or
    // credit); every such movement is in that currency.
    Currency fremdGebucht(int32_t konto, bool soll, int32_t weh) const
    {
        Currency summe;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            TBaseJournalHeader k;
            if (kb.LBuchungstyp_Nr() == btHaupt && int32_t(kb.fKonto_ID) == konto && bool(kb.fSollbuchung) == soll
                && OPLiesID(k, kb.fJouHead_ID) && k.LQuelle() == QStringLiteral("Bankautomatik")) {
                EXPECT_EQ(int32_t(kb.fWaehrung_1_ID), weh);
                summe += Currency(kb.fNetto_KB_Fremd);
            }
        }
        return summe;
    }
    void pruefen(const Fall& fall)
    {
        const int32_t partner = fall.lieferant ? lieferantKto : kundeKto;
        inWaehrung(partner, usd);
        ASSERT_NE(firmenStamm, nullptr);
        firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
        anfangsbestand("18.15");
        // The other turnover pays its euro invoice.
        if (fall.lieferant)
            rechnung(kundeKto, "000000001", "8.85");
        else
            rechnung(lieferantKto, "000000002", "7");
        std::map<int32_t, Rechnung> ids;
        std::vector<int32_t> ops;
        Currency fremd;
        for (const Rechnung& r : fall.rechnungen) {
            ops.push_back(dollarRechnung(partner, r.nr, r.fremd, r.inland));
            ids.emplace(ops.back(), r);
            fremd += C(r.fremd);
        }
        auszugAblegen();
        b = buchungsfenster();
        ASSERT_NE(b, nullptr);
        const int zeile = fall.lieferant ? 1 : 0;
        TFibuUmsatz* u = b->mgr().ResultList().GetItem(zeile);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->Konto_ID, partner) << u->StatusAlsText().toStdString();
        EXPECT_EQ(u->Status, fall.status) << u->StatusAlsText().toStdString();
        ASSERT_EQ(u->OPHeaderList.size(), fall.rechnungen.size());
        for (const auto& z : u->OPHeaderList) {
            ASSERT_TRUE(z->OPHeader);
            ASSERT_TRUE(z->HatEigeneWaehrung());
            const Rechnung& r = ids.at(int32_t(z->OPHeader->fID));
            const TbetragRec rec = z->Betrag_Rec();
            EXPECT_EQ(rec.LWaehrungPrimaer()->ID, usd) << r.nr;
            EXPECT_EQ(rec.LBetragPrimaer(), C(r.fremd)) << r.nr;
            EXPECT_EQ(rec.LBetragInland(), C(r.anteil)) << r.nr;
        }

        // The editor lists each item with its open amount and what it pays, both as euros = dollars;
        // OK keeps the items and makes the turnover the user's.
        imEditor(zeile, [&](TfmZahlungseingangEditor* e) {
            ASSERT_EQ(e->vtOPListe->topLevelItemCount(), int(fall.rechnungen.size()));
            QStringList gezeigt, erwartet;
            for (int i = 0; i < e->vtOPListe->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* z = e->vtOPListe->topLevelItem(i);
                gezeigt << z->text(1).section(u' ', -1) + u':' + z->text(2) + u'|' + z->text(3);
            }
            for (const Rechnung& r : fall.rechnungen) {
                const QString dollar = zahl(r.fremd);
                erwartet << QString::fromLatin1(r.nr) + u':' + zahl(r.inland) + QStringLiteral(" = ") + dollar + QStringLiteral(" USD|")
                                + zahl(r.anteil) + QStringLiteral(" = ") + dollar + QStringLiteral(" USD");
            }
            gezeigt.sort();
            erwartet.sort();
            EXPECT_EQ(gezeigt.join(QStringLiteral(" ; ")), erwartet.join(QStringLiteral(" ; ")));
            QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
            EXPECT_EQ(e->ModalResult(), mrOk);
        });
        u = b->mgr().ResultList().GetItem(zeile);
        EXPECT_EQ(u->Status, fusUserOK);
        EXPECT_EQ(u->Validate(false), QString());
        ASSERT_EQ(u->OPHeaderList.size(), fall.rechnungen.size());
        for (const auto& z : u->OPHeaderList)
            EXPECT_TRUE(z->HatEigeneWaehrung()) << "the editor's copy keeps the parts";

        // F12 posts: the partner is booked in dollars worth the turnover's euros; each invoice
        // is paid in both currencies, the difference goes to the currency-difference account.
        TKonto pk;
        ASSERT_TRUE(OPLiesID(pk, partner));
        taste(b->vtResult, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(gespeicherte(), 0);
        EXPECT_EQ(fremdGebucht(partner, fall.lieferant, usd), fremd);
        bezahltUndGebucht(ops, partner, QString::fromLatin1(fall.beleg).arg(pk.LKtonr().trimmed()), bankautomatikBelege());
        EXPECT_EQ(bankSaldo(), C("18.15") + C("8.85") - C("7"));
    }
};

// The vendor's 7.00 EUR paid out are 8.75 USD at the day's 1.25: the two invoices found add up to
// them; the first takes 2.40 EUR of the euros, the second the 4.60 left; they were booked at 7.05.
// The settlement writes the vendor's 0.05 gain as a negative loss (7960 debited -0.05).
TEST_F(BankautomatikFremdePartner, ADollarVendorsInvoicesAreFoundForTheEurosPaidOutAndPaidToTheCent)
{
    pruefen({true, {{"000000002", "3", "2.40", "2.40"}, {"V2", "5.75", "4.65", "4.60"}}, fusMultiOPOK,
        "%1 S 7, 2810 H 7 / 7960 S -0.05, %1 H -0.05"});
}

// The number the statement names is a dollar invoice over exactly the 8.75 USD: the number match.
TEST_F(BankautomatikFremdePartner, ADollarVendorsInvoiceNamedByNumberIsPaidAlone)
{
    pruefen({true, {{"000000002", "8.75", "7.05", "7"}}, fusEinOPOK,
        "%1 S 7, 2810 H 7 / 7960 S -0.05, %1 H -0.05"});
}

TEST_F(BankautomatikFremdePartner, ADollarCustomersInvoiceNamedByNumberIsPaidAloneWithTheEurosReceived)
{
    pruefen({false, {{"000000001", "11.06", "8.80", "8.85"}}, fusEinOPOK, "2810 S 8.85, %1 H 8.85 / %1 S 0.05, 7960 H 0.05"});
}

TEST_F(BankautomatikFremdePartner, ADollarReceiptPaysAFrancCustomersItemsAtTheRateAskedAtPosting)
{
    // The statement's 8.85 come in dollars from a customer kept in Swiss francs; his items add up
    // to the 8.85 CHF the day's rates make of them.
    const int32_t chf = waehrung("CHF", false, 0.0);
    inWaehrung(kundeKto, chf);
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
    anfangsbestand("18.15");
    rechnung(lieferantKto, "000000002", "7");
    const int32_t s1 = dollarRechnung(kundeKto, "000000001", "3", "2.40", chf);
    const int32_t s2 = dollarRechnung(kundeKto, "S2", "5.85", "4.68", chf);
    auszugAendern = [](QByteArray x) {
        const QByteArray eur = "<Amt Ccy=\"EUR\">8.85</Amt>";
        EXPECT_EQ(x.count(eur), 1);
        return x.replace(eur, "<Amt Ccy=\"USD\">8.85</Amt>").replace("<Amt Ccy=\"EUR\">27.00</Amt>", "<Amt Ccy=\"EUR\">24.05</Amt>");
    };
    auszugAblegen();
    b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Waehrung_ID, usd);
    EXPECT_EQ(u->Konto_ID, kundeKto) << u->StatusAlsText().toStdString();
    EXPECT_TRUE(FibuUmsatzStatusWirdGebucht(u->Status)) << u->StatusAlsText().toStdString();
    ASSERT_EQ(u->OPHeaderList.size(), 2u);
    Currency franken;
    for (const auto& z : u->OPHeaderList) {
        ASSERT_TRUE(z->HatEigeneWaehrung());
        EXPECT_EQ(z->Betrag_Rec().LWaehrungPrimaer()->ID, chf);
        franken += z->Betrag_Rec().LBetragPrimaer();
    }
    EXPECT_EQ(franken, C("8.85"));
    // The editor shows what each item pays in francs; OK leaves the turnover the user's to post.
    imEditor(0, [&](TfmZahlungseingangEditor* e) {
        ASSERT_EQ(e->vtOPListe->topLevelItemCount(), 2);
        QStringList gezeigt;
        for (int i = 0; i < 2; ++i)
            gezeigt << e->vtOPListe->topLevelItem(i)->text(3).section(QStringLiteral(" = "), 1);
        gezeigt.sort();
        EXPECT_EQ(gezeigt, (QStringList {zahl("3") + QStringLiteral(" CHF"), zahl("5.85") + QStringLiteral(" CHF")}));
        QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
        EXPECT_EQ(e->ModalResult(), mrOk);
    });
    u = b->mgr().ResultList().GetItem(0);
    EXPECT_EQ(u->Status, fusUserOK);
    EXPECT_EQ(u->OPHeaderList.size(), 2u);

    // F12 asks the dollars' rate for the day (1.50 to the euro: 5.90 EUR) and posts: the bank
    // gets 8.85 USD worth 5.90 EUR, the customer is credited 8.85 CHF worth the same, and the
    // items' 7.08 EUR less the 5.90 paid are the exchange difference.
    kursEingeben(QStringLiteral("1,5"));
    TKonto kk;
    ASSERT_TRUE(OPLiesID(kk, kundeKto));
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(gespeicherte(), 0);
    EXPECT_EQ(fremdGebucht(kundeKto, false, chf), C("8.85"));
    // The settlement writes a loss as a negative gain.
    bezahltUndGebucht({s1, s2}, kundeKto, QStringLiteral("2810 S 5.9, %1 H 5.9 / %1 S -1.18, 7960 H -1.18").arg(kk.LKtonr().trimmed()),
        bankautomatikBelege());
}

// Lines of a template on a customer keeping open items, which the engine cannot settle: the
// booking window opens their settlements after its search.
class BankautomatikManuellerAusgleich : public BankautomatikSachkonto {
protected:
    // The template's lines, the answer to the question (0: none expected) and how many
    // settlements open; the first one pays part of the open invoice, later ones are left with Esc.
    void pruefen(std::initializer_list<std::pair<int32_t, const char*>> zeilen, int antwort, int dialoge)
    {
        bereichAendern(kundeKto, [](TBaseBereich& r) { r.fOP_Aktiv = true; });
        anfangsbestand("18.15");
        // No combination of the engine pays this invoice with the lines' amounts.
        const int32_t offen = rechnung(kundeKto, "000000077", "20");
        rechnung(lieferantKto, "000000002", "7");
        // A template of 9 with a tolerance: the turnover of 8.85 waits for a look (status 15).
        vorlage("V", "9", "5", QStringLiteral("TRANSACTION DESCRIPTION 1"), QStringLiteral("Teilzahlung"), zeilen);
        auszugAblegen();
        if (antwort != 0)
            ui.services.ExpectMessage(
                QStringLiteral("Es wurden %1 Buchungen gefunden bei denen ein manueller OP-Ausgleich vorzunehmen ist.").arg(zeilen.size()), antwort);
        std::vector<QString> markiert;
        for (int d = 0; d < dialoge; ++d)
            ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&, d](TFormBase* a) {
                auto* dlg = static_cast<TfmOPAusgleich4*>(a);
                aktivieren(a);
                EXPECT_TRUE(dlg->NichtBuchen);
                EXPECT_TRUE(dlg->KeineZukuenftigenOP);
                if (fmZahlungseingangBuchen && fmZahlungseingangBuchen->vtResult->currentItem())
                    markiert.push_back(fmZahlungseingangBuchen->vtResult->currentItem()->text(5));
                if (d > 0) {
                    QTest::keyClick(dlg->lvData, Qt::Key_Escape);
                    return;
                }
                opWaehlen(dlg, QStringLiteral("000000077"));
                QTest::keyClick(dlg->lvData, Qt::Key_Space);
                QTest::keyClick(dlg->lvData, Qt::Key_F12);
            });
        b = buchungsfenster();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // The turnover's row is the current one while its settlement is open.
        EXPECT_EQ(markiert, std::vector<QString>(size_t(dialoge), zahl("8.85") + QStringLiteral(" EUR")));
        TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
        ASSERT_EQ(u->OPHeaderList.size(), zeilen.size());
        const TFibuUmsatzOPH& erste = *u->OPHeaderList[0];
        if (dialoge == 0) {
            EXPECT_TRUE(erste.SachkontoOP.empty());
            EXPECT_EQ(u->Status, fusVorlageCheck);
        } else {
            // The first settlement decides: the turnover is accepted with the chosen item.
            ASSERT_EQ(erste.SachkontoOP.size(), 1u);
            ASSERT_TRUE(erste.SachkontoOP[0]->OPHeader);
            EXPECT_EQ(int32_t(erste.SachkontoOP[0]->OPHeader->fID), offen);
            EXPECT_EQ(u->Status, fusUserOK);
        }
        ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
        taste(b->vtResult, Qt::Key_Escape);
    }
};

// A payout whose split instruction names an item the books do not have: after the window's
// search the instruction's line carries a new item of that number on the customer, the
// turnover still waiting for a look as one instruction names no account.
TEST_F(BankautomatikFenster, AnItemASplitInstructionNamesButTheBooksLackBecomesANewItemOfTheLine)
{
    anfangsbestand("18.15");
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    auszugAendern = [&](QByteArray a) {
        return a.replace("Transaction Description 1", "@@" + k.LKtonr().trimmed().toLatin1() + ":4 @ORX1 @@99999 ");
    };
    auszugAblegen();
    TfmZahlungseingangBuchen* b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    TFibuUmsatz* u = nullptr;
    for (const auto& x : b->mgr().ResultList().items)
        if (x->Verwendungszweck.contains(QStringLiteral("@ORX1")))
            u = x.get();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Status, fusMultiOPWarningCheck);
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    ASSERT_EQ(u->OPHeaderList[0]->SachkontoOP.size(), 1u);
    const TFibuUmsatzOPH& neu = *u->OPHeaderList[0]->SachkontoOP[0];
    EXPECT_TRUE(neu.NeuerOP);
    ASSERT_TRUE(neu.OPHeader);
    EXPECT_EQ(neu.OPHeader->LOP_Nummer().trimmed(), QStringLiteral("RX1"));
    EXPECT_EQ(int32_t(neu.OPHeader->fKonto_ID), kundeKto);
    EXPECT_EQ(neu.Betrag, C("4"));
    // "erneute Suche" keeps the one new item.
    taste(b->nbReUpdateUmsatz, Qt::Key_Space);
    for (const auto& x : b->mgr().ResultList().items)
        if (x->Verwendungszweck.contains(QStringLiteral("@ORX1")))
            u = x.get();
    ASSERT_EQ(u->OPHeaderList.size(), 1u);
    EXPECT_EQ(u->OPHeaderList[0]->SachkontoOP.size(), 1u);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

// Ctrl+B, "Betrag als neuen Vorlagebetrag übernehmen": a turnover of 8.85 that its template of
// 9.00 (5 % tolerance) left to be looked at is confirmed, and the template takes the amount: its
// lines of 6.00 and 3.00 become 5.90 (6 x 8.85 / 9) and the rest of 2.95, which adds up to the
// new amount exactly; the command is offered only for such a turnover.
TEST_F(BankautomatikSachkonto, CtrlBTakesTheTurnoversAmountIntoItsTemplateAndScalesTheLines)
{
    anfangsbestand("18.15");
    rechnung(lieferantKto, "000000002", "7");
    const int32_t eins = kontoVon(sachkonto("4800")), zwei = kontoVon(sachkonto("7790"));
    const int32_t v = vorlage("V", "9", "5", QStringLiteral("TRANSACTION DESCRIPTION 1"), QStringLiteral("Teilzahlung"), {{eins, "6"}, {zwei, "3"}});
    auszugAblegen();
    b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_EQ(u->Status, fusVorlageCheck) << u->StatusAlsText().toStdString();
    ASSERT_EQ(u->Betrag, C("8.85"));
    // The popup offers the command for the template's turnover, not for the vendor's.
    const auto angeboten = [&](int zeile) {
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(zeile)->setSelected(true);
        b->vtResult->setCurrentItem(b->vtResult->topLevelItem(zeile));
        const QRect r = b->vtResult->visualItemRect(b->vtResult->topLevelItem(zeile));
        QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), b->vtResult->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(b->vtResult->viewport(), &e);
        QApplication::processEvents();
        if (QWidget* p = QApplication::activePopupWidget())
            p->close();
        return b->miVorlagebetrag->isVisible() && b->miVorlagebetrag->isEnabled();
    };
    EXPECT_FALSE(angeboten(1));
    EXPECT_TRUE(angeboten(0));
    taste(b->vtResult, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(u->Status, fusUserOK);
    EXPECT_FALSE(TransactionActive());
    TZahlungseingang vorlageRec;
    ASSERT_TRUE(OPLiesID(vorlageRec, v));
    EXPECT_EQ(Currency(vorlageRec.fBetrag), C("8.85"));
    EXPECT_EQ(vorlageRec.LLetzteBetragUebern().DatePart(), TDateTime::Today().Value());
    QStringList zeilen;
    Currency summe;
    TZahlungseingangOP z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (int32_t(z.fZahlungseingang_ID) == v) {
            zeilen << FormatFloat(QStringLiteral("0.00"), Currency(z.fBetrag).ToDouble());
            summe += Currency(z.fBetrag);
            EXPECT_EQ(Currency(z.fBetrag_Euro), Currency(z.fBetrag)) << "every part of the amount";
        }
    EXPECT_EQ(zeilen, (QStringList {FormatFloat(QStringLiteral("0.00"), 5.9), FormatFloat(QStringLiteral("0.00"), 2.95)}));
    EXPECT_EQ(summe, C("8.85"));
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikManuellerAusgleich, OneLineOpensItsSettlementAtOnce) { pruefen({{kundeKto, "9"}}, 0, 1); }

TEST_F(BankautomatikManuellerAusgleich, TwoLinesAreAskedForAndSettledOneAfterTheOther) { pruefen({{kundeKto, "4"}, {kundeKto, "5"}}, 6, 2); }

TEST_F(BankautomatikManuellerAusgleich, NoToTheQuestionLeavesTheLinesAsTheSearchLeftThem) { pruefen({{kundeKto, "4"}, {kundeKto, "5"}}, kNein, 0); }

TEST_F(BankautomatikManuellerAusgleich, ATurnoverStoredAsPostedByHandOpensNoSettlementAndStaysSo)
{
    bereichAendern(kundeKto, [](TBaseBereich& r) { r.fOP_Aktiv = true; });
    anfangsbestand("18.15");
    rechnung(kundeKto, "000000077", "20");
    rechnung(lieferantKto, "000000002", "7");
    vorlage("V", "9", "5", QStringLiteral("TRANSACTION DESCRIPTION 1"), QStringLiteral("Teilzahlung"), {{kundeKto, "9"}});
    auszugAblegen();
    // The first opening offers the settlement; left with Esc, the design is stored on closing.
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* a) {
        aktivieren(a);
        QTest::keyClick(static_cast<TfmOPAusgleich4*>(a)->lvData, Qt::Key_Escape);
    });
    b = buchungsfenster();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), 6);
    taste(b->vtResult, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(fmZahlungseingangBuchen, nullptr);
    // Meanwhile posted through the booking entry, as its stored status says.
    int32_t id = 0;
    {
        TZahlungseingang rec;
        rec.GetPB()->SetStatusFilter({4, 9});
        for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
            if (!bool(rec.fIstVorlage) && Currency(rec.fBetrag) == C("8.85"))
                id = rec.fID;
    }
    TZahlungseingang rec;
    ASSERT_TRUE(OPLiesID(rec, id));
    rec.fStatus = int32_t(fusManuellVerbucht);
    rec.GetPB()->Update();
    TfmZahlungseingangPreOpen* a = fmZahlungseingangPreOpen;
    ASSERT_NE(a, nullptr);
    taste(a->vtFiles, Qt::Key_A, Qt::ControlModifier);
    taste(a->vtFiles, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    b = fmZahlungseingangBuchen;
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    TFibuUmsatz* u = b->mgr().ResultList().GetItem(0);
    ASSERT_EQ(u->DB_ID, id);
    ASSERT_FALSE(u->OPHeaderList.empty()) << "its line still asks for a settlement";
    EXPECT_EQ(u->Status, fusManuellVerbucht);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikSachkonto, AnAccountIsFoundByItsSearchWordAndSeveralOpenTheAccountSearch)
{
    // A second vendor of the same name: "LIEFERANT" names two accounts, "KUNDE" one.
    const int32_t zweiterLieferant = lieferant("33002");
    imDialog([&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungseingangSachkonto*>(f);
        const TZeile& z1 = d->Zeile(1);
        tippen(z1.edSachkonto, QStringLiteral("kunde"));
        QTest::keyClick(z1.edSachkonto, Qt::Key_Tab);
        EXPECT_EQ(z1.edSachkonto->text(), QStringLiteral("20001"));
        ASSERT_FALSE(d->itm->OPHeaderList.empty());
        EXPECT_EQ(d->itm->OPHeaderList[0]->Konto_ID, kundeKto);
        // Two of them: the account search opens at the word; the second is picked, or none.
        for (const bool waehlen : {true, false}) {
            SCOPED_TRACE(waehlen ? "picked" : "cancelled");
            const TZeile& z2 = d->Zeile(2);
            QString wort;
            ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [&](TFormBase* such) {
                auto* sb = static_cast<TfmKontoSucheB*>(such);
                QApplication::setActiveWindow(sb);
                if (auto* z = dynamic_cast<TKontosuche*>(sb->lvData->GetSelectedRec()))
                    wort = z->LMatchcode().trimmed();
                sb->lvData->setFocus(Qt::OtherFocusReason);
                if (!waehlen) {
                    QTest::keyClick(sb->lvData, Qt::Key_Escape);
                    return;
                }
                QTest::keyClick(sb->lvData, Qt::Key_Down);
                QTest::keyClick(sb->lvData, Qt::Key_Return);
            });
            tippen(z2.edSachkonto, QStringLiteral("LIEFERANT"));
            QTest::keyClick(z2.edSachkonto, Qt::Key_Tab);
            EXPECT_EQ(ui.services.Pending(), 0);
            aktivieren(d);
            EXPECT_EQ(wort, QStringLiteral("LIEFERANT"));
            const int32_t konto = d->itm->OPHeaderList.size() > 1 ? d->itm->OPHeaderList[1]->Konto_ID : 0;
            EXPECT_EQ(konto, waehlen ? zweiterLieferant : 0);
            EXPECT_EQ(z2.edSachkonto->text(), waehlen ? QStringLiteral("33002") : QString());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

namespace {

// A statement's document as it arrives: a file of the file system, or a mail's attachment that
// hands over its bytes alone.
struct Ablage {
    const char* wie;
    bool ausMail;
};
constexpr Ablage kAblagen[] = {{"a file", false}, {"a mail attachment", true}};

std::unique_ptr<QMimeData> abzulegen(const Ablage& a, const QString& datei, const QByteArray& inhalt)
{
    if (a.ausMail)
        return qktest::MailAnhang({QFileInfo(datei).fileName()}, inhalt);
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly))
        f.write(inhalt);
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(datei)});
    return mime;
}

} // namespace

TEST_F(BankautomatikSachkonto, ADocumentDroppedOnTheEditorIsArchivedForTheTurnoverOnOKAndCountedOnce)
{
    b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    const bool vorher = MandantDivEinstellung2->LBelegarchivLiteBankEinzelbelege();
    MandantDivEinstellung2->SBelegarchivLiteBankEinzelbelege(true);
    glbVOZeraMgr().SetAktiv(true);
    struct Zurueck {
        bool v;
        ~Zurueck()
        {
            glbVOZeraMgr().SetAktiv(false);
            MandantDivEinstellung2->SBelegarchivLiteBankEinzelbelege(v);
        }
    } zurueck {vorher};
    int zeile = 0;
    for (const Ablage& a : kAblagen) {
        SCOPED_TRACE(a.wie);
        const QByteArray inhalt = QByteArray("%PDF-1.4 Auszug 12 ") + a.wie;
        const QString datei = tmp.filePath(QStringLiteral("kontoauszug%1.pdf").arg(zeile));
        imEditor(zeile, [&](TfmZahlungseingangEditor* e) {
            EXPECT_FALSE(e->btnShowBeleg->isVisible());
            // As the window system delivers it: the drag enters the editor, moves and drops.
            auto mime = abzulegen(a, datei, inhalt);
            EXPECT_TRUE(qktest::ZiehenUndAblegen(e, mime.get()));
            EXPECT_EQ(e->lblBArcode->text(), TVOZeraMgr::EBELEG);
            EXPECT_TRUE(e->btnShowBeleg->isVisible());
            QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
        });
        ASSERT_NE(b->Umsatz(zeile), nullptr);
        const QString uid = b->Umsatz(zeile)->ExterneUID;
        ASSERT_FALSE(uid.isEmpty());
        EXPECT_NE(uid, TVOZeraMgr::EBELEG);
        auto rec = glbVOZeraMgr().CreateAndSearch(uid);
        ASSERT_TRUE(rec);
        QFile archiviert(glbVOZeraMgr().ArchivedPath(rec->LFileName().trimmed()));
        ASSERT_TRUE(archiviert.open(QIODevice::ReadOnly));
        EXPECT_EQ(archiviert.readAll(), inhalt);
        EXPECT_EQ(int(rec->fRefCount), 1);
        // Opened again and left with OK: the turnover keeps its document, counted once.
        imEditor(zeile, [&](TfmZahlungseingangEditor* e) {
            EXPECT_EQ(e->lblBArcode->text(), uid);
            EXPECT_TRUE(e->btnShowBeleg->isVisible());
            QTest::keyClick(e->edBuchungstext, Qt::Key_F12);
        });
        EXPECT_EQ(b->Umsatz(zeile)->ExterneUID, uid);
        rec = glbVOZeraMgr().CreateAndSearch(uid);
        ASSERT_TRUE(rec);
        EXPECT_EQ(int(rec->fRefCount), 1);
        ++zeile;
    }
    // Without single statement documents the editor takes no drop.
    MandantDivEinstellung2->SBelegarchivLiteBankEinzelbelege(false);
    imEditor(0, [&](TfmZahlungseingangEditor* e) {
        auto mime = abzulegen(kAblagen[1], tmp.filePath(QStringLiteral("nicht.pdf")), "%PDF-1.4 nein");
        EXPECT_FALSE(qktest::ZiehenUndAblegen(e, mime.get()));
        EXPECT_EQ(e->lblBArcode->text(), b->Umsatz(0)->ExterneUID);
        QTest::keyClick(e->edBuchungstext, Qt::Key_Escape);
    });
}

TEST_F(BankautomatikErgaenzen, AFileDroppedOnTheCompletionWithTheLightArchiveOnBecomesTheStatementsDocument)
{
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    hb.fMitBelegarchiv = true;
    hb.GetPB()->Update();
    glbVOZeraMgr().SetAktiv(true);
    struct Zurueck {
        ~Zurueck() { glbVOZeraMgr().SetAktiv(false); }
    } zurueck;
    unvollstaendigSpeichern();
    TfmZahlungseingangPreOpen* a = auswahl();
    ASSERT_NE(a, nullptr);
    for (const Ablage& ablage : kAblagen) {
        SCOPED_TRACE(ablage.wie);
        const QByteArray inhalt = QByteArray("%PDF-1.4 Auszug 77 ") + ablage.wie;
        QString nummer;
        QByteArray vorgemerkt;
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangFehlendeDaten"), [&](TFormBase* form) {
            auto* d = static_cast<TfmZahlungseingangFehlendeDaten*>(form);
            aktivieren(form);
            tippen(d->edHausbank, QStringLiteral("1"));
            QTest::keyClick(d->edHausbank, Qt::Key_Tab);
            // The archive is on already: the dropped file is taken at once.
            auto mime = abzulegen(ablage, tmp.filePath(QStringLiteral("auszug77.pdf")), inhalt);
            EXPECT_TRUE(qktest::ZiehenUndAblegen(d, mime.get()));
            nummer = d->edtExtBelegnummer->text();
            QTest::keyClick(d->edBelegnummer, Qt::Key_Escape);
        });
        a->vtFiles->topLevelItem(0)->setSelected(true);
        a->miAendern->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(nummer, TVOZeraMgr::EBELEG);
    }
}

namespace {

QString ktonr(int32_t konto)
{
    TBaseKonto k;
    return OPLiesID(k, konto) ? k.LKtonr().trimmed() : QString();
}

} // namespace

TEST_F(BankautomatikFenster, ATurnoversBookingDocumentCarriesItsSideAmountAndLinesAddingUpToItsAmount)
{
    struct Zuordnung {
        int32_t konto;
        const char* satz;
        const char* betrag;
    };
    struct Fall {
        const char* name;
        const char* betrag;
        std::vector<Zuordnung> zuordnungen;
        bool soll;
        const char* dokumentBetrag;
        // Per document line: account, percentage, its cost lines' amounts.
        std::vector<std::tuple<int32_t, const char*, std::vector<const char*>>> zeilen;
    };
    const std::vector<Fall> faelle {
        {"a payment out", "-150", {}, false, "150", {{kundeKto, "0", {"150"}}}},
        {"nothing", "0", {}, false, "0", {{kundeKto, "0", {"0"}}}},
        {"the last assignment takes the rest", "100", {{kundeKto, "0", "50"}, {erloes, "0", "30"}, {lieferantKto, "0", "25"}}, true, "100",
         {{kundeKto, "0", {"50"}}, {erloes, "0", {"30"}}, {lieferantKto, "0", {"20"}}}},
        {"one account and rate share a line", "80", {{erloes, "20", "50"}, {erloes, "20", "30"}}, true, "80", {{erloes, "20", {"50", "30"}}}},
        {"another rate makes another line", "80", {{erloes, "20", "50"}, {erloes, "10", "30"}}, true, "80",
         {{erloes, "20", {"50"}}, {erloes, "10", {"30"}}}},
        {"a payment out on two lines keeps each line's share", "-150", {{lieferantKto, "0", "-100"}, {erloes, "20", "-50"}}, false, "150",
         {{lieferantKto, "0", {"100"}}, {erloes, "20", {"50"}}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TFibuUmsatz u(nullptr);
        u.Betrag = C(f.betrag);
        u.Waehrung_Bez = QStringLiteral("EUR");
        u.Belegnummer = 4711;
        u.LIN_Datum = datum(2014, 12, 3);
        u.ExterneUID = QStringLiteral("BA-9");
        u.Buchungstext = QStringLiteral("Zahlung Muster");
        u.Hausbank_ID = hausbank;
        u.Belegart_ID = zahlungArt;
        u.Konto_ID = kundeKto;
        for (const Zuordnung& z : f.zuordnungen) {
            auto a = std::make_unique<TFibuUmsatzOPH>(&u, nullptr);
            a->Konto_ID = z.konto;
            a->Mwst_Prozent = C(z.satz);
            a->Betrag = C(z.betrag);
            u.OPHeaderList.push_back(std::move(a));
        }
        const std::unique_ptr<TZFlowBuchung> v = TZahlungseingangToJSONBuchung::CreateVorlage(u);
        EXPECT_EQ(v->FSoll, f.soll);
        EXPECT_EQ(v->GetBetrag(), C(f.dokumentBetrag));
        EXPECT_FALSE(v->GetNettoBetrag());
        EXPECT_EQ(v->GetLieferantNummer(), ktonr(bankKto));
        EXPECT_EQ(v->GetBelegnummer(), QStringLiteral("4711"));
        EXPECT_EQ(v->GetBelegdatum(), datum(2014, 12, 3));
        EXPECT_EQ(v->GetBarcode(), QStringLiteral("BA-9"));
        EXPECT_EQ(v->GetWaehrung_Bez(), QStringLiteral("EUR"));
        TBaseBelegart ba;
        ASSERT_TRUE(OPLiesID(ba, zahlungArt));
        EXPECT_EQ(v->FBelegart, ba.LBezeichnung());
        ASSERT_EQ(v->GetZeilen(), int(f.zeilen.size()));
        Currency summe;
        for (int i = 0; i < v->GetZeilen(); ++i) {
            const TZFlowZeileItem& z = *v->Zeile(i);
            const auto& [konto, satz, kosten] = f.zeilen[size_t(i)];
            EXPECT_EQ(z.GetSachkonto_Ktonr(), ktonr(konto));
            EXPECT_EQ(z.FMwst_Prozent, C(satz));
            EXPECT_FALSE(z.FNettoBetrag);
            // The line's text is the turnover's, named once however many cost lines it has.
            EXPECT_EQ(z.GetBuchungstext(), QStringLiteral("Zahlung Muster"));
            ASSERT_EQ(z.FKosten.size(), kosten.size());
            for (size_t k = 0; k < kosten.size(); ++k) {
                EXPECT_EQ(z.FKosten[int(k)]->FBetrag, C(kosten[k]));
                // The assignments name no cost data, so the cost lines name none.
                EXPECT_TRUE(z.FKosten[int(k)]->GetIsEmpty());
            }
            summe += z.GetBetrag();
        }
        EXPECT_EQ(summe, C(f.dokumentBetrag));
    }
}

// With the system database, where the booking entry learns whether the user may book: a user
// who may book, the statement's fiscal year and a client whose difference accounts are set.
class BankautomatikBuchungserfassung : public BankautomatikFenster {
protected:
    static void SetUpTestSuite()
    {
        qktest::MandantTestDb::Vorlage();
        global = std::make_unique<qktest::GlobalDatabases>(true);
        buchhalterID = qktest::GlobalDatabases::Buchhalter();
    }
    static void TearDownTestSuite() { global.reset(); }
    static inline std::unique_ptr<qktest::GlobalDatabases> global;
    static inline int32_t buchhalterID = 0;

    void SetUp() override
    {
        BankautomatikFenster::SetUp();
        if (HasFatalFailure())
            return;
        buchhalter.GetPB()->SetStatusFilter({4});
        buchhalter.SetKeyID(buchhalterID);
        buchhalter.GetPB()->Curr();
        ASSERT_EQ(buchhalter.GetPB()->status(), 0);
        FibuInfo->SSBenutzer(&buchhalter);
        jahr.GetPB()->SetStatusFilter({4});
        jahr.SetKeyID(j2014);
        jahr.GetPB()->Curr();
        ASSERT_EQ(jahr.GetPB()->status(), 0);
        altesJahr = AktBuchungsJahr;
        AktBuchungsJahr = &jahr;
        euroDivKontoSetzen();
        std::vector<int32_t> bereiche;
        TBaseBereich br;
        br.GetPB()->SetStatusFilter({4, 9});
        for (br.GetPB()->First(); br.GetPB()->status() == 0; br.GetPB()->Next())
            bereiche.push_back(br.fID);
        for (int32_t id : bereiche) {
            ASSERT_TRUE(OPLiesID(br, id));
            br.fKursdiffkonto_ID = firmenStamm->fEuroDiv_Konto_ID;
            br.fUeberzahlkonto_ID = firmenStamm->fEuroDiv_Konto_ID;
            br.GetPB()->Update();
        }
    }
    void TearDown() override
    {
        if (schreibFehler)
            GetDBChangeMgr()->RemoveInterface(schreibFehler);
        FibuInfo->SSBenutzer(nullptr);
        AktBuchungsJahr = altesJahr;
        BankautomatikFenster::TearDown();
    }

    // The booking entry saved as its user does it: Enter from field to field, Enter on the text
    // saves.
    static void speichern(TfmBuchenD* d)
    {
        aktivieren(d);
        for (int i = 0; i < 12 && QApplication::focusWidget() != d->edText; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d->edText);
        QTest::keyClick(d->edText, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Ctrl+E on the first row, the customer's payment, saved in the booking entry, its clearing
    // settling the customer's only item in full; then the error, when one is expected.
    void ersteZeileVonHandBuchen(TfmZahlungseingangBuchen* b, const QString& fehler = QString())
    {
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(0)->setSelected(true);
        const TFibuUmsatz* u = b->Umsatz(0);
        ASSERT_NE(u, nullptr);
        ui.services.ExpectModal(QStringLiteral("fmBuchenD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmBuchenD*>(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Buchungserfassung"));
            EXPECT_EQ(d->edBelegnummer->text(), QString::number(u->Belegnummer));
            // Money in: the bank's account is debited, the customer credited.
            EXPECT_EQ(d->edSoll->text(), ktonr(bankKto));
            EXPECT_EQ(d->edHaben->text(), ktonr(kundeKto));
            speichern(d);
            EXPECT_EQ(d->ModalResult(), mrOk) << "saved, the booking entry ends with OK";
        });
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* f) {
            auto* a = static_cast<TfmOPAusgleich4*>(f);
            aktivieren(a);
            ASSERT_EQ(a->lvData->topLevelItemCount(), 1);
            a->lvData->setCurrentItem(a->lvData->topLevelItem(0));
            QTest::keyClick(a->lvData, Qt::Key_Return);
            QTest::keyClick(a->lvData, Qt::Key_F12);
        });
        if (!fehler.isEmpty())
            ui.services.ExpectMessage(fehler, mrOk);
        taste(b->vtResult, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // The status a turnover's stored record holds.
    static int gespeicherterStatus(const TFibuUmsatz& u)
    {
        TZahlungseingang rec;
        return OPLiesID(rec, u.DB_ID) ? int32_t(rec.fStatus) : -1;
    }
    int koepfe()
    {
        TBaseJournalHeader h;
        return zaehle(h);
    }
    // Closed with "No" to the save question; the selection opens again on what stays stored, and
    // its F12 opens the booking window anew.
    TfmZahlungseingangBuchen* ohneSpeichernSchliessenUndWiederOeffnen(TfmZahlungseingangBuchen* b)
    {
        ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
        taste(b->vtResult, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(fmZahlungseingangBuchen, nullptr);
        TfmZahlungseingangPreOpen* a = fmZahlungseingangPreOpen;
        if (!a)
            return nullptr;
        taste(a->vtFiles, Qt::Key_A, Qt::ControlModifier);
        taste(a->vtFiles, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fmZahlungseingangBuchen;
    }
    // Every update of a stored turnover fails while it is set.
    struct UmsatzSchreibFehler : OPSchreibFehler {
        UmsatzSchreibFehler() : OPSchreibFehler(-1) { }
        void Notification(TDBChangeOp op, TRecord* r) override
        {
            if (aktiv && op == coBeforeUpdate && dynamic_cast<TBaseZahlungseingang*>(r))
                throw std::runtime_error("Schreibfehler im Bankauszug");
        }
        bool aktiv = true;
    };

    TSBenutzer buchhalter;
    TBuchungsjahr jahr;
    TBuchungsjahr* altesJahr = nullptr;
    std::shared_ptr<UmsatzSchreibFehler> schreibFehler;
};

TEST_F(BankautomatikBuchungserfassung, CtrlEOpensTheBookingEntryWithTheSelectedTurnoverAndCancelKeepsIt)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    b->vtResult->clearSelection();
    b->vtResult->topLevelItem(0)->setSelected(true);
    TFibuUmsatz* u = b->Umsatz(0);
    ASSERT_NE(u, nullptr);
    const TFibuUmsatzStatus vorher = u->Status;
    // The import only stored the turnover; the window's matching is not saved by a cancel.
    const int gespeichertVorher = gespeicherterStatus(*u);
    const int belege = koepfe();
    // Cancelled, the turnover stays as it was.
    bool gesehen = false;
    ui.services.ExpectModal(QStringLiteral("fmBuchenD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchenD*>(f);
        gesehen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Buchungserfassung"));
        EXPECT_EQ(d->edBelegnummer->text(), QString::number(u->Belegnummer));
        EXPECT_EQ(d->edSoll->text(), ktonr(bankKto));
        // Esc discards the entry, a second Esc closes the booking entry.
        aktivieren(d);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(d->edSoll->text().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    taste(b->vtResult, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(u->Status, vorher);
    EXPECT_EQ(gespeicherterStatus(*u), gespeichertVorher);
    EXPECT_EQ(koepfe(), belege);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikBuchungserfassung, ATurnoverSavedInTheBookingEntryIsStoredAsPostedByHandAndNeverBookedAgain)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    const int32_t kundenOP = opMitNummer(kundeKto, QStringLiteral("000000001"));
    const int32_t lieferOP = opMitNummer(lieferantKto, QStringLiteral("000000002"));
    const int belege = koepfe();
    ersteZeileVonHandBuchen(b);
    const TFibuUmsatz* u = b->Umsatz(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Status, fusManuellVerbucht);
    EXPECT_EQ(b->vtResult->topLevelItem(0)->toolTip(0), QStringLiteral("mit Buchungserfassung verbucht"));
    EXPECT_EQ(gespeicherterStatus(*u), int(fusManuellVerbucht));
    EXPECT_EQ(koepfe(), belege + 1);
    EXPECT_TRUE(bezahlt(kundenOP));
    EXPECT_EQ(bankSaldo(), C("27"));
    // Posted already, it can be neither edited nor split.
    for (const auto& [taste_, mods] : {std::pair {Qt::Key_Return, Qt::KeyboardModifiers()}, std::pair {Qt::Key_T, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(0)->setSelected(true);
        ui.services.ExpectMessage(QStringLiteral("Zeile wurde bereits in der Buchungserfassung verbucht!"), mrOk);
        taste(b->vtResult, taste_, mods);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    EXPECT_EQ(b->vtResult->topLevelItemCount(), 3);

    // Closed without saving and opened again, the turnover is still the one posted by hand; the
    // posting run removes it and posts only the vendor's payment.
    b = ohneSpeichernSchliessenUndWiederOeffnen(b);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    EXPECT_EQ(b->vtResult->topLevelItem(0)->toolTip(0), QStringLiteral("mit Buchungserfassung verbucht"));
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fmZahlungseingangBuchen, nullptr);
    EXPECT_EQ(gespeicherte(), 0);
    EXPECT_EQ(zahlungen(kundenOP).size(), 1u) << "the customer's invoice is paid once";
    EXPECT_TRUE(bezahlt(lieferOP));
    EXPECT_EQ(koepfe(), belege + 2);
    EXPECT_EQ(belegeMitQuelle(), 1);
    EXPECT_EQ(bankSaldo(), C("20"));
}

TEST_F(BankautomatikBuchungserfassung, ATurnoverPostedByHandWhoseStoringFailsIsStoredWhenTheWindowClosesWithoutSaving)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    const int32_t kundenOP = opMitNummer(kundeKto, QStringLiteral("000000001"));
    TFibuUmsatz* u = b->Umsatz(0);
    ASSERT_NE(u, nullptr);
    const int vorher = gespeicherterStatus(*u);
    schreibFehler = std::make_shared<UmsatzSchreibFehler>();
    GetDBChangeMgr()->AddInterface(schreibFehler, false, THooks::phNormal);
    // The voucher is saved, the turnover's record cannot be written: the error is shown.
    ersteZeileVonHandBuchen(b, QStringLiteral("Schreibfehler im Bankauszug"));
    EXPECT_EQ(u->Status, fusManuellVerbucht);
    EXPECT_EQ(gespeicherterStatus(*u), vorher);
    EXPECT_TRUE(bezahlt(kundenOP));
    // Still failing, "No" to the save question keeps the window open.
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    ui.services.ExpectMessage(QStringLiteral("Schreibfehler im Bankauszug"), mrOk);
    taste(b->vtResult, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Pending(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(fmZahlungseingangBuchen, b);
    EXPECT_EQ(gespeicherterStatus(*u), vorher);
    // Written again, "No" still stores the turnover posted by hand, and only that one.
    schreibFehler->aktiv = false;
    const int lieferant = gespeicherterStatus(*b->Umsatz(1));
    // The vendor's payment rejected: a change "No" discards.
    b->vtResult->clearSelection();
    b->vtResult->topLevelItem(1)->setSelected(true);
    taste(b->vtResult, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(b->Umsatz(1)->Status, fusUserNotOK);
    b = ohneSpeichernSchliessenUndWiederOeffnen(b);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    EXPECT_EQ(gespeicherterStatus(*b->Umsatz(0)), int(fusManuellVerbucht));
    EXPECT_EQ(gespeicherterStatus(*b->Umsatz(1)), lieferant);
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gespeicherte(), 0);
    EXPECT_EQ(zahlungen(kundenOP).size(), 1u);
    EXPECT_EQ(bankSaldo(), C("20"));
}

TEST_F(BankautomatikBuchungserfassung, ATurnoverPostedByHandRefusesEveryStatusChangeAndNoPathBooksItAgain)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    const int32_t kundenOP = opMitNummer(kundeKto, QStringLiteral("000000001"));
    const int32_t lieferOP = opMitNummer(lieferantKto, QStringLiteral("000000002"));
    const int belege = koepfe();
    ersteZeileVonHandBuchen(b);
    ASSERT_EQ(b->Umsatz(0)->Status, fusManuellVerbucht);
    // Reject, back to unprocessed, delete: refused on the row alone and on all rows, nothing changes.
    const auto alleAbgelehnt = [&](const char* wann) {
        const QStringList vorher = statusTexte(b);
        struct Befehl {
            const char* name;
            std::function<void()> ausloesen;
        };
        const Befehl befehle[] = {
            {"Ctrl+N", [&] { taste(b->vtResult, Qt::Key_N, Qt::ControlModifier); }},
            {"Nicht buchen", [&] { QTest::mouseClick(b->nbUserNotOK, Qt::LeftButton); }},
            {"Ctrl+U", [&] { taste(b->vtResult, Qt::Key_U, Qt::ControlModifier); }},
            {"Del", [&] { taste(b->vtResult, Qt::Key_Delete); }},
        };
        for (const bool alle : {false, true})
            for (const Befehl& c : befehle) {
                SCOPED_TRACE(std::string(wann) + ", " + c.name + (alle ? ", all rows" : ", its row"));
                b->vtResult->clearSelection();
                if (alle)
                    taste(b->vtResult, Qt::Key_A, Qt::ControlModifier);
                else
                    b->vtResult->topLevelItem(0)->setSelected(true);
                ui.services.ExpectMessage(QStringLiteral("Zeile wurde bereits in der Buchungserfassung verbucht!"), mrOk);
                c.ausloesen();
                EXPECT_EQ(ui.services.Pending(), 0);
                EXPECT_EQ(statusTexte(b), vorher);
                EXPECT_EQ(b->Umsatz(0)->Status, fusManuellVerbucht);
                EXPECT_EQ(gespeicherterStatus(*b->Umsatz(0)), int(fusManuellVerbucht));
            }
    };
    alleAbgelehnt("posted");
    // A new search leaves it as it is.
    QTest::mouseClick(b->nbReUpdateUmsatz, Qt::LeftButton);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    EXPECT_EQ(b->Umsatz(0)->Status, fusManuellVerbucht);
    EXPECT_EQ(zahlungen(kundenOP).size(), 1u);

    // Stored and read again, it is still posted by hand and still refuses.
    b = ohneSpeichernSchliessenUndWiederOeffnen(b);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    ASSERT_EQ(b->Umsatz(0)->Status, fusManuellVerbucht);
    alleAbgelehnt("read again");
    // The vendor's payment alone is rejected and released again; the posting run books only it.
    for (const auto& [t, status] : {std::pair {Qt::Key_N, fusUserNotOK}, std::pair {Qt::Key_F, fusUserOK}}) {
        b->vtResult->clearSelection();
        b->vtResult->topLevelItem(1)->setSelected(true);
        taste(b->vtResult, t, Qt::ControlModifier);
        EXPECT_EQ(b->Umsatz(1)->Status, status);
    }
    taste(b->vtResult, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fmZahlungseingangBuchen, nullptr);
    EXPECT_EQ(gespeicherte(), 0);
    EXPECT_EQ(zahlungen(kundenOP).size(), 1u) << "the customer's invoice is paid once";
    EXPECT_TRUE(bezahlt(lieferOP));
    EXPECT_EQ(koepfe(), belege + 2);
    EXPECT_EQ(bankSaldo(), C("20"));
}

TEST_F(BankautomatikBuchungserfassung, ATurnoverPostedInTheBookingEntryBooksItsCostsOnTheCodesOfItsAssignment)
{
    // An expense account with cost centres and cost objects but no split of its own: the codes
    // can only come from the turnover.
    const int32_t sach = sachkonto("7400", saAufwand);
    TBaseSachkonto sk;
    ASSERT_TRUE(OPLiesID(sk, sach));
    sk.SKostenrechnung_Nr(kkKstUndKtr);
    sk.GetPB()->Update();
    const int32_t konto = kontoVon(sach);
    const auto code = [](auto satz, const char* c) {
        return qktest::MandantTestDb::Insert<decltype(satz)>([&](auto& r) {
            r.SCode(QString::fromLatin1(c));
            r.SBezeichnung(QString::fromLatin1(c));
        })->fID;
    };
    const int32_t kst = code(TBaseKostenstelle(), "K7"), ka = code(TBaseKostenart(), "KA7");
    const int32_t ktr = code(TBaseKostentraeger(), "T7"), pc = code(TBaseProfitcenter(), "P7");

    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    TFibuUmsatz* u = b->Umsatz(0);
    ASSERT_NE(u, nullptr);
    u->OPHeaderList.clear();
    auto a = std::make_unique<TFibuUmsatzOPH>(u, nullptr);
    a->Konto_ID = konto;
    a->Betrag = u->Betrag;
    a->Kostenstelle_ID = kst;
    a->Kostenart_ID = ka;
    a->Kostentraeger_ID = ktr;
    a->Profitcenter_ID = pc;
    u->OPHeaderList.push_back(std::move(a));
    // The booking document's cost line names them.
    {
        const std::unique_ptr<TZFlowBuchung> v = TZahlungseingangToJSONBuchung::CreateVorlage(*u);
        ASSERT_EQ(v->GetZeilen(), 1);
        ASSERT_EQ(v->Zeile(0)->FKosten.size(), 1u);
        const TZFlowKostenZeile& k = *v->Zeile(0)->FKosten[0];
        EXPECT_EQ(k.FKostenstelle_Code, QStringLiteral("K7"));
        EXPECT_EQ(k.FKostenart_Code, QStringLiteral("KA7"));
        EXPECT_EQ(k.FKostentraeger_Code, QStringLiteral("T7"));
        EXPECT_EQ(k.FProfitcenter_Code, QStringLiteral("P7"));
    }
    b->vtResult->clearSelection();
    b->vtResult->topLevelItem(0)->setSelected(true);
    // The cost split is complete with the codes, so the cost booking form stays closed.
    ui.services.ExpectModal(QStringLiteral("fmBuchenD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchenD*>(f);
        EXPECT_EQ(d->edSoll->text(), ktonr(bankKto));
        EXPECT_EQ(d->edHaben->text(), ktonr(konto));
        speichern(d);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    taste(b->vtResult, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(u->Status, fusManuellVerbucht);

    std::vector<int32_t> bewegungen;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        if (int32_t(kb.fKonto_ID) == konto)
            bewegungen.push_back(kb.fID);
    ASSERT_EQ(bewegungen.size(), 1u);
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    int kosten = 0;
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        if (int32_t(k.fKontoBew_ID) != bewegungen[0])
            continue;
        ++kosten;
        EXPECT_EQ(int32_t(k.fKostenstelle_ID), kst);
        EXPECT_EQ(int32_t(k.fKostenart_ID), ka);
        EXPECT_EQ(int32_t(k.fKostentraeger_ID), ktr);
        EXPECT_EQ(int32_t(k.fProfitcenter_ID), pc);
        const Currency betrag = k.fBetrag;
        EXPECT_EQ(betrag < Currency() ? -betrag : betrag, u->Betrag);
    }
    EXPECT_EQ(kosten, 1);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikFenster, CtrlPPrintsTheTurnoversNotPostedYetWithTheirAssignmentsAndSaysWhenThereAreNone)
{
    TfmZahlungseingangBuchen* b = mitZweiRechnungen();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 3);
    qktest::TempFolder tmp;
    const auto zuruecksetzen = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
    // Ctrl+P with the print dialog answered by a PDF file; the file's text.
    int lauf = 0;
    const auto drucken = [&]() -> QString {
        const QString datei = tmp.file(QStringLiteral("umsaetze%1.pdf").arg(++lauf));
        ListenDruck::SetDruckDialogHook([datei](TfmDruckenD& d) {
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(datei);
            return true;
        });
        taste(b->vtResult, Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        return QFile::exists(datei) ? qktest::PdfText(datei) : QString();
    };
    const QString betrag = zahl("8.85"), lieferant = zahl("-7");
    // The proposals to post are left out, the turnover to delete prints.
    QString s = drucken();
    EXPECT_TRUE(s.contains(QStringLiteral("Nicht gebuchte Umsätze"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("löschen"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Skonto falsch")) || s.contains(betrag) || s.contains(lieferant)) << s.toStdString();

    // Rejected, the customer's payment prints with its open item.
    b->vtResult->clearSelection();
    b->vtResult->topLevelItem(0)->setSelected(true);
    taste(b->vtResult, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(b->Umsatz(0)->Status, fusUserNotOK);
    s = drucken();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("31.12.2014 .*%1 +EUR +nicht Buchen").arg(QRegularExpression::escape(betrag)))))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("%1 +000000001 +%2").arg(ktonr(kundeKto), QRegularExpression::escape(betrag)))))
        << s.toStdString();
    // Below it the candidate accounts the search ranked.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Vorschlag +%1 +Kunde").arg(ktonr(kundeKto))))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("löschen"))) << s.toStdString();
    EXPECT_FALSE(s.contains(lieferant)) << s.toStdString();

    // Posted, the vendor's payment and the deleted turnover leave; released, the customer's
    // payment is the only one and nothing is left to print.
    taste(b->vtResult, Qt::Key_F12);
    ASSERT_EQ(fmZahlungseingangBuchen, b);
    ASSERT_EQ(b->vtResult->topLevelItemCount(), 1);
    b->vtResult->topLevelItem(0)->setSelected(true);
    taste(b->vtResult, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(b->Umsatz(0)->Status, fusUserOK);
    ui.services.ExpectMessage(QStringLiteral("Keine \"nicht gebuchten Umsätze\" zum Drucken vorhanden!"), mrOk);
    EXPECT_TRUE(drucken().isEmpty()) << "no print";
    EXPECT_EQ(ui.services.Pending(), 0);
    ui.services.ExpectMessage(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), kNein);
    taste(b->vtResult, Qt::Key_Escape);
}

TEST_F(BankautomatikSachkonto, TheTemplateListsCellsHintTheGroupsDescriptionAndTheTemplatesBookingLines)
{
    const int32_t miete = sachkontoMit("4400", [](TBaseSachkonto& s) { s.SBezeichnung(QStringLiteral("Mietaufwand")); });
    const int32_t gruppe = code<TBaseZEGruppe>("FIX", "Fixkosten");
    const int32_t id = vorlageAnlegen("00000001", "Miete Büro", "X", "1234.5", false, miete);
    // A second line without account, sorted behind the first.
    qktest::MandantTestDb::Insert<TZahlungseingangOP>([&](TZahlungseingangOP& z) {
        z.fZahlungseingang_ID = id;
        z.fSortierung = 2;
        z.fWaehrung_1_ID = eur;
        z.SWaehrung_Auto_Nr(aeNicht);
        z.fBetrag = z.fBetrag_Euro = z.fBetrag_Fremd = C("-4.5");
    });
    TZahlungseingang v;
    ASSERT_TRUE(OPLiesID(v, id));
    v.fZEGruppe_ID = gruppe;
    v.SZEGruppe_Code(QStringLiteral("FIX"));
    v.GetPB()->Update();
    TfmZahlungseingangVorlageB* l = vorlagenListe();
    ASSERT_NE(l, nullptr);
    l->resize(900, 400);
    l->show();
    QApplication::processEvents();
    TMkCListView* lv = l->lvData;
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    // The tooltip the list view shows when the mouse rests on the middle of a cell.
    const auto hinweis = [&](int spalte) {
        // The tip of the cell before goes first (it hides after a short delay).
        QToolTip::hideText();
        for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
            QTest::qWait(10);
        const QRect zelle = lv->visualItemRect(lv->topLevelItem(0));
        const QPoint p(lv->header()->sectionViewportPosition(spalte) + lv->header()->sectionSize(spalte) / 2, zelle.center().y());
        QHelpEvent e(QEvent::ToolTip, p, lv->viewport()->mapToGlobal(p));
        QApplication::sendEvent(lv->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hinweis(0), QStringLiteral("Fixkosten"));
    EXPECT_EQ(hinweis(3), ktonr(miete) + QStringLiteral(" Mietaufwand ") + zahl("1234.5") + u'\n' + QStringLiteral("*** ") + zahl("-4.5"));
    // Columns without a hint of their own show none.
    EXPECT_EQ(hinweis(2), QString());
    QToolTip::hideText();
    delete l;
}
