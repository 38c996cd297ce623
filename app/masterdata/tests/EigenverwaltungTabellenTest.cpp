// The price indexes and the homepage industries of the in-house administration from the main
// menu: entered in their detail forms, listed with their formats, brought forward when open.

#include "StammFenster.h"

#include "app/masterdata/FEigenverwaltungTabellen.h"

#include "datamodel/records/DMandantKlCodes.h"

#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"

#include <QtWidgets/QLabel>

namespace {

using stammtest::StammFenster;

// German formats, as typed and shown here; given back as found.
class EigenverwaltungTabellen : public StammFenster {
protected:
    // The settings are global, so the current ones are remembered, and whether they were fixed or
    // followed the locale, before the defaults overwrite them.
    void SetUp() override
    {
        StammFenster::SetUp();
        fFest = FormatSettingsFixed();
        fVorher = FormatSettings();
        SetFormatSettings(TFormatSettings());
    }
    // Settings that followed the locale are set to follow it again; writing the remembered values
    // back would leave them fixed for later tests.
    void TearDown() override
    {
        if (fFest)
            SetFormatSettings(fVorher);
        else
            FollowLocaleFormatSettings();
        StammFenster::TearDown();
    }
    bool fFest = false;
    TFormatSettings fVorher;
};

TEST_F(EigenverwaltungTabellen, APriceIndexIsEnteredPerYearAndListedInPercent)
{
    auto* b = Befehl<TfmPrIndexB>("miPrIndex");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Preise Indexanpassungen"));
    EXPECT_EQ(b->lvData->headerItem()->text(0), QStringLiteral("Jahr"));
    EXPECT_EQ(b->lvData->headerItem()->text(1), QStringLiteral("Index"));
    // The second value covers sign and grouping: typed "-1234,75" is listed as "-1.234,75%", while
    // "2,5" is filled up to "2,50%".
    const struct {
        const char* jahr;
        const char* wert;
    } eingaben[] = {{"2025", "2,5"}, {"2026", "-1234,75"}};
    for (const auto& e : eingaben) {
        SCOPED_TRACE(e.jahr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmPrIndexD>(b);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), d->Feld("Jahr")) << "a new index starts on its year";
        EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Jahr"))->maxLength(), 6);
        EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("IndexWert"))->maxLength(), 16);
        // The percent sign is looked for among all labels of the form by its text, so its position
        // does not matter.
        bool prozent = false;
        for (QLabel* l : d->findChildren<QLabel*>())
            prozent |= l->text() == u"%";
        EXPECT_TRUE(prozent) << "the value is followed by \"%\"";
        // Goes to whichever field has the focus, so it relies on the year field having it, as
        // checked above.
        Tippe(QString::fromLatin1(e.jahr));
        FeldTippe(d->Feld("IndexWert"), QString::fromLatin1(e.wert));
        Ok();
        // Closes the form after its save, so that the next round's Insert starts with a detail of
        // its own.
        d->nbCancel->click();
        QApplication::processEvents();
    }
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("2025|2026"));
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("2,50%|-1.234,75%"));
    // The list shows formatted text only, so the stored record is read as well to see that sign
    // and decimals arrived.
    TBasePrIndex p;
    p.GetPB()->SetStatusFilter({4});
    p.SetKeyJahr(2026);
    p.GetPB()->Get(5);
    ASSERT_EQ(p.GetPB()->status(), 0);
    EXPECT_DOUBLE_EQ(Currency(p.fIndexWert).ToDouble(), -1234.75);
}

TEST_F(EigenverwaltungTabellen, AHomepageIndustryTakesAOneCharacterCodeAndOpensOnce)
{
    auto* b = Befehl<TfmHomepageBrancheB>("miHomepageBranchen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Homepage Branchen"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmHomepageBrancheD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Homepage Branche")));
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Matchcode"))->maxLength(), 1);
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->maxLength(), 35);
    // The field takes one character, so the second key is dropped and "G" remains.
    Tippe(QStringLiteral("GH"));
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Matchcode"))->text(), QStringLiteral("G"));
    // 26 characters, within the 35 the field allows, so the name is listed uncut.
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Gastronomie und Hotellerie"));
    Ok();
    d->nbCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("G"));
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("Gastronomie und Hotellerie"));
    // The menu entry brings the open list forward instead of opening a second one.
    EXPECT_EQ(Befehl<TfmHomepageBrancheB>("miHomepageBranchen"), b);
}

} // namespace
