/*
 * Maintains the payment text options as a code table and adds two formulas per option that the
 * generic form does not handle. Angezeigt loads them through a second record with the same ID,
 * formelBearbeiten changes them through an editor hook, and formelnSchreiben stores them after the
 * option itself. Two change flags link these steps. The hook has to be set before a form is
 * constructed, because the edit buttons are created only then.
 */
#include "app/masterdata/FVZOptionen.h"

#include "datamodel/records/DMandantKlVZOptionen.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"

#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>

#include <cstring>

namespace codetabellen {
// The formulas are absent from this field list; the form's constructor adds their rows itself.
const TCodeTabelle VZOptionen {"VZOptionen", "Zahlungverkehr Textoptionen", "Zahlungverkehr Textoptionen", "VZOptionen", cvTabelle, false,
                               {{"Code", "Code:", 11, cfZahl},
                                {"Bezeichnung", "Bezeichnung:", 40, cfText},
                                {"OP_Trenner", "OP-Trenner:", 10, cfText},
                                {"mitEigeneKtonr", "mit eigener Kundenkontonummer", 0, cfCheck},
                                {"mitSkontotext", "mit Skontotext", 0, cfCheck},
                                {"VZBevorzugen", "Verwendungszweck bevorzugen", 0, cfCheck},
                                {"Beschreibung", "Beschreibung:", 200, cfText}},
                               {{"Code", 60, "Code", true}, {"Bezeichnung", 200, "Bezeichnung", false}, {"Beschreibung", 300, "Beschreibung", false}},
                               false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmVZOptionenD>(); }};
}

TfmVZOptionenD::TfmVZOptionenD(QWidget* owner)
    : TfmSystemCodeTabelleD(owner, codetabellen::VZOptionen, {"Code", "Bezeichnung", "OP_Trenner", "Beschreibung"})
{
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    auto formel = [this, form](const char* name, const QString& caption) {
        auto* e = new TMkEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setToolTip(QStringLiteral("Verwendungszweck"));
        // Both calls insert at row 2, so the later one pushes the earlier down: "Formel:" ends at
        // row 2 and "OP-Formel:" at row 3.
        form->insertRow(2, caption, e);
        if (FormelEditor()) {
            QAction* a = e->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)), QLineEdit::TrailingPosition);
            // Drops the "ed" prefix: "edVZ_Formel" gives "acVZ_Formel".
            a->setObjectName(QStringLiteral("ac") + QString::fromLatin1(name).mid(2));
            a->setShortcut(Qt::Key_F4);
            // Both fields use F4; limiting it to the focused widget keeps the shortcut
            // unambiguous.
            a->setShortcutContext(Qt::WidgetShortcut);
            const bool op = std::strcmp(name, "edVZOPFormel") == 0;
            connect(a, &QAction::triggered, this, [this, e, op] { TApplication::Instance().Guard(this, [&] { formelBearbeiten(e, op); }); });
        }
        return e;
    };
    edOPFormel = formel("edVZOPFormel", QStringLiteral("OP-Formel:"));
    edFormel = formel("edVZ_Formel", QStringLiteral("Formel:"));
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) { formelnSchreiben(); });
}

void TfmVZOptionenD::Angezeigt()
{
    // edFormel is assigned last, so once it is set both fields exist.
    if (!edFormel)
        return;
    // The form's record is the plain option; its formulas live in records of their own.
    auto* r = static_cast<TBaseVZOptionen*>(dsDataSource->GetDataRec());
    TVZOptionen o;
    const bool da = r && LiesID(o, r->fID);
    // Without a stored option both fields are emptied, so the previous option's formulas do not
    // linger.
    edFormel->setText(da ? o.LFormel() : QString());
    edOPFormel->setText(da ? o.LOP_Formel() : QString());
    fFormelGeaendert = fOPFormelGeaendert = false;
}

void TfmVZOptionenD::formelnSchreiben()
{
    // The option was just written, in the same transaction its edited formulas follow it.
    auto* r = static_cast<TBaseVZOptionen*>(dsDataSource->GetDataRec());
    TVZOptionen o;
    // LiesID comes last, so an unedited form causes no extra read. Reading afresh also lets a
    // formula that was not edited keep its stored value.
    if ((!fFormelGeaendert && !fOPFormelGeaendert) || !r || !LiesID(o, r->fID))
        return;
    if (fFormelGeaendert)
        o.SFormel(edFormel->text());
    if (fOPFormelGeaendert)
        o.SOP_Formel(edOPFormel->text());
    o.GetPB()->Update();
    // Cleared so that another write without a new edit leaves the formulas alone.
    fFormelGeaendert = fOPFormelGeaendert = false;
}

std::function<QString(const QString&, bool)>& TfmVZOptionenD::FormelEditor()
{
    static std::function<QString(const QString&, bool)> hook;
    return hook;
}

void TfmVZOptionenD::formelBearbeiten(TMkEdit* feld, bool opFormel)
{
    // The system's own options keep their formulas.
    if (SystemCode() || !FormelEditor())
        return;
    const QString neu = FormelEditor()(feld->text(), opFormel);
    // Unchanged text counts as no edit, so a cancelled editor must return the text it was given;
    // an empty result would clear the formula.
    if (neu == feld->text())
        return;
    feld->setText(neu);
    (opFormel ? fOPFormelGeaendert : fFormelGeaendert) = true;
}

TfmVZOptionenB::TfmVZOptionenB(QWidget* owner)
    : TfmSystemCodeTabelleB(owner, codetabellen::VZOptionen,
                            QStringLiteral("SEPA Verwendungszweck Optionen mit Code kleiner 100 kann nicht gelöscht werden!"))
{
}

const TStammVerweis::TDef& VZOptionenVerweis()
{
    // The lambdas turn typed text into a key and a record into its code and description. toInt
    // gives 0 for text that is not a number, so "abc" builds the key for code 0.
    static const TStammVerweis::TDef def {
        TBaseVZOptionen::StaticClass(), [] { return TFormClass::Of<TfmVZOptionenB>(); },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseVZOptionen::MakeKeyCode(k, key, t.toInt()); },
        [](TRecord* r) { return QString::number(static_cast<TBaseVZOptionen*>(r)->fCode); },
        [](TRecord* r) { return static_cast<TBaseVZOptionen*>(r)->LBezeichnung(); }};
    return def;
}
