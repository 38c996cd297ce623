// The booking state of archived documents as the program's start wires it: the archive module's
// public function "PPDokumentStatusAendern" against an archive server on the loopback address.
// An item settled by a payment marks its invoice's document paid; bookings assign, move, give back
// and rewrite documents, each as the archive then holds it.

#include "app/services/FDBSicherungFTPDUpload.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/BelegarchivAbgleich.h"
#include "app/services/archive/tests/ArchivTestSupport.h"
#include "app/settlement/tests/ArchivFreigabe.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace {

// The lines a program writes (the independent reading of a file, e.g. a zip's names).
QStringList QProcessAusgabe(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.start(programm, argumente);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class ArchivDokumentStatus : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        QFile ini(tmp.file(QStringLiteral("Belegarchiv.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\nArchiv=fibu\r\n").toUtf8());
        ini.close();
        freigabe = std::make_unique<TArchivFreigabe>();
        functions = std::make_unique<TfmArchivFunctions>(24, tmp.file(QStringLiteral("Belegarchiv.ini")));
        server.add(archivtest::Dokument(QStringLiteral("1"), QStringLiteral("DOC-1")));
    }
    void TearDown() override
    {
        functions.reset();
        freigabe.reset();
        OPAusgleichFixture::TearDown();
    }

    // A posted invoice of 120 on the customer carrying the barcode; its header's id.
    int32_t rechnung(const char* nr, const QString& barcode, int32_t* opID = nullptr)
    {
        std::unique_ptr<TKontoBewegung> r;
        const int32_t op = rechnungMitOP(kundeKto, nr, "120", r);
        if (opID)
            *opID = op;
        TJournalHeader h;
        EXPECT_TRUE(OPLiesID(h, r->fJouHead_ID));
        h.SExterneUID(barcode);
        gebucht([&] { h.GetPB()->Update(); });
        return int32_t(h.fID);
    }
    void barcodeSetzen(int32_t kopf, const QString& barcode)
    {
        TJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, kopf));
        h.SExterneUID(barcode);
        gebucht([&] { h.GetPB()->Update(); });
    }
    QVariant status(const QVariantList& p) { return glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), p); }
    // The error text of the call, empty when it raises none.
    // A document booked in the archive that no voucher carries.
    void verwaist(const QString& akte, const QString& barcode, const QString& belegnummer)
    {
        archivtest::Attribute a = archivtest::Dokument(akte, barcode);
        a["MDzuordenbar"] = QStringLiteral("0");
        a["FBgebucht"] = QStringLiteral("1");
        a["FBBelegnummer"] = belegnummer;
        server.add(a);
    }
    template <class F>
    static QString fehler(F&& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
    archivtest::Attribute& doc(const char* akte = "1") { return server.docs[QString::fromLatin1(akte)]; }
    int updates() const
    {
        int n = 0;
        for (const QString& l : server.lines())
            n += l.contains(QStringLiteral("BelegUpdate.pl"));
        return n;
    }

    qktest::TempFolder tmp;
    archivtest::ArchivServer server;
    std::unique_ptr<TArchivFreigabe> freigabe;
    std::unique_ptr<TfmArchivFunctions> functions;
};

TEST_F(ArchivDokumentStatus, ASettledItemMarksItsInvoicesDocumentPaidInTheArchive)
{
    int32_t op = 0;
    rechnung("R1", QStringLiteral("DOC-1"), &op);
    ASSERT_EQ(doc().value("FBbezahlt"), QStringLiteral("0"));
    const auto ids = belegBuchen(zahlungArt, "Z1", datum(2024, 3, 10), 0, {{bank, kundeKto, "120"}});
    TKontoBewegung zahlung;
    ASSERT_TRUE(!ids.empty() && OPLiesID(zahlung, ids[0].second));
    TOPHeader o;
    ASSERT_TRUE(lies(o, op));
    auto minus = betrag("120");
    minus.Multiplikation(-1.0, false);
    gebucht([&] { ErstelleOPBewegungenDirekt(o, &zahlung, &minus, nullptr, nullptr, nullptr); });
    ASSERT_TRUE(lies(o, op));
    EXPECT_TRUE(o.fBezahlt);
    EXPECT_EQ(doc().value("FBbezahlt"), QStringLiteral("1")) << server.lines().join(u'\n').toStdString();
    EXPECT_EQ(updates(), 1);
}

TEST_F(ArchivDokumentStatus, ABookedVoucherWritesItsDataIntoTheDocumentAndASecondOneMakesItMultiUse)
{
    const int32_t k1 = rechnung("R1", QStringLiteral("DOC-1"));
    status({k1, 2, QString(), true, false, false});
    EXPECT_EQ(doc().value("FBgebucht"), QStringLiteral("1"));
    EXPECT_EQ(doc().value("FBBelegnummer"), QStringLiteral("R1"));
    EXPECT_EQ(doc().value("FBBrutto"), QStringLiteral("120"));
    EXPECT_EQ(doc().value("FBKonto"), QStringLiteral("20001"));
    EXPECT_EQ(doc().value("FBGKonto"), QStringLiteral("4000"));
    EXPECT_EQ(doc().value("FBBelegart"), QStringLiteral("AR"));
    EXPECT_EQ(doc().value("FBmehrfach"), QStringLiteral("0"));
    EXPECT_EQ(doc().value("FBBelegdatum").left(10), QStringLiteral("2024-03-01"));

    // A second voucher of the same document: the count of its vouchers, the booking text
    // "Mehrfachbuchung", the first voucher's number kept.
    const int32_t k2 = rechnung("R2", QStringLiteral("DOC-1"));
    status({k2, 2, QString(), true, false, true});
    EXPECT_EQ(doc().value("FBmehrfach"), QStringLiteral("2"));
    EXPECT_EQ(doc().value("Titel"), QStringLiteral("Mehrfachbuchung"));
    EXPECT_EQ(doc().value("FBBelegnummer"), QStringLiteral("R1"));

    // The second voucher removed (code 1): one other voucher still carries the document.
    status({k2, 1, QString(), true});
    EXPECT_EQ(doc().value("FBmehrfach"), QStringLiteral("1"));
    EXPECT_EQ(doc().value("FBgebucht"), QStringLiteral("1"));
    // The first one's barcode gone too: no voucher is left, every booking field is cleared.
    barcodeSetzen(k2, QString());
    status({k1, 1, QStringLiteral("DOC-1"), true});
    // k1 itself still carries the barcode, so it is not counted; none else does.
    EXPECT_EQ(doc().value("FBgebucht"), QStringLiteral("NULL"));
    EXPECT_EQ(doc().value("FBBelegnummer"), QStringLiteral("NULL"));
}

TEST_F(ArchivDokumentStatus, ChangesThatMustNotWriteOrCannotBeDoneAreRefusedOrLeaveTheArchiveAlone)
{
    const int32_t ohne = rechnung("R0", QString());
    const int32_t k1 = rechnung("R1", QStringLiteral("DOC-1"));
    const int32_t unbekannt = rechnung("R9", QStringLiteral("DOC-9"));

    // A voucher without barcode, code 2: nothing is asked of the archive.
    const int vorher = server.lines().size();
    status({ohne, 2, QString(), true});
    EXPECT_EQ(server.lines().size(), vorher);
    // Code 4 on a document still assignable: read, nothing written.
    status({k1, 4, QString(), true});
    EXPECT_EQ(updates(), 0);
    // Demo mode changes nothing at all.
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPSetArchivDemoMode"), {true});
    status({k1, 2, QString(), true});
    EXPECT_EQ(updates(), 0);
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPSetArchivDemoMode"), {false});

    EXPECT_EQ(fehler([&] { status({unbekannt, 2, QString(), true}); }), QStringLiteral("Beleg (DOC-9) nicht gefunden."));
    // A move from a document the archive no longer has.
    EXPECT_EQ(fehler([&] { status({k1, 3, QStringLiteral("ALT-7"), true}); }),
              QStringLiteral("Kann alte Belegzuordnung nicht löschen (ALT-7)."));
    // A document that is no longer assignable and a document type without multi-use.
    doc()["MDzuordenbar"] = QStringLiteral("0");
    doc()["MDzuordenbarGrund"] = QStringLiteral("bereits verbucht");
    EXPECT_EQ(fehler([&] { status({k1, 2, QString(), true}); }),
              QStringLiteral("Beleg (DOC-1) kann nicht zugeordnet werden. (bereits verbucht)"));
    EXPECT_EQ(updates(), 0);
    // Forced multi-use lets it through; code 3 with the same barcode rewrites without the check.
    status({k1, 2, QString(), true, false, true});
    EXPECT_EQ(doc().value("FBgebucht"), QStringLiteral("1"));
    doc()["FBBelegnummer"] = QStringLiteral("alt");
    status({k1, 3, QStringLiteral("DOC-1"), true});
    EXPECT_EQ(doc().value("FBBelegnummer"), QStringLiteral("R1"));
    // A header id that names no voucher is refused, never taken as anything else.
    EXPECT_FALSE(fehler([&] { status({int32_t(987654), 2, QString(), true}); }).isEmpty());
}

// Removing a voucher gives its document back through the removal's own path, after its header
// is gone: the document keeps its booking data while another voucher carries it, and is cleared
// with the last one.
TEST_F(ArchivDokumentStatus, RemovedVouchersGiveTheirDocumentBack)
{
    const int32_t k1 = rechnung("R1", QStringLiteral("DOC-1"));
    const int32_t k2 = rechnung("R2", QStringLiteral("DOC-1"));
    status({k1, 2, QString(), true, false, true});
    status({k2, 2, QString(), true, false, true});
    ASSERT_EQ(doc().value("FBmehrfach"), QStringLiteral("2"));
    const auto entfernen = [&](int32_t id) {
        TJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, id));
        gebucht([&] { h.GetPB()->Remove(); });
        ASSERT_EQ(h.GetPB()->status(), 0);
    };
    entfernen(k2);
    EXPECT_EQ(doc().value("FBmehrfach"), QStringLiteral("1"));
    EXPECT_EQ(doc().value("FBgebucht"), QStringLiteral("1"));
    entfernen(k1);
    EXPECT_EQ(doc().value("FBgebucht"), QStringLiteral("NULL"));
}

TEST_F(ArchivDokumentStatus, AMoveClearsTheOldDocumentAndAssignsTheNewOne)
{
    server.add(archivtest::Dokument(QStringLiteral("2"), QStringLiteral("DOC-2")));
    const int32_t k1 = rechnung("R1", QStringLiteral("DOC-1"));
    status({k1, 2, QString(), true});
    ASSERT_EQ(doc("1").value("FBgebucht"), QStringLiteral("1"));
    barcodeSetzen(k1, QStringLiteral("DOC-2"));
    status({k1, 3, QStringLiteral("DOC-1"), true});
    EXPECT_EQ(doc("1").value("FBgebucht"), QStringLiteral("NULL"));
    EXPECT_EQ(doc("2").value("FBgebucht"), QStringLiteral("1"));
    EXPECT_EQ(doc("2").value("FBBelegnummer"), QStringLiteral("R1"));
    // Paid and unpaid again through the codes 6 and 7.
    status({k1, 6, QStringLiteral("DOC-2"), true});
    EXPECT_EQ(doc("2").value("FBbezahlt"), QStringLiteral("1"));
    status({k1, 7, QStringLiteral("DOC-2"), true});
    EXPECT_EQ(doc("2").value("FBbezahlt"), QStringLiteral("0"));
}

// "PPBelegarchivBuchungenSync" over the current year's vouchers: after No only documents no longer
// assignable are rewritten, after Yes every one; a voucher whose document is missing is shown, the
// question "Abbrechen?" comes once, and No goes on.
TEST_F(ArchivDokumentStatus, TheBulkSyncRewritesTheYearsDocumentsAndGoesOnAfterAFailingOne)
{
    std::unique_ptr<TBuchungsjahr> jahr = TBuchungsjahr::CreateByDate(datum(2024, 3, 1));
    ASSERT_NE(jahr, nullptr);
    AktBuchungsJahr = jahr.get();
    const auto zurueck = qScopeGuard([] { AktBuchungsJahr = nullptr; });
    archivtest::Attribute gebucht2 = archivtest::Dokument(QStringLiteral("2"), QStringLiteral("DOC-2"));
    gebucht2["MDzuordenbar"] = QStringLiteral("0");
    server.add(gebucht2);
    rechnung("R1", QStringLiteral("DOC-1"));
    rechnung("R9", QStringLiteral("DOC-9"));
    rechnung("R2", QStringLiteral("DOC-2"));
    rechnung("R0", QString());
    const QString frage = QStringLiteral("Sollen Belegnummern, die noch nicht verbucht sind auch syncronisiert werden?\r\n"
                                         "(nötig nach Import der Belegnummer in den Journal Header)\r\n\r\n"
                                         "Belege für die es keine Buchung gibt, werden im Archiv nicht verändert");
    ui.services.ExpectMessage(frage, mrNo);
    ui.services.ExpectMessage(QStringLiteral("Beleg (DOC-9) nicht gefunden."), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Abbrechen?"), mrNo);
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegarchivBuchungenSync"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(doc("1").value("FBBelegnummer"), QString()) << "still assignable: left alone after No";
    EXPECT_EQ(doc("2").value("FBBelegnummer"), QStringLiteral("R2")) << "the one after the failing voucher too";

    ui.services.ExpectMessage(frage, mrYes);
    ui.services.ExpectMessage(QStringLiteral("Beleg (DOC-9) nicht gefunden."), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Abbrechen?"), mrYes);
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegarchivBuchungenSync"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(doc("1").value("FBBelegnummer"), QStringLiteral("R1"));
}

TEST_F(ArchivDokumentStatus, ShowingADocumentTheArchiveDoesNotKnowAnswersFalse)
{
    ui.services.ExpectMessage(QStringLiteral("Keinen Beleg mit dem Barcode \"DOC-5\" gefunden."), mrOk);
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("BA_PPDokumentAnzeigen"), {QStringLiteral("DOC-5")}).toBool());
}

// The reconciliation window as "Intern" > "Belegarchiv" > "Tools" opens it: journal headers against
// the archive's documents, only the discrepancies listed, the correction writing the books' side.
TEST_F(ArchivDokumentStatus, TheReconciliationListsOnlyDiscrepanciesAndTheCorrectionMendsThem)
{
    rechnung("R0", QString());
    const int32_t k1 = rechnung("R1", QStringLiteral("DOC-1"));
    rechnung("R9", QStringLiteral("DOC-9"));
    status({k1, 2, QString(), true, false, false});
    // the server marks an assigned document as no longer assignable
    doc("1")["MDzuordenbar"] = QStringLiteral("0");
    // booked in the archive, but no voucher carries its barcode
    verwaist(QStringLiteral("2"), QStringLiteral("DOC-2"), QStringLiteral("X7"));

    TfmBelegarchivTools w(functions->ArchMgr());
    w.btnLoad->click();
    const TBelegarchivAbgleich& a = w.Abgleich();
    // R1 matches and is gone; R0 has no barcode and is no discrepancy; DOC-9 is missing.
    ASSERT_EQ(a.journal.size(), 1u);
    EXPECT_EQ(a.journal[0].Barcode, QStringLiteral("DOC-9"));
    EXPECT_FALSE(a.journal[0].BelegVorhanden);
    EXPECT_FALSE(a.journal[0].solveable);
    ASSERT_EQ(a.belege.size(), 1u);
    EXPECT_EQ(a.belege[0].Barcode, QStringLiteral("DOC-2"));
    EXPECT_EQ(w.trJournalHeader->topLevelItemCount(), 1);
    EXPECT_EQ(w.trBelege->topLevelItem(0)->text(0), QStringLiteral("DOC-2"));

    // A field changed in the archive brings the voucher back with one line per differing field.
    doc("1")["FBBelegnummer"] = QStringLiteral("R1X");
    w.btnLoad->click();
    const auto r1 = std::find_if(a.journal.begin(), a.journal.end(), [](const TAbgleichJournal& j) { return j.Barcode == QStringLiteral("DOC-1"); });
    ASSERT_NE(r1, a.journal.end());
    EXPECT_FALSE(r1->Metadaten);
    ASSERT_EQ(r1->aenderungen.size(), 1u);
    EXPECT_EQ(r1->aenderungen[0].Vorher, QStringLiteral("R1X"));
    EXPECT_EQ(r1->aenderungen[0].Nachher, QStringLiteral("R1"));

    // The correction writes R1 again, clears the orphan and skips the missing document.
    const int vorher = updates();
    w.btnFibuSync->click();
    EXPECT_EQ(doc("1").value("FBBelegnummer"), QStringLiteral("R1"));
    EXPECT_EQ(doc("2").value("FBgebucht"), QStringLiteral("NULL"));
    EXPECT_EQ(doc("2").value("FBBelegnummer"), QStringLiteral("NULL"));
    EXPECT_EQ(updates(), vorher + 2);
    // each search and correction leaves its snapshot in the protocol folder
    ASSERT_EQ(a.filelist.size(), 6);
    EXPECT_TRUE(QFileInfo(a.filelist[0]).fileName().startsWith(QStringLiteral("JHv")));
    EXPECT_TRUE(QFileInfo(a.filelist[0]).path() == a.TempDir() && QFileInfo(a.TempDir()).fileName().startsWith(QStringLiteral("BA_Sync")));
    QFile jhn(a.filelist[4]);
    ASSERT_TRUE(jhn.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(jhn.readAll()).contains(QStringLiteral(";DOC-9;")));

    // "Protokoll senden" hands the six snapshots as one zip to the mail program for the support.
    struct Mail : qktest::RecordingDesktop {
        int Run(const QString& program, const QStringList& arguments, const QString& dir) override
        {
            const qsizetype i = arguments.indexOf(QStringLiteral("--attach"));
            if (i >= 0 && i + 1 < arguments.size())
                anhang = QProcessAusgabe(QStringLiteral("unzip"), {QStringLiteral("-Z1"), arguments.at(i + 1)});
            return RecordingDesktop::Run(program, arguments, dir);
        }
        QStringList anhang;
    } mail;
    TDesktopLauncher* launcher = SetDesktopLauncher(&mail);
    const QString support = SupportUploadEinstellungen().SupportEMail;
    SupportUploadEinstellungen().SupportEMail = QStringLiteral("support@example.invalid");
    const auto zurueck = qScopeGuard([&] {
        SetDesktopLauncher(launcher);
        SupportUploadEinstellungen().SupportEMail = support;
    });
    w.btnSend->click();
    ASSERT_EQ(mail.calls.size(), 1);
    const QStringList& aufruf = mail.calls.first();
    EXPECT_EQ(aufruf.at(aufruf.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Veltara FIBU Belegarchiv Abgleichprotokoll"));
    EXPECT_EQ(aufruf.last(), QStringLiteral("support@example.invalid"));
    const QString text = aufruf.at(aufruf.indexOf(QStringLiteral("--body")) + 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Datum, Uhrzeit: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFirma: ") + firmenStamm->LName_1().trimmed() + QStringLiteral("\r\nBenutzer: "))) << text.toStdString();
    EXPECT_EQ(QFileInfo(aufruf.at(aufruf.indexOf(QStringLiteral("--attach")) + 1)).fileName(), QStringLiteral("BASyncLog.zip"));
    QStringList erwartet;
    for (const QString& f : a.filelist)
        erwartet << QFileInfo(f).fileName();
    QStringList gepackt = mail.anhang;
    gepackt.sort();
    erwartet.sort();
    EXPECT_EQ(gepackt, erwartet);
    // the packed file in the protocol folder is gone again
    EXPECT_TRUE(QDir(a.TempDir()).entryList({QStringLiteral("Exc*")}, QDir::Files).isEmpty());
}

// "zuordnung löschen" gives the typed document its booking back; an empty field asks for one. The
// journal list opens and closes its change lines as a whole.
TEST_F(ArchivDokumentStatus, TheTypedDocumentLosesItsAssignmentAndTheListOpensAsAWhole)
{
    const int32_t k1 = rechnung("R1", QStringLiteral("DOC-1"));
    status({k1, 2, QString(), true, false, false});
    doc("1")["FBBelegnummer"] = QStringLiteral("R1X");
    verwaist(QStringLiteral("5"), QStringLiteral("DOC-5"), QStringLiteral("X5"));

    TfmBelegarchivTools w(functions->ArchMgr());
    w.btnLoad->click();
    QTreeWidgetItem* r1 = w.trJournalHeader->topLevelItemCount() > 0 ? w.trJournalHeader->topLevelItem(0) : nullptr;
    ASSERT_NE(r1, nullptr);
    ASSERT_GT(r1->childCount(), 0);
    w.btnExpand->click();
    EXPECT_TRUE(r1->isExpanded());
    w.btnCollapse->click();
    EXPECT_FALSE(r1->isExpanded());

    ui.services.ExpectMessage(QStringLiteral("Bitte zuerst die Belegnummer des Belegs eingeben."), mrOk);
    w.Button1->click();
    EXPECT_EQ(ui.services.Pending(), 0);
    w.edExtBelegnummer->setText(QStringLiteral("DOC-5"));
    w.Button1->click();
    EXPECT_EQ(doc("5").value("FBgebucht"), QStringLiteral("NULL"));
    EXPECT_EQ(doc("5").value("FBBelegnummer"), QStringLiteral("NULL"));
    EXPECT_EQ(doc("1").value("FBBelegnummer"), QStringLiteral("R1X")) << "the other document is left alone";
}

// Open items against documents; the journal correction never acts on the open-item search's list,
// which holds paid-flag mismatches, not orphans.
TEST_F(ArchivDokumentStatus, TheOpenItemCorrectionSetsThePaidFlagAndTheJournalCorrectionLeavesItsListAlone)
{
    int32_t op = 0;
    const int32_t k1 = rechnung("R1", QStringLiteral("DOC-1"), &op);
    status({k1, 2, QString(), true, false, false});
    doc("1")["MDzuordenbar"] = QStringLiteral("0");
    // the archive says paid, the open item is not
    doc("1")["FBbezahlt"] = QStringLiteral("1");

    TfmBelegarchivTools w(functions->ArchMgr());
    w.btnLoadOP->click();
    const TBelegarchivAbgleich& a = w.Abgleich();
    ASSERT_EQ(a.op.size(), 1u);
    EXPECT_EQ(a.op[0].OPH_ID, op);
    EXPECT_FALSE(a.op[0].Bezahlt);
    EXPECT_TRUE(a.op[0].BelegBezahlt);
    ASSERT_EQ(a.belege.size(), 1u);

    ui.services.ExpectMessage(QStringLiteral("Bitte zuerst die Suche der Journal Header starten."), mrOk);
    const int vorher = updates();
    w.btnFibuSync->click();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(updates(), vorher);
    EXPECT_EQ(doc("1").value("FBgebucht"), QStringLiteral("1"));
    EXPECT_EQ(doc("1").value("FBmehrfach"), QStringLiteral("0"));

    w.btnFIBUOPSync->click();
    EXPECT_EQ(doc("1").value("FBbezahlt"), QStringLiteral("0"));
    // now both agree: nothing is listed
    w.btnLoadOP->click();
    EXPECT_TRUE(a.op.empty());
    EXPECT_TRUE(a.belege.empty());
}

} // namespace
