// The VAT-id record of an address worked with keys from the address dialog's list of its VAT
// ids: the caption names the address, a nation outside the EU allows only "KEINE", the
// one-stop-shop marks lock their fields, typed separators are dropped, the nation must be an EU
// country, the newest online check is shown, and a new record becomes the customer's standard one.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseUidnrD.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>

namespace {

using adrtest::AdressenFenster;

class AdresseUidnrD : public AdressenFenster {
protected:
    using TArbeit = std::function<void(TfmAdresseUidnrD*)>;

    // Saves a new address with a customer (and vendor) through its dialog, then works the VAT-id
    // records from its list: for each step the key pressed in the list and the work in the detail.
    void anAdresse(const QString& matchcode, bool lieferant, const std::function<void(int32_t)>& vorListe,
                   const std::vector<std::pair<int, TArbeit>>& schritte, const QString& nationCode = QString())
    {
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            ausfuellen(d, matchcode, lieferant);
            if (!nationCode.isEmpty())
                FeldTippe(d->edNation->edit, nationCode);
            Ok();
            if (vorListe)
                vorListe(adresseVon(matchcode));
            ui.services.ExpectModal("fmAdresseUidnrB", [&](TFormBase* b) {
                auto* l = static_cast<TFormCustomBrowse*>(b);
                for (const auto& [taste, arbeit] : schritte) {
                    QApplication::setActiveWindow(l);
                    ui.services.ExpectModal("fmAdresseUidnrD", [&](TFormBase* u) {
                        auto* ud = static_cast<TfmAdresseUidnrD*>(u);
                        QApplication::setActiveWindow(ud);
                        QApplication::processEvents();
                        arbeit(ud);
                        if (ud->isVisible())
                            QTest::keyClick(ud, Qt::Key_Escape);
                    });
                    Taste(l->lvData, taste);
                }
                QTest::keyClick(l->lvData, Qt::Key_Escape);
            });
            d->miUIDNummern->trigger();
            QApplication::setActiveWindow(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host, true);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }

    static std::vector<std::unique_ptr<TAdresseUIDNR>> nummern(int32_t adresseID)
    {
        std::vector<std::unique_ptr<TAdresseUIDNR>> r;
        TAdresseUIDNR u;
        u.GetPB()->SetStatusFilter({9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (int32_t(u.fAdresse_ID) == adresseID)
                r.emplace_back(static_cast<TAdresseUIDNR*>(u.CreateCopy()));
        return r;
    }

    int32_t nationNeu(const char* code, bool eu)
    {
        TBaseNation n;
        n.Init();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(code));
        n.fEU_Land = eu;
        n.fAktiv = true;
        n.GetPB()->Insert();
        return n.fID;
    }

    static void uidNeu(int32_t adresseID, int32_t nationID, const QString& uid)
    {
        TAdresseUIDNR u;
        u.Init();
        u.fAdresse_ID = adresseID;
        u.fNation_ID = nationID;
        u.SUID_Nummer(uid);
        u.GetPB()->Insert();
    }
};

TEST_F(AdresseUidnrD, TheCaptionNamesTheAddressWithItsAccountsAndTheFormatIsCheckedWhileTyping)
{
    QString kunde;
    anAdresse(QStringLiteral("TITEL"), true, nullptr, {{Qt::Key_Insert, [&](TfmAdresseUidnrD* ud) {
        auto k = rolle<TKunde>(adresseVon(QStringLiteral("TITEL")));
        auto l = rolle<TLieferant>(adresseVon(QStringLiteral("TITEL")));
        ASSERT_TRUE(k && l);
        EXPECT_EQ(ud->windowTitle(), QStringLiteral("UID-Nummer für  ") + k->LKtonr().trimmed() + u'/' + l->LKtonr().trimmed()
                                         + QStringLiteral(": TITEL - Neu"));
        EXPECT_TRUE(ud->nbUIDPruefenDE->isHidden()) << "no German tax office of the client";
        EXPECT_FALSE(ud->nbProtokoll->isEnabled()) << "a new number has no log yet";
        EXPECT_EQ(ud->lbOnlinePruefung->text(), QStringLiteral("Keine"));
        Tippe(QStringLiteral("AT"));
        QTest::keyClicks(ud->edUIDNummer, QStringLiteral("ATU1"));
        EXPECT_FALSE(ud->lbUIDPruefung->text().isEmpty()) << "an incomplete number is flagged at once";
        const QString falsch = ud->lbUIDPruefung->text();
        QTest::keyClicks(ud->edUIDNummer, QStringLiteral("3585627"));
        EXPECT_NE(ud->lbUIDPruefung->text(), falsch) << "the complete number checks";
        EXPECT_TRUE(ud->lbUIDPruefung->styleSheet().contains(QStringLiteral("green")));
        ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), mrNo);
    }}});
}

TEST_F(AdresseUidnrD, ANonEuNationAllowsOnlyTheRecordWithoutVatId)
{
    const int32_t ch = nationNeu("CH", false);
    int32_t adresse = 0;
    anAdresse(QStringLiteral("SCHWEIZ"), false, [&](int32_t id) { adresse = id; },
              {{Qt::Key_Insert, [](TfmAdresseUidnrD* ud) {
                    EXPECT_TRUE(ud->edNation->edit->text().trimmed().isEmpty()) << "a nation outside the EU is not proposed";
                    EXPECT_EQ(QApplication::focusWidget(), ud->edNation->edit);
                    Tippe(QStringLiteral("ch"));
                    EXPECT_EQ(ud->edUIDNummer->text(), QStringLiteral("KEINE"));
                    EXPECT_FALSE(ud->edUIDNummer->isEnabled());
                    Ok();
                }}},
              QStringLiteral("ch"));
    ASSERT_EQ(int32_t(static_cast<TAdresse*>(StammRecordZuID(TAdresse::StaticClass(), adresse).get())->fNation_ID), ch);
    const auto n = nummern(adresse);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]->LUID_Nummer().trimmed(), QStringLiteral("KEINE"));
    EXPECT_EQ(int32_t(n[0]->fNation_ID), ch);
}

TEST_F(AdresseUidnrD, ANumberIsStoredCleanedAndOnlyWithAnEuNation)
{
    int32_t adresse = 0;
    anAdresse(QStringLiteral("SAUBER"), false, [&](int32_t id) { adresse = id; },
              {{Qt::Key_Insert, [&](TfmAdresseUidnrD* ud) {
                    // A number typed with an empty nation whose prefix names none is refused.
                    Tippe(QString());
                    Tippe(QStringLiteral("xx 123"));
                    ui.services.ExpectMessage(QStringLiteral("Die Nation muss ein EU-Land sein."), 0);
                    Ok();
                    EXPECT_EQ(ui.services.Pending(), 0);
                    EXPECT_TRUE(nummern(adresse).empty()) << "nothing saved";
                    FeldTippe(ud->edNation->edit, QStringLiteral("AT"));
                    FeldTippe(ud->edUIDNummer, QStringLiteral("atu-135.856/27 x"));
                    Ok();
                }}});
    const auto n = nummern(adresse);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]->LUID_Nummer().trimmed(), QStringLiteral("ATU13585627X"));
    EXPECT_EQ(int32_t(n[0]->fNation_ID), nation);
}

TEST_F(AdresseUidnrD, TheOneStopShopMarksLockTheirFields)
{
    // The nation's own tax office under the one-stop-shop scheme.
    THausfinanzamt h;
    h.Init();
    h.SNation_Code(QStringLiteral("AT"));
    h.SSteuernummer(QStringLiteral("EUOSS"));
    h.GetPB()->Insert();
    int32_t adresse = 0;
    anAdresse(QStringLiteral("OSS"), true, [&](int32_t id) { adresse = id; uidNeu(id, nation, QStringLiteral("MOSS")); },
              {{Qt::Key_Return, [](TfmAdresseUidnrD* ud) {
                    EXPECT_TRUE(ud->cbEUOSS->isChecked());
                    EXPECT_FALSE(ud->edUIDNummer->isEnabled());
                    EXPECT_FALSE(ud->edKundeLieferart->isEnabled());
                    EXPECT_FALSE(ud->edLieferantLieferart->isEnabled());
                    EXPECT_EQ(ud->edKundeLieferart->text(), QStringLiteral("R"));
                    EXPECT_EQ(ud->edLieferantLieferart->text(), QStringLiteral("R"));
                    EXPECT_FALSE(ud->nbProtokoll->isEnabled()) << "a pseudo number has no log";
                }},
               {Qt::Key_Insert, [](TfmAdresseUidnrD* ud) {
                    Tippe(QStringLiteral("AT"));
                    Taste(ud->cbEUOSS, Qt::Key_Space);
                    EXPECT_EQ(ud->edUIDNummer->text(), QStringLiteral("EUOSS"));
                    EXPECT_FALSE(ud->edUIDNummer->isEnabled());
                    EXPECT_TRUE(ud->edKundeLieferart->isEnabled());
                    Taste(ud->cbEUOSS, Qt::Key_Space);
                    EXPECT_TRUE(ud->edUIDNummer->text().isEmpty());
                    EXPECT_TRUE(ud->edUIDNummer->isEnabled());
                    Taste(ud->cbEUOSS, Qt::Key_Space);
                    Ok();
                }}});
    QStringList gespeichert;
    for (const auto& u : nummern(adresse))
        gespeichert << u->LUID_Nummer().trimmed();
    gespeichert.sort();
    EXPECT_EQ(gespeichert, QStringList({QStringLiteral("EUOSS"), QStringLiteral("MOSS")}));
}

TEST_F(AdresseUidnrD, TheNewestOnlineCheckIsShownAndDeliveryKindsAreTakenByTheirCode)
{
    int32_t adresse = 0;
    auto pruefung = [](int tag, int stunde, int minute, int sekunde, const char* ergebnis) {
        THausfinUIDCheck c;
        c.Init();
        c.SNation_Code(QStringLiteral("A"));
        c.SUID_Nummer(QStringLiteral("ATU13585627"));
        c.SPruefdatum(TDateTime::EncodeDate(2026, 3, tag));
        c.SPruefzeit(TDateTime::EncodeTime(stunde, minute, sekunde, 0));
        c.SErgebnis_Kurz_1(QString::fromUtf8(ergebnis));
        c.GetPB()->Insert();
    };
    anAdresse(QStringLiteral("LOG"), true,
              [&](int32_t id) {
                  adresse = id;
                  uidNeu(id, nation, QStringLiteral("ATU13585627"));
                  pruefung(1, 10, 0, 0, "alt");
                  pruefung(2, 9, 15, 30, "gültig");
              },
              {{Qt::Key_Return, [](TfmAdresseUidnrD* ud) {
                    EXPECT_EQ(QApplication::focusWidget(), ud->edUIDNummer) << "a change starts in the number";
                    EXPECT_TRUE(ud->nbProtokoll->isEnabled());
                    EXPECT_EQ(ud->lbOnlinePruefung->text(), QStringLiteral("02.03.2026 09:15:30"));
                    EXPECT_EQ(ud->lbOnlineErgebnis->text(), QStringLiteral("gültig"));
                    EXPECT_EQ(ud->edKundeLieferart->text(), QStringLiteral("W"));
                    EXPECT_EQ(ud->edLieferantLieferart->text(), QStringLiteral("E"));
                    // Tax-free kinds are not offered here.
                    FeldTippe(ud->edKundeLieferart, QStringLiteral("s"));
                    EXPECT_TRUE(ud->lbKundeLieferart->text().isEmpty());
                    FeldTippe(ud->edKundeLieferart, QStringLiteral("d"));
                    EXPECT_FALSE(ud->lbKundeLieferart->text().isEmpty());
                    FeldTippe(ud->edLieferantLieferart, QStringLiteral("b"));
                    Ok();
                }}});
    const auto n = nummern(adresse);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]->LKunde_Lieferart_Nr(), lkDreiecksgeschaeft);
    EXPECT_EQ(n[0]->LLieferant_Lieferart_Nr(), llBauleistung);
}

TEST_F(AdresseUidnrD, TheFirstNewNumberBecomesTheCustomersStandardOne)
{
    int32_t adresse = 0;
    auto neu = [](const char* uid) {
        return std::pair<int, TArbeit>(Qt::Key_Insert, [uid](TfmAdresseUidnrD*) {
            Tippe(QStringLiteral("AT"));
            Tippe(QString::fromLatin1(uid));
            Ok();
        });
    };
    anAdresse(QStringLiteral("STANDARD"), false, [&](int32_t id) { adresse = id; }, {neu("ATU13585627"), neu("ATU10223006")});
    auto k = rolle<TKunde>(adresse);
    ASSERT_TRUE(k);
    auto u = StammRecordZuID(TAdresseUIDNR::StaticClass(), k->fAdresse_UIDNR_ID);
    ASSERT_TRUE(u);
    EXPECT_EQ(static_cast<TAdresseUIDNR*>(u.get())->LUID_Nummer().trimmed(), QStringLiteral("ATU13585627"))
        << "a customer with a standard number keeps it";
}

} // namespace
