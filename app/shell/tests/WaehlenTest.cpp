// The phone call window over a scripted telephony: the call's states and texts, hang-up, the end
// of a call while its address is being opened, the address and contact person it shows, and
// dialling a number.

#include "app/shell/FWaehlen.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/DMandantExTAPI.h"

#include <QtTest/QTest>
#include "base/forms/Application.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace {

// A call whose state the test sets by hand. Drop changes the state without calling OnStateChange,
// so after a hang-up the window has to close by itself and cannot wait for a report.
class WaehlenTestAnruf : public TRLTapiCall {
public:
    int CallState() const override { return state; }
    bool Active() const override { return state != 0 && state != 3; }
    void Drop() override
    {
        ++drops;
        state = 3;
    }
    // The telephony reports a new state.
    void Melden(int s)
    {
        // The state is stored before the handler runs, because the handler gets no argument and
        // can learn the new state only through CallState. The check covers a call whose handler
        // has been detached.
        state = s;
        if (OnStateChange)
            OnStateChange();
    }
    int state = 4;
    int drops = 0;
};

class WaehlenTestTapi : public TTapi {
public:
    bool LineActive() const override { return line; }
    bool line = true;
};

class WaehlenHauptform : public TFormBase {
public:
    explicit WaehlenHauptform(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmWaehlenMain"));
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(area);
        SetMdiClient(area);
        resize(900, 600);
    }
};

class Waehlen : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        ui.services.SetNow(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        haupt = TFormBase::CreateForm<WaehlenHauptform>();
        Application().SetMainForm(haupt);
        haupt->Show();
        // The dialling hook is shared by the whole process, so the old one is kept here and put
        // back in TearDown.
        altWaehlen = FWaehlen::Waehlen();
        FWaehlen::Waehlen() = [this](const QString& nummer) -> std::unique_ptr<TRLTapiCall> {
            // This nummer is the lambda's parameter and hides the fixture's field of the same
            // name. It is noted before telefonprogramm is looked at, so an attempt that fails is
            // listed as well.
            gewaehlt << nummer;
            if (!telefonprogramm)
                return nullptr;
            return std::make_unique<WaehlenTestAnruf>();
        };
        FWaehlen::AdresseZeigen() = [this](TAdresse& a, TAnsprechpartner* ap) {
            // Each opened address is noted as address id, slash, contact id, with 0 where there is
            // no contact: "7/0" or "7/3".
            gezeigt << QStringLiteral("%1/%2").arg(a.fID).arg(ap ? ap->fID : 0);
            if (waehrendAnzeigen)
                waehrendAnzeigen();
        };
    }
    void TearDown() override
    {
        // The window goes first, while the main form, the hooks and the databases it was opened
        // with still exist.
        if (TfmWaehlen* f = FWaehlen::Fenster())
            delete f;
        FWaehlen::Waehlen() = altWaehlen;
        FWaehlen::AdresseZeigen() = nullptr;
        nummer.SetNummer(QString()); // its record copies go before their database
        Application().SetMainForm(nullptr);
        delete haupt;
        // Objects marked with deleteLater are removed now; left in the queue they would outlive
        // the databases closed next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellDatabases::TearDown();
    }
    // Adds a row and returns its record, owned by the caller. The fill function runs after Init
    // and before Insert, so its values are the ones stored; tests read the new id from the record
    // afterwards.
    template <class Layout, class Fill>
    static std::unique_ptr<Layout> Neu(Fill fill)
    {
        auto r = std::make_unique<Layout>();
        r->Init();
        fill(*r);
        r->GetPB()->Insert();
        return r;
    }
    static void Abarbeiten()
    {
        // Handling one event can post another, so several rounds are run. Called outside an event
        // loop, processEvents leaves deferred deletions pending, so these are sent explicitly.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An incoming call of an address found by the account number the display text carries.
    TfmWaehlen* Eingehend(WaehlenTestAnruf& anruf)
    {
        auto a = Neu<TBaseAdresse>([](TBaseAdresse& r) {
            r.SNummer(QStringLiteral("100"));
            r.SFirmenname_1(QStringLiteral("Muster GmbH"));
            r.SFirmenname_2(QStringLiteral("Handel"));
        });
        adresseId = int32_t(a->fID);
        // The display name leads to the address in two steps: 200100 after the star is this
        // customer's account number, and the customer's fAdresse_ID points to "Muster GmbH". The
        // returned record is dropped at once; the row stays in the database.
        Neu<TBaseKunde>([&](TBaseKunde& k) {
            k.fAdresse_ID = adresseId;
            k.SKtonr(QStringLiteral("200100"));
        });
        nummer.SetNummer(QStringLiteral("+43 512 123456"));
        nummer.SetAnzeigename(QStringLiteral("Muster*200100"));
        return FWaehlen::AnrufAnzeigen(haupt, nummer, &anruf, false);
    }

    TScriptedUiScope ui;
    WaehlenHauptform* haupt = nullptr;
    WaehlenTestTapi tapi;
    TTAPINummer nummer;
    FWaehlen::TWaehlen altWaehlen;
    QStringList gewaehlt;
    QStringList gezeigt;
    std::function<void()> waehrendAnzeigen;
    bool telefonprogramm = true;
    int32_t adresseId = 0;
};

// The position in the list is the state number. Numbers 2 and 14 share one text, and 15 and -1 lie
// just outside the table on either side.
TEST(WaehlenStatus, TextsOfTheCallStates)
{
    const QStringList texte{QStringLiteral("Frei"), QStringLiteral("Verbunden"), QStringLiteral("Anruf wird gehalten"),
                            QStringLiteral("Getrennt"), QStringLiteral("Anbieten..."), QStringLiteral("Anruf wird akzeptiert"),
                            QStringLiteral("Wählen..."), QStringLiteral("Wählton..."), QStringLiteral("Läuten..."),
                            QStringLiteral("Nicht bereit"), QStringLiteral("Info"), QStringLiteral("Fortsetzen"),
                            QStringLiteral("Konferenzschaltung"), QStringLiteral("Anruf wird für Konferenz gehalten"),
                            QStringLiteral("Anruf wird gehalten")};
    for (int i = 0; i < texte.size(); ++i)
        EXPECT_EQ(TfmWaehlen::StatusText(i), texte[i]) << i;
    EXPECT_EQ(TfmWaehlen::StatusText(15), QStringLiteral("Unbekannt"));
    EXPECT_EQ(TfmWaehlen::StatusText(-1), QStringLiteral("Unbekannt"));
}

// Blanks, brackets, hyphens, slashes and dots are dropped, and a plus is kept only in front. Other
// characters reject the whole number instead of being cut out: "0512%0A1" gives an empty text, not
// 051201. Digits of another script are rejected too, and a plus without digits is no number.
TEST(WaehlenStatus, OnlyDialableNumbersAreDialled)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"+43 (512) 12-34/56", "+43512123456"}, {"0512.1234", "05121234"}, {"", ""}, {"+", ""},
        {"0512 1234; rm -rf", ""}, {"12+34", ""}, {"0512%0A1", ""}, {"٠١٢", ""},
    };
    for (const auto& [ein, aus] : faelle)
        EXPECT_EQ(FWaehlen::WaehlNummer(QString::fromUtf8(ein)), QString::fromUtf8(aus)) << ein;
}

TEST_F(Waehlen, IncomingCallFollowsItsStatesAndClosesWhenItEnds)
{
    WaehlenTestAnruf anruf;
    TfmWaehlen* f = Eingehend(anruf);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FWaehlen::Fenster(), f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anruf - Eingehend"));
    EXPECT_TRUE(f->Eingehend());
    EXPECT_EQ(f->edTelefonnummer->text(), QStringLiteral("+43 512 123456"));
    EXPECT_TRUE(f->meName->toPlainText().contains(QStringLiteral("Muster GmbH"))) << f->meName->toPlainText().toStdString();
    EXPECT_TRUE(f->meName->toPlainText().contains(QStringLiteral("Handel")));
    EXPECT_TRUE(f->nbAnzeigen->isEnabled());
    EXPECT_FALSE(f->nbNotiz->isVisible());
    EXPECT_EQ(f->edStatus->text(), QStringLiteral("Unbekannt")) << "the process-wide telephony has no line";
    EXPECT_EQ(f->edDuration->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(FWaehlen::AnrufAnzeigen(haupt, nummer, &anruf, false), nullptr) << "one call window at a time";

    f->SetTapi(&tapi);
    // States 0 and 3 are left out because they end the call. Hanging up is barred in 13 and 14 but
    // not in 2, although 2 and 14 show the same text.
    for (int s : {4, 8, 1, 2, 13, 14, 12}) {
        anruf.Melden(s);
        EXPECT_EQ(f->edStatus->text(), TfmWaehlen::StatusText(s));
        EXPECT_EQ(f->nbTrennen->isEnabled(), s != 13 && s != 14) << s;
    }
    EXPECT_TRUE(tapi.OnOwnsCall(&anruf));
    WaehlenTestAnruf fremd;
    EXPECT_FALSE(tapi.OnOwnsCall(&fremd));
    EXPECT_TRUE(f->tiAktDauer->isActive()) << "connected: the duration runs";
    // The scripted clock moves on by 3723 seconds, that is 1 h, 2 min and 3 s, and the timer's
    // handler is called directly, so the test does not have to wait.
    ui.services.Advance((1 * 3600 + 2 * 60 + 3) * 1000);
    f->tiAktDauerTimer();
    EXPECT_EQ(f->edDuration->text(), QStringLiteral("01:02:03"));

    // The end of the call stops the timer and detaches the handlers at once, but the window itself
    // is deleted later through the event queue. That is why f can still be used until Abarbeiten
    // runs.
    anruf.Melden(3);
    EXPECT_FALSE(f->tiAktDauer->isActive());
    EXPECT_FALSE(anruf.OnStateChange) << "handlers detached";
    EXPECT_FALSE(tapi.OnOwnsCall);
    Abarbeiten();
    EXPECT_EQ(FWaehlen::Fenster(), nullptr) << "the ended call's window is gone";
}

TEST_F(Waehlen, HangUpDropsTheCallAndCloses)
{
    WaehlenTestAnruf anruf;
    TfmWaehlen* f = Eingehend(anruf);
    ASSERT_NE(f, nullptr);
    f->SetTapi(&tapi);
    anruf.Melden(1);
    QTest::mouseClick(f->nbTrennen, Qt::LeftButton);
    EXPECT_EQ(anruf.drops, 1);
    EXPECT_EQ(f->nbTrennen->text(), QStringLiteral("Schließen"));
    Abarbeiten();
    EXPECT_EQ(FWaehlen::Fenster(), nullptr);
}

TEST_F(Waehlen, CallEndingWhileTheAddressOpensClosesAfterwards)
{
    WaehlenTestAnruf anruf;
    TfmWaehlen* f = Eingehend(anruf);
    ASSERT_NE(f, nullptr);
    f->SetTapi(&tapi);
    bool offenWaehrendDessen = false;
    waehrendAnzeigen = [&] {
        // Ends the call and then delivers the queued events, deferred deletions included. If the
        // window were deleted here, the click on nbAnzeigen, still in progress, would return into
        // a destroyed object.
        anruf.Melden(0);
        Abarbeiten();
        offenWaehrendDessen = FWaehlen::Fenster() == f;
    };
    QTest::mouseClick(f->nbAnzeigen, Qt::LeftButton);
    EXPECT_EQ(gezeigt, QStringList{QStringLiteral("%1/0").arg(adresseId)});
    EXPECT_TRUE(offenWaehrendDessen) << "not closed under the address window being opened";
    Abarbeiten();
    EXPECT_EQ(FWaehlen::Fenster(), nullptr) << "closed once the address is open";
}

TEST_F(Waehlen, ContactPersonShowsItsOwnLinesAndItsAddress)
{
    auto a = Neu<TBaseAdresse>([](TBaseAdresse& r) {
        r.SNummer(QStringLiteral("300"));
        r.SFirmenname_1(QStringLiteral("Beispiel AG"));
    });
    auto ap = Neu<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
        r.fAdresse_ID = a->fID;
        r.SVorname(QStringLiteral("Eva"));
        r.SNachname(QStringLiteral("Huber"));
    });
    // Only the contact is passed and the address is null, so the window has to find the address
    // through the contact's fAdresse_ID.
    TfmWaehlen* f = FWaehlen::NummerWaehlen(haupt, QStringLiteral("0512 99 88"), QStringLiteral("Eva Huber"), nullptr, ap.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gewaehlt, QStringList{QStringLiteral("05129988")});
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anruf - Ausgehend"));
    EXPECT_FALSE(f->Eingehend());
    ASSERT_NE(f->Adresse(), nullptr);
    EXPECT_EQ(f->Adresse()->fID, a->fID);
    const QString memo = f->meName->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("Huber"))) << memo.toStdString();
    EXPECT_EQ(memo.split(u'\n').value(1), QStringLiteral("Eva Huber")) << "the contact's lines, not the address's";
    QTest::mouseClick(f->nbAnzeigen, Qt::LeftButton);
    EXPECT_EQ(gezeigt, QStringList{QStringLiteral("%1/%2").arg(a->fID).arg(ap->fID)});
    Abarbeiten();
    EXPECT_EQ(FWaehlen::Fenster(), f) << "brought to the front, still open";

    // Without a telephony line the dialled call cannot be followed: hanging up closes the window.
    EXPECT_EQ(f->edStatus->text(), QStringLiteral("Unbekannt"));
    QTest::mouseClick(f->nbTrennen, Qt::LeftButton);
    Abarbeiten();
    EXPECT_EQ(FWaehlen::Fenster(), nullptr);
}

TEST_F(Waehlen, NumbersThatCannotBeDialledAreRefused)
{
    // The expected message is set up before the call that shows it. "0512 & calc" fails the number
    // check, so the dialling hook is not reached and gewaehlt stays empty.
    ui.services.ExpectMessage(QStringLiteral("ist keine Telefonnummer"), mrOk);
    EXPECT_EQ(FWaehlen::NummerWaehlen(haupt, QStringLiteral("0512 & calc"), QString(), nullptr, nullptr), nullptr);
    EXPECT_TRUE(gewaehlt.isEmpty()) << "never handed on";
    telefonprogramm = false;
    ui.services.ExpectMessage(QStringLiteral("konnte nicht gewählt werden"), mrOk);
    EXPECT_EQ(FWaehlen::NummerWaehlen(haupt, QStringLiteral("0512 1"), QString(), nullptr, nullptr), nullptr);
    EXPECT_EQ(FWaehlen::Fenster(), nullptr);
    // Nothing pending means that both expected messages were really shown.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    telefonprogramm = true;
    // With neither address nor contact the window falls back on the name passed in, and as there
    // is no address to open, nbAnzeigen is disabled.
    TfmWaehlen* f = FWaehlen::NummerWaehlen(haupt, QStringLiteral("0512 1"), QStringLiteral("Unbekannter Anrufer"), nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->meName->toPlainText(), QStringLiteral("Unbekannter Anrufer"));
    EXPECT_FALSE(f->nbAnzeigen->isEnabled());
}

} // namespace
