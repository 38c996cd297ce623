// Replacing and deleting an e-mail address across the addresses and contact persons of the
// customers of a real client database, and the window that does it, driven by keys.

#include "app/services/EMailReplace.h"
#include "app/services/FEMailReplace.h"

#include "tests/MandantTestDb.h"

#include "app/services/tests/ScriptedVtlMessages.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

struct EmrAp {
    QString eMail, privat, eMail2, eMail3;
    bool geloescht = false;
};

class EMailReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TEMailReplace::KundeExportieren = [this](const QString& ktonr) { exportiert.append(ktonr); };
        ScriptedVtlMessagesZeigen();
    }
    void TearDown() override { TEMailReplace::KundeExportieren = nullptr; }

    // An address (with a customer of account ktonr unless that is empty) and its id.
    int32_t adresse(const QString& nummer, const QString& firma, const QString& eMail, const QString& ktonr)
    {
        auto a = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SNummer(nummer);
            r.SFirmenname_1(firma);
            r.SE_Mail(eMail);
        });
        const int32_t id = int32_t(a->fID);
        if (!ktonr.isEmpty())
            qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
                k.fAdresse_ID = id;
                k.SKtonr(ktonr);
            });
        return id;
    }
    int32_t ansprechpartner(int32_t adresseId, const QString& nachname, const EmrAp& m)
    {
        auto ap = qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
            r.fAdresse_ID = adresseId;
            r.SNachname(nachname);
            r.SE_Mail(m.eMail);
            r.SE_Mail_privat(m.privat);
            r.SE_Mail2(m.eMail2);
            r.SE_Mail3(m.eMail3);
        });
        return int32_t(ap->fID);
    }
    static QString gespeicherteAdresse(int32_t id)
    {
        TBaseAdresse a;
        a.fID = id;
        a.GetPB()->SetKeyNo(0);
        a.GetPB()->ExtractToKeyBuffer();
        a.GetPB()->Curr();
        return a.LE_Mail();
    }
    static EmrAp gespeicherterAp(int32_t id)
    {
        TBaseAnsprechpartner ap;
        ap.fID = id;
        ap.GetPB()->SetKeyNo(0);
        ap.GetPB()->ExtractToKeyBuffer();
        ap.GetPB()->Curr();
        return {ap.LE_Mail(), ap.LE_Mail_privat(), ap.LE_Mail2(), ap.LE_Mail3(), bool(ap.fGeloescht)};
    }

    qktest::MandantTestDb db;
    QStringList exportiert;
};

void emrApGleich(const EmrAp& ist, const EmrAp& soll)
{
    EXPECT_EQ(ist.eMail, soll.eMail);
    EXPECT_EQ(ist.privat, soll.privat);
    EXPECT_EQ(ist.eMail2, soll.eMail2);
    EXPECT_EQ(ist.eMail3, soll.eMail3);
    EXPECT_EQ(ist.geloescht, soll.geloescht);
}

} // namespace

TEST_F(EMailReplaceTest, TheIndexHoldsCustomersAndTheirContactsOnly)
{
    const int32_t kunde = adresse(QStringLiteral("1"), QStringLiteral("Huber GmbH"), QStringLiteral("Office@Huber.at"),
                                  QStringLiteral("20001"));
    ansprechpartner(kunde, QStringLiteral("Maier"),
                    {QStringLiteral("maier@huber.at"), {}, {}, QStringLiteral("office@huber.at")});
    // An address without customer role: neither it nor its contact person counts.
    const int32_t fremd = adresse(QStringLiteral("2"), QStringLiteral("Lieferant KG"), QStringLiteral("fremd@kg.at"), {});
    ansprechpartner(fremd, QStringLiteral("Berger"), {QStringLiteral("berger@kg.at"), {}, {}, {}});

    TEMailReplace r;
    r.Refresh();
    ASSERT_EQ(r.Liste().size(), 3u);
    EXPECT_EQ(r.Liste()[0]->FInfo, QStringLiteral("20001 Huber GmbH Office@Huber.at"));
    EXPECT_EQ(r.Liste()[0]->FAnsprechpartner, nullptr);
    EXPECT_EQ(r.Liste()[1]->FInfo, QStringLiteral("20001 Huber GmbH [Maier] maier@huber.at"));
    EXPECT_EQ(r.Liste()[2]->FInfo, QStringLiteral("20001 Huber GmbH [Maier] office@huber.at"));

    struct Fall {
        const char* eMail;
        bool vorhanden;
        size_t genauGefunden;
    } const faelle[] = {
        {"office@huber.at", true, 1},  // only the contact's field is stored in small letters
        {"Office@Huber.at", true, 1},
        {"OFFICE@HUBER.AT", true, 0},
        {"maier@huber.at", true, 1},
        {"fremd@kg.at", false, 0},
        {"berger@kg.at", false, 0},
        {"", false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eMail);
        const QString eMail = QString::fromLatin1(f.eMail);
        EXPECT_EQ(r.HasEMail(eMail), f.vorhanden);
        const TEMailReplaceItmList& liste = r.GetListByEMail(eMail);
        EXPECT_EQ(liste.size(), f.genauGefunden);
        for (const TEMailReplaceItm* itm : liste)
            EXPECT_EQ(itm->FEMail, eMail);
    }
}

TEST_F(EMailReplaceTest, ReplacingAndDeletingRewritesEveryMatchingField)
{
    // Each case has its own address (the number n in "info<n>@firma.at") on one database.
    struct Fall {
        const char* name;
        bool andereSchreibung; // asked for in capital letters
        bool loeschen;
        bool geloeschtMarkieren;
        bool geaendert;
    } const faelle[] = {
        {"asked for in other letters than stored", true, false, false, false},
        {"replaced in the address and both fields of the contact", false, false, false, true},
        {"deleted and the contact marked deleted", false, true, true, true},
        {"deleted without marking", false, true, false, true},
        {"replaced and the contact marked deleted", false, false, true, true},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ++n;
        exportiert.clear();
        const QString a = QStringLiteral("info%1@firma.at").arg(n);
        const QString ktonr = QStringLiteral("3000%1").arg(n);
        const QString neu = f.loeschen ? QString() : QStringLiteral("neu%1@firma.at").arg(n);
        const int32_t kunde = adresse(QStringLiteral("K%1").arg(n), QStringLiteral("Firma %1").arg(n), a, ktonr);
        const int32_t ap = ansprechpartner(kunde, QStringLiteral("Gruber"), {a, QStringLiteral("privat@gruber.at"), {}, a});
        const int32_t fremd = adresse(QStringLiteral("F%1").arg(n), QStringLiteral("Keine Kundin"), {}, {});
        const int32_t fremderAp = ansprechpartner(fremd, QStringLiteral("Lang"), {a, {}, {}, {}});

        TEMailReplace r;
        r.Refresh();
        r.ReplaceEMailWith(f.andereSchreibung ? a.toUpper() : a, neu, f.geloeschtMarkieren);
        EXPECT_FALSE(TransactionActive());
        const QString erwartet = f.geaendert ? neu : a;
        EXPECT_EQ(gespeicherteAdresse(kunde), erwartet);
        emrApGleich(gespeicherterAp(ap),
                    {erwartet, QStringLiteral("privat@gruber.at"), {}, erwartet, f.geaendert && f.geloeschtMarkieren});
        emrApGleich(gespeicherterAp(fremderAp), {a, {}, {}, {}});
        EXPECT_EQ(exportiert, f.geaendert ? QStringList {ktonr} : QStringList {});
        // The index is read again by the caller, then shows the new state.
        r.Refresh();
        EXPECT_EQ(r.GetListByEMail(a).size(), f.geaendert ? 0u : 3u);
        if (!neu.isEmpty())
            EXPECT_EQ(r.GetListByEMail(neu).size(), f.geaendert ? 3u : 0u);
    }
}

TEST_F(EMailReplaceTest, AFailingRecordLeavesEveryRecordAsItWasAndPassesNoCustomerOn)
{
    const QString a = QStringLiteral("info@firma.at");
    const int32_t kunde = adresse(QStringLiteral("1"), QStringLiteral("Firma"), a, QStringLiteral("30001"));
    const int32_t ap = ansprechpartner(kunde, QStringLiteral("Gruber"), {a, {}, {}, {}});
    TEMailReplace r;
    r.Refresh();
    // The contact person goes away after the index was read: its reload fails, after the
    // address was already written.
    {
        TBaseAnsprechpartner weg;
        weg.fID = ap;
        weg.GetPB()->SetKeyNo(0);
        weg.GetPB()->ExtractToKeyBuffer();
        weg.GetPB()->Curr();
        weg.GetPB()->Remove();
        ASSERT_EQ(weg.GetPB()->status(), 0);
    }
    EXPECT_ANY_THROW(r.ReplaceEMailWith(a, QStringLiteral("neu@firma.at"), false));
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(gespeicherteAdresse(kunde), a);
    EXPECT_TRUE(exportiert.isEmpty());
}

// The window as the user meets it: typed into "Suchen:" the address lists its places; "Ersetzen"
// needs a place and a new address, asks, and then searches the new address; "Löschen" asks and
// empties the search; an address nobody uses enables neither.
TEST_F(EMailReplaceTest, TheWindowReplacesAndDeletesByKeysAfterTheQuestion)
{
    const QString a = QStringLiteral("info@firma.at");
    const QString neu = QStringLiteral("neu@firma.at");
    const int32_t kunde = adresse(QStringLiteral("1"), QStringLiteral("Firma"), a, QStringLiteral("30001"));
    const int32_t ap = ansprechpartner(kunde, QStringLiteral("Gruber"), {{}, a, {}, {}});
    TScriptedUiScope ui;
    ui.services.ExpectModal(QStringLiteral("fmEMailReplace"), [&](TFormBase* form) {
        auto* f = static_cast<TfmEMailReplace*>(form);
        f->activateWindow();
        QApplication::setActiveWindow(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("E-Mail Adressen ersetzen oder löschen"));
        ASSERT_EQ(QApplication::focusWidget(), f->edEMail);
        EXPECT_FALSE(f->nbErsetzen->isEnabled());
        EXPECT_FALSE(f->nbLoeschen->isEnabled());
        EXPECT_TRUE(f->nbLoeschenGeloescht->isEnabled());
        // Nobody uses it: no place, nothing to do, also with a new address typed.
        QTest::keyClicks(f->edEMail, QStringLiteral("keiner@firma.at"));
        EXPECT_EQ(f->lvTreffer->count(), 0);
        QTest::keyClick(f->edEMail, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f->edNeu);
        QTest::keyClicks(f->edNeu, neu);
        EXPECT_FALSE(f->nbErsetzen->isEnabled());
        EXPECT_FALSE(f->nbLoeschen->isEnabled());
        f->edEMail->selectAll();
        QTest::keyClicks(f->edEMail, a);
        EXPECT_EQ(f->lvTreffer->count(), 2);
        EXPECT_TRUE(f->nbLoeschen->isEnabled());
        EXPECT_TRUE(f->nbErsetzen->isEnabled());
        // Answered No: nothing changes.
        ui.services.ExpectMessage(QStringLiteral("durch neu@firma.at ersetzen?"), mrNo);
        QTest::keyClick(f->edNeu, Qt::Key_F12);
        EXPECT_EQ(gespeicherteAdresse(kunde), a);
        EXPECT_EQ(f->lvTreffer->count(), 2);
        ui.services.ExpectMessage(QStringLiteral("Die E-Mail-Adresse info@firma.at an 2 Stellen durch neu@firma.at ersetzen?"),
                                  mrYes);
        QTest::keyClick(f->edNeu, Qt::Key_F12);
        EXPECT_EQ(f->edEMail->text(), neu) << "the new address is searched";
        EXPECT_EQ(f->edNeu->text(), QString());
        EXPECT_EQ(f->lvTreffer->count(), 2) << "its places";
        EXPECT_FALSE(f->nbErsetzen->isEnabled());
        EXPECT_EQ(gespeicherteAdresse(kunde), neu);
        emrApGleich(gespeicherterAp(ap), {{}, neu, {}, {}});
        // Deleted: asked, removed everywhere, the search emptied.
        ui.services.ExpectMessage(QStringLiteral("Die E-Mail-Adresse neu@firma.at an 2 Stellen löschen?"), mrYes);
        f->nbLoeschen->setFocus();
        QTest::keyClick(f->nbLoeschen, Qt::Key_Space);
        EXPECT_EQ(f->edEMail->text(), QString());
        EXPECT_EQ(f->lvTreffer->count(), 0);
        EXPECT_FALSE(f->nbLoeschen->isEnabled());
        QTest::keyClick(f->nbLoeschen, Qt::Key_Escape);
    });
    FEMailReplace::Anzeigen();
    EXPECT_EQ(gespeicherteAdresse(kunde), QString());
    emrApGleich(gespeicherterAp(ap), {{}, {}, {}, {}});
    EXPECT_EQ(exportiert, (QStringList {QStringLiteral("30001"), QStringLiteral("30001")}));
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(ui.services.Pending(), 0);
}
