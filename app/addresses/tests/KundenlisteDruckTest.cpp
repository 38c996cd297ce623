// The customer list printed from the customer browse into a PDF: every customer on its own line
// with the name, postcode and place of its own address, read afresh at each print, and the
// address read once a row, not once a column.

#include "app/addresses/tests/AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "bench/BenchAufrufe.h"

#include "datamodel/services/InTransaction.h"

#include "tests/PdfText.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <memory>

namespace {

class KundenlisteDruck : public adrtest::AdressenFenster {
protected:
    struct TPartner {
        QString name, plz, ort, ktonr;
        int32_t adresse = 0;
    };

    // A customer stored as the address window stores it; its account number as it was given.
    static TPartner kunde(const QString& matchcode, const QString& name, const QString& plz, const QString& ort)
    {
        TPartner p {name, plz, ort, {}, 0};
        RunInTransaction([&] {
            TAdresse a;
            a.Init();
            a.SMatchcode(matchcode);
            a.SFirmenname_1(name);
            a.SPlz(plz);
            a.SOrt(ort);
            TKunde k;
            TLieferant l;
            k.Init();
            l.Init();
            TAdresseRollen r;
            r.adresse = &a;
            r.kunde = {&k, true, true};
            r.lieferant = {&l, false, true};
            AdresseRollenSchreiben(r);
            p.ktonr = k.LKtonr().trimmed();
            p.adresse = a.fID;
        });
        return p;
    }

    // The browse's print action answered with a PDF file; the file's text.
    QString drucke(TFormCustomBrowse& b, const QString& name)
    {
        const QString pdf = tmp.file(name);
        ListenDruck::SetDruckDialogHook([pdf](TfmDruckenD& d) {
            d.rbDatei->click();
            d.setDateiformat(dfPDF);
            d.edAdressierung->setText(pdf);
            return true;
        });
        const auto zurueck = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
        b.DoPrint();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        ui.services.ClearLog();
        EXPECT_TRUE(QFile::exists(pdf));
        return qktest::PdfText(pdf);
    }

    static std::unique_ptr<TfmKundeB> kundenliste()
    {
        std::unique_ptr<TfmKundeB> b(TFormBaseBrowse::CreateAsSelect<TfmKundeB>(nullptr, bsBrowse));
        b->resize(900, 600);
        b->show();
        b->RefreshData();
        QApplication::processEvents();
        return b;
    }

    // The printed lines of the customers, in the order printed, each with its balance of zero
    // (in the decimal sign of the locale) as "0.00".
    static QStringList kundenzeilen(const QString& text, const std::vector<TPartner>& kunden)
    {
        static const QRegularExpression null(QStringLiteral(" 0[.,]00$"));
        QStringList zeilen;
        for (const QString& z : text.split(u'\n'))
            for (const TPartner& k : kunden)
                // Number and name: the page footer's date ("4 Jan 2027 …") starts like account 4.
                if (z.simplified().startsWith(k.ktonr + u' ' + k.name.simplified() + u' '))
                    zeilen << z.simplified().replace(null, QStringLiteral(" 0.00"));
        return zeilen;
    }

    static QString erwartet(const TPartner& k) { return QStringList {k.ktonr, k.name, k.plz, k.ort, QStringLiteral("0.00")}.join(u' '); }

    qktest::TempFolder tmp;
};

TEST_F(KundenlisteDruck, EachCustomerPrintsWithItsOwnAddressAndAChangedAddressPrintsAnew)
{
    std::vector<TPartner> kunden = {
        kunde(QStringLiteral("ALPHA"), QStringLiteral("Alpha Handel GmbH"), QStringLiteral("1010"), QStringLiteral("Wien")),
        kunde(QStringLiteral("BETA"), QStringLiteral("Beta Bau KG"), QStringLiteral("8010"), QStringLiteral("Graz")),
        kunde(QStringLiteral("GAMMA"), QStringLiteral("Gamma Holz OG"), QStringLiteral("4020"), QStringLiteral("Linz")),
    };
    for (const TPartner& k : kunden)
        ASSERT_FALSE(k.ktonr.isEmpty()) << k.name.toStdString();
    auto b = kundenliste();
    const QString text = drucke(*b, QStringLiteral("kunden.pdf"));
    QStringList soll;
    for (const TPartner& k : kunden)
        soll << erwartet(k);
    EXPECT_EQ(kundenzeilen(text, kunden), soll) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Kunden:\\s+3\\s")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1"))) << text.toStdString();

    // The second customer moves; the next print shows where to, the others as before.
    TAdresse a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(kunden[1].adresse);
    a.GetPB()->Get(5);
    ASSERT_EQ(a.GetPB()->status(), 0);
    a.SFirmenname_1(QStringLiteral("Beta Bau und Montage KG"));
    a.SPlz(QStringLiteral("9020"));
    a.SOrt(QStringLiteral("Klagenfurt"));
    RunInTransaction([&] { a.GetPB()->Update(); });
    kunden[1].name = QStringLiteral("Beta Bau und Montage KG");
    kunden[1].plz = QStringLiteral("9020");
    kunden[1].ort = QStringLiteral("Klagenfurt");
    soll[1] = erwartet(kunden[1]);
    b->RefreshData();
    EXPECT_EQ(kundenzeilen(drucke(*b, QStringLiteral("umgezogen.pdf")), kunden), soll);
    b->close();
}

// Name, postcode and place of a row come from one read of its address: each further customer
// costs the same few engine calls, not one address read per printed column.
TEST_F(KundenlisteDruck, AFurtherCustomerCostsOneAddressRead)
{
    std::vector<TPartner> kunden;
    const auto aufrufe = [&] {
        auto b = kundenliste();
        TBenchAufrufe z;
        drucke(*b, QStringLiteral("liste%1.pdf").arg(kunden.size()));
        const int64_t n = z.Anzahl();
        b->close();
        return n;
    };
    for (int i = 0; i < 4; ++i)
        kunden.push_back(kunde(QStringLiteral("K%1").arg(i), QStringLiteral("Kunde %1").arg(i), QString::number(1010 + 10 * i),
                               QStringLiteral("Wien")));
    const int64_t vier = aufrufe();
    for (int i = 4; i < 12; ++i)
        kunden.push_back(kunde(QStringLiteral("K%1").arg(i), QStringLiteral("Kunde %1").arg(i), QString::number(1010 + 10 * i),
                               QStringLiteral("Wien")));
    const int64_t zwoelf = aufrufe();
    const double jeKunde = double(zwoelf - vier) / 8;
    // Under eight a customer (the row's record and its look-ups, one address read, its account,
    // the record again for the list's filter); a read of the address per column makes ten.
    EXPECT_LE(jeKunde, 8.0) << vier << " calls for 4 customers, " << zwoelf << " for 12";
    EXPECT_GE(jeKunde, 3.0) << "the rows are read";
}

} // namespace
