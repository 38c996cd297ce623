// The survey's investment positions on a client with a fixed-asset register: each asset's
// additions of the survey year under its own position or its account's, named by the asset or
// its account; with the register ignored the account movements count instead.

#include "app/extendedreports/LSESaldenliste.h"

#include "app/assets/tests/AfaFixture.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtXml/QDomDocument>

namespace {

// Checks how a register asset's addition reaches the survey's investment positions by writing the
// real XML document and reading it back. SetUp puts the code IMASCH1 on the asset account and
// keeps the account's label. The test then enters assets, has erhebung run the survey for one
// year, and picks amounts and entries out of the parsed result with betrag and eintraege. The
// account's code has to be stored before a run, because assets without a code of their own fall
// back on it.
class LSEInvestition : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(firmenStamm, nullptr);
        firmenStamm->SHTBJLSE(QStringLiteral("47.11"));
        TBaseSachkonto s;
        s.SetKeyID(anlagenKonto);
        s.GetPB()->Curr();
        s.SLSEMerkmalDavonCode(QStringLiteral("IMASCH1"));
        s.GetPB()->Update();
        kontoLabel = s.LKtonr() + u' ' + s.LBezeichnung();
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has stopped at its null check, so the pointer is tested
        // again here.
        if (firmenStamm)
            firmenStamm->SHTBJLSE(QString());
        AfaFixture::TearDown();
    }
    QDomDocument erhebung(int32_t bj, bool ohneAnlagen)
    {
        TBuchungsjahr jahr;
        jahr.GetPB()->SetStatusFilter({4, 9});
        jahr.SetKeyID(bj);
        jahr.GetPB()->Curr();
        TLSEsaldenlisteMgr m;
        m.SetBuchungsjahr(jahr);
        m.SetMitEinzelkonten(true);
        m.SetIgnoreAnlagegueter(ohneAnlagen);
        m.SetNamespace(QStringLiteral("urn:test:saldenliste"));
        // Each call writes to the same file name. The returned document is parsed into memory, so
        // results of earlier calls stay valid after the next run.
        const QString datei = tmp.file(QStringLiteral("lse.xml"));
        m.SetDateiname(datei);
        m.Start();
        QDomDocument d;
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(d.setContent(&f, true));
        return d;
    }
    static QString betrag(const QDomDocument& d, const char* code)
    {
        const QDomNodeList l = d.elementsByTagName(QString::fromLatin1(code));
        // A missing position gives a text that no amount can equal, which keeps "not written"
        // apart from a written "0.0".
        return l.isEmpty() ? QStringLiteral("<fehlt>") : l.at(0).toElement().attribute(QStringLiteral("betrag"));
    }
    // The entries of a position: label and amount, joined by "=".
    static QStringList eintraege(const QDomDocument& d, const char* code)
    {
        QStringList l;
        const QDomNodeList n = d.elementsByTagName(QString::fromLatin1(code));
        if (n.isEmpty())
            return l;
        for (QDomElement e = n.at(0).toElement().firstChildElement(QStringLiteral("Einzelkonto")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("Einzelkonto")))
            l << e.firstChildElement(QStringLiteral("Kontenbezeichnung")).text().trimmed() + u'='
                     + e.firstChildElement(QStringLiteral("Kontobetrag")).text();
        return l;
    }

    qktest::TempFolder tmp;
    QString kontoLabel;
};

TEST_F(LSEInvestition, AdditionsOfTheSurveyYearComeFromTheRegisterUnderTheAssetsOwnOrItsAccountsPosition)
{
    benannteAnlage({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, "Presse");
    benannteAnlage({"2400", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "3"}, "Fräse");
    {
        auto m = neu({"500", datum(2024, 6, 3), datum(2024, 6, 3), aaLinearAnlage, "5"});
        m->Anlagegut()->SBezeichnung1(QStringLiteral("Schreibtisch"));
        // The asset's own code wins over IMASCH1 of its account. It is set before WriteToDB so
        // that it is stored with the asset.
        m->Anlagegut()->SLSEMerkmalZugangCode(QStringLiteral("IBUERO1"));
        m->WriteToDB(true);
    }
    struct Fall {
        int32_t jahr;
        const char* maschinen;
        const char* buero;
    };
    // In 2024 the 2400 counts under IMASCH1 and the 500 under IBUERO1, so IMASCH1 is not 2900. The
    // 10000 belongs to 2023 alone, and 2025 has no addition but still writes both positions with
    // 0.0.
    const Fall faelle[] = {{j2024, "2400.0", "500.0"}, {j2023, "10000.0", "0.0"}, {j2025, "0.0", "0.0"}};
    for (const Fall& f : faelle) {
        const QDomDocument d = erhebung(f.jahr, false);
        EXPECT_EQ(betrag(d, "IMASCH1"), QString::fromLatin1(f.maschinen)) << f.jahr;
        EXPECT_EQ(betrag(d, "IBUERO1"), QString::fromLatin1(f.buero)) << f.jahr;
    }
    // Each asset of the position is an entry: one of the account's position named by the account.
    const QDomDocument d = erhebung(j2024, false);
    // The asset bought in 2023 keeps an entry in 2024, with 0.0. Both entries carry the account's
    // label although the assets have names of their own.
    EXPECT_EQ(eintraege(d, "IMASCH1"), (QStringList {kontoLabel.trimmed() + QStringLiteral("=0.0"), kontoLabel.trimmed() + QStringLiteral("=2400.0")}));
    EXPECT_EQ(eintraege(d, "IBUERO1"), QStringList {QStringLiteral("Schreibtisch=500.0")});

    // Asked to ignore the register, the account movements count: nothing was posted.
    const QDomDocument ohne = erhebung(j2024, true);
    EXPECT_EQ(betrag(ohne, "IMASCH1"), QStringLiteral("0.0"));
    // One entry for the account replaces the two entries for its assets.
    EXPECT_EQ(eintraege(ohne, "IMASCH1"), QStringList {kontoLabel.trimmed() + QStringLiteral("=0.0")});
    EXPECT_EQ(betrag(ohne, "IBUERO1"), QStringLiteral("0.0"));
}

} // namespace
