// Remittance-text options on a real client, worked with keys from the main menu: new options
// start at 100, and the system's own below 100 are neither changed nor deleted.

#include "StammFenster.h"

#include "app/masterdata/FVZOptionen.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/services/VeltaraUtilsProg.h"

namespace {

using stammtest::StammFenster;

// Opens the option list from its menu entry, drives list and detail form by key presses, and after
// each step compares the whole table with an expected text. option() writes through the record
// class and so can store a code below 100, which the form refuses. optionen() reads the table back
// without the form. Messages are announced before the key press that raises them.
class VZOptionen : public StammFenster {
protected:
    static void option(int32_t code, const char* bez)
    {
        TBaseVZOptionen o;
        o.Init();
        o.fCode = code;
        o.SBezeichnung(QString::fromLatin1(bez));
        o.GetPB()->Insert();
        ASSERT_EQ(o.GetPB()->status(), 0);
    }
    static QStringList optionen()
    {
        // The sort is by text, not by number: "120 Eigene" comes before "5 System" because '1'
        // sorts before '5'. Expected strings must follow that order.
        QStringList t;
        TBaseVZOptionen o;
        o.GetPB()->SetStatusFilter({9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            t << QStringLiteral("%1 %2").arg(o.fCode).arg(o.LBezeichnung().trimmed());
        t.sort();
        return t;
    }
};

TEST_F(VZOptionen, NewOptionsStartAt100AndSystemOptionsStayAsTheyAre)
{
    // 5 is the highest stored code, so the next one would be 6. That puts the proposal below the
    // limit and makes the raise to 100 visible.
    option(5, "System");
    auto* b = Befehl<TfmVZOptionenB>("miStammdatenTabellenAllgemeinSEPAVerwendungszweckOptionen");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmVZOptionenD>(b);
    ASSERT_NE(d, nullptr);
    auto* code = static_cast<TMkNumericEdit*>(d->Feld("Code"));
    EXPECT_EQ(code->GetAsLongint(), 100) << "the proposal 6 is raised to 100";
    FeldTippe(code, QStringLiteral("50"));
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Eigene"));
    ui.services.ExpectMessage(QStringLiteral("Code darf nicht kleiner 100 sein!"), mrOk);
    // The refused OK must leave the form open with its input: only the code is retyped below, and
    // "Eigene" is still expected in the stored record.
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(optionen().join(u'|'), QStringLiteral("5 System"));
    FeldTippe(code, QStringLiteral("120"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(optionen().join(u'|'), QStringLiteral("120 Eigene|5 System"));

    // the system option opens read-only and is never deleted
    b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("5"), Qt::MatchExactly, 0).value(0));
    // value(0) gives a null pointer when no row matches, so this also proves that option 5 is
    // listed.
    ASSERT_NE(b->lvData->currentItem(), nullptr);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmVZOptionenD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->isReadOnly());
    EXPECT_TRUE(static_cast<QLineEdit*>(d->Feld("Code"))->isReadOnly());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("5"), Qt::MatchExactly, 0).value(0));
    // Even a confirmed deletion is refused, so two messages are expected, in this order.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("kann nicht gelöscht werden!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(optionen().join(u'|'), QStringLiteral("120 Eigene|5 System"));

    // the internal administrator may
    InternerAdmin = true;
    b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("5"), Qt::MatchExactly, 0).value(0));
    // Only the confirmation is announced this time: no refusal may follow, and option 5 has to
    // disappear.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    InternerAdmin = false;
    EXPECT_EQ(optionen().join(u'|'), QStringLiteral("120 Eigene"));
}

} // namespace
