// Dialling from the address dialog with the user's telephony settings: a tel: link with the
// cleaned number, or the configured program with the number as one argument of its own.

#include "AdressenFenster.h"

#include "app/addresses/AdresseWaehlen.h"
#include "app/addresses/FAdresseD.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FWaehlen.h"
#include "datamodel/services/PhoneLookup.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/utils/Registry.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

using adrtest::AdressenFenster;

TEST(TelNummer, IsCleanedAndStaysOneArgument)
{
    EXPECT_EQ(TelNummerBereinigen(QStringLiteral("+43 (1) 234-56/78")), QStringLiteral("00431234567 8").remove(u' '));
    // A number with a blank or a shell character is never split or interpreted.
    EXPECT_EQ(TelArgumente(QStringLiteral("-d %1 --quiet"), QStringLiteral("0043 1;rm")),
              (QStringList {QStringLiteral("-d"), QStringLiteral("0043 1;rm"), QStringLiteral("--quiet")}));
    EXPECT_EQ(TelArgumente(QStringLiteral("%1"), QStringLiteral("0043")), QStringList {QStringLiteral("0043")});
}

// The telephony interface's view of a number: without an open line "no TAPI"; with one its location,
// the canonical parse and the number it dials from there.
TEST(TelNummer, TheTelephonyInfoShowsTheCanonicalPartsAndTheDialledNumber)
{
    QString info, nummer = QStringLiteral("alt");
    TelefonnummerInfo(QStringLiteral("+43 (1) 2345678"), info, nummer, nullptr);
    EXPECT_EQ(info, QStringLiteral("no TAPI"));
    EXPECT_TRUE(nummer.isEmpty());
    // The program's own telephony hands numbers to the desktop and opens no line.
    TelefonnummerInfo(QStringLiteral("+43 (1) 2345678"), info, nummer);
    EXPECT_EQ(info, QStringLiteral("no TAPI"));
    struct Leitung : TTapi {
        bool LineActive() const override { return true; }
    } tapi;
    tapi.SetEigenerStandort(QStringLiteral("43"), QStringLiteral("1"));
    const struct {
        const char *eingabe, *teile, *waehlen;
    } faelle[] = {
        {"+43 (1) 2345678", "ja cc: 43 ac: 1 sub: 2345678 sa:  nm: ", "2345678"},
        {"+43 (662) 123456", "ja cc: 43 ac: 662 sub: 123456 sa:  nm: ", "0662123456"},
        {"+49 (30) 1234", "ja cc: 49 ac: 30 sub: 1234 sa:  nm: ", "0049301234"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        TelefonnummerInfo(QString::fromLatin1(f.eingabe), info, nummer, &tapi);
        EXPECT_EQ(nummer, QString::fromLatin1(f.waehlen));
        EXPECT_EQ(info, QStringLiteral("CC: 43 AC: 1\r\nCanonical ") + QString::fromLatin1(f.teile) + QStringLiteral("\r\ndial: \"")
                            + QString::fromLatin1(f.waehlen) + QStringLiteral("\""));
    }
    // A number written otherwise has no canonical parts and is dialled as written.
    TelefonnummerInfo(QStringLiteral("5551234"), info, nummer, &tapi);
    EXPECT_TRUE(info.contains(QStringLiteral("Canonical nein cc:  ac:  sub:  sa:  nm: \r\n"))) << info.toStdString();
    EXPECT_EQ(nummer, QStringLiteral("5551234"));
}

class Waehlen : public AdressenFenster {
protected:
    void SetUp() override
    {
        AdressenFenster::SetUp();
        TelProgrammStarten() = [this](const QString& p, const QStringList& a) {
            programm = p;
            argumente = a;
            return true;
        };
        TelLinkOeffnen() = [this](const QString& u) {
            link = u;
            return true;
        };
    }
    void TearDown() override
    {
        TRegistry reg(HKEY_CURRENT_USER);
        reg.DeleteKey(QStringLiteral("\\Software\\Veltara\\Fibu"));
        TelProgrammStarten() = [](const QString&, const QStringList&) { return false; };
        TelLinkOeffnen() = [](const QString&) { return false; };
        AdressenFenster::TearDown();
    }
    static void einstellen(std::initializer_list<std::pair<const char*, QString>> werte)
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Veltara\\Fibu\\"), true));
        for (const auto& [name, wert] : werte)
            if (QLatin1String(name) == QLatin1String("UseTel"))
                reg.WriteBool(QString::fromLatin1(name), wert == u"1");
            else
                reg.WriteString(QString::fromLatin1(name), wert);
    }
    // Dials a telephone number of a new address (the first, or the second) with its button.
    void waehlen(const QString& meldung = QString(), bool zweite = false, const QString& nummer = QStringLiteral("+43 (1) 234-5678"))
    {
        ui.services.ExpectModal("fmAdresseD", [this, meldung, zweite, nummer](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            QApplication::setActiveWindow(d);
            QPushButton* knopf = zweite ? d->nbWaehlen2 : d->nbWaehlen;
            EXPECT_FALSE(knopf->isEnabled()) << "no number yet";
            FeldTippe(zweite ? d->edTelefon2 : d->edTelefon1, nummer);
            ASSERT_TRUE(knopf->isEnabled());
            // The SMS buttons beside them have no function.
            for (const char* sms : {"nbSMS1", "nbSMS2"}) {
                auto* b = d->findChild<QPushButton*>(QString::fromLatin1(sms));
                ASSERT_NE(b, nullptr);
                EXPECT_FALSE(b->isEnabled());
            }
            if (!meldung.isEmpty())
                ui.services.ExpectMessage(meldung, mrOk);
            QTest::mouseClick(knopf, Qt::LeftButton);
            ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), mrNo);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host);
    }
    QString programm, link;
    QStringList argumente;
};

TEST_F(Waehlen, WithTelephonyOnTheCleanedNumberGoesAsATelLink)
{
    einstellen({{"UseTel", QStringLiteral("1")}});
    waehlen();
    EXPECT_EQ(link, QStringLiteral("tel://004312345678"));
    EXPECT_TRUE(programm.isEmpty());
}

TEST_F(Waehlen, TheSecondNumberDialsWithItsOwnButton)
{
    einstellen({{"UseTel", QStringLiteral("1")}});
    waehlen(QString(), true, QStringLiteral("0664/123 45"));
    EXPECT_EQ(link, QStringLiteral("tel://066412345"));
}

// The number is made dialable first: whatever stands between the digits of the subscriber
// number is dropped.
TEST_F(Waehlen, OnlyTheDigitsOfTheSubscriberNumberAreDialled)
{
    einstellen({{"UseTel", QStringLiteral("1")}});
    waehlen(QString(), false, QStringLiteral("+43 (1) 234.56.78"));
    EXPECT_EQ(link, QStringLiteral("tel://004312345678"));
}

TEST_F(Waehlen, AConfiguredProgramGetsTheNumberAsOneArgument)
{
    einstellen({{"UseTel", QStringLiteral("1")}, {"UseTelCommand", QStringLiteral("/usr/bin/softphone")},
                {"UseTelParam", QStringLiteral("--call %1")}});
    waehlen();
    EXPECT_EQ(programm, QStringLiteral("/usr/bin/softphone"));
    EXPECT_EQ(argumente, (QStringList {QStringLiteral("--call"), QStringLiteral("004312345678")}));
    EXPECT_TRUE(link.isEmpty());
}

TEST_F(Waehlen, AProgramThatCannotStartIsReported)
{
    einstellen({{"UseTel", QStringLiteral("1")}, {"UseTelCommand", QStringLiteral("/nicht/da")}});
    TelProgrammStarten() = [](const QString&, const QStringList&) { return false; };
    waehlen(QStringLiteral("konnte nicht gestartet werden"));
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace

// The main window's telephone search: "TAPI Nummer" shows how the telephony would dial the typed
// number (the program's own telephony opens no line); the export waits, "Refresh" reads the numbers anew.
TEST_F(Waehlen, TheTelephoneSearchOfTheMainWindowAnalysesTheTypedNumber)
{
    ASSERT_NE(main->pnPhoneNbr, nullptr);
    EXPECT_FALSE(main->pnPhoneNbr->isVisibleTo(main)) << "only in the own-administration mode";
    main->edTelefonLookup->setFocus();
    QTest::keyClicks(main->edTelefonLookup, QStringLiteral("+43 (1) 2345678"));
    const auto eintrag = [this](const char* name) {
        auto* a = main->pmPhoneExport->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    QAction* tapi = eintrag("miPhoneTAPINummer");
    ASSERT_NE(tapi, nullptr);
    EXPECT_EQ(tapi->text(), QStringLiteral("TAPI Nummer"));
    ui.services.ExpectMessage(QStringLiteral("no TAPI\r\n"), mrOk);
    tapi->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    QAction* exportieren = eintrag("miPhoneExportieren");
    ASSERT_NE(exportieren, nullptr);
    ui.services.ExpectMessage(QStringLiteral("\"Exportieren\" ist in dieser Version noch nicht verfügbar."), mrOk);
    exportieren->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    // "Refresh" reads the client's numbers anew: a stored address's number is found by them
    const std::unique_ptr<TBaseAdresse> adresse = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& r) {
        r.SFirmenname_1(QStringLiteral("Anrufer"));
        r.SNummer(QStringLiteral("ANRUF1"));
        r.STelefon_2(QStringLiteral("0512 98765"));
    });
    TPhoneLookup::glbPhoneLookup()->Clear();
    QTest::mouseClick(main->nbPhoneLookupRefresh, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    bool genau = false;
    TPhoneLookupItem* treffer = TPhoneLookup::glbPhoneLookup()->FindNumber(QStringLiteral("+43 512 98765"), genau);
    ASSERT_NE(treffer, nullptr);
    EXPECT_TRUE(genau);
    EXPECT_EQ(treffer->Info1(), QString::number(adresse->fID));
}
