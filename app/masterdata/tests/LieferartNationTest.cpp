// Delivery types per nation on a real client, worked with keys from the main menu: the three
// determinations stored with their owner, the EU sales-list marker's rules, a changed nation
// re-reading the VAT details, copies with their own determinations and the protected nations.

#include "StammFenster.h"

#include "app/masterdata/FLieferartNation.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/ListenWahl.h"
#include "tests/MandantTestDb.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace {

using stammtest::StammFenster;

// Fixture for delivery types per nation. It stores nations, delivery types and VAT details that
// all cases share, and offers helpers that read the tables directly, so that a case can compare
// what a window shows with what was really saved. A variant here is one delivery type for one
// nation, and its determinations are separate records that refer to it by ID.
class LieferartNation : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // Only D gets a country rule of its own. Italy and France have none and can be edited
        // freely, while the case on the protected nations rests on the rule of D.
        italien = nation("I", lrKeine);
        frankreich = nation("F", lrKeine);
        deutschland = nation("D", lrDeutschland);
        ig = lieferart("IG", "innergemeinschaftlich");
        ersatz = lieferart("X", "Ersatzlieferart");
        // All three nations get the same codes, 22 for output VAT and 60 for input VAT. A case can
        // thus change the nation while the code stays the same and still tell from the name or the
        // ID whose detail was taken.
        for (const char* n : {"I", "F", "D"}) {
            detail(n, maUmsatzsteuer, 22);
            detail(n, maVorsteuer, 60);
        }
    }
    void TearDown() override
    {
        // The switch is program-wide and one case turns it on. It is reset here rather than at the
        // end of that case, so that a failed ASSERT there cannot pass it on to the next one.
        InternerAdmin = false;
        StammFenster::TearDown();
    }
    static int32_t nation(const char* code, TLandesregel regel)
    {
        return qktest::MandantTestDb::Insert<TNation>([&](TNation& n) {
                   n.SCode(QString::fromLatin1(code));
                   n.SISO_Code(QString::fromLatin1(code));
                   n.SBezeichnung(QStringLiteral("Land ") + QString::fromLatin1(code));
                   n.SInterne_Zuordnung_Nr(regel);
               })->fID;
    }
    static int32_t lieferart(const char* code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseLieferart>([&](TBaseLieferart& l) {
                   l.SCode(QString::fromLatin1(code));
                   l.SBezeichnung(QString::fromLatin1(name));
               })->fID;
    }
    static int32_t detail(const char* nation, TMwstart art, int code)
    {
        return qktest::MandantTestDb::Insert<TUVADetail>([&](TUVADetail& d) {
                   d.SNation_Code(QString::fromLatin1(nation));
                   d.SMwst_Art_Nr(art);
                   d.SSteuer_Art_Nr(art == maVorsteuer ? svVorsteuer : suUmsatzsteuer);
                   d.fCode = code;
                   d.SBezeichnung(QStringLiteral("%1 %2").arg(QString::fromLatin1(nation)).arg(code));
               })->fID;
    }
    // Finds a detail by nation, kind and code together, since the code alone occurs once per
    // nation. Returns 0 when there is no such detail.
    static int32_t detailID(const char* nation, TMwstart art, int code)
    {
        TUVADetail d;
        d.GetPB()->SetStatusFilter({4});
        d.SetKeyCode(QString::fromLatin1(nation), art, code);
        d.GetPB()->Get(5);
        return d.GetPB()->status() == 0 ? d.fID : 0;
    }
    // A stored variant with its EU determination (output VAT 22).
    static int32_t variante(int32_t lieferartID, int32_t nationID)
    {
        TLieferart l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyID(lieferartID);
        l.GetPB()->Curr();
        TNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(nationID);
        n.GetPB()->Curr();
        const int32_t id = qktest::MandantTestDb::Insert<TLieferartNation>([&](TLieferartNation& r) {
                               r.SLieferart(&l);
                               r.SNation(&n);
                           })->fID;
        // The determination comes second because it needs the ID of the variant. Only the EU kind
        // is written, so a variant from this helper has exactly one determination, whereas one
        // saved by the window has three.
        qktest::MandantTestDb::Insert<TLieferartBestimmung>([&](TLieferartBestimmung& b) {
            b.fLieferart_Nation_ID = id;
            b.SBestimmung_Nr(beEU);
            // The detail is looked up under the nation's own code, so it must have been stored for
            // that nation beforehand; SetUp does so for I, F and D.
            b.fUST_UVA_Detail_ID = detailID(n.LCode().trimmed().toLatin1().constData(), maUmsatzsteuer, 22);
        });
        return id;
    }
    // A plain copy of the fields the cases compare. The values stay valid when the record they
    // were read from moves on to the next one.
    struct Bestimmung {
        int32_t fUST_UVA_Detail_ID, fVST_UVA_Detail_ID;
        bool fUIDNummerPflicht;
        QString zm;
    };
    // The determinations stored for a variant: kind -> its fields.
    static std::map<int, Bestimmung> bestimmungen(int32_t lnID)
    {
        std::map<int, Bestimmung> alle;
        TLieferartBestimmung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRLieferart_Nation(lnID);
        // Starts at the first determination of the variant and goes on in key order. The check of
        // the owner's ID ends the loop when the next variant's records begin; without it they
        // would overwrite entries of the same kind in the map.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fLieferart_Nation_ID == lnID; b.GetPB()->Next())
            alle[int(b.LBestimmung_Nr())] = {b.fUST_UVA_Detail_ID, b.fVST_UVA_Detail_ID, bool(b.fUIDNummerPflicht), b.LZM_Kennzeichen().trimmed()};
        return alle;
    }
    // Looks up a variant by nation code and delivery type code, with 0 as the third part of the
    // key. Returns 0 when there is none, which the cases use to show that nothing was saved or
    // that a deletion took effect.
    static int32_t varianteID(const char* nation, const char* code)
    {
        TBaseLieferartNation ln;
        ln.GetPB()->SetStatusFilter({4});
        ln.SetKeyNation_Code(QString::fromLatin1(nation), QString::fromLatin1(code), 0);
        ln.GetPB()->Get(5);
        return ln.GetPB()->status() == 0 ? ln.fID : 0;
    }
    // The stored variant with that ID.
    static std::unique_ptr<TLieferartNation> lesen(int32_t id)
    {
        auto ln = std::make_unique<TLieferartNation>();
        ln->GetPB()->SetStatusFilter({4});
        ln->SetKeyID(id);
        ln->GetPB()->Curr();
        // A failed lookup is reported together with the ID, but the record is still returned, so
        // the caller never gets a null pointer.
        EXPECT_EQ(ln->GetPB()->status(), 0) << id;
        return ln;
    }
    // Counts the stored variants of all nations, so a case can notice an extra record even under a
    // key it did not expect.
    static int varianten()
    {
        int n = 0;
        TBaseLieferartNation ln;
        ln.GetPB()->SetStatusFilter({4, 9});
        for (ln.GetPB()->First(); ln.GetPB()->status() == 0; ln.GetPB()->Next())
            ++n;
        return n;
    }
    // The three frames of the window in the order domestic, EU, third country, for checks that
    // apply to all of them alike.
    static std::vector<TfrmLieferartBestimmung*> frames(TfmLieferartNationD* d)
    {
        return {d->frmLieferartBestimmungInland, d->frmLieferartBestimmungEU, d->frmLieferartBestimmungDritt};
    }

    // IDs of the records stored by SetUp. The two delivery types are ig, which most cases work
    // with, and ersatz, which serves as a replacement.
    int32_t italien = 0, frankreich = 0, deutschland = 0, ig = 0, ersatz = 0;
};

TEST_F(LieferartNation, ANewVariantForItalyStoresItsThreeDeterminationsWithTheEUMarker)
{
    auto* b = Befehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Lieferarten für Nation"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmLieferartNationD>(b);
    ASSERT_NE(d, nullptr);
    // The nation field must have the focus, because the next input is typed without naming a
    // field.
    EXPECT_EQ(QApplication::focusWidget(), d->edNation->edit);
    for (TfrmLieferartBestimmung* fr : frames(d))
        EXPECT_FALSE(fr->edUST->edit->isEnabled()) << "no delivery type and nation yet";
    // A nation alone does not open the frames: its label is filled at once, but the VAT fields
    // stay disabled until the delivery type is known as well. Codes may be typed in lower case; i
    // finds I.
    Tippe(QStringLiteral("i"));
    EXPECT_EQ(d->edNation->beschreibung->text(), QStringLiteral("Land I"));
    EXPECT_FALSE(d->frmLieferartBestimmungEU->edUST->edit->isEnabled()) << "still no delivery type";
    FeldTippe(d->edLieferart->edit, QStringLiteral("ig"));
    EXPECT_EQ(d->edCode->text(), QStringLiteral("IG"));
    for (TfrmLieferartBestimmung* fr : frames(d))
        EXPECT_TRUE(fr->edUST->edit->isEnabled() && fr->cbUIDNummerPflicht->isEnabled());
    FeldTippe(d->edKULieferart, QStringLiteral("w"));
    EXPECT_EQ(d->edKULieferart->text(), QStringLiteral("W"));
    EXPECT_EQ(d->lbKULieferartText->text(), QStringLiteral("Warenlieferung"));

    // The marker of the EU sales list belongs to the EU frame and needs the VAT-id obligation.
    EXPECT_TRUE(d->frmLieferartBestimmungInland->edZM->isHidden());
    EXPECT_TRUE(d->frmLieferartBestimmungDritt->edZM->isHidden());
    EXPECT_TRUE(d->frmLieferartBestimmungDritt->cbUIDNummerPflicht->isHidden());
    EXPECT_FALSE(d->frmLieferartBestimmungInland->cbUIDNummerPflicht->isHidden());
    TfrmLieferartBestimmung* eu = d->frmLieferartBestimmungEU;
    EXPECT_FALSE(eu->edZM->isHidden());
    EXPECT_FALSE(eu->edZM->isEnabled());
    EXPECT_EQ(eu->edBestimmung->text(), QStringLiteral("EU"));
    // Only the code is typed. The nation comes from the window and the kind from the field, so 22
    // leads to "I 22" here and 60 in the input VAT field to "I 60".
    FeldTippe(eu->edUST->edit, QStringLiteral("22"));
    EXPECT_EQ(eu->edUST->beschreibung->text(), QStringLiteral("I 22"));
    FeldTippe(eu->edVST->edit, QStringLiteral("60"));
    EXPECT_EQ(eu->edVST->beschreibung->text(), QStringLiteral("I 60")) << "input VAT is looked up as input VAT";
    // The space key toggles the box three times. On enables the marker, off disables and clears
    // it, and on again leaves it empty, which is why the marker has to be typed a second time
    // before saving.
    Taste(eu->cbUIDNummerPflicht, Qt::Key_Space);
    EXPECT_TRUE(eu->edZM->isEnabled());
    FeldTippe(eu->edZM, QStringLiteral("l"));
    Taste(eu->cbUIDNummerPflicht, Qt::Key_Space);
    EXPECT_FALSE(eu->edZM->isEnabled());
    EXPECT_EQ(eu->edZM->text(), QString()) << "unchecking clears the marker";
    Taste(eu->cbUIDNummerPflicht, Qt::Key_Space);
    FeldTippe(eu->edZM, QStringLiteral("l"));
    // The third-country frame gets output VAT only and the domestic one nothing. This shows below
    // that a determination is stored even for a frame left empty, with 0 as its detail.
    FeldTippe(d->frmLieferartBestimmungDritt->edUST->edit, QStringLiteral("22"));
    Ok();
    QApplication::processEvents();

    const int32_t id = varianteID("I", "IG");
    ASSERT_NE(id, 0);
    auto gelesen = lesen(id);
    // The variant is read again by ID, so the checks look at the stored record and not at what the
    // window still holds.
    TLieferartNation& ln = *gelesen;
    EXPECT_EQ(ln.fNation_ID, italien);
    EXPECT_EQ(ln.fLieferart_ID, ig);
    EXPECT_EQ(ln.LKU_UID_Lieferart_Nr(), lkWarenlieferung);
    auto alle = bestimmungen(id);
    ASSERT_EQ(alle.size(), 3u) << "domestic, EU and third country";
    EXPECT_EQ(alle.at(beEU).fUST_UVA_Detail_ID, detailID("I", maUmsatzsteuer, 22));
    EXPECT_EQ(alle.at(beEU).fVST_UVA_Detail_ID, detailID("I", maVorsteuer, 60));
    EXPECT_TRUE(alle.at(beEU).fUIDNummerPflicht);
    EXPECT_EQ(alle.at(beEU).zm, QStringLiteral("L"));
    EXPECT_EQ(alle.at(beDrittland).fUST_UVA_Detail_ID, detailID("I", maUmsatzsteuer, 22));
    EXPECT_EQ(alle.at(beInland).fUST_UVA_Detail_ID, 0);

    // The list shows the short forms, or with "Texte anzeigen" the details' names.
    b->RefreshData();
    QApplication::processEvents();
    // The short form is the abbreviation of the tax kind followed by the code. It is built from
    // SteuerArtShort so that the check does not depend on the abbreviation itself.
    const QString kurz = TUVADetail::SteuerArtShort(suUmsatzsteuer) + QStringLiteral("22");
    EXPECT_EQ(Spalte(b, 3), QStringList {QStringLiteral("innergemeinschaftlich")});
    EXPECT_EQ(Spalte(b, 8), QStringList {kurz}) << "EU UST";
    EXPECT_EQ(Spalte(b, 11), QStringList {QStringLiteral("Ja")});
    EXPECT_EQ(Spalte(b, 12), QStringList {QStringLiteral("L")});
    // Switching the box on changes only how the VAT columns are shown: the same cell goes from the
    // short form to "I 22" with no reload requested by the case.
    b->cbTexteAnzeigen->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 8), QStringList {QStringLiteral("I 22")});
    EXPECT_EQ(Spalte(b, 3), QStringList {QStringLiteral("innergemeinschaftlich")}) << "the delivery type's name is not switched";
}

// The variant starts in Italy with X as its replacement. Entering Italy again must change nothing,
// while moving to France must find the VAT detail of the same code there and drop a replacement
// that France does not have.
TEST_F(LieferartNation, AChangedNationReReadsTheVATDetailsAndTheReplacement)
{
    const int32_t ersatzI = variante(ersatz, italien);
    const int32_t id = variante(ig, italien);
    {
        TLieferartNation ln;
        ln.GetPB()->SetStatusFilter({4});
        ln.SetKeyID(id);
        ln.GetPB()->Curr();
        // The replacement refers to another variant, not to a delivery type, so it holds the ID of
        // X for Italy. The helper does not set it, hence the separate update.
        ln.fErsatz_LieferartN_ID = ersatzI;
        ln.GetPB()->Update();
        ASSERT_EQ(ln.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Spalte(b, 1), QStringList({QStringLiteral("IG"), QStringLiteral("X")})) << "by nation, code and sub-code";
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmLieferartNationD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edErsatz->edit->text(), QStringLiteral("X"));
    EXPECT_EQ(d->frmLieferartBestimmungEU->edUST->edit->text(), QStringLiteral("22"));
    // Leaving the nation unchanged keeps the replacement.
    FeldTippe(d->edNation->edit, QStringLiteral("I"));
    EXPECT_EQ(d->edErsatz->edit->text(), QStringLiteral("X"));
    // France has the detail 22 but no variant of X.
    FeldTippe(d->edNation->edit, QStringLiteral("F"));
    EXPECT_EQ(d->frmLieferartBestimmungEU->edUST->beschreibung->text(), QStringLiteral("F 22"));
    EXPECT_EQ(d->edErsatz->edit->text(), QString());
    Ok();
    QApplication::processEvents();
    auto gelesen = lesen(id);
    TLieferartNation& ln = *gelesen;
    EXPECT_EQ(ln.LNation_Code().trimmed(), QStringLiteral("F"));
    EXPECT_EQ(ln.fErsatz_LieferartN_ID, 0);
    // The code looks the same before and after, so only the ID proves that the determination now
    // points to the French detail.
    EXPECT_EQ(bestimmungen(id).at(beEU).fUST_UVA_Detail_ID, detailID("F", maUmsatzsteuer, 22));
}

TEST_F(LieferartNation, ACopyGetsItsOwnDeterminations)
{
    const int32_t vorbild = variante(ig, italien);
    auto* b = Befehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    // Shift+Insert opens a new record filled from the current row. Home before it makes sure that
    // a row is current, here the only one.
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    auto* d = Detail<TfmLieferartNationD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->frmLieferartBestimmungEU->edUST->edit->text(), QStringLiteral("22")) << "taken over from the template";
    FeldTippe(d->edNation->edit, QStringLiteral("F"));
    // The input VAT is entered after the nation has changed, so 60 is looked up in France. The
    // template has no input VAT, which makes this value a sure sign of the copy's own data.
    FeldTippe(d->frmLieferartBestimmungEU->edVST->edit, QStringLiteral("60"));
    Ok();
    QApplication::processEvents();
    const int32_t kopie = varianteID("F", "IG");
    ASSERT_NE(kopie, 0);
    ASSERT_NE(kopie, vorbild);
    const auto neu = bestimmungen(kopie);
    // The copy is saved by the window and gets three determinations, while the template still has
    // the single one the helper wrote. If the copy shared or moved records, the counts would not
    // be three and one.
    EXPECT_EQ(neu.size(), 3u);
    EXPECT_EQ(neu.at(beEU).fUST_UVA_Detail_ID, detailID("F", maUmsatzsteuer, 22));
    EXPECT_EQ(neu.at(beEU).fVST_UVA_Detail_ID, detailID("F", maVorsteuer, 60));
    const auto alt = bestimmungen(vorbild);
    ASSERT_EQ(alt.size(), 1u) << "the template's determinations stay as they were";
    EXPECT_EQ(alt.at(beEU).fUST_UVA_Detail_ID, detailID("I", maUmsatzsteuer, 22));
    EXPECT_EQ(alt.at(beEU).fVST_UVA_Detail_ID, 0);
}

TEST_F(LieferartNation, TheStandardDeliveryTypesOfGermanyAreOnlyShown)
{
    // D was stored with the rule for Germany, so this variant counts as a standard one. It is
    // written directly to the table because the window would refuse to create it.
    const int32_t id = variante(ig, deutschland);
    auto* b = Befehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    // The refusal comes in place of the usual question whether to delete, and the variant is still
    // there afterwards.
    ui.services.ExpectMessage(QStringLiteral("Löschen von Lieferarten für Österreich, Deutschland und Schweiz nicht erlaubt!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_NE(varianteID("D", "IG"), 0);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmLieferartNationD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->edNation->edit->isEnabled()) << "read only";
    EXPECT_FALSE(d->frmLieferartBestimmungEU->edUST->edit->isEnabled());
    EXPECT_FALSE(d->edKULieferart->isEnabled());
    d->close();
    QApplication::processEvents();

    // A new one for Germany is refused and nothing is written.
    Taste(b->lvData, Qt::Key_Insert);
    d = Detail<TfmLieferartNationD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("D"));
    FeldTippe(d->edLieferart->edit, QStringLiteral("X"));
    // The refusal comes on saving, not while typing: both fields accept their input first.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage von Lieferarten für Österreich, Deutschland und Schweiz nicht erlaubt!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(varianteID("D", "X"), 0);
    // The one variant left is the IG stored at the start, so nothing was written under another key
    // either.
    EXPECT_EQ(varianten(), 1);
    // After the refusal the window is still open with unsaved input. Closing it therefore asks
    // about the new record, and the answer No discards it.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), stammtest::kNein);
    d->close();
    QApplication::processEvents();

    // The internal administration keeps them.
    InternerAdmin = true;
    Taste(b->lvData, Qt::Key_Home);
    // With the switch on, the same key on the same row leads to the normal question, and answering
    // Yes really deletes the variant.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen"), stammtest::kJa);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(varianteID("D", "IG"), 0);
    EXPECT_TRUE(bestimmungen(id).empty()) << "the determinations go with their owner";
}

} // namespace

namespace {

// Goes through the lists behind F4 in one window: the VAT details, limited by the kind of the
// field and the nation entered, and then the two classifications. At the end the record is saved,
// to show that chosen values are stored like typed ones.
TEST_F(LieferartNation, F4ListsTheVATDetailsOfTheFieldsKindAndNationAndTheClassifications)
{
    // With these two, Italy has two details of each kind, so a list offers a real choice. The
    // details of France and Germany from SetUp must not appear in it.
    detail("I", maUmsatzsteuer, 20);
    detail("I", maVorsteuer, 61);
    auto* b = Befehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmLieferartNationD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("I"));
    FeldTippe(d->edLieferart->edit, QStringLiteral("IG"));
    TfrmLieferartBestimmung* eu = d->frmLieferartBestimmungEU;

    // Output VAT and the output VAT against input VAT list Italy's output VAT, input VAT its own.
    struct Fall {
        TStammVerweis* feld;
        QStringList codes;
        const char* wahl;
        const char* name;
    };
    for (const Fall& f : {Fall {eu->edUST, {QStringLiteral("20"), QStringLiteral("22")}, "20", "I 20"},
                          Fall {eu->edVST, {QStringLiteral("60"), QStringLiteral("61")}, "61", "I 61"},
                          Fall {eu->edGG, {QStringLiteral("20"), QStringLiteral("22")}, "22", "I 22"}}) {
        QStringList nationen, codes;
        ui.services.ExpectModal(QStringLiteral("fmUVADetailB"), [&](TFormBase* l) {
            // The nations are read before a row is chosen, while the list is still open. Both
            // results go to variables outside the handler, since they are compared only after the
            // key has been handled.
            nationen = Spalte(static_cast<TFormCustomBrowse*>(l), 0);
            codes = qktest::InListeWaehlen(l, 1, QString::fromLatin1(f.wahl));
        });
        Taste(f.feld->edit, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << f.wahl;
        EXPECT_EQ(codes, f.codes) << f.wahl;
        EXPECT_EQ(nationen.filter(QStringLiteral("I")).size(), nationen.size()) << "only Italy's details: " << nationen.join(u'|').toStdString();
        EXPECT_EQ(f.feld->edit->text(), QString::fromLatin1(f.wahl));
        EXPECT_EQ(f.feld->beschreibung->text(), QString::fromLatin1(f.name));
    }

    // The classifications of both sides are chosen from their lists.
    struct Klasse {
        TMkEdit* feld;
        QLabel* text;
        int anzahl;
        const char* wahl;
        const char* name;
    };
    for (const Klasse& k : {Klasse {d->edKULieferart, d->lbKULieferartText, 9, "D", "Dreiecksgeschäft"},
                            Klasse {d->edLILieferart, d->lbLILieferartText, 10, "N", "Nicht steuerbar"}}) {
        QStringList kurz;
        ui.services.ExpectModal(QStringLiteral("fmEnumB"), [&](TFormBase* l) { kurz = qktest::InListeWaehlen(l, 0, QString::fromLatin1(k.wahl)); });
        Taste(k.feld, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << k.wahl;
        EXPECT_EQ(kurz.size(), k.anzahl) << kurz.join(u'|').toStdString();
        EXPECT_EQ(k.feld->text(), QString::fromLatin1(k.wahl));
        EXPECT_EQ(k.text->text(), QString::fromUtf8(k.name));
    }
    // Esc in the list keeps the classification.
    ui.services.ExpectModal(QStringLiteral("fmEnumB"), [](TFormBase* l) {
        auto* liste = static_cast<TFormCustomBrowse*>(l);
        QApplication::processEvents();
        Taste(liste->lvData, Qt::Key_Escape);
    });
    Taste(d->edKULieferart, Qt::Key_F4);
    EXPECT_EQ(d->edKULieferart->text(), QStringLiteral("D"));
    Fokus(d->edKULieferart);
    Ok();
    QApplication::processEvents();

    const int32_t id = varianteID("I", "IG");
    ASSERT_NE(id, 0);
    auto gelesen = lesen(id);
    TLieferartNation& ln = *gelesen;
    // The record stores the ID of the classification, not its letter. The expected ID is looked up
    // by list and letter, so the check does not depend on how IDs are assigned.
    EXPECT_EQ(ln.fKU_UID_Lieferart_ID, StammEnumID(EIDTKUUIDLieferart, QStringLiteral("D")));
    EXPECT_EQ(ln.fLI_UID_Lieferart_ID, StammEnumID(EIDTLIUIDLieferart, QStringLiteral("N")));
    const auto alle = bestimmungen(id);
    // Checked first because at() throws when the kind is missing, which would hide the real cause.
    ASSERT_EQ(alle.count(beEU), 1u);
    EXPECT_EQ(alle.at(beEU).fUST_UVA_Detail_ID, detailID("I", maUmsatzsteuer, 20));
    EXPECT_EQ(alle.at(beEU).fVST_UVA_Detail_ID, detailID("I", maVorsteuer, 61));
}

// The field offers delivery types, yet the record stores a variant. The choice has to be
// translated into the variant of the nation entered, and it is not accepted when there is none.
TEST_F(LieferartNation, TheReplacementIsChosenFromTheDeliveryTypesAsItsVariantOfTheNation)
{
    // X has a variant for Italy and one for France, so picking by delivery type alone would be
    // ambiguous. Y has none at all and serves as the choice that must fail.
    const int32_t ersatzI = variante(ersatz, italien);
    variante(ersatz, frankreich);
    const int32_t id = variante(ig, italien);
    lieferart("Y", "ohne Variante");
    auto* b = Befehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->text(0).trimmed() == u"I" && b->lvData->topLevelItem(i)->text(1).trimmed() == u"IG")
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmLieferartNationD>(b);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->edNation->edit->text(), QStringLiteral("I"));
    // A delivery type without a variant for Italy is no replacement.
    QStringList codes;
    // The list may be left with Y, but the field stays empty, as Italy has no variant of Y. That
    // the list shows Y at all proves that it is not limited to types with a variant.
    ui.services.ExpectModal(QStringLiteral("fmLieferartB"), [&](TFormBase* l) { codes = qktest::InListeWaehlen(l, 0, QStringLiteral("Y")); });
    Taste(d->edErsatz->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(codes, QStringList({QStringLiteral("IG"), QStringLiteral("X"), QStringLiteral("Y")})) << "the delivery types themselves";
    EXPECT_EQ(d->edErsatz->edit->text(), QString());
    ui.services.ExpectModal(QStringLiteral("fmLieferartB"), [&](TFormBase* l) { qktest::InListeWaehlen(l, 0, QStringLiteral("X")); });
    Taste(d->edErsatz->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edErsatz->edit->text(), QStringLiteral("X"));
    EXPECT_EQ(d->edErsatz->beschreibung->text(), QStringLiteral("Ersatzlieferart"));
    Fokus(d->edErsatz->edit);
    Ok();
    QApplication::processEvents();
    auto gelesen = lesen(id);
    TLieferartNation& ln = *gelesen;
    // The stored value is the ID of the variant, not the ID of X itself, which is kept in ersatz.
    EXPECT_EQ(ln.fErsatz_LieferartN_ID, ersatzI) << "Italy's variant of X, not France's";
}

TEST_F(LieferartNation, TheSortMenuOffersNationOrCodeOrderAndOpensOnTheNation)
{
    variante(ig, italien);
    variante(ersatz, frankreich);
    auto* b = Befehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    ASSERT_NE(b, nullptr);
    QStringList ordnungen;
    QAction* nachCode = nullptr;
    for (QAction* a : b->IndexMenu()->actions()) {
        if (a->isSeparator())
            continue;
        // text() returns a copy, so removing the accelerator sign leaves the menu as it is. The
        // checked order gets a star, so that one list shows both which orders are offered and
        // which is active: "Nation Code*".
        ordnungen << a->text().remove(u'&') + (a->isChecked() ? QStringLiteral("*") : QString());
        if (a->text().remove(u'&').startsWith(QStringLiteral("Code Nation")))
            nachCode = a;
    }
    EXPECT_TRUE(ordnungen.contains(QStringLiteral("Nation Code*"))) << ordnungen.join(u',').toStdString();
    // contains() compares whole entries, so "Nation Code*" does not count as "Nation".
    EXPECT_FALSE(ordnungen.contains(QStringLiteral("Nation"))) << "the order by delivery-type id is hidden";
    EXPECT_EQ(Spalte(b, 0), QStringList({QStringLiteral("F"), QStringLiteral("I")})) << "by nation";
    ASSERT_NE(nachCode, nullptr) << ordnungen.join(u',').toStdString();
    nachCode->trigger();
    QApplication::processEvents();
    // Sorting by code turns the rows round: IG for Italy now stands before X for France, where the
    // order by nation had France first.
    EXPECT_EQ(Spalte(b, 1), QStringList({QStringLiteral("IG"), QStringLiteral("X")})) << "by code";
}

} // namespace
