// The output media on a real client, worked with keys from the main menu: new media start at 100,
// the system's own below 100 can be viewed but neither changed nor deleted by an ordinary user.

#include "app/masterdata/tests/StammFenster.h"
#include "app/messenger/FAusgabemedium.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/services/VeltaraUtilsProg.h"

namespace {

// The helpers work on the stored table as well as on the window: medium() and medien() go straight
// through the record class, so the test can plant a row and check what was really stored, while
// waehle() moves the browse window's cursor.
class Ausgabemedien : public stammtest::StammFenster {
protected:
    // Inserts without the detail window, which is how a code below 100 gets into the table
    // although the window refuses it. The function returns void because ASSERT_EQ needs that; a
    // failed assertion leaves this helper but not the test.
    static void medium(int32_t code, const char* bez)
    {
        TBaseAusgabemedium m;
        m.Init();
        m.fCode = code;
        m.SBezeichnung(QString::fromLatin1(bez));
        m.GetPB()->Insert();
        ASSERT_EQ(m.GetPB()->status(), 0);
    }
    static QStringList medien()
    {
        QStringList t;
        TBaseAusgabemedium m;
        m.GetPB()->SetStatusFilter({9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            t << QStringLiteral("%1 %2").arg(m.fCode).arg(m.LBezeichnung().trimmed());
        // Sorts as text, not by number. "1 Drucker" still comes before "100 Archiv", since at the
        // second character a blank is lower than '0'.
        t.sort();
        return t;
    }
    void waehle(TfmAusgabemediumB* b, const char* code)
    {
        // The exact match keeps "1" from also finding "100". Without a hit value(0) gives a null
        // pointer, and the assertion below then names the code.
        b->lvData->setCurrentItem(b->lvData->findItems(QString::fromLatin1(code), Qt::MatchExactly, 0).value(0));
        ASSERT_NE(b->lvData->currentItem(), nullptr) << code;
    }
};

TEST_F(Ausgabemedien, A99IsRefusedA100IsStoredAndMedium1StaysAsItIs)
{
    medium(1, "Drucker");
    auto* b = Befehl<TfmAusgabemediumB>("miExtrasImportFormularverwaltungAusgabemedien");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Ausgabemedien"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAusgabemediumD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Ausgabemedium"))) << d->windowTitle().toStdString();
    auto* code = static_cast<TMkNumericEdit*>(d->Feld("Code"));
    EXPECT_EQ(code->GetAsLongint(), 100) << "the proposal 2 is raised to 100";
    FeldTippe(code, QStringLiteral("99"));
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Archiv"));
    // The message is announced before the action that raises it. After the refusal the detail
    // window stays open, so the same code field is corrected to 100 further down.
    ui.services.ExpectMessage(QStringLiteral("Code darf nicht kleiner 100 sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(medien().join(u'|'), QStringLiteral("1 Drucker"));
    FeldTippe(code, QStringLiteral("100"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(medien().join(u'|'), QStringLiteral("1 Drucker|100 Archiv"));

    // A typed number finds the medium of that code.
    int8_t keyNo = -1;
    TKeyBuffer key;
    GetSpeedSelectKey(TFormClass::Of<TfmAusgabemediumB>(), QStringLiteral("100"), keyNo, key);
    TBaseAusgabemedium gefunden;
    gefunden.GetPB()->SetStatusFilter({4, 9});
    gefunden.GetPB()->SetKeyNo(keyNo);
    gefunden.GetPB()->keyBuffer() = key;
    gefunden.GetPB()->Get(5);
    ASSERT_EQ(gefunden.GetPB()->status(), 0);
    EXPECT_EQ(gefunden.LBezeichnung().trimmed(), QStringLiteral("Archiv"));

    // Medium 1 opens unchangeable and is never deleted by an ordinary user.
    waehle(b, "1");
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmAusgabemediumD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->isReadOnly());
    EXPECT_TRUE(static_cast<QLineEdit*>(d->Feld("Code"))->isReadOnly());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    waehle(b, "1");
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Ausgabemedium mit Code kleiner 100 kann nicht gelöscht werden!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(medien().join(u'|'), QStringLiteral("1 Drucker|100 Archiv"));

    // The internal administrator may.
    InternerAdmin = true;
    waehle(b, "1");
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    InternerAdmin = false;
    EXPECT_EQ(medien().join(u'|'), QStringLiteral("100 Archiv"));
}

} // namespace
