// Taking back the dunning run of a date: the items the run raised go back one level and lose the
// block the run set; an item the run did not dun keeps its level and its block set by hand, the
// customer gets back the dunning date before the run; an older run and a date without a run
// change nothing.

#include "app/payments/tests/MahnStand.h"
#include "app/payments/ZVMahnstufen.h"
#include "app/settlement/tests/OPAusgleichFixture.h"
#include "app/yearendtools/MahnungRueckgaengig.h"

#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlZahllauf.h"

namespace {

class Mahnung : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The dunning kind ends with level 2 and then blocks the item for the lawyer.
        auto m = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& r) {
            r.fCode = 3;
            r.fFuer_Kunde = true;
            r.fLetzte_Mahnstufe = 2;
            r.SMahnsperre_Nr(msRechtsanwalt);
        });
        TBaseKunde k;
        kundeVon(kundeKto, k);
        k.fMahnart_ID = m->fID;
        k.SLetztes_Mahndatum(datum(2024, 4, 15));
        gebucht([&] { k.GetPB()->Update(); });
    }
    // A run of the date with one line; the items it duns are added with gemahnt.
    std::unique_ptr<TZahlungsverkehr> lauf(TDateTime tag)
    {
        auto z = qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& r) {
            r.SBezeichnung(QStringLiteral("Mahnlauf"));
            r.SDatum(tag);
            r.SZahlungsverkehrModus_Nr(zvMahnung);
            r.SZV_Zahlart_Nr(zzOhne);
            r.SStatus_Nr(zsVorschlag);
        });
        zeile = qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
            l.fZahlungsverkehr_ID = z->fID;
            l.fKonto_ID = kundeKto;
            l.fWaehrung_ID = eur;
            l.fZeilennummer = ++zeilen;
        });
        return z;
    }
    // An item at the level; with brief, dunned by the run's line at that letter level.
    int32_t posten(int16_t stufe, int32_t brief, TMahnsperre sperre = msKeineSperre)
    {
        const QByteArray nr = "M" + QByteArray::number(++nummern);
        const int32_t id = op(kundeKto, nr.constData(), datum(2024, 3, 1), [&](TOPHeader& o) {
            o.fMahnstufe = stufe;
            o.SMahnsperre_Nr(sperre);
        });
        bew(id, Bew(C("100"), bvOhneZahlung, opBildung, zsGebucht, nr.constData()));
        if (brief == 0)
            return id;
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = zeile->fID;
            d.SOP_Header(&o);
            d.fMahnbetrag = C("100");
            d.fMahnstufe = brief;
        });
        return id;
    }
    double letztesMahndatum()
    {
        TBaseKunde k;
        kundeVon(kundeKto, k);
        return k.LLetztes_Mahndatum().Value();
    }
    std::unique_ptr<TZahlungsverkehrZeile> zeile;
    int zeilen = 0, nummern = 0;
};

TEST_F(Mahnung, TheRunOfTheDateIsTakenBackExactlyWhereItChangedSomething)
{
    auto mai = lauf(datum(2024, 5, 31));
    const int32_t erste = posten(0, 1);
    const int32_t letzte = posten(2, 3); // beyond the last level: the run blocks it
    const int32_t fremd = posten(2, 0, msRechtsanwalt); // not in the run, blocked by hand
    const MahnStand ersteVorher = MahnStandVon(erste), letzteVorher = MahnStandVon(letzte);
    int32_t count = 0;
    ASSERT_TRUE(FZahlungsDialog::MahnstufenSetzen(*mai, false, count));
    ASSERT_EQ(MahnStandVon(erste).stufe, 1);
    ASSERT_EQ(MahnStandVon(letzte).sperre, msRechtsanwalt);

    // A date without a run changes nothing.
    TSammelBroadcastRecv zeilenLog(TBroadcastKlasse::Log, 5);
    EXPECT_EQ(MahnungRueckgaengig::Ausfuehren(datum(2024, 5, 30)), 0);
    EXPECT_EQ(MahnStandVon(erste).stufe, 1);
    EXPECT_EQ(MahnungRueckgaengig::Ausfuehren(datum(2024, 5, 31)), 1);
    EXPECT_EQ(MahnStandVon(erste), ersteVorher);
    EXPECT_EQ(MahnStandVon(letzte), letzteVorher);
    EXPECT_EQ(MahnStandVon(fremd), (MahnStand {2, msRechtsanwalt})) << "the item the run did not dun keeps level and block";
    EXPECT_EQ(letztesMahndatum(), datum(2024, 4, 15).Value());
    // Taken back once: a second undo of the same date finds no run to take back.
    EXPECT_EQ(MahnungRueckgaengig::Ausfuehren(datum(2024, 5, 31)), 0);
    EXPECT_EQ(MahnStandVon(erste).stufe, 0);
    const QString log = zeilenLog.Texte().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Kein Mahnlauf vom 30.05.2024"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("kann nicht zurückgenommen werden"))) << log.toStdString();
}

TEST_F(Mahnung, AnOlderRunIsNotTakenBackOnceALaterOneWasApplied)
{
    auto april = lauf(datum(2024, 4, 30));
    const int32_t a = posten(0, 1);
    int32_t count = 0;
    ASSERT_TRUE(FZahlungsDialog::MahnstufenSetzen(*april, false, count));
    auto mai = lauf(datum(2024, 5, 31));
    const int32_t b = posten(0, 1);
    ASSERT_TRUE(FZahlungsDialog::MahnstufenSetzen(*mai, false, count));
    EXPECT_EQ(MahnungRueckgaengig::Ausfuehren(datum(2024, 4, 30)), 0);
    EXPECT_EQ(MahnStandVon(a).stufe, 1);
    EXPECT_EQ(MahnStandVon(b).stufe, 1);
}

} // namespace
