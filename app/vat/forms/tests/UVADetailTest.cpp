// The lines of the VAT return on a real client, worked with keys from the main menu: the next free
// number of a nation's lines, the kind of tax account that decides output or input tax, and the
// supplied lines of Austria that only the internal administrator creates or changes.
#include "app/masterdata/tests/StammFenster.h"

#include "app/masterdata/FUVADetailB.h"
#include "app/vat/forms/FUVADetailD.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

namespace {

using stammtest::StammFenster;

// Fixture with output-tax lines for Italy and one input-tax line for Austria. The tests work
// through the list window and its detail dialog, then look the result up in the table by key.
class UVADetails : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        at = NationAnlegen("A", "AT", lrOesterreich);
        it = NationAnlegen("I", "IT");
        // The gap between 2 and 7 is deliberate test data: the next number has to be 8, one above
        // the highest, and not 3, the first one free.
        for (int code : {1, 2, 7})
            zeile(it, "I", maUmsatzsteuer, suUmsatzsteuer, code);
        zeile(at, "A", maVorsteuer, svVorsteuer, 60);
    }
    void TearDown() override
    {
        // Two tests switch the administrator on; the flag is global and would otherwise stay on
        // for the next test.
        InternerAdmin = false;
        StammFenster::TearDown();
    }
    static void zeile(int32_t nationID, const char* nation, TMwstart art, TSteuerkontoart steuer, int code)
    {
        TUVADetail d;
        d.Init();
        d.fNation_ID = nationID;
        d.SNation_Code(QString::fromLatin1(nation));
        d.SMwst_Art_Nr(art);
        d.SSteuer_Art_Nr(steuer);
        d.fCode = code;
        d.SBezeichnung(QStringLiteral("Zeile %1").arg(code));
        d.GetPB()->Insert();
    }
    // Counts the lines of all nations, so the tests compare it before and after an action and do
    // not expect a fixed number.
    static int anzahl()
    {
        int n = 0;
        TBaseUVADetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            ++n;
        return n;
    }
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand for the dialog to react as it would to a real choice.
    static void steuerArtWaehlen(TfmUVADetailD* d, TSteuerkontoart art)
    {
        Fokus(d->cbSteuerArt);
        d->cbSteuerArt->setCurrentIndex(d->cbSteuerArt->findData(int(art)));
        emit d->cbSteuerArt->activated(d->cbSteuerArt->currentIndex());
    }
    int32_t at = 0, it = 0;
};

TEST_F(UVADetails, AnItalianLineGetsTheNextNumberAndItsKindFollowsTheTaxAccount)
{
    auto* b = Befehl<TfmUVADetailB>("miStammdatenSachkontenUVADetails");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmUVADetailD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("I"));
    EXPECT_EQ(d->edCode->text().trimmed(), QStringLiteral("8")) << "one above the highest output-tax line of Italy";
    // Only output-tax kinds are offered while output tax is chosen; an input-tax kind turns it over.
    for (int i = 0; i < d->cbSteuerArt->count(); ++i)
        EXPECT_TRUE(TUVADetail::SteuerArtShort(TSteuerkontoart(d->cbSteuerArt->itemData(i).toInt())).startsWith(u'U'));
    // Switching to input tax must also replace the offered kinds: the current entry becomes
    // svVorsteuer, which is not among the output-tax kinds checked above.
    Taste(d->rbVorsteuer, Qt::Key_Space);
    EXPECT_TRUE(d->rbVorsteuer->isChecked());
    EXPECT_EQ(d->cbSteuerArt->currentData().toInt(), int(svVorsteuer));
    steuerArtWaehlen(d, svErwerb);
    FeldTippe(d->edBezeichnung, QStringLiteral("Erwerbsteuer"));
    Ok();
    QApplication::processEvents();
    TUVADetail neu;
    neu.GetPB()->SetStatusFilter({4, 9});
    neu.SetKeyCode(QStringLiteral("I"), maVorsteuer, 8);
    neu.GetPB()->Curr();
    ASSERT_EQ(neu.GetPB()->status(), 0) << "stored as input-tax line 8";
    EXPECT_EQ(int(neu.LSteuer_Art_Nr()), int(svErwerb));
    EXPECT_TRUE(bool(neu.fKammerumlage)) << "counts for the chamber levy by default";
}

// A line number of up to three digits typed over the proposal is stored as typed.
TEST_F(UVADetails, ATypedNumberIsStoredAsTyped)
{
    auto* b = Befehl<TfmUVADetailB>("miStammdatenSachkontenUVADetails");
    ASSERT_NE(b, nullptr);
    // One number falls into the gap below the highest line and one lies far above it; neither may
    // be replaced by the proposal.
    for (int code : {3, 123}) {
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmUVADetailD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edNation->edit, QStringLiteral("I"));
        FeldTippe(d->edCode, QString::number(code));
        EXPECT_EQ(d->edCode->text().trimmed(), QString::number(code));
        FeldTippe(d->edBezeichnung, QStringLiteral("Getippt"));
        Ok();
        QApplication::processEvents();
        TUVADetail neu;
        neu.GetPB()->SetStatusFilter({4, 9});
        neu.SetKeyCode(QStringLiteral("I"), maUmsatzsteuer, code);
        neu.GetPB()->Curr();
        EXPECT_EQ(neu.GetPB()->status(), 0) << "stored as output-tax line " << code;
        // A dialog still open after saving is closed, so that the next round starts from a new
        // one.
        if (d->isVisible())
            d->close();
        QApplication::processEvents();
    }
}

TEST_F(UVADetails, ANewAustrianLineIsCreatedOnlyByTheInternalAdministrator)
{
    auto* b = Befehl<TfmUVADetailB>("miStammdatenSachkontenUVADetails");
    ASSERT_NE(b, nullptr);
    const int vorher = anzahl();
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmUVADetailD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Neu"));
    // The message appears while Ok() is being handled, so it has to be expected before.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage von UVA-Details für Österreich, Deutschland und Schweiz nicht erlaubt!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(anzahl(), vorher);
    // The same dialog with the same entries is used again; only the flag has changed. This shows
    // that the right is checked on saving and that a refusal does not discard the input.
    InternerAdmin = true;
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(anzahl(), vorher + 1) << "the internal administrator creates it";
}

TEST_F(UVADetails, AnExistingAustrianLineOpensForViewingOnly)
{
    struct Fall {
        bool admin;
        TDetailMode modus;
    };
    for (const Fall& f : {Fall {false, dmViewDis}, Fall {true, dmChange}}) {
        // Set before the list and the dialog open, since the mode is expected to be settled when
        // the dialog appears: viewing for a normal user, changing for the administrator.
        InternerAdmin = f.admin;
        auto* b = Befehl<TfmUVADetailB>("miStammdatenSachkontenUVADetails");
        ASSERT_NE(b, nullptr);
        b->RefreshDataFirst();
        // The row is found by its nation, not its position. The code 60 checked further down
        // confirms that the Austrian line was opened and not an Italian one.
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(0).trimmed() == QLatin1String("A"))
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmUVADetailD>(b);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(int(d->mode()), int(f.modus)) << f.admin;
        EXPECT_EQ(d->Detail()->fCode, 60);
        // Left by Cancel, and the list is closed too, so the second round opens both under the
        // other flag.
        d->nbCancel->click();
        QApplication::processEvents();
        b->close();
        QApplication::processEvents();
    }
}

} // namespace
