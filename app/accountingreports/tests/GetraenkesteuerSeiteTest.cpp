// The beverage-tax page of the evaluations window as a user meets it: opened from the service
// menu, businesses and dates typed with their copies into the empty to-edits, and the
// declaration printed to PDF per beverage kind and rate or per category, with the tax of each
// rate and the sum against the booked revenue.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/controls/CCtrls.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>

#include <map>
#include <string>

namespace {

class GetraenkesteuerSeite : public TAuswertungFenster<BuchenD> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // Revenue accounts are the category's prefix followed by the business number.
        sparte(1, "4400", "Limo Saal", gaLimo, "10");
        sparte(2, "4410", "Limo Terrasse", gaLimo, "10");
        sparte(3, "4420", "Wein", gaAlkohGetraenke, "20");
        const struct {
            int code;
            const char* name;
        } betriebe[] = {{7, "Gasthof"}, {123, "Bar"}, {200, "Saal"}};
        for (const auto& b : betriebe)
            qktest::MandantTestDb::Insert<TBaseGSBetrieb>([&](TBaseGSBetrieb& r) {
                r.fCode = b.code;
                r.SBezeichnung(QString::fromUtf8(b.name));
            });
        const struct {
            const char* konto;
            const char* betrag;
            int monat;
        } erloese[] = {
            {"440007", "100", 3}, {"4400123", "50", 3}, {"441007", "30", 3}, {"442007", "200", 3}, {"4400200", "1000", 3},
            {"440007", "999", 4},
        };
        std::map<std::string, int32_t> konten;
        int n = 0;
        for (const auto& e : erloese) {
            auto it = konten.find(e.konto);
            if (it == konten.end())
                it = konten.emplace(e.konto, konto(e.konto, saAufwand)).first;
            const QByteArray nr = "G" + QByteArray::number(++n);
            belegBuchen(rechnungArt, nr.constData(), datum(2024, e.monat, 5 + n), 0, {{bank, it->second, e.betrag}});
        }
        hauptfenster();
        // The service mode makes the hidden entries of the internal menu reachable.
        TfmMainFibu::EnableMenu(main->HauptMenue(QStringLiteral("Intern")));
    }
    static void sparte(int code, const char* prefix, const char* name, TGetraenkeart art, const char* satz)
    {
        qktest::MandantTestDb::Insert<TBaseGSSparte>([&](TBaseGSSparte& s) {
            s.fCode = code;
            s.SErloes_Ktonr(QString::fromLatin1(prefix));
            s.SBezeichnung(QString::fromLatin1(name));
            s.SGetraenkeart_Nr(art);
            s.fGetraenkesteuer = C(satz);
        });
    }
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    static QRegularExpression zeile(const char* text, const char* satz, const char* basis, const char* steuer = nullptr)
    {
        QString m = QString::fromUtf8(text) + QStringLiteral(" +") + QString::fromLatin1(satz) + QStringLiteral("[.,]00 +")
                    + QString::fromLatin1(basis) + QStringLiteral("[.,]00");
        if (steuer)
            m += QStringLiteral(" +") + QString::fromLatin1(steuer) + QStringLiteral("[.,]00");
        return QRegularExpression(m + u'\n');
    }
    qktest::TempFolder tmp;
};

TEST_F(GetraenkesteuerSeite, TheDeclarationSumsTheRevenueOfTheTypedBusinessesPerRate)
{
    waehlen({"Intern", "Ge&tränkesteuer", "&Getränkesteuer-Erklärung"});
    TfmBuchhaltungAuswertung* f = fenster(69);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsGetraenkesteuer);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Getraenkesteuer"));
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the program's standard declaration is proposed";

    // A from-business typed while the to-business is empty is copied there; so is the date.
    tippen(f, f->edBetriebVon, QStringLiteral("7"));
    QTest::keyClick(f->edBetriebVon, Qt::Key_Tab);
    EXPECT_EQ(f->lbBetriebVonName->text(), QStringLiteral("Gasthof"));
    EXPECT_EQ(f->edBetriebBis->text(), QStringLiteral("7"));
    EXPECT_EQ(f->lbBetriebBisName->text(), QStringLiteral("Gasthof"));
    tippen(f, f->edGSDatumVon, QStringLiteral("01032024"));
    QTest::keyClick(f->edGSDatumVon, Qt::Key_Tab);
    EXPECT_EQ(f->edGsDatumBis->GetAsDateTime().ToDate(), QDate(2024, 3, 1));

    // Business 7 in March: lemonades 100 + 30 at 10 %, wine 200 at 20 %.
    QString s = drucken(f, QStringLiteral("betrieb7.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Getränkesteuer-Erklärung"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("Limonaden", "10", "130", "13"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("Alkoholische Getränke", "20", "200", "40"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe Getränkesteuer +53[.,]00")))) << s.toStdString();

    // Businesses 7 to 200 per category: the rate's tax stands once, on its last category.
    tippen(f, f->edBetriebBis, QStringLiteral("200"));
    QTest::keyClick(f->edBetriebBis, Qt::Key_Tab);
    EXPECT_EQ(f->lbBetriebBisName->text(), QStringLiteral("Saal"));
    f->cbGSDetails->setFocus();
    QTest::keyClick(f->cbGSDetails, Qt::Key_Space);
    ASSERT_TRUE(f->cbGSDetails->isChecked());
    s = drucken(f, QStringLiteral("details.pdf"));
    EXPECT_TRUE(s.contains(zeile("Limo Saal", "10", "1[.,]?150"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("Limo Terrasse", "10", "30", "118"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("Wein", "20", "200", "40"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe Getränkesteuer +158[.,]00")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("999"))) << "April is outside the month\n" << s.toStdString();
}

TEST_F(GetraenkesteuerSeite, AnUnknownBusinessIsEmptiedAndAnEmptyDateIsRefused)
{
    waehlen({"Intern", "Ge&tränkesteuer", "&Getränkesteuer-Erklärung"});
    TfmBuchhaltungAuswertung* f = fenster(69);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edBetriebVon, QStringLiteral("8"));
    QTest::keyClick(f->edBetriebVon, Qt::Key_Tab);
    EXPECT_TRUE(f->edBetriebVon->text().isEmpty());
    EXPECT_TRUE(f->lbBetriebVonName->text().isEmpty());
    EXPECT_TRUE(f->edBetriebBis->text().isEmpty()) << "nothing chosen, nothing copied";
    const QString pdf = tmp.file(QStringLiteral("leer.pdf"));
    nachPdf(pdf);
    ui.services.ExpectMessage(QStringLiteral("Belegdatum darf nicht leer sein!"), mrOk);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_FALSE(QFile::exists(pdf)) << "the print stops before the dialog";
}

} // namespace
