// The decisions of the central exception handler and the texts of the database error window.

#include "base/records/tests/RecordsFixture.h"

#include "base/utils/LogUtils.h"

TEST(ErrorInfo, TheHandlerCaseOfEachException)
{
    struct Case {
        std::function<void()> raise;
        bool noErrMsg;
        bool handledIn;
        TExceptionAction expected;
    };
    auto mk = [](int16_t status) { auto* c = new TMkContext(); c->fStatus = status; return c; };
    const Case cases[] = {
        {[] { throw ESilentRIViolation(QStringLiteral("x")); }, false, false, TExceptionAction::Silent},
        {[] { AbortWithTransaction(QStringLiteral("x")); }, true, true, TExceptionAction::Silent},
        {[] { throw ERIViolation(QStringLiteral("x")); }, true, false, TExceptionAction::LogOnly},
        {[] { throw ERIViolation(QStringLiteral("x")); }, false, false, TExceptionAction::ShowViolation},
        {[] { throw EValidationViolation(QStringLiteral("x")); }, false, false, TExceptionAction::ShowViolation},
        {[&] { throw EMkError(mk(78)); }, false, false, TExceptionAction::ShowLockedRecord},
        {[&] { throw EMkError(mk(4)); }, false, false, TExceptionAction::ShowDBError},
        {[] { throw EMkError(nullptr); }, false, false, TExceptionAction::ShowGenericError},
        {[] { throw EConvertError(QStringLiteral("x")); }, false, false, TExceptionAction::PassOn},
        {[] { throw EConvertError(QStringLiteral("x")); }, false, true, TExceptionAction::ShowGenericError},
    };
    int i = 0;
    for (const Case& c : cases) {
        try {
            c.raise();
            FAIL();
        } catch (const std::exception& e) {
            EXPECT_EQ(ClassifyException(e, c.noErrMsg, c.handledIn), c.expected) << i;
        }
        ++i;
    }
}

TEST_F(RecordsTest, DatabaseErrorTextsNameTableOperationAndKey)
{
    InsertKonto(1, QStringLiteral("A"));
    TKonto k;
    k.Set(1, QStringLiteral("doppelt"));
    try {
        k.GetPB()->Insert();
        FAIL();
    } catch (const EMkError& e) {
        const TMkDBErrorTexts t = DBErrorTexts(e);
        EXPECT_EQ(t.statusText, QStringLiteral("PSQL-Datenbank (Status 5)\r\nGleiche Schlüssel nicht erlaubt"));
        EXPECT_EQ(t.fileName, dict->fLocation + QStringLiteral("Konto.dat"));
        EXPECT_EQ(t.helpContext, 5);
        ASSERT_GE(t.details.size(), 7);
        EXPECT_EQ(t.details[0], QStringLiteral("Tabelle:     \tKonto"));
        EXPECT_EQ(t.details[1], QStringLiteral("Operation:   \tDatensatz einfügen(2) "));
        EXPECT_EQ(t.details[2], QStringLiteral("Indexnummer:\t0"));
        EXPECT_TRUE(t.details[3].startsWith(QStringLiteral("Schlüssel:   \tNummer: "))); // the key buffer the insert passed
        EXPECT_EQ(t.details[4], QStringLiteral("Datenbank:  \tTest"));
        EXPECT_EQ(t.details[5], QString());
        EXPECT_EQ(t.details[6], e.Message());

        const TMkDBErrorTexts locked = LockedRecordTexts(e);
        EXPECT_EQ(locked.statusText, QStringLiteral("Ein Datensatz ist vorübergehend gesperrt.\r\nBitte wiederholen Sie den Vorgang."));
        EXPECT_EQ(locked.details.size(), 5);
        EXPECT_EQ(locked.helpContext, 0);
    }
}

TEST_F(RecordsTest, AbortForExceptionClosesTransactionAndSnapshot)
{
    BeginSnapshot();
    BeginTransaction();
    InsertKonto(1, QStringLiteral("weg"));
    EConvertError e(QStringLiteral("kaputt"));
    MkDBEngine()->AbortForException(&e);
    EXPECT_FALSE(TransactionActive());
    EXPECT_FALSE(SnapshotActive());
    EXPECT_EQ(e.Message(), QStringLiteral("kaputt"));
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 0);

    // Re-entered while aborting: nothing is aborted again.
    BeginTransaction();
    MkDBEngine()->FHandleExceptionAntiRekurs = 1;
    MkDBEngine()->AbortForException(&e);
    EXPECT_TRUE(TransactionActive());
    MkDBEngine()->FHandleExceptionAntiRekurs = 0;
    AbortTransaction();
}

TEST(ErrorInfo, MessageBoxesNeverBlockAnUnattendedRun)
{
    MkDBEngine();
    bool noErrMsg = true;
    int shown = 0;
    SetVtlMessageHooks({[&] { return noErrMsg; },
                        [&](const QString&, const QString&, int) { return ++shown, 6; },
                        [&](const QString&, int, uint32_t, int) { return ++shown, 1; }});
    QStringList notified;
    const int h = AddExceptionNotification([&](void*, const std::exception& e, bool&) {
        if (auto* ex = dynamic_cast<const Exception*>(&e))
            notified << ex->Message();
    });
    const int before = TLogHeader::GlobalLog().Count();
    EXPECT_EQ(VtlMessageDlg(QStringLiteral("Weiter?"), 3, 3, 0), 0);
    EXPECT_EQ(VtlMessageBox(QStringLiteral("Text"), QStringLiteral("Titel"), 4), 0);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(TLogHeader::GlobalLog().Count(), before + 2);
    EXPECT_EQ(TLogHeader::GlobalLog().GetItem(before)->text(), QStringLiteral("VtlMessageDlg: Weiter?"));
    EXPECT_EQ(notified, (QStringList {QStringLiteral("VtlMessageDlg in NoExceptionUI-Mode"),
                                      QStringLiteral("VtlMessageBox in NoExceptionUI-Mode\r\nTitel Text")}));
    noErrMsg = false;
    EXPECT_EQ(VtlMessageBox(QStringLiteral("Text"), QStringLiteral("Titel"), 4), 6);
    EXPECT_EQ(VtlMessageDlg(QStringLiteral("Weiter?"), 3, 3, 0), 1);
    EXPECT_EQ(shown, 2);
    RemoveExceptionNotification(h);
    SetVtlMessageHooks({});
}
