// The house-bank dialog behind the house-bank list on a real client, worked with keys, and the
// bank key its bank field and the other bank-connection editors share.

#include "AdressenFenster.h"

#include "app/addresses/FHausbankD.h"
#include "app/masterdata/FBank.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

namespace {

using adrtest::AdressenFenster;

class Hausbanken : public AdressenFenster {
protected:
    int32_t bank(int code, const char* blz, const char* bic, const char* plz)
    {
        TBank b;
        b.Init();
        auto n = StammRecordZuID(TNation::StaticClass(), nation);
        b.SNation(static_cast<TBaseNation*>(n.get()));
        b.fCode = code;
        b.SBlz(QString::fromLatin1(blz));
        b.SSwiftcode(QString::fromLatin1(bic));
        b.SPlz(QString::fromLatin1(plz));
        b.SBezeichnung_1(QStringLiteral("Bank ") + QString::number(code));
        b.GetPB()->Insert();
        return b.fID;
    }
    static int32_t gefunden(int8_t k, const TKeyBuffer& key)
    {
        TBank b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.GetPB()->SetKeyNo(k);
        b.GetPB()->keyBuffer() = key;
        b.GetPB()->Get(9);
        return b.GetPB()->status() == 0 ? int32_t(b.fID) : 0;
    }
};

TEST_F(Hausbanken, TheBankKeyKeepsTheChosenBranchAndOtherwiseFindsTheFirst)
{
    const int32_t wien = bank(1, "12000", "BKAUATWW", "1010");
    const int32_t graz = bank(2, "12000", "BKAUATWWGRZ", "8010");
    auto g = StammRecordZuID(TBaseBank::StaticClass(), graz);
    struct Fall {
        int art;
        const char* text;
        TBaseBank* aktuelle;
        int32_t erwartet;
    };
    for (Fall f : {Fall {kvBlz, "12000", static_cast<TBaseBank*>(g.get()), graz}, Fall {kvBlz, "12000", nullptr, wien},
                   Fall {kvSwift, "BKAUATWWGRZ", static_cast<TBaseBank*>(g.get()), graz}, Fall {kvSwift, "BKAUATWW", nullptr, wien},
                   Fall {kvCode, "2", nullptr, graz}}) {
        int8_t k = 0;
        TKeyBuffer key {};
        TfmHausbankD::BankverbindungGetKey(f.art, QStringLiteral("AT"), f.aktuelle, QString::fromLatin1(f.text), k, key);
        EXPECT_EQ(gefunden(k, key), f.erwartet) << f.art << " " << f.text;
    }
}

TEST_F(Hausbanken, ANewHouseBankIsEnteredFromItsList)
{
    const int32_t b = bank(1, "12000", "BKAUATWW", "1010");
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    Taste(l->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->GetAsLongint(), 1) << "the next free code";
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    Taste(d->rbBIC, Qt::Key_Space);
    EXPECT_EQ(d->edBank->label->text(), QStringLiteral("&Bank (BIC):"));
    // Without a nation the bank is chosen in the list, and it brings its nation.
    FeldTippe(d->edNation->edit, QString());
    ui.services.ExpectModal("fmBankB", [](TFormBase* f) {
        auto* b = static_cast<TfmBankB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_Home);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    FeldTippe(d->edBank->edit, QStringLiteral("bkauatww"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edBank->edit->text(), QStringLiteral("BKAUATWW"));
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT")) << "the bank brings its nation";
    FeldTippe(d->edIBAN, QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(d->lbIBANValid->text(), QStringLiteral("IBAN gültig"));
    EXPECT_EQ(d->edIBANGruppiert->text(), QStringLiteral("AT61 1904 3002 3457 3201"));
    const struct {
        const char* iban;
        const char* text;
    } faelle[] = {{"AT001904300234573201", "IBAN ungültig"},
                  {"AT6119043002345732", "IBAN zu kurz"},
                  {"AT61190430023457320199", "IBAN zu lang"},
                  {"AT61-1904-3002", "IBAN enthält ungültige Zeichen"},
                  {"AT61 1904 3002 3457 3201", "IBAN gültig"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.iban);
        FeldTippe(d->edIBAN, QString::fromLatin1(f.iban));
        EXPECT_EQ(d->lbIBANValid->text(), QString::fromUtf8(f.text));
        const bool gueltig = std::string(f.text) == "IBAN gültig";
        EXPECT_EQ(d->lbIBANValid->autoFillBackground(), !gueltig) << "a fault stands out";
        if (!gueltig)
            EXPECT_EQ(d->lbIBANValid->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
        EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::WindowText), gueltig ? QColor(Qt::darkGreen) : QColor(Qt::red));
    }
    EXPECT_EQ(d->edIBAN->text(), QStringLiteral("AT611904300234573201")) << "the blanks go when the field is left";
    FeldTippe(d->edIBAN, QString());
    EXPECT_FALSE(d->lbIBANValid->isVisibleTo(d)) << "no IBAN, no label";
    EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::WindowText), QColor(Qt::red));
    FeldTippe(d->edIBAN, QStringLiteral("AT611904300234573201"));
    FeldTippe(d->edKontoWaehrung->edit, QStringLiteral("EUR"));
    Fokus(d->edMatchcode);
    Ok();
    QApplication::processEvents();
    THausbank h;
    h.GetPB()->SetStatusFilter({9});
    h.GetPB()->First();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_EQ(h.LMatchcode().trimmed(), QStringLiteral("HB"));
    EXPECT_EQ(int32_t(h.fBank_ID), b);
    EXPECT_EQ(int32_t(h.fNation_ID), nation);
    EXPECT_EQ(h.LIBAN().trimmed(), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(h.LKontoverbindung_Nr(), kvSwift);
    EXPECT_NE(int32_t(h.fKonto_Waehrung_ID), 0);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Hausbanken, ANationLeftEmptyIsTheClientsHomeNation)
{
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    f.fInlandNation_ID = nation;
    f.GetPB()->Insert();
    TMandantInlandDatenbank quelle;
    CreateMandantInland(quelle);
    const auto frei = qScopeGuard([] { FreeMandantInland(); });
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    Taste(l->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QString());
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT"));
    ASSERT_NE(d->edNation->Record(), nullptr);
    EXPECT_EQ(int32_t(static_cast<TBaseNation*>(d->edNation->Record())->fID), nation);
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

} // namespace
