// The external document number of the booking dialog with the document archive attached: a
// document type that requires an archive document colours the field, the save refuses the
// voucher without one, leaving the empty field forward asks the archive for a choice, and the
// button shows the chosen document in the archive with the user's right.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include <QtCore/QScopeGuard>

#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolTip>

// Tests the booking dialog against a document archive made of recorded functions. SetUp switches
// the archive on, stores a document type that requires a document and registers functions under
// the names by which the dialog calls the archive. Those functions note their parameters and
// answer from the fixture's fields, so a test sets the answer first, acts on the dialog and then
// reads what was asked. Tests with further archive functions add them before the action that calls
// them. The archive switch is global, so TearDown turns it off again, and tests without an archive
// clear it before opening the dialog.
class BuchenDBelegarchiv : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        glbBelegArchivAktiv = true;
        // Code 4 is the type that demands a document: mode bamMit, two archive types separated by
        // a semicolon, and one document allowed at several vouchers. The other types used here
        // differ in one of these points: 5 lacks the multiple use, 8 has the mode bamOhne.
        archivArt = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
            r.fCode = 4;
            r.SBezeichnung(QStringLiteral("ER"));
            r.SBelegarchivModus_Nr(bamMit);
            r.SBelegarchBelegarten(QStringLiteral("ER;EG"));
            r.fBelegarchBelMultiUse = true;
        })->fID;
        // The choice comes back through the edit field passed as the first parameter, not through
        // the result. With auswahlBarcode empty the field stays empty, which is how a test plays a
        // bookkeeper who chooses nothing.
        archivFunktion(QStringLiteral("PPShowBelegeAuswahl"), [this](const QVariantList& p, QVariant&) {
            auswahlParameter = p;
            if (auto* feld = qobject_cast<QLineEdit*>(p.value(0).value<QObject*>()))
                feld->setText(auswahlBarcode);
        });
        // The call is noted before it may fail, so failed calls are counted too. The document "-"
        // is exempt from the failure: the dialog uses it to leave the archive showing nothing.
        archivFunktion(QStringLiteral("PPDokumentAnzeigen"), [this](const QVariantList& p, QVariant& result) {
            anzeigen << p;
            if (anzeigenFehler && p.value(0).toString() != QStringLiteral("-"))
                throw Exception(QStringLiteral("Archiv nicht erreichbar"));
            result = anzeigenErlaubt;
        });
    }
    void TearDown() override
    {
        glbBelegArchivAktiv = false;
        BuchenD::TearDown();
    }
    // The dialog finds an archive function by the name set here. Many functions capture local
    // variables of the test by reference, so those must live as long as the dialog can still call
    // them.
    void archivFunktion(const QString& name, std::function<void(const QVariantList&, QVariant&)> fn)
    {
        TCustomActionExItm* item = archivPlugin.AddAction();
        item->SetName(name);
        item->SetPublicFunction(std::move(fn));
    }
    // Date, type and number typed, each left with Enter.
    void archivKopf(const char* art)
    {
        felderTippen({"15032024", art, "B1"});
    }
    // The external number of the first stored voucher.
    static QString ersteExterneUID()
    {
        // Gives an empty string both when no voucher is stored and when the voucher has no number,
        // so it is only useful for comparing with an expected number.
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.GetPB()->First();
        return h.GetPB()->status() == 0 ? h.LExterneUID().trimmed() : QString();
    }
    // A type whose documents the archive keeps: the focus stands in the external number.
    void archivBisExtNummer(const char* art)
    {
        archivKopf(art);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edExtBelegnummer);
    }
    // Sends the key through the window handle, so it takes the way of a real key press, and as
    // Backtab with Shift, the form Qt gives to Shift+Tab. The second event pass does work that was
    // queued during the first.
    void archivShiftTab()
    {
        QWindow* handle = dialog->windowHandle();
        qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    TCustomActionListEx archivPlugin;
    // The record key of the type, not its code 4; the batch tests return it as the chosen type.
    int32_t archivArt = 0;
    // Parameters of the latest request for a choice. Empty means that the archive was not asked,
    // provided the test cleared it before the step it checks.
    QVariantList auswahlParameter;
    QString auswahlBarcode;
    // One entry per request to show a document, in the order of the calls, including those that
    // failed.
    QList<QVariantList> anzeigen;
    // The archive's answer to a request to show a document; false makes the dialog say that the
    // user lacks the right.
    bool anzeigenErlaubt = true;
    bool anzeigenFehler = false;
};

TEST_F(BuchenDBelegarchiv, ATypeRequiringADocumentIsMarkedAndRefusedWithoutOne)
{
    const QString hinweis = QStringLiteral("Bei der Belegart [ER] muß zwingend ein Beleg im Belegarchiv angegeben werden.");
    oeffnen();
    // Taken before a type is entered, so the last part of the test can compare the field with its
    // real initial colour instead of a fixed one.
    const QColor normal = dialog->edExtBelegnummer->palette().color(QPalette::Base);
    archivBisExtNummer("4");
    EXPECT_EQ(dialog->edExtBelegnummer->palette().color(QPalette::Base), TfmBuchenD::FarbeBelegZwingend());
    EXPECT_EQ(dialog->edExtBelegnummer->toolTip(), hinweis);

    // Reached by click, the empty field is passed without a choice; the save refuses it.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    EXPECT_TRUE(auswahlParameter.isEmpty());
    // The message is due only at the Enter after the text, the last step of the loop, when the
    // voucher would be saved. The earlier fields must be passed without it.
    ui.services.ExpectMessage(hinweis, mrOk);
    for (const char* t : {"2800", "4000", "100", "Ware"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    // The refused save leaves the voucher in the dialog and puts the focus on the field that needs
    // an entry, so only the document has to be added below.
    EXPECT_EQ(QApplication::focusWidget(), dialog->edExtBelegnummer);
    EXPECT_EQ(buchenDBestand().zeilen, 0);

    // With a document the voucher is booked and keeps it.
    QTest::mouseClick(dialog->edExtBelegnummer, Qt::LeftButton);
    buchenDTippen(dialog, QStringLiteral("ER12"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(ersteExterneUID(), QStringLiteral("ER12"));

    // Another type: the field is plain again.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    archivKopf("1");
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll);
    EXPECT_EQ(dialog->edExtBelegnummer->palette().color(QPalette::Base), normal);
    EXPECT_TRUE(dialog->edExtBelegnummer->toolTip().isEmpty());
}

// Split entry greys the external number with the voucher's other fields; switched off, the field
// takes its document type's colour again, not plain white.
TEST_F(BuchenDBelegarchiv, SwitchingSplitOffGivesTheExternalNumberItsTypesColourBack)
{
    oeffnen();
    archivBisExtNummer("4");
    ASSERT_EQ(dialog->edExtBelegnummer->palette().color(QPalette::Base), TfmBuchenD::FarbeBelegZwingend());
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    // No split line is stored yet, so F2 works as a plain switch: the same key turns split entry
    // off again below, without a question.
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_FALSE(dialog->NoSplit());
    EXPECT_EQ(dialog->edExtBelegnummer->palette().color(QPalette::Base), QColor::fromRgb(160, 160, 160));
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_TRUE(dialog->NoSplit());
    EXPECT_EQ(dialog->edExtBelegnummer->palette().color(QPalette::Base), TfmBuchenD::FarbeBelegZwingend());
    EXPECT_EQ(dialog->edExtBelegnummer->toolTip(),
              QStringLiteral("Bei der Belegart [ER] muß zwingend ein Beleg im Belegarchiv angegeben werden."));
}

// The external number is a stop of the entry order where the archive keeps the type's documents,
// or everywhere with "Belegarchiv Eingabefeld immer anspringen"; never inside a split.
TEST_F(BuchenDBelegarchiv, TheExternalNumberIsAStopForTheTypesTheArchiveKeepsOrWithTheOption)
{
    // This type names archive types but has the mode bamOhne. It separates the two conditions: the
    // archive types alone must not make the field a stop.
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 8;
        r.SBezeichnung(QStringLiteral("EO"));
        r.SBelegarchivModus_Nr(bamOhne);
        r.SBelegarchBelegarten(QStringLiteral("ER"));
    });
    struct Fall {
        const char *name, *art;
        // immer is the state of the option, stop the expected result. Type 8 shows the effect:
        // after the number the focus goes to the debit field with the option off and to the
        // external number with it on.
        bool immer, stop;
    } const faelle[] = {
        {"type filed in the archive", "4", false, true},
        {"archive types, mode without", "8", false, false},
        {"no archive types", "1", false, false},
        {"archive types, mode without, option", "8", true, true},
        {"no archive types, option", "1", true, true},
    };
    oeffnen();
    EXPECT_TRUE(dialog->edExtBelegnummer->isVisible());
    EXPECT_TRUE(dialog->acExtBelegnummerSelect->isVisible());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // trigger() toggles the option, so it is called only when the current state differs from
        // the one the case needs.
        if (dialog->miBelegarchiveingeabefeldimmeranspringen->isChecked() != f.immer)
            dialog->miBelegarchiveingeabefeldimmeranspringen->trigger();
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        // Brings each case back to the same starting point; archivKopf() types into whatever field
        // has the focus and would otherwise begin where the previous case ended.
        dialog->edBelegdatum->setFocus();
        QApplication::processEvents();
        archivKopf(f.art);
        EXPECT_EQ(QApplication::focusWidget(), f.stop ? static_cast<QWidget*>(dialog->edExtBelegnummer) : dialog->edSoll);
    }
    // In split entry the voucher's fields are passed by; switched off, the option holds again.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_FALSE(dialog->NoSplit());
    EXPECT_FALSE(dialog->edExtBelegnummer->focusPolicy() & Qt::TabFocus);
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_TRUE(dialog->NoSplit());
    EXPECT_TRUE(dialog->edExtBelegnummer->focusPolicy() & Qt::TabFocus);

    // The option is the user's: the next dialog has it checked.
    dialog->close();
    // The closed dialog is deleted by a posted event. Sending it here removes the old dialog
    // before the next one opens and reads the option.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    oeffnen();
    EXPECT_TRUE(dialog->miBelegarchiveingeabefeldimmeranspringen->isChecked());
    // Turned off again because the option is kept beyond the dialog and would change the entry
    // order for whoever opens it next.
    dialog->miBelegarchiveingeabefeldimmeranspringen->trigger();
}

// Without an archive the field is shown only where the client keeps external numbers anyway:
// typed by hand (no document to choose), no stop of the entry order, stored with the voucher.
TEST_F(BuchenDBelegarchiv, WithoutAnArchiveTheFieldServesAClientThatKeepsExternalNumbers)
{
    glbBelegArchivAktiv = false;
    // The client's own switch, taken when its settings are read at its opening.
    const bool eigene = !MandantDivEinstellung2;
    // Storing the switch is not enough: the global value changes when the settings are built
    // again, so both steps belong together.
    auto schalten = [](bool an) {
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        einst->SExtBelegnummerOhneArchiv(an);
        einst->GetPB()->Update();
        CreateMandantEinstellungen();
    };
    schalten(true);
    // A failed ASSERT returns from the test at once. The guard still restores the switch then, and
    // frees the settings if the test created them.
    const auto aus = qScopeGuard([&] {
        schalten(false);
        if (eigene)
            FreeMandantEinstellungen();
    });
    ASSERT_TRUE(ExtBelegnummerOhneArchiv);
    oeffnen();
    EXPECT_TRUE(dialog->edExtBelegnummer->isVisible());
    EXPECT_TRUE(dialog->edExtBelegnummer->isEnabled());
    EXPECT_FALSE(dialog->acExtBelegnummerSelect->isVisible());
    EXPECT_FALSE(dialog->btShowBeleg->isVisible());
    archivKopf("4");
    // The field is visible and enabled, yet Enter after the number goes straight to the debit
    // account. The external number is therefore entered below by going to the field directly.
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edExtBelegnummer, QStringLiteral("RE-2024-17")));
    // F4 chooses nothing here.
    buchenDTaste(dialog, Qt::Key_F4);
    EXPECT_TRUE(auswahlParameter.isEmpty());
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    felderTippen({"2800", "4000", "100", "Ware"});
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(ersteExterneUID(), QStringLiteral("RE-2024-17"));
}

// A voucher stored with an external number keeps it through a correction typed without any
// archive, although the field is not shown then.
TEST_F(BuchenDBelegarchiv, ACorrectionWithoutAnArchiveKeepsTheStoredExternalNumber)
{
    glbBelegArchivAktiv = false;
    // The callback sets the number on the header of the prepared voucher, so it is already stored
    // when the dialog opens.
    belegGespeichert("R1", {{bank, erloes, "10"}}, -1, [](TJournalHeader& h) { h.SExterneUID(QStringLiteral("ER9")); });
    oeffnen();
    ASSERT_FALSE(dialog->edExtBelegnummer->isVisible());
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    ASSERT_NO_FATAL_FAILURE(ersteZeileKorrigieren());
    // Though hidden, the field has to carry the stored number during the correction, because the
    // voucher is saved again from the dialog's fields.
    EXPECT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER9"));
    ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edText, QStringLiteral("berichtigt")));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(ersteExterneUID(), QStringLiteral("ER9"));
    // The new text proves that the correction really was saved; without it, an untouched old
    // voucher would also show the number ER9.
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    EXPECT_EQ(z.LBuchungstext().trimmed(), QStringLiteral("berichtigt"));
}

// A document the type lets stand at several vouchers is carried into the next voucher (grey); a
// type that allows one voucher per document does not take it over.
TEST_F(BuchenDBelegarchiv, ADocumentForSeveralVouchersIsCarriedOverUntilATypeForOneComes)
{
    // Like type 4, but without permission for several vouchers per document, so the only
    // difference under test is that flag.
    const int32_t einzeln = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
                                r.fCode = 5;
                                r.SBezeichnung(QStringLiteral("EE"));
                                r.SBelegarchivModus_Nr(bamMit);
                                r.SBelegarchBelegarten(QStringLiteral("ER"));
                            })->fID;
    ASSERT_NE(einzeln, 0);
    const struct {
        // danach is the field's content once the voucher is saved: ER12 stays for type 4, while
        // ER13 is cleared for type 5.
        const char *art, *beleg, *danach;
    } faelle[] = {{"4", "ER12", "ER12"}, {"5", "ER13", ""}};
    oeffnen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        archivBisExtNummer(f.art);
        buchenDTippen(dialog, QString::fromLatin1(f.beleg));
        // The empty first entry only presses Enter, which confirms the document number typed just
        // before. The last Enter saves, and the focus returns to the date for the next voucher.
        for (const char* t : {"", "2800", "4000", "100", "Ware"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        EXPECT_EQ(dialog->edExtBelegnummer->text(), QString::fromLatin1(f.danach));
    }
    // The kept document shows grey; the next voucher of the one-document type gives it up.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    archivBisExtNummer("4");
    buchenDTippen(dialog, QStringLiteral("ER14"));
    for (const char* t : {"", "2800", "4000", "100", "Ware"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER14"));
    EXPECT_EQ(buchenDSchrift(dialog->edExtBelegnummer), QColor(176, 176, 176));
    // Enter passes the date as it stands and reaches the type. Only the change to type 5 gives up
    // the carried document, not the start of the new voucher.
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegart);
    buchenDTippen(dialog, QStringLiteral("5"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->edExtBelegnummer->text().isEmpty());
    EXPECT_EQ(dialog->nbCancel->text(), QStringLiteral("Abbrechen"));
    // Back to the first type, nothing comes back.
    archivShiftTab();
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegart);
    buchenDTippen(dialog, QStringLiteral("4"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->edExtBelegnummer->text().isEmpty());
}

TEST_F(BuchenDBelegarchiv, WithoutAnArchiveTheTypeRequiresNothingAtSaving)
{
    glbBelegArchivAktiv = false;
    oeffnen();
    archivKopf("4");
    EXPECT_FALSE(dialog->edExtBelegnummer->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // The empty entry at the end adds one more Enter after the save. It falls into the next, still
    // empty voucher and must not book a second line.
    for (const char* t : {"2800", "4000", "100", "Ware", ""}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(buchenDBestand().zeilen, 1);
}

TEST_F(BuchenDBelegarchiv, LeavingTheEmptyFieldForwardAsksTheArchiveForADocument)
{
    oeffnen();
    archivBisExtNummer("4");
    // Nothing chosen: the bookkeeper stays in the field.
    buchenDTaste(dialog, Qt::Key_Return);
    // The archive is given the field to write into, the archive types of the document type, and
    // whether a document may stand at several vouchers.
    ASSERT_EQ(auswahlParameter.size(), 3);
    EXPECT_EQ(auswahlParameter.value(0).value<QObject*>(), dialog->edExtBelegnummer);
    EXPECT_EQ(auswahlParameter.value(1).toString(), QStringLiteral("ER;EG"));
    EXPECT_TRUE(auswahlParameter.value(2).toBool());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edExtBelegnummer);

    // Backwards the field is left alone.
    auswahlParameter.clear();
    archivShiftTab();
    EXPECT_TRUE(auswahlParameter.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegnummer);

    // A document chosen stands in the field; it stays the bookkeeper's to go on.
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edExtBelegnummer);
    // From now on the recorded archive hands out ER7. The first Enter fills the field and stays
    // there; the second finds it filled, asks nothing and goes on to the debit account.
    auswahlBarcode = QStringLiteral("ER7");
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER7"));
    auswahlParameter.clear();
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_TRUE(auswahlParameter.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll);

    // A type without the requirement asks nothing.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    archivKopf("1");
    EXPECT_TRUE(auswahlParameter.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll);
}

TEST_F(BuchenDBelegarchiv, TheButtonShowsTheDocumentInTheArchiveWithTheUsersRight)
{
    oeffnen();
    // Without a document there is nothing to show.
    ui.services.ExpectMessage(QStringLiteral("Es wurde kein Beleg ausgewählt."), mrOk);
    QTest::mouseClick(dialog->btShowBeleg, Qt::LeftButton);
    EXPECT_TRUE(anzeigen.isEmpty());

    dialog->edExtBelegnummer->setText(QStringLiteral("ER5"));
    // The user may not see booked documents: only those not yet assigned are asked for.
    QTest::mouseClick(dialog->btShowBeleg, Qt::LeftButton);
    ASSERT_EQ(anzeigen.size(), 1);
    EXPECT_EQ(anzeigen[0].value(0).toString(), QStringLiteral("ER5"));
    EXPECT_TRUE(anzeigen[0].value(1).toBool());

    // The request is still sent, but its result is now false. The dialog must turn that answer
    // into the message about the missing right.
    anzeigenErlaubt = false;
    ui.services.ExpectMessage(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."), mrOk);
    QTest::mouseClick(dialog->btShowBeleg, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);

    // A failing archive is left showing no document, and the failure is reported.
    anzeigen.clear();
    anzeigenFehler = true;
    ui.services.ExpectMessage(QStringLiteral("Archiv nicht erreichbar"), mrOk);
    QTest::mouseClick(dialog->btShowBeleg, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Two calls: the one for ER5, which fails, and a second with "-" that clears the archive's
    // view, so that an earlier document does not stay there looking like the one asked for.
    ASSERT_EQ(anzeigen.size(), 2);
    EXPECT_EQ(anzeigen[1].value(0).toString(), QStringLiteral("-"));
}

TEST_F(BuchenDBelegarchiv, TheListShowsTheDocumentOfTheSelectedVoucher)
{
    belegGespeichert("R1", {{bank, erloes, "10"}}, -1, [](TJournalHeader& h) { h.SExterneUID(QStringLiteral("ER9")); });
    belegGespeichert("R2", {{bank, erloes, "20"}});
    oeffnen();
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), 2);
    // Selects a row by a real click, because the command also depends on the list having the
    // focus. A failed assertion in here ends only the lambda, not the test.
    const auto waehlen = [&](int zeile) {
        QTreeWidgetItem* item = lv->topLevelItem(zeile);
        lv->scrollToItem(item);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(item).center());
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), lv);
    };
    // Reads the command's state while the context menu is open and closes the menu again before
    // returning, so the result reflects the row and focus of this moment.
    const auto angeboten = [&] {
        dialog->pmDetail->popup(dialog->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        const bool an = dialog->Beleganzeigen1->isVisible() && dialog->Beleganzeigen1->isEnabled();
        dialog->pmDetail->close();
        QApplication::processEvents();
        return an;
    };
    // Nothing has been clicked yet and the focus is not in the list, so the command must not be
    // offered although the list has vouchers.
    EXPECT_FALSE(angeboten()) << "only over the list";
    waehlen(0);
    EXPECT_TRUE(angeboten());
    dialog->Beleganzeigen1->trigger();
    ASSERT_EQ(anzeigen.size(), 1);
    EXPECT_EQ(anzeigen[0].value(0).toString(), QStringLiteral("ER9"));

    waehlen(1);
    ui.services.ExpectMessage(QStringLiteral("Der ausgewählten Buchungszeile ist kein Beleg zugeordnet."), mrOk);
    dialog->Beleganzeigen1->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    // Still the one call from the first row: a voucher without a document is answered with the
    // message alone and the archive is not asked.
    EXPECT_EQ(anzeigen.size(), 1);

    // Without an archive the item is not there.
    glbBelegArchivAktiv = false;
    waehlen(0);
    EXPECT_FALSE(angeboten());
}

// A double click on a row's archive symbol takes nothing for correction; on the row's other cells
// it offers the correction.
TEST_F(BuchenDBelegarchiv, ADoubleClickOnTheArchiveSymbolCorrectsNothing)
{
    belegGespeichert("R1", {{bank, erloes, "10"}}, -1, [](TJournalHeader& h) { h.SExterneUID(QStringLiteral("ER9")); });
    oeffnen();
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    QApplication::processEvents();
    QTreeWidgetItem* item = lv->topLevelItem(0);
    // The row must really show a symbol; otherwise the double click on that column would hit an
    // empty cell and prove nothing.
    ASSERT_FALSE(item->icon(jsArchiv).isNull());
    // Aims at the middle of a column: its left edge in the viewport plus half its width, at the
    // height of the row. A single click goes before the double click, as with a real mouse.
    const auto doppelklick = [&](int spalte) {
        const QRect zeile = lv->visualItemRect(item);
        const int x = lv->header()->sectionViewportPosition(spalte) + lv->header()->sectionSize(spalte) / 2;
        const QPoint p(x, zeile.center().y());
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    };
    doppelklick(jsArchiv);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->IstKorrektur());
    // Answered with mrNo, so the question proves that the correction was offered while the voucher
    // stays as it is and can be counted below.
    ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\nBuchung korrigieren?"), mrNo);
    doppelklick(jsBelegNr);
    EXPECT_EQ(ui.services.Pending(), 0) << "the other cells offer the correction";
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand().zeilen, 1);
}

// Batch booking: the archive hands out one document of the chosen type's archive types after
// the other; a saved voucher or a skip brings the next, the empty batch ends it.
TEST_F(BuchenDBelegarchiv, BatchBookingStepsThroughTheArchivesDocumentsUntilTheBatchIsEmpty)
{
    // Each request takes one document from the front, so the answers are ER-1, ER-2 and then an
    // empty string, which the dialog takes as the end of the batch.
    QStringList stapel = {QStringLiteral("ER-1"), QStringLiteral("ER-2")};
    QStringList aufrufe;
    archivFunktion(QStringLiteral("PPWFNextBeleg"), [&](const QVariantList& p, QVariant& r) {
        aufrufe << QStringLiteral("next:") + p.value(0).toString();
        r = stapel.isEmpty() ? QString() : stapel.takeFirst();
    });
    // The three functions share one recorder that writes name and parameters as text into the same
    // list as the requests for the next document. That makes the order between different functions
    // checkable. The name is captured by value because it changes with each pass.
    for (const char* name : {"PPWFResetUser", "PPWFResetBeleg", "PPDokumentAnzeigenByURL"})
        archivFunktion(QString::fromLatin1(name), [&aufrufe, name](const QVariantList& p, QVariant&) {
            QStringList w;
            for (const QVariant& v : p)
                w << v.toString();
            aufrufe << QString::fromLatin1(name) + u':' + w.join(u',');
        });
    // Stands in for the window in which the user picks a type and answers at once with the key of
    // type 4.
    BuchenDDialoge().BelegartMitBelegzwangAuswaehlen = [&](QWidget*) { return archivArt; };
    oeffnen();
    ASSERT_TRUE(dialog->atbAktionsleiste->actions().contains(dialog->acStapelbuchen));
    dialog->acStapelbuchen->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->acStapelbuchen->isChecked());
    EXPECT_TRUE(dialog->acStapelbuchenWeiter->isVisible());
    EXPECT_EQ(dialog->lblStapelBelegart->text(), QStringLiteral("[ER;EG]"));
    EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("ER"));
    EXPECT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-1"));
    EXPECT_FALSE(dialog->edExtBelegnummer->isEnabled());
    // The reset for the user has to come before the first document is fetched; the list compares
    // the order as well as the contents.
    EXPECT_EQ(aufrufe, (QStringList {QStringLiteral("PPWFResetUser:"), QStringLiteral("next:ER;EG")}));
    ASSERT_FALSE(anzeigen.isEmpty());
    EXPECT_EQ(anzeigen.last(), (QVariantList {QStringLiteral("ER-1"), true, true})) << "only documents not yet booked";
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty) << "a document handed out is no entry yet";
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);

    // The voucher typed past the locked field books the document and brings the next one.
    for (const char* t : {"15032024", "", "B1", "2800", "4000", "100", "Ware", ""}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
        if (QApplication::focusWidget() == dialog->edBelegdatum && buchenDBestand().koepfe == 1)
            break;
    }
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LExterneUID().trimmed(), QStringLiteral("ER-1"));
    // Saving fetched the next document without any further command, and the batch is still
    // switched on.
    EXPECT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-2"));
    EXPECT_TRUE(dialog->acStapelbuchen->isChecked());

    // Skipping the last document empties the batch: booking by batch ends.
    aufrufe.clear();
    ui.services.ExpectMessage(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"), mrOk);
    dialog->acStapelbuchenWeiter->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
    EXPECT_FALSE(dialog->acStapelbuchenWeiter->isVisible());
    EXPECT_TRUE(dialog->edExtBelegnummer->isEnabled());
    EXPECT_FALSE(dialog->edExtBelegnummer->isReadOnly());
    // The dialog first asks for a next document and gets an empty answer, then gives back ER-2,
    // which was shown but not booked, and finally clears the archive's view. ER-1 is not given
    // back because its voucher is stored.
    EXPECT_EQ(aufrufe, (QStringList {QStringLiteral("next:ER;EG"), QStringLiteral("PPWFResetBeleg:ER-2"),
                                     QStringLiteral("PPDokumentAnzeigenByURL:null,1")}));
    EXPECT_TRUE(dialog->edExtBelegnummer->text().isEmpty());
}

TEST_F(BuchenDBelegarchiv, CancellingAnOpenSplitOfABatchEndsBookingByBatch)
{
    QStringList aufrufe;
    // This batch never runs empty: each request gives ER-1 again. If it ends below, the cancelled
    // voucher must be the reason.
    archivFunktion(QStringLiteral("PPWFNextBeleg"), [](const QVariantList&, QVariant& r) { r = QStringLiteral("ER-1"); });
    for (const char* name : {"PPWFResetUser", "PPWFResetBeleg", "PPDokumentAnzeigenByURL"})
        archivFunktion(QString::fromLatin1(name), [&aufrufe, name](const QVariantList& p, QVariant&) {
            aufrufe << QString::fromLatin1(name) + u':' + p.value(0).toString();
        });
    QList<QVariantList> status;
    archivFunktion(QStringLiteral("PPDokumentStatusAendern"), [&](const QVariantList& p, QVariant&) { status << p; });
    BuchenDDialoge().BelegartMitBelegzwangAuswaehlen = [&](QWidget*) { return archivArt; };
    oeffnen();
    dialog->acStapelbuchen->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->acStapelbuchen->isChecked());
    ASSERT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-1"));
    // The colour of the field while the batch locks it. Split entry greys the voucher's fields,
    // and the later comparison shows that this one is left out.
    const QColor gesperrt = dialog->edExtBelegnummer->palette().color(QPalette::Base);

    // The batch's document gets a split voucher whose first line does not balance it.
    for (const char* t : {"15032024", "", "B1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    // One side of 300 is stored as the first line, so the voucher already exists in the journal
    // while it is still open. Cancelling therefore has to remove a stored record and not only
    // clear the fields.
    for (const char* t : {"2800", "300", "Aufteilung"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    EXPECT_EQ(dialog->edExtBelegnummer->palette().color(QPalette::Base), gesperrt) << "the batch's locked field keeps its colour";

    // Cancelling the voucher gives the document back to the archive and ends the batch.
    aufrufe.clear();
    status.clear();
    TBaseJournalHeader gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4, 9});
    gespeichert.GetPB()->First();
    // The header's key is read now, because the record is gone after the cancelling and the
    // archive's call is checked against it.
    const int32_t kopf = gespeichert.fID;
    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand().koepfe, 0);
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
    EXPECT_FALSE(dialog->edExtBelegnummer->isReadOnly());
    EXPECT_TRUE(dialog->edExtBelegnummer->text().isEmpty());
    // No request for a next document appears here: cancelling gives back the current one and
    // clears the view, but does not move on in the batch.
    EXPECT_EQ(aufrufe, (QStringList {QStringLiteral("PPWFResetBeleg:ER-1"), QStringLiteral("PPDokumentAnzeigenByURL:null")}));
    EXPECT_EQ(status, (QList<QVariantList> {{kopf, 1, QStringLiteral("ER-1"), true, false}})) << "the removed voucher's document";
}

TEST_F(BuchenDBelegarchiv, ABatchNeedsATypeWithArchiveTypes)
{
    // This type has no archive types, so there is nothing by which the archive could hand out
    // documents. The dialog refuses and puts the focus on the type.
    BuchenDDialoge().BelegartMitBelegzwangAuswaehlen = [&](QWidget*) { return rechnungArt; };
    oeffnen();
    ui.services.ExpectMessage(QStringLiteral("Bitte Belegart mit Belegarchiv Filter auswählen!"), mrOk);
    dialog->acStapelbuchen->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegart);
    // Nothing chosen: nothing said, nothing switched.
    BuchenDDialoge().BelegartMitBelegzwangAuswaehlen = [](QWidget*) { return 0; };
    dialog->acStapelbuchen->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
}

// The archive learns that the document was booked; taking the voucher back for correction
// resets it, and a failing reset is told without stopping the correction.
TEST_F(BuchenDBelegarchiv, TheDocumentsStatusFollowsTheBookingAndItsCorrection)
{
    QList<QVariantList> status;
    bool fehler = false;
    archivFunktion(QStringLiteral("PPDokumentStatusAendern"), [&](const QVariantList& p, QVariant&) {
        status << p;
        // Only the reset, status 1, can fail. The calls for booking, status 2, and for saving
        // again, status 3, still succeed, so the second pass tests the failing reset alone.
        if (fehler && p.value(1).toInt() == 1)
            throw Exception(QStringLiteral("Server weg"));
    });
    oeffnen();
    archivBisExtNummer("4");
    // Ends as soon as the voucher is stored, so no further key reaches the next one.
    for (const char* t : {"ER7", "2800", "4000", "100", "Ware", ""}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
        if (buchenDBestand().koepfe == 1)
            break;
    }
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    const int32_t kopf = h.fID;
    ASSERT_EQ(status.size(), 1);
    // Status 2 reports the first booking, under the key of the header just stored.
    EXPECT_EQ(status[0], (QVariantList {kopf, 2, QString(), false, false, false}));

    // The second pass corrects the voucher that the first one saved again. Both compare with the
    // same kopf, which works only because a correction keeps the header's key.
    for (bool scheitert : {false, true}) {
        SCOPED_TRACE(scheitert);
        fehler = scheitert;
        status.clear();
        dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
        ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\nBuchung korrigieren?"), mrYes);
        if (scheitert)
            ui.services.ExpectMessage(QStringLiteral("Die Buchung ER7 konnte in der Dokumentverwaltung nicht zurückgesetzt werden!\r\nServer weg\r\nDie Buchung wird trotzdem gelöscht!"), mrOk);
        dialog->miKorrigiereZeile->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(dialog->IstKorrektur());
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status[0], (QVariantList {kopf, 1, QString(), true}));
        // Saved again: the same header, the document moved to it again.
        status.clear();
        // Walks through the loaded fields with Enter until the save ends the correction. The limit
        // of ten keeps a refused save from looping; the assertion after it reports that case.
        for (int i = 0; i < 10 && dialog->IstKorrektur(); ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_FALSE(dialog->IstKorrektur());
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status[0].value(1).toInt(), 3);
        EXPECT_TRUE(status[0].value(5).toBool()) << "the document as loaded is the voucher's own: no second use";
    }
}

// A new voucher whose cost booking is cancelled after its line was stored goes again: the archive
// resets its document first, and a reset the archive refuses is told and the voucher goes anyway.
TEST_F(BuchenDBelegarchiv, ACancelledCostBookingResetsTheNewVouchersDocumentAndTellsAFailingReset)
{
    QList<QVariantList> status;
    archivFunktion(QStringLiteral("PPDokumentStatusAendern"), [&](const QVariantList& p, QVariant&) {
        status << p;
        if (p.value(1).toInt() == 1)
            throw Exception(QStringLiteral("Server weg"));
    });
    // An account with cost centres makes the save open the cost booking window, which the test
    // then cancels.
    const int32_t kore = kontoVon(sachkonto("6000", saAufwand));
    sachkontoAendern(kore, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    oeffnen();
    archivBisExtNummer("4");
    // The queue follows the course of the cancelled save: the cost window, the question whether to
    // drop everything, the failed reset in the archive, and at last the reason for the abort.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [](TFormBase* form) { form->SetModalResult(mrCancel); });
    ui.services.ExpectMessage(QStringLiteral("Gesamte Kore-Buchung löschen und Fibu-Buchung abbrechen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Die Buchung ER7 konnte in der Dokumentverwaltung nicht zurückgesetzt werden!\r\n"
                                             "Server weg\r\nDie Buchung wird trotzdem gelöscht!"),
                              mrOk);
    ui.services.ExpectMessage(QStringLiteral("Abbruch durch Kore-Buchung!"), mrOk);
    for (const char* t : {"ER7", "6000", "2800", "100", "Ware"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
        // All expected windows have appeared, so the save has been aborted and further keys would
        // only start another attempt.
        if (ui.services.Pending() == 0)
            break;
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[0].value(1).toInt(), 2) << "the document was booked with the stored line";
    // The reset names the same header as the booking before it, and the failure of that reset did
    // not keep the voucher in the journal, as the zero counts show.
    EXPECT_EQ(status[1], (QVariantList {status[0].value(0), 1, QString(), true}));
}

// A voucher deleted gives its document back to the archive, saying whether another voucher
// still uses it; a reset the archive refuses asks whether the voucher goes anyway.
TEST_F(BuchenDBelegarchiv, ADeletedVoucherGivesItsDocumentBackToTheArchive)
{
    QList<QVariantList> status;
    bool fehler = false;
    archivFunktion(QStringLiteral("PPDokumentStatusAendern"), [&](const QVariantList& p, QVariant&) {
        status << p;
        if (fehler)
            throw Exception(QStringLiteral("Server weg"));
    });
    const auto mitBeleg = [](TJournalHeader& h) { h.SExterneUID(QStringLiteral("ER5")); };
    belegGespeichert("R1", {{bank, erloes, "10"}}, -1, mitBeleg);
    belegGespeichert("R2", {{bank, erloes, "20"}}, -1, mitBeleg);
    // The header keys in stored order. They are collected before anything is deleted, since the
    // calls to the archive are compared with keys of vouchers that are gone by then.
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            koepfe.push_back(h.fID);
    }
    ASSERT_EQ(koepfe.size(), 2u);
    oeffnen();
    const QString frage = QStringLiteral("Die Buchung ER5 konnte in der Dokumentverwaltung nicht zurückgesetzt werden!\r\n"
                                         "Server weg\r\nSoll die Buchung trotzdem gelöscht werden?");
    const struct {
        bool scheitert;
        int antwort;
        int koepfeDanach;
        bool nochInGebrauch;
    } faelle[] = {{true, IDNO, 2, true}, {true, IDYES, 1, true}, {false, 0, 0, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.scheitert << " " << f.antwort);
        fehler = f.scheitert;
        status.clear();
        // Picks the voucher at the top of the list: with 2 left the index is 0, with 1 left it is
        // 1. After the refused deletion the count is still 2, so the second case takes the first
        // voucher again.
        const int32_t kopf = koepfe[size_t(2 - buchenDBestand().koepfe)];
        ASSERT_GT(dialog->lvJournal->topLevelItemCount(), 0);
        dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), IDYES);
        if (f.scheitert)
            ui.services.ExpectMessage(frage, f.antwort);
        // If the bookkeeper keeps the voucher, the archive's error is shown once more by itself as
        // the reason why the deletion stopped.
        if (f.antwort == IDNO)
            ui.services.ExpectMessage(QStringLiteral("Server weg"), mrOk);
        // Delete has to reach the list, so the focus is put there before the key is sent.
        dialog->lvJournal->setFocus();
        QApplication::processEvents();
        buchenDTaste(dialog, Qt::Key_Delete);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(buchenDBestand().koepfe, f.koepfeDanach);
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status[0], (QVariantList {kopf, 1, QStringLiteral("ER5"), true, f.nochInGebrauch}));
    }
}

// A new voucher whose save fails before the archive was told of its document leaves the
// document alone when the voucher is discarded.
TEST_F(BuchenDBelegarchiv, AFailedSaveDiscardsTheVoucherWithoutTouchingItsDocument)
{
    QList<QVariantList> status;
    archivFunktion(QStringLiteral("PPDokumentStatusAendern"), [&](const QVariantList& p, QVariant&) { status << p; });
    // Makes the step after storing report a failure, so the dialog has to discard a voucher it has
    // already written.
    BuchenDDialoge().NachSpeichern = [](TJournalHeader&, TJournalZeile&) { return false; };
    oeffnen();
    archivBisExtNummer("4");
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei OP-Ausgleich!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    for (const char* t : {"ER8", "2800", "4000", "100", "Ware"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 0);
    // Not even a reset may be sent: the archive was never told of a booking, and a reset would
    // change the state of a document this voucher never took.
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(BuchenDBelegarchiv, TheInternalAdministrationAsksTheArchiveAboutTheDocumentAndFreesTheVoucherOfIt)
{
    InternerAdmin = true;
    // The switch is global; the guard turns it off even if an assertion ends the test early.
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    QList<QVariantList> info;
    archivFunktion(QStringLiteral("PPBelegByExterneUIDShowInfo"), [&](const QVariantList& p, QVariant&) { info << p; });
    oeffnen();
    // Called directly because the visibility of these commands is worked out here from the user
    // and the field's content. The test repeats it after each change of either.
    dialog->ArchivMenueAnpassen();
    EXPECT_FALSE(dialog->miArchivBelegInfo->isVisible()) << "without a document";
    archivBisExtNummer("4");
    buchenDTippen(dialog, QStringLiteral("ER9"));
    dialog->ArchivMenueAnpassen();
    ASSERT_TRUE(dialog->miArchivBelegInfo->isVisible());
    EXPECT_TRUE(dialog->miMitArchivSynchronisieren->isVisible());
    dialog->miArchivBelegInfo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(info, (QList<QVariantList> {{QStringLiteral("ER9")}}));
    // For the internal administration a double click on the voucher group empties the document
    // field. The same click below, without that right, must leave ER9 standing.
    QTest::mouseDClick(dialog->gbBeleg, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog->edExtBelegnummer->text().isEmpty());
    InternerAdmin = false;
    buchenDTippen(dialog, QStringLiteral("ER9"));
    dialog->ArchivMenueAnpassen();
    EXPECT_FALSE(dialog->miArchivBelegInfo->isVisible());
    QTest::mouseDClick(dialog->gbBeleg, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER9")) << "only for the internal administration";
}

// Deleting a voucher removes the empty vouchers left holding its document only up to the first
// voucher that still books on it: the document is in use from there on.
TEST_F(BuchenDBelegarchiv, ADeletedVouchersOrphansGoUpToTheFirstVoucherStillUsingTheDocument)
{
    QList<QVariantList> status;
    archivFunktion(QStringLiteral("PPDokumentStatusAendern"), [&](const QVariantList& p, QVariant&) { status << p; });
    const auto mitBeleg = [](TJournalHeader& h) { h.SExterneUID(QStringLiteral("ER5")); };
    // An empty voucher left holding the document.
    auto leererKopf = [&] { return kopfGespeichert(rechnungArt, tag(2024, 3, 15), QStringLiteral("LEER"), mitBeleg); };
    // belegGespeichert() returns keys of lines, so this is the first line's key and not the
    // header's; the header is looked up through the line further down. The order of storing
    // matters: R1, an empty header, R2, another empty header.
    const int32_t geloescht = belegGespeichert("R1", {{bank, erloes, "10"}}, -1, mitBeleg).front();
    const int32_t davor = leererKopf();
    belegGespeichert("R2", {{bank, erloes, "20"}}, -1, mitBeleg);
    const int32_t dahinter = leererKopf();
    // Reads the header by its key; a status of 0 means that the record was found.
    auto existiert = [](int32_t id) {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0;
    };
    ASSERT_EQ(buchenDBestand().koepfe, 4);
    oeffnen();
    ASSERT_GT(dialog->lvJournal->topLevelItemCount(), 0);
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
    // The line is read before the deletion, because afterwards its header's key could no longer be
    // found out. The loaded record keeps the value for the checks below.
    TBaseJournalZeile z;
    z.SetKeyID(geloescht);
    z.GetPB()->Curr();
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), IDYES);
    dialog->lvJournal->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(existiert(z.fJouHead_ID));
    EXPECT_FALSE(existiert(davor)) << "the orphan before the voucher using the document goes";
    // After R1 is gone, the empty header next to it is removed, then R2 is met with a booked line
    // and the clearing stops. The second empty header behind R2 is not reached.
    EXPECT_TRUE(existiert(dahinter)) << "the orphan behind it stays";
    ASSERT_EQ(status.size(), 1);
    // One call for the deleted voucher only, none for the empty header removed with it. The last
    // value is true because R2 still holds ER5.
    EXPECT_EQ(status[0], (QVariantList {int32_t(z.fJouHead_ID), 1, QStringLiteral("ER5"), true, true}));
}
