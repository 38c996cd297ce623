// The national-bank reporting data of a posted movement edited through the dialog: cancelling
// writes nothing, OK writes the stored movement back with only its reporting fields changed.

#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/tests/StammdatenTasten.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QRadioButton>

namespace {

// Checks that the reporting dialog leaves a posted movement untouched on cancel and changes just
// its reporting fields on OK. The base fixture supplies the client and the posting, lesen reads a
// movement fresh from the database, and the scripted ui answers the dialog and its question. Each
// expectation is queued before the Edit call that uses it up, and TearDown reports those left
// over.
class OenbEdit : public SaldenNeuFixture {
protected:
    void TearDown() override
    {
        // Checked before the base fixture is taken down, while the scripted services still hold
        // their lists.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        SaldenNeuFixture::TearDown();
    }
    std::unique_ptr<TKontoBewegung> lesen(int32_t id)
    {
        auto b = std::make_unique<TKontoBewegung>();
        b->SetKeyID(id);
        b->GetPB()->Get(5);
        return b;
    }
    TScriptedUiScope ui;
};

TEST_F(OenbEdit, OnlyOkWritesTheReportingFieldsOfTheStoredMovement)
{
    TBaseNation n;
    n.Init();
    n.SCode(QStringLiteral("CH"));
    n.SISO_Code(QStringLiteral("CH"));
    n.GetPB()->Insert();
    TOeNBLeistungsart l;
    l.Init();
    l.fCode = 210;
    l.SBezeichnung(QStringLiteral("Beratung"));
    l.GetPB()->Insert();
    const int32_t id = zeileBuchen(bank, erloes, "120", datum(2024, 5, 3)).first;
    auto bewegung = lesen(id);
    // A deep copy of the whole record, taken before Edit works on the same object. Comparing every
    // byte also catches a change in a field the test does not name.
    const QByteArray vorher(reinterpret_cast<const char*>(bewegung->GetDataPtr()), bewegung->GetSize());
    ui.services.ExpectModal(QStringLiteral("fmOenbKontoeinstellung"), [this](TFormBase* f) {
        auto* d = static_cast<TfmOenbKontoeinstellung*>(f);
        stammtest::Tippe(d->edLeistungsart->edit, QStringLiteral("210"));
        // Closing after input asks whether to save; the answer No is what makes this a cancel.
        ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
        d->close();
    });
    EXPECT_FALSE(TfmOenbKontoeinstellung::Edit(bewegung.get()));
    auto danach = lesen(id);
    // Compared with a fresh read, because the object in memory says nothing about what was
    // written.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(danach->GetDataPtr()), danach->GetSize()), vorher) << "cancel writes nothing";
    ui.services.ExpectModal(QStringLiteral("fmOenbKontoeinstellung"), [](TFormBase* f) {
        auto* d = static_cast<TfmOenbKontoeinstellung*>(f);
        stammtest::Tippe(d->edLeistungsart->edit, QStringLiteral("210"));
        stammtest::Tippe(d->edNation->edit, QStringLiteral("CH"));
        d->rbImport->setChecked(true);
        stammtest::Ok(d->edLeistungsart->edit);
    });
    EXPECT_TRUE(TfmOenbKontoeinstellung::Edit(bewegung.get()));
    danach = lesen(id);
    EXPECT_EQ(int32_t(danach->fOeNB_Leistungsart_ID), l.fID);
    EXPECT_EQ(int32_t(danach->fOeNB_Leist_Nation_ID), n.fID);
    // Import was chosen, so the export flag must be off.
    EXPECT_FALSE(bool(danach->fOeNB_IstExport));
    // Account and voucher date stand for the rest of the movement, which OK has to leave as it
    // was.
    EXPECT_EQ(int32_t(danach->fKonto_ID), int32_t(bewegung->fKonto_ID));
    EXPECT_EQ(danach->LBelegdatum().ToDate(), bewegung->LBelegdatum().ToDate());
    EXPECT_FALSE(TransactionActive());
}

} // namespace
