/*
 * Provides the list and detail forms for the GS_Betrieb code table, both driven by the one
 * description kGSBetrieb. The detail form adds four account edits below the table's own fields and
 * ties them to the record through two data source events: after a refresh the accounts are shown,
 * before a restore they are written back. Installieren registers the command that opens the list
 * and the key builder for its speed selection, and Entfernen takes the command out again.
 */
#include "app/accountingreports/FGSBetrieb.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBaseBrowse.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace {

// The row index is shared with edKonten, so row i describes edit i when it is created, shown and
// written; edKonten must not have more entries than this table.
const TBereichKonto kGSKonten[4] = {
    {"Sammelkonto_ID", "edSammelkonto", "&Erlös Sammelkonto:"},
    {"Getraenkesteuer_ID", "edGetraenkesteuer", "&Erlös Getränkesteuer"},
    {"Eissteuer_ID", "edEissteuer", "&Erlös Eissteuer:"},
    {"Bedienung_ID", "edBedienung", "&Erlös Bedienung:"},
};

// The number of the collective account, in the list's third column (an empty text, not a null
// one, for none: the column is always this function's).
QString sammelkontoSpalte(TRecord* rec, int spalte)
{
    auto* b = dynamic_cast<TBaseGSBetrieb*>(rec);
    // Columns count from zero, so 2 is "Sammelkonto" in kGSBetrieb; moving that column there means
    // changing this number too. Other columns and foreign records get a null text.
    if (spalte != 2 || !b)
        return QString();
    TKonto konto;
    return KontoZuSachkonto(b->fSammelkonto_ID, konto) ? konto.LKtonr().trimmed() : QStringLiteral("");
}

TFormClass detail() { return TFormClass::Of<TfmGSBetriebD>(); }

const TCodeTabelle kGSBetrieb {"GSBetrieb", "Getränkesteuer Betrieb", "Getränkesteuer Betriebe", "GS_Betrieb", cvKeiner, false,
                               {{"Code", "&Code:", 9, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 40, cfText}},
                               {{"Code", 60, "Code", true}, {"Bezeichnung", 240, "Bezeichnung", false}, {"Sammelkonto", 100, "Code", false}},
                               false, -1, csStandard, 0, false, detail, sammelkontoSpalte};

constexpr const char* kBefehl = "miBetrie";

} // namespace

TfmGSBetriebD::TfmGSBetriebD(QWidget* owner) : TfmCodeTabelleD(owner, kGSBetrieb)
{
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    for (size_t i = 0; i < edKonten.size(); ++i) {
        edKonten[i] = BereichKontoFeld(this, form, kGSKonten[i].name, QString::fromUtf8(kGSKonten[i].caption));
        // Account numbers are typed in upper case.
        QLineEdit* ed = edKonten[i]->edit;
        connect(ed, &QLineEdit::textEdited, this, [ed](const QString& t) {
            if (t == t.toUpper())
                return;
            const int pos = ed->cursorPosition();
            // setText emits textChanged but not textEdited, so this handler does not call itself.
            // It also moves the cursor to the end: an "a" typed into "12" after the 1 gives "1A2"
            // with the cursor at 3, and the saved position 2 is put back.
            ed->setText(t.toUpper());
            ed->setCursorPosition(pos);
        });
    }
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        // The inherited refresh handling runs first, then the account edits are filled from the
        // current record.
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        for (size_t i = 0; i < edKonten.size(); ++i)
            BereichKontoAnzeigen(*edKonten[i], dsDataSource->GetDataRec(), kGSKonten[i].feld);
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        for (size_t i = 0; i < edKonten.size(); ++i)
            BereichKontoSchreiben(*edKonten[i], dsDataSource->GetDataRec(), kGSKonten[i].feld);
    });
    resize(520, 300);
}

TfmGSBetriebD::~TfmGSBetriebD() = default;

TfmGSBetriebB::TfmGSBetriebB(QWidget* owner) : TfmCodeTabelleB(owner, kGSBetrieb, true) { }

namespace GSBetrieb {

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmGSBetriebB>(), main);
    });
    // The typed number is the code; any other text looks for code 0.
    RegisterSpeedSelectKey(TFormClass::Of<TfmGSBetriebB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseGSBetrieb::MakeKeyCode(k, key, t.trimmed().toInt()); });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl)); }

} // namespace GSBetrieb
